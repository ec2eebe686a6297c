/*
 * Ties four menu command names to the functions that open the matching set-up screens. The names
 * are plain string keys, so a change to one must also be made wherever that command is run.
 */
#include "areas/sales/setup/sales_setup_commands.h"

#include <functional>

#include "areas/sales/setup/cust_terms.h"
#include "areas/sales/setup/cust_types.h"
#include "areas/sales/setup/sale_codes.h"
#include "areas/sales/setup/sales_reps.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace sales {

void InstallSalesSetupCommands() {
  shell::RegisterMenuCommand("mnuEditCustType", std::function<void()>(ShowCustomerTypes));
  shell::RegisterMenuCommand("CustomerTerms1", std::function<void()>(ShowCustomerTerms));
  shell::RegisterMenuCommand("Rep1", std::function<void()>(ShowSalesReps));
  shell::RegisterMenuCommand("SalesCode2", std::function<void()>(ShowCommissionCodes));
}

}  // namespace sales
