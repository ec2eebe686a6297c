/*
 * Switches the jobs form among its lists from one table of mode definitions. ApplyJobModeCaptions
 * first sets a baseline for whatever mode text it gets, then, if the table knows the mode, fills
 * the pick list, sets captions and tabs, loads the status boxes and lays out their panel. The
 * search follows, once the boxes have their final state. The chosen mode is kept in
 * core::CurrentJobListMode, which the rest of the program shares. Availability is judged last, so
 * a false result still leaves the form switched.
 */
#include "core/ui/jobs/jobs_screen_modes.h"

#include <vector>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

namespace {

// One status within a mode. A status that is not shown still has its user default looked up, but
// the layout then unchecks and hides its box.
struct TModeStatus {
  const char* status;  // as JOBS holds it
  const char* name;    // of the label; the check box is "dbc" + name
  bool shown;          // among the mode's check boxes
  bool defaultOn;
};

struct TModeDef {
  const char* mode;
  // Keeps the user's defaults of the modes apart: CLOSED under JOBSMAKE is a different entry from
  // CLOSED under JOBSSALES.
  const char* filterKey;
  // Statuses offered in the pick list, in this order. They are independent of the shown flags:
  // SalesJobs shows a TEMPLATE box but does not offer TEMPLATE here.
  std::vector<const char*> pickList;
  std::vector<TModeStatus> statuses;
  // Lowest start-up mode that opens this mode; an unknown mode counts as 0.
  int requiredStartup;
};

const std::vector<TModeDef>& Modes() {
  // Static, so the pointers handed out by FindMode stay valid after it returns.
  static const std::vector<TModeDef> modes = {
      {"MakeJobs", "JOBSMAKE", {"NEW", "RELEASED", "FINISHED", "CLOSED"},
       {{"TEMPLATE", "Template", false, false}, {"NEW", "New", true, true}, {"QUOTED", "Quoted", false, true},
        {"ORDERED", "Ordered", false, true}, {"RELEASED", "Released", true, true},
        {"FINISHED", "Finished", true, true}, {"INVOICED", "Invoiced", false, false},
        {"CLOSED", "Closed", true, false}},
       1},
      {"SalesJobs", "JOBSSALES", {"ORDERED", "INVOICED", "FINISHED", "CLOSED"},
       {{"TEMPLATE", "Template", true, false}, {"NEW", "New", false, false}, {"QUOTED", "Quoted", false, false},
        {"ORDERED", "Ordered", true, true}, {"RELEASED", "Released", false, true},
        {"FINISHED", "Finished", true, true}, {"INVOICED", "Invoiced", true, true},
        {"CLOSED", "Closed", true, false}},
       1},
      {"QuoteJobs", "JOBSQUOTE", {"QUOTED", "CLOSED"},
       {{"TEMPLATE", "Template", false, false}, {"NEW", "New", false, false}, {"QUOTED", "Quoted", true, true},
        {"ORDERED", "Ordered", false, false}, {"RELEASED", "Released", false, false},
        {"FINISHED", "Finished", false, false}, {"INVOICED", "Invoiced", false, false},
        {"CLOSED", "Closed", true, false}},
       2},
  };
  return modes;
}

// Matches the exact mode text, case included. Callers take null to mean an unknown mode.
const TModeDef* FindMode(const std::string& mode) {
  for (const auto& m : Modes())
    if (mode == m.mode) return &m;
  return nullptr;
}

ui::TCheckBox* StatusBox(TfrmJobsBase& form, const std::string& name) {
  return form.Find<ui::TCheckBox>("dbc" + name);
}

// Check boxes from left 22 and labels from left 9, 56 pixels apart, in the panel's control order.
void PlaceShown(ui::TWinControl& panel) {
  // Boxes and labels are counted separately and hidden controls take no place, so the third
  // visible box lands at 22 + 56 * 2 = 134 and the third visible label at 9 + 56 * 2 = 121,
  // however the two kinds are mixed.
  int box = 0, label = 0;
  for (int i = 0; i < panel.ControlCount(); ++i) {
    ui::TControl* c = panel.Controls(i);
    if (!c->Visible()) continue;
    if (dynamic_cast<ui::TCheckBox*>(c)) c->SetLeft(22 + 56 * box++);
    else if (dynamic_cast<ui::TLabel*>(c)) c->SetLeft(9 + 56 * label++);
  }
}

}  // namespace

// The old items go in every case, so an unknown mode leaves the list empty. With templateOnly the
// mode is not looked at.
void FillJobStatusList(const std::string& mode, ui::TItems& items, bool templateOnly) {
  items.Clear();
  if (templateOnly) {
    items.Add("TEMPLATE");
    return;
  }
  if (const TModeDef* m = FindMode(mode))
    for (const char* status : m->pickList) items.Add(status);
}

void EnableJobAddButtons(TfrmJobsBase& form, const std::string& mode) {
  const bool known = FindMode(mode) != nullptr;
  form.bbnAdd->SetEnabled(known);
  form.bbnCopy->SetEnabled(known);
}

void EnableJobAddButtons(const std::string& mode) {
  if (TfrmJobsBase* form = JobsForm()) EnableJobAddButtons(*form, mode);
}

// Starts by showing everything, because the previous mode may have hidden boxes that this one
// needs. An unknown mode stops there, with all statuses visible.
void LayoutJobStatusPanel(const std::string& mode, ui::TWinControl& panel) {
  for (int i = 0; i < panel.ControlCount(); ++i) {
    ui::TControl* c = panel.Controls(i);
    if (dynamic_cast<ui::TCheckBox*>(c) || dynamic_cast<ui::TLabel*>(c)) c->SetVisible(true);
  }
  PlaceShown(panel);
  const TModeDef* m = FindMode(mode);
  if (!m) return;
  for (const TModeStatus& s : m->statuses) {
    if (s.shown) continue;
    for (int i = 0; i < panel.ControlCount(); ++i) {
      ui::TControl* c = panel.Controls(i);
      // A box and its label share the status name and differ by the "dbc" prefix, as in dbcQuoted
      // and Quoted.
      if (auto* box = dynamic_cast<ui::TCheckBox*>(c); box && c->Name() == std::string("dbc") + s.name) {
        // Unchecked as well as hidden: QUOTED is on by default in MakeJobs, and a tick there would
        // stay set where the user cannot see it.
        box->SetChecked(false);
        box->SetVisible(false);
      } else if (dynamic_cast<ui::TLabel*>(c) && c->Name() == s.name) {
        c->SetVisible(false);
      }
    }
  }
  // Placed again to close the gaps. MakeJobs hides four of eight statuses, and the other four
  // boxes move to 22, 78, 134 and 190.
  PlaceShown(panel);
}

bool ApplyJobModeCaptions(const std::string& mode) {
  TfrmJobsBase* form = JobsForm();
  return form ? ApplyJobModeCaptions(*form, mode) : false;
}

bool ApplyJobModeCaptions(TfrmJobsBase& f, const std::string& mode) {
  const TModeDef* m = FindMode(mode);
  const bool make = mode == "MakeJobs", sales = mode == "SalesJobs", quote = mode == "QuoteJobs";

  // Baseline for known and unknown modes alike. It also undoes what the last mode changed, such as
  // the link button that quotes disable or the tabs that another list hid; the block below then
  // narrows it.
  f.dbgJobsColumn2->SetCaption("Description");
  f.lblJobName->SetCaption("Description");
  f.feSearchText->SetText("");
  if (make) {
    f.cboStatus->SetEnabled(false);
    f.cboStatus->ButtonStyle = TStatusPickEdit::TButtonStyle::bsHideWhenInactive;
    f.lblChangeStatus->SetVisible(true);
  } else {
    f.cboStatus->SetEnabled(true);
    f.cboStatus->ButtonStyle = TStatusPickEdit::TButtonStyle::bsDefault;
    f.lblChangeStatus->SetVisible(false);
  }
  f.btnLink->SetEnabled(true);
  f.dbgJobsPONUMBER->SetVisible(sales || quote);
  f.dbgJobsTAXACTC->SetVisible(sales || quote);
  f.dbgJobsColumn15->SetVisible(!(sales || quote));
  f.dbgJobsColumn16->SetVisible(!(sales || quote));
  f.tbsInvoice->SetTabVisible(true);
  f.tbsQuote->SetTabVisible(true);
  f.btnInvoice->SetVisible(true);

  if (m) {
    // Only a known mode replaces the stored one; after QuoteJobs, a text such as "Other" leaves
    // QuoteJobs in place.
    core::CurrentJobListMode = m->mode;
    FillJobStatusList(mode, f.cboStatus->Items(), false);
    f.qryDisplayAddFields.Close();
    f.qryDisplayAddFields.Open();
    f.ChangeLabels();
    f.Panel1->SetVisible(true);
    f.Panel3->SetVisible(true);

    if (make) {
      f.dbgJobsColumn2->SetCaption("Job Name");
      f.lblJobName->SetCaption("Job Name");
    }
    const char* list = make ? "Job" : sales ? "Sales" : "Quote";
    f.lblStatusCaption->SetCaption(std::string("Click on each status to be displayed in the ") + list + " List");
    f.tbsList->SetTabVisible(true);
    f.tbsHeader->SetTabVisible(true);
    f.tbsDetail->SetTabVisible(true);
    f.tbsInvoice->SetTabVisible(sales);
    f.tbsQuote->SetTabVisible(quote);
    if (make) f.btnInvoice->SetVisible(false);
    // The band and the popup item below are reached by index, so each is checked to exist first.
    if (f.dbgJobs->BandCount() > 0)
      f.dbgJobs->Bands(0).Caption = make ? "Job List" : sales ? "Sales Order List" : "Quote List";
    f.bbnAdd->SetCaption(make ? "&New Job" : sales ? "&New Order" : "&New Quote");
    f.bbnAdd->SetHint(make ? "Create a New Job" : sales ? "Create a New Sales Order" : "Create a New Quote");
    if (!quote && f.PopupDocuments->Items()->Count() > 0)
      f.PopupDocuments->Items()->Items(0)->SetCaption(make ? "Job Sheet" : "Pick List");
    f.jobbtnpnl->SetVisible(!quote);
    f.invbtnpnl->SetVisible(!quote);
    f.btnOrderAck->SetCaption(quote ? "Convert" : "Acknowledge");
    f.btnOrderAck->SetHint(quote ? "Convert Quote to Sales Order" : "Print a Sales Order Acknowledgement");
    const char* number = make ? "Job No" : sales ? "SO No" : "Quote No";
    f.dbgJobsColumn1->SetCaption(number);
    f.lblJobNo->SetCaption(number);
    if (make) f.dbgJobs->SetHint("");
    if (sales) f.dbgJobs->SetHint("Click on the List header panel to filter on Orders can be Picked");
    if (sales) f.tbsInvoice->SetCaption("Shipping && In&voicing");
    f.dxDBButtonJob->SetVisible(make);
    f.Label137->SetVisible(make);
    f.Label108->SetCaption(make ? "Default Required Date" : "Promise Date");
    f.Label8->SetCaption(make ? "Required" : "Promised");
    f.dbgJobsColumn6->SetCaption(make ? "Required Date" : "Promise Date");
    if (quote) f.btnLink->SetEnabled(false);

    for (const TModeStatus& s : m->statuses) {
      ui::TCheckBox* box = StatusBox(f, s.name);
      if (!box) continue;
      // The table's value is only the fallback passed along; the answer for this user decides.
      box->SetChecked(core::GetUserFilterDefault(m->filterKey, s.status, s.defaultOn));
      // Set for each status on every switch, so the NEW box that sales orders disable is enabled
      // again by the next mode.
      box->SetEnabled(!(sales && std::string(s.name) == "New"));
    }
    f.bbnAdd->SetEnabled(true);
    // Has to follow the loop above, which may tick hidden boxes; the layout clears them.
    LayoutJobStatusPanel(mode, *f.PStatus);
  }

  f.nfbSearchClick();
  f.nfBtn2->SetVisible(!sales);
  f.nfBtn2->SetCaption(make ? "Traveler" : "Documents");
  f.ShowJobInStatusBar(false);

  // Quotes require 2, so start-up mode 1 fails 1 >= 2, shows the message and returns false. Make
  // and sales lists require 1 and pass. A beta build skips the comparison.
  const int required = m ? m->requiredStartup : 0;
  if (core::ShellGate().isBetaBuild || core::GetStartupMode() >= required) return true;
  core::ShowScreenNotAvailable();
  return false;
}

}  // namespace coreui
