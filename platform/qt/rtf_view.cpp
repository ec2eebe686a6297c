#include "platform/qt/rtf_view.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <cctype>
#include <vector>

namespace qtui {

namespace {

struct TRunStyle {
  bool bold = false, italic = false, underline = false, skip = false;
  int halfPoints = 0;  // \fs: 0 for the view's own size
  int colour = 0;      // \cf: index into the colour table, 0 for the default
};

QString OpenSpan(const TRunStyle& s, const std::vector<QString>& colours) {
  QString css;
  if (s.bold) css += "font-weight:bold;";
  if (s.italic) css += "font-style:italic;";
  if (s.underline) css += "text-decoration:underline;";
  if (s.halfPoints > 0) css += QString("font-size:%1pt;").arg(s.halfPoints / 2.0);
  if (s.colour > 0 && s.colour < static_cast<int>(colours.size()) && !colours[static_cast<size_t>(s.colour)].isEmpty())
    css += "color:" + colours[static_cast<size_t>(s.colour)] + ";";
  return css.isEmpty() ? QString("<span>") : "<span style=\"" + css + "\">";
}

}  // namespace

QString RtfToHtml(const std::string& rtf) {
  if (rtf.rfind("{\\rtf", 0) != 0) return QString(ToQ(rtf).toHtmlEscaped()).replace("\r\n", "<br>").replace('\n', "<br>");
  std::vector<QString> colours;
  // The colour table first: entries are separated by ';', the first (often empty) is the default.
  if (size_t at = rtf.find("{\\colortbl"); at != std::string::npos) {
    size_t end = rtf.find('}', at);
    std::string table = rtf.substr(at + 10, end == std::string::npos ? std::string::npos : end - at - 10);
    int r = 0, g = 0, b = 0;
    bool any = false;
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] == ';') {
        colours.push_back(any ? QColor(r, g, b).name() : QString());
        r = g = b = 0;
        any = false;
      } else if (table[i] == '\\') {
        size_t j = i + 1;
        std::string word, num;
        while (j < table.size() && std::isalpha(static_cast<unsigned char>(table[j]))) word += table[j++];
        while (j < table.size() && std::isdigit(static_cast<unsigned char>(table[j]))) num += table[j++];
        int v = num.empty() ? 0 : std::stoi(num);
        if (word == "red") r = v, any = true;
        else if (word == "green") g = v, any = true;
        else if (word == "blue") b = v, any = true;
        i = j - 1;
      }
    }
  }
  QString html = "<div style=\"white-space:pre-wrap\">";
  std::vector<TRunStyle> stack{TRunStyle{}};
  QString text;  // characters of the current run
  TRunStyle shown = stack.back();
  auto flush = [&] {
    if (text.isEmpty()) return;
    html += OpenSpan(shown, colours) + text.toHtmlEscaped() + "</span>";
    text.clear();
  };
  auto style = [&]() -> TRunStyle& { return stack.back(); };
  auto restyle = [&] {
    if (style().skip) return;
    flush();
    shown = style();
  };
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '{') {
      stack.push_back(stack.back());
      if (i + 2 < rtf.size() && rtf[i + 1] == '\\' && rtf[i + 2] == '*') stack.back().skip = true;
      continue;
    }
    if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      restyle();
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (c != '\\') {
      if (!style().skip) text += QChar::fromLatin1(c);
      continue;
    }
    if (i + 1 < rtf.size() && (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
      if (!style().skip) text += QChar::fromLatin1(rtf[i + 1]);
      ++i;
      continue;
    }
    if (i + 1 < rtf.size() && rtf[i + 1] == '\'') {  // \'hh: a byte of the document's code page
      if (!style().skip && i + 3 < rtf.size()) text += QChar(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
      i += 3;
      continue;
    }
    std::string word, num;
    size_t j = i + 1;
    while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) word += rtf[j++];
    if (j < rtf.size() && (rtf[j] == '-' || std::isdigit(static_cast<unsigned char>(rtf[j])))) {
      num += rtf[j++];
      while (j < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[j]))) num += rtf[j++];
    }
    if (j < rtf.size() && rtf[j] == ' ') ++j;
    i = j - 1;
    const bool off = num == "0";
    const int value = num.empty() || num == "-" ? 0 : std::stoi(num);
    static const char* destinations[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer"};
    for (const char* d : destinations)
      if (word == d) style().skip = true;
    if (style().skip) continue;
    if (word == "par" || word == "line") {
      flush();
      html += "<br>";
    } else if (word == "tab") {
      text += '\t';
    } else if (word == "u" && !num.empty()) {
      text += QChar(static_cast<char16_t>(value & 0xFFFF));
      if (i + 1 < rtf.size() && rtf[i + 1] == '?') ++i;
    } else if (word == "b") {
      style().bold = !off;
      restyle();
    } else if (word == "i") {
      style().italic = !off;
      restyle();
    } else if (word == "ul") {
      style().underline = !off;
      restyle();
    } else if (word == "ulnone") {
      style().underline = false;
      restyle();
    } else if (word == "fs") {
      style().halfPoints = value;
      restyle();
    } else if (word == "cf") {
      style().colour = value;
      restyle();
    } else if (word == "plain") {
      style() = TRunStyle{};
      restyle();
    }
  }
  flush();
  // A last paragraph mark ends the text rather than opening an empty line.
  while (html.endsWith("<br>")) html.chop(4);
  return html + "</div>";
}

QWidget* TRichViewPeer::CreateWidget(QWidget* parent) {
  auto* view = new QTextBrowser(parent);
  view->setOpenLinks(false);
  view->setReadOnly(true);
  return view;
}

void TRichViewPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TRichEdit& r = Rich();
  View()->setLineWrapMode(r.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  const QString html = RtfToHtml(r.RichText());
  if (View()->property("shownHtml").toString() != html) {
    View()->setProperty("shownHtml", html);
    const int scroll = View()->verticalScrollBar()->value();
    View()->setHtml(html);
    View()->verticalScrollBar()->setValue(scroll);
  }
}

void TRichViewPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    default: TPeer::Apply(change); break;
  }
}

// The text is read: the view's own keys scroll and select; the form's keys (Tab, Esc, shortcuts) go on.
bool TRichViewPeer::HandleKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return false;
    default: break;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) return false;
  if (!event->text().isEmpty() && event->text()[0].isPrint() && !(event->modifiers() & Qt::ControlModifier))
    return true;  // typing changes nothing
  return TPeer::HandleKey(event);
}

}  // namespace qtui
