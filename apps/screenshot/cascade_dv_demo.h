#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The cascading criteria screens over a few shipments and invoices, saved as a PNG; 0 when saved. page
// "shipments1" and "shipments2" are the two pages of the shipments screen, "invoices2" the line page of the
// invoices screen with its Freeform box, "itemsources" the item sources screen with its currency controls and
// "poinvoices" the PO invoices screen, "lotsertrxns" the middle page of the lot/serial transactions screen
// for a date characteristic.
int CascadeDVDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                  const std::string& page);
