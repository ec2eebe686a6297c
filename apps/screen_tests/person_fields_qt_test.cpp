// Dialogs and fields of the sample company as a person meets them through the widgets: a refused password change
// kept open for the correction, item IDs typed into the item fields of screens, the options page of Main Setup, and
// the columns of a CSV file mapped in an import's grid.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTableView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/admin/import/import_item_categories.h"
#include "areas/bom/usage/bom_comp_swap.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/shell/setup/main_setup.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/logon_dialog.h"
#include "testing/ui/ui_script.h"

namespace {

using screen_tests::TSampleQtTest;
using testing_support::TScriptedDialogs;

class PersonFieldsQt : public TSampleQtTest {
 protected:
  std::string Text(const std::string& sql) { return ShellDbTest::Text(Company(), sql); }
  // The captions of the buttons the edit shows, left to right.
  static std::vector<std::string> ButtonsShown(const ui::TControl* edit) {
    std::vector<std::pair<int, std::string>> shown;
    if (auto* line = qobject_cast<QLineEdit*>(Widget(edit)))
      for (QToolButton* b : line->findChildren<QToolButton*>())
        if (b->isVisibleTo(line)) shown.emplace_back(b->x(), b->text().toStdString());
    std::sort(shown.begin(), shown.end());
    std::vector<std::string> captions;
    for (const auto& [x, caption] : shown) captions.push_back(caption);
    return captions;
  }
};

// BOM > Component Replace: an item ID typed into Current Component and left with Tab is taken as the lookup would
// give it: its description beside it, its bills listed, its where-used button enabled. Each item edit shows its
// lookup button once, beside the clear button.
TEST_F(PersonFieldsQt, AnItemIdTypedIntoComponentReplaceIsTakenAndItsEditsHaveOneLookupButton) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"&BOM", "Component Replace"});
  bom::TFrmBomCompSwap* form = bom::TFrmBomCompSwap::Instance();
  ASSERT_NE(form, nullptr);
  const std::vector<std::string> lookupAndClear{"...", "x"};
  EXPECT_EQ(ButtonsShown(form->edtCurComp), lookupAndClear);
  EXPECT_EQ(ButtonsShown(form->edtReplaceItem), lookupAndClear);
  TypeInto(form->edtCurComp, "STEEL-20");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->edtCurComp->Text(), "STEEL-20");
  EXPECT_EQ(form->lblCurCompDescr->Caption(), "Steel bar 20 mm round");
  EXPECT_EQ(form->dxOneLevel.RecordCount(), 1) << "the shaft's bill uses the bar";
  Settle();
  EXPECT_TRUE(Widget(form->btnCurWhereUsed)->isEnabled());
  // The replacement typed and left is taken the same way.
  TypeInto(form->edtReplaceItem, "PLATE-3");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->lblReplaceDescr->Caption(), "Steel plate 3 mm");
  // A code no bill uses is refused with a word, not dropped without one.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'NOPE-1' is not a component of any bill of material.",
                 ui::mrOk);
  TypeInto(form->edtCurComp, "NOPE-1");
  Key(Qt::Key_Tab);
  EXPECT_EQ(form->edtCurComp->Text(), "");
  EXPECT_FALSE(form->dxOneLevel.Active());
  form->Close();
}

// Inventory > Stock Transfer by item, once an item is typed, and AP > Payment Processing's supplier: one lookup
// button and the clear button each.
TEST_F(PersonFieldsQt, TheItemOfStockTransferAndTheSupplierOfPaymentProcessingHaveOneLookupButton) {
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"&Inventory", "Stock Transfer"});
  auto* transfer = dynamic_cast<inventory::TFrmStockTransfr*>(ui::Application().FindForm("TFrmStockTransfr"));
  ASSERT_NE(transfer, nullptr);
  Click(transfer->rbItem);
  TypeInto(transfer->edtItem, "BOLT-M8");
  EXPECT_EQ(transfer->lblItemDescript->Caption(), "Hex bolt M8 x 40");
  EXPECT_EQ(ButtonsShown(transfer->edtItem), (std::vector<std::string>{"...", "X"}));
  transfer->Close();

  bool looked = false;
  Modals["TfrmSuppExpPay"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<purchasing::TfrmSuppExpPay&>(screen);
    looked = true;
    EXPECT_EQ(ButtonsShown(form.edtSupp), (std::vector<std::string>{"...", "X"}));
    form.Close();
  };
  ChooseMenu(main, {"&AP", "Payment Processing"});
  EXPECT_TRUE(looked);
}

// File > Change Password with a wrong current password: the error, then the same dialog with what was typed, where
// the right current password is typed over the wrong one and OK changes the password.
TEST_F(PersonFieldsQt, ARefusedPasswordChangeKeepsTheDialogOpenForTheCorrection) {
  ASSERT_TRUE(shell::SetUserPassword("ADMIN", "OLDPASS"));
  shell::TfrmAppMain& main = ShowMainWindow();
  int shown = 0;
  Modals["TdlgLogon"] = [&](ui::TForm& form) {
    auto& dialog = dynamic_cast<shell::TdlgLogon&>(form);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(dialog.Caption(), "Change Password");
      TypeInto(dialog.edtUN, "WRONG");
      TypeInto(dialog.edtPW, "NEWPASS");
      TypeInto(dialog.edtVP, "NEWPASS");
    } else {
      // Still on screen with the entries, ready to be corrected.
      EXPECT_TRUE(Widget(&dialog)->isVisible());
      EXPECT_EQ(dialog.edtUN->Text(), "WRONG");
      EXPECT_EQ(dialog.edtVP->Text(), "NEWPASS");
      TypeInto(dialog.edtUN, "OLDPASS");
    }
    Click(dialog.bbnOK);
  };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "There is an error either with your Old Password or the New and Confirm Password didn`t match - "
                 "Please re-enter",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Your Password was changed successfully", ui::mrOk);
  ChooseMenu(main, {"&File", "Change Password"});
  EXPECT_EQ(shown, 2);
  shell::TAppLogin login;
  EXPECT_EQ(login.CheckUserCredentials("ADMIN", "NEWPASS"), "T");
}

// Admin > Main Setup, page Options: its captions drawn as written, an option the company never set drawn as off
// (not grey and half-set), and the page size list showing Letter, what prints when no size was chosen, and
// offering A4 beside it.
TEST_F(PersonFieldsQt, TheOptionsPageOfMainSetupShowsItsCaptionsOptionsAndPageSizes) {
  shell::TfrmAppMain& main = ShowMainWindow();
  bool looked = false;
  Modals["TfrmSetup"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<shell::TfrmSetup&>(screen);
    looked = true;
    ClickTab(form.pcMain, form.tsOptions);
    // The sample never set these: each reads as off.
    for (ui::TDBCheckBox* option : {form.chkPrintZero, form.chkRecalcOnCopy, form.chkPrintDialog, form.chkWarnAttachments}) {
      auto* box = qobject_cast<QCheckBox*>(Widget(option));
      ASSERT_NE(box, nullptr) << option->Name();
      EXPECT_EQ(box->checkState(), Qt::Unchecked) << option->Name();
    }
    auto* zero = qobject_cast<QCheckBox*>(Widget(form.chkPrintZero));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->text().toStdString(), "Print zero-price lines on quotes && invoices")
        << "Qt's text for a caption that shows its ampersand";
    // Ticked by a person, it reads "T".
    Click(form.chkPrintZero);
    EXPECT_EQ(form.tblSetup.FieldByName("PRINTZO").AsString(), "T");
    auto* sizes = qobject_cast<QComboBox*>(Widget(form.cboPaperSize));
    ASSERT_NE(sizes, nullptr);
    std::vector<std::string> offered;
    for (int i = 0; i < sizes->count(); ++i) offered.push_back(sizes->itemText(i).toStdString());
    EXPECT_EQ(offered, (std::vector<std::string>{"A4", "Letter"}));
    EXPECT_EQ(sizes->currentText().toStdString(), "Letter") << "what a company without a choice prints on";
    Pick(form.cboPaperSize, "A4");
    EXPECT_EQ(form.tblSetup.FieldByName("GLOBALPAPERSIZE").AsString(), "A4");
    Click(form.bbnCancel);
  };
  ChooseMenu(main, {"Admin", "Main Setup"});
  EXPECT_TRUE(looked);
  EXPECT_EQ(Text("select coalesce(PRINTZO, 'null') || coalesce(GLOBALPAPERSIZE, 'null') from SETUP"), "nullnull")
      << "Close saves nothing";
}

// Admin > Main Setup, page Email: a time-out typed above 300 seconds reads 300 once the person tabs on, and is
// saved so.
TEST_F(PersonFieldsQt, TheMailTimeoutOfMainSetupKeepsToOneToThreeHundredSeconds) {
  shell::TfrmAppMain& main = ShowMainWindow();
  Exec(Company(), "update SETUP set EXTEMAIL = '0', EMAILTIMEOUT = 30");
  std::string shown;
  Modals["TfrmSetup"] = [&](ui::TForm& screen) {
    auto& form = dynamic_cast<shell::TfrmSetup&>(screen);
    ClickTab(form.pcMain, form.tsEmail);
    TypeInto(form.edtTimeout, "500");
    Key(Qt::Key_Tab);
    auto* box = qobject_cast<QLineEdit*>(Widget(form.edtTimeout));
    ASSERT_NE(box, nullptr);
    shown = box->text().toStdString();
    Click(form.bbnOk);
  };
  ChooseMenu(main, {"Admin", "Main Setup"});
  EXPECT_EQ(shown, "300");
  EXPECT_EQ(Text("select EMAILTIMEOUT from SETUP"), "300");
}

// An import's "Map Fields" page: the file's columns, named by their headings, are chosen in the "Your Data"
// drop-down of each field's row, and Import writes the rows as mapped.
TEST_F(PersonFieldsQt, AColumnChosenInTheYourDataDropDownIsTheOneImported) {
  const std::string file =
      (std::filesystem::temp_directory_path() / ("categories-" + std::to_string(getpid()) + ".csv")).string();
  std::ofstream(file, std::ios::binary) << "Note,Code,Text\r\nignored,WIDGETS,Widgets and gadgets\r\n";
  auto form = coreui::TfrmImportGUI::Create<admin::TfrmImportItemCategories>();
  form->Show();
  Activate(*form);
  Click(form->btnNext);
  TypeInto(form->edtFile, file);
  Click(form->btnNext);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsMapFields);
  // The rows stand in the import's field order: Category, then Description.
  const std::pair<int, std::string> choices[] = {{0, "Code"}, {1, "Text"}};
  for (const auto& [row, heading] : choices) {
    SCOPED_TRACE(heading);
    ClickCell(form->grdFields, row, form->colYourData);
    QTableView* view = View(form->grdFields);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(view, Qt::Key_F2);
    Settle();
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->currentIndex()));
    ASSERT_NE(box, nullptr) << "no drop-down opened in the cell";
    const int wanted = box->findText(QString::fromStdString(heading));
    ASSERT_GT(wanted, 0) << heading << " is not among the file's columns";
    while (box->currentIndex() < wanted) QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    Settle();
    EXPECT_EQ(Shown(form->grdFields, row, form->colYourData), heading);
  }
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  Click(form->btnNext);
  EXPECT_EQ(Text("select DESCRIPT from ICATEG where CATEGORY = 'WIDGETS'"), "Widgets and gadgets");
  std::filesystem::remove(file);
}

}  // namespace
