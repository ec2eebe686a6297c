/*
 * Keeps an invisible grid on the host's parent control and binds it to the module's lines, with a
 * small watch component that drops the pointer when the parent frees the grid first.
 */
#include "areas/inventory/posting/dm_inv_grd_src.h"

#include "platform/ui/grids/grid.h"

namespace inventory {

// The grid lives on the host's parent, which frees it with itself: the watch learns of that and forgets it.
class TDmInvGrdSrc::TGridWatch : public ui::TComponent {
 public:
  explicit TGridWatch(TDmInvGrdSrc& owner) : owner_(owner) {}
  ~TGridWatch() override { Release(); }
  ui::TDBGrid* grid = nullptr;
  void Watch(ui::TDBGrid* g) {
    grid = g;
    grid->FreeNotification(this);
  }
  // Forgets the grid without freeing it.
  void Release() {
    if (!grid) return;
    grid->RemoveFreeNotification(this);
    grid = nullptr;
  }
  void Notification(ui::TComponent* component, ui::TOperation operation) override {
    // Both pointers go, the watch's and the module's, because the parent destroys the grid without
    // asking the module.
    if (operation != ui::TOperation::opRemove || component != grid) return;
    grid = nullptr;
    if (owner_.Grid() == component) owner_.SetGrid(nullptr);
  }

 private:
  TDmInvGrdSrc& owner_;
};

TDmInvGrdSrc::TDmInvGrdSrc() = default;

TDmInvGrdSrc::~TDmInvGrdSrc() {
  // The base destructor cannot reach this class's DoneModule, so the grid is freed here, and an
  // exception leaving a destructor would end the program.
  try {
    FreeHiddenGrid();
  } catch (...) {
  }
}

void TDmInvGrdSrc::DoneModule() {
  FreeHiddenGrid();
  TDmItemInv::DoneModule();
}

void TDmInvGrdSrc::FreeHiddenGrid() {
  if (!watch_ || !watch_->grid) return;
  ui::TDBGrid* grid = watch_->grid;
  if (Grid() == grid) SetGrid(nullptr);
  // Unhooked before Free, so that the grid's destruction does not call back into Notification.
  watch_->Release();
  grid->SetDataSource(nullptr);
  grid->Free();
}

ui::TDBGrid* TDmInvGrdSrc::HiddenGrid() const { return watch_ ? watch_->grid : nullptr; }

void TDmInvGrdSrc::CreateHiddenGrid(ui::TControl* parent) {
  FreeHiddenGrid();
  if (!watch_) watch_ = std::make_unique<TGridWatch>(*this);
  ShowFooter = false;
  ui::TDBGrid* grid = ui::Create<ui::TDBGrid>(parent);
  grid->SetVisible(false);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  watch_->Watch(grid);
  BindGrid(grid);
}

}  // namespace inventory
