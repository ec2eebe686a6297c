/*
 * Lets the user write a query, runs it in a read-only transaction and shows a memory copy of the
 * rows for export. Showing the form starts a timer that opens the builder; RunBuilder then loops
 * between builder and RunQuery until the text runs or the user cancels. RunQuery moves the rows
 * into result_, which reaches the grid through dsResult. Unexported is set when rows arrive and
 * cleared by a successful export, and it decides whether a new query or closing the screen asks
 * first.
 */
#include "areas/admin/queries/export_query.h"

#include <exception>

#include "areas/admin/export/export_obj.h"
#include "areas/admin/queries/export_query_builder.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/admin/query_params.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/export_grid.h"
#include "core/ui/screens/control_makers.h"
#include "platform/db/db_error.h"
#include "platform/os/file_in_use.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace admin {

TfrmExportQuery::TfrmExportQuery(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmExportQuery");
  SetCaption("Database Queries");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 800, 520);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 41);
  btnQuery = coreui::MakeButton(this, pnlTop, "btnQuery", "Query", "", 8, 8, 90);
  btnExportCSV = coreui::MakeButton(this, pnlTop, "btnExportCSV", "Export to CSV", "", 104, 8, 100);
  btnExportXLS = coreui::MakeButton(this, pnlTop, "btnExportXLS", "Export to XLS", "", 210, 8, 100);
  btnClose = coreui::MakeButton(this, pnlTop, "btnClose", "Close", "", 316, 8, 90);

  grdResult = new ui::TDBGrid(this);
  grdResult->SetName("grdResult");
  grdResult->SetParent(this);
  grdResult->SetAlign(ui::TAlign::alClient);
  grdResult->ReadOnly = true;
  grdResult->KeyFieldName = "RecId";

  qryExport.DatabaseName = "JOBDATA2";
  // The user's text must change nothing: it runs in a read-only transaction of its own.
  qryExport.OwnReadOnlyTransaction = true;

  tmrStart = new ui::TTimer(this);
  tmrStart->SetName("tmrStart");
  tmrStart->SetInterval(1);
  // Starts disabled: FormShow switches it on, so the builder cannot open before the screen is
  // shown.
  tmrStart->SetEnabled(false);
  tmrStart->OnTimer = [this](ui::TComponent*) { tmrStartTimer(); };

  btnQuery->OnClick = [this](ui::TComponent*) { btnQueryClick(); };
  btnExportCSV->OnClick = [this](ui::TComponent*) { btnExportCSVClick(); };
  btnExportXLS->OnClick = [this](ui::TComponent*) { btnExportXLSClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
}

// dsResult and result_ are destroyed right after this body, before the base form, so the grid must
// let go of them first.
TfrmExportQuery::~TfrmExportQuery() { DetachGrid(); }

void TfrmExportQuery::DetachGrid() {
  grdResult->SetDataSource(nullptr);
  dsResult.SetDataSet(nullptr);
  grdResult->ClearColumns();
}

// The builder opens once the screen is up.
void TfrmExportQuery::FormShow() {
  if (FirstOpening) tmrStart->SetEnabled(true);
}

void TfrmExportQuery::tmrStartTimer() {
  if (!FirstOpening) return;
  // Stopped before the modal builder opens, or further ticks could open a second one. FirstOpening
  // stays true until RunBuilder returns, because a cancel there has to close the screen.
  tmrStart->SetEnabled(false);
  RunBuilder();
  FirstOpening = false;
}

void TfrmExportQuery::RunBuilder() {
  for (;;) {
    ui::TOwned<TfrmExportQueryBuilder> builder(ui::Create<TfrmExportQueryBuilder>(this));
    builder->SetSqlText(LastSql);
    if (builder->ShowModal() != ui::mrOk) {
      // Cancelling the first builder closes the screen, which has nothing to show yet. A later
      // cancel leaves the current rows in place.
      if (FirstOpening) Close();
      return;
    }
    LastSql = builder->SqlText;
    builder.reset();
    // Only 2, a text that cannot run, goes round again, with LastSql put back into the new
    // builder. An empty result ends the loop like a loaded one.
    if (RunQuery(LastSql) != 2) return;
  }
}

int TfrmExportQuery::RunQuery(const std::string& sql) {
  // Starts as a failure, so a database error from binding or opening leaves it at 2.
  int result = 2;
  std::string failure;
  {
    ui::TCursorGuard hourGlass;
    qryExport.Close();
    qryExport.SQL = sql;
    try {
      coreui::AskAndBindQueryParameters(qryExport);
      qryExport.Open();
      result = qryExport.IsEmpty() ? 1 : 0;
    } catch (const db::EDatabaseError& e) {
      failure = e.ServerMessage();
      qryExport.Close();
    }
    // Drops the parameter values after a success and after a database error alike, so they do not
    // carry over to the next query.
    coreui::QueryParamValues().reset();
    // A refused text keeps the earlier rows and their Unexported flag; an empty result takes the
    // earlier rows off the screen and leaves nothing to export.
    if (result != 2) {
      DetachGrid();
      Unexported = result == 0;
    }
    if (result == 0) {
      // The grid was detached above, so the old rows can be freed before the new copy is made.
      result_.reset();
      result_ = CopyToMemory(qryExport);
      qryExport.Close();  // ends its transaction: the rows are the screen's own now
      dsResult.SetDataSet(result_.get());
      grdResult->SetDataSource(&dsResult);
      coreui::RecreateGridColumns(*grdResult);
    } else {
      qryExport.Close();
    }
  }
  if (result == 1) ui::ErrorBox("Sorry - No Records were returned.");
  if (result == 2)
    ui::ErrorBox("Sorry - This is not a valid SQL statement.\r\n\r\nError Message:\r\n\r\n" + failure);
  return result;
}

void TfrmExportQuery::btnQueryClick() {
  if (Unexported &&
      ui::MessageDlg("You have loaded a query without exporting it.  If you start another query you will lose the "
                     "results of this query.\r\n\r\nAre you sure you would like to continue?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  RunBuilder();
}

void TfrmExportQuery::Export(bool csv) {
  ui::TFileDialogRequest request;
  request.Save = true;
  request.InitialDir = os::ProgramFolder();
  request.FileName = "DatabaseQuery";
  request.DefaultExt = csv ? "CSV" : "XLSX";
  request.Filter = csv ? "CSV only (*.csv)|*.CSV" : "Excel files (*.xlsx)|*.XLSX";
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  const std::string file = request.Files.front();
  std::string reason;
  // Checked before anything is written; the exception leaves Unexported set.
  if (os::FileInUse(file, reason))
    throw core::EVyxError("A file with this filename may already exist and be in use.\r\n\r\nActual Error:\r\n" +
                          reason);
  try {
    if (csv)
      coreui::TExportGrid::ExportToCsv(*grdResult, file);
    else
      coreui::ExportGridToXlsx(*grdResult, file);
  } catch (const std::exception& e) {
    // Nothing was exported: the rows stay, and closing still asks before they are lost.
    ui::ErrorBox(e.what());
    return;
  }
  // Cleared as soon as the file is written, so a failure to open it afterwards does not bring the
  // question back.
  Unexported = false;
  try {
    os::OpenDocument(file);  // a desktop without a program for the file leaves it written
  } catch (const std::exception&) {
  }
}

void TfrmExportQuery::btnExportCSVClick() { Export(true); }
void TfrmExportQuery::btnExportXLSClick() { Export(false); }
void TfrmExportQuery::btnCloseClick() { Close(); }

void TfrmExportQuery::FormCloseQuery(bool& canClose) {
  // The question is put only while Unexported is set; otherwise the screen closes at once.
  canClose = !Unexported ||
             ui::MessageDlg("You have loaded a query without exporting it.  If you close the screen you will lose "
                            "the results of this query.\r\n\r\nAre you sure you would like to continue?",
                            ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

void ShowExportQuery() {
  ui::TOwned<TfrmExportQuery> form(coreui::TVyxForm::CreateSingleInstance<TfrmExportQuery>());
  form->ShowModal();
}

}  // namespace admin
