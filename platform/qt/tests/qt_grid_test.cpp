// Grids rendered in a table view: rows read on demand, clicks, sorting and editing through the widgets, and
// rows dragged from one view to another (the press and the model's hold timer begin the drag, the release
// over the other view drops on the row under the cursor).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "platform/db/mem_data.h"
#include "platform/qt/grab.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"
#include "testing/db_fixture.h"
#include "testing/ui/sample_forms.h"

namespace qtui {
namespace {

using testing_qt::Renderer;
using testing_qt::ViewOf;

// A grid filling a form of 420 by 300, under one band.
ui::TDBGrid* BandedGrid(ui::TForm& f, const std::string& band) {
  f.SetBounds(0, 0, 420, 300);
  // The form is passed as the owner and no test deletes the grid, so the returned pointer is only
  // for use while the form lives.
  auto* g = new ui::TDBGrid(&f);
  g->SetParent(&f);
  g->SetAlign(ui::TAlign::alClient);
  g->AddBand(band);
  return g;
}

// The point is in the coordinates of the view's viewport, which is where the clicks are sent. A
// row scrolled out of view still gives a point, but one outside the viewport, so a row has to be
// in view before it is clicked.
QPoint CellCentre(QTableView* view, int row, int column) {
  return view->visualRect(view->model()->index(row, column)).center();
}

// Base of the tests that show one form at a time. ShowForm creates and shows a form and keeps it
// in forms_, the test drives its widgets and compares them with the grid model and the data, and
// TearDown destroys the form. Model changes reach the widgets through TQtApplication::Flush, so
// the tests call it between a change and the checks that read widgets.
class QtGridTest : public testing_support::DbTest {
 protected:
  void TearDown() override {
    // The forms go first, while the database fixture their queries read from is still up. Left to
    // the destructors, log_ would go before forms_, as members are destroyed in reverse order,
    // although some forms were created with it.
    forms_.clear();
    TQtApplication::Flush();
    DbTest::TearDown();
  }
  template <class F, class... A>
  F& ShowForm(A&&... args) {
    // The form is created without an owner, so forms_ is what keeps it alive until TearDown. The
    // reference returned is to the form itself and not to the vector's element, so it stays good
    // if a later call makes the vector grow.
    auto* f = ui::Create<F>(nullptr, std::forward<A>(args)...);
    forms_.emplace_back(f);
    f->Show();
    TQtApplication::Flush();
    return *f;
  }
  // The customer list shown with its ACTIVE column as check boxes.
  static QTableView* ShowListWithTicks(testing_support::TfrmSampleCustomer& f) {
    // The form is already on screen here, so the new Kind is announced with PropertiesChanged.
    // TfrmButtonColumns sets Kind while the form is still being built and makes no such call.
    ui::TGridColumn* active = f.grdCust->ColumnByFieldName("ACTIVE");
    active->Kind = ui::TColumnKind::ckCheck;
    active->PropertiesChanged();
    // The list's page is made active and flushed before the view is looked up, because ViewOf
    // gives null for a grid that has no grid peer.
    f.pcMain->SetActivePage(f.tsList);
    TQtApplication::Flush();
    return ViewOf(f.grdCust);
  }
  // An empty table of three text columns A, B and C, for grids that only show their columns.
  struct TThreeColumns {
    // The fields must be defined before CreateDataSet builds the table from them. The data set is
    // declared before the source, so it is destroyed after the source that points to it.
    TThreeColumns() {
      for (const char* f : {"A", "B", "C"}) data.FieldDefs.Add(f, db::TFieldType::ftString, 10);
      data.CreateDataSet();
      source.SetDataSet(&data);
    }
    db::TMemData data;
    db::TDataSource source;
  };
  std::vector<ui::TOwned<ui::TForm>> forms_;
  testing_support::TEventLog log_;
};

TEST_F(QtGridTest, AMillionRowQueryShowsItsFirstPageAndScrollsToTheEndReadingOnlyWhatIsShown) {
  testing_support::CreateNumbers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleBigList>();
  QTableView* view = ViewOf(f.grdBig);
  ASSERT_TRUE(view);
  EXPECT_LT(view->model()->rowCount(), 1000) << "only a first page is known";
  EXPECT_LT(f.qryBig.RowsRead(), 1000);
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "Item 1");

  view->setFocus();
  // Ctrl+End has to make the model know all 1,000,000 rows, so that row 999,999 can be focused,
  // while RowsRead stays under 5,000. The row count must therefore come from something other than
  // reading the rows one after another.
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  TQtApplication::Flush();
  EXPECT_EQ(view->model()->rowCount(), 1000000);
  EXPECT_EQ(f.grdBig->FocusedRow(), 999999);
  EXPECT_EQ(view->currentIndex().row(), 999999);
  EXPECT_EQ(f.qryBig.FieldByName("ID").AsInteger(), 1000000);
  EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum()) << "the view is at the end";
  QModelIndex last = view->indexAt(CellCentre(view, 999999, 1));
  EXPECT_EQ(last.data().toString(), "Item 1000000") << "the last row is on screen";
  // Only the pages shown were read, not the 999,000 rows between.
  EXPECT_LT(f.qryBig.RowsRead(), 5000);

  // Custom drawing reaches the view: bin 0 is yellow and bold.
  int binColumn = 2;
  int row = 999999 - ((999999 % 7) + 7) % 7;  // a row whose zero-based number is a multiple of 7
  view->scrollTo(view->model()->index(row, binColumn));
  EXPECT_EQ(view->model()->index(row, binColumn).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
  EXPECT_FALSE(view->model()->index(row + 1, binColumn).data(Qt::BackgroundRole).isValid());
  EXPECT_LT(f.qryBig.RowsRead(), 5000);
}

// A grid that fits its columns shares its width among them by their widths, again when it is resized; the
// model keeps the widths it was given, and a grid that does not fit them shows them as given.
// A grid without grid lines draws none; the others keep theirs.
TEST_F(QtGridTest, AGridWithoutGridLinesDrawsNone) {
  TThreeColumns table;
  auto& f = ShowForm<ui::TForm>();
  std::vector<ui::TDBGrid*> grids;
  // grids[0] draws lines and grids[1] does not. One is docked at the top and the other takes the
  // rest, so both get room in the same form.
  for (bool lines : {true, false}) {
    auto* g = new ui::TDBGrid(&f);
    g->SetParent(&f);
    g->SetAlign(lines ? ui::TAlign::alTop : ui::TAlign::alClient);
    g->ShowGrid = lines;
    g->CreateColumn("A", "A");
    g->SetDataSource(&table.source);
    grids.push_back(g);
  }
  TQtApplication::Flush();
  ASSERT_TRUE(ViewOf(grids[0]) && ViewOf(grids[1]));
  EXPECT_TRUE(ViewOf(grids[0])->showGrid());
  EXPECT_FALSE(ViewOf(grids[1])->showGrid());
}

// Two grids with the same columns stand in one form: grids[0] fits its columns and grids[1] does
// not. The second is the control, whose sections must stay at 100, 100 and 200 at both form
// widths.
TEST_F(QtGridTest, AGridThatFitsItsColumnsFillsItsWidthInTheirProportion) {
  TThreeColumns table;
  auto& f = ShowForm<ui::TForm>();
  f.SetBounds(0, 0, 420, 300);
  std::vector<ui::TDBGrid*> grids;
  for (bool fit : {true, false}) {
    auto* g = new ui::TDBGrid(&f);
    g->SetParent(&f);
    g->SetAlign(fit ? ui::TAlign::alTop : ui::TAlign::alClient);
    g->SetHeight(120);
    g->AutoWidth = fit;
    g->AddBand("All");
    // The widths add up to 400, so the fitted columns get a quarter, a quarter and a half of the
    // viewport: 800 pixels would be shared as 200, 200 and 400. The columns are created before the
    // data source is set, and the grid then keeps just these three.
    for (auto [field, width] : {std::pair{"A", 100}, {"B", 100}, {"C", 200}}) g->CreateColumn(field, field)->SetWidth(width);
    g->SetDataSource(&table.source);
    grids.push_back(g);
  }
  TQtApplication::Flush();
  auto sections = [](QTableView* view) {
    std::vector<int> out;
    for (int s = 0; s < view->horizontalHeader()->count(); ++s) out.push_back(view->horizontalHeader()->sectionSize(s));
    return out;
  };
  // The first pass keeps the width the form already has. The second is a real resize, after which
  // the shares must be worked out again from the model's widths and not from the sections of the
  // first pass.
  for (int width : {420, 900}) {
    SCOPED_TRACE(width);
    f.SetWidth(width);
    TQtApplication::Flush();
    QTableView* fitted = ViewOf(grids[0]);
    ASSERT_TRUE(fitted);
    const std::vector<int> w = sections(fitted);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0] + w[1] + w[2], fitted->viewport()->width()) << "the columns fill the grid";
    // Sections are whole pixels that must add up to the viewport exactly, so rounding leaves a
    // remainder for some column. Of 417 pixels a quarter is 104.25, and 104, 104 and 209 fill the
    // width with the last one pixel over twice the first.
    EXPECT_NEAR(w[2], 2 * w[0], 2) << "in the proportion of their widths";
    EXPECT_EQ(w[0], w[1]);
    EXPECT_FALSE(fitted->horizontalScrollBar()->isVisible());
    EXPECT_EQ(grids[0]->Columns(2)->Width(), 200) << "the model keeps its widths";
    EXPECT_EQ(sections(ViewOf(grids[1])), (std::vector<int>{100, 100, 200}));
  }
}

// Fitting never cuts a caption: the columns the share would make narrower than their captions keep the
// captions' width and the others share the rest; when the captions alone need more than the grid has, the
// grid scrolls.
TEST_F(QtGridTest, AFittedGridKeepsEveryCaptionWholeAndScrollsWhenTheyNeedMoreRoom) {
  TThreeColumns table;
  auto& f = ShowForm<ui::TForm>();
  auto* g = BandedGrid(f, "All");
  g->AutoWidth = true;
  const char* captions[] = {"Item ID", "Description", "Total Material Cost"};
  // The widths add up to 800. In a viewport of 420 plain shares would be 31.5, 315 and 73.5
  // pixels, too little for the first and last captions, so those two are held at their captions'
  // width and the middle column gives up the difference.
  const int widths[] = {60, 600, 140};
  for (int i = 0; i < 3; ++i) g->CreateColumn(std::string(1, static_cast<char>('A' + i)), captions[i])->SetWidth(widths[i]);
  g->SetDataSource(&table.source);
  TQtApplication::Flush();
  QTableView* view = ViewOf(g);
  ASSERT_TRUE(view);
  // The captions are drawn by the header, so they are measured in the header's font, which may
  // differ from the font of the cells.
  const QFontMetrics metrics = view->horizontalHeader()->fontMetrics();
  auto section = [view](int s) { return view->horizontalHeader()->sectionSize(s); };
  for (int s : {0, 2}) {
    EXPECT_GE(section(s), metrics.horizontalAdvance(captions[s])) << captions[s] << " reads whole";
    // The 16 pixels leave room for the margins around the text. The upper bound shows that the
    // column was held at its caption and did not also get a share of the spare width.
    EXPECT_LE(section(s), metrics.horizontalAdvance(captions[s]) + 16) << "and no more than that";
  }
  EXPECT_EQ(section(0) + section(1) + section(2), view->viewport()->width()) << "the description takes the rest";
  EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);

  // Now even the wide middle column is pushed down to its caption, and the three captions together
  // need more than the viewport has. The sum of the sections passes the viewport and the scroll
  // bar gets a range.
  f.SetWidth(120);
  TQtApplication::Flush();
  for (int s : {0, 2}) EXPECT_GE(section(s), metrics.horizontalAdvance(captions[s])) << captions[s];
  EXPECT_GE(section(1), metrics.horizontalAdvance(captions[1]));
  EXPECT_GT(section(0) + section(1) + section(2), view->viewport()->width());
  EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << "the columns are reached by scrolling";
  EXPECT_EQ(g->Columns(1)->Width(), 600) << "the model keeps its widths";
}

// A band over columns wider than the grid keeps its caption over the columns in view, scrolled or not.
TEST_F(QtGridTest, ABandWiderThanTheGridKeepsItsCaptionInView) {
  TThreeColumns table;
  auto& f = ShowForm<ui::TForm>();
  auto* g = BandedGrid(f, "Job Details Listing");
  // Three columns of 400 make the band 1200 pixels wide in a form of 420, so the band can never be
  // shown whole.
  for (const char* field : {"A", "B", "C"}) g->CreateColumn(field, field)->SetWidth(400);
  g->SetDataSource(&table.source);
  TQtApplication::Flush();
  QTableView* view = ViewOf(g);
  ASSERT_TRUE(view);
  // The container may hold more than one strip, so the band's strip is recognised by being visible
  // and having the caption in its first cell. It stays null when none matches, which the assertion
  // after the loop catches.
  const TColumnStrip* bands = nullptr;
  for (QWidget* w : view->parentWidget()->findChildren<QWidget*>())
    if (auto* strip = dynamic_cast<const TColumnStrip*>(w); strip && strip->isVisible() && !strip->Cells().empty() &&
                                                             strip->Cells().front().text == "Job Details Listing")
      bands = strip;
  ASSERT_NE(bands, nullptr);
  for (int scrolled : {0, 500}) {
    SCOPED_TRACE(scrolled);
    // A Qt scroll bar clamps the value to its range, so the second pass leaves the view scrolled
    // to the right even if its maximum is below 500.
    view->horizontalScrollBar()->setValue(scrolled);
    TQtApplication::Flush();
    // The cell is read again after each scroll, because its x and width are what has to follow the
    // view for the caption to stay visible.
    const TColumnStrip::Cell band = bands->Cells().front();
    EXPECT_GE(band.x, 0);
    // The cell is measured from the strip's left edge, which lines up with the view's outer edge.
    // The frame is therefore added to the viewport's width to get the right end of the visible
    // columns.
    EXPECT_LE(band.x + band.width, view->frameWidth() + view->viewport()->width());
  }
}

TEST_F(QtGridTest, ScrollingTheViewFetchesPagesAndTellsTheGrid) {
  testing_support::CreateNumbers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleBigList>();
  QTableView* view = ViewOf(f.grdBig);
  int before = view->model()->rowCount();
  // The maximum covers only the rows known so far, so this goes to the end of the first page and
  // not to the last row of the table. A Qt item view that reaches its maximum asks the model to
  // fetch more, which is what raises the row count.
  view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
  TQtApplication::Flush();
  EXPECT_GT(view->model()->rowCount(), before) << "the view asked for more rows at its end";
  // The two can be compared directly because the vertical bar counts rows, not pixels.
  EXPECT_EQ(f.grdBig->TopRow(), view->verticalScrollBar()->value()) << "the grid model knows its top row";
  EXPECT_LT(f.qryBig.RowsRead(), 5000);
}

TEST_F(QtGridTest, ClickingSortingAndEditingCellsThroughTheView) {
  testing_support::CreateSampleCustomers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleCustomer>(log_);
  f.pcMain->SetActivePage(f.tsList);
  TQtApplication::Flush();
  QTableView* view = ViewOf(f.grdCust);
  ASSERT_TRUE(view);
  ASSERT_EQ(view->model()->columnCount(), 5);
  ASSERT_EQ(view->model()->rowCount(), 3);
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "NAME");
  EXPECT_EQ(view->horizontalHeader()->sectionSize(1), 160) << "the column's width";

  // The sample customers are in the order of their IDs starting at 1, so row 2 holds ID 3. The
  // click has to move the query's record, the view's current index and the form's active control
  // together.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 2, 1));
  EXPECT_EQ(f.qryCust.FieldByName("ID").AsInteger(), 3);
  EXPECT_EQ(view->currentIndex().row(), 2);
  EXPECT_EQ(f.ActiveControl(), f.grdCust);

  // Typing into the focused cell opens its editor; Enter leaves it and the grid model takes the text.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
  QTest::keyClicks(view, "X");
  // The first character goes to the view, which opens the editor with it in place of the old text.
  // From then on the keys have to be sent to the editor, found as a line edit among the view's
  // children.
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), "X");
  QTest::keyClicks(editor, "yz");
  QTest::keyClick(editor, Qt::Key_Return);
  TQtApplication::Flush();
  EXPECT_EQ(f.qryCust.FieldByName("NAME").AsString(), "Xyz");
  QTest::keyClick(view, Qt::Key_Down);  // leaving the row posts it
  // A query of its own reads what the table holds. qryCust would show the new name even if it had
  // not been posted.
  db::TQuery q;
  q.SQL = "SELECT NAME FROM SAMPLE_CUST WHERE ID = 2";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "Xyz");

  QHeaderView* header = view->horizontalHeader();
  QPoint nameHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
  // The first click sorts by NAME and the second turns the order round, so after both the model,
  // the first row shown and the header's arrow must all say descending.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, nameHeader);
  EXPECT_EQ(f.grdCust->ColumnByFieldName("NAME")->SortOrder(), ui::TSortOrder::soDescending);
  EXPECT_EQ(view->model()->index(0, 1).data().toString(), "Xyz");
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// A click on another row while a cell's editor is open keeps what was typed: the row is posted with it.
TEST_F(QtGridTest, ClickingAnotherRowWithTheEditorOpenPostsWhatWasTyped) {
  testing_support::CreateSampleCustomers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleCustomer>(log_);
  f.pcMain->SetActivePage(f.tsList);
  TQtApplication::Flush();
  QTableView* view = ViewOf(f.grdCust);
  ASSERT_TRUE(view);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
  QTest::keyClicks(view, "Q");
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, "rs");
  // No Enter is sent before this click, so the click itself has to take the text out of the editor
  // and post row 1 before the record moves to ID 1.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 1));
  TQtApplication::Flush();
  EXPECT_EQ(f.qryCust.FieldByName("ID").AsInteger(), 1);
  db::TQuery q;
  q.SQL = "SELECT NAME FROM SAMPLE_CUST WHERE ID = 2";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "Qrs");

  // A row being inserted likewise.
  f.grdCust->AllowInserting = true;
  // The new row needs a key: the sample uses IDs 1 to 3, so 4 is free, and the query at the end
  // finds the row by it.
  f.qryCust.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("ID").SetAsInteger(4); };
  QTest::keyClick(view, Qt::Key_Insert);
  TQtApplication::Flush();
  ASSERT_EQ(f.qryCust.State(), db::TDataSetState::dsInsert);
  // Typing goes to the focused cell, so the focus is put on NAME first. Otherwise the text could
  // land in whichever column had the focus when the row was inserted.
  f.grdCust->SetFocusedColumn(f.grdCust->ColumnByFieldName("NAME"));
  TQtApplication::Flush();
  QTest::keyClicks(view, "N");
  // The editor is looked up afresh, since the earlier pointer belongs to an edit that has ended
  // and its widget need not exist any more.
  editor = view->findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  QTest::keyClicks(editor, "ew");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 1));
  TQtApplication::Flush();
  EXPECT_FALSE(f.qryCust.IsEditing());
  db::TQuery added;
  added.SQL = "SELECT NAME FROM SAMPLE_CUST WHERE ID = 4";
  added.Open();
  EXPECT_EQ(added.Fields(0).AsString(), "New");
}

// An edit ended without moving to another row is posted as the person ends it: Enter in the cell's editor, a
// click on a button of the form, a tick of a check cell. A screen with one line sees that line's edit.
TEST_F(QtGridTest, AnEditEndedWithoutLeavingTheRowIsPosted) {
  testing_support::CreateSampleCustomers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleCustomer>(log_);
  QTableView* view = ShowListWithTicks(f);
  ASSERT_TRUE(view);
  // Reads the column of customer 1 from the table itself through a new query, so a value that is
  // still only in qryCust's edit does not count as stored.
  auto stored = [](const char* column) {
    db::TQuery q;
    q.SQL = std::string("SELECT ") + column + " FROM SAMPLE_CUST WHERE ID = 1";
    q.Open();
    return q.Fields(0).AsString();
  };
  struct Case {
    const char* how;
    // Ends the edit in the way the case names. It is given the open editor, which the Enter case
    // needs and the Save case ignores.
    std::function<void(QLineEdit*)> end;
  } cases[] = {
      {"Enter", [](QLineEdit* editor) { QTest::keyClick(editor, Qt::Key_Return); }},
      {"a click on Save", [&](QLineEdit*) { QTest::mouseClick(Renderer().WidgetOf(f.btnSave), Qt::LeftButton); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 1));
    // The case's own name is the text typed, so each case stores a different value and cannot pass
    // on what the one before it left. For "Enter" the view gets "E", which opens the editor, and
    // the editor gets "nter".
    const std::string typed = c.how;
    QTest::keyClicks(view, QString::fromStdString(typed.substr(0, 1)));
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QString::fromStdString(typed.substr(1)));
    c.end(editor);
    TQtApplication::Flush();
    EXPECT_FALSE(f.qryCust.IsEditing());
    EXPECT_EQ(stored("NAME"), c.how);
    // The record is still customer 1, so the post came from ending the edit and not from leaving
    // the row.
    EXPECT_EQ(f.qryCust.FieldByName("ID").AsInteger(), 1);
  }
  // A tick is the whole edit of its cell.
  const std::string before = stored("ACTIVE");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 2));
  TQtApplication::Flush();
  EXPECT_FALSE(f.qryCust.IsEditing());
  // The stored value must have changed and must equal the query's own, so the tick was both taken
  // by the grid and written to the table.
  EXPECT_NE(stored("ACTIVE"), before);
  EXPECT_EQ(stored("ACTIVE"), f.qryCust.FieldByName("ACTIVE").AsString());
}

// A wheel turned over the cell editor scrolls the grid under it.
TEST_F(QtGridTest, TheWheelOverACellEditorScrollsItsGrid) {
  testing_support::CreateSampleCustomers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleCustomer>(log_);
  f.pcMain->SetActivePage(f.tsList);
  // The alignment is taken off first, so that SetBounds alone decides the size. At 60 pixels high
  // the three rows do not fit, which gives the scroll bar the range the test needs.
  f.grdCust->SetAlign(ui::TAlign::alNone);
  f.grdCust->SetBounds(0, 0, 300, 60);  // a row or two at a time
  TQtApplication::Flush();
  QTableView* view = ViewOf(f.grdCust);
  ASSERT_TRUE(view);
  f.grdCust->SetFocus();
  f.grdCust->SetFocusedColumn(f.grdCust->ColumnByFieldName("NAME"));
  ASSERT_TRUE(f.grdCust->ShowEditor());
  TQtApplication::Flush();
  QWidget* editor = Renderer().WidgetOf(f.grdCust->InplaceEditor());
  ASSERT_TRUE(editor && editor->isVisible());
  ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
  const int before = view->verticalScrollBar()->value();
  const QPoint at = editor->rect().center();
  // An angle delta of -120 is one notch of an ordinary wheel turned towards the person, which
  // scrolls down, so the bar's value must rise. The event is sent to the editor and not to the
  // view, so it only has an effect if it is passed on to the grid.
  QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(editor, &wheel);
  TQtApplication::Flush();
  EXPECT_GT(view->verticalScrollBar()->value(), before);
}

TEST_F(QtGridTest, FooterSummariesAndCheckColumnsShowTheGridModel) {
  testing_support::CreateSampleCustomers(Company());
  auto& f = ShowForm<testing_support::TfrmSampleCustomer>(log_);
  f.grdCust->ShowFooter = true;
  ui::TGridColumn* credit = f.grdCust->ColumnByFieldName("CREDIT");
  credit->FooterKind = ui::TSummaryKind::skSum;
  credit->PropertiesChanged();
  QTableView* view = ShowListWithTicks(f);
  // Section 2 is ACTIVE. One row ticked and one not shows that the state follows the data, and the
  // unticked row 0 is the one clicked next.
  EXPECT_EQ(view->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(view->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
  // The check box of a cell toggles through the grid model.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 2));
  EXPECT_EQ(f.qryCust.FieldByName("ACTIVE").AsString(), "T");
  EXPECT_EQ(view->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(f.grdCust->FooterText(credit), "350.5");
  // The last strip found under the container is taken for the footer, so this depends on the order
  // in which the strips are added there.
  QWidget* footer = view->parentWidget()->findChildren<TColumnStrip*>().back();
  EXPECT_TRUE(footer->isVisible());
}

// Defines the single field CODE and creates the table, so it is called once on a fresh data set.
// With an empty list the table is created without rows.
void Fill(db::TMemData& data, const std::vector<std::string>& codes) {
  data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  data.CreateDataSet();
  for (const std::string& code : codes) {
    data.Append();
    data.FieldByName("CODE").SetAsString(code);
    data.Post();
  }
  // Appending leaves the record on the last row added. Going back to the first lets a grid bound
  // later start at row 0.
  data.First();
}

// Two grids side by side over tables in memory, so no database fixture is needed. A press notes
// the grid in pressed_ and starts hold_, the timer begins the drag of that grid, and a release
// stops the timer. Whichever grid takes the drop records it in drops_ for the test to check.
class QtGridDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.reset(ui::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 620, 300);
    Fill(leftData_, {"A1", "A2", "A3"});
    Fill(rightData_, {"B1", "B2", "B3", "B4"});
    hold_ = new ui::TTimer(form_.get());
    hold_->SetEnabled(false);
    hold_->SetInterval(250);
    // The timer switches itself off before the drag begins, so one press starts at most one drag
    // however far the clock is moved on.
    hold_->OnTimer = [this](ui::TComponent*) {
      hold_->SetEnabled(false);
      if (pressed_) pressed_->BeginDrag();
    };
    left_ = MakeGrid(leftSource_, 0);
    right_ = MakeGrid(rightSource_, 310);
  }
  void TearDown() override {
    // The form is declared before the data it shows, so by default it would be destroyed after it.
    // Resetting it here takes the grids down while their sources and tables still exist.
    form_.reset();
    TQtApplication::Flush();
  }
  ui::TDBGrid* MakeGrid(db::TDataSource& source, int x) {
    auto* g = new ui::TDBGrid(form_.get());
    g->SetParent(form_.get());
    g->SetBounds(x, 0, 300, 280);
    g->SetDataSource(&source);
    // Setting the source may already have given the grid its columns. Default ones are added only
    // when it has none, so that CODE does not appear twice.
    if (g->ColumnCount() == 0) g->CreateDefaultColumns();
    g->OnMouseDown = [this, g](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
      pressed_ = g;
      hold_->SetEnabled(true);
    };
    // A release within the 250 of the hold stops the timer before it fires, so a short click never
    // becomes a drag.
    g->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { hold_->SetEnabled(false); };
    g->OnDragOver = [](ui::TComponent*, ui::TComponent* from, int, int, ui::TDragState, bool& accept) {
      accept = from != nullptr;
    };
    g->OnDragDrop = [this](ui::TComponent* sender, ui::TComponent* from, int x0, int y0) {
      // The row starts at -1, so a point for which CellAt sets no row is not mistaken for a drop
      // on row 0. The handler serves both grids and asks the sender, which is the grid dropped on.
      int row = -1;
      ui::TGridColumn* column = nullptr;
      static_cast<ui::TDBGrid*>(sender)->CellAt(x0, y0, row, column);
      drops_.push_back({sender, from, row});
    };
    return g;
  }
  struct Drop {
    ui::TComponent *target, *source;
    int row;
  };
  ui::TOwned<ui::TForm> form_;
  db::TMemData leftData_, rightData_;
  db::TDataSource leftSource_{&leftData_}, rightSource_{&rightData_};
  ui::TDBGrid *left_ = nullptr, *right_ = nullptr, *pressed_ = nullptr;
  ui::TTimer* hold_ = nullptr;
  std::vector<Drop> drops_;
};

TEST_F(QtGridDragTest, PressHoldAndReleaseOverAnotherGridDropsOnTheRowUnderTheCursor) {
  form_->Show();
  TQtApplication::Flush();
  QTableView* from = ViewOf(left_);
  QTableView* to = ViewOf(right_);
  ASSERT_TRUE(from && to);
  QWidget* source = from->viewport();
  QTest::mousePress(source, Qt::LeftButton, {}, from->visualRect(from->model()->index(1, 0)).center());
  EXPECT_EQ(left_->FocusedRow(), 1);
  EXPECT_FALSE(left_->Dragging());
  // Moving the timers on by 300 passes the hold of 250 without any real waiting. The check before
  // it shows that the press alone does not begin a drag.
  ui::Application().AdvanceTimers(300);
  ASSERT_TRUE(left_->Dragging());
  EXPECT_EQ(source->cursor().shape(), Qt::DragMoveCursor);

  // The press holds the mouse, so the release reaches the source view at the point over the target's row.
  const QPoint overRow = to->viewport()->mapToGlobal(to->visualRect(to->model()->index(2, 0)).center());
  // The target grid starts at x = 310 and the source is 300 wide, so the point lies beyond the
  // source's right edge when mapped into its coordinates. The drop has to be found from that
  // position and not from the widget that got the event.
  QTest::mouseRelease(source, Qt::LeftButton, {}, source->mapFromGlobal(overRow));
  TQtApplication::Flush();
  ASSERT_EQ(drops_.size(), 1u);
  EXPECT_EQ(drops_[0].target, right_);
  EXPECT_EQ(drops_[0].source, left_);
  EXPECT_EQ(drops_[0].row, 2);
  EXPECT_FALSE(left_->Dragging());
  // Qt sets this attribute while a widget has a cursor of its own, so its absence shows that the
  // cursor was removed and not merely set to another shape.
  EXPECT_FALSE(source->testAttribute(Qt::WA_SetCursor)) << "the drag cursor is gone";
  EXPECT_FALSE(hold_->Enabled());
}

TEST_F(QtGridDragTest, AReleaseOutsideEveryGridEndsTheDragWithoutADrop) {
  form_->Show();
  TQtApplication::Flush();
  QTableView* from = ViewOf(left_);
  ASSERT_TRUE(from);
  QWidget* source = from->viewport();
  // Starts at a grid, so that finding null at the end proves the handler was called with no
  // target.
  ui::TComponent* endedOn = left_;
  int ended = 0;
  left_->OnEndDrag = [&](ui::TComponent*, ui::TComponent* target, int, int) {
    ++ended;
    endedOn = target;
  };
  QTest::mousePress(source, Qt::LeftButton, {}, from->visualRect(from->model()->index(0, 0)).center());
  ui::Application().AdvanceTimers(300);
  ASSERT_TRUE(left_->Dragging());
  // The point is left of and above the source's viewport, where there is no grid. The drag must
  // still end, with OnEndDrag called once.
  QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(-200, -200));
  TQtApplication::Flush();
  EXPECT_TRUE(drops_.empty());
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(endedOn, nullptr);
  EXPECT_FALSE(left_->Dragging());
  EXPECT_FALSE(hold_->Enabled());
}

// A grid with a group panel and a footer, over six rows of two kinds.
class TfrmGroupedGrid : public ui::TForm {
 public:
  explicit TfrmGroupedGrid(ui::TComponent* owner = nullptr) : ui::TForm(owner) {
    SetBounds(0, 0, 500, 360);
    data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    data.FieldDefs.Add("KIND", db::TFieldType::ftInteger);
    data.FieldDefs.Add("QTY", db::TFieldType::ftInteger);
    data.CreateDataSet();
    for (int i = 0; i < 6; ++i) {
      data.Append();
      data.FieldByName("CODE").SetAsString("C" + std::to_string(i));
      // KIND alternates 0, 1, 0, 1, 0, 1, so grouping by it gives two groups of three rows. QTY
      // runs from 0 to 5, which adds up to 15 in the footer.
      data.FieldByName("KIND").SetAsInteger(i % 2);
      data.FieldByName("QTY").SetAsInteger(i);
      data.Post();
    }
    source.SetDataSet(&data);
    grid = new ui::TDBGrid(this);
    grid->SetParent(this);
    grid->SetAlign(ui::TAlign::alClient);
    grid->ShowGroupPanel = true;
    grid->ShowFooter = true;
    grid->SetDataSource(&source);
    // No column is created by hand in this form. They come from setting the data source, so
    // looking one up by field name only works after that.
    grid->ColumnByFieldName("QTY")->FooterKind = ui::TSummaryKind::skSum;
    grid->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton b, ui::TShiftState, int x, int y) {
      // Only right clicks are recorded, so the left clicks the test makes afterwards add nothing
      // to hits.
      if (b == ui::TMouseButton::mbRight) hits.push_back(grid->HitTest(x, y));
    };
  }
  db::TMemData data;
  db::TDataSource source;
  ui::TDBGrid* grid;
  std::vector<ui::TGridHitInfo> hits;
};

TEST_F(QtGridTest, FooterGroupPanelAndCustomisationBoxReachTheModel) {
  auto& f = ShowForm<TfrmGroupedGrid>();
  QTableView* view = ViewOf(f.grid);
  ASSERT_TRUE(view);
  QHeaderView* header = view->horizontalHeader();
  ui::TGridColumn* kind = f.grid->ColumnByFieldName("KIND");
  ui::TGridColumn* qty = f.grid->ColumnByFieldName("QTY");
  // The strips shown: the group panel above the header, the footer below the rows.
  TColumnStrip *groupPanel = nullptr, *footer = nullptr;
  for (TColumnStrip* strip : view->parentWidget()->findChildren<TColumnStrip*>(Qt::FindDirectChildrenOnly)) {
    if (!strip->isVisible()) continue;
    // When several strips lie above the view, the one with the smallest y is kept as the group
    // panel. Strips at y 0 and 24 give the one at 0, whichever is met first.
    if (strip->y() < view->y()) groupPanel = groupPanel && groupPanel->y() < strip->y() ? groupPanel : strip;
    else footer = strip;
  }
  ASSERT_TRUE(groupPanel && footer);

  // A right click on the footer under QTY: the model's footer cell of QTY.
  const int qtySection = 2;
  // The header gives the section's position within its viewport, while the footer strip also spans
  // the view's frame, so the frame's width is added. The 5 pixels put the point inside the section
  // and not on its border.
  QPoint atQty(header->sectionViewportPosition(qtySection) + view->frameWidth() + 5, footer->height() / 2);
  QTest::mouseClick(footer, Qt::RightButton, {}, atQty);
  TQtApplication::Flush();
  ASSERT_EQ(f.hits.size(), 1u);
  EXPECT_EQ(f.hits[0].Kind, ui::TGridHitKind::htFooter);
  EXPECT_EQ(f.hits[0].Column, qty);

  // A header released over the group panel groups by its column.
  QPoint kindHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
  QTest::mousePress(header->viewport(), Qt::LeftButton, {}, kindHeader);
  // The release is sent to the header that got the press, as Qt keeps the mouse with the pressed
  // widget. Its local point is the panel's point mapped into the header, with a negative y since
  // the panel lies above, and the global point is the same place on the screen.
  QMouseEvent release(QEvent::MouseButtonRelease, header->viewport()->mapFromGlobal(groupPanel->mapToGlobal(QPoint(30, 10))),
                      groupPanel->mapToGlobal(QPoint(30, 10)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(header->viewport(), &release);
  TQtApplication::Flush();
  EXPECT_EQ(kind->GroupIndex(), 0);
  EXPECT_TRUE(f.grid->IsGroupRow(0));

  // Its button in the group panel turns the group's order.
  const ui::TRect button = f.grid->GroupPanelButtonRect(kind);
  // The model's button rectangle is used directly as a point in the strip. Grouping had left the
  // order ascending or unset, so one click must make it descending.
  QTest::mouseClick(groupPanel, Qt::LeftButton, {}, QPoint(button.Left + 5, button.Top + 5));
  TQtApplication::Flush();
  EXPECT_EQ(kind->SortOrder(), ui::TSortOrder::soDescending);

  // The customisation box lists the hidden column; choosing it shows it again.
  ui::Application().RunUserAction(f.grid, [&] {
    // CODE is the only column hidden. KIND now groups the rows but is not hidden, so the box must
    // list exactly one entry.
    f.grid->ColumnByFieldName("CODE")->SetVisible(false);
    f.grid->ShowCustomization(true);
  });
  TQtApplication::Flush();
  QListWidget* box = view->parentWidget()->findChild<QListWidget*>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isVisible());
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->item(0)->text(), "CODE");
  box->setCurrentRow(0);
  QTest::keyClick(box, Qt::Key_Return);
  TQtApplication::Flush();
  EXPECT_TRUE(f.grid->ColumnByFieldName("CODE")->Visible());
  EXPECT_EQ(box->count(), 0);
}

// Rows with a code under a lookup button and a button column of its own that pays the row.
class TfrmButtonColumns : public ui::TForm {
 public:
  explicit TfrmButtonColumns(ui::TComponent* owner) : ui::TForm(owner) {
    SetBounds(0, 0, 400, 200);
    Fill(data, {"A1", "A2"});
    grid = new ui::TDBGrid(this);
    grid->SetParent(this);
    grid->SetAlign(ui::TAlign::alClient);
    grid->SetDataSource(&source);
    code = grid->ColumnByFieldName("CODE");
    code->SetWidth(120);
    code->Kind = ui::TColumnKind::ckButton;
    // A button left at its defaults has no caption of its own, and the cell shows it as "...".
    code->Buttons.push_back({});
    // This column has no field name, so it shows no data and only carries its buttons: "Pay" at
    // index 0 and the disabled "Off" at index 1.
    pay = grid->CreateColumn("", "Pay", "colPay");
    pay->Kind = ui::TColumnKind::ckButton;
    ui::TEditButton text;
    text.Caption = "Pay";
    text.Kind = ui::TEditButtonKind::bkText;
    pay->Buttons.push_back(text);
    ui::TEditButton off;
    off.Caption = "Off";
    off.Kind = ui::TEditButtonKind::bkText;
    off.Enabled = false;
    pay->Buttons.push_back(off);
    pay->SetWidth(90);
    for (ui::TGridColumn* c : {code, pay})
      c->OnButtonClick = [this](ui::TGridColumn& column, int index) {
        // The log names the column, the button's index and the code of the current record, as in
        // "pay 0 on A2". The code is right only if the click moved the record to its row before
        // the button's handler ran.
        clicks.push_back((&column == code ? "code " : "pay ") + std::to_string(index) + " on " +
                         data.FieldByName("CODE").AsString());
      };
  }
  db::TMemData data;
  db::TDataSource source{&data};
  ui::TDBGrid* grid;
  ui::TGridColumn *code, *pay;
  std::vector<std::string> clicks;
};

TEST_F(QtGridTest, AButtonColumnsButtonsShowInTheCellAndAClickOnOneClicksItOnItsRow) {
  auto& f = ShowForm<TfrmButtonColumns>();
  QTableView* view = ViewOf(f.grid);
  ASSERT_TRUE(view);
  auto model = [&] { return static_cast<TGridTableModel*>(view->model()); };
  auto buttons = [&](ui::TGridColumn* column, int row) {
    // The button rectangles are worked out from the cell's rectangle in the viewport, so their
    // centres can be clicked there as they are.
    const QRect cell = view->visualRect(view->model()->index(row, model()->ColumnSection(column)));
    return CellButtons(column, cell, view->fontMetrics());
  };
  // CellButtons lists the buttons from the right edge inwards, the reverse of the column's
  // Buttons. So pay[1] is "Pay", which is button 0 of the column, and clicking it logs "pay 0".
  const auto pay = buttons(f.pay, 1);
  ASSERT_EQ(pay.size(), 2u);
  EXPECT_EQ(pay[0].text, "Off");
  EXPECT_EQ(pay[1].text, "Pay");
  EXPECT_LT(pay[1].rect.right(), pay[0].rect.left()) << "the buttons stand side by side in their order";
  const auto lookup = buttons(f.code, 1);
  ASSERT_EQ(lookup.size(), 1u);
  EXPECT_EQ(lookup[0].text, "...");
  const QRect codeCell = view->visualRect(view->model()->index(1, model()->ColumnSection(f.code)));
  EXPECT_EQ(lookup[0].rect.right(), codeCell.right()) << "at the cell's right edge";
  EXPECT_EQ(lookup[0].rect.width(), codeCell.height()) << "a button without a caption is square";

  // A click whose press opened a window the person worked in before closing it: that took the press, and
  // the button under it is not clicked when the window is gone (else the same window opens again).
  bool opensWindow = true;
  // This runs during the click on the cell. While opensWindow is true it counts another input of
  // the person, which is how the grid can tell that the press was used up before the button's turn
  // comes.
  f.grid->OnClick = [&](ui::TComponent*) {
    if (!opensWindow) return;
    f.clicks.push_back("window");
    ui::Application().NotePersonInput();  // as the renderer counts the person's click in that window
  };
  f.clicks.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pay[1].rect.center());
  TQtApplication::Flush();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"window"});
  opensWindow = false;
  f.clicks.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, pay[1].rect.center());
  TQtApplication::Flush();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"pay 0 on A2"}) << "a click that opens nothing still clicks the button";
  // The handler refers to a local variable of this test, while the form lives on until TearDown.
  // Removing it also keeps it out of the cases that follow.
  f.grid->OnClick = nullptr;

  struct {
    QPoint at;
    std::vector<std::string> clicks;
  } cases[] = {
      {pay[1].rect.center(), {"pay 0 on A2"}},
      {pay[0].rect.center(), {}},  // a disabled button
      {lookup[0].rect.center(), {"code 0 on A2"}},
      {codeCell.adjusted(2, 0, 0, 0).topLeft() + QPoint(0, codeCell.height() / 2), {}},  // the cell's text
  };
  // The click on the cell's text comes last and leaves CODE of row 1 focused. The typing after the
  // loop relies on that, so a new case belongs before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clicks.empty() ? "no click" : c.clicks[0]);
    f.clicks.clear();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, c.at);
    TQtApplication::Flush();
    EXPECT_EQ(f.clicks, c.clicks);
    // The row takes the focus in each case, even where the button is disabled or no button is hit.
    EXPECT_EQ(f.grid->FocusedRow(), 1);
  }

  // While the cell's text is being edited its button stays in reach.
  QTest::keyClicks(view, "B");
  auto* editor = view->findChild<QLineEdit*>();
  ASSERT_TRUE(editor && editor->isVisible());
  EXPECT_LT(editor->geometry().right(), lookup[0].rect.left());
  f.clicks.clear();
  // The editor is still open with "B" in it. The click has to hand that text to the data set
  // before the button's handler reads CODE, otherwise the log would say A2.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, lookup[0].rect.center());
  TQtApplication::Flush();
  EXPECT_EQ(f.clicks, std::vector<std::string>{"code 0 on B"}) << "the button works on the text typed";
}

}  // namespace
}  // namespace qtui

