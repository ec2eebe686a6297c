/*
 * Drives the template editor and the additional information editor the way a user would: it fills
 * their controls, calls their click handlers and checks what ends up in the store. A test first
 * writes rows straight into the databases its base class sets up, then opens an editor for one
 * form class, whose name is the REPORTS_ID that ties templates to it. Results are read back from
 * the editor's own query or by plain SQL. Refusals show up as collected error messages and as a
 * mode that has not returned to browsing. Questions the editors ask are answered by a script that
 * must be filled before the call that raises them.
 */
#include "areas/reports/templates/rpt_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "areas/reports/templates/rpt_add_info.h"
#include "areas/reports/templates/rpt_utils.h"
#include "areas/reports/templates/tests/rpt_test_support.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/reports/rep_design.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace reports_test {
namespace {

using reports::TfrmRptAddInfo;
using reports::TfrmRptEdit;
using reports::TRptFormClass;
using reports::TRptUtils;

// The smallest usable report form. Its class name is the key under which templates are stored,
// while the title only shows in captions, as in "Edit Report - Shelf Label".
class TRptShelfLabel : public reports::TRptForm {
 public:
  explicit TRptShelfLabel(ui::TComponent* owner = nullptr) : TRptForm(owner) {}
  std::string GetReportTitle() const override { return "Shelf Label"; }
};

class RptEditTest : public RptStoreTest {
 protected:
  // The forms go first because their queries read the databases that the base class closes last.
  // Pending messages are then run before the settings object and the base fixture are torn down.
  void TearDown() override {
    if (edit) edit->Free();
    if (addInfo) addInfo->Free();
    ui::Application().ProcessMessages();
    core::FreeVyxSystemSettings();
    RptStoreTest::TearDown();
  }
  // Meant to be called once per test: a second call would overwrite the pointer, and TearDown
  // would free only the later editor.
  TfrmRptEdit& Open(const TRptFormClass& cls) {
    edit = ui::Create<TfrmRptEdit>(&ui::Application());
    edit->SetReportClass(cls);
    return *edit;
  }
  TfrmRptEdit& OpenShelf() { return Open(TRptFormClass::Of<TRptShelfLabel>()); }
  // name:source:default of every row, in the list's order.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    db::TQuery& q = edit->qryRTMs;
    // The walk below moves the editor's live cursor, so the current id is kept and located again
    // afterwards. Otherwise the next button click would act on a different template than the test
    // selected.
    const double at = edit->CurrentRtmID();
    for (q.First(); !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("rtms_name").AsString() + ":" + q.FieldByName("sysdefined").AsString() + ":" +
                     q.FieldByName("isdefault").AsString());
    q.Locate("rtms_id", base::Variant(at));
    return rows;
  }
  // A refused save leaves the editor in its input mode, so the caller has to cancel or correct the
  // input and save again before starting anything else.
  void Save(int mode, const std::string& name) {
    if (mode == TfrmRptEdit::emNew) edit->btnNewClick();
    if (mode == TfrmRptEdit::emCopy) edit->btnCopyClick();
    if (mode == TfrmRptEdit::emEditName) edit->btnEditNameClick();
    edit->edtNewName->SetText(name);
    edit->btnSaveClick();
  }
  // Copy, Edit Name, Delete and Set Default work on the current row, so this decides what the next
  // click affects. It has to return void because ASSERT_TRUE leaves the function with a bare
  // return.
  void Select(const std::string& name) { ASSERT_TRUE(edit->qryRTMs.Locate("rtms_name", base::Variant(name))); }
  // Which of the right-hand buttons are enabled, in their order.
  std::string Buttons() {
    // One digit per button: New, Copy, Edit, Edit Name, Additional Info, Delete, Set Default.
    // "1100001" therefore means that New, Copy and Set Default are enabled.
    std::string out;
    for (ui::TButton* b : {edit->btnNew, edit->btnCopy, edit->btnEdit, edit->btnEditName, edit->btnAddInfo,
                           edit->btnDelete, edit->btnSetDefault})
      out += b->Enabled() ? '1' : '0';
    return out;
  }
  testing_support::TScriptedDialogs dialogs;
  // Both stay null until a test opens the editor concerned, which is how TearDown knows what to
  // free.
  TfrmRptEdit* edit = nullptr;
  TfrmRptAddInfo* addInfo = nullptr;
};

TEST_F(RptEditTest, TheFirstNewTemplateBecomesTheDefaultAndASecondOrACopyDoesNot) {
  OpenShelf();
  EXPECT_EQ(edit->Caption(), "Edit Report - Shelf Label");
  EXPECT_EQ(edit->lblNewReportName->Caption(), "New Report Name");
  // The surrounding blanks are dropped before storing, so the list shows "Small". It gets the "T"
  // because the list was empty until now.
  Save(TfrmRptEdit::emNew, "  Small  ");
  EXPECT_EQ(edit->Mode(), TfrmRptEdit::emBrowse);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Small:User Defined:T"}));
  const double small = edit->CurrentRtmID();
  // Asks the store rather than the editor, so the default is known to be saved and not just
  // displayed.
  EXPECT_EQ(TRptUtils::DefaultRtm("TRptShelfLabel"), small);
  Save(TfrmRptEdit::emNew, "Large");
  Select("Small");
  Save(TfrmRptEdit::emCopy, "Small Copy");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"Large:User Defined:F", "Small:User Defined:T", "Small Copy:User Defined:F"}));
  EXPECT_EQ(TRptUtils::DefaultRtm("TRptShelfLabel"), small);
  // Setting a default moves the mark: "Large" turns to T and "Small" falls back to F, leaving one
  // default in the list.
  Select("Large");
  edit->btnSetDefaultClick();
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"Large:User Defined:T", "Small:User Defined:F", "Small Copy:User Defined:F"}));
  EXPECT_TRUE(ErrorBoxes.empty());
}

TEST_F(RptEditTest, ANameInUseIsRefusedAndATemplatesOwnNameIsAccepted) {
  const double other = AddOtherCompany("Other Co");
  // Another company's template is left out of the list, yet its name still counts as taken for
  // this form.
  AddTemplate("Theirs", "TRptShelfLabel", 1, other);
  AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  AddTemplate("Shared", "TRptOtherForm", 1, CompanyID);
  OpenShelf();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine:User Defined:F"}));
  // Saving the unchanged name must not be reported as a clash of the template with itself.
  Save(TfrmRptEdit::emEditName, "Mine");
  EXPECT_EQ(edit->Mode(), TfrmRptEdit::emBrowse);
  Save(TfrmRptEdit::emEditName, "Theirs");
  EXPECT_EQ(edit->Mode(), TfrmRptEdit::emEditName);
  edit->btnCancelClick();
  // The empty name is refused and New stays open, so the next name is typed into the same input
  // without another click on New.
  Save(TfrmRptEdit::emNew, "");
  // Another form's template of that name does not count.
  edit->edtNewName->SetText("Shared");
  edit->btnSaveClick();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"A Report already exists with the name \"Theirs\". "
                                                  " Please choose another Report Name.",
                                                  "You must specify a New Report Name."}));
  // "Shared" gets F although no row is marked T: a new template becomes the default for being the
  // first in the list, not because a default is lacking.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Mine:User Defined:F", "Shared:User Defined:F"}));
}

TEST_F(RptEditTest, ACopyOfAShippedTemplateIsTheCompanysOwnWithItsFields) {
  // A shipped template has RTMS_SYSTEM 0 and belongs to no company, written as -1. A company's own
  // has 1 and the company's id.
  const double shipped = AddTemplate("Standard", "TRptShelfLabel", 0, -1, "std.rtm", "layout");
  // The two flags are "show heading when blank" and then "allow blank", so this field must be
  // filled in when printing.
  TRptUtils::InsertAddInfo("LOT", "Lot", true, false, "L-1", shipped);
  // The shipped default is named by file: 'std.rtm' matches the file name of the template above,
  // which gives "Standard" its T before anyone has chosen a default.
  System().ExecuteImmediate(
      "insert into REPORTS (REPORTS_ID, REPORTS_SYSTEM, "
      "REPORTS_DEFAULTFILENAME) "
      "values ('TRptShelfLabel', 0, 'std.rtm')");
  OpenShelf();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Standard:System Defined:T"}));
  // A shipped template can be copied and defaulted, nothing else.
  EXPECT_EQ(Buttons(), "1100001");
  Save(TfrmRptEdit::emCopy, "Mine");
  // The copy keeps the layout but turns into a company row without a file name. The cast drops the
  // fraction of the id so that it compares as whole-number text, and coalesce keeps a null file
  // name from making the whole joined string null.
  EXPECT_EQ(Column("select RTMS_SYSTEM || ':' || cast(DBREG_ID as integer) || ':' || "
                   "coalesce(RTMS_FILENAME, '') || ':' || RTMS_DATA "
                   "from RTMS where RTMS_NAME = 'Mine'"),
            "1:" + std::to_string(static_cast<int>(CompanyID)) + "::layout");
  EXPECT_EQ(Column("select A.ADDINFO_NAME || ':' || A.ADDINFO_HDR || ':' || "
                   "A.ADDINFO_DEFAULT || ':' || "
                   "A.ADDINFO_POSITION from ADDINFO A join RTMS R on R.RTMS_ID "
                   "= A.RTMS_ID where R.RTMS_NAME = 'Mine'"),
            "LOT:Lot:L-1:0");
  // The shipped default keeps its mark until the company chooses another.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Standard:System Defined:T", "Mine:User Defined:F"}));
  Select("Mine");
  EXPECT_EQ(Buttons(), "1111111");
  edit->btnSetDefaultClick();
  // The company's own choice now outranks the shipped default, which loses its mark without its
  // row being changed into a user template.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Standard:System Defined:F", "Mine:User Defined:T"}));
}

TEST_F(RptEditTest, ANewTemplateFromAGenericOneCopiesTheChosenTemplate) {
  // Generic templates are stored under TRptTemplate and offered as a starting point for other
  // forms, so this one does not appear in the list for TRptShelfLabel.
  AddTemplate("Avery 5160", "TRptTemplate", 0, -1, "a.rtm", "three across");
  OpenShelf();
  edit->btnNewClick();
  edit->rbNewTemplate->SetChecked(true);
  EXPECT_EQ(edit->Animator->TargetHeight(), 130);
  EXPECT_TRUE(edit->edtTempName->Enabled());
  edit->edtNewName->SetText("Shelf");
  edit->btnSaveClick();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"No Template specified."}));
  edit->edtTempName->SetText("Avery 5160");
  // Lets work posted by the change of text finish, so that the template named in the box is
  // settled before Save reads it.
  ui::Application().ProcessMessages();
  edit->btnSaveClick();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Shelf:User Defined:T"}));
  // The layout comes from the generic template, but the new row is filed under the form being
  // edited.
  EXPECT_EQ(Column("select REPORTS_ID || ':' || RTMS_DATA from RTMS where "
                   "RTMS_NAME = 'Shelf'"),
            "TRptShelfLabel:three across");
}

TEST_F(RptEditTest, TheInputPanelOpensToTheHeightOfEachMode) {
  OpenShelf();
  struct Case {
    void (*start)(TfrmRptEdit&);
    bool fromTemplate;
    int height;
  };
  // The lambdas capture nothing and so convert to plain function pointers. A name alone needs 65,
  // New with its choice needs 86, and New from a template needs 130 to make room for the
  // template's name.
  const Case cases[] = {{[](TfrmRptEdit& e) { e.btnEditNameClick(); }, false, 65},
                        {[](TfrmRptEdit& e) { e.btnCopyClick(); }, false, 65},
                        {[](TfrmRptEdit& e) { e.btnNewClick(); }, false, 86},
                        {[](TfrmRptEdit& e) { e.btnNewClick(); }, true, 130}};
  for (const Case& c : cases) {
    c.start(*edit);
    if (c.fromTemplate) edit->rbNewTemplate->SetChecked(true);
    EXPECT_EQ(edit->Animator->TargetHeight(), c.height);
    // Each row lies wholly inside the opened panel or wholly below it, never cut by its lower edge.
    const std::pair<ui::TControl*, bool> rows[] = {{edit->edtNewName, true},
                                                   {edit->rbNewCustom, true},
                                                   {edit->lblTempName, c.fromTemplate},
                                                   {edit->edtTempName, c.fromTemplate}};
    // For New at 86, the template name row must start at 86 or further down; once "From Template"
    // is chosen, the same row must end by 130.
    for (const auto& [row, shown] : rows) {
      if (shown)
        EXPECT_LE(row->Top() + row->Height(), c.height) << row->Name();
      else
        EXPECT_GE(row->Top(), c.height) << row->Name();
    }
    EXPECT_TRUE(edit->btnSave->Enabled() && edit->edtNewName->Enabled());
    // While a name is being entered, none of the list actions may be started.
    EXPECT_EQ(Buttons(), "0000000");
    // Cancelling brings the panel back to height 0, so each case starts from a closed panel.
    edit->btnCancelClick();
    EXPECT_EQ(edit->Animator->TargetHeight(), 0);
  }
  // Copy and Edit Name start with "Custom" even after "From Template" was
  // chosen, and leave the choice closed.
  edit->btnNewClick();
  edit->rbNewTemplate->SetChecked(true);
  // Calls the handler while New is still open. The editor switches straight to copying and has to
  // reset the choice made for New.
  edit->btnCopyClick();
  EXPECT_TRUE(edit->rbNewCustom->Checked());
  EXPECT_EQ(edit->Mode(), TfrmRptEdit::emCopy);
  EXPECT_FALSE(edit->rbNewCustom->Enabled());
}

TEST_F(RptEditTest, InLabelTemplatesTheChoiceAndAdditionalInfoStayDisabled) {
  Open(TRptFormClass::Of<reports::TRptTemplate>());
  EXPECT_EQ(edit->Caption(), "Edit Templates");
  EXPECT_EQ(edit->lblNewReportName->Caption(), "New Template Name");
  Save(TfrmRptEdit::emNew, "Avery");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Avery:User Defined:T"}));
  // The fifth digit is 0: generic templates have no additional information, even when they are the
  // company's own.
  EXPECT_EQ(Buttons(), "1111011");
  edit->btnNewClick();
  // New opens to 65 here, not 86, because there is no choice between custom and template to show.
  EXPECT_EQ(edit->Animator->TargetHeight(), 65);
  EXPECT_FALSE(edit->rbNewCustom->Enabled());
  EXPECT_FALSE(edit->rbNewTemplate->Enabled());
  EXPECT_FALSE(edit->edtTempName->Enabled());
  edit->edtNewName->SetText("Avery");
  edit->btnSaveClick();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"A Template already exists with the name \"Avery\".  Please "
                                                  "choose another Template Name."}));
}

TEST_F(RptEditTest, DeletingAsksFirstAndClosingDuringInputWarns) {
  AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  OpenShelf();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this Report?", ui::mrNo);
  edit->btnDeleteClick();
  EXPECT_EQ(Rows().size(), 1u);
  // The expected text may be just a part of the message, as here.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete this Report?", ui::mrYes);
  edit->btnDeleteClick();
  EXPECT_TRUE(Rows().empty());
  // With no row left to act on, New is the only button that stays enabled.
  EXPECT_EQ(Buttons(), "1000000");

  edit->btnNewClick();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Exiting now will lose changes.  Are you sure you want to exit?",
                 ui::mrNo);
  // Answering No keeps the editor open. After the cancel below, closing succeeds with no question
  // scripted.
  EXPECT_FALSE(edit->CloseQuery());
  edit->btnCancelClick();
  EXPECT_TRUE(edit->CloseQuery());
}

TEST_F(RptEditTest, EditDesignsTheTemplateOnAnInstanceOfTheForm) {
  const double mine = AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  std::string designed;
  // Stands in for the designer window and runs while the template is being designed. It holds
  // references to locals of this test, so it must be taken out again before the test ends.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    designed = module.ReportDesigner.Report->TemplateFileName;
    EXPECT_NE(coreui::TVyxForm::FindInstance<TRptShelfLabel>(), nullptr);
  });
  OpenShelf();
  edit->gridMainDblClick();
  coreui::SetReportDesignerWindow({});
  EXPECT_EQ(designed, "Mine");
  // The form was created just for designing and is gone once the designer returns.
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TRptShelfLabel>(), nullptr);
  (void)mine;
}

// ---- The additional information editor

class RptAddInfoTest : public RptEditTest {
 protected:
  // Opens the editor directly on one template, without going through the template editor. TearDown
  // frees it.
  void OpenEditor(double rtmId) {
    addInfo = ui::Create<TfrmRptAddInfo>(&ui::Application());
    addInfo->SetTemplate(TRptFormClass::Of<TRptShelfLabel>(), rtmId);
  }
  // When the field is refused the editor stays in adding mode, so the caller must cancel before
  // adding the next one.
  void Add(const std::string& name, const std::string& heading) {
    addInfo->btnAddClick();
    addInfo->edtPipelineName->SetText(name);
    addInfo->edtHeading->SetText(heading);
    addInfo->btnSaveClick();
  }
  // NAME:position of every field.
  std::string Fields(double rtmId) {
    // Gives, for example, "LOT:0,BIN:1", or an empty string for a template without fields.
    return Column(
        "select ADDINFO_NAME || ':' || ADDINFO_POSITION from ADDINFO "
        "where RTMS_ID = " +
        base::Variant(rtmId).AsString() + " order by ADDINFO_POSITION");
  }
};

TEST_F(RptAddInfoTest, TheFirstFieldTakesPositionZeroAndNamesAreStoredUpperCased) {
  const double mine = AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  OpenEditor(mine);
  EXPECT_EQ(addInfo->lblReportTypeValue->Caption(), "Shelf Label");
  EXPECT_EQ(addInfo->lblReportNameValue->Caption(), "Mine");
  addInfo->btnAddClick();
  // A name is suggested for each new field, and the asserts show both boxes starting out checked.
  EXPECT_EQ(addInfo->edtPipelineName->Text(), "ADDINFO1");
  EXPECT_TRUE(addInfo->chkAllowBlank->Checked() && addInfo->chkShowHdrWhenBlank->Checked());
  addInfo->edtPipelineName->SetText("  lot2 ");
  addInfo->edtHeading->SetText(" Lot ");
  addInfo->btnSaveClick();
  EXPECT_EQ(addInfo->Mode(), TfrmRptAddInfo::amBrowse);
  EXPECT_EQ(Fields(mine), "LOT2:0");
  EXPECT_EQ(addInfo->qryAddInfo.FieldByName("ADDINFO_HDR").AsString(), "Lot");
  // A blank, an underscore and a leading digit each break the naming rule.
  for (const char* refused : {"A B", "A_B", "1AB"}) {
    Add(refused, "Heading");
    EXPECT_EQ(addInfo->Mode(), TfrmRptAddInfo::amAdd) << refused;
    addInfo->btnCancelClick();
  }
  // Names are compared after upper-casing, so "lot2" clashes with the stored "LOT2".
  Add("lot2", "Again");
  addInfo->btnCancelClick();
  // The name is acceptable here, so it is the missing heading that causes the refusal.
  Add("BIN", "");
  addInfo->btnCancelClick();
  const std::string invalid =
      "Invalid Pipeline Field Name.  The Pipeline\nField Name must start with "
      "a letter and only\ncontain numbers and "
      "letters.";
  EXPECT_EQ(ErrorBoxes,
            (std::vector<std::string>{invalid, invalid, invalid, "The specified Pipeline Field Name already exists.",
                                      "You must specify a Heading for this Additional Info Field."}));
  EXPECT_EQ(Fields(mine), "LOT2:0");
}

TEST_F(RptAddInfoTest, EditingKeepsItsOwnNameAndDeletingTheFirstMovesTheRestUp) {
  const double mine = AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  OpenEditor(mine);
  Add("LOT", "Lot");
  Add("BIN", "Bin");
  Add("NOTE", "Note");
  ASSERT_EQ(Fields(mine), "LOT:0,BIN:1,NOTE:2");
  ASSERT_TRUE(addInfo->qryAddInfo.Locate("ADDINFO_NAME", base::Variant("BIN")));
  // Saving with the name untouched shows that a field does not clash with itself; taking over
  // "NOTE" afterwards does clash.
  addInfo->btnEditClick();
  addInfo->edtHeading->SetText("Bin No");
  addInfo->btnSaveClick();
  addInfo->btnEditClick();
  addInfo->edtPipelineName->SetText("NOTE");
  addInfo->btnSaveClick();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"The specified Pipeline Field Name already exists."}));
  // Cancelling puts the stored values back into the boxes, including the heading saved a moment
  // ago.
  addInfo->btnCancelClick();
  EXPECT_EQ(addInfo->edtPipelineName->Text(), "BIN");
  EXPECT_EQ(addInfo->edtHeading->Text(), "Bin No");

  // BIN at 1 trades places with LOT at 0. The cursor follows BIN, which is now first and cannot
  // move up any further.
  addInfo->btnMoveUpClick();
  EXPECT_EQ(Fields(mine), "BIN:0,LOT:1,NOTE:2");
  EXPECT_EQ(addInfo->qryAddInfo.FieldByName("ADDINFO_NAME").AsString(), "BIN");
  EXPECT_FALSE(addInfo->btnMoveUp->Enabled());
  EXPECT_TRUE(addInfo->btnMoveDown->Enabled());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete this Additional Info field?",
                 ui::mrYes);
  addInfo->btnDeleteClick();
  // Deleting closes the gap: LOT goes from 1 to 0 and NOTE from 2 to 1, so positions stay
  // consecutive from 0.
  EXPECT_EQ(Fields(mine), "LOT:0,NOTE:1");
  ASSERT_TRUE(addInfo->qryAddInfo.Locate("ADDINFO_NAME", base::Variant("NOTE")));
  EXPECT_FALSE(addInfo->btnMoveDown->Enabled());
}

TEST_F(RptAddInfoTest, UncheckingAllowBlankDisablesTheHeadingBoxWithoutUncheckingIt) {
  const double mine = AddTemplate("Mine", "TRptShelfLabel", 1, CompanyID);
  OpenEditor(mine);
  EXPECT_FALSE(addInfo->chkAllowBlank->Enabled());
  addInfo->btnAddClick();
  EXPECT_TRUE(addInfo->chkShowHdrWhenBlank->Enabled());
  // Clicks as a user would, so the box toggles and its click handling runs.
  addInfo->chkAllowBlank->UserClick();
  EXPECT_FALSE(addInfo->chkAllowBlank->Checked());
  EXPECT_FALSE(addInfo->chkShowHdrWhenBlank->Enabled());
  EXPECT_TRUE(addInfo->chkShowHdrWhenBlank->Checked());
  addInfo->edtHeading->SetText("Lot");
  addInfo->btnSaveClick();
  // Allow blank is stored as F, while the disabled heading box still saves its T. No filter is
  // needed because this is the only field in the database.
  EXPECT_EQ(Column("select ADDINFO_ALLOWBLANK || ADDINFO_SHOWHDRWHENBLANK from ADDINFO"), "FT");

  addInfo->btnAddClick();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Do you want to cancel adding this field?", ui::mrNo);
  EXPECT_FALSE(addInfo->CloseQuery());
  // Answering Yes cancels the new field as well as allowing the close, hence the return to
  // browsing.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "cancel adding", ui::mrYes);
  EXPECT_TRUE(addInfo->CloseQuery());
  EXPECT_EQ(addInfo->Mode(), TfrmRptAddInfo::amBrowse);
}

}  // namespace
}  // namespace reports_test
