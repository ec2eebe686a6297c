#include "core/data/mrp/read_run.h"

#include "platform/base/exception.h"

namespace core {

void RunRead(TIB_Transaction& own, TIB_Transaction* given, const std::string& failureMessage,
             const std::function<void(TIB_Transaction* transaction)>& body) {
  try {
    if (!given) DmVyx_IBO().StartTransaction(own);
    body(given ? given : &own);
    if (!given) DmVyx_IBO().Commit(own);
  } catch (const std::exception& e) {
    if (!given) {
      try {
        DmVyx_IBO().Rollback(own);
      } catch (const std::exception&) {
      }
    }
    throw base::Exception(failureMessage + "\r\n" + e.what());
  }
}

}  // namespace core
