#pragma once
#include <memory>
#include <string>
#include <vector>

namespace text {

struct TMeaning {
  std::string Definition;  // the part of speech and sense, "(noun) car"
  std::vector<std::string> Synonyms;
};

// A thesaurus file pair (name.idx, name.dat) from the given folders, then the system's (/usr/share/mythes).
class TThesaurus {
 public:
  TThesaurus();
  ~TThesaurus();
  TThesaurus(const TThesaurus&) = delete;
  TThesaurus& operator=(const TThesaurus&) = delete;

  bool Open(const std::vector<std::string>& folders, const std::string& name = "th_en_US_v2");
  bool IsOpen() const { return impl_ != nullptr; }
  // The meanings of the word (looked up in lower case); none for an unknown word.
  std::vector<TMeaning> Lookup(const std::string& word) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace text
