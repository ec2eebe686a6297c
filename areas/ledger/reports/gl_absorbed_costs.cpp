#include "areas/ledger/reports/gl_absorbed_costs.h"

#include "areas/ledger/reports/report_parts.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

TfrmGLRptAbsorbedMfgCosts*& AbsorbedInstance() {
  static TfrmGLRptAbsorbedMfgCosts* instance = nullptr;
  return instance;
}

}  // namespace

TfrmGLRptAbsorbedMfgCosts::TfrmGLRptAbsorbedMfgCosts(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLRptAbsorbedMfgCosts");
  SetCaption("Absorbed Mfg Costs");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 400, 160);
  const TPeriodRangeControls range = MakePeriodRangeControls(*this, true);
  edtPeriodFrom = range.From;
  edtPeriodTo = range.To;
  ckInclZero = range.InclZero;
  btnOk = range.Ok;
  btnCancel = range.Cancel;
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryGL.Close();
    action = ui::TCloseAction::caFree;
  };
  // Each account once, however many absorbed-cost assignments name it.
  qryGL.SQL =
      "select FULL_ACCOUNT, DESCRIPTION, (select D_RESULT from ROUND_NUM(D, 2)) DEBITS, (select D_RESULT from "
      "ROUND_NUM(C, 2)) CREDITS, (select D_RESULT from ROUND_NUM(D, 2)) - (select D_RESULT from ROUND_NUM(C, 2)) NET "
      "from (select G.ACCOTNO FULL_ACCOUNT, COA.DESCRIPTION, coalesce(SUM(G.DEBIT),0) D, coalesce(SUM(G.CREDIT),0) C "
      "from GLSTRUCTURE COA, GLFILE G WHERE COA.FULL_ACCOUNT = G.ACCOTNO and exists (select 1 from GLACCTASSIGN AA "
      "where AA.FULL_ACCOUNT = G.ACCOTNO and AA.mfg_absorbed_cost = 'T') and G.DATETRANS >= :FROMDATE and "
      "G.DATETRANS < :THRUDATE and coalesce(G.CLOSING,'F') <> 'T' GROUP BY G.ACCOTNO, COA.DESCRIPTION) ORDER BY "
      "FULL_ACCOUNT";
  BuildReport();
  AbsorbedInstance() = this;
}

TfrmGLRptAbsorbedMfgCosts::~TfrmGLRptAbsorbedMfgCosts() {
  if (AbsorbedInstance() == this) AbsorbedInstance() = nullptr;
}

TfrmGLRptAbsorbedMfgCosts* TfrmGLRptAbsorbedMfgCosts::Instance() { return AbsorbedInstance(); }

void TfrmGLRptAbsorbedMfgCosts::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = RptAbsorbedMfgCosts;
  r.Name = "RptAbsorbedMfgCosts";
  r.AddPipeline(&GLRpt);
  r.SetDataPipeline(&GLRpt);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppTitle", "Absorbed Manufacturing Costs", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLabelCompany", "", 0, 8, 120);
  Label(h, "ppLabelRange", "", 0, 13, 120);
  Label(h, "ppHdAccount", "Account No", 0, 24, 30);
  Label(h, "ppHdDescription", "Description", 32, 24, 70);
  const struct {
    const char* Field;
    const char* Caption;
    int Left;
  } amounts[] = {{"DEBITS", "Debits", 105}, {"CREDITS", "Credits", 137}, {"NET", "Net", 169}};
  rpt::TppGroup& g = r.AddGroup("ppGroupAccount", "FULL_ACCOUNT");
  g.DataPipelineName = GLRpt.Name;
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppFULL_ACCOUNT", GLRpt, "FULL_ACCOUNT", 0, 0, 30);
  Field(d, "ppDESCRIPTION", GLRpt, "DESCRIPTION", 32, 0, 70);
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotals", "Totals:", 75, 2, 25);
  for (const auto& a : amounts) {
    Label(h, std::string("ppHd") + a.Field, a.Caption, a.Left, 24, 30).TextAlignment =
        static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    auto& t = Field(d, std::string("pp") + a.Field, GLRpt, a.Field, a.Left, 0, 30);
    t.DisplayFormat = kMoneyFormat;
    t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    auto& sum = Put<rpt::TppDBCalc>(s, std::string("ppTot") + a.Field, a.Left, 2, 30);
    sum.DataPipeline = &GLRpt;
    sum.DataPipelineName = GLRpt.Name;
    sum.DataField = a.Field;
    sum.DisplayFormat = kMoneyFormat;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  // An account of nothing at two decimals prints only when zero-value accounts are wanted.
  d.BindEvent("BeforePrint", rpt::TppNotifyEvent([this, &d](rpt::TppPersistent&) {
                const auto value = [this](const char* field) {
                  const base::Variant v = GLRpt.GetFieldValue(field);
                  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
                };
                d.Visible = ckInclZero->Checked() || core::CompareAtDecimals(value("DEBITS"), 0, 2) != 0 ||
                            core::CompareAtDecimals(value("CREDITS"), 0, 2) != 0;
              }));
}

void TfrmGLRptAbsorbedMfgCosts::btnOkClick() {
  TGLPeriod first, last;
  if (!CheckChosenPeriod(edtPeriodFrom, true, first) || !CheckChosenPeriod(edtPeriodTo, false, last)) return;
  coreui::ShowPleaseWait("Please wait - summarizing transactions...");
  try {
    qryGL.Close();
    qryGL.ParamByName("FROMDATE").SetAsDateTime(first.Start);
    qryGL.ParamByName("THRUDATE").SetAsDateTime(last.End + 1);
    qryGL.Open();
  } catch (...) {
    coreui::HidePleaseWait();
    throw;
  }
  coreui::HidePleaseWait();
  RangeText = PeriodRangeText(first.Start, last.End);
  coreui::PrepareReport(RptAbsorbedMfgCosts, "");
  SetReportLabel(RptAbsorbedMfgCosts, "ppLabelRange", RangeText);
  SetReportLabel(RptAbsorbedMfgCosts, "ppLabelCompany", shell::TLoginUtils::GetCompany());
  qryGL.First();
  RptAbsorbedMfgCosts.Print();
}

void ShowAbsorbedMfgCosts() {
  if (coreui::RestoreAndBringToFront(TfrmGLRptAbsorbedMfgCosts::Instance())) return;
  ui::Create<TfrmGLRptAbsorbedMfgCosts>(&ui::Application())->Show();
}

}  // namespace ledger
