#pragma once
// A line of a purchase order received through the receipts screen, as a person enters it: the quantity on
// the line found by its reference, the delivery slip, Update.
#include <gtest/gtest.h>

#include <string>

#include "areas/purchasing/po_receipts.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/variant.h"

namespace purch_test {

inline void ReceiveLine(const std::string& poNum, const std::string& reference, const std::string& qty,
                        const std::string& slip) {
  purchasing::TFrmPOReceipts::ShowReceipts(poNum, 0);
  auto* form = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->dxPoDetl.Locate("REFERENCE", base::Variant(reference)));
  form->dxPoDetl.Edit();
  form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText(qty);
  form->dxPoDetl.Post();
  form->dxEditDocRef->SetText(slip);
  form->actUpdateExecute();
  form->Free();
}

}  // namespace purch_test
