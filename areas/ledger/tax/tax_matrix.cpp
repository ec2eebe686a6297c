/*
 * Shows TAXTABLE in an editable grid and lets dataset events, not the buttons, enforce the rules.
 * A new row gets its key when it is appended; a post then refuses a missing group or a repeated
 * pair, takes the rate from the tax code and rereads the table. Insert, edit, cancel and post
 * events also switch the Cancel button. The form registers itself in one file-wide pointer, which
 * the menu command uses to find an open screen, and closing or destroying the form clears it.
 */
#include "areas/ledger/tax/tax_matrix.h"

#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

TfrmTaxMatrix*& TaxMatrixInstance() {
  static TfrmTaxMatrix* instance = nullptr;
  return instance;
}

}  // namespace

TfrmTaxMatrix::TfrmTaxMatrix(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmTaxMatrix");
  SetCaption("Tax Group Matrix");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 620, 400);
  KeyPreview = true;

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  BtnAdd = coreui::MakeButton(this, pnlButtons, "BtnAdd", "&New", "", 8, 8, 84);
  BtnCancel = coreui::MakeButton(this, pnlButtons, "BtnCancel", "&Cancel", "", 8, 40, 84);
  BtnCancel->SetEnabled(false);
  btnDelete = coreui::MakeButton(this, pnlButtons, "btnDelete", "&Delete", "", 8, 72, 84);
  bbnPrintList = coreui::MakeButton(this, pnlButtons, "bbnPrintList", "Out&put", "Output from the List", 8, 104, 84);
  bbnPrintList->ShowHint = true;
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&OK", "", 8, 152, 84);

  qryTaxTable.SQL = "select * from taxtable order by compgrp";
  qryTaxTable.RequestLive = true;
  qryTaxTable.UpdateTable = "TAXTABLE";
  qryCompGrps.SQL = "select * from taxgrps order by grpcode";
  qryTaxCodes.SQL = "select * from taxact order by taxactc";
  dsTaxTable.SetDataSet(&qryTaxTable);

  dxDBGrid1 = new ui::TDBGrid(this);
  dxDBGrid1->SetName("dxDBGrid1");
  dxDBGrid1->SetParent(this);
  dxDBGrid1->SetAlign(ui::TAlign::alClient);
  dxDBGrid1->SetDataSource(&dsTaxTable);
  const auto lookup = [this](const std::string& field, const std::string& caption, const std::string& name,
                             db::TQuery& list, const std::string& key) {
    ui::TGridColumn* c = dxDBGrid1->CreateColumn(field, caption, name);
    c->Kind = ui::TColumnKind::ckLookup;
    c->LookupDataSet = &list;
    c->LookupKeyField = key;
    c->LookupListField = key;
    c->SetWidth(160);
    return c;
  };
  // Each cell drops its list down: the groups, and the codes with a blank first, since a row may name no code.
  const auto dropDown = [](ui::TGridColumn* c, db::TQuery& list, const std::string& key, bool blankFirst) {
    c->PickList.clear();
    if (blankFirst) c->PickList.push_back("");
    // Padding is stripped here: a key read as "STD  " is offered as "STD". The group list is
    // walked once for each of its two columns, so each pass starts at First.
    for (list.First(); !list.Eof(); list.Next()) c->PickList.push_back(base::Trim(list.FieldByName(key).AsString()));
    list.First();
    c->PickListOnly = true;
  };
  colCompGrp = lookup("COMPGRP", "Customer/Supplier Tax Group", "colCompGrp", qryCompGrps, "GRPCODE");
  colItemGrp = lookup("ITEMGRP", "Item/Descriptor Tax Group", "colItemGrp", qryCompGrps, "GRPCODE");
  colActCode = lookup("ACTCODE", "Tax Code", "colActCode", qryTaxCodes, "TAXACTC");

  qryTaxTable.OnNewRecord = [this](db::TDataSet&) { qryTaxTable_NewRecord(); };
  qryTaxTable.BeforePost = [this](db::TDataSet&) { qryTaxTable_BeforePost(); };
  qryTaxTable.AfterPost = [this](db::TDataSet&) { qryTaxTable_AfterPost(); };
  qryTaxTable.AfterInsert = [this](db::TDataSet&) { SetEditing(true); };
  qryTaxTable.AfterEdit = [this](db::TDataSet&) { SetEditing(true); };
  qryTaxTable.AfterCancel = [this](db::TDataSet&) { SetEditing(false); };
  BtnAdd->OnClick = [this](ui::TComponent*) { BtnAddClick(); };
  BtnCancel->OnClick = [this](ui::TComponent*) { BtnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };

  coreui::FitFormHeightToCaption(this);
  qryTaxTable.Open();
  qryCompGrps.Open();
  qryTaxCodes.Open();
  // The lists are read once, after their queries are open, so a group or code added elsewhere
  // shows up only when the screen is next opened.
  dropDown(colCompGrp, qryCompGrps, "GRPCODE", false);
  dropDown(colItemGrp, qryCompGrps, "GRPCODE", false);
  dropDown(colActCode, qryTaxCodes, "TAXACTC", true);
  // Registered last: if a query fails to open and the constructor throws, no pointer to a
  // half-built form is left behind.
  TaxMatrixInstance() = this;
}

TfrmTaxMatrix::~TfrmTaxMatrix() {
  dsTaxTable.SetDataSet(nullptr);
  // A closed form may be freed after a new one has registered itself, so a form clears the entry
  // only if it is its own.
  if (TaxMatrixInstance() == this) TaxMatrixInstance() = nullptr;
}

TfrmTaxMatrix* TfrmTaxMatrix::Instance() { return TaxMatrixInstance(); }

void TfrmTaxMatrix::SetEditing(bool editing) { BtnCancel->SetEnabled(editing); }

void TfrmTaxMatrix::BtnAddClick() { qryTaxTable.Append(); }

// The key is set before the user types, since the duplicate check excludes the row by TAXUID and
// Reopen finds it again by the same number.
void TfrmTaxMatrix::qryTaxTable_NewRecord() {
  qryTaxTable.FieldByName("TAXUID").SetAsFloat(core::GetDMVyx().GetNextUNumber());
}

void TfrmTaxMatrix::qryTaxTable_BeforePost() {
  db::TField& company = qryTaxTable.FieldByName("COMPGRP");
  db::TField& item = qryTaxTable.FieldByName("ITEMGRP");
  // A refusal warns and keeps the row in edit; base::Abort is the silent way out of a post.
  if (company.IsNull() || item.IsNull()) {
    ui::WarningBox("Sorry - The Tax Group needs to selected");
    base::Abort();
  }
  // The row's own TAXUID is excluded, or changing the code of a stored row would find that row
  // itself: row 7 with the pair A and B may be saved again, while a row 9 with A and B is refused.
  db::TQuery same("qrySamePair");
  same.SQL = "select first 1 TAXUID from TAXTABLE where COMPGRP = :COMPGRP and ITEMGRP = :ITEMGRP and TAXUID <> :TAXUID";
  same.ParamByName("COMPGRP").SetAsString(company.AsString());
  same.ParamByName("ITEMGRP").SetAsString(item.AsString());
  same.ParamByName("TAXUID").SetAsFloat(qryTaxTable.FieldByName("TAXUID").AsFloat());
  same.Open();
  if (!same.Eof()) {
    ui::WarningBox("Sorry - This is a Duplicate record");
    base::Abort();
  }
  // The rate is taken from the chosen code at each post, so TAXRATE follows ACTCODE; the grid has
  // no column for it.
  qryTaxTable.FieldByName("TAXRATE").SetAsFloat(core::TTaxObj::GetTaxCodeRate(qryTaxTable.FieldByName("ACTCODE").AsString()));
}

void TfrmTaxMatrix::qryTaxTable_AfterPost() {
  SetEditing(false);
  Reopen();
}

void TfrmTaxMatrix::Reopen() {
  // Read before Close, which drops the current row. The reopened query sorts by COMPGRP, so a row
  // whose group changed from A to Z moves down, and Locate puts the cursor back on it.
  const double uid = qryTaxTable.FieldByName("TAXUID").AsFloat();
  qryTaxTable.Close();
  qryTaxTable.Open();
  qryTaxTable.Locate("TAXUID", uid);
}

void TfrmTaxMatrix::btnDeleteClick() {
  if (qryTaxTable.IsEmpty()) return;
  if (ui::MessageDlg("Do you wish to delete this Record?", ui::TMsgDlgType::mtWarning, ui::mbOKCancel) == ui::mrOk)
    qryTaxTable.Delete();
}

void TfrmTaxMatrix::BtnCancelClick() {
  if (qryTaxTable.IsEditing()) qryTaxTable.Cancel();
}

void TfrmTaxMatrix::btnCloseClick() {
  // Settles a pending edit first. If BeforePost refuses the row, the abort leaves this method
  // before Close, so the screen stays open with the row still in edit.
  qryTaxTable.CheckBrowseMode();
  Close();
}

void TfrmTaxMatrix::bbnPrintListClick() { coreui::ShowGridOutputMenu("TaxMatrixListing", dxDBGrid1, bbnPrintList); }

void TfrmTaxMatrix::FormKeyDown(int& key, ui::TShiftState shift) {
  if (key == ui::vk::F9 && shift == ui::ssShift) {
    coreui::DmModule().ShowPopMenuNow(*this);
    key = 0;
  }
}

void TfrmTaxMatrix::FormClose() {
  qryTaxTable.Close();
  qryCompGrps.Close();
  qryTaxCodes.Close();
  TaxMatrixInstance() = nullptr;
}

void ShowTaxMatrix() {
  if (coreui::RestoreAndBringToFront(TfrmTaxMatrix::Instance())) return;
  auto* form = ui::Create<TfrmTaxMatrix>(&ui::Application());
  // Replaces the close handler set in the constructor, so it must call FormClose itself; caFree
  // then has the closed form deleted.
  form->OnClose = [form](ui::TComponent*, ui::TCloseAction& action) {
    form->FormClose();
    action = ui::TCloseAction::caFree;
  };
  form->Show();
}

}  // namespace ledger
