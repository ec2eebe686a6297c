#pragma once
// "Database Queries": a query the user writes in the SQL builder runs, read-only, against the company database;
// its rows are shown and can be written to a CSV file or an Excel book.
#include <memory>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/timer.h"

namespace admin {

class TfrmExportQuery : public coreui::TVyxForm {
 public:
  explicit TfrmExportQuery(ui::TComponent* owner = nullptr);
  ~TfrmExportQuery() override;
  std::string ClassName() const override { return "TfrmExportQuery"; }

  ui::TPanel* pnlTop = nullptr;
  ui::TButton *btnQuery = nullptr, *btnExportCSV = nullptr, *btnExportXLS = nullptr, *btnClose = nullptr;
  ui::TDBGrid* grdResult = nullptr;
  ui::TTimer* tmrStart = nullptr;
  db::TQuery qryExport;
  db::TDataSource dsResult;

  bool FirstOpening = true;
  bool Unexported = false;
  std::string LastSql;
  db::TMemData* Result() const { return result_.get(); }

  // The builder until a query runs or the user cancels; a text that cannot run opens it again.
  void RunBuilder();
  // 0 rows loaded, 1 no rows returned, 2 the text cannot be run.
  int RunQuery(const std::string& sql);

  void FormShow();
  void tmrStartTimer();
  void btnQueryClick();
  void btnExportCSVClick();
  void btnExportXLSClick();
  void btnCloseClick();
  void FormCloseQuery(bool& canClose);

 private:
  void Export(bool csv);
  void DetachGrid();
  std::unique_ptr<db::TMemData> result_;
};

void ShowExportQuery();

}  // namespace admin
