// The item holder's base-price rows, item copy and item rename.
#include <algorithm>
#include <exception>
#include <set>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_query_helpers.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace items {

namespace {

using detail::HasRow;
using detail::Query;
using detail::ReadFirstRow;
using detail::TextQuery;

// The columns a copy writes, in the order of its insert.
const char *const kCopyColumns[] = {
    "ITEMCODE",     "DESCRIPT",     "CATEGORY",           "PRICE",
    "COST",         "NOTE",         "UOM",                "QTYENT",
    "ROL",          "ROQ",          "PICTURE",            "SUPPLIER",
    "LOCATION",     "LEADTIME",     "BARCODE",            "WARRCODE",
    "DIMCONV",      "FIXLEN",       "FIXWID",             "FIXCON",
    "QTYONHAND",    "TAXGRP",       "AVGCOST",            "LASTCOST",
    "CATLNAME",     "CATLGRP",      "ISINVENT",           "ADFIELD1",
    "ADFIELD2",     "ADFIELD3",     "ADFIELD4",           "ADFIELD5",
    "ADFIELD6",     "ADDATE1",      "ADDATE2",            "ADDATE3",
    "ADDATE4",      "ADDATE5",      "ADDATE6",            "INVTYPE",
    "ISOURCE",      "BATCHQTY",     "THISLEVEL",          "ROLLEDUP",
    "ACTDEMAND",    "MORP",         "ISINTEGER",          "ORDERMULYI",
    "BUCKLENGTH",   "BUCKDATE",     "ORDERPOLICY",        "LOCATIONR",
    "LOCCLASS",     "CREATEDATE",   "ITEMSTATUS",         "SAFETYQTY",
    "MINQTY",       "ECOORDERQTY",  "ISSAFETYQTY",        "DAYSCOVER",
    "DAYSHORI",     "PERIODLEN",    "HORIZONTIME",        "UNITWEIGHT",
    "UNITVOLUME",   "TAXMATRIX",    "TAXCODE",            "NOTAXED",
    "CHANGEPRICEWITHLASTCOST",      "COSTTOPRICEPERCENT", "OJOBDAYS",
    "MAKETOORDER",  "ITEM_PICDOCTYPE", "ITEM_PICDOCSTOREID",
    "ITEM_SPARESTOCK"};

// Only ftString counts as text. A column of another type that none of CopyItem's name rules covers
// is read as a number, so a new column that is neither needs a name rule.
bool IsTextType(db::TFieldType type) {
  return type == db::TFieldType::ftString;
}

// Names each parameter after its column: for ITEMCODE and DESCRIPT alone the result would be
// "insert into item (ITEMCODE, DESCRIPT) values (:ITEMCODE, :DESCRIPT)". CopyItem depends on this
// when it looks up a parameter by column name.
std::string CopyInsertSql() {
  std::string columns, values;
  for (const char *c : kCopyColumns) {
    if (!columns.empty()) {
      columns += ", ";
      values += ", ";
    }
    columns += c;
    values += std::string(":") + c;
  }
  return "insert into item (" + columns + ") values (" + values + ")";
}

// One statement of a rename: the column of the table moves from the old code
// to the new one; extra narrows the rows.
struct TRenameStep {
  const char *Table;
  const char *Column;
  // Joined on directly after the old-code parameter, so a non-empty text must begin with a space
  // and its own AND.
  const char *Extra;
  // Set for a column that holds the code in upper case: both codes are upper-cased before they are
  // bound, so "ab-1" is looked up as "AB-1".
  bool Upper;
};

// Each step finds its rows by the old value of the very column it changes, so no step relies on
// another having run first. A table with two code columns, such as BOMDEL, has two entries. The
// extra conditions restrict columns that can also refer to something other than a stock item.
const TRenameStep kRenameSteps[] = {
    {"ITEM", "ITEMCODE", "", false},
    {"ITEM", "ITEMCODE_UPPER", "", true},
    {"BOMDEL", "PITEMCODE", "", false},
    {"BOMDEL", "CITEMCODE", "", false},
    {"BOMLIST", "PITEMCODE", "", false},
    {"BOMMASTER", "PITEMCODE", "", false},
    {"BREAKQUANTITY", "ITEMCODE", "", false},
    {"CHAR_ITEM_SERIAL", "ITEMCODE", "", false},
    {"CUSTITEM", "AITEM", "", false},
    {"CUSTTI", "AITEM", "", false},
    {"ITEM_CALC_REORD", "ITEMCODE", "", false},
    {"ITEM_CHAR_DEF_HIST", "ITEMCODE", "", false},
    {"ITEMCATDISC", "ITEMCODE", "", false},
    {"ITEMCODEDISC", "ITEMCODE", "", false},
    {"ITEMCOST", "ITEMCODE", "", false},
    {"ITEMDOC", "ITEMID", "", false},
    {"ITEMH", "ITEMCODE", "", false},
    {"ITEMLEVELCODES", "ITEMCODE", "", false},
    {"ITEMUDF", "ITEMCODE", "", false},
    {"PICKCHAR", "ITEMCODE", "", false},
    {"SUPPITEM", "AITEM", "", false},
    {"TRANSFD", "ITEMCODE", "", false},
    {"XITEMCODES", "LINKCODE", "", false},
    {"XREFCODES", "REFCODE", "", false},
    {"STDETAIL", "ITEMCODE", "", false},
    {"MRPPLAN", "MRPPLAN_ITEMID", "", false},
    {"JOBNOTES", "REFERENCE", " AND SOURCE = 'Item'", false},
    {"JOBDETL", "REFID", " AND LINETYPE = 'Stock'", false},
    {"SUPPINVDEL S", "S.REFERENCE",
     " AND S.LUNO in (select P.UNIQU_ from PODETL P where P.UNIQU_ = S.LUNO "
     "and P.TYPES = 'Stock')",
     false},
    {"INVDETL", "REFID", " AND LINETYPE = 'Stock'", false},
    {"PODETL", "REFERENCE", " AND TYPES = 'Stock'", false},
    {"PORECS R", "R.REFID",
     " AND R.UNIQU_ in (select P.UNIQU_ from PODETL P where P.UNIQU_ = "
     "R.UNIQU_ and P.TYPES = 'Stock')",
     false},
    {"SHIPDETL S", "S.REFID",
     " AND S.JOBDETNO in (select D.JOBDETNO from JOBDETL D where D.JOBDETNO = "
     "S.jobdetno and D.linetype = 'Stock')",
     false},
    {"XITEMCODES X", "X.REFCODE", " and XTYPE = 'Alternate'", false},
    // The item's base price, locations, capacities and review codes move with
    // it, or the renamed item would lose them to the old code.
    {"BREAKPRICE", "ITEMCODE", "", false},
    {"ITEM_LOCATIONS", "ITEMCODE", "", false},
    {"ITEM_CAPACITY", "ITEMCODE", "", false},
    {"STCYCLE_ITEM", "STCYCLE_ITEM_ITEMCODE", "", false},
    {"MRPSETAN_ITEM", "MRPSETAN_ITEM_ITEMCODE", "", false},
};

constexpr int kRenameStepCount =
    static_cast<int>(sizeof(kRenameSteps) / sizeof(kRenameSteps[0]));

void RunRenameStep(const TRenameStep &step, const std::string &oldCode,
                   const std::string &newCode) {
  db::TQuery q;
  q.DatabaseName = TItemUtils::Instance().DatabaseName();
  // Table and column names cannot be parameters, so they are joined in from the constant table,
  // while the codes are bound. The PODETL entry gives "UPDATE PODETL SET REFERENCE = :NEWITEMID
  // where REFERENCE = :OLDITEMID AND TYPES = 'Stock'".
  q.SQL.SetText(std::string("UPDATE ") + step.Table + " SET " + step.Column +
                " = :NEWITEMID where " + step.Column + " = :OLDITEMID" +
                step.Extra);
  q.ParamByName("OLDITEMID")
      .SetAsString(step.Upper ? base::UpperCase(oldCode) : oldCode);
  q.ParamByName("NEWITEMID")
      .SetAsString(step.Upper ? base::UpperCase(newCode) : newCode);
  q.ExecSQL();
}

} // namespace

// Returns 0 both for a missing row and for a stored price of 0; BasePriceExists tells the two
// apart.
double TItemUtils::GetBasePrice(const std::string &itemCode) {
  double price = 0;
  ReadFirstRow(TextQuery("GetBasePrice",
                         "select CURPRICE from BREAKPRICE where ITEMCODE = "
                         ":ITEMCODE",
                         "ITEMCODE", itemCode),
               [&](db::TQuery &r) { price = r.Fields(0).AsFloat(); });
  return price;
}

bool TItemUtils::BasePriceExists(const std::string &itemCode) {
  return HasRow(TextQuery(
      "BasePriceExists",
      "select ITEMCODE from BREAKPRICE where ITEMCODE = :ITEMCODE", "ITEMCODE",
      itemCode));
}

// The -1 for a missing row is the same value that InsBasePrice takes as a request for a new
// number, so the result can be passed straight on to it.
double TItemUtils::GetBasePriceUniq(const std::string &itemCode) {
  double id = -1;
  ReadFirstRow(TextQuery("GetBasePriceUniq",
                         "select uniqnum from BREAKPRICE where itemcode = "
                         ":ITEMCODE",
                         "ITEMCODE", itemCode),
               [&](db::TQuery &r) { id = r.Fields(0).AsFloat(); });
  return id;
}

// Inserts without looking for a row the item may already have, so a caller replacing a price has
// to remove the old row with DeleteBasePrice first.
void TItemUtils::InsBasePrice(const std::string &itemCode, double id,
                              double curPrice, double lastPrice,
                              double nextPrice) {
  db::TQuery &q = Query(
      "InsBasePrice",
      "insert into BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, LASTPRICE, "
      "NEXTPRICE, CHANGEDATE) values (:UNIQNUM, :ITEMCODE, :CURPRICE, "
      ":LASTPRICE, :NEXTPRICE, :CHANGEDATE)");
  // Any id other than -1 is written as given, which lets a row be made again under its old
  // UNIQNUM.
  q.ParamByName("UNIQNUM").SetAsFloat(id == -1 ? core::TDBUtils::GetNextRefNo()
                                               : id);
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.ParamByName("CURPRICE").SetAsFloat(curPrice);
  q.ParamByName("LASTPRICE").SetAsFloat(lastPrice);
  q.ParamByName("NEXTPRICE").SetAsFloat(nextPrice);
  q.ParamByName("CHANGEDATE").SetAsDate(ui::Application().Today());
  q.ExecSQL();
}

// Removes the BREAKPRICE row only; the quantity breaks stay until DeletePriceBreaks is called.
void TItemUtils::DeleteBasePrice(const std::string &itemCode) {
  TextQuery("DeleteBasePrice",
            "DELETE FROM BREAKPRICE WHERE itemcode = :ITEMCODE", "ITEMCODE",
            itemCode)
      .ExecSQL();
}

bool TItemUtils::PriceBreaksExist(const std::string &itemCode) {
  return HasRow(TextQuery(
      "PriceBreaksExist",
      "select uniqnum from breakquantity where itemcode = :ITEMCODE",
      "ITEMCODE", itemCode));
}

void TItemUtils::DeletePriceBreaks(const std::string &itemCode) {
  TextQuery("DeletePriceBreaks",
            "DELETE FROM breakquantity WHERE itemcode = :ITEMCODE", "ITEMCODE",
            itemCode)
      .ExecSQL();
}

// Decides the value of each column by rules tested in order, those by name before those by type,
// so a column named in a set never reaches the type tests. Whether newCode is free is not checked
// here; the caller has to see to that.
void TItemUtils::CopyItem(const std::string &sourceCode,
                          const std::string &newCode, bool copyCost) {
  db::TQuery &src = TextQuery("CopyItem1",
                              "Select * from Item where itemcode = :Itemcode",
                              "Itemcode", sourceCode);
  db::TQuery &ins = Query("CopyItem2", CopyInsertSql());
  // The copy starts with no stock on hand and no average or last cost. PRICE is zero as well,
  // because the source's price goes into a BREAKPRICE row at the end of the method.
  static const std::set<std::string> kZero = {"PRICE", "QTYENT", "QTYONHAND",
                                              "AVGCOST", "LASTCOST"};
  // Bound as integers, with null turned into 0. Other numeric columns without a name rule are
  // bound as floating point.
  static const std::set<std::string> kWhole = {
      "LEADTIME", "BATCHQTY",  "DAYSCOVER",      "DAYSHORI",
      "PERIODLEN", "HORIZONTIME", "ITEM_PICDOCTYPE"};
  // For these a null stays null and the value keeps the field's own type, whereas a null in an
  // ordinary numeric column becomes 0.
  static const std::set<std::string> kAsTheyAre = {
      "NOTE", "PICTURE", "TAXCODE", "MAKETOORDER", "ITEM_PICDOCSTOREID"};
  static const std::set<std::string> kDates = {
      "ADDATE1", "ADDATE2", "ADDATE3", "ADDATE4",
      "ADDATE5", "ADDATE6", "BUCKDATE"};
  double sourcePrice = 0;
  // Only the insert's parameters are filled here; the insert itself runs after the row has been
  // read, and only if there was one. Each name in kCopyColumns is looked up in the source row, so
  // a new entry must be a column of ITEM.
  const bool found = ReadFirstRow(src, [&](db::TQuery &r) {
    sourcePrice = r.FieldByName("PRICE").AsFloat();
    for (const char *column : kCopyColumns) {
      const std::string name = column;
      db::TParam &p = ins.ParamByName(name);
      const db::TField &f = r.FieldByName(name);
      if (name == "ITEMCODE")
        p.SetAsString(newCode);
      else if (kZero.count(name))
        p.SetAsFloat(0);
      else if (name == "BARCODE")
        p.SetAsString("");
      else if (name == "CREATEDATE")
        p.SetAsDateTime(ui::Application().Today());
      else if (name == "COST")
        p.SetAsFloat(copyCost ? f.AsFloat() : 0);
      else if (kAsTheyAre.count(name) || kDates.count(name)) {
        // The cleared parameter still gets a type: date-time for the listed dates whatever the
        // field reports, and the field's own type for the rest.
        if (f.IsNull())
          core::TDBUtils::ClearParamAsType(
              p, kDates.count(name) ? db::TFieldType::ftDateTime
                                    : f.DataType());
        else if (kDates.count(name))
          p.SetAsDateTime(f.AsDateTime());
        else {
          p.Value = f.Value();
          p.DataType = f.DataType();
        }
      } else if (IsTextType(f.DataType()))
        p.SetAsString(f.AsString());
      else if (kWhole.count(name))
        p.SetAsInteger(f.IsNull() ? 0 : f.AsInteger());
      else
        p.SetAsFloat(f.IsNull() ? 0 : f.AsFloat());
    }
  });
  if (!found)
    return;
  ins.ExecSQL();
  const core::TDecimalSettingsObj &decimals = core::GetDecimalSettings();
  // Rounding comes before the test, so a price that rounds to nothing gets no BREAKPRICE row. With
  // two decimals, 0.004 becomes 0 and is skipped, while 12.5 is inserted as the current price with
  // last and next price 0.
  const double price = decimals.RoundUnitPrice(sourcePrice);
  if (price != decimals.RoundUnitPrice(0))
    InsBasePrice(newCode, -1, price, 0, 0);
}

// The first test that fails sets the message, and an empty message means that the rename may go
// ahead. Exact matches are tested before those that differ in case, so the more precise text wins.
// Renaming an existing item to its own code is refused, as Exists finds the item itself.
void TItemUtils::ValidateRename(const std::string &oldCode,
                                const std::string &newCode,
                                std::string &message) {
  const std::string code = base::Trim(newCode);
  message.clear();
  if (code.empty())
    message = "New Item required";
  else if (Exists(code))
    message = "An Item already exists with that ID";
  else if (UpperExists(code))
    message = "An Item already exists with that ID (but the case is slightly "
              "different)";
  else if (TDescUtils::Exists(code))
    message = "An Descriptor already exists with that ID";
  else if (TDescUtils::UpperExists(code))
    message = "An Descriptor already exists with that ID (but the case is "
              "slightly different)";
  else if (oldCode.empty())
    message = "Old Item required";
  else if (!Exists(oldCode))
    message = "Old Item does not exist";
}

// Returns false with nothing changed when ValidateRename objects. Its message is not shown here,
// so a caller that wants to explain the refusal must call ValidateRename itself. A database error
// during the updates is shown in a box and also gives false.
bool TItemUtils::Rename(const std::string &oldCode,
                        const std::string &newCode) {
  db::TQuery &hist = Query(
      "Rename", "insert into ITEMRENAMEHIST (ITEMRENAMEHIST_ID, "
                "ITEMRENAMEHIST_OLDITEMID, ITEMRENAMEHIST_NEWITEMID, "
                "ITEMRENAMEHIST_USERNUM, ITEMRENAMEHIST_TIME) values "
                "(:ID, :OLD, :NEW, :USERNUM, :TIME)");
  std::string message;
  ValidateRename(oldCode, newCode, message);
  if (!message.empty())
    return false;
  // Every update and the history row is a step.
  const int total = kRenameStepCount + 1;
  coreui::TfrmProgressBar progress;
  progress.Reset();
  progress.Show();
  int counter = 0;
  // Processing waiting messages lets the window repaint while the updates occupy the thread. The
  // closing call takes the counter past the total, to 41 of 40 after the 39 updates and the
  // history row, which is why the position is capped.
  auto step = [&](const std::string &text) {
    ++counter;
    progress.SetMinValue(0);
    progress.SetMaxValue(total);
    progress.SetProgress(std::min(counter, total));
    progress.SetMessage(text);
    ui::Application().ProcessMessages();
  };
  bool ok = false;
  try {
    for (const TRenameStep &s : kRenameSteps) {
      RunRenameStep(s, oldCode, newCode);
      step("Changing Item ID ...");
    }
    // Reached only when every update has run without an exception, so a failed rename adds no
    // history row. The time comes from the database server, not from the workstation's clock.
    hist.ParamByName("ID").SetAsFloat(core::TDBUtils::GetNextRefNo());
    hist.ParamByName("OLD").SetAsString(oldCode);
    hist.ParamByName("NEW").SetAsString(newCode);
    hist.ParamByName("USERNUM").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
    hist.ParamByName("TIME").SetAsDateTime(
        core::GetServerTimestamp(Instance().DatabaseName()));
    hist.ExecSQL();
    step("Changing Item ID ...");
    ok = true;
  } catch (const std::exception &e) {
    core::ShowErrorBox(std::string("Error changing Item ID:\r\n\r\n") +
                       e.what());
  }
  step("Item ID change is complete.");
  progress.Hide();
  return ok;
}

} // namespace items
