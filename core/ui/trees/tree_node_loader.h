#pragma once
// Fills a tree list level by level from SQL, a node's children only when it first expands. Each node
// carries its loader in its Data; the loader knows the kinds of child rows its node can have and, for each
// kind, which column of its own row counts them, so a node shows an expander without loading anything.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/screens/class_ref.h"
#include "platform/db/query.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

class TdxTreeNodeLoader;
using TLoaderClass = TClassRef<TdxTreeNodeLoader>;
template <class T>
const TLoaderClass& LoaderClassOf() {
  return TLoaderClass::Of<T>();
}

struct TChildLoaderAndCols {
  const TLoaderClass* LoaderClass = nullptr;
  std::string CountColumn;  // a column of the parent's row holding the number of children of that kind
};

// One cell to draw, as the tree list's custom drawing hands it over.
struct TTreeListCellDraw {
  ui::TTreeList* TreeList = nullptr;
  ui::TTreeListNode* Node = nullptr;
  int Column = -1;
  ui::TCanvas* Canvas = nullptr;
  ui::TRect Rect;
  std::string Text;
  bool Selected = false;
  bool Done = false;  // the handler drew the cell itself
};

class TdxTreeNodeLoader {
 public:
  TdxTreeNodeLoader() = default;
  virtual ~TdxTreeNodeLoader() = default;
  TdxTreeNodeLoader(const TdxTreeNodeLoader&) = delete;
  TdxTreeNodeLoader& operator=(const TdxTreeNodeLoader&) = delete;

  // Class function: the SELECT text of this level's rows under the parent loader.
  virtual void GetChildSql(const TdxTreeNodeLoader& parentLoader, std::string& sql) const;
  // Subclasses add their kinds of children with AddChildLoader.
  virtual void DefineChildLoaders() { childLoaders_.clear(); }
  virtual void AttachToNode(ui::TTreeListNode* node);
  // The second half of construction. The parent loader is for subclasses that copy settings from it.
  virtual void Create(TdxTreeNodeLoader* parentLoader, ui::TTreeList* treeList, db::TQuery* query);
  virtual void DrawCell(TTreeListCellDraw& cell) {}
  // With thousands separators and at most that many decimals (0 to 8), no trailing zeros.
  static std::string FormatDecimals(int decimals, double value);

  // The loader of the top level, which belongs to the screen.
  template <class T>
  static std::unique_ptr<T> Make(TdxTreeNodeLoader* parentLoader, ui::TTreeList* treeList, db::TQuery* query) {
    auto loader = std::make_unique<T>();
    static_cast<TdxTreeNodeLoader*>(loader.get())->Create(parentLoader, treeList, query);
    return loader;
  }
  // A loader of the class for a node, made while the query stands on the node's row.
  static std::unique_ptr<TdxTreeNodeLoader> CreateForNode(const TLoaderClass& loaderClass,
                                                          TdxTreeNodeLoader* parentLoader, ui::TTreeListNode* node,
                                                          db::TQuery* query);

  void AddChildLoader(const TLoaderClass& loaderClass, const std::string& countColumn);
  void LoadChildren();
  bool HasRows() const;
  // Called from the tree list's expanding event.
  void Expand();
  void SetHasChildren(bool hasChildren);
  bool HasChildren() const { return hasChildren_; }

  ui::TTreeList* TreeList() const { return treeList_; }
  ui::TTreeListNode* Node() const { return node_; }
  db::TQuery* Query() const { return query_; }
  const std::vector<TChildLoaderAndCols>& ChildLoaders() const { return childLoaders_; }
  static TdxTreeNodeLoader* LoaderOf(const ui::TTreeListNode* node) {
    return node ? static_cast<TdxTreeNodeLoader*>(node->Data) : nullptr;
  }

  // The loader itself when it is of the class, else the nearest loader of that class up the tree.
  static TdxTreeNodeLoader* FindAncestorLoader(TdxTreeNodeLoader* loader, const TLoaderClass& loaderClass);
  template <class T>
  static T* FindAncestorLoader(TdxTreeNodeLoader* loader) {
    return static_cast<T*>(FindAncestorLoader(loader, LoaderClassOf<T>()));
  }

  // "#,##0" with up to `decimals` (0 to 8) decimals, trailing zeros dropped.
  static std::string FormatNumber(int decimals, double value);
  static void ClearCell(ui::TCanvas& canvas, const ui::TRect& rect);
  static void DrawHeaderCell(ui::TCanvas& canvas, const ui::TRect& rect, const std::string& text);

 private:
  ui::TTreeList* treeList_ = nullptr;
  ui::TTreeListNode* node_ = nullptr;
  db::TQuery* query_ = nullptr;
  std::vector<TChildLoaderAndCols> childLoaders_;
  bool hasChildren_ = false;
  // The loaders of the nodes this one added, freed with it.
  std::vector<std::unique_ptr<TdxTreeNodeLoader>> childNodeLoaders_;
};

}  // namespace coreui
