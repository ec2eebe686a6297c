#pragma once
// The base of the ID change screens: an old and a new key, the "Change" button, and the change history of
// the key in a grid that pages, filters and goes to the grid output. A change screen sets its title, lengths,
// lookup and history statement in SetupScreen and runs the change sequence in DoRename.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/variant.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"

namespace admin {

// Frees a screen held by pointer through Free, which runs its handlers while it is still whole.
struct TFreeScreen {
  void operator()(ui::TComponent* screen) const { screen->Free(); }
};
template <class T>
using TScreenPtr = std::unique_ptr<T, TFreeScreen>;

class TfrmRenameGUI : public coreui::TVyxForm {
 public:
  explicit TfrmRenameGUI(ui::TComponent* owner = nullptr);
  ~TfrmRenameGUI() override;

  // Builds the screen: the defaults, then the change screen's SetupScreen, then the new-ID edit's limits.
  // Call once after construction (Create does).
  void Initialise();
  template <class T>
  static T* Create() {
    T* form = CreateSingleInstance<T>();
    form->Initialise();
    return form;
  }

  ui::TPanel *pnlTop, *pnlHistory, *pnlBottom, *pnlPagination;
  ui::TLabel *lblOldId, *lblNewId, *lblPage, *lblFilter, *lblRecordCount;
  ui::TButtonEdit* edtOldId;
  ui::TEdit* edtNewId;
  ui::TButton *btnChange, *btnPrev, *btnNext, *btnSetFilter, *btnClearFilter, *btnClose;
  ui::TCheckBox* chkTradingName;
  ui::TToolBar* tbHistory;
  ui::TActionList* alMain;
  ui::TAction *actOutput, *actClose;
  ui::TPopupMenu* popPagination;
  ui::TMenuItem *miPaginate, *miEditPageSize;
  ui::TDBGrid* grdHistory;
  ui::TGridColumn *colRecId, *colOldId, *colNewId, *colUser, *colTime;
  db::TDataSource dsHistory;

  // What a change screen sets in SetupScreen.
  std::string Title = "ID Change";
  int MaxIdLength = 50;
  bool UpperCaseIds = false;
  std::vector<std::string> HistoryColumnLines, HistoryWhereLines, HistoryOrderLines;

  // Run-time state, readable by tests and the change screens.
  int RecordCount() const { return recordCount_; }
  bool FilterActive() const { return filterActive_; }
  int FilterMode() const { return filterMode_; }
  const std::string& FilterValue() const { return filterValue_; }
  const std::string& FilterPattern() const { return filterPattern_; }
  bool Paginate() const { return paginate_; }
  int PageSize() const { return pageSize_; }
  int PageNumber() const { return pageNumber_; }
  bool MorePages() const { return morePages_; }
  db::TQuery* CurrentHistory() const { return current_; }
  coreui::TfrmProgressBar& Progress() { return *progress_; }
  base::Variant CurrentRecId() const;

  virtual void SetupScreen();
  virtual void DoRename() {}
  virtual void ResetInput();

  void SetInputEnabled(bool enabled);
  void ShowProgress(int position, int minimum, const std::string& message, int maximum);
  void ReloadHistory(const base::Variant& keepRecId) { LoadHistory(keepRecId); }
  void LoadHistory(const base::Variant& keepRecId);
  // The history statement of one of the four queries.
  std::string HistorySql(bool paged, bool filtered) const;
  // Fills the three statement parts from a history table whose filter compares oldFilter and newFilter.
  void SetHistorySource(const std::string& table, const std::string& recId, const std::string& oldId,
                        const std::string& newId, const std::string& time, const std::string& userColumn,
                        const std::string& oldFilter, const std::string& newFilter);

  void btnChangeClick() { DoRename(); }
  void btnNextClick();
  void btnPrevClick();
  void miPaginateClick();
  void miEditPageSizeClick();
  void btnSetFilterClick();
  void btnClearFilterClick();
  void actOutputExecute();
  void actCloseExecute() { Close(); }
  void UpdateStatusLabels();
  void UpdatePagination();

 protected:
  // The fixed change sequence of every change screen; the hooks below are what differs between them.
  void RunChangeSequence();
  virtual std::string ValidateRename(const std::string& oldId, const std::string& newId) = 0;
  // False ends the sequence (the screen has told the user why).
  virtual bool ConfirmWhereUsed(const std::string& oldId) { return true; }
  virtual std::string WhereUsedErrorPrefix() const { return {}; }
  // Inside the change transaction, before the rename; false rolls it back and ends the sequence.
  virtual bool PrepareTransaction() { return true; }
  virtual bool Rename(const std::string& oldId, const std::string& newId) = 0;
  virtual std::string CompletionMessage() const = 0;

 private:
  void LoadHistoryOnce(const base::Variant& keepRecId);
  db::TQuery& HistoryQuery(bool paged, bool filtered);
  void UpdateActions();
  std::unique_ptr<db::TQuery> queries_[2][2];  // [paged][filtered]
  db::TQuery* current_ = nullptr;
  coreui::TfrmProgressBar* progress_ = nullptr;
  int recordCount_ = 0;
  bool filterActive_ = false;
  std::string filterDescription_, filterValue_, filterPattern_;
  int filterMode_ = 0;
  bool paginate_ = true, morePages_ = false;
  int pageSize_ = 20000, pageNumber_ = 1;
  bool loading_ = false, loadedOnce_ = false, recovering_ = false, initialised_ = false;
  int64_t lastProgressTick_ = 0;
  bool progressShown_ = false;
};

}  // namespace admin
