/*
 * Both short forms fill a request and pass it to the request form, which runs the single installed
 * handler or does nothing.
 */
#include "core/ui/reports/print_labels.h"

namespace coreui {

namespace {
TPrintLabelsHandler& Handler() {
  static TPrintLabelsHandler handler;
  return handler;
}
}  // namespace

void SetPrintLabelsHandler(TPrintLabelsHandler handler) { Handler() = std::move(handler); }

void PrintLabels(const TPrintLabelsRequest& request) {
  if (Handler()) Handler()(request);
}

void PrintLabels(const std::string& kind, const std::string& key, ui::TDBGrid* grid) {
  TPrintLabelsRequest request;
  request.Kind = kind;
  request.KeyValue = key;
  request.Grid = grid;
  PrintLabels(request);
}

void PrintLabels(const std::string& kind, const std::string& key, int count) {
  // An empty key would mean the rows of a grid, and this request carries none.
  if (key.empty() || count < 1) return;
  TPrintLabelsRequest request;
  request.Kind = kind;
  request.KeyValue = key;
  request.LabelCount = count;
  PrintLabels(request);
}

}  // namespace coreui
