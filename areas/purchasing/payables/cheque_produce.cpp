/*
 * Shows the invoices of one payment session and lets the user strike some before the run goes on.
 * Setup keeps the run's values, reads the bank account row and copies the session's rows from
 * EXPENSEPAID_TEMP into memPayments, which the grid edits. Striking a row deletes it from the
 * database table as well, because the register and the next screens work from the session number
 * and not from this grid. The main button then passes a copy of the run to the check numbering
 * screen or straight to the payment list, depending on the method.
 */
#include "areas/purchasing/payables/cheque_produce.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/payables/check_report.h"
#include "areas/purchasing/payables/check_run.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"

namespace purchasing {

TfrmChequeProduce::TfrmChequeProduce(ui::TComponent* owner) : coreui::TVyxForm(owner), memPayments("memPayments") {
  SetName("frmChequeProduce");
  SetCaption("Preview Payments");
  SetBounds(0, 0, 860, 520);
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 72);
  coreui::MakeLabel(this, top, "lblBankAcct", "Banking Account", 8, 10, 100);
  cbBankAcct = ui::Create<ui::TComboBox>(top);
  cbBankAcct->SetName("cbBankAcct");
  cbBankAcct->SetParent(top);
  cbBankAcct->SetBounds(112, 6, 160, 24);
  // The account is display only: it comes from the run and is selected by ShowBankRow.
  cbBankAcct->SetEnabled(false);
  for (auto q = core::OpenRoutineQuery("select BANKCODE from BANKACCS order by BANKCODE"); !q->Eof(); q->Next())
    cbBankAcct->Items().Add(q->Fields(0).AsString());
  coreui::MakeLabel(this, top, "lblMethod", "Payment Type Method", 300, 10, 130);
  edtMethod = MakeTextEdit(top, "edtMethod", 434, 6, 100);
  edtMethod->SetReadOnly(true);
  coreui::MakeLabel(this, top, "lblPayDate", "Payment Date", 8, 42, 100);
  edtPayDate = MakeTextEdit(top, "edtPayDate", 112, 38, 100);
  edtPayDate->SetEnabled(false);
  coreui::MakeLabel(this, top, "lblPayType", "Payment Type", 300, 42, 130);
  edtPayType = MakeTextEdit(top, "edtPayType", 434, 38, 100);
  edtPayType->SetReadOnly(true);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnPrintChecks = coreui::MakeButton(this, buttons, "btnPrintChecks", "&Print Checks", "", 8, 8, 100);
  btnPrintChecks->OnClick = [this](ui::TComponent*) { btnPrintChecksClick(); };
  btnRegister = coreui::MakeButton(this, buttons, "btnRegister", "&Register", "", 116, 8);
  btnRegister->OnClick = [this](ui::TComponent*) { btnRegisterClick(); };
  btnOutput = coreui::MakeButton(this, buttons, "btnOutput", "Out&put", "", 208, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 760, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  using FT = db::TFieldType;
  // Apart from REVERSED, these names match the columns of the query in LoadList, which copies them
  // by name.
  memPayments.FieldDefs.Add("EXPENSENO", FT::ftFloat);
  memPayments.FieldDefs.Add("SUPPLIER", FT::ftString, 50);
  memPayments.FieldDefs.Add("SINVOICENO", FT::ftString, 30);
  memPayments.FieldDefs.Add("ORDDATE", FT::ftDateTime);
  memPayments.FieldDefs.Add("DUEDATE", FT::ftDateTime);
  memPayments.FieldDefs.Add("TOTAL", FT::ftFloat);
  memPayments.FieldDefs.Add("REVERSED", FT::ftString, 1);
  memPayments.CreateDataSet();
  // A struck invoice leaves the run as soon as its edit is posted.
  memPayments.AfterPost = [this](db::TDataSet& d) {
    // LoadList posts rows too, and loading_ keeps this handler out of the way while it fills the
    // table. Afterwards only a row whose REVERSED is "T" is removed; any other post passes
    // through.
    if (loading_ || d.FieldByName("REVERSED").AsString() != "T") return;
    // The work row is deleted first, while the current record still supplies its EXPENSENO; the
    // grid row follows.
    core::ExecRoutineSql("delete from EXPENSEPAID_TEMP where EXPENSENO = :NO", {{"NO", d.FieldByName("EXPENSENO").Value()}});
    d.Delete();
  };
  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsPayments, memPayments);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"SUPPLIER", "Supplier", 200}, Col{"SINVOICENO", "Invoice No", 120},
                       Col{"ORDDATE", "Invoice Date", 90}, Col{"DUEDATE", "Due Date", 90}, Col{"TOTAL", "Total", 100},
                       Col{"REVERSED", "Do Not Pay", 80}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    // The tick is the one column the user can change; the invoice data stays as it was read.
    col->ReadOnly = std::string(c.field) != "REVERSED";
  }
  ui::TGridColumn* total = dxDBGrid1->ColumnByFieldName("TOTAL");
  total->FooterKind = ui::TSummaryKind::skSum;
  core::LoadDecimalSettings().SetHomeCurrencyFormat(total);
  dxDBGrid1->ColumnByFieldName("REVERSED")->Kind = ui::TColumnKind::ckCheck;
  // Comes after FooterKind is set on TOTAL, since the summaries are built from the columns'
  // settings.
  coreui::BuildGridFooterSummaries(*dxDBGrid1);
}

// The grid lets go of dsPayments here because the members are destroyed before the base class, and
// a grid still bound would point at a data source that no longer exists.
TfrmChequeProduce::~TfrmChequeProduce() { dxDBGrid1->SetDataSource(nullptr); }

void TfrmChequeProduce::ShowPreviewPayments(const std::string& bankCode, const std::string& method,
                                            const std::string& payType, double sessionNo, base::TDateTime payDate) {
  // LinesPerStub, the check numbers and UpdateCounter keep their defaults for now;
  // btnPrintChecksClick sets what the next screen needs.
  TCheckRunValues run;
  run.BankCode = bankCode;
  run.Method = method;
  run.PayType = payType;
  run.SessionNo = sessionNo;
  run.PayDate = payDate;
  ShowSetUpModal<TfrmChequeProduce>([&](TfrmChequeProduce& form) { form.Setup(run); });
}

void TfrmChequeProduce::Setup(const TCheckRunValues& run) {
  // Run has to be stored before the two calls at the end, as ShowBankRow reads its bank code and
  // LoadList its session number.
  Run = run;
  edtMethod->SetText(run.Method);
  edtPayType->SetText(run.PayType);
  edtPayDate->SetText(base::ShortDateText(run.PayDate));
  btnPrintChecks->SetCaption(run.Printing() ? "&Print Checks" : "Pay");
  ShowBankRow();
  LoadList();
}

// The given account, or the first one when it is not there.
void TfrmChequeProduce::ShowBankRow() {
  int index = cbBankAcct->Items().IndexOf(Run.BankCode);
  if (index < 0 && cbBankAcct->Items().Count() > 0) index = 0;
  cbBankAcct->SetItemIndex(index);
  // Both values are cleared first, so an empty account list or a missing row leaves 0.
  // LinesPerStub later turns a paper length of 0 into 9.
  BankChequeNo = BankLinesOfPaper = 0;
  if (index < 0) return;
  auto q = core::OpenRoutineQuery("select CHEQUENO, LINESOFPAPER from BANKACCS where BANKCODE = :B",
                                  {{"B", cbBankAcct->Items()[index]}});
  if (q->Eof()) return;
  BankChequeNo = q->Fields(0).AsFloat();
  BankLinesOfPaper = q->Fields(1).AsFloat();
}

void TfrmChequeProduce::LoadList() {
  // Set before the first Post and cleared after the last, so that AfterPost ignores the rows being
  // filled in.
  loading_ = true;
  memPayments.DisableControls();
  memPayments.EmptyTable();
  auto q = core::OpenRoutineQuery(
      "select EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, TOTAL from EXPENSEPAID_TEMP where SESSIONID = :S "
      "order by SUPPLIER, SINVOICENO",
      {{"S", Run.SessionNo}});
  for (; !q->Eof(); q->Next()) {
    memPayments.Append();
    for (const char* f : {"EXPENSENO", "SUPPLIER", "SINVOICENO", "ORDDATE", "DUEDATE", "TOTAL"})
      memPayments.FieldByName(f).SetValue(q->FieldByName(f).Value());
    // The query has no such column; each row starts as one to be paid.
    memPayments.FieldByName("REVERSED").SetAsString("F");
    memPayments.Post();
  }
  memPayments.First();
  memPayments.EnableControls();
  loading_ = false;
}

void TfrmChequeProduce::DoNotPayCurrent() {
  // With no rows there is no current record to edit.
  if (memPayments.IsEmpty()) return;
  memPayments.Edit();
  memPayments.FieldByName("REVERSED").SetAsString("T");
  // This Post fires AfterPost, which does the actual removal, the same path a tick in the grid
  // takes.
  memPayments.Post();
}

void TfrmChequeProduce::btnRegisterClick() {
  // An edit still open in the grid is finished first, so that a tick just made removes its work
  // row before the register is printed for the session.
  memPayments.CheckBrowseMode();
  TCheckRegister report;
  report.Print(Run.SessionNo, Run.BankCode);
}

void TfrmChequeProduce::btnOutputClick() {
  // The band is added once and reused on later clicks; its caption serves as the title of the
  // output.
  if (dxDBGrid1->BandCount() == 0) dxDBGrid1->AddBand("Supplier Payments Register");
  dxDBGrid1->Bands(0).Caption = "Supplier Payments Register";
  coreui::ShowGridOutputMenu("SupplierPaymentsRegister", dxDBGrid1, btnOutput);
}

void TfrmChequeProduce::btnPrintChecksClick() {
  // Finishing the open edit comes before the empty test, because it can strike the last remaining
  // invoice. In that case no further screen opens and this one just closes.
  memPayments.CheckBrowseMode();
  if (!memPayments.IsEmpty()) {
    // The changes go into a copy, and the screen's own Run stays as Setup received it.
    TCheckRunValues run = Run;
    run.LinesPerStub = LinesPerStub(BankLinesOfPaper);
    if (run.Printing()) {
      // Printing needs check numbers, so the account's CHEQUENO goes along as a whole number.
      TfrmCheckRun::ShowCheckRun(run, static_cast<int>(BankChequeNo));
    } else {
      // Without printed checks there is no number to start from and no counter to advance.
      run.UpdateCounter = false;
      run.FirstCheckNo = 0;
      TfrmChequeRun2::ShowPrintChecks(run);
    }
  }
  Close();
}

}  // namespace purchasing
