#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/crypto/crypto.h"
#include "platform/net/http.h"
#include "platform/net/verified_download.h"

// Given by the build (brul_build_paths).
extern const char* const NET_TEST_DIR;

namespace {

namespace fs = std::filesystem;

// Starts a program found through PATH and returns without waiting; the caller must wait for the
// process. argv points into the strings of args, which is a copy, and ends with the null pointer
// that execvp needs.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[0], argv.data());
    // Reached only when execvp fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test process; 127 is the shell's code for a command not found.
    _exit(127);
  }
  return pid;
}

// Gives the exit code, or -1 when a signal ended the program, so a crash cannot pass for the 0
// that the set-up expects.
int RunToEnd(std::vector<std::string> args) {
  pid_t pid = Spawn(std::move(args));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string HexSha256(const std::string& bytes) { return crypto::ToHex(crypto::Sha256(bytes)); }

// One plain and one TLS server for the whole suite, both on loopback and ended with it.
class HttpTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    root_ = fs::temp_directory_path() / ("brul_net_test_" + std::to_string(getpid()));
    fs::create_directories(root_ / "files");
    const std::string cert = (root_ / "cert.pem").string(), key = (root_ / "key.pem").string();
    ASSERT_EQ(RunToEnd({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert}),
              0);
    const std::string script = std::string(NET_TEST_DIR) + "/http_test_server.py";
    plain_ = Start({"python3", script, (root_ / "plain.port").string(), (root_ / "files").string()}, "plain.port");
    tls_ = Start({"python3", script, (root_ / "tls.port").string(), (root_ / "files").string(), cert, key}, "tls.port");
  }
  static void TearDownTestSuite() {
    // Each server is waited for after its signal, so no process is left behind and none still uses
    // the folder when it is removed.
    for (pid_t pid : pids_) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pids_.clear();
    fs::remove_all(root_);
  }
  static int Start(std::vector<std::string> args, const std::string& portFile) {
    // The process is recorded before the wait, so the tear-down also ends a server that never
    // wrote its port file.
    pids_.push_back(Spawn(std::move(args)));
    // A loaded machine can take many seconds to start python and bind; a minute is the limit.
    for (int i = 0; i < 1200 && !fs::exists(root_ / portFile); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(root_ / portFile)) {
      ADD_FAILURE() << "the test server did not start";
      return 0;
    }
    return std::stoi(ReadFile(root_ / portFile));
  }
  static std::string Plain(const std::string& path) { return "http://127.0.0.1:" + std::to_string(plain_) + path; }
  static std::string Tls(const std::string& path) { return "https://127.0.0.1:" + std::to_string(tls_) + path; }
  // A client that trusts the test server's own certificate, as an installation with its own authority would.
  static void Trust(net::THttpClient& client) { client.Options.CaFile = (root_ / "cert.pem").string(); }
  // Returns the error the request raised, so a test can check its parts. A request that succeeds
  // is recorded as a test failure, and the stand-by error lets the test run on to its other
  // checks.
  static net::EHttpError Failure(net::THttpClient& client, const std::string& url) {
    try {
      client.Get(url);
    } catch (const net::EHttpError& e) {
      return e;
    }
    ADD_FAILURE() << url << " did not fail";
    return net::EHttpError("", net::THttpFailure::Failed);
  }

  static inline fs::path root_;
  static inline int plain_ = 0, tls_ = 0;
  static inline std::vector<pid_t> pids_;
};

TEST_F(HttpTest, GetReturnsTheBodyAndFollowsARedirect) {
  net::THttpClient client;
  net::THttpResponse hello = client.Get(Plain("/hello"));
  EXPECT_EQ(hello.Status, 200);
  EXPECT_EQ(hello.Body, "Hello from the update server\n");
  EXPECT_EQ(hello.ContentType, "text/plain");

  net::THttpResponse moved = client.Get(Plain("/redirect?to=/hello"));
  EXPECT_EQ(moved.Status, 200);
  EXPECT_EQ(moved.Body, "Hello from the update server\n");
  // The response names the address that answered in the end, not the one asked for.
  EXPECT_EQ(moved.Url, Plain("/hello"));
}

TEST_F(HttpTest, ErrorsSayWhatHappened) {
  net::THttpClient client;
  net::EHttpError missing = Failure(client, Plain("/missing"));
  EXPECT_EQ(missing.Failure(), net::THttpFailure::HttpStatus);
  EXPECT_EQ(missing.Status(), 404);
  EXPECT_EQ(missing.Reason(), "Not Found");
  EXPECT_NE(missing.Message().find("404 Not Found"), std::string::npos) << missing.Message();
  EXPECT_NE(missing.Message().find("/missing"), std::string::npos) << missing.Message();

  // With at most three redirects allowed, an endless chain ends in an error that mentions the
  // redirects, and not in a time-out.
  client.Options.MaxRedirects = 3;
  net::EHttpError loop = Failure(client, Plain("/loop"));
  EXPECT_EQ(loop.Failure(), net::THttpFailure::Failed);
  EXPECT_NE(loop.Message().find("redirect"), std::string::npos) << loop.Message();

  // The host and port belong to a running server, so the refusal is about the ftp scheme and not
  // about a failed connection.
  net::EHttpError unknown = Failure(client, "ftp://127.0.0.1:" + std::to_string(plain_) + "/hello");
  EXPECT_EQ(unknown.Failure(), net::THttpFailure::Refused) << unknown.Message();
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOut) {
  net::THttpClient client;
  // Two separate limits are tried on the same silent address: first one second without data, then,
  // with a second client, 300 ms for the whole request.
  client.Options.IdleTimeoutSeconds = 1;
  const auto start = std::chrono::steady_clock::now();
  net::EHttpError e = Failure(client, Plain("/hang"));
  EXPECT_EQ(e.Failure(), net::THttpFailure::TimedOut) << e.Message();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));

  net::THttpClient total;
  total.Options.TotalTimeoutMs = 300;
  EXPECT_EQ(Failure(total, Plain("/hang")).Failure(), net::THttpFailure::TimedOut);
}

TEST_F(HttpTest, ALargeDownloadGoesToAFileWithProgress) {
  net::THttpClient client;
  std::vector<std::pair<int64_t, int64_t>> calls;
  client.OnProgress = [&](int64_t received, int64_t total) {
    calls.emplace_back(received, total);
    return true;
  };
  const fs::path target = root_ / "big.bin";
  client.GetToFile(Plain("/big"), target.string());
  constexpr int64_t big = 50 * 1024 * 1024;
  ASSERT_EQ(static_cast<int64_t>(fs::file_size(target)), big);
  // The name with ".part" must be gone once the download is complete.
  EXPECT_FALSE(fs::exists(target.string() + ".part"));
  ASSERT_GT(calls.size(), 2u);
  // The last call has to report everything received, with both numbers at 52,428,800.
  EXPECT_EQ(calls.back(), std::make_pair(big, big));
  // Strictly rising: a call that repeats the former count fails the test too.
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_LT(calls[i - 1].first, calls[i].first) << "call " << i;
  // Spot checks of the pattern the server sends.
  std::ifstream in(target, std::ios::binary);
  // The byte at offset n is n % 256. Half of the size is a multiple of 256, so the four places
  // hold 0, 255, 77 and 255.
  for (int64_t at : {int64_t{0}, int64_t{65535}, big / 2 + 77, big - 1}) {
    in.seekg(at);
    EXPECT_EQ(static_cast<unsigned char>(in.get()), at % 256) << at;
  }
  fs::remove(target);
}

TEST_F(HttpTest, CancelEndsTheDownloadAndLeavesNoFile) {
  const fs::path target = root_ / "cancelled.bin";
  // A file that already has the target's name must outlive a cancelled download with its content
  // unchanged.
  WriteFile(target, "the former file");
  {
    net::THttpClient client;  // the progress handler says stop
    // Turns false once 1 MiB has arrived, long before the end of the 50 MiB file.
    client.OnProgress = [](int64_t received, int64_t) { return received < 1024 * 1024; };
    try {
      client.GetToFile(Plain("/big"), target.string());
      ADD_FAILURE() << "not cancelled";
    } catch (const net::EHttpError& e) {
      EXPECT_EQ(e.Failure(), net::THttpFailure::Cancelled) << e.Message();
    }
    EXPECT_EQ(ReadFile(target), "the former file");
    EXPECT_FALSE(fs::exists(target.string() + ".part"));
  }
  {
    net::THttpClient client;  // another thread says stop, while the server keeps it waiting
    std::atomic<bool> started{false};
    client.OnProgress = [&](int64_t, int64_t) {
      started = true;
      return true;
    };
    // Waits for the first progress call, so that Cancel meets a request under way and not one yet
    // to begin.
    std::thread canceller([&] {
      while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      client.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    net::EHttpError e = Failure(client, Plain("/hang"));
    // Joined before the checks and before the block ends, because the thread uses the client and
    // the flag by reference.
    canceller.join();
    EXPECT_EQ(e.Failure(), net::THttpFailure::Cancelled) << e.Message();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
}

TEST_F(HttpTest, HttpsIsVerifiedAgainstTheTrustedCertificates) {
  net::THttpClient system;  // the system's certificates do not know the test server's own
  net::EHttpError e = Failure(system, Tls("/hello"));
  EXPECT_EQ(e.Failure(), net::THttpFailure::Certificate) << e.Message();

  net::THttpClient trusting;
  Trust(trusting);
  EXPECT_EQ(trusting.Get(Tls("/hello")).Body, "Hello from the update server\n");
}

TEST_F(HttpTest, ADownloadToRunIsKeptOnlyOverHttpsWithTheMatchingChecksum) {
  const std::string good = "#!/bin/sh\necho installed\n", tampered = "#!/bin/sh\necho something else\n";
  WriteFile(root_ / "files" / "setup.sh", good);
  WriteFile(root_ / "files" / "setup.sh.sha256", HexSha256(good) + "  setup.sh\n");
  // The published digest belongs to the good script while the file holds the other one, so the two
  // cannot match. nosum.sh gets no checksum file at all.
  WriteFile(root_ / "files" / "patch.sh", tampered);
  WriteFile(root_ / "files" / "patch.sh.sha256", HexSha256(good) + "\n");
  WriteFile(root_ / "files" / "nosum.sh", good);

  net::THttpClient client;
  Trust(client);
  const fs::path target = root_ / "downloaded.sh";
  net::DownloadVerified(client, Tls("/files/setup.sh"), target.string());
  EXPECT_EQ(ReadFile(target), good);
  EXPECT_FALSE(client.Options.HttpsOnly) << "the client's own setting is back";
  // Removed so that a target found after a refused case below can only come from that case.
  fs::remove(target);

  // names is a piece of text the error message must contain, which shows that the refusal had the
  // expected reason.
  struct TCase {
    std::string url, names;
  };
  // The last two cases lead to the script that passed above with a matching checksum; they fail
  // only because plain HTTP is used, directly or after a redirect from HTTPS.
  const std::vector<TCase> refused = {
      {Tls("/files/patch.sh"), "SHA-256 checksum " + HexSha256(tampered) + " does not match the published checksum"},
      {Tls("/files/nosum.sh"), "SHA-256 checksum file"},
      {Plain("/files/setup.sh"), "HTTPS only"},
      {Tls("/redirect?to=" + Plain("/files/setup.sh")), "HTTPS only"},
  };
  for (const TCase& c : refused) {
    try {
      net::DownloadVerified(client, c.url, target.string());
      ADD_FAILURE() << c.url << " was accepted";
    } catch (const net::EHttpError& e) {
      EXPECT_EQ(e.Failure(), net::THttpFailure::Refused) << e.Message();
      EXPECT_NE(e.Message().find(c.names), std::string::npos) << e.Message();
    }
    // Neither the target nor the ".unchecked" file beside it may be left after a refusal.
    EXPECT_FALSE(fs::exists(target)) << c.url;
    EXPECT_FALSE(fs::exists(target.string() + ".unchecked")) << c.url;
  }
}

TEST(Checksum, TheDigestIsTheFirstWordOfTheFile) {
  const std::string digest(64, 'a');
  // A digest counts only as exactly 64 hex digits: 63 or 65 of them, a prefix before them or an
  // empty text give an empty result. Leading blanks are skipped and capitals come back in lower
  // case.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {digest, digest},
      {digest + "  setup.exe\n", digest},
      {"  " + std::string(64, 'B') + "\n", std::string(64, 'b')},
      {digest.substr(1), ""},
      {digest + "a", ""},
      {"sha256:" + digest, ""},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(net::ChecksumFromFile(text), expected) << text;
}

}  // namespace
