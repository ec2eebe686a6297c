/*
 * Checks a journal and its lines, then writes them as insert statements. A caller fills the
 * journal through Setup and AddLine and calls Save, which validates header and lines, takes a
 * batch number, settles the status and writes the header before the lines. The lines reach back to
 * their journal for its date, batch number, type and data module, so a line works only while it
 * belongs to one. Validation either gathers the failures in Errors or throws at the first one;
 * Save uses the throwing form.
 */
#include "core/data/ledger/journal.h"

#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"

namespace core {

namespace {

// Amounts count as zero at two decimals, so a floating-point residue far below a cent does not
// make a side non-zero.
bool IsZero2(double value) { return CompareAtDecimals(value, 0, 2) == 0; }

// The first value of the first row, empty when there is none.
std::string FirstText(TDMVyx& dm, const std::string& sql, const std::string& value) {
  // The statement must name its parameter :P and select the wanted column first. A missing row and
  // a NULL both give empty text, so callers cannot tell them apart.
  std::unique_ptr<db::TQuery> q = dm.NewQuery();
  q->SQL = sql;
  q->ParamByName("P").SetAsString(value);
  q->Open();
  std::string text = q->Eof() || q->Fields(0).IsNull() ? std::string() : q->Fields(0).AsString();
  q->Close();
  return text;
}

bool AccountExists(TDMVyx& dm, const std::string& account) {
  std::unique_ptr<db::TQuery> q = dm.NewQuery();
  q->SQL = "select FULL_ACCOUNT from GLSTRUCTURE where FULL_ACCOUNT = :P";
  q->ParamByName("P").SetAsString(account);
  q->Open();
  const bool found = !q->Eof();
  q->Close();
  return found;
}

std::string CurrentEarningsAccount(TDMVyx& dm) {
  return FirstText(dm, "select FULL_ACCOUNT from GLACCTASSIGN where GLTYPE = :P", "CURREARNEQTY");
}

}  // namespace

// The texts stand in the order of TJournalStatus and go into BATCHTTL as they are, so the enum and
// this table must change together. A number outside 0 to 3 gives empty text.
std::string JournalStatusText(int status) {
  static const char* const texts[] = {"Open", "Balanced", "Printed", "Posted"};
  return status >= 0 && status <= 3 ? texts[status] : std::string();
}

std::string JournalBatchTypeText(int batchType) {
  static const char* const texts[] = {"BB", "GJ", "PR"};
  return batchType >= 0 && batchType <= 2 ? texts[batchType] : std::string();
}

// ---- TJournalDetails

TJournalDetail& TJournalDetails::Add() {
  // Each line is a separate heap object, so a reference handed out here stays valid while more
  // lines are added; Clear destroys the lines and ends it. The back pointer set next is what
  // GetJournal needs.
  items_.push_back(std::make_unique<TJournalDetail>());
  items_.back()->journal_ = &owner_;
  return *items_.back();
}

// ---- TJournalDetail

TJournal& TJournalDetail::GetJournal() const {
  if (!journal_) throw EVyxError("Journal detail does not have parent Journal.");
  return *journal_;
}

// The message is stored before the throw, so Errors holds it in both modes.
void TJournalDetail::AddError(const std::string& message, bool raiseOnFirst) {
  Errors.push_back(message);
  if (raiseOnFirst) throw EVyxError(message);
}

// Looks up the account in the database on each call, so it needs the journal's data module. With
// raiseOnFirst false the checks all run, and one bad line can gather several messages.
void TJournalDetail::Validate(bool raiseOnFirst) {
  Errors.clear();
  TJournal& journal = GetJournal();
  const std::string& a = Account;
  const std::string suffix = " (account " + a + ").";
  if (base::Trim(a).empty()) AddError("GL account cannot be blank.", raiseOnFirst);
  if (!AccountExists(journal.DataModule(), a)) AddError("Invalid GL account: " + a + ".", raiseOnFirst);
  if (CurrentEarningsAccount(journal.DataModule()) == a)
    AddError("Cannot post to the Current Earnings GL account (" + a + ").", raiseOnFirst);
  // Exactly one side must carry an amount: debit 100 with credit 0 passes, while 0 with 0 and 100
  // with 20 both fail.
  const bool debitZero = IsZero2(Debit), creditZero = IsZero2(Credit);
  if (debitZero && creditZero) AddError("Debit and Credit of line are both 0" + suffix, raiseOnFirst);
  if (!debitZero && !creditZero)
    AddError("Debit and Credit of line cannot both be non-zero" + suffix, raiseOnFirst);
  if (CompareAtDecimals(Debit, 0, 2) < 0 || CompareAtDecimals(Credit, 0, 2) < 0)
    AddError("Debit or Credit of line is negative" + suffix, raiseOnFirst);
  // Only the length is checked. A blank description passes because WriteLine fills it from the
  // account.
  if (base::Utf8Length(Description) > 40) AddError("Detail line's description exceeds 40 characters" + suffix, raiseOnFirst);
  if (journal.BatchType != jbtPR) {
    if (!base::Trim(CheckNo).empty())
      AddError("Check No. must be blank for non-payroll journal entries" + suffix, raiseOnFirst);
    if (!base::Trim(Payee).empty())
      AddError("Payee must be blank for non-payroll journal entries" + suffix, raiseOnFirst);
  }
  if (base::Utf8Length(CheckNo) > 20) AddError("Check No. exceeds 20 characters" + suffix, raiseOnFirst);
  if (base::Utf8Length(Payee) > 50) AddError("Payee exceeds 50 characters" + suffix, raiseOnFirst);
}

bool TJournalDetail::IsValid() {
  Validate(false);
  return Errors.empty();
}

// Needs the journal's BatchNo, which Save sets before any line is written. SOURCEREF joins type
// and trimmed number, so type GJ and batch 1205 give GJ1205.
void TJournalDetail::PostToGL() {
  TJournal& journal = GetJournal();
  maker_.Reset();
  maker_.TableName = "GLFILE";
  maker_.AddFloatValue("UNIQID", journal.DataModule().GetNextUNumber());
  maker_.AddStringValue("ACCOTNO", Account);
  maker_.AddFloatValue("DEBIT", Debit);
  maker_.AddFloatValue("CREDIT", Credit);
  maker_.AddDateValue("DATECREATE", GetServerTimestamp());
  maker_.AddDateValue("DATETRANS", journal.Date);
  maker_.AddStringValue("SOURCEREF", journal.BatchTypeCode() + base::Trim(journal.BatchNo));
  maker_.AddStringValue("OTHERREF", Description);
  maker_.AddIntegerValue("TEXTPRINT", 0);
  maker_.AddStringValue("JTYPE", "Journal");
  ExecSqlQuery(maker_.GetSQL());
}

// The side holding the amount decides the direction: debit 0 and credit 75 give AMOUNT 75 with
// ISDEPOSIT F. BATCHDET_ID links back to the journal line, so WriteLine must have set ID first.
void TJournalDetail::PostBankTransfer() {
  TJournal& journal = GetJournal();
  const bool deposit = !IsZero2(Debit);
  maker_.Reset();
  maker_.TableName = "BANKTRANSFER";
  maker_.AddFloatValue("TRANSFERNO", journal.DataModule().GetNextUNumber());
  maker_.AddStringValue("TYPES", "Journal");
  maker_.AddDateValue("TRANSDATE", journal.Date);
  maker_.AddFloatValue("AMOUNT", deposit ? Debit : Credit);
  maker_.AddStringValue("TRANSREF", base::Utf8Left(Description, 40));
  maker_.AddStringValue("BANKCODE", BankCode);
  maker_.AddFloatValue("UNIID", journal.DataModule().GetNextUNumber());
  maker_.AddStringValue("ISDEPOSIT", deposit ? "T" : "F");
  maker_.AddFloatValue("BATCHDET_ID", ID);
  ExecSqlQuery(maker_.GetSQL());
}

// ---- TJournal

TJournal::TJournal() : Lines(*this) { Reset(); }

// Destroys the lines too, so references from AddLine or NewDetail must not be used afterwards.
void TJournal::Reset() {
  Lines.Clear();
  postNow_ = false;
  mustBalance_ = false;
  Date = base::TDateTime{0};
  BatchNo.clear();
  Status = jsOpen;
  Description.clear();
  BatchType = jbtGJ;
  Notes.clear();
  UserName = "ADMIN";
  OwnTransaction = true;
  Errors.clear();
}

// Posting at once forces the balance check on; switching it off again leaves that check as it is.
void TJournal::SetPostNow(bool value) {
  postNow_ = value;
  if (value) mustBalance_ = true;
}

// Starts with Reset, so it has to come before any AddLine.
void TJournal::Setup(const std::string& description, int batchType, bool postNow, bool mustBalance,
                     base::TDateTime date, const std::string& notes, bool ownTransaction) {
  Reset();
  Description = description;
  BatchType = batchType;
  mustBalance_ = mustBalance;
  // Must follow the mustBalance_ assignment: with postNow true and mustBalance false the flag ends
  // up true, which the reverse order would undo.
  SetPostNow(postNow);
  Date = date;
  Notes = notes;
  OwnTransaction = ownTransaction;
}

TJournalDetail& TJournal::AddLine(const std::string& account, const std::string& description, double debit,
                                  double credit, const std::string& notes, const std::string& checkNo,
                                  const std::string& payee, const std::string& bankCode) {
  TJournalDetail& line = Lines.Add();
  line.Account = account;
  line.Description = description;
  line.Debit = debit;
  line.Credit = credit;
  line.Notes = notes;
  line.CheckNo = checkNo;
  line.Payee = payee;
  line.BankCode = bankCode;
  return line;
}

void TJournal::AddError(const std::string& message, bool raiseOnFirst) {
  Errors.push_back(message);
  if (raiseOnFirst) throw EVyxError(message);
}

// Covers the header and the totals only; Save validates the lines separately, and IsValid does not
// look at them.
void TJournal::Validate(bool raiseOnFirst) {
  Errors.clear();
  if (base::Trim(Description).empty()) AddError("The Journal description cannot be blank.", raiseOnFirst);
  // Zero means the date is accepted; any other code is the index of its reason text.
  const int code = IsGlTrxnDateValid(false, Date);
  if (code != 0)
    AddError("The Journal date (" + base::ShortDateTimeText(Date) + ") is not valid: " +
                 GlTrxnDateReasonTexts[static_cast<size_t>(code)],
             raiseOnFirst);
  if (mustBalance_ && !IsBalanced()) AddError("The Journal's debit and credit totals do not balance.", raiseOnFirst);
  if (base::Utf8Length(Description) > 50) AddError("The journal entry's description exceeds 50 characters.", raiseOnFirst);
}

bool TJournal::IsValid() {
  Validate(false);
  return Errors.empty();
}

// Totals are summed first and compared at two decimals: debits 33.33, 33.33 and 33.34 balance a
// credit of 100. A journal without lines balances as well, 0 against 0.
bool TJournal::IsBalanced() const {
  double debits = 0, credits = 0;
  for (int i = 0; i < Lines.Count(); ++i) {
    TJournalDetail& line = const_cast<TJournalDetails&>(Lines).Items(i);
    debits += line.Debit;
    credits += line.Credit;
  }
  return CompareAtDecimals(debits, credits, 2) == 0;
}

std::string TJournal::NewBatchNo() { return NextBatchNumber(); }

void TJournal::WriteHeader() {
  maker_.Reset();
  maker_.TableName = "BATCHTTL";
  maker_.AddDateValue("DAT_", Date);
  maker_.AddStringValue("BATCH", BatchNo);
  maker_.AddStringValue("STATUS", JournalStatusText(Status));
  maker_.AddStringValue("DESCRIPT", Description);
  maker_.AddStringValue("BATCHTYPE", BatchTypeCode());
  maker_.AddStringOrNull("NOTES", Notes);
  maker_.AddStringValue("USERNAME", UserName);
  dm_.ExecSQLWithParams(maker_.GetSQL());
}

void TJournal::WriteLine(TJournalDetail& line) {
  // The number is taken before the insert because the BATCHDET row and the bank transfer both
  // carry it.
  line.ID = dm_.GetNextUNumber();
  // An account that is no bank account leaves the code empty, and then no transfer is written
  // below.
  if (base::Trim(line.BankCode).empty())
    line.BankCode = FirstText(dm_, "select BANKCODE from BANKACCS where GLACCOUNT = :P", line.Account);
  // Runs after validation, so the borrowed text is cut here to the 40 characters that Validate
  // allows.
  if (base::Trim(line.Description).empty())
    line.Description =
        base::Utf8Left(FirstText(dm_, "select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :P", line.Account), 40);
  maker_.Reset();
  maker_.TableName = "BATCHDET";
  maker_.AddFloatValue("DEBIT", line.Debit);
  maker_.AddFloatValue("CREDIT", line.Credit);
  maker_.AddStringValue("DES_", line.Description);
  maker_.AddStringValue("REVERSING", line.Reversing);
  maker_.AddStringValue("ACCT", line.Account);
  maker_.AddStringValue("BATCH", BatchNo);
  maker_.AddFloatValue("ID", line.ID);
  maker_.AddStringOrNull("NOTES", line.Notes);
  maker_.AddStringValue("BANKCODE", line.BankCode);
  maker_.AddStringValue("CONVERTED", line.Converted);
  maker_.AddStringOrNull("CHECKNO", line.CheckNo);
  maker_.AddStringOrNull("PAYEE", line.Payee);
  dm_.ExecSQLWithParams(maker_.GetSQL());
  if (postNow_) {
    line.PostToGL();
    if (!base::Trim(line.BankCode).empty()) line.PostBankTransfer();
  }
}

// With OwnTransaction false the rows go in under whatever transaction the caller holds, and the
// caller must roll back when this throws.
void TJournal::Save() {
  db::TDatabase* database = TDMVyx::GetJobDatabase();
  // Only a transaction begun here is ended here: a caller's transaction is never committed or rolled back.
  bool started = false;
  try {
    if (OwnTransaction) {
      if (!database) throw EVyxError("The company database is not open.");
      if (database->InTransaction()) throw EVyxError("There is currently a pending transaction.");
      database->StartTransaction();
      started = true;
    }
    // Header and lines are all checked before a batch number is taken or a row written, so a
    // rejected journal uses up no number.
    Validate(true);
    for (int i = 0; i < Lines.Count(); ++i) Lines.Items(i).Validate(true);
    BatchNo = NewBatchNo();
    // An unbalanced journal keeps its Status, Open after Reset. It gets this far only when
    // mustBalance_ is off.
    if (IsBalanced()) Status = postNow_ ? jsPosted : jsBalanced;
    WriteHeader();
    for (int i = 0; i < Lines.Count(); ++i) WriteLine(Lines.Items(i));
    if (started) {
      started = false;
      database->Commit();
    }
  } catch (const std::exception& e) {
    if (started && database->InTransaction()) database->Rollback();
    // Callers see one exception type with the first failure's text inside. The rollback covers the
    // database only: BatchNo, Status and filled-in line fields keep their new values.
    throw EVyxError(std::string("New Journal creation error:\r\r") + e.what() +
                    "\r\rTHE JOURNAL ENTRY WILL NOT BE CREATED.");
  }
}

}  // namespace core
