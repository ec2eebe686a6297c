/*
 * Imports references against the component lines of bills of material. DefineImport declares the
 * columns and their rules, which find the row's bill, revision and line in turn, each lookup
 * needing the id from the one before. ImportRecord repeats the same lookups to get the line id and
 * inserts one reference for the row. The first row for a line also deletes the references stored
 * there, and replaced_ remembers which lines have been emptied.
 */
#include "areas/admin/import/import_bom_references.h"

#include "areas/admin/import/import_support.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace admin {

using core::TImportDataset;
using core::TImportField;
using core::TImportRuleResultRec;

namespace {

// Returns -1 when there is no row or the value is null or empty. The callers test for less than 0,
// so this works only as long as real ids are not negative.
double FirstIdOr(const std::string& sql, const core::TSqlParams& params) {
  const base::Variant v = core::RoutineFirstValue(sql, params);
  return v.IsNullOrEmpty() ? -1 : v.AsFloat();
}

}  // namespace

double TfrmImportBOMReferences::BillOfRow() {
  return FirstIdOr("select BOMLNO from BOMLIST where PITEMCODE = :ITEMCODE",
                   {{"ITEMCODE", FieldById(Dataset(), fidParent)->GetAsString()}});
}

// Expects a bill that was found, so the callers check for -1 first. The same revision name can
// exist under several bills, which is why the bill is part of the condition.
double TfrmImportBOMReferences::RevisionOfRow(double bill) {
  return FirstIdOr("select BOMMNO from BOMMASTER where BOMLNO = :BOMLNO and METHOD = :REVISION",
                   {{"BOMLNO", bill}, {"REVISION", FieldById(Dataset(), fidRevision)->GetAsString()}});
}

double TfrmImportBOMReferences::LineOfRow(double revision) {
  // A line number that does not read as a number names no line (its own type check reports it).
  double lineNo = 0;
  // A revision of -1 ends the search before any query, so a caller may pass on a failed lookup
  // unchecked. Only lines marked Input count.
  if (revision < 0 || !core::ImportTextToFloat(FieldById(Dataset(), fidLineNo)->GetAsString(), lineNo)) return -1;
  return FirstIdOr("select BOMDNO from BOMDEL where BOMMNO = :BOMMNO and LINNO = :LINNO and INOUT = 'Input'",
                   {{"BOMMNO", revision}, {"LINNO", lineNo}});
}

void TfrmImportBOMReferences::DefineImport() {
  TImportDataset& ds = Dataset();
  ds.SetImportType(6);
  ImportName = "BOM References";
  ImportInfo =
      "Use this screen to import references against bill of material components.  A reference can be a location "
      "coordinate, a drawing bubble number, etc.  Multiple references can be imported against a single BOM component. "
      " NOTE: Any references imported against a component replace all existing records against that component.";
  SupportingTables = "BOM Components (required)";
  using S = TfrmImportBOMReferences;
  // Takes the screen as a parameter and captures nothing, so the rules can hold a copy of it after
  // DefineImport has returned.
  auto text = [](S& s, int fid) { return FieldById(s.Dataset(), fid)->GetAsString(); };
  ds.AddField(fidParent, "Parent ID", 30, true, core::iftString)
      .AddRule("ParentIDHasBOM", ScreenRule<S>([text](S& s, TImportField&, TImportRuleResultRec& r) {
                 if (s.BillOfRow() < 0)
                   r.Fail("Parent ID, \"" + text(s, fidParent) + "\", does not have an existing BOM");
               }),
               this);
  ds.AddField(fidRevision, "Revision", 20, true, core::iftString)
      .AddRule("RevisionExists", ScreenRule<S>([text](S& s, TImportField&, TImportRuleResultRec& r) {
                 const double bill = s.BillOfRow();
                 // Stays silent when the bill is missing, since the Parent ID rule reports that.
                 // The rules below do the same, so a wrong parent gives one message and not four.
                 if (bill >= 0 && s.RevisionOfRow(bill) < 0)
                   r.Fail("Revision, \"" + text(s, fidRevision) + "\", does not exist for BOM, \"" +
                          text(s, fidParent) + "\"");
               }),
               this);
  ds.AddField(fidLineNo, "Line No", -1, true, core::iftFloat)
      .AddRule("LineNoExists", ScreenRule<S>([text](S& s, TImportField&, TImportRuleResultRec& r) {
                 const double bill = s.BillOfRow();
                 const double revision = bill < 0 ? -1 : s.RevisionOfRow(bill);
                 if (revision >= 0 && s.LineOfRow(revision) < 0)
                   r.Fail("Line No, \"" + text(s, fidLineNo) + "\", does not exist for BOM, \"" + text(s, fidParent) +
                          "\", Revision, \"" + text(s, fidRevision) + "\"");
               }),
               this);
  ds.AddField(fidComponent, "Component ID", 30, true, core::iftString)
      .AddRule("ComponentMatchesLine", ScreenRule<S>([text](S& s, TImportField&, TImportRuleResultRec& r) {
                 const double bill = s.BillOfRow();
                 const double revision = bill < 0 ? -1 : s.RevisionOfRow(bill);
                 const double line = s.LineOfRow(revision);
                 if (line < 0) return;
                 // The line is known to exist here, so its number has been read successfully and
                 // GetAsFloat can be used. What remains open is whether the line holds this
                 // component.
                 if (!core::RoutineHasRow("select BOMDNO from BOMDEL where BOMDNO = :BOMDNO and LINNO = :LINNO and "
                                          "CITEMCODE = :COMPONENT",
                                          {{"BOMDNO", line},
                                           {"LINNO", FieldById(s.Dataset(), fidLineNo)->GetAsFloat()},
                                           {"COMPONENT", text(s, fidComponent)}}))
                   r.Fail("Component ID, \"" + text(s, fidComponent) + "\", does not match Line No, \"" +
                          text(s, fidLineNo) + "\", for BOM, \"" + text(s, fidParent) + "\", Revision, \"" +
                          text(s, fidRevision) + "\"");
               }),
               this);
  ds.AddField(fidReference, "Reference", 30, true, core::iftString);
  TImportField& qty = ds.AddField(fidQty, "Qty", -1, false, core::iftFloat);
  // ValidQty takes the place of the general type check: it accepts an empty quantity and reports
  // other text that is no number in its own words.
  qty.CheckDataType = false;
  qty.AddRule(
      "ValidQty",
      [](void*, TImportDataset&, TImportField& f, TImportRuleResultRec& r) {
        r.Kind = core::irNone;
        double value = 0;
        if (!f.GetAsString().empty() && !core::ImportTextToFloat(f.GetAsString(), value))
          r.Fail("Qty is not a valid number, \"" + f.GetAsString() + "\"");
      },
      this);
}

void TfrmImportBOMReferences::ImportRecord() {
  const double bill = BillOfRow();
  // Relies on the rules having found the line, because -1 is not tested again here.
  const double line = LineOfRow(bill < 0 ? -1 : RevisionOfRow(bill));
  // insert reports true only for the first row of a line. With three rows for one line, the first
  // deletes the stored references and adds its own, and the other two only add. Deleting on each
  // row would leave just the third.
  if (replaced_.insert(line).second)
    core::ExecRoutineSql("delete from BOMREFERENCE where BOMDNO = :BOMDNO", {{"BOMDNO", line}});
  core::TSQLInsertMaker m;
  m.TableName = "BOMREFERENCE";
  m.AddFloatValue("BOMREFNO", core::TDBUtils::GetNextRefNo());
  m.AddFloatValue("BOMDNO", line);
  m.AddStringValue("REFERENCEID", FieldById(Dataset(), fidReference)->GetAsString());
  // An unmapped or empty quantity leaves the column out of the insert, so it is not written as 0.
  if (TImportField* qty = MappedField(Dataset(), fidQty); qty && !qty->GetAsString().empty())
    m.AddFloatValue("QTY", qty->GetAsFloat());
  RunMaker(m);
}

void ShowImportBOMReferences() { ShowImport<TfrmImportBOMReferences>(); }

}  // namespace admin
