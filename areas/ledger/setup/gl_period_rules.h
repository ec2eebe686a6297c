#pragma once
// The rules of the accounting periods and the financial cut-off date that their screens apply: the period
// identifier, the period New proposes, the checks before a period is stored and before the cut-off is saved.
#include <optional>
#include <string>

#include "platform/base/datetime.h"

namespace ledger {

// Pads a one-character number with "0", completes a short year from "2000" and gives year + number.
std::string NormalisePeriod(std::string& periodNo, std::string& periodYear);

struct TProposedPeriod {
  std::string PeriodNo, PeriodYear;
  base::TDateTime StartDate, EndDate;
};
// The period after the one with the highest identifier, which ended on lastEnd.
TProposedPeriod ProposeNextPeriod(const std::string& highestId, base::TDateTime lastEnd, int periodsPerYear);

struct TPeriodRow {
  std::string PeriodNo, PeriodYear;
  std::optional<base::TDateTime> StartDate, EndDate;
  // The identifier the row carries in the database; none for a new row.
  std::optional<std::string> StoredId;
};
// Raises EVyxError with the first failing check's text; normalises number and year on the way and gives
// the identifier to store.
std::string CheckPeriodRow(TPeriodRow& row, int periodsPerYear);

// The first reason the cut-off cannot be saved; empty when it can.
std::string CheckCutoffSave(base::TDateTime cutoffDate, int forwardDays);

}  // namespace ledger
