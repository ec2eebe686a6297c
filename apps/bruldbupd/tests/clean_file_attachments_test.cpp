/*
 * Runs the external-code step "PRE" 518 against a company database whose attachment tables have
 * been put back into an old layout, then checks the converted rows and columns. The fixture
 * rebuilds the tables and adds one owner record per table, Doc inserts links, and RunStep reopens
 * the connection before the conversion. Links have to be in place before the step runs, as the
 * outcome is read back with plain queries. One test starts with a store already present and
 * expects the step to throw.
 */
#include "apps/bruldbupd/clean_file_attachments.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "apps/bruldbupd/external_code.h"
#include "apps/bruldbupd/tests/upgrade_test_host.h"

namespace {

// A company database from before stored documents: attachment rows are file links under a description,
// unique by neither, with the copy and print flags as words.
class CleanFileAttachments : public dbupd_testing::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    Exec("DROP TABLE DOCSTORE");
    for (const char* table : {"ITEMDOC", "DESCDOC", "CUSTDOC", "SUPPDOC", "ASETDOC", "JOBDOC"})
      Exec(std::string("DROP TABLE ") + table);
    const std::string doc = " DESCRIPT VARCHAR(30), DIREC VARCHAR(255)";
    const std::string flags = ", COPYTOJOB VARCHAR(3), PRINTWITH VARCHAR(3)";
    Exec("CREATE TABLE ITEMDOC (ITEMID VARCHAR(30)," + doc + flags + ")");
    Exec("CREATE TABLE DESCDOC (DESCRIPTID VARCHAR(30)," + doc + flags + ")");
    Exec("CREATE TABLE CUSTDOC (CUSTID VARCHAR(50)," + doc + flags + ")");
    Exec("CREATE TABLE SUPPDOC (SUPPID VARCHAR(50)," + doc + ")");
    Exec("CREATE TABLE ASETDOC (ASETID VARCHAR(20)," + doc + ")");
    // JOBDOC differs from the others: its owner column JOBDOCID holds the job number, and Doc
    // leaves the print flags and JOBDOCUID null.
    Exec("CREATE TABLE JOBDOC (JOBDOCID VARCHAR(10)," + doc +
         ", PRTONJOB CHAR(1), PRTONQUOTE CHAR(1), JOBDOCUID DOUBLE PRECISION, PRINTDOC CHAR(1))");
    Exec("ALTER TABLE ITEM DROP ITEM_PICDOCTYPE, DROP ITEM_PICDOCSTOREID");
    // One owner for each attachment table. Links to another name, such as GONE, are orphans.
    Exec("INSERT INTO ITEM (ITEMCODE) VALUES ('A')");
    Exec("INSERT INTO DESCRIPT (ID) VALUES ('D1')");
    Exec("INSERT INTO CUST (CUSTNAME) VALUES ('Acme')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Bolt')");
    Exec("INSERT INTO ASSET (ASSETID) VALUES ('AS1')");
    Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  }
  void Doc(const std::string& table, const std::string& owner, const std::string& description,
           const std::string& file, const std::string& copy = {}) {
    // The other three tables have no copy or print columns, so copy is ignored for them. An empty
    // copy is stored as NULL, a link whose flag was never set.
    const bool flags = table == "ITEMDOC" || table == "DESCDOC" || table == "CUSTDOC";
    std::vector<base::Variant> values = {base::Variant(owner), base::Variant(description), base::Variant(file)};
    if (flags) values.push_back(copy.empty() ? base::Variant::Null() : base::Variant(copy));
    const std::string key = table == "ITEMDOC"   ? "ITEMID"
                            : table == "DESCDOC" ? "DESCRIPTID"
                            : table == "CUSTDOC" ? "CUSTID"
                            : table == "SUPPDOC" ? "SUPPID"
                            : table == "ASETDOC" ? "ASETID"
                                                 : "JOBDOCID";
    // The flagged form has four placeholders, matching the extra value pushed above; PRINTWITH is
    // a fixed 'No'.
    Company().Execute("INSERT INTO " + table + " (" + key + ", DESCRIPT, DIREC" +
                          (flags ? ", COPYTOJOB, PRINTWITH) VALUES (?, ?, ?, ?, 'No')" : ") VALUES (?, ?, ?)"),
                      values);
  }
  // As in an update, where every script text reopens the connection: no statement prepared on the old
  // tables is kept.
  void RunStep() {
    Company().Close();
    Company().Open();
    EXPECT_TRUE(dbupd::RunExternalCode(Host(), "PRE", "518", false));
  }
};

TEST_F(CleanFileAttachments, DescriptionsBecomeUniquePerRecordAndCopiesOfOneFileGo) {
  // Same owner, description and file, so one of the two goes. The third row shares just the
  // description and survives under a new one; its lower-case yes does not count as Yes and
  // converts to F.
  Doc("ITEMDOC", "A", "Drawing", "/docs/a.pdf", "Yes");
  Doc("ITEMDOC", "A", "Drawing", "/docs/a.pdf", "Yes");
  Doc("ITEMDOC", "A", "Drawing", "/docs/b.pdf", "yes");
  // At 30 characters the description already fills its column, so a suffix cannot be appended: the
  // final 2A is cut off and ~1 takes its place, again 30 characters.
  const std::string thirty = "Assembly instructions, rev 12A";
  ASSERT_EQ(thirty.size(), 30u);
  Doc("ITEMDOC", "A", thirty, "/docs/c.pdf");
  Doc("ITEMDOC", "A", thirty, "/docs/d.pdf");
  Doc("ITEMDOC", "GONE", "Drawing", "/docs/x.pdf");
  Doc("DESCDOC", "D1", "Spec", "/docs/s.pdf", "Yes");
  RunStep();
  EXPECT_EQ(Column("SELECT DESCRIPT || '|' || DIREC || '|' || ITEMDOC_COPYTOJOB FROM ITEMDOC ORDER BY DESCRIPT"),
                   (std::vector<std::string>{"Assembly instructions, rev 12A|/docs/c.pdf|F",
                                             "Assembly instructions, rev 1~1|/docs/d.pdf|F", "Drawing|/docs/a.pdf|T",
                                             "Drawing~1|/docs/b.pdf|F"}));
  EXPECT_EQ(Column("SELECT DESCRIPT || '|' || DESCDOC_COPYTOJOB FROM DESCDOC"), std::vector<std::string>{"Spec|T"});
}

TEST_F(CleanFileAttachments, OrphansGoAndEveryRowGetsItsOwnIdAndKind) {
  for (const auto& [table, owner] : std::vector<std::pair<std::string, std::string>>{
           {"ITEMDOC", "A"}, {"DESCDOC", "D1"}, {"CUSTDOC", "Acme"}, {"SUPPDOC", "Bolt"}, {"ASETDOC", "AS1"},
           {"JOBDOC", "J1"}}) {
    // Two links with one description but different files both survive; the third has no owner
    // record and is removed.
    Doc(table, owner, "Kept", "/docs/k.pdf");
    Doc(table, owner, "Kept", "/docs/k2.pdf");
    Doc(table, "GONE", "Orphan", "/docs/o.pdf");
  }
  RunStep();
  std::set<std::string> ids;
  // prefix is what the new column names start with. It matches the table name except for ASETDOC,
  // whose columns start with ASSETDOC.
  for (const auto& [table, prefix, key] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"ITEMDOC", "ITEMDOC", "ITEMID"},
           {"DESCDOC", "DESCDOC", "DESCRIPTID"},
           {"CUSTDOC", "CUSTDOC", "CUSTID"},
           {"SUPPDOC", "SUPPDOC", "SUPPID"},
           {"ASETDOC", "ASSETDOC", "ASETID"},
           {"JOBDOC", "JOBDOC", "JOBDOC_JOBNO"}}) {
    // Job documents keep their descriptions: a job's list is not keyed by them.
    EXPECT_EQ(Column("SELECT DESCRIPT FROM " + table + " ORDER BY DESCRIPT"),
              (std::vector<std::string>{"Kept", table == "JOBDOC" ? "Kept" : "Kept~1"}))
        << table;
    EXPECT_EQ(Column("SELECT COUNT(*) FROM " + table + " WHERE " + prefix + "_DOCTYPE <> 0 OR " + prefix +
                     "_DOCSTOREID IS NOT NULL OR " + prefix + "_ID IS NULL"),
              std::vector<std::string>{"0"})
        << table;
    for (const std::string& id : Column("SELECT " + prefix + "_ID FROM " + table)) ids.insert(id);
  }
  // Six tables with two surviving rows give 12 ids. The set would be smaller if two tables shared
  // one, so ids must differ across tables as well as within one.
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(Column("SELECT ITEM_PICDOCTYPE FROM ITEM WHERE ITEMCODE = 'A'"), std::vector<std::string>{"0"});
  // The columns the conversion drops are gone, and the store takes a document of a 50-character description.
  EXPECT_THROW(Column("SELECT PRINTWITH FROM ITEMDOC"), std::exception);
  EXPECT_THROW(Column("SELECT JOBDOCID FROM JOBDOC"), std::exception);
  Company().Execute("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (1, ?, 'a.pdf')",
                    {base::Variant(std::string(50, 'd'))});
  EXPECT_THROW(Company().Execute("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (1, "
                                 "'again', 'b.pdf')"),
               std::exception);
}

TEST_F(CleanFileAttachments, ADatabaseThatHasTheStoreFailsAtTheFirstStatement) {
  Exec("CREATE TABLE DOCSTORE (DOCSTORE_ID DOUBLE PRECISION)");
  Doc("ITEMDOC", "GONE", "Orphan", "/docs/o.pdf");
  // RunExternalCode is called directly because RunStep expects true back. The orphan is still
  // there afterwards, so the failure comes before the cleanup has deleted it.
  EXPECT_THROW(dbupd::RunExternalCode(Host(), "PRE", "518", false), std::exception);
  EXPECT_EQ(Column("SELECT COUNT(*) FROM ITEMDOC"), std::vector<std::string>{"1"});
}

}  // namespace
