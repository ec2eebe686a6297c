#pragma once
// The order picking screen's order lookup: the sales-order lookup of open orders, dropped under the screen's
// number edit. The screen owns its lookup, which goes with it.

namespace sales {

void InstallOrderPickingLookup();

}  // namespace sales
