// A start on a database file another program holds for writing says the file is busy, rather than
// go on to screens (the first start's PIN among them) where nothing could be saved.
#include <gtest/gtest.h>

#include "support.hpp"

#include <sqlite3.h>

using namespace sorvane::test;
namespace fs = std::filesystem;

TEST(BusyStart, AFileHeldForWritingByAnotherProgramIsSaidToBeBusy) {
  TempDir home;
  {
    Devhost host(home.path());
    ASSERT_TRUE(host.call("init_db").ok);
  }
  const fs::path db = db_path_for(home.path());
  const std::string call = shell_quote(SORVANE_DEVHOST) + " --data-home " + shell_quote(home.path().string()) +
                           " call get_all '{\"collection\":\"users\"}' 2>&1";
  int status = -1;
  std::string free = run(call, &status);
  ASSERT_EQ(status, 0) << free;

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; DELETE FROM customers;", nullptr, nullptr, nullptr), SQLITE_OK);
  std::string held = run(call, &status);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_NE(status, 0);
  EXPECT_NE(held.find("failed to open database: database is locked"), std::string::npos) << held;

  // Once it lets go, the program starts on it as before.
  std::string again = run(call, &status);
  EXPECT_EQ(status, 0) << again;
}
