#pragma once
// The rule-based account mapping a company kept before its account assignments (GLINVSOURCE with the accounts
// of GLINVDETAIL): read once, it proposes the default account of each setting and the sales exceptions.
#include <string>
#include <vector>

#include "areas/ledger/setup/gl_acct_assign_data.h"
#include "platform/db/database.h"

namespace brulrpt {

// One rule and detail pair (a rule without details gives one row with empty detail values); texts trimmed.
struct TFormerMappingRow {
  std::string Type;
  double RuleId = 0, DetailId = 0;
  std::string Account, Ref1, Ref2, Ref3, Ref4, Ref1Detl, Ref2Detl, Ref3Detl, BaCode;
  double Debit = 0, Credit = 0;
  std::string Description, AcctType;  // of the account in the chart; empty when it is not there
};

std::vector<TFormerMappingRow> ReadFormerMapping(db::TDatabase& database);

struct TProposedAccount {
  std::string Field;  // the window's account field
  const TFormerMappingRow* Row;
};
// The first row of each line of the matching table that meets a target, per field, in table order.
std::vector<TProposedAccount> ProposeAccounts(const std::vector<TFormerMappingRow>& rows);

// Fills the sales and COGS accounts of the listed categories ("I") or customer types from the rules written for
// one of them; a key no rule names keeps empty cells.
void ProposeSalesExceptions(const std::vector<TFormerMappingRow>& rows, const std::string& mapBy,
                            std::vector<ledger::TSalesException>& list);

}  // namespace brulrpt
