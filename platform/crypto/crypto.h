#pragma once
// Digests, two-key triple DES, Base64 and the salted slow password hash. Byte strings travel as
// std::string; nothing here knows what the bytes mean.
#include <string>
#include <string_view>

#include "platform/base/exception.h"

namespace crypto {

class ECryptoError : public base::Exception {
 public:
  using base::Exception::Exception;
};

// The 32-byte SHA-256 digest of the bytes.
std::string Sha256(std::string_view data);
// The digest of a file's bytes, read piece by piece; a file that cannot be read raises ECryptoError naming it.
std::string Sha256OfFile(const std::string& path);

// Bytes as lower-case hexadecimal digits, two a byte (how digests are published).
std::string ToHex(std::string_view bytes);

// Cryptographically random bytes.
std::string RandomBytes(size_t count);

// Two-key triple DES (encrypt with key bytes 0-7, decrypt with 8-15, encrypt with 0-7) in ECB mode:
// every 8-byte block on its own. The key is 16 bytes; the data a multiple of 8 bytes, no padding added.
std::string TripleDesEcbEncrypt(std::string_view key, std::string_view data);
std::string TripleDesEcbDecrypt(std::string_view key, std::string_view data);

// Base64 with the standard alphabet, "=" padding and no line breaks.
std::string Base64Encode(std::string_view data);
// Groups of four characters, "=" ending a group early. Any character outside the alphabet (a line break
// too) raises ECryptoError "Invalid Base64 Character".
std::string Base64Decode(std::string_view text);

// A stored password: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (salt and hash in Base64), PBKDF2 with
// HMAC-SHA256 over a random 16-byte salt. The iterations travel in the value, so a check uses the count
// the value was made with.
constexpr int kDefaultPasswordIterations = 600000;
std::string HashPassword(std::string_view password, int iterations = kDefaultPasswordIterations);
// True when the password gives the stored value; a value that is not such a hash never matches.
bool CheckPassword(std::string_view password, std::string_view stored);
bool IsPasswordHash(std::string_view stored);

}  // namespace crypto
