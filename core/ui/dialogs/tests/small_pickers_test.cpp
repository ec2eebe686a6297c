// The date picker, the unit-of-measure multiplier, the page size dialog and the panel animator, driven
// headless with scripted answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "core/ui/criteria/date_pick.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/screens/panel_animator.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using testing_support::TTestClock;

namespace {

// The half day matters: it gives the clock a time of day, so a calendar that starts on the bare
// date proves that the time was cut off.
const base::TDateTime kToday = base::EncodeDate(2024, 3, 5) + 0.5;  // noon on the test clock
const base::TDateTime kPicked = base::EncodeDate(2024, 4, 9);
const base::TDateTime kStored = base::EncodeDate(2023, 12, 1);

// A job row with a date-time field and a text field, in browse state.
class DatePickTest : public ::testing::Test {
 protected:
  // The row is posted here because the test tells a written field from an untouched one partly by
  // whether the dataset left browse state.
  void SetUp() override {
    rows.FieldDefs.Add("PROMISED", db::TFieldType::ftDateTime);
    rows.FieldDefs.Add("TRANSDATE", db::TFieldType::ftString, 30);
    rows.CreateDataSet();
    rows.Append();
    rows.Post();
  }
  db::TMemData rows;
  TTestClock clock{kToday};
};

enum class Answer { Pick, PickToday, CloseCalendar, Escape };

// Gives one scripted answer to the open form. Only an answer that leaves the modal result at
// mrNone needs the clock moved on, since the form then closes from its timer and the modal call
// would otherwise not end.
void Answer_(TfrmDatePick& form, Answer answer, TTestClock& clock) {
  switch (answer) {
    case Answer::Pick: form.UserChooseDate(kPicked); break;
    case Answer::PickToday: form.UserChooseToday(); break;
    case Answer::CloseCalendar: form.UserCloseCalendar(); break;
    case Answer::Escape: form.dxDateEdit->UserKey(ui::vk::Escape); break;
  }
  if (form.ModalResult() == ui::mrNone) clock.Advance(300);  // the timer sees the calendar closed
}

TEST_F(DatePickTest, APickedDateIsWrittenAndAClosedCalendarWritesNothing) {
  const base::TDateTime none = ui::NullDate;
  // One row per caller and answer. The caller's name decides where the calendar starts and whether
  // the choice is written, so the expected values differ even where the answers are the same.
  struct Case {
    const char* name;
    std::string caller;
    const char* field;
    bool fieldHasValue;
    Answer answer;
    base::TDateTime startsAt;  // none: the calendar starts empty
    bool written;
    base::TDateTime promised;  // none: NULL
    std::string transDate;     // empty: NULL
    db::TDataSetState state;
  };
  const auto browse = db::TDataSetState::dsBrowse, edit = db::TDataSetState::dsEdit;
  const base::TDateTime today = base::DateOf(kToday);
  // TRANSDATE is a text field, so what it should hold is the date turned into a string by the same
  // conversion the test uses to seed it.
  const std::string stored = base::DateTimeToStr(kStored), picked = base::DateTimeToStr(kPicked);
  const std::vector<Case> cases = {
      {"jobs, a day chosen", "FrmJobs", "PROMISED", true, Answer::Pick, kStored, true, kPicked, "", edit},
      {"jobs, empty field, today chosen", "FrmJobs", "PROMISED", false, Answer::PickToday, today, true, today, "",
       edit},
      {"jobs, empty field, closed", "FrmJobs", "PROMISED", false, Answer::CloseCalendar, today, false, none, "",
       browse},
      {"jobs, closed with Esc", "FrmJobs", "PROMISED", true, Answer::Escape, kStored, false, kStored, "", browse},
      {"item transactions, chosen", "frmItemTrans", "TRANSDATE", true, Answer::Pick, today, true, none, picked, edit},
      {"item transactions, closed", "frmItemTrans", "TRANSDATE", true, Answer::CloseCalendar, today, false, none,
       stored, browse},
      {"another caller, chosen", "frmOther", "PROMISED", true, Answer::Pick, none, false, kStored, "", edit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one row, so both fields are cleared and only the one under test is seeded. A
    // value left by the case before would otherwise pass for a written one.
    rows.Edit();
    rows.FieldByName("PROMISED").Clear();
    rows.FieldByName("TRANSDATE").Clear();
    if (c.fieldHasValue && std::string(c.field) == "PROMISED") rows.FieldByName("PROMISED").SetAsDateTime(kStored);
    if (c.fieldHasValue && std::string(c.field) == "TRANSDATE") rows.FieldByName("TRANSDATE").SetAsString(stored);
    rows.Post();

    TModalScript modal;
    base::TDateTime startedAt;
    modal.On<TfrmDatePick>([&](TfrmDatePick& form) {
      // The start date is copied out here because the form can only be reached while its handler
      // runs. The comparison follows after the call has returned.
      startedAt = form.dxDateEdit->IsNull() ? none : form.dxDateEdit->Date();
      EXPECT_TRUE(form.CalendarOpen());
      EXPECT_EQ(form.Left(), 40);
      EXPECT_EQ(form.Top(), 60);
      Answer_(form, c.answer, clock);
    });
    // The result tells whether a date was written, which is not the same as whether the row was
    // touched. For frmOther the call returns false and PROMISED keeps kStored, yet the row is left
    // in edit state.
    EXPECT_EQ(PickDateIntoField(rows.FieldByName(c.field), 40, 60, c.caller), c.written);
    EXPECT_EQ(DatePickCaller(), c.caller);
    EXPECT_EQ(startedAt, c.startsAt);
    EXPECT_EQ(rows.State(), c.state);
    const db::TField& promised = rows.FieldByName("PROMISED");
    EXPECT_EQ(promised.IsNull() ? none : promised.AsDateTime(), c.promised);
    EXPECT_EQ(rows.FieldByName("TRANSDATE").AsString(), c.transDate);
    // A written date is still unposted at this point. Cancelling drops it and brings the row back
    // to browse for the next case.
    if (rows.IsEditing()) rows.Cancel();
  }
}

// With 100 in stock units and 1 in buy units the multiplier is 1 / 100 = 0.01. The label passed as
// " Stock " is trimmed before " Qty" is added, hence "Stock Qty".
TEST(QtyMultiplier, TheMultiplierIsTheBuyQuantityOverTheStockQuantity) {
  TScriptedDialogs dialogs;
  TModalScript modal;
  modal.On<TfrmQtyMultiplier>([](TfrmQtyMultiplier& form) {
    EXPECT_EQ(form.lblFirstQty->Caption(), "Stock Qty");
    EXPECT_EQ(form.lblStockUM->Caption(), "cm");
    EXPECT_EQ(form.lblBuyUM->Caption(), "m");
    EXPECT_DOUBLE_EQ(form.edtMultiplier->Value(), 0.01);
    form.btnOk->UserClick();
  });
  double multiplier = 0;
  EXPECT_EQ(TfrmQtyMultiplier::AskMultiplier(multiplier, "cm", 100, 1, "m", " Stock "), ui::mrOk);
  EXPECT_DOUBLE_EQ(multiplier, 0.01);

  // A value the dialog could not work out from these quantities, so an unwanted write would show.
  multiplier = 7;
  TModalScript cancelling;
  cancelling.On<TfrmQtyMultiplier>([](TfrmQtyMultiplier& form) {
    // This edit would make the multiplier 5 / 100 = 0.05, so Cancel has a real change to throw
    // away.
    form.edtBuyQty->UserReplaceText("5");
    form.btnCancel->UserClick();
  });
  EXPECT_EQ(TfrmQtyMultiplier::AskMultiplier(multiplier, "cm", 100, 1, "m", "Stock"), ui::mrCancel);
  EXPECT_EQ(multiplier, 7) << "Cancel writes nothing back";
}

TEST(QtyMultiplier, QuantitiesMustStayAboveZero) {
  TScriptedDialogs dialogs;
  TModalScript modal;
  modal.On<TfrmQtyMultiplier>([&](TfrmQtyMultiplier& form) {
    // Expected before the typing, because the message appears while the text is being replaced.
    // The refused -4 becomes 1, and the multiplier is worked out again as 3 / 1 = 3.
    dialogs.ExpectShowMessage("The Stock Qty must be greater than zero.");
    form.edtStockQty->UserReplaceText("-4");
    EXPECT_EQ(form.edtStockQty->Value(), 1);
    EXPECT_DOUBLE_EQ(form.edtMultiplier->Value(), 3);

    dialogs.ExpectShowMessage("The Buy Qty must be greater than zero.");
    form.edtBuyQty->UserReplaceText("-2");
    EXPECT_EQ(form.edtBuyQty->Value(), 1);

    // Zero is let through while typing, with a multiplier of 0 in place of a division by zero. It
    // is refused only when the focus tries to leave, by an exception that keeps the focus in the
    // field.
    form.edtStockQty->UserReplaceText("0");
    EXPECT_DOUBLE_EQ(form.edtMultiplier->Value(), 0);
    try {
      form.btnOk->SetFocus();
      FAIL() << "leaving a stock quantity of 0 was accepted";
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "The Stock Qty must be greater than zero.");
    }
    EXPECT_TRUE(form.edtStockQty->Focused());
    // The buy quantity is still the 1 put in after -2 was refused, so the final multiplier is 1 /
    // 2 = 0.5.
    form.edtStockQty->UserReplaceText("2");
    form.btnOk->UserClick();
  });
  double multiplier = 0;
  EXPECT_EQ(TfrmQtyMultiplier::AskMultiplier(multiplier, "Ea", 1, 3, "Box", "Stock"), ui::mrOk);
  EXPECT_DOUBLE_EQ(multiplier, 0.5);
}

// Text that is no whole number and a number below 1 get different messages. Blanks around a number
// are ignored, so " 40 " gives 40.
TEST(EditPageSize, OnlyAWholeNumberAboveZeroIsTaken) {
  struct Case {
    const char* typed;
    const char* error;  // empty: accepted
    int answer;
  };
  const std::vector<Case> cases = {
      {"abc", "Page Size must be a positive number", 250},
      {"12.5", "Page Size must be a positive number", 250},
      {"0", "Page Size must be atleast 1", 250},
      {"-3", "Page Size must be atleast 1", 250},
      {" 40 ", "", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TScriptedDialogs dialogs;
    if (*c.error) dialogs.Expect(ui::TMsgDlgType::mtError, c.error, ui::mrOk);
    TModalScript modal;
    modal.On<TfrmEditPageSize>([&](TfrmEditPageSize& form) {
      EXPECT_EQ(form.edtPageSize->Text(), "250");
      form.edtPageSize->UserReplaceText(c.typed);
      form.btnOk->UserClick();
      // An accepted value ends the dialog through OK. Only a refused one goes on to check that the
      // form kept 250 and must then be cancelled, or the modal call would not return.
      if (!*c.error) return;
      EXPECT_EQ(form.ModalResult(), ui::mrNone) << "the screen stays open";
      EXPECT_EQ(form.PageSize, 250);
      form.btnCancel->UserClick();
    });
    EXPECT_EQ(TfrmEditPageSize::AskPageSize(250), c.answer);
    EXPECT_EQ(TVyxForm::FindInstance<TfrmEditPageSize>(), nullptr);
  }
}

TEST(PanelAnimator, EachTickMovesHalfTheRemainingDistanceWithinTheSteps) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  // The panel and the animator are given the form as owner and are not deleted here.
  auto* panel = new ui::TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 120, 30);
  // The initial height of 0 is applied without a tick, while -1 leaves the width at 120. The last
  // two arguments bound a step to between 1 and 50 pixels.
  auto* animator = new TPanelAnimator(form.get(), panel, true, false, 0, -1, 1, 50);
  EXPECT_EQ(panel->Height(), 0) << "the initial height applies at once";
  EXPECT_EQ(panel->Width(), 120);
  EXPECT_FALSE(animator->Timer()->Enabled());

  animator->SetHeight(200);
  std::vector<int> steps;
  // The limit of 20 ticks keeps the test from looping for ever if the timer does not switch itself
  // off on arrival.
  for (int previous = panel->Height(); animator->Timer()->Enabled() && steps.size() < 20; previous = panel->Height()) {
    animator->Timer()->Fire();
    steps.push_back(panel->Height() - previous);
  }
  // With 200 to go, half is 100 and is cut to 50; 150 and 100 to go also give 50. Then 50 gives
  // 25, 25 gives 12, 13 gives 6, 7 gives 3, 4 gives 2, 2 gives 1, and the last pixel takes the
  // minimum step of 1. The steps add up to 200.
  EXPECT_EQ(steps, (std::vector<int>{50, 50, 50, 25, 12, 6, 3, 2, 1, 1}));

  animator->SetWidth(10);  // width is not animated
  EXPECT_FALSE(animator->Timer()->Enabled());
  EXPECT_EQ(panel->Width(), 120);
  // A negative target is raised to 0. From 200 the first tick would move 100 but is held to 50,
  // which leaves 150.
  animator->SetHeight(-5);
  EXPECT_EQ(animator->TargetHeight(), 0);
  animator->Timer()->Fire();
  EXPECT_EQ(panel->Height(), 150);  // a step is at most the maximum

  try {
    TPanelAnimator missing(nullptr, nullptr, true, false, 0, 0, 1, 10);
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TPanelAnimator created with unassigned panel");
  }
}

}  // namespace
