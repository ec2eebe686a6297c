#pragma once
// "Tax Code Activity": per tax code, the net amounts and tax of supplier and customer invoices dated in a
// period (invoice basis), or of the supplier and customer payments made in it (payment basis), in four
// sections that list each document or only each code's totals.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/mem_data.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

// The four sections' rows, filled from the company database.
class TTaxActivityData {
 public:
  enum TTaxType { ttAll, ttPurchase, ttSales };
  TTaxActivityData();

  // Empties the four tables and fills those of the tax type on the basis, both dates whole days.
  void Fill(TTaxType taxType, bool paymentBasis, base::TDateTime from, base::TDateTime to);

  db::TMemData memSuppInv{"memSuppInv"}, memCustPay{"memCustPay"}, memCustInv{"memCustInv"},
      memSuppPay{"memSuppPay"};

 private:
  void FillSuppInv(base::TDateTime from, base::TDateTime to);
  void FillCustInv(base::TDateTime from, base::TDateTime to);
  void FillSuppPay(base::TDateTime from, base::TDateTime to);
  void FillCustPay(base::TDateTime from, base::TDateTime to);
};

class TfrmBActRpt : public coreui::TVyxForm {
 public:
  explicit TfrmBActRpt(ui::TComponent* owner = nullptr);

  // Design mode: "&Print" opens the report designer instead of printing.
  bool DesignMode = false;

  void btnPrintClick();
  void BuildReport();

  ui::TGroupBox *gbTaxType, *gbDates, *gbRptType, *gbBasis;
  ui::TRadioButton *rbTaxTypeAll, *rbTaxTypePurch, *rbTaxTypeSales, *rbRptTypeDetail, *rbRptTypeSummary,
      *rbRptBasisInvoice, *rbRptBasisPayment;
  ui::TDateTimePicker *edtFromDate, *edtToDate;
  ui::TButton *btnPrint, *btnClose;
  TTaxActivityData Data;
  rpt::TppDBPipeline plSuppInv{"plSuppInv", &Data.memSuppInv}, plCustPay{"plCustPay", &Data.memCustPay},
      plCustInv{"plCustInv", &Data.memCustInv}, plSuppPay{"plSuppPay", &Data.memSuppPay};
  rpt::TppReport ppbasExp;

 private:
  void ApplyReportType();
};

// The menu command; designing opens the same screen in design mode.
void ShowTaxActivityReport(bool design = false);

}  // namespace ledger
