/*
 * Leads the user through a change of accounting configuration, page by page. The first page offers
 * the configurations, and the manager looks up the conversion for the current and chosen pair and
 * derives the page order from it. The pages in between show the invoices concerned and can print
 * them as a report. The last page takes the conversion stored in the manager, runs it at the
 * Convert button and then brings the shell's ledger globals and menus into line. Pages call
 * NotifyWizard whenever a choice or result may affect where the wizard can go.
 */
#include "areas/ledger/transfer/ledger_conv_wiz.h"

#include <cctype>

#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// Turns the out parameter of AccountingConfigText into a return value, so the text can be used
// inside an expression.
std::string ConfigText(int config) {
  std::string text;
  core::AccountingConfigText(config, text);
  return text;
}

// The list of a document page as a report of its own, on the program's paper.
void PrintConversionList(const std::string& title, const std::string& partyCaption, const std::string& sql) {
  // The rows are copied into memory and the query ends with the inner block, so the report does
  // not depend on an open query while it is shown.
  db::TMemData rows("dxConvList");
  {
    auto q = core::OpenRoutineQuery(sql);
    rows.CopyFrom(*q);
  }
  rows.First();
  rpt::TppDBPipeline pipe("plConvList", &rows);
  rpt::TppReport report;
  report.Name = "ppConvList";
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  report.DeviceType = "Screen";
  // The paper comes from the report print settings first, then from the GLOBALPAPERSIZE setup
  // value; when both are empty the report keeps the paper it already has.
  std::string paper = coreui::ReportPrintSettings().GlobalPaperSize;
  if (paper.empty()) paper = base::Trim(core::GetSetupString("GLOBALPAPERSIZE"));
  if (!paper.empty()) report.PrintSetup.SetPaperName(paper);
  report.PrintSetup.DocumentName = title;
  // The mm fields hold thousandths of a millimetre while the page width is in millimetres, hence
  // the division. A page 210 wide with margins of 10000 on each side leaves a width of 190.
  const int width = static_cast<int>(report.PrintSetup.PageWidthMm()) -
                    (report.PrintSetup.mmMarginLeft + report.PrintSetup.mmMarginRight) / 1000;
  namespace L = coreui::layout;
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 26000;
  L::Label(h, "ppCompany", shell::TLoginUtils::GetCompany(), 0, 0, width);
  L::Label(h, "ppTitle", title, 0, 6, width).Font.Size = 14;
  auto& page = L::Put<rpt::TppSystemVariable>(h, "ppPageNo", width - 30, 0, 30);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // The name column takes what the fixed columns leave. With a width of 190 it gets 190 - 40 - 90
  // = 60, so the invoice number starts at 60 and the amounts at 100, 130 and 160, the last one
  // ending at the right margin.
  const int amount = 30, invoice = 40, name = width - invoice - 3 * amount;
  struct TCol {
    const char* Field;
    std::string Caption;
    int Left, Width;
    bool Money;
  };
  // Each Field must be a column that the page's ReportSQL returns. The widths are 2 less than the
  // column pitch, which keeps a gap between neighbours.
  const TCol columns[] = {
      {"NAME", partyCaption, 0, name - 2, false},
      {"INVNO", "Invoice No", name, invoice - 2, false},
      {"TOTAL_AMT", "Total Amt", name + invoice, amount - 2, true},
      {"PAID_AMT", "Paid Amt", name + invoice + amount, amount - 2, true},
      {"BALANCE_AMT", "Balance Amt", name + invoice + 2 * amount, amount - 2, true},
  };
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 5500;
  const int right = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  for (const TCol& c : columns) {
    // Caption and field share the same left edge and width, so the header band lines up with the
    // detail rows; money columns are right-aligned in both.
    auto& label = L::Label(h, std::string("ppLbl") + c.Field, c.Caption, c.Left, 19, c.Width);
    auto& field = L::Field(d, std::string("pp") + c.Field, pipe, c.Field, c.Left, 0, c.Width);
    if (c.Money) {
      label.TextAlignment = right;
      field.TextAlignment = right;
      field.DisplayFormat = L::kMoneyFormat;
    }
  }
  // Called when the layout is complete and before printing, so the hook can still change the
  // report; an unassigned hook is empty and is skipped.
  if (OnConversionListPrinting()) OnConversionListPrinting()(report);
  report.Print();
}

}  // namespace

// Returns the stored hook by reference, so that callers install or clear it by assignment.
std::function<void(rpt::TppReport&)>& OnConversionListPrinting() {
  static std::function<void(rpt::TppReport&)> hook;
  return hook;
}

// ---- the manager

void TLedgerConvWizMgr::BeforeNext(TFrmWizSub* page) {
  // The conversion is settled on leaving the first page. Other pages leave conversion_ alone, so
  // the final page finds the same one.
  if (auto* first = dynamic_cast<TfrmLedgerConversionWiz*>(page))
    conversion_ = FindLedgerConversion(first->CurrentConfig(), first->ChosenConfig());
}

TWizPageClass TLedgerConvWizMgr::GetPageClassAfter(TFrmWizSub* page) {
  // No page yet means the wizard is starting.
  if (!page) return WizPageClassOf<TfrmLedgerConversionWiz>();
  const TLedgerConversion* conversion = conversion_;
  // On the first page the conversion is looked up afresh from the present choice, because
  // BeforeNext may not have stored it yet or may hold an earlier one.
  if (auto* first = dynamic_cast<TfrmLedgerConversionWiz*>(page))
    conversion = FindLedgerConversion(first->CurrentConfig(), first->ChosenConfig());
  // Without a conversion for the pair there is no next page, which the empty class expresses.
  if (!conversion) return {};
  std::vector<TWizPageClass> order;
  // Receivables come before payables, and a side the conversion does not touch has no page.
  // MarksPaid with both sides gives TfrmPayTrfInvAR, TfrmPayTrfInvAP, TfrmConvFinalWiz; without
  // MarksPaid and with payables alone it is TfrmTrfPaidInvAP, TfrmConvFinalWiz.
  if (conversion->MarksPaid) {
    if (conversion->Receivables) order.push_back(WizPageClassOf<TfrmPayTrfInvAR>());
    if (conversion->Payables) order.push_back(WizPageClassOf<TfrmPayTrfInvAP>());
  } else {
    if (conversion->Receivables) order.push_back(WizPageClassOf<TfrmTrfPaidInvAR>());
    if (conversion->Payables) order.push_back(WizPageClassOf<TfrmTrfPaidInvAP>());
  }
  order.push_back(WizPageClassOf<TfrmConvFinalWiz>());
  // The final page is always in the list, so front() is valid even when neither side has a page.
  if (dynamic_cast<TfrmLedgerConversionWiz*>(page)) return order.front();
  // Stops one short of the end, so the last page finds no successor and the empty class is
  // returned.
  for (size_t i = 0; i + 1 < order.size(); ++i)
    if (order[i].Is(page)) return order[i + 1];
  return {};
}

// ---- the pages

TfrmLedgerWizPage::TfrmLedgerWizPage(ui::TComponent* owner) : TFrmWizSub(owner) {
  SetBounds(0, 0, 490, 300);
  lblTitle = coreui::MakeLabel(this, this, "lblTitle", "", 12, 10, 460);
  lblTitle->SetFont([&] {
    ui::TFont f = lblTitle->Font();
    f.Size = 11;
    f.Style = ui::fsBold;
    return f;
  }());
  mmoInfo = shell::PlaceControl<ui::TMemo>(this, this, "mmoInfo", 12, 36, 462, 130);
  mmoInfo->SetReadOnly(true);
  mmoInfo->SetColor(core::TVyxUtils::ReadOnlyColor);
}

TfrmLedgerConversionWiz::TfrmLedgerConversionWiz(ui::TComponent* owner) : TfrmLedgerWizPage(owner) {
  lblTitle->SetCaption("Choose Accounting Configuration ");
  mmoInfo->SetVisible(false);
  rgpOptions = shell::PlaceControl<ui::TRadioGroup>(this, this, "rgpOptions", 12, 40, 462, 110);
  rgpOptions->SetCaption(" Accounting Configuration ");
  rgpOptions->OnClick = [this](ui::TComponent*) { rgpOptionsClick(); };
}

void TfrmLedgerConversionWiz::InitPage(TFrmWizSub*) {
  // Filling the group and selecting an item can raise the click handler, which must not take this
  // for a choice or ask its question.
  settingUp_ = true;
  current_ = chosen_ = core::GetLedgerSettings().GetAccountingConfig();
  // Configuration 1 is offered only to a system already on it. An item's position is therefore not
  // its configuration: with {0, 2} the second item stands for 2, and configs_ does the
  // translation.
  configs_ = current_ == 1 ? std::vector<int>{0, 1, 2} : std::vector<int>{0, 2};
  rgpOptions->Items().Clear();
  int selected = 0;
  for (size_t i = 0; i < configs_.size(); ++i) {
    rgpOptions->Items().Add(ConfigText(configs_[i]));
    if (configs_[i] == current_) selected = static_cast<int>(i);
  }
  rgpOptions->SetItemIndex(selected);
  settingUp_ = false;
}

void TfrmLedgerConversionWiz::Choose(int config) {
  // Goes through UserSelect, as a click would, instead of setting the index silently; a
  // configuration that is not offered selects nothing.
  for (size_t i = 0; i < configs_.size(); ++i)
    if (configs_[i] == config) rgpOptions->UserSelect(static_cast<int>(i));
}

void TfrmLedgerConversionWiz::rgpOptionsClick() {
  if (settingUp_) return;
  const int index = rgpOptions->ItemIndex();
  if (index < 0 || index >= static_cast<int>(configs_.size())) return;
  chosen_ = configs_[static_cast<size_t>(index)];
  // Asked only when moving to configuration 2 from another one, with No as the default button.
  if (chosen_ == 2 && current_ != 2) {
    const ui::TModalResult answer = core::TVyxUtils::MessageDlgWithDefault(
        "Warning",
        "The Legacy Financial Modules Accounting Configuration \ris only for existing Vyx customers performing a "
        "system restart.  \rAll other companies should choose the Financial Transfer option.\r\rDo you wish to "
        "proceed with the conversion to Legacy Financials?",
        0, ui::mrNo, ui::mbYes | ui::mbNo, ui::TMsgDlgType::mtWarning);
    // Any answer but Yes puts the selection and chosen_ back to the current configuration;
    // settingUp_ keeps the reset from running this handler again.
    if (answer != ui::mrYes) {
      settingUp_ = true;
      for (size_t i = 0; i < configs_.size(); ++i)
        if (configs_[i] == current_) rgpOptions->SetItemIndex(static_cast<int>(i));
      settingUp_ = false;
      chosen_ = current_;
      coreui::TVyxUtils::FocusControl(rgpOptions);
    }
  }
  // Reached after a refusal too, so the wizard judges the page by the choice that finally stands.
  NotifyWizard();
}

TfrmConvListPage::TfrmConvListPage(ui::TComponent* owner, const std::string& continueCaption)
    : TfrmLedgerWizPage(owner) {
  grpOptions = shell::PlaceControl<ui::TGroupBox>(this, this, "grpOptions", 12, 232, 462, 62);
  grpOptions->SetCaption(" Please select one of the following options ");
  rbtPrintInvoices = shell::PlaceControl<ui::TRadioButton>(this, grpOptions, "rbtPrintInvoices", 12, 16, 400, 18);
  rbtPrintInvoices->SetCaption("Print the list of Invoices");
  rbtDoNothing = shell::PlaceControl<ui::TRadioButton>(this, grpOptions, "rbtDoNothing", 12, 36, 400, 18);
  rbtDoNothing->SetCaption(continueCaption);
  // Choosing this option prints at once. The checks skip clicks caused by the page's own changes
  // or by the button being unchecked.
  rbtPrintInvoices->OnClick = [this](ui::TComponent*) {
    if (clearing_ || !rbtPrintInvoices->Checked()) return;
    PrintList();
    NotifyWizard();
  };
  rbtDoNothing->OnClick = [this](ui::TComponent*) {
    if (!clearing_) NotifyWizard();
  };
}

// PartyWord is written for the middle of a sentence; here its first letter is raised for use as a
// heading, so "customer" becomes "Customer". The cast to unsigned char is needed because toupper
// is undefined for negative values.
std::string TfrmConvListPage::PartyCaption() const {
  std::string word = PartyWord();
  if (!word.empty()) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  return word;
}

void TfrmConvListPage::ShowOptions(bool show) {
  grpOptions->SetVisible(show);
  // With nothing to print the group is hidden and the continue option checked silently, so the
  // page still has an answer that the user need not give.
  if (!show) {
    clearing_ = true;
    rbtDoNothing->SetChecked(true);
    clearing_ = false;
  }
}

void TfrmConvListPage::PageShown(int direction) {
  // Relies on ShowOptions having set the group's visibility first. A hidden group keeps the answer
  // ShowOptions gave it, and a visit other than forward keeps the user's earlier choice.
  if (direction != 2 || !grpOptions->Visible()) return;
  // The user chooses again on every visit forward.
  clearing_ = true;
  rbtPrintInvoices->SetChecked(false);
  rbtDoNothing->SetChecked(false);
  clearing_ = false;
  NotifyWizard();
}

void TfrmConvListPage::PrintList() { PrintConversionList(ReportTitle(), PartyCaption(), ReportSQL()); }

TfrmTrfPaidInvWiz::TfrmTrfPaidInvWiz(ui::TComponent* owner)
    : TfrmConvListPage(owner, "Continue with the conversion") {
  // There is no grid on this page, so the memo fills the space down to the options group at 232.
  mmoInfo->SetBounds(12, 36, 462, 190);
}

void TfrmTrfPaidInvWiz::InitPage(TFrmWizSub*) {
  lblTitle->SetCaption(PageTitle());
  // Counted anew at each InitPage; both counts go into the text and decide whether the options are
  // shown.
  CountDocuments(fully_, partially_);
  std::vector<std::string> lines = {
      "In order to deactivate " + LedgerCode() + ", all fully or partially paid " + PartyWord() +
          " invoices must be marked as transferred.",
      "",
      "",
      "This process will not have an impact on the General Ledger balance.",
      "",
      std::to_string(fully_) + " fully paid invoices will be marked as transferred.",
      "",
      std::to_string(partially_) + " partially paid invoices will be marked as transferred."};
  if (LedgerCode() == "AR") {
    lines.push_back("");
    lines.push_back("The credit limit for all customers will also be cleared as part of this process.");
  }
  mmoInfo->SetLines(lines);
  // One invoice of either kind is enough to offer the list; with both counts at zero the page
  // needs no choice.
  ShowOptions(fully_ > 0 || partially_ > 0);
}

TfrmPayTrfInvWiz::TfrmPayTrfInvWiz(ui::TComponent* owner)
    : TfrmConvListPage(owner, "Continue with conversion"), qryOpenNames("qryOpenNames") {
  // The memo is kept short to make room for the label at 102 and the grid from 122 to 228, above
  // the options group at 232.
  mmoInfo->SetBounds(12, 36, 462, 60);
  dsOpenNames.SetDataSet(&qryOpenNames);
  lblListMsg = coreui::MakeLabel(this, this, "lblListMsg", "", 12, 102, 462);
  grdOpenNames = new ui::TDBGrid(this);
  grdOpenNames->SetName("grdOpenNames");
  grdOpenNames->SetParent(this);
  grdOpenNames->SetBounds(12, 122, 462, 106);
  grdOpenNames->AddBand("");
  grdOpenNames->ReadOnly = true;
  grdOpenNames->SetDataSource(&dsOpenNames);
  grdOpenNames->CreateColumn("NAME", "", "colName")->SetWidth(250);
  grdOpenNames->CreateColumn("INVOICES", "Invoices", "colInvoices")->SetWidth(70);
  ui::TGridColumn* balance = grdOpenNames->CreateColumn("BALANCE", "Balance", "colBalance");
  balance->SetWidth(110);
  balance->Kind = ui::TColumnKind::ckCurrency;
  balance->DisplayFormat = "$,0.00;-$,0.00";
  for (int i = 0; i < grdOpenNames->ColumnCount(); ++i) grdOpenNames->Columns(i)->ReadOnly = true;
}

TfrmPayTrfInvWiz::~TfrmPayTrfInvWiz() {
  // The grid lets go of its data source before the query closes and the members are destroyed, so
  // it is not left bound to something that is gone.
  grdOpenNames->SetDataSource(nullptr);
  qryOpenNames.Close();
}

void TfrmPayTrfInvWiz::InitPage(TFrmWizSub*) {
  lblTitle->SetCaption(PageTitle());
  grdOpenNames->ColumnByFieldName("NAME")->SetCaption(PartyCaption());
  mmoInfo->SetLines({"In order to activate " + LedgerCode() + ", all transferred " + PartyWord() +
                         " invoices must be marked as paid.",
                     "", "", "This process will not have an impact on the General Ledger balance."});
  // Closed before the SQL is replaced, so coming back to the page reads the rows again instead of
  // showing the earlier ones.
  qryOpenNames.Close();
  qryOpenNames.SQL = SummarySQL();
  qryOpenNames.Open();
  // Decides the message, the grid and the options together: without rows the page only says that
  // there is nothing to convert.
  const bool any = !qryOpenNames.IsEmpty();
  lblListMsg->SetCaption(any ? "Below is a list of all " + PartyWord() + "s that will have payments applied."
                             : "There are no " + PartyWord() + " invoices to convert.");
  grdOpenNames->SetVisible(any);
  ShowOptions(any);
}

TfrmConvFinalWiz::TfrmConvFinalWiz(ui::TComponent* owner) : TfrmLedgerWizPage(owner) {
  lblTitle->SetCaption("Ready to Convert");
  lblConversion = coreui::MakeLabel(this, this, "lblConversion", "", 12, 34, 460);
  mmoInfo->SetBounds(12, 56, 462, 170);
  btnConvert = coreui::MakeButton(this, this, "btnConvert", "Convert", "", 12, 236, 100);
  btnConvert->OnClick = [this](ui::TComponent*) { btnConvertClick(); };
}

void TfrmConvFinalWiz::InitPage(TFrmWizSub*) {
  // The title is put after "from" in the texts of this page, so it has to read on from that word.
  // Without a manager it is empty.
  const std::string title = ConvManager() ? ConvManager()->ConversionTitle() : std::string();
  lblConversion->SetCaption(title);
  mmoInfo->SetLines({"You are now ready to convert.", "", "",
                     "Press the Convert button to convert your system from " + title + ".", "", ""});
}

void TfrmConvFinalWiz::btnConvertClick() {
  const TLedgerConversion* conversion = ConvManager() ? ConvManager()->Conversion() : nullptr;
  // A second click does nothing once an attempt has been made, and neither does a click without a
  // conversion.
  if (!conversion || converted_) return;
  try {
    RunLedgerConversion(*conversion);
    mmoInfo->AddLine("The system has now been converted from " + conversion->Title);
    // Set only after RunLedgerConversion has returned, so a failure leaves the shell on its former
    // values. Configuration 0 gives "M" and the others "G"; GLArOption changes only for
    // configuration 0.
    shell::GLLedgerType = conversion->To == 0 ? "M" : "G";
    if (conversion->To == 0) shell::GLArOption = "F";
    // The main window may not exist; when it does, its menus follow the new configuration at once.
    if (shell::TfrmAppMain* main = shell::AppMain()) main->ApplyLedgerMenuVisibility();
  } catch (const std::exception& e) {
    // The exception ends here: its text goes to the memo, where it stays readable, and to an error
    // box.
    const std::string message =
        "An unexpected error occurred while converting " + conversion->Title + ".\r\nError: " + e.what();
    mmoInfo->AddLine("======== ERROR ==========");
    mmoInfo->AddLine(message);
    ui::ErrorBox(message);
  }
  // Set after a failure as well as a success, so the page allows a single attempt; InitPage does
  // not clear it.
  converted_ = true;
  btnConvert->SetEnabled(false);
  NotifyWizard();
}

void ShowAccountingConfiguration() { ShowWizard<TLedgerConvWizMgr>(); }

}  // namespace ledger
