/*
 * Shows the chart of accounts as a filtered list, with detail, budget and transaction pages for
 * the account focused in it. LoadAccounts builds the list query from the filter and search text,
 * and the AA column is calculated per row from lists that ReadUsageLists has to fill beforehand.
 * Budgets and transactions are read when their page is shown. StorePending lets errors through, so
 * page changes and closing catch them and stay where they are. Change, Merge and Mfg X-Refs run a
 * dialog and then reread everything through RefreshAfterUpdate, which reports a failed refresh
 * separately from the update that succeeded.
 */
#include "areas/ledger/setup/gl_chart_of_acct.h"

#include <exception>
#include <vector>

#include "areas/ledger/ledger_screen_parts.h"
#include "areas/ledger/setup/gl_account_dialogs.h"
#include "areas/ledger/setup/gl_account_refs.h"
#include "areas/ledger/setup/gl_period.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/reports/report_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// These texts are compared with ACCT_TYPE in the database, so they must match the stored type
// names. All has no name, and ChartOfAccountsSql adds no type condition for it.
const char* TypeNameOf(TChartFilter filter) {
  switch (filter) {
    case TChartFilter::Assets: return "Assets";
    case TChartFilter::Liabilities: return "Liabilities";
    case TChartFilter::Equity: return "Equity";
    case TChartFilter::Income: return "Income";
    case TChartFilter::CostOfSales: return "Cost of Sales";
    case TChartFilter::Expenses: return "Expenses";
    default: return "";
  }
}

// Assignment roles that do not count for the AA column under each configuration.
const std::set<std::string>& NotCountingRoles(int config) {
  // The entries are GLTYPE values as ReadUsageLists reads them from GLACCTASSIGN;
  // AccountUsedInAssignments trims a value before looking it up here.
  static const std::set<std::string> c0 = {"APLIAB",  "APTAXPORTIONLIAB",  "APDISCTAKENCONEXP", "ARASSET",
                                           "ARTAXPORTIONASSET", "ARDISCTAKENCONINC", "CUSTDEPOSITLIAB"};
  static const std::set<std::string> c1 = {"APLIAB", "APTAXPORTIONLIAB", "APDISCTAKENCONEXP", "ARTRANSFER"};
  static const std::set<std::string> c2 = {"ARTRANSFER", "APTRANSFER"};
  // Configurations other than 0 and 1 share the last set. ARTRANSFER, for instance, counts as used
  // under 0 but not under 1 or 2.
  return config == 0 ? c0 : config == 1 ? c1 : c2;
}

}  // namespace

// SEARCHTEXT appears in the statement only when withSearch is true, so the caller must set the
// parameter in that case and leave it alone otherwise. The search conditions are joined by "or"
// inside their own brackets; without these the type condition would apply to the last of them
// alone.
std::string ChartOfAccountsSql(bool withSearch, TChartFilter filter) {
  std::vector<std::string> conditions;
  if (withSearch)
    conditions.push_back(
        "(FULL_ACCOUNT like :SEARCHTEXT or DESCRIPTION like :SEARCHTEXT or ACCT_GROUP like :SEARCHTEXT or "
        "ACCT_TYPE like :SEARCHTEXT or ACCT_CLASS like :SEARCHTEXT)");
  if (filter != TChartFilter::All) conditions.push_back(std::string("ACCT_TYPE = ") + core::SqlStr(TypeNameOf(filter)));
  std::string sql = "select * from glstructure ";
  // The first condition opens the where clause and later ones are added with "and". A search
  // within Assets gives "where (...) and ACCT_TYPE = 'Assets' order by full_account"; with no
  // condition the whole table is listed.
  for (size_t i = 0; i < conditions.size(); ++i) sql += (i == 0 ? "where " : " and ") + conditions[i];
  return sql + " order by full_account";
}

// A null assignType means the account has no row among the assignments. If it has one, its role
// alone decides: with config 2 and role ARTRANSFER the result is false even if the account is also
// a bank account. Without a role, an exception counts under each configuration, a bank account
// under 2 alone.
bool AccountUsedInAssignments(int config, const std::string* assignType, bool inExceptions, bool inBankAccounts) {
  if (assignType) return NotCountingRoles(config).count(base::Trim(*assignType)) == 0;
  return inExceptions || (config == 2 && inBankAccounts);
}

TfrmChartOfAcct::TfrmChartOfAcct(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmChartOfAcct");
  SetCaption("Chart Of Accounts Screen");
  SetBounds(0, 0, 900, 560);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 91);
  TButtonColumn buttons(*this, pnlButtons);
  auto button = [&](const std::string& name, const std::string& caption) { return buttons.Add(name, caption); };
  bbnAdd = button("bbnAdd", "&New");
  btnDelete = button("btnDelete", "&Delete");
  bbnCancel = button("bbnCancel", "&Cancel");
  bbnPrintList = button("bbnPrintList", "Out&put");
  bbnOk = button("bbnOk", "Cl&ose");
  buttons.Skip(16);
  btnChangeGL = button("btnChangeGL", "C&hange");
  btnMergeGL = button("btnMergeGL", "&Merge");
  btnMfgXRef = button("btnMfgXRef", "Mfg X-Refs");
  StatusBar1 = new ui::TStatusBar(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->SetSimplePanel(true);

  // The statement is not set here, because it depends on the filter and search text; LoadAccounts
  // builds it for each load.
  qryCOA.RequestLive = true;
  qryCOA.UpdateTable = "GLSTRUCTURE";
  qryCOA.AddCalcField("USED_IN_AA", db::TFieldType::ftString, 1);  // 'T' / 'F', as check columns read
  dsCOA.SetDataSet(&qryCOA);
  qryBudget.SQL = "select UNIQID, ACCTNO, BUDGETNO, BPERIODID, AMOUNT\nfrom GLBUDGET where ACCTNO = :THISGL\norder by BUDGETNO, BPERIODID";
  qryBudget.RequestLive = true;
  qryBudget.UpdateTable = "GLBUDGET";
  dsBudget.SetDataSet(&qryBudget);
  // Newest entries come first, and rows with neither side above zero are left out. DCDIFF is
  // positive for a debit: debit 100 and credit 0 give 100, debit 0 and credit 40 give -40.
  qryTrans.SQL = "select glfile.*, (DEBIT - CREDIT)  DCDIFF from glfile where ACCOTNO = :accountno \nand ( (DEBIT > 0) or (CREDIT > 0) ) order by DATETRANS desc";
  dsTrans.SetDataSet(&qryTrans);
  // The row order matters beyond display: the combo is filled in this order, and SetTypeClassGroup
  // goes from an item's index back to its row. The left join keeps a class that has no groups,
  // with an empty group part.
  qryTypeCombos.SQL =
      "select GLCL.accottype, GLCL.accotclass, GLGR.groupid from GLACCOUNTCLASS GLCL\n"
      "join GLACCOUNTTYPES GLT on GLT.ACCOTTYPE = GLCL.ACCOTTYPE\n"
      "left join ACCTGROUP GLGR on GLGR.CLASS_UNIQNO = GLCL.UNIQNO\n"
      "order by GLT.REPORTSORTORDER, GLCL.ACCOTTYPE, GLCL.PRINTSEQ, GLCL.ACCOTCLASS, GLGR.PRINTSEQ, GLGR.GROUPID";
  qryPeriods.SQL = "select * from GLPERIODS order by periodid";
  qryBudgetNos.SQL = "select * from GLBudgetno order by budgetno";

  pgCOA = new ui::TPageControl(this);
  pgCOA->SetName("pgCOA");
  pgCOA->SetParent(this);
  pgCOA->SetAlign(ui::TAlign::alClient);
  tsList = pgCOA->AddPage("List", "tsList");
  tsDetail = pgCOA->AddPage("Detail", "tsDetail");
  tsBudget = pgCOA->AddPage("Budget", "tsBudget");
  tsTrans = pgCOA->AddPage("Transactions", "tsTrans");

  // List page.
  ui::TPanel* filters = coreui::MakePanel(this, tsList, "pnlFilters", ui::TAlign::alTop, 60);
  int left = 8;
  // Places the buttons side by side by advancing the shared left: the first starts at 8 with width
  // 50, so the next starts at 8 + 50 + 6 = 64. Clicking one reloads the list through FilterClick.
  auto radio = [&](const std::string& name, const std::string& caption, int width) {
    auto* r = new ui::TRadioButton(this);
    r->SetName(name);
    r->SetParent(filters);
    r->SetCaption(caption);
    r->SetBounds(left, 6, width, 20);
    left += width + 6;
    r->OnClick = [this](ui::TComponent*) { FilterClick(); };
    return r;
  };
  rbAll = radio("rbAll", "ALL", 50);
  rbAsset = radio("rbAsset", "Assets", 70);
  rbLiability = radio("rbLiability", "Liabilities", 80);
  rbEquity = radio("rbEquity", "Equity", 65);
  rbIncome = radio("rbIncome", "Income", 70);
  rbCOGS = radio("rbCOGS", "Cost of Sales", 100);
  rbExpense = radio("rbExpense", "Expenses", 80);
  coreui::MakeLabel(this, filters, "lblSearch", "Search for the following text", 8, 34, 170);
  feSearchText = new ui::TEdit(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(filters);
  feSearchText->SetBounds(184, 30, 220, 22);
  nfBtn5 = coreui::MakeButton(this, filters, "nfBtn5", "&Refresh", "", 412, 30, 75);
  COAGrid = MakeDataGrid(*this, tsList, "COAGrid", "Chart Of Account", dsCOA);
  ui::TGridColumn* code = COAGrid->CreateColumn("FULL_ACCOUNT", "GL Account", "colFullAccount");
  code->SetWidth(110);
  code->ReadOnly = true;  // Change moves a code together with its references
  // Matches the order by full_account of the list query.
  code->SetSortOrder(ui::TSortOrder::soAscending);
  COAGrid->CreateColumn("DESCRIPTION", "Description", "colDescription")->SetWidth(200);
  ui::TGridColumn* aa = COAGrid->CreateColumn("USED_IN_AA", "AA", "colAA");
  aa->Kind = ui::TColumnKind::ckCheck;
  aa->ReadOnly = true;
  aa->SetWidth(30);
  COAGrid->CreateColumn("ACCT_TYPE", "Account Type", "colType")->SetWidth(100);
  COAGrid->CreateColumn("ACCT_CLASS", "Account Class", "colClass")->SetWidth(100);
  COAGrid->CreateColumn("ACCT_GROUP", "Account Group", "colGroup")->SetWidth(100);
  COAGrid->CreateColumn("GL_XREF", "X-Ref Account", "colXRef")->SetWidth(100);

  // Detail page.
  auto label = [&](const std::string& name, const std::string& caption, int y) {
    coreui::MakeLabel(this, tsDetail, name, caption, 8, y + 4, 125);
  };
  label("lblFullAccount", "GL Account", 8);
  editFullAccount = MakeDataEdit(*this, tsDetail, "editFullAccount", dsCOA, "FULL_ACCOUNT", 140, 8, 200);
  editFullAccount->SetMaxLength(40);
  label("lblDescription", "Description", 36);
  editDescription = MakeDataEdit(*this, tsDetail, "editDescription", dsCOA, "DESCRIPTION", 140, 36, 320);
  label("lblXRef", "X-Ref Account", 64);
  dxDBEdit1 = MakeDataEdit(*this, tsDetail, "dxDBEdit1", dsCOA, "GL_XREF", 140, 64, 200);
  label("lblType", "Account Type", 92);
  dxDBExtLookupEditACCT_TYPE = new ui::TComboBox(this);
  dxDBExtLookupEditACCT_TYPE->SetName("dxDBExtLookupEditACCT_TYPE");
  dxDBExtLookupEditACCT_TYPE->SetParent(tsDetail);
  dxDBExtLookupEditACCT_TYPE->SetBounds(140, 92, 320, 22);
  dxDBExtLookupEditACCT_TYPE->SetHint("Select the Type, Class, and Group for this GL account");
  // The combo is not bound to a field. Picking an item writes type, class and group together, and
  // the two edits below it are read-only, so on this page the three are chosen as one existing
  // combination.
  dxDBExtLookupEditACCT_TYPE->OnSelect = [this](ui::TComponent*) {
    SetTypeClassGroup(dxDBExtLookupEditACCT_TYPE->ItemIndex());
  };
  label("lblClass", "Account Class", 120);
  editClass = MakeDataEdit(*this, tsDetail, "editClass", dsCOA, "ACCT_CLASS", 140, 120, 200);
  editClass->SetReadOnly(true);
  label("lblGroup", "Account Group", 148);
  editGroup = MakeDataEdit(*this, tsDetail, "editGroup", dsCOA, "ACCT_GROUP", 140, 148, 200);
  editGroup->SetReadOnly(true);
  label("lblNotes", "Notes", 176);
  memNotes = new ui::TDBMemo(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsDetail);
  memNotes->SetBounds(140, 176, 420, 150);
  memNotes->SetDataSource(&dsCOA);
  memNotes->SetDataField("ACCT_NOTES");

  // Budget and Transactions pages.
  dxDBGrid1 = MakeDataGrid(*this, tsBudget, "dxDBGrid1", "Budgets", dsBudget);
  // The pick lists of this column and the period column are filled near the end of the
  // constructor, from the budget names and the periods.
  ui::TGridColumn* budgetNo = dxDBGrid1->CreateColumn("BUDGETNO", "Budget Name", "colBudgetNo");
  budgetNo->Kind = ui::TColumnKind::ckPickList;
  budgetNo->SetWidth(120);
  ui::TGridColumn* period = dxDBGrid1->CreateColumn("BPERIODID", "Period ID", "colPeriodId");
  period->Kind = ui::TColumnKind::ckPickList;
  period->SetWidth(100);
  dxDBGrid1->CreateColumn("AMOUNT", "Amount", "colAmount")->SetWidth(100);
  dxDBGrid2 = MakeDataGrid(*this, tsTrans, "dxDBGrid2", "Transactions", dsTrans);
  dxDBGrid2->ReadOnly = true;
  for (auto [field, caption] : std::vector<std::pair<const char*, const char*>>{
           {"JTYPE", "Type"}, {"SOURCEREF", "Source ID"}, {"DATETRANS", "Date"}, {"DATECREATE", "Date Created"},
           {"DEBIT", "Debit"}, {"CREDIT", "Credit"}, {"DCDIFF", "Difference"}, {"OTHERREF", "Other Reference"},
           {"REFID1", "Second Reference"}})
    dxDBGrid2->CreateColumn(field, caption)->SetWidth(90);

  // Runs per row and therefore looks in the lists already in memory instead of querying. The code
  // is trimmed on the right exactly as ReadUsageLists trims its entries; otherwise padded codes
  // would not match and the AA column would stay unchecked.
  qryCOA.OnCalcFields = [this](db::TDataSet& d) {
    const std::string acct = base::TrimRight(d.FieldByName("FULL_ACCOUNT").AsString());
    auto it = assignTypes_.find(acct);
    d.FieldByName("USED_IN_AA").SetAsString(core::BoolToTFText(AccountUsedInAssignments(
        AccountingConfig, it == assignTypes_.end() ? nullptr : &it->second, exceptions_.count(acct) > 0,
        bankAccounts_.count(acct) > 0)));
  };
  qryCOA.BeforePost = [this](db::TDataSet& d) { AccountBeforePost(d); };
  qryCOA.BeforeEdit = [this](db::TDataSet& d) { AccountBeforeEdit(d); };
  // The number is given when the row is created, so that the duplicate check in AccountBeforePost
  // can exclude the row itself.
  qryCOA.OnNewRecord = [](db::TDataSet& d) { d.FieldByName("UNIQUENO").SetAsFloat(core::GetNextUniqueRefNo()); };
  // Keeps the status bar on the focused account, which is also the one that the budget and
  // transaction pages load.
  qryCOA.AfterScroll = [this](db::TDataSet&) { StatusBar1->SetSimpleText("GL Account: " + FocusedCode()); };
  qryBudget.BeforePost = [this](db::TDataSet& d) { BudgetBeforePost(d); };
  // The UNIQID is read and passed by value before LoadBudgets closes the query, so the stored row
  // can be found again at its sorted place.
  qryBudget.AfterPost = [this](db::TDataSet& d) { LoadBudgets(d.FieldByName("UNIQID").AsFloat()); };
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryCOA), static_cast<db::TDataSet*>(&qryBudget)}) {
    d->AfterEdit = [this](db::TDataSet&) { UpdateButtons(); };
    d->AfterInsert = [this](db::TDataSet&) { UpdateButtons(); };
    d->AfterCancel = [this](db::TDataSet&) { UpdateButtons(); };
  }
  qryCOA.AfterPost = [this](db::TDataSet&) { UpdateButtons(); };

  pgCOA->OnChanging = [this](ui::TComponent*, bool& allow) { pgCOAChanging(allow); };
  pgCOA->OnChange = [this](ui::TComponent*) { pgCOAChange(); };
  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  bbnOk->OnClick = [this](ui::TComponent*) { Close(); };
  btnChangeGL->OnClick = [this](ui::TComponent*) { btnChangeGLClick(); };
  btnMergeGL->OnClick = [this](ui::TComponent*) { btnMergeGLClick(); };
  btnMfgXRef->OnClick = [this](ui::TComponent*) { btnMfgXRefClick(); };
  // Refresh returns to the account that was focused, whereas Enter in the search box passes no
  // code to locate.
  nfBtn5->OnClick = [this](ui::TComponent*) { LoadAccounts(FocusedCode()); };
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key == 13) LoadAccounts();
  };
  COAGrid->OnDblClick = [this](ui::TComponent*) { pgCOA->UserSelectPage(tsDetail); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };

  // Must be known before the accounts are opened, because the calculated AA column depends on it.
  AccountingConfig = core::GetLedgerSettings().GetAccountingConfig();
  btnMfgXRef->SetVisible(AccountingConfig == 0 || AccountingConfig == 1);
  // Has to run before the next line: checking rbAll opens the list, and the AA column is
  // calculated from these lists.
  ReadUsageLists();
  rbAll->SetChecked(true);  // loads the list
  coreui::FitFormHeightToCaption(this);
  tsBudget->SetTabVisible(shell::GLLedgerType != "M");
  qryTypeCombos.Open();
  // Items are added strictly in row order, and the query stays open afterwards, because
  // SetTypeClassGroup moves in it by item index. Sorting the items or skipping a row here would
  // assign the wrong class to accounts.
  for (; !qryTypeCombos.Eof(); qryTypeCombos.Next())
    dxDBExtLookupEditACCT_TYPE->Items().Add(qryTypeCombos.Fields(0).AsString() + " / " +
                                            qryTypeCombos.Fields(1).AsString() + " / " +
                                            qryTypeCombos.Fields(2).AsString());
  qryPeriods.Open();
  for (; !qryPeriods.Eof(); qryPeriods.Next()) period->PickList.push_back(qryPeriods.FieldByName("PERIODID").AsString());
  qryBudgetNos.Open();
  for (; !qryBudgetNos.Eof(); qryBudgetNos.Next())
    budgetNo->PickList.push_back(qryBudgetNos.FieldByName("BUDGETNO").AsString());
  pgCOA->SetActivePage(tsList);
  UpdateButtons();
  core::TSysDefUtils::ApplyWindowState("SCREENCOA", *this);
  coreui::ApplyReadOnlyEditLook(*this);
}

TfrmChartOfAcct::~TfrmChartOfAcct() {
  // Cleared first, so that cancelling and closing below no longer write to the status bar. Edits
  // still pending now are dropped; the normal way out has already stored them in FormCloseQuery.
  qryCOA.AfterScroll = nullptr;
  for (db::TDataSet* d : {static_cast<db::TDataSet*>(&qryCOA), static_cast<db::TDataSet*>(&qryBudget)})
    if (d->Active() && d->IsEditing()) d->Cancel();
  coreui::CloseOwnedDataSets({&qryCOA, &qryBudget, &qryTrans, &qryTypeCombos, &qryPeriods, &qryBudgetNos});
}

// An empty result means that no account is focused, and callers test for that. The code is
// returned as a copy, so it stays usable after the list is closed and reopened.
std::string TfrmChartOfAcct::FocusedCode() {
  if (!qryCOA.Active() || qryCOA.IsEmpty()) return {};
  return qryCOA.FieldByName("FULL_ACCOUNT").AsString();
}

// With none of the type buttons checked the result is All, so rbAll itself needs no test.
TChartFilter TfrmChartOfAcct::Filter() const {
  if (rbAsset->Checked()) return TChartFilter::Assets;
  if (rbLiability->Checked()) return TChartFilter::Liabilities;
  if (rbEquity->Checked()) return TChartFilter::Equity;
  if (rbIncome->Checked()) return TChartFilter::Income;
  if (rbCOGS->Checked()) return TChartFilter::CostOfSales;
  if (rbExpense->Checked()) return TChartFilter::Expenses;
  return TChartFilter::All;
}

// Rebuilds the three lists behind the AA column from scratch. It has to be called again after
// accounts were changed or merged, and before the list is reopened, as RefreshAfterUpdate does.
void TfrmChartOfAcct::ReadUsageLists() {
  assignTypes_.clear();
  exceptions_.clear();
  bankAccounts_.clear();
  auto assign = core::OpenRoutineQuery("select FULL_ACCOUNT, GLTYPE from GLACCTASSIGN\n order by FULL_ACCOUNT");
  for (; !assign->Eof(); assign->Next())
    assignTypes_.emplace(base::TrimRight(assign->Fields(0).AsString()), assign->Fields(1).AsString());
  auto exc = core::OpenRoutineQuery("select FULL_ACCOUNT from GLEXCEPTION order by FULL_ACCOUNT");
  for (; !exc->Eof(); exc->Next()) exceptions_.insert(base::TrimRight(exc->Fields(0).AsString()));
  // A bank account row can name up to four GL accounts: its own and those for interest, fees and
  // merchant fees. All four go into one set, and null columns are skipped so that no empty code
  // gets in.
  auto bank = core::OpenRoutineQuery(
      "select GLACCOUNT, GLACCT_INTEREST, GLACCT_FEES, GLACCT_MERCHFEES from BANKACCS order by GLACCOUNT");
  for (; !bank->Eof(); bank->Next())
    for (int i = 0; i < 4; ++i)
      if (!bank->Fields(i).IsNull()) bankAccounts_.insert(base::TrimRight(bank->Fields(i).AsString()));
}

// Closes and reopens the list, so a pending account edit must be settled before the call. If
// opening fails, the query is left closed and false is returned after the message;
// ShowChartOfAccounts and RefreshAfterUpdate rely on this.
bool TfrmChartOfAcct::LoadAccounts(const std::string& locateCode) {
  const std::string search = base::Trim(feSearchText->Text());
  try {
    qryCOA.Close();
    qryCOA.SQL = ChartOfAccountsSql(!search.empty(), Filter());
    // The text may stand anywhere in the searched columns: "cash" is passed as "%cash%". The
    // parameter exists only if there is search text, hence the same test as in the statement.
    if (!search.empty()) qryCOA.ParamByName("SEARCHTEXT").SetAsString("%" + search + "%");
    qryCOA.Open();
  } catch (const std::exception&) {
    qryCOA.Close();
    Inform("The GL Chart of Accounts table (GLSTRUCTURE) does not exist, please create this table first");
    return false;
  }
  // The filter and search still apply, so a code they exclude cannot be located.
  if (!locateCode.empty()) qryCOA.Locate("FULL_ACCOUNT", base::Variant(locateCode));
  StatusBar1->SetSimpleText("GL Account: " + FocusedCode());
  return true;
}

void TfrmChartOfAcct::FilterClick() { LoadAccounts(); }

// Maps the item index to its row: index 3 goes to the first row and three further, the fourth row,
// from which the fourth item was made. A negative index means nothing is selected.
void TfrmChartOfAcct::SetTypeClassGroup(int comboIndex) {
  if (comboIndex < 0) return;
  qryTypeCombos.First();
  qryTypeCombos.MoveBy(comboIndex);
  // Choosing an item may be the first change to the account, so the edit is started here if none
  // is active.
  if (!qryCOA.IsEditing()) qryCOA.Edit();
  qryCOA.FieldByName("ACCT_TYPE").SetAsString(qryTypeCombos.Fields(0).AsString());
  qryCOA.FieldByName("ACCT_CLASS").SetAsString(qryTypeCombos.Fields(1).AsString());
  qryCOA.FieldByName("ACCT_GROUP").SetAsString(qryTypeCombos.Fields(2).AsString());
}

// Raising before the edit starts keeps the dataset in browse state. From the Detail page the edit
// goes ahead, since the code itself is locked there except while a new account is being added.
void TfrmChartOfAcct::AccountBeforeEdit(db::TDataSet& d) {
  // An edit that starts from the list grid may not touch an account a journal uses.
  if (pgCOA->ActivePage() == tsList &&
      core::RoutineHasRow("select * from BATCHDET where acct = :Acct", {{"Acct", d.FieldByName("FULL_ACCOUNT").AsString()}}))
    throw core::EVyxError("Sorry - This account has been used in a Journal");
}

void TfrmChartOfAcct::AccountBeforePost(db::TDataSet& d) {
  db::TField& code = d.FieldByName("FULL_ACCOUNT");
  if (base::Trim(code.AsString()).empty()) throw core::EVyxError("The GL Account cannot be blank.");
  if (base::Trim(d.FieldByName("ACCT_TYPE").AsString()).empty()) throw core::EVyxError("Please enter the Account Type");
  if (base::Trim(d.FieldByName("ACCT_CLASS").AsString()).empty())
    throw core::EVyxError("Please enter the Account Class");
  // Done before the duplicate search, so a new " 1000" is both compared and stored as "1000".
  // Codes of existing accounts are left as they are, because other tables refer to them by this
  // text.
  if (d.State() == db::TDataSetState::dsInsert) code.SetAsString(base::Trim(code.AsString()));
  // The account's own UNIQUENO is excluded, so saving an existing account does not report itself
  // as its duplicate.
  if (core::RoutineHasRow(" Select FULL_ACCOUNT from GLSTRUCTURE  where FULL_ACCOUNT = :FULL_ACCOUNT  and UNIQUENO <> :UNIQUENO",
                          {{"FULL_ACCOUNT", code.AsString()}, {"UNIQUENO", d.FieldByName("UNIQUENO").AsFloat()}}))
    throw core::EVyxError("This is a duplicate account number");
}

// An amount of zero is refused like a missing one, while negative amounts pass. One account can
// have a single row per budget name and period; the row's own UNIQID is left out of that search so
// that it can be edited.
void TfrmChartOfAcct::BudgetBeforePost(db::TDataSet& d) {
  if (base::Trim(d.FieldByName("BUDGETNO").AsString()).empty()) throw core::EVyxError("Please enter the Budget No");
  if (base::Trim(d.FieldByName("BPERIODID").AsString()).empty()) throw core::EVyxError("Please enter the Period Id");
  if (d.FieldByName("AMOUNT").AsFloat() == 0) throw core::EVyxError("Please enter the Amount");
  if (core::RoutineHasRow(" select * from GLBudget where acctno = :acctno  and UNIQID <> :uniqid and budgetno = :bno "
                          "and bperiodid = :pid",
                          {{"acctno", d.FieldByName("ACCTNO").AsString()},
                           {"uniqid", d.FieldByName("UNIQID").AsFloat()},
                           {"bno", d.FieldByName("BUDGETNO").AsString()},
                           {"pid", d.FieldByName("BPERIODID").AsString()}}))
    throw core::EVyxError("This is a duplicate budget");
}

// A locateId of 0 means there is no particular row to return to, as when the page is opened.
void TfrmChartOfAcct::LoadBudgets(double locateId) {
  qryBudget.Close();
  qryBudget.ParamByName("THISGL").SetAsString(FocusedCode());
  qryBudget.Open();
  if (locateId != 0) qryBudget.Locate("UNIQID", base::Variant(locateId));
}

void TfrmChartOfAcct::LoadTransactions() {
  qryTrans.Close();
  qryTrans.ParamByName("accountno").SetAsString(FocusedCode());
  qryTrans.Open();
  // The limit is inclusive: 100000 rows still get the footer and filter row, 100001 do not.
  const bool small = qryTrans.RecordCount() <= 100000;
  // Beyond that many rows the totals and the filter would read the whole list for every change.
  dxDBGrid2->ShowFooter = small;
  dxDBGrid2->SetFilterRowVisible(small);
  if (small) coreui::BuildGridFooterSummaries(*dxDBGrid2);
}

void TfrmChartOfAcct::NewBudget() {
  // Stores the row being typed before the next one starts. An error from its checks leaves this
  // method, and no new row is begun.
  StorePending(qryBudget);
  std::string budgetNo, periodId;
  double amount = 0;
  if (!qryBudget.IsEmpty()) {
    // The query is sorted by budget name and then period, so the last row is the latest period of
    // the last budget. If it is budget B, period 03, amount 500, and 04 is the next period on
    // file, the new row starts as B, 04, 500.
    qryBudget.Last();
    budgetNo = qryBudget.FieldByName("BUDGETNO").AsString();
    amount = qryBudget.FieldByName("AMOUNT").AsFloat();
    periodId = core::RoutineFirstText("select first 1 PERIODID from GLPERIODS where PERIODID > :P order by PERIODID",
                                      {{"P", qryBudget.FieldByName("BPERIODID").AsString()}});
  }
  // The proposed values were read into variables first, because after Append the current row is
  // the new, empty one.
  qryBudget.Append();
  qryBudget.FieldByName("UNIQID").SetAsFloat(core::GetNextUniqueRefNo());
  qryBudget.FieldByName("ACCTNO").SetAsString(FocusedCode());
  qryBudget.FieldByName("BUDGETNO").SetAsString(budgetNo);
  qryBudget.FieldByName("BPERIODID").SetAsString(periodId);
  qryBudget.FieldByName("AMOUNT").SetAsFloat(amount);
}

// Does not return false: a failed check or store leaves as an exception, unlike in the screen for
// account classes. Callers that must stay in place have to catch it.
bool TfrmChartOfAcct::StorePending(db::TDataSet& d) {
  if (!d.Active() || !d.IsEditing()) return true;
  d.Post();
  return true;
}

void TfrmChartOfAcct::pgCOAChanging(bool& allowChange) {
  // With an empty list there is no account for the other pages to show. Adding lifts the block, so
  // that the first account of an empty chart can be entered.
  if (pgCOA->ActivePage() == tsList && (!qryCOA.Active() || qryCOA.IsEmpty()) && !Adding) {
    allowChange = false;
    return;
  }
  // Taken before the store, since posting ends the insert state. Adding alone would not do,
  // because bbnAddClick sets it before the new row exists.
  const bool wasAdding = Adding && qryCOA.State() == db::TDataSetState::dsInsert;
  try {
    StorePending(qryCOA);
    StorePending(qryBudget);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    allowChange = false;
    return;
  }
  // The new account is reloaded into the sorted list and focused. Its code is copied before
  // LoadAccounts closes the query, and clearing Adding locks the code edit again at the next
  // UpdateButtons.
  if (wasAdding) {
    const std::string code = qryCOA.FieldByName("FULL_ACCOUNT").AsString();
    Adding = false;
    LoadAccounts(code);
  }
}

// Budgets and transactions are read each time their page is shown, so they belong to the account
// focused at that moment and a long list of entries costs nothing until it is asked for.
void TfrmChartOfAcct::pgCOAChange() {
  ui::TTabSheet* page = pgCOA->ActivePage();
  if (page == tsBudget) LoadBudgets();
  if (page == tsTrans) LoadTransactions();
  UpdateButtons();
}

void TfrmChartOfAcct::UpdateButtons() {
  ui::TTabSheet* page = pgCOA->ActivePage();
  const bool list = page == tsList;
  btnChangeGL->SetEnabled(list);
  btnMergeGL->SetEnabled(list);
  btnMfgXRef->SetEnabled(list && btnMfgXRef->Visible());
  bbnAdd->SetEnabled(list || page == tsBudget);
  btnDelete->SetEnabled(list || page == tsBudget);
  // A code can be typed for a new account only. An existing code is changed with Change, which
  // takes its references along.
  editFullAccount->SetEnabled(page == tsDetail && Adding);
  bbnCancel->SetEnabled((qryCOA.Active() && qryCOA.IsEditing()) || (qryBudget.Active() && qryBudget.IsEditing()));
}

void TfrmChartOfAcct::bbnAddClick() {
  if (pgCOA->ActivePage() == tsBudget) {
    if (!FocusedCode().empty()) NewBudget();
    return;
  }
  Adding = true;
  pgCOA->SetActivePage(tsDetail);
  // Reloaded before the append, because closing the query afterwards would lose the new row.
  LoadAccounts();
  qryCOA.Append();
  // With Adding set and the Detail page active, this enables the code edit, which must happen
  // before it can take the focus.
  UpdateButtons();
  coreui::SetFocusIfPossible(editFullAccount);
}

void TfrmChartOfAcct::btnDeleteClick() {
  if (pgCOA->ActivePage() == tsBudget) {
    if (!qryBudget.Active() || qryBudget.IsEmpty()) return;
    if (Ask("Are you sure you wish to Delete this budget?")) qryBudget.Delete();
    return;
  }
  if (pgCOA->ActivePage() != tsList || FocusedCode().empty()) return;
  // The use is checked before the question, so the user is not asked to confirm a delete that
  // would then be refused.
  if (IsGLAccountInUse(FocusedCode(), false, true)) {
    Warn("This account is used elsewhere in the system and cannot be deleted.");
    return;
  }
  if (!Ask("Are you sure you wish to Delete this account?")) return;
  // The budgets are removed while the account is still the focused row. After qryCOA.Delete,
  // FocusedCode would return a neighbouring account and its budgets would go instead.
  core::ExecRoutineSql(" delete from GLBUdget where acctNo = :no ", {{"no", FocusedCode()}});
  qryCOA.Delete();
}

void TfrmChartOfAcct::bbnCancelClick() {
  if (qryBudget.Active() && qryBudget.IsEditing()) qryBudget.Cancel();
  if (pgCOA->ActivePage() == tsDetail && qryCOA.IsEditing()) qryCOA.Cancel();
  // New was started from the list, so cancelling it leads back there. Adding is cleared first so
  // that the buttons are set for normal browsing.
  if (Adding) {
    Adding = false;
    pgCOA->SetActivePage(tsList);
  }
  UpdateButtons();
}

void TfrmChartOfAcct::bbnPrintListClick() {
  ui::TTabSheet* page = pgCOA->ActivePage();
  const std::string code = FocusedCode();
  // Writes the title into the grid's band before the output menu opens, so the account named there
  // is the one focused now and not that of an earlier output.
  auto output = [this](ui::TDBGrid* grid, const std::string& title, const std::string& name) {
    grid->Bands(0).Caption = title;
    coreui::ShowGridOutputMenu(name, grid, bbnPrintList);
  };
  if (page == tsList) output(COAGrid, "Chart of Accounts Listing", "COAListing");
  else if (page == tsBudget) output(dxDBGrid1, "Budgets for " + code, "BudgetListing");
  else if (page == tsTrans) output(dxDBGrid2, "GL Transactions for " + code, "GLTransListing");
}

// Called when the update itself is already done, so an error here must not look like a failed
// update. The message therefore contains successLine, and the screen closes because its list can
// no longer be relied on.
void TfrmChartOfAcct::RefreshAfterUpdate(const std::string& code, const std::string& successLine) {
  bool ok = true;
  std::string cause;
  try {
    // Before the list, since opening it calculates the AA column from these entries.
    ReadUsageLists();
    ok = LoadAccounts(code);
  } catch (const std::exception& e) {
    ok = false;
    cause = e.what();
  }
  if (ok) return;
  Close();
  // Raising, instead of just showing the text, also skips the caller's own success message.
  throw core::EVyxError(std::string(kUpdateErrorLead) + cause + "\r\r" + successLine +
                        "  However, there was an error while\rrefreshing the screen after the postings.  This screen "
                        "will now be closed; please\rsimply reopen the screen to continue working with GL accounts.");
}

namespace {

// The values are passed by position, so their order must follow the members of TExistingAccount.
// They are copies and do not depend on the list staying open.
TExistingAccount ExistingOf(db::TDataSet& d) {
  return {d.FieldByName("FULL_ACCOUNT").AsString(), d.FieldByName("DESCRIPTION").AsString(),
          d.FieldByName("ACCT_TYPE").AsString(), d.FieldByName("ACCT_CLASS").AsString(),
          d.FieldByName("ACCT_GROUP").AsString()};
}

// Shows the dialog modally and frees it afterwards, also when the work fails.
template <class D, class F>
void RunDialog(D* dialog, F onOk) {
  try {
    // The work runs while the dialog still exists, because onOk reads the entered account from its
    // controls. An error is passed on to the caller after the dialog has been freed.
    if (dialog->ShowModal() == ui::mrOk) onOk(*dialog);
  } catch (...) {
    dialog->Free();
    throw;
  }
  dialog->Free();
}

}  // namespace

void TfrmChartOfAcct::btnChangeGLClick() {
  if (FocusedCode().empty()) return;
  // The caution is shown once per opened screen; the flag is set before the message and is not
  // reset when the dialog is cancelled.
  if (!changeWarned_) {
    changeWarned_ = true;
    Inform("CAUTION: Be aware that changing account numbers will alter the appearance \rof past financial "
           "statements, which will now list different account numbers that are \rpossibly in a different sort "
           "order than those on the original versions.\r\rBefore you change account numbers, we advise that you "
           "consult with your CPA to verify \rthat changing account numbers is not in conflict with acceptable "
           "accounting practices.");
  }
  // Copied before the dialog opens, so the update does not depend on which row is current later.
  const std::string old = FocusedCode();
  RunDialog(ui::Create<TfrmGLChange>(this, ExistingOf(qryCOA)), [&](TfrmGLChange& dialog) {
    const std::string code = base::Trim(dialog.edtNewAccount->Text());
    coreui::WithPleaseWait("Changing GL account....", [&] { ChangeGLAccount(old, code); });
    // The list is reopened on the new code, as the old one is no longer in the chart.
    RefreshAfterUpdate(code, "The GL account WAS SUCCESSFULLY CHANGED.");
    Inform("The GL account was successfully changed.");
  });
}

void TfrmChartOfAcct::btnMergeGLClick() {
  if (FocusedCode().empty()) return;
  if (!mergeWarned_) {
    mergeWarned_ = true;
    Inform("CAUTION: Be aware that merging accounts will alter past financial statements, \rwhich will now be less "
           "detailed than the original versions.  Also be aware that if you \rmerge an account into an account of a "
           "different Account Type, you may be altering past \rfinancial results.\r\rBefore you merge accounts, we "
           "advise that you consult with your CPA to verify that merging \raccounts is not in conflict with "
           "acceptable accounting practices.");
  }
  RunDialog(ui::Create<TfrmGLMerge>(this, ExistingOf(qryCOA)), [&](TfrmGLMerge& dialog) {
    // Both codes come from the dialog, the old one from its label. They are copied into strings
    // before the merge, and the list is later reopened on the account that was merged into.
    const std::string into = dialog.ChosenAccount();
    const std::string old = base::Trim(dialog.lblOldAccount->Caption());
    coreui::WithPleaseWait("Merging GL account....", [&] { MergeGLAccount(old, into); });
    RefreshAfterUpdate(into, "The GL account WAS SUCCESSFULLY MERGED.");
    Inform("The GL account was successfully merged.");
  });
}

void TfrmChartOfAcct::btnMfgXRefClick() {
  if (FocusedCode().empty()) return;
  const std::string focused = FocusedCode();
  // The lambda makes no update of its own; after OK it rereads the screen and returns to the
  // account that was focused before.
  RunDialog(ui::Create<TfrmGLMfgXRefsChange>(this), [&](TfrmGLMfgXRefsChange&) {
    RefreshAfterUpdate(focused, "The X-Ref accounts WERE SUCCESSFULLY CHANGED.");
  });
}

// An edit that cannot be stored keeps the screen open with its message, so the user can correct
// the row or cancel it and then close.
void TfrmChartOfAcct::FormCloseQuery(bool& canClose) {
  try {
    StorePending(qryCOA);
    StorePending(qryBudget);
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
    canClose = false;
    return;
  }
  canClose = true;
}

void ShowChartOfAccounts() {
  if (coreui::TVyxForm::FindInstance<TfrmChartOfAcct>()) {
    Inform("The GL Chart of Accounts screen is already open, please close it first.");
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmChartOfAcct>();
  // The constructor loads the list by checking rbAll. If that failed, LoadAccounts has already
  // told the user and left the query closed, so the form is freed without being shown.
  if (!form->qryCOA.Active()) {
    form->Free();
    return;
  }
  ShowModalAndFree(form);
}

}  // namespace ledger
