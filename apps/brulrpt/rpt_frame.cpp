/*
 * Carries a report window from connection to close. Start() finds the database, connects, loads
 * the company name and then calls the derived SetUpWindow; the print button calls PrintReport,
 * which can hand its report to PreviewReport. Closing runs CloseWindow, which frees the window's
 * data, then the shared queries, then the connection, and that order must hold because the first
 * two depend on the last.
 */
#include "apps/brulrpt/rpt_frame.h"

#include <exception>

#include "apps/brulrpt/rpt_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"

namespace brulrpt {

namespace {
constexpr const char* kNoCompany = "Company not yet selected";
}

TfrmReportWindow::TfrmReportWindow(std::string className, const std::string& caption, ui::TComponent* owner)
    : ui::TForm(owner), className_(std::move(className)) {
  // The component name is the class name without its leading T: TfrmMainPEI gives frmMainPEI.
  SetName(className_.size() > 1 ? className_.substr(1) : className_);
  SetCaption(caption);
  SetClientWidth(520);
  SetClientHeight(360);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlFoot = new ui::TPanel(this);
  pnlFoot->SetName("pnlFoot");
  pnlFoot->SetParent(this);
  pnlFoot->SetCaption("");
  pnlFoot->SetHeight(41);
  pnlFoot->SetAlign(ui::TAlign::alBottom);
  lblCompany = new ui::TLabel(this);
  lblCompany->SetName("lblCompany");
  lblCompany->SetParent(pnlFoot);
  lblCompany->SetCaption(kNoCompany);
  lblCompany->SetBounds(8, 13, 320, 16);
  btnPrint = new ui::TButton(this);
  btnPrint->SetName("btnPrint");
  btnPrint->SetParent(pnlFoot);
  btnPrint->SetCaption("&Print");
  btnPrint->SetBounds(350, 8, 75, 25);
  btnPrint->OnClick = [this](ui::TComponent*) { PrintReport(); };
  btnExit = new ui::TButton(this);
  btnExit->SetName("btnExit");
  btnExit->SetParent(pnlFoot);
  btnExit->SetCaption("E&xit");
  btnExit->SetBounds(435, 8, 75, 25);
  btnExit->OnClick = [this](ui::TComponent*) { Close(); };
  // The clean-up runs here while the derived window is still whole, so FreeWindowData reaches its
  // override. closed_ lets a caller of Start() see that the window has already closed.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    closed_ = true;
    CloseWindow();
    action = ui::TCloseAction::caFree;
  };
}

// By now the derived part is destroyed, and FreeWindowData resolves to the empty version of this
// class. After an earlier close this is a second pass, so the steps of CloseWindow must bear
// repeating.
TfrmReportWindow::~TfrmReportWindow() { CloseWindow(); }

void TfrmReportWindow::CloseWindow() {
  FreeWindowData();
  // The shared query holders prepared their statements on this connection (it is the run's JOBDATA2): they
  // go with it, so the next window the launcher opens prepares them again on its own.
  core::TVyxQueryObj::ReleaseAllQueries();
  // A failure to close is swallowed, because this also runs from the destructor, where an escaping
  // exception would end the program.
  try {
    Database.Close();
  } catch (const std::exception&) {
  }
}

bool TfrmReportWindow::Start() {
  // Without a connection only the set-up can end the run.
  if (!HasConnection) {
    SetUpWindow();
    return !endRun_;
  }
  DatabasePath() = GetDatabasePath();
  Database.Location = DatabasePath();
  try {
    // Only a remote database is given a user and password here; an empty user name becomes SYSDBA.
    if (Database.IsRemote()) {
      const db::ServerCredentials admin = db::InstallationCredentials();
      Database.Params["USER NAME"] = admin.user.empty() ? "SYSDBA" : admin.user;
      Database.Params["PASSWORD"] = admin.password;
    }
    if (!LoadCompanyName(Database)) return false;
  } catch (const std::exception& e) {
    // Answers true so that the window stays open. SetUpWindow is skipped, and the foot keeps the
    // kNoCompany text.
    core::ShowErrorBox(e.what());
    return true;
  }
  lblCompany->SetCaption(CompanyName());
  SetUpWindow();
  // EndRun(), called during the set-up, turns the answer into false.
  return !endRun_;
}

void TfrmReportWindow::PreviewReport(rpt::TppReport& report) {
  report.DeviceType = "Screen";
  report.SetEventName("OnPreviewFormCreate", "");
  // The preview form exists only once Print() is under way, so its size and zoom are set from this
  // event. The handler holds a reference, so the report must outlive any firing of it.
  report.BindEvent("OnPreviewFormCreate", rpt::TppNotifyEvent([&report](rpt::TppPersistent&) {
                     if (rpt::TppPreview* preview = report.Preview()) {
                       preview->WindowState = rpt::TppWindowState::wsMaximized;
                       preview->SetZoomPercentage(100);
                     }
                   }));
  report.Print();
}

void TfrmReportWindow::ShowMissingWindowNotice() {
  // The label is made on the first call and reused afterwards.
  if (!lblNotice) {
    lblNotice = new ui::TLabel(this);
    lblNotice->SetName("lblNotice");
    lblNotice->SetParent(this);
    lblNotice->AutoSize = false;
    lblNotice->WordWrap = true;
    lblNotice->SetBounds(16, 24, 488, 40);
  }
  lblNotice->SetCaption("The window " + className_ + " (\"" + Caption() + "\") is not available in this version yet.");
  btnPrint->SetEnabled(false);
}

}  // namespace brulrpt
