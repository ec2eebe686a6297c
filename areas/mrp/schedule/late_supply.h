#pragma once
// The "Late Supply" window: open sales-order lines of made ("Jobs") or bought ("POs") items whose pegged
// supply arrives after the line's required date, most late first, with their expected ship dates to move.
// Each load runs the supply allocation afresh, which also commits the required dates it moves.
#include <memory>
#include <string>

#include "core/data/sql/lists.h"
#include "core/ui/screens/stale_list_mark.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ui {
class TPageControl;
class TPanel;
class TStatusBar;
class TTabSheet;
class TTimer;
}  // namespace ui

namespace mrp {

// One late line: the sales-order line and the latest of its late supplies.
class TSOSchedLateLine : public core::TObject {
 public:
  std::string SONo, ItemCode, Descript, UOM, CustName, CustPONo, SupplyRef, SupplyStatus, SuppName;
  double SortNo = 0, RemQty = 0, JobDetNo = 0, POLineUnique = 0;
  int OrderPolicy = 0, DaysPastReq = 0;
  base::TDateTime ReqDate, ExpectedShip, SupplyDate, SchedDate;
};

// The list of one tab; the job and the PO screens differ only as the flag says.
class TfrmSOScheduleLateSupplyList : public coreui::TVyxForm {
 public:
  TfrmSOScheduleLateSupplyList(ui::TComponent* owner, bool purchased);
  ~TfrmSOScheduleLateSupplyList() override;

  bool Purchased() const { return purchased_; }
  // Loads the list; the filter warnings stop it and leave the rows as they were.
  void LoadList();
  void RefreshClick();
  void MassUpdateClick();
  void OutputClick();
  // The expected ship date of the focused row; a null date opens the pop-up again.
  void ChangeExpectedShip(base::TDateTime date);
  void OpenChangeDate();
  void CellClick(const std::string& field);
  void FilterChanged();

  std::string EarliestCaption() const { return purchased_ ? "Earliest Receipt" : "Earliest Finish"; }

  ui::TPanel* pnlMain;
  ui::TCheckBox *chkReleased = nullptr, *chkNew = nullptr, *chkToOrder, *chkStocking, *chkLateOnly;
  ui::TButton *btnRefresh, *btnMassUpdate, *btnOutput, *btnCollapse, *btnExpand, *btnClose;
  ui::TButtonEdit* edtSearch;
  ui::TTimer* tmrSearch;
  ui::TLabel* lblStatus;
  ui::TDBGrid* grdLines;
  db::TMemData memLines_;
  db::TDataSource dsLines;
  std::unique_ptr<coreui::TStaleListMark> Stale;
  base::TDateTime Today;  // the server's date, kept for the screen's life
  bool Loading = false;
  int LoadCount = 0;

 private:
  void UpdateButtons();
  void WriteExpectedShip(double jobDetNo, base::TDateTime date);
  bool Passes(const TSOSchedLateLine& line) const;

  bool purchased_;
  int decimals_ = 0;
};

class TfrmSOScheduleLateJobSupply : public TfrmSOScheduleLateSupplyList {
 public:
  explicit TfrmSOScheduleLateJobSupply(ui::TComponent* owner = nullptr) : TfrmSOScheduleLateSupplyList(owner, false) {}
};
class TfrmSOScheduleLatePOSupply : public TfrmSOScheduleLateSupplyList {
 public:
  explicit TfrmSOScheduleLatePOSupply(ui::TComponent* owner = nullptr) : TfrmSOScheduleLateSupplyList(owner, true) {}
};

class TfrmSOScheduleLateSupply : public coreui::TVyxForm {
 public:
  explicit TfrmSOScheduleLateSupply(ui::TComponent* owner = nullptr);
  static TfrmSOScheduleLateSupply* Instance();
  // Loads the tab now shown.
  void LoadActiveTab();
  void TabChanged();

  ui::TPageControl* pcMain;
  ui::TTabSheet *tsJobs, *tsPOs;
  ui::TLabel *lblLoadingJobs, *lblLoadingPOs;
  TfrmSOScheduleLateJobSupply* JobList;
  TfrmSOScheduleLatePOSupply* POList;
};

void ShowLateSupply();

}  // namespace mrp
