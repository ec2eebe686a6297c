#pragma once
// "Job Transactions": the criteria screen that prints the transactions posted against jobs, in four sections:
// routing (labour) entries, subcontract, output and line-item entries. It writes nothing.
#include <memory>
#include <string>

#include "areas/jobs/reports/report_groups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace jobs {

class TfrmJobTransactios : public coreui::TVyxForm {
 public:
  explicit TfrmJobTransactios(ui::TComponent* owner = nullptr);
  ~TfrmJobTransactios() override;

  // Brings an open screen to the front; otherwise shows a new one, on the job when one is given.
  static void ShowJobTransactions(const std::string& jobNo);
  static TfrmJobTransactios* Instance();

  // Dates All, the job One, its type and its status Some with only its own checked.
  void OpenOnJob(const std::string& jobNo);
  TJobTrxnCriteria Criteria();
  // False when an item filter of One has no item.
  bool ValidateItemFilter();
  void OpenTransactions();
  // Print: false when nothing printed.
  bool BitBtn1Click();
  void BitBtn2Click() { Close(); }

  TModeRadios *gbDates, *gbJobs, *gbJobType, *gbJobStatus, *gbWorker, *gbSupplier, *gbItems, *gbDescriptors;
  ui::TDateTimePicker *dtpFrom, *dtpThru;
  ui::TLabel* lblDateFrom;
  std::unique_ptr<TRangeEdits> JobEdits, ItemEdits, DescriptorEdits;
  std::unique_ptr<TCheckListPart> JobTypes, Statuses;
  ui::TEdit *edtWorker, *edtSupplier;
  ui::TGroupBox* gbInclude;
  ui::TCheckBox *chkRouting, *chkLineItem, *chkSubcontract, *chkOutput;
  ui::TButton *BitBtn1, *BitBtn2;

  db::TQuery qryRouting{"qryRouting"}, qryLineItem{"qryLineItem"}, qrySubcontract{"qrySubcontract"},
      qryOutput{"qryOutput"};
  db::TMemData tblSections{"tblSections"};
  rpt::TppDBPipeline ppSections{"ppSections", &tblSections}, ppRouting{"ppRouting", &qryRouting},
      ppLineItem{"ppLineItem", &qryLineItem}, ppSubcontract{"ppSubcontract", &qrySubcontract},
      ppOutput{"ppOutput", &qryOutput};
  rpt::TppReport ppJobTransactions;

 private:
  void OpenSection(db::TQuery& q, const std::string& sql, bool routing, const TJobTrxnCriteria& c);
  void BuildLayout();
  void LookupInto(ui::TCustomEdit& edit, const std::string& table, const std::string& fields,
                  const std::string& captions, const std::string& title);
};

}  // namespace jobs
