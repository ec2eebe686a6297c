/*
 * Checks what the MRP launch screen shows and which result each button leaves, and how the error
 * list behaves when opened again or with no rows. The launch tests seed a session through the
 * fixture, or leave none, before they construct the form, since the captions are checked straight
 * after construction. The error list tests fill in-memory tables, pass them to ShowErrorList and
 * look up the resulting form among the open ones.
 */
#include "areas/mrp/plan/mrp_launch.h"

#include <gtest/gtest.h>

#include <memory>

#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "platform/db/mem_data.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class MRPLaunchTest : public mrp_test::MRPScreenTest {};

TEST_F(MRPLaunchTest, ASessionOfThirteenHoursShowsItsElapsedTimeInRedAndNoInterval) {
  // The arguments are the kind of level, the level number, the hours since the start and the
  // interval in days: 13 hours reads "0d 13h 0m", and an interval of 0 reads "n/a".
  InProgress(1, 2, 13, 0);
  TfrmMRPLaunch form;
  EXPECT_EQ(form.Caption(), "MRP Session in Progress");
  EXPECT_TRUE(form.pnlInProgress->Visible());
  EXPECT_EQ(form.lblSessionNo->Caption(), "1");
  EXPECT_EQ(form.lblElapsed->Caption(), "0d 13h 0m");
  EXPECT_EQ(form.lblElapsed->Font().Color, ui::clRed);
  EXPECT_EQ(form.lblLevel->Font().Color, ui::clRed);
  EXPECT_EQ(form.lblInterval->Caption(), "n/a");
  EXPECT_EQ(form.lblLevel->Caption(), "Net Demand Lvl 2");
  EXPECT_TRUE(form.btnRegenerate->Visible());
  EXPECT_FALSE(form.btnGenerate->Visible());
  EXPECT_EQ(form.Result(), lrNone);
  form.btnContinue->Click();
  EXPECT_EQ(form.Result(), lrContinue);
}

TEST_F(MRPLaunchTest, AnHourOldPOSessionIsInTheWindowColour) {
  // Kind 2 is the PO level, whose caption carries no number. The interval of 1.5 days reads "1d
  // 12h 0m".
  InProgress(2, 0, 1, 1.5);
  TfrmMRPLaunch form;
  EXPECT_EQ(form.lblElapsed->Caption(), "0d 1h 0m");
  EXPECT_EQ(form.lblElapsed->Font().Color, ui::clWindowText);
  EXPECT_EQ(form.lblInterval->Caption(), "1d 12h 0m");
  EXPECT_EQ(form.lblLevel->Caption(), "PO");
}

TEST_F(MRPLaunchTest, TheFirstOpeningEverShowsNoPriorSession) {
  TfrmMRPLaunch form;
  EXPECT_EQ(form.Caption(), "New MRP Generation");
  EXPECT_EQ(form.lblLastSessionNo->Caption(), "No Prior Session");
  EXPECT_FALSE(form.lblLastStarted->Visible());
  EXPECT_FALSE(form.lblLastFinishedCap->Visible());
  EXPECT_FALSE(form.lblLastInterval->Visible());
  form.btnGenerate->Click();
  EXPECT_EQ(form.Result(), lrGenerate);
}

TEST_F(MRPLaunchTest, ShowMRPLaunchReturnsTheChoiceAndFreesTheScreen) {
  // The answer has to be scripted before the call, because ShowMRPLaunch does not return until the
  // screen has been answered.
  testing_support::TModalScript modal;
  modal.On<TfrmMRPLaunch>([](TfrmMRPLaunch& f) { f.btnCancelNew->Click(); });
  EXPECT_EQ(ShowMRPLaunch(), lrCancel);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmMRPLaunch>(), nullptr);
}

// Builds an open table with one posted row per pair; an empty list gives an open table without
// rows. The caller owns the result.
std::unique_ptr<db::TMemData> Errors(std::initializer_list<std::pair<const char*, const char*>> rows) {
  auto data = std::make_unique<db::TMemData>("errors");
  data->FieldDefs.Add("ITEMID", db::TFieldType::ftString, 30);
  data->FieldDefs.Add("ERRORTEXT", db::TFieldType::ftMemo);
  data->CreateDataSet();
  for (auto [item, text] : rows) {
    data->Append();
    data->FieldByName("ITEMID").SetAsString(item);
    data->FieldByName("ERRORTEXT").SetAsString(text);
    data->Post();
  }
  return data;
}

TEST_F(MRPLaunchTest, OpeningTheErrorListTwiceShowsOnlyTheSecondList) {
  auto first = Errors({{"A", "no supplier"}, {"B", "inactive"}});
  auto second = Errors({{"C", "no price"}});
  ShowErrorList(*first, 0, 0);
  ShowErrorList(*second, 10, 20);
  auto* list = coreui::TVyxForm::FindInstance<TfrmErrorList>();
  ASSERT_NE(list, nullptr);
  int lists = 0;
  // FindInstance hands back a single form, so the open forms are counted to prove that no second
  // list is left over.
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (dynamic_cast<TfrmErrorList*>(ui::Application().Forms(i))) ++lists;
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(list->lblCount->Caption(), "1 errors");
  EXPECT_EQ(list->memErrors.FieldByName("ITEMID").AsString(), "C");
  EXPECT_EQ(list->memDetail->Text(), "no price");
  ASSERT_EQ(list->grdErrors->BandCount(), 1);
  EXPECT_EQ(list->grdErrors->Bands(0).Caption, "Error List");
  EXPECT_TRUE(list->btnOutput->Enabled());
  EXPECT_FALSE(first->Active()) << "the first list closed its source";
  list->Close();
  EXPECT_FALSE(second->Active());
}

TEST_F(MRPLaunchTest, AnEmptyErrorListCountsZeroAndCannotBeOutput) {
  auto none = Errors({});
  ShowErrorList(*none, 0, 0);
  auto* list = coreui::TVyxForm::FindInstance<TfrmErrorList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->lblCount->Caption(), "0 errors");
  EXPECT_FALSE(list->btnOutput->Enabled());
}

}  // namespace
