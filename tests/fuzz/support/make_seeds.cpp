// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the seed inputs of the fuzz targets from the simulators: what the simulated
// station and TNC send, framed as each target reads its input. Run by hand after a
// target's input layout changes: fuzz_make_seeds tests/fuzz/corpus
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tools/sim/station_feed.h"
#include "tools/sim/station_sim.h"
#include "tools/sim/tnc_sim.h"
#include "weather/day_text.h"
#include "weather/wxdata.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;

void Write(const std::string& target, const std::string& name, const std::string& bytes) {
  fs::create_directories(gRoot / target);
  std::ofstream f(gRoot / target / name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string U16(int v) { return {static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// What the station sends for n records from the given start.
std::string StationBytes(int n, TStationFeedConfig cfg) {
  TStationFeed feed(cfg);
  std::string out;
  for (int i = 0; i < n; ++i)
    for (const std::string& l : feed.Next()) out += l;
  return out;
}

void Channel() {
  TStationFeedConfig cfg;
  cfg.StartDay = 100;
  cfg.StartSecond = 36000;
  Write("channel", "records-cr", std::string("\x80\x00", 2) + U16(1) + StationBytes(20, cfg));
  cfg.CrLf = true;
  cfg.Garbage = true;
  cfg.Seed = 7;
  Write("channel", "records-crlf-garbage", std::string("\x80\x00", 2) + U16(2) + StationBytes(20, cfg));
  // A buffer of 46 and a queue of 64 bytes: overflows of both kinds.
  Write("channel", "records-small-buffers", std::string("\x2C\x08", 2) + U16(3) + StationBytes(20, cfg));
}

// Kind 0 records: the simulated station's readings with its minute and day number.
std::string IngestRecord(const TStationSample& s) {
  std::string in(1, '\0');
  for (uint16_t f : RawFields(s)) in += U16(f);
  return in;
}

void Ingest() {
  // Across midnight, with the computer clock at 23:00 of that day.
  std::string in = std::string("\x17\x38\x64", 3);
  for (int m = 1380; m < 1440; m += 3) in += IngestRecord(SampleAt(100, m, 1));
  for (int m = 0; m < 60; m += 3) in += IngestRecord(SampleAt(101, m, 1));
  Write("ingest", "across-midnight", in);
  // The year's end, and the station clock set back in the day.
  in = std::string("\x17\x38\x00", 3);
  for (int m = 1430; m < 1440; ++m) in += IngestRecord(SampleAt(364, m, 2));
  for (int m = 0; m < 10; ++m) in += IngestRecord(SampleAt(0, m, 2));
  for (int m = 5; m > 0; --m) in += IngestRecord(SampleAt(0, m, 2));
  Write("ingest", "year-end-and-clock-back", in);
}

void DayFile() {
  TWxData wx;
  for (int m = 600; m < 720; ++m) wx.Ingest(FormatRecord(SampleAt(100, m, 3)).c_str());
  TTextOut os;
  wx.Today.Write(os);
  Write("day_file", "two-hours", os.Str());
  Write("day_file", "pressure-only-lf", "Pressure\n10132 10128 10130\n\n-5 -7 -6\n");
}

void Profile() {
  const std::string matching =
      "[Skelvane]\nCallsign=N0CALL\nUnprotoPath=WIDE2-2\nLatitude=4903.50N\nLongitude=07201.75W\n"
      "PositInterval=5\nBeaconInterval=10\nPersonalBeacon=Test station\n";
  Write("profile", "matching", std::string("\x06") + "N0CALL" + matching);
  Write("profile", "crlf-and-other-sections",
        std::string("\x0a") + "W1AW-10 ab" + "; settings\r\n[Other]\r\nCallsign=X\r\n[skelvane]\r\ncallsign = K1ABC\r\n" +
            "PositInterval=-3\r\nBeaconInterval=250\r\nPersonalBeacon=" + std::string(40, 'b') + "\r\n");
}

// The TNC target's actions: a TNC line, then a tick.
std::string TncLine(const std::string& text) { return std::string(1, '\0') + text + '\x01'; }

void Tnc() {
  TTncMachine tnc;
  std::string script(1, '\x03');  // the matching profile, dialogs confirmed
  for (const char* cmd : {"MYcall\r", "Unproto\r", "BText\r", "BEACON E 0\r", "CONV\r"}) {
    std::string answer = tnc.Feed(cmd).ToHost;
    std::string line;
    for (char c : answer) {
      if (c == '\r') {
        script += TncLine(line);
        line.clear();
      } else if (c != '\n') {
        line += c;
      }
    }
  }
  for (int i = 0; i < 12; ++i) script += '\x05';  // ticks up to the first report
  script += std::string(1, '\x06') + U16(RawWindField(87)) + U16(185) + U16(393) + U16(300) + U16(10088) +
            U16(710) + U16(467) + U16(382) + U16(100) + U16(601);
  for (int i = 0; i < 12; ++i) script += '\x05';
  script += TncLine("?What?");
  script += std::string(1, '\x07') + '\x01';
  Write("tnc", "read-back-and-reports", script);
  // During the search: noise, then the prompt at 1200 (an answer at 2400 would come
  // after five ticks of probing).
  Write("tnc", "search", std::string(1, '\x05') + TncLine("ECHO") + TncLine("garbage cmd") + TncLine("cmd:") +
                             TncLine("MYcall N0CALL") + std::string(25, '\x05'));
  Write("tnc", "no-profile", std::string(1, '\x02') + TncLine("MYcall   W1AW-9") + TncLine("Unproto APRS via WIDE1-1") +
                                 TncLine("BText hello") + std::string(30, '\x05'));
}

void TextLine() {
  // The TNC output line, 454 by 39, and the status line, 454 by 19, with characters 7
  // pixels wide on a 14-pixel line.
  const std::string widths(16, '\x07');
  const std::string monitor = "N0CALL>APRS,WIDE2-2:/221213/4903.50N/07201.75W_185/009/T039/R...p300/b10088/h47";
  Write("text_line", "tnc-line", U16(454) + U16(39) + "\x1f\x0e" + widths + monitor + monitor);
  Write("text_line", "status-line", U16(454) + U16(19) + "\x1f\x0e" + widths + "Found WX station COM port.  Scanning for TNC COM port.");
}

void Dialogs() {
  // The info dialog on what the simulated TNC reports; the latitude typed anew, "Done".
  std::string info = std::string(1, '\x00') + "N0CALL\x01" + "WIDE2-2\x01" + "4903.50N\x01" + "07201.75W\x01";
  info += std::string(1, '\x02') + "49\x01" + std::string(1, '\x08') + std::string(1, '\x0a');
  Write("dialogs", "info-done", info);
  // The beacon dialog with intervals out of range, typed back in range.
  std::string beacon = std::string(1, '\x01') + "  Test station\x01" + U16(250) + U16(0xFFF6);
  beacon += std::string(1, '\x01') + "15\x01" + std::string(1, '\x02') + "x\x01" + std::string(1, '\x03');
  beacon += std::string(1, '\x02') + "30\x01" + std::string(1, '\x03');
  Write("dialogs", "beacon-refused-then-done", beacon);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
    return 2;
  }
  gRoot = argv[1];
  Channel();
  Ingest();
  DayFile();
  Profile();
  Tnc();
  TextLine();
  Dialogs();
  return 0;
}
