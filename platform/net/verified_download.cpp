/*
 * Fetches the checksum file first, then the download under a temporary name, and renames it only
 * when the two digests agree. A guard object holds the client to HTTPS across both requests and
 * restores its setting on every way out, exceptions included. Failed checks are rethrown as
 * refusals that name the download and the reason.
 */
#include "platform/net/verified_download.h"

#include <cctype>
#include <cstdio>

#include "platform/crypto/crypto.h"

namespace net {
namespace {

// Puts the client's HTTPS-only setting back however the download ends.
class THttpsOnly {
 public:
  explicit THttpsOnly(THttpClient& client) : client_(client), previous_(client.Options.HttpsOnly) {
    client_.Options.HttpsOnly = true;
  }
  // The former value is put back rather than false, so a client that was already HTTPS-only stays
  // so.
  ~THttpsOnly() { client_.Options.HttpsOnly = previous_; }
  THttpsOnly(const THttpsOnly&) = delete;
  THttpsOnly& operator=(const THttpsOnly&) = delete;

 private:
  THttpClient& client_;
  bool previous_;
};

}  // namespace

std::string ChecksumFromFile(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  std::string digest;
  for (size_t i = start; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i)
    digest += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  const size_t end = start + digest.size();
  // The digest must end at a blank or at the end of the text: 64 digits followed by a blank and a
  // file name pass, while 65 digits or 64 followed by "z" give an empty result.
  const bool ends = end == text.size() || std::isspace(static_cast<unsigned char>(text[end]));
  return digest.size() == 64 && ends ? digest : std::string();
}

void DownloadVerified(THttpClient& client, const std::string& url, const std::string& path) {
  const std::string refused = "The download " + url + " was refused: ";
  const std::string httpsOnly = "a file to run or install is taken over HTTPS only";
  if (!IsHttpsUrl(url)) throw EHttpError(refused + httpsOnly + ".", THttpFailure::Refused);
  THttpsOnly guard(client);
  const std::string sumUrl = url + ".sha256";
  std::string expected;
  try {
    expected = ChecksumFromFile(client.Get(sumUrl).Body);
  } catch (const EHttpError& e) {
    // A cancel passes through unchanged, so the caller can still tell it from a refusal.
    if (e.Failure() == THttpFailure::Cancelled) throw;
    if (e.Failure() == THttpFailure::Refused) throw EHttpError(refused + httpsOnly + ". " + e.Message(), THttpFailure::Refused);
    // Without the checksum nothing can be verified, so even a plain network failure becomes a
    // refusal here; the status and reason of the original error go along.
    throw EHttpError(refused + "its SHA-256 checksum file " + sumUrl + " could not be read. " + e.Message(),
                     THttpFailure::Refused, e.Status(), e.Reason());
  }
  if (expected.empty())
    throw EHttpError(refused + "its SHA-256 checksum file " + sumUrl + " holds no SHA-256 digest.", THttpFailure::Refused);

  // The file reaches its name only once checked, so that nothing unchecked is ever there to run.
  const std::string unchecked = path + ".unchecked";
  try {
    client.GetToFile(url, unchecked);
  } catch (const EHttpError& e) {
    // Ordinary transfer errors and cancels keep their own kind; only a refusal gets the HTTPS
    // explanation.
    if (e.Failure() != THttpFailure::Refused) throw;
    throw EHttpError(refused + httpsOnly + ". " + e.Message(), THttpFailure::Refused);
  }
  std::string actual;
  try {
    actual = crypto::ToHex(crypto::Sha256OfFile(unchecked));
  } catch (const crypto::ECryptoError& e) {
    std::remove(unchecked.c_str());
    throw EHttpError(refused + "its SHA-256 checksum could not be computed. " + e.Message(), THttpFailure::Refused);
  }
  if (actual != expected) {
    std::remove(unchecked.c_str());
    throw EHttpError("The download " + url + " was removed: its SHA-256 checksum " + actual +
                         " does not match the published checksum " + expected + " (" + sumUrl + ").",
                     THttpFailure::Refused);
  }
  // The temporary name lies in the same folder as the target, so the rename replaces an older file
  // in one step instead of copying.
  if (std::rename(unchecked.c_str(), path.c_str()) != 0) {
    std::remove(unchecked.c_str());
    throw EHttpError("Cannot write " + path, THttpFailure::Failed);
  }
}

}  // namespace net
