// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/tnc_choice.h"

#include <cstdio>
#include <strings.h>

#include "aprs/aprs_config.h"
#include "platform/profile.h"
#include "platform/tcp_client.h"

namespace {
constexpr int16 KissComPorts = 4;  // COM1..COM4, as the station and the search use

void Tell(const std::string& what) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

int16 ComIndexOf(const std::string& text) {
  if (text.size() != 4 || strncasecmp(text.c_str(), "COM", 3) != 0) return -1;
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

bool ParseKissPort(const std::string& text, TTncChoice& choice) {
  if (const int16 index = ComIndexOf(text); index >= 0) {
    choice.Wire = TKissWireKind::Serial;
    choice.ComIndex = index;
    return true;
  }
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
  if (!IsKissModeName(ReadTncKey(TncModeKey, path))) return choice;
  choice.Mode = TTncMode::Kiss;
  choice.PortText = ReadTncKey(KissPortKey, path);
  if (!ParseKissPort(choice.PortText, choice)) {
    Tell("KissPort \"" + choice.PortText + "\" in " + ProfileName +
         " is neither COM1..COM4 nor host:port; running without a TNC");
  }
  const std::string baud = ReadTncKey(KissBaudKey, path);
  if (!baud.empty()) {
    const int value = GetPrivateProfileInt(ProfileSection, KissBaudKey, -1, path.c_str());
    if (value >= MinKissBaud && value <= MaxKissBaud) {
      choice.Baud = static_cast<uint16>(value);
    } else {
      Tell("KissBaud \"" + baud + "\" in " + ProfileName + " is no speed of " + std::to_string(MinKissBaud) + " to " +
           std::to_string(MaxKissBaud) + "; using " + std::to_string(DefaultKissBaud));
    }
  }
  return choice;
}
