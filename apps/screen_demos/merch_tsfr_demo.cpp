// brul_merch_tsfr_demo OUTPUT.png
// A new merchant account transfer on its Detail page: the merchant account's card receipts with their fees at
// the account's fee percent, three of them ticked into the totals. Runs under any Qt platform (xvfb-run,
// offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/ledger/banking/merch_tsfr.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/sql_utils.h"

namespace merch_tsfr_demo {

// Keeps Run's result in a variable instead of returning it at once, because the ledger settings
// still have to be freed after the callback and its form are done with.
int Main(int argc, char** argv) {
  const int status = screen_demo::Run(argc, argv, [&](db::TDatabase& company) -> ui::TForm* {
    const base::TDateTime today = core::GetServerDate();
    // The period is 60 days either way from the server's date, which covers today's transfer and
    // the oldest receipt, 6 days back.
    company.Execute("INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES "
                    "('202601', '01', '2026', ?, ?)",
                    {today - 60, today + 60});
    company.Execute("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 60});
    company.Execute("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT) VALUES "
                    "('FIRST', 'First Bank current account', 'B', 'T', '1000')");
    // CARDS names FIRST as the bank its transfers go to, so FIRST is inserted before it.
    company.Execute("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT, "
                    "GLACCT_MERCHFEES, BACC_MERCH_TSFR_TO_BANKCODE, BACC_MERCHFEE_PCT) VALUES ('CARDS', 'Card "
                    "receipts', 'M', 'T', '1050', '6300', 'FIRST', 2.5)");
    // Receipts 101, 102 and 104 are ticked further down. They add up to 1250 + 318.40 - 40 =
    // 1528.40, and 2.5 percent of that is 38.21. The refund is a negative amount, so it lowers
    // both the total and the fee.
    const struct {
      double no;
      const char* customer;
      const char* ref;
      double amount;
      int daysAgo;
    } payments[] = {{101, "Harbour Fabrication", "Visa 4411", 1250, 6}, {102, "Kestrel Tools", "MC 2093", 318.40, 4},
                    {103, "Northfield Joinery", "Visa 7710", 86.25, 3}, {104, "Kestrel Tools", "Refund MC 2093", -40, 2},
                    {105, "Ostara Plastics", "Amex 3305", 2140, 1}};
    for (const auto& p : payments)
      company.Execute("INSERT INTO PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, BANKCODE) VALUES "
                      "(?, ?, ?, ?, ?, 'Card', 'CARDS')",
                      {p.no, std::string(p.customer), std::string(p.ref), today - p.daysAgo, p.amount});
    auto* form = ledger::TfrmMerchantAcctTsfr::CreateSingleInstance<ledger::TfrmMerchantAcctTsfr>();
    form->SetBounds(40, 40, 980, 520);
    form->Show();
    form->bbnAddClick();
    form->edtMTRH_FROM_MERCHBANKCODE->SetText("CARDS");
    // Called by hand after the text is set, so the choice of account is carried out before the
    // receipts are looked up.
    form->MerchantAccountChosen();
    // The toggle works on the current row, so it runs only when Locate has found the receipt;
    // otherwise it would tick whichever row the cursor was on.
    for (double no : {101.0, 102.0, 104.0})
      if (form->memDetail_.Locate("UNIQNO", base::Variant(no))) form->dxDBGridDetailSELECTEDToggleClick();
    form->memDetail_.First();
    form->Paint();
    // Closing a new transfer asks first; the demo leaves it unsaved.
    form->OnCloseQuery = nullptr;
    return form;
  });
  // Runs once Run has returned, whatever its status.
  core::FreeLedgerSettings();
  return status;
}

BRUL_SCREEN_DEMO(brul_merch_tsfr_demo, Main);

}  // namespace merch_tsfr_demo
