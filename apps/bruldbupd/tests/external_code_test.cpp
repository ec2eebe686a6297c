/*
 * Runs the updater's coded steps, picked by phase and version, on a company database and checks
 * the rows, log lines and dialogs they leave. A test seeds rows as an older database would hold
 * them, calls RunExternalCode through Step, and reads the result back as text with Column or Text.
 * One test goes through TSQLTagMgr instead, to show that a refusing PRE step stops the SQL of its
 * version. Where a step needs columns or procedure bodies that the test database no longer has,
 * the test puts them back first.
 */
#include "apps/bruldbupd/external_code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "apps/bruldbupd/sql_tags.h"
#include "apps/bruldbupd/tests/upgrade_test_host.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/users/user_object.h"
#include "testing/ui/ui_script.h"

namespace {

using dbupd::RunExternalCode;

// Step passes false as the last argument, meaning a company database. With true the dispatcher
// returns true without running anything, as TheSystemDatabaseRunsNoStep shows.
class CodeSteps : public dbupd_testing::UpdateTest {
 protected:
  bool Step(const std::string& phase, const std::string& version) {
    return RunExternalCode(Host(), phase, version, false);
  }
  std::string LogText() {
    std::ifstream in(Dbs().Folder() + "/DBUpdLog.txt", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// The update of a database of build 498 stops before anything of 499 runs while a subcontract work centre
// has no supplier.
TEST_F(CodeSteps, Pre499RefusesSubcontractWorkCentresWithoutSupplier) {
  // A NULL supplier and an empty one both count as missing. HEAT has a supplier and LATHE is not
  // outside work, so neither may cause or appear in the refusal.
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, SUPPNAME) VALUES ('PLATING', 'T', NULL)");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, SUPPNAME) VALUES ('PAINT', 'T', '')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, SUPPNAME) VALUES ('HEAT', 'T', 'Heat Ltd')");
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('LATHE', 'F')");
  const std::string script = Dbs().Folder() + "/DBUpdate.txt";
  // Both versions make the same visible change, so a count of 0 proves that neither ran.
  std::ofstream(script) << "--TAG DBVER=499\nupdate WORKCENTER set DESCRIPT = 'changed';\n"
                           "--TAG DBVER=500\nupdate WORKCENTER set DESCRIPT = 'changed';\n";
  dbupd::TSQLTagMgr mgr;
  mgr.LoadFromFile(script);
  mgr.Host = &Host();
  std::vector<std::string> log;
  // Starting from 498 the first version due is 499. Its PRE step returns false, which ends the
  // whole run before 500 is reached.
  EXPECT_FALSE(mgr.UpdateDatabase(498, &Company(), &log));
  EXPECT_EQ(Column("SELECT COUNT(*) FROM WORKCENTER WHERE DESCRIPT = 'changed'"), std::vector<std::string>{"0"});
  // The stored build number takes neither 499 nor 500, since no version was completed.
  EXPECT_EQ(Text("SELECT BUILDNO FROM SETUP"), "769");
  // ASSERT rather than EXPECT, because log[1] is read next and must exist.
  ASSERT_GE(log.size(), 2u);
  const std::string& refusal = log[1];
  EXPECT_EQ(refusal.rfind("This update cannot proceed because there are subcontract Work Centers that do not have a "
                          "default supplier specified. \r\rThe following subcontract Work Centers do not have a "
                          "supplier: \r",
                          0),
            0u);
  EXPECT_NE(refusal.find("PLATING"), std::string::npos);
  EXPECT_NE(refusal.find("PAINT"), std::string::npos);
  EXPECT_EQ(refusal.find("HEAT"), std::string::npos);
  EXPECT_NE(refusal.find("\r\rPlease specify a supplier for these Work Centers and then try running the update again."),
            std::string::npos);
  EXPECT_EQ(log.back(), "    Error: 499: Pre-SQL external code returned FALSE.");
}

TEST_F(CodeSteps, TheSystemDatabaseRunsNoStep) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATING', 'T')");
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME) VALUES (101, 'CLERK')");
  // The same rows do fail the step on a company database, so the true that follows means the step
  // was skipped, not that the data passed.
  EXPECT_FALSE(Step("PRE", "499"));
  EXPECT_TRUE(RunExternalCode(Host(), "PRE", "499", true));
  EXPECT_TRUE(RunExternalCode(Host(), "POST", "745", true));
  // POST 745 fills the menu list of a user who has none; a list that is still NULL shows it did
  // not run.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM UNAMES WHERE MENUOPT IS NOT NULL"), std::vector<std::string>{"0"});
  EXPECT_TRUE(Step("PRE", "498"));  // no step for that version
}

// The repair steps the dispatcher hands to their windows and fix objects, each run once through it: the
// windows show nothing on a database without duplicates, the fix objects mend the rows given them.
TEST_F(CodeSteps, TheRepairStepsRunThroughTheDispatcher) {
  // The notes seeded for POST 450 name each other's invoice: row 10 mentions C200, which is row
  // 20, and row 20 mentions I100, which is row 10. Hence the links 10>20 and 20>10. For POST 451
  // the pick row's stale number OLD gives way to A, the SUBNO of its job's invoice.
  const struct {
    const char *phase, *version;
    std::vector<std::string> seed;
    std::string check, expected;
  } cases[] = {
      {"PRE", "410", {"INSERT INTO CUST (CUSTNAME) VALUES ('Acme')"}, "SELECT COUNT(*) FROM CUST", "1"},
      {"PRE", "513", {}, "SELECT COUNT(*) FROM JOBS", "0"},
      {"PRE", "606", {}, "SELECT COUNT(*) FROM ITEM", "0"},
      {"POST", "450",
       {"INSERT INTO INVOICE (REFNO, JOBNO, REVERSED, INVUNINO, SUBNO, NOTES) VALUES (10, 'J1', 'T', 'I100', '10', "
        "'Reversed by credit memo no. C200')",
        "INSERT INTO INVOICE (REFNO, JOBNO, REVERSED, INVUNINO, SUBNO, NOTES) VALUES (20, 'J1', 'T', 'C200', '20', "
        "'Reversal of invoice no.: I100')"},
       "SELECT LIST(CAST(REFNO AS INTEGER) || '>' || CAST(COALESCE(REVERSAL_LINK, REVERSED_LINK) AS INTEGER)) FROM "
       "(SELECT * FROM INVOICE ORDER BY REFNO)",
       "10>20,20>10"},
      {"POST", "451",
       {"INSERT INTO JOBTYPE (JOBTYPE, USESHIPPING) VALUES ('TJS', 'T')",
        "INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('JS', 'TJS')",
        "INSERT INTO PICKCHAR (UNIID, JOBNO, ITEMHUNO, TYPES, INVOICESUBNO) VALUES (1, 'JS', 10, 'PICK', 'OLD')",
        "INSERT INTO SHIPMASTER (UNIID, JOBNO) VALUES (20, 'JS')",
        "INSERT INTO INVOICE (REFNO, JOBNO, SUBNO) VALUES (40, 'JS', 'A')"},
       "SELECT INVOICESUBNO FROM PICKCHAR", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phase) + " " + c.version);
    // The cases share one database, so the invoices of POST 450 would otherwise still be there
    // when POST 451 looks for its own.
    Exec("DELETE FROM INVOICE");
    for (const std::string& sql : c.seed) Exec(sql);
    // Nothing is expected of the dialogs, and Shown() must stay empty: a step that asks the user
    // something fails the case.
    testing_support::TScriptedDialogs dialogs;
    EXPECT_TRUE(Step(c.phase, c.version));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(Text(c.check), c.expected);
  }
}

class Pre720 : public CodeSteps {
 protected:
  // The columns the step wrote at its version, since dropped or never carried by their areas.
  void SetUp() override {
    // The base SetUp comes first, as the columns and rows below need its database.
    CodeSteps::SetUp();
    AddLegacyColumn("WORKCENTER", "WORKCENTERUNINO", "DOUBLE PRECISION");
    AddLegacyColumn("WORKCENTER", "WC_PARTIAL_WORKER", "CHAR(1)");
    AddLegacyColumn("LABORENTRY", "WORKCENTERNAME", "VARCHAR(30)");
    AddLegacyColumn("MACHINES", "UNIID", "DOUBLE PRECISION");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('LATHE')");
    // Takes this name, so the work centre the step creates has to be called INVALID-WC2.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('INVALID-WC')");
  }
};

TEST_F(Pre720, InvalidReferencesPointToANewWorkCentre) {
  Exec("INSERT INTO STAGE (REFNO, WORKCENTERNAME, PROCESS_ID, SUPPNAME) VALUES (1, 'GONE', 'CUT', 'Sup')");
  Exec("INSERT INTO STAGE (REFNO, WORKCENTERNAME, PROCESS_ID) VALUES (2, 'LATHE', 'CUT')");
  Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, WORKCENTERNAME, PROCESS_ID) VALUES (3, 1, 'GONE', 'CUT')");
  // A different missing name from the GONE used above; both must end at the same new work centre.
  Exec("INSERT INTO LABORENTRY (UNIID, WORKCENTERNAME) VALUES (4, 'OLD')");
  Exec("INSERT INTO MACHINES (MACHINESID, UNIID, WORKCENTERNAME) VALUES ('M1', 5, 'OLD')");
  EXPECT_TRUE(Step("PRE", "720"));
  // In SQL one NULL makes the whole concatenation NULL, so a match also proves that these columns
  // were filled. The key's value is not fixed, so it is shown as 'id'; TRIM removes the blanks
  // that pad it to the length of 'no id'.
  EXPECT_EQ(Column("SELECT WORKCENTERNAME || '|' || DESCRIPT || '|' || ISOUTSIDE || '|' || WC_ACTIVE || '|' || "
                   "WC_PARTIAL_WORKER || '|' || TRIM(IIF(WORKCENTERUNINO IS NULL, 'no id', 'id')) FROM WORKCENTER "
                   "WHERE WORKCENTERNAME = 'INVALID-WC2'"),
            std::vector<std::string>{"INVALID-WC2|Invalid Work Center|F|T|F|id"});
  EXPECT_EQ(Column("SELECT PROCESS_ID || '|' || PROCESS_DESCR FROM WC_PROCESS WHERE WORKCENTERNAME = 'INVALID-WC2'"),
            std::vector<std::string>{"DEFAULT|Default"});
  // COALESCE tells an empty supplier from a NULL one: the repaired stage has its supplier 'Sup'
  // emptied, while the valid LATHE stage keeps its process and its NULL.
  EXPECT_EQ(Column("SELECT WORKCENTERNAME || '|' || PROCESS_ID || '|' || COALESCE(SUPPNAME, '<none>') FROM STAGE "
                   "ORDER BY REFNO"),
            (std::vector<std::string>{"INVALID-WC2|DEFAULT|", "LATHE|CUT|<none>"}));
  EXPECT_EQ(Column("SELECT WORKCENTERNAME FROM BOMSTAGES"), std::vector<std::string>{"INVALID-WC2"});
  EXPECT_EQ(Column("SELECT WORKCENTERNAME FROM LABORENTRY"), std::vector<std::string>{"INVALID-WC2"});
  EXPECT_EQ(Column("SELECT WORKCENTERNAME FROM MACHINES"), std::vector<std::string>{"INVALID-WC2"});
}

TEST_F(Pre720, WithoutInvalidReferencesNothingIsCreated) {
  Exec("INSERT INTO STAGE (REFNO, WORKCENTERNAME) VALUES (1, 'LATHE')");
  EXPECT_TRUE(Step("PRE", "720"));
  // The two rows are those from SetUp; the new work centre is made when a reference needs it, not
  // in advance.
  EXPECT_EQ(Column("SELECT COUNT(*) FROM WORKCENTER"), std::vector<std::string>{"2"});
  EXPECT_EQ(Column("SELECT COUNT(*) FROM WC_PROCESS"), std::vector<std::string>{"0"});
}

TEST_F(CodeSteps, Pre567KeepsTheFirstDeliveryNameAndNumbersTheOthers) {
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Acme', 'Main', 1)");
  // Equal to 'Main' once blanks and letter case are ignored. Bolt's 'Main' is no duplicate,
  // because names are compared within one customer.
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Acme', 'MAIN ', 2)");
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Bolt', 'Main', 3)");
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Bolt', ' Yard', 4)");
  EXPECT_TRUE(Step("PRE", "567"));
  std::vector<std::string> acme = Column("SELECT DELNAME FROM CUSTDEL WHERE CUSTNAME = 'Acme' ORDER BY DELNAME");
  ASSERT_EQ(acme.size(), 2u);
  // Which of the two spellings is kept is left open; the other row must then be that same spelling
  // with _2 added.
  EXPECT_TRUE(acme[0] == "MAIN" || acme[0] == "Main") << acme[0];
  EXPECT_EQ(acme[1], acme[0] + "_2");
  // The brackets make a leading or trailing blank visible: ' Yard' has to come back trimmed even
  // though it had no duplicate.
  EXPECT_EQ(Column("SELECT '[' || DELNAME || ']' FROM CUSTDEL WHERE CUSTNAME = 'Bolt' ORDER BY CUSTDELID"),
            (std::vector<std::string>{"[Main]", "[Yard]"}));
}

// A long name is cut by characters: one whose last letters are not ASCII is never cut inside a letter.
TEST_F(CodeSteps, Pre567CutsALongNameByCharacters) {
  const std::string name = std::string(47, 'a') + "\xC3\xA9x";  // 49 characters, 50 bytes
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Acme', '" + name + "', 1)");
  Exec("INSERT INTO CUSTDEL (CUSTNAME, DELNAME, CUSTDELID) VALUES ('Acme', '" + name + "', 2)");
  EXPECT_TRUE(Step("PRE", "567")) << LogText();
  // Adding _2 to 49 characters would make 51, so the name is cut to 48 and the x goes: 47 + 1 + 2
  // = 50 characters. Cutting at 48 bytes would instead keep half of the two-byte letter.
  EXPECT_EQ(Column("SELECT DELNAME FROM CUSTDEL ORDER BY CUSTDELID"),
            (std::vector<std::string>{name, std::string(47, 'a') + "\xC3\xA9_2"}));
}

TEST_F(CodeSteps, Pre281RecomputesMarginsOnPriceOrOnCost) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MK', 'Make Jobs')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('J1', 'SO')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE) VALUES ('J2', 'MK')");
  // A margin of -1 marks a row as not yet computed, so a row the step passes over can be told from
  // one it sets to 0.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, UNITPRCE, UNITCOST, MARGIN) VALUES (1, 'J1', 50, 0, -1)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, UNITPRCE, UNITCOST, MARGIN) VALUES (2, 'J1', 200, 150, -1)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, UNITPRCE, UNITCOST, MARGIN) VALUES (3, 'J1', 0, 150, -1)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, UNITPRCE, UNITCOST, MARGIN) VALUES (4, 'J2', 50, 0, -1)");
  const std::string margins = "SELECT CAST(ROUND(MARGIN, 2) AS NUMERIC(9, 2)) FROM JOBDETL ORDER BY JOBDETNO";
  Exec("UPDATE SETUP SET MARGIN = 'T'");
  EXPECT_TRUE(Step("PRE", "281"));
  // With SETUP.MARGIN 'T' the margin is on price: (200 - 150) / 200 = 25. A zero price gives 0
  // instead of a division by zero, and the Make Jobs row keeps its -1.
  EXPECT_EQ(Column(margins), (std::vector<std::string>{"100", "25", "0", "-1"}));
  EXPECT_EQ(Host().Statuses, std::vector<std::string>{"Processing DB281...  Percent Done: 100%"});
  Exec("UPDATE SETUP SET MARGIN = 'F'");
  EXPECT_TRUE(Step("PRE", "281"));
  // With 'F' the margin is on cost: (200 - 150) / 150 = 33.33. The row with zero cost cannot be
  // divided and stays at 100.
  EXPECT_EQ(Column(margins), (std::vector<std::string>{"100", "33.33", "0", "-1"}));
}

TEST_F(CodeSteps, Post745GivesEveryUserTheItemsInAListTheLoginReads) {
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, MENUOPT) VALUES (101, 'BLANK', '')");
  // The key is derived from the user name, so the step has to decipher and encipher a list with
  // the key of its own user.
  const std::string key = shell::MakeCipherKey(shell::MenuListPassPhrase("CLERK"));
  // The cipher text is bound as a parameter, so its characters need no quoting as SQL.
  Company().Execute("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, MENUOPT) VALUES (102, 'CLERK', ?)",
                    {base::Variant(shell::CipherText("mnuFile,MIMRPGUIDE", key, true))});
  EXPECT_TRUE(Step("POST", "745"));
  const auto& granted = dbupd::GrantedMenuItems(745);
  ASSERT_EQ(granted.size(), 35u);
  base::TStringList blank =
      shell::DecipherUserMenuList("BLANK", Text("SELECT MENUOPT FROM UNAMES WHERE UNAM_UNIQNO = 101"));
  // A user with an empty list ends with the granted items alone, in the order in which
  // GrantedMenuItems gives them.
  EXPECT_EQ(blank.ToVector(), granted);
  base::TStringList clerk =
      shell::DecipherUserMenuList("CLERK", Text("SELECT MENUOPT FROM UNAMES WHERE UNAM_UNIQNO = 102"));
  // MIMRPGUIDE is already in the list in other letters. It keeps its place and spelling, and the
  // loop leaves out miMRPGuide because the step must not add it again.
  std::vector<std::string> expected = {"mnuFile", "MIMRPGUIDE"};
  for (const std::string& item : granted)
    if (item != "miMRPGuide") expected.push_back(item);
  EXPECT_EQ(clerk.ToVector(), expected);
}

TEST_F(CodeSteps, JobTypeControlsAreSetAndRemovedPerClassGroup) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, CTLFIL) VALUES ('SO', 'Sales Orders', "
       "'dbJobDetlREFDATE;True;, Other;False;')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, CTLFIL) VALUES ('SV', 'Service Jobs', 'Other;True;')");
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, CTLFIL) VALUES ('MK', 'Make Jobs', 'Keep;True;')");
  EXPECT_TRUE(Step("PRE", "534"));
  const std::string ctl = "SELECT CTLFIL FROM JOBTYPE WHERE JOBTYPE = ";
  // The existing REFDATE entry is taken out and set again at the end with False, REFCODE is added,
  // and the comma between entries becomes a line break. Other keeps its value.
  EXPECT_EQ(Text(ctl + "'SO'"), "Other;False;\r\ndbJobDetlREFDATE;False;\r\ndbJobDetlREFCODE;False;\r\n");
  EXPECT_EQ(Text(ctl + "'SV'"), "Other;True;");  // another class group
  // Just the start is compared: the old entry stays first and the controls for this class group
  // follow it.
  EXPECT_EQ(Text(ctl + "'MK'").rfind("Keep;True;\r\ndbJobDetlTYPEs;False;\r\n", 0), 0u);
  // Removing a control writes only where it was.
  EXPECT_TRUE(Step("PRE", "377"));
  // Gives SV the control that step 377 removes; the run before this had nothing to remove there.
  Exec("UPDATE JOBTYPE SET CTLFIL = 'dbJobDetltaxactlookup;True;' WHERE JOBTYPE = 'SV'");
  EXPECT_TRUE(Step("PRE", "377"));
  // Removing the sole entry leaves an empty text, with no separator behind.
  EXPECT_EQ(Text(ctl + "'SV'"), "");
  // SO never had the control, so its text must come through the two runs unchanged.
  EXPECT_EQ(Text(ctl + "'SO'"), "Other;False;\r\ndbJobDetlREFDATE;False;\r\ndbJobDetlREFCODE;False;\r\n");
}

TEST_F(CodeSteps, Pre426And434LeaveTheGuardedProcedures) {
  // A database from before the guards: the exceptions the steps create are not there yet.
  Exec("ALTER PROCEDURE ROUND_NUM (D_NUM DOUBLE PRECISION, I_SCALE INTEGER) RETURNS (D_RESULT DOUBLE PRECISION) AS "
       "BEGIN D_RESULT = D_NUM; SUSPEND; END");
  Exec("ALTER PROCEDURE COMPARE_DOUBLES (A DOUBLE PRECISION, B DOUBLE PRECISION, DECIMALS INTEGER) RETURNS "
       "(COMPARE_RESULT INTEGER) AS BEGIN COMPARE_RESULT = 0; SUSPEND; END");
  // Firebird refuses to drop an exception that a procedure still uses, so the two procedures were
  // first given bodies that do not mention these.
  Exec("DROP EXCEPTION EXCEPTION_ROUNDNUM2");
  Exec("DROP EXCEPTION COMPARE_SCALE");
  Exec("DROP EXCEPTION COMPARE_OVERFLOW");
  EXPECT_TRUE(Step("PRE", "426"));
  EXPECT_TRUE(Step("PRE", "434"));
  // A half is rounded away from zero: -2.5 gives -3, not -2.
  EXPECT_EQ(Text("SELECT D_RESULT FROM ROUND_NUM(-2.5, 0)"), "-3");
  EXPECT_EQ(Text("SELECT D_RESULT FROM ROUND_NUM(1.2345, 2)"), "1.23");
  // At two decimals both values are 1.00, so they count as equal. The result is otherwise 1 when
  // the first is greater and -1 when it is smaller.
  EXPECT_EQ(Text("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(1.004, 1.001, 2)"), "0");
  EXPECT_EQ(Text("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(5, 3.5, 2)"), "1");
  EXPECT_EQ(Text("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(-0.5, 0.2, 2)"), "-1");
  // A negative number of decimals must raise an error, which the placeholder bodies above would
  // not do.
  EXPECT_THROW(Text("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(1.5, 1.2, -1)"), std::exception);
  EXPECT_THROW(Text("SELECT D_RESULT FROM ROUND_NUM(1.5, -1)"), std::exception);
}

TEST_F(CodeSteps, MasterListFieldsAreDroppedOrRenamedInTheirLists) {
  // Clears the lists the database comes with, so that the texts read below are those seeded here.
  Exec("DELETE FROM MASTERLISTS");
  // An entry is a field and its caption, each closed by a semicolon, with commas between entries.
  // The extra x; after Currency is there to show what a rewrite does to it.
  Exec("INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST) VALUES ('Supplier', "
       "'SUPPNAME;Name;,EXPENSETYPE;Expense;,curcode;Currency;x;,FCURRENCY;FX;')");
  Exec("INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST) VALUES ('item', 'QTYONHAND;QtyOH;,PURTOORDER;To order;')");
  Exec("INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST) VALUES ('Customer', 'CUSTNAME;Name;')");
  const std::string list = "SELECT FIELDLIST FROM MASTERLISTS WHERE MASTERLIST = ";
  EXPECT_TRUE(Step("PRE", "262"));  // the list is found in any letter case
  // EXPENSETYPE is gone, and curcode has lost its extra part because the list is written anew from
  // field and caption.
  EXPECT_EQ(Text(list + "'Supplier'"), "SUPPNAME;Name;,curcode;Currency;,FCURRENCY;FX;");
  EXPECT_TRUE(Step("PRE", "445"));
  EXPECT_TRUE(Step("PRE", "507"));
  // Between them, steps 445 and 507 change the caption of QTYONHAND and drop PURTOORDER.
  EXPECT_EQ(Text(list + "'item'"), "QTYONHAND;On Hand;");
  EXPECT_TRUE(Step("POST", "730"));  // the fields in any letter case
  // POST 730 drops both currency fields, curcode and FCURRENCY, and leaves no comma at the end.
  EXPECT_EQ(Text(list + "'Supplier'"), "SUPPNAME;Name;");
  // None of the steps run here has a change for this list, so it must read as it was seeded.
  EXPECT_EQ(Text(list + "'Customer'"), "CUSTNAME;Name;");
}

TEST_F(CodeSteps, BillOfMaterialDefaultsAndMakeOrPurchaseAreFilledIn) {
  Exec("DELETE FROM BOMDEFAULT");
  Exec("INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD) VALUES (1, NULL)");
  Exec("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('PARENT', NULL)");
  Exec("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('PART', 'X')");
  Exec("INSERT INTO ITEM (ITEMCODE, MORP, CUSTMADE) VALUES ('CUSTOM', NULL, 'T')");
  Exec("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('KEPT', 'P')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (1, 'PARENT')");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (2, 'KEPT')");
  EXPECT_TRUE(Step("PRE", "566"));
  // The NULL method becomes DEFAULT, and the method type that this name refers to must exist as
  // well.
  EXPECT_EQ(Column("SELECT METHOD FROM BOMDEFAULT"), std::vector<std::string>{"DEFAULT"});
  EXPECT_EQ(Column("SELECT DESCRIPT FROM BOMMDTYPE WHERE METHOD = 'DEFAULT'"),
            std::vector<std::string>{"Default Method"});
  EXPECT_TRUE(Step("PRE", "581"));
  // Code and letter are joined, so CUSTOMM is CUSTOM with M. PARENT has a bill of material and
  // CUSTOM is custom made, so both become M; PART has neither and its unknown X becomes P. KEPT
  // holds a valid P and keeps it although it has a bill.
  EXPECT_EQ(Column("SELECT ITEMCODE || MORP FROM ITEM WHERE ITEMCODE IN ('PARENT', 'PART', 'CUSTOM', 'KEPT') "
                   "ORDER BY ITEMCODE"),
            (std::vector<std::string>{"CUSTOMM", "KEPTP", "PARENTM", "PARTP"}));
}

TEST_F(CodeSteps, TheAccountingConfigurationLeavesTheCompanyMenu) {
  // Bound as a parameter so that the value holds real line breaks, which the step has to keep
  // around the line it removes.
  Company().Execute("UPDATE SETUP SET CONFIGMNU2 = ?",
                    {base::Variant(std::string("mnuFile\r\nmnuAccountingConfiguration\r\nmnuJobs\r\n"))});
  EXPECT_TRUE(Step("PRE", "350"));
  EXPECT_EQ(Text("SELECT CONFIGMNU2 FROM SETUP"), "mnuFile\r\nmnuJobs\r\n");
}

TEST_F(CodeSteps, JobReceiptsFollowTheOldIssuesAndReceiptsItem) {
  // Enciphers a list under the key of the given user, as the step and the checks below will look
  // for it.
  auto enciphered = [](const std::string& list, const std::string& user) {
    return base::Variant(shell::CipherText(list, shell::MakeCipherKey(shell::MenuListPassPhrase(user)), true));
  };
  Company().Execute("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, MENUOPT) VALUES (101, 'OLD', ?)",
                    {enciphered("mnuFile,JobIssuesReceipts3", "OLD")});
  Company().Execute("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, MENUOPT) VALUES (102, 'OTHER', ?)",
                    {enciphered("mnuFile", "OTHER")});
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, MENUOPT) VALUES (103, 'BROKEN', 'not a cipher text')");
  EXPECT_FALSE(Step("PRE", "446"));  // the broken list fails the step, after the others were done
  EXPECT_EQ(shell::DecipherUserMenuList("OLD", Text("SELECT MENUOPT FROM UNAMES WHERE UNAM_UNIQNO = 101")).ToVector(),
            (std::vector<std::string>{"mnuFile", "JobIssuesReceipts3", "miJobReceipts"}));
  // This user did not have JobIssuesReceipts3, so miJobReceipts must not be granted.
  EXPECT_EQ(shell::DecipherUserMenuList("OTHER", Text("SELECT MENUOPT FROM UNAMES WHERE UNAM_UNIQNO = 102")).ToVector(),
            (std::vector<std::string>{"mnuFile"}));
  // The failure is written to the log as well as returned, so a maintainer can find the cause
  // after the run.
  EXPECT_NE(LogText().find("    Error: "), std::string::npos);
}

TEST_F(CodeSteps, EmployeeContactDetailsJoinTheirNotes) {
  // The step reads these columns and writes the notes, so they are added before the rows are
  // inserted.
  AddLegacyColumn("EMPLOYEES", "NOTES", "BLOB SUB_TYPE TEXT");
  for (const char* column :
       {"ADD1", "ADD2", "EMCITY", "EMSTATE", "EMCODES", "COUNTRY", "PHONE", "FAX", "EMAIL", "WEB", "MOBILE"})
    AddLegacyColumn("EMPLOYEES", column, "VARCHAR(50)");
  Exec("INSERT INTO EMPLOYEES (UNIID, NOTES, ADD1, EMCITY, MOBILE) "
       "VALUES (1, 'Night shift', '1 Mill Lane', 'Leeds', '07')");
  Exec("INSERT INTO EMPLOYEES (UNIID, PHONE) VALUES (2, '0113')");
  Exec("INSERT INTO EMPLOYEES (UNIID, NOTES) VALUES (3, 'As it was')");
  EXPECT_TRUE(Step("PRE", "345"));
  // Filled columns follow the notes as labelled lines and empty ones are left out. Row 2 had no
  // notes and so starts with its phone, without a line break in front. Row 3 has no details and
  // stays as it was.
  EXPECT_EQ(Column("SELECT COALESCE(NOTES, '<none>') FROM EMPLOYEES ORDER BY UNIID"),
            (std::vector<std::string>{"Night shift\r\nAddress 1: 1 Mill Lane\r\nCity: Leeds\r\nMobile: 07",
                                      "Phone: 0113", "As it was"}));
}

TEST_F(CodeSteps, ReorderLevelsComeFromThePlanningProcedures) {
  // A level of -1 stands for not computed. A has order policy 1 and is to be planned; B has policy
  // 0 and must be passed over.
  Exec("INSERT INTO ITEM (ITEMCODE, ITEM_ORDERPOLICY, ROL, ROQ, PROJ_SALES, SUPPLY_DAYS) "
       "VALUES ('A', 1, -1, -1, 300, 10)");
  Exec("INSERT INTO ITEM (ITEMCODE, ITEM_ORDERPOLICY, ROL, ROQ) VALUES ('B', 0, -1, -1)");
  EXPECT_TRUE(Step("PRE", "723")) << LogText();
  // A leaves this result as soon as one of its levels changes. The test does not fix the computed
  // amounts.
  EXPECT_EQ(Column("SELECT ITEMCODE FROM ITEM WHERE ROL = -1 AND ROQ = -1 ORDER BY ITEMCODE"),
            std::vector<std::string>{"B"});
  // A shop week without a work day gives no planning period: the levels are left as they stand.
  Exec("UPDATE ITEM SET ROL = 7, ROQ = 8 WHERE ITEMCODE = 'A'");
  Exec("UPDATE CALENDARS SET BMON = 'F', BTUE = 'F', BWED = 'F', BTHU = 'F', BFRI = 'F', BSAT = 'F', BSUN = 'F'");
  // Having no planning period is not a failure: the step still returns true and 7/8 stays in
  // place.
  EXPECT_TRUE(Step("PRE", "723")) << LogText();
  EXPECT_EQ(Column("SELECT CAST(ROL AS INTEGER) || '/' || CAST(ROQ AS INTEGER) FROM ITEM WHERE ITEMCODE = 'A'"),
            std::vector<std::string>{"7/8"});
}

TEST_F(CodeSteps, Post577StopsAtABillOfMaterialThatContainsItself) {
  for (const char* item : {"TOP", "SUB"})
    Exec(std::string("INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('") + item + "', 'M')");
  // Writes the list, master and component rows of a one-line bill, all under the same key so that
  // they refer to each other.
  auto bill = [&](int key, const std::string& parent, const std::string& component) {
    const std::string k = std::to_string(key);
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (" + k + ", '" + parent + "')");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD) VALUES (" + k + ", " + k + ", 'A')");
    Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, BOMMNO) VALUES (" + k + ", '" + parent + "', '" +
         component + "', 'S', " + k + ")");
  };
  // TOP contains SUB, which has no bill yet, so the first run finds no loop and passes.
  bill(1, "TOP", "SUB");
  EXPECT_TRUE(Step("POST", "577"));
  // SUB now contains TOP, which closes the circle TOP, SUB, TOP. Following the components would
  // never end without a check.
  bill(2, "SUB", "TOP");
  testing_support::TScriptedDialogs dialogs;
  // The message is answered with mrOk by the script, so the step does not wait for a user; it must
  // then return false.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Circular BOM reference exists.  Please contact Support.", ui::mrOk);
  EXPECT_FALSE(Step("POST", "577"));
}

}  // namespace
