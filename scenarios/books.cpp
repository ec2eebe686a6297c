#include "scenarios/books.h"

#include <gtest/gtest.h>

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

void CheckBooks(db::TDatabase& company, const TExpectedStock& expected, const std::string& step) {
  auto Number = [&company](const std::string& sql, const std::vector<base::Variant>& values = {}) {
    return scenarios::Number(company, sql, values);
  };
  SCOPED_TRACE("after " + step);
  // Stock: each item's quantity on hand is its ledger's sum, and each location holds what the road put there.
  EXPECT_EQ(Number("select count(*) from ITEM I where coalesce(I.QTYONHAND, 0) <> (select coalesce(sum(H.QTY), 0) "
                   "from ITEMH H where H.ITEMCODE = I.ITEMCODE)"),
            0)
      << "an item's quantity on hand differs from its stock ledger";
  for (const auto& [key, qty] : expected)
    EXPECT_DOUBLE_EQ(Number("select coalesce(sum(QTY), 0) from ITEMH where ITEMCODE = :P1 and ITEMLOC = :P2",
                            {key.first, key.second}),
                     qty)
        << key.first << " at " << key.second;
  EXPECT_EQ(Number("select count(*) from (select ITEMCODE, ITEMLOC from ITEMH group by ITEMCODE, ITEMLOC "
                   "having sum(QTY) < 0)"),
            0)
      << "a location went below zero";

  // Payables: each supplier's balance is its invoices less its live payments.
  EXPECT_NEAR(Number("select coalesce(sum(APPROAMT - coalesce(AMOUNTPAID, 0)), 0) from EXPENSEHEAD"),
              Number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD") -
                  Number("select coalesce(sum(TOTAL), 0) from EXPENSEPAID where PAID = 'T' and coalesce(REVERSED, "
                         "'F') <> 'T'"),
              0.005);

  // Receivables: each invoice's paid amount is the sum of the payments written against it.
  EXPECT_EQ(Number("select count(*) from INVOICE I where abs(coalesce(I.PAIDAMOUNT, 0) - (select coalesce(sum("
                   "P.AMOUNT), 0) from PAYMENT P where P.REFNO = I.REFNO)) > 0.005"),
            0)
      << "an invoice's paid amount differs from its payments";

  // The aged balances the reports read agree with the invoices less the payments, for customers and suppliers.
  EXPECT_NEAR(
      Number("select coalesce(sum(OPENAMOUNT), 0) from AR_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
      Number("select coalesce(sum(AMOUNT), 0) from INVOICE") - Number("select coalesce(sum(AMOUNT), 0) from PAYMENT"),
      0.005)
      << "aged receivables";
  EXPECT_NEAR(Number("select coalesce(sum(OPENAMOUNT), 0) from AP_AGING_DETAIL('', current_date, 'I', 30, 60, 90)"),
              Number("select coalesce(sum(TOTAL), 0) from EXPENSEHEAD") -
                  Number("select coalesce(sum(TOTAL), 0) from EXPENSEPAID where PAID = 'T' and coalesce(REVERSED, "
                         "'F') <> 'T'"),
              0.005)
      << "aged payables";

  // Received, not invoiced: what came in less what was matched, at the receipts' prices.
  EXPECT_EQ(Number("select count(*) from PODETL where MATCHED > QTYR"), 0) << "more invoiced than received";

  // The ledger: what is posted balances, and each source row is posted once, into one batch.
  EXPECT_NEAR(Number("select coalesce(sum(DEBIT), 0) - coalesce(sum(CREDIT), 0) from GLFILE"), 0, 0.005)
      << "the trial balance does not net to zero";
  // Beginning balances are set aside as posted without GL rows.
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS L where L.TRANSPOSTED = 'T' and coalesce(L.BEGBAL, 'F') <> 'T' "
                   "and not exists (select 1 from GLFILE G where G.LTUID = L.UNID)"),
            0)
      << "a row marked posted has no GL rows";
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS L where coalesce(L.TRANSPOSTED, 'F') <> 'T' and exists "
                   "(select 1 from GLFILE G where G.LTUID = L.UNID)"),
            0)
      << "an unposted row has GL rows";
  EXPECT_EQ(Number("select count(*) from (select LTUID from GLFILE where LTUID is not null group by LTUID having "
                   "count(distinct LEDPOSTUID) > 1)"),
            0)
      << "a source row was posted twice";
}

}  // namespace scenarios
