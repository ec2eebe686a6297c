// The order's status on the order and job form: the transitions the pick list allows, what each writes, the
// reason asked for an order closed short of its value, and the history and scheduling flag every change keeps.
#include "areas/sales/orderform/deletion_popup.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Brings an amount to the regional currency decimals, so that the close-off check compares money
// as money. With two decimals, 100.004 against 100.00 becomes 100.00 on both sides and counts as
// no shortfall.
double CurrencyRound(double value) {
  return core::MathUtils().RoundHalfAway(core::RegionalFormats().CurrencyDecimals, value);
}

bool Confirmed(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

void TfrmJobs::SetCustomerFieldsEnabled(bool enabled) {
  for (ui::TDBEdit* edit : CustomerEdits) edit->SetEnabled(enabled);
}

// True when the list would not show a job of this status. The input is trimmed and upper-cased to
// match the table, so " closed" finds CLOSED and the answer depends on that box being unticked. A
// status outside the table, the empty one included, counts as hidden.
bool TfrmJobs::StatusHiddenFromList(const std::string& status) const {
  const std::pair<const char*, ui::TCheckBox*> boxes[] = {
      {"TEMPLATE", dbcTemplate}, {"NEW", dbcNew},           {"QUOTED", dbcQuoted},     {"ORDERED", dbcOrdered},
      {"RELEASED", dbcReleased}, {"INVOICED", dbcInvoiced}, {"FINISHED", dbcFinished}, {"CLOSED", dbcClosed}};
  const std::string wanted = base::UpperCase(base::Trim(status));
  for (const auto& [name, box] : boxes)
    if (wanted == name) return !box->Checked();
  return true;
}

// Works in two stages: questions and refusals come first, while the record is still untouched, and
// the writes follow. With autoClose the list's text is not copied into the record, so JOBSTATS
// must already hold the intended status when this is called.
void TfrmJobs::cboStatusChange(bool autoClose) {
  const std::string& mode = core::CurrentJobListMode;
  if (mode == "MakeJobs" || !tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string old = base::Trim(tblJobs.FieldByName("JOBSTATS").AsString());
  const std::string chosen = base::Trim(cboStatus->Text());
  const std::string jobNo = base::Trim(tblJobs.FieldByName("JOBNO").AsString());
  // Restores only the text of the pick list. That is enough for the refusals below, because
  // JOBSTATS has not been assigned yet.
  auto revert = [&] { cboStatus->SetText(old); };

  if (mode == "QuoteJobs" && old == "QUOTED" && chosen == "CLOSED" &&
      !Confirmed("Close this quote with no action taken?"))
    return revert();
  // The two flat refusals come before the question about unpicked lines, so nobody is asked to
  // confirm a change that would be turned down anyway.
  if (mode == "SalesJobs" && (chosen == "CLOSED" || chosen == "FINISHED")) {
    const std::string verb = chosen == "CLOSED" ? "closed" : "set to Finished status";
    if (core::TJobUtils::SOHasPNILines(jobNo)) {
      ui::MessageDlg("This Sales Order cannot be " + verb + " because one or more lines have a picked quantity that" +
                         " is not equal to the invoiced quantity.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      return revert();
    }
    if (core::TJobUtils::SOHasUnpostedInvoices(jobNo)) {
      ui::MessageDlg("This Sales Order cannot be " + verb + " because it has one or more " + "unposted invoices.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      return revert();
    }
    if (core::TJobUtils::SOHasUnpickedLines(jobNo) &&
        !Confirmed("This Sales Order has one or more lines that have not been fully picked.  Do you still wish to "
                   "set the SO Status to " +
                   chosen + "?"))
      return revert();
  }
  // Refused before anything is written: the status history must not record an invoicing that never happened.
  if (chosen == "INVOICED" && !autoClose) {
    // Cancelling drops every unsaved edit on the record, not just the status.
    if (tblJobs.IsEditing()) tblJobs.Cancel();
    revert();
    ui::MessageDlg("Sorry - The Invoiced Status is changed automatically when the Job is Invoiced",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }

  if (!tblJobs.IsEditing()) tblJobs.Edit();
  if (!autoClose) {
    tblJobs.FieldByName("JOBSTATS").SetAsString(cboStatus->Text());
    pgCustomer->SetVisible(true);
  }
  // Read back from the record because the two can differ: status is what the record holds, chosen
  // is what the list shows. Under autoClose only the record is sure to carry the new status.
  const std::string status = base::Trim(tblJobs.FieldByName("JOBSTATS").AsString());
  // A template belongs to no customer, so the customer and delivery details are wiped from the
  // record and their edits locked. Moving to another status unlocks the edits, except for FINISHED
  // and INVOICED, but does not bring the details back.
  if (status == "TEMPLATE") {
    for (const char* column : {"CUSTNAME", "CUSTADD1", "CUSTADD2", "CUSTADD3", "CONTACT", "SOCONTACT", "CUSTACODE",
                               "CUSTSTATE", "CUSTFAX", "CUSTPHO", "EMAIL", "MOBILE", "CUSTDELNAME", "DELADD1",
                               "DELADD2", "DELADD3", "DELACODE", "DELSTATE"})
      tblJobs.FieldByName(column).Clear();
    SetCustomerFieldsEnabled(false);
    pgCustomer->SetVisible(false);
  } else {
    SetCustomerFieldsEnabled(status != "FINISHED" && status != "INVOICED");
  }
  const base::TDateTime today = base::Date();
  // FINISHED always stamps today, while CLOSED fills only an empty date. A job finished on the 3rd
  // and closed on the 10th therefore keeps the 3rd.
  if (status == "FINISHED") tblJobs.FieldByName("FINIDATE").SetAsDateTime(today);
  if (status == "CLOSED" && old != "CLOSED") {
    if (tblJobs.FieldByName("FINIDATE").IsNull()) tblJobs.FieldByName("FINIDATE").SetAsDateTime(today);
    // The mode decides this, not the old status: closing from the quote list marks the job as a
    // quote, closing from any other list marks it as not one.
    tblJobs.FieldByName("ISQUOTE").SetAsString(mode == "QuoteJobs" ? "T" : "F");
  }

  if (chosen == "CLOSED") {
    const double invoiced =
        core::RoutineFirstFloat("select sum(AMOUNT) from INVOICE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
    // A fixed-price job is measured by its agreed net figure, any other by its calculated total.
    const double value = tblJobs.FieldByName("FIXED").AsString() == "T" ? tblJobs.FieldByName("FIXEDNET").AsFloat()
                                                                        : core::GetJobTotalValue(jobNo);
    const double roundedValue = CurrencyRound(value), roundedInvoiced = CurrencyRound(invoiced);
    // Only a shortfall asks for a reason. A value of 1000.00 with 800.00 invoiced opens the dialog
    // with a variance of 200, whereas an equal or larger invoiced sum passes straight through.
    if (core::GetSetupBoolean("NEEDJOBCLOSEREASON") && roundedValue > roundedInvoiced) {
      if (TfrmDeletionpopup* open = TfrmDeletionpopup::Current()) {
        open->Activate();
        return;
      }
      ui::TOwned<TfrmDeletionpopup> dialog(ui::Create<TfrmDeletionpopup>(nullptr));
      dialog->SetCaption("Close-Off Early Reason");
      dialog->lblPrompt->SetCaption("Please select the reason for closing-off short of job value");
      dialog->SetJob(jobNo, tblJobs.FieldByName("CUSTNAME").AsString(), value);
      dialog->memDescription->SetText("There is a variance of " + base::FloatToStr(roundedValue - roundedInvoiced));
      dialog->LoadReasons("JOBCLOSE");
      dialog->ShowModal();
      tblJobs.FieldByName("BOOKINGSCLOSED").SetAsString("T");
    }
  }
  if (mode == "SalesJobs" && status == "CLOSED")
    core::ExecSqlQuery("execute procedure SP_SO_INACTIVATE_CUSTOM_ITEMS(" + core::SqlStr(jobNo) + ")");
  // A job whose new status is filtered out of the list should not stay open on the form, so the
  // view goes back to the list page. The tab handlers are called by hand around the switch, and
  // tnJobsChanging can veto it by clearing allowed.
  if (StatusHiddenFromList(status)) {
    bool allowed = true;
    tnJobsChanging(allowed);
    if (allowed) {
      tnJobs->SetActivePage(tbsList);
      tnJobsChange();
    }
  }
}

// Keeps the side effects that follow from the status value itself. The history entry is only
// queued in pendingStatusHistory_ here, and NEW is never queued.
void TfrmJobs::tblJobs_JOBSTATSChange() {
  const std::string status = base::Trim(tblJobs.FieldByName("JOBSTATS").AsString());
  const std::string jobNo = base::Trim(tblJobs.FieldByName("JOBNO").AsString());
  // A save that is refused, or an edit that is cancelled, leaves no history behind.
  if (status != "NEW") pendingStatusHistory_.push_back(status);
  if (status == "FINISHED" || status == "CLOSED" || status == "TEMPLATE") core::DeleteJobDailyLoading(jobNo);
  db::TField& booked = tblJobs.FieldByName("SHEDULEBOOKED");
  if (status == "TEMPLATE") booked.SetAsString("F");
  // Only an empty flag or "F" is raised to "T", so any other value already stored survives.
  // Statuses named neither here nor above, such as QUOTED or CLOSED, leave the flag as it was.
  if ((status == "RELEASED" || status == "ORDERED" || status == "INVOICED") &&
      (booked.IsNull() || booked.AsString() == "F"))
    booked.SetAsString("T");
}

}  // namespace sales
