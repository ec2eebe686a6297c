#include "areas/inventory/views/dispatch_report.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "areas/items/chars/char_sql_builders.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/events.h"
#include "platform/report/font_metrics.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {

// A characteristic name becomes a column of ITEMH in the statements: only plain identifiers are taken.
bool IsColumnName(const std::string& name) {
  // The cast matters: isalnum is undefined for a negative char. "LOT_1" passes, "LOT NO" fails on
  // the space, and an empty name fails before the scan.
  return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '_' || c == '$';
  });
}

// The batch list as numbers written by the number formatter; false for an empty list or anything not a number.
bool NormalizeBatchList(const std::string& text, std::string& list) {
  // Each part is parsed and written anew, so "12, 15" becomes "12,15". On a false result the list
  // may hold the parts read so far, so it must not be used.
  list.clear();
  for (const std::string& part : base::SplitString(text, ",")) {
    double value = 0;
    if (!base::TryStrToFloat(base::Trim(part), value)) return false;
    list += (list.empty() ? "" : ",") + core::SqlFloat(value);
  }
  return !list.empty();
}

// Null and blank both come back as empty text, which lets callers test for a missing value with
// empty() alone.
std::string TrimmedText(const db::TField& field) { return field.IsNull() ? std::string() : base::Trim(field.AsString()); }

// Names the column in the statement, in the printed definitions and in the formatting. It is not a
// row of FraColDef1, so its visibility is decided in PrintReport.
constexpr const char* kCharQtyColumn = "COLCHARQTY";

}  // namespace

std::function<void(rpt::TppReport&)>& TFrmDispatchReport::OnPreviewShown() {
  // One hook for all forms, created on first use and returned by reference so that it can be
  // assigned. PrintReport calls it after Print while the report still exists.
  static std::function<void(rpt::TppReport&)> hook;
  return hook;
}

TFrmDispatchReport::TFrmDispatchReport(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryBatchHeader("qryBatchHeader"), qryBatchItemTrans("qryBatchItemTrans"),
      qryBatchChars("qryBatchChars"), qrySerials("qrySerials"), qryNotes("qryNotes"), dxCharsData("dxCharsData") {
  SetName("FrmDispatchReport");
  SetCaption("Receipt Dispatch");
  SetBounds(0, 0, 460, 420);
  SetPosition(ui::TPosition::poScreenCenter);
  // Every query runs against the same named database; their statements are set later, just before
  // each is opened.
  for (db::TQuery* q : {&qryBatchHeader, &qryBatchItemTrans, &qryBatchChars, &qrySerials, &qryNotes})
    q->DatabaseName = core::GetDatabaseName();
  lblHeaderNum = coreui::MakeLabel(this, this, "lblHeaderNum", "", 8, 10, 90);
  edtHeaderNum = coreui::MakeLabel(this, this, "edtHeaderNum", "", 100, 10, 120);
  lblHeaderName = coreui::MakeLabel(this, this, "lblHeaderName", "", 8, 30, 90);
  edtHeaderName = coreui::MakeLabel(this, this, "edtHeaderName", "", 100, 30, 340);
  lblTradingName = coreui::MakeLabel(this, this, "lblTradingName", "", 8, 50, 90);
  edtTradingName = coreui::MakeLabel(this, this, "edtTradingName", "", 100, 50, 340);
  lblContactName = coreui::MakeLabel(this, this, "lblContactName", "", 8, 70, 90);
  edtContactName = coreui::MakeLabel(this, this, "edtContactName", "", 100, 70, 340);
  FraColDef1 = ui::Create<coreui::TFraColDef>(this);
  FraColDef1->SetName("FraColDef1");
  FraColDef1->SetParent(this);
  FraColDef1->SetBounds(8, 96, 300, 240);
  rgpOrientation = ui::Create<ui::TRadioGroup>(this);
  rgpOrientation->SetName("rgpOrientation");
  rgpOrientation->SetParent(this);
  rgpOrientation->SetCaption(" Orientation ");
  rgpOrientation->SetBounds(316, 96, 130, 70);
  // The order counts: PrintReport takes index 1 as landscape and any other index as portrait.
  rgpOrientation->Items().Add("Port&rait");
  rgpOrientation->Items().Add("L&andscape");
  rgpOrientation->SetItemIndex(0);
  btnPrint = coreui::MakeButton(this, this, "btnPrint", "&Print", "", 272, 350);
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnClose = coreui::MakeButton(this, this, "btnClose", "Cl&ose", "", 362, 350);
  // Run returns this modal result to its caller as a number.
  btnClose->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

// Run calls this before it defines columns or builds a statement, so an override can set the
// title, captions, sign and contact line in time.
void TFrmDispatchReport::InitForm() {}

// Must run after the last column is added, since the grid's height depends on its rows. A grid of
// 200 at top 96 puts the buttons at 96 + 200 + 8 = 304; a smaller grid still gets 120.
void TFrmDispatchReport::FitHeight() {
  const int gridHeight = FraColDef1->GetGridHeight();
  FraColDef1->SetHeight(std::max(gridHeight, 120));
  const int bottom = FraColDef1->Top() + FraColDef1->Height() + 8;
  btnPrint->SetTop(bottom);
  btnClose->SetTop(bottom);
  SetClientHeight(bottom + btnPrint->Height() + 8);
}

// The names must equal the aliases in GetDetailSQL: they are used as data fields for printing and
// as keys to find the sort position.
void TFrmDispatchReport::DefineColumns() {
  FraColDef1->AddColumnWithSort("COLLOCATION", "Location", true, true, 1, true);
  FraColDef1->AddColumnWithSort("COLQTY", "Qty", true, false, 0, true);
  FraColDef1->AddColumnWithSort("COLUM", "UM", true, true, 0, true);
  FraColDef1->AddColumnWithSort("COLITEMCD", "Item ID", true, false, 2, true);
  FraColDef1->AddColumnWithSort("COLITEMDESCR", "Description", true, true, 0, true);
}

// The name serves as the data field too, so a definition can only show a column of the detail
// statement with that very alias.
void TFrmDispatchReport::AddRepColDef(const std::string& name, const std::string& caption, bool stretch) {
  TRepColDef def;
  def.Name = name;
  def.Caption = caption;
  def.DataField = name;
  def.Stretch = stretch;
  repColDefs_.push_back(def);
}

// Returns 0 without showing the form when the list is unusable or the header isn't exactly one
// row; otherwise returns the modal result.
int TFrmDispatchReport::Run(const std::string& batchList) {
  if (!NormalizeBatchList(batchList, batchList_)) return 0;
  InitForm();
  DefineColumns();
  // The printed columns follow the definitions; the characteristic quantity goes after the quantity.
  repColDefs_.clear();
  for (int i = 0; i < FraColDef1->RowCount(); ++i) {
    const coreui::TFraColDef::TColRow& row = FraColDef1->Row(i);
    // The notes row is a switch for a memo, not a column of the detail statement, so it must not
    // become a printed column.
    if (row.Name == "PRINTNOTES") continue;
    AddRepColDef(row.Name, row.Caption, row.Name == "COLITEMDESCR");
    if (row.Name == "COLQTY") AddRepColDef(kCharQtyColumn, "Char Qty");
  }
  // Added after the definitions were copied, and before FitHeight so that the grid has room for
  // it. btnPrintClick reads it as the choice to print notes.
  FraColDef1->AddColumnWithSort("PRINTNOTES", "Notes", false, true, 0, false);
  FitHeight();
  SetCaption(Title);
  qryBatchHeader.Close();
  qryBatchHeader.SQL = GetHeaderSQL();
  qryBatchHeader.Open();
  int rows = 0;
  // Counting stops at two, which is enough to know the header isn't unique. The header statements
  // are distinct, so many rows of one job count once, while batches of two jobs give two rows and
  // end the run.
  for (; !qryBatchHeader.Eof() && rows < 2; qryBatchHeader.Next()) ++rows;
  if (rows != 1) return 0;
  qryBatchHeader.First();
  lblHeaderNum->SetCaption(HeaderNumCaption);
  lblHeaderName->SetCaption(HeaderNameCaption);
  lblTradingName->SetCaption(TradingNameCaption);
  lblContactName->SetCaption(ContactNameCaption);
  edtHeaderNum->SetCaption(TrimmedText(qryBatchHeader.FieldByName("HEADERNUM")));
  edtHeaderName->SetCaption(TrimmedText(qryBatchHeader.FieldByName("HEADERNAME")));
  const std::string contact = TrimmedText(qryBatchHeader.FieldByName("HEADERCNTCTNAME"));
  const std::string trading = TrimmedText(qryBatchHeader.FieldByName("HEADERTRADINGNAME"));
  edtContactName->SetCaption(contact);
  edtTradingName->SetCaption(trading);
  lblContactName->SetVisible(ShowContactName);
  edtContactName->SetVisible(ShowContactName);
  // The trading name adds nothing when it is blank or the same as the contact, so its line then
  // stays hidden on the form and, through Visible(), in the report.
  const bool showTrading = ShowContactName && !trading.empty() && trading != contact;
  lblTradingName->SetVisible(showTrading);
  edtTradingName->SetVisible(showTrading);
  // Loaded only once all columns are defined, under the same class name that btnPrintClick saves
  // them with.
  FraColDef1->LoadSettings(ClassName());
  return static_cast<int>(ShowModal());
}

// Groups by position rather than by repeating the expression: the first column added gives GROUP
// BY 1. The count has to match the select list, so a column added in another way must raise
// columnCount_ itself, as the sums in GetDetailSQL do.
void TFrmDispatchReport::AddGrouped(core::TSelectBuilder& builder, const std::string& expression,
                                    const std::string& alias) {
  builder.AddColumnAs(expression, alias);
  builder.AddGroupBy(std::to_string(++columnCount_));
  positions_[alias] = columnCount_;
}

// Takes the text from the item; forms that join the job line override it to print that line's
// text.
void TFrmDispatchReport::AddDescriptionColumn(core::TSelectBuilder& builder) {
  AddGrouped(builder, "I.DESCRIPT", "COLITEMDESCR");
}

// Called before the other columns, which puts the batch number at position 1, the fallback order
// of the detail statement. Overrides add their joins first and then call this.
void TFrmDispatchReport::AddDetailColumns(core::TSelectBuilder& builder) {
  AddGrouped(builder, BatchHeadExpr(), "COLBATCHHEADNO");
}

void TFrmDispatchReport::AddBatchTable(core::TSelectBuilder& builder, const std::string& table,
                                       const std::string& alias, const std::string& batchColumn) {
  builder.AddFrom(table, alias);
  // The list goes into the statement as text, not as parameters, which works because Run has
  // already rewritten it as plain numbers.
  builder.AddWhere(batchColumn + " IN (" + BatchList() + ")");
}

void TFrmDispatchReport::AddLedgerJoins(core::TSelectBuilder& builder, const std::string& documentRow) {
  // Inner joins: a document row without a ledger row or without an item drops out, so non-stock
  // transactions don't reach the report.
  builder.AddJoin("ITEMH H", documentRow + " = H.UNIQFORREC", "JOIN");
  builder.AddJoin("ITEM I", "H.ITEMCODE = I.ITEMCODE", "JOIN");
}

std::string TFrmDispatchReport::LineNotesSql(const std::string& note, const std::string& lineTable,
                                             const std::string& lineKey, const std::string& sourceKey,
                                             const std::string& itemColumn, double transRowId) {
  // Two conditions pick the notes: the line must belong to the chosen batches, and its item must
  // be the item of the given ledger row. Several lines of one item therefore all give their notes.
  core::TSelectBuilder lines;
  lines.AddColumn(sourceKey);
  AddBatchSource(lines);
  return "SELECT " + note + " COLNOTE FROM " + lineTable + " WHERE " + lineKey + " IN (" + lines.GetSQL() + ")" +
         " AND " + itemColumn + " IN (" + "SELECT H.ITEMCODE FROM ITEMH H WHERE H.ITEMHUNO = " +
         core::SqlFloat(transRowId) + ")";
}

// Uses one query twice: first for the distinct items of the batches, then for the characteristics
// of those items. Has to run before GetDetailSQL, which makes a column of each one found.
void TFrmDispatchReport::LoadChars() {
  plainChars_.clear();
  serialChars_.clear();
  core::TSelectBuilder items;
  items.Distinct = true;
  items.AddColumn("H.ITEMCODE");
  AddBatchSource(items);
  AddItemSource(items);
  qryBatchChars.Close();
  qryBatchChars.SQL = items.GetSQL();
  qryBatchChars.Open();
  items::TItemCharSqlBuilder chars;
  chars.IncludeSerialFormat = true;
  for (; !qryBatchChars.Eof(); qryBatchChars.Next()) chars.AddItemCode(TrimmedText(qryBatchChars.Fields(0)));
  qryBatchChars.Close();
  // Without items there is nothing to ask for; both lists stay empty and the report prints without
  // characteristics.
  if (chars.ItemCodes.Count() == 0) return;
  qryBatchChars.SQL = chars.GetSQL();
  qryBatchChars.Open();
  std::set<std::string> seen;
  for (; !qryBatchChars.Eof(); qryBatchChars.Next()) {
    TDispatchChar c;
    c.Name = TrimmedText(qryBatchChars.FieldByName("CHARNAME"));
    // Items can share a characteristic, and the same column twice would break the aliases, so
    // names are compared in upper case and the first one wins.
    if (!IsColumnName(c.Name) || !seen.insert(base::UpperCase(c.Name)).second) continue;
    const bool serial = TrimmedText(qryBatchChars.FieldByName("SERIALC")) == "T";
    const std::string serialLabel = TrimmedText(qryBatchChars.FieldByName("SER_DESCRIPT"));
    // A serial characteristic prefers the description of its serial format and falls back to its
    // own when that is blank.
    c.Label = serial && !serialLabel.empty() ? serialLabel : TrimmedText(qryBatchChars.FieldByName("DESCRIPT"));
    (serial ? serialChars_ : plainChars_).push_back(c);
  }
  qryBatchChars.Close();
}

std::string TFrmDispatchReport::GetDetailSQL() {
  core::TSelectBuilder b;
  // The statement is built again for each print, so numbering has to start over or the positions
  // would point past the select list.
  columnCount_ = 0;
  positions_.clear();
  // The sources go in first because the columns and the joins of the overrides refer to their
  // aliases.
  AddBatchSource(b);
  AddItemSource(b);
  AddDetailColumns(b);
  AddGrouped(b, "H.ITEMLOC", "COLLOCATION");
  AddGrouped(b, "I.UOM", "COLUM");
  AddGrouped(b, "H.ITEMCODE", "COLITEMCD");
  AddDescriptionColumn(b);
  for (const TDispatchChar& c : plainChars_) AddGrouped(b, "H." + c.Name, c.Name);
  // Serial values would split the rows: the column only marks that the row has them.
  for (const TDispatchChar& c : serialChars_)
    AddGrouped(b, "CASE WHEN (H." + c.Name + " IS NOT NULL) THEN 1 ELSE NULL END", c.Name);
  // For forms that set NegateQty the ledger holds outgoing quantities as negatives: -3 prints as
  // 3.
  const std::string factor = NegateQty ? " * -1" : "";
  b.AddColumnAs("SUM(H.QTY" + factor + ")", "COLQTY");
  // Sums aren't grouped, but they still take a place in the select list; counting them lets the
  // user sort by quantity.
  positions_["COLQTY"] = ++columnCount_;
  // A characteristic quantity of zero or null falls back to the ledger quantity, row by row before
  // the sum.
  b.AddColumnAs("SUM(COALESCE(NULLIF(H.CHARQTY,0), H.QTY)" + factor + ")", kCharQtyColumn);
  positions_[kCharQtyColumn] = ++columnCount_;
  // A printed row can stand for several ledger rows; the highest number represents them when the
  // notes are looked up.
  b.AddColumnAs("MAX(H.ITEMHUNO)", "TRANSROWID");
  positions_["TRANSROWID"] = ++columnCount_;
  // Drops groups whose movements cancel out, such as -3 and 3.
  b.AddHaving("((SELECT COMPARE_RESULT FROM COMPARE_DOUBLES((SUM(H.QTY)),0,6) ) <> 0)");
  std::vector<std::pair<int, int>> sorted;
  for (int i = 0; i < FraColDef1->RowCount(); ++i)
    if (FraColDef1->IsSorted(i)) {
      // A column that isn't in the statement, such as PRINTNOTES, has no position and is passed
      // over.
      auto at = positions_.find(FraColDef1->Row(i).Name);
      if (at != positions_.end()) sorted.emplace_back(FraColDef1->Row(i).Sort, at->second);
    }
  // Orders by rank first; equal ranks follow the order of the select list.
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [rank, position] : sorted) b.AddOrderBy(std::to_string(position));
  // Position 1 is the batch number, which AddDetailColumns puts first.
  if (sorted.empty()) b.AddOrderBy("1");
  return b.GetSQL();
}

// The detail row carries only a mark that serials exist, so the values are read here, by the row's
// item, location and plain characteristics within the same batches.
std::string TFrmDispatchReport::SerialText(db::TDataSet& row) {
  std::string text;
  for (const TDispatchChar& serial : serialChars_) {
    // A null mark means the group has no value for this serial, so no query is run and no line is
    // written.
    if (row.FieldByName(serial.Name).IsNull()) continue;
    core::TSelectBuilder b;
    b.Distinct = true;
    b.AddColumnAs("H." + serial.Name, "SERIALVALUE");
    AddBatchSource(b);
    AddItemSource(b);
    b.AddWhere("H.ITEMCODE = :ITEMCODE");
    b.AddWhere("H.ITEMLOC = :ITEMLOC");
    b.AddWhere("H." + serial.Name + " IS NOT NULL");
    std::vector<std::pair<std::string, base::Variant>> values;
    for (size_t i = 0; i < plainChars_.size(); ++i) {
      const db::TField& f = row.FieldByName(plainChars_[i].Name);
      // An equals test never matches null in SQL, so a missing characteristic needs a condition of
      // its own.
      if (f.IsNull()) {
        b.AddWhere("H." + plainChars_[i].Name + " IS NULL");
      } else {
        // Numbered by place in plainChars_, so the third one is CHARVALUE2. The values are kept
        // aside because parameters can be set only after the statement is complete.
        const std::string param = "CHARVALUE" + std::to_string(i);
        b.AddWhere("H." + plainChars_[i].Name + " = :" + param);
        values.emplace_back(param, f.Value());
      }
    }
    b.AddOrderBy("1");
    qrySerials.Close();
    qrySerials.SQL = b.GetSQL();
    qrySerials.ParamByName("ITEMCODE").SetAsString(row.FieldByName("COLITEMCD").AsString());
    qrySerials.ParamByName("ITEMLOC").SetAsString(row.FieldByName("COLLOCATION").AsString());
    for (const auto& [name, value] : values) qrySerials.ParamByName(name).Value = value;
    std::string list;
    for (qrySerials.Open(); !qrySerials.Eof(); qrySerials.Next())
      list += (list.empty() ? "" : " ") + TrimmedText(qrySerials.Fields(0));
    qrySerials.Close();
    // Every marked serial characteristic gets a line of its own.
    text += (text.empty() ? "" : "\r\n") + serial.Label + ": " + list;
  }
  return text;
}

// Puts every note that isn't null on a line of its own, in the order the query returns them.
std::string TFrmDispatchReport::NotesText(double transRowId) {
  qryNotes.Close();
  qryNotes.SQL = GetNotesSQL(transRowId);
  std::string text;
  for (qryNotes.Open(); !qryNotes.Eof(); qryNotes.Next()) {
    if (qryNotes.Fields(0).IsNull()) continue;
    text += (text.empty() ? "" : "\r\n") + base::Trim(qryNotes.Fields(0).AsString());
  }
  qryNotes.Close();
  return text;
}

// Works in two passes over the open detail query: the first measures the entries of all rows, the
// second wraps them and writes one memo row per detail row. PrintReport pairs the two by position,
// so a row must be added here even when all its memos are empty.
void TFrmDispatchReport::FillMemoRows(double memoWidthMm) {
  // The n-th entries of every row line up: each stop is as far as the widest entry before it needs.
  const rpt::TppFont font;
  const double gapMm = rpt::TextWidthMm(font, "W");
  std::vector<std::vector<std::string>> entries;
  std::vector<double> widths;
  for (qryBatchItemTrans.First(); !qryBatchItemTrans.Eof(); qryBatchItemTrans.Next()) {
    std::vector<std::string> row;
    for (const TDispatchChar& c : plainChars_) {
      const std::string value = TrimmedText(qryBatchItemTrans.FieldByName(c.Name));
      // Blank characteristics are left out, so a position counts entries actually printed, and the
      // same characteristic can stand at different positions in two rows.
      if (value.empty()) continue;
      row.push_back(c.Label + ": " + value);
      const size_t n = row.size() - 1;
      if (widths.size() <= n) widths.resize(n + 1, 0);
      // The extra width of a W keeps the widest entry from touching the next one.
      widths[n] = std::max(widths[n], rpt::TextWidthMm(font, row.back()) + gapMm);
    }
    entries.push_back(std::move(row));
  }
  // A form can print more than once, so the old rows and field definitions are cleared before the
  // data set is created again.
  dxCharsData.Close();
  dxCharsData.FieldDefs.Clear();
  dxCharsData.FieldDefs.Add("TRANSROWID", db::TFieldType::ftFloat);
  for (const char* memo : {"CHARS", "CHARTABSTOPS", "SERIALS", "NOTES"})
    dxCharsData.FieldDefs.Add(memo, db::TFieldType::ftMemo);
  dxCharsData.CreateDataSet();
  size_t rowNo = 0;
  for (qryBatchItemTrans.First(); !qryBatchItemTrans.Eof(); qryBatchItemTrans.Next(), ++rowNo) {
    // An entry that would run past the memo's width starts a new line at the first stop.
    std::string chars, stops;
    // Here x is the width used on the current line. With widths 30, 40 and 30 and a memo of 80,
    // the second entry ends at 70 and gets a tab; the third would end at 100, so it starts a new
    // line and x becomes 30.
    double x = 0;
    size_t column = 0;
    for (size_t n = 0; n < entries[rowNo].size(); ++n, ++column) {
      if (n > 0) {
        const bool fits = x + widths[std::min(column, widths.size() - 1)] <= memoWidthMm;
        chars += fits ? "\t" : "\r\n";
        if (!fits) x = 0, column = 0;
      }
      chars += entries[rowNo][n];
      x += widths[std::min(column, widths.size() - 1)];
    }
    // Stops are running sums: widths 30, 40 and 30 give "30,70". The last entry needs no stop
    // after it, and stops at or beyond the memo's width are left out.
    double at = 0;
    for (size_t n = 0; n + 1 < entries[rowNo].size(); ++n) {
      at += widths[n];
      if (at >= memoWidthMm) break;
      stops += (stops.empty() ? "" : ",") + base::FormatFloat("0.##", at);
    }
    const double transRowId = qryBatchItemTrans.FieldByName("TRANSROWID").AsFloat();
    dxCharsData.Append();
    dxCharsData.FieldByName("TRANSROWID").SetAsFloat(transRowId);
    dxCharsData.FieldByName("CHARS").SetAsString(chars);
    dxCharsData.FieldByName("CHARTABSTOPS").SetAsString(stops);
    dxCharsData.FieldByName("SERIALS").SetAsString(SerialText(qryBatchItemTrans));
    // The notes query runs for each row, so it is skipped altogether when notes aren't wanted.
    dxCharsData.FieldByName("NOTES").SetAsString(PrintNotes ? NotesText(transRowId) : std::string());
    dxCharsData.Post();
  }
}

// The order matters: the characteristics decide the columns of the detail statement, and
// PrintReport walks that query several times, so it stays open until the report is done. The
// column choices are saved last.
void TFrmDispatchReport::btnPrintClick() {
  PrintNotes = FraColDef1->IsColumnIncluded("PRINTNOTES");
  LoadChars();
  qryBatchItemTrans.Close();
  qryBatchItemTrans.SQL = GetDetailSQL();
  qryBatchItemTrans.Open();
  PrintReport();
  qryBatchItemTrans.Close();
  FraColDef1->SaveSettings(ClassName());
}

// Lays out the report in steps that depend on each other: page width, column widths, what is left
// for the description, the memo rows wrapped to that width, the merged print rows, and at last the
// bands. The detail query must be open, and it is rewound before each pass.
void TFrmDispatchReport::PrintReport() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport report;
  report.Name = "ppDispatch";
  // The page text in the header includes the page total, which is known only after a first pass.
  report.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  report.DeviceType = "Screen";
  report.PrintSetup.DocumentName = Title;
  // Paper and orientation are set before the printable width is read from the same PrintSetup
  // below.
  const std::string paper = coreui::ReportPrintSettings().GlobalPaperSize;
  if (!paper.empty()) report.PrintSetup.SetPaperName(paper);
  report.PrintSetup.Orientation = rgpOrientation->ItemIndex() == 1
                                      ? static_cast<int>(rpt::TppOrientation::poLandscape)
                                      : static_cast<int>(rpt::TppOrientation::poPortrait);
  // Margins are held in thousandths of a millimetre: two of 6350 take 12.7 mm off the page width.
  const double printable = report.PrintSetup.PageWidthMm() -
                           (report.PrintSetup.mmMarginLeft + report.PrintSetup.mmMarginRight) / 1000.0;
  rpt::TppFont titleFont;
  titleFont.Size = 14;
  // Used as the space between columns, both when widths are shared out and when columns are
  // placed.
  const double gap = rpt::TextWidthMm(titleFont, "W");

  // Widths: caption + "t", widened to the widest value + "W"; the characteristic quantity only where it differs.
  const int qtyDecimals = core::LoadDecimalSettings().GetInvQtyDecimals();
  const rpt::TppFont font;
  // Measures the text as it will print: quantities go through the same decimals as the display
  // format set further down, so the width suits the printed number.
  auto valueText = [&](const TRepColDef& def) {
    const db::TField& f = qryBatchItemTrans.FieldByName(def.DataField);
    if (def.Name == "COLQTY" || def.Name == kCharQtyColumn)
      return core::FormatNumberPlain(qtyDecimals, true, false, f.AsFloat());
    return TrimmedText(f);
  };
  // Sets visibility and width together and may run twice. The stretching description is skipped
  // because it gets what the others leave over.
  auto layout = [&](bool charQtyShown) {
    for (TRepColDef& def : repColDefs_) {
      def.Visible = def.Name == kCharQtyColumn ? charQtyShown : FraColDef1->IsColumnIncluded(def.Name);
      if (!def.Visible || def.Stretch) continue;
      def.WidthMm = rpt::TextWidthMm(font, def.Caption + "t");
      for (qryBatchItemTrans.First(); !qryBatchItemTrans.Eof(); qryBatchItemTrans.Next())
        def.WidthMm = std::max(def.WidthMm, rpt::TextWidthMm(font, valueText(def) + "W"));
    }
  };
  layout(false);
  // One differing row is enough: a quantity of 10 against a characteristic quantity of 2.5 brings
  // the extra column in, and all widths are measured again.
  for (qryBatchItemTrans.First(); !qryBatchItemTrans.Eof(); qryBatchItemTrans.Next())
    if (core::CompareAtDecimals(qryBatchItemTrans.FieldByName("COLQTY").AsFloat(),
                                qryBatchItemTrans.FieldByName(kCharQtyColumn).AsFloat(), 2) != 0) {
      layout(true);
      break;
    }
  double fixed = 0;
  // Starts at -1 because there is one gap fewer than visible columns: five columns give four. With
  // none visible it stays -1, which the max below turns into 0.
  int gaps = -1;
  for (const TRepColDef& def : repColDefs_)
    if (def.Visible) {
      fixed += def.Stretch ? 0 : def.WidthMm;
      ++gaps;
    }
  // With 190 printable, 90 fixed and four gaps of 5, the description gets 80. It keeps at least 20
  // even when the other columns fill the page.
  for (TRepColDef& def : repColDefs_)
    if (def.Stretch) def.WidthMm = std::max(20.0, printable - fixed - gap * std::max(gaps, 0));

  // The memos are placed under the description; when that column is switched off they start at the
  // left edge and take the full width.
  double descrLeft = 0, descrWidth = printable;
  {
    double x = 0;
    for (const TRepColDef& def : repColDefs_) {
      if (!def.Visible) continue;
      if (def.Stretch) {
        descrLeft = x;
        descrWidth = def.WidthMm;
      }
      x += def.WidthMm + gap;
    }
  }
  // Has to wait for the layout, because the tabs and line breaks are worked out for this very
  // width.
  FillMemoRows(descrWidth);

  // The print rows: the detail rows with their memos.
  db::TMemData printRows("dxPrintRows");
  core::TDMVyx::CopyToMemDataOnly(qryBatchItemTrans, printRows);
  db::TMemData rows("dxDispatchRows");
  rows.CopyStructure(printRows);
  for (const char* memo : {"CHARS", "CHARTABSTOPS", "SERIALS", "NOTES"}) rows.FieldDefs.Add(memo, db::TFieldType::ftMemo);
  rows.CreateDataSet();
  dxCharsData.First();
  // The two sets are joined by position, not by TRANSROWID. That holds because both were filled
  // from the same query in the same order, one row each.
  for (printRows.First(); !printRows.Eof(); printRows.Next(), dxCharsData.Next()) {
    rows.Append();
    for (int i = 0; i < printRows.FieldCount(); ++i)
      rows.FieldByName(printRows.Fields(i).FieldName).SetValue(printRows.Fields(i).Value());
    for (const char* memo : {"CHARS", "CHARTABSTOPS", "SERIALS", "NOTES"})
      rows.FieldByName(memo).SetValue(dxCharsData.FieldByName(memo).Value());
    rows.Post();
  }
  rows.First();
  // The report keeps pointers to this pipeline and its rows, so they are locals of this method and
  // last until Print and the preview hook are done.
  rpt::TppDBPipeline pipe("plDispatch", &rows);
  report.AddPipeline(&pipe);
  report.SetDataPipeline(&pipe);

  // Header parts are placed in whole millimetres; columns keep their fractions through place
  // below.
  const int widthMm = static_cast<int>(printable);
  rpt::TppBand& h = report.HeaderBand();
  h.mmHeight = 30000;
  Label(h, "ppTitle", Title, 0, 0, widthMm).Font = titleFont;
  Label(h, "ppCompany", shell::TLoginUtils::GetCompany(), 0, 7, widthMm);
  auto& page = Put<rpt::TppSystemVariable>(h, "ppPageNo", widthMm - 30, 0, 30);
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  page.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  auto headerLine = [&](const std::string& name, const std::string& caption, const std::string& value, int left,
                        int top, int width) {
    // One is added because the cast cuts off the fraction, which could otherwise clip the caption.
    const int labelWidth = static_cast<int>(rpt::TextWidthMm(font, caption + "W")) + 1;
    Label(h, "ppLbl" + name, caption, left, top, labelWidth);
    Label(h, "pp" + name, value, left + labelWidth, top, std::max(10, width - labelWidth));
  };
  headerLine("HeaderNum", HeaderNumCaption, edtHeaderNum->Caption(), 0, 13, widthMm / 3);
  headerLine("HeaderName", HeaderNameCaption, edtHeaderName->Caption(), widthMm / 3, 13, widthMm * 2 / 3);
  if (ShowContactName) {
    headerLine("ContactName", ContactNameCaption, edtContactName->Caption(), 0, 18, widthMm / 2);
    // Follows the decision Run made for the form's own label, so screen and paper agree.
    if (edtTradingName->Visible())
      headerLine("TradingName", TradingNameCaption, edtTradingName->Caption(), widthMm / 2, 18, widthMm / 2);
  }
  // Sits below the header lines at 13 and 18 and within the 30 mm band.
  const int captionTop = 24;
  rpt::TppDetailBand& d = report.DetailBand();
  d.mmHeight = 5000;
  // The band grows with its stretching memos; rows without long text stay short.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  // Overrides the whole-millimetre left and width given when a component is created, so the 0 and
  // 1 passed there have no lasting effect.
  auto place = [](rpt::TppComponent& component, double left, double width) {
    component.mmLeft = rpt::MmToMicrons(left);
    component.mmWidth = rpt::MmToMicrons(width);
  };
  double x = 0;
  for (const TRepColDef& def : repColDefs_) {
    if (!def.Visible) continue;
    place(Label(h, "ppLbl" + def.Name, def.Caption, 0, captionTop, 1), x, def.WidthMm);
    // The description can need several lines, so it is a stretching memo; the other columns were
    // measured to fit on one line.
    if (def.Stretch) {
      auto& memo = Put<rpt::TppDBMemo>(d, "pp" + def.Name, 0, 0, 1);
      memo.DataPipeline = &pipe;
      memo.DataPipelineName = pipe.Name;
      memo.DataField = def.DataField;
      memo.Stretch = true;
      place(memo, x, def.WidthMm);
    } else {
      auto& t = Field(d, "pp" + def.Name, pipe, def.DataField, 0, 0, 1);
      place(t, x, def.WidthMm);
      if (def.Name == "COLQTY" || def.Name == kCharQtyColumn) {
        core::SetNumberDisplayFormat(&t, qtyDecimals, true, false);
        t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
      }
    }
    // Steps exactly as the loop that found descrLeft, which keeps the memos aligned with the
    // description.
    x += def.WidthMm + gap;
  }
  // The memos under the description, each below the one before (an empty one takes no room).
  std::string above = "ppCOLITEMDESCR";
  int top = 4500;
  rpt::TppDBMemo* charsMemo = nullptr;
  // Each memo shifts relative to the one before: characteristics follow the description, serials
  // follow the characteristics, and notes come last when they are wanted.
  for (const char* field : {"CHARS", "SERIALS", "NOTES"}) {
    if (std::string(field) == "NOTES" && !PrintNotes) continue;
    auto& memo = Put<rpt::TppDBMemo>(d, std::string("pp") + field, 0, 0, 1);
    memo.mmTop = top;
    memo.DataPipeline = &pipe;
    memo.DataPipelineName = pipe.Name;
    memo.DataField = field;
    memo.Stretch = true;
    // The characteristics were wrapped for the description's width and must keep it; serials and
    // notes may run on to the right edge.
    place(memo, descrLeft, std::string(field) == "CHARS" ? descrWidth : printable - descrLeft);
    memo.ShiftRelativeTo = above;
    above = memo.Name;
    top += memo.mmHeight;
    // CHARS is in the list and never skipped, so the pointer is set by the time the event below is
    // bound.
    if (std::string(field) == "CHARS") charsMemo = &memo;
  }
  // Each row's tab stops apply just before it prints.
  charsMemo->BindEvent("BeforePrint", rpt::TppNotifyEvent([&rows, charsMemo](rpt::TppPersistent&) {
                         // The stops belong to the memo, not to the row, so those of the previous
                         // row are removed before the current row's are read.
                         charsMemo->TabStopPositions.clear();
                         for (const std::string& stop :
                              base::SplitString(rows.FieldByName("CHARTABSTOPS").AsString(), ","))
                           if (!stop.empty()) charsMemo->TabStopPositions.push_back(stop);
                       }));
  report.BindEvent("OnPreviewFormCreate", rpt::TppNotifyEvent([this, &report](rpt::TppPersistent&) {
                     // The preview is fetched when the event fires, since it doesn't exist yet
                     // when the handler is bound.
                     rpt::TppPreview* preview = report.Preview();
                     if (!preview) return;
                     preview->WindowState = rpt::TppWindowState::wsMaximized;
                     preview->OnPrint = [this](rpt::TppPreview&) {
                       // Called from the preview's own print action rather than when Print
                       // returns, and only when the caller passed a function.
                       if (AfterPrint) AfterPrint();
                     };
                   }));
  report.Print();
  if (report.Preview() && OnPreviewShown()) OnPreviewShown()(report);
}

// ---- Job batches

void TFrmDispatchJob::AddBatchSource(core::TSelectBuilder& builder) {
  // The alias DE set here is what the item join, the header joins and the notes lookup of the job
  // forms refer to.
  AddBatchTable(builder, "DETLENTR", "DE", "DE.JOB_ISSUE_NUM");
}

// A job transaction and its ledger rows share one number: UNUMBER here, UNIQFORREC in ITEMH.
void TFrmDispatchJob::AddItemSource(core::TSelectBuilder& builder) { AddLedgerJoins(builder, "DE.UNUMBER"); }

// Run reads HEADERTRADINGNAME for every form, so the column must exist; the blank trims to empty
// and keeps the line hidden.
void TFrmDispatchJob::AddHeaderColumns(core::TSelectBuilder& builder) { AddJobHeaderColumns(builder, "' '"); }

// These four aliases are the ones Run reads; only the source of the trading name differs between
// job forms.
void TFrmDispatchJob::AddJobHeaderColumns(core::TSelectBuilder& builder, const std::string& tradingName) {
  builder.AddColumnAs("J.JOBNO", "HEADERNUM");
  builder.AddColumnAs("J.JOBNAME", "HEADERNAME");
  builder.AddColumnAs("J.CUSTNAME", "HEADERCNTCTNAME");
  builder.AddColumnAs(tradingName, "HEADERTRADINGNAME");
}

std::string TFrmDispatchJob::GetHeaderSQL() {
  core::TSelectBuilder b;
  b.Distinct = true;
  AddBatchSource(b);
  // Also limits the header to batches with ledger rows: without any, no header comes back and Run
  // returns 0.
  AddItemSource(b);
  b.AddJoin("JOBDETL JD", "DE.JOBNO = JD.JOBNO AND DE.JOBDETNO = JD.JOBDETNO", "JOIN");
  b.AddJoin("JOBS J", "JD.JOBNO = J.JOBNO", "JOIN");
  // Comes after the joins because an override may add a join of its own that refers to J.
  AddHeaderColumns(b);
  return b.GetSQL();
}

std::string TFrmDispatchJob::GetNotesSQL(double transRowId) {
  // JD.REFID is compared with the ledger row's item code, so only lines for that item give notes.
  return LineNotesSql("JD.NOTES", "JOBDETL JD", "JD.JOBDETNO", "DE.JOBDETNO", "JD.REFID", transRowId);
}

void TFrmDispatchJobIss::InitForm() {
  Title = "Job Issue Dispatch List";
  // Issues are stored as negative quantities, and the list should show what was handed out as
  // positive.
  NegateQty = true;
}

void TFrmDispatchJobIss::DefineColumns() {
  TFrmDispatchJob::DefineColumns();
  // STAGEID and WC_DESCRIPT must match the aliases that AddDetailColumns gives below.
  FraColDef1->AddColumnWithSort("STAGEID", "Seq/Stage", true, true, 0, true);
  FraColDef1->AddColumnWithSort("WC_DESCRIPT", "Work Center", true, true, 0, true);
}

void TFrmDispatchJobIss::AddDescriptionColumn(core::TSelectBuilder& builder) {
  // Needs the JD join from AddDetailColumns, which GetDetailSQL calls earlier. Lines of one item
  // with different texts print as separate rows.
  AddGrouped(builder, "JD.DESCRIPT", "COLITEMDESCR");
}

void TFrmDispatchJobIss::AddDetailColumns(core::TSelectBuilder& builder) {
  builder.AddJoin("JOBDETL JD", "DE.JOBNO = JD.JOBNO AND DE.JOBDETNO = JD.JOBDETNO", "JOIN");
  // Left joins, so a job line without a stage or a work center still prints, with those columns
  // empty.
  builder.AddJoin("STAGE S", "JD.JOBNO = S.JOBNO AND JD.STAGEID = S.STAGE", "LEFT JOIN");
  builder.AddJoin("WORKCENTER W", "S.WORKCENTERNAME = W.WORKCENTERNAME", "LEFT JOIN");
  TFrmDispatchJob::AddDetailColumns(builder);
  AddGrouped(builder, "JD.STAGEID", "STAGEID");
  // Not offered as a printed column, but grouping by it keeps different work centers in separate
  // rows.
  AddGrouped(builder, "S.WORKCENTERNAME", "WORKCENTERNAME");
  AddGrouped(builder, "W.DESCRIPT", "WC_DESCRIPT");
}

// Leaves the sign alone: received quantities are already positive in the ledger.
void TFrmDispatchJobRec::InitForm() { Title = "Job Receipt Dispatch List"; }

void TFrmDispatchSO::InitForm() {
  Title = "SO Dispatch List";
  NegateQty = true;
  HeaderNumCaption = "SO No";
  HeaderNameCaption = "SO Name";
  // Turns on the contact line, which shows the job's customer name, and makes the trading name
  // possible.
  ShowContactName = true;
}

void TFrmDispatchSO::AddDescriptionColumn(core::TSelectBuilder& builder) {
  AddGrouped(builder, "JD.DESCRIPT", "COLITEMDESCR");
}

void TFrmDispatchSO::AddDetailColumns(core::TSelectBuilder& builder) {
  // Joined for the line's description, which AddDescriptionColumn selects later.
  builder.AddJoin("JOBDETL JD", "DE.JOBNO = JD.JOBNO AND DE.JOBDETNO = JD.JOBDETNO", "JOIN");
  TFrmDispatchJob::AddDetailColumns(builder);
}

void TFrmDispatchSO::AddHeaderColumns(core::TSelectBuilder& builder) {
  AddJobHeaderColumns(builder, "C.TRADINGNAME");
  // A left join, because a job whose customer has no CUST row would otherwise lose its header and
  // the form wouldn't open.
  builder.AddJoin("CUST C", "J.CUSTNAME = C.CUSTNAME", "LEFT JOIN");
}

// ---- Purchase-order receipts

void TFrmDispatchPoReceipt::InitForm() {
  // NegateQty isn't set, as receipts are added to stock with a positive quantity.
  Title = "PO Receipts Dispatch List";
  HeaderNumCaption = "PO No";
  HeaderNameCaption = "Description";
  ContactNameCaption = "Supplier";
  ShowContactName = true;
}

void TFrmDispatchPoReceipt::AddBatchSource(core::TSelectBuilder& builder) {
  // Plays the part DE has for jobs: the item join, the header and the notes build on the alias PR.
  AddBatchTable(builder, "PORECS", "PR", "PR.PORECEIPTNO");
}

void TFrmDispatchPoReceipt::AddItemSource(core::TSelectBuilder& builder) { AddLedgerJoins(builder, "PR.UNIQFORREC"); }

// All joins are inner, so the order and its supplier must both exist. Receipts from two orders
// give two rows, which Run turns down.
std::string TFrmDispatchPoReceipt::GetHeaderSQL() {
  core::TSelectBuilder b;
  b.Distinct = true;
  AddBatchSource(b);
  AddItemSource(b);
  b.AddJoin("PODETL PD", "PR.UNIQU_ = PD.UNIQU_", "JOIN");
  b.AddJoin("PORDER P", "PD.PONUM = P.PONUM", "JOIN");
  b.AddJoin("SUPPLIER S", "P.SUPPNAME = S.SUPPNAME", "JOIN");
  b.AddColumnAs("P.PONUM", "HEADERNUM");
  b.AddColumnAs("P.DESCRIPT", "HEADERNAME");
  b.AddColumnAs("P.SUPPNAME", "HEADERCNTCTNAME");
  b.AddColumnAs("S.TRADINGNAME", "HEADERTRADINGNAME");
  return b.GetSQL();
}

std::string TFrmDispatchPoReceipt::GetNotesSQL(double transRowId) {
  // The order line is matched through UNIQU_, and its REFERENCE is compared with the item code of
  // the ledger row.
  return LineNotesSql("PD.NOTE", "PODETL PD", "PD.UNIQU_", "PR.UNIQU_", "PD.REFERENCE", transRowId);
}

// ---- Entry

int ShowDispatchReport(const std::string& formClass, const std::string& batchList,
                       const std::function<void()>& afterPrint, ui::TComponent* owner) {
  // Without an owner the application becomes the parent.
  ui::TComponent* parent = owner ? owner : &ui::Application();
  TFrmDispatchReport* form = nullptr;
  // The name must match exactly, including case; any other name leaves the form null and the call
  // returns 0.
  if (formClass == "TFrmDispatchJobIss")
    form = ui::Create<TFrmDispatchJobIss>(parent);
  else if (formClass == "TFrmDispatchJobRec")
    form = ui::Create<TFrmDispatchJobRec>(parent);
  else if (formClass == "TFrmDispatchSO")
    form = ui::Create<TFrmDispatchSO>(parent);
  else if (formClass == "TFrmDispatchPoReceipt")
    form = ui::Create<TFrmDispatchPoReceipt>(parent);
  if (!form) return 0;
  // Releases the form on return. Run shows it modally, so it has been closed by then.
  ui::TOwned<TFrmDispatchReport> owned(form);
  // Set before Run, because printing happens while Run is still waiting in the modal form.
  owned->AfterPrint = afterPrint;
  return owned->Run(batchList);
}

}  // namespace inventory
