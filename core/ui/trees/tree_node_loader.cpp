/*
 * Reads the child rows of a tree list node and makes a node and a loader for each of them. Expand
 * calls LoadChildren, which takes the SQL of each kind of child from its class's prototype, runs
 * it and passes each row through CreateForNode, where Create and then AttachToNode set the new
 * loader up. All loaders made this way share one query, so what a loader needs from its row has to
 * be taken while it is being attached. The remaining functions format numbers and paint cells.
 */
#include "core/ui/trees/tree_node_loader.h"

#include <algorithm>

#include "core/ui/screens/draw_utils.h"
#include "platform/base/format_float.h"
#include "platform/db/fields.h"

namespace coreui {

// The mask gets one # for each decimal: 2 gives "#,##0.##", which shows 1234.5 as 1,234.5. Values
// outside the range are pulled in, so -1 counts as 0 and 12 as 8.
std::string TdxTreeNodeLoader::FormatDecimals(int decimals, double value) {
  const int places = std::clamp(decimals, 0, 8);
  return base::FormatFloat(places > 0 ? "#,##0." + std::string(static_cast<size_t>(places), '#') : "#,##0", value);
}

// A class given to AddChildLoader has to override this, or expanding the parent throws. The call
// goes to the class's prototype and not to the loader of a row, so an override takes its keys from
// the parent loader.
void TdxTreeNodeLoader::GetChildSql(const TdxTreeNodeLoader&, std::string&) const {
  throw base::Exception("Attempt to call un-implemented: " + ScreenClassName(typeid(*this)) + " - GetChildSql");
}

void TdxTreeNodeLoader::Create(TdxTreeNodeLoader*, ui::TTreeList* treeList, db::TQuery* query) {
  node_ = nullptr;
  treeList_ = treeList;
  query_ = query;
  // Called here and not from a constructor, where the virtual call would not reach the subclass's
  // version.
  DefineChildLoaders();
  hasChildren_ = false;
}

std::unique_ptr<TdxTreeNodeLoader> TdxTreeNodeLoader::CreateForNode(const TLoaderClass& loaderClass,
                                                                    TdxTreeNodeLoader* parentLoader,
                                                                    ui::TTreeListNode* node, db::TQuery* query) {
  std::unique_ptr<TdxTreeNodeLoader> loader = loaderClass.NewInstance();
  // Create comes first: it sets node_ to null and defines the child kinds, which AttachToNode
  // needs to find the count columns.
  loader->Create(parentLoader, node ? node->TreeList() : nullptr, query);
  loader->AttachToNode(node);
  return loader;
}

void TdxTreeNodeLoader::AddChildLoader(const TLoaderClass& loaderClass, const std::string& countColumn) {
  childLoaders_.push_back({&loaderClass, countColumn});
}

bool TdxTreeNodeLoader::HasRows() const { return query_ && query_->Active() && !query_->IsEmpty(); }

// Runs while the query stands on the node's own row. A count column that is missing, null or zero
// promises nothing, and one above zero is enough: counts of 0 and 3 give an expander.
void TdxTreeNodeLoader::AttachToNode(ui::TTreeListNode* node) {
  node_ = node;
  if (node) {
    node->ImageIndex = -1;
    node->SelectedIndex = -1;
  }
  if (HasRows())
    for (const TChildLoaderAndCols& child : childLoaders_) {
      const db::TField* count = query_->FindField(child.CountColumn);
      if (count && !count->IsNull() && count->AsFloat() > 0) {
        SetHasChildren(true);
        return;
      }
    }
  SetHasChildren(false);
}

// Each call adds to what is there, so Expand calls it only for a node without children. A loader
// without a node, such as the one of the top level, adds roots to the tree list instead.
void TdxTreeNodeLoader::LoadChildren() {
  if (!query_) return;
  for (const TChildLoaderAndCols& child : childLoaders_) {
    std::string sql;
    child.LoaderClass->Prototype().GetChildSql(*this, sql);
    // The query was last used for other rows and is taken over here. Each kind is read to its end
    // and closed before the next gets its turn.
    query_->Close();
    query_->SQL = sql;
    query_->Open();
    for (query_->First(); !query_->Eof(); query_->Next()) {
      ui::TTreeListNode* added = node_ ? node_->AddChild() : treeList_->AddRoot();
      childNodeLoaders_.push_back(CreateForNode(*child.LoaderClass, this, added, query_));
      // The node holds a plain pointer and this loader owns the object. Growth of the vector moves
      // only the owning pointers, so the address stays good.
      added->Data = childNodeLoaders_.back().get();
    }
    query_->Close();
  }
}

void TdxTreeNodeLoader::Expand() {
  if (hasChildren_ && node_ && node_->Count() == 0) {
    LoadChildren();
    if (node_->Count() > 0) return;
  }
  // A count that promised children the queries did not find: the expander goes.
  if (node_) node_->SetHasChildren(false);
}

void TdxTreeNodeLoader::SetHasChildren(bool hasChildren) {
  hasChildren_ = hasChildren;
  if (node_) node_->SetHasChildren(hasChildren);
}

// Climbs through the tree nodes and not through the loaders, so it ends at a root node. The top
// level loader, which has no node, is found only when it is passed in itself.
TdxTreeNodeLoader* TdxTreeNodeLoader::FindAncestorLoader(TdxTreeNodeLoader* loader, const TLoaderClass& loaderClass) {
  while (loader) {
    if (loaderClass.IsInstance(*loader)) return loader;
    if (!loader->node_) return nullptr;
    loader = LoaderOf(loader->node_->Parent());
  }
  return nullptr;
}

std::string TdxTreeNodeLoader::FormatNumber(int decimals, double value) {
  decimals = std::clamp(decimals, 0, 8);
  std::string mask = "#,##0";
  if (decimals > 0) mask += "." + std::string(static_cast<size_t>(decimals), '#');
  return base::FormatFloat(mask, value);
}

void TdxTreeNodeLoader::ClearCell(ui::TCanvas& canvas, const ui::TRect& rect) {
  canvas.Brush.Color = ui::clWindow;
  canvas.FillRect(rect);
}

void TdxTreeNodeLoader::DrawHeaderCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text) {
  canvas.Brush.Color = ui::clBtnFace;
  canvas.FillRect(rect);
  canvas.Font.Color = ui::clBlack;
  canvas.TextRect(rect, rect.Left + 2, rect.Top + 2, text);
  // The light line runs along the left and top and the dark one along the right and bottom, so the
  // cell looks raised. They are drawn last, over the fill; the text starts 2 pixels in and keeps
  // clear of them.
  canvas.Pen.Color = clBtnHighlight;
  canvas.Polyline({{rect.Left + 1, rect.Bottom - 1}, {rect.Left + 1, rect.Top + 1}, {rect.Right - 1, rect.Top + 1}});
  canvas.Pen.Color = clBtnShadow;
  canvas.Polyline({{rect.Right - 1, rect.Top + 1}, {rect.Right - 1, rect.Bottom - 1}, {rect.Left, rect.Bottom - 1}});
}

}  // namespace coreui
