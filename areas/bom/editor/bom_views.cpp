// The editor's Indented View and Tree View: one memory table holding the current revision exploded through
// every level of sub-bills, with quantities multiplied out, on-hand quantities and estimated unit costs.
#include <algorithm>
#include <exception>

#include "areas/bom/editor/bom_form.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/text_metrics.h"

namespace bom {

using L = TBomLevel;
using coreui::TBomImageKind;
using coreui::TBomImages;

namespace {

// A column of either view. Both members point at string literals in the arrays below, so nothing
// is owned or freed. The array order is the order in which BuildViews creates the columns.
struct TViewColumn {
  const char *field, *caption;
};

// Captions of the component level where it has one, these otherwise.
const TViewColumn kIndentColumns[] = {
    {"BOM_METH_DESCR", ""}, {"TREEORD", ""},        {"BOM_LEVEL", "Level"}, {"COMP_ITEMCODE", "Component ID"},
    {"IMAGE_ID", ""},       {"DESCRIPT", "Description"}, {"INVTYPE", ""},   {"TYPE_TEXT", "Type"},
    {"COMP_USAGE", "Total Qty"}, {"UOM", "UM"},     {"FIXORVAR", ""},       {"SCRPERCE", ""},
    {"QTYOH", "On Hand"},   {"EST_COST", "Est Cost"}, {"NOTES", "Note"},    {"SUB_BOM_TYPE", ""}};
// These columns are still created, because other code in the grid reads them by field name; the
// glyph drawing for COMP_ITEMCODE, for example, takes its index from IMAGE_ID.
const char *const kIndentHidden[] = {"BOM_METH_DESCR", "TREEORD", "IMAGE_ID", "INVTYPE", "SUB_BOM_TYPE"};

// IMAGE_ID must stay the last entry and PARENT_ITEMCODE the first: BuildViews finds both by
// position rather than by name.
const TViewColumn kTreeColumns[] = {{"PARENT_ITEMCODE", "BOM Item ID"}, {"COMP_ITEMCODE", "Component ID"},
                                    {"DESCRIPT", "Description"},       {"INVTYPE", ""},
                                    {"TYPE_TEXT", "Type"},             {"COMP_USAGE", "Total Qty"},
                                    {"UOM", "UM"},                     {"FIXORVAR", ""},
                                    {"TREEORD", ""},                   {"BOMDNO", ""},
                                    {"PARENT_BOMDNO", ""},             {"SCRPERCE", ""},
                                    {"SUB_BOM_TYPE", ""},              {"IMAGE_ID", ""}};

// The fixed "Component ID" is tested first so that the level's own caption cannot replace it. For
// other fields the array's caption is only a fallback, and an empty one leaves the header blank
// when the level has no caption either.
std::string ViewCaption(const TViewColumn &c) {
  if (std::string(c.field) == "COMP_ITEMCODE") return "Component ID";
  const std::string level = coreui::TBomUtils::GetFieldCaption(L::blComponent, c.field);
  return level.empty() ? c.caption : level;
}

// Every row counts, not only those in the window: a long explosion still shows "Phantom" whole further down.
void FitColumnsToAllRows(ui::TDBGrid &grid) {
  // The cost is columns times rows in text measurements, hidden columns included, so this belongs
  // after a rebuild and not in a paint path.
  const int rows = grid.DataRowCount();
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::TGridColumn *column = grid.Columns(i);
    // A cell that draws a glyph before its text needs the glyph's room as well.
    const int glyph = column->Images ? column->Images->Width + 4 : 0;
    // The caption sets the minimum width, so an empty table still gives readable headers.
    int width = grid.CaptionWidth(*column);
    for (int row = 0; row < rows; ++row)
      width = std::max(width, glyph + ui::TextWidthPx(grid.Font(), grid.CellText(row, column)) +
                                  ui::TDBGrid::kCellPadding);
    column->SetWidth(width);
  }
}

// Indents by repeating ". " once per level before the number: level 3 gives ". . . 3" and level 1
// gives ". 1". Zero and negative levels give a plain "0".
std::string LevelText(int level) {
  if (level <= 0) return "0";
  std::string out;
  for (int i = 0; i < level; ++i) out += ". ";
  return out + std::to_string(level);
}

}  // namespace

// Only the first letter of invType counts, in either case. A stock row without a sub-bill type
// reads "Item", one with a type reads as that bill type's name, and a code starting with neither S
// nor D gives an empty text.
std::string TfrmBOM::ExplosionTypeText(const std::string &invType, const std::string &subBomType) {
  const std::string type = base::UpperCase(invType);
  if (!type.empty() && type[0] == 'S') {
    const std::string sub = base::Trim(subBomType);
    return sub.empty() ? "Item" : coreui::TBomUtils::BomTypeName(coreui::TBomUtils::BomTypeOfCode(sub));
  }
  if (!type.empty() && type[0] == 'D') return "Descriptor";
  return "";
}

// The tests run from general to specific, and each one relies on those before it: subBomType
// matters only for an "S" row whose morp is "M" and which has a sub-bill. Callers with a
// descriptor can therefore pass empty values for the rest. The comparisons are exact, unlike the
// first-letter test in ExplosionTypeText.
int TfrmBOM::ExplosionImageId(const std::string &invType, const std::string &morp, bool hasSubBom,
                              const std::string &subBomType) {
  if (invType != "S") return TBomImages::ImageIndexOf(TBomImageKind::DESCRIPTORBMP);
  if (morp != "M") return TBomImages::ImageIndexOf(TBomImageKind::PITEMBMP);
  if (!hasSubBom) return TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP);
  return TBomImages::BomTypeImageIndex(coreui::TBomUtils::BomTypeOfCode(base::Trim(subBomType)), false);
}

// The list matches kIndentHidden except for BOM_METH_DESCR, which is hidden in the grid but not
// named here. It is built once, on the first call, and callers share the same object through the
// reference.
const base::TStringList &TfrmBOM::IndentLeftOutColumns() {
  static const base::TStringList list = [] {
    base::TStringList l;
    for (const char *f : {"TREEORD", "IMAGE_ID", "SUB_BOM_TYPE", "INVTYPE"}) l.Add(f);
    return l;
  }();
  return list;
}

// Sets up the query, the table's field definitions and both controls, but loads no rows. It has to
// run before any refresh, since DefineExplosionTable creates the table from the definitions added
// here.
void TfrmBOM::BuildViews() {
  using FT = db::TFieldType;
  // Both views read this one data source, so a single BuildExplosion serves whichever is showing.
  dsBomTreeView.SetDataSet(&dxBomTreeView);
  qryBomTreeView.DatabaseName = core::GetDatabaseName();
  // SP_BOM_TREE does the multi-level explosion for one first-level component, and the joins add
  // what the views show. On-hand is a sum over ITEMH, 0 when the item has no rows there. Cost
  // comes from ITEM for 'S' and from DESCRIPT for 'D', otherwise 0. BOM_METH_DESCR is only a blank
  // here, filled in as the rows are appended. TREEORD order matters because BuildExplosion carries
  // on numbering from the last row it reads.
  qryBomTreeView.SQL =
      "SELECT BT.BOM_LEVEL, BT.COMP_ITEMCODE, BD.DESCRIPT, BD.INVTYPE, BD.UOM, BT.COMP_USAGE, (SELECT "
      "COALESCE(SUM(H.QTY),0) FROM ITEMH H WHERE H.ITEMCODE = BT.COMP_ITEMCODE) QTYOH, CASE BD.INVTYPE WHEN 'S' "
      "THEN (SELECT I.COST FROM ITEM I WHERE I.ITEMCODE = BT.COMP_ITEMCODE) WHEN 'D' THEN (SELECT D.UNITCOST FROM "
      "DESCRIPT D WHERE D.ID = BT.COMP_ITEMCODE) ELSE 0.0 END EST_COST, BT.BOMMNO, BT.BOMDNO, BT.PARENT_BOMDNO, "
      "BT.TREEORD, BT.PARENT_TREEORD, BMP.PITEMCODE PARENT_ITEMCODE, IP.MORP, COALESCE(BD.FIXORVAR, 'V') FIXORVAR, "
      "COALESCE(BD.SCRPERCE, 0) SCRPERCE, BL.BOMLNO SUB_BOMLNO, BL.BOM_TYPE SUB_BOM_TYPE, BD.NOTES, ' ' "
      "BOM_METH_DESCR FROM SP_BOM_TREE(:ITEMCODE, :METHOD, :QTY, :AS_OF_DT, :A_PARENT_BOMDNO, :A_PARENT_TREEORD) BT "
      "LEFT JOIN BOMDEL BD ON (BT.BOMDNO = BD.BOMDNO) LEFT JOIN BOMMASTER BMP ON (BT.BOMMNO = BMP.BOMMNO) LEFT JOIN "
      "ITEM IP ON (BT.COMP_ITEMCODE = IP.ITEMCODE) LEFT JOIN BOMLIST BL ON (IP.ITEMCODE = BL.PITEMCODE) ORDER BY "
      "BT.TREEORD";
  // Names shared with the query's columns have to stay the same in both places. IMAGE_ID and
  // TYPE_TEXT have no column in the query and are worked out per row in BuildExplosion.
  auto &defs = dxBomTreeView.FieldDefs;
  defs.Add("TREEORD", FT::ftInteger);
  defs.Add("BOM_LEVEL", FT::ftInteger);
  defs.Add("COMP_ITEMCODE", FT::ftString, 30);
  defs.Add("DESCRIPT", FT::ftString, 100);
  defs.Add("INVTYPE", FT::ftString, 10);
  defs.Add("UOM", FT::ftString, 8);
  defs.Add("COMP_USAGE", FT::ftFloat);
  defs.Add("QTYOH", FT::ftFloat);
  defs.Add("EST_COST", FT::ftFloat);
  defs.Add("BOMMNO", FT::ftFloat);
  defs.Add("BOMDNO", FT::ftFloat);
  defs.Add("PARENT_BOMDNO", FT::ftFloat);
  defs.Add("PARENT_ITEMCODE", FT::ftString, 30);
  defs.Add("IMAGE_ID", FT::ftSmallint);
  defs.Add("PARENT_TREEORD", FT::ftInteger);
  defs.Add("MORP", FT::ftString, 1);
  defs.Add("FIXORVAR", FT::ftString, 1);
  defs.Add("SCRPERCE", FT::ftFloat);
  defs.Add("NOTES", FT::ftMemo);
  defs.Add("SUB_BOMLNO", FT::ftFloat);
  defs.Add("SUB_BOM_TYPE", FT::ftString, 1);
  defs.Add("BOM_METH_DESCR", FT::ftString, 200);
  defs.Add("TYPE_TEXT", FT::ftString, 20);

  grdBomIndentView = ui::Create<ui::TDBGrid>(this);
  grdBomIndentView->SetName("grdBomIndentView");
  grdBomIndentView->SetParent(tbsIndentView);
  grdBomIndentView->SetAlign(ui::TAlign::alClient);
  grdBomIndentView->ReadOnly = true;
  // The indented layout makes sense only in append order, where each component is followed by its
  // own explosion. Sorting by another column would part sub-components from their parents.
  grdBomIndentView->AllowSort = false;
  grdBomIndentView->KeyFieldName = "TREEORD";
  grdBomIndentView->AddBand("BOM Indented View");
  grdBomIndentView->SetDataSource(&dsBomTreeView);
  for (const TViewColumn &c : kIndentColumns) {
    ui::TGridColumn *col = grdBomIndentView->CreateColumn(c.field, ViewCaption(c));
    for (const char *hidden : kIndentHidden)
      if (std::string(hidden) == c.field) col->SetVisible(false);
    if (std::string(c.field) == "FIXORVAR") col->Kind = ui::TColumnKind::ckCheck;
    if (std::string(c.field) == "EST_COST") col->Kind = ui::TColumnKind::ckCurrency;
    if (std::string(c.field) == "NOTES") col->Kind = ui::TColumnKind::ckMemo;
  }
  // Only the displayed text changes; BOM_LEVEL itself stays an integer, which BuildExplosion
  // compares when it looks for rows to fill.
  if (ui::TGridColumn *c = grdBomIndentView->ColumnByFieldName("BOM_LEVEL"))
    c->OnGetText = [](ui::TGridColumn &, int, std::string &text) { text = LevelText(base::StrToIntDef(text, 0)); };
  if (ui::TGridColumn *c = grdBomIndentView->ColumnByFieldName("COMP_ITEMCODE")) {
    c->Images = &TBomImages::GetImageList();
    // Rows without a usable IMAGE_ID fall back to the MITEMBMP glyph, as do the tree's nodes
    // below.
    c->OnCustomDrawCell = [](ui::TDBGrid &, ui::TCellDrawInfo &info) {
      const base::Variant id = info.ValueOf("IMAGE_ID");
      info.ImageIndex = id.IsNullOrEmpty() ? TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP)
                                           : base::StrToIntDef(id.AsString(),
                                                               TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP));
    };
  }

  auto *bar = coreui::MakePanel(this, tbsTreeView, "pnlTreeViewBar", ui::TAlign::alTop, 32);
  btnFullExpand = coreui::MakeButton(this, bar, "btnFullExpand", "&Multi-Level", "", 4, 3);
  btnFullCollapse = coreui::MakeButton(this, bar, "btnFullCollapse", "&Single Level", "", 92, 3);
  btnShowGrid = coreui::MakeButton(this, bar, "btnShowGrid", "&Show Grid", "", 180, 3);
  grdBomTreeView = ui::Create<ui::TTreeList>(this);
  grdBomTreeView->SetName("grdBomTreeView");
  grdBomTreeView->SetParent(tbsTreeView);
  grdBomTreeView->SetAlign(ui::TAlign::alClient);
  // The tree's shape comes from these two fields alone: a row hangs under the row whose TREEORD
  // equals its PARENT_TREEORD. Root rows leave PARENT_TREEORD null, and first-level components
  // carry 0, the number of the parent item's row.
  grdBomTreeView->KeyField = "TREEORD";
  grdBomTreeView->ParentField = "PARENT_TREEORD";
  grdBomTreeView->Images = &TBomImages::GetImageList();
  for (const TViewColumn &c : kTreeColumns) {
    const int index = grdBomTreeView->AddColumn(ViewCaption(c), c.field);
    const std::string f = c.field;
    grdBomTreeView->Columns[static_cast<size_t>(index)].Visible =
        f != "TREEORD" && f != "BOMDNO" && f != "PARENT_BOMDNO" && f != "IMAGE_ID" && f != "INVTYPE" &&
        f != "SUB_BOM_TYPE";
  }
  // ViewCaption prefers the component level's caption for PARENT_ITEMCODE if there is one, so the
  // heading is set again here.
  grdBomTreeView->Columns[0].Caption = "BOM Item ID";
  // The position of IMAGE_ID, the last of the 14 entries in kTreeColumns, so 13. Hidden columns
  // keep their place in Columns, so the index holds although IMAGE_ID is not visible.
  const int imageColumn = static_cast<int>(grdBomTreeView->Columns.size()) - 1;
  grdBomTreeView->OnGetNodeImageIndex = [imageColumn](ui::TTreeList &, ui::TTreeListNode *node, bool, int &image) {
    image = base::StrToIntDef(node->Values(imageColumn).AsString(), TBomImages::ImageIndexOf(TBomImageKind::MITEMBMP));
  };
  grdBomTreeView->SetDataSource(&dsBomTreeView);
  btnFullExpand->OnClick = [this](ui::TComponent *) { grdBomTreeView->FullExpand(); };
  btnFullCollapse->OnClick = [this](ui::TComponent *) { FullCollapseTree(); };
  btnShowGrid->OnClick = [this](ui::TComponent *) {
    treeGridLines_ = !treeGridLines_;
    grdBomTreeView->Invalidate();
  };
}

// Collapses everything, then reopens the first top node by one level. That node is the parent
// item, appended first with TREEORD 0, and the first-level components all hang under it, which
// gives the single-level view. The count test covers an empty table.
void TfrmBOM::FullCollapseTree() {
  grdBomTreeView->FullCollapse();
  if (grdBomTreeView->TopCount() > 0) grdBomTreeView->TopNodes(0)->Expand(false);
}

// Closing and creating again is how the table is emptied; the field definitions from BuildViews
// are reused.
void TfrmBOM::DefineExplosionTable() {
  dxBomTreeView.Close();
  dxBomTreeView.CreateDataSet();
}

// Does nothing unless its own page is active and its tab visible, so the explosion, with its query
// per component, is not run for a view nobody sees.
void TfrmBOM::RefreshIndentView() {
  if (pgcBom->ActivePage() != tbsIndentView || !tbsIndentView->TabVisible()) return;
  BuildExplosion();
  // The quantity formats go on before the fitting, which measures the text of the cells.
  for (const char *field : {"COMP_USAGE", "QTYOH"}) core::ApplyInvQtyFormat(grdBomIndentView->ColumnByFieldName(field));
  FitColumnsToAllRows(*grdBomIndentView);
  // Set after the fitting, so that one long description does not stretch the column.
  if (ui::TGridColumn *c = grdBomIndentView->ColumnByFieldName("DESCRIPT")) c->SetWidth(150);
}

void TfrmBOM::RefreshTreeView() {
  if (pgcBom->ActivePage() != tbsTreeView || !tbsTreeView->TabVisible()) return;
  BuildExplosion();
  for (ui::TTreeListColumn &c : grdBomTreeView->Columns)
    if (c.FieldName == "DESCRIPT") c.Width = 150;
  // The loop above writes the width straight into the column records, so the tree has to be told
  // of the change.
  grdBomTreeView->ColumnsChanged();
}

// Only one page can be active, so at most one of these calls rebuilds the table.
void TfrmBOM::RefreshViews() {
  RefreshIndentView();
  RefreshTreeView();
}

// Fills the table in two passes. The first appends the root rows, then each first-level component
// followed by its exploded sub-rows. The second looks up on-hand quantity and cost for roots and
// first-level stock rows in one query, and costs for descriptors in another. This saves a lookup
// per row; deeper rows already bring both values from qryBomTreeView.
void TfrmBOM::BuildExplosion() {
  // Without a loaded bill and method there is nothing to explode, so the old rows are cleared
  // rather than left showing another bill.
  if (!Loaded(L::blBom) || !Loaded(L::blMethod)) {
    DefineExplosionTable();
    grdBomTreeView->Rebuild();
    return;
  }
  const std::string parent = dm_->GetParentItemCode();
  const std::string title = parent + " - " + dm_->GetMethod() + " - " + dm_->GetString(L::blBom, "DESCRIPT");
  dm_->ActivateLevel(L::blComponent);
  db::TMemData &comps = dm_->GetDataSet(L::blComponent);
  db::TMemData &t = dxBomTreeView;
  // The loop below moves the cursor of the component dataset that the editor itself works on, so
  // its position is kept and restored at the end.
  const db::TBookmark mark = comps.Active() ? comps.GetBookmark() : db::TBookmark{};
  comps.DisableControls();
  DefineExplosionTable();
  t.DisableControls();
  base::TStringList level0, stock, descriptors;
  int counter = 0;
  // Null and empty values are skipped, leaving the field null after Append. The later lookups
  // depend on this: firstEmpty recognises a row still to be filled by its null EST_COST and QTYOH.
  auto set = [&t](const char *field, const base::Variant &value) {
    if (!value.IsNullOrEmpty()) t.FieldByName(field).SetValue(value);
  };
  // A field missing from the dataset reads as an empty text here, and as null in the next helper,
  // instead of raising an error.
  auto text = [](db::TDataSet &d, const char *field) {
    db::TField *f = d.FindField(field);
    return f ? f->AsString() : std::string();
  };
  auto value = [](db::TDataSet &d, const char *field) {
    db::TField *f = d.FindField(field);
    return f ? f->Value() : base::Variant::Null();
  };
  // The parent and the secondary outputs are the roots.
  auto addRoot = [&](const std::string &item, const std::string &descr, const std::string &uom, double usage,
                     const base::Variant &subBom, const std::string &subType) {
    t.Append();
    set("TREEORD", counter);
    set("BOM_LEVEL", 0);
    set("COMP_ITEMCODE", item);
    set("DESCRIPT", descr);
    set("INVTYPE", std::string("S"));
    set("IMAGE_ID", 1);
    set("MORP", std::string("M"));
    set("UOM", uom);
    set("FIXORVAR", std::string("V"));
    set("SCRPERCE", 0.0);
    set("COMP_USAGE", usage);
    set("SUB_BOMLNO", subBom);
    set("SUB_BOM_TYPE", subType);
    set("BOM_METH_DESCR", title);
    set("TYPE_TEXT", ExplosionTypeText("S", subType));
    t.Post();
    // Being in level0 makes firstEmpty search among the root rows for this item; being in stock
    // puts it into the lookup query. That lookup also replaces the provisional IMAGE_ID and MORP
    // set above.
    level0.Add(item);
    stock.Add(item);
  };
  try {
    const double bomLno = dm_->GetBomKey();
    // The parent is added while counter is still 0, the value components use as PARENT_TREEORD. A
    // bill key that is not positive is passed as null, because a non-null SUB_BOMLNO counts as
    // having a sub-bill when the glyph is chosen.
    addRoot(parent, dm_->GetString(L::blBom, "ITEM_DESCRIPT"), dm_->GetString(L::blBom, "UOM"), dm_->GetBatchSize(),
            bomLno > 0 ? base::Variant(bomLno) : base::Variant::Null(), dm_->GetString(L::blBom, "BOM_TYPE"));
    dm_->ActivateLevel(L::blOutput);
    db::TMemData &outs = dm_->GetDataSet(L::blOutput);
    if (outs.Active()) {
      const db::TBookmark outMark = outs.GetBookmark();
      outs.DisableControls();
      for (outs.First(); !outs.Eof(); outs.Next()) {
        // Outputs take numbers from 1 upwards before any component is numbered. With two outputs,
        // the parent is 0, the outputs are 1 and 2, and the first component is 3.
        ++counter;
        addRoot(text(outs, "CITEMCODE"), text(outs, "ITEM_DESCRIPT"), text(outs, "UOM"),
                value(outs, "USAGE").AsFloat(), base::Variant::Null(), "B");
      }
      if (outMark && outs.BookmarkValid(outMark)) outs.GotoBookmark(outMark);
      outs.EnableControls();
    }
    // Read once before the loop, so every component is exploded as of the same moment.
    const base::TDateTime now = core::GetServerTimestamp();
    if (comps.Active())
      for (comps.First(); !comps.Eof(); comps.Next()) {
        ++counter;
        const std::string item = text(comps, "CITEMCODE"), inv = text(comps, "INVTYPE");
        const std::string subType = text(comps, "SUB_BOM_TYPE");
        t.Append();
        set("TREEORD", counter);
        set("PARENT_TREEORD", 0);
        set("BOM_LEVEL", 1);
        set("COMP_ITEMCODE", item);
        set("DESCRIPT", value(comps, "COMPONENT_DESCRIPT"));
        set("INVTYPE", inv);
        set("UOM", value(comps, "UOM"));
        set("FIXORVAR", value(comps, "FIXORVAR"));
        set("SCRPERCE", value(comps, "SCRPERCE"));
        set("COMP_USAGE", value(comps, "USAGE"));
        set("BOMMNO", value(comps, "BOMMNO"));
        set("BOMDNO", value(comps, "BOMDNO"));
        set("PARENT_ITEMCODE", parent);
        set("SUB_BOMLNO", value(comps, "SUB_BOMLNO"));
        set("SUB_BOM_TYPE", subType);
        set("NOTES", value(comps, "NOTES"));
        set("BOM_METH_DESCR", title);
        set("TYPE_TEXT", ExplosionTypeText(inv, subType));
        // A stock row leaves QTYOH, EST_COST and IMAGE_ID null for the lookup after the loop.
        // Other rows have no stock, so they get 0 and their glyph at once and wait only for a
        // cost.
        if (inv == "S") {
          stock.Add(item);
        } else {
          set("QTYOH", 0.0);
          set("IMAGE_ID", ExplosionImageId(inv, "", false, ""));
          descriptors.Add(item);
        }
        // The row is posted before its sub-rows are appended to the same table, so it stands
        // directly above them.
        t.Post();
        db::TQuery &q = qryBomTreeView;
        q.Close();
        q.ParamByName("ITEMCODE").SetAsString(item);
        q.ParamByName("METHOD").Clear();
        // The component's own usage goes in as the quantity to explode, which is how the sub-rows
        // come out as totals for the whole bill and not per unit.
        q.ParamByName("QTY").SetAsFloat(value(comps, "USAGE").AsFloat());
        q.ParamByName("AS_OF_DT").SetAsDateTime(now);
        q.ParamByName("A_PARENT_BOMDNO").SetAsFloat(value(comps, "BOMDNO").AsFloat());
        // Links the sub-rows to the component row just posted, whose TREEORD is the current
        // counter.
        q.ParamByName("A_PARENT_TREEORD").SetAsInteger(counter);
        q.Open();
        core::TDMVyx::AppendDataSetRows(t, q, [&](db::TDataSet &row, db::TDataSet &src) {
          const std::string rowInv = src.FieldByName("INVTYPE").AsString();
          row.FieldByName("TYPE_TEXT").SetAsString(ExplosionTypeText(rowInv, src.FieldByName("SUB_BOM_TYPE").AsString()));
          // The procedure counts levels from the component it was given, which is itself at level
          // 1 here, so its level 1 becomes level 2 in the table.
          row.FieldByName("BOM_LEVEL").SetAsInteger(src.FieldByName("BOM_LEVEL").AsInteger() + 1);
          row.FieldByName("IMAGE_ID").SetAsInteger(ExplosionImageId(rowInv, src.FieldByName("MORP").AsString(),
                                                                    !src.FieldByName("SUB_BOMLNO").IsNull(),
                                                                    src.FieldByName("SUB_BOM_TYPE").AsString()));
          row.FieldByName("BOM_METH_DESCR").SetAsString(title);
          // Keeps TREEORD unique across components. If component 3 brings sub-rows 4 to 6, counter
          // ends at 6 and the next component becomes 7. With no sub-rows it stays at 3 and the
          // next one is 4.
          counter = src.FieldByName("TREEORD").AsInteger();
        });
        q.Close();
      }
    // The first row of each stock item takes its on-hand quantity and cost.
    auto firstEmpty = [&t, &level0](const std::string &code, bool costOnly) {
      // Items that are roots are searched at level 0, others at level 1. A costOnly search is for
      // descriptors, which are never roots and already have QTYOH set to 0, so for them only
      // EST_COST is tested.
      const int level = !costOnly && level0.IndexOf(code) >= 0 ? 0 : 1;
      for (t.First(); !t.Eof(); t.Next())
        if (t.FieldByName("BOM_LEVEL").AsInteger() == level && t.FieldByName("COMP_ITEMCODE").AsString() == code &&
            t.FieldByName("EST_COST").IsNull() && (costOnly || t.FieldByName("QTYOH").IsNull()))
          return true;
      return false;
    };
    // An empty list is skipped because it would leave the IN clause without values.
    if (stock.Count() > 0) {
      db::TQuery &q = dm_->GetIdleQuery();
      q.SQL = "SELECT I.ITEMCODE, I.COST, I.MORP, (SELECT COALESCE(SUM(H.QTY),0) FROM ITEMH H WHERE H.ITEMCODE = "
              "I.ITEMCODE) QTYOH FROM ITEM I WHERE I.ITEMCODE IN " +
              core::SqlParenthesize(core::JoinSingleQuotedStrings(stock));
      q.Open();
      for (; !q.Eof(); q.Next()) {
        if (!firstEmpty(q.FieldByName("ITEMCODE").AsString(), false)) continue;
        t.Edit();
        t.FieldByName("QTYOH").SetValue(q.FieldByName("QTYOH").Value());
        t.FieldByName("EST_COST").SetValue(q.FieldByName("COST").Value());
        t.FieldByName("MORP").SetValue(q.FieldByName("MORP").Value());
        // Only now is MORP known for these rows, so the glyph is decided here, together with the
        // sub-bill fields stored in the first pass.
        t.FieldByName("IMAGE_ID").SetAsInteger(ExplosionImageId("S", q.FieldByName("MORP").AsString(),
                                                                !t.FieldByName("SUB_BOMLNO").IsNull(),
                                                                t.FieldByName("SUB_BOM_TYPE").AsString()));
        t.Post();
      }
      q.Close();
    }
    if (descriptors.Count() > 0) {
      db::TQuery &q = dm_->GetIdleQuery();
      q.SQL = "SELECT D.ID, D.UNITCOST FROM DESCRIPT D WHERE D.ID IN " +
              core::SqlParenthesize(core::JoinSingleQuotedStrings(descriptors));
      q.Open();
      for (; !q.Eof(); q.Next()) {
        // The search moves the table's cursor, so a failed one must skip the edit: the cursor is
        // then at the end and not on a row to change.
        if (!firstEmpty(q.FieldByName("ID").AsString(), true)) continue;
        t.Edit();
        t.FieldByName("EST_COST").SetValue(q.FieldByName("UNITCOST").Value());
        t.FieldByName("IMAGE_ID").SetAsInteger(ExplosionImageId(t.FieldByName("INVTYPE").AsString(), "", false, ""));
        t.Post();
      }
      q.Close();
    }
  } catch (const std::exception &e) {
    // An error can strike between Append or Edit and Post. Posting the half-filled row takes the
    // table out of edit mode, and the rows gathered so far stay visible after the message.
    core::PostIfEditing(t);
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // Reached after success and after a caught error alike, so the component dataset gets its
  // position and its controls back in both cases.
  if (comps.Active() && mark && comps.BookmarkValid(mark)) comps.GotoBookmark(mark);
  comps.EnableControls();
  // Moved to the top while controls are still disabled, so the views open on the parent item's
  // row.
  t.First();
  t.EnableControls();
  grdBomTreeView->Rebuild();
  // Each rebuild ends fully expanded; nodes the user had collapsed are not remembered.
  grdBomTreeView->FullExpand();
}

}  // namespace bom
