/*
 * Measures the widgets drawn for a form and lists what reads badly: texts cut off or drawn over
 * one another, value boxes without a caption, and windows that cover the main window's bars or
 * carry no title of their own. Two finders serve cut texts: one compares each text with the room
 * its own widget gives it, the other maps everything into window coordinates and looks for cut
 * edges and overlaps. A third finder looks for captions. The last two collect the whole form first
 * and judge it afterwards, since a verdict depends on neighbours and holders. Each search builds
 * fresh finders, and their seen sets keep a widget or item model reached twice from being reported
 * twice.
 */
#include "platform/qt/layout_check.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/qt/peer.h"
#include "platform/qt/renderer.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/grids/draw_grid.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/grids/tree_view.h"
#include "platform/ui/model/application.h"

namespace qtui {
namespace {

// What Qt shows of a caption with a mnemonic mark.
QString ShownText(const QString& text) {
  // A doubled mark stands for one real ampersand and a single one only underlines the next letter,
  // so "Save && E&xit" is measured as "Save & Exit". A mark at the very end is dropped.
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// A 16 px icon takes 20 px, the 4 being the gap to the text; without an icon nothing is added,
// whatever the icon size says.
int IconRoom(const QIcon& icon, const QSize& size) { return icon.isNull() ? 0 : size.width() + 4; }

// Where the style draws a group box's frame or title.
QRect GroupPart(QGroupBox* group, QStyle::SubControl part) {
  // The option is filled by hand because QGroupBox keeps its own initStyleOption protected. The
  // style needs the title and both subcontrols to place them, and the answer is in the group's own
  // coordinates.
  QStyleOptionGroupBox opt;
  opt.initFrom(group);
  opt.text = group->title();
  opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  opt.lineWidth = 1;
  return group->style()->subControlRect(QStyle::CC_GroupBox, &opt, part, group);
}

// Compares each text with the room the style leaves it inside its own widget. Walk goes down the
// model's tree and Check picks the measure by widget class; findings gather in Cuts in the order
// of the walk.
class TCutFinder {
 public:
  explicit TCutFinder(const TRenderer& renderer) : renderer_(renderer) {}
  std::vector<TCutText> Cuts;

  void Walk(const ui::TControl& control) {
    // A hidden control ends the walk for its whole subtree. Tab sheets are let through, so the
    // pages behind the front one are checked as well.
    if (!control.Visible() && !dynamic_cast<const ui::TTabSheet*>(&control)) return;
    // A control without a widget is not measured itself, but its children still are.
    if (QWidget* w = renderer_.WidgetOf(&control)) Check(control, w);
    for (int i = 0; i < control.ControlCount(); ++i) Walk(*control.Controls(i));
  }

 private:
  // A text exactly as wide as its room fits: 80 px in 80 passes, 81 is reported. Blank texts have
  // nothing to lose and are skipped.
  void Add(const ui::TControl& control, const QString& text, int width, int room) {
    if (text.trimmed().isEmpty() || width <= room) return;
    Cuts.push_back({Name(control), FromQ(text), width, room, {}, TCutKind::Room});
  }
  // A check box or radio button laid out lower than its box draws the box clipped, as a bare "( )".
  void AddHeight(const ui::TControl& control, const QAbstractButton* b) {
    // The needed height is the style's indicator, not the font's height: with a 16 px indicator, a
    // button 15 px high is reported with 16 as its need and 15 as its room.
    const int needs = b->style()->pixelMetric(
        qobject_cast<const QCheckBox*>(b) ? QStyle::PM_IndicatorHeight : QStyle::PM_ExclusiveIndicatorHeight, nullptr, b);
    if (!b->text().trimmed().isEmpty() && b->height() < needs)
      Cuts.push_back({Name(control), FromQ(ShownText(b->text())), needs, b->height(), {}, TCutKind::Squeezed});
  }
  // Unnamed controls are reported by their class, so an entry always says at least what kind of
  // control it is about.
  static std::string Name(const ui::TControl& c) { return c.Name().empty() ? c.ClassName() : c.Name(); }

  void Check(const ui::TControl& control, QWidget* w) {
    // Radio buttons and headers found below go into the same set, so a widget reached again
    // through another control is reported under the first one only.
    if (!seen_.insert(w).second) return;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // Plain font metrics would measure the markup along with the text, so rich text is left out.
      if (label->textFormat() == Qt::RichText) return;
      // The label's margin is taken off left and right only; the height keeps the full contents
      // rectangle.
      const QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
      if (label->wordWrap()) {
        // A wrapped text is cut at its label's foot.
        const int high = fm.boundingRect(QRect(0, 0, room.width(), 1 << 20), Qt::TextWordWrap, label->text()).height();
        // The text was measured in a box far higher than needed, so the result is its full height
        // at this width. Two pixels are forgiven: in a room of 32, a text 34 high passes and one
        // 35 high is reported. The entry holds heights, not widths.
        if (!label->text().trimmed().isEmpty() && high > room.height() + 2)
          Cuts.push_back({Name(control), FromQ(label->text()), high, room.height(), "", TCutKind::Wrapped});
        return;
      }
      Add(control, label->text(), fm.horizontalAdvance(label->text()), room.width());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      // The style works out the contents rectangle from this option, so its borders and padding
      // are already off the room the caption is compared with.
      QStyleOptionButton opt;
      opt.initFrom(button);
      opt.text = button->text();
      opt.icon = button->icon();
      opt.iconSize = button->iconSize();
      const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
      const QString text = ShownText(button->text());
      // Icon and caption share one line, so both must fit: a 60 px text beside a 16 px icon needs
      // 80 px.
      Add(control, text, fm.horizontalAdvance(text) + IconRoom(opt.icon, opt.iconSize), room.width());
    } else if (auto* box = qobject_cast<QAbstractButton*>(w); box && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
      QStyleOptionButton opt;
      opt.initFrom(box);
      opt.text = box->text();
      const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
      const QRect room = box->style()->subElementRect(
          check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, box);
      const QString text = ShownText(box->text());
      Add(control, text, fm.horizontalAdvance(text), room.width());
      // Height is judged apart from width, so one button can give two entries.
      AddHeight(control, box);
    } else if (auto* tool = qobject_cast<QToolButton*>(w)) {
      // An icon-only button does not draw its text, however long it is.
      if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly || tool->text().isEmpty()) return;
      const QString text = ShownText(tool->text());
      // Only an icon beside the text takes width from it; one above the text does not.
      const int icon = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon ? IconRoom(tool->icon(), tool->iconSize()) : 0;
      // Six pixels of the button's width are kept back for its border, so a button 60 px wide
      // offers 54.
      Add(control, text, fm.horizontalAdvance(text) + icon, tool->width() - 6);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      // The title is held against the frame less 16 px: a frame 200 px wide leaves 184 for it.
      const QRect frame = GroupPart(group, QStyle::SC_GroupBoxFrame);
      const QString text = ShownText(group->title());
      // The title sits on the frame, after its indent.
      Add(control, text, fm.horizontalAdvance(text), frame.width() - 16);
      // A radio group's own buttons have no control of the model.
      for (QRadioButton* b : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly)) {
        // Entered in the set before measuring, so that the walk does not report the button again
        // if it also belongs to a control. What is found here is reported under the group's name.
        if (!seen_.insert(b).second) continue;
        QStyleOptionButton bo;
        bo.initFrom(b);
        bo.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &bo, b);
        Add(control, ShownText(b->text()), b->fontMetrics().horizontalAdvance(ShownText(b->text())), room.width());
        AddHeight(control, b);
      }
    }
    // A grid's headers are found from it and from every control around it: each is checked once.
    for (QHeaderView* header : w->findChildren<QHeaderView*>())
      if (seen_.insert(header).second) CheckHeader(control, header);
  }

  void CheckHeader(const ui::TControl& control, QHeaderView* header) {
    // Vertical headers are passed over, and without a model there are no titles to ask for.
    if (header->orientation() != Qt::Horizontal || header->isHidden() || !header->model()) return;
    const QFontMetrics fm = header->fontMetrics();
    for (int s = 0; s < header->count(); ++s) {
      // A hidden section or one of no width shows no title, so it cannot be cut.
      if (header->isSectionHidden(s) || header->sectionSize(s) <= 0) continue;
      const QString text = header->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
      QStyleOptionHeader opt;
      opt.initFrom(header);
      opt.rect = QRect(0, 0, header->sectionSize(s), header->height());
      opt.section = s;
      opt.text = text;
      opt.orientation = Qt::Horizontal;
      // The sort arrow takes its room from the title. It has to be in the option before the style
      // is asked, or a sorted column would seem to have more room than it has.
      if (header->isSortIndicatorShown() && header->sortIndicatorSection() == s)
        opt.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                               : QStyleOptionHeader::SortUp;
      const QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
      // Add does not say whether it reported anything, so the count before and after tells. Only
      // when it grew is the last entry this column's, and the column's title is then appended to
      // tell it from the grid's other columns.
      const int before = static_cast<int>(Cuts.size());
      Add(control, text, fm.horizontalAdvance(text), room.width());
      if (static_cast<int>(Cuts.size()) > before) Cuts.back().Control += " column \"" + FromQ(text) + "\"";
    }
  }

  const TRenderer& renderer_;
  std::set<const QObject*> seen_;
};

// Where each caption and each control that takes a click or a value is drawn in the window, to find captions
// drawn past the edge of what holds them or where another control lies.
class TCoverFinder {
 public:
  // All rectangles are mapped into this window, so the widgets collected must lie inside it: mapTo
  // needs an ancestor as its target.
  TCoverFinder(const TRenderer& renderer, QWidget* window) : renderer_(renderer), window_(window) {}
  std::vector<TCutText> Cuts;

  // Has to run over the whole form before Check, which needs all the holders and all the possible
  // neighbours.
  void Collect(const ui::TControl& control) {
    if (!control.Visible() && !dynamic_cast<const ui::TTabSheet*>(&control)) return;
    if (QWidget* w = renderer_.WidgetOf(&control)) {
      // Recorded before the visibility test and for every widget, not only those with a caption,
      // because Holder looks holders up here. The first control met for a widget keeps it.
      controls_.emplace(w, &control);
      // What is not on screen has no layout to trust: a page not shown keeps the size it had last.
      if (!w->isVisible()) return;
      if (seen_.insert(w).second) Add(control, w);
    }
    for (int i = 0; i < control.ControlCount(); ++i) Collect(*control.Controls(i));
  }

  void Check() {
    // Clips are worked out only now, when the map of holders is complete; both loops below rely on
    // them.
    for (TShown& s : shown_) s.clip = Clip(s.widget);
    for (const TShown& s : shown_) {
      if (!s.caption) continue;
      // A text wholly outside its holder does not show at all, as a holder drawn with no room hides what it holds.
      const QRect seen = s.drawn & s.clip.first;
      if (seen.isEmpty()) continue;
      // One pixel of width and up to a third of the height may be lost: a text 15 px high may lose
      // 5, and is reported at 6.
      const int lostWidth = s.drawn.width() - seen.width(), lostHeight = s.drawn.height() - seen.height();
      if (lostWidth > 1 || lostHeight > s.drawn.height() / 3)
        Cuts.push_back({Name(*s.control), FromQ(s.text), s.drawn.width(), seen.width(),
                        s.clip.second ? Name(*s.clip.second) : "the window", TCutKind::Edge});
    }
    // Starting the inner loop after the outer one's entry looks at each pair once and never
    // compares an entry with itself.
    for (size_t i = 0; i < shown_.size(); ++i) {
      for (size_t j = i + 1; j < shown_.size(); ++j) {
        const TShown &a = shown_[i], &b = shown_[j];
        // Two boxes without captions are no concern here: at least one side must be a text that
        // becomes hard to read.
        if ((!a.caption && !b.caption) || a.widget == b.widget || !SeenTogether(*a.control, *b.control)) continue;
        // Each side is clipped by its holders first, so parts that do not show cannot collide.
        const QRect over = (a.drawn & a.clip.first) & (b.drawn & b.clip.first);
        // An overlap of 2 px or less in either direction counts as merely touching.
        if (over.width() <= 2 || over.height() <= 2) continue;
        // The caption is reported as the one covered. When both sides are captions, the one
        // collected first is.
        const TShown& cut = a.caption ? a : b;
        const TShown& by = a.caption ? b : a;
        if (OnPanelAbove(cut.widget, by.widget)) continue;
        // The entry's room is the width left clear: a caption 100 px wide with 30 px overlapped
        // has 70.
        Cuts.push_back({Name(*cut.control), FromQ(cut.text), cut.drawn.width(), cut.drawn.width() - over.width(),
                        Name(*by.control) + (by.caption ? " \"" + FromQ(by.text) + "\"" : ""), TCutKind::Overlap});
      }
    }
  }

 private:
  // One drawn thing. Entries with `caption` false carry no text worth reporting and serve only as
  // something a caption can collide with.
  struct TShown {
    const ui::TControl* control;
    QWidget* widget;
    QRect drawn;  // in the window
    QString text;
    bool caption;
    std::pair<QRect, const ui::TControl*> clip{};  // what the holders leave of the window, and the tightest holder
  };
  static std::string Name(const ui::TControl& c) { return c.Name().empty() ? c.ClassName() : c.Name(); }

  QRect InWindow(QWidget* w, const QRect& r) const { return r.translated(w->mapTo(window_, QPoint(0, 0))); }

  // The part of the text's line a label draws, within its room.
  static QRect LabelText(QLabel* label) {
    // Gives the text's own rectangle rather than the label's, so a wide label with a short text
    // does not collide over its empty part.
    const QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    const QFontMetrics fm = label->fontMetrics();
    // Limited to the room, because a text too long for its label is TCutFinder's to report and
    // must not seem to reach the neighbours.
    QSize size(std::min(fm.horizontalAdvance(label->text()), room.width()), fm.height());
    if (label->wordWrap()) size = fm.boundingRect(room, Qt::TextWordWrap, label->text()).size().boundedTo(room.size());
    // Placed by the label's alignment and reading direction, so a right-aligned text is looked for
    // at the right end of its label.
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, room);
  }

  // A check box or radio button draws its box and its text's length, not its whole width.
  static QRect ButtonDrawn(QAbstractButton* button) {
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    const QStyle* style = button->style();
    const QRect box =
        style->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, button);
    // Without a text only the indicator is drawn, and the rest of the widget is free.
    if (button->text().isEmpty()) return box;
    QRect text =
        style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, button);
    const QString shown = ShownText(button->text());
    text.setWidth(std::min(text.width(), button->fontMetrics().horizontalAdvance(shown)));
    const int high = button->fontMetrics().height();
    // The text line is centred in the contents: a 16 px line in contents 30 px high starts 7 px
    // down.
    text = QRect(text.left(), text.top() + (text.height() - high) / 2, text.width(), high);
    return box | text;
  }

  // Sorts a widget into caption or obstacle. A control matching no branch is not recorded, so
  // captions lying on a plain container do not count as overlapping it.
  void Add(const ui::TControl& control, QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->textFormat() == Qt::RichText || label->text().trimmed().isEmpty()) return;
      shown_.push_back({&control, w, InWindow(w, LabelText(label)), label->text(), true});
    } else if (auto* box = qobject_cast<QAbstractButton*>(w);
               box && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
      AddButton(control, box);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      if (!group->title().trimmed().isEmpty()) {
        shown_.push_back(
            {&control, w, InWindow(w, GroupPart(group, QStyle::SC_GroupBoxLabel)), ShownText(group->title()), true});
      }
      // A radio group's own buttons have no control of the model.
      for (QRadioButton* b : group->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisibleTo(group) && seen_.insert(b).second) AddButton(control, b);
    } else if (TakesClickOrValue(control)) {
      // Edits, buttons, lists and grids count with their whole area, since all of it takes the
      // click.
      shown_.push_back({&control, w, InWindow(w, w->rect()), {}, false});
    }
  }

  // A check box or radio button without a caption is only in the way of others.
  void AddButton(const ui::TControl& control, QAbstractButton* b) {
    shown_.push_back(
        {&control, b, InWindow(b, ButtonDrawn(b)), ShownText(b->text()), !b->text().trimmed().isEmpty()});
  }

  // The casts also accept classes derived from these.
  static bool TakesClickOrValue(const ui::TControl& c) {
    return dynamic_cast<const ui::TCustomEdit*>(&c) || dynamic_cast<const ui::TDateTimePicker*>(&c) ||
           dynamic_cast<const ui::TButton*>(&c) || dynamic_cast<const ui::TSpeedButton*>(&c) ||
           dynamic_cast<const ui::TListBox*>(&c) || dynamic_cast<const ui::TDBGrid*>(&c) ||
           dynamic_cast<const ui::TDrawGrid*>(&c) || dynamic_cast<const ui::TTreeView*>(&c) ||
           dynamic_cast<const ui::TTreeList*>(&c);
  }

  // The window's part every holder of `w` leaves it, up to the content of a scroll box (which scrolls into
  // view), and the holder that cuts it most.
  std::pair<QRect, const ui::TControl*> Clip(QWidget* w) const {
    // Starts with the whole window and is narrowed by one parent after another, so it can only
    // shrink.
    QRect clip = window_->rect();
    const ui::TControl* by = nullptr;
    for (QWidget* p = w->parentWidget(); p && p != window_; p = p->parentWidget()) {
      // Stops at the viewport itself, before it or anything further out narrows the clip. Holders
      // inside the scrolled content have already been applied, and the window's own rectangle
      // still counts.
      if (auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); area && area->viewport() == p) break;
      const QRect r = InWindow(p, p->rect());
      if (!r.contains(clip)) {
        const QRect narrower = clip & r;
        // Replaced at each further narrowing, so the outermost holder that still cut something is
        // named: after a group that leaves 200 px and a panel around it that leaves 150, it is the
        // panel. Null is reported as "the window".
        if (narrower != clip) by = Holder(p);
        clip = narrower;
      }
    }
    return {clip, by};
  }

  // Qt puts helper widgets between a control and its content; for those, the nearest widget above
  // that belongs to a control answers.
  const ui::TControl* Holder(QWidget* w) const {
    for (; w; w = w->parentWidget())
      if (auto found = controls_.find(w); found != controls_.end()) return found->second;
    return nullptr;
  }

  // Whether `w` lies on a holder stacked above `other` (a drop-down panel over a grid): what the holder holds
  // covers what is under it, and reads whole.
  static bool OnPanelAbove(QWidget* w, QWidget* other) {
    for (QWidget* holder = w; holder->parentWidget(); holder = holder->parentWidget()) {
      QWidget* parent = holder->parentWidget();
      // Climbs until the parent holds both widgets; `holder` is then the branch of that parent on
      // which `w` lies.
      if (!parent->isAncestorOf(other)) continue;
      // Here the text stands directly in the common parent, with no panel of its own to lift it,
      // so the overlap counts.
      if (holder == w) return false;
      // Climbs to the other branch's direct child of the same parent, as only siblings have a
      // stacking order. The ancestor test above guarantees that this loop arrives.
      QWidget* otherSide = other;
      while (otherSide->parentWidget() != parent) otherSide = otherSide->parentWidget();
      const QObjectList& stack = parent->children();
      // Qt keeps sibling widgets in stacking order, the later ones drawn on top. If both climbs
      // end at the same child, the answer is false.
      return stack.indexOf(holder) > stack.indexOf(otherSide);
    }
    return false;
  }

  // Controls on two sheets of one page control never show at once.
  static bool SeenTogether(const ui::TControl& a, const ui::TControl& b) {
    // Finds the nearest common ancestor. For two controls on one sheet that is the sheet or
    // something inside it; only when they are on different sheets is it the page control. Controls
    // without a common ancestor count as seen together.
    std::set<const ui::TControl*> above;
    for (const ui::TControl* p = &a; p; p = p->Parent()) above.insert(p);
    for (const ui::TControl* p = &b; p; p = p->Parent())
      if (above.count(p)) return !dynamic_cast<const ui::TPageControl*>(p);
    return true;
  }

  const TRenderer& renderer_;
  QWidget* window_;
  std::set<const QObject*> seen_;
  std::map<const QWidget*, const ui::TControl*> controls_;
  std::vector<TShown> shown_;
};

// Controls that take a value a person has to know the meaning of.
bool TakesValue(const ui::TControl &c) {
  // Tested first, so a memo is left out whatever the wider casts below would say of it.
  if (dynamic_cast<const ui::TMemo *>(&c)) return false;
  return dynamic_cast<const ui::TCustomEdit *>(&c) || dynamic_cast<const ui::TDateTimePicker *>(&c);
}

// Texts that can stand as a caption beside a control.
std::string CaptionText(const ui::TControl &c) {
  // The text is stripped of mnemonic marks and blanks, so a label holding only these comes back
  // empty and captions nothing.
  if (dynamic_cast<const ui::TLabel *>(&c) || dynamic_cast<const ui::TCheckBox *>(&c) ||
      dynamic_cast<const ui::TRadioButton *>(&c) || dynamic_cast<const ui::TPanel *>(&c))
    return ShownText(ToQ(c.Caption())).trimmed().toStdString();
  return {};
}

// Looks for value boxes a person cannot identify and for grid columns showing raw data. Collect
// reports the columns at once, but only lists boxes and captions; CheckValues judges the boxes
// once every caption is known.
class TCaptionFinder {
 public:
  explicit TCaptionFinder(const TRenderer &renderer) : renderer_(renderer) {}
  std::vector<TMissingCaption> Missing;

  void Collect(const ui::TControl &control) {
    if (!control.Visible() && !dynamic_cast<const ui::TTabSheet *>(&control)) return;
    if (QWidget *w = renderer_.WidgetOf(&control)) {
      // A value box is never listed as a caption, so one box cannot explain another by its own
      // text.
      if (TakesValue(control))
        values_.push_back({&control, w});
      else if (!CaptionText(control).empty())
        captions_.push_back({&control, w});
      // A label tied to a box by its focus link captions it wherever the two stand.
      if (const auto *label = dynamic_cast<const ui::TLabel *>(&control); label && label->FocusControl)
        buddies_.insert(label->FocusControl);
    }
    if (const auto *grid = dynamic_cast<const ui::TDBGrid *>(&control)) CheckColumns(*grid);
    if (QWidget *w = renderer_.WidgetOf(&control)) {
      // findChildren leaves out the widget itself, so a control that is a view is added by hand.
      QList<QAbstractItemView *> views = w->findChildren<QAbstractItemView *>();
      if (auto *view = qobject_cast<QAbstractItemView *>(w)) views.push_back(view);
      // The set holds models, not views: several views on one model, or a view found again from an
      // inner control, are checked once.
      for (QAbstractItemView *view : views)
        if (view->model() && seen_.insert(view->model()).second) CheckFlags(control, *view);
    }
    for (int i = 0; i < control.ControlCount(); ++i) Collect(*control.Controls(i));
  }

  void CheckValues(QWidget *window) {
    std::vector<bool> captioned;
    for (const auto &[control, w] : values_)
      captioned.push_back(buddies_.count(control) || InTitledGroup(*control) || IsSearchBox(*control) ||
                          NearCaption(*control, w, window));
    // The lines that continue a captioned box right under it (an address's
    // second line) share its caption.
    for (bool more = true; more;) {
      // Repeats until a pass changes nothing, so a third line gets its caption through the second
      // whatever order they were collected in. Each further pass needs a newly captioned box, so
      // it ends.
      more = false;
      for (size_t i = 0; i < values_.size(); ++i) {
        if (captioned[i]) continue;
        const QRect box = RectIn(values_[i].widget, window);
        for (size_t j = 0; j < values_.size() && !captioned[i]; ++j) {
          // Only a box already captioned on the same page can pass its caption on.
          if (!captioned[j] || Page(*values_[j].control) != Page(*values_[i].control)) continue;
          const QRect over = RectIn(values_[j].widget, window);
          // The left edges may differ by 4 px and the gap may be 8: under a box whose bottom is at
          // 40, a box starting at 48 continues it and one at 49 does not.
          if (std::abs(over.left() - box.left()) <= 4 && over.bottom() < box.top() && box.top() - over.bottom() <= 8)
            captioned[i] = more = true;
        }
      }
    }
    for (size_t i = 0; i < values_.size(); ++i)
      if (!captioned[i]) Missing.push_back({Name(*values_[i].control), "no caption beside it"});
  }

 private:
  struct TShown {
    const ui::TControl *control;
    QWidget *widget;
  };
  static std::string Name(const ui::TControl &c) { return c.Name().empty() ? c.ClassName() : c.Name(); }

  // The page or window a control is seen on: captions elsewhere do not caption
  // it.
  static const ui::TControl *Page(const ui::TControl &c) {
    // The nearest tab sheet, or else the topmost ancestor. A control without a parent has no page.
    for (const ui::TControl *p = c.Parent(); p; p = p->Parent())
      if (dynamic_cast<const ui::TTabSheet *>(p) || !p->Parent()) return p;
    return nullptr;
  }

  bool InTitledGroup(const ui::TControl &c) const {
    const auto *group = dynamic_cast<const ui::TGroupBox *>(c.Parent());
    if (!group || group->Caption().empty()) return false;
    // The title speaks for a box only if it is the sole one directly in the group; with two,
    // nobody could tell which is meant.
    int values = 0;
    for (const auto &shown : values_) values += shown.control->Parent() == group;
    return values == 1;
  }

  // A box carrying the search glyph says by it what it is for.
  static bool IsSearchBox(const ui::TControl &c) {
    auto *edit = dynamic_cast<const ui::TButtonEdit *>(&c);
    if (!edit) return false;
    for (int i = 0; i < edit->ButtonCount(); ++i) {
      const ui::TEditButton &button = const_cast<ui::TButtonEdit &>(*edit).Buttons(i);  // Buttons() has no const form
      // A hidden search button does not count, as nobody sees its glyph.
      if (button.Visible && button.Kind == ui::TEditButtonKind::bkGlyph &&
          button.Glyph.IconName() == ui::StockIconName(ui::TStockGlyph::Search))
        return true;
    }
    return false;
  }

  static QRect RectIn(QWidget *w, QWidget *window) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); }

  // A caption at the start of the box's row (a row of From and To boxes has
  // one), or right above it.
  bool NearCaption(const ui::TControl &c, QWidget *w, QWidget *window) const {
    const QRect edit = RectIn(w, window);
    const ui::TControl *page = Page(c);
    for (const auto &[label, lw] : captions_) {
      if (Page(*label) != page) continue;
      const QRect r = RectIn(lw, window);
      // The caption may run 4 px into the box, and its middle must lie within the box's height,
      // give or take 6 px. 400 px is the reach along the whole row; RowJoins limits each empty
      // stretch on the way.
      const bool besideLeft = r.right() <= edit.left() + 4 && edit.left() - r.right() <= 400 &&
                              r.center().y() >= edit.top() - 6 && r.center().y() <= edit.bottom() + 6 &&
                              RowJoins(r, edit, page, window);
      // For a box from 100 to 300 with its top at 80, the caption's bottom must be between 56 and
      // 84 and its left edge between 60 and 299.
      const bool above = r.bottom() <= edit.top() + 4 && edit.top() - r.bottom() <= 24 &&
                         r.left() >= edit.left() - 40 && r.left() < edit.right();
      if (besideLeft || above) return true;
    }
    return false;
  }

  // A caption reaches a box along its row only over boxes standing close together: across a wide empty stretch
  // a person reads it as another box's caption, or as the caption of a box that is missing.
  bool RowJoins(const QRect &caption, const QRect &edit, const ui::TControl *page, QWidget *window) const {
    constexpr int kWidestGap = 160;
    std::vector<std::pair<int, int>> between;
    for (const auto &[other, ow] : values_) {
      if (Page(*other) != page) continue;
      const QRect o = RectIn(ow, window);
      // Takes the boxes that share the edit's row and lie between it and the caption; the edit
      // itself fails the test on its left edge.
      if (o.right() > caption.right() && o.left() < edit.left() && o.bottom() >= edit.top() && o.top() <= edit.bottom())
        between.emplace_back(o.left(), o.right());
    }
    // The sweep below measures gaps from left to right, so it needs the boxes in that order.
    std::sort(between.begin(), between.end());
    int reached = caption.right();
    for (const auto &[left, right] : between) {
      if (left - reached > kWidestGap) return false;
      // The maximum matters when a box ends before an earlier one does. With a caption ending at
      // 100, a box from 110 to 200 and the edit at 350, the gaps are 10 and 150, so the caption
      // reaches; without the middle box the gap is 250 and it does not.
      reached = std::max(reached, right);
    }
    return edit.left() - reached <= kWidestGap;
  }

  void CheckColumns(const ui::TDBGrid &grid) {
    for (const ui::TGridColumn *column : grid.VisibleColumns()) {
      const std::string caption = column->DisplayCaption();
      // A field called "Name" and titled "Name" reads well; only a title that is both the field's
      // name and in raw form, such as "CUST_NO", is reported.
      if (!column->FieldName().empty() && caption == column->FieldName() && IsRawFieldName(caption))
        Missing.push_back({Name(grid) + " column " + column->FieldName(), "titled with its field's name"});
    }
  }

  // A column whose every shown value is T or F shows the stored flag, not a
  // tick or Yes/No.
  void CheckFlags(const ui::TControl &control, const QAbstractItemView &view) {
    const QAbstractItemModel *model = view.model();
    if (!model) return;
    // The first 50 rows decide, which bounds the work on a large table.
    const int rows = std::min(model->rowCount(view.rootIndex()), 50);
    for (int col = 0; col < model->columnCount(view.rootIndex()); ++col) {
      // An empty table proves nothing, so its columns start out as not flagged.
      bool flags = rows > 0;
      for (int row = 0; flags && row < rows; ++row) {
        const QString text = model->index(row, col, view.rootIndex()).data(Qt::DisplayRole).toString().trimmed();
        // One other value, a blank included, clears the column and ends its loop.
        flags = text == "T" || text == "F";
      }
      if (flags)
        Missing.push_back(
            {Name(control) + " column \"" + FromQ(model->headerData(col, Qt::Horizontal).toString()) + "\"",
             "shows T/F"});
    }
  }

  const TRenderer &renderer_;
  std::set<const QObject *> seen_;
  std::vector<TShown> values_, captions_;
  std::set<const ui::TControl *> buddies_;
};

}  // namespace

// Accepts capitals, digits and underscores with at least one letter: "ORDER_2" is raw, while
// "2024", "Order" and an empty text are not.
bool IsRawFieldName(const std::string &text) {
  bool letter = false;
  for (char ch : text) {
    if (ch >= 'A' && ch <= 'Z')
      letter = true;
    else if (!(ch >= '0' && ch <= '9') && ch != '_')
      return false;
  }
  return letter;
}

std::vector<TMissingCaption> FindMissingCaptions(const TRenderer &renderer, const ui::TForm &form) {
  TCaptionFinder finder(renderer);
  // Starts at the form's children, so the form's own visibility is not asked.
  for (int i = 0; i < form.ControlCount(); ++i) finder.Collect(*form.Controls(i));
  // Without a window there is nothing to measure distances in; the column findings are still
  // returned.
  if (QWidget *window = renderer.WindowOf(form)) finder.CheckValues(window);
  return finder.Missing;
}

std::string Describe(const TMissingCaption &missing) { return missing.Control + ": " + missing.What; }

std::vector<TCutText> FindCutTexts(const TRenderer& renderer, const ui::TForm& form) {
  TCutFinder finder(renderer);
  // Starts at the form itself, so a form that is not visible gives nothing from this pass.
  finder.Walk(form);
  if (QWidget* window = renderer.WindowOf(form)) {
    TCoverFinder covers(renderer, window);
    for (int i = 0; i < form.ControlCount(); ++i) covers.Collect(*form.Controls(i));
    covers.Check();
    // Findings about a text's own room come first, those about edges and overlaps after them.
    finder.Cuts.insert(finder.Cuts.end(), covers.Cuts.begin(), covers.Cuts.end());
  }
  return finder.Cuts;
}

std::string CoveredMainWindowBars(const TRenderer& renderer, const ui::TForm& form) {
  ui::TForm* main = ui::Application().MainForm();
  QWidget* window = renderer.WindowOf(form);
  // The main form itself, forms embedded in a parent and borderless ones are not checked. An empty
  // result means nothing to report.
  if (main == &form || !window || form.Parent() || form.BorderStyle() == ui::TFormBorderStyle::bsNone) return {};
  return CoveredMainWindowBars(renderer, *window);
}

std::string CoveredMainWindowBars(const TRenderer& renderer, const QWidget& window) {
  ui::TForm* main = ui::Application().MainForm();
  QWidget* mainWindow = main ? renderer.WindowOf(*main) : nullptr;
  if (!mainWindow || !mainWindow->isVisible() || mainWindow == &window || !window.isVisible()) return {};
  // Includes the window's title bar and borders, which cover what is beneath them just as its
  // content does.
  const QRect placed = window.frameGeometry();
  auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  std::string covered;
  auto note = [&](const std::string& what) { covered += (covered.empty() ? "" : ", ") + what; };
  QRect work;
  if (auto* bar = mainWindow->findChild<QMenuBar*>(); bar && bar->isVisible()) {
    if (placed.intersects(global(bar))) note("the menu bar");
  }
  QWidget* client = renderer.PeerOf(main) ? renderer.PeerOf(main)->ChildHost() : nullptr;
  // Stays an invalid rectangle if there is no client area; moving its top below does not make it
  // valid, so the size checks are then skipped.
  if (client) work = global(client);
  for (int i = 0; i < main->ControlCount(); ++i) {
    ui::TControl* c = main->Controls(i);
    QWidget* w = renderer.WidgetOf(c);
    if (!w || !w->isVisible() || c->Align() != ui::TAlign::alTop) continue;
    const QRect bar = global(w);
    if (placed.intersects(bar)) note("the bar " + c->Name());
    // Each top bar pushes the work area's top below itself, and the maximum makes the order of the
    // bars irrelevant.
    work.setTop(std::max(work.top(), bar.bottom() + 1));
  }
  // Only sizes are compared here, not positions: a window 1300 px wide over a work area of 1280 is
  // reported with 20 px.
  if (work.isValid() && placed.width() > work.width())
    note(std::to_string(placed.width() - work.width()) + " px more than the work area's width");
  if (work.isValid() && placed.height() > work.height())
    note(std::to_string(placed.height() - work.height()) + " px more than the work area's height");
  return covered;
}

std::string ProgramNamedTitle(const TRenderer& renderer, const ui::TForm& form) {
  QWidget* window = renderer.WindowOf(form);
  // Only a visible top-level window shows a title bar, so widgets embedded in another window are
  // passed over.
  if (!window || !window->isWindow() || !window->isVisible()) return {};
  const QString title = window->windowTitle().trimmed();
  if (title.isEmpty()) return "an empty title, shown as the program's name";
  if (title == QCoreApplication::applicationName()) return "titled \"" + FromQ(title) + "\", the program's name";
  return {};
}

std::string Describe(const TCutText& cut) {
  const std::string head = cut.Control + " \"" + cut.Text + "\": ";
  const std::string sizes = std::to_string(cut.TextWidth) + " px ";
  // The kind decides what the two numbers mean: heights for Wrapped and Squeezed, widths for the
  // rest. There is no default branch, so a compiler can warn when a new kind is not handled.
  switch (cut.Kind) {
    case TCutKind::Wrapped:
      return head + sizes + "high wrapped in " + std::to_string(cut.Room) + " px";
    case TCutKind::Squeezed:
      return head + sizes + "high squeezed into " + std::to_string(cut.Room) + " px";
    case TCutKind::Edge:
      // Reads like "30 px of 80 px show inside Panel1"; the blank after "px" is already part of
      // `sizes`.
      return head + std::to_string(cut.Room) + " px of " + sizes + "show inside " + cut.By;
    case TCutKind::Overlap:
      return head + "drawn over " + cut.By + ", " + std::to_string(cut.Room) + " px of " + sizes + "clear of it";
    // Leaves the switch for the plain wording at the end.
    case TCutKind::Room:
      break;
  }
  return head + sizes + "drawn in " + std::to_string(cut.Room) + " px";
}

}  // namespace qtui
