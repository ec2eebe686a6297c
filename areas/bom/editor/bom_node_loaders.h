/*
 * Declares one loader class per kind of row in a product-structure tree, all sharing the options,
 * column numbers, field readers and cell painting of TBomNdLdr. Item rows lead to revisions, or
 * straight to headers when revisions are hidden; headers lead to components, outputs or routing
 * rows, and components open again like items. Each class supplies the query for its own rows,
 * stores the keys its children need when a row is attached, and names the child classes that
 * follow.
 */
#pragma once
// The lazily filled tree of product structures on the cost roll-up screen: a top-level bill parent opens
// into its revisions, a revision into its "Routing", "Components" and "Outputs" headers, and a manufactured
// component again into its revisions. Quantities shown are per batch of the top-level parent.
#include <string>

#include "core/ui/trees/tree_node_loader.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/control.h"

namespace bom {

// The values feed the icon arithmetic in SetGlyph, so renumbering them changes the pictures shown.
enum TBomItemKind { ikManufactured = 0, ikPurchased = 1, ikFixed = 2, ikDescriptor = 3, ikUnknown = 4 };

class TBomRootItemNdLdr;

class TBomNdLdr : public coreui::TdxTreeNodeLoader {
 public:
  // Set these on the root before loading; Create hands them on from parent to child.
  bool ShowMethods = true, ShowStages = true, RootsOnly = true, ShowBatch = true, DefaultMethodOnly = true,
       ShowOutputs = true;
  // Equal numbers are intended: scrap and cost ratio, quantity and work center, unit and machine
  // share a column because they belong to different kinds of row.
  int ColElement = 0, ColDescr = 1, ColQty = 2, ColUom = 3, ColScrap = 4, ColCostRatio = 4, ColTotQty = 5,
      ColEstCost = 6, ColTotCost = 7, ColWorkCenter = 2, ColMachine = 3;

  void Create(coreui::TdxTreeNodeLoader* parentLoader, ui::TTreeList* treeList, db::TQuery* query) override;
  void DrawCell(coreui::TTreeListCellDraw& cell) override;
  // Called from Create and not from a constructor, so an override in a derived class takes effect.
  virtual void DefineColumns();
  // Counts on ColTotCost being the last column: 7 + 1 gives 8.
  int ColumnCount() const { return ColTotCost + 1; }

  // The item a row belongs to. The base reads it from the node's first cell; rows whose first cell
  // holds a revision name or a caption look it up from the item above.
  virtual std::string GetItemText() const;
  virtual std::string GetRevision() const;
  virtual std::string GetParentItem() const { return {}; }
  virtual std::string GetParentRevision() const { return {}; }

  // The text a cell shows and its alignment; a header row may instead draw a caption (CaptionFor).
  virtual std::string CellText(int column, const std::string& text, ui::TAlignment& alignment) const;
  // The sub-caption a header draws in the column while it is expanded with children; empty otherwise.
  virtual std::string CaptionFor(int column) const { return {}; }
  // While true, DrawCell paints captions from ColQty on and does not ask CellText at all.
  virtual bool DrawsCaptions() const { return false; }

  static TBomRootItemNdLdr* FindRootItemLoader(coreui::TdxTreeNodeLoader* loader);
  // The count columns of an item's row: its revisions, or the lines of its default revision.
  std::string CountColumns(const std::string& itemExpr, const std::string& bomNoExpr) const;

 protected:
  std::string Text(const char* field) const;
  double Number(const char* field) const;
  bool HasField(const char* field) const;
  // Ends in an exception either way; the flag chooses EVyxError over the plain one. Callers rely
  // on it not returning, since they use the parent pointer right afterwards.
  [[noreturn]] void UnknownParent(bool vyxError) const;
  std::string ParentItemFromAbove() const;
  std::string ParentRevisionFromAbove() const;
};

class TBomRootNdLdr : public TBomNdLdr {
 public:
  std::string SearchText;  // upper case; empty lists all
  void GetChildSql(const coreui::TdxTreeNodeLoader&, std::string& sql) const override { sql.clear(); }
  void DefineChildLoaders() override;
};

// Common part of the rows that stand for an item: top-level parents, components and outputs.
// AttachToNode fills the fields, and the revision query below uses ItemCode.
class TBomDetailNdLdr : public TBomNdLdr {
 public:
  std::string ItemCode, DefaultRevision;
  // Stays 0 when the item has no default revision; headers placed directly under the item use it
  // as their bill.
  double DefaultBomNo = 0;
  int ItemKind = ikUnknown;
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override;
  // An item row is not part of a revision of its own. The one it is used in is given by
  // GetParentRevision.
  std::string GetRevision() const override { return {}; }
  std::string GetParentItem() const override { return ParentItemFromAbove(); }
  std::string GetParentRevision() const override { return ParentRevisionFromAbove(); }
  std::string CellText(int column, const std::string& text, ui::TAlignment& alignment) const override;
  // Does nothing here; each kind of item row decides which cost columns it fills.
  virtual void SetCost(double cost) {}

 protected:
  void SetGlyph(int kind);
};

class TBomRootItemNdLdr : public TBomDetailNdLdr {
 public:
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void AttachToNode(ui::TTreeListNode* node) override;
  std::string CellText(int column, const std::string& text, ui::TAlignment& alignment) const override;
  void SetCost(double cost) override;
};

class TBomComponentNdLdr : public TBomDetailNdLdr {
 public:
  // Quantity including scrap, already scaled through all levels above. Components further down
  // multiply by it, and SetCost uses it for the total.
  double TotalQty = 0;
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void AttachToNode(ui::TTreeListNode* node) override;
  std::string CellText(int column, const std::string& text, ui::TAlignment& alignment) const override;
  void SetCost(double cost) override;
};

class TBomOutputNdLdr : public TBomDetailNdLdr {
 public:
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  // Goes past the item version on purpose, so no child classes are added and an output never opens
  // into its own bill.
  void DefineChildLoaders() override { coreui::TdxTreeNodeLoader::DefineChildLoaders(); }
  void AttachToNode(ui::TTreeListNode* node) override;
  void SetCost(double cost) override;
};

class TBomMethodNdLdr : public TBomNdLdr {
 public:
  std::string ParentItem, Revision;
  // BomNo selects the lines of the headers below; Batch is the quantity those lines are stated for
  // and divides the parent quantity.
  double BomNo = 0, Batch = 0;
  bool IsDefault = false;
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override;
  std::string GetItemText() const override;
};

// Grouping rows that hold no data of their own besides the bill number, which they pass on from
// the revision or item above to their children.
class TBomHdrNdLdr : public TBomNdLdr {
 public:
  double BomNo = 0;
  std::string GetItemText() const override;
  bool DrawsCaptions() const override;

 protected:
  void HeaderSql(const coreui::TdxTreeNodeLoader& parent, const std::string& from, const std::string& countColumn,
                 std::string& sql) const;
  // The selected icon is image + 1, so each header takes two pictures: 14 and 15, 16 and 17, 18
  // and 19.
  void AttachHeader(ui::TTreeListNode* node, const char* caption, int image);
};

class TBomComponentHdrNdLdr : public TBomHdrNdLdr {
 public:
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override { AttachHeader(node, "Components", 14); }
  std::string CaptionFor(int column) const override;
};

class TBomOutputHdrNdLdr : public TBomHdrNdLdr {
 public:
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override { AttachHeader(node, "Outputs", 16); }
  std::string CaptionFor(int column) const override;
};

class TBomStageHdrNdLdr : public TBomHdrNdLdr {
 public:
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override { AttachHeader(node, "Routing", 18); }
  std::string CaptionFor(int column) const override;
};

// A routing step, always a leaf since it adds no child classes. Its item text is the stage itself,
// while item and revision are reached through the GetParent methods.
class TBomStageNdLdr : public TBomNdLdr {
 public:
  std::string Stage;
  void GetChildSql(const coreui::TdxTreeNodeLoader& parent, std::string& sql) const override;
  void AttachToNode(ui::TTreeListNode* node) override;
  std::string GetItemText() const override { return Stage; }
  std::string GetRevision() const override { return {}; }
  std::string GetParentItem() const override { return ParentItemFromAbove(); }
  std::string GetParentRevision() const override { return ParentRevisionFromAbove(); }
  std::string CellText(int column, const std::string& text, ui::TAlignment& alignment) const override;
};

}  // namespace bom
