#pragma once
// What every area asks before it writes to the ledger: the ledger settings of GLSETUP with the accounting
// configuration, the transaction-date rule, journal numbers and the current and last completed periods.
#include <array>
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"
#include "platform/base/datetime.h"

namespace core {

// The one rule of the accounting configuration: 2 "Legacy Financials" unless LEDGERTYPE is "M"; under "M",
// 1 when ML_AR_OPTION is "T", else 0. Comparisons are exact.
int AccountingConfigOf(const std::string& ledgerType, const std::string& arOption);
// The text of a configuration; any other value leaves the text as it was.
void AccountingConfigText(int value, std::string& text);

class TLedgerSettingsObj : public TOneRowSettingsObj {
 public:
  enum { colLedgerType, colMlArOption, colCoaConverted };
  std::string GetTableName() const override { return "GLSETUP"; }
  int GetAccountingConfig() const;

 protected:
  void DefineColumns() override;
};

// The program-wide instance, created on first use and loaded again on every call.
TLedgerSettingsObj& GetLedgerSettings();
// Frees it (before its database closes); the next call makes it again.
void FreeLedgerSettings();

// The texts of the transaction-date codes 1 to 6 (index 0 is empty).
extern const std::array<std::string, 7> GlTrxnDateReasonTexts;

// 0 when the date may carry a ledger transaction, else the reason 1 to 6; with showMessage a refusal is
// shown in an error box.
int IsGlTrxnDateValid(bool showMessage, base::TDateTime date);
// A new journal number of 8 digits, padded with "0", that BATCHTTL does not hold yet.
std::string NextBatchNumber();
// PERIODID of the latest period that ended at least a day before the server's clock; empty when none.
std::string LastCompletedGlPeriod();
// PERIODID of the period the server's clock lies in; empty when none.
std::string CurrentGlPeriod();

}  // namespace core
