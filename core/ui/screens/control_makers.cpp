/*
 * Builds ordinary and data-aware controls from code, each created under the owner that will free
 * it, then named, parented and placed. The makers keep no state and return the control for the
 * caller to adjust. The last routine works on an edit that already exists: it ties Return and
 * leaving the edit to one shared step that opens the typed number or puts the current one back.
 */
#include "core/ui/screens/control_makers.h"

#include <memory>

#include "platform/base/strings.h"
#include "platform/ui/grids/db_controls.h"

namespace coreui {

ui::TPanel *MakePanel(ui::TComponent *owner, ui::TWinControl *parent,
                      const std::string &name, ui::TAlign align, int size) {
  auto *p = ui::Create<ui::TPanel>(owner);
  p->SetName(name);
  p->SetCaption("");
  p->SetParent(parent);
  p->SetAlign(align);
  // The size goes to the one dimension the alignment leaves free: with 40, alLeft sets a width of
  // 40 and alTop a height of 40. For alClient and alNone it is ignored.
  if (align == ui::TAlign::alRight || align == ui::TAlign::alLeft)
    p->SetWidth(size);
  else if (align != ui::TAlign::alClient && align != ui::TAlign::alNone)
    p->SetHeight(size);
  return p;
}

ui::TPageControl *MakePageControl(ui::TComponent *owner, ui::TWinControl *parent,
                                  const std::string &name, ui::TAlign align) {
  auto *pc = ui::Create<ui::TPageControl>(owner);
  pc->SetName(name);
  pc->SetParent(parent);
  pc->SetAlign(align);
  return pc;
}

ui::TButton *MakeButton(ui::TComponent *owner, ui::TWinControl *parent,
                        const std::string &name, const std::string &caption,
                        const std::string &hint, int left, int top, int width,
                        int height) {
  auto *b = ui::Create<ui::TButton>(owner);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetHint(hint);
  // An empty hint switches the tooltip off.
  b->ShowHint = !hint.empty();
  b->SetParent(parent);
  b->SetBounds(left, top, width, height);
  return b;
}

ui::TButton *MakeGlyphButton(ui::TComponent *owner, ui::TWinControl *parent, const std::string &name,
                             ui::TStockGlyph glyph, const std::string &hint, int left, int top, int width,
                             int height) {
  ui::TButton *b = MakeButton(owner, parent, name, "", hint, left, top, width, height);
  b->Glyph = ui::StockGlyph(glyph);
  return b;
}

ui::TLabel *MakeLabel(ui::TComponent *owner, ui::TWinControl *parent,
                      const std::string &name, const std::string &caption,
                      int left, int top, int width) {
  auto *l = ui::Create<ui::TLabel>(owner);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetParent(parent);
  l->SetBounds(left, top, width, 18);
  return l;
}

ui::TDBEdit *MakeDBEdit(ui::TComponent *owner, ui::TWinControl *parent, db::TDataSource *source,
                        const std::string &name, const std::string &field, int left, int top, int width) {
  auto *edit = ui::Create<ui::TDBEdit>(owner);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, width, 22);
  edit->SetDataSource(source);
  edit->SetDataField(field);
  return edit;
}

ui::TDBCheckBox *MakeDBCheckBox(ui::TComponent *owner, ui::TWinControl *parent,
                                db::TDataSource *source, const std::string &name,
                                const std::string &caption, const std::string &field,
                                int left, int top, int width) {
  auto *box = ui::Create<ui::TDBCheckBox>(owner);
  box->SetName(name);
  box->SetParent(parent);
  box->SetCaption(caption);
  box->SetBounds(left, top, width, 20);
  box->SetDataSource(source);
  box->SetDataField(field);
  return box;
}

ui::TAction *MakeAction(ui::TComponent *owner, ui::TActionList *list, const std::string &name,
                        const std::string &caption, std::function<void()> run) {
  auto *a = ui::Create<ui::TAction>(owner);
  a->SetName(name);
  a->SetCaption(caption);
  a->SetActionList(list);
  // The sender is dropped, so `run` must reach what it needs through its captures, and these must
  // live as long as the action.
  a->OnExecute = [run = std::move(run)](ui::TComponent *) { run(); };
  return a;
}

void TakeTypedNumber(ui::TCustomEdit *edit, std::function<std::string()> current,
                     std::function<bool(const std::string &)> open) {
  // A message of `open` takes the focus from the edit; that leaving must not take the number a second time.
  auto busy = std::make_shared<bool>(false);
  // Both handlers below hold their own copy of this lambda; the shared pointer makes them test the
  // same flag, which a plain captured bool would not do.
  auto take = [edit, current, open, busy] {
    if (*busy) return;
    const std::string typed = base::Trim(edit->Text());
    // After Return has opened a record and `current` has moved to it, leaving the edit ends here,
    // so the record is not opened twice.
    if (typed == current()) return;
    *busy = true;
    bool opened = false;
    // The flag is cleared before the exception goes on; left set, it would make the edit ignore
    // every later number.
    try {
      opened = !typed.empty() && open(typed);
    } catch (...) {
      *busy = false;
      throw;
    }
    *busy = false;
    // With 1001 current and 1002 refused, the edit goes back to 1001. An emptied edit takes the
    // same path without a call to `open`.
    if (!opened && edit->Text() != current()) edit->SetText(current());
  };
  edit->OnKeyDown = [take](ui::TComponent *, int &key, ui::TShiftState) {
    if (key != ui::vk::Return) return;
    // Return is marked as handled before the number is taken, so it stays handled even if `open`
    // throws.
    key = 0;
    take();
  };
  edit->OnExit = [take](ui::TComponent *) { take(); };
}

} // namespace coreui
