// brul_routing_costs_demo OUTPUT.png
// The "Routing Costs Inquiry" of a bracket's revision for 25 pieces: cutting, welding and painting in house,
// zinc plating subcontracted, in total costs with the subcontract sequence shown. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/bom/routing/routing_costs_inq.h"

namespace routing_costs_demo {

// Builds a small chain of records and runs the inquiry on it: the item BRK-200, its list 701,
// revision 801 of that list and four stages that refer to the revision and to work centres by
// name. Everything is inserted before the form is created, and the inquiry is set, run and given
// its run size before the form is shown. Run then takes the picture and closes the form.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // MATCHING makes this overwrite a USD row the template may already hold, where a plain INSERT
    // could fail on a duplicate key. The shop rates below are written in the same way.
    db.Execute("UPDATE OR INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', "
               "'US Dollar', 'Y', '$') MATCHING (CURCODE)");
    db.Execute("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
               "VALUES (1, 42, 18) MATCHING (BOMDEFAULT_ID)");
    // The values are given by position, so two factors in the wrong order would still compile:
    // WELD has 1.2 for setup, 1.25 for labor and 1.5 for overhead.
    struct Centre {
      const char* name;
      const char* outside;
      double setup, labor, oh;
    };
    // The statement is joined from text, so a name must not contain a single quote. The outside
    // centre PLATERS has no factors of its own.
    for (const Centre& c : {Centre{"SAW", "F", 1, 1, 1}, Centre{"WELD", "F", 1.2, 1.25, 1.5},
                            Centre{"PAINT", "F", 1, 0.9, 1.2}, Centre{"PLATERS", "T", 0, 0, 0}})
      db.Execute(std::string("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, WC_COSTFACTOR_SETUP, "
                             "WC_COSTFACTOR_LABOR, WC_COSTFACTOR_OH) VALUES ('") +
                 c.name + "', '" + c.outside + "', 'T', " + std::to_string(c.setup) + ", " + std::to_string(c.labor) +
                 ", " + std::to_string(c.oh) + ")");
    db.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS, STDCOSTQTY) VALUES ('BRK-200', "
               "'Wall bracket 200 mm', 'EA', 'M', 'Active', 50)");
    db.Execute("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (701, 'BRK-200', "
               "'Wall bracket 200 mm', 'A', 'B')");
    // METHOD 'A' has to be the code passed to SetInquiry and matches the DEFAULTMETHOD of list
    // 701.
    db.Execute("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
               "(801, 701, 'A', 'C', 1, 'BRK-200', 'Rev A')");
    struct Stage {
      int uid;
      const char *stage, *centre, *process, *outside;
      double setup, partsHour, utilization, cost;
    };
    // In-house stages carry hours and rates with a cost of 0; the subcontracted one is the
    // reverse, with no hours and a cost of 1.85. The sequence numbers are text of equal length, so
    // "010" to "040" also sort correctly as text.
    for (const Stage& s : {Stage{901, "010", "SAW", "CUT", "F", 0.5, 30, 0.9, 0},
                           Stage{902, "020", "WELD", "MIG", "F", 1.25, 6, 0.85, 0},
                           Stage{903, "030", "PLATERS", "ZINC", "T", 0, 0, 1, 1.85},
                           Stage{904, "040", "PAINT", "POWDER", "F", 0.75, 20, 1, 0}})
      db.Execute("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, SETUPHOURS, "
                 "PARTSHOUR, UTILIZATION, COST) VALUES (" + std::to_string(s.uid) + ", 801, '" + s.stage + "', '" +
                 s.centre + "', '" + s.process + "', '" + s.outside + "', " + std::to_string(s.setup) + ", " +
                 std::to_string(s.partsHour) + ", " + std::to_string(s.utilization) + ", " + std::to_string(s.cost) +
                 ")");
    auto* form = ui::Create<bom::TFrmBomRoutingCostsInquiry>(&ui::Application());
    form->SetBounds(10, 10, 1900, 360);
    // The run of 25 pieces differs on purpose from the item's STDCOSTQTY of 50, so the two
    // quantities can be told apart.
    form->SetInquiry("BRK-200", "A", 25);
    form->RunInquiry();
    form->LoadRunSize();
    form->Show();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_routing_costs_demo, Main);

}  // namespace routing_costs_demo
