/*
 * Builds and runs three stock reports: an item listing, a ledger of inventory transactions and a
 * valuation as at a date. Each has a form whose constructor wires the controls and lays out the
 * report bands once. OK then turns the selections into SQL and parameters, opens the query and
 * passes the report to a print routine, so the query has to be open before printing starts.
 * Handlers registered by name fill the computed values as the report prints, from the controls,
 * the current row or totals gathered beforehand. Each destructor unlinks the report from its
 * pipeline before it closes the query.
 */
#include "areas/reports/forms/item_reports.h"

#include <vector>

#include "areas/reports/forms/job_report_layout.h"
#include "areas/reports/forms/letter_report.h"

#include "areas/inventory/posting/item_trans_obj.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace reports {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// Keeps one form of type T at a time. An instance that is already open is restored and brought
// forward and the call returns at once; otherwise a new one runs modally and the call returns when
// it ends.
template <class T>
void ShowOneModal() {
  if (T* open = coreui::TVyxForm::FindInstance<T>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  T* form = coreui::TVyxForm::CreateSingleInstance<T>();
  form->ShowModal();
  // The form is looked up again instead of relying on the pointer from before the modal loop: if
  // it was destroyed meanwhile it is no longer found, and Free is not called on a dead object.
  if (coreui::TVyxForm::FindInstance<T>() == form) form->Free();
}

// The listing's stamp: the print date, the print time and "Page:" with the page of the set.
void AddHeaderVariables(rpt::TppBand& band, int left) {
  Put<rpt::TppSystemVariable>(band, "ppPrintDate", left, 0, 50).VarType = static_cast<int>(rpt::TppVarType::vtDate);
  Put<rpt::TppSystemVariable>(band, "ppPrintTime", left, 5, 50).VarType = static_cast<int>(rpt::TppVarType::vtTime);
  Label(band, "ppLblPage", "Page:", left, 10, 12);
  Put<rpt::TppSystemVariable>(band, "ppPageDesc", left + 12, 10, 38).VarType =
      static_cast<int>(rpt::TppVarType::vtPageSet);
}

// The item columns the listing shows and groups by.
const char* const kListingColumns =
    "ITEM.ITEMCODE, ITEM.DESCRIPT, ITEM.CATEGORY, ITEM.PRICE, ITEM.COST, ITEM.ROL, ITEM.ROQ, ITEM.UOM, ITEM.BARCODE, "
    "ITEM.WARRCODE, ITEM.LOCATION, ITEM.SUPPLIER, ITEM.LEADTIME, ITEM.FIXLEN, ITEM.FIXWID, ITEM.FIXCON, ITEM.DIMCONV, "
    "ITEM.AVGCOST, ITEM.ADFIELD1, ITEM.ADFIELD2, ITEM.ADFIELD3, ITEM.ADFIELD4, ITEM.ADFIELD5, ITEM.ADFIELD6, "
    "ITEM.ADDATE1, ITEM.ADDATE2, ITEM.ADDATE3, ITEM.ADDATE4, ITEM.ADDATE5, ITEM.ADDATE6";

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Item listing

Tfrmparts::Tfrmparts(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmparts");
  SetCaption("Item Listing/Label Report");
  SetBounds(0, 0, 330, 230);
  RadioGroup1 = coreui::PlaceControl<ui::TRadioGroup>(this, this, "RadioGroup1", 8, 8, 300, 60);
  RadioGroup1->SetCaption("Select Items By");
  RadioGroup1->Items().Add("Item No");
  RadioGroup1->Items().Add("Item Category");
  // Chosen before OnClick is assigned and before the combo boxes exist, so this cannot set off
  // FillRangeLists while ComboBox1 and ComboBox2 are still unset. The constructor makes the first
  // fill itself as its last step.
  RadioGroup1->SetItemIndex(0);
  auto* range = coreui::PlaceControl<ui::TGroupBox>(this, this, "GroupBox1", 8, 76, 300, 80);
  range->SetCaption("Range");
  coreui::MakeLabel(this, range, "Label1", "From", 10, 22, 40);
  ComboBox1 = coreui::PlaceControl<ui::TComboBox>(this, range, "ComboBox1", 60, 18, 220, 22);
  coreui::MakeLabel(this, range, "Label2", "To", 10, 50, 40);
  ComboBox2 = coreui::PlaceControl<ui::TComboBox>(this, range, "ComboBox2", 60, 46, 220, 22);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&OK", "", 140, 166);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 228, 166);
  btnOK->OnClick = [this](ui::TComponent*) { OKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  RadioGroup1->OnClick = [this](ui::TComponent*) { FillRangeLists(); };
  QryPartsHistory.DatabaseName = core::GetDatabaseName();
  BuildLayout();
  FillRangeLists();
}

// The report gives up its link to the pipeline first, so it holds no pointer to ppParts or its
// query while the members are being destroyed. The other two forms tear down in the same order.
Tfrmparts::~Tfrmparts() {
  ppReportParts.SetDataPipeline(nullptr);
  ppReportParts.RemovePipeline(&ppParts);
  QryPartsHistory.Close();
}

// Loads the same sorted values into both boxes, from ICATEG or from ITEM according to the radio
// group. The typed text is cleared as well as the list, because an item code left behind would
// otherwise be compared with categories after a switch.
void Tfrmparts::FillRangeLists() {
  for (ui::TComboBox* box : {ComboBox1, ComboBox2}) {
    box->Items().Clear();
    box->SetText("");
  }
  db::TQuery list("qryRangeList");
  list.DatabaseName = core::GetDatabaseName();
  list.SQL = ByCategory() ? "select CATEGORY from ICATEG order by CATEGORY" : "Select Itemcode From Item order by Itemcode";
  list.Open();
  for (; !list.Eof(); list.Next()) {
    const std::string value = list.Fields(0).AsString();
    ComboBox1->Items().Add(value);
    ComboBox2->Items().Add(value);
  }
  list.Close();
}

// Opens one row per item, with the stock on hand taken as the sum of its ITEMH quantities. The
// left join keeps items that have no ledger rows; their three sums come back null.
void Tfrmparts::OpenReport() {
  QryPartsHistory.Close();
  const std::string from = ComboBox1->Text(), to = ComboBox2->Text();
  // ITEM.COST and ITEM.AVGCOST are grouping columns and so constant within a group, which makes
  // avg() return the cost itself in a form that can stand beside sum(). Ledger quantities of 10
  // and -3 at a cost of 2 give 7 on hand and an extended cost of 14.
  std::string sql = std::string("select ") + kListingColumns +
                    ",\n  sum(ITEMH.QTY) QTYONHAND, sum(ITEMH.QTY) * avg(ITEM.COST) EXTCOST,"
                    " sum(ITEMH.QTY) * avg(ITEM.AVGCOST) EXTAVGCOST\n"
                    "from ITEM left join ITEMH on ITEMH.ITEMCODE = ITEM.ITEMCODE\n";
  // The range counts only when both ends are filled in; with either one blank the where clause is
  // left out and every item is listed. Both ends are inclusive.
  const bool ranged = !from.empty() && !to.empty();
  if (ranged) sql += ByCategory() ? "where ITEM.CATEGORY >= :FROMV and ITEM.CATEGORY <= :TOV\n"
                                  : "where ITEM.ITEMCODE >= :FROMV and ITEM.ITEMCODE <= :TOV\n";
  // The select list and the group by share one constant because each plain column selected must
  // also be grouped. A column added to kListingColumns therefore reaches both places at once.
  sql += std::string("group by ") + kListingColumns;
  QryPartsHistory.SQL = sql;
  // FROMV and TOV exist in the statement only when the where clause was added, so they are bound
  // under the same flag, and only after the SQL has been set.
  if (ranged) {
    QryPartsHistory.ParamByName("FROMV").SetAsString(from);
    QryPartsHistory.ParamByName("TOV").SetAsString(to);
  }
  QryPartsHistory.Open();
}

// The query is opened afresh from the current controls before printing, and the form closes
// afterwards. The OK handlers of the other two forms do not call Close.
void Tfrmparts::OKClick() {
  OpenReport();
  coreui::PrintOwnReport(ppReportParts);
  Close();
}

// Runs once, from the constructor. Handlers are registered under a name and components refer to
// them by that name through SetEventName, so the two strings have to stay identical. The handlers
// capture this and read the controls while printing, so they show the selections as they stand
// then.
void Tfrmparts::BuildLayout() {
  rpt::TppReport& r = ppReportParts;
  SetUpLetterReport(r, "ppReportParts", ppParts);
  r.PrintSetup.DocumentName = "Item Listing";
  r.Handlers.Register("ppQtyOnHandPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        auto* v = dynamic_cast<rpt::TppVariable*>(&p);
                        if (!v) return;
                        const base::Variant qty = ppParts.GetFieldValue("QTYONHAND");
                        // An item without ledger rows has a null sum, which is printed as 0. The
                        // figure is rounded by the inventory quantity setting, which is why this
                        // column is a variable with a handler and not a plain field.
                        v->SetValue(core::LoadDecimalSettings().RoundInvQuantity(qty.IsNullOrEmpty() ? 0.0 : qty.AsFloat()));
                      }));
  r.Handlers.Register("ppRangeKindPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue(ByCategory() ? "Category" : "Item");
                      }));
  r.Handlers.Register("ppFromPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue("From: " + ComboBox1->Text());
                      }));
  r.Handlers.Register("ppToPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue("To: " + ComboBox2->Text());
                      }));
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 32000;
  Label(h, "ppLblTitle", "Item Listing Report", 60, 0, 90).Font.Size = 14;
  AddHeaderVariables(h, 150);
  // The detail band repeats this grid: its fields sit at the same five lefts, with rows at 0, 5
  // and 10 under headings at 14, 19 and 24. The heading "Length | Width" covers two fields, at 160
  // and 180. Moving a column means changing both bands.
  const int cols[] = {0, 40, 80, 120, 160};
  const char* const heads[3][5] = {{"Item No.", "Unit Price", "Lead Time", "Location", "Length | Width"},
                                   {"Description", "Qty On Hand", "Min Stock", "Barcode No.", "Proportion"},
                                   {"Category", "UM", "Reorder Qty", "Supplier", "Conversion Factor"}};
  for (int line = 0; line < 3; ++line)
    for (int c = 0; c < 5; ++c)
      Label(h, "ppHead" + std::to_string(line) + std::to_string(c), heads[line][c], cols[c], 14 + 5 * line, 38);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 16000;
  Field(d, "ppITEMCODE", ppParts, "ITEMCODE", 0, 0, 38);
  Field(d, "ppDESCRIPT", ppParts, "DESCRIPT", 0, 5, 38);
  Field(d, "ppCATEGORY", ppParts, "CATEGORY", 0, 10, 38);
  Field(d, "ppPRICE", ppParts, "PRICE", 40, 0, 38).DisplayFormat = "$#,0.00;-$#,0.00";
  auto& qty = Put<rpt::TppVariable>(d, "ppQtyOnHand", 40, 5, 38);
  qty.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  qty.SetEventName("OnPrint", "ppQtyOnHandPrint");
  Field(d, "ppUOM", ppParts, "UOM", 40, 10, 38);
  Field(d, "ppLEADTIME", ppParts, "LEADTIME", 80, 0, 38);
  Field(d, "ppROL", ppParts, "ROL", 80, 5, 38);
  Field(d, "ppROQ", ppParts, "ROQ", 80, 10, 38);
  Field(d, "ppLOCATION", ppParts, "LOCATION", 120, 0, 38);
  Field(d, "ppBARCODE", ppParts, "BARCODE", 120, 5, 38);
  Field(d, "ppSUPPLIER", ppParts, "SUPPLIER", 120, 10, 38);
  Field(d, "ppFIXLEN", ppParts, "FIXLEN", 160, 0, 18);
  Field(d, "ppFIXWID", ppParts, "FIXWID", 180, 0, 18);
  Field(d, "ppFIXCON", ppParts, "FIXCON", 160, 5, 38);
  Field(d, "ppDIMCONV", ppParts, "DIMCONV", 160, 10, 38);
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 12000;
  Put<rpt::TppVariable>(f, "ppRangeKind", 0, 0, 40).SetEventName("OnPrint", "ppRangeKindPrint");
  Put<rpt::TppVariable>(f, "ppFrom", 0, 5, 80).SetEventName("OnPrint", "ppFromPrint");
  Put<rpt::TppVariable>(f, "ppTo", 90, 5, 80).SetEventName("OnPrint", "ppToPrint");
}

// ---------------------------------------------------------------------------------------------------------------
// Inventory transactions

const std::vector<inventory::TItemHistTransType>& StockHistoryTypes() {
  using namespace inventory;
  // Built on the first call and shared from then on. The form passes this same list when it fills
  // the check list and again when it asks for the filter, so both work from the same types in the
  // same order.
  static const std::vector<TItemHistTransType> types = {ihtJobRec, ihtPORec,    ihtPick,     ihtIssue,
                                                        ihtStkAdj, ihtCount,    ihtBegBal,   ihtTransfer,
                                                        ihtAlterChar, ihtValChg, ihtCostChg};
  return types;
}


namespace {


// Makes a lookup box that is bound to its table when the list is dropped down, and again at each
// later drop. The handler keeps the table and key pointers as they are, without copying the text,
// so callers must pass strings that outlive the control, such as literals.
ui::TDBLookupComboBox* LookupEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left,
                                  int top, const char* table, const char* key) {
  auto* edit = coreui::PlaceControl<ui::TDBLookupComboBox>(owner, parent, name, left, top, 150, 22);
  edit->OnDropDown = [edit, table, key](ui::TComponent*) {
    core::BindLookupEditToTable(table, std::string(key) + ", DESCRIPT", key, std::string(key) + ";DESCRIPT", "",
                                *edit, false);
  };
  return edit;
}

// The key chosen from the list, else the text as typed.
std::string LookupValue(const ui::TDBLookupComboBox& edit) {
  // A chosen key wins over the text; without one the typed text is used, so a value can be entered
  // without opening the list. Trimming makes an entry of spaces alone count as blank.
  const base::Variant key = edit.KeyValue();
  return base::Trim(key.IsNullOrEmpty() ? edit.Text() : key.AsString());
}

}  // namespace

TfrmPartHistory::TfrmPartHistory(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmPartHistory");
  SetCaption("Inventory Transactions Report");
  SetBounds(0, 0, 560, 460);
  const char* const rows[] = {"Stock Item", "Item Category", "Location", "Transaction Date"};
  // The labels fall at 32, 62, 92 and 122, two below the tops of the edit rows at 30, 60, 90 and
  // 120. A new criterion needs an entry in rows, a larger count and a matching pair of controls.
  for (int i = 0; i < 4; ++i) coreui::MakeLabel(this, this, "lblRow" + std::to_string(i), rows[i], 8, 32 + 30 * i, 110);
  coreui::MakeLabel(this, this, "lblFrom", "From", 130, 8, 60);
  coreui::MakeLabel(this, this, "lblTo", "To", 300, 8, 60);
  edtItemFrom = LookupEdit(this, this, "edtItemFrom", 130, 30, "ITEM", "ITEMCODE");
  edtItemTo = LookupEdit(this, this, "edtItemTo", 300, 30, "ITEM", "ITEMCODE");
  edtCategFrom = LookupEdit(this, this, "edtCategFrom", 130, 60, "ICATEG", "CATEGORY");
  edtCategTo = LookupEdit(this, this, "edtCategTo", 300, 60, "ICATEG", "CATEGORY");
  edtLocFrom = LookupEdit(this, this, "edtLocFrom", 130, 90, "LOCATIONS", "LOCID");
  edtLocTo = LookupEdit(this, this, "edtLocTo", 300, 90, "LOCATIONS", "LOCID");
  dtFrom = coreui::PlaceControl<ui::TDateTimePicker>(this, this, "dtFrom", 130, 120, 150, 22);
  dtTo = coreui::PlaceControl<ui::TDateTimePicker>(this, this, "dtTo", 300, 120, 150, 22);
  // A null From date means no lower bound in OpenReport, while To starts at today, so the form
  // opens on the whole history up to now.
  dtFrom->SetNull();
  dtTo->SetDate(base::Date());
  auto* types = coreui::PlaceControl<ui::TGroupBox>(this, this, "gbTransType", 8, 150, 530, 220);
  types->SetCaption("Transaction Type");
  rbSome = coreui::PlaceControl<ui::TRadioButton>(this, types, "rbSome", 10, 20, 70, 20);
  rbSome->SetCaption("Some");
  rbAll = coreui::PlaceControl<ui::TRadioButton>(this, types, "rbAll", 90, 20, 70, 20);
  rbAll->SetCaption("All");
  // Include and Exclude get a panel of their own because radio buttons exclude each other within
  // one parent. Placed directly in the group box, they would join Some and All, and choosing one
  // would clear the other pair.
  auto* mode = coreui::PlaceControl<ui::TPanel>(this, types, "pnlTypeMode", 180, 16, 200, 26);
  rbInclude = coreui::PlaceControl<ui::TRadioButton>(this, mode, "rbInclude", 0, 4, 80, 20);
  rbInclude->SetCaption("Include");
  rbExclude = coreui::PlaceControl<ui::TRadioButton>(this, mode, "rbExclude", 90, 4, 80, 20);
  rbExclude->SetCaption("Exclude");
  rbInclude->SetChecked(true);
  clbTypes = coreui::PlaceControl<ui::TCheckListBox>(this, types, "clbTypes", 10, 46, 500, 164);
  inventory::TItemTransObj::FillTransTypeCheckList(*clbTypes, StockHistoryTypes(), true, true, false);
  // Checked before the click handlers are attached; the call to UpdateTypeList at the end of the
  // constructor brings the list into line with this choice.
  rbSome->SetChecked(true);
  rbSome->OnClick = [this](ui::TComponent*) { UpdateTypeList(); };
  rbAll->OnClick = [this](ui::TComponent*) { UpdateTypeList(); };
  coreui::MakeLabel(this, this, "lblNote",
                    "(Please Note : By leaving all selection criteria blank, excluding date range, all inventory "
                    "transactions will print)",
                    8, 376, 530);
  btnOK = coreui::MakeButton(this, this, "btnOK", "&Ok", "", 360, 400);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 452, 400);
  btnOK->OnClick = [this](ui::TComponent*) { OKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  qryPart.DatabaseName = core::GetDatabaseName();
  BuildLayout();
  UpdateTypeList();
}

TfrmPartHistory::~TfrmPartHistory() {
  ppReportItemHistory.SetDataPipeline(nullptr);
  ppReportItemHistory.RemovePipeline(&ppPart);
  qryPart.Close();
}

void TfrmPartHistory::UpdateTypeList() {
  const bool some = rbSome->Checked();
  clbTypes->SetVisible(some);
  // The parent is the panel holding Include and Exclude, so both vanish together. The controls are
  // only hidden: the checked types stay as they were and return when Some is chosen again, and
  // OpenReport does not read them under All.
  rbInclude->Parent()->SetVisible(some);
}

// Builds the statement piece by piece from the criteria. It starts from "where 1 = 1" so that each
// condition can simply begin with "and", whichever others are present. The inner join means that
// items without ledger rows do not appear.
void TfrmPartHistory::OpenReport() {
  qryPart.Close();
  // The item columns the report prints: the rows are sorted whole, and all of ITEM's over a large ledger would
  // outgrow the engine's sort space.
  std::string sql =
      "select ITEM.ITEMCODE, ITEM.DESCRIPT, ITEM.CATEGORY, ITEM.UOM, ITEMH.ITEMHUNO, ITEMH.DAT_, ITEMH.TYPES,\n"
      "  ITEMH.REFERENCE, ITEMH.QTY, ITEMH.COST COST_1, ITEMH.ITEMLOC\n"
      "from ITEM join ITEMH on ITEMH.ITEMCODE = ITEM.ITEMCODE\nwhere 1 = 1\n";
  // Names and values are collected while the text grows and bound later, because the parameters
  // can be reached only once the complete SQL has been assigned.
  std::vector<std::pair<std::string, std::string>> params;
  // A To value makes a closed range; without one, everything from the From value up (the empty text when
  // blank, which leaves out rows without a value).
  auto range = [&](ui::TDBLookupComboBox* from, ui::TDBLookupComboBox* to, const char* column, const char* name) {
    // With A100 to B200 for the item, this adds "ITEM.ITEMCODE >= :ITEMF" and "ITEM.ITEMCODE <=
    // :ITEMT"; with To blank, only the first. The name passed in must differ for each call, or two
    // ranges would share a parameter.
    const std::string f = LookupValue(*from), t = LookupValue(*to);
    sql += std::string("and ") + column + " >= :" + name + "F\n";
    params.emplace_back(std::string(name) + "F", f);
    if (!t.empty()) {
      sql += std::string("and ") + column + " <= :" + name + "T\n";
      params.emplace_back(std::string(name) + "T", t);
    }
  };
  range(edtItemFrom, edtItemTo, "ITEM.ITEMCODE", "ITEM");
  range(edtCategFrom, edtCategTo, "ITEM.CATEGORY", "CATEG");
  range(edtLocFrom, edtLocTo, "ITEMH.ITEMLOC", "LOC");
  if (rbSome->Checked()) {
    std::string filter;
    // The filter text is appended straight after the column name, so it has to bring its own
    // operator. When it comes back empty no type condition is added, the same as under All.
    inventory::TItemTransObj::GetTransTypeFilter(*clbTypes, StockHistoryTypes(), false, rbInclude->Checked(), filter);
    if (!filter.empty()) sql += "and ITEMH.TYPES" + filter + "\n";
  }
  // An empty From date sets no lower bound.
  const bool lower = !dtFrom->IsNull();
  if (lower) sql += "and ITEMH.DAT_ >= :SDATE\n";
  // Sorting by item first is required by the report, whose group starts a new header whenever
  // ITEMCODE changes; unsorted rows would split one item over several headers. Within an item the
  // rows run by date.
  sql += "and ITEMH.DAT_ < :EDATE\norder by ITEM.ITEMCODE, ITEMH.DAT_";
  qryPart.SQL = sql;
  for (const auto& [name, value] : params) qryPart.ParamByName(name).SetAsString(value);
  if (lower) qryPart.ParamByName("SDATE").SetAsDateTime(dtFrom->Date());
  // The upper bound is the start of the day after To, and the comparison is strict. For a To date
  // of 5 March the limit is 6 March at midnight, so a row stamped 17:30 on the 5th is still
  // listed. A blank To date means today.
  const base::TDateTime to = dtTo->IsNull() ? base::Date() : dtTo->Date();
  qryPart.ParamByName("EDATE").SetAsDateTime(base::IncDay(to, 1));
  qryPart.Open();
  // The group header shows the sum of the listed rows before them: one pass over the rows the report reads
  // anyway, where a window sum in the statement would sort them all once more.
  stockQty_.clear();
  // The totals were cleared just before this, since the form can print several times and a second
  // run would otherwise add to the first. The two field references are fetched once and follow the
  // cursor from row to row.
  db::TField& item = qryPart.FieldByName("ITEMCODE");
  db::TField& qty = qryPart.FieldByName("QTY");
  // Rows of 5, -2 and 4 for an item leave 7 under its code. Only rows that passed the filters are
  // counted, so the figure changes with the dates, types and locations chosen.
  for (qryPart.First(); !qryPart.Eof(); qryPart.Next()) stockQty_[item.AsString()] += qty.AsFloat();
  // The pass above ends past the last row, so the cursor is put back on the first one before the
  // report uses the query.
  qryPart.First();
}

// Uses find because the method is const and must not add an entry; a code without listed rows
// gives 0.
double TfrmPartHistory::StockQty(const std::string& itemCode) const {
  auto found = stockQty_.find(itemCode);
  return found == stockQty_.end() ? 0.0 : found->second;
}

void TfrmPartHistory::OKClick() {
  OpenReport();
  // The decimal format for the cost column is applied through a hook handed to the print routine.
  // The format object is held by reference, so it is pointed at this report and pipeline, and told
  // about COST_1, before ApplyCostFormat runs.
  coreui::PrintReportWithHook(
      ppReportItemHistory,
      [this](ui::TForm*, rpt::TppReport& report) {
        core::TRepBldrDeciFormatObj& format = core::LoadRepBldrDeciFormatObj();
        format.Report = &report;
        format.Pipeline = &ppPart;
        format.AddField("COST_1");
        format.ApplyCostFormat();
      },
      this);
}

void TfrmPartHistory::BuildLayout() {
  rpt::TppReport& r = ppReportItemHistory;
  SetUpLetterReport(r, "ppReportItemHistory", ppPart);
  // Set after SetUpLetterReport. The group header runs out to 270, which needs the long side of
  // the page.
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  r.Handlers.Register("ppStockQtyPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        // Takes the item code from the pipeline's current row, so the right total
                        // depends on that row belonging to the group whose header is printing.
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p))
                          v->SetValue(StockQty(ppPart.GetFieldValue("ITEMCODE").AsString()));
                      }));
  r.Handlers.Register("ppSelFromPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue("From Item: " + LookupValue(*edtItemFrom));
                      }));
  r.Handlers.Register("ppSelToPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p)) v->SetValue("To Item: " + LookupValue(*edtItemTo));
                      }));
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 20000;
  Label(h, "ppLblTitle", "Inventory Transactions", 90, 0, 90).Font.Size = 14;
  Label(h, "ppLblSelections", "Selections", 0, 0, 40);
  Put<rpt::TppVariable>(h, "ppSelFrom", 0, 5, 80).SetEventName("OnPrint", "ppSelFromPrint");
  Put<rpt::TppVariable>(h, "ppSelTo", 0, 10, 80).SetEventName("OnPrint", "ppSelToPrint");
  PrintStamp(h, 200);
  rpt::TppGroup& g = r.AddGroup("ppGroupItem", "ITEMCODE");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 13000;
  Label(gh, "ppLblItemID", "Item ID:", 0, 0, 18);
  Field(gh, "ppGrpITEMCODE", ppPart, "ITEMCODE", 18, 0, 40);
  Label(gh, "ppLblDescription", "Description:", 60, 0, 24);
  Field(gh, "ppGrpDESCRIPT", ppPart, "DESCRIPT", 84, 0, 70);
  Label(gh, "ppLblCategory", "Category:", 156, 0, 20);
  Field(gh, "ppGrpCATEGORY", ppPart, "CATEGORY", 176, 0, 30);
  Label(gh, "ppLblUM", "UM", 208, 0, 8);
  Field(gh, "ppGrpUOM", ppPart, "UOM", 216, 0, 12);
  Label(gh, "ppLblStockQty", "Stock Qty:", 230, 0, 20);
  auto& stock = Put<rpt::TppVariable>(gh, "ppGrpStockQty", 250, 0, 20);
  stock.DataType = static_cast<int>(rpt::TppDataType::dtDouble);
  stock.SetEventName("OnPrint", "ppStockQtyPrint");
  const char* const heads[] = {"Date", "Reference", "Type", "Location", "Qty", "Cost"};
  // These lefts are repeated as plain numbers in the detail fields below, in the same order from
  // Date to Cost, so a column has to be moved in both places.
  const int lefts[] = {0, 30, 110, 140, 180, 210};
  for (int i = 0; i < 6; ++i) Label(gh, std::string("ppHead") + heads[i], heads[i], lefts[i], 7, 28);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  Field(d, "ppDAT_", ppPart, "DAT_", 0, 0, 28).DisplayFormat = "mm/dd/yyyy";
  Field(d, "ppREFERENCE", ppPart, "REFERENCE", 30, 0, 78);
  Field(d, "ppTYPES", ppPart, "TYPES", 110, 0, 28);
  Field(d, "ppITEMLOC", ppPart, "ITEMLOC", 140, 0, 38);
  Field(d, "ppQTY", ppPart, "QTY", 180, 0, 28);
  Field(d, "ppCOST_1", ppPart, "COST_1", 210, 0, 28).DisplayFormat = "$#,0.00;($#,0.00)";
}

// ---------------------------------------------------------------------------------------------------------------
// Inventory valuation

namespace {

// The item's last non-reversed row before the cut-off: the highest row number of the last day it has rows, read
// once per item over its rows in the ledger's (ITEMCODE, DAT_) index.
const char* const kValuationSql =
    "select I.ITEMCODE, I.DESCRIPT, I.CATEGORY, I.SUPPLIER, I.UOM, I.PRICE, I.COST, I.BARCODE, I.WARRCODE,\n"
    "  H.ITEMLOC, H.QTYONHAND, H.AVGCOST, H.COST ACTCOST, H.AVGCOST * H.QTYONHAND TOTALAVGCST,\n"
    "  I.COST * H.QTYONHAND TOTALFIXCST\n"
    "from ITEM I\n"
    "join ITEMH H on H.ITEMHUNO = (select first 1 H2.ITEMHUNO from ITEMH H2 where H2.ITEMCODE = I.ITEMCODE\n"
    "  and H2.REVERSED is distinct from 'T' and H2.DAT_ < :ASATDATE\n"
    "  order by cast(H2.DAT_ as date) desc, H2.ITEMHUNO desc)\n"
    "order by I.CATEGORY, I.ITEMCODE";

}  // namespace

TfrmItemValueRpt::TfrmItemValueRpt(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmItemValueRpt");
  SetCaption("Inventory Valuation");
  SetBounds(0, 0, 320, 170);
  coreui::MakeLabel(this, this, "lblAsat", "Valuation as at Date", 8, 14, 130);
  AsatDate = coreui::PlaceControl<ui::TDateTimePicker>(this, this, "AsatDate", 150, 10, 140, 22);
  AsatDate->SetDate(base::Date());
  ckDetail = coreui::PlaceControl<ui::TCheckBox>(this, this, "ckDetail", 8, 46, 200, 20);
  ckDetail->SetCaption("Include Item Details");
  btnOK = coreui::MakeButton(this, this, "btnOK", "&Ok", "", 120, 100);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 210, 100);
  btnOK->OnClick = [this](ui::TComponent*) { OKClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  // OKClick leaves the query open after printing, so that the form can be run again; closing the
  // form is what releases it.
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryItemValue_.Close(); };
  qryItemValue_.DatabaseName = core::GetDatabaseName();
  BuildLayout();
}

TfrmItemValueRpt::~TfrmItemValueRpt() {
  ppInventoryValuation.SetDataPipeline(nullptr);
  ppInventoryValuation.RemovePipeline(&ppItemValue);
  qryItemValue_.Close();
}

// Opens one row per item, with quantity and average cost read from a single ledger row and not
// summed. If an item has rows 7 and 9 on 30 March and row 12 on 28 March, row 9 is used: the later
// day comes first, then the higher number. Items with no qualifying row drop out through the join,
// and rows whose REVERSED is null count as not reversed.
void TfrmItemValueRpt::OpenReport() {
  qryItemValue_.Close();
  qryItemValue_.SQL = kValuationSql;
  const base::TDateTime day = AsatDate->IsNull() ? base::Date() : AsatDate->Date();
  // The cut-off is the start of the next day under a strict comparison, so the whole of the chosen
  // day is included. A blank date means today.
  qryItemValue_.ParamByName("ASATDATE").SetAsDateTime(base::IncDay(day, 1));
  qryItemValue_.Open();
}

// Sets the detail band's visibility on each run, so the check box can be changed between two
// prints from the same open form.
void TfrmItemValueRpt::OKClick() {
  OpenReport();
  // Without item details the category sums and the totals print alone.
  ppInventoryValuation.DetailBand().Visible = ckDetail->Checked();
  coreui::PrintReportNamed(ppInventoryValuation, "ppInventoryValuation");
}

void TfrmItemValueRpt::BuildLayout() {
  rpt::TppReport& r = ppInventoryValuation;
  SetUpLetterReport(r, "ppInventoryValuation", ppItemValue);
  r.Handlers.Register("ppAsAtPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent& p) {
                        if (auto* v = dynamic_cast<rpt::TppVariable*>(&p))
                          v->SetValue("As At Date : " + base::ShortDateText(AsatDate->Date()));
                      }));
  const char* const money = "$#,0.00;($#,0.00)";
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 16000;
  Label(h, "ppLblSelections", "Selections", 0, 0, 40);
  Put<rpt::TppVariable>(h, "ppAsAt", 0, 5, 70).SetEventName("OnPrint", "ppAsAtPrint");
  Label(h, "ppLblTitle", "Inventory Valuation Report", 70, 0, 80).Font.Size = 14;
  PrintStamp(h, 150);
  rpt::TppGroup& g = r.AddGroup("ppGroupCategory", "CATEGORY");
  rpt::TppBand& gh = g.HeaderBand();
  gh.mmHeight = 12000;
  Label(gh, "ppLblCategory", "Category", 0, 0, 20);
  Field(gh, "ppGrpCATEGORY", ppItemValue, "CATEGORY", 22, 0, 40);
  const char* const heads[] = {"Item Code / Description", "Qty O/H", "Last Cost", "Fixed Cost",
                               "Avg Cost", "Ext Fix Cost", "Ext Avg Cost"};
  const int lefts[] = {0, 60, 82, 104, 126, 148, 172};
  // The first heading is 58 wide because it stands over the item code and description; the others
  // are 22, like the figures below them.
  for (int i = 0; i < 7; ++i) Label(gh, "ppHead" + std::to_string(i), heads[i], lefts[i], 6, i ? 22 : 58);
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 10000;
  Field(d, "ppITEMCODE", ppItemValue, "ITEMCODE", 0, 0, 58);
  Field(d, "ppDESCRIPT", ppItemValue, "DESCRIPT", 0, 5, 58);
  Field(d, "ppQTYONHAND", ppItemValue, "QTYONHAND", 60, 0, 22).DisplayFormat = "#,0.00;-#,0.00";
  // The amounts begin at the third heading, hence the offset of 2 into lefts: ACTCOST falls at 82
  // under "Last Cost" and TOTALAVGCST at 172 under "Ext Avg Cost". The order here must match that
  // of heads.
  const char* const amounts[] = {"ACTCOST", "COST", "AVGCOST", "TOTALFIXCST", "TOTALAVGCST"};
  for (int i = 0; i < 5; ++i)
    Field(d, std::string("pp") + amounts[i], ppItemValue, amounts[i], lefts[i + 2], 0, 22).DisplayFormat = money;
  // Places a summing component over one query column. The reset group decides its span: with the
  // category group's name it starts again at each category, and with an empty name no group resets
  // it. Categories of 100 and 250 show those two sums, while the sum without a group stands at 350
  // after the second.
  auto sum = [&](rpt::TppBand& band, const std::string& name, const char* field, int left, const std::string& reset) {
    auto& calc = Put<rpt::TppDBCalc>(band, name, left, 0, 24);
    calc.DataPipeline = &ppItemValue;
    calc.DataPipelineName = ppItemValue.Name;
    calc.DataField = field;
    calc.ResetGroup = reset;
    calc.DisplayFormat = money;
  };
  rpt::TppBand& gf = g.FooterBand();
  gf.mmHeight = 6000;
  // The lefts 148 and 172 repeat those of the two extended cost columns, so the category sums and
  // the totals line up under the figures they add.
  sum(gf, "ppCatFixSum", "TOTALFIXCST", 148, g.Name);
  sum(gf, "ppCatAvgSum", "TOTALAVGCST", 172, g.Name);
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 6000;
  Label(f, "ppLblTotal", "Total Inventory Valuation", 60, 0, 60);
  sum(f, "ppTotalFix", "TOTALFIXCST", 148, {});
  sum(f, "ppTotalAvg", "TOTALAVGCST", 172, {});
}

// Each of these returns once its form has closed, or straight away if the form was already open.
void ShowItemListing() { ShowOneModal<Tfrmparts>(); }
void ShowItemTransactionsReport() { ShowOneModal<TfrmPartHistory>(); }
void ShowItemValueRpt() { ShowOneModal<TfrmItemValueRpt>(); }

}  // namespace reports
