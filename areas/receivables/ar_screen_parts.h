#pragma once
// What the receivables screens share: message boxes of the usual kinds, the check that a payment type's method
// suits the bank account it is paid into, and the payment status texts.
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "platform/db/data_source.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace receivables {

void Inform(const std::string& text);
void Warn(const std::string& text);
void ErrorBox(const std::string& text);
bool Ask(const std::string& text);  // Yes/No; true for Yes

// Thrown by a write that finds it must not go on (another user got there first): the transaction is rolled
// back and the message shown on its own, as an information.
struct EWriteRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Runs the write in a transaction of its own (refused while another is pending); a failure rolls it back and is
// shown after `failure`. Whether the write was committed.
bool WriteInOwnTransaction(const std::string& failure, const std::function<void()>& write);

// Why the account cannot take money of the method, empty when it can; `blameAccount` tells whether the bank
// account (rather than the payment type) is what must change. An unknown account passes.
std::string BankAccountRefusesMethod(const std::string& bankCode, const std::string& method, bool& blameAccount);

// A grid with one band over the data source.
ui::TDBGrid* MakeDataGrid(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& band,
                          db::TDataSource* source, ui::TAlign align = ui::TAlign::alClient);

// A data-aware control of the form on `parent`, bound to the field, one line high.
template <class T>
T* Bound(ui::TForm* form, ui::TWinControl* parent, const std::string& name, db::TDataSource* source,
         const std::string& field, int left, int top, int width) {
  auto* control = ui::Create<T>(form);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, 22);
  control->SetDataSource(source);
  control->SetDataField(field);
  return control;
}

// Cancels a pending edit of each open dataset and closes it (a screen going away).
void CloseDataSets(std::initializer_list<db::TDataSet*> dataSets);

// "Pay Ref (Check No)" for cheques, else "Pay Ref".
std::string PayRefCaption(const std::string& method);

}  // namespace receivables
