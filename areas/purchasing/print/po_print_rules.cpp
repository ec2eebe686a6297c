/*
 * Holds the rules for printing and mailing a purchase order: its title, template, extra reference
 * lines, attachment name, recipient check and the status afterwards. The functions share no state;
 * those that need the order read it from PORDER or PODETL by its number.
 */
#include "areas/purchasing/print/po_print_rules.h"

#include <cmath>

#include "core/data/ledger/ledger_post_history.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/folder_names.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Removes floating-point noise before quantities are compared: 2.00004 and 2 both give 2.
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }

std::string FirstLine(const std::string& text) {
  // Text that starts with a line break gives an empty result, which ChoosePOTemplate treats as no
  // template.
  const size_t end = text.find_first_of("\r\n");
  return base::Trim(end == std::string::npos ? text : text.substr(0, end));
}

std::string QtyText(double v) {
  std::string s = base::FormatFloat("0.####", v);
  return s;
}

}  // namespace

std::string POReportTitle(const std::string& status) {
  return base::UpperCase(status) == "QUOTE" ? "Quote Request" : "Purchase Order";
}

// The supplier's own template, from a separate field for quotes, comes before the general one. An
// unknown order number gives an empty name.
std::string ChoosePOTemplate(const std::string& poNumber) {
  auto po = core::OpenRoutineQuery("SELECT SUPPNAME, STATUS FROM PORDER WHERE PONUM = :p", {{"p", poNumber}});
  if (po->Eof()) return {};
  const std::string column = po->Fields(1).AsString() == "Quote" ? "PQUOTETEMP" : "PORDERTEMP";
  std::string name = FirstLine(core::GetSupplierFieldText(po->Fields(0).AsString(), column));
  if (name.empty()) name = base::Trim(core::GetPOPrintTemplate(poNumber));
  return name;
}

std::vector<TPOXRefRow> BuildPOXRefRows(const std::string& poNumber) {
  std::vector<TPOXRefRow> rows;
  auto lines = core::OpenRoutineQuery(
      "SELECT UNIQU_, MANUFACTURER, MANUPARTNO, REFERENCE, SUPPPARTNO, QTY, SUPPQTY, UNIT, PRICE, JOBNO FROM PODETL "
      "WHERE PONUM = :p ORDER BY UNIQU_",
      {{"p", poNumber}});
  for (; !lines->Eof(); lines->Next()) {
    const double id = lines->Fields(0).AsFloat();
    // Blank values add no row, so a line may yield none; the rows it does yield share its UNIQU_
    // value.
    auto add = [&](const char* name, const std::string& value) {
      if (!base::Trim(value).empty()) rows.push_back({name, value, id});
    };
    add("Mfgr:", lines->Fields(1).AsString());
    add("Mfgr#:", lines->Fields(2).AsString());
    const std::string reference = lines->Fields(3).AsString();
    // Our reference is listed only when it differs from the supplier's part number.
    if (reference != lines->Fields(4).AsString()) add("Our#:", reference);
    const double qty = Round4(lines->Fields(5).AsFloat()), suppQty = Round4(lines->Fields(6).AsFloat());
    // Quantity and cost appear only if the two quantities differ after rounding: QTY 100 with
    // SUPPQTY 10 and unit EA adds "100 ( EA )" and the unit cost.
    if (qty != suppQty) {
      add("Qty:", QtyText(qty) + " ( " + lines->Fields(7).AsString() + " )");
      add("Unit Cost:", core::FormatDecimalAmount(true, lines->Fields(8).AsFloat()));
    }
    add("Job#:", lines->Fields(9).AsString());
  }
  return rows;
}

std::string POEmailFileName(const std::string& poNumber, const std::string& extension) {
  // Only the stem passes through SafeFolderName; the extension is given without its dot.
  return coreui::SafeFolderName("Purchase" + poNumber) + "." + extension;
}

bool CheckPORecipient(const std::string& address) {
  // Only the presence of an @ is tested, so a list of several addresses passes too.
  if (base::Trim(address).find('@') != std::string::npos) return true;
  ui::MessageDlg("The Recipient Email Address has not been entered, please specify", ui::TMsgDlgType::mtInformation,
                 ui::mbOK);
  return false;
}

void MarkPOPrinted(const std::string& poNumber, const std::string& deviceType) {
  const std::string status = core::RoutineFirstText("SELECT STATUS FROM PORDER WHERE PONUM = :p", {{"p", poNumber}});
  // Quotes, closed orders and archive copies keep their status; without this test, reprinting a
  // closed order would set it back to "Printed".
  if (base::UpperCase(status) == "QUOTE" || deviceType == "ArchiveFile" || status == "Closed") return;
  core::SetPOStatus(poNumber, "Printed");
}

}  // namespace purchasing
