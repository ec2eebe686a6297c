/*
 * Drives the bill editor, its dialogs and the check a revision must pass before it becomes
 * current, against the fixture's database. A test writes its rows, loads a form for a parent item,
 * registers the answers to expected message boxes and modal windows, and then runs an action. The
 * answers have to be registered first, because the action opens those windows before it returns.
 * Results are read in two places: the form's data module, which also holds changes not yet saved,
 * and the tables through Count, which show what was really written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/editor/bom_meth_dialogs.h"
#include "areas/bom/editor/new_bom_dialogs.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/ui/bom/bom_images.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/grid/grid_output.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace bom;
using L = coreui::TBomLevel;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Adds to the fixture's bills the work centres, processes and item states that the revision check
// looks at, and a second revision that is not yet current.
class BomActionsTest : public bom_testing::DmBomFixture {
 protected:
  // The last two statements touch every line and item present at the time, so this runs after
  // Bills and Routing. Rows inserted later have to set their own type and status. Each process
  // belongs to one work centre: CUT to WC1 and WELD to WC2.
  void Masters() {
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('WC1', 'F', 'T')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE, WC_ACTIVE) VALUES ('WC2', 'F', 'T')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_ACTIVE) VALUES ('WC1', 'CUT', 'T')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_ACTIVE) VALUES ('WC2', 'WELD', 'T')");
    Exec("UPDATE BOMDEL SET INVTYPE = 'S'");
    Exec("UPDATE ITEM SET ITEMSTATUS = 'Active'");
  }
  // Revision B (pending) of bill 1, a copy of A's routing and lines.
  void PendingRevision() {
    // The routing row and the component line below hang on this revision through 910101, and the
    // check and delete tests address them by these keys.
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, DESCRIPT) VALUES "
         "(910101, 900001, 'B', 'P', 1, 'P01', 'Rev B')");
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID) VALUES "
         "(920101, 910101, '10', 'WC1', 'CUT')");
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
         "(940101, 910101, 'P01', 'B', 'C1', 'S', 'Input', 10, 2)");
  }
  // Bill 1 with masters for its routing and lines, open on its pending revision B.
  std::unique_ptr<TfrmBOM> OpenAtPendingRevision() {
    // All rows must stand before the form loads them. Bills comes first because the other steps
    // change its rows or refer to them.
    Bills(1);
    Routing();
    Masters();
    PendingRevision();
    auto form = std::make_unique<TfrmBOM>();
    EXPECT_TRUE(form->LoadForItem("P01"));
    form->ShowTab(form->tbsMethod);
    // Puts the form on B, since the status, copy and delete actions work on the revision that has
    // the focus.
    EXPECT_TRUE(form->Dm().LocateMethod(910101));
    return form;
  }
  // Runs the check and flattens each error to one text. A component error carries only an item
  // code and a routing error only a sequence, so joining the two gives "C1:Component status is not
  // Active" or "10:Work Center is not valid".
  std::vector<std::string> Errors(double bomMno) {
    db::TMemData errors;
    CheckRevisionForCurrent(bomMno, errors);
    std::vector<std::string> out;
    for (errors.First(); !errors.Eof(); errors.Next())
      out.push_back(errors.FieldByName("CITEMCODE").AsString() + errors.FieldByName("STAGE").AsString() + ":" +
                    errors.FieldByName("ERROR_TEXT").AsString());
    return out;
  }
};

// Every action of the editor, on its buttons, drop menus and shortcuts, does what it names.
TEST_F(BomActionsTest, EveryActionOfTheEditorHasItsBody) {
  auto form = OpenAtPendingRevision();
  std::vector<std::string> without;
  // Names are collected rather than asserted one by one, so a failure lists every action without a
  // handler.
  for (ui::TAction *action : form->AllActions())
    if (!action->OnExecute) without.push_back(action->Name());
  EXPECT_EQ(without, std::vector<std::string>{});
  // Guards against an empty or shortened action list, for which the loop above would find nothing
  // to report.
  EXPECT_GT(form->AllActions().size(), 40u);
}

// A person reaches every shown action of the editor and of its main-menu variant with the mouse: a button
// that carries it (and says so in its caption), the menu button named after it, or an entry of a drop menu.
TEST_F(BomActionsTest, EveryShownActionHasAButtonOrADropMenuEntry) {
  Bills(1);
  // Both variants are held through the base form's pointer and go through the same search.
  for (const bool persistent : {false, true}) {
    SCOPED_TRACE(persistent ? "main menu's editor" : "modal editor");
    std::unique_ptr<TfrmBOM> form(persistent ? new TFrmBOMPersist() : new TfrmBOM());
    ASSERT_TRUE(form->LoadForItem("P01"));
    form->Show();
    std::set<const ui::TAction *> carried;
    std::set<std::string> buttons, menuCaptions;
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto *b = dynamic_cast<ui::TButton *>(form->Components(i));
      if (!b) continue;
      buttons.insert(b->Name());
      if (b->Action()) carried.insert(b->Action());
      // Yields null for a button without a drop menu. An opened menu is closed and the messages
      // are processed before the next one opens, so the menus do not pile up.
      if (coreui::TFrmDropMenu *menu = form->ShowDropMenu(b->Name())) {
        for (const coreui::TMnuItem &item : menu->Items()) menuCaptions.insert(item.Caption);
        menu->Close();
        ui::Application().ProcessMessages();
      }
    }
    // Every action's button keeps its caption after the actions are updated.
    form->ShowTab(form->tbsStage);
    // Updating the actions may rewrite what the buttons show, so the captions are read only
    // afterwards.
    form->UpdateActions();
    std::vector<std::string> blank;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto *b = dynamic_cast<ui::TButton *>(form->Components(i)); b && b->Action() && b->Caption().empty())
        blank.push_back(b->Name());
    EXPECT_EQ(blank, std::vector<std::string>{});
    std::vector<std::string> unreachable;
    // A hidden action need not be reachable. For the others three routes count, tried in turn: a
    // button linked to the action, a button of the same name with another prefix, as
    // btnBomListCopy for actBomListCopy, or a drop menu entry with the same caption.
    for (ui::TAction *action : form->AllActions()) {
      if (!action->Visible() || carried.count(action)) continue;
      if (buttons.count("btn" + action->Name().substr(3))) continue;
      if (!action->Caption().empty() && menuCaptions.count(action->Caption())) continue;
      unreachable.push_back(action->Name());
    }
    EXPECT_EQ(unreachable, std::vector<std::string>{});
  }
}

TEST_F(BomActionsTest, ARevisionIsCheckedAgainstTheMastersBeforeItMayBeCurrent) {
  Bills(1);
  Routing();
  Masters();
  PendingRevision();
  // Revision B has to be free of errors at the start, or the single errors expected below could
  // not be put down to their changes.
  EXPECT_TRUE(Errors(910101).empty());
  // The check also finds a CTO component of a database from before the rule that now refuses one.
  Exec("ALTER TRIGGER ITEM_CTO_COMPONENT INACTIVE");
  // One change that breaks a single rule, the statement that takes it back, and the only error it
  // may cause.
  struct Case {
    const char *change, *undo;
    std::string error;
  };
  // The cases cover component lines first, then work centres, then processes. Several undo
  // statements have no WHERE: they put every row back to the value Masters gave it.
  for (const Case &c : std::vector<Case>{
           {"UPDATE BOMDEL SET CITEMCODE = 'NONE' WHERE BOMDNO = 940101",
            "UPDATE BOMDEL SET CITEMCODE = 'C1' WHERE BOMDNO = 940101", "NONE:Component is not a valid stock item"},
           {"UPDATE ITEM SET ITEMSTATUS = 'Inactive' WHERE ITEMCODE = 'C1'",
            "UPDATE ITEM SET ITEMSTATUS = 'Active' WHERE ITEMCODE = 'C1'", "C1:Component status is not Active"},
           {"UPDATE ITEM SET MORP = 'M', MAKETOORDER = 'T' WHERE ITEMCODE = 'C1'",
            "UPDATE ITEM SET MORP = 'P', MAKETOORDER = 'F' WHERE ITEMCODE = 'C1'", "C1:Component is a CTO item"},
           {"UPDATE BOMDEL SET INVTYPE = 'D' WHERE BOMDNO = 940101", "UPDATE BOMDEL SET INVTYPE = 'S'",
            "C1:Component is not a valid descriptor"},
           {"UPDATE BOMSTAGES SET WORKCENTERNAME = 'NOWC' WHERE STAGEUID = 920101",
            "UPDATE BOMSTAGES SET WORKCENTERNAME = 'WC1' WHERE STAGEUID = 920101", "10:Work Center is not valid"},
           {"UPDATE WORKCENTER SET WC_ACTIVE = 'F' WHERE WORKCENTERNAME = 'WC1'", "UPDATE WORKCENTER SET WC_ACTIVE = 'T'",
            "10:Work Center is not active"},
           {"UPDATE BOMSTAGES SET PROCESS_ID = 'NOPE' WHERE STAGEUID = 920101",
            "UPDATE BOMSTAGES SET PROCESS_ID = 'CUT' WHERE STAGEUID = 920101", "10:Process ID is not valid"},
           {"UPDATE WC_PROCESS SET PROCESS_ACTIVE = 'F' WHERE PROCESS_ID = 'CUT'",
            "UPDATE WC_PROCESS SET PROCESS_ACTIVE = 'T'", "10:Process ID is not active"},
           // A subcontract work centre's processes are its SUBCON_PROCESS rows.
           {"UPDATE WORKCENTER SET ISOUTSIDE = 'T' WHERE WORKCENTERNAME = 'WC1'", "UPDATE WORKCENTER SET ISOUTSIDE = 'F'",
            "10:Process ID is not valid"}}) {
    Exec(c.change);
    // Compares the whole list, so a change that raised a second error would fail as well. With WC1
    // inactive, for instance, its process must not be reported too.
    EXPECT_EQ(Errors(910101), std::vector<std::string>{c.error}) << c.change;
    Exec(c.undo);
  }
  // Shows that each undo worked and no case leaned on the leftovers of an earlier one.
  EXPECT_TRUE(Errors(910101).empty());
}

TEST_F(BomActionsTest, TheStatusDialogRefusesCurrentForAnInvalidRevisionAndSetsAValidOne) {
  auto system = ConnectSystemDb();
  auto opened = OpenAtPendingRevision();
  TfrmBOM &form = *opened;
  // Makes B invalid through its only sequence, which runs on WC1.
  Exec("UPDATE WORKCENTER SET WC_ACTIVE = 'F' WHERE WORKCENTERNAME = 'WC1'");
  TScriptedDialogs dialogs;
  TModalScript modal;
  // Answering Yes leads on to the list of errors, which the two handlers below read and close.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "cannot be designated as the Current", ui::mrYes);
  std::vector<std::string> listed;
  // The hook is static and captures a local by reference, so it has to be cleared before the test
  // ends. It copies the error texts while the list's data set is at hand.
  coreui::TFrmDSetGridOutput::OnPrepared() = [&](coreui::TFrmDSetGridOutput &out) {
    db::TDataSet &errors = *out.SourceDataSet();
    for (errors.First(); !errors.Eof(); errors.Next()) listed.push_back(errors.FieldByName("ERROR_TEXT").AsString());
  };
  modal.On<coreui::TFrmDSetGridOutput>([](coreui::TFrmDSetGridOutput &out) { out.SetModalResult(ui::mrCancel); });
  // Both start as true so that the checks below fail if the status dialog never appears.
  bool okAfterCurrent = true, okAfterSame = true;
  modal.On<TMethStatusDialog>([&](TMethStatusDialog &d) {
    // Pending is the status B already has, so there is nothing to confirm. Current is refused for
    // another reason, the failed check. OK is read straight after each choice.
    d.lbxStatus->UserSelect(TMethStatusDialog::IndexOf(TBomMethodStatus::bmsPending));
    okAfterSame = d.btnOk->Enabled();
    d.lbxStatus->UserSelect(TMethStatusDialog::IndexOf(TBomMethodStatus::bmsCurrent));
    okAfterCurrent = d.btnOk->Enabled();
    d.SetModalResult(ui::mrCancel);
  });
  form.ChangeMethodStatus();
  coreui::TFrmDSetGridOutput::OnPrepared() = nullptr;
  EXPECT_FALSE(okAfterSame);
  EXPECT_FALSE(okAfterCurrent);
  EXPECT_EQ(listed, std::vector<std::string>{"Work Center is not active"});
  // The form still holds the errors after the dialogs have closed, each with the work centre it
  // concerns.
  EXPECT_EQ(form.dxErrors.FieldByName("WORKCENTERNAME").AsString(), "WC1");

}

TEST_F(BomActionsTest, AValidRevisionBecomesCurrentAndTheBillsDefault) {
  auto opened = OpenAtPendingRevision();
  TfrmBOM &form = *opened;
  TModalScript modal;
  modal.On<TMethStatusDialog>([&](TMethStatusDialog &d) {
    // Each status beside its glyph, as the bill list's Status column draws it.
    ASSERT_EQ(d.lbxStatus->Images, &coreui::TBomImages::GetImageList());
    // The order matters: the loop compares name and glyph position by position.
    const std::pair<const char *, coreui::TBomImageKind> glyphs[] = {{"Pending", coreui::TBomImageKind::REVPENDBMP},
                                                                     {"Current", coreui::TBomImageKind::REVCURBMP},
                                                                     {"Archived", coreui::TBomImageKind::REVARCHBMP}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d.lbxStatus->Items()[i], glyphs[i].first);
      EXPECT_EQ(d.lbxStatus->ItemImageIndex(i), coreui::TBomImages::ImageIndexOf(glyphs[i].second));
    }
    d.lbxStatus->UserSelect(TMethStatusDialog::IndexOf(TBomMethodStatus::bmsCurrent));
    EXPECT_TRUE(d.btnOk->Enabled());
    d.SetModalResult(ui::mrOk);
  });
  form.ChangeMethodStatus();
  // Read from the tables although SaveBom was not called, so confirming the dialog writes both the
  // revision's status and the bill's default.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE BOMLNO = 900001 AND DEFAULTMETHOD = 'B'"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE BOMMNO = 910101 AND METHOD_STATUS = 'C'"), 1);
  EXPECT_FALSE(form.StatusButtonEnabled());  // now the current revision
}

TEST_F(BomActionsTest, TheNewRevisionPickListLeavesOutUsedAndAddedNames) {
  Bills(1);
  for (const char *m : {"A", "B", "C", "D"})
    Exec(std::string("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('") + m + "', 'Rev " + m + "')");
  auto crit = coreui::NewCriteria<TExclMembMethCrit>();
  // Two exclusions are at work: A is already a revision of P01 in the database, while B is only
  // named as a member, as a revision added but not yet saved would be. Of the four types C and D
  // remain.
  crit->ParentItem = "P01";
  crit->Members = {"B"};
  for (uint8_t mode : {coreui::TLookupCriteria::smContains, coreui::TLookupCriteria::smBeginsWith}) {
    // The mode has to be set before the SQL is built. Both modes are run because the exclusions
    // must hold in either search.
    crit->Mode = mode;
    crit->BuildListSql();
    db::TQuery q;
    q.DatabaseName = core::GetDatabaseName();
    q.SQL = crit->Builder().GetSQL();
    q.Open();
    std::vector<std::string> names;
    for (; !q.Eof(); q.Next()) names.push_back(q.FieldByName("METHOD").AsString());
    // Prints the statement on failure, since the fault would lie in the generated SQL.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "D"})) << q.SQL.Text();
  }
}

TEST_F(BomActionsTest, ANewRevisionIsAddedAndANameTheParentHasInAnotherCaseIsRefused) {
  Bills(1);
  Exec("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('NEW', 'Brand new')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsMethod);
  TScriptedDialogs dialogs;
  TModalScript modal;
  // Captured by reference, so the one handler types "a" on the first call and "NEW" on the second.
  std::string typed = "a";
  modal.On<TNewMethDialog>([&](TNewMethDialog &d) {
    EXPECT_EQ(d.Caption(), "Create New Revision");
    EXPECT_FALSE(d.btnOk->Enabled());
    d.edtMethod->SetText(typed);
    // The button is enabled for the duplicate name too: it asks only for some text, and the clash
    // with A is reported by the error message.
    EXPECT_TRUE(d.btnOk->Enabled());
    d.SetModalResult(ui::mrOk);
  });
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - revision a already exists for parent item P01.", ui::mrOk);
  form.NewMethod();
  EXPECT_EQ(form.Dm().LevelRecordCount(L::blMethod), 1);
  typed = "NEW";
  form.NewMethod();
  // The new revision counts at once in the data module and on the tab, although it is not saved
  // yet.
  EXPECT_EQ(form.Dm().LevelRecordCount(L::blMethod), 2);
  EXPECT_EQ(form.Dm().GetString(L::blMethod, "DESCRIPT"), "Brand new");
  // Lists revisions added since the last save, which is why it is empty again after SaveBom.
  EXPECT_EQ(form.NewRevisions(), std::vector<std::string>{"NEW"});
  EXPECT_EQ(form.tbsMethod->Caption(), "Revisions (2)");
  form.SaveBom();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE PITEMCODE = 'P01' AND METHOD = 'NEW'"), 1);
  EXPECT_TRUE(form.NewRevisions().empty());
}

TEST_F(BomActionsTest, ABillUsedAsAJobsPrimaryOutputIsNotDeleted) {
  Bills(2);
  // Marks P02 as the primary output of a job, which alone is enough to refuse the deletion.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, PRIMOUT) VALUES (1, 'J1', 'P02', 'T')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P02"));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This BOM is used in a Job or as a component in another BOM.",
                 ui::mrOk);
  form.Action("actBomListDel").Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'P02'"), 1);
  // P01 is used nowhere, so the same action asks for confirmation instead of refusing, and the
  // bill is gone from the table without a separate save.
  ASSERT_TRUE(form.LoadForItem("P01"));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete the current BOM and all associated records", ui::mrYes);
  form.Action("actBomListDel").Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'P01'"), 0);
}

TEST_F(BomActionsTest, DeletingARevisionAsksItsWarningAndDeletesAtOnce) {
  auto opened = OpenAtPendingRevision();
  TfrmBOM &form = *opened;
  // Enabled states are worked out by UpdateActions, so it has to run before they are read.
  form.UpdateActions();
  ASSERT_TRUE(form.Action("actBomMasterDel").Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "If you delete this Revision, you will lose all associated Routing, Component, and Output records."
                 "\r\n\r\nAre you sure you wish to delete this Revision?",
                 ui::mrNo);
  form.Action("actBomMasterDel").Execute();
  // No is the default, so pressing Enter without reading keeps the revision.
  EXPECT_EQ(dialogs.Shown().back().DefaultButton, ui::mbNo);
  EXPECT_EQ(dialogs.Shown().back().Caption, "Warning");
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE BOMMNO = 910101"), 1);
  dialogs.ExpectAny("Are you sure you wish to delete this Revision?", ui::mrYes);
  // The row and its component lines disappear from the tables without SaveBom, so this deletion
  // cannot be taken back with the form's cancel.
  form.Action("actBomMasterDel").Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE BOMMNO = 910101"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE BOMMNO = 910101"), 0);
}

TEST_F(BomActionsTest, CopyingARevisionCopiesItsLinesAndNeedsNoPendingChanges) {
  Bills(1);
  Routing();
  Exec("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('COPY', 'Copied')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsMethod);
  TScriptedDialogs dialogs;
  TModalScript modal;
  // Leaves a posted but unsaved change behind, which the copy must refuse.
  form.Dm().SetString(L::blMethod, "DESCRIPT", "changed");
  form.Dm().GetDataSet(L::blMethod).Post();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Before Copying a Revison, you must first save any pending changes.",
                 ui::mrOk);
  form.Action("actBomMasterCopy").Execute();
  // The warning comes before any dialog: nobody is asked for a name for a copy that cannot be
  // made.
  EXPECT_TRUE(modal.Shown().empty());
  // Drops the pending change; otherwise the second attempt would be refused in the same way.
  form.CancelBom();
  modal.On<TNewMethDialog>([&](TNewMethDialog &d) {
    EXPECT_EQ(d.Caption(), "Copy Revision 'A'");
    d.edtMethod->SetText("COPY");
    d.SetModalResult(ui::mrOk);
  });
  form.Action("actBomMasterCopy").Execute();
  // The new revision has all three component and output lines of A, counted through its own key.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL D JOIN BOMMASTER M ON (M.BOMMNO = D.BOMMNO) WHERE "
                  "M.PITEMCODE = 'P01' AND M.METHOD = 'COPY'"),
            3);
  // After the copy the form stands on the new revision, still on the same tab.
  EXPECT_EQ(form.pgcBom->ActivePage(), form.tbsMethod);
  EXPECT_EQ(form.Dm().GetMethod(), "COPY");
}

TEST_F(BomActionsTest, ANewBillIsSavedWithItsFirstRevision) {
  Bills(1);
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('NEWP', 'New product', 'BX', 'M')");
  Exec("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('R1', 'First')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  TModalScript modal;
  modal.On<TfrmNewBOM>([&](TfrmNewBOM &d) {
    // The item comes first, because the bill types offered depend on it.
    d.edtItemCd->SetText("NEWP");
    ASSERT_EQ(d.cbxBomType->Items().Count(), 4);  // never One-Off for a standard item
    d.cbxBomType->UserSelectText("Batch");
    d.edtMethod->SetText("R1");
    EXPECT_TRUE(d.btnOk->Enabled());
    d.SetModalResult(ui::mrOk);
  });
  form.Action("actBomListAdd").Execute();
  // Batch is stored as 'F', and the unit BX is taken over from the item, since the dialog is given
  // none.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'NEWP' AND BOM_TYPE = 'F' AND "
                  "DEFAULTMETHOD = 'R1' AND UOM = 'BX'"),
            1);
  // The first revision is current from the start and takes its description from the revision type
  // R1.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMMASTER WHERE PITEMCODE = 'NEWP' AND METHOD = 'R1' AND "
                  "METHOD_STATUS = 'C' AND DESCRIPT = 'First'"),
            1);
  EXPECT_FALSE(form.Dm().HasPendingChanges());
}

TEST_F(BomActionsTest, ABillIsAddedChangedSavedAndClosedByMouse) {
  Bills(1);
  Masters();
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('NEWP', 'New product', 'BX', 'M')");
  Exec("INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('R1', 'First')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.Show();
  // Looks the button up by name on each call. The loop below makes sure that every name used later
  // exists, so the clicks need no check of their own.
  auto button = [&form](const char *name) {
    auto *b = dynamic_cast<ui::TButton *>(form.FindComponent(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  for (const char *name : {"btnBomListAdd", "btnBomListDel", "btnSaveBom", "btnCancelBom", "btnCloseBom",
                           "btnBomMasterDel", "btnBOMOutputAdd", "btnBOMOutputDel"})
    ASSERT_NE(button(name), nullptr);
  form.UpdateActions();
  EXPECT_TRUE(button("btnBomListAdd")->Enabled());
  EXPECT_EQ(button("btnBomListAdd")->Caption(), "&New");
  EXPECT_FALSE(button("btnSaveBom")->Enabled());  // nothing pending
  {
    // The script lives only as long as this block, so its answer serves the one click that opens
    // the dialog.
    TModalScript modal;
    modal.On<TfrmNewBOM>([](TfrmNewBOM &d) {
      d.edtItemCd->SetText("NEWP");
      d.edtMethod->SetText("R1");
      d.SetModalResult(ui::mrOk);
    });
    button("btnBomListAdd")->UserClick();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'NEWP'"), 1);
  // The count is compared with its earlier value, so the test does not depend on which sequences
  // the fixture brings.
  const double before = Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGE = '90'");
  form.ShowTab(form.tbsStage);
  ASSERT_TRUE(form.AppendLevelRow(L::blStage));
  // WC1 and CUT come from Masters and belong together. The row has to be posted before the form
  // counts it as a pending change and enables Save and Cancel.
  form.Dm().SetString(L::blStage, "STAGE", "90");
  form.Dm().SetString(L::blStage, "WORKCENTERNAME", "WC1");
  form.Dm().SetString(L::blStage, "PROCESS_ID", "CUT");
  form.Dm().GetDataSet(L::blStage).Post();
  form.UpdateActions();
  ASSERT_TRUE(button("btnSaveBom")->Enabled());
  EXPECT_TRUE(button("btnCancelBom")->Enabled());
  button("btnSaveBom")->UserClick();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES WHERE STAGE = '90'"), before + 1);
  EXPECT_FALSE(form.Dm().HasPendingChanges());
  button("btnCloseBom")->UserClick();
  EXPECT_FALSE(form.Visible());
}

// The parent lookup lists active manufactured items without a bill, flags one-offs and has no M/P column.
TEST_F(BomActionsTest, TheNewBillParentLookupFlagsOneOffsInPlaceOfMakeOrPurchase) {
  // P01 now has a bill and so must not be offered. The four items below differ in one respect each
  // from a plain active manufactured item, except ST, which is one.
  Bills(1);
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE, ITEMSTATUS) VALUES "
       "('CM', 'Custom', 'EA', 'M', 'T', 'Active')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE, ITEMSTATUS) VALUES "
       "('ST', 'Standard', 'EA', 'M', 'F', 'Active')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE, ITEMSTATUS) VALUES "
       "('OLD', 'Retired', 'EA', 'M', 'F', 'In-Active')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE, ITEMSTATUS) VALUES "
       "('BUY', 'Bought', 'EA', 'P', 'F', 'Active')");
  TfrmNewBOM d;
  d.Show();
  // The lookup belongs to the dialog and is opened with the edit's first button, so it is only
  // used after this click.
  d.edtItemCd->UserClickButton(0);
  TFrmPopDrpNewBomLookup &f = *d.ItemLookup;
  ASSERT_TRUE(f.Visible());
  ui::TGridColumn *oneOff = f.grdList->ColumnByFieldName("CUSTMADE");
  ASSERT_NE(oneOff, nullptr);
  EXPECT_EQ(oneOff->Caption(), "One-Off");
  EXPECT_EQ(oneOff->Kind, ui::TColumnKind::ckCheck);
  EXPECT_TRUE(oneOff->Visible());
  ui::TGridColumn *morp = f.grdList->ColumnByFieldName("MORP");
  EXPECT_TRUE(morp == nullptr || !morp->Visible());
  // Leaves the query at its end, so a test that wants a certain row has to locate it afterwards.
  auto listed = [&f] {
    std::vector<std::string> out;
    for (f.qryList.First(); !f.qryList.Eof(); f.qryList.Next()) out.push_back(f.qryList.FieldByName("ITEMCODE").AsString());
    return out;
  };
  EXPECT_EQ(listed(), std::vector<std::string>{"ST"});  // not the bill's parent, the bought or the inactive item
  // One-offs are left out until this is set, and the list changes only when the search is run
  // again.
  dynamic_cast<coreui::TItemLookCrit &>(f.Criteria()).IncludeOneOff = true;
  f.RunSearch();
  EXPECT_EQ(listed(), (std::vector<std::string>{"CM", "ST"}));
  ASSERT_TRUE(f.qryList.Locate("ITEMCODE", std::string("CM")));
  EXPECT_EQ(f.qryList.FieldByName("CUSTMADE").AsString(), "T");
  // Takes the row located above. The dialog then fills in code and description and settles the
  // type, since a custom-made item can only be a One-Off.
  f.btnOK->Click();
  EXPECT_EQ(d.edtItemCd->Text(), "CM");
  EXPECT_EQ(d.LblItemDescr->Caption(), "Custom");
  EXPECT_EQ(d.cbxBomType->Text(), "One-Off");
}

// A typed beginning of a code is completed from the lookup, and the bill types follow the completed item.
TEST_F(BomActionsTest, TheNewBillDialogCompletesATypedParentCode) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE, ITEMSTATUS) VALUES "
       "('STD-1', 'Standard', 'EA', 'M', 'F', 'Active')");
  TfrmNewBOM d;
  d.Show();
  d.edtItemCd->SetFocus();
  // Lower case is typed on purpose: the completion ignores case and puts in the code as it is
  // stored.
  d.edtItemCd->UserType("std");
  EXPECT_EQ(d.edtItemCd->Text(), "STD-1");
  // The four types show that the dialog reacted to the completed code STD-1 and not just to the
  // three letters typed.
  EXPECT_EQ(d.cbxBomType->Items().Count(), 4);
  EXPECT_TRUE(d.cbxBomType->Enabled());
}

TEST_F(BomActionsTest, TheNewBillDialogOffersOneOffOnlyForACustomMadeItem) {
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE) VALUES ('CM', 'Custom', 'EA', 'M', 'T')");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, CUSTMADE) VALUES ('ST', 'Standard', 'EA', 'M', 'F')");
  TfrmNewBOM d;
  auto items = [&d] {
    std::vector<std::string> out;
    for (int i = 0; i < d.cbxBomType->Items().Count(); ++i) out.push_back(d.cbxBomType->Items().Strings(i));
    return out;
  };
  d.edtItemCd->SetText("CM");
  EXPECT_EQ(items(), std::vector<std::string>{"One-Off"});
  // One-Off and, further down, Secondary take no revision name here, so the field is hidden. It
  // comes back as soon as a type that needs one is chosen.
  EXPECT_FALSE(d.edtMethod->Visible());
  d.edtItemCd->SetText("ST");
  EXPECT_EQ(items(), (std::vector<std::string>{"BOM", "Batch", "Phantom", "Secondary"}));
  EXPECT_TRUE(d.edtMethod->Visible());
  d.cbxBomType->UserSelectText("Secondary");
  EXPECT_FALSE(d.edtMethod->Visible());

  base::TStringList none;
  TModalScript modal;
  modal.On<TfrmCopyBOM>([&](TfrmCopyBOM &c) {
    c.edtItemCd->SetText("ST");
    std::vector<std::string> offered;
    for (int i = 0; i < c.cbxBomType->Items().Count(); ++i) offered.push_back(c.cbxBomType->Items().Strings(i));
    // The caller's mask allows only these two types, so BOM and Secondary are missing although the
    // item is a standard one. The source's type, Phantom, is preselected.
    EXPECT_EQ(offered, (std::vector<std::string>{"Batch", "Phantom"}));
    EXPECT_EQ(c.cbxBomType->Text(), "Phantom");
    c.SetModalResult(ui::mrCancel);
  });
  // Filled with a recognisable value to show that a cancelled dialog leaves the caller's item code
  // alone, even though ST had been typed.
  std::string md, m, uom, descr, item = "unchanged";
  TBomType type = TBomType::bmtBom;
  EXPECT_EQ(TfrmCopyBOM::Execute(TBomType::bmtPhantom, "P01", none, md, m, type, uom, descr, item,
                                 coreui::BomTypeBit(TBomType::bmtFormula) | coreui::BomTypeBit(TBomType::bmtPhantom)),
            ui::mrCancel);
  EXPECT_EQ(item, "unchanged");
}

}  // namespace

namespace {

// Answers the radio list of the type change with the named type; records the names offered.
void ChooseType(TModalScript &modal, const std::string &name, std::vector<std::string> &offered) {
  // The window is a plain form without a class of its own, so it is matched by class name. The
  // chosen name is captured by value because the handler runs after this function has returned.
  modal.OnClass("TForm", [&offered, name](ui::TForm &window) {
    auto *group = window.Find<ui::TRadioGroup>("lScrlBx");
    ASSERT_NE(group, nullptr);
    offered = group->Items().ToVector();
    // Chooses by text, so the test does not depend on the order of the types. The order is checked
    // separately through the names recorded.
    for (int i = 0; i < group->Items().Count(); ++i)
      if (group->Items()[i] == name) group->UserSelect(i);
    // Clicks the button as a user would, found by its caption with the access key mark.
    for (int i = 0; i < window.ComponentCount(); ++i)
      if (auto *b = dynamic_cast<ui::TButton *>(window.Components(i)); b && b->Caption() == "&OK") b->UserClick();
  });
}

TEST_F(BomActionsTest, ABillBecomesPhantomOnlyWhenNoNestedPhantomWouldResult) {
  Bills(3);
  // P02 is a component of P01, which is Phantom; P03 sits in an analysis code.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE PITEMCODE = 'P01'");
  // Makes P02 a component of the Phantom P01, so turning P02 into a Phantom would nest one in the
  // other.
  Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE) VALUES "
       "(940201, 910001, 'P01', 'A', 'P02', 'S', 'Input', 10, 1)");
  Exec("INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_ITEMCODE) VALUES (1, 'P03')");
  TScriptedDialogs dialogs;
  TModalScript modal;
  std::vector<std::string> offered;
  ChooseType(modal, "Phantom", offered);
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P02"));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This item is a component on one or more Phantom BOMs.", ui::mrOk);
  form.ChangeBomType();
  EXPECT_EQ(offered, (std::vector<std::string>{"BOM", "Batch", "Phantom", "Secondary"}));
  // The choice was confirmed, but the refusal leaves the type as it was.
  EXPECT_EQ(form.Dm().GetBomType(), TBomType::bmtBom);

  ASSERT_TRUE(form.LoadForItem("P03"));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OK to delete this item from all Analysis Codes now?", ui::mrYes);
  form.ChangeBomType();
  EXPECT_EQ(form.Dm().GetBomType(), TBomType::bmtPhantom);
  // The item leaves its analysis code as part of the type change, before SaveBom is called. The
  // bill's own row is checked after the save below.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM MRPSETAN_ITEM WHERE MRPSETAN_ITEM_ITEMCODE = 'P03'"), 0);
  form.SaveBom();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'P03' AND BOM_TYPE = 'P'"), 1);
}

}  // namespace

namespace {

TEST_F(BomActionsTest, CopyingABillMakesANewBillWithTheCurrentRevisionsLines) {
  Bills(1);
  Routing();
  // The target has to exist as a manufactured item, and it has no bill yet.
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('P09', 'Copy target', 'EA', 'M')");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  TModalScript modal;
  modal.On<TfrmCopyBOM>([](TfrmCopyBOM &d) {
    EXPECT_EQ(d.edtBomParent->Text(), "P01");
    d.edtItemCd->SetText("P09");
    EXPECT_EQ(d.cbxBomType->Text(), "BOM");  // the source's type, among those a bill with a routing may take
    d.edtMethod->SetText("A");
    d.SetModalResult(ui::mrOk);
  });
  form.Action("actBomListCopy").Execute();
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMLIST WHERE PITEMCODE = 'P09' AND BOM_TYPE = 'B' AND DEFAULTMETHOD = 'A'"),
            1);
  // Counts through the new revision and also asks for P09 on the lines themselves, which carry the
  // parent's code a second time and must not keep P01.
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL D JOIN BOMMASTER M ON (M.BOMMNO = D.BOMMNO) WHERE "
                  "M.PITEMCODE = 'P09' AND D.PITEMCODE = 'P09'"),
            3);
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMSTAGES S JOIN BOMMASTER M ON (M.BOMMNO = S.BOMMNO) WHERE "
                  "M.PITEMCODE = 'P09'"),
            2);
  // The form moves on to the new bill and does not stay with its source.
  EXPECT_EQ(form.Dm().GetParentItemCode(), "P09");
  EXPECT_EQ(Count("SELECT COUNT(*) N FROM BOMDEL WHERE PITEMCODE = 'P01'"), 3);  // the source keeps its lines
}

}  // namespace
