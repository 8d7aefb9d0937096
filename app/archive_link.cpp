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
  Store.reset();
  Path = ReadArchiveFile(profilePath);
  Failing = TArchiveFault::None;
  Waiting = !Path.empty() && !FileInfo(Path.c_str()).Exists;
  if (!Path.empty() && !Waiting) Open();
}

// e.g. "skelvane: skelvane.sdb: not an SQLite database; running without the archive"
void TArchiveLink::Open() {
  TArchiveFault fault = TArchiveFault::None;
  std::string error;
  Store = TArchiveStore::Open(Path, TArchiveAccess::ReadWrite, fault, error);
  if (!Store) Tell(error + "; running without the archive", "No archive: " + error);
}

void TArchiveLink::FirstRecord(TWxData& wx) {
  if (!Store) return;
  std::string error;
  if (!SeedRainHistory(wx, *Store, error)) Tell(error + "; the rain of the last 24 hours counts from now", "");
}

void TArchiveLink::Taken(const TWxData& wx) {
  std::optional<TArchiveSlot> finished = Slot.Take(wx, UtcSecondsNow());
  if (!finished) return;
  if (Waiting) {
    Waiting = false;
    Open();
  }
  if (!Store) return;
  if (Unwritten.size() == MostUnwritten) Unwritten.erase(Unwritten.begin());
  Unwritten.push_back(*finished);
  Write();
}

// e.g. "skelvane: skelvane.sdb: the disk is full; slots are kept in memory until it can be written"
//      "skelvane: skelvane.sdb: slots are archived again"
void TArchiveLink::Write() {
  std::string error;
  const TArchiveFault fault = Store->PutMany(Unwritten, error);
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
