// The field lists of the two imports with their Info texts, and the messages of
// the error list.
#include <map>

#include "apps/brulrpt/bom_import_window.h"

namespace brulrpt {

namespace {

// Builds one row of a field list. The rows below pass a positive length for "C" fields and 0 for
// "N" and "M" ones. The limit is also written by hand in the rules text, as with REVISION: 20
// here, "20-character" there. Nothing ties the two, so change both together; the same goes for
// required and the opening "Required field" or "Optional field".
TBomImportFieldRow Row(const char* caption, const char* name, const char* type, int length, bool required,
                       const char* title, const char* rules) {
  TBomImportFieldRow r;
  r.Caption = caption;
  r.FieldName = name;
  r.Type = type;
  r.Length = length;
  r.Required = required;
  // Title and rules are parted by two bare carriage returns, as in "BOM TYPE\r\rOptional field.
  // ...". Making title a std::string first is what allows the +, since two char pointers cannot be
  // added.
  r.Info = std::string(title) + "\r\r" + rules;
  return r;
}

// The columns that name the bill, shared so that both imports open with the same fields. The order
// matters: BomImportFieldRows reaches BOM Type as index 1, and a row put in before it would send
// the phantom remark to the wrong field. Each call builds fresh rows, so a caller may edit its
// list without touching the other import's.
std::vector<TBomImportFieldRow> ParentRows() {
  return {
      Row("BOM Parent", "PITEMCODE", "C", 30, true, "BOM PARENT",
          "Required field.  30-character alphanumeric.  Cannot be blank or "
          "null.  The item ID of the bill's parent: "
          "it must already exist in the stock Items table (not as a "
          "descriptor) with its Mfg/Purch setting \"M\"."),
      Row("BOM Type", "BOM_TYPE", "C", 1, false, "BOM TYPE",
          "Optional field.  1-character alphanumeric.  \"B\" bill of material, "
          "\"P\" phantom, \"F\" batch.  When "
          "blank or not imported, \"B\".  Taken from the bill's first record; "
          "a parent that already has a bill "
          "keeps its own type."),
      Row("Revision", "REVISION", "C", 20, false, "REVISION",
          "Optional field.  20-character alphanumeric.  The revision level of "
          "the bill.  When blank or not "
          "imported, the parent's default revision while it is still empty, "
          "else the company's default revision."),
  };
}

}  // namespace

// Gives the field list of one import, chosen by an exact, case-sensitive match. "BOMIMP" yields 11
// rows, 3 for the parent and 8 for the component line; "IMPROUT" yields 19, 3 for the parent and
// 16 for the operation. Another mode passes both branches and returns an empty list instead of
// throwing, so a new import needs its own branch here.
std::vector<TBomImportFieldRow> BomImportFieldRows(const std::string& mode) {
  std::vector<TBomImportFieldRow> rows;
  if (mode == "BOMIMP") {
    // STAGEID occurs in both imports with different duties. For a component it is optional and
    // points to a sequence that the routing already has; in the routing import it is required,
    // because there it defines the sequence.
    rows = ParentRows();
    // The temporary vector lives until the loop ends. Its elements are not const, so std::move can
    // hand their strings over; the elements of a bare initializer list are const and would be
    // copied. The rows land behind the parent rows in the order written here.
    for (TBomImportFieldRow& r : std::vector<TBomImportFieldRow>{
             Row("Component", "CITEMCODE", "C", 30, true, "COMPONENT",
                 "Required field.  30-character alphanumeric.  Cannot be blank "
                 "or null.  A stock item or a descriptor "
                 "that already exists; not a CTO (make-to-order) item."),
             Row("Line No", "LINNO", "N", 0, false, "LINE NO",
                 "Optional field.  Numeric.  The order in which the lines show "
                 "and print.  When not imported the lines "
                 "are numbered 10, 20, 30 ... in file order within each bill; "
                 "blank or not a number gives 0.  Cannot "
                 "be negative."),
             Row("Sequence", "STAGEID", "C", 10, false, "SEQUENCE",
                 "Optional field.  10-character alphanumeric.  The routing "
                 "sequence the component is used at; it must "
                 "already exist in the revision's routing, so import routings "
                 "first.  Not allowed on a phantom bill."),
             Row("Type (S/D)", "INVTYPE", "C", 1, false, "TYPE (S/D)",
                 "Optional field.  1-character alphanumeric.  \"S\" stock "
                 "item, \"D\" descriptor.  When blank or not "
                 "imported, the component is looked up in the stock Items "
                 "table first, then in the Descriptors table."),
             Row("Usage Qty", "USAGE", "N", 0, true, "USAGE QTY",
                 "Required field.  Numeric.  Must be greater than 0.  The "
                 "quantity per unit of the parent, or per job "
                 "when the quantity is fixed."),
             Row("Fixed Qty (T/F)", "FIXORVAR", "C", 1, false, "FIXED QTY (T/F)",
                 "Optional field.  1-character alphanumeric.  \"T\" a fixed "
                 "quantity per job, \"F\" variable.  When "
                 "blank or not imported, variable."),
             Row("Overage %", "SCRPERCE", "N", 0, false, "OVERAGE %",
                 "Optional field.  Numeric, 0 to 100.  5.5 means 5.5 %.  When "
                 "blank or not imported, 0."),
             Row("Notes", "NOTES", "M", 0, false, "NOTES", "Optional field.  Memo.  Remarks of the bill line."),
         })
      rows.push_back(std::move(r));
  } else if (mode == "IMPROUT") {
    rows = ParentRows();
    // Index 1 is BOM Type, as ParentRows orders it. The remark goes with message 65 and concerns
    // routings alone, so it is added to this list and not to the shared text.
    rows[1].Info += "  A phantom bill takes no routing.";
    // In-house and subcontract sequences share this list, and the work center decides which kind a
    // record is; data of the wrong kind is what messages 57 and 58 are worded for. The days
    // therefore come twice, QTYDAYS defaulting to 0 and LEADTIME to the work center's lead time.
    // The price text works both ways: a multiplier of 4 and an imported price of 2.5 make a cost
    // of 10, while without a price a work center cost of 10 gives 10 / 4 = 2.5.
    for (TBomImportFieldRow& r : std::vector<TBomImportFieldRow>{
             Row("Sequence", "STAGEID", "C", 10, true, "SEQUENCE",
                 "Required field.  10-character alphanumeric.  Cannot be blank "
                 "or null.  The operation's ID; it may "
                 "occur only once per routing."),
             Row("Process ID", "PROCESS_ID", "C", 20, false, "PROCESS ID",
                 "Optional field.  20-character alphanumeric.  The process of "
                 "the sequence, which must be set up for "
                 "the work center.  When blank or not imported, the company's "
                 "default process."),
             Row("Description", "DESCRIPT_2", "C", 50, false, "DESCRIPTION",
                 "Optional field.  50-character alphanumeric.  When blank or "
                 "not imported, the sequence ID."),
             Row("Work Center", "WORKCENTERNAME", "C", 12, true, "WORK CENTER",
                 "Required field.  12-character alphanumeric.  Cannot be blank "
                 "or null.  An existing, active work "
                 "center; a subcontract work center makes the sequence a "
                 "subcontract one."),
             Row("Machine ID", "MACHINESID", "C", 20, false, "MACHINE ID",
                 "Optional field.  20-character alphanumeric.  In-house "
                 "sequences only; a machine assigned to the work "
                 "center."),
             Row("Setup Hours", "SETUPHOURS", "N", 0, false, "SETUP HOURS",
                 "Optional field.  Numeric, not negative.  In-house sequences "
                 "only.  When blank or not imported, the "
                 "work center's value for the process."),
             Row("Items / Process", "UTILIZATION", "N", 0, false, "ITEMS / PROCESS",
                 "Optional field.  A whole number, not negative.  In-house "
                 "sequences only.  When blank or not "
                 "imported, the work center's value for the process."),
             Row("Processes / Hour", "PARTSHOUR", "N", 0, false, "PROCESSES / HOUR",
                 "Optional field.  Numeric, not negative.  In-house sequences "
                 "only.  When blank or not imported, the "
                 "work center's value for the process."),
             Row("Hours Type", "BACKFLUSH", "C", 8, false, "HOURS TYPE",
                 "Optional field.  8-character alphanumeric, \"Standard\" or "
                 "\"Actual\".  In-house sequences only.  "
                 "When blank or not imported, \"Standard\"."),
             Row("Days to Next", "QTYDAYS", "N", 0, false, "DAYS TO NEXT",
                 "Optional field.  Numeric; negatives are allowed.  In-house "
                 "sequences only.  When blank or not "
                 "imported, 0."),
             Row("Traveler Notes", "NOTES_2", "M", 0, false, "TRAVELER NOTES",
                 "Optional field.  Memo.  Remarks of the sequence, printed on "
                 "the job traveler."),
             Row("Subcontract: Supp Price", "SUPPPRICE", "N", 0, false, "SUBCONTRACT: SUPP PRICE",
                 "Optional field.  Numeric, not negative.  Subcontract "
                 "sequences only.  When imported, the cost is the "
                 "multiplier times this price; when not, the price is the work "
                 "center's cost over the multiplier."),
             Row("Subcontract: Supp UM", "SUPPUOM", "C", 8, false, "SUBCONTRACT: SUPP UM",
                 "Optional field.  8-character alphanumeric.  Subcontract "
                 "sequences only.  When blank or not imported, "
                 "the parent item's unit of measure."),
             Row("Subcontract: Multiplier", "SUPPMULTIPLIER", "N", 0, false, "SUBCONTRACT: MULTIPLIER",
                 "Optional field.  Numeric, greater than 0.  Subcontract "
                 "sequences only.  When not imported, 1."),
             Row("Subcontract: Days to Next", "LEADTIME", "N", 0, false, "SUBCONTRACT: DAYS TO NEXT",
                 "Optional field.  Numeric; negatives are allowed.  "
                 "Subcontract sequences only.  When blank or not "
                 "imported, the work center's lead time for the process."),
             Row("Subcontract: PO Notes", "PONOTES", "M", 0, false, "SUBCONTRACT: PO NOTES",
                 "Optional field.  Memo.  Subcontract sequences only; remarks "
                 "printed on purchase orders."),
         })
      rows.push_back(std::move(r));
  }
  return rows;
}

// Turns an error's number into its text. Number 53 is put together from the error's own fields,
// the others come from the table, and a number found in neither gives an empty string, so a new
// ENum shows no text until it is entered here.
std::string BomImportMessage(const TBomImportError& error) {
  // Built on the first call and only read afterwards. Gaps in the numbers, such as 12 or 44, have
  // no text. One field can own several numbers, one for each way it fails: Items/Process has 28
  // for not valid, 34 for negative and 35 for decimals, in line with the "whole number, not
  // negative" of its Info text. Keep the two in step when a rule changes. A number listed twice
  // would still compile and keep just one of its texts.
  static const std::map<int, const char*> messages = {
      {1, "BOM Parent is blank"},
      {2, "BOM Parent does not exist in Items master table"},
      {3, "BOM already exists for parent/revision"},
      {4, "Usage qty cannot be 0 or negative"},
      {5, "Usage qty is not a valid number"},
      {6, "Overage percentage is not a valid number"},
      {7, "Line no. is not a valid number"},
      {8, "Component in mult tables (SD) - check type after import"},
      {9, "Component item ID is blank"},
      {10, "Component s/be stock item but not in stock items table"},
      {11, "Component s/be descriptor but not in descriptors table"},
      {13, "Component does not exist"},
      {14, "Component type is not valid"},
      {17, "Fixed Qty setting is invalid"},
      {22, "Work Center ID is not valid."},
      {23, "Machine ID is not valid (not assigned to the WC)."},
      {27, "Setup Hours is not valid."},
      {28, "Items/Process is not valid."},
      {29, "Processes/Hour is not valid."},
      {30, "Days to Next is not valid."},
      {31, "Days to Next (Subcontract) is not valid."},
      {33, "Setup Hours cannot be negative."},
      {34, "Items/Process cannot be negative."},
      {35, "Items/Process cannot have decimals."},
      {36, "Processes/Hour cannot be negative."},
      {40, "Hours Type setting must be \"Standard\" or \"Actual\"."},
      {42, "Sequence not found in routing"},
      {43, "Routing exists for parent/revision - will not reimport"},
      {45, "Sequence cannot be blank"},
      {47, "Sequence occurs more than once in the routing"},
      {48, "Unable to commit import transaction - no data written."},
      {49, "Unable to roll back import transaction."},
      {50, "Parent item \"Mfg/Purch\" setting must be \"M\""},
      {54, "Line no. cannot be negative"},
      {55, "Overage % cannot be negative and must be <= 100"},
      {56, "Work Center cannot be blank"},
      {57, "Sequence with subcontract WC has in-house data"},
      {58, "Sequence with in-house WC has subcontract data"},
      {59, "Subcontract: Supp Price is invalid"},
      {60, "Subcontract: Supp Price cannot be negative"},
      {62, "Subcontract: Multiplier is invalid"},
      {63, "Subcontract: Multiplier cannot be zero or negative"},
      {64, "BOM Type is not valid"},
      {65, "Routing import not allowed for phantom BOMs"},
      {66, "BOM Component of phantom BOM cannot have a sequence"},
      {67, "Process ID is not specified for Work Center"},
      {68, "Work Center is not active"},
      {71, "Circular BOM reference was found"},
      {72, "Error while turning on lead days auto-calc"},
      {74, "Component cannot be a CTO item."},
  };
  // Handled before the lookup because the text depends on the field and its limit, which a fixed
  // table cannot hold. BadFieldDesc "Revision" with MaxLength 20 gives "Data too long for:
  // Revision (Max=20)".
  if (error.ENum == 53)
    return "Data too long for: " + error.BadFieldDesc + " (Max=" + std::to_string(error.MaxLength) + ")";
  // The map is const, so operator[], which inserts on a miss, is not available; find reports the
  // miss instead.
  auto it = messages.find(error.ENum);
  return it != messages.end() ? it->second : std::string();
}

}  // namespace brulrpt
