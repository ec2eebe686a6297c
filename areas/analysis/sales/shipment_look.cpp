/*
 * Turns what is typed in a shipment drop-down into SQL. The list and the count both clear the
 * shared builder and then go through the virtual AddFrom and AddWhere, so a subclass that
 * overrides either hook changes both queries alike. Mode decides between a search inside the text
 * and a match on the start of the shipment number.
 */
#include "areas/analysis/sales/shipment_look.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "platform/base/strings.h"

namespace analysis {

void TShipmentCrit::DefineColumns() {
  AddColumn("SHIPNOKEY", "Shipment No");
  AddColumn("CUSTDELNAME", "Customer");
  AddColumn("SHIPDATE", "Shipment Date");
  AddColumn("SHIPPED", "Invoiced?");
}

void TShipmentCrit::AddFrom() { Builder().AddFrom("SHIPMASTER", "SM"); }

void TShipmentCrit::AddWhere() {
  // Starting from no conditions lets a repeated call replace the search instead of narrowing it
  // further.
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

void TShipmentCrit::AddContainsWhere() {
  // Blank text adds no condition, so the list stays unrestricted.
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = core::SqlStr(ContainsText);
  Builder().AddWhere("(SM.SHIPNOKEY CONTAINING " + text + " OR SM.CUSTDELNAME CONTAINING " + text + ")");
}

// The column is upper-cased, so the key text must be upper case to match: SH1 gives LIKE 'SH1%',
// and an empty key gives '%'.
void TShipmentCrit::AddKeyWhere() {
  Builder().AddWhere("UPPER(SM.SHIPNOKEY) LIKE " + core::SqlStr(GetKeyText() + "%"));
}

void TShipmentCrit::BuildList() {
  auto& b = Builder();
  b.Clear();
  for (const char* c : {"SM.SHIPNOKEY", "SM.CUSTDELNAME", "SM.SHIPDATE", "SM.SHIPPED"}) b.AddColumn(c);
  AddFrom();
  AddWhere();
  b.AddOrderBy("SM.SHIPNOKEY");
}

void TShipmentCrit::BuildCount(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  sql = b.GetSQL();
}

// Counts exact matches of one number; Mode and the search text play no part.
void TShipmentCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFrom();
  b.AddWhere("UPPER(SM.SHIPNOKEY) = " + core::SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

TfrmPopDrpShipmentLook::TfrmPopDrpShipmentLook(ui::TComponent* owner) : coreui::TFrmPopDrpSQLLookup(owner) {
  SetCaption("Shipment Lookup");
}

void TfrmPopDrpShipmentLook::InitForm() {
  coreui::TFrmPopDrpSQLLookup::InitForm();
  // Four columns need more room than the base drop-down's 500.
  if (Host()) {
    Host()->SetWidth(600);
    Host()->DefMaxWidth = 600;
  }
}

}  // namespace analysis
