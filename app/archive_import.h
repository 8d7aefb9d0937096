// SPDX-License-Identifier: GPL-3.0-or-later
// The day files imported into the archive from the supervisor tick, a few days a tick so
// that the feed goes on; told on standard error and on the status line.
#pragma once
#include <cstddef>
#include <string>

#include "weather/day_file_import.h"

class TTextLine;
class TWxData;

class TArchiveImportRun {
public:
  // The SET*.SKV of dir, in the units of the station's readings in wx.
  TArchiveImportRun(const std::string& dir, const TWxData& wx, TTextLine& status);

  // Imports for at most a tick's budget; false once the import has ended, done or
  // stopped by a failed write (then it starts again at the next start).
  bool Tick(TArchiveStore& store);

private:
  void Show(const std::string& text);
  void Progress();

  TDayFileImport Import;
  TTextLine& Status;
  std::string ShownText;    // what this run put on the status line
  std::string TextBefore;   // the status line before the import, given back after it
  std::size_t Slots = 0;
  std::size_t Skipped = 0;
  std::size_t ToldTenths = 0;  // the tenths of the files already told
  bool Started = false;
};
