// Faults on the Firebird server while several users post: the server killed and started again, a user killed in the
// middle of a posting, a user cut from the network. Each user is a process of its own (scenario_user) with its own
// connection and login; the books are checked afterwards.
//
// These need the server the test command starts (BRUL_TEST_SERVER, BRUL_DB_USER, BRUL_DB_PASSWORD); the runs that kill
// or cut the server start one of their own (scripts/fb-server.sh), so that the other tests keep theirs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/tests/helper_process.h"
#include "scenarios/books.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_SCENARIO_USER;
extern const char* const BRUL_FB_SERVER_SCRIPT;

using testing_support::HelperProcess;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A port nobody listens on at the moment, for a server of the test's own next to the test command's.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

// A Firebird server of the test's own (scripts/fb-server.sh), in the network namespace of the thread that starts it.
// While it runs, the test's process and the users it starts log in with its password.
class TPrivateServer {
 public:
  explicit TPrivateServer(const std::string& settings) : folder_(testing_support::MakeTempFolder("brul-fault")) {
    const std::string run = folder_ + "/server";
    started_ = std::system((settings + " bash '" + BRUL_FB_SERVER_SCRIPT + "' start '" + run + "' 2>'" + folder_ +
                            "/start.err'")
                               .c_str()) == 0;
    if (!started_) return;
    std::ifstream env(run + "/env");
    for (std::string line; std::getline(env, line);)
      if (const size_t eq = line.find('='); eq != std::string::npos) env_[line.substr(0, eq)] = line.substr(eq + 1);
    for (const char* name : {"BRUL_DB_USER", "BRUL_DB_PASSWORD"}) {
      const char* was = std::getenv(name);
      saved_[name] = was ? std::optional<std::string>(was) : std::nullopt;
      setenv(name, env_[name].c_str(), 1);
    }
  }
  ~TPrivateServer() {
    for (const auto& [name, value] : saved_) value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::system(("bash '" + std::string(BRUL_FB_SERVER_SCRIPT) + "' stop '" + folder_ + "/server'").c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TPrivateServer(const TPrivateServer&) = delete;
  TPrivateServer& operator=(const TPrivateServer&) = delete;

  bool Started() const { return started_; }
  // What the start said, for a failure's message.
  std::string StartError() const {
    std::ifstream f(folder_ + "/start.err");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  std::string Server() const { return env_.at("BRUL_TEST_SERVER"); }
  std::string Port() const { return Server().substr(Server().find('/') + 1); }
  pid_t Pid() const {
    std::ifstream f(folder_ + "/server/pid");
    pid_t pid = 0;
    f >> pid;
    return pid;
  }
  bool Restart() {
    return std::system(
               ("bash '" + std::string(BRUL_FB_SERVER_SCRIPT) + "' restart '" + folder_ + "/server'").c_str()) == 0;
  }

 private:
  std::string folder_;
  bool started_ = false;
  std::map<std::string, std::string> env_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// What one user's process said up to its end.
struct TUserLines {
  long posted = 0;                     // the last round it said was posted
  std::vector<std::string> conflicts;  // conflicts it rolled back and tried again
  std::string failure;                 // after "failed: ", with the engine's text on the lines after it
  bool done = false;
};

// Reads a user's lines until it says "done" or fails (then to its end, for the rest of the engine's text).
TUserLines FollowUser(HelperProcess& p, const std::function<void(long)>& onPosted = {}) {
  TUserLines run;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::string line = p.ReadLine(std::chrono::seconds(120));
    if (line.empty()) break;
    if (!run.failure.empty()) {
      run.failure += "\n" + line;
    } else if (line.rfind("posted ", 0) == 0) {
      run.posted = std::stol(line.substr(7));
      if (onPosted) onPosted(run.posted);
    } else if (line.rfind("conflict: ", 0) == 0) {
      run.conflicts.push_back(line.substr(10));
    } else if (line.rfind("failed: ", 0) == 0) {
      run.failure = line.substr(8);
    } else if (line == "done") {
      run.done = true;
      break;
    }
  }
  return run;
}

void ExpectExplained(const TUserLines& run) {
  for (const std::string& c : run.conflicts)
    EXPECT_NE(c.find("another user"), std::string::npos) << "a conflict reached the user unexplained: " << c;
}

// The company on a server with the stock the users post: item RAW, locations MAIN and DOCK. Each round of a user
// receives 3 RAW at MAIN and moves 1 to DOCK, in one transaction.
class TStockCompany {
 public:
  explicit TStockCompany(const std::string& server) : dbs_(server) {
    for (const char* loc : {"MAIN", "DOCK"})
      dbs_.Company().Execute("INSERT INTO LOCATIONS (LOCID) VALUES (?)", {base::Variant(std::string(loc))});
    dbs_.Company().Execute(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATION, AVGCOST, COST) VALUES ('RAW', "
        "'Bought part', 'EA', 'MAIN', 4, 4)");
  }

  // A user of the company; `program` puts another program in front of it (a namespace's nsenter).
  std::unique_ptr<HelperProcess> StartUser(const std::vector<std::string>& args,
                                           const std::vector<std::string>& program = {},
                                           const std::string& location = "") {
    HelperProcess::Options options;
    std::vector<std::string> all = program;
    all.push_back(BRUL_SCENARIO_USER);
    options.program = all.front();
    all.erase(all.begin());
    all.push_back(location.empty() ? dbs_.CompanyLocation() : location);
    all.insert(all.end(), args.begin(), args.end());
    return std::make_unique<HelperProcess>(all, options);
  }

  std::string Path() const { return dbs_.CompanyPath(); }

  // A new connection and transaction, so that every user's commit shows (and the server may have restarted).
  db::TDatabase& Reopened() {
    db::TDatabase& company = dbs_.Company();
    company.Close();
    company.Open();
    return company;
  }
  double Rows(const std::string& user) {
    return scenarios::Number(Reopened(), "select count(*) from ITEMH where REFERENCE = :P1", {base::Variant(user)});
  }
  // The books hold the given number of whole rounds on RAW, and everything else a company's books keep.
  void CheckRounds(double rounds, const std::string& step) {
    db::TDatabase& company = Reopened();
    EXPECT_EQ(scenarios::Number(company, "select count(*) from ITEMH"), 3 * rounds) << step;
    scenarios::CheckBooks(company, {{{"RAW", "MAIN"}, 2 * rounds}, {{"RAW", "DOCK"}, rounds}}, step);
  }

 private:
  testing_support::TempDatabases dbs_;
};

class ServerFaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = testing_support::NoTestServer(); !why.empty()) GTEST_SKIP() << why;
  }
};

// Four users post rounds on one item; the server is killed by its pid in the middle and started again on the same
// files. Each user fails once with the engine's text, connects again and goes on; the books hold every committed round
// whole and once. The round a user had sent when the server died may or may not have been committed: that one counts
// either way, but never half.
TEST_F(ServerFaultTest, TheServerKilledMidLoadAndStartedAgainLeavesEachUserOneFailureAndTheBooksWhole) {
  TPrivateServer server("BRUL_FB_PORT=" + std::to_string(FreePort()));
  ASSERT_TRUE(server.Started()) << server.StartError();
  TStockCompany company(server.Server());
  const std::vector<std::string> users = {"ANN", "BOB", "CARL", "DORA"};

  std::vector<std::unique_ptr<HelperProcess>> first;
  for (const std::string& u : users) first.push_back(company.StartUser({u, "100000"}));
  std::atomic<int> warmedUp{0};
  std::vector<TUserLines> before(users.size());
  std::vector<std::thread> followers;
  for (size_t i = 0; i < users.size(); ++i)
    followers.emplace_back([&, i] {
      before[i] = FollowUser(*first[i], [&](long posted) {
        if (posted == 3) ++warmedUp;
      });
    });
  const auto startedAt = Clock::now();
  while (warmedUp < static_cast<int>(users.size()) && SecondsSince(startedAt) < 60)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (warmedUp < static_cast<int>(users.size())) {
    for (auto& u : first) u->Kill();
    for (auto& f : followers) f.join();
    FAIL() << "the users did not all get going";
  }
  EXPECT_EQ(kill(server.Pid(), SIGKILL), 0);
  const auto killedAt = Clock::now();
  for (auto& f : followers) f.join();
  const double failedWithin = SecondsSince(killedAt);
  for (size_t i = 0; i < users.size(); ++i) {
    SCOPED_TRACE(users[i] + " when the server died");
    EXPECT_FALSE(before[i].done);
    EXPECT_EQ(first[i]->Wait(), 1);
    EXPECT_NE(Lower(before[i].failure).find("connection"), std::string::npos)
        << "the failure does not give the engine's reason: " << before[i].failure;
    ExpectExplained(before[i]);
  }
  EXPECT_LT(failedWithin, 10) << "the users did not notice the server's death at once";
  std::printf("%s was told: %s\n", users[0].c_str(), before[0].failure.c_str());

  ASSERT_TRUE(server.Restart());
  const auto restartedAt = Clock::now();
  constexpr long More = 5;
  std::vector<std::unique_ptr<HelperProcess>> again;
  for (const std::string& u : users) again.push_back(company.StartUser({u, std::to_string(More)}));
  std::vector<TUserLines> after(users.size());
  followers.clear();
  for (size_t i = 0; i < users.size(); ++i) followers.emplace_back([&, i] { after[i] = FollowUser(*again[i]); });
  for (auto& f : followers) f.join();
  std::printf(
      "the server died after %ld rounds; the users failed within %.2f s and went on %.1f s after the restart\n",
      [&] {
        long n = 0;
        for (const TUserLines& r : before) n += r.posted;
        return n;
      }(),
      failedWithin, SecondsSince(restartedAt));

  double rounds = 0;
  for (size_t i = 0; i < users.size(); ++i) {
    SCOPED_TRACE(users[i] + " after the restart");
    EXPECT_TRUE(after[i].done) << after[i].failure;
    EXPECT_EQ(again[i]->Wait(), 0);
    ExpectExplained(after[i]);
    const double rows = company.Rows(users[i]);
    EXPECT_EQ(static_cast<long>(rows) % 3, 0) << "a round was half written";
    const double userRounds = rows / 3, said = static_cast<double>(before[i].posted + More);
    EXPECT_TRUE(userRounds == said || userRounds == said + 1)
        << userRounds << " rounds in the books, " << said << " said posted: a round was lost or doubled";
    rounds += userRounds;
  }
  company.CheckRounds(rounds, "the server's restart");
}

// What a connection's statement raised: "lost" for a broken connection, "" when it went through, else the text.
std::string Outcome(const std::function<void()>& work) {
  try {
    work();
  } catch (const db::EDatabaseError& e) {
    return e.ConnectionLost() ? "lost" : e.what();
  }
  return {};
}

// The server restarted under a running program: its one connection fails once where it was, then opens again by
// itself on the next action. The transaction it had is gone whole (refused until rolled back, none of it written),
// and a list it had read keeps its rows.
TEST_F(ServerFaultTest, AConnectionOpensAgainOnTheNextActionAfterTheServerRestarts) {
  TPrivateServer server("BRUL_FB_PORT=" + std::to_string(FreePort()));
  ASSERT_TRUE(server.Started()) << server.StartError();
  testing_support::TempDatabases dbs(server.Server());
  db::TDatabase& company = dbs.Company();
  for (const char* name : {"A", "B", "C"}) company.Execute("insert into ICATEG (CATEGORY) values (?)", {name});
  auto restart = [&] {
    EXPECT_EQ(kill(server.Pid(), SIGKILL), 0);
    ASSERT_TRUE(server.Restart());
  };
  auto count = [&] {
    return scenarios::Number(company, "select count(*) from ICATEG where CATEGORY starting with 'HALF'");
  };
  db::TQuery shown;
  shown.SetDatabase(&company);
  shown.SQL = "select CATEGORY from ICATEG order by CATEGORY";
  shown.Open();
  shown.Last();  // the list as a screen showed it, every row read

  company.StartTransaction();
  company.Execute("insert into ICATEG (CATEGORY) values ('HALF1')");
  restart();
  EXPECT_EQ(Outcome([&] { company.Execute("insert into ICATEG (CATEGORY) values ('HALF2')"); }), "lost");
  EXPECT_EQ(Outcome([&] { company.Commit(); }), "lost");
  EXPECT_TRUE(company.InTransaction());
  EXPECT_EQ(Outcome([&] { company.Rollback(); }), "");
  EXPECT_FALSE(company.InTransaction());
  EXPECT_EQ(count(), 0);
  std::string rows;
  for (shown.First(); !shown.Eof(); shown.Next()) rows += base::Trim(shown.Fields(0).AsString());
  EXPECT_EQ(rows, "ABC");
  EXPECT_EQ(Outcome([&] { company.Execute("insert into ICATEG (CATEGORY) values ('AFTER')"); }), "");

  // Outside a transaction: the first statement fails, the next one and a query read before go on.
  restart();
  EXPECT_EQ(Outcome([&] { company.Execute("insert into ICATEG (CATEGORY) values ('LOST')"); }), "lost");
  EXPECT_EQ(Outcome([&] { company.Execute("insert into ICATEG (CATEGORY) values ('HALF3')"); }), "");
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Outcome([&] {
              shown.Close();
              shown.Open();
            }),
            "");
  EXPECT_EQ(shown.RecordCount(), 5);
}

// A user killed while his posting holds the item's row: the others, waiting on it with the usual lock timeout, post as
// soon as he is gone (well before their wait would have run out), and none of his rows stays.
TEST_F(ServerFaultTest, AUserKilledMidPostingHoldsTheOthersOnlyUntilHeDies) {
  TStockCompany company(std::getenv("BRUL_TEST_SERVER"));
  auto carl = company.StartUser({"CARL", "hold"});
  ASSERT_EQ(carl->ReadLine(std::chrono::seconds(60)), "midway");
  const std::vector<std::string> users = {"ANN", "BOB", "DORA"};
  constexpr long Rounds = 5;
  constexpr double LockWait = 10;
  std::vector<std::unique_ptr<HelperProcess>> others;
  for (const std::string& u : users)
    others.push_back(company.StartUser({u, std::to_string(Rounds), std::to_string(static_cast<int>(LockWait))}));
  std::atomic<bool> killed{false};
  Clock::time_point killedAt;
  std::vector<double> wentOn(users.size(), -1);
  std::vector<TUserLines> runs(users.size());
  std::vector<std::thread> followers;
  for (size_t i = 0; i < users.size(); ++i)
    followers.emplace_back([&, i] {
      runs[i] = FollowUser(*others[i], [&, i](long posted) {
        if (posted == 1) wentOn[i] = killed ? SecondsSince(killedAt) : -2;
      });
    });
  // Long enough for every user to be waiting on CARL's row.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  killedAt = Clock::now();
  killed = true;
  EXPECT_TRUE(carl->Stop(SIGKILL));
  for (auto& f : followers) f.join();
  for (size_t i = 0; i < users.size(); ++i) {
    SCOPED_TRACE(users[i]);
    EXPECT_TRUE(runs[i].done) << runs[i].failure;
    EXPECT_EQ(others[i]->Wait(), 0);
    ExpectExplained(runs[i]);
    EXPECT_GE(wentOn[i], 0) << "posted while CARL held the item (-2), or never (-1)";
    EXPECT_LT(wentOn[i], LockWait / 2) << "went on only when the lock wait ran out, not when CARL died";
    std::printf("%s went on %.3f s after CARL was killed\n", users[i].c_str(), wentOn[i]);
  }
  EXPECT_EQ(company.Rows("CARL"), 0) << "the killed posting left rows";
  company.CheckRounds(static_cast<double>(Rounds * users.size()), "a user killed mid-posting");
}

// A user cut from the network in the middle of a posting, while he holds the item's row. The server and the other users
// run in a network namespace of the test's own with the settings the README gives (keepalive 4/1/3, tcp_retries2 4);
// the cut user in another, joined to it by a veth pair whose link is brought down. The server notices the dead
// connection within the settings' limit, rolls his posting back, and the other user posts the item.
//
// Cut idle, the user has had his answer and said so: the keepalive's probes go unanswered. Cut while his answer is on
// its way (he waits on ANN's row, is cut, then ANN dies and the server answers him): the server resends the answer
// until tcp_retries2 gives up, and the keepalive waits meanwhile.
class ServerCutTest : public ServerFaultTest {
 protected:
  static constexpr int Idle = 4, Interval = 1, Probes = 3, Retries = 4;

  void CutMidPosting(bool answerOnItsWay) {
    if (const std::string why = NoNetworkNamespaces(); !why.empty())
      GTEST_SKIP() << "The cut-connection run cannot run here: " << why;
    std::string skipped;
    // A network namespace is a thread's: everything of the server's side runs on this thread, and the processes it
    // starts inherit the namespace.
    std::thread side([&] {
      if (unshare(CLONE_NEWNET) != 0) {
        skipped = std::string("no network namespace of its own (") + std::strerror(errno) + ")";
        return;
      }
      RunCut(answerOnItsWay, skipped);
    });
    side.join();
    if (!skipped.empty()) GTEST_SKIP() << "The cut-connection run cannot run here: " << skipped;
  }

 private:
  // Why the run cannot run here, or empty.
  static std::string NoNetworkNamespaces() {
    if (geteuid() != 0) return "it needs root, to make network namespaces";
    for (const char* tool : {"ip", "nsenter"})
      if (Which(tool).empty()) return std::string("the program ") + tool + " is missing";
    return {};
  }
  static std::string Which(const std::string& tool) {
    std::FILE* p = popen(("command -v " + tool + " 2>/dev/null").c_str(), "r");
    char buf[512] = {};
    const bool got = p && std::fgets(buf, sizeof buf, p);
    if (p) pclose(p);
    std::string path = got ? buf : "";
    while (!path.empty() && std::isspace(static_cast<unsigned char>(path.back()))) path.pop_back();
    return path;
  }

  void RunCut(bool answerOnItsWay, std::string& skipped) {
    // The cut user's namespace, held by a child that waits to be killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      const char ok = unshare(CLONE_NEWNET) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      pause();
      _exit(0);
    }
    char ok = 'n';
    (void)!read(ready[0], &ok, 1);
    close(ready[0]);
    close(ready[1]);
    struct TKillHolder {
      pid_t pid;
      ~TKillHolder() {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } killHolder{holder};
    if (ok != 'y') {
      skipped = "the cut user's network namespace could not be made";
      return;
    }
    const std::string in = "nsenter -t " + std::to_string(holder) + " -n ";
    ASSERT_EQ(
        std::system(("ip link set lo up && ip link add vs type veth peer name vc netns " + std::to_string(holder) +
                     " && ip addr add 10.219.0.1/24 dev vs && ip link set vs up && " + in + "ip link set lo up && " +
                     in + "ip addr add 10.219.0.2/24 dev vc && " + in + "ip link set vc up")
                        .c_str()),
        0);
    TPrivateServer server("BRUL_FB_BIND=any BRUL_FB_KEEPALIVE=" + std::to_string(Idle) + "/" +
                          std::to_string(Interval) + "/" + std::to_string(Probes) +
                          " BRUL_FB_TCP_RETRIES=" + std::to_string(Retries));
    ASSERT_TRUE(server.Started()) << server.StartError();
    TStockCompany company(server.Server());
    const std::vector<std::string> acrossTheLink = {Which("nsenter"), "-t", std::to_string(holder), "-n", "--"};
    const std::string remote = "10.219.0.1/" + server.Port() + ":" + company.Path();
    std::unique_ptr<HelperProcess> ann, carl;
    Clock::time_point cutAt;
    double limit = 0;
    if (!answerOnItsWay) {
      carl = company.StartUser({"CARL", "hold"}, acrossTheLink, remote);
      ASSERT_EQ(carl->ReadLine(std::chrono::seconds(60)), "midway");
      // Time for his acknowledgement of the answer to leave: the connection is idle when it is cut.
      std::this_thread::sleep_for(std::chrono::seconds(1));
      ASSERT_EQ(std::system((in + "ip link set vc down").c_str()), 0);
      cutAt = Clock::now();
      limit = Idle + Interval * Probes;
    } else {
      ann = company.StartUser({"ANN", "hold"});
      ASSERT_EQ(ann->ReadLine(std::chrono::seconds(60)), "midway");
      carl = company.StartUser({"CARL", "hold", "60"}, acrossTheLink, remote);
      // Long enough for CARL to be waiting on ANN's row.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ASSERT_EQ(std::system((in + "ip link set vc down").c_str()), 0);
      cutAt = Clock::now();
      EXPECT_TRUE(ann->Stop(SIGKILL));
      // The kernel's bound on resending: the retries' timeouts from 200 ms, each doubled, at most 120 s.
      for (double rto = 0.2, i = 0; i <= Retries; ++i, rto = std::min(2 * rto, 120.0)) limit += rto;
    }
    // BOB waits a second at a time for the item, and tries again after each conflict.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto bob = company.StartUser({"BOB", "2", "1"});
    double wentOn = -1;
    const TUserLines run = FollowUser(*bob, [&](long posted) {
      if (posted == 1) wentOn = SecondsSince(cutAt);
    });
    EXPECT_TRUE(run.done) << run.failure;
    EXPECT_EQ(bob->Wait(), 0);
    EXPECT_FALSE(run.conflicts.empty()) << "BOB was never held up: the cut user held nothing";
    ExpectExplained(run);
    std::printf("BOB posted the item %.1f s after CARL's connection was cut %s (limit %.1f s)\n", wentOn,
                answerOnItsWay ? "while his answer was on its way" : "idle", limit);
    EXPECT_GE(wentOn, 0);
    // Within 10 s either way, where the kernel's defaults take about 15 minutes cut with an answer on its way and
    // more than two hours cut idle.
    EXPECT_LT(wentOn, 10) << "the cut connection kept its locks past the set-up's limit of " << limit << " s";
    carl->Kill();
    for (const char* user : {"ANN", "CARL"}) EXPECT_EQ(company.Rows(user), 0) << user << "'s posting left rows";
    company.CheckRounds(2, "a user cut from the network mid-posting");
  }
};

TEST_F(ServerCutTest, AUserCutIdleMidPostingFreesTheItemWithinTheKeepaliveLimit) { CutMidPosting(false); }

TEST_F(ServerCutTest, AUserCutWhileHisAnswerIsOnItsWayFreesTheItemWithinTheResendLimit) { CutMidPosting(true); }

}  // namespace
