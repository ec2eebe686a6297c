/*
 * Runs the spelling check, live spelling, thesaurus, spelling options and speech against a real
 * form with one focused control. The entry points take no control as argument: they work on
 * whatever has the focus, so each test focuses a control first and then calls CustomerData().
 * Dialogs are answered by handlers that must be registered before the call that opens them.
 * CustomerData() is shared by all the tests, so its options are reset in the fixture and hooks or
 * stubs set on it are removed by the test that set them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/ui/dialogs/spell_check.h"
#include "platform/db/query.h"
#include "platform/os/registry.h"
#include "platform/ui/model/application.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/live_spelling.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// A shown entry screen with the focus on one control, and the per-user spelling files in a folder of the test's own.
class EntryScreenTest : public testing_support::DbTest {
 protected:
  // The order counts: the settings folder must point at the temporary one before the configuration
  // is loaded, or the user's real files would be read. The options are reset first, because
  // loading may leave alone what is not stored.
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-spell");
    os::SetRegistryFolder(folder_);
    CustomerData().Options = text::TSpellOptions();
    CustomerData().LoadConfiguration("TESTER");
    form_ = ui::Create<ui::TForm>(nullptr);
    form_->SetName("frmEntry");
  }
  // The form goes first, while the services its controls use are still there. The settings folder
  // is switched back before the directory under it is deleted.
  void TearDown() override {
    form_->Free();
    os::SetRegistryFolder("");
    std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }
  // Creates a control owned by the form and makes it the active one. It can be called again in the
  // same test: the new control takes the focus and the earlier ones stay on the form until
  // TearDown.
  template <class T>
  T* Focused() {
    auto* c = new T(form_);
    c->SetParent(form_);
    form_->Show();
    form_->Activate();
    form_->SetActiveControl(c);
    return c;
  }
  std::string folder_;
  ui::TForm* form_ = nullptr;
};

// Answers the checking dialog: for each word, what to do (and the suggestion to take).
struct TAnswer {
  std::string word;
  TSpellAction action;
  std::string take;  // a suggestion to click, or empty
  bool cancel = false;
};

// Registers one handler that serves the dialog once per questioned word and takes the answers in
// order. The handler runs after this function has returned, so it holds its own copy of the
// answers and shares the position through a pointer. The suggestions vector is only pointed to and
// must outlive the check.
void AnswerSpelling(TModalScript& modal, std::vector<TAnswer> answers, std::vector<std::string>* suggestionsOfFirst) {
  auto next = std::make_shared<size_t>(0);
  modal.On<TfrmSpellCheck>([answers, next, suggestionsOfFirst](TfrmSpellCheck& dlg) {
    ASSERT_LT(*next, answers.size()) << "an unexpected word: " << dlg.edtWord->Text();
    const TAnswer& a = answers[(*next)++];
    EXPECT_EQ(dlg.edtWord->Text(), a.word);
    // The position has already moved on, so 1 means the first word.
    if (suggestionsOfFirst != nullptr && *next == 1)
      for (int i = 0; i < dlg.lstSuggestions->Items().Count(); ++i)
        suggestionsOfFirst->push_back(dlg.lstSuggestions->Items()[i]);
    if (a.cancel) {
      dlg.btnCancel->Click();
      return;
    }
    // With no suggestion to take, the dialog's own replacement text is used as it stands.
    if (!a.take.empty()) {
      const int index = dlg.lstSuggestions->Items().IndexOf(a.take);
      ASSERT_GE(index, 0) << a.take;
      dlg.lstSuggestions->UserSelect(index);
    }
    ui::TButton* button = a.action == TSpellAction::Ignore      ? dlg.btnIgnore
                          : a.action == TSpellAction::IgnoreAll ? dlg.btnIgnoreAll
                          : a.action == TSpellAction::Add       ? dlg.btnAdd
                          : a.action == TSpellAction::Change    ? dlg.btnChange
                                                                : dlg.btnChangeAll;
    button->Click();
  });
}

// The second "the" is reported as a repeated word. Change with no suggestion removes it together
// with one blank, so a single "the" remains.
TEST_F(EntryScreenTest, SpellCheckFindsRecieveAndOffersReceive) {
  auto* memo = Focused<ui::TMemo>();
  memo->SetText("We recieve the the parts.");
  TModalScript modal;
  std::vector<std::string> suggestions;
  AnswerSpelling(modal, {{"recieve", TSpellAction::Change, "receive"}, {"the", TSpellAction::Change, ""}},
                 &suggestions);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The spelling check is complete.", ui::mrOk);
  CustomerData().SpellCheckActiveControl();
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "receive"), suggestions.end());
  EXPECT_EQ(memo->Text(), "We receive the parts.");
}

TEST_F(EntryScreenTest, LiveSpellingMarksUnknownAndRepeatedWordsOfEditableFields) {
  InstallCustomerDataHooks();
  auto* memo = Focused<ui::TMemo>();
  memo->SetText("We recieve the the parts.");
  // Each range is a zero-based start and a length: "recieve" starts at 3 with 7 letters, and the
  // second "the" at 15 with 3. The first "the" is not marked.
  EXPECT_EQ(ui::LiveMisspellings(*memo), (std::vector<ui::TTextRange>{{3, 7}, {15, 3}}));
  struct Case {
    const char* what;
    std::function<void(ui::TMemo&)> change;
  } silent[] = {
      {"read-only", [](ui::TMemo& m) { m.SetReadOnly(true); }},
      {"disabled", [](ui::TMemo& m) { m.SetEnabled(false); }},
      {"a password", [](ui::TMemo& m) { m.SetPasswordChar(U'*'); }},
      {"live spelling off", [](ui::TMemo&) { CustomerData().Options.LiveSpelling = false; }},
  };
  for (const Case& c : silent) {
    auto* other = new ui::TMemo(form_);
    other->SetParent(form_);
    other->SetText("We recieve parts.");
    c.change(*other);
    EXPECT_TRUE(ui::LiveMisspellings(*other).empty()) << c.what;
  }
  // The option is the user's: it is kept with the others and survives the options dialog.
  CustomerData().SaveConfiguration();
  // The value in memory is set to the opposite of the saved one, so the false that follows can
  // only come from the stored configuration.
  CustomerData().Options.LiveSpelling = true;
  CustomerData().LoadConfiguration("TESTER");
  EXPECT_FALSE(CustomerData().Options.LiveSpelling);
  TfrmSpellOptions dialog;
  dialog.ShowOptions(CustomerData().Options);
  EXPECT_FALSE(dialog.Options().LiveSpelling);
  // The checker is set for the whole program, so it is taken out again before other tests create
  // edit controls.
  ui::SetLiveSpellChecker(nullptr);
}

// "qwzzx" occurs twice but has one answer: after Ignore All a second question would shift the
// answers and fail the word comparison.
TEST_F(EntryScreenTest, IgnoreAllAddAndCancel) {
  auto* edit = Focused<ui::TMemo>();
  edit->SetText("qwzzx parts qwzzx from Brulvex and tomorow");
  {
    TModalScript modal;
    // The third word is cancelled: no end message, the changes so far stay.
    AnswerSpelling(modal,
                   {{"qwzzx", TSpellAction::IgnoreAll, ""},
                    {"Brulvex", TSpellAction::Add, ""},
                    {"tomorow", TSpellAction::Change, "", true}},
                   nullptr);
    CustomerData().SpellCheckActiveControl();
  }
  EXPECT_EQ(edit->Text(), "qwzzx parts qwzzx from Brulvex and tomorow");
  // Add must reach the dictionary file at once, even though the same check is cancelled one word
  // later.
  std::ifstream custom(CustomerData().CustomDictionaryPath());
  std::string words((std::istreambuf_iterator<char>(custom)), std::istreambuf_iterator<char>());
  EXPECT_NE(words.find("Brulvex"), std::string::npos);

  // "Brulvex" is not questioned any more, as it is now in the custom dictionary. The only answer
  // expected is for "tomorow".
  edit->SetText("Brulvex ships tomorow");
  TModalScript modal;
  AnswerSpelling(modal, {{"tomorow", TSpellAction::ChangeAll, "tomorrow"}}, nullptr);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "complete", ui::mrOk);
  CustomerData().SpellCheckActiveControl();
  EXPECT_EQ(edit->Text(), "Brulvex ships tomorrow");
}

// Both entry points must leave a disabled control alone without opening a dialog.
TEST_F(EntryScreenTest, DisabledDataAwareEditIsLeftAlone) {
  db::TQuery query;
  query.SQL.SetText("SELECT CUSTNAME FROM CUST");
  query.Open();
  db::TDataSource source(&query);
  auto* edit = Focused<ui::TDBEdit>();
  edit->SetDataSource(&source);
  edit->SetDataField("CUSTNAME");
  edit->SetEnabled(false);
  TModalScript modal;  // any dialog would fail the test
  CustomerData().SpellCheckActiveControl();
  CustomerData().RunThesaurus();
  EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(EntryScreenTest, GridCellIsCheckedAndPosted) {
  Company().Execute(
      "INSERT INTO CUST (CUSTNAME, CONTACT, TYPES) VALUES "
      "('Acme', 'Recieving dock', 'RETAIL')");
  db::TQuery query;
  query.SQL.SetText("SELECT CUSTNAME, CONTACT, TYPES FROM CUST");
  // A live result is needed, since the correction is written back through this query.
  query.RequestLive = true;
  query.Open();
  query.FieldByName("TYPES").ReadOnly = true;
  db::TDataSource source(&query);
  auto* grid = Focused<ui::TDBGrid>();
  grid->SetDataSource(&source);
  grid->SetFocusedColumn(grid->ColumnByFieldName("CONTACT"));
  {
    TModalScript modal;
    AnswerSpelling(modal, {{"Recieving", TSpellAction::Change, "Receiving"}}, nullptr);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "complete", ui::mrOk);
    CustomerData().SpellCheckActiveControl();
  }
  // The checker posts the row itself. The second query reads the table afresh, so it sees the
  // stored text and not the grid's buffer.
  EXPECT_FALSE(query.IsEditing());
  db::TQuery check;
  check.SQL.SetText("SELECT CONTACT FROM CUST WHERE CUSTNAME = 'Acme'");
  check.Open();
  EXPECT_EQ(check.FieldByName("CONTACT").AsString(), "Receiving dock");

  // F7 on a read-only string column of the editable grid does nothing.
  grid->SetFocusedColumn(grid->ColumnByFieldName("TYPES"));
  TModalScript modal;
  CustomerData().RunThesaurus();
  EXPECT_TRUE(modal.Shown().empty());
}

TEST_F(EntryScreenTest, ThesaurusReplacesTheWordAtTheCaret) {
  auto* edit = Focused<ui::TMemo>();
  edit->SetText("a quick reply");
  // Offset 4 lies inside "quick", which covers 2 to 6. With nothing selected, the whole word
  // around the caret is looked up and replaced.
  edit->SetSelStart(4);
  edit->SetSelLength(0);
  TModalScript modal;
  modal.On<TfrmThesaurus>([](TfrmThesaurus& dlg) {
    EXPECT_EQ(dlg.edtLookedUp->Text(), "quick");
    ASSERT_GT(dlg.lstMeanings->Items().Count(), 0);
    int found = -1;
    // Choosing a meaning fills the list of synonyms, so the meanings are tried one by one until
    // "fast" turns up.
    for (int m = 0; m < dlg.lstMeanings->Items().Count() && found < 0; ++m) {
      dlg.lstMeanings->UserSelect(m);
      found = dlg.lstSynonyms->Items().IndexOf("fast");
    }
    ASSERT_GE(found, 0);
    dlg.lstSynonyms->UserSelect(found);
    dlg.btnReplace->Click();
  });
  CustomerData().RunThesaurus();
  EXPECT_EQ(edit->Text(), "a fast reply");

  // A plain edit is not among the controls the checker works on.
  auto* plain = Focused<ui::TEdit>();
  plain->SetText("a quick reply");
  CustomerData().RunThesaurus();
  CustomerData().SpellCheckActiveControl();
  // The count is still the one dialog from the memo, so neither call opened anything for the plain
  // edit.
  EXPECT_EQ(modal.Shown().size(), 1u);
}

// From a synonym chosen, Look Up or a double click on it shows that word's meanings in turn, and Replace takes one
// of its synonyms.
TEST_F(EntryScreenTest, LookUpOrADoubleClickLooksTheChosenSynonymUp) {
  for (const bool byDoubleClick : {false, true}) {
    SCOPED_TRACE(byDoubleClick ? "a double click" : "Look Up");
    auto* edit = Focused<ui::TMemo>();
    edit->SetText("a quick reply");
    edit->SetSelStart(4);
    edit->SetSelLength(0);
    std::string taken;
    TModalScript modal;
    modal.On<TfrmThesaurus>([&](TfrmThesaurus& dlg) {
      int found = -1;
      for (int m = 0; m < dlg.lstMeanings->Items().Count() && found < 0; ++m) {
        dlg.lstMeanings->UserSelect(m);
        found = dlg.lstSynonyms->Items().IndexOf("fast");
      }
      ASSERT_GE(found, 0);
      if (byDoubleClick) {
        dlg.lstSynonyms->UserDblClickItem(found);
      } else {
        dlg.lstSynonyms->UserSelect(found);
        dlg.btnLookUp->UserClick();
      }
      EXPECT_EQ(dlg.edtLookedUp->Text(), "fast");
      ASSERT_GT(dlg.lstMeanings->Items().Count(), 0);
      ASSERT_GT(dlg.lstSynonyms->Items().Count(), 0);
      dlg.lstSynonyms->UserSelect(0);
      // Which synonym comes first depends on the thesaurus, so it is noted here and the expected
      // sentence is built from it. It stays empty if an assertion ends the handler early.
      taken = dlg.lstSynonyms->Items()[0];
      dlg.btnReplace->UserClick();
    });
    CustomerData().RunThesaurus();
    EXPECT_FALSE(taken.empty());
    EXPECT_EQ(edit->Text(), "a " + taken + " reply");
  }
}

TEST_F(EntryScreenTest, OptionsAreKeptPerUser) {
  TModalScript modal;
  modal.On<TfrmSpellOptions>([](TfrmSpellOptions& dlg) {
    EXPECT_TRUE(dlg.chkRepeated->Checked());
    dlg.chkRepeated->SetChecked(false);
    dlg.btnOK->Click();
  });
  CustomerData().ShowSpellOptions();
  EXPECT_FALSE(CustomerData().Options.CheckRepeatedWords);
  // Back to the defaults in memory, so that the unticked box can only come back from what was
  // stored for TESTER.
  CustomerData().Options = text::TSpellOptions();
  CustomerData().LoadConfiguration("TESTER");
  EXPECT_FALSE(CustomerData().Options.CheckRepeatedWords);
  CustomerData().LoadConfiguration("SOMEONE");  // another user has the defaults... as far as stored
  // The first load for SOMEONE may leave TESTER's value in place, so the options are reset and
  // loaded again. The option staying true shows that TESTER's choice is not applied to another
  // user.
  CustomerData().Options = text::TSpellOptions();
  CustomerData().LoadConfiguration("SOMEONE");
  EXPECT_TRUE(CustomerData().Options.CheckRepeatedWords);
}

TEST_F(EntryScreenTest, TellMeWarnsAboutHyphensAndSpeaksOtherwise) {
  auto* edit = Focused<ui::TEdit>();
  text::TSpeech& speech = CustomerData().SpeechForm().TextToSpeech1;
  const std::string wav = folder_ + "/tellme.wav";
  // Sends the speech to a file, so the test needs no sound device and can tell from the file
  // whether anything was spoken.
  speech.WavOutputFile = wav;

  edit->SetText("a-b");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "To enable \"Tell Me\", Please add a space after any \"-\" "
                   "character in your field help",
                   ui::mrOk);
    CustomerData().SpeakActiveControl();
  }
  EXPECT_FALSE(std::filesystem::exists(wav));

  edit->SetText("a - b, the order ships on Monday");
  CustomerData().SpeakActiveControl();
  ASSERT_TRUE(std::filesystem::exists(wav));
  // A plain WAV header takes 44 bytes, so a larger file holds sound as well.
  EXPECT_GT(std::filesystem::file_size(wav), 44u);

  // With no output file the speech goes to a device, and the stub reports that there are none.
  speech.WavOutputFile.clear();
  speech.WaveOutDeviceCount = [] { return 0; };
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - You don`t have a sound card installed", ui::mrOk);
    CustomerData().SpeakActiveControl();
  }
  // The speech object belongs to the shared customer data, so the stub must not stay behind for
  // later tests.
  speech.WaveOutDeviceCount = {};
}

}  // namespace
