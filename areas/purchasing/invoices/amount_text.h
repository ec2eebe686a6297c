#pragma once
// Amounts as the invoice screens' edits show and read them, and the plain controls the invoice and payment
// screens are built of.
#include <string>

#include <functional>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

// The typed amount, read with the regional separators; 0 for blank text. Text that is not a number raises
// core::EVyxError saying so.
double ParseAmount(const std::string& text);
// The same without raising, for text read while it is typed: false while it is not a number.
bool TryParseAmount(const std::string& text, double& value);
// True when the edit holds an amount (or nothing); otherwise says it is not a number in an error box.
bool AmountTextIsValid(ui::TCustomEdit& edit);
std::string Amount2(double value);  // two decimals
ui::TEdit* MakeTextEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width = 120);
// An edit with the "..." button that drops down the lookup bound to it.
ui::TButtonEdit* MakeLookupEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width = 120);
ui::TCheckBox* MakeCheck(ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                         bool checked);
// A grid filling its parent over the dataset, without the columns the open dataset would give it.
ui::TDBGrid* MakeClientGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                            db::TDataSource& source, db::TDataSet& data);

// An edit with a lookup button (0) and a button (1) that empties it and then calls `cleared`.
ui::TButtonEdit* MakeClearableEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width,
                                   std::function<void()> cleared);

// The SUPPTERMS look-up under the title, listing the terms that match the search text (all when it is empty or
// matches none): the description chosen, empty when none.
std::string PickSupplierTerms(const std::string& title, const std::string& searchText);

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

// The screen's one instance (the open one, else a new one), set up, shown modally and freed.
template <class T, class F>
void ShowSetUpModal(F&& setup) {
  T* form = coreui::TVyxForm::FindInstance<T>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<T>();
  setup(*form);
  ShowModalFreed(form);
}

}  // namespace purchasing
