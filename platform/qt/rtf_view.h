#pragma once
#include <QString>
#include <QTextBrowser>
#include <string>

#include "platform/qt/peer.h"
#include "platform/ui/controls/std_controls.h"

namespace qtui {

// The formatted text of RTF as HTML for Qt's text views: paragraphs and line breaks, tabs, bold, italic,
// underline, font sizes and colours of the colour table; destinations (fonts, styles, pictures) are left out.
QString RtfToHtml(const std::string& rtf);

// A rich edit that is only read (import logs and other formatted texts): its formatting shows.
class TRichViewPeer : public TPeer {
 public:
  TRichViewPeer(TRenderer& r, ui::TRichEdit& c) : TPeer(r, c) {}
  ui::TRichEdit& Rich() const { return static_cast<ui::TRichEdit&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  QTextBrowser* View() const { return static_cast<QTextBrowser*>(Widget()); }
};

}  // namespace qtui
