// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL database over SQLite (platform/posix/sqlite_library.h), loaded while a
// connection or a statement is open.
#include "platform/sql_database.h"

#include "platform/posix/sqlite_library.h"

namespace {
TSqlResult Kind(int code) {
  // The shared index beside a journal is made anew at each open; that it cannot be
  // grown is a disk that is full.
  if (code == SQLITE_IOERR_SHMSIZE) return TSqlResult::Full;
  // SQLite keeps the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517 or 0x205, masks to 5,
  // SQLITE_BUSY. SQLITE_IOERR_SHMSIZE would mask to plain SQLITE_IOERR and end as Other, so it is
  // tested on the whole code first.
  switch (code & 0xFF) {  // the primary code of an extended one
    case SQLITE_OK: return TSqlResult::Ok;
    case SQLITE_ROW: return TSqlResult::Row;
    case SQLITE_DONE: return TSqlResult::Done;
    case SQLITE_CANTOPEN: return TSqlResult::CannotOpen;
    case SQLITE_NOTADB: return TSqlResult::NotADatabase;
    case SQLITE_READONLY: return TSqlResult::ReadOnly;
    case SQLITE_PERM: return TSqlResult::ReadOnly;
    case SQLITE_BUSY: return TSqlResult::Busy;
    case SQLITE_LOCKED: return TSqlResult::Busy;
    case SQLITE_FULL: return TSqlResult::Full;
    case SQLITE_CORRUPT: return TSqlResult::Corrupt;
    default: return TSqlResult::Other;
  }
}

class TSqliteStatement final : public TSqlStatement {
public:
  // The statement holds the library too, so that it may outlive its database.
  TSqliteStatement(const TSqliteLibrary& lib, sqlite3_stmt* stmt) : Lib(lib), Stmt(stmt) {
    std::string loaded;
    // The database preparing this statement already holds the library; this is a further hold,
    // given back in the destructor.
    AcquireSqliteLibrary(loaded);
  }
  ~TSqliteStatement() override {
    // Finalize goes through the library's function table, so it must run before the release that
    // may unload it.
    Lib.Finalize(Stmt);
    ReleaseSqliteLibrary();
  }
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  // Callers count parameters from 0 and SQLite from 1, so index 0 binds the first one. Columns
  // count from 0 on both sides and pass unchanged.
  void BindInt(int index, std::int64_t value) override { Lib.BindInt64(Stmt, index + 1, value); }
  void BindText(int index, const std::string& value) override {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so value need not live until
    // Step.
    Lib.BindText(Stmt, index + 1, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  void BindNull(int index) override { Lib.BindNull(Stmt, index + 1); }
  TSqlResult Step() override { return Kind(Lib.Step(Stmt)); }
  void Reset() override {
    Lib.Reset(Stmt);
    // A reset alone keeps the old bindings; once cleared, a parameter not bound again is NULL in
    // the next run.
    Lib.ClearBindings(Stmt);
  }
  bool ColumnIsNull(int column) const override { return Lib.ColumnType(Stmt, column) == SQLITE_NULL; }
  std::int64_t ColumnInt(int column) const override { return Lib.ColumnInt64(Stmt, column); }
  std::string ColumnText(int column) const override {
    const unsigned char* text = Lib.ColumnText(Stmt, column);
    // SQL NULL comes back as a null pointer and is returned as an empty text; ColumnIsNull tells
    // the two apart.
    return text ? reinterpret_cast<const char*>(text) : "";
  }

private:
  const TSqliteLibrary& Lib;
  sqlite3_stmt* Stmt;
};

class TSqliteDatabase final : public TSqlDatabase {
public:
  TSqliteDatabase(const TSqliteLibrary& lib, sqlite3* db) : Lib(lib), Db(db) {}
  // Closing the last connection checkpoints the journal into the file.
  ~TSqliteDatabase() override {
    // With statements still open, sqlite3_close_v2 puts off freeing the connection until the last
    // one is finalized, which lets a statement outlive this object.
    Lib.CloseV2(Db);
    ReleaseSqliteLibrary();
  }
  TSqliteDatabase(const TSqliteDatabase&) = delete;
  TSqliteDatabase& operator=(const TSqliteDatabase&) = delete;

  TSqlResult Exec(const std::string& sql) override {
    return Kind(Lib.Exec(Db, sql.c_str(), nullptr, nullptr, nullptr));
  }
  std::unique_ptr<TSqlStatement> Prepare(const std::string& sql) override {
    sqlite3_stmt* stmt = nullptr;
    // Only the first statement in sql is compiled, as no tail is asked for. After a null return,
    // LastResult and ErrorText hold the reason.
    if (Kind(Lib.PrepareV2(Db, sql.c_str(), -1, &stmt, nullptr)) != TSqlResult::Ok) {
      Lib.Finalize(stmt);
      return nullptr;
    }
    return std::make_unique<TSqliteStatement>(Lib, stmt);
  }
  void SetBusyTimeout(int milliseconds) override { Lib.BusyTimeout(Db, milliseconds); }
  // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name.
  bool IsReadOnly() const override { return Lib.DbReadOnly(Db, "main") == 1; }
  TSqlResult LastResult() const override { return Kind(Lib.ExtendedErrCode(Db)); }
  std::string ErrorText() const override { return Lib.ErrMsg(Db); }

private:
  const TSqliteLibrary& Lib;
  sqlite3* Db;
};
}  // namespace

std::unique_ptr<TSqlDatabase> OpenSqlDatabase(const std::string& path, TSqlOpenMode mode,
                                              TSqlResult& result, std::string& error) {
  const TSqliteLibrary* lib = AcquireSqliteLibrary(error);
  if (!lib) {
    result = TSqlResult::CannotOpen;
    return nullptr;
  }
  // NOMUTEX leaves out the connection's own lock: two threads must not use it, or its statements,
  // at the same time.
  int flags = SQLITE_OPEN_NOMUTEX;
  switch (mode) {
    case TSqlOpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case TSqlOpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case TSqlOpenMode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
  }
  sqlite3* db = nullptr;
  const int code = lib->OpenV2(path.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    result = Kind(code);
    // A failed open usually still leaves a handle that carries the message, so the text is copied
    // before the close; db is null when SQLite could not allocate one.
    error = db ? lib->ErrMsg(db) : lib->ErrStr(code);
    lib->CloseV2(db);
    ReleaseSqliteLibrary();
    return nullptr;
  }
  // Without extended codes, Step and Exec would return plain SQLITE_IOERR, and Kind could not tell
  // the full disk from other I/O errors.
  lib->ExtendedResultCodes(db, 1);
  result = TSqlResult::Ok;
  // The library hold taken at the top passes to this object, whose destructor releases it.
  return std::make_unique<TSqliteDatabase>(*lib, db);
}
