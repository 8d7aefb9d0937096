// SPDX-License-Identifier: GPL-3.0-or-later
// Keywords of the TNC's replies are matched exactly, letter case included.
#include "aprs/setup_sequence.h"

#include <cstdio>
#include <cstring>

#include "aprs/aprs_config.h"
#include "aprs/fixed_text.h"

namespace {

// The value of a reply line: from the keyword's first occurrence on to the first
// blank, past all blanks, to the end. Null when the keyword is absent, no blank
// follows it, or nothing follows the blanks (the TNC's echo of a bare query).
// "MYcall N0CALL" gives "N0CALL".
const char* ReplyValue(const char* line, const char* keyword) {
  const char* p = std::strstr(line, keyword);
  if (!p) return nullptr;
  p = std::strchr(p, ' ');
  if (!p) return nullptr;
  while (*p == ' ') ++p;
  return *p ? p : nullptr;
}

}  // namespace

TSetupSequence::TSetupSequence(TAprsConfig& config, TSetupStep start) : Config(config), Now(start) {}

bool TSetupSequence::Querying() const {
  return Now == TSetupStep::QueryCall || Now == TSetupStep::QueryUnproto || Now == TSetupStep::QueryBText;
}

bool TSetupSequence::Programming() const { return Now == TSetupStep::SetCall || Now == TSetupStep::SetUnproto; }

void TSetupSequence::StartReadBack() { MoveTo(TSetupStep::QueryCall); }

void TSetupSequence::StartProgramming() { MoveTo(TSetupStep::SetCall); }

// Every move starts the wait for a reply afresh.
void TSetupSequence::MoveTo(TSetupStep step) {
  Now = step;
  ReplyWait = 0;
}

// "MYcall" CR, "Unproto" CR, "BText" CR, then "MYcall N0CALL-3" CR and
// "Unproto APRS via WIDE" CR ("Unproto APRS" CR with no path).
const char* TSetupSequence::NextCommand() {
  switch (Now) {
    case TSetupStep::QueryCall: std::snprintf(Command, sizeof Command, "MYcall\r"); break;
    case TSetupStep::QueryUnproto: std::snprintf(Command, sizeof Command, "Unproto\r"); break;
    case TSetupStep::QueryBText: std::snprintf(Command, sizeof Command, "BText\r"); break;
    case TSetupStep::SetCall:
      std::snprintf(Command, sizeof Command, "MYcall %s\r", Config.Callsign);
      MoveTo(TSetupStep::SetUnproto);
      break;
    case TSetupStep::SetUnproto:
      if (Config.UnprotoPath[0] == 0)
        std::snprintf(Command, sizeof Command, "Unproto APRS\r");
      else
        std::snprintf(Command, sizeof Command, "Unproto APRS via %s\r", Config.UnprotoPath);
      MoveTo(TSetupStep::Idle);
      break;
    default: return nullptr;
  }
  return Command;
}

bool TSetupSequence::JudgeReply(const char* line) {
  if (!line) return false;
  switch (Now) {
    case TSetupStep::QueryCall: return ParseMyCall(line);
    case TSetupStep::QueryUnproto: return ParseUnproto(line);
    case TSetupStep::QueryBText: return ParseBText(line);
    default: return false;
  }
}

// "MYcall N0CALL-3"
bool TSetupSequence::ParseMyCall(const char* line) {
  const char* value = ReplyValue(line, "MYcall");
  if (!value) return false;
  CopyCut(Config.Callsign, value);
  MoveTo(TSetupStep::QueryUnproto);
  return true;
}

// "Unproto APRS via WIDE2-2,RELAY": the path is what follows "via" after "APRS".
bool TSetupSequence::ParseUnproto(const char* line) {
  const char* value = ReplyValue(line, "Unproto");
  if (!value) return false;
  Config.UnprotoPath[0] = 0;
  if (const char* aprs = std::strstr(value, "APRS")) {
    if (const char* via = std::strstr(aprs, "via")) {
      const char* p = std::strchr(via, ' ');
      if (!p) p = via + std::strlen(via);
      while (*p == ' ') ++p;
      CopyCut(Config.UnprotoPath, p);
    }
  }
  MoveTo(TSetupStep::QueryBText);
  return true;
}

// "BText /221213/4903.50N/07201.75W_...": the position where a weather report has it,
// latitude at 8..15 and longitude at 17..25; each falls back to its default alone.
bool TSetupSequence::ParseBText(const char* line) {
  const char* v = ReplyValue(line, "BText");
  if (!v) return false;
  CopyCut(Config.Latitude, DefaultLatitude);
  CopyCut(Config.Longitude, DefaultLongitude);
  if (std::strlen(v) >= 26) {
    if (const std::string_view lat(v + 8, 8); IsLatitude(lat)) CopyCut(Config.Latitude, lat);
    if (const std::string_view lon(v + 17, 9); IsLongitude(lon)) CopyCut(Config.Longitude, lon);
  }
  MoveTo(TSetupStep::Idle);
  return true;
}

void TSetupSequence::SkipQuery() {
  switch (Now) {
    case TSetupStep::QueryCall:
      Config.Callsign[0] = 0;
      MoveTo(TSetupStep::QueryUnproto);
      break;
    case TSetupStep::QueryUnproto:
      Config.UnprotoPath[0] = 0;
      MoveTo(TSetupStep::QueryBText);
      break;
    case TSetupStep::QueryBText:
      CopyCut(Config.Latitude, DefaultLatitude);
      CopyCut(Config.Longitude, DefaultLongitude);
      MoveTo(TSetupStep::Idle);
      break;
    default: break;
  }
}
