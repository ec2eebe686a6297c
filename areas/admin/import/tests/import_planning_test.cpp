// The MRP settings imports with their MRPSETUP switches, and the analysis-code and cycle-code item imports with
// their chooser dialogs.
#include <gtest/gtest.h>

#include "areas/admin/admin_commands.h"
#include "areas/admin/import/import_code_items.h"
#include "areas/admin/import/import_item_mrp.h"
#include "areas/admin/import/tests/admin_import_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "platform/ui/model/application.h"

namespace admin_tests {
namespace {

using admin::TfrmImportItemMRPMfg;
using admin::TfrmImportItemMRPPurch;

// Each row records the switches as the import sees them while it writes.
template <class TImport>
class TWatchedImport : public TImport {
 public:
  using TImport::TImport;
  // Gets one entry for each row that reaches ImportRecord, so comparing the whole vector checks
  // both the switch values and how many rows were written.
  std::vector<std::string> Seen;

 protected:
  // Reads the switches before handing over to the real import, so the entry shows their state at
  // the start of the row's write. Rows refused or ignored before this point leave no entry.
  void ImportRecord() override {
    db::TQuery q;
    // Joins the two T/F flags into one text: "TF" means lead-day calculation on and BOM level off.
    q.SQL = "select MRPSETUP_AUTOCALCLEADDAYS_ON || MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP";
    q.Open();
    Seen.push_back(q.Fields(0).AsString());
    q.Close();
    TImport::ImportRecord();
  }
};

// Base for the planning tests and for the code-item tests below; it adds items and reads back the
// switches and item columns that the imports may change.
class PlanningImportTest : public AdminImportTest {
 protected:
  // The extra and values texts are pasted into the SQL as they are, so each must begin with a
  // comma and list the same columns in the same order, as in ", ROL" with ", 0". The fixed values
  // 5, 2, 3 and 4 are what later checks look for when a column should be untouched.
  void AddItem(const std::string& code, const std::string& morp, const std::string& extra = {},
               const std::string& values = {}) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, ROQ, OMULTI, JOBDAYS, LEADTIME, MAKETOORDER" + extra +
         ") VALUES ('" + code + "', 'x', '" + morp + "', 5, 2, 3, 4, 'F'" + values + ")");
  }
  // Uses the same expression as TWatchedImport, so the state after a run can be compared directly
  // with what was seen during it.
  std::string Switches() {
    return Text("select MRPSETUP_AUTOCALCLEADDAYS_ON || MRPSETUP_MAXBOMLEVEL_ON from MRPSETUP");
  }
  // The column list goes into the SQL as text while the item code is bound as a parameter. Row
  // joins the values with slashes, as in "3/5".
  std::string Item(const std::string& columns, const std::string& code) {
    return Row("select " + columns + " from ITEM where ITEMCODE = :P1", {code});
  }
};

TEST_F(PlanningImportTest, MadeItemsTakeTheirSettingsAndPhantomsAreIgnored) {
  AddItem("GEAR", "M");
  AddItem("KIT", "M");
  AddItem("CTO", "M", ", ROL", ", 0");
  // AddItem writes MAKETOORDER as 'F' for every item, so the flag has to be turned on afterwards.
  Exec("UPDATE ITEM SET MAKETOORDER = 'T' WHERE ITEMCODE = 'CTO'");
  // The BOM type 'P' on this header is what makes KIT a phantom; its ITEM row looks the same as
  // GEAR's.
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, BOM_TYPE) VALUES (1, 'KIT', 'P')");
  ExpectSuccess();
  auto form = Run<TWatchedImport<TfrmImportItemMRPMfg>>(
      "Item ID,Job Days,Run Size,Min Order,Order Multiple,Whole No Rounding\r\nGEAR,2.5,10,20,4,F\r\n"
      "KIT,1,1,1,1,T\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"3:2:Items whose BOM Type are marked as Phantom do not use "
                                                      "MRP settings"}));
  // Shows where the headings land: Run Size goes to STDCOSTQTY, Min Order to ROQ, Order Multiple
  // to OMULTI and Whole No Rounding to ISINTEGER.
  EXPECT_EQ(Item("JOBDAYS, STDCOSTQTY, ROQ, OMULTI, ISINTEGER", "GEAR"), "2.5/10/20/4/F");
  // The file gave 1 for each of these, so 3 and 5 from AddItem prove that the ignored row wrote
  // nothing.
  EXPECT_EQ(Item("JOBDAYS, ROQ", "KIT"), "3/5");
  // One entry, because only GEAR was written, and both switches were off at that moment. The next
  // check shows them on again after the run.
  EXPECT_EQ(form->Seen, (std::vector<std::string>{"FF"}));
  EXPECT_EQ(Switches(), "TT");
  // A made-to-order item has no minimum or multiple of its own.
  ExpectSuccess();
  RunAgain(*form, "Item ID,Min Order,Order Multiple\r\nCTO,50,6\r\n");
  // The file asked for 50 and 6. The run still ends in success, but the values from AddItem stay.
  EXPECT_EQ(Item("ROQ, OMULTI", "CTO"), "5/2");
}

TEST_F(PlanningImportTest, ACalculatedMinimumOrderIsLeftAsItIsWithAWarning) {
  AddItem("BUY", "P");
  // Policy 1 is the one the warning below calls Calculated.
  Exec("UPDATE ITEM SET ITEM_MINORDERPOLICY = 1");
  // The warning makes the import ask whether to go on; answering Yes lets it reach the success
  // message expected next. Both expectations must be in place before Run, which drives the whole
  // import.
  ExpectWarnings(ui::mrYes);
  ExpectSuccess();
  auto form = Run<TfrmImportItemMRPPurch>("Item ID,Min Order,Order Multiple\r\nBUY,-5,3\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{"2:3:Minimum Order field ignored because Min Order Policy = Calculated"}))
      << "the policy rule runs first and stops the range check";
  // The warning drops one field, not the row: ROQ keeps its 5 while the multiple from the same
  // line changes from 2 to 3.
  EXPECT_EQ(Item("ROQ, OMULTI", "BUY"), "5/3");
}

TEST_F(PlanningImportTest, LeadDaysRunFromOneTo999) {
  AddItem("BUY", "P");
  AddItem("MADE", "M");
  // 0 and 1000 lie just outside the allowed range. MADE has a valid 5 but is of type M, which this
  // import refuses.
  auto form = Run<TfrmImportItemMRPPurch>("Item ID,Lead Days\r\nBUY,0\r\nBUY,1000\r\nMADE,5\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:1:An Item's Lead Days must be between 1 and 999",
                                                      "3:1:An Item's Lead Days must be between 1 and 999",
                                                      "4:1:Only purchased Items may be modified by this import"}));
  EXPECT_EQ(Switches(), "TT") << "the switches come back after a rollback";
  ExpectSuccess();
  // The same form is used again after a refused run, this time with the highest value allowed.
  RunAgain(*form, "Item ID,Lead Days\r\nBUY,999\r\n");
  EXPECT_EQ(Item("LEADTIME", "BUY"), "999");
}

TEST_F(PlanningImportTest, SwitchesFoundOffRefuseEveryRowAndStayAsTheyWere) {
  AddItem("BUY", "P");
  // Turning off one of the two switches is enough for the import to refuse.
  Exec("UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'F'");
  auto form = Run<TfrmImportItemMRPPurch>("Item ID,Lead Days\r\nBUY,7\r\nBUY,8\r\n");
  const std::string message =
      "1:Lead Days Generator or MaxBomLevel has been turned off by another import or process.  Please wait for the "
      "import or process to complete before running this import";
  // The check applies to each row, so both lines carry the same message.
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:" + message, "3:" + message}));
  // The run must put back what it found. Ending with "TT" would turn on a switch that another
  // process had turned off.
  EXPECT_EQ(Switches(), "TF");
  EXPECT_EQ(Item("LEADTIME", "BUY"), "4");
}

TEST_F(PlanningImportTest, APendingTransactionStillGivesTheSwitchesBack) {
  AddItem("BUY", "P");
  // Opens a transaction on the company connection first, so the import meets one that it did not
  // start.
  Company().StartTransaction();
  // Emptied so that the last box examined below can only come from this run.
  ErrorBoxes.clear();
  Run<TfrmImportItemMRPPurch>("Item ID,Lead Days\r\nBUY,7\r\n");
  EXPECT_EQ(Switches(), "TT");
  Company().Rollback();
  // Checked again after the rollback, because switches given back inside the open transaction
  // would have that write undone with it.
  EXPECT_EQ(Switches(), "TT");
  // An assertion rather than an expectation, since calling back() on an empty vector is undefined.
  ASSERT_FALSE(ErrorBoxes.empty());
  EXPECT_NE(ErrorBoxes.back().find("There is currently a pending transaction."), std::string::npos);
}

// ---- Code items

class CodeItemsTest : public PlanningImportTest {
 protected:
  // Both analysis codes are for P-type items, which is why M1 exists as the item they must refuse.
  // WEEKLY is inactive from the start, so using it brings a warning.
  void SetUp() override {
    PlanningImportTest::SetUp();
    Exec("INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_MORP) VALUES (10, 'A', 'P')");
    Exec("INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_MORP) VALUES (11, 'B', 'P')");
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_ACTIVE) VALUES (20, 'WEEKLY', 'F')");
    for (const char* item : {"P1", "P2", "P3"}) AddItem(item, "P");
    AddItem("M1", "M");
    // P3 is the assignment already in place under code A. A full replace must remove it, an
    // incremental add must keep it, and a refused import must leave it alone.
    Exec(
        "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (1, 10, "
        "'P3')");
  }
  // The code argument is the numeric id, such as 10 for A or 20 for WEEKLY, not the code's text.
  // The inner select sorts the items, so the expected lists do not depend on the order of
  // insertion.
  std::string Assigned(const std::string& table, double code) {
    const bool cycle = table == "STCYCLE_ITEM";
    return Text(std::string("select list(I, ',') from (select ") +
                    (cycle ? "STCYCLE_ITEM_ITEMCODE" : "MRPSETAN_ITEM_ITEMCODE") + " I from " + table + " where " +
                    (cycle ? "STCYCLE_ITEM_CYCID" : "MRPSETAN_ITEM_MASTID") + " = :P1 order by 1)",
                {code});
  }
};

TEST_F(CodeItemsTest, AFileOfMoreThanOneCodeIsRefusedAndNothingIsDeleted) {
  auto form = Run<admin::TfrmImportItemMRPAnalysisItemsReplace>("Analysis Code,Item ID\r\nA,P1\r\nA,P2\r\nB,P1\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"4:1:More than one analysis code in file (A, B)"}));
  // P3 is still there, so the replace did not remove the old set before finding the file unusable.
  EXPECT_EQ(Assigned("MRPSETAN_ITEM", 10), "P3");
}

TEST_F(CodeItemsTest, AnOverLongCodeGivesOnlyItsLengthError) {
  // 31 characters is one over the limit. The code is also missing from MRPSETAN, yet the length
  // error stops the check that would report that.
  auto form =
      Run<admin::TfrmImportItemMRPAnalysisItemsUpdate>("Analysis Code,Item ID\r\n" + std::string(31, 'X') + ",P1\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:1:Field longer than 30 characters"}));
}

TEST_F(CodeItemsTest, AFullReplaceInsertsARepeatedItemOnceAndAnAddIgnoresAssignedItems) {
  ExpectSuccess().Times(2);
  // Each of the two runs has one ignored row and so asks about it once; No is the answer both
  // times.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "records were ignored", ui::mrNo).Times(2);
  auto form = Run<admin::TfrmImportItemMRPAnalysisItemsReplace>("Analysis Code,Item ID\r\nA,P1\r\nA,P2\r\nA,P1\r\n");
  // Kind 2 means the repeated P1 is ignored rather than refused, so the first P1 and P2 are still
  // saved.
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"4:2:Item P1 already assigned to this analysis code."}));
  EXPECT_EQ(Assigned("MRPSETAN_ITEM", 10), "P1,P2") << "the old set is gone";
  // Depends on the replace just done: P2 is now assigned and will be ignored, while P3 was removed
  // by it and can be added again.
  auto add = Run<admin::TfrmImportItemMRPAnalysisItemsUpdate>("Analysis Code,Item ID\r\nA,P2\r\nA,P3\r\n");
  EXPECT_EQ(Assigned("MRPSETAN_ITEM", 10), "P1,P2,P3");
  EXPECT_EQ(add->ErrorList.IgnoredCount(), 1);
}

TEST_F(CodeItemsTest, AFullReplaceWhoseRowsAreAllIgnoredCommitsAnEmptySet) {
  // P1 and P2 are each spoiled in a different way, so no row of the file can be written.
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'P1'");
  Exec("UPDATE ITEM SET CUSTMADE = 'T' WHERE ITEMCODE = 'P2'");
  // Ignored rows are not errors: the run still commits although it has nothing to insert.
  ExpectSuccess();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "records were ignored", ui::mrNo);
  auto form = Run<admin::TfrmImportItemMRPAnalysisItemsReplace>("Analysis Code,Item ID\r\nA,P1\r\nA,P2\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:2:Item P1 is not Active.", "3:2:Item P2 is a One-Off item."}));
  // P3 is gone as well, so the old set was deleted even though no new row took its place.
  EXPECT_EQ(Assigned("MRPSETAN_ITEM", 10), "");
}

TEST_F(CodeItemsTest, APurchasedItemsCodeRefusesAMadeItem) {
  auto form = Run<admin::TfrmImportItemMRPAnalysisItemsUpdate>("Analysis Code,Item ID\r\nA,P1\r\nA,M1\r\nA,NONE\r\n");
  EXPECT_EQ(Results(*form),
            (std::vector<std::string>{"3:1:Item M1 is a M-type item but this analysis code is for P-type items.",
                                      "4:1:Item NONE does not exist."}));
  EXPECT_EQ(Assigned("MRPSETAN_ITEM", 10), "P3");
}

TEST_F(CodeItemsTest, AnInactiveCycleCodeWarnsAndAnUnknownOneIsAnError) {
  ExpectWarnings(ui::mrYes);
  ExpectSuccess();
  auto form = Run<admin::TfrmImportItemCycleItemsUpdate>("Cycle Code,Item ID\r\nWEEKLY,M1\r\nWEEKLY,P1\r\n");
  // Both rows use WEEKLY, but the warning is given once, for the first of them.
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"2:3:Cycle code WEEKLY is inactive."}));
  // The cycle code takes a made and a purchased item together, unlike the analysis codes with
  // their item type.
  EXPECT_EQ(Assigned("STCYCLE_ITEM", 20), "M1,P1");
  auto missing = Run<admin::TfrmImportItemCycleItemsReplace>("Cycle Code,Item ID\r\nDAILY,P1\r\n");
  EXPECT_EQ(Results(*missing), (std::vector<std::string>{"2:1:Cycle code DAILY does not exist."}));
  // The refused replace leaves the set from the first run untouched.
  EXPECT_EQ(Assigned("STCYCLE_ITEM", 20), "M1,P1");
}

TEST_F(CodeItemsTest, EachImportNamesItselfAndItsCode) {
  struct Case {
    std::unique_ptr<coreui::TfrmImportGUI> form;
    int type;
    const char *name, *info;
  };
  Case cases[] = {
      {coreui::TfrmImportGUI::Create<admin::TfrmImportItemMRPAnalysisItemsReplace>(), 21,
       "MRP Analysis Code Items - Full Replace",
       "Deletes the existing analysis code item assignments and uses imported items to create a new set of item "
       "assignments.  NOTE: Import file must be limited to one Analysis Code."},
      {coreui::TfrmImportGUI::Create<admin::TfrmImportItemMRPAnalysisItemsUpdate>(), 22,
       "MRP Analysis Code Items - Incremental Add",
       "Adds imported items to the existing activity code item assignments set.  NOTE: Import file must be limited to "
       "one Analysis Code."},
      {coreui::TfrmImportGUI::Create<admin::TfrmImportItemCycleItemsReplace>(), 20, "Cycle Code Items - Full Replace",
       "Deletes the existing cycle code item assignments and uses imported items to create a new set of item "
       "assignments.  NOTE: Import file must be limited to one Cycle Code."},
      {coreui::TfrmImportGUI::Create<admin::TfrmImportItemCycleItemsUpdate>(), 19, "Cycle Code Items - Incremental Add",
       "Adds imported items to the existing cycle code item assignments set.  NOTE: Import file must be limited to one "
       "Cycle Code."}};
  // Taken by reference because each case owns its form through a unique_ptr and cannot be copied.
  for (const Case& c : cases) {
    EXPECT_EQ(c.form->Dataset().ImportType(), c.type);
    EXPECT_EQ(c.form->ImportName, c.name);
    EXPECT_EQ(c.form->ImportInfo, c.info);
  }
}

TEST_F(CodeItemsTest, TheChooserOpensTheImportOfItsModeAndCancelOpensNothing) {
  // Starts from an empty command table so the lookups below find what InstallAdminCommands
  // registers. The table is shared, so the test clears it again at its end.
  shell::ClearMenuCommands();
  admin::InstallAdminCommands();
  testing_support::TModalScript modals;
  std::vector<std::string> opened;
  // The handlers capture this and add by reference, so changing them between menu calls changes
  // how the dialog is answered: first Cancel, then OK with Replace, then OK with Add.
  ui::TModalResult answer = ui::mrCancel;
  bool add = false;
  modals.On<admin::TfrmMRPAnalysisImportDialog>([&](admin::TfrmMRPAnalysisImportDialog& d) {
    // Checked at each opening, before the choice is changed, so Replace must be the preset every
    // time.
    EXPECT_TRUE(d.rbReplace->Checked());
    if (add) d.rbAdd->SetChecked(true);
    d.SetModalResult(answer);
  });
  // Registered for the common base form, so it catches whichever import opens, notes its class
  // name and cancels it before any file is chosen.
  modals.On<coreui::TfrmImportGUI>([&](coreui::TfrmImportGUI& f) {
    opened.push_back(f.ClassName());
    f.SetModalResult(ui::mrCancel);
  });
  (*shell::FindMenuCommand("miMRPAnalysisCodeItemsImport"))(nullptr);
  answer = ui::mrOk;
  (*shell::FindMenuCommand("miMRPAnalysisCodeItemsImport"))(nullptr);
  add = true;
  (*shell::FindMenuCommand("miMRPAnalysisCodeItemsImport"))(nullptr);
  // Three menu calls give two entries, because the cancelled chooser opened no import.
  EXPECT_EQ(opened, (std::vector<std::string>{"TfrmImportItemMRPAnalysisItemsReplace",
                                              "TfrmImportItemMRPAnalysisItemsUpdate"}));
  int mode = 0;
  modals.On<admin::TfrmCycleCountImportDialog>(
      [](admin::TfrmCycleCountImportDialog& d) { d.SetModalResult(ui::mrCancel); });
  // Cancelling the cycle count chooser is reported through the return value and leaves the
  // caller's mode as it was.
  EXPECT_EQ(admin::AskCycleCountImportMode(mode), ui::mrCancel);
  EXPECT_EQ(mode, 0);
  shell::ClearMenuCommands();
}

}  // namespace
}  // namespace admin_tests
