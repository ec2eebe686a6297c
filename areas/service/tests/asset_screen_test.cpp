/*
 * Drives the asset screen as a user would, through page changes, clicks and field edits, and
 * checks the outcome both on the screen and in the database. Rows are inserted with plain
 * statements, then the screen is opened and worked. Leaving the Detail page saves a pending row or
 * is refused, so many tests save by choosing another page, while others post the dataset directly.
 * Message boxes and modal windows are answered by scripts that must be set up before the step that
 * raises them.
 */
#include "areas/service/asset_screen.h"

#include <gtest/gtest.h>

#include "areas/sales/customers/cust_screen.h"
#include "areas/service/tests/asset_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/reports/kpi_screen_link.h"
#include "core/ui/screens/dm_module.h"
#include "platform/ui/grids/db_controls.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmAsset;

// Adds nothing to the shared fixture; it names this group of tests and is the base of
// AssetHierarchy.
class AssetScreen : public asset_test::AssetDb {};

// ---- saving

TEST_F(AssetScreen, SavingStopsAtTheFirstMissingValue) {
  struct TCase {
    const char* Id;
    const char* Description;
    const char* Customer;
    const char* Message;
  };
  // Each case fills in one field more than the one before, which fixes the order of the checks as
  // id, description, customer. Values made of blanks count as missing.
  const TCase cases[] = {{"  ", "", "", "Sorry - A Service ID is Required"},
                         {"P1", " ", "", "Sorry - A Description is Required"},
                         {"P1", "Pump", "  ", "Sorry - A Customer is Required"}};
  TfrmAsset* form = Open();
  ASSERT_NE(form, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    TypeNewAsset(*form, c.Id, c.Description, c.Customer);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, c.Message, ui::mrOk);
    EXPECT_FALSE(form->pcMain->ActivePage() == form->tsList);
    // Choosing another page tries to save. A refusal must leave the user on the Detail page with
    // the new row still being entered, and show one message, not one for each missing field.
    form->pcMain->UserSelectPage(form->tsAdditional);
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
    EXPECT_EQ(form->qryAsset->State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    // Cancel drops the row and returns to the list, so the next case can start a new asset.
    form->bbnCancel->Click();
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  }
  EXPECT_EQ(Count("select count(*) from ASSET"), 0);
}

// Both answers are tried on the same pending row: after No it is still in insert state, so the
// second page change asks again without anything being retyped.
TEST_F(AssetScreen, AnUnknownCustomerIsOfferedAndNoKeepsTheRowInEdit) {
  TfrmAsset* form = Open();
  TypeNewAsset(*form, "P1", "Pump", "Zenith");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("This Customer does not exist, do you wish to create them?", ui::mrNo);
    form->pcMain->UserSelectPage(form->tsList);
  }
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_EQ(form->qryAsset->State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(Count("select count(*) from ASSET"), 0);

  // Yes opens the Customers screen to create the customer, and the save goes on when it closes.
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', 'Y', 'T')");
  // The Customers screen is confirmed without further typing, so the currency, terms, customer
  // type and tax code a new customer takes must come from these defaults.
  Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (912, '30 Days', 30, 'T')");
  Exec("UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST', NONTAXSHIPTAXCODE = 'NT'");
  // Dropped so that the shared queries cannot go on answering from the setup as it was before
  // these statements.
  core::TVyxQueryObj::ReleaseAllQueries();
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("This Customer does not exist, do you wish to create them?", ui::mrYes);
  testing_support::TModalScript modal;
  std::string created;
  modal.On<sales::TfrmCust>([&](sales::TfrmCust& cust) {
    // The name typed on the asset has to arrive in the new customer's record before that is
    // confirmed.
    created = cust.qryCust->FieldByName("CUSTNAME").AsString();
    cust.bbnOk->Click();
  });
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_EQ(created, "Zenith");
  // Closing the Customers screen lets the interrupted save run to its end, and the page change
  // goes through with it.
  EXPECT_EQ(Value("select CUSTOMER from ASSET where ASSETID = 'P1'"), "Zenith");
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  EXPECT_EQ(Listed(*form), std::vector<std::string>{"P1"});
}

// Both ways of giving an id are held to the same rule: serv1 is refused while SERV1 exists.
TEST_F(AssetScreen, AnIdThatDiffersOnlyInCaseIsADuplicateOnSaveAndOnCopy) {
  AddAsset("SERV1");
  TfrmAsset* form = Open();
  TypeNewAsset(*form, "serv1", "Lift", "Acme");
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - This Service ID already exists", ui::mrOk);
    form->pcMain->UserSelectPage(form->tsList);
  }
  EXPECT_EQ(form->qryAsset->State(), db::TDataSetState::dsInsert);
  form->bbnCancel->Click();

  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectInput("New Service Identity (Max 20 characters)", "serv1");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - This Service ID already exists", ui::mrOk);
  // A refused id brings the prompt up again; cancelling this second prompt is what ends the copy.
  dialogs.ExpectInput("New Service Identity (Max 20 characters)", "", false);
  form->btnCopyAsset->Click();
  EXPECT_EQ(Count("select count(*) from ASSET"), 1);
}

// Single and double quotes both turn into a backquote, so O'Neil "7" is stored as O`Neil `7`.
TEST_F(AssetScreen, QuotesInTheIdAndDescriptionAreStoredAsBackquotes) {
  TfrmAsset* form = Open();
  TypeNewAsset(*form, "O'Neil \"7\"", "Bob's pump", "Acme");
  form->qryAsset->Post();
  EXPECT_EQ(Value("select ASSETID || '|' || DESCRIPT || '|' || ACTIVES from ASSET"), "O`Neil `7`|Bob`s pump|T");
  // The remembered id has to be the converted one, as the typed text would match no row when the
  // list is positioned by it.
  EXPECT_EQ(form->RememberedId, "O`Neil `7`");
  EXPECT_FALSE(form->Adding);
  EXPECT_FALSE(form->bbnCancel->Enabled());
  // Once saved, the id can no longer be edited.
  EXPECT_FALSE(form->edtAssetID->Enabled());
  // The list shows the new asset once the List page comes back.
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_EQ(Listed(*form), std::vector<std::string>{"O`Neil `7`"});
  EXPECT_EQ(form->sbStatus->Panels(0).Text, "Service ID: O`Neil `7`");
  EXPECT_EQ(form->sbStatus->Panels(1).Text, "Bob`s pump");
}

// The check sits on the field and throws as the value is set, before any post. Zero is refused as
// well as negatives, while clearing the field is allowed.
TEST_F(AssetScreen, AnAcquisitionValueMustBeAboveZeroOrEmpty) {
  AddAsset("P1");
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsDetail);
  db::TField& value = form->qryAsset->FieldByName("ACQVALUE");
  form->qryAsset->Edit();
  for (double refused : {0.0, -12.5}) {
    try {
      value.SetAsFloat(refused);
      ADD_FAILURE() << refused;
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "Acquisition value should be greater than zero.");
    }
  }
  value.SetAsFloat(1500);
  value.Clear();
  // One cent is above zero and is accepted, and it is what the row finally holds.
  value.SetAsFloat(0.01);
  form->qryAsset->Post();
  EXPECT_EQ(Row("select ACQVALUE from ASSET"), "0.01");
}

// Without an asset the other pages have nothing to show, so the page change is refused. A new
// asset opens the Detail page itself, with its id editable and Cancel ready.
TEST_F(AssetScreen, AnEmptyListOpensNoOtherPageUntilNewAsset) {
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  form->bbnAdd->Click();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_TRUE(form->edtAssetID->Enabled());
  EXPECT_TRUE(form->bbnCancel->Enabled());
  EXPECT_FALSE(form->bbnAdd->Enabled());
  EXPECT_TRUE(form->lblPictureHint->Visible());
}

// ---- the list

TEST_F(AssetScreen, TheSearchCoversHiddenColumnsAndTheNotesAndKeepsTheSelection) {
  // A1 matches through its hidden department and C3 through its notes. The search text is in lower
  // case and the stored words are not, so the match ignores case.
  AddAsset("A1");
  AddAsset("B2", "Bolt Works");
  AddAsset("C3");
  Exec("UPDATE ASSET SET DEPARTMENT = 'Boiler room' WHERE ASSETID = 'A1'");
  Exec("UPDATE ASSET SET NOTES = 'Serviced by the Boiler team' WHERE ASSETID = 'C3'");
  TfrmAsset* form = Open();
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"A1", "B2", "C3"}));
  EXPECT_FALSE(form->grdAssets->ColumnByFieldName("DEPARTMENT")->Visible());
  // Moving in the list updates the remembered id, which a refresh uses to find the same row again.
  form->qryAssetList->Locate("ASSETID", base::Variant("C3"));
  EXPECT_EQ(form->RememberedId, "C3");
  form->edtSearch->SetText("boiler");
  form->btnRefresh->Click();
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"A1", "C3"}));
  // A1 now heads the list, so standing on C3 shows that the selection was restored and not reset
  // to the first row.
  EXPECT_EQ(form->qryAssetList->FieldByName("ASSETID").AsString(), "C3");
  form->edtSearch->SetText("bolt");
  form->btnRefresh->Click();
  // B2 is found through its customer, Bolt Works.
  EXPECT_EQ(Listed(*form), std::vector<std::string>{"B2"});
}

// The buffer is 3 records. Two assets are fewer, so the footer appears and counts 2; three assets
// reach the limit, and the footer goes along with loading all records.
TEST_F(AssetScreen, TheFooterShowsOnlyForAListShorterThanTheRecordBuffer) {
  Exec("INSERT INTO MASTERLISTS (MASTERLIST, RECBUFFER) VALUES ('Asset', 3)");
  AddAsset("A1");
  AddAsset("A2");
  TfrmAsset* form = Open();
  EXPECT_TRUE(form->grdAssets->ShowFooter);
  EXPECT_TRUE(form->grdAssets->FilterRowVisible());
  EXPECT_EQ(form->grdAssets->FooterText(form->grdAssets->ColumnByFieldName("ASSETID")), "2");
  form->Release();
  // Release just queues the form's destruction. Without handling the queue the old form would
  // still exist, and the next opening could find it in place of a new one.
  ui::Application().ProcessMessages();
  AddAsset("A3");
  form = Open();
  EXPECT_FALSE(form->grdAssets->ShowFooter);
  EXPECT_FALSE(form->grdAssets->LoadAllRecords);
}

// ---- copying and deleting

TEST_F(AssetScreen, ACopyTakesTheFirstTwentyCharactersWithEventsButWithoutTheRecordsOwnDetails) {
  // The source has values in fields that are copied, in fields that are left out, and in two
  // events with a document, so both sides of the rule are checked.
  AddAsset("PUMP");
  Exec("UPDATE ASSET SET TYPES = 'Pump', DEPARTMENT = 'Plant', ACQVALUE = 900, ACQIDATE = '2024-05-01', "
       "SERNO = 'SN-1', NOTES = 'Keep dry', PICTURE = '/tmp/p.jpg', CONTRAID = 'C1', ADFIELD1 = 'x', "
       "CURRTUSE = 12.5, CURRITEM = 3 WHERE ASSETID = 'PUMP'");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID, DESCRIPT, FREQUSEG, NOTES, ONEOFFCM) VALUES (901, 'PUMP', 'E1', "
       "'Oil', 250, 'Event note', '2025-01-01')");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID, DESCRIPT) VALUES (902, 'PUMP', 'E2', 'Seal')");
  Exec("INSERT INTO EVENTDOC (EVENTDOC_ID, ASSETID, EVENTID, DESCRIPT, DIREC) VALUES (901, 'PUMP', 'E1', 'Sheet', "
       "'/docs/oil.pdf')");
  TfrmAsset* form = Open();
  testing_support::TScriptedDialogs dialogs;
  // The entry has leading blanks and is too long: it is trimmed first, then cut to 20 characters,
  // which leaves PUMP-COPY-0123456789. Cutting first would lose two more characters.
  dialogs.ExpectInput("New Service Identity", "  PUMP-COPY-0123456789ABCDE");
  form->btnCopyAsset->Click();
  const std::string id = "PUMP-COPY-0123456789";
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"PUMP", id}));
  const std::string where = " from ASSET where ASSETID = '" + id + "'";
  // Classification, acquisition data, counters, description and customer come along.
  EXPECT_EQ(Row("select TYPES, DEPARTMENT, ACQVALUE, CURRTUSE, CURRITEM, cast(cast(ACQIDATE as date) as varchar(10)), "
                "ACTIVES, DESCRIPT, CUSTOMER" + where),
            "Pump|Plant|900|12.5|3|2024-05-01|T|Asset PUMP|Acme");
  // Serial number, picture, contract, additional field and notes belong to the one asset and stay
  // empty in the copy.
  EXPECT_EQ(Row("select SERNO, PICTURE, CONTRAID, ADFIELD1, NOTES, DISPDATE" + where),
            "<null>|<null>|<null>|<null>|<null>|<null>");
  // The copied events must have ids of their own, as 901 and 902 stay with the source.
  EXPECT_EQ(Count("select count(*) from ASSEVENT where ASSETID = '" + id + "' and UNIID not in (901, 902)"), 2);
  // An event keeps its frequency and one-off date in the copy but loses its note.
  EXPECT_EQ(Row("select FREQUSEG, NOTES, cast(cast(ONEOFFCM as date) as varchar(10)) from ASSEVENT where ASSETID = '" +
                id + "' and EVENTID = 'E1'"),
            "250|<null>|2025-01-01");
  EXPECT_EQ(Value("select DESCRIPT || DIREC from EVENTDOC where ASSETID = '" + id + "'"), "Sheet/docs/oil.pdf");
}

// The user confirms first and is refused afterwards, so both dialogs appear in that order. The
// event is counted too, since a refusal must come before anything has been removed.
TEST_F(AssetScreen, AnAssetThatAJobNamesIsNotDeleted) {
  AddAsset("PUMP");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID) VALUES (901, 'PUMP', 'E1')");
  Exec("INSERT INTO JOBS (JOBNO, ASSETID) VALUES ('J1', 'PUMP')");
  TfrmAsset* form = Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Are you sure you want to delete this Service\rand all associated Events and Suggested Jobs?",
                 ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - A Job currently exists for this Service\rDeletion is not allowed",
                 ui::mrOk);
  form->bbnDelete->Click();
  EXPECT_EQ(Count("select count(*) from ASSET"), 1);
  EXPECT_EQ(Count("select count(*) from ASSEVENT"), 1);
}

// The job in the table names VALVE and so does not stop the deletion of PUMP. Events, suggestions,
// event documents and asset documents go with the asset, while its characteristic line remains.
TEST_F(AssetScreen, DeletingTakesTheEventsSuggestionsAndDocumentsAndLeavesTheLines) {
  AddAsset("PUMP");
  AddAsset("VALVE");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID) VALUES (901, 'PUMP', 'E1')");
  Exec("INSERT INTO ASSTPRED (ASSTPRED_ID, ASSETID, EVENTID) VALUES (901, 'PUMP', 'E1')");
  Exec("INSERT INTO EVENTDOC (EVENTDOC_ID, ASSETID, EVENTID) VALUES (901, 'PUMP', 'E1')");
  Exec("INSERT INTO ASETDOC (ASSETDOC_ID, ASETID, DESCRIPT) VALUES (901, 'PUMP', 'Manual')");
  Exec("INSERT INTO ASSETUDF (UNIQNO, ASSETID, UDFNAME) VALUES (901, 'PUMP', 'Colour')");
  Exec("INSERT INTO JOBS (JOBNO, ASSETID) VALUES ('J1', 'VALVE')");
  TfrmAsset* form = Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("Are you sure you want to delete this Service", ui::mrYes);
  form->bbnDelete->Click();
  EXPECT_EQ(Listed(*form), std::vector<std::string>{"VALVE"});
  // With PUMP gone the list moves to the remaining asset, and the remembered id must follow.
  EXPECT_EQ(form->RememberedId, "VALVE");
  for (const char* table : {"ASSEVENT", "ASSTPRED", "EVENTDOC"})
    EXPECT_EQ(Count(std::string("select count(*) from ") + table + " where ASSETID = 'PUMP'"), 0) << table;
  EXPECT_EQ(Count("select count(*) from ASETDOC"), 0);
  EXPECT_EQ(Count("select count(*) from ASSETUDF"), 1);
}

// ---- additional fields

TEST_F(AssetScreen, OnlyTheConfiguredAdditionalFieldsAppearEachByItsKind) {
  // The count is 3, so the fourth label is ignored although it is filled in. The first field is a
  // date, the second is checked against a list, and the third has no type and becomes plain text.
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFTYPE1, ADDFLABEL2, ADDFTYPE2, VALIDATEF2, "
       "LISTF2, ADDFLABEL3, ADDFLABEL4) VALUES ('Service', 3, 'Installed', 'D', 'Zone', 'T', 'T', 'North, South', "
       "'Room', 'Unused')");
  AddAsset("PUMP");
  TfrmAsset* form = Open();
  EXPECT_TRUE(form->gbAddFields->Visible());
  ASSERT_EQ(form->AddFieldEditors.size(), 3u);
  EXPECT_NE(dynamic_cast<ui::TDBDateEdit*>(form->AddFieldEditors[0]), nullptr);
  auto* zone = dynamic_cast<ui::TDBComboBox*>(form->AddFieldEditors[1]);
  ASSERT_NE(zone, nullptr);
  // The stored list reads "North, South"; the blank after the comma is not part of the choice.
  EXPECT_EQ(zone->Items().ToVector(), (std::vector<std::string>{"North", "South"}));
  EXPECT_NE(dynamic_cast<ui::TDBEdit*>(form->AddFieldEditors[2]), nullptr);
  EXPECT_EQ(form->grdAssets->ColumnByFieldName("ADDATE1")->Caption(), "Installed");
  EXPECT_EQ(form->grdAssets->ColumnByFieldName("ADFIELD2")->Caption(), "Zone");
  EXPECT_NE(form->grdAssets->ColumnByFieldName("ADFIELD3"), nullptr);
  // A configured field gets one column, either its date or its text: ADDATE1 is there, so ADFIELD1
  // is not.
  for (const char* missing : {"ADFIELD1", "ADDATE2", "ADFIELD4", "ADDATE4"})
    EXPECT_EQ(form->grdAssets->ColumnByFieldName(missing), nullptr) << missing;

  // A text outside the pick list is refused on leaving the field.
  form->pcMain->UserSelectPage(form->tsAdditional);
  form->qryAsset->Edit();
  zone->SetText(" West ");
  try {
    // The exit handler is called directly so that its exception reaches the test.
    zone->OnExit(zone);
    ADD_FAILURE() << "accepted";
  } catch (const core::EVyxError& e) {
    // The message quotes West without its blanks, because the text is trimmed before it is
    // compared; for the same reason " South " is accepted below and rewritten as South.
    EXPECT_STREQ(e.what(), "\"West\" is an invalid selection.  Pick a choice from the list.");
  }
  zone->SetText(" South ");
  zone->OnExit(zone);
  EXPECT_EQ(zone->Text(), "South");
}

TEST_F(AssetScreen, WithoutAdditionalFieldsThePanelAndTheColumnsAreAbsent) {
  // No configuration row exists here, and that counts as having no additional fields.
  TfrmAsset* form = Open();
  EXPECT_FALSE(form->gbAddFields->Visible());
  EXPECT_TRUE(form->AddFieldEditors.empty());
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(form->grdAssets->ColumnByFieldName("ADFIELD" + std::to_string(n)), nullptr);
    EXPECT_EQ(form->grdAssets->ColumnByFieldName("ADDATE" + std::to_string(n)), nullptr);
  }
}

// ---- usage counters

TEST_F(AssetScreen, EnteredCountersAreRoundedToTwoDecimalsHalfAwayFromZero) {
  // The exact halves go away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13. As a double
  // 7.005 lies slightly below the half, and rounding its binary value plainly would give 7.00 and
  // not 7.01.
  const std::pair<const char*, double> cases[] = {{"0.125", 0.13}, {"-0.125", -0.13}, {"0.004", 0.0},
                                                  {" 12 ", 12.0},  {"-0.004", 0.0},   {"7.005", 7.01}};
  for (const auto& [text, expected] : cases) EXPECT_DOUBLE_EQ(TfrmAsset::ParseUsageNumber(text), expected) << text;
  // An empty text is an error too and is not read as zero.
  for (const char* text : {"abc", "", "1.2.3"}) {
    try {
      TfrmAsset::ParseUsageNumber(text);
      ADD_FAILURE() << text;
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "Sorry - You need to enter a numeric number");
    }
  }
}

// The asset starts with usage 5 and 2 items. Adding -5.01 would give -0.01 and adding -3 items
// would give -1, so both are refused; adding -5 gives exactly 0 and passes.
TEST_F(AssetScreen, AnAdditionalUsageMayBringTheCounterToZeroButNotBelow) {
  AddAsset("PUMP", "Acme", 5, 2);
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsDetail);
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This will cause current usage to be negative - which is not allowed",
                   ui::mrOk);
    form->edtAddUsage->SetText("-5.01");
    form->edtAddUsageExit();
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This will cause the current Item to be negative - Which is not allowed",
                   ui::mrOk);
    form->edtAddItem->SetText("-3");
    form->edtAddItemExit();
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "The new Cumulative Usage can not be a negative value", ui::mrOk);
    form->edtNewUsage->SetText("-1");
    form->edtNewUsageExit();
  }
  // A refused entry stays in its box for correction and does not put the asset row into edit.
  EXPECT_EQ(form->edtAddUsage->Text(), "-5.01");
  EXPECT_EQ(form->qryAsset->State(), db::TDataSetState::dsBrowse);
  form->edtAddUsage->SetText("-5");
  form->edtAddUsageExit();
  // An accepted entry is emptied, so leaving the box again cannot add it a second time.
  EXPECT_EQ(form->edtAddUsage->Text(), "");
  EXPECT_DOUBLE_EQ(form->qryAsset->FieldByName("CURRTUSE").AsFloat(), 0);
  form->edtAddUsage->SetText("abc");
  EXPECT_THROW(form->edtAddUsageExit(), core::EVyxError);
  // The asset row itself waits for the usual save.
  EXPECT_EQ(Value("select CURRTUSE from ASSET"), "5");
  // Until this post the new counter is held in the open row, and the table still says 5.
  form->qryAsset->Post();
  EXPECT_EQ(Value("select CURRTUSE from ASSET"), "0");
}

// The handler refuses a key by zeroing it. Of 1 a . 5 . - 0 the letter, the second point and the
// minus are dropped, which leaves 1.50.
TEST_F(AssetScreen, ANewCumulativeValueTakesOnlyDigitsAndOnePoint) {
  TfrmAsset* form = Open();
  form->edtNewUsage->SetText("");
  for (char32_t key : {U'1', U'a', U'.', U'5', U'.', U'-', U'0'}) {
    char32_t k = key;
    // Called directly, and accepted keys are appended by hand, because the second point can be
    // refused just when the box already holds the first.
    form->edtNewUsage->OnKeyPress(form->edtNewUsage, k);
    if (k) form->edtNewUsage->SetText(form->edtNewUsage->Text() + static_cast<char>(k));
  }
  EXPECT_EQ(form->edtNewUsage->Text(), "1.50");
}

// Four assets with different counters, so that every changed value can be traced to its asset. X
// appears in the hierarchy but has no asset row, which tests whether the walk still gets through
// it to Y.
class AssetHierarchy : public AssetScreen {
 protected:
  void SetUp() override {
    AssetScreen::SetUp();
    // A above B above C; B also has X, which has no asset row, above Y.
    AddAsset("A", "Acme", 10, 1);
    AddAsset("B", "Acme", 20, 2);
    AddAsset("C", "Acme", 30, 3);
    AddAsset("Y", "Acme", 40, 4);
    for (const auto& [parent, child] : {std::pair{"A", "B"}, {"B", "C"}, {"B", "X"}, {"X", "Y"}})
      Exec("INSERT INTO ASSETHRCH (PASSETID, CASSETID) VALUES (?, ?)",
           {base::Variant(std::string(parent)), base::Variant(std::string(child))});
  }
  // Gives each asset as id=usage/items in id order, for example A=10/1.
  std::string Counters() {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select ASSETID, CURRTUSE, CURRITEM from ASSET order by ASSETID";
    std::string text;
    for (q.Open(); !q.Eof(); q.Next())
      text += q.Fields(0).AsString() + "=" + q.Fields(1).AsString() + "/" + q.Fields(2).AsString() + " ";
    return text;
  }
};

// Entering 3 more items on A adds 3 to the assets below as well, so 1, 2, 3 and 4 become 4, 5, 6
// and 7. The usages stay as they were.
TEST_F(AssetHierarchy, AnAdditionalItemCountReachesEveryAssetBelow) {
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsDetail);
  // The screen opens on the first row of the list, and the rest of the test depends on that being
  // the top of the hierarchy.
  ASSERT_EQ(form->CurrentId(), "A");
  form->edtAddItem->SetText("3");
  form->edtAddItemExit();
  form->qryAsset->Post();
  EXPECT_EQ(Counters(), "A=10/4 B=20/5 C=30/6 Y=40/7 ");
}

TEST_F(AssetHierarchy, ANewCumulativeUsageSetsTheAssetsBelowAndLeavesTheRest) {
  // The start asset is not changed by the call: B keeps 20 while C and Y are set to 100. Leaving
  // out the item count keeps the items of every asset as they are.
  TfrmAsset::PropagateUsage("B", service::TUsageMode::umSet, 100.0, std::nullopt);
  EXPECT_EQ(Counters(), "A=10/1 B=20/2 C=100/3 Y=100/4 ");
}

// C leads back to A and is also directly below it, so it can be reached by two routes. It still
// gets the addition once, 30 + 1.5 = 31.5, and the start asset A is not touched when the loop
// returns to it.
TEST_F(AssetHierarchy, AHierarchyThatLoopsVisitsEachAssetOnce) {
  Exec("INSERT INTO ASSETHRCH (PASSETID, CASSETID) VALUES ('C', 'A')");
  Exec("INSERT INTO ASSETHRCH (PASSETID, CASSETID) VALUES ('A', 'C')");
  TfrmAsset::PropagateUsage("A", service::TUsageMode::umAdd, 1.5, 1.0);
  EXPECT_EQ(Counters(), "A=10/1 B=21.5/3 C=31.5/4 Y=41.5/5 ");
}

// ---- lines

TEST_F(AssetScreen, AContractIsLinkedOnceAndAClearedLinkGoes) {
  AddAsset("PUMP");
  // C1 has dates and C2 has none; the link copies such details from the contract chosen.
  Exec("INSERT INTO CONTRACT (CONTRACTID, DESCRIPION, STARTDATE, STOPDATE) VALUES ('C1', 'Gold', '2025-01-01', "
       "'2025-12-31')");
  Exec("INSERT INTO CONTRACT (CONTRACTID, DESCRIPION) VALUES ('C2', 'Silver')");
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsAdditional);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsAdditional);
  EXPECT_EQ(form->grdContracts->ColumnByFieldName("CONTRACTID")->PickList, (std::vector<std::string>{"C1", "C2"}));
  db::TQuery& links = *form->qryContracts;
  links.Append();
  // A line being entered counts as a pending change, so Cancel is available until it is posted.
  EXPECT_TRUE(form->bbnCancel->Enabled());
  links.FieldByName("CONTRACTID").SetAsString("C1");
  EXPECT_EQ(links.FieldByName("DESCRIPT").AsString(), "Gold");
  links.Post();
  EXPECT_FALSE(form->bbnCancel->Enabled());
  // Changing the contract afterwards shows that the link holds its own copy of description and
  // dates, taken when the contract was chosen.
  Exec("UPDATE CONTRACT SET DESCRIPION = 'Platinum', STOPDATE = '2026-12-31' WHERE CONTRACTID = 'C1'");
  EXPECT_EQ(Value("select DESCRIPT || '|' || \"START\" || '|' || EXPIRY from ASSETCONTRACT"),
            "Gold|2025-01-01 00:00:00.0000|2025-12-31 00:00:00.0000");

  links.Append();
  // The duplicate is refused as the id is set, before the post. It is set a second time below to
  // check the message.
  EXPECT_THROW(links.FieldByName("CONTRACTID").SetAsString("C1"), core::EVyxError);
  try {
    links.FieldByName("CONTRACTID").SetAsString("C1");
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "This Contract already exists");
  }
  // The refusal leaves the line in entry, so the user can pick another contract or cancel.
  EXPECT_EQ(links.State(), db::TDataSetState::dsInsert);
  links.Cancel();

  links.First();
  links.Edit();
  // Emptying the id also empties the copied details, and posting a line without a contract removes
  // it from the table.
  links.FieldByName("CONTRACTID").SetAsString("");
  EXPECT_TRUE(links.FieldByName("DESCRIPT").IsNull());
  EXPECT_TRUE(links.FieldByName("START").IsNull());
  EXPECT_TRUE(links.FieldByName("EXPIRY").IsNull());
  links.Post();
  EXPECT_EQ(Count("select count(*) from ASSETCONTRACT"), 0);
  EXPECT_TRUE(links.IsEmpty());
}

// The pick lists for contract and event hold what is linked to this asset, so C3 and SEAL of VALVE
// must not appear. Suppliers are offered from the whole supplier table.
TEST_F(AssetScreen, AnAuthorisationOffersTheAssetsOwnContractsAndEvents) {
  AddAsset("PUMP");
  AddAsset("VALVE");
  // C2 is inserted before C1, so the expected order shows that the pick list is sorted.
  Exec("INSERT INTO ASSETCONTRACT (ASSETCONTRACT_ID, ASSETID, CONTRACTID) VALUES (901, 'PUMP', 'C2')");
  Exec("INSERT INTO ASSETCONTRACT (ASSETCONTRACT_ID, ASSETID, CONTRACTID) VALUES (902, 'PUMP', 'C1')");
  Exec("INSERT INTO ASSETCONTRACT (ASSETCONTRACT_ID, ASSETID, CONTRACTID) VALUES (903, 'VALVE', 'C3')");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID) VALUES (901, 'PUMP', 'OIL')");
  Exec("INSERT INTO ASSEVENT (UNIID, ASSETID, EVENTID) VALUES (902, 'VALVE', 'SEAL')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Parts Co')");
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsAuthorizations);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsAuthorizations);
  EXPECT_FALSE(form->nfbPick->Visible());
  EXPECT_TRUE(form->bbnPrintList->Enabled());
  EXPECT_EQ(form->btnAddEvent->Caption(), "New Line");
  EXPECT_EQ(form->grdAuthorisations->ColumnByFieldName("CONTRACTID")->PickList,
            (std::vector<std::string>{"C1", "C2"}));
  EXPECT_EQ(form->grdAuthorisations->ColumnByFieldName("EVENTID")->PickList, std::vector<std::string>{"OIL"});
  EXPECT_EQ(form->grdAuthorisations->ColumnByFieldName("SUPPLIER")->PickList, std::vector<std::string>{"Parts Co"});

  // A row saved without its reference is removed again; one with it stays.
  db::TQuery& rows = *form->qryAuthorisations;
  form->btnAddEvent->Click();
  ASSERT_EQ(rows.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(form->grdAuthorisations->FocusedColumn()->FieldName(), "REFID");
  rows.FieldByName("CURVALUE").SetAsFloat(10);
  // The post itself succeeds, and the row is taken out afterwards because it has no reference; a
  // value alone does not keep it.
  rows.Post();
  EXPECT_EQ(Count("select count(*) from ASSETAUTHORIZE"), 0);
  form->btnAddEvent->Click();
  rows.FieldByName("REFID").SetAsString("AUTH-1");
  rows.FieldByName("CONTRACTID").SetAsString("C1");
  rows.Post();
  EXPECT_EQ(Value("select ASSETID || REFID || CONTRACTID from ASSETAUTHORIZE"), "PUMPAUTH-1C1");
  testing_support::TScriptedDialogs dialogs;
  // The Delete button acts on the current page's line here, so the question is about the
  // authorisation and not about the asset.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you want to delete the Authorization line? ", ui::mrYes);
  form->bbnDelete->Click();
  EXPECT_EQ(Count("select count(*) from ASSETAUTHORIZE"), 0);
}

// This page has two kinds of line, so New Line fills a shared popup menu and the chosen item
// starts the row.
TEST_F(AssetScreen, NewLineOnTheAdditionalPageOffersCharacteristicsAndContracts) {
  AddAsset("PUMP");
  Exec("INSERT INTO ASSETCHAR (CHARNAME) VALUES ('Colour')");
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsAdditional);
  EXPECT_EQ(form->grdCharacteristics->ColumnByFieldName("UDFNAME")->PickList, std::vector<std::string>{"Colour"});
  form->btnAddEvent->Click();
  ui::TMenuItem& items = *coreui::DmModule().PopupMenu->Items();
  ASSERT_EQ(items.Count(), 2);
  EXPECT_EQ(items.Items(0)->Caption(), "Characteristics");
  EXPECT_EQ(items.Items(1)->Caption(), "Service Contracts");
  // The test clicks the menu item itself, as a user would in the opened popup.
  items.Items(0)->Click();
  db::TQuery& values = *form->qryCharacteristics;
  ASSERT_EQ(values.State(), db::TDataSetState::dsInsert);
  values.FieldByName("UDFNAME").SetAsString("Colour");
  values.FieldByName("UDFVALUE").SetAsString("Red");
  values.Post();
  EXPECT_EQ(Value("select ASSETID || UDFNAME || UDFVALUE from ASSETUDF"), "PUMPColourRed");
  EXPECT_EQ(values.RecordCount(), 1);
  // With two grids on the page the focus tells Delete which line is meant, so it is set before the
  // click.
  form->grdCharacteristics->SetFocus();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you want to delete the Service Characteristic line? ", ui::mrNo);
  form->bbnDelete->Click();
  EXPECT_EQ(Count("select count(*) from ASSETUDF"), 1);
}

// The second document belongs to another asset and must not be listed. For a new asset without an
// id there is nothing a document could be linked to, so the button asks for the id first.
TEST_F(AssetScreen, DocumentsNeedAServiceIdAndListTheAssetsOwn) {
  AddAsset("PUMP");
  Exec("INSERT INTO ASETDOC (ASSETDOC_ID, ASETID, DESCRIPT, DIREC, ASSETDOC_DOCTYPE) VALUES (901, 'PUMP', 'Manual', "
       "'/docs/m.pdf', 1)");
  Exec("INSERT INTO ASETDOC (ASSETDOC_ID, ASETID, DESCRIPT, DIREC, ASSETDOC_DOCTYPE) VALUES (902, 'OTHER', 'Plan', "
       "'/docs/p.pdf', 1)");
  TfrmAsset* form = Open();
  form->pcMain->UserSelectPage(form->tsAdditional);
  db::TDataSet* list = form->dsDocuments->DataSet();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->RecordCount(), 1);
  EXPECT_EQ(list->FieldByName("DESCRIPT").AsString(), "Manual");
  // The list shows the document list's own columns, in words, and no ids.
  std::vector<std::string> shown;
  for (ui::TGridColumn* c : form->grdDocuments->VisibleColumns()) shown.push_back(c->DisplayCaption());
  // The captions are compared as a whole list, so an id column that became visible would fail the
  // test.
  EXPECT_EQ(shown, (std::vector<std::string>{"Description", "Doc Source", "File Location"}));
  form->pcMain->UserSelectPage(form->tsList);

  form->bbnAdd->Click();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "A Service ID is Required", ui::mrOk);
  form->btnAddEditDoc->Click();
}

TEST_F(AssetScreen, StatisticsOpenTheKPIScreenOfTheAsset) {
  AddAsset("PUMP");
  std::string module, key;
  // Replaces the opening of the KPI screen and records what it is asked for: the module name and
  // the id of the asset.
  coreui::SetShowKPIScreenProc([&](const std::string& m, const std::string& k) {
    module = m;
    key = k;
  });
  TfrmAsset* form = Open();
  form->BtnStats->Click();
  // The hook refers to local strings, so it is cleared before they go out of scope.
  coreui::SetShowKPIScreenProc({});
  EXPECT_EQ(module, "AssetDetail");
  EXPECT_EQ(key, "PUMP");
}

// The buttons are checked page by page: the list offers New and Copy, Detail blocks New, Delete
// and Print, and Additional turns the event button into New Line.
TEST_F(AssetScreen, TheButtonsFollowThePage) {
  AddAsset("PUMP");
  TfrmAsset* form = Open();
  EXPECT_TRUE(form->bbnAdd->Enabled());
  EXPECT_TRUE(form->btnCopyAsset->Enabled());
  EXPECT_FALSE(form->btnAddEvent->Enabled());
  EXPECT_EQ(form->btnAddEvent->Caption(), "New &Event");
  form->pcMain->UserSelectPage(form->tsDetail);
  EXPECT_FALSE(form->bbnAdd->Enabled());
  EXPECT_FALSE(form->bbnDelete->Enabled());
  EXPECT_FALSE(form->bbnPrintList->Enabled());
  EXPECT_FALSE(form->edtAssetID->Enabled());
  EXPECT_TRUE(form->nfbPick->Visible());
  EXPECT_FALSE(form->nfbPick->Enabled());
  // The pick button works for the field that has the focus, so it is disabled until a field with a
  // list, such as the customer, is entered.
  form->edtCustomer->SetFocus();
  EXPECT_TRUE(form->nfbPick->Enabled());
  EXPECT_EQ(form->sbStatus->Panels(0).Text, "Service ID: PUMP");
  EXPECT_EQ(form->sbStatus->Panels(1).Text, "Asset PUMP");
  form->pcMain->UserSelectPage(form->tsAdditional);
  EXPECT_TRUE(form->bbnDelete->Enabled());
  EXPECT_TRUE(form->btnAddEvent->Enabled());
  EXPECT_EQ(form->btnAddEvent->Caption(), "New Line");
}

}  // namespace
