#pragma once
// Reversal of a ledger-1 posting batch: the batch's GL rows (also archived ones) go, its ledger-transaction
// rows are unposted with their batch id and comments kept, and the batch reads "Reversed".
#include <functional>
#include <string>

namespace ledger {

struct TReversalResult {
  bool reversed = false;
  std::string message;  // the information shown afterwards, or why nothing was done
};

// One transaction: the status is read again inside it, so two users cannot both reverse a batch, and a
// failure in any step leaves the batch posted and whole. `confirm` gets the question; false stops.
TReversalResult ReverseLedgerBatch(double batchId, const std::function<bool(const std::string&)>& confirm);

}  // namespace ledger
