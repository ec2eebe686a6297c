#pragma once
// "Statistics & KPI Screen": the key performance indicators of one module (sales, the business, an asset) with
// their status, target and actual result, each worked out from its statements when the screen opens; a double
// click shows a KPI's drill-down rows in the worksheet.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmKPIShow : public ui::TForm {
 public:
  explicit TfrmKPIShow(ui::TComponent* owner = nullptr);
  ~TfrmKPIShow() override;
  std::string ClassName() const override { return "TfrmKPIShow"; }

  static TfrmKPIShow* Instance();
  // The module and key of the last ShowKPIScreen.
  static std::string& ModuleName();
  static std::string& KeyName();

  ui::TPageControl* pcMain = nullptr;
  ui::TTabSheet* tsList = nullptr;
  ui::TDBGrid* dxdbgKPIList = nullptr;
  ui::TStatusBar* sbStatus = nullptr;
  ui::TProgressBar* pbRun = nullptr;
  ui::TButton *btnOutput = nullptr, *btnClose = nullptr;
  db::TQuery qryKPI_, qrySql1, qrySql2, qryDispType;
  db::TDataSource dsKPI;

  // The descriptions of the 36 status numbers, as the Status column shows them.
  std::string StatusDescription(int number) const;

  void FormShow();
  void RunAll();
  // One KPI's formulas over its statements' first rows: ACTUALRESULT, KPIVALUE and STATUS, written at once.
  void EvaluateKPI();
  void dxdbgKPIListDblClick();
  void btnOutputClick();
  void btnCloseClick();
  void FormClose(ui::TCloseAction& action);
  void FormKeyDown(int& key, ui::TShiftState shift);

 private:
  void OpenKPIs();
  void RunStatement(db::TQuery& query, const std::string& sql, const std::string& module);
  std::string statuses_[36];
};

// Opens the screen for the module (and the asset, customer ... key) or brings the open one to the front.
void ShowKPIScreen(const std::string& moduleName, const std::string& key);
// The main window's "Statistics - Sales" and "Statistics - Business", and the link the record screens use.
void InstallKPICommands();

}  // namespace reports
