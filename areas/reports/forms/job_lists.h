#pragma once
// Three small prints of one job's lines for the shop: the shortage report (stock required against stock on
// hand), the inventory list (the stock lines with their costs) and the resource list (every line).
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmStkAvail : public ui::TForm {
 public:
  explicit TfrmStkAvail(ui::TComponent* owner = nullptr);

  db::TQuery qryItemReqd{"qryItemReqd"};
  rpt::TppDBPipeline ppBDEItemReqd{"ppBDEItemReqd", &qryItemReqd};
  rpt::TppReport ppReportStckAvailbl;

  // Prints the job's stock items whose stock on hand is below the requirement, or tells there are none.
  void Print(const std::string& jobNo);
  void qryItemReqdFilterRecord(db::TDataSet& rows, bool& accept);
  double Shortage();  // of the row printing

 private:
  void BuildLayout();
};

// The inventory list and the resource list share their layout and differ in the lines they select.
class TJobLinesList : public ui::TForm {
 public:
  TJobLinesList(ui::TComponent* owner, const std::string& name, const std::string& reportName,
                const std::string& title);

  db::TQuery qryJobs{"qryJobs"}, qryTemp{"qryTemp"};
  rpt::TppDBPipeline ppBDEJobs{"ppBDEJobs", &qryJobs}, ppBDETemp{"ppBDETemp", &qryTemp};
  rpt::TppReport Report;

  void Print(bool design, const std::string& jobNo);
  void FormClose();
  void ppJobResourceBeforePrint();

 protected:
  virtual std::string LinesSql() const = 0;

 private:
  void BuildLayout(const std::string& title);
};

class TfrmStkList : public TJobLinesList {
 public:
  explicit TfrmStkList(ui::TComponent* owner = nullptr);

 protected:
  std::string LinesSql() const override;
};

class TfrmResReport : public TJobLinesList {
 public:
  explicit TfrmResReport(ui::TComponent* owner = nullptr);

 protected:
  std::string LinesSql() const override;
};

// As the order and job form starts them: the form is created, prints and goes, also on failure.
void PrintJobShortage(const std::string& jobNo);
void PrintJobInventoryList(const std::string& jobNo);
void PrintJobResourceList(const std::string& jobNo);

}  // namespace reports
