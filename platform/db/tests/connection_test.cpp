/*
 * Opens a TDatabase by file path or through an alias file, and reads build numbers through queries
 * that find their database by name. The refused cases catch EDatabaseError and look in its text
 * for the file, alias or database asked for. The alias file is a setting of the Session, not of
 * one TDatabase, so the tests that change it set it again before they end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace db;

namespace {

TEST(Connection, MissingDatabaseFileNamesTheFile) {
  std::string folder = testing_support::MakeTempFolder();
  TDatabase database("MISSING");
  database.Location = folder + "/nowhere.fdb";
  try {
    database.Open();
    FAIL() << "opened a missing file";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("nowhere.fdb"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(database.Connected());
  // A failed open must not leave a new database file behind.
  EXPECT_FALSE(std::filesystem::exists(folder + "/nowhere.fdb"));
  std::filesystem::remove_all(folder);
}

TEST(Connection, UnknownAliasIsNamed) {
  std::string folder = testing_support::MakeTempFolder();
  Session().SetAliasFile(folder + "/aliases.ini");
  TDatabase database("X");
  database.AliasName = "NOSUCH";
  try {
    database.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Unknown alias: NOSUCH");
  }
  Session().SetAliasFile("");
  std::filesystem::remove_all(folder);
}

TEST(Connection, AliasFileResolvesLocationAndParams) {
  testing_support::TempDatabases dbs;
  std::string file = dbs.Folder() + "/aliases.ini";
  // The unnamed stream is closed at the end of this statement, so the file is complete before the
  // session is given its path.
  std::ofstream(file) << "[LIVE]\nDRIVER NAME=INTRBASE\nSERVER NAME=" << dbs.CompanyPath() << "\nUSER NAME=SYSDBA\n";
  Session().SetAliasFile(file);
  // The section is written LIVE and asked for as live: alias names match without regard to case.
  EXPECT_TRUE(Session().AliasExists("live"));
  TDatabase database("VIAALIAS");
  database.AliasName = "LIVE";
  database.Open();
  TQuery q;
  // The query names the TDatabase, not the alias LIVE that it was opened through.
  q.DatabaseName = "VIAALIAS";
  q.SQL = "SELECT BUILDNO FROM SETUP";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "769");
  Session().SetAliasFile("");
}

TEST(Connection, QueryOnUnknownDatabaseNameIsRefused) {
  TQuery q;
  q.DatabaseName = "NOT_OPENED";
  q.SQL = "SELECT 1 FROM RDB$DATABASE";
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Unknown database: NOT_OPENED");
  }
}

TEST(Connection, TemplatesCarryTheirBuildNumbers) {
  testing_support::TempDatabases dbs;
  TQuery company, system;
  // With no DatabaseName set, the query reads the company database; the second query has to name
  // SystemDB.
  company.SQL = "SELECT BUILDNO FROM SETUP";
  company.Open();
  EXPECT_EQ(company.Fields(0).AsString(), "769");
  system.DatabaseName = "SystemDB";
  system.SQL = "SELECT BUILDNO FROM SETUP";
  system.Open();
  EXPECT_EQ(system.Fields(0).AsString(), "9");
}

}  // namespace
