/*
 * Describes the code tables of this module as rule sets and attaches a guard to each. Small
 * builders supply what several tables share, and the constructor adds each table's duplicate,
 * rename and delete checks before handing the rules over. Two patterns recur: tables that remember
 * the old key and skip the tests when it is unchanged, and tables with a unique number that test
 * every post but leave out their own row. The last two tables get only a name and an order, so
 * asking Guard for them raises an error.
 */
#include "core/data/tables/dm_brul_db.h"

#include "core/data/sql/routine_sql.h"

namespace core {

namespace {

constexpr const char* kDuplicates = "Sorry - Duplicates are not allowed";

// Gives the common start: key, its label, and a warning box for missing values. The old-key masks
// stay 0, so a table that compares with the old key must set them itself.
TCodeTableRules Rules(const std::string& key, const std::string& label) {
  TCodeTableRules r;
  r.keyField = key;
  r.labels = {{key, label}};
  r.requiredRefusal = TRefusal::Box;
  return r;
}

// Leaves the duplicate check to the caller, since the two group tables differ only in the table
// searched.
TCodeTableRules GroupRules() {
  TCodeTableRules r = Rules("GROUPID", "Group ID");
  r.labels.push_back({"GROUPNAME", "Group Name"});
  r.required = {{"GROUPID", "Sorry - Group Name blank are not allowed"}};
  // The duplicate test searches the whole table, the edited row included. Remembering "QA" at the
  // edit lets a post with "QA" unchanged skip that test instead of finding itself.
  r.takeOldKey = okAfterEdit;
  r.clearOldKey = okAfterPost;
  return r;
}

TCodeTableRules ReasonRules(const std::string& moduleType) {
  TCodeTableRules r = Rules("REASONCODE", "Reason Code");
  r.required = {{"REASONCODE", "Sorry - Code blank are not allowed"}};
  // One code may serve only one kind of reason: the test looks at both module types.
  r.duplicate = UsedByCheck("DELETIONCODES", "REASONCODE", kDuplicates, TRefusal::Error);
  r.takeOldKey = okBeforeEdit | okAfterEdit;
  r.clearOldKey = okAfterPost | okNewRecord;
  // A new row gets the module type its query selects on; without it the row would not come back
  // when the query is read again.
  r.newRowValues = {{"MODULETYPE", moduleType}};
  return r;
}

}  // namespace

TdmBrul::TdmBrul()
    : tblDOCGROUPS("tblDOCGROUPS"),
      tblWFGROUPS("tblWFGROUPS"),
      tblBOMMDTYPE("tblBOMMDTYPE"),
      tblLOCCLASS("tblLOCCLASS"),
      tblLABOURCODE("tblLABOURCODE"),
      tblFEATURES("tblFEATURES"),
      tblOPTYPES("tblOPTYPES"),
      tblMODEL("tblMODEL"),
      qryJobDeletionCodes("qryJobDeletionCodes"),
      qryJobCloseCodes("qryJobCloseCodes") {
  {
    TCodeTableRules r = GroupRules();
    r.duplicate = UsedByCheck("DOCGROUPS", "GROUPID", kDuplicates, TRefusal::Error);
    Attach(tblDOCGROUPS, "DOCGROUPS", std::move(r));
  }
  {
    TCodeTableRules r = GroupRules();
    r.duplicate = UsedByCheck("WFGROUPS", "GROUPID", kDuplicates, TRefusal::Error);
    Attach(tblWFGROUPS, "WFGROUPS", std::move(r));
  }
  {
    TCodeTableRules r = Rules("METHOD", "Revision");
    r.required = {{"METHOD", "Sorry - Revision needs to be filled in"}};
    r.duplicate = UsedByCheck("BOMMDTYPE", "METHOD", kDuplicates, TRefusal::Error);
    // Asked about the old revision: renaming "A" to "B" is refused while a BOM still uses "A".
    r.renameChecksAfter = {UsedByCheck("BOMMASTER", "METHOD", "Sorry - There are existing BOMs using this revision")};
    // Written out because the statement names its parameter :METHOD, while SqlCheck binds :id. It
    // matches the trimmed key exactly, unlike the rename check, which ignores case.
    r.deleteChecks = {{[](const std::string& method, db::TDataSet&) {
                         return RoutineHasRow("Select * from BOMMASTER where METHOD = :METHOD", {{"METHOD", method}});
                       },
                       "Sorry - There are existing BOMs with this Revision", TRefusal::Box}};
    r.takeOldKey = okAfterEdit | okBeforeEdit;
    r.clearOldKey = okAfterPost | okNewRecord;
    Attach(tblBOMMDTYPE, "BOMMDTYPE", std::move(r));
  }
  {
    TCodeTableRules r = Rules("LOCCLASSID", "Stock Class");
    r.required = {{"LOCCLASSID", "Sorry - Class ID needs to be filled in"},
                  {"DESCRIPT", "Sorry - Blank Description is not allowed"}};
    r.duplicate = UsedByCheck("LOCCLASS", "LOCCLASSID", kDuplicates, TRefusal::Error);
    r.renameChecksAfter = {
        UsedByCheck("LOCATIONCLASS", "LOCCLASSID", "Sorry - There are existing locations using this class"),
        UsedByCheck("ITEM", "LOCCLASS", "Sorry - There are existing items using this class")};
    // The same two questions guard deletion, there asked about the key of the row being deleted.
    r.deleteChecks = r.renameChecksAfter;
    r.takeOldKey = okAfterEdit | okBeforeEdit | okBeforeDelete;
    r.clearOldKey = okAfterPost | okNewRecord;
    Attach(tblLOCCLASS, "LOCCLASS", std::move(r));
  }
  {
    qryJobDeletionCodes.SQL = "select * from DELETIONCODES where MODULETYPE = 'JOBDELETION' order by REASONCODE";
    // Asks for an updatable result, as these rows are edited and posted through the query.
    qryJobDeletionCodes.RequestLive = true;
    Attach(qryJobDeletionCodes, ReasonRules("JOBDELETION"));
    qryJobCloseCodes.SQL = "select * from DELETIONCODES where MODULETYPE = 'JOBCLOSE' order by REASONCODE";
    qryJobCloseCodes.RequestLive = true;
    Attach(qryJobCloseCodes, ReasonRules("JOBCLOSE"));
  }
  {
    TCodeTableRules r = Rules("LABOURCODE", "Code");
    r.labels.push_back({"COSTFACTOR", "Cost Factor"});
    // The false turns trimming off: an empty code is refused, one of spaces only passes this test.
    r.required = {{"LABOURCODE", "Sorry - Code name blank are not allowed", false}};
    // No old key is needed here: the duplicate test leaves out the row with the same UNIID, so an
    // unchanged code does not collide with itself.
    r.unchanged = TUnchangedKey::Never;
    // Quotes are replaced before the duplicate test, so it searches for the code in the form that
    // will be stored.
    r.quotes = TQuoteReplacement::First;
    r.duplicate = DuplicateElsewhereCheck("LABOURCODE", "LABOURCODE", "UNIID", kDuplicates);
    r.newRowUniqueNumbers = {"UNIID"};
    Attach(tblLABOURCODE, "LABOURCODE", std::move(r));
  }
  {
    TCodeTableRules r = Rules("ID", "Feature ID");
    r.required = {{"ID", "Sorry - ID blank are not allowed"}};
    r.unchanged = TUnchangedKey::Never;
    r.quotes = TQuoteReplacement::First;
    r.duplicate = DuplicateElsewhereCheck("FEATURES", "ID", "UNID", kDuplicates);
    // The number is given when the row begins, so the duplicate test can already tell the new row
    // from the stored ones.
    r.newRowUniqueNumbers = {"UNID"};
    Attach(tblFEATURES, "FEATURES", std::move(r));
  }
  // These tables have no rules, so posts and deletes on them run no checks from this module.
  tblOPTYPES.TableName = "OPTYPES";
  tblOPTYPES.IndexFieldNames = "OPERNAME";
  tblMODEL.TableName = "MODEL";
  tblMODEL.IndexFieldNames = "UNIQID";
}

TdmBrul::~TdmBrul() = default;

}  // namespace core
