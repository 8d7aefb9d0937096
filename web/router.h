// SPDX-License-Identifier: GPL-3.0-or-later
// The web page's routes: a fixed table of paths, each answered from the station's
// state alone. Nothing is ever read from a file, so no path can reach one.
#pragma once
#include <string>

#include "platform/http_server.h"

struct TStationView;

// The content types of the replies.
constexpr const char HtmlType[] = "text/html; charset=utf-8";
constexpr const char SvgType[] = "image/svg+xml";
constexpr const char JsonType[] = "application/json";
constexpr const char MetricsType[] = "text/plain; version=0.0.4; charset=utf-8";
constexpr const char PlainType[] = "text/plain; charset=utf-8";

constexpr int HttpOk = 200;
constexpr int HttpBadRequest = 400;
constexpr int HttpNotFound = 404;
constexpr int HttpBadMethod = 405;
constexpr int HttpServerError = 500;

THttpReply MakeReply(int status, const char* type, std::string body);
// The 404 of a path that is none of the routes.
THttpReply NotFound();

// The whole reply to request: 200 with the route's document; 404 "Not found" for any
// path that is not one of the routes (and for a graph's day other than "today" or
// "yesterday"); 405 for a method other than GET and HEAD. A HEAD gets the reply of
// the GET, whose body the server leaves out.
//   /                                  the page
//   /graph/{pressure,outdoor,indoor,wind}.svg[?day=yesterday]
//   /now.json  /today.json  /yesterday.json
//   /metrics
//   /history, /history/..., /report/..., /export.csv: the archive (web/archive_routes.h)
THttpReply Route(const THttpRequest& request, const TStationView& view);
