/*
 * Wraps OpenSSL's digests, triple DES, random bytes and PBKDF2, and adds its own Base64 and
 * hexadecimal coding. OpenSSL failures are turned into ECryptoError, and contexts are held by
 * unique_ptr so that they are freed on a throw too. The password functions combine the other
 * parts: HashPassword draws a salt, derives a hash and joins both as Base64 text, and
 * CheckPassword splits that text, derives again with the stored salt and count, and compares. No
 * state is kept between calls.
 */
#include "platform/crypto/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <fstream>
#include <memory>
#include <vector>

namespace crypto {
namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string TripleDesEcb(std::string_view key, std::string_view data, bool encrypt) {
  // OpenSSL gets a bare pointer and reads 16 bytes from it, so a shorter key would be read past
  // its end.
  if (key.size() != 16) throw ECryptoError("Triple DES needs a key of 16 bytes");
  if (data.size() % 8 != 0) throw ECryptoError("Triple DES data must be whole blocks of 8 bytes");
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, Bytes(key), nullptr, encrypt ? 1 : 0) != 1)
    throw ECryptoError("Triple DES is not available");
  // With padding on, encryption would append a block (8 bytes in, 16 out) and decryption would
  // expect to find one.
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  // One spare block, as OpenSSL may ask for room beyond the input; the resize below cuts the text
  // back to what was written.
  std::string out(data.size() + 8, '\0');
  int len = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &len, Bytes(data), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + len, &tail) != 1)
    throw ECryptoError("Triple DES failed");
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, and the two must change together. "=" gives -1 like any foreign
// character, so Base64Decode has to test for it first.
int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Written by HashPassword and required by SplitHash; with another name here, values already stored
// would no longer match.
constexpr std::string_view kHashScheme = "pbkdf2-sha256";
// These sizes apply to new hashes. A check takes the salt and the hash length from the stored
// value.
constexpr size_t kSaltBytes = 16, kHashBytes = 32;

std::string Pbkdf2(std::string_view password, std::string_view salt, int iterations, size_t bytes) {
  std::string out(bytes, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), Bytes(salt), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), static_cast<int>(bytes),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw ECryptoError("The password hash failed");
  return out;
}

struct THashParts {
  int iterations = 0;
  std::string salt, hash;
};

// Splits a stored value at "$" and decodes its parts. On false, parts may be partly filled and
// must not be used.
bool SplitHash(std::string_view stored, THashParts& parts) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Runs one step past the end so that the last field is closed as well. Base64 has no "$", so a
  // field cannot be split by its own content.
  for (size_t i = 0; i <= stored.size(); ++i)
    if (i == stored.size() || stored[i] == '$') {
      fields.push_back(stored.substr(start, i - start));
      start = i + 1;
    }
  if (fields.size() != 4 || fields[0] != kHashScheme) return false;
  auto [end, ec] = std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), parts.iterations);
  // from_chars stops at the first character that is no digit, so the end is compared to refuse
  // "10x"; a number too large for int shows up in ec.
  if (ec != std::errc() || end != fields[1].data() + fields[1].size() || parts.iterations < 1) return false;
  try {
    parts.salt = Base64Decode(fields[2]);
    parts.hash = Base64Decode(fields[3]);
  } catch (const ECryptoError&) {
    // Badly coded text means "not a hash" to the callers, not an error.
    return false;
  }
  // An empty hash must be refused: comparing zero bytes finds no difference, and any password
  // would match.
  return !parts.salt.empty() && !parts.hash.empty();
}

}  // namespace

std::string Sha256(std::string_view data) {
  std::string out(32, '\0');
  unsigned int len = 0;
  if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &len, EVP_sha256(),
                 nullptr) != 1)
    throw ECryptoError("The digest failed");
  out.resize(len);
  return out;
}

std::string Sha256OfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ECryptoError("Cannot read " + path);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) throw ECryptoError("The digest failed");
  std::vector<char> buffer(1 << 16);
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read usually fails for want of a full buffer yet still delivers bytes, so gcount()
    // decides what is hashed, not the stream's state.
    if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(in.gcount())) != 1)
      throw ECryptoError("The digest failed");
  }
  // Both the end of the file and a read error end the loop; without this test an error would yield
  // the digest of a part of the file.
  if (in.bad()) throw ECryptoError("Cannot read " + path);
  std::string out(32, '\0');
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &len) != 1)
    throw ECryptoError("The digest failed");
  out.resize(len);
  return out;
}

std::string RandomBytes(size_t count) {
  std::string out(count, '\0');
  if (count && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1)
    throw ECryptoError("No random bytes are available");
  return out;
}

std::string TripleDesEcbEncrypt(std::string_view key, std::string_view data) { return TripleDesEcb(key, data, true); }
std::string TripleDesEcbDecrypt(std::string_view key, std::string_view data) { return TripleDesEcb(key, data, false); }

std::string Base64Encode(std::string_view data) {
  std::string out;
  // Each group of up to three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((data.size() + 2) / 3 * 4);
  for (size_t i = 0; i < data.size(); i += 3) {
    const size_t n = std::min<size_t>(3, data.size() - i);
    uint32_t v = 0;
    // Missing bytes count as zero. "f" gives 0x660000, whose first two 6-bit pieces are 25 and 32,
    // "Z" and "g"; the other two become "=".
    for (size_t k = 0; k < 3; ++k) v = (v << 8) | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  size_t i = 0;
  while (i < text.size()) {
    uint32_t v = 0;
    int got = 0;
    bool ended = false;
    for (; got < 4 && i < text.size(); ++i) {
      const char c = text[i];
      if (c == '=') {
        ended = true;
        break;
      }
      const int d = Base64Value(c);
      if (d < 0) throw ECryptoError("Invalid Base64 Character");
      v = (v << 6) | static_cast<uint32_t>(d);
      ++got;
    }
    // A single character carries 6 bits, too few for a byte.
    if (got == 1) throw ECryptoError("Invalid Base64 Character");
    // Moves a short group up to where a full one would lie, so the same shifts pick its bytes: 2
    // characters give 1 byte, 3 give 2. Text that ends without its "=" decodes the same way.
    v <<= 6 * (4 - got);
    for (int k = 0; k < got - 1; ++k) out += static_cast<char>((v >> (16 - 8 * k)) & 0xFF);
    if (ended) {
      // The padding ends the group: skip its "=" characters, then go on with the next group.
      while (i < text.size() && text[i] == '=') ++i;
    }
  }
  return out;
}

std::string HashPassword(std::string_view password, int iterations) {
  if (iterations < 1) throw ECryptoError("The password hash needs at least one iteration");
  const std::string salt = RandomBytes(kSaltBytes);
  // The salt goes into the derivation as raw bytes and into the text as Base64; SplitHash decodes
  // it back to the same bytes.
  return std::string(kHashScheme) + "$" + std::to_string(iterations) + "$" + Base64Encode(salt) + "$" +
         Base64Encode(Pbkdf2(password, salt, iterations, kHashBytes));
}

bool CheckPassword(std::string_view password, std::string_view stored) {
  THashParts parts;
  if (!SplitHash(stored, parts)) return false;
  // Derives as many bytes as the stored hash has, so both sides of the comparison have equal
  // length.
  const std::string typed = Pbkdf2(password, parts.salt, parts.iterations, parts.hash.size());
  // CRYPTO_memcmp takes the same time wherever the first difference lies, which an ordinary
  // comparison would reveal.
  return CRYPTO_memcmp(typed.data(), parts.hash.data(), typed.size()) == 0;
}

// Looks at the form alone and derives nothing, so its cost does not grow with the iteration count.
bool IsPasswordHash(std::string_view stored) {
  THashParts parts;
  return SplitHash(stored, parts);
}

std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  // The bytes must be unsigned: a negative char shifted right would index before the digits.
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

}  // namespace crypto
