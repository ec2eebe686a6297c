/*
 * Declares a check-list frame in three layers and a drop-down window around it. The base frame
 * answers by its raw marks, the next layer overrides those calls to turn them round when its
 * Exclude radio is on, and the last adds an All choice. The window makes its frame through a
 * virtual method in DoCreate and passes its own calls on to that frame, so they need a created
 * window.
 */
#pragma once
// A set of named choices with a check mark each, shown in a check-list box, and the drop-down that holds one
// under a criteria panel's edit box. The Include variant lets the user mark what to leave out instead; its
// callers always speak of included items.
#include <functional>
#include <memory>
#include <string>

#include "core/data/sql/lists.h"
#include "core/ui/lookups/drop_down.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

using TListKeyEvent = std::function<void(ui::TComponent* sender, int& key)>;

class TFraChxLst : public ui::TPanel {
 public:
  explicit TFraChxLst(ui::TComponent* owner = nullptr);

  ui::TCheckListBox* chxLstItems;
  ui::TPopupMenu* popChxLst;
  ui::TMenuItem *miCheckAll, *miUnCheckAll, *miReverseChecks;

  core::TNamValChkList& Items() { return *items_; }
  // Raised for keys pressed in the list and, in the Include variant, on its two radios as well; it
  // may be left empty.
  TListKeyEvent OnListKeyDown;
  // Raised after a click on a check mark, by SetAllChecked when a mark moved and by
  // miReverseChecksClick. Setting marks by name, value or list does not call it.
  ui::TNotifyEvent OnChecksChanged;

  virtual std::string GetCheckedNames();
  virtual std::string GetCheckedValuesQuoted();
  virtual void CheckItemsIn(const core::TNameValueList* list, bool byValue);
  virtual void CheckName(const std::string& name);
  virtual void CheckValue(const std::string& value);
  virtual void CopyItemsTo(core::TNameValueList& list, bool valuesOnly, bool state);
  virtual void SetItems(const core::TNamValChkList* source);

  void Clear();
  void AddItem(const std::string& name, const std::string& value, bool checked) {
    AddItemEx(name, value, true, checked);
  }
  void AddItemEx(const std::string& name, const std::string& value, bool enabled, bool checked);
  void SetAllChecked(bool checked);
  bool AnyChecked() const { return CheckedCount() > 0; }
  // Counts the marks in the box itself, without reading them into the list and without regard to
  // Include or Exclude.
  int CheckedCount() const;
  bool FindNameOfValue(const std::string& value, std::string& name) const;
  void SaveItemsTo(core::TNamValChkList* list) const;

  void popChxLstPopup();
  void miReverseChecksClick();
  void chxLstItemsClickCheck();
  void ReadBox();  // the box's marks into Items

 protected:
  void FillBox();  // Items into the box
  void ChecksChanged() {
    if (OnChecksChanged) OnChecksChanged(this);
  }
  // Owned here, while the rows of the box refer to its items, so the two have to be changed
  // together.
  std::unique_ptr<core::TNamValChkList> items_;
};

class TFraChxLstIncl : public TFraChxLst {
 public:
  explicit TFraChxLstIncl(ui::TComponent* owner = nullptr);

  ui::TPanel* PanelRdoInclExcl;
  ui::TRadioButton *rdoInclude, *rdoExclude;
  ui::TNotifyEvent OnInclExclChange;

  bool IsInclude() const { return rdoInclude->Checked(); }
  void SetInclude(bool include);

  std::string GetCheckedNames() override;
  std::string GetCheckedValuesQuoted() override;
  void CheckItemsIn(const core::TNameValueList* list, bool byValue) override;
  void CheckName(const std::string& name) override;
  void CheckValue(const std::string& value) override;
  void CopyItemsTo(core::TNameValueList& list, bool valuesOnly, bool state) override;
  void SetItems(const core::TNamValChkList* source) override;
};

class TFraChxLstAllSome : public TFraChxLstIncl {
 public:
  explicit TFraChxLstAllSome(ui::TComponent* owner = nullptr);

  // PanelAll holds the Include strip and the list, and is shown only while Some is chosen.
  ui::TPanel *PanelRdoAllSome, *PanelAll;
  ui::TRadioButton *rdoAll, *rdoSome;
  ui::TNotifyEvent OnAllSomeChange;

  bool IsSome() const { return rdoSome->Checked(); }
  void AllSomeClick();
  std::string GetCheckedValuesQuoted() override;
};

// A copy of a frame's marks, together with whether closing the window should put it back.
class TNamValChkListRevert : public core::TNamValChkList {
 public:
  bool RevertPending = false;
};

class TFrmDrpDwnChxLst : public TfrmDropDownSize {
 public:
  explicit TFrmDrpDwnChxLst(ui::TComponent* owner = nullptr);

  ui::TPanel *pnlButtons, *pnlBotSpace;
  ui::TSpeedButton *btnOk, *btnCancel;
  ui::TBevel* Bevel1;
  // Null until DoCreate has run; the forwarding methods below use it without a test.
  TFraChxLst* Frame = nullptr;
  TNamValChkListRevert& Revert() { return *revert_; }

  virtual TFraChxLst* CreateCheckListFrame();

  void ClearItems() { Frame->Clear(); }
  std::string GetCheckedNames() { return Frame->GetCheckedNames(); }
  void CheckItemsIn(const core::TNameValueList* list, bool byValue) { Frame->CheckItemsIn(list, byValue); }
  void CheckName(const std::string& name) { Frame->CheckName(name); }
  void CheckValue(const std::string& value) { Frame->CheckValue(value); }
  // Copies the included items with their names and values, whichever way round the user marked
  // them.
  void CopyCheckedTo(core::TNameValueList& list) { Frame->CopyItemsTo(list, false, true); }
  void CopyItemsTo(core::TNameValueList& list, bool valuesOnly, bool state) {
    Frame->CopyItemsTo(list, valuesOnly, state);
  }
  bool FindNameOfValue(const std::string& value, std::string& name) const {
    return Frame->FindNameOfValue(value, name);
  }
  void SetAllChecked(bool checked) { Frame->SetAllChecked(checked); }
  void AddItemEx(const std::string& name, const std::string& value, bool enabled, bool checked) {
    Frame->AddItemEx(name, value, enabled, checked);
  }

  void BeforePlace() override;
  void CloseIfInactive() override;
  void btnOkClick();
  void btnCancelClick() { CancelDropDown(); }

 protected:
  void DoCreate() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  std::unique_ptr<TNamValChkListRevert> revert_;
};

class TFrmDrpDwnChxLstIncl : public TFrmDrpDwnChxLst {
 public:
  using TFrmDrpDwnChxLst::TFrmDrpDwnChxLst;
  TFraChxLst* CreateCheckListFrame() override;
  // Null before the frame is made, and for a frame of another class.
  TFraChxLstIncl* InclFrame() const { return dynamic_cast<TFraChxLstIncl*>(Frame); }
};

}  // namespace coreui
