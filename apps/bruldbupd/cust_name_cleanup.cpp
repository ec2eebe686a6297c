/*
 * Finds customers whose names are equal in upper case, shows them with counts of their related
 * rows, and merges each group into the one the user ticks. LoadDuplicates fills an in-memory table
 * that the grid edits, CheckChoice tests the ticks, and btnMergeClick passes each unwanted name
 * with the kept one to MergeInto. The kCounts table drives the dataset fields, the grid columns
 * and the count queries, but MergeInto has its own list of statements, so a newly counted table
 * has to be added there too. Result turns true once a merge has run to its end.
 */
#include "apps/bruldbupd/cust_name_cleanup.h"

#include <vector>

#include "apps/bruldbupd/fix_queries.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace {

// Shared by the GL count and the GL update, so the number shown covers the same sources as the
// rows moved.
const char* const kSalesGlSources =
    "('SalesCostofGoods', 'SalesInvTax', 'SalesInvoices', 'SalesPaymentTax', 'SalesPayments')";

// Field names both the dataset field and the grid column. Sql must take the customer name as :N
// and return a single number; CanMerge chooses the band and has no effect on what MergeInto does.
struct TCountColumn {
  const char *Field, *Caption, *Sql;
  bool CanMerge;
};

// In the order of the grid's bands: what moves to the kept customer, then what is deleted with the others.
const TCountColumn kCounts[] = {
    {"CONTACTCOUNT", "Contacts", "select count(*) from CCONTACTS where CUSTNAME = :N", true},
    {"DELIVERYCOUNT", "Delivery Addresses", "select count(*) from CUSTDEL where CUSTNAME = :N", true},
    {"DOCCOUNT", "Documents", "select count(*) from CUSTDOC where CUSTID = :N", true},
    {"SOCOUNT", "Sales Orders",
     "select count(CUSTNAME) from JOBS where CUSTNAME = :N or SCUSTNAME = :N or CUSTDELNAME = :N", true},
    {"SHIPMENTCOUNT", "Shipments", "select count(*) from SHIPMASTER where CUSTDELNAME = :N", true},
    {"INVOICECOUNT", "Invoices", "select count(CUSTNAME) from INVOICE where CUSTNAME = :N or SCUSTNAME = :N", true},
    {"PAYMENTCOUNT", "Payments", "select count(*) from PAYMASTER where CUSTOMER = :N", true},
    {"DEPOSITCOUNT", "Deposits", "select count(*) from CUSTDEPOSIT where CUSTNAME = :N", true},
    {"GLCOUNT", "GL Entries", nullptr, true},
    {"LEDGERCOUNT", "Ledger Entries",
     "select count(REFID1) from LEDGERTRANS where (REFID1 = :N and REFTYPE1 = 'CUSTOMER') or "
     "(REFID3 = :N and REFTYPE3 = 'CUSTOMER')",
     true},
    {"SERVICEASSETCOUNT", "Service Assets", "select count(*) from ASSET where CUSTOMER = :N", true},
    {"CONTRACTCOUNT", "Customer Contracts", "select count(*) from CUSTCONT where CUST = :N", false},
    {"ITEMCOUNT", "Cust / Item Pricing Rules", "select count(*) from CUSTITEM where ACUST = :N", false},
    {"DESCCOUNT", "Cust / Descriptor Pricing Rules", "select count(*) from CUSTDESC where ACUST = :N", false},
    {"ITEMXREFCOUNT", "Item XRefs", "select count(*) from XITEMCODES where CORSNAME = :N and XTYPE = 'Customer'",
     false},
};

std::string CountSql(const TCountColumn& c) {
  // The GL entry has no Sql of its own because its text is put together with the shared source
  // list at run time.
  if (c.Sql) return c.Sql;
  return std::string("select count(*) from GLFILE where REFID1 = :N and SOURCEREF in ") + kSalesGlSources;
}

// Must return exactly one column, as LoadDuplicates also uses it inside an "in (...)". "Acme" and
// "ACME" both become ACME, giving one group with a count of 2.
const char* const kDuplicateNamesSql =
    "select upper(CUSTNAME) from CUST group by upper(CUSTNAME) having count(*) > 1";

// The message box would take a single "&" for an accelerator.
std::string DoubledAmpersands(const std::string& text) { return base::StringReplace(text, "&", "&&", base::rfReplaceAll); }

}  // namespace

TfrmCustNameCleaup::TfrmCustNameCleaup(ui::TComponent* owner, db::TDatabase* database)
    : coreui::TVyxForm(owner), database_(database) {
  SetName("frmCustNameCleaup");
  SetCaption("Database Update Issue: Duplicate Customer Names Found");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 1100, 520);
  // The fields have to be defined before CreateDataSet builds the table from them. CUSTNAMEUPPER
  // is the group key and gets no grid column.
  memCustomers.FieldDefs.Add("KEEP", db::TFieldType::ftString, 1);
  memCustomers.FieldDefs.Add("CUSTNAME", db::TFieldType::ftString, 50);
  memCustomers.FieldDefs.Add("CUSTNAMEUPPER", db::TFieldType::ftString, 50);
  for (const TCountColumn& c : kCounts) memCustomers.FieldDefs.Add(c.Field, db::TFieldType::ftInteger);
  memCustomers.CreateDataSet();
  dsCustomers.SetDataSet(&memCustomers);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 130);
  pnlButtons->SetColor(ui::clBtnFace);
  btnAbort = coreui::MakeButton(this, pnlButtons, "btnAbort", "Abort Update", "", 8, 8, 114);
  btnMerge = coreui::MakeButton(this, pnlButtons, "btnMerge", "Merge Customers", "", 8, 40, 114);
  // Closing this way leaves Result false, which stands for an aborted update.
  btnAbort->OnClick = [this](ui::TComponent*) { Close(); };
  btnMerge->OnClick = [this](ui::TComponent*) { btnMergeClick(); };
  pnlHeading = coreui::MakePanel(this, this, "pnlHeading", ui::TAlign::alTop, 30);
  pnlHeading->SetCaption("Duplicate Customers");
  pnlHeading->SetColor(ui::clRed);

  grdCustomers = ui::Create<ui::TDBGrid>(this);
  grdCustomers->SetName("grdCustomers");
  grdCustomers->SetParent(this);
  grdCustomers->SetAlign(ui::TAlign::alClient);
  grdCustomers->SetDataSource(&dsCustomers);
  grdCustomers->ShowFooter = true;
  const int customers = grdCustomers->AddBand("Duplicate Customers");
  const int canMerge = grdCustomers->AddBand("Can Merge");
  const int cannotMerge = grdCustomers->AddBand("Cannot Merge");
  // KEEP is the one column left editable; it holds "T" or "F" as text.
  ui::TGridColumn* keep = grdCustomers->CreateColumn("KEEP", "Keep", "grdCustomersKEEP");
  keep->Kind = ui::TColumnKind::ckCheck;
  keep->BandIndex = customers;
  ui::TGridColumn* name = grdCustomers->CreateColumn("CUSTNAME", "Customer Name", "grdCustomersCUSTNAME");
  name->ReadOnly = true;
  name->BandIndex = customers;
  name->FooterKind = ui::TSummaryKind::skCount;
  for (const TCountColumn& c : kCounts) {
    ui::TGridColumn* column = grdCustomers->CreateColumn(c.Field, c.Caption, std::string("grdCustomers") + c.Field);
    column->ReadOnly = true;
    column->BandIndex = c.CanMerge ? canMerge : cannotMerge;
    column->FooterKind = ui::TSummaryKind::skSum;
  }
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

// Members are destroyed before the base class, so without this the grid would still point to
// dsCustomers after it is gone.
TfrmCustNameCleaup::~TfrmCustNameCleaup() { grdCustomers->SetDataSource(nullptr); }

// Dereferences database_, so the form needs a real database despite the null default of its
// constructor.
bool TfrmCustNameCleaup::HasDuplicates() { return HasRow(*database_, kDuplicateNamesSql); }

bool TfrmCustNameCleaup::Run(db::TDatabase* database) {
  return RunFixScreen(database, "TfrmCustNameCleaup", &TfrmCustNameCleaup::HasDuplicates);
}

void TfrmCustNameCleaup::FormShow() {
  // A second show must not reload the list, as LoadDuplicates empties the table and would lose the
  // user's ticks.
  if (shown_) return;
  shown_ = true;
  LoadDuplicates();
  ui::MessageDlg(
      "Update Alert: Duplicate Customer records found\r\n\r\nThis issue must be addressed before proceding with the "
      "update.\r\n\r\nYou may wish to abort the update and investigate these records further before continuing with "
      "the update.  \r\n\r\nIf necessary, you may use this utility to merge some data from two duplicate Customer "
      "records while possibly deleting data that is unable to be merged.  In the following screen, you must choose "
      "which Customer records to keep.",
      ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void TfrmCustNameCleaup::LoadDuplicates() {
  memCustomers.EmptyTable();
  db::TQuery names;
  names.SetDatabase(database_);
  // Sorting by the upper-case name first puts the members of a group next to each other, which
  // CheckChoice relies on.
  names.SQL = std::string("select CUSTNAME, upper(CUSTNAME) from CUST where upper(CUSTNAME) in (") +
              kDuplicateNamesSql + ") order by 2, 1";
  names.Open();
  db::TQuery count;
  count.SetDatabase(database_);
  for (; !names.Eof(); names.Next()) {
    const std::string name = names.Fields(0).AsString();
    memCustomers.Append();
    // Nothing is ticked in advance, so the user has to decide for every group.
    memCustomers.FieldByName("KEEP").SetAsString("F");
    memCustomers.FieldByName("CUSTNAME").SetAsString(name);
    memCustomers.FieldByName("CUSTNAMEUPPER").SetAsString(names.Fields(1).AsString());
    // Runs one query per column and customer: with the 15 entries of kCounts, two customers take
    // 30 queries.
    for (const TCountColumn& c : kCounts) {
      count.SQL = CountSql(c);
      count.ParamByName("N").SetAsString(name);
      count.Open();
      memCustomers.FieldByName(c.Field).SetAsInteger(count.Fields(0).AsInteger());
      count.Close();
    }
    memCustomers.Post();
  }
  names.Close();
  memCustomers.First();
}

// Walks the sorted rows once, counting ticks per group. With ACME ticked F, T and then BOLT ticked
// F, F, ACME passes when BOLT begins and BOLT is refused after the loop.
std::string TfrmCustNameCleaup::CheckChoice() {
  std::string group;
  int kept = 0;
  auto noneKept = [&] {
    return "You must select one record for each Customer duplicate to keep.  Customer \"" + DoubledAmpersands(group) +
           "\" has no records selected.";
  };
  for (memCustomers.First(); !memCustomers.Eof(); memCustomers.Next()) {
    const std::string upper = memCustomers.FieldByName("CUSTNAMEUPPER").AsString();
    // A new name means the previous group is complete, so this is the point to report that it had
    // no tick.
    if (upper != group) {
      if (!group.empty() && kept == 0) return noneKept();
      group = upper;
      kept = 0;
    }
    // The counter rises only on ticked rows, so the second tick in a group is refused at once.
    if (memCustomers.FieldByName("KEEP").AsString() == "T" && ++kept == 2)
      return "You must select only one record for each Customer duplicate to keep.  Customer \"" +
             DoubledAmpersands(group) + "\" has too many records selected.";
  }
  // The last group has no following row to trigger the check inside the loop.
  if (!group.empty() && kept == 0) return noneKept();
  return {};
}

void TfrmCustNameCleaup::btnMergeClick() {
  // Posts a tick that is still being edited, so that CheckChoice sees it.
  memCustomers.CheckBrowseMode();
  if (const std::string refusal = CheckChoice(); !refusal.empty()) {
    ui::MessageDlg(refusal, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  try {
    // Each pass settles one group: it finds a ticked row, merges the others into it and removes
    // the whole group from the list, so the loop ends when the list is empty.
    while (!memCustomers.IsEmpty()) {
      if (!memCustomers.Locate("KEEP", base::Variant(std::string("T")))) break;
      const std::string kept = memCustomers.FieldByName("CUSTNAME").AsString();
      const std::string group = memCustomers.FieldByName("CUSTNAMEUPPER").AsString();
      // The names are copied out first because Locate and Delete move the cursor that this scan
      // uses.
      std::vector<std::string> others;
      for (memCustomers.First(); !memCustomers.Eof(); memCustomers.Next())
        if (memCustomers.FieldByName("CUSTNAMEUPPER").AsString() == group &&
            memCustomers.FieldByName("CUSTNAME").AsString() != kept)
          others.push_back(memCustomers.FieldByName("CUSTNAME").AsString());
      for (const std::string& other : others) {
        MergeInto(other, kept);
        // Removed only after MergeInto returns, so a customer whose merge failed stays listed for
        // the next attempt.
        if (memCustomers.Locate("CUSTNAME", base::Variant(other))) memCustomers.Delete();
      }
      // The kept row goes last. If a merge throws, its tick is still there, and another click
      // passes CheckChoice and carries on with the remaining names.
      if (memCustomers.Locate("CUSTNAME", base::Variant(kept))) memCustomers.Delete();
    }
  } catch (const std::exception& e) {
    // What ran stays done and the merged rows stay gone from the list; the user may merge again or abort.
    ui::MessageDlg(std::string("TfrmCustNameCleaup error: Error while merging records.\r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Also reached with an empty list, which counts as success.
  Result = true;
  Close();
}

// Each statement stands alone: the update runs on a working copy, which a failed update throws away.
void TfrmCustNameCleaup::MergeInto(const std::string& oldName, const std::string& newName) {
  // The new name comes first in the parameters because SET stands before WHERE in the text. A
  // condition is appended as it is and must begin with " and": the first LEDGERTRANS call gives
  // "update LEDGERTRANS set REFID1 = ? where REFID1 = ? and REFTYPE1 = 'CUSTOMER'".
  const auto move = [&](const std::string& table, const std::string& column, const std::string& condition = {}) {
    database_->Execute("update " + table + " set " + column + " = ? where " + column + " = ?" + condition,
                       {newName, oldName});
  };
  move("ASSET", "CUSTOMER");
  move("CCONTACTS", "CUSTNAME");
  // Delivery addresses also carry the customer's CUSTID, so it is taken from the kept customer's
  // record, or set to an empty string if none is found. "first 1" keeps the subquery to one row,
  // and the three marks take new, new and old name.
  database_->Execute(
      "update CUSTDEL set CUSTNAME = ?, CUSTID = coalesce((select first 1 CUSTID from CUST where CUSTNAME = ?), '') "
      "where CUSTNAME = ?",
      {newName, newName, oldName});
  move("CUSTDEPOSIT", "CUSTNAME");
  move("CUSTDOC", "CUSTID");
  move("GLFILE", "REFID1", std::string(" and SOURCEREF in ") + kSalesGlSources);
  // REFID1 and REFID3 may refer to something other than a customer, so the matching type column
  // limits each update.
  move("LEDGERTRANS", "REFID1", " and REFTYPE1 = 'CUSTOMER'");
  move("LEDGERTRANS", "REFID3", " and REFTYPE3 = 'CUSTOMER'");
  // These rows move without being counted in the grid.
  move("JOBDETL", "BILLCUST");
  // One order can name different customers in its three columns, so each is updated by itself.
  move("JOBS", "CUSTNAME");
  move("JOBS", "SCUSTNAME");
  move("JOBS", "CUSTDELNAME");
  move("INVOICE", "CUSTNAME");
  move("INVOICE", "SCUSTNAME");
  move("PAYMASTER", "CUSTOMER");
  move("SHIPMASTER", "CUSTDELNAME");
  // Each condition takes exactly one parameter, the old name. CUST comes last, so a failure on the
  // way leaves the old customer in place and HasDuplicates still finds the pair. CUSTDISC, CUSTUDF
  // and TEMPBALANCE are deleted without a count in the grid.
  const std::pair<const char*, const char*> deletes[] = {
      {"CUSTCONT", "CUST = ?"},      {"CUSTDESC", "ACUST = ?"},      {"CUSTITEM", "ACUST = ?"},
      {"XITEMCODES", "CORSNAME = ? and XTYPE = 'Customer'"},        {"CUSTDISC", "CUSTNAME = ?"},
      {"CUSTUDF", "CUSTNAME = ?"},   {"TEMPBALANCE", "CUSTNAME = ?"}, {"CUST", "CUSTNAME = ?"}};
  for (const auto& [table, where] : deletes)
    database_->Execute(std::string("delete from ") + table + " where " + where, {oldName});
}

}  // namespace dbupd
