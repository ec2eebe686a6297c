/*
 * Edits plan lines through the MRP main form as a user would and checks both the row on the screen
 * (memPlan_) and the stored one in MRPPLAN. A test first seeds the session, items, line cards and
 * prices with SQL, then calls Continue, which opens the form on the session in progress; rows the
 * form should load must be there before that call. Edits go through the grid, a menu handler or a
 * popup driven by TModalScript. An edit typed into the grid reaches the database when memPlan_
 * posts the row, while the popups and menu actions save by themselves.
 */
#include <gtest/gtest.h>

#include "areas/mrp/plan/mrp_day_popups.h"
#include "areas/mrp/plan/mrp_launch.h"
#include "areas/mrp/plan/mrp_line_card_popups.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/mrp/plan/mrp_review.h"
#include "areas/mrp/plan/mrp_split_job.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/work_days.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/popdrp_intfc.h"
#include "testing/ui/ui_script.h"

using namespace mrp;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

class MRPPlanEditingTest : public mrp_test::MRPScreenTest {
 protected:
  void SetUp() override {
    MRPScreenTest::SetUp();
    // The linker hooks are shared by the whole process. A copy is kept so that a test may replace
    // one of them.
    previousHooks_ = coreui::TVyxFormLinker::Hooks();
  }
  void TearDown() override {
    // Put back before the base fixture goes down, so a replaced hook can't reach the next test.
    coreui::TVyxFormLinker::Hooks() = previousHooks_;
    MRPScreenTest::TearDown();
  }
  // A PO level with one purchase of PA from SUPA, on the screen.
  TfrmMRPMain* OnePOLine() {
    InProgress(2);
    PlanItem("PA", "P");
    PlanLine(1, "PA", 0, 4, 0, "SUPA");
    return Continue();
  }
  // Opens the plan form in the way the launch screen's Continue choice does. The tests use the
  // returned pointer and don't delete it.
  static TfrmMRPMain* Continue() {
    TfrmMRPMain* form = coreui::TVyxForm::CreateSingleInstance<TfrmMRPMain>();
    form->SetLaunchResult(lrContinue);
    return form;
  }
  void Card(const std::string& item, const std::string& supplier, double multiplier, double unum) {
    // Adds a supplier line card. XQTY is the multiplier between PO Qty and supplier quantity, and
    // unum is the row's key, so cards of one test need different numbers. The supplier is bound
    // twice, the second time to build the part number 'P-SUPA'.
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, UOM, XQTY) VALUES (?, ?, 'Supplier', ?, "
         "'P-' || ?, 'BOX', ?)",
         {unum, item, supplier, supplier, multiplier});
  }
  void Price(double id, const std::string& item, const std::string& supplier, double price) {
    // The price starts yesterday, so it is already in effect today.
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA) VALUES (?, ?, ?, ?, CURRENT_DATE - 1, "
         "'F')",
         {id, supplier, item, price});
  }
  // Types through the focused grid cell so that the column's own checks run. The row may stay in
  // edit afterwards; callers post it when they need it stored.
  static void Type(TfrmMRPMain& f, const char* field, const std::string& text) {
    ui::TDBGrid* g = f.CurrentGrid();
    g->SetFocusedColumn(g->ColumnByFieldName(field));
    g->UserEditCell(text);
  }
  // Returns the message with which the cell refused the text, or an empty string if it was
  // accepted. A refused row can be left in edit.
  static std::string Refusal(TfrmMRPMain& f, const char* field, const std::string& text) {
    try {
      Type(f, field, text);
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
  // Why a dialog's Save refused, or nothing.
  template <class D>
  static std::string SaveRefusal(D& dialog) {
    try {
      dialog.btnSaveClick();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
  // Draws the focused row, where the selection can hide a cell's own colours; use DrawUnselected
  // to check those.
  static ui::TCellDrawInfo Draw(TfrmMRPMain& f, const char* field) {
    ui::TDBGrid* g = f.CurrentGrid();
    return g->DrawCell(g->FocusedRow(), g->ColumnByFieldName(field));
  }
  // A row as drawn while another one is selected.
  static ui::TCellDrawInfo DrawUnselected(TfrmMRPMain& f, int row, const char* field) {
    // Fails the test if the row is the focused one. Callers move the cursor away first.
    ui::TDBGrid* g = f.CurrentGrid();
    EXPECT_NE(row, g->FocusedRow());
    ui::TCellDrawInfo info = g->DrawCell(row, g->ColumnByFieldName(field));
    return info;
  }
  double F(TfrmMRPMain& f, const char* field) { return f.memPlan_.FieldByName(field).AsFloat(); }
  coreui::TVyxFormLinker::THooks previousHooks_;
};

// Typing either quantity recalculates the other: 10 x 12 = 120 forward, and 60 / 12 = 5 back.
TEST_F(MRPPlanEditingTest, POQtyAndSuppQtyFollowEachOtherThroughTheMultiplier) {
  InProgress(2);
  PlanItem("PA", "P");
  Card("PA", "SUPA", 12, 1);
  Card("PA", "SUPB", 2, 2);
  PlanLine(1, "PA", 0, 4, 0, "SUPA");
  TfrmMRPMain* f = Continue();
  Type(*f, "MRPPLAN_ACTQTY", "10");
  f->memPlan_.Post();
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_SUPPQTY"), 120);
  Type(*f, "MRPPLAN_SUPPQTY", "60");
  f->memPlan_.Post();
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_ACTQTY"), 5);
  EXPECT_EQ(Number("SELECT MRPPLAN_ACTQTY FROM MRPPLAN WHERE MRPPLAN_ID = 1"), 5);
  EXPECT_EQ(Number("SELECT MRPPLAN_SUPPQTY FROM MRPPLAN WHERE MRPPLAN_ID = 1"), 60);

  // Another supplier: the typed supplier quantity no longer holds, it follows PO Qty.
  f->CurrentGrid()->SetFocusedColumn(f->CurrentGrid()->ColumnByFieldName("MRPPLAN_SUPPLIER"));
  // Sets the supplier on the row and then reloads its line card, which also saves the row without
  // an explicit Post. SUPB's multiplier of 2 applies to the kept PO Qty: 5 x 2 = 10, not the 60
  // typed before.
  f->memPlan_.Edit();
  f->memPlan_.FieldByName("MRPPLAN_SUPPLIER").SetAsString("SUPB");
  f->ReloadSupplierLineCard();
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_ACTQTY"), 5);
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_SUPPQTY"), 10);
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPUOM").AsString(), "BOX");
  EXPECT_EQ(Text("SELECT MRPPLAN_SUPPLIER FROM MRPPLAN WHERE MRPPLAN_ID = 1"), "SUPB");

  // The refusal texts name the column by its caption. Text that is no number is quoted back, while
  // a negative number gets a message of its own.
  for (const auto& [text, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"abc", "\"abc\" is not a valid PO Qty"}, {"-1", "PO Qty cannot be negative"}})
    EXPECT_EQ(Refusal(*f, "MRPPLAN_ACTQTY", text), refusal);
  EXPECT_EQ(Refusal(*f, "MRPPLAN_ACTQTY", "2.5"), "");  // decimals are for jobs only
}

// PA has no price for its supplier. PB has one of 10 in EUR, whose rate is 2 to the home unit, so
// the two rows show both ends of the price display.
TEST_F(MRPPlanEditingTest, PricesShowTheirOriginAndAForeignSuppliersCurrency) {
  Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('EUR', 'N', 'E', 'T')");
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (2, 'EUR', 2, CURRENT_DATE - 30, NULL)");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('EUROSUP', 'Active', 'EUR')");
  InProgress(2);
  PlanItem("PA", "P");
  PlanItem("PB", "P");
  Card("PB", "EUROSUP", 1, 1);
  Price(1, "PB", "EUROSUP", 10);
  PlanLine(1, "PA", 0, 4, 0, "SUPA");
  PlanLine(2, "PB", 0, 4, 0, "EUROSUP");
  TfrmMRPMain* f = Continue();

  ASSERT_TRUE(f->memPlan_.Locate("MRPPLAN_ID", base::Variant(1.0)));
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "NO PRICE");
  ui::TCellDrawInfo none = Draw(*f, "MRPPLAN_SUPPPRICE");  // red bold even when selected
  EXPECT_EQ(none.FontColor, ui::clRed);
  EXPECT_EQ(none.FontStyle, ui::fsBold);
  EXPECT_EQ(none.Text, "$0.0000");  // unit-cost decimals; the home currency has no prefix

  ASSERT_TRUE(f->memPlan_.Locate("MRPPLAN_ID", base::Variant(2.0)));
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "Item Source");
  // Selects row 0 so that PB, in row 1, is drawn with its own colours and not those of the
  // selection.
  f->memPlan_.First();
  ui::TCellDrawInfo foreign = DrawUnselected(*f, 1, "MRPPLAN_SUPPPRICE");
  EXPECT_EQ(foreign.Text.substr(0, 5), "EUR  ");
  EXPECT_NE(foreign.Text.find("E10.00"), std::string::npos) << foreign.Text;
  EXPECT_EQ(foreign.FontColor, ui::TColor(0x008000));
  f->memPlan_.Last();
  EXPECT_DOUBLE_EQ(F(*f, "UNITPRICE"), 5);  // 10 EUR at 2 EUR to the home unit
}

TEST_F(MRPPlanEditingTest, ASplitLineHasAYellowReadOnlyJobQtyUntilTheSplitIsCancelled) {
  InProgress(1);
  PlanItem("M1", "M");
  PlanItem("M2", "M");
  PlanLine(1, "M1", 0, 100, 0);
  PlanLine(2, "M2", 0, 100, 0);
  TfrmMRPMain* f = Continue();
  EXPECT_EQ(Refusal(*f, "MRPPLAN_ACTQTY", "1.5"), "Job Qty values cannot have decimals");
  // The refused 1.5 leaves the row in edit; it is dropped before the split is made.
  f->memPlan_.Cancel();
  ui::TGridColumn* qty = f->CurrentGrid()->ColumnByFieldName("MRPPLAN_ACTQTY");
  EXPECT_FALSE(qty->ReadOnly);

  TModalScript modal;
  modal.On<TfrmMRPSplitJob>([](TfrmMRPSplitJob& s) {
    EXPECT_DOUBLE_EQ(s.PlannedTotal(), 100);
    // A new split opens with one row of 0. Making it 60 leaves 40 for Add, so the save finds the
    // full 100 in two rows.
    s.memSplit.Edit();
    s.memSplit.FieldByName("QTY").SetAsFloat(60);
    s.btnAddClick();  // takes the 40 left
    s.btnSaveClick();
  });
  f->mnuSplitCreateClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSPLIT WHERE MRPSPLIT_PLANID = 1"), 2);
  // ReadOnly belongs to the column, not to a cell, so the form has to set it again each time the
  // current row or its split changes.
  EXPECT_TRUE(qty->ReadOnly);
  f->memPlan_.Next();
  EXPECT_FALSE(qty->ReadOnly);  // the other line has no split
  EXPECT_EQ(DrawUnselected(*f, 0, "MRPPLAN_ACTQTY").Color, ui::TColor(0x00FFFF));
  // Only the quantity cell turns yellow; the item cell of the same row keeps its usual colour.
  EXPECT_EQ(DrawUnselected(*f, 0, "MRPPLAN_ITEMID").Color, ui::TColor(0xE9ECED));

  f->memPlan_.First();
  f->mnuSplitCancelClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSPLIT WHERE MRPSPLIT_PLANID = 1"), 0);
  EXPECT_FALSE(qty->ReadOnly);
  // Moves off the first line so that its cell can be drawn without the selection, now back to the
  // plain window colour.
  f->memPlan_.Next();
  EXPECT_EQ(DrawUnselected(*f, 0, "MRPPLAN_ACTQTY").Color, ui::clWindow);
}

// The supplier exists but is not active, so the tick is answered with the line's errors and taken
// back both on the screen and in the table.
TEST_F(MRPPlanEditingTest, TickingALineWithAnInactiveSupplierShowsItsErrorsAndTakesTheTickBack) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('OLDSUP', 'Non-Active', 'USD')");
  InProgress(2);
  PlanItem("PA", "P");
  PlanLine(1, "PA", 0, 4, 0, "OLDSUP");
  TfrmMRPMain* f = Continue();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "This item contains the following errors:\r\n\r\nThe Supplier is inactive.\r\n\r\nThis item cannot "
                 "be converted.",
                 ui::mrOk);
  f->CurrentGrid()->SetFocusedColumn(f->CurrentGrid()->ColumnByFieldName("MRPPLAN_CONVERT"));
  f->CurrentGrid()->UserToggleCheck();
  // Posts an edit that may still be pending, so both checks below see the final state.
  f->memPlan_.CheckBrowseMode();
  EXPECT_EQ(f->memPlan_.FieldByName("MRPPLAN_CONVERT").AsInteger(), 0);
  EXPECT_EQ(Number("SELECT MRPPLAN_CONVERT FROM MRPPLAN"), 0);
  // The error number is a set of bits, each adding one sentence. 1 | 64 gives the item and the
  // currency message, in bit order, between the fixed opening and closing.
  EXPECT_EQ(TfrmMRPMain::PlanLineErrorText(1 | 64),
            "This item contains the following errors:\r\n\r\nThe Item ID is invalid.\r\nThe supplier currency is "
            "invalid, inactive, or has no exchange rate.\r\n\r\nThis item cannot be converted.");
}

// The CTO quantity can't be typed. The button sets it to 0 and on the next click takes the 7 back
// from MRPPLAN_CTO_PLANQTY, which is why that column is filled in first.
TEST_F(MRPPlanEditingTest, TheCTOJobQtyButtonTogglesBetweenZeroAndTheOrdersQuantity) {
  InProgress(0);
  PlanItem("C1", "M");
  PlanLine(1, "C1", 0, 7, 0);
  Exec("UPDATE MRPPLAN SET MRPPLAN_CTO_PLANQTY = 7");
  TfrmMRPMain* f = Continue();
  EXPECT_TRUE(f->CurrentGrid()->ColumnByFieldName("MRPPLAN_ACTQTY")->ReadOnly);
  f->gridCTO_MRPPLAN_ACTQTYButtonClick();
  EXPECT_EQ(Number("SELECT MRPPLAN_ACTQTY FROM MRPPLAN"), 0);
  f->gridCTO_MRPPLAN_ACTQTYButtonClick();
  EXPECT_EQ(Number("SELECT MRPPLAN_ACTQTY FROM MRPPLAN"), 7);
}

// The line starts out in the No Action list, dated 20 days back. Moving it to the planned jobs
// must not keep a start in the past.
TEST_F(MRPPlanEditingTest, MovingANoActionLineDatesItFromTodayAndDisablesConvert) {
  InProgress(1);
  PlanItem("M1", "M");
  PlanLine(1, "M1", 1, 0, 0);
  Exec("UPDATE MRPPLAN SET MRPPLAN_USERJOBSTART = CURRENT_DATE - 20, MRPPLAN_JOBSTART = CURRENT_DATE - 20, "
       "MRPPLAN_USERJOBDAYS = 1");
  // Both answers are scripted before Continue, as the first question comes up while the form
  // opens. Answering yes to it leaves the form in display mode 1.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Only future requirements exist", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to add this item to the Planned Jobs list?", ui::mrYes);
  TfrmMRPMain* f = Continue();
  ASSERT_EQ(f->DisplayMode(), 1);
  ui::TDBGrid* g = f->CurrentGrid();
  // The hand cursor and the hint belong to the move image only, so the mouse is placed two pixels
  // inside that cell and then inside the item cell, where the cursor must go back to normal.
  const ui::TRect move = g->CellRect(0, g->ColumnByFieldName("MOVEIMGIDX"));
  g->UserMouseMove(0, move.Left + 2, move.Top + 2);
  EXPECT_EQ(g->Cursor(), ui::crHandPoint);
  EXPECT_EQ(g->Hint(), "Move to Planned Job list");
  const ui::TRect item = g->CellRect(0, g->ColumnByFieldName("MRPPLAN_ITEMID"));
  g->UserMouseMove(0, item.Left + 2, item.Top + 2);
  EXPECT_EQ(g->Cursor(), ui::crDefault);
  f->CurrentGrid()->UserClickCell(0, f->CurrentGrid()->ColumnByFieldName("MOVEIMGIDX"));
  EXPECT_EQ(Number("SELECT MRPPLAN_GROUPNO FROM MRPPLAN"), 0);
  // Dated from the first shop day, today on a working day.
  const base::TDateTime today = core::GetServerDate();
  // The expected difference is worked out with the same shop calendar, so the test holds on any
  // day. Run on a Saturday with Monday as the next shop day, it is 2.
  EXPECT_EQ(Number("SELECT DATEDIFF(DAY FROM CURRENT_DATE TO MRPPLAN_USERJOBSTART) FROM MRPPLAN"),
            core::TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(nullptr, today).value - today.value);
  // The line has left the list on the screen, which stays on No Action and is now empty, so there
  // is nothing to convert.
  EXPECT_TRUE(f->memPlan_.IsEmpty());
  EXPECT_FALSE(f->btnConvert->Enabled());
}

// A NULL in MRPPLAN_NOTES means that the text built from the item is shown. The planner's own text
// is stored only once he types it.
TEST_F(MRPPlanEditingTest, NotesDefaultToTheItemUntilThePlannerTypesHisOwn) {
  InProgress(1);
  PlanItem("M1", "M");
  PlanLine(1, "M1", 0, 5, 0);
  TfrmMRPMain* f = Continue();
  EXPECT_EQ(f->memNotes->Text(), "Item ID: M1; Description: M1 part");
  EXPECT_FALSE(f->chkNotesOverride->Checked());
  // Changing the text ticks the override box by itself; the text is saved when the field is left.
  f->memNotes->SetText("Rush this one");
  EXPECT_TRUE(f->chkNotesOverride->Checked());
  f->edtNotesExit();
  EXPECT_EQ(Text("SELECT MRPPLAN_NOTES FROM MRPPLAN"), "Rush this one");
  f->chkNotesOverride->SetChecked(false);
  f->chkNotesOverride->Click();
  // Unticking stores NULL and not a copy of the default text, so the line shows the item's text
  // again.
  EXPECT_TRUE(Scalar("SELECT MRPPLAN_NOTES FROM MRPPLAN").IsNull());
  EXPECT_EQ(f->memNotes->Text(), "Item ID: M1; Description: M1 part");
}

TEST_F(MRPPlanEditingTest, AUserWithoutStockItemsGetsNoLineCardDialog) {
  TfrmMRPMain* f = OnePOLine();
  // Hides the stock menu item from this user after the form has opened. The line card menu has to
  // ask the hook when it is clicked.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "mnustock"; };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This user does not have module security access to this function.",
                 ui::mrOk);
  f->mnuSuppAddEditClick(true);  // an unscripted dialog would fail the test
}

// The dialog is set up without being shown, so its controls can be checked directly. PA has no
// card yet, so the first one has to be the default and the box can't be unticked.
TEST_F(MRPPlanEditingTest, TheFirstSupplierCardIsTheDefaultAndTheMultiplierMustBeAPositiveNumber) {
  PlanItem("PA", "P");
  ui::TOwned<TfrmMRPSupplierLineCardPopup> d(ui::Create<TfrmMRPSupplierLineCardPopup>(&ui::Application()));
  ASSERT_TRUE(d->Setup("PA", "", "EA"));
  EXPECT_EQ(d->Caption(), "Add Supplier Line Card");
  EXPECT_TRUE(d->chkDefault->Checked());
  EXPECT_FALSE(d->chkDefault->Enabled());
  d->edtSupplier->SetText("SUPA");
  for (const auto& [text, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"abc", "Multiplier is not a valid number."}, {"0", "Multiplier must be greater than zero."}}) {
    d->edtMultiplier->SetText(text);
    EXPECT_EQ(SaveRefusal(*d), refusal) << text;
  }
  // A refused save must not report a saved card to the caller.
  EXPECT_FALSE(d->Result().saved);
}

// GBP is an active currency without a row in CURTABLE, so no rate can be found for NORATE.
TEST_F(MRPPlanEditingTest, ASupplierWhoseCurrencyHasNoRateCannotBeChosen) {
  Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('GBP', 'N', 'L', 'T')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('NORATE', 'Active', 'GBP')");
  PlanItem("PA", "P");
  Card("PA", "SUPA", 1, 1);
  ui::TOwned<TfrmMRPSupplierLineCardPopup> d(ui::Create<TfrmMRPSupplierLineCardPopup>(&ui::Application()));
  ASSERT_TRUE(d->Setup("PA", "", "EA"));
  EXPECT_FALSE(d->chkDefault->Checked());  // the item has a card already
  EXPECT_TRUE(d->chkDefault->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while selecting the supplier:", ui::mrOk);
  d->edtSupplier->SetText("NORATE");  // the typed name is found in the lookup and chosen
  // Expect matched the message by its opening; this checks the reason further on in the text.
  EXPECT_TRUE(dialogs.WasShown("does not have a current exchange rate"));
  // The refused name is cleared, so a later save can't take it.
  EXPECT_EQ(d->edtSupplier->Text(), "");
}


// '((' can't be evaluated as a formula. The price then counts as 0 and one message is shown when
// the row becomes current.
TEST_F(MRPPlanEditingTest, AFormulaThatFailsPricesZeroAndSaysSoOncePerVisitOfItsRow) {
  InProgress(2);
  PlanItem("PA", "P");
  PlanItem("PB", "P");
  Card("PA", "SUPA", 1, 1);
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA, PFORMULA) VALUES (1, 'SUPA', 'PA', 0, "
       "CURRENT_DATE - 1, 'T', '((')");
  PlanLine(1, "PA", 0, 4, 0, "SUPA");
  PlanLine(2, "PB", 0, 4, 0, "SUPA");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error during formula price calculation:", ui::mrOk);
  TfrmMRPMain* f = Continue();
  ASSERT_EQ(f->CurrentItem(), "PA");
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "Formula");
  EXPECT_DOUBLE_EQ(F(*f, "SUPPPRICE_CALC"), 0);
  for (int i = 0; i < 3; ++i) Draw(*f, "MRPPLAN_SUPPPRICE");  // repaints ask nothing
  // PB has no formula, so moving to it shows nothing. The second message is scripted only now,
  // because it may come up only on the return to PA.
  f->memPlan_.Next();
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error during formula price calculation:", ui::mrOk);
  f->memPlan_.First();
}

// The popup handler serves both clicks and enters 8 each time. Answering no leaves 5 on the line;
// answering yes saves 8.
TEST_F(MRPPlanEditingTest, RaisedLeadDaysAskFirstAndMayBecomeTheItemsSetting) {
  InProgress(2);
  PlanItem("PA", "P");
  PlanLine(1, "PA", 0, 4, 0, "SUPA");
  Exec("UPDATE MRPPLAN SET MRPPLAN_LEADTIME = 5, MRPPLAN_USERLEADTIME = 5");
  TfrmMRPMain* f = Continue();
  TModalScript modal;
  modal.On<TfrmMRPLeadDaysPopup>([](TfrmMRPLeadDaysPopup& d) {
    d.edtLeadDays->SetValue(8);
    d.btnOK->Click();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Increasing the Lead Days may cause the Due Date to exceed",
                 ui::mrNo);
  f->CurrentGrid()->UserClickCell(0, f->CurrentGrid()->ColumnByFieldName("MRPPLAN_USERLEADTIME"));
  EXPECT_EQ(Number("SELECT MRPPLAN_USERLEADTIME FROM MRPPLAN"), 5);

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to increase the Lead Days allocation?",
                 ui::mrYes);
  f->CurrentGrid()->UserClickCell(0, f->CurrentGrid()->ColumnByFieldName("MRPPLAN_USERLEADTIME"));
  EXPECT_EQ(Number("SELECT MRPPLAN_USERLEADTIME FROM MRPPLAN"), 8);
  // The handler leaves the popup's preselected choice to change the setting as it is, so the
  // item's lead time rises together with the line's.
  EXPECT_EQ(Number("SELECT LEADTIME FROM ITEM WHERE ITEMCODE = 'PA'"), 8);
}

// Saving the popup writes the card to XITEMCODES and the price to SUPPITEM, then moves the line
// from SUPA to the new supplier.
TEST_F(MRPPlanEditingTest, AnAddedSupplierCardIsSavedAndTakenByTheLine) {
  TfrmMRPMain* f = OnePOLine();
  TModalScript modal;
  modal.On<TfrmMRPSupplierLineCardPopup>([](TfrmMRPSupplierLineCardPopup& d) {
    d.edtSupplier->SetText("SUPB");
    d.edtMultiplier->SetText("6");
    d.edtUM->SetText("CASE");
    d.edtPrice->SetText("12");
    d.btnSaveClick();
  });
  f->memPlan_.Edit();
  f->memPlan_.FieldByName("MRPPLAN_SUPPQTY").SetAsFloat(0);
  f->memPlan_.Cancel();
  f->mnuSuppAddEditClick(true);
  EXPECT_EQ(Text("SELECT MRPPLAN_SUPPLIER FROM MRPPLAN"), "SUPB");
  EXPECT_EQ(Number("SELECT XQTY FROM XITEMCODES WHERE CORSNAME = 'SUPB' AND LINKCODE = 'PA'"), 6);
  EXPECT_EQ(Number("SELECT FIXPRICE FROM SUPPITEM WHERE ASUPP = 'SUPB' AND AITEM = 'PA'"), 12);
  // The new multiplier applies to the line's PO Qty: 4 x 6 = 24.
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_SUPPQTY"), 24);
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "Item Source");
}

TEST_F(MRPPlanEditingTest, AManufacturerCardNeedsAManufacturerThatTheItemDoesNotHaveYet) {
  PlanItem("PA", "P");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (1, 'PA', 'Manufacturer', 'ACME', "
       "'A-1')");
  {
  // The inner block destroys the Add dialog before the Edit dialog is created.
  ui::TOwned<TfrmMRPMfgrLineCardPopup> d(ui::Create<TfrmMRPMfgrLineCardPopup>(&ui::Application()));
  d->Setup("PA", "");
  EXPECT_EQ(d->Caption(), "Add Manufacturer Line Card");
  EXPECT_FALSE(d->chkDefault->Checked());
  // The second case finds ACME through the card inserted above; one manufacturer can have only one
  // card for an item.
  for (const auto& [name, refusal] : std::vector<std::pair<std::string, std::string>>{
           {"", "A Manufacturer must be specified."}, {"ACME", "This Manufacturer has already been assigned to this Item."}}) {
    d->edtManufacturer->SetText(name);
    EXPECT_EQ(SaveRefusal(*d), refusal) << name;
  }
  }
  ui::TOwned<TfrmMRPMfgrLineCardPopup> edit(ui::Create<TfrmMRPMfgrLineCardPopup>(&ui::Application()));
  edit->Setup("PA", "ACME");
  EXPECT_EQ(edit->Caption(), "Edit Manufacturer Line Card");
  EXPECT_EQ(edit->edtPartNo->Text(), "A-1");
  // When a card is edited the manufacturer identifies it and so can't be changed.
  EXPECT_FALSE(edit->edtManufacturer->Enabled());
}


TEST_F(MRPPlanEditingTest, OnlyTheRightEdgeOfASuppPriceCellOpensThePriceDialog) {
  InProgress(2);
  PlanItem("PA", "P");
  Card("PA", "SUPA", 1, 1);
  Price(1, "PA", "SUPA", 3);
  PlanLine(1, "PA", 0, 4, 0, "SUPA");
  TfrmMRPMain* f = Continue();
  ui::TDBGrid* g = f->CurrentGrid();
  // The cell's rectangle gives the click positions: 3 pixels from the left edge is outside the
  // button area and 5 from the right edge is inside it.
  const ui::TRect cell = g->CellRect(0, g->ColumnByFieldName("MRPPLAN_SUPPPRICE"));
  int opened = 0;
  TModalScript modal;
  modal.On<TfrmMRPSupplierLineCardPopup>([&](TfrmMRPSupplierLineCardPopup& d) {
    ++opened;
    EXPECT_EQ(d.Caption(), "Edit Supplier Line Card");
    EXPECT_TRUE(d.PriceEntry());
    EXPECT_EQ(d.edtPrice->Text(), "3");
    d.edtPrice->SetText("4.5");
    d.btnSaveClick();
  });
  g->UserMouseDown(ui::TMouseButton::mbLeft, 0, cell.Left + 3, cell.Top + 3);
  EXPECT_EQ(opened, 0);
  g->UserMouseDown(ui::TMouseButton::mbLeft, 0, cell.Right - 5, cell.Top + 3);
  EXPECT_EQ(opened, 1);
  // Reads the newest price row, so the check holds whether the save changed row 1 or added a row
  // after it.
  EXPECT_EQ(Number("SELECT FIXPRICE FROM SUPPITEM WHERE ID = (SELECT MAX(ID) FROM SUPPITEM)"), 4.5);
  EXPECT_DOUBLE_EQ(F(*f, "SUPPPRICE_CALC"), 4.5);

  // With the price overridden the cell is typed into instead.
  g->SetFocusedColumn(g->ColumnByFieldName("MRPPLAN_SUPPPRICE_OVERRIDE"));
  g->UserToggleCheck();
  EXPECT_FALSE(g->ColumnByFieldName("MRPPLAN_SUPPPRICE")->ReadOnly);
  g->UserMouseDown(ui::TMouseButton::mbLeft, 0, cell.Right - 5, cell.Top + 3);
  // Still 1: with the override ticked, a click in the same spot no longer opens the dialog.
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Refusal(*f, "MRPPLAN_SUPPPRICE", "-1"), "Supplier Price cannot be less than zero");
  EXPECT_EQ(Refusal(*f, "MRPPLAN_SUPPPRICE", "x"), "\"x\" is not a valid Supplier Price");
  Type(*f, "MRPPLAN_SUPPPRICE", "2");
  f->memPlan_.Post();
  // The line's own price of 2 now wins over the stored 4.5, and its origin says so.
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "Override");
  EXPECT_EQ(Number("SELECT MRPPLAN_SUPPPRICE FROM MRPPLAN"), 2);
}


TEST_F(MRPPlanEditingTest, ReducedJobDaysAreSavedWithTheLine) {
  InProgress(1);
  PlanItem("M1", "M");
  PlanLine(1, "M1", 0, 5, 0);
  // MRPPLAN_JOBDAYS is the allocation and MRPPLAN_USERJOBDAYS the planned value. They start out
  // equal so that bold can only come from the edit.
  Exec("UPDATE MRPPLAN SET MRPPLAN_JOBDAYS = 4, MRPPLAN_USERJOBDAYS = 4");
  TfrmMRPMain* f = Continue();
  TModalScript modal;
  modal.On<TfrmMRPJobDaysPopup>([](TfrmMRPJobDaysPopup& d) {
    EXPECT_EQ(d.edtJobDays->Text(), "4");
    d.edtJobDays->SetText("2");
    d.btnOK->Click();
  });
  f->CurrentGrid()->UserClickCell(0, f->CurrentGrid()->ColumnByFieldName("MRPPLAN_USERJOBDAYS"));
  EXPECT_EQ(Number("SELECT MRPPLAN_USERJOBDAYS FROM MRPPLAN"), 2);
  ui::TCellDrawInfo days = Draw(*f, "MRPPLAN_USERJOBDAYS");
  // 2 days against an allocation of 4 makes the cell bold, even in the focused row.
  EXPECT_EQ(days.FontStyle, ui::fsBold);  // below the allocation
}


// The manufacturer's part number is not typed: it is taken from the card's REFCODE when the choice
// is written.
TEST_F(MRPPlanEditingTest, AManufacturerTakenFromTheLookupIsSavedWithItsPartNumber) {
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (1, 'PA', 'Manufacturer', 'ACME', "
       "'A-1')");
  TfrmMRPMain* f = OnePOLine();
  ui::TGridColumn* column = f->CurrentGrid()->ColumnByFieldName("MRPPLAN_MANUFACTURER");
  f->memPlan_.Edit();
  db::TField& field = f->memPlan_.FieldByName("MRPPLAN_MANUFACTURER");
  field.SetAsString("ACME");
  // Calls the lookup's binding directly instead of opening the list. It must also post the row, as
  // the next line checks that no edit is pending.
  f->MfgLineLookup->Binding()->AfterWrite(*f->MfgLineLookup, *column, field);  // as the lookup does on a choice
  EXPECT_FALSE(f->memPlan_.IsEditing());
  EXPECT_EQ(f->memPlan_.FieldByName("MFGPARTNO").AsString(), "A-1");
  EXPECT_EQ(Text("SELECT MRPPLAN_MANUFACTURER FROM MRPPLAN"), "ACME");

  // Clearing stores NULL for the manufacturer and empties the part number on the screen, so no
  // number of a former choice stays behind.
  f->mnuMfgClearClick();
  EXPECT_TRUE(Scalar("SELECT MRPPLAN_MANUFACTURER FROM MRPPLAN").IsNull());
  EXPECT_EQ(f->memPlan_.FieldByName("MFGPARTNO").AsString(), "");
}

// With a formula the price box gives way to a fixed "Formula" text. The card can still be saved,
// but priceEntered stays false because no price was typed.
TEST_F(MRPPlanEditingTest, AFormulaLineCardShowsFormulaAndIsSavedWithoutAPrice) {
  PlanItem("PA", "P");
  Card("PA", "SUPA", 1, 1);
  Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, FROMDATE, USEFORMULA, PFORMULA) VALUES (1, 'SUPA', 'PA', 0, "
       "CURRENT_DATE - 1, 'T', 'COST * 2')");
  TModalScript modal;
  modal.On<TfrmMRPSupplierLineCardPopup>([](TfrmMRPSupplierLineCardPopup& d) {
    EXPECT_EQ(d.Caption(), "Edit Supplier Line Card");
    EXPECT_TRUE(d.edtFormula->Visible());
    EXPECT_EQ(d.edtFormula->Text(), "Formula");
    EXPECT_FALSE(d.edtPrice->Visible());
    EXPECT_FALSE(d.edtSupplier->Enabled());
    d.btnSaveClick();
  });
  TMRPSupplierLineCard card;
  TfrmMRPSupplierLineCardPopup::EditLineCard("PA", "SUPA", card, "EA");
  EXPECT_TRUE(card.saved);
  EXPECT_FALSE(card.priceEntered);

  // A supplier without a card for the item has nothing to edit.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Supplier Line Card was not found.", ui::mrOk);
  // The same record is passed in again with saved still true from the first call, so the refused
  // edit has to reset it.
  TfrmMRPSupplierLineCardPopup::EditLineCard("PA", "SUPB", card, "EA");
  EXPECT_FALSE(card.saved);
}

// Review goes from 1, pending, to 2, reviewed, when the popup is answered with Yes.
TEST_F(MRPPlanEditingTest, AConfirmedReviewMarksThePendingLineReviewed) {
  InProgress(1);
  PlanItem("M1", "M");
  PlanLine(1, "M1", 0, 5, 0);
  Exec("UPDATE MRPPLAN SET MRPPLAN_REVIEW = 1");
  TfrmMRPMain* f = Continue();
  TModalScript modal;
  modal.On<TfrmMRPReview>([](TfrmMRPReview& r) { r.btnYes->Click(); });
  f->CurrentGrid()->UserClickCell(0, f->CurrentGrid()->ColumnByFieldName("MRPPLAN_REVIEW"));
  EXPECT_EQ(Number("SELECT MRPPLAN_REVIEW FROM MRPPLAN"), 2);
}


// The trigger refuses the insert of the card. The line must then keep SUPA on the screen and in
// the table, and the price typed in the same popup must not be stored either.
TEST_F(MRPPlanEditingTest, ALineCardThatCannotBeSavedLeavesTheLinesSupplier) {
  Exec("CREATE EXCEPTION XREF_REFUSED 'refused'");
  Exec("CREATE TRIGGER XREF_REFUSE FOR XITEMCODES BEFORE INSERT AS BEGIN EXCEPTION XREF_REFUSED; END");
  TfrmMRPMain* f = OnePOLine();
  TModalScript modal;
  modal.On<TfrmMRPSupplierLineCardPopup>([](TfrmMRPSupplierLineCardPopup& d) {
    d.edtSupplier->SetText("SUPB");
    d.edtPrice->SetText("3");
    d.btnSaveClick();
  });
  try {
    f->mnuSuppAddEditClick(true);
    ADD_FAILURE() << "the failed save was not reported";
  } catch (const core::EVyxError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred while updating the Supplier line card information.\r\n", 0),
              0u);
  }
  EXPECT_EQ(Text("SELECT MRPPLAN_SUPPLIER FROM MRPPLAN"), "SUPA");
  EXPECT_EQ(f->memPlan_.FieldByName("MRPPLAN_SUPPLIER").AsString(), "SUPA");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SUPPITEM"), 0);
}


// The plan row is written on the engine's own attachment: its failure must take the card save with it.
TEST_F(MRPPlanEditingTest, APlanRowThatCannotBeSavedLeavesCardAndRowAsTheyWere) {
  // SUPA's card with multiplier 1 is inserted before the form opens, so the loaded row already has
  // it as the state to return to.
  Card("PA", "SUPA", 1, 1);
  Exec("CREATE EXCEPTION PLAN_REFUSED 'refused'");
  Exec("CREATE TRIGGER PLAN_REFUSE FOR MRPPLAN BEFORE UPDATE AS BEGIN EXCEPTION PLAN_REFUSED; END");
  TfrmMRPMain* f = OnePOLine();
  // Kept from before the attempts, so each round can be compared with the quantity the row really
  // had.
  const double suppQty = F(*f, "MRPPLAN_SUPPQTY");
  struct Case {
    bool add;
    const char* supplier;
  };
  // Add would insert a card for SUPB, Edit would change SUPA's multiplier from 1 to 6. Both then
  // update the plan row, where the trigger stops them, so both ways of saving a card have to be
  // undone.
  for (const Case& c : {Case{true, "SUPB"}, Case{false, "SUPA"}}) {
    SCOPED_TRACE(c.add ? "Add" : "Edit");
    TModalScript modal;
    modal.On<TfrmMRPSupplierLineCardPopup>([&](TfrmMRPSupplierLineCardPopup& d) {
      if (c.add) d.edtSupplier->SetText(c.supplier);
      d.edtMultiplier->SetText("6");
      d.edtPrice->SetText("12");
      d.btnSaveClick();
    });
    try {
      f->mnuSuppAddEditClick(c.add);
      ADD_FAILURE() << "the failed plan row was not reported";
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(
          std::string(e.what()).rfind("An error occurred while updating the Supplier line card information.\r\n", 0),
          0u);
    }
    EXPECT_EQ(Number("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'SUPB'"), 0);
    // Checks the Edit round above all: the 6 had been written to the card before the plan row
    // failed.
    EXPECT_EQ(Number("SELECT XQTY FROM XITEMCODES WHERE CORSNAME = 'SUPA' AND LINKCODE = 'PA'"), 1);
    EXPECT_EQ(Number("SELECT COUNT(*) FROM SUPPITEM"), 0);
    EXPECT_EQ(Text("SELECT MRPPLAN_SUPPLIER FROM MRPPLAN"), "SUPA");
    // The row on the screen has to be restored too: out of edit, with the old supplier, a
    // multiplier of 1 and the old quantity. A row left in edit could be posted later with the
    // refused values.
    EXPECT_FALSE(f->memPlan_.IsEditing());
    EXPECT_EQ(f->memPlan_.FieldByName("MRPPLAN_SUPPLIER").AsString(), "SUPA");
    EXPECT_DOUBLE_EQ(F(*f, "SUPPMULTIPLIER"), 1);
    EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_SUPPQTY"), suppQty);
  }
}


// The line is seeded without a supplier. Opening the form fills in SUPA and loads its card and
// price: PO Qty 3 x multiplier 4 = 12.
TEST_F(MRPPlanEditingTest, ALineWithoutASupplierTakesTheItemsDefaultWithItsLineCard) {
  InProgress(2);
  PlanItem("PA", "P");  // SUPA is the item's supplier
  Card("PA", "SUPA", 4, 1);
  Price(1, "PA", "SUPA", 8);
  PlanLine(1, "PA", 0, 3, 0);
  Exec("UPDATE MRPPLAN SET MRPPLAN_USERPOLINEDATE = CURRENT_DATE, MRPPLAN_POLINEDATE = CURRENT_DATE, "
       "MRPPLAN_USERJOBSTART = NULL, MRPPLAN_USERJOBFINISH = NULL");
  TfrmMRPMain* f = Continue();
  EXPECT_EQ(f->memPlan_.FieldByName("MRPPLAN_SUPPLIER").AsString(), "SUPA");
  EXPECT_DOUBLE_EQ(F(*f, "MRPPLAN_SUPPQTY"), 12);
  // The 12 was calculated and not typed, so it isn't marked as an override and can follow later
  // changes of PO Qty.
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPQTY_OVERRIDE").AsInteger(), 0);
  EXPECT_EQ(f->memPlan_.FieldByName("SUPPPRICE_ORIGIN").AsString(), "Item Source");
  EXPECT_DOUBLE_EQ(F(*f, "UNITPRICE"), 32);  // the multiplier times the price
}

}  // namespace
