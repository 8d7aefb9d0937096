// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/sqlite_library.h"

#include <dlfcn.h>

namespace {
// The soname of the library generation the header is from (Debian: libsqlite3-0).
constexpr const char LibraryName[] = "libsqlite3.so.0";

template <typename F>
void Find(void* handle, const char* name, F& fn, std::string& missing) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  if (!fn && missing.empty()) missing = name;
}

TSqliteLibrary Loaded;
std::string LoadError;
bool Tried = false;

bool Load() {
  // Never closed: a database opened once may stay open for the program's life.
  void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    LoadError = std::string("the database library ") + LibraryName + " is not installed (" + (why ? why : "") + ")";
    return false;
  }
  std::string missing;
  Find(handle, "sqlite3_open_v2", Loaded.OpenV2, missing);
  Find(handle, "sqlite3_close_v2", Loaded.CloseV2, missing);
  Find(handle, "sqlite3_exec", Loaded.Exec, missing);
  Find(handle, "sqlite3_prepare_v2", Loaded.PrepareV2, missing);
  Find(handle, "sqlite3_step", Loaded.Step, missing);
  Find(handle, "sqlite3_reset", Loaded.Reset, missing);
  Find(handle, "sqlite3_clear_bindings", Loaded.ClearBindings, missing);
  Find(handle, "sqlite3_finalize", Loaded.Finalize, missing);
  Find(handle, "sqlite3_bind_int64", Loaded.BindInt64, missing);
  Find(handle, "sqlite3_bind_text", Loaded.BindText, missing);
  Find(handle, "sqlite3_bind_null", Loaded.BindNull, missing);
  Find(handle, "sqlite3_column_type", Loaded.ColumnType, missing);
  Find(handle, "sqlite3_column_int64", Loaded.ColumnInt64, missing);
  Find(handle, "sqlite3_column_text", Loaded.ColumnText, missing);
  Find(handle, "sqlite3_errmsg", Loaded.ErrMsg, missing);
  Find(handle, "sqlite3_errstr", Loaded.ErrStr, missing);
  Find(handle, "sqlite3_errcode", Loaded.ErrCode, missing);
  Find(handle, "sqlite3_extended_errcode", Loaded.ExtendedErrCode, missing);
  Find(handle, "sqlite3_busy_timeout", Loaded.BusyTimeout, missing);
  Find(handle, "sqlite3_db_readonly", Loaded.DbReadOnly, missing);
  Find(handle, "sqlite3_extended_result_codes", Loaded.ExtendedResultCodes, missing);
  if (!missing.empty()) {
    LoadError = std::string("the database library ") + LibraryName + " has no " + missing;
    return false;
  }
  return true;
}
}  // namespace

const TSqliteLibrary* SqliteLibrary(std::string& error) {
  if (!Tried) {
    Tried = true;
    if (!Load()) Loaded = TSqliteLibrary{};
  }
  if (Loaded.Step) return &Loaded;
  error = LoadError;
  return nullptr;
}
