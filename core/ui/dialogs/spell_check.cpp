/*
 * Checks spelling, looks up synonyms and speaks the text of whichever control has the focus. The
 * installed hooks reach the single TCustomerData, CheckFocused takes the text out of the control
 * by its kind, CheckText or LookUpText edits that string through a modal dialog, and the result is
 * written back to the control or field. Grid cells take a detour through RunOnCell, which reads
 * the cell itself. The configuration and dictionaries are shared state loaded on demand: the
 * configuration comes first, then EnsureOpen opens the dictionaries. Live spelling uses the same
 * state but returns ranges to mark and shows no dialog.
 */
#include "core/ui/dialogs/spell_check.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/ui/controls/live_spelling.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"
#include "platform/os/registry.h"
#include "platform/report/text_layout.h"
#include "platform/ui/model/application.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"

namespace coreui {

namespace {

ui::TButton* AddButton(ui::TForm* form, const char* name, const char* caption, int left, int top) {
  auto* b = new ui::TButton(form);
  b->SetName(name);
  b->SetParent(form);
  b->SetCaption(caption);
  b->SetBounds(left, top, 90, 25);
  return b;
}

// The form is both owner and parent of the new control, as in AddButton.
template <class T>
T* AddControl(ui::TForm* form, const char* name, int left, int top, int width, int height) {
  auto* c = new T(form);
  c->SetName(name);
  c->SetParent(form);
  c->SetBounds(left, top, width, height);
  return c;
}

// Character positions of the edits to byte positions of their UTF-8 text.
size_t ByteOffset(const std::string& text, int chars) {
  size_t i = 0;
  for (int n = 0; n < chars && i < text.size(); ++n) {
    // One step passes a character's first byte and then its continuation bytes, those of the form
    // 10xxxxxx. In "aéb", 2 characters end at byte 3, because é takes two bytes. Counts beyond the
    // text stop at its size.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}

// Bytes from 0x80 up count as letters, so a walk over a word never stops inside a multi-byte UTF-8
// character. The apostrophe keeps "don't" in one piece; digits, blanks and hyphens end a word.
bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80 || c == '\'';
}

const char* const kSpellKey = "Software\\Brul\\Spelling";

// The name becomes the configuration identity. An unset or empty USER falls back to the password
// entry of the real user id, then to a fixed name.
std::string OsUserName() {
  if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') return user;
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_name != nullptr) return pw->pw_name;
  return "default";
}

}  // namespace

TfrmSpellCheck::TfrmSpellCheck(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSpellCheck");
  SetCaption("Spelling");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 420, 260);
  lblNotFound = AddControl<ui::TLabel>(this, "lblNotFound", 10, 10, 200, 16);
  lblNotFound->SetCaption("Not in Dictionary:");
  edtWord = AddControl<ui::TEdit>(this, "edtWord", 10, 28, 300, 21);
  edtWord->SetReadOnly(true);
  auto* change = AddControl<ui::TLabel>(this, "lblChangeTo", 10, 56, 200, 16);
  change->SetCaption("Change To:");
  edtChangeTo = AddControl<ui::TEdit>(this, "edtChangeTo", 10, 74, 300, 21);
  lstSuggestions = AddControl<ui::TListBox>(this, "lstSuggestions", 10, 102, 300, 120);
  // The click only fills the edit; the word in the text changes when Change or Change All is
  // pressed.
  lstSuggestions->OnClick = [this](ui::TComponent*) {
    if (lstSuggestions->ItemIndex() >= 0) edtChangeTo->SetText(lstSuggestions->Items()[lstSuggestions->ItemIndex()]);
  };
  // The table holds the addresses of the button fields, so the loop below both creates the buttons
  // and fills the members.
  struct {
    ui::TButton** button;
    const char* name;
    const char* caption;
    TSpellAction action;
  } buttons[] = {{&btnIgnore, "btnIgnore", "&Ignore", TSpellAction::Ignore},
                 {&btnIgnoreAll, "btnIgnoreAll", "I&gnore All", TSpellAction::IgnoreAll},
                 {&btnAdd, "btnAdd", "&Add", TSpellAction::Add},
                 {&btnChange, "btnChange", "&Change", TSpellAction::Change},
                 {&btnChangeAll, "btnChangeAll", "C&hange All", TSpellAction::ChangeAll}};
  int top = 28;
  for (const auto& b : buttons) {
    *b.button = AddButton(this, b.name, b.caption, 320, top);
    // The handler captures this copy by value because the table is local and ends with the
    // constructor.
    const TSpellAction action = b.action;
    (*b.button)->OnClick = [this, action](ui::TComponent*) {
      Action = action;
      // All five actions close with mrOk and differ only in Action; mrCancel is left to mean that
      // the whole check stops.
      SetModalResult(ui::mrOk);
    };
    top += 30;
  }
  btnCancel = AddButton(this, "btnCancel", "Cancel", 320, top);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
}

// Resets the dialog for the next word, since CheckText shows the same instance again and again.
void TfrmSpellCheck::ShowWord(const text::TMisspelling& word, const std::vector<std::string>& suggestions) {
  const bool repeated = word.Kind == text::TMisspellingKind::RepeatedWord;
  lblNotFound->SetCaption(repeated ? "Repeated Word:" : "Not in Dictionary:");
  edtWord->SetText(word.Word);
  lstSuggestions->Items().Clear();
  for (const auto& s : suggestions) lstSuggestions->Items().Add(s);
  if (!suggestions.empty()) lstSuggestions->SetItemIndex(0);
  // A repeated word starts with an empty replacement, so Change deletes it. An unknown word starts
  // with the first suggestion, or with itself when there is none.
  edtChangeTo->SetText(repeated ? std::string() : suggestions.empty() ? word.Word : suggestions.front());
  // A repeated word is reported for its position, not its spelling, so there is nothing to add to
  // the dictionary.
  btnAdd->SetEnabled(!repeated);
  Action = TSpellAction::Ignore;
}

TfrmThesaurus::TfrmThesaurus(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmThesaurus");
  SetCaption("Thesaurus");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 460, 280);
  edtLookedUp = AddControl<ui::TEdit>(this, "edtLookedUp", 10, 10, 200, 21);
  lstMeanings = AddControl<ui::TListBox>(this, "lstMeanings", 10, 40, 200, 180);
  lstSynonyms = AddControl<ui::TListBox>(this, "lstSynonyms", 220, 40, 200, 150);
  edtReplaceWith = AddControl<ui::TEdit>(this, "edtReplaceWith", 220, 198, 200, 21);
  lstMeanings->OnClick = [this](ui::TComponent*) { SelectMeaning(lstMeanings->ItemIndex()); };
  lstSynonyms->OnClick = [this](ui::TComponent*) {
    if (lstSynonyms->ItemIndex() >= 0) edtReplaceWith->SetText(lstSynonyms->Items()[lstSynonyms->ItemIndex()]);
  };
  lstSynonyms->OnDblClick = [this](ui::TComponent* sender) {
    // The click handler runs first to copy the synonym into edtReplaceWith, which
    // LookUpReplacement then reads.
    lstSynonyms->OnClick(sender);
    LookUpReplacement();
  };
  btnReplace = AddButton(this, "btnReplace", "&Replace", 10, 230);
  btnReplace->SetModalResult(ui::mrOk);
  btnLookUp = AddButton(this, "btnLookUp", "&Look Up", 110, 230);
  btnLookUp->OnClick = [this](ui::TComponent*) { LookUpReplacement(); };
  btnCancel = AddButton(this, "btnCancel", "Cancel", 210, 230);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
}

void TfrmThesaurus::ShowMeanings(const std::string& word, const std::vector<text::TMeaning>& meanings) {
  // The copy stays index for index in step with lstMeanings, which lets SelectMeaning use the list
  // index directly.
  meanings_ = meanings;
  edtLookedUp->SetText(word);
  lstMeanings->Items().Clear();
  for (const auto& m : meanings) lstMeanings->Items().Add(m.Definition);
  edtReplaceWith->SetText(word);
  // With no meanings, -1 clears the selection and the synonyms left from the previous word.
  SelectMeaning(meanings.empty() ? -1 : 0);
  btnReplace->SetEnabled(!meanings.empty());
}

void TfrmThesaurus::LookUpReplacement() {
  const std::string word = base::Trim(edtReplaceWith->Text());
  // A blank word or an unset LookUp leaves the current meanings on display.
  if (word.empty() || !LookUp) return;
  ShowMeanings(word, LookUp(word));
}

void TfrmThesaurus::SelectMeaning(int index) {
  lstMeanings->SetItemIndex(index);
  // Clearing comes before the range check, so an invalid index leaves an empty list instead of
  // another meaning's synonyms.
  lstSynonyms->Items().Clear();
  if (index < 0 || static_cast<size_t>(index) >= meanings_.size()) return;
  for (const auto& s : meanings_[static_cast<size_t>(index)].Synonyms) lstSynonyms->Items().Add(s);
}

TfrmSpellOptions::TfrmSpellOptions(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmSpellOptions");
  SetCaption("Spelling Options");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBounds(0, 0, 320, 200);
  auto check = [this](const char* name, const char* caption, int top) {
    auto* c = AddControl<ui::TCheckBox>(this, name, 10, top, 290, 20);
    c->SetCaption(caption);
    return c;
  };
  chkInternet = check("chkInternet", "Ignore internet and e-mail addresses", 10);
  chkAbbreviations = check("chkAbbreviations", "Ignore words in capitals", 35);
  chkNumbers = check("chkNumbers", "Ignore words with numbers", 60);
  chkRepeated = check("chkRepeated", "Report repeated words", 85);
  btnOK = AddButton(this, "btnOK", "OK", 110, 130);
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = AddButton(this, "btnCancel", "Cancel", 210, 130);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
}

void TfrmSpellOptions::ShowOptions(const text::TSpellOptions& options) {
  // The full options are kept because Options() starts from them; LiveSpelling, for one, has no
  // box and must survive OK.
  shown_ = options;
  chkInternet->SetChecked(options.IgnoreInternetAddresses);
  chkAbbreviations->SetChecked(options.IgnoreAbbreviations);
  chkNumbers->SetChecked(options.IgnoreWordsWithNumbers);
  chkRepeated->SetChecked(options.CheckRepeatedWords);
}

text::TSpellOptions TfrmSpellOptions::Options() const {
  text::TSpellOptions options = shown_;  // what the dialog has no box for stays as it was
  options.IgnoreInternetAddresses = chkInternet->Checked();
  options.IgnoreAbbreviations = chkAbbreviations->Checked();
  options.IgnoreWordsWithNumbers = chkNumbers->Checked();
  options.CheckRepeatedWords = chkRepeated->Checked();
  return options;
}

TfrmTTS::TfrmTTS(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmTTS");
  SetCaption("TTS");
}

TCustomerData::TCustomerData(ui::TComponent* owner) : ui::TComponent(owner) {
  SetName("CustomerData");
  DataModuleCreate(this);
}

TCustomerData::~TCustomerData() = default;

void TCustomerData::DataModuleCreate(ui::TComponent*) {
  // The checking dialog is ours and has no Help command to remove.
}

std::vector<std::string> TCustomerData::DictionaryFolders() {
  const std::string program = os::ProgramFolder();
  // The relative path is joined without a separator, so it relies on ProgramFolder ending in one.
  return text::DefaultDictionaryFolders({program, program + "../../Dictionaries"});
}

std::string TCustomerData::CustomDictionaryPath() const {
  std::string safe;
  // Separators and dots become underscores so that the identity forms one plain file name: "a.b/c"
  // gives "a_b_c.adu".
  for (char c : configId_) safe += (c == '/' || c == '\\' || c == '.') ? '_' : c;
  return os::RegistryFolder() + "/" + safe + ".adu";
}

// Makes configId the current identity and reads its options and custom words. It does not open the
// main dictionary; EnsureOpen does that.
void TCustomerData::LoadConfiguration(const std::string& configId) {
  configId_ = configId;
  configLoaded_ = true;
  const std::string key = std::string(kSpellKey) + "\\" + configId;
  // A value missing from the registry leaves the option as it was, so defaults hold for a new
  // user. A stored value other than "1" turns the option off.
  auto flag = [&](const char* name, bool& value) {
    std::string text;
    if (os::ReadRegistryString(os::TRegistryRoot::CurrentUser, key, name, text)) value = text == "1";
  };
  flag("IgnoreInternetAddresses", Options.IgnoreInternetAddresses);
  flag("IgnoreAbbreviations", Options.IgnoreAbbreviations);
  flag("IgnoreWordsWithNumbers", Options.IgnoreWordsWithNumbers);
  flag("CheckRepeatedWords", Options.CheckRepeatedWords);
  flag("LiveSpelling", Options.LiveSpelling);
  // The path is built from configId_, so the identity must be set before this call.
  AddictSpell.LoadCustomDictionary(CustomDictionaryPath());
}

// Writes under the identity of the last LoadConfiguration, which must have run first. The "1" and
// "0" are what its flag reader expects.
void TCustomerData::SaveConfiguration() const {
  const std::string key = std::string(kSpellKey) + "\\" + configId_;
  auto flag = [&](const char* name, bool value) {
    os::WriteRegistryString(os::TRegistryRoot::CurrentUser, key, name, value ? "1" : "0");
  };
  flag("IgnoreInternetAddresses", Options.IgnoreInternetAddresses);
  flag("IgnoreAbbreviations", Options.IgnoreAbbreviations);
  flag("IgnoreWordsWithNumbers", Options.IgnoreWordsWithNumbers);
  flag("CheckRepeatedWords", Options.CheckRepeatedWords);
  flag("LiveSpelling", Options.LiveSpelling);
}

std::vector<text::TMisspelling> TCustomerData::LiveMisspellings(const std::string& text) {
  // Loading comes before the LiveSpelling test, which would otherwise see the defaults instead of
  // the user's choice.
  if (!configLoaded_) LoadConfiguration(OsUserName());
  if (!Options.LiveSpelling || text.empty()) return {};
  try {
    // Reached only with live spelling on and some text, so with it off, typing does not open the
    // dictionaries here.
    EnsureOpen();
  } catch (const base::Exception&) {
    return {};  // no dictionary: F6 says so; typing is not interrupted
  }
  return AddictSpell.FindMisspellings(text, Options);
}

void TCustomerData::EnsureOpen() {
  if (!configLoaded_) LoadConfiguration(OsUserName());
  if (opened_) return;
  // The main dictionary is required and its absence throws. The thesaurus is opened after it, and
  // no result of that is looked at.
  if (!AddictSpell.Open(DictionaryFolders(), "en_US"))
    throw base::Exception("The main dictionary \"en_US\" cannot be found.");
  Thesaurus.Open(DictionaryFolders());
  // Set last, so a failed open is tried again at the next call.
  opened_ = true;
}

bool TCustomerData::CheckText(std::string& text) {
  EnsureOpen();
  // Ignore All and Change All last for this one run; only Add is kept beyond it.
  std::set<std::string> ignored;
  std::map<std::string, std::string> changeAll;
  ui::TOwned<TfrmSpellCheck> dialog(ui::Create<TfrmSpellCheck>(&ui::Application()));
  bool cancelled = false;
  size_t from = 0;
  // The search resumes at byte position from. A branch that continues either moves it past the
  // word or, by a removal, shortens the text, so the loop comes to an end.
  while (auto found = AddictSpell.NextMisspelling(text, from, Options)) {
    const text::TMisspelling& m = *found;
    const bool repeated = m.Kind == text::TMisspellingKind::RepeatedWord;
    // Replaces the word and resumes right after the new text, which is therefore not checked
    // itself. Changing "alot" at 0 to "a lot" sets from to 5. Taking out the second word of "the
    // the cat", at 4 with length 3, removes 4 bytes from 3 and leaves "the cat" with from at 3.
    auto replace = [&](const std::string& with) {
      size_t start = m.Start, length = m.Length;
      // A repeated word taken out goes with the blank before it.
      if (with.empty() && start > 0 && text[start - 1] == ' ') {
        --start;
        ++length;
      }
      text.replace(start, length, with);
      from = start + with.size();
    };
    // Both remembered lists are keyed by spelling. Repeated words bypass them, or an earlier
    // choice for the same spelling would settle a repetition the user has not seen.
    if (!repeated && ignored.count(m.Word) > 0) {
      from = m.Start + m.Length;
      continue;
    }
    if (auto it = changeAll.find(m.Word); !repeated && it != changeAll.end()) {
      replace(it->second);
      continue;
    }
    dialog->ShowWord(m, repeated ? std::vector<std::string>{} : AddictSpell.Suggest(m.Word));
    if (dialog->ShowModal() != ui::mrOk) {
      cancelled = true;
      break;
    }
    switch (dialog->Action) {
      case TSpellAction::Ignore:
        from = m.Start + m.Length;
        break;
      case TSpellAction::IgnoreAll:
        ignored.insert(m.Word);
        from = m.Start + m.Length;
        break;
      case TSpellAction::Add:
        AddictSpell.AddWord(m.Word);
        // Saved at once, so the word is kept even if the user cancels later in the text.
        AddictSpell.SaveCustomDictionary();
        from = m.Start + m.Length;
        break;
      case TSpellAction::ChangeAll:
        // For a repeated word Change All acts as Change: remembering it would replace or delete
        // correct single uses of the word.
        if (!repeated) changeAll[m.Word] = dialog->ChangeTo();
        replace(dialog->ChangeTo());
        break;
      case TSpellAction::Change:
        replace(dialog->ChangeTo());
        break;
    }
  }
  // The message also appears when nothing was found, which tells the user that the check did run.
  if (!cancelled) ui::MessageDlg("The spelling check is complete.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  return !cancelled;
}

bool TCustomerData::LookUpText(std::string& text, int selStart, int selLength) {
  EnsureOpen();
  // Edits give positions in characters while the string is indexed in bytes, hence the conversion
  // of both ends.
  size_t start = ByteOffset(text, selStart);
  size_t end = ByteOffset(text, selStart + std::max(0, selLength));
  // Without a selection the range grows from the caret both ways. In "big house" with the caret at
  // 6, start goes back to 4 and end runs on to 9, giving "house". A caret touching no word gives
  // an empty range.
  if (selLength <= 0) {
    while (start > 0 && IsWordByte(text[start - 1])) --start;
    end = start;
    while (end < text.size() && IsWordByte(text[end])) ++end;
  }
  // Trimming affects only the word looked up; start and end keep the full range for the
  // replacement.
  const std::string word = base::Trim(text.substr(start, end - start));
  ui::TOwned<TfrmThesaurus> dialog(ui::Create<TfrmThesaurus>(&ui::Application()));
  // Lets Look Up in the dialog follow further words without the form knowing the thesaurus.
  dialog->LookUp = [this](const std::string& w) { return Thesaurus.Lookup(w); };
  dialog->ShowMeanings(word, Thesaurus.Lookup(word));
  if (dialog->ShowModal() != ui::mrOk) return false;
  text.replace(start, end - start, dialog->ReplaceWith());
  return true;
}

TfrmTTS& TCustomerData::SpeechForm() {
  // Owned by this component, and the same form serves later calls.
  if (tts_ == nullptr) tts_ = ui::Create<TfrmTTS>(this);
  return *tts_;
}

namespace {

ui::TControl* FocusedControl() { return ui::Screen().ActiveControl(); }

// The editable string cell the grid has the focus on, or null.
db::TField* EditableGridField(ui::TDBGrid& grid) {
  // Tests run from grid to column to field, and a refusal at one level is enough. Only string
  // fields pass, because the checked text is written back with SetAsString.
  if (grid.ReadOnly || grid.DataSet() == nullptr || !grid.DataSet()->CanModify()) return nullptr;
  ui::TGridColumn* column = grid.FocusedColumn();
  if (column == nullptr || column->ReadOnly) return nullptr;
  db::TField* field = column->Field();
  if (field == nullptr || field->DataType() != db::TFieldType::ftString || field->ReadOnly) return nullptr;
  return field;
}

// Runs `check` over the focused control's text by its kind; `check` changes the text in place.
void CheckFocused(TCustomerData& data, const std::function<bool(std::string&, ui::TCustomEdit*)>& check,
                  bool (*cellCheck)(ui::TDBGrid&, TCustomerData&, std::string&)) {
  // DB edits and memos, plain memos and DB grids are handled; with another control focused nothing
  // happens.
  ui::TControl* control = FocusedControl();
  if (control == nullptr) return;
  auto* dbEdit = dynamic_cast<ui::TDBEdit*>(control);
  auto* dbMemo = dynamic_cast<ui::TDBMemo*>(control);
  if (dbEdit != nullptr || dbMemo != nullptr) {
    if (!control->EnabledChain()) return;
    // The same control is needed through two bases: the data link for edit mode and the edit for
    // its text and selection.
    ui::TDataAware& aware = dbEdit ? static_cast<ui::TDataAware&>(*dbEdit) : static_cast<ui::TDataAware&>(*dbMemo);
    ui::TCustomEdit& edit = dbEdit ? static_cast<ui::TCustomEdit&>(*dbEdit) : static_cast<ui::TCustomEdit&>(*dbMemo);
    // Edit mode is obtained before the dialog opens, so the user is not asked about words that
    // could not be stored.
    if (!aware.DataLink().Editing() && !aware.DataLink().Edit()) return;
    std::string text = edit.Text();
    // Text is written only when it differs, so a check without changes leaves the control alone.
    if (check(text, &edit) && text != edit.Text()) {
      edit.SetText(text);
      // Passes the control's new text on to the record; SetText is followed by this for data-aware
      // controls only.
      aware.DataLink().UpdateRecord();
    }
    return;
  }
  if (auto* memo = dynamic_cast<ui::TMemo*>(control)) {
    std::string text = memo->Text();
    if (check(text, memo) && text != memo->Text()) memo->SetText(text);
    return;
  }
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(control)) {
    db::TField* field = EditableGridField(*grid);
    if (field == nullptr) return;
    db::TDataSet* ds = grid->DataSet();
    // An edit already under way is posted first, then a new one is opened to hold just the checked
    // text.
    if (ds->IsEditing()) ds->Post();
    ds->Edit();
    // Starts empty because cellCheck reads the cell into it before running the check.
    std::string text;
    cellCheck(*grid, data, text);
    field->SetAsString(text);
    ds->Post();
  }
}

// Date controls are tested before the general edit so that they are read out in their date format.
// A null control fails the casts and leaves found false, which sets it apart from a supported
// control with empty text.
std::string TellMeText(ui::TControl* control, bool& found) {
  found = true;
  if (auto* dbDate = dynamic_cast<ui::TDBDateEdit*>(control)) return dbDate->DisplayText();
  if (auto* date = dynamic_cast<ui::TDateTimePicker*>(control)) return rpt::FormatDateTime("mm/dd/yyyy", date->Date());
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control)) return edit->Text();
  found = false;
  return {};
}

}  // namespace

void TCustomerData::SpellCheckActiveControl() {
  CheckFocused(
      *this,
      [this](std::string& text, ui::TCustomEdit*) {
        CheckText(text);
        // True even after a cancel, since corrections made before it stay; CheckFocused then
        // compares the texts to see whether there is anything to write.
        return true;
      },
      &SpellCheckControl);
}

void TCustomerData::RunThesaurus() {
  CheckFocused(
      *this,
      [this](std::string& text, ui::TCustomEdit* edit) {
        const bool whole = edit == nullptr;
        // A cancelled lookup returns false, and CheckFocused then leaves the control untouched.
        return LookUpText(text, whole ? 0 : edit->SelStart(), whole ? ui::Utf8Length(text) : edit->SelLength());
      },
      &ThesaurusForControl);
}

void TCustomerData::SpeakActiveControl() {
  try {
    TfrmTTS& form = SpeechForm();
    // The device is tested first, so without one the user gets the message whatever control has
    // the focus.
    if (form.TextToSpeech1.WaveOutputDevices() == 0) {
      ui::MessageDlg("Sorry - You don`t have a sound card installed", ui::TMsgDlgType::mtInformation, ui::mbOK);
      return;
    }
    bool found = false;
    const std::string text = TellMeText(FocusedControl(), found);
    if (!found) return;
    // Text with dashed words is not spoken; the user is told how to change it instead.
    if (CountDashedWords(text) > 0) {
      ui::MessageDlg(
          "To enable \"Tell Me\", Please add a space after any "
          "\"-\" character in your field help",
          ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
    form.TextToSpeech1.Speak(text);
  } catch (...) {
    // Speech is a convenience; a failure of it never interrupts the screen.
  }
}

void TCustomerData::ShowSpellOptions() {
  // Loaded first so that the dialog shows the stored options and the save goes to the right
  // identity. No dictionary is needed here.
  if (!configLoaded_) LoadConfiguration(OsUserName());
  ui::TOwned<TfrmSpellOptions> dialog(ui::Create<TfrmSpellOptions>(&ui::Application()));
  dialog->ShowOptions(Options);
  if (dialog->ShowModal() != ui::mrOk) return;
  Options = dialog->Options();
  SaveConfiguration();
}

TCustomerData& CustomerData() {
  // Created on the first call with the application as owner; later calls return the same object.
  static TCustomerData* data = ui::Create<TCustomerData>(&ui::Application());
  return *data;
}

namespace {

bool RunOnCell(ui::TDBGrid& grid, std::string& text, const std::function<void(std::string&)>& run) {
  SetFocusIfPossible(&grid);
  grid.BringToFront();
  // Handles the messages pending after the focus change before the focused column is read.
  ui::Application().ProcessMessages();
  // A missing column or field gives an empty text, and the check still runs on it.
  db::TField* field = grid.FocusedColumn() != nullptr ? grid.FocusedColumn()->Field() : nullptr;
  text = field != nullptr ? field->AsString() : std::string();
  run(text);
  return true;
}

}  // namespace

bool SpellCheckControl(ui::TDBGrid& grid, TCustomerData& speller, std::string& text) {
  return RunOnCell(grid, text, [&](std::string& t) { speller.CheckText(t); });
}

bool ThesaurusForControl(ui::TDBGrid& grid, TCustomerData& thesaurus, std::string& text) {
  // A cell is looked up as a whole, so its full length is passed as the selection, counted in
  // characters as LookUpText expects.
  return RunOnCell(grid, text, [&](std::string& t) { thesaurus.LookUpText(t, 0, ui::Utf8Length(t)); });
}

// Call once the screens' hooks may be set. The handlers call CustomerData() only when they run, so
// installing them does not itself create the module or open a dictionary.
void InstallCustomerDataHooks() {
  TScreenHooks& hooks = ScreenHooks();
  hooks.SpellCheckActiveControl = [](ui::TForm&) { CustomerData().SpellCheckActiveControl(); };
  hooks.RunThesaurus = [](ui::TForm&) { CustomerData().RunThesaurus(); };
  hooks.SpeakActiveControl = [](ui::TForm&) { CustomerData().SpeakActiveControl(); };
  DmModule().Hooks.Speak = [](const std::string& text) { CustomerData().SpeechForm().TextToSpeech1.Speak(text); };
  ui::SetLiveSpellChecker([](const std::string& text) {
    std::vector<ui::TTextRange> ranges;
    // Start and Length are passed on unchanged, as byte positions in the text, the same ones
    // CheckText uses for its replacements.
    for (const text::TMisspelling& m : CustomerData().LiveMisspellings(text)) ranges.push_back({m.Start, m.Length});
    return ranges;
  });
}

}  // namespace coreui
