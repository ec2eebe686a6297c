#pragma once
// The Base Prices screen: one base price per item (BREAKPRICE) with its next
// price in preparation, the quantity breaks below it (BREAKQUANTITY), and the
// dialog that computes next prices for the whole list by a percentage.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/lookups/item_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// Items that have no base price yet.
class TItemNoBPLookCrit
    : public coreui::TLookupCriteriaOf<TItemNoBPLookCrit,
                                       coreui::TItemLookCrit> {
public:
  TItemNoBPLookCrit();
  void AddFilterWhere() override;

protected:
  void AddVariantKeyWhere() override;
};

class TFrmPopDrpItemNoBPLookup : public coreui::TFrmPopDrpItemLookup {
public:
  using coreui::TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return MakeCriteria<TItemNoBPLookCrit>();
  }
};

class TfrmBasePriceMassChange : public ui::TForm {
public:
  explicit TfrmBasePriceMassChange(ui::TComponent *owner = nullptr);
  ui::TGroupBox *gbDirection, *gbBase;
  ui::TRadioButton *rbIncreasing, *rbDecreasing, *rbCurrentBase, *rbEstCost;
  ui::TLabel *lblPercent;
  ui::TCurrencyEdit *cePercent; // 10 means 10 %
  ui::TButton *btnApply, *btnCancel;

  void btnApplyClick();
  double Percentage() const { return cePercent->Value(); }
  bool Decreasing() const { return rbDecreasing->Checked(); }
  bool UseEstimatedCost() const { return rbEstCost->Checked(); }
};

class TfrmBreakPrice : public ui::TForm {
public:
  explicit TfrmBreakPrice(ui::TComponent *owner = nullptr);
  ~TfrmBreakPrice() override;

  ui::TPageControl *pgControl;
  ui::TTabSheet *tsBasePrice, *tsQtyBreaks;
  ui::TPanel *pnlButtons, *pnlSearch, *pnlBreakHeader, *pnlCategory;
  ui::TButton *btnOutput, *btnDelete, *btnNew, *btnCancel, *BitBtnClose,
      *btnUpdate, *btnMassUpdate, *btnMassChange, *btnRefresh;
  ui::TDBGrid *grdBase, *grdQuantity;
  ui::TLabel *lblSearch, *lblCategory, *lblItemID, *lblDescription, *lblUOM;
  ui::TEdit *feSearchText;
  ui::TButtonEdit *dxPopupEditCATEGORY;
  ui::TCheckBox *chxIAllCateg;
  ui::TCheckListBox *clbCategories;
  ui::TButton *btnCategoryOK, *btnCategoryCancel;

  db::TMemData memBase_;
  db::TDataSource dsBase;
  db::TTable tblQuantity_;
  db::TDataSource dsQuantity;
  TFrmPopDrpItemNoBPLookup *ItemLookup = nullptr;

  // ---- Algorithms
  void LoadBasePrices();
  void StartBasePriceEntry(const std::string &itemCode);
  void UpdateBasePriceButtons();
  std::string GetCategoryFilterText() const;
  bool IsListFiltered() const { return filtered_; }
  bool BasePriceItemExists(const std::string &itemCode);
  bool Loading() const { return loading_; }

  // ---- Handlers
  void FormActivate();
  void FormClose(ui::TCloseAction &action);
  void btnRefreshClick() { LoadBasePrices(); }
  void feSearchTextKeyPress(char32_t &key);
  void btnNewClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnUpdateClick();
  void btnMassUpdateClick();
  void btnMassChangeClick();
  void btnOutputClick();
  void pgControlChanging(bool &allow);
  void dxPopupEditCATEGORYInitPopup();
  void chxIAllCategClick();
  void dxPopupEditCATEGORYCloseUp(bool accepted);
  void ItemLookupClosed(uint8_t result);

private:
  void BuildLayout();
  void DefineBaseFields();
  void ApplyBasePriceFormats();
  void LoadBasePriceCategories();
  void UncheckBasePriceCategories();
  // A failing post shows its message; false then.
  bool PostPending(db::TDataSet &dataSet);
  void PromoteNextPrice();
  // A row's next price as the list read it and as it is written now.
  struct TNextPriceChange {
    double Id = 0;
    base::Variant Loaded;
    double Price = 0;
  };
  // Next prices by base-price row, into BREAKPRICE in one transaction; refused, writing none, when another user
  // changed one of those next prices (or removed its row) since the list was read.
  void WriteNextPrices(const std::vector<TNextPriceChange> &changes);
  // Every row of the list from the first, back on the first afterwards.
  void WalkList(const std::function<void()> &visit);
  void SaveBasePriceRow();
  void DeleteBasePriceRow();
  void FillItemDetails();
  void ShowBreakHeader();
  void memBase_BeforePost();
  void tblQuantity_BeforePost();
  bool OnBreaksPage() const { return pgControl->ActivePage() == tsQtyBreaks; }

  bool loading_ = false;
  bool inserting_ = false;
  base::Variant loadedNext_;  // the next price of the row being posted, as read
  bool allCategories_ = true;
  bool filtered_ = false;
  std::vector<bool> popupChecks_;
  bool popupAll_ = true;
};

// Opens the one Base Prices screen modally, on the item when it has a base
// price, or offering to start one; a blank code opens the list.
void ShowBasePrices(const std::string &itemCode);
// The open screen, for the tests and the menu; null when none is open.
TfrmBreakPrice *OpenBasePrices();

} // namespace items
