// brul_order_lines_demo OUTPUT.png
// The order and job form on the lines page of a sales order with three priced lines, on a fresh copy of the
// template databases, as Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/modules/program_state.h"

namespace order_lines_demo {

// The order itself is seeded without lines. The three lines are then entered through the form, so
// they pass through its own handling instead of being written to the table by SQL.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    // The pump has a list price of 245 and a fixed price of 229 for this customer, so the line
    // shows which of the two was used. INSTALL is a DESCRIPT row and not an ITEM, hence its
    // different line type below. SETUP is updated, not inserted, so it relies on a row that the
    // template already has, and it names the tax code GST inserted just before.
    for (const char* sql : {
             "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')",
             "INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('Harbour Marine Ltd', 'TRADE')",
             "INSERT INTO TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) VALUES ('GST', 'Goods and services', 15, 'F')",
             "UPDATE SETUP SET DEFJTAC = 'GST', MARGIN = 'T'",
             "INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, COST, UOM) VALUES ('PUMP-200', 'Bilge pump 200 l/min', 245, 120, 'EA')",
             "INSERT INTO ITEM (ITEMCODE, DESCRIPT, PRICE, COST, UOM) VALUES ('HOSE-25', 'Hose 25 mm reinforced', 6.4, 2.1, 'M')",
             "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (9002, 'HOSE-25', 6.4)",
             "INSERT INTO DESCRIPT (ID, DESCRIPT, UNITPRCE, UNITCOST, TYPES, UNIT) VALUES ('INSTALL', 'Installation labour', 85, 40, 'MISC', 'HR')",
             "INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE) VALUES (9001, 'Harbour Marine Ltd', 'PUMP-200', 229, 0, 'F', '2000-01-01')",
             "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, JOBNAME, CUSTNAME, SCUSTNAME, TAXACTC, CURRATE) VALUES "
             "('SO1042', 'SO', 'ORDERED', 'F', 'Pump refit, berth 12', 'Harbour Marine Ltd', 'Harbour Marine Ltd', 'GST', 1)",
             "INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) VALUES (500, 'SO1042', 1, 'Scheduled')",
         })
      company.Execute(sql);
    // These two are global settings, given their values before the form is created so that it
    // starts with them.
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    auto* form = ui::Create<sales::TfrmJobs>(&ui::Application());
    form->SetBounds(20, 20, 1180, 460);
    form->Show();
    // The boxes are ticked before the list is refreshed; the seeded order has status ORDERED.
    for (ui::TCheckBox* box : {form->dbcOrdered, form->dbcNew}) box->SetChecked(true);
    form->RefreshJobList();
    form->dbgJobsClick();
    form->tnJobs->UserSelectPage(form->tbsDetail);
    const struct {
      const char* type;
      const char* ref;
      double qty;
    } lines[] = {{"Stock", "PUMP-200", 2}, {"Stock", "HOSE-25", 12}, {"Descriptor", "INSTALL", 3.5}};
    // The type is written only when it is not Stock, so stock lines keep the type a new line
    // starts with. Comparing through std::string compares the text, where two plain pointers would
    // compare addresses.
    for (const auto& l : lines) {
      form->bbnAddLineClick();
      if (std::string(l.type) != "Stock") form->tblJobdet.FieldByName("LINETYPE").SetAsString(l.type);
      // Focus moves to each column before its value is set, as it would in typing, and the item
      // goes in before the quantity.
      form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
      form->tblJobdet.FieldByName("REFID").SetAsString(l.ref);
      form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
      form->tblJobdet.FieldByName("QTY").SetAsFloat(l.qty);
      // Saves the line before the next one is added.
      form->tblJobdet.Post();
    }
    form->tblJobdet.First();
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_order_lines_demo, Main);

}  // namespace order_lines_demo
