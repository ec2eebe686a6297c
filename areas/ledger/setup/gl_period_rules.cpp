/*
 * Builds accounting period identifiers, proposes the period after the latest one, and checks a
 * period row or the financial cut-off against GLPERIODS. An identifier is the year text followed
 * by the number text, "2024" and "03" giving "202403", and both the proposal and the duplicate
 * check rest on that layout. The period check stops by throwing its message, while the cut-off
 * check returns its message as text.
 */
#include "areas/ledger/setup/gl_period_rules.h"

#include <cstdio>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace ledger {

namespace {

// Text that is empty, not numeric or too large for an int gives 0 instead of an exception.
int ToNumber(const std::string& text) {
  try {
    return std::stoi(base::Trim(text));
  } catch (...) {
    return 0;
  }
}

std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

bool Blank(const std::string& text) { return base::Trim(text).empty(); }

}  // namespace

std::string NormalisePeriod(std::string& periodNo, std::string& periodYear) {
  if (periodNo.size() < 2) periodNo.insert(0, 2 - periodNo.size(), '0');
  // "24" takes "20" from the front of "2000" and becomes "2024"; "5" takes "200" and becomes
  // "2005".
  if (periodYear.size() < 4) periodYear = std::string("2000").substr(0, 4 - periodYear.size()) + periodYear;
  return periodYear + periodNo;
}

TProposedPeriod ProposeNextPeriod(const std::string& highestId, base::TDateTime lastEnd, int periodsPerYear) {
  TProposedPeriod next;
  const int last = ToNumber(highestId.size() > 4 ? highestId.substr(4, 2) : std::string());
  // With 12 periods a year, "202412" rolls over: (202412 + 100) / 100 is 2025, so the proposal is
  // "2025" and "01". "202403" takes the other branch and gives "2024" and "04".
  if (periodsPerYear <= last) {
    next.PeriodYear = std::to_string((ToNumber(highestId) + 100) / 100).substr(0, 4);
    next.PeriodNo = "01";
  } else {
    next.PeriodYear = highestId.substr(0, 4);
    next.PeriodNo = TwoDigits(ToNumber(highestId.size() > 4 ? highestId.substr(4) : std::string()) + 1);
  }
  next.StartDate = base::DateOf(lastEnd) + 1;
  // A start of 1 February 2024 gives 1 March less one day, 29 February.
  next.EndDate = base::IncMonth(next.StartDate, 1) - 1;
  return next;
}

std::string CheckPeriodRow(TPeriodRow& row, int periodsPerYear) {
  if (Blank(row.PeriodNo)) throw core::EVyxError("Please enter the Period Number");
  if (Blank(row.PeriodYear)) throw core::EVyxError("Please enter the period year");
  if (!row.StartDate) throw core::EVyxError("Please enter the start date");
  if (!row.EndDate) throw core::EVyxError("Please enter the End date");
  if (*row.StartDate > *row.EndDate) throw core::EVyxError("The End date Should be greater than Start Date");
  // Padding comes before the lookup so that "3" and "03" count as the same period. The padded
  // values stay in the row even when a later check throws.
  const std::string id = NormalisePeriod(row.PeriodNo, row.PeriodYear);
  // A stored row whose identifier is unchanged skips the lookup, which would otherwise find the
  // row itself.
  if ((!row.StoredId || id != *row.StoredId) &&
      core::RoutineHasRow("select PERIODID from GLPERIODS where PERIODID = :ID", {{"ID", id}}))
    throw core::EVyxError("Duplicate period Id");
  // Two periods overlap when each starts on or before the other's end; that also catches one that encloses
  // another. A new row has no stored identifier to leave out.
  std::string overlap =
      "select first 1 PERIODID from GLPERIODS where STARTDATE <= :ENDATE and ENDDATE >= :STDATE";
  core::TSqlParams params = {{"STDATE", base::Variant(*row.StartDate)}, {"ENDATE", base::Variant(*row.EndDate)}};
  // Without this condition a stored row would overlap with its own saved dates.
  if (row.StoredId) {
    overlap += " and PERIODID <> :ID";
    params.emplace_back("ID", *row.StoredId);
  }
  if (core::RoutineHasRow(overlap, params)) throw core::EVyxError("Time period is already covered by another period");
  if (ToNumber(row.PeriodNo) > periodsPerYear)
    throw core::EVyxError("Period number is greater than the No. of Periods per Year");
  return id;
}

std::string CheckCutoffSave(base::TDateTime cutoffDate, int forwardDays) {
  // Aggregates always give a row and pass over nulls, so the rows and the missing dates are counted.
  auto q = core::OpenRoutineQuery(
      "select min(STARTDATE) MIN_STARTDATE, max(ENDDATE) MAX_ENDDATE, count(*) PERIODS, "
      "(count(*) - count(STARTDATE)) + (count(*) - count(ENDDATE)) MISSING from GLPERIODS");
  if (q->Eof() || q->FieldByName("PERIODS").AsInteger() == 0)
    return "Unable to save.  No accounting periods have been set up, or there is an accounting period that is "
           "missing its start or end date.";
  const db::TField &first = q->FieldByName("MIN_STARTDATE"), &last = q->FieldByName("MAX_ENDDATE");
  if (first.IsNull() || last.IsNull() || q->FieldByName("MISSING").AsInteger() > 0)
    return "Unable to save.  One of your accounting periods is missing its start or end date.";
  // The dates are taken out of the field references before the query is closed.
  const base::TDateTime earliest = base::DateOf(first.AsDateTime()), latest = base::DateOf(last.AsDateTime());
  q->Close();
  const base::TDateTime today = core::GetServerDate(), cutoff = base::DateOf(cutoffDate);
  if (cutoff < earliest) return "Unable to save.  The Financial Cutoff Date is before your earliest accounting period.";
  if (cutoff > today) return "Unable to save.  The Financial Cutoff Date is after today's date.";
  if (forwardDays < 0) return "Unable to save.  The Forward Cutoff Days cannot be less than zero.";
  // On 10 June, 30 forward days reach 10 July: a last period ending 30 June fails, one ending 10
  // July passes.
  if (today + forwardDays > latest)
    return "Unable to save.  The Forward Cutoff Days extends beyond your last accounting period.";
  return {};
}

}  // namespace ledger
