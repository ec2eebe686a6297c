/*
 * Tests saving, loading, defaulting, resetting and deleting named grid formats through the grid
 * output form. Each test logs in as an administrator or an ordinary user, opens the output form on
 * a grid, acts on it in a callback, and then opens it again to see what was kept. The width of one
 * column shows which format is in force: 200 is the grid's own width, and each saved format uses
 * another number. Name dialogs are answered by handlers that type preset values, and a text dump
 * of the stored registry values shows whether an action wrote anything.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/data/modules/vyx_error.h"
#include "core/data/registry/vyx_regi_grants.h"
#include "core/ui/grid/grid_formats.h"
#include "core/ui/grid/tests/grid_output_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using gridout_test::GridOutputTest;

namespace {

// Adds scripted answers for the three dialogs that can ask for a format name, so a test need not
// know which one a save will open. The handlers read typedName_ and typedSystem_ when the dialog
// appears, so these must be set before the action runs.
class GridFormats : public GridOutputTest {
 protected:
  void SetUp() override {
    GridOutputTest::SetUp();
    modal_.On<TNameSysDlg>([this](TNameSysDlg& dlg) {
      dlg.Edit()->SetText(typedName_);
      dlg.chkSystem->SetChecked(typedSystem_);
      dlg.SetModalResult(ui::mrOk);
    });
    modal_.On<TVyxUpprStrDlg>([this](TVyxUpprStrDlg& dlg) {
      dlg.Edit()->SetText(typedName_);
      dlg.SetModalResult(ui::mrOk);
    });
    modal_.On<TFrmPickOrDefineKey>([this](TFrmPickOrDefineKey& picker) {
      picker.edtKeyName->SetText(typedName_);
      picker.chkSystemDefault->SetChecked(typedSystem_);
      picker.btnOK->Click();
    });
  }
  // The user and the admin level are program-wide values, so the login holds for every form opened
  // after it until the next LogIn.
  void LogIn(const std::string& user, bool admin) {
    User = user;
    core::CurrentUserAdminLevel = admin ? "T" : "F";
  }
  // Save As under a name, after widening the name column to `width`.
  void SaveAs(TFrmGridOutput& form, const std::string& name, bool system, int width) {
    typedName_ = name;
    typedSystem_ = system;
    // The width is changed on the output form's own grid, so the saved format differs from the
    // plain layout while the screen's grid stays as it was.
    form.grdOutput->FindColumn("colName")->SetWidth(width);
    form.actSaveAsRegi->Execute();
  }
  void SaveAsIn(ui::TDBGrid* grid, const std::string& name, bool system, int width) {
    Output(grid, "Customers", [&](TFrmGridOutput& form) { SaveAs(form, name, system, width); });
  }
  // Every stored value with its grant, and the generator: equal dumps mean nothing was written.
  std::string RegistryDump() {
    db::TQuery q;
    q.SetDatabase(&System());
    // GEN_ID with a step of 0 reads the generator without advancing it, so taking a dump changes
    // nothing. The left joins and COALESCE pick up a value from whichever of the number, text or
    // boolean tables holds it, the ordered inner select is there to keep two dumps comparable, and
    // an empty registry still gives the generator and '#'.
    q.SQL.SetText(
        "SELECT GEN_ID(VYX_REGISTRY_GEN, 0) || '#' || COALESCE((SELECT LIST(X, '|') FROM (SELECT G.GRANT_ID || ':' || "
        "V.VAL_NAME || '=' || COALESCE(N.NUM_VAL, '') || COALESCE(T.TEXT_VAL, '') || COALESCE(B.BOOL_VAL, '') AS X "
        "FROM VYX_REGI_VALUES V JOIN VYX_REGI_GRANTS G ON G.GRANT_ID = V.GRANT_ID "
        "LEFT JOIN VYX_REGI_VAL_NUM N ON N.GRANT_ID = V.GRANT_ID AND N.VAL_NAME = V.VAL_NAME "
        "LEFT JOIN VYX_REGI_VAL_TEXT T ON T.GRANT_ID = V.GRANT_ID AND T.VAL_NAME = V.VAL_NAME "
        "LEFT JOIN VYX_REGI_VAL_BOOL B ON B.GRANT_ID = V.GRANT_ID AND B.VAL_NAME = V.VAL_NAME ORDER BY 1)), '') "
        "FROM RDB$DATABASE");
    q.Open();
    return q.Fields(0).AsString();
  }
  // Searches depth first and returns the first matching grant, or null. Nodes without a grant are
  // not matched themselves, but their children are still searched.
  static core::TVyxRegiGrant* FindLeaf(const std::vector<std::unique_ptr<TFrmSubKeyGrants::TKeyNode>>& nodes,
                                       const std::function<bool(const core::TVyxRegiGrant&)>& match) {
    for (const auto& node : nodes) {
      if (node->Grant && match(*node->Grant)) return node->Grant;
      if (core::TVyxRegiGrant* found = FindLeaf(node->Children, match)) return found;
    }
    return nullptr;
  }
  std::string typedName_;
  bool typedSystem_ = false;
};

// The name dialog an administrator saves the first format in: "System Default" under the name, and OK and
// Cancel below the box, not over it.
TEST(NameSysDlg, TheSystemDefaultBoxSitsBetweenTheNameAndTheButtons) {
  testing_support::TModalScript modal;
  // Set by the handler and checked at the end; without it the test would pass with none of the
  // layout checks run if the dialog never opened.
  bool shown = false;
  modal.On<TNameSysDlg>([&](TNameSysDlg& dlg) {
    shown = true;
    EXPECT_EQ(dlg.Caption(), "Save Grid Format");
    EXPECT_EQ(dlg.chkSystem->Left(), dlg.Editor->Left());
    EXPECT_EQ(dlg.chkSystem->Top(), dlg.Editor->Top() + dlg.Editor->Height() + 2);
    EXPECT_EQ(dlg.btnOk->Top(), dlg.chkSystem->Top() + dlg.chkSystem->Height() + 5);
    EXPECT_EQ(dlg.btnCancel->Top(), dlg.btnOk->Top());
    EXPECT_LE(dlg.btnOk->Top() + dlg.btnOk->Height(), dlg.ClientHeight());
    dlg.SetModalResult(ui::mrCancel);
  });
  std::string name;
  bool system = false;
  EXPECT_EQ(TNameSysDlg::Execute(name, system), ui::mrCancel);
  EXPECT_TRUE(shown);
}

TEST_F(GridFormats, ANonAdministratorCannotSaveUnderTheNameOfASystemFormat) {
  LogIn("ADMIN", true);
  // Saved in lower case, while the refusal below names 'WIDE', so format names are compared
  // without regard to case.
  SaveAsIn(grid_, "wide", true, 333);
  LogIn("BOB", false);
  // Without formats of his own, and again through the picker once he has one.
  for (bool hasOwn : {false, true}) {
    if (hasOwn) SaveAsIn(grid_, "MINE", false, 150);
    // Taken after BOB's own save, so that the save does not count as a change made by the refused
    // attempt.
    const std::string before = RegistryDump();
    Output(grid_, "Customers", [&](TFrmGridOutput& form) {
      try {
        SaveAs(form, "WIDE", false, 99);
        // Reached only when no exception was thrown; a save that goes through must fail the test
        // rather than end quietly.
        ADD_FAILURE() << "saved over the system format";
      } catch (const core::EVyxError& e) {
        EXPECT_EQ(std::string(e.what()), "Sorry - A System Format named 'WIDE' already exists.");
      }
    });
    EXPECT_EQ(RegistryDump(), before);
  }
  // Confirms that the second round really went through the picker, so both ways of entering a name
  // were tried.
  EXPECT_NE(std::find(modal_.Shown().begin(), modal_.Shown().end(), "TFrmPickOrDefineKey"), modal_.Shown().end());
}

TEST_F(GridFormats, AnAdministratorsSystemDefaultIsAppliedOnReopeningAndResetUndoesIt) {
  LogIn("ADMIN", true);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    // Page settings are part of a format too, so they are set before the save and expected back
    // after reopening.
    form.printLinkGrid->Orientation = 1;
    form.printLinkGrid->MarginLeft = 20000;
    SaveAs(form, "Wide", true, 333);
  });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    // Nothing is loaded by hand here: saving as a system default is enough for the format to be
    // applied when this user opens the form again.
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.printLinkGrid->Orientation, 1);
    EXPECT_EQ(form.printLinkGrid->MarginLeft, 20000);
    EXPECT_EQ(form.LoadedFormat()->GetKeyName(), "WIDE");
    EXPECT_EQ(form.DefaultFormatName(), "WIDE");
    EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 333);
    EXPECT_EQ(form.Caption(), "Output Grid (Customers \"WIDE\"/System Default)");
    EXPECT_EQ(form.actSaveToRegi->Caption(), "Save Current Format to 'WIDE'");
    EXPECT_EQ(form.actClearDefault->Caption(), "Clear 'WIDE' as the Default Format");
    // Enabled states are brought up to date by UpdateActions, so it must run before they are
    // checked.
    form.UpdateActions();
    EXPECT_TRUE(form.actSaveToRegi->Enabled());
    EXPECT_FALSE(form.actSetDefault->Enabled());  // already the default
    form.actResetFormat->Execute();
    // Reset goes back to the grid's own width of 200 and the original page orientation, and the
    // form then has no loaded format.
    EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 200);
    EXPECT_EQ(form.printLinkGrid->Orientation, 0);
    EXPECT_EQ(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.Caption(), "Output Grid (Customers)");
  });
  EXPECT_EQ(grid_->FindColumn("colName")->Width(), 200);  // the screen's grid never changes
  // Another user sees the system format but it is not his default.
  LogIn("ANN", false);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    EXPECT_EQ(form.LoadedFormat(), nullptr);
    form.UpdateActions();
    EXPECT_TRUE(form.actLoadFromRegi->Enabled());
  });
}

TEST_F(GridFormats, SavingAnUnchangedFormatWritesNothingAndAChangedOneIsKept) {
  LogIn("ADMIN", true);
  SaveAsIn(grid_, "WIDE", true, 333);
  // The baseline is taken after the first save, so any later difference comes from the saves that
  // follow.
  const std::string before = RegistryDump();
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    ASSERT_NE(form.LoadedFormat(), nullptr);
    // The format was applied on opening and nothing was changed since, so saving it must leave
    // even the generator where it was.
    form.actSaveToRegi->Execute();
  });
  EXPECT_EQ(RegistryDump(), before);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    form.grdOutput->FindColumn("colName")->SetWidth(444);
    form.actSaveToRegi->Execute();
  });
  EXPECT_NE(RegistryDump(), before);
  // Reopening proves that the new width of 444 was stored under the default format and not just
  // kept in the closed form.
  Output(grid_, "Customers",
         [&](TFrmGridOutput& form) { EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 444); });
}

TEST_F(GridFormats, OpeningAnotherGridOfTheScreenKeepsThisGridsDefault) {
  ui::TDBGrid* other = MakeGrid("grdOther");
  LogIn("ADMIN", true);
  SaveAsIn(grid_, "WIDE", true, 333);
  SaveAsIn(other, "NARROW", false, 120);  // the other grid has formats, none named WIDE
  // WIDE is not among the formats of the other grid. Opening that grid must neither load a format
  // nor clear the default that belongs to the first one.
  Output(other, "Other", [&](TFrmGridOutput& form) { EXPECT_EQ(form.LoadedFormat(), nullptr); });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.LoadedFormat()->GetKeyName(), "WIDE");
  });
}

TEST_F(GridFormats, AnotherUsersFormatCannotBeOverwritten) {
  LogIn("ANN", false);
  SaveAsIn(grid_, "ANNS", false, 250);
  LogIn("BOB", false);
  const std::string before = RegistryDump();
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    // The tree is built on request, so BuildTree has to run before Roots can be searched.
    form.LoadPicker()->BuildTree();
    core::TVyxRegiGrant* anns =
        FindLeaf(form.LoadPicker()->Roots(), [](const core::TVyxRegiGrant& g) { return g.Info().UserID == "ANN"; });
    ASSERT_NE(anns, nullptr);
    // Loading another user's format is allowed; what is refused is writing it back, as the checks
    // below show.
    ASSERT_TRUE(form.ApplySavedFormat(anns));
    EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 250);
    form.grdOutput->FindColumn("colName")->SetWidth(10);
    EXPECT_FALSE(form.CanSaveFormat());
    form.UpdateActions();
    EXPECT_FALSE(form.actSaveToRegi->Enabled());
    // The action is disabled, so executing it must not write. The direct SaveFormat call after it
    // throws, which shows that the rule does not depend on the button state alone.
    form.actSaveToRegi->Execute();
    EXPECT_THROW(form.SaveFormat(form.LoadedFormat()->Info(), false), core::EVyxError);
  });
  EXPECT_EQ(RegistryDump(), before);
  // An administrator of the company may.
  LogIn("ADMIN", true);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    form.LoadPicker()->BuildTree();
    core::TVyxRegiGrant* anns =
        FindLeaf(form.LoadPicker()->Roots(), [](const core::TVyxRegiGrant& g) { return g.Info().UserID == "ANN"; });
    ASSERT_NE(anns, nullptr);
    ASSERT_TRUE(form.ApplySavedFormat(anns));
    EXPECT_TRUE(form.CanSaveFormat());
  });
}

TEST_F(GridFormats, ADeletedFormatLeavesTheLists) {
  LogIn("ANN", false);
  SaveAsIn(grid_, "ANNS", false, 250);
  // The delete command opens this picker. ANN has one format, so the first child of the first root
  // is the one to delete.
  modal_.On<TFrmSubKeyGrants>([](TFrmSubKeyGrants& picker) {
    picker.BuildTree();
    ASSERT_FALSE(picker.Roots().empty());
    picker.Select(picker.Roots()[0]->Children[0].get());
    picker.btnOK->Click();
  });
  // The confirmation must be expected before the form is opened, because the question appears
  // while the delete action is running.
  dialogs_.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete ANNS?", ui::mrYes);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    EXPECT_EQ(form.LoadPicker()->Count(), 1);
    form.actDelRegiKey->Execute();
    // The load list of the open form drops from 1 to 0 at once, without the form being opened
    // again.
    EXPECT_EQ(form.LoadPicker()->Count(), 0);
  });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) { EXPECT_EQ(form.LoadedFormat(), nullptr); });
}

}  // namespace

namespace {

TEST_F(GridFormats, AFormatPickedFromTheLoadDropDownIsApplied) {
  LogIn("ANN", false);
  SaveAsIn(grid_, "ANNS", false, 250);
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    EXPECT_EQ(form.LoadedFormat(), nullptr);  // a user format is no default by itself
    // Executing the load action fills the picker's tree, which is read right after it.
    form.actLoadFromRegi->Execute();
    TFrmSubKeyGrants& picker = *form.LoadPicker();
    ASSERT_EQ(picker.Roots().size(), 1u);
    ASSERT_EQ(picker.Roots()[0]->Children.size(), 1u);
    EXPECT_EQ(picker.Roots()[0]->Children[0]->Text, "Load Format 'ANNS'");
    // Picking a leaf applies the format straight away: the width becomes 250 and the caption
    // carries the format's name, but without "System Default".
    picker.UserPick(picker.Roots()[0]->Children[0].get());
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 250);
    EXPECT_EQ(form.Caption(), "Output Grid (Customers \"ANNS\")");
    form.UpdateActions();
    EXPECT_TRUE(form.actSaveToRegi->Enabled());
    EXPECT_TRUE(form.actSetDefault->Enabled());
    form.actSetDefault->Execute();
    EXPECT_EQ(form.DefaultFormatName(), "ANNS");
  });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.LoadedFormat()->GetKeyName(), "ANNS");
    // Clearing the default takes the name out of the action's caption at once, and the next
    // opening starts without a format.
    form.actClearDefault->Execute();
    EXPECT_EQ(form.actClearDefault->Caption(), "Clear Default Format");
  });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) { EXPECT_EQ(form.LoadedFormat(), nullptr); });
}

TEST_F(GridFormats, ADefaultSharedByTheScreensGridsIsAppliedWhereAGridHasNoneOfItsOwn) {
  LogIn("ANN", false);
  SaveAsIn(grid_, "WIDE", false, 333);
  ui::TDBGrid* other = MakeGrid("grdOther");
  SaveAsIn(other, "NARROW", false, 120);
  // An earlier program kept one default for all the output grids of a screen, under the screen's key.
  const std::string shared = "\\GRID_OUTPUTER\\FRMCUSTLIST\\DEFAULTS";
  // Writes the shared key directly, as the form itself keeps a default for each grid.
  TRegiKeyDefaultFormat writer;
  writer.SetDefault(shared, "WIDE");
  Output(grid_, "Customers", [&](TFrmGridOutput& form) {
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.LoadedFormat()->GetKeyName(), "WIDE");
    EXPECT_EQ(form.grdOutput->FindColumn("colName")->Width(), 333);
    EXPECT_EQ(form.actClearDefault->Caption(), "Clear 'WIDE' as the Default Format");
  });
  // The other grid has no format of that name: it opens without one, and the shared default stays.
  Output(other, "Other", [&](TFrmGridOutput& form) {
    EXPECT_EQ(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.actClearDefault->Caption(), "Clear Default Format");
  });
  // A separate object reads the key again, so the result comes from what is stored and not from
  // what the writer remembers.
  TRegiKeyDefaultFormat reader;
  ASSERT_TRUE(reader.LoadDefault(shared));
  EXPECT_EQ(reader.DefaultFormatName(), "WIDE");
  // A grid's own default wins over the shared one.
  Output(other, "Other", [&](TFrmGridOutput& form) {
    form.actLoadFromRegi->Execute();
    TFrmSubKeyGrants& picker = *form.LoadPicker();
    ASSERT_EQ(picker.Roots().size(), 1u);
    ASSERT_EQ(picker.Roots()[0]->Children.size(), 1u);
    // NARROW is the only format of this grid, so the first leaf is the one to load and make its
    // own default.
    picker.UserPick(picker.Roots()[0]->Children[0].get());
    form.actSetDefault->Execute();
  });
  Output(other, "Other", [&](TFrmGridOutput& form) {
    ASSERT_NE(form.LoadedFormat(), nullptr);
    EXPECT_EQ(form.LoadedFormat()->GetKeyName(), "NARROW");
  });
  // Clearing the default the grid took from the shared key clears it there too, so it does not come back.
  Output(grid_, "Customers", [&](TFrmGridOutput& form) { form.actClearDefault->Execute(); });
  Output(grid_, "Customers", [&](TFrmGridOutput& form) { EXPECT_EQ(form.LoadedFormat(), nullptr); });
  // The shared key must be gone as well; otherwise the grid would pick up WIDE again at the next
  // opening.
  EXPECT_FALSE(reader.LoadDefault(shared));
}

}  // namespace
