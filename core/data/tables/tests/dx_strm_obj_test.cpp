/*
 * Checks a list whose items each hold a dataset as a stream under an ID and can load it back into
 * another dataset. The tests follow an item from capture through reloading, with and without
 * emptying its stream, to renaming and deletion, and cover the IDs that the list refuses.
 */
#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"
#include "core/data/tables/dx_strm_obj.h"
#include "platform/db/mem_data.h"

using namespace core;

namespace {

// Closing and clearing first lets a dataset that already has fields be built anew; otherwise the
// old definitions would still be there beside the new ones.
void MakeTasks(db::TMemData& m) {
  m.Close();
  m.FieldDefs.Clear();
  m.FieldDefs.Add("TASKUID", db::TFieldType::ftFloat);
  m.FieldDefs.Add("TASKNO", db::TFieldType::ftString, 10);
  m.FieldDefs.Add("NOTES", db::TFieldType::ftMemo);
  m.CreateDataSet();
}

void AddTask(db::TMemData& m, double uid, const std::string& no, const base::Variant& notes) {
  m.Append();
  m.FieldByName("TASKUID").SetAsFloat(uid);
  m.FieldByName("TASKNO").SetAsString(no);
  m.FieldByName("NOTES").SetValue(notes);
  m.Post();
}

TEST(DxStrmObjList, AStreamRestoresEveryRowAndValueAndEmptiesWhenAsked) {
  db::TMemData tasks;
  MakeTasks(tasks);
  AddTask(tasks, 7, "010", std::string("Weld it"));
  AddTask(tasks, 8, "020", base::Variant::Null());
  TDxStrmObjList list;
  TDxStrmObj& item = list.AddDataSetField("1234", &tasks, "TASKUID");
  EXPECT_EQ(item.KeyValue.AsFloat(), 8);  // the current row's key
  EXPECT_EQ(item.Collection(), &list);
  EXPECT_GT(item.StreamSize(), 0u);

  // This dataset has no field definitions, so the stream must bring the structure as well as the
  // rows.
  db::TMemData restored;
  EXPECT_EQ(item.LoadInto(restored, false), 2);
  restored.First();
  EXPECT_EQ(restored.FieldByName("TASKNO").AsString(), "010");
  EXPECT_EQ(restored.FieldByName("NOTES").AsString(), "Weld it");
  restored.Next();
  EXPECT_EQ(restored.FieldByName("TASKUID").AsFloat(), 8);
  EXPECT_TRUE(restored.FieldByName("NOTES").IsNull());
  EXPECT_GT(item.StreamSize(), 0u);
  // Works a second time because the first load was told to keep the stream. This one passes true,
  // and the stream is empty afterwards.
  EXPECT_EQ(item.LoadInto(restored, true), 2);
  EXPECT_EQ(item.StreamSize(), 0u);
}

TEST(DxStrmObjList, BlankAndRepeatedIdsAreRefusedAndLeaveTheListAsItWas) {
  TDxStrmObjList list;
  list.AddDataSet("-2", nullptr);
  // The inner catch checks the wording and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          list.AddDataSet("  ", nullptr);
        } catch (const EVyxError& e) {
          EXPECT_STREQ(e.what(), "The DX List ID cannot be blank");
          throw;
        }
      },
      EVyxError);
  try {
    list.AddDataSet("-2", nullptr);
    FAIL() << "a second item with one id";
  } catch (const EVyxError& e) {
    EXPECT_STREQ(e.what(), "A DX List exists for ID '-2'");
  }
  try {
    list.AddDataSet("O'Neil", nullptr);
    list.AddDataSet("O'Neil", nullptr);
    FAIL() << "a second item with one id";
  } catch (const EVyxError& e) {
    // The message shows the ID as a quoted string, so the quote inside it is doubled.
    EXPECT_STREQ(e.what(), "A DX List exists for ID 'O''Neil'");
  }
  // One item for -2 and one for the first O'Neil; the three refused calls added nothing.
  EXPECT_EQ(list.Count(), 2);
}

TEST(DxStrmObjList, FindOrAddRenameAndDelete) {
  TDxStrmObjList list;
  TDxStrmObj& added = list.FindOrAdd("5");
  EXPECT_EQ(&list.FindOrAdd("5"), &added);
  EXPECT_EQ(list.Count(), 1);
  db::TMemData tasks;
  MakeTasks(tasks);
  AddTask(tasks, 1, "010", base::Variant::Null());
  EXPECT_EQ(added.LoadInto(tasks, true), 0);  // an empty stream empties the dataset
  EXPECT_TRUE(tasks.Active());

  list.RenameId("5", "900");
  // Renaming an unknown ID neither throws nor creates an item, as the search for 901 confirms.
  list.RenameId("missing", "901");
  TDxStrmObj* found = nullptr;
  EXPECT_FALSE(list.TryFind("5", found));
  EXPECT_TRUE(list.TryFind("900", found));
  EXPECT_EQ(found, &added);
  EXPECT_EQ(list.FindById("901"), nullptr);
  list.Delete(list.IndexOf(found));
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
