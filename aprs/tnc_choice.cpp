// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/tnc_choice.h"

#include <cstdio>
#include <strings.h>

#include <vector>

#include "aprs/aprs_config.h"
#include "platform/comm.h"
#include "platform/profile.h"
#include "platform/tcp_client.h"

namespace {
constexpr int16 KissComPorts = 4;  // COM1..COM4, as the station and the search use

// The line is put together first and written in one call, then flushed so that it shows at once.
void Tell(const std::string& what) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// Gives the zero-based index: "com2" is 1. "COM5" and "COM12" give -1, and ParseKissPort then
// tries them as host:port.
int16 ComIndexOf(const std::string& text) {
  if (text.size() != 4 || strncasecmp(text.c_str(), "COM", 3) != 0) return -1;
  // A character that is no digit falls outside 1..KissComPorts and is rejected by the same test.
  const int n = text[3] - '0';
  return n >= 1 && n <= KissComPorts ? static_cast<int16>(n - 1) : -1;
}
}  // namespace

std::string ReadTncKey(const char* key, const std::string& path, const char* def) {
  char buf[KissPortSize];
  GetPrivateProfileString(ProfileSection, key, def, buf, sizeof buf, path.c_str());
  return buf;
}

bool IsKissModeName(const std::string& text) { return strcasecmp(text.c_str(), KissModeName) == 0; }

bool ParseKissBaud(const std::string& text, uint32& baud) {
  // More digits than the fastest speed has cannot be one, and would overflow.
  constexpr size_t MostDigits = 9;
  // Nine digits reach 999999999 at most, which a uint32 holds.
  if (text.empty() || text.size() > MostDigits) return false;
  uint32 value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32>(c - '0');
  }
  if (value < MinKissBaud) return false;
  for (const uint32 known : CommSpeeds())
    if (known == value) {
      // Written only on an exact match, so a refused text leaves the caller's default standing.
      baud = value;
      return true;
    }
  return false;
}

std::string KissSpeedList() {
  std::vector<std::string> speeds;
  for (const uint32 baud : CommSpeeds())
    if (baud >= MinKissBaud) speeds.push_back(std::to_string(baud));
  std::string list;
  // The first speed gets no separator, the last " or ", those between a comma: 300, 600 and 1200
  // give "300, 600 or 1200".
  for (size_t i = 0; i < speeds.size(); ++i) list += (i == 0 ? "" : i + 1 == speeds.size() ? " or " : ", ") + speeds[i];
  return list;
}

bool ParseKissPort(const std::string& text, TTncChoice& choice) {
  if (const int16 index = ComIndexOf(text); index >= 0) {
    choice.Wire = TKissWireKind::Serial;
    choice.ComIndex = index;
    return true;
  }
  // Split into locals, so that a text refused here leaves choice untouched.
  std::string host;
  uint16 port = 0;
  if (!SplitHostPort(text, host, port)) return false;
  choice.Wire = TKissWireKind::Tcp;
  choice.Host = host;
  choice.TcpPort = port;
  return true;
}

TTncChoice ReadTncChoice(const std::string& path) {
  TTncChoice choice;
  // In command mode the port and speed keys are not even read, and the defaults stand.
  if (!IsKissModeName(ReadTncKey(TncModeKey, path))) return choice;
  choice.Mode = TTncMode::Kiss;
  choice.PortText = ReadTncKey(KissPortKey, path);
  // On failure Mode stays Kiss while Wire stays None, so KissComIndex gives -1 and no COM port is
  // left out of the search.
  if (!ParseKissPort(choice.PortText, choice)) {
    Tell("KissPort \"" + choice.PortText + "\" in " + ProfileName +
         " is neither COM1..COM4 nor host:port; running without a TNC");
  }
  const std::string baud = ReadTncKey(KissBaudKey, path);
  // A missing or empty speed is no error and keeps the default without a message.
  if (!baud.empty()) {
    if (!ParseKissBaud(baud, choice.Baud))
      Tell("KissBaud \"" + baud + "\" in " + ProfileName + " is no serial speed; it must be one of " +
           KissSpeedList() + "; using " + std::to_string(DefaultKissBaud));
  }
  return choice;
}
