// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite, loaded when a database is opened rather than linked, and unloaded when the
// last one is closed, so that a station carries it only while its archive is at work.
#pragma once
#include <sqlite3.h>

#include <string>

// The functions the database calls, typed from the library's own header.
struct TSqliteLibrary {
  decltype(&::sqlite3_open_v2) OpenV2;
  decltype(&::sqlite3_close_v2) CloseV2;
  decltype(&::sqlite3_exec) Exec;
  decltype(&::sqlite3_prepare_v2) PrepareV2;
  decltype(&::sqlite3_step) Step;
  decltype(&::sqlite3_reset) Reset;
  decltype(&::sqlite3_clear_bindings) ClearBindings;
  decltype(&::sqlite3_finalize) Finalize;
  decltype(&::sqlite3_bind_int64) BindInt64;
  decltype(&::sqlite3_bind_text) BindText;
  decltype(&::sqlite3_bind_null) BindNull;
  decltype(&::sqlite3_column_type) ColumnType;
  decltype(&::sqlite3_column_int64) ColumnInt64;
  decltype(&::sqlite3_column_text) ColumnText;
  decltype(&::sqlite3_errmsg) ErrMsg;
  decltype(&::sqlite3_errstr) ErrStr;
  decltype(&::sqlite3_extended_errcode) ExtendedErrCode;
  decltype(&::sqlite3_busy_timeout) BusyTimeout;
  decltype(&::sqlite3_db_readonly) DbReadOnly;
  decltype(&::sqlite3_extended_result_codes) ExtendedResultCodes;
  decltype(&::sqlite3_shutdown) Shutdown;
};

// The library for one more holder (a connection, a statement), loaded when none holds it;
// null, with the reason in error, when it is not installed or lacks a function. Every
// holder releases it once; the program's one thread is the only caller.
const TSqliteLibrary* AcquireSqliteLibrary(std::string& error);
// One holder less: the last one shuts SQLite down and unloads it.
void ReleaseSqliteLibrary();
