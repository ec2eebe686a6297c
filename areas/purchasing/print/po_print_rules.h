#pragma once
// What printing a purchase order decides before and after the report runs: the title, the template, the
// reference rows printed under each line, the e-mailed file's name and the status the print leaves.
#include <string>
#include <vector>

namespace purchasing {

struct TPOXRefRow {
  std::string XRefName, XRefDescript;
  double PODetlUniID = 0;
};

// "Quote Request" for a quote, else "Purchase Order".
std::string POReportTitle(const std::string& status);

// The supplier's order or quote template (first line), else the PO type's; empty for the report's own.
std::string ChoosePOTemplate(const std::string& poNumber);

// Per line in UNIQU_ order: "Mfgr:", "Mfgr#:", "Our#:" (a reference other than the supplier's part),
// "Qty:" and "Unit Cost:" (when the stock and supplier quantities differ at 4 decimals), "Job#:";
// only rows whose value is not blank.
std::vector<TPOXRefRow> BuildPOXRefRows(const std::string& poNumber);

// "Purchase" + the number, made one file name, + "." + the extension of the company's document type.
std::string POEmailFileName(const std::string& poNumber, const std::string& extension);
// False, after "The Recipient Email Address has not been entered, please specify", for an address without "@".
bool CheckPORecipient(const std::string& address);

// After a print of the report: an order that is neither a quote nor closed becomes "Printed"; the archive
// copy is no print.
void MarkPOPrinted(const std::string& poNumber, const std::string& deviceType);

}  // namespace purchasing
