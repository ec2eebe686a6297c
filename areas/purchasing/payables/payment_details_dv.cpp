/*
 * Collects criteria for supplier payments and shows the matching ones, with their invoices, in a
 * data view grid. The groups form a chain of date, bank account, payment type and supplier:
 * leaving one refills the pick lists below it, through lookups whose statements join the payments
 * and are filtered by the groups above. View checks the criteria and hands the grid two callbacks,
 * DefineFields for the columns and BuildQuery for the statement, and these two must agree on the
 * column names.
 */
#include "areas/purchasing/payables/payment_details_dv.h"

#include <string>
#include <vector>

#include "areas/purchasing/payables/payment_types.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_lookup_crit.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"

namespace purchasing {

using coreui::TDVCritValidator;
using coreui::TDVFilterMode;

namespace payment_dv {

// The payments a list is drawn from.
void AddPaymentJoin(core::TSelectBuilder& b, const std::string& on) { b.AddJoin("EXPENSEPAID P", on, "JOIN"); }

// The inner join to the payments leaves out accounts that have none. The join's alias P is part of
// the contract: the filters set in the form's constructor name P.PDDATE, P.BANKCODE and P.PAYTYPE.
class TBankDVCrit : public coreui::TDVCodeCrit<TBankDVCrit, coreui::TBankAcctCrit> {
 public:
  void DefineColumns() override {
    AddColumn("BANKCODE", "Bank Account ID");
    AddColumn("DESCRIPT", "Description");
    AddColumn("ACCTTYPE", "Type");
  }

 protected:
  void AddDVFrom() override {
    Builder().AddFrom("BANKACCS", "B");
    AddPaymentJoin(Builder(), "P.BANKCODE = B.BANKCODE");
  }
  std::string CodeColumn() const override { return "B.BANKCODE"; }
  std::string DescriptColumn() const override { return "B.DESCRIPT"; }
  // The alias ACCTTYPE feeds the "Type" column defined above. A code other than B, C or M, or a
  // null, shows as blank.
  std::vector<std::string> ExtraColumns() const override {
    return {
        "CASE B.BACC_ACCTTYPE WHEN 'B' THEN 'Bank Account' WHEN 'C' THEN 'Credit Card' WHEN 'M' THEN "
        "'Merchant Account' ELSE '' END ACCTTYPE"};
  }
};

// Keeps the columns inherited from TPaymentTypeAPCrit, one of which is METHOD, so that column has
// to be selected as an extra here.
class TPaymentTypeDVCrit : public coreui::TDVCodeCrit<TPaymentTypeDVCrit, TPaymentTypeAPCrit> {
 protected:
  void AddDVFrom() override {
    Builder().AddFrom("PAYTYPES", "PT");
    AddPaymentJoin(Builder(), "P.PAYTYPE = PT.PTYPE");
  }
  std::string CodeColumn() const override { return "PT.PTYPE"; }
  std::string DescriptColumn() const override { return "PT.DESCRIP"; }
  std::vector<std::string> ExtraColumns() const override { return {"PT.METHOD"}; }
};

class TSuppDVCrit : public coreui::TDVCodeCrit<TSuppDVCrit, coreui::TSupplierCrit> {
 public:
  void DefineColumns() override {
    AddColumn("SUPPNAME", "Supplier Name");
    AddColumn("TRADINGNAME", "Trading Name");
  }
  // Both hooks give the same source, so a statement built through either has the aliases S and P
  // that the columns and filters use.
  void AddFrom() override { AddDVFrom(); }

 protected:
  void AddDVFrom() override {
    Builder().AddFrom("SUPPLIER", "S");
    // Payments refer to their supplier by name, not by a number.
    AddPaymentJoin(Builder(), "P.SUPPLIER = S.SUPPNAME");
  }
  std::string CodeColumn() const override { return "S.SUPPNAME"; }
  std::string DescriptColumn() const override { return "S.TRADINGNAME"; }
};

// This and the two lookups below are real classes in a named namespace because the header
// forward-declares them for its pointers; a type alias would clash with that declaration.
class TFrmPopDrpBankDVLook : public coreui::TDVLook<TBankDVCrit, coreui::TFrmPopDrpBankAcctLook> {
  using TDVLook::TDVLook;
};
class TFrmPopDrpPaymentTypeDVLook : public coreui::TDVLook<TPaymentTypeDVCrit, TFrmPopDrpPaymentTypeAPLook> {
  using TDVLook::TDVLook;
};
class TFrmPopDrpSuppDVLook : public coreui::TDVLook<TSuppDVCrit, coreui::TFrmPopDrpSuppLook> {
  using TDVLook::TDVLook;
};

// The view's definition: the payment lines with their invoices.
void DefineFields(coreui::TDVDef& def) {
  // Every field defined here has its column in BuildQuery, and a change on one side needs the same
  // change on the other. The key is the payment's own number, not the invoice's, since one invoice
  // can have several payments.
  def.Name = "PaymentDetails";
  def.KeyFieldName = "EXPENSENO";
  def.Caption = "Payment Details";
  coreui::AddDVFields(def,
                      {{"PDDATE", "Paid Date"},
                       {"BANKCODE", "Bank Account"},
                       {"PAYTYPE", "Pay Type"},
                       {"CHECKNO", "Check No"},
                       {"SUPPLIER", "Supplier"},
                       {"sinvoiceno", "Invoice No"},
                       {"NETT", "Net Amt"},
                       {"TAX", "Tax Amt"},
                       {"TOTAL", "Total Amt"},
                       {"PDISCOUNT", "Discount"},
                       {"DUEDATE", "Due Date"},
                       {"ORDDATE", "Date Entered"},
                       {"POSTED", "Reconciled"},
                       {"REVERSED", "Void"},
                       {"REVERDATE", "Void Date"},
                       {"PAYREF", "Pay Reference"},
                       {"INVDATE", "Invoice Date"},
                       {"GLPOSTDATE", "GL Post Date"},
                       {"INVOICE_TYPE", "Invoice Type"}},
                      true);
  def.AddField("EGROUP", "Pay ID", false);
  // The sums run over the rows shown, so voided payments count in them when they are included.
  coreui::FormatDVFields(def, {"NETT", "TAX", "TOTAL", "PDISCOUNT"}, coreui::dfCurrency, ui::TSummaryKind::skSum);
}

}  // namespace payment_dv

using namespace payment_dv;

TfrmPaymentDetailsDataView::TfrmPaymentDetailsDataView(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPaymentDetailsDataView");
  SetCaption("Payment Details");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(740);
  const auto click = [this] { UpdateVisibility(); };
  Buttons = coreui::MakeDVButtons(this, this, true, "btnView");
  Date = coreui::MakeDateGroup(this, this,
                               {"gbPmtDate", "rbPmtDateAll", "rbPmtDateOne", "rbPmtDateRange", "lblPmtDateFrom",
                                "edtPmtDateFrom", "lblPmtDateThru", "edtPmtDateThru"},
                               "Payment Date", 8, 8, 400, click);
  // Derives a group's control names from its stem: "Bank" gives gbBank, rbBankAll, rbBankOne,
  // edtBankOne and so on.
  const auto group = [&](const std::string& stem, const std::string& caption, int top) {
    return coreui::MakeValueGroup(this, this,
                                  {"gb" + stem, "rb" + stem + "All", "rb" + stem + "One", "edt" + stem + "One",
                                   "rb" + stem + "Some", "pnl" + stem + "Some", "chklst" + stem, "", ""},
                                  caption, 8, top, 400, click);
  };
  Bank = group("Bank", "Bank Account", 90);
  PaymentType = group("PmtType", "Payment Types", 286);
  Supplier = group("Supplier", "Supplier", 482);
  gbVoided = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbVoided", 8, 678, 400, 52);
  gbVoided->SetCaption("Voided Payments");
  chkIncludeVoided = coreui::PlaceControl<ui::TCheckBox>(this, gbVoided, "chkIncludeVoided", 10, 22, 300, 20);
  chkIncludeVoided->SetCaption("Include Voided Payments");

  // The control records can be taken only once the groups are built; the lookups, the checks and
  // BuildQuery all read the criteria through them.
  DateRec = Date.Controls();
  BankRec = Bank.Controls();
  PaymentTypeRec = PaymentType.Controls();
  SupplierRec = Supplier.Controls();
  BankLookup = coreui::MakeBoundLookup<TFrmPopDrpBankDVLook>(this, Bank.edt);
  // Each lookup is filtered by the groups above its own and never by those below: banks by date,
  // payment types by date and bank, suppliers by date, bank and type.
  BankLookup->Filters = {"P.PDDATE", DateRec, {}};
  PaymentTypeLookup = coreui::MakeBoundLookup<TFrmPopDrpPaymentTypeDVLook>(this, PaymentType.edt);
  PaymentTypeLookup->Filters = {"P.PDDATE", DateRec, {{"P.BANKCODE", BankRec}}};
  SuppLookup = coreui::MakeBoundLookup<TFrmPopDrpSuppDVLook>(this, Supplier.edt);
  SuppLookup->Filters = {"P.PDDATE", DateRec, {{"P.BANKCODE", BankRec}, {"P.PAYTYPE", PaymentTypeRec}}};
  // Leaving a group refreshes the list directly below it, and the refresh carries on down the
  // chain. Nothing depends on the supplier, so leaving that group only runs the checks.
  Date.gb->OnExit = coreui::DVGroupExit([this] { RefreshBankList(); });
  Bank.gb->OnExit = coreui::DVGroupExit([this] { RefreshPaymentTypeList(); });
  PaymentType.gb->OnExit = coreui::DVGroupExit([this] { RefreshSupplierList(); });
  Supplier.gb->OnExit = coreui::DVGroupExit([this] { ValidateCriteria(); });
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // The reset comes first because the refill reads the criteria it sets.
  ResetCriteria();
  RefreshBankList();
}

TfrmPaymentDetailsDataView::~TfrmPaymentDetailsDataView() {
  // Done while the lookups and the edits they are bound to still exist; the form's own components
  // go later, in the base destructor.
  coreui::UnbindLookups({BankLookup, PaymentTypeLookup, SuppLookup});
}

void TfrmPaymentDetailsDataView::ShowPaymentDetails() {
  ui::TOwned<TfrmPaymentDetailsDataView> form(coreui::TVyxForm::CreateSingleInstance<TfrmPaymentDetailsDataView>());
  form->ShowModal();
}

// Does not refill the pick lists, so callers follow it with RefreshBankList.
void TfrmPaymentDetailsDataView::ResetCriteria() {
  Date.Reset();
  for (const coreui::TDVValueGroup* g : {&Bank, &PaymentType, &Supplier}) g->Reset(true, true);
  chkIncludeVoided->SetChecked(false);
  UpdateVisibility();
}

void TfrmPaymentDetailsDataView::btnResetClick() {
  ResetCriteria();
  RefreshBankList();
}

void TfrmPaymentDetailsDataView::UpdateVisibility() {
  Date.UpdateVisibility();
  for (const coreui::TDVValueGroup* g : {&Bank, &PaymentType, &Supplier}) g->UpdateVisibility();
}

bool TfrmPaymentDetailsDataView::ValidateCriteria() {
  TDVCritValidator v;
  v.CheckDates(DateRec, "Payment Date", "From", "To");
  v.CheckGroup(BankRec, "Bank Account");
  v.CheckGroup(PaymentTypeRec, "Payment Type");
  v.CheckGroup(SupplierRec, "Supplier");
  return v.Report();
}

// Refills this list and then each one below, since a narrower choice here can change what they may
// offer. After a change of date, the banks are refilled first, then the types for those banks,
// then the suppliers. If a check fails, the lists stay as they were.
void TfrmPaymentDetailsDataView::RefreshBankList() {
  if (!ValidateCriteria()) return;
  coreui::RefillPickList(BankRec, *BankLookup);
  RefreshPaymentTypeList();
}

void TfrmPaymentDetailsDataView::RefreshPaymentTypeList() {
  if (!ValidateCriteria()) return;
  coreui::RefillPickList(PaymentTypeRec, *PaymentTypeLookup);
  RefreshSupplierList();
}

void TfrmPaymentDetailsDataView::RefreshSupplierList() {
  if (ValidateCriteria()) coreui::RefillPickList(SupplierRec, *SuppLookup);
}

void TfrmPaymentDetailsDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  coreui::RunDataView(Sessions, Buttons.btnView, [this] {
    // BuildQuery reads the controls when the view calls it, so the form has to outlive that call.
    coreui::TfrmDataViewGridScreen::ShowCustomDataView(DefineFields, [this](coreui::TDVSQL& sql) { BuildQuery(sql); });
  });
}

void TfrmPaymentDetailsDataView::BuildQuery(coreui::TDVSQL& sql) {
  coreui::AddDVColumns(sql, "P",
                       {"EXPENSENO", "PDDATE", "BANKCODE", "PAYTYPE", "CHECKNO", "SUPPLIER", "SINVOICENO", "NETT",
                        "TAX", "TOTAL", "PDISCOUNT", "DUEDATE", "ORDDATE"});
  // Folds null and any other value into 'F', so the column holds only T or F.
  sql.AddColumnAs("iif(P.POSTED = 'T', 'T', 'F')", "POSTED");
  sql.AddColumnAs("iif(P.REVERSED = 'T', 'T', 'F')", "REVERSED");
  coreui::AddDVColumns(sql, "P", {"REVERDATE", "PAYREF"});
  // The payment has an ORDDATE of its own, selected above as "Date Entered"; the invoice's date
  // needs another name to stand beside it.
  sql.AddColumnAs("H.ORDDATE", "INVDATE");
  sql.AddColumn("H.GLPOSTDATE");
  sql.AddColumnAs("iif(H.GENFROM = 'POInvoice', 'PO', 'Supplier')", "INVOICE_TYPE");
  sql.AddColumn("P.EGROUP");
  sql.AddFrom("EXPENSEHEAD", "H");
  // An inner join: one row per payment, and invoices without a payment do not appear.
  sql.AddJoin("EXPENSEPAID P", "P.EXPENSEHEADNO = H.EXPENSENO", "JOIN");
  // PDDATE carries the time of day: a day runs from its midnight to the next.
  for (const std::string& c : coreui::DateGroupConditions("P.PDDATE", DateRec)) sql.AddWhere(c);
  const struct {
    const char* Column;
    const char* Param;
    const coreui::TDVCritControls& Rec;
  } groups[] = {{"P.BANKCODE", "BANKCODE", BankRec},
                {"P.PAYTYPE", "PAYTYPE", PaymentTypeRec},
                {"P.SUPPLIER", "SUPPLIER", SupplierRec}};
  for (const auto& g : groups) {
    // A group set to all adds no condition. With one bank, some payment types and all suppliers,
    // the statement gets "P.BANKCODE = :BANKCODE" and a condition for the ticked types, but
    // nothing on P.SUPPLIER.
    const TDVFilterMode mode = coreui::ReadDVFilter(g.Rec).Mode;
    if (mode == TDVFilterMode::fmOne) sql.AddWhere(std::string(g.Column) + " = :" + g.Param);
    if (coreui::IsSome(mode)) sql.AddWhere(Sessions.SomeInCondition(g.Column, g.Rec));
  }
  // A payment is void only when marked so; older rows may hold 'F' there.
  if (!chkIncludeVoided->Checked()) sql.AddWhere("coalesce(P.REVERSED, 'F') <> 'T'");
  // A parameter exists only where the loop above added "= :name", so the same mode test guards
  // setting its value.
  for (const auto& g : groups)
    if (coreui::ReadDVFilter(g.Rec).Mode == TDVFilterMode::fmOne)
      sql.ParamByName(g.Param).SetAsString(g.Rec.edtOne->Text());
}

}  // namespace purchasing
