#pragma once
// The data module behind the bill-of-material editor: one bill at a time as
// seven levels (bills, revisions, sequences, components, outputs, tasks,
// references), each a query plus a memory dataset the user edits. Nothing
// reaches the database until a level is saved; the save turns the changed rows
// of the level and its descendants into one transaction.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "areas/bom/editor/bom_dm_criteria.h"
#include "areas/bom/editor/bom_strm_obj.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_types.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"

namespace core {
class TBomSettingsObj;
class TSelectBuilder;
class TSQLStatementMaker;
}  // namespace core
namespace coreui {
class TGridColDef;
class TGridColDefs;
}  // namespace coreui
namespace ui {
class TDBGrid;
}

namespace bom {

using coreui::TBomLevel;
using coreui::TBomLevels;
using coreui::TBomMethodStatus;
using coreui::TBomType;

// The key that selects no rows (the structure alone) and that readers give when
// there is no current row.
constexpr double NoBomKey = -99999999;

// Row states of BOM_ROW_STATE.
enum TBomRowState : int { brsLoaded = 1, brsInserted = 2, brsEdited = 3, brsDeleted = 4 };

class TDmBom;

// The parent key of a level's SELECT: a key value, written as a float literal; only the module itself makes
// one that names a column of an outer query (the correlated counts of a revision's children).
class TBomParentKey {
 public:
  TBomParentKey(double key) : key_(key) {}  // NOLINT: a key converts implicitly
  bool IsColumn() const { return !column_.empty(); }
  double Key() const { return key_; }
  std::string Literal() const;

 private:
  friend class TDmBom;
  static TBomParentKey OfColumn(std::string column) {
    TBomParentKey key(0);
    key.column_ = std::move(column);
    return key;
  }
  double key_;
  std::string column_;
};

struct TBomDataRec {
  std::string Name, PluralName;
  db::TQuery *Query = nullptr;
  db::TMemData *MemData = nullptr;
  db::TDataSource *DataSource = nullptr;
  TBomLevels Children = 0;
  std::string TableName, Alias, KeyField;
  std::vector<std::string> Columns;  // the table's columns that the dataset has, read once
  double SavedKey = -1;
};

using TBomLevelEvent = std::function<void(TDmBom &, TBomLevel)>;

class TDmBom : public core::TDMVyx {
 public:
  TDmBom();
  ~TDmBom() override;

  // ---- Components
  db::TQuery qryBomList, qryBomMaster, qryBomStage, qryBomComponent, qryBomOutput, qryBomStageTask, qryBomCompRef;
  db::TMemData dxmBomList, dxmBomMaster, dxmBomStage, dxmBomComponent, dxmBomOutput, dxmBomStageTask, dxmBomCompRef;
  db::TDataSource dsBomList, dsBomMaster, dsBomStage, dsBomComponent, dsBomOutput, dsBomStageTask, dsBomCompRef;
  db::TMemData dxmBomExtra;  // PRIMARY_RATIO, SECONDARY_RATIO: the cost split of
                             // the current revision
  db::TDataSource dsBomExtra;
  db::TQuery qryBomAncestors, qryTblFlds, qrySave;

  // ---- Events
  std::function<void(TDmBom &, TBomLevel, bool active)> OnLevelActiveChange;
  std::function<void(TDmBom &, TBomLevels pending, TBomLevels removed, TBomLevels added)> OnPendingChange;
  TBomLevelEvent OnLevelScrolled, OnLevelLoaded, OnLevelClosed, OnRowInserted, OnRowDeleted, OnRowChanging, OnRowPosted;
  std::function<void(TBomLevel, db::TField &, std::string &caption)> OnGetFieldCaption;
  std::function<void(TDmBom &, const std::string &oldCode, const std::string &newCode)> OnStageComponentsChanged;
  TBomLevelEvent BeforeSave, AfterSave, BeforeRevert, AfterRevert;

  // ---- Level access
  TBomDataRec &Level(TBomLevel level) { return levels_[static_cast<size_t>(level)]; }
  const TBomDataRec &Level(TBomLevel level) const { return levels_[static_cast<size_t>(level)]; }
  db::TQuery &GetQuery(TBomLevel level) { return *Level(level).Query; }
  db::TMemData &GetDataSet(TBomLevel level) { return *Level(level).MemData; }
  db::TDataSource &GetDataSource(TBomLevel level) { return *Level(level).DataSource; }
  bool LevelOfQuery(const db::TDataSet *dataSet, TBomLevel &level) const;
  bool LevelOfDataSet(const db::TDataSet *dataSet, TBomLevel &level) const;
  TBomLevel LevelOf(const db::TDataSet *dataSet) const;
  db::TField *GetKeyField(TBomLevel level);
  double GetKeyValue(TBomLevel level);
  std::string GetParentKeyName(TBomLevel level) const;
  db::TField *GetParentKeyField(TBomLevel level);
  double GetParentKeyValue(TBomLevel level);
  void GetAncestorKeys(TBomLevel level, std::array<double, coreui::BomLevelCount> &keys);
  TBomLevels GetDescendantLevels(TBomLevel level, bool includeSelf) const;
  TBomLevel GetParentLevel(TBomLevel level) const;
  bool LevelHasRecords(TBomLevel level);
  int LevelRecordCount(TBomLevel level);
  static int GetRowState(db::TDataSet &dataSet);
  static void SetRowState(db::TDataSet &dataSet, int state);

  // ---- Field accessors on the current row
  bool FindLevelField(TBomLevel level, const std::string &name, db::TField *&field);
  double GetFloat(TBomLevel level, const std::string &name);
  int GetInteger(TBomLevel level, const std::string &name);
  std::string GetString(TBomLevel level, const std::string &name);
  bool GetBoolean(TBomLevel level, const std::string &name);
  base::Variant GetVariant(TBomLevel level, const std::string &name);
  bool FieldHasValue(TBomLevel level, const std::string &name);
  void SetFloat(TBomLevel level, const std::string &name, double value);
  void SetString(TBomLevel level, const std::string &name, const std::string &value);
  double GetBomKey() { return GetKeyValue(TBomLevel::blBom); }
  std::string GetParentItemCode() { return GetString(TBomLevel::blBom, "PITEMCODE"); }
  TBomType GetBomType();
  std::string GetDefaultMethod() { return GetString(TBomLevel::blBom, "DEFAULTMETHOD"); }
  double GetMethodKey() { return GetKeyValue(TBomLevel::blMethod); }
  std::string GetMethod() { return GetString(TBomLevel::blMethod, "METHOD"); }
  double GetBatchSize() { return GetFloat(TBomLevel::blMethod, "COMPBATCH"); }
  TBomMethodStatus GetMethodStatus();
  bool IsDefaultMethod();
  bool IsParentItemActive();
  bool AllBatchSizesAreOne();

  // ---- Level SQL
  virtual std::string BuildBomListSql();
  // Columns a variant adds to the bill list's select (BL the bill, I its item).
  virtual void BuildBomSelect(core::TSelectBuilder &builder) {}
  std::string BuildBomCountSql();
  int GetBomRowLimit() const { return page_ * pageSize_; }
  void PrepareBomListCriteria(TBomDMCriteria &criteria);
  std::string BuildLevelSql(TBomLevel level, const TBomParentKey &parentKey);
  void AddLevelFrom(TBomLevel level, const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void BaseSelect(TBomLevel level, const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void FullSelect(TBomLevel level, const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void AddMethodJoins(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void AddOutputTables(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void BuildMethodSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  virtual void BuildStageSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  virtual void BuildComponentSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  virtual void BuildOutputSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void BuildTaskSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void BuildReferenceSql(const TBomParentKey &parentKey, core::TSelectBuilder &builder);
  void AddParentBomColumns(const std::string &methodKeyColumn, core::TSelectBuilder &builder);
  void AddChildCountColumn(const std::string &columnAlias, TBomLevel level, core::TSelectBuilder &builder);

  // ---- Grid columns
  coreui::TGridColDef *AddLevelColumn(coreui::TGridColDefs &defs, TBomLevel level, bool visible,
                                      const std::string &fieldName);
  coreui::TGridColDef *AddVisibleLevelColumn(coreui::TGridColDefs &defs, TBomLevel level,
                                             const std::string &fieldName) {
    return AddLevelColumn(defs, level, true, fieldName);
  }
  virtual void DefineBomColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  void DefineMethodColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  virtual void DefineStageColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  virtual void DefineComponentColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  virtual void DefineOutputColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  void DefineTaskColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  void DefineReferenceColumns(coreui::TGridColDefs &defs, core::TBomSettingsObj *settings);
  void DefineLevelColumns(TBomLevel level, coreui::TGridColDefs *defs, core::TBomSettingsObj *settings);
  void SetupLevelGrid(TBomLevel level, coreui::TGridColDefs *defs, core::TBomSettingsObj *settings, ui::TDBGrid &grid);

  // ---- Loading, paging and activation
  int LoadBoms();
  void CloseBoms();
  bool HasMoreBoms() const { return loaded_ < total_; }
  bool LoadMoreBoms();
  void OpenBoms();
  void ActivateLevel(TBomLevel level);
  void ActivateLevels(TBomLevels levels);
  void DeactivateLevel(TBomLevel level);
  void DeactivateLevels(TBomLevels levels);
  void SetActiveLevels(TBomLevels levels);
  TBomLevels ActiveLevels() const { return active_; }
  int LoadLevel(TBomLevel level);
  void LoadChildLevels(TBomLevel level);
  void CloseChildLevels(TBomLevel level, bool recursive);
  void HookDataSetEvents(db::TDataSet &dataSet, bool on);
  void SetDeletedFilter(db::TDataSet &dataSet, bool on);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int size) { pageSize_ = size; }
  int Page() const { return page_; }
  int TotalBoms() const { return total_; }
  int LoadedBoms() const { return loaded_; }
  TBomDMCriteria &Criteria() { return *criteria_; }
  core::TBomSettingsObj &GetBomSettings();
  TMethStrmList &Stash() { return *stash_; }

  // ---- Navigation
  bool LocateRow(TBomLevel level, const std::string &column, const base::Variant &value);
  bool LocateKey(TBomLevel level, double value) { return LocateRow(level, Level(level).KeyField, value); }
  bool LocateBom(double key) { return LocateRow(TBomLevel::blBom, "BOMLNO", key); }
  bool LocateMethod(double key) { return LocateRow(TBomLevel::blMethod, "BOMMNO", key); }
  bool LocateComponent(double key) { return LocateRow(TBomLevel::blComponent, "BOMDNO", key); }
  bool LocateReference(double key) { return LocateRow(TBomLevel::blReference, "BOMREFNO", key); }
  bool LocateOutput(double key) { return LocateRow(TBomLevel::blOutput, "BOMDNO", key); }
  bool LocateStage(double key) { return LocateRow(TBomLevel::blStage, "STAGEUID", key); }
  bool LocateTask(double key) { return LocateRow(TBomLevel::blTask, "TASKUID", key); }
  bool LocateItemMethod(const std::string &itemCode, const std::string &method);
  bool GotoBom(double bomKey);
  bool GotoMethod(TBomLevels levels, double methodKey, double bomKey);
  bool GotoComponent(bool withReferences, double componentKey, double methodKey, double bomKey);
  bool GotoOutput(double outputKey, double methodKey, double bomKey);
  bool GotoStage(bool withTasks, double stageKey, double methodKey, double bomKey);
  bool GotoReference(double referenceKey, double componentKey, double methodKey, double bomKey);
  bool GotoTask(double taskKey, double stageKey, double methodKey, double bomKey);

  // ---- Pending changes
  void SetPendingLevels(TBomLevels levels);
  void AddPendingLevel(TBomLevel level) { SetPendingLevels(pending_ | coreui::BomLevelBit(level)); }
  void RemovePendingLevels(TBomLevels levels) { SetPendingLevels(pending_ & ~levels); }
  void RemovePendingLevel(TBomLevel level) { RemovePendingLevels(coreui::BomLevelBit(level)); }
  bool HasDirtyLevels() const { return pending_ != 0; }
  bool HasPendingChanges() const;
  bool AnyLevelDirty(TBomLevels levels) const { return (pending_ & levels) != 0; }
  bool AnyLevelPending(TBomLevels levels) const;
  bool IsSubtreeDirty(TBomLevel level) const { return AnyLevelDirty(GetDescendantLevels(level, true)); }
  TBomLevels GetPendingLevels() const;
  TBomLevels PendingSet() const { return pending_; }
  int AskSavePending(TBomLevel level, const std::string &caption, int buttons);
  void StashPendingLevels(TBomLevels levels);
  void DropStashedRows(TBomLevel level, double key);

  // ---- Editing
  using TFillProc = std::function<void(core::TFieldNameVals &values, bool &cancel)>;
  bool AppendRow(TBomLevel level, const TFillProc &fill = {});
  void DeleteRow(TBomLevel level);
  void SetMethodStatus(TBomMethodStatus status);
  int ReplaceComponentStage(const std::string &oldCode, const std::string &newCode);
  int SetComponentStageWorkCenter(const std::string &stageCode, const std::string &workCenter);
  // The order list: item numbers (as TNameValueList names) are row keys in the
  // wanted order.
  void RenumberRows(TBomLevel level, const std::vector<double> &orderedKeys, const std::string &keyColumn,
                    const std::string &numberColumn);
  double NextTempKey(TBomLevel level);
  std::string NextStageCode(const std::string &suffix);
  int MaxStageNumber();
  void GetStageNumbering(int &maxNumber, int &width);
  int NextComponentLine();
  int NextOutputLine();
  int LoadProcessTasks(const std::string &workCenter, const std::string &process);
  bool HasComponentOnStage(const core::TFieldNameVals &values);
  bool GetNewOutputItems(base::TStringList &list);
  bool LoadBomAncestors(const std::string &itemCode);
  bool LoadAncestorsOfParent() { return LoadBomAncestors(GetParentItemCode()); }
  void GetAncestorItems(base::TStringList &list);
  void RecalcCostRatios();

  // ---- Copy of a revision from another bill
  // A module of its own on the bill (bills and revisions open); for a method, positioned on that revision, or
  // none when the bill or the revision is not there.
  static std::unique_ptr<TDmBom> CreateBomUtil(double bomKey);
  static std::unique_ptr<TDmBom> CreateBomUtilForMethod(const std::string &method, double bomKey);
  // Into the current (new) revision row: the source revision's allowed values and its children, saved.
  void CopyMethod(TDmBom &source) { CopyLevelTree(TBomLevel::blMethod, source); }
  void CopyLevelTree(TBomLevel level, TDmBom &source);
  void CopyChildRows(TBomLevel level, TDmBom &source);
  void CopyRowValues(TBomLevel level, TDmBom &source);

  // ---- Save and revert
  void SaveLevel(TBomLevel level);
  void RevertLevel(TBomLevel level, int mode);
  void RevertBoms() { RevertLevel(TBomLevel::blBom, 0); }
  void ReloadLevel(TBomLevel level);
  void PostPendingEdits(TBomLevel level);
  void CancelPendingEdits(TBomLevel level);
  // The statements of the last save, in the order they ran (kept for a look
  // afterwards).
  const std::vector<std::string> &LastStatements() const { return lastStatements_; }
  std::string BuildTableColumnsSql(const std::string &table, const std::vector<std::string> &columns);

  // ---- Update bracket
  void BeginUpdate() { ++busy_; }
  void EndUpdate() { --busy_; }
  bool IsIdle() const { return busy_ <= 0; }
  // An update bracket that ends on every way out.
  struct TUpdateGuard {
    explicit TUpdateGuard(TDmBom &m) : module(m) { module.BeginUpdate(); }
    ~TUpdateGuard() { module.EndUpdate(); }
    TUpdateGuard(const TUpdateGuard &) = delete;
    TUpdateGuard &operator=(const TUpdateGuard &) = delete;
    TDmBom &module;
  };

  // Row hooks: the checks of a posted row and the defaults of a new one, per level.
  virtual void BomBeforePost(db::TDataSet &dataSet, TBomLevel level);
  virtual void BomNewRecord(db::TDataSet &dataSet, TBomLevel level);

  // ---- Row checks. A message names its field by OnGetFieldCaption, else the level's caption table, else
  // the caption given; the checks on a column the dataset does not hold pass.
  void GetFieldCaption(db::TDataSet &dataSet, db::TField &field, std::string &caption);
  // EVyxBomFldValErr "Sorry - " + format, the caption put in place of each %s.
  [[noreturn]] void RaiseFieldError(db::TDataSet &dataSet, db::TField &field, const std::string &format,
                                    std::string caption);
  bool RequireValue(db::TDataSet &dataSet, const std::string &column, db::TField *&field,
                    const std::string &caption);
  void CheckRequired(db::TDataSet &dataSet, const std::string &column, const std::string &caption);
  bool CheckNumeric(db::TDataSet &dataSet, const std::string &column, db::TField *&field,
                    const std::string &caption);
  void CheckNotNegative(db::TDataSet &dataSet, const std::string &column, const std::string &caption);
  void CheckPositive(db::TDataSet &dataSet, const std::string &column, const std::string &caption);
  // Out of 0..100 warns and corrects the value; the post goes on. Null becomes 0.
  void CheckPercent(db::TDataSet &dataSet, const std::string &column, const std::string &caption);
  // The outputs' cost ratios must stay below 100 and not below 0 in sum; an unchanged ratio is not checked.
  void CheckCostRatioSum(db::TDataSet &dataSet, double secondarySum);
  static void DefaultIfNotPositive(db::TDataSet &dataSet, const std::string &column, double value);
  static void ClearBlankField(db::TDataSet &dataSet, const std::string &column);

 protected:
  static bool IsImmediate(TBomLevel level) { return level == TBomLevel::blBom || level == TBomLevel::blMethod; }
  void FillLevel(TBomLevel level, TBomStrmObj *stash);
  void HookLevelFields(TBomLevel level);
  void LevelScrolled(TBomLevel level);
  void BomBeforeScroll(TBomLevel level);
  void BomChanging(TBomLevel level);
  // The stash node that holds the child level's rows (or groups them) under the
  // current path; null: none.
  TBomStrmObj *FindChildStash(TBomLevel child, double parentKey);
  TBomStrmObj *CurrentLevelStash(TBomLevel level);
  double PathKey(TBomLevel level);

 private:
  struct TSaveStatement {
    std::string Sql;
    std::unique_ptr<db::TParams> Params;
    TBomLevel Level = TBomLevel::blBom;
    double Key = 0;
    bool Update = false;
  };
  struct TLevelSnapshot {
    bool Active = false;
    std::string Rows;
    double Key = NoBomKey;
  };

  void MakeLevel(TBomLevel level, const char *name, const char *plural, db::TQuery &q, db::TMemData &m,
                 db::TDataSource &s, TBomLevels children, const char *table, const char *alias, const char *key);
  void CollectLevel(TBomLevel level);
  int CollectRow(TBomLevel level, db::TMemData &dataSet, bool isCurrentRow);
  void AddRowStatement(TBomLevel level, db::TMemData &dataSet, int state);
  void AddDeleteStatements(TBomLevel level, const std::string &keyColumn, double key);
  void FillStatement(TBomLevel level, db::TMemData &dataSet, std::unique_ptr<db::TParams> &params,
                     core::TSQLStatementMaker &maker, bool isUpdate);
  void AssignRowKeys(TBomLevel level, db::TMemData &dataSet, int state);
  void LoadTableColumns(TBomLevel level, db::TDataSet &dataSet);
  bool LocateStoredRow(TBomLevel level, double key);
  void AddStatement(std::string sql, std::unique_ptr<db::TParams> params, TBomLevel level = TBomLevel::blBom,
                    double key = 0, bool isUpdate = false);
  void BuildOperationInsert();
  void SaveExtra(TBomLevel level);
  void AddItemTypeReset();
  void AddItemBatchUpdate();
  void ExecuteStatements();
  void RestorePositions();
  void ResetDescendants(TBomLevel level, int mode);
  void RevertCurrentRow(TBomLevel level);
  void TakeSnapshots(std::array<TLevelSnapshot, coreui::BomLevelCount> &shots);
  void RestoreSnapshots(const std::array<TLevelSnapshot, coreui::BomLevelCount> &shots);
  void RemoveStashNode(TBomStrmObj *node);
  void ForPendingEdits(TBomLevel level, const std::function<void(db::TDataSet &)> &action);

  std::array<TBomDataRec, coreui::BomLevelCount> levels_;
  std::array<double, coreui::BomLevelCount> tempKeys_{};
  std::unique_ptr<TMethStrmList> stash_;
  std::unique_ptr<TBomDMCriteria> criteria_;
  core::TBomSettingsObj *settings_ = nullptr;
  int busy_ = 0;
  int pageSize_ = 20000, page_ = 1, total_ = 0, loaded_ = 0;
  bool keepTotal_ = false;  // the next page of the list just counted
  TBomLevels active_ = 0, pending_ = 0, saved_ = 0;
  std::vector<TSaveStatement> statements_;
  std::vector<std::string> lastStatements_;
  std::set<std::pair<int, db::TBookmark>> collected_;
  // During a save: the key each row had before it got its permanent key, by
  // level and new key; stashes are kept under the old keys.
  std::vector<std::pair<std::pair<int, double>, double>> renamed_;
  std::vector<TBomStrmObj *> consumedStashes_;
  std::string ancestorsItem_;
};

// The module of a copy: named "DmBomUtil_" and the smallest number no other such module holds.
class TDmBomUtil : public TDmBom {
 public:
  TDmBomUtil();
  ~TDmBomUtil() override;
  const std::string &Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace bom
