// SPDX-License-Identifier: GPL-3.0-or-later
#include "aprs/aprs_is_codec.h"

namespace {
constexpr char LineEnd[] = "\r\n";
constexpr size_t LineEndBytes = 2;
constexpr char FirstPrintable = ' ';
constexpr char LastPrintable = '~';
constexpr std::string_view LogrespWord = "# logresp ";
constexpr std::string_view VerifiedWord = "verified";
constexpr std::string_view UnverifiedWord = "unverified";
constexpr std::string_view ServerWord = "server ";
// A server's name as shown to the operator, in bytes.
constexpr size_t ShownServerBytes = 40;

bool Printable(char c) { return c >= FirstPrintable && c <= LastPrintable; }

// A login is one word of printable characters.
bool IsLoginText(std::string_view login) {
  if (login.empty()) return false;
  for (const char c : login)
    if (!Printable(c) || c == ' ') return false;
  return true;
}

// Returns the text up to the first space or comma and moves rest past the whole run of separators,
// so calls in sequence walk the words: "N0CALL verified, server X" gives "N0CALL", then
// "verified", and leaves "server X". A separator at the very front gives an empty word.
std::string_view NextWord(std::string_view& rest) {
  const size_t end = rest.find_first_of(" ,");
  const std::string_view word = rest.substr(0, end);
  // substr(npos) would throw, so the last word leaves an empty rest instead.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == ',')) rest.remove_prefix(1);
  return word;
}
}  // namespace

bool IsAprsIsText(std::string_view text) {
  for (const char c : text)
    if (!Printable(c)) return false;
  return true;
}

std::string ShownText(std::string_view text, size_t most) {
  std::string shown;
  for (const char c : text.substr(0, most)) shown += Printable(c) ? c : '?';
  return shown;
}

// user N0CALL pass 12345 vers Skelvane 0.1 CR LF
std::string AprsIsLoginLine(std::string_view login, int passcode) {
  if (!IsLoginText(login)) return {};
  std::string line = "user " + std::string(login) + " pass " + std::to_string(passcode) + " vers " + SkelvaneName +
                     " " + SkelvaneVersion + LineEnd;
  // The size includes CR LF, so a line of exactly 512 bytes still goes out.
  return line.size() <= AprsIsLineMaxBytes ? line : std::string{};
}

// N0CALL>APRS,TCPIP*:/151405z4000.00N/09000.00W_270/008g015t045r000p012P004h65b10130U2k CR LF
std::string AprsIsReportLine(std::string_view login, std::string_view info) {
  // Must come before the check below, which refuses a CR. An info of only "\r" becomes empty here
  // and is refused.
  if (!info.empty() && info.back() == '\r') info.remove_suffix(1);
  if (!IsLoginText(login) || info.empty() || !IsAprsIsText(info)) return {};
  std::string line = std::string(login) + ">APRS,TCPIP*:" + std::string(info) + LineEnd;
  return line.size() <= AprsIsLineMaxBytes ? line : std::string{};
}

// # logresp N0CALL verified, server T2EXAMPLE
// # logresp CW1234 unverified, server T2EXAMPLE
TServerLineKind ParseServerLine(std::string_view line, TLogresp& resp) {
  if (line.empty() || line.front() != '#') return TServerLineKind::Packet;
  if (line.substr(0, LogrespWord.size()) != LogrespWord) return TServerLineKind::Comment;
  std::string_view rest = line.substr(LogrespWord.size());
  const std::string_view login = NextWord(rest);
  const std::string_view answer = NextWord(rest);
  // resp is written only past this point, so a line taken as a comment leaves the caller's values
  // alone.
  if (login.empty() || (answer != VerifiedWord && answer != UnverifiedWord)) return TServerLineKind::Comment;
  resp.Login = ShownText(login, AprsIsLineMaxBytes);
  resp.Answer = answer == VerifiedWord ? TLoginAnswer::Verified : TLoginAnswer::Unverified;
  resp.Server.clear();
  if (rest.substr(0, ServerWord.size()) == ServerWord) {
    rest.remove_prefix(ServerWord.size());
    resp.Server = ShownText(NextWord(rest), ShownServerBytes);
  }
  return TServerLineKind::Logresp;
}

// Held and Skipping outlive the call, so a line split over several reads is joined. The view
// handed to the callback points into Held, which is cleared right after, so the callback must copy
// what it wants to keep.
void TAprsIsLineReader::Feed(const char* data, size_t size, const std::function<void(std::string_view)>& line) {
  for (size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == '\r' || c == '\n') {
      // In CR LF the CR ends the line and the LF then finds Held empty, so no blank line is
      // reported.
      if (!Skipping && !Held.empty()) line(Held);
      Held.clear();
      Skipping = false;
      continue;
    }
    if (Skipping) continue;
    // At most 510 characters are held, which with CR LF make 512; one more drops the line.
    if (Held.size() + LineEndBytes >= AprsIsLineMaxBytes) {
      Held.clear();
      Skipping = true;
      ++Dropped;
      continue;
    }
    Held += c;
  }
}

// Forgets the partial line, so the next bytes fed start a fresh one; the Dropped count is kept.
void TAprsIsLineReader::Reset() {
  Held.clear();
  Skipping = false;
}
