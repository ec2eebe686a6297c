#pragma once
// "WIP Value Report": the work in progress of released and finished make jobs, valued from every posting to
// date (material and other inputs, labour, set-up and overhead, less the value of the outputs received), one
// row per job in a memory table, printed at once when the menu opens it.
#include <memory>
#include <string>

#include "areas/analysis/sales/report_criteria_groups.h"
#include "areas/analysis/sales/sales_report_form.h"
#include "platform/db/mem_data.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace analysis {

// The labour and job-line statements of the table. jobsIn and typesIn are sub-selects of the chosen jobs and
// make-job types, empty for all; statusWhere is the job-status condition on alias A.
struct TWIPStatements {
  std::string Labor, Detail;
};
TWIPStatements WIPStatements(const std::string& statusWhere, const std::string& jobsIn, const std::string& typesIn);
// The report's job-status condition on the alias: RELEASED and FINISHED jobs.
std::string WIPStatusWhere(const std::string& alias);

// The fields of the WIP table, in the report's column order after JOBNO.
void CreateWIPTable(db::TMemData& table);
// Fills the table afresh from WIPStatements: the labour sums per job, then the job-line entries added to the rows
// by JOBNO.
void BuildWIPRows(db::TMemData& table, const std::string& statusWhere, const std::string& jobsIn,
                  const std::string& typesIn);

class TfrmWIPValue : public TSalesReportForm {
 public:
  explicit TfrmWIPValue(ui::TComponent* owner = nullptr);
  ~TfrmWIPValue() override;

  db::TQuery qryLists{"qryLists"};
  db::TMemData tblWIPValue{"tblWIPValue"};
  rpt::TppDBPipeline ppWIPPipeline{"ppWIPPipeline", &tblWIPValue};
  rpt::TppReport ppWIPValue;
  std::unique_ptr<TCheckListGroup> TypeGroup, JobsGroup;
  ui::TPanel* pnlDates;

  void FormShow();
  void LoadSelectionLists();
  void BuildWIPTable();
  // Builds the table and prints it, or warns that nothing qualifies; closes the form either way.
  void btnPrintClick();
  void btnExitClick() { Close(); }
  void Print() override { btnPrintClick(); }
  rpt::TppReport& OwnReport() override { return ppWIPValue; }

  virtual void ppWIPValueAfterPrint() {}
  virtual void AdjustLayout();
  virtual void SetReportCaptions();
  virtual std::string ExtraLaborWhere() const { return {}; }
  virtual std::string ExtraDetailWhere() const { return {}; }
  virtual std::string JobStatusWhere() const;
  virtual std::string JobListStatusWhere() const;

 private:
  void BuildLayout();
};

// The one instance: an open one comes to the front; a new one is shown and prints at once.
void ShowWIPValue();
TfrmWIPValue*& WIPValueInstance();

}  // namespace analysis
