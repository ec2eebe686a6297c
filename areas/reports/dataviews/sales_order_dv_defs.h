#pragma once
// The fixed definitions of the sales-order data views: open orders and bookings, each per order and per
// line, and the lines picked or shipped but not yet invoiced or shipped. Their names are the keys of the
// saved layouts, system layouts included, and must not change.
#include "core/ui/dataviews/dv_def.h"

namespace reports {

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
