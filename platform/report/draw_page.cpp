/*
 * Reads the text back out of drawing commands: one text's lines joined, or a whole page's lines
 * listed in command order.
 */
#include "platform/report/draw_page.h"

namespace rpt {

std::string TDrawText::FullText() const {
  std::string out;
  for (size_t i = 0; i < Lines.size(); ++i) {
    if (i) out += '\n';
    out += Lines[i].Text;
  }
  return out;
}

std::vector<std::string> TppPage::Texts() const {
  std::vector<std::string> out;
  for (const auto& c : Commands)
    if (auto* t = std::get_if<TDrawText>(&c))
      for (const auto& l : t->Lines) out.push_back(l.Text);
  return out;
}

}  // namespace rpt
