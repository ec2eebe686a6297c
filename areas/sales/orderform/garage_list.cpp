// The list page of the order and job form: its query, search and saved filters, the record loaded a moment after
// the cursor rests, the refresh state, the status bar and the guards and refreshes of page changes.
#include "areas/sales/orderform/garage.h"

#include "areas/shell/startup/shell_globals.h"
#include "areas/shell/users/user_object.h"
#include "areas/shell/users/usetup_utils.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// The status boxes in the order the list query tests them.
struct TStatusBox {
  // A pointer to member, not to a box, so the tables can be constants; the form's methods reach
  // the real box with this->*s.box.
  ui::TCheckBox* coreui::TfrmJobsBase::*box;
  const char* status;
};
constexpr TStatusBox kListStatuses[] = {
    {&coreui::TfrmJobsBase::dbcNew, "NEW"},           {&coreui::TfrmJobsBase::dbcQuoted, "QUOTED"},
    {&coreui::TfrmJobsBase::dbcOrdered, "ORDERED"},   {&coreui::TfrmJobsBase::dbcFinished, "FINISHED"},
    {&coreui::TfrmJobsBase::dbcInvoiced, "INVOICED"}, {&coreui::TfrmJobsBase::dbcClosed, "CLOSED"},
    {&coreui::TfrmJobsBase::dbcTemplate, "TEMPLATE"}, {&coreui::TfrmJobsBase::dbcReleased, "RELEASED"},
};
// The order the saved filters are stored in.
constexpr TStatusBox kSavedStatuses[] = {
    {&coreui::TfrmJobsBase::dbcTemplate, "TEMPLATE"}, {&coreui::TfrmJobsBase::dbcNew, "NEW"},
    {&coreui::TfrmJobsBase::dbcQuoted, "QUOTED"},     {&coreui::TfrmJobsBase::dbcOrdered, "ORDERED"},
    {&coreui::TfrmJobsBase::dbcReleased, "RELEASED"}, {&coreui::TfrmJobsBase::dbcFinished, "FINISHED"},
    {&coreui::TfrmJobsBase::dbcInvoiced, "INVOICED"}, {&coreui::TfrmJobsBase::dbcClosed, "CLOSED"},
};

// BuildJobListSql puts each of these inside upper(), so the value bound to SEARCH has to be upper
// case as well.
const char* const kSearchColumns[] = {"JOBNO",   "JOBNAME", "CUSTNAME", "CUSTDELNAME", "PROJNO",   "CUSTADD1",
                                      "CUSTADD2", "CUSTADD3", "DELADD1",  "DELADD2",     "DELADD3",  "PONUMBER",
                                      "ASSETID",  "CONTRACT", "EMAIL",    "CUSTFAX",     "CUSTPHO",  "MOBILE"};

// Gives the key under which btnSaveFiltersClick stores the status ticks, so the make, sales and
// quote lists each keep their own set.
const char* FilterKey(const std::string& mode) {
  return mode == "MakeJobs" ? "JOBSMAKE" : mode == "SalesJobs" ? "JOBSSALES" : mode == "QuoteJobs" ? "JOBSQUOTE" : "";
}

}  // namespace

// Builds the text only. It brings in the parameters SEARCH and SEARCHTEXT when the search text is
// not empty, and the caller must bind them under that same condition. Statuses and job types go in
// as quoted literals through SqlStr.
std::string BuildJobListSql(const TJobListFilter& filter) {
  base::TStringList sql;
  const bool joined = filter.mode == "QuoteJobs" || filter.mode == "SalesJobs" || filter.mode == "MakeJobs";
  // Joined to its one type row a job lists once, in number order straight from the key: no sort before the first
  // row. The status index picks the rows the walk reads, so years of closed jobs are passed over in the index
  // alone. Without the join (no mode yet) the rows are made distinct.
  sql.Add(std::string(joined ? "SELECT" : "SELECT distinct") + " JOBNO, JOBNAME, JOBSTATS, CUSTDELNAME, CRETDATE, NEEDDATE, JOBS.JOBTYPE, PROJNO, TAXACTC, "
          "CONTRACT, UFIELD4, ASSETID, EVENTID, CUSTNAME, STARDATE, ENDDATE, ");
  sql.Add("ADFIELD1, ADDATE1, ADFIELD2, ADDATE2, ADFIELD3, ADDATE3, ADFIELD4, ADDATE4, ADFIELD5, ADDATE5, ADFIELD6, "
          "ADDATE6,PONUMBER  from Jobs,jobtype");
  // The internal types are left out whatever their letter case.
  const std::string typeTest = "(UPPER(JOBS.JOBTYPE) <> UPPER('Counter') and UPPER(JOBS.JOBTYPE) <> UPPER('INCOME')";
  // No ticked box does not mean every status: the clause then asks for the single status NOSTATUS.
  // The where clause is needed in either case, because the conditions added below all start with
  // "and" or with a closing bracket.
  if (filter.statuses.empty()) {
    sql.Add("where (JOBS.JOBSTATS = 'NOSTATUS')");
    sql.Add("and " + typeTest);
  } else {
    // The first status opens the bracket and the rest are joined with "or". NEW and QUOTED give
    // "where (JOBS.JOBSTATS = 'NEW'" and "or JOBS.JOBSTATS = 'QUOTED'", and the bracket is closed
    // with the type test.
    for (size_t i = 0; i < filter.statuses.size(); ++i)
      sql.Add(std::string(i == 0 ? "where (" : "or ") + "JOBS.JOBSTATS = " + core::SqlStr(filter.statuses[i]));
    sql.Add(") and " + typeTest);
  }
  // The type test above leaves its bracket open. A mode closes it and opens another for the join
  // condition; without a mode it simply stays open. Either way exactly one bracket is open here,
  // and the lone ")" after the job types closes it.
  if (filter.mode == "QuoteJobs" || filter.mode == "SalesJobs")
    sql.Add(") and (jobtype.jobtype = jobs.JOBTYPE and jobtype.CLASSGROUP = 'Sales Orders'");
  else if (filter.mode == "MakeJobs")
    sql.Add(") and (jobtype.jobtype = jobs.JOBTYPE and jobtype.CLASSGROUP = 'Make Jobs'");
  // These alternatives need a bracket of their own, or the "or" would let rows past the conditions
  // before it.
  for (size_t i = 0; i < filter.jobTypes.size(); ++i)
    sql.Add(std::string(i == 0 ? "and (" : "or ") + "JOBS.JOBTYPE = " + core::SqlStr(filter.jobTypes[i]));
  if (!filter.jobTypes.empty()) sql.Add(")");
  sql.Add(")");
  if (!filter.searchText.empty()) {
    // The pattern is typed as itself: taken from the column before it, a text longer than the job number failed.
    std::string any = "and (";
    for (const char* column : kSearchColumns)
      any += std::string("upper(JOBS.") + column + ") like cast(:SEARCH as varchar(8191)) or ";
    // The loop leaves a trailing "or", which this last test completes. The notes are compared
    // without upper(), against the text as it was typed.
    any += "JOBS.JOBNOTES like :SEARCHTEXT)";
    sql.Add(any);
  }
  // The quote list takes only rows marked T. The other lists take the rest, and null has to be
  // named because a comparison with null is never true in SQL.
  if (filter.mode == "QuoteJobs")
    sql.Add("And (JOBS.ISQUOTE = 'T')");
  else
    sql.Add("And (JOBS.ISQUOTE <> 'T' or JOBS.ISQUOTE is null )");
  if (joined) {
    std::string statusIndex = "JOBSTATUS";
    // The plan names the index once for each status condition. Three statuses give "JOBSTATUS,
    // JOBSTATUS, JOBSTATUS"; one status, or the NOSTATUS test used when none is ticked, gives a
    // single entry. A change to the status conditions above must keep this count in step.
    for (size_t i = 1; i < filter.statuses.size(); ++i) statusIndex += ", JOBSTATUS";
    sql.Add("PLAN JOIN (JOBS ORDER JOBNOUNIQUE INDEX (" + statusIndex + "), JOBTYPE INDEX (JOBTYPE0))");
  }
  sql.Add("ORDER BY JOBNO");
  std::string text;
  for (int i = 0; i < sql.Count(); ++i) text += (i ? "\n" : "") + sql[i];
  return text;
}

// Answers from the flag that the last RefreshJobList left on the grid.
bool TfrmJobs::ListLoadsAll() const { return dbgJobs->LoadAllRecords; }

// Collects the mode, the ticked boxes, the user's job types and the search text, then rebuilds and
// reopens the query. It does not clear the stale mark itself: the search handlers call
// refreshstate(1) after it, so a query that throws leaves the list marked as it was.
void TfrmJobs::RefreshJobList() {
  TJobListFilter filter;
  filter.mode = core::CurrentJobListMode;
  for (const TStatusBox& s : kListStatuses)
    if ((this->*s.box)->Checked()) filter.statuses.push_back(s.status);
  // Only users without admin level T have the list narrowed by job type. The entries are trimmed
  // and blank ones dropped, as a blank would add a test for an empty type.
  if (core::CurrentUserAdminLevel != "T") {
    base::TStringList types;
    types.SetCommaText(shell::TUSetupUtils::GetJobTypes());
    for (int i = 0; i < types.Count(); ++i)
      if (!base::Trim(types[i]).empty()) filter.jobTypes.push_back(base::Trim(types[i]));
  }
  filter.searchText = feSearchText->Text();

  // Both datasets are held still while the list is replaced. Each path out, the rethrow included,
  // must enable them again, or the controls bound to them would stop following the data.
  qryJobs.DisableControls();
  tblJobs.DisableControls();
  try {
    qryJobs.Close();
    qryJobs.SQL.SetText(BuildJobListSql(filter));
    // The parameters exist in the statement only when there is search text. For "abc" SEARCH
    // becomes "%ABC%" for the upper-cased columns, and SEARCHTEXT becomes "%abc%" for the notes.
    if (!filter.searchText.empty()) {
      qryJobs.ParamByName("SEARCH").SetAsString("%" + base::UpperCase(filter.searchText) + "%");
      qryJobs.ParamByName("SEARCHTEXT").SetAsString("%" + filter.searchText + "%");
    }
    qryJobs.Open();
    // Long lists are read as the grid scrolls: no grid filter and no footer over them.
    const bool all = !qryJobs.FetchTo(kJobListLoadAllLimit);
    dbgJobs->LoadAllRecords = all;
    dbgJobs->SetFilterRowVisible(all);
    dbgJobs->ShowFooter = all;
  } catch (...) {
    qryJobs.EnableControls();
    tblJobs.EnableControls();
    throw;
  }
  qryJobs.EnableControls();
  tblJobs.EnableControls();
  dbgJobs->Repaint();
  UpdateListButtons();
}

// Runs the statement as RefreshJobList last left it, with the same parameters, so changed boxes or
// search text have no effect here. With locate set the cursor goes back to jobNo if the row is
// still listed.
void TfrmJobs::ReopenJobList(bool locate, const std::string& jobNo) {
  qryJobs.DisableControls();
  qryJobs.Close();
  qryJobs.Open();
  if (locate) qryJobs.Locate("JOBNO", base::Variant(jobNo), db::loCaseInsensitive);
  qryJobs.EnableControls();
}

// State 0 marks the list as out of step with the search text and state 1 as current again; other
// values change nothing. While listEnabled_ is false, tnJobsChanging refuses to leave the list
// page.
void TfrmJobs::refreshstate(int state) {
  if (state == 1) {
    Panel3->SetEnabled(true);
    listEnabled_ = true;
    StatusBar1->SetPanelText(1, "");
    StatusBar1->SetColor(ui::clBtnFace);
  } else if (state == 0) {
    Panel3->SetEnabled(false);
    listEnabled_ = false;
    StatusBar1->SetPanelText(1, "Please click on the refresh button to continue");
    StatusBar1->SetColor(ui::clRed);
  }
}

std::string TfrmJobs::ModePrefix() const {
  const std::string& mode = core::CurrentJobListMode;
  return mode == "SalesJobs" ? "SO No: " : mode == "QuoteJobs" ? "Quote No: " : "Job No: ";
}

// Names the job from the list row or from the opened record. Without a row the prefix stays and
// the number and name are blank. The name shares panel 1 with the message of refreshstate.
void TfrmJobs::ShowJobInStatusBar(bool fromList) {
  // An empty list selects nothing: the record opened before it (in another mode, or under other filters) is not
  // named while the list is shown.
  if (!fromList && !Creating && tnJobs->ActivePage() == tbsList && (!qryJobs.Active() || qryJobs.IsEmpty()))
    fromList = true;
  // The casts give both branches the common base type, which the conditional needs because a query
  // and a table are different classes.
  db::TDataSet& source = fromList ? static_cast<db::TDataSet&>(qryJobs) : static_cast<db::TDataSet&>(tblJobs);
  const bool row = source.Active() && !source.IsEmpty();
  StatusBar1->SetPanelText(0, ModePrefix() + (row ? source.FieldByName("JOBNO").AsString() : std::string()));
  StatusBar1->SetPanelText(1, row ? source.FieldByName("JOBNAME").AsString() : std::string());
}

void TfrmJobs::UpdateListButtons() {
  const std::string& mode = core::CurrentJobListMode;
  const bool quote = mode == "QuoteJobs";
  const bool rows = qryJobs.Active() && !qryJobs.IsEmpty();
  bbnCopy->SetEnabled(tnJobs->ActivePage() == tbsDetail);
  nfBtn1->SetVisible(quote && rows);
  // Never shown for make jobs. For quotes it needs the list page with at least one row; in the
  // other modes it is shown on every page.
  btnOrderAck->SetVisible(mode != "MakeJobs" && (!quote || (tnJobs->ActivePage() == tbsList && rows)));
}

// The grid's own filter is dropped first, so it cannot go on narrowing the new result. That
// matters most for a long list, where RefreshJobList hides the filter row.
void TfrmJobs::nfbSearchClick() {
  dbgJobs->ClearFilter();
  RefreshJobList();
  refreshstate(1);
}

void TfrmJobs::feSearchTextChange() { refreshstate(0); }

// Enter runs the search and marks the list current; any other character marks it stale until a
// refresh.
void TfrmJobs::feSearchTextKeyPress(char32_t& key) {
  if (key == U'\r') {
    RefreshJobList();
    refreshstate(1);
  } else {
    refreshstate(0);
  }
}

void TfrmJobs::feSearchTextExit() {
  RefreshJobList();
  refreshstate(1);
}

// Stores every box, ticked or not, so an unticked one is remembered too, and then runs the search
// with those ticks.
void TfrmJobs::btnSaveFiltersClick() {
  const char* key = FilterKey(core::CurrentJobListMode);
  for (const TStatusBox& s : kSavedStatuses) shell::SetUserFilterDefault(key, s.status, (this->*s.box)->Checked());
  nfbSearchClick();
}

// Together with qryJobs_AfterScroll this restarts the wait on each cursor move, so scrolling
// through ten rows loads only the one where the cursor rests.
void TfrmJobs::qryJobs_BeforeScroll() { Timer1->SetEnabled(false); }

// The status choices and the status bar follow the list row at once, while the record itself waits
// for the timer.
void TfrmJobs::qryJobs_AfterScroll() {
  Timer1->SetEnabled(true);
  const bool templateRow = !qryJobs.IsEmpty() && qryJobs.FieldByName("JOBSTATS").AsString() == "TEMPLATE";
  coreui::FillJobStatusList(core::CurrentJobListMode, cboStatus->Items(), templateRow);
  ShowJobInStatusBar(true);
}

void TfrmJobs::Timer1Timer() { dbgJobsClick(); }

// Loads the record of the current list row into tblJobs. The timer is stopped first, so a direct
// call cancels the pending load and a tick runs only once. A job that is already loaded is skipped
// unless ForceReload is set, and that flag serves for one load.
void TfrmJobs::dbgJobsClick() {
  Timer1->SetEnabled(false);
  if (!qryJobs.Active() || qryJobs.IsEmpty()) return;
  const std::string jobNo = qryJobs.FieldByName("JOBNO").AsString();
  if (jobNo == LastLoadedJobNo() && !ForceReload) return;
  ForceReload = false;
  bbnDelete->SetEnabled(true);
  tblJobs.DisableControls();
  try {
    // memJobKey holds a single row with the number of the wanted job: it is added on first use and
    // overwritten from then on.
    if (!memJobKey.Active()) memJobKey.CreateDataSet();
    if (memJobKey.IsEmpty())
      memJobKey.Append();
    else
      memJobKey.Edit();
    // Has to be read before the next line overwrites the old number.
    const bool sameKey = memJobKey.FieldByName("JOBNO").AsString() == jobNo;
    memJobKey.FieldByName("JOBNO").SetAsString(jobNo);
    memJobKey.Post();
    if (!tblJobs.Active()) {
      tblJobs.Open();
    } else if (sameKey) {
      // Posting the same number again changes nothing, so the table is reopened to read the record
      // afresh. A forced reload of the current job comes this way.
      tblJobs.Close();
      tblJobs.Open();
    }
  } catch (...) {
    tblJobs.EnableControls();
    throw;
  }
  tblJobs.EnableControls();
  // A row gone since the list was read leaves the previous record in the header.
  if (tblJobs.IsEmpty()) return;
  // Recorded only once the record was found, so a newly chosen row whose load came back empty does
  // not pass for loaded.
  LastLoadedJobNo() = jobNo;
  const bool stages = core::TJobUtils::JobTypeUsesStages(tblJobs.FieldByName("JOBTYPE").AsString());
  tbsStage->SetTabVisible(stages);
}

void TfrmJobs::dbgJobsDblClick() { tnJobs->SelectNextPage(true); }

// No open record counts as not a template. The cast is there because the method is const while the
// table calls are made on a non-const table; they only read.
bool TfrmJobs::IsTemplate() const {
  auto& table = const_cast<db::TTable&>(tblJobs);
  return table.Active() && !table.IsEmpty() && table.FieldByName("JOBSTATS").AsString() == "TEMPLATE";
}

// Guards leaving the current page. The list needs a row, or a job being created, and a current
// search. The other pages must first post the pending edit of their own table, and a refused post
// keeps the user where they are.
void TfrmJobs::tnJobsChanging(bool& allowChange) {
  IOPanel->SetVisible(false);
  ui::TTabSheet* page = tnJobs->ActivePage();
  if (page == tbsList) {
    const bool rows = qryJobs.Active() && !qryJobs.IsEmpty();
    if (!((rows || Creating) && listEnabled_)) {
      allowChange = false;
      return;
    }
    // The credit check runs when the job differs from the last one checked: going in and out of
    // job A checks once, but A, then B, then A checks three times. The answer is kept in
    // creditAnswer_ and does not stop the page change here.
    if (core::CurrentJobListMode == "SalesJobs" && !Creating && !IsTemplate() && tblJobs.Active() &&
        !tblJobs.IsEmpty() && tblJobs.FieldByName("JOBNO").AsString() != lastCreditCheckJob_) {
      lastCreditCheckJob_ = tblJobs.FieldByName("JOBNO").AsString();
      creditRecheckPending_ = false;
      creditAnswer_ = core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(), accountingConfig_, true,
                                                true, true, false);
    }
  } else if (page == tbsHeader) {
    // Templates may do without a customer name; for other records a name of only spaces counts as
    // missing.
    if (tblJobs.Active() && !tblJobs.IsEmpty() && !IsTemplate() &&
        base::Trim(tblJobs.FieldByName("CUSTNAME").AsString()).empty()) {
      ui::MessageDlg("Sorry - The Customer Name is a Required field", ui::TMsgDlgType::mtWarning, ui::mbOK);
      allowChange = false;
      return;
    }
    if (!PostIfEditing(tblJobs, true)) allowChange = false;
  } else if (page == tbsDetail) {
    if (!PostIfEditing(tblJobdet, true)) allowChange = false;
  } else if (page == tbsInvoice) {
    if (!PostIfEditing(tblinvoice, true)) allowChange = false;
  } else if (page == tbsStage) {
    if (!PostIfEditing(tblstage, true)) allowChange = false;
  }
}

// Sets up the page just arrived at, once tnJobsChanging has let the old one go. Buttons come
// first, then the work of the page, then the status bar and the buttons that depend on the result.
void TfrmJobs::tnJobsChange() {
  ui::TTabSheet* page = tnJobs->ActivePage();
  const std::string& mode = core::CurrentJobListMode;
  const bool record = tblJobs.Active() && !tblJobs.IsEmpty();
  btnCustomise->SetEnabled(page == tbsList);
  ActualQtyBasis = false;
  Label14->SetVisible(false);
  bbnDelete->SetCaption("&Delete");
  bbnDelete->SetHint("Delete the selected record");
  if (page == tbsList)
    coreui::EnableJobAddButtons(*this, mode);
  else
    bbnAdd->SetEnabled(false);
  btnLink->SetEnabled(mode != "QuoteJobs" && page != tbsInvoice);
  btnInvoice->SetEnabled(shell::UserCanInvoice && page == tbsInvoice && PgcInvoice->ActivePage() == TabInvoicing);
  if (page == tbsDetail && record && tblJobdet.Active() && tblJobdet.Eof())
    ShowDetailCurrencyPanel(tblJobs.FieldByName("FCURRENCY").AsString(), tblJobs.FieldByName("CURRATE").AsFloat());
  bbnAddLine->SetEnabled(page == tbsDetail || page == tbsStage ||
                         (page == tbsInvoice && PgcInvoice->ActivePage() == TabInvoicing));
  if (page == tbsList) {
    // The line grid is taken off the lines while the list is shown; the detail page connects it
    // again once its data is ready.
    dbJobDetl->SetDataSource(&dsDummy);
    // Noted before the refresh, so that the cursor can be put back on the open job in the new
    // list.
    const std::string open = record ? tblJobs.FieldByName("JOBNO").AsString() : "";
    RefreshJobList();
    // With no record open there is nothing to find: a search for it would read the whole list.
    if (!qryJobs.IsEmpty() &&
        (open.empty() || !qryJobs.Locate("JOBNO", base::Variant(open), db::loCaseInsensitive))) {
      // Reached when no record was open or the open one is not in the new list, for example after
      // a filter change. The first row is then loaded at once, without waiting for the timer.
      qryJobs.First();
      dbgJobsClick();
    }
    lbltobein->SetCaption("");
    if (mode == "SalesJobs" && !IsTemplate() && creditRecheckPending_ && tblJobs.Active() && !tblJobs.IsEmpty())
      core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(), accountingConfig_, false, false, true,
                                false);
    // Cleared whether or not the check above ran, so nothing pending is carried from the list into
    // the next job.
    creditRecheckPending_ = false;
    creditAnswer_ = 0;
    ShowJobInStatusBar(false);
  } else {
    StatusBar1->SetPanelText(0, "");
    StatusBar1->SetPanelText(1, "");
  }
  if (page == tbsHeader) {
    PostIfEditing(tblJobs, false);
    pgHead->SetActivePage(TabMain);
    if (record) {
      // Filled again from the opened record, because qryJobs_AfterScroll last filled it from a
      // list row.
      coreui::FillJobStatusList(mode, cboStatus->Items(), IsTemplate());
      ShowHeaderState();
      ShowHeaderTypeTabs();
      RecheckCreditIfPending();
    }
  }
  if (page == tbsStage && record) {
    PostIfEditing(tblJobs, false);  // a refused header edit leaves the page as it is
    dxDBGtaskTASKNO->SetVisible(true);
  }
  if (page == tbsDetail) {
    RefreshEntryBlockedFlags();
    dbJobDetlLINETYPE->PickList = {"Stock", "Descriptor"};
    if (mode != "MakeJobs") dbJobDetlLINETYPE->PickList.push_back("One-Off");
    if (!tblOperations.Active() && tblJobs.Active()) tblOperations.Open();
    if (tblJobdet.Active()) tblJobdet.Refresh();
    else if (tblJobs.Active()) tblJobdet.Open();
    // Connected after the lines are open or refreshed. It undoes the dsDummy set for the list
    // page, without which the grid would stay empty.
    dbJobDetl->SetDataSource(&dsJobdet);
    ShowLineColumnViews();
    ShowLinePageColumns();
    PrepareLineItemLookup();
  }
  if (page == tbsStage) RoutingPageShown();
  if (page == tbsInvoice && record) {
    // The two columns stand in for each other: defaultInv picks which one is shown.
    dbgInvDetail->ColumnByFieldName("INVUNINO")->SetVisible(Settings.defaultInv);
    dbgInvDetail->ColumnByFieldName("SUBNO")->SetVisible(!Settings.defaultInv);
    ShowForeignCurrencyColumns(true);
    core::SetJobLinesBillingDefaults(tblJobs.FieldByName("JOBNO").AsString(), tblJobs.FieldByName("CUSTNAME").AsString(),
                                     tblJobs.FieldByName("TAXACTC").AsString());
    // Comes after the billing defaults are set, so the grid does not go on showing the lines as
    // they were before.
    if (tblJobdet.Active()) tblJobdet.Refresh();
    PostIfEditing(tblinvoice, true);
    if (tblPayment_.Active()) PostIfEditing(tblPayment_, true);
    RecheckCreditIfPending();
  } else if (page != tbsInvoice && record) {
    // Shipping and invoicing opens on its shipments whichever page the user comes back from.
    TabShipping->SetTabVisible(true);
    TabInvoicing->SetTabVisible(true);
    PgcInvoice->SetActivePage(TabShipping);
    PgcShip->SetActivePage(TabShipMain);
    // Closed first so that the shipments are read again for the job now open.
    if (tblShipMaster_.Active()) tblShipMaster_.Close();
    tblShipMaster_.Open();
  }
  if (page != tbsList) ShowJobInStatusBar(false);
  UpdateListButtons();
  UpdateSpeedEntryButton();
  if (page == tbsInvoice) InvoiceTabShown();
}

// Does nothing outside sales orders, for a template, or when no check is pending. The flag falls
// only after the check has returned, so without an open record it stays pending.
void TfrmJobs::RecheckCreditIfPending() {
  if (core::CurrentJobListMode != "SalesJobs" || IsTemplate() || !creditRecheckPending_) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  creditAnswer_ = core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(), accountingConfig_,
                                                        false, false, true, false);
  creditRecheckPending_ = false;
}

// Only leaving the main header tab is guarded, under the same rule as in tnJobsChanging: templates
// pass, and a null or blank name keeps the user on the tab.
void TfrmJobs::pgHeadChanging(bool& allowChange) {
  if (pgHead->ActivePage() != TabMain) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty() || IsTemplate()) return;
  const db::TField& name = tblJobs.FieldByName("CUSTNAME");
  if (name.IsNull() || base::Trim(name.AsString()).empty()) {
    ui::MessageDlg("Sorry - The Customer Name is Required", ui::TMsgDlgType::mtWarning, ui::mbOK);
    allowChange = false;
  }
}

// The page is switched first and the panels are blanked afterwards, because tnJobsChange writes
// the open job into them on reaching the list.
void TfrmJobs::ResetToListPage() {
  tnJobs->UserSelectPage(tbsList);
  Creating = false;
  bbnDelete->SetCaption("&Delete");
  StatusBar1->SetPanelText(0, "");
  StatusBar1->SetPanelText(1, "");
  dbJobDetl->SetDataSource(&dsDummy);
  // The count is tested because the menu may hold no items yet.
  if (PopupDocuments->Items()->Count() > 0) PopupDocuments->Items()->Items(0)->SetCaption("Job Sheet");
  UpdateListButtons();
}

}  // namespace sales
