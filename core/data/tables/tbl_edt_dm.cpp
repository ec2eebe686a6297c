/*
 * Builds a data module that holds one table component per code table and gives each of the
 * editable ones its own set of rules: key field, labels, required fields and the checks on
 * renaming, duplicating and deleting a key. The constructor works block by block: TableRules
 * starts a rule set, the block adjusts it, and Attach receives it with the component and the
 * database table name. Checks are either SQL with the key as :id or a table and column to search.
 * Five tables are opened once all rules are attached, and the destructor closes the same five.
 */
#include "core/data/tables/tbl_edt_dm.h"

#include "core/data/sql/table_lookup.h"

namespace core {

namespace {

constexpr const char* kNoDuplicates = "Sorry - Duplicates are not allowed";

// The statements passed here compare upper(column) with :id, so the bound key has to be in upper
// case to match: a stored "abc" is compared as "ABC", which a bound "abc" would miss under a
// case-sensitive comparison. The final true is what sets this apart from a plain SqlCheck call.
TCodeCheck Duplicate(const std::string& sql, TRefusal refusal = TRefusal::Box) {
  return SqlCheck(sql, kNoDuplicates, refusal, true);
}

// Points UsedByCheck at the code table's own key column, so a key already in use there counts as a
// duplicate. It needs no SQL, and unlike Duplicate it refuses with TRefusal::Error unless the
// caller says otherwise.
TCodeCheck DuplicateAnyCase(const std::string& table, const std::string& column, const std::string& message = kNoDuplicates,
                            TRefusal refusal = TRefusal::Error) {
  return UsedByCheck(table, column, message, refusal);
}

// Leaves the key as the only label, so a block that wants more labels appends to the list;
// assigning a new list would drop the key's label. Whatever a block doesn't set keeps the
// TCodeTableRules default.
TCodeTableRules TableRules(const std::string& key, const std::string& label) {
  TCodeTableRules r;
  r.keyField = key;
  r.labels = {{key, label}};
  return r;
}

}  // namespace

TdmTblEdt::TdmTblEdt()
    : tblInventTypes("tblInventTypes"),
      tblICATEG("tblICATEG"),
      tblSREGION("tblSREGION"),
      tblWARRANTY("tblWARRANTY"),
      tblSUREGION("tblSUREGION"),
      tblSUPPCODE("tblSUPPCODE"),
      tblNOTETYPE("tblNOTETYPE"),
      tblLEAD("tblLEAD"),
      tblASTYPES("tblASTYPES"),
      tblCONTYPES("tblCONTYPES"),
      tblASSETCHAR("tblASSETCHAR"),
      tblNOTECODES("tblNOTECODES"),
      tblCUSTDISC("tblCUSTDISC"),
      tblCUSTTYPEDISC("tblCUSTTYPEDISC"),
      tblGLBUDGETNO("tblGLBUDGETNO"),
      tblREPTYPE("tblREPTYPE"),
      tblTAXGRPS("tblTAXGRPS"),
      tblSHIPZONES("tblSHIPZONES"),
      qryScratch("qryScratch"),
      qryCustomers("qryCustomers"),
      qryCustTypes("qryCustTypes") {
  // Both queries only receive their text here and are not opened by the constructor. They supply
  // the sorted choices for the key fields of the two discount tables below.
  qryCustomers.SQL = "select CUSTNAME from CUST order by CUSTNAME";
  qryCustTypes.SQL = "select CUSTTYPE from CUSTTYPE order by CUSTTYPE";
  tblInventTypes.TableName = "INVENTTYPES";
  tblInventTypes.IndexFieldNames = "INVENTT";
  // This table only serves as the lookup source for inventory types, so it is read-only and gets
  // no rules. Its index field INVENTT is also the field the CATTYPE lookup names.
  tblInventTypes.ReadOnly = true;

  {
    TCodeTableRules r = TableRules("CATEGORY", "Category");
    r.trimKeyFirst = true;
    r.unchanged = TUnchangedKey::TrimmedEqual;
    // ITEM and DESCRIPT rows store the category key itself, so a rename would leave them pointing
    // at a code that no longer exists. The delete checks below cover the same two tables; another
    // table that stores the category belongs in both lists.
    r.renameChecks = {
        UsedByCheck("ITEM", "CATEGORY",
                    "Sorry - The Category ID can not be changed as there are existing linked items."),
        UsedByCheck("DESCRIPT", "CATEGORY",
                    "Sorry - The Category ID can not be changed as there are existing linked descriptors.")};
    r.duplicate = Duplicate("Select count(*) as iCount from Icateg where upper(category) = :id");
    r.quotes = TQuoteReplacement::Always;
    r.deleteChecks = {UsedByCheck("ITEM", "CATEGORY", "Sorry - There are existing items using this category"),
                      UsedByCheck("DESCRIPT", "CATEGORY", "Sorry - There are existing descriptors using this category")};
    // The flags name the events at which the old key is taken and cleared. They can be combined,
    // as in okBeforeEdit | okAfterScroll for the warranty table.
    r.takeOldKey = okBeforeEdit;
    r.clearOldKey = okNewRecord;
    r.newRowValues = {{"CATTYPE", "NORMAL"}};
    r.labels.push_back({"CATTYPE", "Inventory Type"});
    // The rule holds the address of a member table, so that table must exist for as long as the
    // rules are in use.
    r.lookups = {{"CATTYPE", &tblInventTypes, "INVENTT"}};
    // The move gives up the contents of r. Each table has its own scope with a fresh rule set, so
    // no setting carries over from one table to the next.
    Attach(tblICATEG, "ICATEG", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("REGION", "Sales Region");
    r.unchanged = TUnchangedKey::TrimmedEqual;
    // Regions are compared as stored, without upper: under a case-sensitive comparison "North" and
    // "NORTH" are two different keys. That is why this calls SqlCheck directly instead of
    // Duplicate.
    r.duplicate = SqlCheck("Select count(*) as iCount from SRegion where Region = :id", kNoDuplicates);
    r.quotes = TQuoteReplacement::None;
    r.takeOldKey = okBeforeEdit;
    r.clearOldKey = okNewRecord;
    Attach(tblSREGION, "SREGION", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("CODE", "Warranty ID");
    r.required = {{"CODE", "Please enter the Warranty Code"}, {"DESCRIPT", "Please enter the Description"}};
    r.unchanged = TUnchangedKey::TrimmedEqual;
    // Check statements come in two shapes: select * returns no row when nothing matches, while
    // count(*) always returns one row, holding 0 in iCount. The mere presence of a row therefore
    // can't decide both.
    r.duplicate = Duplicate("Select * from WARRANTY where upper(CODE) = :id");
    // Jobs keep the warranty key under another column name, WARRCODE, so :id is the CODE value of
    // the row being deleted.
    r.deleteChecks = {SqlCheck("Select * from jobdetl where WARRCODE = :id",
                               "Sorry - There are existing jobs with this warranty code")};
    r.takeOldKey = okBeforeEdit | okAfterScroll;
    Attach(tblWARRANTY, "WARRANTY", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("SUPPREGION", "Supplier Region");
    r.required = {{"SUPPREGION", "Please enter the Supplier Region."},
                  {"DESCRIPT", "Please enter the Region Description"}};
    r.duplicate = Duplicate("Select count(*) as iCount from suregion where upper(suppregion) = :id");
    r.takeOldKey = okAfterEdit;
    Attach(tblSUREGION, "SUREGION", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("SUPPCODE", "Supplier Code");
    r.required = {{"SUPPCODE", "Please enter the Supplier Code."}, {"DESCRIPT", "Please enter the Code Description"}};
    r.duplicate = Duplicate("Select count(*) as iCount from suppcode where upper(suppcode) = :id");
    r.takeOldKey = okAfterEdit | okAfterScroll;
    r.clearOldKey = okNewRecord;
    Attach(tblSUPPCODE, "SUPPCODE", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("NOTETYPE", "Note Type");
    r.unchanged = TUnchangedKey::TrimmedEqual;
    r.duplicate = Duplicate("Select count(*) as iCount from notetype where upper(notetype) = :id");
    r.quotes = TQuoteReplacement::Always;
    r.takeOldKey = okAfterScroll;
    r.clearOldKey = okNewRecord;
    Attach(tblNOTETYPE, "NOTETYPE", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("LEADID", "Lead Source ID");
    r.required = {{"LEADID", "Please enter the Lead Source ID"}, {"LEADDESC", "Please enter the Description"}};
    r.duplicate = Duplicate("Select count(*) as iCount from lead where upper(LEADID) = :id");
    r.takeOldKey = okBeforeEdit | okAfterScroll;
    Attach(tblLEAD, "LEAD", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("ASSTYPE", "Asset Type");
    r.required = {{"ASSTYPE", "Please enter the Service Type"},
                  {"DESCRIPT", "Please enter the Service Type Description"}};
    r.duplicate = Duplicate("Select * from ASTYPES where upper(asstype) = :id");
    r.quotes = TQuoteReplacement::None;
    // ASSET holds the asset type key in its TYPES column.
    r.deleteChecks = {SqlCheck("Select * from ASSET where TYPES = :id",
                               "Sorry - There are existing services with this service type")};
    r.takeOldKey = okBeforeEdit | okAfterScroll;
    r.clearOldKey = okNewRecord;
    Attach(tblASTYPES, "ASTYPES", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("CONTACTTYPE", "Type");
    r.required = {{"CONTACTTYPE", "Please enter the Contact Type"}, {"DESCRIPT", "Please enter the Type Description"}};
    r.duplicate = DuplicateAnyCase("CONTYPES", "CONTACTTYPE", "Sorry - This is a Duplicate Contact Type");
    // Customer and supplier contacts both keep the contact type in CPOSITION. Two separate checks
    // let the message say which side still uses it.
    r.deleteChecks = {SqlCheck("Select * from CCONTACTS where CPOSITION = :id",
                               "Sorry - There are existing Customers using this Contact type"),
                      SqlCheck("Select * from SCONTACTS where CPOSITION = :id",
                               "Sorry - There are existing Suppliers using this Contact type")};
    r.takeOldKey = okAfterEdit | okAfterScroll;
    Attach(tblCONTYPES, "CONTYPES", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("CHARNAME", "Characteristic");
    r.required = {{"CHARNAME", "Please enter the Service Characteristics ID"},
                  {"DESCRIPT", "Please enter the Service Characteristics Description"}};
    r.duplicate = Duplicate("Select * from ASSETCHAR where upper(CHARNAME) = :id");
    r.quotes = TQuoteReplacement::None;
    r.takeOldKey = okAfterEdit | okAfterScroll;
    r.clearOldKey = okNewRecord;
    Attach(tblASSETCHAR, "ASSETCHAR", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("NOTECODE", "Analysis Code");
    // The standard message is passed explicitly only to reach the last argument, which replaces
    // the helper's default TRefusal::Error with a box.
    r.duplicate = DuplicateAnyCase("NOTECODES", "NOTECODE", kNoDuplicates, TRefusal::Box);
    r.quotes = TQuoteReplacement::None;
    r.takeOldKey = okBeforeEdit;
    r.clearOldKey = okNewRecord;
    Attach(tblNOTECODES, "NOTECODES", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("CUSTNAME", "Customer ");
    r.required = {{"CUSTNAME", "Please Enter the Customer"},
                  {"DESCRPT", "Please Enter the Description"},
                  {"DISC", "Please Enter Discount Value"}};
    r.duplicate = DuplicateAnyCase("CUSTDISC", "CUSTNAME");
    r.takeOldKey = okAfterEdit;
    r.clearOldKey = okAfterPost;
    r.labels.push_back({"DISC", "% Discount"});
    // The lookup is on the key itself, so the customer is picked from the names in CUST, and the
    // duplicate check above then limits each customer to one discount row.
    r.lookups = {{"CUSTNAME", &qryCustomers, "CUSTNAME"}};
    Attach(tblCUSTDISC, "CUSTDISC", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("CUSTTYPE", "Customer Type");
    r.required = {{"CUSTTYPE", "Please Enter the Customer Type"},
                  {"DESCRPT", "Please Enter the Description"},
                  {"DISC", "Please Enter Discount Value"}};
    r.duplicate = DuplicateAnyCase("CUSTTYPEDISC", "CUSTTYPE");
    r.takeOldKey = okAfterEdit;
    r.clearOldKey = okAfterPost;
    r.labels.push_back({"DISC", "% Discount"});
    // Same arrangement as for customers, with the key picked from the types in CUSTTYPE.
    r.lookups = {{"CUSTTYPE", &qryCustTypes, "CUSTTYPE"}};
    Attach(tblCUSTTYPEDISC, "CUSTTYPEDISC", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("BUDGETNO", "Budget Name");
    r.required = {{"BUDGETNO", "Please enter the Budget Name"}, {"DESCRIPT", "Please enter the Description"}};
    // Renaming and deleting are both guarded by GLBUDGET rows that hold the same BUDGETNO, each
    // with its own message. This check uses the exact variant of the search, unlike the category
    // checks.
    r.renameChecks = {UsedExactlyByCheck(
        "GLBUDGET", "BUDGETNO", "Sorry - Budget Name cannot be edited as Chart of Account exist for this Group",
        TRefusal::Error)};
    r.duplicate = DuplicateAnyCase("GLBUDGETNO", "BUDGETNO", "Sorry - This is a Duplicate Budget Name");
    r.deleteChecks = {
        SqlCheck("Select * from GLBUDGET where BUDGETNO = :id", "Sorry - There are existing GL Budget with this")};
    r.takeOldKey = okBeforeEdit;
    r.clearOldKey = okAfterInsert;
    Attach(tblGLBUDGETNO, "GLBUDGETNO", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("REPTYPE", "Rep Type");
    r.required = {{"REPTYPE", "Please enter the Rep Type"}, {"DESCRIPT", "Please enter the Description"}};
    // Reps store the type key in REPTYPE, so a type in use can be neither renamed nor deleted; the
    // delete check below looks in the same column.
    r.renameChecks = {UsedExactlyByCheck("REPS", "REPTYPE",
                                         "Sorry - Rep Type cannot be edited as Reps exist for this type",
                                         TRefusal::Error)};
    r.duplicate = DuplicateAnyCase("REPTYPE", "REPTYPE", "Sorry - This is a Duplicate Rep Type");
    r.deleteChecks = {SqlCheck("Select * from reps where REPTYPE = :id", "Sorry - There are existing Reps with this")};
    r.takeOldKey = okBeforeEdit;
    r.clearOldKey = okAfterInsert;
    Attach(tblREPTYPE, "REPTYPE", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("GRPCODE", "Tax Group");
    r.required = {{"GRPCODE", "Please enter the Tax Group code"}, {"DESCRPT", "Please enter the Description"}};
    r.duplicate = Duplicate("Select * from TAXGRPS where upper(GRPCODE) = :id");
    // A tax group can be referenced from four tables. The tax matrix holds it in two columns, so
    // its statement uses :id twice and both places need the key: a group "T1" found only in
    // ITEMGRP still blocks the delete.
    r.deleteChecks = {
        SqlCheck("Select * from Item where TAXGRP = :id", "Sorry - There are existing items with this Tax Group code"),
        SqlCheck("Select * from CUST where TAXGRP = :id",
                 "Sorry - There are existing Customers with this Tax Group code"),
        SqlCheck("Select * from SUPPLIER where TAXGRP = :id",
                 "Sorry - There are existing Suppliers with this Tax Group code"),
        SqlCheck("Select * from TAXTABLE where COMPGRP = :id or ITEMGRP = :id",
                 "Sorry - There are existing tax matrix records with this Tax Group code")};
    r.takeOldKey = okBeforeEdit | okAfterScroll;
    Attach(tblTAXGRPS, "TAXGRPS", std::move(r));
  }
  {
    TCodeTableRules r = TableRules("SHIPZONE", "Ship Zone");
    r.required = {{"SHIPZONE", "Please Enter the Ship Zone"}, {"DESCRIPT", "Please Enter the Description"}};
    // Uses both helper defaults: the general duplicates message and TRefusal::Error.
    r.duplicate = DuplicateAnyCase("SHIPZONES", "SHIPZONE");
    r.takeOldKey = okAfterEdit;
    r.clearOldKey = okAfterPost;
    Attach(tblSHIPZONES, "SHIPZONES", std::move(r));
  }

  // Opening comes last so that the table names and rules are set before any data is read. The
  // other attached tables and the lookup queries stay closed here.
  for (db::TTable* t : {&tblInventTypes, &tblSREGION, &tblWARRANTY, &tblNOTETYPE, &tblLEAD}) t->Open();
}

// Runs while all members still exist, before they are destroyed in reverse order of declaration.
// Keep this list equal to the one at the end of the constructor; tables opened elsewhere are not
// closed here.
TdmTblEdt::~TdmTblEdt() {
  for (db::TTable* t : {&tblInventTypes, &tblSREGION, &tblWARRANTY, &tblNOTETYPE, &tblLEAD}) t->Close();
}

}  // namespace core
