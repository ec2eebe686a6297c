// The New button of the order and job form: a make job through the New Job dialog, or a sales order, template
// or quote drawn, filled from its customer, posted with its status history and given its copies or default
// operation.
#include <stdexcept>
#include <utility>
#include <vector>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/garage_create.h"
#include "areas/sales/orderform/new_job.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_copy.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

// The mode alone decides, so a template made outside "QuoteJobs" mode is also called SO in prompts
// and errors.
std::string NewOrderWord(const std::string& mode) { return mode == "QuoteJobs" ? "Quote" : "SO"; }

namespace {

const std::string kBreak = "\r\n\r\n";

bool Blank(const std::string& text) { return base::Trim(text).empty(); }

// The JOBS values of the new row, in the order they are set; a later value of a column replaces the earlier.
class TRowValues {
 public:
  // Replacing in place keeps each column in the list once, which the insert statement needs.
  // FCURRENCY, for example, starts as the home currency and is later overwritten by the
  // customer's, leaving one entry.
  void Set(const std::string& column, base::Variant value) {
    for (auto& [name, v] : values_)
      if (name == column) {
        v = std::move(value);
        return;
      }
    values_.emplace_back(column, std::move(value));
  }
  // A column that was not set, a null and an empty value all read as "", so callers can test for
  // "no value yet" with empty().
  std::string Text(const std::string& column) const {
    for (const auto& [name, v] : values_)
      if (name == column) return v.IsNullOrEmpty() ? std::string() : v.AsString();
    return {};
  }
  const core::TSqlParams& Values() const { return values_; }

 private:
  core::TSqlParams values_;
};

// Null becomes "", so a customer column copied through here is stored as empty text and not as
// null.
std::string Field(db::TQuery& q, const char* column) {
  const db::TField& f = q.FieldByName(column);
  return f.IsNull() ? std::string() : f.AsString();
}

// The checked currency record of the code; raises the check's text.
core::TCurrencyRec CheckedCurrency(const std::string& code) {
  core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
  // The code asked for is written into the record before the check, so the check works on that
  // code whatever the lookup filled in.
  rec.Code = code;
  core::TFXUtils::CheckCurrency(rec, true, true, true, true);
  return rec;
}

// The order's customer columns from the customer's CUST row (raises on a currency that fails its check).
void FillOrderFromCustomer(db::TQuery& cust, TRowValues& row, const std::string& jobType) {
  const std::string customer = Field(cust, "CUSTNAME");
  const std::string billing = Field(cust, "BILLINGCUST");
  // The order can be billed to another customer. If SHOP has BILLINGCUST HEAD, then CUSTNAME,
  // address, terms and currency come from HEAD, while the discount, price code and contact come
  // from SHOP.
  const std::string billTo = Blank(billing) ? customer : billing;
  core::TCustBillingAddrInfo addr;
  core::TCustUtils::GetBillingAddrInfo(billTo, addr);
  core::TCustTermsInfo terms;
  core::TCustUtils::GetCustTermsInfo(billTo, terms);
  row.Set("CUSTNAME", billTo);
  row.Set("CUSTADD1", addr.Addr1);
  row.Set("CUSTADD2", addr.Addr2);
  row.Set("CUSTADD3", addr.Addr3);
  row.Set("CUSTADD4", addr.Addr4);
  row.Set("CUSTSTATE", addr.State);
  row.Set("CUSTACODE", addr.PostCode);
  row.Set("TERMSDESC", terms.TermsDesc);
  row.Set("DAYS", terms.Days);
  row.Set("EOM", terms.EOM);
  row.Set("CUSTDISC", core::TCustUtils::GetDiscount(customer));

  const std::string homeCode = core::TFXUtils::GetDefaultCurrencyCode();
  if (!Blank(billTo)) {
    // A customer without a currency of its own trades in the home currency.
    std::string code = base::Trim(core::TCustUtils::GetCustCurrency(billTo));
    if (code.empty()) code = homeCode;
    // A failed check raises from here. CreateOrderHeader catches it before the insert, so no order
    // row is written.
    const core::TCurrencyRec rec = CheckedCurrency(code);
    row.Set("FCURRENCY", code);
    row.Set("CURRATE", rec.ForeignPerHome);
  } else {
    row.Set("FCURRENCY", homeCode);
    row.Set("CURRATE", 1.0);
  }

  // SCUSTNAME must already be in the row. A copy has its "Copy of" name by now and keeps it.
  if (core::TJobUtils::GetJobTypeClassGroup(jobType) == "Sales Orders" && row.Text("JOBNAME").empty())
    row.Set("JOBNAME", row.Text("SCUSTNAME"));
  row.Set("PRICECODE", Field(cust, "PRICECODE"));
  row.Set("DISCCODE", Field(cust, "DISCCODE"));
  row.Set("SHIPMETHOD", Field(cust, "SHIPMETHOD"));
  row.Set("CONTACT", Field(cust, "CONTACT"));
  row.Set("SOCONTACT", Field(cust, "CONTACT"));

  // Only the first row is used: the address marked 'T' if there is one, else the one with the
  // lowest CUSTDELID. The lookup goes by CUSTDELNAME, which the caller must have set.
  auto del = core::OpenRoutineQuery(
      "select * from CUSTDEL where CUSTNAME = :CUSTNAME order by case when DEFAULTD = 'T' then 0 else 1 end, "
      "CUSTDELID, DELNAME",
      {{"CUSTNAME", row.Text("CUSTDELNAME")}});
  if (del->Eof()) {
    // A customer without delivery addresses gets the goods at its own address, under its trading
    // name.
    row.Set("DELNAME", Field(cust, "TRADINGNAME"));
    for (const char* n : {"1", "2", "3", "4"}) row.Set(std::string("DELADD") + n, Field(cust, (std::string("CUSTADD") + n).c_str()));
    row.Set("DELACODE", Field(cust, "CUSTACODE"));
    row.Set("DELSTATE", Field(cust, "CUSTSTATE"));
  } else {
    row.Set("DELNAME", Field(*del, "DELNAME"));
    for (const char* n : {"1", "2", "3", "4"}) row.Set(std::string("DELADD") + n, Field(*del, (std::string("CUSTADD") + n).c_str()));
    // These columns are taken only when the delivery address fills them. A blank SHIPMETHOD there
    // leaves the customer's method, set above, in place.
    const std::pair<const char*, const char*> optional[] = {{"DELACODE", "CUSTACODE"}, {"DELSTATE", "CUSTSTATE"},
                                                            {"SHIPMETHOD", "SHIPMETHOD"}, {"CUSTPHO", "PHONE"},
                                                            {"CUSTFAX", "FAX"}};
    for (const auto& [to, from] : optional)
      if (!Blank(Field(*del, from))) row.Set(to, Field(*del, from));
    // Only the order's contact follows the delivery address; CONTACT stays the customer's own.
    if (!Field(*del, "CONTACT").empty()) row.Set("SOCONTACT", Field(*del, "CONTACT"));
  }
  del->Close();

  const std::string contact = Field(cust, "CONTACT");
  const std::pair<const char*, const char*> reach[] = {{"CUSTFAX", "FAX"}, {"CUSTPHO", "PHONE"}, {"EMAIL", "EMAIL"}};
  for (const auto& [to, from] : reach) {
    // The contact person's own fax, phone or email comes first, and the customer's value fills in
    // when the contact has none.
    std::string value = core::GetContactFieldText(row.Text("SCUSTNAME"), contact, from);
    row.Set(to, value.empty() ? Field(cust, from) : value);
  }
  row.Set("UFIELD3", Field(cust, "LEADID"));
  row.Set("MOBILE", Field(cust, "MOBILE"));
  row.Set("UFIELD1", Field(cust, "REF1"));
  row.Set("UFIELD2", Field(cust, "REF2"));
  row.Set("ISMAIL", Field(cust, "ISMAIL"));
  row.Set("COMPGRP", Field(cust, "TAXGRP"));
  // A contract already in the row wins. The warning about its dates only informs and does not stop
  // the creation.
  if (row.Text("CONTRACT").empty()) {
    row.Set("CONTRACT", Field(cust, "CONTRACTID"));
    WarnIfContractOutsideToday(Field(cust, "CONTRACTID"));
  }
}

// JOBNO and FIXED give "insert into JOBS (JOBNO, FIXED) values (:JOBNO, :FIXED)". Names go into
// the text as they stand, so they must be column names from the code; the values are bound as
// parameters from the same list.
std::string InsertSql(const core::TSqlParams& values) {
  std::string columns, params;
  for (const auto& [name, v] : values) {
    columns += (columns.empty() ? "" : ", ") + name;
    params += (params.empty() ? ":" : ", :") + name;
  }
  return "insert into JOBS (" + columns + ") values (" + params + ")";
}

// Tied to a scope so that the window is hidden on every way out, including early returns and
// exceptions.
struct TPleaseWaitScope {
  explicit TPleaseWaitScope(const std::string& text) { coreui::ShowPleaseWait(text); }
  ~TPleaseWaitScope() { coreui::HidePleaseWait(); }
};

// The number the user types: asked again after each refusal, "" on Cancel.
std::string AskOrderNo(const std::string& word) {
  for (;;) {
    // Declared inside the loop, so each new attempt starts with an empty box and not with the
    // refused number.
    std::string text;
    if (coreui::TVyxStrDialog::Execute("Enter " + word + " Number", word + " Number", text, 10) != ui::mrOk)
      return {};
    text = base::Trim(text);
    std::string refusal;
    // The tests run in order, and the database is asked only about a number of 1 to 10 characters.
    // As a blank number is refused here, an empty result can only mean Cancel.
    if (text.size() > 10)
      refusal = "The new " + word + " No is longer than 10 characters.";
    else if (text.empty())
      refusal = "The new " + word + " No cannot be blank.";
    else if (core::TJobUtils::JobNoExists(text))
      refusal = "This " + word + " No already exists.";
    if (refusal.empty()) return text;
    core::ShowErrorBox(refusal);
  }
}

}  // namespace

void WarnIfContractOutsideToday(const std::string& contract) {
  if (Blank(contract)) return;
  const base::TDateTime today = base::Date();
  // Both ends count: a contract from 1 May to 31 May passes on the 31st and warns on 1 June. An
  // unknown id, or a row with a null start or stop date, finds no match and warns too.
  if (!core::RoutineHasRow("select 1 from CONTRACT where CONTRACTID = :ID and STARTDATE <= :TODAY and "
                           "STOPDATE >= :TODAY",
                           {{"ID", contract}, {"TODAY", today}}))
    ui::MessageDlg("Please Note - This contract falls outside of todays date", ui::TMsgDlgType::mtWarning, ui::mbOK);
}

TNewOrderRequest& TfrmJobs::NewOrderRequest() {
  // One request for the whole program, created on first use. It keeps its contents between
  // creations, so code that runs after one can still read what was asked for.
  static TNewOrderRequest request;
  return request;
}

// Checks the home currency first, then either hands over to the make job dialog or lets
// CreateOrderHeader do the rest.
void TfrmJobs::bbnAddClick() {
  const std::string& mode = core::CurrentJobListMode;
  try {
    const std::string home = core::TFXUtils::GetDefaultCurrencyCode();
    if (home.empty()) throw std::runtime_error("The Home Currency has not yet been selected.");
    // A new order starts in the home currency, so a missing or failing one stops the work before
    // any dialog opens.
    CheckedCurrency(home);
  } catch (const std::exception& e) {
    core::ShowErrorBox("Error - cannot create a new " + std::string(mode == "MakeJobs" ? "job" : "SO") + ":" +
                       kBreak + e.what());
    return;
  }
  Adding = true;
  // Puts Adding back to false on every exit, whether the user cancels, the creation ends or
  // something throws.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clearAdding{Adding};
  if (mode == "MakeJobs") {
    std::string jobNo;
    if (!CreateMakeJobFromDialog(jobNo)) return;
    NewRowPending = true;
    // Set before the job is shown, so the shared request no longer carries the copy kind of an
    // earlier order.
    NewOrderRequest().CopyKind = "BOM";
    ShowNewJob(jobNo, "NEW");
    ShowMadeJobViews();
    return;
  }
  CreateOrderHeader();
}

// Runs in stages: the dialog fills the request, credit and number are settled, the row's values
// are gathered, the header is posted, then the operations and lines, and last the list shows the
// result. Returns the new number, or "" when the user cancels or the header cannot be posted.
std::string TfrmJobs::CreateOrderHeader() {
  const std::string& mode = core::CurrentJobListMode;
  const std::string word = NewOrderWord(mode);
  if (!core::CheckNonTaxShipCodeSet()) return {};
  TNewOrderRequest& request = NewOrderRequest();
  if (!TfrmNewSalesOrder::Execute(request, request.Info)) return {};

  // Cleared for each creation, as the check below runs only for "ORDERED"; a quote or template
  // must not inherit the last order's warning.
  CreditWarning = CreditExceeded = false;
  if (request.Status == "ORDERED") {
    const int credit = core::TCustUtils::CheckCustomerCredit(request.Info.CustomerName, AccountingConfig(), false,
                                                             true, true, false);
    CreditWarning = credit == core::ccrWarning;
    CreditExceeded = credit == core::ccrOverLimit;
  }

  std::string jobNo;
  try {
    if (!core::GetSetupBoolean("AUTOJOB")) {
      jobNo = AskOrderNo(word);
      if (jobNo.empty()) return {};
    } else {
      // Asked before the next number is drawn, so that declining does not use one up.
      if (request.Status == "ORDERED" && (CreditWarning || CreditExceeded) &&
          ui::MessageDlg("Credit warning was received.  OK to create the new SO?", ui::TMsgDlgType::mtWarning,
                         ui::mbYes | ui::mbNo) != ui::mrYes)
        return {};
      // The job type's own prefix goes first, and the JOBPREFX setting serves types without one.
      std::string prefix = base::Trim(request.TypePrefix);
      if (prefix.empty()) prefix = base::Trim(core::GetSetupString("JOBPREFX"));
      jobNo = core::TDBUtils::NextJobNoWithPrefix(prefix);
    }
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return {};
  }

  // "BOM" and an empty CopyKind both count as not copying, so such an order takes the default
  // operation path further down.
  const bool copying = request.CopyKind == "TEMPLATE" || request.CopyKind == "CopyJob";
  TRowValues row;
  auto setup = core::OpenRoutineQuery("select QUOTEOUT, BODY1, BODY2, BODY3 from SETUP");
  const bool quote = mode == "QuoteJobs";
  const base::TDateTime serverDate = core::GetServerDate();
  row.Set("JOBNO", jobNo);
  if (!Blank(request.JobType)) row.Set("JOBTYPE", request.JobType);
  row.Set("JOBSTATS", request.Status);
  row.Set("CRETDATE", base::Date());
  row.Set("STARDATE", request.StartDate);
  row.Set("ENDDATE", request.EndDate);
  row.Set("NEEDDATE", request.NeedDate);
  row.Set("EARLYSTART", request.StartDate);
  row.Set("FIXED", "F");
  row.Set("PNICOSTOLDWAY", "F");
  row.Set("JOBS_SOURCE", 0);
  row.Set("JOBS_CREATETIME", core::GetServerTimestamp());
  row.Set("JOBS_UNAMESID", shell::TLoginUtils::GetCurrentUserNum());
  row.Set("JOBS_JOBDAYS", 0);
  // Starting values that stand when no customer row is found. FillOrderFromCustomer replaces them
  // with the billing customer's currency and rate.
  row.Set("FCURRENCY", core::TFXUtils::GetDefaultCurrencyCode());
  row.Set("CURRATE", 1.0);
  row.Set("SHEDULEFIXED", "F");
  row.Set("PRIORITYNO", 50);
  row.Set("DATETYPE", "Floating");
  // Without a SETUP row these columns are left out of the insert altogether.
  if (!setup->Eof()) {
    for (const char* column : {"QUOTEOUT", "BODY1", "BODY2", "BODY3"}) row.Set(column, setup->FieldByName(column).Value());
  }
  setup->Close();
  row.Set("TAXACTC", core::GetTaxSettings().DefaultSalesTaxCode());
  row.Set("TAXORIGIN_ID", 0);
  row.Set("ISQUOTE", quote ? "T" : "F");
  // Just one of the two date columns is set, from the server's date; the other is left out of the
  // insert.
  row.Set(quote ? "JOBS_QUOTE_DATE" : "JOBS_SALES_ORDER_DATE", serverDate);
  row.Set("SHEDULEBOOKED", request.Status == "ORDERED" ? "T" : "F");

  TPleaseWaitScope wait("Creating the new " + word + "...");
  // Returns an empty number after showing the text, so a failing step can report and leave in one
  // statement.
  const auto fail = [&](const std::string& text) {
    core::ShowErrorBox("Error while creating the new " + word + ":" + kBreak + text);
    return std::string();
  };
  try {
    if (copying) {
      row.Set("JOBNAME", "Copy of " + core::TJobUtils::GetJobNameByJobNo(request.CopyNo));
      row.Set("JOBNOTES", core::TJobUtils::GetJobNotes(request.CopyNo));
      const std::string fixed = core::TJobUtils::GetJobFixed(request.CopyNo);
      // Replaces the "F" set earlier with the source's flag. The fixed price, discount and net are
      // copied only when that flag is "T".
      row.Set("FIXED", fixed);
      if (fixed == "T") {
        row.Set("FIXEDPRICE", core::TJobUtils::GetJobFixedPrice(request.CopyNo));
        row.Set("FIXEDDISC", core::TJobUtils::GetJobFixedDisc(request.CopyNo));
        row.Set("FIXEDNET", core::TJobUtils::GetJobFixedNet(request.CopyNo));
      }
    }
    // A template's empty name finds no row, so its customer columns stay out. For other new orders
    // the missing names are caught below.
    auto cust = core::OpenRoutineQuery("select * from CUST where CUSTNAME = :CUSTNAME",
                                       {{"CUSTNAME", request.Info.CustomerName}});
    if (!cust->Eof()) {
      const std::string name = Field(*cust, "CUSTNAME");
      // Both names must be in place before FillOrderFromCustomer, which reads them back for the
      // delivery address, the job name and the contact's details.
      row.Set("CUSTDELNAME", name);
      row.Set("SCUSTNAME", name);
      for (const char* n : {"1", "2", "3", "4"})
        row.Set(std::string("SCUSTADD") + n, Field(*cust, (std::string("CUSTADD") + n).c_str()));
      row.Set("SCUSTACODE", Field(*cust, "CUSTACODE"));
      row.Set("SCUSTSTATE", Field(*cust, "CUSTSTATE"));
      FillOrderFromCustomer(*cust, row, request.JobType);
      core::TTaxInfo tax;
      // Has to follow the fill, since the tax depends on the DELNAME chosen there. The result
      // replaces the default tax code and the origin of 0.
      core::TTaxObj::GetCustomerTaxInfo(row.Text("SCUSTNAME"), row.Text("DELNAME"), tax);
      row.Set("TAXACTC", tax.Code);
      row.Set("TAXORIGIN_ID", tax.Origin);
    }
    cust->Close();
    row.Set("PONUMBER", request.Info.PONumber);

    // A template has no customer, and a copy takes its customer with the copied order as a template does.
    if (request.Status != "TEMPLATE" && !copying && !Copying) {
      if (Blank(row.Text("CUSTDELNAME")) || Blank(row.Text("CUSTNAME")))
        throw std::runtime_error("Sorry - A shipping customer name or billing customer name is Required");
      if (!core::ValueExistsInTable("CUST", "CUSTNAME", row.Text("CUSTNAME"), true))
        throw std::runtime_error("Sorry - The billing Customer does not exist");
    }
    // The history row goes with the header: a header that fails to post leaves no history behind.
    InOneTransaction([&] {
      core::ExecRoutineSql(InsertSql(row.Values()), row.Values());
      core::TJobUtils::CreateStatusTrxn(jobNo, request.Status);
    });
  } catch (const std::exception& e) {
    return fail(e.what());
  }

  try {
    // A second transaction, after the header is committed. If it fails, its own work is undone and
    // the error shown, but the order stays, is displayed, and its number is returned.
    InOneTransaction([&] {
      if (copying) {
        core::CopyJobOperations(jobNo, request.CopyNo, request.QtyFactor);
        // A type with stages gets the source's stages at the same quantity factor; for the others
        // the stage links of the lines are cleared.
        if (core::TJobUtils::JobTypeUsesStages(request.JobType))
          core::CopyStagesFromSource(jobNo, request.Status, request.CopyNo, request.QtyFactor);
        else
          core::ClearJobLineStages(jobNo);
      } else if (!core::JobTypeUsesOperations(request.JobType)) {
        // Runs only for a new order whose type does not use operations. The one operation spans
        // the order's start to end date.
        core::InsertDefaultOperation(jobNo, shell::GetNextUniqueNo(), request.StartDate, request.EndDate);
      }
    });
  } catch (const std::exception& e) {
    core::ShowErrorBox("Error while creating the new " + word + " operations record / " + word + " line items:" +
                       kBreak + e.what());
  }
  ShowNewJob(jobNo, request.Status);
  return jobNo;
}

void TfrmJobs::ShowNewJob(const std::string& jobNo, const std::string& status) {
  // The status box must match the new job, or the refreshed list could leave it out. Any status
  // other than the three named, such as the "NEW" of a make job, falls to dbcNew.
  ui::TCheckBox* box = status == "TEMPLATE" ? dbcTemplate
                       : status == "QUOTED" ? dbcQuoted
                       : status == "ORDERED" ? dbcOrdered
                                             : dbcNew;
  if (!box->Checked()) {
    // The handler is taken off while the box is set, so the change does not start its own refresh;
    // RefreshJobList runs once below. It is set to null explicitly because a moved-from handler
    // need not be empty.
    auto click = std::move(box->OnClick);
    box->OnClick = nullptr;
    box->SetChecked(true);
    box->OnClick = std::move(click);
  }
  {
    auto change = std::move(feSearchText->OnChange);
    feSearchText->OnChange = nullptr;
    // Old search text could filter the new job out of the list.
    feSearchText->SetText("");
    feSearchText->OnChange = std::move(change);
  }
  RefreshJobList();
  UpdateListButtons();
  // Moving the cursor from code is no click, so dbgJobsClick is called by hand. If the job is not
  // in the list, the first row is shown instead.
  if (qryJobs.Locate("JOBNO", base::Variant(jobNo))) {
    dbgJobsClick();
    tnJobs->UserSelectPage(tbsHeader);
    // A new order is named first.
    if (dbeJobName->CanFocus()) dbeJobName->SetFocus();
  } else if (qryJobs.Active()) {
    qryJobs.First();
    dbgJobsClick();
  }
  ShowJobInStatusBar(false);
}

}  // namespace sales
