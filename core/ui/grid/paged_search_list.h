#pragma once
// The read-only search lists of the code screens (cycle codes, MRP analysis codes): a band caption over a
// grid of one statement's rows, paged with the page panel, under the please-wait window, with Collapse,
// Expand, Output and Close; a list without rows says so. A subclass gives the statement, columns and texts.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace base {
class TStringList;
}

namespace coreui {

class TfrmPagedSearchList : public TVyxForm {
 public:
  explicit TfrmPagedSearchList(ui::TComponent* owner = nullptr);
  ~TfrmPagedSearchList() override;

  ui::TPanel *pnlTop, *pnlPage, *pnlButtons;
  ui::TLabel *lblBand, *lblPage;
  ui::TButton *btnPrev, *btnNext, *btnCollapse, *btnExpand, *btnOutput, *btnClose;
  ui::TPopupMenu* popPage;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid* grdList;
  db::TQuery qryList;
  db::TDataSource dsList;

  int Page = 1, PageSize = 10000;
  bool Paginate = true, MorePages = false, Busy = false;
  int RowsShown = 0;
  // The label says "All Records" whenever Prev and Next are hidden, not only while not paginating.
  bool AllRecordsWhenOnePage = false;

  // The band, the columns (once) and the first page.
  void Begin();
  void LoadList();
  void UpdateButtons();
  std::string PageHint() const;

  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void btnOutputClick();

 protected:
  virtual bool Paged() const { return true; }
  virtual std::string WaitCaption() const = 0;
  virtual std::string BandText() const = 0;
  // The statement after "select " (and after the FIRST and SKIP of a paged list).
  virtual std::string StatementBody() const = 0;
  virtual void BindParams(db::TQuery&) {}
  virtual std::string EmptyMessage() const = 0;
  virtual void DefineColumns() = 0;
  // The fields the output leaves out.
  virtual void OutputExclusions(base::TStringList&) const {}
  ui::TGridColumn* AddColumn(const std::string& field, const std::string& caption, bool checkBox = false);
};

// One list of its class at a time: an open one goes, and the new one takes its place on the screen. The
// list is shown, then `start` loads it.
template <class T, class F>
T* ShowListInPlaceOfOpenOne(F&& start) {
  bool placed = false;
  int top = 0, left = 0;
  if (T* open = TVyxForm::FindInstance<T>()) {
    top = open->Top();
    left = open->Left();
    placed = true;
    open->Free();
  }
  T* form = TVyxForm::CreateSingleInstance<T>();
  if (placed) {
    form->SetTop(top);
    form->SetLeft(left);
  }
  form->Show();
  start(*form);
  return form;
}

}  // namespace coreui
