/*
 * Runs the start-up work on a company database: each test plants rows by SQL, calls one or more of
 * the steps and reads the outcome back by SQL. The steps fill null settings, raise the unique
 * number generator, turn lead days into calendar days and mend old data. Values that are already
 * set are expected to survive where a step only fills gaps. The last test runs the whole sequence
 * twice and compares snapshots, so a step that is not repeatable shows up there.
 */
#include "areas/sales/orderform/garage_setup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/db/query.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

class GarageSetup : public testing_support::DbTest {
 protected:
  // A missing row and a null field both come back as "<null>", which keeps them apart from an
  // empty string. Callers that pass the result to std::stod need a real number, as "<null>" would
  // make it throw.
  std::string Text(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(sql);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? std::string("<null>") : q.Fields(0).AsString();
  }
  // A step of 0 reads the generator without advancing it, so looking at it does not disturb the
  // value under test.
  double Generator() { return std::stod(Text("select gen_id(NEXTUNIID, 0) from RDB$DATABASE")); }
  // Builds a single update from the built-in default lines, taking the text before the first
  // semicolon as the column name: a line starting "TAXNAME;" adds "TAXNAME = null". There is no
  // where clause, so every row of SETUP is cleared.
  void NullBuiltinColumns() {
    std::string sql = "update SETUP set ";
    for (size_t i = 0; i < sales::BuiltinSetupDefaults().size(); ++i) {
      const std::string& line = sales::BuiltinSetupDefaults()[i];
      sql += (i ? ", " : "") + line.substr(0, line.find(';')) + " = null";
    }
    Company().Execute(sql);
  }
  // Every row of the tables the start-up work writes, and the customer item numbers (the unique-number check
  // draws a number each time).
  std::string Snapshot() {
    std::string all;
    // In SQL, joining text with null gives null, and list() skips nulls, so without coalesce a row
    // with an empty column would drop out of the snapshot and a change to it would go unseen. The
    // generator is read with step 0, so taking a snapshot changes nothing.
    for (const char* sql :
         {"select list(JOBTYPE || '/' || coalesce(CLASSGROUP, '')) from JOBTYPE",
          "select list(ACCOTTYPE || '/' || UNIQNO) from GLACCOUNTCLASS",
          "select list(ITEMCODE || '/' || coalesce(JOBDAYS, -1) || '/' || coalesce(OJOBDAYS, -1) || '/' || "
          "coalesce(ITEMSTATUS, '')) from ITEM",
          "select list(JOBNO || '/' || coalesce(ISQUOTE, '') || '/' || coalesce(SCUSTNAME, '')) from JOBS",
          "select COSTMETHOD || '/' || JOBCOSTMETHOD || '/' || COSTMETHODJ || '/' || DEFAULTWKC from SETUP",
          "select list(CATEGORY) from ICATEG", "select list(ISTATUS || '/' || DESCRIPT) from ITEMSTATUS",
          "select list(UNIQID || '/' || PRICING) from MODLGROUP", "select list(UNIQID || '/' || PRICING) from MODLFIXED",
          "select gen_id(CUST_ITEM_NO_GEN, 0) from RDB$DATABASE"})
      all += Text(sql) + "\n";
    return all;
  }
  void RunStartUpWork() {
    sales::FillSetupDefaults(Dbs().Folder() + "/setvals.txt");
    sales::SyncUniqueIdGenerator();
    sales::EnsureDefaultWorkCentre();
    sales::RunOneTimeDataFixes();
    sales::PriceConfiguratorModels();
  }
};

TEST_F(GarageSetup, NullSettingsTakeTheBuiltInDefaultsWithoutAFile) {
  NullBuiltinColumns();
  // No file is written in this test, so the values below come from the built-in defaults.
  sales::FillSetupDefaults(Dbs().Folder() + "/setvals.txt");
  EXPECT_EQ(Text("select TAXNAME from SETUP"), "GST");
  EXPECT_EQ(Text("select PORT from SETUP"), "25");
  EXPECT_EQ(Text("select ORDERSCREEN from SETUP"), "List");
  EXPECT_EQ(Text("select NEXTCALLNO from SETUP"), "100001");
  EXPECT_EQ(Text("select NEEDJOBCLOSEREASON from SETUP"), "F");
  // Text() would give "<null>" for an untouched column, so the empty string shows that an empty
  // default is written too.
  EXPECT_EQ(Text("select EMAIL from SETUP"), "");
}

TEST_F(GarageSetup, TheFileFillsOnlyNullColumnsItNames) {
  NullBuiltinColumns();
  // Has to follow the clearing above, which would otherwise wipe this value as well.
  Company().Execute("update SETUP set TAXNAME = 'HST'");
  const std::string file = Dbs().Folder() + "/setvals.txt";
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(file) << "TAXNAME;VAT;\nPORT;587;\nCALLPREFX;SVC;\n";
  sales::FillSetupDefaults(file);
  EXPECT_EQ(Text("select TAXNAME from SETUP"), "HST");  // filled: never overwritten
  EXPECT_EQ(Text("select PORT from SETUP"), "587");
  EXPECT_EQ(Text("select CALLPREFX from SETUP"), "SVC");
  EXPECT_EQ(Text("select ORDERSCREEN from SETUP"), "<null>");  // not in the file: the built-ins are not used
}

TEST_F(GarageSetup, TheUniqueNumberGeneratorIsRaisedToItsFloorWithAMargin) {
  // With AUTONUM 5000 and the generator at 100, the generator is raised to 5000 plus a margin of
  // 1000, giving 6000. With 50 against 100 it is high enough already, and only the drawn number
  // moves it to 101. Equal values count as high enough too, so 100 against 100 also gives 101.
  struct TCase {
    double autoNum, generator, after;
  };
  // The check itself draws one number.
  for (const TCase& c : {TCase{5000, 100, 6000}, TCase{50, 100, 101}, TCase{100, 100, 101}}) {
    // Leaves exactly one AUTOREF row for each case, so an earlier case cannot set the floor.
    Company().Execute("delete from AUTOREF");
    Company().Execute("insert into AUTOREF (AUTOREF_ID, AUTONUM) values (1, ?)", {c.autoNum});
    // The cast to int matters, since std::to_string of a double would write "100.000000" into the
    // statement.
    Company().Execute("SET GENERATOR NEXTUNIID TO " + std::to_string(static_cast<int>(c.generator)));
    sales::SyncUniqueIdGenerator();
    EXPECT_EQ(Generator(), c.after) << "AUTONUM " << c.autoNum << ", generator " << c.generator;
  }
}

TEST_F(GarageSetup, LeadDaysBecomeCalendarDaysByTheWholePartOnce) {
  // Five working days out of seven: 10 lead days become 10 * 7 / 5 = 14 calendar days.
  Company().Execute("update or insert into CALENDARS (CALENDARNAME, BSUN, BMON, BTUE, BWED, BTHU, BFRI, BSAT) "
                    "values ('DEFAULT', 'F', 'T', 'T', 'T', 'T', 'T', 'F') matching (CALENDARNAME)");
  Company().Execute("insert into ITEM (ITEMCODE, JOBDAYS, OJOBDAYS) values ('TEN', 10, null)");
  // A filled OJOBDAYS marks an item as converted, so its 3 days stay 3. In the other item it is
  // null, and the fix stores the old 10 there.
  Company().Execute("insert into ITEM (ITEMCODE, JOBDAYS, OJOBDAYS) values ('DONE', 3, 3)");
  sales::RunOneTimeDataFixes();
  EXPECT_EQ(Text("select JOBDAYS from ITEM where ITEMCODE = 'TEN'"), "14");  // 14.5: the whole part
  EXPECT_EQ(Text("select OJOBDAYS from ITEM where ITEMCODE = 'TEN'"), "10");
  EXPECT_EQ(Text("select JOBDAYS from ITEM where ITEMCODE = 'DONE'"), "3");
  // The second run finds OJOBDAYS filled and leaves the 14 alone; without that mark the days would
  // be stretched again on every start.
  sales::RunOneTimeDataFixes();
  EXPECT_EQ(Text("select JOBDAYS from ITEM where ITEMCODE = 'TEN'"), "14");
}

TEST_F(GarageSetup, WithoutWorkingDaysTheWeekHasSeven) {
  // With no working day at all there is nothing to divide by, so the week counts as seven days and
  // 10 * 7 / 7 stays 10.
  Company().Execute("update CALENDARS set BSUN = 'F', BMON = 'F', BTUE = 'F', BWED = 'F', BTHU = 'F', BFRI = 'F', "
                    "BSAT = 'F' where CALENDARNAME = 'DEFAULT'");
  Company().Execute("insert into ITEM (ITEMCODE, JOBDAYS, OJOBDAYS) values ('TEN', 10, null)");
  sales::RunOneTimeDataFixes();
  EXPECT_EQ(Text("select JOBDAYS from ITEM where ITEMCODE = 'TEN'"), "10");
}

TEST_F(GarageSetup, TheFixesMendOldDataAndASecondStartChangesNothing) {
  // Declared first so that it is there for both runs; the last check wants it to have recorded no
  // dialog.
  testing_support::TScriptedDialogs noErrorBoxes;
  NullBuiltinColumns();
  // Comes after the clearing so that the old value JOBSTD is still there for the fixes to replace.
  Company().Execute("update SETUP set COSTMETHOD = null, JOBCOSTMETHOD = 'JOBSTD', COSTMETHODJ = null, "
                    "DEFAULTWKC = null");
  Company().Execute("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
  Company().Execute("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('GEN', 'General Jobs')");
  Company().Execute("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME) values "
                    "('Q1', 'SO', 'QUOTED', null, 'ACME')");
  // Invoice 1 has no ship-to customer, 2 its own; 3 has neither.
  Company().Execute("insert into INVOICE (REFNO, JOBNO, CUSTNAME, SCUSTNAME) values (1, 'Q1', 'ACME', null)");
  Company().Execute("insert into INVOICE (REFNO, JOBNO, CUSTNAME, SCUSTNAME) values (2, 'Q1', 'ACME', 'DEPOT')");
  Company().Execute("insert into INVOICE (REFNO, JOBNO, CUSTNAME, SCUSTNAME) values (3, 'Q1', null, null)");
  // The misspelt status is the old data under test. The fix has to correct it in ITEMSTATUS and in
  // the items that use it, and it replaces the description as well.
  Company().Execute("insert into ITEMSTATUS (ISTATUS, DESCRIPT) values ('Obselete', 'old')");
  // The filled OJOBDAYS keeps this item out of the lead day conversion.
  Company().Execute("insert into ITEM (ITEMCODE, ITEMSTATUS, OJOBDAYS) values ('OLD', 'Obselete', 1)");
  // COSTPLUS 'T' is what leads to "Cost-Plus" below: it replaces the group's standard rules and
  // fills the null fixed price, while 'Kept' stays.
  Company().Execute("insert into MODEL (UNIQID, MODELNAME, COSTPLUS) values (1, 'CHAIR', 'T')");
  Company().Execute("insert into MODLGROUP (UNIQID, MODELNAME, PRICING) values (1, 'CHAIR', 'Std Price Rules')");
  Company().Execute("insert into MODLFIXED (UNIQID, MODELNAME, PRICING) values (1, 'CHAIR', null)");
  Company().Execute("insert into MODLFIXED (UNIQID, MODELNAME, PRICING) values (2, 'CHAIR', 'Kept')");

  RunStartUpWork();
  EXPECT_EQ(Text("select CLASSGROUP from JOBTYPE where JOBTYPE = 'GEN'"), "Project Jobs");
  EXPECT_EQ(Text("select count(*) from GLACCOUNTCLASS where ACCOTTYPE = 'Cost of Sales'"), "1");
  // "T" and "ACME" joined: the quote flag is set and the ship-to customer is copied from the
  // customer. If either were still null, the whole result would be "<null>".
  EXPECT_EQ(Text("select ISQUOTE || SCUSTNAME from JOBS where JOBNO = 'Q1'"), "TACME");
  EXPECT_EQ(Text("select list(cast(REFNO as integer) || '/' || coalesce(SCUSTNAME, ''), ',') from (select REFNO, SCUSTNAME from "
                 "INVOICE order by REFNO)"),
            "1/ACME,2/DEPOT,3/");
  EXPECT_EQ(Text("select COSTMETHOD || '/' || JOBCOSTMETHOD || '/' || COSTMETHODJ || '/' || DEFAULTWKC from SETUP"),
            "AVG/ACTUAL/AVG/DEFAULT");
  EXPECT_EQ(Text("select ITEMSTATUS from ITEM where ITEMCODE = 'OLD'"), "Obsolete");
  EXPECT_EQ(Text("select DESCRIPT from ITEMSTATUS where ISTATUS = 'Obsolete'"), "Obsolete Status");
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'Z-CUSTOM'"), "Custom Made Items");
  EXPECT_EQ(Text("select list(PRICING, ',') from (select PRICING from MODLFIXED order by UNIQID)"),
            "Cost-Plus,Kept");
  EXPECT_EQ(Text("select PRICING from MODLGROUP"), "Cost-Plus");
  EXPECT_GT(std::stod(Text("select gen_id(CUST_ITEM_NO_GEN, 0) from RDB$DATABASE")), 99999);

  // Taken after the first run, as that one is meant to change data; only the second must leave
  // everything as it is.
  const std::string once = Snapshot();
  RunStartUpWork();
  EXPECT_EQ(Snapshot(), once);
  EXPECT_TRUE(noErrorBoxes.Shown().empty());
}

}  // namespace
