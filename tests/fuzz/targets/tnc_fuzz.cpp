// SPDX-License-Identifier: GPL-3.0-or-later
// The TNC reply parsers and the whole TNC cycle on arbitrary TNC lines: the main
// window on the headless backend, the station on COM1 and the TNC on COM2 as devices
// in memory, run tick by tick.
//
// Input: a flags byte (bit 0: a profile that matches the simulated TNC is there; bit 1:
// the settings dialogs are confirmed, else closed; bit 2: the actions start during the
// TNC search, else once the TNC has answered "cmd:"), then actions, each a byte: a line
// from the TNC (its text up to a 0x01 byte, then a CR) followed by a tick; raw bytes from
// the TNC (a length byte and the bytes); a tick; a station record (ten 16-bit fields);
// one of the two settings commands.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "aprs/aprs_config.h"
#include "aprs/setup_sequence.h"
#include "app/com_ports.h"
#include "app/command_tnc.h"
#include "app/station_window.h"
#include "platform/clock.h"
#include "platform/comm.h"
#include "platform/headless/headless.h"
#include "resources/resources.h"
#include "tests/fuzz/support/fake_serial.h"
#include "tests/fuzz/support/fuzz_check.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_dir.h"
#include "tools/sim/logger_line.h"
#include "ui/text_line.h"
#include "weather/wxdata.h"

namespace {

constexpr char MatchingProfile[] =
    "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
    "PositInterval=5\nBeaconInterval=10\nPersonalBeacon=Test station\n";

bool Terminated(const char* s, size_t capacity) { return std::memchr(s, 0, capacity) != nullptr; }
bool Digits(const char* s, int from, int count) {
  for (int i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}
// Empty (not yet read back), or the full form.
bool LatitudeForm(const char* s) {
  return s[0] == 0 || (std::strlen(s) == 8 && Digits(s, 0, 4) && s[4] == '.' && Digits(s, 5, 2) &&
                       (s[7] == 'N' || s[7] == 'S'));
}
bool LongitudeForm(const char* s) {
  return s[0] == 0 || (std::strlen(s) == 9 && Digits(s, 0, 5) && s[5] == '.' && Digits(s, 6, 2) &&
                       (s[8] == 'E' || s[8] == 'W'));
}

void CheckStep(TSetupStep step) {
  FUZZ_CHECK(step >= TSetupStep::Idle && step <= TSetupStep::SetUnproto, "the set-up step is one of its six");
}

void CheckConfig(const TAprsConfig& c) {
  FUZZ_CHECK(Terminated(c.Callsign, sizeof c.Callsign) && Terminated(c.UnprotoPath, sizeof c.UnprotoPath) &&
                 Terminated(c.Latitude, sizeof c.Latitude) && Terminated(c.Longitude, sizeof c.Longitude) &&
                 Terminated(c.PersonalBeacon, sizeof c.PersonalBeacon),
             "every settings text is terminated within its field");
  FUZZ_CHECK(LatitudeForm(c.Latitude) && LongitudeForm(c.Longitude), "the position texts have their full forms");
  FUZZ_CHECK(c.PositInterval >= 0 && c.PositInterval <= 99 && c.BeaconInterval >= 0 && c.BeaconInterval <= 99,
             "the intervals lie in 0..99");
}

// The parsers on their own, at each query step, on one line.
void Judge(const char* line) {
  static TAprsConfig c(nullptr);
  using S = TSetupStep;
  for (S step : {S::QueryCall, S::QueryUnproto, S::QueryBText}) {
    c.Callsign[0] = c.UnprotoPath[0] = c.Latitude[0] = c.Longitude[0] = 0;
    TSetupSequence setup(c, step);
    const bool taken = setup.JudgeReply(line);
    FUZZ_CHECK(taken == (setup.Step() != step), "a reply is taken exactly when the step moves on");
    const S next = step == S::QueryCall ? S::QueryUnproto : step == S::QueryUnproto ? S::QueryBText : S::Idle;
    if (taken) FUZZ_CHECK(setup.Step() == next, "a taken reply moves to the next query");
    CheckConfig(c);
    CheckStep(setup.Step());
    if (step == S::QueryBText && taken)
      FUZZ_CHECK(c.Latitude[0] != 0 && c.Longitude[0] != 0, "a beacon text always gives a position");
  }
}

// What the program writes to the TNC: the byte 0x03 alone, commands of the set-up and
// the search, or (in converse mode) a weather report or beacon. Each ends with one CR.
void CheckWritten(const std::string& all, size_t& at) {
  static const char* const fixed[] = {"ECHO", "MYcall", "Unproto", "BText", "BEACON E 0", "CONV", "Unproto APRS"};
  while (at < all.size()) {
    if (all[at] == 0x03) {
      ++at;
      continue;
    }
    const size_t cr = all.find('\r', at);
    FUZZ_CHECK(cr != std::string::npos, "every text written to the TNC ends with a CR");
    const std::string cmd = all.substr(at, cr - at);
    at = cr + 1;
    // A report or a beacon: "/DDHHMM/..." classic, "/DDHHMMz..." or ">DDHHMMz..." standard.
    bool known = cmd[0] == '/' || cmd[0] == '>';
    for (const char* f : fixed) known = known || cmd == f;
    known = known || cmd.rfind("MYcall ", 0) == 0 || cmd.rfind("Unproto APRS via ", 0) == 0;
    FUZZ_CHECK(known, "only known commands go to the TNC");
    FUZZ_CHECK(cmd.find('\n') == std::string::npos, "no line feed goes to the TNC");
  }
}

std::string Record(TFuzzInput& in) {
  TLoggerFields f;
  for (uint16_t& v : f) v = in.U16();
  f[8] = static_cast<uint16_t>(f[8] % 366);
  f[9] = static_cast<uint16_t>(f[9] % 1440);
  return LoggerLine(f) + "\r";
}

void EmptyScratchDir() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) std::filesystem::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = false;
  if (!registered) {
    RegisterSkelvaneResources();
    registered = true;
  }
  EnterScratchDir();
  EmptyScratchDir();
  TFuzzInput in(data, size);
  const uint8_t flags = in.Byte();
  if (flags & 1) {
    std::FILE* f = std::fopen(ProfileName, "w");
    std::fputs(MatchingProfile, f);
    std::fclose(f);
  }
  headless::Reset();
  const bool confirm = flags & 2;
  headless::SetDialogHandler([confirm](TDialog& d) { d.PressButton(confirm ? IDOK : IDCANCEL); });
  FirstRecord = 1;
  TLocalTime clock{10, 126, 100};
  SetLocalTimeOverride(&clock);
  fakeserial::Reset();
  fakeserial::SetPresent(1);
  fakeserial::SetPresent(2);

  auto win = std::make_unique<TStationWindow>(nullptr, "Skelvane");
  win->Create();
  FUZZ_CHECK(win->Ports()[0] && win->Ports()[1], "both ports open");
  fakeserial::Arrive(1, "!!00AA0040029600690E5002BD01C8019200640258\r");
  headless::FireTimer(*win, 1);
  FUZZ_CHECK(win->StationPort() == 0 && win->ScanState() == SeekTnc, "the station is found");
  if (!(flags & 4)) {
    fakeserial::Arrive(2, "cmd:\r");
    headless::FireTimer(*win, 1);
    FUZZ_CHECK(win->TncPort() == 1 && win->Config(), "the TNC is found");
  }

  size_t written = 0;
  while (!in.Empty()) {
    const uint8_t a = in.Byte();
    switch (a % 8) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const std::string line(in.Until('\x01'));
        Judge(line.c_str());
        fakeserial::Arrive(2, line + "\r");
        headless::FireTimer(*win, 1);
        break;
      }
      case 4: fakeserial::Arrive(2, in.Take(in.Byte())); break;
      case 5: headless::FireTimer(*win, 1); break;
      case 6:
        fakeserial::Arrive(1, Record(in));
        win->OnCommNotify(0, CN_RECEIVE);
        break;
      default: win->EvCommand(in.Byte() & 1 ? CM_TNCINFO : CM_USERDATA); break;
    }
    FUZZ_CHECK(win->ConverseMode() == 0 || win->ConverseMode() == 1, "converse mode is on or off");
    FUZZ_CHECK(Terminated(win->TncLine()->GetText(), TTextLine::TextSize) &&
                   Terminated(win->StatusLine()->GetText(), TTextLine::TextSize),
               "the text lines are terminated");
    if (win->Config()) {
      CheckConfig(*win->Config());
      CheckStep(win->CommandTnc()->SetupStep());
    }
    CheckWritten(fakeserial::Written(2), written);
  }
  if (std::getenv("SKELVANE_FUZZ_DEBUG")) {
    for (char c : fakeserial::Written(2)) std::fputs(c == '\r' ? "<CR>\n" : c == 3 ? "<^C>" : std::string(1, c).c_str(), stderr);
    std::fprintf(stderr, "step %d, converse %d, status: %s\n", win->CommandTnc() ? static_cast<int>(win->CommandTnc()->SetupStep()) : -1,
                 win->ConverseMode(), win->StatusLine()->GetText());
  }
  win.reset();
  SetLocalTimeOverride(nullptr);
  headless::Pump(0);
  headless::Reset();
  return 0;
}
