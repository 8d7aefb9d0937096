// SPDX-License-Identifier: GPL-3.0-or-later
// The day files imported into the archive from the supervisor tick, a few days a tick so
// that the feed goes on; told on standard error and on the status line.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "weather/day_file_import.h"

class TWxData;

class TArchiveImportRun {
public:
  // The SET*.SKV of dir, in the units of the station's readings in wx; status shows a
  // line in the window's status line.
  TArchiveImportRun(const std::string& dir, const TWxData& wx, std::function<void(const char*)> status);

  // Imports for at most a tick's budget; false once the import has ended, done or
  // stopped by a failed write (then it starts again at the next start).
  bool Tick(TArchiveStore& store);
  // The step that stopped the import, for the archive's link to tell with its other
  // faults; Fault None when the import was not stopped.
  const TImportStep& Failure() const { return Stopped; }

private:
  void Progress();

  TDayFileImport Import;
  std::function<void(const char*)> Status;
  TImportStep Stopped;
  std::size_t Slots = 0;
  std::size_t Skipped = 0;
  std::size_t ToldTenths = 0;  // the tenths of the files already told
  bool Started = false;
};
