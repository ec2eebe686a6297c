/*
 * Checks the calendar preview that edits a shop calendar by clicking on days and weekday headings.
 * The preview is created on an editor and changes that editor's unsaved list of vacations; the
 * database changes when the editor saves. A test selects a run of days, compares the captions of
 * the whole menu offered for it, runs an item and then looks at both the unsaved list and the
 * stored rows. Prompts and confirmations are answered by scripted dialogs, which must be set up
 * before the item runs.
 */
#include "areas/mrp/calendar/shop_cal_preview.h"

#include <gtest/gtest.h>

#include "core/data/settings/regional_formats.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

// January 2030: the 14th is a Monday.
base::TDateTime Jan(int day) { return base::EncodeDate(2030, 1, day); }

// Starts each test with one stored vacation, Holiday, from Monday the 14th to Friday the 25th,
// already loaded into the editor.
class ShopCalPreviewTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The first day of the week is a program-wide setting that affects the calendar, so it is
    // pinned for these tests and put back in TearDown.
    savedFirstDay_ = core::RegionalFormats().FirstDayOfWeek;
    core::RegionalFormats().FirstDayOfWeek = 6;
    Exec("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) SELECT 1, CALENDARUNINO, "
         "'Holiday', CAST(? AS TIMESTAMP), CAST(? AS TIMESTAMP) FROM CALENDARS", {Jan(14), Jan(25)});
    editor = ui::Create<TfrmShopCalEdit>(&ui::Application());
    // Loaded before the preview is created, because the preview takes its vacations from this
    // editor.
    editor->LoadCalendar();
    preview = ui::Create<TfrmShopCalForEdit>(editor);
    // The tests turn January dates into cells, so the calendar must stand on that month whatever
    // today is.
    preview->Calendar->SetMonth(1, 2030);
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::RegionalFormats().FirstDayOfWeek = savedFirstDay_;
    CodesTest::TearDown();
  }
  // Selects the run and asks for the menu of its first day; the items then act on the whole run.
  // Both days must lie in the month shown.
  std::vector<TShopCalMenuItem> MenuFor(int from, int to) {
    preview->Calendar->SelectRange(preview->Calendar->CellOf(Jan(from)), preview->Calendar->CellOf(Jan(to)));
    return preview->DayMenu(preview->Calendar->CellOf(Jan(from)));
  }
  // Comparing the full list of captions also catches an item that should not have been offered.
  static std::vector<std::string> Captions(const std::vector<TShopCalMenuItem>& items) {
    std::vector<std::string> captions;
    for (const auto& item : items) captions.push_back(item.Caption);
    return captions;
  }
  std::string Unsaved() {
    std::string got;
    for (const TShopVacation& v : editor->Vacations)
      got += v.DESCRIPT + " " + base::DateToStr(v.FROMDATE) + "-" + base::DateToStr(v.ENDDATE) + ";";
    return got;
  }
  // The query lists the stored rows without an order, which is enough while Holiday is the one row
  // there.
  void ExpectNothingSaved() {
    EXPECT_EQ(Text("SELECT LIST(DESCRIPT || ' ' || CAST(CAST(FROMDATE AS DATE) AS VARCHAR(10)) || '-' || "
                   "CAST(CAST(ENDDATE AS DATE) AS VARCHAR(10))) FROM VACATIONS"),
              "Holiday 2030-01-14-2030-01-25");
  }
  TfrmShopCalEdit* editor = nullptr;
  TfrmShopCalForEdit* preview = nullptr;
  int savedFirstDay_ = 6;
};

TEST_F(ShopCalPreviewTest, ARunInsideAVacationOnlyDividesIt) {
  // The run lies strictly inside the 14th to the 25th, so the parts left are 14 to 17 - 1 = 16 and
  // 21 + 1 = 22 to 25. The first part keeps its name and the second one is asked for.
  auto items = MenuFor(17, 21);
  ASSERT_EQ(Captions(items), std::vector<std::string>{
                                 "Divide vacation 'Holiday' (2030-01-14 - 2030-01-16), (2030-01-22 - 2030-01-25)"});
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectInput("Description for (2030-01-22 - 2030-01-25)", "Second week");
  items[0].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-14-2030-01-16;Second week 2030-01-22-2030-01-25;");
  EXPECT_FALSE(preview->Cells[preview->Calendar->CellOf(Jan(17))].VacNo != 0);  // states reloaded
  ExpectNothingSaved();
  // A blank description divides nothing.
  dialogs.ExpectInput("Description for", "  ");
  // The 15th lies inside the first part, 14 to 16, so the division is offered again; the list must
  // still hold two vacations afterwards.
  MenuFor(15, 15)[0].Run();
  EXPECT_EQ(editor->Vacations.size(), 2u);
}

TEST_F(ShopCalPreviewTest, TheLastDaysOfAVacationAreCutFromIt) {
  // The run reaches the vacation's last day, so nothing remains behind it to divide off, and the
  // end moves back to the 22nd.
  auto items = MenuFor(23, 25);
  ASSERT_EQ(Captions(items), std::vector<std::string>{"Delete (2030-01-23 - 2030-01-25) from vacation 'Holiday'"});
  items[0].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-14-2030-01-22;");
  // Its first day alone.
  items = MenuFor(14, 14);
  ASSERT_EQ(Captions(items), std::vector<std::string>{"Delete 2030-01-14 from vacation 'Holiday'"});
  items[0].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-15-2030-01-22;");
  ExpectNothingSaved();
}

TEST_F(ShopCalPreviewTest, DaysJustAfterAVacationExtendItOrMakeANewOne) {
  // The 26th follows the vacation's last day directly, which is why extending is offered beside
  // adding.
  auto items = MenuFor(26, 27);
  ASSERT_EQ(Captions(items), (std::vector<std::string>{"Add new vacation (2030-01-26 - 2030-01-27)",
                                                        "Extend vacation 'Holiday' to (2030-01-14 - 2030-01-27)"}));
  items[1].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-14-2030-01-27;");
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectInput("Description", "Inventory");
  // The 28th stays free between Holiday and this day, so the new vacation stands apart from it.
  MenuFor(29, 29)[0].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-14-2030-01-27;Inventory 2030-01-29-2030-01-29;");
  ExpectNothingSaved();
  // A whole vacation with free days around it can go.
  items = MenuFor(29, 29);
  ASSERT_EQ(Captions(items), std::vector<std::string>{"Delete vacation 'Inventory' 2030-01-29"});
  // Deleting a whole vacation asks first, unlike cutting days from one.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete vacation 'Inventory'", ui::mrYes);
  items[0].Run();
  EXPECT_EQ(Unsaved(), "Holiday 2030-01-14-2030-01-27;");
  // Saving now writes the extended end, the 27th, to the stored row.
  editor->btnUpdateClick();
  EXPECT_EQ(Text("SELECT CAST(CAST(ENDDATE AS DATE) AS VARCHAR(10)) FROM VACATIONS"), "2030-01-27");
}

TEST_F(ShopCalPreviewTest, RightClicksOpenTheMenusOfDaysAndWeekdays) {
  TVyxCalendar& cal = *preview->Calendar;
  const int cell = cal.CellOf(Jan(20));
  const ui::TRect r = cal.Days[cell].Rect;
  // Two pixels inside the cell's corner, so the press falls clearly on that day. A right press
  // selects the day and fills its menu.
  preview->PictureMouseDown(ui::TMouseButton::mbRight, r.Left + 2, r.Top + 2);
  EXPECT_TRUE(cal.Days[cell].Selected);
  ASSERT_EQ(preview->pmDay->Items()->Count(), 1);
  EXPECT_EQ(preview->pmDay->Items()->Items(0)->Caption().rfind("Divide vacation", 0), 0u);
  // Dragging with the left button selects the days between.
  preview->PictureMouseDown(ui::TMouseButton::mbLeft, cal.Days[3].Rect.Left + 2, cal.Days[3].Rect.Top + 2);
  preview->PictureMouseMove(true, cal.Days[5].Rect.Left + 2, cal.Days[5].Rect.Top + 2);
  int first = 0, last = 0;
  // Asked about the middle cell 4, the calendar gives back both ends of the run around it, 3 and
  // 5.
  ASSERT_TRUE(cal.GetSelectedRun(4, first, last));
  EXPECT_EQ(first, 3);
  EXPECT_EQ(last, 5);
  const ui::TRect h = cal.Headings[1].Rect;  // Sunday
  preview->PictureMouseDown(ui::TMouseButton::mbRight, h.Left + 2, h.Top + 2);
  ASSERT_EQ(preview->pmWeekday->Items()->Count(), 1);
  EXPECT_EQ(preview->pmWeekday->Items()->Items(0)->Caption(), "Make Sun a &Working Day");
  // Runs the weekday's command directly. The 6th, a Sunday outside the vacation, becomes a working
  // day, while the stored flag stays F until a save.
  preview->WeekdayMenu(1).Run();
  EXPECT_EQ(editor->WeekdayFlag(1), "T");
  EXPECT_TRUE(preview->Cells[cal.CellOf(Jan(6))].WorkDay);
  EXPECT_FALSE(preview->Cells[cal.CellOf(Jan(20))].WorkDay);  // a Sunday inside the vacation
  EXPECT_EQ(Text("SELECT BSUN FROM CALENDARS"), "F");
}

}  // namespace

namespace {

// The preview is the calendar form: its buttons move the month, whose days then show the shop's states.
TEST_F(ShopCalPreviewTest, ThePreviewMovesByTheCalendarFormsButtonsAndReloadsTheDays) {
  // Going through the base type shows that the calendar form's own buttons also serve the preview.
  // January is index 0 of the month names and December index 11.
  TfrmVyxCalendar* form = preview;
  EXPECT_EQ(form->pnlMonth->Caption(), core::RegionalFormats().ShortMonthNames[0]);
  preview->Calendar->SelectDate(Jan(20));
  form->btnPrevMonth->Click();
  EXPECT_EQ(preview->pnlMonth->Caption(), core::RegionalFormats().ShortMonthNames[11]);
  EXPECT_EQ(preview->pnlYear->Caption(), "2029");
  form->btnNextMonth->Click();
  // Taken after the move back to January, since changing the month loads the cells again.
  const TShopCalDay& holiday = preview->Cells[preview->Calendar->CellOf(Jan(20))];
  EXPECT_EQ(holiday.VacName, "Holiday");
  EXPECT_FALSE(holiday.WorkDay);
  // A drag with the left button down selects the run of days under it.
  const TVyxCalendar& cal = *preview->Calendar;
  // Goes through the picture's event handlers instead of calling the preview's mouse methods, so
  // their connection is tested as well.
  preview->Picture->OnMouseDown(preview->Picture, ui::TMouseButton::mbLeft, 0, cal.Days[3].Rect.Left + 2,
                                cal.Days[3].Rect.Top + 2);
  preview->Picture->OnMouseMove(preview->Picture, ui::ssLeft, cal.Days[5].Rect.Left + 2, cal.Days[5].Rect.Top + 2);
  for (int i = 3; i <= 5; ++i) EXPECT_TRUE(cal.Days[i].Selected) << i;
}

}  // namespace
