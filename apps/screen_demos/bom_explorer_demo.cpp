// brul_bom_explorer_demo OUTPUT.png
// The "BOM Explorer" on a bracket's current revision with its routing list focused: cutting, welding and
// painting in house and zinc plating subcontracted, each with its work-centre rates and its set-up, labour,
// overhead and subcontract costs. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/bom/editor/bom_explorer.h"

namespace bom_explorer_demo {

// Fills a demo database with one manufactured item, its revision, routing stages and components,
// then opens the explorer and walks its tree to the routing list. The rows hang together by
// number: list 701 owns revision 801, and the stages and components refer to 801. The rows are
// inserted before the tree is loaded, and the finished form is returned to screen_demo::Run.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    // Matching on the key replaces a currency row that is already there, where a plain insert
    // would add a second one or fail. The defaults row below is written in the same way.
    db.Execute("UPDATE OR INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', "
               "'US Dollar', 'Y', '$') MATCHING (CURCODE)");
    db.Execute("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
               "VALUES (1, 'A', 42, 18) MATCHING (BOMDEFAULT_ID)");
    struct Centre {
      const char* name;
      const char* outside;
      double setup, labor, oh;
    };
    // The outside flag must agree with the stages below: PLATERS is the one centre marked "T", and
    // its cost factors are zero because its work is bought in.
    for (const Centre& c : {Centre{"SAW", "F", 1, 1, 1}, Centre{"WELD", "F", 1.2, 1.25, 1.5},
                            Centre{"PAINT", "F", 1, 0.9, 1.2}, Centre{"PLATERS", "T", 0, 0, 0}})
      db.Execute(std::string("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE, WC_COSTFACTOR_SETUP, "
                             "WC_COSTFACTOR_LABOR, WC_COSTFACTOR_OH) VALUES ('") +
                 c.name + "', '" + c.outside + "', 'T', " + std::to_string(c.setup) + ", " + std::to_string(c.labor) +
                 ", " + std::to_string(c.oh) + ")");
    db.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS, STDCOSTQTY, COST) VALUES ('BRK-200', "
               "'Wall bracket 200 mm', 'EA', 'M', 'Active', 50, 14.6)");
    db.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS, COST) VALUES ('STL-40', "
               "'Steel flat 40 x 4', 'M', 'P', 'Active', 3.2)");
    db.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS, COST) VALUES ('BLT-M8', "
               "'Bolt M8 x 20', 'EA', 'P', 'Active', 0.12)");
    // DEFAULTMETHOD 'A' names the method of the revision inserted next, which points back here
    // through BOMLNO 701.
    db.Execute("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (701, 'BRK-200', "
               "'Wall bracket 200 mm', 'A', 'B')");
    db.Execute("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
               "(801, 701, 'A', 'C', 1, 'BRK-200', 'Rev A')");
    struct Stage {
      int uid;
      const char *stage, *centre, *process, *outside, *descript;
      double setup, partsHour, utilization, cost;
    };
    // In-house stages carry set-up hours and parts per hour with a cost of zero. The plating stage
    // is the reverse: no hours, and a cost of 1.85.
    for (const Stage& s : {Stage{901, "010", "SAW", "CUT", "F", "Cut to length", 0.5, 30, 0.9, 0},
                           Stage{902, "020", "WELD", "MIG", "F", "Weld gusset", 1.25, 6, 0.85, 0},
                           Stage{903, "030", "PLATERS", "ZINC", "T", "Zinc plate", 0, 0, 1, 1.85},
                           Stage{904, "040", "PAINT", "POWDER", "F", "Powder coat", 0.75, 20, 1, 0}})
      db.Execute("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, DESCRIPT, WORKCENTERNAME, PROCESS_ID, ISOUTSIDE, "
                 "SETUPHOURS, PARTSHOUR, UTILIZATION, COST) VALUES (" + std::to_string(s.uid) + ", 801, '" + s.stage +
                 "', '" + s.descript + "', '" + s.centre + "', '" + s.process + "', '" + s.outside + "', " +
                 std::to_string(s.setup) + ", " + std::to_string(s.partsHour) + ", " +
                 std::to_string(s.utilization) + ", " + std::to_string(s.cost) + ")");
    // STAGEID holds the stage's text code, not its STAGEUID: '010' ties the steel to cutting
    // (901), and '020' below ties the bolts to welding (902).
    db.Execute("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, "
               "FIXORVAR, STAGEID) VALUES (951, 801, 'BRK-200', 'A', 'STL-40', 'S', 'Input', 10, 0.45, 'V', '010')");
    db.Execute("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, "
               "FIXORVAR, STAGEID) VALUES (952, 801, 'BRK-200', 'A', 'BLT-M8', 'S', 'Input', 20, 2, 'V', '020')");
    auto* form = ui::Create<bom::TFrmBomExplorer>(&ui::Application());
    form->SetBounds(10, 10, 1260, 520);  // whole on a screen 1280 pixels wide
    form->ReloadTree();
    form->Show();
    // Down to the revision's routing list, as a user would click through the tree.
    coreui::TTreeViewNdClss* view = form->FraBomTree->TreeView();
    ui::TTreeNode* node = view->TopCount() > 0 ? view->TopItem(0) : nullptr;
    // Each round goes one level down, from the top node to the first child whose text starts with
    // the prefix. The middle prefix, "A - ", picks the revision by its method letter.
    for (const std::string prefix : {"Revision", "A - ", "Routing"}) {
      if (!node) break;
      // Expanded before its children are counted, so the search also works if the tree fills a
      // node only when it is opened.
      view->UserExpand(node);
      ui::TTreeNode* next = nullptr;
      // The loop stops at the first match because next is then set. If no child matches, next
      // stays null and the walk ends at the check above.
      for (int i = 0; i < node->Count() && !next; ++i)
        if (node->Item(i)->Text().rfind(prefix, 0) == 0) next = node->Item(i);
      node = next;
    }
    // Node is null if a level was not found; the form is then shown without this selection.
    if (node) view->UserSelect(node);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_bom_explorer_demo, Main);

}  // namespace bom_explorer_demo
