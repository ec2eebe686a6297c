/*
 * Maintains the table of resource types in an editable grid, with a data module that holds the
 * rules for the rows. Required fields, quote replacement and the tracking of the old key are
 * handed to the shared code-table guard, while duplicate ids are caught by a field validator. The
 * form takes its frame from the setup-table base class and adds its own columns, an icon file
 * picker and a delete with confirmation.
 */
#include "areas/mrp/loading/response_type.h"

#include <cstdlib>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

TdmResponseType::TdmResponseType() : tblRspnType("tblRspnType") {
  core::TCodeTableRules r;
  r.keyField = "TYPEID";
  r.required = {{"TYPEID", "Type ID can not be empty", false}, {"DESCRPT", "Description can not be empty"}};
  r.requiredRefusal = core::TRefusal::Error;
  // The id is tested as it is typed; the post only checks what is required and stores the quotes.
  r.unchanged = core::TUnchangedKey::Never;
  r.quotes = core::TQuoteReplacement::AfterTests;
  // The old key is remembered as an edit begins and cleared for a new record; ValidateTypeId
  // compares against it.
  r.takeOldKey = core::okBeforeEdit;
  r.clearOldKey = core::okNewRecord;
  r.newRowValues = {{"ISLABOUR", "F"}};
  Attach(tblRspnType, "RSPNTYPE", std::move(r));
  // The validator is attached each time the table opens, when its fields are there to be found. An
  // empty id is let through because the required check at post time reports it.
  tblRspnType.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("TYPEID").OnValidate = [this](db::TField& f) {
      if (!f.AsString().empty()) ValidateTypeId(f.AsString());
    };
  };
}

TdmResponseType::~TdmResponseType() { tblRspnType.Close(); }

void TdmResponseType::ValidateTypeId(const std::string& typeId) {
  // While a row is being edited its own id is no duplicate, even with the case changed, as from
  // "weld" to "WELD". A new row gets no such exemption.
  if (tblRspnType.State() == db::TDataSetState::dsEdit && base::SameText(typeId, Guard(tblRspnType).OldKey())) return;
  // Both sides are put in upper case, so ids that differ only in case count as the same.
  if (core::RoutineHasRow("Select TYPEID from RspnType where upper(TYPEID) = :id", {{"id", base::UpperCase(typeId)}}))
    throw core::EVyxError("Duplicate TypeID");
}

TfrmResponseType::TfrmResponseType(ui::TComponent* owner) : TSetupTableForm(owner) {
  SetName("frmResponseType");
  SetCaption("Resource Types");
  SetBounds(0, 0, 640, 380);
  BuildFrame("", dm.tblRspnType, nullptr);
  // The default-value controls of the shared frame have no use here; the remaining buttons are
  // then set in a row, 90 apart.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblDefaultCaption, lblDefault, btnSetDefault})
    c->SetVisible(false);
  int left = 8;
  for (ui::TButton* b : {btnNew, btnCancel, btnDelete, btnClose}) {
    b->SetLeft(left);
    left += 90;
  }
  dm.tblRspnType.Open();
  grid->CreateColumn("TYPEID", "Type ID", "colTYPEID");
  grid->CreateColumn("ISLABOUR", "Is Time Captured", "colISLABOUR")->Kind = ui::TColumnKind::ckCheck;
  grid->CreateColumn("DESCRPT", "Description", "colDESCRPT");
  ui::TGridColumn* icon = grid->CreateColumn("IMAGERS", "Resource Type Icon", "colIMAGERS");
  icon->Kind = ui::TColumnKind::ckButton;
  icon->OnButtonClick = [this](ui::TGridColumn&, int) { PickIcon(); };
  grid->OnDblClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grid->FocusedColumn();
    if (column && column->FieldName() == "IMAGERS") PickIcon();
  };
  btnNew->OnClick = [this](ui::TComponent*) {
    // If the pending row cannot be posted, the user stays on it and no new row is started.
    if (!PostPending()) return;
    dm.tblRspnType.Append();
    grid->SetFocusedColumn(grid->ColumnByFieldName("TYPEID"));
  };
  FinishFrame("");
}

TfrmResponseType::~TfrmResponseType() { grid->SetDataSource(nullptr); }

void TfrmResponseType::ShowResponseTypes() {
  ui::TOwned<TfrmResponseType> form(ui::Create<TfrmResponseType>(&ui::Application()));
  form->ShowModal();
}

std::string TfrmResponseType::CurrentKey() const {
  // The cast is there to call the table's accessors from a const method; nothing is changed.
  // Without an open table and a row the key is an empty string.
  auto& t = const_cast<db::TTable&>(dm.tblRspnType);
  return t.Active() && !t.IsEmpty() ? t.FieldByName("TYPEID").AsString() : std::string();
}

void TfrmResponseType::btnDeleteClick() {
  db::TTable& t = dm.tblRspnType;
  if (!t.Active() || t.IsEmpty()) return;
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  try {
    t.Delete();
  } catch (const base::EAbort&) {
  }
}

void TfrmResponseType::PickIcon() {
  db::TTable& t = dm.tblRspnType;
  // A first row still being typed can leave the table empty, so an empty table is accepted as long
  // as an edit is under way.
  if (!t.Active() || (t.IsEmpty() && !t.IsEditing())) return;
  ui::TOpenDialog dialog(nullptr);
  dialog.Filter = "Icons (*.ico)|*.ico";
  const char* home = std::getenv("HOME");
  dialog.InitialDir = home && *home ? home : "/";
  if (!dialog.Execute()) return;
  // The row is put into edit mode if need be and left pending. What is stored is the file's name,
  // not the picture, so the icon file has to stay where it is.
  if (!t.IsEditing()) t.Edit();
  t.FieldByName("IMAGERS").SetAsString(dialog.FileName);
}

}  // namespace mrp
