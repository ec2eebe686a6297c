#pragma once
// The base of the screens that edit a whole master table in memory through a table object: a main grid,
// further pages of dependent rows, and one Save that writes everything (Cancel reloads). Nothing reaches
// the database while the user edits.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "areas/bom/workcentres/wc_table_objs.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace bom {

class TFrmTableObj : public ui::TForm {
 public:
  explicit TFrmTableObj(ui::TComponent* owner = nullptr);
  ~TFrmTableObj() override;
  void AfterConstruction() override;

  static constexpr ui::TColor kReadOnlyColor = static_cast<ui::TColor>(15330541);  // E9ECED

  ui::TPageControl* pgcMain;
  ui::TTabSheet* tbsMain;
  ui::TDBGrid* grdMain;
  ui::TPanel *pnlTools, *pnlBottom, *pnlButtons, *pnlNav;
  ui::TCheckBox* chxIncludeInactive;
  ui::TButton *btnAddMain, *btnDelMain, *btnOutpMain, *btnSave, *btnCancel, *btnClose, *btnNavPrior, *btnNavNext;
  ui::TDBEdit *edtNavId, *edtNavDescr;
  ui::TDBCheckBox* chkNavActive;
  ui::TActionList* actsMain;
  ui::TAction *actAddMain, *actDelMain, *actOutpMain, *actSave, *actCancel, *actClose;

  std::string SingularName, PluralName, IdCaption;
  bool Modified = false;
  bool OpenedByShow = false;

  core::TTableEditObj& TableObj() { return *tableObj_; }
  db::TDataSource& MainSource() { return TableObj().DataSource(); }
  bool HasPendingChanges();
  // FormCloseQuery: false keeps the screen open.
  bool CanCloseScreen();
  void RefreshActions();  // every action's UpdateAction, as the idle loop runs them

  // ---- Steps a screen may replace, in the order the set-up runs them.
  virtual void InitForm();
  virtual void DoneForm();
  virtual void LoadRows();
  virtual void LoadData();
  virtual void SetNames() = 0;
  virtual void DeriveNames();
  virtual std::unique_ptr<core::TTableEditObj> CreateTableObj() = 0;
  virtual void HookTableObj();
  virtual void DefineSubPages() {}
  virtual void SetupMainGrid();
  virtual void SetupSubGrids() {}
  virtual void SetupNavPanel();
  virtual void SetupPages();
  virtual void SetupDetail() {}
  virtual void SetupMainActions();
  virtual void SetupOtherActions() {}
  virtual void ShowMainPage();
  virtual void FocusMainGrid();
  virtual void TableObjChanged();
  virtual void TableObjLoaded() {}
  virtual void TableObjClosed() {}
  virtual void IncludeInactiveClick();
  virtual void PageChanging(bool& allow);
  virtual void PageChanged();
  // The next or previous main row, when the page may be left.
  void StepMainRow(bool forward);
  // A process grid's Active column, shaded where current or pending methods use an active process (it cannot be
  // made inactive), with the hidden usage counts.
  static void AddProcessActiveColumns(ui::TDBGrid* grid);
  // A process grid emptied and begun: its band, the hidden work centre and the upper-case Process ID (returned).
  static ui::TGridColumn* BeginProcessGrid(ui::TDBGrid* grid, const std::string& band, const std::string& centreCaption);
  // Typed text in the column's editor goes upper case.
  static void EditUpperCase(ui::TGridColumn* column);
  // An action of the screen's list.
  ui::TAction* MakeAction(const std::string& name, const std::string& caption, const std::string& hint,
                          std::function<void()> run);
  virtual void SetupShortcuts();
  virtual void BindSubPage(int index);
  virtual void ShowNavPanel(bool show);
  virtual void SuspendDisplay(bool on);
  virtual void UpdateAction(ui::TAction* action, bool& handled);
  virtual bool SaveChanges();  // true when saved
  virtual void CancelChanges();
  virtual void CloseScreen();
  virtual void AddMainRow();
  virtual void DeleteMainRow();
  virtual void OutputMainGrid();
  virtual void CreateOutputExclusions(base::TStringList& list);
  const base::TStringList& GetOutputExclusions();

  // ---- Helpers.
  static void BindRowColumns(ui::TDBGrid* grid);
  void SetStandardCaptions(ui::TGridColumn* id, ui::TGridColumn* descr, ui::TGridColumn* active);
  // The sub-table of the current main row: made and loaded when create is set, else only a loaded one.
  using TSubTableGetter = std::function<core::TTableEditObj*(bool create)>;
  int RegisterSubPage(TSubTableGetter table, ui::TTabSheet* sheet, bool showNav, ui::TAction* deleteAction,
                      ui::TAction* addAction, const std::string& keyColumn, ui::TWinControl* detailPanel,
                      ui::TDBGrid* grid);
  template <class T>
  TSubTableGetter SubTableOf() {
    return [this](bool create) -> core::TTableEditObj* {
      core::TTableEditObj& main = TableObj();
      if (!main.EditDataSet().Active() || main.GetRowCount() == 0) return nullptr;
      if (create) return &main.GetSubTable<T>();
      T* found = nullptr;
      main.FindSubTable(found);
      return found;
    };
  }
  // The process page's actions over a process sub-table of the work centre in the main row: add and delete
  // (the sub-page registration runs them), output of the grid, the current process's where-used screen and its
  // update in the routings.
  struct TProcessActions {
    ui::TAction *Add, *Delete, *Output, *WhereUsed, *Update;
  };
  TProcessActions MakeProcessActions(bool subcontract, ui::TDBGrid* const* grid, TSubTableGetter processes,
                                     const std::string& updateCaption, const std::string& updateHint);
  core::TTableEditObj* AddSubRow(int index);
  void DeleteSubRow(int index);
  void ConfirmDeleteSubRow(core::TTableEditObj& subTable, const std::string& keyColumn);
  // Key columns of the grid editable on new rows only; never-editable columns read only on every row.
  void RegisterNewRowColumns(ui::TDBGrid* grid, core::TTableEditObj& object);
  void AddReadOnlyColumns(ui::TDBGrid* grid, const std::vector<std::string>& fields);
  // True when the sheet is the active page, with ok the outcome of the check of the current row.
  bool ValidatePage(ui::TTabSheet* sheet, core::TTableEditObj& object, bool& ok);
  void OutputGrid(ui::TDBGrid* grid, const base::TStringList* exclusions);

 protected:
  struct TSubData {
    TSubTableGetter Table;
    ui::TTabSheet* Sheet = nullptr;
    bool ShowNav = false;
    ui::TAction *DeleteAction = nullptr, *AddAction = nullptr;
    std::string KeyColumn;
    ui::TWinControl* Detail = nullptr;
    ui::TDBGrid* Grid = nullptr;
    std::unique_ptr<db::TDataSource> Source;
  };
  struct TEditNewData {
    ui::TDBGrid* Grid = nullptr;
    core::TTableEditObj* Object = nullptr;
    base::TStringList KeyColumns, ReadOnlyColumns;
  };
  std::vector<TSubData> SubPages;
  std::vector<std::unique_ptr<TEditNewData>> EditNewData;
  bool IsKeyCellEditable(TEditNewData& data, const std::string& field);

 private:
  void BuildLayout();
  std::unique_ptr<core::TTableEditObj> tableObj_;
  std::unique_ptr<base::TStringList> exclusions_;
  bool inSetup_ = false;
};

// The one open instance of each screen class: created on the first show, loaded when it is not showing,
// brought up again by a second show.
template <class T>
T* ShowTableObjScreen() {
  T*& instance = T::Instance();
  if (!instance) instance = ui::Create<T>(&ui::Application());
  instance->OpenedByShow = true;
  if (!instance->Visible()) instance->LoadData();
  instance->Show();
  return instance;
}

template <class T>
bool IsTableObjScreenShowing() {
  return T::Instance() && T::Instance()->Visible();
}

template <class T>
std::string GetTableObjScreenCaption() {
  return T::Instance() ? T::Instance()->Caption() : std::string();
}

}  // namespace bom
