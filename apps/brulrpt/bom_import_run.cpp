// One pass of the bill-of-material and routing import: the mapping, the length
// step, the bill list, the bill and record checks and, in import mode, the rows
// of each bill without errors.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

#include "apps/brulrpt/bom_import_file.h"
#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/rpt_utils.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

namespace {

using F = TBomImpField;

// The position of a name must equal the value of its TBomImpField member: ResolveMapping finds the
// name's index here and stores the column under it, while Raw looks the column up by the member.
// Swapping two names would make the import read one field's column as the other's, without an
// error.
constexpr const char* kFieldNames[kBomImpFieldCount] = {
    "PITEMCODE",  "BOM_TYPE",   "REVISION",       "CITEMCODE", "LINNO",      "STAGEID",    "INVTYPE",
    "USAGE",      "FIXORVAR",   "SCRPERCE",       "NOTES",     "PROCESS_ID", "DESCRIPT_2", "WORKCENTERNAME",
    "MACHINESID", "SETUPHOURS", "UTILIZATION",    "PARTSHOUR", "BACKFLUSH",  "QTYDAYS",    "NOTES_2",
    "SUPPPRICE",  "SUPPUOM",    "SUPPMULTIPLIER", "LEADTIME",  "PONOTES"};

// Title and Width are not only for the test: they travel in the error as BadFieldDesc and
// MaxLength.
struct TLengthRule {
  F Field;
  const char* Title;
  int Width;
};
// When one record breaks several rules, its errors are added in the order of this table. A field
// missing here, such as NOTES, has no length check in this step.
constexpr TLengthRule kLengthRules[] = {
    {F::PITEMCODE, "BOM PARENT", 30},   {F::BOM_TYPE, "BOM TYPE", 1},           {F::CITEMCODE, "COMPONENT", 30},
    {F::INVTYPE, "TYPE (S/D)", 1},      {F::STAGEID, "SEQUENCE", 10},           {F::FIXORVAR, "FIXED QTY", 1},
    {F::DESCRIPT_2, "DESCRIPTION", 50}, {F::WORKCENTERNAME, "WORK CENTER", 12}, {F::MACHINESID, "MACHINE ID", 20},
    {F::BACKFLUSH, "LABOR TYPE", 8},    {F::REVISION, "REVISION", 20},          {F::SUPPUOM, "SUPPLIER UM", 8},
    {F::PROCESS_ID, "PROCESS ID", 20}};

// The file's values enter the lookups as long texts, so one longer than its column matches nothing instead of
// failing the statement.
std::string Text(const char* param) { return std::string("cast(:") + param + " as varchar(1000))"; }

// A value of nothing but blanks counts as not given, yet the value itself is left untouched for
// the caller.
bool BlankValue(const std::string& s) { return base::Trim(s).empty(); }
// The comparison is exact, so a lower-case "b" is not accepted.
bool IsBomType(const std::string& t) { return t == "B" || t == "P" || t == "F"; }

}  // namespace

// One object serves one run and is then dropped. Checking and importing go through the same steps;
// import mode only adds the prepared inserts and the writing of bills without errors. Results such
// as errors and counts go to the window, which outlives the run.
class TBomImportRun {
 public:
  TBomImportRun(TfrmMainBOMIMP& window, TBomImportMode mode)
      : w_(window),
        db_(window.Database),
        import_(mode == TBomImportMode::Import),
        components_(window.ComponentMode()) {}
  bool Execute();

 private:
  // RecNo counts data records from 1. Revision is the one the record was grouped under, which may
  // be a default, whereas Values still holds what the file said.
  struct TRecord {
    int RecNo = 0;
    std::vector<std::string> Values;
    std::string Revision;  // the bill's
  };
  // Records holds indexes into records_ and not pointers, because records_ is still growing while
  // the bills are put together.
  struct TBill {
    std::string Parent, Revision;
    std::vector<size_t> Records;
  };
  // What the component lookup found for a record.
  struct TComponent {
    // TypeLetter is "S" for a row from ITEM and "D" for one from DESCRIPT. TypeWord is "Stock" for
    // the first and the row's TYPES value for the second.
    std::string Uom, Description, TypeLetter, TypeWord;
  };

  bool ResolveMapping();
  bool Mapped(F f) const { return col_[static_cast<size_t>(f)] > 0; }
  std::string Raw(const std::vector<std::string>& values, F f) const;
  std::string Val(const TRecord& r, F f) const { return Raw(r.Values, f); }
  bool Number(const TRecord& r, F f, double& v) const { return ReadImportNumber(Val(r, f), v); }
  bool ReadData(TBomImportFile& file, std::vector<std::string>& values, int& recNo, bool first);
  void Processed();
  void Error(const TRecord& r, int number, const std::string& badValue = {}, const char* kind = "E");

  void LengthStep(TBomImportFile& file);
  void BuildBills(TBomImportFile& file);
  std::string DefaultRevisionOf(const std::string& parent);
  void PrepareInserts();
  void RunBill(TBill& bill);
  bool CheckBill(TBill& bill);
  void CheckComponent(const TRecord& r, TComponent& found);
  void CheckSequence(const TRecord& r, std::vector<std::string>& seen);
  void WriteBill(const TBill& bill);
  void WriteComponent(const TRecord& r, const TComponent& c, int position);
  void WriteSequence(const TRecord& r);
  // Parameters that are not named in values are written as null.
  void Insert(db::TQuery& insert, const std::vector<std::pair<const char*, base::Variant>>& values);
  double NextKey();
  db::TQuery& Query(const std::string& sql);

  TfrmMainBOMIMP& w_;
  db::TDatabase& db_;
  bool import_, components_;
  // The file column of each field, indexed by TBomImpField and counted from 1; 0 means not mapped.
  std::array<int, kBomImpFieldCount> col_{};
  // The whole file is kept in memory, since the records of one bill may be spread over it.
  std::vector<TRecord> records_;
  std::vector<TBill> bills_;
  std::map<std::string, std::string> defaultRevisions_;
  // Keyed by the SQL text itself. Values therefore belong in parameters; putting them into the
  // text would add a new query for each value.
  std::map<std::string, std::unique_ptr<db::TQuery>> queries_;
  // Created by PrepareInserts and null in check mode. Of insBomDel_ and insStages_ only the one
  // for the current kind of import is made.
  std::unique_ptr<db::TQuery> insBomList_, insBomMaster_, insOperation_, insBomDel_, insStages_;
  std::unique_ptr<db::TStoredProc> zNum2_;

  // The current bill.
  std::string parentDescription_, parentUom_, parentNote_, billType_;
  // revisionKey_ is the BOMMNO of the current bill's revision, 0 while it has no row. CheckBill
  // looks it up, and WriteBill creates the row and sets the key when it is still 0.
  double revisionKey_ = 0, operationKey_ = 0;
  int billErrors_ = 0;
  // Runs parallel to the Records of the current bill: entry i belongs to record i. WriteBill
  // depends on that.
  std::vector<TComponent> found_;
};

// Gives an empty string both for an unmapped field and for a record too short to reach the column:
// with a field mapped to column 7, a record of five values yields empty. Callers that must tell
// the two cases apart ask Mapped as well.
std::string TBomImportRun::Raw(const std::vector<std::string>& values, F f) const {
  const int c = col_[static_cast<size_t>(f)];
  return c > 0 && c <= static_cast<int>(values.size()) ? values[static_cast<size_t>(c - 1)] : std::string();
}

// Returns one shared query object per SQL text, created on first use and closed before it is
// handed out again. The caller sets the parameters, opens, reads and closes. A second call with
// the same text closes the result of the first, so values have to be copied out before that can
// happen.
db::TQuery& TBomImportRun::Query(const std::string& sql) {
  std::unique_ptr<db::TQuery>& q = queries_[sql];
  if (!q) {
    q = std::make_unique<db::TQuery>();
    q->SetDatabase(&db_);
    q->SQL.SetText(sql);
  }
  q->Close();
  return *q;
}

void TBomImportRun::Processed() {
  ++w_.RecordsProcessed;
  w_.pbProgress->SetPosition(w_.pbProgress->Position() + 1);
  w_.ShowProcessed(w_.RecordsProcessed);
}

// Adds an error tied to the record. The parent, component and stage are the file's values, but the
// revision is the bill's, so a defaulted revision appears in the report too.
void TBomImportRun::Error(const TRecord& r, int number, const std::string& badValue, const char* kind) {
  TBomImportError e;
  e.RecNo = r.RecNo;
  e.Parent = Val(r, F::PITEMCODE);
  e.Component = Val(r, F::CITEMCODE);
  e.Revision = r.Revision;
  e.Stage = Val(r, F::STAGEID);
  e.EType = kind;
  e.ENum = number;
  e.BadVal = badValue;
  w_.AddError(e);
  // Warnings are left out of this count, so a bill with nothing but warnings is still written.
  if (e.EType == "E") ++billErrors_;
}

// Checks the mapping grid and turns it into col_. The first loop only counts; nothing is stored
// until at least one column and all required ones are mapped. A rejection shows the message, moves
// the focus to the grid and ends the run before the file is opened.
bool TBomImportRun::ResolveMapping() {
  int required = 0, requiredMapped = 0, mapped = 0;
  for (const TBomImportFieldRow& row : w_.Fields()) {
    const bool has = !BlankValue(row.YourData);
    if (row.Required) ++required;
    if (row.Required && has) ++requiredMapped;
    if (has) ++mapped;
  }
  auto reject = [this](const std::string& text) {
    ui::WarningBox(text);
    w_.grdFields->SetFocus();
    return false;
  };
  if (mapped == 0) return reject("No columns have been mapped.");
  if (requiredMapped < required) return reject("One or more of the required columns have not been mapped.");
  col_.fill(0);
  for (const TBomImportFieldRow& row : w_.Fields()) {
    // The chosen text is compared, trimmed, with the window's column entries, and the first match
    // wins. The third entry gives 3, and no match leaves 0, which Mapped treats as not mapped.
    int column = 0;
    const std::string mine = base::Trim(row.YourData);
    for (size_t i = 0; i < w_.ColumnEntries().size() && !mine.empty(); ++i)
      if (base::Trim(w_.ColumnEntries()[i]) == mine) {
        column = static_cast<int>(i) + 1;
        break;
      }
    int field = -1;
    for (int f = 0; f < kBomImpFieldCount; ++f)
      if (row.FieldName == kFieldNames[f]) field = f;
    if (field < 0) return reject("ERROR\r\rUnknown field: " + row.FieldName);
    col_[static_cast<size_t>(field)] = column;
  }
  return true;
}

// With first set, starts the file over and skips the heading record if there is one, without
// counting it. This lets LengthStep and BuildBills each read the file from the top with the same
// record numbers. A file holding only a heading returns false at once.
bool TBomImportRun::ReadData(TBomImportFile& file, std::vector<std::string>& values, int& recNo, bool first) {
  if (first) {
    file.Rewind();
    recNo = 0;
    if (w_.HeadingLine() && !file.Next(values)) return false;
  }
  if (!file.Next(values)) return false;
  ++recNo;
  return true;
}

// A pass of its own over the file, before any bill exists. As there is no TRecord yet, the errors
// are built here instead of through Error; they do not touch billErrors_, and their revision is
// the file's own value, possibly blank.
void TBomImportRun::LengthStep(TBomImportFile& file) {
  std::vector<std::string> values;
  int recNo = 0;
  for (bool first = true; ReadData(file, values, recNo, first); first = false) {
    w_.ShowProcessed(recNo);
    for (const TLengthRule& rule : kLengthRules) {
      if (!Mapped(rule.Field)) continue;
      const std::string v = Raw(values, rule.Field);
      // A value exactly as long as the rule allows passes: 30 for the parent is fine, 31 is
      // reported as error 53.
      if (static_cast<int>(base::Utf8Length(v)) <= rule.Width) continue;
      TBomImportError e;
      e.RecNo = recNo;
      e.Parent = Raw(values, F::PITEMCODE);
      e.Component = Raw(values, F::CITEMCODE);
      e.Revision = Raw(values, F::REVISION);
      e.Stage = Raw(values, F::STAGEID);
      e.EType = "E";
      e.ENum = 53;
      e.BadVal = v;
      e.BadFieldDesc = rule.Title;
      e.MaxLength = rule.Width;
      w_.AddError(e);
    }
  }
  // The display counted this pass; it is set back because the record checks count up from the
  // start again.
  w_.ShowProcessed(0);
}

// Finds the revision for records that name none. The parent's own DEFAULTMETHOD is taken only
// while that revision has no components and no stages; otherwise the company's default is used. If
// the parent's default is "A", the result is "A" as long as A is empty, and w_.DefaultRevision
// once A has lines.
std::string TBomImportRun::DefaultRevisionOf(const std::string& parent) {
  auto it = defaultRevisions_.find(parent);
  if (it != defaultRevisions_.end()) return it->second;
  std::string revision = w_.DefaultRevision;
  db::TQuery& header = Query("select first 1 DEFAULTMETHOD from BOMLIST where PITEMCODE = " + Text("P"));
  header.ParamByName("P").SetAsString(parent);
  header.Open();
  const std::string own = header.Eof() ? std::string() : base::Trim(header.Fields(0).AsString());
  header.Close();
  // A blank default names no revision, so the company's default stands.
  if (!own.empty()) {
    // Both line tables are asked, whichever kind of import is running, so a revision that has only
    // a routing counts as used here as well.
    db::TQuery& used =
        Query("select count(*) from BOMMASTER M where M.PITEMCODE = " + Text("P") + " and M.METHOD = " + Text("M") +
              " and (exists (select 1 from BOMDEL D where D.BOMMNO = M.BOMMNO) or exists (select 1 from BOMSTAGES S "
              "where S.BOMMNO = M.BOMMNO))");
    used.ParamByName("P").SetAsString(parent);
    used.ParamByName("M").SetAsString(own);
    used.Open();
    if (used.Fields(0).AsInteger() == 0) revision = own;
    used.Close();
  }
  // Remembering the answer saves repeated lookups and gives the same revision to each record of
  // the parent that leaves it blank, so they end up in one bill.
  defaultRevisions_[parent] = revision;
  return revision;
}

// Groups the records by parent and revision, in the order in which each pair first appears. For
// the parents X, Y, X under one revision the result is bill X with records 0 and 2, then bill Y
// with record 1. Record order within a bill is kept, and WriteComponent numbers lines by it.
void TBomImportRun::BuildBills(TBomImportFile& file) {
  records_.clear();
  bills_.clear();
  std::map<std::pair<std::string, std::string>, size_t> index;
  std::vector<std::string> values;
  int recNo = 0;
  for (bool first = true; ReadData(file, values, recNo, first); first = false) {
    TRecord r;
    r.RecNo = recNo;
    r.Values = values;
    const std::string parent = Raw(values, F::PITEMCODE);
    r.Revision = Raw(values, F::REVISION);
    // The default is filled in before the key is made, so a record with a blank revision joins
    // those that name the same revision outright.
    if (BlankValue(r.Revision)) r.Revision = DefaultRevisionOf(parent);
    auto key = std::make_pair(parent, r.Revision);
    auto it = index.find(key);
    if (it == index.end()) {
      // The index is the current size, taken before the push_back below, which makes it the
      // position of the new bill.
      it = index.emplace(key, bills_.size()).first;
      bills_.push_back({parent, r.Revision, {}});
    }
    // Also taken before the record is stored: the size of records_ is the index this record is
    // about to get.
    bills_[it->second].Records.push_back(records_.size());
    records_.push_back(std::move(r));
  }
  // Each record belongs to exactly one bill and RunBill calls Processed once for each, so the
  // bar's maximum is the record count.
  w_.pbProgress->SetMax(static_cast<int>(records_.size()));
}

// Prepares the inserts once, to be executed again for each row. Check mode leaves them null, which
// is fine because RunBill calls WriteBill in import mode only.
void TBomImportRun::PrepareInserts() {
  if (!import_) return;
  auto make = [this](std::unique_ptr<db::TQuery>& q, const char* table) {
    q = std::make_unique<db::TQuery>();
    q->SetDatabase(&db_);
    q->SQL.SetText(BuildInsertStatement(db_, table));
    q->Prepare();
  };
  make(insBomList_, "BOMLIST");
  make(insBomMaster_, "BOMMASTER");
  make(insOperation_, "OPERATIONBOM");
  if (components_)
    make(insBomDel_, "BOMDEL");
  else
    make(insStages_, "BOMSTAGES");
  zNum2_ = std::make_unique<db::TStoredProc>();
  zNum2_->SetDatabase(&db_);
  zNum2_->StoredProcName = "ZNUM2";
  zNum2_->Prepare();
}

// Runs the procedure on each call, so a key that several rows need has to be kept in a variable
// and not asked for twice.
double TBomImportRun::NextKey() {
  zNum2_->ExecProc();
  return zNum2_->ParamByName("NEXTUNUMBER").AsFloat();
}

void TBomImportRun::Insert(db::TQuery& insert, const std::vector<std::pair<const char*, base::Variant>>& values) {
  // The statement is reused, so without this a value from the previous row would be written again
  // wherever the new row does not set that column.
  for (int i = 0; i < insert.Params.Count(); ++i) insert.Params[i].Clear();
  for (const auto& [name, value] : values) {
    db::TParam& p = insert.ParamByName(name);
    p.Value = value;
  }
  insert.ExecSQL();
}

// Checks what concerns the bill as a whole and loads the parent's data, the bill type and the
// revision key for the later steps. Errors are reported on the bill's first record. Once one has
// occurred, the later lookups are skipped, and RunBill then leaves the individual records
// unchecked.
bool TBomImportRun::CheckBill(TBill& bill) {
  // BuildBills creates a bill only together with its first record, so front() exists.
  const TRecord& first = records_[bill.Records.front()];
  bool ok = true;
  auto fail = [&](int number, const std::string& bad = {}) {
    Error(first, number, bad);
    ok = false;
  };
  // These members still hold the previous bill's data, and a parent that is not found would
  // otherwise keep it.
  parentDescription_.clear();
  parentUom_.clear();
  parentNote_.clear();
  revisionKey_ = 0;
  if (BlankValue(bill.Parent)) fail(1);
  db::TQuery& item = Query("select DESCRIPT, UOM, MORP, NOTE from ITEM where ITEMCODE = " + Text("P"));
  item.ParamByName("P").SetAsString(bill.Parent);
  item.Open();
  std::string morp;
  if (item.Eof()) {
    fail(2, bill.Parent);
  } else {
    parentDescription_ = item.FieldByName("DESCRIPT").AsString();
    parentUom_ = item.FieldByName("UOM").AsString();
    parentNote_ = item.FieldByName("NOTE").AsString();
    morp = item.FieldByName("MORP").AsString();
  }
  item.Close();
  // A parent without an ITEM row leaves morp empty, so it gets error 50 in addition to error 2.
  if (morp != "M") fail(50, bill.Parent);
  if (ok) {
    // The revision's own rows, found through their key (a join would read every line of every bill).
    db::TQuery& has = Query("select count(*) from BOMMASTER M where M.PITEMCODE = " + Text("P") +
                            " and M.METHOD = " + Text("M") + " and exists (select 1 from " +
                            (components_ ? "BOMDEL" : "BOMSTAGES") + " R where R.BOMMNO = M.BOMMNO)");
    has.ParamByName("P").SetAsString(bill.Parent);
    has.ParamByName("M").SetAsString(bill.Revision);
    has.Open();
    // Only rows of the kind being imported block the bill. A revision that has a routing but no
    // components can still receive components, and the other way round.
    if (has.Fields(0).AsInteger() > 0) fail(components_ ? 3 : 43);
    has.Close();
  }
  // The type is settled in steps: "B" to start with, then the file's value from the first record,
  // then the type of an existing BOMLIST row, which wins. With "F" in the file and "B" in the
  // table, the bill is treated as "B".
  billType_ = "B";
  if (ok && Mapped(F::BOM_TYPE) && !BlankValue(Val(first, F::BOM_TYPE))) {
    const std::string t = Val(first, F::BOM_TYPE);
    if (!IsBomType(t))
      fail(64, t);
    else
      billType_ = t;
  }
  if (ok) {
    db::TQuery& header = Query("select first 1 BOM_TYPE from BOMLIST where PITEMCODE = " + Text("P"));
    header.ParamByName("P").SetAsString(bill.Parent);
    header.Open();
    if (!header.Eof()) {
      const std::string t = base::Trim(header.Fields(0).AsString());
      if (!IsBomType(t))
        fail(64, t);
      else
        billType_ = t;
    }
    header.Close();
  }
  // Tested after the existing header has been read, since that may have changed the type.
  if (ok && !components_ && billType_ == "P") fail(65);
  if (ok) {
    db::TQuery& revision =
        Query("select first 1 BOMMNO from BOMMASTER where PITEMCODE = " + Text("P") + " and METHOD = " + Text("M"));
    revision.ParamByName("P").SetAsString(bill.Parent);
    revision.ParamByName("M").SetAsString(bill.Revision);
    revision.Open();
    // A revision row may exist without lines, in which case WriteBill reuses it. 0 tells WriteBill
    // to create one, and CheckComponent that there are no stages to refer to.
    revisionKey_ = revision.Eof() ? 0 : revision.Fields(0).AsFloat();
    revision.Close();
  }
  return ok;
}

// Looks the component up and checks the record's values. It does not stop at the first problem, so
// one record can yield several errors in a single run. What was found is returned in found for
// WriteComponent.
void TBomImportRun::CheckComponent(const TRecord& r, TComponent& found) {
  const std::string component = Val(r, F::CITEMCODE);
  if (BlankValue(component)) Error(r, 9);
  std::string type;
  if (Mapped(F::INVTYPE) && !BlankValue(Val(r, F::INVTYPE))) {
    type = Val(r, F::INVTYPE);
    if (type != "S" && type != "D") {
      Error(r, 14, type);
      // After the error the type is treated as not given, so both tables are searched below and
      // the component itself still gets checked.
      type.clear();
    }
  }
  bool inItems = false, inDescriptors = false;
  std::string makeToOrder;
  TComponent item, descriptor;
  // "S" searches ITEM only, "D" searches DESCRIPT only, and no type searches both.
  if (type != "D") {
    db::TQuery& q = Query("select UOM, DESCRIPT, MAKETOORDER from ITEM where ITEMCODE = " + Text("C"));
    q.ParamByName("C").SetAsString(component);
    q.Open();
    if (!q.Eof()) {
      inItems = true;
      item = {q.Fields(0).AsString(), q.Fields(1).AsString(), "S", "Stock"};
      makeToOrder = q.Fields(2).AsString();
    }
    q.Close();
  }
  if (type != "S") {
    db::TQuery& q = Query("select UNIT, DESCRIPT, TYPES from DESCRIPT where ID = " + Text("C"));
    q.ParamByName("C").SetAsString(component);
    q.Open();
    if (!q.Eof()) {
      inDescriptors = true;
      descriptor = {q.Fields(0).AsString(), q.Fields(1).AsString(), "D", q.Fields(2).AsString()};
    }
    q.Close();
  }
  found = {};
  // Possible only when no valid type was given. It is a warning, and the stock item is the one
  // used.
  if (inItems && inDescriptors) Error(r, 8, {}, "W");
  if (inItems)
    found = item;
  else if (inDescriptors)
    found = descriptor;
  else
    Error(r, type == "S" ? 10 : type == "D" ? 11 : 13, component);
  if (inItems && makeToOrder == "T") Error(r, 74, component);
  double v = 0;
  // A blank usage and one of zero or less share error 4 and differ in the bad value shown; text
  // that is not a number is error 5.
  if (Mapped(F::USAGE)) {
    const std::string usage = Val(r, F::USAGE);
    if (BlankValue(usage))
      Error(r, 4, "<blank>");
    else if (!ReadImportNumber(usage, v))
      Error(r, 5, usage);
    else if (v <= 0)
      Error(r, 4, "0");
  }
  // Both limits are allowed: 0 and 100 pass, 100.5 is error 55. A blank value is skipped.
  if (Mapped(F::SCRPERCE) && !BlankValue(Val(r, F::SCRPERCE))) {
    if (!Number(r, F::SCRPERCE, v))
      Error(r, 6, Val(r, F::SCRPERCE));
    else if (v < 0 || v > 100)
      Error(r, 55, Val(r, F::SCRPERCE));
  }
  if (Mapped(F::LINNO) && !BlankValue(Val(r, F::LINNO))) {
    if (!Number(r, F::LINNO, v))
      Error(r, 7, Val(r, F::LINNO));
    else if (v < 0)
      Error(r, 54, Val(r, F::LINNO));
  }
  if (Mapped(F::FIXORVAR) && !BlankValue(Val(r, F::FIXORVAR))) {
    const std::string fixed = Val(r, F::FIXORVAR);
    if (fixed != "F" && fixed != "T") Error(r, 17, fixed);
  }
  // The sequence must be a stage the revision already has in the database. With no revision row
  // there can be none, so that case reports error 42 without a query, and a bill of type "P" may
  // not name a sequence at all.
  const std::string sequence = base::Trim(Val(r, F::STAGEID));
  if (Mapped(F::STAGEID) && !sequence.empty()) {
    if (billType_ == "P") {
      Error(r, 66, Val(r, F::STAGEID));
    } else if (revisionKey_ == 0) {
      Error(r, 42, Val(r, F::STAGEID));
    } else {
      db::TQuery& q = Query("select count(*) from BOMSTAGES where BOMMNO = :K and STAGE = " + Text("S"));
      q.ParamByName("K").SetAsFloat(revisionKey_);
      q.ParamByName("S").SetAsString(sequence);
      q.Open();
      if (q.Fields(0).AsInteger() == 0) Error(r, 42, Val(r, F::STAGEID));
      q.Close();
    }
  }
}

// Checks one routing record. seen collects the bill's sequences so far, and RunBill starts it
// empty for each bill. Problems with the work center end the check early, because what follows
// depends on the center being known, active, and either outside or in-house.
void TBomImportRun::CheckSequence(const TRecord& r, std::vector<std::string>& seen) {
  const std::string sequence = base::Trim(Val(r, F::STAGEID));
  if (sequence.empty()) {
    Error(r, 45);
  } else if (std::find(seen.begin(), seen.end(), sequence) != seen.end()) {
    Error(r, 47, sequence);
  } else {
    seen.push_back(sequence);
  }
  const std::string wc = base::Trim(Val(r, F::WORKCENTERNAME));
  if (wc.empty()) {
    Error(r, 56);
    return;
  }
  db::TQuery& q = Query("select ISOUTSIDE, WC_ACTIVE from WORKCENTER where WORKCENTERNAME = " + Text("W"));
  q.ParamByName("W").SetAsString(wc);
  q.Open();
  const bool exists = !q.Eof();
  const std::string outside = exists ? q.Fields(0).AsString() : std::string();
  // A null WC_ACTIVE is read as "F", so such a work center is reported as inactive.
  const std::string active = exists && !q.Fields(1).IsNull() ? q.Fields(1).AsString() : std::string("F");
  q.Close();
  if (!exists) {
    Error(r, 22, wc);
    return;
  }
  if (active != "T") {
    Error(r, 68, wc);
    return;
  }
  // WriteSequence picks the process by the same rule. The two have to stay alike, or the process
  // checked here would not be the one written.
  const std::string process =
      Mapped(F::PROCESS_ID) && !BlankValue(Val(r, F::PROCESS_ID)) ? Val(r, F::PROCESS_ID) : w_.DefaultProcess;
  auto processExists = [&](const char* table) {
    db::TQuery& p = Query(std::string("select count(*) from ") + table + " where WORKCENTERNAME = " + Text("W") +
                          " and PROCESS_ID = " + Text("P"));
    p.ParamByName("W").SetAsString(wc);
    p.ParamByName("P").SetAsString(process);
    p.Open();
    const bool has = p.Fields(0).AsInteger() > 0;
    p.Close();
    return has;
  };
  auto given = [&](F f) { return Mapped(f) && !BlankValue(Val(r, f)); };
  // Accepts a zero as if the field were empty, so "0" or "0.00" causes no complaint. Text that
  // cannot be read as a number does count as given.
  auto givenNotZero = [&](F f) {
    double v = 0;
    return given(f) && !(Number(r, f, v) && v == 0);
  };
  double v = 0;
  if (outside == "T") {
    // Fields that make no sense for an outside work center. Each one filled in gives its own error
    // 57, with the name from this list as the bad value; only the setup hours may be zero.
    const std::pair<F, const char*> inHouse[] = {{F::MACHINESID, "Machine ID"},     {F::SETUPHOURS, "Setup Hours"},
                                                 {F::UTILIZATION, "Items/Process"}, {F::PARTSHOUR, "Processes/Hour"},
                                                 {F::QTYDAYS, "Days to Next"},      {F::BACKFLUSH, "Hours Type"}};
    for (const auto& [field, name] : inHouse) {
      const bool offends = field == F::SETUPHOURS ? givenNotZero(field) : given(field);
      if (offends) Error(r, 57, name);
    }
    if (!processExists("SUBCON_PROCESS")) Error(r, 67, process);
    if (given(F::LEADTIME) && !Number(r, F::LEADTIME, v)) Error(r, 31, Val(r, F::LEADTIME));
    if (given(F::SUPPPRICE)) {
      if (!Number(r, F::SUPPPRICE, v))
        Error(r, 59, Val(r, F::SUPPPRICE));
      else if (v < 0)
        Error(r, 60, Val(r, F::SUPPPRICE));
    }
    // The multiplier must be above zero, as WriteSequence divides the cost by it; the price above
    // may be zero.
    if (given(F::SUPPMULTIPLIER)) {
      if (!Number(r, F::SUPPMULTIPLIER, v))
        Error(r, 62, Val(r, F::SUPPMULTIPLIER));
      else if (v <= 0)
        Error(r, 63, Val(r, F::SUPPMULTIPLIER));
    }
    return;
  }
  // The reverse list for an in-house work center, reported as error 58. Here the lead time is the
  // field that may be zero.
  const std::pair<F, const char*> subcontract[] = {{F::LEADTIME, "Days to Next (subcon)"},
                                                   {F::PONOTES, "Notes (subcon)"},
                                                   {F::SUPPPRICE, "Supp Price (subcon)"},
                                                   {F::SUPPUOM, "Supp UM (subcon)"},
                                                   {F::SUPPMULTIPLIER, "Multiplier (subcon)"}};
  for (const auto& [field, name] : subcontract) {
    const bool offends = field == F::LEADTIME ? givenNotZero(field) : given(field);
    if (offends) Error(r, 58, name);
  }
  if (!processExists("WC_PROCESS")) Error(r, 67, process);
  // The machine has to belong to this work center; one that exists only under another center is
  // error 23.
  if (given(F::MACHINESID)) {
    db::TQuery& m =
        Query("select count(*) from MACHINES where WORKCENTERNAME = " + Text("W") + " and MACHINESID = " + Text("M"));
    m.ParamByName("W").SetAsString(wc);
    m.ParamByName("M").SetAsString(base::Trim(Val(r, F::MACHINESID)));
    m.Open();
    if (m.Fields(0).AsInteger() == 0) Error(r, 23, Val(r, F::MACHINESID));
    m.Close();
  }
  if (given(F::SETUPHOURS)) {
    if (!Number(r, F::SETUPHOURS, v))
      Error(r, 27, Val(r, F::SETUPHOURS));
    else if (v < 0)
      Error(r, 33, Val(r, F::SETUPHOURS));
  }
  // Must be a whole number of zero or more: 2 passes, 2.5 is error 35 and -1 is error 34.
  if (given(F::UTILIZATION)) {
    if (!Number(r, F::UTILIZATION, v))
      Error(r, 28, Val(r, F::UTILIZATION));
    else if (v < 0)
      Error(r, 34, Val(r, F::UTILIZATION));
    else if (v != std::trunc(v))
      Error(r, 35, Val(r, F::UTILIZATION));
  }
  if (given(F::PARTSHOUR)) {
    if (!Number(r, F::PARTSHOUR, v))
      Error(r, 29, Val(r, F::PARTSHOUR));
    else if (v < 0)
      Error(r, 36, Val(r, F::PARTSHOUR));
  }
  if (given(F::QTYDAYS) && !Number(r, F::QTYDAYS, v)) Error(r, 30, Val(r, F::QTYDAYS));
  // Spelling and case must match exactly. WriteSequence later stores "Actual" as "F" and
  // "Standard" as "T".
  if (given(F::BACKFLUSH)) {
    const std::string hours = Val(r, F::BACKFLUSH);
    if (hours != "Standard" && hours != "Actual") Error(r, 40, hours);
  }
}

// Takes one bill from check to write. The records are all checked before anything is written, so
// an error in the last line still keeps the whole bill out of the database.
void TBomImportRun::RunBill(TBill& bill) {
  billErrors_ = 0;
  found_.clear();
  std::vector<std::string> seen;
  // Called before a record is checked, so lastRecord_ names the record at work. While WriteBill
  // runs it names the bill's last one.
  auto remember = [this](const TRecord& r) {
    w_.lastRecord_ = {r.RecNo, Val(r, F::PITEMCODE), r.Revision, Val(r, F::CITEMCODE), Val(r, F::STAGEID)};
  };
  // The records are not checked, but they are still counted, which keeps the progress bar in step
  // with its maximum.
  if (!CheckBill(bill)) {
    for (size_t index : bill.Records) {
      remember(records_[index]);
      Processed();
    }
    return;
  }
  for (size_t index : bill.Records) {
    const TRecord& r = records_[index];
    remember(r);
    if (components_) {
      TComponent c;
      CheckComponent(r, c);
      // Stored even when the record had errors, so that the positions in found_ keep matching
      // those in bill.Records.
      found_.push_back(c);
    } else {
      CheckSequence(r, seen);
    }
    Processed();
  }
  if (import_ && billErrors_ == 0) WriteBill(bill);
}

// Writes from the top down: BOMLIST, BOMMASTER, OPERATIONBOM, then the lines. Each level stores
// the key of the one above, so the order cannot be changed. Rows that already exist are reused and
// only missing ones are inserted.
void TBomImportRun::WriteBill(const TBill& bill) {
  using base::Variant;
  const Variant parent(bill.Parent), description(parentDescription_), uom(parentUom_);
  db::TQuery& header = Query("select first 1 BOMLNO from BOMLIST where PITEMCODE = " + Text("P"));
  header.ParamByName("P").SetAsString(bill.Parent);
  header.Open();
  double billKey = header.Eof() ? 0 : header.Fields(0).AsFloat();
  const bool hasHeader = !header.Eof();
  header.Close();
  // The bill that creates the header also supplies its DEFAULTMETHOD; an existing header is left
  // as it is.
  if (!hasHeader) {
    billKey = NextKey();
    Insert(*insBomList_, {{"PITEMCODE", parent},
                          {"DESCRIPT", description},
                          {"UOM", uom},
                          {"BOMLNO", Variant(billKey)},
                          {"INVTYPE", Variant(std::string())},
                          {"DEFAULTMETHOD", Variant(bill.Revision)},
                          {"CREATEDATE", Variant(base::Date())},
                          {"BOM_TYPE", Variant(billType_)}});
  }
  double operationKey = 0;
  if (revisionKey_ != 0) {
    db::TQuery& op = Query("select first 1 UNIID from OPERATIONBOM where BOMMNO = :K");
    op.ParamByName("K").SetAsFloat(revisionKey_);
    op.Open();
    operationKey = op.Eof() ? 0 : op.Fields(0).AsFloat();
    const bool hasOperation = !op.Eof();
    op.Close();
    // -1 marks "no operation row yet". A new revision sets the same mark below, so one insert
    // serves both cases.
    if (!hasOperation) operationKey = -1;
  } else {
    // Assigned to the member and not to a local, because the line writers take BOMMNO from it.
    revisionKey_ = NextKey();
    Insert(*insBomMaster_, {{"PITEMCODE", parent},
                            {"DESCRIPT", description},
                            {"UOM", uom},
                            {"METHOD", Variant(bill.Revision)},
                            {"BOMMNO", Variant(revisionKey_)},
                            {"COMPBATCH", Variant(1.0)},
                            {"BOMLNO", Variant(billKey)},
                            {"METHOD_STATUS", Variant(std::string("P"))},
                            {"NOTES", parentNote_.empty() ? Variant::Null() : Variant(parentNote_)}});
    operationKey = -1;
  }
  if (operationKey == -1) {
    operationKey = NextKey();
    Insert(*insOperation_, {{"BOMMNO", Variant(revisionKey_)},
                            {"OPERNAME", Variant(w_.DefaultOperation)},
                            {"WORKCENTERNAME", Variant(w_.DefaultWorkCenter)},
                            {"SQUENCES", Variant(std::string("10"))},
                            {"UNIID", Variant(operationKey)},
                            {"RATEFAC", Variant(1.0)}});
  }
  operationKey_ = operationKey;
  for (size_t i = 0; i < bill.Records.size(); ++i) {
    const TRecord& r = records_[bill.Records[i]];
    if (components_)
      WriteComponent(r, found_[i], static_cast<int>(i));
    else
      WriteSequence(r);
  }
}

void TBomImportRun::WriteComponent(const TRecord& r, const TComponent& c, int position) {
  using base::Variant;
  // Without a LINNO column the lines are numbered in steps of ten, so position 2 gets 30. When the
  // column is mapped, a value that cannot be read gives 0 and not the default number.
  double line = 10.0 * (position + 1), usage = 0, overage = 0;
  if (Mapped(F::LINNO) && !Number(r, F::LINNO, line)) line = 0;
  if (!Number(r, F::USAGE, usage)) usage = 0;
  if (!Number(r, F::SCRPERCE, overage)) overage = 0;
  const std::string notes = Val(r, F::NOTES), sequence = base::Trim(Val(r, F::STAGEID));
  // FIXORVAR changes letters on the way: "T" in the file is stored as "F", while "F" or a blank is
  // stored as "V". Blank notes and sequences are stored as null.
  Insert(*insBomDel_, {{"PITEMCODE", Variant(Val(r, F::PITEMCODE))},
                       {"CITEMCODE", Variant(Val(r, F::CITEMCODE))},
                       {"UOM", Variant(c.Uom)},
                       {"DESCRIPT", Variant(c.Description)},
                       {"LINNO", Variant(line)},
                       {"USAGE", Variant(usage)},
                       {"BOMDNO", Variant(NextKey())},
                       {"SCRPERCE", Variant(overage)},
                       {"BOMMNO", Variant(revisionKey_)},
                       {"METHOD", Variant(r.Revision)},
                       {"INVTYPE", Variant(c.TypeLetter)},
                       {"NOTES", BlankValue(notes) ? Variant::Null() : Variant(notes)},
                       {"STAGEID", Mapped(F::STAGEID) && !sequence.empty() ? Variant(sequence) : Variant::Null()},
                       {"DESCTYPE", Variant(c.TypeWord)},
                       {"FIXORVAR", Variant(std::string(Val(r, F::FIXORVAR) == "T" ? "F" : "V"))},
                       {"OPERUNIID", Variant(operationKey_)},
                       {"INOUT", Variant(std::string("Input"))}});
}

// Starts from the values held for the work center and process, then replaces them with those the
// file supplies. CheckSequence has already made sure that the work center exists.
void TBomImportRun::WriteSequence(const TRecord& r) {
  using base::Variant;
  const std::string wc = base::Trim(Val(r, F::WORKCENTERNAME));
  const std::string process =
      Mapped(F::PROCESS_ID) && !BlankValue(Val(r, F::PROCESS_ID)) ? Val(r, F::PROCESS_ID) : w_.DefaultProcess;
  // Both process tables are joined from the left, so the work center's row comes back even though
  // the process may be in only one of them. The parameter PR occurs twice in the text and is set
  // once by name.
  db::TQuery& q = Query(
      "select W.ISOUTSIDE, W.SUPPNAME, S.LEADTIME, S.COST, P.SETUPHOURS, P.UTILIZATION, P.PARTSHOUR from WORKCENTER W "
      "left join WC_PROCESS P on P.WORKCENTERNAME = W.WORKCENTERNAME and P.PROCESS_ID = " +
      Text("PR") + " left join SUBCON_PROCESS S on S.WORKCENTERNAME = W.WORKCENTERNAME and S.PROCESS_ID = " +
      Text("PR") + " where W.WORKCENTERNAME = " + Text("W"));
  q.ParamByName("PR").SetAsString(process);
  q.ParamByName("W").SetAsString(wc);
  q.Open();
  const bool outside = q.FieldByName("ISOUTSIDE").AsString() == "T";
  const std::string supplier = q.FieldByName("SUPPNAME").AsString();
  double leadTime = 0, cost = 0, setup = 0, utilization = outside ? 100 : 1, perHour = 0, days = 0;
  double price = 0, multiplier = 1;
  if (outside) {
    leadTime = q.FieldByName("LEADTIME").AsFloat();
    cost = q.FieldByName("COST").AsFloat();
  } else {
    setup = q.FieldByName("SETUPHOURS").AsFloat();
    utilization = q.FieldByName("UTILIZATION").AsFloat();
    perHour = q.FieldByName("PARTSHOUR").AsFloat();
  }
  q.Close();
  double v = 0;
  std::string backflush = outside ? "F" : "T", supplierUom, poNotes;
  Variant machine = Variant::Null();
  if (outside) {
    if (Mapped(F::LEADTIME) && Number(r, F::LEADTIME, v)) leadTime = v;
    const bool priceGiven = Mapped(F::SUPPPRICE) && Number(r, F::SUPPPRICE, price);
    if (Mapped(F::SUPPMULTIPLIER) && Number(r, F::SUPPMULTIPLIER, v)) multiplier = v;
    poNotes = Mapped(F::PONOTES) ? Val(r, F::PONOTES) : std::string();
    supplierUom = base::Trim(Val(r, F::SUPPUOM));
    if (supplierUom.empty()) supplierUom = parentUom_;
    const int d = w_.UnitCostDecimals;
    // Without a price column the stored cost leads and the price follows: cost 12 with multiplier
    // 4 gives 3. With one, the price leads: 3 times 4 gives cost 12, and a blank price makes both
    // 0. The leading value is rounded before the other is worked out, so at two decimals a price
    // of 3.333 with multiplier 3 gives cost 9.99.
    if (!Mapped(F::SUPPPRICE)) {
      cost = RoundToPlaces(d, cost);
      price = multiplier == 0 ? 0 : RoundToPlaces(d, cost / multiplier);
    } else {
      if (!priceGiven) price = 0;
      price = RoundToPlaces(d, price);
      cost = RoundToPlaces(d, multiplier * price);
    }
  } else {
    if (Mapped(F::MACHINESID)) machine = Variant(base::Trim(Val(r, F::MACHINESID)));
    if (Mapped(F::SETUPHOURS) && Number(r, F::SETUPHOURS, v)) setup = v;
    if (Mapped(F::UTILIZATION) && Number(r, F::UTILIZATION, v)) utilization = v;
    if (Mapped(F::PARTSHOUR) && Number(r, F::PARTSHOUR, v)) perHour = v;
    if (Mapped(F::QTYDAYS) && Number(r, F::QTYDAYS, v)) days = v;
    if (Mapped(F::BACKFLUSH)) backflush = Val(r, F::BACKFLUSH) == "Actual" ? "F" : "T";
  }
  const std::string sequence = base::Trim(Val(r, F::STAGEID));
  const std::string notes = Val(r, F::NOTES_2), description = Val(r, F::DESCRIPT_2);
  // A missing description is replaced by the sequence, so DESCRIPT is filled either way. Supplier
  // name and unit are written only for an outside work center.
  Insert(*insStages_,
         {{"STAGE", Variant(sequence)},
          {"BOMMNO", Variant(revisionKey_)},
          {"STAGEUID", Variant(NextKey())},
          {"NOTES", Mapped(F::NOTES_2) && !BlankValue(notes) ? Variant(notes) : Variant::Null()},
          {"DESCRIPT", Variant(Mapped(F::DESCRIPT_2) && !BlankValue(description) ? description : sequence)},
          {"WORKCENTERNAME", Variant(wc)},
          {"PROCESS_ID", Variant(process)},
          {"MACHINESID", machine},
          {"SETUPHOURS", Variant(setup)},
          {"UTILIZATION", Variant(utilization)},
          {"PARTSHOUR", Variant(perHour)},
          {"BACKFLUSH", Variant(backflush)},
          {"QTYDAYS", Variant(days)},
          {"SUPPNAME", Variant(outside ? supplier : std::string())},
          {"LEADTIME", Variant(leadTime)},
          {"COST", Variant(cost)},
          {"PONOTES", !BlankValue(poNotes) ? Variant(poNotes) : Variant::Null()},
          {"SUPPPRICE", Variant(price)},
          {"SUPPUOM", Variant(outside ? supplierUom : std::string())},
          {"SUPPMULTIPLIER", Variant(multiplier)},
          {"ISOUTSIDE", Variant(std::string(outside ? "T" : "F"))}});
}

// Runs the steps in their required order: the mapping first, since reading any field depends on
// col_, then the lengths, the grouping, the inserts and finally the bills. Returns false if the
// mapping is rejected or the window has counted any error. The summary and the offer to print
// appear in check mode only.
bool TBomImportRun::Execute() {
  if (!ResolveMapping()) return false;
  TBomImportFile file = TBomImportFile::Load(w_.FileName());
  LengthStep(file);
  w_.lblProgress->SetCaption("Step 2 of 3: Checking for errors...");
  BuildBills(file);
  PrepareInserts();
  for (TBill& bill : bills_) RunBill(bill);
  if (!import_) {
    ui::InformationBox("Error checking is complete:\r\r" + std::to_string(w_.RecordsProcessed) +
                       " records processed\r" + std::to_string(w_.WarningCount) + " warnings\r" +
                       std::to_string(w_.ErrorCount) + " errors");
    if (w_.ErrorCount > 0)
      ui::InformationBox(
          "Because errors were detected, you will not be able to\rimport the data at this time.  Please check the "
          "error report,\rcorrect any errors, and then retry the import.");
    // Warnings alone are enough for the offer, although they do not make the result false.
    if ((w_.ErrorCount > 0 || w_.WarningCount > 0) &&
        ui::MessageDlg("There were errors or warnings.\rWould you like to print the error/warnings report now?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
      w_.PrintErrorReport();
  }
  return w_.ErrorCount == 0;
}

// The run object is local, so its queries and records are released on return; what remains is what
// it stored in the window.
bool TfrmMainBOMIMP::RunImport(TBomImportMode mode) {
  TBomImportRun run(*this, mode);
  return run.Execute();
}

}  // namespace brulrpt
