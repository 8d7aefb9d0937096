// SPDX-License-Identifier: GPL-3.0-or-later
// The database's library is in the process only while a database or a statement of it
// is open, in whichever order they go.
#include "platform/sql_database.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/pty.h"

namespace {

constexpr const char Library[] = "libsqlite3";

std::unique_ptr<TSqlDatabase> Open(const std::string& path, TSqlOpenMode mode) {
  TSqlResult result = TSqlResult::Other;
  std::string error;
  return OpenSqlDatabase(path, mode, result, error);
}

TEST(SqlDatabase, TheLibraryIsUnloadedWhenTheLastDatabaseAndStatementAreClosed) {
  TScratchDir dir;
  ASSERT_FALSE(Mapped(Library));
  struct TCase {
    const char* Name;
    bool StatementOutlivesDatabase;
  };
  for (const TCase& c : {TCase{"statement first", false}, TCase{"database first", true}}) {
    SCOPED_TRACE(c.Name);
    auto db = Open("a.sdb", TSqlOpenMode::ReadWriteCreate);
    ASSERT_TRUE(db);
    auto other = Open("a.sdb", TSqlOpenMode::ReadOnly);
    ASSERT_TRUE(other);
    ASSERT_EQ(TSqlResult::Ok, db->Exec("CREATE TABLE IF NOT EXISTS t (v INTEGER)"));
    auto stmt = db->Prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(stmt);
    other.reset();
    EXPECT_TRUE(Mapped(Library));
    if (c.StatementOutlivesDatabase) {
      db.reset();
      EXPECT_TRUE(Mapped(Library));
      stmt.reset();
    } else {
      stmt.reset();
      EXPECT_TRUE(Mapped(Library));
      db.reset();
    }
    EXPECT_FALSE(Mapped(Library));
  }
  // A file that cannot be opened leaves nothing loaded either.
  EXPECT_FALSE(Open("missing.sdb", TSqlOpenMode::ReadWrite));
  EXPECT_FALSE(Mapped(Library));
  // And the library comes back for the next one.
  auto again = Open("a.sdb", TSqlOpenMode::ReadOnly);
  ASSERT_TRUE(again);
  EXPECT_EQ(TSqlResult::Ok, again->Exec("SELECT 1"));
}

}  // namespace
