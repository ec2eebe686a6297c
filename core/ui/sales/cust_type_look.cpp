#include "core/ui/sales/cust_type_look.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace coreui {

void TCustomerTypeCrit::AddFrom() { Builder().AddFrom("CUSTTYPE", "CT"); }

void TCustomerTypeCrit::AddContainsWhere() {
  if (!base::Trim(ContainsText).empty()) {
    const std::string q = core::SqlStr(ContainsText);
    Builder().AddWhere("(CT.CUSTTYPE CONTAINING " + q +
                       " OR CT.DESCRPT CONTAINING " + q + ")");
  }
  Builder().AddWhere("CT.MAKEJOB_TYPE = 'F'");
}

void TCustomerTypeCrit::AddKeyWhere() {
  Builder().AddWhere("UPPER(CT.CUSTTYPE) LIKE " +
                     core::SqlStr(GetKeyText() + "%"));
  Builder().AddWhere("CT.MAKEJOB_TYPE = 'F'");
}

void TCustomerTypeCrit::AddWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TCustomerTypeCrit::BuildCount(std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  sql = b.GetSQL();
}

void TCustomerTypeCrit::BuildList() {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("CT.CUSTTYPE");
  b.AddColumn("CT.DESCRPT");
  AddFrom();
  AddWhere();
  b.AddOrderBy("CT.CUSTTYPE");
}

void TCustomerTypeCrit::BuildKeyCountSql(const std::string &key,
                                         std::string &sql) {
  auto &b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("UPPER(CT.CUSTTYPE) = " + core::SqlStr(key));
  sql = b.GetSQL();
}

void TCustomerTypeCrit::DefineColumns() {
  AddColumn("CUSTTYPE", "Customer Type");
  AddColumn("DESCRPT", "Description");
}

TFrmPopDrpCustTypeLook::TFrmPopDrpCustTypeLook(ui::TComponent *owner)
    : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Customer Type Lookup");
}

} // namespace coreui
