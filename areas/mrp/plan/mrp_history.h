#pragma once
// The MRP history: the finished and closed sessions with what they planned and what was converted, and for
// one session the jobs and the purchase-order lines it created. All three screens only read.
#include <memory>
#include <string>

#include "areas/mrp/plan/mrp_plan_lookups.h"
#include "core/ui/grid/page_panel.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "core/data/sql/routine_sql.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ui {
class TButtonEdit;
class TComboBox;
class TMenuItem;
class TPanel;
class TPopupMenu;
}  // namespace ui

namespace mrp {

namespace hist {

// The suppliers of one session's purchase orders.
class TSuppMRPCrit : public coreui::TLookupCriteriaOf<TSuppMRPCrit, TSuppJoinedCrit> {
 public:
  double Session = 0;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

  virtual void AddSessionFrom();
  virtual void AddSessionWhere();
  virtual void AddSessionContainsWhere() { TSupplierCrit::AddContainsWhere(); }
  virtual void AddSessionKeyWhere() { TSupplierCrit::AddKeyWhere(); }

 protected:
  void AddJoinedFrom() override { AddSessionFrom(); }
  void AddJoinedWhere() override { AddSessionWhere(); }
};

class TFrmPopDrpSuppMRPLook : public coreui::TFrmPopDrpSuppLook {
 public:
  using coreui::TFrmPopDrpSuppLook::TFrmPopDrpSuppLook;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  int RunSearch() override;
  void SetSession(double session);

 private:
  double session_ = 0;
};

}  // namespace hist

// What the three history screens share: a read-only grid over one paged query, the page panel, and the
// group, output and close buttons.
class TfrmMRPHistList : public coreui::TVyxForm {
 public:
  TfrmMRPHistList(ui::TComponent* owner, const std::string& name, const std::string& caption);

  void Load();
  void btnPrevClick();
  void btnNextClick();
  void miPaginateClick();
  void miEditPageSizeClick();

  coreui::TPageState Paging{true, false, 1, 100};
  int RowCount = 0;
  bool Loading = false;
  ui::TPanel *pnlTop, *pnlBottom;
  ui::TButton *btnCollapse, *btnExpand, *btnOutput, *btnClose;
  ui::TPanel* pnlPage = nullptr;
  ui::TButton *btnPrev = nullptr, *btnNext = nullptr;
  ui::TLabel* lblPage = nullptr;
  ui::TPopupMenu* popPage = nullptr;
  ui::TMenuItem *miPaginate = nullptr, *miEditPageSize = nullptr;
  ui::TDBGrid* grdList;
  std::unique_ptr<db::TQuery> qryList;
  db::TDataSource dsList;

 protected:
  // The query after "select " (and the page clause) with its parameters.
  virtual std::string ListSql(core::TSqlParams& params) = 0;
  virtual std::string WaitTitle() const = 0;
  virtual void AfterLoad() {}
  void AddColumn(const char* field, const char* caption, bool visible = true);
};

class TfrmMRPHist : public TfrmMRPHistList {
 public:
  explicit TfrmMRPHist(ui::TComponent* owner = nullptr);
  static void ShowMRPHistory(double session);
  static TfrmMRPHist* Instance();
  // A click on a cell of the row: the jobs or PO lines of its session, for a non-zero count.
  void CellClick(const std::string& field);
  void ClearSessionFilter();

  double SessionFilter = 0;
  ui::TCheckBox* chkSessionFilter;

 protected:
  std::string ListSql(core::TSqlParams& params) override;
  std::string WaitTitle() const override { return "MRP History"; }
  void AfterLoad() override;
};

class TfrmMRPHistJob : public TfrmMRPHistList {
 public:
  explicit TfrmMRPHistJob(ui::TComponent* owner = nullptr);
  static void ShowForSession(int top, int left, double session);
  static TfrmMRPHistJob* Instance();
  void LevelChanged();
  // The status and level a picked text filters on: "CTO" 0 and 0, else 1 and the number after "Net Demand ".
  static void LevelFilter(const std::string& text, int& status, int& level);

  double Session = 0;
  bool FirstLoad = true;
  ui::TComboBox* cbLevel;
  ui::TButton* btnClearLevel;

 protected:
  std::string ListSql(core::TSqlParams& params) override;
  std::string WaitTitle() const override { return "MRP History - Jobs"; }
  void AfterLoad() override;
};

class TfrmMRPHistPOLine : public TfrmMRPHistList {
 public:
  explicit TfrmMRPHistPOLine(ui::TComponent* owner = nullptr);
  static void ShowForSession(int top, int left, double session);
  static TfrmMRPHistPOLine* Instance();
  void SupplierChanged();

  double Session = 0;
  ui::TButtonEdit* edtSupplier;
  hist::TFrmPopDrpSuppMRPLook* SupplierLookup;

 protected:
  std::string ListSql(core::TSqlParams& params) override;
  std::string WaitTitle() const override { return "MRP History - PO Lines"; }
  void AfterLoad() override;
};

}  // namespace mrp
