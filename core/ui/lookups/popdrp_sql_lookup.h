#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/ui/lookups/lookup_criteria.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

class TFrmPopDrpSQLLookup;
class TPopDrpIntfc;

using TPopDrpSqlEvent = std::function<void(TFrmPopDrpSQLLookup& lookup, const std::string& sql)>;
// The lookup closed: 1 accepted, 2 cancelled, 0 none.
using TPopDrpCloseEvent = std::function<void(TFrmPopDrpSQLLookup& lookup, uint8_t result)>;
using TPopDrpSearchEvent = std::function<void(TFrmPopDrpSQLLookup& lookup, bool found)>;
using TPopDrpWriteEvent =
    std::function<void(TFrmPopDrpSQLLookup& lookup, ui::TGridColumn& column, db::TField& field)>;

// The lookup every entry screen picks master data with: a grid over one page of its criteria's SELECT,
// a search box and paging buttons; the key of the chosen row is its result. A new search reuses the rows
// already loaded when it can, and counts all rows only when a full page says the total may be larger.
class TFrmPopDrpSQLLookup : public TFrmPopOrDrop {
 public:
  explicit TFrmPopDrpSQLLookup(ui::TComponent* owner = nullptr);
  ~TFrmPopDrpSQLLookup() override;

  ui::TDBGrid* grdList;
  ui::TPanel *pnlTop, *Panel1, *pnlBotLeft;
  ui::TLabel* lblChunk;
  ui::TSpeedButton *btnPrev, *btnNext;
  ui::TButtonEdit* edtSearch;  // button 0 searches, button 1 clears
  db::TQuery qryList, qryUtil;
  db::TDataSource dsList;

  int PageSize = 0;          // rows a page; from the criteria at set-up, written into them before each query
  TPopDrpSqlEvent OnSql;     // told the text of each statement about to run
  bool AutoColumnWidth = true;

  // TFrmPopOrDrop.
  void InitForm() override;
  void DoneForm() override;
  void BeforePopup() override;
  void DoCloseCallback(uint8_t result) override;
  ui::TModalResult Popup() override;

  virtual std::unique_ptr<TLookupCriteria> CreateCriteria() = 0;
  virtual void GetKeyValue(std::string& text);
  virtual void CopyControlsToCriteria();
  // What the lookup's own filter controls say, into new criteria and into the current ones.
  virtual void CopyFlagsTo(TLookupCriteria& criteria) const { (void)criteria; }
  virtual void CopyCriteriaToControls();
  virtual void ResetCriteria();
  virtual bool LocateSearchText();
  virtual void BuildGridColumns();
  virtual int RunSearch();  // the rows shown
  virtual int CountRows();
  virtual void DropDownForText(const std::string& text, const ui::TRect& anchor);
  virtual bool CanTypeAhead() { return true; }
  virtual void SetUpDatabase();
  virtual int DropDownSearchAt(const ui::TRect& anchor, const std::string& text, TPopDrpCloseEvent onClose);
  // Where the focus goes once the list has dropped down: the list, unless the look-up searches by edits of its own.
  virtual void FocusDroppedDown() {
    if (grdList->CanFocus()) grdList->SetFocus();
  }

  int DropDownSearch(const ui::TControl& control, const std::string& text, TPopDrpCloseEvent onClose);
  int SearchContains(const std::string& text);
  int SearchKey(const std::string& text);
  int SearchKeyWithFallback(const std::string& text, int typedLength);
  void ClearSearch();
  void ResetCriteriaAndControls();
  bool ValidateKey(const std::string& key);

  // The selected row: empty, 0, false or null without rows or without such a field.
  void GetFieldText(const std::string& name, std::string& text);
  double GetFieldFloat(const std::string& name);
  int GetFieldInt(const std::string& name);
  bool GetFieldBool(const std::string& name);
  void GetFieldVariant(const std::string& name, base::Variant& value);
  int RowCount();
  bool HasRows() { return RowCount() > 0; }
  bool KeyEquals(const std::string& text);
  int PrevPage();  // -1 when there is no such page
  int NextPage();

  void SetCaseSensitive(bool on);
  bool CaseSensitive() const;
  db::TLocateOptions AdjustLocateOptions(db::TLocateOptions options) const;

  // The binding's settings.
  void SetDropButton(int index);
  void SetDelayedTypeAhead(bool on);
  void SetDropDownOnNoMatch(bool on);
  bool IsSearchBusy() const;
  void SetAfterWriteCallback(TPopDrpWriteEvent callback);
  // Frees the binding held and takes this one (a multi-lookup binding adopting the lookup).
  void SetBinding(TPopDrpIntfc* binding);
  TPopDrpIntfc* Binding() const { return binding_; }
  void HookOwnerFormDeactivate(ui::TForm* form);
  void OwnerDeactivated(ui::TComponent* sender);

  void BindControl(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose);
  void BindEditWithOnClose(ui::TCustomEdit* edit, TPopDrpCloseEvent onClose);
  void BindEdit(ui::TCustomEdit* edit);  // type-ahead at once
  void BindControlDelayed(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose);
  void BindEditDelayedWithOnClose(ui::TCustomEdit* edit, TPopDrpCloseEvent onClose);
  void BindEditDelayed(ui::TCustomEdit* edit);  // type-ahead 500 ms after the last change
  void BindGridColumn(ui::TGridColumn* column);
  // A grid column with the callbacks of an edit: after each type-ahead search and when the list closes;
  // the accepted key goes into the column's field.
  void BindTreeListColumn(ui::TGridColumn* column, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose);

  void CloseList();
  void SetDatabaseName(const std::string& name);
  void FitColumnWidths();

  // Both settle a total still being counted, so whoever reads it sees the real one.
  TLookupCriteria& Criteria() {
    ResolveCount();
    return *criteria_;
  }
  TLookupCriteria& LastRunCriteria() {
    ResolveCount();
    return *lastRun_;
  }
  // The total of a full page is counted once the page is on screen (the next pass of the message loop),
  // since counting a large table takes several times as long as reading the page. Until then the total
  // reads as the rows up to this page and the strip says it is still counting.
  bool CountPending() const { return pendingCountSql_.has_value(); }
  void ResolveCount();
  bool DeactivationPending() const { return deactivationPending_; }
  void SetDeactivationPending(bool on) { deactivationPending_ = on; }

  void FormActivate();
  void FormHide();
  void FormKeyDown(int& key, ui::TShiftState shift);
  void btnPrevClick();
  void btnNextClick();
  void edtSearchButtonClick(int index);
  void edtSearchKeyDown(int& key, ui::TShiftState shift);
  void grdListKeyDown(int& key, ui::TShiftState shift);
  void grdListDblClick() { Accept(); }
  void qryBeforeOpen(db::TDataSet& dataSet);
  void qryListAfterClose();

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;
  int RequeryList();
  bool LocateSearch();
  void UpdatePagingControls();
  void SetSearchText(const std::string& text);

 private:
  bool PagingKey(int& key, ui::TShiftState shift);
  void DisableDisplay();
  void EnableDisplay();
  db::TField* SelectedField(const std::string& name);
  std::string KeyFieldName() const;

  TPopDrpIntfc* binding_ = nullptr;
  std::unique_ptr<TLookupCriteria> lastRun_, criteria_;
  bool answeredFromRows_ = false;  // the last search narrowed the rows shown without running
  std::map<const ui::TGridColumn*, TPopDrpCustomDraw> customDraw_;
  void DeferCount();
  void DropPendingCount();
  int RunCount(const std::string& sql);

  bool deactivationPending_ = false;
  bool displayDisabled_ = false;
  std::optional<std::string> pendingCountSql_;  // the COUNT of the search shown, still to run
};

// A "..." button right of an edit without buttons of its own (a data-aware one) that opens the edit's lookup as an
// edit's drop button does; a read-only or disabled edit opens nothing. The caller shows and hides it.
ui::TButton* MakeLookupButton(ui::TComponent* owner, ui::TWinControl* parent, ui::TCustomEdit& edit,
                              TFrmPopDrpSQLLookup& lookup, const std::string& name, const std::string& hint);

}  // namespace coreui
