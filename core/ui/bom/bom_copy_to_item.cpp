/*
 * Copies one revision of a bill of material to an item that has no bill yet, with its lines,
 * references, sequences and tasks. The checks come first and throw before a row is written. After
 * that the rows are inserted from parent to child, each under a new key from GetNextRefNo, and the
 * children take the new key of their parent while the old key is used to find the source rows.
 * TRowCopier carries over the plain columns, and CopyBomToItem sets the keys and the columns that
 * differ in the copy.
 */
#include "core/ui/bom/bom_utils.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

namespace {

// One INSERT prepared once and run per copied row: the listed columns take the source row's values (a null
// stays null), the others are set by the caller before each Run.
class TRowCopier {
 public:
  // Gives every column a parameter of the same name, so Param takes a column name. Copying
  // DESCRIPT and setting BOMLNO yields the columns (DESCRIPT, BOMLNO) with the values (:DESCRIPT,
  // :BOMLNO). A column must not stand in both lists, or the INSERT would name it twice.
  TRowCopier(const std::string& table, std::initializer_list<const char*> copied,
             std::initializer_list<const char*> set)
      : copied_(copied.begin(), copied.end()) {
    std::string columns, marks;
    auto add = [&](const char* c) {
      columns += (columns.empty() ? "" : ", ") + std::string(c);
      marks += (marks.empty() ? ":" : ", :") + std::string(c);
    };
    for (const char* c : copied) add(c);
    for (const char* c : set) add(c);
    query_ = core::NewRoutineQuery("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")");
    query_->Prepare();
  }
  db::TParam& Param(const std::string& name) { return query_->ParamByName(name); }
  // Reads the source's current row, so the source must stand on a row and have every copied
  // column. Whole values are passed on instead of text, which is what keeps a null a null.
  void Run(db::TDataSet& source) {
    for (const std::string& c : copied_) Param(c).Value = source.FieldByName(c).Value();
    query_->ExecSQL();
  }

 private:
  std::vector<std::string> copied_;
  std::unique_ptr<db::TQuery> query_;
};

// Returns -1 when no row is found; the checks in CopyBomToItem compare with exactly that number.
double FirstKey(const std::string& sql, const core::TSqlParams& params) {
  return core::RoutineFirstFloat(sql, params, -1);
}

}  // namespace

double TBomUtils::FindBomListNo(const std::string& itemCode) {
  return FirstKey("SELECT BOMLNO FROM BOMLIST BL WHERE BL.PITEMCODE = :ITEMCODE", {{"ITEMCODE", itemCode}});
}

double TBomUtils::FindMethodNo(const std::string& itemCode, const std::string& revision) {
  return FirstKey("SELECT BOMMNO FROM BOMMASTER BM WHERE BM.PITEMCODE = :ITEMCODE AND BM.METHOD = :REVISION",
                  {{"ITEMCODE", itemCode}, {"REVISION", revision}});
}

// Returns the BOMMNO of the new revision. A blank revision takes the source's METHOD, and an empty
// type code takes the source's BOM_TYPE.
double TBomUtils::CopyBomToItem(const std::string& newItemCode, const std::string& revision,
                                const std::string& bomTypeCode, double sourceBomMno) {
  auto master = core::OpenRoutineQuery(
      "SELECT PITEMCODE, DESCRIPT, METHOD, UOM, BOMMNO, COMPBATCH, BOMLNO, NOTES, METHOD_STATUS FROM BOMMASTER "
      "WHERE BOMMNO = :BOMMNO",
      {{"BOMMNO", sourceBomMno}});
  if (master->Eof()) throw core::EVyxError("The BOM from which you wish to copy does not exist.");
  auto list = core::OpenRoutineQuery(
      "SELECT PITEMCODE, DESCRIPT, BOMLNO, UOM, DEFAULTMETHOD, NOTES, BOM_TYPE FROM BOMLIST WHERE BOMLNO = :BOMLNO",
      {{"BOMLNO", master->FieldByName("BOMLNO").Value()}});
  if (list->Eof()) throw core::EVyxError("The BOM from which you wish to copy does not exist (BOMLIST).");
  // An item with a bill of its own is refused, so the copy starts a new bill and does not add a
  // revision to an existing one.
  if (FindBomListNo(newItemCode) != -1) throw core::EVyxError(newItemCode + " already has a BOMLIST record.");
  // Trimmed before the test for empty, so a revision of spaces counts as none given.
  std::string method = base::Trim(revision);
  if (method.empty()) method = master->FieldByName("METHOD").AsString();
  // BOMMASTER is searched by item code, not through BOMLIST, so this also finds a revision row
  // whose item has no list record and which the check above cannot see.
  if (FindMethodNo(newItemCode, method) != -1)
    throw core::EVyxError("The BOM for " + newItemCode + ", revision " + method + " already exists.");
  const std::string bomType = bomTypeCode.empty() ? list->FieldByName("BOM_TYPE").AsString() : bomTypeCode;
  // Read once, so that the list record and the revision carry the same date.
  const base::TDateTime today = core::GetServerDate();

  // Kept in a variable because the list record and the revision below both store it; it is what
  // joins the two.
  const double newList = core::TDBUtils::GetNextRefNo();
  {
    TRowCopier copy("BOMLIST", {"DESCRIPT", "UOM", "NOTES"},
                    {"PITEMCODE", "BOMLNO", "DEFAULTMETHOD", "CREATEDATE", "BOM_TYPE"});
    copy.Param("PITEMCODE").SetAsString(newItemCode);
    copy.Param("BOMLNO").SetAsFloat(newList);
    // The copied revision becomes the default of the new bill, as it is the one revision the bill
    // has.
    copy.Param("DEFAULTMETHOD").SetAsString(method);
    copy.Param("CREATEDATE").SetAsDateTime(today);
    copy.Param("BOM_TYPE").SetAsString(bomType);
    copy.Run(*list);
  }
  const double newMethod = core::TDBUtils::GetNextRefNo();
  {
    TRowCopier copy("BOMMASTER", {"DESCRIPT", "UOM", "COMPBATCH", "NOTES"},
                    {"PITEMCODE", "METHOD", "BOMMNO", "BOMLNO", "CONVERTDATE", "METHOD_STATUS"});
    copy.Param("PITEMCODE").SetAsString(newItemCode);
    copy.Param("METHOD").SetAsString(method);
    copy.Param("BOMMNO").SetAsFloat(newMethod);
    copy.Param("BOMLNO").SetAsFloat(newList);
    copy.Param("CONVERTDATE").SetAsDateTime(today);
    // The copy starts as current whatever status the source has: an archived revision is copied to
    // a current one.
    copy.Param("METHOD_STATUS").SetAsString(std::string(1, MethodStatusCode(TBomMethodStatus::bmsCurrent)));
    copy.Run(*master);
  }
  // The new revision gets one operation with the default names. Its key is stored as UNIID here
  // and as OPERUNIID in each copied line.
  const double operation = core::TDBUtils::GetNextRefNo();
  core::ExecRoutineSql(
      "INSERT INTO OPERATIONBOM (BOMMNO, OPERNAME, WORKCENTERNAME, SQUENCES, UNIID, RATEFAC) "
      "VALUES (:BOMMNO, :OPERNAME, :WORKCENTERNAME, :SQUENCES, :UNIID, :RATEFAC)",
      {{"BOMMNO", newMethod},
       {"OPERNAME", core::TSetupUtils::GetDefaultOperation()},
       {"WORKCENTERNAME", core::TSetupUtils::GetDefaultWorkCenter()},
       {"SQUENCES", std::string("10")},
       {"UNIID", operation},
       {"RATEFAC", 1.0}});

  {
    // Both inserts are prepared before the loop and reused for all lines of the bill.
    TRowCopier references("BOMREFERENCE", {"QTY", "REFERENCEID"}, {"BOMDNO", "BOMREFNO"});
    TRowCopier lines("BOMDEL",
                     {"CITEMCODE", "INOUT", "DESCRIPT", "UOM", "LINNO", "USAGE", "INVTYPE", "DESCTYPE", "FIXORVAR",
                      "NOTES", "STAGEID"},
                     {"PITEMCODE", "BOMDNO", "SCRPERCE", "BOMMNO", "METHOD", "FORMUNOTZERO", "OPERUNIID", "COSTRATIO"});
    auto source = core::OpenRoutineQuery("SELECT * FROM BOMDEL WHERE BOMMNO = :BOMMNO", {{"BOMMNO", sourceBomMno}});
    auto sourceRefs = core::NewRoutineQuery("SELECT QTY, REFERENCEID FROM BOMREFERENCE WHERE BOMDNO = :BOMDNO");
    for (; !source->Eof(); source->Next()) {
      // Drawn before the line is written, since the references of the line are stored under the
      // same number.
      const double newLine = core::TDBUtils::GetNextRefNo();
      // An output carries its share of the cost and no scrap, an input the reverse.
      const bool isOutput = source->FieldByName("INOUT").AsString() == "Output";
      const bool isInput = source->FieldByName("INOUT").AsString() == "Input";
      lines.Param("PITEMCODE").SetAsString(newItemCode);
      lines.Param("BOMDNO").SetAsFloat(newLine);
      // The two tests are separate, so a line that is neither Input nor Output gets null for both
      // SCRPERCE and COSTRATIO. An Input with a SCRPERCE of 5 keeps the 5 and gets a null
      // COSTRATIO.
      lines.Param("SCRPERCE").Value = isInput ? source->FieldByName("SCRPERCE").Value() : base::Variant::Null();
      lines.Param("BOMMNO").SetAsFloat(newMethod);
      lines.Param("METHOD").SetAsString(method);
      lines.Param("FORMUNOTZERO").SetAsString("F");
      lines.Param("OPERUNIID").SetAsFloat(operation);
      lines.Param("COSTRATIO").Value = isOutput ? source->FieldByName("COSTRATIO").Value() : base::Variant::Null();
      lines.Run(*source);
      sourceRefs->Close();
      // The references are looked up by the old line number and written under the new one.
      sourceRefs->ParamByName("BOMDNO").Value = source->FieldByName("BOMDNO").Value();
      for (sourceRefs->Open(); !sourceRefs->Eof(); sourceRefs->Next()) {
        references.Param("BOMDNO").SetAsFloat(newLine);
        references.Param("BOMREFNO").SetAsFloat(core::TDBUtils::GetNextRefNo());
        references.Run(*sourceRefs);
      }
    }
  }
  {
    // Sequences and their tasks follow the same pattern as lines and references: a new STAGEUID
    // for each sequence, used again for its tasks.
    TRowCopier tasks("BOMTASKS", {"TASKNO", "TASKTYPE", "DESCRIPT", "NOTES"}, {"TASKUID", "STAGEUID"});
    TRowCopier stages("BOMSTAGES",
                      {"STAGE", "DESCRIPT", "WORKCENTERNAME", "UTILIZATION", "ISOUTSIDE", "BACKFLUSH", "SUPPPRICE",
                       "SUPPMULTIPLIER", "PROCESS_ID", "NOTES", "PONOTES", "QTYDAYS", "SETUPHOURS", "PARTSHOUR",
                       "LEADTIME", "COST", "SUPPNAME", "MACHINESID", "SUPPUOM"},
                      {"BOMMNO", "STAGEUID"});
    auto source =
        core::OpenRoutineQuery("SELECT * FROM BOMSTAGES WHERE BOMMNO = :BOMMNO", {{"BOMMNO", sourceBomMno}});
    auto sourceTasks =
        core::NewRoutineQuery("SELECT TASKNO, TASKTYPE, DESCRIPT, NOTES FROM BOMTASKS WHERE STAGEUID = :STAGEUID");
    for (; !source->Eof(); source->Next()) {
      const double newStage = core::TDBUtils::GetNextRefNo();
      stages.Param("BOMMNO").SetAsFloat(newMethod);
      stages.Param("STAGEUID").SetAsFloat(newStage);
      stages.Run(*source);
      sourceTasks->Close();
      // The source's own STAGEUID finds the tasks, while the copies below are stored under
      // newStage.
      sourceTasks->ParamByName("STAGEUID").Value = source->FieldByName("STAGEUID").Value();
      for (sourceTasks->Open(); !sourceTasks->Eof(); sourceTasks->Next()) {
        tasks.Param("TASKUID").SetAsFloat(core::TDBUtils::GetNextRefNo());
        tasks.Param("STAGEUID").SetAsFloat(newStage);
        tasks.Run(*sourceTasks);
      }
    }
  }
  return newMethod;
}

}  // namespace coreui
