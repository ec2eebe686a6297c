/*
 * Tests the small dialogs opened from the plan screen: splitting a job, job days and lead days.
 * Some forms are created and driven directly; others are opened by their static calls, which are
 * modal, so a TModalScript handler has to be registered first to act as the user. TScriptedDialogs
 * holds the expected messages and their answers in the same way. The results are read from
 * MRPSPLIT or from the result record.
 */
#include <gtest/gtest.h>

#include "areas/mrp/plan/mrp_day_popups.h"
#include "areas/mrp/plan/mrp_split_job.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "testing/ui/ui_script.h"

using namespace mrp;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

class MRPPlanDialogsTest : public mrp_test::MRPScreenTest {
 protected:
  void SetUp() override {
    MRPScreenTest::SetUp();
    InProgress(1);
    PlanItem("M1", "M");
    PlanLine(1, "M1", 0, 100, 0);
  }
  // LIST has no order of its own here, so the derived table sorts by id first. The quantities then
  // read in the order they were saved, as in "30 50 20".
  std::string Splits() {
    return Text("SELECT LIST(CAST(MRPSPLIT_QTY AS INTEGER), ' ') FROM (SELECT * FROM MRPSPLIT WHERE MRPSPLIT_PLANID = 1 "
                "ORDER BY MRPSPLIT_ID)");
  }
  // Replaces the rows with posted ones and leaves the cursor on the last, so a caller that wants
  // to edit another row has to move first.
  static void SetQtys(TfrmMRPSplitJob& f, const std::vector<double>& qtys) {
    f.memSplit.EmptyTable();
    for (double q : qtys) {
      f.memSplit.Append();
      f.memSplit.FieldByName("QTY").SetAsFloat(q);
      f.memSplit.Post();
    }
  }
  // Returns the refusal text, or an empty string when the save went through. Other exception types
  // are not caught and fail the test.
  static std::string SaveRefusal(TfrmMRPSplitJob& f) {
    try {
      f.btnSaveClick();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(MRPPlanDialogsTest, SplitsAreRefusedUntilTheyAllocateThePlannedTotalInTwoOrMoreRows) {
  ui::TOwned<TfrmMRPSplitJob> f(ui::Create<TfrmMRPSplitJob>(&ui::Application()));
  f->Setup("M1", "M1 part", 100, 1);
  ASSERT_EQ(f->memSplit.RecordCount(), 1);  // a new split starts with one row of 0
  EXPECT_DOUBLE_EQ(f->memSplit.FieldByName("QTY").AsFloat(), 0);
  EXPECT_FALSE(f->Changed());
  EXPECT_EQ(f->edtRemaining->Text(), "100");

  struct TCase {
    std::vector<double> qtys;
    const char* refusal;
  };
  // Each case breaks one rule and keeps the ones checked before it: 60 + 50 is 110 and not 100;
  // 100 is the right total in a single row; 100 + 0 has the total and two rows, but one of them is
  // zero.
  for (const TCase& c : {TCase{{60, 50}, "The full planned total has not been allocated."},
                         TCase{{100}, "At least 2 split entries must be created in order to split a job."},
                         TCase{{100, 0}, "Split job quantities must be greater than zero"}}) {
    SetQtys(*f, c.qtys);
    EXPECT_EQ(SaveRefusal(*f), c.refusal);
    EXPECT_EQ(Splits(), "");
  }
  SetQtys(*f, {60, 50});
  EXPECT_EQ(f->edtSplitsTotal->Text(), "110");
  EXPECT_EQ(f->edtRemaining->Text(), "-10");

  // A typed quantity counts before it is posted; a new row takes what remains.
  f->memSplit.First();
  f->memSplit.Edit();
  // The row is still being edited, yet Remaining already uses it: 100 - (30 + 50) = 20.
  f->memSplit.FieldByName("QTY").SetAsFloat(30);
  EXPECT_EQ(f->edtRemaining->Text(), "20");
  // Add keeps the pending 30 and appends a row with the remaining 20, which makes the total
  // exactly 100 so that the save passes.
  f->btnAddClick();
  EXPECT_DOUBLE_EQ(f->memSplit.FieldByName("QTY").AsFloat(), 20);
  EXPECT_EQ(SaveRefusal(*f), "");
  EXPECT_EQ(Splits(), "30 50 20");
  EXPECT_TRUE(TMRPObj().HasSplits(1));
}

TEST_F(MRPPlanDialogsTest, ClosingAChangedSplitAsksToSaveLoseOrCancel) {
  Exec("INSERT INTO MRPSPLIT (MRPSPLIT_ID, MRPSPLIT_PLANID, MRPSPLIT_QTY) VALUES (1, 1, 40)");
  Exec("INSERT INTO MRPSPLIT (MRPSPLIT_ID, MRPSPLIT_PLANID, MRPSPLIT_QTY) VALUES (2, 1, 60)");
  std::vector<std::string> asked;
  // The handler captures answer by reference, so the split handler can choose the reply just
  // before each close.
  ui::TModalResult answer = ui::mrCancel;
  TModalScript modal;
  modal.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
    asked.push_back(d.lblMsg->Caption());
    d.SetModalResult(answer);
  });
  bool stayedOpen = false;
  modal.On<TfrmMRPSplitJob>([&](TfrmMRPSplitJob& f) {
    EXPECT_EQ(f.memSplit.RecordCount(), 2);
    EXPECT_EQ(f.edtRemaining->Text(), "0");
    EXPECT_TRUE(f.CloseQuery());  // unchanged: nothing asked
    f.btnAddClick();               // Remaining 0: a row of 0
    EXPECT_DOUBLE_EQ(f.memSplit.FieldByName("QTY").AsFloat(), 0);
    f.memSplit.FieldByName("QTY").SetAsFloat(10);
    answer = ui::mrCancel;
    // Cancel keeps the form open, which CloseQuery reports as false.
    stayedOpen = !f.CloseQuery();
    // Deleting the added row brings back the stored quantities, but the form still counts as
    // changed: closing it asks a second time.
    f.btnDeleteClick();
    answer = ui::mrNo;  // lose
    f.UserClose();
  });
  TfrmMRPSplitJob::ShowSplits("M1", "M1 part", 100, 1);
  EXPECT_TRUE(stayedOpen);
  // Two questions for three attempts to close, since the first came before any change.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], "You currently have pending job splits.\r\nDo you want to save your changes?");
  EXPECT_EQ(Splits(), "40 60");
}

// One handler makes three attempts in one showing. The first two are refused with a message and
// leave the popup open; the third closes it with mrOk.
TEST_F(MRPPlanDialogsTest, JobDaysMayNotExceedTheItemsAllocation) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "The planned Job Days cannot exceed the item's MRP Job Days allocation (4 days).", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Job Days must be greater than zero", ui::mrOk);
  TModalScript modal;
  modal.On<TfrmMRPJobDaysPopup>([](TfrmMRPJobDaysPopup& f) {
    EXPECT_EQ(f.edtJobDays->Text(), "2.5");
    f.edtJobDays->SetText("4.5");
    f.btnOK->Click();
    f.edtJobDays->SetText("0");
    f.btnOK->Click();
    f.edtJobDays->SetText("4.000001");  // beyond 5 decimals: equal to the allocation
    f.btnOK->Click();
  });
  TMRPJobDaysResult result;
  TfrmMRPJobDaysPopup::AskJobDays("M1", result, 4, 100, 2.5);
  EXPECT_EQ(result.modalResult, ui::mrOk);
  // The comparison with the allocation ignores the sixth decimal but the result keeps it: the
  // tolerance of 1e-9 would reject a value rounded to 4.
  EXPECT_NEAR(result.jobDays, 4.000001, 1e-9);
}

TEST_F(MRPPlanDialogsTest, ZeroLeadDaysAreOnlyAnExceptionForThisPO) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You may not change the Item's MRP Setting for Lead Days to zero.",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Lead Days cannot be less than zero.", ui::mrOk);
  TModalScript modal;
  modal.On<TfrmMRPLeadDaysPopup>([](TfrmMRPLeadDaysPopup& f) {
    EXPECT_EQ(f.edtLeadDays->IntValue(), 7);
    EXPECT_TRUE(f.rbChangeSetting->Checked());
    // Zero is refused here because the preselected choice would store it as the item's own
    // setting.
    f.edtLeadDays->SetValue(0);
    f.btnOK->Click();
    f.edtLeadDays->SetValue(-1);
    // As an exception for this PO zero is allowed, but a negative number still is not. The refused
    // -1 leaves the popup open for the last try.
    f.rbException->SetChecked(true);
    f.btnOK->Click();
    f.edtLeadDays->SetValue(0);
    f.btnOK->Click();
  });
  TMRPLeadDaysResult result;
  TfrmMRPLeadDaysPopup::AskLeadDays("M1", 7, result);
  EXPECT_EQ(result.modalResult, ui::mrOk);
  EXPECT_EQ(result.leadDays, 0);
  EXPECT_FALSE(result.changeSetting);
}

}  // namespace
