/*
 * Builds the account balances screen from two in-memory tables, one for bank accounts and one for
 * credit cards, each bound through a data source to its own grid. The constructor defines the
 * fields, lays out the panels and grids, opens the tables, has missing opening reconciliations
 * inserted and then calls LoadBalances. That method empties and refills both tables from BANKACCS,
 * and runs again when the inactive-accounts box is clicked. For accounts flagged for
 * reconciliation it adds the unposted movement to the last posted statement balance. The grids
 * only show the result and can send it to the output menu.
 */
#include "areas/ledger/banking/bank_inquiry.h"

#include <cmath>
#include <vector>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

// The form constructed last, which Instance() returns; null when there is none.
TfrmBankInquiry* gInquiry = nullptr;

// Money kept as a currency value: four decimals.
double Currency(double v) { return std::nearbyint(v * 10000.0) / 10000.0; }

// Both tables take the same fields, so one load loop and one grid builder can serve them by field
// name.
void DefineRows(db::TMemData& mem) {
  mem.FieldDefs.Add("bankcode", db::TFieldType::ftString, 30);
  mem.FieldDefs.Add("bankdesc", db::TFieldType::ftString, 50);
  mem.FieldDefs.Add("LastBalDate", db::TFieldType::ftDate);  // the statement's day, without its time
  mem.FieldDefs.Add("bankbal", db::TFieldType::ftFloat);
  mem.FieldDefs.Add("UnMatched", db::TFieldType::ftFloat);
  mem.FieldDefs.Add("EstBalance", db::TFieldType::ftFloat);
}

// The description caption is a parameter because the cash list shows the account's own text there,
// while the liability list shows a fixed type.
ui::TDBGrid* MakeBalanceGrid(ui::TForm& form, ui::TWinControl* parent, const std::string& name,
                             const std::string& band, db::TDataSource& source, const std::string& descCaption,
                             ui::TAlign align) {
  ui::TDBGrid* grid = MakeDataGrid(form, parent, name, band, source, align);
  grid->SetColor(kReadOnlyColor);
  grid->ShowFooter = true;
  for (auto [field, caption, money] :
       {std::tuple{"bankcode", "Banking Account", false}, {"bankdesc", descCaption.c_str(), false},
        {"LastBalDate", "Last Statement", false}, {"bankbal", "Statement Bal", true},
        {"UnMatched", "Non-Reconciled", true}, {"EstBalance", "Acct Balance", true}}) {
    // The grid's name is put in front of the field because both grids live on one form and have
    // the same fields, as in dbgBankCodes_bankbal and dbgCreditCards_bankbal.
    ui::TGridColumn* c = grid->CreateColumn(field, caption, name + "_" + field);
    c->SetWidth(money ? 100 : 130);
    c->ReadOnly = true;
    // The sum footer also marks a money column: the constructor later picks the columns to format
    // by it.
    if (money) c->FooterKind = ui::TSummaryKind::skSum;
  }
  return grid;
}

}  // namespace

TfrmBankInquiry::TfrmBankInquiry(ui::TComponent* owner)
    : ui::TForm(owner), memCash("memCash"), memLiabs("memLiabs") {
  SetName("frmBankInquiry");
  SetCaption("Account Balances Inquiry");
  SetBounds(0, 0, 760, 560);
  gInquiry = this;
  DefineRows(memCash);
  DefineRows(memLiabs);
  dsCash.SetDataSet(&memCash);
  dsLiabs.SetDataSet(&memLiabs);
  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  chkInactive = MakeInactiveAccountsBox(*this, bottom);
  btnCancel = coreui::MakeButton(this, bottom, "btnCancel", "&Close", "", 660, 8);
  // Each list has its own Output button, right under it.
  auto* liabs = coreui::MakePanel(this, this, "pnlLiabs", ui::TAlign::alBottom, 254);
  auto* liabsOutput = coreui::MakePanel(this, liabs, "pnlLiabsOutput", ui::TAlign::alBottom, 34);
  btnPrintLiabs = coreui::MakeButton(this, liabsOutput, "btnPrintLiabs", "Out&put  ",
                                     "Output from the Liability Accounts List", 8, 5);
  dbgCreditCards = MakeBalanceGrid(*this, liabs, "dbgCreditCards", "Liability Accounts", dsLiabs, "Type",
                                   ui::TAlign::alClient);
  auto* cashOutput = coreui::MakePanel(this, this, "pnlCashOutput", ui::TAlign::alBottom, 34);
  bbnPrintList = coreui::MakeButton(this, cashOutput, "bbnPrintList", "Out&put  ", "Output from the Cash Accounts List",
                                    8, 5);
  // From the bottom up: the buttons, the liability list with its Output, the cash list's Output.
  bottom->SetTop(ClientHeight());
  dbgBankCodes = MakeBalanceGrid(*this, this, "dbgBankCodes", "Cash Accounts", dsCash, "Description",
                                 ui::TAlign::alClient);
  // The tables are opened after both grids have their columns.
  memCash.CreateDataSet();
  memLiabs.CreateDataSet();
  // Formats go on the fields, which exist once the tables are open.
  for (ui::TDBGrid* grid : {dbgBankCodes, dbgCreditCards})
    for (int i = 0; i < grid->ColumnCount(); ++i) {
      ui::TGridColumn* c = grid->Columns(i);
      // Text and date columns have no footer and need no currency format.
      if (c->FooterKind == ui::TSummaryKind::skNone) continue;
      core::LoadDecimalSettings().SetHomeCurrencyFormat(c);
      // Set after the home currency format, so this footer format is the one that stays. The part
      // after the semicolon is for negative sums, which the liability list normally has when money
      // is owed.
      c->FooterFormat = "$,0.00;-$,0.00";
    }
  coreui::FitFormHeightToCaption(this);

  // Every account without a reconciliation gets its opening one, each insert on its own.
  InsertMissingOpeningReconciliations("1 = 1", false);

  chkInactive->OnClick = [this](ui::TComponent*) { LoadBalances(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) {
    coreui::ShowGridOutputMenu("CashAccounts", dbgBankCodes, bbnPrintList);
  };
  btnPrintLiabs->OnClick = [this](ui::TComponent*) {
    coreui::ShowGridOutputMenu("LiabilityAccounts", dbgCreditCards, btnPrintLiabs);
  };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  // Closing hides the form and does not free it, so the close button leaves the object and its
  // tables in place.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
  ShowFieldHelpOnShiftF9(*this);
  // Comes last because it needs the open tables, the check box and the reconciliations handled
  // above.
  LoadBalances();
}

TfrmBankInquiry::~TfrmBankInquiry() {
  // A newer form may have replaced the pointer, so it is cleared only if it still points here.
  if (gInquiry == this) gInquiry = nullptr;
  memCash.Close();
  memLiabs.Close();
}

TfrmBankInquiry* TfrmBankInquiry::Instance() { return gInquiry; }

// Reloads both lists from scratch. For a card with NEWBLAN 250 and an unposted movement of 40, the
// sign of -1 gives a statement balance of -250, a non-reconciled amount of -40 and an account
// balance of -290. A bank account with the same figures shows 250, 40 and 290.
void TfrmBankInquiry::LoadBalances() {
  for (bool liability : {false, true}) {
    db::TMemData& mem = liability ? memLiabs : memCash;
    // Credit cards are liabilities: shown with the opposite sign.
    const double sign = liability ? -1 : 1;
    // Without this, each click on the check box would add the accounts a second time.
    mem.EmptyTable();
    std::string sql = "select * from BANKACCS where BACC_ACCTTYPE = ";
    sql += liability ? "'C'" : "'B'";
    if (!chkInactive->Checked()) sql += " and BACC_ACTIVE = 'T'";
    auto q = core::OpenRoutineQuery(sql);
    for (; !q->Eof(); q->Next()) {
      // The code is kept as stored for the queries below; only the displayed copy is trimmed.
      const std::string code = q->FieldByName("BANKCODE").AsString();
      const bool reconciled = base::Trim(q->FieldByName("BACC_RECONCILE").AsString()) == "T";
      mem.Append();
      mem.FieldByName("bankcode").SetAsString(base::Trim(code));
      mem.FieldByName("bankdesc").SetAsString(liability ? std::string("Credit Card")
                                                        : base::Utf8Left(q->FieldByName("DESCRIPT").AsString(), 50));
      double balance = 0;
      // An account not flagged for reconciliation keeps its date, statement and non-reconciled
      // fields unset and shows an account balance of 0.
      if (reconciled) {
        // The latest statement is the posted one with the highest reconid, not the one with the
        // latest date.
        auto last = core::OpenRoutineQuery(
            "select first 1 DAT_, NEWBLAN from reconcil where posted = 'T' and bankcode = :THISBANK order by reconid "
            "desc",
            {{"THISBANK", code}});
        // With no posted statement the balance stays 0, so the account balance is the unposted
        // movement alone.
        if (!last->Eof()) {
          // The whole part of a date value is the day and the fraction is the time, so rounding
          // down leaves midnight.
          mem.FieldByName("LastBalDate").SetValue(
              base::Variant(base::TDateTime(std::floor(last->FieldByName("DAT_").AsDateTime().value))));
          // Rounding to four decimals here and after the addition keeps binary fractions from
          // building up: 12.34567 becomes 12.3457.
          balance = Currency(sign * last->FieldByName("NEWBLAN").AsFloat());
          mem.FieldByName("bankbal").SetAsFloat(balance);
        }
        const double unmatched = Currency(sign * core::TCustUtils::GetUnpostedBankMovement(code));
        mem.FieldByName("UnMatched").SetAsFloat(unmatched);
        balance = Currency(balance + unmatched);
      }
      mem.FieldByName("EstBalance").SetAsFloat(balance);
      mem.Post();
    }
    // Appending leaves the cursor on the last account; this puts it back on the first.
    mem.First();
  }
}

void ShowAccountBalancesInquiry() { ShowModalSingleScreen<TfrmBankInquiry>(); }

}  // namespace ledger
