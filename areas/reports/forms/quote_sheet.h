#pragma once
// The documents a customer receives for a quote or a sales order: the quotation in one of three layouts (formal,
// letter, letter with the lines) and the order acknowledgement. Both forms share one design; the
// acknowledgement always prints its formal report, dates it by the sales order and prints the order's delivery
// name and contact. Printed, previewed or e-mailed as a file, in the job's currency.
#include <map>
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/data/tables/mem_table.h"
#include "core/ui/reports/rtm_formatting.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace reports {

struct TQuotePrintArgs {
  bool Design = false;
  std::string JobNo;
  int Style = 0;               // JOBS.QUOTEOUT: 0 formal, 1 letter, 2 letter with lines, 3 formal without totals
  std::string Mode = "Quote";  // "Quote" or "Order"
  bool FixedPrice = false;
  bool PreviewOnly = false;  // the order form's preview label
  bool EmailDocuments = false;
};

class TfrmQuoteAckBase : public ui::TForm {
 public:
  enum class TKind { Quote, Acknowledgement };
  TfrmQuoteAckBase(TKind kind, ui::TComponent* owner);
  ~TfrmQuoteAckBase() override;

  db::TQuery qryJobs{"qryJobs"}, qryJobdetlQuote{"qryJobdetlQuote"}, qryJobDet{"qryJobDet"},
      QryJOBDetails{"QryJOBDetails"}, qryCustomers{"qryCustomers"}, QrySetupforReports{"QrySetupforReports"},
      qryStage{"qryStage"}, qryItem{"qryItem"}, qryXITEMCODES{"qryXITEMCODES"}, qryJobPrintTxt{"qryJobPrintTxt"},
      qryPOCHARTEMPSTRING{"qryPOCHARTEMPSTRING"};
  core::TMemTable ItemFields{"ItemFields"}, XReferenceCode{"XReferenceCode"};
  rpt::TppDBPipeline ppBDEJobHeader{"ppBDEJobHeader", &qryJobs}, ppBDEqryjobdetQu{"ppBDEqryjobdetQu", &qryJobdetlQuote},
      ppBDEqryjobdetail{"ppBDEqryjobdetail", &qryJobDet}, ppBDECustomer{"ppBDECustomer", &qryCustomers},
      ppBDESetup{"ppBDESetup", &QrySetupforReports}, ppBDEStage{"ppBDEStage", &qryStage},
      ppBDEItem{"ppBDEItem", &qryItem}, ppCustPartXref{"ppCustPartXref", &qryXITEMCODES},
      ppBDEJobPrintTxt{"ppBDEJobPrintTxt", &qryJobPrintTxt}, ppString{"ppString", &qryPOCHARTEMPSTRING},
      ppBDEItemFields{"ppBDEItemFields", &ItemFields}, ppBDERefCode{"ppBDERefCode", &XReferenceCode};
  // The formal report: ppQuote on the quote form, ppAcknowledgment on the acknowledgement form.
  rpt::TppReport ppFormal, ppQuoteLetter, ppQuoteLetterDetail, ImageSubReport;
  coreui::TRTMFormattingObj* Formatting = nullptr;

  // Steps of a print, public for the print services and tests.
  void Print(const TQuotePrintArgs& args);
  void OpenJob(const std::string& jobNo);
  void FillMemoryTables();
  std::string TemplateName(const std::string& jobNo) const;
  // The style to print, after the stored styles are brought up to date.
  int ResolveStyle(const std::string& jobNo, int style);
  // The report of a style; null for a style that prints nothing.
  rpt::TppReport* ReportOfStyle(int style);
  void ComputeTotals();
  void FormattingHook(rpt::TppReport& report);
  // The status a printed job moves to; empty to stay.
  std::string StatusAfterPrint(const std::string& status, const std::string& jobType) const;

  double Subtotal = 0, Tax = 0;
  rpt::TppReport* CurrentReport = nullptr;
  std::string LastEmailFile;  // the file the last e-mail export wrote

  // Published handlers.
  void FormalBeforePrint();
  void FormalStartPage();
  void LetterBeforePrint(rpt::TppReport& report);
  void LetterStartPage(rpt::TppReport& report);
  void AfterPrint();
  void LineTraversal();
  void ppJobPrintTxtDetailBandBeforePrint();
  void ppImage1Print(rpt::TppPersistent& sender);
  void FormClose();

 protected:
  std::string Word() const;  // "Quotation" in "Quote" mode, else "Order"
  bool IsQuote() const { return kind_ == TKind::Quote; }
  bool TotalsHiddenForStyle() const;
  void Email(rpt::TppReport& report, const std::string& templateName, bool withJobNo);
  void PrintReport(rpt::TppReport& report, const std::string& templateName);

 private:
  void BuildFormal();
  void BuildLetter(rpt::TppReport& r, bool withLines);
  void RegisterHandlers(rpt::TppReport& r);
  void ShowPriceColumns(rpt::TppReport& r);
  std::string LineSql() const;

  const TKind kind_;
  TQuotePrintArgs args_;
  std::string curCode_;
  core::TCurrencyRec home_;
  bool hasPrintOptions_ = false;
  std::map<std::string, bool> twinsDesigned_;  // the foreign totals' visibility as the layout gives it
};

class TfrmQuoteSheet : public TfrmQuoteAckBase {
 public:
  explicit TfrmQuoteSheet(ui::TComponent* owner = nullptr);
  rpt::TppReport& ppQuote = ppFormal;
};

class TfrmAck : public TfrmQuoteAckBase {
 public:
  explicit TfrmAck(ui::TComponent* owner = nullptr);
  rpt::TppReport& ppAcknowledgment = ppFormal;
};

void PrintQuoteSheet(bool design, const std::string& jobNo, int style, const std::string& mode, bool fixedPrice,
                     bool previewOnly, bool emailDocuments);
void PrintAcknowledgement(bool design, const std::string& jobNo, int style, const std::string& mode, bool fixedPrice,
                          bool previewOnly, bool emailDocuments);

}  // namespace reports
