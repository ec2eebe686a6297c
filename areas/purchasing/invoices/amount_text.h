#pragma once
// Amounts as the invoice screens' edits show and read them, and the plain controls the invoice and payment
// screens are built of.
#include <string>

#include "platform/db/data_source.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

// The typed number; 0 for text that is not one.
double ParseAmount(const std::string& text);
std::string Amount2(double value);  // two decimals
ui::TEdit* MakeTextEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width = 120);
ui::TCheckBox* MakeCheck(ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                         bool checked);
// A grid filling its parent over the dataset, without the columns the open dataset would give it.
ui::TDBGrid* MakeClientGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                            db::TDataSource& source, db::TDataSet& data);

// Shows the screen modally and frees it, also when showing fails.
template <class T>
void ShowModalFreed(T* form) {
  try {
    form->ShowModal();
  } catch (...) {
    form->Release();
    throw;
  }
  form->Release();
}

}  // namespace purchasing
