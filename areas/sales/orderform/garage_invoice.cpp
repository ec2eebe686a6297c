// The invoicing page of the order and job form: the order's invoices, their creation from what was made or
// picked and not yet invoiced, their first print (which numbers them and may apply deposits), deletion and
// reversal, and the amount still to be invoiced.
#include "areas/sales/orderform/actual_invoice.h"
#include "areas/sales/orderform/apply_deposits.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/sales/invoice_status.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/progress_windows.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

constexpr const char* kNoInvoiceType = "Sorry - You can not create an Invoice for a Non-Charge or a To-Stock Job Type";
constexpr const char* kNotActualQty =
    "The Job/SO Type does not support Actual Quantity invoicing.  No invoices will be created.";
constexpr const char* kShipmentFirst = "Sorry - There is a shipment to process before you can create an invoice";
// The grid's key handlers show this text as a message and RefuseChangeOfPrintedInvoice raises it
// as an error, so the user reads the same reason whichever check stops the change.
constexpr const char* kPrintedInvoice = "Sorry - You can`t change a printed Invoice";

bool IsNoInvoiceBasis(const std::string& basis) {
  return base::SameText(basis, "Non-Charge") || base::SameText(basis, "To-Stock");
}

// The procedure object is shared through DataSpc, so REFNO is set again at each call before it
// runs. The result decides between Delete and Reverse in the button caption and stops the deletion
// of a paid invoice.
double InvoicePaymentCount(double refNo) {
  db::TStoredProc& proc = core::DataSpc().SpcGetNoOfPayment;
  proc.ParamByName("REFNO").SetAsFloat(refNo);
  return core::ExecProcForNumber(proc, "PAYCOUNT");
}

// An invoice date the ledger refuses raises the reason.
void CheckInvoiceDate(base::TDateTime date) {
  // Code 0 means the ledger accepts the date; any other code is the index of its reason text. The
  // lookup with at() throws for a code outside the table instead of reading past it.
  if (const int code = core::IsGlTrxnDateValid(false, date); code != 0)
    throw core::EVyxError("The Invoice Date is not valid: " +
                          core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code)));
}

}  // namespace

void TfrmJobs::BuildInvoicePage() {
  PgcInvoice = coreui::MakePageControl(this, tbsInvoice, "PgcInvoice");
  TabShipping = ui::Create<ui::TTabSheet>(this);
  TabShipping->SetName("TabShipping");
  TabShipping->SetCaption("Shipping");
  TabShipping->SetPageControl(PgcInvoice);
  TabInvoicing = ui::Create<ui::TTabSheet>(this);
  TabInvoicing->SetName("TabInvoicing");
  TabInvoicing->SetCaption("Invoicing");
  TabInvoicing->SetPageControl(PgcInvoice);
  // The changing handler gets the flag by reference, so PgcInvoiceChanging can veto the move
  // between the two tabs. PgcInvoiceChange runs once the move is made.
  PgcInvoice->OnChanging = [this](ui::TComponent*, bool& allow) { PgcInvoiceChanging(allow); };
  PgcInvoice->OnChange = [this](ui::TComponent*) { PgcInvoiceChange(); };

  ui::TPanel* bottom = coreui::MakePanel(this, TabInvoicing, "pnlToBeInvoiced", ui::TAlign::alBottom, 52);
  lbltobeinCaption = coreui::MakeLabel(this, bottom, "lbltobeinCaption", "To be invoiced ", 8, 6, 90);
  lbltobein = coreui::MakeLabel(this, bottom, "lbltobein", "", 100, 6, 120);
  lbltobein->SetFontColor(ui::clRed);
  lblOrderTotal = coreui::MakeLabel(this, bottom, "lblOrderTotal", "Order Total", 240, 6, 80);
  lbltobein1 = coreui::MakeLabel(this, bottom, "lbltobein1", "", 324, 6, 120);
  Label14 = coreui::MakeLabel(this, bottom, "Label14", "Actual Qty Invoice", 8, 28, 140);
  Label14->SetVisible(false);
  ui::TPanel* left = coreui::MakePanel(this, TabInvoicing, "pnlInvoiceLinks", ui::TAlign::alLeft, 120);
  LabelPreview = coreui::MakeLabel(this, left, "LabelPreview", "Click for Preview of selected Invoice", 4, 8, 112);
  // The link wraps within its narrow strip.
  LabelPreview->AutoSize = false;
  LabelPreview->WordWrap = true;
  LabelPreview->SetBounds(4, 8, 112, 30);
  LabelPreview->OnClick = [this](ui::TComponent*) { btnInvoiceClick(true); };
  dbmInvNotes = ui::Create<ui::TDBMemo>(this);
  dbmInvNotes->SetName("dbmInvNotes");
  dbmInvNotes->SetParent(TabInvoicing);
  dbmInvNotes->SetAlign(ui::TAlign::alRight);
  dbmInvNotes->SetWidth(200);
  dbmInvNotes->SetDataSource(&dsInvoice);
  dbmInvNotes->SetDataField("NOTES");
  pnlInvoice = coreui::MakePanel(this, TabInvoicing, "pnlInvoice", ui::TAlign::alClient, 0);
  dbgInvDetail = ui::Create<ui::TDBGrid>(this);
  dbgInvDetail->SetName("dbgInvDetail");
  dbgInvDetail->SetParent(pnlInvoice);
  dbgInvDetail->SetAlign(ui::TAlign::alClient);
  struct TCol {
    const char* field;
    const char* title;
    bool editable, money;
  };
  // Only the columns marked editable here accept input: the invoice date, the due date and the
  // statement choice. The due date is locked again by InvoiceTabShown and PgcInvoiceChange. The
  // component name is the grid's name plus the field, such as dbgInvDetailSUBNO.
  for (const TCol& c :
       {TCol{"SUBNO", "Suffix", false, false}, TCol{"INVUNINO", "Invoice No", false, false},
        TCol{"INVDATE", "Invoice Date", true, false}, TCol{"STATUS", "Status", false, false},
        TCol{"NETT", "Net Amt", false, true}, TCol{"TAX", "GST", false, true}, TCol{"AMOUNT", "Total Amt", false, true},
        TCol{"DEPOSITS", "Deposit", false, true}, TCol{"DUEDATE", "Due Date", true, false},
        TCol{"CUSTSTAMT", "Print on Statement", true, false}, TCol{"CUSTNAME", "Invoice Customer", false, false},
        TCol{"FXNETT", "Foreign Net Amt", false, true}, TCol{"FXTAX", "Foreign Tax", false, true},
        TCol{"FXAMOUNT", "Foreign Total Amt", false, true}}) {
    ui::TGridColumn* column = dbgInvDetail->CreateColumn(c.field, c.title, std::string("dbgInvDetail") + c.field);
    column->ReadOnly = !c.editable;
    if (c.money) column->Kind = ui::TColumnKind::ckCurrency;  // shown in the money format it is given
    if (std::string(c.field) == "CUSTSTAMT") {
      column->Kind = ui::TColumnKind::ckPickList;
      column->PickList = {"Yes", "No"};
    }
  }
  // This must follow the loop, because it looks up the money columns by field name and they exist
  // only from here on.
  TfrmJobs::ApplyDecimalFormats();
  dbgInvDetail->SetDataSource(&dsInvoice);
  dbgInvDetail->OnEnter = [this](ui::TComponent*) { dbgInvDetailEnter(); };
  dbgInvDetail->OnExit = [this](ui::TComponent*) { dbgInvDetailExit(); };
  dbgInvDetail->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { dbgInvDetailKeyDown(key); };
  dbgInvDetail->OnKeyPress = [this](ui::TComponent*, char32_t& key) { dbgInvDetailKeyPress(key); };
  dbgInvDetail->OnFocusedColumnChanged = [this](ui::TComponent*) { UpdateInvoiceDeleteCaption(); };

  // JOBNO comes from the current row of dsJobs, so the list follows the order shown. The SERNO
  // order matters to RefreshInvoiceRows, which uses it to land on the last invoice.
  tblinvoice.SQL = "select * from INVOICE where JOBNO = :JOBNO order by JOBNO, SERNO";
  tblinvoice.RequestLive = true;
  tblinvoice.UpdateTable = "INVOICE";
  tblinvoice.SetDataSource(&dsJobs);
  dsInvoice.SetDataSet(&tblinvoice);
  // The hooks split the work: BeforePost fills in and checks the row, BeforeWrite refuses guarded
  // changes to a printed invoice, and BeforeDelete removes what hangs on the invoice. They sit on
  // the query, so every post or delete made through it passes them, whichever button started it.
  tblinvoice.BeforePost = [this](db::TDataSet&) { tblinvoice_BeforePost(); };
  tblinvoice.BeforeWrite = [this](db::TDataSet&) { RefuseChangeOfPrintedInvoice(); };
  tblinvoice.BeforeDelete = [this](db::TDataSet&) { tblinvoice_BeforeDelete(); };
  tblinvoice.AfterDelete = [this](db::TDataSet&) { UpdateToBeInvoiced(); };
  // Besides the amount still to be invoiced, the order lines are read again after a post, so the
  // screen doesn't keep line values from before the invoice was saved.
  tblinvoice.AfterPost = [this](db::TDataSet&) {
    bbnCancel->SetEnabled(false);
    UpdateToBeInvoiced();
    if (tblJobdet.Active()) tblJobdet.Refresh();
  };
  tblinvoice.AfterScroll = [this](db::TDataSet&) { UpdateInvoiceDeleteCaption(); };
  // The date check is attached at each opening, so it is still in place after RefreshInvoiceRows
  // has closed and reopened the query.
  tblinvoice.AfterOpen = [this](db::TDataSet&) {
    if (db::TField* date = tblinvoice.FindField("INVDATE"))
      date->OnValidate = [this](db::TField&) { tblinvoice_INVDATEValidate(); };
  };
  tblPayment_.SQL = "select * from PAYMENT where REFNO = :REFNO";
  tblPayment_.SetDataSource(&dsInvoice);

  // The form's new-line and delete buttons act on the invoices while their page shows.
  auto addLine = bbnAddLine->OnClick;
  // The handler already on the button is kept and called on all other pages. It has to be assigned
  // before this method runs: one assigned later would replace this wrapper, and the button would
  // no longer create invoices.
  bbnAddLine->OnClick = [this, addLine](ui::TComponent* sender) {
    if (tnJobs->ActivePage() == tbsInvoice) {
      NewInvoiceClick();
      return;
    }
    if (addLine) addLine(sender);
  };
  auto deleteRow = bbnDelete->OnClick;
  bbnDelete->OnClick = [this, deleteRow](ui::TComponent* sender) {
    if (tnJobs->ActivePage() == tbsInvoice) {
      InvoiceDeleteClick();
      return;
    }
    if (deleteRow) deleteRow(sender);
  };
  btnInvoice->OnClick = [this](ui::TComponent*) { btnInvoiceClick(false); };
}

// The basis is trimmed because callers compare it with "Actual Qty" exactly, and padding around
// the stored text would make that comparison fail.
std::string TfrmJobs::InvoiceBasis() const { return base::Trim(core::TJobUtils::GetJobTypeInvBasis(ShownJobType())); }

bool TfrmJobs::TypeUsesShipping() const { return core::TJobUtils::JobTypeUsesShipping(ShownJobType()); }

// Counts the order lines whose shipped or actual quantity differs from the invoiced one, in either
// direction. With 5 done and 3 invoiced the line counts; with 5 and 5 it does not; with 3 done and
// 5 invoiced it counts as well. The tolerance of 0.000001 keeps floating-point remainders from
// counting as a difference, and a null quantity is taken as 0.
int TfrmJobs::CountLinesToInvoice() {
  // A column name cannot be a bound parameter, so it is joined into the statement; it is one of
  // these two literals and never user input.
  const std::string done = TypeUsesShipping() ? "SHIPQTY" : "ACTQTY";
  const double count = core::RoutineFirstFloat("select count(*) from JOBDETL where JOBNO = :JOBNO and (coalesce(" +
                                                   done + ", 0) - coalesce(INVOICEQTY, 0) >= 0.000001 or coalesce(" +
                                                   done + ", 0) - coalesce(INVOICEQTY, 0) <= -0.000001)",
                                               {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  return static_cast<int>(count);
}

// The company's money format, its symbol included, and its unit-cost and unit-price decimals are read again at
// each showing.
void TfrmJobs::ApplyDecimalFormats() {
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  // The format carries the home currency symbol, so adding the FX columns to this list would show
  // foreign amounts with the wrong symbol.
  for (const char* field : {"NETT", "TAX", "AMOUNT", "DEPOSITS"})
    decimals.SetHomeCurrencyFormat(dbgInvDetail->ColumnByFieldName(field));
  ApplyLineDecimalFormats();
}

// Closing and reopening rereads the invoices from the database but loses the current row. The
// cursor lands on the first row, or with last set on the highest SERNO, so a caller that needs a
// certain invoice must note its REFNO first and locate it afterwards. Payments are reopened for
// the row landed on and stay closed when there are no invoices, which is why other methods test
// whether tblPayment_ is active.
void TfrmJobs::RefreshInvoiceRows(bool last) {
  if (tblinvoice.Active()) {
    tblinvoice.Close();
  }
  tblinvoice.Open();
  if (last) tblinvoice.Last();
  if (tblPayment_.Active()) tblPayment_.Close();
  if (!tblinvoice.IsEmpty()) tblPayment_.Open();
}

// Decides what the page shows when it is entered: refuses job types that cannot be invoiced, sends
// types with shipping to the shipping tab, and otherwise prepares the invoicing tab and offers to
// create an invoice.
void TfrmJobs::InvoiceTabShown() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string jobType = ShownJobType();
  if (!jobType.empty() && IsNoInvoiceBasis(InvoiceBasis())) {
    // The form goes back to the list before the error is raised, so the user is not left on a page
    // that does not apply to the job type.
    ResetToListPage();
    throw core::EVyxError(kNoInvoiceType);
  }
  ActualQtyBasis = InvoiceBasis() == "Actual Qty";
  RefreshInvoiceRows(false);
  // For these types the method ends on the shipping tab. The check of the basis, the totals and
  // the offer to create an invoice then wait until the user moves to the invoicing tab and
  // PgcInvoiceChange runs.
  if (TypeUsesShipping()) {
    TabShipping->SetTabVisible(true);
    TabInvoicing->SetTabVisible(true);
    PgcInvoice->SetActivePage(TabShipping);
    ShippingPageShown();
    return;
  }
  TabShipping->SetTabVisible(false);
  TabInvoicing->SetTabVisible(true);
  PgcInvoice->SetActivePage(TabInvoicing);
  // The print button needs both the user's right to invoice and at least one invoice. The same
  // test is repeated wherever the rows may have changed.
  btnInvoice->SetEnabled(shell::UserCanInvoice && !tblinvoice.IsEmpty());
  if (!ActualQtyBasis) {
    ResetToListPage();
    throw core::EVyxError(kNotActualQty);
  }
  dbgInvDetail->ColumnByFieldName("DUEDATE")->ReadOnly = true;
  Label14->SetVisible(true);
  NormaliseInvoiceFields();
  CalcUninvoicedTotals();
  UpdateToBeInvoiced();
  const std::string status = JobStatus();
  // The open line query is used when there is one; otherwise the database is asked, since the
  // lines may not have been opened for this order yet.
  const bool hasLines = tblJobdet.Active()
                            ? !tblJobdet.IsEmpty()
                            : core::RoutineHasRow("select first 1 JOBDETNO from JOBDETL where JOBNO = :JOBNO",
                                                  {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  // Only an order that has lines and stands at ORDERED or INVOICED goes on. In any other status
  // the invoices can be looked at, but printing and creating are switched off.
  if (!hasLines || status == "TEMPLATE" || (status != "ORDERED" && status != "INVOICED")) {
    btnInvoice->SetEnabled(false);
    bbnAddLine->SetEnabled(false);
    return;
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // Counts lines where the invoiced quantity differs from the actual or from the ordered one, so
  // ordered goods not yet picked also bring up the question. With 10 ordered, 0 picked and 0
  // invoiced the user is asked and then offered picking; with 10 in all three there is no
  // question.
  const double differing = core::RoutineFirstFloat(
      "select count(*) from JOBDETL where JOBNO = :JOBNO and (abs(coalesce(ACTQTY, 0) - coalesce(INVOICEQTY, 0)) >= "
      "0.000001 or abs(coalesce(QTY, 0) - coalesce(INVOICEQTY, 0)) >= 0.000001)",
      {{"JOBNO", jobNo}});
  if (differing != 0 &&
      ui::MessageDlg("Do you wish to create an Invoice?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    // A pending edit is written first, because creating an invoice ends in RefreshInvoiceRows,
    // which closes the query under it.
    PostIfEditing(tblinvoice, true);
    // This is a lambda because it is asked twice, before and after the picking screen, and picking
    // can change the stored quantities in between. It reads the database and not the line rows on
    // screen.
    auto picked = [&] {
      return core::RoutineHasRow(
          "select JOBNO, ACTQTY, INVOICEQTY from JOBDETL WHERE JOBNO = :JOBNO and (ACTQTY - INVOICEQTY) <> 0 ",
          {{"JOBNO", jobNo}});
    };
    if (!picked() &&
        ui::MessageDlg("No items have been picked for shipment. \r\rDo you wish to pick items now?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes &&
        core::TJobUtils::GetJobTypeClassGroup(ShownJobType()) == "Sales Orders") {
      coreui::TVyxFormLinker::ShowOrderPicking(jobNo);
      if (tblJobdet.Active()) tblJobdet.Refresh();
    }
    if (picked()) CreateActualQtyInvoices();
  }
  // Evaluated again because the first invoice may just have been created.
  btnInvoice->SetEnabled(shell::UserCanInvoice && !tblinvoice.IsEmpty());
  bbnAddLine->SetEnabled(true);
  if (ui::TGridColumn* suffix = dbgInvDetail->ColumnByFieldName("SUBNO")) dbgInvDetail->SetFocusedColumn(suffix);
}

// Clears allowChange to keep the user on the current tab when its pending row cannot be posted.
// Leaving the invoicing tab depends on the payments, leaving the shipping tab on the shipment
// record.
void TfrmJobs::PgcInvoiceChanging(bool& allowChange) {
  if (PgcInvoice->ActivePage() == TabInvoicing && tblPayment_.Active() && !PostIfEditing(tblPayment_, false))
    allowChange = false;
  if (PgcInvoice->ActivePage() != TabShipping) return;
  if (!PostIfEditing(tblShipMaster_, true)) allowChange = false;
  // Invoices by actual quantity are made from shipments: without one the page stays.
  else if (ActualQtyBasis && tblShipMaster_.Active() && tblShipMaster_.IsEmpty()) allowChange = false;
}

// The counterpart of InvoiceTabShown for types with shipping: it sets up the invoicing tab once
// the user has moved there from the shipping tab.
void TfrmJobs::PgcInvoiceChange() {
  if (PgcInvoice->ActivePage() == TabShipping) ShippingPageShown();
  if (PgcInvoice->ActivePage() != TabInvoicing) return;
  ActualQtyBasis = InvoiceBasis() == "Actual Qty";
  if (!ActualQtyBasis) throw core::EVyxError(kNotActualQty);
  btnInvoice->SetEnabled(shell::UserCanInvoice && tblinvoice.Active() && !tblinvoice.IsEmpty());
  dbgInvDetail->ColumnByFieldName("DUEDATE")->ReadOnly = true;
  Label14->SetVisible(true);
  NormaliseInvoiceFields();
  CalcUninvoicedTotals();
  UpdateToBeInvoiced();
  // The whole order, tax included, however much of it is invoiced.
  const double orderTotal = core::RoutineFirstFloat(
      "select coalesce(sum(coalesce(EXTPRICE, 0) + coalesce(TAX, 0)), 0) from JOBDETL where JOBNO = :JOBNO",
      {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  // The added 0.001 lifts a sum that floating point left just under half a cent: 12.3449999
  // becomes 12.3459999, which rounds to 12.35 and not to 12.34.
  lbltobein1->SetCaption(core::LoadDecimalSettings().FormatMoney(true, orderTotal + 0.001));
  if (JobStatus() != "TEMPLATE" && CountLinesToInvoice() != 0 &&
      ui::MessageDlg("Do you wish to create an Invoice?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    // For types with shipping an invoice is made only once the order is fully shipped. Until then
    // the user is told to process the shipment and nothing is created.
    if (TypeUsesShipping() && !core::JobIsFullyShipped(tblJobs.FieldByName("JOBNO").AsString()))
      ui::MessageDlg(kShipmentFirst, ui::TMsgDlgType::mtInformation, ui::mbOK);
    else
      CreateActualQtyInvoices();
  }
  if (ui::TGridColumn* suffix = dbgInvDetail->ColumnByFieldName("SUBNO")) dbgInvDetail->SetFocusedColumn(suffix);
  bbnAddLine->SetEnabled(true);
  btnInvoice->SetEnabled(shell::UserCanInvoice && !tblinvoice.IsEmpty());
}

// Runs the checks made on entering the page again, since the button can be pressed long after
// that. A wrong job type raises an error and nothing to invoice gives a message, while a template
// or an order without lines ends without a word.
void TfrmJobs::NewInvoiceClick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string basis = InvoiceBasis();
  // The refusal for non-charge and to-stock types is tied to a job type that exists in JOBTYPE;
  // for other types the next check decides.
  if (core::RoutineHasRow("select JOBTYPE from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", ShownJobType()}}) &&
      IsNoInvoiceBasis(basis))
    throw core::EVyxError(kNoInvoiceType);
  if (basis != "Actual Qty") throw core::EVyxError(kNotActualQty);
  const bool hasLines = core::RoutineHasRow("select first 1 JOBDETNO from JOBDETL where JOBNO = :JOBNO",
                                            {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
  if (!hasLines || JobStatus() == "TEMPLATE") return;
  if (CountLinesToInvoice() == 0) {
    ui::MessageDlg("There is nothing to invoice", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  PostIfEditing(tblinvoice, true);
  if (TypeUsesShipping() && !core::JobIsFullyShipped(tblJobs.FieldByName("JOBNO").AsString())) {
    ui::MessageDlg(kShipmentFirst, ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  CreateActualQtyInvoices();
  btnInvoice->SetEnabled(shell::UserCanInvoice && tblinvoice.Active() && !tblinvoice.IsEmpty());
}

// Lets the user choose among the billing groups of the order and makes one invoice for each chosen
// row. A row that fails a check is reported and skipped, but an exception while saving ends the
// loop, so the rows after it are not tried.
void TfrmJobs::CreateActualQtyInvoices() {
  if (InvoiceBasis() != "Actual Qty") {
    ui::MessageDlg(std::string("Error: ") + kNotActualQty, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  ui::TOwned<TfrmActualInvoice> dialog(ui::Create<TfrmActualInvoice>(nullptr));
  dialog->FormCreate(jobNo);
  if (dialog->ShowModal() != ui::mrOk) return;
  // The rows belong to the dialog, so the dialog has to live until the loop is done.
  db::TMemData& rows = dialog->dxMemActualInvoice_;
  // The last tick in the Selected column may still be an unposted edit; posting it makes sure the
  // loop sees it.
  if (rows.IsEditing()) rows.Post();
  for (rows.First(); !rows.Eof(); rows.Next()) {
    if (rows.FieldByName("Selected").AsString() != "T") continue;
    const std::string billCust = rows.FieldByName("BILLCUST").AsString();
    // The order is read again from the database for each row, as it may have been removed while
    // the dialog was open.
    auto order = core::OpenRoutineQuery(
        "Select CUSTNAME, CUSTADD1,CUSTADD2,CUSTADD3,CUSTADD4,CONTACT,CUSTACODE,CUSTSTATE from JOBS where JOBNO = "
        ":JOBNO",
        {{"JOBNO", jobNo}});
    if (order->Eof()) {
      ui::MessageDlg(
          "Error: Could not find a record for SO No. " + jobNo + ".  No invoices will be created for this SO.",
          ui::TMsgDlgType::mtError, ui::mbOK);
      continue;
    }
    const std::string orderCustomer = order->FieldByName("CUSTNAME").AsString();
    // Both sides get the order's customer as the second argument, so they are keyed by the same
    // rule. A group billed to a different customer from the order's gets a message and no invoice.
    if (BillingGroupKey(billCust, orderCustomer) != BillingGroupKey(orderCustomer, orderCustomer)) {
      ui::MessageDlg("Error: The billing customer for SO No. " + jobNo + " (" + orderCustomer +
                         ") is different from the line item billing customer for this " + "group of lines (" +
                         billCust + ").  No invoices will be " + "created for this SO and billing customer.  ",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      continue;
    }
    order->Close();
    coreui::ShowPleaseWait("Creating invoice....");
    try {
      core::TSalesInvoice invoice;
      invoice.LoadOrderInvoice(jobNo, orderCustomer, core::GetServerTimestamp());
      // The amounts are set after the load and before the save, so the figures the user saw in the
      // dialog are the ones stored. The names cross over: the invoice's Amount is the row's TOTAL
      // with tax, while the row's AMOUNT is the invoice's Nett.
      invoice.Amount = core::RoundTo2Decimals(rows.FieldByName("TOTAL").AsFloat());
      invoice.Tax = core::RoundTo2Decimals(rows.FieldByName("TAX").AsFloat());
      invoice.Nett = core::RoundTo2Decimals(rows.FieldByName("AMOUNT").AsFloat());
      invoice.Save();
    } catch (...) {
      // The wait window must go on both ways out; left up after an error, it would stay over the
      // message.
      coreui::HidePleaseWait();
      throw;
    }
    coreui::HidePleaseWait();
    RefreshInvoiceRows(true);
    if (tblJobdet.Active()) tblJobdet.Refresh();
    UpdateToBeInvoiced();
  }
}

// Serves three uses: designing the layout, which needs no invoice, previewing, and printing.
// Preview and print share the same checks, but only a print of an invoice with an empty status
// marks it as printed, offers deposits and moves the order's status on.
void TfrmJobs::btnInvoiceClick(bool preview, bool design) {
  if (!shell::UserCanInvoice) return;
  // The print is a function slot held by reference; it may be empty, so each use tests it first.
  auto& print = coreui::JobPrintServices().ShowInvoicePrint;
  // The print is receivables'; a tool without it says so.
  auto notice = [] { shell::ShowScreenNotice("Invoice", "TfrmInvoicePrint"); };
  if (design) {
    if (print)
      print(true, "", tblJobs.Active() ? tblJobs.FieldByName("ISMAIL").AsString() == "T" : false, false, "", "frmjobs",
            tblJobs.Active() ? tblJobs.FieldByName("FIXED").AsString() == "T" : false, false);
    else
      notice();
    return;
  }
  if (!tblinvoice.Active() || tblinvoice.IsEmpty()) return;
  PostIfEditing(tblinvoice, true);
  // An invoice without lines is removed, on preview as well as on print. The delete runs
  // tblinvoice_BeforeDelete, so the shipments tied to it are released too.
  if (core::InvoiceHasNoLines(tblinvoice.FieldByName("JOBNO").AsString(), tblinvoice.FieldByName("SERNO").AsFloat())) {
    ui::MessageDlg("Sorry - The Invoice has no Detail lines and will be backed out, Please re-create invoice again",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    tblinvoice.Delete();
    return;
  }
  const std::string status = base::Trim(tblinvoice.FieldByName("STATUS").AsString());
  // An empty status marks an invoice that has not been printed. The value is taken now because the
  // steps below change the status and reload the row.
  const bool firstPrint = !preview && status.empty();
  const std::string customer = base::Trim(tblJobs.FieldByName("CUSTNAME").AsString());
  const std::string delivery = base::Trim(tblJobs.FieldByName("CUSTDELNAME").AsString());
  if (customer.empty() || delivery.empty())
    throw core::EVyxError("Sorry - There is no customer against this job, you are unable to print an invoice");
  if (tblinvoice.FieldByName("INVDATE").IsNull()) throw core::EVyxError("Sorry - You need to enter an Invoice Date");
  // The ledger check is limited to unprinted invoices, so a reprint still works when the ledger
  // would no longer accept the date.
  if (status.empty()) CheckInvoiceDate(tblinvoice.FieldByName("INVDATE").AsDateTime());
  // A blank sub-number is accepted only on an invoice for 100 percent of the order, where no other
  // part has to be told apart from it.
  if (base::Trim(tblinvoice.FieldByName("SUBNO").AsString()).empty() &&
      tblinvoice.FieldByName("PERCENT").AsFloat() != 100)
    throw core::EVyxError("Sorry - You need to enter an Invoice Sub-No");
  const std::string jobNo = tnJobs->ActivePage() == tbsList && qryJobs.Active() && !qryJobs.IsEmpty()
                                ? qryJobs.FieldByName("JOBNO").AsString()
                                : tblJobs.FieldByName("JOBNO").AsString();
  if (firstPrint) {
    // Both keys are read before the reload below, which loses the current row.
    const double serNo = tblinvoice.FieldByName("SERNO").AsFloat();
    const double refNo = tblinvoice.FieldByName("REFNO").AsFloat();
    // The status is set in the database and not in the open row. Without the reload and the
    // locate, the row would still show an empty status, and the test after the print would not
    // move the order on.
    if (core::SetInvoiceStatus(tblinvoice.FieldByName("JOBNO").AsString(), "Printed", serNo)) {
      RefreshInvoiceRows(false);
      tblinvoice.Locate("REFNO", base::Variant(refNo));
      bbnDelete->SetCaption("&Reverse");
      bbnDelete->SetHint("Reverse the selected record");
    }
    // Deposits are offered only against an amount above zero. Those on the order are looked up by
    // job number, the unassigned ones by the invoice's customer, and the question is worded for
    // whichever of the two exist.
    if (tblinvoice.FieldByName("AMOUNT").AsFloat() > 0) {
      const bool onOrder = core::TCustUtils::SOHasOpenDeposits(jobNo);
      const bool unassigned =
          core::TCustUtils::CustHasOpenUnassignedDeposits(tblinvoice.FieldByName("CUSTNAME").AsString());
      std::string question;
      if (onOrder && unassigned)
        question =
            "There is a deposit on this order.  There are also other open deposits for this customer.\r\rWould you "
            "like to apply any of these deposits to this invoice?";
      else if (onOrder)
        question = "There is a deposit on this order.\r\rWould you like to apply this deposit to this invoice?";
      else if (unassigned)
        question =
            "There are open deposits for this customer.\r\rWould you like to apply any of these deposits to this "
            "invoice?";
      if (!question.empty() && ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
        ShowApplyDeposits(refNo);
        // Applying deposits works on stored data, so the row is read again before the print uses
        // it.
        RefreshInvoiceRows(false);
        tblinvoice.Locate("REFNO", base::Variant(refNo));
      }
    }
  }
  // Noted before the print, because the print itself can close or finish the order, and
  // FirstPrintMovedStatus needs the earlier status to see that it changed.
  const std::string statusBeforePrint = base::UpperCase(base::Trim(JobStatus()));
  if (print)
    print(false, jobNo, tblJobs.FieldByName("ISMAIL").AsString() == "T", firstPrint,
          tblinvoice.FieldByName("INVUNINO").AsString(), "frmjobs", tblJobs.FieldByName("FIXED").AsString() == "T",
          preview);
  else
    notice();
  // The status is tested again on the reloaded row: if SetInvoiceStatus did not mark the invoice,
  // the order stays where it is.
  if (firstPrint && base::Trim(tblinvoice.FieldByName("STATUS").AsString()) == "Printed") {
    // The order moves on with its first printed invoice; a finished or closed order stays as it is.
    const std::string orderStatus = base::UpperCase(base::Trim(core::TJobUtils::GetJobStatus(jobNo)));
    if (orderStatus != "FINISHED" && orderStatus != "CLOSED") core::TJobUtils::UpdateJobStatus(jobNo, "INVOICED");
    FirstPrintMovedStatus(statusBeforePrint);
  }
}

void TfrmJobs::FirstPrintMovedStatus(const std::string& before) {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // A pending edit of the order is dropped, not saved, so that the refresh can bring in the status
  // the print has stored.
  if (tblJobs.IsEditing()) tblJobs.Cancel();
  tblJobs.Refresh();
  const std::string after = base::UpperCase(base::Trim(JobStatus()));
  SetStatusTextQuietly(after);
  // The customer fields are locked only at the step into INVOICED; printing a second invoice on an
  // order already there changes nothing.
  if (after == "INVOICED" && before != "INVOICED") SetCustomerFieldsEnabled(false);
  // A fully invoiced order was closed or finished by the print: the status rules run as for an automatic close.
  if ((after == "CLOSED" || after == "FINISHED") && before != "FINISHED" && before != "CLOSED") {
    cboStatusChange(true);
    PostIfEditing(tblJobs, true);
  }
}

// Reverses or deletes the selected invoice, going by the button's caption. The caption is
// therefore state and not just text: UpdateInvoiceDeleteCaption, dbgInvDetailEnter and
// btnInvoiceClick set it, and changing "&Reverse" in one place alone would send a printed invoice
// down the delete path.
void TfrmJobs::InvoiceDeleteClick() {
  if (!tblinvoice.Active() || tblinvoice.IsEmpty()) return;
  const double refNo = tblinvoice.FieldByName("REFNO").AsFloat();
  if (bbnDelete->Caption() == "&Reverse") {
    // Only live payments block the reversal. A payment that has been reversed, or that is itself a
    // reversal, is left out, so an invoice becomes reversible once its payments are undone.
    if (core::RoutineHasRow("select first 1 P.PAYMENTNO from PAYMENT P join PAYMASTER M on M.PAYMASTNO = P.PAYMASTNO "
                            "where P.REFNO = :REFNO and M.PMST_REVERSED = 'F' and M.PMST_REVERSAL = 'F'",
                            {{"REFNO", refNo}})) {
      ui::MessageDlg(
          "Payments have been made on this invoice.\r\rTo reverse this invoice you must first reverse the payments "
          "(AR - Customer Payments).",
          ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
    if (ui::MessageDlg("Please confirm - reverse this invoice?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
      return;
    PostIfEditing(tblinvoice, true);
    coreui::ShowPleaseWait("Reversing....");
    try {
      // A reversal is loaded from the invoice and saved through the same class that creates
      // invoices; the row itself is not deleted here.
      core::TSalesInvoice invoice;
      invoice.LoadReversal(refNo);
      invoice.Save();
    } catch (...) {
      coreui::HidePleaseWait();
      throw;
    }
    coreui::HidePleaseWait();
    RefreshInvoiceRows(false);
    ui::MessageDlg("The invoice was successfully reversed.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (InvoicePaymentCount(refNo) > 0) return;
  if (ui::MessageDlg("Are you sure you wish to delete this Invoice", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  if (tblinvoice.FieldByName("REVERSED").AsString() == "T") throw core::EVyxError("This Invoice has been reversed");
  const std::string jobNo = tblinvoice.FieldByName("JOBNO").AsString();
  const std::string subNo = tblinvoice.FieldByName("SUBNO").AsString();
  // The flag tells whether this method opened the transaction. Commit and rollback act only then,
  // and an outer transaction is left for its owner to end.
  const bool started = core::StartTransactionIfNone(core::getDatabase(&tblinvoice));
  try {
    // The invoiced quantities are given back to the order lines before the delete, because
    // tblinvoice_BeforeDelete removes the INVDETL rows this statement adds up. A line with 10
    // invoiced, 4 of them on this invoice, goes back to 6. The exists clause leaves lines that are
    // not on the invoice untouched.
    if (InvoiceBasis() == "Actual Qty") {
      core::ExecRoutineSql(
          "update JOBDETL D set INVOICEQTY = coalesce(D.INVOICEQTY, 0) - (select coalesce(sum(I.QTY), 0) from INVDETL "
          "I "
          "where I.JOBNO = :JOBNO and I.SERNO = :SERNO and I.INVDETLNO = D.JOBDETNO) where D.JOBNO = :JOBNO2 and "
          "exists (select 1 from INVDETL I where I.JOBNO = :JOBNO3 and I.SERNO = :SERNO2 and I.INVDETLNO = D.JOBDETNO)",
          {{"JOBNO", jobNo},
           {"SERNO", tblinvoice.FieldByName("SERNO").AsFloat()},
           {"JOBNO2", jobNo},
           {"JOBNO3", jobNo},
           {"SERNO2", tblinvoice.FieldByName("SERNO").AsFloat()}});
    }
    core::ClearPickCharInvoice(jobNo, subNo);
    tblinvoice.Delete();
    core::CommitIfStarted(core::getDatabase(&tblinvoice), started);
  } catch (...) {
    core::RollbackIfStarted(core::getDatabase(&tblinvoice), started);
    throw;
  }
  if (tblJobdet.Active()) tblJobdet.Refresh();
}

// Runs ahead of every delete on the query, so no invoice lines are left without an invoice and no
// shipment keeps pointing to a deleted one.
void TfrmJobs::tblinvoice_BeforeDelete() {
  DeleteInvoiceLines();
  ReleaseInvoiceShipments(tblinvoice.FieldByName("JOBNO").AsString(), tblinvoice.FieldByName("SUBNO").AsString());
}

void TfrmJobs::DeleteInvoiceLines() {
  core::ExecRoutineSql(
      "delete from INVDETL where JOBNO = :JOBNO and SERNO = :SERNO",
      {{"JOBNO", tblinvoice.FieldByName("JOBNO").AsString()}, {"SERNO", tblinvoice.FieldByName("SERNO").AsFloat()}});
}

// The shipments go back to not shipped and lose their sub-number, which unties them from the
// invoice. The job number is needed as well, since sub-numbers are unique only within a job.
void TfrmJobs::ReleaseInvoiceShipments(const std::string& jobNo, const std::string& subNo) {
  core::ExecRoutineSql("update SHIPMASTER set SHIPPED = 'F', SUBNO = null where JOBNO = :JOBNO and SUBNO = :SUBNO",
                       {{"JOBNO", jobNo}, {"SUBNO", subNo}});
}

// A printed invoice keeps its amounts, dates and numbers: the status is the one stored now, read with the row
// locked in the change's transaction, since another user may have printed the invoice after this screen read it.
void TfrmJobs::RefuseChangeOfPrintedInvoice() {
  // A new row has no stored status to protect, so only edits are checked.
  if (tblinvoice.State() != db::TDataSetState::dsEdit) return;
  bool guarded = false;
  for (const char* name : {"AMOUNT", "INVDATE", "DUEDATE", "INVUNINO", "SUBNO", "DEPOSITS"}) {
    const db::TField& field = tblinvoice.FieldByName(name);
    // A change is a switch between null and a value, or two values that differ. Null is tested
    // first so that two nulls count as equal, and typing the old value back in does not count as a
    // change.
    const base::Variant now = field.Value(), before = field.OldValue();
    if (now.IsNull() != before.IsNull() || (!now.IsNull() && !(now == before))) guarded = true;
  }
  // Other fields, such as the notes and the statement choice, may still change on a printed
  // invoice, and saving them takes no lock.
  if (!guarded) return;
  const std::string status = core::LockedInvoiceStatus(tblinvoice.FieldByName("REFNO").AsFloat());
  if (status == "Printed" || status == "Credited") throw core::EVyxError(kPrintedInvoice);
}

void TfrmJobs::tblinvoice_BeforePost() {
  db::TField& refNo = tblinvoice.FieldByName("REFNO");
  // The reference number has to be set before the duplicate check below: in SQL a comparison of
  // REFNO with null is never true, so the check would find nothing.
  if (refNo.IsNull() || refNo.AsFloat() == 0) refNo.SetAsFloat(core::TDBUtils::GetNextRefNo());
  db::TField& subNo = tblinvoice.FieldByName("SUBNO");
  // Without a sub-number the invoice takes its serial number as text, so SERNO 3 gives "3".
  if (base::Trim(subNo.AsString()).empty())
    subNo.SetAsString(base::FloatToStr(tblinvoice.FieldByName("SERNO").AsFloat()));
  if (core::RoutineHasRow(
          "select first 1 REFNO from INVOICE where JOBNO = :JOBNO and SUBNO = :SUBNO and REFNO <> :REFNO",
          {{"JOBNO", tblinvoice.FieldByName("JOBNO").AsString()},
           {"SUBNO", subNo.AsString()},
           {"REFNO", refNo.AsFloat()}}))
    throw core::EVyxError("Sorry - This Invoice Sub No already exists");
  if (tblinvoice.FieldByName("DUEDATE").IsNull()) tblinvoice.FieldByName("DUEDATE").SetAsDateTime(base::Date());
  // With deposits, NETAMOUNT is what is left to pay: an amount of 110 with 30 in deposits gives
  // 80. Without deposits it is 0 and not the full amount, and both labels are blank.
  const double deposits = tblinvoice.FieldByName("DEPOSITS").AsFloat();
  if (deposits != 0) {
    tblinvoice.FieldByName("NETAMOUNT").SetAsFloat(tblinvoice.FieldByName("AMOUNT").AsFloat() - deposits);
    tblinvoice.FieldByName("LABELDEPOSIT").SetAsString("Deposit Amt:");
    tblinvoice.FieldByName("LABELDUE").SetAsString("DUE:");
  } else {
    tblinvoice.FieldByName("NETAMOUNT").SetAsFloat(0);
    tblinvoice.FieldByName("LABELDEPOSIT").SetAsString("");
    tblinvoice.FieldByName("LABELDUE").SetAsString("");
  }
  const std::string basis = InvoiceBasis();
  // The job type is refused here only while the invoice page is showing; a post made from another
  // page passes.
  if (tnJobs->ActivePage() == tbsInvoice && IsNoInvoiceBasis(basis)) {
    if (dbgInvDetail->CanFocus()) dbgInvDetail->SetFocus();
    JobSheet1->SetCaption("Despatch");
    throw core::EVyxError(kNoInvoiceType);
  }
  if (basis == "Actual Qty" && tblinvoice.FieldByName("ACTPERC").AsFloat() != 100)
    tblinvoice.FieldByName("ACTPERC").SetAsFloat(100);
}

// An empty date is allowed while editing; btnInvoiceClick refuses it when the invoice is to be
// printed or previewed.
void TfrmJobs::tblinvoice_INVDATEValidate() {
  db::TField& date = tblinvoice.FieldByName("INVDATE");
  if (!date.IsNull()) CheckInvoiceDate(date.AsDateTime());
}

void TfrmJobs::UpdateInvoiceDeleteCaption() {
  if (tnJobs->ActivePage() != tbsInvoice || !tblinvoice.Active() || tblinvoice.IsEmpty()) return;
  const double payments = InvoicePaymentCount(tblinvoice.FieldByName("REFNO").AsFloat());
  const std::string status = tblinvoice.FieldByName("STATUS").AsString();
  // A payment is enough for Reverse even when the status is not Printed, while a credited invoice
  // gets the Delete caption whatever was paid. InvoiceDeleteClick reads this caption to choose its
  // path.
  if ((payments > 0 || status == "Printed") && status != "Credited") {
    bbnDelete->SetCaption("&Reverse");
    bbnDelete->SetHint("Reverse the selected record");
  } else {
    bbnDelete->SetCaption("&Delete");
    bbnDelete->SetHint("Delete the selected record");
  }
  bbnDelete->SetEnabled(true);
}

void TfrmJobs::dbgInvDetailEnter() {
  // The button starts disabled and is enabled by the row's status, so an empty list or a credited
  // or reversed invoice leaves it off.
  bbnDelete->SetEnabled(false);
  if (tblinvoice.Active() && !tblinvoice.IsEmpty()) {
    const std::string status = tblinvoice.FieldByName("STATUS").AsString();
    if (status == "Printed") {
      bbnDelete->SetCaption("&Reverse");
      bbnDelete->SetEnabled(true);
    } else if (status != "Credited" && status != "Reversed") {
      bbnDelete->SetEnabled(true);
    }
  }
  bbnAddLine->SetCaption("Ne&w Invoice");
  pnlInvoice->SetColor(ui::clBackground);
}

// Puts the shared buttons back to their meaning for order lines. The caption has to return to
// Delete, as the same button serves the other pages, and an unfinished edit is posted on the way
// out.
void TfrmJobs::dbgInvDetailExit() {
  bbnDelete->SetCaption("&Delete");
  bbnDelete->SetEnabled(false);
  PostIfEditing(tblinvoice, true);
  bbnAddLine->SetCaption("Ne&w Line");
  pnlInvoice->SetColor(ui::clBtnFace);
}

void TfrmJobs::dbgInvDetailKeyDown(int& key) {
  const bool none = !tblinvoice.Active() || tblinvoice.IsEmpty();
  if (key == 45 || key == 40) {  // Insert, Down: no row is appended from the grid
    key = 0;
    return;
  }
  // The Delete key is swallowed on an empty list and, with a message, on a printed or credited
  // invoice.
  if (key == 46) {
    if (none) {
      key = 0;
      return;
    }
    const std::string status = tblinvoice.FieldByName("STATUS").AsString();
    if (status == "Printed" || status == "Credited") {
      ui::MessageDlg(kPrintedInvoice, ui::TMsgDlgType::mtWarning, ui::mbOK);
      key = 0;
    }
    return;
  }
  // Tab is swallowed on the last column that can be edited and on the last visible one, so it does
  // not carry the focus past the end of the row.
  if (key == 9) {
    const std::vector<ui::TGridColumn*> visible = dbgInvDetail->VisibleColumns();
    ui::TGridColumn* focused = dbgInvDetail->FocusedColumn();
    ui::TGridColumn* lastEditable = nullptr;
    for (ui::TGridColumn* column : visible)
      if (!column->ReadOnly) lastEditable = column;
    if (!visible.empty() && (focused == visible.back() || focused == lastEditable)) key = 0;
  }
}

void TfrmJobs::dbgInvDetailKeyPress(char32_t& key) {
  // Tab is let through here because dbgInvDetailKeyDown has already dealt with it.
  if (key == U'\t') return;
  // A row being inserted counts as present even though the query still holds no records, so typing
  // in it is allowed.
  const bool none = !tblinvoice.Active() || (tblinvoice.IsEmpty() && tblinvoice.State() != db::TDataSetState::dsInsert);
  if (none) {
    key = 0;
    return;
  }
  ui::TGridColumn* column = dbgInvDetail->FocusedColumn();
  const std::string field = column ? base::UpperCase(column->FieldName()) : std::string();
  // Typed characters are dropped in these two columns: the statement choice comes from its pick
  // list, and the customer name is read-only.
  if (field == "CUSTSTAMT" || field == "CUSTNAME") {
    key = 0;
    return;
  }
  const std::string status = tblinvoice.FieldByName("STATUS").AsString();
  // Stops the user at the first key, going by the status on screen. RefuseChangeOfPrintedInvoice
  // repeats the check against the stored status when the row is saved; both name the same six
  // fields and should be changed together.
  if ((status == "Printed" || status == "Credited") &&
      (field == "AMOUNT" || field == "INVDATE" || field == "DUEDATE" || field == "INVUNINO" || field == "SUBNO" ||
       field == "DEPOSITS")) {
    ui::MessageDlg(kPrintedInvoice, ui::TMsgDlgType::mtWarning, ui::mbOK);
    key = 0;
  }
}

// Adds up the tax-inclusive amounts of all the order's invoices, printed or not, and gives 0 when
// there are none.
double TfrmJobs::GetInvoicedTotal() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return 0;
  return core::RoutineFirstFloat("select coalesce(sum(AMOUNT), 0) from INVOICE where JOBNO = :JOBNO",
                                 {{"JOBNO", tblJobs.FieldByName("JOBNO").AsString()}});
}

// Works out the open amount in one of three ways: from the fixed price, from the uninvoiced totals
// for types with shipping, or from the value of the order lines. It does nothing while no order is
// open or the label has not been built yet.
void TfrmJobs::UpdateToBeInvoiced() {
  if (!tblJobs.Active() || tblJobs.IsEmpty() || !lbltobein) return;
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  // The caption and the amount appear and vanish together; with nothing left to invoice both are
  // hidden and the old figure stays unseen.
  auto show = [&](bool visible, double value) {
    lbltobeinCaption->SetVisible(visible);
    lbltobein->SetVisible(visible);
    if (visible) lbltobein->SetCaption(decimals.FormatMoney(true, value));
  };
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  const std::string basis = InvoiceBasis();
  ActualQtyBasis = basis == "Actual Qty";
  if (tblJobs.FieldByName("FIXED").AsString() == "T") {
    // The fixed price is reduced by its discount, raised by the default sales tax and lowered by
    // what is invoiced. With a price of 1000, a discount of 10 and a rate of 10 percent the order
    // is worth 990; after invoices for 400, 590 remains. A remainder under one cent either way is
    // hidden.
    const double rate = core::GetTaxSettings().GetDefaultSalesTaxRate() / 100;
    const double remaining = (1 + rate) * tblJobs.FieldByName("FIXEDPRICE").AsFloat() *
                                 (1 - tblJobs.FieldByName("FIXEDDISC").AsFloat() / 100) -
                             GetInvoicedTotal();
    show(remaining >= 0.01 || remaining <= -0.01, remaining + 0.001);
    return;
  }
  if (TypeUsesShipping()) {
    // The totals are calculated afresh because JobTotals is shared state of the form. On the
    // actual quantity basis they are used as they stand; on any other basis the invoiced sum is
    // taken off first.
    CalcUninvoicedTotals();
    const double total = ActualQtyBasis ? JobTotals.total : JobTotals.total - GetInvoicedTotal();
    show(core::RoundTo2Decimals(total) != 0, total + 0.001);
    return;
  }
  auto totals = core::OpenRoutineQuery(
      "select coalesce(sum((coalesce(ACTQTY, 0) - coalesce(INVOICEQTY, 0)) * coalesce(UNITPRCE, 0)), 0) as NETT, "
      "coalesce(sum((coalesce(ACTQTY, 0) - coalesce(INVOICEQTY, 0)) * coalesce(UNITTAX, 0)), 0) as TAX, "
      "coalesce(sum(coalesce(EXTPRICE, 0) + coalesce(TAX, 0)), 0) as TOTALVALUE from JOBDETL where JOBNO = :JOBNO",
      {{"JOBNO", jobNo}});
  const double value = totals->FieldByName("TOTALVALUE").AsFloat();
  lbltobein1->SetCaption(decimals.FormatMoney(true, core::RoundTo2Decimals(value)));
  // The open amount is the value of the whole order less what is invoiced, not just of the picked
  // goods: an order of 250 with 100 invoiced shows 150. It can be negative, and the label is
  // hidden only when the amount is zero to two decimals.
  const double d = core::RoundTo2Decimals(value - GetInvoicedTotal());
  show(core::CompareAtDecimals(d, 0, 2) != 0, d);
}

}  // namespace sales
