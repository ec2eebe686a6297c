/*
 * Holds the one table of print callbacks, made on the first call and shared by reference.
 */
#include "core/ui/jobs/job_print_services.h"

namespace coreui {

TJobPrintServices& JobPrintServices() {
  static TJobPrintServices services;
  return services;
}

}  // namespace coreui
