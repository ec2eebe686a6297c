/*
 * Runs the shifts form through adding, editing, renaming and deleting shifts and their breaks, and
 * checks the rows stored in WORKMASTSHIFT and WORKMASTSHIFT_DT. Open must come first, because the
 * helpers fill in and post records through the form it creates. Breaks go to the shift that is
 * current at that moment, so the order of the calls and of each Locate decides where a break
 * lands. Times are stored as full timestamps on fixed base days, which is how a shift past
 * midnight keeps its stop after its start.
 */
#include "areas/jobs/labor/shifts.h"

#include <gtest/gtest.h>

#include "areas/jobs/tests/jobs_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

// A time without a date has day part zero, which is 1899-12-30, the first base day in the expected
// values below.
base::TDateTime ClockTime(int h, int m) { return base::EncodeTime(h, m, 0, 0); }

class ShiftsTest : public jobs_test::JobsDbTest {
 protected:
  void TearDown() override {
    // The form goes before the base class takes its set-up down, since its queries work on that
    // database.
    form_.reset();
    JobsDbTest::TearDown();
  }
  TfrmShifts& Open() {
    form_.reset(ui::Create<TfrmShifts>(nullptr));
    return *form_;
  }
  // Returns what PostShift returns. After false the record is still being edited, and the caller
  // has to cancel it before going on.
  bool AddShift(const std::string& code, base::TDateTime start, base::TDateTime stop) {
    form_->AddShift();
    form_->qryShifts.FieldByName("WMSHIFT_CODE").SetAsString(code);
    form_->qryShifts.FieldByName("WMSHIFT_DESCRIPTION").SetAsString(code + " shift");
    form_->qryShifts.FieldByName("WMSHIFT_START").SetAsDateTime(start);
    form_->qryShifts.FieldByName("WMSHIFT_STOP").SetAsDateTime(stop);
    return form_->PostShift();
  }
  bool AddBreak(base::TDateTime start, base::TDateTime stop) {
    form_->AddBreak();
    form_->qryBreaks.FieldByName("WMSHDT_START").SetAsDateTime(start);
    form_->qryBreaks.FieldByName("WMSHDT_STOP").SetAsDateTime(stop);
    form_->qryBreaks.FieldByName("WMSHDT_DESCRIPTION").SetAsString("Break");
    return form_->PostBreak();
  }
  std::string Stored(const std::string& sql) { return Text(sql); }
  ui::TOwned<TfrmShifts> form_;
};

TEST_F(ShiftsTest, ANightShiftAndItsBreaksAreStoredOnTheBaseDays) {
  TfrmShifts& form = Open();
  // The ID is stored trimmed and in capitals as NIGHT. The stop at 06:00 is earlier than the start
  // at 22:00, so it moves to the next day, 1899-12-31.
  ASSERT_TRUE(AddShift(" night ", ClockTime(22, 0), ClockTime(6, 0)));
  EXPECT_EQ(form.EditState, 0);
  EXPECT_EQ(Stored("SELECT WMSHIFT_CODE || '|' || CAST(WMSHIFT_START AS VARCHAR(30)) || '|' || "
                   "CAST(WMSHIFT_STOP AS VARCHAR(30)) FROM WORKMASTSHIFT"),
            "NIGHT|1899-12-30 22:00:00.0000|1899-12-31 06:00:00.0000");
  // 02:00 lies before the shift's start at 22:00, so this break belongs to the second day. 23:00
  // stays on the first, and 23:45 to 00:15 starts on one day and stops on the other. They are
  // entered out of order on purpose for the sorted query below.
  ASSERT_TRUE(AddBreak(ClockTime(2, 0), ClockTime(2, 30)));
  ASSERT_TRUE(AddBreak(ClockTime(23, 0), ClockTime(23, 15)));
  ASSERT_TRUE(AddBreak(ClockTime(23, 45), ClockTime(0, 15)));
  EXPECT_EQ(form.EditState, 3);
  EXPECT_EQ(Stored("SELECT LIST(CAST(WMSHDT_START AS VARCHAR(30)) || '-' || CAST(WMSHDT_STOP AS VARCHAR(30)), ' ') "
                   "FROM (SELECT * FROM WORKMASTSHIFT_DT WHERE WMSHDT_SHIFT_CODE = 'NIGHT' ORDER BY WMSHDT_START)"),
            "1899-12-30 23:00:00.0000-1899-12-30 23:15:00.0000 1899-12-30 23:45:00.0000-1899-12-31 00:15:00.0000 "
            "1899-12-31 02:00:00.0000-1899-12-31 02:30:00.0000");
  form.qryBreaks.Locate("WMSHDT_DESCRIPTION", {base::Variant("Break")});
  ui::TGridColumn* duration = form.grdBreaks->FindColumn("colDuration");
  ASSERT_NE(duration, nullptr);
  // The second row has to be the break across midnight, so the form must list breaks by their
  // stored start and not as they were entered. Its duration is 30 minutes only because the stop
  // carries the later day.
  form.qryBreaks.First();
  form.qryBreaks.Next();  // 23:45 - 00:15
  EXPECT_EQ(form.grdBreaks->CellText(form.grdBreaks->FocusedRow(), duration), "00:30");
}

TEST_F(ShiftsTest, ShiftIdsAreCheckedAsTypedAndOnPosting) {
  TfrmShifts& form = Open();
  ASSERT_TRUE(AddShift("DAY", ClockTime(8, 0), ClockTime(16, 0)));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please use only upper-case letters, numbers, or these symbols: ._-#*()",
                   ui::mrOk);
    // The handler takes the key by reference: a refused character is set to 0, so nothing is
    // typed, and an accepted one is left as it was.
    char32_t key = U'/';
    form.ShiftIdKeyPress(key);
    EXPECT_EQ(key, 0u);
    key = U'#';
    form.ShiftIdKeyPress(key);
    EXPECT_EQ(key, U'#');
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Shift ID \"DAY\" already exists.", ui::mrOk);
    // The ID is compared after being put in capitals, so day clashes with the stored DAY.
    EXPECT_FALSE(AddShift("day", ClockTime(6, 0), ClockTime(14, 0)));
    EXPECT_EQ(form.EditState, 2);
    form.CancelShift();
  }
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Please specify the Description.", ui::mrOk);
    form.AddShift();
    form.qryShifts.FieldByName("WMSHIFT_CODE").SetAsString("EVE");
    EXPECT_FALSE(form.PostShift());
    form.CancelShift();
  }
  // Saving a shift under its own ID is accepted; deleting it leaves its breaks.
  ASSERT_TRUE(AddBreak(ClockTime(12, 0), ClockTime(12, 30)));
  form.qryShifts.Locate("WMSHIFT_CODE", {base::Variant("DAY")});
  form.qryShifts.Edit();
  form.qryShifts.FieldByName("WMSHIFT_DESCRIPTION").SetAsString("Days");
  // The ID is unchanged, so the duplicate check must not count the edited row itself.
  EXPECT_TRUE(form.PostShift());
  EXPECT_EQ(Stored("SELECT CAST(WMSHDT_START AS VARCHAR(30)) FROM WORKMASTSHIFT_DT"), "1899-12-30 12:00:00.0000");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "OK to delete shift: DAY?", ui::mrYes);
  form.DeleteShift();
  EXPECT_EQ(Stored("SELECT COUNT(*) FROM WORKMASTSHIFT"), "0");
  EXPECT_EQ(Stored("SELECT COUNT(*) FROM WORKMASTSHIFT_DT"), "1");
}


// A shift renamed keeps its breaks and the workers on it; a failed rename changes none of them.
TEST_F(ShiftsTest, ARenamedShiftTakesItsBreaksAndItsWorkersAlong) {
  TfrmShifts& form = Open();
  ASSERT_TRUE(AddShift("DAY", ClockTime(8, 0), ClockTime(16, 0)));
  ASSERT_TRUE(AddBreak(ClockTime(12, 0), ClockTime(12, 30)));
  // Added after the break, so the break belongs to DAY, and LATE is there as a taken ID to rename
  // to.
  ASSERT_TRUE(AddShift("LATE", ClockTime(14, 0), ClockTime(22, 0)));
  Exec("INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, FIRSTNAME, LASTNAME, EMTYPE, EMSTATUS, EMPL_SHIFT_CODE) "
       "VALUES (1, 1000, 'Ann', 'Lee', 'OP', 'Active', 'DAY')");
  // Edits whichever row is current, so each use needs a Locate on the wanted shift first.
  auto rename = [&](const std::string& to) {
    form.qryShifts.Edit();
    form.qryShifts.FieldByName("WMSHIFT_CODE").SetAsString(to);
    return form.PostShift();
  };
  ASSERT_TRUE(form.qryShifts.Locate("WMSHIFT_CODE", {base::Variant("DAY")}));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Shift ID \"LATE\" already exists.", ui::mrOk);
    EXPECT_FALSE(rename("LATE"));
    form.CancelShift();
  }
  // LIST joins the values of all rows, so a plain DAY also shows that there is still just one
  // break.
  EXPECT_EQ(Stored("SELECT LIST(WMSHDT_SHIFT_CODE) FROM WORKMASTSHIFT_DT"), "DAY");
  ASSERT_TRUE(form.qryShifts.Locate("WMSHIFT_CODE", {base::Variant("DAY")}));
  ASSERT_TRUE(rename("EARLY"));
  EXPECT_EQ(Stored("SELECT LIST(WMSHDT_SHIFT_CODE) FROM WORKMASTSHIFT_DT"), "EARLY");
  EXPECT_EQ(Stored("SELECT EMPL_SHIFT_CODE FROM EMPLOYEES"), "EARLY");
  ASSERT_TRUE(form.qryShifts.Locate("WMSHIFT_CODE", {base::Variant("EARLY")}));
  EXPECT_EQ(form.qryBreaks.RecordCount(), 1) << "the renamed shift still lists its break";
}
}  // namespace
