// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/archive_import.h"

#include <chrono>
#include <cstring>

#include "app/port_watch.h"
#include "platform/clock.h"
#include "weather/wxdata.h"

namespace {
// Long enough for a few days, short enough that the station's records wait in the
// driver's queue (it holds minutes of them) and nothing else notices.
constexpr auto ImportBudgetPerTick = std::chrono::milliseconds(100);
constexpr std::size_t ProgressSteps = 10;  // a progress line at each tenth of the files
constexpr int YearsSince1900Base = 1900;
const char ImportName[] = "the import of the day files";

int16 ThisYear() { return static_cast<int16>(GetLocalTime().YearsSince1900 + YearsSince1900Base); }

TArchiveUnits UnitsOf(const TWxData& wx) { return {wx.TempO.Unit, wx.WindS.Unit, wx.Pres.Unit}; }

std::string OfFiles(std::size_t seen, std::size_t total) {
  return std::to_string(seen) + " of " + std::to_string(total) + " day files";
}
}  // namespace

TArchiveImportRun::TArchiveImportRun(const std::string& dir, const TWxData& wx,
                                     std::function<void(const char*)> status)
    : Import(dir, UnitsOf(wx), ThisYear()), Status(std::move(status)) {}

// Total() is a divisor and must not be zero; Tick calls this only after a file was imported or
// skipped. The status line changes at every call, standard error only at a new tenth: of 37 files,
// the third gives 30 / 37 = 0 and the fourth 40 / 37 = 1, which is told.
void TArchiveImportRun::Progress() {
  const std::size_t tenths = Import.Seen() * ProgressSteps / Import.Total();
  Status(("Importing day files into the archive: " + OfFiles(Import.Seen(), Import.Total()) + ".").c_str());
  // The last file is left to the closing line in Tick, which also gives the slots and the skipped
  // files.
  if (tenths <= ToldTenths || Import.Seen() == Import.Total()) return;
  ToldTenths = tenths;
  TellOnStderr(ImportName, OfFiles(Import.Seen(), Import.Total()) + " imported");
}

// False means the end for either reason; Failure() tells a stopped run from a finished one.
bool TArchiveImportRun::Tick(TArchiveStore& store) {
  if (!Started) {
    Started = true;
    if (Import.Total() > 0)
      TellOnStderr(ImportName, std::to_string(Import.Total()) + " day files to take into the archive, once");
  }
  const auto end = std::chrono::steady_clock::now() + ImportBudgetPerTick;
  // The clock is looked at only after a step, so every tick makes at least one, and a long step
  // can run over the budget.
  do {
    const TImportStep step = Import.Next(store);
    switch (step.Kind) {
      case TImportStepKind::Imported:
        Slots += step.Slots;
        break;
      // A skipped file does not end the run: it is named with its reason and the loop goes on.
      case TImportStepKind::Skipped:
        ++Skipped;
        TellOnStderr(step.File, "skipped by the import and left as it is: " + step.Reason);
        break;
      case TImportStepKind::Failed:
        Stopped = step;
        return false;
      case TImportStepKind::Finished:
        // With no day files the run ends without a word.
        if (Import.Total() > 0) {
          TellOnStderr(ImportName, OfFiles(Import.Total(), Import.Total()) + " done, " + std::to_string(Slots) +
                                       " slots taken into the archive" +
                                       (Skipped ? ", " + std::to_string(Skipped) + " files skipped" : ""));
          Status("Day files imported into the archive.");
        }
        return false;
    }
    Progress();
  } while (std::chrono::steady_clock::now() < end);
  return true;
}
