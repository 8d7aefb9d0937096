// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/web_link.h"

#include <cstdio>

#include "aprs/aprs_config.h"
#include "platform/profile.h"
#include "weather/summary_cache.h"
#include "weather/wxdata.h"
#include "web/router.h"
#include "web/station_view.h"

namespace {
constexpr int AddressBytes = 128;

void Tell(const std::string& what) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

// The address as a browser reaches it: the port the server took in place of the one
// named ("127.0.0.1:0" listens on a free port).
std::string PageUrl(const std::string& address, uint16 port) {
  const size_t colon = address.rfind(':');
  return "http://" + address.substr(0, colon) + ":" + std::to_string(port) + "/";
}
}  // namespace

std::string ReadHttpAddress(const std::string& profilePath) {
  char buf[AddressBytes];
  GetPrivateProfileString(ProfileSection, HttpAddressKey, "", buf, sizeof buf, profilePath.c_str());
  return buf;  // blanks around a value are the profile reader's to drop
}

// e.g. "skelvane: Web page at http://127.0.0.1:8080/"
void TWebLink::Start(const std::string& profilePath) {
  const std::string address = ReadHttpAddress(profilePath);
  // The page at another address: the old one closes first, its port may be the new one's.
  if (Server_) {
    Server_.reset();
    Tell("Web page closed");
  }
  if (address.empty()) return;
  std::string error;
  Server_ = StartHttpServer(
      address, [this](const THttpRequest& request) { return Route(request, View()); }, THttpLimits{}, error);
  Tell(Server_ ? "Web page at " + PageUrl(address, Server_->Port()) : error);
}

void TWebLink::Poll() {
  if (!Server_) return;
  Server_->Poll();
  // The station's year made ready a month a tick (a month read is about 12 ms, the year
  // whole ten times that), so that a browser's year request finds it kept.
  const TStationView view = View();
  if (view.Summaries && view.Wx && view.Wx->Year.Value > 0)
    view.Summaries->ReadOneMonth(*view.Archive, view.Wx->Year.Value);
}
