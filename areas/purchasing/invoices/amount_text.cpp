#include "areas/purchasing/invoices/amount_text.h"

#include <cstdio>

#include "platform/base/strings.h"

namespace purchasing {

double ParseAmount(const std::string& text) {
  try {
    return std::stod(base::Trim(text));
  } catch (...) {
    return 0;
  }
}

std::string Amount2(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

ui::TEdit* MakeTextEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* e = ui::Create<ui::TEdit>(parent);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 24);
  return e;
}

}  // namespace purchasing
