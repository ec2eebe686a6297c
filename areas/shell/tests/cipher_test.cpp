/*
 * Runs the shell's text cipher, its pass phrases and its list search without a database. The
 * cipher cases make a key from a user name, code with the flag true and decode with false.
 * Malformed stored values must raise ECipherException with a fixed message. The pass phrase case
 * points BRUL_CONFIG at a temporary settings file and puts the variable back afterwards.
 */
#include "areas/shell/startup/cipher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/crypto/crypto.h"
#include "platform/db/mem_data.h"
#include "testing/db_fixture.h"

namespace {

using shell::CipherText;
using shell::MakeCipherKey;

TEST(CipherText, RoundTripsTextsOfEveryBlockShape) {
  const std::string key = MakeCipherKey("ADMIN");
  // The lengths lie around the edge of an 8-byte block: 7 gives 7 / 8 + 1 = 1 block, 8 already
  // gives 2, and 100 gives 13, which is 104 bytes before Base64.
  for (size_t length : {0u, 1u, 7u, 8u, 9u, 100u}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
    const std::string coded = CipherText(text, key, true);
    // Whole blocks and always one more for the remainder and its count.
    EXPECT_EQ(crypto::Base64Decode(coded).size(), (length / 8 + 1) * 8) << length;
    EXPECT_EQ(coded.find('\n'), std::string::npos);
    EXPECT_EQ(CipherText(coded, key, false), text) << length;
  }
}

TEST(CipherText, EmptyTextIsOneBlockOfTwelveCharacters) {
  const std::string coded = CipherText("", MakeCipherKey("SMITH"), true);
  // Base64 turns the 8 bytes of one block into 12 characters, and the last must be padding because
  // 8 is no multiple of 3.
  EXPECT_EQ(coded.size(), 12u);
  EXPECT_EQ(coded.back(), '=');
}

TEST(CipherText, AnotherUsersKeyDoesNotGiveThePlainText) {
  const std::string plain = "mnuStockItems,mnuCustomers,mnuJobs";
  const std::string coded = CipherText(plain, MakeCipherKey("SMITH"), true);
  EXPECT_NE(MakeCipherKey("SMITH"), MakeCipherKey("JONES"));
  try {
    EXPECT_NE(CipherText(coded, MakeCipherKey("JONES"), false), plain);
  } catch (const shell::ECipherException&) {
    // refused as malformed: fine too
  }
}

TEST(CipherText, RefusesMalformedStoredValues) {
  const std::string key = MakeCipherKey("ADMIN");
  const std::string good = CipherText("menu", key, true);
  // "12345" is well-formed Base64 but decodes to 5 bytes, not a whole block, so it fails on its
  // size and not on its characters.
  const struct {
    std::string stored, message;
  } cases[] = {
      {good.substr(0, 6) + "\r\n" + good.substr(6), "Invalid Base64 Character"},
      {good + "-", "Invalid Base64 Character"},
      {"", "Invalid file format"},
      {crypto::Base64Encode("12345"), "Invalid file format"},
      // A last block whose count byte is 8 or more.
      {crypto::Base64Encode(crypto::TripleDesEcbEncrypt(key, std::string(7, 'x') + '\x08')), "Invalid file format"},
  };
  for (const auto& c : cases) {
    try {
      CipherText(c.stored, key, false);
      ADD_FAILURE() << c.stored;
    } catch (const shell::ECipherException& e) {
      EXPECT_EQ(e.Message(), c.message) << c.stored;
    }
  }
}

// The fixed parts of the pass phrases come from the installation's settings.
TEST(CipherPassPhrases, FixedPartsAreInstallationSettings) {
  const std::string folder = testing_support::MakeTempFolder();
  const std::string settings = folder + "/brul.ini";
  const char* previous = std::getenv("BRUL_CONFIG");
  const std::string saved = previous ? previous : "";
  setenv("BRUL_CONFIG", settings.c_str(), 1);
  // The settings file does not exist yet, so these calls show the built-in parts: nothing for the
  // menu list, ten characters for mail. The calls after the file is written must see it, so the
  // settings cannot be held from the first read.
  const std::string shippedMail = shell::MailPasswordPassPhrase("jo@example.com");
  EXPECT_EQ(shell::MenuListPassPhrase("ADMIN"), "ADMIN");
  EXPECT_EQ(shippedMail.rfind("jo@example.com", 0), 0u);
  EXPECT_EQ(shippedMail.size(), std::string("jo@example.com").size() + 10);
  {
    std::ofstream out(settings);
    out << "[Cipher]\nMenuListKey=site42\nMailKey=OurOwnKey1\n";
  }
  EXPECT_EQ(shell::MenuListPassPhrase("ADMIN"), "ADMINsite42");
  EXPECT_EQ(shell::MailPasswordPassPhrase("jo@example.com"), "jo@example.comOurOwnKey1");
  if (previous) setenv("BRUL_CONFIG", saved.c_str(), 1); else unsetenv("BRUL_CONFIG");
  std::filesystem::remove_all(folder);
}

TEST(IndexOfText, CaseRule) {
  const std::vector<std::string> entries = {"XYZ", "ABC", "abc"};
  // Without regard to case the first match wins, so "ABC" at 1 is found before the exact "abc" at
  // 2.
  EXPECT_EQ(shell::IndexOfText("abc", entries, false), 1);
  EXPECT_EQ(shell::IndexOfText("abc", entries, true), 2);
  EXPECT_EQ(shell::IndexOfText("abc", {"ABC"}, true), -1);
  EXPECT_EQ(shell::IndexOfText("q", entries, false), -1);
}

}  // namespace
