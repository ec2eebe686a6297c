/*
 * Walks a user through eleven data preparation pages and switches MRP on at the last one. The
 * constructor builds one page per row of kSteps, then LoadState fills the check boxes from the
 * MRPACTIVATION row. Ticks change only the screen and modified_ until Save writes the whole row,
 * on activation or when the user agrees to save on closing. Refresh redraws the icons and buttons
 * after page changes and clicks. While guard_ is set the click handlers return at once, so code
 * can change a box without being taken for the user.
 */
#include "areas/mrp/settings/mrp_activation_wiz.h"

#include "areas/items/master/item_utils.h"
#include "areas/mrp/settings/mrp_settings.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/shell/mainwin/app_main.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/os/launch.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// One wizard page. The column names the MRPACTIVATION field that holds the step's state, and video
// is the last part of the path that VideoPath builds.
struct TStepInfo {
  const char* name;
  const char* heading;
  const char* column;  // none on the activation page
  const char* video;
  const char* text;
};

// Indexed by TStep, so the rows must stay in enum order: row 7 is the long lead days page because
// stLongLeadDays is 7. A row moved without its enum value would put a page's texts and its stored
// state under another step.
const TStepInfo kSteps[TfrmMRPActivationWiz::stCount] = {
    {"Introduction", "Welcome to the MRP Activation Wizard", "INTROVIDEO", "introduction",
     "This wizard takes you through the data preparation that MRP relies on. Watch the introduction video, then "
     "work through each step and mark it completed."},
    {"Lead Days for P Items", "Enter a realistic Lead Days allocation against all P items", "LEADDAYSP",
     "lead-days-p-items",
     "Every purchased item needs the days its supplier takes to deliver. Items with zero lead days cannot be "
     "planned."},
    {"Job Days for M Items", "Maintain a Job Days allocation against all M items", "JOBDAYSM", "job-days-m-items",
     "Every manufactured item needs the shop days a job takes to make it."},
    {"CTO Removal for Standard Items", "Replace the CTO setting with a To Order or Forecast Order Policy",
     "CTOREMOVAL", "cto-removal",
     "Keep the CTO setting only for items that are truly configured to order."},
    {"To Order Items with Stock", "Use a Reorder Point Order Policy for to-stock P items", "TOORDER",
     "to-order-items-with-stock",
     "Purchased items kept in stock are better planned with a reorder point than to order."},
    {"MRP Defaults", "Review MRP Interval and Item Planning Period", "MRPINTERVAL", "mrp-defaults",
     "Check the shop days between MRP runs and how far ahead each item is planned."},
    {"Lead Days Generator Activation", "Activate the Lead Days Generator", "ACTIVATELDG", "lead-days-generator",
     "The generator works out the lead days of manufactured items from their bills and job days."},
    {"P Items with Long Lead Days", "Enter a Forecast and Supply Days against long Lead Days items",
     "LONGLEADDAYS", "long-lead-days",
     "Long lead days items are best bought on a forecast with supply days."},
    {"M Item Lead Days Review", "Review M item Lead Days allocations", "LEADDAYSM", "m-item-lead-days-review",
     "Check the lead days the generator worked out for manufactured items."},
    {"Forecast Reorder Points", "Use a Forecast Reorder Point and Supply Days whenever possible", "ROLNOFORECAST",
     "forecast-reorder-points",
     "Items on a manual reorder point are better planned on a forecast."},
    {"MRP Activation", "Activate the MRP screen", nullptr, "mrp-activation",
     "With every step completed or left for later, MRP can be activated."},
};

// The activation warning names the steps in this order.
const std::pair<int, const char*> kMissingNames[] = {
    {TfrmMRPActivationWiz::stIntro, "View Introduction Video"},
    {TfrmMRPActivationWiz::stLeadDaysP, "Lead Days for P Items"},
    {TfrmMRPActivationWiz::stJobDaysM, "Job Days for M Items"},
    {TfrmMRPActivationWiz::stCtoRemoval, "CTO Removal for Standard Items"},
    {TfrmMRPActivationWiz::stToOrder, "To Order Items with Stock"},
    {TfrmMRPActivationWiz::stMrpDefaults, "MRP Interval"},
    {TfrmMRPActivationWiz::stLeadDaysGenerator, "Lead Days Generator Activation"},
    {TfrmMRPActivationWiz::stLeadDaysM, "M Item Lead Days Review"},
    {TfrmMRPActivationWiz::stLongLeadDays, "P Items with Long Lead Days"},
    {TfrmMRPActivationWiz::stForecastRop, "Forecast Reorder Points"},
};

// Decides which pages get a Later box. For the other steps Later[i] stays null, which is why
// LoadState, Save, Refresh and MissingSteps test the pointer before using it.
bool HasLater(int step) {
  return step == TfrmMRPActivationWiz::stLongLeadDays || step == TfrmMRPActivationWiz::stForecastRop;
}

}  // namespace

// Builds the controls in code, and calls LoadState last because that sets check boxes, captions
// and the active page, all of which must exist by then.
TfrmMRPActivationWiz::TfrmMRPActivationWiz(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPActivationWiz");
  SetCaption("MRP Activation Wizard");
  SetBounds(0, 0, 900, 540);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlSide = coreui::MakePanel(this, this, "pnlSide", ui::TAlign::alLeft, 250);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 44);
  btnBack = coreui::MakeButton(this, pnlBottom, "btnBack", "Back", "", 560, 10);
  btnNext = coreui::MakeButton(this, pnlBottom, "btnNext", "Next", "", 650, 10, 100);
  btnCancel = coreui::MakeButton(this, pnlBottom, "btnCancel", "Cancel", "", 790, 10);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  pcSteps = coreui::MakePageControl(this, this, "pcSteps");
  auto settingsButton = [this](ui::TTabSheet* sheet, const std::string& name, const std::string& caption) {
    return coreui::MakeButton(this, sheet, name, caption, "", 12, 180, 300);
  };
  // One pass per step makes the page, its optional boxes and its line in the side panel. Control
  // names count from 1 while the arrays count from 0, so the box for stLeadDaysP is Completed[1]
  // but is named chkCompleted2.
  for (int i = 0; i < stCount; ++i) {
    const TStepInfo& info = kSteps[i];
    const std::string n = std::to_string(i + 1);
    ui::TTabSheet* sheet = pcSteps->AddPage(info.name, "tsStep" + n);
    // With the tabs hidden, the user moves only by Back and Next, so the rules in btnNextClick and
    // Refresh can't be bypassed by clicking a tab.
    sheet->SetTabVisible(false);
    ui::TLabel* heading = coreui::MakeLabel(this, sheet, "lblHeading" + n, info.heading, 12, 12, 600);
    heading->SetFontStyle(ui::fsBold);
    heading->WordWrap = true;
    ui::TLabel* text = coreui::MakeLabel(this, sheet, "lblText" + n, info.text, 12, 50, 600);
    text->WordWrap = true;
    // A fixed size keeps the text block at 600 by 110 however long the wrapped wording is.
    text->AutoSize = false;
    text->SetHeight(110);
    ui::TButton* video =
        coreui::MakeButton(this, sheet, "btnVideo" + n, i == stIntro ? "Introduction Video" : "Video", "", 12, 140,
                           i == stIntro ? 140 : 84);
    // The handler captures i by value, since the loop variable is gone by the time the button is
    // clicked.
    video->OnClick = [this, i](ui::TComponent*) { VideoClick(i); };
    // The activation page has no column and so no box: Completed[stActivation] stays null, and
    // loops that use Completed without a null test must stop before stActivation.
    if (info.column) {
      auto* box = ui::Create<ui::TCheckBox>(this);
      box->SetName("chkCompleted" + n);
      box->SetCaption(i == stIntro ? "Viewed Video" : "Completed");
      box->SetParent(sheet);
      box->SetBounds(12, 230, 140, 20);
      box->OnClick = [this, i](ui::TComponent*) { CompletedClick(i); };
      Completed[i] = box;
    }
    if (HasLater(i)) {
      auto* box = ui::Create<ui::TCheckBox>(this);
      box->SetName("chkLater" + n);
      box->SetCaption("Later");
      box->SetParent(sheet);
      box->SetBounds(160, 230, 100, 20);
      box->OnClick = [this, i](ui::TComponent*) { LaterClick(i); };
      Later[i] = box;
    }
    // Side panel lines are 26 pixels apart starting at 12, so step 3 sits at 12 + 3 * 26 = 90. The
    // icon label and the name label share that height.
    StepIcons[i] = coreui::MakeLabel(this, pnlSide, "lblIcon" + n, "", 8, 12 + i * 26, 50);
    StepNames[i] = coreui::MakeLabel(this, pnlSide, "lblStep" + n, info.name, 60, 12 + i * 26, 186);
  }
  // Gives the steps that need it a button of their own. The MRP defaults page gets none, so it has
  // just its texts, video and Completed box.
  auto page = [this](int step) { return pcSteps->Pages(step); };
  btnSettingsP = settingsButton(page(stLeadDaysP), "btnSettingsP", "MRP Settings (P Items)");
  pmSettingsP = ui::Create<ui::TPopupMenu>(this);
  // The number handed to SettingsClick is the start filter of the settings screen: 2 lists all P
  // items and 4 those with short lead days. The M menu below uses 1 and 5 in the same way.
  pmSettingsP->Items()->AddItem("&All Items", [this](ui::TComponent*) { SettingsClick(2); }, "miPAll");
  pmSettingsP->Items()->AddItem("&Short Lead Day Items", [this](ui::TComponent*) { SettingsClick(4); }, "miPShort");
  btnSettingsP->OnClick = [this](ui::TComponent*) { coreui::PopupMenuBelowControl(btnSettingsP, pmSettingsP); };
  btnSettingsM = settingsButton(page(stJobDaysM), "btnSettingsM", "MRP Settings (M Items)");
  pmSettingsM = ui::Create<ui::TPopupMenu>(this);
  pmSettingsM->Items()->AddItem("&All Items", [this](ui::TComponent*) { SettingsClick(1); }, "miMAll");
  pmSettingsM->Items()->AddItem("&Items with Job Days = 0", [this](ui::TComponent*) { SettingsClick(5); },
                                "miMZeroJobDays");
  btnSettingsM->OnClick = [this](ui::TComponent*) { coreui::PopupMenuBelowControl(btnSettingsM, pmSettingsM); };
  btnSettingsCto = settingsButton(page(stCtoRemoval), "btnSettingsCto", "MRP Settings (CTO Items)");
  btnSettingsCto->OnClick = [this](ui::TComponent*) { SettingsClick(9); };
  btnSettingsToOrder =
      settingsButton(page(stToOrder), "btnSettingsToOrder", "MRP Settings (To Order Items with Stock)");
  btnSettingsToOrder->OnClick = [this](ui::TComponent*) { SettingsClick(6); };
  btnActivateLdg = settingsButton(page(stLeadDaysGenerator), "btnActivateLdg", "Activate Lead Days Generator");
  btnActivateLdg->OnClick = [this](ui::TComponent*) { btnActivateLdgClick(); };
  btnSettingsLeadDaysM = settingsButton(page(stLeadDaysM), "btnSettingsLeadDaysM", "MRP Settings (M Items)");
  btnSettingsLeadDaysM->OnClick = [this](ui::TComponent*) { SettingsClick(1); };
  btnSettingsLongLead =
      settingsButton(page(stLongLeadDays), "btnSettingsLongLead", "MRP Settings (Long Lead Days Items)");
  btnSettingsLongLead->OnClick = [this](ui::TComponent*) { SettingsClick(7); };
  btnSettingsManual =
      settingsButton(page(stForecastRop), "btnSettingsManual", "MRP Settings (Manual Reorder Points)");
  btnSettingsManual->OnClick = [this](ui::TComponent*) { SettingsClick(8); };
  // Closing by any route that asks this query passes through FormCloseQuery, Cancel included, so
  // unsaved ticks are offered for saving in one place.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  LoadState();
}

int TfrmMRPActivationWiz::Column(int step) const { return step; }

// Rebuilds the whole state from the database and returns to the first page, dropping ticks that
// were not saved.
void TfrmMRPActivationWiz::LoadState() {
  // Tells whether items with a manual order policy exist. When there are none, the forecast
  // reorder point step has nothing to work on and is skipped by Back and Next.
  manualPolicy_ = items::TItemUtils::ManualOrderPolicyExists(true, true);
  ldgOn_ = LoadMrpSettings().GetColumnString(TMrpSettingsObj::colAutoCalcLeadDays) == "T";
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL.SetText("select * from MRPACTIVATION");
  q.Open();
  if (q.Eof()) {
    q.Close();
    // On first use the table is empty, so a row of zeros is added and the query opened again. Save
    // only updates and would change nothing without that row.
    core::ExecSqlQuery(
        "insert into MRPACTIVATION (INTROVIDEO, LEADDAYSP, JOBDAYSM, CTOREMOVAL, TOORDER, MRPINTERVAL, ACTIVATELDG, "
        "LEADDAYSM, LONGLEADDAYS, ROLNOFORECAST, ACTIVATED) values  (0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) ");
    q.Open();
  }
  // Setting a box from code could otherwise run its click handler, which would test items, show
  // warnings and mark the form modified while it is still loading.
  guard_ = true;
  for (int i = 0; i < stActivation; ++i) {
    // Each column holds 0 for open, 1 for completed and 2 for later. A 2 leaves Completed clear
    // and ticks Later on the two steps that have it; elsewhere it reads as open.
    const int value = q.Eof() ? 0 : q.FieldByName(kSteps[i].column).AsInteger();
    Completed[i]->SetChecked(value == 1);
    if (Later[i]) Later[i]->SetChecked(value == 2);
  }
  // Facts found in the data override the stored values. With no manual policy left the step counts
  // as completed even if the row says 2, and the next Save stores it as 1.
  if (!manualPolicy_) {
    Completed[stForecastRop]->SetChecked(true);
    Later[stForecastRop]->SetChecked(false);
  }
  if (ldgOn_) Completed[stLeadDaysGenerator]->SetChecked(true);
  activated_ = !q.Eof() && q.FieldByName("ACTIVATED").AsInteger() == 1;
  q.Close();
  guard_ = false;
  modified_ = false;
  ShowPage(stIntro);
}

// Writes every step at once. The update has no where clause, as the table is meant to hold a
// single row.
void TfrmMRPActivationWiz::Save() {
  std::string sql = "update MRPACTIVATION set ";
  for (int i = 0; i < stActivation; ++i) {
    // Completed wins over Later. A step with neither ticked is stored as 0, so unticking a box and
    // saving reopens that step.
    const int value = Completed[i]->Checked() ? 1 : (Later[i] && Later[i]->Checked() ? 2 : 0);
    sql += std::string(kSteps[i].column) + " = " + core::SqlInt(value) + ", ";
  }
  // Each step's text ends in a comma, so this last assignment must follow the loop for the
  // statement to be valid.
  sql += "ACTIVATED = " + core::SqlInt(activated_ ? 1 : 0);
  core::ExecSqlQuery(sql);
  modified_ = false;
}

// Stricter than MissingSteps: a step left for later passes there but fails here.
// ShowMRPActivationWiz uses this to decide whether the wizard still needs to be shown after
// activation.
bool TfrmMRPActivationWiz::AllStepsDone() const {
  for (int i = 0; i < stActivation; ++i)
    if (!Completed[i]->Checked()) return false;
  return true;
}

std::vector<std::string> TfrmMRPActivationWiz::MissingSteps() const {
  std::vector<std::string> missing;
  for (const auto& [step, name] : kMissingNames)
    if (!Completed[step]->Checked() && !(Later[step] && Later[step]->Checked())) missing.push_back(name);
  return missing;
}

int TfrmMRPActivationWiz::CurrentPage() const { return pcSteps->ActivePageIndex(); }

void TfrmMRPActivationWiz::ShowPage(int page) {
  pcSteps->SetActivePageIndex(page);
  Refresh();
}

// Derives all display state from the boxes and the current page, so it can be called after any
// change and in any order.
void TfrmMRPActivationWiz::Refresh() {
  const int page = CurrentPage();
  for (int i = 0; i < stCount; ++i) {
    StepNames[i]->SetFontColor(i == page ? ui::clBlue : ui::clBlack);
    std::string icon;
    if (Completed[i] && Completed[i]->Checked()) icon = "completed";
    // Tested after Completed, so a ticked Later would decide the icon if both were on. The click
    // handlers keep the two from being on together.
    if (Later[i] && Later[i]->Checked()) icon = "later";
    StepIcons[i]->SetCaption(icon);
  }
  StepNames[stForecastRop]->SetEnabled(manualPolicy_);
  btnActivateLdg->SetEnabled(!Completed[stLeadDaysGenerator]->Checked());
  btnBack->SetEnabled(page > 0);
  // The generator page is the one step that holds the user back: Next stays disabled until its box
  // is ticked. Other steps can be passed unfinished and are caught by TryActivate.
  btnNext->SetEnabled(page != stLeadDaysGenerator || Completed[stLeadDaysGenerator]->Checked());
  btnNext->SetCaption(page == stActivation ? "Activate MRP" : "Next");
}

// Two steps are checked against the item data before a tick is accepted: P items must have lead
// days and M items job days. Unticking is accepted without a check.
void TfrmMRPActivationWiz::CompletedClick(int step) {
  if (guard_) return;
  modified_ = true;
  ui::TCheckBox* box = Completed[step];
  if (box->Checked()) {
    const char* refusal = nullptr;
    if (step == stLeadDaysP && items::TItemUtils::ZeroLeadDaysPurchExist())
      refusal =
          "There are still P Items with zero Lead Days.  You cannot mark this section as completed until all P Items "
          "have non-zero Lead Days.";
    if (step == stJobDaysM && items::TItemUtils::ZeroJobDaysMfgExist())
      refusal =
          "There are still M Items with zero Job Days.  You cannot mark this section as completed until all M Items "
          "have non-zero Job Days.";
    // Covers both corrections below, so clearing a box here doesn't start a second round of click
    // handling.
    guard_ = true;
    if (refusal) {
      ui::MessageDlg(refusal, ui::TMsgDlgType::mtWarning, ui::mbOK);
      box->SetChecked(false);
    } else if (Later[step]) {
      Later[step]->SetChecked(false);
    }
    guard_ = false;
  }
  Refresh();
}

// Mirror of CompletedClick: ticking Later clears Completed, which keeps a step in one state at a
// time.
void TfrmMRPActivationWiz::LaterClick(int step) {
  if (guard_) return;
  modified_ = true;
  if (Later[step]->Checked()) {
    guard_ = true;
    Completed[step]->SetChecked(false);
    guard_ = false;
  }
  Refresh();
}

void TfrmMRPActivationWiz::btnNextClick() {
  int page = CurrentPage();
  if (page == stActivation) {
    TryActivate();
    return;
  }
  ++page;
  // Without manual policies Next goes from page 8 straight to 10. btnBackClick makes the same jump
  // from 10 to 8.
  if (page == stForecastRop && !manualPolicy_) ++page;
  ShowPage(page);
}

void TfrmMRPActivationWiz::btnBackClick() {
  int page = CurrentPage();
  if (page == 0) return;
  --page;
  if (page == stForecastRop && !manualPolicy_) --page;
  ShowPage(page);
}

// Activates only if no step is open and the item data still passes. On refusal it explains why,
// leaves the wizard open and returns false.
bool TfrmMRPActivationWiz::TryActivate() {
  const std::vector<std::string> missing = MissingSteps();
  if (!missing.empty()) {
    std::string text =
        "You are not allowed to activate the new MRP screen until each wizard step is flagged as 'Completed' or to "
        "be done 'Later'.  The following wizard steps have not been flagged:\r\n\r\n";
    for (size_t i = 0; i < missing.size(); ++i) text += "    " + missing[i] + (i + 1 < missing.size() ? "\r\n" : "");
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  // Pairs a test of the item data with the step it belongs to and the message to show. The tests
  // return true when offending items exist.
  struct TItemCheck {
    bool (*failing)();
    int step;
    const char* refusal;
  };
  const TItemCheck checks[] = {
      {items::TItemUtils::ZeroLeadDaysPurchExist, stLeadDaysP,
       "There are still P Items with zero Lead Days.  You cannot Activate MRP until all P Items have non-zero Lead "
       "Days."},
      {items::TItemUtils::ZeroJobDaysMfgExist, stJobDaysM,
       "There are still M Items with zero Job Days.  You cannot Activate MRP until all M Items have non-zero Job "
       "Days."},
  };
  // The tests run again although CompletedClick made them, because items may have changed since
  // the tick or the tick may come from an earlier session. The first failure unticks its step and
  // ends the attempt.
  for (const TItemCheck& check : checks) {
    if (!check.failing()) continue;
    core::ShowErrorBox(check.refusal);
    guard_ = true;
    Completed[check.step]->SetChecked(false);
    guard_ = false;
    modified_ = true;
    Refresh();
    return false;
  }
  // The flag must be set before Save, which writes it to ACTIVATED. Save also clears modified_, so
  // the Close that follows doesn't ask about unsaved changes.
  activated_ = true;
  Save();
  Close();
  return true;
}

void TfrmMRPActivationWiz::btnCancelClick() { Close(); }

void TfrmMRPActivationWiz::btnActivateLdgClick() {
  // Takes effect in the setup table at once. Leaving the wizard without saving does not undo it,
  // and LoadState will then tick the step from the setting itself.
  core::ExecSqlQuery("update mrpsetup set MRPSETUP_AUTOCALCLEADDAYS = 'T'");
  LoadMrpSettings();
  ldgOn_ = true;
  ui::MessageDlg("Lead Days Generator Activation complete.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  // Ticked without guard_, so the box's click handler can run CompletedClick, which marks the form
  // modified and refreshes the buttons to release Next.
  Completed[stLeadDaysGenerator]->SetChecked(true);
}

void TfrmMRPActivationWiz::SettingsClick(uint8_t startFilter) { TfrmMRPSetup::ShowSettings(startFilter, ""); }

// For stLeadDaysP this gives /videos/mrp-activation/lead-days-p-items/, which VideoClick appends
// to the link server address.
std::string TfrmMRPActivationWiz::VideoPath(int step) {
  return std::string("/videos/mrp-activation/") + kSteps[step].video + "/";
}

void TfrmMRPActivationWiz::VideoClick(int step) { os::OpenDocument(shell::LinkServerAddress() + VideoPath(step)); }

// Never blocks closing. Any answer but Yes drops the unsaved ticks.
void TfrmMRPActivationWiz::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (!modified_) return;
  if (ui::MessageDlg("Changes have been made that are not saved.  Would you like to save your changes?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    Save();
}

bool ShowMRPActivationWiz() {
  // Outside a beta build the wizard needs startup mode 2. Otherwise the form is shown without
  // waiting, the notice appears over it and the form goes when its owner leaves scope. Building it
  // still runs LoadState, so the first row may be inserted even here.
  if (!core::ShellGate().isBetaBuild && core::GetStartupMode() != 2) {
    ui::TOwned<TfrmMRPActivationWiz> refused(ui::Create<TfrmMRPActivationWiz>(&ui::Application()));
    refused->Show();
    core::ShowScreenNotAvailable();
    return false;
  }
  ui::TOwned<TfrmMRPActivationWiz> form(ui::Create<TfrmMRPActivationWiz>(&ui::Application()));
  // A company that activated with a step left for later sees the wizard again, because
  // AllStepsDone is false until that step is completed.
  if (form->Activated() && form->AllStepsDone()) return true;
  form->ShowModal();
  // Reports the stored flag as well as a fresh activation: if MRP was activated earlier, the
  // result is true even when the user just closes the wizard.
  return form->Activated();
}

}  // namespace mrp
