#pragma once
// The item inventory module for hosts that post its lines without showing them: the module keeps a grid of
// its own, hidden on the host's parent control, so that the line checks see the columns a bound grid has.
#include <memory>

#include "areas/inventory/posting/dm_item_inv.h"

namespace ui {
class TControl;
}

namespace inventory {

class TDmInvGrdSrc : public TDmItemInv {
 public:
  TDmInvGrdSrc();
  ~TDmInvGrdSrc() override;

  void DoneModule() override;
  // An invisible grid filling the parent, bound to the lines; replaces one made before.
  virtual void CreateHiddenGrid(ui::TControl* parent);
  ui::TDBGrid* HiddenGrid() const;

 private:
  class TGridWatch;
  void FreeHiddenGrid();
  std::unique_ptr<TGridWatch> watch_;
};

}  // namespace inventory
