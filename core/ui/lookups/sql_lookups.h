#pragma once
// Lookups for screens without a dedicated lookup class: the generic SQL lookup the screen fills with its own
// statement, the pop-up over a dataset the caller holds, and the modal query lookup over one table.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/data/sql/select_builder.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

class TGridColDefs;

// ---- Generic SQL lookup

// Templates may hold :PARAMQUOTED (the value as one SQL string literal), :PARAMWILDCARD (the trimmed value
// and "%", as one literal) and :PARAMLITERAL. The last is never spliced into the text: it stays the named
// parameter PARAMLITERAL, which the lookup binds to the value when its statements run.
class TGenSQLLookCrit : public TLookupCriteriaOf<TGenSQLLookCrit> {
 public:
  static constexpr const char* LiteralParamName = "PARAMLITERAL";

  core::TSelectBuilder& BaseSql() { return base_; }
  core::TSelectBuilder& SearchTemplate() { return search_; }
  core::TSelectBuilder& KeyTemplate() { return key_; }
  core::TSelectBuilder& KeyCheckTemplate() { return keyCheck_; }
  const core::TSelectBuilder& BaseSql() const { return base_; }
  const core::TSelectBuilder& SearchTemplate() const { return search_; }
  const core::TSelectBuilder& KeyTemplate() const { return key_; }

  void AssignTo(TLookupCriteria& dest) const override;
  void Clear() override;
  std::string GetSearchWhereText() const { return search_.GetWhereText(); }
  std::string GetKeyWhereText() const { return key_.GetWhereText(); }
  std::string GetKeyCheckWhereText() const { return keyCheck_.GetWhereText(); }
  // One pass over the template, so a value holding a placeholder's name is never substituted again.
  std::string SubstituteParams(const std::string& templateText, const std::string& value);
  // The value of PARAMLITERAL in the statement built last.
  const std::string& LiteralValue() const { return literalValue_; }

  void BuildListSql() override { BuildList(); }
  void BuildKeyListSql() override { BuildList(); }
  void BuildListCountSql(std::string& sql) override { BuildCount(sql); }
  void BuildKeyListCountSql(std::string& sql) override { BuildCount(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  bool SameContainsText(const TLookupCriteria& other) const override;
  bool SameKeyText(const TLookupCriteria& other) const override;

 private:
  std::string ModeWhere(bool& substituted);
  void BuildList();
  void BuildCount(std::string& sql);
  core::TSelectBuilder base_, search_, key_, keyCheck_;
  std::string literalValue_;
};

class TFrmPopDrpGenSQLLookup : public TFrmPopDrpSQLLookup {
 public:
  using TLocateCallback = std::function<bool(db::TDataSet& dataSet, TGenSQLLookCrit& criteria)>;

  explicit TFrmPopDrpGenSQLLookup(ui::TComponent* owner = nullptr);

  TLocateCallback OnLocate;
  int ColumnMode = 0;  // 0 undecided, 1 the criteria's columns, 2 columns from the result's fields
  bool PopupWidthFitted = false;
  bool DropDownWidthFitted = false;
  bool AlwaysQuery = false;

  TGenSQLLookCrit& GetCriteria() { return dynamic_cast<TGenSQLLookCrit&>(Criteria()); }
  bool HasSearchTemplate() { return GetCriteria().SearchTemplate().HasWhere(); }
  int FindRowByCallback();

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TGenSQLLookCrit>(); }
  bool CanTypeAhead() override;
  bool LocateSearchText() override;
  void BuildGridColumns() override;
  void BeforePopup() override;
  void BeforeDropDown() override;
  int RunSearch() override;
  void FormActivate();

 private:
  void BindLiteral(db::TDataSet& dataSet);
  int FittedWidth();
};

// ---- A pop-up over a dataset the caller holds

class TFrmPopDrpDSetGrid : public TFrmPopOrDrop {
 public:
  explicit TFrmPopDrpDSetGrid(ui::TComponent* owner = nullptr);
  ~TFrmPopDrpDSetGrid() override;
  ui::TDBGrid* MainGrid;
  db::TDataSource DataSource;

  void InitForm() override;
  virtual db::TDataSet* GetDataSet() const { return dataSet_; }
  virtual void SetDataSet(db::TDataSet* dataSet);
  void DropDownAtColumn(ui::TGridColumn* column);
  void DropDownUnderAndLocate(const ui::TControl& control, const std::string& value);
  void ApplyColumnDefs(TGridColDefs& defs);
  bool HasRows() const;
  std::string GetFieldText(const std::string& name) const;

 private:
  db::TDataSet* dataSet_ = nullptr;
};

class TFrmPopDrpDSetList : public TFrmPopDrpDSetGrid {
 public:
  using TSelectCallback = std::function<void(TFrmPopDrpDSetList& list, db::TDataSet* dataSet)>;
  using TFrmPopDrpDSetGrid::TFrmPopDrpDSetGrid;
  TSelectCallback OnSelect;
  void InitForm() override;
};

// ---- The query lookup

class TfrmqryLookup : public ui::TForm {
 public:
  explicit TfrmqryLookup(ui::TComponent* owner = nullptr);
  ~TfrmqryLookup() override;

  ui::TDBGrid* grdBrowse;
  ui::TPanel* pnlBottom;
  ui::TLabel* lblSearch;
  ui::TButton *nfBtnQty, *btnCHist, *bbnOk, *bbnCancel;
  ui::TButtonEdit* feSearchText;  // button 0 clears, button 1 searches
  db::TQuery qrySearch_;
  db::TDataSource dsBrowse;
  int HelpContext = 0;
  // Above 14999 rows the grid reads rows as it shows them and offers no filtering.
  bool LoadAllRecords = true;
  bool AutoFilter = true;

  // The search of one call: table, WHERE, ORDER BY and the select list.
  std::string SearchTable, SearchWhere, SearchOrderBy, SearchFields;

  void RunQuerySearch();
  void feSearchTextButtonClick(int index);
  void feSearchTextKeyPress(char32_t& key);
  void feSearchTextKeyDown(int& key, ui::TShiftState shift);
  void feSearchTextEnter();
  void feSearchTextExit();
  void FormShow();
  void grdBrowseDblClick();
  void nfBtnQtyClick();
  void btnCHistClick();
  bool HasRows() const;
  bool WindowShown() const { return shown_; }

 private:
  bool shown_ = false;
};

// What the person chose: resultField of the row taken with OK (empty without a resultField); nothing on Cancel
// or with no rows to take.
std::optional<std::string> ChooseFromQueryLookup(const std::string& table, const std::string& fields,
                                                 const std::string& visibleFlags, const std::string& captions,
                                                 const std::string& resultField, const std::string& keyField,
                                                 const std::string& caption, const std::string& searchText,
                                                 const std::string& where, const std::string& orderBy, int helpContext,
                                                 const std::string& currencyFlags);
// The chosen value; on Cancel, or with no rows, the search text as given, so that what was typed stays.
std::string ShowQueryLookup(const std::string& table, const std::string& fields, const std::string& visibleFlags,
                            const std::string& captions, const std::string& resultField,
                            const std::string& keyField, const std::string& caption, const std::string& searchText,
                            const std::string& where, const std::string& orderBy, int helpContext,
                            const std::string& currencyFlags);

// The query lookup set up over the table and opened: its caption, search, columns (a flag "F" leaves a field's
// column out; captions and currency flags by position), key field and width.
void PrepareQueryLookup(TfrmqryLookup& lookup, const std::string& table, const std::string& fields,
                        const std::string& visibleFlags, const std::string& captions, const std::string& keyField,
                        const std::string& caption, const std::string& where, const std::string& orderBy,
                        int helpContext, const std::string& currencyFlags);

std::string ValidateOrShowQueryLookup(const std::string& table, const std::string& fields,
                                      const std::string& visibleFlags, const std::string& captions,
                                      const std::string& resultField, const std::string& keyField,
                                      const std::string& caption, const std::string& keyValue,
                                      const std::string& where, const std::string& orderBy, int helpContext,
                                      bool validate, const std::string& currencyFlags);

// The code when the table holds it in the column (as it stands), else empty: what a lookup handed back after a
// cancel may be text that was typed and matches nothing.
std::string KnownCode(const std::string& table, const std::string& column, const std::string& code);

// Item `index` (from 1) of a comma-separated list, trimmed; empty past the end.
std::string GetCommaField(const std::string& list, int index);

}  // namespace coreui
