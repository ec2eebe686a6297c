/*
 * Checks what OpenInBrowser hands to the configured opener, and which targets it refuses. The
 * fixture installs a probe program as the opener; Opened starts it through OpenInBrowser and reads
 * the recorded arguments back from out_. The refusal test instead looks for the absence of that
 * record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/browser.h"
#include "test_support.h"

namespace {

// The opener is the probe, which writes down the arguments it was given.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override { os::SetDocumentOpener({os_test::Probe(), "args", out_}); }
  void TearDown() override { os::SetDocumentOpener({}); }
  std::vector<std::string> Opened(const std::string& target) {
    // Removes the previous record, so the arguments read below can only come from this call.
    std::filesystem::remove(out_);
    os::TStartResult r = os::OpenInBrowser(target);
    EXPECT_TRUE(r.Started) << target << ": " << r.Error;
    return os_test::ReadProbeArgs(out_, true);
  }
  // Declared before out_, whose initializer uses it.
  os_test::TTempFolder tmp_;
  std::string out_ = tmp_.File("opened");
};

TEST_F(BrowserTest, WebAddressesGoToTheOpenerAsTheyStandAsOneArgument) {
  // A shell would split the first address at the space and the & and would run $(id); arriving as
  // one unchanged argument shows that none of this happened.
  for (std::string url : {"http://updates.example.com/downloads/setup 2.exe?x=1&y=$(id)",
                          "HTTPS://updates.example.com/checkforupdates/index.php?version=5.2.768.12"})
    EXPECT_EQ(Opened(url), std::vector<std::string>{url});
}

TEST_F(BrowserTest, ALocalFileGoesAsTheFileAddressOfItsAbsolutePath) {
  const std::string page = tmp_.File("-notes #1 & more.html");
  std::ofstream(page) << "<html><body>Release notes</body></html>";
  // A raw # would begin a fragment, so it becomes %23, the spaces %20 and the & %26. Behind the
  // folder's path the leading dash can no longer pass for an option.
  EXPECT_EQ(Opened(page), std::vector<std::string>{"file://" + tmp_.Path() + "/-notes%20%231%20%26%20more.html"});

  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(tmp_.Path());
  std::vector<std::string> relative = Opened("-notes #1 & more.html");
  // The current folder belongs to the whole process, so it is put back before the expectation
  // below.
  std::filesystem::current_path(previous);
  EXPECT_EQ(relative, std::vector<std::string>{"file://" + tmp_.Path() + "/-notes%20%231%20%26%20more.html"});
}

TEST_F(BrowserTest, OtherAddressesAndMissingFilesAreNotStarted) {
  for (std::string target : {"javascript:alert(1)", "mailto:sales@example.com", "vbscript:run", "",
                             "/nonexistent/brul/page.html", "--help"}) {
    os::TStartResult r = os::OpenInBrowser(target);
    EXPECT_FALSE(r.Started) << target;
    EXPECT_FALSE(r.Error.empty()) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(out_)) << "the opener never ran";
}

}  // namespace
