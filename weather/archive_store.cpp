// SPDX-License-Identifier: GPL-3.0-or-later
#include "weather/archive_store.h"

#include <array>
#include <cstdint>

namespace {
// Stamped into the file's header, so that a database of another program is told from
// ours: "Sklv" in ASCII.
constexpr std::int64_t ApplicationId = 0x536B6C76;
// Long enough for a reader's checkpoint, short enough that a held lock never stalls the feed.
constexpr int BusyTimeoutMs = 250;
// SQLite's page cache, in KiB (its default is 2000): a slot's write touches a few pages
// and a report reads its span once, so a small cache costs little time and bounds what
// the archive holds while it is open.
constexpr int PageCacheKiB = 256;

// The schema's steps, one per version: step n brings a file of version n to n + 1.
// A new version appends a step and never changes an old one.
constexpr std::array<const char*, 2> MigrationSteps = {
    // 0 -> 1: the slot table, one row per station day and slot.
    "CREATE TABLE slot ("
    " year INTEGER NOT NULL, day INTEGER NOT NULL, slot INTEGER NOT NULL,"
    " utc INTEGER NOT NULL, source INTEGER NOT NULL,"
    " temp_out_min INTEGER, temp_out_max INTEGER, temp_out_avg INTEGER,"
    " temp_in_min INTEGER, temp_in_max INTEGER, temp_in_avg INTEGER,"
    " pressure_min INTEGER, pressure_max INTEGER, pressure_avg INTEGER,"
    " hum_out_min INTEGER, hum_out_max INTEGER, hum_out_avg INTEGER,"
    " hum_in_min INTEGER, hum_in_max INTEGER, hum_in_avg INTEGER,"
    " wind_min INTEGER, wind_max INTEGER, wind_avg INTEGER,"
    " gust INTEGER, gust_dir INTEGER, wind_dir INTEGER, rain INTEGER, last_minute INTEGER,"
    " temp_unit TEXT NOT NULL, speed_unit TEXT NOT NULL, pressure_unit TEXT NOT NULL,"
    " PRIMARY KEY (year, day, slot)) WITHOUT ROWID",
    // 1 -> 2: what the archive notes about itself, e.g. that the day files were imported.
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID",
};

// The row's columns in the one order that the write binds and the read takes them.
constexpr std::array<const char*, 31> Columns = {
    "year",         "day",          "slot",         "utc",          "source",
    "temp_out_min", "temp_out_max", "temp_out_avg", "temp_in_min",  "temp_in_max",
    "temp_in_avg",  "pressure_min", "pressure_max", "pressure_avg", "hum_out_min",
    "hum_out_max",  "hum_out_avg",  "hum_in_min",   "hum_in_max",   "hum_in_avg",
    "wind_min",     "wind_max",     "wind_avg",     "gust",         "gust_dir",
    "wind_dir",     "rain",         "last_minute",  "temp_unit",    "speed_unit",
    "pressure_unit",
};

// Each column as the pattern has it, '@' standing for the name, joined by commas.
std::string EachColumn(const std::string& pattern) {
  std::string out;
  for (const char* name : Columns) {
    if (!out.empty()) out += ", ";
    for (char c : pattern) {
      if (c == '@')
        out += name;
      else
        out += c;
    }
  }
  return out;
}

// A live row replaces whatever the key holds; an imported row only an imported one.
const std::string UpsertSql = "INSERT INTO slot (" + EachColumn("@") + ") VALUES (" + EachColumn("?") +
                              ") ON CONFLICT (year, day, slot) DO UPDATE SET " + EachColumn("@ = excluded.@") +
                              " WHERE excluded.source = " + std::to_string(static_cast<int>(TArchiveSource::Live)) +
                              " OR slot.source = " + std::to_string(static_cast<int>(TArchiveSource::Imported));

const std::string RangeSql = "SELECT " + EachColumn("@") +
                             " FROM slot WHERE (year, day) >= (?, ?) AND (year, day) <= (?, ?)"
                             " ORDER BY year, day, slot";

TArchiveFault FaultOf(TSqlResult result) {
  switch (result) {
    case TSqlResult::Ok:
    case TSqlResult::Row:
    case TSqlResult::Done: return TArchiveFault::None;
    case TSqlResult::CannotOpen: return TArchiveFault::CannotOpen;
    case TSqlResult::NotADatabase: return TArchiveFault::NotADatabase;
    case TSqlResult::ReadOnly: return TArchiveFault::ReadOnly;
    case TSqlResult::Busy: return TArchiveFault::Locked;
    case TSqlResult::Full: return TArchiveFault::Full;
    case TSqlResult::Corrupt: return TArchiveFault::Corrupt;
    case TSqlResult::Other: break;
  }
  return TArchiveFault::Other;
}

// The operator's words for a fault; the database's own text for the rest.
std::string Reason(TArchiveFault fault, const std::string& detail) {
  switch (fault) {
    case TArchiveFault::NotADatabase: return "not an SQLite database";
    case TArchiveFault::Foreign: return "a database of another program";
    case TArchiveFault::ReadOnly: return "read-only";
    case TArchiveFault::Locked: return "locked by another program";
    case TArchiveFault::Full: return "the disk is full";
    case TArchiveFault::Corrupt: return "damaged (" + detail + ")";
    default: return detail;
  }
}

TArchiveFault Refuse(const std::string& path, TArchiveFault fault, const std::string& detail,
                     std::string& error) {
  error = path + ": " + Reason(fault, detail);
  return fault;
}

TArchiveFault FromDb(const std::string& path, const TSqlDatabase& db, std::string& error) {
  const TArchiveFault fault = FaultOf(db.LastResult());
  return Refuse(path, fault == TArchiveFault::None ? TArchiveFault::Other : fault, db.ErrorText(), error);
}

// One integer of a single-row query (a pragma, a count); false on a failure.
bool QueryInt(TSqlDatabase& db, const std::string& sql, std::int64_t& value) {
  auto stmt = db.Prepare(sql);
  if (!stmt || stmt->Step() != TSqlResult::Row) return false;
  value = stmt->ColumnInt(0);
  return true;
}

struct TFileSchema {
  std::int64_t ApplicationId = 0;
  std::int64_t Version = 0;
  std::int64_t Tables = 0;
};

// Reads what the file says it is, and refuses a file that is not ours or is newer.
TArchiveFault CheckSchema(const std::string& path, TSqlDatabase& db, TFileSchema& schema,
                          std::string& error) {
  if (!QueryInt(db, "PRAGMA application_id", schema.ApplicationId) ||
      !QueryInt(db, "PRAGMA user_version", schema.Version) ||
      !QueryInt(db, "SELECT count(*) FROM sqlite_master", schema.Tables))
    return FromDb(path, db, error);
  const bool empty = schema.ApplicationId == 0 && schema.Version == 0 && schema.Tables == 0;
  if (!empty && schema.ApplicationId != ApplicationId)
    return Refuse(path, TArchiveFault::Foreign, "", error);
  if (schema.Version > static_cast<std::int64_t>(MigrationSteps.size()))
    return Refuse(path, TArchiveFault::Newer,
                  "written by a newer Skelvane (schema " + std::to_string(schema.Version) +
                      ", this one knows up to " + std::to_string(MigrationSteps.size()) + ")",
                  error);
  return TArchiveFault::None;
}

// Brings the file up to this program's schema in one transaction. BEGIN IMMEDIATE takes
// the write lock even when nothing is to be done, so a file another program holds is
// told at once and not at the first slot.
TArchiveFault Migrate(const std::string& path, TSqlDatabase& db, const TFileSchema& schema,
                      std::string& error) {
  if (db.Exec("BEGIN IMMEDIATE") != TSqlResult::Ok) return FromDb(path, db, error);
  for (auto version = static_cast<std::size_t>(schema.Version); version < MigrationSteps.size(); ++version) {
    if (db.Exec(MigrationSteps[version]) != TSqlResult::Ok) {
      const TArchiveFault fault = FromDb(path, db, error);
      db.Exec("ROLLBACK");
      return fault;
    }
  }
  if (schema.Version < static_cast<std::int64_t>(MigrationSteps.size()) &&
      (db.Exec("PRAGMA application_id = " + std::to_string(ApplicationId)) != TSqlResult::Ok ||
       db.Exec("PRAGMA user_version = " + std::to_string(MigrationSteps.size())) != TSqlResult::Ok)) {
    const TArchiveFault fault = FromDb(path, db, error);
    db.Exec("ROLLBACK");
    return fault;
  }
  if (db.Exec("COMMIT") != TSqlResult::Ok) {
    const TArchiveFault fault = FromDb(path, db, error);
    db.Exec("ROLLBACK");
    return fault;
  }
  return TArchiveFault::None;
}

void BindOptional(TSqlStatement& stmt, int index, const std::optional<int16>& value) {
  if (value)
    stmt.BindInt(index, *value);
  else
    stmt.BindNull(index);
}

void BindStat(TSqlStatement& stmt, int index, const std::optional<TArchiveStat>& stat) {
  BindOptional(stmt, index, stat ? std::optional<int16>(stat->Min) : std::nullopt);
  BindOptional(stmt, index + 1, stat ? std::optional<int16>(stat->Max) : std::nullopt);
  BindOptional(stmt, index + 2, stat ? std::optional<int16>(stat->Avg) : std::nullopt);
}

void Bind(TSqlStatement& stmt, const TArchiveSlot& slot) {
  stmt.BindInt(0, slot.Year);
  stmt.BindInt(1, slot.DayNumber);
  stmt.BindInt(2, slot.Slot);
  stmt.BindInt(3, slot.UtcSeconds);
  stmt.BindInt(4, static_cast<int16>(slot.Source));
  BindStat(stmt, 5, slot.TempOutdoor);
  BindStat(stmt, 8, slot.TempIndoor);
  BindStat(stmt, 11, slot.Pressure);
  BindStat(stmt, 14, slot.HumOutdoor);
  BindStat(stmt, 17, slot.HumIndoor);
  BindStat(stmt, 20, slot.WindSpeed);
  BindOptional(stmt, 23, slot.GustSpeed);
  BindOptional(stmt, 24, slot.GustDir);
  BindOptional(stmt, 25, slot.WindDirAvg);
  BindOptional(stmt, 26, slot.RainCount);
  BindOptional(stmt, 27, slot.LastMinute);
  stmt.BindText(28, std::string(1, slot.TempUnit));
  stmt.BindText(29, slot.SpeedUnit);
  stmt.BindText(30, slot.PressureUnit);
}

std::optional<int16> TakeOptional(const TSqlStatement& stmt, int column) {
  if (stmt.ColumnIsNull(column)) return std::nullopt;
  return static_cast<int16>(stmt.ColumnInt(column));
}

std::optional<TArchiveStat> TakeStat(const TSqlStatement& stmt, int column) {
  const auto min = TakeOptional(stmt, column);
  const auto max = TakeOptional(stmt, column + 1);
  const auto avg = TakeOptional(stmt, column + 2);
  if (!min || !max || !avg) return std::nullopt;
  return TArchiveStat{*min, *max, *avg};
}

TArchiveSlot Take(const TSqlStatement& stmt) {
  TArchiveSlot slot;
  slot.Year = static_cast<int16>(stmt.ColumnInt(0));
  slot.DayNumber = static_cast<int16>(stmt.ColumnInt(1));
  slot.Slot = static_cast<int16>(stmt.ColumnInt(2));
  slot.UtcSeconds = stmt.ColumnInt(3);
  slot.Source = stmt.ColumnInt(4) == static_cast<int16>(TArchiveSource::Imported) ? TArchiveSource::Imported
                                                                                   : TArchiveSource::Live;
  slot.TempOutdoor = TakeStat(stmt, 5);
  slot.TempIndoor = TakeStat(stmt, 8);
  slot.Pressure = TakeStat(stmt, 11);
  slot.HumOutdoor = TakeStat(stmt, 14);
  slot.HumIndoor = TakeStat(stmt, 17);
  slot.WindSpeed = TakeStat(stmt, 20);
  slot.GustSpeed = TakeOptional(stmt, 23);
  slot.GustDir = TakeOptional(stmt, 24);
  slot.WindDirAvg = TakeOptional(stmt, 25);
  slot.RainCount = TakeOptional(stmt, 26);
  slot.LastMinute = TakeOptional(stmt, 27);
  const std::string unit = stmt.ColumnText(28);
  slot.TempUnit = unit.empty() ? 'F' : unit[0];
  slot.SpeedUnit = stmt.ColumnText(29);
  slot.PressureUnit = stmt.ColumnText(30);
  return slot;
}
}  // namespace

int TArchiveStore::SchemaVersion() { return static_cast<int>(MigrationSteps.size()); }

TArchiveStore::TArchiveStore(std::string path, std::unique_ptr<TSqlDatabase> db)
    : Path(std::move(path)), Db(std::move(db)) {}

std::unique_ptr<TArchiveStore> TArchiveStore::Open(const std::string& path, TArchiveAccess access,
                                                   TArchiveFault& fault, std::string& error) {
  const bool writing = access == TArchiveAccess::ReadWrite;
  TSqlResult result = TSqlResult::Ok;
  std::string detail;
  auto db = OpenSqlDatabase(path, writing ? TSqlOpenMode::ReadWriteCreate : TSqlOpenMode::ReadOnly, result, detail);
  if (!db) {
    fault = Refuse(path, FaultOf(result) == TArchiveFault::None ? TArchiveFault::Other : FaultOf(result),
                   detail, error);
    return nullptr;
  }
  db->SetBusyTimeout(BusyTimeoutMs);
  db->Exec("PRAGMA cache_size = -" + std::to_string(PageCacheKiB));  // a hint: a failure costs only memory
  if (writing && db->IsReadOnly()) {
    fault = Refuse(path, TArchiveFault::ReadOnly, "", error);
    return nullptr;
  }
  TFileSchema schema;
  fault = CheckSchema(path, *db, schema, error);
  if (fault != TArchiveFault::None) return nullptr;
  if (writing) {
    // A kill at any moment then costs at most the transaction in progress.
    if (db->Exec("PRAGMA journal_mode = WAL") != TSqlResult::Ok || db->Exec("PRAGMA synchronous = FULL") != TSqlResult::Ok) {
      fault = FromDb(path, *db, error);
      return nullptr;
    }
    fault = Migrate(path, *db, schema, error);
    if (fault != TArchiveFault::None) return nullptr;
  } else if (schema.Version != SchemaVersion()) {
    fault = Refuse(path, TArchiveFault::Other,
                   schema.Version == 0 ? "an empty archive" : "an older archive; start Skelvane once to bring it up to date",
                   error);
    return nullptr;
  }
  std::unique_ptr<TArchiveStore> store(new TArchiveStore(path, std::move(db)));
  store->Upsert = writing ? store->Db->Prepare(UpsertSql) : nullptr;
  store->Range = store->Db->Prepare(RangeSql);
  if ((writing && !store->Upsert) || !store->Range) {
    fault = FromDb(path, *store->Db, error);
    return nullptr;
  }
  fault = TArchiveFault::None;
  return store;
}

TArchiveFault TArchiveStore::Failed(std::string& error) const { return FromDb(Path, *Db, error); }

TArchiveFault TArchiveStore::Write(const TArchiveSlot* slots, std::size_t count, std::string& error) {
  if (!Upsert) return Refuse(Path, TArchiveFault::ReadOnly, "", error);
  // Dropped whatever the write comes to: a failed one costs only a month read again.
  if (Cache)
    for (std::size_t i = 0; i < count; ++i) Cache->Written({slots[i].Year, slots[i].DayNumber});
  if (Db->Exec("BEGIN IMMEDIATE") != TSqlResult::Ok) return Failed(error);
  for (std::size_t i = 0; i < count; ++i) {
    Bind(*Upsert, slots[i]);
    const TSqlResult stepped = Upsert->Step();
    if (stepped != TSqlResult::Done) {
      const TArchiveFault fault = Failed(error);
      Upsert->Reset();
      Db->Exec("ROLLBACK");
      return fault;
    }
    Upsert->Reset();
  }
  if (Db->Exec("COMMIT") != TSqlResult::Ok) {
    const TArchiveFault fault = Failed(error);
    Db->Exec("ROLLBACK");
    return fault;
  }
  return TArchiveFault::None;
}

TArchiveFault TArchiveStore::Put(const TArchiveSlot& slot, std::string& error) { return Write(&slot, 1, error); }

TArchiveFault TArchiveStore::PutMany(const std::vector<TArchiveSlot>& slots, std::string& error) {
  return Write(slots.data(), slots.size(), error);
}

std::string TArchiveStore::Meta(const std::string& key) const {
  auto stmt = Db->Prepare("SELECT value FROM meta WHERE key = ?");
  if (!stmt) return "";
  stmt->BindText(0, key);
  return stmt->Step() == TSqlResult::Row ? stmt->ColumnText(0) : "";
}

TArchiveFault TArchiveStore::SetMeta(const std::string& key, const std::string& value, std::string& error) {
  if (!Upsert) return Refuse(Path, TArchiveFault::ReadOnly, "", error);
  auto stmt = Db->Prepare("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  if (!stmt) return Failed(error);
  stmt->BindText(0, key);
  stmt->BindText(1, value);
  return stmt->Step() == TSqlResult::Done ? TArchiveFault::None : Failed(error);
}

bool TArchiveStore::SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                                 std::string& error) const {
  Range->BindInt(0, from.Year);
  Range->BindInt(1, from.DayNumber);
  Range->BindInt(2, to.Year);
  Range->BindInt(3, to.DayNumber);
  TSqlResult stepped;
  while ((stepped = Range->Step()) == TSqlResult::Row) out.push_back(Take(*Range));
  const bool ok = stepped == TSqlResult::Done;
  if (!ok) Failed(error);
  Range->Reset();
  return ok;
}

std::unique_ptr<TArchiveReader> OpenArchiveForReading(const std::string& path, std::string& error) {
  TArchiveFault fault = TArchiveFault::None;
  return TArchiveStore::Open(path, TArchiveAccess::ReadOnly, fault, error);
}

bool TArchiveFileReader::SlotsBetween(const TArchiveDay& from, const TArchiveDay& to, std::vector<TArchiveSlot>& out,
                                      std::string& error) const {
  const std::unique_ptr<TArchiveReader> archive = OpenArchiveForReading(Path, error);
  return archive && archive->SlotsBetween(from, to, out, error);
}
