// SPDX-License-Identifier: GPL-3.0-or-later
// A small SQL database file: open, run statements, prepared statements with bound
// values. The backend is SQLite, loaded while a database is open and unloaded when the
// last is closed, so a station carries it only while its archive is at work.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

// What a call came to, in the kinds a caller must tell apart.
enum class TSqlResult {
  Ok,
  Row,           // a step produced a row
  Done,          // a step ran to its end
  CannotOpen,    // no such file, or no way to make it
  NotADatabase,  // the file is something else
  ReadOnly,      // the file or its directory cannot be written
  Busy,          // another connection holds a lock longer than the busy timeout
  Full,          // the disk or the file system is full
  Corrupt,       // the file is damaged
  Other,
};

enum class TSqlOpenMode {
  ReadOnly,
  ReadWrite,        // the file must be there
  ReadWriteCreate,  // made when missing
};

class TSqlStatement {
public:
  virtual ~TSqlStatement() = default;
  // Columns and parameters count from 0 here (SQLite's parameters from 1).
  virtual void BindInt(int index, std::int64_t value) = 0;
  virtual void BindText(int index, const std::string& value) = 0;
  virtual void BindNull(int index) = 0;
  virtual TSqlResult Step() = 0;
  // Makes the statement ready to run again; its bindings are cleared.
  virtual void Reset() = 0;
  virtual bool ColumnIsNull(int column) const = 0;
  virtual std::int64_t ColumnInt(int column) const = 0;
  virtual std::string ColumnText(int column) const = 0;
};

class TSqlDatabase {
public:
  virtual ~TSqlDatabase() = default;
  // Runs one or more statements that return no rows the caller wants.
  virtual TSqlResult Exec(const std::string& sql) = 0;
  // Null when the statement does not compile; LastResult and ErrorText say why.
  virtual std::unique_ptr<TSqlStatement> Prepare(const std::string& sql) = 0;
  // How long a statement waits for another connection's lock before it is Busy.
  virtual void SetBusyTimeout(int milliseconds) = 0;
  // Whether the file was opened for reading only (it or its directory is write-protected).
  virtual bool IsReadOnly() const = 0;
  // The kind and the text of the last failure, one line.
  virtual TSqlResult LastResult() const = 0;
  virtual std::string ErrorText() const = 0;
};

// Opens the database file at path. Null on a failure, with its kind and a one-line text.
std::unique_ptr<TSqlDatabase> OpenSqlDatabase(const std::string& path, TSqlOpenMode mode,
                                              TSqlResult& result, std::string& error);
