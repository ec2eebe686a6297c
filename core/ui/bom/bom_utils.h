#pragma once
// What every bill-of-material screen shares: type and status codes and names, the type rules, column
// captions, the SQL fragments that show types and statuses inside queries, routing-sequence names,
// defaults and checks, process tasks and the work-centre process SELECTs.
#include <string>

#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_types.h"
#include "platform/base/variant.h"

namespace db {
class TDataSet;
class TField;
class TQuery;
}  // namespace db
namespace ui {
class TComponent;
}
namespace core {
class TSelectBuilder;
class TSQLStatementMaker;
}  // namespace core

namespace coreui {

class TGridColDefs;

class TBomUtils {
 public:
  TBomUtils() = delete;

  // ---- Codes and names
  static char BomTypeCode(TBomType type);         // B, F, C, P, S
  static std::string BomTypeName(TBomType type);  // "BOM", "Batch", "One-Off", "Phantom", "Secondary"
  // The type whose code is the first character of the trimmed text (case counts); BOM otherwise.
  static TBomType BomTypeOfCode(const std::string& text);
  static char MethodStatusCode(TBomMethodStatus status);  // C, P, A
  static std::string MethodStatusName(TBomMethodStatus status);
  // Pending for a blank or unknown code.
  static TBomMethodStatus MethodStatusOfCode(const std::string& text);
  // The members in ordinal order as quoted literals joined by ", " (codes or names); '' for none.
  static std::string BomTypesToSqlList(TSetOfBomType types, bool asCodes);
  static std::string MethodStatusesToSqlList(TBomMethodStatuses statuses, bool asCodes);

  // ---- Type rules
  static TBomLevels AllowedLevels(TBomType type);
  static TSetOfBomType CopyTargetTypes(const TBomShape& shape);
  static TSetOfBomType ChangeTargetTypes(const TBomShape& shape);  // never One-Off

  // ---- Captions of a level's columns (exact names); empty for a column the level does not list.
  static std::string GetFieldCaption(TBomLevel level, const std::string& columnName);

  // ---- SQL fragments
  static std::string BomTypeCondition(TBomType type, const std::string& column, const std::string& alias);
  static std::string BomTypeCondition(TBomType type, const std::string& column);
  static std::string BomTypeCondition(TBomType type);  // on BOM_TYPE
  // Codes to names; ELSE elseText (SQL, inserted as it stands), or NULL when it is empty.
  static std::string BomTypeCaseSql(const std::string& expression, const std::string& elseText);
  static std::string MethodStatusCaseSql(const std::string& expression, const std::string& currentValue,
                                         const std::string& pendingValue, const std::string& archivedValue);
  static std::string MethodStatusNameCaseSql(const std::string& expression);
  // The default revision reads 'Current' whatever its status; an unknown status reads NULL.
  static std::string MethodStatusDescrSql(const std::string& methodExpression,
                                          const std::string& defaultMethodExpression,
                                          const std::string& statusExpression);
  static std::string GetMethodStatusSql(const std::string& listAlias, const std::string& masterAlias);
  // The same as glyph numbers of the shared BOM image list.
  static std::string MethodStatusImageCaseSql(const std::string& expression);
  static std::string MethodStatusImageSql(const std::string& methodExpression,
                                          const std::string& defaultMethodExpression,
                                          const std::string& statusExpression);
  static std::string GetMethodStatusImageSql(const std::string& listAlias, const std::string& masterAlias);

  // ---- Lookups by parent item; empty when the item has no bill.
  static std::string GetItemBomTypeCode(const std::string& itemCode);
  static std::string GetDefaultMethod(const std::string& itemCode);
  // The item's BOMLIST.BOMLNO, and the BOMMNO of its revision of that name; -1 when there is none.
  static double FindBomListNo(const std::string& itemCode);
  static double FindMethodNo(const std::string& itemCode, const std::string& revision);

  // ---- Copy of one revision to an item without a bill: list row, revision, one default operation, lines
  // with references, sequences with tasks. An empty revision takes the source's name, an empty type code the
  // source's type. Checks raise core::EVyxError before anything is written; the caller's transaction holds
  // the rows. The new BOMMNO.
  static double CopyBomToItem(const std::string& newItemCode, const std::string& revision,
                              const std::string& bomTypeCode, double sourceBomMno);

  // ---- Rates: 6 decimals below 1 (at 0 decimals), else 2.
  static int RateDecimals(double value);
  static std::string FormatRate(double value);
  static void SetRateEditFormat(ui::TComponent* edit, double value);

  // ---- New sequences and their checks
  // The defaults of a new sequence on the fields the row has; how many were set (0 closed or empty).
  static int ApplyNewStageDefaults(db::TDataSet& dataSet);
  // The same on the row being edited or inserted, whatever the dataset holds otherwise.
  static int SetNewStageDefaults(db::TDataSet& dataSet);
  // Validation handler of a sequence field: the subcontract checks when the row's ISOUTSIDE is true.
  static void ValidateStageField(db::TField& field);
  // Raises core::EVyxError for a blank SUPPUOM, a negative SUPPPRICE or a SUPPMULTIPLIER not above 0.
  static void ValidateSubconField(db::TField& field, bool isOutside);

  // ---- Sequence names. A closed dataset counts as no sequences; the walks keep the caller's row.
  static std::string NextStageName(db::TDataSet& stages, const std::string& text);
  static std::string NextSequenceStageName(db::TDataSet& stages, const std::string& text);
  static int MaxStageSequencePrefix(db::TDataSet& stages);
  static int NextSequenceNumber(int n) { return n + 1; }
  static std::string FormatSequenceStage(int n, const std::string& text);
  static void ScanStageNumbers(db::TDataSet& stages, int& maxNumber, int& maxWidth);
  static void ScanNumberPrefixes(db::TDataSet& dataSet, const std::string& column, int& maxNumber, int& maxWidth);
  static int NextTensNumber(int n) { return n / 10 * 10 + 10; }
  static std::string ZeroPadNumber(int n, int width);
  static std::string NextNumericStageName(db::TDataSet& stages);

  // ---- Process tasks
  static std::string BuildProcessTasksSql(const std::string& workCentre, const std::string& processId);
  static int LoadProcessTasks(const std::string& workCentre, const std::string& processId, db::TDataSet& target);
  // With a query: an empty SQL gets the built SELECT; a closed query gets WORKCENTERNAME and PROCESS_ID.
  static int LoadProcessTasksWith(const std::string& workCentre, const std::string& processId, db::TQuery* query,
                                  db::TDataSet& target);
  static int AppendTasksFromQuery(db::TDataSet& target, db::TDataSet& query);
  template <class T>
  static void SetTaskValues(T& target, const base::Variant& taskNo, const base::Variant& taskType,
                            const base::Variant& descript, const base::Variant& notes) {
    core::AssignNamedValue(target, "TASKNO", taskNo);
    core::AssignNamedValue(target, "TASKTYPE", taskType);
    core::AssignNamedValue(target, "DESCRIPT", descript);
    core::AssignNamedValue(target, "NOTES", notes);
  }

  // ---- Work-centre process SELECTs on the caller's builder; each returns the builder's text.
  static std::string BuildWorkCenterProcessSql(const std::string& workCentreAlias, const std::string& processAlias,
                                               core::TSelectBuilder& builder);
  static std::string BuildSubconProcessSql(const std::string& workCentreAlias, const std::string& processAlias,
                                           core::TSelectBuilder& builder);
  static void AddInHouseProcessColumns(const std::string& alias, core::TSelectBuilder& builder);
  static void AddSubconProcessColumns(const std::string& workCentreAlias, const std::string& processAlias,
                                      core::TSelectBuilder& builder);

  // ---- Sequences that use a work centre (and process, when given)
  static std::string BuildStageUsageSql(core::TSelectBuilder& builder, const std::string& listAlias,
                                        const std::string& masterAlias, const std::string& stageAlias,
                                        const std::string& workCentre, const std::string& processId,
                                        TBomMethodStatuses statuses, bool defaultOnly);
  static std::string BuildInHouseStageUsageSql(core::TSelectBuilder& builder, const std::string& listAlias,
                                               const std::string& masterAlias, const std::string& stageAlias,
                                               const std::string& workCentre, const std::string& processId,
                                               TBomMethodStatuses statuses, bool defaultOnly);
  static std::string BuildSubconStageUsageSql(core::TSelectBuilder& builder, const std::string& listAlias,
                                              const std::string& masterAlias, const std::string& stageAlias,
                                              const std::string& workCentre, const std::string& processId,
                                              TBomMethodStatuses statuses, bool defaultOnly);

  // ---- Grid column sets
  static void AddInHouseStageColumns(TGridColDefs& defs);
  static void AddSubconStageColumns(TGridColDefs& defs);
  static void AddStageUsageColumns(TGridColDefs& defs);
  static void AddInHouseStageUsageColumns(TGridColDefs& defs);
  static void AddSubconStageUsageColumns(TGridColDefs& defs);

  // ---- Value setters on a dataset row or a statement maker, by column name.
  template <class T>
  static void SetInHouseProcessKeys(T& target, const std::string& workCentre, const std::string& processId,
                                    const std::string& descript, const std::string& machineId) {
    SetSubconProcessKeys(target, workCentre, processId, descript);
    core::AssignNamedValue(target, "MACHINESID", machineId);
  }
  template <class T>
  static void SetInHouseProcessValues(T& target, const std::string& backflush, double setupHours, double partsHour,
                                      double utilization, double qtyDays) {
    core::AssignNamedValue(target, "SETUPHOURS", setupHours);
    core::AssignNamedValue(target, "PARTSHOUR", partsHour);
    core::AssignNamedValue(target, "UTILIZATION", utilization);
    core::AssignNamedValue(target, "BACKFLUSH", backflush);
    core::AssignNamedValue(target, "QTYDAYS", qtyDays);
  }
  template <class T>
  static void SetSubconProcessKeys(T& target, const std::string& workCentre, const std::string& processId,
                                   const std::string& descript) {
    core::AssignNamedValue(target, "WORKCENTERNAME", workCentre);
    core::AssignNamedValue(target, "PROCESS_ID", processId);
    core::AssignNamedValue(target, "DESCRIPT", descript);
  }
  template <class T>
  static void SetSubconProcessValues(T& target, const std::string& suppName, double suppPrice, double multiplier,
                                     const std::string& suppUom, double cost, double leadTime) {
    core::AssignNamedValue(target, "SUPPNAME", suppName);
    core::AssignNamedValue(target, "SUPPPRICE", suppPrice);
    core::AssignNamedValue(target, "SUPPMULTIPLIER", multiplier);
    core::AssignNamedValue(target, "SUPPUOM", suppUom);
    core::AssignNamedValue(target, "COST", cost);
    core::AssignNamedValue(target, "LEADTIME", leadTime);
  }
  // Notes travel as variants, so a null note stays null.
  template <class T>
  static void SetStageNotes(T& target, const base::Variant& notes) {
    core::AssignNamedValue(target, "NOTES", notes);
  }
  template <class T>
  static void SetSubconNotes(T& target, const base::Variant& notes, const base::Variant& poNotes) {
    core::AssignNamedValue(target, "NOTES", notes);
    core::AssignNamedValue(target, "PONOTES", poNotes);
  }
};

}  // namespace coreui
