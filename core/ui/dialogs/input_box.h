#pragma once
// A modal box for one number: a float, a float in a narrow field, a currency amount or an integer.
#include <string>

#include "platform/base/currency.h"
#include "platform/base/variant.h"
#include "platform/ui/model/form.h"

namespace coreui {

struct TInputBoxResult {
  ui::TModalResult ModalResult = ui::mrNone;
  double AsFloat = 0;
  int AsInteger = 0;
  base::Currency AsCurrency;  // the amount in ten-thousandths
};

class TInputBox {
 public:
  enum TKind { ibFloat = 0, ibNarrowFloat = 1, ibCurrency = 2, ibInteger = 3 };

  // The result record receives the value in every case: the entered one after OK, the initial one otherwise.
  static void Execute(int kind, const std::string& caption, const std::string& prompt,
                      const base::Variant& initialValue, TInputBoxResult& result);

  std::string Prompt, Caption;
  int Kind = ibFloat;
  base::Variant Value;
};

}  // namespace coreui
