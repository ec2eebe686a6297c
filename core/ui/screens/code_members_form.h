#pragma once
// The screens of codes with member items (cycle count codes, MRP analysis codes): a List tab of codes and an
// Items tab of the selected code's members, a page at a time, the page that holds an item found through the
// server's page list; members deleted after a question the user may silence. The checks of the screen run in
// its own transaction on the second connection, member changes in a transaction of the company database.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/screen_steps.h"
#include "core/ui/grid/page_panel.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

class TfrmProgressBar;

// What tells one kind of code from the other.
struct TCodeMembersKind {
  std::string Noun;            // "Cycle Count Code"
  std::string TransactionName;  // the screen's own transaction
  std::string CodeIdField, ItemIdField, ItemCodeField;
  // "select PAGE_NO, PAGE_FIRST_ITEMCODE from <procedure>(:<CodeParam>, :PAGE_SIZE) order by PAGE_NO DESC"
  std::string PageProcedure, PageCodeParam;
};

class TfrmCodeMembers : public TVyxForm {
 public:
  ~TfrmCodeMembers() override;

  ui::TPageControl* pgcMain;
  ui::TTabSheet *tsList, *tsItems;
  ui::TPanel *pnlListTop, *pnlListButtons, *pnlItemsTop, *pnlItemButtons, *pnlPage;
  ui::TLabel *lblListBand, *lblItemsBand, *lblPage;
  ui::TButton *btnPrev, *btnNext;
  ui::TButton *btnAddDetail = nullptr, *btnDeleteDetail = nullptr;
  ui::TPopupMenu* popPage;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid *grdCodes, *grdItems;
  db::TQuery qryCodes, qryItems;
  db::TDataSource dsCodes, dsItems;
  TfrmProgressBar* Progress() const { return progress_; }

  int CodeCount() const { return codeCount_; }
  bool MembersHaveRows() const { return memberRows_; }
  int MemberPage() const { return paging_.Page; }
  int PageSize() const { return paging_.PageSize; }
  void SetPageSize(int size) { paging_.SetPageSize(size); }
  bool Paginate() const { return paging_.Paginate; }
  bool MorePages() const { return paging_.MorePages; }

  // The member page holding the item at the page size, from the server's page list; 1 when none does.
  int PageOfItem(const std::string& itemCode);
  virtual void LoadMemberPage(const std::string& keepItem) = 0;
  std::string CurrentMemberItem();
  void UpdatePageControls();
  virtual void UpdateActions() = 0;

  virtual void actAddDetailExecute() = 0;
  // Asks "Delete <item>?" unless told not to again, deletes the member and stands on the next row (or the one
  // before at the end).
  void actDeleteDetailExecute();
  void pgcMainChanging(bool& allow);
  void pgcMainChange();
  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();

 protected:
  TfrmCodeMembers(ui::TComponent* owner, TCodeMembersKind kind);
  // A button at the next place of the row of buttons on the panel.
  ui::TButton* AddButton(ui::TPanel* panel, const std::string& name, const std::string& caption,
                         const std::string& hint, std::function<void()> action);
  // The code list loaded under the progress window with the statement `prepare` set, on the code given (the
  // first row when it is gone); the list tab is disabled meanwhile.
  void LoadCodes(const std::function<void()>& prepare, double keepId);
  // The selected code's members loaded the same way, the statement reading the page the paging asks for
  // ("first :FIRST skip :SKIP" of the statement `prepare` sets); on the item given when it is on the page.
  void LoadMembers(double codeId, const std::function<void()>& prepare, const std::string& keepItem);
  // The first column of the statement's first row in the screen's transaction; null without a row.
  base::Variant FirstValue(const std::string& routine, const std::string& sql,
                           const std::vector<std::pair<std::string, base::Variant>>& params);
  template <class F>
  auto InTransaction(const std::string& prefix, F&& work) -> decltype(work()) {
    return core::InIboTransaction(trn_, prefix, std::forward<F>(work));
  }
  virtual void DeleteMember(double memberId) = 0;
  // Asks "Delete <code> - <description>?" of the selected code (the fields named), then deletes its row of the
  // table in the screen's transaction; false when the user said no. The caller reloads its list.
  bool DeleteSelectedCode(const std::string& table, const std::string& codeField, const std::string& descField);
  // How a list that fails to load, or a code that fails to go, is reported.
  [[noreturn]] virtual void RaiseListError(const std::string& message);

  TCodeMembersKind kind_;
  int codeCount_ = 0, memberCount_ = 0;
  double memberCodeId_ = 0;
  TPageState paging_;
  bool memberRows_ = false, noDeletePrompt_ = false, loading_ = false;
  // The page label says "All Records" whenever Prev and Next are hidden.
  bool allRecordsWhenOnePage_ = false;
  base::TDateTime serverDate_{};
  core::TIB_Transaction trn_;
  db::TQuery qryCheck_, qryDelete_, qryPages_;
  TfrmProgressBar* progress_ = nullptr;

 private:
  ui::TDBGrid* MakeGrid(ui::TTabSheet* page, const std::string& name, const std::string& keyField);
  std::vector<std::pair<ui::TPanel*, int>> nextButtonLeft_;
};

}  // namespace coreui
