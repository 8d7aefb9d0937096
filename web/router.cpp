// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/router.h"

#include <string>

#include "ui/graph_kinds.h"
#include "web/archive_routes.h"
#include "weather/wxdata.h"
#include "web/graph_svg.h"
#include "web/metrics_text.h"
#include "web/page.h"
#include "web/station_json.h"
#include "web/station_view.h"

namespace {
constexpr const char GraphPrefix[] = "/graph/";
constexpr const char GraphSuffix[] = ".svg";

THttpReply Graph(const std::string& path, const THttpRequest& request, const TStationView& view) {
  // Arg is tested before it is called; without it the day is empty, which means today.
  const std::string day = request.Arg ? request.Arg("day") : std::string();
  // An unknown day is refused before the kind is looked at, not answered with today's graph.
  if (!day.empty() && day != "today" && day != "yesterday") return NotFound();
  const TDaySet& set = day == "yesterday" ? view.Wx->Yesterday : view.Wx->Today;
  // Compares the whole path, so "/graph/wind.svg" matches and "/graph/wind.svg/x" does not.
  for (const TGraphKind& kind : GraphKinds)
    if (path == std::string(GraphPrefix) + kind.Name + GraphSuffix) return MakeReply(HttpOk, SvgType, GraphSvg(kind, set));
  return NotFound();
}
}  // namespace

THttpReply MakeReply(int status, const char* type, std::string body) {
  THttpReply r;
  r.Status = status;
  r.ContentType = type;
  r.Body = std::move(body);
  return r;
}

THttpReply NotFound() { return MakeReply(HttpNotFound, PlainType, "Not found\n"); }

THttpReply Route(const THttpRequest& request, const TStationView& view) {
  // Tested before the path, so another method gets 405 even on a path that does not exist.
  if (request.Method == THttpMethod::Other) return MakeReply(HttpBadMethod, PlainType, "Method not allowed\n");
  const std::string& path = request.Path;
  if (path == "/") return MakeReply(HttpOk, HtmlType, PageHtml(view));
  if (path == "/now.json") return MakeReply(HttpOk, JsonType, NowJson(view));
  // The day set and its name are passed separately and must be kept in step.
  if (path == "/today.json") return MakeReply(HttpOk, JsonType, DayJson(*view.Wx, view.Wx->Today, "today"));
  if (path == "/yesterday.json") return MakeReply(HttpOk, JsonType, DayJson(*view.Wx, view.Wx->Yesterday, "yesterday"));
  if (path == "/metrics") return MakeReply(HttpOk, MetricsType, MetricsText(view));
  // Everything under the prefix ends in Graph, so an unknown kind gets its 404 there and is not
  // offered to the archive.
  if (path.starts_with(GraphPrefix)) return Graph(path, request, view);
  if (IsArchivePath(path)) return ArchiveRoute(request, view);
  return NotFound();
}
