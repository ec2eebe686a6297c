// brul_work_center_demo OUTPUT.png
// The "Work Centers" screen on its "Processes" page: the saw centre's cutting processes with their routing values,
// the traveller notes of the first, and shop rates of $42.00 and $18.00. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/bom/workcentres/work_center_form.h"

namespace work_center_demo {

// Seeds shop rates, two work centres, a machine and their processes, then opens the Work Centers
// form on its Processes page for screen_demo::Run. Rows are inserted from the referred to the
// referring: centres before the machine, and the machine before the processes that name it. The
// form is opened last, and its activation and page-change handlers are called directly.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // MATCHING updates the row if the database already has this currency and inserts it otherwise,
    // so the demo does not depend on what the template holds.
    db.Execute("UPDATE OR INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', "
               "'US Dollar', 'Y', '$') MATCHING (CURCODE)");
    // Same approach by id: row 1 ends up with the rates 42 and 18 whether or not it was there.
    db.Execute("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
               "VALUES (1, 'A', 42, 18) MATCHING (BOMDEFAULT_ID)");
    // The first entry spells out std::tuple and the second takes its type from it, so the factors
    // have to be doubles: a plain 1 in the first entry would make that column an int.
    for (auto [name, descr, setup, labour, oh] : {std::tuple{"SAW", "Saw shop", 1.0, 1.0, 1.0},
                                                  {"WELD", "Welding bay", 1.2, 1.25, 1.5}})
      db.Execute(std::string("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE, "
                             "WC_COSTFACTOR_SETUP, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_OH) VALUES ('") +
                 name + "', '" + descr + "', 'F', 'T', " + std::to_string(setup) + ", " + std::to_string(labour) +
                 ", " + std::to_string(oh) + ")");
    db.Execute("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME, DESCRIPT, MCHN_ACTIVE) VALUES ('BANDSAW-1', 'SAW', "
               "'Band saw', 'T')");
    struct Process {
      const char *id, *descr, *machine;
      double setup, partsHour, utilization;
      const char* backflush;
      double days;
    };
    // DEBURR has an empty machine, which is written as NULL instead of an empty string, so it
    // refers to no machine at all. std::to_string writes the doubles with six decimals, 0.75 as
    // 0.750000.
    for (const Process& p : {Process{"CUT", "Cut to length", "BANDSAW-1", 0.5, 30, 1, "T", 0},
                             Process{"MITRE", "Mitre cut both ends", "BANDSAW-1", 0.75, 12, 1, "T", 1},
                             Process{"DEBURR", "Deburr the cut ends", "", 0.1, 60, 2, "F", 0}})
      db.Execute(std::string("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, "
                             "MACHINESID, SETUPHOURS, PARTSHOUR, UTILIZATION, BACKFLUSH, QTYDAYS, TRAVL_NOTES) VALUES "
                             "('SAW', '") +
                 p.id + "', '" + p.descr + "', 'T', " + (*p.machine ? "'" + std::string(p.machine) + "'" : "NULL") +
                 ", " + std::to_string(p.setup) + ", " + std::to_string(p.partsHour) + ", " +
                 std::to_string(p.utilization) + ", '" + p.backflush + "', " + std::to_string(p.days) +
                 ", 'Check the blade before each batch.')");
    // WELD gets a process of its own with only id and description, leaving its routing values
    // unset.
    db.Execute("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE) VALUES ('WELD', "
               "'MIG', 'MIG weld', 'T')");
    bom::TFrmWorkCenter* form = bom::TFrmWorkCenter::ShowWorkCenters();
    form->SetBounds(10, 10, 1100, 620);
    form->FormActivate();
    form->pgcMain->SetActivePage(form->tbsProcess);
    form->PageChanged();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_work_center_demo, Main);

}  // namespace work_center_demo
