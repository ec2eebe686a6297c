#pragma once
// The statements of the GL summary transfer, apart from its screen: the transferred test of a GL row, the
// status counts by period, month, week or day, the preview totals per account, and the recording and
// reversal of a transfer.
#include <map>
#include <string>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/mem_data.h"

namespace ledger {

// The condition that the GL row of alias G is linked to a transfer with status "T"; with `transferred`
// false, that it is not (it is still to transfer).
std::string GLTransferredTest(bool transferred = true);

// ---- The status list: one row per unit, newest first.

// The fields of the in-memory status table.
void DefineGLStatusFields(db::TMemData& rows);
// Fills the table with `units` units ending with the one that starts at `start` (the period's start date,
// the first day of the month or week, the day); every month, week or day of the range is listed, empty
// ones with zero counts, and periods are the `units` latest starting on or before `start`.
void LoadGLStatusList(db::TMemData& rows, int listType, base::TDateTime start, int units);
// The two steps of LoadGLStatusList: the units listed with their counts blank (a few rows read), then the counts
// of the listed units (every GL row of the range visited), the current row kept.
void ListGLStatusUnits(db::TMemData& rows, int listType, base::TDateTime start, int units);
void CountGLStatusList(db::TMemData& rows, int listType);

// The counts of the listed units in three steps, so that they may be read on a connection of another thread:
// the statements are made from the rows as listed, read on any connection, then set on those rows.
class TGLStatusCounts {
 public:
  TGLStatusCounts(db::TMemData& rows, int listType);  // the current row kept
  void Read(db::TDatabase& database);
  void Apply(db::TMemData& rows) const;  // the current row kept

 private:
  enum class TKey { Period, YearMonth, Day };
  struct TStatement {
    std::string Sql;
    bool Transferred;
  };
  struct TCounts {
    int Total = 0, Transferred = 0;
  };
  void AddByUnit(const std::string& keys, const std::string& where);
  std::string RowKey(const db::TMemData& rows) const;
  std::string ResultKey(db::TDataSet& result) const;

  TKey key_ = TKey::Period;
  bool weeks_ = false;
  std::vector<TStatement> statements_;
  std::map<std::string, TCounts> counts_;
};

// The first and last day of the status row's unit.
void GLStatusRowRange(const db::TDataSet& rows, int listType, base::TDateTime& from, base::TDateTime& thru);
// The SQL condition of a status cell's GL rows (alias G), days from..thru inclusive.
std::string GLDateRangeCondition(base::TDateTime from, base::TDateTime thru);

// ---- The preview: the totals of the GL rows still to transfer, per account or per cross-reference.

struct TGLPreviewOptions {
  base::TDateTime From, Thru;
  bool Consolidate = true;  // one line per cross-reference account
  bool NetMethod = false;   // one net debit or credit per line, else the debit and credit totals
  std::string TransferDate, Note, PostDate, JournalID;  // constant text columns
};
std::string GLPreviewSql(const TGLPreviewOptions& options);

// ---- Recording.

struct TGLTransferRecord {
  double TransferID = 0;
  base::TDateTime From, Thru, PostDate;
  std::string Note, JournalID;
  double DebitCheck = 0, CreditCheck = 0;  // the preview's totals, rounded row by row
};

inline const char* const kGLTransferTotalsChanged =
    "The transfer was canceled because the current debit and credit totals do not match the preview.  New "
    "transactions may have been posted since this process began.";

// Inside the transaction active on the database: takes the GLSETUP row's lock (so a second recorder waits
// for the first to end), writes the header and links the GL rows of the range still to transfer, then
// refuses with kGLTransferTotalsChanged when their totals differ from the preview's.
void LinkGLTransferRows(db::TDatabase& database, const TGLTransferRecord& record);
// The same in a transaction of its own on the company database ("There is a currently pending transaction."
// when one is active); any failure rolls it back and passes on.
void RecordGLTransfer(const TGLTransferRecord& record);
// Marks the transfer reversed, in a transaction of its own.
void ReverseGLTransfer(double transferID);

}  // namespace ledger
