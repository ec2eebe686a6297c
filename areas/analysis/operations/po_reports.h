#pragma once
// The fixed purchasing reports: "Received Not Invoiced Listing" (open order lines whose received value differs
// from what the supplier invoiced), "PO Listing" (orders raised in a date range, with their lines on the
// detail level) and "PO Receipts Report" (the receipts of order lines, reversals left out).
#include <string>
#include <vector>

#include "areas/analysis/sales/sales_report_form.h"
#include "platform/db/mem_data.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"

namespace analysis {

// The receipt date C.RDATE without its time of day, as the select-list column RDATE.
extern const char* const kReceiptDaySql;
// Shows or hides a component of the report; sets the caption of a label or the value of a variable. Names the
// report does not hold (a template without them) change nothing.
void ShowReportComponent(rpt::TppReport& report, const std::string& name, bool shown);
void SetReportText(rpt::TppReport& report, const std::string& name, const std::string& text);

// A captioned pick list on a panel of the form.
ui::TComboBox* AddPickList(ui::TForm& form, ui::TWinControl* parent, const std::string& name,
                           const std::string& caption, int top);
ui::TDateTimePicker* AddDateEdit(ui::TForm& form, ui::TWinControl* parent, const std::string& name,
                                 const std::string& caption, int top);
// The list's items become the first column of every row of the statement (a program constant or with
// parameters already bound by the caller).
void FillPickList(ui::TComboBox& list, db::TQuery& query, bool keepText = false);

class TfrmPORNIRecon : public TSalesReportForm {
 public:
  explicit TfrmPORNIRecon(ui::TComponent* owner = nullptr);

  db::TQuery qryLists{"qryLists"}, qryLines{"qryLines"};
  db::TMemData tblRNI{"tblRNI"};
  rpt::TppDBPipeline ppRNIPipeline{"ppRNIPipeline", &tblRNI};
  rpt::TppReport ppPORNIRecon;
  ui::TComboBox *SupplierName, *POFrom, *POTo;

  void FormCreate();
  // Lists the lines whose received and invoiced values differ at 2 decimals.
  void BuildRNITable();
  void Button1Click();
  void btnCancelClick() { Close(); }
  void Print() override { Button1Click(); }
  rpt::TppReport& OwnReport() override { return ppPORNIRecon; }
  void ppLblPOPrint();

 private:
  void BuildLayout();
};

class TfrmPOList : public TSalesReportForm {
 public:
  explicit TfrmPOList(ui::TComponent* owner = nullptr);

  db::TQuery qryLists{"qryLists"}, qryPOrder{"qryPOrder"}, qryPODetl{"qryPODetl"}, qrySupplier{"qrySupplier"};
  rpt::TppDBPipeline ppPOrder{"ppPOrder", &qryPOrder}, ppPODetl{"ppPODetl", &qryPODetl},
      ppSupplier{"ppSupplier", &qrySupplier};
  rpt::TppReport ppReportList;
  ui::TDateTimePicker *FromDate, *Todate;
  ui::TComboBox *fromSupplier, *ToSupplier;
  ui::TRadioGroup* RgStyle;  // 0 Summary, 1 Detail

  void FormCreate();
  void FromDateChange();
  void ToSupplierChange();
  void btnPrintClick();
  void btnExitClick() { Close(); }
  void Print() override { btnPrintClick(); }
  rpt::TppReport& OwnReport() override { return ppReportList; }
  // The sum of EXTPRICE over the lines of the current order.
  double OrderValue();

 private:
  void BuildLayout();
  bool adjusting_ = false;
};

class TfrmPOReceivedRpt : public TSalesReportForm {
 public:
  explicit TfrmPOReceivedRpt(ui::TComponent* owner = nullptr);

  db::TQuery qryLists{"qryLists"}, qryReceived{"qryReceived"}, qrySupplier{"qrySupplier"};
  rpt::TppDBPipeline ppReceived{"ppReceived", &qryReceived}, ppSupplier{"ppSupplier", &qrySupplier};
  rpt::TppReport ppPOReceived;
  ui::TDateTimePicker *DateFrom, *DateTo;
  ui::TComboBox *POFrom, *POTo, *SupplierName;

  void FormCreate();
  void SupplierNameChange();
  void POFromChange();
  void btnOkClick();
  void Print() override { btnOkClick(); }
  rpt::TppReport& OwnReport() override { return ppPOReceived; }
  void ppPOReceivedBeforePrint();

 private:
  void BuildLayout();
};

void ShowPORNIRecon();
void ShowPOList();
void ShowPOReceivedRpt();

}  // namespace analysis
