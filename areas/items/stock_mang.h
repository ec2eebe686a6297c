#pragma once
// The Stock Items screen: a searchable list of the items over the pages that maintain the selected one.
#include <memory>
#include <string>
#include <vector>

#include "areas/items/item_crit_frame.h"
#include "core/data/registry/delta_props.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/containers.h"
#include "platform/ui/extra_controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/std_controls.h"

namespace items {

class TFrmDisplayItemChars;

// The list searches by free text over item ID, description, unit of measure and category after every
// reset.
class TItemCritStockMang : public TItemCriteriaObj {
 public:
  TItemCritStockMang();
  void Clear() override;
};

class TfraItemCritStockMang : public TfraItemCrit {
 public:
  using TfraItemCrit::TfraItemCrit;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
  void InitSearchMode() override;
};

class TfrmDrpDwnItmCritStockMang : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TfraItemCritStockMang>(this); }
};

struct TDefaultItemListFld {
  std::string FieldName, Caption;
  bool Visible = true;
};

class TfrmStockManager : public coreui::TVyxForm {
 public:
  explicit TfrmStockManager(ui::TComponent* owner = nullptr);
  ~TfrmStockManager() override;

  ui::TPageControl* PageControlStocks;
  ui::TTabSheet *tsList, *tsDetail, *tsLocations, *tsSources, *tsLotSerial, *tsAdditional, *tsDocuments;
  ui::TPanel *pnlButtons, *pnlListTools, *pnlSearchBar, *pnlCheckStrip, *pnlCriteria;
  ui::TButtonEdit* edtTextSearch;
  ui::TSpeedButton *btnCriteriaDropdown, *btnCriteriaReset;
  ui::TButton *btnCustomizeGrid, *btnResetGrid;
  ui::TButton *btnOutput, *btnDelete, *btnCancel, *btnNew, *btnNotes, *btnAvailQty, *btnHist, *btnLink, *btnClose,
      *btnLabels, *btnCopy;
  ui::TDBGrid* DBGridItemList;
  ui::TStatusBar* StatusBar1;
  std::unique_ptr<db::TQuery> qryItemList_;
  std::unique_ptr<db::TDataSource> dsItemList;

  TfrmDrpDwnItmCritStockMang* CriteriaDropDown = nullptr;
  TFrmDisplayItemChars* ItemChars = nullptr;  // the Lot/Serial page, made when first shown
  std::vector<TDefaultItemListFld> DefaultListFields;
  std::unique_ptr<core::TGridDeltaProps> GridLayout;
  int ListSortLimit = 0;
  bool ListLoadsAll = false;  // the load mode: every row read, filter and count footer on
  bool ItemLoadPending = false;
  std::string ListColumnList;

  void FormCreate();
  void FormPaint();
  void FormClose(ui::TCloseAction& action);
  void PageControlStocksChange();
  std::string CurrentItemCode() const;
  void BuildItemList();
  void RefreshItemList();
  // The search bar's check states and text into the criteria; the list is read again only when that
  // changed what the list selects.
  void RunSearch();
  void ApplyListLoadMode();
  void ShowCriteriaHint();
  void UpdateControls();
  void WriteStatusBar();
  void qryItemList_AfterScroll();
  void edtTextSearchKeyPress(char32_t& key);
  void edtTextSearchButtonClick(int buttonIndex);
  void btnCriteriaDropdownClick();
  void btnCriteriaResetClick();
  void btnCustomizeGridClick();
  void btnResetGridClick();
  void btnOutputClick();
  void btnCloseClick() { Close(); }
  void DBGridItemListAvgCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListLastCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListPriceCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListQtyOnHandCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);

  TItemCriteriaObj& Criteria() const { return CriteriaDropDown->GetCriteria(); }
  bool CriteriaNarrowList() const;
  int ListQueryCount() const { return listQueries_; }

 private:
  void BuildDefaultListFields();
  void AttachCellTextHandlers();
  double CellNumber(ui::TGridColumn& column, int dataRow);
  bool firstPaint_ = false, updating_ = false;
  std::unique_ptr<TItemCriteriaObj> lastQueried_;
  int listQueries_ = 0;
};

// Opens the one Stock Items screen, when the user may use its menu item; an open screen comes to the
// front and is not moved to the item.
void ShowStockItemsScreen(const std::string& itemCode, bool modal);
// The item code the next screen moves to.
std::string& StockItemToShow();

}  // namespace items
