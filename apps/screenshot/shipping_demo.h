#pragma once
#include <string>

namespace qtui {
class TQtApplication;
}
namespace testing_support {
class TempDatabases;
}

// The order and job form on the Shipping page of a sample order with one shipment and its freight, saved as a
// PNG; 0 when saved.
int ShippingDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output);
