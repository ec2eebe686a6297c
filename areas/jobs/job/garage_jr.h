#pragma once
// The routing work of the order and job form: the guards and the single-transaction writes of deleting and
// replacing a routing sequence, and the names the routing generator gives new sequences.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/dialogs/progress_throttle.h"
#include "core/ui/trees/object_mgr.h"
#include "platform/base/datetime.h"
#include "platform/base/variant.h"

namespace coreui {
class TfrmJobsBase;
class TFrmDropMenu;
class TfrmProgressBar;
}  // namespace coreui

namespace ui {
class TControl;
}

namespace jobs {

struct TSpeedEntryJobInfoRec {
  bool found = false;
  int mode = 0;  // 0 sales order, 1 job, 2 quote
  std::string jobNo, jobType, jobStats, operationStatus, custName, sCustName, taxCode, priceCode, discCode;
  std::string custDelName, pricingCustomer, contract, curCode;
  double operationId = 0, custDisc = 0, curRate = 1;
  base::TDateTime needDate;
};

// The pop-ups and queries of the form's routing work, one per slot, made on first use and kept for the run:
// the job's sequence names, a sequence's work centre, the process lookups, the routing generator and the
// process swap lookups.
enum class TGrgJrObjType {
  gjoStages,
  gjoStageWorkCentre,
  gjoWcProcess,
  gjoSubProcess,
  gjoRoutingGen,
  gjoSwapWcProcess,
  gjoSwapSubProcess
};

class TGrgJrObjMgr : public coreui::TObjectMgr {
 public:
  TGrgJrObjMgr();
};

struct TSpeedEntry {
  std::string itemCode, stage;
  double quantity = 0;
};

class TGarageJr {
 public:
  static TGarageJr& Instance();

  // The form's one-time preparation: the settings row read, the form enabled and the job in the status bar.
  void PrepareJobsForm(coreui::TfrmJobsBase& form);
  // The stage a new line of the form's document starts with: the last line's, else the first sequence's.
  bool GetDefaultLineStage(coreui::TfrmJobsBase& form, std::string& stage, std::string& workCentre);

  // After the item of the current line changed (the mark is cleared here): the line is dated by the
  // promise-date rule from the order's required date, and a kept later request is written to the audit trail.
  void SetLineRequiredDate(coreui::TfrmJobsBase& form, bool& itemChanged);

  // ---- The routing sequences of the form's document
  // The add button's menu: a work-centre process, a subcontract process or the routing generator.
  coreui::TFrmDropMenu* ShowAddSequenceMenu(coreui::TfrmJobsBase& form, ui::TControl* addButton);
  // After the guards on the current sequence, the delete button's menu "Delete Sequence", "Replace Sequence";
  // none when a guard stopped it.
  coreui::TFrmDropMenu* ShowDeleteReplaceSequenceMenu(coreui::TfrmJobsBase& form, ui::TControl* deleteButton);
  // A new sequence from the chosen process, named after the job's others; an in-house one gets its tasks.
  bool AddWorkCentreProcessSequence(coreui::TfrmJobsBase& form);
  bool AddSubcontractProcessSequence(coreui::TfrmJobsBase& form);
  // The routing generator's processes as new sequences with their tasks, after the job's own.
  bool GenerateRouting(coreui::TfrmJobsBase& form);
  TGrgJrObjMgr& ObjMgr();
  // The current sequence deleted as DeleteSequence does, the form's tables refreshed at the line shown.
  bool DeleteCurrentSequence(coreui::TfrmJobsBase& form);
  // The current sequence's process swapped; a replaced subcontract sequence is unlinked from its PO line.
  bool ReplaceSequence(coreui::TfrmJobsBase& form);
  // A new line of the form's document, on the default stage when there is one.
  void AddLineWithDefaultStage(coreui::TfrmJobsBase& form);
  std::string GetStageWorkCentre(coreui::TfrmJobsBase& form, const std::string& stage);

  // On the routing page the sequences are re-read and the details frame follows them; elsewhere it is let go.
  void StagePageChanged(coreui::TfrmJobsBase& form);
  // The delete button works on a sequence only on the routing page with the sequence grid focused.
  void UpdateStageDeleteButton(coreui::TfrmJobsBase& form);

  // ---- The stage-details frame's callbacks on the form's current sequence
  // A sequence being inserted: sort number "0", its supplier and cost and the unit of the primary output
  // line; otherwise the sequence's own job line.
  void GetSequenceLineInfo(coreui::TfrmJobsBase& form, std::string& sortNo, std::string& supplier, std::string& unit,
                           double& unitCost);
  bool CurrentSequenceHasLabor(coreui::TfrmJobsBase& form);

  bool SequenceHasLabor(double refNo);
  // Shows why the sequence (STAGE.REFNO) may be neither deleted nor replaced and gives false; true when it may.
  bool CanDeleteOrReplaceSequence(double refNo);
  // After the confirmation: the sequence's tasks, the lines' STAGEID and the STAGE row go in one transaction,
  // then the job's sequence statuses are recomputed. False when declined or failed (a failure is shown).
  bool DeleteSequence(double refNo);
  // After a subcontract sequence was replaced: its line loses its PO name and no PO line points to it any more.
  void UnlinkReplacedSubcontractSequence(double refNo);
  // The names of generated sequences for the processes, after the job's existing ones: "03-" + process ID with
  // prefix naming, else the next multiples of ten at the width of the existing numbers.
  std::vector<std::string> GeneratedSequenceNames(const std::string& jobNo, const std::vector<std::string>& processIds,
                                                  bool prefixNaming);

  // Speed entry: the checks before lines are added (messages prefixed when the document changed meanwhile),
  // the header, and the posting of the entries as new lines, all of them or none.
  bool SpeedEnterValidateJob(int mode, const std::string& number, bool withPrefix);
  void LoadSpeedEntryJobRec(int mode, const std::string& number, TSpeedEntryJobInfoRec& header);
  // onLine hears 0 once the posting has begun, then the count of entries done after each one.
  bool PostSpeedEntryLines(int mode, const std::string& number, const std::vector<TSpeedEntry>& entries,
                           const std::function<void(int done)>& onLine = {});
  double GetNextJobDetlSortNo(double operationId);
  // The ITEM row of one speed-entry line, with its category type.
  std::unique_ptr<db::TQuery> LoadSpeedEntryItemRec(const std::string& itemCode);
  // The form's speed-entry button: the window for the document's mode, then its entries posted as new lines
  // under the progress window. False when nothing was posted.
  bool SpeedEnter(int mode, const std::string& number);
  bool SpeedEnterSO(const TSpeedEntryJobInfoRec& header);
  bool SpeedEnterJob(const TSpeedEntryJobInfoRec& header);
  // At most one repaint a second while the message stays the same.
  void UpdateProgress(int position, int minimum, int maximum, const std::string& message);
  coreui::TfrmProgressBar* ProgressWindow() const { return progress_; }

 private:
  bool AddProcessSequence(coreui::TfrmJobsBase& form, bool subcontract);
  std::string NewSequenceName(coreui::TfrmJobsBase& form, const std::string& processId);
  void AfterSequenceAdded(coreui::TfrmJobsBase& form, const std::string& workCentre, const std::string& processId,
                          bool withTasks);
  bool PostWithProgress(const TSpeedEntryJobInfoRec& header, const std::vector<TSpeedEntry>& entries);

  std::unique_ptr<TGrgJrObjMgr> objMgr_;
  coreui::TfrmProgressBar* progress_ = nullptr;
  coreui::TProgressThrottle throttle_;
};

}  // namespace jobs
