/*
 * Declares a form that runs the SELECT of a criteria object through its own query and data source
 * and shows the rows in Grid1. A subclass must supply CreateCriteria; the other virtual methods
 * have a default to extend or replace. The criteria object holds the select builder and the column
 * set, and the form keeps its button definitions in a list. One detail form at a time can hang
 * below the grid, and a counter tells whether scroll notices are suspended.
 */
#pragma once
// Small screens that show the result of one SELECT in a grid with a row of buttons under it. A subclass gives
// the criteria (columns and SELECT) and its buttons; the form is shown modally, embedded in another control,
// or dropped down under a button, and may host a second SQL grid below as a detail of the current row.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/sql/select_builder.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Owns the builder and the column set and cannot be copied. Builder() and Columns() give
// references into them, so a caller must not keep the result of Columns() across ClearColumns,
// which destroys the old set.
class TSqlGridCriteria {
 public:
  TSqlGridCriteria();
  virtual ~TSqlGridCriteria() = default;
  TSqlGridCriteria(const TSqlGridCriteria&) = delete;
  TSqlGridCriteria& operator=(const TSqlGridCriteria&) = delete;
  // The columns are defined once the object is whole (a constructor cannot reach the subclass's).
  void Initialize();

  virtual void GetSQL(std::string& sql);
  virtual void BuildSelect();
  virtual void AddColumns() {}
  virtual void AddFrom() {}
  virtual void AddWhere() {}
  virtual void AddOrderBy() {}
  virtual void FinishSelect() {}
  // Replaces the whole set instead of emptying it. The key field name is stored in the set too, so
  // SetKeyField has to be called after this, not before.
  virtual void ClearColumns() { columns_ = std::make_unique<TGridColDefs>(); }
  // An override that skips this base version and ClearColumns adds to the columns already there,
  // so a second run would double them.
  virtual void DefineColumns() { ClearColumns(); }
  virtual bool HasDynamicColumns() { return false; }

  TGridColDef* AddColumn(const std::string& fieldName, const std::string& caption);
  void SetKeyField(const std::string& name) { columns_->KeyFieldName = name; }
  core::TSelectBuilder& Builder() { return *builder_; }
  TGridColDefs& Columns() { return *columns_; }

 private:
  std::unique_ptr<core::TSelectBuilder> builder_;
  std::unique_ptr<TGridColDefs> columns_;
};

// Plain data that is copied by value into the list. Glyph and Control are bare pointers, so a copy
// shares the same image and control.
struct TBtnDef {
  std::string Caption;
  std::string Hint;
  ui::TImage* Glyph = nullptr;  // not owned
  int NumGlyphs = 1;
  short Area = 1;  // 0 left panel, 1 right panel, 2 centre panel
  ui::TModalResult ModalResult = ui::mrNone;
  bool IsDefault = false;
  bool IsCancel = false;
  ui::TNotifyEvent OnClick;
  ui::TControl* Control = nullptr;
  bool IsSpeedButton = false;
};
using TBtnDefList = std::vector<TBtnDef>;

class TFrmSqlGrid : public ui::TForm {
 public:
  // The drop-down that hosts a dropped SQL grid; its cancel callback runs once.
  class TfrmDropDownSubFrm : public TfrmDropDownSize {
   public:
    using TfrmDropDownSize::TfrmDropDownSize;
    std::function<void()> OnCancelOnce;
    std::function<void()> OnClosed;
    void CancelDropDown() override;

   protected:
    void DoClose(ui::TCloseAction& action) override;
  };

  explicit TFrmSqlGrid(ui::TComponent* owner = nullptr);
  ~TFrmSqlGrid() override;

  ui::TImage *imgCheck, *imgCross, *imgRedCross, *imgFind, *imgUndo, *imgOutput;
  ui::TPanel *pnlBottom, *pnlLeft, *pnlRight, *pnlFloat, *pnlCenter, *pnlTitle, *pnlGrid;
  ui::TDBGrid* Grid1 = nullptr;

  virtual void InitForm();
  virtual std::unique_ptr<TSqlGridCriteria> CreateCriteria() = 0;
  // Empties the list so that an override which calls this first can run again without doubling its
  // buttons.
  virtual void DefineButtons() { btnDefs_.clear(); }
  virtual void CreateGrid();
  virtual void ArrangePanels();
  virtual void LayoutButtons();
  virtual void DoneForm();
  virtual void DoShowGrid();
  virtual void DoActivate() {}
  virtual void ApplyColumns();
  virtual void OpenQuery();
  virtual void CloseQuery();
  virtual void BeforeScroll();
  virtual void AfterScroll();
  virtual void MasterScrolled(TFrmSqlGrid* master) {}
  virtual void OkClick();
  virtual void CancelClick();
  virtual void OutputGrid();
  virtual void RefreshData();
  virtual void CloseData();

  void btnOKClick() { OkClick(); }
  void btnCancelClick() { CancelClick(); }

  int AddButtonDef();
  int AddCloseButton(short area);
  TBtnDefList& ButtonDefs() { return btnDefs_; }

  // The new form is owned by the owner of the control, not by the control, and only then placed
  // inside it. The control is read at once, so it must not be null.
  template <class T>
  static T* CreateInControl(ui::TWinControl* control) {
    T* form = ui::Create<T>(control->Owner());
    form->EmbedIn(control);
    return form;
  }
  // Returns the first direct child of the sheet that is a T or derives from T, and creates one
  // only when there is none. Repeated calls therefore give the same form while it stays on the
  // sheet; a form nested deeper is not found.
  template <class T>
  static T* GetOnTabSheet(ui::TWinControl* sheet) {
    for (int i = 0; i < sheet->ControlCount(); ++i)
      if (auto* form = dynamic_cast<T*>(sheet->Controls(i))) return form;
    return CreateInControl<T>(sheet);
  }
  void EmbedIn(ui::TWinControl* control);
  void DropDownUnder(ui::TControl& control, bool releaseOnClose);
  void DropDownAt(const ui::TRect& rect, bool releaseOnClose);
  TfrmDropDownSubFrm* DropDownHost() const { return dropDownHost_; }

  // Keeps a single detail form. Two calls with the same T reuse it and only attach it again; a
  // call with a type it does not match frees it first, so pointers from earlier calls die then.
  // The final static_cast holds because detail_ has by then passed the dynamic_cast or was just
  // created as a T.
  template <class T>
  T* ShowDetailGrid(const std::string& caption) {
    if (detail_ && !dynamic_cast<T*>(detail_)) {
      detail_->Free();
      detail_ = nullptr;
    }
    if (!detail_) detail_ = ui::Create<T>(this);
    AttachDetail(detail_, caption);
    return static_cast<T*>(detail_);
  }
  // The detail to create when the form is shown.
  std::function<TFrmSqlGrid*(TFrmSqlGrid& master)> DetailFactory;
  std::string DetailCaption;
  void AttachDetail(TFrmSqlGrid* detail, const std::string& caption);
  TFrmSqlGrid* Detail() const { return detail_; }
  ui::TPanel* DetailPanel() const { return detailPanel_; }
  ui::TSplitter* DetailSplitter() const { return detailSplitter_; }

  void SetTitle(const std::string& text);
  bool ShowTitle = true;
  bool FindColumn(const std::string& fieldName, ui::TGridColumn*& column) const;
  bool SetColumnVisible(const std::string& fieldName, bool visible);
  db::TField& FieldByName(const std::string& name);
  std::string GetFieldText(const std::string& name);
  double GetFieldFloat(const std::string& name);
  bool HasRecords();
  bool LocateRow(const std::string& fields, const std::vector<base::Variant>& values, db::TLocateOptions options);

  bool IsUpdating() const { return updating_ > 0; }
  // A count and not a flag, so suspensions can nest: after two calls it stands at 2, and
  // IsUpdating stays true until it is back at 0.
  void SuspendScrollNotify() { ++updating_; }
  void ResumeScrollNotify();

  // These three dereference their pointers without a check. CreateCriteria is pure virtual and
  // cannot be reached from this class's constructor, so Criteria() is usable only after a later
  // step has stored the object.
  TSqlGridCriteria& Criteria() const { return *criteria_; }
  db::TQuery& Query() const { return *query_; }
  db::TDataSource& DataSource() const { return *dataSource_; }

  std::function<void(ui::TComponent* sender, db::TDataSet& dataSet)> OnBeforeScroll, OnAfterScroll;
  ui::TNotifyEvent OnDropDownClose;

 protected:
  void DoCreate() override;
  void DoShow() override;
  void BeforeDestruction() override;

 private:
  void MakeNameUnique();
  ui::TDBGrid* GridToOutput();
  // Members are destroyed in reverse order: the data source goes first, then the query, then the
  // criteria. Keep the order, so that a data source never outlives the query it may point to.
  std::unique_ptr<TSqlGridCriteria> criteria_;
  std::unique_ptr<db::TQuery> query_;
  std::unique_ptr<db::TDataSource> dataSource_;
  TBtnDefList btnDefs_;
  int updating_ = 0;
  bool releaseOnClose_ = false, doneForm_ = false;
  TfrmDropDownSubFrm* dropDownHost_ = nullptr;
  // Created by ShowDetailGrid with this form as owner, so it needs no delete of its own; it is
  // freed by hand only to make room for another type.
  TFrmSqlGrid* detail_ = nullptr;
  ui::TPanel* detailPanel_ = nullptr;
  ui::TSplitter* detailSplitter_ = nullptr;
};

}  // namespace coreui
