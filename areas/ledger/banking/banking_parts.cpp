#include "areas/ledger/banking/banking_parts.h"

#include "core/ui/reports/report_layout_pick.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

std::string BankReportsFolder() { return ui::Application().ExeDir() + "Reports"; }

bool IsBareLayoutName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

bool BareLayoutNameOf(const std::string& chosenFile, std::string& name, std::string& message) {
  std::string found;
  if (!coreui::ReportLayoutName(BankReportsFolder(), chosenFile, found, message)) return false;
  if (!IsBareLayoutName(found)) {
    message = "The layout must be a file inside the Reports folder " + BankReportsFolder() + ".";
    return false;
  }
  name = found;
  return true;
}

void ShowError(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }

}  // namespace ledger
