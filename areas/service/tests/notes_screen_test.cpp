// The activity notes screen opened on a record and from the menu, its saves, status boxes and reference lookup;
// the action report's selection and range; and the action list by user.
#include "areas/service/notes_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "areas/service/action_list.h"
#include "areas/service/service_commands.h"
#include "areas/service/tests/asset_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/notes_context.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/base/datetime.h"
#include "platform/os/launch.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmActionList;
using service::TfrmNotesGaneral;
using service::TfrmNotesRptSelect;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Besides the menu commands, the notes context is global: it carries a filter, source and
// reference to the screen. Both are cleared before and after each test, or one test's selection
// would narrow the next one's list.
class NotesScreen : public asset_test::AssetDb {
 protected:
  void SetUp() override {
    AssetDb::SetUp();
    shell::ClearMenuCommands();
    service::InstallServiceCommands();
    core::ClearNotesContext();
  }
  void TearDown() override {
    shell::ClearMenuCommands();
    core::ClearNotesContext();
    AssetDb::TearDown();
  }
  // Stores the number negated, so AddNote(5, ...) gives JOBNOTSID -5 and the description "Note 5".
  // A null status is stored as NULL while "" stays an empty text, and user 0 is stored as NULL.
  void AddNote(int id, const std::string& source, const std::string& reference, const char* status,
               const std::string& actionDate = "2026-03-10", int user = 0) {
    Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, STATUS, DESCRIP, NDATE, JNOT_UNAM_UNIQNO) VALUES "
         "(?, ?, ?, ?, ?, ?, ?)",
         {base::Variant(-id), base::Variant(source), base::Variant(reference),
          status ? base::Variant(status) : base::Variant::Null(), base::Variant("Note " + std::to_string(id)),
          base::Variant(actionDate), user ? base::Variant(user) : base::Variant::Null()});
  }
  // The notes of the tests carry their number negated, below the numbers new notes draw.
  static std::vector<int> Listed(db::TDataSet& list) {
    // Turns the stored numbers positive again and sorts them, so the expected lists do not depend
    // on the order of the query. The walk leaves the cursor at the end, and a test that reads a
    // row afterwards has to move first.
    std::vector<int> ids;
    for (list.First(); !list.Eof(); list.Next()) ids.push_back(-list.FieldByName("JOBNOTSID").AsInteger());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // Runs the command registered for the menu item. It dereferences the result of the lookup, so
  // the service commands have to be installed before.
  TfrmNotesGaneral* OpenNotes() {
    (*shell::FindMenuCommand("NotesScreen1"))(nullptr);
    return coreui::TVyxForm::FindInstance<TfrmNotesGaneral>();
  }
};

TEST_F(NotesScreen, OpenedFromAnAssetItListsItsOpenNotesAndANewNoteIsTheAssets) {
  AddAsset("PUMP");
  AddNote(1, "Service", "PUMP", "Open");
  AddNote(2, "Service", "PUMP", "Closed");
  AddNote(3, "Service", "VALVE", "Open");
  AddNote(4, "Customer", "PUMP", nullptr);
  AddNote(5, "Service", "PUMP", nullptr);
  // The reference is passed with a trailing blank, and the caption and the new note both show it
  // trimmed. Of the five notes, 2 is closed, 3 belongs to another asset and 4 to another source; 5
  // has no status and still counts as not closed.
  shell::OpenNotesScreen("Service", "PUMP ", nullptr);
  auto* form = coreui::TVyxForm::FindInstance<TfrmNotesGaneral>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Activity Notes for (PUMP)");
  EXPECT_EQ(Listed(form->qryNotes), (std::vector<int>{1, 5}));
  EXPECT_TRUE(form->colSource->ReadOnly);
  form->btnNewClick();
  // The source of a stored note is locked in the grid, and the column opens up while a new note is
  // being entered.
  EXPECT_FALSE(form->colSource->ReadOnly);
  EXPECT_EQ(form->qryNotes.FieldByName("SOURCE").AsString(), "Service");
  EXPECT_EQ(form->qryNotes.FieldByName("REFERENCE").AsString(), "PUMP");
  EXPECT_EQ(form->qryNotes.FieldByName("NDATE").AsDateTime().value, base::Date().value);
  form->qryNotes.FieldByName("DESCRIP").SetAsString("Check seals");
  // The new note is still in edit here. Finding it in the table below shows that closing the
  // screen saves it.
  form->btnCloseClick();
  ui::Application().ProcessMessages();
  EXPECT_EQ(Row("SELECT SOURCE, REFERENCE FROM JOBNOTES WHERE DESCRIP = 'Check seals'"), "Service|PUMP");
  // Closing also empties the context, so the next opening from the menu is not narrowed to PUMP.
  EXPECT_EQ(core::NotesContextFilter, "");
  EXPECT_EQ(core::NotesContextSource, "");
  EXPECT_EQ(core::NotesContextReference, "");
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmNotesGaneral>(), nullptr);
}

TEST_F(NotesScreen, AnEmptySourceSavesAsGeneralAndAJobNoteCarriesItsReferenceAsJobNumber) {
  auto* form = OpenNotes();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Activity Notes");
  form->btnNewClick();
  // The source is left empty on purpose; the post fills in "General".
  form->qryNotes.FieldByName("DESCRIP").SetAsString("Plain");
  form->qryNotes.Post();
  EXPECT_EQ(Value("SELECT SOURCE FROM JOBNOTES WHERE DESCRIP = 'Plain'"), "General");
  // Once the note is posted, the source column is locked again.
  EXPECT_TRUE(form->colSource->ReadOnly);
  form->btnNewClick();
  form->qryNotes.FieldByName("SOURCE").SetAsString("Job");
  form->qryNotes.FieldByName("REFERENCE").SetAsString("J100");
  form->qryNotes.FieldByName("DESCRIP").SetAsString("Chase");
  form->qryNotes.Post();
  EXPECT_EQ(Value("SELECT JOBNO FROM JOBNOTES WHERE DESCRIP = 'Chase'"), "J100");
  // The list need not stand on the new note after a post, so it is located before the edit. The
  // edit then shows that JOBNO follows the reference on later changes too, from J100 to J200.
  ASSERT_TRUE(form->qryNotes.Locate("DESCRIP", base::Variant("Chase")));
  form->qryNotes.Edit();
  form->qryNotes.FieldByName("REFERENCE").SetAsString("J200");
  form->qryNotes.Post();
  EXPECT_EQ(Value("SELECT JOBNO FROM JOBNOTES WHERE DESCRIP = 'Chase'"), "J200");
}

TEST_F(NotesScreen, TheStatusBoxesChooseTheNotesListed) {
  AddNote(1, "General", "", "Open");
  AddNote(2, "General", "", "Closed");
  AddNote(3, "General", "", nullptr);
  AddNote(4, "General", "", "");
  AddNote(5, "General", "", "Waiting");
  AddNote(6, "General", "", "open");
  auto* form = OpenNotes();
  // The status is compared with its case here: note 6 with "open" does not count as Open but as
  // other, together with NULL, the empty text and "Waiting". That is why Open alone lists note 1
  // only, and why ticking nothing lists all six, as if there were no filter.
  const struct {
    bool Open, Closed, Other;
    std::vector<int> Listed;
  } cases[] = {{true, false, true, {1, 3, 4, 5, 6}},
               {false, true, false, {2}},
               {true, false, false, {1}},
               {false, false, false, {1, 2, 3, 4, 5, 6}}};
  for (const auto& c : cases) {
    form->chkOpen->SetChecked(c.Open);
    form->chkClosed->SetChecked(c.Closed);
    form->chkOther->SetChecked(c.Other);
    form->RefreshNotes();
    EXPECT_EQ(Listed(form->qryNotes), c.Listed) << c.Open << c.Closed << c.Other;
  }
}

TEST_F(NotesScreen, TheSearchFindsTheTextInTheDescriptionOrTheNotesAsTyped) {
  AddNote(1, "General", "", "Open");
  AddNote(2, "General", "", "Open");
  // Number -2 is note 2. The text is put into NOTES, so that a hit on it shows that the search
  // reads this field as well as the description.
  Exec("UPDATE JOBNOTES SET NOTES = 'call 100% back' WHERE JOBNOTSID = -2");
  auto* form = OpenNotes();
  // "note" finds nothing because the descriptions start with a capital N and the search keeps the
  // case. "%" finds note 2 alone; taken as a wildcard it would match both. An empty text does not
  // filter.
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"Note 1", {1}}, {"100%", {2}}, {"note", {}}, {"%", {2}}, {"", {1, 2}}};
  for (const auto& [text, ids] : cases) {
    form->edtSearch->SetText(text);
    form->RefreshNotes();
    EXPECT_EQ(Listed(form->qryNotes), ids) << text;
  }
}

TEST_F(NotesScreen, TheReferenceLookupOfAServiceNoteWritesTheChosenAsset) {
  AddAsset("PUMP");
  AddAsset("VALVE");
  AddNote(1, "Service", "PUMP", "Open");
  auto* form = OpenNotes();
  // The lookup belongs to the reference column. With the source column focused the button is off,
  // and the direct call returns without opening a window.
  form->grdNotes->SetFocusedColumn(form->colSource);
  EXPECT_FALSE(form->btnLookUp->Enabled());
  form->LookUpReference();  // not on the reference column: nothing
  form->grdNotes->SetFocusedColumn(form->colReference);
  EXPECT_TRUE(form->btnLookUp->Enabled());
  TModalScript modal;
  std::string title;
  // The lookup is modal, so the click further down does not return until it closes. The handler
  // therefore has to be registered beforehand and does the user's part from inside.
  modal.On<coreui::TfrmqryLookup>([&title](coreui::TfrmqryLookup& lookup) {
    title = lookup.Caption();
    // An empty search text lists every asset, so VALVE can be located although the note refers to
    // PUMP.
    lookup.feSearchText->SetText("");
    lookup.RunQuerySearch();
    ASSERT_TRUE(lookup.qrySearch_.Locate("ASSETID", base::Variant("VALVE")));
    lookup.bbnOk->Click();
  });
  form->btnLookUp->Click();
  EXPECT_EQ(title, "Select a Asset ID");
  // The choice goes into the field of the note and leaves the row in edit; the post is a step of
  // its own.
  EXPECT_EQ(form->qryNotes.FieldByName("REFERENCE").AsString(), "VALVE");
  form->qryNotes.Post();
  EXPECT_EQ(Value("SELECT REFERENCE FROM JOBNOTES WHERE JOBNOTSID = -1"), "VALVE");
}

TEST_F(NotesScreen, DeletingANoteAsksAndKeepsTheListAsItStood) {
  AddNote(1, "General", "", "Open");
  AddNote(2, "General", "", "Open");
  auto* form = OpenNotes();
  // Delete works on the current row, so note 1 is made current first. The answer has to be queued
  // before the click, because the question is asked during the call.
  ASSERT_TRUE(form->qryNotes.Locate("JOBNOTSID", base::Variant(-1)));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete this record?", ui::mrYes);
  form->btnDeleteClick();
  EXPECT_EQ(Listed(form->qryNotes), std::vector<int>{2});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBNOTES"), 1);
}

// ---- the action report

TEST_F(NotesScreen, TheReportStartsOneCalendarMonthBack) {
  // 31 March has no counterpart in February, so the day falls back to the last one there: 28 in
  // 2026 and 29 in the leap year 2028. 15 January steps back into December of the year before.
  const std::pair<base::TDateTime, base::TDateTime> cases[] = {
      {base::EncodeDate(2026, 3, 31), base::EncodeDate(2026, 2, 28)},
      {base::EncodeDate(2028, 3, 31), base::EncodeDate(2028, 2, 29)},
      {base::EncodeDate(2026, 1, 15), base::EncodeDate(2025, 12, 15)}};
  for (const auto& [today, from] : cases)
    EXPECT_EQ(base::DateToStr(service::ActionReportDefaultFrom(today)), base::DateToStr(from));
}

TEST_F(NotesScreen, TheReportWithNoSourceTickedAndClosedTakesTheClosedNotesOfEverySourceInTheDates) {
  // Notes 1 and 2 sit on the edges of the range, 1 to 10 March. Note 1, at 15:30 on the last day,
  // is still inside, so the end date covers its whole day. Note 3 is open, note 4 lies after the
  // range and note 5 one day before it.
  AddNote(1, "Job", "J1", "Closed", "2026-03-10 15:30:00");
  AddNote(2, "Misc", "X", "closed", "2026-03-01");
  AddNote(3, "Customer", "Acme", "Open", "2026-03-10");
  AddNote(4, "Item", "I1", "Closed", "2026-04-01");
  AddNote(5, "Service", "PUMP", "Closed", "2026-02-28");
  // The form is created directly and not through a menu command, so the test frees it itself.
  auto* form = ui::Create<TfrmNotesRptSelect>(&ui::Application());
  // With no source ticked the report does not restrict the source, so it is not empty: a Job and a
  // Misc note are both found.
  for (ui::TCheckBox* box : form->SourceBoxes) box->SetChecked(false);
  form->rgStatus->SetItemIndex(2);
  form->dtpFrom->SetDate(base::EncodeDate(2026, 3, 1));
  form->dtpTo->SetDate(base::EncodeDate(2026, 3, 10));
  form->OpenReportData();
  EXPECT_EQ(Listed(form->qryReport), (std::vector<int>{1, 2}));
  form->Free();
}

TEST_F(NotesScreen, AnOpenStatusInLowerCaseIsReportedUnderOpenAndThePrintNamesTheResponsibleUser) {
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (901, 'JS', 'Jo', 'Smith')");
  AddNote(1, "Job", "J1", "open", "2026-03-10", 901);
  AddNote(2, "Job", "J2", "Closed", "2026-03-10");
  AddNote(3, "Item", "I1", "Open", "2026-03-10");
  auto* form = ui::Create<TfrmNotesRptSelect>(&ui::Application());
  EXPECT_EQ(form->rgStatus->ItemIndex(), 0);
  // Note 3 is open and within the dates, so this box alone keeps it out. Note 2 is dropped by the
  // status, and note 1 stays although its status is written in lower case.
  form->SourceBoxes[4]->SetChecked(false);  // Item
  form->rgStatus->SetItemIndex(1);
  form->dtpFrom->SetDate(base::EncodeDate(2026, 3, 1));
  form->dtpTo->SetDate(base::EncodeDate(2026, 3, 31));
  form->OpenReportData();
  EXPECT_EQ(Listed(form->qryReport), std::vector<int>{1});
  const std::string pdf = Dbs().Folder() + "/actions.pdf";
  bool letterLandscape = false;
  // Called with the report before it is printed. It notes the page setup and sends the output to a
  // PDF in the test's folder, so the text can be read back afterwards.
  form->OnPrinting = [&](rpt::TppReport& r) {
    letterLandscape = r.PrintSetup.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape) &&
                      r.PrintSetup.PaperName == "Letter";
    r.DeviceType = "PDFFile";
    r.SetTextFileName(pdf);
  };
  form->btnOkClick();
  const std::string texts = testing_support::PdfText(pdf);
  EXPECT_TRUE(letterLandscape);
  EXPECT_NE(texts.find("Notes Action Report"), std::string::npos) << texts;
  // The responsible user is printed as user name, first name and last name, taken from UNAMES
  // through the number 901 stored on the note.
  EXPECT_NE(texts.find("JS Jo Smith"), std::string::npos) << texts;
  EXPECT_NE(texts.find("Note 1"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("Note 2"), std::string::npos) << texts;
  form->Free();
}

// ---- the action list

class ActionList : public NotesScreen {
 protected:
  void SetUp() override {
    NotesScreen::SetUp();
    // ANNA is an active user and OLDIE an inactive one. The second is there to show that the notes
    // of someone who has left can still be chosen.
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME, ACTIVEUSER) VALUES (901, 'ANNA', 'Anna', "
         "'Berg', 'T')");
    Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME, ACTIVEUSER) VALUES (902, 'OLDIE', 'Olaf', "
         "'Dahl', 'F')");
    // The name of the current user outlives the test, so it is kept here and put back in TearDown.
    // The list opens on this user.
    previousUser_ = shell::TLoginUtils::GetCurrentUserName();
    shell::TLoginUtils::SetCurrentUserName("ANNA");
  }
  void TearDown() override {
    shell::TLoginUtils::SetCurrentUserName(previousUser_);
    NotesScreen::TearDown();
  }
  TfrmActionList* OpenList() {
    (*shell::FindMenuCommand("mnuActionList"))(nullptr);
    return coreui::TVyxForm::FindInstance<TfrmActionList>();
  }
  std::string previousUser_;
};

TEST_F(ActionList, NotesClosedInAnyCaseAndNotesWithoutAStatusAreNotListed) {
  // Only 1 and 4 are expected for ANNA: 2 is closed in lower case, 3 has no status and 5 belongs
  // to the other user. The notes screen differs here, as it does list notes without a status.
  AddNote(1, "Job", "J1", "Open", "2026-03-10", 901);
  AddNote(2, "Job", "J1", "closed", "2026-03-10", 901);
  AddNote(3, "Job", "J1", nullptr, "2026-03-10", 901);
  AddNote(4, "Job", "J1", "Waiting", "2026-03-10", 901);
  AddNote(5, "Job", "J1", "Open", "2026-03-10", 902);
  auto* form = OpenList();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->rbOneUser->Checked());
  EXPECT_EQ(form->cmbUser->KeyValue().AsString(), "ANNA");
  EXPECT_EQ(Listed(form->qryActions), (std::vector<int>{1, 4}));
  // The list and its row's extended notes stand together under "Current List".
  EXPECT_EQ(form->grdActions->Parent(), form->gbCurrent);
  EXPECT_EQ(form->gbCurrent->Caption(), "Current List");
  EXPECT_EQ(form->lblNotes->Caption(), "Extended Notes");
  EXPECT_EQ(form->memNotes->Parent()->Parent(), form->gbCurrent);
  // Listed has run to the end of the data, so the cursor goes back to a row before a field is
  // read.
  form->qryActions.First();
  EXPECT_EQ(form->qryActions.FieldByName("EMPNAME").AsString(), "ANNA Anna Berg");
  // Showing all users adds note 5. Notes 2 and 3 stay out, because the rule on the status does not
  // depend on the user.
  form->rbAllUsers->SetChecked(true);
  EXPECT_FALSE(form->cmbUser->Enabled());
  EXPECT_EQ(Listed(form->qryActions), (std::vector<int>{1, 4, 5}));
}

TEST_F(ActionList, BackToOneUserKeepsTheFullListUntilAUserIsChosenAndALeaverCanBeChosen) {
  AddNote(1, "Job", "J1", "Open", "2026-03-10", 901);
  AddNote(5, "Job", "J1", "Open", "2026-03-10", 902);
  auto* form = OpenList();
  form->rbAllUsers->SetChecked(true);
  // Going back to one user enables the drop-down but does not reload the list, so both notes
  // remain until a user is picked.
  form->rbOneUser->SetChecked(true);
  EXPECT_TRUE(form->cmbUser->Enabled());
  EXPECT_EQ(Listed(form->qryActions), (std::vector<int>{1, 5}));
  // The entry is picked by its displayed text, made of user name, first name and last name. The
  // choice is what reloads the list.
  form->cmbUser->UserSelectText("OLDIE - Olaf Dahl");
  EXPECT_EQ(Listed(form->qryActions), std::vector<int>{5});
  (*shell::FindMenuCommand("mnuActionList"))(nullptr);  // the open list comes to the front
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmActionList>(), form);
}

// Help opens the screen's own help topic in the browser, as F1 does.
TEST_F(ActionList, HelpOpensTheTopicOfTheActionList) {
  const std::string out = Dbs().Folder() + "/opened";
  const std::vector<std::string> previous = os::DocumentOpener();
  // Replaces the browser by a shell command. The address follows the script as an argument, which
  // "sh -c" hands over as $0. It is written to a ".part" file and then renamed, so that the
  // awaited file is complete as soon as it exists.
  os::SetDocumentOpener({"sh", "-c", "printf '%s' \"$0\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'"});
  auto* form = OpenList();
  ASSERT_NE(form, nullptr);
  form->btnHelp->UserClick();
  // The command runs in a process of its own, so the test waits for its file, at most 500 times 10
  // ms or about 5 seconds. If the file does not appear, the address stays empty and the last check
  // fails.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  os::SetDocumentOpener(previous);
  std::ifstream in(out);
  std::string address;
  std::getline(in, address);
  // Only the start of the query is compared, so the check does not change with the version number.
  EXPECT_NE(address.find("/f1tfrmactionlist?version="), std::string::npos) << address;
}

}  // namespace
