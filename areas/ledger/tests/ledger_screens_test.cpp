// The accounting periods and financial cut-off screens, headless.
#include <gtest/gtest.h>

#include "areas/ledger/setup/fsetup.h"
#include "areas/ledger/setup/gl_period.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;

// Drives the accounting-period and cut-off screens without a display and checks both what their
// controls show and what reaches the tables. Rows are seeded by SQL, a form is created with the
// application as its owner, its handlers are called directly, and the outcome is read back from
// datasets or by query. The dataset's own Post carries the padding and overlap rules, so the
// period test works through the table rather than the grid.
class LedgerScreens : public core_tests::CodesTest {
 protected:
  // Freeing a form shortens the list, so index 0 names the next remaining one until none is left.
  // This comes before the base teardown so that no form outlives the fixture's data.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  // The id carries year then number: "200707" is stored with PERIODNO "07" and PERIODYEAR "2007".
  // An id shorter than four characters would make substr throw.
  void Period(const std::string& id, base::TDateTime start, base::TDateTime end) {
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
         {id, id.substr(4), id.substr(0, 4), start, end});
  }
};

TEST_F(LedgerScreens, NewProposesTheNextPeriodAndTypedNumbersArePadded) {
  Exec("insert into GLSETUP (GLSETUP_ID, NOOFPERIODS) values (1, 12)");
  Period("200707", EncodeDate(2007, 7, 1), EncodeDate(2007, 7, 31));
  auto* s = ui::Create<TfrmGLPeriod>(&ui::Application());
  EXPECT_EQ(s->dxSpinEditNoOfPeriods->IntValue(), 12);
  s->btnAddClick();
  db::TTable& t = s->tblGLPeriods;
  EXPECT_EQ(t.FieldByName("PERIODID").AsString(), "200708");
  EXPECT_EQ(t.FieldByName("STARTDATE").AsDateTime(), EncodeDate(2007, 8, 1));
  EXPECT_EQ(t.FieldByName("ENDDATE").AsDateTime(), EncodeDate(2007, 8, 31));
  EXPECT_EQ(s->dxDBGrid1->FocusedColumn(), s->dxDBGrid1->FindColumn("colEndDate"));
  // Typed "3" and "7".
  t.FieldByName("PERIODNO").SetAsString("3");
  t.FieldByName("PERIODYEAR").SetAsString("7");
  t.FieldByName("STARTDATE").SetAsDateTime(EncodeDate(2007, 3, 1));
  t.FieldByName("ENDDATE").SetAsDateTime(EncodeDate(2007, 3, 31));
  // Posting turns "3" into "03" and "7" into "2007", and the key follows the typed numbers: the
  // row proposed as 200708 is stored as 200703.
  t.Post();
  EXPECT_EQ(Text("select PERIODNO || '|' || PERIODYEAR from GLPERIODS where PERIODID = '200703'"), "03|2007");
  // A new period that encloses the stored one is refused and stays in edit.
  s->btnAddClick();
  // Both ends of 15 June to 15 August lie outside the stored July period, so testing just the new
  // dates against July would miss this overlap.
  t.FieldByName("STARTDATE").SetAsDateTime(EncodeDate(2007, 6, 15));
  t.FieldByName("ENDDATE").SetAsDateTime(EncodeDate(2007, 8, 15));
  try {
    t.Post();
    ADD_FAILURE() << "posted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Time period is already covered by another period");
  }
  EXPECT_TRUE(t.IsEditing());
  s->btnCancelClick();
  // Letters do not reach the grid.
  char32_t key = U'a';
  // The handler takes the key by reference and sets it to zero to swallow it.
  s->dxDBGrid1KeyPress(key);
  EXPECT_EQ(key, 0u);
  key = U'7';
  s->dxDBGrid1KeyPress(key);
  EXPECT_EQ(key, U'7');
  // Closing stores a changed number of periods.
  s->dxSpinEditNoOfPeriods->SetValue(13);
  s->Close();
  EXPECT_EQ(Number("select NOOFPERIODS from GLSETUP"), 13);
}

TEST_F(LedgerScreens, DeletingAPeriodAsksFirst) {
  Period("200707", EncodeDate(2007, 7, 1), EncodeDate(2007, 7, 31));
  auto* s = ui::Create<TfrmGLPeriod>(&ui::Application());
  testing_support::TScriptedDialogs dialogs;
  // The answer is scripted before the click that raises the question.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrNo);
  s->bbnDeleteClick();
  EXPECT_EQ(Number("select count(*) from GLPERIODS"), 1);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  s->bbnDeleteClick();
  EXPECT_EQ(Number("select count(*) from GLPERIODS"), 0);
}

TEST_F(LedgerScreens, TheCutoffNeedsPeriodsAndIsSavedWithinThem) {
  {
    auto* s = ui::Create<TFrmFSetup>(&ui::Application());
    EXPECT_FALSE(s->btnOK->Enabled());
    EXPECT_FALSE(s->dxDBDateEditFDate->Enabled());
    EXPECT_TRUE(s->lblNoPeriods1->Visible());
    EXPECT_TRUE(s->lblNoPeriods2->Visible());
    s->Free();
  }
  const base::TDateTime today = core::GetServerDate();
  // The period ends five days from today, so 6 forward days from today overshoot it by one and 5
  // land exactly on its last day, which is accepted.
  Period("200701", today - 40, today + 5);
  auto* s = ui::Create<TFrmFSetup>(&ui::Application());
  EXPECT_TRUE(s->btnOK->Enabled());
  EXPECT_FALSE(s->lblNoPeriods1->Visible());
  s->dxDBDateEditFDate->UserSetDateTime(today);
  s->edtFORWARDDAYS->SetValue(6);  // a day past the last period
  s->btnOKClick();
  // ASSERT stops the test here if no message arrived, so the index on the next line is valid.
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(ErrorBoxes[0], "Unable to save.  The Forward Cutoff Days extends beyond your last accounting period.");
  EXPECT_EQ(Number("select count(*) from FSETUP"), 0);
  s->edtFORWARDDAYS->SetValue(5);
  s->btnOKClick();
  EXPECT_EQ(Text("select datediff(day from current_date to FDATE) || '/' || FORWARD_CUTOFF_DAYS from FSETUP"), "0/5");
}

}  // namespace
