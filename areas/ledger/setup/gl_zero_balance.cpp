/*
 * Clears general ledger balances by posting journals that reverse the net activity of each
 * account, one journal for each fiscal year with something to reverse. BuildClearingLines sums the
 * posted activity by year and account into memJE, and both buttons go through it: Preview shows
 * those lines in a modal grid, Update turns them into journals. Mode must be set before the build,
 * because its message depends on it. ShowClearAccountBalances is the way in and refuses while
 * unposted transactions exist or when nothing has been posted.
 */
#include "areas/ledger/setup/gl_zero_balance.h"

#include <cmath>
#include <map>

#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/journal.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/utf8_length.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// VALUENO is debits less credits, with each amount rounded to two decimals before it is summed.
// ENDDATE is exclusive, so callers pass the day after the last one wanted and entries with a time
// of day on that last day still count.
const char* const kAllTrxnsSql =
    "select G.FULL_ACCOUNT, G.DESCRIPTION,\n"
    "  coalesce(sum((select D_RESULT from ROUND_NUM(F.DEBIT, 2)) - (select D_RESULT from ROUND_NUM(F.CREDIT, 2))), 0) "
    "VALUENO\n"
    "from GLSTRUCTURE G join GLFILE F on F.ACCOTNO = G.FULL_ACCOUNT\n"
    "where F.DATETRANS >= :STARTDATE and F.DATETRANS < :ENDDATE\n"
    "group by G.FULL_ACCOUNT, G.DESCRIPTION order by G.FULL_ACCOUNT";

// Drops the time of day, so that dates compare as whole days.
double Day(base::TDateTime t) { return std::floor(t.value); }

// Ties the wait message to a scope, so that an early return, a continue or an exception also takes
// it down.
class TPleaseWait {
 public:
  explicit TPleaseWait(const std::string& text) { coreui::ShowPleaseWait(text); }
  ~TPleaseWait() { coreui::HidePleaseWait(); }
};

}  // namespace

TfrmGLZeroBalance::TfrmGLZeroBalance(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLZeroBalance");
  SetCaption("Clear Account Balances");
  SetBounds(0, 0, 680, 230);
  const char* lines[] = {
      "This screen creates and posts a batch Journal Entry that reverses all GL account activity through the",
      "Journal Date that you specify here.  If multiple fiscal years have activity that is being reversed then",
      "one journal entry will be created for each year.  Transactions dated after the Journal Date will not be",
      "reversed."};
  int top = 10;
  for (int i = 0; i < 4; ++i, top += 16) coreui::MakeLabel(this, this, "lblText" + std::to_string(i + 1), lines[i], 12, top, 656);
  coreui::MakeLabel(this, this, "lblStartup", "Set the Journal Date to the last day of the period prior to system startup day.",
                    12, top + 8, 656);
  coreui::MakeLabel(this, this, "lblDate", "Journal Date", 12, 124, 90);
  edtTrxnDate = ui::Create<ui::TDateTimePicker>(this);
  edtTrxnDate->SetName("edtTrxnDate");
  edtTrxnDate->SetParent(this);
  edtTrxnDate->SetBounds(104, 120, 120, 22);
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Update", "Post the journal entry to clear all GL account balances.",
                                 380, 160, 84);
  btnPreview = coreui::MakeButton(this, this, "btnPreview", "&Preview", "Preview the journal entry", 472, 160, 84);
  btnClose = coreui::MakeButton(this, this, "btnClose", "&Close", "", 564, 160, 84);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnPreview->OnClick = [this](ui::TComponent*) { btnPreviewClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // caFree makes the form delete itself once closed, so a pointer to it must not be used after
  // Close.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qryYears.Close();
    memJE.Close();
    action = ui::TCloseAction::caFree;
  };

  // The grouping gives one row per fiscal year, running from the earliest start to the latest end
  // among its periods.
  qryYears.SQL =
      "select distinct PERIODYEAR, min(STARTDATE) STARTYEAR, max(ENDDATE) ENDYEAR\n"
      "from GLPERIODS group by PERIODYEAR order by PERIODYEAR";
  memJE.FieldDefs.Add("ACCOUNT", db::TFieldType::ftString, 40);
  memJE.FieldDefs.Add("LINEDESC", db::TFieldType::ftString, 40);
  memJE.FieldDefs.Add("DEBIT", db::TFieldType::ftFloat);
  memJE.FieldDefs.Add("CREDIT", db::TFieldType::ftFloat);
  memJE.FieldDefs.Add("YEAR", db::TFieldType::ftString, 4);
  // The in-memory table has to exist before BuildClearingLines empties and fills it.
  memJE.CreateDataSet();
  // The proposed date comes from the database server's clock, not from this machine's.
  edtTrxnDate->SetDateTime(base::TDateTime{Day(core::GetServerTimestamp())});
}

TfrmGLZeroBalance::~TfrmGLZeroBalance() = default;

bool TfrmGLZeroBalance::OpenYears() {
  qryYears.Close();
  qryYears.Open();
  if (!qryYears.IsEmpty()) return true;
  Warn("No accounting periods have been established.\rYou will not be able to clear account balances.");
  return false;
}

// Walks qryYears from its first row at each call, opening it if needed. The year is trimmed here,
// and the same trimmed text goes into memJE, which is what lets btnUpdateClick match lines to
// years by plain comparison.
std::vector<TfrmGLZeroBalance::TYear> TfrmGLZeroBalance::Years() {
  if (!qryYears.Active()) qryYears.Open();
  std::vector<TYear> years;
  for (qryYears.First(); !qryYears.Eof(); qryYears.Next())
    years.push_back({base::Trim(qryYears.FieldByName("PERIODYEAR").AsString()),
                     qryYears.FieldByName("STARTYEAR").AsDateTime(), qryYears.FieldByName("ENDYEAR").AsDateTime()});
  return years;
}

// Refills memJE from scratch for the chosen date, one line per year and account with a balance. It
// gives false when there is nothing to reverse or when one year does not balance; in the second
// case the lines stay in memJE, so callers must go by the result.
bool TfrmGLZeroBalance::BuildClearingLines() {
  TPleaseWait wait("Summarizing historical transactions....");
  memJE.EmptyTable();
  const double journalDay = Day(edtTrxnDate->DateTime());
  for (const TYear& y : Years()) {
    // A year that begins after the journal date has nothing to reverse.
    if (Day(y.Start) > journalDay) continue;
    // The exclusive end is the day after the journal date or after the year's end, whichever is
    // earlier. For a journal date of 15 March 2024, a 2023 year ending 31 December stops at 1
    // January 2024, and a 2024 year stops at 16 March.
    const double end = Day(y.End) >= journalDay ? journalDay + 1 : Day(y.End) + 1;
    auto q = core::OpenRoutineQuery(kAllTrxnsSql, {{"STARTDATE", y.Start}, {"ENDDATE", base::TDateTime{end}}});
    for (; !q->Eof(); q->Next()) {
      const double value = core::RoundTo2Decimals(q->FieldByName("VALUENO").AsFloat());
      // An account that nets to zero at two decimals gets no line.
      if (core::CompareAtDecimals(value, 0, 2) == 0) continue;
      memJE.Append();
      memJE.FieldByName("ACCOUNT").SetAsString(q->FieldByName("FULL_ACCOUNT").AsString());
      // The text is cut to the 40 characters that LINEDESC was defined with.
      memJE.FieldByName("LINEDESC").SetAsString(
          q->FieldByName("DESCRIPTION").IsNull() ? std::string() : base::Utf8Left(q->FieldByName("DESCRIPTION").AsString(), 40));
      memJE.FieldByName("YEAR").SetAsString(y.Year);
      // The line takes the side opposite to the balance: a net debit of 150 gives a credit of 150,
      // and a net of -75 gives a debit of 75.
      memJE.FieldByName("DEBIT").SetAsFloat(value > 0 ? 0 : -value);
      memJE.FieldByName("CREDIT").SetAsFloat(value > 0 ? value : 0);
      memJE.Post();
    }
  }
  if (memJE.IsEmpty()) {
    Inform(std::string("There is nothing to ") + (Mode == "PREVIEW" ? "preview" : "update") +
           " because all GL Account balances are already zero.");
    return false;
  }
  memJE.SortOn("YEAR;ACCOUNT");
  // Totals are kept by year because each year becomes its own journal and must balance by itself;
  // two years that are out by opposite amounts would look right in a grand total.
  std::map<std::string, std::pair<double, double>> totals;
  for (memJE.First(); !memJE.Eof(); memJE.Next()) {
    auto& t = totals[memJE.FieldByName("YEAR").AsString()];
    t.first += memJE.FieldByName("DEBIT").AsFloat();
    t.second += memJE.FieldByName("CREDIT").AsFloat();
  }
  // Puts the cursor back at the top after the summing loop, so the preview opens on the first
  // line.
  memJE.First();
  for (const auto& [year, t] : totals) {
    // Comparing at two decimals keeps tiny floating point differences from the summing from
    // counting as an imbalance. One year that is out stops the run for all years.
    if (core::CompareAtDecimals(t.first, t.second, 2) == 0) continue;
    Warn("The debits and credits of the clearing journal entry for " + year + " are out of balance." + "\r" +
         "The clearing entry will not be created." + "\r\r" + "Total debits : " + base::FormatFloat("#,##0.00", t.first) +
         "\r\r" + "Total credits: " + base::FormatFloat("#,##0.00", t.second));
    return false;
  }
  return true;
}

// Only memJE is filled here; no journal is created.
void TfrmGLZeroBalance::btnPreviewClick() {
  Mode = "PREVIEW";
  if (BuildClearingLines()) ShowClearBalancesPreview(memJE);
}

int TfrmGLZeroBalance::OtherUsers() { return OtherAttachedPrograms(ConnectionCount); }

// Posts the clearing journals. Other users, a missing date and the confirmation are dealt with
// before any work starts, and the lines are then built afresh instead of reusing those of an
// earlier preview, since the date or the ledger may have changed in between.
void TfrmGLZeroBalance::btnUpdateClick() {
  const int others = OtherUsers();
  if (others > 0) {
    Warn("There are " + std::to_string(others) + " other user(s) connected to the database." + "\r" +
         "All other users must exit Vyx before the update can be posted.");
    return;
  }
  if (edtTrxnDate->IsNull()) {
    Warn("Please select a journal date.");
    return;
  }
  const base::TDateTime journalDate{Day(edtTrxnDate->DateTime())};
  const std::string shown = base::ShortDateText(journalDate);
  if (!Ask("Are you sure you wish to clear all GL Account balances through " + shown + "?")) return;
  Mode = "UPDATE";
  if (!BuildClearingLines()) return;
  std::string lastYear;
  // Finds the latest year that has lines, which need not be the latest year set up. Comparing as
  // text works for four-digit years: "2023" sorts before "2024".
  for (memJE.First(); !memJE.Eof(); memJE.Next()) lastYear = std::max(lastYear, memJE.FieldByName("YEAR").AsString());
  int count = 0;
  // The journals of all years share one transaction, so a failure in a later year also undoes the
  // earlier ones.
  core::BeginQueryTransaction();
  try {
    for (const TYear& y : Years()) {
      core::TJournal journal;
      TPleaseWait wait("Posting " + y.Year + " JE....");
      bool any = false;
      // A year without lines is skipped, so no empty journal is saved and count is not raised.
      for (memJE.First(); !memJE.Eof(); memJE.Next()) any = any || memJE.FieldByName("YEAR").AsString() == y.Year;
      if (!any) continue;
      const std::string tail = "\rThe GL activity was reversed as part of the pre-startup day procedures.";
      base::TDateTime date{Day(y.End)};
      std::string notes;
      // Only the last year with lines can take the journal date, and only if it runs to that date
      // or beyond. With 31 March 2024 chosen and lines in both years, the 2023 journal is dated at
      // its year end, 31 December 2023, and the 2024 journal 31 March 2024.
      if (y.Year == lastYear && Day(y.End) >= journalDate.value) {
        date = journalDate;
        notes = "This journal entry reverses all GL Account activity for the " + y.Year + " fiscal year (" +
                "through " + shown + ")." + tail;
      } else {
        notes = "This journal entry reverses all GL Account activity for the " + y.Year + " fiscal year. " + tail;
      }
      journal.Setup("Clear " + y.Year + " Account Balances", core::jbtGJ, true, true, date, notes, false);
      journal.UserName = shell::TLoginUtils::GetCurrentUserName();
      // Debit and credit go in unchanged, as BuildClearingLines has already swapped the sides.
      for (memJE.First(); !memJE.Eof(); memJE.Next())
        if (memJE.FieldByName("YEAR").AsString() == y.Year)
          journal.AddLine(memJE.FieldByName("ACCOUNT").AsString(), "Clear account balance",
                          memJE.FieldByName("DEBIT").AsFloat(), memJE.FieldByName("CREDIT").AsFloat());
      journal.Save();
      ++count;
    }
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    // Rolling back before the message is shown means the transaction does not stay open while the
    // user reads it. The screen remains open for another try.
    core::RollbackQueryTransaction();
    core::ShowErrorBox(std::string("An unexpected error caused posting of the clearing journal entry to fail.\r\r") +
                       "No account balances will be cleared.\r\r" + e.what());
    return;
  }
  Inform(std::to_string(count) + " journal entries were successfully posted.");
  Close();
}

// ---- Preview

TfrmGLZeroBalPreview::TfrmGLZeroBalPreview(db::TDataSet& lines, ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmGLZeroBalPreview");
  SetCaption("Clear Account Balances (Preview)");
  SetBounds(0, 0, 640, 420);
  ui::TPanel* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnOutput = coreui::MakeButton(this, bottom, "btnOutput", "Output", "Output from List", 8, 8, 84);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "Cl&ose", "", 540, 8, 84);
  btnClose->SetModalResult(ui::mrOk);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  // The grid reads the caller's data set directly, not a copy, so that data set must outlive this
  // form.
  dsJE.SetDataSet(&lines);
  dxDBGridJE = MakeDataGrid(*this, this, "dxDBGridJE", "Clear Account Balances", dsJE);
  // Keeps the user from changing the lines through the grid.
  dxDBGridJE->ReadOnly = true;
  dxDBGridJE->ShowFooter = true;
  dxDBGridJE->CreateColumn("YEAR", "Year", "colYEAR")->SetWidth(60);
  dxDBGridJE->CreateColumn("ACCOUNT", "GL Account", "colACCOUNT")->SetWidth(110);
  dxDBGridJE->CreateColumn("LINEDESC", "Description", "colLINEDESC")->SetWidth(220);
  // The two amount columns differ only in field and caption. Their footers sum over the years
  // together, so equal footers do not by themselves show that each year balances;
  // BuildClearingLines has checked that beforehand.
  for (const char* f : {"DEBIT", "CREDIT"}) {
    ui::TGridColumn* c =
        dxDBGridJE->CreateColumn(f, f == std::string("DEBIT") ? "Debit" : "Credit", std::string("col") + f);
    c->SetWidth(100);
    c->Kind = ui::TColumnKind::ckCurrency;
    c->Alignment = ui::TAlignment::taRightJustify;
    c->FooterKind = ui::TSummaryKind::skSum;
  }
}

// dsJE is a member and is destroyed before the base class part of the form, so the grid is
// detached first and is not left pointing at a dead data source.
TfrmGLZeroBalPreview::~TfrmGLZeroBalPreview() { dxDBGridJE->SetDataSource(nullptr); }

void TfrmGLZeroBalPreview::btnOutputClick() {
  auto* outputer = ui::Create<coreui::TFormOutputer>(this);
  outputer->DefaultTitle = "GLClearAccounts";
  outputer->AddGrid(dxDBGridJE);
  outputer->PrintGrid(dxDBGridJE);
  coreui::SetFocusIfPossible(dxDBGridJE);
}

// Returns when the user closes the preview, and the form is freed on the way out, before the
// caller can refill the lines.
void ShowClearBalancesPreview(db::TDataSet& lines) {
  ui::TOwned<TfrmGLZeroBalPreview> preview(ui::Create<TfrmGLZeroBalPreview>(lines, nullptr));
  preview->ShowModal();
}

// An open screen is reused, so the readiness checks run just when a new one is to be created.
// Unposted transactions are refused first, because the reversal is summed from GLFILE.
void ShowClearAccountBalances() {
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmGLZeroBalance>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  // Both sides of 'T' rather than "<> 'T'": the posted mark's index finds the few unposted rows among years of
  // posted ones.
  if (core::RoutineHasRow(
          "select first 1 1 from LEDGERTRANS where TRANSPOSTED is null or TRANSPOSTED < 'T' or TRANSPOSTED > 'T'")) {
    Warn("Un-posted transactions exist and must be posted (using the Batch Posting screen)\rbefore you can access "
         "this screen.");
    return;
  }
  if (!core::RoutineHasRow("select first 1 1 from GLFILE")) {
    Warn("There are no posted GL transactions - thus no account balances to be cleared.");
    return;
  }
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmGLZeroBalance>();
  form->Show();
  // Without fiscal years the form closes again straight after the warning, and its close handler
  // frees it.
  if (!form->OpenYears()) form->Close();
}

}  // namespace ledger
