// SPDX-License-Identifier: GPL-3.0-or-later
// The day files of a directory imported once into the archive, a day at a time, so
// that the feed goes on between the days of a long import.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"
#include "weather/archive_store.h"
#include "weather/day_import.h"

// What one step of the import did, for the caller to tell.
enum class TImportStepKind {
  Imported,  // the file's slots are in the archive (none replaced a live one)
  Skipped,   // the file was not read or does not parse; it is left as it is
  Failed,    // the archive could not be written; the import stops and is tried at the next start
  Finished,  // every file was seen; the archive notes that the import was done
};

struct TImportStep {
  TImportStepKind Kind = TImportStepKind::Finished;
  std::string File;    // the day file's name
  std::string Reason;  // for Skipped and Failed, one line
  TArchiveFault Fault = TArchiveFault::None;  // for Failed
  std::size_t Slots = 0;
};

class TDayFileImport {
public:
  // The archive's note that the import was done.
  static constexpr const char* DoneKey = "day_files_imported";
  // Whether this archive has yet to import the day files.
  static bool Needed(const TArchiveStore& store);

  // Every SET*.SKV of dir, in order of name; thisYear places their two-digit years.
  TDayFileImport(const std::string& dir, TArchiveUnits units, int16 thisYear);

  // Imports the next file, one transaction; Finished once none is left (and then again).
  TImportStep Next(TArchiveStore& store);
  bool Done() const { return Finished; }
  std::size_t Total() const { return Files.size(); }
  std::size_t Seen() const { return Index; }

private:
  std::vector<std::string> Files;  // paths
  TArchiveUnits Units;
  int16 ThisYear;
  std::size_t Index = 0;
  bool Finished = false;
};
