// 1,000 purchase orders of 10 stock lines each saved through TPurchOrd, one transaction per order on the
// second connection, against the bare client library running the statements the orders run, prepared once,
// with the values already known (goal: the orders at least 80 % of it); beside them the same PORDER and PODETL
// rows inserted by two prepared statements alone.

#include <ctime>
#include <memory>
#include <string>

#include "bench/bare_client.h"
#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/purchasing/purch_ord.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace purch_ord_bench {

// Compares three ways of writing the same number of orders, each iteration on a newly seeded
// database. SaveOrders drives TPurchOrd, SameStatementsBare sends the reads and inserts of such an
// order straight through the client library, and RawInserts runs only the two inserts. All three
// use one transaction per order and report orders per second, so the gaps between them show what
// the object layer and the lookups cost. Seeding and teardown are kept out of the timing.
const int Orders = bench_support::Scaled(1000);
constexpr int LinesPerOrder = 10;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  // The order benchmarks depend on these rows by name: currency USD, supplier Acme, type STD with
  // prefix P.
  company.ExecuteImmediate("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')");
  // The rate starts 30 days back, so it is already in force today.
  company.ExecuteImmediate("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30)");
  company.ExecuteImmediate("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Acme', 'Active', 'USD')");
  company.ExecuteImmediate("INSERT INTO POTYPES (POTYPE, TYPEPREFIX, AUTONUM) VALUES ('STD', 'P', 'T')");
  // Gives ITEM-0 to ITEM-9, unpadded, as the loops below spell them. The last cost of 2.5 is also
  // the price that the two hand-written benchmarks insert.
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(LinesPerOrder) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LASTCOST) VALUES ('ITEM-' || :I, "
                           "'Bench item', 'EA', 2.5); I = I + 1; END END");
  return dbs;
}

using bench_support::Count;

void SaveOrders(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    // Opens the second connection on the same database file, before the timer resumes.
    auto ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs->CompanyPath());
    bench_support::Resume(state);
    {
      core::TDMPoUtil module;  // one module for the run, as MRP hands it to its orders
      // Declared after the module, so the order is destroyed first and its pointer to the module
      // stays valid for its whole life.
      core::TPurchOrd order;
      order.SetDMPoUtil(&module);
      for (int o = 0; o < Orders; ++o) {
        // One order object serves the whole run; Clear empties it before the next order is filled
        // in.
        order.Clear();
        order.SetPOType("STD");
        order.SetSupplier("Acme");
        for (int i = 0; i < LinesPerOrder; ++i) {
          core::TPurchOrdDetail& line = order.AddDetail();
          line.SetQty(i + 1);
          line.SetItemID("ITEM-" + std::to_string(i));
        }
        order.Save();
      }
    }
    bench_support::Pause(state);
    // The database is new in every iteration, so the count must be exact: 1,000 orders of 10 lines
    // make 10,000 rows.
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM PODETL") != Orders * LinesPerOrder)
      state.SkipWithError("the orders do not hold every line");
    // Queries and settings are released before the connection, and the connection is dropped
    // before the database file goes.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    ibo.reset();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["orders/s"] = benchmark::Counter(Orders * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same rows, one transaction per order, by two prepared inserts with the values already known.
void RawInserts(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    bench_support::Resume(state);
    {
      db::TDatabase& company = dbs->Company();
      // Both queries live in the inner block, so they are gone before dbs.reset() destroys the
      // database they point to.
      db::TQuery head, line;
      head.SetDatabase(&company);
      line.SetDatabase(&company);
      head.SQL = "INSERT INTO PORDER (POTYPE, PONUM, SUPPNAME, RAISDATE, REQDATE, TAXBAC, CURCODE, CURRATE, STATUS, "
                 "ONEOFF, PORDER_CREATETIME, PORDER_SOURCE) VALUES ('STD', :PONUM, 'Acme', CURRENT_DATE, NULL, '', "
                 "'USD', 1, 'Opened', 'F', CURRENT_TIMESTAMP, 0)";
      // :REF, :QTY and :EXT each stand in several columns but are set once by name. UNIQU_ is
      // drawn from the generator row by row, unlike the block of numbers SameStatementsBare
      // reserves per order.
      line.SQL = "INSERT INTO PODETL (PONUM, UNIQU_, LINE, TYPES, REFERENCE, QTY, DESCRIPT, UNIT, PODETL_REQDATE, "
                 "PODETL_DUEDATE, PODETL_EXPDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, PRICE, EXTPRICE, FXPRICE, "
                 "FXEXTPRICE, FCURRENCY, EXRATE, MATCHED, QTYR, PODETL_CREATETIME, PODETL_SOURCE) VALUES (:PONUM, "
                 "GEN_ID(NEXTUNIID, 1), :LINE, 'Stock', :REF, :QTY, 'Bench item', 'EA', CURRENT_DATE, CURRENT_DATE, "
                 "CURRENT_DATE, :REF, 'EA', 1, :QTY, 2.5, :EXT, 2.5, :EXT, 'USD', 1, 0, 0, CURRENT_TIMESTAMP, 0)";
      // Prepared once before the loop; after that only the parameter values change from one
      // execution to the next.
      head.Prepare();
      line.Prepare();
      for (int o = 0; o < Orders; ++o) {
        // The loop index supplies the number, P1 for the first order, so no generator is read.
        const std::string po = "P" + std::to_string(o + 1);
        company.StartTransaction();
        head.ParamByName("PONUM").SetAsString(po);
        head.ExecSQL();
        for (int i = 0; i < LinesPerOrder; ++i) {
          line.ParamByName("PONUM").SetAsString(po);
          // Lines are numbered in steps of ten: 10, 20 and so on up to 100.
          line.ParamByName("LINE").SetAsFloat(10.0 * (i + 1));
          line.ParamByName("REF").SetAsString("ITEM-" + std::to_string(i));
          line.ParamByName("QTY").SetAsFloat(i + 1);
          // The quantity times the price of 2.5: the fourth line (i = 3) has quantity 4 and an
          // extended price of 10.
          line.ParamByName("EXT").SetAsFloat(2.5 * (i + 1));
          line.ExecSQL();
        }
        company.Commit();
      }
    }
    bench_support::Pause(state);
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["orders/s"] = benchmark::Counter(Orders * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The statements an order runs, in its order, on the bare client: the PO type, the supplier, its currency with
// the rate and its tax code; per line the item with its cross references and the supplier's price; then the
// server's time, the next PO number and a check that it is free, the supplier again, the order's insert, its tax
// code, the lines' numbers; per line its tax codes and its insert (the first line also the rate of its code);
// and the company's default purchase code, which the next order starts from.
void SameStatementsBare(benchmark::State& state) {
  using bench_support::TBareStatement;
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    bench_support::Resume(state);
    {
      // Declared ahead of the statements, so it is destroyed after them, and the whole block ends
      // before the database is dropped.
      bench_support::Bare bare(dbs->CompanyPath());
      // The kind of transaction the data layer writes in: read committed, waiting on a locked record.
      const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
      // This transaction serves only to prepare the statements and is committed before the loop.
      // Prepared statements belong to the connection, so they can run again in each order's own
      // transaction.
      Firebird::ITransaction* tra = bare.att->startTransaction(&bare.status, sizeof tpb, tpb);
      TBareStatement poType(bare, tra, "SELECT TYPEPREFIX, FUNCTIONS, AUTONUM FROM POTYPES WHERE POTYPE = ?");
      TBareStatement supplier(bare, tra,
                              "SELECT SUPPNAME, SUPPADD1, SUPPADD2, SUPPADD3, SUPPADD4, CONTACT, REGION, CODES, "
                              "TAXCODE, PHONE, FAX, MOBILE, EMAIL, TYPES, ISMAIL, TAXGRP, SUPPACODE, SUPPSTATE, "
                              "FCURRENCY, SHIPMETHOD FROM SUPPLIER WHERE SUPPNAME = ? AND SUPPSTATUS = 'Active'");
      // The join on 1 = 1 passes each currency's code to the rate procedure, and being a left join
      // it keeps the currency row even when the procedure returns nothing.
      TBareStatement currency(
          bare, tra,
          "select CC.CURCODE, CC.DESCRIPT, CC.UID, CC.DEFAULTCUR, CC.CURSYMBOL, CC.CURCODES_ACTIVE, CC.CURCODES_GROUP, "
          "CC.CURCODES_DISPLAY_FMT, CC.CURCODES_DECIMALS, SPFX.FOREIGN_PER_HOME, SPFX.HOME_PER_FOREIGN from CURCODES "
          "CC left join SP_FX_GET_EXCHANGE_RATE(CC.CURCODE, null) SPFX on 1 = 1 where CC.CURCODE = ?");
      TBareStatement supplierTax(bare, tra, "select TAXCODE from SUPPLIER where SUPPNAME = ?");
      TBareStatement taxCode(bare, tra, "select CODETAXRATE, NONTAX, TAXSHIP from TAXACT where TAXACTC = ?");
      // The parameters are, in order, supplier, manufacturer and item. A null manufacturer falls
      // back to the item's own through the COALESCE, and the CAST gives that bare parameter a
      // type.
      TBareStatement item(
          bare, tra,
          "SELECT I.DESCRIPT, I.UOM, I.TAXGRP, I.NOTE, I.MANUFACTURER, COALESCE(I.LASTCOST, 0) LASTCOST, "
          "COALESCE(I.COST, 0) ESTCOST, X.REFCODE SUPP_PARTNO, X.UOM SUPP_UOM, X.XQTY SUPP_MULTIPLIER, M.REFCODE || "
          "'|' || M.CORSNAME MAKER_REF FROM ITEM I LEFT JOIN XITEMCODES X ON X.LINKCODE = I.ITEMCODE AND X.XTYPE = "
          "'Supplier' AND X.CORSNAME = ? LEFT JOIN XITEMCODES M ON M.LINKCODE = I.ITEMCODE AND M.XTYPE = "
          "'Manufacturer' AND M.CORSNAME = COALESCE(CAST(? AS VARCHAR(50)), I.MANUFACTURER, '') WHERE I.ITEMCODE = ? "
          "ORDER BY X.REFCODE, X.UOM");
      // A price without an end date stays valid, hence the test for a null TODATE.
      TBareStatement price(bare, tra,
                           "SELECT COALESCE(FIXPRICE, 0) FIXPRICE, USEFORMULA, PFORMULA FROM SUPPITEM WHERE ASUPP = ? "
                           "AND AITEM = ? AND FROMDATE <= CURRENT_DATE AND (TODATE >= CURRENT_DATE OR TODATE IS NULL)");
      TBareStatement now(bare, tra, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
      TBareStatement poNumber(bare, tra, "SELECT GEN_ID(PONO_GEN, 1) FROM RDB$DATABASE");
      TBareStatement poTaken(bare, tra, "SELECT PONUM FROM PORDER WHERE PONUM = ?");
      TBareStatement head(
          bare, tra,
          "insert into PORDER (POTYPE, PONUM, SUPPNAME, RAISDATE, DESCRIPT, REQDATE, TAXBAC, TAXORIGIN_ID, CURCODE, "
          "CURRATE, FUNCTIONS, SHIPMETHOD, NOTE, ADDR1, ADDR2, ADDR3, ADDR4, CONTACT, REGION, CODE, PHONE, FAX, "
          "MOBILE, EMAIL, TYPES, ISMAIL, COMPGRP, ADDCODE, ADDSTATE, DADDR1, DADDR2, DADDR3, DADDR4, DADDSTATE, "
          "DADDCODE, STATUS, ONEOFF, PORDER_CREATETIME, PORDER_SOURCE, PORDER_MRPLEVEL_ID, PORDER_UNAMESID) values "
          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?)");
      TBareStatement lineNumbers(bare, tra, "SELECT GEN_ID(NEXTUNIID, CAST(? AS INTEGER)) FROM RDB$DATABASE");
      // Starting from the one-row RDB$DATABASE with left joins returns a row even for an unknown
      // item. The A columns hold the code found through the supplier's and item's tax groups, the
      // B columns the item's own code.
      TBareStatement lineTax(
          bare, tra,
          "select T.ACTCODE, A.CODETAXRATE, A.NONTAX, A.TAXSHIP, A.TAXACTC, L.TAXCODE OWNCODE, B.CODETAXRATE "
          "OWNRATE, B.NONTAX OWNNONTAX, B.TAXSHIP OWNTAXSHIP, B.TAXACTC OWNTAXACTC, null LINETYPE from RDB$DATABASE "
          "left join ITEM L on L.ITEMCODE = ? left join TAXTABLE T on T.COMPGRP = (select C.TAXGRP from SUPPLIER C "
          "where C.SUPPNAME = ? and C.TAXMATRIX = 'T' and C.TAXGRP <> '') and L.TAXMATRIX = 'T' and L.TAXGRP <> '' "
          "and T.ITEMGRP = L.TAXGRP left join TAXACT A on A.TAXACTC = T.ACTCODE left join TAXACT B on B.TAXACTC = "
          "L.TAXCODE");
      TBareStatement rate(bare, tra, "select sum(TAXRATE) from TAXDETAIL where TAXACTC = ?");
      TBareStatement line(
          bare, tra,
          "insert into PODETL (PONUM, UNIQU_, LINE, JOBNO, JOBDETNO, TYPES, REFERENCE, QTY, DESCRIPT, UNIT, ITEMGRP, "
          "NOTE, PODETL_REQDATE, PODETL_DUEDATE, PODETL_EXPDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, "
          "MANUFACTURER, MANUPARTNO, PRICE, EXTPRICE, TAXACTC, GST, TAXORIGIN_ID, FXPRICE, FXGST, FXEXTPRICE, "
          "FCURRENCY, EXRATE, STAGE, MATCHED, QTYR, PODETL_CREATETIME, PODETL_SOURCE, PODETL_MRPPLAN_ID, "
          "PODETL_UNAMESID) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
      TBareStatement defaultTax(
          bare, tra,
          "SELECT S.DEFETAC, (SELECT SUM(D.TAXRATE) FROM TAXDETAIL D WHERE D.TAXACTC = S.DEFETAC) RATE FROM SETUP S");
      tra->commit(&bare.status);
      // Firebird counts dates from 17 November 1858, and 40587 is the day number of 1 January 1970
      // on that scale; one day of seconds later gives 40588. The time part is 0, so every
      // timestamp written is midnight of the current UTC day.
      const ISC_TIMESTAMP today{static_cast<ISC_DATE>(std::time(nullptr) / 86400 + 40587), 0};
      const std::string acme = "Acme", usd = "USD", none;
      for (int o = 0; o < Orders; ++o) {
        // Each order's lookups and inserts share one transaction, which the commit at the end of
        // the loop body closes.
        tra = bare.att->startTransaction(&bare.status, sizeof tpb, tpb);
        poType.Set(0, std::string("STD"));
        poType.Read(tra);
        supplier.Set(0, acme);
        supplier.Read(tra);
        currency.Set(0, usd);
        currency.Read(tra);
        supplierTax.Set(0, acme);
        supplierTax.Read(tra);
        taxCode.Set(0, none);
        taxCode.Read(tra);
        for (int i = 0; i < LinesPerOrder; ++i) {
          const std::string code = "ITEM-" + std::to_string(i);
          item.Set(0, acme);
          // No manufacturer is given, so the query falls back to the one stored on the item.
          item.SetNull(1);
          item.Set(2, code);
          item.Read(tra);
          price.Set(0, acme);
          price.Set(1, code);
          price.Read(tra);
        }
        // Run for its cost alone; the inserts below use the precomputed today.
        now.Read(tra);
        // The prefix of the seeded type is joined to the generator value, so 7 gives P7. The cast
        // drops the decimals of the number read as a double.
        const std::string po = "P" + std::to_string(static_cast<long long>(poNumber.ReadNumber(tra)));
        poTaken.Set(0, po);
        poTaken.Read(tra);
        // The supplier name bound at the start of the order is still in place, so the statement is
        // simply run again.
        supplier.Read(tra);
        // A running position into the placeholders: values must be set in exactly the column order
        // of the insert, and adding a column means adding its value at the same place.
        unsigned p = 0;
        for (const std::string& v : {std::string("STD"), po, acme}) head.Set(p++, v);
        head.SetTimestamp(p++, today);  // RAISDATE
        head.Set(p++, none);            // DESCRIPT
        head.SetNull(p++);              // REQDATE
        head.Set(p++, none);            // TAXBAC
        head.Set(p++, 0.0);             // TAXORIGIN_ID
        head.Set(p++, usd);
        head.Set(p++, 1.0);   // CURRATE
        head.Set(p++, none);  // FUNCTIONS
        head.SetNull(p++);    // SHIPMETHOD
        // A blob is created inside a transaction, so the current one has to be passed along. This
        // is position 12; the loop below then fills 13 to 34 with nulls and leaves p at 35, the
        // STATUS column.
        head.SetBlob(p++, none, tra);      // NOTE
        while (p < 35) head.SetNull(p++);  // the supplier's and company's addresses
        head.Set(p++, std::string("Opened"));
        head.Set(p++, std::string("F"));
        head.SetTimestamp(p++, today);
        head.Set(p++, 0.0);  // PORDER_SOURCE
        head.SetNull(p++);   // PORDER_MRPLEVEL_ID
        head.Set(p++, 0.0);  // PORDER_UNAMESID
        head.Execute(tra);
        // Reads again with the code bound before the first read.
        taxCode.Read(tra);
        lineNumbers.Set(0, static_cast<double>(LinesPerOrder));
        // Adding 10 to the generator reserves ten numbers and returns the last of them. If it
        // returns 30, the order owns 21 to 30, and 30 - 10 + 1 = 21 is the first; unique++ hands
        // out the rest.
        double unique = lineNumbers.ReadNumber(tra) - LinesPerOrder + 1;
        for (int i = 0; i < LinesPerOrder; ++i) {
          const std::string code = "ITEM-" + std::to_string(i);
          lineTax.Set(0, code);
          lineTax.Set(1, acme);
          lineTax.Read(tra);
          if (i == 0) {
            rate.Set(0, none);
            rate.Read(tra);
          }
          const double qty = i + 1;
          // Starts over for each line; the calls below fill all 38 placeholders of the PODETL
          // insert.
          p = 0;
          line.Set(p++, po);
          line.Set(p++, unique++);
          line.Set(p++, 10.0 * (i + 1));
          line.SetNull(p++);  // JOBNO
          line.SetNull(p++);  // JOBDETNO
          line.Set(p++, std::string("Stock"));
          line.Set(p++, code);
          line.Set(p++, qty);
          line.Set(p++, std::string("Bench item"));
          line.Set(p++, std::string("EA"));
          line.Set(p++, none);  // ITEMGRP
          line.SetBlob(p++, none, tra);  // NOTE
          // Fills the required, due and expected dates, three neighbouring columns.
          for (int d = 0; d < 3; ++d) line.SetTimestamp(p++, today);
          line.Set(p++, code);  // SUPPPARTNO
          line.Set(p++, std::string("EA"));
          line.Set(p++, 1.0);  // MULTIPLIER
          line.Set(p++, qty);  // SUPPQTY
          line.Set(p++, none);
          line.Set(p++, none);
          line.Set(p++, 2.5);        // PRICE
          line.Set(p++, 2.5 * qty);  // EXTPRICE
          line.Set(p++, none);       // TAXACTC
          line.Set(p++, 0.0);        // GST
          line.Set(p++, 0.0);        // TAXORIGIN_ID
          line.Set(p++, 2.5);        // FXPRICE
          line.Set(p++, 0.0);        // FXGST
          line.Set(p++, 2.5 * qty);  // FXEXTPRICE
          line.Set(p++, usd);
          line.Set(p++, 1.0);   // EXRATE
          line.Set(p++, none);  // STAGE
          line.Set(p++, 0.0);   // MATCHED
          line.Set(p++, 0.0);   // QTYR
          line.SetTimestamp(p++, today);
          line.Set(p++, 0.0);  // PODETL_SOURCE
          line.SetNull(p++);   // PODETL_MRPPLAN_ID
          line.Set(p++, 0.0);  // PODETL_UNAMESID
          line.Execute(tra);
        }
        // Runs after the inserts but before the commit, so it still belongs to this order's
        // transaction.
        defaultTax.Read(tra);
        tra->commit(&bare.status);
      }
      // Uses values gathered by the per-line reads, so the compiler cannot drop that work as
      // unused.
      benchmark::DoNotOptimize(item.Sink() + lineTax.Sink());
    }
    bench_support::Pause(state);
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM PODETL") != Orders * LinesPerOrder)
      state.SkipWithError("the bare loop did not write every line");
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["orders/s"] = benchmark::Counter(Orders * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The iteration count is fixed at three because every iteration also pays for a new seeded
// database outside the timing.
BRUL_BENCHMARK(SaveOrders)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(SameStatementsBare)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace purch_ord_bench
