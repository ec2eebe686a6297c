// An order of 500 stock lines invoiced through TSalesInvoice (lines loaded from the order, each checked,
// inserted literally and its order line stamped, in one transaction), against the raw engine running the
// same statements directly (goal: the invoice within 3x of raw).

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "bench/invoice_order_seed.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/receivables/sales_invoice.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace sales_invoice_bench {

// Compares invoicing one order through the sales invoice class with sending similar SQL straight
// to the database. Invoicing changes the order, so each pass seeds its own database and drops it
// afterwards, both with the clock paused. The timed part of each benchmark sits in an inner block,
// so the invoice or the queries are destroyed before the database they use. Both report invoice
// lines per second from the same line count.
const int Lines = bench_support::Scaled(500);

// The caller owns the returned database and decides when it goes away.
std::unique_ptr<testing_support::TempDatabases> Seed() { return bench_support::SeedInvoiceOrder(Lines); }

using bench_support::Count;

void InvoiceOrder(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    // Drops decimal settings held from before, so that this pass does not work with values read
    // from an earlier database.
    core::FreeDecimalSettings();
    bench_support::Resume(state);
    {
      core::TSalesInvoice invoice;
      invoice.LoadOrderInvoice("SO1", "Acme", base::Date());
      invoice.Save();
    }
    bench_support::Pause(state);
    // Guards against a fast time for an incomplete invoice. SkipWithError does not leave the loop
    // body, so the clean-up below still runs after a failure.
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM INVDETL") != Lines) state.SkipWithError("lines are missing");
    // Shared queries and settings are let go before the database is reset, since they must not
    // outlive it.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  // kIsRate divides the total by the elapsed time: five passes of 500 lines count as 2,500 lines.
  state.counters["lines/s"] =
      benchmark::Counter(Lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same statements run directly: the order's lines read once, a unique number drawn from ZNUM2 for the
// header and each line, each line's item, tax code and characteristics looked up by prepared statements, the
// header and lines inserted as literal texts, each order line stamped and the shipment marked, in one
// transaction.
void RawStatements(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    bench_support::Resume(state);
    {
      db::TDatabase& company = dbs->Company();
      // Everything up to Commit is one transaction, so the cost of committing is paid once per
      // invoice and not once per line.
      company.StartTransaction();
      db::TQuery read, item, tax, chars, stamp;
      // Ties each query to this pass's own database, which is replaced on the next pass.
      for (db::TQuery* q : {&read, &item, &tax, &chars, &stamp}) q->SetDatabase(&company);
      read.SQL =
          "SELECT JOBDETNO, REFID, DESCRIPT, UNIT, QTY, ACTQTY, INVOICEQTY, UNITPRCE, FXUNITPRCE, UNITCOST, "
          "TAX, FXTAX, POTAX, TAXACTC, SORTNO FROM JOBDETL WHERE JOBNO = 'SO1' ORDER BY SORTNO";
      // This and the next two statements are set once and then run for each line with a new
      // parameter value, so their text does not change inside the loop.
      item.SQL = "SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = :CODE";
      tax.SQL = "SELECT TAXACTC FROM TAXACT WHERE TAXACTC = :CODE";
      chars.SQL =
          "SELECT FIRST 1 U.UDFNAME FROM ITEMUDF U JOIN ITEMCHAR C ON C.CHARNAME = U.UDFNAME "
          "WHERE U.ITEMCODE = :ITEMCODE AND (C.FIXED <> 'T' OR C.FIXED IS NULL)";
      stamp.SQL = "UPDATE JOBDETL SET INVOICEQTY = COALESCE(INVOICEQTY, 0) + :QTY WHERE JOBDETNO = :JOBDETNO";
      // Called for the cost of the draw alone. The line keys written below come from 900000 + n
      // instead.
      const auto number = [&company] {
        company.Execute("EXECUTE PROCEDURE ZNUM2");
        return 0.0;
      };
      // Only the time of the round trip matters, so the row found is not read. Closing the query
      // lets the next line open it again with another value.
      const auto lookup = [](db::TQuery& q, const char* param, const std::string& value) {
        q.ParamByName(param).SetAsString(value);
        q.Open();
        q.Close();
      };
      number();
      // The header amounts are fixed figures, 5,000 net plus 500 tax making 5,500, and are not
      // summed from the lines.
      company.ExecuteImmediate(
          "INSERT INTO INVOICE (JOBNO, SUBNO, REFNO, CURCODE, INVDATE, DUEDATE, AMOUNT, TAX, NETT, SERNO, CUSTNAME, "
          "SCUSTNAME) VALUES ('SO1', '1', GEN_ID(NEXTUNIID, 1), 'USD', CURRENT_DATE, CURRENT_DATE + 30, 5500, 500, "
          "5000, 1, 'Acme', 'Acme')");
      int n = 0;
      for (read.Open(); !read.Eof(); read.Next()) {
        // Invoices what is shipped but not yet billed: ACTQTY 10 with INVOICEQTY 4 gives 6.
        const double qty = read.FieldByName("ACTQTY").AsFloat() - read.FieldByName("INVOICEQTY").AsFloat();
        const double price = read.FieldByName("UNITPRCE").AsFloat();
        // The billed part of the ordered quantity, used to split the line's tax: 6 of 12 ordered
        // is 0.5, so a tax of 3 becomes 1.5. QTY must not be zero.
        const double share = qty / read.FieldByName("QTY").AsFloat();
        const std::string ref = read.FieldByName("REFID").AsString();
        number();
        lookup(item, "CODE", ref);
        lookup(tax, "CODE", read.FieldByName("TAXACTC").AsString());
        const auto f = [](double v) { return base::FloatToStr(v); };
        // The values are written into the text, so each line sends a different statement that the
        // server has to prepare anew. INVDETLNO receives the order line's JOBDETNO, which links
        // the two.
        company.ExecuteImmediate(
            "INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, UNIT, QTY, UNITPRCE, FXUNITPRCE, "
            "UNITCOST, TAX, FXTAX, POTAX, EXTPRICE, FXEXTPRICE, EXTCOST, TAXACTC, INVDETLNO, SORTNO, LINETYPE, TYPES) "
            "VALUES (" +
            std::to_string(900000 + n++) + ", 'SO1', 1, '1', '" + ref + "', '" +
            read.FieldByName("DESCRIPT").AsString() + "', 'EA', " + f(qty) + ", " + f(price) + ", " + f(price) + ", " +
            f(read.FieldByName("UNITCOST").AsFloat()) + ", " + f(share * read.FieldByName("TAX").AsFloat()) + ", " +
            f(share * read.FieldByName("FXTAX").AsFloat()) + ", 0, " + f(qty * price) + ", " + f(qty * price) + ", " +
            f(qty * read.FieldByName("UNITCOST").AsFloat()) + ", 'GST', " + f(read.FieldByName("JOBDETNO").AsFloat()) +
            ", " + f(read.FieldByName("SORTNO").AsFloat()) + ", 'Stock', 'Stock')");
        lookup(chars, "ITEMCODE", ref);
        // Adds to the quantity already invoiced: 4 plus 6 brings INVOICEQTY to 10, equal to
        // ACTQTY, leaving nothing more to bill. The statement's COALESCE counts a null as zero.
        stamp.ParamByName("QTY").SetAsFloat(qty);
        stamp.ParamByName("JOBDETNO").SetAsFloat(read.FieldByName("JOBDETNO").AsFloat());
        stamp.ExecSQL();
      }
      read.Close();
      // The conditions limit this to shipments of the order not yet shipped or given a SUBNO, so
      // one already invoiced keeps its number.
      company.ExecuteImmediate(
          "UPDATE SHIPMASTER SET SHIPPED = 'T', SUBNO = '1' WHERE JOBNO = 'SO1' AND SHIPPED = 'F' AND SUBNO IS NULL");
      company.Commit();
    }
    bench_support::Pause(state);
    // The queries above went out of scope with the inner block, so none is left holding the
    // database here.
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(Lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Both run the same fixed number of passes, which also limits how often the untimed seeding is
// repeated.
BRUL_BENCHMARK(InvoiceOrder)->Unit(benchmark::kMillisecond)->Iterations(5);
BRUL_BENCHMARK(RawStatements)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace sales_invoice_bench
