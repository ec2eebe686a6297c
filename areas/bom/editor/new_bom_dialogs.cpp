/*
 * Runs the modal dialogs for a new or copied bill and hands the answers back through reference
 * parameters. A change of the item code, typed or picked, goes through edtItemCdChange, which has
 * FillTypeList offer types for a one-off or a standard item and then lets UpdateControls derive
 * what is shown and enabled. The static Execute methods create the form, and Run shows it, reads
 * the controls and looks up the item's description and UOM. The copy dialog reuses this flow and
 * replaces the filling of the type list, which depends on fields that its Execute sets before Run.
 */
#include "areas/bom/editor/new_bom_dialogs.h"

#include "core/data/settings/bom_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace bom {

namespace {
// The order here is the order of the entries in the type list. SelectedBomType also searches this
// array to turn an entry back into a type, so a type missing here could be neither offered nor
// recognised.
const TBomType kTypes[] = {TBomType::bmtBom, TBomType::bmtFormula, TBomType::bmtCustom, TBomType::bmtPhantom,
                           TBomType::bmtSecondary};
}

TItemNewBomLookCrit::TItemNewBomLookCrit() {
  SetStatusChoice(0);
  ComputeDefaultWhere();
}

void TItemNewBomLookCrit::DefineColumns() {
  TItemMNoBomLookCrit::DefineColumns();
  SetColumnVisible("MORP", false);
  AddColumn("CUSTMADE", "One-Off").CheckBox = true;
}

void TItemNewBomLookCrit::AddSelectFields() {
  TItemMNoBomLookCrit::AddSelectFields();
  Builder().AddColumn("I.CUSTMADE");
}

TFrmPopDrpNewBomLookup::TFrmPopDrpNewBomLookup(ui::TComponent *owner) : coreui::TFrmPopDrpMNoBomLookup(owner) {
  SetCaption("New Bill of Manufacturing");
}

TfrmNewBOM::TfrmNewBOM(ui::TComponent *owner) : ui::TForm(owner) {
  SetName("frmNewBOM");
  SetCaption("New Bill of Manufacturing");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetClientWidth(360);
  SetClientHeight(200);
  lblParent = coreui::MakeLabel(this, this, "lblParent", "BOM Parent", 10, 40);
  edtItemCd = ui::Create<ui::TButtonEdit>(this);
  edtItemCd->SetName("edtItemCd");
  edtItemCd->SetParent(this);
  edtItemCd->SetBounds(120, 38, 220, 21);
  LblItemDescr = coreui::MakeLabel(this, this, "LblItemDescr", "", 120, 62, 220);
  lblBomType = coreui::MakeLabel(this, this, "lblBomType", "BOM Type", 10, 86);
  cbxBomType = ui::Create<ui::TComboBox>(this);
  cbxBomType->SetName("cbxBomType");
  cbxBomType->SetParent(this);
  cbxBomType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxBomType->SetBounds(120, 84, 140, 21);
  lblMethod = coreui::MakeLabel(this, this, "lblMethod", "Current Revision", 10, 114);
  edtMethod = ui::Create<ui::TButtonEdit>(this);
  edtMethod->SetName("edtMethod");
  edtMethod->SetParent(this);
  edtMethod->SetBounds(120, 112, 140, 21);
  btnOk = coreui::MakeButton(this, this, "btnOk", "C&reate", "", 180, 160, 75);
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 265, 160, 75);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  // Set before the lookup binds the edit, which runs it after its own type-ahead.
  edtItemCd->OnChange = [this](ui::TComponent *) { edtItemCdChange(); };
  ItemLookup = ui::Create<TFrmPopDrpNewBomLookup>(this);
  ItemLookup->BindEditWithOnClose(edtItemCd, [this](coreui::TFrmPopDrpSQLLookup &, uint8_t) {
    // The lookup writes the picked code without the edit's change handler.
    edtItemCdChange();
    LblItemDescr->SetCaption(base::Trim(edtItemCd->Text()).empty() ? "" : ItemLookup->GetDescription());
  });
  MethodLookup = ui::Create<coreui::TFrmPopDrpBomMethod>(this);
  edtMethod->OnButtonClick = [this](ui::TComponent *, int) {
    if (MethodLookup->Popup() == ui::mrOk) edtMethod->SetText(MethodLookup->GetMethod());
  };
  cbxBomType->OnChange = [this](ui::TComponent *) { UpdateControls(); };
  edtMethod->OnChange = [this](ui::TComponent *) { UpdateControls(); };
  // Kept in a field because UpdateControls puts this value back whenever the chosen type has no
  // revisions.
  defaultMethod_ = core::TBomSettingsObj::GetCurrent().DefaultMethod();
  edtMethod->SetText(defaultMethod_);
}

// Asks the database on each call. An item code that yields no field counts as a standard item, as
// does a flag other than "T".
bool TfrmNewBOM::IsSelectedCustomMade() {
  db::TField *f = core::SelectFieldValue(
      "SELECT CUSTMADE FROM ITEM WHERE ITEMCODE = " + core::SqlStr(base::Trim(edtItemCd->Text())), "CUSTMADE");
  return f && f->AsString() == "T";
}

void TfrmNewBOM::edtItemCdChange() {
  // With an empty code the old list stays in place; UpdateControls then merely disables it.
  if (!base::Trim(edtItemCd->Text()).empty()) FillTypeList(IsSelectedCustomMade());
  UpdateControls();
}

// A list filled for a standard item stays as it is when another standard item is picked.
void TfrmNewBOM::FillTypeList(bool customMade) {
  ui::TItems &items = cbxBomType->Items();
  // A single entry is taken as the list left by a one-off. After a one-off the count is 1, so
  // picking a standard item clears it and adds four entries, the five of kTypes less Custom. The
  // next standard item finds four, nothing is cleared, and the user's choice of type survives.
  if ((customMade && items.Count() > 0) || items.Count() == 1) items.Clear();
  if (items.Count() > 0) return;
  if (customMade) {
    items.Add(coreui::TBomUtils::BomTypeName(TBomType::bmtCustom));
  } else {
    for (TBomType t : kTypes)
      if (t != TBomType::bmtCustom) items.Add(coreui::TBomUtils::BomTypeName(t));
  }
  cbxBomType->SetItemIndex(0);
}

// Matches by name because positions differ between the list and kTypes: entry 2 of the standard
// list is Phantom, while kTypes[2] is Custom. This needs a distinct name for each type. On false
// the parameter is left untouched.
bool TfrmNewBOM::SelectedBomType(TBomType &type) const {
  if (cbxBomType->ItemIndex() < 0) return false;
  const std::string &text = cbxBomType->Items().Strings(cbxBomType->ItemIndex());
  for (TBomType t : kTypes)
    if (coreui::TBomUtils::BomTypeName(t) == text) {
      type = t;
      return true;
    }
  return false;
}

void TfrmNewBOM::UpdateControls() {
  const bool hasItem = !base::Trim(edtItemCd->Text()).empty();
  cbxBomType->SetEnabled(hasItem && cbxBomType->Items().Count() > 0);
  TBomType type{};
  const bool selected = SelectedBomType(type);
  // Only a type whose allowed levels include blMethod lets the user name a revision. Without a
  // selected type, as before the first item is entered, the revision controls stay hidden too.
  const bool revisions =
      selected && coreui::HasBomLevel(coreui::TBomUtils::AllowedLevels(type), coreui::TBomLevel::blMethod);
  lblMethod->SetVisible(revisions);
  edtMethod->SetVisible(revisions);
  edtMethod->SetEnabled(revisions && hasItem);
  // A hidden revision must not keep what was typed for another type, since Run returns this text
  // in any case. The edit's OnChange leads back to this method, so the text is written only when
  // it differs, which keeps the two from calling each other endlessly.
  if (!revisions && edtMethod->Text() != defaultMethod_) edtMethod->SetText(defaultMethod_);
  if (!hasItem) LblItemDescr->SetCaption("");
  btnOk->SetEnabled(hasItem && !base::Trim(edtMethod->Text()).empty());
}

ui::TModalResult TfrmNewBOM::Run(std::string &itemCode, std::string &description,
                                 const base::TStringList &excludedItems, std::string &methodDescription,
                                 std::string &method, TBomType &bomType, std::string &uom) {
  // Has to happen before the form is shown, so that the lookup already knows the excluded codes
  // when the user opens it. The cast to a reference throws if the criteria are of another class.
  dynamic_cast<coreui::TItemLookCrit &>(ItemLookup->Criteria()).SetExcludedCodes(excludedItems);
  UpdateControls();
  const ui::TModalResult result = ShowModal();
  if (result != ui::mrOk) return result;
  TBomType type{};
  // Without a selected type the answer counts as cancelled and the output parameters keep their
  // values. This can occur in the copy dialog when the allowed types leave its list empty.
  if (!SelectedBomType(type)) return ui::mrCancel;
  itemCode = base::Trim(edtItemCd->Text());
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = "SELECT DESCRIPT, UOM FROM ITEM WHERE ITEMCODE = :ITEMCODE";
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.Open();
  description = q.Eof() ? "" : q.FieldByName("DESCRIPT").AsString();
  uom = q.Eof() ? "" : q.FieldByName("UOM").AsString();
  bomType = type;
  method = base::Trim(edtMethod->Text());
  // A description passed in by the caller is kept. A blank one is filled from BOMMDTYPE, and if
  // that gives nothing either, the revision's own code serves as its description.
  if (base::Trim(methodDescription).empty()) {
    db::TField *f = core::SelectFieldValue("select DESCRIPT from BOMMDTYPE where METHOD = " + core::SqlStr(method),
                                           "DESCRIPT");
    methodDescription = f && !base::Trim(f->AsString()).empty() ? f->AsString() : method;
  }
  return result;
}

ui::TModalResult TfrmNewBOM::Execute(std::string &itemCode, std::string &description,
                                     const base::TStringList &excludedItems, std::string &methodDescription,
                                     std::string &method, TBomType &bomType, std::string &uom) {
  ui::TOwned<TfrmNewBOM> form(ui::Create<TfrmNewBOM>(&ui::Application()));
  return form->Run(itemCode, description, excludedItems, methodDescription, method, bomType, uom);
}

// ---- Copy

TfrmCopyBOM::TfrmCopyBOM(ui::TComponent *owner) : TfrmNewBOM(owner) {
  SetName("frmCopyBOM");
  SetCaption("Copy Bill of Manufacturing");
  lblParent->SetCaption("New BOM Parent");
  btnOk->SetCaption("C&opy");
  // The inherited controls start at a top of 38, which leaves the first row free for the source
  // bill.
  lblCopyFrom = coreui::MakeLabel(this, this, "lblCopyFrom", "Copy from BOM Parent", 10, 12);
  edtBomParent = ui::Create<ui::TEdit>(this);
  edtBomParent->SetName("edtBomParent");
  edtBomParent->SetParent(this);
  edtBomParent->SetBounds(120, 10, 220, 21);
  edtBomParent->SetReadOnly(true);
}

void TfrmCopyBOM::FillTypeList(bool customMade) {
  ui::TItems &items = cbxBomType->Items();
  if ((customMade && items.Count() > 0) || items.Count() == 1) items.Clear();
  if (items.Count() > 0) return;
  if (customMade) {
    items.Add(coreui::TBomUtils::BomTypeName(TBomType::bmtCustom));
    cbxBomType->SetItemIndex(0);
    return;
  }
  // Preselects the type of the source bill if the list offers it.
  int selected = -1;
  for (TBomType t : kTypes) {
    if (t == TBomType::bmtCustom || !coreui::HasBomType(allowed_, t)) continue;
    const int index = items.Add(coreui::TBomUtils::BomTypeName(t));
    if (t == sourceType_) selected = index;
  }
  // Falls back to the first entry when the source type was not added. Copying a Custom bill to a
  // standard item is such a case, because Custom is skipped above. An empty list keeps -1, meaning
  // no selection.
  if (selected < 0 && items.Count() > 0) selected = 0;
  cbxBomType->SetItemIndex(selected);
}

ui::TModalResult TfrmCopyBOM::Execute(TBomType sourceType, const std::string &sourceParent,
                                      const base::TStringList &excludedItems, std::string &methodDescription,
                                      std::string &method, TBomType &bomType, std::string &uom,
                                      std::string &description, std::string &itemCode, TSetOfBomType allowedTypes) {
  ui::TOwned<TfrmCopyBOM> form(ui::Create<TfrmCopyBOM>(&ui::Application()));
  form->edtBomParent->SetText(sourceParent);
  // Both fields must be set before Run, because FillTypeList reads them as soon as an item is
  // entered; until then the list is empty.
  form->sourceType_ = sourceType;
  form->allowed_ = allowedTypes;
  return form->Run(itemCode, description, excludedItems, methodDescription, method, bomType, uom);
}

}  // namespace bom
