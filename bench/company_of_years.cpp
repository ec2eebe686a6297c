// The generator of the company of years (company_of_years.h). Every row is made by the engine from its number and
// the seed, in blocks of a few thousand rows a statement, with the triggers that write derived rows (ledger rows,
// paid amounts, bill levels and lead times) switched off while it loads and their results written directly; they
// are switched on again before the company is kept.
#include "bench/company_of_years.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace bench_support {

namespace fs = std::filesystem;

namespace {

// Raised whenever what the generator writes changes, so that a kept company of an older generator is made anew.
constexpr int kGeneratorVersion = 2;

// The seed comes from BRUL_BENCH_SEED, or is 1 when that is unset or empty; text that is not a
// number reads as 0. The double remainder folds a negative seed into range as well, so -1 becomes
// 999.
int Seed() {
  const char* text = std::getenv("BRUL_BENCH_SEED");
  const int seed = text && *text ? std::atoi(text) : 1;
  return ((seed % 1000) + 1000) % 1000;  // the mixing below keeps within 64 bits for seeds under 1000
}

// The first day of this month, the day the company's five years end.
std::string EndDate() {
  // The day is cut to the first of the month so that runs within one month agree on the end date.
  // It goes into the stamp, so a kept company is made anew once the month turns.
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-01", tm.tm_year + 1900, tm.tm_mon + 1);
  return text;
}

// The number as SQL text, to be joined into the statements below.
std::string N(long long n) { return std::to_string(n); }

// The number of digits of the largest number below n, for codes of one width.
int Width(int n) { return n <= 10 ? 1 : static_cast<int>(std::floor(std::log10(n - 1))) + 1; }

// Row keys: each table's rows are numbered in a range of their own, far above what the sample company drew.
constexpr long long kKey = 1000000000LL;
// Gives an SQL expression, such as "(4000000000 + :I)" for table 4, in brackets so that it can
// stand inside a larger one. A row number must stay below kKey, or it runs into the range of the
// next table. Since a key follows from the row number alone, a child row can name its parent
// without a lookup.
std::string Key(int table, const std::string& n) { return "(" + N(table * kKey) + " + " + n + ")"; }

// Fills an open copy of the sample company with SQL that the engine runs. The small const methods
// return pieces of SQL text, not values; the larger ones join these into PSQL bodies and hand them
// to Loop. Rows of different tables agree because both sides write the same expression over the
// same row number, so a changed formula, salt or key number must change wherever it is repeated.
class TGenerator {
 public:
  // Nothing is written until Run. The database is held by reference and must stay open for as long
  // as the generator works.
  TGenerator(db::TDatabase& db, const TCompanyOfYearsSize& size, int seed, std::string end)
      : db_(db), s_(size), seed_(seed), end_(std::move(end)) {}

  // The order matters in places: Ledger adds the COLOR column that StockLedger fills, Parties and
  // StockLedger select from the ITEM rows that Items wrote, and Finish refreshes the index
  // statistics after the last rows are in. If a step throws, the triggers stay off in that copy;
  // the caller has by then removed the stamp, so the copy is not taken for a finished company.
  void Run() {
    Triggers(false);
    Ledger();
    Items();
    Bills();
    Parties();
    SalesOrders();
    Quotes();
    MakeJobs();
    PurchaseOrders();
    StockLedger();
    GeneralLedger();
    StockCounts();
    Mrp();
    NotesAndDocuments();
    Finish();
    Triggers(true);
  }

 private:
  // A number in [0, 4294967291) from v and a salt, the same for the same seed.
  std::string R(const std::string& v, int salt) const {
    // Multiplies and takes a remainder, in the engine, on the row number shifted by salt and seed.
    // Two properties of one row need different salts, or they move together; the same salt on the
    // same row gives the same number again, which several statements rely on. For v = 0, salt 1
    // and seed 1 the shift is 1100006 and the result 405633835.
    return "MOD((" + v + " + " + N(salt * 1000003LL + seed_ * 100003LL) + ") * 2654435761, 4294967291)";
  }
  // A number from 0 to n - 1, so n must be above zero or the engine's MOD fails. With the example
  // above and n = 2000 it gives 1835.
  std::string Pick(const std::string& v, int salt, long long n) const { return "MOD(" + R(v, salt) + ", " + N(n) + ")"; }
  std::string Day(const std::string& daysBefore) const {
    // Counts back from the end date: 0 is the end date itself and 1826 is five years earlier (5 *
    // 365 + 1). The argument is an SQL expression, and its brackets keep the minus sign on the
    // whole of it.
    return "DATEADD(-(" + daysBefore + ") DAY TO DATE '" + end_ + "')";
  }
  std::string Code(const char* prefix, const std::string& n, int count) const {
    // Pads the number to the width of the largest one, so codes sort as text in the order of their
    // numbers: with 50000 items, number 42 becomes IT00042. The number must be below count, since
    // LPAD cuts text that is longer than the width.
    return "'" + std::string(prefix) + "' || LPAD(" + n + ", " + N(Width(count)) + ", '0')";
  }
  // Parties takes the number back out of this code from its third character on, so the prefix must
  // stay two letters long.
  std::string ItemCode(const std::string& n) const { return Code("IT", n, s_.Items); }
  std::string CustName(const std::string& n) const { return Code("Customer ", n, s_.Customers); }
  std::string SuppName(const std::string& n) const { return Code("Supplier ", n, s_.Suppliers); }
  // An item's list price and cost, from its number alone, so that lines need not read the item.
  std::string Price(const std::string& item) const { return "(5 + " + Pick(item, 1, 2000) + " / 4.0)"; }
  // Always 45 percent of the list price, so a cost written on an order, job or stock row equals
  // the one on the item. Prices run from 5 to just under 505.
  std::string Cost(const std::string& item) const { return "(" + Price(item) + " * 0.45)"; }
  // A made item's place in its chain of bills: level 0 the finished good, 5 the lowest sub-assembly.
  std::string Level(const std::string& item) const { return "MOD((" + item + ") / 10, 6)"; }

  // Runs body for I from 0 below count, in statements of `chunk` rows, each committed.
  void Loop(const char* what, long long count, long long chunk, const std::string& declarations,
            const std::string& body) {
    const auto started = std::chrono::steady_clock::now();
    for (long long from = 0; from < count; from += chunk) {
      // The last statement takes what is left: 12000 rows in chunks of 5000 run as 0 to 4999, 5000
      // to 9999 and 10000 to 11999. A count of zero runs no statement and still prints its line.
      const long long to = std::min(count, from + chunk);
      db_.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I BIGINT; " + declarations + " BEGIN I = " + N(from) +
                           "; WHILE (I < " + N(to) + ") DO BEGIN " + body + " I = I + 1; END END");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::fprintf(stderr, "company of years: %s, %lld in %.1f s\n", what, count, seconds);
  }

  // Called with false first, then with true. The first call notes in switched_ which triggers it
  // turned off, and the second turns on just those, so a trigger that the sample keeps inactive
  // stays inactive.
  void Triggers(bool active) {
    for (const char* name :
         {"ITEMH_LEDGERTRANS", "PAYMENT_LEDGERTRANS", "PAYMENT_AIUD", "PAYMASTER_MERCH_POOL", "PORECS_LEDGERTRANS",
          "DETLENTR_LEDGERTRANS", "LABORENTRY_LEDGERTRANS", "TR_LABORENTRY_ACTUALS", "TR_LABORENTRY_REMHRS",
          "TR_STAGE_REMHRS", "EXPENSEHEAD_FULLPAYDATE", "EXPENSEHEAD_LEDGERTRANS", "EXPENSEDETL_LEDGERTRANS",
          "EXPENSEPAID_FULLPAYDATE", "EXPENSEPAID_LEDGERTRANS", "TR_BOMDEL_LEADTIME_CALC", "TR_BOMDEL_MAXBOMLEVEL",
          "TR_BOMLIST_LEADTIME_CALC", "TR_BOMMASTER_LEADTIME_CALC", "TR_ITEM_LEADTIME_CALC",
          "TR_ITEM_MAXBOMLEVEL_NEW", "INVDETL_TAX_AI", "JOBS_LEDGERTRANS", "INVOICE_LEDGERTRANS"}) {
      if (!active) {
        // The names are looked up first because ALTER TRIGGER on a name that does not exist is an
        // error. In RDB$TRIGGER_INACTIVE a zero means active.
        db::TQuery q;
        q.SetDatabase(&db_);
        q.SQL = "SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = '" + std::string(name) + "'";
        q.Open();
        const bool exists = !q.Eof();
        const bool wasActive = exists && q.Fields(0).AsInteger() == 0;
        // The result is closed before the trigger it describes is altered.
        q.Close();
        // A trigger that is absent or already off is not noted, and so is not switched on at the
        // end.
        if (!wasActive) continue;
        switched_.push_back(name);
        db_.ExecuteImmediate("ALTER TRIGGER " + std::string(name) + " INACTIVE");
      }
    }
    // The loop above does nothing when active is true; the work of the second call is here.
    if (active)
      for (const std::string& name : switched_) db_.ExecuteImmediate("ALTER TRIGGER " + name + " ACTIVE");
  }

  // Five years of periods before the sample's two, a wider chart of expense accounts, an employee.
  void Ledger() {
    // Walks back 72 months from 1 January of the current year: M = 1 gives December of last year,
    // with its end date found as one month on less a day. That reaches six years back, so the
    // oldest posting, 1826 days before the end date, falls within a period. Months that already
    // have a period are passed over, so the sample's own are not doubled.
    db_.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE M INTEGER = 1; DECLARE D DATE; BEGIN WHILE (M <= 72) DO BEGIN "
        "D = DATEADD(-M MONTH TO CAST(EXTRACT(YEAR FROM CURRENT_DATE) || '-01-01' AS DATE)); "
        "IF (NOT EXISTS (SELECT 1 FROM GLPERIODS WHERE STARTDATE = :D)) THEN "
        "INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES ("
        "EXTRACT(YEAR FROM :D) || LPAD(EXTRACT(MONTH FROM :D), 2, '0'), LPAD(EXTRACT(MONTH FROM :D), 2, '0'), "
        "EXTRACT(YEAR FROM :D), :D, DATEADD(-1 DAY TO DATEADD(1 MONTH TO :D))); M = M + 1; END END");
    // Accounts 6700 to 6799. GeneralLedger debits its expense pairs to '6' || (700 + a pick of
    // 100), so the count here and the pick there must stay equal.
    Loop("expense accounts", 100, 100, "",
         "INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (" + Key(1, ":I") +
             ", '6' || (700 + :I), 'Expense ' || (700 + :I), 'Expense');");
    // The labour rows of MakeJobs name this employee by number 1. The key takes offset 500 in the
    // range that the expense accounts use from 0 to 99, so the two do not meet.
    db_.ExecuteImmediate(
        "INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, STARTDATE) VALUES (" +
        N(1 * kKey + 500) + ", 1, 'Shop', 'Pat', 'Active', DATE '" + end_ + "' - 2000)");
    // COLOR is both the name of a characteristic and the name of a column of ITEMH that holds its
    // value for a stock row. Items attaches the characteristic to some items, and StockLedger
    // writes the column.
    db_.ExecuteImmediate("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
    // The column is added only when missing, because adding one that exists is an error.
    if (!ColumnExists("ITEMH", "COLOR")) db_.ExecuteImmediate("ALTER TABLE ITEMH ADD COLOR VARCHAR(40)");
  }

  // Names are compared as the system tables hold them, in capitals for names made without quotes,
  // so the caller must pass capitals.
  bool ColumnExists(const char* table, const char* column) {
    db::TQuery q;
    q.SetDatabase(&db_);
    q.SQL = std::string("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '") + table +
            "' AND RDB$FIELD_NAME = '" + column + "'";
    q.Open();
    // One matching row is enough; the value selected is not read.
    return !q.Eof();
  }

  // What an item is follows from its number. Multiples of ten are made, the rest bought; a bought
  // number that divides by three is raw material kept in the YARD, and the others are parts kept
  // in MAIN. So 21 is RAW, 22 is PARTS, 60 is a finished good and 10 a sub-assembly. StockLedger
  // and StockCounts repeat the location rule in their own SQL and must change with it.
  void Items() {
    // An SQL condition on the loop's row number. Bills, MakeJobs and Mrp rest on the same multiple
    // of ten.
    const std::string made = "MOD(:I, 10) = 0";
    // ITEM_MAXBOMLEVEL is written directly, as the triggers for it are off. A made item has its
    // own level; the three numbers after it are the bought parts of its bill and sit one level
    // lower, so item 10 has level 1 and items 11 to 13 have level 2; other bought items have 0.
    // Made items get no supplier, and Parties uses that to tell them apart. The BREAKPRICE row
    // repeats the item's price under a date within the five years.
    Loop("items", s_.Items, 5000, "DECLARE C VARCHAR(30); DECLARE M CHAR(1); DECLARE CAT VARCHAR(20);",
         "C = " + ItemCode(":I") + "; M = IIF(" + made + ", 'M', 'P'); CAT = IIF(M = 'M', IIF(" + Level(":I") +
             " = 0, 'FINISHED', 'SUBASSY'), IIF(MOD(:I, 3) = 0, 'RAW', 'PARTS')); "
             "INSERT INTO ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP, PRICE, COST, AVGCOST, LASTCOST, LOCATION, "
             "LOCATIONR, TAXGRP, LEADTIME, JOBDAYS, ROL, ROQ, ITEMSTATUS, CREATEDATE, SUPPLIER, ITEM_MAXBOMLEVEL) "
             "VALUES (:C, DECODE(" + Pick(":I", 2, 10) +
             ", 0, 'Steel bracket', 1, 'Roller shaft', 2, 'Ball bearing', 3, 'Hex bolt', 4, 'Drive belt', 5, 'Side "
             "frame', 6, 'Geared motor', 7, 'Enamel paint', 8, 'Guard rail', 'Control box') || ' ' || :I, :CAT, "
             "'EA', :M, " + Price(":I") + ", " + Cost(":I") + ", " + Cost(":I") + ", " + Cost(":I") +
             ", IIF(:CAT = 'RAW', 'YARD', 'MAIN'), IIF(:CAT = 'RAW', 'YARD', 'MAIN'), 'STD', 3 + " + Pick(":I", 3, 20) +
             ", IIF(:M = 'M', 1 + " + Pick(":I", 4, 5) + ", 0), 10 * " + Pick(":I", 5, 10) + ", 50 * (1 + " +
             Pick(":I", 6, 10) + "), IIF(" + Pick(":I", 7, 50) + " = 0, 'Inactive', 'Active'), " +
             Day("1826 + " + Pick(":I", 8, 700)) + ", IIF(:M = 'M', NULL, " + SuppName(Pick(":I", 9, s_.Suppliers)) +
             "), IIF(:M = 'M', " + Level(":I") + ", IIF(MOD(:I, 10) IN (1, 2, 3), " + Level(":I") + " + 1, 0))); "
             "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, CHANGEDATE) VALUES (" + Key(2, ":I") + ", :C, " +
             Price(":I") + ", " + Day(Pick(":I", 10, 1826)) + "); "
             // Some items carry a colour, held in two values of their stock.
             "IF (MOD(:I, 50) = 7) THEN INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, UNIQNO, CTYPE) VALUES (:C, "
             "'COLOR', 'F', " + Key(3, ":I") + ", 'Text');");
  }

  // Every tenth item is made: its bill holds the made item below it in its chain of six (unless it is the lowest)
  // and two or three bought items, on a routing of two sequences.
  void Bills() {
    // Rounded up, because item 0 is made too: 60 items hold six made ones, 0 to 50, and 61 items
    // hold seven.
    const int made = (s_.Items + 9) / 10;
    Loop("bills", made, 2000, "DECLARE P VARCHAR(30); DECLARE ITEM BIGINT; DECLARE L INTEGER; DECLARE K INTEGER;",
         "ITEM = 10 * :I; P = " + ItemCode(":ITEM") + "; L = " + Level(":ITEM") +
             "; INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, UOM, DEFAULTMETHOD, BOM_TYPE, CREATEDATE) VALUES (" +
             Key(4, ":I") + ", :P, 'Bill of ' || :P, 'EA', 'STD', 'B', " + Day("1826") +
             "); INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT, "
             "STATUS_DT) VALUES (" + Key(5, ":I") + ", " + Key(4, ":I") + ", 'STD', 'C', 1, :P, 'Standard method', " +
             Day("1826") +
             "); INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, "
             "PARTSHOUR, UTILIZATION, ISOUTSIDE, BACKFLUSH, DAYSFSTA) VALUES (" + Key(6, "2 * :I") + ", " +
             Key(5, ":I") +
             ", '10 CUT', 'Cut and prepare', 'SAW', NULL, 0.25, 20, 1, 'F', 'F', 0); INSERT INTO BOMSTAGES (STAGEUID, "
             "BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, PARTSHOUR, UTILIZATION, ISOUTSIDE, "
             "BACKFLUSH, DAYSFSTA) VALUES (" + Key(6, "2 * :I + 1") + ", " + Key(5, ":I") +
             ", '20 ASSY', 'Assemble', 'ASSEMBLY', NULL, 0.5, 4, 1, 'F', 'F', 0); K = 1; WHILE (K <= 3 + IIF(:L < 5 AND "
             ":ITEM + 10 < " + N(s_.Items) + ", 1, 0)) DO BEGIN INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, "
             "METHOD, CITEMCODE, INVTYPE, QTY, USAGE, UOM, STAGEID, INOUT, LINNO, DESCRIPT, DESCTYPE, FIXORVAR, "
             "SCRPERCE, COSTRATIO) VALUES (" + Key(7, "4 * :I + :K") + ", " + Key(5, ":I") + ", :P, 'STD', " +
             ItemCode("IIF(:K = 4, :ITEM + 10, MINVALUE(:ITEM + :K, " + N(s_.Items - 1) + "))") +
             ", 'S', 1 + MOD(:K, 3), 1 + MOD(:K, 3), 'EA', IIF(:K = 4, '20 ASSY', '10 CUT'), 'Input', :K + 1, "
             "'Component ' || :K, 'MAT', 'V', 0, 0); K = K + 1; END");
  }

  // The last statement here reads the suppliers and costs that Items stored, so Items must have
  // run.
  void Parties() {
    Loop("customers", s_.Customers, 2000, "DECLARE C VARCHAR(50);",
         "C = " + CustName(":I") +
             "; INSERT INTO CUST (CUSTNAME, CUSTID, CUSTADD1, CUSTADD3, CUSTSTATE, CUSTACODE, CONTACT, PHONE, EMAIL, "
             "CREATEDATE, CUSTSTATUS, FCURRENCY, CURCODE, TERMSDESC, DAYS, EOM, TAXCODE, TAXMATRIX, TAXGRP, TYPES, "
             "CREDITLIMIT, CHECK_CREDIT_LIMIT, LOCID, REF2) VALUES (:C, " + Code("C", ":I", s_.Customers) +
             ", :I || ' Market Street', DECODE(" + Pick(":I", 11, 6) +
             ", 0, 'Port Town', 1, 'Northfield', 2, 'Ironton', 3, 'Springfield', 4, 'Riverside', 'Lakeview'), 'CA', "
             "'9' || LPAD(" + Pick(":I", 12, 10000) + ", 4, '0'), 'Buyer ' || :I, '555 ' || LPAD(" +
             Pick(":I", 13, 10000) + ", 4, '0'), 'orders' || :I || '@customer.invalid', " + Day("1900") +
             ", IIF(" + Pick(":I", 14, 40) + " = 0, 'In-Active', 'Active'), 'USD', 'USD', '30 Days', 30, 'F', 'GST', "
             "'F', 'STD', IIF(MOD(:I, 3) = 0, 'RETAIL', 'TRADE'), 20000, 'F', 'MAIN', IIF(MOD(:I, 2) = 0, 'WEST', "
             "'NORTH')); INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, DESCRIPT, CPOSITION, PHONE, EMAIL) VALUES "
             "(" + Key(8, "2 * :I") + ", :C, 'Buyer ' || :I, 'Orders', 'Buyer', '555 0100', 'orders' || :I || "
             "'@customer.invalid'); INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, DESCRIPT, CPOSITION, PHONE, "
             "EMAIL) VALUES (" + Key(8, "2 * :I + 1") + ", :C, 'Accounts ' || :I, 'Accounts', 'Accounts payable', "
             "'555 0101', 'accounts' || :I || '@customer.invalid');");
    // Whole-number division gives five rows in a row to each customer: rows 0 to 4 go to customer
    // 0, rows 5 to 9 to customer 1. The item and its price use the same pick with salt 15, which
    // makes the contract price 90 percent of the price of that very item.
    Loop("customer prices", 5LL * s_.Customers, 5000, "",
         "INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE, NOTE) VALUES (" +
             Key(9, ":I") + ", " + CustName(":I / 5") + ", " + ItemCode(Pick(":I", 15, s_.Items)) + ", " +
             Price(Pick(":I", 15, s_.Items)) + " * 0.9, 0, 'F', " + Day(Pick(":I", 16, 1800)) +
             ", 'Contract price');");
    // One contact for each supplier, so its key is the row number alone. Items already names
    // suppliers through SuppName, with numbers picked below the same count.
    Loop("suppliers", s_.Suppliers, 1000, "DECLARE S VARCHAR(50);",
         "S = " + SuppName(":I") +
             "; INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS, TYPES, TERMSDESC, DAYS, EOM, FCURRENCY, "
             "CONTACT, PHONE, EMAIL, SUPPADD1, SUPPADD3, SUPPSTATE, SUPPACODE, TAXCODE, TAXMATRIX, TAXGRP, SUPPID, "
             "CREATEDATE) VALUES (:S, :S || ' Inc', 'Active', IIF(MOD(:I, 5) = 0, 'SERVICE', 'MATERIAL'), '30 Days', "
             "30, 'F', 'USD', 'Sales ' || :I, '555 0200', 'sales' || :I || '@supplier.invalid', :I || ' Foundry Road', "
             "'Ironton', 'OH', '45638', 'GST', 'F', 'STD', " + Code("S", ":I", s_.Suppliers) + ", " + Day("1900") +
             "); INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, CPOSITION, PHONE, DESCRIPT, EMAIL) VALUES (" +
             Key(10, ":I") + ", :S, 'Sales ' || :I, 'Sales', '555 0200', 'Orders', 'sales' || :I || "
             "'@supplier.invalid');");
    // Made from the ITEM rows rather than from a loop, so the supplier and cost agree with the
    // item. The key takes the digits of the code from its third character: IT00042 gives
    // 11000000042. The cast needs codes that begin with IT to be the generator's own, with digits
    // after the prefix. Made items have no supplier and drop out.
    db_.ExecuteImmediate(
        "INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, PERBASE, FROMDATE, USEFORMULA, NOTE) SELECT " + N(11 * kKey) +
        " + CAST(SUBSTRING(ITEMCODE FROM 3) AS BIGINT), SUPPLIER, ITEMCODE, COST, 0, " + Day("1000") +
        ", 'F', 'List price' FROM ITEM WHERE ITEMCODE STARTING WITH 'IT' AND SUPPLIER IS NOT NULL");
  }

  // An order's line n (0 from the first): its item, quantity and price.
  std::string LineItem(const std::string& order, const std::string& n) const {
    // Sixteen numbers are set aside for each order, and an order has at most ten lines, so no two
    // lines share one. The result is an item number, which still has to go through ItemCode.
    return Pick(order + " * 16 + " + n, 20, s_.Items);
  }

  // The sales orders over five years, the older ones shipped, invoiced and (mostly) paid.
  void SalesOrders() {
    // An order's age sets all the rest: AGE falls from 1826 days for order 0 to 1 for the last
    // order at full size. Above 30 days an order is closed, shipped and invoiced, the invoice
    // dated 7 days after the order; above 75 days it is also paid, on day 40, except for about one
    // in 33. Both limits lie beyond the dates they lead to, so no invoice or payment falls after
    // the end date.
    const long long orders = s_.Orders;
    Loop("sales orders", orders, 2000,
         "DECLARE J VARCHAR(10); DECLARE C VARCHAR(50); DECLARE AGE INTEGER; DECLARE OD DATE; DECLARE L INTEGER; "
         "DECLARE N INTEGER; DECLARE IT BIGINT; DECLARE Q DOUBLE PRECISION; DECLARE P DOUBLE PRECISION; DECLARE "
         "NETT DOUBLE PRECISION; DECLARE DONE CHAR(1); DECLARE PAID CHAR(1);",
         "J = 'SO' || (100000 + :I); C = " + CustName(Pick(":I", 21, s_.Customers)) + "; AGE = 1826 - (1826 * :I) / " +
             N(orders) + "; OD = " + Day(":AGE") + "; L = 3 + " + Pick(":I", 22, 8) +
             "; DONE = IIF(:AGE > 30, 'T', 'F'); PAID = IIF(:AGE > 75 AND " + Pick(":I", 23, 33) +
             " <> 0, 'T', 'F'); "
             "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, CONTACT, "
             "CUSTADD1, CUSTADD3, LOCATION, CRETDATE, STARDATE, NEEDDATE, CLOSEDATE, INVDATE, FCURRENCY, CURRATE, "
             "TAXACTC, TAXORIGIN_ID, COMPGRP, TERMSDESC, DAYS, EOM, PONUMBER, JOBS_SALES_ORDER_DATE, JOBS_CREATETIME) "
             "VALUES (:J, 'Order ' || :I, 'SO', IIF(:DONE = 'T', 'CLOSED', 'ORDERED'), 'F', :C, :C, :C, 'Buyer', "
             "'Market Street', 'Port Town', 'MAIN', :OD, :OD, DATEADD(21 DAY TO :OD), IIF(:DONE = 'T', DATEADD(7 DAY "
             "TO :OD), NULL), IIF(:DONE = 'T', DATEADD(7 DAY TO :OD), NULL), 'USD', 1, 'GST', 3, 'STD', '30 Days', 30, "
             "'F', 'CPO-' || :I, :OD, :OD); INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS, STARTDATE, "
             "ENDDATE) VALUES (" + Key(12, ":I") + ", :J, 1, 'Scheduled', :OD, DATEADD(21 DAY TO :OD)); NETT = 0; "
             "N = 0; WHILE (N < L) DO BEGIN IT = " + LineItem(":I", ":N") + "; Q = 1 + " +
             Pick(":I * 16 + :N", 24, 20) + "; P = " + Price(":IT") +
             "; NETT = NETT + :Q * :P; INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, "
             "DESCRIPT, TYPES, UNIT, INOUT, QTY, ORDERQTY, ACTQTY, SHIPQTY, INVOICEQTY, CONSTANT, UNITPRCE, "
             "DISCOUNTPRICE, OLDPRICE, UNITCOST, CURCODE, CURRATE, FXUNITPRCE, TAXACTC, TAXORIGIN_ID, ITEMGRP, "
             "EXTPRICE, EXTCOST, TAX, UNITTAX, FXEXTPRICE, FXTAX, REQDATE, JOBDETL_EXPECTED_SHIP_DATE, BILLCUST, "
             "SUBCON_SERV_ELIGIBLE, JOBDETL_SOURCE, JOBDETL_CREATEDATE, JOBDETL_CREATETIME) VALUES (" +
             Key(13, ":I * 16 + :N") + ", :J, " + Key(12, ":I") + ", :N + 1, 'Stock', " + ItemCode(":IT") +
             ", 'Item ' || :IT, 'Stock', 'EA', 'Input', :Q, :Q, IIF(:DONE = 'T', :Q, 0), IIF(:DONE = 'T', :Q, 0), "
             "IIF(:DONE = 'T', :Q, 0), 1, :P, 0, :P, " + Cost(":IT") + ", 'USD', 1, :P, 'GST', 3, 'STD', :Q * :P, :Q * " +
             Cost(":IT") + ", :Q * :P * 0.15, :P * 0.15, :Q * :P, :Q * :P * 0.15, DATEADD(21 DAY TO :OD), "
             "DATEADD(21 DAY TO :OD), :C, 'F', 0, :OD, :OD); "
             "IF (:DONE = 'T') THEN INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, SORTNO, LINETYPE, "
             "REFID, DESCRIPT, TYPES, UNIT, QTY, ACTQTY, UNITPRCE, OLDPRICE, DISCOUNTPRICE, UNITCOST, ACTCOST, "
             "EXTPRICE, EXTCOST, TAX, FXUNITPRCE, FXTAX, FXEXTPRICE, TAXACTC, CONSTANT, DATEENTR) VALUES (" +
             Key(14, ":I * 16 + :N") + ", :J, 1, '', " + Key(13, ":I * 16 + :N") + ", :N + 1, 'Stock', " +
             ItemCode(":IT") + ", 'Item ' || :IT, 'Stock', 'EA', :Q, :Q, :P, :P, 0, " + Cost(":IT") + ", " +
             Cost(":IT") + ", :Q * :P, :Q * " + Cost(":IT") +
             ", :Q * :P * 0.15, :P, :Q * :P * 0.15, :Q * :P, 'GST', 1, DATEADD(7 DAY TO :OD)); N = N + 1; END "
             "IF (:DONE = 'T') THEN BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, STATUS, PRINT, "
             "INVDATE, DUEDATE, NETT, TAX, AMOUNT, FXNETT, FXTAX, FXAMOUNT, CURCODE, CURRATE, PERCENT, ACTPERC, "
             "DEPOSITS, NETAMOUNT, PAIDAMOUNT, FULLPAYDATE, CUSTNAME, SCUSTNAME, CUSTADD1, CUSTADD3, CONTACT, "
             "CUSTSTAMT, TERMSDESC, DAYS, EOM, TRIGGERRUN) VALUES (" + Key(15, ":I") +
             ", :J, 1, '', 'IN' || (1001 + :I), 'Printed', 'T', DATEADD(7 DAY TO :OD), DATEADD(37 DAY TO :OD), "
             ":NETT, :NETT * 0.15, :NETT * 1.15, :NETT, :NETT * 0.15, :NETT * 1.15, 'USD', 1, 100, 100, 0, 0, "
             "IIF(:PAID = 'T', :NETT * 1.15, 0), IIF(:PAID = 'T', DATEADD(40 DAY TO :OD), NULL), :C, :C, 'Market "
             "Street', 'Port Town', 'Buyer', 'Yes', '30 Days', 30, 'F', 'T'); IF (:PAID = 'T') THEN BEGIN INSERT "
             "INTO PAYMASTER (PAYMASTNO, CUSTOMER, PAYREF, PAYDATE, AMOUNT, PTYPE, AMTTOMATCH, AMTMATCHED, BANKCODE, "
             "CREATEDATE, CURCODE, FCAMOUNT, FCAMTTOMATCH, FCAMTMATCHED, FCRATE, PMST_PAY_METHOD) VALUES (" +
             Key(16, ":I") + ", :C, 'CHQ' || :I, DATEADD(40 DAY TO :OD), :NETT * 1.15, 'Cheque', 0, :NETT * 1.15, "
             "'CHEQUE', DATEADD(40 DAY TO :OD), 'USD', :NETT * 1.15, 0, :NETT * 1.15, 1, 'Cheque'); INSERT INTO "
             "PAYMENT (PAYMENTNO, REFNO, PAYMASTNO, JOBNO, AMOUNT, TAX, NETT, DESCRIPT, PAYREF, TYPES, BANKCODE, "
             "PAYDATE, CREATEDATE, POSTED) VALUES (" + Key(17, ":I") + ", " + Key(15, ":I") + ", " + Key(16, ":I") +
             ", :J || '-', :NETT * 1.15, :NETT * 0.15, :NETT, 'Payment', 'CHQ' || :I, 'Cheque', 'CHEQUE', "
             "DATEADD(40 DAY TO :OD), DATEADD(40 DAY TO :OD), 'T'); END END");
  }

  // Quotes go into the same JOBS, OPERATIONS and JOBDETL tables as orders, marked by ISQUOTE = 'T'
  // and a number that starts with QU. They use key ranges 18 and 19, apart from the orders' 12 and
  // 13.
  void Quotes() {
    // Each quote has three lines of five pieces, with four line keys set aside for it. The tax of
    // 0.75 times the price is 15 percent of five pieces. Dates run from 1826 days back towards the
    // end date, as for orders.
    Loop("quotes", s_.Quotes, 2000,
         "DECLARE J VARCHAR(10); DECLARE C VARCHAR(50); DECLARE OD DATE; DECLARE N INTEGER; DECLARE IT BIGINT;",
         "J = 'QU' || (100000 + :I); C = " + CustName(Pick(":I", 30, s_.Customers)) + "; OD = " +
             Day("1826 - (1826 * :I) / " + N(s_.Quotes)) +
             "; INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, "
             "CONTACT, LOCATION, CRETDATE, STARDATE, NEEDDATE, FCURRENCY, CURRATE, TAXACTC, TAXORIGIN_ID, COMPGRP, "
             "TERMSDESC, DAYS, EOM, JOBS_CREATETIME) VALUES (:J, 'Quote ' || :I, 'SO', 'QUOTED', 'T', :C, :C, :C, "
             "'Buyer', 'MAIN', :OD, :OD, DATEADD(30 DAY TO :OD), 'USD', 1, 'GST', 3, 'STD', '30 Days', 30, 'F', :OD); "
             "INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS, STARTDATE, ENDDATE) VALUES (" +
             Key(18, ":I") + ", :J, 1, 'Scheduled', :OD, DATEADD(30 DAY TO :OD)); N = 0; WHILE (N < 3) DO BEGIN "
             "IT = " + Pick(":I * 4 + :N", 31, s_.Items) +
             "; INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, UNIT, "
             "INOUT, QTY, ORDERQTY, CONSTANT, UNITPRCE, OLDPRICE, UNITCOST, CURCODE, CURRATE, FXUNITPRCE, TAXACTC, "
             "ITEMGRP, EXTPRICE, EXTCOST, TAX, FXEXTPRICE, REQDATE, JOBDETL_CREATEDATE) VALUES (" +
             Key(19, ":I * 4 + :N") + ", :J, " + Key(18, ":I") + ", :N + 1, 'Stock', " + ItemCode(":IT") +
             ", 'Item ' || :IT, 'Stock', 'EA', 'Input', 5, 5, 1, " + Price(":IT") + ", " + Price(":IT") + ", " +
             Cost(":IT") + ", 'USD', 1, " + Price(":IT") + ", 'GST', 'STD', 5 * " + Price(":IT") + ", 5 * " +
             Cost(":IT") + ", 0.75 * " + Price(":IT") + ", 5 * " + Price(":IT") +
             ", DATEADD(30 DAY TO :OD), :OD); N = N + 1; END");
  }

  // Make jobs of the made items: an output and three inputs from the bill, two sequences; the older ones issued,
  // worked and received, and closed.
  void MakeJobs() {
    // The same rounding as in Bills. A pick below this count, times ten, lands on a made item that
    // has a bill.
    const int made = (s_.Items + 9) / 10;
    Loop("make jobs", s_.Jobs, 2000,
         "DECLARE J VARCHAR(10); DECLARE IT BIGINT; DECLARE AGE INTEGER; DECLARE OD DATE; DECLARE ST VARCHAR(10); "
         "DECLARE N INTEGER; DECLARE Q DOUBLE PRECISION; DECLARE C BIGINT;",
         "J = 'MJ' || (100000 + :I); IT = 10 * " + Pick(":I", 40, made) + "; AGE = 1826 - (1826 * :I) / " +
             N(s_.Jobs) + "; OD = " + Day(":AGE") + "; Q = 5 + " + Pick(":I", 41, 20) +
             "; ST = IIF(:AGE > 20, 'CLOSED', IIF(:AGE > 5, 'RELEASED', 'NEW')); "
             "INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, LOCATION, CRETDATE, "
             "STARDATE, NEEDDATE, RELEDATE, FINIDATE, CLOSEDATE, FCURRENCY, CURRATE, JOBS_CREATETIME) VALUES (:J, "
             "'Make ' || " + ItemCode(":IT") + ", 'MJ', :ST, 'F', 'Vyx Sample Company', 'Vyx Sample Company', 'MAIN', "
             ":OD, :OD, DATEADD(10 DAY TO :OD), "
             "IIF(:ST <> 'NEW', :OD, NULL), IIF(:ST = 'CLOSED', DATEADD(8 DAY TO :OD), NULL), IIF(:ST = 'CLOSED', "
             "DATEADD(10 DAY TO :OD), NULL), 'USD', 1, :OD); INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS, "
             "STARTDATE, ENDDATE) VALUES (" + Key(20, ":I") +
             ", :J, 1, 'Scheduled', :OD, DATEADD(10 DAY TO :OD)); N = 0; WHILE (N < 4) DO BEGIN C = IIF(:N = 0, :IT, "
             "MINVALUE(:IT + :N, " + N(s_.Items - 1) +
             ")); INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, UNIT, "
             "INOUT, PRIMOUT, QTY, ORDERQTY, ACTQTY, ACTCOST, CONSTANT, UNITCOST, EXTCOST, STAGEID, REQDATE, "
             "JOBDETL_CREATEDATE) VALUES (" + Key(21, ":I * 4 + :N") + ", :J, " + Key(20, ":I") +
             ", :N + 1, 'Stock', " + ItemCode(":C") + ", 'Item ' || :C, 'Stock', 'EA', IIF(:N = 0, 'Output', "
             "'Input'), IIF(:N = 0, 'T', 'F'), :Q * IIF(:N = 0, 1, 2), :Q * IIF(:N = 0, 1, 2), IIF(:ST = 'CLOSED' OR "
             "(:ST = 'RELEASED' AND :N > 0), :Q * IIF(:N = 0, 1, 2), 0), " + Cost(":C") + ", 1, " + Cost(":C") +
             ", :Q * " + Cost(":C") + ", IIF(:N = 0, NULL, '10 CUT'), DATEADD(10 DAY TO :OD), :OD); "
             "IF (:ST = 'CLOSED' OR (:ST = 'RELEASED' AND :N > 0)) THEN INSERT INTO DETLENTR (UNUMBER, JOBNO, "
             "JOBDETNO, DATEENTR, UNIT, DESCRIPT, QTY, COST, POSTED, LOCATION, JOB_ISSUE_NUM) VALUES (" +
             Key(22, ":I * 4 + :N") + ", :J, " + Key(21, ":I * 4 + :N") + ", DATEADD(IIF(:N = 0, 8, 1) DAY TO :OD), "
             "'EA', 'Item ' || :C, :Q * IIF(:N = 0, 1, 2), " + Cost(":C") + ", 'T', 'MAIN', IIF(:N = 0, NULL, " +
             Key(23, ":I") + ")); N = N + 1; END IF (:ST <> 'NEW') THEN INSERT INTO JOB_ISSUES (JOB_ISSUE_NUM, "
             "JOB_ISSUE_DT, USERNAME) VALUES (" + Key(23, ":I") + ", DATEADD(1 DAY TO :OD), 'ADMIN'); N = 0; WHILE "
             "(N < 2) DO BEGIN INSERT INTO STAGE (REFNO, JOBNO, STAGE, DESCRIPT, SATAUS, STADATE, ESTDATE, "
             "WORKCENTERNAME, PROCESS_ID, SETUPHOURS, PARTSHOUR, UTILIZATION, STARTQTY, ORDERQTY, COMPQTY, LINENO, "
             "ISOUTSIDE, BACKFLUSH, LABORHOUR, LSETUPHOUR) VALUES (" + Key(24, ":I * 2 + :N") +
             ", :J, IIF(:N = 0, '10 CUT', '20 ASSY'), IIF(:N = 0, 'Cut and prepare', 'Assemble'), IIF(:ST = "
             "'CLOSED', 'Closed', IIF(:ST = 'RELEASED', 'Started', 'Open')), DATEADD(2 * :N DAY TO :OD), "
             "DATEADD(2 * :N + 2 DAY TO :OD), IIF(:N = 0, 'SAW', 'ASSEMBLY'), 'DEFAULT', 0.25 * (1 + :N), 20 / (1 + 4 "
             "* :N), 1, :Q, :Q, IIF(:ST = 'CLOSED', :Q, 0), :N + 1, 'F', 'F', IIF(:ST = 'NEW', 0, :Q / 10.0), 0); IF "
             "(:ST <> 'NEW') THEN INSERT INTO LABORENTRY (UNIID, REFNO, LABORHOUR, LSETUPHOUR, JOBNO, WORKDATE, EMPNO, "
             "COMPQTY, SCRAPQTY, BCOMPLETE, STAGE, JOBNAME, WORKCENTERNAME, LABORCOST, SETUPCOST) VALUES (" +
             Key(25, ":I * 2 + :N") + ", " + Key(24, ":I * 2 + :N") +
             ", :Q / 10.0, 0, :J, DATEADD(2 * :N + 1 DAY TO :OD), 1, IIF(:ST = 'CLOSED', :Q, 0), 0, IIF(:ST = "
             "'CLOSED', 'T', 'F'), IIF(:N = 0, '10 CUT', '20 ASSY'), 'Make job', IIF(:N = 0, 'SAW', 'ASSEMBLY'), :Q "
             "* 3, 0); N = N + 1; END");
  }

  // Age drives the purchase side as it does the sales orders: received on day 10 when older than
  // 14 days, invoiced on day 20 when older than 30, and paid on day 55 when older than 60, but for
  // about one in 40. Each limit lies beyond the day it leads to, so nothing is dated after the
  // end.
  void PurchaseOrders() {
    // Lines pick item numbers that end in 1, 2 or 3, which are the bought parts of the bills, held
    // to the last item number. The five receipt rows of an order share one UNIQFORREC, the key of
    // the first. NETT gathers over the lines and then becomes the supplier invoice. Whether an
    // invoice is paid is worked out again for the amounts, the date and the EXPENSEPAID row, with
    // salt 53 each time; change one and the invoice and its payment no longer agree.
    Loop("purchase orders", s_.PurchaseOrders, 2000,
         "DECLARE PO VARCHAR(20); DECLARE S VARCHAR(50); DECLARE AGE INTEGER; DECLARE OD DATE; DECLARE N INTEGER; "
         "DECLARE IT BIGINT; DECLARE Q DOUBLE PRECISION; DECLARE RECEIVED CHAR(1); DECLARE NETT DOUBLE PRECISION;",
         "PO = 'PO' || (100000 + :I); S = " + SuppName(Pick(":I", 50, s_.Suppliers)) + "; AGE = 1826 - (1826 * :I) / " +
             N(s_.PurchaseOrders) + "; OD = " + Day(":AGE") +
             "; RECEIVED = IIF(:AGE > 14, 'T', 'F'); INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, POTYPE, FUNCTIONS, "
             "DESCRIPT, RAISDATE, REQDATE, TAXBAC, TAXORIGIN_ID, CURCODE, CURRATE, CONTACT, PHONE, COMPGRP, "
             "PORDER_CREATETIME, INVFLAG, INVDATE) VALUES (:PO, :S, IIF(:RECEIVED = 'T', 'Closed', 'Opened'), 'PO', "
             "'Order', 'Stock for the shop', :OD, DATEADD(7 DAY TO :OD), 'GST', 5, 'USD', 1, 'Sales', '555 0200', "
             "'STD', :OD, IIF(:AGE > 30, 'T', 'F'), IIF(:AGE > 30, DATEADD(20 DAY TO :OD), NULL)); NETT = 0; N = 0; "
             "WHILE (N < 5) DO BEGIN IT = 10 * " + Pick(":I * 8 + :N", 51, (s_.Items + 9) / 10) + " + 1 + MOD(:N, 3); "
             "IT = MINVALUE(:IT, " + N(s_.Items - 1) + "); Q = 10 * (1 + " + Pick(":I * 8 + :N", 52, 10) +
             "); NETT = NETT + :Q * " + Cost(":IT") +
             "; INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, DESCRIPT, QTY, QTYR, UNIT, "
             "SUPPUM, MULTIPLIER, SUPPQTY, PRICE, EXTPRICE, TAXACTC, GST, TAXORIGIN_ID, FXPRICE, FXGST, FXEXTPRICE, "
             "FCURRENCY, EXRATE, CLOSED, FINALDELI, ITEMGRP, PODETL_DUEDATE, PODETL_REQDATE, PODETL_CREATETIME, "
             "MATCHED) VALUES (" + Key(30, ":I * 8 + :N") + ", :PO, 10 * (:N + 1), 'Stock', " + ItemCode(":IT") +
             ", " + ItemCode(":IT") + ", 'Item ' || :IT, :Q, IIF(:RECEIVED = 'T', :Q, 0), 'EA', 'EA', 1, :Q, " +
             Cost(":IT") + ", :Q * " + Cost(":IT") + ", 'GST', :Q * " + Cost(":IT") + " * 0.15, 5, " + Cost(":IT") +
             ", :Q * " + Cost(":IT") +
             " * 0.15, :Q * " + Cost(":IT") + ", 'USD', 1, :RECEIVED, :RECEIVED, 'STD', DATEADD(7 DAY TO :OD), "
             "DATEADD(7 DAY TO :OD), :OD, IIF(:AGE > 30, :Q, 0)); IF (:RECEIVED = 'T') THEN INSERT INTO PORECS (UNUM, "
             "UNIQU_, REFID, UNIQFORREC, PORECEIPTNO, PONUM, REFERENCE, PRICE, RDATE, QTYR, POSTED, LOCATION, "
             "DESCRIPT, UNIT, GLCOST, FXPRICE) VALUES (" + Key(31, ":I * 8 + :N") + ", " + Key(30, ":I * 8 + :N") +
             ", " + ItemCode(":IT") + ", " + Key(31, ":I * 8") + ", 1 + :I, :PO, 'Receipt of ' || :PO, " +
             Cost(":IT") + ", DATEADD(10 DAY TO :OD), :Q, 'T', 'MAIN', 'Item ' || :IT, 'EA', :Q * " + Cost(":IT") +
             ", " + Cost(":IT") + "); N = N + 1; END "
             // Its supplier invoice, paid after a month but for a few.
             "IF (:AGE > 30) THEN BEGIN INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, ORDDATE, GLPOSTDATE, "
             "SINVOICENO, REF, TAXACTC, TAXORIGIN_ID, NETT, TAX, TOTAL, DUEDATE, TERMSDESC, TERMDAYS, EOM, APPROAMT, "
             "AMOUNTPAID, FINALPAID, FULLPAYDATE, GENFROM) VALUES (" + Key(32, ":I") +
             ", :S, DATEADD(20 DAY TO :OD), DATEADD(20 DAY TO :OD), 'SI' || :I, :PO, 'GST', 5, :NETT, :NETT * 0.15, "
             ":NETT * 1.15, DATEADD(50 DAY TO :OD), '30 Days', 30, 'F', :NETT * 1.15, IIF(:AGE > 60 AND " +
             Pick(":I", 53, 40) + " <> 0, :NETT * 1.15, 0), IIF(:AGE > 60 AND " + Pick(":I", 53, 40) +
             " <> 0, :NETT * 1.15, 0), IIF(:AGE > 60 AND " + Pick(":I", 53, 40) +
             " <> 0, DATEADD(55 DAY TO :OD), NULL), 'PO'); INSERT INTO EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, "
             "FULL_ACCOUNT, NETT, TAX, TOTAL, TAXACTC, APPRO, REFID, EXPQTY, PONAME) VALUES (" + Key(33, ":I") + ", " +
             Key(32, ":I") + ", '2200', :NETT, :NETT * 0.15, :NETT * 1.15, 'GST', 'T', :PO, 1, :PO); IF (:AGE > 60 "
             "AND " + Pick(":I", 53, 40) + " <> 0) THEN INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, "
             "REVERSED, SUPPLIER, TOTAL, PDDATE, BANKCODE, POSTED, PAYREF, ORDDATE, DUEDATE, SINVOICENO, CHECKNO, "
             "NETT, TAX, PAYTYPE) VALUES (" + Key(34, ":I") + ", " + Key(32, ":I") +
             ", 'T', 'F', :S, :NETT * 1.15, DATEADD(55 DAY TO :OD), 'CHEQUE', 'T', 'Cheque ' || :I, DATEADD(20 DAY TO "
             ":OD), DATEADD(50 DAY TO :OD), 'SI' || :I, 100000 + :I, :NETT, :NETT * 0.15, 'Cheque'); END");
  }

  // The stock ledger: a beginning balance per item, then receipts, picks, issues, job receipts and adjustments
  // spread over the five years; then each item's quantity on hand is what its rows add up to.
  void StockLedger() {
    const long long rows = std::max<long long>(s_.StockRows, s_.Items);
    // After the beginning balances of 1000, a pick of ten sets the kind of row: three in ten are
    // receipts, three picks, and one each issues, job receipts, adjustments and transfers. Picks
    // and issues are negative. Order, job and purchase numbers come from the row number by
    // remainder, so they name rows that were made, though the item need not be on that document;
    // the lower bound of 1 keeps MOD from a zero divisor. Items whose number leaves 7 on division
    // by 50 alternate between RED and BLUE by row.
    Loop("stock ledger", rows, 10000,
         "DECLARE IT BIGINT; DECLARE K INTEGER; DECLARE Q DOUBLE PRECISION; DECLARE T VARCHAR(20);",
         "IT = IIF(:I < " + N(s_.Items) + ", :I, " + Pick(":I", 60, s_.Items) + "); K = " + Pick(":I", 61, 10) +
             "; T = IIF(:I < " + N(s_.Items) +
             ", 'BEGBAL', DECODE(:K, 0, 'POREC', 1, 'POREC', 2, 'POREC', 3, 'PICK', 4, 'PICK', 5, 'PICK', 6, 'ISSUE', "
             "7, 'JOBREC', 8, 'STKADJ', 'TRANSFER')); Q = IIF(:T = 'BEGBAL', 1000, (1 + " + Pick(":I", 62, 20) +
             ") * IIF(:T IN ('PICK', 'ISSUE'), -1, 1)); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, "
             "QTY, COST, REFERENCE, UNIQFORREC, USERNAME, AVGCOST, ITEMH_JOBNO, COLOR) VALUES (" + Key(40, ":I") + ", " +
             ItemCode(":IT") + ", IIF(MOD(:IT, 3) = 0 AND MOD(:IT, 10) <> 0, 'YARD', 'MAIN'), :T, IIF(:T = 'BEGBAL', " +
             Day("1826") + ", " + Day(Pick(":I", 63, 1826)) + "), :Q, " + Cost(":IT") +
             ", DECODE(:T, 'BEGBAL', 'Beginning Balance', 'POREC', 'PO' || (100000 + MOD(:I, " +
             N(std::max(1, s_.PurchaseOrders)) + ")), 'PICK', 'SO' || (100000 + MOD(:I, " + N(std::max(1, s_.Orders)) +
             ")), 'ISSUE', 'MJ' || (100000 + MOD(:I, " + N(std::max(1, s_.Jobs)) + ")), 'JOBREC', 'MJ' || (100000 + "
             "MOD(:I, " + N(std::max(1, s_.Jobs)) + ")), 'Adjustment'), " + Key(40, ":I") + ", 'ADMIN', " +
             Cost(":IT") + ", DECODE(:T, 'PICK', 'SO' || (100000 + MOD(:I, " + N(std::max(1, s_.Orders)) +
             ")), 'ISSUE', 'MJ' || (100000 + MOD(:I, " + N(std::max(1, s_.Jobs)) + ")), 'JOBREC', 'MJ' || (100000 + "
             "MOD(:I, " + N(std::max(1, s_.Jobs)) + ")), NULL), IIF(MOD(:IT, 50) = 7, IIF(MOD(:I, 2) = 0, 'RED', "
             "'BLUE'), NULL));");
    // Timed by hand, since these two statements do not go through Loop.
    const auto started = std::chrono::steady_clock::now();
    // Must follow the loop above, as the quantity is the sum of the rows it wrote. An item without
    // rows would get 0 and not null.
    db_.ExecuteImmediate(
        "UPDATE ITEM I SET QTYONHAND = COALESCE((SELECT SUM(H.QTY) FROM ITEMH H WHERE H.ITEMCODE = I.ITEMCODE), 0) "
        "WHERE I.ITEMCODE STARTING WITH 'IT'");
    // One location row for each generated item, the same place that Items gave it.
    db_.ExecuteImmediate(
        "INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) SELECT ITEMCODE, LOCATION FROM ITEM WHERE ITEMCODE STARTING "
        "WITH 'IT'");
    std::fprintf(stderr, "company of years: on hand, %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  // The general ledger in balanced pairs, posted in batches of 500 rows, with the ledger rows the batches posted;
  // and the rows of the last two weeks not posted yet.
  void GeneralLedger() {
    // An odd number of rows loses its last one, as rows are written in twos.
    const long long pairs = s_.LedgerRows / 2;
    // An SQL expression over P, a number from 0 to 7 that chooses both accounts and the journal
    // type.
    const std::string kind = Pick(":P", 70, 8);
    // A pair is a debit and a credit of the same amount and date, with keys 2 * P and 2 * P + 1,
    // so the ledger balances pair by pair and thus batch by batch. For kind 0 it debits 1100 and
    // credits 4000 as SALES; kind 7 takes the last, unnumbered choice of each DECODE. 250 pairs
    // make a batch: pair 251 belongs to batch 1 and writes rows 502 and 503. The account and type
    // lists are read by position, so they must keep the same order.
    Loop("general ledger", pairs, 10000,
         "DECLARE P BIGINT; DECLARE K INTEGER; DECLARE A DOUBLE PRECISION; DECLARE D DATE; DECLARE DR VARCHAR(40); "
         "DECLARE CR VARCHAR(40); DECLARE B BIGINT;",
         "P = :I; K = " + kind + "; A = (1000 + " + Pick(":P", 71, 500000) + ") / 100.0; D = " +
             Day(Pick(":P", 72, 1826)) + "; B = :P / 250; DR = DECODE(:K, 0, '1100', 1, '5000', 2, '1200', 3, "
             "'1000', 4, '2000', 5, '6' || (700 + " + Pick(":P", 73, 100) + "), 6, '1230', '1100'); CR = DECODE(:K, "
             "0, '4000', 1, '1200', 2, '2000', 3, '1100', 4, '1000', 5, '2000', 6, '5100', '2100'); INSERT INTO "
             "GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATECREATE, DATETRANS, SOURCEREF, OTHERREF, JTYPE, REFID1, "
             "LEDPOSTUID) VALUES (" + Key(50, "2 * :P") + ", :DR, :A, 0, :D, :D, 'B' || :B, 'Posting ' || :P, "
             "DECODE(:K, 0, 'SALES', 1, 'COGS', 2, 'PURCH', 3, 'RECEIPT', 4, 'PAYMENT', 5, 'EXPENSE', 6, 'LABOR', "
             "'TAX'), 'R' || :P, " + Key(51, ":B") + "); INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, "
             "DATECREATE, DATETRANS, SOURCEREF, OTHERREF, JTYPE, REFID1, LEDPOSTUID) VALUES (" +
             Key(50, "2 * :P + 1") + ", :CR, 0, :A, :D, :D, 'B' || :B, 'Posting ' || :P, DECODE(:K, 0, 'SALES', 1, "
             "'COGS', 2, 'PURCH', 3, 'RECEIPT', 4, 'PAYMENT', 5, 'EXPENSE', 6, 'LABOR', 'TAX'), 'R' || :P, " +
             Key(51, ":B") + ");");
    // Rounded up so that a last, part-filled batch has its row too: 1500000 pairs give 6000
    // batches and 50 pairs give one. The key is the one that GLFILE carries in LEDPOSTUID.
    Loop("posted batches", (pairs + 249) / 250, 10000, "",
         "INSERT INTO GLLEDPOSTHIST (LEDPOSTUID, GLNO, POSTDATE, STATUS, NOOFRECS, POSTMETHOD, EXPORTED) VALUES (" +
             Key(51, ":I") + ", 1 + :I, " + Day(Pick(":I", 74, 1826)) + ", 'Posted', 500, 'Batch', 'F');");
    // The column list shared by the two loops below. Each completes the VALUES in this order and
    // closes the bracket; they differ in their days and in the last three columns, which tell
    // whether and where a row was posted.
    const std::string ledgerRow =
        "INSERT INTO LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, DATETRANS, DATECREATE, REFTYPE1, REFID1, REFTYPE2, REFID2, "
        "OTHERREF, JOBNO, BACODE, SOURCEID, POST_BANK_OLDWAY, BEGBAL, TRANSPOSTED, POSTINGUID, POSTINGDATE) VALUES (";
    // Follows the row's key and fills TRANSTYPE and AMOUNT, from 10 to 2009.9, ending with a comma
    // for the dates.
    const std::string common =
        ", DECODE(" + Pick(":I", 75, 4) + ", 0, 'Picking', 1, 'JobIssues', 2, 'JobReceipts', "
        "'InventoryAdjustment'), (100 + " + Pick(":I", 76, 20000) + ") / 10.0, ";
    // The three dates use one salt, so a row is dated, created and posted on the same day. Its
    // batch is picked from those written above, with a lower bound of 1 so that the pick has a
    // divisor even when there are no pairs. SOURCEID is the key of a stock ledger row.
    Loop("posted ledger rows", s_.PostedLedgerTrans, 10000, "",
         ledgerRow + Key(52, ":I") + common + Day(Pick(":I", 77, 1826)) + ", " + Day(Pick(":I", 77, 1826)) +
             ", 'JOB TYPE', 'SO', 'ITEM CATEGORY', 'PARTS', 'Movement ' || :I, NULL, 'R', " + Key(40, ":I") +
             ", 'F', 'F', 'T', " + Key(51, Pick(":I", 78, std::max(1LL, (pairs + 249) / 250))) + ", " +
             Day(Pick(":I", 77, 1826)) + ");");
    // Picks from 14 days, so these rows fall 0 to 13 days before the end date. They have a key
    // range of their own, are marked 'F' and have neither batch nor posting date.
    Loop("unposted ledger rows", s_.UnpostedLedgerTrans, 10000, "",
         ledgerRow + Key(53, ":I") + common + Day(Pick(":I", 79, 14)) + ", " + Day(Pick(":I", 79, 14)) +
             ", 'JOB TYPE', 'SO', 'ITEM CATEGORY', 'PARTS', 'Movement ' || :I, NULL, 'R', " + Key(40, ":I") +
             ", 'F', 'F', 'F', NULL, NULL);");
  }

  // The last count is left open, with status New and unposted lines; earlier ones are updated and
  // posted.
  void StockCounts() {
    // At most 1000, the room that the key I * 1000 + N leaves each count, and at most the number
    // of items, so that no item comes twice in one count.
    const int lines = std::min(1000, s_.Items);
    // Each count goes on where the one before stopped and wraps at the last item: at full size 50
    // counts of 1000 lines go through the 50000 items once. The counted quantity is 999, 1000 or
    // 1001 against 1000 on hand, by the remainder of the line number, so a third of the lines show
    // no difference. A chunk is only ten counts because each may write 1000 lines.
    Loop("stock counts", s_.Counts, 10, "DECLARE N INTEGER; DECLARE IT BIGINT; DECLARE NEWEST CHAR(1);",
         "NEWEST = IIF(:I >= " + N(s_.Counts - 1) + ", 'T', 'F'); INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, "
             "STSTATUS, STMASTER_UPDATE_DATE) VALUES (" + Key(60, ":I") + ", 1 + :I, " +
             Day("1826 - (1826 * :I) / " + N(s_.Counts)) + ", 'Count ' || (1 + :I), IIF(:NEWEST = 'T', 'New', "
             "'Updated'), " + Day("1826 - (1826 * :I) / " + N(s_.Counts)) + "); N = 0; WHILE (N < " + N(lines) +
             ") DO BEGIN IT = MOD(:I * 1000 + :N, " + N(s_.Items) + ")" +
             "; INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, COST, QTYCOUNT, "
             "QTYDIFF, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (" + Key(61, ":I * 1000 + :N") +
             ", " + Key(60, ":I") + ", " + ItemCode(":IT") + ", 'Item ' || :IT, 'EA', IIF(MOD(:IT, 3) = 0 AND "
             "MOD(:IT, 10) <> 0, 'YARD', 'MAIN'), 1000, " + Cost(":IT") + ", 1000 + MOD(:N, 3) - 1, MOD(:N, 3) - 1, "
             "0, 0, IIF(:NEWEST = 'T', 0, 1)); N = N + 1; END");
  }

  // Finished MRP sessions, each of seven levels and a plan row for every made item and some bought ones.
  void Mrp() {
    // One plan row for every fifth item number: even rows fall on multiples of ten, the made
    // items, and odd rows on numbers ending in 5, which are bought. With 60 items that is twelve
    // rows, items 0 to 55.
    const int planned = std::max(1, s_.Items / 5);
    // Sessions lie a week apart and end a week before the end date: five of them start 35, 28, 21,
    // 14 and 7 days back. Each writes levels 0 to 6 under keys I * 8 + N, and the plan rows must
    // name one of these: a made item goes to its own bill level and a bought one to level 6, so
    // row 4 is item 20 at level 2 and row 5 is item 25 at level 6. One session makes one
    // statement, as it holds a plan row for a fifth of the items.
    Loop("MRP sessions", s_.MrpSessions, 1, "DECLARE N INTEGER; DECLARE D DATE;",
         "D = " + Day("7 * (" + N(s_.MrpSessions) + " - :I)") +
             "; INSERT INTO MRPBATCH (MRPBATCH_ID, MRPBATCH_USERID, MRPBATCH_START, MRPBATCH_FINISH, "
             "MRPBATCH_CURRSTATUS, MRPBATCH_CURRLEVEL, MRPBATCH_INTERVAL) VALUES (" + Key(70, ":I") +
             ", 1, :D, :D, 3, 6, 0); N = 0; WHILE (N < 7) DO BEGIN INSERT INTO MRPLEVEL (MRPLEVEL_ID, "
             "MRPLEVEL_BATCHID, MRPLEVEL_GENUSERID, MRPLEVEL_START, MRPLEVEL_STATUS, MRPLEVEL_LEVEL, MRPLEVEL_FINISH, "
             "MRPLEVEL_CONVUSERID) VALUES (" + Key(71, ":I * 8 + :N") + ", " + Key(70, ":I") +
             ", 1, :D, 2, :N, :D, 1); N = N + 1; END N = 0; WHILE (N < " + N(planned) + ") DO BEGIN INSERT INTO "
             "MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_CONVERT, MRPPLAN_CONVERTED, "
             "MRPPLAN_PLANQTY, MRPPLAN_ACTQTY, MRPPLAN_JOBSTART, MRPPLAN_JOBFINISH, MRPPLAN_REQUIRED, "
             "MRPPLAN_LEADTIME, MRPPLAN_JOBDAYS, MRPPLAN_SUPPLIER, MRPPLAN_JOBTYPE) VALUES (" +
             Key(72, ":I * " + N(planned) + " + :N") + ", " + Key(71, ":I * 8 + IIF(MOD(:N, 2) = 0, " +
             Level("5 * :N") + ", 6)") + ", " + ItemCode("MINVALUE(5 * :N, " + N(s_.Items - 1) + ")") +
             ", 1, 1, 10 + MOD(:N, 50), 10 + MOD(:N, 50), :D, DATEADD(3 DAY TO :D), DATEADD(5 DAY TO :D), 5, 2, "
             "IIF(MOD(:N, 2) = 0, NULL, " + SuppName("MOD(:N, " + N(s_.Suppliers) + ")") +
             "), IIF(MOD(:N, 2) = 0, 'MJ', NULL)); N = N + 1; END");
  }

  void NotesAndDocuments() {
    // Steps of seven spread the notes over the orders: 0, 7, 14 and so on, wrapping at the last
    // order. REFERENCE and JOBNO repeat the same expression, so both name the same order.
    Loop("notes", s_.Notes, 5000, "",
         "INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE, DESCRIP, CDATE, JOBNO, NOTES, STATUS) VALUES "
         "(" + Key(80, ":I") + ", 'JOB', 'SO' || (100000 + MOD(:I * 7, " + N(std::max(1, s_.Orders)) +
             ")), 'General', 'Call about order ' || :I, " + Day(Pick(":I", 90, 1826)) + ", 'SO' || (100000 + MOD(:I * "
             "7, " + N(std::max(1, s_.Orders)) + ")), 'The customer asked about delivery of order ' || :I || '.', "
             "IIF(MOD(:I, 4) = 0, 'Open', 'Closed'));");
    // Each document is a DOCSTORE row and a JOBDOC row that ties it to a make job by the
    // document's key. Documents are dealt out to the jobs in turn.
    Loop("documents", s_.Documents, 1000, "",
         "INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_CREATED, DOCSTORE_UPDATED, "
         "DOCSTORE_DATA, DOCSTORE_SIZE) VALUES (" + Key(81, ":I") + ", 'Drawing ' || :I, 'drawing' || :I || '.txt', " +
             Day(Pick(":I", 91, 1826)) + ", " + Day(Pick(":I", 91, 1826)) +
             ", 'Drawing ' || :I || ' of the job.', 0); INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, "
             "DOCFROM, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) VALUES (" + Key(82, ":I") + ", 'MJ' || (100000 + MOD(:I, " +
             N(std::max(1, s_.Jobs)) + ")), 'Drawing ' || :I, 'drawing' || :I || '.txt', 'JOB', 1, " + Key(81, ":I") +
             ");");
  }

  // What the numbers of new rows start from, the figures the screens keep, and the index statistics of a
  // database in use.
  void Finish() {
    // Table numbers in Key go up to 82, so the rows made here lie below 83 * kKey. Starting new
    // ids at 100 * kKey keeps them clear of these; a table number of 100 or more would break that.
    db_.ExecuteImmediate("SET GENERATOR NEXTUNIID TO " + N(100 * kKey));
    // One generator stands against three series, SO, QU and MJ, so it starts past the longest of
    // them. With 200000 orders the last number is 299999 and the generator is set to 300001.
    db_.ExecuteImmediate("SET GENERATOR JOBNO_GEN TO " + N(100000 + std::max({s_.Orders, s_.Quotes, s_.Jobs}) + 1));
    db_.ExecuteImmediate("SET GENERATOR PONO_GEN TO " + N(100000 + s_.PurchaseOrders + 1));
    db_.ExecuteImmediate("UPDATE SETUP SET NXINVNO = " + N(1001 + s_.Orders));
    const auto started = std::chrono::steady_clock::now();
    // The names are gathered first and the query goes out of scope before the statistics are set,
    // so no result stays open over the system table while its indexes are worked on.
    std::vector<std::string> indexes;
    {
      db::TQuery q;
      q.SetDatabase(&db_);
      // TRIM is needed because names in the system tables are padded with blanks. Indexes of the
      // system tables are left out.
      q.SQL = "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
      for (q.Open(); !q.Eof(); q.Next()) indexes.push_back(q.Fields(0).AsString());
    }
    // Firebird does not keep an index's selectivity up to date as rows come in, and its optimizer
    // chooses plans by it. Without this step the queries would be planned on the figures of the
    // small sample.
    for (const std::string& index : indexes) db_.ExecuteImmediate("SET STATISTICS INDEX " + index);
    std::fprintf(stderr, "company of years: index statistics, %.1f s\n",
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  // Not owned; the caller opens and closes it.
  db::TDatabase& db_;
  TCompanyOfYearsSize s_;
  int seed_;
  // Year, month and day as EndDate writes them, set between quotes in the SQL date literals.
  std::string end_;
  // Triggers that were active and have been turned off, in the order they are to be turned on
  // again.
  std::vector<std::string> switched_;
};

// A text of what the company depends on: generator version, factor, seed, end date, items, and the
// size and write time of the two databases it starts from. It is compared as a whole, so a rebuilt
// sample or a new month is enough to make the company again. A change to what the generator writes
// shows here only through kGeneratorVersion.
std::string Stamp(const TCompanyOfYearsSize& size, int seed, const std::string& end, const std::string& company,
                  const std::string& system) {
  std::ostringstream s;
  s << "generator " << kGeneratorVersion << "\nfactor " << Factor() << "\nseed " << seed << "\nend " << end
    << "\nitems " << size.Items << "\n";
  for (const std::string& file : {company, system}) {
    // With an error code a file that cannot be read gives a fixed odd value and not an exception.
    std::error_code ec;
    s << file << " " << fs::file_size(file, ec) << " "
      << fs::last_write_time(file, ec).time_since_epoch().count() << "\n";
  }
  return s.str();
}

// A file that is missing reads as empty text, which never equals a stamp, so a folder without one
// counts as not made.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The build's bench folder, where the programs are.
fs::path ProgramFolder() {
  // The link names the running program itself, so the folder does not depend on where it was
  // started. If it cannot be read, the current folder is used.
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : self.parent_path();
}

// Returns the folder of a finished company, making it first when the kept one does not match. The
// stamp is what marks it finished: it is removed before the work and written after it, all under
// the lock.
std::string MakeCompanyOfYears() {
  const TCompanyOfYearsSize size = TCompanyOfYearsSize::At(Factor());
  const int seed = Seed();
  const std::string end = EndDate();
  const fs::path templates = testing_support::TemplateFolder();
  // The sample lies in a folder beside the templates, while the System database comes from the
  // templates themselves.
  const std::string sample = (templates.parent_path() / "sample" / "company.fdb").string();
  const std::string system = (templates / "system.fdb").string();
  if (!fs::exists(sample)) throw std::runtime_error("no sample company at " + sample + " (ninja template_sample)");
  char name[64];
  // Factor and seed each get a folder of their own, such as factor-0.01-seed-1, so sizes can be
  // kept side by side. The end date is left out of the name: a new month overwrites the old
  // company and does not add another.
  std::snprintf(name, sizeof name, "factor-%g-seed-%d", Factor(), seed);
  const fs::path folder = ProgramFolder() / "company-of-years" / name;
  fs::create_directories(folder);
  // One program makes it; another that starts meanwhile waits for it and takes it.
  const int lock = open((folder / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // The call waits for as long as another program holds the lock. The lock goes with the open
  // file, so it ends with its program, and the file itself may stay in the folder.
  if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + folder.string());
  const std::string stamp = Stamp(size, seed, end, sample, system);
  // Checked after the lock is held, so a program that waited finds the stamp the other one just
  // wrote. The databases are looked for too, in case one was removed while the stamp stayed.
  if (ReadFile((folder / "stamp").string()) == stamp && fs::exists(folder / "company.fdb") &&
      fs::exists(folder / "system.fdb")) {
    close(lock);
    return folder.string();
  }
  std::fprintf(stderr, "company of years: making it at factor %g, seed %d, five years to %s in %s\n", Factor(), seed,
               end.c_str(), folder.c_str());
  const auto started = std::chrono::steady_clock::now();
  // Goes first, so that a run broken off at any later point leaves no stamp and the next one
  // starts over.
  fs::remove(folder / "stamp");
  // Built under another name in the same folder, so that the rename at the end is a change of name
  // and not a copy.
  const fs::path work = folder / "company.fdb.new";
  // Overwriting clears what a broken-off run may have left.
  fs::copy_file(sample, work, fs::copy_options::overwrite_existing);
  fs::copy_file(system, folder / "system.fdb", fs::copy_options::overwrite_existing);
  {
    db::TDatabase database("COMPANYOFYEARS");
    database.Location = work.string();
    // Asks that writes need not reach the disk one by one, which a bulk load gains from. A crash
    // can spoil the file, but then there is no stamp and it is made again.
    database.Params["FORCED WRITES"] = "OFF";
    database.Open();
    TGenerator(database, size, seed, end).Run();
    database.Close();
  }
  // Comes after the block above has closed the database, so the file is complete when it takes its
  // final name.
  fs::rename(work, folder / "company.fdb");
  // Written last. The stream is a temporary, so the file is closed by the end of this line, before
  // the lock is given up.
  std::ofstream(folder / "stamp") << stamp;
  // Keeps the size in the report from throwing when the company is already made.
  std::error_code ec;
  std::fprintf(stderr, "company of years: made in %.0f s, %.0f MB\n",
               std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
               static_cast<double>(fs::file_size(folder / "company.fdb", ec)) / 1e6);
  close(lock);
  return folder.string();
}

}  // namespace

// Scales the sizes of the full company, factor 1, and holds each to a minimum that keeps the
// generator's remainders and picks away from zero.
TCompanyOfYearsSize TCompanyOfYearsSize::At(double factor) {
  // Rounds, then applies the minimum: at factor 0.001 the items come to 50 and are raised to 60,
  // while the orders come to 200 and stay.
  auto n = [factor](double count, int least) {
    const double scaled = std::round(count * factor);
    return scaled < least ? least : static_cast<int>(scaled);
  };
  TCompanyOfYearsSize s{};
  // Sixty items are the least that hold one whole chain of six made items, 0 to 50, with the
  // bought parts of each.
  s.Items = n(50000, 60);
  s.Customers = n(5000, 5);
  s.Suppliers = n(1000, 3);
  s.Orders = n(200000, 20);
  s.Quotes = n(20000, 5);
  s.PurchaseOrders = n(40000, 10);
  s.Jobs = n(20000, 10);
  s.StockRows = n(2000000, 100);
  // Counts single rows, of which GeneralLedger makes half as many pairs.
  s.LedgerRows = n(3000000, 100);
  s.PostedLedgerTrans = n(500000, 50);
  s.UnpostedLedgerTrans = n(5000, 10);
  // Two at least, so there is a posted count beside the open one.
  s.Counts = n(50, 2);
  s.Notes = n(20000, 10);
  s.Documents = n(2000, 5);
  s.MrpSessions = n(5, 1);
  return s;
}

const std::string& CompanyOfYearsFolder() {
  // Made on the first call and kept for the life of the program, so later calls return at once. If
  // making it throws, nothing is kept and the next call tries again.
  static const std::string folder = MakeCompanyOfYears();
  return folder;
}

std::unique_ptr<testing_support::TempDatabases> CopyOfCompanyOfYears() {
  // Done before the variable is changed below, as making the company looks up the template folder
  // for itself.
  const std::string folder = CompanyOfYearsFolder();
  // The fixture copies its databases from the template folder the environment names.
  const char* before = std::getenv("BRUL_TEMPLATE_DIR");
  // Copied because the text that getenv points to may be gone once setenv has replaced it.
  const std::string kept = before ? before : "";
  // The environment belongs to the whole process, so no other thread should read or change it
  // until it is put back.
  setenv("BRUL_TEMPLATE_DIR", folder.c_str(), 1);
  std::unique_ptr<testing_support::TempDatabases> copy;
  try {
    // The variable needs to hold just while the fixture is constructed, which is when it copies
    // the databases.
    copy = std::make_unique<testing_support::TempDatabases>();
  } catch (...) {
    // Tests the pointer and not the kept text, so a variable that was unset is unset again and one
    // that was set but empty comes back empty.
    before ? setenv("BRUL_TEMPLATE_DIR", kept.c_str(), 1) : unsetenv("BRUL_TEMPLATE_DIR");
    throw;
  }
  before ? setenv("BRUL_TEMPLATE_DIR", kept.c_str(), 1) : unsetenv("BRUL_TEMPLATE_DIR");
  return copy;
}

}  // namespace bench_support
