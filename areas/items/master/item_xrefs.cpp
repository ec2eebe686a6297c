// The item holder's cross-references, default supplier and manufacturer, and
// supplier prices.
#include "areas/items/master/item_query_helpers.h"
#include "areas/items/master/item_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/db/as_loaded.h"
#include "platform/ui/model/application.h"

namespace items {

namespace {

using detail::FirstText;
using detail::HasRow;
using detail::Query;
using detail::ReadFirstRow;

// Binds an item code and a party name to the named statement and returns it without running it;
// the caller opens or executes it. Statements are kept by key, so two different SQL texts must
// never share a key, and the result should be used before the next call with the same key binds
// other values over it.
db::TQuery &ItemPartyQuery(const std::string &key, const std::string &sql,
                           const std::string &itemParam,
                           const std::string &itemCode,
                           const std::string &partyParam,
                           const std::string &party) {
  db::TQuery &q = Query(key, sql);
  q.ParamByName(itemParam).SetAsString(itemCode);
  q.ParamByName(partyParam).SetAsString(party);
  return q;
}

// Adds the first column of each row to the list. The order is whatever the database returns, as
// neither calling statement sorts.
void AppendNames(db::TQuery &q, std::vector<std::string> &list) {
  // The statement outlives this call, so it is closed on failure too; otherwise the next caller
  // with the same key would meet it still open. Names appended before the failure stay in the
  // list.
  try {
    q.Open();
    for (; !q.Eof(); q.Next())
      list.push_back(q.Fields(0).AsString());
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
}

// The current-row condition of a supplier's prices today.
const char *const kCurrentSuppItem = " from suppitem where aitem = :ITEM "
                                     "and asupp = :SUPPLIER "
                                     "and fromdate <= :CURRDATE "
                                     "and (todate is null or todate >= "
                                     ":CURRDATE)";

// Prepares a read of the chosen columns from the price rows in force today, with both end dates
// included. On 10 March a row running from 1 to 10 March still counts, one starting on 11 March
// does not, and a null end date never expires. The columns become part of the SQL text, so each
// column list needs its own key, and callers pass constants only.
db::TQuery &CurrentSuppItemQuery(const std::string &key,
                                 const std::string &columns,
                                 const std::string &itemCode,
                                 const std::string &supplier) {
  db::TQuery &q = Query(key, "select " + columns + kCurrentSuppItem);
  q.ParamByName("ITEM").SetAsString(itemCode);
  q.ParamByName("SUPPLIER").SetAsString(supplier);
  q.ParamByName("CURRDATE").SetAsDate(ui::Application().Today());
  return q;
}

// Fills the three columns that identify a cross-reference row. The insert and the update of a line
// card use the same parameter names, so this serves whichever of the two was picked.
void BindLineCard(db::TQuery &q, const std::string &itemCode,
                  const std::string &party, const char *kind) {
  q.ParamByName("CORSNAME").SetAsString(party);
  q.ParamByName("LINKCODE").SetAsString(itemCode);
  q.ParamByName("XTYPE").SetAsString(kind);
}

// The three steps of handing the default over; current, eligible and write
// differ between suppliers and manufacturers.
template <class Current, class Eligible, class Write>
void SetDefaultParty(const std::string &itemCode, const std::string &party,
                     bool force, Current current, Eligible eligible,
                     Write write) {
  // A forced call writes without reading the current default, and does not check that the party is
  // a source of the item.
  if (force) {
    write(party);
    return;
  }
  // Example with sources A, B and C, unforced. With no default, passing C makes C the default.
  // With default A, passing C changes nothing, while passing A is read as A going away and writes
  // B. The comparison is exact, so a name differing only in case counts as another party.
  const std::string now = current(itemCode);
  if (party != now) {
    if (now.empty())
      write(party);
    return;
  }
  // Reached only when the party is the current default. If no other source is found nothing is
  // written and the item keeps its present default.
  std::string other;
  eligible(itemCode, party, other);
  if (!other.empty())
    write(other);
}

// Picks the first source by name, optionally skipping one. Skipping by name lets a caller ask
// before or after the outgoing source row is deleted and get the same answer. The kind and the
// parameter name are joined into the SQL text, so they must stay constants from the code, while
// the names to match go in as parameters.
void EligibleDefault(const std::string &baseKey, const std::string &kind,
                     const std::string &partyParam,
                     const std::string &itemCode, const std::string &leaveOut,
                     std::string &name) {
  const bool exclude = !leaveOut.empty();
  // Two statements, so the exclusion always matches this call.
  db::TQuery &q = Query(
      exclude ? baseKey + "Excl" : baseKey,
      "select CORSNAME from xitemcodes where linkcode = :ITEMCODE and XTYPE = '" +
          kind + "'" +
          (exclude ? " and CORSNAME <> :" + partyParam : std::string()) +
          " ORDER BY CORSNAME ASC");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  // The parameter exists only in the statement with the exclusion, so it is bound only there.
  if (exclude)
    q.ParamByName(partyParam).SetAsString(leaveOut);
  name = FirstText(q);
}

} // namespace

// The kind is a bound value here, not fixed text, so it must match the stored XTYPE, such as
// 'Supplier', 'Manufacturer' or 'Customer'; a kind that no row carries counts as 0.
int TItemUtils::CountItemXRefsbyType(const std::string &itemCode,
                                     const std::string &kind) {
  db::TQuery &q =
      ItemPartyQuery("CountItemXRefsbyType",
                     "SELECT COUNT(*) TOTRECS FROM XITEMCODES "
                     "WHERE LINKCODE = :LINKCODE AND XTYPE = :XTYPE",
                     "LINKCODE", itemCode, "XTYPE", kind);
  int count = 0;
  ReadFirstRow(q, [&](db::TQuery &r) { count = r.Fields(0).AsInteger(); });
  return count;
}

// Tests for the exact item and supplier pair. SaveSupplierLineCard relies on the answer to choose
// between inserting and updating, so it must look for the same three key values that BindLineCard
// writes.
bool TItemUtils::SupplierIsSourced(const std::string &itemCode,
                                   const std::string &supplier) {
  return HasRow(ItemPartyQuery(
      "SupplierIsSourced",
      "select refcode from xitemcodes where linkcode = :ITEMCODE and XTYPE = "
      "'Supplier' and CORSNAME = :SUPPNAME",
      "ITEMCODE", itemCode, "SUPPNAME", supplier));
}

bool TItemUtils::HasSupplierSources(const std::string &itemCode) {
  return HasRow(detail::TextQuery("HasSupplierSources",
                                  "select refcode from xitemcodes where "
                                  "linkcode = :ITEMCODE and XTYPE = 'Supplier'",
                                  "ITEMCODE", itemCode));
}

// The manufacturer's counterpart of SupplierIsSourced; SaveManufacturerLineCard bases its choice
// of insert or update on it.
bool TItemUtils::MfgIsSourced(const std::string &itemCode,
                              const std::string &manufacturer) {
  return HasRow(ItemPartyQuery(
      "MfgIsSourced",
      "select refcode from xitemcodes where linkcode = :ITEMCODE and XTYPE = "
      "'Manufacturer' and CORSNAME = :MFGNAME",
      "ITEMCODE", itemCode, "MFGNAME", manufacturer));
}

bool TItemUtils::HasManufacturers(const std::string &itemCode) {
  return HasRow(detail::TextQuery(
      "HasManufacturers",
      "select refcode from xitemcodes where linkcode = :ITEMCODE and XTYPE = "
      "'Manufacturer'",
      "ITEMCODE", itemCode));
}

// REFCODE holds the other party's own number for the item, the same column
// SaveManufacturerLineCard writes.
std::string TItemUtils::GetManufacturerPartNo(const std::string &itemCode,
                                              const std::string &manufacturer) {
  return FirstText(ItemPartyQuery(
      "GetManufacturerPartNo",
      "select refcode from xitemcodes where linkcode = :ITEMCODE and corsname "
      "= :MFG and XTYPE = 'Manufacturer'",
      "ITEMCODE", itemCode, "MFG", manufacturer));
}

// The supplier comes first and the item second, the reverse of most methods here. Both are
// strings, so swapped arguments compile and simply match the wrong row or none.
std::string TItemUtils::GetSuppPartDesc(const std::string &supplier,
                                        const std::string &itemCode) {
  return FirstText(ItemPartyQuery(
      "GetSuppPartDesc",
      "select descript from xitemcodes where linkcode = :ITEMCODE and XTYPE = "
      "'Supplier' and CORSNAME = :SUPPNAME",
      "ITEMCODE", itemCode, "SUPPNAME", supplier));
}

// Takes the supplier before the item, as GetSuppPartDesc does.
std::string TItemUtils::GetSuppUM(const std::string &supplier,
                                  const std::string &itemCode) {
  return FirstText(ItemPartyQuery(
      "GetSuppUM",
      "select UOM from xitemcodes where linkcode = :ITEMCODE and XTYPE = "
      "'Supplier' and CORSNAME = :SUPPNAME",
      "ITEMCODE", itemCode, "SUPPNAME", supplier));
}

void TItemUtils::GetItemSupplierSources(const std::string &itemCode,
                                        std::vector<std::string> &list) {
  AppendNames(detail::TextQuery("GetItemSupplierSources",
                                "select CORSNAME from XITEMCODES where "
                                "LINKCODE = :ITEMID and XTYPE = 'Supplier'",
                                "ITEMID", itemCode),
              list);
}

void TItemUtils::GetItemMfgrSources(const std::string &itemCode,
                                    std::vector<std::string> &list) {
  AppendNames(detail::TextQuery("GetItemMfgrSources",
                                "select CORSNAME from XITEMCODES where "
                                "LINKCODE = :ITEMID and XTYPE = 'Manufacturer'",
                                "ITEMID", itemCode),
              list);
}

void TItemUtils::GetCustomerLineCard(const std::string &itemCode,
                                     const std::string &customer,
                                     TCustomerLineCardRec &rec) {
  db::TQuery &q = ItemPartyQuery(
      "GetCustomerLineCard",
      "select x.corsname, x.uom, x.refcode, x.descript from xitemcodes x "
      "where x.corsname = :CUSTOMER and x.linkcode = :ITEMID "
      "and x.xtype = 'Customer'",
      "ITEMID", itemCode, "CUSTOMER", customer);
  // Cleared before the read, so a record reused from an earlier customer cannot still say found.
  // The text fields are not cleared and mean something only when Found is true.
  rec.Found = false;
  ReadFirstRow(q, [&](db::TQuery &r) {
    if (r.FieldByName("CORSNAME").IsNull())
      return;
    rec.Found = true;
    rec.CustPartNo = r.FieldByName("REFCODE").AsString();
    rec.UOM = r.FieldByName("UOM").AsString();
    rec.Description = r.FieldByName("DESCRIPT").AsString();
  });
}

// Reads price, currency and cross-reference in one row. The supplier and the item must both exist
// for a row to come back; the cross-reference, price, currency symbol and exchange rate are outer
// joins and may be null. This lets a screen show currency and price for a supplier that is not yet
// a source of the item.
void TItemUtils::GetSupplierLineCard(const std::string &itemCode,
                                     const std::string &supplier,
                                     int includeExpired,
                                     TSupplierLineCardRec &rec) {
  db::TQuery &q = Query(
      "GetSupplierLineCard",
      "select x.corsname, i.supplier defaultsupplier, sp.price_origin "
      "pricetype, sp.price fixprice, sp.formula pformula, s.fcurrency, "
      "coalesce(x.xqty, 1) suppmultiplier, x.uom suppuom, x.refcode "
      "supppartno, x.descript, cc.cursymbol, SPFX.FOREIGN_PER_HOME currate "
      "from supplier s "
      "join item i on i.itemcode = :ITEMID "
      "left join xitemcodes x on x.xtype = 'Supplier' and x.corsname = "
      "s.suppname and x.linkcode = :ITEMID "
      "left join SP_SUPP_PRICE_FINDER(:ITEMID, :SUPPLIER, :INCLUDEEXPIRED) SP "
      "on 1=1 "
      "left join curcodes cc on cc.curcode = s.fcurrency "
      "left join SP_FX_GET_EXCHANGE_RATE(s.fcurrency, null) SPFX on 1=1 "
      "where s.suppname = :SUPPLIER");
  q.ParamByName("ITEMID").SetAsString(itemCode);
  q.ParamByName("SUPPLIER").SetAsString(supplier);
  q.ParamByName("INCLUDEEXPIRED").SetAsInteger(includeExpired);
  const bool found = ReadFirstRow(q, [&](db::TQuery &r) {
    // A null price type means the price procedure gave nothing for this item and supplier; it is
    // stored as 0, the value that stands for no price.
    rec.PriceType = r.FieldByName("PRICETYPE").IsNull()
                        ? 0
                        : r.FieldByName("PRICETYPE").AsInteger();
    // With type 0 only HasPrice is cleared. FixedPrice, IsFormula and Formula keep what the caller
    // had, so test HasPrice before using them. Types 3 and 4 are the ones marked as formula
    // prices.
    if (rec.PriceType != 0) {
      rec.HasPrice = true;
      rec.FixedPrice = r.FieldByName("FIXPRICE").AsFloat();
      rec.IsFormula = rec.PriceType == 3 || rec.PriceType == 4;
      rec.Formula = r.FieldByName("PFORMULA").AsString();
    } else {
      rec.HasPrice = false;
    }
    // Currency facts belong to the supplier, so they are filled in before the test for a source
    // and hold for an unsourced supplier too.
    rec.Currency = r.FieldByName("FCURRENCY").AsString();
    rec.CurrencySymbol = r.FieldByName("CURSYMBOL").AsString();
    rec.ExchangeRate = r.FieldByName("CURRATE").AsFloat();
    // A null CORSNAME shows that the outer join found no cross-reference. The multiplier could not
    // show it, because the coalesce turns a missing row into 1 as well. IsDefaultSupplier and the
    // card's texts are then left as the caller set them.
    if (r.FieldByName("CORSNAME").IsNull()) {
      rec.HasSource = false;
      return;
    }
    rec.HasSource = true;
    rec.IsDefaultSupplier =
        r.FieldByName("DEFAULTSUPPLIER").AsString() == supplier;
    rec.SuppPartNo = r.FieldByName("SUPPPARTNO").AsString();
    rec.SuppUOM = r.FieldByName("SUPPUOM").AsString();
    rec.Description = r.FieldByName("DESCRIPT").AsString();
    rec.Multiplier = r.FieldByName("SUPPMULTIPLIER").AsFloat();
  });
  // No row means the supplier or the item does not exist; the flags are reset so that values from
  // an earlier read are not taken for this one.
  if (!found) {
    rec.PriceType = 0;
    rec.HasSource = false;
    rec.HasPrice = false;
  }
}

namespace {

// Names the row for UpdateAsLoaded by the same three columns that BindLineCard fills for the plain
// statements.
db::TRowKey LineCardKey(const std::string &itemCode, const std::string &party,
                        const char *type) {
  return {{"CORSNAME", base::Variant(party)},
          {"LINKCODE", base::Variant(itemCode)},
          {"XTYPE", base::Variant(type)}};
}

} // namespace

void TItemUtils::SaveSupplierLineCard(const std::string &itemCode,
                                      const std::string &supplier,
                                      const std::string &partNo,
                                      const std::string &uom,
                                      const std::string &description,
                                      double multiplier, bool makeDefault,
                                      const TSupplierLineCardRec *loaded) {
  // Read once, before any write, and used by both branches below.
  const bool sourced = SupplierIsSourced(itemCode, supplier);
  if (loaded && loaded->HasSource) {
    // Each entry gives the column, the value the screen loaded and the new value. XQTY also names
    // the expression to compare with, since GetSupplierLineCard reads a null quantity as 1: a
    // loaded 1 would never equal the stored null, and an untouched card would look changed by
    // someone else.
    db::UpdateAsLoaded(
        *core::TDMVyx::GetJobDatabase(), "XITEMCODES",
        LineCardKey(itemCode, supplier, "Supplier"),
        {{"REFCODE", base::Variant(loaded->SuppPartNo), base::Variant(partNo)},
         {"DESCRIPT", base::Variant(loaded->Description),
          base::Variant(description)},
         {"UOM", base::Variant(loaded->SuppUOM), base::Variant(uom)},
         {"XQTY", base::Variant(loaded->Multiplier), base::Variant(multiplier),
          "COALESCE(XQTY, 1)"}});
    // The card was on the screen but had already gone when this save began, so the save is refused
    // even if no field was changed.
    if (!sourced)
      db::RaiseRecordChanged("", "XITEMCODES");
  } else {
    // The screen saw no card, yet one exists now, so another user added it meanwhile. Without a
    // loaded record this test is skipped and the existing card is overwritten.
    if (loaded && sourced)
      db::RaiseRecordChanged("", "XITEMCODES");
    db::TQuery &ins = Query("SaveSupplierLineCard1",
                            "insert into XITEMCODES (CORSNAME, LINKCODE, XTYPE, "
                            "REFCODE, DESCRIPT, UOM, XQTY, UNUM) values "
                            "(:CORSNAME, :LINKCODE, :XTYPE, :REFCODE, :DESCRIPT, "
                            ":UOM, :XQTY, :UNUM)");
    db::TQuery &upd = Query("SaveSupplierLineCard2",
                            "update XITEMCODES set REFCODE = :REFCODE, DESCRIPT "
                            "= :DESCRIPT, UOM = :UOM, XQTY = :XQTY "
                            "where CORSNAME = :CORSNAME AND LINKCODE = :LINKCODE "
                            "AND XTYPE = :XTYPE");
    db::TQuery &q = sourced ? upd : ins;
    // Only the insert has a UNUM parameter; an update keeps the row's number and draws no new one.
    if (!sourced)
      q.ParamByName("UNUM").SetAsFloat(core::TDBUtils::GetNextRefNo());
    BindLineCard(q, itemCode, supplier, "Supplier");
    q.ParamByName("REFCODE").SetAsString(partNo);
    q.ParamByName("DESCRIPT").SetAsString(description);
    q.ParamByName("UOM").SetAsString(uom);
    q.ParamByName("XQTY").SetAsFloat(multiplier);
    q.ExecSQL();
  }
  // Done last, once the card is written. A false flag leaves the present default alone, even when
  // this supplier is the default. Card and default are separate statements, so the caller's
  // transaction has to hold them together.
  if (makeDefault)
    SetDefaultSupplier(itemCode, supplier, true);
}

void TItemUtils::SaveManufacturerLineCard(const std::string &itemCode,
                                          const std::string &manufacturer,
                                          const std::string &partNo,
                                          bool makeDefault,
                                          const std::string *loadedPartNo) {
  const bool sourced = MfgIsSourced(itemCode, manufacturer);
  // Null alone selects the unchecked write; a pointer to empty text still means a card was loaded,
  // one without a part number.
  if (loadedPartNo) {
    if (!sourced)
      db::RaiseRecordChanged("", "XITEMCODES");
    db::UpdateAsLoaded(*core::TDMVyx::GetJobDatabase(), "XITEMCODES",
                       LineCardKey(itemCode, manufacturer, "Manufacturer"),
                       {{"REFCODE", base::Variant(*loadedPartNo),
                         base::Variant(partNo)}});
  } else {
    // The insert fills only the part number beside the key and UNUM; description, unit and
    // quantity are not set for a manufacturer.
    db::TQuery &ins =
        Query("SaveManufacturerLineCard1",
              "insert into XITEMCODES (CORSNAME, LINKCODE, XTYPE, REFCODE, UNUM) "
              "values (:CORSNAME, :LINKCODE, :XTYPE, :REFCODE, :UNUM)");
    db::TQuery &upd = Query("SaveManufacturerLineCard2",
                            "update XITEMCODES set REFCODE = :REFCODE "
                            "where CORSNAME = :CORSNAME AND LINKCODE = :LINKCODE "
                            "AND XTYPE = :XTYPE");
    db::TQuery &q = sourced ? upd : ins;
    if (!sourced)
      q.ParamByName("UNUM").SetAsFloat(core::TDBUtils::GetNextRefNo());
    BindLineCard(q, itemCode, manufacturer, "Manufacturer");
    q.ParamByName("REFCODE").SetAsString(partNo);
    q.ExecSQL();
  }
  if (makeDefault)
    SetDefaultMfg(itemCode, manufacturer, true);
}

// Supplies the supplier's reader, chooser and writer to SetDefaultParty, which decides whether the
// writer runs at all. The writer updates the item's own row, so an unknown item code changes
// nothing.
void TItemUtils::SetDefaultSupplier(const std::string &itemCode,
                                    const std::string &supplier, bool force) {
  SetDefaultParty(itemCode, supplier, force, &TItemUtils::GetSupplier,
                  &TItemUtils::GetEligibleDefaultSupplier,
                  [&](const std::string &name) {
                    db::TQuery &q = ItemPartyQuery(
                        "SetDefaultSupplier",
                        "update item set SUPPLIER = :SUPPNAME where ITEMCODE "
                        "= :ITEMCODE",
                        "ITEMCODE", itemCode, "SUPPNAME", name);
                    q.ExecSQL();
                  });
}

// Follows the same steps as SetDefaultSupplier, on the item's MANUFACTURER column.
void TItemUtils::SetDefaultMfg(const std::string &itemCode,
                               const std::string &manufacturer, bool force) {
  SetDefaultParty(itemCode, manufacturer, force,
                  &TItemUtils::GetDefaultManufacture,
                  &TItemUtils::GetEligibleDefaultMfg,
                  [&](const std::string &name) {
                    db::TQuery &q = ItemPartyQuery(
                        "SetDefaultMfg",
                        "update item set MANUFACTURER = :MFGNAME where "
                        "ITEMCODE = :ITEMCODE",
                        "ITEMCODE", itemCode, "MFGNAME", name);
                    q.ExecSQL();
                  });
}

// An empty leaveOut excludes nobody. The caller's name is overwritten, whatever it held before.
void TItemUtils::GetEligibleDefaultSupplier(const std::string &itemCode,
                                            const std::string &leaveOut,
                                            std::string &name) {
  EligibleDefault("GetEligibleDefaultSupplier", "Supplier", "SUPPNAME",
                  itemCode, leaveOut, name);
}

void TItemUtils::GetEligibleDefaultMfg(const std::string &itemCode,
                                       const std::string &leaveOut,
                                       std::string &name) {
  EligibleDefault("GetEligibleDefaultMfg", "Manufacturer", "MFGNAME", itemCode,
                  leaveOut, name);
}

// Only the exact text "T" counts as a formula; a null flag reads as a fixed price.
bool TItemUtils::SuppPriceIsFormula(const std::string &itemCode,
                                    const std::string &supplier) {
  return FirstText(CurrentSuppItemQuery("SuppPriceIsFormula", "useformula",
                                        itemCode, supplier)) == "T";
}

bool TItemUtils::CurrentSuppItemPriceExists(const std::string &itemCode,
                                            const std::string &supplier) {
  return HasRow(CurrentSuppItemQuery("CurrentSuppItemPriceExists", "ID",
                                     itemCode, supplier));
}

void TItemUtils::SetSuppPrice(const std::string &itemCode,
                              const std::string &supplier, double price) {
  double id = 0;
  std::string useFormula;
  const bool current = ReadFirstRow(
      CurrentSuppItemQuery("SetSuppPrice3", "id, useformula", itemCode,
                           supplier),
      [&](db::TQuery &r) {
        id = r.Fields(0).AsFloat();
        useFormula = r.Fields(1).AsString();
      });
  if (current) {
    if (useFormula == "T")
      return;
    // Addressed by ID, so only the row just read changes; its dates stay as they are.
    db::TQuery &q =
        Query("SetSuppPrice2",
              "update SUPPITEM set FIXPRICE = :PRICE where ID = :ID");
    q.ParamByName("PRICE").SetAsFloat(price);
    q.ParamByName("ID").SetAsFloat(id);
    q.ExecSQL();
    return;
  }
  // Reached only when no row covers today. The new row starts today with no end date, so
  // CurrentSuppItemQuery will find it from now on. A row that starts in the future does not
  // prevent this insert.
  db::TQuery &q =
      Query("SetSuppPrice1",
            "insert into SUPPITEM (ASUPP, AITEM, FIXPRICE, PERBASE, FROMDATE, "
            "TODATE, ID) values (:ASUPP, :AITEM, :FIXPRICE, 0, :FROMDATE, "
            "NULL, :ID)");
  q.ParamByName("ASUPP").SetAsString(supplier);
  q.ParamByName("AITEM").SetAsString(itemCode);
  q.ParamByName("FIXPRICE").SetAsFloat(price);
  q.ParamByName("FROMDATE").SetAsDate(ui::Application().Today());
  q.ParamByName("ID").SetAsFloat(core::TDBUtils::GetNextRefNo());
  q.ExecSQL();
}

} // namespace items
