/*
 * Checks how registry keys, their grants and the grants' values are addressed, loaded, saved and
 * deleted. A key holds grants, each for one audience given by user and company, and a grant holds
 * named values. Most tests change objects in memory, call Save, and then count table rows or load
 * through a second key object, so that the result comes from the database. The state of a key,
 * grant or value tells what the next Save has to do with it. An empty user with company -1
 * addresses the system default.
 */
#include "core/data/registry/vyx_registry.h"

#include <gtest/gtest.h>

#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "core/data/tests/regi_login_fixture.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class Registry : public testing_support::DbTest {
 protected:
  int Count(const std::string& sql) { return core_test::CountRows(System(), sql); }
  // The root has a row too, so tests compare with an earlier count instead of expecting zero.
  int Keys() { return Count("SELECT COUNT(*) FROM VYX_REGISTRY"); }
  // Creates whatever levels of the path are missing and returns the last key's id, which is read
  // after Save because a new key has no id of its own until then.
  double SavedKey(const std::string& path) {
    TVyxRegiKey key;
    key.CreateKeyByPath(path);
    key.Save();
    return key.KeyID();
  }
};

// Turns the outcome into text so that a test can compare the whole message. An action that does
// not throw gives "(no error)", which fails the comparison readably; exceptions not derived from
// std::exception pass through.
std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

// Names are trimmed and upper-cased, and a parent that ends in a backslash, the root included,
// does not get a second one. An empty parent or a blank name gives an empty result, not an
// exception.
TEST(RegistryPaths, JoinRegistryPath) {
  struct Case {
    const char* parent;
    const char* name;
    const char* joined;
  } cases[] = {
      {"\\vyx_form", "grid", "\\VYX_FORM\\GRID"},  {"\\VYX_FORM\\", " Grid ", "\\VYX_FORM\\GRID"},
      {"\\", "a", "\\A"},                          {"", "a", ""},
      {"\\A", "  ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JoinRegistryPath(c.parent, c.name), c.joined) << c.parent << " + " << c.name;
}

// Uses plain TEST without the database fixture, so the names have to be refused before any query
// is needed.
TEST(RegistryPaths, BlankNamesAreRefused) {
  TVyxRegiKey key;
  // Each of these paths has an empty or blank part between two backslashes. The message must quote
  // the path just as it was passed in.
  for (std::string path : {"A\\\\B", "\\\\A", "A\\ \\B", "\\\\"})
    EXPECT_EQ(ErrorOf([&] { key.LoadByPath(path, false, false, {}, -1); }),
              "Invalid TVyxRegiKey Key Name: Key name cannot be blank.\r\"" + path + "\"")
        << path;
  // A path that is blank as a whole gets the shorter message, without the sentence about a blank
  // key name.
  EXPECT_EQ(ErrorOf([&] { key.LoadByPath("  ", false, false, {}, -1); }), "Invalid TVyxRegiKey Key Name: \r\"  \"");
  // A lone backslash means the root, which can be loaded but not created, and whose tree cannot be
  // loaded as a whole either.
  EXPECT_EQ(ErrorOf([&] { key.CreateKeyByPath("\\"); }), "Invalid TVyxRegiKey Create Key Name: \r\"\\\"");
  EXPECT_EQ(ErrorOf([&] { key.CreateNewKey(" ", nullptr); }), "Invalid TVyxRegiKey Create New Key Name: \r\" \"");
  EXPECT_THROW(key.LoadTreeByPath("\\", {}, -1), EVyxRegiError);
  // Id 0 is the root, so this is the same refusal reached by id.
  EXPECT_EQ(ErrorOf([&] { key.LoadTreeByID({}, -1, 0); }), "Root Key cannot have all subs loaded");
}

TEST_F(Registry, PathFormsReachTheSameUpperCaseKey) {
  double id = SavedKey("\\Vyx_Form\\tFrmStock");
  // The forms vary in case, in the leading and trailing backslash and in blanks around the parts;
  // all must give the same id and the same normal path.
  for (std::string path : {"\\VYX_FORM\\TFRMSTOCK", "VYX_FORM\\TFRMSTOCK\\", "vyx_form\\tfrmstock", " \\ vyx_form \\ TFRMSTOCK "}) {
    TVyxRegiKey key;
    ASSERT_TRUE(key.LoadByPath(path, false, false, {}, -1)) << path;
    EXPECT_EQ(key.KeyID(), id) << path;
    EXPECT_EQ(key.GetPath(), "\\VYX_FORM\\TFRMSTOCK");
    EXPECT_EQ(key.GetParentPath(), "\\VYX_FORM");
    EXPECT_EQ(key.State(), TRegiKeyState::rksStored);
  }
  TVyxRegiKey parent;
  ASSERT_TRUE(parent.LoadByPath("\\VYX_FORM", false, false, {}, -1));
  EXPECT_EQ(parent.GetParentPath(), "\\");
  // Loading a key also lists its direct sub-keys with their names.
  ASSERT_EQ(parent.SubKeys().Count(), 1);
  EXPECT_EQ(parent.SubKeys().Items(0).Info.KeyName, "TFRMSTOCK");
  TVyxRegiKey root;
  ASSERT_TRUE(root.LoadByPath("\\", false, false, {}, -1));
  EXPECT_TRUE(root.IsRoot());
  EXPECT_EQ(root.KeyID(), 0);
  EXPECT_EQ(root.GetPath(), "\\");
}

TEST_F(Registry, MissingLevelsAreCreatedInOneSaveAndLongPathsTakeSeveralBatches) {
  int before = Keys();
  SavedKey("\\A\\B");
  // Neither level existed, so one call adds two rows, A and B.
  EXPECT_EQ(Keys(), before + 2);
  double deep = SavedKey("\\A\\B\\C\\D");
  EXPECT_EQ(Keys(), before + 4);  // C and D only; A and B were found
  TVyxRegiKey d;
  ASSERT_TRUE(d.LoadByPath("\\A\\B\\C\\D", false, false, {}, -1));
  EXPECT_EQ(d.KeyID(), deep);
  // Loading by id has no path to start from, so the full path must be rebuilt from the key's
  // parents.
  ASSERT_TRUE(d.LoadByID(TRegiGrantMode::rgmNone, false, deep));
  EXPECT_EQ(d.GetPath(), "\\A\\B\\C\\D");

  const std::string eleven = "\\L1\\L2\\L3\\L4\\L5\\L6\\L7\\L8\\L9\\L10\\L11";
  double longID = SavedKey(eleven);
  // Four rows from the first two paths and eleven new ones make 15.
  EXPECT_EQ(Keys(), before + 15);
  TVyxRegiKey found;
  ASSERT_TRUE(found.LoadByPath(eleven, false, false, {}, -1));
  EXPECT_EQ(found.KeyID(), longID);
  EXPECT_FALSE(found.LoadByPath(eleven + "\\L12", false, false, {}, -1));
  // The object held the eleventh level before; a failed load must not leave that key in it.
  EXPECT_EQ(found.State(), TRegiKeyState::rksUnset);
  // A twelfth level under the existing eleven: the second batch's count is a position in the whole path.
  SavedKey(eleven + "\\L12");
  EXPECT_EQ(Keys(), before + 16);
  ASSERT_TRUE(found.LoadByPath(eleven + "\\L12", false, false, {}, -1));
  // The new level must hang below the existing eleventh one, not below a second copy of the path.
  EXPECT_EQ(found.KeyInfo().ParentID, longID);
}

TEST_F(Registry, MissingKeyCreatedOnLoadIsWrittenOnlyWhenSaved) {
  int before = Keys();
  TVyxRegiKey key;
  ASSERT_TRUE(key.LoadByPath("\\NEW\\KEY", true, true, {}, -1));
  EXPECT_EQ(key.State(), TRegiKeyState::rksNew);
  // A key that has not been saved has the id -1, so the id may be used only after Save.
  EXPECT_EQ(key.KeyID(), -1);
  EXPECT_EQ(Keys(), before);
  key.Save();
  // Both NEW and KEY were missing, so the save writes two rows.
  EXPECT_EQ(Keys(), before + 2);
  EXPECT_EQ(key.State(), TRegiKeyState::rksStored);
}

TEST_F(Registry, ValuesOfEachKindRoundTrip) {
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The ten bytes also include a high byte and a line end, which a text conversion could
  // change.
  const std::string bytes("\x00\x01\xff text\r\n", 10);
  // The fraction .5 is noon, and seven times 1/86400 of a day adds seven seconds.
  const base::TDateTime when = base::TDateTime(45123.5 + 1.0 / 86400 * 7);  // a time of day with seconds
  {
    // The writing key lives in a block of its own, so the checks below can only see what two other
    // keys read from the database.
    TRegiKeyOneGrant key;
    ASSERT_TRUE(key.OpenByPathForGrant("\\T\\VALUES", "ann", 5));
    key.AddNum("Width")->SetValue(-12.75);
    key.SetText("caption", "O'Brien: \"x\"");
    key.OneGrant()->Values().FindOrReplace<TVyxRegiValBoo>("visible")->SetValue(true);
    key.OneGrant()->Values().FindOrReplace<TVyxRegiValBoo>("grid")->SetValue(false);
    key.OneGrant()->Values().FindOrReplace<TVyxRegiValDat>("when")->SetValue(when);
    key.AddBlob("layout")->LoadFromStream(&bytes);
    key.AddBlob("empty");
    key.Save();
  }
  // Shared by both ways of loading; blobLoaded tells whether the blob's content is expected to be
  // there already. A failing ASSERT in here leaves only the lambda, and the test goes on after the
  // call.
  auto check = [&](TRegiKeyOneGrant& key, bool blobLoaded) {
    ASSERT_NE(key.OneGrant(), nullptr);
    EXPECT_EQ(key.OneGrant()->Info().UserID, "ANN");
    EXPECT_EQ(key.OneGrant()->Info().DBRegID, 5);
    ASSERT_NE(key.FindNum("WIDTH"), nullptr);
    EXPECT_EQ(key.FindNum("width")->Value(), -12.75);
    // The fraction is cut off towards zero: -12.75 gives -12, while rounding would give -13.
    EXPECT_EQ(key.FindNum("width")->GetAsInteger(), -12);
    ASSERT_NE(key.FindTxt("CAPTION"), nullptr);
    EXPECT_EQ(key.FindTxt("CAPTION")->Text(), "O'Brien: \"x\"");
    auto* visible = key.OneGrant()->Values().FindOfClass<TVyxRegiValBoo>("VISIBLE");
    auto* grid = key.OneGrant()->Values().FindOfClass<TVyxRegiValBoo>("GRID");
    ASSERT_TRUE(visible && grid);
    EXPECT_TRUE(visible->Value());
    EXPECT_FALSE(grid->Value());
    auto* date = key.OneGrant()->Values().FindOfClass<TVyxRegiValDat>("WHEN");
    ASSERT_NE(date, nullptr);
    // The tolerance is in days, and 1e-8 of a day is just under a millisecond, so a lost second
    // would still be noticed.
    EXPECT_NEAR(date->Value().value, when.value, 1e-8);
    TVyxRegiValBLb* blob = key.FindBlob("LAYOUT");
    ASSERT_NE(blob, nullptr);
    // Loading a single key only notes that a blob exists; the content must be fetched with
    // LoadBlob before it is used. Loading a tree brings the content along.
    if (!blobLoaded) {
      EXPECT_EQ(blob->BlobStatus(), TRegiBlobStatus::rbsBlobExpected);
      key.OneGrant()->Values().LoadBlob(*blob, key.OneGrant()->Info(), key.LookupQuery());
    }
    EXPECT_EQ(blob->BlobStatus(), TRegiBlobStatus::rbsLoadedHasBlob);
    ASSERT_TRUE(blob->HasContent());
    EXPECT_EQ(*blob->Content(), bytes);
    // The number in brackets is the size of the content in bytes.
    EXPECT_EQ(blob->GetDisplayText(), "rbsLoadedHasBlob (10)");
    for (int i = 0; i < key.ValueCount(); ++i) EXPECT_EQ(key.ValueAt(i)->State(), TRegiValState::rvsStored);
  };
  TRegiKeyOneGrant byKey;
  ASSERT_TRUE(byKey.LoadByPathForGrant("\\T\\VALUES", false, "ANN", 5));
  check(byKey, false);
  TRegiKeyOneGrant byTree;
  ASSERT_TRUE(byTree.LoadTreeByPathForGrant("\\T\\VALUES", "ANN", 5));
  check(byTree, true);
}

TEST_F(Registry, GrantWithAUserButNoCompanyIsRefused) {
  // The double blank after "User" belongs to the expected text.
  const std::string refusal = "Sorry - Permission cannot be set for a User  without specifying a Company.";
  TVyxRegiGrants grants;
  EXPECT_EQ(ErrorOf([&] { grants.AddGrant("ann", -1); }), refusal);
  EXPECT_EQ(ErrorOf([&] { TVyxRegiGrant::MakeGrantInfo("ann", -1); }), refusal);
  EXPECT_EQ(grants.AddGrant("ann", 5)->Info().UserID, "ANN");
  // The key has to exist so that the load below is refused because of the audience and not because
  // the key is missing.
  SavedKey("\\T");
  TRegiKeyOneGrant key;
  EXPECT_EQ(ErrorOf([&] { key.LoadByPathForGrant("\\T", false, "ann", -1); }), refusal);
  EXPECT_EQ(ErrorOf([&] { key.CreateKeyByPathForGrant("\\U", "ann", -1); }), refusal);
}

// Saves one grant for each of four audiences on the same key and expects each load, by key and by
// tree, to find its own and no other.
TEST_F(Registry, OneGrantModeFindsExactlyTheAudiencesGrant) {
  struct Audience {
    const char* user;
    double company;
    // ANN appears in two companies to show that the user alone does not identify a grant.
    const char* tag;
  } audiences[] = {{"", -1, "system"}, {"", 5, "company"}, {"ANN", 5, "ann"}, {"ANN", 6, "ann-6"}};
  for (const Audience& a : audiences) {
    TRegiKeyOneGrant key;
    ASSERT_TRUE(key.OpenByPathForGrant("\\T\\AUD", a.user, a.company));
    key.SetText("TAG", a.tag);
    key.Save();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 4);
  for (const Audience& a : audiences) {
    TRegiKeyOneGrant key;
    ASSERT_TRUE(key.LoadByPathForGrant("\\T\\AUD", false, a.user, a.company));
    // Four grants are stored on this key, but one-grant mode must read just the one asked for.
    ASSERT_EQ(key.Grants().Count(), 1) << a.tag;
    EXPECT_EQ(key.FindTxt("TAG")->Text(), a.tag);
    TRegiKeyOneGrant tree;
    ASSERT_TRUE(tree.LoadTreeByPathForGrant("\\T", a.user, a.company));
    ASSERT_EQ(tree.SubKeys().Count(), 1);
    // The sub-keys of a one-grant tree must be one-grant keys themselves, or FindTxt could not be
    // used on them.
    auto* child = dynamic_cast<TRegiKeyOneGrant*>(tree.SubKeys().Items(0).Object());
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->FindTxt("TAG"), nullptr) << a.tag;
    EXPECT_EQ(child->FindTxt("TAG")->Text(), a.tag);
  }
  TRegiKeyOneGrant nobody;
  ASSERT_TRUE(nobody.LoadByPathForGrant("\\T\\AUD", false, "BOB", 5));
  EXPECT_EQ(nobody.OneGrant()->State(), TRegiGrantState::rgsNew);  // no fall-back to the company's grant
  EXPECT_EQ(nobody.FindTxt("TAG"), nullptr);

  TVyxRegiKey probe;
  // Loaded only to learn the id for the load by id below.
  ASSERT_TRUE(probe.LoadByPath("\\T\\AUD", false, false, {}, -1));
  TVyxRegiKey all;
  ASSERT_TRUE(all.LoadByID(TRegiGrantMode::rgmOneGrant, true, probe.KeyID()));
  EXPECT_EQ(all.Grants().Count(), 4);  // by id, one-grant mode reads every grant
  EXPECT_EQ(all.Grants().Items(0)->Info().DBRegID, -1);  // system default first
}

TEST_F(Registry, ValueStatesDecideWhatASaveWrites) {
  TRegiKeyOneGrant key;
  ASSERT_TRUE(key.OpenByPathForGrant("\\T\\STATES", "ANN", 5));
  TVyxRegiValNum* n = key.AddNum("N");
  n->SetValue(1);
  EXPECT_EQ(n->State(), TRegiValState::rvsNew);
  TVyxRegiVal* gone = key.AddTxt("GONE");
  // DeleteValue takes the pointer by reference and clears it here, because a value that was never
  // saved needs no row deleted and is dropped at once.
  EXPECT_TRUE(key.DeleteValue(gone));
  EXPECT_EQ(gone, nullptr);
  key.Save();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_NUM"), 1);

  // A text replacing a stored number of the same name.
  TRegiKeyOneGrant again;
  ASSERT_TRUE(again.LoadByPathForGrant("\\T\\STATES", false, "ANN", 5));
  // N exists as a number, so the number is marked deleted and a text of the same name is added.
  // Until the save both are in the list, the old one at index 0.
  TVyxRegiValTxt* t = again.OneGrant()->Values().FindOrReplace<TVyxRegiValTxt>("N");
  EXPECT_EQ(again.ValueAt(0)->State(), TRegiValState::rvsDeleted);
  t->SetAsText("now text");
  again.Save();
  // The save removes the deleted number from memory as well as from its table, so only the text is
  // left.
  EXPECT_EQ(again.ValueCount(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_NUM"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_TEXT WHERE TEXT_VAL = 'now text'"), 1);

  // A value row without content reads as a blob that is not there, and goes at the next save.
  double grant = again.OneGrant()->Info().GrantID;
  System().Execute("INSERT INTO VYX_REGI_VALUES (GRANT_ID, VAL_NAME) VALUES (?, 'ORPHAN')", {grant});
  TRegiKeyOneGrant third;
  ASSERT_TRUE(third.LoadByPathForGrant("\\T\\STATES", false, "ANN", 5));
  TVyxRegiValBLb* orphan = third.FindBlob("ORPHAN");
  ASSERT_NE(orphan, nullptr);
  EXPECT_EQ(orphan->BlobStatus(), TRegiBlobStatus::rbsBlobNotExpected);
  // Without content the size is shown as -1, which differs from a blob of length 0.
  EXPECT_EQ(orphan->GetDisplayText(), "rbsBlobNotExpected (-1)");
  third.FindTxt("N")->SetAsText("changed");
  third.Save();
  // N is the only value left; the orphan row went although the test never deleted it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_TEXT WHERE TEXT_VAL = 'changed'"), 1);
}

TEST_F(Registry, SavingAGrantListWritesDeletionsAndStoredValues) {
  for (const char* user : {"ANN", "BOB", "CAT"}) {
    TRegiKeyOneGrant key;
    key.OpenByPathForGrant("\\T\\G", user, 5);
    key.SetText("V", user);
    key.Save();
  }
  TVyxRegiKey key;
  // The mode for all grants is needed here, since one-grant mode by path would read a single
  // audience.
  ASSERT_TRUE(key.LoadByPathEx("\\T\\G", false, true, {}, -1, TRegiGrantMode::rgmAllGrants));
  ASSERT_EQ(key.Grants().Count(), 3);
  TVyxRegiGrant* ann = key.Grants().Items(0);
  TVyxRegiGrant* bob = key.Grants().Items(1);
  TVyxRegiGrant* cat = key.Grants().Items(2);
  key.Grants().DeleteGrant(ann);
  key.Grants().DeleteGrant(cat);
  // Stored grants that are deleted wait for the save that removes their rows, and LiveCount leaves
  // them out.
  EXPECT_EQ(key.Grants().LiveCount(), 1);
  bob->Values().SetText("V", "bob changed");
  TVyxRegiGrant* unsaved = key.Grants().AddGrant("DAN", 5);
  // DAN was never saved, so the grant is dropped at once and the pointer cleared, as with an
  // unsaved value.
  key.Grants().DeleteGrant(unsaved);
  EXPECT_EQ(unsaved, nullptr);
  key.Save();
  ASSERT_EQ(key.Grants().Count(), 1);
  // The save must remove the grants around bob without replacing the object, so that pointers to
  // surviving grants stay valid.
  EXPECT_EQ(key.Grants().Items(0), bob);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 1);  // the deleted grants' values went with them
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_TEXT WHERE TEXT_VAL = 'bob changed'"), 1);
}

TEST_F(Registry, CleaningATreeRemovesOneAudienceThroughout) {
  for (const char* path : {"\\T", "\\T\\X", "\\T\\X\\Y"})
    for (const char* user : {"ANN", "BOB"}) {
      TRegiKeyOneGrant key;
      key.OpenByPathForGrant(path, user, 5);
      key.SetText("V", user);
      key.AddNum("N")->SetValue(1);
      key.Save();
    }
  // Three keys with two users each make six grants.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 6);

  TRegiKeyOneGrant tree;
  ASSERT_TRUE(tree.LoadTreeByPathForGrant("\\T", "ANN", 5));
  // Works on the database directly: no Save follows, and the counts below have already changed.
  tree.CleanTreeForOneGrant();
  EXPECT_EQ(tree.OneGrant(), nullptr);
  EXPECT_EQ(tree.Grants().Count(), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS WHERE USERID = 'ANN'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS WHERE USERID = 'BOB'"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 6);  // BOB's two values on each key
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VAL_NUM"), 3);
  // The root, T, X and Y.
  EXPECT_EQ(Keys(), 4);  // the keys stay

  // Without grant deletion only values that lost their content go.
  System().Execute("DELETE FROM VYX_REGI_VAL_NUM");
  // Removes just those three value rows; the grants stay, as each still has its V.
  tree.CleanOwnTree();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 3);
}

TEST_F(Registry, SavesRunInTheirOwnTransaction) {
  int before = Keys();
  TRegiKeyOneGrant key;
  key.OpenByPathForGrant("\\T\\TX", "ANN", 5);
  key.SetText("V", "x");
  // Save starts its own transaction and refuses to join an open one, so callers must end theirs
  // first.
  System().StartTransaction();
  EXPECT_EQ(ErrorOf([&] { key.Save(); }), "There is currently a pending transaction.");
  System().Rollback();
  EXPECT_EQ(Keys(), before);

  // A failing statement takes the whole save back, the new key rows included.
  key.SetText("V", std::string(5000, 'x'));
  EXPECT_THROW(key.Save(), std::exception);
  // Save itself must roll back before it passes the exception on, or the connection would keep an
  // open transaction.
  EXPECT_FALSE(System().InTransaction());
  EXPECT_EQ(Keys(), before);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);
}

TEST_F(Registry, DeletingKeys) {
  TRegiKeyOneGrant key;
  key.OpenByPathForGrant("\\T\\DEL\\SUB", "ANN", 5);
  key.SetText("V", "x");
  key.Save();
  int before = Keys();
  TVyxRegiKey del;
  ASSERT_TRUE(del.LoadByPath("\\T\\DEL", false, false, {}, -1));
  // Only marks the key; the rows go with the Save that follows.
  del.MarkDeleted();
  del.Save();
  EXPECT_EQ(del.State(), TRegiKeyState::rksUnset);
  // DEL and SUB go, while T and the root stay.
  EXPECT_EQ(Keys(), before - 2);  // its sub-key with it
  // The grant and its value were on SUB and not on the deleted key, so the deletion must reach
  // everything below it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_GRANTS"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VYX_REGI_VALUES"), 0);

  TVyxRegiKey nameless;
  nameless.CreateNewKey("LOOSE", nullptr);
  nameless.MarkDeleted();
  // This key was never stored, so there are no rows to delete, and the object keeps its state and
  // name instead of being reset.
  nameless.Save();
  EXPECT_EQ(nameless.State(), TRegiKeyState::rksDeleted);
  EXPECT_EQ(nameless.KeyInfo().KeyName, "LOOSE");
  EXPECT_EQ(Keys(), before - 2);
}

TEST_F(Registry, GrantTreeShowsWhichGrantsExistBelowAKey) {
  struct Row {
    const char* path;
    const char* user;
  } rows[] = {{"\\S\\A", "ANN"}, {"\\S\\A\\DEEP", "BOB"}, {"\\S\\B", "ANN"}, {"\\S", ""}};
  for (const Row& r : rows) {
    TRegiKeyOneGrant key;
    key.OpenByPathForGrant(r.path, r.user, 5);
    key.SetText("V", "x");
    key.Save();
  }
  // A key without grants must still appear in the tree, with an empty list.
  SavedKey("\\S\\C");
  TRegiKeySubGrants tree;
  ASSERT_TRUE(tree.LoadGrantTreeByPath("\\S"));
  EXPECT_EQ(tree.Grants().GrantMode, TRegiGrantMode::rgmAllGrants);
  // A, B and C are the direct sub-keys; DEEP is not listed here and shows only through A's grants.
  ASSERT_EQ(tree.SubKeys().Count(), 3);
  auto users = [](const TVyxRegiKey& k) {
    std::string u;
    for (int i = 0; i < k.Grants().Count(); ++i) u += k.Grants().Items(i)->Info().UserID + ";";
    return u;
  };
  EXPECT_EQ(users(*tree.SubKeys().Items(0).Object()), "ANN;BOB;");  // A: its own and its child's
  EXPECT_EQ(users(*tree.SubKeys().Items(1).Object()), "ANN;");
  EXPECT_EQ(users(*tree.SubKeys().Items(2).Object()), "");
  // The leading semicolon is the company grant with its empty user. ANN has grants on both A and B
  // but is listed once.
  EXPECT_EQ(users(tree), ";ANN;BOB;");  // its own company grant, then one per audience below it
  EXPECT_EQ(tree.Grants().Items(0)->State(), TRegiGrantState::rgsUnset);
  EXPECT_FALSE(tree.LoadGrantTreeByPath("\\NOWHERE"));
}

}  // namespace
