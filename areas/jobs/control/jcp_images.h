#pragma once
// The pictures of the Job Control Panel's image columns, drawn by the program: 0 stock status; 1 all material
// allocated and 2 short, for a job due to start; 3 allocated and 4 short, for a job that starts later;
// 5 the active status override and 6 the inactive one.
namespace ui {
class TImageList;
}

namespace jobs {

// One list for every panel; drawn on first use, it lives until the program ends.
ui::TImageList& JcpColumnImages();
constexpr int kJcpColumnImageCount = 7;

}  // namespace jobs
