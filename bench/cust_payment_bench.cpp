// The customer payments screen for a customer with 20,000 open invoices: a receipt started (the open invoices
// read and listed, the open deposits read; goal 1 s) and a receipt paying 1,000 of them posted (each balance read
// again, the header and 1,000 PAYMENT rows written with the invoices' paid state kept by the database, in one
// transaction; goal 1 s).

#include <functional>
#include <memory>
#include <string>

#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/pay_with_deposit.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "bench/count_rows.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace cust_payment_bench {

// Puts one customer's open invoices in a company and drives the payments screen through its own
// button handlers. A Screen opens the form and answers its dialogs; each pass then starts a
// receipt, which is either cancelled again or filled in by PayFirstInvoices and posted. Posted
// payments stay in the shared company, so later passes work on what earlier ones left.
const int kInvoices = bench_support::Scaled(20000);
// The list must still hold this many invoices at each posting pass: PayFirstInvoices stops early
// at the end of a shorter one, and the count of new PAYMENT rows then fails the run.
const int kPaid = bench_support::Scaled(1000);

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kInvoices) +
                    ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, "
                    "TAX, NETT, INVDATE) VALUES (:K + 1, 'SO' || :K, 1, '', 'INV' || :K, 'Acme', 'Printed', "
                    "MOD(:K, 97) + 10.25, 1, MOD(:K, 97) + 9.25, CURRENT_DATE - 10); K = K + 1; END END") {
    // The one period runs from 2000 to the end of 2099, so invoices dated ten days back fall
    // inside it whenever the benchmark runs before then.
    for (const char* sql : {
             "INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, '2000-01-01', 100000)",
             "INSERT INTO GLPERIODS (PERIODID, STARTDATE, ENDDATE) VALUES ('ALL', '2000-01-01', '2099-12-31')",
             "INSERT INTO CUST (CUSTNAME) VALUES ('Acme')",
             "INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('BANK', 'B')",
             "INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('CHQ', 'Cheque', 'CHECK')",
             "UPDATE SYSTEMDEF SET CUSTBANKACC = 'BANK', CUSTPAYTYPE = 'CHQ'",
         })
      dbs.Company().ExecuteImmediate(sql);
  }
  // As a member it is built after the base class but before the constructor's body inserts the
  // set-up rows, and it is destroyed before the base.
  core::TDataSpc spc;
};

Env& Environment() {
  static Env env;
  return env;
}

// The scripted answers are in place before the form opens, and as members they outlive the
// destructor's body, so they still stand while the form closes.
struct Screen {
  Screen() {
    Environment();
    modal.On<receivables::TfrmSelectARCustomer>([](receivables::TfrmSelectARCustomer& d) {
      d.edtCustName->SetText("Acme");
      d.btnOK->Click();
    });
    dialogs.ExpectAny("Are you sure", ui::mrYes).Always();
    receivables::TfrmPayWithDeposit::ShowCustomerPayments();
    form = coreui::TVyxForm::FindInstance<receivables::TfrmPayWithDeposit>();
  }
  ~Screen() {
    form->Free();
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  // The first kPaid invoices paid in full, as the Pay buttons do, and the receipt's amount their sum.
  void PayFirstInvoices() {
    auto& rows = form->mdInvoices;
    // The handler is taken off during the loop, or it would run after each of the 1,000 rows; it
    // is put back and run once at the end.
    const auto posted = rows.AfterPost;
    rows.AfterPost = nullptr;
    // The invoices are made with amounts ending in .25, which a double holds exactly: 10.25 and
    // 11.25 add up to 21.5 with no rounding to upset the match with the receipt's amount.
    double sum = 0;
    int n = 0;
    for (rows.First(); !rows.Eof() && n < kPaid; rows.Next(), ++n) {
      rows.Edit();
      rows.FieldByName("PaidAmount").SetAsFloat(rows.FieldByName("Balance").AsFloat());
      sum += rows.FieldByName("Balance").AsFloat();
      rows.Post();
    }
    rows.AfterPost = posted;
    // The handler may be unset, and an empty one must not be called.
    if (posted) posted(rows);
    form->edtPayRef->SetText("Bench");
    form->edtAmount->SetValue(sum);
    form->edtAmountEntered();
  }
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  receivables::TfrmPayWithDeposit* form = nullptr;
};

void BM_StartReceipt(benchmark::State& state) {
  Screen screen;
  int rows = 0;
  for (auto _ : state) {
    screen.form->nfBtnnewClick();
    rows = screen.form->mdInvoices.RecordCount();
    bench_support::Pause(state);
    // Cancelled outside the measured time, so that the next pass can start a receipt afresh.
    screen.form->bbnCancelClick();
    bench_support::Resume(state);
  }
  state.counters["open invoices"] = rows;
}
BRUL_BENCHMARK(BM_StartReceipt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PostReceipt(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    bench_support::Pause(state);
    screen.form->nfBtnnewClick();
    screen.PayFirstInvoices();
    // Payments of earlier passes are still in the table, so the check compares the growth and not
    // the total.
    const double before = bench_support::Count(Environment().dbs.Company(), "SELECT COUNT(*) FROM PAYMENT");
    if (!screen.form->btnUpdate->Enabled()) state.SkipWithError("the receipt is not matched");
    bench_support::Resume(state);
    screen.form->btnUpdateClick();
    bench_support::Pause(state);
    if (bench_support::Count(Environment().dbs.Company(), "SELECT COUNT(*) FROM PAYMENT") - before != kPaid)
      state.SkipWithError("payments are missing");
    bench_support::Resume(state);
  }
  // A rate is divided by the measured time: three passes post 3,000 payments at factor 1, and 1.5
  // seconds for them would show as 2,000 a second.
  state.counters["payments/s"] =
      benchmark::Counter(kPaid * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// The number of passes is fixed because each uses up invoices: three take 3,000 of the 20,000 at
// factor 1.
BRUL_BENCHMARK(BM_PostReceipt)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace cust_payment_bench
