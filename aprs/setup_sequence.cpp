// The TNC set-up dialogue: three queries read the TNC's callsign, unproto setting and
// beacon text back; two set commands program callsign and path. Keywords are matched
// exactly, letter case included.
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

bool Digits(const char* s, int from, int to) {
  for (int i = from; i <= to; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

// "MYcall" CR, "Unproto" CR, "BText" CR, then "MYcall N0CALL-3" CR and
// "Unproto APRS via WIDE" CR ("Unproto APRS" CR with no path).
const char* TAprsConfig::NextSetupCommand() {
  switch (Step) {
    case 1: std::snprintf(Command, sizeof Command, "MYcall\r"); break;
    case 2: std::snprintf(Command, sizeof Command, "Unproto\r"); break;
    case 3: std::snprintf(Command, sizeof Command, "BText\r"); break;
    case 4:
      std::snprintf(Command, sizeof Command, "MYcall %s\r", Callsign);
      Step = 5;
      break;
    case 5:
      if (UnprotoPath[0] == 0)
        std::snprintf(Command, sizeof Command, "Unproto APRS\r");
      else
        std::snprintf(Command, sizeof Command, "Unproto APRS via %s\r", UnprotoPath);
      Step = 0;
      break;
    default: return nullptr;
  }
  return Command;
}

bool TAprsConfig::JudgeReply(const char* line) {
  if (!line) return false;
  switch (Step) {
    case 1: return ParseMyCall(line);
    case 2: return ParseUnproto(line);
    case 3: return ParseBText(line);
    default: return false;
  }
}

// "MYcall N0CALL-3"
bool TAprsConfig::ParseMyCall(const char* line) {
  const char* value = ReplyValue(line, "MYcall");
  if (!value) return false;
  CopyCut(Callsign, value);
  Step = 2;
  return true;
}

// "Unproto APRS via WIDE2-2,RELAY": the path is what follows "via" after "APRS".
bool TAprsConfig::ParseUnproto(const char* line) {
  const char* value = ReplyValue(line, "Unproto");
  if (!value) return false;
  UnprotoPath[0] = 0;
  if (const char* aprs = std::strstr(value, "APRS")) {
    if (const char* via = std::strstr(aprs, "via")) {
      const char* p = std::strchr(via, ' ');
      if (!p) p = via + std::strlen(via);
      while (*p == ' ') ++p;
      CopyCut(UnprotoPath, p);
    }
  }
  Step = 3;
  return true;
}

// "BText /221213/4903.50N/07201.75W_...": the position where a weather report has it,
// latitude at 8..15 and longitude at 17..25; each falls back to its default alone.
bool TAprsConfig::ParseBText(const char* line) {
  const char* v = ReplyValue(line, "BText");
  if (!v) return false;
  CopyCut(Latitude, DefaultLatitude);
  CopyCut(Longitude, DefaultLongitude);
  if (std::strlen(v) >= 26) {
    if (Digits(v, 8, 11) && v[12] == '.' && Digits(v, 13, 14) && (v[15] == 'N' || v[15] == 'S'))
      CopyCut(Latitude, std::string_view(v + 8, 8));
    if (Digits(v, 17, 21) && v[22] == '.' && Digits(v, 23, 24) && (v[25] == 'E' || v[25] == 'W'))
      CopyCut(Longitude, std::string_view(v + 17, 9));
  }
  Step = 0;
  return true;
}

void TAprsConfig::SkipQuery() {
  switch (Step) {
    case 1:
      Callsign[0] = 0;
      Step = 2;
      break;
    case 2:
      UnprotoPath[0] = 0;
      Step = 3;
      break;
    case 3:
      CopyCut(Latitude, DefaultLatitude);
      CopyCut(Longitude, DefaultLongitude);
      Step = 0;
      break;
    default: break;
  }
}
