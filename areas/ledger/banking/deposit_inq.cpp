/*
 * Lists the payments behind one bank deposit or one merchant account transfer in a read-only grid.
 * ShowDetails creates the form, sets Number, calls LoadRows and then shows it. LoadRows fills the
 * memory table through AddRow, and PrepareColumns adapts the columns to the kind of details. The
 * merchant form inherits the grid and table and replaces only the loading and the column setup.
 */
#include "areas/ledger/banking/deposit_inq.h"

#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

// Writes a number for use inside SQL text with up to ten decimals and no trailing zeros: 1234
// gives "1234" and 12.5 gives "12.5".
std::string SqlNumber(double n) { return base::FormatFloat("0.##########", n); }

}  // namespace

// Defines the columns for both forms, including those that one of them hides.
TfrmDepositInq::TfrmDepositInq(ui::TComponent* owner) : coreui::TVyxForm(owner), memRows("memRows") {
  SetName("frmDepositInq");
  SetCaption("Deposit Details");
  SetBounds(0, 0, 900, 420);
  memRows.FieldDefs.Add("INVUNINO", db::TFieldType::ftString, 14);
  memRows.FieldDefs.Add("PAYDATE", db::TFieldType::ftDateTime);
  memRows.FieldDefs.Add("TYPES", db::TFieldType::ftString, 10);
  memRows.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 50);
  memRows.FieldDefs.Add("PAYREF", db::TFieldType::ftString, 25);
  memRows.FieldDefs.Add("GROSS", db::TFieldType::ftFloat);
  memRows.FieldDefs.Add("FEES", db::TFieldType::ftFloat);
  memRows.FieldDefs.Add("AMOUNT", db::TFieldType::ftFloat);
  memRows.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  dsRows.SetDataSet(&memRows);

  ui::TPanel* bottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 790, 8, 84);
  v = MakeDataGrid(*this, this, "v", "Payments Listing", dsRows, ui::TAlign::alClient);
  // Names each column "col" plus its field. Only the money columns ask for a sum in the footer.
  auto column = [&](const std::string& field, const std::string& caption, int width, bool sum) {
    ui::TGridColumn* c = v->CreateColumn(field, caption, "col" + field);
    c->SetWidth(width);
    c->ReadOnly = true;
    if (sum) {
      c->FooterKind = ui::TSummaryKind::skSum;
      c->FooterFormat = "$,0.00;-$,0.00";
    }
  };
  column("INVUNINO", "Invoice No", 90, false);
  column("PAYDATE", "Pay Date", 120, false);
  column("TYPES", "Pay Type", 80, false);
  column("DESCRIPT", "Description", 130, false);
  column("PAYREF", "Pay Reference", 120, false);
  column("GROSS", "Cust Payment", 90, true);
  column("FEES", "Fees", 80, true);
  column("AMOUNT", "Amount", 90, true);
  column("CUSTNAME", "Customer/Supplier", 160, false);
  // Opened once the grid has its columns, so that it makes none of its own.
  memRows.CreateDataSet();
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

TfrmDepositInq::~TfrmDepositInq() { memRows.Close(); }

// Returns null for an unknown field. The PrepareColumns methods use the result unchecked, so their
// field names must match the columns made in the constructor.
ui::TGridColumn* TfrmDepositInq::Column(const std::string& field) {
  for (int i = 0; i < v->ColumnCount(); ++i)
    if (v->Columns(i)->FieldName() == field) return v->Columns(i);
  return nullptr;
}

// Takes most values as variants so that a column without a meaning for a row can be passed as null
// and stay blank instead of showing 0 or an empty date.
void TfrmDepositInq::AddRow(const base::Variant& invUniNo, const base::Variant& payDate, const base::Variant& types,
                            const std::string& descript, const base::Variant& payRef, const base::Variant& gross,
                            const base::Variant& fees, const base::Variant& amount, const base::Variant& custName) {
  memRows.Append();
  memRows.FieldByName("INVUNINO").SetValue(invUniNo);
  memRows.FieldByName("PAYDATE").SetValue(payDate);
  memRows.FieldByName("TYPES").SetValue(types);
  memRows.FieldByName("DESCRIPT").SetAsString(descript);
  memRows.FieldByName("PAYREF").SetValue(payRef);
  memRows.FieldByName("GROSS").SetValue(gross);
  memRows.FieldByName("FEES").SetValue(fees);
  memRows.FieldByName("AMOUNT").SetValue(amount);
  memRows.FieldByName("CUSTNAME").SetValue(custName);
  memRows.Post();
}

// Gathers the deposit's rows from three places: customer payments on invoices, customer deposits
// and bank transfers. GROSS and FEES are null for all of them, and only AMOUNT is filled.
void TfrmDepositInq::LoadRows() {
  const std::string n = SqlNumber(Number);
  const base::Variant null = base::Variant::Null();
  memRows.EmptyTable();
  // Payments without a payment group and those of type Discount are left out. A payment also needs
  // its invoice, since the two tables are joined on REFNO.
  auto p = core::OpenRoutineQuery(
      "select I.INVUNINO, P.PAYDATE, P.TYPES, P.DESCRIPT, P.PAYREF, P.AMOUNT, I.CUSTNAME from PAYMENT P, INVOICE I "
      "where P.DEPOSITNO = " +
      n + " and I.REFNO = P.REFNO and (P.PGROUP is not null) and (P.TYPES <> 'Discount')");
  for (; !p->Eof(); p->Next())
    AddRow(p->FieldByName("INVUNINO").Value(), p->FieldByName("PAYDATE").Value(), p->FieldByName("TYPES").Value(),
           p->FieldByName("DESCRIPT").AsString(), p->FieldByName("PAYREF").Value(), null, null,
           p->FieldByName("AMOUNT").Value(), p->FieldByName("CUSTNAME").Value());
  p->Close();
  auto d = core::OpenRoutineQuery(
      "select DEPOSITNO, DEPOSITDATE, TYPES, DEPOSITAMOUNT, DEPOSITREF, BANKCODE, MATCH, POSTED, UNIID, CUSTNAME from "
      "CUSTDEPOSIT where BANKDEP_UNO = " +
      n);
  for (; !d->Eof(); d->Next()) {
    const std::string depositNo = base::Trim(d->FieldByName("DEPOSITNO").AsString());
    // INVUNINO holds 14 characters: the prefix takes 6, which leaves 8 for the deposit number.
    AddRow(std::string("Dep#: ") + depositNo.substr(0, 8), d->FieldByName("DEPOSITDATE").Value(),
           d->FieldByName("TYPES").Value(), "Customer Deposit", d->FieldByName("DEPOSITREF").Value(), null, null,
           d->FieldByName("DEPOSITAMOUNT").Value(), d->FieldByName("CUSTNAME").Value());
  }
  d->Close();
  // The outer join keeps transfers that have no batch detail; their BATCH and DES_ are then null.
  auto b = core::OpenRoutineQuery(
      "select BT.TRANSDATE, BT.TYPES, BT.AMOUNT, BT.TRANSREF, BT.BANKCODE, BT.MATCH, BT.POSTED, BT.UNIID, "
      "BT.SUPPNAME, BD.BATCH, BD.DES_ from BANKTRANSFER BT left outer join BATCHDET BD on (BD.ID = BT.BATCHDET_ID) "
      "where BT.BANKDEP_UNO = " +
      n);
  for (; !b->Eof(); b->Next()) {
    // A SuppInv row is shown as an account transfer with its own reference and supplier. Any other
    // type is shown as a journal entry, described by its batch. Its prefix takes 5 characters, so
    // 9 of the batch number fit into the 14.
    if (b->FieldByName("TYPES").AsString() == "SuppInv")
      AddRow(std::string(), b->FieldByName("TRANSDATE").Value(), b->FieldByName("TYPES").Value(), "Account Transfer",
             b->FieldByName("TRANSREF").Value(), null, null, b->FieldByName("AMOUNT").Value(),
             b->FieldByName("SUPPNAME").Value());
    else
      AddRow(std::string("JE#: ") + base::Trim(b->FieldByName("BATCH").AsString()).substr(0, 9),
             b->FieldByName("TRANSDATE").Value(), b->FieldByName("TYPES").Value(), "Journal Entry",
             b->FieldByName("DES_").Value(), null, null, b->FieldByName("AMOUNT").Value(), std::string());
  }
  b->Close();
  // The rows were added source by source; sorting by pay date mixes them into one sequence.
  memRows.SortOn("PAYDATE");
  memRows.First();
}

// The two hidden columns are the ones LoadRows leaves null.
void TfrmDepositInq::PrepareColumns() {
  SetCaption("Deposit Details");
  Column("GROSS")->SetVisible(false);
  Column("FEES")->SetVisible(false);
}

// The base constructor has already built everything under the deposit form's name, so only the
// name and caption are replaced.
TfrmMerchTsfrInq::TfrmMerchTsfrInq(ui::TComponent* owner) : TfrmDepositInq(owner) {
  SetName("frmMerchTsfrInq");
  SetCaption("Merchant Account Transfer Details");
}

// Here one stored procedure supplies all rows, with gross, fees and net total. Invoice number and
// type are passed as null because PrepareColumns hides those columns.
void TfrmMerchTsfrInq::LoadRows() {
  const base::Variant null = base::Variant::Null();
  memRows.EmptyTable();
  auto q = core::OpenRoutineQuery("select * from BK_GET_MERCH_TRANSF_DTL(" + SqlNumber(Number) + ") order by PAYDATE");
  for (; !q->Eof(); q->Next())
    AddRow(null, q->FieldByName("PAYDATE").Value(), null,
           q->FieldByName("SOURCE").AsString() == "PAYMENT" ? "Customer Payment" : "Customer Deposit",
           q->FieldByName("PAYREF").Value(), q->FieldByName("GROSS").Value(), q->FieldByName("FEES").Value(),
           q->FieldByName("TOTAL").Value(), q->FieldByName("CUSTNAME").Value());
  q->Close();
  memRows.SortOn("PAYDATE");
  memRows.First();
}

// The reverse of the deposit layout: gross and fees are shown, and the amount becomes what is left
// as the net transfer.
void TfrmMerchTsfrInq::PrepareColumns() {
  SetCaption("Merchant Account Transfer Details");
  Column("INVUNINO")->SetVisible(false);
  Column("TYPES")->SetVisible(false);
  Column("CUSTNAME")->SetCaption("Customer");
  Column("AMOUNT")->SetCaption("Net Transfer");
  Column("GROSS")->SetVisible(true);
  Column("FEES")->SetVisible(true);
}

namespace {

template <class T>
void ShowDetails(double number) {
  // When a form of this type is already open it is activated and nothing is loaded.
  if (coreui::TVyxForm::ActivateInstance<T>()) return;
  T* form = coreui::TVyxForm::CreateSingleInstance<T>();
  // Number must be set before LoadRows, which puts it into its queries.
  form->Number = number;
  form->LoadRows();
  form->Show();
}

}  // namespace

void ShowDepositDetails(double depositNo) { ShowDetails<TfrmDepositInq>(depositNo); }
void ShowMerchTsfrDetails(double transferNo) { ShowDetails<TfrmMerchTsfrInq>(transferNo); }

}  // namespace ledger
