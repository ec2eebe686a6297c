#pragma once
// What the Qt tests of grids share: the running renderer and the table view a grid is shown in.
#include <QTableView>

#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

namespace qtui::testing_qt {

inline TRenderer& Renderer() { return TQtApplication::Instance()->Renderer(); }

inline QTableView* ViewOf(ui::TDBGrid* grid) {
  auto* peer = dynamic_cast<TGridPeer*>(Renderer().PeerOf(grid));
  return peer ? peer->View() : nullptr;
}

}  // namespace qtui::testing_qt
