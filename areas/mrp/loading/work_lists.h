#pragma once
// "Daily Work List": the daily loading rows and blocked time of a date range, by resource and start time, with
// a detail page; "Resource Work List": the same over the resource bookings of job lines.
#include <functional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

class TfrmDailyWorkList : public coreui::TVyxForm {
 public:
  explicit TfrmDailyWorkList(ui::TComponent* owner = nullptr);
  ~TfrmDailyWorkList() override;
  static void ShowDailyWorkList();

  // The resource, then the start time as its number's text: the order of the list.
  static std::string SortKey(const std::string& resource, base::TDateTime start);
  virtual void btnRefreshClick();
  void btnOutputClick();
  void btnCustomiseClick();
  void ShowDetail();

  ui::TPanel *pnlTop, *pnlButtons;
  ui::TDateTimePicker *dtpFrom, *dtpTo;
  ui::TButton *btnRefresh, *btnOutput, *btnCustomise, *btnClose;
  ui::TLabel* lblNote;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDBGrid* grdList;
  db::TMemData mdList;
  db::TDataSource dsList;
  db::TQuery qryList;

 protected:
  TfrmDailyWorkList(ui::TComponent* owner, const std::string& name, const std::string& caption);
  // Appends one row of the list.
  void AddRow(const std::string& resource, base::TDateTime start, base::TDateTime end, const base::Variant& hours,
              const std::string& jobNo, const std::string& operation, const std::string& description,
              const std::string& operationNotes, const std::string& lineNotes, const std::string& customer);
  void FinishList();
  // Runs the statement over the chosen dates (SDATE, EDATE) and hands each row on.
  void ForEachRow(const std::string& sql, const std::function<void(db::TQuery&)>& add);
  virtual std::string GridCaption() const { return "Daily WorkList"; }
};

class TfrmResourceWorkList : public TfrmDailyWorkList {
 public:
  explicit TfrmResourceWorkList(ui::TComponent* owner = nullptr);
  static void ShowResourceWorkList();
  void btnRefreshClick() override;

 protected:
  std::string GridCaption() const override { return "Resource WorkList"; }
};

}  // namespace mrp
