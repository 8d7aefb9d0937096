// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/archive_link.h"

#include <chrono>
#include <cstdio>

#include "aprs/aprs_config.h"
#include "platform/file.h"
#include "platform/profile.h"
#include "weather/day_series.h"
#include "weather/rain_seed.h"
#include "weather/wxdata.h"

namespace {
// The most finished slots kept while the archive cannot be written: a day of them.
constexpr std::size_t MostUnwritten = SlotsPerDay;

std::int64_t UtcSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}
}  // namespace

std::string ReadArchiveFile(const std::string& profilePath) {
  char buf[ArchiveFileSize];
  GetPrivateProfileString(ProfileSection, ArchiveFileKey, DefaultArchiveFile, buf, sizeof buf, profilePath.c_str());
  return buf;
}

void TArchiveLink::Start(const std::string& profilePath) {
  Import.reset();
  ImportDue = false;
  Path = ReadArchiveFile(profilePath);
  Files = TArchiveFileReader(Path);
  Months = TSummaryCache();  // another file, or the same one changed meanwhile
  Failing = TArchiveFault::None;
  Usable = !Path.empty();
  Waiting = Usable && !FileInfo(Path.c_str()).Exists;
  if (Usable && !Waiting) OpenFirst();
}

std::unique_ptr<TArchiveStore> TArchiveLink::Open(TArchiveFault& fault, std::string& error) {
  std::unique_ptr<TArchiveStore> store = TArchiveStore::Open(Path, TArchiveAccess::ReadWrite, fault, error);
  if (store) store->KeepFresh(&Months);
  return store;
}

// e.g. "skelvane: skelvane.sdb: not an SQLite database; running without the archive"
std::unique_ptr<TArchiveStore> TArchiveLink::OpenFirst() {
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  std::unique_ptr<TArchiveStore> store = Open(fault, error);
  if (!store) {
    Usable = false;
    Tell(error + "; running without the archive", "No archive: " + error);
    return nullptr;
  }
  ImportDue = TDayFileImport::Needed(*store);
  return store;
}

void TArchiveLink::FirstRecord(TWxData& wx) {
  const TArchiveReader* archive = Reader();
  if (!archive) return;
  std::string error;
  if (!SeedRainHistory(wx, *archive, error)) Tell(error + "; the rain of the last 24 hours counts from now", "");
}

void TArchiveLink::Taken(const TWxData& wx) {
  std::optional<TArchiveSlot> finished = Slot.Take(wx, UtcSecondsNow());
  if (!finished) return;
  std::unique_ptr<TArchiveStore> store;
  if (Waiting) {
    Waiting = false;
    store = OpenFirst();
  }
  if (!Usable) return;
  if (Unwritten.size() == MostUnwritten) Unwritten.erase(Unwritten.begin());
  Unwritten.push_back(*finished);
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  if (!store) store = Open(fault, error);
  if (store) fault = store->PutMany(Unwritten, error);
  Written(fault, error);
}  // the archive closed, its journal checkpointed into the file

void TArchiveLink::Tick(const TWxData& wx) {
  if (!Usable || Waiting) return;
  if (ImportDue) {
    ImportDue = false;
    // The day files are in the working directory, whatever path names the archive.
    Import = std::make_unique<TArchiveImportRun>(".", wx, Status);
  }
  if (!Import) return;
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  const std::unique_ptr<TArchiveStore> store = Open(fault, error);
  if (!store) {
    ImportStopped(fault, error);
  } else if (!Import->Tick(*store)) {
    const TImportStep failure = Import->Failure();
    ImportStopped(failure.Fault, failure.Reason);
  }
}

// e.g. "skelvane: skelvane.sdb: the disk is full; the day files are imported at the next start"
void TArchiveLink::ImportStopped(TArchiveFault fault, const std::string& reason) {
  if (fault != TArchiveFault::None && fault != Failing) {
    Tell(reason + "; the day files are imported at the next start", "Archive not written: " + reason);
    Failing = fault;
  }
  Import.reset();
}

// e.g. "skelvane: skelvane.sdb: the disk is full; slots are kept in memory until it can be written"
//      "skelvane: skelvane.sdb: slots are archived again"
void TArchiveLink::Written(TArchiveFault fault, const std::string& error) {
  if (fault == TArchiveFault::None) {
    Unwritten.clear();
    if (Failing != TArchiveFault::None) Tell(Path + ": slots are archived again", "Archive written again.");
  } else if (fault != Failing) {
    Tell(error + "; slots are kept in memory until it can be written", "Archive not written: " + error);
  }
  Failing = fault;
}

void TArchiveLink::Tell(const std::string& what, const std::string& status) {
  const std::string line = "skelvane: " + what + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  if (!status.empty() && Status) Status(status.c_str());
}
