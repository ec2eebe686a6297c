#pragma once
// Speed entry: many items with quantities picked from an item list in one pass and handed to the caller
// in the "Selected Items" rows.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "areas/items/master/item_list.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/sql_lookups.h"
#include "platform/db/mem_data.h"
#include "platform/ui/model/timer.h"

namespace items {

// The quantity dialog of one item.
class TDlgItemEntry : public coreui::TVyxDialog {
 public:
  TDlgItemEntry(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                const std::string& itemIdCaption);
  void AfterConstruction() override;
  ui::TEdit *edtItemId, *edtDescript, *edtUnit, *edtQty;
  ui::TLabel* lblQty = nullptr;

  virtual std::string GetQtyCaption() const { return "Qty"; }
  virtual bool HasChanged() const;
  double GetQty() const;
  void SetQty(double qty);  // also the starting quantity
  double StartQty() const { return startQty_; }
  // The key the user typed to open the dialog starts the quantity when it shows; 0 selects the whole text.
  void SetTypedKey(char key) { typedKey_ = key; }
  void UpdateOk();
  int ControlWidth() const { return controlWidth_; }

 protected:
  struct TRow {
    ui::TLabel* Label;
    ui::TControl* Control;
  };
  std::vector<TRow> rows_;
  virtual void CreateRows();
  virtual void LayoutRows();
  virtual void FitWidth();
  virtual void AfterLayout() {}
  void ShowHook() override;
  ui::TLabel* AddRow(const std::string& caption, ui::TControl* control, int position = -1);
  ui::TEdit* ReadOnlyText(const std::string& name);
  int TextWidth(const std::string& text) const;

 private:
  std::string unitCaption_, descCaption_, itemIdCaption_;
  double startQty_ = 0;
  char typedKey_ = 0;
  bool laidOut_ = false;
  int captionWidth_ = 75, controlLeft_ = 81, controlWidth_ = 0, initialClientWidth_ = 0;
};

class TFraItemCritItemListSpeed : public TFraItemCritItemList {
 public:
  using TFraItemCritItemList::TFraItemCritItemList;
  void InitSearchMode() override {
    TFraItemCritItemList::InitSearchMode();
    CopyKinds = {icMorP};
  }
};

class TFrmDrpDwnItmCritItemListSpeed : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraItemCritItemListSpeed>(this); }
};

// What the item list tells the window: the item of a row, the key typed on it, and whether to remove it.
struct TItemSelectObj {
  virtual ~TItemSelectObj() = default;
  std::string ItemCode, Description, Uom;
  char Key = 0;
  bool Remove = false;
  int ListRow = -1;
};

struct TItemSelectBomObj : TItemSelectObj {
  std::string Morp, SubBomType;
  base::Variant SubBomLno;
};

class TFrmItemListSpeed : public TFrmItemList {
 public:
  using TFrmItemList::TFrmItemList;
  ui::TGridColumn *colSelector = nullptr, *colQty = nullptr;
  ui::TGridColumn *colItemCode = nullptr, *colDescript = nullptr, *colUom = nullptr;
  std::string ItemIdCaption, DescCaption, UnitCaption;
  std::function<void(const TItemSelectObj& notice)> OnSelect;
  std::function<std::string(const std::string& itemCode)> QtyText;

  void InitForm() override;
  void BeforeLoad() override;
  void CreateColumns() override;
  TfrmDrpDwnItemCrit2* CreateCriteriaDropDown() override { return ui::Create<TFrmDrpDwnItmCritItemListSpeed>(this); }
  void HookToolbarPanel(coreui::TCritPnlChx* clone) override;
  virtual std::unique_ptr<TItemSelectObj> CreateSelectObj() { return std::make_unique<TItemSelectObj>(); }
  virtual void FillSelectObj(char key, bool remove);
  void GridKeyDown(int& key, ui::TShiftState shift);
  void GridKeyPress(char32_t& key);
  void NotifySelect(char key, bool remove);
  // The item code of a row as shown; empty past the rows.
  std::string ItemCodeAt(int row);

 protected:
  std::unique_ptr<TItemSelectObj> selectObj_;
  std::string FieldText(const char* name) const;
};

class TFrmSpeedEntItem : public ui::TForm {
 public:
  explicit TFrmSpeedEntItem(ui::TComponent* owner = nullptr);
  ~TFrmSpeedEntItem() override;
  void AfterConstruction() override;

  ui::TPanel *pnlTop, *pnlSelected;
  ui::TLabel* lblSelected;
  ui::TButton *btnTransfer, *btnCancel;
  ui::TDBGrid* grdEntries;
  ui::TGridColumn *colMinus = nullptr, *colEntryQty = nullptr;
  ui::TTimer* timDrag;
  db::TMemData dxEntries;
  std::unique_ptr<db::TDataSource> dsEntries;
  TFrmItemListSpeed* ItemList = nullptr;
  TDlgItemEntry* EntryDialog = nullptr;
  std::map<std::string, double> Quantities;

  virtual void InitForm();
  virtual TFrmItemListSpeed* GetListClass();
  virtual TDlgItemEntry* CreateEntryDialog(const std::string& unit, const std::string& desc, const std::string& id);
  virtual void PrepareAddDialog(const TItemSelectObj& notice, bool found);
  virtual void PrepareEditDialog();
  virtual void DialogToEntry();
  // After a row was written from the dialog, and after one was removed (wasLast: it was the last row).
  virtual void EntryUpdated() {}
  virtual void EntryRemoved(bool wasLast) { (void)wasLast; }

  void SelectFromList(const TItemSelectObj& notice);
  bool LocateEntry(const std::string& itemCode);
  void AppendEntry();
  void UpdateEntry();
  void RemoveEntry(const std::string& itemCode);
  void RemoveByCode(const std::string& itemCode);
  void EditEntry(char key);
  // A selected row dropped on another: it moves to stand before the target (record numbers from 1).
  void MoveEntry(int fromRecNo, int toRecNo);
  void ClearAll();
  void SetExcludedItems(const base::TStringList& codes);
  void RefreshList() { ItemList->Search(); }
  const double* findItemCdQty(const std::string& itemCode) const;
  void UpdItemCdQty(const std::string& itemCode, double qty) { Quantities[itemCode] = qty; }
  std::string DrawQtyCol(const std::string& itemCode) const;
  void actTransferExecute() { SetModalResult(ui::mrOk); }
  void actCancelExecute() {
    ClearAll();
    SetModalResult(ui::mrCancel);
  }
  void ActionList1Update() { btnTransfer->SetEnabled(dxEntries.Active() && !dxEntries.IsEmpty()); }

  void grdEntriesKeyDown(int& key, ui::TShiftState shift);
  void grdEntriesKeyPress(char32_t& key);
  void grdEntriesDblClick();
  void grdEntriesMouseDown(int x, int y);
  void ItemListMouseDown(int x, int y);
  void GridDragMouseUp() { timDrag->SetEnabled(false); }
  void timDragTimer();
  void GridDragOver(ui::TComponent* sender, ui::TComponent* source, int x, int y, bool& accept);
  void GridDragDrop(ui::TComponent* sender, ui::TComponent* source, int x, int y);
  void GridEndDrag() { dragRow_ = -1; }
  void GridEnter(ui::TDBGrid& grid);
  void GridExit(ui::TDBGrid& grid);

 protected:
  // Adds a grid column over a field of the selected rows at a place (-1: the end).
  ui::TGridColumn* AddEntryColumn(const std::string& field, const std::string& caption, int width, int index = -1);
  // The fields and grid columns the variants add to the selected rows.
  virtual void DefineEntryFields() {}
  virtual void CreateEntryColumns() {}
  std::string EntryCodeAt(int row);

 private:
  void DrawPlusMinus(ui::TCellDrawInfo& info, const char* sign);
  ui::TDBGrid* dragGrid_ = nullptr;
  int dragRow_ = -1;
};

// The sales-order lines' speed entry: for-sale items that are not phantom assemblies.
class TFrmSpeedEntItemSO : public TFrmSpeedEntItem {
 public:
  using TFrmSpeedEntItem::TFrmSpeedEntItem;
  void InitForm() override;
  void ResetForSale();
};

// ---- stages -----------------------------------------------------------------------------------------

// The stages a row may take, over the window's stage list.
class TFrmStageLookup : public coreui::TFrmPopDrpDSetList {
 public:
  using coreui::TFrmPopDrpDSetList::TFrmPopDrpDSetList;
  std::string KeyFieldName = "STAGE", WorkCentreFieldName = "WORKCENTERNAME";
};

// An edit drawn flat, with a plain window border.
class TEditFlat : public ui::TEdit {
 public:
  using ui::TEdit::TEdit;
};

class TDlgItemEntryStage : public TDlgItemEntry {
 public:
  TDlgItemEntryStage(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                     const std::string& itemIdCaption);
  TEditFlat* edtSequence = nullptr;
  ui::TEdit* edtWorkCenter = nullptr;
  ui::TSpeedButton *btnStageLookup = nullptr, *btnStageClear = nullptr;
  TFrmStageLookup* StageLookup = nullptr;
  std::string StartStage;

  std::string GetQtyCaption() const override { return "Usage Qty"; }
  bool HasChanged() const override;
  void SetStage(const std::string& stage, const std::string& workCentre);
  void OpenStageLookup(const std::string& searchText);
  void ClearStage() { SetStage({}, {}); }
  void SequenceKeyDown(int& key);
  void SequenceKeyPress(char32_t& key);

 protected:
  void CreateRows() override;
  void AfterLayout() override;
};

class TDlgItemEntryBom : public TDlgItemEntryStage {
 public:
  using TDlgItemEntryStage::TDlgItemEntryStage;
  std::string Morp, SubBomType;
  base::Variant SubBomLno;
};

// Speed entry whose rows also carry the stage (sequence) and its work centre.
class TFrmSpeedEntItemStage : public TFrmSpeedEntItem {
 public:
  using TFrmSpeedEntItem::TFrmSpeedEntItem;
  db::TMemData dxStageLookup;
  TFrmStageLookup* StageLookup = nullptr;
  std::string RunningStage, RunningWorkCentre;

  void InitForm() override;
  TDlgItemEntry* CreateEntryDialog(const std::string& unit, const std::string& desc, const std::string& id) override;
  void PrepareAddDialog(const TItemSelectObj& notice, bool found) override;
  void PrepareEditDialog() override;
  void EntryUpdated() override;
  void EntryRemoved(bool wasLast) override;
  void DialogToEntry() override;
  TDlgItemEntryStage& StageDialog() const { return dynamic_cast<TDlgItemEntryStage&>(*EntryDialog); }
  void SetStageId(const std::string& stage);
  void SetStageWorkCentre(const std::string& workCentre);
  // STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE and STAGEUID, the table made.
  static void DefineStageLookupFields(db::TMemData& stages);

 protected:
  virtual void CreateStageLookup();
  void DefineEntryFields() override;
  void CreateEntryColumns() override;
  void RememberRunning();
  void GiveRunningDefault();
  ui::TGridColumn *colStage = nullptr, *colStageWc = nullptr;
};

// Job lines: the stages come from the job's routing.
class TFrmSpeedEntItemJob : public TFrmSpeedEntItemStage {
 public:
  using TFrmSpeedEntItemStage::TFrmSpeedEntItemStage;
  void InitForm() override;
  int LoadJobStages(const std::string& jobNo);
};

// The BOM list also reads the item's own bill of material (number and type).
class TItemCritItemListBom : public TItemCritItemList {
 public:
  void AddFrom() override;
  void AddColumns() override;
};

class TFraCritItmLstSpdBom : public TFraItemCritItemListSpeed {
 public:
  using TFraItemCritItemListSpeed::TFraItemCritItemListSpeed;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override { return std::make_unique<TItemCritItemListBom>(); }
  void CreateCheckPanels() override;
};

class TFrmDrpDwnCritItmLstSpdBom : public TfrmDrpDwnItemCrit2 {
 public:
  using TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  TfraItemCrit* CreateCritFrame() override { return ui::Create<TFraCritItmLstSpdBom>(this); }
};

class TFrmItmLstSpdBom : public TFrmItemListSpeed {
 public:
  using TFrmItemListSpeed::TFrmItemListSpeed;
  TfrmDrpDwnItemCrit2* CreateCriteriaDropDown() override { return ui::Create<TFrmDrpDwnCritItmLstSpdBom>(this); }
  std::unique_ptr<TItemSelectObj> CreateSelectObj() override { return std::make_unique<TItemSelectBomObj>(); }
  void FillSelectObj(char key, bool remove) override;
};

// Bill-of-material components: each row also says whether the item is made or bought and which bill it has.
class TFrmSpeedEntItemBom : public TFrmSpeedEntItemStage {
 public:
  using TFrmSpeedEntItemStage::TFrmSpeedEntItemStage;
  void InitForm() override;
  TFrmItemListSpeed* GetListClass() override;
  TDlgItemEntry* CreateEntryDialog(const std::string& unit, const std::string& desc, const std::string& id) override;
  void PrepareAddDialog(const TItemSelectObj& notice, bool found) override;
  void PrepareEditDialog() override;
  void DialogToEntry() override;
  // The list leaves out items whose own bill is a Phantom bill, from its next search on.
  void SetExcludePhantomBoms();
  void DefineEntryFields() override;
  void CreateEntryColumns() override;
  TDlgItemEntryBom& BomDialog() const { return dynamic_cast<TDlgItemEntryBom&>(*EntryDialog); }
};

// The text of the "Type" cell: "Item", or the caption of the item's own BOM type.
std::string BomRowTypeText(const std::string& morp, const base::Variant& subBomLno, const std::string& subBomType);

}  // namespace items
