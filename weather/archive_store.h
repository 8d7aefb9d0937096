// SPDX-License-Identifier: GPL-3.0-or-later
// The station's archive: one row per finished five-minute slot in a database file of
// its own, beside the day files. A file that is not ours (not a database, another
// program's, newer than this program) is refused and never changed.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/sql_database.h"
#include "weather/archive_slot.h"
#include "weather/summary_cache.h"

// Why the archive cannot be opened or written.
enum class TArchiveFault {
  None,
  CannotOpen,    // missing for reading, or its directory forbids making it
  NotADatabase,  // some other kind of file
  Foreign,       // a database of another program
  Newer,         // written by a newer version of this program
  ReadOnly,
  Locked,        // another program holds its lock
  Full,          // the disk is full
  Corrupt,
  Other,
};

enum class TArchiveAccess {
  ReadOnly,   // for reports and exports: never written, never made
  ReadWrite,  // for the running program: made when missing, brought up to this schema
};

class TArchiveStore final : public TArchiveReader {
public:
  // The archive at path, or null with the fault and a one-line reason naming the file.
  static std::unique_ptr<TArchiveStore> Open(const std::string& path, TArchiveAccess access,
                                             TArchiveFault& fault, std::string& error);

  // Writes one slot in a transaction of its own. A live slot replaces the row of its
  // key; an imported one replaces only an imported row, never a live one.
  TArchiveFault Put(const TArchiveSlot& slot, std::string& error);
  // Writes the slots in one transaction (the import gives one day at a time): all or none.
  TArchiveFault PutMany(const std::vector<TArchiveSlot>& slots, std::string& error);

  // What the archive notes about itself under key (e.g. that the day files were
  // imported); empty when nothing is noted or it cannot be read.
  std::string Meta(const std::string& key) const;
  // Notes value under key, in a transaction of its own.
  TArchiveFault SetMeta(const std::string& key, const std::string& value, std::string& error);

  bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                    std::string& error) const override;

  // Months' summaries kept by the opener across its opens (not owned): each write here
  // drops those of its slots. None by default.
  void KeepFresh(TSummaryCache* cache) { Cache = cache; }

  // The schema version this program writes.
  static int SchemaVersion();

private:
  TArchiveStore(std::string path, std::unique_ptr<TSqlDatabase> db);
  TArchiveFault Failed(std::string& error) const;
  TArchiveFault Write(const TArchiveSlot* slots, std::size_t count, std::string& error);

  std::string Path;
  std::unique_ptr<TSqlDatabase> Db;
  std::unique_ptr<TSqlStatement> Upsert;
  std::unique_ptr<TSqlStatement> Range;
  TSummaryCache* Cache = nullptr;
};

// The archive at path for reading only (reports, exports); null with a one-line reason.
std::unique_ptr<TArchiveReader> OpenArchiveForReading(const std::string& path, std::string& error);

// The archive at a path, opened for reading at each read and closed after it, so that
// nothing of the database stays resident between reads (the web page's requests).
class TArchiveFileReader final : public TArchiveReader {
public:
  explicit TArchiveFileReader(std::string path = "") : Path(std::move(path)) {}
  bool SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                    std::string& error) const override;

private:
  std::string Path;
};
