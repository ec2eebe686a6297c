// The order form's one button for two uses: "Convert" turns the open quote into a sales order, "Acknowledge"
// prints the order's acknowledgement; and "SO > Quote" turns an order made from a quote back into one.
#include "areas/sales/blank_field.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/quote_conversion.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/jobs/job_print_services.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {


}  // namespace

// The quote and order uses share the checks on job, customer and purchase number. They differ in
// the question asked at the start and part for good after the checks, where the order use prints
// and returns.
void TfrmJobs::btnOrderAckClick(bool fromMainMenu, bool fromLabel) {
  // The shipment row is posted before any check or question, so it stays saved even when the user
  // then cancels the conversion.
  if (tblShipMaster_.Active() && tblShipMaster_.IsEditing()) {
    tblShipMaster_.Post();
    ShowShipmentFreight(CurrentShipmentKey());
  }
  const bool quotes = core::CurrentJobListMode == "QuoteJobs";
  if (quotes) {
    if (!qryJobs.Active() || qryJobs.IsEmpty()) {
      ui::WarningBox("There is nothing to convert");
      return;
    }
    if (ui::MessageDlg("Are you sure you wish to convert this quote into a Sales Order?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) != ui::mrYes)
      return;
  }
  if (!tblJobs.Active() || tblJobs.IsEmpty() || BlankField(tblJobs.FieldByName("JOBNO"))) return;
  // Unfinished payment and invoice edits are thrown away, while an edited line is posted.
  for (db::TDataSet* pending : std::initializer_list<db::TDataSet*>{&tblPayment_, &tblinvoice})
    if (pending->Active() && pending->IsEditing()) pending->Cancel();
  if (tblJobdet.Active() && tblJobdet.IsEditing()) tblJobdet.Post();

  if (BlankField(tblJobs.FieldByName("CUSTNAME")) || BlankField(tblJobs.FieldByName("CUSTDELNAME"))) {
    ui::WarningBox("Sorry - A Customer name is required");
    return;
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // On the list page the acknowledgement is for the highlighted row; on other pages it is for the
  // open record.
  const std::string printed =
      tnJobs->ActivePage() == tbsList && qryJobs.Active() && !qryJobs.IsEmpty() ? qryJobs.FieldByName("JOBNO").AsString()
                                                                                : jobNo;
  const std::string customer = tblJobs.FieldByName("CUSTNAME").AsString();
  if (core::IsCustomerPONeeded(customer, tblJobs.FieldByName("CONTRACT").AsString()) &&
      BlankField(tblJobs.FieldByName("PONUMBER"))) {
    ui::WarningBox("Sorry - A purchase number is required");
    return;
  }

  if (!quotes) {
    // The flag is up just for the length of the print call. The catch lowers it too, or a failed
    // print would leave the form thinking it was still printing.
    PrintingAcknowledgement = true;
    try {
      if (auto& print = coreui::JobPrintServices().PrintAcknowledgement)
        print(fromMainMenu, printed, tblJobs.FieldByName("QUOTEOUT").AsInteger(), "Order", ckFixed->Checked(),
              fromLabel, tblJobs.FieldByName("ISMAIL").AsString() == "T");
      else
        core::ShowScreenNotAvailable();
    } catch (...) {
      PrintingAcknowledgement = false;
      throw;
    }
    PrintingAcknowledgement = false;
    ReopenJobList(true, jobNo);
    return;
  }

  // Asked before anything is converted. A blocked customer stops here; one over the limit goes on,
  // and the result is kept for the second check.
  const int credit = core::TCustUtils::CheckCustomerCredit(customer, AccountingConfig(), true, true, true, false);
  if (credit == core::ccrSOBlocked) return;
  try {
    ConvertQuoteToOrder(jobNo);
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("An unexpected error caused conversion of this quote to fail.\r\n") + e.what());
    return;
  }
  // Both datasets are held still until header and lines have been read again, so the controls do
  // not show the new header beside old lines.
  tblJobs.DisableControls();
  tblJobdet.DisableControls();
  tblJobs.Refresh();
  if (tblJobdet.Active()) tblJobdet.Refresh();
  tblJobdet.EnableControls();
  tblJobs.EnableControls();
  // Checked again now that the order exists, unless the first check already found the customer
  // over the limit.
  if (credit != core::ccrOverLimit)
    core::TCustUtils::CheckCustomerCredit(customer, AccountingConfig(), false, false, true, false);
  nfbSearchClick();
  tnJobs->SetActivePage(tbsList);
  // The sales order screen opens when the main menu has a visible "OrderScreen1" item; without one
  // the user stays on the list.
  if (ui::TForm* main = ui::Application().MainForm(); main && main->Menu())
    if (ui::TMenuItem* entry = main->Menu()->FindItem("OrderScreen1"); entry && entry->Visible())
      coreui::TfrmGarageProxy::ShowSalesOrders(jobNo);
  ReopenJobList(true, jobNo);
}

void TfrmJobs::btnSOtoQuoteClick() {
  if (!PostIfEditing(tblJobs, true)) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  if (ui::MessageDlg("Change SO No. " + jobNo + " back into a Quote?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  // An order with entries against it is refused before the conversion is tried. The pending header
  // edit has been saved by then, whatever the outcome.
  if (JobHasDetlEntrRecs(jobNo)) {
    ui::MessageDlg("This SO has transactions and cannot be changed back into a Quote.", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    return;
  }
  // A failure shows its text and returns, so the quotes screen opens just for an order that was
  // really turned back.
  try {
    ConvertOrderToQuote(jobNo);
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("An unexpected error has prevented changing this SO back to a quote.\r\n") +
                       e.what());
    return;
  }
  coreui::TfrmGarageProxy::ShowQuotes(jobNo);
}

}  // namespace sales
