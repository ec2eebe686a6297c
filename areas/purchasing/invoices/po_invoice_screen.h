#pragma once
// "PO Invoices": records a supplier's invoice against the received but not yet invoiced purchase-order lines
// (TPOInvoiceEntry holds the lines and does the writing) and lists the invoices so recorded.
#include <string>

#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmPOINV : public coreui::TVyxForm {
 public:
  explicit TfrmPOINV(ui::TComponent* owner = nullptr);
  ~TfrmPOINV() override;

  ui::TPageControl* PageControl1;
  ui::TTabSheet *tbsList, *tbsDetail;
  ui::TCheckBox *NPC, *PPC, *FPC, *chxTransferred, *chxUnTransferred;
  ui::TEdit* feSearchText;
  ui::TDBGrid *grdList, *POLine;
  ui::TComboBox *edtSupplier, *PONumFilter;
  ui::TEdit *edtINVNO, *edtDESCRIPT, *edtFCNETT, *edtFCTAX, *edtFCSHIP, *edtINVDATE, *edtDUEDATE, *edtGLPOSTDATE;
  // The payment terms: chosen through the look-up of the button; the days may be typed.
  ui::TButtonEdit* dxDBButtonEdit1;
  ui::TEdit* edtTERMDAYS;
  ui::TLabel *lblMatched, *lblHome;
  ui::TButton *btnAdd, *btnupdate, *bbnDelete, *btnCancel, *bbnPrintList, *btnLink, *btnExit, *bbnSearch,
      *btnNewShipLine;
  ui::TPopupMenu* PopupLink;
  ui::TMenuItem *miStockItems, *miDescriptors, *miSuppliers, *miChangeInvCost, *miBillsofMaterial;
  db::TQuery qryList, qryStored;
  db::TMemData memLines;
  db::TDataSource dsList, dsLines;

  TPOInvoiceEntry Entry;
  bool Entering = false;
  bool LedgerTypeG = false;
  std::string HomeCurrency;
  int PaidStatus = 1;  // bits: 1 non-paid, 2 partially paid, 4 fully paid

  static void ShowPOInvoices();

  bool RefreshList();
  double SelectedUno();
  void btnAddClick();
  // The supplier chosen for the new invoice; false (and back to the list) when it cannot be invoiced.
  bool SelectSupplier(const std::string& supplier);
  // False when the number is refused.
  bool SetInvoiceNo(const std::string& number);
  void SetTypedAmounts(double fcNett, double fcTax, double fcShip);
  void SetInvoiceDate(const std::string& text);
  // The terms picked in the look-up ("Payment Terms Selection"); the typed days. Both set the due date.
  void dxDBButtonEdit1ButtonClick();
  void SetTermDays(const std::string& text);
  // False, with the date set back, when the ledger refuses it.
  bool SetGLPostDate(const std::string& text);
  void ShowHeader();
  // The stored invoice chosen in the list, read-only.
  void ShowStoredHeader();
  void MatchLine(int row, bool matched);
  void SetPOFilter(const std::string& poNumber);
  void btnNewShipLineClick();
  void btnupdateClick();
  void bbnDeleteClick();
  void btnCancelClick();
  void btnExitClick();
  void UpdateButtons();
  void UpdateLinkItems();
  // The reference of the current line: the working line while entering, else the stored one.
  std::string CurrentReference();
  void ShowLines();

 private:
  void AskLastCost(const TPOInvLine& line);
  void DrawLineAmount(ui::TCellDrawInfo& info);
  bool loading_ = false;
  void LeaveEntry();
  void FillRow(const TPOInvLine& line);
  // A working line's row was posted in the grid: its Match or the one amount typed, through the line rules.
  void LineEdited();
};

void InstallPOInvoiceCommands();

}  // namespace purchasing
