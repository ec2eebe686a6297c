#pragma once
// "Invoice Detail Line Print Options": before an invoice prints, the lines without a price (and lines already
// marked) may be left off the printed invoice; the choice is kept in INVDETL.NOTPRTONINV.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace receivables {

class TfrmInvoiceDetail : public ui::TForm {
 public:
  explicit TfrmInvoiceDetail(ui::TComponent* owner = nullptr);
  ~TfrmInvoiceDetail() override;

  // Shows the dialog modally for the invoice's lines (job number and serial number) when at least one line is
  // a candidate: a zero extended price at 2 decimals, or already marked. Whether it was shown.
  static bool ShowPrintOptions(const std::string& jobNo, double serNo);

  // Fills the candidate lines; their count.
  int LoadLines(const std::string& jobNo, double serNo);
  // Writes the changed marks and closes with OK.
  void BitBtnOKClick();

  db::TMemData memInvDetail;
  db::TDataSource dsInvDetail;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *BitBtnOK, *BitBtnCancel;
};

}  // namespace receivables
