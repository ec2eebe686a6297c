/*
 * Stores a window's option values in the database as named layouts and puts them back on the
 * screen. A window registers its controls with AddOption or AddNumberOption and then calls Open(),
 * which fills the pick list and applies the selected layout. Between controls and database the
 * values travel as two parallel lists of text, codes and values, written by CollectSettings and
 * read by ApplySelected. The menu's handlers save, replace, mark as default or delete a layout by
 * the name shown in the pick list.
 */
#include "apps/brulrpt/rpt_layouts.h"

#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace brulrpt {

namespace {

// Accepts text that is a whole number once trimmed: " 12 " gives 12, while "12x" is refused
// because only 2 of its 3 characters were used. On that refusal value already holds 12, so callers
// must not rely on it after false.
bool WholeNumber(const std::string& text, int& value) {
  const std::string t = base::Trim(text);
  if (t.empty()) return false;
  size_t used = 0;
  try {
    value = std::stoi(t, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == t.size();
}

bool Confirm(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
}

}  // namespace

// Selects the preferred name if it is listed, else the layout marked T, else the first. With A, B
// (marked T) and C, preferring C selects index 2, an empty preference selects 1, and without the
// mark it would be 0. If several rows match, the last one counts. With no layouts the list stays
// empty and nothing is selected.
void FillLayoutPicker(db::TDatabase& database, ui::TComboBox& picker, const std::string& reportClass,
                      const std::string& preferredName) {
  picker.Items().Clear();
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText("select RPTSETM_DESC, RPTSETM_DEFAULT from RPTSET_MASTER where RPTSETM_CLASS = :CLASS"
                " order by RPTSETM_UNID");
  q.ParamByName("CLASS").SetAsString(reportClass);
  q.Open();
  const std::string preferred = base::Trim(preferredName);
  int defaultAt = -1, preferredAt = -1;
  for (; !q.Eof(); q.Next()) {
    const std::string name = q.Fields(0).AsString();
    const int at = picker.Items().Add(name);
    if (base::Trim(q.Fields(1).AsString()) == "T") defaultAt = at;
    if (!preferred.empty() && base::Trim(name) == preferred) preferredAt = at;
  }
  if (picker.Items().Count() == 0) return;
  picker.SetItemIndex(preferredAt >= 0 ? preferredAt : defaultAt >= 0 ? defaultAt : 0);
}

// The form owns the controls made here, but their handlers capture this object, so it must stay at
// its address for as long as they can fire. The database is kept by reference and must outlive it
// too.
TReportLayouts::TReportLayouts(ui::TForm& form, db::TDatabase& database, std::string reportClass, std::string reportName,
                               int left, int top)
    : database_(database), class_(std::move(reportClass)), reportName_(std::move(reportName)) {
  // The caption and the pick list share the place of the list: the windows' layouts stay as they are.
  lblLayout = new ui::TLabel(&form);
  lblLayout->SetName("lblLayout");
  lblLayout->SetParent(&form);
  lblLayout->SetCaption("Layout");
  lblLayout->SetBounds(left, top + 3, 40, 15);
  cboLayout = new ui::TComboBox(&form);
  cboLayout->SetName("cboLayout");
  cboLayout->SetParent(&form);
  cboLayout->SetBounds(left + 44, top, 156, 21);
  lblLayout->FocusControl = cboLayout;
  // The user can pick only from the list and not type, so Name() does not return free text.
  cboLayout->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cboLayout->SetHint("Choose an existing layout for this print job");
  cboLayout->ShowHint = true;
  // Picking a layout overwrites the options on the screen at once, without asking.
  cboLayout->OnChange = [this](ui::TComponent*) {
    ApplySelected();
    RefreshMenu();
  };
  btnLayouts = new ui::TSpeedButton(&form);
  btnLayouts->SetName("btnLayouts");
  btnLayouts->SetParent(&form);
  btnLayouts->SetCaption("...");
  btnLayouts->SetBounds(left + 204, top, 23, 21);
  btnLayouts->SetHint("Manage Layouts");
  btnLayouts->ShowHint = true;
  mnuLayouts = new ui::TPopupMenu(&form);
  mnuLayouts->SetName("mnuLayouts");
  mniSaveNew = mnuLayouts->Items()->AddItem("Save these settings to NEW layout", [this](ui::TComponent*) { SaveToNew(); },
                                            "mniSaveNew");
  mniSaveThis = mnuLayouts->Items()->AddItem("Save these settings to THIS layout",
                                             [this](ui::TComponent*) { SaveToThis(); }, "mniSaveThis");
  mniSetDefault = mnuLayouts->Items()->AddItem("Set this layout as the default",
                                               [this](ui::TComponent*) { SetAsDefault(); }, "mniSetDefault");
  mniDelete = mnuLayouts->Items()->AddItem("Delete this layout", [this](ui::TComponent*) { DeleteLayout(); }, "mniDelete");
  btnLayouts->OnClick = [this](ui::TComponent*) {
    // The point below the button's lower left corner, so that the menu drops down from it.
    const ui::TPoint at = btnLayouts->ClientToScreen({0, btnLayouts->Height()});
    mnuLayouts->Popup(at.X, at.Y);
  };
}

// Each option carries exactly one control pointer and leaves the others null; ApplySelected and
// CollectSettings tell the kind by the one that is set. The code is the key under which the value
// is stored.
void TReportLayouts::AddOption(const std::string& code, ui::TCheckBox* box) { options_.push_back({code, box, nullptr, nullptr}); }
void TReportLayouts::AddOption(const std::string& code, ui::TRadioGroup* group) {
  options_.push_back({code, nullptr, group, nullptr});
}
void TReportLayouts::AddNumberOption(const std::string& code, ui::TEdit* edit) {
  options_.push_back({code, nullptr, nullptr, edit});
}

std::string TReportLayouts::Name() const { return base::Trim(cboLayout->Text()); }

// Call this after all options are registered, since ApplySelected sets only those already in
// options_.
void TReportLayouts::Open() {
  FillLayoutPicker(database_, *cboLayout, class_, "");
  ApplySelected();
  RefreshMenu();
}

void TReportLayouts::RefreshMenu() {
  // Without a selected layout, saving to a new one is the only command that has a target.
  const bool named = !Name().empty();
  mniSaveNew->SetEnabled(true);
  mniSaveThis->SetEnabled(named);
  mniSetDefault->SetEnabled(named);
  mniDelete->SetEnabled(named);
}

void TReportLayouts::ApplySelected() {
  std::vector<std::string> codes, values;
  LoadReportLayout(database_, class_, cboLayout->Text(), values, codes);
  // A layout without stored settings leaves the screen as it is.
  if (codes.empty()) return;
  for (const TOption& o : options_) {
    if (o.Box) {
      // The box's present state goes along as the default for a code the layout lacks; the other
      // two kinds do the same with their own values.
      o.Box->SetChecked(GetLayoutSetting(codes, values, o.Code, BoolToTF(o.Box->Checked())) == "T");
    } else if (o.Group) {
      int index = 0;
      // Text that is not a whole number selects the first button. The reset is needed because
      // WholeNumber may have changed index before refusing.
      if (!WholeNumber(GetLayoutSetting(codes, values, o.Code, std::to_string(o.Group->ItemIndex())), index)) index = 0;
      o.Group->SetItemIndex(index);
    } else if (o.Number) {
      int number = 0;
      // Unlike the radio group, a number box keeps its text when the stored value is not a whole
      // number.
      if (WholeNumber(GetLayoutSetting(codes, values, o.Code, o.Number->Text()), number))
        o.Number->SetText(std::to_string(number));
    }
  }
}

// The opposite of ApplySelected, with the same forms: T or F for a box, the index for a group, the
// number for an edit.
void TReportLayouts::CollectSettings(std::vector<std::string>& codes, std::vector<std::string>& values) const {
  codes.clear();
  values.clear();
  for (const TOption& o : options_) {
    if (o.Box)
      AddLayoutSetting(codes, values, o.Code, BoolToTF(o.Box->Checked()));
    else if (o.Group)
      AddLayoutSetting(codes, values, o.Code, std::to_string(o.Group->ItemIndex()));
    else if (o.Number) {
      int number = 0;
      // An edit whose text is not a whole number is stored as 0, so "12x" is saved as 0 and not as
      // 12.
      AddLayoutSetting(codes, values, o.Code, std::to_string(WholeNumber(o.Number->Text(), number) ? number : 0));
    }
  }
}

void TReportLayouts::SaveToNew() {
  std::string name;
  if (!ui::InputQuery("Add New " + reportName_ + " Layout", "New Layout Name", name)) return;
  name = base::Trim(name);
  // The name is checked before anything is written: it must be valid and not yet in use for this
  // report class.
  if (!ValidReportLayoutName(name) || ReportLayoutExists(database_, class_, name)) return;
  // The master record comes first because the details are stored under its id; an id of 0 means
  // there is none to attach them to.
  const int id = AddReportLayout(database_, class_, name);
  if (id == 0) return;
  std::vector<std::string> codes, values;
  CollectSettings(codes, values);
  if (!AddReportLayoutDetails(database_, codes, values, id)) return;
  // Passing the new name selects it in the refilled list. ApplySelected is not needed, as the
  // screen already holds the values just saved.
  FillLayoutPicker(database_, *cboLayout, class_, name);
  RefreshMenu();
  ui::InformationBox("New layout " + name + " has been added.");
}

// Replaces the settings by deleting the stored details and adding those on the screen under the
// same master id. The new ones are added only if the deletion succeeded.
void TReportLayouts::SaveToThis() {
  const std::string name = Name();
  if (!Confirm("Replace the current stored settings for layout " + name + " with the settings currently on the screen?"))
    return;
  const int id = GetReportLayoutId(database_, class_, name);
  if (id == 0) {
    core::ShowErrorBox("Error: Could not find master layout record.");
    return;
  }
  if (!DeleteReportLayoutDetails(database_, id)) return;
  std::vector<std::string> codes, values;
  CollectSettings(codes, values);
  if (!AddReportLayoutDetails(database_, codes, values, id)) return;
  ui::InformationBox("Layout " + name + " has been updated.");
}

void TReportLayouts::SetAsDefault() {
  const std::string name = Name();
  if (SetDefaultReportLayout(database_, class_, name))
    ui::InformationBox("Layout " + name + " has been set as the default layout for " + reportName_ + "s.");
}

// The name is read first because refilling the list changes the selection and the closing message
// still needs it. The screen then takes on the settings of the layout selected next, the default
// or else the first.
void TReportLayouts::DeleteLayout() {
  const std::string name = Name();
  if (!Confirm("Delete the " + name + " layout?")) return;
  if (!DeleteReportLayout(database_, class_, name)) return;
  FillLayoutPicker(database_, *cboLayout, class_, "");
  ApplySelected();
  RefreshMenu();
  ui::InformationBox("Layout " + name + " has been deleted.");
}

}  // namespace brulrpt
