#include "scenarios/books.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "platform/db/query.h"

namespace scenarios {

double Number(db::TDatabase& company, const std::string& sql, const std::vector<base::Variant>& values) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = sql;
  for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
  q.Open();
  const double v = q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
  q.Close();
  return v;
}

namespace {

// Collects the invariants that do not hold, each with its figures.
class TFaults {
 public:
  explicit TFaults(std::vector<std::string>& out) : out_(out) {}
  void Zero(double count, const std::string& what) {
    if (count != 0) Add(what + " (" + Text(count) + ")");
  }
  void Near(double actual, double expected, double tolerance, const std::string& what) {
    if (!(std::fabs(actual - expected) <= tolerance)) Add(what + ": " + Text(actual) + ", expected " + Text(expected));
  }
  void Add(const std::string& fault) { out_.push_back(fault); }

 private:
  static std::string Text(double v) {
    std::ostringstream s;
    s.precision(15);
    s << v;
    return s.str();
  }
  std::vector<std::string>& out_;
};

}  // namespace

std::vector<std::string> BookFaults(db::TDatabase& company, const TExpectedStock& expected) {
  auto Number = [&company](const std::string& sql, const std::vector<base::Variant>& values = {}) {
    return scenarios::Number(company, sql, values);
  };
  std::vector<std::string> out;
  TFaults faults(out);
  // Stock: each item's quantity on hand is its ledger's sum, and each location holds what the road put there.
  faults.Zero(Number("select count(*) from ITEM I where coalesce(I.QTYONHAND, 0) <> (select coalesce(sum(H.QTY), 0) "
                     "from ITEMH H where H.ITEMCODE = I.ITEMCODE)"),
              "an item's quantity on hand differs from its stock ledger");
  for (const auto& [key, qty] : expected)
    faults.Near(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMCODE = :P1 and ITEMLOC = :P2",
                       {key.first, key.second}),
                qty, 1e-9, key.first + " at " + key.second);
  faults.Zero(
      Number(
          "select count(*) from (select ITEMCODE, ITEMLOC from ITEMH group by ITEMCODE, ITEMLOC having sum(QTY) < 0)"),
      "a location went below zero");

  // Payables: each supplier's balance is its invoices less its live payments.
  const double
      supplierInvoices = Number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD"),
      supplierPayments =
          Number("select coalesce(sum(TOTAL), 0) from EXPENSEPAID where PAID = 'T' and coalesce(REVERSED, 'F') <> 'T'");
  faults.Near(Number("select coalesce(sum(APPROAMT - coalesce(AMOUNTPAID, 0)), 0) from EXPENSEHEAD"),
              supplierInvoices - supplierPayments, 0.005, "the suppliers' balances");

  // Each supplier payment reaches the ledger rows batch posting takes: a live one at its cash, tax and discount, a
  // voided one netted to nothing.
  faults.Zero(Number("select count(*) from EXPENSEPAID P where abs(iif(P.PAID = 'T' and coalesce(P.REVERSED, 'F') <> "
                     "'T', coalesce(P.NETT, 0) + coalesce(P.TAX, 0) + coalesce(P.PDISCOUNT, 0), 0) - (select "
                     "coalesce(sum(L.AMOUNT), 0) from LEDGERTRANS L where L.SOURCEID = P.EXPENSENO and L.TRANSTYPE in "
                     "('PurchasingPayments', 'MiscExpPayments', 'PurchasingPaymentTax', 'MiscExpPaymentTax', "
                     "'PurchPaymentDiscount', 'PurchPaymentDiscTax'))) > 0.005"),
              "a supplier payment differs from its ledger rows");

  // Receivables: each invoice's paid amount is the sum of the payments written against it.
  faults.Zero(Number("select count(*) from INVOICE I where abs(coalesce(I.PAIDAMOUNT, 0) - (select "
                     "coalesce(sum(P.AMOUNT), 0) from PAYMENT P where P.REFNO = I.REFNO)) > 0.005"),
              "an invoice's paid amount differs from its payments");

  // The aged balances the reports read agree with the invoices less the payments, for customers and suppliers.
  faults.Near(
      Number("select coalesce(sum(OPENAMOUNT), 0) from AR_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
      Number("select coalesce(sum(AMOUNT), 0) from INVOICE") - Number("select coalesce(sum(AMOUNT), 0) from PAYMENT"),
      0.005, "aged receivables");
  faults.Near(Number("select coalesce(sum(OPENAMOUNT), 0) from AP_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
              supplierInvoices - supplierPayments, 0.005, "aged payables");

  // Received, not invoiced: what came in less what was matched, at the receipts' prices.
  faults.Zero(Number("select count(*) from PODETL where MATCHED > QTYR"), "more invoiced than received");

  // The ledger: what is posted balances, and each source row is posted once, into one batch.
  faults.Near(Number("select coalesce(sum(DEBIT), 0) - coalesce(sum(CREDIT), 0) from GLFILE"), 0, 0.005,
              "the trial balance does not net to zero");
  // Beginning balances are set aside as posted without GL rows.
  faults.Zero(Number("select count(*) from LEDGERTRANS L where L.TRANSPOSTED = 'T' and coalesce(L.BEGBAL, 'F') <> 'T' "
                     "and not exists (select 1 from GLFILE G where G.LTUID = L.UNID)"),
              "a row marked posted has no GL rows");
  faults.Zero(Number("select count(*) from LEDGERTRANS L where coalesce(L.TRANSPOSTED, 'F') <> 'T' and exists (select "
                     "1 from GLFILE G where G.LTUID = L.UNID)"),
              "an unposted row has GL rows");
  faults.Zero(Number("select count(*) from (select LTUID from GLFILE where LTUID is not null group by LTUID having "
                     "count(distinct LEDPOSTUID) > 1)"),
              "a source row was posted twice");
  return out;
}

void CheckBooks(db::TDatabase& company, const TExpectedStock& expected, const std::string& step) {
  SCOPED_TRACE("after " + step);
  for (const std::string& fault : BookFaults(company, expected)) ADD_FAILURE() << fault;
}

}  // namespace scenarios
