/*
 * Drives the code-table modules against a test database and checks how their dataset events treat
 * blank, duplicate, renamed and deleted codes. The fixture seeds categories and the rows that use
 * them, then creates both modules; each test edits through a module's dataset and reads most
 * results back with SQL. Refusals come in two forms, which the helpers keep apart: a warning box
 * followed by EAbort, or an EVyxError that carries the text. After a refused post the helper
 * cancels, so the next Append or Locate starts from a dataset that is no longer in edit.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/data/tests/codes_fixture.h"
#include "core/data/tables/dm_brul_db.h"
#include "core/data/tables/tbl_edt_dm.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

using namespace core;
using testing_support::TScriptedDialogs;

namespace {

// Holds fresh modules for each test. The seeded ICATEG rows cover three cases: WIDGETS is used by
// an item, DESC by a descriptor, and SPARE by nothing.
class CodeTablesTest : public core_tests::CodesTest {
 protected:
  // The base SetUp runs before Exec touches the database, and the modules come last because the
  // TdmTblEdt constructor already opens some tables. A test that inserts rows into one of those
  // tables later has to refresh or reopen it first.
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('WIDGETS', 'Widgets')");
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('SPARE', 'Unused')");
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('DESC', 'Descriptor category')");
    Exec("INSERT INTO ITEM (ITEMCODE, CATEGORY) VALUES ('W1', 'widgets')");  // used in another case
    Exec("INSERT INTO DESCRIPT (ID, CATEGORY) VALUES ('D1', 'DESC')");
    tblEdt_ = std::make_unique<TdmTblEdt>();
    brul_ = std::make_unique<TdmBrul>();
  }
  // Releases the modules in the reverse order of their creation and before the base fixture tears
  // down, so no open dataset outlives what the base set up.
  void TearDown() override {
    brul_.reset();
    tblEdt_.reset();
    CodesTest::TearDown();
  }
  // Posting is refused with a warning box: the post is aborted and the row stays in edit.
  void ExpectBoxOnPost(db::TDataSet& data, const std::string& text) {
    // The reply must be scripted before Post is called, because the box opens inside it.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, text, ui::mrOk);
    EXPECT_THROW(data.Post(), base::EAbort) << text;
    EXPECT_TRUE(data.IsEditing());
    // ASSERT and not EXPECT, since the next line indexes the first text. A count of one also shows
    // that a single refusal does not raise two boxes.
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    EXPECT_EQ(dialogs.Texts()[0], text);
    data.Cancel();
  }
  // For refusals that throw their text instead of showing a box. An exception outside EVyxError
  // escapes and fails the test, while a post that goes through is recorded by ADD_FAILURE and the
  // checks after it still run.
  void ExpectErrorOnPost(db::TDataSet& data, const std::string& text) {
    try {
      data.Post();
      ADD_FAILURE() << "posted; expected " << text;
    } catch (const EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), text);
    }
    EXPECT_TRUE(data.IsEditing());
    data.Cancel();
  }
  // The row count taken before the call shows that the refused row is still there afterwards. No
  // Cancel is needed, as a delete puts no row in edit.
  void ExpectBoxOnDelete(db::TDataSet& data, const std::string& text) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, text, ui::mrOk);
    int before = data.RecordCount();
    EXPECT_THROW(data.Delete(), base::EAbort) << text;
    ASSERT_EQ(dialogs.Texts().size(), 1u);
    EXPECT_EQ(dialogs.Texts()[0], text);
    EXPECT_EQ(data.RecordCount(), before);
  }
  static void Set(db::TDataSet& data, const std::string& field, const std::string& value) {
    data.FieldByName(field).SetAsString(value);
  }
  std::unique_ptr<TdmTblEdt> tblEdt_;
  std::unique_ptr<TdmBrul> brul_;
};

// The item stores its category as 'widgets', so the refusals for WIDGETS also show that the search
// for linked items ignores case. GADGETS and DESC2 are free names, which leaves the link as the
// only ground for refusing those renames.
TEST_F(CodeTablesTest, CategoryInUseCannotBeRenamedOrDeletedAndDuplicatesAreRefusedInAnyCase) {
  db::TTable& t = tblEdt_->tblICATEG;
  t.Open();
  ASSERT_TRUE(t.Locate("CATEGORY", std::string("WIDGETS")));
  t.Edit();
  Set(t, "CATEGORY", "GADGETS");
  ExpectBoxOnPost(t, "Sorry - The Category ID can not be changed as there are existing linked items.");

  ASSERT_TRUE(t.Locate("CATEGORY", std::string("DESC")));
  t.Edit();
  Set(t, "CATEGORY", "DESC2");
  ExpectBoxOnPost(t, "Sorry - The Category ID can not be changed as there are existing linked descriptors.");

  t.Append();
  // Nothing has been typed yet, so the default is filled in when the row is created and not when
  // it is posted.
  EXPECT_EQ(t.FieldByName("CATTYPE").AsString(), "NORMAL");
  Set(t, "CATEGORY", "widgets");
  ExpectBoxOnPost(t, "Sorry - Duplicates are not allowed");

  // An unused category renamed to another one's name in another case is a duplicate too.
  ASSERT_TRUE(t.Locate("CATEGORY", std::string("SPARE")));
  // SPARE has no items or descriptors, so the refusal for linked rows cannot come first and hide
  // the duplicate test.
  t.Edit();
  Set(t, "CATEGORY", "Widgets");
  ExpectBoxOnPost(t, "Sorry - Duplicates are not allowed");

  ASSERT_TRUE(t.Locate("CATEGORY", std::string("WIDGETS")));
  ExpectBoxOnDelete(t, "Sorry - There are existing items using this category");
  ASSERT_TRUE(t.Locate("CATEGORY", std::string("DESC")));
  ExpectBoxOnDelete(t, "Sorry - There are existing descriptors using this category");

  // Editing only the description of a category in use posts.
  ASSERT_TRUE(t.Locate("CATEGORY", std::string("WIDGETS")));
  t.Edit();
  Set(t, "DESCRIPT", "All widgets");
  // Must go through although an item is linked: the link test applies to a changed key, not to
  // every edit of a used category.
  t.Post();
  EXPECT_EQ(Text("SELECT DESCRIPT FROM ICATEG WHERE CATEGORY = 'WIDGETS'"), "All widgets");
  t.Close();
}

TEST_F(CodeTablesTest, QuotesInCodesAreStoredAsBackquotes) {
  db::TTable& t = tblEdt_->tblICATEG;
  t.Open();
  t.Append();
  // The outer blanks are trimmed, the inner one stays, and both kinds of quote become a backquote,
  // which gives O`X `Y` as the query below expects.
  Set(t, "CATEGORY", "  O'X \"Y\" ");
  t.Post();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ICATEG WHERE CATEGORY = 'O`X `Y`'"), 1);
  ASSERT_TRUE(t.Locate("CATEGORY", std::string("SPARE")));
  t.Delete();  // unused: goes
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ICATEG WHERE CATEGORY = 'SPARE'"), 0);
  t.Close();

  // A labour code is quoted first, so its duplicate test sees the stored form.
  db::TTable& l = brul_->tblLABOURCODE;
  l.Open();
  l.Append();
  // The row number is already there after Append, before any post.
  EXPECT_FALSE(l.FieldByName("UNIID").IsNull());
  Set(l, "LABOURCODE", "O'T");
  l.Post();
  EXPECT_EQ(Text("SELECT LABOURCODE FROM LABOURCODE"), "O`T");
  l.Append();
  // The double quote turns into a backquote, giving o`t, which equals the stored O`T once case is
  // ignored. Compared as typed, the two would differ and the duplicate would get in.
  Set(l, "LABOURCODE", "o\"t");
  ExpectErrorOnPost(l, "Sorry - Duplicates are not allowed");
  // For this table a duplicate raises an error while a blank code shows a box, so the two helpers
  // cannot be swapped.
  l.Append();
  ExpectBoxOnPost(l, "Sorry - Code name blank are not allowed");
  l.Close();
}

TEST_F(CodeTablesTest, RequiredValuesAndDuplicatesOfTheOtherTables) {
  Exec("INSERT INTO WARRANTY (CODE, DESCRIPT) VALUES ('WARR1', 'One year')");
  db::TTable& w = tblEdt_->tblWARRANTY;  // opened by the module
  ASSERT_TRUE(w.Active());
  // The module opened the table before WARR1 was inserted, so the row has to be fetched before the
  // tests below can find it.
  w.Refresh();
  w.Append();
  // A code made only of blanks counts as missing.
  Set(w, "CODE", " ");
  ExpectErrorOnPost(w, "Please enter the Warranty Code");
  w.Append();
  // This code is a duplicate as well, yet the missing description is what gets reported: required
  // values are tested before duplicates.
  Set(w, "CODE", "warr1");
  ExpectErrorOnPost(w, "Please enter the Description");
  w.Append();
  Set(w, "CODE", "warr1");
  Set(w, "DESCRIPT", "Again");
  ExpectBoxOnPost(w, "Sorry - Duplicates are not allowed");
  ASSERT_TRUE(w.Locate("CODE", std::string("WARR1")));
  w.Edit();
  Set(w, "DESCRIPT", "Two years");  // same key: no duplicate test
  w.Post();
  EXPECT_EQ(Text("SELECT DESCRIPT FROM WARRANTY WHERE CODE = 'WARR1'"), "Two years");

  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
  // The link that blocks the delete is WARRCODE on this detail row; the JOBS row itself names no
  // warranty.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, WARRCODE) VALUES (1, 'J1', 'WARR1')");
  ASSERT_TRUE(w.Locate("CODE", std::string("WARR1")));
  ExpectBoxOnDelete(w, "Sorry - There are existing jobs with this warranty code");

  db::TTable& c = tblEdt_->tblCONTYPES;
  Exec("INSERT INTO CONTYPES (CONTACTTYPE, DESCRIPT) VALUES ('Buyer', 'Buyer')");
  c.Open();
  c.Append();
  // Differs from the stored 'Buyer' only in case. This table has its own wording and raises an
  // error where the warranty table shows a box.
  Set(c, "CONTACTTYPE", "BUYER");
  Set(c, "DESCRIPT", "x");
  ExpectErrorOnPost(c, "Sorry - This is a Duplicate Contact Type");
  c.Close();
}

// If the key taken by the cancelled edit were still remembered, the code of the new row could pass
// for an unchanged one and skip the duplicate test.
TEST_F(CodeTablesTest, ARowLeftInEditDoesNotSpareANewRowTheDuplicateTest) {
  Exec("INSERT INTO CUSTDISC (CUSTNAME, DESCRPT, DISC) VALUES ('ACME', 'Acme', 5)");
  db::TTable& d = tblEdt_->tblCUSTDISC;
  d.Open();
  d.Edit();  // takes ACME as the old key, then gives up
  d.Cancel();
  d.Append();
  Set(d, "CUSTNAME", "ACME");
  Set(d, "DESCRPT", "again");
  d.FieldByName("DISC").SetAsFloat(2);
  // The database would take "acme" beside "ACME": the module must refuse it.
  Set(d, "CUSTNAME", "acme");
  ExpectErrorOnPost(d, "Sorry - Duplicates are not allowed");
  d.Close();
}

TEST_F(CodeTablesTest, TaxGroupUsedOnlyInTheMatrixCannotBeDeleted) {
  Exec("INSERT INTO TAXGRPS (GRPCODE, DESCRPT) VALUES ('EXPORT', 'Export')");
  // EXPORT stands only in ITEMGRP, while COMPGRP holds HOME, so a check of COMPGRP alone would
  // miss this use and let the group go.
  Exec("INSERT INTO TAXTABLE (TAXUID, COMPGRP, ITEMGRP, ACTCODE) VALUES (1, 'HOME', 'EXPORT', 'GST')");
  db::TTable& t = tblEdt_->tblTAXGRPS;
  t.Open();
  ASSERT_TRUE(t.Locate("GRPCODE", std::string("EXPORT")));
  ExpectBoxOnDelete(t, "Sorry - There are existing tax matrix records with this Tax Group code");
  t.Close();
}

TEST_F(CodeTablesTest, ReasonCodesAreUniqueAcrossBothKindsAndMayBeDeletedWhileLogged) {
  db::TQuery& del = brul_->qryJobDeletionCodes;
  del.Open();
  del.Append();
  Set(del, "REASONCODE", "DUP");
  Set(del, "REASONDESC", "Entered twice");
  del.Post();
  // The test never sets MODULETYPE: a row posted through the deletion query is filed under that
  // query's own kind.
  EXPECT_EQ(Text("SELECT MODULETYPE FROM DELETIONCODES WHERE REASONCODE = 'DUP'"), "JOBDELETION");

  db::TQuery& close = brul_->qryJobCloseCodes;
  close.Open();
  close.Append();
  // The code was entered as DUP through the other query, so the duplicate test looks beyond its
  // own kind and ignores case.
  Set(close, "REASONCODE", "dup");
  ExpectErrorOnPost(close, "Sorry - Duplicates are not allowed");
  close.Append();
  ExpectBoxOnPost(close, "Sorry - Code blank are not allowed");

  // The log keeps the code as text: a deletion leaves it as it was.
  Exec("INSERT INTO JOBDELETIONS (UID, JOBNO, REASONCODE) VALUES (1, 'J1', 'DUP')");
  ASSERT_TRUE(del.Locate("REASONCODE", std::string("DUP")));
  del.Delete();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM DELETIONCODES WHERE REASONCODE = 'DUP'"), 0);
  EXPECT_EQ(Text("SELECT REASONCODE FROM JOBDELETIONS WHERE UID = 1"), "DUP");
  del.Close();
  close.Close();
}

// These codes are kept as text where they are used, and their tables let a code in use go.
TEST_F(CodeTablesTest, CodesInUseThatTheirTablesDoNotGuardAreDeleted) {
  Exec("INSERT INTO SREGION (REGION, DESCRIPT) VALUES ('NORTH', 'North')");
  Exec("INSERT INTO LEAD (LEADID, LEADDESC) VALUES ('WEB', 'Web site')");
  Exec("INSERT INTO SHIPZONES (SHIPZONE, DESCRIPT) VALUES ('Z1', 'Zone one')");
  // One customer uses three of the codes at once, the region being kept in REF1. The timesheet row
  // below uses the fourth, the labour code.
  Exec("INSERT INTO CUST (CUSTNAME, REF1, LEADID, SHIPZONE) VALUES ('Harbour', 'NORTH', 'WEB', 'Z1')");
  Exec("INSERT INTO LABOURCODE (UNIID, LABOURCODE, DESCRIPT) VALUES (1, 'OT', 'Overtime')");
  Exec("INSERT INTO TIMESHTDTL (UNIDID, LABOURCODE) VALUES (1, 'OT')");
  struct Case {
    db::TTable* table;
    const char* key;
    const char* code;
  };
  const std::vector<Case> cases = {{&tblEdt_->tblSREGION, "REGION", "NORTH"},
                                   {&tblEdt_->tblLEAD, "LEADID", "WEB"},
                                   {&tblEdt_->tblSHIPZONES, "SHIPZONE", "Z1"},
                                   {&brul_->tblLABOURCODE, "LABOURCODE", "OT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table->TableName);
    // SREGION and LEAD were opened by the module's constructor, before these rows existed, so they
    // must be reopened to see them. The same two calls serve the other tables too.
    c.table->Close();
    c.table->Open();
    ASSERT_TRUE(c.table->Locate(c.key, std::string(c.code)));
    c.table->Delete();  // an unexpected box would fail the test
    EXPECT_EQ(Number("SELECT COUNT(*) FROM " + c.table->TableName + " WHERE " + c.key + " = '" + c.code + "'"), 0);
  }
  // Deleting the region neither clears nor changes the customer's copy of its code.
  EXPECT_EQ(Text("SELECT REF1 FROM CUST WHERE CUSTNAME = 'Harbour'"), "NORTH");
}

TEST_F(CodeTablesTest, StockClassInUseCannotBeRenamed) {
  Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('BULK', 'Bulk')");
  // The class is held in lower case here, so the refusal also shows that the link is found in any
  // case.
  Exec("INSERT INTO ITEM (ITEMCODE, LOCCLASS) VALUES ('B1', 'bulk')");
  db::TTable& t = brul_->tblLOCCLASS;
  t.Open();
  // Edit acts on the row that Open left current, so the test counts on BULK being the first one.
  t.Edit();
  Set(t, "LOCCLASSID", "BULK2");
  ExpectBoxOnPost(t, "Sorry - There are existing items using this class");
  t.Close();
}

}  // namespace
