// The increase dialog of a serialised item through Qt, with the serialized receipt dialog opened over it.
// With BRUL_INV_RECEIPT_SHOT set to a file name the picture is also saved there as PNG. A quantity typed into the
// increase dialog's lines past the location's capacity, its caution answered No.
#include <gtest/gtest.h>

#include <QPainter>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdlib>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/qt/grab.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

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

// The quantity typed key by key into the first line and committed with Return: the caution answered No leaves the
// line at what it held, and nothing else is shown (no "Operation aborted" from the program's error handler).
TEST_F(InvDialogsQt, AQuantityPastTheCapacityAnsweredNoKeepsTheLineAndShowsNothingMore) {
  Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
  AddItem("GEAR", ", AVGCOST, LOCATIONR", ", 3, 'MAIN'");
  AddStock("GEAR", "MAIN", 95);
  Exec("INSERT INTO ITEM_CAPACITY (ITEMCODE, LOCID, CAPACITY) VALUES ('GEAR', 'MAIN', 100)");
  std::vector<std::string> errors;
  auto previous = ui::Application().OnException;
  ui::Application().OnException = [&](ui::TComponent*, const std::exception& e) { errors.emplace_back(e.what()); };
  {
    ui::TOwned<TFrmInvIncrease> increase(ui::Create<TFrmInvIncrease>(nullptr, "Increase Stock", ihtStkAdj));
    increase->ItemInv().SetItemCode("GEAR");
    increase->LoadForItem();
    increase->Show();
    qtui::TQtApplication::Flush();
    ui::TDBGrid* grid = increase->grdLines;
    ui::TGridColumn* qty = grid->ColumnByFieldName("TRXN_QTY");
    ASSERT_NE(qty, nullptr);
    auto* peer = dynamic_cast<qtui::TGridPeer*>(qtui::TQtApplication::Instance()->Renderer().PeerOf(grid));
    ASSERT_NE(peer, nullptr);
    QTableView* view = peer->View();
    auto* model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    ASSERT_NE(model, nullptr);
    const QModelIndex cell = model->index(0, model->ColumnSection(qty));
    {
      testing_support::TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtWarning,
                     "CAUTION: Increasing a qty of 8 will cause the total qty at location 'MAIN' to be greater than "
                     "the capacity of 100.",
                     ui::mrNo);
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
      qtui::TQtApplication::Flush();
      QTest::keyClicks(view, "8");
      qtui::TQtApplication::Flush();
      ASSERT_NE(grid->InplaceEditor(), nullptr) << "typing opened no editor";
      QWidget* editor = qtui::TQtApplication::Instance()->Renderer().WidgetOf(grid->InplaceEditor());
      ASSERT_NE(editor, nullptr);
      QTest::keyClick(editor, Qt::Key_Return);
      qtui::TQtApplication::Flush();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(increase->ItemInv().dxItemInv.FieldByName("TRXN_QTY").IsNull());
    increase->ItemInv().dxItemInv.Cancel();
    increase->Hide();
  }
  ui::Application().OnException = previous;
}

}  // namespace
