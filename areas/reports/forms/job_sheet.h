#pragma once
// The shop paperwork of one job: the job sheet (lines by routing operation), the staged job sheet (lines by the
// job's stages) for job types with stages, and the despatch note of one despatch of the job. A template from the
// Reports folder replaces the layouts built here.
#include <memory>
#include <string>

#include "core/data/tables/mem_table.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmJobSheet : public ui::TForm {
 public:
  explicit TfrmJobSheet(ui::TComponent* owner = nullptr);
  ~TfrmJobSheet() override;

  db::TQuery qryJobs{"qryJobs"}, qryJobDet{"qryJobDet"}, qryJobDetl{"qryJobDetl"}, qryInvoice{"qryInvoice"},
      qryInv_detail{"qryInv_detail"}, qryItem{"qryItem"}, QryStagereport{"QryStagereport"}, QryTasks{"QryTasks"},
      qryStageJob{"qryStageJob"}, QryNoStageJob{"QryNoStageJob"}, QryOperations{"QryOperations"},
      qryCustomers{"qryCustomers"}, QrySetupforReports{"QrySetupforReports"}, qryResource{"qryResource"},
      QryAsset{"QryAsset"}, qryJobPrintTxt{"qryJobPrintTxt"}, qryStageLU{"qryStageLU"},
      qryDescTypeLU{"qryDescTypeLU"};
  core::TMemTable dxMemDataCHAR{"dxMemDataCHAR"};

  rpt::TppDBPipeline ppBDEJobHeader{"ppBDEJobHeader", &qryJobs}, ppBDEJobDetail{"ppBDEJobDetail", &qryJobDetl},
      ppBDEqryjobdetail{"ppBDEqryjobdetail", &qryJobDet}, ppBDEInvoice{"ppBDEInvoice", &qryInvoice},
      ppBDEITEM{"ppBDEITEM", &qryItem}, ppStages{"ppStages", &QryStagereport}, ppTasks{"ppTasks", &QryTasks},
      ppStageJob{"ppStageJob", &qryStageJob}, ppNoStageJob{"ppNoStageJob", &QryNoStageJob},
      ppOperations{"ppOperations", &QryOperations}, ppBDECustomer{"ppBDECustomer", &qryCustomers},
      ppBDESetup{"ppBDESetup", &QrySetupforReports}, ppBDEResource{"ppBDEResource", &qryResource},
      ppBDEAsset{"ppBDEAsset", &QryAsset}, ppBDEJobPrintTxt{"ppBDEJobPrintTxt", &qryJobPrintTxt},
      ppBDEDataCHAR{"ppBDEDataCHAR", &dxMemDataCHAR};

  rpt::TppReport ppJobsheet, ppJobSheetStages, ppslip, ImageSubReport;

  // Steps of a print, public for the print services and tests.
  void OpenJob(const std::string& jobNo, bool despatch);
  void FillCharacteristics();
  // The customer's (or the job type's) template for the operations job sheet.
  static std::string JobSheetTemplateName(const std::string& jobNo);
  void Print(bool design, const std::string& jobNo, bool despatch, const std::string& invoiceSubNo,
             double invoiceSerNo);

  // Published handlers.
  void ppJobsheetStartPage();
  void ppJobSheetStagesStartPage();
  void ppJobsheetAfterPrint();
  void ppJobSheetStagesAfterPrint() { ppJobsheetAfterPrint(); }
  void ppLabel230Print();
  void comNamePrint();
  void ppImage1Print(rpt::TppPersistent& sender);
  void ItemOfLine(rpt::TppDBPipeline& pipeline);
  void ppJobPrintTxtDetailBandBeforePrint();
  void FormClose();

  static TfrmJobSheet* Instance;

 private:
  void BuildLayouts();
  void RegisterHandlers(rpt::TppReport& report);
  std::string JobTitle(bool withSheetTitle) const;
  bool despatch_ = false;
};

// The job number the handlers print for.
std::string& JobSheetJobNo();
// The folder the pictures of the image report must lie in (DIREC names a file inside it); the program's
// Documents folder when empty.
std::string& JobSheetImageFolder();
// The picture file a row's DIREC names, when it lies inside that folder; empty otherwise.
std::string JobSheetImageFile(const std::string& direc);

// From the order and job form: its current invoice row gives the despatch.
void PrintJobSheet(bool design, const std::string& jobNo, bool despatch);

// Statuses a printed job sheet moves to RELEASED.
bool JobSheetReleasesStatus(const std::string& status);

}  // namespace reports
