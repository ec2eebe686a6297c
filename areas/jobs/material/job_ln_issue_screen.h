#pragma once
// The two screens over the issue engine: "Job Issues" for the input lines of a released make job, with a
// work-centre filter, and "Order Picking" for the lines of a sales order, with its allocation status, the
// customer's credit and PO-number checks and the offer to ship afterwards.
#include <string>

#include "areas/jobs/material/job_ln_issue.h"
#include "core/ui/jobs/picking_services.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/no_key_combo_box.h"

namespace jobs {

inline constexpr const char* kAllWorkCenters = "<All Work Centers>";

// The released make jobs, whole rows selected.
class TFrmJobIssueLookup : public coreui::TFrmPopDrpGenSQLLookup {
 public:
  using coreui::TFrmPopDrpGenSQLLookup::TFrmPopDrpGenSQLLookup;
  void InitForm() override;
  void BuildGridColumns() override;
};

class TFrmJobIssues : public TFrmJobLnIssue {
 public:
  explicit TFrmJobIssues(ui::TComponent* owner);
  ~TFrmJobIssues() override;

  // The process-wide screen; created on first use.
  static TFrmJobIssues& Instance();
  static bool HasInstance();
  static void FreeInstance();

  static void ShowIssues(const std::string& number);
  static void ShowIssuesForWorkCenter(const std::string& number, const std::string& workCenter);
  static int IssueModal(const std::string& number);
  // True when the job's lines should be cut down to the work centre on opening.
  bool ShouldLimitToWorkCenter(const std::string& number, const std::string& workCenter);

  coreui::TNoKeyComboBox* cbxWorkCenter;
  ui::TLabel* lblWorkCenter;
  db::TMemData dxAllLines;  // every line of the job, while a work centre hides some
  const std::string& WorkCenterFilter() const { return filter_; }
  void SelectWorkCenter(const std::string& workCenter);
  void ApplyWorkCenterFilter();
  std::string SelectedWorkCenter() const;  // empty for all

  void ClearLines() override;
  void LoadLineRows(const std::string& number) override;
  bool GetPrefillFactor(double& factor) override;
  void DropDownJobLookup() override;
  TFrmJobIssueLookup* JobLookup();
  void PrintPickList() override;
  void ShowLineStockStatus() override;

 private:
  std::string filter_ = kAllWorkCenters;
  bool fullCopy_ = false;
  void EnableWorkCenter();
  TFrmJobIssueLookup* lookup_ = nullptr;
};

class TFrmJobSOPicking : public TFrmJobLnIssue {
 public:
  explicit TFrmJobSOPicking(ui::TComponent* owner);
  ~TFrmJobSOPicking() override;

  static TFrmJobSOPicking& Instance();
  static bool HasInstance();
  static void FreeInstance();

  static void ShowPicking(const std::string& number, bool offerShipment);
  static int PickModal(const std::string& number, bool offerShipment);

  static TJobLnIssueVariant OrderVariant();
  bool OfferShipment = false;
  // "All", "Partial", "None" or "N/A", as the allocation group shows it.
  std::string AllocationStatus() const;

  bool CanOpenJob(const std::string& number) override;
  std::string GetStatusList() const override { return "'ORDERED', 'INVOICED'"; }
  bool QtyAllowsPick(double qty) override;
  bool RemainingAllowsPick(double remaining) override;
  void LoadLineRows(const std::string& number) override;
  bool PostEntries() override;
  void PrintPickList() override;
  void ShowLineStockStatus() override;
  void DropDownJobLookup() override;
  // The order chosen in the lookup: the same checks, then the load.
  bool LoadChosenOrder(const coreui::TPickingChoice& choice);

 private:
  bool CustomerMayPick(const std::string& customer);
  void ShowAllocation();
};

// The menu's "Job Issues" and "Order Picking" and the launcher's screens.
void InstallJobIssueCommands();

}  // namespace jobs
