#pragma once
#include <string>

#include "platform/net/http.h"

namespace net {

// A download that will be run or installed is kept only when it came over HTTPS (every redirect too) and its
// SHA-256 matches the checksum file published beside it (the address + ".sha256": the hexadecimal digest,
// optionally followed by the file name, as sha256sum writes it). Otherwise the download is removed, a file
// already at `path` stays as it was, and EHttpError (Refused when a check failed) names the check. The
// client's progress and cancel apply.
void DownloadVerified(THttpClient& client, const std::string& url, const std::string& path);

// The digest a checksum file states, lower-case; empty when the text holds none.
std::string ChecksumFromFile(const std::string& text);

}  // namespace net
