/*
 * Keeps one lazily created settings object for the tax lookups and defines its columns with their
 * defaults.
 */
#include "core/ui/lookups/tax_settings_obj.h"

namespace coreui {

namespace {
// Returns the pointer by reference, so that creating and freeing act on the same static instance.
std::unique_ptr<TTaxSettingsObj>& Instance() {
  static std::unique_ptr<TTaxSettingsObj> instance;
  return instance;
}
}  // namespace

void TTaxSettingsObj::DefineColumns() {
  DefineColumnAt(colDefETac, "DEFETAC", base::Variant::Null());
  DefineColumnAt(colDefJTac, "DEFJTAC", base::Variant::Null());
  DefineColumnAt(colTaxMatrix, "TAXMATRIX", std::string("F"));
  DefineColumnAt(colTaxName, "TAXNAME", std::string("GST"));
  DefineColumnAt(colTaxNo, "TAXNO", base::Variant::Null());
  DefineColumnAt(colSaleTaxBas, "SALETAXBAS", std::string("D"));
  DefineColumnAt(colNonTaxShipTaxCode, "NONTAXSHIPTAXCODE", base::Variant::Null());
}

TTaxSettingsObj& GetTaxSettings() {
  core::CreateSettingsInstance(Instance());
  return *Instance();
}

// References obtained earlier from GetTaxSettings are invalid after this; ask for the object again
// instead of keeping one.
void FreeTaxSettings() { Instance().reset(); }

}  // namespace coreui
