#pragma once
// The prints the order and job form starts but does not own: their owners install them at start-up. An entry
// not installed does nothing.
#include <functional>
#include <string>

namespace coreui {

struct TJobPrintServices {
  // design, job number, despatch note instead of the job sheet
  std::function<void(bool design, const std::string& jobNo, bool despatch)> PrintJobSheet;
  // job number, design, shipment UNIID
  std::function<void(const std::string& jobNo, bool design, double shipmentId)> ShowShipReport;
  // design, job number, e-mail flag, first print, invoice number, caller, fixed price, preview; after a first
  // print it also brings the order up to date (zero payments, card terms)
  std::function<void(bool design, const std::string& jobNo, bool isMail, bool firstPrint, const std::string& invoiceNo,
                     const std::string& caller, bool fixedPrice, bool preview)>
      ShowInvoicePrint;
  // from the main menu's entry, order number, letter style, document word, fixed price, from a label, e-mail;
  // until the reports area installs it, the screen's notice says it is not available
  std::function<void(bool fromMainMenu, const std::string& jobNo, int letterStyle, const std::string& word,
                     bool fixedPrice, bool fromLabel, bool email)>
      PrintAcknowledgement;
  // the quotation, with the arguments of the acknowledgement
  std::function<void(bool fromMainMenu, const std::string& jobNo, int letterStyle, const std::string& word,
                     bool fixedPrice, bool fromLabel, bool email)>
      PrintQuoteSheet;
  // design, job number, the word after "Job " in the caption
  std::function<void(bool design, const std::string& jobNo, const std::string& titleWord)> ShowJobCostReport;
  // design, job number, fixed price
  std::function<void(bool design, const std::string& jobNo, bool fixedPrice)> PrintJobProfitReport;
  // design, job number: the job's warranty sheet
  std::function<void(bool design, const std::string& jobNo)> PrintWarrantySheet;
  // the jobs profit report over a period, or with design its layout in the designer
  std::function<void(bool design)> ShowJobsProfitReport;
  // the business profit report over a period, or with design its layout in the designer
  std::function<void(bool design)> ShowBusinessProfitReport;
  // the sales ranked by customer screen, or with design its report in the designer
  std::function<void(bool design)> ShowSalesRankedByCustomer;
  // job number: the window of the job's costs and values
  std::function<void(const std::string& jobNo)> ShowJobValue;
  // job number: the job's shortage report and its inventory list
  std::function<void(const std::string& jobNo)> PrintJobShortage;
  std::function<void(const std::string& jobNo)> PrintJobInventoryList;
  // the job's resource list printed; until the reports area installs it, the form's notice says it is not available
  std::function<void(const std::string& jobNo)> PrintJobResourceList;
  // the statement screen (edit false) or its template in the designer (edit true); receivables installs it
  std::function<void(bool edit)> ShowCustStatement;
  // the customer payments report's screen, while the user may open it; receivables installs it
  std::function<void()> ShowPaymentReport;
};

TJobPrintServices& JobPrintServices();

}  // namespace coreui
