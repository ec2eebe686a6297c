/*
 * Tests the crypto functions against published vectors, by round trips and with input they must
 * refuse. Expected bytes are written as hexadecimal and turned into strings by FromHex. The
 * password tests build stored values by hand from Base64Encode as well as through HashPassword, so
 * the text format is checked apart from the function that writes it. The file digest test is the
 * one that touches the disk, and it removes its file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/crypto/crypto.h"

namespace {

std::string FromHex(std::string_view hex) {
  std::string out;
  // Takes two digits at a time; an odd digit at the end would be dropped.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(Sha256, KnownDigest) {
  EXPECT_EQ(crypto::Sha256("abc"), FromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(Sha256, FileDigestOverManyPiecesEqualsTheDigestOfItsBytes) {
  std::string bytes;
  // 200007 bytes fill the reader's 65536-byte buffer three times and leave 3399 over, so full and
  // short pieces are both hashed. The pattern repeats every 251 bytes, which does not line up with
  // the buffer, so a piece lost or swapped would change the digest.
  for (int i = 0; i < 200007; ++i) bytes += static_cast<char>(i * 31 % 251);
  const std::string path = ::testing::TempDir() + "sha256_pieces.bin";
  {
    // The inner scope closes the stream, so all bytes are written out before the file is read.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  EXPECT_EQ(crypto::Sha256OfFile(path), crypto::Sha256(bytes));
  std::remove(path.c_str());
  // The file is gone by now, so opening it has to raise.
  EXPECT_THROW(crypto::Sha256OfFile(path), crypto::ECryptoError);
}

TEST(TripleDes, EqualKeyHalvesGiveSingleDes) {
  // With both halves equal, encrypt-decrypt-encrypt is one DES encryption: the classic DES vector.
  const std::string key = FromHex("0123456789abcdef0123456789abcdef");
  EXPECT_EQ(crypto::TripleDesEcbEncrypt(key, "Now is t"), FromHex("3fa40e8a984d4815"));
}

TEST(TripleDes, EcbBlocksStandAloneAndRoundTrip) {
  const std::string key = FromHex("0123456789abcdeffedcba9876543210");
  const std::string one = crypto::TripleDesEcbEncrypt(key, "ABCDEFGH");
  const std::string two = crypto::TripleDesEcbEncrypt(key, "ABCDEFGHABCDEFGH");
  ASSERT_EQ(two.size(), 16u);
  EXPECT_EQ(two.substr(0, 8), one);  // ECB: equal blocks, equal cipher blocks
  EXPECT_EQ(two.substr(8), one);
  EXPECT_EQ(crypto::TripleDesEcbDecrypt(key, two), "ABCDEFGHABCDEFGH");
  // Swapping the key halves must change the result, which shows that both halves are used and in
  // which order.
  EXPECT_NE(crypto::TripleDesEcbEncrypt(FromHex("fedcba98765432100123456789abcdef"), "ABCDEFGH"), one);
}

TEST(TripleDes, RefusesBadKeyAndPartialBlocks) {
  // 8 bytes would be a key for single DES; it is refused, not stretched.
  EXPECT_THROW(crypto::TripleDesEcbEncrypt(std::string(8, 'k'), "ABCDEFGH"), crypto::ECryptoError);
  EXPECT_THROW(crypto::TripleDesEcbEncrypt(std::string(16, 'k'), "ABC"), crypto::ECryptoError);
}

TEST(Base64, StandardVectorsBothWays) {
  // The lengths 0 to 6 cover each padding case. The last row has a zero byte, kept by giving the
  // string its length, and codes to "/" characters.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\x00", 3), "//4A"}};
  for (const auto& [p, coded] : cases) {
    EXPECT_EQ(crypto::Base64Encode(p), coded) << coded;
    EXPECT_EQ(crypto::Base64Decode(coded), p) << coded;
  }
}

TEST(Base64, RefusesCharactersOutsideTheAlphabet) {
  // Line breaks, a space and foreign characters are refused, not skipped. "Z" is within the
  // alphabet but fails as a group of one character.
  for (const char* bad : {"Zm9v\nYg==", "Zm9v\r\nYmFy", "Zm9v Ymfy", "Zm-v", "Zm9v.mFy", "Z"}) {
    try {
      crypto::Base64Decode(bad);
      // Reached only when the call did not throw.
      ADD_FAILURE() << bad;
    } catch (const crypto::ECryptoError& e) {
      EXPECT_STREQ(e.what(), "Invalid Base64 Character");
    }
  }
}

TEST(PasswordHash, StandardPbkdf2VectorChecks) {
  // PBKDF2-HMAC-SHA256, password "passwd", salt "salt", one iteration, 64 bytes (RFC 7914).
  const std::string dk = FromHex(
      "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
      "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  // The stored hash is 64 bytes, not the 32 that HashPassword makes, so this passes only if the
  // check derives the stored length.
  const std::string stored =
      "pbkdf2-sha256$1$" + crypto::Base64Encode("salt") + "$" + crypto::Base64Encode(dk);
  EXPECT_TRUE(crypto::IsPasswordHash(stored));
  EXPECT_TRUE(crypto::CheckPassword("passwd", stored));
  EXPECT_FALSE(crypto::CheckPassword("Passwd", stored));
}

TEST(PasswordHash, SaltedAndCheckedWithItsOwnIterations) {
  const std::string a = crypto::HashPassword("SECRET", 1000), b = crypto::HashPassword("SECRET", 1000);
  EXPECT_NE(a, b);  // a fresh salt each time
  // rfind with position 0 can match at the start alone, so it tests the prefix.
  EXPECT_EQ(a.rfind("pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_EQ(a.find("SECRET"), std::string::npos);
  EXPECT_TRUE(crypto::CheckPassword("SECRET", a));
  EXPECT_TRUE(crypto::CheckPassword("SECRET", b));
  // The password is taken as typed: a trailing space makes it another one.
  EXPECT_FALSE(crypto::CheckPassword("SECRET ", a));
  EXPECT_FALSE(crypto::CheckPassword("", a));
  EXPECT_EQ(crypto::HashPassword("x").rfind("pbkdf2-sha256$" + std::to_string(crypto::kDefaultPasswordIterations) + "$", 0), 0u);
}

TEST(PasswordHash, ValuesThatAreNotHashesNeverMatch) {
  const std::string good = crypto::HashPassword("", 10);
  // Shows that the empty password can match, so the refusals below, made with the same password,
  // come from the form of the stored value.
  EXPECT_TRUE(crypto::CheckPassword("", good));
  const std::string salt = crypto::Base64Encode("saltsalt"), hash = crypto::Base64Encode(std::string(32, 'h'));
  // Each value breaks one rule: no fields, another scheme, a count of zero or no number, an empty
  // salt, a field too few or too many, and a salt that is not Base64.
  for (const std::string& stored :
       {std::string(), std::string("TERCES"), "pbkdf2-sha1$10$" + salt + "$" + hash, "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$x$" + salt + "$" + hash, "pbkdf2-sha256$10$$" + hash, "pbkdf2-sha256$10$" + salt,
        "pbkdf2-sha256$10$" + salt + "$" + hash + "$more", "pbkdf2-sha256$10$!!$" + hash}) {
    EXPECT_FALSE(crypto::IsPasswordHash(stored)) << stored;
    EXPECT_FALSE(crypto::CheckPassword("", stored)) << stored;
  }
}

}  // namespace
