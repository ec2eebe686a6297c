#pragma once
// "Supplier Invoices": every supplier invoice (EXPENSEHEAD) listed by paid status, and invoices without an order
// entered with their lines over GL accounts (TSuppExpenseEntry holds the rules); payments shown, lines put on
// pay hold, unpaid invoices reversed, one invoice paid. "AP Beginning Balances" is the same screen restricted to
// the beginning-balance invoices carried in from an earlier system.
#include <string>

#include "areas/purchasing/payables/supp_expense_entry.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmSuppExpense : public coreui::TVyxForm {
 public:
  explicit TfrmSuppExpense(ui::TComponent* owner = nullptr);
  ~TfrmSuppExpense() override;

  ui::TPageControl* PageControl1;
  ui::TTabSheet *tbsList, *tbsDetail, *tbsPayments;
  ui::TCheckBox *NPC, *PPC, *FPC, *POIC, *ckShowVoid;
  ui::TEdit *SearchText, *edtInvNo, *edtRef, *edtOrdDate, *edtGLPostDate, *edtDueDate, *dxDBButtonEdit1,
      *edtTermDays, *edtNett, *edtTax, *edtTotal;
  ui::TButtonEdit *edtSupp, *edtTaxCode;  // each drops its lookup down from its button
  ui::TMemo* memNotes;  // the invoice's notes
  ui::TLabel *lblBegBal, *lblTaxSource, *lblUnmatched;
  ui::TDBGrid *grdList, *dxDBGrid1, *grdPaid;
  ui::TButton *btnAdd, *btnEdit, *btnupdate, *bbnCancel, *bbnDelete, *btnPay, *btnOutput, *bbnClose, *btnRefresh;
  ui::TButton *btnLineNew, *btnLineDelete, *btnLineCancel, *btnLineOutput;
  db::TQuery qryList, qryPaid;
  db::TMemData memLines;  // MemSuppExpDetl_
  db::TDataSource dsList, dsLines, dsPaid;

  TSuppExpenseEntry Entry;

  static void ShowSupplierInvoices(double expenseNo);

  // The variant's slots.
  virtual void SetupScreen();
  virtual void InitNewInvoice();
  virtual std::string GetBaseListSql();

  // The list for the filters, on the invoice when given; false when not found.
  bool RefreshList(double expenseNo = 0);
  double SelectedExpenseNo();
  // The invoice chosen in the list on the detail page, in view mode.
  void ShowStoredInvoice();
  // A status box changed; all three cleared restores the unpaid ones with the warning.
  void StatusBoxClicked();
  void btnAddClick();
  void btnEditClick();
  // Asks first; false when not saved.
  bool btnupdateClick();
  void bbnCancelClick();
  void bbnDeleteClick();
  void btnPayClick();
  void btnLineNewClick();
  void btnLineDeleteClick();
  void btnLineCancelClick();
  // Header edits, as typed.
  void HeaderEdited(ui::TCustomEdit* edit);
  void UpdateButtons();
  void ShowHeader();
  void ShowLines();
  void OpenPayments();

 protected:
  bool loading_ = false;

 private:
  void LineEdited();
  void LeaveDetail();
};

class TfrmSuppExpBegBal : public TfrmSuppExpense {
 public:
  explicit TfrmSuppExpBegBal(ui::TComponent* owner = nullptr);
  static void ShowBeginningBalances();
  void SetupScreen() override;
  void InitNewInvoice() override;
  std::string GetBaseListSql() override;
};

void InstallPayablesCommands();

}  // namespace purchasing
