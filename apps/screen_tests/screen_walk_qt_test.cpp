// The screens worked through Qt's own event delivery, as a person works them: a widget or model control freed
// while Qt still delivers its event, or a write to freed memory, brings the test down (and the sanitizer build,
// scripts/sanitize.sh, names it). The screens come from the menu table and the link registry the areas install
// into, so a new screen is walked as soon as it is registered.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "apps/screen_tests/screen_fixture.h"
#include "apps/screen_tests/screen_walk.h"
#include "platform/qt/layout_check.h"
#include "areas/analysis/sales/sales_order_summary.h"
#include "areas/inventory/counts/stock_count_select.h"
#include "areas/items/descriptors/descriptors.h"
#include "areas/items/locations/location_edit.h"
#include "areas/items/master/new_stock_item.h"
#include "areas/items/stockitems/stock_mang.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"

namespace {

using screen_tests::ShownForms;
using screen_tests::TDecliningDialogs;
using screen_tests::TScreenWalk;

qtui::TRenderer& Renderer() { return qtui::TQtApplication::Instance()->Renderer(); }

class ScreenWalkQt : public screen_tests::TScreenCompanyTest {
 protected:
  void SetUp() override {
    TScreenCompanyTest::SetUp();
    AsAfterLogin();
  }
  // A little of everything the lookups and lists read: a supplier, a manufacturer, a location, a work centre,
  // two components and a product with a bill of one revision.
  void SampleData() {
    Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPNAME_UPPER) VALUES ('ACME', 'ACME')");
    Exec("INSERT INTO MANUFACTURERS (MANUNAME, MANUID) VALUES ('MAKER', 1)");
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME) VALUES ('WC1')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C1', 'Bolt', 'EA', 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('C2', 'Nut', 'EA', 'P')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P01', 'Product', 'EA', 'M')");
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) "
         "VALUES (900001, 'P01', 'Bill 1', 'A', 'B')");
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
         "VALUES (910001, 900001, 'A', 'C', 1, 'P01', 'Rev A')");
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, PARTSHOUR) "
         "VALUES (920001, 910001, '10', 'WC1', 'CUT', 4)");
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, STAGEID, INOUT, LINNO, USAGE) "
         "VALUES (940001, 910001, 'P01', 'A', 'C1', '10', 'Input', 10, 2)");
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, STAGEID, INOUT, LINNO, USAGE) "
         "VALUES (940002, 910001, 'P01', 'A', 'C2', '10', 'Input', 20, 1)");
  }
};

// The drop-down of a button edit, pressed open as a person presses its button; null when none came up.
ui::TForm* DropDown(ui::TButtonEdit& edit) {
  auto* line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(&edit));
  QPointer<QToolButton> button = line ? line->findChild<QToolButton*>() : nullptr;
  if (!button) return nullptr;
  const std::vector<ui::TForm*> before = ShownForms();
  QTest::mouseClick(button, Qt::LeftButton);
  qtui::TQtApplication::Flush();
  ui::TForm* dropDown = nullptr;
  for (ui::TForm* form : ShownForms())
    if (std::find(before.begin(), before.end(), form) == before.end()) dropDown = form;
  return dropDown;
}

// The drop-down of a button edit, pressed as a person presses it, and the row its list offers taken with Return.
void PickFromDropDown(ui::TButtonEdit& edit) {
  ASSERT_TRUE(DropDown(edit)) << "no drop-down opened under " << edit.Name();
  QWidget* target = QApplication::focusWidget();
  ASSERT_TRUE(target);
  QTest::keyClick(target, Qt::Key_Return);
  qtui::TQtApplication::Flush();
}

// The program's modal runner, put back at the end of a test that drives modal forms through its own.
struct TRunnerRestore {
  std::function<void(ui::TForm&)> runner = ui::Application().ModalRunner;
  ~TRunnerRestore() { ui::Application().ModalRunner = runner; }
};

TEST_F(ScreenWalkQt, TheNewStockItemDialogTakesWhatItsDropDownsOffer) {
  SampleData();
  TDecliningDialogs dialogs;
  ui::TApplication& app = ui::Application();
  TRunnerRestore restore;
  const auto previous = restore.runner;
  std::string supplier, manufacturer;
  bool worked = false;
  app.ModalRunner = [&](ui::TForm& form) {
    auto* dialog = dynamic_cast<items::TFrmNewStockItem*>(&form);
    if (!dialog) return previous(form);
    // In the dialog's own modal loop, as the program runs it.
    QTimer::singleShot(0, [&, dialog] {
      qtui::TQtApplication::Flush();  // the dialog's own showing and activation first, as a person waits for it
      PickFromDropDown(*dialog->edtSupplier);
      supplier = dialog->edtSupplier->Text();
      PickFromDropDown(*dialog->edtManufacturer);
      manufacturer = dialog->edtManufacturer->Text();
      PickFromDropDown(*dialog->edtCategory);
      worked = true;
      QTest::mouseClick(Renderer().WidgetOf(dialog->btnCancel), Qt::LeftButton);
      if (dialog->ModalResult() == ui::mrNone) dialog->SetModalResult(ui::mrCancel);
    });
    previous(form);
  };
  auto previousException = app.OnException;
  app.OnException = [](ui::TComponent*, const std::exception& e) { ADD_FAILURE() << "raised: " << e.what(); };
  std::string code;
  EXPECT_FALSE(items::ShowNewStockItem(code));
  app.OnException = previousException;
  qtui::TQtApplication::Flush();
  EXPECT_TRUE(worked);
  EXPECT_EQ(supplier, "ACME");
  EXPECT_EQ(manufacturer, "MAKER");
}

// A double click on a row of the From Item look-up of a custom stock count chooses that item and closes the look-up,
// whose grid goes with it while Qt is still delivering the click.
TEST_F(ScreenWalkQt, ADoubleClickOnALookUpRowChoosesIt) {
  SampleData();
  TDecliningDialogs dialogs;
  ui::TOwned<inventory::TFrmStkCntSelect> select(ui::Create<inventory::TFrmStkCntSelect>(nullptr));
  select->Show();
  qtui::TQtApplication::Flush();
  const std::vector<ui::TForm*> before = ShownForms();
  ui::TForm* lookUp = DropDown(*select->edtFromItem);
  ASSERT_TRUE(lookUp) << "the look-up did not drop down";
  QPointer<QTableView> view;
  for (QTableView* v : Renderer().WindowOf(*lookUp)->findChildren<QTableView*>())
    if (v->isVisible() && v->model() && v->model()->rowCount() > 0) view = v;
  ASSERT_TRUE(view);
  const QModelIndex second = view->model()->index(1, 0);
  const std::string chosen = view->model()->data(second).toString().toStdString();
  ASSERT_FALSE(chosen.empty());
  const QPoint at = view->visualRect(second).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(select->edtFromItem->Text(), chosen);
  EXPECT_TRUE(ShownForms().size() == before.size()) << "the look-up closed";
  select->Hide();
}

// The Custom List dialog of Stock Counts goes with Escape and takes Enter for its OK, run modally as the screen runs
// it and worked through keys sent where Qt has its focus.
// The table view that shows a grid.
QTableView* GridView(ui::TDBGrid& grid) {
  auto* peer = dynamic_cast<qtui::TGridPeer*>(Renderer().PeerOf(&grid));
  return peer ? peer->View() : nullptr;
}

// The second row of a list grid, clicked as a person clicks it; its first cell's text.
std::string ClickSecondRow(QTableView& view) {
  const QModelIndex second = view.model()->index(1, 0);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(second).center());
  qtui::TQtApplication::Flush();
  return view.model()->data(second).toString().toStdString();
}

// A double click on an item of the Stock Items list, and Enter on a row of the Descriptors list, open that row on
// the Detail page.
TEST_F(ScreenWalkQt, ADoubleClickOrEnterOnAListRowOpensItsDetailPage) {
  SampleData();
  for (const char* id : {"D1", "D2"})
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, DESCRIPT_STATUS) VALUES (?, 'Labour', 0)", {id});
  TDecliningDialogs dialogs;

  (*shell::FindMenuCommand("mnustock"))(nullptr);
  qtui::TQtApplication::Flush();
  auto* stock = coreui::TVyxForm::FindInstance<items::TfrmStockManager>();
  ASSERT_TRUE(stock);
  QPointer<QTableView> view = GridView(*stock->DBGridItemList);
  ASSERT_TRUE(view && view->model()->rowCount() > 1);
  const std::string item = ClickSecondRow(*view);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
  qtui::TQtApplication::Flush();
  EXPECT_EQ(stock->PageControlStocks->ActivePage(), stock->tsDetail);
  EXPECT_EQ(stock->qryItem->FieldByName("ITEMCODE").AsString(), item);
  stock->Close();
  qtui::TQtApplication::Flush();

  (*shell::FindMenuCommand("mnuEditDesc"))(nullptr);
  qtui::TQtApplication::Flush();
  items::TfrmDesc* desc = items::OpenDescriptorScreen();
  ASSERT_TRUE(desc);
  view = GridView(*desc->grdList);
  ASSERT_TRUE(view && view->model()->rowCount() > 1);
  const std::string id = ClickSecondRow(*view);
  QTest::keyClick(view, Qt::Key_Return);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(desc->pgDesc->ActivePage(), desc->tsDetail);
  EXPECT_EQ(desc->qryDesc.FieldByName("ID").AsString(), id);
  desc->Close();
  qtui::TQtApplication::Flush();
}

// A letter typed into the Location ID of a stored location moves the list to the first id it starts.
TEST_F(ScreenWalkQt, TypingInTheIdOfAStoredLocationSearchesTheList) {
  SampleData();
  for (const char* id : {"DOCK", "SHELF"}) Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'Store')", {id});
  TDecliningDialogs dialogs;
  (*shell::FindMenuCommand("ItemLocations1"))(nullptr);
  qtui::TQtApplication::Flush();
  items::TFrmLocationEdit* s = items::OpenLocationsScreen();
  ASSERT_TRUE(s);
  QPointer<QTableView> view = GridView(*s->grdLocations);
  ASSERT_TRUE(view && view->model()->rowCount() > 2);
  const int idColumn = s->grdLocations->ColumnByFieldName("LOCID")->Index();
  const QModelIndex first = view->model()->index(0, idColumn);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
  qtui::TQtApplication::Flush();
  QTest::keyClick(view, Qt::Key_S);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(s->CurrentLocId(), "SHELF");
  EXPECT_FALSE(s->HasChanges());
  s->Close();
  qtui::TQtApplication::Flush();
}

// Open Sales Order Summary shown with its Customer group on One; the group's edit is an editable drop-down box.
struct TShownOrderSummary {
  TShownOrderSummary() {
    form->CustGroup->SetMode("One");
    form->Show();
    qtui::TQtApplication::Flush();
  }
  ~TShownOrderSummary() { form->Hide(); }
  QLineEdit* CustomerLine() const {
    auto* box = qobject_cast<QComboBox*>(Renderer().WidgetOf(form->CustGroup->From));
    return box && box->isVisible() ? box->lineEdit() : nullptr;
  }
  ui::TOwned<analysis::TfrmSalesOrderSummary> form{ui::Create<analysis::TfrmSalesOrderSummary>(nullptr)};
};

// A double click in the Customer edit reaches the edit, which opens its look-up on it.
TEST_F(ScreenWalkQt, ADoubleClickInAReportsCustomerEditOpensItsLookUp) {
  SampleData();
  TShownOrderSummary shown;
  int lookUps = 0;
  shown.form->CustGroup->From->OnDblClick = [&](ui::TComponent*) { ++lookUps; };
  QLineEdit* line = shown.CustomerLine();
  ASSERT_TRUE(line);
  QTest::mouseClick(line, Qt::LeftButton, {}, line->rect().center());
  QTest::mouseDClick(line, Qt::LeftButton, {}, line->rect().center());
  qtui::TQtApplication::Flush();
  EXPECT_EQ(lookUps, 1);
}

// The look-up a report form opens is modal over a window that stays on top: it stays on top too, or a person would
// find it behind the form it blocks.
TEST_F(ScreenWalkQt, AReportFormsLookUpOpensAboveTheFormThatStaysOnTop) {
  SampleData();
  TShownOrderSummary shown;
  QWidget* window = Renderer().WidgetOf(shown.form.get())->window();
  ASSERT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  window->activateWindow();
  qtui::TQtApplication::Flush();
  bool opened = false, onTop = false;
  QTimer::singleShot(0, [&] {
    QWidget* lookUp = QApplication::activeModalWidget();
    opened = lookUp != nullptr;
    onTop = opened && lookUp->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (lookUp) lookUp->close();
  });
  QLineEdit* line = shown.CustomerLine();
  ASSERT_TRUE(line);
  QTest::mouseDClick(line, Qt::LeftButton, {}, line->rect().center());
  qtui::TQtApplication::Flush();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(onTop);
}

TEST_F(ScreenWalkQt, TheCustomStockCountDialogClosesOnEscapeAndTakesEnter) {
  SampleData();
  TDecliningDialogs dialogs;
  ui::TApplication& app = ui::Application();
  TRunnerRestore restore;
  const auto previous = restore.runner;
  bool typeDescription = false;
  app.ModalRunner = [&](ui::TForm& form) {
    QTimer::singleShot(0, [&] {
      qtui::TQtApplication::Flush();
      auto* select = dynamic_cast<inventory::TFrmStkCntSelect*>(&form);
      if (!select) return;
      if (typeDescription) {
        select->edtDescription->SetFocus();
        qtui::TQtApplication::Flush();
        QTest::keyClicks(QApplication::focusWidget(), "Aisle 3");
      }
      QTest::keyClick(QApplication::focusWidget(), typeDescription ? Qt::Key_Return : Qt::Key_Escape);
      qtui::TQtApplication::Flush();
      if (form.ModalResult() == ui::mrNone) form.SetModalResult(ui::mrAbort);  // the key did nothing
    });
    previous(form);
  };
  for (const bool enter : {false, true}) {
    typeDescription = enter;
    ui::TOwned<inventory::TFrmStkCntSelect> select(ui::Create<inventory::TFrmStkCntSelect>(nullptr));
    EXPECT_EQ(select->ShowModal(), enter ? ui::mrOk : ui::mrCancel) << (enter ? "Enter" : "Escape");
  }
}

TEST_F(ScreenWalkQt, ABillOpenedThroughItsLinkClosesAndOpensAgain) {
  SampleData();
  TDecliningDialogs dialogs;
  for (int round = 0; round < 2; ++round) {
    const std::vector<ui::TForm*> before = ShownForms();
    ASSERT_TRUE(coreui::TVyxFormLinker::ShowBom("P01"));
    qtui::TQtApplication::Flush();
    ui::TForm* bill = nullptr;
    for (ui::TForm* form : ShownForms())
      if (std::find(before.begin(), before.end(), form) == before.end()) bill = form;
    ASSERT_TRUE(bill);
    QPointer<QWidget> window = Renderer().WindowOf(*bill);
    ASSERT_TRUE(window);
    // Its close box, then the painting that comes after it.
    window->close();
    qtui::TQtApplication::Flush();
    EXPECT_TRUE(ShownForms() == before);
    QPixmap after(200, 200);
    QPainter painter(&after);
    painter.drawText(10, 10, "after");
  }
}

// A wizard asks before it is left; declined, it stays, and the walk, insisting, leaves it on the second asking.
TEST_F(ScreenWalkQt, AWizardThatConfirmsItsCloseIsLeftOnceTheWalkInsists) {
  TDecliningDialogs dialogs;
  const std::vector<ui::TForm*> before = ShownForms();
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnuAccountingConfiguration");
  ASSERT_TRUE(command);
  TScreenWalk walk(Renderer());
  walk.Open("mnuAccountingConfiguration", [&] { (*command)(nullptr); });
  EXPECT_TRUE(walk.Forms.count("TfrmWizard"));
  std::string errors;
  for (const std::string& e : walk.Errors) errors += "\n  " + e;
  EXPECT_TRUE(walk.Errors.empty()) << errors;
  EXPECT_TRUE(ShownForms() == before);
}

// A form with changes asks in a lose-or-cancel form of its own, not a message, before it is left: the walk,
// insisting, presses Lose on the second asking instead of cancelling the question for ever.
TEST_F(ScreenWalkQt, AFormThatAsksToLoseItsChangesIsLeftOnceTheWalkInsists) {
  TDecliningDialogs dialogs;
  const std::vector<ui::TForm*> before = ShownForms();
  ui::TForm form(nullptr);
  form.SetCaption("Location");
  int asked = 0;
  form.OnCloseQuery = [&](ui::TComponent*, bool& canClose) {
    // Past a few askings it lets go, so that the fault fails the test instead of hanging it.
    canClose = ++asked > 5 || coreui::TDlgSaveLoseCanc::AskLoseCancel("Lose your changes?", ui::TMsgDlgType::mtWarning,
                                                                      "Close") == ui::mrNo;
  };
  TScreenWalk walk(Renderer());
  walk.Open("a form with changes", [&] { form.ShowModal(); });
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(walk.Forms.count("TDlgSaveLoseCanc"));
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(ShownForms() == before);
}

// On a desktop's screen, and on each page it opens and after each New or Edit it presses, no caption is cut.
TEST_F(ScreenWalkQt, EveryRegisteredScreenTakesRealClicksAndKeys) {
  SampleData();
  TDecliningDialogs dialogs;
  coreui::TVyxFormLinker::Hooks().showNotice = [](const std::string&, const std::string&) {};
  TScreenWalk walk(Renderer());
  std::set<std::string> cuts;
  walk.OnShown = [&](ui::TForm& form) {
    for (const qtui::TCutText& cut : qtui::FindCutTexts(Renderer(), form))
      cuts.insert(form.ClassName() + "." + qtui::Describe(cut));
  };
  ASSERT_FALSE(shell::MenuCommandNames().empty());
  walk.OpenEveryScreen();
  std::string cutText;
  for (const std::string& c : cuts) cutText += "\n  " + c;
  EXPECT_TRUE(cuts.empty()) << cuts.size() << " texts cut:" << cutText;

  std::string dateFaults;
  for (const std::string& d : walk.DateFaults) dateFaults += "\n  " + d;
  EXPECT_TRUE(walk.DateFaults.empty()) << walk.DateFaults.size() << " of " << walk.DatesTyped
                                       << " date edits did not take the date typed over theirs:" << dateFaults;
  EXPECT_GT(walk.DatesTyped, 5);
  std::string keyFaults;
  for (const std::string& d : walk.DialogKeyFaults) keyFaults += "\n  " + d;
  EXPECT_TRUE(walk.DialogKeyFaults.empty()) << walk.DialogKeyFaults.size() << " faults in " << walk.DialogsChecked
                                            << " dialogs:" << keyFaults;
  EXPECT_GT(walk.DoubleClicks(), 20) << "rows of the grids and look-ups double-clicked";

  EXPECT_GT(walk.Forms.size(), 20u) << "the screens did not open";
  std::printf("%zu forms walked, %d controls worked, %d dates typed, %d rows double-clicked\n", walk.Forms.size(),
              walk.Controls, walk.DatesTyped, walk.DoubleClicks());
  std::string errors;
  for (const std::string& e : walk.Errors) errors += "\n  " + e;
  if (!walk.Errors.empty()) std::printf("errors the screens raised on the way:%s\n", errors.c_str());
}

}  // namespace
