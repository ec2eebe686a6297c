#pragma once
// Spell check (F6), thesaurus (F7) and "Tell Me" (F8) of the focused control of an entry screen.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/text/speech.h"
#include "platform/text/spell.h"
#include "platform/text/thesaurus.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

enum class TSpellAction { Ignore, IgnoreAll, Add, Change, ChangeAll };

// The checking dialog: one unknown (or repeated) word at a time; the buttons set Action and close it.
class TfrmSpellCheck : public ui::TForm {
 public:
  explicit TfrmSpellCheck(ui::TComponent* owner = nullptr);
  void ShowWord(const text::TMisspelling& word, const std::vector<std::string>& suggestions);
  TSpellAction Action = TSpellAction::Ignore;
  std::string ChangeTo() const { return edtChangeTo->Text(); }

  ui::TLabel* lblNotFound;
  ui::TEdit* edtWord;
  ui::TEdit* edtChangeTo;
  ui::TListBox* lstSuggestions;
  ui::TButton *btnIgnore, *btnIgnoreAll, *btnAdd, *btnChange, *btnChangeAll, *btnCancel;
};

// The thesaurus dialog: the meanings of a word and their synonyms; Replace takes edtReplaceWith. Look Up (or a
// double click on a synonym) looks the word of edtReplaceWith up in turn, through LookUp.
class TfrmThesaurus : public ui::TForm {
 public:
  explicit TfrmThesaurus(ui::TComponent* owner = nullptr);
  void ShowMeanings(const std::string& word, const std::vector<text::TMeaning>& meanings);
  void LookUpReplacement();
  std::function<std::vector<text::TMeaning>(const std::string&)> LookUp;
  std::string ReplaceWith() const { return edtReplaceWith->Text(); }
  void SelectMeaning(int index);  // fills the synonyms of that meaning

  ui::TEdit* edtLookedUp;
  ui::TListBox* lstMeanings;
  ui::TListBox* lstSynonyms;
  ui::TEdit* edtReplaceWith;
  ui::TButton *btnReplace, *btnLookUp, *btnCancel;

 private:
  std::vector<text::TMeaning> meanings_;
};

// The spell checker's configuration dialog.
class TfrmSpellOptions : public ui::TForm {
 public:
  explicit TfrmSpellOptions(ui::TComponent* owner = nullptr);
  void ShowOptions(const text::TSpellOptions& options);
  text::TSpellOptions Options() const;
  ui::TCheckBox *chkInternet, *chkAbbreviations, *chkNumbers, *chkRepeated;
  ui::TButton *btnOK, *btnCancel;

 private:
  text::TSpellOptions shown_;
};

// Hosts the hidden speech control.
class TfrmTTS : public ui::TForm {
 public:
  explicit TfrmTTS(ui::TComponent* owner = nullptr);
  text::TSpeech TextToSpeech1;
};

// The program's spell checker, thesaurus and speech, made on first use and alive for the run.
class TCustomerData : public ui::TComponent {
 public:
  explicit TCustomerData(ui::TComponent* owner = nullptr);
  ~TCustomerData() override;

  text::TSpellChecker AddictSpell;
  text::TThesaurus Thesaurus;
  text::TSpellOptions Options;

  // The per-user configuration: options in the user's registry, the custom words in "<user>.adu" beside it. Loaded for
  // the configuration identity (the user name) on first use.
  void LoadConfiguration(const std::string& configId);
  void SaveConfiguration() const;
  const std::string& ConfigId() const { return configId_; }
  std::string CustomDictionaryPath() const;
  // The dictionary folders: the program's folder, "Dictionaries" two levels above it, the system's.
  static std::vector<std::string> DictionaryFolders();

  void SpellCheckActiveControl();
  void RunThesaurus();
  void SpeakActiveControl();
  void ShowSpellOptions();
  void DataModuleCreate(ui::TComponent* sender);

  // The dialog over the whole text; changes made before a cancel stay. False when the user cancelled.
  bool CheckText(std::string& text);
  // The words to mark while the text is typed: none with live spelling off or without a dictionary.
  std::vector<text::TMisspelling> LiveMisspellings(const std::string& text);
  // Looks up the selected word (or the word at the caret); true when the text was changed.
  bool LookUpText(std::string& text, int selStart, int selLength);

  // The speech form, made on first use.
  TfrmTTS* frmTTS() const { return tts_; }
  TfrmTTS& SpeechForm();

 private:
  void EnsureOpen();
  bool opened_ = false;
  std::string configId_;
  bool configLoaded_ = false;
  TfrmTTS* tts_ = nullptr;
};

TCustomerData& CustomerData();

// A grid cell: the focused column's text run through the spell checker (or thesaurus); the resulting text.
bool SpellCheckControl(ui::TDBGrid& grid, TCustomerData& speller, std::string& text);
bool ThesaurusForControl(ui::TDBGrid& grid, TCustomerData& thesaurus, std::string& text);

// F6, F7 and F8 of the screens, and the main data module's speech, through the customer data module.
void InstallCustomerDataHooks();

}  // namespace coreui
