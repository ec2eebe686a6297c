#pragma once
// MD5 (RFC 1321) over OpenSSL, fed piece by piece. Not for anything secret: it names contents (file
// signatures, stored documents' digests).
#include <cstddef>
#include <string>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's digest context

namespace crypto {

class TMd5Stream {
 public:
  TMd5Stream();
  ~TMd5Stream();
  TMd5Stream(const TMd5Stream&) = delete;
  TMd5Stream& operator=(const TMd5Stream&) = delete;
  void Update(const void* data, size_t count);
  // The 16-byte digest; the stream is spent afterwards.
  std::string Final();

 private:
  ::evp_md_ctx_st* context_;
};

// The 16-byte digest of the bytes.
std::string Md5(std::string_view data);

}  // namespace crypto
