#pragma once
// Printing one sales invoice (an INVOICE row of a job): the invoice layout, or the one with a remittance part,
// fed by named pipelines a stored template may use; the first print from the order form also writes the
// automatic zero payment, offers a card payment and moves the order's status on.
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/data/tables/mem_table.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TRTMFormattingObj;
}

namespace receivables {

class TfrmInvoicePrint : public ui::TForm {
 public:
  explicit TfrmInvoicePrint(ui::TComponent* owner = nullptr);
  ~TfrmInvoicePrint() override;

  // The print-services entry of the order form: design, job number, e-mail flag, preview, fixed price, the
  // caller ("frmjobs" or "frmCustHis"), the invoice number INVUNINO and whether this is the first print. A caller
  // that holds the invoice's row passes its SERNO too: invoices of one job need not have numbers.
  static void PrintInvoice(bool design, const std::string& jobNo, bool isMail, bool preview, bool fixedPrice,
                           const std::string& caller, const std::string& invoiceNo, bool firstPrint,
                           double serNo = 0);
  // The same on this form, which stays open (and its report's preview with it) afterwards.
  void Print(bool design, const std::string& jobNo, bool isMail, bool preview, bool fixedPrice,
             const std::string& caller, const std::string& invoiceNo, bool firstPrint, double serNo = 0);

  // Opens the pipelines for the invoice; false when the job has no such invoice. The serial number picks the
  // invoice, else the invoice number (`invoiceNo`), else the job's newest invoice is taken.
  bool OpenInvoice(const std::string& jobNo, const std::string& invoiceNo, double serNo = 0);
  // The layout chosen by the Remit setting.
  rpt::TppReport& Layout();
  std::string Title() const;  // INVONAME, or CREDNAME for a credit
  // The printed lines: no shipping lines, no lines marked not to print, zero-priced ones only with PRINTZO.
  void OpenLines();
  // The characteristic values printed under the stock lines, from the picks the invoice's sub number took.
  void FillCharValues();
  // What the built-in layouts show on the page about to print: the totals block on the last page only, the
  // notes on the first, and the lines that depend on the invoice.
  void StartPage(rpt::TppReport& report);
  // Money in the invoice's currency and the home currency, quantities of the customer's part numbers.
  void FormattingHook(rpt::TppReport& report);

  db::TQuery qryJobHeader, qryInvoice, qryJobDetail2, qryCustomer, qrySetup, qryTax, qryItem, qryCustPartXref,
      qryDetailEntry, qryJobDetail, qryJobPrintTxt, qryShipping, qryShipTotal, qryExchange;
  core::TMemTable CharValues{"CharValues"};
  rpt::TppDBPipeline plJobHeader{"plJobHeader", &qryJobHeader}, plInvoice{"plInvoice", &qryInvoice},
      plJobDetail2{"plJobDetail_2", &qryJobDetail2}, plCustomer{"plBDECustomer", &qryCustomer},
      plSetup{"plSetup", &qrySetup}, plTax{"plBDETax", &qryTax}, plItem{"plBDEItem", &qryItem},
      plCustPartXref{"plCustPartXref", &qryCustPartXref}, plDataChar{"plBDEDataCHAR", &CharValues},
      plDetailEntry{"plDetail_Entry", &qryDetailEntry}, plJobDetail{"plJobDetail", &qryJobDetail},
      plJobPrintTxt{"plBDEJobPrintTxt", &qryJobPrintTxt}, plShipping{"plBDEShipping", &qryShipping},
      plShipTotal{"plBDEShipTotal", &qryShipTotal}, plExchange{"plBDEqryExchange", &qryExchange};
  rpt::TppReport ppInvoice, ppInvoiceRemittance;
  coreui::TRTMFormattingObj* Formatting = nullptr;

  // The invoice number the DEFAULTINV label shows: the caller's, or from the order form the next number's text.
  std::string InvoiceNumberLabel() const { return invoiceLabel_; }

 private:
  void BuildLayout(rpt::TppReport& report, bool remittance);
  std::string TemplateName();
  void EmailInvoice(rpt::TppReport& report, const std::string& templateName, const std::string& invoiceNo);
  void FirstPrintSteps();
  void WriteZeroPayment();
  void MoveJobStatus();
  void OpenDetails();

  std::string jobNo_, invoiceLabel_;
  double serNo_ = 0, refNo_ = 0;
  bool fixedPrice_ = false;
};

// Fills the order form's invoice entry of the print services.
void InstallInvoicePrint();

}  // namespace receivables
