/*
 * Builds a one-field panel out of a shared base, which holds the label, boxes, Clear button and
 * saved text, and a subclass that supplies the editor. Two pairs of accessors carry the data:
 * GetEditorText and SetEditorText deal with what the user sees, GetText and SetText with the value
 * behind it. The base treats the two as one; the choice and check-list panels override them
 * separately, since a caption there can differ from its value. The query-backed panels add their
 * SQL and a Loaded flag.
 */
#pragma once
// Criteria panels of one field each: a label and an editor in detailed search, a "Search " box in general
// search, a Clear button and an optional "Index" box.
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/criteria_obj.h"
#include "core/data/sql/lists.h"
#include "core/ui/criteria/check_list_frame.h"
#include "core/ui/criteria/criteria_panels.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/picture.h"

namespace coreui {

class TCritPnlEnt : public TCritPnl {
 public:
  explicit TCritPnlEnt(ui::TComponent* owner = nullptr);
  void AfterConstruction() override;

  // True in detailed search. IsSearchChecked then answers false whatever EnableBox holds, so a
  // tick left in the box counts only in general search.
  bool LabelMode = true;
  bool HideEnableBox = true;
  std::string LabelText = "Label";
  int LabelWidth = 30;
  TCheckBoxSilent* EnableBox = nullptr;
  ui::TLabel* LabelCtl = nullptr;
  ui::TControl* Editor = nullptr;
  ui::TSpeedButton* ClearButton = nullptr;
  bool ShowIndexBox = false;
  TCheckBoxSilent* IndexBox = nullptr;
  ui::TNotifyEvent OnCheckChanged;
  bool SuppressChange = false;

  // TfraCriteria::AddEntryPanel calls this as soon as the panel is made, so whatever an override
  // touches must be built by then.
  virtual void SetClearGlyph(const ui::TPicture& bitmap);
  virtual void UpdateLabel();
  // Must not be called from a constructor of this class: the subclass's override is not yet in
  // place there.
  virtual ui::TControl* CreateEditor() = 0;
  virtual std::string GetEditorText() = 0;
  virtual void SetEditorText(const std::string& text) = 0;
  virtual void ClearClick() = 0;
  virtual void CheckChanged();

  std::string GetText() override { return GetEditorText(); }
  void SetText(const std::string& text) override { SetEditorText(text); }
  // Goes through the virtual GetText, so a subclass that overrides the pair saves its value and
  // not the caption on screen. RestoreValue before any SaveValue sets an empty text.
  void SaveValue() override { savedText_ = GetText(); }
  void RestoreValue() override { SetText(savedText_); }
  void UpdateLayout() override;

  void SetLabel(const std::string& text);
  void SetLabelWidth(int pixels);
  void SetIndexCaption(const std::string& text);
  int NeededLabelWidth();
  // LabelMode is tested first, so EnableBox has to exist only once the panel is in general search.
  bool IsSearchChecked() const { return !LabelMode && EnableBox->Checked(); }
  void SetSearchChecked(bool value);
  // IndexBox may stay null as long as ShowIndexBox is false, because the test stops there.
  bool IsIndexChecked() const { return ShowIndexBox && IndexBox->Checked(); }
  void SetIndexChecked(bool value);
  void EditorChanged();
  // Null when there is no editor yet or when it is not an edit control. The text accessors of the
  // subclasses use the result directly, so their CreateEditor has to supply a TCustomEdit first.
  ui::TCustomEdit* GetEdit() const { return dynamic_cast<ui::TCustomEdit*>(Editor); }
  const std::string& SavedText() const { return savedText_; }

 private:
  std::string savedText_;
};

class TCritPnlTxtEnt : public TCritPnlEnt {
 public:
  explicit TCritPnlTxtEnt(ui::TComponent* owner = nullptr);
  ui::TControl* CreateEditor() override;
  std::string GetEditorText() override { return GetEdit()->Text(); }
  void SetEditorText(const std::string& text) override { GetEdit()->SetText(text); }
  void ClearClick() override { GetEdit()->SetText(""); }
  void SetActiveLook(bool active);
  // The state has no field of its own: it is read back from the font, so giving the edit
  // clGrayText by any other route also makes it count as inactive.
  bool ActiveLook() const { return GetEdit()->Font().Color != ui::clGrayText; }
};

// Offers its choices as radio buttons. ClearClick is empty, so a clear request leaves the current
// choice standing.
class TCritPnlRdoEnt : public TCritPnlEnt {
 public:
  using TCritPnlEnt::TCritPnlEnt;
  core::TNameValueList Choices;
  std::vector<ui::TRadioButton*> Radios;
  int InitialChoice = 1;
  ui::TNotifyEvent OnRadioClick;

  ui::TControl* CreateEditor() override;
  void AddChoice(const std::string& caption, const std::string& value);
  void AddChoiceText(const std::string& text) { AddChoice(text, text); }
  int SelectedIndex() const;
  void Select(int index);
  std::string GetEditorText() override;
  void SetEditorText(const std::string& text) override;
  std::string GetText() override;
  void SetText(const std::string& value) override;
  void ClearClick() override {}
  void SetClearGlyph(const ui::TPicture& bitmap) override;
  void UpdateLayout() override;
  void RadioClick();
  void ArrangeRadios();
};

class TCritPnlRdoTxtSrch : public TCritPnlRdoEnt {
 public:
  explicit TCritPnlRdoTxtSrch(ui::TComponent* owner = nullptr);
  void AfterConstruction() override;
  void UpdateLayout() override;
  // Depends on the order of the choices: index 0 is general search and SetGeneral picks 1 for
  // detailed. Any index other than 0 reads as detailed.
  bool IsGeneral() const { return SelectedIndex() == 0; }
  void SetGeneral(bool general) { Select(general ? 0 : 1); }
};

class TCritPnlDrpLstEnt : public TCritPnlEnt {
 public:
  using TCritPnlEnt::TCritPnlEnt;
  core::TNameValueList Choices;

  ui::TControl* CreateEditor() override;
  ui::TComboBox* PickEdit() const { return dynamic_cast<ui::TComboBox*>(Editor); }
  void AddChoice(const std::string& name, const std::string& value);
  // The text serves as both caption and value, so for such a choice the shown text and the stored
  // value are the same.
  void AddChoiceText(const std::string& text) { AddChoice(text, text); }
  std::string GetEditorText() override;
  void SetEditorText(const std::string& text) override;
  std::string GetText() override;
  void SetText(const std::string& value) override;
  void ClearClick() override;
};

// A drop-down list filled by a query: the first column is shown, the second (or the first) is the value.
class TCritPnlDrpSqlEnt : public TCritPnlDrpLstEnt {
 public:
  TCritPnlDrpSqlEnt(ui::TComponent* owner, std::string listSql);
  bool ReloadOnDropDown = true;
  bool Loaded = false;
  std::unique_ptr<db::TQuery> Query;
  std::string ListSql;

  ui::TControl* CreateEditor() override;
  void LoadChoices();
  std::string GetEditorText() override;
  void SetEditorText(const std::string& text) override;
  std::string GetText() override;
  void SetText(const std::string& value) override;

 private:
  // Does nothing once Loaded is true and does not set the flag itself, which leaves that to the
  // loading code. Putting Loaded back to false makes the next call read the list again.
  void LoadOnce() {
    if (!Loaded) LoadChoices();
  }
};

class TCritPnlBtnEnt : public TCritPnlEnt {
 public:
  explicit TCritPnlBtnEnt(ui::TComponent* owner = nullptr);
  ui::TControl* CreateEditor() override;
  ui::TButtonEdit* ButtonEdit() const { return dynamic_cast<ui::TButtonEdit*>(Editor); }
  std::string GetEditorText() override { return GetEdit()->Text(); }
  void SetEditorText(const std::string& text) override { GetEdit()->SetText(text); }
  void ClearClick() override { GetEdit()->SetText(""); }
};

// Values picked from a check list that drops down under a read-only edit.
class TCritPnlChxLstEnt : public TCritPnlBtnEnt {
 public:
  explicit TCritPnlChxLstEnt(ui::TComponent* owner = nullptr);
  ~TCritPnlChxLstEnt() override;

  // TfraCriteria::SetParent registers this pointer as it stands at that moment, so it has to be
  // set before the frame is placed in a drop-down.
  TFrmDrpDwnChxLstIncl* DropDown = nullptr;
  core::TNamValChkList CurrentItems, PreviousItems;

  ui::TControl* CreateEditor() override;
  virtual void DropDownList();

  std::string GetText() override;
  void SetText(const std::string& commaText) override;
  std::string GetEditorText() override { return GetEdit()->Text(); }
  void SetEditorText(const std::string& text) override;
  void ClearClick() override;

  // The three shorthands add enabled items; a disabled one needs AddItemEx. Here the name doubles
  // as the value and the item starts unticked.
  void AddItem(const std::string& name) { AddItemEx(name, name, true, false); }
  void AddItemValue(const std::string& name, const std::string& value) { AddItemEx(name, value, true, false); }
  void AddItemChecked(const std::string& name, const std::string& value, bool checked) {
    AddItemEx(name, value, true, checked);
  }
  void AddItemEx(const std::string& name, const std::string& value, bool enabled, bool checked);

  void DropDownAccepted();
  void ReadFromDropDown();
  bool ItemsChanged() const;

 protected:
  void MarkCurrentItems();  // the drop-down marks exactly the names of CurrentItems
  void EditKeyDown(int key);
};

// A check list filled by a query; a plain text entry when the list would be empty or too long to pick from.
class TCritPnlChxSqlEnt : public TCritPnlChxLstEnt {
 public:
  static constexpr int MaxCheckListSize = 500;

  // The area's subclass sets the texts before the panel is set up (ui::Create runs the set-up).
  TCritPnlChxSqlEnt(ui::TComponent* owner, std::string listSql, std::string countSql = {});

  bool ReloadOnDropDown = true;
  bool Loaded = false;
  bool FreeText = false;
  std::unique_ptr<db::TQuery> Query;
  std::string ListSql, CountSql;

  ui::TControl* CreateEditor() override;
  void DropDownList() override;
  virtual void CheckListSize();
  virtual void LoadItems();

  std::string GetText() override;
  void SetText(const std::string& text) override;
  void SetEditorText(const std::string& text) override;

  void SaveToTextOrList(core::TTextOrList& value);
  void LoadFromTextOrList(const core::TTextOrList& value);
  void LoadFromTextOrListQuiet(const core::TTextOrList& value, bool searchChecked, bool indexChecked);
};

// A value found through a lookup that drops down under the edit.
class TCritPnlPopDrpEnt : public TCritPnlBtnEnt {
 public:
  using TCritPnlBtnEnt::TCritPnlBtnEnt;
  ~TCritPnlPopDrpEnt() override;
  // May be null: TfraCriteria::SetParent tests it and registers the lookup's host only when there
  // is one.
  TFrmPopDrpSQLLookup* Lookup = nullptr;

  ui::TControl* CreateEditor() override;
  virtual TFrmPopDrpSQLLookup* CreateLookup() = 0;
};

}  // namespace coreui
