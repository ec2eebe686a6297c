#include "areas/ledger/posting/ledger_posting_hist.h"

#include "areas/ledger/posting/ledger_trans_lists.h"
#include "areas/shell/mainwin/report_runner.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/ledger/ledger_post_history.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

const char* const kAlreadyReversed = "Sorry - This posting has already been reversed";

struct TBatch {
  bool found = false;
  std::string status;
  double records = 0;
};

TBatch ReadBatch(double batchId) {
  TBatch b;
  auto q = core::OpenRoutineQuery(
      "select STATUS, NOOFRECS from GLLEDPOSTHIST where LEDPOSTUID = :LEDPOSTUID and GLNO = 1",
      {{"LEDPOSTUID", batchId}});
  if (q->Eof()) return b;
  b.found = true;
  b.status = q->Fields(0).Value().IsNullOrEmpty() ? std::string() : base::Trim(q->Fields(0).AsString());
  b.records = q->Fields(1).Value().IsNullOrEmpty() ? 0 : q->Fields(1).AsFloat();
  return b;
}

}  // namespace

TReversalResult ReverseLedgerBatch(double batchId, const std::function<bool(const std::string&)>& confirm) {
  TReversalResult result;
  const TBatch before = ReadBatch(batchId);
  if (!before.found) return result;
  if (before.status == "Reversed") {
    result.message = kAlreadyReversed;
    return result;
  }
  if (!confirm("You have just selected to UN-DO all postings that occurred for ID:" + base::FloatToStr(batchId) +
               ". There were " + base::FloatToStr(before.records) +
               " records in that Posting - Are you sure you wish to undo this?"))
    return result;

  core::BeginQueryTransaction();
  try {
    const TBatch now = ReadBatch(batchId);
    if (!now.found || now.status == "Reversed") {
      core::RollbackQueryTransaction();
      result.message = kAlreadyReversed;
      return result;
    }
    core::DeleteByLedgerPostId("GLFILE", batchId);
    core::DeleteByLedgerPostId("GLFILEARCHIVE", batchId);
    core::UpdateLedgerTransField("TRANSPOSTED", "POSTINGUID", batchId);
    core::SetLedgerPostStatus(1, batchId);
    core::CommitQueryTransaction();
    result.reversed = true;
    result.message = "All " + base::FloatToStr(now.records) + " transactions records were un-done";
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  return result;
}

namespace {

const char* const kHistorySql[3] = {"select * from GLLEDPOSTHIST where GLNO = 1 order by POSTDATE DESC",
                                    "select * from GLLEDPOSTHIST where GLNO = 2 order by POSTDATE",
                                    "select * from GLLEDPOSTHIST where GLNO = 3 order by POSTDATE"};
const char* const kBatchColumn[3] = {"POSTINGUID", "POSTINGUID1", "POSTINGUID2"};

}  // namespace

TfrmLedgerPostingHist::TfrmLedgerPostingHist(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmLedgerPostingHist");
  SetCaption("Batch History");
  SetBounds(0, 0, 720, 440);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  nfbtnCustomise = coreui::MakeButton(this, pnlBottom, "nfbtnCustomise", "Custo&mise", "Customise the list", 8, 6);
  bbnPrintList = coreui::MakeButton(this, pnlBottom, "bbnPrintList", "Out&put", "Output from the List", 98, 6);
  btnReverse = coreui::MakeButton(this, pnlBottom, "btnReverse", "&Reverse", "", 188, 6);
  btnHistoryDrillDown = coreui::MakeButton(this, pnlBottom, "btnHistoryDrillDown", "Drill-Down", "", 278, 6);
  btnReport = coreui::MakeButton(this, pnlBottom, "btnReport", "&Report", "", 368, 6);
  nfBtn1 = coreui::MakeButton(this, pnlBottom, "nfBtn1", "&Close", "", 620, 6);
  nfbtnCustomise->OnClick = [this](ui::TComponent*) { nfbtnCustomiseClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  btnHistoryDrillDown->OnClick = [this](ui::TComponent*) { btnHistoryDrillDownClick(); };
  btnReport->OnClick = [this](ui::TComponent*) { btnReportClick(); };
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };

  PageControl1 = coreui::MakePageControl(this, this, "PageControl1");
  const char* const captions[3] = {"List", "Version 2 GL", "Version 3 GL"};
  for (int i = 0; i < 3; ++i) {
    Tabs[i] = PageControl1->AddPage(captions[i], "TabSheet" + std::to_string(i + 1));
    Queries[i] = std::make_unique<db::TQuery>("qryHist" + std::to_string(i + 1));
    Queries[i]->SQL = kHistorySql[i];
    Sources[i] = std::make_unique<db::TDataSource>();
    Sources[i]->SetDataSet(Queries[i].get());
    ui::TDBGrid* g = ui::Create<ui::TDBGrid>(this);
    g->SetName("Grid" + std::to_string(i + 1));
    g->SetParent(Tabs[i]);
    g->SetAlign(ui::TAlign::alClient);
    g->ReadOnly = true;
    g->KeyFieldName = "LEDPOSTUID";
    const std::pair<const char*, const char*> columns[] = {
        {"LEDPOSTUID", "Batch ID"},        {"POSTDATE", "Posted Date"},  {"STATUS", "Status"},
        {"NOOFRECS", "No of Transactions"}, {"POSTMETHOD", "Post Method"}};
    for (const auto& [field, caption] : columns) g->CreateColumn(field, caption, std::string("col") + field);
    if (i == 0) {
      ui::TGridColumn* exported = g->CreateColumn("EXPORTED", "Exported", "colEXPORTED");
      exported->Kind = ui::TColumnKind::ckCheck;
      // A blank mark reads as not exported.
      exported->OnGetText = [](ui::TGridColumn&, int, std::string& text) {
        if (base::Trim(text).empty()) text = "F";
      };
    }
    g->SetDataSource(Sources[i].get());
    Grids[i] = g;
  }
  PageControl1->SetActivePage(Tabs[0]);
  PageControl1->OnChange = [this](ui::TComponent*) { PageControl1Change(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
  FormCreate();
}

TfrmLedgerPostingHist::~TfrmLedgerPostingHist() {
  for (ui::TDBGrid* g : Grids) g->SetDataSource(nullptr);
}

void TfrmLedgerPostingHist::FormCreate() {
  const int config = core::GetLedgerSettings().GetAccountingConfig();
  const std::string addLedgers = base::Trim(shell::GLAddLedgers);
  Tabs[1]->SetTabVisible(addLedgers != "0");
  Tabs[2]->SetTabVisible(addLedgers != "0" && addLedgers != "1");
  if (config == 2) {
    ui::TGridColumn* exported = Grids[0]->FindColumn("colEXPORTED");
    ui::TGridColumn* method = Grids[0]->FindColumn("colPOSTMETHOD");
    exported->SetVisible(false);
    method->SetWidth(method->Width() + exported->Width());
  } else {
    btnReverse->SetVisible(false);
  }
  Queries[0]->Open();
}

int TfrmLedgerPostingHist::CurrentTab() const {
  const int index = PageControl1->ActivePageIndex();
  return index < 0 ? 0 : index;
}

void TfrmLedgerPostingHist::PageControl1Change() {
  const int tab = CurrentTab();
  if (!Queries[tab]->Active()) Queries[tab]->Open();
  btnReport->SetEnabled(tab == 0);
}

void TfrmLedgerPostingHist::btnHistoryDrillDownClick() {
  const int tab = CurrentTab();
  db::TQuery& q = *Queries[tab];
  if (!q.Active() || q.IsEmpty()) return;
  ShowLedgerTransactions("GL4", kBatchColumn[tab], q.FieldByName("LEDPOSTUID").AsFloat());
}

void TfrmLedgerPostingHist::btnReverseClick() {
  db::TQuery& q = *Queries[0];
  if (!q.Active() || q.IsEmpty()) return;
  const TReversalResult r = ReverseLedgerBatch(q.FieldByName("LEDPOSTUID").AsFloat(), [](const std::string& text) {
    return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  });
  if (r.reversed) {
    q.Close();
    q.Open();
  }
  if (!r.message.empty()) ui::MessageDlg(r.message, ui::TMsgDlgType::mtInformation, ui::mbOK);
}

void TfrmLedgerPostingHist::bbnPrintListClick() {
  const int tab = CurrentTab();
  const std::string ledger = tab == 0 ? "Ledger" : "Ledger" + std::to_string(tab + 1);
  ui::TDBGrid* g = Grids[tab];
  g->Bands(0).Caption = ledger + " Posting History";
  coreui::ShowGridOutputMenu(ledger + "PostingHistory", g, bbnPrintList);
}

// The columns of the first ledger's list are the ones kept, whichever tab shows.
void TfrmLedgerPostingHist::nfbtnCustomiseClick() {
  auto* settings = ui::Create<coreui::TFrmGridSettingsLimited>(this);
  settings->SetGrid(Grids[0]);
  settings->ShowColumnsPage();
}

void TfrmLedgerPostingHist::btnReportClick() {
  db::TQuery& q = *Queries[0];
  if (!q.Active() || q.IsEmpty()) return;
  // Without brulrpt beside the program nothing happens.
  shell::StartReportRunner("GLPESUMM", base::FloatToStr(q.FieldByName("LEDPOSTUID").AsFloat()));
}

void TfrmLedgerPostingHist::FormClose(ui::TCloseAction& action) {
  for (auto& q : Queries) q->Close();
  action = ui::TCloseAction::caFree;
}

void ShowBatchHistory() {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  coreui::TVyxForm::CreateSingleInstance<TfrmLedgerPostingHist>()->Show();
}

}  // namespace ledger
