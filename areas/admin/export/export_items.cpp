// The exports of the stock items, item sources, selling prices and bills of material.
#include "areas/admin/export/export_obj.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"

namespace admin {

// ---- Stock Items group

void TExportItemLocations::Build() {
  ExportName = "ItemLocations";
  // The preview looks up a definition for each field of the opened rows except RecId and raises an
  // error when one is absent, so a field added to the select below needs its pair here as well.
  AddColumns({{"LOCID", "Location ID"},
              {"DESCRIPT", "Description"},
              {"NON_ISSUE", "Transitory"},
              {"NOTES", "Notes"},
              {"LOCSTATUS", "Status"}});
  OpenRows("select LOCID, DESCRIPT, NON_ISSUE, NOTES, LOCSTATUS from LOCATIONS order by LOCID");
}

void TExportItemCategories::Build() {
  ExportName = "ItemCategories";
  AddColumns({{"CATEGORY", "Category"}, {"DESCRIPT", "Description"}});
  OpenRows("select CATEGORY, DESCRIPT from ICATEG order by CATEGORY");
}

// The user fields are read at run time, so the statement is built from the same list that gives
// the headings: the fixed columns first, then the user fields, then the table and the sort.
void TExportItems::Build() {
  ExportName = "StockItems";
  static const std::pair<const char*, const char*> kColumns[] = {
      {"ITEMCODE", "Item ID"},          {"DESCRIPT", "Item Description"},  {"UOM", "Stocking UM"},
      {"CATEGORY", "Item Category"},    {"MORP", "Mfg or Purch (M/P)"},    {"NOTE", "Item Notes"},
      {"COST", "Estimated Cost"},       {"AVGCOST", "Average Cost"},       {"LASTCOST", "Last Cost"},
      {"LOCATION", "Primary Location"}, {"LOCATIONR", "Receipt Location"}, {"LOCCLASS", "Location Group"},
      {"DRAWINGNO", "Drawing No"},      {"MTITLE", "Drawing Title"},       {"UNITWEIGHT", "Unit Weight"},
      {"UNITVOLUME", "Unit Volume"},    {"STDPACK", "Standard Pack Size"}, {"TAXCODE", "Tax Code"},
      {"WARRCODE", "Warranty Code"},    {"BARCODE", "UPC Bar Code"},       {"CREATEDATE", "Create Date"},
      {"ITEMSTATUS", "Status"}};
  core::TSelectBuilder select;
  for (const auto& [field, caption] : kColumns) {
    ColDefs->AddColumn(field, caption);
    select.AddColumn(field);
  }
  AddUserFieldColumns(*ColDefs, "Items");
  // The 22 fixed columns hold indexes 0 to 21 and are already in the select, so the loop starts at
  // 22. With three user fields in use it adds indexes 22 to 24; with none it does nothing. This
  // relies on Refresh having handed Build an empty ColDefs.
  for (int i = static_cast<int>(std::size(kColumns)); i < ColDefs->Count(); ++i)
    select.AddColumn(ColDefs->GetItem(i)->FieldName());
  select.AddFrom("ITEM");
  select.AddOrderBy("ITEMCODE");
  OpenRows(select.GetSQL());
}

void TExportItemMRPMfg::Build() {
  ExportName = "MRPSettingsMItems";
  AddColumns({{"ITEMCODE", "Item ID"},
              {"ROL", "Reorder Level"},
              {"ROQ", "Min Order"},
              {"LEADTIME", "Lead Days"},
              {"ISINTEGER", "Whole No Rounding"},
              {"OMULTI", "Order Multiple"},
              {"MAKETOORDER", "Custom to Order"},
              {"JOBDAYS", "Job Days"},
              {"STDCOSTQTY", "Run Size"}});
  OpenRows(
      "select ITEMCODE, ROL, ROQ, LEADTIME, ISINTEGER, OMULTI, MAKETOORDER, JOBDAYS, STDCOSTQTY from ITEM "
      "where MORP = 'M' order by ITEMCODE");
}

void TExportItemMRPPurch::Build() {
  ExportName = "MRPSettingsPItems";
  AddColumns({{"ITEMCODE", "Item ID"},
              {"ROL", "Reorder Level"},
              {"ROQ", "Min Order"},
              {"LEADTIME", "Lead Days"},
              {"ISINTEGER", "Whole No Rounding"},
              {"OMULTI", "Order Multiple"}});
  // The filter is the counterpart of the 'M' one in TExportItemMRPMfg, so an item appears in at
  // most one of the two files, and an item with some other MORP appears in neither.
  OpenRows("select ITEMCODE, ROL, ROQ, LEADTIME, ISINTEGER, OMULTI from ITEM where MORP = 'P' order by ITEMCODE");
}

// ---- Item Sources group

void TExportSupplierSources::Build() {
  ExportName = "ItemSuppliers";
  AddColumns({{"LINKCODE", "Item ID"},
              {"CORSNAME", "Supplier"},
              {"REFCODE", "Supplier Part No"},
              {"DESCRIPT", "Supplier Description"},
              {"UOM", "Supplier UM"},
              {"XQTY", "Multiplier"},
              {"SUPP_PRICE", "Supplier Price"},
              {"ISDEFAULT", "Default"}});
  // One row per source, with the fixed price current today (the latest one when two are current), or 0: a
  // source listed once per current price would fail its own re-import as a repeated pair.
  const std::string today = core::SqlDate(base::Date());
  // A null start or end date counts as open and both ends are inclusive; equal start dates go to
  // the higher ID. With open-ended prices from 1 January and 1 March, a run on 10 February takes
  // the January one and a run on 15 March the March one. The left join keeps a source without a
  // current price, while the join to ITEM drops a source whose item is absent.
  OpenRows(
      "select x.LINKCODE, x.CORSNAME, x.REFCODE, x.DESCRIPT, x.UOM, x.XQTY, coalesce(p.FIXPRICE, 0) SUPP_PRICE, "
      "case when i.SUPPLIER = x.CORSNAME then 'T' else 'F' end ISDEFAULT "
      "from XITEMCODES x join ITEM i on i.ITEMCODE = x.LINKCODE "
      "left join SUPPITEM p on p.ID = (select first 1 c.ID from SUPPITEM c where c.ASUPP = x.CORSNAME and "
      "c.AITEM = x.LINKCODE and (c.FROMDATE is null or c.FROMDATE <= " +
      today +
      ") and (c.TODATE is null or "
      "c.TODATE >= " +
      today +
      ") order by c.FROMDATE desc nulls last, c.ID desc) "
      "where x.XTYPE = 'Supplier' order by x.LINKCODE, x.CORSNAME");
}

void TExportManufacturers::Build() {
  ExportName = "Manufacturers";
  AddColumns({{"MANUNAME", "Manufacturer"},
              {"WEB", "Web"},
              {"PHONE", "Phone"},
              {"FAX", "Fax"},
              {"EMAIL", "Email"},
              {"NOTES", "Notes"}});
  OpenRows("select MANUNAME, WEB, PHONE, FAX, EMAIL, NOTES from MANUFACTURERS order by MANUNAME");
}

void TExportManufacturerSources::Build() {
  ExportName = "MfgrPartNumbers";
  AddColumns(
      {{"LINKCODE", "Item ID"}, {"CORSNAME", "Manufacturer"}, {"REFCODE", "Mfgr Part No"}, {"ISDEFAULT", "Default"}});
  // XITEMCODES holds supplier and manufacturer links together, told apart by XTYPE, so the filter
  // keeps the supplier rows out. The default comes from comparing the name with the item's
  // MANUFACTURER; a null there gives F, as a comparison with null is not true.
  OpenRows(
      "select x.LINKCODE, x.CORSNAME, x.REFCODE, case when i.MANUFACTURER = x.CORSNAME then 'T' else 'F' end ISDEFAULT "
      "from XITEMCODES x join ITEM i on i.ITEMCODE = x.LINKCODE where x.XTYPE = 'Manufacturer' "
      "order by x.LINKCODE, x.CORSNAME");
}

// ---- Selling Prices group

void TExportBasePrices::Build() {
  ExportName = "BasePrices";
  AddColumns({{"ITEMCODE", "Item ID"}, {"CURPRICE", "Base Price"}});
  OpenRows("select ITEMCODE, CURPRICE from BREAKPRICE order by ITEMCODE");
}

// BREAKQUANTITY rows with PERCENTBASE 0 carry a price, and this export takes those. An item with
// base price 5 and a price of 4.5 from 10 units gives the rows 0 / 5 and 10 / 4.5. The exists test
// leaves out items without such a break; their base price is still in TExportBasePrices. The sort
// names positions because it applies to the result of the union.
void TExportQtyBreaksByPrice::Build() {
  ExportName = "QtyBreaksByPrice";
  AddColumns({{"ITEMCODE", "Item ID"}, {"QTY", "Qty"}, {"PRICE", "Price"}});
  // Each item's base price comes first, as its row of quantity 0.
  OpenRows(
      "select q.ITEMCODE, q.QUANTITY QTY, q.PRICE from BREAKQUANTITY q where q.PERCENTBASE = 0 "
      "union all select p.ITEMCODE, CAST(0 AS double precision) QTY, p.CURPRICE PRICE from BREAKPRICE p "
      "where exists (select 1 from BREAKQUANTITY qb where qb.PERCENTBASE = 0 and qb.ITEMCODE = p.ITEMCODE) "
      "order by 1, 2");
}

// Takes the rows of BREAKQUANTITY that carry a percentage, which TExportQtyBreaksByPrice leaves
// out, and adds no base price row.
void TExportQtyBreaksByPercent::Build() {
  ExportName = "QtyBreaksByPercent";
  AddColumns({{"ITEMCODE", "Item ID"}, {"QTY", "Qty"}, {"PERCENT", "Percent"}});
  // The percentage as a fraction (0.1 for 10 %), as the import reads it.
  OpenRows(
      "select q.ITEMCODE, q.QUANTITY QTY, q.PERCENTBASE / 100 PERCENT from BREAKQUANTITY q where q.PERCENTBASE <> 0 "
      "order by q.ITEMCODE, q.QUANTITY");
}

// ---- BOM group

void TExportBOMRoutings::Build() {
  ExportName = "BOMRoutings";
  AddColumns({{"pitemcode", "BOM Parent"},
              {"bom_type", "BOM Type"},
              {"revision", "Revision"},
              {"stageid", "Sequence"},
              {"process_id", "Process ID"},
              {"descript", "Description"},
              {"workcentername", "Work Center"},
              {"machinesid", "Machine ID"},
              {"setuphours", "Setup Hours"},
              {"utilization", "Items / Process"},
              {"partshour", "Processes / Hour"},
              {"backflush", "Hours Type"},
              {"qtydays", "Days to Next"},
              {"notes", "Traveler Notes"},
              {"suppprice", "Subcontract: Supp Price"},
              {"suppuom", "Subcontract: Supp UM"},
              {"suppmultiplier", "Subcontract: Multiplier"},
              {"leadtime", "Subcontract: Days to Next"},
              {"ponotes", "Subcontract: PO Notes"}});
  // The joins climb from the stage through its revision in bommaster to the BOM in bomlist, so a
  // BOM without stages yields no row. The backflush flag becomes a word: 'T' gives Standard, while
  // another value or null gives Actual.
  OpenRows(
      "select bom.pitemcode, bom.bom_type, rev.method revision, rt.stage stageid, rt.process_id, rt.descript, "
      "rt.workcentername, rt.machinesid, rt.setuphours, rt.utilization, rt.partshour, "
      "case when rt.backflush = 'T' then 'Standard' else 'Actual' end backflush, rt.qtydays, rt.notes, rt.suppprice, "
      "rt.suppuom, rt.suppmultiplier, rt.leadtime, rt.ponotes "
      "from bomstages rt join bommaster rev on rev.bommno = rt.bommno join bomlist bom on bom.bomlno = rev.bomlno "
      "order by bom.pitemcode, rev.method, rt.stage");
}

void TExportBOMComponents::Build() {
  ExportName = "BOMComponents";
  AddColumns({{"pitemcode", "BOM Parent"},
              {"bom_type", "BOM Type"},
              {"revision", "Revision"},
              {"citemcode", "Component"},
              {"linno", "Line No"},
              {"stageid", "Sequence"},
              {"invtype", "Type (S/D)"},
              {"usage", "Usage Qty"},
              {"fixorvar", "Fixed Qty"},
              {"scrperce", "Overage %"},
              {"notes", "Notes"}});
  // The stored fixorvar is a letter, but the column is a T/F one headed Fixed Qty, so a stored F
  // leaves as T, and another letter or null leaves as F. Passing the letter through unchanged
  // would tell the reader the opposite.
  OpenRows(
      "select bom.pitemcode, bom.bom_type, rev.method revision, comp.citemcode, comp.linno, comp.stageid, "
      "comp.invtype, comp.usage, case when comp.fixorvar = 'F' then 'T' else 'F' end fixorvar, comp.scrperce, "
      "comp.notes from bomdel comp join bommaster rev on rev.bommno = comp.bommno "
      "join bomlist bom on bom.bomlno = rev.bomlno order by bom.pitemcode, rev.method, comp.linno");
}

void TExportBOMReferences::Build() {
  ExportName = "BOMReferences";
  AddColumns({{"pitemcode", "BOM Parent"},
              {"revision", "Revision"},
              {"linno", "Line No"},
              {"citemcode", "Component ID"},
              {"referenceid", "Reference"},
              {"qty", "Qty"}});
  // One row per reference: a component with three references appears three times under the same
  // line number, and one with none does not appear. The reference finds its component by bomdno,
  // and the component leads on to revision and BOM.
  OpenRows(
      "select bom.pitemcode, rev.method revision, comp.linno, comp.citemcode, ref.referenceid, ref.qty "
      "from bomreference ref join bomdel comp on comp.bomdno = ref.bomdno "
      "join bommaster rev on rev.bommno = comp.bommno join bomlist bom on bom.bomlno = rev.bomlno "
      "order by bom.pitemcode, rev.method, comp.linno, ref.referenceid");
}

}  // namespace admin
