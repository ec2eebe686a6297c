// Forms and controls ended the ways the program ends them, with their windows shown: their peers let go of them
// while the model is still whole (the sanitizer build reports a peer touching a half-destroyed control).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

// What the loop does once it is free again, widgets' deferred deletes included.
void SettleLifetimes() {
  TQtApplication::Flush();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A screen of its own class with state of its own and controls nested two deep, as the report forms are.
class TLifetimeTestForm : public ui::TForm {
 public:
  explicit TLifetimeTestForm(ui::TComponent* owner) : ui::TForm(owner) {
    SetCaption("Lifetime");
    panel = ui::Create<ui::TPanel>(this);
    panel->SetParent(this);
    panel->SetBounds(0, 0, 200, 100);
    edit = ui::Create<ui::TEdit>(this);
    edit->SetParent(panel);
    edit->SetBounds(8, 8, 120, 22);
    SetActiveControl(edit);
  }
  std::string state = std::string(64, 'x');
  ui::TPanel* panel;
  ui::TEdit* edit;
};

struct TLifetimeEnd {
  const char* name;
  bool modal;
  bool plainDelete;  // as a std::unique_ptr of the form's own class ends it
};

class QtLifetimeTest : public testing::TestWithParam<TLifetimeEnd> {};

TEST_P(QtLifetimeTest, AFormEndedAfterItWasShownTakesItsWindowAndPeersWithIt) {
  const TLifetimeEnd end = GetParam();
  auto* form = ui::Create<TLifetimeTestForm>(nullptr);
  if (end.modal) {
    QTimer::singleShot(0, [form] { form->SetModalResult(ui::mrCancel); });
    form->ShowModal();
  } else {
    form->Show();
  }
  TQtApplication::Flush();
  QPointer<QWidget> window = Renderer().WindowOf(*form);
  QPointer<QWidget> editWidget = Renderer().WidgetOf(form->edit);
  ASSERT_TRUE(window);
  ASSERT_TRUE(editWidget);
  ui::TControl* edit = form->edit;
  if (end.plainDelete) delete form;
  else form->Free();
  EXPECT_FALSE(Renderer().PeerOf(edit));
  EXPECT_FALSE(ui::Application().ActiveForm() == static_cast<ui::TForm*>(form));
  SettleLifetimes();
  EXPECT_FALSE(window);
  EXPECT_FALSE(editWidget);
}

INSTANTIATE_TEST_SUITE_P(Ends, QtLifetimeTest,
                         testing::Values(TLifetimeEnd{"ShownFreed", false, false},
                                         TLifetimeEnd{"ShownDeleted", false, true},
                                         TLifetimeEnd{"ModalFreed", true, false},
                                         TLifetimeEnd{"ModalDeleted", true, true}),
                         [](const testing::TestParamInfo<TLifetimeEnd>& p) { return p.param.name; });

// A control deleted on its own, its form staying: its peer goes with it, the form's focus does not point at it.
TEST(QtLifetimeControlTest, AControlDeletedPlainlyLeavesItsFormWhole) {
  ui::TOwned<TLifetimeTestForm> form(ui::Create<TLifetimeTestForm>(nullptr));
  form->Show();
  TQtApplication::Flush();
  QPointer<QWidget> editWidget = Renderer().WidgetOf(form->edit);
  ASSERT_TRUE(editWidget);
  ui::TControl* edit = form->edit;
  delete form->edit;
  EXPECT_FALSE(Renderer().PeerOf(edit));
  EXPECT_EQ(form->ActiveControl(), nullptr);
  SettleLifetimes();
  EXPECT_FALSE(editWidget);
  EXPECT_TRUE(Renderer().WindowOf(*form));
}

}  // namespace
}  // namespace qtui
