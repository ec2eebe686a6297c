/*
 * Declares a paged item grid together with the criteria objects, frames and drop-downs that feed
 * it. A drop-down creates its frame through CreateCritFrame, the frame creates the criteria
 * object, and Criteria() casts that object back to TItemCritItemList to reach the page settings
 * and SQL builders. Search and LoadPage both go through RunQuery, which takes a page number.
 * Derived lists change the columns, the criteria or the loading by overriding the virtual steps.
 */
#pragma once
// The item list that host screens embed: the items of its criteria in a grid, read page by page, narrowed
// from a criteria drop-down, a text search box and copies of the check filters on its bar.
#include <functional>
#include <memory>
#include <string>

#include "areas/items/master/item_crit_frame.h"
#include "core/data/sql/select_builder.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TItemCritItemList : public TItemCriteriaObj {
 public:
  TItemCritItemList();
  core::TSelCols Columns;
  // Pages count from 1: Search asks for page 1, and the next-chunk button asks for PageNo + 1.
  int PageNo = 1;
  int PageSize = 20000;

  void Clear() override;
  virtual void AddEmptyWhere();
  virtual void AddColumns();
  virtual std::string BuildListSql(bool empty);
  std::string BuildCountSql();
};

class TFraItemCritItemList : public TfraItemCrit {
 public:
  using TfraItemCrit::TfraItemCrit;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
  void InitSearchMode() override;
};

class TFrmDrpDwnItmCritItemList : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraItemCritItemList>(this); }
};

class TFrmItemList;
using TItemListEvent = std::function<void(TFrmItemList& list)>;

class TFrmItemList : public ui::TForm {
 public:
  explicit TFrmItemList(ui::TComponent* owner = nullptr);
  ~TFrmItemList() override;
  void AfterConstruction() override;

  // T defaults to the plain list; a screen names a derived class such as TFrmMastItemList to get
  // that list instead. The name is set before the list is embedded in the panel.
  template <class T = TFrmItemList>
  static T* CreateEmbedded(const std::string& name, ui::TComponent* host, ui::TWinControl* panel) {
    T* list = ui::Create<T>(host);
    list->SetName(name);
    list->EmbedInto(panel);
    return list;
  }
  void EmbedInto(ui::TWinControl* panel);

  ui::TPanel *pnlBottom, *pnlFilter, *pnlCheckStrip, *pnlCount, *pnlCriteria, *pnlTop;
  ui::TSpeedButton *btnCriteriaReset, *btnCriteriaDropdown, *btnNextChunk, *btnPrevItem, *btnNextItem;
  ui::TButtonEdit* edtTextSearch;
  ui::TLabel *lblCount, *lblItemCaption, *lblItemCode, *lblDescCaption, *lblDescript;
  ui::TDBGrid* GridItemList;
  // Members are destroyed in reverse order of declaration, so unless they are released earlier the
  // data source below goes before the queries. FieldByName dereferences qryItemList without a null
  // check.
  std::unique_ptr<db::TQuery> qryItemCount, qryItemList;
  std::unique_ptr<db::TDataSource> dsItemList;
  // Criteria() dereferences this pointer unchecked, so SetExcludedItems and the next-chunk click
  // need the drop-down to exist first.
  TfrmDrpDwnItemCrit2* CriteriaDropDown = nullptr;
  TItemListEvent OnBeforeSearch, OnAfterSearch, OnItemChanged;

  virtual void InitForm();
  virtual void DoneForm() {}
  virtual void BeforeLoad() {}
  virtual void CreateColumns();
  virtual void FormatColumns();
  // An override must return a drop-down whose criteria object is a TItemCritItemList or a
  // descendant of it, or Criteria() cannot cast it.
  virtual TfrmDrpDwnItemCrit2* CreateCriteriaDropDown();
  virtual void HookToolbarPanel(coreui::TCritPnlChx* clone);
  virtual void LoadList(bool withRows);

  // This is a cast to a reference, so a criteria object of another type throws std::bad_cast
  // instead of giving null.
  TItemCritItemList& Criteria() const { return dynamic_cast<TItemCritItemList&>(CriteriaDropDown->GetCriteria()); }
  void LoadStoredCriteria();
  void SaveStoredCriteria();
  // Starts again at page 1, whereas LoadPage goes to the page it is given; both return the result
  // of RunQuery.
  int Search() { return RunQuery(1, false); }
  int LoadPage(int page) { return RunQuery(page, false); }
  void Refresh(bool fromPageOne);
  bool RefreshIfCountChanged();
  std::string GetSelectedItemCode() const;
  int RecordCount() const;
  db::TField& FieldByName(const std::string& name) const { return qryItemList->FieldByName(name); }
  bool LocateItem(const std::string& itemCode);
  void SetExcludedItems(const base::TStringList& codes) { Criteria().SetExcludedItems(codes); }
  void CloseList();
  int ItemCount() const { return itemCount_; }

  void btnCriteriaDropdownClick();
  void btnCriteriaResetClick();
  void edtTextSearchButtonClick(int index);
  void edtTextSearchKeyPress(char32_t& key);
  void btnNextChunkClick() { LoadPage(Criteria().PageNo + 1); }
  void btnPrevItemClick();
  void btnNextItemClick();
  void qryItemListAfterScroll() { NotifyItemChanged(); }

 protected:
  int RunQuery(int page, bool empty);
  int CountItems();
  void UpdateCriteriaButton();
  void UpdateNavButtons();
  void ArrangeTopBar();
  bool arranging_ = false;
  void NotifyItemChanged();
  void ToolbarChanged();
  void CriteriaAccepted();
  void ShowCriteriaOnToolbar();
  int suspendNotices_ = 0;

 private:
  int itemCount_ = 0;
  int listed_ = 0;  // rows of the page, known before they are all read
};

// The list whose columns are the ITEM master pick list's, item code first.
class TFrmMastItemList : public TFrmItemList {
 public:
  using TFrmItemList::TFrmItemList;
  void BeforeLoad() override;
};

// List criteria that also read the number of characteristic rows of each item (CHARCOUNT).
class TItemCritItemListChrs : public TItemCritItemList {
 public:
  void AddColumns() override;
};

class TFraItemCritItemListChrs : public TFraItemCritItemList {
 public:
  using TFraItemCritItemList::TFraItemCritItemList;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
};

// Differs from TFrmDrpDwnItmCritItemList in the frame it creates; that frame overrides
// CreateCriteriaObj, which is where the criteria with the extra column can come in.
class TFrmDrpDwnItmCritItemListChrs : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraItemCritItemListChrs>(this); }
};

// The list of the stock adjustment screen: the master columns with quantity on hand (bold, second) and costs.
class TFrmAdjustItemList : public TFrmMastItemList {
 public:
  using TFrmMastItemList::TFrmMastItemList;
  TfrmDrpDwnItemCrit2* CreateCriteriaDropDown() override;
  void BeforeLoad() override;
  void LoadList(bool withRows) override;
  int GetCharCount() const;
};

}  // namespace items
