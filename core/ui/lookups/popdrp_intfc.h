#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/timer.h"

namespace coreui {

// The binding of a lookup to an edit or a grid column: it takes over the edit's (or the column's) change,
// key and button events, completes what the user types from the lookup's keys, opens the drop-down from
// the button, writes the chosen key back and tells the screen through its callbacks. It can also close
// its lookups' lists when the screen loses the focus.
class TPopDrpIntfc : public ui::TComponent {
 public:
  explicit TPopDrpIntfc(ui::TComponent* owner = nullptr);
  ~TPopDrpIntfc() override;
  void BeforeDestruction() override;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  virtual TFrmPopDrpSQLLookup* GetLookup() const { return lookup_; }
  virtual void SetLookup(TFrmPopDrpSQLLookup* lookup);
  virtual bool IsDropDownSuppressed() { return false; }
  virtual void GetRowTag(std::string& tag);

  void Bind(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose);
  void BindDelayed(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch, TPopDrpCloseEvent onClose);
  void BindControl(ui::TCustomEdit* control);
  void UnbindControl(ui::TCustomEdit* control);
  void BindColumn(ui::TGridColumn* column);
  void SetColumn(ui::TGridColumn* column);
  void UnbindColumn(ui::TGridColumn* column);
  bool IsBusy() const { return busy_ > 0; }

  void HookOwnerForm(ui::TForm* form);
  void UnhookOwnerForm();
  void CloseListsUnlessDropDownActive(ui::TComponent* sender);
  void OwnerFormDeactivate(ui::TComponent* sender);
  void FinishPendingDeactivation();

  bool Delayed = false;           // type-ahead 500 ms after the last change instead of at once
  bool DropDownOnNoMatch = false;  // a typed key that matches nothing opens the drop-down
  int DropButton = 0;              // the edit's or column's button that opens the drop-down
  TPopDrpSearchEvent AfterSearch;
  TPopDrpCloseEvent OnClose;
  TPopDrpWriteEvent AfterWrite;
  // The binding's own step when the lookup closes: writes the key into the edit or the field.
  TPopDrpCloseEvent CloseHandler;

  ui::TCustomEdit* BoundControl() const { return control_; }
  ui::TGridColumn* BoundColumn() const { return column_; }
  ui::TTimer& DelayTimer() const { return *timer_; }

  void EditChange(ui::TComponent* sender);
  void EditKeyDown(ui::TComponent* sender, int& key, ui::TShiftState shift);
  void EditButtonClick(ui::TComponent* sender, int index);
  void EditCloseHandler(TFrmPopDrpSQLLookup& lookup, uint8_t result);
  void OnDelayTimer();
  void ImmediateTypeAhead(ui::TCustomEdit& edit);
  void DelayedTypeAhead(ui::TCustomEdit& edit);

  void ColumnButtonClick(ui::TGridColumn& column, int index);
  void ColumnEditorChange(ui::TGridColumn& column, ui::TCustomEdit& editor);
  void ColumnCloseHandler(TFrmPopDrpSQLLookup& lookup, uint8_t result);
  void WriteKeyToField(const std::string& text);
  void CheckRowChanged();
  std::string GetColumnSearchText();
  ui::TRect GetFocusedCellRect();
  ui::TCustomEdit& GetGridEditor();

 protected:
  // The lookups the binding owns itself (a multi-lookup binding), before its own lookup.
  virtual std::vector<TFrmPopDrpSQLLookup*> OwnedLookups() const { return {}; }

 private:
  class TBusy;
  void WriteKeyToEdit(ui::TCustomEdit& edit, int& key);
  db::TField* ColumnField() const;
  std::string FirstKey() const;

  TFrmPopDrpSQLLookup* lookup_ = nullptr;
  ui::TTimer* timer_;
  int busy_ = 0;
  ui::TForm* hookedForm_ = nullptr;
  ui::TNotifyEvent savedDeactivate_;
  ui::TCustomEdit* control_ = nullptr;
  bool controlHooked_ = false;
  ui::TNotifyEvent savedChange_;
  ui::TKeyEvent savedKeyDown_;
  std::function<void(ui::TComponent* sender, int buttonIndex)> savedButton_;
  ui::TGridColumn* column_ = nullptr;
  std::function<void(ui::TGridColumn& column, ui::TCustomEdit& editor)> savedColumnChange_;
  std::function<void(ui::TGridColumn& column, int buttonIndex)> savedColumnButton_;
  std::string lastRowTag_;
};

// The binding each lookup makes for itself.
class TInternalPopDrpIntfc : public TPopDrpIntfc {
 public:
  using TPopDrpIntfc::TPopDrpIntfc;
};

// One edit or column served by several lookups, owned by the screen; its kinds pick the lookup per use.
class TMultiPopDrpIntfc : public TPopDrpIntfc {
 public:
  using TPopDrpIntfc::TPopDrpIntfc;
  void AfterConstruction() override { CreateLookups(); }
  void BeforeDestruction() override;

  TFrmPopDrpSQLLookup* GetLookup() const override { return nullptr; }
  void SetLookup(TFrmPopDrpSQLLookup*) override {}
  virtual void CreateLookups() = 0;
  void BindGridColumn(ui::TGridColumn* column) { BindColumn(column); }
  TPopDrpSqlEvent OnSql;  // what each of its lookups is about to run
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  // A lookup owned by this binding, which takes the place of the lookup's own binding.
  template <class T>
  T* CreateLookup() {
    T* lookup = ui::Create<T>(this);
    Adopt(*lookup);
    return lookup;
  }

 protected:
  std::vector<TFrmPopDrpSQLLookup*> OwnedLookups() const override { return lookups_; }

 private:
  void Adopt(TFrmPopDrpSQLLookup& lookup);
  std::vector<TFrmPopDrpSQLLookup*> lookups_;
};

// The part of an edit's text the user typed ahead of the completion: all of it when the cursor is at the
// start, else the text before the cursor.
std::string GetTypedText(const ui::TCustomEdit& edit);
// A plain edit takes the text; a data-aware one puts it into its field (the dataset into edit state first),
// and writes nothing while its dataset is closed.
void SetEditValue(ui::TCustomEdit& edit, const std::string& text);

}  // namespace coreui
