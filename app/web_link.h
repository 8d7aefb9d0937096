// SPDX-License-Identifier: GPL-3.0-or-later
// The station's web page: served when the profile's HttpAddress names an address, not
// at all (no socket is opened) when the key is absent or empty. Every request is
// answered at once by the router from a view of the window's live state.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/http_server.h"

struct TStationView;

// The key in the profile's section, e.g. HttpAddress=127.0.0.1:8080.
constexpr const char HttpAddressKey[] = "HttpAddress";

// HttpAddress of the profile at path, without surrounding blanks; empty when absent.
std::string ReadHttpAddress(const std::string& profilePath);

class TWebLink {
public:
  // view: the station as it stands, made afresh for each request.
  explicit TWebLink(std::function<TStationView()> view) : View(std::move(view)) {}

  // Reads the address from the profile and opens the server there, with one line on
  // standard error saying where the page is or why it is not. A page already open
  // closes first (and says so): the service opens it anew when the address changed.
  void Start(const std::string& profilePath);
  // On the supervisor tick: the server closes clients over their time, and a month of
  // the station's year not kept yet is summed up for the year's page.
  void Poll();
  // Null while no page is served.
  const THttpServer* Server() const { return Server_.get(); }

private:
  std::function<TStationView()> View;
  std::unique_ptr<THttpServer> Server_;
};
