// The HTML editor on a real QTextEdit: the model's HTML goes into the widget and comes back unchanged, what a
// person types in the widget reaches the model, and the model's commands show in the widget.
#include <gtest/gtest.h>

#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>

#include "platform/qt/html_editor_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/form.h"
#include "platform/ui/drawing/html_editor.h"

namespace qtui {
namespace {

const std::string kBody =
    "<p>Dear <b>Customer</b>,</p><ul><li>first point</li><li>second point</li></ul>"
    "<p style=\"text-align:center\">See <a href=\"https://brul.example/terms?a=1&amp;b=2\">our terms</a></p>";

class QtHtmlEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.reset(ui::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 500, 300);
    editor = new ui::THtmlEditor(form.get());
    editor->SetParent(form.get());
    editor->SetAlign(ui::TAlign::alClient);
    editor->SetHtml(kBody);
    form->Show();
    editor->SetFocus();
    TQtApplication::Flush();
    edit = qobject_cast<QTextEdit*>(TQtApplication::Instance()->Renderer().WidgetOf(editor));
    ASSERT_NE(edit, nullptr);
    edit->activateWindow();
    edit->setFocus();
  }
  void TearDown() override {
    form.reset();
    TQtApplication::Flush();
  }
  ui::TOwned<ui::TForm> form;
  ui::THtmlEditor* editor = nullptr;
  QTextEdit* edit = nullptr;
};

TEST_F(QtHtmlEditorTest, HtmlComesBackEqualThroughTheWidget) {
  ASSERT_EQ(editor->Html(), kBody);
  // The widget holds real formatting, not the HTML as text.
  QTextDocument* doc = edit->document();
  EXPECT_EQ(doc->blockCount(), 4);
  QTextBlock item = doc->findBlockByNumber(1);
  ASSERT_NE(item.textList(), nullptr);
  EXPECT_EQ(item.textList()->count(), 2);
  EXPECT_EQ(item.text(), "first point");
  QTextCursor c(doc);
  c.setPosition(7);  // inside "Customer"
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  c.setPosition(doc->findBlockByNumber(3).position() + 6);  // inside the link
  EXPECT_EQ(c.charFormat().anchorHref(), "https://brul.example/terms?a=1&b=2");
  EXPECT_EQ(ReadTextDocument(*doc).ToHtml(), kBody);

  // An edit in the widget and its reverse send the widget's document back into the model twice.
  int changes = 0;
  editor->OnChange = [&](ui::TComponent*) { ++changes; };
  editor->SetSelStart(editor->Document().Length());
  TQtApplication::Flush();
  QTest::keyClick(edit, Qt::Key_X);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(editor->Html(), kBody);
}

TEST_F(QtHtmlEditorTest, TypingInTheWidgetChangesTheModel) {
  editor->SetSelStart(13);  // after "Dear Customer"
  TQtApplication::Flush();
  EXPECT_EQ(edit->textCursor().position(), 13);
  QTest::keyClicks(edit, "s");
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClicks(edit, "Hello");
  EXPECT_EQ(editor->Html(),
            "<p>Dear <b>Customers</b></p><p>Hello,</p><ul><li>first point</li><li>second point</li></ul>"
            "<p style=\"text-align:center\">See <a href=\"https://brul.example/terms?a=1&amp;b=2\">our terms</a></p>");
  EXPECT_EQ(editor->SelStart(), 20);
  // The history is the model's: Ctrl+Z in the widget takes back the typed word, then the line break.
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor->Html(), kBody);
  EXPECT_EQ(edit->document()->blockCount(), 4);
}

TEST_F(QtHtmlEditorTest, ModelCommandsShowInTheWidget) {
  editor->SetSelection(0, 4);
  editor->ToggleItalic();
  editor->SetSelection(15, 11);  // "first point"
  editor->ToggleList(ui::THtmlList::hlNumbered);
  TQtApplication::Flush();
  QTextCursor c(edit->document());
  c.setPosition(2);
  EXPECT_TRUE(c.charFormat().fontItalic());
  QTextBlock item = edit->document()->findBlockByNumber(1);
  ASSERT_NE(item.textList(), nullptr);
  EXPECT_EQ(item.textList()->format().style(), QTextListFormat::ListDecimal);
  EXPECT_EQ(ReadTextDocument(*edit->document()).ToHtml(), editor->Html());
  // Bold set at the caret is the format the next typed text gets in the widget.
  editor->SetSelStart(4);
  editor->ToggleBold();
  TQtApplication::Flush();
  QTest::keyClicks(edit, "!");
  EXPECT_EQ(editor->Html().substr(0, 30), "<p><i>Dear</i><b><i>!</i></b> ");
}

TEST_F(QtHtmlEditorTest, PicturesLinksAndFontsSurviveTheWidget) {
  const std::string html =
      "<p><a href=\"https://brul.example\"><img src=\"file:///tmp/brul-missing-logo.png\"></a> <span "
      "style=\"font-family:Courier New;font-size:14pt;color:#008000;background-color:#ffff00\"><u>code</u></span></p>"
      "<ol><li>one<ol><li>nested</li></ol></li></ol><p style=\"margin-left:80px;text-align:right\">far</p>";
  editor->SetHtml(html);
  TQtApplication::Flush();
  EXPECT_EQ(editor->Html(), html);
  EXPECT_EQ(ReadTextDocument(*edit->document()).ToHtml(), html);
}

TEST(QtRichTextBox, ShowsTheHtmlAndRefusesTyping) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto* box = new ui::TRichTextBox(form.get());
  box->SetParent(form.get());
  box->SetHtml("<p><u>Read</u> only</p>");
  form->Show();
  TQtApplication::Flush();
  auto* edit = qobject_cast<QTextEdit*>(TQtApplication::Instance()->Renderer().WidgetOf(box));
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->toPlainText(), "Read only");
  QTest::keyClicks(edit, "x");
  EXPECT_EQ(box->Html(), "<p><u>Read</u> only</p>");
  form.reset();
  TQtApplication::Flush();
}

}  // namespace
}  // namespace qtui
