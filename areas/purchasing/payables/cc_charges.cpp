/*
 * Lists posted batches of credit card charges, takes in a new batch and reverses a posted one. The
 * mode decides what the screen allows: in browse mode the Detail page shows the batch selected in
 * the list, in new mode it edits lines held in the memory table memCharges. Nothing reaches the
 * database until Update has checked the whole batch and written header and lines in one
 * transaction. The loading_ flag silences the memory table's handlers while code, not the user,
 * changes rows. charges_ and balance_ hold the totals shown, and after a posting or reversal the
 * list is read again.
 */
#include "areas/purchasing/payables/cc_charges.h"

#include <exception>

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {


double Round2(double v) { return core::MathUtils().Round2(v); }

std::string ChargeText(double amount) {
  return core::RegionalFormats().CurrencyString + base::FormatFloat("####,###.00", amount);
}

ui::TEdit* Edit(ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  return MakeTextEdit(parent, name, left, top, width);
}

bool Confirm(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

void Inform(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }

}  // namespace

// The order matters here: the fields of memCharges are declared before CreateDataSet, and the
// handler on one of them is attached after it. RefreshList and SetEntryMode come last because both
// end in UpdateControls, which touches buttons, edits and grids on both pages.
TfrmCreditCardCharges::TfrmCreditCardCharges(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryList("qryList"), memCharges("memCharges") {
  SetName("frmCreditCardCharges");
  SetCaption("Misc Credit Card Charges");
  SetBounds(0, 0, 900, 580);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  bbnNew = coreui::MakeButton(this, buttons, "bbnNew", "&New", "", 8, 8);
  btnUpdate = coreui::MakeButton(this, buttons, "btnUpdate", "&Update", "", 100, 8);
  bbnCancel = coreui::MakeButton(this, buttons, "bbnCancel", "&Cancel", "", 192, 8);
  btnReverse = coreui::MakeButton(this, buttons, "btnReverse", "&Reverse", "", 284, 8);
  bbnClose = coreui::MakeButton(this, buttons, "bbnClose", "Close", "", 800, 8);
  bbnNew->OnClick = [this](ui::TComponent*) { bbnNewClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  bbnClose->OnClick = [this](ui::TComponent*) { Close(); };

  PageControl1 = new ui::TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  tsList = PageControl1->AddPage("List", "tsList");
  tsDetail = PageControl1->AddPage("Detail", "tsDetail");

  // The total is not a stored column: the database procedure works it out for each header. The
  // newest entry date comes first, and within one date the highest number.
  qryList.SQL =
      "select H.CCEH_TRANNO, H.CCEH_ENTRYDATE, H.CCEH_BANKCODE, H.CCEH_REFERENCE, H.CCEH_REVERSED, "
      "H.CCEH_REVERSAL_DATE, iif(H.CCEH_REVERSED = 'T', 'Reversed', 'Posted') STATUS, "
      "(select CRCARD_EXP_TOTAL from BK_CRCARDEXP_TOTAL(H.CCEH_TRANNO)) TOTAL_AMOUNT "
      "from CCARD_EXP_HDR H order by H.CCEH_ENTRYDATE desc, H.CCEH_TRANNO desc";
  dxDBGrid1 = MakeClientGrid(this, tsList, "dxDBGrid1", dsList, qryList);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"CCEH_ENTRYDATE", "Entry Date", 100}, Col{"TOTAL_AMOUNT", "Total Amount", 110},
                       Col{"CCEH_BANKCODE", "Credit Card Account", 150}, Col{"CCEH_REFERENCE", "Reference", 300},
                       Col{"STATUS", "Status", 80}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    col->ReadOnly = true;
  }
  dxDBGrid1->ColumnByFieldName("TOTAL_AMOUNT")->DisplayFormat = ",0.00;-,0.00";
  // The double-click loads nothing itself. OpenBatch is called from PageControl1Changing, so the
  // page has to be changed in the way that raises OnChanging.
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) {
    if (mode_ != emBrowse || qryList.IsEmpty()) return;
    PageControl1->UserSelectPage(tsDetail);
  };

  auto* header = coreui::MakePanel(this, tsDetail, "pnlHeader", ui::TAlign::alTop, 112);
  coreui::MakeLabel(this, header, "lblBankCode", "Credit Card Account", 8, 12, 130);
  edtCCEH_BANKCODE = MakeLookupEdit(header, "edtCCEH_BANKCODE", 142, 8, 180);
  edtCCEH_BANKCODE->SetMaxLength(30);
  coreui::MakeLabel(this, header, "lblReference", "Reference", 8, 42, 130);
  edtCCEH_REFERENCE = Edit(header, "edtCCEH_REFERENCE", 142, 38, 320);
  edtCCEH_REFERENCE->SetMaxLength(40);
  coreui::MakeLabel(this, header, "lblStatus", "Status", 8, 72, 130);
  edtStatus = Edit(header, "edtStatus", 142, 68, 100);
  lblReversalDate = coreui::MakeLabel(this, header, "lblReversalDate", "Reversal Date", 260, 72, 90);
  edtReversalDate = Edit(header, "edtReversalDate", 352, 68, 110);
  lblCharges = coreui::MakeLabel(this, header, "lblCharges", "New Charges", 560, 12, 100);
  edtCharges = Edit(header, "edtCharges", 664, 8, 120);
  lblBalance = coreui::MakeLabel(this, header, "lblBalance", "Balance", 560, 42, 100);
  edtBalance = Edit(header, "edtBalance", 664, 38, 120);
  lblNewBalance = coreui::MakeLabel(this, header, "lblNewBalance", "New Balance", 560, 72, 100);
  edtNewBalance = Edit(header, "edtNewBalance", 664, 68, 120);
  for (ui::TEdit* e : {edtStatus, edtReversalDate, edtCharges, edtBalance, edtNewBalance}) {
    e->SetReadOnly(true);
    e->SetColor(core::TVyxUtils::ReadOnlyColor);
  }
  lkpCardAcct = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  // The lookup is set to type C accounts, but the edit also takes typed text, so btnUpdateClick
  // tests the account type again.
  lkpCardAcct->SetAccountTypes("C");
  lkpCardAcct->SetAllowedAccountTypes("C");
  lkpCardAcct->BindEditWithOnClose(edtCCEH_BANKCODE, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == ui::mrOk) CardAccountChosen();
  });

  auto* lineButtons = coreui::MakePanel(this, tsDetail, "pnlLineButtons", ui::TAlign::alBottom, 36);
  btnAddLine = coreui::MakeButton(this, lineButtons, "btnAddLine", "Add new line", "", 8, 6, 110);
  btnDeleteLine = coreui::MakeButton(this, lineButtons, "btnDeleteLine", "Delete the selected line", "", 126, 6, 170);
  btnCancelLine = coreui::MakeButton(this, lineButtons, "btnCancelLine", "Cancel add/edit of this line", "", 304, 6, 190);
  btnAddLine->OnClick = [this](ui::TComponent*) { btnAddLineClick(); };
  btnDeleteLine->OnClick = [this](ui::TComponent*) { btnDeleteLineClick(); };
  btnCancelLine->OnClick = [this](ui::TComponent*) { btnCancelLineClick(); };

  using FT = db::TFieldType;
  // CCED_UNIQNO is filled for lines read from a posted batch; new lines draw their number in
  // PostBatch. GLDESC and PREV_AMOUNT serve the screen and are not written to the database.
  memCharges.FieldDefs.Add("CCED_UNIQNO", FT::ftFloat);
  memCharges.FieldDefs.Add("CCED_POSTDATE", FT::ftDateTime);
  memCharges.FieldDefs.Add("CCED_FULL_ACCOUNT", FT::ftString, 40);
  memCharges.FieldDefs.Add("GLDESC", FT::ftString, 100);
  memCharges.FieldDefs.Add("CCED_PAYEE", FT::ftString, 50);
  memCharges.FieldDefs.Add("CCED_AMOUNT", FT::ftFloat);
  memCharges.FieldDefs.Add("PREV_AMOUNT", FT::ftFloat);  // what the line counted for in "New Charges"
  memCharges.CreateDataSet();
  memCharges.BeforePost = [this](db::TDataSet& d) { LineBeforePost(d); };
  memCharges.AfterPost = [this](db::TDataSet& d) { LineAfterPost(d); };
  // Keeps the description in step with the account the user enters. While a batch is being loaded
  // the handler stays out, since OpenBatch already gets the description from its join and a query
  // for each line would be wasted.
  memCharges.FieldByName("CCED_FULL_ACCOUNT").OnChange = [this](db::TField& f) {
    if (loading_) return;
    memCharges.FieldByName("GLDESC").SetAsString(core::RoutineFirstText(
        "select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :A", {{"A", base::Trim(f.AsString())}}));
  };
  grdCharges = MakeClientGrid(this, tsDetail, "grdCharges", dsCharges, memCharges);
  for (const Col& c : {Col{"CCED_POSTDATE", "Post Date", 100}, Col{"CCED_FULL_ACCOUNT", "GL Account", 130},
                       Col{"GLDESC", "Description", 220}, Col{"CCED_PAYEE", "Payee", 220},
                       Col{"CCED_AMOUNT", "Amount", 100}}) {
    ui::TGridColumn* col = grdCharges->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
  }
  grdCharges->ColumnByFieldName("GLDESC")->ReadOnly = true;
  grdCharges->ColumnByFieldName("CCED_AMOUNT")->DisplayFormat = ",0.00;-,0.00";
  lkpGLAccount = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
  lkpGLAccount->SetAccountType("E");
  lkpGLAccount->SetExcludeEarningsAccounts(true);
  lkpGLAccount->BindGridColumn(grdCharges->ColumnByFieldName("CCED_FULL_ACCOUNT"));

  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) { PageControl1Changing(allow); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  // The form is shown without waiting for it to close, so no caller is left to free it; it frees
  // itself on closing.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  RefreshList();
  PageControl1->SetActivePage(tsList);
  SetEntryMode(emBrowse);
}

// C++ destroys the members of this class before its base class part, so the grids let go of their
// data sources here, while the datasets behind them still exist.
TfrmCreditCardCharges::~TfrmCreditCardCharges() {
  dxDBGrid1->SetDataSource(nullptr);
  grdCharges->SetDataSource(nullptr);
  if (qryList.Active()) qryList.Close();
}

// One instance at a time: a form that is already open is activated, and its unfinished entry stays
// as it is.
void TfrmCreditCardCharges::ShowCreditCardCharges() {
  if (coreui::TVyxForm::ActivateInstance<TfrmCreditCardCharges>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmCreditCardCharges>()->Show();
}

void TfrmCreditCardCharges::RefreshList() {
  // Closing the query loses the cursor, so the selected batch number is kept and looked up again
  // after reopening. 0 means there was no row to return to.
  const double keep = qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("CCEH_TRANNO").AsFloat() : 0;
  if (qryList.Active()) qryList.Close();
  qryList.SetDatabase(nullptr);
  qryList.Open();
  if (keep != 0) qryList.Locate("CCEH_TRANNO", keep);
  // Whether Reverse is enabled depends on the current row, which may have changed with the new
  // data.
  UpdateControls();
}

void TfrmCreditCardCharges::SetEntryMode(int mode) {
  mode_ = mode;
  UpdateControls();
}

// Derives the state of the controls from three things: the mode, the active page and the current
// list row. It has to run again after a change to one of them; New, for example, is enabled only
// in browse mode on the List page.
void TfrmCreditCardCharges::UpdateControls() {
  const bool browsing = mode_ == emBrowse, isNew = mode_ == emNew;
  const bool onList = PageControl1->ActivePage() == tsList;
  const bool listed = qryList.Active() && !qryList.IsEmpty();
  bbnNew->SetEnabled(browsing && onList);
  // The field is read last, after listed has shown that the query is open and has a row.
  btnReverse->SetEnabled(browsing && listed && qryList.FieldByName("CCEH_REVERSED").AsString() != "T");
  for (ui::TButton* b : {btnUpdate, bbnCancel, btnAddLine, btnDeleteLine, btnCancelLine}) b->SetEnabled(isNew);
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{edtCCEH_BANKCODE, edtCCEH_REFERENCE}) {
    e->SetReadOnly(!isNew);
    e->SetColor(isNew ? ui::clWindow : core::TVyxUtils::ReadOnlyColor);
  }
  // The edit is told to lay out its buttons again only when the visibility really changes, as this
  // method runs often.
  if (edtCCEH_BANKCODE->Buttons(0).Visible != isNew) {
    edtCCEH_BANKCODE->Buttons(0).Visible = isNew;
    edtCCEH_BANKCODE->ButtonsChanged();
  }
  grdCharges->ReadOnly = !isNew;
  grdCharges->SetColor(isNew ? ui::clWindow : core::TVyxUtils::ReadOnlyColor);
  lblCharges->SetCaption(isNew ? "New Charges" : "Total Charges");
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblBalance, edtBalance, lblNewBalance, edtNewBalance})
    c->SetVisible(isNew);
}

// The new balance is worked out here and not stored. With a balance of 620 and charges of 80 the
// three boxes show 80, 620 and 700.
void TfrmCreditCardCharges::ShowTotals() {
  edtCharges->SetText(Amount2(charges_));
  edtBalance->SetText(Amount2(balance_));
  edtNewBalance->SetText(Amount2(charges_ + balance_));
}

void TfrmCreditCardCharges::bbnNewClick() {
  if (mode_ != emBrowse || PageControl1->ActivePage() != tsList) return;
  loading_ = true;
  memCharges.EmptyTable();
  loading_ = false;
  edtCCEH_BANKCODE->SetText("");
  edtCCEH_REFERENCE->SetText("");
  edtStatus->SetText("New");
  lblReversalDate->SetVisible(false);
  edtReversalDate->SetVisible(false);
  charges_ = balance_ = 0;
  // The first line proposes today; later lines propose the date of the line posted before them.
  lastPostDate_ = base::Date();
  // The grid stays disabled until btnAddLineClick appends the first line, so a row cannot be
  // started without its default date.
  grdCharges->SetEnabled(false);
  // New mode is set before the page changes, because in browse mode PageControl1Changing would
  // load the batch selected in the list over the empty entry.
  SetEntryMode(emNew);
  ShowTotals();
  PageControl1->SetActivePage(tsDetail);
  UpdateControls();
}

// Fills the Detail page from the batch selected in the list. The header is read again from the
// database, since the list may be older than another user's change. False tells
// PageControl1Changing to refuse the page change.
bool TfrmCreditCardCharges::OpenBatch() {
  const double tranNo = qryList.FieldByName("CCEH_TRANNO").AsFloat();
  auto h = core::OpenRoutineQuery("select * from CCARD_EXP_HDR where CCEH_TRANNO = :NO", {{"NO", tranNo}});
  if (h->Eof()) {
    Inform("This entry no longer exists - another user may have deleted it.");
    PageControl1->SetActivePage(tsList);
    RefreshList();
    return false;
  }
  const bool reversed = h->FieldByName("CCEH_REVERSED").AsString() == "T";
  edtCCEH_BANKCODE->SetText(h->FieldByName("CCEH_BANKCODE").AsString());
  edtCCEH_REFERENCE->SetText(h->FieldByName("CCEH_REFERENCE").AsString());
  edtStatus->SetText(reversed ? "Reversed" : "Posted");
  lblReversalDate->SetVisible(reversed);
  edtReversalDate->SetVisible(reversed);
  edtReversalDate->SetText(reversed ? base::ShortDateText(h->FieldByName("CCEH_REVERSAL_DATE").AsDateTime()) : "");
  // In browse mode charges_ holds the total of the posted batch. balance_ is left alone, as its
  // boxes are hidden outside new mode.
  charges_ = core::RoutineFirstFloat("select CRCARD_EXP_TOTAL from BK_CRCARDEXP_TOTAL(:NO)", {{"NO", tranNo}});
  h->Close();
  // The handlers must be silent while stored lines are copied in. LineBeforePost would refuse a
  // line whose date the ledger has since closed, and LineAfterPost would add each amount to
  // charges_, which already holds the full total.
  loading_ = true;
  memCharges.DisableControls();
  memCharges.EmptyTable();
  // The left join keeps a line whose account is no longer in GLSTRUCTURE; it then shows without a
  // description.
  auto lines = core::OpenRoutineQuery(
      "select D.CCED_UNIQNO, D.CCED_POSTDATE, D.CCED_FULL_ACCOUNT, G.DESCRIPTION, D.CCED_PAYEE, D.CCED_AMOUNT from "
      "CCARD_EXP_DTL D left join GLSTRUCTURE G on G.FULL_ACCOUNT = D.CCED_FULL_ACCOUNT where D.CCED_TRANNO = :NO "
      "order by D.CCED_UNIQNO",
      {{"NO", tranNo}});
  for (; !lines->Eof(); lines->Next()) {
    memCharges.Append();
    memCharges.FieldByName("CCED_UNIQNO").SetValue(lines->Fields(0).Value());
    memCharges.FieldByName("CCED_POSTDATE").SetValue(lines->Fields(1).Value());
    memCharges.FieldByName("CCED_FULL_ACCOUNT").SetValue(lines->Fields(2).Value());
    memCharges.FieldByName("GLDESC").SetAsString(lines->Fields(3).AsString());
    memCharges.FieldByName("CCED_PAYEE").SetValue(lines->Fields(4).Value());
    memCharges.FieldByName("CCED_AMOUNT").SetValue(lines->Fields(5).Value());
    memCharges.Post();
  }
  memCharges.First();
  memCharges.EnableControls();
  loading_ = false;
  grdCharges->SetEnabled(true);
  ShowTotals();
  return true;
}

// The balance is the last reconciled balance plus the movement since then that is not posted, with
// the sign turned so that money owed on the card shows as positive. A reconciled -500 and a
// movement of -120 give 620.
void TfrmCreditCardCharges::CardAccountChosen() {
  const std::string bank = base::Trim(edtCCEH_BANKCODE->Text());
  balance_ = -(core::TCustUtils::GetLastReconciledBalance(bank) + core::TCustUtils::GetUnpostedBankMovement(bank));
  ShowTotals();
}

// Returns the text of the first rule the line breaks, or an empty string when it passes.
// LineBeforePost uses it for a single line and btnUpdateClick for the whole batch, so a rule added
// here holds in both places. hasDate is passed separately because a missing date arrives as a
// default TDateTime, which is itself a date value.
std::string TfrmCreditCardCharges::CheckLine(const base::TDateTime& postDate, bool hasDate, const std::string& account,
                                             const std::string& payee, double amount) {
  if (!hasDate) return "The date has not been specified.";
  // Any reason other than 0 is a refusal and serves as the index of its text; at() throws if a
  // reason has no text in the table.
  if (const int reason = core::IsGlTrxnDateValid(false, postDate); reason != 0)
    return core::GlTrxnDateReasonTexts.at(static_cast<size_t>(reason));
  if (base::Trim(account).empty()) return "The GL Account has not been specified.";
  if (core::TCustUtils::CountOfBanksUsingGL(base::Trim(account)) > 0)
    return "This GL Account is used by one of your banking accounts (bank, credit card, or merchant account) and "
           "cannot be used here.\r\n\r\nAll inter-banking account transactions are now handled by the Credit Card "
           "Payment, Bank Account Transfer, and Merchant Account Transfer screens.";
  if (base::Trim(payee).empty()) return "The Payee has not been specified.";
  // The comparison is made at two decimals, the precision that is stored, so 0.004 counts as no
  // amount. A negative amount passes.
  if (core::CompareAtDecimals(amount, 0, 2) == 0) return "The Amount has not been specified.";
  return {};
}

void TfrmCreditCardCharges::LineBeforePost(db::TDataSet& d) {
  if (loading_) return;
  const db::TField& date = d.FieldByName("CCED_POSTDATE");
  const std::string message =
      CheckLine(date.IsNull() ? base::TDateTime() : base::DateOf(date.AsDateTime()), !date.IsNull(),
                d.FieldByName("CCED_FULL_ACCOUNT").AsString(), d.FieldByName("CCED_PAYEE").AsString(),
                d.FieldByName("CCED_AMOUNT").AsFloat());
  // The exception stops the post: the row stays in editing for the user to correct, and
  // LineAfterPost does not run, so the total is unchanged.
  if (!message.empty()) throw core::EVyxError(message);
  // The amount is rounded before it is stored, so that charges_ adds up the same cents that
  // PostBatch later writes.
  d.FieldByName("CCED_AMOUNT").SetAsFloat(Round2(d.FieldByName("CCED_AMOUNT").AsFloat()));
}

void TfrmCreditCardCharges::LineAfterPost(db::TDataSet& d) {
  if (loading_) return;
  const double amount = d.FieldByName("CCED_AMOUNT").AsFloat();
  // Takes out what the line counted for before and adds what it counts for now, so new and edited
  // lines follow one path. With charges of 100, a line changed from 40 to 55 gives 100 - 40 + 55 =
  // 115; a new line has 0 as its earlier amount.
  charges_ = Round2(charges_ - d.FieldByName("PREV_AMOUNT").AsFloat() + amount);
  lastPostDate_ = base::DateOf(d.FieldByName("CCED_POSTDATE").AsDateTime());
  // Storing PREV_AMOUNT needs a second post of the same row. Without loading_ that post would come
  // back into this handler and post again without end.
  loading_ = true;
  d.Edit();
  d.FieldByName("PREV_AMOUNT").SetAsFloat(amount);
  d.Post();
  loading_ = false;
  ShowTotals();
  // Entry is continuous: each line the user posts opens the next one. This call must come after
  // loading_ is cleared and the row is posted, because btnAddLineClick would otherwise find the
  // table still in editing.
  btnAddLineClick();
}

// Tells whether the row is a new line the user has not filled in. The date is left out of the test
// because btnAddLineClick fills it in itself; a stored line opened for editing never counts as
// blank.
bool TfrmCreditCardCharges::LineIsBlank() {
  if (!(memCharges.State() == db::TDataSetState::dsInsert)) return false;
  return memCharges.FieldByName("CCED_FULL_ACCOUNT").AsString().empty() &&
         memCharges.FieldByName("CCED_PAYEE").AsString().empty() &&
         memCharges.FieldByName("CCED_AMOUNT").AsFloat() == 0;
}

void TfrmCreditCardCharges::DropBlankLine() {
  if (LineIsBlank()) memCharges.Cancel();
}

void TfrmCreditCardCharges::btnAddLineClick() {
  if (mode_ != emNew) return;
  if (memCharges.IsEditing()) {
    // A second click on an untouched new line does nothing, so blank lines cannot pile up.
    if (LineIsBlank()) return;
    memCharges.Post();  // its own rules; the post appends the next line
    return;
  }
  grdCharges->SetEnabled(true);
  memCharges.Append();
  loading_ = true;
  memCharges.FieldByName("CCED_POSTDATE").SetAsDateTime(lastPostDate_);
  // A new line has counted for nothing in the total yet.
  memCharges.FieldByName("PREV_AMOUNT").SetAsFloat(0);
  loading_ = false;
}

void TfrmCreditCardCharges::btnDeleteLineClick() {
  // A row still being inserted has not been added to charges_, so it is not deleted here;
  // btnCancelLineClick discards it.
  if (mode_ != emNew || (memCharges.State() == db::TDataSetState::dsInsert) || memCharges.IsEmpty()) return;
  const double amount = memCharges.FieldByName("CCED_AMOUNT").AsFloat();
  if (!Confirm("Delete the " + ChargeText(amount) + " charge?")) return;
  loading_ = true;
  memCharges.Delete();
  loading_ = false;
  charges_ = Round2(charges_ - amount);
  // An empty grid is disabled again, as at the start of an entry, and Add new line enables it.
  if (memCharges.IsEmpty()) grdCharges->SetEnabled(false);
  ShowTotals();
}

void TfrmCreditCardCharges::btnCancelLineClick() {
  // Cancelling drops a line that was being added, or gives an existing line its stored values
  // back. The total needs no correction, since it changes only when a line is posted or deleted.
  if (memCharges.IsEditing()) memCharges.Cancel();
  if (memCharges.IsEmpty()) grdCharges->SetEnabled(false);
}

// Checks the entry in steps, then asks and posts. Each refusal shows its message, puts the focus
// where the correction is needed and returns false with the mode and the lines kept, so the user
// can go on. True means the batch is committed.
bool TfrmCreditCardCharges::btnUpdateClick() {
  if (mode_ != emNew) return false;
  // Posting a line opens a new one, so an untouched line usually stands at the end. It is dropped
  // first, or its missing account would hold up the batch.
  DropBlankLine();
  auto fail = [](const std::string& message, ui::TWinControl* focus) {
    ui::ErrorBox(message);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  try {
    memCharges.CheckBrowseMode();
  } catch (const std::exception& e) {
    return fail(e.what(), grdCharges);
  }
  const std::string bank = base::Trim(edtCCEH_BANKCODE->Text());
  if (bank.empty()) return fail("Please provide the Credit Card Account.", edtCCEH_BANKCODE);
  if (core::TCustUtils::GetBankAcctType(bank) != "C")
    return fail("Only Credit Card Accounts may be selected here.", edtCCEH_BANKCODE);
  if (base::Trim(edtCCEH_REFERENCE->Text()).empty()) return fail("Reference is required.", edtCCEH_REFERENCE);
  if (memCharges.IsEmpty()) return fail("No charges have been entered.", grdCharges);
  // The lines passed these rules when they were entered, but the ledger's dates and the accounts
  // used by banks are looked up anew and may have changed since. On a failure the loop returns
  // with the cursor still on the faulty line, which the user then finds selected.
  for (memCharges.First(); !memCharges.Eof(); memCharges.Next()) {
    const db::TField& date = memCharges.FieldByName("CCED_POSTDATE");
    const std::string account = memCharges.FieldByName("CCED_FULL_ACCOUNT").AsString();
    const std::string payee = memCharges.FieldByName("CCED_PAYEE").AsString();
    const double amount = memCharges.FieldByName("CCED_AMOUNT").AsFloat();
    const std::string message =
        CheckLine(date.IsNull() ? base::TDateTime() : base::DateOf(date.AsDateTime()), !date.IsNull(), account, payee,
                  amount);
    if (!message.empty())
      return fail(message + "\r\n\r\nTransaction Details:\r\n\r\nDate: " +
                      (date.IsNull() ? std::string() : base::ShortDateText(date.AsDateTime())) +
                      "\r\nGL Account: " + account + "\r\nPayee: " + payee + "\r\nAmount: " + ChargeText(amount),
                  grdCharges);
  }
  memCharges.First();
  if (!Confirm("OK to post this batch of credit card charges?")) return false;
  // The helper rolls back and shows the error itself, so nothing more is reported here. The entry
  // stays open with its lines and can be posted again.
  if (!PostInOwnTransaction([this] { PostBatch(); },
                            "An unexpected error caused posting of these credit card charges to fail."))
    return false;
  Inform("The credit card charges were successfully posted.");
  // Browse mode comes before the page change, since in new mode PageControl1Changing would ask
  // about unsaved changes. RefreshList comes last, so its UpdateControls sees the List page and
  // enables New.
  SetEntryMode(emBrowse);
  PageControl1->SetActivePage(tsList);
  RefreshList();
  return true;
}

// The batch's ledger transactions are written by the database as its lines arrive.
void TfrmCreditCardCharges::PostBatch() {
  // One number identifies the batch: the header carries it and each line repeats it in
  // CCED_TRANNO. The lines draw their own numbers from the same source. The header is inserted
  // before the lines that refer to it.
  const double tranNo = core::TDBUtils::GetNextRefNo();
  core::ExecRoutineSql(
      "insert into CCARD_EXP_HDR (CCEH_TRANNO, CCEH_BANKCODE, CCEH_ENTRYDATE, CCEH_REFERENCE, CCEH_REVERSED) values "
      "(:NO, :BANK, :ENTRYDATE, :REF, 'F')",
      {{"NO", tranNo},
       {"BANK", base::Trim(edtCCEH_BANKCODE->Text())},
       {"ENTRYDATE", base::Date()},
       {"REF", edtCCEH_REFERENCE->Text()}});
  // One query object serves the whole loop; each pass sets all six parameters before executing, so
  // no value is carried over from the line before. An exception on any line leaves the method and
  // makes PostInOwnTransaction roll back the header too.
  auto insert = core::NewRoutineQuery(
      "insert into CCARD_EXP_DTL (CCED_UNIQNO, CCED_TRANNO, CCED_POSTDATE, CCED_FULL_ACCOUNT, CCED_PAYEE, CCED_AMOUNT) "
      "values (:UNIQNO, :TRANNO, :POSTDATE, :ACCOUNT, :PAYEE, :AMOUNT)");
  for (memCharges.First(); !memCharges.Eof(); memCharges.Next()) {
    insert->ParamByName("UNIQNO").Value = core::TDBUtils::GetNextRefNo();
    insert->ParamByName("TRANNO").Value = tranNo;
    // The time of day is cut off, so the stored date is the one CheckLine tested.
    insert->ParamByName("POSTDATE").Value = base::DateOf(memCharges.FieldByName("CCED_POSTDATE").AsDateTime());
    insert->ParamByName("ACCOUNT").Value = base::Trim(memCharges.FieldByName("CCED_FULL_ACCOUNT").AsString());
    insert->ParamByName("PAYEE").Value = memCharges.FieldByName("CCED_PAYEE").AsString();
    insert->ParamByName("AMOUNT").Value = Round2(memCharges.FieldByName("CCED_AMOUNT").AsFloat());
    insert->ExecSQL();
  }
  memCharges.First();
}

// Reverses the batch selected in the list, as a whole. The tests run before the question is asked,
// so the user is not asked to confirm something that would then be refused. True means the
// reversal is committed.
bool TfrmCreditCardCharges::btnReverseClick() {
  if (mode_ != emBrowse || !qryList.Active() || qryList.IsEmpty()) return false;
  const double tranNo = qryList.FieldByName("CCEH_TRANNO").AsFloat();
  // The list may be out of date, so the status is read from the database and not from the grid
  // row.
  auto h = core::OpenRoutineQuery("select CCEH_REVERSED from CCARD_EXP_HDR where CCEH_TRANNO = :NO", {{"NO", tranNo}});
  if (h->Eof()) {
    Inform("This credit card batch no longer exists - another user may have deleted it.");
    return false;
  }
  const bool reversed = h->Fields(0).AsString() == "T";
  h->Close();
  if (reversed) {
    Inform("This credit card batch has previously been reversed and may not be reversed again.");
    return false;
  }
  // A single reconciled line blocks the whole batch. A line with no reconciliation number counts
  // as 0 and does not.
  if (core::RoutineHasRow("select first 1 1 from CCARD_EXP_DTL where CCED_TRANNO = :NO and coalesce(CCED_RECONNO, 0) > 0",
                          {{"NO", tranNo}})) {
    Inform("This credit card batch has one or more reconciled transactions and can not be reversed.");
    return false;
  }
  // Each line is reversed on its own posting date, so the ledger must still accept each of those
  // dates. The loop counts every refused or missing date instead of stopping at the first, because
  // the message gives the number: two closed dates among five lines report 2 items.
  int invalid = 0;
  for (auto lines = core::OpenRoutineQuery("select CCED_POSTDATE from CCARD_EXP_DTL where CCED_TRANNO = :NO",
                                           {{"NO", tranNo}});
       !lines->Eof(); lines->Next())
    if (lines->Fields(0).IsNull() || core::IsGlTrxnDateValid(false, base::DateOf(lines->Fields(0).AsDateTime())) != 0)
      ++invalid;
  if (invalid > 0) {
    ui::ErrorBox("This credit card batch cannot be reversed. \r\n\r\n" + std::to_string(invalid) +
                 " item(s) have an original posting date (which will serve as the reversal date) that is invalid or "
                 "outside of the financial cutoff date window.");
    return false;
  }
  if (!Confirm("Reverse this credit card batch?")) return false;
  if (!PostInOwnTransaction([this, tranNo] { ReverseBatch(tranNo); },
                            "An unexpected error caused reversal of this credit card batch to fail."))
    return false;
  Inform("The credit card batch was successfully reversed.");
  SetEntryMode(emBrowse);
  PageControl1->SetActivePage(tsList);
  RefreshList();
  return true;
}

// The reversal rows come from the database when the batch is marked reversed.
void TfrmCreditCardCharges::ReverseBatch(double tranNo) {
  // The condition on CCEH_REVERSED closes the gap between the earlier check and this update. If
  // another workstation has reversed the batch in the meantime, no row matches, the count is 0 and
  // the exception below rolls the transaction back, so the batch is not reversed twice.
  const int64_t rows = core::ExecRoutineSql(
      "update CCARD_EXP_HDR set CCEH_REVERSED = 'T', CCEH_REVERSAL_DATE = :D where CCEH_TRANNO = :NO and "
      "CCEH_REVERSED <> 'T'",
      {{"D", base::Date()}, {"NO", tranNo}});
  if (rows != 1)
    throw core::EVyxError("This credit card batch has previously been reversed and may not be reversed again.");
}

void TfrmCreditCardCharges::bbnCancelClick() {
  if (mode_ != emNew) return;
  // An untouched new line is dropped before the test below, so an entry without real lines is
  // cancelled without a question.
  DropBlankLine();
  const bool lines = !memCharges.IsEmpty() || memCharges.IsEditing();
  if (lines && !Confirm("Cancelling this entry will also cancel ALL detail charge lines entered so far. \r\n\r\nOK to "
                        "cancel this batch of charges?"))
    return;
  // The open row is abandoned first, so that emptying the table does not meet a row still in
  // editing.
  if (memCharges.IsEditing()) memCharges.Cancel();
  loading_ = true;
  memCharges.EmptyTable();
  loading_ = false;
  SetEntryMode(emBrowse);
  PageControl1->SetActivePage(tsList);
  // SetEntryMode ran while the Detail page was still active and left New disabled; now that the
  // List page is active, this call enables it.
  UpdateControls();
}

// Runs before the page changes, so ActivePage is still the page being left. Leaving Detail during
// an entry needs the user's consent and gives the entry up; its lines stay in memCharges until the
// next New or OpenBatch empties it.
void TfrmCreditCardCharges::PageControl1Changing(bool& allowChange) {
  if (PageControl1->ActivePage() == tsDetail) {
    if (mode_ != emBrowse) {
      allowChange = Confirm("Exit without saving changes?");
      if (!allowChange) return;
      if (memCharges.IsEditing()) memCharges.Cancel();
      SetEntryMode(emBrowse);
    }
    return;
  }
  // Going to Detail in browse mode means opening the selected batch, and the change is refused if
  // there is none or it can no longer be read. In new mode nothing is loaded, because bbnNewClick
  // has already prepared the page.
  if (mode_ == emBrowse) {
    if (!qryList.Active() || qryList.IsEmpty()) {
      allowChange = false;
      return;
    }
    allowChange = OpenBatch();
  }
}

void TfrmCreditCardCharges::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (mode_ == emBrowse) return;
  canClose = Confirm("Exit without saving changes?");
  // Once the user agrees to leave, a half-entered line is cancelled, so its rules cannot raise an
  // error while the form closes.
  if (canClose && memCharges.IsEditing()) memCharges.Cancel();
}

}  // namespace purchasing
