// Saved grid layouts (the per-user screen layouts and the data views' layouts): the text as INI sections read
// into a grid of two bands and four columns, and the layout written of it read back into it.
#include <cstdint>
#include <string>

#include "platform/base/ini_file.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/grid_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::TIniFile ini("");
  ini.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
  ui::TDBGrid grid(nullptr);
  grid.SetName("grdParts");
  grid.AddBand("Part");
  grid.AddBand("Stock");
  for (const char* name : {"colCode", "colName", "colQty", "colCost"}) grid.CreateColumn(name, name, name);
  grid.FindColumn("colQty")->BandIndex = 1;
  ui::ReadGridLayout(ini, "\\grdParts", grid);
  base::TIniFile written("");
  ui::WriteGridLayout(written, "\\grdParts", grid);
  ui::ReadGridLayout(written, "\\grdParts", grid);
  return 0;
}
