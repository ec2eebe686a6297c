#pragma once
// The "Bills of Manufacturing" editor: the bill list, the revisions of the current bill and, for the current
// revision, its routing with tasks, its components with references and its secondary outputs. All data lives
// in the form's data module; the form decides which levels are loaded, which tabs the bill's type shows,
// when a revision is read-only and which actions may run.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/bom/editor/bom_obj_mgr.h"
#include "areas/bom/editor/dm_bom.h"
#include "platform/base/string_list.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/db/query.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmDropMenu;
}

namespace ui {
class TDBMemo;
class TDBEdit;
}  // namespace ui

namespace bom {

class TFraStageDtlsBom;
class TfrmDrpDwnItmCritBom;
}  // namespace bom
namespace coreui {
class TFrmGridSettingsLimited;
class TFormOutputer;
class TFrmPopDrpItemBomLNo;
class TFrmPopDrpSecOutLookup;
class TFrmPopDrpDescriptorActiveOnly;
class TFrmPopDrpDSetList;
}  // namespace coreui
namespace core {
class TGridDeltaProps;
}
namespace bom {
using TCompsArray = std::vector<ui::TControl *>;
using TBomCompsArray = std::array<TCompsArray, coreui::BomLevelCount>;

class TfrmBOM : public ui::TForm {
 public:
  explicit TfrmBOM(ui::TComponent *owner = nullptr);
  ~TfrmBOM() override;

  ui::TPageControl *pgcBom = nullptr, *pgcStage = nullptr, *pgcSubComponents = nullptr;
  ui::TTabSheet *tbsBomList, *tbsMethod, *tbsStage, *tbsComponent, *tbsOutput, *tbsIndentView, *tbsTreeView;
  ui::TTabSheet *tbsStageTask, *tbsCompRef, *tbsCompNotes;
  // By level: grdBomList, grdBomMaster, grdStage, grdComponent, grdOutput, grdStageTask, grdCompRef.
  std::array<ui::TDBGrid *, coreui::BomLevelCount> Grids{};
  ui::TActionList *actLstBom = nullptr;
  ui::TLabel *txtBomDescr, *txtBomType, *txtSelectedMethod, *lblChunk;
  ui::TPanel *pnlRecCount = nullptr, *pnlNext = nullptr;
  ui::TButton *btnNext = nullptr;
  ui::TImage *imgBomNav = nullptr, *imgMethodNav = nullptr;
  ui::TCheckBox *chxSelMthdCurrent = nullptr;
  ui::TPanel *navBom = nullptr, *navMethod = nullptr;

  TDmBom &Dm() { return *dm_; }
  bool Editable() const { return editable_; }
  bool ParentActive() const { return parentActive_; }
  TBomLevels Pending() const { return pending_; }
  // The action of that name; throws when there is none.
  ui::TAction &Action(const std::string &name) const;
  std::vector<ui::TAction *> AllActions() const;
  // Runs the enabling table over every action.
  void UpdateActions();
  // True when the level's grid refuses edits (every column read-only).
  bool IsLevelReadOnly(TBomLevel level) const;
  bool IsColumnReadOnly(TBomLevel level, const std::string &field) const;
  ui::TTabSheet *LevelTab(TBomLevel level) const;

  // ---- Loading
  bool LoadForItem(const std::string &itemCode);
  bool LoadByBomLno(double bomLno);
  bool LoadAtComponent(double bomDno, double bomMno);
  bool LoadAtStage(double stageUid, double bomMno);
  void ReloadList(ui::TTabSheet *tab);
  void SetViewOnly();
  virtual void PrepareToShow();
  virtual void ResetListCriteria();
  virtual void CloseLevels();

  // ---- Tabs
  void ShowTab(ui::TTabSheet *tab);          // as the user choosing it: may be refused
  void SetTabsForType();
  void RefreshTabCaptions();
  void RefreshHeader();
  void RefreshPaging();
  void btnNextClick();

  // ---- Commands
  void SaveBom();
  void CancelBom();
  bool ConfirmPendingChanges(const std::string &action);
  bool RequireNoPendingChanges(const std::string &action);
  bool AppendLevelRow(TBomLevel level, const TDmBom::TFillProc &fill = {});
  bool DeleteLevelRow(TBomLevel level);
  void PrintLink(const std::string &reportCode);
  void AssignShortcuts();
  // Every control of the active tab is enabled while the tab's own level has rows.
  void EnableTabControls();
  // Opens the menu of further actions under that button ("btnBomStageAdd", "btnLinks", ...).
  coreui::TFrmDropMenu *ShowDropMenu(const std::string &button);
  const base::TStringList &LeftOutColumns(TBomLevel level);
  static const base::TStringList &IndentLeftOutColumns();
  void GridOutput(TBomLevel level);
  void RenumberLevel(TBomLevel level, const std::string &sortColumn, const std::string &keyColumn);
  void SortByColumn(TBomLevel level, const std::string &field);

  // ---- Bill and revision actions
  void AddBom();
  void DeleteBom();
  // A copy of the current bill (to a new parent item) or of the current revision (on this bill).
  void CopyBomOrMethod(bool wholeBill);
  void NewMethod();
  void DeleteMethod();
  void UndoMethod();
  void ChangeMethodStatus();
  void ChangeBomType();
  coreui::TBomShape CurrentShape();
  db::TMemData dxErrors{"dxErrors"};  // the lines and sequences that keep a revision from being Current
  const std::vector<std::string> &NewParents() const { return newParents_; }
  const std::vector<std::string> &NewRevisions() const { return newRevisions_; }

  // ---- Routing sequences and tasks
  TBomFrmObjMgr &ObjMgr() { return *objMgr_; }
  ui::TButton *btnTaskTempl = nullptr;
  void AddWorkCentreSequence();
  void AddSubcontractSequence();
  void GenerateRouting();
  void ReplaceSequence();
  void ResequenceRouting();
  void AddTaskFromTemplate();
  // The quantity of the revision's inquiries: the batch size of a Batch bill, STDCOSTQTY otherwise.
  double InquiryQuantity();
  // The UTILIZATION a new work-centre sequence takes, the chosen process's being given.
  double NewSequenceUtilization(double processUtilization);

  // ---- Components, references and secondary outputs
  void AddStockComponent();
  void AddDescriptorComponent();
  void AddSpeedEntryComponents();
  void SwapComponent();
  void AddSecondaryOutput();
  void RenumberComponents();
  void ViewComponentSubBom();
  // A read-only modal editor on that bill; false when there is none.
  static bool ViewSubBom(double bomLno);
  // The sequence and work centre a new line takes: the last line with a sequence, else the routing's first.
  void AddDefaultSequence(core::TFieldNameVals &values);
  // The routing copied into a table of its own (STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE,
  // STAGEUID); false while the routing level is not active.
  bool FillStageCopy(db::TMemData &copy);
  bool OpenStageLookup();
  void CloseStageLookup() { dxStageLookup.Close(); }
  // The Sequence pick list at the focused line, on the first sequence beginning with the text.
  void ShowSequencePickList(const std::string &startText);
  void ComponentKeyPress(char32_t &key);
  void ComponentKeyDown(int &key);
  void OutputKeyPress(char32_t &key);
  // The item codes above the bill's parent, reread for the current parent.
  const base::TStringList &RefreshAncestors();
  db::TMemData dxStageLookup{"dxStageLookup"};
  coreui::TFrmPopDrpItemBomLNo *StockLookup();
  coreui::TFrmPopDrpSecOutLookup *OutputLookup();
  coreui::TFrmPopDrpDescriptorActiveOnly *DescriptorLookup();
  coreui::TFrmPopDrpDSetList *SequencePickList() const { return stageList_; }

  // ---- The list's criteria
  ui::TPanel *pnlFilterLookup = nullptr, *pnlChx = nullptr, *pnlBtnLookup = nullptr;
  ui::TButtonEdit *edtTextSearch = nullptr;
  ui::TButton *btnLookup = nullptr, *btnCriteriaReset = nullptr;
  TfrmDrpDwnItmCritBom *CriteriaDropDown = nullptr;
  // The quick panels and the search text into the criteria frame, then ApplyListCriteria.
  void SearchAndApply();
  // True when the frame's criteria differed from the module's and the list was reloaded with them.
  virtual bool ApplyListCriteria();
  void RefreshCriteriaControls();
  void btnLookupClick();
  void btnCriteriaResetClick();
  void edtTextSearchButtonClick(int button);
  // The list and indented grids' column settings; the persistent editor keeps what the user chose.
  virtual void CustomizeListGrid();
  virtual void ResetListGrid() {}
  virtual void CustomizeIndentGrid();
  virtual void ResetIndentGrid() {}
  coreui::TFrmGridSettingsLimited *GridSettings(bool indent) const { return gridSettings_[indent ? 1 : 0]; }

  // ---- Controls bound to the levels: notes, header edits, the stage details under the routing grid
  ui::TDBMemo *memBLNote = nullptr, *memMethNote = nullptr, *memTaskNotes = nullptr, *memCompNotes = nullptr,
              *memOutPutNotes = nullptr;
  ui::TDBEdit *edtPrimOut = nullptr, *edtOutDescr = nullptr, *edtTavikWantBS = nullptr, *edtTavikWantOutBS = nullptr;
  ui::TDBEdit *edtCostRatio = nullptr, *edtSecRatio = nullptr;
  TFraStageDtlsBom *FraStageDtlsBom = nullptr;
  const TBomCompsArray &LevelControls() const { return levelControls_; }
  // Header and note controls of the levels leave their data sources while the module saves or outputs.
  void DetachLevelControls(TBomLevels levels);
  void AttachLevelControls(TBomLevels levels);

  // ---- Indented and tree views: the current revision exploded through every level of sub-bills
  db::TMemData dxBomTreeView{"dxBomTreeView"};
  db::TDataSource dsBomTreeView;
  db::TQuery qryBomTreeView;
  ui::TDBGrid *grdBomIndentView = nullptr;
  ui::TTreeList *grdBomTreeView = nullptr;
  ui::TButton *btnFullExpand = nullptr, *btnFullCollapse = nullptr, *btnShowGrid = nullptr;
  bool TreeGridLines() const { return treeGridLines_; }
  void BuildExplosion();
  // Rebuild the view only while its tab is the active, visible one.
  void RefreshIndentView();
  void RefreshTreeView();
  void RefreshViews();
  void FullCollapseTree();
  static std::string ExplosionTypeText(const std::string &invType, const std::string &subBomType);
  static int ExplosionImageId(const std::string &invType, const std::string &morp, bool hasSubBom,
                              const std::string &subBomType);

  // ---- Opening
  static bool EditBomForItem(const std::string &itemCode);
  static bool ViewBomForItem(const std::string &itemCode);
  // Read-only, on the revision and, unless BOMDNO is 0, on that component line; false when not found.
  static bool ViewBomComponent(double bomMno, double bomDno);

 protected:
  virtual void InitForm();
  // The grid customise and reset controls, shown by the persistent editor only.
  void ShowGridCustomizing(bool show);
  bool LoadByKeys();
  bool LoadAtLevelRow(double bomMno, TBomLevel level, double key, ui::TTabSheet *tab);

 private:
  void BuildLayout();
  void BuildViews();
  void BuildLevelControls();
  void BuildCriteriaControls();
  void CustomizeGrid(ui::TDBGrid &grid, int slot, const std::vector<std::string> &leftOut);
  void SetControlsReadOnly(TBomLevel level, bool readOnly);
  TBomLevels HeaderLevels() const;
  void DefineExplosionTable();
  void BuildActions();
  void BuildComponentActions();
  void BuildRoutingActions();
  // The action's OnExecute runs the body.
  void RunOn(const char *name, std::function<void()> body);
  // The action's OnExecute reverts the level's pending changes.
  void RevertOn(const char *name, TBomLevel level);
  void ClearComponentStageMarks();
  void HookStageCopy();
  void AttachComponentColumns(TBomLevel level);
  void BuildActionButtons();
  // A column whose cells show a glyph and a word (and its buttons): wide enough for the longest word.
  static void WidenForGlyphAndWords(ui::TGridColumn &column, const std::vector<std::string> &words);
  static std::vector<std::string> BomTypeNames();
  // A button that carries the action; an action without a caption of its own takes the button's.
  ui::TButton *ActionButton(ui::TWinControl *parent, const std::string &name, const char *action,
                            const std::string &caption, int left, int width = 84);
  void SetupGrid(TBomLevel level);
  void AttachCellDrawing(TBomLevel level);
  void HookKeyColumn(TBomLevel level);
  void ResortEditedKeys();
  ui::TAction *Act(const std::string &name, const std::string &caption, const std::string &hint,
                   std::function<void()> run = {});
  void HookModule();
  void LevelScrolled(TBomLevel level);
  void ApplyReadOnlyRules();
  void SetLevelsReadOnly(TBomLevels levels, bool readOnly);
  TBomLevels TabLevels(ui::TTabSheet *tab, bool ownOnly) const;
  void TabChanging(bool &allow);
  void TabChanged();
  bool CanAdd(TBomLevel level);
  bool UndoFor(TBomLevel level) const;
  bool Loaded(TBomLevel level);
  bool RevisionEditable();
 public:
  bool StatusButtonEnabled();

 private:

  std::unique_ptr<TDmBom> dm_;
  std::unique_ptr<TBomFrmObjMgr> objMgr_;
  bool treeGridLines_ = true;
  TBomCompsArray levelControls_;
  std::array<coreui::TFrmGridSettingsLimited *, 2> gridSettings_{};
  std::array<std::vector<std::string>, 2> leftOutCustom_;
  coreui::TFormOutputer *treeOutputer_ = nullptr;
  std::vector<ui::TControl *> rememberedControls_;
  bool editable_ = true, parentActive_ = true;
  TBomLevels pending_ = 0, readOnly_ = 0, editedKeys_ = 0;
  std::map<std::string, ui::TAction *> actions_;
  std::vector<ui::TGridColumn *> remembered_;
  std::vector<std::string> newParents_, newRevisions_;
  base::TStringList ancestors_;
  coreui::TFrmPopDrpItemBomLNo *stockLookup_ = nullptr;
  coreui::TFrmPopDrpSecOutLookup *outputLookup_ = nullptr;
  coreui::TFrmPopDrpDescriptorActiveOnly *descriptorLookup_ = nullptr;
  coreui::TFrmPopDrpDSetList *stageList_ = nullptr;
  std::array<bool, coreui::BomLevelCount> gridReady_{};
  std::array<base::TStringList, coreui::BomLevelCount> leftOut_;
};

// The variant of the main menu: one per run, beside other screens.
class TFrmBOMPersist : public TfrmBOM {
 public:
  explicit TFrmBOMPersist(ui::TComponent *owner = nullptr);
  ~TFrmBOMPersist() override;
  static TFrmBOMPersist *Instance();
  static void ShowBomScreen();
  static bool ShowBomForItem(const std::string &itemCode);
  static bool ShowBomStage(double stageUid, double bomMno);
  static bool IsBomScreenShowing();
  static std::string GetBomScreenCaption();

  void PrepareToShow() override;
  void ResetListCriteria() override;
  void CloseLevels() override;
  bool ApplyListCriteria() override;
  void CustomizeListGrid() override;
  void ResetListGrid() override;
  void CustomizeIndentGrid() override;
  void ResetIndentGrid() override;
  core::TGridDeltaProps *ListLayout() const { return listLayout_.get(); }
  core::TGridDeltaProps *IndentLayout() const { return indentLayout_.get(); }

 private:
  std::unique_ptr<core::TGridDeltaProps> listLayout_, indentLayout_;
};

// The refusal of a component whose item is made to order, as the database names it.
constexpr const char *CtoComponentException = "E_BOM_CTO_COMPONENT";

}  // namespace bom
