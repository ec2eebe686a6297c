#pragma once
// "Pricing - Customer Type / Item": the list of customer-type item prices
// with an entry panel that slides open to create or edit one.
#include <memory>
#include <string>
#include <vector>

#include "core/data/sales/cust_type_item.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/sales/cust_type_look.h"
#include "core/ui/screens/panel_animator.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

enum class TCustTypeItemMode { Create, Browse, Edit };
enum class TPricingScheme { FixedPrice = 0, PercentOfBase = 1, UseFormula = 2 };

class TfrmCustTypeItem : public TVyxForm {
public:
  explicit TfrmCustTypeItem(ui::TComponent *owner = nullptr);
  ~TfrmCustTypeItem() override;

  // Right column.
  ui::TPanel *pnlButtons;
  ui::TButton *btnDelete, *btnClose, *btnOutput, *btnNew, *btnEdit;
  // Filter panel.
  ui::TPanel *pnlFilter;
  ui::TComboBox *cbxFilterType;
  ui::TLabel *lblFilterType, *lblFilter, *lblItemFilter;
  ui::TButtonEdit *edtCustTypeFilter, *edtItemIDFilter;
  ui::TEdit *edtSearch;
  ui::TCheckBox *chkShowExpired;
  ui::TButton *btnSort;
  // List and pagination.
  ui::TDBGrid *gridCustTypeItem;
  ui::TPopupMenu *popList, *popPagination;
  ui::TMenuItem *mnuFilterLikeCust, *mnuFilterLikeItem,
      *mnuFilterLikeCustTypeItem, *mnuPaginate, *mnuEditPageSize;
  ui::TPanel *pnlPagination;
  ui::TLabel *lblPage;
  ui::TButton *btnPrev, *btnNext;
  // Entry panel.
  ui::TPanel *pnlEdit;
  ui::TLabel *lblTitle, *lblCustType, *lblItemID, *lblItemDesc, *lblScheme,
      *lblAmount, *lblFormula, *lblFromDate, *lblToDate, *lblNotes,
      *lblErrors;
  ui::TButtonEdit *edtCustType, *edtItemID;
  ui::TDBEdit *edtItemDesc, *edtFixedPrice, *edtPercentBase, *edtNotes;
  ui::TComboBox *cbxPricingScheme;
  ui::TDBMemo *edtFormula;
  ui::TDBDateEdit *edtFromDate, *edtToDate;
  ui::TImage *imgErrCustType, *imgErrItemID, *imgErrAmount, *imgErrFromDate,
      *imgErrToDate, *imgErrFormula;
  ui::TDBGrid *gridErrors;
  ui::TButton *btnSave, *btnCancel;
  TPanelAnimator *Animator = nullptr;

  core::TCustTypeItemViewModel ViewModel;
  db::TDataSource dsEdit, dsList, dsErrors;
  db::TMemData memErrors;
  core::TFieldErrorList Errors;

  TCustTypeItemMode Mode() const { return mode_; }
  int FilterType() const { return filterType_; } // 0 by type and item, 1 search
  TPricingScheme Scheme() const;
  const std::string &OrderText() const { return orderText_; }
  bool Touched(const std::string &fieldName) const;
  // What the panel's height is going to.
  int EditPanelHeight() const { return Animator->TargetHeight(); }

  void LoadList();
  void ReloadFirstPage();
  void RefreshView();
  void ValidateEntry();
  void FillErrorGrid();
  void SortChosen(const std::string &sortText);
  // An entry field was left.
  void EditorExit(const std::string &fieldName);

  void btnNewClick();
  void btnEditClick();
  void btnSaveClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnOutputClick();
  void btnSortClick();
  void btnPrevClick();
  void btnNextClick();
  void cbxFilterTypeChange();
  void cbxPricingSchemeChange();
  void mnuPaginateClick();
  void mnuEditPageSizeClick();
  void FilterLike(bool custType, bool item);
  void gridErrorsDblClick();
  void FormResize();

private:
  struct TEditor {
    std::string FieldName;
    ui::TWinControl *Control;
    bool Touched = false;
  };
  void BuildLayout();
  void CreateLookups();
  void UpdateFilterPanel();
  void UpdateEditPanel();
  void UpdateListButtons();
  void UpdatePagination();
  void ShowErrorImage(ui::TImage *image, const std::string &fieldName);
  bool ErrorShown(const core::TFieldError &error) const;
  void SetAllTouched(bool touched);
  void SetSchemeSilently(TPricingScheme scheme);
  void EntryTextChanged(ui::TButtonEdit *edit, const char *fieldName);
  void LoadEntryTexts();
  bool HasRows();
  TEditor *FindEditor(const std::string &fieldName);

  std::vector<TEditor> editors_;
  TCustTypeItemMode mode_ = TCustTypeItemMode::Browse;
  int filterType_ = 0;
  std::string orderText_;
  bool loadingTexts_ = false;
  TFrmPopDrpCustTypeLook *custTypeFilterLookup_ = nullptr,
                         *custTypeLookup_ = nullptr;
  TFrmPopDrpItemLookup *itemFilterLookup_ = nullptr, *itemLookup_ = nullptr;
};

// Brings the open screen to the front, or opens it.
void ShowCustTypeItemPrices();

} // namespace coreui
