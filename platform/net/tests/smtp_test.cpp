// What the SMTP sender refuses by itself and how long it waits for a server that says nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/net/smtp.h"

namespace {

// A message that passes the checks. The tests change one thing at a time, so a refusal can be put
// down to that change.
net::TMailMessage Plain() {
  net::TMailMessage m;
  m.From = "sales@brul.example";
  m.To = {"buyer@customer.example"};
  m.Subject = "Quote";
  m.PlainBody = "Hello";
  return m;
}

TEST(Smtp, NonAsciiHeadersBecomeEncodedWordsThatNeverSplitACharacter) {
  EXPECT_EQ(net::EncodeHeaderWord("Quote 5"), "Quote 5");
  EXPECT_EQ(net::EncodeHeaderWord("f\xC3\xBCr"), "=?UTF-8?B?ZsO8cg==?=");
  // 44 ASCII letters and a two-byte letter: the second word starts with the whole letter.
  std::string long_text(44, 'a');
  // The 44 letters take 15 base64 groups, 60 characters. A 45th byte would still fit into them,
  // but it would be only the first half of the two-byte letter, so the whole letter moves on and
  // becomes "w7w=".
  long_text += "\xC3\xBC";
  EXPECT_EQ(net::EncodeHeaderWord(long_text).find("\r\n =?UTF-8?B?w7w=?="), 72u);  // after a word of 10 + 60 + 2
}

TEST(Smtp, MessagesThatMustNotGoOutAreRefused) {
  // True only for a failure of the kind Message; an ESmtpError of another kind counts as not
  // refused.
  auto refused = [](const net::TMailMessage& m) {
    try {
      net::BuildMimeMessage(m);
    } catch (const net::ESmtpError& e) {
      return e.Failure() == net::TSmtpFailure::Message;
    }
    return false;
  };
  net::TMailMessage m = Plain();
  EXPECT_FALSE(refused(m));
  // Empty entries are skipped, so a list of two of them is as good as no recipient.
  m.To = {"", ""};
  EXPECT_TRUE(refused(m));  // no recipient left
  m = Plain();
  // If this passed, the ">" would close the first address and the rest would read as a second
  // recipient.
  m.To = {"buyer@customer.example>, <victim@elsewhere.example"};
  EXPECT_TRUE(refused(m));
  m = Plain();
  // The line break would end the From header and let the rest stand as a Bcc header of its own.
  m.FromDisplayName = "Brul\nBcc: victim@elsewhere.example";
  EXPECT_TRUE(refused(m));
  m = Plain();
  m.Bcc = {"archive@brul.example"};
  const std::string mime = net::BuildMimeMessage(m);
  EXPECT_EQ(mime.find("archive@brul.example"), std::string::npos);  // Bcc recipients get no header
  EXPECT_TRUE(net::IsLoopbackHost("LocalHost"));
  EXPECT_TRUE(net::IsLoopbackHost("[::1]"));
  // Starts like the loopback address but is an ordinary host name, so comparing only the beginning
  // would be wrong.
  EXPECT_FALSE(net::IsLoopbackHost("127.0.0.1.example"));
}

// Undoes quoted-printable so that the HTML can be searched as text: "=3D" becomes "=", and a "="
// at a line's end vanishes together with the line break.
std::string DecodeQuotedPrintable(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Has to come before the hex case, where stoi would throw on the CR LF of a soft line break.
    if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
      i += 2;
    } else if (text[i] == '=' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Goes on one character after each hit, so overlapping hits count as well: "aa" is found twice in
// "aaa".
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A picture of the body goes once as an inline part that the HTML names by its Content-ID, whatever the
// address's escapes and however often the body shows it; a file address to a file that is no picture stops
// the message.
TEST(Smtp, BodyPicturesTravelAsInlinePartsNamedByContentId) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("brul-smtp-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The PNG signature and the start of its first chunk. The length of 16 is given because the
  // bytes contain zeros, at the first of which the string would otherwise end after 8.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  std::ofstream(folder / "our logo.png", std::ios::binary) << png;
  std::ofstream(folder / "notes.txt") << "private";
  // The address has the blank as %20 while the file's name has a real one; the inline part must
  // carry the real name.
  const std::string url = "file://" + (folder / "our%20logo.png").string();
  net::TMailMessage m = Plain();
  // The same picture twice, with different letter case and quotes, and a web link that must stay
  // as it is.
  m.HtmlBody = "<p>Hello <img src=\"" + url + "\" alt=\"logo\"> and again <IMG SRC='" + url +
               "'> <a href=\"https://brul.example/x.png\">x</a></p>";
  const std::string mime = net::BuildMimeMessage(m);
  EXPECT_EQ(mime.find("file://"), std::string::npos);
  EXPECT_NE(mime.find("Content-Type: multipart/related; type=\"text/html\""), std::string::npos) << mime;
  EXPECT_EQ(Count(mime, "Content-ID: <"), 1) << mime;
  std::smatch id;
  // The test cannot know the Content-ID beforehand, so it takes it from the message and looks for
  // it in the HTML.
  ASSERT_TRUE(std::regex_search(mime, id, std::regex("Content-ID: <([^>]+)>")));
  EXPECT_NE(mime.find("Content-Type: image/png; name=\"our logo.png\"\r\nContent-ID: <" + id[1].str() +
                      ">\r\nContent-Disposition: inline; filename=\"our logo.png\"\r\nContent-Transfer-Encoding: base64"),
            std::string::npos)
      << mime;
  const std::string htmlHead = "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n";
  const size_t htmlAt = mime.find(htmlHead);
  ASSERT_NE(htmlAt, std::string::npos);
  // The HTML part ends where the next boundary line of the multipart/related begins.
  const size_t htmlEnd = mime.find("\r\n--rel-", htmlAt);
  ASSERT_NE(htmlEnd, std::string::npos);
  const std::string html = DecodeQuotedPrintable(mime.substr(htmlAt + htmlHead.size(), htmlEnd - htmlAt - htmlHead.size()));
  // Both tags must name the one part, each with its own letter case and quotes kept.
  EXPECT_EQ(Count(html, "src=\"cid:" + id[1].str() + "\""), 1) << html;
  EXPECT_EQ(Count(html, "SRC='cid:" + id[1].str() + "'"), 1) << html;
  EXPECT_NE(html.find("href=\"https://brul.example/x.png\""), std::string::npos);

  auto failure = [&](const std::string& body) {
    net::TMailMessage bad = Plain();
    bad.HtmlBody = body;
    try {
      net::BuildMimeMessage(bad);
    } catch (const net::ESmtpError& e) {
      return e.Failure() == net::TSmtpFailure::Attachment;
    }
    return false;
  };
  // One file exists but holds plain text, the other does not exist; both must end as an Attachment
  // failure.
  EXPECT_TRUE(failure("<img src=\"file://" + (folder / "notes.txt").string() + "\">"));
  EXPECT_TRUE(failure("<img src=\"file://" + (folder / "gone.png").string() + "\">"));
  EXPECT_FALSE(failure("<p>No pictures</p>"));
  net::TMailMessage none = Plain();
  none.HtmlBody = "<p>No pictures</p>";
  EXPECT_EQ(net::BuildMimeMessage(none).find("multipart/related"), std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST(Smtp, ASilentServerEndsInATimeOut) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so the system picks a free one, which getsockname reads back for the
  // settings.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Nothing ever calls accept, yet the system completes the connection from the queue. The client
  // therefore gets through and then waits in vain for the server's greeting.
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  net::TSmtpSettings s;
  s.Host = "127.0.0.1";
  s.Port = ntohs(addr.sin_port);
  // Plain text is allowed here because the host is a loopback address.
  s.Secure = false;
  s.TimeoutMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  try {
    net::SendMail(s, Plain());
    ADD_FAILURE() << "sent to a server that never answered";
  } catch (const net::ESmtpError& e) {
    EXPECT_EQ(e.Failure(), net::TSmtpFailure::TimedOut) << e.what();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  close(listener);
}

}  // namespace
