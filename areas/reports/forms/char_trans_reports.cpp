/*
 * Runs a wizard that gathers criteria for stock transactions carrying item characteristics, and
 * prints the matches grouped by item or by characteristic. NextClick drives it: it checks the
 * current page, then either loads the next page's lists from the choices so far or runs the
 * report. The values page is reached only when a single characteristic is chosen. For a run,
 * BuildRows empties a memory table, AddTransactions appends the rows of one characteristic at a
 * time, and a sort brings the rows of each group together for the report that BuildReport laid out
 * at construction.
 */
#include "areas/reports/forms/char_trans_reports.h"

#include <cstdio>
#include <map>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/reports/forms/item_reports.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace reports {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;
using jobs::trAll;
using jobs::trOne;
using jobs::trSome;

namespace {

// Pickers start at 70, clear of the labels beside them, which run from 10 to 66.
ui::TDateTimePicker* DateEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int top) {
  return coreui::PlaceControl<ui::TDateTimePicker>(owner, parent, name, 70, top, 130, 22);
}

// A number as the statement writes it, whatever the program's decimal separator.
std::string NumberLiteral(double value) {
  // Fifteen significant digits drop the noise of binary fractions, so 0.1 + 0.2 is written as 0.3.
  // The longest result, with sign, point and exponent, is well under 40 characters.
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Counts ticks whether the list is set to include or to exclude, so an exclusion also needs at
// least one tick to pass PageProblem.
int CheckedEntries(const ui::TCheckListBox& list) {
  int n = 0;
  for (int i = 0; i < list.Items().Count(); ++i) n += list.Checked(i) ? 1 : 0;
  return n;
}

// Joins the values as they are, so texts must already be quoted by the caller. An empty vector
// gives an empty string, which is not valid between the brackets of an SQL "in"; both callers
// handle that case themselves.
std::string CommaList(const std::vector<std::string>& values) {
  std::string list;
  for (const std::string& v : values) list += (list.empty() ? "" : ", ") + v;
  return list;
}

}  // namespace

// The order of the steps matters. The buttons exist before BuildPages, because the characteristic
// group's handler calls UpdatePage, which touches them. BuildPages comes before the loop that
// fills cbChar and Chars, and grouping_ is set before BuildReport reads it.
TfrmItemTransCharWizard::TfrmItemTransCharWizard(ui::TComponent* owner, TGrouping grouping)
    : coreui::TVyxForm(owner), grouping_(grouping) {
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 600, 470);
  for (db::TQuery* q : {&qryItem_, &qryCharacteristic_, &qryCustInv_}) q->DatabaseName = core::GetDatabaseName();
  pcWizard = coreui::PlaceControl<ui::TPageControl>(this, this, "pcWizard", 0, 0, 600, 400);
  tsCriteria = pcWizard->AddPage("Criteria", "tsCriteria");
  tsItems = pcWizard->AddPage("Items", "tsItems");
  tsValues = pcWizard->AddPage("Values", "tsValues");
  // With the tabs hidden the user moves by the buttons, which lets NextClick check a page and load
  // the next one's lists first.
  for (int i = 0; i < pcWizard->PageCount(); ++i) pcWizard->Pages(i)->SetTabVisible(false);
  btnBack = coreui::MakeButton(this, this, "btnBack", "&Back", "", 320, 410);
  btnNext = coreui::MakeButton(this, this, "btnNext", "&Next", "", 410, 410);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 500, 410);
  btnBack->OnClick = [this](ui::TComponent*) { BackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { NextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  // The form frees itself on closing, so whoever showed it must not delete it.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    for (db::TQuery* q : {&qryItem_, &qryCharacteristic_, &qryCustInv_}) q->Close();
    tblReport_.Close();
    action = ui::TCloseAction::caFree;
  };
  BuildPages();
  BuildReport();
  // Opens on the whole item table at first; LoadItems replaces the statement once the
  // characteristics are chosen.
  qryItem_.SQL = "Select * from Item order by itemcode";
  qryItem_.Open();
  qryCharacteristic_.SQL = "select * from ITEMCHAR order by CHARNAME";
  qryCharacteristic_.Open();
  std::vector<std::string> entries;
  for (qryCharacteristic_.First(); !qryCharacteristic_.Eof(); qryCharacteristic_.Next()) {
    const std::string name = qryCharacteristic_.FieldByName("CHARNAME").AsString();
    // charNames_ runs parallel to the check list, whose entries also hold the description. Entry i
    // of the list stands for charNames_[i], so the two must be filled in the same order and
    // neither may be sorted alone.
    charNames_.push_back(name);
    entries.push_back(name + " - " + qryCharacteristic_.FieldByName("DESCRIPT").AsString());
    cbChar->Items().Add(name);
  }
  Chars->Fill(entries);
  pcWizard->SetActivePage(tsCriteria);
  UpdatePage();
}

// Detaches the pipeline while both objects still exist, so the report holds no pointer to it
// during the destruction of the members.
TfrmItemTransCharWizard::~TfrmItemTransCharWizard() {
  Report.SetDataPipeline(nullptr);
  Report.RemovePipeline(&ppReport);
}

// Each group gets its OnChange handler before SetMode gives it a starting mode. The handlers show
// the controls that fit the mode: one entry field for One, a labelled range or a check list for
// Some, and nothing for All.
void TfrmItemTransCharWizard::BuildPages() {
  gbDates = std::make_unique<jobs::TModeRadios>(this, tsCriteria, "gbDates", "Transaction Dates", "rbDate",
                                                std::vector{trOne, trSome, trAll}, 8, 8, 230, 100);
  dtAsOf = DateEdit(this, gbDates->Box, "dtAsOf", 40);
  dtThru = DateEdit(this, gbDates->Box, "dtThru", 66);
  lblAsOf = coreui::MakeLabel(this, gbDates->Box, "lblAsOf", "As of", 10, 43, 56);
  lblThru = coreui::MakeLabel(this, gbDates->Box, "lblThru", "Thru", 10, 69, 56);
  dtThru->SetDate(base::Date());
  // Starts with the range from a month ago through today.
  dtAsOf->SetDate(base::IncMonth(base::Date(), -1));
  gbDates->OnChange = [this](jobs::TTrxnRange mode) {
    dtAsOf->SetVisible(mode != trAll);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{dtThru, lblAsOf, lblThru}) c->SetVisible(mode == trSome);
  };
  gbDates->SetMode(trSome);

  gbTypes = std::make_unique<jobs::TModeRadios>(this, tsCriteria, "gbTypes", "Transaction Type", "rbType",
                                                std::vector{trSome, trAll}, 248, 8, 340, 250);
  Types = std::make_unique<jobs::TCheckListPart>(this, *gbTypes, "clbTypes", "rbTypeInclude", "rbTypeExclude");
  // Filled from the same type list that AddTransactions hands to GetTransTypeFilter; the two calls
  // must keep using the same list for the ticks to mean the same types.
  inventory::TItemTransObj::FillTransTypeCheckList(*Types->List, StockHistoryTypes(), true, true, false);
  gbTypes->OnChange = [this](jobs::TTrxnRange mode) { Types->Panel->SetVisible(mode == trSome); };
  gbTypes->SetMode(trSome);

  gbChars = std::make_unique<jobs::TModeRadios>(this, tsCriteria, "gbChars", "Characteristic ID", "rbChar",
                                                std::vector{trOne, trSome, trAll}, 8, 116, 230, 260);
  cbChar = coreui::PlaceControl<ui::TComboBox>(this, gbChars->Box, "cbChar", 10, 40, 200, 22);
  cbChar->SetStyle(ui::TComboBoxStyle::csDropDownList);
  Chars = std::make_unique<jobs::TCheckListPart>(this, *gbChars, "clbChars", "rbCharInclude", "rbCharExclude");
  gbChars->OnChange = [this](jobs::TTrxnRange mode) {
    cbChar->SetVisible(mode == trOne);
    Chars->Panel->SetVisible(mode == trSome);
    // The choice between one and several characteristics decides whether the items page is the
    // last, so the button caption is worked out again.
    UpdatePage();
  };
  gbChars->SetMode(trAll);

  gbItems = std::make_unique<jobs::TModeRadios>(this, tsItems, "gbItems", "Item ID", "rbItem",
                                                std::vector{trOne, trSome, trAll}, 8, 8, 330, 100);
  cbItemFrom = coreui::PlaceControl<ui::TComboBox>(this, gbItems->Box, "cbItemFrom", 70, 40, 240, 22);
  cbItemThru = coreui::PlaceControl<ui::TComboBox>(this, gbItems->Box, "cbItemThru", 70, 66, 240, 22);
  lblItemFrom = coreui::MakeLabel(this, gbItems->Box, "lblItemFrom", "(From)", 10, 43, 56);
  lblItemThru = coreui::MakeLabel(this, gbItems->Box, "lblItemThru", "(Thru)", 10, 69, 56);
  gbItems->OnChange = [this](jobs::TTrxnRange mode) {
    cbItemFrom->SetVisible(mode != trAll);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{cbItemThru, lblItemFrom, lblItemThru})
      c->SetVisible(mode == trSome);
  };
  gbItems->SetMode(trAll);

  // Shares its place on the page with gbValues below; LoadValues shows one of the two, by the type
  // of the characteristic.
  gbValueDates = std::make_unique<jobs::TModeRadios>(this, tsValues, "gbValueDates", "Characteristic Value",
                                                     "rbValueDate", std::vector{trOne, trSome, trAll}, 8, 8, 230, 100);
  dtValueAsOf = DateEdit(this, gbValueDates->Box, "dtValueAsOf", 40);
  dtValueThru = DateEdit(this, gbValueDates->Box, "dtValueThru", 66);
  lblValueAsOf = coreui::MakeLabel(this, gbValueDates->Box, "lblValueAsOf", "As of", 10, 43, 56);
  lblValueThru = coreui::MakeLabel(this, gbValueDates->Box, "lblValueThru", "Thru", 10, 69, 56);
  dtValueAsOf->SetDate(base::Date());
  dtValueThru->SetDate(base::Date());
  gbValueDates->OnChange = [this](jobs::TTrxnRange mode) {
    dtValueAsOf->SetVisible(mode != trAll);
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{dtValueThru, lblValueAsOf, lblValueThru})
      c->SetVisible(mode == trSome);
  };
  gbValueDates->SetMode(trAll);

  gbValues = std::make_unique<jobs::TModeRadios>(this, tsValues, "gbValues", "Characteristic Values", "rbValue",
                                                 std::vector{trSome, trAll}, 8, 8, 400, 370);
  Values = std::make_unique<jobs::TCheckListPart>(this, *gbValues, "clbValues", "rbValueInclude", "rbValueExclude");
  gbValues->OnChange = [this](jobs::TTrxnRange mode) { Values->Panel->SetVisible(mode == trSome); };
  gbValues->SetMode(trAll);
}

// Next becomes Print on the last page of the path. With one characteristic that is page 2,
// otherwise page 1. NextClick makes the same distinction, and the two must agree.
void TfrmItemTransCharWizard::UpdatePage() {
  const int page = Page();
  btnBack->SetEnabled(page > 0);
  const bool print = page == 2 || (page == 1 && gbChars->Mode() != trOne);
  btnNext->SetCaption(print ? "&Print" : "&Next");
}

// Empty unless the mode is One, even if the hidden combo box still holds a name.
std::string TfrmItemTransCharWizard::OneCharacteristic() const {
  return gbChars->Mode() == trOne ? base::Trim(cbChar->Text()) : std::string();
}

// Asks the database on each call. An unknown name gives an empty type, which the callers treat as
// text, since they test only for "Date" and "Number".
std::string TfrmItemTransCharWizard::CharType(const std::string& charName) const {
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = "select CTYPE from ITEMCHAR where CHARNAME = :NAME";
  q.ParamByName("NAME").SetAsString(charName);
  q.Open();
  return q.Eof() ? std::string() : base::Trim(q.Fields(0).AsString());
}

// Returns the message for the first problem on the page, or an empty string if the page may be
// left. Hidden fields are not checked, because each test first looks at the mode that shows them.
std::string TfrmItemTransCharWizard::PageProblem(int page) const {
  if (page == 0) {
    const jobs::TTrxnRange dates = gbDates->Mode();
    if (dates != trAll && dtAsOf->IsNull())
      return dates == trOne ? "A valid Transaction Date is required" : "A valid \"As of\" Transaction Date is required";
    if (dates == trSome && dtThru->IsNull()) return "A valid \"Thru\" Transaction Date is required";
    // Compares whole days, so a range that starts and ends on the same day passes whatever times
    // the pickers hold.
    if (dates == trSome && base::DateOf(dtThru->Date()) < base::DateOf(dtAsOf->Date()))
      return "The \"As of\" Transaction Date must come before the \"Thru\" date";
    if (gbTypes->Mode() == trSome && CheckedEntries(*Types->List) == 0)
      return "At least one Transaction Type must be selected";
    if (gbChars->Mode() == trOne && OneCharacteristic().empty()) return "A Characteristic ID must be specified";
    if (gbChars->Mode() == trSome && CheckedEntries(*Chars->List) == 0)
      return "At least one Characteristic ID must be selected";
  } else if (page == 1) {
    const jobs::TTrxnRange items = gbItems->Mode();
    if (items != trAll && base::Trim(cbItemFrom->Text()).empty())
      return items == trOne ? "A valid Item ID is required" : "A valid \"From\" Item ID is required";
    if (items == trSome && base::Trim(cbItemThru->Text()).empty()) return "A valid \"Thru\" Item ID is required";
  } else if (page == 2) {
    // A date characteristic is filtered by the date range, and its value list is empty, so ticks
    // are required for the other types only.
    if (CharType(OneCharacteristic()) != "Date" && gbValues->Mode() == trSome && CheckedEntries(*Values->List) == 0)
      return "At least one Characteristic Value must be selected";
  }
  return {};
}

std::vector<std::string> TfrmItemTransCharWizard::RunCharacteristics() const {
  switch (gbChars->Mode()) {
    case trOne:
      return {OneCharacteristic()};
    case trSome: {
      std::vector<std::string> names;
      // Comparing the tick with Include covers both directions. With A, B and C listed and B
      // ticked, including gives B and excluding gives A and C.
      for (int i = 0; i < Chars->List->Items().Count(); ++i)
        if (Chars->List->Checked(i) == Chars->Include()) names.push_back(charNames_[static_cast<size_t>(i)]);
      return names;
    }
    case trAll:
      break;
  }
  return charNames_;
}

// Narrows the item query to the items linked to the chosen characteristics and refills both item
// boxes from it. AddTransactions later takes the item descriptions from this same query, so it has
// to stay open until the report has run.
void TfrmItemTransCharWizard::LoadItems() {
  std::string linked;
  switch (gbChars->Mode()) {
    case trOne:
      linked = "UDFNAME = " + core::SqlStr(OneCharacteristic());
      break;
    case trSome: {
      std::vector<std::string> checked;
      for (int i = 0; i < Chars->List->Items().Count(); ++i)
        if (Chars->List->Checked(i)) checked.push_back(core::SqlStr(charNames_[static_cast<size_t>(i)]));
      const std::string list = checked.empty() ? core::kNoListItems : CommaList(checked);
      // The exclusion works on links, not on items: an item linked to both A and B is still listed
      // when A is excluded, because its link to B qualifies.
      linked = std::string("UDFNAME ") + (Chars->Include() ? "in (" : "not in (") + list + ")";
      break;
    }
    case trAll:
      linked = "UDFNAME in (select CHARNAME from ITEMCHAR)";
      break;
  }
  qryItem_.Close();
  qryItem_.SQL = "select ITEMCODE, DESCRIPT from ITEM where ITEMCODE in (select ITEMCODE from ITEMUDF where " +
                 linked + ") order by ITEMCODE";
  qryItem_.Open();
  for (ui::TComboBox* box : {cbItemFrom, cbItemThru}) {
    // The text is put back after the refill, so an item entered earlier survives going Back and
    // Next again.
    const std::string kept = box->Text();
    box->Items().Clear();
    for (qryItem_.First(); !qryItem_.Eof(); qryItem_.Next()) box->Items().Add(qryItem_.FieldByName("ITEMCODE").AsString());
    box->SetText(kept);
  }
  qryItem_.First();
}

// Prepares the values page for the one chosen characteristic. The list is rebuilt each time the
// page is entered, so earlier ticks are lost, but it follows changes made to the items.
void TfrmItemTransCharWizard::LoadValues() {
  const std::string name = OneCharacteristic();
  const bool date = CharType(name) == "Date";
  gbValueDates->Box->SetVisible(date);
  gbValues->Box->SetVisible(!date);
  Values->List->Items().Clear();
  if (date) return;
  // The name becomes a column name in the statement, where a parameter cannot stand, so it must be
  // a known characteristic column before it is used.
  if (!coreui::IsCharacteristicColumn(name)) throw base::Exception("Print error: \nThe characteristic " + name +
                                                                   " has no column in the stock transactions");
  // The test for blank values is for text only; a number column has no blank string to compare
  // with.
  const bool text = CharType(name) != "Number";
  std::string sql = "select distinct " + name + " from ITEMH where " + name + " is not null";
  if (text) sql += " and " + name + " <> ''";
  const jobs::TTrxnRange items = gbItems->Mode();
  if (items == trOne) sql += " and ITEMCODE = :ITEMFROM";
  if (items == trSome) sql += " and ITEMCODE >= :ITEMFROM and ITEMCODE <= :ITEMTHRU";
  // With all items chosen, the values come from the items linked to this characteristic.
  if (items == trAll) sql += " and ITEMCODE in (select ITEMCODE from ITEMUDF where UDFNAME = :CHARNAME)";
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = sql + " order by 1";
  // Each parameter is bound under the same mode that put its placeholder into the text; the two
  // sets of conditions have to change together.
  if (items != trAll) q.ParamByName("ITEMFROM").SetAsString(base::Trim(cbItemFrom->Text()));
  if (items == trSome) q.ParamByName("ITEMTHRU").SetAsString(base::Trim(cbItemThru->Text()));
  if (items == trAll) q.ParamByName("CHARNAME").SetAsString(name);
  q.Open();
  for (; !q.Eof(); q.Next())
    Values->List->Items().Add(text ? q.Fields(0).AsString() : NumberLiteral(q.Fields(0).AsFloat()));
}

// Appends one report row for each matching ledger row of one characteristic. It does not empty the
// table, so BuildRows can call it for several characteristics in turn. Conditions are added as
// text first and their parameters bound afterwards, under the same tests.
void TfrmItemTransCharWizard::AddTransactions(const std::string& charName) {
  // Only a column of the ledger may stand in the statement.
  if (!coreui::IsCharacteristicColumn(charName))
    throw base::Exception("The characteristic " + charName + " has no column in the stock transactions");
  const std::string ctype = CharType(charName);
  const std::string c = "ITEMH." + charName;
  // The column is renamed to CHARVALUE so that the copying loop can read it whichever
  // characteristic it is. The opening condition lets all later ones begin with "and".
  std::string sql = "select ITEMH.ITEMHUNO, ITEMH.ITEMCODE, ITEMH.DAT_, ITEMH.TYPES, ITEMH.REFERENCE, ITEMH.QTY, "
                    "ITEMH.COST, " + c + " CHARVALUE\nfrom ITEMH\nwhere ITEMH.ITEMCODE is not null\n";
  const jobs::TTrxnRange dates = gbDates->Mode(), items = gbItems->Mode();
  // The end is exclusive, so a transaction late on the last day is still included.
  if (dates != trAll) sql += "and ITEMH.DAT_ >= :SDATE and ITEMH.DAT_ < :EDATE\n";
  if (items == trOne) sql += "and ITEMH.ITEMCODE = :ITEMFROM\n";
  if (items == trSome) sql += "and ITEMH.ITEMCODE >= :ITEMFROM and ITEMH.ITEMCODE <= :ITEMTHRU\n";
  if (gbTypes->Mode() == trSome) {
    std::string filter;
    inventory::TItemTransObj::GetTransTypeFilter(*Types->List, StockHistoryTypes(), false, Types->Include(), filter);
    // The filter text is appended straight after the column name; if it comes back empty, the
    // types are not restricted.
    if (!filter.empty()) sql += "and ITEMH.TYPES" + filter + "\n";
  }
  // A transaction with no value for this characteristic gives no row.
  sql += "and " + c + " is not null\n";
  bool valueDates = false;
  // Value filters apply only to a single characteristic. With several or all, settings left on the
  // values page from an earlier pass are ignored.
  if (gbChars->Mode() == trOne) {
    if (ctype == "Date") {
      valueDates = gbValueDates->Mode() != trAll;
      // A value is a moment; the chosen days take in every time of them.
      if (valueDates) sql += "and " + c + " >= :VFROM and " + c + " < :VTO\n";
    } else if (gbValues->Mode() == trSome) {
      std::vector<std::string> included;
      // Both directions end in a list of wanted values: when excluding, these are the unticked
      // ones. Values that LoadValues did not list, such as blank texts, therefore do not appear in
      // either case.
      for (int i = 0; i < Values->List->Items().Count(); ++i)
        if (Values->List->Checked(i) == Values->Include()) {
          const std::string& v = Values->List->Items().Strings(i);
          // Numbers go in bare and texts quoted, to suit the type of the column.
          included.push_back(ctype == "Number" ? NumberLiteral(base::StrToFloat(v)) : core::SqlStr(v));
        }
      // An empty list matches no row, where a made-up value might match a real one.
      if (included.empty()) sql += "and 1 = 0\n";
      else sql += "and " + c + " in (" + CommaList(included) + ")\n";
    }
  }
  sql += grouping_ == TGrouping::ByItem ? "order by ITEMH.ITEMCODE, ITEMH.DAT_" : "order by ITEMH.DAT_";
  qryCustInv_.Close();
  qryCustInv_.SQL = sql;
  if (dates != trAll) {
    qryCustInv_.ParamByName("SDATE").SetAsDateTime(base::DateOf(dtAsOf->Date()));
    const base::TDateTime last = dates == trOne ? dtAsOf->Date() : dtThru->Date();
    // The limit is midnight after the last day. From 1 March through 3 March this binds 4 March,
    // so 3 March 23:59 is in and 4 March 00:00 is out. In One mode the last day is the first day
    // itself.
    qryCustInv_.ParamByName("EDATE").SetAsDateTime(base::IncDay(base::DateOf(last), 1));
  }
  if (items != trAll) qryCustInv_.ParamByName("ITEMFROM").SetAsString(base::Trim(cbItemFrom->Text()));
  if (items == trSome) qryCustInv_.ParamByName("ITEMTHRU").SetAsString(base::Trim(cbItemThru->Text()));
  if (valueDates) {
    qryCustInv_.ParamByName("VFROM").SetAsDateTime(base::DateOf(dtValueAsOf->Date()));
    const base::TDateTime last = gbValueDates->Mode() == trOne ? dtValueAsOf->Date() : dtValueThru->Date();
    // Uses the same end-of-range rule as the transaction dates: choosing one day covers that day
    // from midnight to midnight.
    qryCustInv_.ParamByName("VTO").SetAsDateTime(base::IncDay(base::DateOf(last), 1));
  }
  qryCustInv_.Open();

  db::TQuery def;
  def.DatabaseName = core::GetDatabaseName();
  def.SQL = "select DESCRIPT from ITEMCHAR where CHARNAME = :NAME";
  def.ParamByName("NAME").SetAsString(charName);
  def.Open();
  // A characteristic without a definition row adds nothing to the report.
  if (def.Eof()) return;
  const std::string charDescript = def.Fields(0).AsString();
  // Reads the descriptions once into a map, which saves a search of the item query for each
  // transaction.
  std::map<std::string, std::string> descripts;
  for (qryItem_.First(); !qryItem_.Eof(); qryItem_.Next())
    descripts[qryItem_.FieldByName("ITEMCODE").AsString()] = qryItem_.FieldByName("DESCRIPT").AsString();
  for (qryCustInv_.First(); !qryCustInv_.Eof(); qryCustInv_.Next()) {
    const std::string item = qryCustInv_.FieldByName("ITEMCODE").AsString();
    db::TField& value = qryCustInv_.FieldByName("CHARVALUE");
    tblReport_.Append();
    tblReport_.FieldByName("ITEMCODE").SetAsString(item);
    // An item missing from the item query gets an empty description, since the map's operator[]
    // creates an empty entry for an unknown key.
    tblReport_.FieldByName("DESCRIPT").SetAsString(descripts[item]);
    tblReport_.FieldByName("TRANSDATE").SetAsDateTime(qryCustInv_.FieldByName("DAT_").AsDateTime());
    tblReport_.FieldByName("CHARNAME").SetAsString(charName);
    tblReport_.FieldByName("CDESCRIPT").SetAsString(charDescript);
    tblReport_.FieldByName("TRXNTYPE").SetAsString(qryCustInv_.FieldByName("TYPES").AsString());
    tblReport_.FieldByName("QTY").SetAsFloat(qryCustInv_.FieldByName("QTY").AsFloat());
    tblReport_.FieldByName("COST").SetAsFloat(qryCustInv_.FieldByName("COST").AsFloat());
    tblReport_.FieldByName("ORDERNO").SetAsString(qryCustInv_.FieldByName("REFERENCE").AsString());
    // All types share one text column in the report, so numbers and dates are turned into text
    // here according to the characteristic's type.
    std::string text;
    if (ctype == "Number") text = NumberLiteral(value.AsFloat());
    else if (ctype == "Date") text = base::ShortDateTimeText(value.AsDateTime());
    else text = value.AsString();
    tblReport_.FieldByName("TEXTVALUE").SetAsString(text);
    tblReport_.Post();
  }
  qryCustInv_.Close();
}

// Starts from an empty table, so printing again after a change of criteria does not add to the
// earlier rows. A failure in any characteristic stops the whole build and is passed on with a
// prefix for the message box.
void TfrmItemTransCharWizard::BuildRows() {
  tblReport_.EmptyTable();
  try {
    for (const std::string& name : RunCharacteristics()) AddTransactions(name);
  } catch (const std::exception& e) {
    throw base::Exception(std::string("Print error: \n") + e.what());
  }
  // A report group begins whenever its key changes, so rows with equal keys must be adjacent. Rows
  // arrive one characteristic after another, which scatters an item's rows until this sort. The
  // sort field has to match the group field chosen in BuildReport.
  tblReport_.SortOn(grouping_ == TGrouping::ByItem ? "ITEMCODE DESC" : "CHARNAME DESC");
  tblReport_.First();
}

// An error while building the rows is shown here and ends the run, so a partly filled table is not
// printed.
void TfrmItemTransCharWizard::RunReport() {
  try {
    BuildRows();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  coreui::PrintReportWithHook(
      Report,
      [this](ui::TForm*, rpt::TppReport& report) {
        // The hook formats the report it is handed, pointing the format object at that report and
        // its COST field before applying the cost format.
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.AddPipelineField("COST", &ppReport);
        format.ApplyCostFormat();
      },
      this);
}

// A page with a problem stays open with its message.
void TfrmItemTransCharWizard::NextClick() {
  const int page = Page();
  const std::string problem = PageProblem(page);
  if (!problem.empty()) {
    core::ShowErrorBox(problem);
    return;
  }
  // Lists are loaded before the page changes, so if a query fails the user stays on the current
  // page with the error shown.
  try {
    if (page == 0) {
      LoadItems();
      pcWizard->SetActivePage(tsItems);
    } else if (page == 1 && gbChars->Mode() == trOne) {
      LoadValues();
      pcWizard->SetActivePage(tsValues);
    } else {
      // Reached from the values page, and from the items page when several or all characteristics
      // are chosen. The wizard stays open afterwards, so criteria can be changed and the report
      // run again.
      RunReport();
    }
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
  UpdatePage();
}

// Going back keeps the entries and checks nothing; the pages are checked again on the way forward.
// From the first page it does nothing but refresh the buttons.
void TfrmItemTransCharWizard::BackClick() {
  if (Page() > 0) pcWizard->SetActivePageIndex(Page() - 1);
  UpdatePage();
}

// Declares the memory table and lays out the report, both once per form. The fields must be
// declared before CreateDataSet, and the names used by the report and by AddTransactions must
// match them.
void TfrmItemTransCharWizard::BuildReport() {
  using FT = db::TFieldType;
  auto& defs = tblReport_.FieldDefs;
  defs.Add("ITEMCODE", FT::ftString, 30);
  defs.Add("DESCRIPT", FT::ftString, 60);
  defs.Add("TRANSDATE", FT::ftDateTime);
  defs.Add("CHARNAME", FT::ftString, 30);
  defs.Add("CDESCRIPT", FT::ftString, 60);
  defs.Add("TRXNTYPE", FT::ftString, 20);
  defs.Add("QTY", FT::ftFloat);
  defs.Add("COST", FT::ftFloat);
  defs.Add("TEXTVALUE", FT::ftString, 60);
  defs.Add("ORDERNO", FT::ftString, 60);
  defs.Add("TABLEOPTION", FT::ftString, 60);
  defs.Add("OPTIONQTY", FT::ftFloat);
  defs.Add("DATEVALUE", FT::ftDateTime);
  if (grouping_ == TGrouping::ByItem) defs.Add("SERIALNO", FT::ftString, 60);
  tblReport_.CreateDataSet();

  const bool byItem = grouping_ == TGrouping::ByItem;
  rpt::TppReport& r = Report;
  r.Name = byItem ? "ppItemTransBySerialNum" : "ppItemTransByCharact";
  r.PassSetting = 1;
  r.PrintSetup.SetPaperName("Letter");
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.AddPipeline(&ppReport);
  r.SetDataPipeline(&ppReport);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 14000;
  auto& date = Put<rpt::TppSystemVariable>(h, "ppPrintDate", 0, 0, 50);
  date.VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  Label(h, "ppLblTitle", byItem ? "Characteristic Transactions by Item" : "Item Transactions by Characteristic", 80,
        0, 110)
      .Font.Size = 14;
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageDesc", 220, 0, 40);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  // The group breaks on the field BuildRows sorts by; changing one without the other would split
  // groups.
  rpt::TppGroup& g = r.AddGroup(byItem ? "ppGroupItem" : "ppGroupCharacteristic", byItem ? "ITEMCODE" : "CHARNAME");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblGroup", byItem ? "Item ID" : "Characteristic ID:", 0, 0, 36);
  Field(gh, "ppGrpKey", ppReport, byItem ? "ITEMCODE" : "CHARNAME", 38, 0, 50);
  Field(gh, "ppGrpDescript", ppReport, byItem ? "DESCRIPT" : "CDESCRIPT", 90, 0, 100);
  // Headings, fields, left edges and widths run in parallel over eight columns. Entry 5, for
  // example, is Qty from the field QTY, at 190 with a width of 22, so it ends at 212, before Cost
  // at 214. A new column needs an entry in all four.
  const std::vector<std::string> heads =
      byItem ? std::vector<std::string>{"Date", "Characteristic ID", "Description", "Trxn Type", "Order No", "Qty",
                                        "Cost", "Value"}
             : std::vector<std::string>{"Date", "Item ID", "Description", "Trxn Type", "Trxn Description", "Qty",
                                        "Cost", "Value"};
  const std::vector<std::string> fields =
      byItem ? std::vector<std::string>{"TRANSDATE", "CHARNAME", "CDESCRIPT", "TRXNTYPE", "ORDERNO", "QTY", "COST",
                                        "TEXTVALUE"}
             : std::vector<std::string>{"TRANSDATE", "ITEMCODE", "DESCRIPT", "TRXNTYPE", "ORDERNO", "QTY", "COST",
                                        "TEXTVALUE"};
  const int lefts[] = {0, 26, 66, 126, 150, 190, 214, 240};
  const int widths[] = {24, 38, 58, 22, 38, 22, 24, 20};
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  for (size_t i = 0; i < heads.size(); ++i) {
    // The headings stand in the group header, below the key, so they are printed with each group.
    Label(gh, "ppHead" + std::to_string(i), heads[i], lefts[i], 6, widths[i]);
    rpt::TppDBText& text = Field(d, "pp" + fields[i], ppReport, fields[i], lefts[i], 0, widths[i]);
    // Shows at least two and at most four decimals: 1234.5 becomes 1,234.50 and 0.1234 stays as it
    // is. The part after the semicolon is for negative numbers.
    if (fields[i] == "QTY") text.DisplayFormat = "#,0.00##;-#,0.00##";
    if (fields[i] == "COST") text.DisplayFormat = "$#,0.00;-$#,0.00";
    if (fields[i] == "TRANSDATE") text.DisplayFormat = "mm/dd/yyyy";
  }
}

TfrmItemTransByCharact::TfrmItemTransByCharact(ui::TComponent* owner)
    : TfrmItemTransCharWizard(owner, TGrouping::ByCharacteristic) {
  SetName("frmItemTransByCharact");
  SetCaption("Trxns - Item / Characteristic");
}

TfrmItemTransBySerialNum::TfrmItemTransBySerialNum(ui::TComponent* owner)
    : TfrmItemTransCharWizard(owner, TGrouping::ByItem) {
  SetName("frmItemTransBySerialNum");
  SetCaption("Trxns - Characteristic / Item");
}

namespace {

// Keeps one window of each report type. An open one is brought forward with its criteria
// untouched; a new one is made only if there is none. Since the form frees itself on closing, the
// pointer is not kept.
template <class T>
void ShowOneOpen() {
  if (T* open = coreui::TVyxForm::FindInstance<T>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  coreui::TVyxForm::CreateSingleInstance<T>()->Show();
}

}  // namespace

void ShowItemTransByCharact() { ShowOneOpen<TfrmItemTransByCharact>(); }
void ShowItemTransBySerialNum() { ShowOneOpen<TfrmItemTransBySerialNum>(); }

}  // namespace reports
