/*
 * Reverses a customer receipt by writing a mirror image of it instead of deleting it. The receipt
 * and its payment rows are first checked for anything that binds them, then the user confirms and
 * settles the date, and only after that does one transaction write the result. That transaction
 * gives back applied deposit money where needed, adds a negative PAYMASTER with negative PAYMENT
 * rows, and finally marks the original as reversed. Original and reversal point at each other
 * through PMST_REV_UID.
 */
#include "areas/receivables/payment_reversal.h"

#include <exception>
#include <string>
#include <vector>

#include "areas/receivables/ar_pick_dialogs.h"
#include "areas/receivables/ar_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace receivables {

namespace {

// Shared by the check at the start and the guarded update at the end, so the user reads the same
// reason whichever of them catches the repeat.
const char* const kAlreadyReversed = "This payment has previously been reversed and may not be reversed again.";

// Amounts pass through doubles, so each is brought to two decimals before it is stored.
double RoundAmount(double v) { return core::MathUtils().Round2(v); }

// NULL reads as 0, so callers treat a missing number and a stored zero alike; a DEPOSITNO of
// either kind means no deposit.
double FieldNumber(db::TQuery& q, const char* field) {
  return q.FieldByName(field).IsNull() ? 0 : q.FieldByName(field).AsFloat();
}

// Empty text goes to the database as NULL rather than as an empty string.
base::Variant TextOrNull(const std::string& text) { return text.empty() ? base::Variant() : base::Variant(text); }

// Filled by position from a brace list, so the member order must match the push_back below. The
// text members share one type, and swapping two of them would still compile.
struct TPaymentRow {
  double refNo = 0, amount = 0, tax = 0, nett = 0;
  std::string jobNo, descript, payRef, types, notes, discountRef, begBal;
};

// A transfer that has itself been reversed no longer binds the receipt; only one with
// MTRH_REVERSED = 'F' counts.
bool InUnreversedMerchantTransfer(double payMastNo) {
  return core::RoutineHasRow("select first 1 D.MTDP_TRANNO from MERCH_TSFR_DTL_P D join MERCH_TSFR_HDR H on "
                             "H.MTRH_TRANNO = D.MTDP_TRANNO where D.MTDP_PAYMASTER_PAYMASTNO = :PAYMASTNO and "
                             "H.MTRH_REVERSED = 'F'",
                             {{"PAYMASTNO", payMastNo}});
}

}  // namespace

// Returns true only once the reversal is written. False covers an unknown receipt, a refusal, a
// cancelled prompt and a failed write alike, so a caller cannot tell these apart from the result.
bool ReverseCustomerPayment(double payMastNo) {
  // The query stays open on its single row, because the transaction below still reads PAYREF,
  // NOTES and the matched amounts from it.
  auto m = core::OpenRoutineQuery(
      "select CUSTOMER, PAYREF, PAYDATE, AMOUNT, AMTTOMATCH, AMTMATCHED, PTYPE, NOTES, BANKCODE, DEPOSITNO, "
      "AUTOGEN_ZERO_INVC, PMST_REVERSED, PMST_REVERSAL, PMST_PAY_METHOD, PMST_DEPOSIT_APPLY from PAYMASTER "
      "where PAYMASTNO = :PAYMASTNO",
      {{"PAYMASTNO", payMastNo}});
  if (m->Eof()) return false;
  if (m->FieldByName("PMST_REVERSED").AsString() == "T") {
    Inform(kAlreadyReversed);
    return false;
  }
  // A reversal row is an end point: reversals are not chained.
  if (m->FieldByName("PMST_REVERSAL").AsString() == "T") {
    Inform("This payment is a reversal of another payment, and may not itself be reversed.");
    return false;
  }
  // Every payment row counts: one reconciled row, or one on a bank deposit slip, binds the whole receipt.
  bool reconciled = false, onDepositSlip = false, firstPosted = false, first = true;
  for (auto p = core::OpenRoutineQuery(
           "select RECONNO, DEPOSITNO, POSTED from PAYMENT where PAYMASTNO = :PAYMASTNO order by PAYMENTNO",
           {{"PAYMASTNO", payMastNo}});
       !p->Eof(); p->Next()) {
    // The state of the row with the lowest PAYMENTNO stands for the whole receipt when deciding
    // whether to give deposit money back. With no payment rows it stays false and no deposit is
    // touched.
    if (first) firstPosted = p->FieldByName("POSTED").AsString() == "T";
    first = false;
    reconciled = reconciled || !p->FieldByName("RECONNO").IsNull();
    onDepositSlip = onDepositSlip || FieldNumber(*p, "DEPOSITNO") > 0;
  }
  if (reconciled) {
    Inform("This payment has already been reconciled, and cannot be reversed.");
    return false;
  }
  // Asked after the refusals that need no further input, so nobody confirms a reversal that is
  // already ruled out.
  if (!Ask("Reverse this payment?")) return false;

  const bool depositApply = m->FieldByName("PMST_DEPOSIT_APPLY").AsString() == "T";
  const std::string storedMethod = base::Trim(m->FieldByName("PMST_PAY_METHOD").AsString());
  // The deposit flag overrides the stored method. DEPAPP then skips both the merchant transfer
  // check and the NSF question, so nsf stays false for a deposit application.
  const std::string method = depositApply ? "DEPAPP" : storedMethod;
  bool nsf = false;
  if (method == "CCARD") {
    if (InUnreversedMerchantTransfer(payMastNo)) {
      Warn("This payment already been included in a merchant account transfer, and cannot be reversed.");
      return false;
    }
  } else if (method != "DEPAPP" && method != "CASH") {
    nsf = Ask("Is this an NSF check?");
  }
  // A bounced check may be reversed even though it is on a deposit slip; other receipts on a slip
  // may not, and deposit applications are exempt.
  if (!nsf && !depositApply && onDepositSlip) {
    Warn("This payment is already included in a bank deposit, and cannot be reversed.");
    return false;
  }
  const base::TDateTime payDate = base::DateOf(m->FieldByName("PAYDATE").AsDateTime());
  // Only the starting date: today for an NSF check, the payment date otherwise. The user can be
  // asked to settle it, except for a deposit application, which keeps the payment date and just
  // has it validated.
  base::TDateTime date = nsf ? base::Date() : payDate;
  if (!depositApply) {
    if (!SelectTransactionDate(date, "Select Reversal Date", "Transaction Date of Customer Payment Reversal:", true))
      return false;
  } else if (core::IsGlTrxnDateValid(true, date) != 0) {
    return false;
  }
  // Compares whole days, so a reversal on the payment date itself passes. A payment of the 10th
  // with a reversal date of the 9th is refused.
  if (payDate > base::DateOf(date)) {
    Warn("The reversal date cannot be before the original payment date.");
    return false;
  }

  const std::string customer = m->FieldByName("CUSTOMER").AsString();
  const double amount = FieldNumber(*m, "AMOUNT"), depositNo = FieldNumber(*m, "DEPOSITNO");
  const std::string autoZero = m->FieldByName("AUTOGEN_ZERO_INVC").AsString();
  // A deposit application is reversed under the default payment type, its method and the default
  // bank account, not the stored ones. The same three values also go into any deposit created
  // below.
  const std::string payType = depositApply ? core::TCustUtils::GetDefaultCustPayType() : m->FieldByName("PTYPE").AsString();
  const std::string payMethod = depositApply ? core::TCustUtils::GetPayMethodFromCustPayType(payType) : storedMethod;
  const std::string bankCode = depositApply ? core::TCustUtils::GetDefaultBankAccount() : m->FieldByName("BANKCODE").AsString();

  // The failure text ends in CR so that the shared LF makes the line break of the message.
  const bool written = WriteInOwnTransaction("An unexpected error caused reversal of this payment to fail.\r", [&] {
    if (depositApply && autoZero != "T" && firstPosted) {
      if (depositNo != 0) {
        core::ExecRoutineSql(
            "update CUSTDEPOSIT set APPLIEDAMOUNT = coalesce(APPLIEDAMOUNT, 0) - :AMOUNT where DEPOSITNO = :DEPOSITNO",
            {{"AMOUNT", amount}, {"DEPOSITNO", depositNo}});
      } else {
        // With no deposit linked there is nothing to reduce, so the amount comes back as a new
        // deposit with nothing applied to it yet.
        core::ExecRoutineSql(
            "insert into CUSTDEPOSIT (UNIID, CUSTNAME, TYPES, DEPOSITDATE, DEPOSITAMOUNT, APPLIEDAMOUNT, DEPOSITREF, "
            "BANKCODE, JOBNO, SUBNO, RETURNAMOUNT, MATCH, IGNORE, PRE_BANKCLEAR, BANKDEP_POSSIBLE, CUDP_REVERSED, "
            "CUDP_PAY_METHOD, CUDP_NSF, CUDP_CREATEDBY_PAYMENT_REVERSAL) values (:UNIID, :CUSTNAME, :TYPES, :DEPDATE, "
            ":AMOUNT, 0, 'auto-created by payment reversal', :BANKCODE, '', '', 0, '', '', 'F', 'F', 'F', :METHOD, "
            "'F', 'F')",
            {{"UNIID", shell::GetNextUniqueNo()},
             {"CUSTNAME", customer},
             {"TYPES", payType},
             {"DEPDATE", date},
             {"AMOUNT", RoundAmount(amount)},
             {"BANKCODE", bankCode},
             {"METHOD", payMethod}});
      }
    }
    // Drawn before the inserts because the payment rows carry it as PAYMASTNO and the original
    // receives it as PMST_REV_UID.
    const double reversalNo = shell::GetNextUniqueNo();
    // Amount and both match totals are negated, so a receipt of 100.00 and its reversal of -100.00
    // add up to zero. PMST_REV_UID holds the original's number here.
    core::ExecRoutineSql(
        "insert into PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, AMTTOMATCH, AMTMATCHED, PTYPE, NOTES, "
        "BANKCODE, DEPOSITNO, AUTOGEN_ZERO_INVC, PMST_NSF, PMST_REVERSAL, PMST_REV_UID, PMST_PAY_METHOD, "
        "PMST_DEPOSIT_APPLY) values (:PAYMASTNO, :CUSTOMER, :PAYREF, :PAYDATE, :AMOUNT, :AMTTOMATCH, :AMTMATCHED, "
        ":PTYPE, :NOTES, :BANKCODE, :DEPOSITNO, :AUTOZERO, :NSF, 'T', :REVUID, :METHOD, :APPLY)",
        {{"PAYMASTNO", reversalNo},
         {"CUSTOMER", customer},
         {"PAYREF", m->FieldByName("PAYREF").AsString()},
         {"PAYDATE", date},
         {"AMOUNT", RoundAmount(-amount)},
         {"AMTTOMATCH", RoundAmount(-FieldNumber(*m, "AMTTOMATCH"))},
         {"AMTMATCHED", RoundAmount(-FieldNumber(*m, "AMTMATCHED"))},
         {"PTYPE", payType},
         {"NOTES", TextOrNull(m->FieldByName("NOTES").AsString())},
         {"BANKCODE", bankCode},
         {"DEPOSITNO", depositNo != 0 ? base::Variant(depositNo) : base::Variant()},
         {"AUTOZERO", autoZero},
         {"NSF", nsf ? "T" : "F"},
         {"REVUID", payMastNo},
         {"METHOD", payMethod},
         {"APPLY", depositApply ? "T" : "F"}});

    // The original rows are copied out first, so the query is finished before new rows go into the
    // same table.
    std::vector<TPaymentRow> rows;
    for (auto p = core::OpenRoutineQuery(
             "select REFNO, JOBNO, DESCRIPT, PAYREF, TYPES, NOTES, DISCOUNTREF, BEGBAL, AMOUNT, TAX, NETT from PAYMENT "
             "where PAYMASTNO = :PAYMASTNO order by PAYMENTNO",
             {{"PAYMASTNO", payMastNo}});
         !p->Eof(); p->Next()) {
      auto text = [&](const char* f) { return p->FieldByName(f).AsString(); };
      rows.push_back({FieldNumber(*p, "REFNO"), FieldNumber(*p, "AMOUNT"), FieldNumber(*p, "TAX"), FieldNumber(*p, "NETT"), text("JOBNO"),
                      text("DESCRIPT"), text("PAYREF"), text("TYPES"), text("NOTES"), text("DISCOUNTREF"),
                      text("BEGBAL")});
    }
    // One group number ties the reversal's rows together; rows of type "Rounding" are left without
    // a group.
    const double group = shell::GetNextUniqueNo();
    for (const TPaymentRow& r : rows) {
      // Reference, job, type and notes are carried over from the original row, while date, bank
      // and receipt number belong to the reversal. POSTED is 'T' for a deposit application and
      // NULL otherwise.
      core::ExecRoutineSql(
          "insert into PAYMENT (PAYMENTNO, REFNO, JOBNO, DESCRIPT, PAYREF, TYPES, NOTES, DISCOUNTREF, BEGBAL, PAYDATE, "
          "CREATEDATE, AMOUNT, TAX, NETT, POSTED, BANKCODE, PGROUP, PAYMASTNO, PRE_BANKCLEAR, AUTOGEN_ZERO_INVC) values "
          "(:PAYMENTNO, :REFNO, :JOBNO, :DESCRIPT, :PAYREF, :TYPES, :NOTES, :DISCOUNTREF, :BEGBAL, :PAYDATE, "
          ":CREATEDATE, :AMOUNT, :TAX, :NETT, :POSTED, :BANKCODE, :PGROUP, :PAYMASTNO, 'F', :AUTOZERO)",
          {{"PAYMENTNO", shell::GetNextUniqueNo()},
           {"REFNO", r.refNo},
           {"JOBNO", r.jobNo},
           {"DESCRIPT", r.descript},
           {"PAYREF", r.payRef},
           {"TYPES", r.types},
           {"NOTES", TextOrNull(r.notes)},
           {"DISCOUNTREF", TextOrNull(r.discountRef)},
           {"BEGBAL", r.begBal},
           {"PAYDATE", date},
           {"CREATEDATE", date},
           {"AMOUNT", RoundAmount(-r.amount)},
           {"TAX", RoundAmount(-r.tax)},
           {"NETT", RoundAmount(-r.nett)},
           {"POSTED", depositApply ? base::Variant("T") : base::Variant()},
           {"BANKCODE", bankCode},
           {"PGROUP", r.types == "Rounding" ? base::Variant() : base::Variant(group)},
           {"PAYMASTNO", reversalNo},
           {"AUTOZERO", autoZero}});
      // Called after the insert, so the negative row is already in place when the procedure runs
      // for this invoice.
      if (depositApply)
        core::ExecRoutineSql("execute procedure AR_INVOICE_UPDATE_DEPOSITS(:REFNO)", {{"REFNO", r.refNo}});
      // Several rows can share an invoice, such as a payment and its discount; the repeated update
      // leaves the same value.
      core::ExecRoutineSql("update INVOICE set CUSTSTAMT = 'Yes' where REFNO = :REFNO", {{"REFNO", r.refNo}});
    }
    // Last, and only while still unreversed: two users reversing the same receipt get one reversal.
    if (core::ExecRoutineSql("update PAYMASTER set PMST_REVERSED = 'T', PMST_NSF = :NSF, PMST_REV_UID = :REVUID "
                             "where PAYMASTNO = :PAYMASTNO and PMST_REVERSED = 'F'",
                             {{"NSF", nsf ? "T" : "F"}, {"REVUID", reversalNo}, {"PAYMASTNO", payMastNo}}) == 0)
      throw EWriteRefused(kAlreadyReversed);
  });
  // The success message must not follow a refused or failed write, including the case where
  // another user reversed the receipt first.
  if (!written) return false;
  Inform("The payment was successfully reversed.");
  return true;
}

}  // namespace receivables
