#pragma once
// The packing list of one shipment of a sales order: its printed lines with this shipment's quantities, the
// picked characteristics under each stock line, the customer's part numbers, weight, volume and freight.
#include <string>

#include "core/data/tables/mem_table.h"
#include "core/ui/reports/rtm_formatting.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/form.h"

namespace reports {

class TfrmShipReport : public ui::TForm {
 public:
  explicit TfrmShipReport(ui::TComponent* owner = nullptr);
  ~TfrmShipReport() override;

  db::TQuery qryJobs{"qryJobs"}, qryCustomers{"qryCustomers"}, QrySetupforReports{"QrySetupforReports"},
      qryShipping{"qryShipping"}, qryItem{"qryItem"}, qryXITEMCODES{"qryXITEMCODES"};
  core::TMemTable dxMemDataCHAR1{"dxMemDataCHAR1"};
  rpt::TppDBPipeline ppBDEJobHeader{"ppBDEJobHeader", &qryJobs}, ppBDECustomer{"ppBDECustomer", &qryCustomers},
      ppBDESetup{"ppBDESetup", &QrySetupforReports}, ppBDEShipping{"ppBDEShipping", &qryShipping},
      ppBDEItem{"ppBDEItem", &qryItem}, ppCustPartXref{"ppCustPartXref", &qryXITEMCODES},
      ppBDEPipeline1{"ppBDEPipeline1", &dxMemDataCHAR1};
  rpt::TppReport ppShip;
  coreui::TRTMFormattingObj* Formatting = nullptr;

  // Steps of a print, public for tests.
  void OpenShipment(const std::string& jobNo, double shipmentId);
  void FillCharacteristics();
  static std::string TemplateName(const std::string& jobNo);
  void Print(const std::string& jobNo, bool design, double shipmentId);
  // Called with the report before it prints.
  void PrintHook(rpt::TppReport& report);

  // Published handlers.
  void ppVariable19Print();
  void NotesBandBeforePrint(rpt::TppPersistent& band);
  void ppDetailBand5BeforePrint(rpt::TppPersistent& band);
  void ppShape5Print(rpt::TppPersistent& shape);
  void FormClose();

 private:
  void BuildLayout();
  bool shadeRow_ = false;
};

void ShowShipReport(const std::string& jobNo, bool design, double shipmentId);
// The main window's "Packing List" item: the designer on the packing list itself.
void DesignShipReport();
// The job sheet, packing list, quote, acknowledgement, job cost and job profit prints for the order and job
// form, and the main window's design items of these forms.
void InstallShipReportCommands();

}  // namespace reports
