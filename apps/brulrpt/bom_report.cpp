/*
 * Reads bills of material and lays them out as printed lines, plain or costed. Build walks the
 * parent query and hands each row to BuildParent, which starts a document, then adds secondary
 * outputs, notes, the cost summary if costed, and the components. The component lines are first
 * gathered in memory by the recursive ReadLines, and PrintLine then prints them with their cross
 * references. The query members are shared by all bills and lines, so a result must be read to its
 * end and closed before the same query is used again. Options and CompanyName have to be set
 * before Build.
 */
#include "apps/brulrpt/bom_report.h"

#include <algorithm>
#include <map>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/trav_report.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace brulrpt {

namespace {

constexpr double kRow = 4.2;  // a text line of the components

// The trailing dot is part of each name and the match is exact after trimming, so "Labor." keeps
// its own row while "Labor" is summed under "Misc.".
const char* const kCostTypes[] = {"Labor.", "FixOH.", "VarOH.", "Subcon.", "Setup.", "Ship.", "Misc.", "Mat."};

// The overage division; none for 100 %.
bool WithOverage(double usage, double scrPerce, double& total) {
  // The overage is a share of the gross quantity, not an addition to the net one: a usage of 9 at
  // 10 % gives 9 / 0.9 = 10, not 9.9.
  if (scrPerce == 0) {
    total = usage;
    return true;
  }
  // The divisor would be zero here. `total` is left untouched, so the caller must fill it itself
  // when the result is false.
  if (scrPerce == 100) return false;
  total = usage / (1 - scrPerce / 100);
  return true;
}

// The guide line of a level runs under its level number, which moves right a tenth of an inch a level.
double GuideLeft(int level) { return (std::min(level, 10) - 1) * 0.1 * kInch + 1.0; }

// The guides of the levels enclosing a line's level, up to nine.
std::vector<double> GuidesAbove(int level) {
  // A line of level 3 gets the guides of levels 1 and 2, and a line of level 1 gets none. From
  // level 10 on the list stays at nine.
  std::vector<double> guides;
  for (int k = 1; k < level && k <= 9; ++k) guides.push_back(GuideLeft(k));
  return guides;
}

}  // namespace

std::string CostTypeOfSummary(const std::string& costType) {
  const std::string t = base::Trim(costType);
  for (const char* known : kCostTypes)
    if (t == known) return t;
  return "Misc.";
}

TBomReport::TBomReport(db::TDatabase& database) : database_(database) {
  // Page heading: title, company, print date and time, page; the bill's fields in two columns; its picture.
  lines_.AddHeaderSlot(0, 0, 90, 13, true);        // 0 title
  lines_.AddHeaderSlot(50, 6, 100, 10, true, 1);   // 1 company
  lines_.AddHeaderSlot(150, 0, 48, 8, false, 2);   // 2 date
  lines_.AddHeaderSlot(150, 4, 48, 8, false, 2);   // 3 time
  lines_.AddHeaderPageNumber(150, 8, 48);
  // Eight label and value pairs follow the four fixed slots, so pair i fills slots 4 + 2i and 5 +
  // 2i. Pairs 0 to 3 form the left column and 4 to 7 the right one; pair 5 stands at left 80, top
  // 13 + 5 * 1 = 18. The order must match the `head` list in BuildParent.
  for (int i = 0; i < 8; ++i) {
    const double left = i < 4 ? 0 : 80, top = 13 + 5 * (i % 4);
    const double labelWidth = i < 4 ? 28 : 42;  // room for "Primary Output Cost Ratio:"
    lines_.AddHeaderSlot(left, top, labelWidth, 8, true);
    lines_.AddHeaderSlot(left + labelWidth + 1, top, i < 4 ? 50 : 40, 8);
  }
  lines_.AddHeaderPicture(170, 12, 22, 22);
  lines_.AddHeaderRule(34);
  lines_.SetHeaderHeight(36);
}
TBomReport::~TBomReport() = default;

// Give each holder one fixed statement only. What varies from call to call goes in through
// parameters, because the query is kept and re-opened.
db::TQuery& TBomReport::Query(std::unique_ptr<db::TQuery>& q, const std::string& sql) { return CachedQuery(q, database_, sql); }

// Appends the lines of one bill to `out`, each followed at once by the lines of its own bill.
// `parent` is the line being expanded, or null for the top bill, whose quantities are then taken
// as they stand.
void TBomReport::ReadLines(double bomMNo, int level, const TBomLine* parent, std::vector<TBomLine>& out) {
  // The left joins keep a line whose component has no bill, no item record or no descriptor.
  // C_BOMMNO is the component's bill at its default method, which is the bill that gets expanded.
  db::TQuery& q = Query(
      qLines_,
      std::string("select D.BOMDNO, D.LINNO, D.CITEMCODE, D.INVTYPE, D.UOM, D.STAGEID, D.DESCTYPE, D.NOTES, D.INOUT,"
                  " D.SCRPERCE, D.FIXORVAR, D.USAGE, L.DEFAULTMETHOD, L.BOM_TYPE, M.BOMMNO as C_BOMMNO, M.COMPBATCH,"
                  " I.DESCRIPT as I_DESCRIPT, I.PICTURE, I.ITEM_PICDOCTYPE, I.ITEM_PICDOCSTOREID, I.COST as I_COST,"
                  " I.SUPPLIER as I_SUPPLIER, I.MANUFACTURER, X.DESCRIPT as X_DESCRIPT, X.SUPPLIER as X_SUPPLIER,"
                  " X.UNITCOST from BOMDEL D"
                  " left join BOMLIST L on L.PITEMCODE = D.CITEMCODE"
                  " left join BOMMASTER M on M.BOMLNO = L.BOMLNO and M.METHOD = L.DEFAULTMETHOD"
                  " left join ITEM I on I.ITEMCODE = D.CITEMCODE"
                  " left join DESCRIPT X on X.ID = D.CITEMCODE"
                  " where D.BOMMNO = :BOMMNO order by D.LINNO, D.STAGEID"));
  q.ParamByName("BOMMNO").SetAsFloat(bomMNo);
  q.Open();
  // The rows are collected here and the query closed before any recursion, because the deeper call
  // re-opens the same qLines_ with another bill number.
  std::vector<TBomLine> lines;
  for (; !q.Eof(); q.Next()) {
    TBomLine l;
    l.Level = level;
    l.CItemCode = RowText(q, "CITEMCODE");
    l.InvType = base::Trim(RowText(q, "INVTYPE"));
    // Stock components take description, supplier and cost from ITEM; the other types take
    // description and supplier from the DESCRIPT table, and have no manufacturer.
    const bool stock = l.InvType == "S";
    l.Descript = stock ? RowText(q, "I_DESCRIPT") : RowText(q, "X_DESCRIPT");
    l.Uom = RowText(q, "UOM");
    l.StageId = RowText(q, "STAGEID");
    l.DescType = RowText(q, "DESCTYPE");
    l.Notes = RowText(q, "NOTES");
    l.InOut = RowText(q, "INOUT");
    l.LinNo = RowNumber(q, "LINNO");
    l.ScrPerce = RowNumber(q, "SCRPERCE");
    l.BomDNo = RowNumber(q, "BOMDNO");
    l.FixOrVar = base::Trim(RowText(q, "FIXORVAR"));
    l.QtyPer = RowNumber(q, "USAGE");
    const bool output = base::Trim(l.InOut) == "Output";
    // With 0 an output is neither expanded below nor printed as a component with its own bill,
    // even when such a bill exists.
    l.BomMNo = output ? 0 : RowNumber(q, "C_BOMMNO");
    l.DefaultMethod = RowText(q, "DEFAULTMETHOD");
    l.BomType = base::Trim(RowText(q, "BOM_TYPE"));
    // The lines one level down divide by this value, so a batch of zero has to count as 1.
    l.CompBatch = RowNumber(q, "COMPBATCH") == 0 ? 1 : RowNumber(q, "COMPBATCH");
    l.Picture = RowText(q, "PICTURE");
    l.PicDocType = static_cast<int>(RowNumber(q, "ITEM_PICDOCTYPE"));
    l.PicDocStoreId = RowNumber(q, "ITEM_PICDOCSTOREID");
    l.Supplier = stock ? RowText(q, "I_SUPPLIER") : RowText(q, "X_SUPPLIER");
    l.Manufacturer = stock ? RowText(q, "MANUFACTURER") : std::string();
    // A variable line of a lower bill follows the quantity of the line above it, per batch of its bill.
    const double usage =
        parent && l.FixOrVar == "V" ? l.QtyPer / parent->CompBatch * parent->Usage : l.QtyPer;
    // Example: under a line with Usage 20 and CompBatch 10, a "V" line of QtyPer 3 needs 3 / 10 *
    // 20 = 6, and an overage of 4 % raises that to 6 / 0.96 = 6.25. The level below starts from
    // 6.25, so overages build up from level to level. A line that is not "V" keeps its own
    // quantity whatever the parent needs.
    if (!WithOverage(usage, l.ScrPerce, l.Usage)) {
      l.Usage = usage;  // the bill below expands from the usage itself
      l.UsageBlank = true;
    }
    if (Options.Costed) {
      // Only stock items and "D" lines carry a unit cost; other types cost 0. The amounts are
      // filled in the costed mode alone.
      l.UCost = stock ? RowNumber(q, "I_COST") : l.InvType == "D" ? RowNumber(q, "UNITCOST") : 0;
      l.TCost = l.Usage * l.UCost;
    }
    // The path is copied for each line and not shared, so the same bill may be opened again on
    // another branch. If bill 10 holds a component whose bill is 10 again, that line has the path
    // {10}: it is printed but not expanded.
    if (parent) l.Path = parent->Path;
    l.Path.push_back(bomMNo);
    lines.push_back(std::move(l));
  }
  q.Close();
  // The recursion gets a pointer into the local `lines`, which no longer grows. A pointer into
  // `out` would dangle as soon as the deeper lines made that vector reallocate.
  for (TBomLine& l : lines) {
    out.push_back(l);
    // A bill already open above the line on its path is not opened again, so a bill that contains itself stops.
    if (Options.MultiLevels && l.InvType == "S" && l.BomMNo > 0 &&
        std::find(l.Path.begin(), l.Path.end(), l.BomMNo) == l.Path.end())
      ReadLines(l.BomMNo, level + 1, &l, out);
  }
}

const std::vector<TBomLine>& TBomReport::BuildLines(double bomMNo) {
  // The result is a reference to this member, so the next call replaces the lines a caller still
  // holds.
  built_.clear();
  ReadLines(bomMNo, 1, nullptr, built_);
  return built_;
}

std::vector<TCostSummaryRow> TBomReport::CostSummary(const std::string& itemCode, double itemCost) {
  db::TQuery& q = Query(qCosts_, "select ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP from ITEMCOST where ITEMCODE = :ITEM");
  q.ParamByName("ITEM").SetAsString(itemCode);
  q.Open();
  // The map does two jobs: it merges the rows that fall under the same cost type, and it yields
  // them sorted by name.
  std::map<std::string, TCostSummaryRow> byType;
  bool any = false;
  for (; !q.Eof(); q.Next()) {
    any = true;
    TCostSummaryRow& r = byType[CostTypeOfSummary(RowText(q, "COSTTYPE"))];
    r.CostType = CostTypeOfSummary(RowText(q, "COSTTYPE"));
    r.ThisLevel += RowNumber(q, "THISLEVEL");
    r.RolledUp += RowNumber(q, "ROLLEDUP");
    // Total is worked out again from the running sums, so it stays right when several rows fall
    // into one type: 5 + 2 and then 3 + 1 give 8, 3 and 11.
    r.Total = r.ThisLevel + r.RolledUp;
  }
  q.Close();
  // An item without cost rows still gets a summary, with its whole cost counted at this level and
  // nothing rolled up.
  if (!any) return {{"All", itemCost, 0, itemCost}};
  std::vector<TCostSummaryRow> rows;
  for (auto& [type, row] : byType) rows.push_back(row);
  return rows;
}

void TBomReport::Build(db::TDataSet& parents) {
  // Earlier output is dropped once per run, not per parent, so all parents end up in the same
  // report. The query is not moved back to its first row.
  lines_.Clear();
  for (; !parents.Eof(); parents.Next()) BuildParent(parents);
}

void TBomReport::BuildParent(db::TDataSet& p) {
  const TBomOptions& o = Options;
  const std::string item = RowText(p, "PITEMCODE");
  // A batch of 1, or 0 taken as 1, marks a bill without batches: the heading then shows "Run Size"
  // with STDCOSTQTY in place of "Batch Size".
  const double batch = RowNumber(p, "COMPBATCH") == 0 ? 1 : RowNumber(p, "COMPBATCH");
  const double ratioSum = RowNumber(p, "RATIO_SUM");
  // These 20 texts fill the header slots by position: title, company, date, time, then the eight
  // pairs. The plain report passes empty texts for the last pair, which keeps the list at its full
  // length.
  std::vector<std::string> head = {
      o.Costed ? "COSTED BILL OF MATERIAL" : "BILL OF MATERIAL",
      CompanyName,
      brulrpt::ShortDateText(base::Date()),
      base::TimeToStr(base::Now()),
      "BOM Parent",
      item,
      "Description",
      RowText(p, "ITEM_DESCRIPT"),
      "Revision",
      RowText(p, "METHOD"),
      batch == 1 ? "Run Size" : "Batch Size",
      base::FormatFloat("#,0;(#,0)", batch == 1 ? RowNumber(p, "STDCOSTQTY") : batch),
      "UM",
      RowText(p, "UOM"),
      "Category",
      RowText(p, "CATEGORY"),
      "BOM Type",
      RowText(p, "BOMTYPE"),
      o.Costed ? "Primary Output Cost Ratio:" : "",
      o.Costed ? base::FormatFloat("#,0.00;(#,0.00)", ratioSum) + "%" : ""};
  lines_.BeginDocument(item, head, {},
                       ItemPictureFile(static_cast<int>(RowNumber(p, "ITEM_PICDOCTYPE")), RowNumber(p, "ITEM_PICDOCSTOREID"),
                                       RowText(p, "PICTURE")));

  // Secondary outputs.
  db::TQuery& out = Query(
      qOutputs_,
      "select D.CITEMCODE, D.DESCRIPT, D.UOM, D.LINNO, D.USAGE, D.COSTRATIO, I.PICTURE,"
      " (select sum(coalesce(C.THISLEVEL, 0) + coalesce(C.ROLLEDUP, 0)) from ITEMCOST C where C.ITEMCODE = :PITEM)"
      " * D.COSTRATIO / 100 as TOT_COST from BOMDEL D left join ITEM I on I.ITEMCODE = D.CITEMCODE"
      " where D.BOMMNO = :BOMMNO and D.INOUT = 'Output' order by D.PITEMCODE, D.LINNO");
  out.ParamByName("PITEM").SetAsString(item);
  out.ParamByName("BOMMNO").SetAsFloat(RowNumber(p, "BOMMNO"));
  out.Open();
  // Taken before the loop moves the query on, and needed again after it is closed: the cost
  // summary adds its allocation columns only when there are secondary outputs.
  const bool secondary = !out.Eof();
  lines_.BeginBlock();
  if (secondary) {
    lines_.AddText(0, 60, "secondary outputs", true);
    std::vector<TLineCell> h = {Cell(0, 30, "quantity", true, true), Cell(34, 90, "item ID/description", true),
                                Cell(126, 12, "UM", true)};
    if (o.Costed) {
      h.push_back(Cell(139, 18, "cost ratio", true, true));
      h.push_back(Cell(158, 18, "unit cost", true, true));
      h.push_back(Cell(177, 20, "total cost", true, true));
    }
    lines_.AddLine(h);
  }
  for (; !out.Eof(); out.Next()) {
    // TOT_COST is the share of the parent item's whole cost that COSTRATIO gives to this output.
    // With an item cost of 200 and a ratio of 15 it is 30, and a quantity of 4 makes the unit cost
    // 7.50.
    const double usage = RowNumber(out, "USAGE"), total = RowNumber(out, "TOT_COST");
    std::vector<TLineCell> c = {Cell(0, 30, base::FormatFloat("#,0.000000;(#,0.000000)", usage), false, true),
                                Cell(34, 90, base::Trim(RowText(out, "CITEMCODE")) + "  " + RowText(out, "DESCRIPT")),
                                Cell(126, 12, RowText(out, "UOM"))};
    if (o.Costed) {
      c.push_back(Cell(139, 18, base::FormatFloat("#,0.00;(#,0.00)", RowNumber(out, "COSTRATIO")) + "%", false, true));
      // A secondary output of no quantity has no unit cost.
      c.push_back(Cell(158, 18, usage == 0 ? "" : base::FormatFloat(o.MoneyFormat, total / usage), false, true));
      c.push_back(Cell(177, 20, base::FormatFloat(o.MoneyFormat, total), false, true));
    }
    lines_.AddLine(c);
  }
  out.Close();
  lines_.EndBlock();

  // Bill notes.
  lines_.AddBillNotes(o.BOMNotes, RowText(p, "BOMPARENTNOTES"), o.BOMRevisionNotes, RowText(p, "BOMREVISIONNOTES"));

  // Cost summary.
  if (o.Costed) {
    const std::vector<TCostSummaryRow> rows = CostSummary(item, RowNumber(p, "COST"));
    lines_.BeginBlock();
    lines_.AddText(0, 60, "cost summary", true);
    std::vector<TLineCell> h = {Cell(0, 30, "cost type", true), Cell(32, 28, "routing costs", true, true),
                                Cell(62, 28, "lower levels", true, true), Cell(92, 28, "total costs", true, true)};
    if (secondary) {
      // Added before the column headings so that it stands as a line of its own above "primary"
      // and "secondary".
      lines_.AddLine({Cell(124, 70, "cost allocation by output", true)});
      h.push_back(Cell(124, 32, "primary", true, true));
      h.push_back(Cell(160, 32, "secondary", true, true));
    }
    lines_.AddLine(h);
    TCostSummaryRow sum{"Total Costs"};
    // Used for the cost types and for the bold total line alike, so their columns cannot drift
    // apart.
    auto costLine = [&](const TCostSummaryRow& r, bool bold) {
      std::vector<TLineCell> c = {Cell(0, 30, r.CostType, bold),
                                  Cell(32, 28, base::FormatFloat(o.MoneyFormat, r.ThisLevel), bold, true),
                                  Cell(62, 28, base::FormatFloat(o.MoneyFormat, r.RolledUp), bold, true),
                                  Cell(92, 28, base::FormatFloat(o.MoneyFormat, r.Total), bold, true)};
      if (secondary) {
        // RATIO_SUM is the percentage that stays with the primary output, and the rest goes to the
        // secondary ones: a total of 50 at 80 splits into 40 and 10.
        c.push_back(Cell(124, 32, base::FormatFloat(o.MoneyFormat, r.Total * ratioSum / 100), bold, true));
        c.push_back(Cell(160, 32, base::FormatFloat(o.MoneyFormat, r.Total * (100 - ratioSum) / 100), bold, true));
      }
      lines_.AddLine(c);
    };
    for (const TCostSummaryRow& r : rows) {
      costLine(r, false);
      sum.ThisLevel += r.ThisLevel;
      sum.RolledUp += r.RolledUp;
      sum.Total += r.Total;
    }
    costLine(sum, true);
    const char* pct = "#,0.00%;(#,0.00%)";
    // Returns percentage points, already multiplied by 100, and 0 for a bill without costs to
    // avoid dividing by zero.
    auto share = [&](double v) { return sum.Total == 0 ? 0.0 : v / sum.Total * 100; };
    std::vector<TLineCell> c = {Cell(32, 28, base::FormatFloat(pct, share(sum.ThisLevel)), false, true),
                                Cell(62, 28, base::FormatFloat(pct, share(sum.RolledUp)), false, true),
                                Cell(92, 28, base::FormatFloat(pct, 100), false, true)};
    if (secondary) {
      c.push_back(Cell(124, 32, base::FormatFloat(pct, ratioSum), false, true));
      c.push_back(Cell(160, 32, base::FormatFloat(pct, 100 - ratioSum), false, true));
    }
    lines_.AddLine(c);
    lines_.EndBlock();
  }

  // Components.
  const std::vector<TBomLine>& lines = BuildLines(RowNumber(p, "BOMMNO"));
  // The title and headings stay with the first line.
  lines_.BeginBlock();
  lines_.AddText(0, 60, "components", true);
  std::vector<TLineCell> h = {Cell(8, 70, "component ID / description", true), Cell(80, 26, "tot qty (+ovg)", true, true),
                              Cell(108, 24, "usage", true, true)};
  if (o.Costed) {
    h.push_back(Cell(134, 26, "total cost", true, true));
  } else {
    h.push_back(Cell(134, 14, "ovg %", true, true));
    h.push_back(Cell(150, 14, "image", true));
  }
  h.push_back(Cell(168, 30, "seq / line#", true));
  lines_.AddLine(h);
  lines_.AddLine({Cell(80, 26, "UM", true, true), o.Costed ? Cell(134, 26, "est cost", true, true) : TLineCell{}});
  // Guides, connectors and bars are drawn only if at least one line lies below level 1; a flat
  // bill prints without them.
  bool multi = false;
  for (const TBomLine& l : lines) multi = multi || l.Level > 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    // The lines are in depth-first order, so a deeper next line can only be the first line of this
    // line's own bill.
    PrintLine(lines[i], multi, i + 1 < lines.size() && lines[i + 1].Level > lines[i].Level);
    // PrintLine opens and closes a block of its own, so the heading block is still open around the
    // first line and ends only after it.
    if (i == 0) lines_.EndBlock();
  }
  // Without components the loop never runs, and the heading block has to be closed here.
  if (lines.empty()) lines_.EndBlock();
}

void TBomReport::PrintLine(const TBomLine& l, bool multi, bool expands) {
  const TBomOptions& o = Options;
  // Level 1 starts at 0 and level 3 at 0.2 inch. From level 10 on the indent stays the same, so
  // deep lines do not run into the quantity columns.
  const double indent = (std::min(l.Level, 10) - 1) * 0.1 * kInch;
  const std::string qtyFormat = QuantityDisplayFormat(o.QtyDecimals);
  // Depends on the component having a bill, not on that bill being expanded. The bold text, the
  // frame and the default method therefore also appear when only one level is printed.
  const bool ownBill = l.BomMNo != 0;
  std::string code = base::Trim(l.CItemCode);
  if (ownBill) {
    code += " (" + base::Trim(l.DefaultMethod) + ")";
    if (l.BomType == "F" && l.CompBatch != 1) code += " (batch=" + base::FormatFloat("0.######", l.CompBatch) + ")";
  }
  // The two text lines of the block; the second under the first.
  auto first = [](TLineCell c) {
    c.Height = kRow;
    return c;
  };
  auto second = [](TLineCell c) {
    c.Top = kRow;
    c.Height = kRow;
    return c;
  };
  // A blank total marks an overage of 100 %. Usage still holds the quantity without overage, for
  // expanding the bill below, and must not be printed as the total.
  const std::string total = l.UsageBlank ? std::string() : base::FormatFloat(qtyFormat, l.Usage);
  std::vector<TLineCell> cells = {first(Cell(indent, 6, std::to_string(l.Level))),
                                  first(Cell(8 + indent, 70 - indent, code, ownBill)),
                                  first(Cell(80, 26, total, ownBill, true)),
                                  first(Cell(108, 24, base::FormatFloat(qtyFormat, l.QtyPer), false, true))};
  std::string picture;
  if (o.Costed) {
    cells.push_back(first(Cell(134, 26, l.UsageBlank ? "" : base::FormatFloat(o.MoneyFormat, l.TCost), ownBill, true)));
  } else {
    cells.push_back(first(Cell(134, 14, l.ScrPerce == 0 ? "" : base::FormatFloat("0.00 %", l.ScrPerce), false, true)));
    // Pictures belong to stock items and to the plain report; in the costed one the total cost
    // takes up that part of the line.
    if (l.InvType == "S") picture = ItemPictureFile(l.PicDocType, l.PicDocStoreId, l.Picture);
  }
  TLineCell stage = first(Cell(168, 30, base::Trim(l.StageId) + " / " + base::FormatFloat("0", l.LinNo)));
  stage.Shade = l.Level == 1;
  cells.push_back(stage);
  // "OUTPUT" wins over the descriptor type, so an output line of type "D" does not show its
  // DescType.
  const std::string label = base::Trim(l.InOut) == "Output" ? "OUTPUT" : l.InvType == "D" ? l.DescType : "";
  cells.push_back(second(Cell(8 + indent, 70 - indent, l.Descript, ownBill)));
  cells.push_back(second(Cell(80, 26, l.Uom, ownBill, true)));
  if (o.Costed) cells.push_back(second(Cell(134, 26, base::FormatFloat(o.MoneyFormat, l.UCost), false, true)));
  cells.push_back(second(Cell(168, 30, label)));
  // Two text rows make 8.4, and a picture raises the line to 9.2. The bar below uses the same
  // height to reach the bottom edge.
  const double height = picture.empty() ? 2 * kRow : 2 * kRow + 0.8;

  lines_.BeginBlock();
  lines_.SetGuides(multi ? GuidesAbove(l.Level) : std::vector<double>{});
  lines_.AddLine(cells, height, picture, 150, picture.empty() ? 0 : 8);
  // A short connector from the enclosing level's guide (while it has one) to the level number.
  if (multi && l.Level >= 2 && l.Level - 1 <= 9)
    lines_.AddMark({TLineMark::mkLine, GuideLeft(l.Level - 1), kRow / 2, indent, kRow / 2});
  if (ownBill) lines_.AddMark({TLineMark::mkFrame, 7.2 + indent, 0.2, 79, 2 * kRow - 0.1});
  // The bar under the level number of a bill opens the guide its own lines follow.
  if (multi && ownBill && l.Level <= 9)
    lines_.AddMark({TLineMark::mkBar, GuideLeft(l.Level) - 0.3, kRow + 0.2, GuideLeft(l.Level) + 0.3, height});
  // Everything printed from here to the end of the block, such as notes and cross references, also
  // carries this line's own guide. Without this the guide would break off between the bill and its
  // first component.
  if (multi && expands) lines_.SetGuides(GuidesAbove(l.Level + 1));
  if (o.LineNotes) lines_.AddNoteLines(8 + indent, 180 - indent, l.Notes);
  PrintCrossReferences(l);
  lines_.AddRule(indent, 1.5);
  lines_.EndBlock();
  // Guides stay set until they are changed, so they are cleared here to keep them out of whatever
  // is printed next.
  lines_.SetGuides({});
}

void TBomReport::PrintCrossReferences(const TBomLine& l) {
  const TBomOptions& o = Options;
  // Same left edge as the component code in PrintLine, so the details line up under the component
  // they belong to.
  const double left = 8 + (std::min(l.Level, 10) - 1) * 0.1 * kInch;
  const bool stock = l.InvType == "S", descriptor = l.InvType == "D";
  // Alternates.
  if ((stock || descriptor) && o.Alternates) {
    // KIND lets just one half of the union return rows: "S" reads the item cross references and
    // "D" the descriptor ones.
    db::TQuery& q = Query(qAlternates_,
                          "select 'S' as KIND, REFCODE, DESCRIPT, UOM, XQTY from XITEMCODES where LINKCODE = :CODE"
                          " and XTYPE = 'Alternate' and :KIND = 'S' union all"
                          " select 'D', REFCODE, DESCRIPT, UOM, XQTY from XREFCODES where LINKCODE = :CODE"
                          " and XTYPE = 'Alternate' and :KIND = 'D'");
    q.ParamByName("CODE").SetAsString(l.CItemCode);
    q.ParamByName("KIND").SetAsString(l.InvType);
    q.Open();
    if (!q.Eof()) {
      lines_.AddLine({Cell(left, 40, "ALTERNATES", true), Cell(left + 42, 70, "description", true),
                      Cell(left + 114, 14, "UM", true), Cell(left + 130, 30, "ratio (n : 1)", true, true)});
    }
    for (; !q.Eof(); q.Next())
      lines_.AddLine({Cell(left, 40, RowText(q, "REFCODE")), Cell(left + 42, 70, RowText(q, "DESCRIPT")),
                      Cell(left + 114, 14, RowText(q, "UOM")),
                      Cell(left + 130, 30, base::FormatFloat("#,0.000000;(#,0.000000)", RowNumber(q, "XQTY")), false, true)});
    q.Close();
  }
  // Suppliers and manufacturers: the line cards of the component, or its default one only.
  auto partners = [&](std::unique_ptr<db::TQuery>& cache, const char* type, int choice, const std::string& preferred,
                      bool defaultApplies, const char* title, const char* partHeading) {
    // `choice` follows the Suppliers and Manufacturers options, where 0 prints nothing. Lines that
    // are neither stock nor descriptor are left out under any choice.
    if (!(stock || descriptor) || choice == 0) return;
    db::TQuery& q = Query(cache,
                          "select CORSNAME, REFCODE from XITEMCODES where LINKCODE = :CODE and XTYPE = :XTYPE"
                          " and (:ONLYDEFAULT = 0 or CORSNAME = :PREFERRED) order by CORSNAME, REFCODE");
    q.ParamByName("CODE").SetAsString(l.CItemCode);
    q.ParamByName("XTYPE").SetAsString(type);
    // With 1 the statement keeps only the rows whose CORSNAME equals `preferred`; with 0 that
    // condition is always true and all rows come. So choice 1 with `defaultApplies` false lists
    // the same rows as choice 2.
    q.ParamByName("ONLYDEFAULT").SetAsInteger(choice == 1 && defaultApplies ? 1 : 0);
    q.ParamByName("PREFERRED").SetAsString(preferred);
    q.Open();
    if (!q.Eof()) lines_.AddLine({Cell(left, 60, title, true), Cell(left + 62, 60, partHeading, true)});
    for (; !q.Eof(); q.Next()) lines_.AddLine({Cell(left, 60, RowText(q, "CORSNAME")), Cell(left + 62, 60, RowText(q, "REFCODE"))});
    q.Close();
  };
  partners(qSuppliers_, "Supplier", o.Suppliers, l.Supplier, true, "SUPPLIERS", "supplier part no.");
  // A descriptor prints all its manufacturers under both choices.
  partners(qManufacturers_, "Manufacturer", o.Manufacturers, l.Manufacturer, stock, "MANUFACTURERS", "mfgr part no.");
  if (o.References) {
    db::TQuery& q = Query(qRefs_, "select REFERENCEID, QTY from BOMREFERENCE where BOMDNO = :BOMDNO order by REFERENCEID");
    // References belong to the single bill line, not to the component, so an item used on two
    // lines shows each line's own references.
    q.ParamByName("BOMDNO").SetAsFloat(l.BomDNo);
    q.Open();
    std::vector<std::pair<std::string, double>> refs;
    for (; !q.Eof(); q.Next()) refs.push_back({RowText(q, "REFERENCEID"), RowNumber(q, "QTY")});
    q.Close();
    const std::string text = ReferencesText(refs, true);
    if (!text.empty()) lines_.AddText(left, 180, text);
  }
}

}  // namespace brulrpt
