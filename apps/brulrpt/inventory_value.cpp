/*
 * Prints an inventory value listing, either the value as of one date or the change between two,
 * from choices made in a window. SetUpWindow fills the filter boxes and settings from the database
 * and must run before PrintReport, which dereferences the filter controls. ShowChoices keeps the
 * dependent controls consistent after a click. PrintReport validates the choices, turns them into
 * one parameterised query in items_, builds the bands of printed_ over that query and previews
 * them. Event handlers bound to the bands then compute captions, visibility and transaction text
 * record by record while the report runs.
 */
#include "apps/brulrpt/inventory_value.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_line_report.h"
#include "apps/brulrpt/rpt_program.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/datetime.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Check;
using controls::Make;
using controls::MakeCaptioned;
using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Upper limits that PrintReport passes to ReadFilter; each chosen value becomes a query parameter
// of its own, so they also bound the number of parameters.
constexpr int kMaxValueCategories = 20, kMaxValueStatuses = 10;

// "$#,0" or "#,0", then a point and the decimals when there are any, for positive and (negative).
std::string DecimalsMask(const char* lead, int decimals) {
  std::string n = std::string(lead) + "#,0";
  if (decimals > 0) n += "." + std::string(static_cast<size_t>(decimals), '0');
  // With lead "$" and 2 decimals the result is "$#,0.00;($#,0.00)"; with no lead and 0 decimals it
  // is "#,0;(#,0)".
  return n + ";(" + n + ")";
}

// Builds one filter box: All/Some on the group box, and on an inner panel the check list with
// Include/Exclude. The prefix goes into the control names, so it has to differ between filters on
// the same form.
TCheckFilter MakeFilter(ui::TForm* form, const std::string& prefix, const std::string& caption, int left, int top,
                        const std::vector<std::string>& items) {
  TCheckFilter f;
  f.Group = MakeCaptioned<ui::TGroupBox>(form, form, "gb" + prefix, caption, left, top, 200, 190);
  f.All = MakeCaptioned<ui::TRadioButton>(form, f.Group, "rb" + prefix + "All", "All", 10, 18, 60);
  f.Some = MakeCaptioned<ui::TRadioButton>(form, f.Group, "rb" + prefix + "Some", "Some", 80, 18, 60);
  f.Panel = Make<ui::TPanel>(form, f.Group, "pnl" + prefix, 6, 40, 188, 146);
  f.Panel->SetCaption("");
  f.List = Make<ui::TCheckListBox>(form, f.Panel, "clb" + prefix, 2, 2, 184, 114);
  for (const std::string& item : items) f.List->Items().Add(item);
  // Include and Exclude have the panel as parent while All and Some have the group box, which
  // keeps the two pairs separate choices.
  f.Include = MakeCaptioned<ui::TRadioButton>(form, f.Panel, "rb" + prefix + "Include", "Include", 4, 122, 80);
  f.Exclude = MakeCaptioned<ui::TRadioButton>(form, f.Panel, "rb" + prefix + "Exclude", "Exclude", 96, 122, 80);
  f.Include->SetChecked(true);
  f.All->SetChecked(true);
  // Matches the initial choice of All; the click handlers that show and hide the panel are
  // attached only below.
  f.Panel->SetVisible(false);
  // The handlers keep copies of the control pointers because f is a local that is gone, or moved
  // to the caller, by the time a click arrives.
  ui::TPanel* panel = f.Panel;
  ui::TRadioButton* some = f.Some;
  for (ui::TRadioButton* rb : {f.All, f.Some})
    rb->OnClick = [panel, some](ui::TComponent*) { panel->SetVisible(some->Checked()); };
  return f;
}

// Runs a query and collects its first column, trimmed, in row order. No rows give an empty vector,
// which SetUpWindow relies on when there is no default currency.
std::vector<std::string> ReadList(db::TDatabase& database, const std::string& sql) {
  std::vector<std::string> out;
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText(sql);
  for (q.Open(); !q.Eof(); q.Next()) out.push_back(base::Trim(q.Fields(0).AsString()));
  return out;
}

// "include only: A, B." and the like, for the report's footer.
std::string FilterText(const std::string& what, const TCheckFilter& f, const std::vector<std::string>& chosen) {
  // An empty choice reads as "All." because it adds no condition to the query either. That covers
  // excluding nothing, and also the one-item report, which doesn't read the filters.
  if (!f.Some->Checked() || chosen.empty()) return what + ": All.";
  std::string list;
  for (const std::string& c : chosen) list += (list.empty() ? "" : ", ") + c;
  // With A and B checked under Exclude, "Categories" becomes "Categories - all except: A, B."
  return what + (f.Include->Checked() ? " - include only: " : " - all except: ") + list + ".";
}

}  // namespace

// Returns the checked entries in list order, not in the order they were clicked, and regardless of
// whether Some is chosen; ReadFilter tests that first.
std::vector<std::string> TCheckFilter::CheckedItems() const {
  std::vector<std::string> out;
  for (int i = 0; i < List->Items().Count(); ++i)
    if (List->Checked(i)) out.push_back(List->Items().Strings(i));
  return out;
}

// ---- Item pick dialog

TfrmSelItem::TfrmSelItem(db::TDatabase& database, ui::TComponent* owner)
    : TPickDialog(database, "frmSelItem", "Select Item",
                  "select ITEMCODE, DESCRIPT, CATEGORY, UOM from ITEM order by ITEMCODE",
                  {{"ITEMCODE", "Item ID"}, {"DESCRIPT", "Description"}, {"CATEGORY", "Category"}, {"UOM", "UOM"}}, 600,
                  400, owner) {
  OnPaint = [this](ui::TComponent*) { FormPaint(); };
}

// Puts off opening the item query until the first paint, so the constructor doesn't wait for the
// rows.
void TfrmSelItem::FormPaint() {
  if (opened_) return;
  // Set before the query opens, so a further paint during or after the opening doesn't open it
  // again; a failed opening isn't retried either.
  opened_ = true;
  ui::TCursorGuard wait(ui::crSQLWait);
  qryRows.Open();
}

// Copies the current row into the members that outlive the row position. The code is trimmed
// because it goes into an edit box and from there into the item condition.
void TfrmSelItem::TakeRow() {
  ItemCode = base::Trim(qryRows.FieldByName("ITEMCODE").AsString());
  Description = qryRows.FieldByName("DESCRIPT").AsString();
}

// Returns the picked item code, or an empty string when the dialog closes with any result but
// mrOk. The buttons beside the item edits take empty as a cancel and leave their text alone.
std::string TfrmSelItem::Execute(db::TDatabase& database) {
  TfrmSelItem dialog(database);
  return dialog.ShowModal() == ui::mrOk ? dialog.ItemCode : std::string();
}

// ---- The window

TfrmMainIVAL::TfrmMainIVAL(ui::TComponent* owner) : TfrmReportWindow("TfrmMainIVAL", "Inventory Value Report", owner) {
  SetClientWidth(840);
  SetClientHeight(480);
  gbDates = MakeCaptioned<ui::TGroupBox>(this, this, "gbDates", "Date Options ", 8, 8, 300, 110);
  rbAsOf = MakeCaptioned<ui::TRadioButton>(this, gbDates, "rbAsOf", "Value as of a date", 10, 18, 250);
  rbChange = MakeCaptioned<ui::TRadioButton>(this, gbDates, "rbChange", "Change in value between 2 dates", 10, 38, 250);
  lblDateFrom = MakeCaptioned<ui::TLabel>(this, gbDates, "lblDateFrom", "As of", 10, 64, 50);
  dtFrom = Make<ui::TDateTimePicker>(this, gbDates, "dtFrom", 64, 62, 110, 21);
  lblDateThru = MakeCaptioned<ui::TLabel>(this, gbDates, "lblDateThru", "Thru", 180, 64, 30);
  dtThru = Make<ui::TDateTimePicker>(this, gbDates, "dtThru", 180, 84, 110, 21);
  gbItems = MakeCaptioned<ui::TGroupBox>(this, this, "gbItems", "Item ID ", 316, 8, 300, 110);
  rbItemOne = MakeCaptioned<ui::TRadioButton>(this, gbItems, "rbItemOne", "One", 10, 18, 60);
  rbItemSome = MakeCaptioned<ui::TRadioButton>(this, gbItems, "rbItemSome", "Some", 80, 18, 60);
  rbItemAll = MakeCaptioned<ui::TRadioButton>(this, gbItems, "rbItemAll", "All", 150, 18, 60);
  lblItemFrom = MakeCaptioned<ui::TLabel>(this, gbItems, "lblItemFrom", "(From)", 10, 46, 50);
  edtItemFrom = Make<ui::TEdit>(this, gbItems, "edtItemFrom", 64, 44, 190, 21);
  btnItemFrom = MakeCaptioned<ui::TSpeedButton>(this, gbItems, "btnItemFrom", "...", 258, 44, 21, 21);
  lblItemThru = MakeCaptioned<ui::TLabel>(this, gbItems, "lblItemThru", "(Thru)", 10, 72, 50);
  edtItemThru = Make<ui::TEdit>(this, gbItems, "edtItemThru", 64, 70, 190, 21);
  btnItemThru = MakeCaptioned<ui::TSpeedButton>(this, gbItems, "btnItemThru", "...", 258, 70, 21, 21);
  btnItemFrom->OnClick = [this](ui::TComponent*) {
    const std::string code = TfrmSelItem::Execute(Database);
    if (!code.empty()) edtItemFrom->SetText(code);
  };
  btnItemThru->OnClick = [this](ui::TComponent*) {
    const std::string code = TfrmSelItem::Execute(Database);
    if (!code.empty()) edtItemThru->SetText(code);
  };
  rbSortItem = MakeCaptioned<ui::TRadioButton>(this, this, "rbSortItem", "Sort by item ID", 624, 12, 210);
  rbSortDescription =
      MakeCaptioned<ui::TRadioButton>(this, this, "rbSortDescription", "Sort by item description", 624, 32, 210);
  rbSortCategory =
      MakeCaptioned<ui::TRadioButton>(this, this, "rbSortCategory", "Sort/subtotal by category", 624, 52, 210);
  chkSubtotalsOnly = Check(this, this, "chkSubtotalsOnly", "Print category subtotals only", 640, 72, false, 190);
  chkDetail = Check(this, this, "chkDetail", "Print transaction detail", 624, 94, false, 210);
  chkZeroItems = Check(this, this, "chkZeroItems", "Include items with 0 value / 0 UOH", 624, 114, true, 210);
  // The caption wraps onto two lines before its box: on one it runs under the box.
  auto* lblQtyDecimals =
      MakeCaptioned<ui::TLabel>(this, this, "lblQtyDecimals", "Number of decimals for item  quantities", 624, 132, 168);
  lblQtyDecimals->AutoSize = false;
  lblQtyDecimals->WordWrap = true;
  lblQtyDecimals->SetBounds(624, 132, 168, 30);
  seQtyDecimals = Make<ui::TSpinEdit>(this, this, "seQtyDecimals", 796, 136, 40, 21);
  seQtyDecimals->MinValue = 0;
  seQtyDecimals->MaxValue = 6;
  // Two decimals is the starting choice; the value also decides when a quantity counts as zero,
  // not just how it is printed.
  seQtyDecimals->SetValue(2);
  btnValuationInfo = MakeCaptioned<ui::TButton>(this, this, "btnValuationInfo", "Info: Valuation", 624, 170, 120, 25);
  btnValuationInfo->SetHint("Info about GL Book Value vs (Unit Cost x UOH)");
  btnValuationInfo->OnClick = [this](ui::TComponent*) { ShowValuationInfo(); };
  btnPrint->SetHint("Print the report");
  btnExit->SetHint("Exit");
  // The defaults are set before the click handlers are attached below, and SetUpWindow calls
  // ShowChoices once the filters exist.
  rbAsOf->SetChecked(true);
  rbItemAll->SetChecked(true);
  rbSortItem->SetChecked(true);
  for (ui::TRadioButton* rb :
       {rbAsOf, rbChange, rbItemOne, rbItemSome, rbItemAll, rbSortItem, rbSortDescription, rbSortCategory})
    rb->OnClick = [this](ui::TComponent*) { ShowChoices(); };
  chkSubtotalsOnly->OnClick = [this](ui::TComponent*) { ShowChoices(); };
}

TfrmMainIVAL::~TfrmMainIVAL() = default;

// Gives the report of the last print that found items, else null. The window keeps ownership, and
// the pointer dies at the next print that gets past validation or when FreeWindowData runs.
rpt::TppReport* TfrmMainIVAL::Report() const { return printed_ ? &printed_->Report : nullptr; }

// Loads what needs the database: the currency symbol, the filter lists and the unit cost decimals.
// ShowChoices comes last because it also shows or hides the filter groups made here.
void TfrmMainIVAL::SetUpWindow() {
  const std::vector<std::string> symbol =
      ReadList(Database, "select first 1 CURSYMBOL from CURCODES where DEFAULTCUR = 'Y'");
  // Empty when no currency is marked as default; PrintReport then keeps the platform's own symbol.
  CompanyCurrencySymbol = symbol.empty() ? std::string() : symbol.front();
  dtFrom->SetDate(base::Date());
  dtThru->SetDate(base::Date());
  Categories = MakeFilter(this, "Category", "Item category ", 8, 126,
                          ReadList(Database, "select CATEGORY from ICATEG order by CATEGORY"));
  Statuses = MakeFilter(this, "Status", "Item status ", 214, 126,
                        ReadList(Database, "select ISTATUS from ITEMSTATUS order by ISTATUS"));
  // These captions are also data: PrintReport cuts them to their first letter, M or P, to compare
  // with MORP, so new wording must keep those initials.
  Sources = MakeFilter(this, "Source", "Mfg or Purch", 420, 126, {"Manufactured", "Purchased"});
  UnitCostDecimals = GetUnitCostDecimals(Database);
  ShowChoices();
}

// The listing goes first because it was built over the query in items_; the query must not
// disappear under it.
void TfrmMainIVAL::FreeWindowData() {
  printed_.reset();
  items_.reset();
  detail_.reset();
}

void TfrmMainIVAL::ShowValuationInfo() {
  ui::InformationBox(
      "The Book Value column is the sum of all transactions in an item for\rthe date range specified.  Thus the "
      "Book Value reported here\rshould match out to your balance sheet Inventory Asset account.");
}

// Derives visibility, enabling and forced values from the current choices, and can be called at
// any moment. The order of steps matters: choosing One forces the sort by item, which clears
// "subtotals only", which in turn makes the transaction detail available again.
void TfrmMainIVAL::ShowChoices() {
  const bool change = rbChange->Checked();
  lblDateFrom->SetCaption(change ? "From" : "As of");
  lblDateThru->SetVisible(change);
  dtThru->SetVisible(change);
  const bool one = rbItemOne->Checked(), some = rbItemSome->Checked();
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtItemFrom, btnItemFrom}) c->SetVisible(one || some);
  lblItemFrom->SetVisible(some);
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblItemThru, edtItemThru, btnItemThru})
    c->SetVisible(some);
  // Group is null until SetUpWindow has built the filters, hence the test. A single item is named
  // outright, so the filters have no use there.
  for (TCheckFilter* f : {&Categories, &Statuses, &Sources})
    if (f->Group) f->Group->SetVisible(!one);
  if (one) rbSortItem->SetChecked(true);
  rbSortDescription->SetEnabled(!one);
  rbSortCategory->SetEnabled(!one);
  // A single item is printed even when its value is zero; PrintReport applies the same rule.
  if (one) chkZeroItems->SetChecked(true);
  chkZeroItems->SetEnabled(!one);
  const bool byCategory = rbSortCategory->Checked();
  if (!byCategory) chkSubtotalsOnly->SetChecked(false);
  chkSubtotalsOnly->SetEnabled(byCategory);
  // Transactions belong to the item lines, which a report of subtotals alone doesn't print.
  if (chkSubtotalsOnly->Checked()) chkDetail->SetChecked(false);
  chkDetail->SetEnabled(!chkSubtotalsOnly->Checked());
}

// Puts the chosen values of one filter in values and returns whether printing may go on; false
// means a warning has already been shown. With All chosen it succeeds with an empty list.
bool TfrmMainIVAL::ReadFilter(TCheckFilter& f, int limit, const std::string& limitName, const std::string& noneText,
                              std::vector<std::string>& values) {
  values.clear();
  if (!f.Some->Checked()) return true;
  values = f.CheckedItems();
  // A limit of 0 means no limit, as used for the two item sources. With a limit of 20, 20 values
  // pass and 21 are refused.
  if (limit > 0 && static_cast<int>(values.size()) > limit) {
    ui::WarningBox("Please select " + std::to_string(limit) + " or fewer " + limitName + ".");
    return false;
  }
  // An empty list adds no condition to the query, so including nothing would print everything.
  // Excluding nothing is accepted, since there everything is the right answer.
  if (values.empty() && f.Include->Checked()) {
    ui::WarningBox(noneText);
    return false;
  }
  return true;
}

void TfrmMainIVAL::PrintReport() {
  // Held to 0 through 6 here as well as by the spin edit, because the number goes into the format
  // mask, the value procedure and the zero test.
  const int qtyDecimals = std::max(0, std::min(6, seQtyDecimals->IntValue()));
  const bool one = rbItemOne->Checked(), some = rbItemSome->Checked(), change = rbChange->Checked();
  const std::string itemFrom = base::Trim(edtItemFrom->Text()), itemThru = base::Trim(edtItemThru->Text());
  auto warn = [](const std::string& text, ui::TWinControl* focus) {
    ui::WarningBox(text);
    coreui::SetFocusIfPossible(focus);
  };
  if (some && (itemFrom.empty() || itemThru.empty()))
    return warn("Please specify both \"from\" and \"thru\" item IDs.", edtItemFrom);
  // Compares the IDs as text, character by character: from "A9" thru "A10" is refused because "1"
  // sorts before "9". Equal IDs are accepted.
  if (some && itemThru < itemFrom) return warn("The from/thru item IDs are not logical.", edtItemFrom);
  if (one && itemFrom.empty()) return warn("Please specify the item ID.", edtItemFrom);
  if (change && dtFrom->Date().value > dtThru->Date().value)
    return warn("The from/thru dates are not logical.", dtFrom);
  if (!change && dtFrom->IsNull()) return warn("Please specify the \"As of\" date.", dtFrom);
  std::vector<std::string> categories, statuses, sources;
  // For a single item the three lists stay empty, so choices left in the hidden filters have no
  // effect on the query.
  if (!one) {
    if (!ReadFilter(Categories, kMaxValueCategories, "categories", "Please select at least one category for inclusion.",
                    categories) ||
        !ReadFilter(Statuses, kMaxValueStatuses, "item statuses",
                    "Please select at least one item status for inclusion.", statuses) ||
        !ReadFilter(Sources, 0, "", "Please select either manufactured or purchased.", sources))
      return;
    // "Manufactured" becomes "M" and "Purchased" becomes "P", the form compared with MORP.
    for (std::string& s : sources) s = s.substr(0, 1);
  }
  const base::TDateTime lastDay = change ? dtThru->Date() : dtFrom->Date();
  // The upper bound is the day after the last one and is compared with "<", so a transaction with
  // a time of day on the last day still counts. A last day of March 31 gives DAT_ < April 1.
  const base::TDateTime endDate(lastDay.value + 1);
  const std::string dateCondition = (change ? "DAT_ >= '" + DateToMDYText(dtFrom->Date()) + "' and " : std::string()) +
                                    "DAT_ < '" + DateToMDYText(endDate) + "'";

  // The left join on 1 = 1 calls the procedure for each item and keeps an item for which it
  // returns no row. The colon names are parameters bound further down, and the aliases C_QTY and
  // C_EXT are the names the report columns use.
  std::string sql =
      "select A.ITEMCODE, A.DESCRIPT, A.CATEGORY, A.UOM, A.MORP, A.QTYONHAND, A.AVGCOST, A.LASTCOST, A.COST,"
      " A.ITEMSTATUS, B.DESCRIPT as CATDESCRIPT, V.UOH as C_QTY, V.TOT_VALUE as C_EXT"
      " from ITEM A join ICATEG B on B.CATEGORY = A.CATEGORY"
      " left join SP_ITEM_UOH_VALUE(A.ITEMCODE, :FROM_DATE, :END_DATE, :QTYDECIMALS) V on 1 = 1";
  std::vector<std::string> where;
  if (some) where.push_back("A.ITEMCODE between :ITEMFROM and :ITEMTHRU");
  if (one) where.push_back("A.ITEMCODE = :ITEMFROM");
  // Adds one filter's condition with a numbered parameter per value: two included categories give
  // "A.CATEGORY in (:CAT1, :CAT2)". Under Exclude a null column needs its own test, because in SQL
  // "not in" is not true for null and such items would drop out.
  auto listCondition = [&](const TCheckFilter& f, const std::vector<std::string>& values, const char* column,
                           const char* prefix) {
    if (values.empty()) return;
    std::string list;
    for (size_t i = 0; i < values.size(); ++i) list += (i ? ", :" : ":") + std::string(prefix) + std::to_string(i + 1);
    where.push_back(f.Include->Checked()
                        ? std::string(column) + " in (" + list + ")"
                        : "(" + std::string(column) + " not in (" + list + ") or " + column + " is null)");
  };
  listCondition(Categories, categories, "A.CATEGORY", "CAT");
  listCondition(Statuses, statuses, "A.ITEMSTATUS", "STAT");
  listCondition(Sources, sources, "A.MORP", "SRC");
  for (size_t i = 0; i < where.size(); ++i) sql += (i ? " and " : " where ") + where[i];
  // The category group needs the rows of a category next to each other, so CATEGORY must lead this
  // order when the group is used.
  sql += rbSortDescription->Checked() ? " order by A.DESCRIPT"
         : rbSortCategory->Checked()  ? " order by A.CATEGORY, A.ITEMCODE"
                                      : " order by A.ITEMCODE";
  // The previous listing reads the old items_ query, so it must go before that query is replaced.
  printed_.reset();
  items_ = std::make_unique<db::TQuery>();
  items_->SetDatabase(&Database);
  items_->SQL.SetText(sql);
  // A null start date stands for "as of": the condition has no lower bound in that case.
  if (change)
    items_->ParamByName("FROM_DATE").SetAsDate(dtFrom->Date());
  else
    items_->ParamByName("FROM_DATE").Clear();
  items_->ParamByName("END_DATE").SetAsDate(endDate);
  items_->ParamByName("QTYDECIMALS").SetAsInteger(qtyDecimals);
  // Bound only under the conditions that put these names in the SQL text above; the two places
  // must change together.
  if (some || one) items_->ParamByName("ITEMFROM").SetAsString(itemFrom);
  if (some) items_->ParamByName("ITEMTHRU").SetAsString(itemThru);
  // Numbers the parameters from 1 with the same prefixes as listCondition. An empty list binds
  // nothing, just as it added no condition.
  auto bind = [&](const std::vector<std::string>& values, const char* prefix) {
    for (size_t i = 0; i < values.size(); ++i)
      items_->ParamByName(prefix + std::to_string(i + 1)).SetAsString(values[i]);
  };
  bind(categories, "CAT");
  bind(statuses, "STAT");
  bind(sources, "SRC");
  items_->Open();
  // Leaves before a listing is made, so Report() returns null after a print that matched nothing.
  if (items_->Eof()) {
    ui::InformationBox("No items match these parameters.");
    return;
  }

  // The formats' "$" is the company's symbol while the report prints.
  std::string& platformSymbol = core::RegionalFormats().CurrencyString;
  const std::string savedSymbol = platformSymbol;
  // Puts the shared currency symbol back on every way out of the function, including an exception.
  // It has to stay in scope until the preview call at the end has returned.
  struct TRestore {
    std::string& Symbol;
    std::string Saved;
    ~TRestore() { Symbol = Saved; }
  } restore{platformSymbol, savedSymbol};
  if (!CompanyCurrencySymbol.empty()) platformSymbol = CompanyCurrencySymbol;
  // With 4 unit cost decimals the mask handed on is "$#,0.0000;($#,0.0000)".
  const std::string costMask = CurrencySymbolMask(DecimalsMask("$", UnitCostDecimals));
  const std::string qtyMask = DecimalsMask("", qtyDecimals);
  const std::string valueMask = CurrencySymbolMask("$#,0.00;($#,0.00)");

  printed_ = std::make_unique<TDataSetListing>(*items_, "plItems");
  TDataSetListing& p = *printed_;
  rpt::TppReport& r = p.Report;
  r.Name = "ppInventoryValue";
  const std::string paper = GetGlobalPaperSize(Database);
  // No configured paper size leaves the report's own default in place.
  if (!paper.empty()) r.PrintSetup.SetPaperName(paper);
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 28000;
  AddListingHeading(h, CompanyName(), "INVENTORY VALUE", 266);
  Label(h, "ppLblDates",
        change ? "Change in value " + ShortDateText(dtFrom->Date()) + " - " + ShortDateText(dtThru->Date())
               : "As of " + ShortDateText(dtFrom->Date()),
        0, 13, 150);
  // COST and AVGCOST come from the item record as it is now, not as of the chosen date, so they
  // are shown only when the last day is today or later.
  const bool showCosts = lastDay.value >= base::Date().value;
  // Two rules hold for this table: the value column stays last, because both totals use
  // columns.back(), and a mask marks a column as a number that is blanked on zero lines. The last
  // column ends at 246 + 20 = 266, the width given to the heading and the shading.
  const std::vector<TListingColumn> columns = {
      {"Item ID", "ITEMCODE", 0, 40},
      {"Description", "DESCRIPT", 41, 70},
      {"Category", "CATEGORY", 112, 25},
      {"Status", "ITEMSTATUS", 138, 20},
      {"M/P", "MORP", 159, 8},
      {"Est Cost", "COST", 168, 22, costMask, showCosts},
      {"Inv Cost", "AVGCOST", 191, 22, costMask, showCosts},
      {"UM", "UOM", 214, 10},
      {change ? "Chg in OH Qty" : "On Hand Qty", "C_QTY", 225, 20, qtyMask},
      {change ? "Chg in Book Value" : "Book Value", "C_EXT", 246, 20, valueMask}};
  AddColumnHeadings(h, columns, 22);
  const bool byCategory = rbSortCategory->Checked(), subtotalsOnly = byCategory && chkSubtotalsOnly->Checked();
  if (byCategory) {
    rpt::TppGroup& g = r.AddGroup("ppGroupCategory", "CATEGORY");
    g.HeaderBand().mmHeight = 6000;
    // With subtotals only, the header and the item lines are hidden while the group footer still
    // prints, leaving one line per category.
    g.HeaderBand().Visible = !subtotalsOnly;
    auto& head = Label(g.HeaderBand(), "ppLblCategory", "", 0, 1, 150);
    head.Font.Style = rpt::fsBold;
    // The caption is set just before each header prints because it depends on the record then
    // current. The handler holds references to the label and the listing, both of which live as
    // long as printed_.
    g.HeaderBand().BindEvent("BeforePrint", rpt::TppNotifyEvent([&head, &p](rpt::TppPersistent&) {
                               const std::string cat = base::Trim(p.Pipe.GetFieldAsString("CATEGORY"));
                               head.Caption = cat.empty() ? "No category specified"
                                                          : cat + ":  " + p.Pipe.GetFieldAsString("CATDESCRIPT");
                             }));
    g.FooterBand().mmHeight = 7000;
    // Placed at 246 with width 20, exactly over the value column that the subtotal adds up.
    auto& rule = Put<rpt::TppLine>(g.FooterBand(), "ppLineSubtotal", 246, 0, 20);
    rule.Visible = !subtotalsOnly;
    auto& subtotal = Label(g.FooterBand(), "ppLblSubtotal", "", 150, 1, 95);
    subtotal.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    g.FooterBand().BindEvent("BeforePrint", rpt::TppNotifyEvent([&subtotal, &p](rpt::TppPersistent&) {
                               subtotal.Caption = base::Trim(p.Pipe.GetFieldAsString("CATEGORY")) + " subtotal";
                             }));
    AddColumnSum(g.FooterBand(), "ppSubtotal", p.Pipe, columns.back(), 1, "ppGroupCategory");
  }
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // The height has to follow the content, as the transaction memo stretches with the number of its
  // lines.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  d.Visible = !subtotalsOnly;
  ShadeAlternateLines(d, 266, p.Line);
  // Restarts the line count used for the shading, so each page begins with the same pattern.
  r.BindEvent("OnStartPage", rpt::TppNotifyEvent([&p](rpt::TppPersistent&) { p.Line = 0; }));
  std::vector<std::pair<rpt::TppDBText*, bool>> numbers;  // with whether it is shown at all
  // The fields are matched to the columns by index below, which relies on one field per column in
  // the same order.
  const std::vector<rpt::TppDBText*> fields = AddColumnFields(d, p.Pipe, columns);
  for (size_t i = 0; i < columns.size(); ++i)
    if (!columns[i].Mask.empty()) numbers.push_back({fields[i], columns[i].Visible});
  // Stays null when no transactions are wanted; the handler below uses that as its test.
  rpt::TppMemo* detail = nullptr;
  if (chkDetail->Checked() && !subtotalsOnly) {
    detail = &Put<rpt::TppMemo>(d, "ppTransactions", 10, 5, 256);
    detail->mmHeight = 4000;
    detail->Stretch = true;
    detail->Font.Size = 8;
    detail->TabStopPositions = {"30", "60", "90", "120", "150", "180", "215"};
  }
  const bool zeroItems = one || chkZeroItems->Checked();
  // Runs before each item line and decides whether it prints, whether its numbers show and what
  // the memo holds. The local settings are captured by value because the report can outlive this
  // function through Report(); p and d belong to printed_.
  d.BindEvent(
      "BeforePrint", rpt::TppNotifyEvent([this, &p, &d, numbers, detail, zeroItems, subtotalsOnly, qtyDecimals, qtyMask,
                                          costMask, dateCondition](rpt::TppPersistent&) {
        // Both figures must be zero, the quantity at the chosen decimals and the value at two. An
        // item with quantity 0 and a value of 5.00 is therefore still printed with its numbers.
        const bool zero = core::CompareAtDecimals(p.Pipe.GetFieldValue("C_QTY").AsFloat(), 0, qtyDecimals) == 0 &&
                          core::CompareAtDecimals(p.Pipe.GetFieldValue("C_EXT").AsFloat(), 0, 2) == 0;
        // Worked out afresh for each record, since the item before may have left the band hidden.
        d.Visible = !subtotalsOnly && !(zero && !zeroItems);
        // A zero line keeps its texts but loses its numbers; the shown flag keeps the cost columns
        // hidden when the last day is past.
        for (auto [t, shown] : numbers) t->Visible = shown && !zero;
        if (!detail || !d.Visible) return;
        std::unique_ptr<db::TQuery>& q = detail_;
        if (!q) {
          q = std::make_unique<db::TQuery>();
          q->SetDatabase(&Database);
          q->SQL.SetText("select DAT_, TYPES, QTY, COST, ITEMLOC, REFERENCE from ITEMH where ITEMCODE = :ITEM and " +
                         dateCondition + " order by DAT_, ITEMHUNO");
        }
        q->Close();
        q->ParamByName("ITEM").SetAsString(p.Pipe.GetFieldAsString("ITEMCODE"));
        q->Open();
        std::string text;
        // Running totals of this item's listed transactions, starting at zero. A quantity of 10 at
        // 2.00 and then -4 at 2.50 gives totals of 20.00 and 10.00, with units of 10 and 6.
        double value = 0, units = 0;
        for (; !q->Eof(); q->Next()) {
          // The heading is added with the first transaction, so an item without any gets an empty
          // memo.
          if (text.empty())
            text = "date\ttrxn type\tquantity\tunit cost\textension\ttotal value\tlocation\treference\ttotal units";
          const double qty = q->FieldByName("QTY").AsFloat(), cost = q->FieldByName("COST").AsFloat();
          value += qty * cost;
          units += qty;
          // The tab-separated values must keep the order of the heading line above.
          text += "\r\n" + ShortDateText(q->FieldByName("DAT_").AsDateTime()) + "\t" +
                  q->FieldByName("TYPES").AsString() + "\t" + base::FormatFloat(qtyMask, qty) + "\t" +
                  base::FormatFloat(costMask, cost) + "\t" +
                  base::FormatFloat(CurrencySymbolMask("$#,0.00;($#,0.00)"), qty * cost) + "\t" +
                  base::FormatFloat(CurrencySymbolMask("$#,0.00;($#,0.00)"), value) + "\t" +
                  q->FieldByName("ITEMLOC").AsString() + "\t" + q->FieldByName("REFERENCE").AsString() + "\t" +
                  base::FormatFloat(qtyMask, units);
        }
        q->Close();
        // The memo is shared by all item lines, so the text of the item before has to be removed.
        detail->Lines.clear();
        size_t start = 0;
        // Splits the text at its line breaks. For "a\r\nb" it stores "a", goes on at 3, stores "b"
        // and then sets start to 6, past the size of 4, which ends the loop.
        while (!text.empty() && start <= text.size()) {
          size_t end = text.find("\r\n", start);
          if (end == std::string::npos) end = text.size();
          detail->Lines.push_back(text.substr(start, end - start));
          start = end + 2;
        }
      }));
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblReportTotal", "Report Total", 200, 2, 45).TextAlignment =
      static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  // Names no group, unlike the category subtotal.
  AddColumnSum(s, "ppReportTotal", p.Pipe, columns.back(), 2);
  std::vector<std::string> sourceNames;
  // Turns the letters used in the query back into words for the footer.
  for (const std::string& src : sources) sourceNames.push_back(src == "M" ? "Manufactured" : "Purchased");
  const std::string footers[] = {one    ? "Items: " + itemFrom + " only."
                                 : some ? "Items: " + itemFrom + " through " + itemThru + "."
                                        : "Items: All.",
                                 FilterText("Categories", Categories, categories),
                                 FilterText("Item status", Statuses, statuses),
                                 FilterText("Item source", Sources, sourceNames),
                                 !one && !chkZeroItems->Checked() ? "Excludes items with 0 value and 0 quantity." : ""};
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 26000;
  // The loop count has to match the number of entries in footers. The lines start at 1, 6, 11, 16
  // and 21, which the band height above must leave room for.
  for (int i = 0; i < 5; ++i) Label(f, "ppLblFooter" + std::to_string(i + 1), footers[i], 0, 1 + 5 * i, 260);
  // Puts the query back on its first row before the preview reads it.
  items_->First();
  PreviewReport(r);
}

// Registers a factory under the window's name, the same one the constructor passes to its base;
// the factory ignores its second argument.
void RegisterInventoryValueWindow() {
  RegisterReportWindow("TfrmMainIVAL", [](ui::TComponent* owner, const std::string&) -> TfrmReportWindow* {
    return ui::Create<TfrmMainIVAL>(owner);
  });
}

}  // namespace brulrpt
