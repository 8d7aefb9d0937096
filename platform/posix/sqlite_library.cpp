// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/sqlite_library.h"

#include <malloc.h>

#include "platform/posix/shared_library.h"

namespace {
// The soname of the library generation the header is from (Debian: libsqlite3-0).
constexpr const char LibraryName[] = "libsqlite3.so.0";

TSqliteLibrary Lib;
void* Handle = nullptr;
int Holders = 0;

void* Load(std::string& why) {
  return LoadSharedLibrary(
      LibraryName, std::string("the database library ") + LibraryName,
      {Symbol("sqlite3_open_v2", Lib.OpenV2), Symbol("sqlite3_close_v2", Lib.CloseV2),
       Symbol("sqlite3_exec", Lib.Exec), Symbol("sqlite3_prepare_v2", Lib.PrepareV2),
       Symbol("sqlite3_step", Lib.Step), Symbol("sqlite3_reset", Lib.Reset),
       Symbol("sqlite3_clear_bindings", Lib.ClearBindings), Symbol("sqlite3_finalize", Lib.Finalize),
       Symbol("sqlite3_bind_int64", Lib.BindInt64), Symbol("sqlite3_bind_text", Lib.BindText),
       Symbol("sqlite3_bind_null", Lib.BindNull), Symbol("sqlite3_column_type", Lib.ColumnType),
       Symbol("sqlite3_column_int64", Lib.ColumnInt64), Symbol("sqlite3_column_text", Lib.ColumnText),
       Symbol("sqlite3_errmsg", Lib.ErrMsg), Symbol("sqlite3_errstr", Lib.ErrStr),
       Symbol("sqlite3_extended_errcode", Lib.ExtendedErrCode), Symbol("sqlite3_busy_timeout", Lib.BusyTimeout),
       Symbol("sqlite3_db_readonly", Lib.DbReadOnly),
       Symbol("sqlite3_extended_result_codes", Lib.ExtendedResultCodes), Symbol("sqlite3_shutdown", Lib.Shutdown)},
      why);
}
}  // namespace

const TSqliteLibrary* AcquireSqliteLibrary(std::string& error) {
  if (Holders == 0) {
    Handle = Load(error);
    if (!Handle) return nullptr;
  }
  ++Holders;
  return &Lib;
}

void ReleaseSqliteLibrary() {
  if (Holders == 0 || --Holders > 0) return;
  // What SQLite set up for itself (its mutexes, its allocator's state) is freed before
  // its code goes.
  Lib.Shutdown();
  UnloadSharedLibrary(Handle);
  Handle = nullptr;
  Lib = {};
  // Its page cache went back to the heap in pieces the allocator keeps; give the free
  // pages back to the system, so that they are not resident until the next use.
  malloc_trim(0);
}
