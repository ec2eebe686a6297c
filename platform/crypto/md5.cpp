/*
 * Runs OpenSSL's MD5 as a stream: the constructor opens a context, Update feeds it, Final closes
 * the digest, and Md5 does all three for one block of bytes.
 */
#include "platform/crypto/md5.h"

#include <openssl/evp.h>

#include "platform/crypto/crypto.h"

namespace crypto {

TMd5Stream::TMd5Stream() : context_(EVP_MD_CTX_new()) {
  if (!context_ || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) {
    // A constructor that throws gets no destructor call, so the context is freed here; freeing
    // null does nothing.
    EVP_MD_CTX_free(context_);
    throw ECryptoError("The digest failed");
  }
}

TMd5Stream::~TMd5Stream() { EVP_MD_CTX_free(context_); }

void TMd5Stream::Update(const void* data, size_t count) {
  // An empty piece changes nothing and skips OpenSSL, so its pointer may be null.
  if (count && EVP_DigestUpdate(context_, data, count) != 1) throw ECryptoError("The digest failed");
}

std::string TMd5Stream::Final() {
  std::string out(16, '\0');
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(context_, reinterpret_cast<unsigned char*>(out.data()), &len) != 1 || len != 16)
    throw ECryptoError("The digest failed");
  return out;
}

std::string Md5(std::string_view data) {
  TMd5Stream md5;
  md5.Update(data.data(), data.size());
  return md5.Final();
}

}  // namespace crypto
