/*
 * Defines an import of opening stock, checks each line by rules and writes the accepted ones.
 * DefineImport sets up the fields and rules, BeforeImport loads the decimal settings and empties
 * pairs_, and ImportRecord writes an ITEMH row and updates ITEM for a line. The location rules
 * share pairs_, so that rows written by this import are not taken for older history. The cost rule
 * and ImportRecord read the decimal settings, so these must be loaded before the first line.
 */
#include "areas/inventory/entry/import_item_qtys.h"

#include "core/data/settings/decimal_settings.h"
#include "platform/base/datetime.h"

namespace inventory {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A rule that needs the screen.
template <class F>
core::TImportRuleProc QtyImportRule(F check) {
  // The void pointer is the last argument given to AddRule, so a rule built here must be added
  // with the form's own pointer. Kind starts as irNone, and a check reports trouble by calling
  // Fail.
  return [check](void* data, TImportDataset&, TImportField& field, TImportRuleResultRec& r) {
    r.Kind = core::irNone;
    check(*static_cast<TfrmImportItemQtys*>(data), field, r);
  };
}

std::unique_ptr<db::TQuery> PreparedQuery(const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->SQL.SetText(sql);
  return q;
}

}  // namespace

TfrmImportItemQtys::~TfrmImportItemQtys() = default;

// Tells whether the query finds a row. Pass a null location for a statement without a LOCATION
// parameter. The query is closed before and after, so one object can serve line after line with
// new values.
bool TfrmImportItemQtys::HasRow(db::TQuery& q, const std::string& item, const std::string* location) {
  q.Close();
  q.ParamByName("ITEMCODE").SetAsString(item);
  if (location) q.ParamByName("LOCATION").SetAsString(*location);
  q.Open();
  const bool found = !q.Eof();
  q.Close();
  return found;
}

void TfrmImportItemQtys::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(ImportType);
  ImportName = "Initial Stock Qty";
  ImportInfo = "Use this screen to import initial stock quantities.";
  SupportingTables = "Items, Locations";
  qryChars_ = PreparedQuery("select ITEMCODE from ITEMUDF where ITEMCODE = :ITEMCODE");
  qryLocRows_ = PreparedQuery("select ITEMCODE from ITEMH where ITEMCODE = :ITEMCODE  and ITEMLOC = :LOCATION");

  TImportField& item = ds.AddField(fidItem, "Item ID", 30, true, core::iftString);
  item.AddForeignKeyCheck("ITEM", "ITEMCODE");
  item.AddRule("CheckHasNoChars", QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
                 const std::string code = f.GetAsString();
                 if (s.HasRow(*s.qryChars_, code, nullptr))
                   r.Fail("The Item, " + Quoted(code) + ", has characteristics " +
                                  "assigned.  You must enter these quantities manually through " + "the application.");
               }), this);

  TImportField& location = ds.AddField(fidLocation, "Location", 10, true, core::iftString);
  location.AddForeignKeyCheck("LOCATIONS", "LOCID");
  location.AddRule(
      "CheckTransactionsAtLoc", QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
        // This rule has to run before the duplicate rule, which puts the pair into pairs_. The
        // other way round, the pair would be found on its first line and the ledger would not be
        // queried.
        const std::string code = s.FieldById(fidItem).GetAsString(), loc = f.GetAsString();
        // The lines of this file are written as they pass, so a pair met before has ledger rows of the
        // import's own; the duplicate check names that case.
        if (s.pairs_.count({code, loc})) return;
        if (s.HasRow(*s.qryLocRows_, code, &loc))
          r.Fail("The Item, " + Quoted(code) + ", already has transactions " + "at the location, " + Quoted(loc));
      }), this);
  location.AddRule(
      "CheckDupeTransInImport", QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
        const std::string code = s.FieldById(fidItem).GetAsString(), loc = f.GetAsString();
        // insert reports false for a pair that is in the set already: of two lines for item A1 at
        // MAIN, the first goes in and the second fails.
        if (!s.pairs_.insert({code, loc}).second)
          r.Fail("The Item, " + Quoted(code) + ", already has multiple transactions " + "at the location, " +
                         Quoted(loc) + ", in this import");
      }), this);

  ds.AddField(fidQty, "Stock Qty", -1, true, core::iftFloat)
      .AddRule("CheckQtyGTZero", QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
                 if (f.GetAsFloat() <= 0)
                   r.Fail("The Quantity for the Item, " + Quoted(s.FieldById(fidItem).GetAsString()) +
                                  ", must be greater than zero");
               }), this);
  TImportField& cost = ds.AddField(fidCost, "Inventory Cost", -1, true, core::iftFloat);
  cost.AddRule("CheckCostGTEqZero", QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
                 if (f.GetAsFloat() <= 0)
                   r.Fail("The Cost for the Item, " + Quoted(s.FieldById(fidItem).GetAsString()) +
                                  ", must be greater than zero");
               }), this);
  cost.AddRule("CheckSignificantCostRounding",
               QtyImportRule([](TfrmImportItemQtys& s, TImportField& f, TImportRuleResultRec& r) {
                 if (core::GetDecimalSettings().ExceedsUnitCostDecimals(f.GetAsFloat()))
                   r.Fail("Rounding the Cost for Item, " + Quoted(s.FieldById(fidItem).GetAsString()) + ", will " +
                                  "result in a significant change which could alter the expected " + "inventory cost");
               }), this);
}

void TfrmImportItemQtys::BeforeImport() {
  core::LoadDecimalSettings();
  // A second run on the same screen must not see the pairs of the first, or its lines would fail
  // as duplicates.
  pairs_.clear();
}

void TfrmImportItemQtys::AfterImport() { pairs_.clear(); }

void TfrmImportItemQtys::ImportRecord() {
  const core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  // The four statements are built together on the first record, so qryItem_ alone shows whether
  // they exist; later records only bind new values.
  if (!qryItem_) {
    qryItem_ = PreparedQuery("select QTYONHAND, AVGCOST from ITEM where ITEMCODE = :ITEMCODE");
    qryNextId_ = PreparedQuery("select GEN_ID(NEXTUNIID, 1) NEXTREFNO from RDB$DATABASE");
    qryInsert_ = PreparedQuery(
        "insert into ITEMH (ITEMCODE, ITEMLOC, DAT_, TYPES, REFERENCE, ITEMHUNO, QTY, COST, QTYONHAND, AVGCOST) "
        "values (:ITEMCODE, :ITEMLOC, :DAT_, 'BEGBAL', 'Beginning Balance', :ITEMHUNO, :QTY, :COST, :QTYONHAND, "
        ":AVGCOST)");
    qryUpdate_ = PreparedQuery(
        "update ITEM set QTYONHAND = :QTYONHAND, AVGCOST = :AVGCOST, LASTCOST = :LASTCOST where ITEMCODE = :ITEMCODE");
  }
  const std::string item = FieldById(fidItem).GetAsString(), location = FieldById(fidLocation).GetAsString();
  const double q = decimals.RoundInvQuantity(FieldById(fidQty).GetAsFloat());
  const double c = decimals.RoundUnitCost(FieldById(fidCost).GetAsFloat());
  // These zeros stand when the item has no row: the new quantity is then q and the average is c.
  double h = 0, a = 0;
  qryItem_->Close();
  qryItem_->ParamByName("ITEMCODE").SetAsString(item);
  qryItem_->Open();
  if (!qryItem_->Eof()) {
    h = qryItem_->FieldByName("QTYONHAND").AsFloat();
    a = qryItem_->FieldByName("AVGCOST").AsFloat();
  }
  qryItem_->Close();
  // The new average weighs both stocks by quantity. With 10 on hand at 2.00 and 30 imported at
  // 4.00, n is 40 and m is (120 + 20) / 40 = 3.50. With -5 on hand and 5 imported, n is 0 and the
  // old average is kept, which also avoids a division by zero.
  const double n = decimals.RoundInvQuantity(q + h);
  // Stock that was as far below zero as the import brings in leaves nothing to average: the cost stays.
  const double m = decimals.CompareInvQuantities(n, 0) == 0 ? a : decimals.RoundUnitCost((c * q + h * a) / n);
  // Each read of GEN_ID with step 1 moves the generator on, so the query is opened once per record
  // and its number used once, as ITEMHUNO.
  qryNextId_->Open();
  const double id = qryNextId_->Fields(0).AsFloat();
  qryNextId_->Close();
  db::TQuery& ins = *qryInsert_;
  ins.ParamByName("ITEMCODE").SetAsString(item);
  ins.ParamByName("ITEMLOC").SetAsString(location);
  ins.ParamByName("DAT_").SetAsDateTime(base::Date());
  ins.ParamByName("ITEMHUNO").SetAsFloat(id);
  ins.ParamByName("QTY").SetAsFloat(q);
  ins.ParamByName("COST").SetAsFloat(c);
  ins.ParamByName("QTYONHAND").SetAsFloat(n);
  ins.ParamByName("AVGCOST").SetAsFloat(m);
  ins.ExecSQL();
  db::TQuery& upd = *qryUpdate_;
  upd.ParamByName("QTYONHAND").SetAsFloat(n);
  upd.ParamByName("AVGCOST").SetAsFloat(m);
  upd.ParamByName("LASTCOST").SetAsFloat(m);
  upd.ParamByName("ITEMCODE").SetAsString(item);
  upd.ExecSQL();
}

void ShowImportItemQtys() {
  auto form = coreui::TfrmImportGUI::Create<TfrmImportItemQtys>();
  form->ShowModal();
}

}  // namespace inventory
