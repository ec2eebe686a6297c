/*
 * Fills a temporary company database with a small, linked set of trading records, opens one
 * analysis form in a chosen state and saves a picture of it as a PNG. The page string picks the
 * form and how far it is stepped through. Sales rows are seeded for every page, while the
 * purchasing and lot pages add their own rows on top. Seeding comes before the form is built, so
 * the form opens on a database that already holds the data. A shared lambda then shows the form,
 * takes the picture and sets the exit code.
 */
#include "apps/screenshot/cascade_dv_demo.h"

#include <memory>

#include "areas/analysis/operations/inventory_trxns_lot_ser_dv.h"
#include "areas/analysis/operations/item_sources_dv.h"
#include "areas/analysis/operations/po_invoices_dv.h"
#include "areas/analysis/sales/shipments_dv.h"
#include "areas/analysis/sales/so_invoices_dv.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"
#include "testing/item_hist_chars.h"

// Returns 0 when the PNG was produced and 1 otherwise. A page name that matches no branch is not
// an error: it ends in the last branch and gives the shipments form. Most seed rows are plain
// inserts with fixed keys, so the function expects databases that do not hold these rows yet.
int CascadeDVDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                  const std::string& page) {
  // The statements run in list order, parents before the rows that refer to them. S1001 orders 40
  // BOLT-10, ships 20 and invoices those 20, so it stays half delivered; S1002 has all 100 NUT-10
  // on a shipment with SHIPPED 'F'. Dates count back from current_date, so the records keep the
  // same age on any day. Adjacent string literals join into one statement, so the commas alone
  // separate entries.
  for (const char* sql : {
           "insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values ('SO', 'Sales', 'Sales Orders')",
           "insert into JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) values ('COUNTER', 'Counter', 'Sales Orders')",
           "update or insert into CUSTTYPE (CUSTTYPE) values ('Retail') matching (CUSTTYPE)",
           "update or insert into CUSTTYPE (CUSTTYPE) values ('Trade') matching (CUSTTYPE)",
           "insert into CUST (CUSTNAME, TRADINGNAME, TYPES) values ('Harbour Marine', 'Harbour', 'Trade')",
           "insert into CUST (CUSTNAME, TRADINGNAME, TYPES) values ('Acme Hardware', 'Acme', 'Retail')",
           "update or insert into ICATEG (CATEGORY, DESCRIPT) values ('FASTENERS', 'Fasteners') matching (CATEGORY)",
           "update or insert into ICATEG (CATEGORY, DESCRIPT) values ('SERVICE', 'Service') matching (CATEGORY)",
           "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, ITEMSTATUS, CUSTMADE, UOM) values "
           "('BOLT-10', 'BOLT-10', 'Hex bolt M10', 'FASTENERS', 'Active', 'F', 'EA')",
           "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, ITEMSTATUS, CUSTMADE, UOM) values "
           "('NUT-10', 'NUT-10', 'Hex nut M10', 'FASTENERS', 'Active', 'F', 'EA')",
           "insert into DESCRIPT (ID, DESCRIPT, CATEGORY, TYPES) values ('FITTING', 'Fitting', 'SERVICE', 'Labour')",
           "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, SCUSTNAME) values ('S1001', 'SO', 'Harbour Marine', "
           "'Harbour Marine')",
           "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, SCUSTNAME) values ('S1002', 'COUNTER', 'Acme Hardware', "
           "'Acme Hardware')",
           "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY) values (1, 'S1001', 1, "
           "'Stock', 'Stock', 'BOLT-10', 40)",
           "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY) values (2, 'S1001', 2, "
           "'Descriptor', 'Labour', 'FITTING', 1)",
           "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, QTY) values (3, 'S1002', 1, "
           "'Stock', 'Stock', 'NUT-10', 100)",
           "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPDATE, SUBNO, SHIPNOKEY, SHIPPED) values (1, 'S1001', 1, "
           "current_date - 3, '0', 'S1001-1', 'T')",
           "insert into SHIPMASTER (UNIID, JOBNO, SHIPNO, SHIPDATE, SUBNO, SHIPNOKEY, SHIPPED) values (2, 'S1002', 1, "
           "current_date - 1, '0', 'S1002-1', 'F')",
           "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, SHIPQTY) values (1, 1, 'S1001', "
           "1, 1, 'BOLT-10', 20)",
           "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, SHIPQTY) values (2, 1, 'S1001', "
           "2, 2, 'FITTING', 1)",
           "insert into SHIPDETL (UNIID, SHIPUNIID, JOBNO, JOBDETNO, SORTNO, REFID, SHIPQTY) values (3, 2, 'S1002', "
           "3, 1, 'NUT-10', 100)",
           "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, SCUSTNAME, STATUS, INVUNINO, INVDATE) values "
           "(1, 'S1001', 1, '0', 'Harbour Marine', 'Harbour Marine', 'Printed', 'INV-1', current_date - 2)",
           "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, LINETYPE, TYPES, REFID, QTY) values (1, "
           "'S1001', 1, '0', 1, 'Stock', 'Stock', 'BOLT-10', 20)",
           "insert into INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, INVDETLNO, LINETYPE, TYPES, REFID, QTY) values (2, "
           "'S1001', 1, '0', 2, 'Freeform', 'Freeform', 'MISC', 1)",
       })
    databases.Company().Execute(sql);
  // Starts as failure, so only a successful grab can turn the exit code to 0.
  int result = 1;
  // Captures by reference and takes the form by reference, so ownership stays with the calling
  // branch, whose unique_ptr keeps the form alive until the grab is done.
  const auto grab = [&](coreui::TVyxForm& form) {
    form.Show();
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {&form}, output) ? 0 : 1;
  };
  // Both purchasing pages share one extra seed and differ only in the form they open.
  if (page == "itemsources" || page == "poinvoices") {
    // CURCODES is emptied first so that USD ends up as the one row marked default. The two ITEM
    // updates need the items from the first seed. BOLT-10 gets two supplier codes and one
    // manufacturer code, NUT-10 a single supplier code. The supplier invoice bills 40 at 0.35,
    // which is 14.00.
    for (const char* sql : {
             "delete from CURCODES",
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'US Dollar', 'Y', "
             "'T')",
             "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('EUR', 'Euro', 'N', 'T')",
             "insert into SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) values ('Coastal Steel', 'Coastal', 'USD')",
             "insert into SUPPLIER (SUPPNAME, TRADINGNAME, FCURRENCY) values ('Rhine Fasteners', 'Rhine', 'EUR')",
             "insert into MANUFACTURERS (MANUNAME, MANUID) values ('Boltworks', 1)",
             "update ITEM set SUPPLIER = 'Coastal Steel', MANUFACTURER = 'Boltworks' where ITEMCODE = 'BOLT-10'",
             "update ITEM set SUPPLIER = 'Rhine Fasteners' where ITEMCODE = 'NUT-10'",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (1, 'BOLT-10', 'Supplier', "
             "'Coastal Steel', 'CS-M10')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (2, 'BOLT-10', 'Supplier', "
             "'Rhine Fasteners', 'RF-10')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (3, 'NUT-10', 'Supplier', "
             "'Rhine Fasteners', 'RF-N10')",
             "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (4, 'BOLT-10', "
             "'Manufacturer', 'Boltworks', 'BW-1010')",
             "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('PO100', 'Coastal Steel', 'Printed', "
             "current_date - 9)",
             "insert into PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE) values (1, 'PO100', 1, 'Stock', 'BOLT-10')",
             "insert into SUPPINV (UNO, INVNO, SUPPNAME, INVDATE) values (1, 'CS-4411', 'Coastal Steel', "
             "current_date - 2)",
             "insert into SUPPINVDEL (UIID, UNO, LUNO, PONUM, INVQTY, UPRICE) values (1, 1, 1, 'PO100', 40, 0.35)",
         })
      databases.Company().Execute(sql);
    if (page == "itemsources") {
      auto form = std::make_unique<analysis::TfrmItemSourcesDV>();
      form->Supplier.rbSome->SetChecked(true);
      // Entry 0 exists only when the list has rows; with an empty list nothing is ticked and the
      // picture is still taken.
      if (form->Supplier.chkList->Items().Count() > 0) form->Supplier.chkList->SetChecked(0, true);
      grab(*form);
    } else {
      auto form = std::make_unique<analysis::TfrmPOInvoicesDV>();
      form->PO.rbSome->SetChecked(true);
      grab(*form);
    }
  } else if (page == "lotsertrxns") {
    // The column has to exist before the ITEMH insert below names it. The same text, EXPIRY, links
    // the column, the ITEMCHAR and ITEMUDF rows and the value typed into the form.
    testing_support::AddItemHistCharColumn(databases.Company(), "EXPIRY", false, "TIMESTAMP");
    for (const char* sql : {
             "insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS, CTYPE) values ('EXPIRY', 'Expiry Date', "
             "'F', 'A', 'Date')",
             "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('BOLT-10', 'EXPIRY')",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, EXPIRY) values (1, 'BOLT-10', "
             "'MAIN', 'POREC', current_timestamp, 40, 0.35, current_date + 180)",
         })
      databases.Company().Execute(sql);
    auto form = std::make_unique<analysis::TfrmInventoryTrxnsLotSerDV>();
    form->CharID.rbOne->SetChecked(true);
    form->CharID.edt->SetText("EXPIRY");
    // The text is set from code rather than typed, so the exit handler is called directly, after
    // the text is in place and before moving on.
    form->gbCharIDExit();
    form->btnNext->Click();
    form->CharDate.rbRange->SetChecked(true);
    grab(*form);
  } else if (page == "invoices2") {
    auto form = std::make_unique<analysis::TfrmSalesOrderInvoicesDataView>();
    form->rbDetail->SetChecked(true);
    form->btnNext->Click();
    // The seeded invoice has a matching Freeform line, MISC, beside its stock line.
    form->chkFreeform->SetChecked(true);
    grab(*form);
  } else {
    auto form = std::make_unique<analysis::TfrmShipmentsDV>();
    form->rbDetail->SetChecked(true);
    form->SOType.rbSome->SetChecked(true);
    form->SOType.chkList->SetChecked(0, true);
    // Only shipments2 steps past the first page; other names reach the same grab with the form
    // still there.
    if (page == "shipments2") {
      form->btnNext->Click();
      form->chkDesc->SetChecked(true);
    }
    grab(*form);
  }
  // The branch's form is already destroyed here and the result is settled, so this handles
  // remaining messages while the caller's app and databases still exist.
  ui::Application().ProcessMessages();
  return result;
}
