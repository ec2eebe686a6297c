#pragma once
// The "Print Labels" window of a record kind ("SUPPLIER", ...), which the report area provides: screens hand
// it the keys of the records to label. Until the report area installs it, asking for it says so.
#include <functional>
#include <string>
#include <vector>

namespace ui {
class TDBGrid;
}

namespace coreui {

using TPrintLabelsHandler = std::function<void(const std::string& kind, const std::vector<std::string>& keys)>;
// An empty handler restores the notice.
void SetPrintLabelsHandler(TPrintLabelsHandler handler);

// The given key, or with none the key column of every row of the grid's dataset in its order.
std::vector<std::string> LabelKeys(const std::string& key, ui::TDBGrid* grid, const std::string& keyColumn);
// Opens the window for the records (see LabelKeys); nothing happens without a record.
void PrintLabels(const std::string& kind, const std::string& key, ui::TDBGrid* grid, const std::string& keyColumn);
// count labels of one record (a shipment's packs); nothing below 1.
void PrintLabels(const std::string& kind, const std::string& key, int count);

}  // namespace coreui
