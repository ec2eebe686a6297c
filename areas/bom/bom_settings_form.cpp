/*
 * Holds a settings dialog for the BOM defaults and a step-by-step guide. In the dialog the base
 * form hooks the settings object, SettingsHooked loads the row and fills the controls, each later
 * edit goes straight into a column and enables Save, and Save checks the row before storing it.
 * The loading_ flag keeps the filling of controls from counting as an edit, and an open BOM screen
 * locks the edits. The guide builds its pages from one table of texts, and its video buttons open
 * a page in the browser.
 */
#include "areas/bom/bom_settings_form.h"

#include "areas/bom/editor/bom_form.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/ui/lookups/job_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/os/browser.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

// ---- BOM Defaults

namespace {

// The numbering styles as the radio group lists them, with the value each stores.
constexpr const char* kStyleCaptions[2] = {"Old Style (Seq-Stage)", "New Style (010, 020)  "};
// Runs parallel to the captions: item 0 stores "T" and item 1 stores "F". The radio group's index
// is used on this array directly, so the two lists must keep the same order and length.
constexpr const char* kStyleValues[2] = {"T", "F"};

}  // namespace

// Wraps Validate so that a refusal always comes with a text for the error box: when no reason was
// given, "Sorry" stands in. Validate also demands the show flag, whose value is not used here.
bool TBomSettingsEdit::Check(std::string& reason) {
  bool show = false;
  reason.clear();
  if (Validate(reason, show)) return true;
  if (reason.empty()) reason = "Sorry";
  return false;
}

TFrmBomSettings::TFrmBomSettings(ui::TComponent* owner) : coreui::TOneRowSettingsForm(owner) {
  SetName("FrmBomSettings");
  SetCaption("BOM Defaults");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetClientWidth(360);
  SetClientHeight(236);

  pnlMsg = coreui::MakePanel(this, this, "pnlMsg", ui::TAlign::alTop, 8);
  lblMsg = coreui::MakeLabel(this, pnlMsg, "lblMsg", "", 8, 4, 344);
  lblMsg->WordWrap = true;
  lblMsg->AutoSize = false;
  lblMsg->SetHeight(44);
  lblMsg->SetFontColor(ui::clRed);
  // Its height is also the one the message panel shrinks back to when there is nothing to say.
  pnlSpacer = coreui::MakePanel(this, this, "pnlSpacer", ui::TAlign::alTop, 8);

  auto* body = coreui::MakePanel(this, this, "pnlBody", ui::TAlign::alTop, 170);
  gbxRevisions = ui::Create<ui::TGroupBox>(this);
  gbxRevisions->SetName("gbxRevisions");
  gbxRevisions->SetParent(body);
  gbxRevisions->SetBounds(8, 0, 344, 60);
  lblMethod = coreui::MakeLabel(this, gbxRevisions, "lblMethod", "Revision", 12, 26, 90);
  edtMethod = ui::Create<ui::TButtonEdit>(this);
  edtMethod->SetName("edtMethod");
  edtMethod->SetParent(gbxRevisions);
  edtMethod->SetBounds(110, 22, 200, 22);
  edtMethod->SetMaxLength(30);
  edtMethod->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "BOM Revisions"});
  gbxRouting = ui::Create<ui::TGroupBox>(this);
  gbxRouting->SetName("gbxRouting");
  gbxRouting->SetParent(body);
  gbxRouting->SetBounds(8, 68, 344, 98);
  rgSequence = ui::Create<ui::TRadioGroup>(this);
  rgSequence->SetName("rgSequence");
  rgSequence->SetParent(gbxRouting);
  rgSequence->SetBounds(12, 18, 320, 72);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alTop, 40);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "&Save", "", 176, 8, 84);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 268, 8, 84);
  btnCancel->SetCancel(true);
  // Save stays off until an edit is made or the loaded settings themselves have something to
  // store.
  btnSave->SetEnabled(false);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  edtMethod->OnButtonClick = [this](ui::TComponent*, int) { edtMethodButtonClick(); };
  edtMethod->OnChange = [this](ui::TComponent*) {
    // LoadControls sets the text with loading_ raised, and before the settings are hooked there is
    // no object to write to. Without this test, opening the form would already count as an edit.
    if (loading_ || !settings_) return;
    Settings().SetColumnString(core::TBomSettingsObj::colMethod, edtMethod->Text());
    SetSaveEnabled(true);
  };
  rgSequence->OnClick = [this](ui::TComponent*) {
    // A negative index means that no style is chosen, and it must not be used to read
    // kStyleValues.
    if (loading_ || !settings_ || rgSequence->ItemIndex() < 0) return;
    Settings().SetColumnString(core::TBomSettingsObj::colZqJobSequence, kStyleValues[rgSequence->ItemIndex()]);
    SetSaveEnabled(true);
  };
  // The check for an open BOM screen runs at each activation, so it is repeated when the user
  // comes back after closing that screen.
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
}

// The body of a destructor runs before the members are destroyed, so the data source lets go of
// the settings' dataset while both still exist.
TFrmBomSettings::~TFrmBomSettings() { dSrcBomSettings.SetDataSet(nullptr); }

// Creates the object on first use and returns the same one afterwards. The control handlers test
// settings_ directly, since a call to this would create the object just by asking.
TBomSettingsEdit& TFrmBomSettings::Settings() {
  if (!settings_) settings_ = core::TTableRowObj::Create<TBomSettingsEdit>();
  return *settings_;
}

core::TOneRowSettingsObj& TFrmBomSettings::GetSettingsObj() { return Settings(); }

void TFrmBomSettings::HookSettingsObj() {
  // The styles are listed before the base step loads the row into the controls.
  gbxRevisions->SetCaption(" BOM Revisions ");
  gbxRouting->SetCaption(" BOM Routing ");
  lblMethod->SetCaption("Default Name");
  rgSequence->SetCaption(" Sequence Numbering ");
  // Emptied first, so hooking the settings a second time does not list the styles twice.
  rgSequence->Items().Clear();
  for (const char* caption : kStyleCaptions) rgSequence->Items().Add(caption);
  TOneRowSettingsForm::HookSettingsObj();
}

// The order matters: the row is loaded, its dataset attached, and only then are the controls
// filled from it. Save is enabled at once when loading left something to store, such as a row
// newly appended because none existed.
void TFrmBomSettings::SettingsHooked() {
  TBomSettingsEdit& settings = Settings();
  settings.Load();
  dSrcBomSettings.SetDataSet(&settings.EditDataSet());
  LoadControls();
  SetSaveEnabled(settings.IsChanged || settings.NewRowAppended);
}

void TFrmBomSettings::SettingsFieldChanged(db::TField&) {
  if (!loading_) SetSaveEnabled(true);
}

// Copies the row into the controls with loading_ raised, so their change handlers neither write
// the values back nor enable Save.
void TFrmBomSettings::LoadControls() {
  loading_ = true;
  TBomSettingsEdit& settings = Settings();
  edtMethod->SetText(settings.DefaultMethod());
  const std::string style = base::Trim(settings.GetColumnString(core::TBomSettingsObj::colZqJobSequence));
  // Only "T" selects the old style, with blanks around it ignored. Any other value, an empty one
  // included, shows the new style, and it is not written to the row until the user clicks a style.
  rgSequence->SetItemIndex(style == kStyleValues[0] ? 0 : 1);
  loading_ = false;
}

// Asks anew whether the BOM screen is open. If it is, the message names that screen and both edits
// are locked; otherwise the message panel shrinks and the edits are free again.
void TFrmBomSettings::FormActivate() {
  editorOpen_ = TFrmBOMPersist::IsBomScreenShowing();
  if (editorOpen_) {
    const std::string caption = TFrmBOMPersist::GetBomScreenCaption();
    lblMsg->SetCaption("Sorry - \rThe " + caption + " form is open." + "\r" + "Please close the " + caption +
                       " form before editing.");
    pnlMsg->SetHeight(50);
  } else {
    lblMsg->SetCaption("");
    pnlMsg->SetHeight(pnlSpacer->Height());
  }
  edtMethod->SetEnabled(!editorOpen_);
  rgSequence->SetEnabled(!editorOpen_);
  // The button panel ends 5 pixels above the lower edge.
  const int needed = pnlButtons->Top() + pnlButtons->Height() + 5;
  // The form only grows here. With the message hidden the panels need 8 + 8 + 170 + 40 + 5 = 231,
  // which fits in the 236 set at creation; with the message at 50 they need 273, and the form is
  // made taller.
  if (ClientHeight() < needed) SetClientHeight(needed);
}

// Picks a revision name from a list, and leaves the edit as it was if the list is cancelled.
// Setting the text runs the edit's change handler, which stores the name and enables Save just as
// typing does.
void TFrmBomSettings::edtMethodButtonClick() {
  if (editorOpen_) return;
  ui::TOwned<coreui::TFrmPopDrpBomMethod> lookup(ui::Create<coreui::TFrmPopDrpBomMethod>(nullptr));
  lookup->SetCaption("BOM Revisions");
  if (lookup->Popup() != ui::mrOk) return;
  edtMethod->SetText(lookup->GetMethod());
}

// A failed check or a failed save returns early, leaving the form open with the user's edits.
void TFrmBomSettings::btnSaveClick() {
  TBomSettingsEdit& settings = Settings();
  std::string reason;
  if (!settings.Check(reason)) {
    ui::ErrorBox(reason);
    return;
  }
  if (settings.IsChanged || settings.NewRowAppended) {
    if (!SaveSettings()) return;
    core::TBomSettingsObj::GetCurrent();
  }
  // A modal form ends by its result. Otherwise the form stays open, so the row is loaded again,
  // the controls show what was stored, and Save goes off.
  if (IsModal()) {
    SetModalResult(ui::mrOk);
    return;
  }
  settings.Load();
  LoadControls();
  SetSaveEnabled(settings.IsChanged);
}

void TFrmBomSettings::btnCancelClick() {
  // Setting a result ends only a modal form; one shown without ShowModal has to be closed itself.
  if (IsModal())
    SetModalResult(ui::mrCancel);
  else
    Close();
}

void ShowBomDefaults() { coreui::ShowSettingsDialog<TFrmBomSettings>(); }

// ---- Guidelines

namespace {

// One page of the guide. Each entry of lines is one line on the screen, as the memo does not wrap;
// neighbouring literals without a comma between them join into one entry, and an empty entry
// leaves a blank line. The video is only the tail of an address, completed in btnVideoClick.
struct TGuidePage {
  const char* title;
  const char* headline;
  std::vector<const char*> lines;
  const char* video;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Its order is the order of the pages, the side captions and the video buttons. The
// constructor loops over it, so a new page needs only an entry here.
const std::vector<TGuidePage>& GuidePages() {
  static const std::vector<TGuidePage> pages = {
      {"Introduction",
       "Bill of Manufacturing Guidelines",
       {"The Bill of Manufacturing (BOM) is used to define the work centers, subcontractors, processes, components, "
        "and outputs ",
        "that comprise each of the items you make.  The BOM provides the specifications needed by MRP for job "
        "generation.",
        "",
        "This screen steps you through a set of basic guidelines to be followed to insure that bills of "
        "manufacturing are set up ",
        "properly and provide good results. "},
       "bomwizintro/"},
      {"Item IDs",
       "Always use a unique Item ID to represent any variation in an item",
       {"It is vitally important that any variation in any item must be represented by a unique item ID.  This is "
        "an absolute ",
        "requirement in order for product costing, inventory control, MRP, and job release to work properly."},
       "bomwizuniqueid/"},
      {"Descriptors",
       "Never use descriptors as substitutes for stock items ",
       {"Never use descriptors as substitutes for stock items.  Descriptors are not compatible with manufacturing "
        "costing, MRP ",
        "generation, and job release, all of which are inventory-based.  "},
       "bomwizdescriptors/"},
      {"Subassemblies",
       "Do not substitute phantom assemblies for subassemblies   ",
       {"Do not substitute phantom assemblies for subassemblies.  The use of phantom assemblies should be limited "
        "to ",
        "representing product options used with custom manufacturing.  A phantom assembly does not have a routing "
        "and can ",
        "never be made on its own job or be stocked, which eliminates any possibility of using forecast and supply "
        "days planning, ",
        "and they cannot be released to production in the correct order of multi-level assembly."},
       "bomwizsubassemblies/"},
      {"BOM Types",
       "Only use the 'Batch' type for true batch manufacturing  ",
       {"The 'Batch' type should only be used for batch manufacturing where products are made using a batch "
        "formula or recipe.  ",
        "Food, chemicals, plastics, and liquids typically use this style of manufacturing.  "},
       "bomwizbomtype/"},
      {"Revisions",
       "Never use revisions to represent different products or options",
       {"Revisions should only be used to represent versions of the same product.  Never attempt to use revisions "
        "to represent ",
        "different products or product options using a common BOM parent.  This will not work and causes problems "
        "with costing, ",
        "MRP, and inventory."},
       "bomwizrevisions/"},
      {"Routings",
       "Give every BOM a routing ",
       {"Every manufactured item has at least one process, so every BOM must be given a routing. This is essential "
        "for product ",
        "costing, job days calculations, and shop control.",
        "",
        "NOTE: This guideline does not apply to 'Secondary' and 'Phantom' BOM types, which do not have routings."},
       "bomwizroutings/"},
  };
  return pages;
}

}  // namespace

TfrmBOMWiz::TfrmBOMWiz(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmBOMWiz");
  SetCaption("Bill of Manufacturing Guidelines");
  SetBounds(0, 0, 900, 440);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlSide = coreui::MakePanel(this, this, "pnlSide", ui::TAlign::alLeft, 170);
  pnlSide->SetColor(ui::clWhite);
  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 44);
  btnBack = coreui::MakeButton(this, bottom, "btnBack", "Back", "", 600, 10);
  btnNext = coreui::MakeButton(this, bottom, "btnNext", "Next", "", 690, 10);
  btnCancel = coreui::MakeButton(this, bottom, "btnCancel", "Cancel", "", 790, 10);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  pcGuidelines = coreui::MakePageControl(this, this, "pcGuidelines");
  // A change of page made in the page control itself also passes through ShowPage, which keeps the
  // captions and buttons in step.
  pcGuidelines->OnChange = [this](ui::TComponent*) { ShowPage(pcGuidelines->ActivePageIndex()); };
  const std::vector<TGuidePage>& pages = GuidePages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const TGuidePage& page = pages[i];
    // Control names count from 1 and page indexes from 0, so btnVideo1 calls btnVideoClick(0). The
    // index is captured by value, since the loop variable is gone when the button is clicked.
    const std::string n = std::to_string(i + 1);
    const int index = static_cast<int>(i);
    ui::TTabSheet* sheet = pcGuidelines->AddPage(page.title, "tsPage" + n);
    // The tabs are hidden; the user moves with Back and Next, and the captions in the side panel
    // show the place.
    sheet->SetTabVisible(false);
    ui::TLabel* title = coreui::MakeLabel(this, sheet, "lblTitle" + n, page.title, 12, 12, 680);
    title->SetFontStyle(ui::fsBold | ui::fsUnderline);
    ui::TLabel* headline = coreui::MakeLabel(this, sheet, "lblHeadline" + n, page.headline, 12, 40, 680);
    headline->SetFontStyle(ui::fsBold);
    ui::TButton* video = coreui::MakeButton(this, sheet, "btnVideo" + n, "Video", "", 12, 66);
    video->OnClick = [this, index](ui::TComponent*) { btnVideoClick(index); };
    VideoButtons.push_back(video);
    auto* text = ui::Create<ui::TMemo>(this);
    text->SetName("memText" + n);
    text->SetParent(sheet);
    text->SetBounds(12, 100, 700, 220);
    text->SetReadOnly(true);
    text->WordWrap = false;
    text->SetColor(ui::clBtnFace);
    text->SetTabStop(false);
    text->SetLines(std::vector<std::string>(page.lines.begin(), page.lines.end()));
    // The captions are 26 apart, so the seven pages stand from 16 down to 16 + 6 * 26 = 172.
    ui::TLabel* caption = coreui::MakeLabel(this, pnlSide, "lblPage" + n, page.title, 12, 16 + index * 26, 150);
    PageCaptions.push_back(caption);
  }
  // Sets the caption colours and the Back and Next buttons for the first page, even if that page
  // is already the active one.
  ShowPage(0);
}

// Called by the buttons and by the page control's change event. Setting the page only when it
// differs keeps the two from calling each other in circles. With seven pages, index 0 disables
// Back and index 6 disables Next.
void TfrmBOMWiz::ShowPage(int pageIndex) {
  if (pcGuidelines->ActivePageIndex() != pageIndex) pcGuidelines->SetActivePageIndex(pageIndex);
  for (size_t i = 0; i < PageCaptions.size(); ++i)
    PageCaptions[i]->SetFontColor(static_cast<int>(i) == pageIndex ? ui::clBlue : ui::clBlack);
  btnBack->SetEnabled(pageIndex > 0);
  btnNext->SetEnabled(pageIndex < pcGuidelines->PageCount() - 1);
}

void TfrmBOMWiz::btnBackClick() {
  if (pcGuidelines->ActivePageIndex() > 0) ShowPage(pcGuidelines->ActivePageIndex() - 1);
}

void TfrmBOMWiz::btnNextClick() {
  if (pcGuidelines->ActivePageIndex() < pcGuidelines->PageCount() - 1) ShowPage(pcGuidelines->ActivePageIndex() + 1);
}

// at() checks the index, so a wrong one throws instead of reading past the table; a negative one
// turns into a huge size_t and throws too.
std::string TfrmBOMWiz::VideoPath(int pageIndex) { return GuidePages().at(static_cast<size_t>(pageIndex)).video; }

void TfrmBOMWiz::btnVideoClick(int pageIndex) {
  std::string address = shell::LinkServerAddress();
  // The server address may come with or without its closing slash, and either way exactly one
  // precedes the page's path. The test for empty comes first because back() must not be called on
  // an empty string.
  if (!address.empty() && address.back() != '/') address += '/';
  const os::TStartResult started = os::OpenInBrowser(address + VideoPath(pageIndex));
  // A browser that does not start is reported with the text from the start result, and the guide
  // stays open.
  if (!started.Started) ui::ErrorBox(started.Error);
}

// Shows at most one guide: if a window already exists it is activated and nothing is created.
void TfrmBOMWiz::ShowGuidelines() {
  if (ActivateInstance<TfrmBOMWiz>()) return;
  auto* form = CreateSingleInstance<TfrmBOMWiz>();
  // The form is shown without waiting and no pointer to it is kept here, so it has to free itself
  // when it is closed.
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
}

}  // namespace bom
