// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/sqlite_library.h"

#include "platform/posix/shared_library.h"

namespace {
// The soname of the library generation the header is from (Debian: libsqlite3-0).
constexpr const char LibraryName[] = "libsqlite3.so.0";

const TSqliteLibrary* Load(std::string& why) {
  static TSqliteLibrary lib;
  const bool loaded = LoadSharedLibrary(
      LibraryName, std::string("the database library ") + LibraryName,
      {Symbol("sqlite3_open_v2", lib.OpenV2), Symbol("sqlite3_close_v2", lib.CloseV2),
       Symbol("sqlite3_exec", lib.Exec), Symbol("sqlite3_prepare_v2", lib.PrepareV2),
       Symbol("sqlite3_step", lib.Step), Symbol("sqlite3_reset", lib.Reset),
       Symbol("sqlite3_clear_bindings", lib.ClearBindings), Symbol("sqlite3_finalize", lib.Finalize),
       Symbol("sqlite3_bind_int64", lib.BindInt64), Symbol("sqlite3_bind_text", lib.BindText),
       Symbol("sqlite3_bind_null", lib.BindNull), Symbol("sqlite3_column_type", lib.ColumnType),
       Symbol("sqlite3_column_int64", lib.ColumnInt64), Symbol("sqlite3_column_text", lib.ColumnText),
       Symbol("sqlite3_errmsg", lib.ErrMsg), Symbol("sqlite3_errstr", lib.ErrStr),
       Symbol("sqlite3_extended_errcode", lib.ExtendedErrCode), Symbol("sqlite3_busy_timeout", lib.BusyTimeout),
       Symbol("sqlite3_db_readonly", lib.DbReadOnly),
       Symbol("sqlite3_extended_result_codes", lib.ExtendedResultCodes)},
      why);
  return loaded ? &lib : nullptr;
}
}  // namespace

const TSqliteLibrary* SqliteLibrary(std::string& error) {
  static std::string why;
  static const TSqliteLibrary* const loaded = Load(why);
  if (!loaded) error = why;
  return loaded;
}
