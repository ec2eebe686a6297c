#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "platform/base/exception.h"

namespace net {

// Why a transfer failed. Status is the server's HTTP status when it answered with an error, else 0.
enum class THttpFailure { Failed, HttpStatus, TimedOut, Cancelled, Certificate, Refused };

class EHttpError : public base::Exception {
 public:
  EHttpError(const std::string& message, THttpFailure failure, int status = 0, std::string reason = {})
      : Exception(message), failure_(failure), status_(status), reason_(std::move(reason)) {}
  THttpFailure Failure() const { return failure_; }
  int Status() const { return status_; }
  const std::string& Reason() const { return reason_; }  // the server's text beside the status ("Not Found")

 private:
  THttpFailure failure_;
  int status_;
  std::string reason_;
};

struct THttpOptions {
  int ConnectTimeoutMs = 15000;
  int IdleTimeoutSeconds = 60;  // no byte arriving for this long ends the transfer
  int TotalTimeoutMs = 0;       // 0: a transfer may take as long as bytes keep coming
  int MaxRedirects = 5;
  bool HttpsOnly = false;       // refuses http:// for the request and for every redirect
  std::string CaFile;           // certificates to trust instead of the system's
  std::string UserAgent = "brul";
};

struct THttpResponse {
  int Status = 0;
  std::string Reason;
  std::string Url;  // where the answer came from, after redirects
  std::string ContentType;
  std::string Body;  // empty for a download to a file
};

// The address starts with "https://" (in any letter case).
bool IsHttpsUrl(const std::string& url);

// Received bytes and the expected total (-1 while unknown); false cancels the transfer.
using THttpProgress = std::function<bool(int64_t received, int64_t total)>;

// HTTP and HTTPS GET. HTTPS peers are verified against the system's certificates; only http and https are
// spoken, redirects included. An answer other than 2xx, a time-out, a refused certificate or a cancel
// raises EHttpError that says what happened (the status and the server's text for an HTTP error).
class THttpClient {
 public:
  THttpOptions Options;
  THttpProgress OnProgress;  // runs on the thread doing the transfer

  THttpResponse Get(const std::string& url);
  // Writes the body to `path`; nothing is left there when the transfer fails (a former file stays).
  THttpResponse GetToFile(const std::string& url, const std::string& path);
  // From any thread: the transfer running now ends with THttpFailure::Cancelled.
  void Cancel() { cancel_ = true; }

 private:
  THttpResponse Transfer(const std::string& url, std::string* body, std::FILE* file);
  std::atomic<bool> cancel_{false};
};

}  // namespace net
