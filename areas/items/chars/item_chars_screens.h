#pragma once
// Which characteristics an item carries: the add/remove screen (several characteristics at once, or only
// the one it was opened for) and the item's characteristics page of the Stock Items screen with its print
// flags and the history of assignments.
#include <memory>
#include <string>

#include "core/ui/grid/sql_grid.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

// The characteristics an item could carry, assigned ones first; inactive ones only when assigned.
std::string ItemCharListSql(bool withSerialized);

class TFrmDefineItemChars : public ui::TForm {
 public:
  TFrmDefineItemChars(ui::TComponent* owner, bool multiSelect);
  ~TFrmDefineItemChars() override;

  ui::TPanel *pnlHeader, *pnlBottom;
  ui::TLabel *lblItemID, *lblDescription, *lblAssigned;
  ui::TDBGrid* Grid;
  ui::TButton *btnUpdate, *btnCancel;
  std::unique_ptr<db::TQuery> qryItem, qryList;
  std::unique_ptr<db::TMemData> memList;
  std::unique_ptr<db::TDataSource> dsList;

  void Setup(const std::string& itemCode, bool addMode);
  void Load();
  // Ticks (add mode, with its print flag) or unticks (remove mode) the characteristic; true when found.
  bool PreselectChar(const std::string& charName);
  void ClickAssigned();  // the current row
  void ClickPrint();
  void btnUpdateClick();
  void btnCancelClick();
  bool HasChanges() const { return btnUpdate->Enabled(); }
  // Rows this mode may change: unassigned ones when adding, assigned ones when removing.
  bool RowChangeable();

  const std::string& ItemCode() const { return itemCode_; }
  bool AddMode() const { return addMode_; }

 protected:
  void UpdateButtons(bool changed);
  void FormCloseQuery(bool& canClose);
  std::string itemCode_;
  bool addMode_ = true, multiSelect_ = true;
  bool closing_ = false;
};

class TFrmDefItemChrsMulti : public TFrmDefineItemChars {
 public:
  explicit TFrmDefItemChrsMulti(ui::TComponent* owner = nullptr) : TFrmDefineItemChars(owner, true) {}
};

class TFrmDefItemChrSingle : public TFrmDefineItemChars {
 public:
  explicit TFrmDefItemChrSingle(ui::TComponent* owner = nullptr) : TFrmDefineItemChars(owner, false) {}
};

// Opens the variant modally with the characteristic ticked (add) or unticked (remove); the modal result.
template <class T>
ui::TModalResult ShowAddChars(const std::string& itemCode, const std::string& charName);
template <class T>
ui::TModalResult ShowRemoveChars(const std::string& itemCode, const std::string& charName);
ui::TModalResult ShowDefineItemChars(TFrmDefineItemChars* form, const std::string& itemCode,
                                     const std::string& charName, bool addMode);
template <class T>
ui::TModalResult ShowAddChars(const std::string& itemCode, const std::string& charName) {
  return ShowDefineItemChars(ui::Create<T>(nullptr), itemCode, charName, true);
}
template <class T>
ui::TModalResult ShowRemoveChars(const std::string& itemCode, const std::string& charName) {
  return ShowDefineItemChars(ui::Create<T>(nullptr), itemCode, charName, false);
}

// "Item Characteristics History": when each characteristic was added to the item and removed again.
class TItmCharHisCrit : public coreui::TSqlGridCriteria {
 public:
  std::string ItemCode;
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TItemSQLGrdFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TItmCharHisCrit>(); }
  TItmCharHisCrit& HistCriteria() { return static_cast<TItmCharHisCrit&>(Criteria()); }
};

// The "Item Characteristics" page.
class TFrmDisplayItemChars : public ui::TForm {
 public:
  explicit TFrmDisplayItemChars(ui::TComponent* owner = nullptr);
  ~TFrmDisplayItemChars() override;

  ui::TPanel *pnlTitle, *pnlHeader, *pnlButtons;
  ui::TLabel *lblTitle, *lblItem;
  ui::TButton *btnAdd, *btnRemove, *btnCharHistory;
  ui::TDBGrid* Grid;
  std::unique_ptr<db::TQuery> qryList;
  std::unique_ptr<db::TMemData> memList;
  std::unique_ptr<db::TDataSource> dsList;
  TItemSQLGrdFrm* HistoryGrid = nullptr;

  // Creates the page in the parent once and loads the item when it differs from the one shown.
  static TFrmDisplayItemChars* ShowInPanel(TFrmDisplayItemChars*& holder, const std::string& itemCode,
                                           ui::TWinControl* parent);
  void LoadItem(const std::string& itemCode);
  // Writes the changed print flags; true.
  bool SaveIfChanged();
  void ClickAssigned();  // the current row: adding or removing that characteristic
  void ClickPrint();
  void btnAddClick() { StartChange(true, {}); }
  void btnRemoveClick() { StartChange(false, {}); }
  void btnCharHistoryClick();

  bool Changed = false;
  const std::string& ItemCode() const { return itemCode_; }

 private:
  void StartChange(bool addMode, const std::string& charName);
  std::string itemCode_;
  bool loaded_ = false;
};

}  // namespace items
