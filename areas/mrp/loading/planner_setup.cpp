/*
 * Edits the planner's settings row in SETUPPLAN through data-aware controls that all share one
 * data source. The constructor builds the controls from the top down, hooks the table events, then
 * opens the table and appends a row with defaults if there is none. OK posts the pending edit,
 * which first passes through the checks in the before-post event; a refused check leaves the
 * dialog open with the edit intact. Cancel discards whatever is pending.
 */
#include "areas/mrp/loading/planner_setup.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/ui/screens/control_makers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// Gives the index of a time in the quarter-hour list, or -1 if it is blank or not on the list.
// Since the list runs in time order, comparing positions compares times: 09:00 is at 35 and 17:00
// at 67.
int PositionOf(const std::string& time) {
  const std::vector<std::string>& list = TfrmPlannerSetup::QuarterHours();
  const auto it = std::find(list.begin(), list.end(), base::Trim(time));
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

const std::vector<std::string>& TfrmPlannerSetup::QuarterHours() {
  // Built on the first call and shared afterwards, so the reference handed out stays valid for the
  // life of the program.
  static const std::vector<std::string> times = [] {
    std::vector<std::string> list;
    // Starts at 15 and stops below 1440, so midnight is not offered in either form; that makes 95
    // entries.
    for (int minutes = 15; minutes < 24 * 60; minutes += 15) {
      const std::string h = std::to_string(minutes / 60), m = std::to_string(minutes % 60);
      // Both parts are padded to two digits: 75 minutes becomes "01:15". PositionOf compares whole
      // strings, so a stored time has to have exactly this form to be found.
      list.push_back((h.size() < 2 ? "0" : "") + h + ":" + (m.size() < 2 ? "0" : "") + m);
    }
    return list;
  }();
  return times;
}

TfrmPlannerSetup::TfrmPlannerSetup(ui::TComponent* owner) : coreui::TVyxForm(owner), tblSetupPlan("tblSetupPlan") {
  SetName("frmPlannerSetup");
  SetCaption("Resource Planner Setup");
  SetBounds(0, 0, 520, 420);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  tblSetupPlan.TableName = "SETUPPLAN";
  tblSetupPlan.IndexFieldNames = "SETUPPLAN_ID";
  dsSetupPlan.SetDataSet(&tblSetupPlan);
  // The running vertical position. Both lambdas below hold it by reference and move it down 28
  // after placing a row, so the order of the calls is the order on screen.
  int top = 12;
  auto combo = [&](const std::string& name, const std::string& caption, const std::string& field,
                   const std::vector<std::string>& items, int width) {
    coreui::MakeLabel(this, this, "lbl" + name, caption, 12, top + 3, 250);
    auto* c = ui::Create<ui::TDBComboBox>(this);
    c->SetName(name);
    c->SetParent(this);
    c->SetBounds(270, top, width, 22);
    c->SetStyle(ui::TComboBoxStyle::csDropDownList);
    for (const std::string& item : items) c->Items().Add(item);
    c->SetDataSource(&dsSetupPlan);
    c->SetDataField(field);
    top += 28;
    return c;
  };
  auto edit = [&](const std::string& name, const std::string& caption, const std::string& field) {
    coreui::MakeLabel(this, this, "lbl" + name, caption, 12, top + 3, 250);
    ui::TDBEdit* e = coreui::MakeDBEdit(this, this, &dsSetupPlan, name, field, 270, top, 80);
    top += 28;
    return e;
  };
  cbStartTime = combo("cbStartTime", "Active Time Start", "STARTTIME", QuarterHours(), 80);
  cbEndTime = combo("cbEndTime", "Active Time End", "ENDTIME", QuarterHours(), 80);
  cbPlanScale = combo("cbPlanScale", "Default Planner Scale", "PLANSCALE", {"Daily", "Weekly", "Monthly"}, 100);
  edtDailyMins = edit("edtDailyMins", "Daily Time Intervals in Minutes", "DAILYMINS");
  edtViewInterval = edit("edtViewInterval", "View Refresh Interval", "VIEWINTERVAL");
  cbItemHeading = combo("cbItemHeading", "Heading Text for Planning Item", "ITEMHEADING",
                        {"JobNo", "Customer", "JobName", "JobNoName", "JobNoCust"}, 120);
  auto* gbStatus = ui::Create<ui::TGroupBox>(this);
  gbStatus->SetName("gbStatus");
  gbStatus->SetParent(this);
  gbStatus->SetCaption(" Default Job Status for Viewing ");
  gbStatus->SetBounds(12, top, 490, 76);
  // Places the boxes three to a row: the fifth, with i = 4, falls in column 1 of row 1, at left
  // 162 and top 46. The tuples carry the address of each member pointer, so the loop can store the
  // new box in it.
  int i = 0;
  for (auto [box, name, caption, field] :
       {std::tuple{&chkNew, "chkNew", "New", "NEWED"}, std::tuple{&chkQuoted, "chkQuoted", "Quoted", "QUOTED"},
        std::tuple{&chkOrdered, "chkOrdered", "Ordered", "ORDERED"},
        std::tuple{&chkReleased, "chkReleased", "Released", "RELEASED"},
        std::tuple{&chkFinished, "chkFinished", "Finished", "FINISHED"},
        std::tuple{&chkInvoiced, "chkInvoiced", "Invoiced", "INVOICED"}}) {
    *box = coreui::MakeDBCheckBox(this, gbStatus, &dsSetupPlan, name, caption, field, 12 + (i % 3) * 150,
                                  20 + (i / 3) * 26, 140);
    ++i;
  }
  top += 86;
  chkShowOverDue =
      coreui::MakeDBCheckBox(this, this, &dsSetupPlan, "chkShowOverDue", "Highlite Over Due Jobs", "SHOWOVERDUE", 12,
                             top, 300);
  top += 26;
  chkCanEditJobDets = coreui::MakeDBCheckBox(this, this, &dsSetupPlan, "chkCanEditJobDets",
                                             "Update Job Details if Resource is Changed in the Daily View",
                                             "CANEDITJOBDETS", 12, top, 480);
  top += 36;
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 326, top);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 418, top);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // Fits the height to the rows actually placed, replacing the 420 set at the start.
  SetClientHeight(top + 40);

  // The key is always "1", in keeping with a table that holds a single settings row. The flags are
  // stored as the letters T and F.
  tblSetupPlan.OnNewRecord = [](db::TDataSet& d) {
    for (const auto& [field, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"SETUPPLAN_ID", "1"},  {"STARTTIME", "09:00"}, {"ENDTIME", "17:00"},  {"PLANSCALE", "Weekly"},
             {"NEWED", "T"},         {"QUOTED", "T"},        {"RELEASED", "T"},     {"FINISHED", "F"},
             {"INVOICED", "F"},      {"CLOSED", "F"},        {"SHOWOVERDUE", "F"}})
      d.FieldByName(field).SetAsString(value);
  };
  // Both events must be hooked before the table is opened, since the Append below relies on
  // OnNewRecord for its defaults.
  tblSetupPlan.BeforePost = [this](db::TDataSet&) { CheckBeforePost(); };
  tblSetupPlan.Open();
  // The appended row is merely pending; it reaches the table when OK posts it.
  if (tblSetupPlan.IsEmpty()) tblSetupPlan.Append();
}

TfrmPlannerSetup::~TfrmPlannerSetup() { tblSetupPlan.Close(); }

void TfrmPlannerSetup::ShowPlannerSetup() {
  ui::TOwned<TfrmPlannerSetup> form(ui::Create<TfrmPlannerSetup>(&ui::Application()));
  form->ShowModal();
}

// Runs inside Post. The refuse helper shows the message, moves the focus to the control at fault
// and then throws through Abort, so it never returns and the first failed check ends the method.
void TfrmPlannerSetup::CheckBeforePost() {
  auto refuse = [this](ui::TWinControl* control, const std::string& message) {
    ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    SetActiveControl(control);
    base::Abort();
  };
  const std::string start = tblSetupPlan.FieldByName("STARTTIME").AsString();
  const std::string end = tblSetupPlan.FieldByName("ENDTIME").AsString();
  if (base::Trim(start).empty()) refuse(cbStartTime, "Sorry - The Start time is required");
  if (base::Trim(end).empty()) refuse(cbEndTime, "Sorry - The End time is required");
  // Equal times are refused too. An end time that is not on the list has position -1 and therefore
  // always fails here.
  if (PositionOf(start) >= PositionOf(end)) refuse(cbStartTime, "Sorry - The Start time later than the End time");
  if (base::Trim(tblSetupPlan.FieldByName("PLANSCALE").AsString()).empty())
    refuse(cbPlanScale, "Sorry - The default scale type is required");
}

void TfrmPlannerSetup::btnOKClick() {
  // With nothing pending, OK simply closes. Only the silent abort is caught; any other error from
  // the post goes on to the caller, and the modal result stays unset.
  if (tblSetupPlan.IsEditing()) {
    try {
      tblSetupPlan.Post();
    } catch (const base::EAbort&) {
      return;  // the warning was shown; the edit stays pending
    }
  }
  SetModalResult(ui::mrOk);
}

void TfrmPlannerSetup::btnCancelClick() {
  if (tblSetupPlan.IsEditing()) tblSetupPlan.Cancel();
  SetModalResult(ui::mrCancel);
}

}  // namespace mrp
