/*
 * Turns a dialog of filter groups into one SQL query over customer payment lines and shows the
 * result in the data view grid. The groups form a chain from date through payment type, SO type,
 * customer type and customer to commission code; leaving a group before the last refills the next
 * list, and the refill carries on to the end. The list queries and BuildQuery share table aliases
 * such as J, I, PD and PM, so a filter column means the same in both. The filter structs made in
 * the constructor are read at the time of use.
 */
#include "areas/receivables/cust_payments_dv.h"

#include <functional>
#include <string>

#include "core/ui/dataviews/aging_dv_defs.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_lookup_crit.h"
#include "core/ui/lookups/commission_code_look.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"

namespace receivables {

using coreui::TDVCritControls;
using coreui::TDVCritValidator;
using coreui::TDVFilterMode;
using coreui::TDVGroupFilters;

// Other screens declare look-ups of the same names with SQL of their own.
namespace cust_payments_dv {

// Doubles as the SQL column of the SO type filter and as the key by which SOTypeAll finds that
// group, so the filter lists must use this constant for it.
constexpr const char* kSOTypeColumn = "J.JOBTYPE";
// The sales job types, while the SO type group stands at All.
constexpr const char* kSalesClass = "((JT.CLASSGROUP = 'Sales Orders') or (JT.JOBTYPE = 'INCOME'))";

// Also true when the filters hold no SO type group, as with the SO type list itself, which is
// filtered by date and payment type alone; the sales limit then applies there too. With types
// ticked it is false, since the ticks do the limiting.
bool SOTypeAll(const TDVGroupFilters& filters) {
  for (const auto& [column, controls] : filters.Groups)
    if (column == kSOTypeColumn) return coreui::ReadDVFilter(controls).Mode == TDVFilterMode::fmAll;
  return true;
}

// A list of codes drawn from the customer payments on invoices of jobs; the job type joins in only while the
// sales class is what filters the jobs.
template <class Self>
class TPaymentCodeCrit : public coreui::TDVCodeCrit<Self, coreui::TLookupCriteria> {
 protected:
  // The condition names JT, so that table must be in the query: either the unit starts from
  // JOBTYPE, or AddJobPayments joined it under the same SOTypeAll test.
  void AddDVWhere() override {
    if (SOTypeAll(this->Filters)) this->Builder().AddWhere(kSalesClass);
  }
  // The joins from J (jobs) on: job type, invoice, customer (when the unit's table is not it), payment lines
  // and receipts.
  void AddJobPayments(bool jobType, bool customer) {
    // J must be in the query before this is called, as the joins build on one another from there.
    // They are inner joins, so a code with no payment behind it drops out.
    auto& b = this->Builder();
    // Has to follow the same test as AddDVWhere. With SO types ticked the filter works on
    // J.JOBTYPE and JT is not needed.
    if (jobType && SOTypeAll(this->Filters)) b.AddJoin("JOBTYPE JT", "JT.JOBTYPE = J.JOBTYPE", "JOIN");
    b.AddJoin("INVOICE I", "I.JOBNO = J.JOBNO", "JOIN");
    // The customer type and customer filters name C, so a unit whose own joins do not bring it in
    // has to ask for it here.
    if (customer) b.AddJoin("CUST C", "C.CUSTNAME = J.CUSTNAME", "JOIN");
    b.AddJoin("PAYMENT PD", "PD.REFNO = I.REFNO", "JOIN");
    b.AddJoin("PAYMASTER PM", "PM.PAYMASTNO = PD.PAYMASTNO", "JOIN");
  }
};

// Does not go through TPaymentCodeCrit: as the first list in the chain it has just the date to
// filter by, and its joins stop at the receipts, so a type is offered even if its receipts went to
// no sales job.
class TPmtTypeCrit : public coreui::TDVCodeCrit<TPmtTypeCrit, coreui::TLookupCriteria> {
 protected:
  void AddDVFrom() override {
    Builder().AddFrom("PAYTYPE_AR", "PT");
    Builder().AddJoin("PAYMASTER PM", "PM.PTYPE = PT.PTAR_PTYPE", "JOIN");
  }
  std::string CodeColumn() const override { return "PT.PTAR_PTYPE"; }
  std::string DescriptColumn() const override { return {}; }
};

// JOBTYPE is already the starting table under the alias JT, so the job type join is declined; a
// second JT would clash. The customer join is declined too, because the filters set for this list
// name PM alone.
class TSOTypeCrit : public TPaymentCodeCrit<TSOTypeCrit> {
 protected:
  void AddDVFrom() override {
    Builder().AddFrom("JOBTYPE", "JT");
    Builder().AddJoin("JOBS J", "J.JOBTYPE = JT.JOBTYPE", "JOIN");
    AddJobPayments(false, false);
  }
  std::string CodeColumn() const override { return "JT.JOBTYPE"; }
  std::string DescriptColumn() const override { return {}; }
};

// Reaches the jobs through the customers of the type, so C is already present and the customer
// join is declined. JT is asked for, and joins while SO type stands at All.
class TCustTypeCrit : public TPaymentCodeCrit<TCustTypeCrit> {
 protected:
  void AddDVFrom() override {
    Builder().AddFrom("CUSTTYPE", "CT");
    Builder().AddJoin("CUST C", "C.TYPES = CT.CUSTTYPE", "JOIN");
    Builder().AddJoin("JOBS J", "J.CUSTNAME = C.CUSTNAME", "JOIN");
    AddJobPayments(true, false);
  }
  std::string CodeColumn() const override { return "CT.CUSTTYPE"; }
  std::string DescriptColumn() const override { return {}; }
};

// Serves the customer popup and, through it, the customer tick list, so both offer the same names.
class TCustInvCrit : public TPaymentCodeCrit<TCustInvCrit> {
 public:
  void DefineColumns() override {
    AddColumn("CUSTNAME", "Customer Name");
    AddColumn("TRADINGNAME", "Trading Name");
  }

 protected:
  void AddDVFrom() override {
    Builder().AddFrom("CUST", "C");
    Builder().AddJoin("JOBS J", "J.CUSTNAME = C.CUSTNAME", "JOIN");
    AddJobPayments(true, false);
  }
  std::string CodeColumn() const override { return "C.CUSTNAME"; }
  std::string DescriptColumn() const override { return "C.TRADINGNAME"; }
};

// A job carries its commission code in J.UFIELD2, the column BuildQuery filters on as well.
// Starting from SALECODE there is neither a job type nor a customer in the query, so both optional
// joins are asked for.
class TCommInvCrit : public TPaymentCodeCrit<TCommInvCrit> {
 public:
  void DefineColumns() override { AddColumn("CODE", "Commission Code"); }

 protected:
  void AddDVFrom() override {
    Builder().AddFrom("SALECODE", "SC");
    Builder().AddJoin("JOBS J", "J.UFIELD2 = SC.CODE", "JOIN");
    AddJobPayments(true, true);
  }
  std::string CodeColumn() const override { return "SC.CODE"; }
  std::string DescriptColumn() const override { return {}; }
};

class TFrmPopDrpCustInvLook : public coreui::TDVLook<TCustInvCrit, coreui::TFrmPopDrpCustLook> {
  using TDVLook::TDVLook;
};
class TFrmPopDrpCommInvLook : public coreui::TDVLook<TCommInvCrit, coreui::TFrmPopDrpCommissionCodeLook> {
  using TDVLook::TDVLook;
};

// Makes a new criteria object for one refill and hands it the filters of that call, unlike the two
// look-ups, which keep the filters the constructor gave them.
template <class Crit>
void Refill(const TDVCritControls& list, const TDVGroupFilters& filters) {
  auto criteria = coreui::NewCriteria<Crit>();
  criteria->Filters = filters;
  coreui::RefillPickList(list, nullptr, *criteria);
}

}  // namespace cust_payments_dv

using namespace cust_payments_dv;

TfrmCustPaymentsDView::TfrmCustPaymentsDView(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCustPaymentsDView");
  SetCaption("Customer Payments Data View");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(936);
  SetClientHeight(604);
  const auto click = [this] { UpdateVisibility(); };
  Buttons = coreui::MakeDVButtons(this, this, true, "btnView");
  PmtDate = coreui::MakeDateGroup(this, this,
                                  {"gbPmtDate", "rbInvDateAll", "rbInvDateOne", "rbInvDateRange", "lblInvDateFrom",
                                   "edtInvDateFrom", "lblInvDateTo", "edtInvDateTo"},
                                  "Payment Date", 8, 8, 400, click);
  // The From edit also holds the date when a single date is chosen; BuildQuery binds it as
  // INVDATEFROM in both cases.
  PmtDate.lblFrom->SetCaption("As of");
  // Control names are built from the stem: "Customer" gives rbCustomerAll, rbCustomerSome and
  // pnlCustomerSome. With an empty name for the single-value edit, the group gets no rb...One name
  // either, leaving All and Some.
  const auto group = [&](const std::string& box, const std::string& stem, const std::string& list,
                         const std::string& one, const std::string& caption, int left, int top) {
    return coreui::MakeValueGroup(this, this,
                                  {box, "rb" + stem + "All", one.empty() ? "" : "rb" + stem + "One", one,
                                   "rb" + stem + "Some", "pnl" + stem + "Some", list, "", ""},
                                  caption, left, top, 400, click);
  };
  PmtType = group("gbPmtType", "PmtType", "chklstPmtType", "", "Payment Type", 8, 90);
  SOType = group("gbSOType", "SOType", "chklstSOType", "", "SO Type", 8, 260);
  CustType = group("gbCustType", "CustType", "chklstCustType", "", "Customer Type", 8, 430);
  Customer = group("gbCustomer", "Customer", "chklstCustomer", "edtCustomerOne", "Customer", 416, 8);
  CommCode = group("gbCommCode", "CommCode", "chklstCommCode", "edtCommCodeOne", "Commission Code", 416, 204);
  const auto box = [this](const std::string& name, const std::string& caption, int top) {
    auto* c = coreui::PlaceControl<ui::TCheckBox>(this, this, name, 424, top, 380, 20);
    c->SetCaption(caption);
    return c;
  };
  chkInclDeposits = box("chkInclDeposits", "Include deposits applied", 410);
  chkInclDiscounts = box("chkInclDiscounts", "Include discounts taken", 436);
  chkShowReversals = box("chkShowReversals", "Include Reversals", 462);
  chkShowZeroAuto = box("chkShowZeroAuto", "Include Zero-Amount Payments", 488);

  // Taken after the groups are built and before the look-ups, which copy them into their own
  // filters.
  DateFilter = PmtDate.Controls();
  PmtTypeFilter = PmtType.Controls();
  SOTypeFilter = SOType.Controls();
  CustTypeFilter = CustType.Controls();
  CustomerFilter = Customer.Controls();
  CommCodeFilter = CommCode.Controls();
  // The look-up's filters are set once here and refer to the groups' controls, so a later search
  // follows what is chosen then. The customer group itself is left out, or the list would be
  // narrowed by its own ticks.
  auto* custLookup = coreui::MakeBoundLookup<TFrmPopDrpCustInvLook>(this, Customer.edt);
  custLookup->Filters = {"PM.PAYDATE",
                         DateFilter,
                         {{"PM.PTYPE", PmtTypeFilter}, {kSOTypeColumn, SOTypeFilter}, {"C.TYPES", CustTypeFilter}},
                         true};
  auto* commLookup = coreui::MakeBoundLookup<TFrmPopDrpCommInvLook>(this, CommCode.edt);
  commLookup->Filters = custLookup->Filters;
  // Added to the copy, so the commission codes follow the chosen customers while the customer
  // look-up's own filters stay as they were.
  commLookup->Filters.Groups.push_back({"C.CUSTNAME", CustomerFilter});
  CustLookup = custLookup;
  CommLookup = commLookup;
  // Each handler loads the list after its own group: leaving the date reloads payment types,
  // leaving the customer reloads commission codes. The last group has no list after it and just
  // runs the checks.
  PmtDate.gb->OnExit = coreui::DVGroupExit([this] { LoadPaymentTypes(); });
  PmtType.gb->OnExit = coreui::DVGroupExit([this] { LoadSOTypes(); });
  SOType.gb->OnExit = coreui::DVGroupExit([this] { LoadCustTypes(); });
  CustType.gb->OnExit = coreui::DVGroupExit([this] { LoadCustomers(); });
  Customer.gb->OnExit = coreui::DVGroupExit([this] { LoadCommCodes(); });
  CommCode.gb->OnExit = coreui::DVGroupExit([this] { ValidateCriteria(); });
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  chkShowReversals->SetChecked(false);
  chkShowZeroAuto->SetChecked(false);
  // Comes last because it runs the whole chain of refills, which needs the filter structs and both
  // look-ups in place.
  btnResetClick();
}

TfrmCustPaymentsDView::~TfrmCustPaymentsDView() { coreui::UnbindLookups({CustLookup, CommLookup}); }

void TfrmCustPaymentsDView::ShowCustPaymentsDataView() {
  ui::TOwned<TfrmCustPaymentsDView> form(coreui::TVyxForm::CreateSingleInstance<TfrmCustPaymentsDView>());
  form->ShowModal();
}

// Sets the range to the last 30 days: on 31 March it runs from 1 March to 31 March. The boxes for
// reversals and zero-amount payments are not touched, so a reset keeps them as the user left them.
void TfrmCustPaymentsDView::ResetCriteria() {
  PmtDate.rbRange->SetChecked(true);
  const base::TDateTime today = coreui::DVToday();
  PmtDate.edtThru->SetDateTime(today);
  PmtDate.edtFrom->SetDateTime(base::IncDay(today, -30));
  for (const coreui::TDVValueGroup* g : {&PmtType, &SOType, &CustType, &Customer, &CommCode}) g->Reset(true, false);
  chkInclDeposits->SetChecked(true);
  chkInclDiscounts->SetChecked(true);
  UpdateVisibility();
}

void TfrmCustPaymentsDView::btnResetClick() {
  ResetCriteria();
  LoadPaymentTypes();
}

void TfrmCustPaymentsDView::UpdateVisibility() {
  PmtDate.UpdateVisibility();
  for (const coreui::TDVValueGroup* g : {&PmtType, &SOType, &CustType, &Customer, &CommCode}) g->UpdateVisibility();
}

bool TfrmCustPaymentsDView::ValidateCriteria() {
  TDVCritValidator v;
  v.CheckDates(DateFilter, "Invoice Date", "As of", "Thru");
  v.CheckSome(PmtTypeFilter, "Payment Type");
  v.CheckSome(SOTypeFilter, "SO Type");
  v.CheckSome(CustTypeFilter, "Customer Type");
  v.CheckSome(CustomerFilter, "Customer");
  v.CheckSome(CommCodeFilter, "Commission Code");
  // These two groups alone have a single-value edit to check; the other three offer All or Some.
  v.CheckOne(CustomerFilter, "Customer");
  v.CheckOne(CommCodeFilter, "Commission Code");
  return v.Report();
}

// Start of the chain. Each step checks the criteria again before it refills, so a failed check
// stops the chain there and leaves the later lists as they were.
void TfrmCustPaymentsDView::LoadPaymentTypes() {
  if (!ValidateCriteria()) return;
  Refill<TPmtTypeCrit>(PmtTypeFilter, {"PM.PAYDATE", DateFilter, {}, true});
  LoadSOTypes();
}

void TfrmCustPaymentsDView::LoadSOTypes() {
  if (!ValidateCriteria()) return;
  Refill<TSOTypeCrit>(SOTypeFilter, {"PM.PAYDATE", DateFilter, {{"PM.PTYPE", PmtTypeFilter}}, true});
  LoadCustTypes();
}

void TfrmCustPaymentsDView::LoadCustTypes() {
  if (!ValidateCriteria()) return;
  Refill<TCustTypeCrit>(CustTypeFilter,
                        {"PM.PAYDATE", DateFilter, {{"PM.PTYPE", PmtTypeFilter}, {kSOTypeColumn, SOTypeFilter}}, true});
  LoadCustomers();
}

// Fills the tick list from the popup look-up instead of a fresh criteria object, so the filters
// set in the constructor serve both.
void TfrmCustPaymentsDView::LoadCustomers() {
  if (!ValidateCriteria()) return;
  coreui::RefillPickList(CustomerFilter, *CustLookup);
  LoadCommCodes();
}

void TfrmCustPaymentsDView::LoadCommCodes() {
  if (ValidateCriteria()) coreui::RefillPickList(CommCodeFilter, *CommLookup);
}

// BuildQuery is handed over as a callback and reads the controls when it runs, so the form has to
// outlive the call.
void TfrmCustPaymentsDView::btnViewClick() {
  if (!ValidateCriteria()) return;
  coreui::RunDataView(Sessions, Buttons.btnView, [this] {
    coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<coreui::TCustPaymentsDetailDVDef>(),
                                                        [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
  });
}

// Assembles the query in order: columns, joins, conditions, sorting, then parameter values. A
// parameter is given a value under the same test that added its condition, and the two must be
// changed together.
void TfrmCustPaymentsDView::BuildQuery(coreui::TDVSQL& sql) {
  // A discount line and an applied deposit carry no payment type, bank or deposit of their own.
  const std::string discount = "PD.TYPES = 'Discount'", deposit = "coalesce(PM.PMST_DEPOSIT_APPLY, 'F') <> 'F'";
  const std::string plain = "not (" + discount + " or " + deposit + ")";
  sql.AddColumn("PM.PAYMASTNO");
  sql.AddColumn("J.CUSTNAME");
  sql.AddColumn("C.TRADINGNAME");
  sql.AddColumn("I.INVUNINO");
  sql.AddColumn("I.JOBNO");
  sql.AddColumn("PM.PAYDATE");
  sql.AddColumnAs("PD.AMOUNT", "PAID_AMOUNT");
  sql.AddColumnAs(
      "(select S.CUST_PMT_STATUS from SP_CUST_PAYMENT_STATUS(PM.PMST_REVERSED, PM.PMST_REVERSAL, PM.PMST_NSF) S)",
      "PMT_STATUS");
  // Trimmed: a CASE of literals pads the shorter texts to the longest.
  sql.AddColumnAs(
      "trim(case when " + discount + " then 'Disc Taken' when " + deposit + " then 'Deposit App' else 'Payment' end)",
      "TRXN_TYPE");
  sql.AddColumnAs("iif(" + plain + ", PD.TYPES, null)", "PAYMENT_TYPE");
  sql.AddColumnAs("iif(" + plain + ", PM.BANKCODE, null)", "BANK_CODE");
  sql.AddColumnAs("iif(" + plain + ", PD.DEPOSITREF, null)", "BANK_DEPOSIT_REF");
  sql.AddColumn("PM.PAYREF");
  sql.AddColumn("I.INVDATE");
  sql.AddColumnAs("iif(" + discount + ", null, I.AMOUNT)", "INVOICE_AMOUNT");
  sql.AddColumn("I.DUEDATE");
  sql.AddColumnAs("PM.PAYDATE - I.INVDATE", "DAYS_TO_PAY");
  // A payment made with zero days late shows an empty cell instead of 0.
  sql.AddColumnAs("(select nullif(L.DAYS_LATE, 0) from SP_CALC_DAYS_LATE(I.DUEDATE, PM.PAYDATE) L)", "DAYS_LATE");
  coreui::AddDVColumns(sql, "J", {"PONUMBER", "UFIELD2"});
  coreui::AddDVUserColumns(sql, "J");
  coreui::AddDVColumns(sql, "J", {"PRICECODE", "DISCCODE", "UFIELD1", "UFIELD3", "JOBTYPE"});
  coreui::AddDVUserColumns(sql, "C", "C");
  sql.AddColumnAs("C.TYPES", "CUSTTYPE");
  sql.AddFrom("PAYMASTER", "PM");
  sql.AddJoin("PAYMENT PD", "PD.PAYMASTNO = PM.PAYMASTNO", "JOIN");
  sql.AddJoin("INVOICE I", "I.REFNO = PD.REFNO", "JOIN");
  sql.AddJoin("JOBS J", "I.JOBNO = J.JOBNO", "JOIN");
  sql.AddJoin("CUST C", "C.CUSTNAME = J.CUSTNAME", "JOIN");
  sql.AddJoin("CUST SC", "SC.CUSTNAME = J.SCUSTNAME", "JOIN");

  const TDVFilterMode date = coreui::ReadDVFilter(DateFilter).Mode;
  if (date == TDVFilterMode::fmOne) sql.AddWhere("PM.PAYDATE = :INVDATEFROM");
  if (coreui::IsSome(date)) {
    sql.AddWhere("PM.PAYDATE >= :INVDATEFROM");
    sql.AddWhere("PM.PAYDATE <= :INVDATETO");
  }
  // The flags are coalesced to 'F' so that a receipt with a null flag counts as not reversed and
  // is kept.
  if (!chkShowReversals->Checked()) {
    sql.AddWhere("coalesce(PM.PMST_REVERSED, 'F') = 'F'");
    sql.AddWhere("coalesce(PM.PMST_REVERSAL, 'F') = 'F'");
  }
  if (!chkShowZeroAuto->Checked()) sql.AddWhere("coalesce(PM.AUTOGEN_ZERO_INVC, 'F') = 'F'");
  if (!chkInclDeposits->Checked()) sql.AddWhere("coalesce(PM.PMST_DEPOSIT_APPLY, 'F') = 'F'");
  // Without the coalesce a null type would make the comparison unknown, and the line would be
  // dropped along with the discounts.
  if (!chkInclDiscounts->Checked()) sql.AddWhere("coalesce(PD.TYPES, '') <> 'Discount'");
  if (coreui::IsSome(coreui::ReadDVFilter(PmtTypeFilter).Mode))
    sql.AddWhere(Sessions.SomeInCondition("PM.PTYPE", PmtTypeFilter));
  // JOBTYPE is not joined in this query, so the sales limit used by the lists is written here as a
  // subselect. It applies while no types are ticked, which keeps the result in line with what the
  // lists offer.
  if (coreui::IsSome(coreui::ReadDVFilter(SOTypeFilter).Mode))
    sql.AddWhere(Sessions.SomeInCondition("J.JOBTYPE", SOTypeFilter));
  else
    sql.AddWhere(
        "(J.JOBTYPE in (select T.JOBTYPE from JOBTYPE T where T.CLASSGROUP = 'Sales Orders') or "
        "J.JOBTYPE = 'INCOME')");
  if (coreui::IsSome(coreui::ReadDVFilter(CustTypeFilter).Mode))
    sql.AddWhere(Sessions.SomeInCondition("C.TYPES", CustTypeFilter));
  const TDVFilterMode customer = coreui::ReadDVFilter(CustomerFilter).Mode,
                      comm = coreui::ReadDVFilter(CommCodeFilter).Mode;
  if (coreui::IsSome(customer)) sql.AddWhere(Sessions.SomeInCondition("I.CUSTNAME", CustomerFilter));
  if (customer == TDVFilterMode::fmOne) sql.AddWhere("I.CUSTNAME = :CUSTNAME");
  if (coreui::IsSome(comm)) sql.AddWhere(Sessions.SomeInCondition("J.UFIELD2", CommCodeFilter));
  if (comm == TDVFilterMode::fmOne) sql.AddWhere("J.UFIELD2 = :COMMISSIONCODE");
  sql.AddOrderBy("PM.PAYMASTNO");
  sql.AddOrderBy("I.INVUNINO");

  // Values are set after the conditions are in the SQL, since the parameters come from that text.
  // DateOf strips the time, so the comparison is by whole days.
  if (date == TDVFilterMode::fmOne || coreui::IsSome(date))
    sql.ParamByName("INVDATEFROM").SetAsDate(base::DateOf(PmtDate.edtFrom->DateTime()));
  if (coreui::IsSome(date)) sql.ParamByName("INVDATETO").SetAsDate(base::DateOf(PmtDate.edtThru->DateTime()));
  if (customer == TDVFilterMode::fmOne) sql.ParamByName("CUSTNAME").SetAsString(Customer.edt->Text());
  if (comm == TDVFilterMode::fmOne) sql.ParamByName("COMMISSIONCODE").SetAsString(CommCode.edt->Text());
}

}  // namespace receivables
