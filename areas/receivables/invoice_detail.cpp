/*
 * Copies an invoice's candidate lines from INVDETL into an in-memory table, lets the user tick
 * them in a grid, and writes back the marks that differ. ShowPrintOptions drives it: the
 * constructor builds table and grid, LoadLines fills the table, and the dialog opens only if that
 * gave rows. Each row carries the mark twice, NOTPRTONINV as loaded and EDITNOTPRT as edited, so
 * BitBtnOKClick can tell changed rows from untouched ones. Cancel leaves INVDETL as it was.
 */
#include "areas/receivables/invoice_detail.h"

#include "areas/receivables/ar_screen_parts.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace receivables {

TfrmInvoiceDetail::TfrmInvoiceDetail(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmInvoiceDetail");
  SetCaption("Invoice Detail Line Print Options");
  SetBounds(0, 0, 640, 360);
  memInvDetail.Name = "memInvDetail";
  memInvDetail.FieldDefs.Add("ITEMHUNO", db::TFieldType::ftFloat);
  memInvDetail.FieldDefs.Add("REFID", db::TFieldType::ftString, 30);
  memInvDetail.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  memInvDetail.FieldDefs.Add("UNITPRCE", db::TFieldType::ftFloat);
  memInvDetail.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  memInvDetail.FieldDefs.Add("UNIT", db::TFieldType::ftString, 10);
  memInvDetail.FieldDefs.Add("NOTPRTONINV", db::TFieldType::ftString, 1);
  memInvDetail.FieldDefs.Add("EDITNOTPRT", db::TFieldType::ftString, 1);
  memInvDetail.CreateDataSet();
  dsInvDetail.SetDataSet(&memInvDetail);

  dxDBGrid1 = MakeDataGrid(*this, this, "dxDBGrid1", "Invoice Lines", &dsInvDetail);
  dxDBGrid1->KeyFieldName = "ITEMHUNO";
  for (auto [field, caption] : {std::pair{"REFID", "Reference"}, {"DESCRIPT", "Description"},
                                {"UNITPRCE", "Unit Price"}, {"QTY", "Qty"}, {"UNIT", "Unit"}})
    dxDBGrid1->CreateColumn(field, caption)->ReadOnly = true;
  ui::TGridColumn* dontPrint = dxDBGrid1->CreateColumn("EDITNOTPRT", "Don't Print");
  dontPrint->Kind = ui::TColumnKind::ckCheck;

  BitBtnOK = coreui::MakeButton(this, this, "BitBtnOK", "&OK", "", 440, 320, 90);
  BitBtnOK->OnClick = [this](ui::TComponent*) { BitBtnOKClick(); };
  BitBtnCancel = coreui::MakeButton(this, this, "BitBtnCancel", "&Cancel", "", 540, 320, 90);
  BitBtnCancel->SetCancel(true);
  BitBtnCancel->SetModalResult(ui::mrCancel);
}

// The grid lets go of the table first, so it no longer follows it while an edit left open by
// Cancel is dropped.
TfrmInvoiceDetail::~TfrmInvoiceDetail() {
  dxDBGrid1->SetDataSource(nullptr);
  if (memInvDetail.IsEditing()) memInvDetail.Cancel();
}

int TfrmInvoiceDetail::LoadLines(const std::string& jobNo, double serNo) {
  memInvDetail.EmptyTable();
  const std::string subNo = core::RoutineFirstText(
      "select SUBNO from INVOICE where JOBNO = :JOBNO and SERNO = :SERNO", {{"JOBNO", jobNo}, {"SERNO", serNo}});
  SetCaption("Invoice Detail Line Print Options for " + jobNo + "-" + subNo);
  int count = 0;
  for (auto q = core::OpenRoutineQuery(
           "select ITEMHUNO, REFID, DESCRIPT, UNITPRCE, QTY, UNIT, EXTPRICE, NOTPRTONINV from INVDETL where "
           "JOBNO = :JOBNO and SERNO = :SERNO order by SORTNO, INVDETLNO",
           {{"JOBNO", jobNo}, {"SERNO", serNo}});
       !q->Eof(); q->Next()) {
    const bool marked = base::Trim(q->FieldByName("NOTPRTONINV").AsString()) == "T";
    const double extPrice = q->FieldByName("EXTPRICE").IsNull() ? 0 : q->FieldByName("EXTPRICE").AsFloat();
    // An unmarked line stays only if its extended price is zero at 2 decimals: 0.00 is listed,
    // 0.01 is skipped, and a NULL price counts as 0. A marked line is listed whatever its price,
    // so that its mark can be taken off again.
    if (!marked && core::CompareAtDecimals(extPrice, 0, 2) != 0) continue;
    memInvDetail.Append();
    for (const char* f : {"ITEMHUNO", "REFID", "DESCRIPT", "UNITPRCE", "QTY", "UNIT"})
      memInvDetail.FieldByName(f).SetValue(q->FieldByName(f).Value());
    // Both fields start from the same normalized T or F. A NULL mark becomes F in both, so a box
    // left alone does not count as a change.
    memInvDetail.FieldByName("NOTPRTONINV").SetAsString(marked ? "T" : "F");
    memInvDetail.FieldByName("EDITNOTPRT").SetAsString(marked ? "T" : "F");
    memInvDetail.Post();
    ++count;
  }
  memInvDetail.First();
  return count;
}

void TfrmInvoiceDetail::BitBtnOKClick() {
  // The row ticked last may still be in edit mode; posting it puts its tick into the table before
  // the loop reads it.
  if (memInvDetail.IsEditing()) memInvDetail.Post();
  for (memInvDetail.First(); !memInvDetail.Eof(); memInvDetail.Next()) {
    const std::string edited = memInvDetail.FieldByName("EDITNOTPRT").AsString() == "T" ? "T" : "F";
    if (edited == memInvDetail.FieldByName("NOTPRTONINV").AsString()) continue;
    core::ExecRoutineSql("update INVDETL set NOTPRTONINV = :MARK where ITEMHUNO = :ITEMHUNO",
                         {{"MARK", edited}, {"ITEMHUNO", memInvDetail.FieldByName("ITEMHUNO").AsFloat()}});
  }
  SetModalResult(ui::mrOk);
}

bool TfrmInvoiceDetail::ShowPrintOptions(const std::string& jobNo, double serNo) {
  ui::TOwned<TfrmInvoiceDetail> dialog(ui::Create<TfrmInvoiceDetail>(&ui::Application()));
  // Without candidates the form is freed unshown. True is returned after OK and Cancel alike, so
  // it says nothing about changed marks.
  if (dialog->LoadLines(jobNo, serNo) == 0) return false;
  dialog->ShowModal();
  return true;
}

}  // namespace receivables
