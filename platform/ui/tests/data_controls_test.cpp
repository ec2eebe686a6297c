/*
 * Puts data-bound controls on a form, acts on them as a user would and compares what they show
 * with what the record holds. The fixture builds a two-record table and a three-row list table for
 * each test, and the controls reach the first through one shared data source. A user's change
 * brings the record into edit state, where it stays until the test posts it. Moving to another
 * record and back makes the controls read their fields again.
 */
#include <gtest/gtest.h>

#include "platform/db/mem_data.h"
#include "platform/ui/grids/db_controls.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

// Members are destroyed in reverse order: the form goes first with the controls it owns, then the
// sources those controls point to, then the tables. Keep the tables and sources declared ahead of
// the form.
struct MemFixture : ::testing::Test {
  db::TMemData data, kinds;
  db::TDataSource source{&data}, kindSource{&kinds};
  TOwned<TForm> form{Create<TForm>(nullptr)};

  void SetUp() override {
    data.FieldDefs.Add("ID", db::TFieldType::ftInteger);
    data.FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
    data.FieldDefs.Add("KIND", db::TFieldType::ftInteger);
    data.FieldDefs.Add("DUE", db::TFieldType::ftDate);
    data.FieldDefs.Add("PIC", db::TFieldType::ftBlob);
    data.FieldDefs.Add("OK", db::TFieldType::ftBoolean);
    data.FieldDefs.Add("PRICE", db::TFieldType::ftFloat);
    data.CreateDataSet();
    for (int i = 1; i <= 2; ++i) {
      data.Append();
      data.FieldByName("ID").SetAsInteger(i);
      data.FieldByName("KIND").SetAsInteger(10 * i);
      data.Post();
    }
    // Appending left the cursor on the second record. The tests start from the first, with ID 1
    // and KIND 10; fields not set above, such as DUE and OK, are null in both records.
    data.First();
    kinds.FieldDefs.Add("CODE", db::TFieldType::ftInteger);
    kinds.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
    kinds.CreateDataSet();
    for (auto [code, name] : {std::pair{10, "Raw"}, {20, "Finished"}, {30, "Tooling"}}) {
      kinds.Append();
      kinds.FieldByName("CODE").SetAsInteger(code);
      kinds.FieldByName("NAME").SetAsString(name);
      kinds.Post();
    }
    form->Show();
  }
  // The form owns the new control, so tests keep a plain pointer and never delete it. The pointer
  // is good for as long as the form lives.
  template <class T>
  T* Add(const std::string& field) {
    auto* c = new T(form.get());
    c->SetParent(form.get());
    c->SetDataSource(&source);
    c->SetDataField(field);
    return c;
  }
};

TEST_F(MemFixture, LookupComboWritesTheKeyAndShowsTheListText) {
  auto* lookup = Add<TDBLookupComboBox>("KIND");
  lookup->KeyField = "CODE";
  lookup->ListField = "NAME";
  lookup->SetListSource(&kindSource);
  EXPECT_EQ(lookup->Text(), "Raw");
  int listRecNo = kinds.RecNo();
  // Choosing a text writes the key of its row: "Tooling" stands beside CODE 30, so KIND becomes
  // 30.
  lookup->UserSelectText("Tooling");
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 30);
  EXPECT_TRUE(data.IsEditing());
  data.Post();
  data.Next();
  EXPECT_EQ(lookup->Text(), "Finished");
  EXPECT_EQ(kinds.RecNo(), listRecNo) << "reading the list leaves its cursor alone";
}

TEST_F(MemFixture, ALookupComboOfSeveralListFieldsShowsThemAll) {
  kinds.First();
  kinds.Edit();
  // With NAME null in the row of code 10, its joined text must be "10" alone, with no " - " left
  // hanging after it.
  kinds.FieldByName("NAME").Clear();
  kinds.Post();
  auto* lookup = Add<TDBLookupComboBox>("KIND");
  lookup->KeyField = "CODE";
  lookup->ListField = "CODE;NAME";
  lookup->SetListSource(&kindSource);
  EXPECT_EQ(lookup->Items().Text(), "10\r\n20 - Finished\r\n30 - Tooling\r\n");
  EXPECT_EQ(lookup->Text(), "10");
  lookup->UserSelectText("30 - Tooling");
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 30);
}

TEST_F(MemFixture, AnEditTakesItsFieldsWidthUnlessGivenALimitOfItsOwn) {
  data.Close();
  data.FieldDefs.Add("CODE", db::TFieldType::ftString, 30);
  data.CreateDataSet();
  data.Append();
  auto* byField = Add<TDBEdit>("CODE");
  auto* own = Add<TDBEdit>("CODE");
  // Both edits are bound to the same 30-character field; the limit of 10 set here has to survive
  // the binding and the later change of the field's value.
  own->SetMaxLength(10);
  data.FieldByName("CODE").SetAsString("X");
  EXPECT_EQ(byField->MaxLength(), 30);
  EXPECT_EQ(own->MaxLength(), 10);
}

TEST_F(MemFixture, ADateChosenOnABrowsingRecordIsWrittenNotTheOneItHeld) {
  // DUE needs an older date first. Choosing a new one on a browsing record starts an edit, and a
  // control that reloaded its field at that moment would bring back 2024-06-01 and lose the
  // choice.
  data.Edit();
  data.FieldByName("DUE").SetAsDateTime(base::EncodeDate(2024, 6, 1));
  data.Post();
  auto* due = Add<TDBDateEdit>("DUE");
  ASSERT_FALSE(data.IsEditing());
  due->UserSetDateTime(base::EncodeDate(2025, 1, 31));
  EXPECT_TRUE(data.IsEditing());
  EXPECT_EQ(due->DateTime(), base::EncodeDate(2025, 1, 31));
  EXPECT_EQ(data.FieldByName("DUE").AsDateTime(), base::EncodeDate(2025, 1, 31));
  data.Post();
  EXPECT_EQ(data.FieldByName("DUE").AsDateTime(), base::EncodeDate(2025, 1, 31));
}

TEST_F(MemFixture, MemoDateImageAndBooleanCheck) {
  auto* memo = Add<TDBMemo>("NOTES");
  auto* due = Add<TDBDateEdit>("DUE");
  auto* pic = Add<TDBImage>("PIC");
  auto* ok = Add<TDBCheckBox>("OK");
  EXPECT_TRUE(due->IsNull());
  EXPECT_EQ(ok->State(), TCheckBoxState::cbGrayed) << "NULL shows grayed";
  memo->SetFocus();
  memo->UserType("line");
  memo->UserKey(vk::Return);
  memo->UserType("two");
  due->UserSetDateTime(base::EncodeDate(2025, 1, 31));  // leaving the memo writes it
  EXPECT_EQ(data.FieldByName("NOTES").AsString(), "line\r\ntwo");
  EXPECT_EQ(data.FieldByName("DUE").AsDateTime(), base::EncodeDate(2025, 1, 31));
  // The explicit length of 24 is needed because the header contains zero bytes, at which a string
  // built from the literal alone would end. The picture reads back as 32 by 16.
  std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x20\0\0\0\x10", 24);
  pic->UserLoadPicture(png);
  EXPECT_EQ(pic->Picture().Width(), 32);
  ok->UserClick();
  EXPECT_TRUE(data.FieldByName("OK").AsBoolean());
  due->UserClear();
  EXPECT_TRUE(data.FieldByName("DUE").IsNull());
  data.Post();
  data.Next();
  data.Prior();
  EXPECT_EQ(pic->Picture().Height(), 16);
  EXPECT_EQ(memo->Lines().size(), 2u);
}

TEST_F(MemFixture, EditsAndTextsShowTheFieldsDisplayFormatAndEditThePlainValue) {
  data.Edit();
  data.FieldByName("PRICE").SetAsFloat(1234.5);
  data.FieldByName("DUE").SetAsDateTime(base::EncodeDate(2025, 3, 7));
  data.Post();
  db::TField& price = data.FieldByName("PRICE");
  price.DisplayFormat = ",0.00";
  data.FieldByName("DUE").DisplayFormat = "dd/mm/yyyy";
  auto* edit = Add<TDBEdit>("PRICE");
  auto* other = Add<TDBEdit>("ID");
  auto* label = Add<TDBText>("PRICE");
  auto* due = Add<TDBEdit>("DUE");
  EXPECT_EQ(edit->Text(), "1,234.50");
  EXPECT_EQ(label->Caption(), "1,234.50");
  EXPECT_EQ(due->Text(), "07/03/2025");
  edit->SetFocus();
  EXPECT_EQ(edit->Text(), "1234.5");  // the value to edit, without the format
  edit->UserReplaceText("99.5");
  other->SetFocus();  // leaving writes the value and shows it formatted, the record still in edit
  EXPECT_TRUE(data.IsEditing());
  EXPECT_EQ(price.AsFloat(), 99.5);
  EXPECT_EQ(edit->Text(), "99.50");
  EXPECT_EQ(label->Caption(), "99.50");
  data.Post();
  // A text handler of the field still has the last word.
  price.OnGetText = [](db::TField& f, std::string& text, bool display) {
    // The cast drops the fraction, so the stored 99.5 shows as "about 99"; the other branch
    // supplies the plain text for editing.
    text = display ? "about " + std::to_string(static_cast<int>(f.AsFloat())) : f.AsString();
  };
  data.Next();
  data.Prior();
  EXPECT_EQ(edit->Text(), "about 99");
}

TEST_F(MemFixture, ReadOnlySourceRefusesEdits) {
  auto* edit = Add<TDBEdit>("ID");
  source.AutoEdit = false;
  edit->UserReplaceText("99");
  EXPECT_EQ(edit->Text(), "1");
  EXPECT_FALSE(data.IsEditing());
  // With AutoEdit on again, the second refusal can come only from the field's own ReadOnly.
  source.AutoEdit = true;
  data.FieldByName("ID").ReadOnly = true;
  edit->UserType("5");
  EXPECT_EQ(edit->Text(), "1");
}

}  // namespace
}  // namespace ui
