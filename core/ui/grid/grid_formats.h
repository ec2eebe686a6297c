#pragma once
// Saved formats of output grids: the property set of one format (grid layout and print settings), the key
// that holds a user's default format name, and the name-and-system dialog.
#include <memory>
#include <string>

#include "core/data/registry/regi_grid_props.h"
#include "core/data/registry/vyx_regi_props.h"
#include "core/data/registry/vyx_registry.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/pick_or_define_key.h"
#include "core/ui/dialogs/regi_subkey_picker.h"

namespace coreui {

class TRegiPropsGridOutput : public core::TVyxRegiProps {
 public:
  TRegiPropsGridOutput() { SetPruneUnwritten(true); }
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }

  std::unique_ptr<core::TRegiPropsDxGrid> GridSettings;
  std::unique_ptr<core::TRegiPropsRepLink> ReportSettings;

  // From an output window (its grid, then its print link), from a grid or from a print link.
  void CopyFrom(const base::TPersistent* source) override;
  void CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const override;
};

// The registry key whose value DEFAULT_GRID_FORMAT names the current user's default format.
class TRegiKeyDefaultFormat : public core::TRegiKeyOneGrant {
 public:
  std::string ClassName() const override { return "TRegiKeyDefaultFormat"; }
  std::unique_ptr<core::TVyxRegiKey> NewInstance() const override { return std::make_unique<TRegiKeyDefaultFormat>(); }
  void Clear() override;

  const std::string& DefaultFormatName() const { return defaultFormatName_; }
  bool LoadDefault(const std::string& defaultsPath);
  void SetDefault(const std::string& defaultsPath, const std::string& name);
  void ClearDefault(const std::string& defaultsPath);

 private:
  std::string defaultFormatName_;
};

// "Save Grid Format" for an administrator: the name, and whether it is a system format.
class TNameSysDlg : public TVyxUpprStrDlg {
 public:
  explicit TNameSysDlg(ui::TComponent* owner = nullptr);
  ui::TCheckBox* chkSystem;
  static ui::TModalResult Execute(std::string& name, bool& isSystem);

 protected:
  void ArrangeControls() override;
};

}  // namespace coreui
