#pragma once
// The fixed definitions of the job data views: the total job hours by day or per labour entry, the closed job cost
// summary in total and unit costs, the closed job, work-centre and worker performance views and the worker
// transactions with and without costs.
#include "core/ui/dataviews/dv_def.h"

namespace reports {

class TTotalJobHoursSummaryDVDef : public coreui::TDVDef {
 public:
  TTotalJobHoursSummaryDVDef();
};

class TTotalJobHoursDetailDVDef : public coreui::TDVDef {
 public:
  TTotalJobHoursDetailDVDef();
};

class TJobCostSummaryTotCostDVDef : public coreui::TDVDef {
 public:
  TJobCostSummaryTotCostDVDef();
};

class TJobCostSummaryUnitCostDVDef : public coreui::TDVDef {
 public:
  TJobCostSummaryUnitCostDVDef();
};

class TJobPerformanceDVDef : public coreui::TDVDef {
 public:
  TJobPerformanceDVDef();
};

class TWorkCenterPerformanceDVDef : public coreui::TDVDef {
 public:
  TWorkCenterPerformanceDVDef();
};

class TWorkerPerformanceDVDef : public coreui::TDVDef {
 public:
  TWorkerPerformanceDVDef();
};

class TWorkerLaborHistoryDVDef : public coreui::TDVDef {
 public:
  TWorkerLaborHistoryDVDef();
};

// Shares its parent's name, so both forms of the view offer the same saved layouts.
class TWorkerLaborHistoryWithCostsDVDef : public TWorkerLaborHistoryDVDef {
 public:
  TWorkerLaborHistoryWithCostsDVDef();
};

}  // namespace reports
