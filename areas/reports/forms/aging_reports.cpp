/*
 * Takes the ageing reports from menu command to filled report data. A show routine stores the mode
 * text in one shared string before it opens the form, because the form reads that string to tell
 * whether it is in its past-due variant. Two flags fixed at construction, suppliers and summary,
 * pick the stored procedure, the parameter name, the columns and the labels. The controls feed
 * ValidateInput and PrepareData; PrepareData runs the statement from AgingSql and then fills a
 * one-row table of titles and column headings for the template.
 */
#include "areas/reports/forms/aging_reports.h"

#include <vector>

#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"

namespace reports {

namespace {

// Holds the mode in a function-local static, which is built on first use and so does not depend on
// the order in which other statics are set up.
std::string& ModeText() {
  static std::string mode;
  return mode;
}

// Each name serves as the procedure's output column and as the alias of its sum, so detail and
// summary rows carry the same bucket field names.
const char* const kBuckets[] = {"AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4"};

// The mode has to be stored before the form opens, since the callback and DoCreate both ask
// PastDueMode, which reads it. A null caption marks a report without a past-due variant.
template <class T>
void ShowAging(const std::string& mode, const char* pastDueCaption) {
  ModeText() = mode;
  TRptForm::ShowReportForm<T>([pastDueCaption](T& form) {
    if (pastDueCaption && form.PastDueMode()) {
      form.SetCaption(pastDueCaption);
      form.rbDueDate->SetChecked(true);
      form.chkPastDue->SetChecked(true);
    } else {
      form.SetCaption(form.GetReportTitle());
    }
    // Brings visibility and enabling in line with the boxes just checked; in the past-due variant
    // this shows the minimum days and locks the basis.
    form.UpdateControls();
  });
}

ui::TGroupBox* Group(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int top, int height) {
  auto* box = coreui::PlaceControl<ui::TGroupBox>(owner, parent, name, 8, top, 420, height);
  box->SetCaption(caption);
  return box;
}

ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top) {
  auto* radio = coreui::PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, 110, 20);
  radio->SetCaption(caption);
  return radio;
}

}  // namespace

const std::string& AgingReportMode() { return ModeText(); }

// The query and the label table are declared ahead of the pipelines that take their addresses, so
// they are built first and destroyed last.
TRptAgingForm::TRptAgingForm(ui::TComponent* owner, bool suppliers, bool summary)
    : TRptForm(owner),
      qryAging("qryAging"),
      memLabels("memLabels"),
      ppBDEAging("ppBDEAging", &qryAging),
      ppBDEFixedText("ppBDEFixedText", &memLabels),
      suppliers_(suppliers),
      summary_(summary) {
  SetName(suppliers ? (summary ? "RptAPAgingSummary" : "RptAPAgingDetail")
                    : (summary ? "RptARAgingSummary" : "RptARAgingDetail"));
  lblParameters = coreui::MakeLabel(this, pnlMain, "lblParameters", "Select Report Parameters", 8, 6, 420);
  lblParameters->SetFontStyle(ui::fsBold);

  grpAgeBy = Group(this, pnlMain, "grpAgeBy", " Age By ", 28, 100);
  rbInvoiceDate = Radio(this, grpAgeBy, "rbInvoiceDate", "Invoice Date", 12, 20);
  rbDueDate = Radio(this, grpAgeBy, "rbDueDate", "Due Date", 140, 20);
  rbInvoiceDate->SetChecked(true);
  chkPastDue = coreui::PlaceControl<ui::TCheckBox>(this, grpAgeBy, "chkPastDue", 12, 46, 300, 20);
  chkPastDue->SetCaption("Only include past-due invoices");
  lblMinDays =
      coreui::MakeLabel(this, grpAgeBy, "lblMinDays", "Minimum number of days past due for inclusion", 12, 74, 300);
  sedtMinDays = coreui::PlaceControl<ui::TSpinEdit>(this, grpAgeBy, "sedtMinDays", 320, 70, 60, 22);
  // Starts at the lowest value ValidateInput accepts.
  sedtMinDays->SetValue(1);

  grpAsOfDate = Group(this, pnlMain, "grpAsOfDate", " As of Date ", 136, 52);
  dtAsOfDate = coreui::PlaceControl<ui::TDateTimePicker>(this, grpAsOfDate, "dtAsOfDate", 12, 20, 140, 22);
  // Without a null state there is a date to bind to ASOFDATE on each run.
  dtAsOfDate->AllowNull = false;

  // The word goes into the control names as well as the caption: for suppliers the controls are
  // grpSupplier and edtSupplier.
  const std::string party = suppliers ? "Supplier" : "Customer";
  grpParty = Group(this, pnlMain, "grp" + party, " " + party + " ", 196, 80);
  rbAll = Radio(this, grpParty, "rbAll", "All", 12, 20);
  rbOne = Radio(this, grpParty, "rbOne", "One", 80, 20);
  rbAll->SetChecked(true);
  edtParty = coreui::PlaceControl<ui::TButtonEdit>(this, grpParty, "edt" + party, 12, 46, 300, 22);
  edtParty->SetMaxLength(50);
  edtParty->ClearButtons();
  ui::TEditButton drop;
  drop.Kind = ui::TEditButtonKind::bkDown;
  edtParty->AddButton(drop);
  edtParty->ButtonsChanged();

  for (ui::TRadioButton* radio : {rbInvoiceDate, rbDueDate, rbAll, rbOne})
    radio->OnClick = [this](ui::TComponent*) { UpdateControls(); };
  chkPastDue->OnClick = [this](ui::TComponent*) { UpdateControls(); };

  qryAging.DatabaseName = core::GetDatabaseName();
  ppBDEAging.UserName = "BDEAging";
  ppBDEAging.AddField("JOBNO", "SO_NUMBER");
  ppBDEFixedText.UserName = "BDEFixedText";
  memLabels.FieldDefs.Add("RPTTITLE", db::TFieldType::ftString, 50);
  memLabels.FieldDefs.Add("RPTSUBTITLE", db::TFieldType::ftString, 100);
  memLabels.FieldDefs.Add("RPTSUBTITLE2", db::TFieldType::ftString, 100);
  std::vector<const char*> columns = {"COLCURRENT", "COLAGE1", "COLAGE2", "COLAGE3", "COLAGE4"};
  // Only the detail reports have an age column to head, so the summary's label table lacks COLDAYS
  // and FillLabels has to look for it.
  if (!summary) columns.insert(columns.begin(), "COLDAYS");
  for (const char* column : columns) memLabels.FieldDefs.Add(column, db::TFieldType::ftString, 30);
  memLabels.CreateDataSet();
  ppRpt.AddPipeline(&ppBDEAging);
  ppRpt.AddPipeline(&ppBDEFixedText);
  ppRpt.SetDataPipeline(&ppBDEAging);

  // Closing drops the label table's data set as well; FillLabels creates it again if the form runs
  // another report.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) {
    qryAging.Close();
    memLabels.Close();
  };
}

// The report belongs to the base class and outlives this class's pipelines, so it must let go of
// them before they are destroyed.
TRptAgingForm::~TRptAgingForm() {
  ppRpt.SetDataPipeline(nullptr);
  ppRpt.RemovePipeline(&ppBDEAging);
  ppRpt.RemovePipeline(&ppBDEFixedText);
  qryAging.Close();
}

void TRptAgingForm::DoCreate() {
  TRptForm::DoCreate();
  if (suppliers_)
    PartyLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  else
    PartyLookup = ui::Create<coreui::TFrmPopDrpCustLook>(this);
  PartyLookup->BindEdit(edtParty);
  PartyLookup->SetDropDownOnNoMatch(true);
  dtAsOfDate->SetDate(base::Date());
  UpdateControls();
}

bool TRptAgingForm::PastDueMode() const { return !summary_ && ModeText() == kPastDueMode; }

// The order matters: the visibility of chkPastDue is set first and then read to decide on the
// minimum days. If the user checks the box and goes back to Invoice Date, the box stays checked
// but is hidden, so the spin edit is hidden too. ValidateInput and AgingSql take the spin edit's
// visibility as the sign that the past-due filter applies.
void TRptAgingForm::UpdateControls() {
  edtParty->SetVisible(rbOne->Checked());
  chkPastDue->SetVisible(rbDueDate->Checked());
  const bool minDays = chkPastDue->Visible() && chkPastDue->Checked();
  sedtMinDays->SetVisible(minDays);
  lblMinDays->SetVisible(minDays);
  const bool fixed = PastDueMode();
  rbInvoiceDate->SetEnabled(!fixed);
  rbDueDate->SetEnabled(!fixed);
  chkPastDue->SetEnabled(!fixed);
}

// Shows the first problem found and returns false. A party of spaces counts as empty, and the day
// count is checked only while its control is visible.
bool TRptAgingForm::ValidateInput() {
  if (rbOne->Checked() && base::Trim(edtParty->Text()).empty()) {
    core::ShowErrorBox(suppliers_ ? "A Supplier must be selected." : "A Customer must be selected.");
    return false;
  }
  if (sedtMinDays->Visible() && sedtMinDays->IntValue() < 1) {
    core::ShowErrorBox("The minimum number of past due days must be 1 or more.");
    return false;
  }
  return true;
}

// Builds the text from the flags and the visible controls; the values other than the minimum age
// stay as parameters, which PrepareData must bind under the same names.
std::string TRptAgingForm::AgingSql() const {
  const std::string name = suppliers_ ? "SUPPNAME" : "CUSTNAME";
  std::vector<std::string> lines;
  if (summary_) {
    lines.push_back("select " + name + ", ");
    // A sum over nothing but nulls is null, so coalesce turns it into 0 for the report.
    for (const char* bucket : kBuckets)
      lines.push_back(std::string("coalesce(sum(") + bucket + "), 0) " + bucket + ",");
    lines.push_back("coalesce(sum(OPENAMOUNT), 0) OPENAMOUNT,");
    lines.push_back("PHONE, ");
    lines.push_back("TRADINGNAME ");
  } else {
    lines.push_back(suppliers_ ? "select EXPENSENO, SUPPNAME, INVOICE_NO, INVDATE, DUEDATE, "
                               : "select REFNO, CUSTNAME, JOBNO, INVOICE_NO, INVDATE, DUEDATE, ");
    lines.push_back("INVAMOUNT, PAIDAMOUNT, OPENAMOUNT, AGE, ");
    lines.push_back("TERMSDESC, PHONE, TRADINGNAME, ");
    lines.push_back("AGEDAMT_CURRENT, AGEDAMT_1, AGEDAMT_2, AGEDAMT_3, AGEDAMT_4 ");
  }
  lines.push_back(suppliers_ ? "from "
                               "AP_AGING_DETAIL(:THISSUPP,:ASOFDATE,:AGEBY,:"
                               "AGEMAX1,:AGEMAX2,:AGEMAX3) "
                             : "from "
                               "AR_AGING_DETAIL(:THISCUST,:ASOFDATE,:AGEBY,:"
                               "AGEMAX1,:AGEMAX2,:AGEMAX3) ");
  // The spin edit holds a whole number: its text cannot carry anything else
  // into the statement.
  if (sedtMinDays->Visible()) lines.push_back(" where AGE >= " + std::to_string(sedtMinDays->IntValue()) + " ");
  // The age condition stands before the grouping, so the summary adds up only the rows that pass
  // it. PHONE and TRADINGNAME are selected without a sum and therefore have to be in the group by.
  if (summary_) {
    lines.push_back("group by " + name + ", PHONE, TRADINGNAME ");
    lines.push_back("order by " + name + " ");
  } else {
    lines.push_back("order by " + name + ", INVDATE, INVOICE_NO ");
  }
  std::string sql;
  for (const std::string& line : lines) sql += line + "\n";
  return sql;
}

void TRptAgingForm::PrepareData() {
  qryAging.Close();
  qryAging.SQL = AgingSql();
  qryAging.ParamByName("ASOFDATE").SetAsDate(dtAsOfDate->Date());
  // With All chosen the party parameter is an empty string, even if a name is still in the hidden
  // edit.
  qryAging.ParamByName(suppliers_ ? "THISSUPP" : "THISCUST")
      .SetAsString(rbOne->Checked() ? base::Trim(edtParty->Text()) : std::string());
  qryAging.ParamByName("AGEBY").SetAsString(rbDueDate->Checked() ? "D" : "I");
  // These limits must agree with the headings in FillLabels: 30, 60 and 90 go with 31-60, 61-90
  // and 91+.
  qryAging.ParamByName("AGEMAX1").SetAsInteger(30);
  qryAging.ParamByName("AGEMAX2").SetAsInteger(60);
  qryAging.ParamByName("AGEMAX3").SetAsInteger(90);
  qryAging.Open();
  FillLabels();
}

// Leaves exactly one row in the table, however often the report is run, because the old row is
// removed before the new one is appended.
void TRptAgingForm::FillLabels() {
  const bool byDue = rbDueDate->Checked();
  if (!memLabels.Active()) memLabels.CreateDataSet();
  memLabels.EmptyTable();
  memLabels.Append();
  std::string title = RptTitle();
  if (PastDueMode()) title = suppliers_ ? "Supplier Past Due Aging" : "Customer Past Due Aging";
  memLabels.FieldByName("RPTTITLE").SetAsString(title);
  memLabels.FieldByName("RPTSUBTITLE").SetAsString(byDue ? "Aged by Due Date" : "Aged by Invoice Date");
  if (db::TField* days = memLabels.FindField("COLDAYS")) days->SetAsString(byDue ? "Past Due" : "Age");
  // By due date an invoice not yet due falls under Current and the first bucket starts at day 1.
  // By invoice date the Current heading is blank and the first bucket starts at day 0, hence "0-30
  // Days".
  memLabels.FieldByName("COLCURRENT").SetAsString(byDue ? "Current" : "");
  memLabels.FieldByName("COLAGE1").SetAsString(byDue ? "1-30 Days" : "0-30 Days");
  memLabels.FieldByName("COLAGE2").SetAsString("31-60 Days");
  memLabels.FieldByName("COLAGE3").SetAsString("61-90 Days");
  memLabels.FieldByName("COLAGE4").SetAsString("91+ Days");
  memLabels.FieldByName("RPTSUBTITLE2").SetAsString("As of " + base::ShortDateTimeText(dtAsOfDate->DateTime()));
  memLabels.Post();
}

void ShowARAgingDetailReport(const std::string& mode) {
  ShowAging<TRptARAgingDetail>(mode, "Customer Past Due Aging Report");
}
void ShowAPAgingDetailReport(const std::string& mode) {
  ShowAging<TRptAPAgingDetail>(mode, "Supplier Past Due Aging Report");
}
void ShowARAgingSummaryReport(const std::string& mode) { ShowAging<TRptARAgingSummary>(mode, nullptr); }
void ShowAPAgingSummaryReport(const std::string& mode) { ShowAging<TRptAPAgingSummary>(mode, nullptr); }

// The plain commands pass an empty mode on purpose: it replaces a past-due mode left by an earlier
// command, so the detail report opens with its basis free to choose.
void InstallAgingReportCommands() {
  using TShow = std::function<void()>;
  shell::RegisterMenuCommand("CustomerDetailAging1", TShow([] { ShowARAgingDetailReport(""); }));
  shell::RegisterMenuCommand("CustomerPastDueAging1", TShow([] { ShowARAgingDetailReport(kPastDueMode); }));
  shell::RegisterMenuCommand("mnuCustomerAgingMM", TShow([] { ShowARAgingSummaryReport(""); }));
  shell::RegisterMenuCommand("SupplierDetailAging1", TShow([] { ShowAPAgingDetailReport(""); }));
  shell::RegisterMenuCommand("SupplierPastDueAging1", TShow([] { ShowAPAgingDetailReport(kPastDueMode); }));
  shell::RegisterMenuCommand("SupplierAging3", TShow([] { ShowAPAgingSummaryReport(""); }));
}

}  // namespace reports
