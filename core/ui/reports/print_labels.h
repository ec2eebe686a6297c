#pragma once
// The "Print Labels" window of a record kind ("SUPPLIER", "SHIPMASTER", ...), which the report area provides:
// screens hand it one record's key, or the grid whose list (its query and its filter row) the labels follow.
// The report area installs it at start-up.
#include <functional>
#include <string>

namespace db {
class TDataSet;
}
namespace ui {
class TDBGrid;
}

namespace coreui {

struct TPrintLabelsRequest {
  std::string Kind;
  std::string KeyValue;           // one record; empty: the rows of the grid's list
  db::TDataSet* Data = nullptr;   // rows the labels copy (an item's stock rows), with the one to show
  double RecordId = 0;            // RECID of that row
  bool DesignOnly = false;        // opens the kind's template in the designer, prints nothing
  int LabelCount = 0;             // the number of labels offered, when above 0
  ui::TDBGrid* Grid = nullptr;    // the calling list
};

using TPrintLabelsHandler = std::function<void(const TPrintLabelsRequest& request)>;
void SetPrintLabelsHandler(TPrintLabelsHandler handler);

void PrintLabels(const TPrintLabelsRequest& request);
// One record's labels (key given), or the labels of the grid's list.
void PrintLabels(const std::string& kind, const std::string& key, ui::TDBGrid* grid);
// count labels of one record (a shipment's packs); nothing below 1.
void PrintLabels(const std::string& kind, const std::string& key, int count);

}  // namespace coreui
