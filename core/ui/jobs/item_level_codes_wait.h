#pragma once
// The full rebuild of the item level codes with the shared please-wait window showing each pass.
namespace coreui {

void GenerateItemLevelCodesWithWait();

}  // namespace coreui
