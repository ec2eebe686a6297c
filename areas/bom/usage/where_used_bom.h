#pragma once
// The where-used inquiry of a stock item or descriptor: the bills that use it directly ("BOM Parent"),
// every path from it up to the top-level products ("Where Located"), a tree of those bills ("Tree View")
// and the sales kits that contain it ("Sales Kits"). The paths come from SP_BOM_CHILD_LEVEL; each view
// fills when its page is shown and is dropped when the component or a filter changes. One window serves
// the whole program; a modal variant explains why a stock item's status may not change.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/bom/editor/bom_tree_frames.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace bom {

// The root of the where-used tree: only the bills whose parent item is in ItemCodes.
class TBomInListSetLink : public TBomsRootLink {
 public:
  TBomInListSetLink();
  // Sorted, without duplicates; item codes differ by case.
  base::TStringList ItemCodes;
  // A statement of one column CODE giving the same codes: when set, the bills are joined to its rows
  // in place of a list of the codes in the statement.
  std::string ItemCodesSql;
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};

// The database access of the where-used tree. The tree opens every bill on the paths down to the
// component, the same bill often under several paths: the input lines of all those bills are read by one
// statement first, and each bill's component set is then answered from memory instead of a statement of
// its own. Any other statement goes to the database as usual.
class TWhereUsedSqlAccess : public coreui::TVyxSqlAccessObj {
 public:
  using coreui::TVyxSqlAccessObj::TVyxSqlAccessObj;
  // The input lines of the current revisions on the paths from the component up.
  // The revisions come from the statement given (one column BOMMNO), else from the explosion of the component.
  void Prefetch(const std::string& component, const std::string& revisionsSql = {});
  void ClearCache();
  db::TDataSet& OpenQuery(const std::string& sql, const db::TParams* params) override;
  int CachedSets() const { return static_cast<int>(cache_.size()); }
  // Statements sent to the database since the access was made.
  int StatementsRun() const { return statementsRun_; }
  const std::vector<std::string>& Statements() const { return statements_; }

 private:
  // The rows of lines_ each bill's statement gives, in order.
  std::map<std::string, std::vector<int>> cache_;
  db::TMemData lines_, served_;
  int statementsRun_ = 0;
  std::vector<std::string> statements_;
};

// The hand over a node, and a double-click that opens the bill or the component line under it.
class TBomWhereUsedTVMgr : public coreui::THideRltnNdTVMgr {
 public:
  explicit TBomWhereUsedTVMgr(ui::TComponent* owner = nullptr);
  ~TBomWhereUsedTVMgr() override;
  bool OverItem = false;
  void SetTreeView(coreui::TTreeViewNdClss* value) override;
  void TreeMouseMove(ui::TComponent* sender, ui::TShiftState shift, int x, int y) override;
  // Each set is read at once: the count the base would read first tells nothing a load does not.
  void LoadChildNodes(coreui::TMgrNodeLink* link) override;
  void TreeDblClick();
};

// Bills with their components, opened along the paths to the component; its nodes are drawn out.
class TFraBomWhereUsed : public TFraBomCompsOnlyTree {
 public:
  using TFraBomCompsOnlyTree::TFraBomCompsOnlyTree;
  std::string ItemCode;  // the code the tree was built for
  // The current revisions on the paths (one column BOMMNO), whose lines are read at once; empty: the frame
  // explodes the item's structure for them itself.
  std::string PathRevisionsSql;
  TBomInListSetLink& InListLink() const { return static_cast<TBomInListSetLink&>(*RootLink()); }
  base::TStringList& ItemCodes() const { return InListLink().ItemCodes; }

  void LoadTree() override;
  void ClearTree() override;
  // From the selection on in the tree's node order, round the end, to the next node of the item.
  void SelectNextMatch(bool forward);
  // The item code of a stock-item component, the parent of a bill, the code of a descriptor line; else empty.
  static std::string NodeCode(const ui::TTreeNode* node);
  void CustomDrawNode(ui::TCanvas& canvas, ui::TTreeNode* node, bool& defaultDraw);

 protected:
  void SetupTreeView(coreui::TTreeViewNdClss& view) override;
  coreui::TRltnNdTVMgr* CreateTreeManager() override;
  coreui::TSqlAccessObj* CreateAccessObject() override;
  std::unique_ptr<TBomsRootLink> CreateRootLink() override;

 private:
  void VisitForMatch(ui::TTreeNode* node, ui::TTreeNode*& found);
  void SelectAndShow(ui::TTreeNode* node);
};

class TFrmWhereUsedBom;
// The class of where-used window to make: it stands for the function that makes one.
struct TWhereUsedFormClass {
  TFrmWhereUsedBom* (*Create)(ui::TComponent* owner);
};
template <class T>
const TWhereUsedFormClass& WhereUsedClassOf() {
  static const TWhereUsedFormClass formClass{[](ui::TComponent* owner) -> TFrmWhereUsedBom* {
    return ui::Create<T>(owner);
  }};
  return formClass;
}

class TFrmWhereUsedBom : public ui::TForm {
 public:
  explicit TFrmWhereUsedBom(ui::TComponent* owner = nullptr);
  ~TFrmWhereUsedBom() override;

  ui::TGroupBox* gbDetails = nullptr;
  ui::TButtonEdit* edtCOMPONENT = nullptr;
  ui::TDBEdit *edtDESCRIPT = nullptr, *edtUM = nullptr, *edtSTATUS = nullptr;
  ui::TLabel *lblComponent = nullptr, *lblDescript = nullptr, *lblUM = nullptr, *lblStatus = nullptr;
  ui::TButton* btnClose = nullptr;
  ui::TPanel* pnlControl = nullptr;
  ui::TButton* btnOutput = nullptr;
  ui::TLabel* lblMsg = nullptr;
  ui::TCheckBox *chxActiveRevision = nullptr, *chxExcludeInactive = nullptr, *chxIncludeArchived = nullptr;
  ui::TPageControl* pgcWhereUsed = nullptr;
  ui::TTabSheet *tbsOneLevel = nullptr, *tbsMultiLevel = nullptr, *tbsTreeView = nullptr, *tbsKitSet = nullptr;
  ui::TDBGrid *grdOneLevel = nullptr, *grdMultiLevelView = nullptr, *grdSalesKits = nullptr;
  ui::TPanel* pnlTreeButtons = nullptr;
  ui::TButton *btnTreePrev = nullptr, *btnTreeNext = nullptr, *btnCollapse = nullptr, *btnExpand = nullptr;
  TFraBomWhereUsed* FraWhereUsed = nullptr;

  db::TQuery qryComponentData, qryBomChildLevels, qrySalesKits;
  db::TMemData dxOneLevel, dxMultiLevelView;
  db::TDataSource dsComponentData, dsOneLevel, dsMultiLevelView, dsSalesKits;

  const std::string& Component() const { return component_; }
  bool IsItem() const { return isItem_; }

  // The open window, else a new one of the class owned by the application.
  static TFrmWhereUsedBom* GetInstance(const TWhereUsedFormClass& formClass);
  static TFrmWhereUsedBom* Instance();
  static void ShowForItem(const TWhereUsedFormClass& formClass, const std::string& itemCode);
  static void ShowForDescriptor(const TWhereUsedFormClass& formClass, const std::string& descriptorId);
  // A stock item when the line type starts with "S" (any case), else a descriptor.
  static void ShowForLineType(const TWhereUsedFormClass& formClass, const std::string& lineType,
                              const std::string& code);
  // Asks the kind of component and picks it; nothing when either is cancelled.
  static void ChooseAndShow(const TWhereUsedFormClass& formClass);

  void SetIsItem(bool isItem);
  void SetComponent(const std::string& code);
  void RefreshQueries();
  std::string BuildChildLevelsSql() const;
  // The item codes on the paths of the open where-used rows (their parents and components), one column
  // CODE; empty when the rows are closed.
  std::string BuildPathCodesSql() const;
  std::string BuildPathRevisionsSql() const;  // the current revisions on the paths, one column BOMMNO
  void CloseQueries();
  void PageChanged();
  void FillOneLevel();
  void FillMultiLevel();
  void FillTreeView();
  void FillSalesKits();
  // The read-only editor on the revision and, unless BOMDNO is 0, its line; both must be numbers.
  static bool OpenBomLine(const base::Variant& bomMno, const base::Variant& bomDno);
  void btnOutputClick();
  void CheckBoxClicked(ui::TCheckBox* box);

  void grdOneLevelDblClick();
  void grdMultiLevelViewDblClick();
  void grdSalesKitsDblClick();

 protected:
  virtual void InitForm();
  virtual void RefreshOnActivate();
  virtual void DoneForm(ui::TCloseAction& action);
  void DoCreate() override;
  void DoClose(ui::TCloseAction& action) override;
  bool archivedShown() const;

 private:
  void BuildLayout();
  void BuildOneLevelGrid();
  void BuildSalesKitGrid();
  void HookGridMouse(ui::TDBGrid* grid, ui::TPoint& last);
  void ShowStatusColumn();
  // The inquiry whose rows BOM_WHERE_USED_ROWS holds under Id for this window.
  struct TWhereUsedRun {
    int64_t Id = 0;
    std::string Item;
    bool DefaultOnly = false, ExcludeInactive = false, ExcludeArchived = false, Filled = false;
    bool Same(const TWhereUsedRun& o) const {
      return Item == o.Item && DefaultOnly == o.DefaultOnly && ExcludeInactive == o.ExcludeInactive &&
             ExcludeArchived == o.ExcludeArchived;
    }
  };
  TWhereUsedRun run_;

  std::string component_;
  bool isItem_ = true;
  bool shared_ = false;
  ui::TPoint lastOneLevel_, lastMultiLevel_, lastSalesKits_;
};

// Picks its component itself, through the button of the component edit.
class TFrmWhereUsedBomPickable : public TFrmWhereUsedBom {
 public:
  using TFrmWhereUsedBom::TFrmWhereUsedBom;
  void edtCOMPONENTButtonClick();

 protected:
  void InitForm() override;
};

// The explanation of a refused status change: modal, its own window, never the shared one.
class TFrmWhereUsedMsg : public TFrmWhereUsedBom {
 public:
  using TFrmWhereUsedBom::TFrmWhereUsedBom;
  static int ShowStatusBlocked(const TWhereUsedFormClass& formClass, const std::string& itemCode);

 protected:
  void InitForm() override;
  void RefreshOnActivate() override {}
  void DoneForm(ui::TCloseAction& action) override;
};

}  // namespace bom
