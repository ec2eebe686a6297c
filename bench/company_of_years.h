#pragma once
// A company that has worked for five years, for the benchmarks of what a clerk meets first: the sample company
// (its set-up, defaults and chart) with, at factor 1, about 50,000 items (a tenth of them made, in bills six levels
// deep with their routings; some with a characteristic), 5,000 customers and 1,000 suppliers with contacts and
// prices, 200,000 sales orders of 3 to 10 lines with their invoices and payments, quotes, purchase orders with
// their receipts and supplier invoices, make jobs with their issues, labour and receipts, stock counts, a stock
// ledger of 2,000,000 rows, a general ledger of 3,000,000 rows in posted batches and unposted ledger rows, MRP
// sessions, documents and notes.
//
// It is made from a seed (BRUL_BENCH_SEED, default 1), so the same seed, factor and month give the same company,
// at the run's factor (BRUL_BENCH_FACTOR), with its dates ending on the first day of the month it is made in. It
// is made once into the build folder (bench/company-of-years/) and kept there: later runs take it as it is while
// the templates, the generator and those three are unchanged.
#include <memory>
#include <string>

#include "testing/db_fixture.h"

namespace bench_support {

// What the company holds, by the factor it was made at.
struct TCompanyOfYearsSize {
  int Items, Customers, Suppliers, Orders, Quotes, PurchaseOrders, Jobs, StockRows, LedgerRows, PostedLedgerTrans,
      UnpostedLedgerTrans, Counts, Notes, Documents, MrpSessions;
  static TCompanyOfYearsSize At(double factor);
};

// The folder of the kept company (company.fdb, system.fdb), made first where it is missing or out of date.
const std::string& CompanyOfYearsFolder();

// A copy of the kept company and System database for one benchmark run, removed with it.
std::unique_ptr<testing_support::TempDatabases> CopyOfCompanyOfYears();

}  // namespace bench_support
