/*
 * These tests bind the stage details frame to a stage dataset, type into its edits or press their
 * buttons, and check the fields that change in response. Most of them use the BOM variant on a
 * routing seeded in the database, where a stage must be located before its values are read or
 * edited. Typed text reaches the dataset when the edit is left or Enter is pressed, and the frame
 * then works out the values that depend on it. The job variant runs on an in-memory dataset, with
 * callbacks supplying the purchase line and the labour state.
 */
#include "areas/bom/routing/stage_details.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "testing/ui/ui_script.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/text_metrics.h"

using namespace bom;
using namespace bom_testing;

namespace {

// Bill 1's routing under a BOM editor's frame; sequence 30 is subcontracted at 1.5 a box, 40 has no
// multiplier yet. WC1 has one active machine and one retired.
class StageDetails : public DmBomFixture {
 protected:
  // The stages and machines are inserted before OpenFirst loads the routing. The frame comes last,
  // since it is bound to datasets that must already be there.
  void SetUp() override {
    DmBomFixture::SetUp();
    Bills(1);
    Routing();
    Exec(
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, SUPPNAME, SUPPUOM, "
        "SUPPPRICE, SUPPMULTIPLIER, COST) VALUES (920003, 910001, '30', 'SUB1', 'PLATE', 'T', 'Platers', 'BOX', "
        "1.5, 1, 1.5)");
    Exec(
        "INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, SUPPNAME, SUPPUOM, "
        "SUPPPRICE, SUPPMULTIPLIER, COST) VALUES (920004, 910001, '40', 'SUB1', 'PAINT', 'T', 'Painters', 'BOX', "
        "3, 0, 0)");
    // The retired machine sorts before the active one, so a list that ignored MCHN_ACTIVE would
    // show SAW1 first.
    Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, MCHN_ACTIVE) VALUES ('SAW2', 'WC1', 'T')");
    Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, MCHN_ACTIVE) VALUES ('SAW1', 'WC1', 'F')");
    OpenFirst(BomLevelBit(L::blStage));
    form_.reset(ui::Create<ui::TForm>(&ui::Application()));
    frame_ = ui::Create<TFraStageDtlsBom>(form_.get());
    frame_->SetParent(form_.get());
    // These two are marked before the datasets are attached, and they stay read-only even when the
    // frame is made editable.
    frame_->AddAlwaysReadOnlyField("SUPPNAME");
    frame_->AddAlwaysReadOnlyField("UOM");
    frame_->SetDataSets(&dm_->GetDataSet(L::blStage), &dm_->GetDataSet(L::blMethod));
  }
  void TearDown() override {
    // The form goes while the datasets its frame is bound to still exist; the base class takes
    // those down afterwards.
    form_.reset();
    DmBomFixture::TearDown();
  }
  db::TDataSet &Stage() { return dm_->GetDataSet(L::blStage); }
  // Reads the current stage, so the result depends on the last LocateStage.
  double Value(const char *column) { return Stage().FieldByName(column).AsFloat(); }
  // Typing and leaving the edit.
  static void Enter(TStageEdit *edit, const std::string &text) {
    // Setting the text leaves the field as it was; leaving the edit is what checks and stores the
    // value.
    edit->SetText(text);
    edit->DoExit();
  }
  ui::TOwned<ui::TForm> form_;
  TFraStageDtlsBom *frame_ = nullptr;
};

TEST_F(StageDetails, LabelsTakeTheRoutingCaptionsOnTheSideAwayFromTheirAlignment) {
  // The space in each caption is on the side that faces the edit: at the end for some labels, at
  // the start for the others.
  for (auto [field, caption] : std::vector<std::pair<const char *, const char *>>{
           {"SETUPHOURS", "Setup Hours "},
           {"HOURSPART", "Hours/Process "},
           {"PARTSHOUR", "Processes/Hour "},
           {"UTILIZATION", "Items/Process "},
           {"QTYDAYS", "Days to Next "},
           {"BACKFLUSH", " Hours Type"},
           {"MACHINESID", " Machine ID"},
           {"SUPPNAME", " Supplier"},
           {"SUPPPRICE", "Supp Price "},
           {"SUPPUOM", " Supp UM"},
           {"SUPPMULTIPLIER", "Multiplier "},
           {"COST", "Est Cost "},
           {"LEADTIME", "Days to Next "},
           {"NOTES", " Notes"},
           {"PONOTES", " PO Note"},
           {"UOM", " UM"}}) {
    const TRegStrPnl *p = frame_->FindPanel(field);
    ASSERT_NE(p, nullptr) << field;
    EXPECT_EQ(p->Label->Caption(), caption) << field;
    // Whole, and as wide as the other labels of its column, so that the edits line up.
    EXPECT_GE(p->Label->Width(), ui::TextWidthPx(p->Label->Font(), caption)) << field;
    // Each label is compared with one chosen label of its own column: SETUPHOURS in the in-house
    // panel, COST in the subcontract panel, NOTES elsewhere.
    EXPECT_EQ(p->Label->Width(), frame_->FindPanel(p->Panel->Parent() == frame_->pnlWrkCnt   ? "SETUPHOURS"
                                                   : p->Panel->Parent() == frame_->pnlSubCon ? "COST"
                                                                                             : "NOTES")
                                     ->Label->Width())
        << field;
  }
}

// Each column's rows from top to bottom, in the order of its fields.
std::vector<int> RowTops(const TFraStageDetails &frame, std::initializer_list<const char *> fields) {
  // A field without a panel gives -1. At the front that fails the check for a position of zero or
  // more, and further on it breaks the sort order, so a missing field cannot pass unnoticed.
  std::vector<int> tops;
  for (const char *field : fields) {
    const TRegStrPnl *p = frame.FindPanel(field);
    tops.push_back(p ? p->Panel->Top() : -1);
  }
  return tops;
}

TEST_F(StageDetails, TheFieldsStandInTheirOrderAndOnlyTheTimesSupplierAndMultiplierHaveAButton) {
  for (auto fields : {std::initializer_list<const char *>{"SETUPHOURS", "HOURSPART", "PARTSHOUR", "UTILIZATION",
                                                           "BACKFLUSH", "QTYDAYS"},
                      {"SUPPNAME", "SUPPPRICE", "SUPPUOM", "SUPPMULTIPLIER", "COST", "LEADTIME", "UOM"}}) {
    const std::vector<int> tops = RowTops(*frame_, fields);
    // Equal positions also count as sorted, so the last row must lie below the first; otherwise
    // rows all at the same height would pass.
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()) && tops.front() >= 0 && tops.back() > tops.front())
        << testing::PrintToString(tops);
  }
  // Controls that are not a TStageEdit give null from the cast and are passed over.
  for (const TRegStrPnl &p : frame_->RegisteredPanels())
    if (auto *edit = dynamic_cast<TStageEdit *>(p.Edit)) {
      const bool button = p.FieldName == "SETUPHOURS" || p.FieldName == "HOURSPART" || p.FieldName == "SUPPNAME" ||
                          p.FieldName == "SUPPMULTIPLIER";
      EXPECT_EQ(edit->ButtonCount(), button ? 1 : 0) << p.FieldName;
    }
}

TEST_F(StageDetails, HoursPerProcessAndProcessesPerHourAreOneValue) {
  ASSERT_TRUE(dm_->LocateStage(920002));  // no rate yet
  EXPECT_EQ(base::StrToFloat(frame_->edtHoursProcess->Text()), 0);
  // The stored value is the rate, 1 / 0.5 = 2; the hours shown are derived from it.
  Enter(frame_->edtHoursProcess, "0.5");
  EXPECT_EQ(Value("PARTSHOUR"), 2);
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.5");
  Enter(frame_->edtHoursProcess, "0.6666666");  // 2 decimals from one half up
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.67");
  frame_->edtHoursProcess->SetText("0.0041234");  // Enter takes it as well; 6 decimals below one half
  frame_->edtHoursProcess->UserKey(13);
  // Only the shown text is rounded. The rate comes from what was typed and is about 242.518, where
  // the rounded 0.004123 would give about 242.542.
  EXPECT_DOUBLE_EQ(Value("PARTSHOUR"), 1 / 0.0041234);
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.004123");
  // Zero hours store a rate of zero, so there is no division by zero.
  Enter(frame_->edtHoursProcess, "0");
  EXPECT_EQ(Value("PARTSHOUR"), 0);
  Enter(frame_->edtPARTSHOUR, "3");
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.333333");
  // Posting ends the edit state, so the last check can tell whether passing through started a new
  // one.
  Stage().Post();
  // Nothing is typed here. If the shown 0.333333 were written back, the rate would become 3.000003
  // and the stage would be left in edit state.
  frame_->edtHoursProcess->DoEnter();  // passing through keeps the rate as it is
  frame_->edtHoursProcess->UserKey(13);
  frame_->edtHoursProcess->DoExit();
  EXPECT_EQ(Value("PARTSHOUR"), 3);
  EXPECT_FALSE(Stage().IsEditing());
}

TEST_F(StageDetails, HoursPerProcessTakeWhatAPersonTypes) {
  ASSERT_TRUE(dm_->LocateStage(920002));
  frame_->edtHoursProcess->DoEnter();
  // The typed characters replace the selected text; without this they would be added to the hours
  // already shown.
  frame_->edtHoursProcess->SelectAll();
  frame_->edtHoursProcess->UserType("0.25");
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.25");
  frame_->edtHoursProcess->DoExit();
  EXPECT_EQ(Value("PARTSHOUR"), 4);
  // Writing another field of the same stage notifies the frame, which must not spoil the hours
  // while doing so.
  Enter(frame_->edtSETUPHOURS, "1");
  EXPECT_EQ(frame_->edtHoursProcess->Text(), "0.25") << "a change elsewhere on the stage leaves the hours shown";
}

TEST_F(StageDetails, NegativeTimesAreRefusedAndKeepWhatWasTyped) {
  ASSERT_TRUE(dm_->LocateStage(920001));
  // The error is raised on leaving, before the value reaches the field. The text stays so that the
  // user can correct it, and the field remains null.
  frame_->edtSETUPHOURS->SetText("-1");
  try {
    frame_->edtSETUPHOURS->DoExit();
    FAIL() << "no error";
  } catch (const std::exception &e) {
    EXPECT_STREQ(e.what(), "Sorry - Value cannot be negative.");
  }
  EXPECT_EQ(frame_->edtSETUPHOURS->Text(), "-1");
  EXPECT_TRUE(Stage().FieldByName("SETUPHOURS").IsNull());
}

TEST_F(StageDetails, CostFollowsPriceTimesMultiplierAndThePriceFollowsTheCost) {
  ASSERT_TRUE(dm_->LocateStage(920003));
  // 1.5 a box times 6 gives a cost of 9.
  Enter(frame_->edtSUPPMULTIPLIER, "6");
  EXPECT_EQ(Value("COST"), 9);
  // In the other direction the multiplier stays fixed and the price gives way: 12 / 6 = 2.
  Enter(frame_->edtCOST, "12");
  EXPECT_EQ(Value("SUPPPRICE"), 2);
  EXPECT_EQ(Value("SUPPMULTIPLIER"), 6);
  Stage().Post();
  // Passing through the price reconciles nothing, then or later.
  Stage().Edit();
  // No price is typed, so nothing may be recalculated. A recalculation left pending would show up
  // below, when the cost is set in the dataset and not through its edit.
  frame_->edtSUPPPRICE->DoEnter();
  frame_->edtSUPPPRICE->DoExit();
  Stage().FieldByName("COST").SetAsFloat(5);
  EXPECT_EQ(Value("COST"), 5);
  EXPECT_EQ(Value("SUPPPRICE"), 2);
  Stage().Cancel();
  // This stage has a multiplier of 0, so no price can be derived from a cost of 8. The price
  // becomes 0, and the typed cost is kept instead of being recalculated to 0.
  ASSERT_TRUE(dm_->LocateStage(920004));
  Enter(frame_->edtCOST, "8");
  EXPECT_EQ(Value("SUPPPRICE"), 0);
  EXPECT_EQ(Value("COST"), 8);
}

TEST_F(StageDetails, TheMachinePanelShowsOnlyForAWorkCentreWithActiveMachines) {
  ASSERT_TRUE(dm_->LocateStage(920001));
  EXPECT_TRUE(frame_->pnlWrkCnt->Visible());
  EXPECT_FALSE(frame_->pnlSubCon->Visible());
  EXPECT_TRUE(frame_->FindPanel("MACHINESID")->Panel->Visible());
  ASSERT_EQ(frame_->MachineList().Count(), 1);
  EXPECT_EQ(frame_->MachineList()[0], "SAW2");
  // This stage's work centre has no active machine, so the panel is hidden instead of showing an
  // empty list.
  ASSERT_TRUE(dm_->LocateStage(920002));
  EXPECT_FALSE(frame_->FindPanel("MACHINESID")->Panel->Visible());
  ASSERT_TRUE(dm_->LocateStage(920003));
  EXPECT_FALSE(frame_->pnlWrkCnt->Visible());
  EXPECT_TRUE(frame_->pnlSubCon->Visible());
  EXPECT_TRUE(frame_->pnlPONOTES->Visible());
  // An assertion, because the next line uses the pointer.
  ASSERT_NE(frame_->SupplierLookup(), nullptr);
  EXPECT_EQ(frame_->SupplierLookup()->Caption(), "Supplier Lookup");
}

TEST_F(StageDetails, ReadOnlyFieldsAreGreyWithoutButtonsAndTheSupplierAndUnitStaySo) {
  const ui::TColor grey = core::TVyxUtils::ReadOnlyColor;
  // The colour is packed with red in the lowest byte, then green, then blue.
  EXPECT_EQ(grey, ui::TColor(237 | 236 << 8 | 233 << 16));
  frame_->SetEditable(true);
  // The frame is editable at this point, so only the marks made in SetUp keep these two locked.
  for (TStageEdit *e : {frame_->edtSUPPNAME, frame_->edtUM}) {
    EXPECT_TRUE(e->ReadOnly());
    EXPECT_FALSE(e->TabStop());
    EXPECT_EQ(e->Color(), grey);
  }
  EXPECT_FALSE(frame_->edtSUPPNAME->Buttons(0).Visible);
  EXPECT_FALSE(frame_->edtSUPPPRICE->ReadOnly());
  EXPECT_EQ(frame_->edtSUPPPRICE->Color(), ui::clWindow);
  EXPECT_TRUE(frame_->edtSETUPHOURS->Buttons(0).Visible);
  EXPECT_TRUE(frame_->cbxMACHINESID->Enabled());
  // Locking the frame has to undo all of the above: the edit turns grey, its button disappears and
  // the machine box is disabled.
  frame_->SetEditable(false);
  EXPECT_TRUE(frame_->edtSETUPHOURS->ReadOnly());
  EXPECT_EQ(frame_->edtSETUPHOURS->Color(), grey);
  EXPECT_FALSE(frame_->edtSETUPHOURS->Buttons(0).Visible);
  EXPECT_FALSE(frame_->cbxMACHINESID->Enabled());
}

TEST_F(StageDetails, TheButtonsAskTheTimeOrTheMultiplierAndTheStageTakesIt) {
  ASSERT_TRUE(dm_->LocateStage(920001));  // 4 processes an hour
  testing_support::TModalScript modal;
  modal.On<coreui::THrMinSecDeciHrDlg>([](coreui::THrMinSecDeciHrDlg &d) {
    EXPECT_EQ(d.Decimals, 6);
    // The dialog opens with the present value as hours per process: 1 / 4 = 0.25.
    EXPECT_DOUBLE_EQ(d.Hours(), 0.25);
    d.speHours->SetText("0");
    // Thirty minutes are 0.5 hours, which is stored as a rate of 2.
    d.speMinutes->SetText("30");
    d.speSeconds->SetText("0");
    d.btnOk->UserClick();
  });
  frame_->edtHoursProcess->UserClickButton(0);
  EXPECT_EQ(Value("PARTSHOUR"), 2);
  // The first script is still in scope and handles the same dialog class. This later one has to
  // answer, since the first expects six decimals.
  testing_support::TModalScript setup;
  setup.On<coreui::THrMinSecDeciHrDlg>([](coreui::THrMinSecDeciHrDlg &d) {
    EXPECT_EQ(d.Decimals, 5);
    d.speHours->SetText("1");
    // One hour and fifteen minutes make 1.25.
    d.speMinutes->SetText("15");
    d.btnOk->UserClick();
  });
  frame_->edtSETUPHOURS->UserClickButton(0);
  EXPECT_DOUBLE_EQ(Value("SETUPHOURS"), 1.25);
  // The changes are posted before the test moves on to another stage.
  Stage().Post();

  ASSERT_TRUE(dm_->LocateStage(920003));  // 1.5 a box
  testing_support::TModalScript multiplier;
  multiplier.On<coreui::TfrmQtyMultiplier>([](coreui::TfrmQtyMultiplier &form) {
    EXPECT_EQ(form.lblStockUM->Caption(), "EA");  // the revision's unit
    EXPECT_EQ(form.lblBuyUM->Caption(), "BOX");
    form.edtBuyQty->SetText("6");
    form.btnOk->UserClick();
  });
  frame_->edtSUPPMULTIPLIER->UserClickButton(0);
  EXPECT_EQ(Value("SUPPMULTIPLIER"), 6);
  EXPECT_EQ(frame_->edtSUPPMULTIPLIER->Text(), "6");
  // Taking the multiplier from the dialog updates the cost just as typing it does: 1.5 times 6.
  EXPECT_EQ(Value("COST"), 9);
}

TEST_F(StageDetails, TimeEditsTakeDigitsAndTheDaysASignAsWell) {
  ASSERT_TRUE(dm_->LocateStage(920001));
  // The minus sign is not accepted, and digits after the fifth decimal are dropped without
  // rounding, which would have given 1.12346.
  frame_->edtSETUPHOURS->UserType("-1.1234567");
  EXPECT_EQ(frame_->edtSETUPHOURS->Text(), "1.12345");
  frame_->edtQTYDAYS->UserType("-2.5");
  EXPECT_EQ(frame_->edtQTYDAYS->Text(), "-2.5");
  // Empties the edit so that only the typed characters are left in it.
  frame_->edtSUPPMULTIPLIER->Clear();
  // Both the sign and the second point are ignored, while the digits after them are kept.
  frame_->edtSUPPMULTIPLIER->UserType("-3.5.1");
  EXPECT_EQ(frame_->edtSUPPMULTIPLIER->Text(), "3.51");
}

TEST(StageDetailsJob, TheJobVariantShowsThePurchaseLineAndLocksTheHoursTypeAfterLabour) {
  // The frame needs only a dataset with these fields and its two callbacks, so this test uses no
  // database.
  db::TMemData stages;
  for (const char *f : {"ISOUTSIDE", "WORKCENTERNAME", "BACKFLUSH", "SUPPUOM"})
    stages.FieldDefs.Add(f, db::TFieldType::ftString, 30);
  for (const char *f : {"PARTSHOUR", "SETUPHOURS", "SUPPPRICE", "SUPPMULTIPLIER", "COST"})
    stages.FieldDefs.Add(f, db::TFieldType::ftFloat);
  stages.Open();
  stages.Append();
  stages.FieldByName("ISOUTSIDE").SetAsString("T");
  stages.FieldByName("COST").SetAsFloat(4);
  stages.Post();
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(&ui::Application()));
  auto *frame = ui::Create<TFraStageDtlsJob>(form.get());
  // Both callbacks read these by reference, so the test can change their answers later.
  bool labour = true, hasLine = true;
  // The line is filled in whatever the result is. The frame must therefore go by the return value,
  // which the stage without a line checks further down.
  frame->OnGetPoLine = [&](TFraStageDtlsJob &, TStagePoLine &line) {
    line = {3, "Platers", "BOX", 7.25};
    return hasLine;
  };
  frame->OnHasLabour = [&](TFraStageDtlsJob &) { return labour; };
  // The callbacks are assigned first, because attaching the dataset already shows the current
  // stage and its purchase line.
  frame->SetStageDataSet(&stages);
  EXPECT_EQ(frame->edtLkUpSortNo->Text(), "3");
  EXPECT_EQ(frame->edtLkUpSupp->Text(), "Platers");
  EXPECT_EQ(frame->GetPoLineUnitCost(), 7.25);
  EXPECT_EQ(frame->GetStageUM(), "BOX");
  // There is labour, but the stage is subcontracted, and the lock applies to in-house stages only.
  EXPECT_TRUE(frame->CanChangeHoursType());
  stages.Edit();
  // With the stage now in-house, its labour locks the hours type.
  stages.FieldByName("ISOUTSIDE").SetAsString("F");
  EXPECT_TRUE(frame->cbxBACKFLUSH->ReadOnly());
  EXPECT_FALSE(frame->CanChangeHoursType());
  labour = false;
  // Changing the flag does not notify the frame. This write to the dataset gives it a reason to
  // ask again.
  stages.FieldByName("PARTSHOUR").SetAsFloat(2);
  EXPECT_FALSE(frame->cbxBACKFLUSH->ReadOnly());
  EXPECT_TRUE(frame->CanChangeHoursType());
  stages.Post();

  hasLine = false;
  stages.Append();
  stages.FieldByName("ISOUTSIDE").SetAsString("T");
  stages.Post();
  // The callback still filled in "Platers" and "BOX" but returned false, so nothing of it may be
  // shown.
  EXPECT_EQ(frame->edtLkUpSortNo->Text() + "|" + frame->edtLkUpSupp->Text() + "|" + frame->GetStageUM(), "||")
      << "a stage without a line shows none, not the last one's";
  EXPECT_EQ(frame->GetPoLineUnitCost(), 0);
  EXPECT_EQ(frame->FieldsHeight(), 10 * frame->edtCOST->Height()) << "the subcontract fields and the line's four";
  EXPECT_GT(frame->pnlPoLine->Top(), frame->FindPanel("LEADTIME")->Panel->Top()) << "the line under the stage's fields";
  std::vector<int> lineTops;
  // Each edit sits in a panel of its own, so the panels' positions are compared and not those of
  // the edits.
  for (ui::TControl *edit : std::initializer_list<ui::TControl *>{frame->edtLkUpSortNo, frame->edtLkUpSupp,
                                                                  frame->edtLkUpUnitCost, frame->edtLkUpUom})
    lineTops.push_back(edit->Parent()->Top());
  EXPECT_TRUE(std::is_sorted(lineTops.begin(), lineTops.end()) && lineTops.back() > 0)
      << testing::PrintToString(lineTops);
}

}  // namespace
