#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// What the checker leaves alone and what it looks for besides unknown words.
struct TSpellOptions {
  bool IgnoreInternetAddresses = true;  // "www.x.com", "a@b.com", "http://..."
  bool IgnoreAbbreviations = true;      // words in capitals only
  bool IgnoreWordsWithNumbers = true;
  bool CheckRepeatedWords = true;  // "the the"
  bool LiveSpelling = true;        // words marked while they are typed
  bool operator==(const TSpellOptions&) const = default;
};

enum class TMisspellingKind { UnknownWord, RepeatedWord };

// A word of the text that needs the user's attention; positions are bytes of the UTF-8 text.
struct TMisspelling {
  size_t Start = 0, Length = 0;
  std::string Word;
  TMisspellingKind Kind = TMisspellingKind::UnknownWord;
};

// The dictionary folders searched in order: the given ones, then the system's (/usr/share/hunspell).
std::vector<std::string> DefaultDictionaryFolders(const std::vector<std::string>& first);

// A spell checker over one main dictionary (the .aff and .dic pair of a name such as "en_US") and the user's own words.
class TSpellChecker {
 public:
  TSpellChecker();
  ~TSpellChecker();
  TSpellChecker(const TSpellChecker&) = delete;
  TSpellChecker& operator=(const TSpellChecker&) = delete;

  // False when no folder holds the pair, or the dictionary is not in UTF-8.
  bool Open(const std::vector<std::string>& folders, const std::string& name);
  bool IsOpen() const { return impl_ != nullptr; }
  const std::string& DictionaryPath() const { return path_; }

  bool Check(const std::string& word) const;
  std::vector<std::string> Suggest(const std::string& word) const;

  // The user's own words: accepted from now on, and kept in the custom dictionary file (a word a line).
  void AddWord(const std::string& word);
  void LoadCustomDictionary(const std::string& path);  // a missing file is an empty dictionary
  void SaveCustomDictionary() const;                   // to the file last loaded; raises base::EFCreateError
  const std::set<std::string>& CustomWords() const { return custom_; }

  // The next word from byte `from` that is unknown (or repeated), skipping what the options ignore.
  std::optional<TMisspelling> NextMisspelling(std::string_view text, size_t from, const TSpellOptions& options) const;
  std::vector<TMisspelling> FindMisspellings(std::string_view text, const TSpellOptions& options) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string path_, customFile_;
  std::set<std::string> custom_;
};

}  // namespace text
