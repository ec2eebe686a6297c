// The tax screens, headless: defaults and the change of default, authorities, codes with their lines, and
// the tax group matrix.
#include <gtest/gtest.h>

#include <memory>

#include "areas/ledger/tax/tax_auth.h"
#include "areas/ledger/tax/tax_codes.h"
#include "areas/ledger/tax/tax_defaults.h"
#include "areas/ledger/tax/tax_matrix.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/base/exception.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Drives the tax set-up screens without a display and checks what they write to the database. The
// fixture seeds four codes, two authorities, the two lines that give GST its rate of 15, and the
// defaults in SETUP. A test scripts the modal forms and message boxes it expects, calls the
// screen's handlers or clicks its controls, and then reads the tables back with Text and Number.
// The loaded tax settings are shared, so they are refreshed after seeding and freed at the end.
class TaxScreens : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeTaxSettings();
    // EXEMPT and SHIPFREE are non-taxable, GST and PST taxable. SHIPFREE is also named in SETUP as
    // the non-tax ship code, which gives it rules that EXEMPT does not have.
    for (auto [code, nonTax] : {std::pair{"GST", "F"}, {"EXEMPT", "T"}, {"SHIPFREE", "T"}, {"PST", "F"}})
      Exec("insert into TAXACT (TAXACTC, DESCRIPT, NONTAX, TAXSHIP, TAXACT_ACTIVE, CODETAXRATE) values (?, ?, ?, 'F', "
           "'T', 0)",
           {std::string(code), std::string(code) + " code", std::string(nonTax)});
    Exec("insert into TAXAUTHRT (TAXAUTH, POD, UID) values ('State', 'F', 1)");
    Exec("insert into TAXAUTHRT (TAXAUTH, POD, UID) values ('City', 'T', 2)");
    core::TTaxObj::InsTaxDetail("GST", "State", 1, 10, false, 11);
    core::TTaxObj::InsTaxDetail("GST", "City", 2, 5, false, 12);
    Exec("update SETUP set DEFJTAC = 'GST', DEFETAC = 'GST', NONTAXSHIPTAXCODE = 'SHIPFREE', SALETAXBAS = 'D', "
         "TAXNAME = 'GST'");
    // Reloaded only now because SETUP was just changed; settings loaded earlier would not have
    // these defaults.
    core::ReloadTaxSettings();
  }
  // Open forms go first, while the settings and the database they may use still exist.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeTaxSettings();
    CodesTest::TearDown();
  }
  TModalScript modal_;
  TScriptedDialogs dialogs_;
};

// ---- defaults

TEST_F(TaxScreens, ANewDefaultSalesCodeListsWhatItMakesDefaultAndClearsThemWithTheSave) {
  // A, B and C carry the code that is about to become the default, NOCODE has none and OWN has
  // GST. Only codes equal to the new default are to be cleared.
  for (const char* c : {"A", "B", "C"}) Exec("insert into CUST (CUSTNAME, TAXCODE) values (?, 'PST')", {std::string(c)});
  Exec("insert into CUST (CUSTNAME) values ('NOCODE')");
  Exec("insert into CUST (CUSTNAME, TAXCODE) values ('OWN', 'GST')");
  // The two deliveries differ only in their customer: NOCODE has no code of its own and OWN has
  // GST. The first delivery's code is cleared, the second keeps PST.
  Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (1, 'NOCODE', 'Depot', 'PST')");
  Exec("insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) values (2, 'OWN', 'Depot', 'PST')");
  std::vector<std::string> listed;
  // This dialog opens from inside the defaults screen's handler below, so both handlers must be
  // registered before ShowTaxDefaults runs.
  modal_.On<TfrmTaxDefaultChange>([&listed](TfrmTaxDefaultChange& d) {
    EXPECT_EQ(d.Caption(), "Changing Default Sales Tax Code");
    EXPECT_EQ(d.lblFromCode->Caption(), "GST");
    EXPECT_EQ(d.lblToCode->Caption(), "PST");
    // The dialog starts small, and the details button makes it taller to show the records. They
    // are read before Yes closes it.
    EXPECT_EQ(d.Height(), 210);
    d.btnDetailsClick();
    EXPECT_EQ(d.Height(), 440);
    for (d.memRecords.First(); !d.memRecords.Eof(); d.memRecords.Next())
      listed.push_back(d.memRecords.FieldByName("TableChanged").AsString() + ":" +
                       d.memRecords.FieldByName("RecordID").AsString());
    d.btnYes->Click();
  });
  modal_.On<TfrmTaxDefaults>([](TfrmTaxDefaults& f) {
    EXPECT_FALSE(f.btnSave->Enabled());
    f.edtSales->SetText("PST");
    EXPECT_TRUE(f.btnSave->Enabled());
    // The test asks for the confirmation itself, with false for the sales default. It returns true
    // because the script above clicks Yes. The assertion stops the handler before the save if the
    // change was refused.
    ASSERT_TRUE(TfrmTaxDefaultChange::ConfirmTaxDefaultChange(false, "PST"));
    f.btnSave->Click();
  });
  ShowTaxDefaults();
  // Each record is listed once, so the save that follows the confirmation does not run the dialog
  // a second time.
  EXPECT_EQ(listed, (std::vector<std::string>{"Customer:A", "Customer:B", "Customer:C", "Customer Delivery:NOCODE"}));
  EXPECT_EQ(Text("select DEFJTAC from SETUP"), "PST");
  // The codes are cleared to null, not moved to another code. The loaded settings must also give
  // the new default without a reload by the test.
  EXPECT_EQ(Number("select count(*) from CUST where TAXCODE = 'PST'"), 0);
  EXPECT_EQ(Text("select list(CUSTNAME || ':' || coalesce(TAXCODE, '-'), ',') from (select * from CUSTDEL order by "
                 "CUSTDELID)"),
            "NOCODE:-,OWN:PST");
  EXPECT_EQ(core::GetTaxSettings().DefaultSalesTaxCode(), "PST");
}

TEST_F(TaxScreens, APurchaseDefaultShowsNoDialogAndTheBasisAndNameAreSaved) {
  Exec("insert into CUST (CUSTNAME, TAXCODE) values ('A', 'PST')");
  // True asks about the purchase default. Customer A carries PST, which would be listed for a
  // sales change, yet no dialog may appear here.
  EXPECT_TRUE(TfrmTaxDefaultChange::ConfirmTaxDefaultChange(true, "PST"));
  EXPECT_TRUE(modal_.Shown().empty());
  // The order form is made before the save, so its captions can only be right if the save updates
  // forms that are already open.
  auto jobs = std::make_unique<sales::TfrmJobs>();
  modal_.On<TfrmTaxDefaults>([](TfrmTaxDefaults& f) {
    f.edtPurch->SetText("PST");
    f.rbBilling->SetChecked(true);
    // The blanks around the name must be trimmed, as SETUP is expected to hold VAT without them.
    f.edtTaxName->SetText(" VAT ");
    f.btnSave->Click();
  });
  ShowTaxDefaults();
  EXPECT_EQ(Text("select DEFETAC || '/' || SALETAXBAS || '/' || TAXNAME from SETUP"), "PST/B/VAT");
  // A change of the purchase default leaves the customers' codes alone.
  EXPECT_EQ(Text("select TAXCODE from CUST where CUSTNAME = 'A'"), "PST");
  // The open order form shows the new name in its tax columns.
  EXPECT_EQ(jobs->dbJobDetlTAX->Caption(), "(Sales) VAT");
  EXPECT_EQ(jobs->dbJobDetlColumnFXTAX->Caption(), "Foreign (Sales) VAT");
  EXPECT_EQ(jobs->dbgInvDetail->FindColumn("dbgInvDetailTAX")->Caption(), "VAT");
}

TEST_F(TaxScreens, ClosingWithAChangeAsksAndAMissingCodeKeepsTheScreenOpen) {
  modal_.On<TfrmTaxDefaults>([this](TfrmTaxDefaults& f) {
    f.edtTaxName->SetText("HST");
    // Set up just before the close that raises it. Answering No closes the screen and drops the
    // change, so SETUP still reads GST.
    dialogs_.Expect(TMsgDlgType::mtConfirmation, "Tax Defaults settings have changed.", ui::mrNo);
    f.UserClose();
  });
  ShowTaxDefaults();
  EXPECT_EQ(Text("select TAXNAME from SETUP"), "GST");
  modal_.On<TfrmTaxDefaults>([this](TfrmTaxDefaults& f) {
    // No TAXACT row has this code, so the save must be refused with the screen still open and
    // CloseMode at cmNone.
    f.edtNonTaxShip->SetText("GONE");
    dialogs_.Expect(TMsgDlgType::mtError, "\"GONE\" is not a valid Tax Code.  It may have\r\nbeen deleted by another user.",
                    ui::mrOk);
    f.btnSave->Click();
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(f.CloseMode, TfrmTaxDefaults::cmNone);
    // An empty code gets a message of its own, different from that for an unknown one.
    f.edtNonTaxShip->SetText("");
    dialogs_.Expect(TMsgDlgType::mtError, "A Non-Tax Ship Tax Code must be specified.", ui::mrOk);
    f.btnSave->Click();
    // Cancel ends the modal run, without which ShowTaxDefaults would not return. SHIPFREE is still
    // stored after both refused saves.
    f.btnCancel->Click();
  });
  ShowTaxDefaults();
  EXPECT_EQ(Text("select NONTAXSHIPTAXCODE from SETUP"), "SHIPFREE");
}

// ---- authorities

TEST_F(TaxScreens, AuthoritiesAreUniqueWithoutRegardToCaseAndKeepBackquotes) {
  auto* f = ui::Create<TfrmTaxAu>(&ui::Application());
  // Adding a row opens the name column for typing. After the post it is read-only again, so an
  // existing authority's name cannot be retyped in the grid.
  f->nfBtn1Click();
  EXPECT_TRUE(f->btnCancel->Enabled());
  EXPECT_FALSE(f->colTaxAuth->ReadOnly);
  // Differs from the seeded State only in case, and still counts as a duplicate.
  f->tblTaxAu.FieldByName("TAXAUTH").SetAsString("STATE");
  try {
    f->tblTaxAu.Post();
    // Reached only if the post goes through; without it, a missing exception would pass unnoticed.
    ADD_FAILURE() << "posted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Sorry - Duplicates are not allowed");
  }
  // The refused row is still being edited, so it can be given another name and posted. Both the
  // apostrophe and the double quotes are stored as backquotes.
  f->tblTaxAu.FieldByName("TAXAUTH").SetAsString("O'Neil \"County\"");
  f->tblTaxAu.FieldByName("POD").SetAsString("T");
  f->tblTaxAu.Post();
  EXPECT_FALSE(f->btnCancel->Enabled());
  EXPECT_TRUE(f->colTaxAuth->ReadOnly);
  // The seeded authorities have UIDs 1 and 2, so the condition picks the new row without fixing
  // its number.
  EXPECT_EQ(Text("select TAXAUTH || '/' || POD from TAXAUTHRT where UID > 2"), "O`Neil `County`/T");
  // Print Detail reaches the tax code lines of the authority.
  ASSERT_TRUE(f->tblTaxAu.Locate("TAXAUTH", std::string("State")));
  f->tblTaxAu.Edit();
  f->tblTaxAu.FieldByName("POD").SetAsString("T");
  f->tblTaxAu.Post();
  EXPECT_EQ(Text("select POD from TAXDETAIL where UID = 11"), "T");
  // An authority on a code line stays.
  dialogs_.Expect(TMsgDlgType::mtWarning, "Sorry - This Tax Authority is used within a Tax Code and cannot be deleted.",
                  ui::mrOk);
  // State is used by GST, so the delete is refused with a warning and all three rows stay.
  f->bbnDeleteClick();
  EXPECT_EQ(Number("select count(*) from TAXAUTHRT"), 3);
  // Finds the new row by number or, if it was given another one, by its stored name with the
  // backquotes. No code uses it, so it goes after a Yes.
  ASSERT_TRUE(f->tblTaxAu.Locate("UID", 3.0) || f->tblTaxAu.Locate("TAXAUTH", std::string("O`Neil `County`")));
  dialogs_.Expect(TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  f->bbnDeleteClick();
  EXPECT_EQ(Number("select count(*) from TAXAUTHRT"), 2);
}

TEST_F(TaxScreens, TheAuthorityLookupSearchesNameAndSupplierOrTheNamesStart) {
  // City itself has no "ta" in its name, so only its supplier's name can bring it into the first
  // search.
  Exec("update TAXAUTHRT set SUPPNAME = 'Metal Tax Co' where TAXAUTH = 'City'");
  Exec("insert into TAXAUTHRT (TAXAUTH, UID) values ('Tariff Board', 3)");
  auto* lookup = ui::Create<coreui::TFrmPopDrpTaxAuthLook>(&ui::Application());
  const auto keys = [lookup] {
    std::vector<std::string> k;
    for (lookup->qryList.First(); !lookup->qryList.Eof(); lookup->qryList.Next())
      k.push_back(lookup->qryList.FieldByName("TAXAUTH").AsString());
    return k;
  };
  EXPECT_EQ(lookup->Caption(), "Tax Authority Lookup");
  // Finds the text anywhere in the name or the supplier, whatever its case: City through Metal Tax
  // Co, State in the middle, Tariff Board at the start.
  lookup->SearchContains("ta");
  EXPECT_EQ(keys(), (std::vector<std::string>{"City", "State", "Tariff Board"}));
  // The key search looks only at the start of the name, which leaves just Tariff Board.
  lookup->SearchKey("ta");
  EXPECT_EQ(keys(), (std::vector<std::string>{"Tariff Board"}));
  // A key is valid when it is the whole name in any case; the beginning of a name is not enough.
  EXPECT_TRUE(lookup->ValidateKey("state"));
  EXPECT_FALSE(lookup->ValidateKey("stat"));
}

// ---- codes

TEST_F(TaxScreens, NewCodesAreTrimmedAndRefusedBesideTheSameCodeInAnotherCase) {
  auto* f = ui::Create<TfrmTaxCodes>(&ui::Application());
  EXPECT_EQ(f->lblDefaultSales->Caption(), "GST");
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("GST")));
  // The rate shown is the sum of the two authority lines, 10 + 5.
  EXPECT_DOUBLE_EQ(f->memList.FieldByName("TaxRate").AsFloat(), 15);
  EXPECT_FALSE(f->btnDefaultSales->Enabled());  // already the default
  f->btnNewClick();
  EXPECT_FALSE(f->colTaxCode->ReadOnly);
  // Once trimmed, the code differs from GST only in case and is refused. The message quotes the
  // trimmed text.
  f->memList.FieldByName("TaxCode").SetAsString(" gst ");
  try {
    f->btnSaveClick();
    ADD_FAILURE() << "posted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Tax Code \"gst\" already exists.");
  }
  // The same row is corrected and saved. The code loses its blanks but keeps its small letters,
  // and it is active although the test never sets that.
  f->memList.FieldByName("TaxCode").SetAsString(" hst ");
  f->memList.FieldByName("Descript").SetAsString("Harmonised");
  f->btnSaveClick();
  EXPECT_EQ(Text("select TAXACTC || '/' || DESCRIPT || '/' || TAXACT_ACTIVE from TAXACT where TAXACTC = 'hst'"),
            "hst/Harmonised/T");
  // The default sales code stays active.
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("GST")));
  // The read-only column only stops typing in the grid. The lines below set the field directly,
  // and the default code must still stay active, with no message.
  EXPECT_TRUE(f->colActive->ReadOnly);
  f->memList.Edit();
  f->memList.FieldByName("Active").SetAsString("F");
  f->memList.Post();
  EXPECT_EQ(Text("select TAXACT_ACTIVE from TAXACT where TAXACTC = 'GST'"), "T");
}

TEST_F(TaxScreens, ATaxableCodeWithLinesAsksBeforeItIsMadeNonTaxable) {
  auto* f = ui::Create<TfrmTaxCodes>(&ui::Application());
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("GST")));
  // No leaves the code taxable. The question comes up because GST has lines with rates.
  dialogs_.Expect(TMsgDlgType::mtConfirmation, "Setting this Tax Code to Non-Taxable will clear the Tax Rate", ui::mrNo);
  f->ToggleNonTaxable();
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'GST'"), "F");
  dialogs_.Expect(TMsgDlgType::mtConfirmation, "Are you sure you want mark this Tax Code as Non-Taxable?", ui::mrYes);
  // The grid has to be shown before a cell can be clicked, since the second try goes through the
  // mouse instead of the method.
  f->Show();
  // The click needs a row number, so the rows are searched for the one whose code cell reads GST.
  int row = 0;
  while (f->gridList->RowExists(row) && f->gridList->CellText(row, f->colTaxCode) != "GST") ++row;
  f->gridList->UserClickCell(row, f->colNonTax);
  // The two flags are read together: non-taxable is now T and taxable shipping F. The rates on the
  // lines and on the code are cleared as well.
  EXPECT_EQ(Text("select NONTAX || TAXSHIP from TAXACT where TAXACTC = 'GST'"), "TF");
  EXPECT_EQ(Number("select count(*) from TAXDETAIL where TAXACTC = 'GST' and (TAXRATE <> 0 or TAXRATER <> 0)"), 0);
  EXPECT_DOUBLE_EQ(Number("select CODETAXRATE from TAXACT where TAXACTC = 'GST'"), 0);
  EXPECT_TRUE(f->colTaxShip->ReadOnly);
  // The non-tax ship code cannot become taxable; another non-taxable code can, without a question.
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("SHIPFREE")));
  // SETUP names SHIPFREE as the non-tax ship code, so it has to stay non-taxable.
  dialogs_.Expect(TMsgDlgType::mtError, "This Tax Code is assigned as the Non-Tax Ship Code.", ui::mrOk);
  f->ToggleNonTaxable();
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'SHIPFREE'"), "T");
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("EXEMPT")));
  // No dialog is expected here: making a code taxable clears no rate.
  f->ToggleNonTaxable();
  EXPECT_EQ(Text("select NONTAX from TAXACT where TAXACTC = 'EXEMPT'"), "F");
}

TEST_F(TaxScreens, AuthorityLinesTakeTheNextOrderAndShowTheirNetRate) {
  auto* f = ui::Create<TfrmTaxCodes>(&ui::Application());
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("GST")));
  // Opening the authority page loads the lines of the code located in the list. From here on New,
  // Save and Delete act on those lines.
  f->pcMain->UserSelectPage(f->tsAuth);
  ASSERT_TRUE(f->Auth());
  EXPECT_EQ(f->memAuth.RecordCount(), 2);
  f->btnNewClick();
  // The lines have the orders 1 and 2, so the new one gets 3.
  EXPECT_EQ(f->memAuth.FieldByName("LinOrder").AsInteger(), 3);
  // The line still has no authority, so the save raises an error. The row stays open and is filled
  // in below.
  try {
    f->btnSaveClick();
    ADD_FAILURE() << "posted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "No Tax Authority specified.");
  }
  f->memAuth.FieldByName("TaxAuth").SetAsString(" City ");
  // TaxRateR holds the rate as entered, while TaxRate is the net rate worked out from it.
  f->memAuth.FieldByName("TaxRateR").SetAsFloat(2);
  f->memAuth.FieldByName("TaxOnTax").SetAsString("T");
  f->btnSaveClick();
  EXPECT_EQ(f->memAuth.RecordCount(), 3);
  EXPECT_EQ(f->memAuth.FieldByName("LinOrder").AsInteger(), 3);  // on the posted line, read again
  EXPECT_NEAR(f->memAuth.FieldByName("TaxRate").AsFloat(), 2.3, 1e-9);  // tax on tax: 2 x (1 + 15 / 100)
  // Deleting line 2 leaves 1 and 3.
  ASSERT_TRUE(f->memAuth.Locate("LinOrder", 2));
  // The gap stays: the remaining lines are not renumbered.
  f->btnDeleteClick();
  EXPECT_EQ(Text("select list(LINORDER, ',') from (select LINORDER from TAXDETAIL where TAXACTC = 'GST' order by "
                 "LINORDER)"),
            "1,3");
  // Back on the list, the rate is the lines' sum.
  f->pcMain->UserSelectPage(f->tsList);
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("GST")));
  EXPECT_NEAR(f->memList.FieldByName("TaxRate").AsFloat(), 10 + 2.2, 1e-9);
}

TEST_F(TaxScreens, ACodeACustomerUsesIsKeptAndTheFiltersKeepASavedCodeInView) {
  Exec("insert into CUST (CUSTNAME, TAXCODE) values ('Acme', 'PST')");
  // Sends the error box through the message dialogs, where the expectation below can answer it.
  core::UseDialogsForErrorBox();
  auto* f = ui::Create<TfrmTaxCodes>(&ui::Application());
  ASSERT_TRUE(f->memList.Locate("TaxCode", std::string("PST")));
  // The message names the place where the code was found. The row must still be there afterwards.
  dialogs_.Expect(TMsgDlgType::mtError, "Cannot delete the Tax Code \"PST\".  It is found in Customer.", ui::mrOk);
  f->btnDeleteClick();
  EXPECT_EQ(Number("select count(*) from TAXACT where TAXACTC = 'PST'"), 1);
  // Only In-Active shown: saving an active code brings both filters back.
  Exec("update TAXACT set TAXACT_ACTIVE = 'F' where TAXACTC = 'EXEMPT'");
  // In-Active is ticked before Active is unticked, because unticking the only ticked filter would
  // tick the other. Just EXEMPT is then left in the list.
  f->chkInActive->UserClick();
  f->chkActive->UserClick();
  EXPECT_FALSE(f->chkActive->Checked());
  EXPECT_EQ(f->memList.RecordCount(), 1);
  f->memList.Edit();
  // Now active, EXEMPT would drop out of a list of inactive codes. Both filters come back, all
  // four codes are shown, and the cursor stays on the saved one.
  f->memList.FieldByName("Active").SetAsString("T");
  f->memList.Post();
  EXPECT_TRUE(f->chkActive->Checked() && f->chkInActive->Checked());
  EXPECT_EQ(f->memList.RecordCount(), 4);
  EXPECT_EQ(f->memList.FieldByName("TaxCode").AsString(), "EXEMPT");
  // Unticking the last filter ticks the other.
  f->chkActive->UserClick();
  f->chkInActive->UserClick();
  EXPECT_TRUE(f->chkActive->Checked());
}

// ---- matrix

TEST_F(TaxScreens, TheMatrixRefusesAPairTwiceAndKeepsTheCodesRate) {
  // The groups are stored first, for the matrix to pair one with the other.
  Exec("insert into TAXGRPS (GRPCODE) values ('RETAIL')");
  Exec("insert into TAXGRPS (GRPCODE) values ('FOOD')");
  ShowTaxMatrix();
  TfrmTaxMatrix* f = TfrmTaxMatrix::Instance();
  ASSERT_NE(f, nullptr);
  ShowTaxMatrix();  // brought to the front, not made again
  EXPECT_EQ(TfrmTaxMatrix::Instance(), f);
  f->BtnAddClick();
  EXPECT_TRUE(f->BtnCancel->Enabled());
  // Only one of the pair's two groups is filled in, so the post must be refused.
  f->qryTaxTable.FieldByName("COMPGRP").SetAsString("RETAIL");
  // Refusals warn and keep the row in edit; a refused post through OK keeps the screen open.
  dialogs_.Expect(TMsgDlgType::mtWarning, "Sorry - The Tax Group needs to selected", ui::mrOk);
  // The user has already seen the warning, so the refusal is a silent abort and not a second
  // message.
  EXPECT_THROW(f->qryTaxTable.Post(), base::EAbort);
  EXPECT_TRUE(f->qryTaxTable.IsEditing());
  dialogs_.Expect(TMsgDlgType::mtWarning, "Sorry - The Tax Group needs to selected", ui::mrOk);
  // The button tries to post the open row and meets the same refusal, so the warning is expected
  // once more. Messages are processed before the check, so that a close still waiting in the queue
  // would show.
  f->btnClose->UserClick();
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmTaxMatrix::Instance(), f);
  f->qryTaxTable.FieldByName("ITEMGRP").SetAsString("FOOD");
  f->qryTaxTable.FieldByName("ACTCODE").SetAsString("GST");
  f->qryTaxTable.Post();
  // The test never sets a rate: 15 comes from the lines of GST. The cast drops the decimals from
  // the compared text.
  EXPECT_EQ(Text("select COMPGRP || ITEMGRP || ACTCODE || '/' || cast(TAXRATE as integer) from TAXTABLE"),
            "RETAILFOODGST/15");
  f->BtnAddClick();
  // The same pair with no code set. The pair alone makes it a duplicate, and the message appears
  // before any about the missing code.
  f->qryTaxTable.FieldByName("COMPGRP").SetAsString("RETAIL");
  f->qryTaxTable.FieldByName("ITEMGRP").SetAsString("FOOD");
  dialogs_.Expect(TMsgDlgType::mtWarning, "Sorry - This is a Duplicate record", ui::mrOk);
  EXPECT_THROW(f->qryTaxTable.Post(), base::EAbort);
  EXPECT_TRUE(f->qryTaxTable.IsEditing());
  // The refused row has to be dropped first, so that the delete below acts on the stored one.
  f->BtnCancelClick();
  // The question is a warning box, and OK is the answer that deletes.
  dialogs_.Expect(TMsgDlgType::mtWarning, "Do you wish to delete this Record?", ui::mrOk);
  f->btnDeleteClick();
  EXPECT_EQ(Number("select count(*) from TAXTABLE"), 0);
  f->btnCloseClick();
  // The form is released only when the messages are processed, so Instance is checked after that.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmTaxMatrix::Instance(), nullptr);
}

}  // namespace
