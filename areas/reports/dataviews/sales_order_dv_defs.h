#pragma once
// The fixed definitions of the sales-order data views: open orders and bookings, each per order and per
// line, and the lines picked or shipped but not yet invoiced or shipped. Their names are the keys of the
// saved layouts, system layouts included, and must not change.
#include <initializer_list>

#include "core/ui/dataviews/dv_def.h"

namespace reports {

// The pieces the quotes view's own definitions share with these: the nine order totals (shown), the hidden
// order columns from the sales region to the customer type (with the bill-to trading name when asked), the
// totals' money format with sums, and the formats of line fields (quantities, sums, prices, percentages and
// costs).
void AddSalesOrderTotalFields(coreui::TDVDef& def);
void AddSalesOrderAddressFields(coreui::TDVDef& def, bool billTradingName);
void FormatSalesOrderTotals(coreui::TDVDef& def);
void FormatSalesOrderLines(coreui::TDVDef& def, std::initializer_list<const char*> quantities,
                           std::initializer_list<const char*> sums);

class TSalesOrderOpenSummaryDVDef : public coreui::TDVDef {
 public:
  TSalesOrderOpenSummaryDVDef();
};

class TSalesOrderOpenDetailDVDef : public coreui::TDVDef {
 public:
  TSalesOrderOpenDetailDVDef();
};

class TSalesOrderBookingsSummaryDVDef : public coreui::TDVDef {
 public:
  TSalesOrderBookingsSummaryDVDef();
};

class TSalesOrderBookingsDetailDVDef : public coreui::TDVDef {
 public:
  TSalesOrderBookingsDetailDVDef();
};

class TSalesOrderPickNotInvDVDef : public coreui::TDVDef {
 public:
  TSalesOrderPickNotInvDVDef();
};

class TSalesOrderPickNotShipDVDef : public coreui::TDVDef {
 public:
  TSalesOrderPickNotShipDVDef();
};

class TSalesOrderShipNotInvDVDef : public coreui::TDVDef {
 public:
  TSalesOrderShipNotInvDVDef();
};

}  // namespace reports
