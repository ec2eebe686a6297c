#pragma once
// Helpers of the ledger posting runs: a history row per run and GL number, its reversal, clearing what a run
// wrote, the normal side of an account, and the status of a purchase order. Each routine runs one statement
// in the caller's transaction; table and column names are the caller's program constants, values are bound.
#include <string>

#include "platform/base/datetime.h"

namespace core {

void InsertLedgerPostHistory(int numberOfRecords, int glNo, const std::string& postMethod, double runKey,
                             base::TDateTime postDate);
void SetLedgerPostStatus(int glNo, double runKey);  // "Reversed"
void DeleteByLedgerPostId(const std::string& table, double runKey);
// The column becomes an empty text on every LEDGERTRANS row whose key column holds the run key.
void UpdateLedgerTransField(const std::string& column, const std::string& keyColumn, double runKey);
// "D" for Expenses and Assets accounts, "C" for Income, Liabilities and Equity; empty otherwise.
std::string GetAccountNormalSide(const std::string& fullAccount);
void SetPOStatus(const std::string& poNumber, const std::string& status);

}  // namespace core
