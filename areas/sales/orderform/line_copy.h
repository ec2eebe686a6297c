#pragma once
// Ready-made lines added to the open order or job: from a job template, from a previous make job and from a
// sales kit, and the small dialogs that choose the source and confirm the prices. Each transfer writes all its
// lines or none.
#include <string>

#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

struct TJobCopyDetailInfo {
  std::string jobNo;
  base::TDateTime startDate, endDate;
  double operationId = 0;
  bool hasOperations = false;
  std::string custName;
  bool marginMode = false;  // SETUP.MARGIN is "T"
  double custDisc = 0;
  std::string priceCode, discCode, sCustName, taxCode;
  base::TDateTime needDate;
  std::string workCenterName, scheduleBooked;
};

// The first thirteen fields of the copy record; the operation id is 0 when the order has none.
struct TKitsetSelInfo {
  std::string jobNo;
  base::TDateTime startDate, endDate;
  double operationId = 0;
  bool hasOperations = false;
  std::string custName;
  bool marginMode = false;
  double custDisc = 0;
  std::string priceCode, discCode, sCustName, taxCode;
  base::TDateTime needDate;
};

// The record's copy info read from JOBS and the operation; the work centre only when the operation exists.
TJobCopyDetailInfo ReadJobCopyDetailInfo(const std::string& jobNo, double operationId);
TKitsetSelInfo ToKitsetSelInfo(const TJobCopyDetailInfo& info);

// The option dialog's mode for the job: 0 sales orders and service jobs (Template, Sales Kit), 1 a custom-made
// make job without sequences and inputs (Phantom BOM, Previous Job), 2 any other job (Phantom BOM).
int CopyDetailMode(const std::string& jobNo);

// Choices of the option dialog.
enum TCopyChoice { ccNone = 0, ccTemplate = 1, ccSalesKit = 2, ccPhantom = 3, ccPreviousJob = 4 };

class TfrmCopyDetailOption : public coreui::TVyxForm {
 public:
  explicit TfrmCopyDetailOption(ui::TComponent* owner = nullptr);
  static int Execute(int mode);
  void SetMode(int mode);
  ui::TRadioButton *rbFirst, *rbSecond;
  ui::TButton *btnOK, *btnCancel;
  int Mode = 0, Result = 0;
};

// The template lines (all but the primary output, SORTNO 10) inserted with quantities multiplied, priced for
// the record and dated by the promise-date rule; the number of lines written. Raises on a failed insert,
// leaving none of them.
int TransferTemplateLines(const TJobCopyDetailInfo& info, const std::string& templateNo, double multiplier);

// The previous job's lines and sequences copied into the record with quantities multiplied; with current
// prices the lines are priced afresh from the item and descriptor masters, else they keep the source's.
int TransferPreviousJobLines(const std::string& jobNo, double operationId, const std::string& sourceJobNo,
                             double multiplier, bool useCurrentPrices);

// The kit's parent line and one line per component; false (with the refusal shown) when nothing was written.
bool TransferSalesKit(const TKitsetSelInfo& info, const std::string& kitId, double quantity);

// The two copy dialogs: a list of source jobs above the lines of the one selected, a multiplier, Transfer and OK.
class TfrmCopyLinesBase : public coreui::TVyxForm {
 public:
  ~TfrmCopyLinesBase() override;
  db::TQuery qryTemplate_{"qryTemplate_"}, tblDetail_{"tblDetail_"};
  db::TDataSource dsTemplate, dsDetail;
  ui::TDBGrid *grdTemplate, *grdDetail;
  ui::TEdit* quantity;
  ui::TButton *btnTransfer, *btnOK;

 protected:
  TfrmCopyLinesBase(ui::TComponent* owner, const std::string& name, const std::string& caption, int height);
  // The source list opened at its first row; the lines (all but shipping) follow the row selected.
  void OpenSources(const std::string& sql, const std::string& classGroup = {});
  std::string SelectedSource();
  virtual void btnTransferClick() = 0;
  virtual void SourceChanged() {}
  bool loading_ = false;
};

class TfrmJobCopyDetail : public TfrmCopyLinesBase {
 public:
  explicit TfrmJobCopyDetail(ui::TComponent* owner = nullptr);
  static void Execute(const TJobCopyDetailInfo& info);
  void LoadTemplates();
  void btnTransferClick() override;
  TJobCopyDetailInfo Info;
};

class TfrmJobCopyPreview : public TfrmCopyLinesBase {
 public:
  explicit TfrmJobCopyPreview(ui::TComponent* owner = nullptr);
  void Load(const std::string& jobNo, double operationId);
  void btnTransferClick() override;
  // The Stage pick is offered only for a job whose type uses stages.
  void SourceChanged() override;
  ui::TLabel* lblStage;
  std::string JobNo;
  double OperationId = 0;
  ui::TEdit *edtLength, *edtWidth;
  ui::TComboBox* cboStage;
  bool Transferred = false;
};

class TfrmKitsetDescSelection : public coreui::TVyxForm {
 public:
  explicit TfrmKitsetDescSelection(ui::TComponent* owner = nullptr);
  static void Execute(const TKitsetSelInfo& info);
  TKitsetSelInfo Info;
  coreui::TFrmPopDrpDescriptorActiveOnly* KitLookup;
  ui::TEdit *edtKit, *edtQuantity;
  ui::TButton *btnOK, *btnCancel;
};

class TfrmConfirmUseCurrentCost : public coreui::TVyxForm {
 public:
  explicit TfrmConfirmUseCurrentCost(ui::TComponent* owner = nullptr);
  // Yes when the current prices and costs are to be used.
  static bool Execute();
  ui::TLabel* lblQuestion;
  ui::TButton *btnYes, *btnNo;
};

class TfrmMessagedlgs : public coreui::TVyxForm {
 public:
  explicit TfrmMessagedlgs(ui::TComponent* owner = nullptr);
  static void Execute(const std::string& text);
  ui::TLabel* lblMessage;
  ui::TButton* btnOK;
};

}  // namespace sales
