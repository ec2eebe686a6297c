#pragma once
// The Stock Items screen: a searchable list of the items over the pages that maintain the selected one.
#include <memory>
#include <string>
#include <vector>

#include "areas/items/master/item_crit_frame.h"
#include "core/data/registry/delta_props.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpSuppActiveOnly;
}

namespace items {

class TFrmDisplayItemChars;
class TFrmItemLocations;
class TfrmItemDoc;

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
  // F9 "Show Me" (Shift+F9 the field-help menu), F6 spell check, F7 thesaurus, F8 speech of the focused control.
  void FormKeyDown(int& key, ui::TShiftState shift);
  void DBGridItemListDblClick();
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
  void btnCloseClick();
  void DBGridItemListAvgCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListLastCostCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListPriceCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);
  void DBGridItemListQtyOnHandCustomDrawCell(ui::TGridColumn& column, int dataRow, std::string& text);

  // ---- the current item and its pages
  std::unique_ptr<db::TQuery> qryItem;
  std::unique_ptr<db::TDataSource> dsItem;
  ui::TPageControl* PageControlMRP;
  ui::TTabSheet *tsMRP, *tsShipping, *tsMisc, *tsAlternates, *tsCustomers;
  ui::TDBEdit *DBEditItemCode, *DBEditDesc, *DBEditUOM, *DBEditCreateDate;
  ui::TDBLookupComboBox *DBLookupComboBox1, *dxDBLookupEdit5, *dxDBLookupEditCode;  // category, status, warranty
  ui::TDBComboBox* dxDBPickEdit1;  // Mfg/Purch
  ui::TDBMemo* DBMemoNote;
  ui::TEdit *edtRevision, *edtBomType, *edtOrderPolicy;
  ui::TLabel *lblRevision, *lblBomType, *lblRounding, *lblJobDays, *lblRunSize, *lblCTO, *lblSupplyDays,
      *lblSpareStock, *lblROL, *lblROQ, *lblOMulti;
  ui::TDBEdit *DBEditROL, *DBEditROQ, *DBEditLead, *DBEditOMulti, *DBEditSupplyDays, *DBEditSpareStock, *DBEditJobDays,
      *DBEditRunSize;
  ui::TDBCheckBox *chkRounding, *chkCTO;
  ui::TDBEdit *DBEditcost, *DBEditAvgCost, *DBEditLastCost, *DBEditPrice, *DBEditTaxCode, *DBEditTaxGrp, *DBEditBarcode;
  ui::TButton *btnEditLast, *benEditStdCost, *btnBasePrice, *btnMRPSettings;
  ui::TRadioButton *rbDefaultTax, *rbExceptionTax;
  ui::TCheckBox* chkTaxGroup;
  ui::TPopupMenu* pmLinks;
  ui::TMenuItem *miBillsofMaterial, *miWhereUsed, *miMRPSettings, *miBasePrices;
  // Sources and cross-references
  std::unique_ptr<db::TQuery> qryXRef_;
  std::unique_ptr<db::TDataSource> dsXRef;
  ui::TPageControl* PgControl;
  ui::TTabSheet *tsSupplier, *tsManufacturer;
  ui::TDBGrid *dbgSuppParent, *dbgMfgParent, *dxDBGridA, *dxDBGrid3;
  // Embedded and document pages
  TFrmItemLocations* ItemLocations = nullptr;
  TfrmItemDoc* ItemDocList = nullptr;  // hidden; its list query feeds the Documents grid
  ui::TDBGrid* gridItemDocs;
  ui::TButton *btnAddEditDoc, *btnViewDoc;
  std::unique_ptr<db::TDataSource> dsItemDocs;
  bool TaxMatrixOn = false;  // the company's tax-matrix setting
  // Additional page
  ui::TGroupBox* gbUserFields;
  std::vector<ui::TLabel*> UserFieldLabels;
  std::vector<ui::TControl*> UserFieldEditors;
  ui::TImage* ItemImage;
  ui::TLabel* lblPictureNote;
  ui::TPopupMenu* pmPicture;
  void ShowUserFields();
  void ShowItemPicture();
  void ItemImageDblClick();
  void Makeitblank1Click();
  // The pick-edit rule: a text from the list or empty; raises otherwise.
  static void dbcValid1Validate(ui::TComboBox& edit, std::string& text);

  void LoadCurrentItem();
  // Costs were rolled up elsewhere: the list and the item shown read the new estimated costs.
  void CostsRolledUp();
  std::string ItemCode() const;  // of the current item, else of the list
  bool PostItem();               // false after the error box of a failing post
  void ShowTaxSource();
  void ApplyCostPriceFormats();
  void PrepareDetailLookups();
  void ShowMfgHeader();
  bool ItemHasActivity(const std::string& itemCode);
  void dxDBPickEdit1Change();
  void qryItemITEMSTATUSValidate(db::TField& field);
  void qryItemDESCRIPTChange();
  void qryItemCOSTChange();
  void qryItemBeforePost();
  void qryItemAfterScroll();
  void DBEditcostExit();
  // Digits, Backspace, Enter and one decimal point; anything else is dropped.
  static void NumericKeyPress(const std::string& text, char32_t& key);
  void DBEditcostButtonClick();
  void btnEditLastClick();
  void benEditStdCostClick();
  void btnBasePriceClick();
  void btnMRPSettingsClick();
  void rbDefaultTaxClick();
  void chkTaxGroupClick();
  void btnAddEditDocClick();
  void btnViewDocClick();
  void BindItemDocuments();
  bool BarcodeInUse(const std::string& barcode, const std::string& itemCode);

  // Actions
  void btnNewClick();
  void btnCopyClick();
  void btnDeleteClick();
  void btnNotesClick();
  void btnAvailQtyClick();
  void btnHistClick();
  void btnLabelsClick();
  void btnLinkClick();
  void btnCancelClick();
  void miBillsofMaterialClick();
  void miWhereUsedClick();
  void miMRPSettingsClick();
  void miBasePricesClick();
  bool InputNewItemCode(std::string& code);
  // The kind to copy with, "M" or "P"; empty ends the copy.
  std::string CheckCopyMorP(const std::string& itemCode);
  static void SetItemMorP(const std::string& itemCode, const std::string& value);
  bool ShowItemUses(const std::string& itemCode);  // true when the memo of uses was shown
  void DeleteItem(const std::string& itemCode);    // in one transaction; raises and deletes nothing on failure

  // Cross-references
  std::string XRefType() const;  // of the tab shown, empty off these pages
  bool OnXRefPage() const { return !XRefType().empty(); }
  void OpenXRefs(const std::string& type);
  void CloseXRefs();
  bool PostXRefs();
  void ReloadXRefs();
  void DeleteXRef();  // the "&Delete" rules of the shown tab
  void MakeDefaultSource(const std::string& name);
  bool XRefCodeExists(const std::string& refCode);
  bool XRefNameExists(const std::string& name, const std::string& type);
  void qryXRef_NewRecord();
  void qryXRef_REFCODEValidate(db::TField& field);
  void qryXRef_REFCODEChange();
  void qryXRef_BeforePost();
  void qryXRef_AfterPost();
  void qryXRef_BeforeDelete();
  void qryXRef_CalcFields();  // the default mark and the supplier's current price
  // The supplier's price of the item in force today: "Formula", the fixed price in the supplier's currency, or
  // empty; foreign when that currency is not the home one.
  std::string SupplierPriceText(const std::string& supplier, bool& foreign);
  void DefaultColumnClick();  // makes the clicked row the item's default
  void DefaultCustomDrawCell(ui::TCellDrawInfo& info);
  void dbgSuppParentPriceCustomDrawCell(ui::TCellDrawInfo& info);
  void dbgSuppParentxCORSNAMEButtonClick();
  void dbgSuppParentMultiplierButtonOnlyButtonClick();
  void dbgSuppParentPriceButtonOnlyButtonClick();
  void dxDBGridADblClick();
  coreui::TFrmPopDrpSuppActiveOnly* SupplierLookup = nullptr;

  TItemCriteriaObj& Criteria() const { return CriteriaDropDown->GetCriteria(); }
  bool CriteriaNarrowList() const;
  int ListQueryCount() const { return listQueries_; }

 private:
  void BuildDefaultListFields();
  void AttachCellTextHandlers();
  double CellNumber(ui::TGridColumn& column, int dataRow);
  void BuildDetailPage();
  void BuildSourcesPage();
  void BuildDocumentsPage();
  void BuildAdditionalPage();
  bool LoadPicture(const std::string& file);
  bool PostShowingError(db::TDataSet& data);  // false after the error box of a failing post
  void DeleteItemXRefs(const std::string& itemCode);
  bool firstPaint_ = false, updating_ = false, pageLoading_ = false, costGuard_ = false;
  std::string loadedItem_;     // the item code the save checks and the cost rule remember
  double loadedCost_ = 0;
  bool listRefreshPending_ = false;
  std::string savedXType_, savedXRef_;
  bool savedXNew_ = false;
  bool deletingItem_ = false;  // the item's own delete clears defaults through its statement
  std::unique_ptr<db::TQuery> qrySuppPrice_;
  std::unique_ptr<TItemCriteriaObj> lastQueried_;
  int listQueries_ = 0;
};

// Opens the one Stock Items screen, when the user may use its menu item; an open screen comes to the
// front and is not moved to the item.
void ShowStockItemsScreen(const std::string& itemCode, bool modal);
// The item code the next screen moves to.
std::string& StockItemToShow();

}  // namespace items
