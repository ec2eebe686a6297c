// What the SMTP sender refuses by itself and how long it waits for a server that says nothing.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/net/smtp.h"

namespace {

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
  long_text += "\xC3\xBC";
  EXPECT_EQ(net::EncodeHeaderWord(long_text).find("\r\n =?UTF-8?B?w7w=?="), 72u);  // after a word of 10 + 60 + 2
}

TEST(Smtp, MessagesThatMustNotGoOutAreRefused) {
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
  m.To = {"", ""};
  EXPECT_TRUE(refused(m));  // no recipient left
  m = Plain();
  m.To = {"buyer@customer.example>, <victim@elsewhere.example"};
  EXPECT_TRUE(refused(m));
  m = Plain();
  m.FromDisplayName = "Brul\nBcc: victim@elsewhere.example";
  EXPECT_TRUE(refused(m));
  m = Plain();
  m.Bcc = {"archive@brul.example"};
  const std::string mime = net::BuildMimeMessage(m);
  EXPECT_EQ(mime.find("archive@brul.example"), std::string::npos);  // Bcc recipients get no header
  EXPECT_TRUE(net::IsLoopbackHost("LocalHost"));
  EXPECT_TRUE(net::IsLoopbackHost("[::1]"));
  EXPECT_FALSE(net::IsLoopbackHost("127.0.0.1.example"));
}

TEST(Smtp, ASilentServerEndsInATimeOut) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  net::TSmtpSettings s;
  s.Host = "127.0.0.1";
  s.Port = ntohs(addr.sin_port);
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
