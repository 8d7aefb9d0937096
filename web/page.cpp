// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/page.h"

#include "ui/graph_kinds.h"
#include "ui/readout_panel.h"
#include "weather/wxdata.h"
#include "web/station_text.h"
#include "web/station_view.h"
#include "web/text_escape.h"

namespace {
// Stops after the head: PageHtml opens the body itself, since that tag carries the last record.
// The stale class is used both by PageHtml and by the script.
constexpr const char* PageHead = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skelvane</title>
<style>
body { font-family: Arial, "Liberation Sans", sans-serif; margin: 0.5em; background: #fff; color: #000; }
h1 { font-size: 1.2em; margin: 0.2em 0; }
h2 { font-size: 1em; margin: 0.8em 0 0.3em; }
.readouts { display: grid; grid-template-columns: repeat(auto-fill, minmax(7.5em, 1fr)); gap: 4px; }
.readout { background: #c0c0c0; border: 2px outset #fff; padding: 4px 6px; }
.readout .label { font-size: 0.85em; border-bottom: 1px solid #808080; }
.readout .value { font-size: 1.2em; font-weight: bold; padding-top: 2px; }
.line { background: #c0c0c0; border: 2px inset #fff; padding: 3px 6px; margin-top: 4px; min-height: 1.2em; }
.graphs { display: grid; grid-template-columns: repeat(auto-fit, minmax(min(100%, 320px), 1fr)); gap: 6px; }
.graphs figure { margin: 0; }
.graphs img { width: 100%; height: auto; display: block; }
.graphs figcaption { font-size: 0.85em; }
ol.frames { font-family: monospace; font-size: 0.85em; padding-left: 1.5em; overflow-wrap: anywhere; }
.stale { color: #a00000; }
</style>
</head>
)HTML";

// Every text goes in as text (textContent), never as markup: frames come from the air.
// Only calls that every browser of the last ten years has (XMLHttpRequest, not fetch;
// removeChild, not replaceChildren; no promises), so that an old shack tablet shows the
// station too. What goes wrong is told for what it is: no answer, an answer that cannot
// be read, or a fault of the page's own script.
constexpr const char* PageScript = R"HTML(<script>
(function () {
  "use strict";
  var body = document.body;
  var pollMs = 2000;
  var answerMs = 10000;
  function setText(id, text) {
    var e = document.getElementById(id);
    if (e && e.textContent !== text) e.textContent = text;
  }
  function tell(problem) {
    var e = document.getElementById("connection");
    if (e) e.className = problem ? "stale" : "";
    setText("connection", problem);
  }
  function scriptFailed(error) {
    tell("The page's script failed (" + (error && error.message ? error.message : String(error)) +
         "); the readings may be old.");
  }
  window.onerror = function (message) { scriptFailed(message); };
  function setFrames(id, frames) {
    var list = document.getElementById(id);
    if (!list) return;
    while (list.firstChild) list.removeChild(list.firstChild);
    for (var i = frames.length - 1; i >= 0; i--) {
      var li = document.createElement("li");
      li.textContent = (frames[i].time ? frames[i].time + " " : "") + frames[i].text;
      list.appendChild(li);
    }
  }
  function refreshGraphs(stamp) {
    var imgs = document.querySelectorAll("img[data-graph]");
    for (var i = 0; i < imgs.length; i++)
      imgs[i].src = "/graph/" + imgs[i].getAttribute("data-graph") + ".svg?at=" + encodeURIComponent(stamp);
  }
  function take(now) {
    for (var name in now.readings) setText("reading-" + name, now.readings[name].text);
    setText("status", now.status);
    setText("summary", now.summary);
    if (now.aprsIs) setText("aprs-is", now.aprsIs.state + (now.aprsIs.lastError ? " (" + now.aprsIs.lastError + ")" : ""));
    var last = now.lastRecord || "";
    setText("last-record", last || "none yet");
    document.getElementById("last-record").className = now.feed === "stale" ? "stale" : "";
    setFrames("frames-sent", now.sent);
    setFrames("frames-heard", now.heard);
    if (last !== body.getAttribute("data-last-record")) {
      body.setAttribute("data-last-record", last);
      refreshGraphs(last);
    }
    body.setAttribute("data-polls", String(Number(body.getAttribute("data-polls")) + 1));
    tell("");
  }
  function answered(request) {
    if (request.status !== 200) {
      tell("The station does not answer; the readings may be old.");
      return;
    }
    var now;
    try {
      now = JSON.parse(request.responseText);
    } catch (e) {
      tell("The station's answer could not be read; the readings may be old.");
      return;
    }
    try {
      take(now);
    } catch (e) {
      scriptFailed(e);
    }
  }
  function poll() {
    var request = new XMLHttpRequest();
    request.onreadystatechange = function () {
      if (request.readyState !== 4) return;
      answered(request);
      setTimeout(poll, pollMs);
    };
    request.open("GET", "/now.json", true);
    request.timeout = answerMs;
    request.send();
  }
  setTimeout(poll, pollMs);
})();
</script>
)HTML";

// Walks the frames backwards, so the newest, which stands last in the vector, comes first. The
// script's setFrames does the same with /now.json, and the two must agree or the list would turn
// over at the first poll. The id goes in unescaped, so pass only fixed names.
std::string Frames(const char* id, const std::vector<TFrameSeen>& frames) {
  std::string out = std::string("<ol class=\"frames\" id=\"") + id + "\">";
  for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
    // A frame without a known minute gives an empty time and is shown as its text alone, with no
    // leading space, as in the script.
    const std::string time = MinuteText(f->Minute);
    out += "<li>" + MarkupText(time.empty() ? f->Text : time + " " + f->Text) + "</li>";
  }
  return out + "</ol>\n";
}
}  // namespace

std::string PageHtml(const TStationView& view) {
  // Dereferenced without a check: the view must hold a station's data before a page is asked for.
  const TWxData& wx = *view.Wx;
  const std::string last = LastRecordText(wx);
  std::string out = PageHead;
  // The attribute holds the bare text, empty before the first record, and not "none yet". The
  // script compares it with lastRecord of /now.json, taking null as empty; any other wording here
  // would make the first poll fetch the graphs again for nothing. data-polls starts at 0 because
  // the script adds 1 to it for each answer it takes.
  out += "<body data-polls=\"0\" data-last-record=\"" + MarkupText(last) + "\">\n<h1>Skelvane weather station</h1>\n";
  if (view.Archive) out += "<p><a id=\"history\" href=\"/history\">History: the month and the year</a></p>\n";
  out += "<div class=\"readouts\">\n";
  // n is the place on the panel and i the reading shown there; the name, label and value below
  // must all be looked up by i.
  for (int n = 0; n < TReadoutPanel::Count; ++n) {
    const int i = ReadoutInPanelOrder(n);
    const std::string name = ReadoutName(i);
    // The name becomes part of two ids. The script builds "reading-" plus the key found in
    // /now.json, and that key also comes from ReadoutName, so the two stay in step. The outer
    // "readout-" id is not touched by the script.
    out += "<div class=\"readout\" id=\"readout-" + name + "\"><div class=\"label\">" +
           MarkupText(ReadoutLabel(i)) + "</div><div class=\"value\" id=\"reading-" + name + "\">" +
           MarkupText(PanelText(ReadoutReading(wx, i))) + "</div></div>\n";
  }
  out += "</div>\n<div class=\"line\" id=\"status\">" + MarkupText(view.Status) + "</div>\n";
  out += "<div class=\"line\" id=\"summary\">" + MarkupText(view.Summary) + "</div>\n";
  // Only Stale is marked; Waiting and Fresh look alike. The script repeats this choice from the
  // feed word of /now.json at each poll.
  const char* lastClass = view.Feed == TFeedState::Stale ? " class=\"stale\"" : "";
  // The words "none yet" are the script's too, so the text does not change at the first poll. The
  // connection span starts empty and is filled by the script's tell() when a poll fails, then
  // emptied by the next good answer.
  out += "<p>Last record: <span id=\"last-record\"" + std::string(lastClass) + ">" +
         MarkupText(last.empty() ? "none yet" : last) +
         "</span> <span id=\"connection\"></span></p>\n";
  // While APRS-IS is off the element is absent, and /now.json gives null for aprsIs, which the
  // script skips. The state followed by the error in brackets is the same text the script puts
  // together, so keep both alike.
  if (view.AprsIs.On)
    out += "<p>APRS-IS " + MarkupText(view.AprsIs.Server) + " as " + MarkupText(view.AprsIs.Login) +
           ": <span id=\"aprs-is\">" + MarkupText(view.AprsIs.State) +
           (view.AprsIs.LastError.empty() ? "" : " (" + MarkupText(view.AprsIs.LastError) + ")") + "</span></p>\n";
  // Shown only while MQTT is on. The brackets appear only with an error to show, so a state
  // without one stands alone.
  if (view.Mqtt.On)
    out += "<p>MQTT " + MarkupText(view.Mqtt.Broker) + " as " + MarkupText(view.Mqtt.Topic) +
           ": <span id=\"mqtt\">" + MarkupText(view.Mqtt.State) +
           (view.Mqtt.LastError.empty() ? "" : " (" + MarkupText(view.Mqtt.LastError) + ")") + "</span></p>\n";
  out += "<h2>Today</h2>\n<div class=\"graphs\">\n";
  // The kind's name makes the path that the router matches. It is repeated in data-graph because
  // the script rebuilds the address from it when the last record changes, adding that record's
  // time as "at". The graph route does not read "at"; it only makes the address new, so the
  // browser does not reuse the old picture.
  for (const TGraphKind& kind : GraphKinds) {
    const std::string name = kind.Name;
    out += "<figure><img id=\"graph-" + name + "\" data-graph=\"" + name + "\" src=\"/graph/" + name +
           ".svg\" alt=\"" + MarkupText(kind.PageTitle) + "\"><figcaption>" + MarkupText(kind.PageTitle) +
           "</figcaption></figure>\n";
  }
  // The ids here are the ones the script passes to setFrames, which gives up quietly on a list it
  // cannot find.
  out += "</div>\n<h2>Sent</h2>\n" + Frames("frames-sent", view.Sent);
  out += "<h2>Heard</h2>\n" + Frames("frames-heard", view.Heard);
  // Placed inside the body and after the elements, because the script reads document.body as soon
  // as it runs. Its first poll comes 2 seconds later, so until then the page shows what was
  // written here.
  out += PageScript;
  return out + "</body>\n</html>\n";
}
