// brul_routing_gen_demo OUTPUT.png
// The "Routing Generator" limited to the work centres SAW and WELD and the subcontractor PLATERS (PAINT and
// HEATCO left out), with two processes already selected. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/bom/routing/routing_gen.h"

namespace routing_gen_demo {

// Creates in-house and outside work centres with their processes, loads the generator from them
// and then works its filters and selection as a user would. The records must be there before
// ResetAndLoad, which in turn must come before the filter names are looked up and the processes
// added. Run photographs the returned form and closes it.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    struct Centre {
      const char *name, *outside, *supplier;
    };
    for (const Centre& c : {Centre{"SAW", "F", ""}, Centre{"WELD", "F", ""}, Centre{"PAINT", "F", ""},
                            Centre{"PLATERS", "T", "Platers Ltd"}, Centre{"HEATCO", "T", "Heat Treaters"}})
      db.Execute(std::string("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES ('") +
                 c.name + "', '" + c.outside + "', 'T', '" + c.supplier + "')");
    // An empty machine is written as NULL in the statement below, not as an empty string; CUT gets
    // 'BANDSAW-1' and MIG gets NULL.
    struct Process {
      const char *centre, *id, *descr, *machine;
      double setup, partsHour;
    };
    for (const Process& p : {Process{"SAW", "CUT", "Cut to length", "BANDSAW-1", 0.5, 30},
                             Process{"SAW", "MITRE", "Mitre cut both ends", "MITRE-1", 0.75, 12},
                             Process{"WELD", "MIG", "MIG weld frame", "", 1.25, 6},
                             Process{"WELD", "TACK", "Tack and square", "", 0.25, 20},
                             Process{"PAINT", "POWDER", "Powder coat", "", 0.75, 20},
                             Process{"PAINT", "PRIME", "Prime", "", 0.5, 25}})
      db.Execute(std::string("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, "
                             "MACHINESID, SETUPHOURS, PARTSHOUR, UTILIZATION, BACKFLUSH, QTYDAYS) VALUES ('") +
                 p.centre + "', '" + p.id + "', '" + p.descr + "', 'T', " +
                 (*p.machine ? "'" + std::string(p.machine) + "'" : std::string("NULL")) + ", " +
                 std::to_string(p.setup) + ", " + std::to_string(p.partsHour) + ", 1, 'T', 1)");
    // Only the first entry spells out std::tuple; it fixes the element type to which the braced
    // entries are converted. All three processes share the same price and cost.
    for (auto [centre, id, descr] : {std::tuple{"PLATERS", "ZINC", "Zinc plate"}, {"PLATERS", "CHROME", "Chrome"},
                                     {"HEATCO", "HARDEN", "Harden and temper"}})
      db.Execute(std::string("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, "
                             "SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, COST, LEADTIME) VALUES ('") +
                 centre + "', '" + id + "', '" + descr + "', 'T', 1.85, 'EA', 1, 1.85, 3)");
    auto* form = ui::Create<bom::TFrmRoutingGen>(&ui::Application());
    form->ResetAndLoad();
    // A click flips the limit box, so it is clicked only while unchecked: ticking SAW turns the
    // limit on, and ticking WELD leaves it on. The name itself is toggled without such a check, so
    // a second tick of the same name would take it out again.
    auto tick = [form](bom::TRoutGenGroup group, const char* name) {
      bom::TRoutGenFilter& f = form->Filter(group);
      if (!f.LimitBox->Checked()) f.LimitBox->UserClick();
      f.Names->UserToggle(f.Names->Items().IndexOf(name));
    };
    tick(bom::TRoutGenGroup::rggWorkCenter, "SAW");
    tick(bom::TRoutGenGroup::rggWorkCenter, "WELD");
    tick(bom::TRoutGenGroup::rggSubcontractor, "PLATERS");
    // AddCurrentProcess works on the row Locate has found, and a process that is not available is
    // passed over. The id alone is enough for the search because CUT and MIG each occur at one
    // work centre only.
    for (const char* process : {"CUT", "MIG"})
      if (form->dxAvailable.Locate("PROCESS_ID", std::string(process))) form->AddCurrentProcess();
    form->Show();
    return form;
  });
}

// The macro defines a static variable with a fixed name, so it can be used once in this namespace
// within a source file.
BRUL_SCREEN_DEMO(brul_routing_gen_demo, Main);

}  // namespace routing_gen_demo
