#pragma once
// The tables of a company database of build 768 that build 769 re-keyed or reshaped, as the template made them:
// REPS keyed by its name, LEDGERTRANS with its old columns keyed on UNIID, GLSTRUCTURE keyed on the account,
// with the procedures and triggers that stood on them dropped. The rest of the template is today's.
#include <string>
#include <vector>

#include "platform/db/database.h"

namespace dbupd_testing {

inline std::vector<std::string> OldShapeTables() {
  return {"DROP TRIGGER GLSTRUCTURE_BI", "DROP TRIGGER PORECS_LEDGERTRANS", "DROP TRIGGER CCARD_EXP_DTL_LEDGERTRANS",
          "DROP TRIGGER CCARD_EXP_HDR_LEDGERTRANS", "DROP PROCEDURE UPLGTRANSINIT",
          "DROP PROCEDURE UPLGTRANSNOMAP1", "DROP PROCEDURE UPLGTRANSNOMAP2", "DROP PROCEDURE UPLGTRANSNOPERIOD",
          "DROP PROCEDURE UPLGTRANSNOTRANS", "DROP PROCEDURE UPLGTRANSOPEN2", "DROP PROCEDURE UPLGTRANSOPEN3",
          "DROP PROCEDURE UPLGTRANSOPENBB", "DROP PROCEDURE UPLGTRANSPOST", "DROP TABLE REPS", "DROP TABLE LEDGERTRANS",
          "DROP TABLE GLSTRUCTURE",
          "CREATE TABLE REPS (REPNAME VARCHAR(50) NOT NULL, REPTYPE VARCHAR(20), CONSTRAINT PK_REPS PRIMARY KEY "
          "(REPNAME))",
          "CREATE INDEX IX_REPS_REPTYPE ON REPS (REPTYPE)",
          "CREATE TABLE LEDGERTRANS (UNIID DOUBLE PRECISION NOT NULL, TRDATE TIMESTAMP, SOURCE VARCHAR(20), REFNO "
          "VARCHAR(30), FULL_ACCOUNT VARCHAR(30), AMOUNT DOUBLE PRECISION, GLSTATUS VARCHAR(10), LEDPOSTUID DOUBLE "
          "PRECISION, GLPOSTID DOUBLE PRECISION, CONSTRAINT PK_LEDGERTRANS PRIMARY KEY (UNIID))",
          "CREATE INDEX IX_LEDGERTRANS_LEDPOSTUID ON LEDGERTRANS (LEDPOSTUID)",
          "CREATE TABLE GLSTRUCTURE (FULL_ACCOUNT VARCHAR(30) NOT NULL, DESCRIPT VARCHAR(100), ACCT_TYPE VARCHAR(20), "
          "DESCRIPTION VARCHAR(100), ACCT_CLASS VARCHAR(30), ACCT_GROUP VARCHAR(30), CONSTRAINT PK_GLSTRUCTURE "
          "PRIMARY KEY (FULL_ACCOUNT))",
          "CREATE INDEX IX_GLSTRUCTURE_ACCT_TYPE ON GLSTRUCTURE (ACCT_TYPE)",
          "CREATE INDEX IX_GLSTRUCTURE_FULL_ACCOUNT_UP ON GLSTRUCTURE COMPUTED BY (UPPER(FULL_ACCOUNT))"};
}

// Runs `statements` on `database` and marks it as a database of `build`.
inline void Reshape(db::TDatabase& database, const std::vector<std::string>& statements, const std::string& build) {
  for (const std::string& sql : statements) database.ExecuteImmediate(sql);
  database.ExecuteImmediate("UPDATE SETUP SET BUILDNO = '" + build + "'");
}

}  // namespace dbupd_testing
