/*
 * Builds a complete MIME message in memory and sends it through libcurl's SMTP client. SendMail
 * checks the settings, has BuildMimeMessage check and assemble the message, and only then opens a
 * connection, so a bad address or an unreadable attachment fails before the server hears anything.
 * During the transfer ReadUpload feeds the finished text to curl, while OnDebug collects the
 * server's replies. Those replies then help to choose the TSmtpFailure and the wording of the
 * ESmtpError. Bcc recipients go into the envelope but not into the headers.
 */
#include "platform/net/smtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/base/mail_address.h"
#include "platform/crypto/crypto.h"

namespace net {

namespace {

void GlobalCurlInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Goes byte by byte and keeps the length, which EmbedPictures relies on to use positions from the
// lowered text in the original.
std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Blank entries in a recipient list are tolerated; every use of a list for headers or envelope
// goes through here, so they leave no stray commas or empty recipients.
std::vector<std::string> Present(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  for (const auto& a : list)
    if (!a.empty()) out.push_back(a);
  return out;
}

// Control characters, tabs included, and bytes from 0x7F up give false; an empty text gives true.
bool PrintableAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x7F;
  });
}

// Two hex digits per random byte, so HexToken(12) is 24 characters long. Used for boundaries and
// ids, where the randomness makes a clash with the message's own text very unlikely.
std::string HexToken(size_t bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : crypto::RandomBytes(bytes)) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// Quoted-printable with CR LF line ends and soft breaks before 76 characters.
std::string QuotedPrintable(const std::string& text) {
  // The current output line is gathered in `line` and moved to `out` by flush: a hard break is a
  // real line end, a soft one ("=" before CR LF) disappears when the reader decodes. A byte
  // outside the printable range becomes three characters, so 0xC3 is written "=C3".
  static const char* hex = "0123456789ABCDEF";
  std::string out, line;
  auto flush = [&](bool hard) {
    out += line;
    out += hard ? "\r\n" : "=\r\n";
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The CR of a CR LF pair is dropped because the LF that follows writes both. A lone CR falls
    // through and is encoded as "=0D".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (c == '\n') {
      // A blank at a line's end would be lost on the way.
      if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
        char last = line.back();
        line.pop_back();
        line += '=';
        line += hex[static_cast<unsigned char>(last) >> 4];
        line += hex[static_cast<unsigned char>(last) & 15];
      }
      flush(true);
      continue;
    }
    std::string piece;
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t') {
      piece = static_cast<char>(c);
    } else {
      piece = {'=', hex[c >> 4], hex[c & 15]};
    }
    // A full stop opening a line is written encoded, so no server takes it for the end of the data.
    if (line.empty() && c == '.') piece = "=2E";
    // 75 leaves room for the "=" of a soft break. Testing the whole piece beforehand keeps a "=C3"
    // from being split over two lines.
    if (line.size() + piece.size() > 75) flush(false);
    line += piece;
  }
  out += line;
  // Ends an unfinished last line, because a boundary that follows must start on a line of its own.
  if (!line.empty()) out += "\r\n";
  return out;
}

// MIME allows at most 76 characters in a line of Base64.
std::string Base64Lines(const std::string& bytes) {
  std::string encoded = crypto::Base64Encode(bytes), out;
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

std::string DateHeader() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  // The time is taken in UTC, so the zone in the format can be the fixed "+0000".
  gmtime_r(&now, &utc);
  char buf[64];
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &utc);
  return buf;
}

std::string Mailbox(const std::string& name, const std::string& address) {
  if (name.empty()) return address;
  // EncodeHeaderWord returns printable ASCII unchanged, so equality means the name is plain and
  // must be quoted. An encoded word has to stay outside quotes, or readers would show it
  // undecoded. The name A "B" comes out as "A \"B\"" before the address.
  std::string shown = EncodeHeaderWord(name);
  if (shown == name) {
    // A plain name with specials goes in quotes.
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    shown = quoted + "\"";
  }
  return shown + " <" + address + ">";
}

std::string AddressList(const std::vector<std::string>& list) {
  std::string out;
  // The line break followed by a space folds the header: each further address gets its own line,
  // yet still belongs to the same field.
  for (const auto& a : list) out += (out.empty() ? "" : ",\r\n ") + a;
  return out;
}

std::string ContentTypeFor(const std::string& path) {
  static const std::pair<const char*, const char*> types[] = {
      {".pdf", "application/pdf"}, {".txt", "text/plain"},  {".htm", "text/html"},  {".html", "text/html"},
      {".png", "image/png"},       {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
      {".csv", "text/csv"},        {".xml", "application/xml"}, {".zip", "application/zip"},
      {".doc", "application/msword"}, {".xls", "application/vnd.ms-excel"},
      {".docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}};
  // The extension is lowered first, so "SCAN.PDF" finds ".pdf". Unlisted extensions go out as
  // plain bytes.
  const std::string ext = Lower(std::filesystem::path(path).extension().string());
  for (const auto& [e, t] : types)
    if (ext == e) return t;
  return "application/octet-stream";
}

std::string ReadAttachment(const std::string& path) {
  // Binary mode keeps the bytes as they are. An empty file is accepted and gives an empty string.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ESmtpError("The attachment " + path + " cannot be read: " + std::strerror(errno), TSmtpFailure::Attachment);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw ESmtpError("The attachment " + path + " cannot be read", TSmtpFailure::Attachment);
  return s.str();
}

std::string FileNameParameter(const std::string& name) {
  // Encoding comes before escaping, so the backslashes are added to what really stands between the
  // quotes: a"b.txt becomes "a\"b.txt".
  std::string value = EncodeHeaderWord(name);
  std::string quoted;
  for (char c : value) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "\"" + quoted + "\"";
}

// A picture of the HTML body that goes with the message as an inline part.
struct TInlinePicture {
  // Path is the key by which a picture used twice is found again. ContentId is stored without
  // angle brackets, since the cid: reference needs it bare and the Content-ID header adds them.
  std::string Path, ContentId, Type, Bytes;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a file:// address ("file:///a/b%20c.png", "file://localhost/a.png"); empty for others.
std::string FileUrlPath(const std::string& url) {
  if (Lower(url.substr(0, 7)) != "file://") return {};
  std::string rest = url.substr(7);
  if (Lower(rest.substr(0, 9)) == "localhost") rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands. "%20" gives 2 * 16 + 0
    // = 32, a space.
    if (rest[i] == '%' && i + 2 < rest.size() && HexDigit(rest[i + 1]) >= 0 && HexDigit(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexDigit(rest[i + 1]) * 16 + HexDigit(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  return path;
}

// The picture's type by its first bytes; empty when it is none the editor takes.
std::string PictureType(const std::string& b) {
  if (b.rfind("\x89PNG\r\n\x1a\n", 0) == 0) return "image/png";
  if (b.rfind("\xFF\xD8\xFF", 0) == 0) return "image/jpeg";
  if (b.rfind("GIF8", 0) == 0) return "image/gif";
  // Two letters alone could open an ordinary text, so a bitmap must also be longer than its
  // 14-byte file header.
  if (b.rfind("BM", 0) == 0 && b.size() > 14) return "image/bmp";
  return {};
}

// The body's pictures on this computer become cid: references to inline parts, since the recipient cannot
// open our file addresses. Only pictures go: a file address to anything else (a body from elsewhere naming a
// private file) stops the message rather than sending that file.
std::string EmbedPictures(const std::string& html, const std::string& domain, std::vector<TInlinePicture>& pictures) {
  // The search runs on the lowered copy and the cutting on the original, at the same positions.
  // `copied` marks how far html has already gone into `out`; addresses that are skipped don't move
  // it, so they are carried over unchanged with the next piece.
  const std::string lower = Lower(html);
  std::string out;
  size_t copied = 0;
  for (size_t at = lower.find("src"); at != std::string::npos; at = lower.find("src", at + 3)) {
    // Skips names that merely end in src, such as data-src.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(lower[at - 1])) || lower[at - 1] == '-')) continue;
    size_t i = at + 3;
    while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
    if (i >= lower.size() || lower[i] != '=') continue;
    ++i;
    while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
    if (i >= lower.size()) break;
    // Without quotes the value runs to the next blank or ">"; with them, to the matching quote.
    const char quote = lower[i] == '"' || lower[i] == '\'' ? lower[i] : 0;
    const size_t start = quote ? i + 1 : i;
    size_t end = start;
    while (end < lower.size() && (quote ? lower[end] != quote : !std::isspace(static_cast<unsigned char>(lower[end])) &&
                                                                     lower[end] != '>'))
      ++end;
    std::string url = html.substr(start, end - start);
    for (const auto& [entity, c] : {std::pair{"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}})
      for (size_t e = url.find(entity); e != std::string::npos; e = url.find(entity, e + 1)) url.replace(e, std::strlen(entity), c);
    const std::string path = FileUrlPath(url);
    if (path.empty()) continue;
    // A picture already taken from the same path is reused, so a logo shown five times travels
    // once.
    auto known = std::find_if(pictures.begin(), pictures.end(), [&](const TInlinePicture& p) { return p.Path == path; });
    if (known == pictures.end()) {
      std::string bytes;
      try {
        bytes = ReadAttachment(path);
      } catch (const ESmtpError&) {
        throw ESmtpError("The picture " + path + " in the message cannot be read", TSmtpFailure::Attachment);
      }
      std::string type = PictureType(bytes);
      if (type.empty())
        throw ESmtpError("The file " + path + " in the message is not a picture", TSmtpFailure::Attachment);
      pictures.push_back({path, HexToken(12) + "@" + domain, std::move(type), std::move(bytes)});
      // push_back may move the vector's storage and leave `known` dangling, so it is set anew.
      known = std::prev(pictures.end());
    }
    out += html.substr(copied, start - copied) + "cid:" + known->ContentId;
    copied = end;
    at = end;
  }
  return out + html.substr(copied);
}

// What libcurl reads as the message.
struct TUpload {
  // Not owned: the message text must outlive the transfer.
  const std::string* data;
  size_t offset = 0;
};

// Hands out the next piece, at most what curl's buffer holds. Once everything is read n is 0,
// which tells curl that the message is complete.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
  auto* u = static_cast<TUpload*>(user);
  size_t n = std::min(size * count, u->data->size() - u->offset);
  std::memcpy(buffer, u->data->data() + u->offset, n);
  u->offset += n;
  return n;
}

// The server's answers, kept to name them in errors. What the client says (the login included) is never kept.
struct TConversation {
  std::string lastReply;
  // The start of a line whose end has not arrived yet, since curl may deliver a reply in pieces.
  std::string partial;
};

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  // curl also passes its own notes and everything sent through this hook; they are dropped here,
  // before anything is stored.
  if (type != CURLINFO_HEADER_IN) return 0;
  auto* c = static_cast<TConversation*>(user);
  c->partial.append(data, size);
  size_t end;
  while ((end = c->partial.find('\n')) != std::string::npos) {
    std::string line = c->partial.substr(0, end);
    c->partial.erase(0, end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // A reply line needs three digits and a separator to be worth keeping.
    if (line.size() < 4) continue;
    // Lines of one answer ("250-...") are joined; a new answer replaces the last one.
    if (!c->lastReply.empty() && c->lastReply.size() >= 4 && c->lastReply[3] == '-' &&
        c->lastReply.compare(0, 3, line, 0, 3) == 0)
      c->lastReply += " " + line.substr(4);
    else
      c->lastReply = line;
  }
  return 0;
}

// A joined reply still has the "-" of its first line, so "550-No such user" is shown as "550 No
// such user".
std::string Reply(const TConversation& c) {
  std::string r = c.lastReply;
  if (r.size() >= 4 && r[3] == '-') r[3] = ' ';
  return r;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
  std::string h = Lower(host);
  if (h.size() >= 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  return h == "localhost" || h == "127.0.0.1" || h == "::1" || h == "localhost.";
}

std::string EncodeHeaderWord(const std::string& text) {
  if (PrintableAscii(text)) return text;
  // Words of at most 45 bytes of UTF-8 (60 Base64 characters), never cutting a character in two.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // `end` steps back while it points at a UTF-8 continuation byte (10xxxxxx). With 44 ASCII
    // letters and then a two-byte character, 45 would fall inside that character, so the first
    // word takes 44 bytes and the next one begins with the whole character.
    size_t end = std::min(text.size(), i + 45);
    while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // A run of continuation bytes, which is not valid UTF-8, can push `end` all the way back to i.
    // Taking the full 45 bytes then keeps the loop moving.
    if (end == i) end = std::min(text.size(), i + 45);
    // "=?UTF-8?B?" and "?=" add 12 characters to at most 60 of Base64, giving 72, within the 75 an
    // encoded word may have. Readers ignore the fold between neighbouring words, so the text joins
    // up again.
    out += (out.empty() ? "" : "\r\n ") + std::string("=?UTF-8?B?") + crypto::Base64Encode(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

void CheckMailMessage(const TMailMessage& m) {
  auto refuse = [](const std::string& what) { throw ESmtpError(what, TSmtpFailure::Message); };
  // These values are written into headers, where a line break would begin a new header of the
  // value's own choosing.
  if (base::HasLineBreak(m.From) || base::HasLineBreak(m.FromDisplayName) || base::HasLineBreak(m.Subject))
    refuse("A header of the message holds a line break");
  if (!base::IsMailAddress(m.From)) refuse("The sender address \"" + m.From + "\" is not an e-mail address");
  for (const auto* list : {&m.To, &m.Cc, &m.Bcc})
    for (const auto& a : *list) {
      if (base::HasLineBreak(a)) refuse("A recipient address holds a line break");
      if (!a.empty() && !base::IsMailAddress(a)) refuse("The recipient address \"" + a + "\" is not an e-mail address");
    }
  // Runs on the filtered lists, so recipients that are all blank count as none. Bcc alone is
  // enough.
  if (Present(m.To).empty() && Present(m.Cc).empty() && Present(m.Bcc).empty()) refuse("The message has no recipient");
  for (const auto& path : m.Attachments)
    if (base::HasLineBreak(path)) refuse("An attachment's file name holds a line break");
}

// The parts nest as mixed (alternative (plain, related (HTML, pictures)), attachments), and a
// level is left out when it has nothing to hold: no HTML means a single text part, no pictures
// means no related, no attachments means no mixed.
std::string BuildMimeMessage(const TMailMessage& m) {
  CheckMailMessage(m);
  // Relies on the check above having found From to be an address, so there is a domain after the
  // last "@".
  std::string domain = m.From.substr(m.From.rfind('@') + 1);
  std::string out;
  out += "Date: " + DateHeader() + "\r\n";
  out += "From: " + Mailbox(m.FromDisplayName, m.From) + "\r\n";
  if (!Present(m.To).empty()) out += "To: " + AddressList(Present(m.To)) + "\r\n";
  if (!Present(m.Cc).empty()) out += "Cc: " + AddressList(Present(m.Cc)) + "\r\n";
  out += "Subject: " + EncodeHeaderWord(m.Subject) + "\r\n";
  out += "Message-ID: <" + HexToken(16) + "@" + domain + ">\r\n";
  out += "MIME-Version: 1.0\r\n";

  const std::string textType = "Content-Transfer-Encoding: quoted-printable\r\n";
  // `body` begins with its own Content-Type header. That lets it either continue the message's
  // headers directly or stand as the first part inside multipart/mixed.
  std::string body;
  if (m.HtmlBody.empty()) {
    body = "Content-Type: text/plain; charset=UTF-8\r\n" + textType + "\r\n" + QuotedPrintable(m.PlainBody);
  } else {
    const std::string alt = "alt-" + HexToken(12);
    body = "Content-Type: multipart/alternative; boundary=\"" + alt + "\"\r\n\r\n";
    // The plain text comes first because readers show the last alternative they can handle, which
    // should be the HTML.
    body += "--" + alt + "\r\nContent-Type: text/plain; charset=UTF-8\r\n" + textType + "\r\n" + QuotedPrintable(m.PlainBody);
    std::vector<TInlinePicture> pictures;
    // Must run before the HTML is encoded, since it changes the addresses in it, and before the
    // layout is chosen, since that depends on whether pictures were found.
    const std::string html = EmbedPictures(m.HtmlBody, domain, pictures);
    const std::string htmlPart = "Content-Type: text/html; charset=UTF-8\r\n" + textType + "\r\n" + QuotedPrintable(html);
    if (pictures.empty()) {
      body += "--" + alt + "\r\n" + htmlPart;
    } else {
      const std::string related = "rel-" + HexToken(12);
      body += "--" + alt + "\r\nContent-Type: multipart/related; type=\"text/html\"; boundary=\"" + related +
              "\"\r\n\r\n";
      body += "--" + related + "\r\n" + htmlPart;
      for (const TInlinePicture& p : pictures) {
        const std::string name = FileNameParameter(std::filesystem::path(p.Path).filename().string());
        body += "--" + related + "\r\n";
        body += "Content-Type: " + p.Type + "; name=" + name + "\r\n";
        body += "Content-ID: <" + p.ContentId + ">\r\n";
        body += "Content-Disposition: inline; filename=" + name + "\r\n";
        body += "Content-Transfer-Encoding: base64\r\n\r\n";
        body += Base64Lines(p.Bytes);
      }
      // The trailing "--" closes this level; the inner one has to be closed before the outer
      // boundary appears again.
      body += "--" + related + "--\r\n";
    }
    body += "--" + alt + "--\r\n";
  }
  if (m.Attachments.empty()) return out + body;

  const std::string mixed = "mix-" + HexToken(12);
  out += "Content-Type: multipart/mixed; boundary=\"" + mixed + "\"\r\n\r\n";
  out += "--" + mixed + "\r\n" + body;
  for (const auto& path : m.Attachments) {
    const std::string bytes = ReadAttachment(path);
    const std::string name = FileNameParameter(std::filesystem::path(path).filename().string());
    out += "--" + mixed + "\r\n";
    out += "Content-Type: " + ContentTypeFor(path) + "; name=" + name + "\r\n";
    out += "Content-Disposition: attachment; filename=" + name + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += Base64Lines(bytes);
  }
  out += "--" + mixed + "--\r\n";
  return out;
}

void SendMail(const TSmtpSettings& s, const TMailMessage& message) {
  // The host is pasted into a URL further down, where any of these characters would shift the
  // border between host, user and path.
  if (s.Host.empty() || base::HasLineBreak(s.Host) || s.Host.find_first_of("/@?# ") != std::string::npos)
    throw ESmtpError("No usable mail server is set", TSmtpFailure::Settings);
  if (s.Port <= 0 || s.Port > 65535) throw ESmtpError("The mail server's port " + std::to_string(s.Port) + " is not valid", TSmtpFailure::Settings);
  // On port 465 TLS starts with the connection. On other ports it begins as plain text and
  // switches by STARTTLS. Going without TLS takes three things together: Secure off, another port
  // than 465, and a loopback host. Secure off with a remote host still demands TLS.
  const bool implicitTls = s.Port == 465;
  const bool plain = !s.Secure && !implicitTls && IsLoopbackHost(s.Host);
  if (s.Authenticate && (s.UserName.empty() || s.Password.empty()))
    throw ESmtpError("The mail server needs a user name and a password", TSmtpFailure::Settings);
  const std::string mime = BuildMimeMessage(message);

  GlobalCurlInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
  if (!handle) throw ESmtpError("The mail client cannot start", TSmtpFailure::Failed);
  CURL* h = handle.get();
  // A bare IPv6 address needs brackets in a URL, or its colons would run into the port: "::1" with
  // port 25 gives "[::1]:25".
  std::string host = s.Host.find(':') != std::string::npos && s.Host.front() != '[' ? "[" + s.Host + "]" : s.Host;
  const std::string url = std::string(implicitTls ? "smtps://" : "smtp://") + host + ":" + std::to_string(s.Port);
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes curl give up when the server offers no STARTTLS, rather than go on
  // unencrypted.
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(plain ? CURLUSESSL_NONE : CURLUSESSL_ALL));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s.CaFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, s.CaFile.c_str());
  // At least one second. The options that count in whole seconds round up, so 1500 ms becomes
  // (1500 + 999) / 1000 = 2.
  const long timeout = std::max(1000, s.TimeoutMs);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout);
  curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, (timeout + 999) / 1000);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, (timeout + 999) / 1000);
  // 0 means no overall limit, and negative settings are treated the same way.
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(0, s.TotalTimeoutMs)));
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  if (s.Authenticate) {
    curl_easy_setopt(h, CURLOPT_USERNAME, s.UserName.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, s.Password.c_str());
  }
  const std::string from = "<" + message.From + ">";
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.c_str());
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(nullptr, curl_slist_free_all);
  for (const auto* list : {&message.To, &message.Cc, &message.Bcc})
    for (const auto& a : Present(*list)) {
      // On failure curl returns null and leaves the old list intact, still owned by `rcpt`, so the
      // throw frees it.
      curl_slist* next = curl_slist_append(rcpt.get(), ("<" + a + ">").c_str());
      if (!next) throw ESmtpError("Out of memory", TSmtpFailure::Failed);
      // The returned head is usually the pointer `rcpt` already holds. Calling reset without
      // release would free the list and then keep the dead pointer.
      rcpt.release();
      rcpt.reset(next);
    }
  // curl does not copy this list, so `rcpt` has to stay alive until the transfer is over.
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
  TUpload upload{&mime};
  curl_easy_setopt(h, CURLOPT_READFUNCTION, ReadUpload);
  curl_easy_setopt(h, CURLOPT_READDATA, &upload);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  // With the size known, curl can announce it to servers that support SIZE, and they can refuse
  // too large a message before it is sent.
  curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mime.size()));
  TConversation talk;
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);  // the debug hook below keeps only the server's answers
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &talk);
  char errorText[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode code = curl_easy_perform(h);
  if (code == CURLE_OK) return;
  // Read after the transfer, when the last reply is normally the one that explains the failure; it
  // is empty if the server never spoke.
  const std::string reply = Reply(talk);
  const std::string detail = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
  const std::string said = reply.empty() ? detail : detail + "; the server said: " + reply;
  const std::string where = s.Host + ":" + std::to_string(s.Port);
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      throw ESmtpError("The mail server " + where + " cannot be reached: " + detail, TSmtpFailure::Connect, reply);
    case CURLE_OPERATION_TIMEDOUT:
      throw ESmtpError("The mail server " + where + " did not answer in time: " + said, TSmtpFailure::TimedOut, reply);
    case CURLE_LOGIN_DENIED:
      throw ESmtpError("The mail server " + where + " refused the login: " + said, TSmtpFailure::Login, reply);
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
      throw ESmtpError("No secure connection to the mail server " + where + ": " + said, TSmtpFailure::Tls, reply);
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
      // A connection that broke after the server had spoken is judged by its reply below, since
      // servers often state a refusal and then hang up.
      if (reply.empty()) throw ESmtpError("The mail server " + where + " broke the connection: " + detail, TSmtpFailure::Failed);
      [[fallthrough]];
    default:
      // A refusal the server put in words (a 4xx or 5xx answer).
      if (!reply.empty() && (reply[0] == '4' || reply[0] == '5')) {
        // 535 and 534 are the replies for a failed or unsuitable login, so they count as Login
        // even when curl reported another code. "550 No such user" becomes Rejected, and a last
        // reply of "250 OK" leads to the general failure after this block.
        if (reply.compare(0, 3, "535") == 0 || reply.compare(0, 3, "534") == 0)
          throw ESmtpError("The mail server " + where + " refused the login: " + said, TSmtpFailure::Login, reply);
        throw ESmtpError("The mail server " + where + " refused the message: " + said, TSmtpFailure::Rejected, reply);
      }
      throw ESmtpError("The message could not be sent through " + where + ": " + said, TSmtpFailure::Failed, reply);
  }
}

}  // namespace net
