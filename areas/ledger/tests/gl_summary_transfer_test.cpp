// The GL summary transfer, headless against a fresh company database: the status counts by month, week and
// day, the preview, recording with its totals check (also against a second user), reversal and the
// detail list behind a count.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "areas/ledger/transfer/gl_transfer.h"
#include "areas/ledger/transfer/gl_transfer_data.h"
#include "areas/ledger/transfer/gl_trf_settings.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tests/codes_fixture.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using base::EncodeDate;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Fixture for the transfer screen. A test seeds GLFILE through Gl or March, opens the screen with
// Open, picks a range with Months, then reads the list through CountsAt or drives a recording
// through Transfer. The open screens, the regional first weekday and the cached settings outlive a
// single test body, so TearDown clears them for the next test.
class GLSummaryTransfer : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The output window keeps its layouts in the registry of the system database.
    sys_ = std::make_unique<core_test::TConnectedSysDB>(Dbs());
    // The regional formats are shared by the whole process, so the old first weekday is kept here
    // and put back in TearDown. That also undoes the values the week test sets.
    firstDay_ = core::RegionalFormats().FirstDayOfWeek;
    core::RegionalFormats().FirstDayOfWeek = 6;  // Sunday
    Exec("insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION) values (1, 12, 'M', 'F')");
    // 1000 and 2000 share one cross-reference, so a consolidated preview folds them into a single
    // line, while a preview per account shows them apart. 3000 has no cross-reference and starts
    // without rows.
    Account("1000", "Cash", "X-A");
    Account("2000", "Sales", "X-A");
    Account("3000", "Stock", "");
  }
  // Undoes SetUp in reverse. The screens go first, while the settings and databases they use still
  // exist; the loop takes index 0 each time because freeing a form shortens the list. The system
  // database connection is dropped before the base fixture cleans up.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::RegionalFormats().FirstDayOfWeek = firstDay_;
    FreeGLTrfSettings();
    core::FreeLedgerSettings();
    sys_.reset();
    CodesTest::TearDown();
  }
  // Adds an account to the chart. An empty cross-reference is stored as null, not as an empty
  // text.
  void Account(const std::string& account, const std::string& description, const std::string& xref) {
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, GL_XREF) values (?, ?, ?, ?)",
         {++keys_, account, description, xref.empty() ? base::Variant::Null() : base::Variant(xref)});
  }
  // Posts one GL row. Its key comes from the same counter as the chart accounts, so with the three
  // accounts of SetUp the first GL row of a test gets 4. The account need not exist in the chart,
  // which the tests use for 9999.
  void Gl(const std::string& account, base::TDateTime date, double debit, double credit) {
    Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, OTHERREF) values (?, ?, ?, ?, ?, ?)",
         {++keys_, account, debit, credit, date, "ref " + account});
  }
  // Shows the screen and returns it. A screen that was hidden but not freed comes back as the same
  // object, so a test that needs a new one must free the old one first.
  TfrmGLTransfer* Open() { return TfrmGLTransfer::ShowTransfer<TfrmGLTransfer>(); }
  // The month list of `units` months ending with the month.
  void Months(TfrmGLTransfer& s, int year, int month, int units) {
    s.SetListType(TGLTrfSettingsObj::ltMonth);
    // The combo index starts at 0, so March (3) selects item 2.
    s.cbxMonthList->SetItemIndex(month - 1);
    s.spnUnitsBack->SetValue(units);
    s.spnYear->SetValue(year);
  }
  // Runs the queued work, as the screen's event loop does, until the counts read apart have come.
  static void WaitForCounts(TfrmGLTransfer& s) {
    // Returns once the screen reports no pending counts. The counts of an opening list wait for a
    // paint, so a caller must have painted the screen first; CountsAt does both.
    testing_support::ProcessMessagesUntil([&] { return !s.StatusCountsPending(); });
  }
  // The three counts of one list row, comparable as a whole, so a failed expectation covers total,
  // transferred and remaining together. For example {3, 2, 1} means three rows, two transferred
  // and one left.
  struct TCounts {
    int Total, Transferred, Remaining;
    bool operator==(const TCounts&) const = default;
  };
  // The counts as they stand once the screen has painted, as the renderer paints it when it shows, and the
  // counts its paint set off have come.
  static TCounts CountsAt(TfrmGLTransfer& s, int row) {
    s.Paint();
    WaitForCounts(s);
    // Rows are passed from 0 while record numbers start at 1. The dataset stays on this record
    // afterwards, and callers rely on that to read further fields of the same row.
    s.mdStatus.SetRecNo(row + 1);
    return {s.mdStatus.FieldByName("TRANS_COUNT").AsInteger(), s.mdStatus.FieldByName("TRANSFER_COUNT").AsInteger(),
            s.mdStatus.FieldByName("UN_TRANSFER_COUNT").AsInteger()};
  }
  // Exports the preview (the output window only closes) and answers the flagging question.
  void Transfer(TfrmGLTransfer& s, ui::TModalResult answer) {
    // Drives a recording from the button to the end. The output window and the question both come
    // up inside btnOutputClick, so their answers must be scripted before it. The export name is
    // kept in proposed_ for the caller, and the window script ends with this call.
    TModalScript modals;
    modals.On<coreui::TFrmGridOutput>([&](coreui::TFrmGridOutput& f) {
      proposed_ = f.ExportFileName();
      f.SetModalResult(ui::mrOk);
    });
    dialogs_.ExpectAny("Do you wish to flag the transactions behind these totals as Transferred?", answer);
    s.btnOutputClick();
  }
  // March 2024: two accounts of the chart and one outside it, and a row of April.
  void March() {
    // For March the status list counts three rows, since it includes 9999, but a transfer takes
    // the two rows of the chart, with 100 on each side.
    Gl("1000", EncodeDate(2024, 3, 5), 100, 0);
    Gl("2000", EncodeDate(2024, 3, 20), 0, 100);
    Gl("9999", EncodeDate(2024, 3, 21), 5, 0);
    Gl("1000", EncodeDate(2024, 4, 1), 7, 0);
  }
  // Lists March alone before changing pages, because the transfer page takes its dates from the
  // list: here 1 to 31 March 2024.
  TfrmGLTransfer* MarchOnTransferPage() {
    TfrmGLTransfer* s = Open();
    Months(*s, 2024, 3, 1);
    s->ActivatePage(s->tsTransfer);
    return s;
  }

  std::unique_ptr<core_test::TConnectedSysDB> sys_;
  TScriptedDialogs dialogs_;
  std::string proposed_;
  // The last key handed out. It is raised before use, so the first key is 1.
  double keys_ = 0;
  int firstDay_ = 6;
};

// The list runs backwards from the chosen month, newest first: twelve units from March 2024 end at
// April 2023. January has three rows, February one and March none, and a month without rows must
// still appear with zeros.
TEST_F(GLSummaryTransfer, TwelveMonthsEndingWithAnEmptyMonthListItWithZeroCountsAndNoMonthIsLeftOut) {
  Gl("1000", EncodeDate(2024, 1, 10), 1, 0);
  Gl("1000", EncodeDate(2024, 1, 31), 1, 0);
  Gl("9999", EncodeDate(2024, 1, 15), 1, 0);  // outside the chart, yet counted
  Gl("2000", EncodeDate(2024, 2, 29), 0, 2);
  Gl("2000", EncodeDate(2024, 4, 1), 0, 2);  // after the range
  TfrmGLTransfer* s = Open();
  EXPECT_EQ(s->Caption(), "GL Summary Transfer");
  EXPECT_EQ(s->spnUnitsBack->IntValue(), 12);
  Months(*s, 2024, 3, 12);
  EXPECT_EQ(s->lblUnitName->Caption(), "Months");
  EXPECT_EQ(s->lblStartFrom->Caption(), "From Month of:");
  ASSERT_EQ(s->mdStatus.RecordCount(), 12);
  s->mdStatus.First();
  // Year and month are packed into one number, 2024 * 100 + 3 = 202403, so both are checked at
  // once.
  EXPECT_EQ(s->mdStatus.FieldByName("TRANS_YR").AsInteger() * 100 + s->mdStatus.FieldByName("TRANS_MN").AsInteger(),
            202403);
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{0, 0, 0}));
  // The index doubles as the picture number of the marker column: 0 where nothing remains, 1 where
  // something does. CountsAt has left the dataset on the row being checked.
  EXPECT_EQ(s->mdStatus.FieldByName("UN_TRANSFER_IDX").AsInteger(), 0);
  EXPECT_EQ(CountsAt(*s, 1), (TCounts{1, 0, 1}));
  EXPECT_EQ(CountsAt(*s, 2), (TCounts{3, 0, 3}));
  EXPECT_EQ(s->mdStatus.FieldByName("UN_TRANSFER_IDX").AsInteger(), 1);
  // The marker column is a column of pictures: the forward arrow where something remains, else none.
  ui::TGridColumn* marker = s->grdTransList->ColumnByFieldName("UN_TRANSFER_IDX");
  EXPECT_EQ(marker->Kind, ui::TColumnKind::ckImage);
  ASSERT_NE(marker->Images, nullptr);
  for (const auto& [dataRow, arrow] : {std::pair{0, false}, {2, true}}) {
    // The grid draws by view row, so the data row is translated first.
    const ui::TCellDrawInfo cell = s->grdTransList->DrawCell(s->grdTransList->ViewRowOf(dataRow), marker);
    // The index must lie in the picture list before it is used to look up a picture, and that
    // holds for the row without an arrow too.
    ASSERT_TRUE(cell.ImageIndex >= 0 && cell.ImageIndex < marker->Images->Count()) << dataRow;
    EXPECT_EQ(marker->Images->Images(cell.ImageIndex).IconName(),
              arrow ? ui::StockIconName(ui::TStockGlyph::Next) : "")
        << dataRow;
  }
  s->mdStatus.Last();
  EXPECT_EQ(s->mdStatus.FieldByName("TRANS_YR").AsInteger() * 100 + s->mdStatus.FieldByName("TRANS_MN").AsInteger(),
            202304);
  EXPECT_TRUE(s->grdTransList->ColumnByFieldName("TRANS_MN")->Visible());
  // The period column belongs to lists by period and stays hidden in a list by month.
  EXPECT_FALSE(s->grdTransList->ColumnByFieldName("PERIODID")->Visible());
  // Three rows of January and one of February make 4. The row of 1 April lies past the range and
  // adds nothing.
  EXPECT_EQ(s->grdTransList->FooterValue(s->grdTransList->ColumnByFieldName("TRANS_COUNT")).AsInteger(), 4);
  EXPECT_TRUE(s->grdTransList->AutoWidth) << "the columns and the band over them fill the grid";

  // No month back at all: told, and the list stays.
  dialogs_.Expect(TMsgDlgType::mtWarning, "You have to go back at least 1 Month", ui::mrOk);
  s->spnUnitsBack->SetValue(0);
  EXPECT_EQ(s->mdStatus.RecordCount(), 12);
}

// Checks the list by period, including how the transfer links decide between transferred and
// remaining. A link alone does not make a row transferred; the status of the transfer it points to
// does.
TEST_F(GLSummaryTransfer, PeriodsAreTheLatestStartingOnOrBeforeTheChosenOneAndEmptyPeriodsCountZero) {
  const auto period = [&](const std::string& id, base::TDateTime start, base::TDateTime end) {
    // The id carries both parts: "202401" gives the year "2024" from its first four characters and
    // the number "01" from the rest.
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
         {id, id.substr(4), id.substr(0, 4), start, end});
  };
  period("202401", EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31));
  period("202402", EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29));
  period("202403", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31));
  Gl("1000", EncodeDate(2024, 1, 31), 1, 0);
  Gl("1000", EncodeDate(2024, 3, 31), 1, 0);
  // January's row was transferred and the transfer reversed: it counts as remaining.
  Exec("insert into GL_TRANSFER_HDR (GL_TRANSFER_ID, GL_TRANSFER_STATUS) values (1, 'R')");
  // There is no date condition, so March's row is linked to the reversed transfer as well. With
  // the link added below it has two, and its expected count of {1, 1, 0} shows that a row with
  // several links is counted once and that the standing transfer decides.
  Exec("insert into GL_TRANSFER_DTL (GL_UNIQID, GL_TRANSFER_ID) select UNIQID, 1 from GLFILE");
  // March's row went with a transfer that stands.
  Exec("insert into GL_TRANSFER_HDR (GL_TRANSFER_ID, GL_TRANSFER_STATUS) values (2, 'T')");
  Exec("insert into GL_TRANSFER_DTL (GL_UNIQID, GL_TRANSFER_ID) select UNIQID, 2 from GLFILE where DATETRANS >= "
       "'2024-03-01'");
  TfrmGLTransfer* s = Open();
  s->spnUnitsBack->SetValue(5);
  // Five units are asked for but three periods exist, so the list stops at three.
  ASSERT_EQ(s->mdStatus.RecordCount(), 3);
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{1, 1, 0}));
  EXPECT_EQ(CountsAt(*s, 2), (TCounts{1, 0, 1}));
  ASSERT_EQ(s->cbxPeriods->Items().Count(), 3);
  EXPECT_EQ(s->cbxPeriods->Items()[0], "202403  03/01/24 - 03/31/24");
  // The combo lists the latest period first, so item 1 is February. The list then starts there and
  // leaves March out: February with no rows, then January.
  s->cbxPeriods->UserSelect(1);  // February
  ASSERT_EQ(s->mdStatus.RecordCount(), 2);
  s->mdStatus.First();
  EXPECT_EQ(s->mdStatus.FieldByName("PERIODID").AsString(), "202402");
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{0, 0, 0}));
  EXPECT_EQ(CountsAt(*s, 1), (TCounts{1, 0, 1}));
}

// Follows the two-step load: the rows of the list appear at once, and their counts are read later,
// after a paint and through the message queue. Each part interrupts that sequence at another point
// by a click, a new list, hiding or freeing.
TEST_F(GLSummaryTransfer, TheUnitsShowFirstAndTheCountsOfTheOpeningListFollowItsFirstPaint) {
  Gl("1000", EncodeDate(2024, 3, 5), 1, 0);
  Gl("1000", EncodeDate(2024, 3, 6), 1, 0);
  Gl("2000", EncodeDate(2024, 2, 10), 0, 2);
  Exec("insert into GL_TRANSFER_HDR (GL_TRANSFER_ID, GL_TRANSFER_STATUS) values (1, 'T')");
  Exec("insert into GL_TRANSFER_DTL (GL_UNIQID, GL_TRANSFER_ID) select UNIQID, 1 from GLFILE where DATETRANS < "
       "'2024-03-01'");
  TfrmGLTransfer* s = Open();
  Months(*s, 2024, 3, 3);
  ASSERT_EQ(s->mdStatus.RecordCount(), 3);
  EXPECT_TRUE(s->StatusCountsPending());
  s->mdStatus.First();
  // Null means not read yet, which keeps it apart from a true count of zero.
  EXPECT_TRUE(s->mdStatus.FieldByName("TRANS_COUNT").IsNull());
  EXPECT_TRUE(s->mdStatus.FieldByName("UN_TRANSFER_IDX").IsNull());

  // A count clicked before its counts came opens the rows behind it.
  TModalScript modals;
  // The handler captures this by reference, so the later click can expect another number by
  // changing the variable.
  std::string listed = "2";
  modals.On<TfrmGLDetailList>([&](TfrmGLDetailList& list) {
    EXPECT_EQ(list.txtRows->Caption(), listed);
    list.SetModalResult(ui::mrOk);
  });
  // Row 0 is March with two rows. The click cannot wait for a paint, so it must get the counts
  // itself, and nothing is pending afterwards.
  s->grdTransList->UserClickCell(0, s->grdTransList->ColumnByFieldName("TRANS_COUNT"));
  EXPECT_EQ(modals.Shown().size(), 1u);
  EXPECT_FALSE(s->StatusCountsPending());

  // Listed again before the first paint, the counts wait for it, follow it once the painted list is on the
  // screen, and come on the row the user is on, as the one-step load gives them.
  s->spnUnitsBack->SetValue(4);
  ASSERT_TRUE(s->StatusCountsPending());
  s->mdStatus.SetRecNo(2);
  s->Paint();
  s->Paint();
  // Painting only queues the reading. No messages have been processed since, so the counts are
  // still open, even after a second paint.
  EXPECT_TRUE(s->StatusCountsPending());
  WaitForCounts(*s);
  EXPECT_FALSE(s->StatusCountsPending());
  EXPECT_EQ(s->mdStatus.RecNo(), 2);
  // A separate table filled by the loader that reads units and counts in one go. It serves as the
  // reference the two-step result must equal row by row, marker included.
  db::TMemData direct("direct");
  DefineGLStatusFields(direct);
  LoadGLStatusList(direct, TGLTrfSettingsObj::ltMonth, EncodeDate(2024, 3, 1), 4);
  ASSERT_EQ(direct.RecordCount(), 4);
  for (int row = 0; row < 4; ++row) {
    direct.SetRecNo(row + 1);
    const auto count = [&](const char* field) { return direct.FieldByName(field).AsInteger(); };
    EXPECT_EQ(CountsAt(*s, row), (TCounts{count("TRANS_COUNT"), count("TRANSFER_COUNT"), count("UN_TRANSFER_COUNT")}))
        << row;
    EXPECT_EQ(s->mdStatus.FieldByName("UN_TRANSFER_IDX").AsInteger(), count("UN_TRANSFER_IDX"));
  }
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{2, 0, 2}));
  EXPECT_EQ(CountsAt(*s, 1), (TCounts{1, 1, 0}));
  // March gives 2 and February 1, so the footer is 3. February's row belongs to a standing
  // transfer but still counts in the total.
  EXPECT_EQ(s->grdTransList->FooterValue(s->grdTransList->ColumnByFieldName("TRANS_COUNT")).AsInteger(), 3);

  // Once painted, a list the user asks for has its counts follow on their own; one asked for while they are
  // being read replaces them, and a count clicked meanwhile waits for them.
  s->spnUnitsBack->SetValue(2);
  EXPECT_TRUE(s->StatusCountsPending());
  // Asked for while the counts of the two-month list are still open. The result must be one row
  // with March's 2, with nothing left over from the earlier list.
  s->spnUnitsBack->SetValue(1);
  EXPECT_TRUE(s->StatusCountsPending());
  WaitForCounts(*s);
  EXPECT_FALSE(s->StatusCountsPending());
  ASSERT_EQ(s->mdStatus.RecordCount(), 1);
  EXPECT_EQ(s->mdStatus.FieldByName("TRANS_COUNT").AsInteger(), 2);
  s->spnUnitsBack->SetValue(2);
  ASSERT_TRUE(s->StatusCountsPending());
  listed = "1";
  // Row 1 is February, which has one row. The modal script covers the whole test, so this is the
  // second window shown, not the first.
  s->grdTransList->UserClickCell(1, s->grdTransList->ColumnByFieldName("TRANS_COUNT"));
  EXPECT_EQ(modals.Shown().size(), 2u);
  EXPECT_FALSE(s->StatusCountsPending());
  s->mdStatus.SetRecNo(2);
  EXPECT_EQ(s->mdStatus.FieldByName("TRANS_COUNT").AsInteger(), 1);

  // Shown again after it was hidden, the screen waits for its paint once more.
  s->Hide();
  ASSERT_EQ(Open(), s);
  Months(*s, 2024, 3, 1);
  EXPECT_TRUE(s->StatusCountsPending());

  // Closed before the counts its paint queued, the screen leaves them undone; closed while they are being
  // read, it stops them.
  s->Paint();
  // Freed with its counts still queued. The messages processed next must not reach the freed
  // screen, and the pointer may not be used again until Open assigns a new one.
  s->Free();
  ui::Application().ProcessMessages();
  EXPECT_EQ(ui::Application().FindForm("TfrmGLTransfer"), nullptr);
  s = Open();
  Months(*s, 2024, 3, 3);
  s->Paint();
  // One round of messages lets the reading begin without finishing, which is the state the next
  // Free has to cope with.
  ui::Application().ProcessMessages();
  EXPECT_TRUE(s->StatusCountsPending());
  s->Free();
  ui::Application().ProcessMessages();
  EXPECT_EQ(ui::Application().FindForm("TfrmGLTransfer"), nullptr);
}

// A period takes the rows of its first and last day and none of the days around it; one that ends at a time
// of day takes the rows of the day after as well, which lie before that time of it.
TEST_F(GLSummaryTransfer, APeriodCountsTheRowsFromItsStartUpToTheDayAfterItsEnd) {
  const auto period = [&](const std::string& id, base::TDateTime start, base::TDateTime end) {
    Exec("insert into GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) values (?, ?, ?, ?, ?)",
         {id, id.substr(4), id.substr(0, 4), start, end});
  };
  period("202401", EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31));
  period("202402", EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29));
  // One row on each side of every boundary. With whole days January takes the 1st and 31st,
  // February the 1st and 29th, and the rows of 31 December and 1 March fall in neither.
  for (base::TDateTime day : {EncodeDate(2023, 12, 31), EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31),
                              EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 1)})
    Gl("1000", day, 1, 0);
  // A change to the periods and the counts expected after it. With January ending on the 31st at
  // noon, its rows run up to noon on 1 February, so the midnight row of 1 February makes January 3
  // while February still counts it and stays at 2.
  struct TCase {
    const char* Why;
    const char* Update;
    int January, February;
  };
  for (const TCase& c : {TCase{"whole days", "", 2, 2},
                         TCase{"January to noon", "update GLPERIODS set ENDDATE = '2024-01-31 12:00' where "
                                                   "PERIODID = '202401'",
                               3, 2}}) {
    SCOPED_TRACE(c.Why);
    if (*c.Update) Exec(c.Update);
    TfrmGLTransfer* s = Open();
    // Item 0 is the latest period, so February is list row 0 and January row 1.
    s->cbxPeriods->UserSelect(0);
    ASSERT_EQ(s->mdStatus.RecordCount(), 2);
    EXPECT_EQ(CountsAt(*s, 0).Total, c.February);
    EXPECT_EQ(CountsAt(*s, 1).Total, c.January);
    // Freed so that the next pass opens a new screen, which reads the changed periods.
    s->Free();
  }
}

// One row is posted per day over ten days, so a week that is too long, too short or shifted past
// the ends gives a count other than 7. The detail list must cover the same seven days as the
// count.
TEST_F(GLSummaryTransfer, AWeekCountsItsSevenDaysByTheLocalesFirstDayAndTheCountOpensTheSameDays) {
  for (int day = 2; day <= 11; ++day) Gl("1000", EncodeDate(2024, 3, day), 1, 0);  // Sat 2 .. Mon 11
  struct TCase {
    int FirstDayOfWeek;
    int StartDay;
  };
  // The setting numbers Monday as 0 and Sunday as 6. From Thursday 7 March the Sunday week goes
  // back to the 3rd and runs to the 9th; the Monday week goes back to the 4th and runs to the
  // 10th.
  for (const TCase& c : {TCase{6, 3}, TCase{0, 4}}) {  // Sunday 3 March, Monday 4 March
    SCOPED_TRACE(c.FirstDayOfWeek);
    core::RegionalFormats().FirstDayOfWeek = c.FirstDayOfWeek;
    TfrmGLTransfer* s = Open();
    s->SetListType(TGLTrfSettingsObj::ltWeek);
    s->spnUnitsBack->SetValue(2);
    s->dtListFrom->UserSetDateTime(EncodeDate(2024, 3, 7));
    EXPECT_EQ(s->dtListFrom->Date(), EncodeDate(2024, 3, c.StartDay)) << "moved back to the week's first day";
    ASSERT_EQ(s->mdStatus.RecordCount(), 2);
    s->mdStatus.First();
    EXPECT_EQ(s->mdStatus.FieldByName("TRANS_FDOW").AsDateTime(), EncodeDate(2024, 3, c.StartDay));
    EXPECT_EQ(CountsAt(*s, 0).Total, 7);
    s->mdStatus.First();
    TModalScript modals;
    modals.On<TfrmGLDetailList>([&](TfrmGLDetailList& list) {
      EXPECT_EQ(list.qryList.RecordCount(), 7);
      // The end day is padded by hand: start 3 gives 9 and needs a leading zero, start 4 gives 10
      // and does not.
      EXPECT_EQ(list.lblDescr->Caption(), "GL transactions from 2024-03-0" + std::to_string(c.StartDay) +
                                              " thru 2024-03-" + (c.StartDay + 6 < 10 ? "0" : "") +
                                              std::to_string(c.StartDay + 6));
      EXPECT_EQ(list.txtRows->Caption(), "7");
      EXPECT_TRUE(list.grdList->AutoWidth);
      list.SetModalResult(ui::mrOk);
    });
    s->grdTransList->UserClickCell(0, s->grdTransList->ColumnByFieldName("TRANS_COUNT"));
    EXPECT_EQ(modals.Shown().size(), 1u);
    s->Free();
  }
}

// Takes one transfer through its whole life: preview, recording, history, reversal, and the rows
// offered again. March has three GL rows, of which the 9999 row is counted but never linked
// because it is not in the chart.
TEST_F(GLSummaryTransfer, RecordingWritesOneHeaderAndOneLinkPerGlRowOfTheChartAndReversalReturnsThem) {
  March();
  TfrmGLTransfer* s = MarchOnTransferPage();
  EXPECT_EQ(s->dtTrfFrom->Date(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(s->dtTrfThru->Date(), EncodeDate(2024, 3, 31));
  EXPECT_EQ(s->edtTrfNote->Text(), "March, 2024");
  EXPECT_EQ(s->edtJournalID->Text(), "VYX");
  EXPECT_EQ(s->dtPosting->Date(), EncodeDate(2024, 3, 31)) << "the thru date, being earlier than today";
  // Consolidated by cross-reference: both accounts share X-A and cancel out.
  ASSERT_EQ(s->qryPreview.RecordCount(), 1);
  EXPECT_FALSE(s->grdPreview->ColumnByFieldName("ACCOTNO")->Visible());
  // With net output the 100 debit and 100 credit of the shared line cancel, so both totals are
  // zero although the line itself remains.
  s->rbtNetOutput->UserClick();
  EXPECT_EQ(s->edtTotDebits->Text(), "0.00");
  EXPECT_EQ(s->edtTotCredits->Text(), "0.00");
  // The note holds both kinds of quotes, which must come through the preview query and the stored
  // header unchanged.
  s->edtTrfNote->UserReplaceText("Rent's \"March\"");
  EXPECT_TRUE(s->btnApplyNote->Enabled());
  s->btnApplyNote->Click();
  EXPECT_FALSE(s->btnApplyNote->Enabled());
  EXPECT_EQ(s->qryPreview.FieldByName("TRANSFER_NOTE").AsString(), "Rent's \"March\"");

  Transfer(*s, ui::mrYes);
  EXPECT_EQ(proposed_, "GLTransfer");
  EXPECT_EQ(Text("select count(*) || '|' || max(GL_TRANSFER_STATUS) || '|' || max(GL_TRANSFER_NOTE) || '|' || "
                 "max(FROM_DT) || '|' || max(THRU_DT) || '|' || max(JOURNAL_ID) from GL_TRANSFER_HDR"),
            "1|T|Rent's \"March\"|2024-03-01|2024-03-31|VYX");
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_DTL"), 2) << "one link per GL row of the chart in the range";
  EXPECT_EQ(Number("select count(distinct GL_UNIQID) from GL_TRANSFER_DTL"), 2);
  // The net method chosen above is saved in the setup row when the transfer is recorded.
  EXPECT_EQ(Text("select GL_TRANSFER_DRCRMETHOD from GLSETUP"), "N");
  EXPECT_EQ(s->qryPreview.RecordCount(), 0) << "nothing of the range is left to transfer";

  s->ActivatePage(s->tsStatus);
  s->spnUnitsBack->SetValue(1);
  // Two rows are transferred; the one still remaining is 9999, which no transfer picks up.
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{3, 2, 1}));

  // History, and the reversal.
  s->ActivatePage(s->tsHistory);
  ASSERT_EQ(s->qryGlTrfHdr.RecordCount(), 1);
  EXPECT_EQ(s->qryGlTrfHdr.FieldByName("STATUS_TEXT").AsString(), "Transferred");
  EXPECT_EQ(s->qryTrfHistSum.RecordCount(), 2) << "the totals per account";
  // Only the start of the question is given, since the text after it depends on when the transfer
  // was made.
  dialogs_.ExpectAny("Are you sure you want to reverse the transfer \"Rent's \"March\"\", done on ", ui::mrYes);
  s->btnReverseClick();
  EXPECT_EQ(Text("select GL_TRANSFER_STATUS from GL_TRANSFER_HDR"), "R");
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_DTL"), 2) << "the links stay";
  // The history hides reversed transfers until the check box below includes them, so the list is
  // empty and there is nothing to reverse.
  EXPECT_EQ(s->qryGlTrfHdr.RecordCount(), 0);
  EXPECT_FALSE(s->btnReverse->Enabled());
  s->chxInclReversed->UserClick();
  ASSERT_EQ(s->qryGlTrfHdr.RecordCount(), 1);
  EXPECT_EQ(s->qryGlTrfHdr.FieldByName("STATUS_TEXT").AsString(), "Reversed");
  EXPECT_EQ(s->qryTrfHistSum.RecordCount(), 2) << "a reversed transfer still shows its totals";
  dialogs_.ExpectAny("This transfer was already reversed", ui::mrOk);
  s->btnReverseClick();

  s->ActivatePage(s->tsStatus);
  // The links still exist, so it is the header's status R that makes the rows count as remaining
  // and lets the preview offer them again.
  EXPECT_EQ(CountsAt(*s, 0), (TCounts{3, 0, 3})) << "the reversed rows are back under Remaining";
  s->ActivatePage(s->tsTransfer);
  EXPECT_EQ(s->qryPreview.RecordCount(), 1);
}

// The totals are compared again at recording time. A mismatch must leave no header, no links and
// no open transaction, and must refresh the preview.
TEST_F(GLSummaryTransfer, ARowPostedInTheRangeAfterThePreviewCancelsTheTransfer) {
  March();
  TfrmGLTransfer* s = MarchOnTransferPage();
  s->chkSumByXRef->UserClick();  // per account
  ASSERT_EQ(s->qryPreview.RecordCount(), 2);
  EXPECT_TRUE(s->grdPreview->ColumnByFieldName("DESCRIPTION")->Visible());
  // The account is in the chart and the date in the range, so debits rise from the previewed 100
  // to 112.5 while credits stay at 100.
  Gl("3000", EncodeDate(2024, 3, 30), 12.5, 0);
  dialogs_.Expect(TMsgDlgType::mtError,
                  "The transfer was canceled because the current debit and credit totals do not match the preview.  "
                  "New transactions may have been posted since this process began.",
                  ui::mrOk);
  Transfer(*s, ui::mrYes);
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_HDR"), 0);
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_DTL"), 0);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(s->qryPreview.RecordCount(), 3) << "the preview shows the ledger as it is now";
  // No records nothing either.
  Transfer(*s, ui::mrNo);
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_HDR"), 0);
}

// A second connection records March while this screen still shows its old preview. The screen's
// recording must wait for that transaction to end, then find its totals no longer match, so no row
// is linked twice.
TEST_F(GLSummaryTransfer, TwoUsersRecordingOneMonthLinkEachGlRowOnce) {
  March();
  TfrmGLTransfer* s = MarchOnTransferPage();
  ASSERT_EQ(s->qryPreview.RecordCount(), 1);

  // The other user records the same month first and holds the transaction open a moment.
  db::TDatabase other("OTHERUSER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  // LinkGLTransferRows works inside the transaction its caller opened, so the header and links
  // stay uncommitted until the thread below commits.
  other.StartTransaction();
  TGLTransferRecord theirs;
  theirs.TransferID = 900001;
  theirs.From = EncodeDate(2024, 3, 1);
  theirs.Thru = EncodeDate(2024, 3, 31);
  theirs.PostDate = theirs.Thru;
  theirs.Note = "The other user";
  // The check totals must equal what the range holds for the chart: 100 debit and 100 credit.
  theirs.DebitCheck = 100;
  theirs.CreditCheck = 100;
  LinkGLTransferRows(other, theirs);
  // The commit needs its own thread because this one will be blocked in Transfer. The thread uses
  // the connection by reference, so it must be joined before the connection is touched again or
  // goes out of scope.
  std::thread commitLater([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    other.Commit();
  });
  dialogs_.Expect(TMsgDlgType::mtError, "do not match the preview", ui::mrOk);
  const auto started = std::chrono::steady_clock::now();
  Transfer(*s, ui::mrYes);
  commitLater.join();
  // The clock starts after the thread does, so the limit is below the 700 ms delay to leave room
  // for that gap.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500))
      << "this recorder waited for the other to end";
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_HDR"), 1);
  EXPECT_EQ(Text("select GL_TRANSFER_NOTE from GL_TRANSFER_HDR"), "The other user");
  EXPECT_EQ(Number("select count(*) from GL_TRANSFER_DTL"), 2);
  EXPECT_EQ(Number("select count(distinct GL_UNIQID) from GL_TRANSFER_DTL"), 2);
  other.Close();
}

// Runs the preview SQL without the screen. Each 10.004 rounds to 10.00 first, so the debits are
// 20, against a credit of 30. Rounding the sum instead would give 20.01. The net method turns -10
// into a credit of 10; the total method keeps 20 and 30.
TEST_F(GLSummaryTransfer, TheNetMethodSplitsEachLineAndTheTotalMethodKeepsBothSidesRoundedRowByRow) {
  Gl("1000", EncodeDate(2024, 3, 2), 10.004, 0);
  Gl("1000", EncodeDate(2024, 3, 3), 10.004, 0);
  Gl("1000", EncodeDate(2024, 3, 4), 0, 30);
  Gl("3000", EncodeDate(2024, 3, 4), 5, 0);
  TGLPreviewOptions o;
  o.From = EncodeDate(2024, 3, 1);
  o.Thru = EncodeDate(2024, 3, 31);
  o.Consolidate = false;
  struct TCase {
    bool Net;
    double Debit1000, Credit1000, Debit3000;
  };
  for (const TCase& c : {TCase{true, 0, 10, 5}, TCase{false, 20, 30, 5}}) {
    o.NetMethod = c.Net;
    auto q = core::OpenRoutineQuery(GLPreviewSql(o));
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldByName("ACCOTNO").AsString(), "1000");
    EXPECT_DOUBLE_EQ(q->FieldByName("DEBIT").AsFloat(), c.Debit1000) << c.Net;
    EXPECT_DOUBLE_EQ(q->FieldByName("CREDIT").AsFloat(), c.Credit1000) << c.Net;
    EXPECT_DOUBLE_EQ(q->FieldByName("NET_AMT").AsFloat(), -10) << "each row rounded before summing";
    EXPECT_EQ(q->FieldByName("CNT").AsInteger(), 3);
    q->Next();
    EXPECT_DOUBLE_EQ(q->FieldByName("DEBIT").AsFloat(), c.Debit3000);
    EXPECT_EQ(q->FieldByName("TRANSFER_NOTE").AsString(), " ") << "a blank note is one space";
  }
}

}  // namespace
