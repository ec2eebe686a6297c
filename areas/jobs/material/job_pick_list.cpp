/*
 * Picks the open stock lines of a make job or a sales order and prints them as a pick list,
 * optionally with stock by location, item characteristics and line notes. Load checks the number,
 * fills the header and sets up the column options, so it has to succeed before the form is shown
 * or lines are chosen. ShowLineSelection then puts the lines into a memory table whose ticks
 * GetLineList turns into a list of line numbers, and PrintList queries the lines again with that
 * list and builds the report from them. Two small variants supply the job and order differences,
 * and the option frame decides both sorting and printed columns.
 */
#include "areas/jobs/material/job_pick_list.h"

#include <algorithm>
#include <vector>

#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/font_metrics.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

const char* const kIncludeLabel = "Print";

// Plain numbers with up to 2 decimals and no thousands separators.
std::string Plain(double value) { return base::FormatFloat("0.##", value); }

// Characteristic names go into the SQL as column names, where SqlStr quoting cannot be used, so
// just ASCII letters, digits and underscores pass. An empty name fails, and so does one with a
// space such as "HEAT NO"; StockText then leaves that characteristic out.
bool IsValidName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

struct TCharDef {
  // Name is the column read from the stock table, Caption the heading printed over it. Serial
  // marks a characteristic that prints only when serialized ones are asked for, and a Mult other
  // than 1 makes StockText total CHARQTY instead of QTY.
  std::string Name, Caption;
  bool Serial = false;
  double Mult = 1;
};

}  // namespace

// One hook for the whole process, returned by reference so that a caller can assign it. PrintList
// calls it with the finished report just before the preview opens, and skips it while it is empty.
std::function<void(rpt::TppReport&)>& TFrmJobLnPickList::OnReportPrinting() {
  static std::function<void(rpt::TppReport&)> hook;
  return hook;
}

TFrmJobLnPickList::TFrmJobLnPickList(ui::TComponent* owner, bool orderVariant)
    : coreui::TVyxForm(owner), dxInludeLines("dxInludeLines"), qryJob("qryJob"), qryLines("qryLines"),
      order_(orderVariant) {
  SetName(orderVariant ? "FrmSOPickList" : "FrmJobPickList");
  SetCaption("Pick List");
  SetBounds(0, 0, 760, 560);
  qryJob.DatabaseName = qryLines.DatabaseName = core::GetDatabaseName();
  coreui::MakeLabel(this, this, "lblJobNo", order_ ? "Order No" : "Job No", 8, 10, 70);
  edtJobNo = coreui::MakeLabel(this, this, "edtJobNo", "", 80, 10, 120);
  coreui::MakeLabel(this, this, "lblJobName", order_ ? "Order Name" : "Job Name", 210, 10, 80);
  edtJobName = coreui::MakeLabel(this, this, "edtJobName", "", 300, 10, 400);
  chxChooseLines = ui::Create<ui::TCheckBox>(this);
  chxChooseLines->SetName("chxChooseLines");
  chxChooseLines->SetParent(this);
  chxChooseLines->SetCaption("Select &Lines");
  chxChooseLines->SetBounds(8, 36, 110, 20);
  chxChooseLines->OnClick = [this](ui::TComponent*) { ShowLineSelection(); };
  grdLines = ui::Create<ui::TDBGrid>(this);
  grdLines->SetName("grdLines");
  grdLines->SetParent(this);
  grdLines->SetBounds(8, 62, 740, 220);
  grdLines->SetVisible(false);
  dsInludeLines.SetDataSet(&dxInludeLines);
  FraColDef1 = ui::Create<coreui::TFraColDef>(this);
  FraColDef1->SetName("FraColDef1");
  FraColDef1->SetParent(this);
  FraColDef1->SetBounds(8, 290, 400, 230);
  FraColDef1->AddColumnWithSort("REM_QTY", "Qty", true, false, 0, true);
  FraColDef1->AddColumnWithSort("UNIT", "UM", true, true, 0, true);
  FraColDef1->AddColumnWithSort("REFID", "Item ID", true, false, 0, true);
  FraColDef1->AddColumnWithSort("DESCRIPT", "Description", true, true, 0, true);
  FraColDef1->AddColumnWithSort("LOCATION", "Primary Location", true, true, 0, true);
  if (!order_) {
    FraColDef1->AddColumnWithSort("STAGEID", "Seq/Stage", true, true, 0, true);
    FraColDef1->AddColumnWithSort("WORKCENTERNAME", "Work Center", true, true, 0, true);
  }
  FraColDef1->AddColumnWithSort("SORTNO", "Line No", true, false, 1, true);
  FraColDef1->AddColumnWithSort("STOCKQTY", "Stock Qtys", false, true, 0, false);
  // ApplyOptionRules reads the STOCKQTY row without checking that it exists, so the handler is
  // attached after that row has been added.
  FraColDef1->OnExclude = [this](coreui::TFraColDef&) { ApplyOptionRules(); };
  rgOrientation = ui::Create<ui::TRadioGroup>(this);
  rgOrientation->SetName("rgOrientation");
  rgOrientation->SetParent(this);
  rgOrientation->SetCaption(" Orientation ");
  rgOrientation->SetBounds(420, 290, 160, 70);
  rgOrientation->Items().Add("Portrait");
  rgOrientation->Items().Add("Landscape");
  rgOrientation->SetItemIndex(0);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 580, 500);
  btnPrint->OnClick = [this](ui::TComponent*) { PrintList(); };
  btnClose = coreui::MakeButton(this, this, "btnClose", "Cl&ose", "", 668, 500);
  btnClose->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Shared by the line query, the characteristics check in Load and the work centre list, so the
// three work from the same set of lines. The text ends inside its WHERE clause, so further
// conditions are appended with " AND ...". Stage, work centre and customer are left joins and may
// be null, while a line without an ITEM row drops out. An order takes its customer from SCUSTNAME,
// a job from CUSTNAME.
std::string TFrmJobLnPickList::LinesFromWhere(const std::string& number) const {
  return " FROM SP_JOB_INPUTS(" + core::SqlStr(number) +
         ") JI JOIN JOBDETL JD ON JI.JOBDETNO = JD.JOBDETNO JOIN JOBS J ON JD.JOBNO = J.JOBNO JOIN ITEM I ON "
         "JD.REFID = I.ITEMCODE LEFT JOIN STAGE S ON JD.JOBNO = S.JOBNO AND JD.STAGEID = S.STAGE LEFT JOIN "
         "WORKCENTER W ON S.WORKCENTERNAME = W.WORKCENTERNAME" +
         " LEFT JOIN CUST C ON " + std::string(order_ ? "J.SCUSTNAME" : "J.CUSTNAME") + " = C.CUSTNAME" +
         " WHERE JD.TYPES = 'Stock' AND ((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(JD.QTY-JD.ACTQTY,0,6))>0)";
}

// lineList holds JOBDETNO values separated by commas, and an empty one means no restriction.
// INCLUDE is the constant 1, so lines start out ticked in the grid. Both variants name the
// customer column CUSTNAME, whichever job field it comes from.
std::string TFrmJobLnPickList::GetLinesSql(const std::string& number, const std::string& lineList) {
  std::string sql =
      "SELECT 1 AS INCLUDE, J.JOBNO, J.JOBNAME, JD.JOBDETNO, JD.QTY-JD.ACTQTY REM_QTY, JD.UNIT, JD.REFID, "
      "JD.DESCRIPT, I.LOCATION, JD.SORTNO, JD.STAGEID, C.TRADINGNAME, S.WORKCENTERNAME, W.DESCRIPT WC_DESCRIPT";
  sql += order_ ? ", J.SCUSTNAME CUSTNAME, JD.REQDATE" : ", J.CUSTNAME";
  sql += LinesFromWhere(number);
  if (!lineList.empty()) sql += " AND JD.JOBDETNO IN (" + lineList + ")";
  return sql;
}

std::string TFrmJobPickList::GetLinesSql(const std::string& number, const std::string& lineList) {
  std::string sql = TFrmJobLnPickList::GetLinesSql(number, lineList);
  // The combo decides once it has a selected entry; until it has been filled, its index is
  // negative and the preset centre applies. The "<All Work Centers>" text must match the entry
  // that ShowLineSelection adds, or it would be taken for a real centre name.
  const std::string centre = cbxWorkCenter->ItemIndex() >= 0 ? cbxWorkCenter->Text() : PresetWorkCenter;
  if (!centre.empty() && centre != "<All Work Centers>") sql += " AND S.WORKCENTERNAME = " + core::SqlStr(centre);
  return sql;
}

std::string TFrmSOPickList::GetLinesSql(const std::string& number, const std::string& lineList) {
  return TFrmJobLnPickList::GetLinesSql(number, lineList);
}

namespace {
// Builds the sort from the ranks set in the option frame; equal ranks fall back to the
// alphabetical order of their expressions. With REFID at rank 1 and REM_QTY at rank 2 the result
// is " ORDER BY REFID, JD.QTY-JD.ACTQTY". DESCRIPT needs a table prefix because several of the
// joined tables have such a column. With nothing sorted, the line number decides.
std::string OrderBy(coreui::TFraColDef& options) {
  std::vector<std::pair<int, std::string>> sorted;
  for (int i = 0; i < options.RowCount(); ++i)
    if (options.IsSorted(i)) {
      const std::string& name = options.Row(i).Name;
      sorted.emplace_back(options.Row(i).Sort,
                          name == "REM_QTY" ? "JD.QTY-JD.ACTQTY" : name == "DESCRIPT" ? "I.DESCRIPT" : name);
    }
  std::sort(sorted.begin(), sorted.end());
  std::string text;
  for (const auto& [rank, expression] : sorted) text += (text.empty() ? "" : ", ") + expression;
  return " ORDER BY " + (text.empty() ? std::string("SORTNO") : text);
}
}  // namespace

// Returns false when the number does not exist or is of the wrong type for this variant, and
// leaves number_ and the captions as they were. The callers run it once on a new form, since it
// adds option rows to the frame.
bool TFrmJobLnPickList::Load(const std::string& number) {
  qryJob.Close();
  qryJob.SQL = "SELECT J.JOBNO, J.JOBNAME FROM JOBS J WHERE J.JOBNO = :JOBNO AND J.JOBTYPE IN (SELECT JOBTYPE FROM " +
               std::string(order_ ? "SP_JOB_TYPE_SALES" : "SP_JOB_TYPE_MAKE") + ")";
  qryJob.ParamByName("JOBNO").SetAsString(number);
  qryJob.Open();
  if (qryJob.Eof()) return false;
  number_ = number;
  edtJobNo->SetCaption(base::Trim(qryJob.FieldByName("JOBNO").AsString()));
  edtJobName->SetCaption(base::Trim(qryJob.FieldByName("JOBNAME").AsString()));
  // The chosen lines belong to the previous number, so the memory table is closed and the next
  // line selection has to query again.
  chxChooseLines->SetChecked(false);
  dxInludeLines.Close();
  db::TQuery chars("qryChars");
  chars.DatabaseName = qryJob.DatabaseName;
  chars.SQL = "SELECT IC.SERIALC FROM ITEMUDF IU JOIN ITEMCHAR IC ON IU.UDFNAME = IC.CHARNAME WHERE IU.ITEMCODE IN "
              "(SELECT DISTINCT JD.REFID" + LinesFromWhere(number) + ")";
  chars.Open();
  int rows = 0;
  bool serial = false;
  for (; !chars.Eof(); chars.Next()) {
    ++rows;
    serial = serial || chars.Fields(0).AsString() == "T";
  }
  HasChars = rows > 0;
  HasSerialChars = rows > 1 || serial;
  if (HasChars) FraColDef1->AddColumnWithSort("PRINTCHARS", "Characteristics", false, true, 0, false);
  if (HasSerialChars) FraColDef1->AddColumnWithSort("SERIALCHAR", "Serialized Characteristics", false, true, 0, false);
  // Notes come last, after the characteristic options the job's items call for.
  FraColDef1->AddColumnWithSort("PRINTNOTES", "Notes", false, true, 0, false);
  // Saved settings are read after the last option row has been added, so that they can also cover
  // the optional ones. The rules run afterwards because the loaded ticks may call for other rows
  // to be switched on or off. PrintList saves under the same class name.
  FraColDef1->LoadSettings(ClassName());
  ApplyOptionRules();
  return true;
}

// A result of 0 means that Load failed and the form was not shown.
int TFrmJobLnPickList::LoadAndShow(const std::string& number) {
  if (!Load(number)) return 0;
  return static_cast<int>(ShowModal());
}

// Keeps dependent options in step: characteristics need stock quantities, and serialized
// characteristics need characteristics. The primary location goes inactive while stock is printed,
// because the stock text already marks that location with an asterisk. Rows are switched only when
// their state differs, so running the rules again with the same ticks changes nothing.
void TFrmJobLnPickList::ApplyOptionRules() {
  auto index = [this](const std::string& name) {
    for (int i = 0; i < FraColDef1->RowCount(); ++i)
      if (FraColDef1->Row(i).Name == name) return i;
    return -1;
  };
  const int stock = index("STOCKQTY"), location = index("LOCATION"), chars = index("PRINTCHARS"),
            serial = index("SERIALCHAR");
  const bool stockPrinted = FraColDef1->Row(stock).Include;
  if (location >= 0) {
    const bool wasActive = FraColDef1->Row(location).Active;
    if (stockPrinted && wasActive) FraColDef1->SetActive(location, false);
    if (!stockPrinted && !wasActive) {
      FraColDef1->SetActive(location, true);
      // Coming back from inactive, the location is ticked again as well, so switching the stock
      // option on and off restores the column.
      FraColDef1->SetInclude(location, true);
    }
  }
  stockWasPrinted_ = stockPrinted;
  // This must come before the serialized row is looked at, since that row follows the
  // characteristics option settled here.
  if (chars >= 0 && FraColDef1->Row(chars).Active != stockPrinted) FraColDef1->SetActive(chars, stockPrinted);
  if (serial >= 0) {
    const bool charsPrinted = chars >= 0 && FraColDef1->Row(chars).Include;
    if (FraColDef1->Row(serial).Active != charsPrinted) FraColDef1->SetActive(serial, charsPrinted);
  }
}

// Does not depend on SetChecked raising OnClick. If it does, the second call to ShowLineSelection
// finds the lines already loaded and just sets visibility again.
void TFrmJobLnPickList::SetChooseLines(bool choose) {
  chxChooseLines->SetChecked(choose);
  ShowLineSelection();
}

void TFrmJobLnPickList::ShowLineSelection() {
  const bool choose = chxChooseLines->Checked();
  // The lines are queried only while the memory table is closed. Clearing the check box merely
  // hides the grid, so ticks are still there when it is set again; a caller that needs fresh rows
  // closes dxInludeLines first.
  if (choose && !dxInludeLines.Active()) {
    qryLines.Close();
    qryLines.SQL = GetLinesSql(number_, {}) + OrderBy(*FraColDef1);
    qryLines.Open();
    core::TDMVyx::CopyToMemDataOnly(qryLines, dxInludeLines);
    qryLines.Close();
    grdLines->SetDataSource(&dsInludeLines);
    // The grid is filled again after a change of work centre, so the earlier columns must go or
    // they would appear twice.
    grdLines->ClearColumns();
    const std::pair<const char*, const char*> columns[] = {
        {"INCLUDE", ""},         {"SORTNO", "Line No"},          {"REM_QTY", "Remaining"},
        {"UNIT", "UM"},          {"REFID", "Item ID"},           {"DESCRIPT", "Description"},
        {"WC_DESCRIPT", "Work Center"}, {"STAGEID", "Seq/Stage"}, {"LOCATION", "Primary Location"},
        {"REQDATE", "Required Date"}};
    for (const auto& [field, caption] : columns) {
      // REQDATE is selected for orders alone, so a job's grid skips it here. Stage and work centre
      // are in both queries and are hidden for orders below.
      if (!dxInludeLines.FindField(field)) continue;
      ui::TGridColumn* column = grdLines->CreateColumn(field, caption);
      if (std::string(field) == "INCLUDE") column->Kind = ui::TColumnKind::ckCheck;
      if (order_ && (std::string(field) == "STAGEID" || std::string(field) == "WC_DESCRIPT")) column->SetVisible(false);
    }
  }
  grdLines->SetVisible(choose);
}

// Fills the combo the first time line selection is switched on, then hands over to the base
// method. The base call comes last because it runs GetLinesSql, which reads the combo's selection.
void TFrmJobPickList::ShowLineSelection() {
  if (chxChooseLines->Checked() && cbxWorkCenter->Items().Count() == 0) {
    cbxWorkCenter->Items().Add("<All Work Centers>");
    db::TQuery q("qryWorkCenters");
    q.DatabaseName = qryJob.DatabaseName;
    q.SQL = "SELECT DISTINCT S.WORKCENTERNAME" + LinesFromWhere(number_) + " ORDER BY S.WORKCENTERNAME";
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string centre = base::Trim(q.Fields(0).AsString());
      if (!centre.empty()) cbxWorkCenter->Items().Add(centre);
    }
    // A preset that is not among the job's centres, or an empty one, falls back to entry 0, which
    // shows all centres.
    const int preset = cbxWorkCenter->Items().IndexOf(PresetWorkCenter);
    cbxWorkCenter->SetItemIndex(preset < 0 ? 0 : preset);
  }
  cbxWorkCenter->SetVisible(chxChooseLines->Checked());
  lblWorkCenter->SetVisible(chxChooseLines->Checked());
  TFrmJobLnPickList::ShowLineSelection();
}

// Returns false only when lines were offered and none is ticked. True with an empty list means no
// restriction, which covers selection switched off, every line ticked and a job without lines. Of
// three lines with the second unticked, the list holds the first and third numbers, joined by a
// comma.
bool TFrmJobLnPickList::GetLineList(std::string& list) {
  list.clear();
  if (!chxChooseLines->Checked() || !dxInludeLines.Active()) return true;
  // A tick still being edited is not yet in the table, and moving through the rows should see it,
  // so it is posted first.
  if (dxInludeLines.IsEditing()) dxInludeLines.Post();
  bool all = true;
  for (dxInludeLines.First(); !dxInludeLines.Eof(); dxInludeLines.Next()) {
    if (dxInludeLines.FieldByName("INCLUDE").AsInteger() == 1)
      list += (list.empty() ? "" : ",") + core::SqlFloat(dxInludeLines.FieldByName("JOBDETNO").AsFloat());
    else
      all = false;
  }
  if (all) list.clear();
  return all || !list.empty();
}

// Gives one row per location, the primary one first and marked with "*", then the rest by name.
// Locations whose total compares as zero are left out, except that without characteristics the
// primary location stays in even when empty. StockText replaces parts of this text literally, so
// the quantity column and the "GROUP BY 1, 2, 3" must keep their exact wording.
std::string TFrmJobLnPickList::GetItemStockSql(const std::string& itemCode, bool withChars) {
  return std::string("SELECT I.ITEMCODE, CASE I.LOCATION WHEN H.ITEMLOC THEN 1 ELSE 0 END PRIM_LOC, H.ITEMLOC || "
                     "CASE I.LOCATION WHEN H.ITEMLOC THEN '*' ELSE '' END ITEMLOC, SUM(COALESCE(H.QTY,0)) QTYOH "
                     "FROM ITEM I LEFT JOIN ITEMH H ON I.ITEMCODE = H.ITEMCODE WHERE I.ITEMCODE = ") +
         core::SqlStr(itemCode) +
         " GROUP BY 1, 2, 3 HAVING ((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES((SUM(H.QTY)),0,6) ) <> 0)" +
         (withChars ? "" : " OR (CASE I.LOCATION WHEN H.ITEMLOC THEN 1 ELSE 0 END = 1)") + " ORDER BY 2 DESC, 3";
}

// Returns the stock of one item as lines of text padded into columns, ready for a memo. It first
// collects the usable characteristics, then widens the stock query with their columns, and finally
// formats a heading and one line per row. An item without stock rows still gives the heading.
std::string TFrmJobLnPickList::StockText(const std::string& itemCode, bool withChars, bool serial) {
  std::vector<TCharDef> defs;
  if (withChars) {
    db::TQuery c("qryItemChars");
    c.DatabaseName = qryJob.DatabaseName;
    items::TItemCharSqlBuilder builder;
    builder.AddItemCode(itemCode);
    builder.OmitLookupColumns = false;
    builder.IncludeSerialFormat = true;
    c.SQL = builder.GetSQL();
    c.Open();
    for (; !c.Eof(); c.Next()) {
      TCharDef d;
      d.Name = base::Trim(c.FieldByName("CHARNAME").AsString());
      d.Serial = c.FieldByName("SERIALC").AsString() == "T";
      const std::string ser = base::Trim(c.FieldByName("SER_DESCRIPT").AsString());
      d.Caption = ser.empty() ? base::Trim(c.FieldByName("DESCRIPT").AsString()) : ser;
      d.Mult = c.FieldByName("MULT").IsNull() ? 1 : c.FieldByName("MULT").AsFloat();
      if (IsValidName(d.Name) && (!d.Serial || serial)) defs.push_back(d);
    }
  }
  bool factor = false;
  std::string columns, groups;
  // The first three select columns are already grouped, so characteristics continue from position
  // 4. Two of them give "GROUP BY 1, 2, 3, 4, 5", which matches the select list because the new
  // columns are inserted right after the location and before the totals.
  int c = 3;
  for (const TCharDef& d : defs) {
    columns += ", H." + d.Name;
    groups += ", " + std::to_string(++c);
    factor = factor || d.Mult != 1;
  }
  // Passes whether usable characteristics remain, not whether they were asked for, so an item that
  // has none keeps its primary location row.
  std::string sql = GetItemStockSql(itemCode, !defs.empty());
  if (!defs.empty()) {
    const std::string charQty = factor ? "SUM(COALESCE(H.CHARQTY,0))" : "SUM(COALESCE(H.QTY,0))";
    sql = base::StringReplace(sql, " SUM(COALESCE(H.QTY,0)) QTYOH",
                              " " + columns.substr(2) + ", SUM(COALESCE(H.QTY,0)) QTYOH, " + charQty + " CHARQTY");
    sql = base::StringReplace(sql, "GROUP BY 1, 2, 3", "GROUP BY 1, 2, 3" + groups);
  }
  db::TQuery q("qryStock");
  q.DatabaseName = qryJob.DatabaseName;
  q.SQL = sql;
  q.Open();
  struct TRow {
    std::vector<std::string> cells;
  };
  std::vector<TRow> rows;
  bool charQtyDiffers = false;
  for (; !q.Eof(); q.Next()) {
    // The left join can give a row for an item with no stock record. Its location is null, since
    // joining text to null gives null, and there is nothing to print for it.
    if (q.FieldByName("ITEMLOC").IsNull()) continue;
    TRow r;
    r.cells.push_back(base::Trim(q.FieldByName("ITEMLOC").AsString()));
    const double qtyOh = q.FieldByName("QTYOH").AsFloat();
    r.cells.push_back(Plain(qtyOh));
    if (!defs.empty()) {
      const double charQty = q.FieldByName("CHARQTY").AsFloat();
      charQtyDiffers = charQtyDiffers || charQty != qtyOh;
      r.cells.push_back(Plain(charQty));
      for (const TCharDef& d : defs) r.cells.push_back(base::Trim(q.FieldByName(d.Name).AsString()));
    }
    rows.push_back(r);
  }
  std::vector<std::string> head = {"Location", "Qty OH"};
  if (!defs.empty()) {
    head.push_back("Char Qty");
    for (const TCharDef& d : defs) head.push_back(d.Caption);
  }
  // The characteristic quantity is worth a column only if it differs from the stock quantity in at
  // least one row. It sits at index 2 in the heading and the rows alike, which is the index the
  // formatter below skips.
  const bool dropCharQty = !defs.empty() && !charQtyDiffers;
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
      if (dropCharQty && i == 2) continue;
      std::string cell = cells[i];
      // Short cells are padded to 14 characters and followed by two spaces, so "A1*" takes up 16.
      // Longer cells are not cut and push the rest of their line to the right.
      if (cell.size() < 14) cell.resize(14, ' ');
      text += cell + "  ";
    }
    return base::TrimRight(text);
  };
  std::string text = line(head);
  for (const TRow& r : rows) text += "\r\n" + line(r.cells);
  return text;
}

// Works in stages: read the ticks and options, query the lines, gather stock and note texts, copy
// everything into one table, then lay out and preview the report. The options are saved at the
// end, so leaving the form without printing keeps the earlier settings.
void TFrmJobLnPickList::PrintList() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  const bool notes = FraColDef1->IsColumnIncluded("PRINTNOTES");
  const bool stock = FraColDef1->IsColumnIncluded("STOCKQTY");
  // Each option counts only if the one it depends on is printed, so a tick left on a dependent row
  // has no effect by itself.
  const bool chars = stock && FraColDef1->IsColumnIncluded("PRINTCHARS");
  const bool serial = chars && FraColDef1->IsColumnIncluded("SERIALCHAR");
  std::string list;
  if (!GetLineList(list)) {
    // An empty list would mean no restriction and print every line.
    ui::MessageDlg("No line is selected to print.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  qryLines.Close();
  qryLines.SQL = GetLinesSql(number_, list) + OrderBy(*FraColDef1);
  qryLines.Open();
  db::TMemData rows("dxPrintLines");
  core::TDMVyx::CopyToMemDataOnly(qryLines, rows);
  qryLines.Close();
  // The stock and notes of each line print as memos of their own.
  std::vector<std::pair<std::string, std::string>> extra;
  db::TQuery noteQuery("qryNotes");
  noteQuery.DatabaseName = qryJob.DatabaseName;
  noteQuery.SQL = "SELECT JD.NOTES FROM JOBDETL JD WHERE JD.JOBDETNO = :JOBDETNO";
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::string stockText, noteText;
    if (stock) stockText = StockText(base::Trim(rows.FieldByName("REFID").AsString()), chars, serial);
    if (notes) {
      noteQuery.Close();
      noteQuery.ParamByName("JOBDETNO").SetAsFloat(rows.FieldByName("JOBDETNO").AsFloat());
      noteQuery.Open();
      if (!noteQuery.Eof()) noteText = base::Trim(noteQuery.Fields(0).AsString());
    }
    // One entry is added for every row, even when both texts are empty, because the copy loop
    // below pairs rows and texts by position.
    extra.emplace_back(stockText, noteText);
  }
  db::TMemData printRows("dxPrint");
  printRows.CopyStructure(rows);
  // The two text fields have to be defined after the structure is copied and before CreateDataSet
  // builds the table.
  printRows.FieldDefs.Add("STOCK_TEXT", db::TFieldType::ftMemo);
  printRows.FieldDefs.Add("NOTES_TEXT", db::TFieldType::ftMemo);
  printRows.CreateDataSet();
  size_t n = 0;
  for (rows.First(); !rows.Eof(); rows.Next(), ++n) {
    printRows.Append();
    for (int i = 0; i < rows.FieldCount(); ++i)
      printRows.FieldByName(rows.Fields(i).FieldName).SetValue(rows.Fields(i).Value());
    printRows.FieldByName("STOCK_TEXT").SetAsString(extra[n].first);
    printRows.FieldByName("NOTES_TEXT").SetAsString(extra[n].second);
    printRows.Post();
  }
  // The order header reads the customer from the current row, so the table must stand on a line
  // again after the appends.
  printRows.First();

  rpt::TppDBPipeline pipe("plLines", &printRows);
  rpt::TppReport report;
  report.Name = "ppPickList";
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);
  // The page variable shows the page number with the page count, and the count is known only once
  // a first pass has laid out the whole report.
  report.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  report.DeviceType = "Screen";
  const std::string paper = coreui::ReportPrintSettings().GlobalPaperSize;
  if (!paper.empty()) report.PrintSetup.SetPaperName(paper);
  report.PrintSetup.Orientation = rgOrientation->ItemIndex() == 1 ? static_cast<int>(rpt::TppOrientation::poLandscape)
                                                                  : static_cast<int>(rpt::TppOrientation::poPortrait);
  // Measured after paper and orientation are set, as both change the page width. The mm properties
  // hold thousandths of a millimetre, while width is in whole millimetres: a 210 mm page with
  // margins of 10000 on both sides gives 190.
  const int width = static_cast<int>(report.PrintSetup.PageWidthMm()) -
                    (report.PrintSetup.mmMarginLeft + report.PrintSetup.mmMarginRight) / 1000;
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 24000;
  Label(h, "ppCompany", shell::TLoginUtils::GetCompany(), 0, 0, width);
  Label(h, "ppTitle", Title(), 0, 6, width).Font.Size = 14;
  Label(h, "ppLblJobNo", order_ ? "SO No" : "Job No", 0, 13, 20);
  Label(h, "ppJobNo", edtJobNo->Caption(), 21, 13, 40);
  Label(h, "ppLblJobName", order_ ? "SO Name" : "Job Name", 62, 13, 20);
  Label(h, "ppJobName", edtJobName->Caption(), 83, 13, width - 83 - 60);
  if (order_ && !printRows.IsEmpty()) {
    Label(h, "ppLblCustomer", "Customer", width - 60, 13, 20);
    Label(h, "ppCustomer", base::Trim(printRows.FieldByName("CUSTNAME").AsString()), width - 40, 13, 40);
    if (printRows.FieldByName("TRADINGNAME").AsString() == printRows.FieldByName("CUSTNAME").AsString()) {
      Label(h, "ppLblTradingName", "Trading Name", width - 60, 18, 20);
      Label(h, "ppTradingName", base::Trim(printRows.FieldByName("TRADINGNAME").AsString()), width - 40, 18, 40);
    }
  }
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageNo", width - 30, 0, 30);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);

  // Columns: the left group from the left edge, the right group from the right edge, the description between.
  struct TCol {
    // option is the row name in the option frame and field the column printed. They differ for the
    // work centre, which is switched by WORKCENTERNAME but prints its description.
    const char* option;
    const char* caption;
    const char* field;
  };
  const TCol left[] = {{"REM_QTY", "Qty", "REM_QTY"}, {"UNIT", "UM", "UNIT"}, {"REFID", "Item ID", "REFID"}};
  // These are placed from the right edge inwards, so the first entry ends up rightmost and the
  // primary location stands next to the description.
  std::vector<TCol> right = {{"SORTNO", "Line No", "SORTNO"}};
  if (!order_) {
    right.push_back({"WORKCENTERNAME", "Work Center", "WC_DESCRIPT"});
    right.push_back({"STAGEID", "Seq/Stage", "STAGEID"});
  }
  right.push_back({"LOCATION", "Prim Loc", "LOCATION"});
  rpt::TppGroup& group = report.AddGroup("ppGroupJob", "JOBNO");
  rpt::TppBand& gh = group.HeaderBand();
  gh.mmHeight = 6000;
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 6000;
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  auto printed = [this](const char* option) {
    const std::string name = option;
    if (name == "LOCATION" && !FraColDef1->Row(4).Active) return false;
    return FraColDef1->IsColumnIncluded(name);
  };
  // Each column as wide as its caption or its widest value, plus a "w"; one "x" between columns.
  const rpt::TppFont font;
  const int gap = static_cast<int>(rpt::TextWidthMm(font, "x") * 1000);
  // Returns thousandths of a millimetre and walks through the whole print table, leaving the
  // cursor at the end. Quantities are measured as they will be printed, with at most two decimals.
  auto fitted = [&](const TCol& c) {
    double widest = rpt::TextWidthMm(font, std::string(c.caption) + "w");
    for (printRows.First(); !printRows.Eof(); printRows.Next()) {
      const db::TField& f = printRows.FieldByName(c.field);
      const std::string value = std::string(c.field) == "REM_QTY" ? Plain(f.AsFloat()) : base::Trim(f.AsString());
      widest = std::max(widest, rpt::TextWidthMm(font, value + "w"));
    }
    return static_cast<int>(widest * 1000);
  };
  auto place = [](rpt::TppComponent& component, int from, int w) {
    component.mmLeft = from;
    component.mmWidth = w;
  };
  int x = 0;
  for (const TCol& c : left) {
    if (!printed(c.option)) continue;
    const int w = fitted(c);
    place(Label(gh, std::string("ppLbl") + c.field, c.caption, 0, 1, 1), x, w);
    auto& t = Field(d, std::string("pp") + c.field, pipe, c.field, 0, 0, 1);
    place(t, x, w);
    if (std::string(c.field) == "REM_QTY") t.DisplayFormat = "0.##";
    x += w + gap;
  }
  // With a width of 190 mm this starts at 190000. A column of 14000 is placed at 176000, and with
  // a gap of 1500 the next one ends at 174500.
  int r = width * 1000;
  for (const TCol& c : right) {
    if (!printed(c.option)) continue;
    const int w = fitted(c);
    r -= w;
    place(Label(gh, std::string("ppLbl") + c.field, c.caption, 0, 1, 1), r, w);
    place(Field(d, std::string("pp") + c.field, pipe, c.field, 0, 0, 1), r, w);
    r -= gap;
  }
  // Measuring the columns moved the cursor to the end, so it goes back to the first line before
  // the report runs.
  printRows.First();
  if (printed("DESCRIPT")) {
    // The description takes what is left between the two groups, but at least 10 mm, since the
    // difference can become small or even negative when the other columns are wide.
    const int w = std::max(10000, r - x);
    place(Label(gh, "ppLblDESCRIPT", "Description", 0, 1, 1), x, w);
    auto& memo = Put<rpt::TppDBMemo>(d, "ppDESCRIPT", 0, 0, 1);
    place(memo, x, w);
    memo.DataPipeline = &pipe;
    memo.DataPipelineName = pipe.Name;
    memo.DataField = "DESCRIPT";
    memo.Stretch = true;
  }
  // The offset moves down only for a memo that is printed: with both on, stock starts at 5 mm and
  // notes at 10, while notes alone start at 5.
  int top = 5;
  for (const auto& [name, field, on] : {std::tuple{"ppStock", "STOCK_TEXT", stock}, {"ppNotes", "NOTES_TEXT", notes}}) {
    if (!on) continue;
    auto& memo = Put<rpt::TppDBMemo>(d, name, 4, top, width - 4);
    memo.DataPipeline = &pipe;
    memo.DataPipelineName = pipe.Name;
    memo.DataField = field;
    memo.Stretch = true;
    top += 5;
  }
  if (OnReportPrinting()) OnReportPrinting()(report);
  if (report.Preview()) report.Preview()->WindowState = rpt::TppWindowState::wsMaximized;
  report.Print();
  FraColDef1->SaveSettings(ClassName());
}

// ---- the variants

TFrmJobPickList::TFrmJobPickList(ui::TComponent* owner) : TFrmJobLnPickList(owner, false) {
  lblWorkCenter = coreui::MakeLabel(this, this, "lblWorkCenter", "Limit Work Center To:", 138, 38, 120);
  cbxWorkCenter = ui::Create<coreui::TNoKeyComboBox>(this);
  cbxWorkCenter->SetName("cbxWorkCenter");
  cbxWorkCenter->SetParent(this);
  cbxWorkCenter->SetBounds(262, 36, 180, 21);
  cbxWorkCenter->SetVisible(false);
  lblWorkCenter->SetVisible(false);
  cbxWorkCenter->OnSelect = [this](ui::TComponent*) {
    // Closing the table makes ShowLineSelection query again for the new centre. Earlier ticks are
    // lost, and the new lines all start ticked.
    dxInludeLines.Close();
    ShowLineSelection();
  };
}

int TFrmJobPickList::ShowForJob(const std::string& number, const std::string& workCenter) {
  ui::TOwned<TFrmJobPickList> form(ui::Create<TFrmJobPickList>(&ui::Application()));
  // The preset must be in place before SetChooseLines, which fills the combo and selects it there.
  // Load has to come first too, because the line queries use the number it stores. Without a work
  // centre the form opens with line selection off.
  form->PresetWorkCenter = workCenter;
  if (!form->Load(number)) return 0;
  if (!workCenter.empty()) form->SetChooseLines(true);
  return static_cast<int>(form->ShowModal());
}

TFrmSOPickList::TFrmSOPickList(ui::TComponent* owner) : TFrmJobLnPickList(owner, true) {}

int TFrmSOPickList::ShowForOrder(const std::string& number) {
  ui::TOwned<TFrmSOPickList> form(ui::Create<TFrmSOPickList>(&ui::Application()));
  return form->LoadAndShow(number);
}

}  // namespace jobs
