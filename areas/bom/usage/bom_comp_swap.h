#pragma once
// "BOM Component Replace": a stock item or descriptor replaced by another stock item on the component lines
// that use it directly. The user picks the component, ticks the lines of the bills that use it, picks the
// replacement and replaces; a replacement that sits above the component in any structure is refused. Each run
// is a batch (BOM_COMP_SWAP with a line row per changed BOMDEL row in BOM_COMP_SWAP_LINES), listed newest
// first on the "&History" page.
#include <memory>
#include <string>

#include "core/ui/grid/sql_grid.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"

namespace bom {

// ---- Lookups of the screen

// Items that are a component of some bill.
class TItemBomCompCrit : public coreui::TLookupCriteriaOf<TItemBomCompCrit, coreui::TItemLookCrit> {
 public:
  void AddFilterWhere() override;

 protected:
  void AddVariantKeyWhere() override;
};

class TFrmPopDrpItemBomComp : public coreui::TFrmPopDrpItemLookup {
 public:
  using coreui::TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemBomCompCrit>(); }
};

// Descriptors that are a component of some bill.
class TDescrBomCompCrit : public coreui::TLookupCriteriaOf<TDescrBomCompCrit, coreui::TDescriptorCrit> {
 protected:
  void AddExtraWhere() override;
};

class TFrmPopDrpDescrBomComp : public coreui::TFrmPopDrpDescriptor {
 public:
  using coreui::TFrmPopDrpDescriptor::TFrmPopDrpDescriptor;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TDescrBomCompCrit>(); }
};

// Active items only: the status choice is fixed.
class TItemActiveLookCrit : public coreui::TLookupCriteriaOf<TItemActiveLookCrit, coreui::TItemLookCrit> {
 public:
  TItemActiveLookCrit();
};

class TFrmPopDrpActItem : public coreui::TFrmPopDrpItemLookup {
 public:
  using coreui::TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemActiveLookCrit>(); }
  // The active item whose code is exactly the text, made the current row; false when there is none.
  bool FindExactItem(const std::string& code);
  // The component line values of the current item: INVTYPE, DESCTYPE, FIXORVAR, CITEMCODE, DESCRIPT, UOM.
  void GetReplacementFields(core::TFieldNameVals& values);
};

// ---- Batch history

class TBomCompBatchCrit : public coreui::TSqlGridCriteria {
 public:
  void AddColumns() override;
  void AddFrom() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TBomCompBatchLineCrit : public coreui::TSqlGridCriteria {
 public:
  double Batch = -1;  // the batch listed; none matches -1
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TBomCompBatchLineFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  void InitForm() override;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TBomCompBatchLineCrit>();
  }
  void MasterScrolled(coreui::TFrmSqlGrid* master) override;
  TBomCompBatchLineCrit& LineCriteria() { return static_cast<TBomCompBatchLineCrit&>(Criteria()); }
};

class TBomCompBatchFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  void InitForm() override;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TBomCompBatchCrit>(); }
  TBomCompBatchLineFrm* Lines() { return dynamic_cast<TBomCompBatchLineFrm*>(Detail()); }
  bool Loaded() const { return loaded_; }
  void RefreshData() override;

 private:
  bool loaded_ = false;
};

// ---- The screen

class TFrmBomCompSwap : public coreui::TVyxForm {
 public:
  explicit TFrmBomCompSwap(ui::TComponent* owner = nullptr);
  ~TFrmBomCompSwap() override;

  // The open screen, else a new one; on the "&Replace" page with both component edits cleared, the
  // where-used list closed, in stock-item mode.
  static void ShowComponentReplace();
  static TFrmBomCompSwap* Instance();

  ui::TPageControl* pgcMain = nullptr;
  ui::TTabSheet *tbsReplace = nullptr, *tbsHistory = nullptr;
  ui::TGroupBox* gbxCompType = nullptr;
  ui::TRadioButton *rbtStockItem = nullptr, *rbtDescriptor = nullptr;
  ui::TButtonEdit *edtCurComp = nullptr, *edtCurDescr = nullptr, *edtReplaceItem = nullptr;
  ui::TLabel *lblCurComp = nullptr, *lblCurCompDescr = nullptr, *lblReplace = nullptr, *lblReplaceDescr = nullptr;
  ui::TButton *btnReplace = nullptr, *btnCurWhereUsed = nullptr, *btnReplWhereUsed = nullptr,
             *btnOutputWhereUsed = nullptr, *btnOutputBatch = nullptr, *btnClose = nullptr;
  ui::TDBGrid* grdOneLevel = nullptr;
  ui::TActionList* ActionList1 = nullptr;
  ui::TAction *actReplace = nullptr, *actCurWhereUsed = nullptr, *actReplWhereUsed = nullptr,
              *actOutputWhereUsed = nullptr;
  TBomCompBatchFrm* BatchFrm = nullptr;

  db::TQuery qryBomChildLevels{"qryBomChildLevels"}, qryAncestorOverlap{"qryAncestorOverlap"};
  db::TMemData dxOneLevel{"dxOneLevel"};
  db::TDataSource dsOneLevel;

  bool IsStockItemMode() const { return itemMode_; }
  // The code of the component chosen in the current mode; empty when none.
  std::string CurrentComponent() const;
  std::string ReplacementCode() const;

  void SetStockItemMode(bool stockItem);
  void ClearComponent();
  // Takes the component as chosen in the lookup of the current mode, with its description.
  void SetComponent(const std::string& code, const std::string& description);
  void SetReplacement(const std::string& code, const std::string& description);
  // A code typed into the component edit (left with Tab or Enter) is taken as the lookup would give it, when it
  // is a component of some bill; else the edit is cleared with a warning.
  void TakeTypedComponent();
  // The same for the replacement: an active stock item.
  void TakeTypedReplacement();
  void LoadWhereUsed();
  void ActionList1Update();
  // True when the replacement sits above the component in some bill (the warning shown); nothing written.
  bool CheckCircular();
  void actReplaceExecute();
  void edtCurCompClick(int button);
  void edtReplaceItemButtonClick(int button);
  void actCurWhereUsedExecute();
  void actReplWhereUsedExecute();
  void actOutputWhereUsedExecute();
  void ShowHistory();
  void RefreshHistory();
  TBomCompBatchFrm* History();

  TFrmPopDrpItemBomComp* ItemLookup();
  TFrmPopDrpDescrBomComp* DescrLookup();
  TFrmPopDrpActItem* ActiveItemLookup();

 private:
  void BuildReplacePage();
  void DefineWhereUsedTable();
  bool CanReplace();
  void FormCloseQuery(bool& canClose);
  void CloseData();
  bool itemMode_ = true, creating_ = true;
  std::string shownComponent_;  // the component whose where-used list is loaded
  TFrmPopDrpItemBomComp* itemLookup_ = nullptr;
  TFrmPopDrpDescrBomComp* descrLookup_ = nullptr;
  TFrmPopDrpActItem* activeLookup_ = nullptr;
};

}  // namespace bom
