// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/service/port_map.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// An empty SKELVANE_COMn names no device: the driver finds nothing there and opens
// nothing, where an unset one would mean /dev/ttyS(n-1).
constexpr char NoDevice[] = "";

// Ports count from 1 here, while the arrays are indexed from 0: port 2 is SKELVANE_COM2 and
// element 1.
std::string VariableOf(int port) { return "SKELVANE_COM" + std::to_string(port); }

// Text of nothing but whitespace gives an empty string. The casts matter because isspace does not
// accept the negative values that bytes above 127 can have as plain char.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// "COM2 = /dev/ttyUSB0" gives 2 and the path; 0 for anything else.
int ParseLine(const std::string& line, std::string& path) {
  // The first = divides the line, so a path may contain another: "COM1=/dev/a=b" gives /dev/a=b.
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return 0;
  const std::string name = Trim(line.substr(0, eq));
  // Exactly four characters in either case, ending in a digit from 1 to ComPortCount: "com1"
  // passes, "COM0" and "COM10" do not. One digit is all this can read, so it holds for at most 9
  // ports.
  if (name.size() != 4 || std::toupper(name[0]) != 'C' || std::toupper(name[1]) != 'O' ||
      std::toupper(name[2]) != 'M' || name[3] < '1' || name[3] > '0' + ComPortCount)
    return 0;
  path = Trim(line.substr(eq + 1));
  // A name without a path, such as "COM2=", also gives 0 and is reported as a faulty line.
  return path.empty() ? 0 : name[3] - '0';
}

std::string Where(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

const char MapThem[] = "map them there, one COMn=/dev/... line each";
}  // namespace

bool TPortFile::MapsAny() const {
  for (const auto& d : Device)
    if (!d.empty()) return true;
  return false;
}

TPortFile ParsePortFile(const std::string& text, const std::string& name) {
  TPortFile file;
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted too, so the number told is the line's place in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    // This also removes the carriage return that a file with CRLF line ends leaves on each line.
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    std::string path;
    const int port = ParseLine(line, path);
    if (port == 0) {
      file.Problems.push_back(Where(name, number) + "not a COMn=/dev/... line, ignored: " + line);
    } else if (file.Line[port - 1] != 0) {
      file.Problems.push_back(Where(name, number) + "COM" + std::to_string(port) + " is mapped at line " +
                              std::to_string(file.Line[port - 1]) + " already, ignored: " + line);
    } else {
      file.Device[port - 1] = path;
      // Numbers start at 1, so a nonzero entry marks the port as taken and has later lines for it
      // refused.
      file.Line[port - 1] = number;
    }
  }
  if (!file.MapsAny())
    file.Problems.push_back("the ports file " + name + " maps no COM port: opening none; " + MapThem);
  return file;
}

TPortMap::TPortMap(std::string path) : File(std::move(path)) {
  // Must be noted before the first Reread, which sets these same variables itself. A variable that
  // is set but empty counts as fixed too.
  for (int n = 1; n <= ComPortCount; ++n) Fixed[n - 1] = std::getenv(VariableOf(n).c_str()) != nullptr;
}

void TPortMap::Tell(const std::string& problem) const {
  const std::string line = "skelvaned: " + problem + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool TPortMap::Reread() {
  // Without a ports file the environment stays as it is.
  if (File.empty()) return false;
  // Stays empty when the file cannot be read, so the loop below then unmaps each port that is not
  // fixed.
  TPortFile mapped;
  std::ifstream in(File, std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    mapped = ParsePortFile(text.str(), File);
  } else {
    Tell("cannot read the ports file " + File + " (" + std::strerror(errno) + "): opening no COM port; " + MapThem);
  }
  for (const auto& p : mapped.Problems) Tell(p);
  bool changed = false;
  for (int n = 1; n <= ComPortCount; ++n) {
    if (Fixed[n - 1]) continue;
    const std::string& device = mapped.Device[n - 1];
    std::error_code ec;
    // Only a warning: a device that does not exist is mapped all the same.
    if (!device.empty() && !std::filesystem::exists(device, ec))
      Tell(Where(File, mapped.Line[n - 1]) + "COM" + std::to_string(n) + " is mapped to " + device +
           (ec ? ": " + ec.message() : ", which does not exist"));
    const std::string want = device.empty() ? NoDevice : device;
    const std::string var = VariableOf(n);
    const char* now = std::getenv(var.c_str());
    // Written only where the value differs, so rereading an unchanged file gives false. An unset
    // variable counts as different even when an empty value is wanted.
    if (!now || want != now) {
      setenv(var.c_str(), want.c_str(), 1);
      changed = true;
    }
  }
  return changed;
}
