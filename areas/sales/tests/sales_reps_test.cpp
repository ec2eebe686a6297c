/*
 * Covers the sales rep and commission code screens: what a post or a delete refuses, what is
 * remembered between openings and how the menu reaches them. Commission codes build on the reps,
 * since an allocation gives a rep a percentage of a code, and a code with allocations has to add
 * up to 100 before the user may leave it or close the screen. A refusal reaches the tests in three
 * ways: as an exception's text, as a silent abort after a message box, or as a close that is
 * denied.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/sales/setup/sale_codes.h"
#include "areas/sales/setup/sales_reps.h"
#include "areas/sales/setup/sales_setup_commands.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/program_state.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "core/ui/screens/dm_module.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

namespace sales_reps_test {
namespace {

using cust_test::PostError;
using cust_test::TScreen;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class SalesReps : public cust_test::CustMaster {
 protected:
  void SetUp() override {
    CustMaster::SetUp();
    Exec("INSERT INTO REPTYPE (REPTYPE, DESCRIPT) VALUES ('AGENT', 'Agent')");
    Exec("INSERT INTO REPTYPE (REPTYPE, DESCRIPT) VALUES ('STAFF', 'Staff')");
    Exec("INSERT INTO REPS (REPSID, DESCRIPT, REPTYPE) VALUES ('NORTH', 'North region', 'AGENT')");
    Exec("INSERT INTO REPS (REPSID, DESCRIPT, REPTYPE) VALUES ('SOUTH', 'South region', 'STAFF')");
  }
  void TearDown() override {
    // Menu commands outlive a test in a shared table, so they are emptied here, even when a test
    // ends early on an ASSERT.
    shell::ClearMenuCommands();
    CustMaster::TearDown();
  }
  // The post's refusal: an error's text, or "box" for a refusal shown in its own box; "" when it posted.
  static std::string Refusal(db::TDataSet& data) {
    // EAbort is the silent exception: the user has already seen the box, so there is no text to
    // compare. Catching it here lets a test tell the two kinds of refusal apart.
    try {
      return PostError(data);
    } catch (const base::EAbort&) {
      return "box";
    }
  }
};

TEST_F(SalesReps, ARepNeedsItsIdAndTypeAndADuplicateIsRefusedInABox) {
  TScreen<sales::TfrmRepsEdit> screen;
  sales::TfrmRepsEdit& f = *screen.form;
  db::TTable& t = f.tblReps;
  EXPECT_EQ(f.pcReps->ActivePage(), f.tsList);
  EXPECT_FALSE(f.edtRepsID->Enabled());
  f.btnNewClick();
  EXPECT_EQ(f.pcReps->ActivePage(), f.tsDetail);
  EXPECT_TRUE(f.edtRepsID->Enabled());
  EXPECT_TRUE(f.btnCancel->Enabled());
  EXPECT_EQ(f.edtRepsID->MaxLength(), 10);
  // One row goes through the whole series: the id is checked first, then the type, then whether
  // the id is taken. Each refusal leaves the row in edit for the next correction.
  EXPECT_EQ(Refusal(t), "Sorry - You need to specify a Resource ID");
  t.FieldByName("REPSID").SetAsString("NORTH");
  EXPECT_EQ(Refusal(t), "Sorry - You need to specify a Type ID");
  t.FieldByName("REPTYPE").SetAsString("AGENT");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Reps", ui::mrOk);
  EXPECT_EQ(Refusal(t), "box");
  EXPECT_TRUE(t.IsEditing());
  t.FieldByName("REPSID").SetAsString("O'Neil");
  t.FieldByName("NOTE").SetAsString("Covers the coast");
  EXPECT_EQ(Refusal(t), "");
  // The apostrophe in O'Neil is stored as a backtick, so the query has to look for O`Neil.
  EXPECT_EQ(Value("select REPTYPE || '/' || NOTE from REPS where REPSID = 'O`Neil'"), "AGENT/Covers the coast");
  EXPECT_FALSE(f.edtRepsID->Enabled());
  EXPECT_FALSE(f.btnCancel->Enabled());
  // An edit that keeps the rep's own id is no duplicate.
  ASSERT_TRUE(t.Locate("REPSID", base::Variant("SOUTH")));
  t.Edit();
  t.FieldByName("DESCRIPT").SetAsString("South and east");
  EXPECT_EQ(Refusal(t), "");
  f.btnNewClick();
  f.btnCancelClick();
  EXPECT_EQ(f.pcReps->ActivePage(), f.tsList);
  EXPECT_FALSE(t.IsEditing());
}

// The reps list of a user who keeps grid layouts comes back with its columns moved and sorted as left; a user
// without the right has no layout written.
TEST_F(SalesReps, TheListComesBackSortedAndMovedForAUserWhoKeepsGridLayouts) {
  coreui_tests::TProgramFolder program;
  const double clerk = LogIn("CLERK", "T");
  TModalScript modal;
  // The modal handler calls whatever work holds at that moment, so each opening of the screen can
  // do something different before it closes.
  std::function<void(sales::TfrmRepsEdit&)> work;
  modal.On<sales::TfrmRepsEdit>([&](sales::TfrmRepsEdit& form) {
    work(form);
    form.Close();
  });
  const auto rearrange = [](sales::TfrmRepsEdit& form) {
    ui::TDBGrid& grid = *form.dbgReps;
    grid.FindColumn("dbgRepsREPTYPE")->SetIndex(0);
    grid.FindColumn("dbgRepsDESCRIPT")->SetSortOrder(ui::TSortOrder::soDescending);
  };
  work = rearrange;
  sales::ShowSalesReps();
  ui::Application().ProcessMessages();  // the closed screen freed
  work = [](sales::TfrmRepsEdit& form) {
    ui::TDBGrid& grid = *form.dbgReps;
    EXPECT_EQ(grid.Columns(0)->Name(), "dbgRepsREPTYPE");
    ui::TGridColumn* description = grid.FindColumn("dbgRepsDESCRIPT");
    EXPECT_EQ(description->SortOrder(), ui::TSortOrder::soDescending);
    // Descending order puts South region above North region, so the first row shows that the data
    // was sorted and not just the column marked.
    EXPECT_EQ(grid.CellText(0, description), "South region");
  };
  sales::ShowSalesReps();
  ui::Application().ProcessMessages();  // the closed screen freed

  SetGridDef(clerk, "F");
  // The earlier openings left a layout file behind. It is removed so that a file found at the end
  // could only come from the third opening, made without the right.
  std::filesystem::remove(coreui::GridLayoutFilePath());
  work = rearrange;
  sales::ShowSalesReps();
  ui::Application().ProcessMessages();  // the closed screen freed
  EXPECT_FALSE(std::filesystem::exists(coreui::GridLayoutFilePath()));
  // The checks of the second opening sit inside the handler and would be skipped without notice if
  // the screen never opened; the count rules that out.
  EXPECT_EQ(modal.Shown().size(), 3u);
}

TEST_F(SalesReps, ASecondRepWithAQuoteInItsIdMeetsTheDuplicateMessage) {
  Exec("INSERT INTO REPS (REPSID, DESCRIPT, REPTYPE) VALUES ('O`Brien', 'West region', 'AGENT')");
  TScreen<sales::TfrmRepsEdit> screen;
  db::TTable& t = screen.form->tblReps;
  screen.form->btnNewClick();
  // Typed with an apostrophe, while the stored id has a backtick. The duplicate check has to
  // compare the converted id, or this row would pass it and reach the table as a second O`Brien.
  t.FieldByName("REPSID").SetAsString("O'Brien");
  t.FieldByName("REPTYPE").SetAsString("STAFF");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Reps", ui::mrOk);
  EXPECT_EQ(Refusal(t), "box");
  EXPECT_TRUE(t.IsEditing());
  // Ends the refused insert, so that the move to the stored rep does not try to post it.
  t.Cancel();
  // The rep itself, its id typed again with the quote, is no duplicate of itself.
  ASSERT_TRUE(t.Locate("REPSID", base::Variant("O`Brien")));
  t.Edit();
  t.FieldByName("REPSID").SetAsString("O'Brien");
  t.FieldByName("DESCRIPT").SetAsString("West and north");
  EXPECT_EQ(Refusal(t), "");
  EXPECT_EQ(Value("select count(*) || '/' || max(DESCRIPT) from REPS where REPSID = 'O`Brien'"), "1/West and north");
}

TEST_F(SalesReps, ARepWithAllocationsStaysAndOutputNeedsTheList) {
  Exec("INSERT INTO REPCOMMISSION (UNIQID, CODE, REPSID, PERCENTAGE) VALUES (1, 'C1', 'NORTH', 100)");
  TScreen<sales::TfrmRepsEdit> screen;
  sales::TfrmRepsEdit& f = *screen.form;
  TScriptedDialogs dialogs;
  // For a rep with allocations the warning comes in place of the question, so only the deletion of
  // SOUTH asks for confirmation.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This Rep is linked to Rep Commission", ui::mrOk);
  ASSERT_TRUE(f.tblReps.Locate("REPSID", base::Variant("NORTH")));
  f.btnDeleteClick();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record ?", ui::mrYes);
  ASSERT_TRUE(f.tblReps.Locate("REPSID", base::Variant("SOUTH")));
  f.btnDeleteClick();
  EXPECT_EQ(Value("select list(REPSID) from REPS"), "NORTH");
  // Output follows the visible page: the list can go to Excel, and after the double click has
  // opened the detail page it cannot.
  f.btnOutputClick();
  EXPECT_EQ(core::GridOutputScreenName, "ResourceList");
  EXPECT_TRUE(coreui::DmModule().mnuOutToExcel->Enabled());
  f.dbgRepsDblClick();
  EXPECT_EQ(f.pcReps->ActivePage(), f.tsDetail);
  f.btnOutputClick();
  EXPECT_FALSE(coreui::DmModule().mnuOutToExcel->Enabled());
  // The type list reads the types again when it is entered.
  Exec("INSERT INTO REPTYPE (REPTYPE, DESCRIPT) VALUES ('DEALER', 'Dealer')");
  f.cboRepTypeEnter();
  EXPECT_EQ(f.cboRepType->Items().Count(), 3);
}

// ---- commission codes

class CommissionCodes : public SalesReps {
 protected:
  // C1 comes first and is the row the screen opens on; C2 exists so that there is a code to move
  // to.
  void SetUp() override {
    SalesReps::SetUp();
    Exec("INSERT INTO SALECODE (CODE, DESCRIPT, PAYTIME) VALUES ('C1', 'Shared', 'INVOICING')");
    Exec("INSERT INTO SALECODE (CODE, DESCRIPT, PAYTIME) VALUES ('C2', 'North alone', 'INVOICING')");
  }
  // Adds a share for a rep under the current code. The post succeeds even while the total is not
  // yet 100, as shares are entered one by one and the balance is checked later, on leaving the
  // code.
  void Allocate(sales::TfrmSaleCode& f, const std::string& rep, double share) {
    f.EnterGrid(f.dbgRepCommission);
    f.tblRepCommission.Append();
    f.tblRepCommission.FieldByName("REPSID").SetAsString(rep);
    f.tblRepCommission.FieldByName("PERCENTAGE").SetAsFloat(share);
    ASSERT_EQ(PostError(f.tblRepCommission), "");
  }
  // Leaving an unbalanced code is refused by an exception out of Next itself. Its text is
  // returned, and an empty one means that the move went through.
  static std::string MoveError(db::TDataSet& codes) {
    try {
      codes.Next();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(CommissionCodes, SixtyAndFortyBalanceAndSixtyAloneHoldsTheCodeAndTheScreen) {
  TScreen<sales::TfrmSaleCode> screen;
  sales::TfrmSaleCode& f = *screen.form;
  ASSERT_EQ(f.tblSaleCode.FieldByName("CODE").AsString(), "C1");
  Allocate(f, "NORTH", 60);
  EXPECT_EQ(f.tblRepCommission.FieldByName("DESCRIPT").AsString(), "North region");
  EXPECT_EQ(f.tblRepCommission.FieldByName("REPTYPE").AsString(), "AGENT");
  // 60 is short of 100, so C1 is out of balance until SOUTH adds the other 40.
  EXPECT_FALSE(sales::CommissionCodeBalanced("C1"));
  f.EnterGrid(f.dbgSaleCode);
  EXPECT_EQ(MoveError(f.tblSaleCode), "Allocation Percentage are not balance");
  EXPECT_EQ(f.tblSaleCode.FieldByName("CODE").AsString(), "C1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Allocation shares are not balance", ui::mrOk);
  bool canClose = true;
  f.OnCloseQuery(&f, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(f.FocusedGrid(), f.dbgSaleCode);
  Allocate(f, "SOUTH", 40);
  EXPECT_TRUE(sales::CommissionCodeBalanced("C1"));
  f.EnterGrid(f.dbgSaleCode);
  EXPECT_EQ(MoveError(f.tblSaleCode), "");
  EXPECT_EQ(f.tblSaleCode.FieldByName("CODE").AsString(), "C2");  // no allocations: balanced
  // canClose still holds false from the refused close, so the true expected here has to be set by
  // the handler itself.
  f.OnCloseQuery(&f, canClose);
  EXPECT_TRUE(canClose);
}

TEST_F(CommissionCodes, CodesAndAllocationsAreCheckedBeforeTheyAreStored) {
  TScreen<sales::TfrmSaleCode> screen;
  sales::TfrmSaleCode& f = *screen.form;
  db::TTable& codes = f.tblSaleCode;
  f.EnterGrid(f.dbgSaleCode);
  codes.Append();
  EXPECT_EQ(codes.FieldByName("PAYTIME").AsString(), "INVOICING");
  EXPECT_EQ(PostError(codes), "Sale Code can not be blank");
  codes.FieldByName("CODE").SetAsString("C1");
  EXPECT_EQ(PostError(codes), "Duplicate Sale Code");
  codes.FieldByName("CODE").SetAsString("C3");
  codes.FieldByName("PAYTIME").Clear();
  EXPECT_EQ(PostError(codes), "PayTime can not be blank");
  codes.FieldByName("PAYTIME").SetAsString("INVOICING");
  EXPECT_EQ(PostError(codes), "");
  codes.Edit();
  codes.FieldByName("DESCRIPT").SetAsString("Kept code");  // its own code is no duplicate
  EXPECT_EQ(PostError(codes), "");

  // C3 is the current code after its post, so the share goes to it. 50 on its own is accepted
  // here.
  Allocate(f, "NORTH", 50);
  EXPECT_EQ(Value("select CODE from REPCOMMISSION"), "C3");
  f.tblRepCommission.Append();
  EXPECT_EQ(PostError(f.tblRepCommission), "Please enter the Rep Name");
  f.tblRepCommission.FieldByName("REPSID").SetAsString("NORTH");
  EXPECT_EQ(PostError(f.tblRepCommission), "Duplicate Rep name");
  f.tblRepCommission.FieldByName("REPSID").SetAsString("NOBODY");  // not a rep: the copied columns stay
  EXPECT_EQ(f.tblRepCommission.FieldByName("DESCRIPT").AsString(), "North region");
  // Clearing the rep also clears the columns copied from it, unlike an unknown id.
  f.tblRepCommission.FieldByName("REPSID").SetAsString("");
  EXPECT_TRUE(f.tblRepCommission.FieldByName("DESCRIPT").IsNull());
  f.btnCancelClick();
  EXPECT_FALSE(f.tblRepCommission.IsEditing());
  ASSERT_TRUE(f.tblRepCommission.Locate("REPSID", base::Variant("NORTH")));
  f.tblRepCommission.Edit();
  f.tblRepCommission.FieldByName("PERCENTAGE").SetAsFloat(100);  // the same rep with another share
  EXPECT_EQ(PostError(f.tblRepCommission), "");
  EXPECT_EQ(Value("select cast(PERCENTAGE as integer) from REPCOMMISSION"), "100");
}

TEST_F(CommissionCodes, ACodeInUseStaysAndAnUnusedOneTakesItsAllocationsAlong) {
  Exec("INSERT INTO SALECODE (CODE, PAYTIME) VALUES ('C3', 'INVOICING')");
  Exec("INSERT INTO REPCOMMISSION (UNIQID, CODE, REPSID, PERCENTAGE) VALUES (1, 'C1', 'NORTH', 100)");
  Exec("INSERT INTO REPCOMMISSION (UNIQID, CODE, REPSID, PERCENTAGE) VALUES (2, 'C3', 'SOUTH', 100)");
  // C1 is held by a commission and C2 by a customer, whose code sits in REF2. C3 has an allocation
  // but no such user, so it is the one that can go.
  Exec("INSERT INTO COMMISSION (COMMISSIONID, SALECODE) VALUES (1, 'C1')");
  Exec("UPDATE CUST SET REF2 = 'C2' WHERE CUSTNAME = 'Acme'");
  TScreen<sales::TfrmSaleCode> screen;
  sales::TfrmSaleCode& f = *screen.form;
  f.EnterGrid(f.dbgSaleCode);
  TScriptedDialogs dialogs;
  const struct {
    const char *Code, *Warning;
  } cases[] = {{"C1", "Sorry - There are existing Commission with this"},
               {"C2", "Sorry - There are existing Customer with this"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    ASSERT_TRUE(f.tblSaleCode.Locate("CODE", base::Variant(c.Code)));
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.Warning, ui::mrOk);
    f.btnDeleteClick();
  }
  ASSERT_TRUE(f.tblSaleCode.Locate("CODE", base::Variant("C3")));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to Delete this record?", ui::mrYes);
  f.btnDeleteClick();
  EXPECT_EQ(Value("select list(CODE) from (select CODE from SALECODE order by CODE)"), "C1,C2");
  EXPECT_EQ(Value("select list(CODE) from REPCOMMISSION"), "C1");
  // A rep allocated to a code cannot go either.
  f.EnterGrid(f.dbgRepCommission);
  ASSERT_TRUE(f.tblSaleCode.Locate("CODE", base::Variant("C1")));
  // With the allocations grid entered, the delete is aimed at the share of C1 and not at the code.
  // The answer No keeps it, so one row is left.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to Delete this record?", ui::mrNo);
  f.btnDeleteClick();
  EXPECT_EQ(Count("select count(*) from REPCOMMISSION"), 1);
}

TEST_F(CommissionCodes, NewOffersACodeOrARepAndOutputFollowsTheGrid) {
  TScreen<sales::TfrmSaleCode> screen;
  sales::TfrmSaleCode& f = *screen.form;
  // New opens a menu here; the insert starts when one of its two entries is clicked.
  f.btnNewClick();
  ui::TMenuItem* items = coreui::DmModule().PopupMenu->Items();
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Items(0)->Caption(), "Commission Code");
  EXPECT_EQ(items->Items(1)->Caption(), "Sales Rep");
  items->Items(1)->Click();
  ASSERT_EQ(f.tblRepCommission.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(f.tblRepCommission.FieldByName("CODE").AsString(), "C1");
  EXPECT_DOUBLE_EQ(f.tblRepCommission.FieldByName("PERCENTAGE").AsFloat(), 0);
  // Drops the unfinished row, which has no rep and could not be posted when the focus changes.
  f.tblRepCommission.Cancel();
  f.EnterGrid(f.dbgRepCommission);
  f.btnOutputClick();
  EXPECT_EQ(core::GridOutputScreenName, "Rep Allocation List");
  f.EnterGrid(f.dbgSaleCode);
  f.btnOutputClick();
  EXPECT_EQ(core::GridOutputScreenName, "Commission Code List");
}

TEST_F(CommissionCodes, TheMenuCommandsOpenTheScreens) {
  sales::InstallSalesSetupCommands();
  TModalScript modal;
  std::vector<std::string> captions;
  // A modal screen holds up the command until it is closed, so each handler notes the caption and
  // closes its form at once.
  modal.On<sales::TfrmRepsEdit>([&](sales::TfrmRepsEdit& form) {
    captions.push_back(form.Caption());
    form.Close();
  });
  modal.On<sales::TfrmSaleCode>([&](sales::TfrmSaleCode& form) {
    captions.push_back(form.Caption());
    form.Close();
  });
  for (const char* item : {"Rep1", "SalesCode2"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Sales Reps", "Commission Codes"}));
}

}  // namespace
}  // namespace sales_reps_test
