#pragma once
// The routing work of the order and job form: the guards and the single-transaction writes of deleting and
// replacing a routing sequence, and the names the routing generator gives new sequences.
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace coreui {
class TfrmJobsBase;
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
  bool PostSpeedEntryLines(int mode, const std::string& number, const std::vector<TSpeedEntry>& entries);
  double GetNextJobDetlSortNo(double operationId);
};

}  // namespace jobs
