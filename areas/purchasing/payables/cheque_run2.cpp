/*
 * Lists a run's suppliers with their totals and check numbers, prints a check for each when the
 * method is "PRINT", and passes the list on to posting. Setup reads the bank account's currency
 * and layout, builds the lines from the session's work rows and stores them in
 * Print.MemSumPayment, the table that the grid shows and PrintChecks walks. PrintChecks accepts
 * the layout once, then points the report at each supplier in turn and marks it posted. Only after
 * that does the button handler read the table back with Lines and open the posting screen.
 * DesignCheckLayout uses the same form, without showing it, to feed the report designer a sample
 * check.
 */
#include "areas/purchasing/payables/cheque_run2.h"

#include <filesystem>

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/payables/cheque_run3.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// The part after the semicolon formats negative amounts: with "$", -1234.5 shows as -$1,234.50.
std::string MoneyFormat(const std::string& symbol) { return symbol + "#,0.00;-" + symbol + "#,0.00"; }

// The extension is added here, so the layout name is expected without it.
std::string ReportsFile(const std::string& layout) { return ui::Application().ExeDir() + "Reports/" + layout + ".rtm"; }

}  // namespace

TfrmChequeRun2::TfrmChequeRun2(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmChequeRun2");
  SetCaption("Print Checks");
  SetBounds(0, 0, 640, 480);
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 100);
  coreui::MakeLabel(this, top, "lblBankAcct", "Banking Account", 8, 10, 110);
  edtBankAcct = MakeTextEdit(top, "edtBankAcct", 124, 6, 150);
  lblPrintDate = coreui::MakeLabel(this, top, "lblPrintDate", "Check Print Date", 8, 40, 110);
  edtPrintDate = MakeTextEdit(top, "edtPrintDate", 124, 36, 100);
  coreui::MakeLabel(this, top, "lblStartNo", "Starting Check No", 300, 10, 110);
  edtStartNo = MakeTextEdit(top, "edtStartNo", 416, 6, 100);
  coreui::MakeLabel(this, top, "lblTotalAmt", "Total Amt", 300, 40, 110);
  edtTotalAmt = MakeTextEdit(top, "edtTotalAmt", 416, 36, 120);
  for (ui::TEdit* e : {edtBankAcct, edtPrintDate, edtStartNo, edtTotalAmt}) e->SetReadOnly(true);
  ckPrintPreview = MakeCheck(top, "ckPrintPreview", "Print Preview", 8, false);
  ckPrintPreview->SetBounds(8, 70, 150, 20);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnPrintChecks = coreui::MakeButton(this, buttons, "btnPrintChecks", "&Print Checks", "", 8, 8, 100);
  btnPrintChecks->OnClick = [this](ui::TComponent*) { btnPrintChecksClick(); };
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel ", "", 540, 8);
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };

  // The grid edits the table inside Print directly, so a check number typed here is also the one
  // Lines returns.
  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsSumPayment, Print.MemSumPayment);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"CheckNo", "Check No", 90}, Col{"Supplier", "Supplier", 260}, Col{"PayAmount", "Payment Amt", 120}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    col->ReadOnly = true;
  }
  dxDBGrid1->ColumnByFieldName("PayAmount")->FooterKind = ui::TSummaryKind::skSum;
  coreui::BuildGridFooterSummaries(*dxDBGrid1);
}

// Unbinds the grid before dsSumPayment and Print are destroyed, which happens ahead of the base
// class.
TfrmChequeRun2::~TfrmChequeRun2() { dxDBGrid1->SetDataSource(nullptr); }

void TfrmChequeRun2::ShowPrintChecks(const TCheckRunValues& run) {
  ShowSetUpModal<TfrmChequeRun2>([&](TfrmChequeRun2& form) { form.Setup(run); });
}

void TfrmChequeRun2::Setup(const TCheckRunValues& run) {
  Run = run;
  // These values hold when the account has no BANKACCS row. The layout is then empty, and
  // CheckLayoutFile stops a printing run.
  Print.CurrencyWord = "Dollars";
  Print.CurrencySymbol = "$";
  CheckLayout.clear();
  if (auto q = core::OpenRoutineQuery("select CURRENCY_WORD, BACC_CURSYMBOL, CHEQUERTM from BANKACCS where BANKCODE = :B",
                                      {{"B", run.BankCode}});
      !q->Eof()) {
    Print.CurrencyWord = q->Fields(0).AsString();
    Print.CurrencySymbol = q->Fields(1).AsString();
    CheckLayout = base::Trim(q->Fields(2).AsString());
  }
  // A count of 0 or less becomes 9, because NumberChecks divides by it.
  Print.LinesPerStub = run.LinesPerStub <= 0 ? 9 : run.LinesPerStub;
  const std::string format = MoneyFormat(Print.CurrencySymbol);
  dxDBGrid1->ColumnByFieldName("PayAmount")->DisplayFormat = format;
  edtBankAcct->SetText(run.BankCode);
  edtPrintDate->SetText(base::ShortDateText(run.PayDate));
  edtStartNo->SetText(base::FormatFloat("0", run.FirstCheckNo));
  const bool printing = run.Printing();
  SetCaption(printing ? "Print Checks" : "Process Payments");
  lblPrintDate->SetCaption(printing ? "Check Print Date" : "Payment Date");
  ckPrintPreview->SetEnabled(printing);
  btnPrintChecks->SetCaption(printing ? "&Print Checks" : "&Pay");
  // Printed checks take their computed numbers; for the other methods the user may type one per
  // supplier.
  dxDBGrid1->ColumnByFieldName("CheckNo")->ReadOnly = printing;

  const std::vector<TCheckRunRow> rows = ReadCheckRunRows(run.SessionNo);
  // BuildCheckLines gives one line per supplier, numbered one after another. NumberChecks below
  // replaces those numbers where a supplier needs several forms.
  std::vector<TCheckLine> lines = BuildCheckLines(rows, printing, run.FirstCheckNo);
  double total = 0;
  // The total is summed over the invoice rows and doesn't depend on how they are grouped into
  // lines.
  for (const TCheckRunRow& r : rows) total += r.Total;
  edtTotalAmt->SetText(base::FormatFloat(format, total));
  // With first number 100 and 9 lines per stub, a supplier with 12 lines takes forms 100 and 101
  // and gets number 101. The next one with 5 lines gets 102, and NextCheckNo becomes 103.
  Run.NextCheckNo = printing ? NumberChecks(lines, run.FirstCheckNo, Print.LinesPerStub) : 0;
  db::TMemData& m = Print.MemSumPayment;
  m.DisableControls();
  m.EmptyTable();
  int id = 0;
  for (const TCheckLine& l : lines) {
    m.Append();
    m.FieldByName("RecId").SetAsInteger(++id);
    m.FieldByName("CheckNo").SetAsFloat(l.CheckNo);
    m.FieldByName("Supplier").SetAsString(l.Supplier);
    m.FieldByName("PayAmount").SetAsFloat(l.PayAmount);
    // PrintChecks sets this to true once the supplier has been handled.
    m.FieldByName("posted").SetAsBoolean(false);
    m.FieldByName("Lines").SetAsInteger(l.Lines);
    m.Post();
  }
  m.First();
  m.EnableControls();
}

std::vector<TCheckLine> TfrmChequeRun2::Lines() {
  db::TMemData& m = Print.MemSumPayment;
  // A number still being typed in the grid is finished first, otherwise the list could miss it.
  m.CheckBrowseMode();
  std::vector<TCheckLine> lines;
  // The values are given by position, so their order must stay that of the fields in TCheckLine.
  for (m.First(); !m.Eof(); m.Next())
    lines.push_back({m.FieldByName("CheckNo").AsFloat(), m.FieldByName("Supplier").AsString(),
                     m.FieldByName("PayAmount").AsFloat(), m.FieldByName("posted").AsBoolean(),
                     m.FieldByName("Lines").AsInteger()});
  m.First();
  return lines;
}

bool TfrmChequeRun2::CheckLayoutFile() {
  // The tests build on each other: a name is set, the file is there, its text mentions the needed
  // pipeline, it loads, and the loaded report uses that pipeline. The first one that fails shows
  // its message and stops the run before any check is printed.
  if (CheckLayout.empty()) {
    ui::ShowMessage("You need to assign a Check Style file name to this Bank Account through the Banking Setup menu");
    return false;
  }
  const std::string file = ReportsFile(CheckLayout);
  // The stored name becomes a path: one with a folder in it would reach outside the Reports folder.
  if (CheckLayout.find_first_of("/\\") != std::string::npos || CheckLayout.find("..") != std::string::npos ||
      !std::filesystem::is_regular_file(file)) {
    ui::ShowMessage("Check print file name does not exist in Reports directory");
    return false;
  }
  // A plain text search, done before loading, so that an older layout gets the long explanation
  // and not the short mismatch message.
  if (!core::TextFileContains(file, "ppCheckLine")) {
    ui::MessageDlg(std::string("The Check style file name(") + CheckLayout +
                       ") that is specified for this bank account will not work with the Accounts Payable changes "
                       "introduced in build 101. " +
                       "You must specify a check format that is compatable with build 101 or later. To do so, go to "
                       "Bank->Banking Setup->Bank Accounts " +
                       "and select a compatable check RTM format file for this Bank Account. " + "\r" +
                       "There are 5 standard compatable check RTM format files to choose from" +
                       "\rch-Stub-Check-Stub.rtm" + "\rch-Stub-Stub-Check.rtm" + "\rch-Check-Stub-Stub.rtm" +
                       "\rch-Stub-Check.rtm" + "\rch-Check-Stub.rtm",
                   ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  try {
    Print.ppCheckPrint.LoadFromFile(file);
  } catch (const std::exception&) {
    ui::ShowMessage("Check print rtm file does not match");
    return false;
  }
  // The name may occur in the file without being the report's own pipeline, so the loaded report
  // is tested as well, ignoring case.
  if (!base::SameText(Print.ppCheckPrint.DataPipelineName, "ppCheckLine")) {
    ui::ShowMessage("Check print rtm file does not match");
    return false;
  }
  return true;
}

void TfrmChequeRun2::PrintCheck() {
  coreui::TReportPrintSettings& settings = coreui::ReportPrintSettings();
  // The print settings are shared with other reports. Both flags are saved here and put back
  // below, on the normal path as well as when printing throws.
  const bool preview = settings.ShowPreview, dialog = settings.ShowPrintDialog;
  // One tick box drives both: ticked shows the preview and the print dialog, unticked shows
  // neither for each check.
  settings.ShowPreview = settings.ShowPrintDialog = ckPrintPreview->Checked();
  try {
    coreui::PrintReportTemplate(
        Print.ppCheckPrint, CheckLayout,
        [this](ui::TForm*, rpt::TppReport&) { Print.PrepareLayout(CheckLayout); }, this);
  } catch (...) {
    settings.ShowPreview = preview;
    settings.ShowPrintDialog = dialog;
    throw;
  }
  settings.ShowPreview = preview;
  settings.ShowPrintDialog = dialog;
  // Reached only when printing didn't throw, and after the shared settings are back in place.
  if (OnCheckPrinted) OnCheckPrinted(Print.ppCheckPrint);
}

bool TfrmChequeRun2::btnPrintChecksClick() {
  // A refused layout leaves this screen open with its list unchanged.
  if (!PrintChecks()) return false;
  // Lines is read after PrintChecks, so the suppliers arrive at the posting screen already marked.
  TfrmChequeRun3::ShowPostChecks(Run, Lines());
  Close();
  return true;
}

bool TfrmChequeRun2::PrintChecks() {
  const bool printing = Run.Printing();
  // The layout is loaded once for the whole run; PrintCheck relies on it and doesn't load it
  // again. Methods that print nothing need no layout.
  if (printing && !CheckLayoutFile()) return false;
  db::TMemData& m = Print.MemSumPayment;
  m.CheckBrowseMode();
  Print.ForgetFaceVisibility();
  for (m.First(); !m.Eof(); m.Next()) {
    // Has to come before PrintCheck, which prints whatever supplier the report's queries point at.
    Print.PointAtWorkRows(m.FieldByName("Supplier").AsString(), Run.SessionNo);
    if (printing) PrintCheck();
    // The mark follows the printing, so if a check throws, that supplier and those after it stay
    // unmarked.
    m.Edit();
    m.FieldByName("posted").SetAsBoolean(true);
    m.Post();
  }
  m.First();
  return true;
}

void TfrmChequeRun2::DesignCheckLayout() {
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmChequeRun2>();
  // Releases the form on every way out, including the early returns below and an exception.
  struct TFree {
    TfrmChequeRun2* Form;
    ~TFree() { Form->Release(); }
  } release{form};
  auto bank = core::OpenRoutineQuery("select BANKCODE, CURRENCY_WORD, BACC_CURSYMBOL, CHEQUERTM from BANKACCS order by BANKCODE");
  if (bank->Eof()) {
    ui::ShowMessage("Cashbook account is blank");
    return;
  }
  auto suppliers = core::OpenRoutineQuery("select SUPPNAME from SUPPLIER order by SUPPNAME");
  if (suppliers->Eof()) {
    ui::ShowMessage("Supplier is blank");
    return;
  }
  TCheckPrint& p = form->Print;
  p.CurrencyWord = bank->Fields(1).AsString();
  p.CurrencySymbol = bank->Fields(2).AsString();
  form->CheckLayout = base::Trim(bank->Fields(3).AsString());
  form->Run.BankCode = bank->Fields(0).AsString();
  form->Run.PayDate = base::Date();
  form->Run.FirstCheckNo = 100;
  std::string supplier = suppliers->Fields(0).AsString();
  // Looks for the first supplier that has payments, so the sample stub has lines to show. If none
  // has, the last supplier in name order is used and its stub stays empty.
  for (; !suppliers->Eof(); suppliers->Next()) {
    supplier = suppliers->Fields(0).AsString();
    p.PointAtPayments(supplier);
    if (!p.qryStub.Eof()) break;
  }
  db::TMemData& m = p.MemSumPayment;
  // One made-up row stands for the check being designed; nothing is written to the database.
  m.EmptyTable();
  m.Append();
  m.FieldByName("RecId").SetAsInteger(1);
  m.FieldByName("CheckNo").SetAsFloat(100);
  m.FieldByName("Supplier").SetAsString(supplier);
  m.FieldByName("PayAmount").SetAsFloat(134569.51);
  m.FieldByName("posted").SetAsBoolean(false);
  m.FieldByName("Lines").SetAsInteger(9);
  m.Post();
  p.PrepareLayout("ch-Stub-Check-Stub");
  coreui::DesignReport(p.ppCheckPrint, "ch-Stub-Check-Stub");
  // The queries are closed while the form still exists; the guard releases it when the function
  // ends.
  for (db::TQuery* q : {&p.qryStub, &p.qryStubCopy, &p.qrySupplier}) q->Close();
}

}  // namespace purchasing
