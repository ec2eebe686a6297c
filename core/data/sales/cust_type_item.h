#pragma once
// Customer-type item prices (CUSTTI): a fixed price, a percentage of the
// item's base price or a formula, for the customers of one type, from a date
// on. The repository holds every statement and the validation rules; the
// object edits one price, the list pages through them, and the providers and
// view model are what a screen holds.
#include <memory>
#include <string>

#include "core/data/sales/field_error_list.h"
#include "platform/db/mem_data.h"

namespace core {

struct TCustTypeItemCriteria {
  double ID = 0; // above 0 selects that one row and ignores the rest
  std::string CustType, ItemID, SearchText;
  bool ShowExpired = false;
  std::string OrderText;
  int PageSize = 0; // 0 or less: no paging
  int RowsToSkip = 0;
};

struct TCustTypeItemListCriteria {
  std::string CustType, ItemID, SearchText;
  bool ShowExpired = false;
  std::string OrderText;
};

// The fields of the edit and list datasets.
void DefineCustTypeItemFields(db::TMemData &data);

class TCustTypeItemRepo {
public:
  explicit TCustTypeItemRepo(const std::string &databaseName = "JOBDATA2");
  // True when a further page exists.
  bool Load(db::TMemData &target, const TCustTypeItemCriteria &criteria);
  bool LoadById(db::TMemData &target, double id);
  std::unique_ptr<TFieldErrorList> Validate(db::TDataSet &edit);
  // Writes nothing when a rule is broken; the list is empty on success.
  std::unique_ptr<TFieldErrorList> Save(db::TDataSet &edit);
  void Delete(double id);
  static std::string GetDefaultOrder() {
    return "ACUST ASC,AITEM ASC,FROMDATE DESC";
  }
  static std::string BuildWhere(const TCustTypeItemCriteria &criteria);

private:
  std::string databaseName_;
};

enum class TCustTypeItemState { Idle, Loaded, New, Edit };

class TCustTypeItemObj {
public:
  TCustTypeItemObj();
  db::TMemData &GetDataSet() { return data_; }
  TCustTypeItemState State() const { return state_; }
  void New();
  void LoadForEdit(double id);
  void Cancel();
  std::unique_ptr<TFieldErrorList> Validate(); // none outside New and Edit
  std::unique_ptr<TFieldErrorList> Save();     // the state stays
  void Delete(double id) { repo_.Delete(id); }

private:
  bool Editing() const {
    return state_ == TCustTypeItemState::New ||
           state_ == TCustTypeItemState::Edit;
  }
  db::TMemData data_;
  TCustTypeItemRepo repo_;
  TCustTypeItemState state_ = TCustTypeItemState::Idle;
};

class TCustTypeItemList {
public:
  TCustTypeItemList();
  db::TMemData &GetDataSet() { return data_; }
  void Load(const TCustTypeItemListCriteria &criteria);
  bool HasMorePages() const { return hasMore_; }
  int PageNumber = 1;
  int PageSize = 30;
  bool Paginate = true;

private:
  db::TMemData data_;
  TCustTypeItemRepo repo_;
  bool hasMore_ = false;
};

// What a screen reaches the edited price through.
class TCustTypeItemObjProvider {
public:
  db::TMemData &GetDataSet() { return obj_.GetDataSet(); }
  TCustTypeItemState State() const { return obj_.State(); }
  void New() { obj_.New(); }
  void LoadForEdit(double id) { obj_.LoadForEdit(id); }
  void Cancel() { obj_.Cancel(); }
  std::unique_ptr<TFieldErrorList> Validate() { return obj_.Validate(); }
  std::unique_ptr<TFieldErrorList> Save() { return obj_.Save(); }
  void Delete(double id) { obj_.Delete(id); }
  db::TField &CUSTTYPE() { return Field("CUSTTYPE"); }
  db::TField &ITEMID() { return Field("ITEMID"); }
  db::TField &FIXEDPRICE() { return Field("FIXEDPRICE"); }
  db::TField &PERCENTBASE() { return Field("PERCENTBASE"); }
  db::TField &USEFORMULA() { return Field("USEFORMULA"); }
  db::TField &FORMULA() { return Field("FORMULA"); }
  db::TField &DESCRIPT() { return Field("DESCRIPT"); }

private:
  db::TField &Field(const char *name) { return obj_.GetDataSet().FieldByName(name); }
  TCustTypeItemObj obj_;
};

// What a screen reaches the list through.
class TCustTypeItemListProvider {
public:
  db::TMemData &GetDataSet() { return list_.GetDataSet(); }
  db::TField &IDField() { return list_.GetDataSet().FieldByName("ID"); }
  std::string GetDefaultOrder() const { return TCustTypeItemRepo::GetDefaultOrder(); }
  void Load(const TCustTypeItemListCriteria &criteria) { list_.Load(criteria); }
  bool HasMorePages() const { return list_.HasMorePages(); }
  int GetPageNumber() const { return list_.PageNumber; }
  void SetPageNumber(int page) { list_.PageNumber = page < 1 ? 1 : page; }
  int GetPageSize() const { return list_.PageSize; }
  void SetPageSize(int size) { list_.PageSize = size; }
  bool GetPaginate() const { return list_.Paginate; }
  void SetPaginate(bool on) { list_.Paginate = on; }

private:
  TCustTypeItemList list_;
};

class TCustTypeItemViewModel {
public:
  TCustTypeItemObjProvider Obj;
  TCustTypeItemListProvider List;
};

} // namespace core
