#pragma once
// Spelling marked while the user types: the program installs a checker, and a renderer asks it for the
// words of an editable text field to underline.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class TControl;

struct TTextRange {
  size_t Start = 0, Length = 0;  // bytes of the UTF-8 text
  bool operator==(const TTextRange&) const = default;
};

using TLiveSpellChecker = std::function<std::vector<TTextRange>(const std::string& text)>;

void SetLiveSpellChecker(TLiveSpellChecker checker);  // none: nothing is marked
// The words to mark in an edit's or memo's text: none for other controls, read-only, disabled or password ones.
std::vector<TTextRange> LiveMisspellings(const TControl& control);

}  // namespace ui
