#pragma once
// The make-job defaults (DEFAULTMJ) with the "Job Cost Basis" dialog, and the small job dialogs: "CTO Job"
// (the order behind a configure-to-order job) and "Job Release Warning".
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"
#include "core/ui/screens/hover_note.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

// The receipt cost basis of job receipts: "A" actual job cost, "E" estimated.
class TMJDefaultSettingsObj : public core::TOneRowSettingsObj {
 public:
  enum { colReceiptCostBasis };
  std::string GetTableName() const override { return "DEFAULTMJ"; }
  std::string ReceiptCostBasis() const { return GetColumnString(colReceiptCostBasis); }

  // The program-wide instance, created on first use.
  static TMJDefaultSettingsObj& GetCurrent();
  static void FreeCurrent();

 protected:
  void DefineColumns() override;
};

class TfrmMJDefault : public coreui::TVyxForm {
 public:
  explicit TfrmMJDefault(ui::TComponent* owner = nullptr);
  ~TfrmMJDefault() override;

  db::TTable tblMJD, tblSetup;
  ui::TLabel* lblWorkCenter;
  ui::TComboBox* cbDefaultWorkCenter;
  ui::TGroupBox* gbCostBasis;
  ui::TRadioButton *rbActualCost, *rbEstCost;
  ui::TButton *btnOK, *btnCancel;

  void btnOKClick();
  const std::string& StoredBasis() const { return storedBasis_; }

 private:
  std::string storedBasis_;
  std::string storedWorkCenter_;
};

void ShowMJDefault();

class TfrmCTOJob : public coreui::TVyxForm {
 public:
  explicit TfrmCTOJob(ui::TComponent* owner = nullptr);
  ui::TEdit *edtSONo, *edtCustomer, *edtContact, *edtPhone, *edtEmail, *edtReqDate;
  ui::TButton* btnClose;
  // Fills the fields from the order; false when there is no such order.
  bool Load(const std::string& orderNo, double lineId);
};

// The dialog with the order's details, or the error "Sales Order not found".
void ShowCtoJobInfo(const std::string& orderNo, double lineId);

// The help picture "imgMatAllocHelp" at left,top of the form and its note on how material is allocated, which
// shows right-aligned below it while the mouse is over it.
coreui::THoverNote MakeMaterialAllocationNote(coreui::TVyxForm* form, int left, int top);

class TfrmJobReleaseWarning : public coreui::TVyxForm {
 public:
  explicit TfrmJobReleaseWarning(ui::TComponent* owner = nullptr);
  ui::TLabel *lblWarning, *lblMatAllocCaption, *lblMatAlloc;
  ui::TGroupBox* gbAction;
  ui::TRadioButton *rbDoNotRelease, *rbRelease;
  ui::TImage* imgMatAllocHelp;
  ui::TPanel* pnlMatAllocHelp;
  ui::TButton* btnOK;

  void SetAllocationOk(bool ok);
};

// Whether the user chose to release anyway.
bool AskJobReleaseWarning(bool allocationOk);

}  // namespace jobs
