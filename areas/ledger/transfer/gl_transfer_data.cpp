/*
 * Builds the SQL and in-memory rows behind a GL summary transfer, from unit counts to preview,
 * recording and reversal. Units are listed first, newest first; TGLStatusCounts then takes its
 * date range from those rows, reads totals from a database and writes them back by key. Its three
 * steps must run in the order construct, Read, Apply, and only the first and last touch the rows.
 * Preview and recording share the same date range, account join and not-transferred test, so both
 * select the same GL rows while the data stands still. Recording and reversing each run in a
 * transaction of their own.
 */
#include "areas/ledger/transfer/gl_transfer_data.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "areas/ledger/transfer/gl_trf_settings.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace ledger {

namespace {

// The GL rows of the unit query (alias G) each counted once per active transfer that links them. Read from
// the links' side: only the transferred rows are visited, not one probe per GL row of the range.
const char* const kActiveLinksJoin =
    " FROM GL_TRANSFER_HDR H JOIN GL_TRANSFER_DTL D ON (D.GL_TRANSFER_ID = H.GL_TRANSFER_ID) JOIN GLFILE G ON "
    "(G.UNIQID = D.GL_UNIQID)";

// A GL row's amount rounded to 2 decimals on the server, as every sum of this transfer takes it.
std::string Rounded(const std::string& expression) {
  // The argument is pasted in as SQL, so it may only name aliases that the surrounding query
  // defines.
  return "(SELECT D_RESULT FROM ROUND_NUM(" + expression + ", 2))";
}

// The first `count` characters of UTF-8 text.
std::string LeadingChars(const std::string& text, int count) {
  // `end` counts bytes while `n` counts characters, so a cut never splits a multi-byte character.
  size_t end = 0;
  for (int n = 0; end < text.size(); ++end) {
    // Bytes of the form 10xxxxxx continue a character and are not counted. For "aéb" and a count
    // of 2, the loop passes "a" and both bytes of "é", then stops at "b" with `end` at 3.
    if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return text.substr(0, end);
}

// The weekday number (Sunday 0) that weeks begin on, by the locale the start dates follow.
int FirstWeekday() { return (core::RegionalFormats().FirstDayOfWeek + 1) % 7; }

std::string WeekStartExpression() {
  // Firebird numbers weekdays from Sunday as 0, the same scale as FirstWeekday, so a Sunday start
  // can subtract the weekday directly.
  const int first = FirstWeekday();
  if (first == 0) return "G.DATETRANS - EXTRACT(WEEKDAY FROM G.DATETRANS)";
  // Shifting before the MOD keeps the days to go back within 0 to 6. With weeks starting on Monday
  // (1) the shift is 6: Monday gives 7 MOD 7 = 0, Wednesday 9 MOD 7 = 2, and Sunday 6 MOD 7 = 6.
  return "G.DATETRANS - MOD(EXTRACT(WEEKDAY FROM G.DATETRANS) + " + std::to_string(7 - first) + ", 7)";
}

// A unit's row with its counts blank until CountGLStatusList fills them.
void AppendUnitRow(db::TMemData& rows, const std::vector<std::pair<std::string, base::Variant>>& keys) {
  rows.Append();
  for (const auto& [field, value] : keys) rows.FieldByName(field).SetValue(value);
  rows.Post();
}

// Works in two steps: the first query picks up to `units` period ids that start on or before
// `start`, the second reads the full rows for those ids. The picking goes by PERIODID descending,
// so "newest first" holds only as far as the ids sort in date order.
void ListPeriods(db::TMemData& rows, base::TDateTime start, int units) {
  std::vector<std::string> ids;
  {
    auto q = core::OpenRoutineQuery("SELECT FIRST " + std::to_string(units) +
                                    " P.PERIODID FROM GLPERIODS P WHERE P.STARTDATE <= " + core::SqlDate(start) +
                                    " ORDER BY P.PERIODID DESCENDING");
    for (; !q->Eof(); q->Next()) ids.push_back(base::Trim(q->Fields(0).AsString()));
  }
  // With no ids the IN list below would be empty, which is not valid SQL; the list simply stays
  // without rows.
  if (ids.empty()) return;
  auto q = core::OpenRoutineQuery("SELECT P.PERIODID, P.STARTDATE, P.ENDDATE FROM GLPERIODS P WHERE P.PERIODID IN (" +
                                  core::SqlQuotedList(ids) +
                                  ") ORDER BY P.PERIODID DESCENDING, P.STARTDATE DESCENDING");
  for (; !q->Eof(); q->Next())
    AppendUnitRow(rows, {{"PERIODID", q->FieldByName("PERIODID").Value()},
                         {"STARTDATE", q->FieldByName("STARTDATE").Value()},
                         {"ENDDATE", q->FieldByName("ENDDATE").Value()}});
}

void ListMonths(db::TMemData& rows, base::TDateTime start, int units) {
  // Only the year and month of `start` matter. A start of 15 January 2024 with 3 units lists
  // 2024/1, 2023/12 and 2023/11.
  const base::DateParts selected = base::DecodeDate(start);
  for (int back = 0; back < units; ++back) {
    const base::DateParts month =
        base::DecodeDate(base::IncMonth(base::EncodeDate(selected.year, selected.month, 1), -back));
    AppendUnitRow(rows, {{"TRANS_YR", month.year}, {"TRANS_MN", month.month}});
  }
}

int64_t MonthKey(const db::TMemData& rows) {
  // Folds year and month into one number, so March 2024 becomes 202403. ResultKey must build the
  // same number from the query's columns or the counts would not find their rows.
  return int64_t{rows.FieldByName("TRANS_YR").AsInteger()} * 100 + rows.FieldByName("TRANS_MN").AsInteger();
}

const char* DayField(bool weeks) { return weeks ? "TRANS_FDOW" : "TRANS_DAY"; }

// For weeks, `start` must already be the first day of a week: the counts are keyed by the date
// from WeekStartExpression, and a row dated on another weekday would match none of them and show
// zero.
void ListDays(db::TMemData& rows, base::TDateTime start, int units, bool weeks) {
  const int step = weeks ? 7 : 1;
  for (int back = 0; back < units; ++back)
    AppendUnitRow(rows, {{DayField(weeks), base::Variant(start - static_cast<double>(step) * back)}});
}

// Binds the query to the caller's connection, so that its statements run there and, while
// recording, inside the caller's transaction. The query is returned unopened.
db::TQuery& OnDatabase(db::TQuery& q, db::TDatabase& database, const std::string& sql) {
  q.SetDatabase(&database);
  q.SQL.SetText(sql);
  return q;
}

}  // namespace

// The condition refers to the outer query's GLFILE row as G, so it fits only statements using that
// alias. Only headers with status T count, which is why a reversed transfer makes its rows
// available again although its links remain.
std::string GLTransferredTest(bool transferred) {
  return std::string(transferred ? "" : "NOT ") +
         "EXISTS (SELECT D.GL_UNIQID FROM GL_TRANSFER_DTL D JOIN GL_TRANSFER_HDR H ON (D.GL_TRANSFER_ID = "
         "H.GL_TRANSFER_ID  AND H.GL_TRANSFER_STATUS = " +
         core::SqlStr("T") + ") WHERE D.GL_UNIQID = G.UNIQID)";
}

// One layout serves all four list types: each type fills just its own key fields and leaves the
// others null. It has to be in place before ListGLStatusUnits fills the table.
void DefineGLStatusFields(db::TMemData& rows) {
  rows.Close();
  rows.FieldDefs.Clear();
  rows.FieldDefs.Add("PERIODID", db::TFieldType::ftString, 10);
  rows.FieldDefs.Add("STARTDATE", db::TFieldType::ftDateTime);
  rows.FieldDefs.Add("ENDDATE", db::TFieldType::ftDateTime);
  rows.FieldDefs.Add("TRANS_YR", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("TRANS_MN", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("TRANS_FDOW", db::TFieldType::ftDateTime);
  rows.FieldDefs.Add("TRANS_DAY", db::TFieldType::ftDateTime);
  rows.FieldDefs.Add("TRANS_COUNT", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("TRANSFER_COUNT", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("UN_TRANSFER_COUNT", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("UN_TRANSFER_IDX", db::TFieldType::ftInteger);
  rows.CreateDataSet();
}

// Replaces the rows with `units` entries going back from `start`, leaving the count fields blank.
// The newest-first order is relied on by TGLStatusCounts, which reads the ends of its range from
// the first and last row.
void ListGLStatusUnits(db::TMemData& rows, int listType, base::TDateTime start, int units) {
  rows.DisableControls();
  try {
    rows.EmptyTable();
    // The time of day is dropped so that day and week rows hold whole dates.
    start = base::DateOf(start);
    // A list type that is not month, week or day is treated as period, here as well as in
    // TGLStatusCounts and GLStatusRowRange; a new type needs a case in each.
    switch (listType) {
      case TGLTrfSettingsObj::ltMonth: ListMonths(rows, start, units); break;
      case TGLTrfSettingsObj::ltWeek: ListDays(rows, start, units, true); break;
      case TGLTrfSettingsObj::ltDay: ListDays(rows, start, units, false); break;
      default: ListPeriods(rows, start, units); break;
    }
    rows.First();
  } catch (...) {
    // Controls come back on before the error travels on, otherwise a failed query would leave the
    // grid frozen.
    rows.EnableControls();
    throw;
  }
  rows.EnableControls();
}

namespace {

// Runs `step` over the rows with the grid still and the current row kept.
template <class Step>
void OverRowsStill(db::TMemData& rows, Step step) {
  // The position is remembered by number, so `step` must not add, remove or reorder rows. If
  // `step` throws, the position is not restored.
  const int row = rows.RecNo();
  rows.DisableControls();
  try {
    step();
    if (!rows.IsEmpty()) rows.SetRecNo(std::max(1, row));
  } catch (...) {
    rows.EnableControls();
    throw;
  }
  rows.EnableControls();
}

}  // namespace

// Only prepares the statements, without querying. Everything Read needs is captured here, so Read
// can run later without touching the rows. An inactive or empty table yields no statements, and
// Read and Apply then do nothing.
TGLStatusCounts::TGLStatusCounts(db::TMemData& rows, int listType) {
  if (!rows.Active() || rows.IsEmpty()) return;
  OverRowsStill(rows, [&] {
    if (listType == TGLTrfSettingsObj::ltMonth) {
      key_ = TKey::YearMonth;
      const auto month = [&] {
        return base::EncodeDate(rows.FieldByName("TRANS_YR").AsInteger(), rows.FieldByName("TRANS_MN").AsInteger(),
                                1);
      };
      // Newest first: the first row is the last month of the range, the last row its first.
      rows.First();
      // The upper bound is the first day after the range, compared with "less than". Rows from
      // 2024/3 down to 2024/1 give dates from 1 January up to but not including 1 April.
      const base::TDateTime after = base::IncMonth(month(), 1);
      rows.Last();
      const base::TDateTime first = month();
      AddByUnit("EXTRACT(YEAR FROM G.DATETRANS), EXTRACT(MONTH FROM G.DATETRANS)",
                "G.DATETRANS >= " + core::SqlDate(first) + " AND G.DATETRANS < " + core::SqlDate(after));
    } else if (listType == TGLTrfSettingsObj::ltWeek || listType == TGLTrfSettingsObj::ltDay) {
      key_ = TKey::Day;
      weeks_ = listType == TGLTrfSettingsObj::ltWeek;
      const int step = weeks_ ? 7 : 1;
      const auto day = [&] { return base::DateOf(rows.FieldByName(DayField(weeks_)).AsDateTime()); };
      rows.First();
      const base::TDateTime last = day();
      rows.Last();
      const base::TDateTime first = day();
      // Adding one step covers the whole newest unit. Weeks starting on 11 March, 4 March and 26
      // February 2024 give 26 February up to but not including 18 March.
      AddByUnit(weeks_ ? WeekStartExpression() : std::string("CAST(G.DATETRANS AS DATE)"),
                "G.DATETRANS >= " + core::SqlDate(first) + " AND G.DATETRANS < " + core::SqlDate(last + step));
    } else {
      key_ = TKey::Period;
      std::vector<std::string> ids;
      for (rows.First(); !rows.Eof(); rows.Next()) ids.push_back(base::Trim(rows.FieldByName("PERIODID").AsString()));
      const std::string periods = " P.PERIODID IN (" + core::SqlQuotedList(ids) + ")";
      // ENDDATE is the last day of the period, so the bound is the day after it; entries dated on
      // the last day at any time are included.
      const std::string inPeriod = "G.DATETRANS >= P.STARTDATE AND G.DATETRANS < P.ENDDATE + 1";
      statements_.push_back({"SELECT P.PERIODID, COUNT(*)" + std::string(kActiveLinksJoin) + " JOIN GLPERIODS P ON (" +
                                 inPeriod + ") WHERE H.GL_TRANSFER_STATUS = 'T' AND" + periods + " GROUP BY P.PERIODID",
                             true});
      // Each period counts its own rows, a ledger in date order reading each page once: grouped after a join, or
      // by day, a year of GL rows would be sorted first.
      statements_.push_back({"SELECT P.PERIODID, (SELECT COUNT(*) FROM GLFILE G WHERE " + inPeriod +
                                 ") FROM GLPERIODS P WHERE" + periods,
                             false});
    }
  });
}

// The GL rows (alias G) under `where` by unit, and the active transfer links of those rows.
void TGLStatusCounts::AddByUnit(const std::string& keys, const std::string& where) {
  // Read depends on this column order: the key columns come first and the count is last. Both
  // statements use the same keys and range, so their results meet under one key.
  statements_.push_back({"SELECT " + keys + ", COUNT(*) FROM GLFILE G WHERE " + where + " GROUP BY " + keys, false});
  statements_.push_back({"SELECT " + keys + ", COUNT(*)" + kActiveLinksJoin +
                             " WHERE H.GL_TRANSFER_STATUS = 'T' AND " + where + " GROUP BY " + keys,
                         true});
}

// Must produce exactly the text RowKey gives for the same unit. Year 2024 and month 3 become
// "202403", a date becomes its whole day number, and a period id is trimmed so that padding cannot
// prevent a match.
std::string TGLStatusCounts::ResultKey(db::TDataSet& result) const {
  switch (key_) {
    case TKey::YearMonth: return std::to_string(result.Fields(0).AsInteger() * 100 + result.Fields(1).AsInteger());
    case TKey::Day: return std::to_string(static_cast<int64_t>(base::DateOf(result.Fields(0).AsDateTime()).value));
    default: return base::Trim(result.Fields(0).AsString());
  }
}

std::string TGLStatusCounts::RowKey(const db::TMemData& rows) const {
  switch (key_) {
    case TKey::YearMonth: return std::to_string(MonthKey(rows));
    case TKey::Day:
      return std::to_string(static_cast<int64_t>(base::DateOf(rows.FieldByName(DayField(weeks_)).AsDateTime()).value));
    default: return base::Trim(rows.FieldByName("PERIODID").AsString());
  }
}

// Fills either the total or the transferred half of each entry, depending on the statement. A unit
// that a statement returns no row for keeps zero in that half.
void TGLStatusCounts::Read(db::TDatabase& database) {
  for (const TStatement& statement : statements_) {
    db::TQuery q;
    OnDatabase(q, database, statement.Sql).Open();
    for (; !q.Eof(); q.Next()) {
      const int n = q.Fields(q.FieldCount() - 1).AsInteger();
      TCounts& counts = counts_[ResultKey(q)];
      (statement.Transferred ? counts.Transferred : counts.Total) = n;
    }
  }
}

// Rows are matched by key and not by position. They must still be of the list type given to the
// constructor, because the key kind was fixed there.
void TGLStatusCounts::Apply(db::TMemData& rows) const {
  if (!rows.Active() || statements_.empty()) return;
  OverRowsStill(rows, [&] {
    for (rows.First(); !rows.Eof(); rows.Next()) {
      const auto found = counts_.find(RowKey(rows));
      // A unit without any result gets explicit zeros, which tells a counted empty unit from one
      // still blank.
      const TCounts counts = found == counts_.end() ? TCounts{} : found->second;
      rows.Edit();
      rows.FieldByName("TRANS_COUNT").SetAsInteger(counts.Total);
      rows.FieldByName("TRANSFER_COUNT").SetAsInteger(counts.Transferred);
      const int remaining = counts.Total - counts.Transferred;
      rows.FieldByName("UN_TRANSFER_COUNT").SetAsInteger(remaining);
      // A flag for whether anything is left: 10 rows with 4 transferred leave 6 and give 1, while
      // 10 of 10 give 0.
      rows.FieldByName("UN_TRANSFER_IDX").SetAsInteger(remaining > 0 ? 1 : 0);
      rows.Post();
    }
  });
}

// Does all three steps at once on the job database, so the caller waits for the queries.
void CountGLStatusList(db::TMemData& rows, int listType) {
  TGLStatusCounts counts(rows, listType);
  counts.Read(*core::TDMVyx::GetJobDatabase());
  counts.Apply(rows);
}

void LoadGLStatusList(db::TMemData& rows, int listType, base::TDateTime start, int units) {
  ListGLStatusUnits(rows, listType, start, units);
  CountGLStatusList(rows, listType);
}

// Both dates are inclusive, unlike the bounds used in the counting SQL; GLDateRangeCondition adds
// the extra day. February 2024 gives 1 to 29 February, and a week starting 4 March gives 4 to 10
// March. Without a row both stay at the zero date.
void GLStatusRowRange(const db::TDataSet& rows, int listType, base::TDateTime& from, base::TDateTime& thru) {
  from = thru = base::ZeroDate;
  if (!rows.Active() || const_cast<db::TDataSet&>(rows).IsEmpty()) return;
  switch (listType) {
    case TGLTrfSettingsObj::ltMonth: {
      const int year = rows.FieldByName("TRANS_YR").AsInteger(), month = rows.FieldByName("TRANS_MN").AsInteger();
      from = base::EncodeDate(year, month, 1);
      thru = base::EncodeDate(year, month, base::DaysInMonth(year, month));
      break;
    }
    case TGLTrfSettingsObj::ltWeek:
      from = base::DateOf(rows.FieldByName("TRANS_FDOW").AsDateTime());
      thru = from + 6;
      break;
    case TGLTrfSettingsObj::ltDay:
      from = thru = base::DateOf(rows.FieldByName("TRANS_DAY").AsDateTime());
      break;
    default:
      from = base::DateOf(rows.FieldByName("STARTDATE").AsDateTime());
      thru = base::DateOf(rows.FieldByName("ENDDATE").AsDateTime());
      break;
  }
}

std::string GLDateRangeCondition(base::TDateTime from, base::TDateTime thru) {
  // Comparing with the day after `thru` keeps entries that carry a time on the last day. A range
  // of 1 to 31 March becomes "from 1 March, before 1 April".
  return "G.DATETRANS >= " + core::SqlDate(from) + " AND " + "G.DATETRANS < " + core::SqlDate(thru + 1);
}

std::string GLPreviewSql(const TGLPreviewOptions& o) {
  // Each GL row is rounded before anything is summed, as in the check of LinkGLTransferRows;
  // rounding only the sums could differ by cents. The join leaves out rows whose account is not in
  // GLSTRUCTURE.
  const std::string rows =
      "SELECT G.ACCOTNO, S.DESCRIPTION, S.GL_XREF, " + Rounded("COALESCE(G.DEBIT, 0) - COALESCE(G.CREDIT, 0)") +
      " NET, " + Rounded("G.DEBIT") + " DR, " + Rounded("G.CREDIT") +
      " CR FROM GLFILE G JOIN GLSTRUCTURE S ON (G.ACCOTNO = S.FULL_ACCOUNT) WHERE " +
      GLDateRangeCondition(o.From, o.Thru) + " AND " + GLTransferredTest(false);
  // The net method shows one side per group: debits of 100 and credits of 30 give a debit of 70
  // and a credit of 0, and the reverse gives a credit of 70. DEBIT_CHECK and CREDIT_CHECK stay
  // gross under either method.
  const std::string debit = o.NetMethod ? "IIF(SUM(R.NET) > 0, SUM(R.NET), 0)" : "SUM(R.DR)";
  const std::string credit = o.NetMethod ? "IIF(SUM(R.NET) < 0, -SUM(R.NET), 0)" : "SUM(R.CR)";
  auto text = [](const std::string& value, int width, bool blankAsSpace) {
    // The text is cut to the column width first, since a CAST to a shorter VARCHAR fails on longer
    // text.
    std::string v = LeadingChars(value, width);
    if (blankAsSpace && base::Trim(v).empty()) v = " ";
    return "CAST(" + core::SqlStr(v) + " AS VARCHAR(" + std::to_string(width) + "))";
  };
  // Consolidating groups by GL_XREF alone, so account and description are replaced by constants;
  // the column list stays the same for whatever reads the result.
  const std::string account = o.Consolidate ? "CAST('' AS VARCHAR(40))" : "R.ACCOTNO";
  const std::string description = o.Consolidate ? "CAST('' AS VARCHAR(50))" : "R.DESCRIPTION";
  return "SELECT " + account + " ACCOTNO, R.GL_XREF, " + debit + " DEBIT, " + credit +
         " CREDIT, SUM(R.NET) NET_AMT, SUM(R.DR) DEBIT_CHECK, SUM(R.CR) CREDIT_CHECK, " +
         text(o.TransferDate, 10, false) + " TRANSFER_DATE, " + text(o.Note, 50, true) + " TRANSFER_NOTE, " +
         text(o.PostDate, 10, false) + " POST_DATE, " + text(o.JournalID, 20, true) + " JOURNAL_ID, " + description +
         " DESCRIPTION, COUNT(*) CNT FROM (" + rows + ") R" +
         (o.Consolidate ? " GROUP BY R.GL_XREF ORDER BY R.GL_XREF"
                        : " GROUP BY R.ACCOTNO, R.DESCRIPTION, R.GL_XREF ORDER BY R.ACCOTNO, R.DESCRIPTION");
}

// Must run inside a transaction the caller has started, and leaves commit and rollback to it. The
// order matters: lock, header, links, then the check on what was really linked.
void LinkGLTransferRows(db::TDatabase& database, const TGLTransferRecord& r) {
  {
    // The lock holds until this transaction ends; a second recorder waits here, and then finds the rows
    // of this transfer taken.
    db::TQuery lock;
    // WITH LOCK locks a row when it is fetched, so the result is read to its end.
    OnDatabase(lock, database, "SELECT GLSETUP_ID FROM GLSETUP WITH LOCK");
    lock.Open();
    while (!lock.Eof()) lock.Next();
    lock.Close();
  }
  const std::string id = core::SqlFloat(r.TransferID);
  {
    db::TQuery header;
    OnDatabase(header, database,
               "INSERT INTO GL_TRANSFER_HDR (GL_TRANSFER_ID, GL_TRANSFER_DT, GL_TRANSFER_NOTE, FROM_DT, THRU_DT, "
               "GL_TRANSFER_STATUS, JOURNAL_ID, POST_DATE) VALUES (:ID, CURRENT_TIMESTAMP, :NOTE, :FROM_DT, :THRU_DT, "
               "'T', :JOURNAL_ID, :POST_DATE)");
    header.ParamByName("ID").SetAsFloat(r.TransferID);
    header.ParamByName("NOTE").SetAsString(base::Trim(LeadingChars(r.Note, 50)));
    header.ParamByName("FROM_DT").SetAsDate(base::DateOf(r.From));
    header.ParamByName("THRU_DT").SetAsDate(base::DateOf(r.Thru));
    header.ParamByName("JOURNAL_ID").SetAsString(base::Trim(LeadingChars(r.JournalID, 20)));
    header.ParamByName("POST_DATE").SetAsDate(base::DateOf(r.PostDate));
    header.ExecSQL();
  }
  {
    db::TQuery link;
    // Uses the preview's join, range and test, but evaluates them afresh: rows posted or
    // transferred since the preview change what is linked here, and the check below notices when
    // that alters the totals.
    OnDatabase(link, database,
               "INSERT INTO GL_TRANSFER_DTL (GL_UNIQID, GL_TRANSFER_ID) SELECT G.UNIQID, " + id +
                   " FROM GLFILE G JOIN GLSTRUCTURE S ON (G.ACCOTNO = S.FULL_ACCOUNT) WHERE " +
                   GLDateRangeCondition(r.From, r.Thru) + " AND " + GLTransferredTest(false));
    link.ExecSQL();
  }
  db::TQuery check;
  OnDatabase(check, database,
             "SELECT SUM(" + Rounded("G.DEBIT") + "), SUM(" + Rounded("G.CREDIT") +
                 ") FROM GL_TRANSFER_DTL D JOIN GLFILE G ON (G.UNIQID = D.GL_UNIQID) WHERE D.GL_TRANSFER_ID = " + id);
  check.Open();
  // SUM over no rows is null, which counts as zero here.
  const double debits = check.Fields(0).IsNull() ? 0 : check.Fields(0).AsFloat();
  const double credits = check.Fields(1).IsNull() ? 0 : check.Fields(1).AsFloat();
  check.Close();
  // Compared at two decimals because the sums are floating point. If the preview showed debits of
  // 1250.00 and a further 10.00 was posted in the range, the sum is 1260.00 and the exception
  // makes RecordGLTransfer roll back header and links together.
  if (core::CompareAtDecimals(debits, r.DebitCheck, 2) != 0 || core::CompareAtDecimals(credits, r.CreditCheck, 2) != 0)
    throw core::EVyxError(kGLTransferTotalsChanged);
}

void RecordGLTransfer(const TGLTransferRecord& record) {
  db::TDatabase& database = core::getDatabase(nullptr);
  // Joining a transaction already open would let the Commit below also commit someone else's
  // unfinished work.
  if (database.InTransaction()) throw core::EVyxError("There is a currently pending transaction.");
  database.StartTransaction();
  try {
    LinkGLTransferRows(database, record);
    database.Commit();
  } catch (...) {
    // The transaction may already have ended when the error arrives, so it is rolled back only if
    // still open; the original error then goes on to the caller.
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

void ReverseGLTransfer(double transferID) {
  db::TDatabase& database = core::getDatabase(nullptr);
  if (database.InTransaction()) throw core::EVyxError("There is a currently pending transaction.");
  database.StartTransaction();
  try {
    // Only the header's status changes; the detail links stay as history. Counts and previews look
    // for status T, so the rows of this transfer are open for transfer again.
    core::ExecRoutineSql("UPDATE GL_TRANSFER_HDR SET GL_TRANSFER_STATUS = 'R' WHERE GL_TRANSFER_ID = :ID",
                         {{"ID", transferID}});
    database.Commit();
  } catch (...) {
    if (database.InTransaction()) database.Rollback();
    throw;
  }
}

}  // namespace ledger
