// What the screens of the sample company show a person, through the widgets: every column of their lists and trees
// titled in words, none with a field's stored name or left untitled, and no stored T/F flag in a cell.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/bom/rollup/bom_rollup_form.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/ledger/banking/reconcile.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "platform/qt/layout_check.h"
#include <cctype>
#include <set>

namespace {

using screen_tests::TSampleQtTest;

class ShownNamesQt : public TSampleQtTest {
 protected:
  static ui::TForm* ShownForm(const std::string& cls) {
    for (int i = 0; i < ui::Application().FormCount(); ++i)
      if (ui::TForm* f = ui::Application().Forms(i); f->ClassName() == cls && f->Visible()) return f;
    return nullptr;
  }
  // A title that is a field's name as stored ("ITEMCODE", "GroupID", "SO_NO"), not a word or a short
  // abbreviation that a column's field happens to share ("Name", "UM").
  static bool StoredName(const std::string& title, const std::set<std::string>& fieldNames) {
    if (qtui::IsRawFieldName(title) && title.size() > 3) return true;
    if (!fieldNames.count(title)) return false;
    for (size_t i = 1; i < title.size(); ++i)
      if (title[i] == '_' || (std::islower(static_cast<unsigned char>(title[i - 1])) &&
                              std::isupper(static_cast<unsigned char>(title[i]))))
        return true;
    return false;
  }
  // What the form's window shows a person that is no word of theirs: a column title left empty (except in the trees
  // named, whose header rows title those columns), or a title that is the stored name of its column's field, in the
  // lists and trees shown; and cells that show a stored T/F flag.
  static std::vector<std::string> RawNames(const ui::TForm& form, const std::set<const ui::TControl*>& untitled = {}) {
    Settle();
    std::vector<std::string> found;
    QWidget* window = Renderer().WindowOf(form);
    if (!window) return {"no window"};
    std::set<std::string> fieldNames;
    for (int i = 0; i < form.ComponentCount(); ++i)
      if (auto* grid = dynamic_cast<ui::TDBGrid*>(form.Components(i)))
        for (int c = 0; c < grid->ColumnCount(); ++c) fieldNames.insert(grid->Columns(c)->FieldName());
    std::set<const QWidget*> untitledViews;
    for (const ui::TControl* control : untitled) untitledViews.insert(Renderer().WidgetOf(control));
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
      if (!view->isVisible() || !view->model()) continue;
      QHeaderView* header = nullptr;
      if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
      if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
      if (!header || header->isHidden()) continue;
      for (int s = 0; s < header->count(); ++s) {
        if (header->isSectionHidden(s) || header->sectionSize(s) == 0) continue;
        const std::string title = view->model()->headerData(s, Qt::Horizontal).toString().trimmed().toStdString();
        if (title.empty()) {
          if (!untitledViews.count(view)) found.push_back("column " + std::to_string(s) + " has no title");
        } else if (StoredName(title, fieldNames))
          found.push_back("column titled " + title);
      }
    }
    for (const qtui::TMissingCaption& missing : qtui::FindMissingCaptions(Renderer(), form))
      if (missing.What == "shows T/F") found.push_back(qtui::Describe(missing));
    return found;
  }
};

// The screens of the issue, as a person opens them from the main menu and brings them to the page in question.
TEST_F(ShownNamesQt, TheListsOfTheScreensTitleEveryColumnInWordsAndShowNoStoredFlag) {
  shell::TfrmAppMain& main = ShowMainWindow();
  struct TCase {
    std::vector<QString> menu;
    std::string form;                                 // the screen checked
    std::function<void(ui::TForm&)> bring = nullptr;  // what a person does first
  };
  std::vector<std::string> checked;
  auto check = [&](const std::string& what, ui::TForm& form) {
    checked.push_back(what);
    // The roll-up tree's header rows title its columns of quantities and costs for the rows below them.
    std::set<const ui::TControl*> untitled;
    if (auto* rollup = dynamic_cast<bom::TfrmBomRollup*>(&form)) untitled.insert(rollup->trLstBom);
    for (const std::string& raw : RawNames(form, untitled)) ADD_FAILURE() << what << ": " << raw;
  };
  // Modal screens are checked where they come up.
  Modals["TfrmItemHisShow"] = [&](ui::TForm& form) { check("Item History", form); };
  Modals["TfrmBankCdSel"] = [&](ui::TForm& form) {
    check("Account Reconciliation", form);
    Click(dynamic_cast<ledger::TfrmBankCdSel&>(form).btnReconcile);
  };
  Modals["TfrmBusCash"] = [&](ui::TForm& form) { check("Account Reconciliation for an account", form); };
  const TCase cases[] = {
      {{"&Inventory", "Stock Items"}, "TfrmStockManager",
       [](ui::TForm& f) { Click(dynamic_cast<items::TfrmStockManager&>(f).btnHist); }},
      {{"&Inventory", "Stock Adjustments"}, "TFrmStockAdjustment"},
      {{"&Jobs", "Work Center Schedule"}, "TfrmWorkCentreScheduling",
       [](ui::TForm& f) {
         auto& form = dynamic_cast<mrp::TfrmWorkCentreScheduling&>(f);
         ClickTab(form.pcMain, form.tsSchedule);
       }},
      {{"Sales", "Late Supply"}, "TfrmSOScheduleLateSupply"},
      {{"&BOM", "Cost Rollup"}, "TfrmBomRollup"},
      {{"Bank", "Account Reconciliation"}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.menu.back().toStdString());
    ChooseMenu(main, c.menu);
    if (c.form.empty()) continue;
    ui::TForm* form = ShownForm(c.form);
    ASSERT_NE(form, nullptr) << c.form << " is not shown";
    check(c.form, *form);
    if (c.bring) {
      c.bring(*form);
      check(c.form + " after the first step", *form);
    }
  }
  EXPECT_EQ(checked.size(), 10u) << ::testing::PrintToString(checked);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
