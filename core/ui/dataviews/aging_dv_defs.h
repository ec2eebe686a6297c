#pragma once
// The ageing views of receivables and payables and the customer-payments view. Detail views have a row per
// open invoice, summary views a row per customer or supplier; ageing by invoice date spreads the open amount
// over "0-30 Days" to "91+ Days", ageing by due date puts "Current" in front of "1-30 Days". Their names are
// the analysis types of their stored layouts: the past-due views hold their parent's fields under a name of
// their own, so their layouts are kept apart.
#include "core/ui/dataviews/dv_def.h"

namespace coreui {

class TARAgingDetByInvDateDVDef : public TDVDef {
 public:
  TARAgingDetByInvDateDVDef();
};

class TARAgingDetByDueDateDVDef : public TDVDef {
 public:
  TARAgingDetByDueDateDVDef();
};

class TARAgingDetByDueDatePastDueDVDef : public TARAgingDetByDueDateDVDef {
 public:
  TARAgingDetByDueDatePastDueDVDef();
};

class TARAgingSummByInvDateDVDef : public TDVDef {
 public:
  TARAgingSummByInvDateDVDef();
};

class TARAgingSummByDueDateDVDef : public TDVDef {
 public:
  TARAgingSummByDueDateDVDef();
};

class TAPAgingDetByInvDateDVDef : public TDVDef {
 public:
  TAPAgingDetByInvDateDVDef();
};

class TAPAgingDetByDueDateDVDef : public TDVDef {
 public:
  TAPAgingDetByDueDateDVDef();
};

class TAPAgingDetByDueDatePastDueDVDef : public TAPAgingDetByDueDateDVDef {
 public:
  TAPAgingDetByDueDatePastDueDVDef();
};

class TAPAgingSummByInvDateDVDef : public TDVDef {
 public:
  TAPAgingSummByInvDateDVDef();
};

class TAPAgingSummByDueDateDVDef : public TDVDef {
 public:
  TAPAgingSummByDueDateDVDef();
};

// One row per payment line applied to an invoice.
class TCustPaymentsDetailDVDef : public TDVDef {
 public:
  TCustPaymentsDetailDVDef();
};

}  // namespace coreui
