#pragma once
// Printing one sales invoice (an INVOICE row of a job): the invoice layout, or the one with a remittance part,
// fed by named pipelines a stored template may use; the first print from the order form also writes the
// automatic zero payment, offers a card payment and moves the order's status on.
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace receivables {

class TfrmInvoicePrint : public ui::TForm {
 public:
  explicit TfrmInvoicePrint(ui::TComponent* owner = nullptr);
  ~TfrmInvoicePrint() override;

  // The print-services entry of the order form: design, job number, e-mail flag, preview, fixed price, the
  // caller ("frmjobs" or "frmCustHis"), the invoice number INVUNINO and whether this is the first print.
  static void PrintInvoice(bool design, const std::string& jobNo, bool isMail, bool preview, bool fixedPrice,
                           const std::string& caller, const std::string& invoiceNo, bool firstPrint);

  // Opens the pipelines for the invoice; false when the job has no such invoice.
  bool OpenInvoice(const std::string& jobNo, const std::string& invoiceNo);
  // The layout chosen by the Remit setting.
  rpt::TppReport& Layout();
  std::string Title() const;  // INVONAME, or CREDNAME for a credit
  // The printed lines: no shipping lines, no lines marked not to print, zero-priced ones only with PRINTZO.
  void OpenLines();

  db::TQuery qryJobHeader, qryInvoice, qryJobDetail2, qryCustomer, qrySetup, qryTax;
  rpt::TppDBPipeline plJobHeader{"plJobHeader", &qryJobHeader}, plInvoice{"plInvoice", &qryInvoice},
      plJobDetail2{"plJobDetail_2", &qryJobDetail2}, plCustomer{"plBDECustomer", &qryCustomer},
      plSetup{"plSetup", &qrySetup}, plTax{"plBDETax", &qryTax};
  rpt::TppReport ppInvoice, ppInvoiceRemittance;

 private:
  void BuildLayout(rpt::TppReport& report, bool remittance);
  std::string TemplateName();
  void EmailInvoice(rpt::TppReport& report, const std::string& templateName, const std::string& invoiceNo);
  void FirstPrintSteps();
  void WriteZeroPayment();
  void MoveJobStatus();

  std::string jobNo_;
  double serNo_ = 0, refNo_ = 0;
  bool fixedPrice_ = false;
};

// Fills the order form's invoice entry of the print services.
void InstallInvoicePrint();

}  // namespace receivables
