// The increase dialog of a serialised item through Qt, with the serialized receipt dialog opened over it.
// With BRUL_INV_RECEIPT_SHOT set to a file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

using namespace inventory;

namespace {

class InvDialogsQt : public items_test::CharsDbTest {};

TEST_F(InvDialogsQt, SerialisedIncreaseShowsItsReceiptQtyPanelAndTheSerializedDialog) {
  Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
  DefineChar("SERNO", items::TCharType::ctText, true);
  DefineChar("LOT", items::TCharType::ctText);
  AddItem("GEAR", ", AVGCOST, LOCATIONR", ", 3, 'MAIN'");
  Assign("GEAR", "SERNO");
  Assign("GEAR", "LOT");
  // Shown without their modal loops, as they stand when the user has typed a quantity of 4.
  ui::TOwned<TFrmInvReceipt> receipt(ui::Create<TFrmInvReceipt>(nullptr, "ADJ", ihtStkAdj));
  receipt->ItemInv().SetItemCode("GEAR");
  receipt->LoadForItem();
  receipt->Show();
  EXPECT_TRUE(receipt->pnlSerial->Visible());
  qtui::TQtApplication::Flush();
  // One top-level form at a time: two shown together keep taking the activation from each other.
  const QImage back = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {receipt.get()});
  receipt->Hide();
  ui::TOwned<TFrmSerCharReceipt> serial(ui::Create<TFrmSerCharReceipt>(nullptr));
  serial->Setup(receipt->ItemInv());
  serial->SetRecQty(4);
  static_cast<ui::TCustomEdit*>(serial->CharEdits.at(0))->SetText("LOT-7");
  static_cast<ui::TCustomEdit*>(serial->CharEdits.at(1))->SetText("SN-1001");
  serial->Show();
  qtui::TQtApplication::Flush();
  const QImage front = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {serial.get()});
  ASSERT_FALSE(back.isNull());
  ASSERT_FALSE(front.isNull());
  // The serialized dialog over the increase dialog, as the user sees it.
  QImage grab = back.convertToFormat(QImage::Format_ARGB32);
  QPainter painter(&grab);
  painter.drawImage(std::max(0, (back.width() - front.width()) / 2), std::max(0, (back.height() - front.height()) / 2),
                    front);
  painter.end();
  if (const char* path = std::getenv("BRUL_INV_RECEIPT_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }
}

}  // namespace
