#pragma once
// The prints the order and job form starts but does not own: their owners install them at start-up. An entry
// not installed does nothing.
#include <functional>
#include <string>

namespace coreui {

struct TJobPrintServices {
  // design, job number, despatch note instead of the job sheet
  std::function<void(bool design, const std::string& jobNo, bool despatch)> PrintJobSheet;
  // job number, design, shipment UNIID
  std::function<void(const std::string& jobNo, bool design, double shipmentId)> ShowShipReport;
};

TJobPrintServices& JobPrintServices();

}  // namespace coreui
