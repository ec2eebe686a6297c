// The sender program against a small SMTP server on 127.0.0.1: what it delivers is read back by the server's
// own MIME parser; refusals end with their exit codes and reasons.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <tuple>

#include "apps/brulsend/brulsend.h"
#include "apps/brulsend/sender_token.h"
#include "apps/brulsend/tests/smtp_test_server.h"
#include "platform/crypto/crypto.h"
#include "platform/os/launch.h"
#include "platform/os/private_files.h"

// Given by the build (brul_build_paths).
extern const char* const BRULSEND_PATH;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the whole file in binary mode, so carriage returns and line feeds reach the comparisons as
// they were written.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test gets its own folder and its own server, so the messages counted by Received() come
// from that test alone. Send() hands a message to the real sender program, and Received() reads
// back what the server wrote down.
class BrulsendTest : public ::testing::Test {
 protected:
  // The folder for received messages has to exist before the server is given its path. A port of 0
  // means the server never reported one, and the fatal assertion then keeps the test body from
  // running.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "brulsend-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string and not a literal.
    dir_ = mkdtemp(pattern.data());
    fs::create_directories(dir_ / "received");
    server_ = std::make_unique<brulsend_test::TSmtpServer>(dir_ / "received", "mailer", "s3cret-pass");
    ASSERT_GT(server_->Port(), 0) << "python3 with aiosmtpd could not start";
    handOff_ = os::PrivateFolder("brulsend-test");
  }
  // The server is stopped first, so it no longer writes into the folder being deleted. With the
  // error code overload, a failed removal does not throw out of the teardown.
  void TearDown() override {
    server_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A complete message that the sender accepts; tests change one member and send it again. The
  // blank first entry in Cc is deliberate: the delivery test expects it to be dropped from the
  // recipients.
  json Message() const {
    return json{{"Host", "127.0.0.1"},
                {"Port", server_->Port()},
                {"Secure", false},
                {"Timeout", 10000},
                {"Authenticate", true},
                {"UserName", "mailer"},
                {"Password", "s3cret-pass"},
                {"From", "sales@brul.example"},
                {"FromDisplayName", "Brul Werke GmbH"},
                {"Subject", "Angebot f\xC3\xBCr M\xC3\xBCller \xE2\x80\x93 Nr. 5"},
                {"Body", "<p>Dear <b>Customer</b>,</p><ul><li>first</li><li>second</li></ul>"},
                {"To", {"buyer@customer.example"}},
                {"Cc", {"", "boss@customer.example"}},
                {"Bcc", {"archive@brul.example"}},
                {"Attachments", json::array()}};
  }

  // Writes the message file as the mail program does and runs the sender on it.
  int Send(const json& message, std::string* error = nullptr) {
    // The path is kept in a member so that a test can check afterwards whether the sender removed
    // the file.
    messageFile_ = os::WritePrivateFile(handOff_, "Email_", ".emaildata", message.dump());
    const std::string errorFile = (dir_ / "send.error").string();
    // Clears the reason left by an earlier Send() in the same test; otherwise a run that writes
    // none would seem to report the old one.
    fs::remove(errorFile);
    os::TStartResult r = os::StartProgram(BRULSEND_PATH, {brulsend::SenderToken(), messageFile_, errorFile}, true);
    EXPECT_TRUE(r.Started) << r.Error;
    // The caller's string is overwritten on each call and becomes empty when the sender left no
    // error file, so one string can serve a whole loop.
    if (error) *error = fs::exists(errorFile) ? ReadFile(errorFile) : std::string();
    return r.ExitCode;
  }

  // Reads 1.json, 2.json and so on, and stops at the first number that is missing. An empty result
  // therefore means that 1.json does not exist.
  std::vector<json> Received() const {
    std::vector<json> out;
    for (int i = 1; fs::exists(dir_ / "received" / (std::to_string(i) + ".json")); ++i)
      out.push_back(json::parse(ReadFile(dir_ / "received" / (std::to_string(i) + ".json"))));
    return out;
  }

  fs::path dir_;
  // The hand-off folder lies outside dir_, so TearDown does not clear it.
  std::string handOff_, messageFile_;
  std::unique_ptr<brulsend_test::TSmtpServer> server_;
};

TEST_F(BrulsendTest, DeliversHtmlPlainTextAndAttachment) {
  // Bytes a text transfer would spoil: a NUL, a bare line feed and a line of a single full stop.
  const std::string pdf = std::string("%PDF-1.4\n\0\x01\xff\r\n.\r\nend", 21);
  // The length 21 given above covers the literal's twenty characters and its closing NUL. Built
  // without a length, the string would end at the first NUL, after nine bytes.
  std::ofstream(dir_ / "Quote 5.pdf", std::ios::binary) << pdf;
  json m = Message();
  m["Attachments"] = {(dir_ / "Quote 5.pdf").string()};
  // Lines longer than a mail line, with characters beyond ASCII and a full stop at a break.
  std::string regards;
  // One round is 9 bytes in UTF-8, so thirty make a single run of 270 bytes without a line break.
  // The literal is split before the "e" because that letter would otherwise be read as another hex
  // digit of \x9F.
  for (int i = 0; i < 30; ++i) regards += "Gr\xC3\xBC\xC3\x9F" "e .";
  const std::string html = "<p>Dear <b>Customer</b>,</p><ul><li>first</li><li>second</li></ul><p>" + regards + "</p>";
  m["Body"] = html;
  std::string error;
  ASSERT_EQ(Send(m, &error), brulsend::kSent) << error;
  EXPECT_FALSE(fs::exists(messageFile_)) << "the message file with the password stays behind";

  std::vector<json> got = Received();
  ASSERT_EQ(got.size(), 1u);
  const json& r = got[0];
  EXPECT_EQ(r["mail_from"], "sales@brul.example");
  // The envelope lists To, Cc and Bcc in that order, without the blank Cc entry. The Bcc address
  // may appear here but not in the headers, which the next check covers.
  EXPECT_EQ(r["rcpt_tos"], json({"buyer@customer.example", "boss@customer.example", "archive@brul.example"}));
  EXPECT_FALSE(r["has_bcc_header"].get<bool>());
  EXPECT_EQ(r["subject"], "Angebot f\xC3\xBCr M\xC3\xBCller \xE2\x80\x93 Nr. 5");
  EXPECT_EQ(r["from"], "Brul Werke GmbH <sales@brul.example>");
  EXPECT_EQ(r["cc"], "boss@customer.example");
  EXPECT_EQ(r["html"], html);
  // The plain part is derived from the HTML: tags are gone, each list item starts with "* " on its
  // own line, and the long paragraph comes back unbroken.
  EXPECT_EQ(r["plain"], "Dear Customer,\r\n* first\r\n* second\r\n" + regards);
  ASSERT_EQ(r["attachments"].size(), 1u);
  EXPECT_EQ(r["attachments"][0]["filename"], "Quote 5.pdf");
  EXPECT_EQ(r["attachments"][0]["content_type"], "application/pdf");
  // The server passes attachment data as Base64 because bytes such as 0xFF cannot stand in a JSON
  // string. Decoding it allows a comparison byte by byte.
  EXPECT_EQ(crypto::Base64Decode(r["attachments"][0]["data"].get<std::string>()), pdf);
}

TEST_F(BrulsendTest, ARefusedLoginEndsWithItsCodeAndTheServersReply) {
  json m = Message();
  m["Password"] = "wrong-pass";
  std::string error;
  EXPECT_EQ(Send(m, &error), brulsend::kLogin);
  // 535 is the SMTP reply code for failed authentication; finding it shows that the server's own
  // answer reached the error file.
  EXPECT_NE(error.find("535"), std::string::npos) << error;
  EXPECT_EQ(error.find("wrong-pass"), std::string::npos) << "the password is written out";
  struct stat st {};
  ASSERT_EQ(stat((dir_ / "send.error").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type; 0600 lets the owner alone read and
  // write the reason.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(Received().empty());
}

// A line break inside a header value would let the rest of the value pass as a header or command
// of its own. The cases cover CRLF and a bare line feed, in single texts and in list entries,
// including a break at the very end.
TEST_F(BrulsendTest, LineBreaksInHeaderValuesAreRefusedBeforeAnythingIsSent) {
  struct TCase {
    const char* key;
    json value;
  } cases[] = {
      {"Subject", "Hello\r\nBcc: victim@elsewhere.example"},
      {"Subject", "Hello\nX-Injected: 1"},
      {"FromDisplayName", "Brul\r\nReply-To: thief@elsewhere.example"},
      {"To", {"buyer@customer.example\r\nBcc: victim@elsewhere.example"}},
      {"Cc", {"boss@customer.example\n"}},
      {"From", "sales@brul.example\r\nRCPT TO:<victim@elsewhere.example>"},
  };
  for (const auto& c : cases) {
    json m = Message();
    m[c.key] = c.value;
    std::string error;
    EXPECT_EQ(Send(m, &error), brulsend::kMessageRefused) << c.key << ": " << error;
    // A refused message file is removed just like a delivered one.
    EXPECT_FALSE(fs::exists(messageFile_));
  }
  EXPECT_TRUE(Received().empty());
}

TEST_F(BrulsendTest, RefusesWhatIsUnsafeToUse) {
  std::string error;
  // A secure connection is asked for and the server offers no STARTTLS: nothing goes out in plain text.
  json m = Message();
  m["Secure"] = true;
  EXPECT_EQ(Send(m, &error), brulsend::kTls) << error;
  // A message file others may read is not used, and it is removed all the same.
  const std::string open = os::WritePrivateFile(handOff_, "Email_", ".emaildata", Message().dump());
  // Widens the private file to be readable by group and others, the condition the sender has to
  // notice.
  chmod(open.c_str(), 0644);
  const std::string errorFile = (dir_ / "open.error").string();
  os::TStartResult r = os::StartProgram(BRULSEND_PATH, {brulsend::SenderToken(), open, errorFile}, true);
  EXPECT_EQ(r.ExitCode, brulsend::kMessageFileUnreadable);
  EXPECT_FALSE(fs::exists(open));
  // Not JSON, and a member of the wrong kind.
  const std::string bad = os::WritePrivateFile(handOff_, "Email_", ".emaildata", "{\"Host\": ");
  EXPECT_EQ(os::StartProgram(BRULSEND_PATH, {brulsend::SenderToken(), bad, errorFile}, true).ExitCode, brulsend::kMessageFileInvalid);
  m = Message();
  // To must be a list; a single string is valid JSON but the wrong kind.
  m["To"] = "buyer@customer.example";
  EXPECT_EQ(Send(m, &error), brulsend::kMessageFileInvalid) << error;
  // Numbers the settings cannot hold are refused, not cut to fit.
  const std::tuple<const char*, double, const char*> numbers[] = {
      {"Port", 1e10, "Port is out of range"},
      {"Port", 65536, "Port is out of range"},
      {"Port", -1, "Port is out of range"},
      {"Timeout", 1e10, "Timeout is out of range"},
      {"Timeout", -1e300, "Timeout is out of range"},
  };
  // 65536 is one above the highest port, 65535. The values are doubles, so they reach the sender
  // as floating-point numbers, and the reason must name the member at fault.
  for (const auto& [key, value, reason] : numbers) {
    m = Message();
    m[key] = value;
    EXPECT_EQ(Send(m, &error), brulsend::kMessageFileInvalid) << key << " " << value;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  EXPECT_EQ(os::StartProgram(BRULSEND_PATH, {}, true).ExitCode, brulsend::kUsage);
  EXPECT_TRUE(Received().empty());
}

}  // namespace

// The token is correct apart from one extra character at its end, so a comparison of the beginning
// alone would let it through.
TEST_F(BrulsendTest, AWrongTokenSendsNothing) {
  const std::string errorFile = (dir_ / "token.error").string();
  messageFile_ = os::WritePrivateFile(handOff_, "Email_", ".emaildata", Message().dump());
  EXPECT_EQ(os::StartProgram(BRULSEND_PATH, {brulsend::SenderToken() + "x", messageFile_, errorFile}, true).ExitCode,
            brulsend::kToken);
  EXPECT_TRUE(fs::exists(errorFile));
  EXPECT_TRUE(Received().empty());
  // TearDown does not clear the hand-off folder, so the test removes the file itself; a file
  // already gone is no error here.
  fs::remove(messageFile_);
}

TEST_F(BrulsendTest, TheMailProgramsEscapesReadAsTheirCharacters) {
  // An apostrophe and a vertical tab escaped as the mail program writes them; a backslash before an
  // apostrophe stays a backslash.
  json m = Message();
  // A placeholder, because dump() writes valid JSON and would never produce the escape \' by
  // itself.
  m["Subject"] = "@subject@";
  std::string file = m.dump();
  file.replace(file.find("\"@subject@\""), 11, "\"it\\'s \\\\\\' \\u00E9\"");
  messageFile_ = os::WritePrivateFile(handOff_, "Email_", ".emaildata", file);
  const std::string errorFile = (dir_ / "esc.error").string();
  EXPECT_EQ(os::StartProgram(BRULSEND_PATH, {brulsend::SenderToken(), messageFile_, errorFile}, true).ExitCode,
            brulsend::kSent);
  const std::vector<json> got = Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["subject"], "it's \\' \xC3\xA9");
  EXPECT_EQ(brulsend::StrictJson("\"a\\vb\""), "\"a\\u000Bb\"");
}
