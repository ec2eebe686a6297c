/*
 * Runs a modal grid that edits the TAXAUTHRT table in place. The table's events carry the logic:
 * starting an insert or edit switches the buttons and columns, a post is checked and its name
 * cleaned first, and a finished post copies the print-detail flag to the tax code details. Those
 * details refer to an authority by its name, so a name can be typed only while its row is new, and
 * an authority in use cannot be deleted.
 */
#include "areas/ledger/tax/tax_auth.h"

#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Another authority (another UID) of the same name without regard to case.
bool IsDuplicateName(const std::string& name, double uid) {
  // Excluding the row's own UID lets an existing row be saved again without clashing with itself.
  db::TQuery q("qryDuplicate");
  q.SQL = "select first 1 UID from TAXAUTHRT where upper(TAXAUTH) = upper(:NAME) and UID <> :UID";
  q.ParamByName("NAME").SetAsString(name);
  q.ParamByName("UID").SetAsFloat(uid);
  q.Open();
  return !q.Eof();
}

}  // namespace

TfrmTaxAu::TfrmTaxAu(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmTaxAu");
  SetCaption("Tax Authorities");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 600, 380);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  nfBtn1 = coreui::MakeButton(this, pnlButtons, "nfBtn1", "&New", "", 8, 8, 84);
  bbnDelete = coreui::MakeButton(this, pnlButtons, "bbnDelete", "&Delete", "", 8, 40, 84);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 8, 72, 84);
  bbnOk = coreui::MakeButton(this, pnlButtons, "bbnOk", "&Close", "", 8, 120, 84);
  bbnOk->SetModalResult(ui::mrOk);
  btnCancel->SetEnabled(false);

  tblTaxAu.TableName = "TAXAUTHRT";
  tblTaxAu.IndexFieldNames = "UID";
  dsTaxAu.SetDataSet(&tblTaxAu);
  dbgActivity = new ui::TDBGrid(this);
  dbgActivity->SetName("dbgActivity");
  dbgActivity->SetParent(this);
  dbgActivity->SetAlign(ui::TAlign::alClient);
  dbgActivity->SetDataSource(&dsTaxAu);
  colTaxAuth = dbgActivity->CreateColumn("TAXAUTH", "Tax Authority", "colTaxAuth");
  colTaxAuth->SetWidth(200);
  colTaxAuth->ReadOnly = true;
  colPod = dbgActivity->CreateColumn("POD", "Print Detail", "colPod");
  colPod->Kind = ui::TColumnKind::ckCheck;
  colSuppName = dbgActivity->CreateColumn("SUPPNAME", "Supplier", "colSuppName");
  colSuppName->Kind = ui::TColumnKind::ckButton;
  colSuppName->Buttons = {ui::TEditButton{}};
  colSuppName->SetWidth(200);
  colUid = dbgActivity->CreateColumn("UID", "UID", "colUid");
  colUid->SetVisible(false);

  // The handlers are attached before the table opens, so no row can be added or posted without
  // them.
  tblTaxAu.OnNewRecord = [this](db::TDataSet&) { tblTaxAu_NewRecord(); };
  tblTaxAu.AfterInsert = [this](db::TDataSet&) { tblTaxAu_AfterInsert(); };
  tblTaxAu.AfterEdit = [this](db::TDataSet&) { tblTaxAu_AfterEdit(); };
  tblTaxAu.BeforePost = [this](db::TDataSet&) { tblTaxAu_BeforePost(); };
  tblTaxAu.AfterPost = [this](db::TDataSet&) { tblTaxAu_AfterPost(); };
  tblTaxAu.AfterCancel = [this](db::TDataSet&) { SetEditing(false); };
  tblTaxAu.AfterDelete = [this](db::TDataSet&) { SetEditing(false); };
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { FormClose(); };

  tblTaxAu.Open();
  tblTaxAu.First();
  SuppLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  SuppLookup->BindGridColumn(colSuppName);
  SuppLookup->SetDropDownOnNoMatch(true);
}

// Detaches the data source from the table before the members are destroyed, so that it no longer
// refers to it.
TfrmTaxAu::~TfrmTaxAu() { dsTaxAu.SetDataSet(nullptr); }

// Editing an existing row enables Cancel but keeps the name read-only; only the insert state
// unlocks it. A renamed authority would lose its TAXDETAIL rows, which are matched by name.
void TfrmTaxAu::SetEditing(bool editing) {
  btnCancel->SetEnabled(editing);
  colTaxAuth->ReadOnly = !(editing && tblTaxAu.State() == db::TDataSetState::dsInsert);
  colTaxAuth->PropertiesChanged();
}

void TfrmTaxAu::nfBtn1Click() {
  // Settles a pending row first. If its check in BeforePost throws, the new row is not started.
  tblTaxAu.CheckBrowseMode();
  tblTaxAu.Append();
}

void TfrmTaxAu::tblTaxAu_NewRecord() {
  // The key is assigned as soon as the row is created, so the duplicate check already has a UID to
  // exclude when the row is posted.
  tblTaxAu.FieldByName("UID").SetAsFloat(core::TDBUtils::GetNextRefNo());
  tblTaxAu.FieldByName("POD").SetAsString("F");
}

void TfrmTaxAu::tblTaxAu_AfterInsert() { SetEditing(true); }

void TfrmTaxAu::tblTaxAu_AfterEdit() { SetEditing(true); }

void TfrmTaxAu::tblTaxAu_BeforePost() {
  db::TField& name = tblTaxAu.FieldByName("TAXAUTH");
  // Throwing here stops the post, and the row stays open for correction or Cancel.
  if (base::Trim(name.AsString()).empty()) throw core::EVyxError("Please Enter the Tax Authority");
  // Stored names keep the backquote in place of quotes.
  const std::string cleaned = core::TVyxUtils::ReplaceQuotesWithBackquote(name.AsString());
  // The cleaned name is compared, since that is the form stored: a typed "Queen's" must be found
  // equal to a stored "Queen`s".
  if (IsDuplicateName(cleaned, tblTaxAu.FieldByName("UID").AsFloat()))
    throw core::EVyxError("Sorry - Duplicates are not allowed");
  if (cleaned != name.AsString()) name.SetAsString(cleaned);
}

void TfrmTaxAu::tblTaxAu_AfterPost() {
  SetEditing(false);
  // Refreshes the flag on every detail row after any post, not only those of the saved authority.
  // A detail whose authority has no match gets null. The subquery must return a single row, which
  // the duplicate check helps to ensure.
  core::ExecSqlWithErrorBox(
      {"UPDATE TAXDETAIL SET TAXDETAIL.POD = (SELECT TAXAUTHRT.POD  from  TAXAUTHRT where TAXDETAIL.TAXAUTH = "
       "TAXAUTHRT.TAXAUTH)"});
}

void TfrmTaxAu::btnCancelClick() {
  if (tblTaxAu.IsEditing()) tblTaxAu.Cancel();
  // Cancelling already resets the buttons through AfterCancel; this call also covers the case
  // where no row was being edited.
  SetEditing(false);
}

void TfrmTaxAu::bbnDeleteClick() {
  if (tblTaxAu.IsEmpty()) return;
  // Use is checked before the question is asked, so the user is not made to confirm a deletion
  // that would be refused.
  if (core::TTaxObj::TaxAuthUsed(tblTaxAu.FieldByName("TAXAUTH").AsString())) {
    ui::WarningBox("Sorry - This Tax Authority is used within a Tax Code and cannot be deleted.");
    return;
  }
  if (ui::MessageDlg("Delete the Current Record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    tblTaxAu.Delete();
}

void TfrmTaxAu::FormClose() {
  // Saves a pending change before the table closes. A row that fails its check throws here, and
  // Close is not reached.
  tblTaxAu.CheckBrowseMode();
  tblTaxAu.Close();
}

void ShowTaxAuthorities() {
  ui::TOwned<TfrmTaxAu> form(ui::Create<TfrmTaxAu>(nullptr));
  form->ShowModal();
}

}  // namespace ledger
