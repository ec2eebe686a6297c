#pragma once
// "Resource Timesheets": batches of the hours one resource worked on job lines. Posting a batch adds the hours
// and their cost to the job lines, writes one labour entry per line and closes the batch, all in one
// transaction.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

class TfrmBatchTN : public coreui::TVyxForm {
 public:
  explicit TfrmBatchTN(ui::TComponent* owner = nullptr);
  ~TfrmBatchTN() override;
  // Unless the screen is open: creates it, shows it modally and frees it.
  static void ShowTimeSheets();

  // Hours between two times of day, rounded to the hundredth (halves to the even one).
  static double HoursBetween(base::TDateTime start, base::TDateTime end);

  void LoadBatchList();
  // The highest stored batch number + 1 (1 for the first batch).
  static int NextBatchNo();
  // A new batch whose number another user stored meanwhile takes the next free one; false when refused.
  bool SaveMaster();
  bool SaveLine();
  bool SavePending() { return SaveMaster() && SaveLine(); }
  bool OnListPage() const { return pcMain->ActivePage() == tsList; }
  bool BatchPosted();
  void ShowDetails();
  void ShowList();
  // The typed job line is looked up (Tab or Enter in "Job Line ID"); not found, the pick opens.
  void JobLineIdEntered();
  void PickJobLine();
  bool FillFromJobLine(double jobDetNo);
  void SetEntryOption(int index);  // 0 "Start & End Time", 1 "Decimal Hours"
  void PostBatch();

  void btnNewClick();
  void btnPostClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnOutputClick();
  void btnCustomiseClick();
  void chkShowPostedClick();
  void pcMainChanging(bool& allow);
  void pcMainChange();

  db::TQuery qryMaster, qryResources, qryLabourCodes, qryJobLine;
  db::TTable tblLines;
  db::TDataSource dsMaster, dsLines, dsResources, dsLabourCodes;

  ui::TPageControl* pcMain;
  ui::TTabSheet *tsList, *tsDetails;
  ui::TPanel *pnlButtons, *pnlMaster;
  ui::TDBGrid *grdList, *grdLines;
  ui::TCheckBox* chkShowPosted;
  ui::TGroupBox* gbMaster;
  ui::TDBEdit *edtBatchNo, *edtDescript, *edtStatus;
  ui::TDBLookupComboBox* cbResource;
  ui::TDBDateEdit* edtDate;
  ui::TComboBox* cbEntryOption;
  ui::TButton *btnNew, *btnPost, *btnDelete, *btnCancel, *btnOutput, *btnCustomise, *btnClose;

 private:
  void BuildLayout();
  void OpenLines();
  void DefineLineEvents();
  void ClearJobLineFields();
  void RefreshControls();
  double MasterId();
  bool loading_ = false;
  bool startingNew_ = false;
};

}  // namespace mrp
