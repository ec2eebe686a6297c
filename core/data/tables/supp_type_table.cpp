/*
 * Describes the guard for the supplier-type code table as one set of rules, which the constructor
 * hands to Attach; the destructor closes the table.
 */
#include "core/data/tables/supp_type_table.h"

namespace core {

TdmSuppTypeTable::TdmSuppTypeTable() : tblSUPPTYPE("tblSUPPTYPE") {
  TCodeTableRules r;
  r.keyField = "SUPPTYPE";
  r.labels = {{"SUPPTYPE", "Supplier Type"}, {"DESCRPT", "Description"}};
  r.required = {{"SUPPTYPE", "Please enter the Supplier Type."}, {"DESCRPT", "Please enter the Type Description"}};
  r.unchanged = TUnchangedKey::Equal;
  r.renameChecks = {SqlCheck("select DEFSUPPTP from SETUP where DEFSUPPTP = :id",
                             "Sorry - You cannot make changes to the default supplier type from within this wizard")};
  // The query upper-cases the stored code, so a stored "Local" is counted as a duplicate when the
  // id is LOCAL.
  r.duplicate = SqlCheck("select count(*) as iCount from SUPPTYPE where upper(SUPPTYPE) = :id",
                         "Sorry - Duplicates are not allowed", TRefusal::Box, true);
  r.quotes = TQuoteReplacement::AfterTests;
  r.deleteChecks = {UsedExactlyByCheck("SUPPLIER", "TYPES", "Sorry - There are existing suppliers with this supplier type")};
  r.takeOldKey = okBeforeEdit | okAfterScroll;
  r.clearOldKey = okNewRecord;
  // The rules are moved into Attach here, so a rule set on r after this line would not reach the
  // guard.
  Attach(tblSUPPTYPE, "SUPPTYPE", std::move(r));
}

TdmSuppTypeTable::~TdmSuppTypeTable() { tblSUPPTYPE.Close(); }

}  // namespace core
