#include "core/data/jobs/job_doc_utils.h"

namespace core {

void TJobDocUtilsDM::RefreshJobDocuments(const std::string& /*jobNo*/) {}

}  // namespace core
