/*
 * Builds the SQL of the sales-order, quote and template lookups and the filter controls that feed
 * it. The order and quote forms copy their tick boxes and customer into a criteria object, whose
 * Build puts mode conditions, tables and order into one Builder; the same path with a COUNT column
 * gives the number of rows. Mode chooses between the typed search text with its filters and a
 * plain number prefix. The forms keep the customer filter in their own fields and write it into
 * the criteria when it changes or the criteria are reset. The order form unhooks a box's handler
 * while code ticks it, so that this does not start a search.
 */
#include "core/ui/lookups/so_lookups.h"

#include <algorithm>

#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/drop_down.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

namespace coreui {

namespace {

// The internal order types never listed, whatever letter case they were written in.
void AddNoInternalTypes(core::TSelectBuilder& b) {
  // Both conditions read alias T, so the statement must join JOBTYPE under that name. After an
  // outer join they also drop orders without a type row, since a comparison with NULL is not true.
  b.AddWhere("UPPER(T.JOBTYPE) <> UPPER('INCOME')");
  b.AddWhere("UPPER(T.JOBTYPE) <> UPPER('Counter')");
}

// The form is the owner and the given control the parent. No handler is set here, because the
// order form hooks OnClick and the quote form OnMouseUp.
ui::TCheckBox* FilterBox(TFrmPopDrpSQLLookup* form, ui::TWinControl* parent, const std::string& name,
                         const std::string& caption, int left, int width) {
  auto* box = new ui::TCheckBox(form);
  box->SetName(name);
  box->SetParent(parent);
  box->SetCaption(caption);
  box->SetBounds(left, 2, width, 17);
  return box;
}

// The strip is 22 pixels high, which just holds the order form's combo box (top 1, height 21) and
// the filter boxes (top 2, height 17).
ui::TPanel* ControlsPanel(TFrmPopDrpSQLLookup* form) {
  auto* panel = new ui::TPanel(form);
  panel->SetName("pnlCtrls");
  panel->SetParent(form);
  panel->SetBounds(0, 0, form->Width(), 22);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetAlign(ui::TAlign::alBottom);
  return panel;
}

}  // namespace

// ---- TStackPanel

TStackPanel::TStackPanel(ui::TWinControl* panel) {
  // The children are recorded once, so a control added to the panel later is not arranged. The
  // pointers are not owned and the controls must outlive this object.
  for (int i = 0; i < panel->ControlCount(); ++i) {
    ui::TControl* control = panel->Controls(i);
    entries_.emplace_back(control, control->Left());
  }
}

void TStackPanel::Arrange(int startLeft, int gap) {
  // Hidden controls go back too; they are not packed below and would otherwise keep a place from
  // an earlier arrangement.
  for (auto& [control, left] : entries_) control->SetLeft(left);
  std::vector<std::pair<ui::TControl*, int>> visible;
  for (const auto& entry : entries_)
    if (entry.first->Visible()) visible.push_back(entry);
  // The recorded left decides the order, not the order in which the children were created; the
  // stable sort keeps controls with the same left in panel order.
  std::stable_sort(visible.begin(), visible.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  int left = startLeft;
  // With start 8 and gap 8, a first control 44 wide stands at 8, a second 120 wide at 60, and the
  // third begins at 188.
  for (auto& [control, initial] : visible) {
    control->SetLeft(left);
    left += control->Width() + gap;
  }
}

// ---- TSOCrit

TSOJobsCrit::TSOJobsCrit() {
  PageSize = 500;
  CaseSensitive = false;
}

// Count and list go through the same mode conditions, so the count agrees with the rows the list
// can bring. Only the columns, the flag for the FROM clause and the order differ.
void TSOJobsCrit::Build(bool count) {
  auto& b = Builder();
  b.Clear();
  if (count)
    b.AddColumn("COUNT(*)");
  else
    for (const std::string& c : ListColumns()) b.AddColumn(c);
  // Must come before AddFromClause: the mode conditions begin by emptying the WHERE text, which
  // would wipe out the customer condition that TSOCrit adds with its joins.
  AddModeWhere();
  AddFromClause(!count);
  if (!count) AddListOrder();
}

// A separate virtual step, so that derived criteria can sort otherwise; a count leaves it out.
void TSOJobsCrit::AddListOrder() { Builder().AddOrderBy("SO.JOBNO"); }

// Also serves the key list through BuildKeyListCountSql; Mode decides which conditions are
// counted.
void TSOJobsCrit::BuildListCountSql(std::string& sql) {
  Build(true);
  sql = Builder().GetSQL();
}

// Whether a job of the number exists with its type (and, for orders, its customer), whatever the filters.
void TSOJobsCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  AddFromClause(false);
  // The number must be equal here, unlike the prefix match of the lists: key 12 does not accept
  // order 123.
  b.AddWhere("SO.JOBNO = " + core::SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

// A destination of another kind receives only the base part. A new filter field has to be added
// here, in SameFilters and in the form's CopyFlagsTo, or copies lose it and a change of it goes
// unnoticed.
void TSOCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TSOCrit*>(&dest); d && d != this) {
    d->Ordered = Ordered;
    d->Invoiced = Invoiced;
    d->Finished = Finished;
    d->Closed = Closed;
    d->Customer = Customer;
    d->SOType = SOType;
  }
}

// Criteria of another kind are never the same. The search text is compared along with the filters.
bool TSOCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSOCrit*>(&other);
  return o && TLookupCriteria::SameFilters(other) && o->Ordered == Ordered && o->Invoiced == Invoiced &&
         o->Finished == Finished && o->Closed == Closed && o->Customer == Customer &&
         o->ContainsText == ContainsText && o->SOType == SOType;
}

// The names are the result fields of ListColumns without their alias, so a column shown here must
// also be selected there.
void TSOCrit::DefineColumns() {
  AddColumn("JOBNO", "SO Number");
  AddColumn("JOBNAME", "SO Description");
  AddColumn("JOBSTATS", "Status");
  AddColumn("SCUSTNAME", "Customer Name");
  AddColumn("PONUMBER", "Cust PO Number");
  AddColumn("JOBTYPE", "SO Type");
}

void TSOCrit::AddFromClause(bool list) {
  // A list of all customers reads the orders in number order and stops at its page: outer joins keep the
  // engine walking the orders first, and the conditions drop the orders without a type or customer row as inner
  // joins do. One customer's orders are few: read through the customer index and sorted.
  list = list && base::Trim(Customer).empty();
  // A page for a blank customer gets LEFT JOIN; a count, or a page for customer AB, gets JOIN.
  const std::string join = list ? "LEFT JOIN" : "JOIN";
  Builder().AddFrom("JOBS", "SO");
  Builder().AddJoin("JOBTYPE T", "T.JOBTYPE = SO.JOBTYPE", join);
  Builder().AddJoin("CUST C", "C.CUSTNAME = SO.SCUSTNAME", join);
  // Only the customer needs this test: the CLASSGROUP condition of AddModeWhere already fails for
  // an order whose type row is missing.
  if (list) Builder().AddWhere("C.CUSTNAME IS NOT NULL");
}

// Contains mode applies the text, customer, status and type filters. Key mode leaves these out, so
// a typed number finds its order whatever boxes are ticked; both modes exclude quotes and the
// internal types.
void TSOCrit::AddModeWhere() {
  auto& b = Builder();
  b.SetWhereText({});
  b.AddWhere("T.CLASSGROUP = 'Sales Orders'");
  b.AddWhere("SO.ISQUOTE = 'F'");
  if (Mode == smContains) {
    const std::string text = GetContainsText();
    if (!base::Trim(text).empty()) {
      // The wildcard stands only at the end, so the text must begin a column. AB gives
      // (upper(SO.JOBNO) LIKE 'AB%' or upper(SO.SCUSTNAME) LIKE 'AB%' or upper(SO.PONUMBER) LIKE
      // 'AB%'); without the brackets the or parts would escape the other conditions.
      const std::string like = core::SqlStr(text + "%");
      std::string any;
      for (const std::string& column : SearchColumns())
        any += (any.empty() ? "(" : " or ") + ("upper(" + column + ") LIKE " + like);
      b.AddWhere(any + ")");
    }
    if (!base::Trim(Customer).empty()) b.AddWhere("SO.SCUSTNAME LIKE " + core::SqlStr(base::Trim(Customer) + "%"));
    // Ordered and Closed alone give IN with ORDERED and CLOSED. An order in some fifth status is
    // not listed even with all four boxes ticked.
    base::TStringList statuses;
    if (Ordered) statuses.Add("ORDERED");
    if (Invoiced) statuses.Add("INVOICED");
    if (Finished) statuses.Add("FINISHED");
    if (Closed) statuses.Add("CLOSED");
    // No status ticked lists nothing: a status no order has stands in for the empty list.
    if (statuses.Count() == 0) statuses.Add("FAKE_STATUS_THAT_CAUSES_EMPTY_GRID");
    b.AddWhere("SO.JOBSTATS IN (" + core::JoinSingleQuotedStrings(statuses) + ")");
    AddNoInternalTypes(b);
    // The type must match exactly, while the customer above needs only to begin with the given
    // name.
    if (!base::Trim(SOType).empty()) b.AddWhere("T.JOBTYPE = " + core::SqlStr(SOType));
  } else {
    b.AddWhere(KeyColumn() + " LIKE " + core::SqlStr(GetKeyText() + "%"));
    AddNoInternalTypes(b);
  }
}

// SO.CONTRACT has no grid column; it is selected so that GetSelectedContract can read it from the
// chosen row.
std::vector<std::string> TSOCrit::ListColumns() const {
  return {"SO.JOBTYPE", "SO.JOBNO", "SO.JOBNAME", "SO.JOBSTATS", "SO.SCUSTNAME", "SO.PONUMBER", "SO.CONTRACT"};
}

// ---- TFrmPopDrpSOLook

TFrmPopDrpSOLook::TFrmPopDrpSOLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Sales Order Lookup");
  pnlCtrls = ControlsPanel(this);
  lblSOType = new ui::TLabel(this);
  lblSOType->SetName("lblSOType");
  lblSOType->SetParent(pnlCtrls);
  lblSOType->SetCaption("SO Type");
  lblSOType->SetBounds(8, 4, 44, 15);
  cbxSOTypes = new ui::TComboBox(this);
  cbxSOTypes->SetName("cbxSOTypes");
  cbxSOTypes->SetParent(pnlCtrls);
  cbxSOTypes->SetBounds(60, 1, 120, 21);
  chkOrdered = FilterBox(this, pnlCtrls, "chkOrdered", "Ordered", 190, 70);
  chkInvoiced = FilterBox(this, pnlCtrls, "chkInvoiced", "Invoiced", 270, 70);
  chkFinished = FilterBox(this, pnlCtrls, "chkFinished", "Finished", 350, 70);
  chkClosed = FilterBox(this, pnlCtrls, "chkClosed", "Closed", 430, 64);
  chkCustomer = FilterBox(this, pnlCtrls, "chkCustomer", "", 500, 200);
  // Hidden until SetCustomer gives it a name to show as its caption.
  chkCustomer->SetVisible(false);
  for (ui::TCheckBox* box : {chkOrdered, chkInvoiced, chkFinished, chkClosed})
    box->OnClick = [this](ui::TComponent*) { FilterClick(); };
  // The flag and the criteria are updated before FilterClick, so the choice is kept even when
  // FilterClick declines to search.
  chkCustomer->OnClick = [this](ui::TComponent*) {
    customerFilter_ = chkCustomer->Checked();
    ApplyCustomerFilter();
    FilterClick();
  };
  cbxSOTypes->OnChange = [this](ui::TComponent*) { FilterClick(); };
}

TFrmPopDrpSOLook::~TFrmPopDrpSOLook() = default;

void TFrmPopDrpSOLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  if (Host()) Host()->SetWidth(800);
  // Taken while the controls still stand at the positions set in the constructor, before
  // ArrangeFilters moves them.
  stack_ = std::make_unique<TStackPanel>(pnlCtrls);
  cbxSOTypes->Items().Clear();
  // Must stay the first item: CopyFlagsTo reads index 0 as no type filter.
  cbxSOTypes->Items().Add("(ALL)");
  // Leaves out the same types as AddNoInternalTypes; the two belong together, as a type offered
  // here but excluded there could only give an empty list.
  auto types = core::OpenRoutineQuery(
      "select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders' and UPPER(JOBTYPE) <> UPPER('INCOME') and "
      "UPPER(JOBTYPE) <> UPPER('Counter') order by JOBTYPE");
  for (; !types->Eof(); types->Next()) cbxSOTypes->Items().Add(types->Fields(0).AsString());
  types->Close();
  cbxSOTypes->SetItemIndex(0);
  ArrangeFilters();
}

void TFrmPopDrpSOLook::TickStatusesBeforePopup() {
  chkOrdered->SetChecked(true);
  chkInvoiced->SetChecked(true);
  chkFinished->SetChecked(true);
  chkClosed->SetChecked(false);
}

// Puts the default statuses back at each pop-up, so ticks from the last one do not survive. The
// base step runs last and finds the boxes already set.
void TFrmPopDrpSOLook::BeforePopup() {
  // Takes the handler out and leaves the box without one, so that ticking up to four boxes does
  // not call FilterClick for each; the handlers are put back below.
  const auto click = [this](ui::TCheckBox* box) { return std::exchange(box->OnClick, nullptr); };
  auto o = click(chkOrdered), i = click(chkInvoiced), f = click(chkFinished), c = click(chkClosed);
  TickStatusesBeforePopup();
  chkOrdered->OnClick = o;
  chkInvoiced->OnClick = i;
  chkFinished->OnClick = f;
  chkClosed->OnClick = c;
  ArrangeFilters();
  TFrmPopDrpSQLLookup::BeforePopup();
}

// Does nothing before InitForm has created the stack. Run it after showing or hiding a filter
// control to close or open its place.
void TFrmPopDrpSOLook::ArrangeFilters() {
  if (stack_) stack_->Arrange(8, 8);
}

// The criteria must be a TSOCrit or derived from it; the reference cast throws for another kind.
void TFrmPopDrpSOLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TSOCrit&>(criteria);
  c.Ordered = chkOrdered->Checked();
  c.Invoiced = chkInvoiced->Checked();
  c.Finished = chkFinished->Checked();
  c.Closed = chkClosed->Checked();
  const int i = cbxSOTypes->ItemIndex();
  // Index 0 is (ALL) and -1 means nothing selected; both give a blank type, which adds no
  // condition.
  c.SOType = i <= 0 ? std::string() : cbxSOTypes->Items()[i];
  c.Customer = customerFilter_ ? customer_ : std::string();
}

// The way back from criteria to controls, with the handlers lifted for the same reason as in
// BeforePopup. The customer is not read back, because the form's own fields hold it.
void TFrmPopDrpSOLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TSOCrit&>(Criteria());
  const std::pair<ui::TCheckBox*, bool> boxes[] = {
      {chkOrdered, c.Ordered}, {chkInvoiced, c.Invoiced}, {chkFinished, c.Finished}, {chkClosed, c.Closed}};
  for (auto [box, on] : boxes) {
    auto handler = std::exchange(box->OnClick, nullptr);
    box->SetChecked(on);
    box->OnClick = std::move(handler);
  }
  auto handler = std::exchange(cbxSOTypes->OnChange, nullptr);
  // A type that is not in the list gives -1 and shows as (ALL).
  const int i = c.SOType.empty() ? 0 : cbxSOTypes->Items().IndexOf(c.SOType);
  cbxSOTypes->SetItemIndex(i < 0 ? 0 : i);
  cbxSOTypes->OnChange = std::move(handler);
}

// The customer is written again after the base reset, so a filter set by the caller outlasts it.
void TFrmPopDrpSOLook::ResetCriteria() {
  TFrmPopDrpSQLLookup::ResetCriteria();
  ApplyCustomerFilter();
}

// A filter that is off is written as a blank name, which AddModeWhere reads as all customers.
void TFrmPopDrpSOLook::ApplyCustomerFilter() {
  dynamic_cast<TSOCrit&>(Criteria()).Customer = customerFilter_ ? customer_ : std::string();
}

void TFrmPopDrpSOLook::FilterClick() {
  if (IsSearchBusy() || !Showing()) return;
  RunSearch();
}

// Gives the name without switching the filter on. SetCustomer and SetCustomerFilter may come in
// either order, since both end by applying name and flag together. A blank name hides the box.
void TFrmPopDrpSOLook::SetCustomer(const std::string& customer) {
  customer_ = customer;
  chkCustomer->SetCaption(base::Trim(customer));
  chkCustomer->SetVisible(!chkCustomer->Caption().empty());
  ApplyCustomerFilter();
}

void TFrmPopDrpSOLook::SetCustomerFilter(bool on) {
  customerFilter_ = on;
  // The box's own handler would start a search, so it is lifted while the tick is set.
  auto handler = std::exchange(chkCustomer->OnClick, nullptr);
  chkCustomer->SetChecked(on);
  chkCustomer->OnClick = std::move(handler);
  ApplyCustomerFilter();
}

std::string TFrmPopDrpSOLook::SelectedText(const char* field) {
  std::string text;
  GetFieldText(field, text);
  return text;
}

std::string TFrmPopDrpSOLook::GetSelectedCustomer() { return SelectedText("SCUSTNAME"); }
std::string TFrmPopDrpSOLook::GetSelectedContract() { return SelectedText("CONTRACT"); }
std::string TFrmPopDrpSOLook::GetSelectedPONumber() { return SelectedText("PONUMBER"); }
std::string TFrmPopDrpSOLook::GetSelectedOrderNo() {
  std::string key;
  // An empty list has no current key, and the result stays blank.
  if (RowCount() > 0) GetKeyValue(key);
  return key;
}

// The boxes are hidden before the base step, which arranges only visible controls. With the widths
// set in the constructor, Invoiced then stands at 266 and the customer box can follow at 344.
void TFrmPopDrpSOOrderPickingLook::InitForm() {
  chkFinished->SetVisible(false);
  chkClosed->SetVisible(false);
  TFrmPopDrpSOLook::InitForm();
}

// Finished orders stay out of the picking list: its hidden box is never ticked.
void TFrmPopDrpSOOrderPickingLook::TickStatusesBeforePopup() {
  chkOrdered->SetChecked(true);
  chkInvoiced->SetChecked(true);
  chkFinished->SetChecked(false);
  chkClosed->SetChecked(false);
}

// ---- TSOQuoteCrit and TSOTemplateCrit

void TSOQuoteCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TSOQuoteCrit*>(&dest); d && d != this) {
    d->Quoted = Quoted;
    d->ClosedQuotes = ClosedQuotes;
    d->Customer = Customer;
  }
}

// The quote counterpart of TSOCrit::SameFilters, under the same rule: a new filter field must be
// compared here as well.
bool TSOQuoteCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSOQuoteCrit*>(&other);
  return o && TLookupCriteria::SameFilters(other) && o->Quoted == Quoted && o->ClosedQuotes == ClosedQuotes &&
         o->Customer == Customer && o->ContainsText == ContainsText;
}

void TSOQuoteCrit::DefineColumns() {
  AddColumn("JOBNO", "Quote Number").Width = 170;
  AddColumn("JOBNAME", "Name");
  AddColumn("JOBSTATS", "Status").Width = 120;
  AddColumn("SCUSTNAME", "Customer Name");
  AddColumn("JOBTYPE", "Quote Type");
}

std::vector<std::string> TSOQuoteCrit::ListColumns() const {
  return {"SO.JOBTYPE", "SO.JOBNO", "SO.JOBNAME", "SO.JOBSTATS", "SO.SCUSTNAME"};
}

// There is no customer join, so a quote whose customer has no CUST row is still listed and
// counted. Page and count therefore need no difference and the flag is ignored.
void TSOQuoteCrit::AddFromClause(bool) {
  Builder().AddFrom("JOBS", "SO");
  Builder().AddJoin("JOBTYPE T", "T.JOBTYPE = SO.JOBTYPE", "JOIN");
}

void TSOQuoteCrit::AddContainsWhere() {
  auto& b = Builder();
  b.AddWhere("T.CLASSGROUP = 'Sales Orders'");
  b.AddWhere("SO.ISQUOTE = 'T'");
  // The text is matched with the beginning of the quote number only, not with customer or PO
  // number as for orders.
  if (!base::Trim(ContainsText).empty()) b.AddWhere("SO.JOBNO LIKE " + core::SqlStr(GetContainsText() + "%"));
  if (!base::Trim(Customer).empty()) b.AddWhere("SO.SCUSTNAME LIKE " + core::SqlStr(base::Trim(Customer) + "%"));
  base::TStringList statuses;
  if (Quoted) statuses.Add("QUOTED");
  if (ClosedQuotes) statuses.Add("CLOSED");
  // With neither ticked the quotes of every status are listed.
  if (statuses.Count() > 0) b.AddWhere("SO.JOBSTATS IN (" + core::JoinSingleQuotedStrings(statuses) + ")");
}

// Status and customer are left out, so a typed number finds open and closed quotes alike.
void TSOQuoteCrit::AddKeyWhere() {
  Builder().AddWhere("T.CLASSGROUP = 'Sales Orders'");
  Builder().AddWhere("SO.ISQUOTE = 'T'");
  Builder().AddWhere("SO.JOBNO LIKE " + core::SqlStr(base::UpperCase(KeyText) + "%"));
}

// Empties the WHERE text, then leaves the conditions to two virtual steps. TSOTemplateCrit
// overrides just those and keeps this choice of mode and the FROM clause.
void TSOQuoteCrit::AddModeWhere() {
  Builder().SetWhereText({});
  if (Mode == smContains)
    AddContainsWhere();
  else
    AddKeyWhere();
}

// The inherited status and customer fields play no part in a template statement, so they are not
// compared.
bool TSOTemplateCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TSOTemplateCrit*>(&other);
  return o && o->ContainsText == ContainsText;
}

void TSOTemplateCrit::DefineColumns() {
  AddColumn("JOBNO", "Template Number").Width = 170;
  AddColumn("JOBNAME", "Name");
  AddColumn("JOBTYPE", "SO Type");
}

std::vector<std::string> TSOTemplateCrit::ListColumns() const { return {"SO.JOBTYPE", "SO.JOBNO", "SO.JOBNAME"}; }

// Templates are known by their status; unlike the quote conditions, ISQUOTE is not tested.
void TSOTemplateCrit::AddContainsWhere() {
  Builder().AddWhere("T.CLASSGROUP = 'Sales Orders'");
  Builder().AddWhere("SO.JOBSTATS = 'TEMPLATE'");
  if (!base::Trim(ContainsText).empty())
    Builder().AddWhere("SO.JOBNO LIKE " + core::SqlStr(GetContainsText() + "%"));
}

void TSOTemplateCrit::AddKeyWhere() {
  Builder().AddWhere("T.CLASSGROUP = 'Sales Orders'");
  Builder().AddWhere("SO.JOBSTATS = 'TEMPLATE'");
  Builder().AddWhere("SO.JOBNO LIKE " + core::SqlStr(base::UpperCase(KeyText) + "%"));
}

// ---- TFrmPopDrpSOQuoteLook and TFrmPopDrpSOTemplateLook

TFrmPopDrpSOQuoteLook::TFrmPopDrpSOQuoteLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("SO Quote Lookup");
  pnlCtrls = ControlsPanel(this);
  chkQuoted = FilterBox(this, pnlCtrls, "chkQuoted", "Quoted", 8, 64);
  chkClosed = FilterBox(this, pnlCtrls, "chkClosed", "Closed", 80, 64);
  chkCustomer = FilterBox(this, pnlCtrls, "chkCustomer", "", 152, 220);
  chkCustomer->SetVisible(false);
  // A tick set by code raises no mouse event, so this form can set its boxes without unhooking
  // handlers first.
  for (ui::TCheckBox* box : {chkQuoted, chkClosed, chkCustomer})
    box->OnMouseUp = [this, box](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { FilterMouseUp(box); };
}

void TFrmPopDrpSOQuoteLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  if (Host()) Host()->SetWidth(600);
}

// Each pop-up starts with open quotes only, set before the base step.
void TFrmPopDrpSOQuoteLook::BeforePopup() {
  chkQuoted->SetChecked(true);
  chkClosed->SetChecked(false);
  TFrmPopDrpSQLLookup::BeforePopup();
}

void TFrmPopDrpSOQuoteLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TSOQuoteCrit&>(criteria);
  c.Quoted = chkQuoted->Checked();
  c.ClosedQuotes = chkClosed->Checked();
  c.Customer = customerFilter_ ? customer_ : std::string();
}

void TFrmPopDrpSOQuoteLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TSOQuoteCrit&>(Criteria());
  chkQuoted->SetChecked(c.Quoted);
  chkClosed->SetChecked(c.ClosedQuotes);
}

void TFrmPopDrpSOQuoteLook::ResetCriteria() {
  TFrmPopDrpSQLLookup::ResetCriteria();
  ApplyCustomerFilter();
}

void TFrmPopDrpSOQuoteLook::ApplyCustomerFilter() {
  dynamic_cast<TSOQuoteCrit&>(Criteria()).Customer = customerFilter_ ? customer_ : std::string();
}

void TFrmPopDrpSOQuoteLook::SetCustomer(const std::string& customer) {
  customer_ = customer;
  chkCustomer->SetCaption(base::Trim(customer));
  chkCustomer->SetVisible(!chkCustomer->Caption().empty());
  ApplyCustomerFilter();
}

void TFrmPopDrpSOQuoteLook::SetCustomerFilter(bool on) {
  customerFilter_ = on;
  chkCustomer->SetChecked(on);
  ApplyCustomerFilter();
}

// The customer box must first pass its state to the flag and the criteria; the two status boxes
// are read straight from the controls by CopyFlagsTo.
void TFrmPopDrpSOQuoteLook::FilterMouseUp(ui::TCheckBox* box) {
  if (IsSearchBusy() || !Showing()) return;
  if (box == chkCustomer) SetCustomerFilter(chkCustomer->Checked());
  RunSearch();
}

TFrmPopDrpSOTemplateLook::TFrmPopDrpSOTemplateLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Sales Order Template Lookup");
}

void TFrmPopDrpSOTemplateLook::InitForm() {
  TFrmPopDrpSQLLookup::InitForm();
  if (Host()) Host()->SetWidth(600);
}

}  // namespace coreui
