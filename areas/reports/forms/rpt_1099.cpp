/*
 * Collects the criteria for a 1099 run, sums the year's payments per supplier and prints one
 * detail band for each. PrintClick leads the way: it checks the criteria, builds and opens the
 * supplier query, then prints on the layout that PrintLayout names. Every amount box is filled
 * with the same supplier total, and the chosen type decides which box stays visible. The screen's
 * visible controls matter as much as their text, because validation skips hidden amounts. At most
 * one such form is remembered as open, and its destructor releases that slot.
 */
#include "areas/reports/forms/rpt_1099.h"

#include <filesystem>
#include <vector>

#include "areas/reports/forms/letter_report.h"

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/datetime.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace reports {

using coreui::layout::Field;
using coreui::layout::Put;

namespace {

// Caption is both the text offered in the type list and the key compared at print time, so
// rewording it here changes both together. Variable is the component name looked up in the loaded
// layout, so it must match the name used in the layout files.
struct T1099Type {
  const char* Caption;
  const char* Variable;
};
// The order matters: an entry's position is its index in the type list and also decides where
// BuildLayout places its box. BuildLayout loops over exactly ten entries and the constructor
// preselects index 5, so adding, removing or moving an entry means changing those places too.
const T1099Type k1099Types[] = {
    {"Rents", "ppVarRent"},
    {"Royalties", "ppVarRoyalties"},
    {"Other Income", "ppVarOther"},
    {"Fishing Boat Proceeds", "ppVarFishing"},
    {"Medical and Health Care Payments", "ppVarMedical"},
    {"NonEmployee Compensation", "ppVarNonEmp"},
    {"Substitute Payments", "ppVarSubstitute"},
    {"Crop Insurance Procedes", "ppVarCrop"},
    {"Excess Golden Parachute Payments", "ppVarParachute"},
    {"Gross Procedes Paid to an Attorney", "ppVarAttorney"},
};

const char* const kDefaultLayout = "pp1099";
const char* const kUseDefault = "<Use System Default>";

ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left) {
  auto* radio = coreui::PlaceControl<ui::TRadioButton>(owner, parent, name, left, 18, 80, 20);
  radio->SetCaption(caption);
  return radio;
}

// Validation and the query both read amounts through here, so a text accepted by the check is read
// the same way when it is bound.
bool ParseAmount(const std::string& text, double& value) {
  return core::TryReadTypedNumber(text, value);
}

// Holds the one remembered form, or null when none is open. ShowRpt1099 sets it and the destructor
// clears it; returning a reference lets both write to the same static.
TfrmRpt1099*& Current() {
  static TfrmRpt1099* form = nullptr;
  return form;
}

}  // namespace

// Controls come first, then handlers, then data. The layout is built once both queries have their
// database, and the last two calls bring visibility and the layout box in line with the defaults
// set above.
TfrmRpt1099::TfrmRpt1099(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmRpt1099");
  SetCaption("Print 1099 Tax Forms");
  SetBounds(0, 0, 460, 420);
  auto* supp = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbSupplier", 8, 8, 430, 110);
  supp->SetCaption("Supplier Name");
  rbSuppOne = Radio(this, supp, "rbSuppOne", "One", 10);
  rbSuppSome = Radio(this, supp, "rbSuppSome", "Some", 100);
  rbSuppAll = Radio(this, supp, "rbSuppAll", "ALL", 190);
  lblFrom = coreui::MakeLabel(this, supp, "lblFrom", "(From)", 10, 48, 50);
  cbxSuppFrom = coreui::PlaceControl<ui::TComboBox>(this, supp, "cbxSuppFrom", 70, 44, 300, 22);
  lblThru = coreui::MakeLabel(this, supp, "lblThru", "(Thru)", 10, 78, 50);
  cbxSuppTo = coreui::PlaceControl<ui::TComboBox>(this, supp, "cbxSuppTo", 70, 74, 300, 22);
  auto* amt = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbAmount", 8, 124, 430, 80);
  amt->SetCaption("Amount Range");
  rbAmtAbove = Radio(this, amt, "rbAmtAbove", "Above", 10);
  rbAmtBetween = Radio(this, amt, "rbAmtBetween", "Between", 100);
  rbAmtAll = Radio(this, amt, "rbAmtAll", "ALL", 190);
  edtAmtLow = coreui::PlaceControl<ui::TEdit>(this, amt, "edtAmtLow", 10, 46, 120, 22);
  edtAmtHigh = coreui::PlaceControl<ui::TEdit>(this, amt, "edtAmtHigh", 150, 46, 120, 22);
  for (ui::TEdit* e : {edtAmtLow, edtAmtHigh}) {
    e->Alignment = ui::TAlignment::taRightJustify;
    e->SetText("0.00");
  }
  auto* other = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbOther", 8, 210, 430, 160);
  other->SetCaption("Other Info");
  coreui::MakeLabel(this, other, "lbl1099Type", "1099 Type:", 10, 22, 110);
  cbx1099Type = coreui::PlaceControl<ui::TComboBox>(this, other, "cbx1099Type", 130, 18, 280, 22);
  cbx1099Type->SetStyle(ui::TComboBoxStyle::csDropDownList);
  coreui::MakeLabel(this, other, "lblYear", "For Calendar Year:", 10, 50, 110);
  edtYear = coreui::PlaceControl<ui::TEdit>(this, other, "edtYear", 130, 46, 60, 22);
  edtYear->SetMaxLength(4);
  coreui::MakeLabel(this, other, "lblFedID", "Fed ID#:", 10, 78, 110);
  edtFedID = coreui::PlaceControl<ui::TEdit>(this, other, "edtFedID", 130, 74, 120, 22);
  edtFedID->SetMaxLength(11);
  chkTaxIDOnly = coreui::PlaceControl<ui::TCheckBox>(this, other, "chkTaxIDOnly", 260, 76, 160, 20);
  chkTaxIDOnly->SetCaption("Print only if Tax ID Exists");
  chkTaxIDOnly->SetChecked(true);
  lblLayout = coreui::MakeLabel(this, other, "lblLayout", "Form Layout", 10, 106, 110);
  edtLayout = coreui::PlaceControl<ui::TButtonEdit>(this, other, "edtLayout", 130, 102, 280, 22);
  edtLayout->SetReadOnly(true);
  edtLayout->ClearButtons();
  ui::TEditButton choose, clear;
  choose.Kind = ui::TEditButtonKind::bkEllipsis;
  clear.Kind = ui::TEditButtonKind::bkText;
  clear.Caption = "X";
  // The order of adding fixes the indexes the click handler tests: 0 is the ellipsis that chooses
  // a layout, 1 is the X that clears it.
  edtLayout->AddButton(choose);
  edtLayout->AddButton(clear);
  edtLayout->ButtonsChanged();
  edtLayout->OnButtonClick = [this](ui::TComponent*, int index) { index == 0 ? ChooseLayout() : ClearLayout(); };
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 260, 380);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 352, 380);
  btnPrint->OnClick = [this](ui::TComponent*) { PrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // The six radios share one handler, since UpdateControls works out the whole screen from their
  // state rather than from the one clicked.
  for (ui::TRadioButton* r : {rbSuppOne, rbSuppSome, rbSuppAll, rbAmtAbove, rbAmtBetween, rbAmtAll})
    r->OnClick = [this](ui::TComponent*) { UpdateControls(); };
  rbSuppAll->SetChecked(true);
  rbAmtAll->SetChecked(true);
  // A refused amount or year keeps the focus in its box; an amount the range choice has hidden is not used.
  for (ui::TEdit* e : {edtAmtLow, edtAmtHigh, edtYear})
    e->OnExit = [this, e](ui::TComponent*) {
      if (!e->Visible()) return;
      const std::string problem = e == edtYear ? ValidateYear() : ValidateAmount(e);
      if (problem.empty()) return;
      ui::ShowMessage(problem);
      if (e->CanFocus()) e->SetFocus();
    };

  // One sorted pass fills both boxes, so From and To offer the same names in the same order.
  db::TQuery names("qrySuppNames");
  names.DatabaseName = core::GetDatabaseName();
  names.SQL = "Select suppname from Supplier order by suppname";
  names.Open();
  for (; !names.Eof(); names.Next())
    for (ui::TComboBox* box : {cbxSuppFrom, cbxSuppTo}) box->Items().Add(names.Fields(0).AsString());
  names.Close();
  for (const T1099Type& t : k1099Types) cbx1099Type->Items().Add(t.Caption);
  // Index 5 counts from zero, so the list starts on "NonEmployee Compensation".
  cbx1099Type->SetItemIndex(5);
  edtYear->SetText(std::to_string(base::DecodeDate(base::Date()).year));
  edtFedID->SetText(core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxNo));
  // The company row is read once and stays open for the life of the form. The supplier query gets
  // only its database here; its text depends on the criteria and is written in OpenSuppliers.
  qrySetup.DatabaseName = qrySuppliers.DatabaseName = core::GetDatabaseName();
  qrySetup.SQL =
      "select SETUP.*, (Setup.addr3 || ', ' || setup.addstate || ' ' || setup.addcode) DispCityStateZip from SETUP";
  qrySetup.Open();
  BuildLayout();
  UpdateControls();
  ShowLayout();
}

// Clearing the slot lets the next ShowRpt1099 build a new form instead of touching a deleted one.
// The report is detached from both pipelines before the queries behind them close.
TfrmRpt1099::~TfrmRpt1099() {
  if (Current() == this) Current() = nullptr;
  pp1099.SetDataPipeline(nullptr);
  pp1099.RemovePipeline(&ppSuppliers);
  pp1099.RemovePipeline(&ppSetup);
  qrySuppliers.Close();
  qrySetup.Close();
}

// For One supplier the From box is reused as the single name, without its label. Hiding an amount
// box also takes it out of the checks in CheckCriteria and in the exit handler.
void TfrmRpt1099::UpdateControls() {
  const bool one = rbSuppOne->Checked(), some = rbSuppSome->Checked();
  lblFrom->SetVisible(some);
  cbxSuppFrom->SetVisible(one || some);
  lblThru->SetVisible(some);
  cbxSuppTo->SetVisible(some);
  edtAmtLow->SetVisible(rbAmtAbove->Checked() || rbAmtBetween->Checked());
  edtAmtHigh->SetVisible(rbAmtBetween->Checked());
}

std::string TfrmRpt1099::ValidateAmount(ui::TEdit* edit) const {
  double value = 0;
  return ParseAmount(edit->Text(), value) ? std::string() : "Invalid Amount";
}

// Accepts 1992 through 2100, both included, so 1991 is refused. Blanks around the number are
// ignored. OpenSuppliers relies on this check to get a year it can turn into dates.
std::string TfrmRpt1099::ValidateYear() const {
  int year = 0;
  const bool ok = base::TryStrToInt(base::Trim(edtYear->Text()), year) && year > 1991 && year <= 2100;
  return ok ? std::string() : "Invalid Year";
}

// Stops at the first failure, in screen order: suppliers, amounts, year, then the order of the two
// amounts. The small helper moves the focus before returning the message, so the user lands on the
// field to correct.
std::string TfrmRpt1099::CheckCriteria() {
  const bool one = rbSuppOne->Checked(), some = rbSuppSome->Checked();
  const std::string from = base::Trim(cbxSuppFrom->Text()), to = base::Trim(cbxSuppTo->Text());
  auto fail = [](ui::TWinControl* control, const char* message) {
    if (control->CanFocus()) control->SetFocus();
    return std::string(message);
  };
  if ((one || some) && from.empty()) return fail(cbxSuppFrom, "Need a Supplier Name");
  if (some && to.empty()) return fail(cbxSuppTo, "Need a Supplier Name");
  // Equal names pass, which makes a range of just one supplier.
  if (some && from > to) return fail(cbxSuppFrom, "From Supplier must come before the To Supplier");
  for (ui::TEdit* e : {edtAmtLow, edtAmtHigh})
    if (e->Visible() && !ValidateAmount(e).empty()) return fail(e, "Invalid Amount");
  if (!ValidateYear().empty()) return fail(edtYear, "Invalid Year");
  double low = 0, high = 0;
  // The results are ignored on purpose: the values are compared only for Between, when both boxes
  // are shown and have already passed the check above.
  ParseAmount(edtAmtLow->Text(), low);
  ParseAmount(edtAmtHigh->Text(), high);
  if (rbAmtBetween->Checked() && low > high) return fail(edtAmtLow, "From Amount must come before the To Amount");
  return {};
}

// Expects criteria that CheckCriteria has passed. The text is put together clause by clause, so a
// parameter exists only if its clause was added, and the binding conditions further down must
// mirror those that add the clauses.
void TfrmRpt1099::OpenSuppliers() {
  // Used in both the select list and the group by, so the two cannot drift apart; a plain column
  // selected but not grouped would make the query invalid.
  const std::string groupCols =
      "s.suppname, s.tradingname, s.SuppAdd1, s.suppadd2, s.suppadd3, s.suppstate, s.suppacode, s.TaxReference";
  std::string sql =
      "select case when coalesce(s.tradingname, '') <> '' then s.tradingname else s.suppname end DispSuppName,\n"
      "  " + groupCols + ",\n"
      "  (s.SuppAdd3 || ', ' || s.SuppState || ' ' || s.suppacode) DispCityStateZip, Sum(e.Total) Total\n"
      "from SUPPLIER s join EXPENSEPAID e on s.SuppName = e.Supplier\n"
      "where e.PDDATE >= :YEARSTART and e.PDDATE < :YEAREND\n";
  if (rbSuppOne->Checked()) sql += "and s.SuppName = :SUPPFROM\n";
  if (rbSuppSome->Checked()) sql += "and s.SuppName >= :SUPPFROM and s.SuppName <= :SUPPTO\n";
  sql += "and s.Print1099 = 'T'\n";
  if (chkTaxIDOnly->Checked()) sql += "and s.TaxReference is not null and s.TaxReference <> ''\n";
  // A payment with no REVERSED mark counts as not reversed, so the null test keeps it in the
  // total.
  sql += "and (e.REVERSED is NULL or e.REVERSED = 'F')\n";
  sql += "group by " + groupCols + "\n";
  // The limit applies to the supplier's sum, not to single payments, hence having and not where.
  // It is inclusive: with 600 as the low amount, payments of 350 and 250 add up to 600 and the
  // supplier prints.
  if (rbAmtAbove->Checked()) sql += "having Sum(e.Total) >= :AMTLOW\n";
  if (rbAmtBetween->Checked()) sql += "having Sum(e.Total) >= :AMTLOW and Sum(e.Total) <= :AMTHIGH\n";
  sql += "order by s.tradingname";
  qrySuppliers.Close();
  qrySuppliers.SQL = sql;
  const int year = base::StrToIntDef(base::Trim(edtYear->Text()), 0);
  // The year is a half-open range: 2023 runs from 1 January 2023 up to but not including 1 January
  // 2024, so a payment with a time of day on 31 December still counts.
  qrySuppliers.ParamByName("YEARSTART").SetAsDateTime(base::EncodeDate(year, 1, 1));
  qrySuppliers.ParamByName("YEAREND").SetAsDateTime(base::EncodeDate(year + 1, 1, 1));
  if (rbSuppOne->Checked() || rbSuppSome->Checked())
    qrySuppliers.ParamByName("SUPPFROM").SetAsString(base::Trim(cbxSuppFrom->Text()));
  if (rbSuppSome->Checked()) qrySuppliers.ParamByName("SUPPTO").SetAsString(base::Trim(cbxSuppTo->Text()));
  double low = 0, high = 0;
  ParseAmount(edtAmtLow->Text(), low);
  ParseAmount(edtAmtHigh->Text(), high);
  if (!rbAmtAll->Checked()) qrySuppliers.ParamByName("AMTLOW").SetAsFloat(low);
  if (rbAmtBetween->Checked()) qrySuppliers.ParamByName("AMTHIGH").SetAsFloat(high);
  qrySuppliers.Open();
}

// The stored default is read afresh on each call, so a change made elsewhere is picked up at the
// next print.
std::string TfrmRpt1099::PrintLayout() const {
  if (!base::Trim(LayoutName).empty()) return LayoutName;
  const std::string stored = base::Trim(core::TSysDefUtils::SysDflt1099LayoutName());
  return stored.empty() ? kDefaultLayout : stored;
}

// Visibility is refreshed first because CheckCriteria reads it to decide which amounts to test.
void TfrmRpt1099::PrintClick() {
  UpdateControls();
  const std::string problem = CheckCriteria();
  if (!problem.empty()) {
    ui::ShowMessage(problem);
    return;
  }
  OpenSuppliers();
  // Copied into the hook below, so the test uses the type as it stood when Print was clicked.
  const std::string selected = cbx1099Type->Text();
  // After the layout file has loaded: it brings all ten boxes back.
  coreui::PrintReportTemplate(
      pp1099, PrintLayout(),
      [selected](ui::TForm*, rpt::TppReport& report) {
        // With "Rents" chosen, only ppVarRent stays visible and the other nine are hidden. A
        // layout that lacks one of the boxes is accepted; that box is skipped.
        for (const T1099Type& t : k1099Types)
          if (rpt::TppComponent* c = report.FindComponent(t.Variable)) c->Visible = selected == t.Caption;
      },
      this);
}

// Blue marks a named layout, chosen here or stored as the default; the normal text colour marks
// the fallback.
void TfrmRpt1099::ShowLayout() {
  const std::string stored = base::Trim(core::TSysDefUtils::SysDflt1099LayoutName());
  const std::string shown = !LayoutName.empty() ? LayoutName : stored;
  edtLayout->SetText(shown.empty() ? kUseDefault : shown);
  edtLayout->SetFontColor(shown.empty() ? ui::clWindowText : ui::clBlue);
}

// Cancelling the dialog leaves everything as it was. A choice applies to this form at once, while
// storing it as the default needs a Yes.
void TfrmRpt1099::ChooseLayout() {
  ui::TOpenDialog dialog;
  dialog.Title = "Select the 1099 Form Layout";
  dialog.Filter = "*.rtm";
  dialog.FileMustExist = true;
  dialog.InitialDir = ui::Application().ExeDir() + "Reports";
  dialog.FileName = PrintLayout() + ".rtm";
  if (!dialog.Execute()) return;
  // Only the plain name is kept: the print looks for it in the Reports folder.
  const std::string chosen = std::filesystem::path(dialog.FileName).stem().string();
  if (chosen.empty()) return;
  // Must be read before LayoutName changes; afterwards PrintLayout would return the new choice and
  // the question below would never be asked.
  const std::string previous = PrintLayout();
  LayoutName = chosen;
  edtLayout->SetText(chosen);
  edtLayout->SetFontColor(ui::clBlue);
  if (chosen != previous &&
      ui::MessageDlg("Make \"" + chosen + "\" the default layout every time you print this report?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    core::TSysDefUtils::UpdateSystemDefault([&] { core::TSysDefUtils::SetSysDflt1099LayoutName(chosen); });
}

// Drops the screen's own choice first. The stored default is a separate setting, changed only if
// there is one and the user agrees.
void TfrmRpt1099::ClearLayout() {
  LayoutName.clear();
  edtLayout->SetText(kUseDefault);
  edtLayout->SetFontColor(ui::clWindowText);
  const std::string stored = base::Trim(core::TSysDefUtils::SysDflt1099LayoutName());
  if (!stored.empty() &&
      ui::MessageDlg("You currently have \"" + stored + "\" set as the default layout for printing of this report.  " +
                         "Clear this setting and always default to the system default layout instead? ",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    core::TSysDefUtils::UpdateSystemDefault([] { core::TSysDefUtils::SetSysDflt1099LayoutName(""); });
}

// Lays out the form used as the starting point: company and supplier text on the left, the amount
// boxes on the right.
void TfrmRpt1099::BuildLayout() {
  rpt::TppReport& r = pp1099;
  SetUpLetterReport(r, "pp1099", ppSuppliers);
  r.AddPipeline(&ppSetup);
  // One handler serves all the amount boxes. It runs as each box prints, so it takes the TOTAL of
  // the supplier row then current.
  r.Handlers.Register("ppVar1099Calc", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p))
                          v->SetValue(ppSuppliers.GetFieldValue("TOTAL"));
                      }));
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 90000;
  Field(d, "ppCOMPANY", ppSetup, "COMPANY", 10, 5, 90);
  Field(d, "ppADDR1", ppSetup, "ADDR1", 10, 10, 90);
  Field(d, "ppADDR2", ppSetup, "ADDR2", 10, 15, 90);
  Field(d, "ppSetupCityStateZip", ppSetup, "DISPCITYSTATEZIP", 10, 20, 90);
  Field(d, "ppTAXNO", ppSetup, "TAXNO", 10, 30, 45);
  Field(d, "ppSuppTaxRef", ppSuppliers, "TAXREFERENCE", 55, 30, 45);
  Field(d, "ppDispSuppName", ppSuppliers, "DISPSUPPNAME", 10, 40, 90);
  Field(d, "ppSUPPADD1", ppSuppliers, "SUPPADD1", 10, 45, 90);
  Field(d, "ppSUPPADD2", ppSuppliers, "SUPPADD2", 10, 50, 90);
  Field(d, "ppSuppCityStateZip", ppSuppliers, "DISPCITYSTATEZIP", 10, 55, 90);
  // Fills two columns, left to right and then down. Entry 5 gets left 110 + 45 = 155 and top 5 + 2
  // * 10 = 25, the right-hand box of the third row.
  for (int i = 0; i < 10; ++i) {
    auto& v = Put<rpt::TppVariable>(d, k1099Types[i].Variable, 110 + (i % 2) * 45, 5 + (i / 2) * 10, 40);
    v.DataType = static_cast<int>(rpt::TppDataType::dtCurrency);
    v.DisplayFormat = "#,0.00;-#,0.00";
    v.SetEventName("OnPrint", "ppVar1099Calc");
  }
}

// A remembered form is brought forward whichever mode is asked for, so no second one is built
// beside it.
void ShowRpt1099(bool design) {
  if (TfrmRpt1099* open = Current()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = ui::Create<TfrmRpt1099>(&ui::Application());
  Current() = form;
  // The designer needs only the report and its pipelines, so the form is created as their owner,
  // never shown here, and freed once the call returns.
  if (design) {
    coreui::DesignReport(form->pp1099, "");
    form->Free();
    return;
  }
  // Closing must free the form: that runs the destructor, which empties the slot for the next
  // call.
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
}

}  // namespace reports
