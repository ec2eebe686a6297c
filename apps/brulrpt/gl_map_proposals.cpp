/*
 * Works out default ledger accounts from a company's former rule-based mapping. ReadFormerMapping
 * flattens rules and their details into rows in a fixed order; ProposeAccounts and
 * ProposeSalesExceptions then search those rows in memory and take the first that fits. What
 * counts as a fit for the defaults is held in the static table of MappingWalks. The proposals
 * point into the row vector they were made from, so that vector must outlive them and stay
 * unchanged.
 */
#include "apps/brulrpt/gl_map_proposals.h"

#include <functional>
#include <map>

#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace brulrpt {

namespace {

using TRowTest = std::function<bool(const TFormerMappingRow&)>;

// One row condition with up to two targets: DebitType takes its account from a row debiting 100,
// CreditType from a row crediting 100. A null side looks for nothing.
struct TMappingLine {
  TRowTest Meets;
  const char *DebitType, *CreditType;  // GLTYPEs, or nullptr
};

// One search through the rows of a single rule type. A type may have several walks, as
// PurchasingReceipts does; each keeps its own finds and stops on its own.
struct TMappingWalk {
  const char* Type;
  std::vector<TMappingLine> Lines;
};

// The comparison is exact, so an empty reference does not count as covering everything.
bool All(const std::string& ref) { return ref == "{ALL}"; }

// The reference columns named by number (1 to 4) all cover every value.
TRowTest AllOf(std::initializer_list<int> refs) {
  // Columns left out of the list are not tested: AllOf({1, 2}) accepts a row whatever its Ref3 and
  // Ref4 hold.
  std::vector<int> list(refs);
  // The list is captured by value because the test is kept in the static table long after this
  // call returns.
  return [list](const TFormerMappingRow& r) {
    for (int i : list) {
      const std::string& ref = i == 1 ? r.Ref1 : i == 2 ? r.Ref2 : i == 3 ? r.Ref3 : r.Ref4;
      if (!All(ref)) return false;
    }
    return true;
  };
}

// Both tests are copied into the result, and b runs only on rows that pass a.
TRowTest And(TRowTest a, TRowTest b) {
  return [a, b](const TFormerMappingRow& r) { return a(r) && b(r); };
}

// The detail is upper-cased before comparing, so the value must be given in capitals: a row with
// "Ship" meets "SHIP". The reference name itself must match exactly.
TRowTest DescriptorType(const std::string& value) {
  return [value](const TFormerMappingRow& r) {
    return r.Ref2 == "DESCRIPT TYPE" && base::UpperCase(r.Ref2Detl) == value;
  };
}

// Built on the first call and kept. The order of walks and lines is also the order in which
// ProposeAccounts returns its proposals.
const std::vector<TMappingWalk>& MappingWalks() {
  static const std::vector<TMappingWalk> walks = {
      {"SalesPaymentDiscount", {{AllOf({1, 2}), "ARDISCTAKENCONINC", nullptr}}},
      {"MiscExpPayments", {{AllOf({1, 2, 4}), "APLIAB", nullptr}}},
      {"SalesInvoices",
       {{AllOf({1, 2, 3, 4}), "ARASSET", "SALESINCOME"},
        {And(AllOf({1, 3, 4}), DescriptorType("SHIP")), nullptr, "SALESSHIPINCOME"}}},
      {"Picking", {{AllOf({1, 2, 3, 4}), "PICKNOTINVCASSET", nullptr}}},
      {"InventoryAdjustment", {{AllOf({1, 2, 3, 4}), nullptr, "INVTADJEXP"}}},
      {"SalesInvTax", {{AllOf({1, 2, 3, 4}), "ARTAXPORTIONASSET", "SALESTAXLIAB"}}},
      {"PurchasingReceipts", {{AllOf({1, 2}), nullptr, "PORNILIAB"}}},
      {"SalesDeposit", {{AllOf({1, 2}), nullptr, "CUSTDEPOSITLIAB"}}},
      {"PurchasingReceipts", {{And(AllOf({1}), DescriptorType("SHIP")), "POSHIPEXP", nullptr}}},
      {"PurchasingInvoiceTax", {{AllOf({1, 2, 4}), "POTAXEXP", "APTAXPORTIONLIAB"}}},
      {"PurchaseVariance", {{AllOf({1, 2}), "POVARIANCEEXP", nullptr}}},
      {"JobReceipts",
       {{And(AllOf({1, 2, 3}), [](const TFormerMappingRow& r) { return r.Ref4 == "GLGROUP" && r.BaCode == "F"; }),
         "INVTFINASSET", "INVTWIPASSET"}}},
      {"SalesCostofGoods", {{AllOf({1, 2, 3, 4}), "COGSEXP", nullptr}}},
      {"JobVariance", {{AllOf({1, 2, 3}), "JOBVARIANCEEXP", nullptr}}},
      {"JobIssues",
       {{And(AllOf({1, 3}), DescriptorType("SUBCON")), nullptr, "JOBSUBCONEXP"},
        {And(AllOf({1, 3}), DescriptorType("MISC")), nullptr, "JOBMISCEXP"}}},
      {"JobIssues",
       {{And(And(AllOf({3}), DescriptorType("LABOR")),
             [](const TFormerMappingRow& r) { return r.Ref1 == "JOB TYPE" && r.Ref1Detl == "SERVICE"; }),
         nullptr, "SVCJOBLABOREXP"}}},
      {"JobLabor",
       {{And(AllOf({1, 2}),
             [](const TFormerMappingRow& r) { return r.Ref3 == "COST CLASS" && base::UpperCase(r.Ref3Detl) == "LABOR"; }),
         nullptr, "JOBLABOREXP"},
        {And(AllOf({1, 2}),
             [](const TFormerMappingRow& r) { return r.Ref3 == "COST CLASS" && base::UpperCase(r.Ref3Detl) == "FIXOH"; }),
         nullptr, "JOBFOHEXP"}}},
  };
  return walks;
}

// Gives an empty string for a type the ledger's list does not have. The argument must not be null,
// so ProposeAccounts tests it first.
std::string FieldOf(const char* glType) {
  for (const ledger::TGLAssignType& t : ledger::GLAssignTypes)
    if (std::string(glType) == t.glType) return t.field;
  return {};
}

}  // namespace

// Each rule yields one row per detail, so a rule with two details appears twice with the same
// RuleId. The sort matters because the searches take the first fitting row: within a type, the
// lower rule id wins, then the lower detail id.
std::vector<TFormerMappingRow> ReadFormerMapping(db::TDatabase& database) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText(
      "select S.TYPES, S.UNIQID as RULEID, D.UNIQID as DETAILID, D.ACCOT, S.REF1, S.REF2, S.REF3, S.REF4, "
      "S.REF1DETL, S.REF2DETL, S.REF3DETL, S.BACODE, D.DEBIT, D.CREDIT, G.DESCRIPTION, G.ACCT_TYPE "
      "from GLINVSOURCE S left join GLINVDETAIL D on D.REFID = S.UNIQID "
      "left join GLSTRUCTURE G on G.FULL_ACCOUNT = D.ACCOT order by S.TYPES, S.UNIQID, D.UNIQID");
  q.Open();
  std::vector<TFormerMappingRow> rows;
  auto text = [&q](const char* field) { return base::Trim(q.FieldByName(field).AsString()); };
  // Null becomes 0, so a rule without details has Debit and Credit 0 and cannot pass the searches'
  // test for 100.
  auto number = [&q](const char* field) {
    db::TField& f = q.FieldByName(field);
    return f.IsNull() ? 0.0 : f.AsFloat();
  };
  for (; !q.Eof(); q.Next())
    rows.push_back({text("TYPES"), number("RULEID"), number("DETAILID"), text("ACCOT"), text("REF1"), text("REF2"),
                    text("REF3"), text("REF4"), text("REF1DETL"), text("REF2DETL"), text("REF3DETL"), text("BACODE"),
                    number("DEBIT"), number("CREDIT"), text("DESCRIPTION"), text("ACCT_TYPE")});
  q.Close();
  return rows;
}

// For SalesInvoices with all four references "{ALL}", a detail debiting 100 supplies ARASSET and
// one crediting 100 supplies SALESINCOME; a SHIP rule crediting 100 supplies SALESSHIPINCOME.
// Targets without a fitting row are left out of the result.
std::vector<TProposedAccount> ProposeAccounts(const std::vector<TFormerMappingRow>& rows) {
  std::vector<TProposedAccount> proposals;
  for (const TMappingWalk& walk : MappingWalks()) {
    std::map<std::string, const TFormerMappingRow*> found;  // by GLTYPE
    size_t targets = 0;
    // Counts the non-null sides, three for SalesInvoices, so that the row loop can stop once each
    // has its account.
    for (const TMappingLine& line : walk.Lines) targets += (line.DebitType ? 1 : 0) + (line.CreditType ? 1 : 0);
    for (const TFormerMappingRow& row : rows) {
      if (found.size() == targets) break;
      if (row.Type != walk.Type) continue;
      for (const TMappingLine& line : walk.Lines) {
        if (!line.Meets(row)) continue;
        // Only a full 100 qualifies: an amount split 60/40 over two accounts names no single
        // default. The count test keeps the earliest row when later ones fit too.
        if (line.DebitType && row.Debit == 100 && !found.count(line.DebitType)) found[line.DebitType] = &row;
        if (line.CreditType && row.Credit == 100 && !found.count(line.CreditType)) found[line.CreditType] = &row;
      }
    }
    // Reads the finds back through the table rather than the map, which would return them sorted
    // by type name.
    for (const TMappingLine& line : walk.Lines)
      for (const char* type : {line.DebitType, line.CreditType})
        if (type && found.count(type)) proposals.push_back({FieldOf(type), found[type]});
  }
  return proposals;
}

// Overwrites all four account cells of each listed entry, so values already there are lost even
// when no rule is found.
void ProposeSalesExceptions(const std::vector<TFormerMappingRow>& rows, const std::string& mapBy,
                            std::vector<ledger::TSalesException>& list) {
  // Any value other than "I" is treated as mapping by customer type.
  const bool byCategory = mapBy == "I";
  // Returns the first row that posts 100 on the wanted side and names the key, with its other
  // three references "{ALL}". By category, key "A" needs Ref2 "ITEM CATEGORY" and Ref2Detl "A"; by
  // customer type it needs Ref1 "TYPE" and Ref1Detl "A". Null means no such rule.
  auto ruleFor = [&](const std::string& key, const char* type, bool debit) -> const TFormerMappingRow* {
    for (const TFormerMappingRow& r : rows) {
      if (r.Type != type || (debit ? r.Debit : r.Credit) != 100) continue;
      const bool meets = byCategory ? r.Ref2 == "ITEM CATEGORY" && r.Ref2Detl == key && AllOf({1, 3, 4})(r)
                                    : r.Ref1 == "TYPE" && r.Ref1Detl == key && AllOf({2, 3, 4})(r);
      if (meets) return &r;
    }
    return nullptr;
  };
  for (ledger::TSalesException& s : list) {
    // The row texts were trimmed when read, so a padded key would not match without this.
    const std::string key = base::Trim(s.key);
    // The sales account is the credit side of the invoice rule, the cost account the debit side of
    // the cost of goods rule.
    const TFormerMappingRow* sales = ruleFor(key, "SalesInvoices", false);
    const TFormerMappingRow* cogs = ruleFor(key, "SalesCostofGoods", true);
    s.sales = sales ? sales->Account : std::string();
    s.salesDesc = sales ? sales->Description : std::string();
    s.cogs = cogs ? cogs->Account : std::string();
    s.cogsDesc = cogs ? cogs->Description : std::string();
  }
}

}  // namespace brulrpt
