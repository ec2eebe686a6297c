/*
 * Fetches an address with a libcurl GET and returns the answer in memory or writes its body to a
 * file. Both public calls end in Transfer, which sets up a curl handle, lets the callbacks fill a
 * TTransfer on its stack, and turns curl's result into a THttpResponse or an EHttpError. The
 * cancel flag is shared between threads: Cancel sets it, and the progress callback reads it and
 * makes curl stop. Since each transfer clears that flag at its start, one client object serves one
 * transfer at a time.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>

namespace net {
namespace {

// The static flag makes the first transfer of the process initialise libcurl, while other threads
// arriving at the same moment wait until that is done.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TTransfer {
  // At most one of body and file is set. OnBody looks at the file first and drops the bytes when
  // both are null.
  std::string* body = nullptr;
  std::FILE* file = nullptr;
  int status = 0;
  std::string reason;
  const THttpProgress* progress = nullptr;
  std::atomic<bool>* cancel = nullptr;
  // Last byte count given to the progress handler. It starts at -1 so that the first report, at 0
  // bytes, still counts as a change.
  int64_t reported = -1;
  bool cancelled = false;
  // Tells a failed fwrite from other causes of CURLE_WRITE_ERROR.
  bool writeFailed = false;
  std::exception_ptr error;  // raised by the progress handler, raised again once curl has returned
};

// curl calls this once per header line, and the data has no terminating zero, hence the copy into
// a string. "HTTP/1.1 404 Not Found" gives status 404 and reason "Not Found"; an HTTP/2 status
// line carries no text, so the reason stays empty.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  // Every answer on the way (redirects too) starts with its status line; the last one is the one that counts.
  if (line.rfind("HTTP/", 0) == 0) {
    size_t code = line.find(' ');
    if (code != std::string::npos) {
      t->status = std::atoi(line.c_str() + code + 1);
      size_t text = line.find(' ', code + 1);
      t->reason = text == std::string::npos ? std::string() : line.substr(text + 1);
      while (!t->reason.empty() && (t->reason.back() == '\r' || t->reason.back() == '\n')) t->reason.pop_back();
    }
  }
  // Any count other than n would make curl abort the transfer.
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<TTransfer*>(user);
  const size_t n = size * count;
  if (t->file) {
    if (std::fwrite(data, 1, n, t->file) != n) {
      t->writeFailed = true;
      // Taking fewer bytes than offered ends the transfer with CURLE_WRITE_ERROR.
      return 0;
    }
  } else if (t->body) {
    t->body->append(data, n);
  }
  return n;
}

// curl also calls this while no data arrives, so a cancel gets through on a stalled connection.
// The handler runs only when the byte count has changed, and a nonzero return makes curl stop with
// CURLE_ABORTED_BY_CALLBACK.
int OnProgressInfo(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto* t = static_cast<TTransfer*>(user);
  if (*t->cancel) t->cancelled = true;
  if (!t->cancelled && *t->progress && now != t->reported) {
    t->reported = now;
    try {
      if (!(*t->progress)(now, total > 0 ? total : -1)) t->cancelled = true;
    } catch (...) {
      // An exception must not unwind through curl's C code, so it is parked here and Transfer
      // rethrows it.
      t->error = std::current_exception();
      return 1;
    }
  }
  return t->cancelled ? 1 : 0;
}

std::string StatusText(int status, const std::string& reason) {
  return reason.empty() ? std::to_string(status) : std::to_string(status) + " " + reason;
}

}  // namespace

bool IsHttpsUrl(const std::string& url) { return curl_strnequal(url.c_str(), "https://", 8) != 0; }

THttpResponse THttpClient::Get(const std::string& url) {
  std::string body;
  THttpResponse response = Transfer(url, &body, nullptr);
  response.Body = std::move(body);
  return response;
}

THttpResponse THttpClient::GetToFile(const std::string& url, const std::string& path) {
  // The body goes to a file beside the target and takes its place only once complete.
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) throw EHttpError("Cannot write " + part + ": " + std::strerror(errno), THttpFailure::Failed);
  THttpResponse response;
  try {
    response = Transfer(url, nullptr, file);
  } catch (...) {
    std::fclose(file);
    std::remove(part.c_str());
    throw;
  }
  // fclose writes out what is still buffered, so a full disk may show only here; the rename
  // therefore waits for its result.
  const bool closed = std::fclose(file) == 0;
  std::error_code error;
  if (closed) std::filesystem::rename(part, path, error);
  if (!closed || error) {
    std::remove(part.c_str());
    throw EHttpError("Cannot write " + path + (error ? ": " + error.message() : std::string()), THttpFailure::Failed);
  }
  return response;
}

THttpResponse THttpClient::Transfer(const std::string& url, std::string* body, std::FILE* file) {
  GlobalInit();
  // A cancel left from an earlier transfer would otherwise stop this one at its first progress
  // call.
  cancel_ = false;
  if (Options.HttpsOnly && !IsHttpsUrl(url))
    throw EHttpError("Only an HTTPS address is accepted here, not " + url, THttpFailure::Refused);
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) throw EHttpError("The HTTP client cannot start", THttpFailure::Failed);
  CURL* h = handle.get();

  TTransfer t;
  t.body = body;
  t.file = file;
  t.progress = &OnProgress;
  t.cancel = &cancel_;
  char errorText[CURL_ERROR_SIZE] = {};
  const char* protocols = Options.HttpsOnly ? "https" : "http,https";
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols);
  // The same list governs redirects, so with HttpsOnly an https address cannot lead on to http.
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(Options.MaxRedirects));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(Options.ConnectTimeoutMs));
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(Options.TotalTimeoutMs));
  // Fewer than 1 byte per second over IdleTimeoutSeconds counts as a stall and ends in
  // CURLE_OPERATION_TIMEDOUT.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Options.IdleTimeoutSeconds));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!Options.CaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, Options.CaFile.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, Options.UserAgent.c_str());
  // Keeps curl from using signals for its time-outs, which would be unsafe in a program with
  // several threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Error pages never reach the body or the file.
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default; without this line neither OnProgress nor Cancel would have
  // an effect.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgressInfo);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);

  const CURLcode code = curl_easy_perform(h);
  // Comes before the switch, where the abort caused by a throwing handler would be reported as a
  // cancel.
  if (t.error) std::rethrow_exception(t.error);
  // The error buffer has the specific cause when curl filled it; otherwise the general text for
  // the code stands in.
  const std::string detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  switch (code) {
    case CURLE_OK: break;
    case CURLE_HTTP_RETURNED_ERROR:
      throw EHttpError("The server answered " + StatusText(t.status, t.reason) + " for " + url,
                       THttpFailure::HttpStatus, t.status, t.reason);
    case CURLE_OPERATION_TIMEDOUT: throw EHttpError("No answer in time from " + url + ": " + detail, THttpFailure::TimedOut);
    case CURLE_ABORTED_BY_CALLBACK: throw EHttpError("The download of " + url + " was cancelled", THttpFailure::Cancelled);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      throw EHttpError("The certificate of " + url + " is not trusted: " + detail, THttpFailure::Certificate);
    case CURLE_UNSUPPORTED_PROTOCOL:
      throw EHttpError("The address " + url + " leads to a protocol not accepted here: " + detail, THttpFailure::Refused);
    case CURLE_WRITE_ERROR:
      if (t.writeFailed) throw EHttpError("Cannot write the download of " + url + ": " + std::strerror(errno), THttpFailure::Failed);
      [[fallthrough]];
    default: throw EHttpError("The request for " + url + " failed: " + detail, THttpFailure::Failed);
  }

  THttpResponse response;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response.Status = static_cast<int>(status);
  response.Reason = t.reason;
  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) response.Url = effective;
  char* type = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.ContentType = type;
  // With redirects followed, a 3xx still here had nowhere to lead; no 2xx is no answer to use.
  if (response.Status < 200 || response.Status > 299)
    throw EHttpError("The server answered " + StatusText(response.Status, response.Reason) + " for " + url,
                     THttpFailure::HttpStatus, response.Status, response.Reason);
  return response;
}

}  // namespace net
