#pragma once
#include <QTextBrowser>
#include <QTextDocument>
#include <string>

#include "platform/qt/peer.h"
#include "platform/qt/std_peers.h"
#include "platform/ui/controls/std_controls.h"

namespace qtui {

// A rich edit's text with its character formats as a Qt document: each CR LF starts a new paragraph.
void FillRichDocument(QTextDocument& target, const ui::TRichEdit& rich);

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

 private:
  std::string shownText_;
  ui::TRichRuns shownRuns_;
};

// An editable rich edit: the model edits (keys go to it as to a memo's), Qt shows the text with its formats
// and reports where the person puts the caret or selects.
class TRichEditPeer : public TMemoPeer {
 public:
  TRichEditPeer(TRenderer& r, ui::TRichEdit& c) : TMemoPeer(r, c) {}
  ui::TRichEdit& Rich() const { return static_cast<ui::TRichEdit&>(Control()); }
  QTextEdit* Editor() const { return static_cast<QTextEdit*>(Widget()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;

 private:
  void ApplySelection();
  std::string shownText_;
  ui::TRichRuns shownRuns_;
};

}  // namespace qtui
