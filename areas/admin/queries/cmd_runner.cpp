/*
 * Runs the statements of a command file against the company database in one transaction. The edit
 * box holds the path; Run has ReadCommandFile parse it into mdCommands, then executes the records
 * in order and commits, or rolls back at the first failure. A successful run closes the form,
 * while a database error keeps it open. openRunner is set and cleared by the form itself, and
 * ShowCmd uses it to find a runner that is already open.
 */
#include "areas/admin/queries/cmd_runner.h"

#include "areas/admin/queries/command_file.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/db/db_error.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace admin {

namespace {
TfrmCmd* openRunner = nullptr;
}  // namespace

TfrmCmd::TfrmCmd(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmCmd");
  SetCaption("Run Command File");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 470, 130);

  gbCommandFile = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbCommandFile", 8, 8, 446, 56);
  gbCommandFile->SetCaption("Command File");
  edtFile = coreui::PlaceControl<ui::TButtonEdit>(this, gbCommandFile, "edtFile", 10, 22, 424, 22);
  edtFile->AddButton(ui::TEditButton{});
  btnRun = coreui::MakeButton(this, this, "btnRun", "&Run", "", 288, 72, 80);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 374, 72, 80);

  dlgOpen = new ui::TOpenDialog(this);
  dlgOpen->SetName("dlgOpen");
  dlgOpen->Filter = "Brulvan Command File (*.qcm)|*.qcm";
  dlgOpen->DefaultExt = "qcm";

  // The field must be defined before the dataset is created; later loads empty and refill this
  // same dataset.
  mdCommands.FieldDefs.Add("SqlCmd", db::TFieldType::ftMemo);
  mdCommands.CreateDataSet();

  edtFile->OnButtonClick = [this](ui::TComponent*, int) { edtFileButtonClick(); };
  btnRun->OnClick = [this](ui::TComponent*) { btnRunClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  openRunner = this;
}

TfrmCmd::~TfrmCmd() {
  // A newer form may have taken over openRunner by now, and closing the older one must not clear
  // it.
  if (openRunner == this) openRunner = nullptr;
}

void TfrmCmd::edtFileButtonClick() {
  dlgOpen->FileName = edtFile->Text();
  if (dlgOpen->Execute()) edtFile->SetText(dlgOpen->FileName);
}

void TfrmCmd::LoadCommands(const std::string& fileName) {
  mdCommands.DisableControls();
  mdCommands.EmptyTable();
  db::TField& sqlCmd = mdCommands.FieldByName("SqlCmd");
  // The file is parsed completely before the first Append, so a damaged file adds no records.
  for (const std::string& statement : ReadCommandFile(fileName)) {
    mdCommands.Append();
    sqlCmd.SetAsString(statement);
    mdCommands.Post();
  }
  mdCommands.First();
  mdCommands.EnableControls();
}

void TfrmCmd::btnRunClick() {
  const std::string fileName = edtFile->Text();
  if (fileName.empty()) return;
  int statementNo = 0;
  bool failed = false;
  std::string failure;
  {
    ui::TCursorGuard hourGlass;
    db::TQuery query;
    query.DatabaseName = "JOBDATA2";
    query.ParamCheck = false;  // the statements run exactly as written, colons included
    LoadCommands(fileName);
    // Stays outside the try: if a transaction is already pending this throws, and the handlers
    // below must not roll back work that is not theirs.
    core::BeginQueryTransaction(&query);
    try {
      db::TField& sqlCmd = mdCommands.FieldByName("SqlCmd");
      for (mdCommands.First(); !mdCommands.Eof(); mdCommands.Next()) {
        // Counted before execution, so a failure in the third statement is reported as #3.
        ++statementNo;
        query.SQL = sqlCmd.AsString();
        query.ExecSQL();
      }
    } catch (const db::EDatabaseError& e) {
      // Only noted here; the message box waits until the rollback is done and the hourglass scope
      // has ended.
      failed = true;
      failure = e.ServerMessage();
      core::RollbackQueryTransaction(&query);
    } catch (...) {
      core::RollbackQueryTransaction(&query);
      throw;
    }
    if (!failed) core::CommitQueryTransaction(&query);
  }
  if (failed) {
    // The file path stays, so the corrected file can be run again.
    ui::ErrorBox("Command Failed on statement #" + std::to_string(statementNo) + " - error returned was" + "\r" +
                 failure);
    return;
  }
  ui::InformationBox("Command has been executed");
  Close();
}

void TfrmCmd::btnCloseClick() { Close(); }

void ShowCmd() {
  if (coreui::RestoreAndBringToFront(openRunner)) return;
  ui::TOwned<TfrmCmd> form(ui::Create<TfrmCmd>(&ui::Application()));
  form->ShowModal();
}

}  // namespace admin
