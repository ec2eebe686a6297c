/*
 * Lets the user name a new revision of a parent item and change the status of an existing one. The
 * pick list's criteria add a condition to the lookup query, so that revisions the parent already
 * has, or that the caller names, aren't offered. The new-revision dialog checks the typed name
 * against the database before handing it back with a description. The status dialog runs
 * CheckRevisionForCurrent when Current is clicked and keeps its OK button disabled while errors
 * are found. That check fills a table owned by the caller, which the dialog can show as a list.
 */
#include "areas/bom/editor/bom_meth_dialogs.h"

#include <algorithm>

#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/grid/grid_output.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace bom {

// ---- Revision pick list

void TMemberMethCrit::AssignTo(coreui::TLookupCriteria &dest) const {
  // The base filters are copied to any destination; the parent item and member list only to one of
  // this kind.
  coreui::TBomMethodCrit::AssignTo(dest);
  auto *d = dynamic_cast<TMemberMethCrit *>(&dest);
  if (!d || d == this) return;
  d->ParentItem = ParentItem;
  d->Members = Members;
}

bool TMemberMethCrit::SameFilters(const coreui::TLookupCriteria &other) const {
  auto *o = dynamic_cast<const TMemberMethCrit *>(&other);
  // The lists are compared in order, so the same names in another order count as a different
  // filter.
  return o && o->ParentItem == ParentItem && o->Members == Members;
}

void TMemberMethCrit::AddContainsWhere() {
  // The member condition goes into the text search here and into the key search below, so both see
  // the same set of revisions.
  coreui::TBomMethodCrit::AddContainsWhere();
  AddMemberFilter();
}

void TMemberMethCrit::AddKeyWhere() {
  coreui::TBomMethodCrit::AddKeyWhere();
  AddMemberFilter();
}

std::string TExclMembMethCrit::MemberCondition() const {
  // For parent "A100" and members R1 and R2 this gives two bracketed conditions joined by AND: no
  // BOMMASTER row of A100 has the revision, and the revision is neither R1 nor R2. The alias M
  // must be the revision table in the query of the base criteria.
  std::vector<std::string> parts;
  if (!ParentItem.empty())
    parts.push_back("(NOT EXISTS (SELECT 1 FROM BOMMASTER BM WHERE BM.PITEMCODE = " + core::SqlStr(ParentItem) +
                    " AND BM.METHOD = M.METHOD))");
  // Left out for an empty list, because NOT IN with empty brackets isn't valid SQL.
  if (!Members.empty()) parts.push_back("(M.METHOD NOT IN " + core::SqlParenthesize(core::SqlQuotedList(Members)) + ")");
  std::string out;
  for (const std::string &p : parts) out += (out.empty() ? "" : " AND ") + p;
  return out;
}

void TExclMembMethCrit::AddMemberFilter() {
  // With neither a parent nor members there is no condition, and the pick list stays unrestricted.
  const std::string condition = MemberCondition();
  if (!condition.empty()) Builder().AddWhere(condition);
}

void TPopDrpMemberMeth::InitForm() {
  coreui::TFrmPopDrpBomMethod::InitForm();
  SetDropDownOnNoMatch(true);
}

// The cast is to a reference, so criteria of another kind throw std::bad_cast instead of giving
// null.
TMemberMethCrit &TPopDrpMemberMeth::MemberCriteria() { return dynamic_cast<TMemberMethCrit &>(Criteria()); }
// Returns the list itself, not a copy; the New Revision dialog assigns its excluded names through
// it.
std::vector<std::string> &TPopDrpMemberMeth::GetMemberList() { return MemberCriteria().Members; }
void TPopDrpMemberMeth::SetParentItem(const std::string &itemCode) { MemberCriteria().ParentItem = itemCode; }

TPopDrpPickAddMeth::TPopDrpPickAddMeth(ui::TComponent *owner) : TPopDrpExclMembMeth(owner) {
  SetCaption("Select New BOM Revision");
}

// ---- New Revision

TNewMethDialog::TNewMethDialog(ui::TComponent *owner) : coreui::TVyxDialog(owner) {
  SetName("NewMethDialog");
  SetCaption("New Revision");
  SetClientWidth(300);
  SetClientHeight(170);
  btnOk->SetCaption("C&reate");
  btnOk->SetBounds(60, 130, 75, 25);
  btnCancel->SetBounds(150, 130, 75, 25);
  lblMethod = ui::Create<ui::TLabel>(this);
  lblMethod->SetName("lblMethod");
  lblMethod->SetParent(this);
  lblMethod->SetCaption("Revision");
  lblMethod->SetBounds(10, 10, 60, 16);
  edtMethod = ui::Create<ui::TButtonEdit>(this);
  edtMethod->SetName("edtMethod");
  edtMethod->SetParent(this);
  edtMethod->SetBounds(10, 28, 250, 21);
  // A name of blanks only can't be confirmed. Execute trims the text in the same way.
  edtMethod->OnChange = [this](ui::TComponent *) { btnOk->SetEnabled(!base::Trim(edtMethod->Text()).empty()); };
  PickList = ui::Create<TPopDrpPickAddMeth>(this);
  PickList->BindEdit(edtMethod);
}

ui::TModalResult TNewMethDialog::Execute(const std::string &caption, const std::string &parentItem,
                                         const std::vector<std::string> &excluded, std::string &method,
                                         std::string &description) {
  // A dialog is made for each call and freed on every return. The method and description
  // parameters are written only when the result is mrOk.
  ui::TOwned<TNewMethDialog> dlg(ui::Create<TNewMethDialog>(&ui::Application()));
  dlg->SetCaption(caption);
  // The edit starts empty and OnChange only fires on a change, so the button is disabled by hand.
  dlg->btnOk->SetEnabled(false);
  dlg->PickList->SetParentItem(parentItem);
  dlg->PickList->GetMemberList() = excluded;
  const ui::TModalResult result = dlg->ShowModal();
  if (result != ui::mrOk) return result;
  const std::string text = base::Trim(dlg->edtMethod->Text());
  double found = 0;
  // Both sides are compared in upper case, so "rev a" is refused when the parent item already has
  // "REV A".
  core::SelectFloat("SELECT COUNT(*) N FROM BOMMASTER WHERE PITEMCODE = " + core::SqlStr(parentItem) +
                        " AND UPPER(METHOD) = " + core::SqlStr(base::UpperCase(text)),
                    "N", found);
  if (found > 0) {
    ui::MessageDlg("Sorry - revision " + text + " already exists for parent item " + parentItem + ".",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    // A name already in use ends as a cancel after the message; the caller can't tell it from the
    // Cancel button.
    return ui::mrCancel;
  }
  method = text;
  // The pick list's row counts only when it is the name typed.
  std::string picked = dlg->PickList->GetMethod() == text ? dlg->PickList->GetDescription() : "";
  // A name that was typed, or picked without a description, may still be a known revision type, so
  // its description is looked up there.
  if (picked.empty()) {
    if (db::TField *f = core::SelectFieldValue("SELECT DESCRIPT FROM BOMMDTYPE WHERE METHOD = " + core::SqlStr(text),
                                               "DESCRIPT"))
      picked = f->AsString();
  }
  // The last resort is the name itself: "R7", with no description found anywhere, is described as
  // "R7". The description is never blank on mrOk.
  description = base::Trim(picked).empty() ? text : picked;
  return ui::mrOk;
}

// ---- Revision Status

namespace {
// The position in this array is also the row in the list box. StatusAt and IndexOf both count on
// three entries, so a new status needs changes there as well.
const TBomMethodStatus kStatusOrder[] = {TBomMethodStatus::bmsPending, TBomMethodStatus::bmsCurrent,
                                         TBomMethodStatus::bmsArchived};
}

TMethStatusDialog::TMethStatusDialog(ui::TComponent *owner) : coreui::TVyxDialog(owner) {
  SetName("MethStatusDialog");
  SetCaption("Revision Status");
  SetClientWidth(220);
  SetClientHeight(200);
  btnOk->SetCaption("C&hange");
  btnOk->SetBounds(25, 160, 75, 25);
  btnCancel->SetBounds(115, 160, 75, 25);
  lblStatus = ui::Create<ui::TLabel>(this);
  lblStatus->SetName("lblStatus");
  lblStatus->SetParent(this);
  lblStatus->SetCaption("Select Status");
  lblStatus->SetBounds(10, 10, 120, 16);
  lbxStatus = ui::Create<ui::TListBox>(this);
  lbxStatus->SetName("lbxStatus");
  lbxStatus->SetParent(this);
  lbxStatus->SetBounds(10, 30, ClientWidth() - 20, 90);
  // Filled in the order of kStatusOrder, without sorting, so that a row number can be turned back
  // into a status.
  for (TBomMethodStatus s : kStatusOrder) lbxStatus->Items().Add(coreui::TBomUtils::MethodStatusName(s));
  lbxStatus->Images = &coreui::TBomImages::GetImageList();
  lbxStatus->OnGetImageIndex = [](int item) {
    return coreui::TBomImages::MethodStatusImageIndex(StatusAt(item), false);
  };
  lbxStatus->OnClick = [this](ui::TComponent *) { StatusClicked(); };
}

TBomMethodStatus TMethStatusDialog::StatusAt(int index) {
  // Any index outside 0 to 2 reads as Pending, which covers a list with no row selected.
  return index >= 0 && index < 3 ? kStatusOrder[index] : TBomMethodStatus::bmsPending;
}

int TMethStatusDialog::IndexOf(TBomMethodStatus status) {
  for (int i = 0; i < 3; ++i)
    if (kStatusOrder[i] == status) return i;
  // A status not in the array selects the first row, Pending.
  return 0;
}

void TMethStatusDialog::StatusClicked() {
  const TBomMethodStatus chosen = StatusAt(lbxStatus->ItemIndex());
  // Choosing the status the revision already has isn't a change, so OK stays disabled for it.
  btnOk->SetEnabled(chosen != status_);
  // Only a move to Current needs the check; other changes are accepted as they are.
  if (chosen != TBomMethodStatus::bmsCurrent || chosen == status_ || !errors_) return;
  // The check runs afresh at each click on Current. No errors leaves OK enabled from above.
  if (CheckRevisionForCurrent(bomMno_, *errors_) == 0) return;
  // Disabled before the question is asked, so either answer leaves it so. Clicking another status
  // enables it again.
  btnOk->SetEnabled(false);
  if (ui::MessageDlg("This revision has errors in its BOM or routing.  It cannot be designated as the Current "
                     "revision until these errors are corrected.\r\n\r\nWould you like to see a list of the errors?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    coreui::TFrmDSetGridOutput::Execute(errors_, "dxErrorsRecId", "Error List", "frmBOM", nullptr, nullptr);
}

ui::TModalResult TMethStatusDialog::Execute(db::TMemData &errors, TBomMethodStatus &status, double bomMno) {
  ui::TOwned<TMethStatusDialog> dlg(ui::Create<TMethStatusDialog>(&ui::Application()));
  // The dialog keeps a pointer to the caller's table, which must outlive the modal call. After it,
  // the table holds the rows of the last check made, if any.
  dlg->errors_ = &errors;
  dlg->status_ = status;
  dlg->bomMno_ = bomMno;
  dlg->btnOk->SetEnabled(false);
  dlg->lbxStatus->SetItemIndex(IndexOf(status));
  const ui::TModalResult result = dlg->ShowModal();
  // Written back on OK only; on any other result the caller's status keeps its value.
  if (result == ui::mrOk) status = TMethStatusDialog::StatusAt(dlg->lbxStatus->ItemIndex());
  return result;
}

// ---- The checks before a revision becomes Current

void DefineErrorTable(db::TMemData &errors) {
  // An open table is taken to have this structure already, so one table can serve several checks.
  if (errors.Active()) return;
  errors.FieldDefs.Clear();
  errors.FieldDefs.Add("dxErrorsRecId", db::TFieldType::ftInteger);
  errors.FieldDefs.Add("CITEMCODE", db::TFieldType::ftString, 30);
  errors.FieldDefs.Add("STAGE", db::TFieldType::ftString, 30);
  errors.FieldDefs.Add("WORKCENTERNAME", db::TFieldType::ftString, 30);
  errors.FieldDefs.Add("PROCESS_ID", db::TFieldType::ftString, 30);
  errors.FieldDefs.Add("ERROR_TEXT", db::TFieldType::ftString, 60);
  errors.CreateDataSet();
  const std::pair<const char *, const char *> labels[] = {{"CITEMCODE", "Component"},
                                                          {"STAGE", "Sequence"},
                                                          {"WORKCENTERNAME", "Work Center"},
                                                          {"PROCESS_ID", "Process ID"},
                                                          {"ERROR_TEXT", "Error"}};
  for (const auto &[field, label] : labels) errors.FieldByName(field).DisplayLabel = label;
  // The record number is the key handed to the error list output, and of no use to the reader of
  // the list.
  errors.FieldByName("dxErrorsRecId").Visible = false;
}

namespace {

std::string LineError(db::TDataSet &q) {
  // The query returns failing lines only, so the reason is found by elimination. A descriptor line
  // can fail only for a missing descriptor. A stock line is tested for a missing item, then for
  // its status, and what remains is a made item that is made to order. A line with several faults
  // gets the first of these texts.
  if (base::Trim(q.FieldByName("INVTYPE").AsString()) == "D") return "Component is not a valid descriptor";
  if (q.FieldByName("ITEM_FOUND").IsNull()) return "Component is not a valid stock item";
  if (q.FieldByName("ITEMSTATUS").AsString() != "Active") return "Component status is not Active";
  return "Component is a CTO item";
}

std::string StageError(db::TDataSet &q) {
  // Elimination again, from the work centre down to the process. The order matters: without a work
  // centre there is no ISOUTSIDE to choose the process table by.
  if (q.FieldByName("WC_FOUND").IsNull()) return "Work Center is not valid";
  if (q.FieldByName("WC_ACTIVE").AsString() != "T") return "Work Center is not active";
  // Picks the column of the matching join: SP_FOUND for an outside work centre, P_FOUND for an
  // in-house one.
  const char *prefix = q.FieldByName("ISOUTSIDE").AsString() == "T" ? "SP_" : "P_";
  if (q.FieldByName(std::string(prefix) + "FOUND").IsNull()) return "Process ID is not valid";
  return "Process ID is not active";
}

}  // namespace

int CheckRevisionForCurrent(double bomMno, db::TMemData &errors) {
  DefineErrorTable(errors);
  // Rows of an earlier check are removed, so the table and the returned count are about this
  // revision only.
  errors.EmptyTable();
  int id = 0;
  // Empty arguments leave their fields unset: a component error has no sequence, and a sequence
  // error has no component.
  auto add = [&](const std::string &item, const std::string &stage, const std::string &wc, const std::string &process,
                 const std::string &text) {
    errors.Append();
    errors.FieldByName("dxErrorsRecId").SetAsInteger(++id);
    if (!item.empty()) errors.FieldByName("CITEMCODE").SetAsString(item);
    if (!stage.empty()) errors.FieldByName("STAGE").SetAsString(stage);
    if (!wc.empty()) errors.FieldByName("WORKCENTERNAME").SetAsString(wc);
    if (!process.empty()) errors.FieldByName("PROCESS_ID").SetAsString(process);
    errors.FieldByName("ERROR_TEXT").SetAsString(text);
    errors.Post();
  };
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  // Selects the failing component lines only. LineError names the reason from the same columns, so
  // a condition added here needs a text there.
  q.SQL =
      "SELECT D.CITEMCODE, D.INVTYPE, I.ITEMCODE ITEM_FOUND, I.ITEMSTATUS, I.MORP, I.MAKETOORDER "
      "FROM BOMDEL D LEFT JOIN ITEM I ON (I.ITEMCODE = D.CITEMCODE) LEFT JOIN DESCRIPT DS ON (DS.ID = D.CITEMCODE) "
      "WHERE D.BOMMNO = :BOMMNO AND ((D.INVTYPE = 'S' AND (I.ITEMCODE IS NULL OR COALESCE(I.ITEMSTATUS, '') <> "
      "'Active' OR (I.MORP = 'M' AND I.MAKETOORDER = 'T'))) OR (D.INVTYPE = 'D' AND DS.ID IS NULL)) "
      "ORDER BY D.LINNO, D.BOMDNO";
  q.ParamByName("BOMMNO").SetAsFloat(bomMno);
  q.Open();
  for (; !q.Eof(); q.Next()) add(q.FieldByName("CITEMCODE").AsString(), "", "", "", LineError(q));
  // Closed before the same query object gets its second statement.
  q.Close();
  // Selects the failing sequences. The process is looked up in both tables, but only the one that
  // fits the work centre counts: WC_PROCESS for in-house, SUBCON_PROCESS for outside. StageError
  // must be kept in step with these conditions.
  q.SQL =
      "SELECT S.STAGE, S.WORKCENTERNAME, S.PROCESS_ID, W.WORKCENTERNAME WC_FOUND, W.WC_ACTIVE, W.ISOUTSIDE, "
      "P.PROCESS_ID P_FOUND, SP.PROCESS_ID SP_FOUND FROM BOMSTAGES S "
      "LEFT JOIN WORKCENTER W ON (W.WORKCENTERNAME = S.WORKCENTERNAME) "
      "LEFT JOIN WC_PROCESS P ON (P.WORKCENTERNAME = S.WORKCENTERNAME AND P.PROCESS_ID = S.PROCESS_ID) "
      "LEFT JOIN SUBCON_PROCESS SP ON (SP.WORKCENTERNAME = S.WORKCENTERNAME AND SP.PROCESS_ID = S.PROCESS_ID) "
      "WHERE S.BOMMNO = :BOMMNO AND (W.WORKCENTERNAME IS NULL OR W.WC_ACTIVE = 'F' "
      "OR (W.ISOUTSIDE = 'F' AND (P.PROCESS_ID IS NULL OR P.PROCESS_ACTIVE = 'F')) "
      "OR (W.ISOUTSIDE = 'T' AND (SP.PROCESS_ID IS NULL OR SP.PROCESS_ACTIVE = 'F'))) ORDER BY S.STAGE";
  q.ParamByName("BOMMNO").SetAsFloat(bomMno);
  q.Open();
  for (; !q.Eof(); q.Next())
    add("", q.FieldByName("STAGE").AsString(), q.FieldByName("WORKCENTERNAME").AsString(),
        q.FieldByName("PROCESS_ID").AsString(), StageError(q));
  // The last record number is also the count of errors, as numbering runs on across both queries.
  // Two bad components and one bad sequence give rows 1 to 3 and a result of 3; 0 means the
  // revision may become Current.
  return id;
}

}  // namespace bom
