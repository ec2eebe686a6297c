// brulcheck's window through Qt, listing two updates. With BRULCHECK_SHOT set to a file name the picture
// is also saved there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/brulcheck/brulcheck.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"

namespace {

TEST(BrulcheckQt, TheWindowListsTheUpdatesChecked) {
  ui::TOwned<brulcheck::TfrmBrulcheckMain> form(ui::Create<brulcheck::TfrmBrulcheckMain>(std::vector<std::string>{"Vrel"}));
  form->SetCaption("Vyx Manufacturing Update");
  for (const char* update : {"Vyx Manufacturing 1.1 - release", "Vyx Manufacturing 1.1.2 - report forms"}) {
    form->lstUpdates->Items().Add(update);
    form->lstUpdates->SetChecked(form->lstUpdates->Items().Count() - 1, true);
  }
  form->btnDown->SetEnabled(true);
  form->Show();
  qtui::TQtApplication::Flush();
  QImage grab = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRULCHECK_SHOT")) { EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG")); }
}

}  // namespace
