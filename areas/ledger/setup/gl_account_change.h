#pragma once
// Giving an account a new code everywhere, merging one account into another and setting the cross-reference
// account of the absorbed manufacturing-cost accounts, each in one transaction of the company database. A
// failure rolls everything back and raises EVyxError with the cause; a transaction already open refuses
// before any change.
#include <string>
#include <vector>

namespace ledger {

// The dialog checks: the refusal to show, empty when the code may be taken.
std::string CheckChangeToAccount(const std::string& newAccount);
std::string CheckMergeIntoAccount(const std::string& existingAccount, const std::string& intoAccount);

void ChangeGLAccount(const std::string& oldAccount, const std::string& newAccount);
void MergeGLAccount(const std::string& oldAccount, const std::string& intoAccount);

struct TXRefAccount {
  std::string FullAccount;
  std::string Description;
  std::string XRef;
};
// The accounts with an absorbed-cost assignment, by code.
std::vector<TXRefAccount> AbsorbedCostAccounts();
inline constexpr int kExpectedAbsorbedCostAccounts = 14;
// The warning shown once when the list does not hold the expected number of accounts.
std::string AbsorbedCostCountWarning(int count);
// "The X-Ref Account cannot be blank." and the empty-list refusal; empty when the update may run.
std::string CheckXRefAccount(const std::string& xref, int accountCount);
void SetAbsorbedCostXRef(const std::vector<TXRefAccount>& accounts, const std::string& xref);

inline constexpr const char* kUpdateErrorLead = "An unexpected error occurred during the update:\r\n";

}  // namespace ledger
