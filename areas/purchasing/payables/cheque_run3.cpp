/*
 * Lets the user decide which suppliers of the run are posted, then has them written to the
 * database. Setup fills memLines with the lines handed over, and the ticks can be changed one by
 * one or through a last check number. PostCheckRun collects the table with Lines, passes it to
 * PostCheckRunData and sets Posted on success. The close query looks at that flag and offers to
 * post once more while it is still false.
 */
#include "areas/purchasing/payables/cheque_run3.h"

#include <exception>

#include "areas/purchasing/invoices/amount_text.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

TfrmChequeRun3::TfrmChequeRun3(ui::TComponent* owner) : coreui::TVyxForm(owner), memLines("memLines") {
  SetName("frmChequeRun3");
  SetCaption("Post Checks");
  SetBounds(0, 0, 620, 460);
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 40);
  lblPostThru = coreui::MakeLabel(this, top, "lblPostThru", "Post thru Check No", 8, 12, 120);
  edtPostThru = MakeTextEdit(top, "edtPostThru", 132, 8, 100);
  // Runs on each change of the text, so the ticks follow while a number is being typed.
  edtPostThru->OnChange = [this](ui::TComponent*) { edtPostThruChange(); };
  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnPostChecks = coreui::MakeButton(this, buttons, "btnPostChecks", "&Post Checks", "", 8, 8, 110);
  btnPostChecks->OnClick = [this](ui::TComponent*) { btnPostChecksClick(); };
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "&Cancel ", "", 520, 8);
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  using FT = db::TFieldType;
  // One field for each member of TCheckLine; Setup writes them and Lines reads them back. "Lines"
  // is carried along without a grid column.
  memLines.FieldDefs.Add("CheckNo", FT::ftFloat);
  memLines.FieldDefs.Add("Supplier", FT::ftString, 50);
  memLines.FieldDefs.Add("PayAmount", FT::ftFloat);
  memLines.FieldDefs.Add("posted", FT::ftBoolean);
  memLines.FieldDefs.Add("Lines", FT::ftSmallint);
  memLines.CreateDataSet();
  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsLines, memLines);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"CheckNo", "Check No", 90}, Col{"Supplier", "Supplier Name", 240},
                       Col{"PayAmount", "Payment Amt", 110}, Col{"posted", "Post?", 60}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    // Only the tick can be edited; numbers and amounts are fixed by now.
    col->ReadOnly = std::string(c.field) != "posted";
  }
  dxDBGrid1->ColumnByFieldName("posted")->Kind = ui::TColumnKind::ckCheck;
  dxDBGrid1->ColumnByFieldName("PayAmount")->FooterKind = ui::TSummaryKind::skSum;
  dxDBGrid1->ColumnByFieldName("PayAmount")->DisplayFormat = "#,0.00;-#,0.00";
  coreui::BuildGridFooterSummaries(*dxDBGrid1);
  // Attached to the form and not to a button, so Cancel and the window's own close ask the same
  // question.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// The grid is unbound first, since dsLines and memLines are destroyed before the base class.
TfrmChequeRun3::~TfrmChequeRun3() { dxDBGrid1->SetDataSource(nullptr); }

void TfrmChequeRun3::ShowPostChecks(const TCheckRunValues& run, const std::vector<TCheckLine>& lines) {
  ShowSetUpModal<TfrmChequeRun3>([&](TfrmChequeRun3& form) { form.Setup(run, lines); });
}

void TfrmChequeRun3::Setup(const TCheckRunValues& run, const std::vector<TCheckLine>& lines) {
  Run = run;
  // A new run starts as not posted, which arms the question in FormCloseQuery.
  Posted = false;
  const bool printing = run.Printing();
  SetCaption(printing ? "Post Checks" : "Post Payments");
  btnPostChecks->SetCaption(printing ? "&Post Checks" : "&Post Payments");
  // Choosing by check number makes sense only for printed checks; other methods may have no
  // numbers at all.
  lblPostThru->SetVisible(printing);
  edtPostThru->SetVisible(printing);
  memLines.DisableControls();
  memLines.EmptyTable();
  for (const TCheckLine& l : lines) {
    memLines.Append();
    memLines.FieldByName("CheckNo").SetAsFloat(l.CheckNo);
    memLines.FieldByName("Supplier").SetAsString(l.Supplier);
    memLines.FieldByName("PayAmount").SetAsFloat(l.PayAmount);
    // The tick starts from what the previous screen marked, so normally the user only removes
    // ticks.
    memLines.FieldByName("posted").SetAsBoolean(l.Posted);
    memLines.FieldByName("Lines").SetAsInteger(l.Lines);
    memLines.Post();
  }
  memLines.First();
  memLines.EnableControls();
}

std::vector<TCheckLine> TfrmChequeRun3::Lines() {
  // A tick changed but not yet stored is taken in before the rows are read.
  memLines.CheckBrowseMode();
  std::vector<TCheckLine> lines;
  for (memLines.First(); !memLines.Eof(); memLines.Next())
    lines.push_back({memLines.FieldByName("CheckNo").AsFloat(), memLines.FieldByName("Supplier").AsString(),
                     memLines.FieldByName("PayAmount").AsFloat(), memLines.FieldByName("posted").AsBoolean(),
                     memLines.FieldByName("Lines").AsInteger()});
  memLines.First();
  return lines;
}

void TfrmChequeRun3::edtPostThruChange() {
  const double thru = base::StrToFloatDef(base::Trim(edtPostThru->Text()), 0);
  // Empty text, text that is no number and 0 all end here and leave the ticks alone.
  if (thru == 0) return;
  std::vector<TCheckLine> lines = Lines();
  // Each change sets all numbered lines anew. With checks 101, 102 and 103, typing "102" first
  // passes through 1 and 10, which clear the ticks, and then ticks 101 and 102 only.
  PostThruCheckNo(lines, thru);
  size_t i = 0;
  // Lines read this same table from first to last, so index i belongs to the current row.
  for (memLines.First(); !memLines.Eof(); memLines.Next(), ++i) {
    memLines.Edit();
    memLines.FieldByName("posted").SetAsBoolean(lines[i].Posted);
    memLines.Post();
  }
  memLines.First();
}

bool TfrmChequeRun3::PostCheckRun() {
  try {
    // The write is one transaction that is rolled back on failure, so after an exception nothing
    // of the run is posted and the user can try again.
    PostCheckRunData(Run, Lines());
  } catch (const std::exception& e) {
    ui::ErrorBox(std::string("An unexpected error caused posting of the check run to fail.") + "\r\n" + e.what());
    return false;
  }
  ui::ShowMessage(Run.Printing() ? "Checks posted successfully" : "Payments posted successfully");
  // Set only after success; a failure leaves it false and the question on closing still comes.
  Posted = true;
  return true;
}

void TfrmChequeRun3::btnPostChecksClick() {
  PostCheckRun();
  // Closes whatever the result. After a failure Posted is still false, so FormCloseQuery offers a
  // second attempt.
  Close();
}

void TfrmChequeRun3::FormCloseQuery(bool& canClose) {
  // Closing is never refused: the form goes away whether the user declines, the posting succeeds
  // or it fails.
  canClose = true;
  if (Posted) return;
  const bool printing = Run.Printing();
  if (ui::MessageDlg(printing ? "Checks have not been posted.  Do you wish to post these checks?"
                              : "Payments have not been posted.  Do you wish to post these payments?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    PostCheckRun();
}

}  // namespace purchasing
