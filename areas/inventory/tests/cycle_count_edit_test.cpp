/*
 * Drives the dialog that edits a cycle code: it loads a record by id, changes the controls, saves
 * and reads the outcome from Result. A refused save raises an error and leaves the dialog open,
 * while an accepted one sets the modal result to mrOk. The dialog only hands back the values and,
 * for a new code, an id; writing the row is left to the caller. Most tests call the dialog
 * directly, and one goes through Execute with scripted modals.
 */
#include "areas/inventory/counts/cycle_count_edit.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using inventory::TfrmCycleCountEditPopup;

namespace inventory_test {
namespace {

// FAST is an active monthly code and SLOW an inactive one on custom days, 30 of them, so the tests
// can load either kind.
class CycleCodeDialog : public StockCountDbTest {
 protected:
  void SetUp() override {
    StockCountDbTest::SetUp();
    Exec(
        "INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_FREQ, STCYCLE_ACTIVE) VALUES "
        "(1, 'FAST', 'Fast movers', 1, 'T')");
    Exec(
        "INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_FREQ, STCYCLE_FREQ_DAYS, "
        "STCYCLE_ACTIVE) VALUES (2, 'SLOW', 'Slow movers', 4, 30, 'F')");
  }
  // Id 0 starts a new code; another id loads that record.
  ui::TOwned<TfrmCycleCountEditPopup> Open(double id) {
    ui::TOwned<TfrmCycleCountEditPopup> dialog(ui::Create<TfrmCycleCountEditPopup>(nullptr));
    dialog->LoadRecord(id);
    return dialog;
  }
  // The refusal the save raises; empty when it closed the dialog.
  static std::string Save(TfrmCycleCountEditPopup& dialog) {
    try {
      dialog.btnSaveClick();
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(dialog.ModalResult(), ui::mrNone);
      return e.what();
    }
    EXPECT_EQ(dialog.ModalResult(), ui::mrOk);
    return {};
  }
};

TEST_F(CycleCodeDialog, ACodeOfAnotherLetterCaseIsRefusedYetACaseChangeOfItsOwnCodeIsAccepted) {
  auto fresh = Open(0);
  // The blanks are trimmed before the comparison, and the comparison ignores case, so this clashes
  // with FAST. The trimmed text stays in the edit after the refusal.
  fresh->edtCycleCode->SetText("  fast ");
  fresh->edtDescription->SetText("Again");
  EXPECT_EQ(Save(*fresh), "This Cycle Code already exists.");
  EXPECT_EQ(fresh->edtCycleCode->Text(), "fast");

  auto own = Open(1);
  EXPECT_EQ(own->Caption(), "Edit Cycle Code");
  // The stored FAST matches this text when case is ignored, so the check has to leave out the
  // record being edited.
  own->edtCycleCode->SetText("Fast");
  EXPECT_EQ(Save(*own), "");
  EXPECT_TRUE(own->Result().Accepted);
  EXPECT_EQ(own->Result().Id, 1);
  EXPECT_EQ(own->Result().Code, "Fast");

  auto other = Open(2);
  other->edtCycleCode->SetText("fAsT");
  EXPECT_EQ(Save(*other), "This Cycle Code already exists.");
}

TEST_F(CycleCodeDialog, CustomDaysMustLieBetweenOneAnd999) {
  auto dialog = Open(2);
  EXPECT_EQ(dialog->Frequency(), TfrmCycleCountEditPopup::fqCustom);
  EXPECT_EQ(dialog->edtDays->IntValue(), 30);
  EXPECT_FALSE(dialog->chxActive->Checked());
  struct {
    double days;
    const char* refusal;
  } cases[] = {
      {1000, "Frequency Days must be between 1 and 999."}, {0, "Frequency Days must be between 1 and 999."}, {999, ""}};
  for (const auto& c : cases) {
    // Save expects mrNone after a refusal, so each pass starts from it.
    dialog->SetModalResult(ui::mrNone);
    dialog->edtDays->SetValue(c.days);
    EXPECT_EQ(Save(*dialog), c.refusal) << c.days;
  }
  // 999 is the last case and the only accepted one, so Result holds its values.
  EXPECT_EQ(dialog->Result().FrequencyDays, 999);
  EXPECT_EQ(dialog->Result().Active, "F");
}

TEST_F(CycleCodeDialog, ANewCodeDrawsItsIdFromNextUniIdBeforeTheCallerSaves) {
  auto dialog = Open(0);
  EXPECT_EQ(dialog->Caption(), "Add New Cycle Code");
  EXPECT_EQ(dialog->Frequency(), TfrmCycleCountEditPopup::fqYearly);
  EXPECT_TRUE(dialog->chxActive->Checked());
  EXPECT_EQ(dialog->dtpNextCount->Date(), items::TItemUtils::CalcNextCycleCountDate(3, 0));
  // The code is checked before the description: with both empty, only the code is named.
  EXPECT_EQ(Save(*dialog), "A Cycle Code must be specified.");
  dialog->edtCycleCode->SetText("NEW");
  EXPECT_EQ(Save(*dialog), "A Description must be specified.");
  dialog->edtDescription->SetText("New code");
  // Read after the two refusals, so the comparison covers just the accepted save.
  const double before = NextUniId();
  EXPECT_EQ(Save(*dialog), "");
  EXPECT_EQ(dialog->Result().Id, before + 1);
  EXPECT_EQ(dialog->Result().Frequency, 3);
  // The id is drawn but no row exists yet, because the dialog does not insert it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE WHERE STCYCLE_CODE = 'NEW'"), 0);
}

TEST_F(CycleCodeDialog, LeavingCustomForMonthlyClearsTheDaysAndProposesTheMonthlyDate) {
  auto dialog = Open(2);
  EXPECT_TRUE(dialog->edtDays->Enabled());
  // SLOW starts on custom with 30 days. Outside custom the days have no meaning, so they drop to 0
  // and the edit is locked.
  dialog->rgFrequency->UserSelect(TfrmCycleCountEditPopup::fqMonthly);
  EXPECT_EQ(dialog->edtDays->IntValue(), 0);
  EXPECT_FALSE(dialog->edtDays->Enabled());
  EXPECT_EQ(dialog->dtpNextCount->Date(), items::TItemUtils::CalcNextCycleCountDate(1, 0));
}

TEST_F(CycleCodeDialog, ExecuteReturnsAcceptedOnlyWhenSaveClosedIt) {
  testing_support::TModalScript modals;
  modals.On<TfrmCycleCountEditPopup>([](TfrmCycleCountEditPopup& d) { d.btnCancel->UserClick(); });
  EXPECT_FALSE(TfrmCycleCountEditPopup::Execute(1).Accepted);
  // From here this script answers the modal in place of the cancelling one above.
  testing_support::TModalScript saving;
  saving.On<TfrmCycleCountEditPopup>([](TfrmCycleCountEditPopup& d) {
    d.edtDescription->SetText("Changed");
    d.btnSave->UserClick();
  });
  const items::TCycleCountRec rec = TfrmCycleCountEditPopup::Execute(1);
  EXPECT_TRUE(rec.Accepted);
  EXPECT_EQ(rec.Description, "Changed");
  // The frequency was not touched, so it comes back as loaded from the record.
  EXPECT_EQ(rec.Frequency, 1);
}

TEST_F(CycleCodeDialog, AMissingCodeIsReportedAndTheDialogStillOpens) {
  TErrorBoxes errors;
  auto dialog = Open(77);
  EXPECT_EQ(errors.Shown, (std::vector<std::string>{"The Cycle Code record was not found."}));
  dialog->edtCycleCode->SetText("GONE");
  dialog->edtDescription->SetText("Gone");
  EXPECT_EQ(Save(*dialog), "");
  // The dialog keeps the id it was asked for and does not draw a new one, although no such record
  // was found.
  EXPECT_EQ(dialog->Result().Id, 77);
}

}  // namespace
}  // namespace inventory_test
