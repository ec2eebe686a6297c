/*
 * Builds the SQL for the tree levels below the root and turns the fetched rows into node texts,
 * icons and painted cells. Each GetChildSql reads the bill number, item code or batch stored in
 * the parent loader, so the parent's AttachToNode must have run before its children are queried.
 * Rows select their count columns under the names that DefineChildLoaders registers for the levels
 * below them. Display options travel from parent to child in Create. Component quantities multiply
 * down the levels through TotalQty, and DrawCell repaints a data cell only when its text or
 * alignment differs from the default.
 */
#include "areas/bom/editor/bom_node_loaders.h"

#include <cstdlib>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/fields.h"

namespace bom {

using coreui::LoaderClassOf;
using coreui::TdxTreeNodeLoader;

namespace {

// A line with no INOUT value counts as an input. The outer brackets are needed because this is
// joined to other conditions with AND; without them the OR would let in lines of other bills.
const char* const kInput = "(D.INOUT = 'Input' OR D.INOUT IS NULL)";

// The ancestor search is handed a non-const loader while the getters and GetChildSql are const, so
// the cast is kept in one place. Callers only read from what they find.
TdxTreeNodeLoader* Mutable(const TdxTreeNodeLoader& loader) { return const_cast<TdxTreeNodeLoader*>(&loader); }

// Null when the loader has no node yet. Starting a search here instead of at the loader itself
// keeps a component from finding itself as its own parent.
TdxTreeNodeLoader* ParentLoaderOf(const TdxTreeNodeLoader& loader) {
  return loader.Node() ? TdxTreeNodeLoader::LoaderOf(loader.Node()->Parent()) : nullptr;
}

// Succeeds only when the whole trimmed text is a number. For "12x" it returns false but has
// already put 12 into value, so callers must not use value after a failure.
bool ParseNumber(const std::string& text, double& value) {
  const std::string t = base::Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end && *end == '\0';
}

std::string CostText(const std::string& text) {
  double value = 0;
  // Resets the partial value a failed parse can leave behind; blank or unreadable text is
  // therefore shown as a zero cost.
  if (!ParseNumber(text, value)) value = 0;
  return core::FormatCostWithCurrency(value);
}

}  // namespace

// ---- TBomNdLdr

void TBomNdLdr::Create(TdxTreeNodeLoader* parentLoader, ui::TTreeList* treeList, db::TQuery* query) {
  // The child takes over its parent's display options, so flags set on the root before loading
  // reach the lower levels. Under a null parent, or one of another class, the defaults stay. This
  // is a one-time copy: changing the parent later does not alter this loader.
  if (const auto* parent = dynamic_cast<const TBomNdLdr*>(parentLoader)) {
    ShowMethods = parent->ShowMethods;
    ShowStages = parent->ShowStages;
    RootsOnly = parent->RootsOnly;
    ShowBatch = parent->ShowBatch;
    DefaultMethodOnly = parent->DefaultMethodOnly;
    ShowOutputs = parent->ShowOutputs;
  }
  DefineColumns();
  TdxTreeNodeLoader::Create(parentLoader, treeList, query);
}

// Some columns serve two kinds of row: 2 is quantity or work center, 3 is unit or machine, 4 is
// scrap or cost ratio. Code that tests a column number therefore also has to fit the other kind of
// row that inherits it.
void TBomNdLdr::DefineColumns() {
  ColElement = 0;
  ColDescr = 1;
  ColQty = 2;
  ColUom = 3;
  ColScrap = 4;
  ColCostRatio = 4;
  ColTotQty = 5;
  ColEstCost = 6;
  ColTotCost = 7;
  ColWorkCenter = 2;
  ColMachine = 3;
}

std::string TBomNdLdr::GetItemText() const { return Node() ? Node()->Texts(ColElement) : std::string(); }

std::string TBomNdLdr::GetRevision() const {
  const auto* method = FindAncestorLoader<TBomMethodNdLdr>(Mutable(*this));
  return method ? method->Revision : std::string();
}

// Searches from the parent loader upward, so an item row gets the item whose bill it stands in and
// not its own code. Empty for a top-level item.
std::string TBomNdLdr::ParentItemFromAbove() const {
  const auto* item = FindAncestorLoader<TBomDetailNdLdr>(ParentLoaderOf(*this));
  return item ? item->GetItemText() : std::string();
}

std::string TBomNdLdr::ParentRevisionFromAbove() const {
  const auto* method = FindAncestorLoader<TBomMethodNdLdr>(ParentLoaderOf(*this));
  return method ? method->Revision : std::string();
}

TBomRootItemNdLdr* TBomNdLdr::FindRootItemLoader(TdxTreeNodeLoader* loader) {
  return FindAncestorLoader<TBomRootItemNdLdr>(loader);
}

// Lets one AttachToNode serve queries with different column lists, telling a column that was not
// selected from one that is NULL.
bool TBomNdLdr::HasField(const char* field) const { return Query() && Query()->FindField(field) != nullptr; }

// A missing query, a missing column and NULL all come back as empty text; Number does the same
// with 0.
std::string TBomNdLdr::Text(const char* field) const {
  const db::TField* f = Query() ? Query()->FindField(field) : nullptr;
  return f && !f->IsNull() ? f->AsString() : std::string();
}

double TBomNdLdr::Number(const char* field) const {
  const db::TField* f = Query() ? Query()->FindField(field) : nullptr;
  return f && !f->IsNull() ? f->AsFloat() : 0;
}

void TBomNdLdr::UnknownParent(bool vyxError) const {
  // typeid on the object gives the class actually running, so the message names the concrete
  // loader and not this base.
  const std::string message = coreui::ScreenClassName(typeid(*this)) + " Cannot load because of unknown parent";
  if (vyxError) throw core::EVyxError(message);
  throw base::Exception(message);
}

// The aliases must match the names passed to AddChildLoader. The expressions are placed inside
// subqueries that declare MC, LC, D and S, so they must not use an alias declared in the same
// subquery. When an item has no default revision its bill number is NULL, nothing compares equal
// to it and the counts are 0.
std::string TBomNdLdr::CountColumns(const std::string& itemExpr, const std::string& bomNoExpr) const {
  if (ShowMethods)
    return "(SELECT COUNT(*) FROM BOMMASTER MC JOIN BOMLIST LC ON (LC.BOMLNO = MC.BOMLNO) WHERE LC.PITEMCODE = " +
           itemExpr + ") AS METHOD_COUNT";
  return "(SELECT COUNT(*) FROM BOMDEL D WHERE D.BOMMNO = " + bomNoExpr + " AND " + kInput +
         ") AS COMPONENT_COUNT, (SELECT COUNT(*) FROM BOMDEL D WHERE D.BOMMNO = " + bomNoExpr +
         " AND D.INOUT = 'Output') AS OUTPUT_COUNT, (SELECT COUNT(*) FROM BOMSTAGES S WHERE S.BOMMNO = " + bomNoExpr +
         ") AS STAGE_COUNT";
}

std::string TBomNdLdr::CellText(int, const std::string& text, ui::TAlignment& alignment) const {
  alignment = ui::TAlignment::taLeftJustify;
  return text;
}

void TBomNdLdr::DrawCell(coreui::TTreeListCellDraw& cell) {
  if (cell.Done || !cell.Canvas) return;
  ui::TCanvas& canvas = *cell.Canvas;
  if (DrawsCaptions()) {
    // A header keeps its own text in the first two columns; from ColQty on, each cell gets a
    // caption or is blanked.
    if (cell.Column >= ColQty) {
      const std::string caption = CaptionFor(cell.Column);
      if (caption.empty())
        ClearCell(canvas, cell.Rect);
      else
        DrawHeaderCell(canvas, cell.Rect, caption);
      cell.Done = true;
    }
    return;
  }
  ui::TAlignment alignment = ui::TAlignment::taLeftJustify;
  const std::string text = CellText(cell.Column, cell.Text, alignment);
  // Nothing differs from the default look, so Done stays false and the cell is left to the normal
  // drawing.
  if (text == cell.Text && alignment == ui::TAlignment::taLeftJustify) return;
  ClearCell(canvas, cell.Rect);
  int x = cell.Rect.Left + 2;
  // The text is measured to end 2 pixels inside the right edge: with Right at 200 and a text 30
  // wide, x is 168.
  if (alignment == ui::TAlignment::taRightJustify) x = cell.Rect.Right - 2 - canvas.TextWidth(text);
  canvas.TextRect(cell.Rect, x, cell.Rect.Top + 2, text);
  cell.Done = true;
}

// ---- root

void TBomRootNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  AddChildLoader(LoaderClassOf<TBomRootItemNdLdr>(), "");
}

// ---- item rows

void TBomDetailNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  // With revisions shown, the headers hang under each revision instead. Otherwise they hang
  // directly under the item and stand for its default revision, which is why CountColumns switches
  // on the same flag.
  if (ShowMethods) {
    AddChildLoader(LoaderClassOf<TBomMethodNdLdr>(), "METHOD_COUNT");
    return;
  }
  if (ShowStages) AddChildLoader(LoaderClassOf<TBomStageHdrNdLdr>(), "STAGE_COUNT");
  AddChildLoader(LoaderClassOf<TBomComponentHdrNdLdr>(), "COMPONENT_COUNT");
  if (ShowOutputs) AddChildLoader(LoaderClassOf<TBomOutputHdrNdLdr>(), "OUTPUT_COUNT");
}

void TBomDetailNdLdr::SetGlyph(int kind) {
  if (!Node()) return;
  // Icons come in pairs, normal then selected: kind 0 uses 4 and 5, kind 4 uses 12 and 13. A
  // further kind would run into 14, the picture of the "Components" header.
  Node()->ImageIndex = 4 + 2 * kind;
  Node()->SelectedIndex = 5 + 2 * kind;
}

void TBomDetailNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomNdLdr::AttachToNode(node);
  ItemCode = Text("ITEMCODE");
  DefaultBomNo = Number("DEFBOMMNO");
  DefaultRevision = Text("DEFMETHOD");
  const std::string invType = Text("INVTYPE");
  // Only types "D" and "S" are told apart; anything else, including a query without INVTYPE, is
  // ikUnknown.
  if (invType.empty())
    ItemKind = ikUnknown;
  else if (invType == "D")
    ItemKind = ikDescriptor;
  else if (invType == "S") {
    // Without a MORP column the item is taken as manufactured, and so is any value other than "P",
    // NULL included.
    const std::string morp = HasField("MORP") ? Text("MORP") : "M";
    // A purchased item counts as fixed when FIXORVAR is "F" or the query does not select that
    // column, as in the outputs query.
    if (morp == "P")
      ItemKind = !HasField("FIXORVAR") || Text("FIXORVAR") == "F" ? ikFixed : ikPurchased;
    else
      ItemKind = ikManufactured;
  } else
    ItemKind = ikUnknown;
  if (node) {
    node->SetValue(ColElement, ItemCode);
    node->SetValue(ColDescr, Text("DESCR"));
  }
  SetGlyph(ItemKind);
}

std::string TBomDetailNdLdr::CellText(int column, const std::string& text, ui::TAlignment& alignment) const {
  alignment = ui::TAlignment::taLeftJustify;
  if (column == ColUom) return text;
  if (column == ColQty || column == ColScrap || column == ColTotQty || column == ColEstCost || column == ColTotCost)
    alignment = ui::TAlignment::taRightJustify;
  const std::string trimmed = base::Trim(text);
  // Turns 5 into "5%". Output rows inherit this method and keep their cost ratio in the same
  // column, so it gets the percent sign too.
  if (column == ColScrap && !trimmed.empty()) return trimmed + "%";
  double value = 0;
  if (column == ColTotQty && ParseNumber(trimmed, value)) return FormatNumber(6, value);
  return text;
}

void TBomRootItemNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  const auto* root = dynamic_cast<const TBomRootNdLdr*>(&parent);
  // The flags must come from the loader the rows will hang under; this loader's own are used only
  // when the parent is not the root.
  const TBomNdLdr& options = root ? static_cast<const TBomNdLdr&>(*root) : *this;
  // The inner joins drop parents whose item is not active and those whose default revision has no
  // BOMMASTER row.
  sql = "SELECT L.PITEMCODE AS ITEMCODE, L.DESCRIPT AS DESCR, M.METHOD, M.BOMMNO AS DEFBOMMNO, M.METHOD AS DEFMETHOD, "
        "I.MORP, I.COST AS ITEMCOST, " +
        options.CountColumns("L.PITEMCODE", "M.BOMMNO") + " FROM " +
        (options.RootsOnly ? "VW_BOM_DEF_ROOTS R JOIN BOMLIST L ON (L.BOMLNO = R.BOMLNO)" : "BOMLIST L") +
        " JOIN ITEM I ON (I.ITEMCODE = L.PITEMCODE AND I.ITEMSTATUS = 'Active')"
        " JOIN BOMMASTER M ON (M.BOMLNO = L.BOMLNO AND M.METHOD = L.DEFAULTMETHOD)";
  // Matches the text anywhere in the code or the description. The brackets keep the OR together,
  // and SqlStr quotes the user's text as a literal.
  if (root && !root->SearchText.empty()) {
    const std::string quoted = core::SqlStr(root->SearchText);
    sql += " WHERE (L.PITEMCODE CONTAINING " + quoted + " OR L.DESCRIPT CONTAINING " + quoted + ")";
  }
  sql += " ORDER BY L.PITEMCODE";
}

void TBomRootItemNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomDetailNdLdr::AttachToNode(node);
  SetCost(Number("ITEMCOST"));
  // The root query selects no INVTYPE, so the base class has just set ikUnknown. Kind and icon are
  // corrected here, after the base call that would otherwise overwrite them.
  ItemKind = ikManufactured;
  SetGlyph(ItemKind);
}

void TBomRootItemNdLdr::SetCost(double cost) {
  if (Node()) Node()->SetValue(ColEstCost, cost);
}

std::string TBomRootItemNdLdr::CellText(int column, const std::string& text, ui::TAlignment& alignment) const {
  std::string shown = TBomDetailNdLdr::CellText(column, text, alignment);
  // A blank cost stays blank here, whereas TBomComponentNdLdr formats a blank as zero.
  if (column == ColEstCost && !base::Trim(text).empty()) shown = CostText(text);
  return shown;
}

void TBomComponentNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  const auto* header = dynamic_cast<const TBomComponentHdrNdLdr*>(&parent);
  if (!header) UnknownParent(false);
  const auto* method = FindAncestorLoader<TBomMethodNdLdr>(Mutable(parent));
  double batch = method ? method->Batch : 1;
  // Guards the division below against an empty or zero batch size.
  if (batch <= 0) batch = 1;
  const auto* above = FindAncestorLoader<TBomComponentNdLdr>(Mutable(parent));
  // Scales the lines to what the level above needs. Directly under a top-level revision parentQty
  // equals batch and the multiplier is 1. Under a component with TotalQty 25 whose revision has
  // batch 10 it is 2.5, so a usage of 4 becomes 10. TotalQty was itself computed this way, so the
  // factor builds up over the levels.
  double parentQty = batch;
  if (above) parentQty = above->TotalQty < 0 ? 0 : above->TotalQty;
  const std::string multiplier = core::SqlFloat(parentQty / batch);
  // A fixed usage ("F") does not grow with the quantity made, so it skips the multiplier.
  const std::string usage = "(CASE WHEN D.FIXORVAR = 'F' THEN D.USAGE ELSE D.USAGE * " + multiplier + " END)";
  // The left joins keep lines whose component has no bill or is missing from a master table. Type
  // "S" takes its description from ITEM, other types from DESCRIPT.
  sql = "SELECT D.CITEMCODE AS ITEMCODE, CASE WHEN D.INVTYPE = 'S' THEN I.DESCRIPT ELSE X.DESCRIPT END AS DESCR, "
        "D.LINNO, D.INVTYPE, " +
        usage + " AS USAGE, D.UOM, D.SCRPERCE, D.FIXORVAR, I.MORP, (SELECT USAGE_SCRAP FROM SP_QTY_SCRAP(" + usage +
        ", D.SCRPERCE)) AS TOT_QTY, I.COST AS ITEMCOST, X.UNITCOST AS DESCRCOST, CM.BOMMNO AS DEFBOMMNO, "
        "CM.METHOD AS DEFMETHOD, " +
        header->CountColumns("D.CITEMCODE", "CM.BOMMNO") +
        " FROM BOMDEL D LEFT JOIN ITEM I ON (I.ITEMCODE = D.CITEMCODE) LEFT JOIN DESCRIPT X ON (X.ID = D.CITEMCODE)"
        " LEFT JOIN BOMLIST CL ON (CL.PITEMCODE = D.CITEMCODE)"
        " LEFT JOIN BOMMASTER CM ON (CM.BOMLNO = CL.BOMLNO AND CM.METHOD = CL.DEFAULTMETHOD)"
        " WHERE D.BOMMNO = " +
        core::SqlFloat(header->BomNo) + " AND " + kInput + " ORDER BY D.LINNO";
}

void TBomComponentNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomDetailNdLdr::AttachToNode(node);
  // Must be set before SetCost, which multiplies by it, and before child components are queried,
  // which scale by it.
  TotalQty = Number("TOT_QTY");
  if (node) {
    node->SetValue(ColQty, Number("USAGE"));
    node->SetValue(ColUom, Text("UOM"));
    node->SetValue(ColScrap, Number("SCRPERCE"));
    node->SetValue(ColTotQty, TotalQty);
  }
  // Relies on the base call above having set ItemKind: descriptors are priced from DESCRIPT, all
  // other kinds from ITEM.
  SetCost(ItemKind == ikDescriptor ? Number("DESCRCOST") : Number("ITEMCOST"));
}

void TBomComponentNdLdr::SetCost(double cost) {
  if (!Node()) return;
  Node()->SetValue(ColEstCost, cost);
  // The extended cost: a unit cost of 2.50 with TotalQty 4 gives 10.
  Node()->SetValue(ColTotCost, cost * TotalQty);
}

std::string TBomComponentNdLdr::CellText(int column, const std::string& text, ui::TAlignment& alignment) const {
  std::string shown = TBomDetailNdLdr::CellText(column, text, alignment);
  if (column == ColEstCost || column == ColTotCost) shown = CostText(text);
  return shown;
}

void TBomOutputNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  const auto* header = dynamic_cast<const TBomOutputHdrNdLdr*>(&parent);
  if (!header) UnknownParent(false);
  // Usage is read as stored, without the multiplier component lines get. FIRST 1 keeps the
  // default-bill subquery to a single value, and the NULL cast supplies the DEFMETHOD column that
  // the base AttachToNode reads.
  sql = "SELECT D.CITEMCODE AS ITEMCODE, I.DESCRIPT AS DESCR, D.LINNO, D.INVTYPE, D.USAGE, D.UOM, D.COSTRATIO, "
        "I.MORP, I.COST AS ITEMCOST, (SELECT COUNT(*) FROM BOMMASTER MC JOIN BOMLIST LC ON (LC.BOMLNO = MC.BOMLNO) "
        "WHERE LC.PITEMCODE = D.CITEMCODE) AS METHOD_COUNT, (SELECT FIRST 1 CM.BOMMNO FROM BOMLIST CL JOIN BOMMASTER "
        "CM ON (CM.BOMLNO = CL.BOMLNO AND CM.METHOD = CL.DEFAULTMETHOD) WHERE CL.PITEMCODE = D.CITEMCODE) AS "
        "DEFBOMMNO, CAST(NULL AS VARCHAR(30)) AS DEFMETHOD FROM BOMDEL D LEFT JOIN ITEM I ON (I.ITEMCODE = "
        "D.CITEMCODE) WHERE D.BOMMNO = " +
        core::SqlFloat(header->BomNo) + " AND D.INOUT = 'Output' ORDER BY D.LINNO";
}

void TBomOutputNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomDetailNdLdr::AttachToNode(node);
  if (!node) return;
  node->SetValue(ColQty, Number("USAGE"));
  node->SetValue(ColDescr, Text("DESCR"));
  node->SetValue(ColUom, Text("UOM"));
  node->SetValue(ColCostRatio, Number("COSTRATIO"));
}

// Outputs keep no TotalQty, so only the unit cost is filled and the total column is left alone.
void TBomOutputNdLdr::SetCost(double cost) {
  if (Node()) Node()->SetValue(ColEstCost, cost);
}

// ---- revisions

void TBomMethodNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  const auto* item = dynamic_cast<const TBomDetailNdLdr*>(&parent);
  // Both accepted classes derive from TBomDetailNdLdr, so once this check has passed item cannot
  // be null in the SQL below. An output row is refused although it is an item row as well.
  if (!dynamic_cast<const TBomRootItemNdLdr*>(&parent) && !dynamic_cast<const TBomComponentNdLdr*>(&parent))
    UnknownParent(true);
  sql = "SELECT M.BOMMNO, M.PITEMCODE, M.METHOD, M.COMPBATCH, L.DEFAULTMETHOD, M.METHOD_STATUS, "
        "(SELECT COUNT(*) FROM BOMDEL D WHERE D.BOMMNO = M.BOMMNO AND " +
        std::string(kInput) +
        ") AS COMPONENT_COUNT, (SELECT COUNT(*) FROM BOMDEL D WHERE D.BOMMNO = M.BOMMNO AND D.INOUT = 'Output') AS "
        "OUTPUT_COUNT, (SELECT COUNT(*) FROM BOMSTAGES S WHERE S.BOMMNO = M.BOMMNO) AS STAGE_COUNT "
        "FROM BOMMASTER M JOIN BOMLIST L ON (L.BOMLNO = M.BOMLNO" +
        std::string(item->DefaultMethodOnly ? " AND M.METHOD = L.DEFAULTMETHOD" : "") +
        ") WHERE L.PITEMCODE = " + core::SqlStr(item->ItemCode) + " ORDER BY L.DEFAULTMETHOD NULLS LAST, M.METHOD";
}

void TBomMethodNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  if (ShowStages) AddChildLoader(LoaderClassOf<TBomStageHdrNdLdr>(), "STAGE_COUNT");
  AddChildLoader(LoaderClassOf<TBomComponentHdrNdLdr>(), "COMPONENT_COUNT");
  if (ShowOutputs) AddChildLoader(LoaderClassOf<TBomOutputHdrNdLdr>(), "OUTPUT_COUNT");
}

void TBomMethodNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomNdLdr::AttachToNode(node);
  ParentItem = Text("PITEMCODE");
  Revision = Text("METHOD");
  BomNo = Number("BOMMNO");
  Batch = Number("COMPBATCH");
  // The test for an empty name stops a nameless revision from matching a bill that has no default.
  IsDefault = !Revision.empty() && Text("DEFAULTMETHOD") == Revision;
  if (!node) return;
  node->SetValue(ColElement, Revision);
  if (ShowBatch) node->SetValue(ColDescr, "Batch=" + base::FloatToStr(Batch));
  node->ImageIndex = IsDefault ? 2 : 0;
  node->SelectedIndex = IsDefault ? 3 : 1;
}

// The node's own text is the revision name, so the item code is taken from the item row above.
std::string TBomMethodNdLdr::GetItemText() const {
  const auto* item = FindAncestorLoader<TBomDetailNdLdr>(Mutable(*this));
  return item ? item->GetItemText() : std::string();
}

// ---- headers

std::string TBomHdrNdLdr::GetItemText() const {
  const auto* item = FindAncestorLoader<TBomDetailNdLdr>(Mutable(*this));
  return item ? item->GetItemText() : std::string();
}

bool TBomHdrNdLdr::DrawsCaptions() const { return Node() && Node()->Expanded() && Node()->Count() > 0; }

// Fetches at most one row, so the header appears only when the bill has a matching line; the
// constant 1 stands in as the count for the header's own children. The table in from must carry
// the alias D, and the text has to end in the WHERE clause because callers append further
// conditions with AND.
void TBomHdrNdLdr::HeaderSql(const TdxTreeNodeLoader& parent, const std::string& from, const std::string& countColumn,
                             std::string& sql) const {
  double bomNo = 0;
  // Under a revision the header shows that revision's bill; directly under an item it shows the
  // default one, where a missing default reads as 0.
  if (const auto* method = dynamic_cast<const TBomMethodNdLdr*>(&parent))
    bomNo = method->BomNo;
  else if (const auto* item = dynamic_cast<const TBomDetailNdLdr*>(&parent))
    bomNo = item->DefaultBomNo;
  else
    UnknownParent(false);
  sql = "SELECT FIRST 1 D.BOMMNO, 1 AS " + countColumn + " FROM " + from + " WHERE D.BOMMNO = " + core::SqlFloat(bomNo);
}

void TBomHdrNdLdr::AttachHeader(ui::TTreeListNode* node, const char* caption, int image) {
  TBomNdLdr::AttachToNode(node);
  // Kept for the rows below, whose queries filter on the header's BomNo.
  BomNo = Number("BOMMNO");
  if (!node) return;
  node->SetValue(ColElement, std::string(caption));
  node->ImageIndex = image;
  node->SelectedIndex = image + 1;
}

void TBomComponentHdrNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  HeaderSql(parent, "BOMDEL D", "COMPONENT_COUNT", sql);
  sql += std::string(" AND ") + kInput;
}

void TBomComponentHdrNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  AddChildLoader(LoaderClassOf<TBomComponentNdLdr>(), "COMPONENT_COUNT");
}

// These captions have to stay in step with the columns TBomComponentNdLdr::AttachToNode fills; a
// column without one is blanked while the header is expanded.
std::string TBomComponentHdrNdLdr::CaptionFor(int column) const {
  if (column == ColQty) return "Qty";
  if (column == ColUom) return "UM";
  if (column == ColScrap) return "Ovg %";
  if (column == ColTotQty) return "Total Qty";
  if (column == ColEstCost) return "Est Cost";
  if (column == ColTotCost) return "Total Cost";
  return {};
}

void TBomOutputHdrNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  HeaderSql(parent, "BOMDEL D", "OUTPUT_COUNT", sql);
  sql += " AND D.INOUT = 'Output'";
}

void TBomOutputHdrNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  AddChildLoader(LoaderClassOf<TBomOutputNdLdr>(), "OUTPUT_COUNT");
}

std::string TBomOutputHdrNdLdr::CaptionFor(int column) const {
  if (column == ColQty) return "Qty";
  if (column == ColUom) return "UM";
  if (column == ColCostRatio) return "Cost Ratio";
  return {};
}

void TBomStageHdrNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  HeaderSql(parent, "BOMSTAGES D", "STAGE_COUNT", sql);
}

void TBomStageHdrNdLdr::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  AddChildLoader(LoaderClassOf<TBomStageNdLdr>(), "STAGE_COUNT");
}

std::string TBomStageHdrNdLdr::CaptionFor(int column) const {
  // The quantity and unit columns are reused here, matching what TBomStageNdLdr writes into them.
  if (column == ColWorkCenter) return "Work Center";
  if (column == ColMachine) return "Machine ID";
  return {};
}

// ---- routing sequences

void TBomStageNdLdr::GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const {
  // The bill number comes from the header, so any other parent is an error.
  const auto* header = dynamic_cast<const TBomStageHdrNdLdr*>(&parent);
  if (!header) UnknownParent(false);
  sql = "SELECT STAGE, DESCRIPT, WORKCENTERNAME, MACHINESID FROM BOMSTAGES WHERE BOMMNO = " +
        core::SqlFloat(header->BomNo) + " ORDER BY STAGE";
}

void TBomStageNdLdr::AttachToNode(ui::TTreeListNode* node) {
  TBomNdLdr::AttachToNode(node);
  Stage = Text("STAGE");
  if (!node) return;
  node->SetValue(ColElement, Stage);
  node->SetValue(ColDescr, Text("DESCRIPT"));
  node->SetValue(ColWorkCenter, Text("WORKCENTERNAME"));
  node->SetValue(ColMachine, Text("MACHINESID"));
  node->ImageIndex = 20;
  node->SelectedIndex = 21;
}

std::string TBomStageNdLdr::CellText(int column, const std::string& text, ui::TAlignment& alignment) const {
  alignment = ui::TAlignment::taLeftJustify;
  // Unchanged text with left alignment makes DrawCell leave routing cells to the normal drawing.
  return text;
}

}  // namespace bom
