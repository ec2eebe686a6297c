/*
 * Works out and prints two ledger statements from posted transactions, and warns first about
 * accounts that would be left off. Each dialog sums postings as debit minus credit, turns the
 * signs to the way the figures are read, writes the rows in print order to an in-memory table and
 * prints a layout built once in its constructor. The table definition, the layout builder, the SQL
 * fragments and the row writer serve both statements, so a change to one reaches both. Figures
 * worked out in code reach the report as captions, found by component name.
 */
#include "areas/ledger/reports/gl_statements.h"

#include <cmath>
#include <map>

#include "areas/ledger/reports/report_parts.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Must match the group code stored with the accounts: the layout compares ACCT_GROUP with this
// text to suppress a group's heading and total.
constexpr const char* kNoneGroup = "(None)";

// The account columns and print order of the statement rows, after the SELECT.
constexpr const char* kStatementColumns =
    "GLS.full_account, GLS.description, GLS.acct_type, GLS.acct_class, coalesce(GLS.acct_group,'') as ACCT_GROUP, ";
// These are inner joins, so an account without a matching type, class or group row drops out of
// the statement. The group is matched through the class's UNIQNO as well as its id, so a group id
// that exists only under another class does not count.
constexpr const char* kStatementJoins =
    " from GLSTRUCTURE GLS join GLACCOUNTTYPES GLTY on GLTY.ACCOTTYPE = GLS.ACCT_TYPE join GLACCOUNTCLASS GLCL on "
    "GLCL.ACCOTTYPE = GLS.ACCT_TYPE and GLCL.ACCOTCLASS = GLS.ACCT_CLASS join ACCTGROUP GLGR on GLGR.GROUPID = "
    "GLS.ACCT_GROUP and GLGR.CLASS_UNIQNO = GLCL.UNIQNO";
// The 5 means the fifth selected column, the coalesced ACCT_GROUP, so kStatementColumns has to
// come first in the SELECT and keep its order. Sorting by type, class and group keeps the rows of
// a report group together; a scattered group would print several headings and partial totals.
constexpr const char* kStatementOrder =
    " ORDER BY GLTY.reportsortorder, GLS.acct_type, GLCL.printseq, GLS.acct_class, GLGR.printseq, 5, GLS.full_account";

// Null becomes an empty string and blanks are trimmed, so the layout's handlers can compare the
// result directly with literals such as "Assets".
std::string PipelineText(rpt::TppDBPipeline& p, const std::string& field) {
  const base::Variant v = p.GetFieldValue(field);
  return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
}

// Appends the statement row of the query's current row with its printed amount.
void AppendStatementRow(db::TMemData& rows, db::TQuery& q, double amount) {
  rows.Append();
  for (const char* f : {"FULL_ACCOUNT", "DESCRIPTION", "ACCT_TYPE", "ACCT_CLASS", "ACCT_GROUP"})
    rows.FieldByName(f).SetAsString(q.FieldByName(f).AsString());
  rows.FieldByName("DESC_TYPE").SetAsString(base::UpperCase(q.FieldByName("DESC_TYPE").AsString()));
  rows.FieldByName("REPORTSORTORDER").SetAsFloat(q.FieldByName("REPORTSORTORDER").AsFloat());
  rows.FieldByName("SEQ_CLASS").SetAsInteger(q.FieldByName("SEQ_CLASS").AsInteger());
  rows.FieldByName("SEQ_GROUP").SetAsInteger(q.FieldByName("SEQ_GROUP").AsInteger());
  // The amount comes from the caller with its print sign already applied, not from the query: the
  // balance sheet's query selects no amount at all.
  rows.FieldByName("VALUENO").SetAsFloat(amount);
  rows.FieldByName("AMOUNT").SetAsFloat(amount);
  rows.Post();
}

// Without a GLSetup row both strings stay as the caller passed them. RunReport passes empty ones,
// so a missing row and blank assignments lead to the same message.
void EarningsAccounts(std::string& re, std::string& ce) {
  db::TQuery q("qryEarnings");
  q.SQL = "select REACCT, CEACCT from GLSetup";
  q.Open();
  if (q.Eof()) return;
  re = base::Trim(q.Fields(0).AsString());
  ce = base::Trim(q.Fields(1).AsString());
}

// The static pointer exists once per form type, so the balance sheet and the income statement each
// track their own open form. Returning a reference lets constructor and destructor assign to it.
template <class T>
T*& StatementInstance() {
  static T* instance = nullptr;
  return instance;
}

}  // namespace

// Called from the constructors and again before each run fills the table. Closing and recreating
// the dataset drops the rows of the previous run, so a second run does not add to the first.
// AppendStatementRow finds the fields by these names.
void DefineStatementFields(db::TMemData& rows) {
  rows.Close();
  rows.FieldDefs.Clear();
  for (const char* f : {"FULL_ACCOUNT", "DESCRIPTION", "ACCT_TYPE", "ACCT_CLASS", "ACCT_GROUP", "DESC_TYPE",
                        "DESC_CLASS", "DESC_GROUP"})
    rows.FieldDefs.Add(f, db::TFieldType::ftString, 60);
  rows.FieldDefs.Add("VALUENO", db::TFieldType::ftFloat);
  rows.FieldDefs.Add("AMOUNT", db::TFieldType::ftFloat);
  rows.FieldDefs.Add("REPORTSORTORDER", db::TFieldType::ftFloat);
  rows.FieldDefs.Add("SEQ_CLASS", db::TFieldType::ftInteger);
  rows.FieldDefs.Add("SEQ_GROUP", db::TFieldType::ftInteger);
  rows.CreateDataSet();
}

void BuildStatementLayout(rpt::TppReport& r, rpt::TppDBPipeline& p, const std::string& title, bool balanceSheet) {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  // The handlers bound below hold the pipeline by reference, so it must outlive the report. Both
  // forms declare the pipeline before the report, which means it is destroyed after it.
  r.AddPipeline(&p);
  r.SetDataPipeline(&p);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 24000;
  Label(h, "ppTitle", title, 0, 0, 120).Font.Size = 14;
  // This label and the range label start blank. Each run fills them by name through
  // SetReportLabel, which passes over an unknown name silently, so a rename here has to be
  // repeated there.
  Label(h, "ppLabelCompany", "", 0, 8, 120);
  Label(h, "ppLabelRange", "", 0, 13, 120);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 166, 0, 30).VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // Makes a total of AMOUNT that starts again with each new group named in reset. The group, class
  // and type totals thus add up the same rows at three levels.
  const auto money = [&p](rpt::TppBand& band, const std::string& name, int left, const std::string& reset) {
    auto& sum = Put<rpt::TppDBCalc>(band, name, left, 1, 35);
    sum.DataPipeline = &p;
    sum.DataPipelineName = p.Name;
    sum.DataField = "AMOUNT";
    sum.ResetGroup = reset;
    sum.DisplayFormat = kMoneyFormat;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    return &sum;
  };
  // Type, class and group, outermost first.
  rpt::TppGroup& type = r.AddGroup("ppGroupType", "ACCT_TYPE");
  rpt::TppGroup& cls = r.AddGroup("ppGroupClass", "ACCT_CLASS");
  rpt::TppGroup& grp = r.AddGroup("ppGroupGroup", "ACCT_GROUP");
  for (rpt::TppGroup* g : {&type, &cls, &grp}) g->DataPipelineName = p.Name;
  type.HeaderBand().mmHeight = 7000;
  Field(type.HeaderBand(), "ppDescType", p, "DESC_TYPE", 0, 1, 120).Font.Style |= rpt::fsBold;
  cls.HeaderBand().mmHeight = 6000;
  Field(cls.HeaderBand(), "ppAcctClass", p, "ACCT_CLASS", 6, 1, 100);
  grp.HeaderBand().mmHeight = 6000;
  Field(grp.HeaderBand(), "ppAcctGroup", p, "ACCT_GROUP", 12, 1, 100);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  auto& account = Label(d, "ppAccountText", "", 18, 0, 120);
  auto& amount = Field(d, "ppAmount", p, "AMOUNT", 140, 0, 35);
  amount.DisplayFormat = kMoneyFormat;
  amount.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  // Account and description share one label, so the caption is put together for each row just
  // before the detail band prints.
  d.BindEvent("BeforePrint", rpt::TppNotifyEvent([&account, &p](rpt::TppPersistent&) {
                account.Caption = PipelineText(p, "FULL_ACCOUNT") + "   " + PipelineText(p, "DESCRIPTION");
              }));
  rpt::TppBand& gf = grp.FooterBand();
  gf.mmHeight = 6000;
  Label(gf, "ppLblGroupTotal", "Total", 100, 1, 14);
  Field(gf, "ppGroupCode", p, "ACCT_GROUP", 115, 1, 24);
  money(gf, "ppGroupTotal", 160, grp.Name);
  // The "(None)" group stands for accounts filed under their class only: no heading and no total.
  for (rpt::TppBand* band : {static_cast<rpt::TppBand*>(&grp.HeaderBand()), static_cast<rpt::TppBand*>(&gf)})
    band->BindEvent("BeforePrint", rpt::TppNotifyEvent([band, &p](rpt::TppPersistent&) {
                      // Assigned for both outcomes, because the same band object serves every
                      // group: if it were only ever hidden, it would stay hidden for the groups
                      // after "(None)". A blank group code differs from "(None)" and keeps its
                      // heading and total.
                      band->Visible = PipelineText(p, "ACCT_GROUP") != kNoneGroup;
                    }));
  rpt::TppBand& cf = cls.FooterBand();
  cf.mmHeight = 6000;
  Label(cf, "ppLblClassTotal", "Total", 80, 1, 14);
  Field(cf, "ppClassCode", p, "ACCT_CLASS", 95, 1, 44);
  money(cf, "ppClassTotal", 160, cls.Name);
  rpt::TppBand& tf = type.FooterBand();
  // The income statement needs the taller band for the gross profit line, which sits below the
  // type total.
  tf.mmHeight = balanceSheet ? 10000 : 16000;
  Label(tf, "ppLblTypeTotal", "TOTAL", 40, 1, 14);
  Field(tf, "ppTypeDesc", p, "DESC_TYPE", 55, 1, 84);
  rpt::TppDBCalc* typeTotal = money(tf, "ppTypeTotal", 160, type.Name);
  if (balanceSheet) {
    auto& rule = Put<rpt::TppLine>(tf, "ppTypeRule", 160, 7, 35);
    // Only the Assets total is bold and ruled. The style is set or cleared on each print, since
    // one footer serves all types; clearing masks out the bold bit and leaves other styles alone.
    tf.BindEvent("BeforePrint", rpt::TppNotifyEvent([typeTotal, &rule, &p](rpt::TppPersistent&) {
                   const bool assets = PipelineText(p, "ACCT_TYPE") == "Assets";
                   typeTotal->Font.Style = assets ? (typeTotal->Font.Style | rpt::fsBold) : (typeTotal->Font.Style & ~unsigned(rpt::fsBold));
                   rule.Visible = assets;
                 }));
  } else {
    auto& gross = Label(tf, "ppLblGrossProfit", "GROSS PROFIT", 40, 8, 60);
    auto& grossValue = Label(tf, "ppVariableGrossProfit1", "", 160, 8, 35);
    grossValue.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    // The line shows only below the Cost of Sales total. A range without Cost of Sales rows has no
    // such footer and therefore prints no gross profit line. The value is a caption set by
    // btnOkClick before printing.
    tf.BindEvent("BeforePrint", rpt::TppNotifyEvent([&gross, &grossValue, &p](rpt::TppPersistent&) {
                   const bool cogs = PipelineText(p, "ACCT_TYPE") == "Cost of Sales";
                   gross.Visible = cogs;
                   grossValue.Visible = cogs;
                 }));
  }
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = 9000;
  // Both statements use the same two component names for the closing line. RunReport replaces the
  // balance sheet's "TOTAL" with a caption naming liabilities and equity, while "NET INCOME" stays
  // as set here.
  Label(s, "ppLblTotLiabEquity", balanceSheet ? "TOTAL" : "NET INCOME", 20, 2, 130).Font.Style |= rpt::fsBold;
  auto& closing = Label(s, "ppTotLiabEquity", "", 160, 2, 35);
  closing.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  closing.Font.Style |= rpt::fsBold;
}

// ---- the account set-up check

TfrmGLCheckTCGSetup::TfrmGLCheckTCGSetup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLCheckTCGSetup");
  SetCaption("GL Account Setup Check");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 680, 400);
  auto* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 64);
  lblNote = coreui::MakeLabel(
      this, bottom, "lblNote",
      "Accounts that do not have a valid Type/Class/Group will be excluded from financial reports.", 8, 6, 520);
  btnOutput = coreui::MakeButton(this, bottom, "btnOutput", "Output", "", 490, 30, 84);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "Cl&ose", "", 582, 30, 84);
  btnClose->SetModalResult(ui::mrOk);
  treeOld = new ui::TTreeList(this);
  treeOld->SetName("treeOld");
  treeOld->SetParent(this);
  treeOld->SetAlign(ui::TAlign::alClient);
  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 24);
  coreui::MakeLabel(this, top, "lblBand", "These GL accounts have an invalid Type/Class/Group setup", 8, 4, 500);
  // The columns must stay in the order of the SELECT in FillList, which fills them by index.
  for (auto [caption, field] : {std::pair{"Account", "FULL_ACCOUNT"}, {"Type", "ACCT_TYPE"}, {"Class", "ACCT_CLASS"},
                                {"Group", "ACCT_GROUP"}, {"Type+Class", "TYPECLASS_COMBO"},
                                {"Class+Group", "CLASSGROUP_COMBO"}})
    treeOld->AddColumn(caption, field, 100);
  Outputer = ui::Create<coreui::TFormOutputer>(this);
  Outputer->DefaultTitle = "GLAccountsInvalidTCG";
  Outputer->AddGrid(treeOld);
  btnOutput->OnClick = [this](ui::TComponent*) {
    Outputer->ShowOutputMenu(btnOutput);
    treeOld->SetFocus();
  };
}

// Lists each account whose type and class pair is unknown, or whose group does not belong to that
// class. The left join keeps accounts without a class row; their C.UNIQNO is null, no group can
// match it, and both combo columns read INVALID. With a valid type and class but a group of
// another class, Type+Class reads OK and Class+Group reads INVALID. A null group also counts as
// invalid.
bool TfrmGLCheckTCGSetup::FillList() {
  ui::TCursorGuard busy;
  treeOld->Clear();
  db::TQuery q("qryCheck");
  q.SQL =
      "select S.FULL_ACCOUNT, S.ACCT_TYPE, S.ACCT_CLASS, S.ACCT_GROUP, case when C.UNIQNO is null then 'INVALID' else "
      "'OK' end TYPECLASS_COMBO, case when exists (select 1 from ACCTGROUP G where G.GROUPID = S.ACCT_GROUP and "
      "G.CLASS_UNIQNO = C.UNIQNO) then 'OK' else 'INVALID' end CLASSGROUP_COMBO from GLSTRUCTURE S left join "
      "GLACCOUNTCLASS C on C.ACCOTTYPE = S.ACCT_TYPE and C.ACCOTCLASS = S.ACCT_CLASS where C.UNIQNO is null or not "
      "exists (select 1 from ACCTGROUP G where G.GROUPID = S.ACCT_GROUP and G.CLASS_UNIQNO = C.UNIQNO) order by "
      "S.FULL_ACCOUNT";
  for (q.Open(); !q.Eof(); q.Next()) {
    ui::TTreeListNode* node = treeOld->AddRoot();
    // The six indexes pair the selected columns with the tree's columns, position by position.
    for (int i = 0; i < 6; ++i) node->SetValue(i, q.Fields(i).Value());
  }
  return treeOld->TopCount() > 0;
}

// The list is filled before the form is shown, so nothing appears when no account fails.
bool TfrmGLCheckTCGSetup::CheckAccountSetup() {
  ui::TOwned<TfrmGLCheckTCGSetup> form(ui::Create<TfrmGLCheckTCGSetup>(nullptr));
  if (!form->FillList()) return false;
  form->ShowModal();
  return true;
}

// ---- the balance sheet

TfrmBalance::TfrmBalance(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBalance");
  SetCaption("Balance Sheet Date");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 340, 150);
  coreui::MakeLabel(this, this, "lblAsOf", "As of Date", 12, 16, 80);
  EndofDate = new ui::TDateTimePicker(this);
  EndofDate->SetName("EndofDate");
  EndofDate->SetParent(this);
  EndofDate->SetBounds(100, 12, 120, 22);
  EndofDate->SetDate(base::Date());
  chkHideZeroBalance = new ui::TCheckBox(this);
  chkHideZeroBalance->SetName("chkHideZeroBalance");
  chkHideZeroBalance->SetParent(this);
  chkHideZeroBalance->SetCaption("Hide zero balance accounts");
  chkHideZeroBalance->SetBounds(12, 46, 240, 20);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 160, 80, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 248, 80, 80);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  // OK gets no modal result, unlike Cancel, so the dialog stays open after a run and another date
  // can be printed.
  btnOk->OnClick = [this](ui::TComponent*) { RunReport(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  DefineStatementFields(memEquity_);
  rptBalanceSheet.Name = "rptBalanceSheet";
  BuildStatementLayout(rptBalanceSheet, rptEquity, "Balance Sheet", true);
  StatementInstance<TfrmBalance>() = this;
}

TfrmBalance::~TfrmBalance() {
  // Cleared only if it still points at this form, so that destroying an older form does not wipe
  // out the entry of a newer one.
  if (StatementInstance<TfrmBalance>() == this) StatementInstance<TfrmBalance>() = nullptr;
}

TfrmBalance* TfrmBalance::Instance() { return StatementInstance<TfrmBalance>(); }

// The flag is set before the check opens its modal window, and limits the check to once per form
// even if the form is shown again. The result is ignored: failing accounts are a warning and do
// not stop the statement.
void TfrmBalance::FormShow() {
  if (checked_) return;
  checked_ = true;
  TfrmGLCheckTCGSetup::CheckAccountSetup();
}

// Checks the date, the two earnings accounts, the as-of period and the first period of its year,
// each with its own message, before any summing starts. It then collects balances per account,
// derives the two earnings figures, and fills and prints the rows.
void TfrmBalance::RunReport() {
  if (EndofDate->IsNull()) {
    ui::ShowMessage("Please select the 'As Of' date.");
    return;
  }
  const base::TDateTime asOf = base::DateOf(EndofDate->DateTime());
  // Fetches a type's description in capitals for the closing line's caption; it is empty when the
  // type has no row.
  const auto typeDescription = [](const std::string& type) {
    db::TQuery q("qryTypeDesc");
    q.SQL = "select DESCRIP from GLACCOUNTTYPES where ACCOTTYPE = :THISTYPE";
    q.ParamByName("THISTYPE").SetAsString(type);
    q.Open();
    return q.Eof() ? std::string() : base::UpperCase(base::Trim(q.Fields(0).AsString()));
  };
  const std::string liabilities = typeDescription("Liabilities"), equity = typeDescription("Equity");
  std::string reAcct, ceAcct;
  EarningsAccounts(reAcct, ceAcct);
  // Both accounts are needed because the accumulated result and the current year's result are
  // printed on their rows. The form closes, since no other date would help.
  if (reAcct.empty() || ceAcct.empty()) {
    ui::ShowMessage("The Retained Earnings and Current Earnings account assignments have not yet been specified.");
    Close();
    return;
  }
  TGLPeriod period;
  {
    db::TQuery q("qryAsOfPeriod");
    // Both ends of a period count as inside it. Should periods overlap, the one with the lowest id
    // is taken.
    q.SQL = "select first 1 PERIODID from GLPERIODS where STARTDATE <= :D and ENDDATE >= :D order by PERIODID";
    q.ParamByName("D").SetAsDateTime(asOf);
    q.Open();
    if (!q.Eof()) period = ReadGLPeriod(q.Fields(0).AsString());
  }
  if (!period.Found) {
    ui::ShowMessage("The as-of date is not in any of your accounting periods.");
    return;
  }
  // Relies on period ids being the year followed by a two-digit number: year "2026" gives
  // "202601". The start date of that period separates the current year from earlier ones.
  const TGLPeriod yearFirst = ReadGLPeriod(period.Year + "01");
  if (!yearFirst.Found) {
    ui::ShowMessage("Could not find the first period for fiscal year " + period.Year);
    return;
  }
  try {
    coreui::ShowPleaseWait("Please wait - summarizing transactions...");
    // Holds debit minus credit per account, so credit balances are negative. Accounts without
    // counted postings have no entry.
    std::map<std::string, double> balance;
    {
      db::TQuery q("qryBalances");
      // There is no lower date limit: balances run from the first posting on. Closing entries are
      // left out, because the earnings figures below are derived from the income and expense
      // postings themselves; counting the closings too would cancel those postings out.
      q.SQL =
          "select B.FULL_ACCOUNT, coalesce(SUM(A.DEBIT-A.CREDIT),0) VALUENO from  GLSTRUCTURE B, GLFILE A WHERE "
          "B.FULL_ACCOUNT = A.accotno and A.DATETRANS < :TODAY and coalesce(A.CLOSING,'F') <> 'T' GROUP BY "
          "B.FULL_ACCOUNT ORDER BY B.FULL_ACCOUNT";
      // The limit is the day after, compared with "<", so postings that carry a time are included:
      // as of 31 March, one at 17:30 that day still counts.
      q.ParamByName("TODAY").SetAsDateTime(asOf + 1);
      for (q.Open(); !q.Eof(); q.Next()) balance[q.Fields(0).AsString()] = q.Fields(1).AsFloat();
    }
    // Adds the year's income, expenses and cost of sales as debit minus credit, so a profit comes
    // out negative. A SUM without GROUP BY returns one row even when nothing matches, which is why
    // the field is read without an Eof test.
    double currentYear = 0;
    for (const char* type : {"Income", "Expenses", "Cost of Sales"}) {
      db::TQuery q("qryCurrentYear");
      q.SQL =
          "select coalesce(SUM(A.DEBIT-A.CREDIT),0) VALUENO from GLSTRUCTURE B, GLFILE A WHERE B.FULL_ACCOUNT = "
          "A.accotno and B.ACCT_TYPE = :GLTYPE and A.DATETRANS >= :CURFYSTART and A.DATETRANS < :TODAY and "
          "coalesce(A.CLOSING,'F') <> 'T' ";
      q.ParamByName("GLTYPE").SetAsString(type);
      q.ParamByName("CURFYSTART").SetAsDateTime(yearFirst.Start);
      q.ParamByName("TODAY").SetAsDateTime(asOf + 1);
      q.Open();
      currentYear += q.Fields(0).AsFloat();
    }
    // The same three account types without a starting date, taken from the balances already read.
    // Less currentYear, this leaves the result of earlier years.
    double allTime = 0;
    {
      db::TQuery q("qryIncomeAccounts");
      q.SQL =
          "select full_account, description, acct_type, acct_class, acct_group from GLSTRUCTURE where "
          "ACCT_TYPE='Income' or ACCT_TYPE='Expenses' or ACCT_TYPE='Cost of Sales' ";
      for (q.Open(); !q.Eof(); q.Next())
        if (auto it = balance.find(q.Fields(0).AsString()); it != balance.end()) allTime += it->second;
    }
    const auto balanceOf = [&balance](const std::string& account) {
      auto it = balance.find(account);
      return it == balance.end() ? 0.0 : it->second;
    };
    // Negation turns credit balances and profits positive. With a retained earnings balance of
    // -50, allTime -400 and currentYear -150, retained earnings are 50 - (-400 + 150) = 300. With
    // nothing posted to the current earnings account, current earnings are 150. Together they make
    // 450: the 50 posted plus the whole profit of 400.
    RetainedEarnings = -balanceOf(reAcct) - (allTime - currentYear);
    CurrentEarnings = -balanceOf(ceAcct) - currentYear;
    DefineStatementFields(memEquity_);
    double closing = 0;
    db::TQuery q("qryBalanceSheet");
    // GLFILE is not joined here, so accounts without postings are listed too, with amount 0.
    q.SQL = std::string("select ") + kStatementColumns +
            "GLTY.reportsortorder, GLTY.descrip as DESC_TYPE, GLCL.printseq as SEQ_CLASS, GLGR.printseq as SEQ_GROUP" +
            kStatementJoins + " where GLS.ACCT_TYPE in (:GL_A, :GL_L, :GL_E)" + kStatementOrder;
    q.ParamByName("GL_A").SetAsString("Assets");
    q.ParamByName("GL_L").SetAsString("Liabilities");
    q.ParamByName("GL_E").SetAsString("Equity");
    for (q.Open(); !q.Eof(); q.Next()) {
      const std::string account = base::Trim(q.FieldByName("FULL_ACCOUNT").AsString());
      const std::string type = q.FieldByName("ACCT_TYPE").AsString();
      double amount;
      // The earnings accounts are tested first, since their derived figures replace the plain
      // ledger balance, which is already included in them.
      if (account == reAcct) amount = RetainedEarnings;
      else if (account == ceAcct) amount = CurrentEarnings;
      else if (balance.count(account) == 0) amount = 0;
      else amount = type == "Assets" ? balanceOf(account) : -balanceOf(account);
      // Anything below half a cent counts as zero, so leftovers of floating-point sums are hidden
      // as well. The test also applies to the two earnings rows.
      if (chkHideZeroBalance->Checked() && std::fabs(amount) < 0.005) continue;
      AppendStatementRow(memEquity_, q, amount);
      // Assets stay out of this sum, so the closing line can be compared with the Assets total
      // printed above it.
      if (type == "Liabilities" || type == "Equity") closing += amount;
    }
    memEquity_.First();
    coreui::HidePleaseWait();
    coreui::PrepareReport(rptBalanceSheet, "");
    SetReportLabel(rptBalanceSheet, "ppLabelCompany", shell::TLoginUtils::GetCompany());
    SetReportLabel(rptBalanceSheet, "ppLabelRange", "As of " + base::ShortDateText(asOf));
    SetReportLabel(rptBalanceSheet, "ppLblTotLiabEquity", "TOTAL " + liabilities + " AND " + equity);
    SetReportLabel(rptBalanceSheet, "ppTotLiabEquity", HomeMoneyText(closing));
    ApplyHomeMoneyFormat(rptBalanceSheet, {"ppAmount", "ppGroupTotal", "ppClassTotal", "ppTypeTotal"});
    if (OnPrinting) OnPrinting(rptBalanceSheet);
    rptBalanceSheet.Print();
  } catch (const std::exception& e) {
    coreui::HidePleaseWait();
    ui::ErrorBox(std::string("Report failed.  The system error returned was:\r\n") + e.what());
  }
}

void ShowBalanceSheet() {
  // When an open form could be brought forward, no second one is created.
  if (coreui::RestoreAndBringToFront(TfrmBalance::Instance())) return;
  ui::TOwned<TfrmBalance> form(ui::Create<TfrmBalance>(nullptr));
  form->ShowModal();
}

// ---- the income statement

TfrmGLProfitRpt::TfrmGLProfitRpt(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLProfitRpt");
  SetCaption("Income Statement Selection");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 360, 140);
  // Without the zero-value box. The helper also links the two choosers, presets them and makes
  // Cancel close the form.
  const TPeriodRangeControls range = MakePeriodRangeControls(*this, false);
  edtPeriodFrom = range.From;
  edtPeriodTo = range.To;
  btnOk = range.Ok;
  btnCancel = range.Cancel;
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  DefineStatementFields(memEquity_);
  rptProfitLoss.Name = "rptProfitLoss";
  BuildStatementLayout(rptProfitLoss, rptEquity, "Income Statement", false);
  StatementInstance<TfrmGLProfitRpt>() = this;
}

TfrmGLProfitRpt::~TfrmGLProfitRpt() {
  if (StatementInstance<TfrmGLProfitRpt>() == this) StatementInstance<TfrmGLProfitRpt>() = nullptr;
}

TfrmGLProfitRpt* TfrmGLProfitRpt::Instance() { return StatementInstance<TfrmGLProfitRpt>(); }

void TfrmGLProfitRpt::FormShow() {
  if (checked_) return;
  checked_ = true;
  TfrmGLCheckTCGSetup::CheckAccountSetup();
}

// Validates both periods, sums the postings between them per account, then builds the rows along
// with gross profit and net income. The || stops at the first bad period, so the user gets one
// message at a time. The order of the periods is not tested here; it rests on LinkPeriodChoosers.
void TfrmGLProfitRpt::btnOkClick() {
  TGLPeriod first, last;
  if (!CheckChosenPeriod(edtPeriodFrom, true, first) || !CheckChosenPeriod(edtPeriodTo, false, last)) return;
  db::TQuery q("qryProfit");
  // The inner join to GLFILE limits the statement to accounts with postings in the range. GROUP BY
  // has to name every selected column that is not summed, so a column added to kStatementColumns
  // must be added there too.
  q.SQL = std::string("select ") + kStatementColumns +
          "coalesce(SUM(GLF.DEBIT - GLF.CREDIT),0) VALUENO, GLTY.reportsortorder, GLTY.descrip as DESC_TYPE, "
          "GLCL.printseq as SEQ_CLASS, GLGR.printseq as SEQ_GROUP" +
          kStatementJoins +
          " join GLFILE GLF on GLF.ACCOTNO = GLS.FULL_ACCOUNT where GLS.ACCT_TYPE in (:GL_I, :GL_C, :GL_E) and "
          "((GLF.DATETRANS >= :startdate) and (GLF.DATETRANS < :enddate)) and (coalesce(GLF.CLOSING,'F') <> 'T') "
          "group by GLS.full_account, GLS.description, GLS.acct_type, GLS.acct_class, GLS.acct_group, "
          "GLTY.reportsortorder, GLTY.descrip, GLCL.printseq, GLGR.printseq" +
          kStatementOrder;
  q.ParamByName("GL_I").SetAsString("Income");
  q.ParamByName("GL_C").SetAsString("Cost of Sales");
  q.ParamByName("GL_E").SetAsString("Expenses");
  q.ParamByName("startdate").SetAsDateTime(first.Start);
  // One day past the end, compared with "<", so the whole last day is included.
  q.ParamByName("enddate").SetAsDateTime(last.End + 1);
  coreui::ShowPleaseWait("Please wait - summarizing transactions...");
  try {
    q.Open();
  } catch (const std::exception&) {
    coreui::HidePleaseWait();
    ui::ShowMessage("Table opening Fail");
    return;
  }
  DefineStatementFields(memEquity_);
  // These are members that keep their values between runs, so they start again from zero each
  // time.
  GrossProfit = NetIncome = 0;
  for (; !q.Eof(); q.Next()) {
    const double value = q.FieldByName("VALUENO").IsNull() ? 0 : q.FieldByName("VALUENO").AsFloat();
    // Zero rows are skipped without an option here, and before the totals, so the totals cover
    // just the printed rows.
    if (std::fabs(value) < 0.005) continue;
    const std::string type = q.FieldByName("ACCT_TYPE").AsString();
    // Income is stored as a credit and is negated to print positive; costs and expenses are
    // positive already. Values of -1000 for Income, 400 for Cost of Sales and 250 for Expenses
    // give a gross profit of 1000 - 400 = 600 and a net income of 600 - 250 = 350.
    const double amount = type == "Income" ? -value : value;
    if (type == "Income") {
      GrossProfit += amount;
      NetIncome += amount;
    } else {
      if (type == "Cost of Sales") GrossProfit -= amount;
      NetIncome -= amount;
    }
    AppendStatementRow(memEquity_, q, amount);
  }
  memEquity_.First();
  coreui::HidePleaseWait();
  coreui::PrepareReport(rptProfitLoss, "");
  SetReportLabel(rptProfitLoss, "ppLabelCompany", shell::TLoginUtils::GetCompany());
  SetReportLabel(rptProfitLoss, "ppLabelRange", PeriodRangeText(first.Start, last.End));
  SetReportLabel(rptProfitLoss, "ppVariableGrossProfit1", HomeMoneyText(GrossProfit));
  SetReportLabel(rptProfitLoss, "ppTotLiabEquity", HomeMoneyText(NetIncome));
  ApplyHomeMoneyFormat(rptProfitLoss, {"ppAmount", "ppGroupTotal", "ppClassTotal", "ppTypeTotal"});
  if (OnPrinting) OnPrinting(rptProfitLoss);
  rptProfitLoss.Print();
}

void ShowIncomeStatement() {
  if (coreui::RestoreAndBringToFront(TfrmGLProfitRpt::Instance())) return;
  ui::TOwned<TfrmGLProfitRpt> form(ui::Create<TfrmGLProfitRpt>(nullptr));
  form->ShowModal();
}

}  // namespace ledger
