// brul_shopcal_shot OUTPUT.png
// The shop calendar editor and its month preview with a vacation, on a fresh copy of the template company
// database, saved as a picture. Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "areas/mrp/calendar/shop_cal_preview.h"
#include "areas/mrp/calendar/shop_calendar.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  testing_support::TempDatabases databases;
  int status = 1;
  try {
    auto* editor = ui::Create<mrp::TfrmShopCalEdit>(&ui::Application());
    editor->LoadCalendar();
    const base::TDateTime today = base::Date();
    const base::DateParts parts = base::DecodeDate(today);
    const base::TDateTime first = base::EncodeDate(parts.year, parts.month, 1) + 31;
    editor->AddVacation({"Summer shutdown", first + 8, first + 12});
    editor->SetBounds(20, 20, 560, 420);
    editor->Show();
    auto* preview = ui::Create<mrp::TfrmShopCalForEdit>(editor);
    preview->SetBounds(600, 20, 720, 520);
    preview->Calendar->SelectDate(first + 9);
    preview->Show();
    qtui::TQtApplication::Flush();
    status = qtui::GrabFormsToPng(app.Renderer(), {editor, preview}, output) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}
