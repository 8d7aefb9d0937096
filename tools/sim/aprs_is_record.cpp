// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim/aprs_is_record.h"

#include "tools/sim/arg_reader.h"

namespace {

// Turns connection events into text lines and back, with one name table serving both directions so
// that the two cannot drift apart. The reader splits at the first two spaces, and whatever follows
// is the text, inner spaces included.
struct TEventName {
  TAprsIsEvent Event;
  const char* Name;
};
constexpr TEventName EventNames[] = {
    {TAprsIsEvent::Open, "open"},         {TAprsIsEvent::Login, "login"}, {TAprsIsEvent::Verified, "verified"},
    {TAprsIsEvent::Unverified, "unverified"}, {TAprsIsEvent::Fault, "fault"}, {TAprsIsEvent::Close, "close"},
};
// Keeps the parsed number small enough for the cast to a 32-bit int below.
constexpr long MostConnections = 1000000000;

}  // namespace

std::string AprsIsRecordLine(const TAprsIsRecord& r) {
  std::string name;
  for (const TEventName& e : EventNames)
    if (e.Event == r.Event) name = e.Name;
  return std::to_string(r.Connection) + " " + name + (r.Text.empty() ? "" : " " + r.Text) + "\n";
}

std::vector<TAprsIsRecord> ParseAprsIsRecord(const std::string& text) {
  std::vector<TAprsIsRecord> records;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A test may read while the simulator is still appending, so a tail without its LF is left for
    // a later read.
    if (end == std::string::npos) break;  // a line still being written
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    long connection = 0;
    if (!ParseLong(line.substr(0, space), 1, MostConnections, connection)) continue;
    const size_t nameEnd = line.find(' ', space + 1);
    const std::string name = line.substr(space + 1, nameEnd == std::string::npos ? std::string::npos : nameEnd - space - 1);
    // A name missing from the table matches nothing, and the line is dropped without a word.
    for (const TEventName& e : EventNames)
      if (name == e.Name)
        records.push_back({static_cast<int>(connection), e.Event,
                           nameEnd == std::string::npos ? "" : line.substr(nameEnd + 1)});
  }
  return records;
}
