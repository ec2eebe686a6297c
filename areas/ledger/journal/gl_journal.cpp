/*
 * Lets the user keep ledger journals on two pages, a list and the lines of one journal, and print,
 * post, recall and reverse them. Headers and lines sit in two record sets linked by BATCH, whose
 * events check each change and keep running totals. A line change puts its header in edit, so that
 * leaving the details page saves the line first and then sets the status from the totals. Once the
 * status is Posted, edits are refused. Posting runs outside the form, in one transaction that
 * writes ledger and bank rows.
 */
#include "areas/ledger/journal/gl_journal.h"

#include <vector>

#include "areas/ledger/journal/gl_journal_dialogs.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_post_history.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/utf8_length.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

const char* const kPostedLine = "Sorry - This journal has been posted";
const char* const kNeedAccount = "Sorry - A Valid GL Account number is required";
const char* const kCancelled = "Edit cancelled at user request.";

// The code is used directly as an index into the reason texts, with no range check here. Callers
// pass it on after finding it non-zero.
std::string Reason(int code) { return core::GlTrxnDateReasonTexts[static_cast<size_t>(code)]; }

// Null and blank columns both come back as an empty string, so callers need one test for "not
// filled in".
std::string Trimmed(const db::TField& f) { return f.IsNull() ? std::string() : base::Trim(f.AsString()); }
// A null amount counts as 0, which lets a line with one side unset take part in sums and
// comparisons.
double Amount(const db::TField& f) { return f.IsNull() ? 0 : f.AsFloat(); }

bool AccountExists(const std::string& account) {
  return core::RoutineHasRow("select FULL_ACCOUNT from GLSTRUCTURE where FULL_ACCOUNT = :A", {{"A", account}});
}

std::string NotExistText(const std::string& account) { return "GL account \"" + account + "\" does not exist."; }

// Takes a single account for the type even when several are assigned. ConfirmControlAccount skips
// an empty result, so an unassigned type asks no question.
std::string ControlAccount(const char* type) {
  return core::RoutineFirstText("select first 1 FULL_ACCOUNT from GLACCTASSIGN where GLTYPE = :T", {{"T", type}});
}

// The last two arguments are spliced in just before a full stop, so each must be empty or begin
// with a space.
std::string ControlWarning(const std::string& name, const std::string& report, const std::string& kept,
                           const std::string& relation) {
  return "WARNING: The " + name + " account should only be adjusted on a one-time basis to equal the current value "
         "listed on the " + report + " report.  Afterwards, this account is automatically adjusted" + kept +
         ".\r\rJournal entries to this account may be harmful and should be avoided because they sever the direct "
         "relationship between " + name + " value and the underlying transactions" + relation +
         ".\r\rAre you sure you wish to continue?";
}

// A line copied out of a query, so that the journal it came from can be left, or the screen's
// record sets moved, while the copy is being made.
struct TSourceLine {
  std::string Account, Description, Notes, BankCode, Reversing;
  double Debit = 0, Credit = 0;
};

// The statement must take the batch as :B and return ACCT, DES_, BANKCODE, DEBIT and CREDIT. With
// journalLines it must also return NOTES and REVERSING; the recurring lines are read without them.
std::vector<TSourceLine> ReadLines(const std::string& sql, const std::string& batch, bool journalLines) {
  std::vector<TSourceLine> lines;
  auto q = core::OpenRoutineQuery(sql, {{"B", batch}});
  for (; !q->Eof(); q->Next()) {
    TSourceLine l;
    l.Account = Trimmed(q->FieldByName("ACCT"));
    l.Description = q->FieldByName("DES_").IsNull() ? std::string() : q->FieldByName("DES_").AsString();
    l.BankCode = Trimmed(q->FieldByName("BANKCODE"));
    l.Debit = Amount(q->FieldByName("DEBIT"));
    l.Credit = Amount(q->FieldByName("CREDIT"));
    if (journalLines) {
      l.Notes = q->FieldByName("NOTES").IsNull() ? std::string() : q->FieldByName("NOTES").AsString();
      l.Reversing = Trimmed(q->FieldByName("REVERSING"));
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

// Tied to a scope so that the window also goes away when the work inside throws.
class TPleaseWait {
 public:
  explicit TPleaseWait(const std::string& text) { coreui::ShowPleaseWait(text); }
  ~TPleaseWait() { coreui::HidePleaseWait(); }
};

// Sets a flag for a scope and clears it in every case.
class TFlag {
 public:
  explicit TFlag(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag goes to false, not back to its earlier value. Two of these nested on one flag would
  // switch it off when the inner one ends.
  ~TFlag() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

// ---- Posting

void PostJournalEntry(const std::string& batch) {
  // The status change, the ledger rows and the bank rows share this transaction, so a failure on a
  // late line leaves no trace of the earlier ones. The caller checks beforehand that the date is
  // open and that lines exist, as btnPostClick does.
  core::BeginQueryTransaction();
  try {
    auto h = core::OpenRoutineQuery("select STATUS, BATCHTYPE, DESCRIPT, DAT_ from BATCHTTL where BATCH = :B",
                                    {{"B", batch}});
    if (h->Eof()) throw core::EVyxError("Nothing to post.");
    const std::string status = Trimmed(h->FieldByName("STATUS")), type = Trimmed(h->FieldByName("BATCHTYPE"));
    const std::string description = h->FieldByName("DESCRIPT").AsString();
    // The time of day is dropped here, so ledger and bank rows carry the bare journal date, while
    // DATECREATE below keeps the moment of posting.
    const base::TDateTime date = base::DateOf(h->FieldByName("DAT_").AsDateTime());
    h->Close();
    if (status == "Posted") throw core::EVyxError("Cannot post - this Journal Entry has already been posted.");
    if (status != "Printed" && status != "Balanced")
      throw core::EVyxError("Cannot post - Journal Entry status must be either Printed or Balanced.");
    // The status is taken first: a second posting of the same journal waits for this one and then finds it
    // posted.
    if (core::ExecRoutineSql("update BATCHTTL set STATUS = 'Posted' where BATCH = :B and STATUS = :S",
                             {{"B", batch}, {"S", status}}) != 1)
      throw core::EVyxError("Cannot post - this Journal Entry has already been posted.");
    auto lines = core::OpenRoutineQuery("select * from BATCHDET where BATCH = :B order by ID", {{"B", batch}});
    const base::TDateTime now = base::Now();
    for (; !lines->Eof(); lines->Next()) {
      const std::string payee = Trimmed(lines->FieldByName("PAYEE")), checkNo = Trimmed(lines->FieldByName("CHECKNO"));
      const std::string lineDescription =
          lines->FieldByName("DES_").IsNull() ? std::string() : lines->FieldByName("DES_").AsString();
      const double debit = Amount(lines->FieldByName("DEBIT")), credit = Amount(lines->FieldByName("CREDIT"));
      // Each line becomes one ledger row. SOURCEREF joins type and number, so journal 125 of type
      // GJ gives "GJ125", and REFID1 holds the payee or, when that is blank, the check number.
      core::ExecRoutineSql(
          "insert into GLFILE (UNIQID, DATECREATE, DATETRANS, DEBIT, CREDIT, SOURCEREF, OTHERREF, ACCOTNO, JTYPE, "
          "REFID1) values (:UNIQID, :DATECREATE, :DATETRANS, :DEBIT, :CREDIT, :SOURCEREF, :OTHERREF, :ACCOTNO, "
          "'Journal', :REFID1)",
          {{"UNIQID", shell::GetNextUniqueNo()},
           {"DATECREATE", now},
           {"DATETRANS", date},
           {"DEBIT", debit},
           {"CREDIT", credit},
           {"SOURCEREF", type + base::Trim(batch)},
           {"OTHERREF", description},
           {"ACCOTNO", lines->FieldByName("ACCT").AsString()},
           {"REFID1", payee.empty() ? checkNo : payee}});
      const std::string bankCode = Trimmed(lines->FieldByName("BANKCODE"));
      // A line without a bank code ends here with its ledger row; the others also get a row in the
      // bank transfers.
      if (bankCode.empty()) continue;
      std::string ref;
      // For payroll the reference is check number and payee, cut to 40 characters: "1042" and
      // "Night shift" give "1042 Night shift". When both are blank, or the type is another one,
      // the line description is used instead.
      if (type == "PR") ref = base::Trim(base::Utf8Left(base::Trim(checkNo + " " + payee), 40));
      if (ref.empty()) ref = base::Utf8Left(lineDescription, 40);
      const double transferNo = shell::GetNextUniqueNo(), uniId = shell::GetNextUniqueNo();
      // A debit to the bank's ledger account is money in and a credit is money out. A debit of 75
      // gives ISDEPOSIT "T" and AMOUNT 75; a credit of 75 gives "F" and 75.
      const bool deposit = debit != 0;
      core::ExecRoutineSql(
          "insert into BANKTRANSFER (TRANSFERNO, UNIID, TYPES, TRANSDATE, TRANSREF, BANKCODE, ISDEPOSIT, AMOUNT, "
          "BATCHDET_ID) values (:TRANSFERNO, :UNIID, 'Journal', :TRANSDATE, :TRANSREF, :BANKCODE, :ISDEPOSIT, "
          ":AMOUNT, :BATCHDET_ID)",
          {{"TRANSFERNO", transferNo},
           {"UNIID", uniId},
           {"TRANSDATE", date},
           {"TRANSREF", ref},
           {"BANKCODE", bankCode},
           {"ISDEPOSIT", std::string(deposit ? "T" : "F")},
           {"AMOUNT", deposit ? debit : credit},
           {"BATCHDET_ID", lines->FieldByName("ID").AsFloat()}});
    }
    lines->Close();
    core::CommitQueryTransaction();
  } catch (...) {
    // This also undoes the Posted status taken above, so the journal can be posted again once the
    // cause is gone. The error goes on to the caller.
    core::RollbackQueryTransaction();
    throw;
  }
}

// ---- The screen

TfrmGLJournal::TfrmGLJournal(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLJournal");
  SetCaption("Journal Entry");
  SetBounds(0, 0, 860, 520);

  qryBatch_.TableName = "BATCHTTL";
  qryBatch_.IndexFieldNames = "BATCH";
  // Open journals pass whatever the boxes say; the other three statuses follow their boxes. The
  // boxes are read on each call, so they must exist before the record set is opened with its
  // filter on.
  qryBatch_.OnFilterRecord = [this](db::TDataSet& d, bool& accept) {
    const std::string status = base::UpperCase(Trimmed(d.FieldByName("STATUS")));
    accept = status == "OPEN" || (ckPosted->Checked() && status == "POSTED") ||
             (ckPrinted->Checked() && status == "PRINTED") || (ckBalanced->Checked() && status == "BALANCED");
  };
  dsBatch.SetDataSet(&qryBatch_);
  tblBatchDet_.TableName = "BATCHDET";
  // BATCH comes first because it links the lines to the current header; ID then keeps the lines of
  // one journal in a steady order.
  tblBatchDet_.IndexFieldNames = "BATCH;ID";
  tblBatchDet_.MasterFields = "BATCH";
  tblBatchDet_.SetMasterSource(&dsBatch);
  dsBatchDet.SetDataSet(&tblBatchDet_);

  pgJournal = coreui::MakePageControl(this, this, "pgJournal");
  tabList = pgJournal->AddPage("List", "tabList");
  tabBatch = pgJournal->AddPage("Details", "tabBatch");

  // List page.
  StatusBar1 = ui::Create<ui::TStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(tabList);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->AddPanel("", 200);
  StatusBar1->AddPanel("", 400);
  ui::TPanel* listButtons = coreui::MakePanel(this, tabList, "pnlListButtons", ui::TAlign::alRight, 100);
  ui::TPanel* listTop = coreui::MakePanel(this, tabList, "pnlStatus", ui::TAlign::alTop, 30);
  auto box = [&](const char* name, const char* caption, int left, bool checked) {
    auto* b = ui::Create<ui::TCheckBox>(this);
    b->SetName(name);
    b->SetParent(listTop);
    b->SetCaption(caption);
    b->SetBounds(left, 6, 90, 18);
    b->SetChecked(checked);
    return b;
  };
  ckOpen = box("ckOpen", "Open", 8, true);
  // Shown ticked but locked, since the filter lets Open journals through without asking this box.
  ckOpen->SetEnabled(false);
  ckBalanced = box("ckBalanced", "Balanced", 100, true);
  ckPrinted = box("ckPrinted", "Printed", 192, true);
  ckPosted = box("ckPosted", "Posted", 284, false);
  for (ui::TCheckBox* b : {ckBalanced, ckPrinted, ckPosted}) b->OnClick = [this](ui::TComponent*) { StatusBoxClick(); };
  TButtonColumn listColumn(*this, listButtons);
  bbnNew = listColumn.Add("bbnNew", "&New");
  btnDelete = listColumn.Add("btnDelete", "Delete");
  nfBtn3 = listColumn.Add("nfBtn3", "Print");
  btnPost = listColumn.Add("btnPost", "Post");
  bbnReverse = listColumn.Add("bbnReverse", "Re&verse");
  bbnPrintList = listColumn.Add("bbnPrintList", "Out&put");
  listColumn.Skip(32);
  BitBtn1 = listColumn.Add("BitBtn1", "&Close");
  dxDBGrid1 = MakeDataGrid(*this, tabList, "dxDBGrid1", "GL Journal Listing", dsBatch);
  dxDBGrid1->ReadOnly = true;
  dxDBGrid1->KeyFieldName = "BATCH";
  dxDBGrid1->CreateColumn("BATCH", "Journal No", "colBATCH")->SetWidth(90);
  dxDBGrid1->CreateColumn("DESCRIPT", "Description", "colDESCRIPT")->SetWidth(300);
  dxDBGrid1->CreateColumn("BATCHTYPE", "Journal Type", "colBATCHTYPE")->SetWidth(90);
  dxDBGrid1->CreateColumn("DAT_", "Date", "colDAT_")->SetWidth(90);
  dxDBGrid1->CreateColumn("STATUS", "Status", "colSTATUS")->SetWidth(80);
  popNewJEType = ui::Create<ui::TPopupMenu>(this);
  popNewJEType->SetName("popNewJEType");
  mnuGeneral = popNewJEType->Items()->AddItem("New General Journal Entry", [this](ui::TComponent*) { mnuGeneralClick(); },
                                               "mnuGeneral", this);
  mnuPayroll = popNewJEType->Items()->AddItem("New Payroll Journal Entry", [this](ui::TComponent*) { mnuPayrollClick(); },
                                               "mnuPayroll", this);

  // Details page.
  ui::TPanel* head = coreui::MakePanel(this, tabBatch, "pnlHeader", ui::TAlign::alTop, 92);
  ui::TPanel* detailButtons = coreui::MakePanel(this, tabBatch, "pnlDetailButtons", ui::TAlign::alRight, 100);
  coreui::MakeLabel(this, head, "lblDescript", "Description", 8, 10, 80);
  dxDBEdit1 = MakeDataEdit(*this, head, "dxDBEdit1", dsBatch, "DESCRIPT", 90, 6, 320);
  coreui::MakeLabel(this, head, "lblDate", "Date", 8, 38, 80);
  dbeBatchTTLDate = ui::Create<ui::TDBDateEdit>(this);
  dbeBatchTTLDate->SetName("dbeBatchTTLDate");
  dbeBatchTTLDate->SetParent(head);
  dbeBatchTTLDate->SetBounds(90, 34, 110, 22);
  dbeBatchTTLDate->SetDataSource(&dsBatch);
  dbeBatchTTLDate->SetDataField("DAT_");
  coreui::MakeLabel(this, head, "lblStatus", "Status", 210, 38, 50);
  dxDBEdit2 = MakeDataEdit(*this, head, "dxDBEdit2", dsBatch, "STATUS", 262, 34, 148);
  dxDBEdit2->SetReadOnly(true);
  coreui::MakeLabel(this, head, "lblType", "Journal Type", 8, 66, 80);
  auto readOnlyEdit = [&](const char* name, int left, int top, int width) {
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(head);
    e->SetBounds(left, top, width, 22);
    e->SetReadOnly(true);
    return e;
  };
  edtJournalType = readOnlyEdit("edtJournalType", 90, 62, 320);
  coreui::MakeLabel(this, head, "lblDebits", "Debits", 430, 10, 70);
  edtTotalDebits = readOnlyEdit("edtTotalDebits", 510, 6, 120);
  coreui::MakeLabel(this, head, "lblCredits", "Credits", 430, 38, 70);
  edtTotalCredits = readOnlyEdit("edtTotalCredits", 510, 34, 120);
  coreui::MakeLabel(this, head, "lblDifference", "Difference", 430, 66, 70);
  edtDifference = readOnlyEdit("edtDifference", 510, 62, 120);
  for (ui::TEdit* e : {edtTotalDebits, edtTotalCredits, edtDifference}) e->Alignment = ui::TAlignment::taRightJustify;

  TButtonColumn detailColumn(*this, detailButtons);
  btnAdd = detailColumn.Add("btnAdd", "&New Line");
  bbnDelete = detailColumn.Add("bbnDelete", "&Delete");
  btnCancel = detailColumn.Add("btnCancel", "&Cancel");
  nfBtn4 = detailColumn.Add("nfBtn4", "Out&put");
  bbnOK = detailColumn.Add("bbnOK", "&Close");
  grpRecurring = ui::Create<ui::TGroupBox>(this);
  grpRecurring->SetName("grpRecurring");
  grpRecurring->SetParent(detailButtons);
  grpRecurring->SetCaption("Recurring");
  grpRecurring->SetBounds(4, 176, 94, 90);
  bbnSave = coreui::MakeButton(this, grpRecurring, "bbnSave", "&Save Journal", "", 5, 20, 82);
  bbnRecall = coreui::MakeButton(this, grpRecurring, "bbnRecall", "Reca&ll Journal", "", 5, 54, 82);

  pgLines = coreui::MakePageControl(this, tabBatch, "pgLines");
  tabLines = pgLines->AddPage("Lines", "tabLines");
  tabNotes = pgLines->AddPage("Notes", "tabNotes");
  dxDBMemo1 = ui::Create<ui::TDBMemo>(this);
  dxDBMemo1->SetName("dxDBMemo1");
  dxDBMemo1->SetParent(tabNotes);
  dxDBMemo1->SetAlign(ui::TAlign::alClient);
  dxDBMemo1->SetDataSource(&dsBatch);
  dxDBMemo1->SetDataField("NOTES");
  Batchgrid = MakeDataGrid(*this, tabLines, "Batchgrid", "Journal Lines", dsBatchDet);
  Batchgrid->KeyFieldName = "ID";
  Batchgrid->ShowFooter = true;
  ui::TGridColumn* acct = Batchgrid->CreateColumn("ACCT", "Account", "colACCT");
  acct->SetWidth(110);
  acct->Kind = ui::TColumnKind::ckButton;
  Batchgrid->CreateColumn("DES_", "Description", "colDES_")->SetWidth(220);
  for (const char* f : {"DEBIT", "CREDIT"}) {
    ui::TGridColumn* c = Batchgrid->CreateColumn(f, f == std::string("DEBIT") ? "Debit" : "Credit", std::string("col") + f);
    c->SetWidth(100);
    c->Kind = ui::TColumnKind::ckCurrency;
    c->Alignment = ui::TAlignment::taRightJustify;
    c->FooterKind = ui::TSummaryKind::skSum;
  }
  Batchgrid->CreateColumn("NOTES", "Notes", "colNOTES")->Kind = ui::TColumnKind::ckMemo;
  Batchgrid->CreateColumn("CHECKNO", "Chk No.", "colCHECKNO")->SetWidth(80);
  Batchgrid->CreateColumn("PAYEE", "Payee", "colPAYEE")->SetWidth(140);

  // Events.
  bbnNew->OnClick = [this](ui::TComponent*) { bbnNewClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  nfBtn3->OnClick = [this](ui::TComponent*) { nfBtn3Click(); };
  btnPost->OnClick = [this](ui::TComponent*) { btnPostClick(); };
  bbnReverse->OnClick = [this](ui::TComponent*) { bbnReverseClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  BitBtn1->OnClick = [this](ui::TComponent*) { Close(); };
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  nfBtn4->OnClick = [this](ui::TComponent*) { nfBtn4Click(); };
  bbnOK->OnClick = [this](ui::TComponent*) { bbnOKClick(); };
  bbnSave->OnClick = [this](ui::TComponent*) { bbnSaveClick(); };
  bbnRecall->OnClick = [this](ui::TComponent*) { bbnRecallClick(); };
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { dxDBGrid1DblClick(); };
  pgJournal->OnChanging = [this](ui::TComponent*, bool& allow) { allow = pgJournalChanging(); };
  pgJournal->OnChange = [this](ui::TComponent*) { pgJournalChange(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  // The events are connected before the record sets open further down, so the opening itself
  // already runs AfterOpen and sets the starting amounts.
  qryBatch_.OnNewRecord = [this](db::TDataSet& d) { BatchNewRecord(d); };
  qryBatch_.BeforePost = [this](db::TDataSet& d) { BatchBeforePost(d); };
  qryBatch_.BeforeEdit = [this](db::TDataSet& d) { BatchBeforeEdit(d); };
  qryBatch_.AfterScroll = [this](db::TDataSet&) { BatchAfterScroll(); };
  // Field handlers are attached on each opening, when the fields can be looked up by name.
  qryBatch_.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("DAT_").OnValidate = [this](db::TField& f) { DateValidate(f); };
  };
  tblBatchDet_.BeforeInsert = [this](db::TDataSet& d) { DetBeforeInsertOrEdit(d); };
  tblBatchDet_.BeforeEdit = [this](db::TDataSet& d) { DetBeforeInsertOrEdit(d); };
  tblBatchDet_.OnNewRecord = [this](db::TDataSet& d) { DetNewRecord(d); };
  tblBatchDet_.BeforePost = [this](db::TDataSet& d) { DetBeforePost(d); };
  tblBatchDet_.AfterPost = [this](db::TDataSet&) { DetAfterScroll(); };
  tblBatchDet_.BeforeCancel = [this](db::TDataSet& d) { DetBeforeCancel(d); };
  tblBatchDet_.BeforeDelete = [this](db::TDataSet& d) { DetBeforeDelete(d); };
  tblBatchDet_.AfterScroll = [this](db::TDataSet&) { DetAfterScroll(); };
  tblBatchDet_.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("ACCT").OnValidate = [this](db::TField& f) { AcctValidate(f); };
    d.FieldByName("ACCT").OnChange = [this](db::TField& f) { AcctChange(f); };
    // One handler serves both sides; the flag tells it which running total and which opposite
    // field to work on.
    d.FieldByName("DEBIT").OnChange = [this](db::TField& f) { AmountChange(f, true); };
    d.FieldByName("CREDIT").OnChange = [this](db::TField& f) { AmountChange(f, false); };
    d.FieldByName("BANKCODE").OnValidate = [this](db::TField& f) { BankCodeValidate(f); };
    DetAfterScroll();
  };

  // A changed line waits for the move to another line, New Line, the page change or Cancel: a click on Cancel
  // takes the focus from the grid, and the line must still be there to cancel.
  Batchgrid->PostEditsAsEnded = false;
  // Clicking Cancel moves the focus to the button, so the last editing control entered is
  // remembered here for CancelFocus to use.
  for (ui::TControl* c : {static_cast<ui::TControl*>(Batchgrid), static_cast<ui::TControl*>(dxDBEdit1),
                          static_cast<ui::TControl*>(dbeBatchTTLDate), static_cast<ui::TControl*>(dxDBMemo1)})
    c->OnEnter = [this, c](ui::TComponent*) { focusBeforeCancel_ = c; };
  // Entering one of these buttons forgets the remembered control, so a later Cancel does not act
  // on a field the user has already left.
  for (ui::TControl* c : {btnAdd, bbnDelete, nfBtn4, bbnOK, bbnSave, bbnRecall})
    c->OnEnter = [this](ui::TComponent*) { focusBeforeCancel_ = nullptr; };
  // Notes the account as the cell opens, which gives AccountTyped a value to go back to if the
  // user turns down the new one.
  Batchgrid->OnEditing = [this, acct](ui::TDBGrid&, ui::TGridColumn* column, bool&) {
    if (column == acct && tblBatchDet_.Active()) {
      accountBeforeTyping_ = tblBatchDet_.FieldByName("ACCT").AsString();
      accountTyped_ = false;
    }
  };
  // The end of typing is the point at which the finished account can be questioned, rather than at
  // each match found on the way.
  Batchgrid->OnEditorClosed = [this, acct](ui::TDBGrid&, ui::TGridColumn& column) {
    if (&column == acct) AccountTyped();
  };
  GLLookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
  GLLookup->SetDropDownOnNoMatch(true);
  GLLookup->BindGridColumn(acct);

  BuildPrintout();

  // Opening.
  coreui::FitFormHeightToCaption(this);
  // The filter is switched on before opening, and the header set opens before the lines that
  // depend on its current row.
  qryBatch_.SetFiltered(true);
  qryBatch_.Open();
  tblBatchDet_.Open();
  // DetBeforePost refuses lines to this account, so it is read once here and kept for the life of
  // the form.
  ceAccount_ = core::RoutineFirstText("select first 1 CEACCT from GLSETUP");
  WarnUnassignedBankAccounts();
  ReadControlAccounts();
  core::TSysDefUtils::ApplyWindowState("SCREENJE", *this);
  for (const char* name : {"colDEBIT", "colCREDIT"})
    core::LoadDecimalSettings().SetHomeCurrencyFormat(Batchgrid->FindColumn(name));
  core::SetGridFooterFormats(Batchgrid);
  pgJournal->SetActivePage(tabList);
  ShowTotals();
  EnableListButtons();
}

TfrmGLJournal::~TfrmGLJournal() {
  // Controls are cut off from the data first, so closing the sets below cannot make them read or
  // redraw rows that are going away.
  for (ui::TDBGrid* g : {dxDBGrid1, Batchgrid}) g->SetDataSource(nullptr);
  dxDBEdit1->SetDataSource(nullptr);
  dxDBEdit2->SetDataSource(nullptr);
  dbeBatchTTLDate->SetDataSource(nullptr);
  dxDBMemo1->SetDataSource(nullptr);
  // Unsaved edits are dropped, lines before header. Errors are swallowed because a destructor that
  // lets an exception out ends the program.
  try {
    if (tblBatchDet_.IsEditing()) tblBatchDet_.Cancel();
    if (qryBatch_.IsEditing()) qryBatch_.Cancel();
  } catch (...) {
  }
  tblBatchDet_.Close();
  qryBatch_.Close();
}

// A bank account with no GL account cannot be matched from a line's account, so its entries would
// miss the bank reconciliation. The user hears of it on opening, before typing anything.
void TfrmGLJournal::WarnUnassignedBankAccounts() {
  auto q = core::OpenRoutineQuery(
      "select BANKCODE from BANKACCS where GLACCOUNT is null or trim(GLACCOUNT) = '' order by BANKCODE");
  std::string codes;
  // The separator goes in front of each code but the first, so two codes 01 and 02 become "01", a
  // line break and "02" with nothing trailing.
  for (; !q->Eof(); q->Next()) codes += (codes.empty() ? "" : "\r") + q->Fields(0).AsString();
  if (codes.empty()) return;
  Warn("The following bank account(s) have not been assigned a GL account:\r\r" + codes + "\r\r" +
       "If you make a journal entry to one of these bank accounts, the entry" +
       "\rwill NOT appear in the bank reconciliation screen for that bank account" +
       "\rand you will NOT be able to balance the bank account reconciliation." + "\r\r" +
       "Before creating any journal entries, you should first assign GL accounts to" +
       "\rthese bank accounts.  You can do this by choosing Account Assignments from the" + "\rGL Setup menu.");
}

// Read once on opening; ConfirmControlAccount compares each account entered with these five
// copies, so a change in the assignments shows up when the form is next opened.
void TfrmGLJournal::ReadControlAccounts() {
  inventoryAcct_ = ControlAccount("INVTFINASSET");
  wipAcct_ = ControlAccount("INVTWIPASSET");
  arAcct_ = ControlAccount("ARASSET");
  apAcct_ = ControlAccount("APLIAB");
  rniAcct_ = ControlAccount("PORNILIAB");
}

// ---- totals

void TfrmGLJournal::ShowTotals() {
  const core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  edtTotalDebits->SetText(decimals.FormatMoney(true, totalDebits_));
  edtTotalCredits->SetText(decimals.FormatMoney(true, totalCredits_));
  // Debits less credits, so the figure is negative when credits are larger: 300 against 500 shows
  // -200.
  edtDifference->SetText(decimals.FormatMoney(true, totalDebits_ - totalCredits_));
}

// Replaces the running totals with sums over the saved lines, which drops any drift from edits. It
// belongs after a save or cancel, because an amount still being typed is not in the table yet.
void TfrmGLJournal::ReadTotalsFromDatabase() {
  // Without a current journal the batch is empty, no line matches, and both totals fall back to 0.
  const std::string batch = qryBatch_.Active() && !qryBatch_.IsEmpty() ? Trimmed(qryBatch_.FieldByName("BATCH")) : "";
  totalDebits_ = core::RoutineFirstFloat("select sum(DEBIT) from BATCHDET where BATCH = :B", {{"B", batch}}, 0);
  totalCredits_ = core::RoutineFirstFloat("select sum(CREDIT) from BATCHDET where BATCH = :B", {{"B", batch}}, 0);
  // The amounts of the current line must be read again with the totals, since AmountChange adds
  // differences measured from them.
  DetAfterScroll();
  ShowTotals();
}

// ---- the list

void TfrmGLJournal::ApplyStatusFilter() {
  // Runs the filter again with the boxes as they stand now. The current row may change or vanish,
  // so the buttons are set afterwards.
  qryBatch_.Refilter();
  EnableListButtons();
}

// Also called by hand after page changes and posting, when the row on show may have changed
// without the status bar being set for it.
void TfrmGLJournal::BatchAfterScroll() {
  if (!qryBatch_.Active() || qryBatch_.IsEmpty()) {
    StatusBar1->SetPanelText(0, "");
    StatusBar1->SetPanelText(1, "");
  } else {
    StatusBar1->SetPanelText(0, "Journal No : " + qryBatch_.FieldByName("BATCH").AsString());
    StatusBar1->SetPanelText(1, qryBatch_.FieldByName("DESCRIPT").AsString());
  }
  EnableListButtons();
}

// The current row's status decides: Delete is barred once Posted, Print needs something other than
// Open, Post takes Printed or Balanced, and Reverse takes Posted. Call it after anything that
// changes the row or its status.
void TfrmGLJournal::EnableListButtons() {
  const bool any = qryBatch_.Active() && !qryBatch_.IsEmpty();
  const std::string status = any ? Trimmed(qryBatch_.FieldByName("STATUS")) : "";
  btnDelete->SetEnabled(any && status != "Posted");
  nfBtn3->SetEnabled(any && status != "Open");
  btnPost->SetEnabled(any && (status == "Printed" || status == "Balanced"));
  bbnPrintList->SetEnabled(any);
  bbnReverse->SetEnabled(any && status == "Posted");
  bbnNew->SetEnabled(true);
  BitBtn1->SetEnabled(true);
}

void TfrmGLJournal::bbnNewClick() { coreui::PopupMenuBelowControl(bbnNew, popNewJEType); }

void TfrmGLJournal::NewJournal(const std::string& type) {
  // BatchNewRecord reads this type while Append runs, so it must be set first.
  newType_ = type;
  newJournalStarted_ = true;
  // Pending work on the previous journal is saved before the new one starts, the line first
  // because it belongs to the header saved next. If either save is refused, the exception stops
  // the new journal.
  if (tblBatchDet_.IsEditing()) tblBatchDet_.Post();
  if (qryBatch_.IsEditing()) qryBatch_.Post();
  try {
    qryBatch_.Append();
  } catch (...) {
    // A day the ledger refuses starts no journal.
    if (qryBatch_.IsEditing()) qryBatch_.Cancel();
    throw;
  }
  // Append leaves these figures from the journal shown before; a new journal has no lines, so they
  // start at zero.
  totalDebits_ = totalCredits_ = 0;
  lineDebit_ = lineCredit_ = storedDebit_ = storedCredit_ = 0;
  ShowTotals();
  // Needs the new row, because it reads BATCHTYPE from it to name the type and show or hide the
  // payroll columns.
  ShowJournalType();
  pgJournal->SetActivePage(tabBatch);
  coreui::SetFocusIfPossible(dxDBEdit1);
}

void TfrmGLJournal::BatchNewRecord(db::TDataSet& d) {
  d.FieldByName("USERNAME").SetAsString(shell::TLoginUtils::GetCurrentUserName());
  d.FieldByName("BATCH").SetAsString(core::NextBatchNumber());
  d.FieldByName("STATUS").SetAsString("Open");
  d.FieldByName("BATCHTYPE").SetAsString(newType_);
  // Setting the date runs DateValidate, so this line throws when the ledger does not accept today.
  // NewJournal then cancels the row.
  d.FieldByName("DAT_").SetAsDateTime(base::Date());
}

// An exception here stops the save and leaves the header in edit, so the user can fill in what is
// missing and try again.
void TfrmGLJournal::BatchBeforePost(db::TDataSet& d) {
  if (Trimmed(d.FieldByName("DESCRIPT")).empty()) throw core::EVyxError("Sorry - The Journal description is required");
  if (Trimmed(d.FieldByName("BATCHTYPE")).empty()) throw core::EVyxError("Sorry - The Journal type is required");
  if (d.FieldByName("DAT_").IsNull()) throw core::EVyxError("Sorry - The transaction date is required");
}

// Line changes pass through here as well, since they put the header in edit first. Posting sets
// its status by direct SQL and so does not meet this check.
void TfrmGLJournal::BatchBeforeEdit(db::TDataSet& d) {
  if (Trimmed(d.FieldByName("STATUS")) == "Posted") throw core::EVyxError("The Batch Has been posted");
}

void TfrmGLJournal::DateValidate(db::TField& f) {
  // An empty date may stand while editing; BatchBeforePost refuses it when the header is saved.
  if (f.IsNull()) return;
  const int code = core::IsGlTrxnDateValid(false, f.AsDateTime());
  if (code != 0) throw core::EVyxError("The Journal Date is not valid: " + Reason(code));
}

// PR and GJ have fixed names, and other types are looked up in BATCHTYPE. Check number and payee
// columns appear for payroll alone.
void TfrmGLJournal::ShowJournalType() {
  const std::string type = qryBatch_.Active() && !qryBatch_.IsEmpty() ? Trimmed(qryBatch_.FieldByName("BATCHTYPE")) : "";
  std::string text;
  if (type == "PR")
    text = "Payroll";
  else if (type == "GJ")
    text = "General";
  else
    text = core::RoutineFirstText("select DESCRIPTION from BATCHTYPE where BATCHTYPE = :T", {{"T", type}});
  edtJournalType->SetText(text);
  for (const char* name : {"colCHECKNO", "colPAYEE"}) Batchgrid->FindColumn(name)->SetVisible(type == "PR");
}

bool TfrmGLJournal::JournalPosted() const {
  // The cast is there because this method is const while IsEmpty is called on a non-const table;
  // nothing is changed through it.
  return qryBatch_.Active() && !const_cast<db::TTable&>(qryBatch_).IsEmpty() &&
         Trimmed(qryBatch_.FieldByName("STATUS")) == "Posted";
}

// Marks the journal as touched: SaveHeaderInEdit works out the status again only for a header in
// edit. A header already in insert or edit is left as it is.
void TfrmGLJournal::PutHeaderInEdit() {
  if (qryBatch_.State() == db::TDataSetState::dsBrowse && !qryBatch_.IsEmpty()) qryBatch_.Edit();
}

// ---- lines

void TfrmGLJournal::btnAddClick() {
  if (JournalPosted()) throw core::EVyxError(kPostedLine);
  // The line in edit is saved first, so its checks run and its amounts count before the next line
  // is proposed from the totals.
  if (tblBatchDet_.IsEditing()) tblBatchDet_.Post();
  tblBatchDet_.Append();
  // The new line's account is typed next, so the keys must reach the grid rather than the button.
  if (Batchgrid->CanFocus()) Batchgrid->SetFocus();
}

// Throwing here keeps a posted journal's lines from being opened at all. Otherwise the header goes
// into edit, so a Printed or Balanced journal gets its status worked out again after the change.
void TfrmGLJournal::DetBeforeInsertOrEdit(db::TDataSet&) {
  if (JournalPosted()) throw core::EVyxError(kPostedLine);
  PutHeaderInEdit();
}

// Proposes the amount that would balance the journal. With debits of 500 and credits of 300 the
// new line starts as a credit of 200; with the figures the other way round it starts as a debit of
// 200.
void TfrmGLJournal::DetNewRecord(db::TDataSet& d) {
  // Must come before the amounts are set: AmountChange adds the new value less these, and figures
  // left from the previous line would spoil the totals.
  lineDebit_ = lineCredit_ = storedDebit_ = storedCredit_ = 0;
  d.FieldByName("ID").SetAsFloat(shell::GetNextUniqueNo());
  d.FieldByName("BATCH").SetAsString(qryBatch_.FieldByName("BATCH").AsString());
  d.FieldByName("REVERSING").SetAsString("F");
  // Worked out before any amount is set, because setting one changes the totals it comes from.
  const double difference = totalDebits_ - totalCredits_;
  if (core::CompareAtDecimals(difference, 0, 2) < 0) {
    d.FieldByName("CREDIT").SetAsFloat(0);
    d.FieldByName("DEBIT").SetAsFloat(totalCredits_ - totalDebits_);
  } else {
    d.FieldByName("DEBIT").SetAsFloat(0);
    d.FieldByName("CREDIT").SetAsFloat(difference);
  }
  Batchgrid->SetFocusedColumn(Batchgrid->FindColumn("colACCT"));
}

// Keeps two pairs of amounts for the current line: line values are what the totals now include,
// stored values are what a cancel goes back to. AfterPost calls it too, so a saved line becomes
// the new starting point.
void TfrmGLJournal::DetAfterScroll() {
  const bool row = tblBatchDet_.Active() && !tblBatchDet_.IsEmpty() && !tblBatchDet_.IsEditing();
  // For a line still in edit, the amounts it holds now become the stored ones; the totals already
  // include them.
  if (tblBatchDet_.IsEditing()) {
    storedDebit_ = lineDebit_;
    storedCredit_ = lineCredit_;
    return;
  }
  // With no row to read, all four amounts are zero, so the next change counts in full.
  lineDebit_ = storedDebit_ = row ? Amount(tblBatchDet_.FieldByName("DEBIT")) : 0;
  lineCredit_ = storedCredit_ = row ? Amount(tblBatchDet_.FieldByName("CREDIT")) : 0;
}

// Adds the difference rather than the new value. If total debits are 500 and this line goes from
// 100 to 150, the total becomes 550.
void TfrmGLJournal::AmountChange(db::TField& f, bool debit) {
  const double value = Amount(f);
  double& line = debit ? lineDebit_ : lineCredit_;
  (debit ? totalDebits_ : totalCredits_) += value - line;
  line = value;
  // A line carries one side, so a non-zero amount clears the other. That runs this method again
  // for the other side, taking its old amount out of the total; the value is then 0, which ends
  // the recursion.
  if (value != 0) {
    db::TField& other = tblBatchDet_.FieldByName(debit ? "CREDIT" : "DEBIT");
    if (Amount(other) != 0) other.SetAsFloat(0);
  }
  ShowTotals();
}

// True while the cell editor is open on the account column. AcctValidate and AcctChange use it to
// tell typing from an account set by code.
bool TfrmGLJournal::AccountBeingTyped() const {
  return Batchgrid->InplaceEditor() && Batchgrid->FocusedColumn() == Batchgrid->FindColumn("colACCT");
}

void TfrmGLJournal::AcctValidate(db::TField& f) {
  // AccountTyped is putting back the earlier account, possibly an empty one that the checks below
  // would refuse.
  if (restoringAccount_) return;
  const std::string account = f.IsNull() ? std::string() : f.AsString();
  if (base::Trim(account).empty()) throw core::EVyxError(kNeedAccount);
  if (!AccountExists(account)) throw core::EVyxError(NotExistText(account));
  // Copied lines must still name an existing account, but they are not questioned one by one about
  // control accounts.
  if (reversalInProgress_ || recallInProgress_) return;
  // The lookup finds an account at each key typed into the cell: the account is the one there when the
  // typing ends, and only that one is questioned (AccountTyped).
  accountTyped_ = AccountBeingTyped();
  if (accountTyped_) return;
  if (!ConfirmControlAccount(account)) throw core::EVyxError(kCancelled);
}

// An account that matches none of the five passes without a question. Answering No returns false,
// and the caller decides how to undo the entry.
bool TfrmGLJournal::ConfirmControlAccount(const std::string& account) {
  struct TControlAccount {
    const std::string& account;
    std::string text;
  } controls[] = {
      {inventoryAcct_, ControlWarning("Inventory", "Inventory Value", " and kept in balance with each inventory transaction", "")},
      {wipAcct_, ControlWarning("Work in Process", "WIP Value",
                                " with each job transaction and is kept in balance when Jobs are closed",
                                " and Job closing")},
      {arAcct_, ControlWarning("Accounts Receivable", "Customer Detail Aging",
                               " and kept in balance as invoices and customer payments are processed", "")},
      {apAcct_, ControlWarning("Accounts Payable", "Supplier Summary Aging",
                               " and kept in balance as supplier invoices and payments are processed", "")},
      {rniAcct_, ControlWarning("Received Not Invoiced", "Received Not Invoiced",
                                " with each PO receipt and is kept in balance as PO Invoices are processed and PO's "
                                "are closed",
                                " and PO closing")},
  };
  for (const TControlAccount& c : controls) {
    // Unassigned types are skipped so that they match nothing. The first match ends the search, so
    // an account assigned to two types is questioned once.
    if (c.account.empty() || c.account != account) continue;
    return ui::MessageDlg(c.text, ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  }
  return true;
}

// Overwrites the line description with the account's own, cut to 40 characters. Code that copies a
// line must therefore set DES_ after ACCT, or its text is lost.
void TfrmGLJournal::AcctChange(db::TField& f) {
  const std::string account = f.AsString();
  tblBatchDet_.FieldByName("DES_").SetAsString(
      base::Utf8Left(core::RoutineFirstText("select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :A", {{"A", account}}), 40));
  // While copying, the bank code comes from the source line and must not be replaced by the first
  // bank found for the account.
  if (!copying_)
    tblBatchDet_.FieldByName("BANKCODE").SetAsString(
        core::RoutineFirstText("select first 1 BANKCODE from BANKACCS where GLACCOUNT = :A", {{"A", account}}));
  // Moving on while the account is typed would close the cell on the first account found and send the rest
  // of the keys to the amount.
  if (restoringAccount_ || AccountBeingTyped()) return;
  FocusAmountOf(account);
}

// Puts the cursor on the side where the account normally grows: credit for "C", otherwise debit.
void TfrmGLJournal::FocusAmountOf(const std::string& account) {
  Batchgrid->SetFocusedColumn(Batchgrid->FindColumn(core::GetAccountNormalSide(account) == "C" ? "colCREDIT" : "colDEBIT"));
}

// Asks the control-account question that AcctValidate put off during typing. The flag is cleared
// first, so one typed account is asked about once.
void TfrmGLJournal::AccountTyped() {
  if (!accountTyped_) return;
  accountTyped_ = false;
  if (!tblBatchDet_.IsEditing()) return;
  db::TField& field = tblBatchDet_.FieldByName("ACCT");
  const std::string account = field.AsString();
  if (!ConfirmControlAccount(account)) {
    // No: the line keeps the account it had before the typing, and the cursor stays on the account.
    TFlag restoring(restoringAccount_);
    if (accountBeforeTyping_.empty())
      field.Clear();
    else
      field.SetAsString(accountBeforeTyping_);
    return;
  }
  FocusAmountOf(account);
}

// An unknown code is refused, while a known code that belongs to another GL account gives a notice
// and is kept. DetBeforePost settles the code again when a hand-entered line is saved.
void TfrmGLJournal::BankCodeValidate(db::TField& f) {
  if (copying_) return;
  const std::string code = Trimmed(f);
  if (code.empty()) return;
  if (!core::RoutineHasRow("select BANKCODE from BANKACCS where BANKCODE = :B", {{"B", code}}))
    throw core::EVyxError("This Cashbook Account is not valid");
  const std::string account = Trimmed(tblBatchDet_.FieldByName("ACCT"));
  if (!account.empty() && !core::RoutineHasRow("select BANKCODE from BANKACCS where BANKCODE = :B and GLACCOUNT = :A",
                                               {{"B", code}, {"A", account}}))
    Inform("GL Account does not match Cashbook account");
}

// The last check before a line is stored. It repeats the account test because a new line can reach
// this point without an account ever being entered, in which case AcctValidate has not run.
void TfrmGLJournal::DetBeforePost(db::TDataSet& d) {
  const std::string account = Trimmed(d.FieldByName("ACCT"));
  if (account.empty()) throw core::EVyxError(kNeedAccount);
  if (!AccountExists(account)) throw core::EVyxError(NotExistText(account));
  const double debit = Amount(d.FieldByName("DEBIT")), credit = Amount(d.FieldByName("CREDIT"));
  if (debit == 0 && credit == 0) throw core::EVyxError("A Debit or Credit is required");
  if (debit < 0 || credit < 0) throw core::EVyxError("Both Debit and Credit amounts must be positive values.");
  const db::TField& date = qryBatch_.FieldByName("DAT_");
  // The header date is tested again for each line; a missing date is tested as day zero instead of
  // being passed over.
  const int code = core::IsGlTrxnDateValid(false, date.IsNull() ? base::TDateTime{0} : date.AsDateTime());
  if (code != 0) throw core::EVyxError("The Journal Date is not valid: " + Reason(code));
  if (account == base::Trim(ceAccount_)) throw core::EVyxError("This Account can not be changed");
  // Copied lines keep the bank code of their source, which SourceLinesStillFitBanks has checked,
  // so the user is not asked to choose a bank again.
  if (!reversalInProgress_ && !recallInProgress_) SettleBankCode();
}

// Replaces the line's bank code by what its GL account allows. With three banks on the account and
// one active, that one is taken without asking; with two active, the user chooses.
void TfrmGLJournal::SettleBankCode() {
  const std::string account = Trimmed(tblBatchDet_.FieldByName("ACCT"));
  auto q = core::OpenRoutineQuery("select BANKCODE, BACC_ACTIVE from BANKACCS where GLACCOUNT = :A order by BANKCODE",
                                  {{"A", account}});
  std::vector<std::string> active;
  int rows = 0;
  for (; !q->Eof(); q->Next(), ++rows)
    if (Trimmed(q->FieldByName("BACC_ACTIVE")) == "T") active.push_back(q->FieldByName("BANKCODE").AsString());
  q->Close();
  db::TField& bank = tblBatchDet_.FieldByName("BANKCODE");
  TFlag settling(copying_);  // a code taken from the accounts of the line's GL account needs no check
  if (rows == 0) {
    bank.SetAsString("");
  } else if (active.size() == 1) {
    bank.SetAsString(active.front());
  } else if (active.size() > 1) {
    ui::TOwned<coreui::TFrmPopDrpBankAcctLookByGL> lookup(ui::Create<coreui::TFrmPopDrpBankAcctLookByGL>(nullptr));
    lookup->SetGLAccount(account);
    const std::string code = lookup->Popup() == ui::mrOk ? base::Trim(lookup->GetBankCode()) : std::string();
    // Closing the lookup without a choice stops the save and leaves the line in edit.
    if (code.empty()) throw core::EVyxError("A bank account must be selected.");
    bank.SetAsString(code);
  } else {
    // Banks exist for this account but none is active. The blank code makes posting skip the bank
    // row, which the notice tells the user.
    bank.SetAsString("");
    Inform("GL account " + account + " " + "is assigned to an inactive bank account.  " +
           "This line will post to the GL account, but not to the bank reconciliation " +
           "of the inactive bank account.");
  }
}

// Runs before the cancel, while the state still tells a new line from a changed one.
void TfrmGLJournal::DetBeforeCancel(db::TDataSet& d) {
  if (d.State() == db::TDataSetState::dsInsert) {
    // A new line was never stored, so all it added to the totals comes out again.
    totalDebits_ -= lineDebit_;
    totalCredits_ -= lineCredit_;
  } else if (d.State() == db::TDataSetState::dsEdit) {
    // A changed line goes back to its stored amounts: stored 100 and typed 150 with a total of 550
    // gives 550 + 100 - 150 = 500.
    totalDebits_ += storedDebit_ - lineDebit_;
    totalCredits_ += storedCredit_ - lineCredit_;
  }
  lineDebit_ = storedDebit_;
  lineCredit_ = storedCredit_;
  ShowTotals();
}

void TfrmGLJournal::DetBeforeDelete(db::TDataSet& d) {
  if (JournalPosted()) throw core::EVyxError(kPostedLine);
  // Removing a line can unbalance the journal, so the header must be in edit for its status to be
  // worked out again.
  PutHeaderInEdit();
  totalDebits_ -= Amount(d.FieldByName("DEBIT"));
  totalCredits_ -= Amount(d.FieldByName("CREDIT"));
  ShowTotals();
}

void TfrmGLJournal::bbnDeleteClick() {
  if (JournalPosted()) throw core::EVyxError(kPostedLine);
  if (tblBatchDet_.IsEmpty() && !tblBatchDet_.IsEditing()) return;
  if (!Ask("Are you sure you want to delete this detail line?")) return;
  // A line still being inserted has no stored row to delete, so it is cancelled. Either way a
  // before-event takes its amounts out of the totals.
  if (tblBatchDet_.State() == db::TDataSetState::dsInsert)
    tblBatchDet_.Cancel();
  else
    tblBatchDet_.Delete();
}

// Tells btnCancelClick what the user was working on. When the focus is already on the Cancel
// button, the control remembered on entry stands in for it.
TfrmGLJournal::TCancelFocus TfrmGLJournal::CancelFocus() const {
  const ui::TControl* focus = ActiveControl();
  if (focus == btnCancel) focus = focusBeforeCancel_;
  if (focus == Batchgrid) return TCancelFocus::Lines;
  if (focus == dxDBEdit1 || focus == dbeBatchTTLDate || focus == dxDBMemo1) return TCancelFocus::Header;
  return TCancelFocus::Other;
}

// Cancels the smallest thing that fits: the line when the user was in the grid, the whole journal
// when it is new, or else the header edit alone.
void TfrmGLJournal::btnCancelClick() {
  const TCancelFocus focus = CancelFocus();
  if (focus == TCancelFocus::Lines) {
    if (tblBatchDet_.IsEditing()) tblBatchDet_.Cancel();
    // Asked once no line is left, since a journal without lines is probably not wanted. Answering
    // No keeps the header open for new lines.
    if (tblBatchDet_.IsEmpty() && Ask("Do you wish to cancel the journal?")) {
      if (qryBatch_.IsEditing()) qryBatch_.Cancel();
      pgJournal->SetActivePage(tabList);
      pgJournalChange();
    }
    return;
  }
  if (qryBatch_.State() == db::TDataSetState::dsInsert) {
    if (tblBatchDet_.IsEditing()) tblBatchDet_.Cancel();
    const std::string batch = qryBatch_.FieldByName("BATCH").AsString();
    // Lines may already have been saved under this number; they go too, or they would be left
    // without a header.
    core::ExecSqlWithErrorBox({"delete from BATCHDET where BATCH = " + core::SqlStr(batch)});
    qryBatch_.Cancel();
    pgJournal->SetActivePage(tabList);
    pgJournalChange();
    return;
  }
  if (focus == TCancelFocus::Header && qryBatch_.IsEditing()) qryBatch_.Cancel();
}

// ---- pages

bool TfrmGLJournal::SaveLineInEdit() {
  if (!tblBatchDet_.IsEditing()) return true;
  // Turns a refused save into a message and false, so that the page change or close asking for it
  // can be stopped with the line still in edit.
  try {
    tblBatchDet_.Post();
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
  return true;
}

// Sets the status on each save of a touched header, so a Printed journal that was changed becomes
// Balanced or Open again. An unbalanced journal is still saved, as Open, which cannot be posted.
bool TfrmGLJournal::SaveHeaderInEdit() {
  if (!qryBatch_.IsEditing()) return true;
  try {
    // Compared at two decimals, so the tiny remainders that adding doubles leaves behind do not
    // make a balanced journal look open.
    if (core::CompareAtDecimals(totalDebits_, totalCredits_, 2) == 0) {
      qryBatch_.FieldByName("STATUS").SetAsString("Balanced");
    } else {
      Inform("Please note: the journal entry is not balanced.\rYour entries will be saved, however.");
      qryBatch_.FieldByName("STATUS").SetAsString("Open");
    }
    qryBatch_.Post();
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
  return true;
}

bool TfrmGLJournal::pgJournalChanging() {
  // With an empty list and no new journal begun there is nothing for the details page to show.
  if (qryBatch_.IsEmpty() && !qryBatch_.IsEditing() && !newJournalStarted_) return false;
  if (pgJournal->ActivePage() != tabBatch) return true;
  // The line is saved first, because its checks may refuse it or change its amounts, and the
  // header's status rests on the resulting totals.
  return SaveLineInEdit() && SaveHeaderInEdit();
}

void TfrmGLJournal::pgJournalChange() {
  // After the move nothing should be left in edit, so the saved lines are the right source for the
  // totals.
  ReadTotalsFromDatabase();
  if (pgJournal->ActivePage() == tabList) {
    // The status bar was last set while the journal was new or being edited: it names it as the list shows it now.
    BatchAfterScroll();
  } else {
    ShowJournalType();
    coreui::SetFocusIfPossible(dxDBEdit1);
  }
}

void TfrmGLJournal::bbnOKClick() {
  // The two page handlers are called here around the change of page, so Close saves and refreshes
  // just as a click on the tab does.
  if (!pgJournalChanging()) return;
  pgJournal->SetActivePage(tabList);
  pgJournalChange();
}

void TfrmGLJournal::dxDBGrid1DblClick() {
  if (qryBatch_.IsEmpty() || !pgJournalChanging()) return;
  pgJournal->SetActivePage(tabBatch);
  pgJournalChange();
}

void TfrmGLJournal::FormCloseQuery(bool& canClose) {
  // Closing from the details page needs the same two saves as leaving it; if either fails, the
  // form stays open.
  canClose = pgJournal->ActivePage() != tabBatch || (SaveLineInEdit() && SaveHeaderInEdit());
}

void TfrmGLJournal::FormClose(ui::TCloseAction& action) {
  tblBatchDet_.Close();
  qryBatch_.Close();
  action = ui::TCloseAction::caFree;
}

// ---- list actions

void TfrmGLJournal::btnDeleteClick() {
  if (qryBatch_.IsEmpty()) return;
  if (JournalPosted()) {
    Inform("Sorry - The Journal has been posted");
    return;
  }
  if (!Ask("Delete this Journal?")) return;
  ui::TCursorGuard wait;
  // Read before the header is deleted, because afterwards the current row is another journal or
  // none.
  const std::string batch = qryBatch_.FieldByName("BATCH").AsString();
  qryBatch_.Delete();
  core::ExecSqlWithErrorBox({"delete from BATCHDET where BATCH = " + core::SqlStr(batch)});
  EnableListButtons();
}

void TfrmGLJournal::bbnPrintListClick() { coreui::ShowGridOutputMenu("JournalListing", dxDBGrid1, bbnPrintList); }

void TfrmGLJournal::nfBtn4Click() {
  const std::string batch = qryBatch_.IsEmpty() ? std::string() : qryBatch_.FieldByName("BATCH").AsString();
  // The caption takes the number of the current journal, so that the output says which journal the
  // lines belong to.
  Batchgrid->Bands(0).Caption = "Journal Lines for (" + batch + ")";
  coreui::ShowGridOutputMenu("SingleJournal-" + batch, Batchgrid, nfBtn4);
}

void TfrmGLJournal::BuildPrintout() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = GLJournallPrintout;
  r.Name = "GLJournallPrintout";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  // Limits the header pipeline to the selected journal instead of running through the whole list.
  ppBatch.CurrentRecordOnly = true;
  r.AddPipeline(&ppBatch);
  r.AddPipeline(&ppLines);
  // The lines drive the report, one detail band per line, while the header band takes its fields
  // from the other pipeline.
  r.SetDataPipeline(&ppLines);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 46000;
  Label(h, "ppLblTitle", "Journal Entry", 0, 0, 80).Font.Size = 14;
  Label(h, "ppLblBatch", "Journal No :", 0, 10, 30);
  Field(h, "ppBATCH", ppBatch, "BATCH", 32, 10, 40);
  Label(h, "ppLblDescript", "Description :", 0, 16, 30);
  Field(h, "ppDESCRIPT", ppBatch, "DESCRIPT", 32, 16, 150);
  Label(h, "ppLblNote", "Note :", 0, 22, 30);
  Field(h, "ppNOTES", ppBatch, "NOTES", 32, 22, 200);
  Label(h, "ppLblDate", "Journal Date :", 190, 10, 30);
  Field(h, "ppDAT_", ppBatch, "DAT_", 222, 10, 40);
  Label(h, "ppLblAcct", "Account #", 0, 38, 40);
  Label(h, "ppLblLineDesc", "Description", 42, 38, 80);
  Label(h, "ppLblDebit", "Debit", 124, 38, 30);
  Label(h, "ppLblCredit", "Credit", 156, 38, 30);
  Label(h, "ppLblPayee", "Payee", 190, 38, 45);
  Label(h, "ppLblCheckNo", "Check No.", 237, 38, 30);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 10000;
  Field(d, "ppACCT", ppLines, "ACCT", 0, 0, 40);
  Field(d, "ppDES_", ppLines, "DES_", 42, 0, 80);
  Field(d, "ppDEBIT", ppLines, "DEBIT", 124, 0, 30).DisplayFormat = "$##.00";
  Field(d, "ppCREDIT", ppLines, "CREDIT", 156, 0, 30).DisplayFormat = "$##.00";
  Field(d, "ppPAYEE", ppLines, "PAYEE", 190, 0, 45);
  Field(d, "ppCHECKNO", ppLines, "CHECKNO", 237, 0, 30);
  Field(d, "ppLineNotes", ppLines, "NOTES", 42, 5, 150);
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Totals:", 90, 1, 30);
  // Both totals are summed by the report from the lines it prints, not taken from the screen's
  // running totals.
  for (auto [name, field, left] : {std::tuple{"ppSumDebit", "DEBIT", 124}, {"ppSumCredit", "CREDIT", 156}}) {
    auto& sum = Put<rpt::TppDBCalc>(s, name, left, 1, 30);
    sum.DataPipeline = &ppLines;
    sum.DataPipelineName = ppLines.Name;
    sum.DataField = field;
    sum.DisplayFormat = "$##.00";
  }
}

void TfrmGLJournal::nfBtn3Click() {
  if (!qryBatch_.IsEmpty() && Trimmed(qryBatch_.FieldByName("STATUS")) == "Open") {
    Inform("The Journal must be in balance before it can be printed");
    return;
  }
  if (qryBatch_.IsEmpty()) {
    Inform("No Records to print");
    return;
  }
  const bool payroll = Trimmed(qryBatch_.FieldByName("BATCHTYPE")) == "PR";
  coreui::PrintReportTemplate(GLJournallPrintout, "GLJournallPrintout",
                              [payroll](ui::TForm*, rpt::TppReport& report) {
                                // Set on each print and in both directions, so the payee and check
                                // fields show for payroll and are hidden for other types whatever
                                // was printed before.
                                for (const char* name : {"ppLblPayee", "ppLblCheckNo", "ppPAYEE", "ppCHECKNO"})
                                  if (rpt::TppComponent* c = report.FindComponent(name)) c->Visible = payroll;
                              },
                              this);
  // Balanced moves on to Printed once the print call returns. A journal already Printed or Posted
  // can be printed again without a change of status.
  if (Trimmed(qryBatch_.FieldByName("STATUS")) == "Balanced") {
    const std::string batch = qryBatch_.FieldByName("BATCH").AsString();
    qryBatch_.Edit();
    qryBatch_.FieldByName("STATUS").SetAsString("Printed");
    qryBatch_.Post();
    // Reading the rows again can move the current one, so the journal is found again by its
    // number. If the filter now hides it, the list stands elsewhere.
    qryBatch_.Refresh();
    qryBatch_.Locate("BATCH", batch);
  }
  EnableListButtons();
}

void TfrmGLJournal::btnPostClick() {
  if (qryBatch_.IsEmpty()) {
    core::ShowErrorBox("Nothing to post.");
    return;
  }
  const std::string batch = qryBatch_.FieldByName("BATCH").AsString();
  const std::string status = Trimmed(qryBatch_.FieldByName("STATUS"));
  // Looked up in the table, because lines count for posting once they are saved there.
  if (!core::RoutineHasRow("select ID from BATCHDET where BATCH = :B", {{"B", batch}})) {
    core::ShowErrorBox("Cannot post - the Journal Entry has no detail lines.");
    return;
  }
  if (status == "Posted") {
    core::ShowErrorBox("Cannot post - this Journal Entry has already been posted.");
    return;
  }
  // The same status checks run again inside PostJournalEntry, since another user can change the
  // journal between this test and the answer to the question below.
  if (status != "Printed" && status != "Balanced") {
    core::ShowErrorBox("Cannot post - Journal Entry status must be either Printed or Balanced.");
    return;
  }
  const db::TField& date = qryBatch_.FieldByName("DAT_");
  const int code = core::IsGlTrxnDateValid(false, date.IsNull() ? base::TDateTime{0} : date.AsDateTime());
  if (code != 0) {
    core::ShowErrorBox("The Journal Date is not valid: " + Reason(code));
    return;
  }
  if (!Ask("Post Journal " + batch + "?")) return;
  // Keeps a second click from starting another posting or changing the list while this one runs.
  // The restore function undoes it on success and on failure alike.
  for (ui::TButton* b : {btnPost, nfBtn3, bbnPrintList, bbnReverse, bbnNew, btnDelete, BitBtn1}) b->SetEnabled(false);
  pgJournal->SetEnabled(false);
  auto restore = [this] {
    pgJournal->SetEnabled(true);
    EnableListButtons();
  };
  try {
    // Lives inside the try block, so the window is gone before the controls are restored or the
    // list is read again.
    TPleaseWait wait("Posting Journal Entry.....");
    PostJournalEntry(batch);
  } catch (...) {
    restore();
    throw;
  }
  // Posting changed the status by direct SQL, so the rows on screen are out of date until they are
  // read again.
  qryBatch_.Refresh();
  qryBatch_.Locate("BATCH", batch);
  // The posted journal may have left the list: the status bar names the row the list now stands on, or none.
  BatchAfterScroll();
  restore();
}

// ---- recurring journals, recall and reversal

void TfrmGLJournal::bbnSaveClick() {
  // The running totals include a line still being typed, so the test covers what the user sees.
  if (core::CompareAtDecimals(totalDebits_, totalCredits_, 2) != 0) {
    ui::ShowMessage("Sorry - The Debits and Credits don't balance");
    return;
  }
  if (tblBatchDet_.IsEmpty()) {
    Inform("There lines in this journal");
    return;
  }
  std::string description;
  if (ShowSaveRecurringDialog("GL", description, 0) != ui::mrOk) return;
  TPleaseWait wait("Saving Journal");
  // The lines are read back from the table just below, so a line still in edit must be saved first
  // or it would be missing from the copy.
  if (tblBatchDet_.IsEditing()) tblBatchDet_.Post();
  std::vector<TRecurringLine> lines;
  for (const TSourceLine& l : ReadLines("select * from BATCHDET where BATCH = :B order by ID",
                                        qryBatch_.FieldByName("BATCH").AsString(), false))
    lines.push_back({l.Account, base::Utf8Left(l.Description, 40), l.BankCode, l.Debit, l.Credit});
  SaveRecurringJournal(description, lines);
}

namespace {

// The bank accounts of the source lines as they are now: false, after its message, when a line stops the copy.
bool SourceLinesStillFitBanks(const std::vector<TSourceLine>& lines, bool reversal) {
  const std::string tail = reversal ? "This journal entry cannot be automatically reversed - instead, "
                                      "you should manually enter a reversing journal entry."
                                    : "This journal entry cannot be recalled - instead, "
                                      "you should manually create a new journal entry.";
  for (const TSourceLine& l : lines) {
    if (!l.BankCode.empty()) {
      // The bank must still point at the account the line was made for; otherwise the copy would
      // reach the ledger under one account and the bank under another.
      const std::string bankGL = base::Trim(core::TCustUtils::GetBankAcctGLAccount(l.BankCode, "A"));
      if (bankGL != l.Account) {
        core::ShowErrorBox("One of the lines for the original journal entry is for a bank account (" + l.BankCode +
                           ")." + "\r\r" + "The GL account of the original entry was " + l.Account +
                           ".  However, the GL account of " + "this bank account is now " + bankGL + "." + "\r\r" +
                           tail);
        return false;
      }
      // An inactive bank does not stop the copy by itself; the user decides for each such line.
      if (!core::TCustUtils::IsBankAcctActive(l.BankCode) &&
          ui::MessageDlg("One of the lines for the original journal entry is for a bank account (" + l.BankCode +
                             "), " + "which is now inactive." + "\r\r" +
                             (reversal ? "Do you still wish to create a reversing journal entry?"
                                       : "Do you still wish to recall this journal entry?"),
                         ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
        return false;
    } else if (core::TCustUtils::CountOfBanksUsingGL(l.Account) > 0) {
      // The source line has no bank code, but its account now belongs to a bank. A copy would post
      // to the ledger without the bank row that account now needs.
      core::ShowErrorBox("One of the lines for the original journal entry is for a GL account (" + l.Account +
                         ") that " + "formerly was NOT tied to a bank account, but now IS assigned to " +
                         "a bank account." + "\r\r" + tail);
      return false;
    }
  }
  return true;
}

}  // namespace

void TfrmGLJournal::bbnRecallClick() {
  // The header is stored before lines are added under its number. A refused save shows its message
  // and ends the recall.
  if (qryBatch_.IsEditing()) {
    try {
      qryBatch_.Post();
    } catch (const std::exception& e) {
      Warn(e.what());
      return;
    }
  }
  if (JournalPosted()) {
    Inform("Sorry - This Journal has been posted");
    return;
  }
  const int code = core::IsGlTrxnDateValid(false, base::Date());
  if (code != 0) {
    core::ShowErrorBox("The date of the resulting journal entry (today) would not be valid: " + Reason(code));
    return;
  }
  // Cleared before each use, because the picker's callback can set it but does not clear it.
  PickerReverseMode = false;
  const std::string chosen =
      ShowRecallPicker("RBTCHHD", "BATCH,DES_", "T,T,", "Journal ID,Description,", "BATCH", "BATCH",
                       "Select a Saved Journal", "", "", "BATCH", 0, [this] { PickerReverseMode = true; });
  if (chosen.empty()) {
    // The save above took the header out of edit. It goes back in so that leaving the page still
    // works out the status.
    PutHeaderInEdit();
    return;
  }
  CopyRecurringLines(chosen, PickerReverseMode);
}

void TfrmGLJournal::CopyRecurringLines(const std::string& recurringBatch, bool reverse) {
  // The lines are added to whatever the journal already holds, in the order they were saved.
  const std::vector<TSourceLine> lines =
      ReadLines("select * from RBTCHDT where BATCH = :B order by UNINO", recurringBatch, false);
  // All lines are checked before the first is added, so a refusal leaves the journal as it was.
  if (!SourceLinesStillFitBanks(lines, false)) return;
  TPleaseWait wait("Adding Recurring Journal...");
  // Silences the control-account question and the choice of bank for each line until the copy
  // ends, also when it ends by an exception.
  TFlag recall(recallInProgress_);
  for (const TSourceLine& l : lines) {
    PutHeaderInEdit();
    tblBatchDet_.Append();
    {
      // Covers both fields: AcctChange must not fill in a bank code of its own, and the saved code
      // needs no second check.
      TFlag copying(copying_);
      tblBatchDet_.FieldByName("ACCT").SetAsString(l.Account);
      tblBatchDet_.FieldByName("BANKCODE").SetAsString(l.BankCode);
    }
    // In reverse mode the sides change places, so a saved debit of 80 comes in as a credit of 80.
    const double debit = reverse ? l.Credit : l.Debit, credit = reverse ? l.Debit : l.Credit;
    // DetNewRecord has already proposed a balancing amount, which AmountChange clears when the
    // other side is set. After a debit of 100 the next line starts as a credit of 100; a saved
    // debit of 40 turns it into debit 40, credit 0.
    if (debit > 0) tblBatchDet_.FieldByName("DEBIT").SetAsFloat(debit);
    if (credit > 0) tblBatchDet_.FieldByName("CREDIT").SetAsFloat(credit);
    // Comes after the account, whose change event has just put the account's own description here.
    tblBatchDet_.FieldByName("DES_").SetAsString(base::Utf8Left(l.Description, 40));
    tblBatchDet_.Post();
  }
  PutHeaderInEdit();
}

void TfrmGLJournal::bbnReverseClick() {
  // Tested here as well as through the button state, since an unposted journal can simply be
  // edited or deleted.
  if (!JournalPosted()) {
    Inform("Sorry - This Journal has not been posted");
    return;
  }
  // The new journal is dated today. Testing that first gives a clear message instead of an
  // exception from the middle of Append.
  const int code = core::IsGlTrxnDateValid(false, base::Date());
  if (code != 0) {
    core::ShowErrorBox("The date of the reversal (today) would not be valid: " + Reason(code));
    return;
  }
  if (coreui::ShowCenteredMessageDlg("This will automatically create a reversing entry. Do you wish to proceed?",
                                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Everything needed from the original is copied now, because Append moves the current row to the
  // new journal.
  const std::string source = qryBatch_.FieldByName("BATCH").AsString();
  const std::string type = Trimmed(qryBatch_.FieldByName("BATCHTYPE"));
  const std::string description = base::Trim(qryBatch_.FieldByName("DESCRIPT").AsString());
  const std::vector<TSourceLine> lines = ReadLines("select * from BATCHDET where BATCH = :B order by ID", source, true);
  // Comes before Append, so a refusal leaves no half-made journal behind.
  if (!SourceLinesStillFitBanks(lines, true)) return;
  TPleaseWait wait("Creating reversing entries...");
  TFlag reversal(reversalInProgress_);
  // Declared last and so destroyed first: the buttons are set again however the method ends, while
  // the reversal flag is still on.
  struct TRestore {
    TfrmGLJournal& s;
    ~TRestore() { s.EnableListButtons(); }
  } restore{*this};
  newType_ = type;
  newJournalStarted_ = true;
  qryBatch_.Append();
  // The lines below are counted from zero, and each new one takes its proposed amount from these
  // totals.
  totalDebits_ = totalCredits_ = 0;
  // Append has set Open; the reversal is stored as Balanced, so it can be posted without a visit
  // to the details page.
  qryBatch_.FieldByName("STATUS").SetAsString("Balanced");
  qryBatch_.FieldByName("BATCHTYPE").SetAsString(type);
  qryBatch_.FieldByName("DESCRIPT").SetAsString(base::Utf8Left("Reversal of " + description, 50));
  for (const TSourceLine& l : lines) {
    // Lines that are themselves part of a reversal carry "T" from the step below and are left out,
    // so they are not turned round a second time.
    if (l.Reversing != "F") continue;
    tblBatchDet_.Append();
    tblBatchDet_.FieldByName("REVERSING").SetAsString("T");
    {
      TFlag copying(copying_);
      tblBatchDet_.FieldByName("ACCT").SetAsString(l.Account);
      // Set after the account, which writes its own description. The cut at 40 applies to the
      // whole text: "Office rent (Reversal)" fits, while a description of 35 characters keeps just
      // " (Rev" of the ending.
      tblBatchDet_.FieldByName("DES_").SetAsString(base::Utf8Left(base::Trim(l.Description) + " (Reversal)", 40));
      if (!l.Notes.empty()) tblBatchDet_.FieldByName("NOTES").SetAsString(l.Notes);
      tblBatchDet_.FieldByName("BANKCODE").SetAsString(l.BankCode);
    }
    // Sides are swapped, so an original debit of 250 becomes a credit of 250. Setting the amount
    // also clears the balancing figure proposed on the other side.
    if (l.Credit != 0) tblBatchDet_.FieldByName("DEBIT").SetAsFloat(l.Credit);
    if (l.Debit != 0) tblBatchDet_.FieldByName("CREDIT").SetAsFloat(l.Debit);
    tblBatchDet_.Post();
  }
  // Saved directly rather than through SaveHeaderInEdit, which would work out the status again
  // from the running totals.
  qryBatch_.Post();
  ReadTotalsFromDatabase();
}

void ShowJournalEntry() {
  // Without a defined GL structure no account could pass the checks, so the form is not opened.
  if (!core::CheckGLStructureDefined(true)) return;
  shell::OpenSingleModal<TfrmGLJournal>();
}

}  // namespace ledger
