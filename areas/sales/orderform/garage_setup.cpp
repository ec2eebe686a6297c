/*
 * Completes and converts company data with statements whose conditions, such as a null test, an
 * old value or a missing row, pick out what still needs work. The functions pass nothing to one
 * another and meet in the database, above all in SETUP, whose updates here name no particular row.
 * Order still counts: the generator should be raised before the data fixes, because one of them
 * draws its row number from the same GetNextUniqueNo.
 */
#include "areas/sales/orderform/garage_setup.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/main_dm_queries.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace sales {

// Field 1 is the SETUP column and field 2 its value, so "ROUNDTOL;0.05;" gives 0.05 to ROUNDTOL
// and "EMAIL;;" gives an empty text. The list also bounds what FillSetupDefaults may touch: a
// column missing here is not filled, even if the file names it.
const std::vector<std::string>& BuiltinSetupDefaults() {
  static const std::vector<std::string> lines = {
      "TAXNAME;GST;",       "EMAIL;;",           "HOSTNAME;;",         "PORT;25;",           "TSHEETS;F;",
      "QUOTEOUT;0;",        "USEDIMS;F;",        "EMALDOCS;F;",        "DFDOCTYP;6;",        "ROUNDTOL;0.05;",
      "ORDERSCREEN;List;",  "PICKINUSE;F;",      "COSTMETHOD;AVG;",    "NEXTCALLNO;100001;", "CALLPREFX;CALL;",
      "SHOWPDLG;T;",        "SHOWPREV;T;",       "MAXPREV;T;",         "SHOWNEWS;F;",        "AGEDUE;T;",
      "NEEDDELREAS;T;",     "SHOWCHARCOST;F;",   "NEEDJOBCLOSEREASON;F;"};
  return lines;
}

void FillSetupDefaults(const std::string& defaultsFile) {
  try {
    auto setup = core::OpenRoutineQuery("select * from SETUP");
    if (setup->Eof()) return;
    base::TStringList lines;
    bool loaded = false;
    for (const std::string& builtin : BuiltinSetupDefaults()) {
      // The column names come from the built-in list alone; the file only supplies values.
      const std::string column = core::TVyxUtils::GetDelimitedField(builtin, 1);
      db::TField* field = setup->FindField(column);
      if (!field || !field->IsNull()) continue;
      // The lines are loaded at the first null column, so a start with nothing to fill does not
      // read the file. The flag also keeps a file that loads empty from being read again.
      if (!loaded) {
        loaded = true;
        if (!defaultsFile.empty() && os::FileExists(defaultsFile)) {
          lines.LoadFromFile(defaultsFile);
        } else {
          for (const std::string& line : BuiltinSetupDefaults()) lines.Add(line);
        }
      }
      // The first line naming the column wins and later duplicates are ignored. Spaces around the
      // name in the file do no harm, but its letter case must match. A file without a line for the
      // column leaves it null.
      for (int i = 0; i < lines.Count(); ++i) {
        if (base::Trim(core::TVyxUtils::GetDelimitedField(lines[i], 1)) != column) continue;
        core::ExecRoutineSql("Update setup set " + column + " = :AValue",
                             {{"AValue", core::TVyxUtils::GetDelimitedField(lines[i], 2)}});
        break;
      }
    }
  } catch (...) {
    // Defaults that cannot be written are left for the next start.
  }
}

// With AUTONUM 5000 and a next number of 4200 the generator is set to 6000; with a next number of
// 5000 or more it stays as it is. An empty AUTOREF sets no floor.
void SyncUniqueIdGenerator() {
  const base::Variant floor = core::RoutineFirstValue("select first 1 AUTONUM from AUTOREF");
  if (floor.IsNullOrEmpty()) return;
  const double autoNum = floor.AsFloat();
  if (shell::GetNextUniqueNo() < autoNum)
    core::ExecRoutineSql("SET GENERATOR NEXTUNIID TO " + core::SqlFloat(autoNum + 1000));
}

void EnsureDefaultWorkCentre() {
  core::ExecRoutineSql("update SETUP set DEFAULTWKC = 'DEFAULT' where DEFAULTWKC is null or trim(DEFAULTWKC) = ''");
}

void RunOneTimeDataFixes() {
  core::TdmModuleQueries& module = core::MainDMQueries();
  module.ExecSqlText("update JOBTYPE set CLASSGROUP = 'Project Jobs' where CLASSGROUP = 'General Jobs'");
  if (module.CountRecords("*", "GLACCOUNTCLASS", "where ACCOTTYPE = 'Cost of Sales'") == 0)
    core::ExecSqlWithErrorBox({"insert into GLACCOUNTCLASS (UNIQNO, ACCOTTYPE, ACCOTCLASS, DESCRIP) values (" +
                               core::SqlFloat(shell::GetNextUniqueNo()) +
                               ", 'Cost of Sales', 'Cost of Sales', 'Cost of Sales')"});
  if (core::IsColumnMissing("POPRICEBASE", "POSETUP"))
    core::ExecSqlWithErrorBox({"ALTER TABLE POSETUP ADD POPRICEBASE VARCHAR(1)"});
  // Lead days become calendar days once. The whole part of the product is wanted: a CAST would round it.
  const int weekDays = core::GetCalendarWeekDays("DEFAULT");
  // OJOBDAYS keeps the old value and marks the row as converted; without it the next start would
  // scale JOBDAYS again. With 5 week days, 10 job days become 10 / 5 * 7 + 0.5 = 14.5, cut to 14.
  core::ExecRoutineSql("update ITEM set OJOBDAYS = JOBDAYS, JOBDAYS = TRUNC((((JOBDAYS/" + std::to_string(weekDays) +
                       ")* 7) + 0.5)) where OJOBDAYS is null");
  module.ExecSqlText("update SETUP set COSTMETHOD = 'AVG' where COSTMETHOD is null");
  module.ExecSqlText("update ITEMSTATUS set ISTATUS = 'Obsolete', DESCRIPT = 'Obsolete Status' where ISTATUS = "
                     "'Obselete' and not exists (select 1 from ITEMSTATUS where ISTATUS = 'Obsolete')");
  // Written as the index IX_ITEM_MISSPELT_STATUS is, so the engine reads only the items it names.
  module.ExecSqlText("update ITEM set ITEMSTATUS = 'Obsolete' where IIF(ITEMSTATUS = 'Obselete', 1, NULL) = 1");
  // Neither EST nor ACTUAL is among the old values these two updates look for, so neither undoes
  // the other.
  core::ExecRoutineSql(
      "update SETUP set JOBCOSTMETHOD = 'EST' where JOBCOSTMETHOD is null or JOBCOSTMETHOD in ('AVG', 'STD')");
  core::ExecRoutineSql("update SETUP set JOBCOSTMETHOD = 'ACTUAL' where JOBCOSTMETHOD in ('JOBSTD', 'JOBACT', 'CALC')");
  core::ExecSqlWithErrorBox({"update JOBS set ISQUOTE = 'T' where ISQUOTE is null and JOBSTATS = 'QUOTED' and JOBTYPE "
                             "in (select JOBTYPE from JOBTYPE where CLASSGROUP = 'Sales Orders')"});
  core::ExecSqlWithErrorBox({"update JOBS set SCUSTNAME = CUSTNAME where SCUSTNAME is null and CUSTNAME is not null"});
  // COSTMETHOD was filled above, so the copy finds a value. The next update then turns a copied
  // STD into EST, while AVG stays.
  core::ExecRoutineSql(
      "update SETUP set COSTMETHODJ = COSTMETHOD where COSTMETHODJ is null and COSTMETHOD is not null");
  core::ExecRoutineSql("update SETUP set COSTMETHODJ = 'EST' where COSTMETHODJ = 'STD'");
  core::ExecSqlWithErrorBox(
      {"update INVOICE set SCUSTNAME = CUSTNAME where SCUSTNAME is null and CUSTNAME is not null"});
  core::EnsureCustItemNoGeneratorBase();
  if (!core::RoutineHasRow("select CATEGORY from ICATEG where CATEGORY = 'Z-CUSTOM'"))
    core::ExecSqlWithErrorBox(
        {"insert into ICATEG (CATEGORY, DESCRIPT, CATTYPE) values ('Z-CUSTOM', 'Custom Made Items', 'NORMAL')"});
}

void PriceConfiguratorModels() {
  auto models = core::OpenRoutineQuery("select MODELNAME, COSTPLUS from MODEL");
  for (; !models->Eof(); models->Next()) {
    const std::string name = models->Fields(0).AsString();
    const std::string pricing = models->Fields(1).AsString() == "T" ? "Cost-Plus" : "Std Price Rules";
    // "is distinct from" also holds for a null PRICING, and rows that already agree are not
    // written. Groups follow their model at each run, while the fixed parts below keep a pricing
    // they already have.
    core::ExecRoutineSql(
        "update MODLGROUP set PRICING = :PRICING where MODELNAME = :PassedModelName and PRICING is distinct from "
        ":PRICING",
        {{"PRICING", pricing}, {"PassedModelName", name}});
    core::ExecRoutineSql(
        "update MODLFIXED set PRICING = :PRICING where MODELNAME = :PassedModelName and (PRICING is null or "
        "PRICING = '')",
        {{"PRICING", pricing}, {"PassedModelName", name}});
  }
}

}  // namespace sales
