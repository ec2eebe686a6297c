#pragma once
// Suppliers Acme, Beta and Zeta; orders P1 (Acme, open), P2 (Beta, closed), P3 (Zeta), P4 (Beta, no lines) and P5
// (Zeta, raised in February); lines of every kind with their receipts (posted, unposted and reversed) and
// supplier-invoice lines.
#include "areas/analysis/sales/tests/sales_report_fixture.h"
#include "platform/ui/model/application.h"

namespace analysis_tests {

class PurchasingReportTest : public SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    Exec({
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME, SUPPID) values ('Acme', 'Acme Trading', '1')",
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME, SUPPID) values ('Beta', 'Beta Supplies', '2')",
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME, SUPPID) values ('Zeta', 'Zeta Parts', '3')",
        "insert into DESCRIPT (ID, DESCRIPT, TYPES) values ('FRT', 'Freight', 'SHIP')",
        "insert into DESCRIPT (ID, DESCRIPT, TYPES) values ('SVC', 'Service', 'Service')",
        "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE, NOTE) values ('P1', 'Acme', 'Open', "
        "'2026-03-10 10:00:00', 'First order')",
        "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('P2', 'Beta', 'Closed', '2026-03-15 09:00:00')",
        "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('P3', 'Zeta', 'Open', '2026-03-15 18:00:00')",
        "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('P4', 'Beta', 'Open', '2026-03-12 08:00:00')",
        "insert into PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) values ('P5', 'Zeta', 'Open', '2026-02-01 08:00:00')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT, UNIT, QTY, PRICE, EXTPRICE, GST, NOTE) values "
        "(1, 'P1', 'Stock', 'WIDGET', 'Widget', 'EA', 1, 10, 10, 1.5, 'Blue ones')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT, UNIT, QTY, EXTPRICE) values "
        "(2, 'P1', 'Stock', 'GADGET', 'Gadget', 'EA', 5, 12.5)",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, CLOSED) values (3, 'P1', 'Stock', 'CLOSEDLN', 'T')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE) values (4, 'P1', 'SHIP', 'POSTAGE')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT) values (5, 'P1', 'Descriptor', 'FRT', 'Freight')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT) values (6, 'P1', 'Descriptor', 'SVC', 'Service')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT, EXTPRICE) values "
        "(7, 'P2', 'Stock', 'WIDGET', 'Widget', 7)",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT) values (8, 'P3', 'Stock', 'WIDGET', 'Widget')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT, UNIT) values (9, 'P5', 'Stock', 'BOLT', 'Bolt', 'EA')",
        "insert into PODETL (UNIQU_, PONUM, TYPES, REFERENCE, DESCRIPT, UNIT) values (10, 'P5', 'Stock', 'NUT', 'Nut', 'EA')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, LOCATION, POSTED) values "
        "(1, 1, 101, '2026-03-15 16:30:00', 1, 10.004, 'MAIN', 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, LOCATION, POSTED) values "
        "(2, 2, 102, '2026-03-14 09:00:00', 5, 2, 'MAIN', 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(3, 3, 103, '2026-03-10 09:00:00', 1, 5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(4, 4, 104, '2026-03-10 09:00:00', 1, 5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(5, 5, 105, '2026-03-10 09:00:00', 1, 5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(6, 6, 106, '2026-03-10 09:00:00', 1, 5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, LOCATION, POSTED) values "
        "(7, 7, 107, '2026-03-15 11:00:00', 1, 3, 'MAIN', 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, LOCATION, POSTED) values "
        "(8, 8, 108, '2026-03-15 10:00:00', 1, 2, 'EAST', 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, LOCATION, REVERSE) values "
        "(9, 8, 109, '2026-03-15 10:30:00', 3, 2, 'EAST', 'T')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(10, 9, 110, '2026-03-31 23:30:00', 2, 1.5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(11, 9, 111, '2026-03-31 08:00:00', 1, 1.5, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(12, 10, 112, '2026-03-20 08:00:00', 2, 3, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(13, 10, 113, '2026-03-21 08:00:00', -2, 4, 'Posted')",
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, RDATE, QTYR, PRICE, POSTED) values "
        "(14, 9, 114, '2026-04-01 00:00:00', 1, 1.5, 'Posted')",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (1, 1, 10.006, 1)",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (2, 2, 10.001, 1)",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (3, 7, 5, 1)",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (4, 8, 4, 1)",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (5, 9, 6, 1)",
        "insert into SUPPINVDEL (UIID, LUNO, UPRICE, INVQTY) values (6, 10, -2, 1)",
    });
  }
  void TearDown() override {
    ui::Application().ProcessMessages();
    SalesReportTest::TearDown();
  }
};

}  // namespace analysis_tests
