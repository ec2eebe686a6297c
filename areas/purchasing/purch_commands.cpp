#include "areas/purchasing/purch_commands.h"

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/setup/purch_setup.h"
#include "areas/purchasing/suppliers/supplier_screen.h"

namespace purchasing {

void InstallPurchasingCommands() {
  InstallPurchaseScreenCommands();
  InstallSupplierCommands();
  InstallPurchSetupCommands();
}

}  // namespace purchasing
