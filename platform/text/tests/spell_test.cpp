/*
 * Checks the spell checker and the thesaurus against real dictionaries, so the en_US Hunspell pair
 * and the th_en_US_v2 thesaurus must be installed in the system folders. Made-up words such as
 * "qwzz" stand for words that no dictionary should hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/text/spell.h"
#include "platform/text/thesaurus.h"

namespace {

// Opens the dictionary anew for each test, so words added in one do not reach another. If Open
// fails, the fatal assertion in SetUp keeps the test body from running.
class SpellTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(speller_.Open(text::DefaultDictionaryFolders({}), "en_US")); }
  std::vector<std::string> Words(const std::string& s, const text::TSpellOptions& o = {}) {
    std::vector<std::string> words;
    for (const auto& m : speller_.FindMisspellings(s, o)) words.push_back(m.Word);
    return words;
  }
  text::TSpellChecker speller_;
};

TEST_F(SpellTest, FindsUnknownWordsAndOffersTheRightOne) {
  const std::string s = "We will recieve the parts tomorow.";
  auto found = speller_.FindMisspellings(s, {});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].Word, "recieve");
  EXPECT_EQ(s.substr(found[0].Start, found[0].Length), "recieve");
  EXPECT_EQ(found[1].Word, "tomorow");
  auto suggestions = speller_.Suggest("recieve");
  // Looked for anywhere in the list, as the order of suggestions is up to the dictionary.
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "receive"), suggestions.end());
}

TEST_F(SpellTest, WhatTheOptionsLeaveAlone) {
  using Words = std::vector<std::string>;
  text::TSpellOptions all;
  // Turns off the first four options; LiveSpelling keeps its default, which the checker's search
  // does not read.
  text::TSpellOptions none{false, false, false, false};
  struct Case {
    std::string text;
    text::TSpellOptions options;
    Words expected;
  } cases[] = {
      {"mail qwx@qwzz.com or www.qwzzx.com", all, {}},
      {"mail qwx@qwzz.com", none, {"qwx", "qwzz"}},
      {"the QWZX part", all, {}},
      {"the QWZX part", none, {"QWZX"}},
      {"part abc123 here", all, {}},
      {"the the part", all, {"the"}},
      {"the the part", none, {}},
      {"the, the part", all, {}},  // not repeated across a comma
      {"don't recieve-it", all, {"recieve"}},
  };
  // The local alias Words hides the fixture's method of that name, hence this->.
  for (const auto& c : cases) EXPECT_EQ(this->Words(c.text, c.options), c.expected) << c.text;
  auto repeated = speller_.FindMisspellings("the the", all);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].Kind, text::TMisspellingKind::RepeatedWord);
  // The second "the" is the one reported, at byte 4.
  EXPECT_EQ(repeated[0].Start, 4u);
}

TEST_F(SpellTest, CustomWordsAreAcceptedAndKept) {
  const auto folder = std::filesystem::temp_directory_path() / ("brul-spell-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "ANNE.adu").string();
  // The file does not exist yet; loading it just sets where SaveCustomDictionary will write.
  speller_.LoadCustomDictionary(file);
  EXPECT_FALSE(speller_.Check("Brulvex"));
  speller_.AddWord("Brulvex");
  EXPECT_TRUE(speller_.Check("Brulvex"));
  speller_.SaveCustomDictionary();

  text::TSpellChecker again;
  // Loaded before Open, to show that opening a dictionary keeps the user's words.
  again.LoadCustomDictionary(file);
  ASSERT_TRUE(again.Open(text::DefaultDictionaryFolders({}), "en_US"));
  EXPECT_TRUE(again.FindMisspellings("Brulvex parts", {}).empty());
  std::filesystem::remove_all(folder);
}

TEST(ThesaurusTest, MeaningsAndSynonyms) {
  text::TThesaurus thesaurus;
  ASSERT_TRUE(thesaurus.Open({}));
  // The capital checks that Lookup lowers the word before searching.
  auto meanings = thesaurus.Lookup("Quick");
  ASSERT_FALSE(meanings.empty());
  bool fast = false;
  for (const auto& m : meanings)
    fast = fast || std::find(m.Synonyms.begin(), m.Synonyms.end(), "fast") != m.Synonyms.end();
  EXPECT_TRUE(fast);
  EXPECT_TRUE(thesaurus.Lookup("qwzzxq").empty());
}

TEST(DictionaryTest, MissingDictionaryIsReported) {
  text::TSpellChecker speller;
  EXPECT_FALSE(speller.Open({"/nonexistent"}, "xx_XX"));
  EXPECT_FALSE(speller.IsOpen());
  // Even a correctly spelt word is refused while no dictionary is open.
  EXPECT_FALSE(speller.Check("receive"));
  EXPECT_TRUE(speller.Suggest("recieve").empty());
}

}  // namespace
