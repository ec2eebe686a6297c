/*
 * Finds unknown and repeated words in UTF-8 text with a Hunspell dictionary and a set of the
 * user's own words. Words cuts the text into byte ranges, NextMisspelling judges them from a given
 * offset, and FindMisspellings calls it again from the end of each hit. The user's words live in
 * custom_, outside the engine, so they outlast a change of dictionary and are accepted even when
 * none is open.
 */
#include "platform/text/spell.h"

#include <hunspell.hxx>

#include <fstream>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace text {

struct TSpellChecker::Impl {
  Impl(const std::string& aff, const std::string& dic) : hunspell(aff.c_str(), dic.c_str()) {}
  Hunspell hunspell;
};

namespace {

// Bytes from 0x80 up count as letters, so a multi-byte UTF-8 character is never cut in two.
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsInternetAddress(std::string_view token) {
  const std::string lower = base::LowerCase(token);
  return lower.find("://") != std::string::npos || lower.find('@') != std::string::npos || lower.rfind("www.", 0) == 0;
}

// One small ASCII letter rules the word out, and a lone capital is not enough: "USA" passes, "A"
// and "USAs" do not.
bool IsAbbreviation(std::string_view word) {
  int letters = 0;
  for (unsigned char c : word) {
    if (c >= 'a' && c <= 'z') return false;
    if (c >= 'A' && c <= 'Z') ++letters;
  }
  return letters > 1;
}

struct TWord {
  size_t start, length;
  bool hasDigit;
  bool afterBlankOnly;  // only blanks between this word and the one before
};

// Words of the text: runs of letters and digits with apostrophes inside, internet addresses skipped whole when asked.
std::vector<TWord> Words(std::string_view text, const TSpellOptions& options) {
  std::vector<TWord> words;
  size_t i = 0;
  // True from the end of a word until something other than a blank turns up. It starts false
  // because the first word has none before it.
  bool onlyBlanks = false;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    size_t tokenEnd = i;
    while (tokenEnd < text.size() && !IsBlank(static_cast<unsigned char>(text[tokenEnd]))) ++tokenEnd;
    // Tested on the whole token, before it is split at marks such as '@' and '.', which would hide
    // the address.
    if (options.IgnoreInternetAddresses && IsInternetAddress(text.substr(i, tokenEnd - i))) {
      i = tokenEnd;
      onlyBlanks = false;
      continue;
    }
    while (i < tokenEnd) {
      const auto ch = static_cast<unsigned char>(text[i]);
      if (!IsLetter(ch) && !IsDigit(ch)) {
        ++i;
        onlyBlanks = false;
        continue;
      }
      size_t end = i;
      bool digit = false;
      while (end < tokenEnd) {
        const auto d = static_cast<unsigned char>(text[end]);
        if (IsLetter(d) || IsDigit(d)) {
          digit = digit || IsDigit(d);
          ++end;
        } else if (d == '\'' && end + 1 < tokenEnd && IsLetter(static_cast<unsigned char>(text[end + 1]))) {
          // An apostrophe belongs to the word when a letter follows: "don't" is one word, while
          // "dogs'" ends before the mark.
          ++end;
        } else {
          break;
        }
      }
      words.push_back({i, end - i, digit, onlyBlanks});
      onlyBlanks = true;
      i = end;
      // The word stopped inside its token, so a mark follows it: in "the, the" the second word is
      // no repetition.
      if (i < tokenEnd) onlyBlanks = false;
    }
  }
  return words;
}

}  // namespace

std::vector<std::string> DefaultDictionaryFolders(const std::vector<std::string>& first) {
  std::vector<std::string> folders = first;
  folders.push_back("/usr/share/hunspell");
  folders.push_back("/usr/share/myspell");
  return folders;
}

// Defined here because the unique_ptr can destroy Impl only where Impl is a complete type.
TSpellChecker::TSpellChecker() = default;
TSpellChecker::~TSpellChecker() = default;

// The old dictionary is dropped first, so a failed Open leaves the checker closed. A folder with
// an unsuitable pair is passed over and the search goes on.
bool TSpellChecker::Open(const std::vector<std::string>& folders, const std::string& name) {
  impl_.reset();
  path_.clear();
  for (std::string folder : folders) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string aff = folder + name + ".aff", dic = folder + name + ".dic";
    if (!os::FileExists(aff) || !os::FileExists(dic)) continue;
    auto impl = std::make_unique<Impl>(aff, dic);
    if (!base::SameText(impl->hunspell.get_dict_encoding(), "UTF-8")) continue;
    // A new engine knows none of the user's words; handing them over here lets them be loaded
    // before or after Open.
    for (const auto& word : custom_) impl->hunspell.add(word);
    impl_ = std::move(impl);
    path_ = dic;
    return true;
  }
  return false;
}

// The user's words match byte for byte. With no dictionary open, every other word counts as
// misspelt.
bool TSpellChecker::Check(const std::string& word) const {
  if (custom_.count(word) > 0) return true;
  return impl_ != nullptr && impl_->hunspell.spell(word);
}

std::vector<std::string> TSpellChecker::Suggest(const std::string& word) const {
  if (impl_ == nullptr) return {};
  return impl_->hunspell.suggest(word);
}

void TSpellChecker::AddWord(const std::string& word) {
  if (word.empty()) return;
  custom_.insert(word);
  if (impl_ != nullptr) impl_->hunspell.add(word);
}

// The path is kept even when the file is missing, so a later save can create it. Words read are
// added to those already held.
void TSpellChecker::LoadCustomDictionary(const std::string& path) {
  customFile_ = path;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    line = base::Trim(line);
    if (!line.empty()) AddWord(line);
  }
}

void TSpellChecker::SaveCustomDictionary() const {
  if (customFile_.empty()) return;
  std::ofstream out(customFile_, std::ios::trunc);
  for (const auto& word : custom_) out << word << '\n';
  if (!out) throw base::EFCreateError("Cannot create file \"" + customFile_ + "\".");
}

std::optional<TMisspelling> TSpellChecker::NextMisspelling(std::string_view text, size_t from,
                                                           const TSpellOptions& options) const {
  // The whole text is cut each time, not just the part after `from`, so the word before the first
  // candidate is known for the repetition test.
  const std::vector<TWord> words = Words(text, options);
  for (size_t n = 0; n < words.size(); ++n) {
    const TWord& w = words[n];
    if (w.start < from) continue;
    const std::string word(text.substr(w.start, w.length));
    // Comes before the exemptions below, so "USA USA" is reported even when abbreviations are
    // ignored.
    if (options.CheckRepeatedWords && n > 0 && w.afterBlankOnly &&
        base::SameText(word, text.substr(words[n - 1].start, words[n - 1].length)))
      return TMisspelling{w.start, w.length, word, TMisspellingKind::RepeatedWord};
    if (w.hasDigit && options.IgnoreWordsWithNumbers) continue;
    if (options.IgnoreAbbreviations && IsAbbreviation(word)) continue;
    if (!Check(word)) return TMisspelling{w.start, w.length, word, TMisspellingKind::UnknownWord};
  }
  return std::nullopt;
}

std::vector<TMisspelling> TSpellChecker::FindMisspellings(std::string_view text, const TSpellOptions& options) const {
  std::vector<TMisspelling> found;
  size_t from = 0;
  while (auto m = NextMisspelling(text, from, options)) {
    // Words are never empty, so each hit moves `from` forward and the loop ends. "the the the"
    // gives hits at bytes 4 and 8.
    from = m->Start + m->Length;
    found.push_back(std::move(*m));
  }
  return found;
}

}  // namespace text
