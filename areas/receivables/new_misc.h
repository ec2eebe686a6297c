#pragma once
// "AR Beginning Balances": what customers owed before the company started with the system. Each balance posts
// as a closed job of type "INCOME" with its default operation, one free-form line and a "Printed"
// miscellaneous invoice, so that payments, statements and aging treat it like any other invoice.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace receivables {

// One balance as the screen holds it until it is posted.
struct TBegBalRow {
  std::string JobNo, TermsDesc, EOM, PType;
  base::TDateTime InvDate, DueDate;
  double Amount = 0;
  int Days = 0;
};

// The row's number: empty when it may be used, else the refusal.
std::string CheckBegBalNumber(const std::string& number);
// The job, its operation, its line and the "Printed" invoice of the balance, in the caller's transaction.
void WriteBeginningBalance(const std::string& customer, const TBegBalRow& row);
// Refused (EVyxError) while payments name the invoice; otherwise the job with its operations and lines and the
// invoice with its lines go, in one transaction.
void DeleteBeginningBalance(const std::string& number);
bool BegBalHasPayments(const std::string& number);

class TfrmNewMisc : public coreui::TVyxForm {
 public:
  explicit TfrmNewMisc(ui::TComponent* owner = nullptr);
  ~TfrmNewMisc() override;

  static void ShowARBeginningBalances();

  ui::TPageControl* PageControl1;
  ui::TTabSheet *TabList, *TabInv;
  ui::TDBGrid *grdBrowse, *dxDbGridDetail;
  ui::TLabel *lblCustName, *lblCustAddress;
  ui::TButton *btnAdd, *bbnCancel, *bbnDelete, *bbnup, *bbnOk, *btnTerms;
  db::TQuery qryCust_;
  db::TMemData InvoiceTable;
  db::TDataSource dsCust, dsInvoices;
  std::string HomeCurrency;

  std::string Customer();
  void LoadInvoices();
  void btnAddClick();
  void bbnCancelClick();
  // False when the user kept the balance or it could not go.
  bool bbnDeleteClick();
  // The number of rows posted.
  int bbnupClick();
  // Terms chosen for the current row (the pick of the TERMSDESC button).
  void SetTerms(const std::string& termsDesc);
  void UpdateButtons();

 private:
  void LoadCustomers(const std::string& keep);
  void RowBeforePost(db::TDataSet& d);
  bool AllPosted();
  bool checking_ = true;
  bool loading_ = false;
};

}  // namespace receivables
