/*
 * Holds one spelling checker for the whole program and hands it the text of edits the user can
 * change.
 */
#include "platform/ui/controls/live_spelling.h"

#include "platform/ui/controls/std_controls.h"

namespace ui {

namespace {
TLiveSpellChecker& Checker() {
  // Built on the first call, so a checker can be installed even while other globals are being
  // constructed.
  static TLiveSpellChecker checker;
  return checker;
}
}  // namespace

void SetLiveSpellChecker(TLiveSpellChecker checker) { Checker() = std::move(checker); }

std::vector<TTextRange> LiveMisspellings(const TControl& control) {
  const auto* edit = dynamic_cast<const TCustomEdit*>(&control);
  // A password never goes to the checker.
  if (!edit || edit->ReadOnly() || !edit->EnabledChain() || edit->PasswordChar() != 0 || !Checker()) return {};
  return Checker()(edit->Text());
}

}  // namespace ui
