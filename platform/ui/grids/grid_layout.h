#pragma once
// A grid's arrangement as INI sections: one for the grid, one per band and one per column, keyed by the
// column's name. The per-user screen layouts and the saved data-view layouts are both written this way.
#include <string>

namespace base {
class TIniFile;
}

namespace ui {

class TDBGrid;

// Sections: "<base>" (options, row heights, filter row), "<base>\Band\Band<n>", "<base>\Columns\<name>".
// Writing replaces every section of the base.
void WriteGridLayout(base::TIniFile& ini, const std::string& sectionBase, TDBGrid& grid);
// Columns and bands the sections do not name, and keys they lack, keep their settings.
void ReadGridLayout(const base::TIniFile& ini, const std::string& sectionBase, TDBGrid& grid);

// The section base a grid writes under by itself: "\" and IniSectionName, or its name.
std::string GridLayoutBase(const TDBGrid& grid);

}  // namespace ui
