#pragma once
// The screen of one contract-price table: the list of its prices, filtered by
// the two keys or a search text, sorted and paged, with an entry panel that
// slides open to create or edit one price and shows each left field's errors.
// A TCustPriceScreenDef says what differs from one table to the next.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/sales/cust_price.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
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

struct TCustPriceScreenDef {
  const core::TCustPriceTable &(*Table)();
  std::string FormName, Caption, GridName, BandCaption;
  std::string FirstKeyCaption, FirstKeyEdit, FirstKeyFilter;
  std::string SecondKeyCaption, SecondKeyEdit, SecondKeyFilter,
      SecondFilterLabel;
  std::string DescriptionCaption;
  std::string FirstFilterType;  // the entry of "Filter Type" by the two keys
  std::string FirstFilterLabel; // what the filter label reads in it
  std::string OutputTitle;
  std::string MenuFirst, MenuSecond, MenuBoth;
  std::vector<std::pair<std::string, std::string>> SortFields;
  std::function<TFrmPopDrpSQLLookup *(ui::TComponent *)> FirstLookup,
      SecondLookup;
  std::function<std::string(const std::string &)> Describe; // second key
  // The filter-by-row commands choose the key filter type as a user would,
  // clearing the search text and loading page 1 themselves.
  bool FilterLikeClearsSearch = true;
};

enum class TCustPriceMode { Create, Browse, Edit };
enum class TPricingScheme { FixedPrice = 0, PercentOfBase = 1, UseFormula = 2 };

class TfrmCustPrice : public TVyxForm {
public:
  TfrmCustPrice(ui::TComponent *owner, const TCustPriceScreenDef &def);
  ~TfrmCustPrice() override;

  // Right column.
  ui::TPanel *pnlButtons;
  ui::TButton *btnDelete, *btnClose, *btnOutput, *btnNew, *btnEdit;
  // Filter panel.
  ui::TPanel *pnlFilter;
  ui::TComboBox *cbxFilterType;
  ui::TLabel *lblFilterType, *lblFilter, *lblItemFilter;
  ui::TButtonEdit *edtFirstKeyFilter, *edtSecondKeyFilter;
  ui::TEdit *edtSearch;
  ui::TCheckBox *chkShowExpired;
  ui::TButton *btnSort;
  // List and pagination.
  ui::TDBGrid *gridList;
  ui::TPopupMenu *popList, *popPagination;
  ui::TMenuItem *mnuFilterLikeCust, *mnuFilterLikeItem,
      *mnuFilterLikeBoth, *mnuPaginate, *mnuEditPageSize;
  ui::TPanel *pnlPagination;
  ui::TLabel *lblPage;
  ui::TButton *btnPrev, *btnNext;
  // Entry panel.
  ui::TPanel *pnlEdit;
  ui::TLabel *lblTitle, *lblFirstKey, *lblSecondKey, *lblDescription, *lblScheme,
      *lblAmount, *lblFormula, *lblFromDate, *lblToDate, *lblNotes,
      *lblErrors;
  ui::TButtonEdit *edtFirstKey, *edtSecondKey;
  ui::TDBEdit *edtDescription, *edtFixedPrice, *edtPercentBase, *edtNotes;
  ui::TComboBox *cbxPricingScheme;
  ui::TDBMemo *edtFormula;
  ui::TDBDateEdit *edtFromDate, *edtToDate;
  ui::TImage *imgErrFirstKey, *imgErrSecondKey, *imgErrAmount, *imgErrFromDate,
      *imgErrToDate, *imgErrFormula;
  ui::TDBGrid *gridErrors;
  ui::TButton *btnSave, *btnCancel;
  TPanelAnimator *Animator = nullptr;

  core::TCustPriceViewModel ViewModel;
  db::TDataSource dsEdit, dsList, dsErrors;
  db::TMemData memErrors;
  core::TFieldErrorList Errors;

  TCustPriceMode Mode() const { return mode_; }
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
  void FilterLike(bool first, bool second);
  const TCustPriceScreenDef &Def() const { return def_; }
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
  void EntryTextChanged(ui::TButtonEdit *edit, const std::string &fieldName);
  void LoadEntryTexts();
  void ApplyPriceFormat();
  std::string homeSymbol_;
  bool HasRows();
  TEditor *FindEditor(const std::string &fieldName);

  TCustPriceScreenDef def_;
  std::vector<TEditor> editors_;
  TCustPriceMode mode_ = TCustPriceMode::Browse;
  int filterType_ = 0;
  std::string orderText_;
  bool loadingTexts_ = false;
  TFrmPopDrpSQLLookup *firstFilterLookup_ = nullptr, *firstLookup_ = nullptr,
                      *secondFilterLookup_ = nullptr, *secondLookup_ = nullptr;
};

} // namespace coreui
