// The MRP analysis codes: the code pop-up's checks, the items of a code and their pages, analyses started,
// cancelled and completed as other users may have changed them, and the search lists and history.
#include "areas/mrp/settings/mrp_analysis_codes.h"

#include <gtest/gtest.h>

#include "areas/items/master/item_utils.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/settings/mrp_analysis_lists.h"
#include "areas/mrp/settings/mrp_analysis_popups.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/mrp/tests/mrp_screen_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/item_lookups.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmMRPAnalysisCodes;
using mrp::TfrmMRPAnalysisEditPopup;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Writes codes, their items and users straight to the tables, so a test can also change rows
// behind the open screen as another user would.
class MRPAnalysisCodesTest : public mrp_test::MRPScreenTest {
 protected:
  void SetUp() override {
    MRPScreenTest::SetUp();
    // The server's date is used because the codes' next dates are set from CURRENT_DATE in the
    // database, which need not agree with the local clock.
    today_ = core::GetServerDate();
    // User 42 is the one a completed analysis is recorded under, and the history list shows this
    // name.
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (42, 'PLANNER', 'Pat', 'Planner')");
  }
  // Status 0 is an idle code and 1 an analysis in progress. The days are written into the
  // statement text and may be negative for an overdue code: -2 puts the next date two days back.
  // The last analysis date is not set.
  void Code(double id, const std::string& code, const std::string& kind, int nextInDays = 10, int status = 0) {
    Exec("INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, MRPSETAN_MORP, MRPSETAN_STATUS, "
         "MRPSETAN_NEXTDATE, MRPSETAN_FREQ) VALUES (?, ?, ?, ?, ?, DATEADD(" +
             std::to_string(nextInDays) + " DAY TO CURRENT_DATE), 1)",
         {id, code, "Review " + code, kind, status});
  }
  // The complete flag is an item's own mark within a running analysis; 1 means it has been dealt
  // with.
  void Member(double id, double code, const std::string& item, int complete = 0) {
    Exec("INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE, "
         "MRPSETAN_ITEM_COMPLETE) VALUES (?, ?, ?, ?)",
         {id, code, item, complete});
  }
  TfrmMRPAnalysisCodes& Screen() {
    TfrmMRPAnalysisCodes::ShowCodes();
    TfrmMRPAnalysisCodes* s = TfrmMRPAnalysisCodes::Instance();
    // A fatal assertion cannot be used in a function that returns a value, hence the EXPECT.
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // The code has to be the current row before the page is changed, as the Items page shows the
  // items of the current code. The assertion leaves only this helper, not the test that calls it.
  static void ToItems(TfrmMRPAnalysisCodes& s, const std::string& code) {
    ASSERT_TRUE(s.qryCodes.Locate("MRPSETAN_CODE", code));
    s.pgcMain->UserSelectPage(s.tsItems);
  }
  // Joins the item codes of the rows now loaded, which is one page when the list is paginated. The
  // walk moves the query's cursor.
  static std::string Items(TfrmMRPAnalysisCodes& s) {
    std::string text;
    for (s.qryItems.First(); !s.qryItems.Eof(); s.qryItems.Next())
      text += (text.empty() ? "" : ";") + s.qryItems.FieldByName("MRPSETAN_ITEM_ITEMCODE").AsString();
    return text;
  }
  // The focused code's Action cell clicked.
  static void Action(TfrmMRPAnalysisCodes& s, const std::string& code) {
    ASSERT_TRUE(s.qryCodes.Locate("MRPSETAN_CODE", code));
    // ActionClick is handed neither a code nor a column, so both are set up through the list
    // first.
    s.grdCodes->SetFocusedColumn(s.grdCodes->ColumnByFieldName("ACTION_IMG_IDX"));
    s.ActionClick();
  }
  base::TDateTime today_;
};

// ---- The code pop-up

TEST_F(MRPAnalysisCodesTest, TheCodePopUpRefusesWhatTheCodeMayNotBe) {
  // FAST has an item and EMPTY has none, which decides below whether the make or buy kind may
  // still be changed.
  PlanItem("M1", "M");
  Code(1, "FAST", "M");
  Member(11, 1, "M1");
  Code(2, "EMPTY", "M");
  // Id 0 stands for a new code, and other ids load the code with that id.
  struct TCase {
    double id;
    std::function<void(TfrmMRPAnalysisEditPopup&)> set;
    const char* message;  // none: saved
  };
  // The checks run in the order code, description, frequency, so each refused case fills in just
  // enough to reach its message. A code of blanks counts as empty, and "fast" clashes with FAST
  // because case is ignored.
  const TCase cases[] = {
      {0, [](TfrmMRPAnalysisEditPopup& p) { p.edtCode->SetText("  "); }, "An Analysis Code must be specified."},
      {0, [](TfrmMRPAnalysisEditPopup& p) { p.edtCode->SetText("fast"); }, "This Analysis Code already exists."},
      {0, [](TfrmMRPAnalysisEditPopup& p) { p.edtCode->SetText("NEW"); }, "A Description must be specified."},
      {0,
       [](TfrmMRPAnalysisEditPopup& p) {
         // Frequency 4 is the custom one, and its days are left unset here, below the minimum of
         // 1.
         p.edtCode->SetText("NEW"), p.edtDescription->SetText("New one"), p.SetFrequency(4);
       },
       "Frequency Days must be between 1 and 999."},
      {0,
       [](TfrmMRPAnalysisEditPopup& p) {
         // The frequency is set before the days because the days box is enabled by the custom
         // frequency. 999 is the highest value allowed, and the code's outer blanks are expected
         // to be gone in the result.
         p.edtCode->SetText(" NEW "), p.edtDescription->SetText("New one"), p.SetFrequency(4), p.edtDays->SetValue(999);
       },
       nullptr},
      {1, [](TfrmMRPAnalysisEditPopup& p) { p.rgItemType->SetItemIndex(1); },
       "Items have already been assigned to this Analysis Code.  The Mfg/Purch setting may not be changed."},
      {2, [](TfrmMRPAnalysisEditPopup& p) { p.rgItemType->SetItemIndex(1); }, nullptr},
      // The code kept as it was runs no duplicate test.
      {1, [](TfrmMRPAnalysisEditPopup& p) { p.edtDescription->SetText("Faster"); }, nullptr},
  };
  for (const TCase& c : cases) {
    // Each case gets a pop-up of its own, so nothing typed in one carries over to the next.
    TfrmMRPAnalysisEditPopup p;
    ASSERT_TRUE(p.LoadRecord(c.id));
    c.set(p);
    if (c.message) {
      try {
        // A refusal comes as an exception. Reaching the line after the save therefore means a bad
        // entry was accepted.
        p.btnSaveClick();
        ADD_FAILURE() << c.message;
      } catch (const core::EVyxError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
      EXPECT_FALSE(p.Result().Accepted);
      continue;
    }
    p.btnSaveClick();
    EXPECT_TRUE(p.Result().Accepted);
    EXPECT_EQ(p.ModalResult(), ui::mrOk);
    if (c.id == 0) {
      EXPECT_EQ(p.Result().Code, "NEW");
      EXPECT_EQ(p.Result().FrequencyDays, 999);
      // A new code receives its id during the save, where an edited one keeps the id it was loaded
      // with.
      EXPECT_NE(p.Result().Id, 0);
      EXPECT_EQ(p.Result().Status, 0);
      EXPECT_EQ(p.Result().MakeOrBuy, "M");
    } else {
      EXPECT_EQ(p.Result().Id, c.id);
    }
  }
}

TEST_F(MRPAnalysisCodesTest, WeeklyAfterCustomClearsTheDaysAndProposesAWeekOnAShopDay) {
  TfrmMRPAnalysisEditPopup p;
  ASSERT_TRUE(p.LoadRecord(0));
  EXPECT_EQ(p.Caption(), "Add New MRP Analysis Code");
  EXPECT_EQ(p.Frequency(), TfrmMRPAnalysisEditPopup::fqYearly);
  EXPECT_FALSE(p.edtDays->Enabled());
  p.SetFrequency(TfrmMRPAnalysisEditPopup::fqCustom);
  EXPECT_TRUE(p.edtDays->Enabled());
  p.edtDays->SetValue(30);
  // The proposed date is compared as text, worked out by the same routine with the custom
  // frequency and 30 days.
  EXPECT_EQ(base::DateToStr(p.dtpNextDate->Date()),
            base::DateToStr(items::TItemUtils::CalcNextCycleCountDateFrom(today_, 4, 30)));
  // Selecting as a user would sets off the change handling, which must clear the 30 days so that
  // they do not linger behind a weekly frequency.
  p.rgFrequency->UserSelect(TfrmMRPAnalysisEditPopup::fqWeekly);
  EXPECT_EQ(p.edtDays->IntValue(), 0);
  EXPECT_FALSE(p.edtDays->Enabled());
  const base::TDateTime week = items::TItemUtils::CalcNextCycleCountDateFrom(today_, 0, 0);
  // At least seven days and not exactly seven, since the date may move on to a day the shop works.
  EXPECT_GE(week.value, today_.value + 7);
  EXPECT_EQ(base::DateToStr(p.dtpNextDate->Date()), base::DateToStr(week));
}

TEST_F(MRPAnalysisCodesTest, ACodeNotFoundClosesThePopUpAtOnceAndAnExistingOneShowsItsLastAnalysisAsText) {
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The MRP Analysis Code record was not found.", ui::mrOk);
    TModalScript modal;
    // The pop-up must close before it is shown, so a call of this handler is itself the failure.
    modal.On<TfrmMRPAnalysisEditPopup>([](TfrmMRPAnalysisEditPopup&) { ADD_FAILURE() << "the pop-up was shown"; });
    EXPECT_FALSE(TfrmMRPAnalysisEditPopup::Execute(77).Accepted);
  }
  Code(1, "FAST", "P");
  TfrmMRPAnalysisEditPopup p;
  ASSERT_TRUE(p.LoadRecord(1));
  EXPECT_EQ(p.Caption(), "Edit MRP Analysis Code");
  // Index 1 of the item type is P.
  EXPECT_EQ(p.rgItemType->ItemIndex(), 1);
  // An existing code shows its last analysis date as a label instead of a date box. The code was
  // inserted without one, hence "none".
  EXPECT_TRUE(p.lblLastDate->Visible());
  EXPECT_FALSE(p.dtpLastDate->Visible());
  EXPECT_EQ(p.lblLastDate->Caption(), "none");
}

// ---- Items

TEST_F(MRPAnalysisCodesTest, ItemsJoinACodeOnceAndAnMCodeRefusesInactiveOneOffAndPhantomItems) {
  // The five items start out alike as active M items. ONEOFF and GHOST are made unsuitable next,
  // and OLD only later, while the look-up is open.
  for (const char* item : {"M1", "M2", "OLD", "ONEOFF", "GHOST"}) PlanItem(item, "M");
  Exec("UPDATE ITEM SET CUSTMADE = 'T' WHERE ITEMCODE = 'ONEOFF'");
  // The bill of type P is what makes GHOST a phantom item.
  Bill("GHOST", "STD", "P");
  Code(1, "FAST", "M");
  Code(2, "SLOW", "M");
  TfrmMRPAnalysisCodes& s = Screen();
  ToItems(s, "FAST");
  EXPECT_EQ(s.lblItemsBand->Caption(), "Items (M) for Analysis Code FAST - Review FAST");
  // The look-up opens again after each item added. The first two picks succeed and the third is
  // refused, which ends the round: a fourth opening would run past the end of this list and throw.
  std::vector<std::string> picks = {"M1", "M2", "OLD"};
  std::vector<std::string> infos;
  size_t pass = 0;
  TModalScript modals;
  modals.On<coreui::TFrmPopDrpRepeaterItemLookup>([&](coreui::TFrmPopDrpRepeaterItemLookup& lookup) {
    EXPECT_EQ(lookup.Caption(), "Add M Items to Analysis Code");
    // The info line reports the item added in the round before, so it is hidden at the first
    // opening.
    infos.push_back(lookup.pnlInfo->Visible() ? lookup.pnlInfo->Caption() : "");
    // The counter is raised as the pick is taken, so it is 3 while the third pick, OLD, is being
    // chosen.
    lookup.SearchKey(picks.at(pass++));
    // Another user inactivates the last pick while it is chosen.
    if (pass == 3) Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'OLD'");
    lookup.btnOK->UserClick();
  });
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "OLD is inactive and cannot be added to an Analysis Code.", ui::mrOk);
    s.btnAddDetail->UserClick();
  }
  EXPECT_EQ(infos, (std::vector<std::string>{"", "M1 was added", "M2 was added"}));
  EXPECT_EQ(Items(s), "M1;M2");
  // The refusals for these two are asked for directly, without going through the look-up.
  EXPECT_EQ(s.ItemRefusal("ONEOFF"), "ONEOFF is a One-Off item and cannot be added to an Analysis Code.");
  EXPECT_EQ(s.ItemRefusal("GHOST"), "GHOST is a Phantom item and cannot be added to an Analysis Code.");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "A record already exists for item M1 for this MRP Analysis Code",
                   ui::mrOk);
    EXPECT_FALSE(s.AddItem("M1"));
  }
  // The refused OLD and the repeated M1 have left no row, so M1 and M2 remain.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_ITEM"), 2);
  // The database refuses a second row of the item in a code too.
  EXPECT_ANY_THROW(Exec("INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) "
                        "VALUES (99, 1, 'M1')"));
  // The same item may join another code.
  s.pgcMain->UserSelectPage(s.tsList);
  ToItems(s, "SLOW");
  EXPECT_TRUE(s.AddItem("M1"));
  // One row under FAST and one under SLOW: an item has to be unique within a code, not across
  // codes.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_ITEM WHERE MRPSETAN_ITEM_ITEMCODE = 'M1'"), 2);
}

TEST_F(MRPAnalysisCodesTest, DeletingAPagesLastItemStandsOnTheOneBeforeAndTheQuestionCanBeSilenced) {
  for (const char* item : {"A1", "A2", "A3", "A4", "A5"}) PlanItem(item, "P");
  Code(1, "BUY", "P");
  double id = 10;
  // The members get ids 11 to 15 in item order.
  for (const char* item : {"A1", "A2", "A3", "A4", "A5"}) Member(++id, 1, item);
  TfrmMRPAnalysisCodes& s = Screen();
  // The page size is set before the Items page is opened, so its first load is already paginated.
  s.SetPageSize(2);
  ToItems(s, "BUY");
  // Five items two a page: pages 1 to 3, Next on pages 1 and 2 only.
  std::vector<std::string> pages;
  // Each round notes the page, its items and the enabled buttons, then moves on. The click in the
  // last round finds Next disabled and leaves page 3 in place, as the caption shows afterwards.
  for (int page = 1; page <= 3; ++page) {
    pages.push_back(std::to_string(s.MemberPage()) + ":" + Items(s) + ":" + (s.btnNext->Enabled() ? "next" : "") +
                    (s.btnPrev->Enabled() ? "prev" : ""));
    s.btnNext->Click();
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"1:A1;A2:next", "2:A3;A4:nextprev", "3:A5:prev"}));
  EXPECT_EQ(s.lblPage->Caption(), "Page 3");
  ASSERT_EQ(s.CurrentMemberItem(), "A5");
  {
    TModalScript modals;
    // Ticking the box and confirming deletes A5 and also silences the question for the next
    // deletion, which has no script to answer it.
    modals.On<coreui::TVyxChxDialog>([](coreui::TVyxChxDialog& d) {
      EXPECT_EQ(d.CheckBox()->Caption(), "Do not prompt me again");
      d.CheckBox()->UserClick();
      d.btnOk->UserClick();
    });
    s.btnDeleteDetail->Click();
  }
  // A5 was alone on page 3, so that page no longer exists. The screen goes back to page 2 and
  // stands on its last item, A4.
  EXPECT_EQ(s.MemberPage(), 2);
  EXPECT_EQ(s.CurrentMemberItem(), "A4");
  // No question any more.
  s.btnDeleteDetail->Click();
  // A1, A2 and A3 are left after A4 was deleted without a question.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_ITEM"), 3);
  EXPECT_EQ(s.CurrentMemberItem(), "A3");
  // Turning pagination off keeps the selected item selected.
  s.miPaginate->Click();
  EXPECT_EQ(Items(s), "A1;A2;A3");
  EXPECT_EQ(s.CurrentMemberItem(), "A3");
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
}

TEST_F(MRPAnalysisCodesTest, ThePageListProcedureGivesTheFirstItemOfEachPage) {
  Code(1, "BUY", "P");
  double id = 10;
  // Inserted out of order on purpose. Sorted and cut in twos they are A B, C D and E, so the pages
  // begin with A, C and E.
  for (const char* item : {"E", "A", "C", "B", "D"}) Member(++id, 1, item);
  std::vector<std::string> pages;
  for (auto q = core::OpenRoutineQuery("select PAGE_NO, PAGE_FIRST_ITEMCODE from SP_MRPSETAN_ITEM_PAGELIST(1, 2)");
       !q->Eof(); q->Next())
    pages.push_back(q->Fields(0).AsString() + q->Fields(1).AsString());
  EXPECT_EQ(pages, (std::vector<std::string>{"1A", "2C", "3E"}));
  // A page size of zero gives no rows rather than an error.
  EXPECT_TRUE(core::OpenRoutineQuery("select * from SP_MRPSETAN_ITEM_PAGELIST(1, 0)")->Eof());
}

// ---- Analyses

TEST_F(MRPAnalysisCodesTest, StartingAsksThenMarksTheCodeAndOpensItsSettingsUnlessAnotherUserStartedIt) {
  // The screen is opened while the code is idle, so it still shows the start action when the
  // status is changed behind it.
  PlanItem("M1", "M");
  Code(1, "FAST", "M");
  Member(11, 1, "M1");
  TfrmMRPAnalysisCodes& s = Screen();
  bool hand = false;
  EXPECT_EQ(TfrmMRPAnalysisCodes::ActionHint(0, hand), "Click to start a new analysis.");
  EXPECT_EQ(TfrmMRPAnalysisCodes::ActionHint(1, hand),
            "Click to continue, cancel, or complete the analysis currently in progress.");
  // Another user started it a moment before the click.
  Exec("UPDATE MRPSETAN SET MRPSETAN_STATUS = 1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "An analysis is already in progress for this Code (another user may have initiated it).", ui::mrOk);
    Action(s, "FAST");
  }
  // The status is read again at the click, and the refusal also reloads the row, which now shows
  // the analysis in progress.
  EXPECT_EQ(s.qryCodes.FieldByName("ACTION_IMG_IDX").AsInteger(), 1);
  // The table is changed behind the screen once more, so the list must be refreshed before the
  // click can mean a start.
  Exec("UPDATE MRPSETAN SET MRPSETAN_STATUS = 0");
  s.btnRefreshMaster->Click();
  std::string settingsFor;
  TModalScript modals;
  // The settings open as part of the start. The handler notes the caption and closes them, and an
  // empty text afterwards would mean they never came up.
  modals.On<mrp::TfrmMRPSetup>([&](mrp::TfrmMRPSetup& f) {
    settingsFor = f.Caption();
    EXPECT_EQ(f.StartFilter(), 10);
    f.Close();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Start a new analysis for FAST?", ui::mrYes);
  Action(s, "FAST");
  EXPECT_FALSE(settingsFor.empty());
  // The status is written to the table and shown in the list without another refresh.
  EXPECT_EQ(Number("SELECT MRPSETAN_STATUS FROM MRPSETAN"), 1);
  EXPECT_EQ(s.qryCodes.FieldByName("MRPSETAN_STATUS_DISP").AsString(), "In Progress");
  // The Items tab shows the completion column only while the analysis runs.
  ToItems(s, "FAST");
  EXPECT_TRUE(s.grdItems->ColumnByFieldName("MRPSETAN_ITEM_COMPLETE")->Visible());
}

TEST_F(MRPAnalysisCodesTest, CancellingClearsTheItemFlagsAndKeepsTheDatesAndHistory) {
  PlanItem("M1", "M");
  // The code is already in progress and due in three days, and its item is marked complete, so
  // there is something to clear and something to keep.
  Code(1, "FAST", "M", 3, 1);
  Member(11, 1, "M1", 1);
  // Kept as text before cancelling, to show that the next date is not moved.
  const std::string next = Text("SELECT MRPSETAN_NEXTDATE FROM MRPSETAN");
  TfrmMRPAnalysisCodes& s = Screen();
  // For a running analysis the action opens a menu instead of asking to start one.
  Action(s, "FAST");
  EXPECT_TRUE(s.popAnalysis->IsOpen());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Cancel the analysis for FAST?", ui::mrYes);
  s.miCancel->Click();
  // Cancelling puts the status and the item flags back to zero. The last date stays empty and no
  // history row is written, which sets it apart from completing.
  EXPECT_EQ(Number("SELECT MRPSETAN_STATUS FROM MRPSETAN"), 0);
  EXPECT_EQ(Number("SELECT MRPSETAN_ITEM_COMPLETE FROM MRPSETAN_ITEM"), 0);
  EXPECT_EQ(Text("SELECT MRPSETAN_NEXTDATE FROM MRPSETAN"), next);
  EXPECT_EQ(Text("SELECT MRPSETAN_LASTDATE FROM MRPSETAN"), "");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_HIST"), 0);
}

TEST_F(MRPAnalysisCodesTest, CompletingWritesTheHistoryDatesAndFlagsTogetherOrNoneOfThem) {
  PlanItem("M1", "M");
  // The code is two days overdue, so a next date counted from today can be told from one counted
  // from the old date.
  Code(1, "FAST", "M", -2, 1);
  Member(11, 1, "M1", 1);
  const std::string next = Text("SELECT MRPSETAN_NEXTDATE FROM MRPSETAN");
  TfrmMRPAnalysisCodes& s = Screen();
  // The code's update fails once the history row is written: nothing of the completion stays.
  Exec("CREATE EXCEPTION E_ANALYSIS_TEST 'refused'");
  // The trigger refuses an update that sets the status to 0, which is what completing does. It
  // makes the failure come late in the work, so the checks that follow show whether the earlier
  // writes were rolled back.
  Exec("CREATE TRIGGER MRPSETAN_TEST FOR MRPSETAN BEFORE UPDATE AS BEGIN IF (NEW.MRPSETAN_STATUS = 0) THEN "
       "EXCEPTION E_ANALYSIS_TEST; END");
  Action(s, "FAST");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Complete the analysis for FAST?", ui::mrYes);
    try {
      // Called directly and not through the menu, so that the exception reaches this test.
      s.CompleteAnalysis();
      ADD_FAILURE() << "the completion went through";
    } catch (const core::EVyxError& e) {
      // Finding the text at position 0 means the message starts with it; the cause of the failure
      // may follow.
      EXPECT_EQ(std::string(e.what()).rfind("An error occurred while completing the analysis.\r\n", 0), 0u) << e.what();
    }
  }
  // The history row, the item flag, the status and the next date are all as they were before the
  // attempt.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_HIST"), 0);
  EXPECT_EQ(Number("SELECT MRPSETAN_ITEM_COMPLETE FROM MRPSETAN_ITEM"), 1);
  EXPECT_EQ(Number("SELECT MRPSETAN_STATUS FROM MRPSETAN"), 1);
  EXPECT_EQ(Text("SELECT MRPSETAN_NEXTDATE FROM MRPSETAN"), next);
  // Without the trigger the same completion is tried again on the same screen, which must still
  // regard the analysis as running.
  Exec("DROP TRIGGER MRPSETAN_TEST");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Complete the analysis for FAST?", ui::mrYes);
  ASSERT_TRUE(s.CompleteAnalysis());
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_HIST WHERE MRPSETAN_HIST_USER_ID = 42"), 1);
  EXPECT_EQ(Number("SELECT MRPSETAN_ITEM_COMPLETE FROM MRPSETAN_ITEM"), 0);
  EXPECT_EQ(Number("SELECT MRPSETAN_STATUS FROM MRPSETAN"), 0);
  // The casts to a date drop the time of day, so the two sides can be compared.
  EXPECT_EQ(Text("SELECT CAST(MRPSETAN_LASTDATE AS DATE) FROM MRPSETAN"), Text("SELECT CURRENT_DATE FROM RDB$DATABASE"));
  // The next date is counted from today with the code's frequency 1, and not from the date that
  // was two days overdue.
  EXPECT_EQ(Text("SELECT CAST(MRPSETAN_NEXTDATE AS DATE) FROM MRPSETAN"),
            base::DateToStr(items::TItemUtils::CalcNextCycleCountDateFrom(today_, 1, 0)).substr(0, 10));
}

TEST_F(MRPAnalysisCodesTest, ACodeAnotherUserDeletedOrFinishedIsReportedAndTheListReloads) {
  // Both codes are in progress when the screen loads them. The changes that follow are unknown to
  // it until the action is clicked.
  Code(1, "GONE", "M", 5, 1);
  Code(2, "DONE", "M", 6, 1);
  TfrmMRPAnalysisCodes& s = Screen();
  Exec("UPDATE MRPSETAN SET MRPSETAN_STATUS = 0 WHERE MRPSETAN_ID = 2");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "The analysis that had been in progress for this Code has now been completed or canceled "
                   "(probably by another user).",
                   ui::mrOk);
    Action(s, "DONE");
  }
  EXPECT_FALSE(s.popAnalysis->IsOpen());
  ASSERT_TRUE(s.qryCodes.Locate("MRPSETAN_CODE", std::string("DONE")));
  // The list was reloaded after the message, so the code offers the start action again.
  EXPECT_EQ(s.qryCodes.FieldByName("ACTION_IMG_IDX").AsInteger(), 0);
  Exec("DELETE FROM MRPSETAN WHERE MRPSETAN_ID = 1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The analysis code was not found (another user may have deleted it).",
                 ui::mrOk);
  Action(s, "GONE");
  // The deleted code has left the list with the reload, and DONE remains.
  EXPECT_EQ(s.CodeCount(), 1);
}

// ---- Lists

TEST_F(MRPAnalysisCodesTest, TheListDrawsDueCodesRedWithoutCodesTheCommandsRestAndADeletedCodeTakesItsRows) {
  {
    TfrmMRPAnalysisCodes& s = Screen();
    EXPECT_EQ(s.CodeCount(), 0);
    // These four act on a selected code and have nothing to work on in an empty list.
    for (ui::TButton* b : {s.btnEditMaster, s.btnDeleteMaster, s.btnHistoryMaster, s.btnOutputMaster})
      EXPECT_FALSE(b->Enabled()) << b->Name();
    // Without a code there are no items to show, so the change of page is refused and the list
    // stays in front.
    s.pgcMain->UserSelectPage(s.tsItems);
    EXPECT_EQ(s.pgcMain->ActivePage(), s.tsList);
    s.Close();
    // The close is carried through before the codes are inserted, so the next Screen call starts
    // with a new form that loads them.
    ui::Application().ProcessMessages();
  }
  PlanItem("M1", "M");
  // A code due today already counts as due and is drawn in bold red. The one due tomorrow keeps
  // the normal colour, so the limit lies between the two.
  Code(1, "TODAY", "M", 0);
  Code(2, "LATER", "M", 1);
  Member(11, 1, "M1");
  Exec("INSERT INTO MRPSETAN_HIST (MRPSETAN_HIST_ID, MRPSETAN_HIST_MASTID, MRPSETAN_HIST_USER_ID, "
       "MRPSETAN_HIST_COMPLETED_DATE) VALUES (21, 1, 42, CURRENT_TIMESTAMP)");
  TfrmMRPAnalysisCodes& s = Screen();
  ui::TGridColumn* next = s.grdCodes->ColumnByFieldName("MRPSETAN_NEXTDATE");
  EXPECT_EQ(s.grdCodes->DrawCell(0, next).FontColor, ui::clRed);
  EXPECT_TRUE(s.grdCodes->DrawCell(0, next).FontStyle & ui::fsBold);
  EXPECT_EQ(s.grdCodes->DrawCell(1, next).FontColor, ui::clWindowText);
  EXPECT_EQ(s.grdCodes->DrawCell(0, s.grdCodes->ColumnByFieldName("ACTION_IMG_IDX")).ImageIndex,
            mrp::TMrpImages::Index(mrp::TMrpImage::Start));
  // The history of the code, filtered until the box is unticked.
  s.actHistoryMasterExecute();
  // The history opens beside the screen and is not modal, so it is looked up among the open forms
  // and the test goes on working with both.
  auto* history = coreui::TVyxForm::FindInstance<mrp::TfrmMRPAnalysisHist>();
  ASSERT_NE(history, nullptr);
  EXPECT_EQ(history->lblBand->Caption(), "Completed MRP Analyses: Analysis Code TODAY - Review TODAY");
  EXPECT_EQ(history->chkFilter->Caption(), "MRP Analysis Code Filter:  TODAY");
  EXPECT_EQ(history->RowsShown, 1);
  // The name comes from the user row with id 42, last name first.
  EXPECT_EQ(history->qryList.FieldByName("COMPLETED_BY").AsString(), "Planner, Pat");
  // The code is located again so that the deletion below surely applies to TODAY.
  ASSERT_TRUE(s.qryCodes.Locate("MRPSETAN_CODE", std::string("TODAY")));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete TODAY - Review TODAY?", ui::mrYes);
  s.btnDeleteMaster->Click();
  // LATER is left. The member and history rows belonged to TODAY and must go with it, or they
  // would refer to a code that no longer exists.
  EXPECT_EQ(s.CodeCount(), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_ITEM"), 0);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM MRPSETAN_HIST"), 0);
}

TEST_F(MRPAnalysisCodesTest, TheItemsWithoutCodesOfMLeaveOutOneOffPhantomInactiveAndCodedItems) {
  // Apart from FREE, each of these items gets one reason to be left out: an assigned code,
  // inactive, one-off or phantom. BUY is left out by its kind.
  for (const char* item : {"FREE", "CODED", "OLD", "ONEOFF", "GHOST"}) PlanItem(item, "M");
  PlanItem("BUY", "P");
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'OLD'");
  Exec("UPDATE ITEM SET CUSTMADE = 'T' WHERE ITEMCODE = 'ONEOFF'");
  Bill("GHOST", "STD", "P");
  Code(1, "FAST", "M");
  Member(11, 1, "CODED");
  mrp::TMRPSetAnSearchOptionRec search;
  // Option 2 asks for the items without codes and option 1 for those with codes. Item kind 0 means
  // M and 1 means P.
  search.Accepted = 1;
  search.Option = 2;
  search.ItemKind = 0;
  auto* without = mrp::TfrmMRPAnalysisItemsWithoutCodes::ShowList(search);
  EXPECT_EQ(without->Caption(), "MRP Analysis - All M Items that do not have Codes");
  EXPECT_EQ(without->lblBand->Caption(), "All active M Items that do not have Analysis Codes");
  std::string listed;
  for (without->qryList.First(); !without->qryList.Eof(); without->qryList.Next())
    listed += (listed.empty() ? "" : ";") + without->qryList.FieldByName("ITEMCODE").AsString();
  EXPECT_EQ(listed, "FREE");
  // This list has no supplier column for M items, whereas the list of items with codes keeps the
  // column and hides it.
  EXPECT_EQ(without->grdList->ColumnByFieldName("SUPPLIER"), nullptr);
  search.Option = 1;
  auto* with = mrp::TfrmMRPAnalysisItemsWithCodes::ShowList(search);
  EXPECT_EQ(with->RowsShown, 1);
  EXPECT_FALSE(with->grdList->ColumnByFieldName("SUPPLIER")->Visible());
  // BUY is the one P item and has no code, so the search finds nothing, says so and still returns
  // the list, empty.
  search.ItemKind = 1;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no active Items that have an Analysis Code assigned.",
                 ui::mrOk);
  with = mrp::TfrmMRPAnalysisItemsWithCodes::ShowList(search);
  EXPECT_EQ(with->RowsShown, 0);
}

TEST_F(MRPAnalysisCodesTest, TheCodesOfAnItemAreOneListAtATimeInItsPlaceAndSayWhenThereAreNone) {
  PlanItem("M1", "M");
  PlanItem("M2", "M");
  Code(1, "FAST", "M");
  Code(2, "SLOW", "M");
  // M1 belongs to both codes and M2 to none, which gives one list with rows and one without.
  Member(11, 1, "M1");
  Member(12, 2, "M1");
  mrp::TMRPSetAnSearchOptionRec search;
  search.Accepted = 1;
  search.ItemCode = "M1";
  auto* first = mrp::TfrmMRPAnalysisCodesForItem::ShowForItem(search);
  EXPECT_EQ(first->lblBand->Caption(), "Analysis Codes for Item ID: M1");
  EXPECT_EQ(first->RowsShown, 2);
  EXPECT_FALSE(first->pnlPage->Visible());
  // The list is moved so that the next one can be seen to take over its place.
  first->SetTop(140);
  first->SetLeft(60);
  search.ItemCode = "M2";
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no Analysis Codes assigned for this Item ID.", ui::mrOk);
  auto* second = mrp::TfrmMRPAnalysisCodesForItem::ShowForItem(search);
  EXPECT_EQ(second->Top(), 140);
  EXPECT_EQ(second->Left(), 60);
  // Counts the open lists, since a second one at the same position would otherwise go unnoticed.
  int lists = 0;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (dynamic_cast<mrp::TfrmMRPAnalysisCodesForItem*>(ui::Application().Forms(i))) ++lists;
  EXPECT_EQ(lists, 1);
}

TEST_F(MRPAnalysisCodesTest, TheSearchPopUpAsksForAnItemOrAKindAsItsOptionNeeds) {
  mrp::TfrmMRPAnalysisSearchPopup p;
  // An empty item with kind P: the kind is preselected, but its button is hidden because the first
  // option asks for an item.
  p.Prepare("", "P");
  EXPECT_TRUE(p.rbPItems->Checked());
  EXPECT_FALSE(p.rbPItems->Visible());
  try {
    p.btnOKClick();
    ADD_FAILURE();
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "An Item ID must be specified.");
  }
  // The second option asks for a kind instead, so the group is relabelled and its buttons appear.
  // The missing item no longer matters.
  p.rgOptions->UserSelect(1);
  EXPECT_EQ(p.gbSelect->Caption(), "Select the Item Type");
  EXPECT_TRUE(p.rbMItems->Visible());
  // P was preselected, so it has to be cleared to reach the case where neither kind is chosen.
  p.rbPItems->SetChecked(false);
  try {
    p.btnOKClick();
    ADD_FAILURE();
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Please specify either M Items or P Items.");
  }
  p.rbMItems->SetChecked(true);
  p.btnOKClick();
  EXPECT_EQ(p.Result().Option, 1);
  // Kind 0 is M, the button ticked last.
  EXPECT_EQ(p.Result().ItemKind, 0);
}

}  // namespace
