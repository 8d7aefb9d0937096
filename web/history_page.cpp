// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/history_page.h"

#include "web/text_escape.h"

namespace {
// Sent as it stands, up to the end of the head: the body's opening tag carries the month and is
// therefore built in HistoryPageHtml. The raw string's own delimiter lets the quotes in the styles
// stand unescaped. The scroll class gives each wide table its own sideways scrolling, so that a
// narrow screen need not move the whole page. The total class is put on a table's last row by the
// script's fill.
constexpr const char* Head = R"HTML(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Skelvane: history</title>
<style>
body { font-family: Arial, "Liberation Sans", sans-serif; margin: 0.5em; background: #fff; color: #000; }
h1 { font-size: 1.2em; margin: 0.2em 0; }
h2 { font-size: 1em; margin: 0.8em 0 0.3em; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; font-size: 0.85em; }
th, td { border: 1px solid #808080; padding: 1px 4px; text-align: right; white-space: nowrap; }
th { background: #c0c0c0; }
tr.total td { font-weight: bold; border-top: 2px solid #000; }
.stale { color: #a00000; }
</style>
</head>
)HTML";

// As the station page's script: XMLHttpRequest, createElement and textContent only, so
// that an old tablet shows the history too; no value is ever taken as markup.
constexpr const char* Script = R"HTML(<script>
(function () {
  "use strict";
  var body = document.body;
  var columns = [["Mean", function (s) { return s.mean; }],
                 ["High", function (s) { return s.high && s.high.value; }],
                 ["at", function (s, dated) { return moment(s.high, dated); }],
                 ["Low", function (s) { return s.low && s.low.value; }],
                 ["at", function (s, dated) { return moment(s.low, dated); }],
                 ["Heat DD", function (s) { return s.heatingDegreeDays; }],
                 ["Cool DD", function (s) { return s.coolingDegreeDays; }],
                 ["Rain", function (s) { return s.rain; }],
                 ["Wind", function (s) { return s.meanWind; }],
                 ["Gust", function (s) { return s.gust && s.gust.value; }],
                 ["at", function (s, dated) { return moment(s.gust, dated); }],
                 ["Dir", function (s) { return s.dominantDir; }],
                 ["Pressure", function (s) { return s.pressure; }],
                 ["Humidity", function (s) { return s.humidity; }]];
  var monthNames = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
  function two(n) { return (n < 10 ? "0" : "") + n; }
  function moment(m, dated) {
    if (!m) return null;
    return dated ? m.date.substring(5) + " " + m.time : m.time;
  }
  function text(v, digits) {
    if (v === null || v === undefined || v === false) return "---";
    return typeof v === "number" ? v.toFixed(digits) : String(v);
  }
  function cell(row, tag, value) {
    var c = document.createElement(tag);
    c.textContent = value;
    row.appendChild(c);
  }
  function fill(id, data, label, year) {
    var table = document.getElementById(id);
    while (table.firstChild) table.removeChild(table.firstChild);
    var u = data.units;
    var head = document.createElement("tr");
    cell(head, "th", year ? "Month" : "Day");
    for (var c = 0; c < columns.length; c++) cell(head, "th", columns[c][0]);
    table.appendChild(head);
    // The moments of a day's extremes are times; those of a month or a year, dates too.
    function line(s, name, cls, dated) {
      var row = document.createElement("tr");
      if (cls) row.className = cls;
      cell(row, "td", name);
      for (var c = 0; c < columns.length; c++)
        cell(row, "td", text(columns[c][1](s, dated), columns[c][0] === "Rain" && u.rain === "in" ? 2 : 1));
      table.appendChild(row);
    }
    for (var i = 0; i < data.parts.length; i++) line(data.parts[i], label(i), "", year);
    line(data.total, "All", "total", true);
    document.getElementById(id + "-units").textContent =
        "Temperature " + u.temp + ", rain " + u.rain + ", wind " + u.speed + ", pressure " + u.pressure;
  }
  function get(url, done, failed) {
    var request = new XMLHttpRequest();
    request.onreadystatechange = function () {
      if (request.readyState !== 4) return;
      if (request.status !== 200) {
        (failed || tell)(request.responseText || "The station does not answer.");
        return;
      }
      var data;
      try { data = JSON.parse(request.responseText); } catch (e) { tell("The station's answer could not be read."); return; }
      done(data);
    };
    request.open("GET", url, true);
    request.send();
  }
  function tell(problem) { document.getElementById("history-problem").textContent = problem; }
  function link(id, href) { document.getElementById(id).setAttribute("href", href); }
  function show() {
    var year = document.getElementById("year").value;
    var month = two(Number(document.getElementById("month").value));
    if (!/^[0-9]{4}$/.test(year)) { tell("The year has four digits."); return; }
    var ym = year + "-" + month;
    var days = new Date(Number(year), Number(month), 0).getDate();
    link("month-report", "/report/" + ym + ".txt");
    link("year-report", "/report/" + year + ".txt");
    link("month-csv", "/export.csv?from=" + ym + "-01&to=" + ym + "-" + two(days));
    tell("");
    var filled = 0;
    function both() { if (++filled === 2) body.setAttribute("data-shown", ym); }
    get("/history/" + ym + ".json", function (d) { fill("month-table", d, function (i) { return String(i + 1); }, false); both(); });
    get("/history/" + year + ".json", function (d) { fill("year-table", d, function (i) { return monthNames[i]; }, true); both(); });
  }
  var start = body.getAttribute("data-month") || "";
  if (!/^[0-9]{4}-[0-9]{2}$/.test(start)) { var now = new Date(); start = now.getFullYear() + "-" + two(now.getMonth() + 1); }
  document.getElementById("year").value = start.substring(0, 4);
  document.getElementById("month").value = String(Number(start.substring(5)));
  document.getElementById("show").onclick = show;
  show();
  // The last seven days end with the station's day, whatever month is chosen.
  get("/history/week.json", function (d) {
    var from = d.from.split("-");
    fill("week-table", d, function (i) {
      var day = new Date(Date.UTC(Number(from[0]), Number(from[1]) - 1, Number(from[2]) + i));
      return two(day.getUTCMonth() + 1) + "-" + two(day.getUTCDate());
    }, false);
    body.setAttribute("data-week", d.from);
  }, function (problem) { document.getElementById("week-table-units").textContent = problem; });
})();
</script>
)HTML";
}  // namespace

// Builds the frame only: controls, empty tables and links, with no archive value in it. The script
// finds these elements by id, so an id changed here must change there too; a lookup that finds
// nothing gives null, and the script stops at its first use.
std::string HistoryPageHtml(const std::string& month) {
  std::string out = Head;
  // data-month is where the script starts, if it has the form "2026-03". data-shown begins empty
  // and is set only when the month's and the year's answers have both been filled in; the week's
  // answer does not count toward it and sets data-week instead.
  out += "<body data-month=\"" + MarkupText(month) + "\" data-shown=\"\">\n<h1>Skelvane weather station: history</h1>\n";
  out += "<p><a href=\"/\">Now</a> &middot; <label>Month <select id=\"month\">";
  // For display only: the script keeps its own short names for the year table's rows.
  constexpr const char* Months[] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  // The values are unpadded because the script selects the opening month with
  // String(Number("03")), that is "3"; an option valued "03" would not match. The script pads the
  // number again when it builds the addresses.
  for (int m = 1; m <= 12; ++m) out += "<option value=\"" + std::to_string(m) + "\">" + Months[m - 1] + "</option>";
  // The field takes any text of up to four characters, as inputmode only suggests a keypad, so the
  // script checks for four digits before it asks for anything. The button belongs to no form; its
  // click runs the script's show.
  out += "</select></label> <label>Year <input id=\"year\" size=\"4\" maxlength=\"4\" inputmode=\"numeric\"></label> "
         "<button id=\"show\" type=\"button\">Show</button></p>\n";
  // Written by the script's tell. Each Show with a valid year clears it before its two requests,
  // so a message from an earlier choice does not stay beside new tables.
  out += "<p id=\"history-problem\" class=\"stale\"></p>\n";
  // The ids go in pairs: fill writes the rows into a table and the units into the element with the
  // same id plus "-units". It empties the table first, so a repeated Show replaces rows. The week
  // is asked for once, at load, and a refusal of that request is shown in its units line, apart
  // from the month's problems.
  out += "<h2>The last seven days</h2>\n"
         "<p id=\"week-table-units\"></p><div class=\"scroll\"><table id=\"week-table\"></table></div>\n";
  // The links lead nowhere until show sets them, which it does before the data arrives. For
  // 2026-02 the CSV link runs from 2026-02-01 to 2026-02-28: the script gets the last day as day 0
  // of the following month. A month has at most 31 days, within the export's limit of 32.
  out += "<h2>The month <a id=\"month-report\" href=\"#\">(report)</a> <a id=\"month-csv\" href=\"#\">(CSV)</a></h2>\n"
         "<p id=\"month-table-units\"></p><div class=\"scroll\"><table id=\"month-table\"></table></div>\n";
  // The year's rows are labelled by position, so the first part has to be January. Their extremes
  // show date and time, "03-14 15:20", where a day's row in the other tables shows the time alone.
  out += "<h2>The year <a id=\"year-report\" href=\"#\">(report)</a></h2>\n"
         "<p id=\"year-table-units\"></p><div class=\"scroll\"><table id=\"year-table\"></table></div>\n";
  // The script stands last because it runs as soon as it is parsed: it reads document.body and the
  // elements above at once, and in the head they would not exist yet.
  return out + Script + "</body>\n</html>\n";
}
