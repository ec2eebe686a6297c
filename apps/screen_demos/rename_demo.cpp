// brul_rename_demo OUTPUT.png
// The Item ID Change screen with a few changes in its history, as Qt shows it. Runs under any Qt platform
// (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/admin/rename/rename_screens.h"

namespace rename_demo {

int Main(int argc, char** argv) {
  static admin::TfrmRenameItem* form = nullptr;
  const int status = screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (11, 'ANN', 'Ann', 'Lee')");
    company.Execute("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (12, 'BOB', 'Bob', 'Hart')");
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT-M8X40', 'Hex bolt M8 x 40')");
    const char* rows[][4] = {{"1", "BRKT-01", "BRACKET-STEEL-01", "11"},
                             {"2", "bolt m8", "BOLT-M8", "12"},
                             {"3", "BOLT-M8", "BOLT-M8X40", "11"},
                             {"4", "WASHER10", "WASHER-M10", "12"}};
    for (const auto& r : rows)
      company.Execute("INSERT INTO ITEMRENAMEHIST (ITEMRENAMEHIST_ID, ITEMRENAMEHIST_OLDITEMID, "
                      "ITEMRENAMEHIST_NEWITEMID, ITEMRENAMEHIST_USERNUM, ITEMRENAMEHIST_TIME) VALUES (?, ?, ?, ?, "
                      "DATEADD(CAST(? AS INTEGER) * 26 HOUR TO TIMESTAMP '2026-11-02 09:15:00'))",
                      {std::stoi(r[0]), r[1], r[2], std::stoi(r[3]), std::stoi(r[0])});
    form = admin::TfrmRenameGUI::Create<admin::TfrmRenameItem>();
    form->SetBounds(40, 40, 720, 480);
    // Freed when the demo closes it, while its database is still open.
    form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
    form->OnDestroy = [](ui::TComponent*) { form = nullptr; };
    form->Show();
    form->Paint();
    form->edtOldId->SetText("BOLT-M8X40");
    form->edtNewId->SetText("BOLT-M8X45");
    return form;
  });
  return status;
}

BRUL_SCREEN_DEMO(brul_rename_demo, Main);

}  // namespace rename_demo
