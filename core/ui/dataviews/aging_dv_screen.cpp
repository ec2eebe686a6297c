/*
 * Asks for the criteria of an ageing report on one kind of party and opens the matching data view.
 * A TAgingParty supplies the words, field names, procedure and view kinds, so nothing in the code
 * is tied to one kind. The View button validates the input, picks the view from the radio buttons
 * and hands over a callback that builds the detail or summary query; the Add and Set helpers at
 * the end supply the parts of such a query. The party drop-down reads the same procedure to list
 * parties with their open totals on the chosen date.
 */
#include "core/ui/dataviews/aging_dv_screen.h"

#include <utility>

#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace coreui {

// ---- the party drop-down

void TAgingPartyCrit::AssignTo(TLookupCriteria& dest) const {
  // The base part is copied whatever the type of the target; the party and date only when it is of
  // this class too. Party is a pointer, so both criteria then share one description.
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TAgingPartyCrit*>(&dest); d && d != this) {
    d->Party = Party;
    d->AsOfDate = AsOfDate;
  }
}

bool TAgingPartyCrit::SameFilters(const TLookupCriteria& other) const {
  const auto* o = dynamic_cast<const TAgingPartyCrit*>(&other);
  // Compares the address of the party description, not its contents, which holds for criteria made
  // by the same lookup. A changed as-of date makes the filters differ, since the open totals
  // depend on it.
  return o && o->Party == Party && o->AsOfDate.value == AsOfDate.value;
}

void TAgingPartyCrit::DefineColumns() {
  AddColumn(Party->Column, Party->Word + " Name");
  AddColumn("OPENAMOUNT", "Open Amount").DisplayFormat = "#,0.00";
}

void TAgingPartyCrit::Build(bool count) {
  auto& b = Builder();
  b.Clear();
  const std::string party = "A." + Party->Column;
  if (count) {
    // The procedure can return several rows for a party, while the list shows one. A customer with
    // three open invoices must count as 1, not 3, to agree with the grouped list.
    b.AddColumn("COUNT(distinct " + party + ")");
  } else {
    b.AddColumn(party);
    // COALESCE makes a party whose amounts are all null show 0 instead of null.
    b.AddColumnAs("SUM(COALESCE(A.OPENAMOUNT, 0))", "OPENAMOUNT");
  }
  // The arguments stand in the order used by AddAgingFrom. The list ages by invoice date with
  // fixed periods whatever the screen says, as it reads only the party and OPENAMOUNT.
  b.AddFrom(Party->Procedure + "('', " + core::SqlDate(AsOfDate) + ", 'I', 30, 60, 90)", "A");
  if (Mode == smContains) {
    if (!base::Trim(ContainsText).empty()) b.AddWhere(ContainingCondition(party, ContainsText));
  } else {
    b.AddWhere(BeginsWithCondition(party, GetKeyText()));
  }
  // The count must stay ungrouped, or it would return a row of 1 for each party instead of one
  // total.
  if (!count) {
    b.AddGroupBy(party);
    b.AddOrderBy(party);
  }
}

void TAgingPartyCrit::BuildListCountSql(std::string& sql) {
  Build(true);
  sql = Builder().GetSQL();
}

// Looks the key up in the party's own table, not in the ageing procedure, so a party with nothing
// open is still found. It reuses the shared builder and replaces whatever statement that held.
void TAgingPartyCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  b.AddFrom(Party->Table, "P");
  b.AddWhere(KeyEqualsCondition("P." + Party->Column, key));
  sql = b.GetSQL();
}

// The date picker is not owned and is read later, in CopyFlagsTo, so it must live as long as the
// lookup. It may be null.
TFrmPopDrpAgingPartyLook::TFrmPopDrpAgingPartyLook(ui::TComponent* owner, const TAgingParty& party,
                                                   const ui::TDateTimePicker* asOfDate)
    : TFrmPopDrpSQLLookup(owner), party_(party), asOfDate_(asOfDate) {
  SetCaption(party.Word + " Lookup");
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpAgingPartyLook::CreateCriteria() {
  auto c = std::make_unique<TAgingPartyCrit>();
  // Set before AfterConstruction, because DefineColumns and the query methods follow this pointer
  // without a check. It points into the lookup, so the criteria must not outlive it.
  c->Party = &party_;
  c->AfterConstruction();
  CopyFlagsTo(*c);
  return c;
}

void TFrmPopDrpAgingPartyLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  if (auto* c = dynamic_cast<TAgingPartyCrit*>(&criteria); c && asOfDate_) c->AsOfDate = asOfDate_->Date();
}

// ---- the screen

namespace aging_dv {

ui::TGroupBox* Box(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, const std::string& caption,
                   int top, int height) {
  auto* gb = PlaceControl<ui::TGroupBox>(owner, parent, name, 8, top, 340, height);
  gb->SetCaption(caption);
  return gb;
}

ui::TRadioButton* Radio(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                        const std::string& caption, int left, int top, int width) {
  auto* rb = PlaceControl<ui::TRadioButton>(owner, parent, name, left, top, width, 20);
  rb->SetCaption(caption);
  return rb;
}

// The edit accepts 0, so the lower limit of 1 day is left to ValidateCriteria.
ui::TSpinEdit* DaysEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top) {
  auto* e = PlaceControl<ui::TSpinEdit>(owner, parent, name, left, top, 60, 24);
  e->MinValue = 0;
  e->MaxValue = 99999;
  return e;
}

}  // namespace aging_dv

using namespace aging_dv;

TfrmAgingDataView::TfrmAgingDataView(ui::TComponent* owner, TAgingParty party)
    : TVyxForm(owner), Party(std::move(party)) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  Buttons = MakeDVButtons(this, this, true, "btnView");
  auto* gbAsOf = Box(this, this, "gbAsOfDate", " As of Date ", 8, 56);
  edtAsOfDate = PlaceControl<ui::TDateTimePicker>(this, gbAsOf, "edtAsOfDate", 10, 22, 130, 24);

  auto* gbParty = Box(this, this, "gb" + Party.Stem, " " + Party.Word + " ", 70, 76);
  rbPartyAll = Radio(this, gbParty, "rb" + Party.Stem + "All", "All", 10, 20, 50);
  rbPartyOne = Radio(this, gbParty, "rb" + Party.Stem + "One", "One", 10, 46, 50);
  edtParty = PlaceControl<ui::TButtonEdit>(this, gbParty, Party.Edit, 66, 44, 260, 24);
  edtParty->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"});

  auto* gbAgeBy = Box(this, this, "gbAgeBy", " Age By ", 152, 48);
  rbAgeInvoiceDate = Radio(this, gbAgeBy, "rbAgeInvoiceDate", "Invoice Date", 10, 20, 120);
  rbAgeDueDate = Radio(this, gbAgeBy, "rbAgeDueDate", "Due Date", 150, 20, 120);
  chkPastDueOnly = PlaceControl<ui::TCheckBox>(this, this, "chkPastDueOnly", 16, 206, 320, 20);
  chkPastDueOnly->SetCaption("Only include past-due invoices");
  lblMinPastDueDays =
      MakeLabel(this, this, "lblMinPastDueDays", "Minimum number of days past due for inclusion", 16, 234, 260);
  edtMinPastDueDays = DaysEdit(this, this, "edtMinPastDueDays", 280, 230);

  // With the periods shown, the next box starts at 262 + 62 = 324 and the client height is 382;
  // without them it moves up to 262 and the height is 320.
  int top = 262;
  gbAgingPeriods = Box(this, this, "gbAgingPeriods", " Aging Periods ", top, 56);
  edtAgeMax1 = DaysEdit(this, gbAgingPeriods, "edtAgeMax1", 10, 22);
  edtAgeMax2 = DaysEdit(this, gbAgingPeriods, "edtAgeMax2", 90, 22);
  edtAgeMax3 = DaysEdit(this, gbAgingPeriods, "edtAgeMax3", 170, 22);
  // The edits are created even when hidden, because SetAgingParams reads them in either case.
  gbAgingPeriods->SetVisible(Party.PeriodsShown);
  if (Party.PeriodsShown) top += 62;
  auto* gbAgingType = Box(this, this, "gbAgingType", " Aging Type ", top, 48);
  rbSummaryAging = Radio(this, gbAgingType, "rbSummaryAging", "Summary", 10, 20, 100);
  rbDetailAging = Radio(this, gbAgingType, "rbDetailAging", "Detail", 150, 20, 100);
  SetClientWidth(460);
  SetClientHeight(top + 58);

  ResetCriteria();
  // The handlers go on once the defaults are set: checking by code fires OnClick.
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{
           rbPartyAll, rbPartyOne, rbAgeInvoiceDate, rbAgeDueDate, chkPastDueOnly, rbSummaryAging, rbDetailAging})
    c->OnClick = [this](ui::TComponent*) { UpdateVisibility(); };
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // Made after the edit and the date picker, since it is bound to the one and keeps a pointer to
  // the other.
  PartyLookup = MakeBoundLookup<TFrmPopDrpAgingPartyLook>(this, edtParty, Party, edtAsOfDate);
  // The open totals belong to the as-of date: entering the edit reads them again.
  edtParty->OnEnter = [this](ui::TComponent*) { PartyLookup->ClearSearch(); };
}

TfrmAgingDataView::~TfrmAgingDataView() { UnbindLookups({PartyLookup}); }

void TfrmAgingDataView::ResetCriteria() {
  edtAsOfDate->SetDate(DVToday());
  rbPartyAll->SetChecked(true);
  edtParty->SetText({});
  rbAgeInvoiceDate->SetChecked(true);
  chkPastDueOnly->SetChecked(false);
  edtMinPastDueDays->SetValue(1);
  edtAgeMax1->SetValue(30);
  edtAgeMax2->SetValue(60);
  edtAgeMax3->SetValue(90);
  rbDetailAging->SetChecked(true);
  // Needed at the end because during construction the OnClick handlers are not attached yet, so
  // nothing else would set the visibility.
  UpdateVisibility();
}

void TfrmAgingDataView::UpdateVisibility() {
  edtParty->SetVisible(rbPartyOne->Checked());
  chkPastDueOnly->SetVisible(Detail() && ByDueDate());
  const bool minimum = MinimumApplies();
  lblMinPastDueDays->SetVisible(minimum);
  edtMinPastDueDays->SetVisible(minimum);
}

// Hiding the past-due box does not uncheck it. If it is ticked and the user switches to Summary,
// the tick remains, so the other two conditions are tested here again.
bool TfrmAgingDataView::MinimumApplies() const { return Detail() && ByDueDate() && chkPastDueOnly->Checked(); }

// Stops at the first failed check, so the user sees one message at a time. Periods of 30, 60 and
// 90 pass; 30, 30 and 90 fail because 30 is not less than 30. Hidden periods are not checked.
bool TfrmAgingDataView::ValidateCriteria() {
  if (edtAsOfDate->IsNull()) return DVCritError("A valid As of Date is required.");
  if (rbPartyOne->Checked() && base::Trim(edtParty->Text()).empty())
    return DVCritError("A " + Party.Word + " must be selected.");
  if (MinimumApplies() && edtMinPastDueDays->IntValue() < 1)
    return DVCritError("The minimum number of past due days must be 1 or more.");
  // Periods out of order would put an amount in no bucket or in two.
  if (Party.PeriodsShown && !(edtAgeMax1->IntValue() >= 1 && edtAgeMax1->IntValue() < edtAgeMax2->IntValue() &&
                              edtAgeMax2->IntValue() < edtAgeMax3->IntValue()))
    return DVCritError("Each aging period must be at least 1 day and longer than the one before it.");
  return true;
}

TDVDefKind TfrmAgingDataView::ChosenView() const {
  if (!Detail()) return ByDueDate() ? Party.SummByDueDate : Party.SummByInvDate;
  if (!ByDueDate()) return Party.DetByInvDate;
  // Reached only for detail by due date, so a tick left over from an earlier choice has no effect
  // on the other views.
  return chkPastDueOnly->Checked() ? Party.DetByDueDatePastDue : Party.DetByDueDate;
}

void TfrmAgingDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  // Taken now, along with ChosenView, so that the callback builds the kind of query that belongs
  // to the chosen view.
  const bool detail = Detail();
  Buttons.btnView->SetEnabled(false);
  // The destructor enables the button again on every way out, including an exception while the
  // view is opened.
  struct TEnable {
    ui::TButton* b;
    ~TEnable() { b->SetEnabled(true); }
  } enable{Buttons.btnView};
  TfrmDataViewGridScreen::ShowDataViewOfClass(ChosenView(), [this, detail](TDVSQL& sql) {
    if (detail)
      BuildDetailQuery(sql);
    else
      BuildSummaryQuery(sql);
  });
}

void TfrmAgingDataView::AddDetailAgingColumns(TDVSQL& sql, const std::string& keyColumn) const {
  sql.AddColumn("A." + keyColumn);
  sql.AddColumn("A." + Party.Column);
  AddDVColumns(sql, "A",
               {"INVOICE_NO", "INVDATE", "DUEDATE", "INVAMOUNT", "PAIDAMOUNT", "OPENAMOUNT", "AGE", "TERMSDESC",
                "PHONE", "TRADINGNAME", "AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4"});
}

void TfrmAgingDataView::AddSummaryAgingColumns(TDVSQL& sql) const {
  sql.AddGroupedColumn("A." + Party.Column, {});
  // Each sum is given the name of its source column, because the view finds its fields by these
  // names.
  for (const char* c : {"AGEDAMT_CURRENT", "AGEDAMT_1", "AGEDAMT_2", "AGEDAMT_3", "AGEDAMT_4", "OPENAMOUNT"})
    sql.AddColumnAs("SUM(COALESCE(A." + std::string(c) + ", 0))", c);
  // These stand beside sums without being summed, so SQL requires them in the grouping.
  AddDVColumns(sql, "A", {"PHONE", "TRADINGNAME"}, true);
}

void TfrmAgingDataView::AddAgingFrom(TDVSQL& sql) const {
  sql.AddFrom(Party.Procedure + "(:" + Party.PartyParam + ",:ASOFDATE,:AGEBY,:AGEMAX1,:AGEMAX2,:AGEMAX3)", "A");
}

void TfrmAgingDataView::AddMinimumDays(TDVSQL& sql) const {
  // The parameter exists only if this condition is added, which is why SetAgingParams sets it
  // under the same test.
  if (MinimumApplies()) sql.AddWhere("A.AGE >= :MINPASTDUEDAYS");
}

void TfrmAgingDataView::SetAgingParams(TDVSQL& sql) const {
  sql.ParamByName("ASOFDATE").SetAsDate(edtAsOfDate->Date());
  // The radio button decides, not the text: a name left in the hidden edit after switching back to
  // All is ignored.
  sql.ParamByName(Party.PartyParam).SetAsString(rbPartyOne->Checked() ? base::Trim(edtParty->Text()) : "");
  sql.ParamByName("AGEBY").SetAsString(ByDueDate() ? "D" : "I");
  // The limits are passed even when the periods are hidden; they then hold the 30, 60 and 90 from
  // ResetCriteria.
  sql.ParamByName("AGEMAX1").SetAsInteger(edtAgeMax1->IntValue());
  sql.ParamByName("AGEMAX2").SetAsInteger(edtAgeMax2->IntValue());
  sql.ParamByName("AGEMAX3").SetAsInteger(edtAgeMax3->IntValue());
  if (MinimumApplies()) sql.ParamByName("MINPASTDUEDAYS").SetAsInteger(edtMinPastDueDays->IntValue());
}

}  // namespace coreui
