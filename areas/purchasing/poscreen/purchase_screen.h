#pragma once
// The Purchase Orders screen: the list of orders filtered by status and text, and the pages of the order
// and its lines, with the moves between them, the links to neighbouring screens and grid output.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpSuppActiveOnly;
class TFrmPopDrpTaxCodeLook;
class TPopDrpItmDscPODtl;
}

namespace purchasing {

struct TPOSavedFilters {
  bool Quote = false, Opened = false, Printed = false, Closed = false;
  std::string Text;  // upper-cased and trimmed
  bool operator==(const TPOSavedFilters&) const = default;
};

// The search text as the list takes it: double quotes dropped, single quotes made back-quotes.
std::string CleanPOSearchText(const std::string& text);
// The list statement: every PORDER column, one order when a number is given, else the ticked statuses;
// the search text (as typed) narrows either. Values are written as SQL string literals.
std::string BuildPOListSql(const std::string& poNumber, const TPOSavedFilters& boxes, const std::string& searchText);

class TfrmPurchase : public coreui::TVyxForm {
 public:
  enum TPage { pgList = 0, pgHeader = 1, pgDetails = 2 };

  explicit TfrmPurchase(ui::TComponent* owner = nullptr);
  ~TfrmPurchase() override;

  // ---- openers
  static void ShowPurchaseOrders(const std::string& callerName, const std::string& poNumber);
  // The PO number the next screen lists alone.
  static std::string& StartPONumber();
  void SetPOContact(const std::string& contactName);

  // ---- components
  ui::TPageControl* pgPurchase;
  ui::TTabSheet *List, *Head, *Detail;
  ui::TPageControl *PageControl1, *PageControl2;
  ui::TTabSheet *tsMain, *tsAdditional, *tsSource, *Lines;
  ui::TDBGrid *PurchaseGrid, *detailGrid;
  ui::TPanel *pnlButtons, *pnlFilters, *IOPanel;
  ui::TCheckBox *ckQuote, *ckOpen, *ckPrinted, *ckClosed;
  ui::TEdit* feSearchText;
  ui::TButton *bbnSearch, *btnSaveFilters;
  ui::TButton *btnAdd, *btnCopy, *btnNewDetail, *btnDelete, *btnprint, *btnExit, *btnCancel, *btnLink, *bbnPrintList;
  // Takes no focus, so that the field it looks up for keeps the cursor while it is clicked.
  ui::TSpeedButton* btnPick;
  ui::TDBEdit* edtSupplier;
  ui::TStatusBar* StatusBar1;
  ui::TPopupMenu* pumLinks;
  ui::TMenuItem *mnuPORec, *mnuPOInv, *mnuStockPrices, *mnuDescPrices, *mnuStock, *mnuDesc, *mnuSupp;
  std::unique_ptr<db::TQuery> qryPurchase, qryLines;
  std::unique_ptr<db::TDataSource> dsPurchase, dsLines;

  // ---- state
  std::string CurrentPONum, StartPONum, HomeCurrency;
  bool StagesShown = false;  // the company works with routing sequences: the lines show their "Sequence"
  bool Loading = false, NewPOPending = false, Printing = false, RefreshPending = false;
  TPOSavedFilters SavedFilters;
  int ListLoads = 0;  // how often the list was read

  // ---- behaviour
  void ReloadList(const std::string& poNumber);
  TPOSavedFilters CurrentFilters() const;
  bool FiltersChanged() const { return !(CurrentFilters() == SavedFilters); }
  void UpdateScreenState();
  void SetButtonStates(int page);
  void bbnSearchClick();
  void btnSaveFiltersClick();
  void StatusBoxClick(ui::TCheckBox* box);
  void feSearchTextKeyPress(char32_t& key);
  void feSearchTextChange();
  void pgPurchaseChanging(bool& allow);
  void pgPurchaseChange();
  void btnExitClick();
  void FormClose(ui::TCloseAction& action);
  void FormActivate();
  void btnLinkClick();
  void UpdateLinkItems();
  void bbnPrintListClick();
  // "Supplier cannot be blank." or "Supplier does not exist." as an error box; true for a known supplier.
  bool CheckSupplierName();

  // ---- header page
  ui::TPageControl* pcSupplier;
  ui::TTabSheet *tsSuppAddress, *tsContactDetails;
  ui::TLabel* lblTradingName;
  ui::TDBCheckBox* chkEmailDocs;
  ui::TDBComboBox* cboPOType;
  ui::TDBEdit *edtPONum, *edtDescript, *edtFunctions, *edtRaisDate, *edtReqDate, *edtHeaderTax,
      *edtContact, *edtAddr1, *edtAddr2, *edtAddr3, *edtAddr4, *edtAddState, *edtAddCode, *dxDBShipMethod;
  ui::TDBEdit *edtDAddr[4], *edtDAddState, *edtDAddCode;
  ui::TButton* btnContact;  // the contact edit's button: the supplier's contacts to choose from
  ui::TDBComboBox* dbstatus;
  ui::TDBMemo* memNote;
  ui::TLabel *lblOrderValue, *lblTaxValue, *lblTotalValue, *lblTaxName;
  ui::TGroupBox* gbAddFields;
  std::vector<ui::TLabel*> AddFieldLabels;
  std::vector<ui::TControl*> AddFieldEditors;
  ui::TLabel *lblSource, *lblCreatedBy;
  ui::TButton* btnSourceInfo;
  ui::TPanel* pnlHeaderFX;
  ui::TLabel* lblHeaderFX[6];  // code, description, rate, inverse, note, frame
  double OrderValue = 0, TaxValue = 0, TotalValue = 0;
  bool CloseLinesOnSave = false;  // "Closed" was picked: the save closes the open lines too
  void btnAddClick();
  void btnCopyClick();
  void btnCancelClick();
  void btnDeleteClick();
  void DeletePO();
  void SelectSupplier(const std::string& name, bool refocus = true);
  // A supplier typed into the supplier edit of a new order: applied as a choice from the lookup when its name
  // (in any case) is one supplier's.
  void TypedSupplier();
  void ApplySupplierDefaults(const std::string& currencyCode, double currencyRate);
  // 3 for a blank supplier edit, 1 for an unknown supplier, else 2.
  int CheckSupplierName(const std::string& name);
  void ShowOrderTotals();
  // The additional fields, the source and creator, and the currency panel of the focused order.
  void RefreshHeaderPage();
  void ShowHeaderCurrency();
  void ShowTradingName();
  void DeletePOLines(const std::string& poNumber);
  // The status pick: false when "Closed" was refused or not confirmed (the pick then shows the stored status).
  bool dbstatusChange(const std::string& picked);
  // A chosen physical address of the supplier (SUPPDEL.DELNAME) copied into the order.
  void ApplyPhysicalAddress(const std::string& delName);
  void PickPhysicalAddress();
  // The ship-method lookup from the typed text; `validate` takes a text that is one method without the list.
  void PickShipMethod(bool validate);
  coreui::TFrmPopDrpSuppActiveOnly* SupplierLookup = nullptr;
  std::string AppliedSupplier;  // the supplier whose defaults the new order took last
  // Active tax codes, dropped down when a typed code matches none: the header's, and the lines' from the first list
  // load on.
  coreui::TFrmPopDrpTaxCodeLook *HeaderTaxLookup = nullptr, *LineTaxLookup = nullptr;
  ui::TButton* btnHeaderTax = nullptr;

  // ---- details page
  std::string LinesSupplier;  // the supplier the line lookup was last given
  coreui::TPopDrpItmDscPODtl* ItemDescLookup = nullptr;
  void EnterDetailsPage();  // binds the line lookup and gives it the order's supplier
  void PickLineReference();  // "&Look Up  " on the reference column
  void UpdateLinePick();
  void detailGridKeyPress(char32_t& key);
  bool OnReferenceColumn() const;
  void FocusLineType();
  bool CharPrompt = true;    // a changed quantity asks before it drops the line's characteristic quantities
  // True when the change may go on; false when the user kept them: the change is then undone.
  bool ConfirmCharacteristicQuantities();
  ui::TRadioGroup* RadioGroup1;
  ui::TDBMemo* memLineNote;
  void btnNewDetailClick();
  bool LineHasReceipts();
  double EnsureUniqueLineNo(const std::string& poNumber, double lineNo, double lineId);
  void SetSupplierPart(const std::string& supplier, const std::string& item);
  void SetManufacturer(const std::string& supplier, const std::string& item);
  std::vector<std::string> ManufacturerPickList(const std::string& item);
  void ToggleLineStatus();
  void DeleteLine();
  void SetColumnSet(int index);  // 0 "All", 1 "Qty's", 2 "Prices", 3 "Jobs"

  // ---- line prices, currency and tax
  // The supplier's price of the focused line (stock or descriptor), else its own cost.
  void PriceLineFromSupplier();
  // GST and FXGST at the rate in percent; -1 takes the rate of the line's TAXACTC.
  void ApplyLineTaxAmounts(double ratePercent);
  // FXEXTPRICE from the line's supplier quantity and price, and the tax amounts after it.
  void ExtendSupplierCost(db::TDataSet& line);
  void DetermineLineTax();
  // The header tax code from the supplier, then the lines re-taxed.
  void ApplySupplierTax(const std::string& supplier);
  // Every line whose code was chosen automatically gets the code the rules give now.
  void RetaxLines();
  // The focused line's currency against the home currency (hidden for the home currency or without a line), and
  // the supplier price shown in that currency at the unit-cost decimals.
  void ShowLineCurrency();
  ui::TPanel* pnlLineFX = nullptr;
  ui::TLabel* lblLineFX[6] = {};
  // The price screens of the focused line, then the question whether the line takes the price they give now.
  void LinkStockPrices();
  void LinkDescriptorPrices();

  // ---- printing
  void PrintPO();  // the focused order; the list is read again afterwards, on the same order
  // The reprint of one order: an open screen is only brought to the front.
  static void PrintPurchaseOrder(const std::string& poNumber);

 private:
  void BuildListPage();
  void BuildHeaderPage();
  void BuildDetailPage();
  void HeaderBeforePost();
  void LineNewRecord();
  void LineBeforePost();
  void BindLineFields();
  void ReferenceChanged();
  bool quantityGuard_ = false;
  void BindPricingFields(db::TDataSet& lines);
  void BindHeaderTaxField(db::TDataSet& header);
  void RepriceForQuantity();
  bool priceFromFx_ = false, fxFromPrice_ = false, taxGuard_ = false;
  bool ownCloseTransaction_ = false;
  void BuildButtons();
  void RunDataRepairs();
  bool ListHasRows() const;
  bool PostPending(db::TDataSet& data);  // false after the error box of a failing post
  bool MenuItemShown(const std::string& name) const;
  std::string LineType() const;
  bool closing_ = false;
};

void InstallPurchaseScreenCommands();

}  // namespace purchasing
