#pragma once
// Contract prices of one customer (or customer type) for one item or
// descriptor over a range of dates: a fixed price, a percentage of the base
// price or a formula. Every such table has the same columns, so one set of
// classes serves them all, told apart by a TCustPriceTable. The repository
// holds every statement and the validation rules; the object edits one
// price, the list pages through them, and the providers and view model are
// what a screen holds.
#include <memory>
#include <string>

#include "core/data/sales/field_error_list.h"
#include "platform/db/mem_data.h"

namespace core {

// What differs between the price tables.
struct TCustPriceTable {
  std::string Table;          // CUSTTI
  std::string Alias;          // cti
  std::string FirstKeyField;  // dataset field of ACUST: CUSTTYPE
  std::string SecondKeyField; // dataset field of the second key: ITEMID
  std::string SecondKeyColumn; // AITEM or ADESC
  std::string Join;           // the master table the description comes from
  std::string JoinAlias;      // its alias in Join
  std::string FirstKeyMessage, SecondKeyMessage;
  std::string DataSetName;    // memCustTypeItem_
  std::string DefaultOrder() const {
    return "ACUST ASC," + SecondKeyColumn + " ASC,FROMDATE DESC";
  }
};

struct TCustPriceCriteria {
  double ID = 0; // above 0 selects that one row and ignores the rest
  std::string FirstKey, SecondKey, SearchText;
  bool ShowExpired = false;
  std::string OrderText;
  int PageSize = 0; // 0 or less: no paging
  int RowsToSkip = 0;
};

struct TCustPriceListCriteria {
  std::string FirstKey, SecondKey, SearchText;
  bool ShowExpired = false;
  std::string OrderText;
};

// The fields of the edit and list datasets.
void DefineCustPriceFields(const TCustPriceTable &table, db::TMemData &data);

class TCustPriceRepo {
public:
  explicit TCustPriceRepo(const TCustPriceTable &table,
                          const std::string &databaseName = "JOBDATA2");
  // True when a further page exists.
  bool Load(db::TMemData &target, const TCustPriceCriteria &criteria);
  bool LoadById(db::TMemData &target, double id);
  std::unique_ptr<TFieldErrorList> Validate(db::TDataSet &edit);
  // Writes nothing when a rule is broken; the list is empty on success.
  std::unique_ptr<TFieldErrorList> Save(db::TDataSet &edit);
  void Delete(double id);
  const TCustPriceTable &Table() const { return table_; }
  static std::string BuildWhere(const TCustPriceTable &table,
                                const TCustPriceCriteria &criteria);

private:
  // The keys of the first and last row of a page in the default order and how many rows of the first key come
  // before the page; false when a page has to be read without them.
  struct TPageKeyRange {
    bool empty = false;
    std::string lowFirst, lowSecond, highFirst, highSecond;
    int skipInRange = 0;
  };
  bool FindPageKeyRange(const TCustPriceCriteria &criteria,
                        const std::string &where, TPageKeyRange &range);
  const TCustPriceTable &table_;
  std::string databaseName_;
};

enum class TCustPriceState { Idle, Loaded, New, Edit };

class TCustPriceObj {
public:
  explicit TCustPriceObj(const TCustPriceTable &table);
  db::TMemData &GetDataSet() { return data_; }
  TCustPriceState State() const { return state_; }
  void New();
  void LoadForEdit(double id);
  void Cancel();
  std::unique_ptr<TFieldErrorList> Validate(); // none outside New and Edit
  std::unique_ptr<TFieldErrorList> Save();     // the state stays
  void Delete(double id) { repo_.Delete(id); }

private:
  bool Editing() const {
    return state_ == TCustPriceState::New || state_ == TCustPriceState::Edit;
  }
  db::TMemData data_;
  TCustPriceRepo repo_;
  TCustPriceState state_ = TCustPriceState::Idle;
};

class TCustPriceList {
public:
  explicit TCustPriceList(const TCustPriceTable &table);
  db::TMemData &GetDataSet() { return data_; }
  void Load(const TCustPriceListCriteria &criteria);
  bool HasMorePages() const { return hasMore_; }
  std::string GetDefaultOrder() const { return repo_.Table().DefaultOrder(); }
  int PageNumber = 1;
  int PageSize = 30;
  bool Paginate = true;

private:
  db::TMemData data_;
  TCustPriceRepo repo_;
  bool hasMore_ = false;
};

// What a screen reaches the edited price through.
class TCustPriceObjProvider {
public:
  explicit TCustPriceObjProvider(const TCustPriceTable &table)
      : table_(table), obj_(table) {}
  db::TMemData &GetDataSet() { return obj_.GetDataSet(); }
  TCustPriceState State() const { return obj_.State(); }
  void New() { obj_.New(); }
  void LoadForEdit(double id) { obj_.LoadForEdit(id); }
  void Cancel() { obj_.Cancel(); }
  std::unique_ptr<TFieldErrorList> Validate() { return obj_.Validate(); }
  std::unique_ptr<TFieldErrorList> Save() { return obj_.Save(); }
  void Delete(double id) { obj_.Delete(id); }
  db::TField &FirstKeyField() { return Field(table_.FirstKeyField.c_str()); }
  db::TField &SecondKeyField() { return Field(table_.SecondKeyField.c_str()); }
  db::TField &FixedPriceField() { return Field("FIXEDPRICE"); }
  db::TField &PercentBaseField() { return Field("PERCENTBASE"); }
  db::TField &UseFormulaField() { return Field("USEFORMULA"); }
  db::TField &FormulaField() { return Field("FORMULA"); }
  db::TField &DescriptField() { return Field("DESCRIPT"); }

private:
  db::TField &Field(const char *name) { return obj_.GetDataSet().FieldByName(name); }
  const TCustPriceTable &table_;
  TCustPriceObj obj_;
};

// What a screen reaches the list through. None of the setters reloads.
class TCustPriceListProvider {
public:
  explicit TCustPriceListProvider(const TCustPriceTable &table) : list_(table) {}
  db::TMemData &GetDataSet() { return list_.GetDataSet(); }
  db::TField &IDField() { return list_.GetDataSet().FieldByName("ID"); }
  std::string GetDefaultOrder() const { return list_.GetDefaultOrder(); }
  void Load(const TCustPriceListCriteria &criteria) { list_.Load(criteria); }
  bool HasMorePages() const { return list_.HasMorePages(); }
  int GetPageNumber() const { return list_.PageNumber; }
  void SetPageNumber(int page) { list_.PageNumber = page < 1 ? 1 : page; }
  int GetPageSize() const { return list_.PageSize; }
  void SetPageSize(int size) { list_.PageSize = size; }
  bool GetPaginate() const { return list_.Paginate; }
  void SetPaginate(bool on) { list_.Paginate = on; }

private:
  TCustPriceList list_;
};

class TCustPriceViewModel {
public:
  explicit TCustPriceViewModel(const TCustPriceTable &table)
      : Obj(table), List(table) {}
  TCustPriceObjProvider Obj;
  TCustPriceListProvider List;
};

// The classes of one price table under their own names: TableOf returns the
// table's description, which lives for the whole run.
template <const TCustPriceTable &(*TableOf)()> struct TCustPriceFamily {
  class Repo : public TCustPriceRepo {
  public:
    explicit Repo(const std::string &databaseName = "JOBDATA2")
        : TCustPriceRepo(TableOf(), databaseName) {}
    static std::string GetDefaultOrder() { return TableOf().DefaultOrder(); }
    static std::string BuildWhere(const TCustPriceCriteria &criteria) {
      return TCustPriceRepo::BuildWhere(TableOf(), criteria);
    }
  };
  class Obj : public TCustPriceObj {
  public:
    Obj() : TCustPriceObj(TableOf()) {}
  };
  class List : public TCustPriceList {
  public:
    List() : TCustPriceList(TableOf()) {}
  };
  class ObjProvider : public TCustPriceObjProvider {
  public:
    ObjProvider() : TCustPriceObjProvider(TableOf()) {}
  };
  class ListProvider : public TCustPriceListProvider {
  public:
    ListProvider() : TCustPriceListProvider(TableOf()) {}
  };
  class ViewModel : public TCustPriceViewModel {
  public:
    ViewModel() : TCustPriceViewModel(TableOf()) {}
  };
};

} // namespace core
