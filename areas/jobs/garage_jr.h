#pragma once
// The routing work of the order and job form: the guards and the single-transaction writes of deleting and
// replacing a routing sequence, and the names the routing generator gives new sequences.
#include <string>
#include <vector>

namespace jobs {

class TGarageJr {
 public:
  static TGarageJr& Instance();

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
};

}  // namespace jobs
