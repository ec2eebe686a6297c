#pragma once
// The panels in which a user edits item selection criteria: three-way check panels for make or purchase,
// status, one-off and for sale, one entry panel per searchable criterion, and for bill-of-material lists
// a BOM-type panel and a revision panel; and the drop-down that hosts such a frame under a screen's
// criteria button.
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "areas/items/master/item_criteria_obj.h"
#include "core/ui/criteria/criteria_frame.h"
#include "core/ui/lookups/drop_down.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// What the item lists search by free text after a reset: item ID, description, unit of measure, category.
constexpr TSearchChoices kListTextSearchChoices =
    (1u << icItemId) | (1u << icDescription) | (1u << icUom) | (1u << icCategory);

// Three-way check panels with their fixed box captions.
template <class Self>
class TCritPnlTriValOf : public coreui::TCritPnlTriValChx {
 public:
  using coreui::TCritPnlTriValChx::TCritPnlTriValChx;
  coreui::TCritPnlChx* CreateLike(ui::TComponent* owner) const override { return ui::Create<Self>(owner); }
};
class TCritPnlMorP : public TCritPnlTriValOf<TCritPnlMorP> {
 public:
  using TCritPnlTriValOf::TCritPnlTriValOf;
  std::string GetDefaultCaption(int index) const override { return index == 0 ? "Mfg" : "Purch"; }
};
class TCritPnlStatus : public TCritPnlTriValOf<TCritPnlStatus> {
 public:
  using TCritPnlTriValOf::TCritPnlTriValOf;
  std::string GetDefaultCaption(int index) const override { return index == 0 ? "Active" : "Inactive"; }
};
class TCritPnlCustom : public TCritPnlTriValOf<TCritPnlCustom> {
 public:
  using TCritPnlTriValOf::TCritPnlTriValOf;
  std::string GetDefaultCaption(int index) const override { return index == 0 ? "Normal" : "One-Off"; }
};
class TCritPnlForSale : public TCritPnlTriValOf<TCritPnlForSale> {
 public:
  using TCritPnlTriValOf::TCritPnlTriValOf;
  std::string GetDefaultCaption(int index) const override { return index == 0 ? "Sale" : "No Sale"; }
};

// Five boxes, one per BOM type (bit k for box k).
class TCritPnlBomType : public coreui::TCritPnlChx {
 public:
  using coreui::TCritPnlChx::TCritPnlChx;
  int GetCount() const override { return 5; }
  std::string GetDefaultCaption(int index) const override { return BomTypeCaption(static_cast<TBomType>(index)); }
  coreui::TCritPnlChx* CreateLike(ui::TComponent* owner) const override {
    return ui::Create<TCritPnlBomType>(owner);
  }
  TSetOfBomType GetBomTypes() const;
  void SetBomTypes(TSetOfBomType types);
};

// A text entry of at most the given number of characters.
class TCritPnlItemTxt : public coreui::TCritPnlTxtEnt {
 public:
  TCritPnlItemTxt(ui::TComponent* owner, int maxLength) : coreui::TCritPnlTxtEnt(owner), maxLength_(maxLength) {}
  void AfterConstruction() override;

 private:
  int maxLength_;
};

class TCritPnlCategory : public coreui::TCritPnlChxSqlEnt {
 public:
  explicit TCritPnlCategory(ui::TComponent* owner)
      : coreui::TCritPnlChxSqlEnt(owner, "SELECT CATEGORY, CATEGORY FROM ICATEG ORDER BY 1",
                                  "SELECT COUNT(*) FROM ICATEG") {}
};

// A user-defined item field: a check list of the ADDFIELDS values when the field is validated against
// a list of 1 to 500 values, a free text otherwise.
class TCritPnlUdfTxt : public coreui::TCritPnlChxSqlEnt {
 public:
  TCritPnlUdfTxt(ui::TComponent* owner, int criterion);
  int Criterion;
  std::string FieldLabel;
  base::TStringList Values;
  void CheckListSize() override;
  void LoadItems() override;
};

class TCritPnlSupplier : public coreui::TCritPnlPopDrpEnt {
 public:
  using coreui::TCritPnlPopDrpEnt::TCritPnlPopDrpEnt;
  coreui::TFrmPopDrpSQLLookup* CreateLookup() override;
};
class TCritPnlManufacturer : public coreui::TCritPnlPopDrpEnt {
 public:
  using coreui::TCritPnlPopDrpEnt::TCritPnlPopDrpEnt;
  coreui::TFrmPopDrpSQLLookup* CreateLookup() override;
};
class TCritPnlCustomer : public coreui::TCritPnlPopDrpEnt {
 public:
  using coreui::TCritPnlPopDrpEnt::TCritPnlPopDrpEnt;
  coreui::TFrmPopDrpSQLLookup* CreateLookup() override;
};

class TCritPnlMethod : public coreui::TCritPnlDrpSqlEnt {
 public:
  explicit TCritPnlMethod(ui::TComponent* owner)
      : coreui::TCritPnlDrpSqlEnt(owner, "SELECT DESCRIPT||' ('||METHOD||')', METHOD FROM BOMMDTYPE ORDER BY 1") {}
};

// The panel of a criterion number (0 to 20; any other number gives the make-or-purchase panel).
coreui::TCritPnlMaker ItemCritPanelMaker(int criterion);

class TfraItemCrit : public coreui::TfraCriteria {
 public:
  explicit TfraItemCrit(ui::TComponent* owner = nullptr);

  std::vector<int> CheckKinds, EntryKinds;
  std::set<int> CopyKinds;
  int NoOfAddFields = -1;  // -1: not read yet
  std::array<bool, 6> UdfIsText{};

  bool SelectDefaultEntry() override;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
  bool PanelChanged(coreui::TCritPnl* panel) override;
  bool LoadFromCriteria() override;
  bool SaveToCriteria() override;
  void InitSearchMode() override;
  void CreateCheckPanels() override;
  void CreateEntryPanels() override;
  bool ShouldCopyPanel(coreui::TCritPnlChx* panel) const override;
  virtual void DefineCheckPanels();
  virtual void DefineEntryPanels();
  virtual void CreateCriterionEntryPanels();

  void AddCheckKind(int n) { CheckKinds.push_back(n); }
  bool AddEntryKind(int n);
  bool IsUdfTextField(int n);

  TItemCriteriaObj& GetItemCriteria() const { return dynamic_cast<TItemCriteriaObj&>(*GetCriteria()); }
  coreui::TCritPnlTriValChx* CheckPanel(int n) const;
  coreui::TCritPnlEnt* EntryPanel(int n) const;
  int GetCheckValue(int n) const;
  void SetCheckValue(int n, int value);
  std::string GetEntryText(int n) const;
  bool IsEntryTicked(int n) const;
  bool IsStartsWithTicked(int n) const;
  void SetEntry(int n, const std::string& text, bool startsWith, bool ticked);
  void SetEntryTextOrList(int n, const core::TTextOrList& value, bool ticked);
  void GetEntryTextOrList(int n, core::TTextOrList& value) const;
  void SaveCriterion(int n);

 protected:
  std::string* TextCriterion(int n) const;
  core::TTextOrList* TextOrListCriterion(int n) const;
  bool loading_ = false;
};

class TfraBomItemCrit : public TfraItemCrit {
 public:
  using TfraItemCrit::TfraItemCrit;
  TCritPnlBomType* BomTypePanel = nullptr;
  TCritPnlMethod* MethodPanel = nullptr;

  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
  bool PanelChanged(coreui::TCritPnl* panel) override;
  bool LoadFromCriteria() override;
  bool SaveToCriteria() override;
  void CreateCheckPanels() override;
  void CreateCriterionEntryPanels() override;
  TBomItemCritObj& GetBomCriteria() const { return dynamic_cast<TBomItemCritObj&>(*GetCriteria()); }
};

// "Item Lookup Criteria": a criteria frame dropped down under a host screen's criteria button.
class TfrmDrpDwnItemCrit2 : public coreui::TfrmDropDownSize {
 public:
  explicit TfrmDrpDwnItemCrit2(ui::TComponent* owner = nullptr);
  void AfterConstruction() override;

  ui::TPanel* pnlButtons = nullptr;
  ui::TButton *btnOK = nullptr, *btnCancel = nullptr, *btnReset = nullptr;

  virtual TfraItemCrit* CreateCritFrame();
  TfraItemCrit* GetCritFrame() const { return frame_; }
  TItemCriteriaObj& GetCriteria() const { return frame_->GetItemCriteria(); }
  void btnOKClick() { AcceptDropDown(); }
  void btnCancelClick() { CancelDropDown(); }
  void btnResetClick();

 protected:
  void DoShow() override;

 private:
  TfraItemCrit* frame_ = nullptr;
};

}  // namespace items
