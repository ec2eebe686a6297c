/*
 * Shows where a stock item or descriptor is used: in parent bills, along whole multi-level paths,
 * in a tree, and in sales kits. RefreshQueries has a stored procedure explode the structure into
 * BOM_WHERE_USED_ROWS under the window's own RUN_ID, then opens one query over those rows.
 * PageChanged fills just the page in front from that query, and a page already filled is kept
 * until the run changes. The tree frame takes its item codes and revisions from the same rows, and
 * its access object reads the component lines in one statement and then answers the tree's
 * separate statements from memory. The derived forms add a lookup button or show the window as a
 * modal message.
 */
#include "areas/bom/usage/where_used_bom.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "areas/bom/editor/bom_form.h"
#include "areas/items/descriptors/sales_kits.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/list_dialog.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"

namespace bom {

namespace {

// Firebird takes at most 1500 values in one IN list; longer lists go as several, joined by OR.
constexpr int kWhereUsedInListLimit = 1500;

// Holds the one shared window behind a function, so GetInstance, DoneForm and the destructor all
// read and reset the same pointer. It is null whenever no shared window is open.
TFrmWhereUsedBom*& SharedWhereUsed() {
  static TFrmWhereUsedBom* instance = nullptr;
  return instance;
}

// Gives null for a node that the tree manager did not make, for one without a link, and for one
// whose object is no bill row, so callers need a single null test.
const TBomTreeRow* RowOfTreeNode(const ui::TTreeNode* node) {
  auto* mgrNode = dynamic_cast<const coreui::TMgrTreeNode*>(node);
  return mgrNode && mgrNode->Link ? dynamic_cast<const TBomTreeRow*>(mgrNode->Link->ObjNode) : nullptr;
}

// The where-used rows a window reads, in the order the procedure gives them.
std::string WhereUsedText(db::TDataSet& q, const char* field) { return q.FieldByName(field).AsString(); }

// Accepts a value whose text parses as a number without a fraction: "3" and "3.0" pass, while
// "3.5", blank and null fail. The status column relies on it before using a value as an image
// index.
bool IsWholeNumber(const base::Variant& v) {
  if (v.IsNullOrEmpty()) return false;
  double d = 0;
  if (!base::TryStrToFloat(v.AsString(), d)) return false;
  return std::floor(d) == d;
}

bool IsNumberValue(const base::Variant& v) {
  if (v.IsNullOrEmpty()) return false;
  double d = 0;
  return base::TryStrToFloat(v.AsString(), d);
}

}  // namespace

// ---- TBomInListSetLink

TBomInListSetLink::TBomInListSetLink() {
  // Sorted order is what lets VisitForMatch look codes up with Find, and ignoring duplicates lets
  // FillTreeView add the same code from many rows. Case sensitivity has to agree with the plain ==
  // comparison used for matches.
  ItemCodes.SetCaseSensitive(true);
  ItemCodes.SetSorted(true);
  ItemCodes.SetDuplicates(base::dupIgnore);
}

// "column IN (...)" of the codes, split where the list is too long for one; nothing matches no code.
std::string WhereUsedInListCondition(const std::string& column, const base::TStringList& codes) {
  // A column never differs from itself, and a null gives unknown, so this condition selects no
  // row. An empty IN list would not be valid SQL.
  if (codes.Count() == 0) return column + " <> " + column;
  std::string condition;
  // With 3200 codes this makes three lists: positions 0 to 1499, 1500 to 2999 and 3000 to 3199.
  // The std::min in the inner loop cuts the last one short.
  for (int first = 0; first < codes.Count(); first += kWhereUsedInListLimit) {
    base::TStringList part;
    for (int i = first; i < std::min(codes.Count(), first + kWhereUsedInListLimit); ++i) part.Add(codes[i]);
    condition += (condition.empty() ? "" : " OR ") + column + " IN " +
                 core::SqlParenthesize(core::JoinSingleQuotedStrings(part));
  }
  // Several lists are wrapped as a whole, because AND binds tighter than OR and the other
  // conditions of the statement would otherwise apply to just one of the lists.
  return codes.Count() > kWhereUsedInListLimit ? core::SqlParenthesize(condition) : condition;
}

// Limits the tree's top bills to the codes on the paths. It joins to a subquery of those codes
// when one was given, and otherwise falls back to literal IN lists.
void TBomInListSetLink::AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const {
  TBomsRootLink::AddLoadConditions(builder, set);
  // Thousands of literals cost the engine more to prepare than the join costs to run.
  std::string from = builder.GetFromText();
  // The rewrite depends on BOMLIST being the first table of the FROM text, followed by a space.
  // With any other text the literal list below is used, so the restriction still holds.
  if (!ItemCodesSql.empty() && from.rfind("BOMLIST ", 0) == 0) {
    // Just the seven letters of the table name are replaced, so whatever joins followed BOMLIST
    // stay behind the new ON clause. The final text reads "(codes) WU_PATHS JOIN BOMLIST ON (...)"
    // and then the original remainder.
    from.replace(0, 7, "BOMLIST ON (BOMLIST.PITEMCODE = WU_PATHS.CODE)");
    builder.SetFromText(core::SqlParenthesize(ItemCodesSql) + " WU_PATHS JOIN " + from);
    return;
  }
  builder.AddWhere(WhereUsedInListCondition("BOMLIST.PITEMCODE", ItemCodes));
}

// ---- TWhereUsedSqlAccess

namespace {

// The component set's statement without the condition on its revision.
void BuildWhereUsedComponentSelect(core::TSelectBuilder& builder) {
  // The set and the prototype row each add their own part of the select. Prefetch builds both its
  // statements through here, so the shared statement returns the same columns as the single ones
  // it replaces.
  const std::unique_ptr<TCompSet> set = coreui::TObjNodeList::CreateFree<TCompSet>();
  set->BuildSelect(builder);
  static_cast<const coreui::TSqlRow&>(coreui::NodeClassOf<TCompRow>().Prototype()).AddSelectColumns(builder, *set);
}

}  // namespace

// Reads the component lines of many revisions in one statement and files each row number under the
// exact SQL text that a single revision's set would run. OpenQuery then recognises those texts.
// Whenever the statement does not have the expected shape, it returns with an empty cache and each
// set simply runs its own query.
void TWhereUsedSqlAccess::Prefetch(const std::string& component, const std::string& revisionsSql) {
  // Cleared before the first early return, so an empty component or an unexpected statement cannot
  // leave the rows of the previous item behind.
  ClearCache();
  if (component.empty()) return;
  // The text a bill's component link runs, with a marker where its revision goes.
  const std::string marker = core::SqlFloat(-987654321);
  core::TSelectBuilder one;
  BuildWhereUsedComponentSelect(one);
  // This must stay character for character the condition that the component link adds for a
  // revision, since the cache is looked up by the whole statement text.
  one.AddWhere("BOMDEL.BOMMNO = " + marker);
  const std::string shape = one.GetSQL();
  const size_t at = shape.find(marker);
  // The marker has to occur exactly once. If it were missing or repeated, putting a revision in
  // its place would not give the text of a real statement.
  if (at == std::string::npos || shape.find(marker, at + 1) != std::string::npos) return;

  // The revisions come from the explosion itself: a list of them in the statement would cost the engine
  // more than the lines.
  core::TSelectBuilder all;
  BuildWhereUsedComponentSelect(all);
  // The extra column tells which revision a line belongs to. Without it the rows of the joined
  // result could not be sorted into their separate statements.
  all.AddColumnAs("BOMDEL.BOMMNO", "WU_OWNER_BOMMNO");
  // The lines joined to the revisions by their index, ahead of the set's own joins.
  std::string from = all.GetFromText();
  if (from.rfind("BOMDEL ", 0) != 0) return;
  // Replaces the six letters of the table name and keeps the joins that follow, so the revisions
  // subquery comes first and BOMDEL is joined to it.
  from.replace(0, 6, "BOMDEL ON (BOMDEL.BOMMNO = WU.BOMMNO)");
  // Without a list from the window, the revisions come straight from the explosion procedure. Both
  // forms must be distinct, as a revision named twice would bring its lines twice.
  const std::string revisions =
      revisionsSql.empty() ? "SELECT DISTINCT BCL.BOMMNO FROM SP_BOM_CHILD_LEVEL(" + core::SqlStr(component) +
                                 ", 1, NULL) BCL WHERE BCL.BOMMNO IS NOT NULL"
                           : revisionsSql;
  all.SetFromText(core::SqlParenthesize(revisions) + " WU JOIN " + from);
  // The cache is empty at this point, so this call passes through to the real query and is counted
  // among the statements run.
  db::TDataSet& rows = OpenQuery(all.GetSQL(), nullptr);
  // The lines are kept as they came, once; each set knows its rows among them.
  lines_.CopyFrom(rows);
  rows.Close();
  const db::TField& owner = lines_.FieldByName("WU_OWNER_BOMMNO");
  const int count = lines_.RecordCount();
  // For a line of revision 42, the marker in the shape is replaced by what SqlFloat writes for 42,
  // and the row number is added under that text. Rows keep the order of the result. A revision
  // without lines gets no entry, so its set still queries the database.
  for (int row = 0; row < count; ++row) {
    std::string key = shape;
    key.replace(at, marker.size(), core::SqlFloat(lines_.ValueAt(row, owner).AsFloat()));
    cache_[key].push_back(row);
  }
  // The answer table takes the structure of the stored lines, including the owner column, because
  // OpenQuery copies values by field position.
  served_.Close();
  served_.CopyStructure(lines_);
  served_.Open();
}

void TWhereUsedSqlAccess::ClearCache() {
  cache_.clear();
  lines_.Close();
  served_.Close();
}

// Answers a statement from memory when its exact text was prefetched, and otherwise runs and
// records it. On a hit the parameters are not looked at, since the revision is already a literal
// in the text.
db::TDataSet& TWhereUsedSqlAccess::OpenQuery(const std::string& sql, const db::TParams* params) {
  const auto cached = cache_.find(sql);
  if (cached == cache_.end()) {
    ++statementsRun_;
    statements_.push_back(sql);
    return coreui::TVyxSqlAccessObj::OpenQuery(sql, params);
  }
  if (!served_.Active()) served_.Open();
  // One table serves all the cached answers, so a caller has to finish reading one result before
  // it asks for the next.
  served_.EmptyTable();
  const int fields = lines_.FieldCount();
  for (const int row : cached->second) {
    served_.Append();
    for (int i = 0; i < fields; ++i) served_.Fields(i).SetValue(lines_.ValueAt(row, lines_.Fields(i)));
    served_.Post();
  }
  // Appending leaves the cursor on the last row. Callers expect a freshly opened query that stands
  // on its first.
  served_.First();
  return served_;
}

// ---- TBomWhereUsedTVMgr

TBomWhereUsedTVMgr::TBomWhereUsedTVMgr(ui::TComponent* owner) : coreui::THideRltnNdTVMgr(owner) { OverItem = false; }

// The handler set in SetTreeView captures this manager, so it must be taken off a tree that may
// outlive it.
TBomWhereUsedTVMgr::~TBomWhereUsedTVMgr() {
  if (TreeView()) TreeView()->OnDblClick = nullptr;
}

void TBomWhereUsedTVMgr::SetTreeView(coreui::TTreeViewNdClss* value) {
  // Moving to another tree unhooks the old one first. Otherwise a double click there would still
  // reach this manager.
  if (TreeView() && TreeView() != value) TreeView()->OnDblClick = nullptr;
  coreui::THideRltnNdTVMgr::SetTreeView(value);
  if (value) value->OnDblClick = [this](ui::TComponent*) { TreeDblClick(); };
}

// Keeps OverItem up to date, which TreeDblClick uses to tell a click on a node from one beside it,
// and shows the hand cursor over the same area.
void TBomWhereUsedTVMgr::TreeMouseMove(ui::TComponent* sender, ui::TShiftState shift, int x, int y) {
  bool over = false;
  if (coreui::TTreeViewNdClss* tree = TreeView()) {
    if (ui::TTreeNode* node = tree->GetNodeAt(x, y)) {
      const ui::TRect text = tree->DisplayRect(node, true);
      // The icon and the state icon lie before the label.
      const int icons = tree->ImageSlotWidth() +
                        (tree->StateImages ? tree->StateImages->Width + 2 * ui::TTreeView::kImageMargin : 0);
      // The area runs from the icons up to the right edge, which is excluded. With a label from 60
      // to 140, a 20 pixel image slot and no state images, x from 40 to 139 counts.
      over = x >= text.Left - icons && x < text.Right;
    }
    tree->SetCursor(over ? ui::crHandPoint : ui::crDefault);
  }
  OverItem = over;
  coreui::THideRltnNdTVMgr::TreeMouseMove(sender, shift, x, y);
}

// For a member node, loads the children of its relations that are not loaded yet. Other links,
// including a null one, go to the inherited loader.
void TBomWhereUsedTVMgr::LoadChildNodes(coreui::TMgrNodeLink* link) {
  auto* member = link ? dynamic_cast<coreui::TMemberNode*>(link->ObjNode) : nullptr;
  if (!member) {
    coreui::THideRltnNdTVMgr::LoadChildNodes(link);
    return;
  }
  coreui::TRelationNodeList& relations = member->GetRelations();
  for (int i = 0; i < relations.Count(); ++i) {
    coreui::TObjNode* relation = relations.GetNode(i);
    if (!relation->ChildList().Loaded()) relation->LoadChildren();
  }
}

// Opens the bill editor on what was double clicked. A bill row opens by its item code, and a
// component row opens at its line within the revision it hangs under.
void TBomWhereUsedTVMgr::TreeDblClick() {
  if (!OverItem) return;
  const auto* row = dynamic_cast<const TBomTreeRow*>(GetSelectedObjNode());
  if (!row) return;
  if (auto* bill = dynamic_cast<const TBomRow*>(row)) {
    TfrmBOM::ViewBomForItem(bill->BomObj().ItemCode);
    return;
  }
  auto* comp = dynamic_cast<const TCompRow*>(row);
  if (!comp) return;
  // A component row does not supply its own revision here, so it is taken from the parent row. The
  // parent must be a bill or a sub-bill that can give method data; under any other parent nothing
  // opens.
  const TBomTreeRow* parent = comp->GetParentRow();
  TMethodData method;
  if (parent && (dynamic_cast<const TBomRow*>(parent) || dynamic_cast<const TSubBomCompRow*>(parent)) &&
      parent->TryGetMethodData(method))
    TfrmBOM::ViewBomComponent(method.BomMno, comp->GetComponentNo());
}

// ---- TFraBomWhereUsed

void TFraBomWhereUsed::SetupTreeView(coreui::TTreeViewNdClss& view) {
  TFraBomCompsOnlyTree::SetupTreeView(view);
  view.OnCustomDrawItem = [this](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
    CustomDrawNode(canvas, node, defaultDraw);
  };
}

coreui::TRltnNdTVMgr* TFraBomWhereUsed::CreateTreeManager() { return ui::Create<TBomWhereUsedTVMgr>(this); }

// LoadTree and ClearTree cast the access object back to this type. With another type the tree
// would still load, but without the prefetched lines.
coreui::TSqlAccessObj* TFraBomWhereUsed::CreateAccessObject() { return ui::Create<TWhereUsedSqlAccess>(nullptr); }

std::unique_ptr<TBomsRootLink> TFraBomWhereUsed::CreateRootLink() {
  return coreui::TObjNode::CreateRoot<TBomInListSetLink>(TreeSettings());
}

// Gives the code a node is matched by: the component's code for item and descriptor lines, the
// bill's own item for a bill. Other rows and foreign nodes give an empty string, which
// VisitForMatch treats as the end of a branch.
std::string TFraBomWhereUsed::NodeCode(const ui::TTreeNode* node) {
  const TBomTreeRow* row = RowOfTreeNode(node);
  if (!row) return {};
  if (auto* item = dynamic_cast<const TItemCompRow*>(row)) return item->CompObj().CItemCode;
  if (auto* bill = dynamic_cast<const TBomRow*>(row)) return bill->BomObj().ItemCode;
  if (auto* descriptor = dynamic_cast<const TDescrCompRow*>(row)) return descriptor->CompObj().CItemCode;
  return {};
}

// Loads the top bills, opens the branches that lead to the item, and selects the first match.
// ItemCode, ItemCodes and the two SQL texts must be set beforehand, as FillTreeView does.
void TFraBomWhereUsed::LoadTree() {
  TFraBomCompsOnlyTree::LoadTree();
  // The lines of the current revisions on the paths are read at once, before the tree opens along them.
  if (auto* access = dynamic_cast<TWhereUsedSqlAccess*>(AccessObject())) access->Prefetch(ItemCode, PathRevisionsSql);
  coreui::TTreeViewNdClss* tree = TreeView();
  if (tree->TopCount() == 0) return;
  ui::TTreeNode* found = nullptr;
  tree->BeginUpdate();
  try {
    // Runs from the last top node to the first, because VisitForMatch overwrites the node found
    // each time and the topmost match should remain.
    for (int i = tree->TopCount() - 1; i >= 0; --i) VisitForMatch(tree->TopItem(i), found);
  } catch (...) {
    // The update lock is released on the error path as well, or the tree would stay frozen after a
    // failed load.
    tree->EndUpdate();
    throw;
  }
  tree->EndUpdate();
  // Without a match the first node is selected, so the tree still opens with a selection.
  SelectAndShow(found ? found : tree->GetFirstNode());
}

// The last node remembered wins, which is the first in tree order among those visited.
void TFraBomWhereUsed::VisitForMatch(ui::TTreeNode* node, ui::TTreeNode*& found) {
  const std::string code = NodeCode(node);
  if (code.empty()) return;
  // A match ends its branch: what lies beneath the searched item is not where it is used.
  if (code == ItemCode) {
    found = node;
    return;
  }
  int index = 0;
  // Codes outside the inquiry's rows cannot lead to the item, so those branches stay closed. This
  // keeps the number of expanded nodes down to the paths themselves.
  if (!ItemCodes().Find(code, index)) return;
  // The node is opened before its children are counted, so that children created by expanding are
  // visited too.
  node->Expand();
  for (int i = node->Count() - 1; i >= 0; --i) VisitForMatch(node->Item(i), found);
}

// Opens all the ancestors, selects the node and scrolls only if it lies outside the visible rows.
void TFraBomWhereUsed::SelectAndShow(ui::TTreeNode* node) {
  coreui::TTreeViewNdClss* tree = TreeView();
  if (!node) return;
  for (ui::TTreeNode* p = node->Parent(); p; p = p->Parent())
    if (!p->Expanded()) p->Expand();
  tree->SetSelected(node);
  const std::vector<ui::TTreeNode*> rows = tree->VisibleNodes();
  const auto at = std::find(rows.begin(), rows.end(), node);
  if (at == rows.end()) return;
  const int row = static_cast<int>(at - rows.begin());
  // Both limits of one guard the arithmetic: the inner one against dividing by a zero row height,
  // the outer one against a tree too low to show a full row.
  const int shown = std::max(1, tree->Height() / std::max(1, tree->RowHeight));
  // With a height of 200 and rows of 20, ten rows are shown. If TopRow is 0, row 7 leaves the view
  // alone, while row 25 sets TopRow to 20 and so lands in the middle.
  if (row < tree->TopRow || row >= tree->TopRow + shown) tree->TopRow = std::max(0, row - shown / 2);
}

// Resets everything that belongs to the previous item. FillTreeView must therefore assign
// ItemCode, the codes and the SQL texts after this call, not before it.
void TFraBomWhereUsed::ClearTree() {
  TFraBomCompsOnlyTree::ClearTree();
  if (auto* access = dynamic_cast<TWhereUsedSqlAccess*>(AccessObject())) access->ClearCache();
  ItemCode.clear();
  ItemCodes().Clear();
  InListLink().ItemCodesSql.clear();
  PathRevisionsSql.clear();
}

// Moves the selection to the next or previous node that carries the item, wrapping round at the
// ends.
void TFraBomWhereUsed::SelectNextMatch(bool forward) {
  coreui::TTreeViewNdClss* tree = TreeView();
  const std::vector<ui::TTreeNode*> nodes = tree->AllNodes();
  if (nodes.empty()) return;
  const int count = static_cast<int>(nodes.size());
  const auto at = std::find(nodes.begin(), nodes.end(), tree->Selected());
  // With nothing selected, the start is placed so that the first step lands on the first node
  // going forward and on the last one going back.
  const int from = at == nodes.end() ? (forward ? count - 1 : 0) : static_cast<int>(at - nodes.begin());
  const int step = forward ? 1 : -1;
  // Adding count keeps the remainder from going negative: with five nodes, a step back from 0
  // gives (0 - 1 + 5) % 5 = 4.
  const int start = (from + step + count) % count;
  int i = start;
  // The loop tests each node once and comes to the selected node last, so a single match that is
  // already selected is shown again, and a tree without matches ends the loop.
  do {
    if (NodeCode(nodes[static_cast<size_t>(i)]) == ItemCode) {
      SelectAndShow(nodes[static_cast<size_t>(i)]);
      return;
    }
    i = (i + step + count) % count;
  } while (i != start);
}

// Marks the nodes of the searched item in bold on a highlight colour, and the selected node in its
// own colours. Nodes that are neither keep the default drawing untouched.
void TFraBomWhereUsed::CustomDrawNode(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw) {
  if (!node) return;
  // The test for an empty ItemCode matters because NodeCode also gives an empty string, and such
  // nodes would otherwise all count as matches.
  const bool match = !ItemCode.empty() && NodeCode(node) == ItemCode;
  const bool focused = node->Selected();
  if (match) {
    canvas.Font.Style |= ui::fsBold;
    canvas.Brush.Color = focused ? ui::clBlue : ui::clHighlight;
    canvas.Font.Color = focused ? ui::clWhite : ui::clHighlightText;
  } else if (focused) {
    canvas.Brush.Color = ui::clWhite;
    canvas.Font.Color = ui::clBlue;
  } else {
    return;
  }
  // The label is drawn here in those colours, over the default drawing of the row.
  coreui::TTreeViewNdClss* tree = TreeView();
  ui::TRect text = tree->DisplayRect(node, true);
  if (text.Width() == 0) return;
  // From the end of the picture's slot, clear of the picture.
  const int margin = ui::TTreeView::kImageMargin;
  text.Left -= margin;
  // Bold text can be wider than the rectangle measured for the label, so the right edge is moved
  // out to the measured text plus 8 pixels.
  text.Right = std::max(text.Right, text.Left + canvas.TextWidth(node->Text()) + 8);
  canvas.FillRect(text);
  canvas.TextRect(text, text.Left + margin, text.Top + 1, node->Text());
  defaultDraw = true;
}

// ---- TFrmWhereUsedBom

TFrmWhereUsedBom::TFrmWhereUsedBom(ui::TComponent* owner)
    : ui::TForm(owner),
      qryComponentData("qryComponentData"),
      qryBomChildLevels("qryBomChildLevels"),
      qrySalesKits("qrySalesKits"),
      dxOneLevel("dxOneLevel"),
      dxMultiLevelView("dxMultiLevelView") {
  SetName("FrmWhereUsedBom");
  SetCaption("Item Where Used");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 820, 560);
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  db::TDatabase* database = core::TDMVyx::GetJobDatabase();
  for (db::TQuery* q : {&qryComponentData, &qryBomChildLevels, &qrySalesKits}) q->SetDatabase(database);
  // The counter is shared by all windows of the process, so two windows open at once never write
  // or delete under the same run number.
  static int64_t runs = 0;
  run_.Id = ++runs;  // the window's rows among the connection's where-used rows
  dsComponentData.SetDataSet(&qryComponentData);
  dsOneLevel.SetDataSet(&dxOneLevel);
  dsMultiLevelView.SetDataSet(&dxMultiLevelView);
  dsSalesKits.SetDataSet(&qrySalesKits);
  // The COMPONENT parameter is bound in FillSalesKits, and the query is not opened until its page
  // is shown.
  qrySalesKits.SQL =
      "SELECT XR.LINKCODE, D.DESCRIPT, XR.XQTY, D.UNIT, XR.REFCODE, XR.UNUM FROM XREFCODES XR "
      "JOIN DESCRIPT D ON (D.ID = XR.LINKCODE) WHERE XR.XTYPE = 'KitSet' AND XR.REFCODE = :COMPONENT "
      "ORDER BY XR.LINKCODE";
  BuildLayout();
  // Activation closes the queries and runs them again, so returning to the window explodes the
  // structure anew and picks up bills edited in the meantime.
  OnActivate = [this](ui::TComponent*) { RefreshOnActivate(); };
}

TFrmWhereUsedBom::~TFrmWhereUsedBom() {
  // DoneForm does this on closing. It is repeated here for a window destroyed without being
  // closed, so that GetInstance cannot hand out a dangling pointer.
  if (SharedWhereUsed() == this) SharedWhereUsed() = nullptr;
  // The tree's rows are read through the frame: it goes before the window's datasets.
  if (FraWhereUsed) FraWhereUsed->Free();
  FraWhereUsed = nullptr;
  // The query that reads the run's rows is closed before they are deleted.
  qryBomChildLevels.Close();
  if (!run_.Filled) return;
  try {
    db::TQuery forget("qryWhereUsedForget");
    forget.SetDatabase(&qryBomChildLevels.Database());
    forget.SQL = "DELETE FROM BOM_WHERE_USED_ROWS WHERE RUN_ID = :RUN_ID";
    forget.ParamByName("RUN_ID").SetAsFloat(static_cast<double>(run_.Id));
    forget.ExecSQL();
  } catch (const std::exception&) {
    // The connection went first: its rows went with it.
  }
}

// Creates all the controls and their handlers except the tree frame, which InitForm adds. Handlers
// that use the frame therefore test it for null.
void TFrmWhereUsedBom::BuildLayout() {
  gbDetails = ui::Create<ui::TGroupBox>(this);
  gbDetails->SetName("gbDetails");
  gbDetails->SetParent(this);
  gbDetails->SetBounds(0, 0, 820, 78);
  gbDetails->SetAlign(ui::TAlign::alTop);
  gbDetails->SetCaption(" Item Details ");
  lblComponent = coreui::MakeLabel(this, gbDetails, "lblComponent", "Item ID:", 10, 22, 80);
  edtCOMPONENT = ui::Create<ui::TButtonEdit>(this);
  edtCOMPONENT->SetName("edtCOMPONENT");
  edtCOMPONENT->SetParent(gbDetails);
  edtCOMPONENT->SetBounds(92, 18, 180, 22);
  edtCOMPONENT->SetReadOnly(true);
  lblDescript = coreui::MakeLabel(this, gbDetails, "lblDescript", "Description:", 284, 22, 76);
  lblUM = coreui::MakeLabel(this, gbDetails, "lblUM", "UM:", 10, 50, 80);
  lblStatus = coreui::MakeLabel(this, gbDetails, "lblStatus", "Status:", 284, 50, 76);
  auto dbEdit = [this](const char* name, const char* field, int left, int top, int width) {
    auto* edit = ui::Create<ui::TDBEdit>(this);
    edit->SetName(name);
    edit->SetParent(gbDetails);
    edit->SetBounds(left, top, width, 22);
    edit->SetDataSource(&dsComponentData);
    edit->SetDataField(field);
    edit->SetReadOnly(true);
    return edit;
  };
  edtDESCRIPT = dbEdit("edtDESCRIPT", "DESCRIPT", 362, 18, 330);
  edtUM = dbEdit("edtUM", "UM", 92, 46, 80);
  edtSTATUS = dbEdit("edtSTATUS", "STATUS", 362, 46, 120);
  btnClose = coreui::MakeButton(this, gbDetails, "btnClose", "&Close", "", 716, 18, 90);
  btnClose->SetAnchors(ui::akTop | ui::akRight);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pnlControl = coreui::MakePanel(this, this, "pnlControl", ui::TAlign::alTop, 52);
  pnlControl->SetTop(78);
  btnOutput = coreui::MakeButton(this, pnlControl, "btnOutput", "Out&put", "Output Grid Data", 8, 12, 84);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  lblMsg = coreui::MakeLabel(this, pnlControl, "lblMsg", "", 100, 2, 420);
  lblMsg->AutoSize = false;
  lblMsg->WordWrap = true;
  lblMsg->SetBounds(100, 2, 420, 48);
  ui::TFont msgFont = lblMsg->Font();
  msgFont.Color = ui::clMaroon;
  msgFont.Style = ui::fsBold;
  lblMsg->SetFont(msgFont);
  lblMsg->SetVisible(false);
  auto box = [this](const char* name, const char* caption, int left, int top, int width, bool checked) {
    auto* b = ui::Create<ui::TCheckBox>(this);
    b->SetName(name);
    b->SetParent(pnlControl);
    b->SetCaption(caption);
    b->SetBounds(left, top, width, 20);
    // The initial state is set before the handler is attached, so building the form does not start
    // a query through CheckBoxClicked.
    b->SetChecked(checked);
    b->OnClick = [this, b](ui::TComponent*) { CheckBoxClicked(b); };
    return b;
  };
  chxActiveRevision = box("chxActiveRevision", "Current Revision", 530, 4, 140, true);
  chxExcludeInactive = box("chxExcludeInactive", "&Exclude Inactive Items", 530, 26, 170, true);
  chxIncludeArchived = box("chxIncludeArchived", "Include Archived Revisions", 676, 4, 190, false);
  // Archived revisions can be asked for only when the list is not limited to current ones, so the
  // box stays hidden while Current Revision is checked.
  chxIncludeArchived->SetVisible(false);

  pgcWhereUsed = coreui::MakePageControl(this, this, "pgcWhereUsed");
  pgcWhereUsed->OnChange = [this](ui::TComponent*) { PageChanged(); };
  auto page = [this](const char* name, const char* caption) {
    auto* sheet = ui::Create<ui::TTabSheet>(this);
    sheet->SetName(name);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pgcWhereUsed);
    return sheet;
  };
  tbsOneLevel = page("tbsOneLevel", "BOM Parent");
  tbsMultiLevel = page("tbsMultiLevel", "Where Located");
  tbsTreeView = page("tbsTreeView", "Tree View");
  tbsKitSet = page("tbsKitSet", "Sales Kits");
  auto grid = [this](const char* name, ui::TTabSheet* sheet, db::TDataSource* source) {
    auto* g = ui::Create<ui::TDBGrid>(this);
    g->SetName(name);
    g->SetParent(sheet);
    g->SetAlign(ui::TAlign::alClient);
    g->ReadOnly = true;
    g->SetDataSource(source);
    coreui::TVyxUtils::ApplyGridColours(*g);
    return g;
  };
  grdOneLevel = grid("grdOneLevel", tbsOneLevel, &dsOneLevel);
  grdMultiLevelView = grid("grdMultiLevelView", tbsMultiLevel, &dsMultiLevelView);
  grdSalesKits = grid("grdSalesKits", tbsKitSet, &dsSalesKits);
  BuildOneLevelGrid();
  BuildSalesKitGrid();
  HookGridMouse(grdOneLevel, lastOneLevel_);
  HookGridMouse(grdMultiLevelView, lastMultiLevel_);
  HookGridMouse(grdSalesKits, lastSalesKits_);
  grdOneLevel->OnDblClick = [this](ui::TComponent*) { grdOneLevelDblClick(); };
  grdMultiLevelView->OnDblClick = [this](ui::TComponent*) { grdMultiLevelViewDblClick(); };
  grdSalesKits->OnDblClick = [this](ui::TComponent*) { grdSalesKitsDblClick(); };
  // The columns of this grid are numbered by level, such as METHOD2 or COMPONENT1, so they are
  // recognised by part of the name. Cells that name the searched component are also drawn in blue.
  grdMultiLevelView->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Column) return;
    const std::string& field = info.Column->FieldName();
    if (field.find("BOM_PARENT") == std::string::npos && field.find("COMPONENT") == std::string::npos &&
        field.find("METHOD") == std::string::npos)
      return;
    info.FontStyle |= ui::fsBold;
    if (!component_.empty() && info.Text == component_) info.FontColor = ui::clBlue;
  };

  pnlTreeButtons = coreui::MakePanel(this, tbsTreeView, "pnlTreeButtons", ui::TAlign::alBottom, 34);
  btnTreePrev = coreui::MakeButton(this, pnlTreeButtons, "btnTreePrev", "&Previous", "", 8, 5, 84);
  btnTreeNext = coreui::MakeButton(this, pnlTreeButtons, "btnTreeNext", "&Next", "", 100, 5, 84);
  btnCollapse = coreui::MakeButton(this, pnlTreeButtons, "btnCollapse", "C&ollapse", "Collapse all groups", 200, 5, 84);
  btnExpand = coreui::MakeButton(this, pnlTreeButtons, "btnExpand", "&Expand", "Expand all groups", 292, 5, 84);
  btnTreePrev->OnClick = [this](ui::TComponent*) {
    if (FraWhereUsed) FraWhereUsed->SelectNextMatch(false);
  };
  btnTreeNext->OnClick = [this](ui::TComponent*) {
    if (FraWhereUsed) FraWhereUsed->SelectNextMatch(true);
  };
  btnCollapse->OnClick = [this](ui::TComponent*) {
    if (FraWhereUsed) FraWhereUsed->TreeView()->FullCollapse();
  };
  btnExpand->OnClick = [this](ui::TComponent*) {
    if (FraWhereUsed) FraWhereUsed->TreeView()->FullExpand();
  };
  // FillTreeView enables both buttons once the tree has nodes.
  btnTreePrev->SetEnabled(false);
  btnTreeNext->SetEnabled(false);
}

void TFrmWhereUsedBom::BuildOneLevelGrid() {
  ui::TDBGrid* g = grdOneLevel;
  g->KeyFieldName = "RecId";
  struct TColumnText {
    const char* field;
    const char* caption;
    int width;
    bool visible;
  };
  const TColumnText columns[] = {
      {"PITEMCODE", "BOM Parent", 90, true},     {"PDESCRIPT", "Description", 170, true},
      {"METHOD", "Revision", 70, true},          {"METH_STAT_CUR_DESCR", "Status", 81, false},
      {"METH_STAT_CUR_BOMIDX", "", 5, false},    {"LINNO", "Line No ", 50, true},
      {"USAGE", "Usage Qty", 70, true},          {"UOM", "UM", 40, true},
      {"FIXORVAR", "Fixed Qty", 60, true},       {"SCRPERCE", "Overage %", 65, true},
      {"BOMMNO", "", 85, false},                 {"BOMDNO", "", 85, false},
      {"CITEMCODE", "Component ", 85, false},    {"CDESCRIPT", "Component Description", 170, false},
  };
  for (const TColumnText& c : columns) {
    // A column without a caption takes its field name. Such columns are hidden and exist to carry
    // keys and the status glyph.
    ui::TGridColumn* column = g->CreateColumn(c.field, c.caption[0] ? c.caption : c.field);
    column->SetWidth(c.width);
    column->SetVisible(c.visible);
    column->ReadOnly = true;
  }
  for (const char* bold : {"PITEMCODE", "METHOD"})
    g->ColumnByFieldName(bold)->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      info.FontStyle |= ui::fsBold;
    };
  ui::TGridColumn* fixed = g->ColumnByFieldName("FIXORVAR");
  // The field holds a letter, not a boolean: F shows as a checked box and V as an empty one.
  fixed->Kind = ui::TColumnKind::ckCheck;
  fixed->CheckedValue = "F";
  fixed->UncheckedValue = "V";
  ui::TGridColumn* status = g->ColumnByFieldName("METH_STAT_CUR_DESCR");
  status->Images = &coreui::TBomImages::GetImageList();
  status->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The picture comes from a hidden column of the same row. A null or fractional value leaves
    // the cell without an image instead of failing in the conversion.
    const base::Variant glyph = info.ValueOf("METH_STAT_CUR_BOMIDX");
    if (IsWholeNumber(glyph)) info.ImageIndex = glyph.AsInteger();
  };
}

void TFrmWhereUsedBom::BuildSalesKitGrid() {
  ui::TDBGrid* g = grdSalesKits;
  g->KeyFieldName = "UNUM";
  g->CreateColumn("LINKCODE", "Descriptor ID")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.FontStyle |= ui::fsBold;
  };
  g->CreateColumn("DESCRIPT", "Description")->SetWidth(200);
  g->CreateColumn("XQTY", "Qty");
  g->CreateColumn("UNIT", "UM");
  g->CreateColumn("REFCODE", "REFCODE")->SetVisible(false);
  g->CreateColumn("UNUM", "UNUM")->SetVisible(false);
}

// Remembers the last mouse position over a grid, because the double click handlers receive no
// coordinates. The point is captured by reference, so it has to live as long as the grid's
// handlers, which a field of the window does.
void TFrmWhereUsedBom::HookGridMouse(ui::TDBGrid* grid, ui::TPoint& last) {
  grid->OnMouseDown = [&last](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int x, int y) { last = {x, y}; };
  grid->OnMouseMove = [this, grid, &last](ui::TComponent*, ui::TShiftState, int x, int y) {
    last = {x, y};
    int row = -1;
    ui::TGridColumn* column = nullptr;
    bool hand = false;
    if (grid->CellAt(x, y, row, column) && column) {
      const std::string& field = column->FieldName();
      // The hand cursor covers the columns that react to a double click. The path and kit grids
      // also require text in the cell, since paths shorter than the longest one leave cells blank.
      if (grid == grdOneLevel) {
        hand = field == "PITEMCODE" || field == "METHOD";
      } else if (grid == grdMultiLevelView) {
        hand = (field.find("BOM_PARENT") != std::string::npos || field.find("COMPONENT") != std::string::npos ||
                field.find("METHOD") != std::string::npos) &&
               !base::Trim(grid->CellText(row, column)).empty();
      } else {
        hand = field == "LINKCODE" && !base::Trim(grid->CellText(row, column)).empty();
      }
    }
    grid->SetCursor(hand ? ui::crHandPoint : ui::crDefault);
  };
}

void TFrmWhereUsedBom::DoCreate() {
  // Called from here because a call in the base constructor would not reach the derived forms' own
  // InitForm.
  InitForm();
  ui::TForm::DoCreate();
}

void TFrmWhereUsedBom::InitForm() {
  // With no component, the refresh below sets up the SQL and the columns but runs no explosion.
  component_.clear();
  RefreshOnActivate();
  pgcWhereUsed->SetActivePage(tbsOneLevel);
  // The frame is created without an owner, so the destructor has to free it, and does so before
  // the datasets go.
  FraWhereUsed = ui::Create<TFraBomWhereUsed>(nullptr);
  FraWhereUsed->SetName("FraWhereUsed");
  FraWhereUsed->SetParent(tbsTreeView);
  FraWhereUsed->SetAlign(ui::TAlign::alClient);
  FraWhereUsed->SetVisible(true);
  tbsOneLevel->SetCaption("BOM Parent");
  tbsMultiLevel->SetCaption("Where Located");
  tbsTreeView->SetCaption("Tree View");
  tbsKitSet->SetCaption("Sales Kits");
  chxActiveRevision->SetCaption("Current Revision");
  // The lookup button is off in the plain window. TFrmWhereUsedBomPickable turns it back on after
  // this method.
  edtCOMPONENT->Buttons(0).Visible = false;
  edtCOMPONENT->ButtonsChanged();
  chxIncludeArchived->SetVisible(false);
  coreui::ApplyReadOnlyEditLook(*this);
}

void TFrmWhereUsedBom::ShowStatusColumn() {
  grdOneLevel->ColumnByFieldName("METH_STAT_CUR_DESCR")->SetVisible(!chxActiveRevision->Checked());
}

// Closing the queries is what forces the rerun: RefreshQueries leaves an active query alone when
// the item and options are unchanged.
void TFrmWhereUsedBom::RefreshOnActivate() {
  chxActiveRevision->SetVisible(true);
  grdOneLevel->ColumnByFieldName("METHOD")->SetVisible(true);
  ShowStatusColumn();
  CloseQueries();
  RefreshQueries();
}

void TFrmWhereUsedBom::DoClose(ui::TCloseAction& action) {
  ui::TForm::DoClose(action);
  DoneForm(action);
}

void TFrmWhereUsedBom::DoneForm(ui::TCloseAction& action) {
  CloseQueries();
  // The form frees itself after closing, so the shared pointer is cleared right away and the next
  // request creates a new window.
  action = ui::TCloseAction::caFree;
  if (SharedWhereUsed() == this) SharedWhereUsed() = nullptr;
}

// ---- Opening

TFrmWhereUsedBom* TFrmWhereUsedBom::Instance() { return SharedWhereUsed(); }

// The form class counts only when no shared window exists yet. Later calls get the open window,
// whatever class they pass.
TFrmWhereUsedBom* TFrmWhereUsedBom::GetInstance(const TWhereUsedFormClass& formClass) {
  if (!SharedWhereUsed()) {
    SharedWhereUsed() = formClass.Create(&ui::Application());
    SharedWhereUsed()->shared_ = true;
  }
  return SharedWhereUsed();
}

void TFrmWhereUsedBom::ShowForItem(const TWhereUsedFormClass& formClass, const std::string& itemCode) {
  TFrmWhereUsedBom* form = GetInstance(formClass);
  // The kind comes first, because it replaces the component query's SQL, which SetComponent then
  // binds and opens.
  form->SetIsItem(true);
  form->SetComponent(itemCode);
  form->Show();
}

void TFrmWhereUsedBom::ShowForDescriptor(const TWhereUsedFormClass& formClass, const std::string& descriptorId) {
  TFrmWhereUsedBom* form = GetInstance(formClass);
  form->SetIsItem(false);
  form->SetComponent(descriptorId);
  form->Show();
}

void TFrmWhereUsedBom::ShowForLineType(const TWhereUsedFormClass& formClass, const std::string& lineType,
                                       const std::string& code) {
  // Only the first letter decides, in either case: "S" or "stock" opens the item view, while "D"
  // or a blank type opens the descriptor view.
  if (!lineType.empty() && base::UpperCase(lineType.substr(0, 1)) == "S") ShowForItem(formClass, code);
  else ShowForDescriptor(formClass, code);
}

// Asks for the kind and then for the code. Any answer other than the two choices, or a lookup that
// is not confirmed, leaves the current window as it was.
void TFrmWhereUsedBom::ChooseAndShow(const TWhereUsedFormClass& formClass) {
  const int kind = coreui::ShowRadioListDialog("Where Used", "Choose Component Type", {"Stock Item", "Descriptor"}, 0);
  if (kind == 0) {
    ui::TOwned<coreui::TFrmPopDrpItemLookup> lookup(ui::Create<coreui::TFrmPopDrpItemLookup>(nullptr));
    if (lookup->Popup() != ui::mrOk) return;
    ShowForItem(formClass, lookup->GetItemCode());
  } else if (kind == 1) {
    ui::TOwned<coreui::TFrmPopDrpDescriptor> lookup(ui::Create<coreui::TFrmPopDrpDescriptor>(nullptr));
    if (lookup->Popup() != ui::mrOk) return;
    ShowForDescriptor(formClass, lookup->GetDescriptorId());
  }
}

// ---- Component and queries

void TFrmWhereUsedBom::SetIsItem(bool isItem) {
  isItem_ = isItem;
  // Closed before its SQL changes. RefreshQueries opens it again with the code.
  qryComponentData.Close();
  // Both statements give the same column names, COMPONENT, DESCRIPT, UM and STATUS, so the bound
  // edits serve either kind. A descriptor gets a constant status, and its status field is hidden
  // below.
  qryComponentData.SQL = isItem ? "SELECT ITEMCODE COMPONENT, DESCRIPT, UOM UM, ITEMSTATUS STATUS FROM ITEM WHERE "
                                  "ITEMCODE = :COMPONENT"
                                : "SELECT D.ID COMPONENT, D.DESCRIPT, D.UNIT UM, 'A' STATUS FROM DESCRIPT D WHERE "
                                  "D.ID = :COMPONENT";
  const std::string word = isItem ? "Item" : "Descriptor";
  SetCaption(word + " Where Used");
  gbDetails->SetCaption(" " + word + " Details ");
  lblComponent->SetCaption(word + " ID:");
  lblStatus->SetVisible(isItem);
  edtSTATUS->SetVisible(isItem);
}

void TFrmWhereUsedBom::SetComponent(const std::string& code) {
  component_ = code;
  RefreshQueries();
}

bool TFrmWhereUsedBom::archivedShown() const {
  // Both boxes count, since the archive box keeps its check mark while hidden. Checked Current
  // Revision thus overrules it.
  return !chxActiveRevision->Checked() && chxIncludeArchived->Checked();
}

// Builds the query over this run's rows. The joins are left joins because the row of the path's
// top item has no parent, and must still come through for FillMultiLevel to start a line from it.
// For that row the description is read from ITEM instead of from a bill line.
std::string TFrmWhereUsedBom::BuildChildLevelsSql() const {
  std::vector<std::string> lines = {
      "select",
      "BCL.PLEVELS,",
      "BCL.PITEMCODE,",
      "(select IMX.DESCRIPT from ITEM IMX where IMX.ITEMCODE = BCL.PITEMCODE) PDESCRIPT,",
      "BM.METHOD,",
      "BCL.DEFAULT_METHOD,",
      "BM.METHOD_STATUS,",
      coreui::TBomUtils::GetMethodStatusSql("BL", "BM") + " METH_STAT_CUR_DESCR, ",
      coreui::TBomUtils::GetMethodStatusImageSql("BL", "BM") + " METH_STAT_CUR_BOMIDX, ",
      "BD.LINNO,",
      "BCL.CITEMCODE,",
      "case",
      "coalesce(BCL.PITEMCODE,'')",
      "when",
      "''",
      "then",
      "(select IMX.DESCRIPT from ITEM IMX where IMX.ITEMCODE = BCL.CITEMCODE)",
      "else",
      "BD.DESCRIPT",
      "end  CDESCRIPT,",
      "BD.INVTYPE,",
      "BD.USAGE,",
      "BD.FIXORVAR,",
      "BD.SCRPERCE,",
      "BD.UOM,",
      "BCL.BOMMNO,",
      "BCL.BOMDNO",
      "from BOM_WHERE_USED_ROWS BCL",
      "left join BOMMASTER BM on (BM.BOMMNO = BCL.BOMMNO)",
      "left join BOMDEL BD on (BD.BOMDNO = BCL.BOMDNO)",
      "left join BOMLIST BL on (BL.BOMLNO = BM.BOMLNO)",
      "where BCL.RUN_ID = :RUN_ID",
      "order by BCL.SEQ",
  };
  std::string sql;
  for (const std::string& line : lines) sql += (sql.empty() ? "" : "\n") + base::Trim(line);
  return sql;
}

// The item codes of the inquiry's rows: the views' rows are the tree's paths.
std::string TFrmWhereUsedBom::BuildPathCodesSql() const {
  // An empty text means there is no run to read, and AddLoadConditions then uses the literal list
  // of codes.
  if (!qryBomChildLevels.Active() || !run_.Filled) return {};
  const std::string run = std::to_string(run_.Id);
  // A plain union also removes duplicates. With repeated codes, the join in AddLoadConditions
  // would list a bill several times.
  return "select PITEMCODE CODE from BOM_WHERE_USED_ROWS where RUN_ID = " + run +
         " and PITEMCODE is not null\nunion\nselect CITEMCODE from BOM_WHERE_USED_ROWS where RUN_ID = " + run +
         " and CITEMCODE is not null";
}

// The current revisions on the inquiry's paths, one column BOMMNO.
std::string TFrmWhereUsedBom::BuildPathRevisionsSql() const {
  // An empty text makes Prefetch ask the explosion procedure itself.
  if (!qryBomChildLevels.Active() || !run_.Filled) return {};
  return "select distinct BOMMNO from BOM_WHERE_USED_ROWS where RUN_ID = " + std::to_string(run_.Id) +
         " and BOMMNO is not null and DEFAULT_METHOD = 'T'";
}

// The in-memory datasets of the two grids are not closed here. RefreshQueries closes them once a
// new run is in place.
void TFrmWhereUsedBom::CloseQueries() {
  qryComponentData.Close();
  qryBomChildLevels.Close();
  qrySalesKits.Close();
}

// Brings the component data and the exploded rows into line with the current item and check boxes.
// It does nothing costly if the open query already belongs to the same wish, so it can be called
// freely.
void TFrmWhereUsedBom::RefreshQueries() {
  // On first use no kind has been set yet, so the SQL is supplied here before its parameter is
  // asked for.
  if (qryComponentData.SQL.Empty()) SetIsItem(isItem_);
  db::TParam& component = qryComponentData.ParamByName("COMPONENT");
  if (component.IsNull() || component.AsString() != component_) {
    qryComponentData.Close();
    component.SetAsString(component_);
  }
  if (!qryComponentData.Active() && !component_.empty()) qryComponentData.Open();
  edtCOMPONENT->SetText(component_);

  // Describes the run the window now needs. Comparing it with the stored one decides whether the
  // existing rows can still be used.
  TWhereUsedRun wanted;
  wanted.Id = run_.Id;
  wanted.Item = component_;
  wanted.DefaultOnly = chxActiveRevision->Checked();
  wanted.ExcludeInactive = chxExcludeInactive->Checked();
  wanted.ExcludeArchived = !archivedShown();
  if (!run_.Filled || !run_.Same(wanted)) qryBomChildLevels.Close();
  if (qryBomChildLevels.Active()) return;
  run_ = wanted;
  // Stays false until the procedure has succeeded. If it throws, the next refresh tries again and
  // the path queries return empty texts.
  run_.Filled = false;
  if (component_.empty()) return;
  // The structure is exploded once; the views, the tree's bills and its lines read the rows it left.
  db::TQuery fill("qryWhereUsedRun");
  fill.SetDatabase(&qryBomChildLevels.Database());
  fill.SQL =
      "EXECUTE PROCEDURE SP_BOM_WHERE_USED_RUN(:RUN_ID, :ITEMCODE, :DEFAULTONLY, :EXCLUDEINACTIVE, :EXCLUDEARCHIVED)";
  fill.ParamByName("RUN_ID").SetAsFloat(static_cast<double>(run_.Id));
  fill.ParamByName("ITEMCODE").SetAsString(component_);
  for (auto [name, on] : {std::pair{"DEFAULTONLY", run_.DefaultOnly}, {"EXCLUDEINACTIVE", run_.ExcludeInactive},
                          {"EXCLUDEARCHIVED", run_.ExcludeArchived}}) {
    db::TParam& p = fill.ParamByName(name);
    p.DataType = db::TFieldType::ftInteger;
    // An option that is on goes as 1 and one that is off as null. The type is set beforehand so
    // that the null parameter still has one.
    if (on) p.SetAsInteger(1);
    else p.Clear();
  }
  fill.ExecSQL();
  run_.Filled = true;
  qryBomChildLevels.SQL = BuildChildLevelsSql();
  qryBomChildLevels.ParamByName("RUN_ID").SetAsFloat(static_cast<double>(run_.Id));
  qryBomChildLevels.Open();
  // An active dataset counts as filled in FillOneLevel and FillMultiLevel, so both must be closed
  // for PageChanged to build them from the new rows.
  dxOneLevel.Close();
  dxMultiLevelView.Close();
  PageChanged();
}

// Calls all four fillers, each of which returns at once unless its own page is in front. Hidden
// pages thus cost nothing until they are opened. Output is off for the tree, as btnOutputClick
// handles grids alone.
void TFrmWhereUsedBom::PageChanged() {
  btnOutput->SetEnabled(pgcWhereUsed->ActivePage() != tbsTreeView);
  FillOneLevel();
  FillMultiLevel();
  FillTreeView();
  FillSalesKits();
}

void TFrmWhereUsedBom::FillOneLevel() {
  if (pgcWhereUsed->ActivePage() != tbsOneLevel || dxOneLevel.Active()) return;
  ShowStatusColumn();
  // A single row is the searched component itself without any use, so the grid stays empty.
  if (!qryBomChildLevels.Active() || qryBomChildLevels.RecordCount() <= 1) return;
  // The field list is the same for each run, so it is built once and kept when the dataset is
  // closed and created again.
  if (dxOneLevel.FieldDefs.Count() == 0) {
    // The same names and types as the where-used rows, so that each row copies field by field.
    dxOneLevel.FieldDefs.Add("RecId", db::TFieldType::ftInteger);
    for (const char* name : {"PITEMCODE", "PDESCRIPT", "DEFAULT_METHOD", "CITEMCODE", "CDESCRIPT", "METHOD", "LINNO",
                             "INVTYPE", "USAGE", "FIXORVAR", "SCRPERCE", "UOM", "BOMMNO", "BOMDNO",
                             "METH_STAT_CUR_DESCR", "METH_STAT_CUR_BOMIDX"}) {
      const db::TField& f = qryBomChildLevels.FieldByName(name);
      dxOneLevel.FieldDefs.Add(name, f.DataType(), f.Size());
    }
  }
  dxOneLevel.CreateDataSet();
  dxOneLevel.DisableControls();
  try {
    const bool archived = archivedShown();
    db::TQuery& q = qryBomChildLevels;
    const int rows = q.RecordCount();
    int recId = 0;
    // The rows are read from last to first, as in FillMultiLevel, so both views list the uses in
    // the same direction.
    q.Last();
    for (int i = 0; i < rows; ++i) {
      if (i) q.Prior();
      // Deeper path rows are passed over here; this page lists the rows of level 0 alone.
      if (q.FieldByName("PLEVELS").AsInteger() != 0) continue;
      if (!archived && WhereUsedText(q, "METHOD_STATUS") == "A") continue;
      dxOneLevel.Append();
      dxOneLevel.FieldByName("RecId").SetAsInteger(++recId);
      core::TDMVyx::CopyMatchingFields(dxOneLevel, q);
      dxOneLevel.Post();
    }
    dxOneLevel.First();
  } catch (...) {
    dxOneLevel.EnableControls();
    throw;
  }
  dxOneLevel.EnableControls();
}

// Turns the exploded rows into one line per path, with a numbered group of columns for each level.
// Fields and grid columns are rebuilt each time, because the number of groups depends on the
// deepest path.
void TFrmWhereUsedBom::FillMultiLevel() {
  if (pgcWhereUsed->ActivePage() != tbsMultiLevel || dxMultiLevelView.Active()) return;
  if (!qryBomChildLevels.Active() || qryBomChildLevels.RecordCount() <= 1) return;
  db::TQuery& q = qryBomChildLevels;
  ui::TDBGrid* grid = grdMultiLevelView;
  grid->BeginUpdate();
  try {
    const int rows = q.RecordCount();
    int levels = 0;
    // A first pass finds the deepest level. With a highest PLEVELS of 3, the fields run from
    // METHOD1 to METHOD3 and likewise for the others.
    for (q.First(); !q.Eof(); q.Next()) levels = std::max(levels, q.FieldByName("PLEVELS").AsInteger());
    dxMultiLevelView.Close();
    dxMultiLevelView.FieldDefs.Clear();
    dxMultiLevelView.FieldDefs.Add("RECID", db::TFieldType::ftInteger);
    dxMultiLevelView.FieldDefs.Add("BOM_PARENT", db::TFieldType::ftString, 30);
    dxMultiLevelView.FieldDefs.Add("PARENT_DESCR", db::TFieldType::ftString, 60);
    for (int n = 1; n <= levels; ++n) {
      const std::string s = std::to_string(n);
      dxMultiLevelView.FieldDefs.Add("METHOD" + s, db::TFieldType::ftString, 20);
      dxMultiLevelView.FieldDefs.Add("DEFAULT_METHOD" + s, db::TFieldType::ftString, 1);
      dxMultiLevelView.FieldDefs.Add("LINNO" + s, db::TFieldType::ftFloat);
      dxMultiLevelView.FieldDefs.Add("COMPONENT" + s, db::TFieldType::ftString, 30);
      dxMultiLevelView.FieldDefs.Add("COMP_DESCR" + s, db::TFieldType::ftString, 60);
      dxMultiLevelView.FieldDefs.Add("BOMMNO" + s, db::TFieldType::ftFloat);
      dxMultiLevelView.FieldDefs.Add("BOMDNO" + s, db::TFieldType::ftFloat);
      dxMultiLevelView.FieldDefs.Add("METH_STAT_CUR_DESCR" + s, db::TFieldType::ftString, 10);
      dxMultiLevelView.FieldDefs.Add("METH_STAT_CUR_BOMIDX" + s, db::TFieldType::ftFloat);
    }
    dxMultiLevelView.CreateDataSet();

    grid->ClearColumns();
    grid->KeyFieldName = "RECID";
    grid->CreateColumn("BOM_PARENT", "BOM Parent")->SetWidth(85);
    ui::TGridColumn* parentDescr = grid->CreateColumn("PARENT_DESCR", "BOM Parent Description");
    parentDescr->SetWidth(170);
    parentDescr->SetVisible(false);
    const bool withStatus = !chxActiveRevision->Checked();
    for (int n = 1; n <= levels; ++n) {
      const std::string s = std::to_string(n);
      auto column = [&](const std::string& field, const std::string& caption, int width, bool visible) {
        ui::TGridColumn* c = grid->CreateColumn(field, caption);
        c->SetWidth(width);
        c->SetVisible(visible);
        c->ReadOnly = true;
        // The level number is kept on the column so that the double click handler can find the key
        // columns of the same group.
        c->Tag = n;
        return c;
      };
      column("METHOD" + s, "Revision", 85, true);
      if (withStatus) {
        column("METH_STAT_CUR_DESCR" + s, "Status", 81, true);
        column("METH_STAT_CUR_BOMIDX" + s, "METH_STAT_CUR_BOMIDX" + s, 5, false);
      }
      ui::TGridColumn* line = column("LINNO" + s, "Line No", 50, true);
      line->Alignment = ui::TAlignment::taRightJustify;
      line->HeaderAlignment = ui::TAlignment::taRightJustify;
      column("COMPONENT" + s, "Component", 85, true);
      column("COMP_DESCR" + s, "Component Description", 170, false);
      column("BOMMNO" + s, "BOMMNO" + s, 85, false);
      column("BOMDNO" + s, "BOMDNO" + s, 85, false);
    }

    dxMultiLevelView.DisableControls();
    // Rows read backwards start with a path's top item and come down to the searched component.
    // For levels 3 (no parent), 2, 1, 0, the first opens a line and the others fill groups 1, 2
    // and 3. If another 0 follows, the level has not dropped, so a new line opens and group 3 is
    // filled there, with the cells before it blank.
    int previous = -1, group = 0, recId = 0;
    auto appendRow = [&] {
      // The previous line is still being edited when a new one starts, and is saved first. The
      // last line of all is posted after the loop.
      if (dxMultiLevelView.IsEditing()) dxMultiLevelView.Post();
      dxMultiLevelView.Append();
      dxMultiLevelView.FieldByName("RECID").SetAsInteger(++recId);
    };
    q.Last();
    for (int i = 0; i < rows; ++i) {
      if (i) q.Prior();
      const int level = q.FieldByName("PLEVELS").AsInteger();
      // A row without a parent is the top of a path, so it supplies the BOM Parent columns and
      // sets the group back to the start.
      if (q.FieldByName("PITEMCODE").IsNull()) {
        appendRow();
        dxMultiLevelView.FieldByName("BOM_PARENT").SetAsString(WhereUsedText(q, "CITEMCODE"));
        dxMultiLevelView.FieldByName("PARENT_DESCR").SetAsString(WhereUsedText(q, "CDESCRIPT"));
        group = 0;
      } else {
        if (level < previous) ++group;
        else appendRow();
        // A procedure order the window does not expect leaves the row without a group to fill.
        if (group >= 1 && group <= levels && dxMultiLevelView.IsEditing()) {
          const std::string s = std::to_string(group);
          auto set = [&](const std::string& to, const char* from) {
            dxMultiLevelView.FieldByName(to + s).SetValue(q.FieldByName(from).Value());
          };
          set("METHOD", "METHOD");
          set("DEFAULT_METHOD", "DEFAULT_METHOD");
          set("LINNO", "LINNO");
          set("COMPONENT", "CITEMCODE");
          set("COMP_DESCR", "CDESCRIPT");
          set("BOMMNO", "BOMMNO");
          set("BOMDNO", "BOMDNO");
          set("METH_STAT_CUR_DESCR", "METH_STAT_CUR_DESCR");
          set("METH_STAT_CUR_BOMIDX", "METH_STAT_CUR_BOMIDX");
        }
      }
      previous = level;
    }
    if (dxMultiLevelView.IsEditing()) dxMultiLevelView.Post();
    dxMultiLevelView.First();
    dxMultiLevelView.EnableControls();
  } catch (...) {
    // The failure may have come before the controls were disabled, for instance while fields were
    // created, so this is undone only if it was done.
    if (dxMultiLevelView.ControlsDisabled()) dxMultiLevelView.EnableControls();
    grid->EndUpdate();
    throw;
  }
  grid->EndUpdate();
}

void TFrmWhereUsedBom::FillTreeView() {
  // The tree remembers which item it was loaded for, so coming back to the page does not load it
  // again. An empty component equals the empty ItemCode of a new frame, so nothing is loaded then
  // either.
  if (pgcWhereUsed->ActivePage() != tbsTreeView || !FraWhereUsed || FraWhereUsed->ItemCode == component_) return;
  FraWhereUsed->ClearTree();
  FraWhereUsed->ItemCode = component_;
  base::TStringList& codes = FraWhereUsed->ItemCodes();
  // As the other views: a single row names no use.
  if (qryBomChildLevels.Active() && qryBomChildLevels.RecordCount() > 1)
    for (qryBomChildLevels.First(); !qryBomChildLevels.Eof(); qryBomChildLevels.Next())
      for (const char* field : {"PITEMCODE", "CITEMCODE"}) {
        // The row at the top of a path has no parent code, and an empty one would not name a bill.
        const std::string code = WhereUsedText(qryBomChildLevels, field);
        if (!code.empty()) codes.Add(code);
      }
  // Both texts are set before LoadTree, which uses them for the top bills and for the prefetch.
  // With no codes they stay empty, and the condition on the empty list then selects no bill.
  FraWhereUsed->InListLink().ItemCodesSql = codes.Count() > 0 ? BuildPathCodesSql() : std::string();
  FraWhereUsed->PathRevisionsSql = codes.Count() > 0 ? BuildPathRevisionsSql() : std::string();
  FraWhereUsed->LoadTree();
  const bool any = FraWhereUsed->TreeView()->Count() > 0;
  btnTreePrev->SetEnabled(any);
  btnTreeNext->SetEnabled(any);
}

// The kits follow the component even when the window was not activated between two components.
void TFrmWhereUsedBom::FillSalesKits() {
  if (pgcWhereUsed->ActivePage() != tbsKitSet) return;
  db::TParam& component = qrySalesKits.ParamByName("COMPONENT");
  // An open query for the same code is kept. For any other code it is closed, bound again and
  // reopened.
  if (qrySalesKits.Active() && component.AsString() == component_) return;
  qrySalesKits.Close();
  component.SetAsString(component_);
  qrySalesKits.Open();
}

// ---- Interaction

bool TFrmWhereUsedBom::OpenBomLine(const base::Variant& bomMno, const base::Variant& bomDno) {
  // Both keys must be numeric before they are converted. Null keys, as on a line without a
  // revision, make this return false without opening the editor.
  if (!IsNumberValue(bomMno) || !IsNumberValue(bomDno)) return false;
  return TfrmBOM::ViewBomComponent(bomMno.AsFloat(), bomDno.AsFloat());
}

void TFrmWhereUsedBom::grdOneLevelDblClick() {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // The remembered mouse position decides which cell was hit, so a double click on empty space or
  // on another column does nothing.
  if (!grdOneLevel->CellAt(lastOneLevel_.X, lastOneLevel_.Y, row, column) || !column) return;
  if (column->FieldName() != "PITEMCODE" && column->FieldName() != "METHOD") return;
  if (!dxOneLevel.Active() || dxOneLevel.IsEmpty()) return;
  OpenBomLine(dxOneLevel.FieldByName("BOMMNO").Value(), dxOneLevel.FieldByName("BOMDNO").Value());
}

void TFrmWhereUsedBom::grdMultiLevelViewDblClick() {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  ui::TDBGrid* grid = grdMultiLevelView;
  if (!grid->CellAt(lastMultiLevel_.X, lastMultiLevel_.Y, row, column) || !column) return;
  const std::string& field = column->FieldName();
  if (field.find("BOM_PARENT") == std::string::npos && field.find("COMPONENT") == std::string::npos &&
      field.find("METHOD") == std::string::npos)
    return;
  const base::Variant value = grid->CellValue(row, column);
  // Groups beyond the end of a shorter path are blank and lead nowhere.
  if (base::Trim(value.AsString()).empty()) return;
  if (field.find("BOM_PARENT") != std::string::npos) {
    TfrmBOM::ViewBomForItem(value.AsString());
    return;
  }
  // A click in COMPONENT2 or METHOD2 has the tag 2, so the line is opened from BOMMNO2 and BOMDNO2
  // of the same row. These columns are hidden but still hold the keys.
  const std::string level = std::to_string(column->Tag);
  ui::TGridColumn* mno = grid->ColumnByFieldName("BOMMNO" + level);
  ui::TGridColumn* dno = grid->ColumnByFieldName("BOMDNO" + level);
  if (!mno || !dno) return;
  OpenBomLine(grid->CellValue(row, mno), grid->CellValue(row, dno));
}

void TFrmWhereUsedBom::grdSalesKitsDblClick() {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!grdSalesKits->CellAt(lastSalesKits_.X, lastSalesKits_.Y, row, column) || !column) return;
  if (column->FieldName() != "LINKCODE") return;
  const std::string kit = base::Trim(grdSalesKits->CellText(row, column));
  if (kit.empty()) return;
  items::ShowSalesKitScreen(kit, false, false);
}

// Any change of an option discards the open rows and explodes the structure again.
void TFrmWhereUsedBom::CheckBoxClicked(ui::TCheckBox* box) {
  // A hidden box is being set by code and not by the user. TFrmWhereUsedMsg relies on this when it
  // presets its boxes.
  if (!box->Visible()) return;
  if (box == chxActiveRevision) chxIncludeArchived->SetVisible(!chxActiveRevision->Checked());
  qryBomChildLevels.Close();
  RefreshQueries();
}

void TFrmWhereUsedBom::btnOutputClick() {
  // Lists the hidden columns that the output should leave out. Those accepted by the given test
  // are printed although the grid hides them.
  auto hiddenExcept = [](ui::TDBGrid& grid, const std::function<bool(const std::string&)>& printed) {
    base::TStringList out;
    for (int i = 0; i < grid.ColumnCount(); ++i) {
      ui::TGridColumn* c = grid.Columns(i);
      if (!c->Visible() && !printed(c->FieldName())) out.Add(c->FieldName());
    }
    return out;
  };
  ui::TTabSheet* page = pgcWhereUsed->ActivePage();
  if (page == tbsOneLevel) {
    // The component's code and description are the same on the whole page and hidden on screen,
    // but a printed list needs them to say what it is about.
    const base::TStringList left = hiddenExcept(
        *grdOneLevel, [](const std::string& f) { return f == "CITEMCODE" || f == "CDESCRIPT"; });
    coreui::TFrmGridOutput::ExecuteNoTitle(grdOneLevel, &left);
  } else if (page == tbsMultiLevel) {
    const base::TStringList left = hiddenExcept(*grdMultiLevelView, [](const std::string& f) {
      // The component descriptions carry a level number, as in COMP_DESCR1, so they are tested by
      // how the name starts.
      return f == "PARENT_DESCR" || f.rfind("COMP_DESCR", 0) == 0;
    });
    coreui::TFrmGridOutput::ExecuteNoTitle(grdMultiLevelView, &left);
  } else if (page == tbsKitSet) {
    coreui::TFrmGridOutput::ExecuteGrid(grdSalesKits);
  }
}

// ---- TFrmWhereUsedBomPickable

void TFrmWhereUsedBomPickable::InitForm() {
  // Runs first because it hides the button and applies the read-only look, both of which are
  // changed for this form afterwards.
  TFrmWhereUsedBom::InitForm();
  edtCOMPONENT->Buttons(0).Visible = true;
  edtCOMPONENT->ButtonsChanged();
  edtCOMPONENT->SetColor(ui::clWindow);
  edtCOMPONENT->OnButtonClick = [this](ui::TComponent*, int) { edtCOMPONENTButtonClick(); };
}

// Offers the lookup that fits the current kind, so the button changes the code but never switches
// between items and descriptors. A cancelled lookup keeps the current component.
void TFrmWhereUsedBomPickable::edtCOMPONENTButtonClick() {
  std::string code;
  if (IsItem()) {
    ui::TOwned<coreui::TFrmPopDrpItemLookup> lookup(ui::Create<coreui::TFrmPopDrpItemLookup>(nullptr));
    if (lookup->Popup() != ui::mrOk) return;
    code = lookup->GetItemCode();
  } else {
    ui::TOwned<coreui::TFrmPopDrpDescriptor> lookup(ui::Create<coreui::TFrmPopDrpDescriptor>(nullptr));
    if (lookup->Popup() != ui::mrOk) return;
    code = lookup->GetDescriptorId();
  }
  SetComponent(code);
  pgcWhereUsed->SetActivePage(tbsOneLevel);
  // Brings the first page up to date even if it was already in front. If SetComponent has filled
  // it, the call finds the dataset active and leaves it.
  PageChanged();
}

// ---- TFrmWhereUsedMsg

void TFrmWhereUsedMsg::InitForm() {
  // Each box is hidden before its state is set, because CheckBoxClicked ignores invisible boxes
  // and so no query starts here. The states are set before the base method, whose refresh reads
  // them. Unchecked Current Revision makes the message cover other revisions too.
  chxExcludeInactive->SetVisible(false);
  chxExcludeInactive->SetChecked(true);
  chxActiveRevision->SetVisible(false);
  chxActiveRevision->SetChecked(false);
  btnClose->SetCaption("&OK");
  lblMsg->SetVisible(true);
  TFrmWhereUsedBom::InitForm();
}

// Leaves the close action alone instead of asking for the form to be freed, since
// ShowStatusBlocked owns the form and still uses it after closing.
void TFrmWhereUsedMsg::DoneForm(ui::TCloseAction&) { CloseQueries(); }

int TFrmWhereUsedMsg::ShowStatusBlocked(const TWhereUsedFormClass& formClass, const std::string& itemCode) {
  ui::TOwned<TFrmWhereUsedBom> form(formClass.Create(nullptr));
  form->SetIsItem(true);
  form->SetComponent(itemCode);
  std::string text = std::string("Sorry - ") + "\r" + "The Status cannot be changed because this Stock Item";
  // The base InitForm leaves the first page in front, so SetComponent has already tried to fill
  // this dataset. Rows in it mean the item is used in bills; otherwise the message turns to the
  // kits page.
  if (form->dxOneLevel.Active() && !form->dxOneLevel.IsEmpty()) {
    text += std::string("\r") + "is used as a component in the following BOMs:";
  } else {
    form->pgcWhereUsed->SetActivePage(form->tbsKitSet);
    // Called directly so that the kits are loaded before the form is shown.
    form->PageChanged();
    text += std::string("\r") + "is used in the following Sales Kits:";
  }
  form->lblMsg->SetCaption(text);
  return form->ShowModal();
}

}  // namespace bom
