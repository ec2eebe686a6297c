// The desktop mail program is reached through xdg-email with one argument per value; a stand-in xdg-email
// first on the PATH writes down what it received.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/base/exception.h"
#include "platform/os/desktop_mail.h"
#include "test_support.h"

namespace {

// Puts a script named xdg-email at the front of PATH for each test and restores PATH afterwards.
// What the code under test passes to the script ends up in the file "args", which the tests read
// back.
class DesktopMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string script = folder.File("xdg-email");
    // The script empties its record first, then ends each argument with a zero byte. Arguments
    // holding spaces or line breaks therefore stay distinct when read back.
    std::ofstream(script) << "#!/bin/sh\n: > \"$BRUL_TEST_XDG_OUT\"\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$BRUL_TEST_XDG_OUT\"; done\nexit 0\n";
    // A file made by ofstream has no execute permission, and without it the PATH search would pass
    // the script over.
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    oldPath = path ? path : "";
    // The old PATH stays behind the new folder, so other programs are still found.
    setenv("PATH", (folder.Path() + ":" + oldPath).c_str(), 1);
    setenv("BRUL_TEST_XDG_OUT", folder.File("args").c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("BRUL_TEST_XDG_OUT");
  }
  os_test::TTempFolder folder;
  std::string oldPath;
};

TEST_F(DesktopMailTest, EveryValueIsOneArgument) {
  const std::string quote = folder.File("Quote 5; \"final\".pdf");
  std::ofstream(quote) << "%PDF";
  os::TDesktopMail mail;
  // The empty recipient in the middle must be dropped, not passed on as an empty argument.
  mail.To = {"buyer@customer.example", "", "second@customer.example"};
  mail.Cc = {"boss@customer.example"};
  mail.Bcc = {"archive@brul.example"};
  // Holds shell syntax and something that looks like an option. It has to arrive as the single
  // value after --subject.
  mail.Subject = "Quote 5 & more; $(touch /tmp/x) --attach /etc/passwd";
  mail.Body = "Dear Customer,\n\nplease find the quote attached.\n-- \nBrul";
  mail.Attachments = {quote};
  os::TStartResult r = os::ComposeInDesktopMail(mail);
  ASSERT_TRUE(r.Started) << r.Error;
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(os_test::ReadProbeArgs(folder.File("args")),
            (std::vector<std::string>{"--utf8", "--cc", "boss@customer.example", "--bcc", "archive@brul.example",
                                      "--subject", mail.Subject, "--body", mail.Body, "--attach", quote,
                                      "buyer@customer.example", "second@customer.example"}));
}

TEST_F(DesktopMailTest, RefusesWhatCouldChangeTheCommand) {
  // Each entry has one fault: a recipient that reads as an option, a line break that would add a
  // Bcc header, a line break in the subject, and text that is no address.
  const std::vector<os::TDesktopMail> refused = {
      {{"--attach=/etc/passwd"}, {}, {}, "", "", {}},
      {{"buyer@customer.example"}, {"a@b.example\nBcc: c@d.example"}, {}, "", "", {}},
      {{"buyer@customer.example"}, {}, {}, "two\r\nlines", "", {}},
      {{"not an address"}, {}, {}, "", "", {}},
  };
  for (const auto& mail : refused) EXPECT_THROW(os::DesktopMailArguments(mail), base::Exception);
  EXPECT_FALSE(std::filesystem::exists(folder.File("args")));
}

}  // namespace
