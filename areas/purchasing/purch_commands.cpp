#include "areas/purchasing/purch_commands.h"

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/suppliers/supplier_screen.h"

namespace purchasing {

void InstallPurchasingCommands() {
  InstallPurchaseScreenCommands();
  InstallSupplierCommands();
}

}  // namespace purchasing
