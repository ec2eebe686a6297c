#include "areas/ledger/posting/ledger_trans_lists.h"

#include <stdexcept>
#include <utility>

#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

const char* const kUnpostedCondition =
    "((TRANSPOSTED < 'T') or (TRANSPOSTED > 'T') or (TRANSPOSTED is null))";

// The three ledgers' posted and comment columns; anything else never reaches the SQL.
std::pair<std::string, std::string> LedgerColumns(int ledgerNo) {
  switch (ledgerNo) {
    case 1: return {"TRANSPOSTED", "POSTINGCOMMENTGL1"};
    case 2: return {"TRANSPOSTED1", "POSTINGCOMMENTGL2"};
    case 3: return {"TRANSPOSTED2", "POSTINGCOMMENTGL3"};
  }
  throw std::invalid_argument("unknown ledger " + std::to_string(ledgerNo));
}

int LedgerNumber(const std::string& ledger) {
  if (ledger == "GL2") return 2;
  if (ledger == "GL3") return 3;
  return 1;
}

ui::TDBGrid* MakeGrid(coreui::TVyxForm* form, db::TDataSource* source) {
  auto* grid = ui::Create<ui::TDBGrid>(form);
  grid->SetName("Grid");
  grid->SetParent(form);
  grid->SetAlign(ui::TAlign::alClient);
  grid->KeyFieldName = "UNID";
  grid->ShowFooter = true;
  AddLedgerTransColumns(grid);
  grid->SetDataSource(source);
  return grid;
}

ui::TGridColumn* CheckColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, "col" + field);
  c->Kind = ui::TColumnKind::ckCheck;
  c->CheckedValue = "T";
  c->UncheckedValue = "F";
  return c;
}

// The bottom panel both lists share, wired to the list's handlers.
template <class TList>
void MakeListButtons(TList* form) {
  ui::TPanel* panel = form->pnlBottom = coreui::MakePanel(form, form, "pnlBottom", ui::TAlign::alBottom, 36);
  form->nfbtnCustomise = coreui::MakeButton(form, panel, "nfbtnCustomise", "Custo&mise", "Customise the list", 8, 6);
  form->bbnPrintList = coreui::MakeButton(form, panel, "bbnPrintList", "Out&put", "Output from the List", 98, 6);
  form->nfBtn1 = coreui::MakeButton(form, panel, "nfBtn1", "&Close", "", 700, 6);
  form->nfBtn1->OnClick = [form](ui::TComponent*) { form->nfBtn1Click(); };
  form->bbnPrintList->OnClick = [form](ui::TComponent*) { form->bbnPrintListClick(); };
  form->nfbtnCustomise->OnClick = [form](ui::TComponent*) { form->nfbtnCustomiseClick(); };
  form->qryLedgerTrans = std::make_unique<db::TQuery>("qryLedgerTrans");
  form->dsLedgerTrans = std::make_unique<db::TDataSource>();
}

void CustomiseGrid(coreui::TVyxForm* form, ui::TDBGrid* grid) {
  auto* settings = ui::Create<coreui::TFrmGridSettingsLimited>(form);
  settings->SetGrid(grid);
  settings->ShowColumnsPage();
}

}  // namespace

void AddLedgerTransColumns(ui::TDBGrid* grid) {
  const std::pair<const char*, const char*> columns[] = {
      {"TRANSTYPE", "Transaction Type"}, {"DATECREATE", "Creation Date"}, {"DATETRANS", "Transaction Date"},
      {"AMOUNT", "Amount"},              {"REFTYPE1", "Ref Type 1"},      {"REFID1", "Ref ID 1"},
      {"REFTYPE2", "Ref Type 2"},        {"REFID2", "Ref ID 2"},          {"REFTYPE3", "Ref Type 3"},
      {"REFID3", "Ref ID 3"},            {"OTHERREF", "Other Ref"},       {"JOBNO", "Job No"},
      {"BACODE", "Tax Code"},            {"SOURCEID", "Source UID"},      {"REFID1A", "Ref ID 1A"},
      {"REFID1B", "Ref ID 1B"},          {"REFID2A", "Ref ID 2A"},        {"REFID3A", "Ref ID 3A"},
      {"REFID3B", "Ref ID 3B"},          {"REFTYPE4", "Ref Type 4"},      {"BACODE1A", "Code"}};
  for (const auto& [field, caption] : columns) {
    ui::TGridColumn* c = grid->CreateColumn(field, caption, std::string("col") + field);
    c->ReadOnly = true;
  }
  ui::TGridColumn* type = grid->ColumnByFieldName("TRANSTYPE");
  type->FooterKind = ui::TSummaryKind::skCount;
  type->FooterFormat = "Count is 0";
  CheckColumn(grid, "TRANSPOSTED", "Posted for GL1")->ReadOnly = true;
}

// ---- Un-posted list and batch drill-down

TfrmShowLedgerTrans::TfrmShowLedgerTrans(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmShowLedgerTrans");
  SetCaption("Un-Posted Ledger Transactions");
  SetBounds(0, 0, 800, 480);
  MakeListButtons(this);
  dsLedgerTrans->SetDataSet(qryLedgerTrans.get());
  Grid = MakeGrid(this, dsLedgerTrans.get());
  Grid->ReadOnly = true;
  Grid->CreateColumn("POSTINGCOMMENTGL1", "Posting Comments for GL1", "colPOSTINGCOMMENTGL1")->ReadOnly = true;
  qryLedgerTrans->AddCalcField("CANNOT_POST_REASON", db::TFieldType::ftString, 500);
  qryLedgerTrans->OnCalcFields = [this](db::TDataSet& data) { CalcReason(data); };
  ui::TGridColumn* reason = Grid->CreateColumn("CANNOT_POST_REASON", "Why It Cannot Post", "colCANNOT_POST_REASON");
  reason->ReadOnly = true;
  reason->SetWidth(360);
  Grid->CreateColumn("FULL_ACCOUNT", "GL Account", "colFULL_ACCOUNT")->ReadOnly = true;
  Grid->CreateColumn("BANKCODE", "Bank Account", "colBANKCODE")->ReadOnly = true;
  Grid->CreateColumn("BANKCODE_FROM", "From Bank Account", "colBANKCODE_FROM")->ReadOnly = true;
  core::LoadDecimalSettings().SetHomeCurrencyFormat(Grid->ColumnByFieldName("AMOUNT"));
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

TfrmShowLedgerTrans::~TfrmShowLedgerTrans() { Grid->SetDataSource(nullptr); }

void TfrmShowLedgerTrans::SetMode(const std::string& ledger, const std::string& keyColumn, double batchId) {
  batchMode_ = ledger != "GL1";
  if (!batchMode_) return;
  // The key column names one of the ledgers' batch columns; the id itself is a parameter.
  if (keyColumn != "POSTINGUID" && keyColumn != "POSTINGUID1" && keyColumn != "POSTINGUID2")
    throw std::invalid_argument("not a batch column: " + keyColumn);
  keyColumn_ = keyColumn;
  batchId_ = batchId;
  SetCaption("Posted Transactions for Batch No.:" + base::FloatToStr(batchId));
}

void TfrmShowLedgerTrans::CalcReason(db::TDataSet& data) {
  if (batchMode_) return;
  const std::string comment = base::Trim(data.FieldByName("POSTINGCOMMENTGL1").AsString());
  std::string reason;
  if (comment == "NoMapping") {
    const double unid = data.FieldByName("UNID").AsFloat();
    auto known = reasons_.find(unid);
    if (known == reasons_.end()) {
      if (!rules_) {
        rules_ = std::make_unique<TPostingRules>();
        rules_->Load();
      }
      known = reasons_.emplace(unid, rules_->CannotPostReason(TLedgerRow::FromDataSet(data))).first;
    }
    // A row marked with a mapping the assignments now give posts at the next pre-processing.
    reason = known->second.empty() ? "Mapped now: pre-process again to post it" : known->second;
  } else if (comment == "NoPeriod") {
    reason = "The transaction date is in no open period or outside the financial cut-off dates";
  } else if (comment == "NoTrans") {
    reason = "Marked \"Don't post\"";
  }
  data.FieldByName("CANNOT_POST_REASON").SetAsString(reason);
}

void TfrmShowLedgerTrans::FormShow() {
  qryLedgerTrans->Close();
  rules_.reset();
  reasons_.clear();
  Grid->FindColumn("colCANNOT_POST_REASON")->SetVisible(!batchMode_);
  if (batchMode_) {
    qryLedgerTrans->SQL = "select * from ledgertrans where " + keyColumn_ + " = :BATCHID order by TRANSTYPE,DATETRANS";
    qryLedgerTrans->ParamByName("BATCHID").SetAsFloat(batchId_);
  } else {
    Grid->FindColumn("colPOSTINGCOMMENTGL1")->SetIndex(0);
    Grid->FindColumn("colCANNOT_POST_REASON")->SetIndex(1);
    qryLedgerTrans->SQL = std::string("select * from ledgertrans where ") + kUnpostedCondition +
                          " order by POSTINGCOMMENTGL1 DESC,TRANSTYPE,DATETRANS";
  }
  qryLedgerTrans->Open();
}

void TfrmShowLedgerTrans::FormClose(ui::TCloseAction& action) {
  qryLedgerTrans->Close();
  action = ui::TCloseAction::caFree;
}

void TfrmShowLedgerTrans::bbnPrintListClick() {
  const std::string id = base::FloatToStr(batchId_);
  Grid->Bands(0).Caption = batchMode_ ? "Ledger Transactions for Batch No.:" + id : "Ledger Un-Posted Transactions";
  coreui::ShowGridOutputMenu(batchMode_ ? "LedgerTransListingforUID" + id : "LedgerTransListing", Grid, bbnPrintList);
}

void TfrmShowLedgerTrans::nfbtnCustomiseClick() { CustomiseGrid(this, Grid); }

// ---- De-select list

TfrmListLedgerTrans::TfrmListLedgerTrans(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmListLedgerTrans");
  SetCaption("List Posting Ledger Transactions");
  SetBounds(0, 0, 800, 480);
  MakeListButtons(this);
  MemLedgerTrans_ = std::make_unique<db::TMemData>("MemLedgerTrans_");
  dsLedgerTrans->SetDataSet(MemLedgerTrans_.get());
  Grid = MakeGrid(this, dsLedgerTrans.get());
  CheckColumn(Grid, "unpost", "Don't post")->SetIndex(0);
  CheckColumn(Grid, "TRANSPOSTED1", "Posted for GL2")->ReadOnly = true;
  CheckColumn(Grid, "TRANSPOSTED2", "Posted for GL3")->ReadOnly = true;
  for (int n = 1; n <= 3; ++n) {
    const std::string f = "POSTINGCOMMENTGL" + std::to_string(n);
    Grid->CreateColumn(f, "Posting Comments for GL" + std::to_string(n), "col" + f)->ReadOnly = true;
  }
  pmGrid = ui::Create<ui::TPopupMenu>(this);
  pmGrid->SetName("pmGrid");
  miEditRecord = pmGrid->Items()->AddItem("Edit Record", [this](ui::TComponent*) { nfbtnCustomiseClick(); },
                                          "miEditRecord");
  Grid->SetPopupMenu(pmGrid);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

TfrmListLedgerTrans::~TfrmListLedgerTrans() { Grid->SetDataSource(nullptr); }

void TfrmListLedgerTrans::AttachAfterPost(bool attach) {
  if (attach)
    MemLedgerTrans_->AfterPost = [this](db::TDataSet&) { MemLedgerTrans_AfterPost(); };
  else
    MemLedgerTrans_->AfterPost = nullptr;
}

void TfrmListLedgerTrans::FormShow() {
  const auto [posted, comment] = LedgerColumns(ledgerNo_);
  qryLedgerTrans->Close();
  qryLedgerTrans->SQL = "select * from LEDGERTRANS where (" + posted + " <> 'T' or " + posted + " is null) and (" +
                        comment + " <> 'NoPeriod' or " + comment + " is null) and (" + comment +
                        " <> 'NoMapping' or " + comment + " is null) order by TRANSTYPE,DATETRANS";
  qryLedgerTrans->Open();
  AttachAfterPost(false);
  MemLedgerTrans_->CopyStructure(*qryLedgerTrans);
  MemLedgerTrans_->FieldDefs.Add("unpost", db::TFieldType::ftString, 1);
  MemLedgerTrans_->CopyFrom(*qryLedgerTrans, false);
  qryLedgerTrans->Close();
  db::TDataSet& m = *MemLedgerTrans_;
  m.DisableControls();
  for (m.First(); !m.Eof(); m.Next()) {
    m.Edit();
    m.FieldByName("unpost").SetAsString(base::Trim(m.FieldByName(comment).AsString()) == "NoTrans" ? "T" : "F");
    m.Post();
  }
  m.First();
  m.EnableControls();
  AttachAfterPost(true);
}

void TfrmListLedgerTrans::MemLedgerTrans_AfterPost() {
  db::TDataSet& m = *MemLedgerTrans_;
  AttachAfterPost(false);
  Grid->BeginUpdate();
  m.DisableControls();
  const db::TBookmark mark = m.GetBookmark();
  try {
    const bool ticked = m.FieldByName("unpost").AsString() == "T";
    const double sourceId = m.FieldByName("SOURCEID").AsFloat();
    core::ExecRoutineSql("execute procedure UPLGTRANSNOTRANS (:COLUMNNAME, :UPVALUE, :CONDIVALUE)",
                         {{"COLUMNNAME", CommentColumn()},
                          {"UPVALUE", std::string(ticked ? "NoTrans" : "")},
                          {"CONDIVALUE", sourceId}});
    const std::string comment = CommentColumn();
    for (m.First(); !m.Eof(); m.Next()) {
      if (m.FieldByName("SOURCEID").AsFloat() != sourceId) continue;
      m.Edit();
      m.FieldByName("unpost").SetAsString(ticked ? "T" : "F");
      m.FieldByName(comment).SetAsString(ticked ? "NoTrans" : "");
      m.Post();
    }
  } catch (...) {
    if (m.BookmarkValid(mark)) m.GotoBookmark(mark);
    m.EnableControls();
    Grid->EndUpdate();
    AttachAfterPost(true);
    throw;
  }
  if (m.BookmarkValid(mark)) m.GotoBookmark(mark);
  m.EnableControls();
  Grid->EndUpdate();
  AttachAfterPost(true);
}

void TfrmListLedgerTrans::FormClose(ui::TCloseAction& action) {
  if (MemLedgerTrans_->Active()) MemLedgerTrans_->CheckBrowseMode();
  action = ui::TCloseAction::caFree;
}

void TfrmListLedgerTrans::bbnPrintListClick() {
  Grid->Bands(0).Caption = "Ledger Un-Posted Transactions";
  coreui::ShowGridOutputMenu("LedgerTransListing", Grid, bbnPrintList);
}

void TfrmListLedgerTrans::nfbtnCustomiseClick() { CustomiseGrid(this, Grid); }

// ---- Openers

void ShowLedgerTransactions(const std::string& ledger, const std::string& keyColumn, double batchId) {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>()) {
    // The open list keeps its rows; only a batch caption follows the request.
    open->SetMode(ledger, keyColumn, batchId);
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmShowLedgerTrans>();
  form->SetMode(ledger, keyColumn, batchId);
  form->FormShow();
  form->Show();
}

void ListLedgerTransactions(const std::string& ledger) {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmListLedgerTrans>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmListLedgerTrans>();
  form->SetLedger(LedgerNumber(ledger));
  form->FormShow();
  form->Show();
}

}  // namespace ledger
