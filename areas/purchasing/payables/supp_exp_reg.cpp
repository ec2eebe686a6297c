/*
 * Lists paid supplier payments from EXPENSEPAID and voids the ones the user ticks. LoadList copies
 * the query result into memRegister, the table behind the grid, and CheckVoidNow guards each post
 * to it, so a tick is refused on a row that is already void or reconciled. btnPostVoidsClick
 * collects the payment groups of the ticked rows, takes their amounts back off the invoices in one
 * transaction, then corrects the rows on screen. loading_ is the shared switch that keeps the
 * grid's check and the option handlers quiet while code, not the user, changes data.
 */
#include "areas/purchasing/payables/supp_exp_reg.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Sits at index 0 of the combo box. LoadList tests the index and not this text, so the entry must
// stay first.
const char* const kAllAccounts = "<All accounts>";

// Returns false and leaves the caller's date untouched when the text is blank or unreadable;
// otherwise the time part is cut off. LoadList takes false as "no limit", while btnPostVoidsClick
// refuses to go on.
bool ParseDate(const std::string& text, base::TDateTime& date) {
  base::TDateTime d;
  if (base::Trim(text).empty() || !base::TryShortDateTextToDateTime(base::Trim(text), d)) return false;
  date = base::DateOf(d);
  return true;
}

}  // namespace

// Builds the controls, then the table, then the grid on top of it. The order matters because the
// final LoadList reads the filter boxes, fills memRegister and disables btnRefresh, so these must
// exist by then.
TfrmSuppExpReg::TfrmSuppExpReg(ui::TComponent* owner) : coreui::TVyxForm(owner), memRegister("memRegister") {
  SetName("frmSuppExpReg");
  SetCaption("Payment Register");
  SetBounds(0, 0, 1000, 560);
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 72);
  coreui::MakeLabel(this, top, "lblPayDates", "Pay Dates", 8, 10, 70);
  coreui::MakeLabel(this, top, "lblFrom", "(From)", 80, 10, 44);
  edtFrom = MakeTextEdit(top, "edtFrom", 126, 6, 96);
  // The list opens on the last twelve months; the "Thru" box starts blank, which means no upper
  // limit.
  edtFrom->SetText(base::ShortDateText(base::IncMonth(base::Date(), -12)));
  coreui::MakeLabel(this, top, "lblThru", "(Thru)", 80, 40, 44);
  edtThru = MakeTextEdit(top, "edtThru", 126, 36, 96);
  coreui::MakeLabel(this, top, "lblBankAcct", "Banking Account", 240, 10, 104);
  cbBankAcct = ui::Create<ui::TComboBox>(top);
  cbBankAcct->SetName("cbBankAcct");
  cbBankAcct->SetParent(top);
  cbBankAcct->SetBounds(348, 6, 150, 24);
  cbBankAcct->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbBankAcct->Items().Add(kAllAccounts);
  for (auto q = core::OpenRoutineQuery("select BANKCODE from BANKACCS order by BANKCODE"); !q->Eof(); q->Next())
    cbBankAcct->Items().Add(q->Fields(0).AsString());
  cbBankAcct->SetItemIndex(0);
  coreui::MakeLabel(this, top, "lblSupp", "Supplier", 240, 40, 104);
  edtSupp = MakeClearableEdit(top, "edtSupp", 348, 36, 180, [this] { SupplierChanged(); });
  auto* suppLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  // A supplier picked in the lookup (result 1) reloads the list at once; other results leave it as
  // it is.
  suppLookup->BindEditDelayedWithOnClose(edtSupp, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == 1) SupplierChanged();
  });
  btnRefresh = coreui::MakeButton(this, top, "btnRefresh", "Refresh List", "", 548, 6, 100);
  btnRefresh->OnClick = [this](ui::TComponent*) { LoadList(); };
  coreui::MakeLabel(this, top, "lblTransDate", "Transaction date for voided items ", 670, 10, 200);
  edtTransDate = MakeTextEdit(top, "edtTransDate", 874, 6, 100);
  edtTransDate->SetText(base::ShortDateText(base::Date()));
  for (ui::TEdit* e : {edtFrom, edtThru}) e->OnChange = [this](ui::TComponent*) { OptionChanged(); };
  cbBankAcct->OnChange = [this](ui::TComponent*) { OptionChanged(); };

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnPostVoids = coreui::MakeButton(this, buttons, "btnPostVoids", "&Post Voids", "", 8, 8, 100);
  btnPostVoids->OnClick = [this](ui::TComponent*) { btnPostVoidsClick(); };
  btnOutput = coreui::MakeButton(this, buttons, "btnOutput", "Output", "", 116, 8);
  btnOutput->OnClick = [this](ui::TComponent*) {
    // The band is added once, so that using Output again does not stack a second title on the
    // grid.
    if (dxDBGrid1->BandCount() == 0) dxDBGrid1->AddBand("Supplier Payments Register");
    coreui::ShowGridOutputMenu("Supplier Payments Register", dxDBGrid1, btnOutput);
  };
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close ", "", 900, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  using FT = db::TFieldType;
  // In this table REVERSED is the user's "Void Now" tick, not the stored column of the same name.
  // Whether a payment is already void is held in VOIDSTATUS.
  memRegister.FieldDefs.Add("REVERSED", FT::ftString, 1);
  memRegister.FieldDefs.Add("VOIDSTATUS", FT::ftString, 10);
  memRegister.FieldDefs.Add("CHECKNO", FT::ftString, 30);
  memRegister.FieldDefs.Add("AMOUNT", FT::ftFloat);
  memRegister.FieldDefs.Add("SUPPLIER", FT::ftString, 50);
  memRegister.FieldDefs.Add("SUPPTRADINGNAME", FT::ftString, 60);
  memRegister.FieldDefs.Add("BANKCODE", FT::ftString, 30);
  memRegister.FieldDefs.Add("PAYDATE", FT::ftDateTime);
  memRegister.FieldDefs.Add("RECONSTATUS", FT::ftString, 3);
  memRegister.FieldDefs.Add("PAYTYPE", FT::ftString, 30);
  memRegister.FieldDefs.Add("EGROUP", FT::ftFloat);
  memRegister.CreateDataSet();
  // Raising from this handler stops the post, which is how a tick on a row that may not be voided
  // is refused.
  memRegister.BeforePost = [this](db::TDataSet& d) { CheckVoidNow(d); };
  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsRegister, memRegister);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"REVERSED", "Void Now", 64}, Col{"VOIDSTATUS", "Status", 60}, Col{"CHECKNO", "Check No.", 90},
                       Col{"AMOUNT", "Amount", 100}, Col{"SUPPLIER", "Supplier Name", 170},
                       Col{"SUPPTRADINGNAME", "Trading Name", 170}, Col{"BANKCODE", "Banking Account", 110},
                       Col{"PAYDATE", "Date Paid", 90}, Col{"RECONSTATUS", "Reconciled", 70},
                       Col{"PAYTYPE", "Pay Type", 80}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    col->ReadOnly = std::string(c.field) != "REVERSED";
  }
  dxDBGrid1->ColumnByFieldName("REVERSED")->Kind = ui::TColumnKind::ckCheck;
  dxDBGrid1->ColumnByFieldName("CHECKNO")->FooterKind = ui::TSummaryKind::skCount;
  ui::TGridColumn* amount = dxDBGrid1->ColumnByFieldName("AMOUNT");
  amount->FooterKind = ui::TSummaryKind::skSum;
  amount->DisplayFormat = "$,0.00;-$,0.00";
  amount->FooterFormat = "$,0.00;-$,0.00";
  coreui::BuildGridFooterSummaries(*dxDBGrid1);
  LoadList();
}

// The data source and the table are members, destroyed before the base class part of the form, so
// the grid lets go of them first.
TfrmSuppExpReg::~TfrmSuppExpReg() { dxDBGrid1->SetDataSource(nullptr); }

void TfrmSuppExpReg::ShowPaymentRegister() {
  if (coreui::TVyxForm::ActivateInstance<TfrmSuppExpReg>()) return;
  ShowModalFreed(coreui::TVyxForm::CreateSingleInstance<TfrmSuppExpReg>());
}

// Dates and bank account do not requery by themselves; they enable the refresh button, which
// LoadList disables again once the list matches the options. A supplier change reloads directly.
void TfrmSuppExpReg::OptionChanged() {
  if (!loading_) btnRefresh->SetEnabled(true);
}

void TfrmSuppExpReg::SupplierChanged() { LoadList(); }

// Builds the condition from the filled-in options, with the values passed as parameters, and
// replaces the whole table. Ticks not yet posted are lost by a reload.
void TfrmSuppExpReg::LoadList() {
  std::string where = "P.PAID = 'T'";
  core::TSqlParams params;
  if (const std::string supp = base::Trim(edtSupp->Text()); !supp.empty()) {
    where += " and P.SUPPLIER = :SUPP";
    params.push_back({"SUPP", supp});
  }
  base::TDateTime from, thru;
  if (ParseDate(edtFrom->Text(), from)) {
    where += " and P.PDDATE >= :FROMDATE";
    params.push_back({"FROMDATE", from});
  }
  // The last day counts in full whatever time a payment carries: with 31 March typed the test is
  // before 1 April, so a payment of 31 March 15:00 is listed.
  if (ParseDate(edtThru->Text(), thru)) {
    where += " and P.PDDATE < :DAYAFTERTHRU";
    params.push_back({"DAYAFTERTHRU", thru + 1});
  }
  if (cbBankAcct->ItemIndex() > 0) {
    where += " and P.BANKCODE = :BANK";
    params.push_back({"BANK", cbBankAcct->Items()[cbBankAcct->ItemIndex()]});
  }
  // Rows of EXPENSEPAID that agree in the nine grouped columns become one line: two rows of 100.00
  // and 50.00 in the same group and check show as 150.00. RECONSTATUS is 'No' while RECONNO is
  // null or 0 and blank once reconciled, and CheckVoidNow relies on that blank.
  auto q = core::OpenRoutineQuery(
      "select P.EGROUP, iif(P.REVERSED = 'T', 'Void', '') VOIDSTATUS, iif(coalesce(P.RECONNO, 0) = 0, 'No', '') "
      "RECONSTATUS, P.BANKCODE, P.PAYTYPE, P.CHECKNO, P.SUPPLIER, S.TRADINGNAME SUPPTRADINGNAME, P.PDDATE PAYDATE, "
      "sum(coalesce(P.TOTAL, 0)) AMOUNT from EXPENSEPAID P left join SUPPLIER S on S.SUPPNAME = P.SUPPLIER where " +
          where + " group by 1, 2, 3, 4, 5, 6, 7, 8, 9 order by P.EGROUP desc",
      params);
  loading_ = true;
  memRegister.DisableControls();
  memRegister.EmptyTable();
  for (; !q->Eof(); q->Next()) {
    memRegister.Append();
    // Query and table use the same field names, so values are copied by name. REVERSED is left
    // out, so rows start unticked.
    for (const char* f : {"EGROUP", "VOIDSTATUS", "RECONSTATUS", "BANKCODE", "PAYTYPE", "CHECKNO", "SUPPLIER",
                          "SUPPTRADINGNAME", "PAYDATE", "AMOUNT"})
      memRegister.FieldByName(f).SetValue(q->FieldByName(f).Value());
    memRegister.Post();
  }
  memRegister.First();
  memRegister.EnableControls();
  loading_ = false;
  btnRefresh->SetEnabled(false);
}

// Runs before each post of a row. Unticked rows pass, so a tick can be taken off without a check;
// the void test comes first, so a payment that is both void and reconciled gets the message about
// voiding.
void TfrmSuppExpReg::CheckVoidNow(db::TDataSet& d) {
  if (loading_ || d.FieldByName("REVERSED").AsString() != "T") return;
  if (d.FieldByName("VOIDSTATUS").AsString() == "Void")
    throw core::EVyxError("This payment has previously been voided and cannot be un-voided or voided again.");
  if (d.FieldByName("RECONSTATUS").AsString().empty())
    throw core::EVyxError("This payment has already been reconciled on the bank statement and cannot be voided.");
}

void TfrmSuppExpReg::SetVoidNow(bool on) {
  if (memRegister.IsEmpty()) return;
  memRegister.Edit();
  memRegister.FieldByName("REVERSED").SetAsString(on ? "T" : "F");
  try {
    memRegister.Post();
  } catch (...) {
    // A refused post would leave the row in edit with the tick still set, so the edit is dropped
    // before the error goes on to the caller.
    memRegister.Cancel();
    throw;
  }
}

// Checks the date, gathers the ticked groups, asks for confirmation, voids, then updates the grid.
// Returning false before the transaction means nothing was written.
bool TfrmSuppExpReg::btnPostVoidsClick() {
  memRegister.CheckBrowseMode();
  const std::string typed = base::Trim(edtTransDate->Text());
  base::TDateTime date;
  if (typed.empty() || !ParseDate(typed, date)) {
    ui::ShowMessage("Need a Transaction Date");
    return false;
  }
  if (core::IsGlTrxnDateValid(true, date) != 0) return false;
  std::vector<double> groups;
  int late = 0;
  for (memRegister.First(); !memRegister.Eof(); memRegister.Next()) {
    if (memRegister.FieldByName("REVERSED").AsString() != "T") continue;
    groups.push_back(memRegister.FieldByName("EGROUP").AsFloat());
    // Whole days are compared, so a payment may be voided on the day it was paid. Paid 10 May with
    // a void date of 9 May counts as late, and one late row stops the whole batch.
    if (base::DateOf(memRegister.FieldByName("PAYDATE").AsDateTime()).value > date.value) ++late;
  }
  memRegister.First();
  if (groups.empty()) {
    ui::MessageDlg("No items have been selected - there is nothing to post.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (late > 0) {
    ui::MessageDlg(std::to_string(late) + " item(s) have a paid date that is later than the void date - cannot post "
                                           "these voids.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (ui::MessageDlg(std::to_string(groups.size()) + " items have been selected to be voided.\r\n" +
                         "The GL posting date of these reversals will be " + typed + "." + "\r\n\r\n" +
                         "OK to void these items?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return false;
  // Collects the groups that really had rows to void; it is used after the transaction for the
  // grid and for the closing count.
  std::vector<double> voided;
  const bool posted = PostInOwnTransaction(
      [&] {
        // Rows are read inside the voiding: one reconciled or voided since the list was loaded is left alone.
        auto rows = core::NewRoutineQuery(
            "select EXPENSENO, EXPENSEHEADNO, coalesce(SELECTAMT, 0) SELECTAMT, coalesce(PDISCOUNT, 0) PDISCOUNT, "
            "coalesce(TOTAL, 0) TOTAL from EXPENSEPAID where EGROUP = :G and PAID = 'T' and (REVERSED is null or "
            "REVERSED <> 'T') and coalesce(RECONNO, 0) = 0");
        // Takes this payment's share back off the invoice and leaves other payments standing:
        // AMOUNTPAID of 250.00 less a SELECTAMT of 100.00 becomes 150.00. Nulls count as 0, since
        // null minus an amount would stay null.
        auto head = core::NewRoutineQuery(
            "update EXPENSEHEAD set AMOUNTPAID = coalesce(AMOUNTPAID, 0) - :SEL, PDISCOUNT = coalesce(PDISCOUNT, 0) - "
            ":DISC, FINALPAID = coalesce(FINALPAID, 0) - :TOT where EXPENSENO = :HEAD");
        // Here EXPENSENO is the key of the payment row; the invoice it paid is in EXPENSEHEADNO,
        // which feeds the update above.
        auto paid = core::NewRoutineQuery("update EXPENSEPAID set REVERSED = 'T', REVERDATE = :D where EXPENSENO = :NO");
        for (double group : groups) {
          rows->ParamByName("G").Value = group;
          rows->Open();
          bool any = false;
          for (; !rows->Eof(); rows->Next()) {
            any = true;
            head->ParamByName("SEL").Value = rows->FieldByName("SELECTAMT").Value();
            head->ParamByName("DISC").Value = rows->FieldByName("PDISCOUNT").Value();
            head->ParamByName("TOT").Value = rows->FieldByName("TOTAL").Value();
            head->ParamByName("HEAD").Value = rows->FieldByName("EXPENSEHEADNO").Value();
            head->ExecSQL();
            paid->ParamByName("D").Value = date;
            paid->ParamByName("NO").Value = rows->FieldByName("EXPENSENO").Value();
            paid->ExecSQL();
          }
          rows->Close();
          // A group whose rows were all voided or reconciled in the meantime yields nothing and is
          // not counted as voided.
          if (any) voided.push_back(group);
        }
      },
      "An unexpected error caused posting of the voided checks to fail.  None of the checks to be voided was "
      "posted. ");
  // On failure the ticks stay in the grid, so the user can try again without choosing the payments
  // anew.
  if (!posted) return false;
  loading_ = true;
  for (memRegister.First(); !memRegister.Eof(); memRegister.Next()) {
    if (memRegister.FieldByName("REVERSED").AsString() != "T") continue;
    const double group = memRegister.FieldByName("EGROUP").AsFloat();
    memRegister.Edit();
    // Ticked rows are corrected in place. One whose group was not voided loses its tick but keeps
    // the status it was loaded with.
    if (std::find(voided.begin(), voided.end(), group) != voided.end())
      memRegister.FieldByName("VOIDSTATUS").SetAsString("Void");
    memRegister.FieldByName("REVERSED").SetAsString("F");
    memRegister.Post();
  }
  memRegister.First();
  loading_ = false;
  ui::MessageDlg(std::to_string(voided.size()) + " items were successfully voided.", ui::TMsgDlgType::mtInformation,
                 ui::mbOK);
  return true;
}

}  // namespace purchasing
