/*
 * Lets the user set a database location and open the report windows from a popup menu, one modal
 * window at a time. SetUpWindow publishes a function that reads the location box, BrowseDatabase
 * fills the box, and PrintReport shows the menu. Each menu item leads to OpenReport, which
 * creates, starts, shows and frees the chosen window.
 */
#include "apps/brulrpt/report_launcher.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

namespace {

struct TLauncherItem {
  const char *Caption, *Code;
};
// The menu shows these in this order. A click looks the code up with FindReportCode, and a code
// not found there opens nothing.
constexpr TLauncherItem kLauncherItems[] = {{"PEI - Invoicing Worksheet", "PEI"},
                                            {"PEW - GL Posting Worksheet", "PEW"},
                                            {"IVAL - Inventory Value Report", "IVAL"},
                                            {"GLJOUR - GL Journal Report", "GLJOUR"},
                                            {"TRAV - Shop Traveler", "TRAV"},
                                            {"BOM - Print BOM", "BOM"},
                                            {"CBOM - Costed BOM", "CBOM"},
                                            {"BOMIMP - Import BOM", "BOMIMP"},
                                            {"GLMAP - Account Assignments", "GLMAP"},
                                            {"GLPESUMM - Period-End Summary", "GLPESUMM"},
                                            {"IMPROUT - Import Routings", "IMPROUT"}};

}  // namespace

TfrmMainPORPT::TfrmMainPORPT(ui::TComponent* owner) : TfrmReportWindow("TfrmMainPORPT", "Print PO Report", owner) {
  // Makes Start() skip the connection and the company name and go straight to SetUpWindow.
  HasConnection = false;
  SetClientWidth(520);
  SetClientHeight(120);
  lblLocation = controls::MakeCaptioned<ui::TLabel>(this, this, "lblLocation", "Company Data Location:", 12, 16, 200);
  edtLocation = controls::Make<ui::TButtonEdit>(this, this, "edtLocation", 12, 36, 496, 22);
  edtLocation->Buttons(0).Hint = "Select Brulvan database";
  edtLocation->ButtonsChanged();
  edtLocation->OnButtonClick = [this](ui::TComponent*, int) { BrowseDatabase(); };
  btnPrint->SetCaption("Print");
  btnExit->SetCaption("Exit");
  lblCompany->SetVisible(false);
}

// The function stored in SetUpWindow captures this window, so it must be cleared before the window
// is gone.
TfrmMainPORPT::~TfrmMainPORPT() { LauncherDatabaseText() = nullptr; }

void TfrmMainPORPT::SetUpWindow() {
  DatabasePath() = ReportRunnerDeveloperDatabase();
  edtLocation->SetText(DatabasePath());
  // Windows opened from here connect to the command line's database, else to this box as it stands then.
  LauncherDatabaseText() = [this] { return edtLocation->Text(); };
}

void TfrmMainPORPT::BrowseDatabase() {
  ui::TFileDialogRequest request;
  request.Filter = "Brulvan database file (bruldb.fdb)|bruldb.fdb";
  request.FileName = "bruldb.fdb";
  // Cancelling, or an answer without files, leaves both the path and the box as they were.
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  DatabasePath() = request.Files.front();
  edtLocation->SetText(DatabasePath());
}

void TfrmMainPORPT::PrintReport() {
  // Built once and kept in mnuReports; later clicks only pop it up again.
  if (!mnuReports) {
    mnuReports = new ui::TPopupMenu(this);
    mnuReports->SetName("mnuReports");
    for (const TLauncherItem& item : kLauncherItems) {
      // The handler runs long after the loop, so it captures its own copy of the code.
      const std::string code = item.Code;
      mnuReports->Items()->AddItem(item.Caption, [this, code](ui::TComponent*) { OpenReport(code); });
    }
  }
  // Popup is given screen coordinates, hence the conversion of the client area's top left corner.
  const ui::TPoint corner = ClientToScreen({0, 0});
  mnuReports->Popup(corner.X, corner.Y);
}

// False means only that the code is unknown. A window whose start ends the run still gives true.
bool TfrmMainPORPT::OpenReport(const std::string& code) {
  const TReportCode* known = FindReportCode(code);
  if (!known) return false;
  // Set before the window is created, so that its creation and start already find the new code in
  // the run's arguments.
  RunArgs().Code = code;
  TfrmReportWindow* window = CreateReportWindow(this, *known);
  // A window that ends at its start (a batch history printed at once) has closed already.
  if (window->Start() && !window->Closed()) window->ShowModal();
  window->Free();
  return true;
}

void RegisterReportLauncherWindow() {
  RegisterReportWindow("TfrmMainPORPT", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainPORPT>(owner);
  });
}

}  // namespace brulrpt
