#include "areas/analysis/operations/stock_view_sql.h"

namespace analysis {

using coreui::IsSome;
using coreui::TDVFilterMode;
using coreui::TDVSessionList;
using coreui::TDVValueGroup;

const char* const kItemIdAndDescript =
    "coalesce(I.ITEMCODE,'') || ' - ' || coalesce(I.DESCRIPT,'') ITEMID_AND_DESCRIPT";
const char* const kNonZeroStockHaving = "(select D_RESULT from ROUND_NUM(coalesce(sum(H.qty),0),6)) <> 0";

void AddItemXrefJoins(coreui::TDVSQL& sql) {
  sql.AddJoin("xitemcodes x", "X.linkcode = i.itemcode and x.corsname = i.supplier and x.xtype = 'Supplier' ",
              "left join");
  sql.AddJoin("xitemcodes z",
              "z.linkcode = i.itemcode and z.corsname = i.manufacturer and z.xtype = 'Manufacturer' ", "left join");
}

void AddMorPWhere(coreui::TDVSQL& sql, const ui::TRadioButton* mfg, const ui::TRadioButton* purch) {
  if (mfg->Checked()) sql.AddWhere("i.MORP = 'M'");
  if (purch->Checked()) sql.AddWhere("i.MORP = 'P'");
}

void AddStatusWhere(coreui::TDVSQL& sql, const ui::TRadioButton* active, const ui::TRadioButton* inactive) {
  if (active->Checked()) sql.AddWhere("i.itemstatus = 'Active'");
  if (inactive->Checked()) sql.AddWhere("i.itemstatus = 'In-Active'");
}

void AddItemUserColumns(coreui::TDVSQL& sql, const std::string& alias) {
  for (int n = 1; n <= 6; ++n) sql.AddColumn(alias + ".ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddColumn(alias + ".ADDATE" + std::to_string(n));
}

void AddOnHandItemColumnsHead(coreui::TDVSQL& sql) {
  for (const char* c : {"I.Category", "coalesce(I.price,0) PRICE", "coalesce(I.cost,0) COST", "I.rol", "I.roq"})
    sql.AddColumn(c);
}

void AddOnHandItemColumnsTail(coreui::TDVSQL& sql) {
  for (const char* c : {"I.QTYONHAND", "I.UOM", "I.CREATEDATE", "I.ITEMSTATUS", "coalesce(I.AVGCOST,0) AVGCOST",
                        "coalesce(I.LASTCOST,0) LASTCOST", "I.LOCATION", "I.LOCATIONR", "I.OMULTI", "I.MORP",
                        "I.JOBDAYS", "I.STDCOSTQTY", "I.UNITWEIGHT", "I.UNITVOLUME", "I.STDPACK"})
    sql.AddColumn(c);
  AddItemUserColumns(sql, "I");
  for (const char* c : {"x.corsname DEFAULTSUPP", "x.refcode SUPPPARTNO", "x.descript SUPPDESCRIPT",
                        "x.uom SUPPUM", "sum(H.qty) LocateQty", "coalesce(I.LEADTIME,0) LEADTIME", "I.DRAWINGNO",
                        "I.MTITLE", "I.BARCODE", "I.MANUFACTURER", "z.refcode MFGR_PARTNO"})
    sql.AddColumn(c);
}

void AddOnHandItemGroupBy(coreui::TDVSQL& sql) {
  for (const char* c : {"I.descript", "I.Category", "I.price", "I.cost", "I.rol", "I.roq", "I.QTYONHAND", "I.UOM",
                        "I.CREATEDATE", "I.ITEMSTATUS", "I.AVGCOST", "I.LASTCOST", "I.LOCATION", "I.LOCATIONR",
                        "I.OMULTI", "I.MORP", "I.JOBDAYS", "I.STDCOSTQTY", "I.UNITWEIGHT", "I.UNITVOLUME",
                        "I.STDPACK"})
    sql.AddGroupBy(c);
  for (int n = 1; n <= 6; ++n) sql.AddGroupBy("I.ADFIELD" + std::to_string(n));
  for (int n = 1; n <= 6; ++n) sql.AddGroupBy("I.ADDATE" + std::to_string(n));
  for (const char* c : {"x.corsname", "x.refcode", "x.descript", "x.uom", "I.LEADTIME", "I.DRAWINGNO", "I.MTITLE",
                        "I.BARCODE", "I.MANUFACTURER", "z.refcode"})
    sql.AddGroupBy(c);
}

namespace {
bool IsOne(const TDVValueGroup* g) { return g && g->Filter().Mode == TDVFilterMode::fmOne; }
bool IsSomeOf(const TDVValueGroup* g) { return g && IsSome(g->Filter().Mode); }
}  // namespace

void AddStockGroupWhere(coreui::TDVSQL& sql, TDVSessionList& sessions, const TStockGroups& g) {
  if (IsOne(g.Item)) sql.AddWhere("i.itemcode = :ITEMCODE");
  if (IsSomeOf(g.Item)) sql.AddWhere(sessions.SomeInCondition("i.itemcode", g.Item->Controls()));
  if (IsOne(g.Cat)) sql.AddWhere("i.Category = :CATEGORY");
  if (IsSomeOf(g.Cat)) sql.AddWhere(sessions.SomeInCondition("i.Category", g.Cat->Controls()));
  if (g.Mfg) AddMorPWhere(sql, g.Mfg, g.Purch);
  if (IsOne(g.Loc)) sql.AddWhere("h.itemloc = :LOCATION");
  if (IsSomeOf(g.Loc)) sql.AddWhere(sessions.SomeInCondition("h.itemloc", g.Loc->Controls()));
  if (g.Active) AddStatusWhere(sql, g.Active, g.Inactive);
}

void SetStockGroupParams(coreui::TDVSQL& sql, const TStockGroups& g) {
  if (IsOne(g.Item)) sql.ParamByName("ITEMCODE").SetAsString(g.Item->edt->Text());
  if (IsOne(g.Cat)) sql.ParamByName("CATEGORY").SetAsString(g.Cat->edt->Text());
  if (IsOne(g.Loc)) sql.ParamByName("LOCATION").SetAsString(g.Loc->edt->Text());
}

}  // namespace analysis
