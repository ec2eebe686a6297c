/*
 * Drives the calendar form as a user would, with its month and year buttons, mouse clicks,
 * resizing, the font dialog and the print preview. The form owns a calendar that draws on the
 * canvas of its picture, so most checks compare the form's captions and selected day with the
 * calendar's cells, or read back the recorded drawing commands. Resizing is delayed, so that test
 * runs on a clock of its own. Printing goes to a recording device in place of a printer.
 */
#include "areas/mrp/calendar/vyx_calendar_form.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/data/settings/regional_formats.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

// Keeps the printed pages in memory, one inner list per job. A job has to be started before a page
// arrives, because the page is added to the last list and there is none before StartJob.
class TCalendarPrintDevice : public rpt::TppDevice {
 public:
  // Holds a reference to the caller's list, which must outlive the device; that lets a test read
  // the pages after the device is gone.
  explicit TCalendarPrintDevice(std::vector<std::vector<rpt::TppPage>>& jobs) : jobs_(jobs) {}
  std::string DeviceName() const override { return "Recording"; }
  void StartJob(const rpt::TppJobInfo& job) override {
    TppDevice::StartJob(job);
    jobs_.emplace_back();
  }
  void ReceivePage(const rpt::TppPage& page) override { jobs_.back().push_back(page); }

 private:
  std::vector<std::vector<rpt::TppPage>>& jobs_;
};

class VyxCalendarFormTest : public ::testing::Test {
 protected:
  // The first weekday is a program-wide setting. It is saved first, and set before the form is
  // created so that the form is built with weeks starting on Sunday.
  void SetUp() override {
    savedFirstDay_ = core::RegionalFormats().FirstDayOfWeek;
    core::RegionalFormats().FirstDayOfWeek = 6;  // Sunday
    form = ui::Create<TfrmVyxCalendar>(&ui::Application());
  }
  // The application owns the forms, so they are freed through it, including any a failed test left
  // open. The setting goes back last.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::RegionalFormats().FirstDayOfWeek = savedFirstDay_;
  }
  TfrmVyxCalendar* form = nullptr;
  int savedFirstDay_ = 6;
};

TEST_F(VyxCalendarFormTest, TheButtonsMoveByMonthsAndYearsAndClampTheDay) {
  const struct {
    base::TDateTime from;
    // A pointer to member names the button, so each row of the table can press a different one on
    // the same form.
    ui::TButton* TfrmVyxCalendar::*button;
    base::TDateTime selected;
    const char *month, *year;
  } cases[] = {
      {base::EncodeDate(2030, 1, 31), &TfrmVyxCalendar::btnNextMonth, base::EncodeDate(2030, 2, 28), "Feb", "2030"},
      {base::EncodeDate(2028, 1, 31), &TfrmVyxCalendar::btnNextMonth, base::EncodeDate(2028, 2, 29), "Feb", "2028"},
      {base::EncodeDate(2028, 2, 29), &TfrmVyxCalendar::btnNextYear, base::EncodeDate(2029, 2, 28), "Feb", "2029"},
      {base::EncodeDate(2030, 3, 31), &TfrmVyxCalendar::btnPrevMonth, base::EncodeDate(2030, 2, 28), "Feb", "2030"},
      {base::EncodeDate(2030, 1, 15), &TfrmVyxCalendar::btnPrevYear, base::EncodeDate(2029, 1, 15), "Jan", "2029"},
  };
  for (const auto& c : cases) {
    // Every case starts from its own date, so no case depends on the one before. 31 January 2030
    // goes to 28 February, but in the leap year 2028 to the 29th.
    form->SelectDate(c.from);
    (form->*c.button)->Click();
    EXPECT_EQ(form->getSelectedDay(), c.selected) << base::DateToStr(c.from);
    EXPECT_EQ(form->pnlMonth->Caption(), c.month);
    EXPECT_EQ(form->pnlYear->Caption(), c.year);
  }
}

TEST_F(VyxCalendarFormTest, TheMonthFillsThePictureAndAClickOnABorderSelectsNothing) {
  // Replaces real time, so the 200 ms delay is stepped through exactly.
  testing_support::TTestClock clock;
  const int before = form->Calendar->Height;
  // While a drag goes on the picture waits: it is rebuilt once the size has held for 200 ms.
  form->SetBounds(0, 0, 700, 520);
  clock.Advance(150);
  EXPECT_EQ(form->Calendar->Height, before);
  form->SetBounds(0, 0, 700, 500);
  clock.Advance(150);
  // 300 ms after the first resize but only 150 after the second: a new size starts the wait again.
  EXPECT_EQ(form->Calendar->Height, before);
  // 210 ms after the last resize, past the limit, so the calendar is now rebuilt.
  clock.Advance(60);
  form->SelectDate(base::EncodeDate(2030, 9, 10));  // September 2030 starts on a Sunday
  EXPECT_EQ(form->Picture->Top(), form->pnlTop->Height());
  EXPECT_EQ(form->Calendar->Width, form->ClientWidth());
  EXPECT_EQ(form->Calendar->Height, form->ClientHeight() - form->pnlTop->Height());
  EXPECT_EQ(form->Calendar->Canvas, &form->Picture->Canvas());
  // A whole week of August before the 1st.
  EXPECT_EQ(form->Calendar->Days[1].Date, base::EncodeDate(2030, 8, 25));
  // Cell 1 is 25 August, so cell 16 is 9 September, the day before the selected one; a click that
  // wrongly selects would show.
  const ui::TRect r = form->Calendar->Days[16].Rect;
  form->PictureMouseDown(ui::TMouseButton::mbLeft, 0, r.Left, r.Top + 5);
  EXPECT_EQ(form->getSelectedDay(), base::EncodeDate(2030, 9, 10));
  // The second press of a double click must not change the selection, even well inside a cell.
  form->PictureMouseDown(ui::TMouseButton::mbLeft, ui::ssDouble, r.Left + 5, r.Top + 5);
  EXPECT_EQ(form->getSelectedDay(), base::EncodeDate(2030, 9, 10));
  form->PictureMouseDown(ui::TMouseButton::mbLeft, 0, r.Left + 5, r.Top + 5);
  EXPECT_EQ(form->getSelectedDay(), form->Calendar->Days[16].Date);
}

// "Set Font" opens the font dialog on the calendar's font; the font chosen draws the days from then on, a
// cancelled dialog changes nothing.
TEST_F(VyxCalendarFormTest, SetFontOpensOnTheCurrentFontAndPaintsInTheChosenOne) {
  form->SetBounds(0, 0, 710, 500);
  form->SelectDate(base::EncodeDate(2030, 9, 10));
  const ui::TFont before = form->CalendarFont;
  ui::TFont chosen = before;
  chosen.Name = "Courier New";
  chosen.Size = 14;
  testing_support::TScriptedDialogs dialogs;
  // The false makes the dialog end in Cancel although it holds another font.
  dialogs.ExpectFont(chosen, false);
  form->btnSetFont->Click();
  EXPECT_EQ(form->CalendarFont, before);
  dialogs.ExpectFont(chosen);
  form->btnSetFont->Click();
  EXPECT_EQ(dialogs.LastFontAsked(), before);
  EXPECT_EQ(form->CalendarFont.Name, "Courier New");
  EXPECT_EQ(form->Calendar->Font.Name, "Courier New");
  // Drops what was drawn earlier, so only commands of the next painting are searched.
  form->Picture->Canvas().Clear();
  form->Calendar->Paint();
  const auto& drawn = form->Picture->Canvas().Commands();
  const bool daysInCourier = std::any_of(drawn.begin(), drawn.end(), [](const ui::TCanvasCommand& c) {
    return c.Op == ui::TCanvasOp::TextRect && c.Text == "10" && c.Font.Name == "Courier New" && c.Font.Size == 14;
  });
  EXPECT_TRUE(daysInCourier);
}

TEST_F(VyxCalendarFormTest, PrintShowsTheYearsMonthsFromTheShownOne) {
  form->SelectDate(base::EncodeDate(2030, 4, 2));
  std::vector<std::vector<rpt::TppPage>> jobs;
  testing_support::TModalScript modal;
  bool shown = false;
  // Runs while the print button's call is still waiting on the modal preview, so it has to be
  // registered first and must close the preview.
  modal.On<TfrmPrintPreview>([&](TfrmPrintPreview& preview) {
    shown = true;
    EXPECT_EQ(preview.PageCount(), 12);
    // One page a month for the whole year, opened at the shown month: April is page 4.
    EXPECT_EQ(preview.CurrentPage(), 4);
    EXPECT_EQ(preview.PrintRange, TPrintRange::prPageNums);
    preview.DeviceFactory = [&jobs] { return std::make_unique<TCalendarPrintDevice>(jobs); };
    // Pages 3 to 5 in two copies: each copy is a job of its own with three pages, the first of
    // them March.
    preview.PrintPages(3, 5, 2);
    preview.btnClose->Click();
  });
  form->btnPrintClick();
  EXPECT_TRUE(shown);
  // The form must not keep a pointer to the closed preview.
  EXPECT_EQ(form->Preview, nullptr);
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) {
    ASSERT_EQ(job.size(), 3u);
    const std::vector<std::string> texts = job[0].Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "March, 2030"), texts.end());
  }
  // The screen calendar kept its month.
  EXPECT_EQ(form->pnlMonth->Caption(), "Apr");
  EXPECT_EQ(form->getSelectedDay(), base::EncodeDate(2030, 4, 2));
}

}  // namespace
