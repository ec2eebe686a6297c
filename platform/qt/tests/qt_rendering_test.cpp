// What a person sees and does on screens beyond plain controls: a row being appended and the grid's own
// cell editor, owner drawing on a canvas, image lists on tool bars and in grid cells, and tab sheets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QHeaderView>
#include <QTreeWidget>

#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/dialogs/table_edit.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/qt/grab.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/qt/rtf_view.h"
#include "platform/ui/model/application.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/grids/tree_view.h"
#include "testing/db_fixture.h"
#include "testing/ui/sample_forms.h"

namespace qtui {
namespace {

using testing_qt::Renderer;
using testing_qt::ViewOf;

// The grid model's in-place editor as Qt shows it: a line edit over the cell, in the view.
QLineEdit* CellEditor(ui::TDBGrid* grid) {
  // Gives null both when the grid has no editor and when the editor's widget is not a line edit,
  // so the tests also use it to assert that an editor is open.
  ui::TCustomEdit* editor = grid->InplaceEditor();
  return editor ? qobject_cast<QLineEdit*>(Renderer().WidgetOf(editor)) : nullptr;
}

// The rectangle is measured from the view's viewport. Clicks at it must therefore go to the
// viewport, and an editor's geometry can be compared with it directly.
QRect CellRect(QTableView* view, int row, int column) { return view->visualRect(view->model()->index(row, column)); }

// A one-colour picture as PNG file bytes.
ui::TPicture Swatch(QColor colour, int size = 16) {
  // PNG keeps colours exactly, so a test can look for the very colour it asked for. The default
  // side of 16 pixels is what the positions and widths in the tests below are worked out from.
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  ui::TPicture picture;
  // The length is given because PNG data contains zero bytes, at which a string built from the
  // pointer alone would stop.
  picture.LoadFromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  return picture;
}

// Where a widget is in the grab of its form (the grab starts at the window's top left corner).
QPoint InGrab(QWidget* widget, QPoint p, ui::TForm& form) {
  // mapTo needs the window to be an ancestor of the widget, so the widget must belong to the form
  // that is passed.
  return widget->mapTo(Renderer().WindowOf(form), p);
}

// Each channel may be off by at most 7, which allows for blending: (0, 153, 7) still counts as (0,
// 160, 0), while (0, 152, 0) does not.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

// The table has two rows before a test starts. The editor pointer is null until ShowTableEditor
// fills it in, and the fixture frees that form itself.
class QtTableEditTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE TSTCATEG (CATEGORY VARCHAR(30) NOT NULL PRIMARY KEY, DESCRIPT VARCHAR(100))");
    Company().Execute("INSERT INTO TSTCATEG VALUES ('PAINT', 'Paints')");
    Company().Execute("INSERT INTO TSTCATEG VALUES ('WOOD', 'Timber')");
    table_.TableName = "TSTCATEG";
    table_.IndexFieldNames = "CATEGORY";
  }
  void TearDown() override {
    // The editor works on the table, so it goes first, then the table is closed, and the database
    // is torn down last. The pointer is still null if a test fails before opening the editor.
    if (editor_) editor_->Free();
    TQtApplication::Flush();
    table_.Close();
    DbTest::TearDown();
  }
  // Asks the database with a query of its own instead of reading the table's current row, so
  // values typed but not yet written do not show. A missing row gives "(none)", which keeps it
  // apart from an empty description.
  std::string Stored(const std::string& category) {
    db::TQuery q;
    q.SQL = "SELECT DESCRIPT FROM TSTCATEG WHERE CATEGORY = :C";
    q.ParamByName("C").SetAsString(category);
    q.Open();
    return q.Eof() ? "(none)" : q.Fields(0).AsString();
  }
  // Characters typed one by one to whatever widget has Qt's focus, as the keyboard delivers them.
  static void Type(const QString& text) {
    for (QChar c : text) {
      // The focus is asked for again at each character, because the first one typed on a cell
      // opens the editor and the rest have to go there.
      QWidget* focus = QApplication::focusWidget();
      // A failing ASSERT leaves this helper but not the test that called it, so the test goes on
      // to its own checks.
      ASSERT_TRUE(focus) << "no widget has the focus";
      // Just Latin-1 text can be typed this way; toLatin1 turns other characters into 0.
      QTest::keyClick(focus, c.toLatin1());
    }
  }
  db::TTable table_;
  coreui::TfrmTableEdit* editor_ = nullptr;
};

TEST_F(QtTableEditTest, ANewRowIsTypedIntoThroughTheGridAndReachesTheDatabase) {
  coreui::ShowTableEditor(editor_, "Item Categories", table_);
  TQtApplication::Flush();
  ui::TDBGrid* grid = editor_->DBGrid1;
  QTableView* view = ViewOf(grid);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->model()->rowCount(), 2);

  QTest::mouseClick(qobject_cast<QPushButton*>(Renderer().WidgetOf(editor_->btnNew)), Qt::LeftButton);
  TQtApplication::Flush();
  // The row being appended shows after the others, empty and focused, and the rows above keep their values.
  ASSERT_EQ(view->model()->rowCount(), 3);
  // The grid has moved to the new row and its first column, so the text typed next lands there
  // without a click.
  EXPECT_EQ(view->currentIndex().row(), 2);
  EXPECT_EQ(view->currentIndex().column(), 0);
  // The index sorts by category: PAINT is row 0 and WOOD row 1. The empty row stands after them
  // and has not taken over the value of either.
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), "WOOD");
  EXPECT_EQ(view->model()->index(2, 0).data().toString(), "");

  Type("GLUE");
  QLineEdit* cell = CellEditor(grid);
  ASSERT_TRUE(cell) << "typing opens the grid's editor";
  EXPECT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->text(), "GLUE");
  EXPECT_EQ(cell->geometry(), CellRect(view, 2, 0)) << "the editor sits over the new row's cell";
  // Three Returns do three things: this one closes the cell's editor, the next, sent to the view,
  // moves to the second column, and the one sent from the last column leaves the row.
  QTest::keyClick(cell, Qt::Key_Return);  // leaves the editor, the grid has the keys again
  EXPECT_EQ(view->model()->index(2, 0).data().toString(), "GLUE");
  QTest::keyClick(view, Qt::Key_Return);  // the editor's Enter: on to the next column
  EXPECT_EQ(view->currentIndex(), view->model()->index(2, 1));
  Type("Adhesives");
  ASSERT_TRUE(CellEditor(grid));
  EXPECT_EQ(CellEditor(grid)->geometry(), CellRect(view, 2, 1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // Both cells are filled by now, but they are held in the table's row being inserted.
  EXPECT_EQ(Stored("GLUE"), "(none)") << "nothing is written before the row is left";
  QTest::keyClick(view, Qt::Key_Return);  // past the last column: the row is written and a new one begins
  TQtApplication::Flush();
  EXPECT_EQ(Stored("GLUE"), "Adhesives");
  // Leaving the row wrote it and at once began another, so the table is inserting again.
  EXPECT_EQ(table_.State(), db::TDataSetState::dsInsert);
  // PAINT, WOOD, GLUE and the new empty row make four.
  EXPECT_EQ(view->model()->rowCount(), 4);
  // The written row stays where it was typed, at row 2, although GLUE sorts before PAINT.
  EXPECT_EQ(view->model()->index(2, 1).data().toString(), "Adhesives");
}

TEST_F(QtTableEditTest, TheFirstRowOfAnEmptyTableIsTypedIntoToo) {
  // The rows go before the editor is opened, so it starts on a table that has none.
  Company().Execute("DELETE FROM TSTCATEG");
  coreui::ShowTableEditor(editor_, "Item Categories", table_);
  TQtApplication::Flush();
  QTableView* view = ViewOf(editor_->DBGrid1);
  QTest::mouseClick(qobject_cast<QPushButton*>(Renderer().WidgetOf(editor_->btnNew)), Qt::LeftButton);
  // The one row counted is the row being appended; the table itself is still empty.
  ASSERT_EQ(view->model()->rowCount(), 1);
  Type("OIL");
  ASSERT_TRUE(CellEditor(editor_->DBGrid1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(view, Qt::Key_Return);
  Type("Oils");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // No Return was sent from the last column this time, so it is closing the screen that has to
  // write the row.
  QTest::mouseClick(qobject_cast<QPushButton*>(Renderer().WidgetOf(editor_->btnClose)), Qt::LeftButton);
  TQtApplication::Flush();
  EXPECT_EQ(Stored("OIL"), "Oils");
}

// The sample form is given the log when it is made. As a member the log would be destroyed before
// the form, so TearDown ends the form explicitly while the log still exists.
class QtCellEditorTest : public testing_support::DbTest {
 protected:
  void TearDown() override {
    form_.reset();
    TQtApplication::Flush();
    DbTest::TearDown();
  }
  // The sample customers' form, showing its grid.
  ui::TDBGrid* ShowCustomerList() {
    // The customers are put in the database before the form that lists them is made.
    testing_support::CreateSampleCustomers(Company());
    form_.reset(ui::Create<testing_support::TfrmSampleCustomer>(nullptr, log_));
    form_->Show();
    // The grid lies on the list page, and that page has to be the active one before the grid can
    // be clicked and typed into.
    form_->pcMain->SetActivePage(form_->tsList);
    TQtApplication::Flush();
    return form_->grdCust;
  }
  ui::TOwned<testing_support::TfrmSampleCustomer> form_;
  testing_support::TEventLog log_;
};

TEST_F(QtCellEditorTest, F2OpensTheGridsEditorOverTheCellAndItsChangesReachTheColumn) {
  ui::TDBGrid* grid = ShowCustomerList();
  QTableView* view = ViewOf(grid);
  ASSERT_TRUE(view);
  std::vector<std::string> heard;
  // The handler keeps the editor's whole text at each change, so the list shows both how often the
  // column was told and what it was told.
  grid->ColumnByFieldName("NAME")->OnEditorChange = [&](ui::TGridColumn&, ui::TCustomEdit& e) {
    heard.push_back(e.Text());
  };
  // Row 1 of the NAME column, which holds "Bolt". The click makes this the current cell, and F2
  // then opens the editor on it.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellRect(view, 1, 1).center());
  QTest::keyClick(view, Qt::Key_F2);
  QLineEdit* cell = CellEditor(grid);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->isVisible());
  EXPECT_EQ(cell->geometry(), CellRect(view, 1, 1));
  EXPECT_EQ(cell->text(), "Bolt");
  EXPECT_EQ(QApplication::focusWidget(), cell);
  // End puts the caret after the text, so the letter is added to "Bolt" whatever the editor had
  // selected when it opened.
  QTest::keyClick(cell, Qt::Key_End);
  QTest::keyClicks(cell, "s");
  // One key gives one notice. Filling the editor with "Bolt" when it opened was not reported as a
  // change.
  EXPECT_EQ(heard, (std::vector<std::string>{"Bolts"})) << "the column hears each change of the editor";
  // Scrolling the columns takes the editor along with its cell.
  grid->ColumnByFieldName("ID")->SetWidth(90);
  TQtApplication::Flush();
  EXPECT_EQ(cell->geometry(), CellRect(view, 1, 1));
  QTest::keyClick(cell, Qt::Key_Return);
  // The widget is still read after the editor closed, so closing has to hide it and not destroy
  // it.
  EXPECT_FALSE(cell->isVisible());
  EXPECT_EQ(form_->qryCust.FieldByName("NAME").AsString(), "Bolts");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Bolts");
  EXPECT_EQ(QApplication::focusWidget(), view) << "the focus goes back to the grid";
}

// A value picked from a cell's drop-down is heard by the column, as a typed one is, before it is written: screens
// map the pick to their own state there.
TEST_F(QtCellEditorTest, APickFromTheCellsDropDownReachesTheColumnAndTheField) {
  ui::TDBGrid* grid = ShowCustomerList();
  ui::TGridColumn* name = grid->ColumnByFieldName("NAME");
  name->Kind = ui::TColumnKind::ckPickList;
  name->PickList = {"Bolt", "Nuts", "Washers"};
  // The kind and the list are plain fields, so the column has to announce that they changed before
  // the grid uses them.
  name->PropertiesChanged();
  std::vector<std::string> heard;
  name->OnEditorChange = [&](ui::TGridColumn&, ui::TCustomEdit& e) { heard.push_back(e.Text()); };
  QTableView* view = ViewOf(grid);
  ASSERT_TRUE(view);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellRect(view, 1, 1).center());
  QTest::keyClick(view, Qt::Key_F2);
  TQtApplication::Flush();
  // Unlike the line edit, the drop-down is found as the view's widget for the current cell, so it
  // is looked up there and not through CellEditor.
  auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
  ASSERT_NE(box, nullptr) << "no drop-down opened in the cell";
  while (box->currentText() != "Washers" && box->currentIndex() < box->count() - 1) QTest::keyClick(box, Qt::Key_Down);
  // The Downs sent by the loop above just move through the list. That loop also ends at the last
  // entry, so it stops there if the value is not in the list.
  QTest::keyClick(box, Qt::Key_Return);
  TQtApplication::Flush();
  // One notice, although moving from "Bolt" to "Washers" passes over "Nuts": the column hears the
  // value chosen and not those passed on the way.
  EXPECT_EQ(heard, (std::vector<std::string>{"Washers"}));
  EXPECT_EQ(form_->qryCust.FieldByName("NAME").AsString(), "Washers");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "Washers");
}

// Down in an empty cell's drop-down, fixed list or one that takes typing, lands on the list's first value.
TEST_F(QtCellEditorTest, DownInAnEmptyCellsDropDownLandsOnTheFirstValue) {
  ui::TDBGrid* grid = ShowCustomerList();
  ui::TGridColumn* kind = grid->ColumnByFieldName("KIND");
  kind->Kind = ui::TColumnKind::ckPickList;
  kind->PickList = {"Retail", "Wholesale", "Trade"};
  QTableView* view = ViewOf(grid);
  ASSERT_TRUE(view);
  // Both kinds of drop-down are tried on the same cell, so each pass has to leave it empty for the
  // next.
  for (bool listOnly : {true, false}) {
    kind->PickListOnly = listOnly;
    kind->PropertiesChanged();
    TQtApplication::Flush();
    // The index is taken again in each pass, after the column's change, since a plain QModelIndex
    // is not meant to be kept while its model changes.
    const QModelIndex cog = view->model()->index(2, 3);  // Cog has no kind
    ASSERT_EQ(cog.data().toString(), "");
    // The fourth column may lie outside the visible part of the grid, where a click at its centre
    // would miss the cell.
    view->scrollTo(cog);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cog).center());
    QTest::keyClick(view, Qt::Key_F2);
    TQtApplication::Flush();
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(box, nullptr) << "no drop-down opened in the cell";
    EXPECT_EQ(box->currentText().toStdString(), "") << listOnly;
    QTest::keyClick(box, Qt::Key_Down);
    // The first Down has to go from no choice to the first entry; if the box had opened with
    // "Retail" already current, it would move on to "Wholesale".
    EXPECT_EQ(box->currentText().toStdString(), "Retail") << listOnly;
    // Escape gives up the choice, so the cell is still empty when the second pass looks at it.
    QTest::keyClick(box, Qt::Key_Escape);
    TQtApplication::Flush();
    // Asserted because a drop-down left open would take the keys of the next pass.
    ASSERT_EQ(view->indexWidget(cog), nullptr) << "the drop-down stayed open";
  }
}

// A form that draws on its canvas, a tool bar with pictures and a grid column of pictures.
class TfrmPictures : public ui::TForm {
 public:
  explicit TfrmPictures(ui::TComponent* owner) : ui::TForm(owner) {
    SetBounds(0, 0, 400, 300);
    SetCaption("Pictures");
    // Picture 0 is blue and picture 1 green. The tool button, the canvas and the grid all pick
    // from this one list by index.
    images = ui::Create<ui::TImageList>(this);
    images->Add(Swatch(QColor(0, 0, 255)));
    images->Add(Swatch(QColor(0, 160, 0)));
    toolBar = ui::Create<ui::TToolBar>(this);
    toolBar->SetParent(this);
    toolBar->SetAlign(ui::TAlign::alTop);
    toolBar->SetHeight(30);
    toolBar->Images = images;
    tbnBlue = toolBar->AddButton("");
    tbnBlue->ImageIndex = 0;
    tbnBlue->SetBounds(0, 2, 26, 26);
    kinds.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
    kinds.FieldDefs.Add("KIND", db::TFieldType::ftInteger);
    kinds.CreateDataSet();
    // The first row has kind 1 and the second kind 0, so a grid that took the row number for the
    // picture would show them the wrong way round.
    for (int kind : {1, 0}) {
      kinds.Append();
      kinds.FieldByName("NAME").SetAsString(kind ? "green" : "blue");
      kinds.FieldByName("KIND").SetAsInteger(kind);
      kinds.Post();
    }
    // Appending leaves the data set on the last row, so it is put back to the first before the
    // grid is connected.
    kinds.First();
    source.SetDataSet(&kinds);
    grid = ui::Create<ui::TDBGrid>(this);
    grid->SetParent(this);
    grid->SetBounds(150, 40, 240, 200);
    grid->SetDataSource(&source);
    // The columns are looked up by field name, so the data source has to be connected first.
    ui::TGridColumn* kind = grid->ColumnByFieldName("KIND");
    kind->Kind = ui::TColumnKind::ckImage;
    kind->Images = images;
    kind->PropertiesChanged();
    // The picture is drawn again at each paint from fixed coordinates, and the pixels the test
    // looks at are chosen inside these shapes.
    OnPaint = [this](ui::TComponent*) {
      ui::TCanvas& c = Canvas();
      c.Brush.Color = ui::clRed;
      c.FillRect({10, 50, 60, 100});
      c.Pen.Color = ui::clBlack;
      c.MoveTo(10, 120);
      c.LineTo(120, 120);
      // The green picture covers 70 to 86 across and 60 to 76 down, so the test looks at its
      // centre, (78, 68).
      images->Draw(c, 70, 60, 1);
      c.Brush.Color = ui::clWhite;
      c.Font.Color = ui::clBlack;
      c.TextOut(10, 140, "Drawn");
    };
  }
  ui::TImageList* images;
  ui::TToolBar* toolBar;
  ui::TToolButton* tbnBlue;
  db::TMemData kinds;
  db::TDataSource source;
  ui::TDBGrid* grid;
};

TEST(QtPaintTest, CanvasDrawingToolBarPicturesAndGridPicturesShowInTheGrab) {
  ui::TOwned<TfrmPictures> form(ui::Create<TfrmPictures>(nullptr));
  form->Show();
  TQtApplication::Flush();
  TQtApplication::Flush();  // OnPaint runs after the first paint; what it drew shows at the next
  QImage grab = GrabForms(Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());
  // The tool bar's parent is the widget that carries the form's controls, and the canvas
  // coordinates are measured from its corner. Measuring from the window instead could take in
  // parts around that area.
  QWidget* client = Renderer().WidgetOf(form->toolBar)->parentWidget();
  auto pixel = [&](QWidget* w, QPoint p) { return grab.pixelColor(InGrab(w, p, *form)); };

  // The rectangle runs from (10, 50) to (60, 100), so this is its middle.
  EXPECT_TRUE(Near(pixel(client, {35, 75}), QColor(255, 0, 0))) << "the filled rectangle";
  EXPECT_TRUE(Near(pixel(client, {60, 120}), QColor(0, 0, 0))) << "the line";
  EXPECT_TRUE(Near(pixel(client, {78, 68}), QColor(0, 160, 0))) << "the image list's picture drawn on the canvas";
  // Ten pixels below the rectangle and ten above the line, so a fill that ran past its bottom edge
  // would show here.
  EXPECT_FALSE(Near(pixel(client, {35, 110}), QColor(255, 0, 0))) << "nothing red below the rectangle";
  bool text = false;  // the text: dark pixels in its line
  // Which pixels the letters cover depends on the font, so a dark one anywhere in a 40 by 15 area
  // at the start of the text is enough.
  for (int x = 10; x < 50 && !text; ++x)
    for (int y = 140; y < 155 && !text; ++y) text = pixel(client, {x, y}).lightness() < 80;
  EXPECT_TRUE(text);

  auto* button = qobject_cast<QToolButton*>(Renderer().WidgetOf(form->tbnBlue));
  ASSERT_TRUE(button);
  EXPECT_TRUE(Near(pixel(button, button->rect().center()), QColor(0, 0, 255))) << "the tool button's picture";

  QTableView* view = ViewOf(form->grid);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "") << "an image column shows the picture alone";
  for (int row : {0, 1}) {
    QRect r = CellRect(view, row, 1);
    QColor expected = row == 0 ? QColor(0, 160, 0) : QColor(0, 0, 255);
    bool found = false;
    // The search runs along the middle of the cell, so the picture may stand anywhere across it
    // and still be found.
    for (int x = r.left(); x < r.right() && !found; ++x) found = Near(pixel(view->viewport(), {x, r.center().y()}), expected);
    EXPECT_TRUE(found) << "row " << row << " shows the picture its value picks";
  }
}

// A date cell's picture is the button of its pop-up: drawn at the cell's right edge, the date before it.
TEST(QtPaintTest, ADateCellsPictureLiesAtItsRightEdge) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 300, 200);
  ui::TImageList images;
  images.Add(Swatch(QColor(0, 160, 0)));
  db::TMemData dates;
  dates.FieldDefs.Add("DUE", db::TFieldType::ftDate);
  dates.CreateDataSet();
  dates.Append();
  dates.FieldByName("DUE").SetAsDateTime(base::TDateTime(46000));
  dates.Post();
  db::TDataSource source;
  source.SetDataSet(&dates);
  auto* grid = ui::Create<ui::TDBGrid>(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 280, 150);
  grid->SetDataSource(&source);
  ui::TGridColumn* due = grid->ColumnByFieldName("DUE");
  due->Kind = ui::TColumnKind::ckDate;
  due->Images = &images;
  due->SetWidth(140);
  // The handler chooses the picture while the cell is being drawn; the column itself just knows
  // the list the index refers to.
  due->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.ImageIndex = 0; };
  due->PropertiesChanged();
  form->Show();
  TQtApplication::Flush();
  const QImage grab = GrabForms(Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());
  QTableView* view = ViewOf(grid);
  ASSERT_TRUE(view);
  const QRect r = CellRect(view, 0, 0);
  // Looks for the picture's green on the line through the middle of the cell, at a position
  // measured from the viewport.
  auto green = [&](int x) { return Near(grab.pixelColor(InGrab(view->viewport(), {x, r.center().y()}, *form)), QColor(0, 160, 0)); };
  int first = -1, last = -1;
  // The last green pixel is moved along with each find, while the first is kept once it is set.
  // Both stay at -1 if no green is found.
  for (int x = r.left(); x <= r.right(); ++x)
    if (green(x)) last = x, first = first < 0 ? x : first;
  ASSERT_GE(first, 0) << "the picture is drawn";
  // The picture is 16 wide and may keep 4 pixels from the edge: with the cell's right end at 139
  // it must start at 119 or later.
  EXPECT_GE(first, r.right() - 16 - 4) << "within the last pixels of the cell, where a click opens the pop-up";
  // From the first pixel to the last is 15 steps, which is 16 pixels, so the picture is neither
  // cut off nor scaled.
  EXPECT_EQ(last - first, 15);
  // The date before the picture: pixels of another colour than the cell's own (the row may be highlighted).
  const QColor background = grab.pixelColor(InGrab(view->viewport(), {r.left() + 1, r.top() + 1}, *form));
  bool text = false;
  for (int x = r.left(); x < first && !text; ++x)
    for (int y = r.top(); y < r.bottom() && !text; ++y)
      text = std::abs(grab.pixelColor(InGrab(view->viewport(), {x, y}, *form)).lightness() - background.lightness()) > 60;
  EXPECT_TRUE(text);
}

TEST(QtPaintTest, TreeCellsDrawnByTheirHandlersAndNodePicturesShowInTheGrab) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 500, 300);
  ui::TImageList images;
  images.Add(Swatch(QColor(0, 0, 255)));
  images.Add(Swatch(QColor(0, 160, 0)));
  auto* list = ui::Create<ui::TTreeList>(form.get());
  list->SetParent(form.get());
  list->SetBounds(0, 0, 240, 200);
  list->AddColumn("Name", {}, 100);
  list->AddColumn("State", {}, 100);
  ui::TTreeListNode* node = list->AddRoot();
  node->SetValue(0, "Frame");
  node->SetValue(1, "late");
  // The State column of late rows is drawn red, its text left to the default drawing.
  list->OnCustomDrawCell = [](ui::TTreeList&, ui::TCanvas& canvas, ui::TTreeListNode* n, int column,
                              const ui::TRect& rect, bool& defaultDraw) {
    // Other cells are left alone, the flag included, so they are drawn in the ordinary way.
    if (column != 1 || n->Texts(1) != "late") return;
    canvas.Brush.Color = ui::clRed;
    // The red covers 18 pixels at the left of the cell, kept 2 pixels from its edges; the test
    // looks 10 pixels in, which is inside it.
    canvas.FillRect({rect.Left + 2, rect.Top + 2, rect.Left + 20, rect.Bottom - 2});
    // Asks for the default drawing as well, so the handler adds to the cell and does not have to
    // write the text itself.
    defaultDraw = true;
  };
  auto* tree = ui::Create<ui::TTreeView>(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(250, 0, 240, 200);
  tree->Images = &images;
  ui::TTreeNode* top = tree->Add(nullptr, "Assemblies");
  top->ImageIndex = 1;
  // Owner drawing in the model's row: a picture at the right end of the row.
  tree->OnCustomDrawItem = [&images](ui::TTreeView& t, ui::TCanvas& canvas, ui::TTreeNode* n, bool&) {
    // The row comes from the model's own geometry, so the check below holds just where the model
    // and Qt agree on where the row is.
    const ui::TRect row = t.DisplayRect(n, false);
    images.Draw(canvas, 200, row.Top + 1, 0);
  };
  form->Show();
  TQtApplication::Flush();
  QImage grab = GrabForms(Renderer(), {form.get()});
  auto* listView = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(list));
  auto* treeView = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(tree));
  ASSERT_TRUE(listView && treeView);
  auto pixel = [&](QWidget* w, QPoint p) { return grab.pixelColor(InGrab(w, p, *form)); };

  const QRect state = listView->visualItemRect(listView->topLevelItem(0));
  // The header gives the left edge of the second column as it is on screen, with any scrolling
  // counted in, so the test does not rely on the widths it asked for.
  const int stateLeft = listView->header()->sectionViewportPosition(1);
  EXPECT_TRUE(Near(pixel(listView->viewport(), {stateLeft + 10, state.center().y()}), QColor(255, 0, 0)))
      << "the handler's drawing in the cell";
  EXPECT_FALSE(Near(pixel(listView->viewport(), {10, state.center().y()}), QColor(255, 0, 0))) << "not in the other";

  const QRect row = treeView->visualItemRect(treeView->topLevelItem(0));
  // The picture starts at 200 across and one pixel below the row's top, so its centre is at 208
  // and 9 pixels down.
  EXPECT_TRUE(Near(pixel(treeView->viewport(), {208, row.top() + 9}), QColor(0, 0, 255))) << "the owner-drawn picture";
  bool nodePicture = false;  // the node's own picture, left of its text
  // The node's picture is looked for in the first 60 pixels of its row, since its exact place
  // depends on the style's indent.
  for (int x = row.left(); x < row.left() + 60 && !nodePicture; ++x)
    nodePicture = Near(pixel(treeView->viewport(), {x, row.center().y()}), QColor(0, 160, 0));
  EXPECT_TRUE(nodePicture);
}

TEST(QtPaintTest, TheDropMenuShowsItsRowsAsItDrawsThem) {
  ui::TOwned<ui::TForm> host(ui::Create<ui::TForm>(nullptr));
  auto* button = ui::Create<ui::TButton>(host.get());
  button->SetParent(host.get());
  button->SetBounds(10, 10, 75, 25);
  host->Show();
  TQtApplication::Flush();
  auto none = [](ui::TComponent*) {};
  coreui::TFrmDropMenu* menu = coreui::TFrmDropMenu::ShowDropMenuCaptions(button, {"Open", "Save"}, {none, none});
  TQtApplication::Flush();
  // One Down lights the first row, so the first row must show the highlight and the second must
  // not.
  menu->UserKey(ui::vk::Down);
  TQtApplication::Flush();
  // Flushed twice for the same reason as the canvas test above: what is drawn in one paint may
  // show just at the next.
  TQtApplication::Flush();
  QImage grab = GrabForms(Renderer(), {menu});
  ASSERT_FALSE(grab.isNull());
  const coreui::TMnuItem& open = menu->Items()[0];
  const coreui::TMnuItem& save = menu->Items()[1];
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  // The point is just left of the caption and near the top of the row, where the letters cannot
  // cover the background. The form's own coordinates are used as those of the grab.
  EXPECT_TRUE(Near(grab.pixelColor(menu->CaptionLeft() - 2, open.Top + 1), highlight)) << "the lit row";
  EXPECT_FALSE(Near(grab.pixelColor(menu->CaptionLeft() - 2, save.Top + 1), highlight));
  bool text = false;
  for (int x = menu->CaptionLeft(); x < menu->CaptionLeft() + 30 && !text; ++x)
    for (int y = save.Top; y < save.Top + save.Height && !text; ++y) text = grab.pixelColor(x, y).lightness() < 90;
  EXPECT_TRUE(text) << "the second row's caption";
  // The test holds the menu by a plain pointer and ends it as a person would, with Escape, before
  // its host goes.
  menu->UserKey(ui::vk::Escape);
  TQtApplication::Flush();
}

TEST(QtMenuTest, AMenuWhoseHandlerBuildsItsItemsIsBuiltAsItOpensAndItemsShowTheirPictures) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  ui::TImageList images;
  images.Add(Swatch(QColor(0, 0, 255)));
  auto* menu = new ui::TMainMenu(form.get());
  menu->Images = &images;
  ui::TMenuItem* windows = menu->Items()->AddItem("&Window");
  // The placeholder makes "Window" an item with a submenu, so the menu bar has something to drop
  // down before the handler has run.
  windows->AddItem("(none)");
  int opened = 0;
  // As the Window menu does: its items are the windows open at the moment it drops down.
  windows->OnClick = [&](ui::TComponent*) {
    // The number of items follows the number of openings: the first gives "Screen 1", the second
    // "Screen 1" and "Screen 2". A menu left from the time before would have the wrong count.
    ++opened;
    windows->Clear();
    for (int i = 1; i <= opened; ++i) windows->AddItem("Screen " + std::to_string(i))->SetImageIndex(0);
  };
  form->SetMenu(menu);
  form->Show();
  TQtApplication::Flush();
  auto* bar = Renderer().WindowOf(*form)->findChild<QMenuBar*>();
  ASSERT_TRUE(bar);
  auto texts = [](QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions()) out << a->text();
    return out;
  };
  for (int pass = 1; pass <= 2; ++pass) {
    // Fetched again in each pass, as the handler has replaced the items since the last one.
    QMenu* sub = bar->actions()[0]->menu();
    ASSERT_TRUE(sub);
    sub->popup(QPoint(0, 0));
    // QMenu announces that it is about to show from inside popup, so the handler has already run
    // when the call returns and no flush is needed.
    EXPECT_EQ(opened, pass);
    EXPECT_EQ(texts(sub).size(), pass) << "the items the handler built just now";
    EXPECT_EQ(texts(sub).back(), QString("Screen %1").arg(pass));
    EXPECT_FALSE(sub->actions().back()->icon().isNull()) << "the picture of the menu's image list";
    sub->hide();
    TQtApplication::Flush();
  }
}

// A button's pop-up menu drawn on a form of its own, below a button at the foot of its window so that it lies
// outside it: a click on a row picks that row, whether or not the pointer was seen moving there first.
TEST(QtMenuTest, AClickOnARowOfAButtonsPopUpMenuPicksThatRow) {
  ui::TOwned<ui::TForm> host(ui::Create<ui::TForm>(nullptr));
  host->SetBounds(100, 100, 300, 90);
  auto* button = ui::Create<ui::TButton>(host.get());
  button->SetParent(host.get());
  // The button's foot is placed at the bottom of the client area, taken from the form's own
  // height, so a menu that opens below the button falls outside the window.
  button->SetBounds(10, host->ClientHeight() - 25, 75, 25);
  host->Show();
  TQtApplication::Flush();
  struct TCase {
    const char* how;
    bool moveFirst;  // the pointer moves over another row and then to the row clicked
    size_t row;
  };
  // The two cases click different rows, so a menu that picks a fixed row fails one of them.
  for (const TCase& c : {TCase{"a click where the pointer landed", false, 1},
                         TCase{"a click after moving over the rows", true, 2}}) {
    std::string picked;
    // Makes a handler that notes which row it belongs to. The string it writes to is new for each
    // case, so a choice from the first cannot pass for one in the second.
    auto pick = [&picked](const char* name) { return [&picked, name](ui::TComponent*) { picked = name; }; };
    coreui::TFrmDropMenu* menu = coreui::TFrmDropMenu::ShowDropMenuCaptions(
        button, {"Stock Item", "Non-Stock Item", "Sub-Assembly"}, {pick("stock"), pick("non-stock"), pick("sub")});
    TQtApplication::Flush();
    // Choosing a row may destroy the window, and the QPointer then turns null instead of dangling.
    QPointer<QWidget> window = Renderer().WindowOf(*menu);
    ASSERT_TRUE(window && window->isVisible()) << c.how;
    auto rowCentre = [&](size_t row) {
      const coreui::TMnuItem& item = menu->Items()[row];
      return QPoint(menu->CaptionLeft() + 10, item.Top + item.Height / 2);
    };
    // Checked before the click, because a row that lay over the button's window would not try out
    // the case this test is for.
    EXPECT_FALSE(Renderer().WindowOf(*host)->frameGeometry().contains(window->mapToGlobal(rowCentre(c.row))))
        << "the row lies outside the button's window";
    // To the widget under the pointer, as the desktop delivers them.
    auto under = [&](QPoint p) { return window->childAt(p) ? window->childAt(p) : window.data(); };
    // QTest takes positions in the receiver's own coordinates, so the point is converted from the
    // window's.
    auto at = [&](QPoint p) { return under(p)->mapFrom(window, p); };
    if (c.moveFirst) {
      QTest::mouseMove(under(rowCentre(0)), at(rowCentre(0)));
      TQtApplication::Flush();
      // The pointer first goes to row 0 and then to row 2, so a click that used the first lit row
      // would pick "stock".
      EXPECT_EQ(menu->Highlighted(), 0) << "the row under the pointer is lit";
      QTest::mouseMove(under(rowCentre(c.row)), at(rowCentre(c.row)));
    }
    QTest::mouseClick(under(rowCentre(c.row)), Qt::LeftButton, {}, at(rowCentre(c.row)));
    TQtApplication::Flush();
    EXPECT_EQ(picked, c.row == 1 ? "non-stock" : "sub") << c.how;
    // Passes whether the window was destroyed or just hidden.
    EXPECT_FALSE(window && window->isVisible()) << c.how << ": the menu closes with the choice";
  }
}

// A window's Left and Top are its frame's corner, and its controls lie under its menu bar: a drop-down menu placed
// by its button's place on the screen opens at the button's foot.
TEST(QtMenuTest, ADropMenuOpensAtTheFootOfItsButtonInAWindowWithAMenuBar) {
  ui::TOwned<ui::TForm> host(ui::Create<ui::TForm>(nullptr));
  host->SetBounds(120, 80, 400, 260);
  // The menu bar takes space above the controls, so the button stands lower in the window than its
  // own top says; the model has to count that in.
  auto* mainMenu = new ui::TMainMenu(host.get());
  mainMenu->Items()->AddItem("&File")->AddItem("E&xit");
  host->SetMenu(mainMenu);
  auto* button = ui::Create<ui::TButton>(host.get());
  button->SetParent(host.get());
  button->SetBounds(30, 60, 75, 25);
  host->Show();
  TQtApplication::Flush();
  QWidget* buttonWidget = Renderer().WidgetOf(button);
  ASSERT_TRUE(buttonWidget);
  const QPoint foot = buttonWidget->mapToGlobal(QPoint(0, buttonWidget->height()));
  // The same point worked out by the model. It is compared before the menu opens, so a wrong sum
  // is told apart from a wrongly placed menu.
  const ui::TPoint said = button->ClientToScreen({0, button->Height()});
  EXPECT_EQ(QPoint(said.X, said.Y), foot) << "the model's screen point of the button's foot";

  coreui::TFrmDropMenu* menu = coreui::TFrmDropMenu::ShowDropMenuCaptions(button, {"Stock Item", "Descriptor"}, {});
  TQtApplication::Flush();
  QPointer<QWidget> window = Renderer().WindowOf(*menu);
  ASSERT_TRUE(window && window->isVisible());
  const QPoint at = window->frameGeometry().topLeft();
  // The style or the window system may move the corner a little, so 2 pixels are allowed each way,
  // far less than the height of a menu bar.
  EXPECT_LE(std::abs(at.x() - foot.x()), 2) << at.x() << " for " << foot.x();
  EXPECT_LE(std::abs(at.y() - foot.y()), 2) << at.y() << " for " << foot.y();
  menu->Close();
  TQtApplication::Flush();
}

// The open pop-up menu Qt shows whose first line is `first`.
QMenu* OpenMenu(const QString& first) {
  // Searches by what is on screen and not through the model, so a menu that the model thinks is
  // open but Qt does not show is not found. The menu stays Qt's to destroy.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible() && !menu->actions().isEmpty())
      if (menu->actions().front()->text() == first) return menu;
  return nullptr;
}

// The form sized for a pop-up menu and the button it pops up over.
ui::TButton* ButtonUnderPopUp(ui::TForm& form) {
  // The form owns the button, so the caller has nothing to free, and the form has to outlive the
  // pointer returned.
  form.SetBounds(0, 0, 300, 200);
  auto* button = ui::Create<ui::TButton>(&form);
  button->SetParent(&form);
  button->SetBounds(8, 8, 80, 24);
  return button;
}

// A history list as the worksheet's: pointing at a step marks it and those above it, and the last line counts them.
TEST(QtMenuTest, AnOpenMenuFollowsItsItemsInPlaceAsThePointerMovesOverThem) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  ui::TButton* button = ButtonUnderPopUp(*form);
  auto* menu = new ui::TPopupMenu(form.get());
  // The hover handlers reach the list and the count item by reference. Both are complete before
  // the menu is popped up, which is when hovering can start.
  std::vector<ui::TMenuItem*> steps;
  ui::TMenuItem* count = nullptr;
  int chosen = -1;
  for (int i = 0; i < 3; ++i) {
    // The step's number is captured by value, because the loop variable has changed by the time
    // the handler runs.
    ui::TMenuItem* step = menu->Items()->AddItem("Step " + std::to_string(i + 1), [&, i](ui::TComponent*) { chosen = i; });
    step->OnHover = [&, i](ui::TComponent*) {
      // Sets the mark on steps up to this one and takes it off those after it: pointing at the
      // second marks steps 1 and 2, clears 3 and counts "2 marked".
      for (int j = 0; j < 3; ++j) steps[static_cast<size_t>(j)]->SetHighlighted(j <= i);
      count->SetCaption(std::to_string(i + 1) + " marked");
    };
    steps.push_back(step);
  }
  count = menu->Items()->AddItem("1 marked");
  count->SetEnabled(false);
  form->Show();
  menu->SetPopupComponent(button);
  menu->Popup(20, 20);
  TQtApplication::Flush();
  QMenu* shown = OpenMenu("Step 1");
  ASSERT_TRUE(shown);
  // The action pointers are kept, so that comparing them later tells an action changed in place
  // from one made anew with the same text.
  const QList<QAction*> actions = shown->actions();
  ASSERT_EQ(actions.size(), 4);

  QTest::mouseMove(shown, shown->actionGeometry(actions[1]).center());
  TQtApplication::Flush();
  // The handler has changed captions and marks by now. Closing the menu or making another in its
  // place would fail here.
  ASSERT_EQ(OpenMenu("Step 1"), shown) << "the menu stays open as its items change";
  EXPECT_EQ(shown->actions(), actions) << "the same actions, updated where they are";
  EXPECT_EQ(actions[3]->text(), "2 marked");
  EXPECT_FALSE(actions[3]->isEnabled());

  // Away from the pointer, a highlighted row is drawn as the row under it, a plain one is not.
  QTest::mouseMove(shown, shown->actionGeometry(actions[0]).center());
  TQtApplication::Flush();
  EXPECT_EQ(actions[3]->text(), "1 marked");
  // Pointing at the first row has cleared the other marks, so this leaves the first lit by the
  // pointer, the second plain and the third lit by the model.
  steps[2]->SetHighlighted(true);
  TQtApplication::Flush();
  const QImage picture = shown->grab().toImage();
  const QColor highlight = shown->palette().color(QPalette::Highlight);
  auto rowColour = [&](int row) {
    const QRect r = shown->actionGeometry(actions[row]);
    // Read near the right end of the row, clear of the caption. The grab is in device pixels, so
    // the point is scaled by its pixel ratio.
    return picture.pixelColor(QPoint(r.right() - 4, r.center().y()) * picture.devicePixelRatio());
  };
  EXPECT_TRUE(Near(rowColour(0), highlight)) << "the row under the pointer";
  EXPECT_FALSE(Near(rowColour(1), highlight)) << "no longer marked";
  EXPECT_TRUE(Near(rowColour(2), highlight)) << "marked by the model, not pointed at";

  // The action is triggered directly, with the pointer still on the first row, so the choice
  // follows the action and not the place of the pointer.
  actions[2]->trigger();
  TQtApplication::Flush();
  EXPECT_EQ(chosen, 2);
  EXPECT_FALSE(menu->IsOpen());
}

// A pop-up item whose command runs a modal loop of its own (a dialog): the menu Qt is still activating the item
// from stays whole through that loop, and the pop-up opens again afterwards.
TEST(QtMenuTest, APopUpItemsCommandRunningAModalLoopLeavesItsMenuWholeAndThePopUpOpensAgain) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  ui::TButton* button = ButtonUnderPopUp(*form);
  auto* menu = new ui::TPopupMenu(form.get());
  // Set once the menu is open and read by the handler when the item is clicked; it turns null if
  // Qt's menu is destroyed in between.
  QPointer<QMenu> shown;
  bool wholeAfterLoop = false;
  int chosen = 0;
  menu->Items()->AddItem("Custom List", [&](ui::TComponent*) {
    ++chosen;
    QEventLoop loop;  // as a modal dialog's
    // The inner loop runs for 50 ms, which lets waiting events be delivered while the click that
    // started the command is still being handled.
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
    wholeAfterLoop = !shown.isNull();
  });
  form->Show();
  menu->SetPopupComponent(button);
  menu->Popup(20, 20);
  TQtApplication::Flush();
  shown = OpenMenu("Custom List");
  ASSERT_TRUE(shown);
  // A real click on the menu, so that the QMenu is still in its own mouse handling while the
  // command runs.
  QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(shown->actions().front()).center());
  TQtApplication::Flush();
  EXPECT_EQ(chosen, 1);
  // Checked before the second choice, since that runs the handler again and overwrites the flag.
  EXPECT_TRUE(wholeAfterLoop) << "the menu went while its item was being activated";
  EXPECT_FALSE(menu->IsOpen());
  menu->Popup(20, 20);
  TQtApplication::Flush();
  // Looked up afresh, as the second opening may use another QMenu than the first.
  QMenu* again = OpenMenu("Custom List");
  ASSERT_TRUE(again) << "the pop-up does not open again";
  QTest::mouseClick(again, Qt::LeftButton, {}, again->actionGeometry(again->actions().front()).center());
  TQtApplication::Flush();
  EXPECT_EQ(chosen, 2);
}

// A screen opened and closed again and again, its pop-up used each time: the Qt menu each one showed goes with it.
TEST(QtMenuTest, ThePopUpsOfFormsFreedOneAfterAnotherLeaveNoMenusBehind) {
  // Counts the QMenu widgets that exist, hidden ones included, since a menu left behind would not
  // be on screen.
  const auto menus = [] {
    int n = 0;
    for (QWidget* w : QApplication::allWidgets()) n += qobject_cast<QMenu*>(w) != nullptr;
    return n;
  };
  int before = -1;
  // Each new menu at an address of its own, as in a program that does other things between: the places of the
  // menus freed are taken.
  std::vector<ui::TOwned<ui::TPopupMenu>> taken;
  for (int round = 0; round < 6; ++round) {
    ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
    ui::TButton* button = ButtonUnderPopUp(*form);
    auto* menu = new ui::TPopupMenu(form.get());
    int chosen = 0;
    menu->Items()->AddItem("New Count", [&](ui::TComponent*) { ++chosen; });
    form->Show();
    menu->SetPopupComponent(button);
    menu->Popup(20, 20);
    TQtApplication::Flush();
    QMenu* shown = OpenMenu("New Count");
    ASSERT_TRUE(shown);
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(shown->actions().front()).center());
    TQtApplication::Flush();
    ASSERT_EQ(chosen, 1);
    // The form goes while the test is still in the round, and its menu with it; the flush below
    // lets the widgets follow before they are counted.
    form.reset();
    // Eight pop-ups are made right after the form is freed and kept to the end, so the next
    // round's menu is unlikely to get the same address.
    for (int i = 0; i < 8; ++i) taken.emplace_back(ui::Create<ui::TPopupMenu>(nullptr));
    TQtApplication::Flush();
    // Counted at the end of the second round. Four more rounds follow, so one menu left behind in
    // each would raise the final count by four.
    if (round == 1) before = menus();  // the first rounds may make what Qt keeps for good
  }
  EXPECT_EQ(menus(), before);
}

// As the toolkit draws one: the arrow beside the face drops the menu down, the face clicks.
TEST(QtMenuTest, ADropDownToolButtonShowsItsArrowWhichDropsItsMenuDown) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 300, 200);
  auto* bar = ui::Create<ui::TToolBar>(form.get());
  bar->SetParent(form.get());
  bar->ButtonWidth = 40;
  int clicks = 0;
  // Both buttons count into one variable and have no caption, so no text in the right third can be
  // taken for an arrow.
  ui::TToolButton* plain = bar->AddButton("", [&](ui::TComponent*) { ++clicks; }, "tbnPlain");
  ui::TToolButton* drop = bar->AddButton("", [&](ui::TComponent*) { ++clicks; }, "tbnDrop");
  drop->Style = ui::TToolButtonStyle::tbsDropDown;
  drop->DropdownMenu = new ui::TPopupMenu(form.get());
  drop->DropdownMenu->Items()->AddItem("Dropped");
  auto* mainMenu = new ui::TMainMenu(form.get());  // a menu bar above the tool bar, which the model does not count
  mainMenu->Items()->AddItem("&File")->AddItem("E&xit");
  form->SetMenu(mainMenu);
  form->Show();
  TQtApplication::Flush();
  auto* plainButton = qobject_cast<QToolButton*>(Renderer().WidgetOf(plain));
  auto* dropButton = qobject_cast<QToolButton*>(Renderer().WidgetOf(drop));
  ASSERT_TRUE(plainButton && dropButton);
  // The arrow: pixels in the right third far darker than the face.
  auto arrow = [](QToolButton* b) {
    const QImage picture = b->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    // One pixel a third of the way across at mid height stands for the colour of the face.
    const int face = picture.pixelColor(QPoint(b->width() / 3, b->height() / 2) * ratio).lightness();
    int darkest = 255;
    // The search leaves out 2 pixels at the right and 3 at top and bottom, which keeps the frame
    // from counting as an arrow. On a button 40 wide it covers columns 26 to 37.
    for (int x = b->width() * 2 / 3; x < b->width() - 2; ++x)
      for (int y = 3; y < b->height() - 3; ++y)
        darkest = std::min(darkest, picture.pixelColor(QPoint(x, y) * ratio).lightness());
    return face - darkest > 100;
  };
  // The plain button shows that the measure does not answer yes to just any button.
  EXPECT_FALSE(arrow(plainButton));
  EXPECT_TRUE(arrow(dropButton));

  // Six pixels from the left is on the face, and 4 from the right, below, is on the arrow. The two
  // clicks differ in nothing else.
  QTest::mouseClick(dropButton, Qt::LeftButton, {}, QPoint(6, dropButton->height() / 2));
  TQtApplication::Flush();
  EXPECT_EQ(clicks, 1) << "the face";
  EXPECT_FALSE(drop->DropdownMenu->IsOpen());
  QTest::mouseClick(dropButton, Qt::LeftButton, {}, QPoint(dropButton->width() - 4, dropButton->height() / 2));
  TQtApplication::Flush();
  // The count has not moved, so the arrow opens the menu without also clicking the button.
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(drop->DropdownMenu->IsOpen());
  QMenu* shown = OpenMenu("Dropped");
  ASSERT_TRUE(shown);
  // Taken from the widget's real place on the screen, with the menu bar above it counted in.
  const QPoint below = dropButton->mapToGlobal(QPoint(0, dropButton->height()));
  EXPECT_LE(std::abs(shown->geometry().top() - below.y()), 2) << "just below the button";
  EXPECT_LE(std::abs(shown->geometry().left() - below.x()), 2);
  // Closed from Qt's side this time, so the model has to hear that its menu is gone.
  shown->hide();
  TQtApplication::Flush();
  EXPECT_FALSE(drop->DropdownMenu->IsOpen());
}

// A tab control that fills the form, with its editor and button on the first page; the second page
// is empty.
class TfrmPages : public ui::TForm {
 public:
  explicit TfrmPages(ui::TComponent* owner) : ui::TForm(owner) {
    SetBounds(0, 0, 400, 300);
    pages = ui::Create<ui::TPageControl>(this);
    pages->SetParent(this);
    pages->SetAlign(ui::TAlign::alClient);
    first = pages->AddPage("First");
    second = pages->AddPage("Second");
    edit = ui::Create<ui::TEdit>(this);
    edit->SetParent(first);
    edit->SetBounds(8, 8, 120, 21);
    // As a designer places it: at the bottom right of the page, following that corner.
    ok = ui::Create<ui::TButton>(this);
    ok->SetParent(first);
    ok->SetCaption("OK");
    // The button is 75 by 25, so taking 83 and 33 from the page's size leaves 8 pixels at the
    // right and at the bottom. That is the distance the test measures.
    ok->SetBounds(first->Width() - 83, first->Height() - 33, 75, 25);
    // The page's size is known here just from the model. If the real page area is smaller, the
    // button stays whole only because it moves with this corner.
    ok->SetAnchors(ui::akRight | ui::akBottom);
  }
  ui::TPageControl* pages;
  ui::TTabSheet *first, *second;
  ui::TEdit* edit;
  ui::TButton* ok;
};

TEST(QtPagesTest, AButtonAnchoredToTheBottomOfATabShowsWholeAndCtrlTabTurnsThePages) {
  ui::TOwned<TfrmPages> form(ui::Create<TfrmPages>(nullptr));
  form->Show();
  TQtApplication::Flush();
  auto* tabs = qobject_cast<QTabWidget*>(Renderer().WidgetOf(form->pages));
  auto* ok = qobject_cast<QPushButton*>(Renderer().WidgetOf(form->ok));
  ASSERT_TRUE(tabs && ok);
  QWidget* page = Renderer().WidgetOf(form->first);
  EXPECT_EQ(form->first->Width(), page->width()) << "the model's page is the tab widget's page area";
  EXPECT_EQ(form->first->Height(), page->height());
  // The visible region is cut by the widgets around the button, so it equals the whole rectangle
  // just when no parent hides a part.
  EXPECT_EQ(ok->visibleRegion().boundingRect(), ok->rect()) << "no part of the button is cut off";
  // QRect's bottom is the last row inside, hence the -1: on a page 200 high the button runs from
  // 167 to 191, and 200 - 191 - 1 is 8.
  EXPECT_EQ(page->height() - ok->geometry().bottom() - 1, 8) << "it keeps its distance from the page's bottom";

  // The window grows by 60 and 40, so the button has to follow the corner in both directions.
  form->SetBounds(0, 0, 460, 340);
  TQtApplication::Flush();
  EXPECT_EQ(ok->visibleRegion().boundingRect(), ok->rect());
  EXPECT_EQ(page->height() - ok->geometry().bottom() - 1, 8);
  EXPECT_EQ(page->width() - ok->geometry().right() - 1, 8);
  QImage grab = GrabForms(Renderer(), {form.get()});
  QRect shown(InGrab(ok, {0, 0}, *form), ok->size());
  EXPECT_TRUE(QRect(QPoint(0, 0), grab.size()).contains(shown));
  // The button drawn on its own against the same place in the form's grab.
  const QImage alone = ok->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage inGrab = grab.copy(shown).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(alone.size(), inGrab.size());
  int differing = 0, bottomEdge = 0;
  for (int y = 0; y < alone.height(); ++y)
    for (int x = 0; x < alone.width(); ++x) {
      // A pixel that is not fully opaque takes its colour partly from what lies behind, so it has
      // nothing fixed to be compared with.
      if (qAlpha(alone.pixel(x, y)) < 255) continue;
      // The anti-aliased corners blend with what is behind them: a little off, never another colour.
      const QColor a = alone.pixelColor(x, y), b = inGrab.pixelColor(x, y);
      // A pixel counts as different when its worst channel is off by more than 24.
      differing += std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) > 24;
      // Counts the pixels of the bottom row that were really compared. If all of them had been
      // skipped, finding no difference would say nothing about that edge.
      bottomEdge += y == alone.height() - 1;
    }
  EXPECT_GT(bottomEdge, 0);
  EXPECT_EQ(differing, 0) << "the grab shows the whole button, its bottom edge included";

  // The focus goes to a control inside the page, so Ctrl+Tab has to work from there and not just
  // from the tab bar.
  form->edit->SetFocus();
  TQtApplication::Flush();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(form->pages->ActivePage(), form->second);
  EXPECT_EQ(tabs->currentIndex(), 1);
  // Qt reports Shift+Tab as Backtab. The focus widget is asked for again, because the page that
  // held the editor is no longer the active one.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->pages->ActivePage(), form->first);
  EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST(QtPagesTest, PagesWithoutTabsStillShowTheActivePage) {
  ui::TOwned<TfrmPages> form(ui::Create<TfrmPages>(nullptr));
  // Both tabs are hidden before the form is shown, so a page can be reached through the model but
  // not by clicking.
  form->first->SetTabVisible(false);
  form->second->SetTabVisible(false);
  form->Show();
  TQtApplication::Flush();
  EXPECT_TRUE(Renderer().WidgetOf(form->first)->isVisible());
  form->pages->SetActivePage(form->second);
  TQtApplication::Flush();
  EXPECT_TRUE(Renderer().WidgetOf(form->second)->isVisible());
  // The old page has to go as the new one comes; without tabs nothing else would show a person
  // which page is in front.
  EXPECT_FALSE(Renderer().WidgetOf(form->first)->isVisible());
}

TEST(QtRichTextTest, AReadOnlyRichEditShowsItsFormatting) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* log = ui::Create<ui::TRichEdit>(form.get());
  log->SetParent(form.get());
  log->SetReadOnly(true);
  // In RTF the first space after a control word ends that word and is not text, so the two spaces
  // after \b0 leave one between the words.
  log->SetRichText(R"({\rtf1\b Imported\b0  12 rows})");
  form->Show();
  TQtApplication::Flush();
  auto* view = qobject_cast<QTextBrowser*>(Renderer().WidgetOf(log));
  ASSERT_TRUE(view) << "a read-only rich edit is a rich text view";
  EXPECT_EQ(view->toPlainText(), "Imported 12 rows");
  // The format of the character after position `at` of the view, as Qt reports it.
  auto format = [&](int at) {
    QTextCursor cursor(view->document());
    cursor.setPosition(at + 1);
    return cursor.charFormat();
  };
  EXPECT_EQ(format(0).fontWeight(), QFont::Bold);
  // The position names the character whose format is checked. In "tilted under big", 0 is in the
  // italic word, 8 in the underlined one and 14 in the last, where \fs32 counts half points and so
  // gives 16 points.
  struct Case {
    const char* rtf;
    const char* text;
    int at;
    std::function<bool(const QTextCharFormat&)> shows;
  } cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\b Bold\b0  plain\par next})", "Bold plain\nnext", 11,
       [](const QTextCharFormat& f) { return f.fontWeight() != QFont::Bold; }},
      {R"({\rtf1{\colortbl ;\red255\green0\blue0;}\cf1 Error\cf0  ok})", "Error ok", 0,
       [](const QTextCharFormat& f) { return f.foreground().color() == QColor(255, 0, 0); }},
      {R"({\rtf1 {\i tilted} \ul under\ulnone\fs32  big})", "tilted under big", 0,
       [](const QTextCharFormat& f) { return f.fontItalic(); }},
      {R"({\rtf1 {\i tilted} \ul under\ulnone\fs32  big})", "tilted under big", 8,
       [](const QTextCharFormat& f) { return f.fontUnderline() && !f.fontItalic(); }},
      {R"({\rtf1 {\i tilted} \ul under\ulnone\fs32  big})", "tilted under big", 14,
       [](const QTextCharFormat& f) { return f.fontPointSize() == 16 && !f.fontUnderline(); }},
      {R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Courier New;}}x{\f1 y}})", "xy", 1,
       [](const QTextCharFormat& f) { return f.fontFamilies().toStringList().value(0) == "Courier New"; }},
      {R"({\rtf1 caf\'e9 \u8364? \{x\}})", "caf\u00e9 \u20ac {x}", 0, [](const QTextCharFormat&) { return true; }},
      {"plain <text>", "plain <text>", 0, [](const QTextCharFormat& f) { return f.fontWeight() != QFont::Bold; }},
  };
  // One control and one widget serve all the cases, so formats left over from the text before
  // would show up too.
  for (const Case& c : cases) {
    log->SetRichText(c.rtf);
    // No flush comes between setting the text and reading it, so the view has to follow at once.
    // The last case has no RTF header and must appear as typed, angle brackets included.
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8(c.text)) << c.rtf << " (the view follows the model)";
    EXPECT_TRUE(c.shows(format(c.at))) << c.rtf << " at " << c.at;
  }
}

TEST(QtRichTextTest, AnEditableRichEditShowsTheFormatsItEditsAndTakesTheSelectionFromQt) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* note = ui::Create<ui::TRichEdit>(form.get());
  note->SetParent(form.get());
  note->SetBounds(8, 8, 300, 120);
  note->SetRichText(R"({\rtf1 Check {\b stock}\par then})");
  int notices = 0;
  note->OnSelectionChange = [&](ui::TComponent*) { ++notices; };
  form->Show();
  note->SetFocus();
  TQtApplication::Flush();
  auto* edit = qobject_cast<QTextEdit*>(Renderer().WidgetOf(note));
  ASSERT_TRUE(edit);
  // QTextBrowser derives from QTextEdit, so the cast above would accept the read-only view as
  // well; this line rules it out.
  EXPECT_FALSE(qobject_cast<QTextBrowser*>(edit)) << "an editable rich edit is an editor";
  EXPECT_FALSE(edit->isReadOnly());
  EXPECT_EQ(edit->toPlainText(), "Check stock\nthen");
  auto weightAt = [&](int widgetPos) {
    QTextCursor cursor(edit->document());
    cursor.setPosition(widgetPos + 1);
    return cursor.charFormat().fontWeight();
  };
  // "Check " takes positions 0 to 5 and "stock" 6 to 10. The line break is 11, so position 12 is
  // the "t" of "then".
  EXPECT_EQ(weightAt(6), QFont::Bold);
  EXPECT_NE(weightAt(12), QFont::Bold);
  // A selection made in Qt (across the line break) is the model's, CR LF counted as two.
  QTextCursor cursor = edit->textCursor();
  // The selection runs from the "o" of "stock" to after the "th" of "then". That is 6 characters
  // in the widget and 7 in the model; the start is the same in both, as it lies before the break.
  cursor.setPosition(8);
  cursor.setPosition(14, QTextCursor::KeepAnchor);
  // Showing and focusing may already have sent notices, so the count starts again just before the
  // selection is made.
  notices = 0;
  edit->setTextCursor(cursor);
  EXPECT_EQ(note->SelStart(), 8);
  EXPECT_EQ(note->SelLength(), 7);
  EXPECT_GT(notices, 0);
  // "ock" is bold and "th" is not, so the state is neither on nor off. Toggling from there makes
  // the whole selection bold, which the check at the "t" confirms.
  EXPECT_EQ(note->BoldState(), ui::THtmlFormatState::hsMixed);
  note->ToggleBold();
  TQtApplication::Flush();
  EXPECT_EQ(weightAt(12), QFont::Bold) << "the command's format shows";
  // Typing goes to the model, and the typed text shows in the format it took.
  cursor.setPosition(14);  // after the bold "th"
  edit->setTextCursor(cursor);
  QTest::keyClicks(edit, "!!");
  TQtApplication::Flush();
  // The caret stood in the widget's text but the characters went into the model's, so its position
  // had to be converted past the line break.
  EXPECT_EQ(note->Text(), "Check stock\r\nth!!en");
  EXPECT_EQ(edit->toPlainText(), "Check stock\nth!!en");
  // The two marks typed take widget positions 14 and 15 and are bold like the "h" before them; the
  // "e" at 16 is not.
  EXPECT_EQ(weightAt(15), QFont::Bold);
  EXPECT_NE(weightAt(16), QFont::Bold);
  // The same second mark as the widget's 15: CR and LF count as two in the model, which puts it at
  // 16.
  EXPECT_TRUE(note->FormatAt(16).Bold);
}

TEST(QtRichTextTest, AMemoAndARichEditGiveUpASelectionAtItsEnd) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* memo = ui::Create<ui::TMemo>(form.get());
  memo->SetParent(form.get());
  memo->SetText("one two");
  auto* rich = ui::Create<ui::TRichEdit>(form.get());
  rich->SetParent(form.get());
  rich->SetTop(100);
  rich->SetText("one two");
  form->Show();
  TQtApplication::Flush();
  // The two editor classes share no setTextCursor, so the caller passes in how to set it and the
  // check itself is written once.
  auto check = [](ui::TCustomEdit& model, QTextCursor cursor, const std::function<void(const QTextCursor&)>& set) {
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    set(cursor);
    EXPECT_EQ(model.SelLength(), 3);
    cursor.setPosition(7);  // a click where the selection ended: the caret stays, the selection goes
    set(cursor);
    // The caret is at 7 both before and after, and just the anchor moves. A model told of caret
    // moves alone would miss this and keep its 3 characters selected.
    EXPECT_EQ(model.SelStart(), 7);
    EXPECT_EQ(model.SelLength(), 0);
  };
  auto* plain = qobject_cast<QPlainTextEdit*>(Renderer().WidgetOf(memo));
  ASSERT_TRUE(plain);
  check(*memo, plain->textCursor(), [&](const QTextCursor& c) { plain->setTextCursor(c); });
  auto* edit = qobject_cast<QTextEdit*>(Renderer().WidgetOf(rich));
  ASSERT_TRUE(edit);
  check(*rich, edit->textCursor(), [&](const QTextCursor& c) { edit->setTextCursor(c); });
}

TEST(QtRichTextTest, ASpeedButtonShowsAMixedStateBetweenUpAndDown) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* bold = ui::Create<ui::TSpeedButton>(form.get());
  bold->SetParent(form.get());
  bold->SetCaption("B");
  bold->GroupIndex = 1;
  bold->AllowAllUp = true;
  form->Show();
  TQtApplication::Flush();
  auto* button = qobject_cast<QToolButton*>(Renderer().WidgetOf(bold));
  ASSERT_TRUE(button);
  // Three pictures are compared: raised against mixed, then mixed against pressed. The state has
  // to be visible, since isChecked gives false for mixed as it does for raised.
  const QImage up = button->grab().toImage();
  bold->SetMixed(true);
  TQtApplication::Flush();
  EXPECT_FALSE(button->isChecked());
  const QImage mixed = button->grab().toImage();
  EXPECT_NE(mixed, up) << "the mixed state looks unlike the raised one";
  // The mixed state is ended before the button is pressed, so the last picture shows plain down.
  bold->SetMixed(false);
  bold->SetDown(true);
  TQtApplication::Flush();
  EXPECT_TRUE(button->isChecked());
  EXPECT_NE(button->grab().toImage(), mixed);
}

TEST(QtIconTest, AWindowShowsItsOwnIconElseTheApplications) {
  // The icon belongs to the application and not to a form, so it is cleared at the end to keep it
  // out of later tests.
  ui::Application().Icon = Swatch(QColor(0, 0, 255), 32);
  // The swatches are 32 pixels square and of one colour, so the centre pixel is enough to tell
  // whose icon it is.
  auto colour = [](QWidget* w) { return w->windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16); };
  {
    ui::TOwned<ui::TForm> plain(ui::Create<ui::TForm>(nullptr));
    plain->Show();
    TQtApplication::Flush();
    EXPECT_TRUE(Near(colour(Renderer().WindowOf(*plain)), QColor(0, 0, 255)));
  }
  TQtApplication::Flush();
  ui::TOwned<ui::TForm> own(ui::Create<ui::TForm>(nullptr));
  own->Icon = Swatch(QColor(0, 160, 0), 32);
  own->Show();
  TQtApplication::Flush();
  EXPECT_TRUE(Near(colour(Renderer().WindowOf(*own)), QColor(0, 160, 0)));
  // Clearing the picture does not tell the window. Invalidate does, and the check follows without
  // a flush, so the icon has to change at once.
  own->Icon.Clear();
  own->Invalidate();
  EXPECT_TRUE(Near(colour(Renderer().WindowOf(*own)), QColor(0, 0, 255))) << "without its own, the application's";
  ui::Application().Icon.Clear();
}

TEST(QtPlacementTest, AScreenOpenedOverTheMainWindowSitsInsideItsWorkArea) {
  ui::TOwned<ui::TForm> main(ui::Create<ui::TForm>(nullptr));
  main->SetBounds(0, 0, 700, 500);
  main->SetPosition(ui::TPosition::poScreenCenter);
  auto* bar = ui::Create<ui::TToolBar>(main.get());
  bar->SetParent(main.get());
  bar->SetAlign(ui::TAlign::alTop);
  bar->SetHeight(40);
  auto* status = ui::Create<ui::TStatusBar>(main.get());
  status->SetParent(main.get());
  status->SetAlign(ui::TAlign::alBottom);
  // The main form is named before the other screens are shown, as their places are worked out from
  // it.
  ui::Application().SetMainForm(main.get());
  main->Show();
  TQtApplication::Flush();
  QWidget* barWidget = Renderer().WidgetOf(bar);
  // The work area starts at the tool bar's foot, measured on the screen from the widget itself.
  const QPoint workTopLeft = barWidget->mapToGlobal(QPoint(0, barWidget->height()));
  QWidget* mainWindow = Renderer().WindowOf(*main);
  // If the window stood at the desktop's corner, the model's 0, 0 from its design would match it
  // by chance and the next check would prove nothing.
  ASSERT_NE(mainWindow->pos(), QPoint(0, 0)) << "centred on the screen";
  EXPECT_EQ(QPoint(main->Left(), main->Top()), mainWindow->pos()) << "the model knows where the main window went";

  // Designed at the desktop's corner: it goes to the corner of the work area, below the tool bar.
  ui::TOwned<ui::TForm> screen(ui::Create<ui::TForm>(nullptr));
  screen->SetBounds(0, 0, 300, 200);
  screen->Show();
  TQtApplication::Flush();
  QWidget* window = Renderer().WindowOf(*screen);
  EXPECT_EQ(window->pos(), workTopLeft);
  EXPECT_EQ(screen->Left(), workTopLeft.x()) << "the model keeps the place the window took";
  EXPECT_EQ(screen->Top(), workTopLeft.y());

  // A place inside the work area (what the placement routines give) is kept as it is.
  ui::TOwned<ui::TForm> placed(ui::Create<ui::TForm>(nullptr));
  // The main window is 700 by 500, so a screen of 300 by 200 set in by 50 and 60 still has room
  // inside the work area and needs no moving.
  placed->SetBounds(workTopLeft.x() + 50, workTopLeft.y() + 60, 300, 200);
  placed->Show();
  TQtApplication::Flush();
  EXPECT_EQ(Renderer().WindowOf(*placed)->pos(), workTopLeft + QPoint(50, 60));

  // Centred by the placement routine: in the middle of the work area, all of it inside.
  ui::TOwned<ui::TForm> centred(ui::Create<ui::TForm>(nullptr));
  centred->SetBounds(0, 0, 300, 200);
  coreui::CenterFormOnMainForm(centred.get());
  centred->Show();
  TQtApplication::Flush();
  // A QRect made from two points includes both, so the right end is the bar's width less one and
  // the bottom is the row just above the status bar.
  const QRect work(workTopLeft, QPoint(workTopLeft.x() + barWidget->width() - 1,
                                       Renderer().WidgetOf(status)->mapToGlobal(QPoint(0, -1)).y()));
  const QRect shown = Renderer().WindowOf(*centred)->geometry();
  EXPECT_TRUE(work.contains(shown));
  // The middle is checked loosely, 10 pixels across and 30 down, while the check before it demands
  // that no part lies outside.
  EXPECT_LE(std::abs(shown.center().x() - work.center().x()), 10);
  EXPECT_LE(std::abs(shown.center().y() - work.center().y()), 30);
  // The application is made to forget the main form before that form ends with the test.
  ui::Application().SetMainForm(nullptr);
}

}  // namespace
}  // namespace qtui
