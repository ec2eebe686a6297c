#pragma once
// The purchase-order report `ppOrder` with its pipelines, its published handlers and the print of one order:
// to the preview or printer (archived first when the company archives), or to a file for the e-mail program.
#include <string>

#include "core/data/tables/mem_table.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TRTMFormattingObj;
}

namespace purchasing {

class TfrmPOReport : public ui::TForm {
 public:
  explicit TfrmPOReport(ui::TComponent* owner = nullptr);
  ~TfrmPOReport() override;

  db::TQuery qryPO{"qryPO"}, qryDetail{"qryDetail"}, qrySetup{"qrySetup"}, qrySupplier{"qrySupplier"},
      qryExchange{"qryExchange"}, qryItem{"qryItem"}, qryString{"qryString"};
  core::TMemTable mtXRef{"mtXRef"}, mtChar{"mtChar"};
  rpt::TppDBPipeline PO{"PO", &qryPO}, PO_Detail{"PO_Detail", &qryDetail}, Setup{"Setup", &qrySetup},
      BDESupplier{"BDESupplier", &qrySupplier}, BDEqryExchange{"BDEqryExchange", &qryExchange},
      BDEItem{"BDEItem", &qryItem}, String{"String", &qryString}, XReferenceCode{"XReferenceCode", &mtXRef},
      BDEDataCHAR{"BDEDataCHAR", &mtChar};
  rpt::TppReport ppOrder;
  double FXSubTotal = 0, FXTax = 0;
  // Off for the designer's previews, which print no order.
  bool MarkPrinted = true;
  // The amounts in the order's currency, whatever format the template carries.
  coreui::TRTMFormattingObj* Formatting = nullptr;

  // Reads the order; false (after "Sorry - There are no Purchase Order Lines") for an order without lines.
  bool Open(const std::string& poNumber);
  // As Open; with evenEmpty every dataset opens without a word also for no order (the designer's preview).
  bool OpenData(const std::string& poNumber, bool evenEmpty);
  // Prints the open order as "P&rint PO" does; the e-mail road when the order is to be e-mailed and the user
  // chooses it.
  void Print();
  void Close();

  // Published handlers.
  void ppOrderBeforePrint();
  void ppOrderAfterPrint();
  void ppPO_DetailTraversal();

 private:
  void BuildLayout();
  void FillCharacteristics();
  void CurrencyFormats(rpt::TppReport& report);
  void EmailOrder(const std::string& templateName);
  std::string poNumber_;
};

// "Print PO" of the screen, and the reprint of one order by number.
void PrintPurchaseOrderReport(const std::string& poNumber);
// "Forms Edit" > "Purchase Order": the designer on the report's own template.
void DesignPOReport();

}  // namespace purchasing
