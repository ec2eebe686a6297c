/*
 * Asks for a range of periods or dates and a range of accounts, then prints the matching ledger
 * rows grouped by account. The constructor builds the controls and calls BuildReport once to lay
 * out RptGL; each OK then checks the input, rebuilds the SQL of qryGL and prints. Rows reach the
 * report through the GLRpt pipeline, which reads qryGL. Periods and dates both end up as a first
 * and a last day, so the query is the same for either choice.
 */
#include "areas/ledger/reports/gl_rpt_select.h"

#include "areas/ledger/reports/report_parts.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

TfrmGLRptSelect::TfrmGLRptSelect(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmGLRptSelect");
  SetCaption("GL Transaction Listing");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 470, 300);
  const auto radio = [this](const std::string& name, const std::string& caption, int top) {
    auto* r = new ui::TRadioButton(this);
    r->SetName(name);
    r->SetParent(this);
    r->SetCaption(caption);
    r->SetBounds(12, top, 150, 20);
    return r;
  };
  rbPeriod = radio("rbPeriod", "Use Period Range", 12);
  coreui::MakeLabel(this, this, "lblPeriodFrom", "From:", 170, 14, 40);
  edtPeriodFrom = MakePeriodChooser(*this, this, "edtPeriodFrom", 210, 10);
  coreui::MakeLabel(this, this, "lblPeriodTo", "To:", 330, 14, 30);
  edtPeriodTo = MakePeriodChooser(*this, this, "edtPeriodTo", 350, 10);
  rbDate = radio("rbDate", "Use Date Range", 44);
  coreui::MakeLabel(this, this, "lblDateFrom", "From:", 170, 46, 40);
  dxDateEdit1 = new ui::TDateTimePicker(this);
  dxDateEdit1->SetName("dxDateEdit1");
  dxDateEdit1->SetParent(this);
  dxDateEdit1->SetBounds(210, 42, 110, 22);
  coreui::MakeLabel(this, this, "lblDateTo", "To:", 330, 46, 30);
  dxDateEdit2 = new ui::TDateTimePicker(this);
  dxDateEdit2->SetName("dxDateEdit2");
  dxDateEdit2->SetParent(this);
  dxDateEdit2->SetBounds(350, 42, 110, 22);
  ZeroValue = new ui::TCheckBox(this);
  ZeroValue->SetName("ZeroValue");
  ZeroValue->SetParent(this);
  ZeroValue->SetCaption("Include zero-value transactions");
  ZeroValue->SetBounds(12, 80, 250, 20);
  coreui::MakeLabel(this, this, "lblGLFrom", "From GL Account:", 12, 116, 110);
  dxButtonEditGLFROM = new ui::TButtonEdit(this);
  dxButtonEditGLFROM->SetName("dxButtonEditGLFROM");
  dxButtonEditGLFROM->SetParent(this);
  dxButtonEditGLFROM->SetBounds(130, 112, 180, 22);
  coreui::MakeLabel(this, this, "lblGLThru", "Thru GL Account:", 12, 146, 110);
  dxButtonEditGLTHRU = new ui::TButtonEdit(this);
  dxButtonEditGLTHRU->SetName("dxButtonEditGLTHRU");
  dxButtonEditGLTHRU->SetParent(this);
  dxButtonEditGLTHRU->SetBounds(130, 142, 180, 22);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&Ok", "", 290, 190, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 380, 190, 80);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);
  SetClientHeight(190 + 25 + 5);

  // OnClick is attached further down, so checking the button here does not run rbClick. The
  // starting state of period mode, with blank and disabled dates, is therefore set by hand.
  rbPeriod->SetChecked(true);
  dxDateEdit1->SetNull();
  dxDateEdit2->SetNull();
  dxDateEdit1->SetEnabled(false);
  dxDateEdit2->SetEnabled(false);
  LinkPeriodChoosers(edtPeriodFrom, edtPeriodTo);
  const std::string current = core::CurrentGlPeriod();
  edtPeriodFrom->SetText(current);
  edtPeriodTo->SetText(current);
  // Gives an account box its own lookup and returns it. The chosen callback is captured by value
  // because it runs long after this lambda's parameter is gone, and it runs only when the lookup
  // closes with result 1.
  const auto bind = [this](ui::TButtonEdit* edit, std::function<void()> chosen) {
    auto* lookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
    lookup->AutoColumnWidth = false;
    lookup->SetDropDownOnNoMatch(true);
    lookup->BindEditWithOnClose(edit, [chosen](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
      if (result == 1) chosen();
    });
    return lookup;
  };
  lkpFrom = bind(dxButtonEditGLFROM, [this] { FromAccountChosen(); });
  lkpThru = bind(dxButtonEditGLTHRU, [this] { ThruAccountChosen(); });
  rbPeriod->OnClick = [this](ui::TComponent*) { rbClick(); };
  rbDate->OnClick = [this](ui::TComponent*) { rbClick(); };
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  // Run once per form: each call adds the pipeline, the group and all the labels to RptGL, so a
  // second call would double them.
  BuildReport();
}

// Clears and disables the side that is not in use and enables the other. Going from periods to
// dates and back leaves the period boxes blank, not at the current period.
void TfrmGLRptSelect::rbClick() {
  const bool byDate = rbDate->Checked();
  for (ui::TComboBox* c : {edtPeriodFrom, edtPeriodTo}) {
    if (byDate) c->SetText("");
    c->SetEnabled(!byDate);
  }
  for (ui::TDateTimePicker* d : {dxDateEdit1, dxDateEdit2}) {
    if (!byDate) d->SetNull();
    d->SetEnabled(byDate);
  }
}

// Keeps the range in order by raising Thru to From. The comparison is by text and an empty string
// sorts first, so choosing From 2000 while Thru is blank or 1000 sets Thru to 2000.
void TfrmGLRptSelect::FromAccountChosen() {
  if (dxButtonEditGLTHRU->Text() < dxButtonEditGLFROM->Text()) dxButtonEditGLTHRU->SetText(dxButtonEditGLFROM->Text());
}

// An emptied Thru clears From as well, since OK refuses a From without a Thru. Otherwise From is
// pulled down: Thru 4000 against From 5000 makes both 4000.
void TfrmGLRptSelect::ThruAccountChosen() {
  if (dxButtonEditGLTHRU->Text().empty()) dxButtonEditGLFROM->SetText("");
  else if (dxButtonEditGLTHRU->Text() < dxButtonEditGLFROM->Text()) dxButtonEditGLFROM->SetText(dxButtonEditGLTHRU->Text());
}

void TfrmGLRptSelect::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::kMoneyFormat;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = RptGL;
  r.Name = "RptGL";
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&GLRpt);
  r.SetDataPipeline(&GLRpt);
  rpt::TppBand& h = r.HeaderBand();
  // Band heights are in thousandths of a millimetre, so this is 30 mm, enough for the column
  // captions placed at 25.
  h.mmHeight = 30000;
  Label(h, "ppTitle", "General Ledger Transactions", 0, 0, 140).Font.Size = 14;
  // This label and the two below start blank; btnOkClick fills them by name before each print, so
  // a rename has to be made in both places.
  Label(h, "ppLabelCompany", "", 0, 8, 140);
  Label(h, "ppLabelRange", "", 0, 13, 140);
  Label(h, "ppLabelGLRange", "", 0, 18, 140);
  Put<rpt::TppSystemVariable>(h, "ppPageNo", 246, 0, 30).VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // One table drives the captions, the detail fields and the account totals, which keeps them
  // aligned. Money marks the columns that are right-justified, money-formatted and summed in the
  // group footer.
  const struct {
    const char *Field, *Caption;
    int Left, Width;
    bool Money;
  } columns[] = {{"SOURCEREF", "Journal No", 4, 28, false},          {"OTHERREF", "Description", 34, 80, false},
                 {"DATETRANS", "Transaction Date", 116, 26, false},  {"DEBIT", "Debit", 144, 30, true},
                 {"CREDIT", "Credit", 176, 30, true},                {"DATECREATE", "Date & Time Created", 210, 40, false},
                 {"JTYPE", "Type", 252, 20, false}};
  for (const auto& c : columns) {
    auto& l = Label(h, std::string("ppHd") + c.Field, c.Caption, c.Left, 25, c.Width);
    if (c.Money) l.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  // A new group starts whenever ACCOTNO changes, so the query has to sort by account first;
  // otherwise one account would be split into several groups with partial totals.
  rpt::TppGroup& g = r.AddGroup("ppGroupAccount", "ACCOTNO");
  g.DataPipelineName = GLRpt.Name;
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 6000;
  Field(gh, "ppACCOTNO", GLRpt, "ACCOTNO", 0, 1, 40);
  Field(gh, "ppDESCRIPTION", GLRpt, "DESCRIPTION", 42, 1, 100);
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 7000;
  Label(gf, "ppLblTotals", "Totals for", 100, 1, 20);
  Field(gf, "ppTotAccount", GLRpt, "ACCOTNO", 121, 1, 22);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  for (const auto& c : columns) {
    auto& t = Field(d, std::string("pp") + c.Field, GLRpt, c.Field, c.Left, 0, c.Width);
    if (c.Money) {
      t.DisplayFormat = kMoneyFormat;
      t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
      auto& sum = Put<rpt::TppDBCalc>(gf, std::string("ppSum") + c.Field, c.Left, 1, c.Width);
      sum.DataPipeline = &GLRpt;
      sum.DataPipelineName = GLRpt.Name;
      sum.DataField = c.Field;
      // Restarts the sum for each account; without it the footer would show a running total over
      // all the accounts so far.
      sum.ResetGroup = g.Name;
      sum.DisplayFormat = kMoneyFormat;
      sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    } else if (std::string(c.Field) == "DATETRANS") {
      t.DisplayFormat = "dd/mm/yyyy";
    }
  }
}

// Checks the input in steps, each failure returning before the query is touched, then opens the
// query and prints. The form is not closed here, so the user can correct the input or run another
// range.
void TfrmGLRptSelect::btnOkClick() {
  base::TDateTime start, end;
  if (rbPeriod->Checked()) {
    TGLPeriod first, last;
    if (!CheckChosenPeriod(edtPeriodFrom, true, first) || !CheckChosenPeriod(edtPeriodTo, false, last)) return;
    if (last.Id < first.Id) return InformBox("The Period range is not valid.");
    start = first.Start;
    end = last.End;
    RangeText = first.Id == last.Id ? "Period: " + first.Id : "Periods: " + first.Id + " - " + last.Id;
  } else {
    if (dxDateEdit1->IsNull()) return InformBox("Please enter the starting date.");
    if (dxDateEdit2->IsNull()) return InformBox("Please enter the ending date.");
    // Drops any time of day, so both ends are whole days and equal dates mean a single day.
    start = base::DateOf(dxDateEdit1->DateTime());
    end = base::DateOf(dxDateEdit2->DateTime());
    if (start > end) return InformBox("The Date range is not valid.");
    RangeText = start == end ? "Date: " + base::ShortDateText(start)
                             : "For the period " + base::ShortDateText(start) + " - " + base::ShortDateText(end);
  }
  const std::string fromAcct = base::Trim(dxButtonEditGLFROM->Text()), thruAcct = base::Trim(dxButtonEditGLTHRU->Text());
  // Accepts both boxes blank, Thru alone, or From not above Thru in text order. From alone is
  // refused.
  if ((thruAcct.empty() && !fromAcct.empty()) || (!thruAcct.empty() && thruAcct < fromAcct))
    return InformBox("The GL Account range is not valid.");
  // The inner join supplies the account description for the group header and drops ledger rows
  // whose account is not in GLSTRUCTURE.
  std::string sql = "select A.*, B.DESCRIPTION from GLFILE A, GLSTRUCTURE B Where A.accotno = B.FULL_ACCOUNT";
  // Keeps a row if its debit or credit is at least half a cent either way: -0.01 stays, while
  // 0.004 on both sides is dropped. Using a tolerance avoids testing floating amounts for exact
  // zero.
  if (!ZeroValue->Checked())
    sql += " And ( ((A.DEBIT >= 0.005) or (A.DEBIT <= -0.005)) or ((A.CREDIT >= 0.005) or (A.CREDIT <= -0.005)) ) ";
  sql += " and DATETRANS >= :startdate AND DATETRANS < :Enddate";
  if (!fromAcct.empty()) sql += " and B.FULL_ACCOUNT >= :FromAcct ";
  if (!thruAcct.empty()) sql += " and B.FULL_ACCOUNT <= :ThruAcct ";
  sql += " order by A.accotno, A.DATETRANS, A.LTUID ";
  GLRangeText = fromAcct.empty() ? "Account range: ALL" : "Account range: " + fromAcct + " - " + thruAcct;
  // An earlier OK may have left the query open after printing, so it is closed before its SQL is
  // replaced.
  qryGL.Close();
  qryGL.SQL = sql;
  qryGL.ParamByName("startdate").SetAsDateTime(start);
  // The SQL tests for less than Enddate, so adding a day takes in the whole last day: an end of 31
  // March admits entries up to midnight before 1 April.
  qryGL.ParamByName("Enddate").SetAsDateTime(end + 1);
  // The account parameters are bound under the same tests that added them to the SQL, so a name is
  // set only when the statement contains it.
  if (!fromAcct.empty()) qryGL.ParamByName("FromAcct").SetAsString(fromAcct);
  if (!thruAcct.empty()) qryGL.ParamByName("ThruAcct").SetAsString(thruAcct);
  try {
    qryGL.Open();
  } catch (const std::exception&) {
    ui::ShowMessage("Table opening Failed");
    return;
  }
  if (qryGL.IsEmpty()) {
    qryGL.Close();
    return InformBox("There are no transactions matching the specified parameters.");
  }
  coreui::PrepareReport(RptGL, "");
  SetReportLabel(RptGL, "ppLabelRange", RangeText);
  SetReportLabel(RptGL, "ppLabelCompany", shell::TLoginUtils::GetCompany());
  SetReportLabel(RptGL, "ppLabelGLRange", GLRangeText);
  RptGL.Print();
}

// Builds a new form each time, so no choices carry over from the previous listing; TOwned frees it
// once the dialog ends.
void ShowTransactionListing() {
  ui::TOwned<TfrmGLRptSelect> form(ui::Create<TfrmGLRptSelect>(nullptr));
  form->ShowModal();
}

}  // namespace ledger
