#pragma once
// "Customer History": one customer's printed invoices (which it reprints), the mails sent to the customer and
// the customer's activity notes; and the customer balance window, the customer's open receivables aged by
// invoice date with its deposits that still have money left. Both read only, one window each.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/html_editor.h"
#include "platform/ui/grids/grid.h"

namespace receivables {

class TfrmCustHis : public coreui::TVyxForm {
 public:
  explicit TfrmCustHis(ui::TComponent* owner = nullptr);
  ~TfrmCustHis() override;

  // A second customer while the screen is open only brings the open screen forward.
  static void ShowCustHistory(const std::string& customerName);

  ui::TPageControl* pcHistory;
  ui::TTabSheet *tsInvoices, *tsEmails, *tsNotes;
  ui::TDBGrid *grdInvoices, *grdEmails, *grdNotes;
  ui::THtmlEditor* hvBody;
  ui::TMemo* memNote;
  ui::TLabel *lblFrom, *lblSubject, *lblDate, *lblTo, *lblCc;
  ui::TButton *btnPrint, *bbnPrintList, *bbnOk, *btnAttachments;
  ui::TPopupMenu* pmAttachments;
  db::TQuery qryInvoices{"qryInvoices"}, qryEmails{"qryEmails"}, qryNotes{"qryNotes"};
  db::TDataSource dsInvoices, dsEmails, dsNotes;
  std::string CustomerName;
  std::vector<std::string> Attachments;  // of the current mail

  void Load(const std::string& customerName);
  void ShowCurrentMail();
  // Reprints the selected invoice through the invoice print, with no first-print step.
  void btnPrintClick();
  void bbnPrintListClick();
  void UpdateButtons();
};

class TfrmCustBalance : public coreui::TVyxForm {
 public:
  explicit TfrmCustBalance(ui::TComponent* owner = nullptr);
  ~TfrmCustBalance() override;

  static void ShowCustomerBalance(const std::string& customerName);

  ui::TDBGrid *grdAging, *grdDeposits;
  ui::TButton *BitBtnOK, *bbnPrintList;
  db::TQuery qryAging{"qryAging"}, qryDeposits{"qryDeposits"};
  db::TDataSource dsAging, dsDeposits;
  std::string CustomerName;

  void Load(const std::string& customerName);
};

// The customer screens' History and Balance buttons open these.
void InstallCustomerHistory();

}  // namespace receivables
