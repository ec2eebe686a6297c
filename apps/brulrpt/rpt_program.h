#pragma once
// brulrpt's start-up: the command line (launch token, database, report code, key), its checks, the
// application title and the one window of the code, and F1 help. Each report is one run of the program;
// it ends when its window closes.
//
//   code      title                     window class      caption
//   PEI       Invoicing Worksheet       TfrmMainPEI       Invoice Listing
//   PEW       GL Posting Worksheet      TfrmMainPEW       GL Posting Worksheet
//   IVAL      Inventory Value Report    TfrmMainIVAL      Inventory Value Report
//   GLJOUR    GL Journal Report         TfrmMainGLJOUR    GL Journal Report        (mode GLJOUR)
//   GLPESUMM  Batch History Report      TfrmMainGLJOUR    GL Journal Report        (mode GLPESUMM)
//   TRAV      Shop Traveler             TfrmMainTRAV      Job Travelers
//   BOM       Print BOM                 TfrmMainBOM       Print Bills of Material  (report mode BOM)
//   CBOM      Costed BOM                TfrmMainBOM       Print Bills of Material  (report mode CBOM)
//   BOMIMP    Import BOM                TfrmMainBOMIMP    Import Bills of Material (mode BOMIMP)
//   IMPROUT   Import Routings           TfrmMainBOMIMP    Import Bills of Material (mode IMPROUT)
//   PORPT     PO Report                 TfrmMainPORPT     Print PO Report          (the report launcher)
//   GLMAP     Account Assignments       TfrmMainGLMAP     Account Assignments
//   other     Vyx Reports               TfrmMain          Vyx Reports              (after "Error 1014")
//
// A window class registers its maker (RegisterReportWindow); the maker is given the code, so one class
// serves its modes. A class not registered opens the frame with a notice.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "apps/brulrpt/rpt_frame.h"
#include "areas/shell/startup/app_version.h"

#include "platform/ui/model/form.h"

namespace brulrpt {

struct TReportCode {
  const char* Code;
  const char* Title;
  const char* WindowClass;
  const char* Caption;
};
// The twelve codes, compared exactly; none for any other text.
const TReportCode* FindReportCode(const std::string& code);
// All twelve, in the launcher's order.
std::span<const TReportCode> ReportCodes();

using TReportWindowMaker = std::function<TfrmReportWindow*(ui::TComponent* owner, const std::string& code)>;
void RegisterReportWindow(const std::string& windowClass, TReportWindowMaker maker);
// The window of the code (as the launcher opens one too): the registered class or the frame with a notice.
TfrmReportWindow* CreateReportWindow(ui::TComponent* owner, const TReportCode& code);

// The empty window of an unknown code.
class TfrmMain : public ui::TForm {
 public:
  explicit TfrmMain(ui::TComponent* owner = nullptr);
};

class TbrulrptHelp : public shell::TVyxHelpBase {
 public:
  // The class name; the bill-of-material, account assignment and import windows add HelpTopicSuffix.
  std::string MapTopic(const std::string& className) const override;
};
// The help of the topic, or of the active window for an empty one.
void ShowReportHelp(const std::string& topic);

// The developer access code ([Programs] ReportRunnerDeveloperCode) and the developer database
// ([Programs] ReportRunnerDeveloperDatabase) of the installation; with no code the developer entry is off.
std::string ReportRunnerDeveloperCode();
std::string ReportRunnerDeveloperDatabase();

class TReportRunner {
 public:
  TReportRunner();
  ~TReportRunner();
  // Steps up to the window: false when the run ends here (a refused command line, a company without
  // its SETUP row). `args` is the command line without the program name.
  bool Start(const std::vector<std::string>& args);
  // The message loop until the main window closes.
  void Run();
  ui::TForm* Window() const { return window_; }
  int ExitCode() const { return exitCode_; }

 private:
  std::unique_ptr<shell::TF1Capture> f1_;
  ui::TForm* window_ = nullptr;
  int exitCode_ = 0;
};

// The whole run; the process's exit code.
int ReportRunnerProgramBody(const std::vector<std::string>& args);

}  // namespace brulrpt
