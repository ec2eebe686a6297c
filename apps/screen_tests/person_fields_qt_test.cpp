// Dialogs and fields of the sample company as a person meets them through the widgets: a refused password change
// kept open for the correction, item IDs typed into the item fields of screens, and the options page of Main Setup.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/bom/usage/bom_comp_swap.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/sales/customers/cust_screen.h"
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

// Sales > Customers, the first customer's Detail page: the web address, the statement and e-mail flags, and on the
// sheets below them the notes, the order and shipping fields and the bank details are typed or ticked there and
// stored on Close; the terms' days and month end are shown but not typed.
TEST_F(PersonFieldsQt, TheCustomersDetailPageKeepsItsNotesOrderingAndFinancialFields) {
  Exec(Company(), "UPDATE CUST SET RSTATE = 'T', ISMAIL = 'F', PONEEDED = 'F' WHERE CUSTNAME = 'Harbour Marine Ltd'");
  shell::TfrmAppMain& main = ShowMainWindow();
  ChooseMenu(main, {"Sales", "Customers"});
  auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(form, nullptr);
  const auto control = [form](const std::string& name) {
    auto* c = dynamic_cast<ui::TControl*>(form->FindComponent(name));
    EXPECT_NE(c, nullptr) << name << " is not on the screen";
    return c;
  };
  const auto sheet = [&](const std::string& name) {
    ui::TControl* page = control(name);
    if (page) ClickTab(page->Parent(), page);
  };
  ClickTab(form->tnCatalog, form->tsDetail);
  ASSERT_EQ(form->qryCust->FieldByName("CUSTNAME").AsString(), "Harbour Marine Ltd");
  ui::TControl* days = control("edtDAYS");
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(base::Trim(dynamic_cast<ui::TCustomEdit*>(days)->Text()), "30");
  EXPECT_TRUE(dynamic_cast<ui::TCustomEdit*>(days)->ReadOnly());
  ui::TControl* rstate = control("chkRSTATE");
  ASSERT_NE(rstate, nullptr);
  EXPECT_TRUE(dynamic_cast<ui::TCheckBox*>(rstate)->Checked());
  TypeInto(control("edtWEB"), "harbour.example");
  Click(rstate);
  Click(control("chkISMAIL"));
  sheet("tsNotes");
  TypeInto(control("memNotes"), "Deliveries before noon");
  sheet("tsOrdering");
  TypeInto(control("edtMAPREFID"), "B7");
  Click(control("chkPONEEDED"));
  sheet("tsFinancial");
  TypeInto(control("edtTAXREFERENCE"), "TX-4411");
  TypeInto(control("edtBANKNAME"), "Quay Bank");
  TypeInto(control("edtBANKACCOUNTNO"), "12-3456-7");
  // The Additional page names the customer, and the lists' captions stand clear of what is above them.
  ClickTab(form->tnCatalog, form->tsAdditional);
  const auto onWindow = [&](const std::string& name) {
    QWidget* w = Widget(control(name));
    return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect();
  };
  EXPECT_EQ(dynamic_cast<ui::TCustomEdit*>(control("edtAdditionalName"))->Text(), "Harbour Marine Ltd");
  EXPECT_FALSE(onWindow("lblContracts").intersects(onWindow("edtAdditionalName")));
  EXPECT_FALSE(onWindow("lblContacts").intersects(onWindow("lblMainContact")));
  Click(form->bbnOk);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<sales::TfrmCust>(), nullptr);
  EXPECT_EQ(Text("select WEB || '|' || RSTATE || ISMAIL || PONEEDED || '|' || NOTES || '|' || MAPREFID || '|' || "
                 "TAXREFERENCE || '|' || BANKNAME || '|' || BANKACCOUNTNO from CUST where CUSTNAME = 'Harbour Marine Ltd'"),
            "harbour.example|FTT|Deliveries before noon|B7|TX-4411|Quay Bank|12-3456-7");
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

}  // namespace
