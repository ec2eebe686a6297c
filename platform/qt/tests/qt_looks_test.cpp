// How controls look as the screens set them: inactive editors, flat check boxes, live spelling, glyphs of the icon
// theme, and the dialogs the renderer offers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/controls/containers.h"
#include "platform/qt/paint.h"
#include "platform/ui/controls/live_spelling.h"
#include "platform/ui/model/application.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

// The fixture owns one form, and a test adds controls to it, calls Show and only then asks the
// renderer for their widgets. The form is made anew for each test, so nothing set on a control
// carries over to the next.
class QtLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.reset(ui::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 320, 240);
  }
  // The form ends before the flush, so what its end leaves for the event loop is dealt with inside
  // this test and not in the next one.
  void TearDown() override {
    form_.reset();
    TQtApplication::Flush();
  }
  // Makes a control that has the form as both owner and parent. Just the top varies: controls are
  // 22 high, so tops of 8 and 40 give rows 8 to 30 and 40 to 62 that do not overlap.
  template <class C>
  C* Add(int top) {
    auto* c = new C(form_.get());
    c->SetParent(form_.get());
    c->SetBounds(8, top, 200, 22);
    return c;
  }
  void Show() {
    form_->Show();
    TQtApplication::Flush();
  }
  ui::TOwned<ui::TForm> form_;
};

// Every glyph the screens share is in the installed icon theme the program sets, drawn at the size asked.
TEST(QtGlyphs, EveryStockGlyphComesFromTheIconTheme) {
  // The theme's name is checked first, because pictures found in some other theme would satisfy
  // the checks below as well.
  EXPECT_EQ(QIcon::themeName(), kIconTheme);
  // The walk runs from 0 to Help, so it relies on Help being the last glyph and on the values
  // having no gaps; a glyph declared after Help would not be visited.
  for (int i = 0; i <= static_cast<int>(ui::TStockGlyph::Help); ++i) {
    const auto glyph = static_cast<ui::TStockGlyph>(i);
    for (int size : {14, 16, 24}) {
      const QPixmap pixmap = PixmapOf(ui::StockGlyph(glyph, size));
      ASSERT_FALSE(pixmap.isNull()) << ui::StockIconName(glyph) << " is not in the theme";
      EXPECT_EQ(pixmap.size(), QSize(size, size)) << ui::StockIconName(glyph);
      // Not a blank square: the theme's picture has ink.
      const QImage image = pixmap.toImage();
      int opaque = 0;
      // Counts the pixels more than half opaque. A picture passes with more of them than its side
      // is long: at size 16 more than 16 of the 256 pixels.
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
      EXPECT_GT(opaque, size) << ui::StockIconName(glyph);
    }
  }
  // The counter-check: a name the theme lacks gives a null pixmap, so the null check in the loop
  // is able to fail.
  EXPECT_TRUE(PixmapOf(ui::TPicture::ThemeIcon("no-such-icon-anywhere")).isNull());
}

// A push button shows its glyph beside its caption; a glyph button of a button edit shows the glyph alone with
// its hint as tooltip; a speed button on a tool bar that shows no captions keeps its caption as tooltip.
TEST_F(QtLooks, GlyphsOfTheThemeShowOnButtonsEditButtonsAndToolBars) {
  auto* ok = Add<ui::TButton>(8);
  ok->SetCaption("&OK");
  ok->Glyph = ui::StockGlyph(ui::TStockGlyph::Ok);
  auto* search = Add<ui::TButtonEdit>(40);
  // The first button is there without being added and is replaced here; AddButton appends the
  // second, which makes the two counted below.
  search->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Search, "Search");
  search->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  auto* bar = ui::Create<ui::TToolBar>(form_.get());
  bar->SetParent(form_.get());
  bar->SetBounds(0, 100, 300, 30);
  bar->ShowCaptions = false;
  auto* print = ui::Create<ui::TSpeedButton>(form_.get());
  print->SetParent(bar);
  print->SetBounds(0, 0, 26, 26);
  print->SetCaption("Print");
  print->Glyph = ui::StockGlyph(ui::TStockGlyph::Print);
  Show();
  // The cast gives null for a widget of another class, so the assertion after it also checks which
  // Qt class stands for the control.
  auto* okButton = qobject_cast<QPushButton*>(Renderer().WidgetOf(ok));
  ASSERT_TRUE(okButton);
  EXPECT_FALSE(okButton->icon().isNull());
  EXPECT_EQ(okButton->text(), "&OK");
  QList<QToolButton*> editButtons = Renderer().WidgetOf(search)->findChildren<QToolButton*>();
  ASSERT_EQ(editButtons.size(), 2);
  for (QToolButton* b : editButtons) {
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->text(), "") << "no \"...\" beside the picture";
  }
  // The tooltips are gathered and searched by content, so the test does not depend on the order in
  // which findChildren returns the buttons.
  QStringList tips;
  for (QToolButton* b : editButtons) tips << b->toolTip();
  EXPECT_TRUE(tips.contains("Search") && tips.contains("Clear")) << tips.join(",").toStdString();
  auto* printButton = qobject_cast<QToolButton*>(Renderer().WidgetOf(print));
  ASSERT_TRUE(printButton);
  EXPECT_FALSE(printButton->icon().isNull());
  EXPECT_EQ(printButton->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(printButton->toolTip(), "Print");
  // ShowCaptions is a plain field of the bar, so setting it tells nobody. Invalidating the button
  // makes the renderer read it again.
  bar->ShowCaptions = true;
  print->Invalidate();
  TQtApplication::Flush();
  EXPECT_EQ(printButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << "a tool bar's caption under its picture";
}

// A picture of the icon theme shows in an image as one loaded from a file does, centred at its own size.
TEST_F(QtLooks, AnImageShowsAPictureOfTheIconTheme) {
  auto* image = Add<ui::TImage>(8);
  image->SetBounds(8, 8, 120, 184);
  image->Center = true;
  image->SetPicture(ui::TPicture::ThemeIcon("avatar-default", 96));
  Show();
  auto* label = qobject_cast<QLabel*>(Renderer().WidgetOf(image));
  ASSERT_TRUE(label);
  // The image is 120 by 184, larger than the picture, so a size of 96 by 96 shows that the picture
  // was not stretched to fill it.
  EXPECT_EQ(label->pixmap().size(), QSize(96, 96));
  EXPECT_EQ(label->alignment(), Qt::AlignCenter);
}

TEST_F(QtLooks, AnInactiveDateFieldHidesItsButtonUntilItHasTheFocus) {
  // The second editor is there to hold the focus, since the date field must be seen both with and
  // without it.
  auto* other = Add<ui::TEdit>(40);
  auto* date = Add<ui::TDateTimePicker>(8);
  Show();
  other->SetFocus();
  TQtApplication::Flush();
  auto* edit = qobject_cast<QDateTimeEdit*>(Renderer().WidgetOf(date));
  ASSERT_TRUE(edit);
  // With the setting still off the button shows although the focus is elsewhere, so its going away
  // below is due to the setting.
  EXPECT_TRUE(edit->calendarPopup());
  date->HideButtonsWhileInactive = true;
  date->Invalidate();
  TQtApplication::Flush();
  EXPECT_FALSE(edit->calendarPopup());
  // Without a calendar pop-up a QDateTimeEdit shows up and down arrows instead, so those have to
  // be turned off too.
  EXPECT_EQ(edit->buttonSymbols(), QAbstractSpinBox::NoButtons);
  date->SetFocus();
  TQtApplication::Flush();
  EXPECT_TRUE(edit->calendarPopup()) << "shown while it has the focus";
  // No Invalidate here: losing the focus has to be enough to hide the button again.
  other->SetFocus();
  TQtApplication::Flush();
  EXPECT_FALSE(edit->calendarPopup());
  date->HideButtonsWhileInactive = false;
  date->Invalidate();
  TQtApplication::Flush();
  // The focus is still in the other editor, so the button is back because of the setting alone.
  EXPECT_TRUE(edit->calendarPopup());
}

TEST_F(QtLooks, ABottomBorderTakesTheFrameAndAFlatCheckBoxItsOwnStyle) {
  auto* edit = Add<ui::TEdit>(8);
  auto* box = Add<ui::TCheckBox>(40);
  Show();
  QWidget* line = Renderer().WidgetOf(edit);
  auto* check = qobject_cast<QCheckBox*>(Renderer().WidgetOf(box));
  ASSERT_TRUE(line && check);
  // The style the box has at first is kept, to check by address at the end that turning Flat off
  // restores this very style and not one like it.
  QStyle* normal = check->style();
  edit->BottomBorderOnly = true;
  edit->Invalidate();
  box->Flat = true;
  box->SetChecked(true);
  box->Invalidate();
  TQtApplication::Flush();
  EXPECT_TRUE(line->styleSheet().contains("border-bottom"));
  EXPECT_TRUE(check->property("brulFlat").toBool());
  EXPECT_NE(check->style(), normal);
  // Grabbing paints the widget, which runs the flat style's drawing with the box checked.
  EXPECT_FALSE(check->grab().isNull());  // the flat box draws
  box->Flat = false;
  box->Invalidate();
  edit->BottomBorderOnly = false;
  edit->Invalidate();
  TQtApplication::Flush();
  EXPECT_EQ(check->style(), normal);
  EXPECT_TRUE(line->styleSheet().isEmpty());
}

TEST_F(QtLooks, MisspeltWordsOfAMemoAreUnderlined) {
  // The checker returns ranges of offset and length, here 3 for each "teh" found. It is set
  // through a free function and not on the memo, so the test has to take it away again.
  ui::SetLiveSpellChecker([](const std::string& text) {
    std::vector<ui::TTextRange> out;
    for (size_t at = text.find("teh"); at != std::string::npos; at = text.find("teh", at + 1)) out.push_back({at, 3});
    return out;
  });
  auto* memo = Add<ui::TMemo>(8);
  memo->SetText("one line\r\nteh next, and teh last");
  Show();
  auto* text = qobject_cast<QPlainTextEdit*>(Renderer().WidgetOf(memo));
  ASSERT_TRUE(text);
  // The list is a copy, but its cursors still belong to the memo's document, so they are read
  // before the text is replaced below.
  const QList<QTextEdit::ExtraSelection> marks = text->extraSelections();
  // Taken away before the count is asserted, as a failing ASSERT leaves the test at once and would
  // leave the checker set.
  ui::SetLiveSpellChecker(nullptr);
  ASSERT_EQ(marks.size(), 2);
  EXPECT_EQ(marks[0].cursor.selectedText(), "teh");
  // "one line" takes 8 characters. The first "teh" is at 10 in the model's text, after CR and LF,
  // and at 9 in the widget, where the line end counts as one.
  EXPECT_EQ(marks[0].cursor.selectionStart(), 9) << "the widget's line ends are one character";
  EXPECT_EQ(marks[1].cursor.selectedText(), "teh");
  EXPECT_EQ(marks[0].format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
  // The new text has no such word and the checker is gone, so marks still there would be left over
  // from the old text.
  memo->SetText("all fine");
  TQtApplication::Flush();
  EXPECT_TRUE(text->extraSelections().isEmpty());
}

TEST(QtDialogsFont, TheModelFontGoesToTheDialogAndComesBackWithItsColour) {
  ui::TFont font;
  font.Name = "DejaVu Sans";
  font.Size = 11;
  font.Style = ui::fsBold;
  font.Color = ui::clRed;
  QFont shown = TQtDialogs::DialogFont(font);
  EXPECT_TRUE(shown.bold());
  EXPECT_EQ(shown.pointSize(), 11);
  // From here the font is changed as a person would change it in the dialog: another family and
  // size, italic on, bold off.
  shown.setFamily("Courier");
  shown.setItalic(true);
  shown.setBold(false);
  shown.setPointSize(14);
  // A QFont carries no colour, so the model's font is passed along for the chosen font to take it
  // from.
  const ui::TFont back = TQtDialogs::ChosenFont(shown, font);
  EXPECT_EQ(back.Size, 14);
  EXPECT_EQ(back.Name, "Courier");
  // Exactly italic: the chosen style replaces the old flags, so the bold the font started with
  // must not survive.
  EXPECT_EQ(back.Style, static_cast<ui::TFontStyles>(ui::fsItalic));
  EXPECT_EQ(back.Color, ui::clRed);
}

TEST(QtBeep, TheRendererSoundsEveryBeep) {
  ASSERT_TRUE(static_cast<bool>(ui::Application().OnBeep));
  // The count belongs to the application and may already stand above zero, so the test compares it
  // with its value before the beep.
  const int before = ui::Application().BeepCount();
  ui::Beep();
  EXPECT_EQ(ui::Application().BeepCount(), before + 1);
}

// The order form is never shown: its main panel lives in a proxy window, and its own pop-up menus open from there.
TEST_F(QtLooks, APopUpMenuOfAFormThatLendsItsPanelOpens) {
  ui::TOwned<ui::TForm> lender(ui::Create<ui::TForm>(nullptr));
  auto* panel = new ui::TPanel(lender.get());
  panel->SetParent(lender.get());
  panel->SetBounds(0, 0, 200, 100);
  auto* button = new ui::TButton(lender.get());
  button->SetParent(panel);
  button->SetBounds(8, 8, 80, 24);
  auto* menu = new ui::TPopupMenu(lender.get());
  menu->Items()->AddItem("Order Picking");
  // Only the parent changes. The panel, the button and the menu are still owned by the form that
  // is not shown.
  panel->SetParent(form_.get());
  Show();
  // The button ties the menu to a window on screen, since the menu's owner has none of its own
  // showing.
  menu->SetPopupComponent(button);
  menu->Popup(100, 100);
  TQtApplication::Flush();
  bool shown = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* popup = qobject_cast<QMenu*>(w); popup && popup->isVisible() && !popup->actions().isEmpty())
      shown = shown || popup->actions().front()->text() == "Order Picking";
  EXPECT_TRUE(shown);
  menu->CloseUp();
  TQtApplication::Flush();
  // The panel goes back to its owner's form before either form ends. The lender is a local, so it
  // ends before the fixture's form does.
  panel->SetParent(lender.get());
}

// The field help's menu belongs to no form; it opens at the pointer, over the control the pointer names.
TEST_F(QtLooks, AMenuNoFormOwnsOpensAtThePointerOverTheControlUnderIt) {
  auto* edit = Add<ui::TEdit>(8);
  auto* other = Add<ui::TEdit>(60);
  Show();
  QWidget* widget = Renderer().WidgetOf(edit);
  ASSERT_TRUE(widget);
  const QPoint inside = widget->mapToGlobal(QPoint(10, 5));
  QCursor::setPos(inside);
  TQtApplication::Flush();
  // On a display that ignores setPos the checks on the control under the pointer would say
  // nothing, so the test is skipped there.
  if (QCursor::pos() != inside) GTEST_SKIP() << "this display does not move the pointer";
  EXPECT_EQ(ui::Screen().ControlAtCursor(), edit);
  EXPECT_NE(ui::Screen().ControlAtCursor(), other);
  EXPECT_EQ(ui::Screen().CursorPos().X, inside.x());
  // A bare component owns the menu, so there is no form to be found through its owner.
  ui::TOwned<ui::TComponent> module(ui::Create<ui::TComponent>(nullptr));
  auto* menu = new ui::TPopupMenu(module.get());
  menu->Items()->AddItem("Show Me");
  menu->Popup(ui::Screen().CursorPos().X, ui::Screen().CursorPos().Y);
  TQtApplication::Flush();
  QMenu* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* popup = qobject_cast<QMenu*>(w); popup && popup->isVisible() && !popup->actions().isEmpty() &&
                                               popup->actions().front()->text() == "Show Me")
      shown = popup;
  ASSERT_TRUE(shown);
  // The horizontal and vertical distances are added: one pixel off both ways still passes, two off
  // one way and one the other does not.
  EXPECT_LE((shown->geometry().topLeft() - inside).manhattanLength(), 2);
  menu->CloseUp();
  TQtApplication::Flush();
}

}  // namespace
}  // namespace qtui
