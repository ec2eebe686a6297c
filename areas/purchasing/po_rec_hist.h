#pragma once
// The receipt batches of one purchase order and, below them, their receipt and return rows with the
// characteristic values of stock receipts; the goods received note, the dispatch list and the item label
// are printed from here.
#include <functional>
#include <string>
#include <vector>

#include "core/data/sql/select_builder.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFormOutputer;
}

namespace purchasing {

class TFrmPoRecHist;

// The dispatch list of the ticked receipts (comma list of receipt numbers); it calls stamp once it printed.
// Answers the report's result. The receipt commands install the inventory's dispatch list.
using TPORecDispatchProc =
    std::function<int(const std::string& receiptNos, const std::function<void()>& stamp, TFrmPoRecHist& form)>;
void SetPORecDispatchProc(TPORecDispatchProc proc);
bool PORecDispatchInstalled();
// The receipt label of one stock history row (ITEMHUNO), which the report area installs; until then "&Label"
// shows a notice.
using TPORecLabelProc = std::function<void(double itemHUno)>;
void SetPORecLabelProc(TPORecLabelProc proc);
bool PORecLabelInstalled();

class TFrmPoRecHist : public ui::TForm {
 public:
  explicit TFrmPoRecHist(ui::TComponent* owner = nullptr);
  ~TFrmPoRecHist() override;

  ui::TPanel *pnlTop, *pnlChx, *pnlBatchButtons, *pnlTrans, *pnlTransButtons;
  ui::TCheckBox* chxReceiptList;
  ui::TSplitter* Splitter1;
  ui::TDBGrid *grdPoRecList, *grdPoRecTrans;
  ui::TButton *btnPrintDispatch, *btnReceiptNote, *btnPrintLabel, *btnOutput;
  db::TQuery qryBatches, qryTrans, qryUtil, qryGoodsRecvd;
  db::TMemData memBatches, memTrans;
  db::TDataSource dsBatches, dsTrans;
  rpt::TppReport ppPOReceivedNotes;
  rpt::TppDBPipeline plPOReceivedNotes;
  coreui::TFormOutputer* Outputer = nullptr;

  std::string PONumber;
  bool BatchTicking = false;
  bool TransTicking = false;
  base::TStringList TickedBatches, TickedTrans;
  std::vector<ui::TGridColumn*> CharColumns;
  base::TStringList CharNames;
  int SavedTopHeight = 0;
  std::function<void(TFrmPoRecHist& form)> OnTransLoaded;
  std::string TemplateName;

  virtual void AddPOWhere(core::TSelectBuilder& builder);
  virtual void AddBatchOrder(core::TSelectBuilder& builder);
  virtual void AddTransFrom(core::TSelectBuilder& builder, bool withNonStock);
  virtual void AddTransOrder(core::TSelectBuilder& builder);
  virtual void RefreshView();
  virtual void LoadBatches();
  virtual void Clear();

  void SetPONumber(const std::string& poNumber);
  void TickUndispatched();
  int BatchCount();
  double FocusedBatchNo();
  void LoadTransactions();
  // Ticks or unticks the focused batch, as a click on its tick does.
  void SetBatchTicked(bool ticked);
  void grdPoRecListTickHeaderClick();
  void SetTransTicked(bool ticked);
  void UpdateButtons();

  // ---- Commands
  void btnPrintDispatchClick();
  // The dispatch report's callback: the ticked batches not yet stamped get the server time.
  void StampDispatchPrinted();
  void btnReceiptNoteClick();
  // The rows of the focused batch's goods received note, open in qryGoodsRecvd; false without a batch.
  bool OpenGoodsReceivedNote();
  void btnPrintLabelClick();

 private:
  void TransWhere(core::TSelectBuilder& builder);
  void BuildCharColumns();
  void HookBatchTicks();
  void HookTransTicks();
  bool batchesHooked_ = false;
  bool loadingTrans_ = false;
};

// "PO Goods Received Note" of "Forms Edit": the report designer on the note, through an invisible form.
void DesignGoodsReceivedNote();

}  // namespace purchasing
