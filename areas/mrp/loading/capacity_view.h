#pragma once
// "Capacity View": per day, the hours a resource, a resource type or a work centre has available, the hours
// loaded on it by jobs of the chosen statuses and the hours it is blocked, from the daily loading; a click on a
// loading bar lists the rows behind it ("Loading Details").
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/drawing/chart.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

enum class TLoadingLevel { Resource, ResourceType, WorkCenter };

// What a set of loading rows is chosen by: the level, the selection under it, the days and the job statuses
// ticked ("NEW", "QUOTED", "ORDERED", "RELEASED"; an unticked one matches no job).
struct TLoadingFilter {
  TLoadingLevel Level = TLoadingLevel::Resource;
  std::string Selection;
  base::TDateTime From, To;
  bool Statuses[4] = {false, false, false, true};
  // "from ... where ..." of the job loading rows, with the parameters SEL, ST1 to ST4, SDATE and EDATE.
  std::string LoadingFromWhere() const;
  std::string BlockedFromWhere() const;
  void SetParams(db::TQuery& query) const;
};

class TfrmLoadingDetails : public coreui::TVyxForm {
 public:
  TfrmLoadingDetails(ui::TComponent* owner, const TLoadingFilter& filter, base::TDateTime day,
                     const std::string& dayLabel);
  ~TfrmLoadingDetails() override;
  db::TQuery qryDetails;
  db::TDataSource dsDetails;
  ui::TDBGrid* grdDetails;
  ui::TButton* btnClose;
};

class TfrmCapacityView : public coreui::TVyxForm {
 public:
  explicit TfrmCapacityView(ui::TComponent* owner = nullptr);
  ~TfrmCapacityView() override;
  // Brings the open view to the front, or creates it and shows it non-modally.
  static void ShowCapacityView();

  TLoadingFilter Filter() const;
  void LoadSelectionList();
  void btnRefreshClick();
  void ZoomIn();
  void ZoomOut();
  void ScrollLeft();
  void ScrollRight();
  void ResetZoom();
  void btnPrintClick();
  // A click on a bar: only the loading series drills down.
  void ChartClickSeries(ui::TChartSeries* series, int valueIndex);

  ui::TPanel *pnlTop, *pnlBottom;
  ui::TComboBox *cbLevel, *cbSelection;
  ui::TDateTimePicker *dtpStart, *dtpEnd;
  ui::TGroupBox* gbStatus;
  ui::TCheckBox *chkNew, *chkQuoted, *chkOrdered, *chkReleased;
  ui::TButton *btnRefresh, *btnZoomIn, *btnZoomOut, *btnResetZoom, *btnPrint, *btnClose, *btnScrollLeft,
      *btnScrollRight;
  ui::TLabel* lblNote;
  ui::TChart* chtLoading;
  ui::TBarSeries *serAvailable, *serLoading, *serBlocked;
  db::TQuery qrySelection, qryLoading, qryBlocked;

 private:
  void FillSeries(ui::TBarSeries& series, db::TQuery& query);
  bool detailsOpen_ = false;
};

}  // namespace mrp
