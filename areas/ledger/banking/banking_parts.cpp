/*
 * Holds the helpers shared by the banking screens: choosing a report layout, showing an error and
 * building the list and detail frame. A chosen file passes from the dialog through
 * BareLayoutNameOf, which accepts it only if it reduces to a plain name in the Reports folder.
 */
#include "areas/ledger/banking/banking_parts.h"

#include "areas/ledger/ledger_screen_parts.h"
#include "core/ui/reports/report_layout_pick.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

std::string BankReportsFolder() { return ui::Application().ExeDir() + "Reports"; }

// Accepts "Statement" but refuses an empty name, "sub/Statement", "sub\Statement" and anything
// containing "..".
bool IsBareLayoutName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

// The caller's name is changed only on success; on failure the message holds the reason.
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

// The frame only points to the controls; the form is passed as their owner. Handlers are left to
// the caller.
TListDetailFrame MakeListDetailFrame(ui::TForm& form, const std::string& deleteCaption) {
  TListDetailFrame f{};
  f.pnlButtons = coreui::MakePanel(&form, &form, "pnlButtons", ui::TAlign::alRight, 91);
  TButtonColumn buttons(form, f.pnlButtons);
  f.bbnAdd = buttons.Add("bbnAdd", "&New");
  f.btnUpdate = buttons.Add("btnUpdate", "&Update");
  f.bfnCancel = buttons.Add("bfnCancel", "&Cancel");
  f.bbnDelete = buttons.Add("bbnDelete", deleteCaption);
  // The gap sets Close apart from the buttons that act on the record.
  buttons.Skip(20);
  f.bbnClose = buttons.Add("bbnClose", "Close");
  f.PageControl1 = new ui::TPageControl(&form);
  f.PageControl1->SetName("PageControl1");
  f.PageControl1->SetParent(&form);
  f.PageControl1->SetAlign(ui::TAlign::alClient);
  f.tsList = f.PageControl1->AddPage("List", "tsList");
  f.tsDetail = f.PageControl1->AddPage("Detail", "tsDetail");
  return f;
}

bool PickBareLayout(const std::string& title, const std::string& fileName, std::string& name) {
  ui::TFileDialogRequest request;
  request.Title = title;
  request.Filter = "Report templates (*.rtm)|*.rtm";
  request.DefaultExt = "rtm";
  request.InitialDir = BankReportsFolder();
  request.FileName = fileName;
  // Cancelling is not an error, so it returns without a message.
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return false;
  std::string message;
  if (!BareLayoutNameOf(request.Files.front(), name, message)) {
    ShowError(message);
    return false;
  }
  return true;
}

}  // namespace ledger
