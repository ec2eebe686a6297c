#pragma once
// The warranty sheet of one job (its lines under each warranty's description, with the letterhead and the
// warranty conditions) and the warranty listing of job lines with a warranty code, grouped by customer.
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace analysis {

// The carrier of the warranty sheet; never shown.
class TfrmWarSheet : public ui::TForm {
 public:
  explicit TfrmWarSheet(ui::TComponent* owner = nullptr);

  db::TQuery qryJobHeader{"qryJobHeader"}, qrySetup{"qrySetup"}, qryWarrOrder{"qryWarrOrder"},
      qryWarrCode{"qryWarrCode"}, qryCustomer{"qryCustomer"};
  rpt::TppDBPipeline JobHeader{"JobHeader", &qryJobHeader}, Setup{"Setup", &qrySetup},
      WarrOrder{"WarrOrder", &qryWarrOrder}, WarrCode{"WarrCode", &qryWarrCode},
      BDECustomer{"BDECustomer", &qryCustomer};
  rpt::TppReport ppReportWarranty;

  // Opens the job's lines, header and customer.
  void Prepare(const std::string& jobNo);
  void CloseData();

 private:
  void BuildLayout();
};

// Prints the job's warranty sheet, or with design opens the designer on it.
void PrintWarrantySheet(bool design, const std::string& jobNo);

class TfrmWarrantReport : public ui::TForm {
 public:
  explicit TfrmWarrantReport(ui::TComponent* owner = nullptr);

  ui::TComboBox *dxLookupEditcustfrom, *dxLookupEditcustto, *dxLookupEditJF, *dxLookupEditJE;
  ui::TDateTimePicker *dxDateEditfrom, *dxDateEditto;
  ui::TButton *btnOK, *btnCancel;

  db::TQuery qryCust{"qryCust"}, qryJobs{"qryJobs"}, qrywarranty{"qrywarranty"}, qryWarrCode{"qryWarrCode"};
  rpt::TppDBPipeline Warranty_2{"Warranty_2", &qrywarranty}, Warranty{"Warranty", &qryWarrCode};
  rpt::TppReport ppReportWarr;

  void FormCreate();
  void FormClose();
  void dxLookupEditcustfromChange();
  // Raises "Invalid date" when From Date is after To Date.
  void dxDateEdittoDateChange();
  void btnOKClick();
  void btnCancelClick() { Close(); }

 private:
  void BuildLayout();
  void Fill(ui::TComboBox& edit, db::TQuery& query);
  void FillJobEdits();
  bool loading_ = false;
  bool jobsFilled_ = false;
};

void ShowWarrantReport();

}  // namespace analysis
