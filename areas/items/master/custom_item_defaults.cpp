/*
 * Edits the defaults for one-off items, kept in DEFAULTMJ, together with the CUST_ITEM_NO_GEN
 * generator. The constructor builds the controls and then loads them, first making sure a defaults
 * row exists. Saving writes the fields back to the table and then moves the generator, but only
 * forwards; closing writes nothing. ShowCustomItemDefaults runs the dialog modally and releases it
 * afterwards.
 */
#include "areas/items/master/custom_item_defaults.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace items {

using shell::PlaceControl;

TfrmCustomItemDefaults::TfrmCustomItemDefaults(ui::TComponent *owner)
    : coreui::TVyxForm(owner) {
  SetName("frmCustomItemDefaults");
  SetCaption("One-Off Item Defaults");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(300);
  SetClientHeight(230);
  // The top offset also names the label, so each row needs its own: 42 gives "lbl42", placed at 45
  // to line up with the text of its edit.
  auto row = [this](const std::string &caption, int top) {
    PlaceControl<ui::TLabel>(this, this, "lbl" + std::to_string(top), 12,
                             top + 3, 100, 17)
        ->SetCaption(caption);
  };
  row("Item ID Prefix", 12);
  edtPrefix = PlaceControl<ui::TEdit>(this, this, "edtPrefix", 120, 12, 60, 23);
  edtPrefix->SetMaxLength(4);
  row("Next ID No", 42);
  seNextIDNo =
      PlaceControl<ui::TSpinEdit>(this, this, "seNextIDNo", 120, 42, 100, 23);
  row("Item Category", 72);
  edtCategory =
      PlaceControl<ui::TEdit>(this, this, "edtCategory", 120, 72, 160, 23);
  edtCategory->SetHint("Either select from the drop down list or 'Double "
                       "Click' for editing of the list");
  row("UM", 102);
  edtUM = PlaceControl<ui::TEdit>(this, this, "edtUM", 120, 102, 80, 23);
  edtUM->SetMaxLength(10);
  row("Lead Days", 132);
  seLeadDays =
      PlaceControl<ui::TSpinEdit>(this, this, "seLeadDays", 120, 132, 60, 23);
  row("Job Days", 162);
  seJobDays =
      PlaceControl<ui::TSpinEdit>(this, this, "seJobDays", 120, 162, 60, 23);
  // Job days may be fractional, such as 0.5.
  seJobDays->ValueType = ui::TSpinValueType::vtFloat;
  btnOK = PlaceControl<ui::TButton>(this, this, "btnOK", 130, 196, 75, 27);
  btnOK->SetCaption("&Save");
  btnOK->OnClick = [this](ui::TComponent *) { btnOKClick(); };
  btnClose =
      PlaceControl<ui::TButton>(this, this, "btnClose", 214, 196, 75, 27);
  btnClose->SetCaption("&Close");
  btnClose->OnClick = [this](ui::TComponent *) { btnCloseClick(); };
  // Must come last, because it fills the edits created above.
  FormCreate();
}

// A GEN_ID step of 0 reads the generator's current value without using up a number.
int64_t TfrmCustomItemDefaults::PeekCustomerItemNo() {
  db::TQuery &q = core::OpenSqlQuery(
      "SELECT GEN_ID(CUST_ITEM_NO_GEN, 0) FROM RDB$DATABASE");
  const int64_t value = q.Fields(0).AsLargeInt();
  q.Close();
  return value;
}

// Inserts the starting row only when the table is empty, so existing defaults are kept. The save
// is a plain UPDATE and would change nothing without a row.
void EnsureCustomItemDefaults() {
  if (core::OpenSqlQuery("SELECT COUNT(*) FROM DEFAULTMJ")
          .Fields(0)
          .AsInteger() == 0)
    core::ExecSqlQuery("INSERT INTO DEFAULTMJ (DEFAULTMJ_ID, ITEMPRIFIX, "
                       "DJOBDAYS, DLEADDAYS, CATEGORY, RECEIPT_COST_BASIS) "
                       "VALUES (1, 'Z', 0, 0, 'Z-CUSTOM', 'A')");
}

void TfrmCustomItemDefaults::FormCreate() {
  EnsureCustomItemDefaults();
  db::TQuery &q = core::OpenSqlQuery("SELECT FIRST 1 ITEMPRIFIX, CATEGORY, "
                                     "DUM, DLEADDAYS, DJOBDAYS FROM DEFAULTMJ");
  edtPrefix->SetText(q.Fields(0).AsString());
  edtCategory->SetText(q.Fields(1).AsString());
  edtUM->SetText(q.Fields(2).AsString());
  seLeadDays->SetValue(q.Fields(3).AsFloat());
  seJobDays->SetValue(q.Fields(4).AsFloat());
  q.Close();
  seNextIDNo->SetValue(static_cast<double>(PeekCustomerItemNo()));
}

// Numbers at or below the current value are ignored, so the generator can't go back and issue
// numbers again. With the generator at 120, entering 90 or 120 changes nothing, while 150 sets it
// to 150.
void TfrmCustomItemDefaults::SetCustomItemNoGenerator(int64_t number) {
  if (number <= PeekCustomerItemNo())
    return;
  db::TQuery q;
  // SET GENERATOR takes no bound parameters, so the number goes into the text; as an int64_t it
  // can only add digits and a sign.
  q.SQL = "SET GENERATOR CUST_ITEM_NO_GEN TO " + std::to_string(number);
  q.ExecSQL();
}

void TfrmCustomItemDefaults::btnOKClick() {
  db::TQuery q;
  // There is no WHERE clause: the table is treated as holding a single row.
  q.SQL = "UPDATE DEFAULTMJ SET ITEMPRIFIX = :PREFIX, CATEGORY = :CATEGORY, "
          "DUM = :DUM, DLEADDAYS = :LEADDAYS, "
          "DJOBDAYS = :JOBDAYS";
  q.ParamByName("PREFIX").SetAsString(edtPrefix->Text());
  q.ParamByName("CATEGORY").SetAsString(edtCategory->Text());
  q.ParamByName("DUM").SetAsString(edtUM->Text());
  q.ParamByName("LEADDAYS").SetAsFloat(seLeadDays->Value());
  q.ParamByName("JOBDAYS").SetAsFloat(seJobDays->Value());
  q.ExecSQL();
  // The cast drops any fraction.
  SetCustomItemNoGenerator(static_cast<int64_t>(seNextIDNo->Value()));
  SetModalResult(ui::mrOk);
}

void TfrmCustomItemDefaults::btnCloseClick() { SetModalResult(ui::mrCancel); }

void ShowCustomItemDefaults() {
  auto *dialog = ui::Create<TfrmCustomItemDefaults>(&ui::Application());
  try {
    dialog->ShowModal();
  } catch (...) {
    // Released on this path too, so an exception from the modal loop doesn't leave the dialog
    // behind under the application.
    dialog->Release();
    throw;
  }
  dialog->Release();
}

} // namespace items
