// The common text library: its pages, saves and duplicates, ids that differ only in case, the clipboard and the
// search through the hidden body.
#include "areas/service/common_text.h"

#include <gtest/gtest.h>

#include "areas/service/tests/asset_fixture.h"
#include "platform/ui/model/dialogs.h"
#include "testing/ui/ui_script.h"

namespace {

using service::TfrmCommonText;
using testing_support::TScriptedDialogs;

// Drives the common text form through its controls and then checks the COMMONTEXT table, the list
// query or the clipboard. Tests that need rows insert them by SQL before opening the form. Editing
// happens on the detail page, and going back to the list page is what saves, so the page that is
// active after a switch shows whether the save was accepted. Messages are answered by a script
// that must exist before the step that raises them.
class CommonTexts : public asset_test::AssetDb {
 protected:
  // Writes straight to the table, so none of the form's checks run. Callers pass negative numbers
  // for COMUNINO, which keeps seeded rows apart from those the form numbers itself.
  void AddText(int no, const std::string& id, const std::string& description, const std::string& body) {
    Exec("INSERT INTO COMMONTEXT (COMUNINO, COMTEXTID, DESCRIPT, COMTEXT) VALUES (?, ?, ?, ?)",
         {base::Variant(no), base::Variant(id), base::Variant(description), base::Variant(body)});
  }
  // The form is looked up by type after it is shown. The tests do not free the pointer, and it
  // must not be used once the form has closed.
  TfrmCommonText* Open() {
    service::ShowCommonTexts();
    return coreui::TVyxForm::FindInstance<TfrmCommonText>();
  }
  // Fills the record in tblText directly instead of typing into the edit boxes, so New has to be
  // pressed first.
  static void Type(TfrmCommonText& form, const std::string& id, const std::string& description,
                   const std::string& body) {
    form.tblText.FieldByName("COMTEXTID").SetAsString(id);
    form.tblText.FieldByName("DESCRIPT").SetAsString(description);
    form.tblText.FieldByName("COMTEXT").SetAsString(body);
  }
};

TEST_F(CommonTexts, AnEmptyLibraryStaysOnTheListUntilNew) {
  auto* form = Open();
  // With no row to show, the switch to the detail page is refused and the list stays active.
  form->pcMain->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  form->bbnNewClick();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_TRUE(form->edtID->Enabled());
  EXPECT_FALSE(form->bbnNew->Enabled());
  EXPECT_TRUE(form->bbnCancel->Enabled());
  Type(*form, "T1", "Terms", "Net 30 days.");
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  // Type never sets COMUNINO, so a positive number here was given during the save.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM COMMONTEXT WHERE COMUNINO > 0"), 1);
  EXPECT_EQ(form->qryList.RecordCount(), 1);
}

TEST_F(CommonTexts, SavingNeedsEachValueAndRefusesASecondTextWithAnExistingId) {
  AddText(-1, "T1", "Terms", "Net 30 days.");
  auto* form = Open();
  const struct {
    // Each row breaks one rule and keeps the other values good, so the message can only come from
    // that rule. A single space counts as missing, both for the ID and for the body.
    const char *Id, *Description, *Body, *Refusal;
  } cases[] = {{" ", "D", "B", "Sorry - The ID is a required field"},
               {"T2", "", "B", "Sorry - The Description is a required field"},
               {"T2", "D", " ", "Sorry - A body of text is required"},
               {"T1", "D", "B", "Sorry - Duplicates are not allowed"}};
  form->bbnNewClick();
  for (const auto& c : cases) {
    // A refused save leaves the new record open, so the next case overwrites the same record
    // without another New.
    Type(*form, c.Id, c.Description, c.Body);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.Refusal, ui::mrOk);
    form->pcMain->UserSelectPage(form->tsList);
    EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail) << c.Refusal;
  }
  // Without the cancel, the rejected T1 record would still be pending when the pages are switched
  // below.
  form->bbnCancelClick();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  // The existing text saved unchanged is not its own duplicate.
  form->pcMain->UserSelectPage(form->tsDetail);
  // T1 is already in the table when it is posted again, so the duplicate check has to leave out
  // the record's own row.
  form->tblText.Edit();
  form->tblText.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM COMMONTEXT"), 1);
}

TEST_F(CommonTexts, IdsThatDifferOnlyInCaseAreKeptEditedAndDeletedApart) {
  AddText(-1, "abc", "Lower", "lower body");
  AddText(-2, "ABC", "Upper", "upper body");
  auto* form = Open();
  ASSERT_TRUE(form->qryList.Locate("COMTEXTID", base::Variant("abc")));
  form->grdList->UserClick();
  form->pcMain->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->tblText.FieldByName("DESCRIPT").AsString(), "Lower");
  form->tblText.Edit();
  form->tblText.FieldByName("DESCRIPT").SetAsString("Lower edited");
  form->pcMain->UserSelectPage(form->tsList);
  // A match that ignored case could have changed the wrong row or both, so the untouched row is
  // checked as well as the edited one.
  EXPECT_EQ(Value("SELECT DESCRIPT FROM COMMONTEXT WHERE COMTEXTID = 'ABC'"), "Upper");
  EXPECT_EQ(Value("SELECT DESCRIPT FROM COMMONTEXT WHERE COMTEXTID = 'abc'"), "Lower edited");
  ASSERT_TRUE(form->qryList.Locate("COMTEXTID", base::Variant("ABC")));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete this record?", ui::mrYes);
  form->bbnDeleteClick();
  // LIST joins the ids that remain, so one comparison shows that ABC is gone and abc was kept.
  EXPECT_EQ(Value("SELECT LIST(COMTEXTID) FROM COMMONTEXT"), "abc");
}

TEST_F(CommonTexts, TheClipboardTakesExactlyTheBodyAndTheWindowCloses) {
  AddText(-1, "A", "First", "alpha");
  // The second row is used, and its body has a line break, so copying the first row or altering
  // the line ending would fail.
  AddText(-2, "B", "Second", "Dear customer,\r\nthank you.");
  auto* form = Open();
  ASSERT_TRUE(form->qryList.Locate("COMTEXTID", base::Variant("B")));
  form->grdList->UserClick();
  form->pcMain->UserSelectPage(form->tsDetail);
  // A known earlier value ensures that text left on the clipboard cannot satisfy the check.
  ui::Clipboard().SetAsText("before");
  form->bbnClipboardClick();
  // Pending messages run before the form is looked up, so a close that finishes through the
  // message queue has taken effect.
  ui::Application().ProcessMessages();
  EXPECT_EQ(ui::Clipboard().AsText(), "Dear customer,\r\nthank you.");
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmCommonText>(), nullptr);
}

TEST_F(CommonTexts, AWordFoundOnlyInABodyFindsItsText) {
  AddText(-1, "A", "First", "alpha beta");
  AddText(-2, "B", "Second", "gamma");
  auto* form = Open();
  // "beta" occurs only in the body of A and "BETA" finds nothing, so the body search respects
  // case. "Sec" finds B through its description, and the last case expects both rows.
  const std::pair<const char*, int> cases[] = {{"beta", 1}, {"BETA", 0}, {"Sec", 1}, {"", 2}};
  for (const auto& [text, rows] : cases) {
    form->edtSearch->SetText(text);
    form->btnRefresh->Click();
    EXPECT_EQ(form->qryList.RecordCount(), rows) << text;
  }
}

}  // namespace
