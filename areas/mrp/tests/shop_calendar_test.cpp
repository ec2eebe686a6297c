/*
 * Checks the shop calendar editor from loading to saving: weekday flags, vacations, the stored day
 * table and the ratio of calendar to shop days. Rows are put into the database first, then an
 * editor is created and loaded, changed through its methods, its data or its grid, and saved with
 * the Update button. Comparing the editor's list with the stored rows shows that edits stay in
 * memory until then. Message boxes are scripted before the step that raises them. Later tests
 * repeat the vacation work through the grid and open the editor from the main menu.
 */
#include "areas/mrp/calendar/shop_calendar.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

// January 2030: the 7th is a Monday. The seeded DEFAULT calendar works Monday to Friday.
base::TDateTime Jan2030(int day) { return base::EncodeDate(2030, 1, day); }

// Gives the tests two views of the same data: helpers that query the stored rows, and an editor
// holding its own unsaved copy.
class ShopCalendarTest : public core_tests::CodesTest {
 protected:
  // Editors belong to the application and outlive the test body, so they are freed here, before
  // the base class finishes.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    CodesTest::TearDown();
  }
  double CalendarNo() { return Number("SELECT CALENDARUNINO FROM CALENDARS WHERE CALENDARNAME = 'DEFAULT'"); }
  // Writes straight to the table, so it has to come before Editor(), which loads the rows once.
  void Vacation(double id, const std::string& name, base::TDateTime from, base::TDateTime to) {
    Exec("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) VALUES (?, ?, ?, ?, ?)",
         {id, CalendarNo(), name, from, to});
  }
  // Reads the stored rows, not the editor's list. Sorting by From Date and then description keeps
  // the expected text stable.
  std::string Vacations() {
    db::TQuery q;
    q.SQL = "SELECT DESCRIPT, FROMDATE, ENDDATE FROM VACATIONS ORDER BY FROMDATE, DESCRIPT";
    q.Open();
    std::string got;
    for (; !q.Eof(); q.Next())
      got += q.Fields(0).AsString() + " " + base::DateToStr(q.Fields(1).AsDateTime()) + "-" +
             base::DateToStr(q.Fields(2).AsDateTime()) + ";";
    q.Close();
    return got;
  }
  // Seven flags from Sunday to Saturday, so FTTTTTF is a week worked from Monday to Friday.
  std::string Week() { return Text("SELECT BSUN || BMON || BTUE || BWED || BTHU || BFRI || BSAT FROM CALENDARS"); }
  TfrmShopCalEdit* Editor() {
    auto* e = ui::Create<TfrmShopCalEdit>(&ui::Application());
    e->LoadCalendar();
    return e;
  }
};

TEST_F(ShopCalendarTest, InvalidEntriesStopTheSaveWithTheirMessage) {
  Vacation(1, "Summer", Jan2030(14), Jan2030(18));
  // Each case spoils one thing in an otherwise valid calendar. A From Date of 0.5 holds a time but
  // no day, and counts as missing; a description of spaces counts as blank.
  const struct {
    const char* name;
    std::function<void(TfrmShopCalEdit&)> edit;
    const char* message;
  } cases[] = {
      {"no weekday", [](TfrmShopCalEdit& e) { for (auto* c : e.chkDay) c->SetChecked(false); },
       "Please select at least one Weekly Pattern day."},
      {"end before from", [](TfrmShopCalEdit& e) { e.Vacations[0].ENDDATE = Jan2030(13); e.vacDataChanged(); },
       "A vacation From Date cannot be greater than an End Date"},
      {"no from date", [](TfrmShopCalEdit& e) { e.Vacations[0].FROMDATE = base::TDateTime(0.5); e.vacDataChanged(); },
       "Vacation From Date is required"},
      {"blank description", [](TfrmShopCalEdit& e) { e.Vacations[0].DESCRIPT = "  "; e.vacDataChanged(); },
       "Vacation Description cannot be blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TScriptedDialogs dialogs;
    // Scripted before the save, since the box comes up during btnUpdateClick.
    dialogs.Expect(ui::TMsgDlgType::mtError, c.message, ui::mrOk);
    TfrmShopCalEdit* e = Editor();
    c.edit(*e);
    EXPECT_TRUE(e->btnUpdate->Enabled());
    e->btnUpdateClick();
    // The vacation messages come under a common heading, which the weekday message does not have.
    // A result of 0 from rfind means that the text begins with the given words.
    if (std::string(c.message).rfind("Vacation", 0) == 0 || std::string(c.message).rfind("A vacation", 0) == 0) {
      EXPECT_TRUE(dialogs.WasShown("Sorry, there is an error with Vacation Dates"));
    }
    // A refused save must leave both tables as they were, the valid parts included.
    EXPECT_EQ(Week(), "FTTTTTF");
    EXPECT_EQ(Vacations(), "Summer 2030-01-14-2030-01-18;");
    // The next case starts again from the stored calendar with an editor of its own.
    e->Free();
  }
}

TEST_F(ShopCalendarTest, AFromDateAloneFillsTheEndDate) {
  TfrmShopCalEdit* e = Editor();
  e->btnAddVacationClick();
  ASSERT_EQ(e->CurrentVacation, 0);
  // The new row has its key before it is saved, so commands can already refer to it by number.
  EXPECT_GT(e->Vacations[0].UNINO, 0);
  // With no End Date yet, the 21st is copied into it. Moving the From Date to the 20th afterwards
  // leaves the 21st alone.
  e->qryVacationsFROMDATEChange(Jan2030(21));
  EXPECT_EQ(e->Vacations[0].ENDDATE, Jan2030(21));
  e->qryVacationsFROMDATEChange(Jan2030(20));  // an End Date already there stays
  EXPECT_EQ(e->Vacations[0].ENDDATE, Jan2030(21));
  e->Vacations[0].DESCRIPT = "Stocktake";
  e->btnUpdateClick();
  EXPECT_EQ(Vacations(), "Stocktake 2030-01-20-2030-01-21;");
  EXPECT_EQ(e->lblMessage->Caption(), "Shop calendar update complete");
  // With nothing left to save, Update is disabled again.
  EXPECT_FALSE(e->btnUpdate->Enabled());
}

TEST_F(ShopCalendarTest, SaveDeletesOnlyTheListedVacationsTheGridLost) {
  Vacation(1, "Summer", Jan2030(14), Jan2030(18));
  // Began yesterday, ends next week: hidden until past vacations are shown.
  Exec("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) "
       "VALUES (2, ?, 'Running', CURRENT_DATE - 1, CURRENT_DATE + 7)", {CalendarNo()});
  // The editor lists Summer alone. The save has to tell a row that was removed from one that was
  // not listed, or it would delete Running too.
  TfrmShopCalEdit* e = Editor();
  ASSERT_EQ(e->Vacations.size(), 1u);
  EXPECT_EQ(e->Vacations[0].DESCRIPT, "Summer");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete the current vacation days", ui::mrYes);
  e->btnDelVactionClick();
  EXPECT_TRUE(e->Vacations.empty());
  EXPECT_EQ(Number("SELECT COUNT(*) FROM VACATIONS"), 2);  // nothing written before Save
  e->btnUpdateClick();
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT) FROM VACATIONS"), "Running");
  // Ticking the box brings Running into the list, which shows that its row survived the save.
  e->chkShowPast->SetChecked(true);
  ASSERT_EQ(e->Vacations.size(), 1u);
  EXPECT_EQ(e->Vacations[0].DESCRIPT, "Running");
}

TEST_F(ShopCalendarTest, TheDatabaseKeepsTheDayTableAndTheRatio) {
  EXPECT_DOUBLE_EQ(Number("SELECT CALENDARS_CALSHOP_RATIO FROM CALENDARS"), 1.4);
  TfrmShopCalEdit* e = Editor();
  // From 7 January to 3 February, both included, is 28 days with 4 x 5 = 20 worked. The ratio 28 /
  // 20 equals the seeded 7 / 5 = 1.4, so the row counts are what prove that the table was filled.
  e->SetCalendarRange(Jan2030(7), Jan2030(7) + 27);  // four whole weeks
  e->btnUpdateClick();
  EXPECT_DOUBLE_EQ(Number("SELECT CALENDARS_CALSHOP_RATIO FROM CALENDARS"), 1.4);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM CALENDARDEL"), 28);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM CALENDARDEL WHERE WORKDAY = 'T'"), 20);

  e->AddVacation({"Inventory", Jan2030(15), Jan2030(16)});
  e->btnUpdateClick();
  // The 14th to the 17th are all weekdays, and the two in the middle are the vacation, hence TFFT.
  EXPECT_EQ(Text("SELECT LIST(WORKDAY, '') FROM (SELECT WORKDAY FROM CALENDARDEL WHERE CALEDATE BETWEEN :P1 AND :P2 "
                 "ORDER BY CALEDATE)", {Jan2030(14), Jan2030(17)}),
            "TFFT");
  // The vacation takes two worked days away, leaving 20 - 2 = 18 of 28.
  EXPECT_DOUBLE_EQ(Number("SELECT CALENDARS_CALSHOP_RATIO FROM CALENDARS"), 28.0 / 18);

  // Saturdays too, and the range emptied: seven over the open weekdays.
  e->SetWeekdayFlag(7, true);
  e->SetCalendarRange(base::TDateTime(), base::TDateTime());
  // With no range there are no days to count. The ratio then comes from the weekly pattern alone,
  // 7 / 6 with Saturday open, even though the vacation still exists.
  e->btnUpdateClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM CALENDARDEL"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT CALENDARS_CALSHOP_RATIO FROM CALENDARS"), 7.0 / 6);
  Exec("DELETE FROM VACATIONS");
  EXPECT_EQ(Week(), "FTTTTTT");
}

TEST_F(ShopCalendarTest, AFailedSaveWritesNothingAndSaysSo) {
  Vacation(1, "Summer", Jan2030(14), Jan2030(18));
  Exec("CREATE EXCEPTION E_NO_VACATION 'vacation refused'");
  // The trigger refuses just the row named Refused, so the save can fail on one insert while its
  // other changes are valid.
  Exec("CREATE TRIGGER VACATIONS_REFUSE FOR VACATIONS ACTIVE BEFORE INSERT POSITION 5 AS BEGIN "
       "IF (NEW.DESCRIPT = 'Refused') THEN EXCEPTION E_NO_VACATION; END");
  TfrmShopCalEdit* e = Editor();
  // Three changes go into one save: a weekday, a moved End Date and the vacation that will be
  // refused. The first two must not be stored either.
  e->SetWeekdayFlag(7, true);
  e->Vacations[0].ENDDATE = Jan2030(20);
  // A field written directly is followed by this call to tell the editor of the change;
  // AddVacation is called without it.
  e->vacDataChanged();
  e->AddVacation({"Refused", Jan2030(24), Jan2030(24)});
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "vacation refused", ui::mrOk);
  e->btnUpdateClick();
  EXPECT_EQ(Week(), "FTTTTTF");
  EXPECT_EQ(Vacations(), "Summer 2030-01-14-2030-01-18;");
  EXPECT_TRUE(e->btnClose->Enabled());
  EXPECT_TRUE(e->btnUpdate->Enabled());  // the changes are still there to save again
  EXPECT_NE(e->lblMessage->Caption(), "Shop calendar update complete");
}

TEST_F(ShopCalendarTest, PreviewCommandsChangeOnlyTheUnsavedData) {
  Vacation(1, "Christmas and the new year", Jan2030(14), Jan2030(25));
  TfrmShopCalEdit* e = Editor();
  const double id = e->Vacations[0].UNINO;
  // The days given are the ones set free. Taking out the 18th to the 21st leaves 14 to 17 under
  // the old key and 22 to 25 as a second vacation.
  e->DivideVacation(id, Jan2030(18), Jan2030(21), "Second half");
  ASSERT_EQ(e->Vacations.size(), 2u);
  EXPECT_EQ(e->FindVacation(Jan2030(17)).ENDDATE, Jan2030(17));
  // Noon on the last day still belongs to the vacation, although its end is stored as the start of
  // that day.
  EXPECT_EQ(e->FindVacation(Jan2030(17) + 0.5).UNINO, id);
  // A free day gives a vacation with key 0, not an error.
  EXPECT_EQ(e->FindVacation(Jan2030(19)).UNINO, 0.0);
  EXPECT_EQ(e->FindVacation(Jan2030(22)).DESCRIPT, "Second half");
  EXPECT_EQ(e->FindVacation(Jan2030(25)).FROMDATE, Jan2030(22));
  EXPECT_EQ(e->WeekdayFlag(1), "F");
  e->SetWeekdayFlag(1, true);
  EXPECT_EQ(e->WeekdayFlag(1), "T");
  EXPECT_EQ(Vacations(), "Christmas and the new year 2030-01-14-2030-01-25;");
  EXPECT_EQ(Week(), "FTTTTTF");
  e->btnUpdateClick();
  EXPECT_EQ(Vacations(), "Christmas and the new year 2030-01-14-2030-01-17;Second half 2030-01-22-2030-01-25;");
  EXPECT_EQ(Week(), "TTTTTTF");
  // This name has 26 characters and is kept whole. The longer one has 35 and is cut to 27
  // characters plus three dots, 30 in all.
  EXPECT_EQ(QuotedVacationName("Christmas and the new year"), "'Christmas and the new year'");
  EXPECT_EQ(QuotedVacationName("Christmas and the new year holidays"), "'Christmas and the new year ...'");
  // Thirty accented letters are thirty characters, not sixty bytes; a longer name is cut between letters.
  std::string accented;
  // The two bytes are one letter in UTF-8. Thirty of them fit; with one more, 27 letters stay,
  // which is 27 x 2 = 54 bytes.
  for (int i = 0; i < 30; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(QuotedVacationName(accented), "'" + accented + "'");
  EXPECT_EQ(QuotedVacationName(accented + "\xC3\xA9"), "'" + accented.substr(0, 54) + "...'");
  EXPECT_EQ(DateRangeText(Jan2030(3), Jan2030(3)), "2030-01-03");
  EXPECT_EQ(DateRangeText(Jan2030(3), Jan2030(5)), "(2030-01-03 - 2030-01-05)");
  // In the regional short date form the program sets.
  base::SetShortDateMask("dd.mm.yyyy");
  EXPECT_EQ(DateRangeText(Jan2030(3), Jan2030(5)), "(03.01.2030 - 05.01.2030)");
  // The mask holds for the whole program, and other tests here compare dates written with the year
  // first, so it must not stay changed.
  base::SetShortDateMask("");
}

TEST_F(ShopCalendarTest, ClosingWithChangesAsksToSaveThem) {
  TfrmShopCalEdit* e = Editor();
  e->Show();
  e->SetWeekdayFlag(7, true);
  testing_support::TScriptedDialogs dialogs;
  // Cancel keeps the window open with its change unsaved, so the second close has to ask again.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "save changes to the calendar", ui::mrCancel);
  e->btnCloseClick();
  EXPECT_TRUE(e->Visible());
  // Yes saves and then closes, and the Saturday flag reaches the database.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "save changes to the calendar", ui::mrYes);
  e->btnCloseClick();
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(Week(), "FTTTTTT");
}

TEST_F(ShopCalendarTest, TheMainMenuOpensTheEditorAndKeepsIt) {
  InstallMrpCommands();
  // The command is found by its menu name, so renaming the menu item breaks this link.
  const shell::TMenuCommand* command = shell::FindMenuCommand("SchedulingCalendars1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  ASSERT_EQ(ui::Application().FormCount(), 1);
  auto* editor = dynamic_cast<TfrmShopCalEdit*>(ui::Application().Forms(0));
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Caption(), "Shop Calendar");
  EXPECT_TRUE(editor->Visible());
  // An unsaved change left in the open editor. Reopening from the menu loads the calendar again
  // and drops it, which the last check reads as F.
  editor->SetWeekdayFlag(7, true);
  (*command)(nullptr);  // reopened: the same editor, the calendar loaded again
  // The command table is shared by the program and must be emptied for later tests. The pointer to
  // the command is not used after this.
  shell::ClearMenuCommands();
  EXPECT_EQ(ui::Application().FormCount(), 1);
  EXPECT_EQ(editor->WeekdayFlag(7), "F");
}

}  // namespace

namespace {

// Reads the texts the grid displays, so comparing them with Vacations() tells what is shown from
// what is stored.
std::string GridRows(TfrmShopCalEdit& e) {
  std::string got;
  ui::TDBGrid& g = *e.grdVacations;
  for (int row = 0; row < g.DataRowCount(); ++row) {
    for (const char* field : {"DESCRIPT", "FROMDATE", "ENDDATE"})
      got += g.CellText(row, g.ColumnByFieldName(field)) + (std::string(field) == "ENDDATE" ? ";" : " ");
  }
  return got;
}

TEST_F(ShopCalendarTest, TheGridShowsAndEditsTheUnsavedVacations) {
  Vacation(1, "Summer", Jan2030(14), Jan2030(18));
  TfrmShopCalEdit* e = Editor();
  ui::TDBGrid& g = *e->grdVacations;
  EXPECT_EQ(GridRows(*e), "Summer " + base::DateToStr(Jan2030(14)) + " " + base::DateToStr(Jan2030(18)) + ";");
  e->btnAddVacationClick();
  ASSERT_EQ(g.DataRowCount(), 2);
  // The added row takes the focus, so the edits that follow land in it and not in Summer.
  EXPECT_EQ(g.FocusedDataRow(), 1);
  // Typing a From Date alone fills the End Date.
  g.SetFocusedColumn(g.ColumnByFieldName("FROMDATE"));
  g.UserEditCell(base::DateToStr(Jan2030(21)));
  // Read from the grid's data set, before anything is saved, to show that the typed date passed
  // through the same rule as in the direct call.
  EXPECT_EQ(g.DataSet()->FieldByName("ENDDATE").AsDateTime(), Jan2030(21));
  g.SetFocusedColumn(g.ColumnByFieldName("DESCRIPT"));
  g.UserEditCell("Stocktake");
  EXPECT_TRUE(e->btnUpdate->Enabled());
  // The grid's row is posted before the checks of Save.
  e->btnUpdateClick();
  EXPECT_EQ(Vacations(), "Summer 2030-01-14-2030-01-18;Stocktake 2030-01-21-2030-01-21;");
  // The grid must show the same two vacations after the save as the table holds.
  EXPECT_EQ(GridRows(*e), "Summer " + base::DateToStr(Jan2030(14)) + " " + base::DateToStr(Jan2030(18)) + ";Stocktake " +
                              base::DateToStr(Jan2030(21)) + " " + base::DateToStr(Jan2030(21)) + ";");
}

TEST_F(ShopCalendarTest, AnEndDateTypedBeforeItsFromDateBlocksTheSave) {
  Vacation(1, "Summer", Jan2030(14), Jan2030(18));
  TfrmShopCalEdit* e = Editor();
  ui::TDBGrid& g = *e->grdVacations;
  g.SetFocusedRow(0);
  g.SetFocusedColumn(g.ColumnByFieldName("ENDDATE"));
  // An end on the 10th lies before the start on the 14th. The grid accepts the entry, and it is
  // the save that refuses it.
  g.UserEditCell(base::DateToStr(Jan2030(10)));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Sorry, there is an error with Vacation Dates\nA vacation From Date cannot be greater than an End Date",
                 ui::mrOk);
  e->btnUpdateClick();
  // The wrong date stays in the editor to be corrected, so the button must remain usable.
  EXPECT_TRUE(e->btnUpdate->Enabled());
  EXPECT_EQ(Vacations(), "Summer 2030-01-14-2030-01-18;");
}

TEST_F(ShopCalendarTest, AVacationDeletedInTheGridGoesOnSaveAndAHiddenOneStays) {
  Vacation(101, "Summer", Jan2030(14), Jan2030(18));
  Vacation(103, "Winter", Jan2030(28), Jan2030(30));
  Exec("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) "
       "VALUES (102, ?, 'Running', CURRENT_DATE - 1, CURRENT_DATE + 7)", {CalendarNo()});
  TfrmShopCalEdit* e = Editor();
  ui::TDBGrid& g = *e->grdVacations;
  ASSERT_EQ(g.DataRowCount(), 2);
  // The focus is set by view row, so the data row number is converted first. The editor's current
  // vacation follows the grid's focus.
  g.SetFocusedRow(g.ViewRowOf(0));
  EXPECT_EQ(e->CurrentVacation, 0);
  // Deleting in the data set bypasses the editor's delete button, yet the editor's list must lose
  // the row too.
  g.DataSet()->Delete();  // the grid's own delete
  ASSERT_EQ(e->Vacations.size(), 1u);
  EXPECT_EQ(e->Vacations[0].DESCRIPT, "Winter");
  // The two listed rows and the hidden one are all still stored, as nothing has been saved.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM VACATIONS"), 3);
  // A preview command shows in the grid at once.
  e->AddVacation({"Spring", Jan2030(21), Jan2030(22)});
  EXPECT_EQ(g.DataRowCount(), 2);
  e->btnUpdateClick();
  // The inner query sorts the names before they are joined. Summer is gone, Spring is new, and
  // Running stayed though it was not listed.
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT, ',') FROM (SELECT DESCRIPT FROM VACATIONS ORDER BY DESCRIPT)"),
            "Running,Spring,Winter");
}

}  // namespace
