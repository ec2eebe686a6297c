#pragma once
// The batch posting's runs: pre-processing marks the unposted LEDGERTRANS rows that cannot post ("NoPeriod",
// "NoMapping"); posting writes one GLFILE row per posting line of every other row, marks the rows posted under
// one batch id and records the batch in GLLEDPOSTHIST, all in one transaction.
#include <functional>
#include <string>

#include "areas/ledger/posting/posting_rules.h"

namespace ledger {

class TGenerateGL {
 public:
  enum class TLock { Held, OtherUser, Failed };
  // Takes the "GLPOST" lock (or finds it held by this user already) and reads it again.
  TLock TakeLock();
  // FlagPrintedInvoices, then CountUnposted.
  void Open();
  // Flags printed and credited invoices for their ledger rows; a failure is shown in the SQL error box and the
  // opening goes on.
  void FlagPrintedInvoices();
  // Reads the settings, assignments and chart the runs use and counts the unposted rows (Status, NothingToPost,
  // UnpostedCount).
  void CountUnposted();
  // Why posting may not start: nothing to post, or assignments that must be saved first; empty when it may.
  std::string OpenRefusal() const;
  // Gives the lock back when this user holds it.
  void Close();

  // The database's preparation (beginning balances, fresh marks), then a "PRE" run. False with Message set
  // when the beginning-balance types are not all set up.
  bool PreProcess();
  // A "POST" run; refused with "Sorry - You need to pre-process" unless a pre-processing ran since.
  bool Post();
  // mode "PRE" or "POST". Raises EVyxError after rolling back when the database fails.
  void ProcessLedgerTransactions(const std::string& mode);

  // Called before the first row of a run (position 0) and after each row, with the rows the run selected as
  // maximum (100 when it selected none).
  std::function<void(int position, int maximum)> OnProgress;

  TPostingRules Rules;
  bool PreProcessed = false;
  bool NothingToPost = false;
  std::string Message;  // the warning of a refused step
  std::string Status;   // what lblNumber reads
  int NoPeriodCount = 0, NoMappingCount = 0, PostedCount = 0, UnpostedCount = 0;
  double BatchId = 0;
  // Set when a run found its lock taken away before committing: the run was rolled back, Message says so.
  bool LockLost = false;
};

}  // namespace ledger
