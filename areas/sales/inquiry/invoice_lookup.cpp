/*
 * Builds the SQL of a lookup that lists orders once per invoice, and runs the popup around it. The
 * criteria class supplies columns, joins, sort order and key test to the inherited lookup. The
 * form adds a delayed search while the user types and arrow keys that move through the list from
 * the search edit. After the popup is accepted, GetChosenOrderNo reads the order number from the
 * chosen row.
 */
#include "areas/sales/inquiry/invoice_lookup.h"

#include <utility>

#include "core/data/sql/sql_utils.h"
#include "platform/ui/model/timer.h"

namespace sales {

// The invoice number first (the key), then the order's columns.
void TInvoiceCrit::DefineColumns() {
  AddColumn("INVUNINO", "Invoice No");
  TSOCrit::DefineColumns();
}

std::vector<std::string> TInvoiceCrit::ListColumns() const {
  return {"I.INVUNINO", "SO.JOBTYPE", "SO.JOBNO", "SO.JOBNAME", "SO.JOBSTATS", "SO.SCUSTNAME", "SO.PONUMBER",
          "SO.CONTRACT"};
}

// Inner joins: an order without invoices, or whose sold-to customer has no row, is not listed.
void TInvoiceCrit::AddFromClause(bool) {
  Builder().AddFrom("JOBS", "SO");
  Builder().AddJoin("JOBTYPE T", "T.JOBTYPE = SO.JOBTYPE", "JOIN");
  Builder().AddJoin("CUST C", "C.CUSTNAME = SO.SCUSTNAME", "JOIN");
  Builder().AddJoin("INVOICE I", "I.JOBNO = SO.JOBNO", "JOIN");
}

void TInvoiceCrit::AddListOrder() {
  Builder().AddOrderBy("SO.JOBNO desc");
  Builder().AddOrderBy("I.SERNO desc");
}

std::vector<std::string> TInvoiceCrit::SearchColumns() const {
  return {"SO.JOBNO", "SO.SCUSTNAME", "SO.PONUMBER", "I.INVUNINO"};
}

// Reuses the shared builder, hence the Clear first. The joins are those of the list, so an invoice
// whose order fails a join counts as 0 here too.
void TInvoiceCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFromClause(false);
  b.AddWhere("I.INVUNINO = " + core::SqlStr(key));
  sql = b.GetSQL();
}

TFrmPopDrpInvoiceLook::TFrmPopDrpInvoiceLook(ui::TComponent* owner) : coreui::TFrmPopDrpSOLook(owner) {
  SetCaption("Invoice Lookup");
  SetWidth(800);
  timEditChange = new ui::TTimer(this);
  timEditChange->SetInterval(300);
  timEditChange->SetEnabled(false);
  timEditChange->OnTimer = [this](ui::TComponent*) { timEditChangeTimer(); };
  edtSearch->OnChange = [this](ui::TComponent*) { edtChange(); };
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { edtKeyDown(key, shift); };
}

void TFrmPopDrpInvoiceLook::ResetCriteria() {
  for (ui::TCheckBox* box : {chkOrdered, chkInvoiced, chkFinished, chkClosed}) {
    // The click handler is taken off while the box is ticked and put back after, so setting four
    // boxes doesn't run it four times.
    auto handler = std::exchange(box->OnClick, nullptr);
    box->SetChecked(true);
    box->OnClick = std::move(handler);
  }
  // Casting to a reference throws if the criteria are of another class; CreateCriteria provides
  // the right one.
  auto& c = dynamic_cast<TInvoiceCrit&>(Criteria());
  c.Ordered = c.Invoiced = c.Finished = c.Closed = true;
  coreui::TFrmPopDrpSOLook::ResetCriteria();
}

// Switching the timer off and on restarts its 300 ms: changes at 0, 200 and 400 ms lead to one
// search at about 700 ms.
void TFrmPopDrpInvoiceLook::edtChange() {
  if (IsSearchBusy() || !Showing()) return;
  timEditChange->SetEnabled(false);
  timEditChange->SetEnabled(true);
}

void TFrmPopDrpInvoiceLook::timEditChangeTimer() {
  // Stops itself, so one pause in typing gives one search.
  timEditChange->SetEnabled(false);
  SearchContains(edtSearch->Text());
}

void TFrmPopDrpInvoiceLook::edtKeyDown(int& key, ui::TShiftState shift) {
  if (key == ui::vk::Return) {
    key = 0;
    Accept();
    return;
  }
  if (key == ui::vk::Up || key == ui::vk::Down) {
    const bool down = key == ui::vk::Down;
    key = 0;
    if (!qryList.Active() || qryList.IsEmpty()) return;
    if (down && !qryList.Eof()) {
      qryList.Next();
      // Stepping past the end is undone by going back to the last row, so a row stays current for
      // Accept.
      if (qryList.Eof()) qryList.Last();
    } else if (!down && !qryList.Bof()) {
      qryList.Prior();
    }
    if (grdList->CanFocus()) grdList->SetFocus();
    return;
  }
  edtSearchKeyDown(key, shift);
}

std::string TFrmPopDrpInvoiceLook::GetChosenOrderNo() {
  std::string text;
  GetFieldText("JOBNO", text);
  return text;
}

}  // namespace sales
