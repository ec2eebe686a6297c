// brul_where_used_demo OUTPUT.png
// The where-used window of a bought-in bearing on its "Tree View" page: the bills on the paths from it up to
// the two top products, opened along the paths, the bearing's first use selected and drawn out. Runs under
// any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/bom/usage/where_used_bom.h"

namespace where_used_demo {

// Builds a small product structure and opens the where-used window on BRG-6204 for
// screen_demo::Run. Items come first, then a bill with one method for each made item, then the
// component lines that join them. The window is about the uses of the bearing in those lines, so
// they are all stored before ShowForItem is called.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& db) -> ui::TForm* {
    struct Item {
      const char *code, *descript, *morp;
    };
    const Item items[] = {{"BRG-6204", "Ball bearing 6204", "P"}, {"SH-20", "Drive shaft 20 mm", "M"},
                          {"GB-100", "Gearbox 100", "M"},         {"PMP-300", "Pump unit 300", "M"},
                          {"MX-50", "Mixer 50", "M"},             {"BLT-M8", "Bolt M8 x 30", "P"},
                          {"HSG-100", "Gearbox housing", "P"}};
    // The texts are joined straight into the SQL, so an item's fields must not contain an
    // apostrophe.
    for (const Item& i : items)
      db.Execute(std::string("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, ITEMSTATUS) VALUES ('") + i.code +
                 "', '" + i.descript + "', 'EA', '" + i.morp + "', 'Active')");
    int n = 0;
    for (const char* bill : {"SH-20", "GB-100", "PMP-300", "MX-50"}) {
      // Each bill gets a pair of numbers, from 701 and 801 for SH-20 to 704 and 804 for MX-50. The
      // lines below refer to the second number, so reordering the bills would attach them to the
      // wrong ones.
      const std::string lno = std::to_string(700 + ++n), mno = std::to_string(800 + n);
      db.Execute(std::string("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (") +
                 lno + ", '" + bill + "', 'Bill', 'A', 'B')");
      db.Execute("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) "
                 "VALUES (" + mno + ", " + lno + ", 'A', 'C', 1, '" + bill + "', 'Rev A')");
    }
    struct Line {
      int dno, mno;
      const char *parent, *item;
      int line;
    };
    // Three paths lead up from the bearing: SH-20, GB-100, PMP-300; then SH-20, MX-50; and GB-100,
    // PMP-300. HSG-100 and BLT-M8 are side components that lie on none of them.
    const Line lines[] = {{1, 801, "SH-20", "BRG-6204", 10},  {2, 802, "GB-100", "HSG-100", 10},
                          {3, 802, "GB-100", "SH-20", 20},    {4, 802, "GB-100", "BRG-6204", 30},
                          {5, 802, "GB-100", "BLT-M8", 40},   {6, 803, "PMP-300", "GB-100", 10},
                          {7, 803, "PMP-300", "BLT-M8", 20},  {8, 804, "MX-50", "SH-20", 10}};
    for (const Line& l : lines)
      db.Execute("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, "
                 "DESCRIPT) VALUES (" + std::to_string(l.dno) + ", " + std::to_string(l.mno) + ", '" + l.parent +
                 "', 'A', '" + l.item + "', 'S', 'Input', " + std::to_string(l.line) + ", 1, 'Line')");
    bom::TFrmWhereUsedBom::ShowForItem(bom::WhereUsedClassOf<bom::TFrmWhereUsedBomPickable>(), "BRG-6204");
    bom::TFrmWhereUsedBom* form = bom::TFrmWhereUsedBom::Instance();
    form->SetBounds(40, 40, 900, 560);
    form->pgcWhereUsed->SetActivePage(form->tbsTreeView);
    // Called directly because the page was set from code, not clicked.
    form->PageChanged();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_where_used_demo, Main);

}  // namespace where_used_demo
