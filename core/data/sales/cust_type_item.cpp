#include "core/data/sales/cust_type_item.h"

#include "core/data/modules/db_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

namespace {

bool Blank(const db::TField &f) {
  return f.IsNull() || base::Trim(f.AsString()).empty();
}

double Amount(const db::TField &f) { return f.IsNull() ? 0 : f.AsFloat(); }

std::string UseFormula(const db::TField &f) {
  return f.IsNull() ? "F" : f.AsString();
}

std::string DateText(const base::Variant &value) {
  return value.IsNullOrEmpty() ? "Infinity"
                               : base::DateToStr(value.AsDateTime());
}

} // namespace

void DefineCustTypeItemFields(db::TMemData &data) {
  auto &defs = data.FieldDefs;
  defs.Add("ID", db::TFieldType::ftFloat);
  defs.Add("CUSTTYPE", db::TFieldType::ftString, 50);
  defs.Add("ITEMID", db::TFieldType::ftString, 50);
  defs.Add("FIXEDPRICE", db::TFieldType::ftFloat);
  defs.Add("PERCENTBASE", db::TFieldType::ftFloat);
  defs.Add("USEFORMULA", db::TFieldType::ftString, 1);
  defs.Add("FORMULA", db::TFieldType::ftMemo);
  defs.Add("FROMDATE", db::TFieldType::ftDateTime);
  defs.Add("TODATE", db::TFieldType::ftDateTime);
  defs.Add("NOTE", db::TFieldType::ftString, 50);
  defs.Add("DESCRIPT", db::TFieldType::ftString, 60);
  data.CreateDataSet();
}

// ---- repository ---------------------------------------------------------

TCustTypeItemRepo::TCustTypeItemRepo(const std::string &databaseName)
    : databaseName_(databaseName) {}

std::string TCustTypeItemRepo::BuildWhere(const TCustTypeItemCriteria &c) {
  std::vector<std::string> conditions;
  if (c.ID > 0) {
    conditions.push_back("cti.ID = :ID");
  } else {
    if (!base::Trim(c.CustType).empty())
      conditions.push_back("cti.ACUST = :CUSTTYPE");
    if (!base::Trim(c.ItemID).empty())
      conditions.push_back("cti.AITEM = :ITEMID");
    if (!base::Trim(c.SearchText).empty())
      conditions.push_back(
          "((UPPER(cti.ACUST)  like '%' || :SEARCH || '%') or "
          "(UPPER(cti.AITEM)  like '%' || :SEARCH || '%') or "
          "(UPPER(i.DESCRIPT) like '%' || :SEARCH || '%') or "
          "(UPPER(cti.NOTE)   like '%' || :SEARCH || '%'))");
    if (!c.ShowExpired)
      conditions.push_back("(cti.TODATE IS NULL OR cti.TODATE >= (select "
                           "ONLY_DATE from SP_DATE_ONLY(null)))");
  }
  std::string where;
  for (size_t i = 0; i < conditions.size(); ++i)
    where += (i == 0 ? "  " : "\r\n  and ") + conditions[i];
  return where;
}

bool TCustTypeItemRepo::Load(db::TMemData &target,
                             const TCustTypeItemCriteria &c) {
  const bool paging = c.PageSize > 0;
  std::string sql = paging ? "select first " + std::to_string(c.PageSize + 1) +
                                 " skip " + std::to_string(c.RowsToSkip)
                           : std::string("select");
  sql += " cti.ID, cti.ACUST CUSTTYPE, cti.AITEM ITEMID, cti.FIXPRICE "
         "FIXEDPRICE, cti.PERBASE PERCENTBASE, COALESCE(cti.USEFORMULA, 'F') "
         "USEFORMULA, cti.PFORMULA FORMULA, cti.FROMDATE, cti.TODATE, "
         "cti.NOTE, i.descript from CUSTTI cti join ITEM I on i.itemcode = "
         "cti.aitem";
  const std::string where = BuildWhere(c);
  if (!base::Trim(where).empty())
    sql += "\r\nwhere\r\n" + where;
  sql += "\r\norder by " +
         (base::Trim(c.OrderText).empty() ? GetDefaultOrder() : c.OrderText);
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText(sql);
  if (c.ID > 0) {
    q.ParamByName("ID").SetAsFloat(c.ID);
  } else {
    if (!base::Trim(c.CustType).empty())
      q.ParamByName("CUSTTYPE").SetAsString(c.CustType);
    if (!base::Trim(c.ItemID).empty())
      q.ParamByName("ITEMID").SetAsString(c.ItemID);
    if (!base::Trim(c.SearchText).empty())
      q.ParamByName("SEARCH").SetAsString(base::UpperCase(c.SearchText));
  }
  q.Open();
  target.EmptyTable();
  TDBUtils::CopyQueryToMemData(q, target);
  q.Close();
  if (paging && target.RecordCount() > c.PageSize) {
    target.Last();
    target.Delete();
    target.First();
    return true;
  }
  target.First();
  return false;
}

bool TCustTypeItemRepo::LoadById(db::TMemData &target, double id) {
  TCustTypeItemCriteria c;
  c.ID = id;
  c.ShowExpired = true;
  return Load(target, c);
}

std::unique_ptr<TFieldErrorList> TCustTypeItemRepo::Validate(db::TDataSet &e) {
  auto errors = std::make_unique<TFieldErrorList>();
  if (Blank(e.FieldByName("CUSTTYPE")))
    errors->Add("CUSTTYPE", "Please enter the Customer Type");
  if (Blank(e.FieldByName("ITEMID")))
    errors->Add("ITEMID", "Please enter the Item ID");
  const std::string useFormula = UseFormula(e.FieldByName("USEFORMULA"));
  const double fixed = Amount(e.FieldByName("FIXEDPRICE"));
  const double percent = Amount(e.FieldByName("PERCENTBASE"));
  if (useFormula == "T" && Blank(e.FieldByName("FORMULA"))) {
    errors->Add("FORMULA", "Please enter formula");
  } else if (fixed != 0 || percent != 0 || useFormula != "F") {
    if (fixed < 0)
      errors->Add("FIXEDPRICE", "A negative Price is not allowed");
    else if (percent < 0)
      errors->Add("PERCENTBASE", "A negative Percent Base is not allowed");
  } else {
    errors->Add("FIXEDPRICE", "Please enter either a fixed price or %");
    errors->Add("PERCENTBASE", "Please enter either a fixed price or %");
  }
  const db::TField &fromField = e.FieldByName("FROMDATE");
  const db::TField &toField = e.FieldByName("TODATE");
  if (fromField.IsNull())
    errors->Add("FROMDATE", "Please enter the From Date");
  else if (!toField.IsNull() &&
           base::DateOf(toField.AsDateTime()) <
               base::DateOf(fromField.AsDateTime()))
    errors->Add("TODATE", "The To Date is earlier than From Date");
  if (errors->GetCount() > 0)
    return errors;

  // Overlaps with the other prices of the same customer type and item.
  const base::TDateTime from = base::DateOf(fromField.AsDateTime());
  const base::TDateTime to = toField.IsNull()
                                 ? base::EncodeDate(2100, 1, 1)
                                 : base::DateOf(toField.AsDateTime());
  const double id = Amount(e.FieldByName("ID"));
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText(std::string("select FROMDATE, TODATE from CUSTTI where ACUST "
                            "= :CUSTTYPE and AITEM = :ITEMID") +
                (id != 0 ? " and ID <> :ID" : ""));
  q.ParamByName("CUSTTYPE").SetAsString(e.FieldByName("CUSTTYPE").AsString());
  q.ParamByName("ITEMID").SetAsString(e.FieldByName("ITEMID").AsString());
  if (id != 0)
    q.ParamByName("ID").SetAsFloat(id);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const base::Variant rowFrom = q.FieldByName("FROMDATE").Value();
    const base::Variant rowTo = q.FieldByName("TODATE").Value();
    const base::TDateTime rf = base::DateOf(rowFrom.AsDateTime());
    const base::TDateTime rt = rowTo.IsNullOrEmpty()
                                   ? base::EncodeDate(2100, 1, 2)
                                   : base::DateOf(rowTo.AsDateTime());
    const std::string range = "You have another price within this Date range, " +
                              DateText(rowFrom) + " to " + DateText(rowTo);
    if (rf <= from && from <= rt) {
      if (from > rf && rowTo.IsNullOrEmpty())
        errors->Add("FROMDATE",
                    "Another price has no To Date defined, that price must "
                    "have a To set to a date prior to this From Date before "
                    "you can set this price range",
                    " ");
      else
        errors->Add("FROMDATE", range);
    } else if ((rf <= to && to <= rt) || (from < rf && to > rt)) {
      errors->Add("TODATE", range);
    }
  }
  q.Close();
  return errors;
}

std::unique_ptr<TFieldErrorList> TCustTypeItemRepo::Save(db::TDataSet &e) {
  const double id = Amount(e.FieldByName("ID"));
  auto errors = Validate(e);
  if (errors->GetCount() > 0)
    return errors;
  db::TQuery q;
  q.DatabaseName = databaseName_;
  if (id != 0)
    q.SQL.SetText("UPDATE CUSTTI SET ACUST = :CUSTTYPE, AITEM = :ITEMID, "
                  "FIXPRICE = :FIXEDPRICE, PERBASE = :PERCENTBASE, USEFORMULA "
                  "= :USEFORMULA, PFORMULA = :FORMULA, FROMDATE = :FROMDATE, "
                  "TODATE = :TODATE, NOTE = :NOTE WHERE ID = :ID");
  else
    q.SQL.SetText("INSERT INTO CUSTTI (ID, ACUST, AITEM, FIXPRICE, PERBASE, "
                  "USEFORMULA, PFORMULA, FROMDATE, TODATE, NOTE) VALUES (:ID, "
                  ":CUSTTYPE, :ITEMID, :FIXEDPRICE, :PERCENTBASE, :USEFORMULA, "
                  ":FORMULA, :FROMDATE, :TODATE, :NOTE)");
  // The new ID stays out of the dataset: the screen goes back to its list.
  q.ParamByName("ID").SetAsFloat(id != 0 ? id : TDBUtils::GetNextRefNo());
  q.ParamByName("CUSTTYPE").SetAsString(e.FieldByName("CUSTTYPE").AsString());
  q.ParamByName("ITEMID").SetAsString(e.FieldByName("ITEMID").AsString());
  q.ParamByName("FIXEDPRICE").SetAsFloat(Amount(e.FieldByName("FIXEDPRICE")));
  q.ParamByName("PERCENTBASE").SetAsFloat(Amount(e.FieldByName("PERCENTBASE")));
  const std::string useFormula = UseFormula(e.FieldByName("USEFORMULA"));
  q.ParamByName("USEFORMULA").SetAsString(useFormula);
  const std::string formula = base::Trim(e.FieldByName("FORMULA").AsString());
  if (useFormula == "T" && !formula.empty())
    q.ParamByName("FORMULA").SetAsBlob(formula);
  else
    TDBUtils::ClearParamAsType(q.ParamByName("FORMULA"), db::TFieldType::ftBlob);
  q.ParamByName("FROMDATE").SetAsDate(e.FieldByName("FROMDATE").AsDateTime());
  if (e.FieldByName("TODATE").IsNull())
    TDBUtils::ClearParamAsType(q.ParamByName("TODATE"),
                               db::TFieldType::ftDateTime);
  else
    q.ParamByName("TODATE").SetAsDate(e.FieldByName("TODATE").AsDateTime());
  q.ParamByName("NOTE").SetAsString(e.FieldByName("NOTE").AsString());
  q.ExecSQL();
  return errors;
}

void TCustTypeItemRepo::Delete(double id) {
  db::TQuery q;
  q.DatabaseName = databaseName_;
  q.SQL.SetText("delete from CUSTTI where id = :id");
  q.ParamByName("id").SetAsFloat(id);
  q.ExecSQL();
}

// ---- object and list ----------------------------------------------------

TCustTypeItemObj::TCustTypeItemObj() : data_("CustTypeItemEdit") {
  DefineCustTypeItemFields(data_);
}

void TCustTypeItemObj::New() {
  data_.Close();
  data_.Open();
  data_.Append();
  data_.FieldByName("FROMDATE").SetAsDateTime(GetServerDate());
  state_ = TCustTypeItemState::New;
}

void TCustTypeItemObj::LoadForEdit(double id) {
  repo_.LoadById(data_, id);
  data_.Edit();
  state_ = TCustTypeItemState::Edit;
}

void TCustTypeItemObj::Cancel() {
  if (!Editing())
    return;
  if (data_.IsEditing())
    data_.Cancel();
  state_ = state_ == TCustTypeItemState::New ? TCustTypeItemState::Idle
                                             : TCustTypeItemState::Loaded;
}

std::unique_ptr<TFieldErrorList> TCustTypeItemObj::Validate() {
  return Editing() ? repo_.Validate(data_) : nullptr;
}

std::unique_ptr<TFieldErrorList> TCustTypeItemObj::Save() {
  return Editing() ? repo_.Save(data_) : nullptr;
}

TCustTypeItemList::TCustTypeItemList() : data_("CustTypeItemList") {
  DefineCustTypeItemFields(data_);
}

void TCustTypeItemList::Load(const TCustTypeItemListCriteria &criteria) {
  TCustTypeItemCriteria c;
  c.CustType = criteria.CustType;
  c.ItemID = criteria.ItemID;
  c.SearchText = criteria.SearchText;
  c.ShowExpired = criteria.ShowExpired;
  c.OrderText = criteria.OrderText;
  if (Paginate) {
    c.PageSize = PageSize;
    c.RowsToSkip = PageSize * (PageNumber - 1);
  }
  hasMore_ = repo_.Load(data_, c);
  data_.First();
}

} // namespace core
