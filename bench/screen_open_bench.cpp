// Every screen of the main menu and of the job-module launcher opened on the company of years
// (company_of_years.h) as the menu opens it, after a login, offscreen through Qt: from the command until its first
// page is shown and painted (a modal dialog when it comes up, the others once the command returns), the wall and
// CPU time of the process for each. The slowest twenty and the median are printed, and the README's rows of the
// slowest ten; goal every screen under 0.5 s wall, the median under 0.1 s.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/brulmain/install_areas.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "bench/company_of_years.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/qt/offscreen_ui.h"
#include "platform/ui/model/application.h"
#include "testing/ui/declining_dialogs.h"
#include "testing/ui/ui_script.h"

namespace screen_open_bench {

struct TOpening {
  std::string what, screens;  // the command, and the classes of the forms it showed
  double wall = 0, cpu = 0;
  std::string error;
};

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<ui::TForm*> ShownForms() {
  std::vector<ui::TForm*> forms;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (ui::TForm* f = ui::Application().Forms(i); f->Visible() && !f->Parent()) forms.push_back(f);
  return forms;
}

// The company after a login: the System database with the company registered, the second connection, the user,
// and every command and launcher screen the program installs.
struct TLoggedIn {
  std::unique_ptr<testing_support::TempDatabases> dbs = bench_support::CopyOfCompanyOfYears();
  std::unique_ptr<core::TdmVyx_IBO> ibo;

  TLoggedIn() {
    core::FreeDecimalSettings();
    core::TSysDBObj& sys = core::GetSysDBObj();
    sys.ConnectSystemDB(dbs->SystemPath(), false);
    sys.AssignMainDatabase(dbs->Company());
    sys.GetFingerPrint();
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs->CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
    core::SetCurrentUserNameSource([] { return std::string("ADMIN"); });
    shell::TLoginUtils::SetCurrentUserName("ADMIN");
    InstallAreaCommands();
  }
  ~TLoggedIn() {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    shell::ClearMenuCommands();
    for (int i = 0; i < coreui::kLinkScreenCount; ++i)
      coreui::TVyxFormLinker::Uninstall(static_cast<coreui::TLinkTarget>(i));
    coreui::TVyxFormLinker::Hooks() = {};
    core::SetCurrentUserNameSource(nullptr);
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    ibo.reset();
    core::FreeDecimalSettings();
    dbs.reset();
  }
};

std::vector<TOpening>& Openings() {
  static std::vector<TOpening> openings;
  return openings;
}

// Opens what `open` opens and times it to its first painted page; then cancels or frees what it showed.
TOpening Open(qtui::TOffscreenUi& qt, const std::string& what, const std::function<void()>& open) {
  TOpening o;
  o.what = what;
  const std::vector<ui::TForm*> before = ShownForms();
  bool timed = false;
  const auto wall0 = std::chrono::steady_clock::now();
  const double cpu0 = CpuSeconds();
  auto stop = [&](const std::vector<ui::TForm*>& forms) {
    if (timed) return;
    qt.Paint(forms);
    o.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    o.cpu = CpuSeconds() - cpu0;
    timed = true;
  };
  testing_support::TModalScript modal;
  modal.On<ui::TForm>([&](ui::TForm& form) {
    stop({&form});
    if (!o.screens.empty()) o.screens += ", ";
    o.screens += form.ClassName();
    form.SetModalResult(ui::mrCancel);
  });
  try {
    open();
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  std::vector<ui::TForm*> shown;
  for (ui::TForm* form : ShownForms())
    if (std::find(before.begin(), before.end(), form) == before.end()) shown.push_back(form);
  stop(shown);
  for (ui::TForm* form : shown) {
    if (!o.screens.empty()) o.screens += ", ";
    o.screens += form->ClassName();
  }
  for (ui::TForm* form : shown) form->Free();
  qt.Flush();
  return o;
}

// Made at the first opening, gone before the program's shared clean-up.
std::unique_ptr<qtui::TOffscreenUi> offscreen;

// BRUL_SCREENS, when set, opens only the commands and launcher screens it names (comma-separated), e.g. to
// profile one of them.
bool Chosen(const std::string& what) {
  const char* names = std::getenv("BRUL_SCREENS");
  if (!names || !*names) return true;
  const std::string list = "," + std::string(names) + ",";
  return list.find("," + what + ",") != std::string::npos;
}

// What comes before and after the loop is not timed.
// The openings that missed the goal of half a second.
std::ptrdiff_t OverHalfASecond(const std::vector<double>& walls) {
  return std::count_if(walls.begin(), walls.end(), [](double w) { return w >= 0.5; });
}

void OpenEveryScreen(benchmark::State& state) {
  if (!offscreen) offscreen = std::make_unique<qtui::TOffscreenUi>();
  qtui::TOffscreenUi& qt = *offscreen;
  auto company = std::make_unique<TLoggedIn>();
  testing_support::TDecliningDialogs dialogs;
  coreui::TVyxFormLinker::Hooks().showNotice = [](const std::string&, const std::string&) {};
  for (auto _ : state) {
    Openings().clear();
    for (const std::string& name : shell::MenuCommandNames())
      if (const shell::TMenuCommand* command = shell::FindMenuCommand(name); command && Chosen(name))
        Openings().push_back(Open(qt, name, [&] { (*command)(nullptr); }));
    for (int screen = 0; screen < coreui::kLinkScreenCount; ++screen)
      if (coreui::TVyxFormLinker::IsInstalled(static_cast<coreui::TLinkTarget>(screen)) &&
          Chosen("launcher " + std::to_string(screen)))
        Openings().push_back(Open(qt, "launcher " + std::to_string(screen),
                                  [&] { coreui::TVyxFormLinker::ShowScreen(screen, {}); }));
  }
  company.reset();
  std::vector<double> walls;
  for (const TOpening& o : Openings()) walls.push_back(o.wall);
  std::sort(walls.begin(), walls.end());
  if (walls.empty()) {
    state.SkipWithError("no screen opened");
    return;
  }
  state.counters["screens"] = static_cast<double>(walls.size());
  state.counters["median ms"] = 1000 * walls[walls.size() / 2];
  state.counters["slowest ms"] = 1000 * walls.back();
  state.counters["over 0.5 s"] = static_cast<double>(OverHalfASecond(walls));
}

BRUL_BENCHMARK(OpenEveryScreen)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BRUL_BENCH_AT_END([] {
  offscreen.reset();
  std::vector<TOpening> sorted = Openings();
  if (sorted.empty()) return;
  std::sort(sorted.begin(), sorted.end(), [](const TOpening& a, const TOpening& b) { return a.wall > b.wall; });
  std::vector<double> walls;
  for (const TOpening& o : sorted) walls.push_back(o.wall);
  const double median = walls[walls.size() / 2];
  std::fprintf(stderr, "%zu screens opened; median %.1f ms wall; the slowest twenty:\n", sorted.size(), 1000 * median);
  for (size_t i = 0; i < sorted.size() && i < 20; ++i)
    std::fprintf(stderr, "  %8.1f ms wall %8.1f ms CPU  %s (%s)%s%s\n", 1000 * sorted[i].wall, 1000 * sorted[i].cpu,
                 sorted[i].what.c_str(), sorted[i].screens.c_str(), sorted[i].error.empty() ? "" : ": ",
                 sorted[i].error.c_str());
  // The README's rows of the median and the slowest ten, which scripts/bench.sh passes on.
  const std::ptrdiff_t over = OverHalfASecond(walls);
  std::fprintf(stderr, "| `screen_open_bench` median of %zu screens | %.1f ms wall | | | <0.1 s | %s |\n", walls.size(),
               1000 * median, median < 0.1 ? "met" : "not met");
  std::fprintf(stderr, "| `screen_open_bench` screens over 0.5 s | %td | | | 0 | %s |\n", over,
               over == 0 ? "met" : "not met");
  for (size_t i = 0; i < sorted.size() && i < 10; ++i)
    std::fprintf(stderr, "| `screen_open_bench` %s (%s) | %.1f ms wall (%.1f ms CPU) | | | <0.5 s | %s |\n",
                 sorted[i].what.c_str(), sorted[i].screens.c_str(), 1000 * sorted[i].wall, 1000 * sorted[i].cpu,
                 sorted[i].wall < 0.5 ? "met" : "not met");
});

}  // namespace screen_open_bench
