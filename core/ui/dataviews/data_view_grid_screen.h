#pragma once
// The one screen every data view opens on: a read-only grid over the view's query with one column per
// definition field, display formats, footer summaries, grouping, saved layouts and the grid output. Full
// mode reads every row and sorts, groups and sums in the grid; quick load reads rows as they are shown and
// sorts on the server.
#include <functional>
#include <memory>
#include <string>

#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_layout.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/panel_animator.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Fills the view's statement from the calling screen's criteria; parameters are set last.
using TDVBuildQueryEvent = std::function<void(TDVSQL& sql)>;
// Names and fills a custom definition, or adjusts a standard one.
using TDVDefineFieldsEvent = std::function<void(TDVDef& def)>;

class TfrmDataViewGridScreen : public TVyxForm {
 public:
  explicit TfrmDataViewGridScreen(ui::TComponent* owner = nullptr);
  ~TfrmDataViewGridScreen() override;

  static void ShowDataViewOfClass(const TDVDefKind& kind, const TDVBuildQueryEvent& onBuildQuery,
                                  const TDVDefineFieldsEvent& onDefineFields = {});
  static void ShowCustomDataView(const TDVDefineFieldsEvent& onDefineFields, const TDVBuildQueryEvent& onBuildQuery);
  static void ShowDataView(TDVDef* def, const TDVBuildQueryEvent& onBuildQuery,
                           const TDVDefineFieldsEvent& onDefineFields);

  void LoadView(TDVDef* def);
  void CreateAndNameColumns();
  void ApplyDefaultSummary(const TDVFieldDef& field);
  void ApplyDisplayFormats();
  void RequerySorted();

  void gridDataViewMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void gridDataViewMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void gridDataViewReloadGroupList();
  void miSumClick(ui::TMenuItem* item);
  void btnCloseClick();
  void btnCustomizeClick();
  void btnPrintListClick();
  void btnLoadClick();
  void btnSaveClick();
  void btnExpandClick();
  void btnCollapseClick();

  TDVDef* Def() const { return def_; }
  TDVSQL* SQL() const { return sql_.get(); }
  TDVLayout* Layout() const { return layout_; }
  TPanelAnimator* GridBtnsAnimator() const { return animator_; }
  bool Cancelled() const { return cancelled_; }
  bool QuickLoad() const { return quickLoad_; }
  bool Initialised() const { return initialised_; }
  const TDVSummaryContext& SummaryContext() const { return summaryContext_; }
  // The menu item of a summary kind (its tag).
  ui::TMenuItem* SummaryItem(ui::TSummaryKind kind) const;

  db::TQuery qryDataView_;
  db::TDataSource dsDataView;
  ui::TPanel* pnlRight;
  ui::TButton* btnPrintList;
  ui::TButton* btnClose;
  ui::TButton* btnCustomize;
  ui::TGroupBox* gbLayout;
  ui::TButton* btnLoad;
  ui::TButton* btnSave;
  ui::TPanel* pnlGridBtns;
  ui::TButton* btnExpand;
  ui::TButton* btnCollapse;
  ui::TDBGrid* gridDataView;
  ui::TPopupMenu* PopupMenu1;

 private:
  void FormCreate();
  ui::TGridSummaryGroup& DefaultSummaryGroup();
  ui::TGridColumn* ColumnOfField(const std::string& fieldName) const;
  ui::TGridColumn* FirstSortedUngrouped() const;

  TDVDef* def_ = nullptr;
  TDVBuildQueryEvent onBuildQuery_;
  TDVDefineFieldsEvent onDefineFields_;
  TDVLayout* layout_ = nullptr;
  std::unique_ptr<TDVSQL> sql_;
  TPanelAnimator* animator_ = nullptr;
  bool cancelled_ = false, quickLoad_ = false, initialised_ = false, requerying_ = false;
  TDVSummaryContext summaryContext_;
  // The column under the pointer when the left button went down, on a header and in the group panel.
  std::string downFieldName_, downGroupFieldName_;
  int downIndex_ = -1, downGroupIndex_ = -1;
};

}  // namespace coreui
