/*
 * Keeps the customer types in two layers: a table module that carries the rules for required
 * fields, duplicates, renames and deletes, and a grid screen that edits through it. The screen's
 * new, delete and pick actions work on the module's table, so the rules attached there apply to
 * them. The screen owns the module, and this settles the order of clean-up.
 */
#include "areas/sales/setup/cust_types.h"

#include "areas/sales/customers/cust_master.h"
#include "areas/sales/customers/cust_screen.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

TdmCustTypeTable::TdmCustTypeTable() : tblCUSTTYPE("tblCUSTTYPE") {
  core::TCodeTableRules r;
  r.keyField = "CUSTTYPE";
  r.required = {{"CUSTTYPE", "Please enter the Customer Type"}, {"DESCRPT", "Please enter the Type Description"}};
  r.unchanged = core::TUnchangedKey::Equal;
  // Internal make-job types are hidden from the screen but still taken: the search covers every row.
  r.duplicate = core::SqlCheck("select count(*) as iCount from CUSTTYPE where upper(CUSTTYPE) = :id",
                               "Sorry - Duplicates are not allowed", core::TRefusal::Error, true);
  // The company default may not be renamed here: SETUP refers to it by this key, and a row found
  // there raises the error.
  r.renameChecksAfter = {
      core::SqlCheck("select DEFCUSTP from SETUP where DEFCUSTP = :id",
                     "Sorry - You cannot make changes to the default customer type from within this wizard",
                     core::TRefusal::Error)};
  r.quotes = core::TQuoteReplacement::AfterTests;
  // CUST.TYPES holds the type's key, so a type that a customer still uses is not deleted.
  r.deleteChecks = {core::UsedExactlyByCheck("CUST", "TYPES", "Sorry - There are existing customers with this customer type")};
  // The old key is taken as an edit begins and cleared for a new row, which tells a rename from a
  // first entry.
  r.takeOldKey = core::okBeforeEdit;
  r.clearOldKey = core::okNewRecord;
  Attach(tblCUSTTYPE, "CUSTTYPE", std::move(r));
  tblCUSTTYPE.OnFilterRecord = [](db::TDataSet& d, bool& accept) {
    // Any text but T is shown, so a row with the mark left blank stays in sight.
    accept = d.FieldByName("MAKEJOB_TYPE").AsString() != "T";
  };
  tblCUSTTYPE.SetFiltered(true);
  // The validators sit on the field objects, so they are put on once the opening has made these.
  tblCUSTTYPE.AfterOpen = [](db::TDataSet& d) {
    d.FieldByName("DISCCODE").OnValidate = [](db::TField& f) { CheckDiscountCode(f.AsString()); };
    d.FieldByName("PRICECODE").OnValidate = [](db::TField& f) { CheckPriceLevel(f.AsString()); };
  };
}

TdmCustTypeTable::~TdmCustTypeTable() { tblCUSTTYPE.Close(); }

TfrmEditDefault::TfrmEditDefault(ui::TComponent* owner) : TSetupTableForm(owner) {
  SetName("frmEditDefault");
  SetCaption("Customer Types Screen");
  BuildFrame("Default Customer Type:", dm.tblCUSTTYPE, nullptr);
  dm.tblCUSTTYPE.Open();
  grid->CreateColumn("CUSTTYPE", "Customer Type", "colCUSTTYPE");
  grid->CreateColumn("DESCRPT", "Description", "colDESCRPT");
  ui::TGridColumn* price = grid->CreateColumn("PRICECODE", "Price Level", "colPRICECODE");
  price->Kind = ui::TColumnKind::ckButton;
  price->OnButtonClick = [this](ui::TGridColumn&, int) { PickPriceLevel(); };
  ui::TGridColumn* disc = grid->CreateColumn("DISCCODE", "Discount Code", "colDISCCODE");
  disc->Kind = ui::TColumnKind::ckButton;
  disc->OnButtonClick = [this](ui::TGridColumn&, int) { PickDiscountCode(); };
  btnNew->OnClick = [this](ui::TComponent*) {
    // A pending row must be posted first; if that fails, no new row is begun.
    if (!PostPending()) return;
    dm.tblCUSTTYPE.Append();
    grid->SetFocusedColumn(grid->ColumnByFieldName("CUSTTYPE"));
  };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  FinishFrame("DEFCUSTP");
}

// dm is a member and is destroyed before the base class part, so the grid lets go of its table
// first.
TfrmEditDefault::~TfrmEditDefault() { grid->SetDataSource(nullptr); }

std::string TfrmEditDefault::CurrentKey() const {
  auto& t = const_cast<db::TTable&>(dm.tblCUSTTYPE);
  return t.Active() && !t.IsEmpty() ? t.FieldByName("CUSTTYPE").AsString() : std::string();
}

void TfrmEditDefault::btnDeleteClick() {
  if (IsDefault("DEFCUSTP")) {
    ui::WarningBox("This is set as a default, please change the default before you delete.");
    return;
  }
  db::TTable& t = dm.tblCUSTTYPE;
  if (!t.Active() || t.IsEmpty()) return;
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // An abort is a silent stop and ends the click here; other exceptions go on to the caller.
  try {
    t.Delete();
  } catch (const base::EAbort&) {
  }
}

void TfrmEditDefault::PickPriceLevel() { PickPriceLevelInto(dm.tblCUSTTYPE); }

void TfrmEditDefault::PickDiscountCode() { PickDiscountCodeInto(dm.tblCUSTTYPE); }

void ShowCustomerTypes() {
  auto* form = ui::Create<TfrmEditDefault>(nullptr);
  form->btnSetDefault->SetVisible(true);
  form->ShowModal();
  form->Free();
}

}  // namespace sales
