/*
 * Copies one BOM revision to another item in a company database and reads the written tables back.
 * The fixture seeds the source bill, the tests copy through a helper that owns the transaction,
 * and a second helper turns a refused copy into its message text. Query results are compared as
 * one string, with commas between columns and bars between rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/modules/vyx_error.h"
#include "core/data/tests/company_rows.h"
#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/bom/bom_utils.h"

using coreui::TBomUtils;

namespace {

// FRAME's pending revision ALT (key 11) with a sequence and its task, an input with a reference, and a secondary
// output; both lines carry a scrap percentage and a cost ratio, as imported data may.
class CopyBomToItem : public core_tests::QueryHolderTest {
 protected:
  void SetUp() override {
    QueryHolderTest::SetUp();
    // Bill, revision, stage, task, lines and reference go in parent first, because the later rows
    // name the keys of the earlier ones. The generator is set to 1000, above the seeded keys, so a
    // key drawn from it cannot meet one of them and can be told by being greater than 1000. TAKEN
    // gets a bill without a revision.
    for (const char* sql : {
             "UPDATE SETUP SET DEFOPERATION = 'Assemble', DEFAULTWKC = 'BENCH'",
             "SET GENERATOR NEXTUNIID TO 1000",
             "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, UOM, DEFAULTMETHOD, BOM_TYPE, NOTES) "
             "VALUES (1, 'FRAME', 'Frame bill', 'EA', 'STD', 'B', 'list note')",
             "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, PITEMCODE, DESCRIPT, METHOD, UOM, COMPBATCH, METHOD_STATUS) "
             "VALUES (11, 1, 'FRAME', 'Alternative', 'ALT', 'EA', 5, 'P')",
             "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, SETUPHOURS) "
             "VALUES (21, 11, '10', 'Saw', 'SAW', 1.5)",
             "INSERT INTO BOMTASKS (TASKUID, STAGEUID, TASKNO, TASKTYPE, DESCRIPT) VALUES (31, 21, '1', 'T', 'Cut')",
             "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO, USAGE, INVTYPE, UOM, "
             "STAGEID, SCRPERCE, COSTRATIO, FORMUNOTZERO) "
             "VALUES (51, 11, 'FRAME', 'ALT', 'TUBE', 'Input', 1, 3, 'S', 'M', '10', 4, 0.5, 'T')",
             "INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INOUT, LINNO, USAGE, INVTYPE, UOM, "
             "SCRPERCE, COSTRATIO) VALUES (52, 11, 'FRAME', 'ALT', 'OFFCUT', 'Output', 2, 1, 'S', 'EA', 7, 0.25)",
             "INSERT INTO BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) VALUES (41, 51, 'R1', 3)",
             "INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (2, 'TAKEN', 'OTHER', 'B')",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  // Commits once the copy has returned its key; on an exception it rolls back and rethrows, so a
  // refused copy leaves no open transaction behind for the queries that follow. The default source
  // 11 is the seeded revision ALT.
  double Copy(const std::string& item, const std::string& revision, const std::string& type, double source = 11) {
    Company().StartTransaction();
    try {
      const double key = TBomUtils::CopyBomToItem(item, revision, type, source);
      Company().Commit();
      return key;
    } catch (...) {
      Company().Rollback();
      throw;
    }
  }
  std::string Rows(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  // Gives the text of the EVyxError the copy raised. Another kind of exception passes through and
  // fails the test, and a copy that succeeds gives a text that matches none of the expected
  // messages.
  std::string Refusal(const std::string& item, const std::string& revision, double source = 11) {
    try {
      Copy(item, revision, "", source);
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return "no refusal";
  }
};

TEST_F(CopyBomToItem, TheCopyIsTheCurrentDefaultRevisionWithOneDefaultOperation) {
  // The empty revision name takes over the source's ALT, while type C replaces the source's B. The
  // source is pending (P), yet its copy must come out current (C).
  const double key = Copy("Z-1", "", "C");
  EXPECT_EQ(TBomUtils::FindMethodNo("Z-1", "ALT"), key);
  EXPECT_EQ(Rows("SELECT L.DESCRIPT, L.UOM, L.DEFAULTMETHOD, L.BOM_TYPE, L.NOTES, L.CREATEDATE IS NOT NULL, "
                 "M.DESCRIPT, M.METHOD, M.METHOD_STATUS, M.COMPBATCH, M.BOMLNO = L.BOMLNO, M.CONVERTDATE IS NOT NULL "
                 "FROM BOMLIST L JOIN BOMMASTER M ON M.BOMLNO = L.BOMLNO WHERE L.PITEMCODE = 'Z-1'"),
            "Frame bill,EA,ALT,C,list note,True,Alternative,ALT,C,5,True,True");
  EXPECT_EQ(TBomUtils::FindBomListNo("Z-1"),
            std::stod(Rows("SELECT BOMLNO FROM BOMMASTER WHERE BOMMNO = " + std::to_string(key))));
  // No operation is seeded for the source, so the copy has to make one; its name and work center
  // equal the two defaults SetUp stored in SETUP.
  EXPECT_EQ(Rows("SELECT OPERNAME, WORKCENTERNAME, SQUENCES, RATEFAC, UNIID > 1000 FROM OPERATIONBOM "
                 "WHERE BOMMNO = " + std::to_string(key)),
            "Assemble,BENCH,10,1,True");
  // Outputs keep their cost ratio, inputs their scrap; every line hangs on the new operation.
  EXPECT_EQ(Rows("SELECT D.CITEMCODE, D.INOUT, D.LINNO, D.USAGE, D.UOM, D.STAGEID, D.SCRPERCE, D.COSTRATIO, "
                 "D.METHOD, D.FORMUNOTZERO, D.OPERUNIID = O.UNIID FROM BOMDEL D JOIN OPERATIONBOM O "
                 "ON O.BOMMNO = D.BOMMNO WHERE D.PITEMCODE = 'Z-1' ORDER BY D.LINNO"),
            "TUBE,Input,1,3,M,10,4,<null>,ALT,F,True|OFFCUT,Output,2,1,EA,<null>,<null>,0.25,ALT,F,True");
  // Joining through the copied line shows that the reference was moved to the new line key, and it
  // must carry a key other than the source's 41.
  EXPECT_EQ(Rows("SELECT R.REFERENCEID, R.QTY, R.BOMREFNO <> 41 FROM BOMREFERENCE R JOIN BOMDEL D "
                 "ON D.BOMDNO = R.BOMDNO WHERE D.PITEMCODE = 'Z-1'"),
            "R1,3,True");
  // The join follows the task's STAGEUID, so a task still pointing at source stage 21 would give
  // no row here. PARTSHOUR was not seeded and has to stay null instead of turning into 0.
  EXPECT_EQ(Rows("SELECT S.STAGE, S.DESCRIPT, S.WORKCENTERNAME, S.SETUPHOURS, S.PARTSHOUR, T.TASKNO, T.TASKTYPE, "
                 "T.DESCRIPT FROM BOMSTAGES S JOIN BOMTASKS T ON T.STAGEUID = S.STAGEUID WHERE S.BOMMNO = " +
                 std::to_string(key)),
            "10,Saw,SAW,1.5,<null>,1,T,Cut");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM BOMDEL WHERE BOMMNO = 11"), "2");  // the source stays as it was
}

TEST_F(CopyBomToItem, ANamedRevisionAndAnEmptyTypeKeepTheSourceTypeAndABareRevisionCopiesAlone) {
  core_test::ExecCommitted(Company(),
                           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, PITEMCODE, METHOD) VALUES (12, 1, 'FRAME', 'BARE')");
  // The blanks around the revision name are trimmed, so both the bill's default and the revision
  // read R1.
  const double key = Copy("Z-2", "  R1 ", "");
  EXPECT_EQ(Rows("SELECT L.BOM_TYPE, L.DEFAULTMETHOD, M.METHOD FROM BOMLIST L JOIN BOMMASTER M ON M.BOMLNO = "
                 "L.BOMLNO WHERE L.PITEMCODE = 'Z-2'"),
            "B,R1,R1");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM BOMDEL WHERE BOMMNO = " + std::to_string(key)), "2");
  // Revision 12 has no stages or lines, and its copy still gets the one default operation.
  // RDB$DATABASE is Firebird's one-row table, which lets the three counts come back as a single
  // row.
  const double bare = Copy("Z-3", "", "", 12);
  EXPECT_EQ(Rows("SELECT (SELECT COUNT(*) FROM OPERATIONBOM WHERE BOMMNO = " + std::to_string(bare) +
                 "), (SELECT COUNT(*) FROM BOMDEL WHERE PITEMCODE = 'Z-3'), (SELECT COUNT(*) FROM BOMSTAGES "
                 "WHERE BOMMNO = " + std::to_string(bare) + ") FROM RDB$DATABASE"),
            "1,0,0");
}

TEST_F(CopyBomToItem, ChecksRefuseBeforeAnythingIsWritten) {
  struct Case {
    const char* item;
    const char* revision;
    double source;
    std::string message;
  } const cases[] = {
      {"Z-4", "", 99, "The BOM from which you wish to copy does not exist."},
      // A bill of the item refuses the copy whatever its revisions are named.
      {"TAKEN", "ALT", 11, "TAKEN already has a BOMLIST record."},
  };
  for (const Case& c : cases) EXPECT_EQ(Refusal(c.item, c.revision, c.source), c.message) << c.message;
  // The one row counted is TAKEN's own seeded bill; Z-4 must not have gained any.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM BOMLIST WHERE PITEMCODE IN ('Z-4', 'TAKEN')"), "1");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM BOMMASTER WHERE PITEMCODE = 'TAKEN'"), "0");
}

TEST_F(CopyBomToItem, AStrayRevisionOfTheItemRefusesTheCopy) {
  // The row names Z-5 as its parent but hangs on TAKEN's bill 2. Z-5 therefore has no bill of its
  // own, and the refusal has to come from the revision name ALT, which the copy would inherit.
  core_test::ExecCommitted(Company(),
                           "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, PITEMCODE, METHOD) VALUES (14, 2, 'Z-5', 'ALT')");
  EXPECT_EQ(Refusal("Z-5", ""), "The BOM for Z-5, revision ALT already exists.");
  // Both lookups answer -1 when nothing is found.
  EXPECT_EQ(TBomUtils::FindBomListNo("Z-5"), -1);
  EXPECT_EQ(TBomUtils::FindMethodNo("Z-5", "STD"), -1);
}

}  // namespace
