// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the two settings dialogs on arbitrary edit texts: whatever is typed,
// "Done" either refuses with its message and changes nothing, or stores texts of the
// full forms within their fields; a dialog closed otherwise changes nothing.
//
// Input: which dialog (one byte), the fields it opens on, then actions, each a byte:
// type into an edit (the text follows, up to a 0x01 byte), press a hemisphere button,
// press "Done" or close the dialog. The dialog is closed when the actions run out.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "aprs/aprs_config.h"
#include "aprs/settings_dialogs.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"

namespace {

// The value of a text of digits only, without overflow: the reference InRange is held to.
bool Reference(const std::string& text, int lo, int hi) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  std::string digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
  if (digits.size() > 9) return false;
  long v = digits.empty() ? 0 : std::stol(digits);
  return lo <= v && v <= hi;
}

// A field of the dialog's target: what the input gives, as any earlier setting could
// hold it (terminated, within its capacity).
void Fill(TFuzzInput& in, char* field, size_t capacity) {
  std::string_view v = in.Until('\x01');
  size_t n = std::min(v.size(), capacity - 1);
  std::memcpy(field, v.data(), n);
  field[n] = 0;
}

bool Terminated(const char* s, size_t capacity) { return std::memchr(s, 0, capacity) != nullptr; }
bool HoldsControlBytes(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) < 0x20 || *s == 0x7F) return true;
  return false;
}
bool Digits(const char* s, int from, int count) {
  for (int i = from; i < from + count; ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}
int Number(const char* s, int from, int count) { return std::stoi(std::string(s + from, static_cast<size_t>(count))); }

struct TScript {
  std::vector<int> Edits;  // the edits actions may type into
  std::vector<int> Buttons;
};

// Runs the actions inside the modal dialog; returns through the dialog's result.
void Act(TDialog& d, TFuzzInput& in, const TScript& s, int& refusals) {
  while (!in.Empty()) {
    const uint8_t a = in.Byte();
    const size_t choices = s.Edits.size() + s.Buttons.size() + 2;
    const size_t k = a % choices;
    if (k < s.Edits.size()) {
      headless::TypeText(d, s.Edits[k], std::string(in.Until('\x01')));
    } else if (k < s.Edits.size() + s.Buttons.size()) {
      d.PressButton(s.Buttons[k - s.Edits.size()]);
    } else if (k == choices - 2) {
      const size_t boxes = headless::MessageBoxes().size();
      d.PressButton(IDOK);
      if (headless::MessageBoxes().size() > boxes) ++refusals;
      if (!d.IsModalRunning()) return;
    } else {
      d.PressButton(IDCANCEL);
      return;
    }
  }
  d.PressButton(IDCANCEL);
}

void InfoDialog(TFuzzInput& in) {
  char callsign[CallsignSize], path[UnprotoPathSize], latitude[LatitudeSize], longitude[LongitudeSize];
  Fill(in, callsign, sizeof callsign);
  Fill(in, path, sizeof path);
  Fill(in, latitude, sizeof latitude);
  Fill(in, longitude, sizeof longitude);
  const std::string before = std::string(callsign) + '\1' + path + '\1' + latitude + '\1' + longitude;
  std::string lastCallsignEdit;
  int refusals = 0;
  headless::SetDialogHandler([&](TDialog& d) {
    Act(d, in, {{400, 410, 420, 421, 422, 430, 431, 432}, {440, 441}}, refusals);
    lastCallsignEdit = d.GetItemText(400);
  });
  TGetAPRSInfoDialog dialog(nullptr, "GetAPRSInfoDialog", callsign, path, latitude, longitude);
  const int result = dialog.Execute();
  const auto positionRefusal = [](const std::string& text) {
    for (TPositionAxis axis : {TPositionAxis::Latitude, TPositionAxis::Longitude})
      for (TPositionFault fault : {TPositionFault::Form, TPositionFault::Degrees, TPositionFault::Minutes,
                                   TPositionFault::Beyond})
        if (text == PositionFaultText(axis, fault)) return true;
    return false;
  };
  for (const auto& box : headless::MessageBoxes())
    FUZZ_CHECK(positionRefusal(box.Text) || box.Text == "Callsign must not be blank!" ||
                   box.Text == "Callsign must not hold control characters!" ||
                   box.Text == "Unproto path must not hold control characters!" ||
                   box.Text == "Unproto path must be at most " + std::to_string(CommandPathChars) +
                                   " characters: a command-mode TNC holds no more!",
               "a refusal says why");
  FUZZ_CHECK(static_cast<int>(headless::MessageBoxes().size()) == refusals, "every refusal shows one box");
  FUZZ_CHECK(Terminated(callsign, sizeof callsign) && Terminated(path, sizeof path) &&
                 Terminated(latitude, sizeof latitude) && Terminated(longitude, sizeof longitude),
             "every field stays terminated within its capacity");
  const std::string after = std::string(callsign) + '\1' + path + '\1' + latitude + '\1' + longitude;
  if (result != IDOK) {
    FUZZ_CHECK(after == before, "a dialog closed without Done changes nothing");
    return;
  }
  FUZZ_CHECK(callsign[0] != 0 && callsign[0] != ' ', "the callsign stored is not blank");
  FUZZ_CHECK(!HoldsControlBytes(callsign) && !HoldsControlBytes(path), "no control byte is stored for the TNC");
  FUZZ_CHECK(std::strlen(latitude) == 8 && Digits(latitude, 0, 4) && latitude[4] == '.' && Digits(latitude, 5, 2) &&
                 (latitude[7] == 'N' || latitude[7] == 'S'),
             "the latitude is DDMM.hhN");
  FUZZ_CHECK(std::strlen(longitude) == 9 && Digits(longitude, 0, 5) && longitude[5] == '.' &&
                 Digits(longitude, 6, 2) && (longitude[8] == 'E' || longitude[8] == 'W'),
             "the longitude is DDDMM.hhW");
  FUZZ_CHECK(Number(latitude, 0, 2) <= 90 && Number(latitude, 2, 2) <= 59, "the latitude lies in range");
  FUZZ_CHECK(Number(longitude, 0, 3) <= 180 && Number(longitude, 3, 2) <= 59, "the longitude lies in range");
  FUZZ_CHECK(Number(latitude, 0, 2) < 90 || std::strncmp(latitude + 2, "00.00", 5) == 0,
             "the latitude lies not past the pole");
  FUZZ_CHECK(Number(longitude, 0, 3) < 180 || std::strncmp(longitude + 3, "00.00", 5) == 0,
             "the longitude lies not past the date line");
}

void BeaconDialog(TFuzzInput& in) {
  char beacon[PersonalBeaconSize];
  Fill(in, beacon, sizeof beacon);
  int16 posit = static_cast<int16>(in.U16());
  int16 interval = static_cast<int16>(in.U16());
  const std::string before = beacon;
  int refusals = 0;
  headless::SetDialogHandler([&](TDialog& d) { Act(d, in, {{500, 510, 520}, {}}, refusals); });
  TReportLayout layout = in.U16() % 2 ? TReportLayout::Standard : TReportLayout::Classic;
  TAPRSBeaconDialog dialog(nullptr, "APRSBeaconDialog", beacon, &posit, &interval, &layout);
  const int result = dialog.Execute();
  for (const auto& box : headless::MessageBoxes())
    FUZZ_CHECK(box.Text == "Intervals must be in the range 0 to 99!" ||
                   box.Text == "Personal beacon text must not hold control characters!" ||
                   box.Text == "Personal beacon text must not hold | or ~!",
               "a refusal says why");
  FUZZ_CHECK(static_cast<int>(headless::MessageBoxes().size()) == refusals, "every refusal shows one box");
  FUZZ_CHECK(Terminated(beacon, sizeof beacon), "the beacon text stays terminated within its capacity");
  // Brought into range when the dialog opens, whatever happens next.
  FUZZ_CHECK(posit >= 0 && posit <= 99 && interval >= 0 && interval <= 99, "the intervals lie in 0..99");
  if (result != IDOK) FUZZ_CHECK(before == beacon, "a dialog closed without Done keeps the beacon text");
  if (result == IDOK) FUZZ_CHECK(!HoldsControlBytes(beacon), "no control byte is stored for the TNC");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = false;
  if (!registered) {
    RegisterSkelvaneResources();
    registered = true;
  }
  TFuzzInput in(data, size);
  const uint8_t which = in.Byte();
  if (which & 2) {
    // The two helpers on their own, on a text of any length.
    const std::string text(in.Until('\x01'));
    const int hi = in.Byte();
    FUZZ_CHECK(InRange(text, 0, hi) == Reference(text, 0, hi), "InRange tells digits within the bounds");
    const char* rest = SkipBlanks(text.c_str());
    FUZZ_CHECK(*rest != ' ' && text.c_str() + std::strspn(text.c_str(), " ") == rest, "SkipBlanks skips blanks only");
  }
  if (which & 1)
    BeaconDialog(in);
  else
    InfoDialog(in);
  headless::Reset();
  return 0;
}
