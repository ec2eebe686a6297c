/*
 * Lets the user edit the header and footer texts of one REMINDER row through two memos bound to
 * the same live query. The constructor builds the controls, opens the query and records the window
 * in a static pointer, which the destructor clears, so ShowServiceDefaults can find an open window
 * instead of making a second. An edit is kept only by way of btnSaveCloseClick; the other ways out
 * cancel it.
 */
#include "areas/service/service_defaults.h"

#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/model/application.h"

namespace service {

namespace {

// Returns a reference, so callers both read and assign the pointer; it is null while no window
// exists.
Tfrmreminder*& OpenReminderWindow() {
  static Tfrmreminder* form = nullptr;
  return form;
}

}  // namespace

Tfrmreminder::Tfrmreminder(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmreminder");
  SetCaption("Service Defaults");
  SetBounds(0, 0, 560, 460);
  KeyPreview = true;
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 44);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 340, 10, 90);
  btnSaveClose = coreui::MakeButton(this, buttons, "btnSaveClose", "&Save && Close", "", 438, 10, 106);
  btnClose->SetCancel(true);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnSaveClose->OnClick = [this](ui::TComponent*) { btnSaveCloseClick(); };
  gbDefaults = ui::Create<ui::TGroupBox>(this);
  gbDefaults->SetName("gbDefaults");
  gbDefaults->SetCaption("Default Reminder Letter Contents");
  gbDefaults->SetParent(this);
  gbDefaults->SetAlign(ui::TAlign::alClient);
  auto memo = [this](const std::string& name, const std::string& caption, const std::string& field, ui::TAlign align) {
    auto* panel = coreui::MakePanel(this, gbDefaults, "pnl" + name, align, 170);
    coreui::MakePanel(this, panel, "pnl" + name + "Caption", ui::TAlign::alTop, 20)->SetCaption(caption);
    auto* m = ui::Create<ui::TDBMemo>(this);
    m->SetName(name);
    m->SetParent(panel);
    m->SetAlign(ui::TAlign::alClient);
    m->SetDataSource(&dsReminder);
    m->SetDataField(field);
    return m;
  };
  // The footer keeps to the bottom; the header grows with the window.
  memFooter = memo("memFooter", "Default Footer", "FOOT", ui::TAlign::alBottom);
  memHeader = memo("memHeader", "Default Header", "HEADER", ui::TAlign::alClient);
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // Only the Shift bit is tested, so further modifiers may be held as well. The key is cleared
    // only when the help hook handled it.
    if (key == ui::vk::F9 && (shift & ui::ssShift) && coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  // Also covers closing by the title bar. After btnSaveCloseClick the post has already ended the
  // edit, so nothing is lost here.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    if (qryReminder.IsEditing()) qryReminder.Cancel();
    qryReminder.Close();
  };

  qryReminder.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryReminder.SQL = "select * from REMINDER";
  qryReminder.RequestLive = true;
  qryReminder.UpdateTable = "REMINDER";
  // The one row of the table has the fixed key 1.
  qryReminder.OnNewRecord = [](db::TDataSet& data) { data.FieldByName("REMINDER_ID").SetAsInteger(1); };
  dsReminder.SetDataSet(&qryReminder);
  qryReminder.Open();
  // Recorded only after Open succeeded, so a failed Open does not leave a pointer to a half-built
  // window.
  OpenReminderWindow() = this;
}

// The query and data source are members and die before the base class part of the form. The memos
// are detached first so that they do not keep pointers to them.
Tfrmreminder::~Tfrmreminder() {
  if (OpenReminderWindow() == this) OpenReminderWindow() = nullptr;
  memHeader->SetDataSource(nullptr);
  memFooter->SetDataSource(nullptr);
  dsReminder.SetDataSet(nullptr);
}

void Tfrmreminder::btnSaveCloseClick() {
  // Moves text still held in the memos into the fields; without this the post could miss the last
  // typing. If Post throws, the closing lines are not reached and the window stays.
  memHeader->DataLink().UpdateRecord();
  memFooter->DataLink().UpdateRecord();
  if (qryReminder.IsEditing()) qryReminder.Post();
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

void Tfrmreminder::btnCloseClick() {
  if (qryReminder.IsEditing()) qryReminder.Cancel();
  Close();
}

void ShowServiceDefaults() {
  // An open window is already modal: it only comes to the front.
  if (Tfrmreminder* open = OpenReminderWindow()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  // ShowModal returns once the window has closed; Free then runs the destructor, which empties the
  // pointer for the next call.
  auto* form = ui::Create<Tfrmreminder>(&ui::Application());
  form->ShowModal();
  form->Free();
}

}  // namespace service
