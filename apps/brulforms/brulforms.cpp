/*
 * Moves the report templates of the Reports folder to the shipped set for the chosen paper size,
 * by plain copying or by merging each template with a shipped one. Start must come first: it reads
 * Reports.ini, applies the command line and, when switches are given, presses Next itself. Next
 * leads from the intro to the restore or update page and, from there, runs the work. Work runs
 * inside Guarded, where a reported error unwinds as EProgramEnd and closes the window. The flags
 * done_ and ended_ decide whether the window may close and which exit code results.
 */
#include "apps/brulforms/brulforms.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "apps/brulforms/frm_object.h"
#include "core/data/modules/vyx_utils.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulforms {

namespace fs = std::filesystem;

namespace {

// Thrown once an error has been shown: the program ends without its work done.
struct EProgramEnd {};

// Stands in mappings_ and in the MAPPED_REPORTS section for a template without a shipped
// counterpart. It is compared exactly, so "none" in lower case would count as a path.
const char* const kNoMapping = "NONE";

bool IsTemplate(const fs::path& p) { return base::SameText(p.extension().string(), ".RTM"); }

std::string FileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The file of that name in the folder, in any letter case; empty when there is none.
struct EFileSearch : std::runtime_error {
  // File holds the full path that was being looked for, which lets PrepareUpdatePage name it in
  // its message, while what() keeps the system's error text.
  EFileSearch(std::string file, const std::string& error) : std::runtime_error(error), File(std::move(file)) {}
  std::string File;
};

std::string FindInFolder(const std::string& folder, const std::string& fileName) {
  try {
    for (const std::string& f : TemplateFiles(folder))
      if (base::SameText(FileNameOf(f), fileName)) return f;
  } catch (const ETemplateSearch& e) {
    // A folder that cannot be listed must not pass for "no such file": ListCustomTemplates would
    // then take a shipped name for a custom one. The error is raised again with the path of the
    // single file wanted instead of the folder's pattern.
    throw EFileSearch((fs::path(folder) / fileName).string(), e.what());
  }
  return {};
}

ui::TLabel* NewLabel(ui::TComponent* owner, ui::TWinControl* parent, const char* name, const std::string& caption,
                     int left, int top, int width, int height, bool wrap = false) {
  auto* l = new ui::TLabel(owner);
  l->AutoSize = !wrap;
  l->WordWrap = wrap;
  l->SetName(name);
  l->SetParent(parent);
  l->SetCaption(caption);
  l->SetBounds(left, top, width, height);
  return l;
}

ui::TButton* NewButton(ui::TComponent* owner, ui::TWinControl* parent, const char* name, const std::string& caption,
                       int left, int top, int width) {
  auto* b = new ui::TButton(owner);
  b->SetName(name);
  b->SetParent(parent);
  b->SetCaption(caption);
  b->SetBounds(left, top, width, 25);
  return b;
}

// The pages share the same bounds and lie over one another, so exactly one may be visible at a
// time; ShowPage sees to that.
ui::TPanel* NewPage(ui::TComponent* owner, ui::TWinControl* parent, const char* name) {
  auto* p = new ui::TPanel(owner);
  p->SetName(name);
  p->SetParent(parent);
  p->BevelOuter = ui::TBevelCut::bvNone;
  p->SetBounds(0, 0, 480, 280);
  return p;
}

const char* const kIntroText =
    "brulforms brings your report forms up to the forms shipped with this version. If you have changed any "
    "forms, choose Yes: your changes to their layout are carried into the new forms. If you have not, choose No: "
    "the shipped forms replace those in use.";
const char* const kRestoreText =
    "The report forms in use will be copied into the folder \"RestoreRTMBackup\", and the complete set of forms "
    "shipped with this version will then be copied into \"Reports\". Click Restore to begin.";
const char* const kHelpText =
    "Customized forms that carry a name of their own are listed under Customized Form Layouts. Check a form to "
    "choose the shipped form it was made from: its layout changes are then carried into that form when you click "
    "Update. A form left unchecked is kept as it is. Forms that carry the name of a shipped form are updated from "
    "it without being listed.";

}  // namespace

// Each switch is counted rather than flagged, so a repeated one is invalid too: "/A4 /A4 /RESTORE"
// gives a4 = 2 and fails the test for exactly one paper size. Unknown arguments are passed over.
// The caller must look at Valid before it uses A4 or Restore, since both are filled in even for an
// invalid line.
TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine c;
  for (const std::string& a : args)
    if (base::SameText(a, "/NOCLOSE")) c.NoClose = true;
  // A single argument never selects paper or mode: "/A4" alone leaves an interactive run, and
  // "/NOBACKUP" alone has no effect. /NOCLOSE has already been read by the loop above.
  if (args.size() < 2) return c;
  int letter = 0, a4 = 0, custom = 0, restore = 0;
  for (const std::string& a : args) {
    const std::string s = base::UpperCase(a);
    if (s == "/LETTER") ++letter;
    else if (s == "/A4") ++a4;
    else if (s == "/CUSTOM") ++custom;
    else if (s == "/RESTORE") ++restore;
    else if (s == "/NOBACKUP") c.NoBackup = true;
  }
  if (letter + a4 == 0 && custom + restore == 0) return c;  // only /NOCLOSE or /NOBACKUP: interactive
  // "/A4 /RESTORE" gives 1 and 1 and is valid. "/A4 /NOCLOSE" gives 1 and 0: a paper size without
  // a mode is invalid, not interactive.
  c.Valid = letter + a4 == 1 && custom + restore == 1;
  c.Switches = c.Valid;
  c.A4 = a4 == 1;
  c.Restore = restore == 1;
  return c;
}

// The search does not go into subfolders, so the backup folders and the shipped sets below Reports
// are not taken for templates in use.
std::vector<std::string> TemplateFiles(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  // Two error codes are kept apart: ec tells that the listing itself broke off, while type belongs
  // to one entry, which is merely skipped when its kind cannot be found out.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (std::error_code type; it->is_regular_file(type) && IsTemplate(it->path())) out.push_back(it->path().string());
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw ETemplateSearch((fs::path(folder) / "*.RTM").string(), ec.message());
  // A directory iterator promises no order; sorting gives the lists and the update a repeatable
  // one.
  std::sort(out.begin(), out.end());
  return out;
}

TfrmSelectRtm::TfrmSelectRtm(const std::string& entry, const std::vector<std::string>& candidates,
                             ui::TComponent* owner)
    : ui::TForm(owner) {
  SetName("frmSelectRtm");
  SetCaption("Select the RTM to map to " + entry);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(460);
  SetClientHeight(240);
  lstRtms = new ui::TListBox(this);
  lstRtms->SetName("lstRtms");
  lstRtms->SetParent(this);
  lstRtms->SetBounds(8, 8, 444, 188);
  for (const std::string& c : candidates) lstRtms->Items().Add(c);
  // With the first candidate selected and OK as the default button, the dialog can be accepted at
  // once.
  if (!candidates.empty()) lstRtms->SetItemIndex(0);
  btnOK = NewButton(this, this, "btnOK", "OK", 292, 206, 75);
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetDefault(true);
  btnCancel = NewButton(this, this, "btnCancel", "Cancel", 377, 206, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
}

// The user is asked only when there is a real choice: no candidate brings a message and an empty
// result, and a single one is taken without showing the dialog.
std::string SelectRtmMapping(const std::string& entry, const std::vector<std::string>& candidates) {
  if (candidates.empty()) {
    ui::InformationBox("No reports found to map " + entry + " to");
    return {};
  }
  if (candidates.size() == 1) return candidates.front();
  ui::TOwned<TfrmSelectRtm> form(ui::Create<TfrmSelectRtm>(entry, candidates));
  // OK without a selected line counts as a cancel, so callers have only the empty string to test
  // for.
  if (form->ShowModal() != ui::mrOk || form->lstRtms->ItemIndex() < 0) return {};
  return form->lstRtms->Items().Strings(form->lstRtms->ItemIndex());
}

TfrmRestoring::TfrmRestoring(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmRestoring");
  SetCaption("Restoring Report Forms");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(60);
  NewLabel(this, this, "lblRestoring", "Restoring Report Forms", 10, 8, 280, 16);
  pbRestore = new ui::TProgressBar(this);
  pbRestore->SetName("pbRestore");
  pbRestore->SetParent(this);
  pbRestore->SetBounds(10, 30, 280, 18);
  // Integer division gives 90 steps; at 33 ms each the bar fills in about three seconds, then
  // starts again from 0. It shows activity only and says nothing about how many files have been
  // copied.
  pbRestore->SetMax(3000 / 33);
  tmrLoop = new ui::TTimer(this);
  tmrLoop->SetName("tmrLoop");
  tmrLoop->SetInterval(33);
  tmrLoop->OnTimer = [this](ui::TComponent*) {
    pbRestore->SetPosition(pbRestore->Position() >= pbRestore->Max() ? 0 : pbRestore->Position() + 1);
  };
}

TfrmMain::TfrmMain(std::vector<std::string> args, std::string folder, ui::TComponent* owner)
    : ui::TForm(owner), args_(std::move(args)), folder_(std::move(folder)) {
  SetName("frmMain");
  SetCaption("brulforms");
  SetBorderStyle(ui::TFormBorderStyle::bsToolWindow);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(480);
  SetClientHeight(340);

  pnlIntro = NewPage(this, this, "pnlIntro");
  lblCustomized = NewLabel(this, pnlIntro, "lblCustomized", "Do you have any customized forms?", 12, 12, 300, 16);
  rgMode = new ui::TRadioGroup(this);
  rgMode->SetName("rgMode");
  rgMode->SetParent(pnlIntro);
  rgMode->SetBounds(12, 32, 456, 64);
  rgMode->Items().Add("Yes - Update Customized Forms");
  rgMode->Items().Add("No  - Restore Default Forms");
  lblIntroText = NewLabel(this, pnlIntro, "lblIntroText", kIntroText, 12, 104, 456, 80, true);
  rgPaper = new ui::TRadioGroup(this);
  rgPaper->SetName("rgPaper");
  rgPaper->SetParent(pnlIntro);
  rgPaper->SetCaption("Paper Size?");
  rgPaper->SetBounds(12, 196, 200, 70);
  rgPaper->Items().Add("Letter");
  rgPaper->Items().Add("A4");

  pnlRestore = NewPage(this, this, "pnlRestore");
  pnlRestore->SetVisible(false);
  lblRestoreText = NewLabel(this, pnlRestore, "lblRestoreText", kRestoreText, 12, 12, 456, 120, true);

  pnlUpdate = NewPage(this, this, "pnlUpdate");
  pnlUpdate->SetVisible(false);
  lblOriginal = NewLabel(this, pnlUpdate, "lblOriginal", "Original Form Layout:", 12, 12, 200, 16);
  edtOriginal = new ui::TEdit(this);
  edtOriginal->SetName("edtOriginal");
  edtOriginal->SetParent(pnlUpdate);
  edtOriginal->SetBounds(12, 30, 420, 21);
  edtOriginal->SetReadOnly(true);
  btnHelp = NewButton(this, pnlUpdate, "btnHelp", "?", 440, 28, 28);
  btnHelp->OnClick = [this](ui::TComponent*) { btnHelpClick(); };
  lblCustomLayouts = NewLabel(this, pnlUpdate, "lblCustomLayouts", "Customized Form Layouts:", 12, 60, 200, 16);
  lstCustom = new ui::TCheckListBox(this);
  lstCustom->SetName("lstCustom");
  lstCustom->SetParent(pnlUpdate);
  lstCustom->SetBounds(12, 78, 456, 170);
  lstCustom->SetEnabled(false);
  lstCustom->OnClickCheck = [this](ui::TComponent*) { lstCustomClickCheck(); };
  lstCustom->OnClick = [this](ui::TComponent*) { lstCustomClick(); };
  pbUpdate = new ui::TProgressBar(this);
  pbUpdate->SetName("pbUpdate");
  pbUpdate->SetParent(pnlUpdate);
  pbUpdate->SetBounds(12, 254, 456, 18);
  sbStatus = new ui::TStatusBar(this);
  sbStatus->SetName("sbStatus");
  sbStatus->SetParent(this);
  sbStatus->SetSimplePanel(true);
  sbStatus->SetBounds(0, 318, 480, 22);

  btnBack = NewButton(this, this, "btnBack", "Back", 310, 286, 75);
  btnBack->SetEnabled(false);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext = NewButton(this, this, "btnNext", "Next", 393, 286, 75);
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  rgPaper->OnClick = [this](ui::TComponent*) { rgPaperClick(); };
  rgMode->OnClick = [this](ui::TComponent*) { rgModeClick(); };

  // Under /NOCLOSE the user cannot leave before the work is done. Code that closes the window
  // itself must set done_ or ended_ before it calls Close, or this handler would refuse that as
  // well.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (!done_ && !ended_ && commandLine_.NoClose) {
      ui::WarningBox(
          "You must finish updating your forms before closing this utility\r\nduring the software update to ensure "
          "that your forms will\r\nfunction with the lastest software version.");
      canClose = false;
    }
  };
  // These names must be in upper case, because InFixedList converts only the name it is given.
  fixedList_ = {"RPTGL.RTM", "RPTGLTRIAL.RTM", "RPTBALANCESHEET.RTM", "RPTPROFITLOSS.RTM"};
}

std::string TfrmMain::ReportsFolder() const { return (fs::path(folder_) / "Reports").string(); }
std::string TfrmMain::SettingsFile() const { return (fs::path(folder_) / "Reports.ini").string(); }
// The folder follows the paper choice at the moment of the call, so callers take it afresh for
// each listing or run. Anything but index 1 means Letter.
std::string TfrmMain::CurrentSetFolder() const {
  return (fs::path(ReportsFolder()) / (rgPaper->ItemIndex() == 1 ? "CurrentA4" : "CurrentLetter")).string();
}

// The box comes first, then the throw. EProgramEnd has no base class, so the handlers for
// std::exception between here and Guarded cannot catch it and report the error a second time.
void TfrmMain::Fail(const std::string& message) {
  ui::ErrorBox(message);
  throw EProgramEnd{};
}

// Runs a step of the work; an error it showed ends the program, as does anything unforeseen.
template <class F>
void TfrmMain::Guarded(F&& work) {
  // In both handlers ended_ is set before Close, so that OnCloseQuery lets the window go even
  // under /NOCLOSE. As done_ stays false, ExitCode then gives 255. Code after a Guarded call still
  // runs, which is why Start tests ended_ before it goes on.
  try {
    work();
  } catch (const EProgramEnd&) {
    ended_ = true;
    Close();
  } catch (const ETemplateLoad&) {
    ended_ = true;
    Close();
  }
}

std::string TfrmMain::ReadSetting(const std::string& section, const std::string& key, const std::string& fallback) {
  try {
    base::TIniFile ini(SettingsFile());
    return ini.ReadString(section, key, fallback);
  } catch (const std::exception& e) {
    // Fail does not return, so this path needs no value.
    Fail("Error attempting to read from settings file at " + SettingsFile() + "\r\n\r\n" + e.what());
  }
}

// Every change opens the file, writes one key and updates the file at once, so choices already
// made are not held back until the program ends.
void TfrmMain::WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  try {
    base::TIniFile ini(SettingsFile());
    ini.WriteString(section, key, value);
    ini.UpdateFile();
  } catch (const std::exception& e) {
    Fail("Error attempting to write to settings file at " + SettingsFile() + "\r\n\r\n" + e.what());
  }
}

// Settings are read before the command line, so switches override what Reports.ini holds. A
// failure at any step skips the rest of the block, and the ended_ test below keeps the work from
// starting.
void TfrmMain::Start() {
  Guarded([&] {
    backups_ = true;
    try {
      base::TIniFile ini(SettingsFile());
      if (!fs::exists(SettingsFile())) {
        ini.WriteString("SETTINGS", "PAPER", "LETTER");
        ini.UpdateFile();
      }
    } catch (const std::exception& e) {
      Fail("Error attempting to create settings file at " + SettingsFile() + "\r\n\r\n" + e.what());
    }
    // Case does not matter in the file: "a4" is accepted. Any other word, such as "LEGAL", becomes
    // LETTER and is written back, so the file again holds a value the program knows.
    std::string paper = base::UpperCase(ReadSetting("SETTINGS", "PAPER", "LETTER"));
    if (paper != "LETTER" && paper != "A4") {
      paper = "LETTER";
      WriteSetting("SETTINGS", "PAPER", paper);
    }
    std::string customized = base::UpperCase(ReadSetting("SETTINGS", "CUSTOMIZED", "FALSE"));
    if (customized != "TRUE" && customized != "FALSE") {
      customized = "FALSE";
      WriteSetting("SETTINGS", "CUSTOMIZED", customized);
    }
    // Shown without writing them back.
    auto keep = std::move(rgPaper->OnClick);
    rgPaper->SetItemIndex(paper == "A4" ? 1 : 0);
    rgPaper->OnClick = std::move(keep);
    keep = std::move(rgMode->OnClick);
    // The order of the items turns the sense round: index 0 is "Yes", customized, and index 1 is
    // "No", restore.
    rgMode->SetItemIndex(customized == "TRUE" ? 0 : 1);
    rgMode->OnClick = std::move(keep);

    commandLine_ = ParseCommandLine(args_);
    if (!commandLine_.Valid) Fail("Invalid command line parameters sent to brulforms");
    if (commandLine_.NoBackup) backups_ = false;
    // An interactive run stops here and waits for the user to press Next.
    if (!commandLine_.Switches) return;
    btnBack->SetVisible(false);
    // The click handlers are back in place by now, so a click raised by these two lines stores the
    // command line's choice in Reports.ini, unlike the quiet setting above.
    rgPaper->SetItemIndex(commandLine_.A4 ? 1 : 0);
    rgMode->SetItemIndex(commandLine_.Restore ? 1 : 0);
    if (commandLine_.Restore) SetVisible(false);
  });
  if (ended_ || !commandLine_.Switches) return;
  // The first press only leaves the intro page. For "/A4 /RESTORE" it shows the restore page, and
  // the second press copies the CurrentA4 set. With /CUSTOM the run halts on the update page,
  // where the user can check the mappings before pressing Update.
  btnNextClick();
  if (commandLine_.Restore && !ended_) btnNextClick();
}

void TfrmMain::rgPaperClick() {
  Guarded([&] { WriteSetting("SETTINGS", "PAPER", rgPaper->ItemIndex() == 1 ? "A4" : "LETTER"); });
}

void TfrmMain::rgModeClick() {
  Guarded([&] { WriteSetting("SETTINGS", "CUSTOMIZED", rgMode->ItemIndex() == 0 ? "TRUE" : "FALSE"); });
}

// page_ decides what the next press of btnNext does, so it has to change together with the visible
// panel and the button's caption.
void TfrmMain::ShowPage(TPage page) {
  page_ = page;
  pnlIntro->SetVisible(page == TPage::Intro);
  pnlRestore->SetVisible(page == TPage::Restore);
  pnlUpdate->SetVisible(page == TPage::Update);
  switch (page) {
    case TPage::Intro:
      SetCaption("brulforms");
      btnNext->SetCaption("Next");
      btnBack->SetEnabled(false);
      break;
    case TPage::Restore:
      SetCaption("brulforms - Restore Default Forms");
      btnNext->SetCaption("Restore");
      btnBack->SetEnabled(true);
      break;
    case TPage::Update:
      SetCaption("brulforms - Update Customized Forms");
      btnNext->SetCaption("Update");
      btnBack->SetEnabled(true);
      break;
  }
}

// Going back loses no mapping, since each is stored in Reports.ini as it is made. Next builds the
// list again, so a changed paper size is taken into account.
void TfrmMain::btnBackClick() { ShowPage(TPage::Intro); }

void TfrmMain::btnNextClick() {
  Guarded([&] {
    if (page_ == TPage::Intro) {
      if (rgMode->ItemIndex() == 0) {
        // The list is built before the page is switched, so a failed search never shows a
        // half-filled update page.
        PrepareUpdatePage();
        ShowPage(TPage::Update);
      } else {
        ShowPage(TPage::Restore);
      }
      return;
    }
    // Both buttons are disabled so that a second click cannot start the work again. They are not
    // enabled afterwards, because a finished run closes the window.
    btnNext->SetEnabled(false);
    btnBack->SetEnabled(false);
    if (page_ == TPage::Restore) RunRestore();
    else RunUpdate();
  });
}

bool TfrmMain::InFixedList(const std::string& fileName) const {
  const std::string upper = base::UpperCase(fileName);
  return std::find(fixedList_.begin(), fixedList_.end(), upper) != fixedList_.end();
}

void TfrmMain::PrepareUpdatePage() {
  try {
    ListCustomTemplates();
  } catch (const ETemplateSearch& e) {
    Fail("Error attempting to find next file with the pattern " + e.Pattern + "\r\n\r\n" + e.what());
  } catch (const EFileSearch& e) {
    Fail("Error attempting to find file " + e.File + "\r\n\r\n" + e.what());
  }
}

// Lists the templates in use whose names do not occur in the shipped set, with their stored
// mappings. lstCustom and mappings_ are cleared and filled together, because the same index must
// point to the same template in both.
void TfrmMain::ListCustomTemplates() {
  lstCustom->Items().Clear();
  mappings_.clear();
  shippedRoots_.clear();
  const std::string current = CurrentSetFolder();
  std::vector<std::string> roots;
  for (const std::string& file : TemplateFiles(ReportsFolder())) {
    if (!FindInFolder(current, FileNameOf(file)).empty()) continue;
    // The conversion comes before the load here and for the shipped files below.
    // lstCustomClickCheck later loads a listed file without converting it, relying on this pass.
    ConvertTemplateToText(file);
    roots.push_back(LoadFrmObject(file)->Name);
    std::string mapping = ReadSetting("MAPPED_REPORTS", file, "");
    // A template seen for the first time gets an explicit NONE in Reports.ini, under its full path
    // as key.
    if (mapping.empty()) {
      mapping = kNoMapping;
      WriteSetting("MAPPED_REPORTS", file, mapping);
    }
    const int index = lstCustom->Items().Add(file);
    lstCustom->SetChecked(index, mapping != kNoMapping);
    mappings_.push_back(mapping);
  }
  // The shipped set is loaded only when there is something to map. Of it, only templates whose
  // root object has the name of some listed template's root are kept, as no others could be
  // offered.
  if (!roots.empty())
    for (const std::string& shipped : TemplateFiles(current)) {
      ConvertTemplateToText(shipped);
      const std::string root = LoadFrmObject(shipped)->Name;
      if (std::find_if(roots.begin(), roots.end(), [&](const std::string& r) { return base::SameText(r, root); }) !=
          roots.end())
        shippedRoots_.emplace_back(shipped, root);
    }
  lstCustom->SetEnabled(lstCustom->Items().Count() > 0);
  if (lstCustom->Items().Count() > 0) lstCustom->SetItemIndex(0);
  // Called directly so that edtOriginal matches the new selection, or is emptied when the list has
  // no entries.
  lstCustomClick();
}

void TfrmMain::lstCustomClick() {
  const int i = lstCustom->ItemIndex();
  // The range test covers -1, no selection, as well as an index beyond mappings_.
  edtOriginal->SetText(i >= 0 && i < static_cast<int>(mappings_.size()) ? mappings_[static_cast<size_t>(i)] : "");
}

// Checking an entry looks for a shipped template, and unchecking sets it back to NONE. In both
// cases the result goes to mappings_, Reports.ini and the original-layout field, which must agree.
void TfrmMain::lstCustomClickCheck() {
  Guarded([&] {
    const int i = lstCustom->ItemIndex();
    if (i < 0 || i >= static_cast<int>(mappings_.size())) return;
    const std::string entry = lstCustom->Items().Strings(i);
    std::string chosen;
    if (lstCustom->Checked(i)) {
      const std::string root = LoadFrmObject(entry)->Name;
      std::vector<std::string> candidates;
      // A template can be mapped only to shipped ones with the same root object name;
      // shippedRoots_ may also hold matches for other entries, hence the second comparison.
      for (const auto& [path, name] : shippedRoots_)
        if (base::SameText(name, root)) candidates.push_back(path);
      chosen = SelectRtmMapping(entry, candidates);
    }
    mappings_[static_cast<size_t>(i)] = chosen.empty() ? kNoMapping : chosen;
    WriteSetting("MAPPED_REPORTS", entry, mappings_[static_cast<size_t>(i)]);
    // When nothing was chosen the tick is taken back, so a checked box always stands for a
    // mapping.
    if (chosen.empty()) lstCustom->SetChecked(i, false);
    lstCustomClick();
  });
}

void TfrmMain::btnHelpClick() {
  ui::TOwned<ui::TForm> owner(ui::Create<ui::TForm>());
  ui::TForm* help = owner.get();
  help->SetName("frmRtmHelp");
  help->SetCaption("RTM Repair Utility Help");
  help->SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  help->SetPosition(ui::TPosition::poScreenCenter);
  help->SetClientWidth(400);
  help->SetClientHeight(200);
  auto* text = new ui::TMemo(help);
  text->SetName("memHelp");
  text->SetParent(help);
  text->SetBounds(8, 8, 384, 150);
  text->SetReadOnly(true);
  text->SetText(kHelpText);
  auto* ok = NewButton(help, help, "btnOK", "OK", 317, 166, 75);
  ok->SetModalResult(ui::mrOk);
  help->ShowModal();
}

void TfrmMain::CopyFile(const std::string& source, const std::string& target) {
  if (!core::TVyxUtils::CopyFileKeepDate(source, target))
    Fail("Error attempting to copy file from " + source + " to " + target + "\r\n\r\n" + std::strerror(errno));
}

// Replaces the forms in use by the shipped set. Files are overwritten by name, so a template under
// a name of its own stays in Reports untouched.
void TfrmMain::RunRestore() {
  ui::TOwned<TfrmRestoring> restoring(ui::Create<TfrmRestoring>());
  restoring->Show();
  restoring->tmrLoop->SetEnabled(true);
  const std::string reports = ReportsFolder();
  if (!fs::is_directory(reports)) {
    ui::WarningBox("Could not find the standard reports folder: \r" + reports + "\r\r" +
                   "The RTM restore cannot be performed.");
    // The warning has already been shown, so this throws directly; Fail would open a second box.
    throw EProgramEnd{};
  }
  const std::string backup = (fs::path(reports) / "RestoreRTMBackup").string();
  if (backups_) {
    std::error_code ec;
    fs::create_directories(backup, ec);
    // The folder itself is tested, not ec: a backup folder left by an earlier run is as good as a
    // new one.
    if (!fs::is_directory(backup))
      Fail("Could not create the RTMs backup folder: \r" + backup + "\r\r" + "The RTM restore cannot be performed.");
  }
  const std::string current = CurrentSetFolder();
  if (!fs::is_directory(current))
    Fail("Could not find the current RTMs folder: \r" + current + "\r\r" + "The RTM restore cannot be performed." +
         "\r\r" + "Note: This folder will be created for you, and loaded" + "\r" +
         "with the current standard RTMs, the next time you receive" + "\r" + "and apply an on-line system update.");
  ui::TCursorGuard busy;
  try {
    // The whole backup is finished before the first form is overwritten, so an error while backing
    // up leaves every form in use as it was. A later run overwrites backups of the same name.
    if (backups_)
      for (const std::string& file : TemplateFiles(reports))
        fs::copy_file(file, fs::path(backup) / FileNameOf(file), fs::copy_options::overwrite_existing);
    for (const std::string& file : TemplateFiles(current))
      fs::copy_file(file, fs::path(reports) / FileNameOf(file), fs::copy_options::overwrite_existing);
  } catch (const std::exception& e) {
    Fail(std::string("Error attempting to copy directory tree\r\n\r\n") + e.what());
  }
  restoring->tmrLoop->SetEnabled(false);
  restoring->Close();
  // Set before Close so that OnCloseQuery agrees, and so that ExitCode reports success.
  done_ = true;
  Close();
}

// Goes through every template in Reports. Fixed names are replaced, the others are merged with
// their shipped template, and those without one are written back with their own content.
void TfrmMain::RunUpdate() {
  const std::string reports = ReportsFolder();
  const std::string current = CurrentSetFolder();
  if (!fs::is_directory(current))
    Fail("Could not find the current RTMs folder: \r" + current + "\r\r" + "The RTM update cannot be performed.");
  const std::vector<std::string> files = TemplateFiles(reports);
  pbUpdate->SetMax(static_cast<int>(files.size()));
  pbUpdate->SetPosition(0);
  try {
    for (const std::string& file : files) {
      const std::string name = FileNameOf(file);
      const std::string shippedSame = FindInFolder(current, name);
      // Templates on the fixed list are never merged or backed up here: the shipped file replaces
      // them, or they stay as they are when the set has none of that name.
      if (InFixedList(name)) {
        if (!shippedSame.empty()) CopyFile(shippedSame, file);
        pbUpdate->StepBy(1);
        continue;
      }
      sbStatus->SetSimpleText("Updating " + name + " ...");
      // The copy is made before the file is converted and rewritten below.
      if (backups_) CopyFile(file, (fs::path(reports) / "RTMRepairBackup" / name).string());
      ConvertTemplateToText(file);
      std::unique_ptr<TFrmObject> custom = LoadFrmObject(file);
      std::string source = shippedSame;
      if (shippedSame.empty()) {
        // A template with a custom name finds its source through the list. The lookup is by full
        // path, which works because both lists come from TemplateFiles on the same folder; a file
        // added since the listing is not found and gets no source.
        const int i = lstCustom->Items().IndexOf(file);
        source = i >= 0 && mappings_[static_cast<size_t>(i)] != kNoMapping ? mappings_[static_cast<size_t>(i)] : "";
      }
      // A mapping read from Reports.ini may name a file that no longer exists; the template is
      // then written back without a merge.
      if (!source.empty() && fs::exists(source)) {
        try {
          ConvertTemplateToText(source);
          std::unique_ptr<TFrmObject> shipped = ReadFrmObject(source);
          custom->MergeFrom(*shipped);
        } catch (const std::exception&) {
          ui::WarningBox("Converting " + name + " failed");
          // The merge may have failed halfway and left custom partly changed, so it is loaded
          // again and the user's own layout is what gets written. The loop then goes on with the
          // next template.
          custom = LoadFrmObject(file);
        }
      }
      // Binary mode writes the line ends just as SaveToText delivers them. The result goes to the
      // file in Reports even when the layout came from a mapped template of another name.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << custom->SaveToText();
      if (!out) throw std::runtime_error("Cannot write file \"" + file + "\".");
      pbUpdate->StepBy(1);
    }
  } catch (const EProgramEnd&) {
    throw;
  } catch (const ETemplateLoad&) {
    // Passed on to Guarded, which ends the program without the general message below.
    throw;
  } catch (const std::exception& e) {
    Fail(std::string("Error attempting to update custom RTMs\r\n\r\n") + e.what());
  }
  pbUpdate->SetPosition(pbUpdate->Max());
  sbStatus->SetSimpleText("Updating Done.");
  ui::InformationBox("Forms Updated.");
  done_ = true;
  Close();
}

}  // namespace brulforms
