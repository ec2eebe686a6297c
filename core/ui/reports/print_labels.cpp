#include "core/ui/reports/print_labels.h"

#include "platform/db/dataset.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {
TPrintLabelsHandler& Handler() {
  static TPrintLabelsHandler handler;
  return handler;
}
}  // namespace

void SetPrintLabelsHandler(TPrintLabelsHandler handler) { Handler() = std::move(handler); }

std::vector<std::string> LabelKeys(const std::string& key, ui::TDBGrid* grid, const std::string& keyColumn) {
  if (!key.empty()) return {key};
  std::vector<std::string> keys;
  db::TDataSet* data = grid ? grid->DataSet() : nullptr;
  if (!data || !data->Active() || data->IsEmpty()) return keys;
  db::TField* field = data->FindField(keyColumn);
  if (!field) return keys;
  for (int row = 0; data->FetchTo(row); ++row) keys.push_back(data->ValueAt(row, *field).AsString());
  return keys;
}

namespace {
void PrintLabelKeys(const std::string& kind, const std::vector<std::string>& keys) {
  if (keys.empty()) return;
  if (Handler()) {
    Handler()(kind, keys);
    return;
  }
  ui::MessageDlg("\"Print Labels\" is not available in this version yet.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}
}  // namespace

void PrintLabels(const std::string& kind, const std::string& key, ui::TDBGrid* grid, const std::string& keyColumn) {
  PrintLabelKeys(kind, LabelKeys(key, grid, keyColumn));
}

void PrintLabels(const std::string& kind, const std::string& key, int count) {
  if (key.empty() || count < 1) return;
  PrintLabelKeys(kind, std::vector<std::string>(static_cast<size_t>(count), key));
}

}  // namespace coreui
