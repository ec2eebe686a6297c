#include <gtest/gtest.h>

#include "areas/sales/tests/garage_header_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using sales_test::GarageHeader;
using testing_support::TScriptedDialogs;

class GarageNotes : public GarageHeader {
 protected:
  void AddNote(double key, const std::string& source, const std::string& jobNo, const std::string& reference) {
    Exec(Company(), "insert into JOBNOTES (UNIQNO, JOBNOTSID, SOURCE, JOBNO, REFERENCE, DESCRIP) values (?, ?, ?, ?, ?, ?)",
         {-key, -key, source, jobNo, reference, source + " note"});  // below the numbers new notes draw
  }
};

TEST_F(GarageNotes, TheOrderListsOnlyItsOwnJobNotesAndANewNoteIsOneOfThem) {
  AddOrder("S1");
  AddNote(1, "Job", "S1", "S1");
  AddNote(2, "JOB", "S1", "S1");
  AddNote(3, "Item", "S1", "S1");  // an item's note with the same number
  AddNote(4, "Job", "S2", "S2");
  Open("S1");
  form->tblJobNotes.Open();
  EXPECT_EQ(form->tblJobNotes.RecordCount(), 2);
  form->tblJobNotes.Append();
  EXPECT_TRUE(form->bbnCancel->Enabled());
  form->tblJobNotes.FieldByName("DESCRIP").SetAsString("Call back");
  form->tblJobNotes.Post();
  EXPECT_FALSE(form->bbnCancel->Enabled());
  EXPECT_EQ(Str("select SOURCE || '|' || JOBNO || '|' || REFERENCE || '|' || iif(UNIQNO = JOBNOTSID, 'one', 'two') || "
                "'|' || iif(CDATE is null, 'no', 'dated') from JOBNOTES where DESCRIP = 'Call back'"),
            "Job|S1|S1|one|dated");
  EXPECT_EQ(form->tblJobNotes.RecordCount(), 3);
}

TEST_F(GarageNotes, TheDayCountStaysWithinNineHundredAndNinetyNine) {
  AddOrder("S1");
  AddNote(1, "Job", "S1", "S1");
  Open("S1");
  form->tblJobNotes.Open();
  form->tblJobNotes.Edit();
  for (int days : {-999, 999, 0}) {
    TScriptedDialogs none;
    form->tblJobNotes.FieldByName("DAYFROM").SetAsInteger(days);
    EXPECT_EQ(form->tblJobNotes.FieldByName("DAYFROM").AsInteger(), days);
  }
  for (int days : {-1000, 1000}) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Out of Range -999 to 999", ui::mrOk);
    EXPECT_ANY_THROW(form->tblJobNotes.FieldByName("DAYFROM").SetAsInteger(days));
    EXPECT_EQ(form->tblJobNotes.FieldByName("DAYFROM").AsInteger(), 0) << days;
  }
  form->tblJobNotes.Cancel();
}

}  // namespace
