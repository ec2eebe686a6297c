/*
 * Exercises the base report form through a small subclass that counts how often its hooks are
 * called. Templates and their fields are written to the store first, because the form picks the
 * company's default while it is being created. Printing then passes a chain of checks: a template
 * must be chosen, required inputs filled and the subclass satisfied before data is prepared. The
 * typed inputs end up in a single record that the report reads, and designing a template takes a
 * separate path with its own preparation hook.
 */
#include "areas/reports/templates/rpt_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/reports/templates/rpt_utils.h"
#include "areas/reports/templates/tests/rpt_test_support.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/reports/rep_design.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace reports_test {
namespace {

using reports::TRptUtils;

// The counters show how far a print or design run got, and setting validates to false makes the
// subclass refuse.
class TRptTestForm : public reports::TRptForm {
 public:
  explicit TRptTestForm(ui::TComponent* owner = nullptr) : TRptForm(owner) {}
  std::string GetReportTitle() const override { return "Test Labels"; }
  bool ValidateInput() override {
    ++validated;
    return validates;
  }
  void PrepareData() override { ++prepared; }
  void PrepareDesignData() override { ++preparedForDesign; }
  int validated = 0, prepared = 0, preparedForDesign = 0;
  bool validates = true;
};

class RptFormTest : public RptStoreTest {
 protected:
  void SetUp() override {
    RptStoreTest::SetUp();
    // Gives the stored templates real report text, so the form has something it can load.
    rpt::TppReport empty;
    emptyTemplate_ = empty.SaveToText();
  }
  // The form is freed before the base class closes the databases it reads from.
  void TearDown() override {
    if (form) form->Free();
    ui::Application().ProcessMessages();
    core::FreeVyxSystemSettings();
    RptStoreTest::TearDown();
  }
  // Call this before Open if the template is to be the one chosen at the start.
  double Template(const std::string& name) {
    return AddTemplate(name, "TRptTestForm", 1, CompanyID, "", emptyTemplate_);
  }
  void Open() {
    form = ui::Create<TRptTestForm>(&ui::Application());
    // Printing goes to a PDF in the test's folder rather than a preview window.
    form->ppRpt.SpoolFolder = Dbs().Folder();
  }
  void Print() {
    form->ppRpt.DeviceType = "Printer";
    form->btnPrintClick();
  }
  // Hdr=Value of every input row, in order.
  std::vector<std::string> Inputs() {
    // Moves the form's own cursor and leaves it on the first row, so a test that cares about the
    // current row must set it afterwards.
    std::vector<std::string> rows;
    auto& m = form->memAddInfoInput_;
    for (m.First(); !m.Eof(); m.Next())
      rows.push_back(m.FieldByName("Hdr").AsString() + "=" + m.FieldByName("Value").AsString());
    m.First();
    return rows;
  }
  // Rows count from 1. The value has to be posted, as leaving the grid row would do, before
  // printing can see it.
  void TypeValue(int row, const std::string& value) {
    auto& m = form->memAddInfoInput_;
    m.SetRecNo(row);
    m.Edit();
    m.FieldByName("Value").SetAsString(value);
    m.Post();
  }
  // Reads what the report itself would get. Each field appears twice, as NAME_VAL and NAME_HDR.
  std::string Printed(const std::string& field) { return form->ppBDEAddInfo.GetFieldAsString(field); }
  TRptTestForm* form = nullptr;
  std::string emptyTemplate_;
};

TEST_F(RptFormTest, AFormWithoutATemplateRefusesToPrint) {
  Open();
  EXPECT_EQ(form->Caption(), "Test Labels");
  EXPECT_EQ(form->edtReportForm->Text(), "");
  // -1 stands for no template chosen.
  EXPECT_EQ(form->RtmID(), -1);
  EXPECT_FALSE(form->pnlAddInfo->Visible());
  Print();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"A Report Form must be selected."}));
  // The missing template is noticed before the subclass is asked to validate.
  EXPECT_EQ(form->validated, 0);
}

TEST_F(RptFormTest, TheCompanysDefaultIsChosenWithItsFieldsAndTheirDefaults) {
  // Created first and first by name, so choosing "Shelf Labels" below can only come from the saved
  // default.
  Template("Alpha");
  const double labels = Template("Shelf Labels");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, false, "L-1", labels);
  TRptUtils::InsertAddInfo("NOTE", "Note", false, true, "", labels);
  TRptUtils::SetDefaultRtm("TRptTestForm", CompanyID, labels);
  Open();
  EXPECT_EQ(form->RtmID(), labels);
  EXPECT_EQ(form->edtReportForm->Text(), "Shelf Labels");
  EXPECT_TRUE(form->pnlAddInfo->Visible());
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"Lot=L-1", "Note="}));
  form->memAddInfoInput_.First();
  // The field is required because blanks are not allowed for it, even though its default already
  // fills it.
  EXPECT_TRUE(form->memAddInfoInput_.FieldByName("Required").AsBoolean());
  ASSERT_NE(form->gridAddInfo->ColumnByFieldName("Value"), nullptr);
  EXPECT_FALSE(form->gridAddInfo->ColumnByFieldName("Value")->ReadOnly);
  EXPECT_TRUE(form->gridAddInfo->ColumnByFieldName("Hdr")->ReadOnly);
}

TEST_F(RptFormTest, ARequiredFieldOfBlanksIsRefusedAndValuesPrintTrimmed) {
  const double labels = Template("Labels");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, false, "", labels);
  TRptUtils::InsertAddInfo("BIN", "Bin", false, true, "", labels);
  TRptUtils::InsertAddInfo("SHELF", "Shelf", true, true, "", labels);
  TRptUtils::InsertAddInfo("NOTE", "Note", false, true, "", labels);
  TRptUtils::SetDefaultRtm("TRptTestForm", CompanyID, labels);
  Open();
  // Blanks alone count as empty, so the required field is refused before the subclass check runs.
  TypeValue(1, "   ");
  Print();
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{
                            "The Additional Information field \"Lot\"\nrequires the Value to be filled in."}));
  EXPECT_EQ(form->validated, 0);

  TypeValue(1, "  L42  ");
  TypeValue(4, " see over");
  // Parks the cursor on a row other than the first or last, so that a print run which walks the
  // inputs must put it back to pass.
  form->memAddInfoInput_.SetRecNo(3);
  Print();
  EXPECT_EQ(ErrorBoxes.size(), 1u);
  EXPECT_EQ(form->validated, 1);
  EXPECT_EQ(form->prepared, 1);
  EXPECT_EQ(form->memAddInfoInput_.RecNo(), 3);  // the grid's row stays
  // All inputs share one record with a pair of columns for each, rather than one record per input.
  EXPECT_EQ(form->memAddInfoRpt_.RecordCount(), 1);
  EXPECT_EQ(Printed("LOT_VAL"), "L42");
  EXPECT_EQ(Printed("LOT_HDR"), "Lot");
  EXPECT_EQ(Printed("BIN_VAL"), "");
  EXPECT_EQ(Printed("BIN_HDR"), "");  // blank and optional: no heading
  EXPECT_EQ(Printed("SHELF_HDR"), "Shelf");  // "Show Heading When Blank"
  EXPECT_EQ(Printed("NOTE_VAL"), "see over");
  EXPECT_EQ(form->ppBDEAddInfo.UserName, "AdditionalInfo");
}

TEST_F(RptFormTest, ASubclassCheckStopsPrinting) {
  const double labels = Template("Labels");
  TRptUtils::SetDefaultRtm("TRptTestForm", CompanyID, labels);
  Open();
  form->validates = false;
  Print();
  EXPECT_EQ(form->validated, 1);
  // A refusal by the subclass ends the run before any data is prepared.
  EXPECT_EQ(form->prepared, 0);
}

TEST_F(RptFormTest, TypedValuesLastWhileTheSameTemplateStaysChosen) {
  const double first = Template("First");
  const double second = Template("Second");
  const double bare = Template("Bare");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, true, "default", first);
  TRptUtils::InsertAddInfo("BIN", "Bin", false, true, "B1", second);
  TRptUtils::SetDefaultRtm("TRptTestForm", CompanyID, first);
  Open();
  TypeValue(1, "typed");
  // Choosing the template that is already chosen must not reload its fields, which would lose the
  // typed value.
  form->SetRtmID(first);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"Lot=typed"}));
  form->SetRtmID(second);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"Bin=B1"}));
  EXPECT_EQ(form->edtReportForm->Text(), "Second");
  // Going to another template and back does reload them: "typed" is gone and "default" is back.
  form->SetRtmID(first);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"Lot=default"}));

  form->SetRtmID(bare);
  EXPECT_FALSE(form->pnlAddInfo->Visible());
  Print();
  // A template without fields leaves nothing behind, neither columns nor a record.
  EXPECT_EQ(form->memAddInfoRpt_.FieldCount(), 0);
  EXPECT_EQ(form->memAddInfoRpt_.RecordCount(), 0);
}

TEST_F(RptFormTest, TypingATemplatesNameChoosesItThroughTheLookup) {
  Template("Bin Labels");
  const double shelf = Template("Shelf Labels");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, true, "", shelf);
  Open();
  form->Show();
  // Typing needs a visible form with the focus in the box, as it would for a user. The first part
  // of the name is enough to find the template.
  form->edtReportForm->SetFocus();
  form->edtReportForm->UserType("Shelf");
  EXPECT_EQ(form->RtmID(), shelf);
  EXPECT_TRUE(form->pnlAddInfo->Visible());
}

// The name shown for a chosen template starts no search of its own, which would choose the first name it begins.
TEST_F(RptFormTest, ShowingAChosenNameKeepsTheChoice) {
  // Both names begin with "Bin", so a search started by the text shown for the chosen template
  // could land on this row instead.
  AddTemplate("Bin Big", "TRptTestForm", 0, -1, "", emptyTemplate_);
  const double bin = Template("Bin");
  Open();
  form->Show();
  form->edtReportForm->SetFocus();
  form->SetRtmID(bin);
  EXPECT_EQ(form->edtReportForm->Text(), "Bin");
  EXPECT_EQ(form->RtmID(), bin);
}

TEST_F(RptFormTest, DesigningATemplateHandsTheDesignerTheFormsReportWithItsAdditionalInformation) {
  const double labels = Template("Labels");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, true, "L-7", labels);
  Open();
  rpt::TppReport* designed = nullptr;
  std::string lot;
  // The value is read while the designer is open, to show that the additional information is
  // filled in by then. The references to locals are why the handler is removed right after
  // designing.
  coreui::SetReportDesignerWindow([&](coreui::TDMRepDesign& module) {
    designed = module.ReportDesigner.Report;
    lot = form->ppBDEAddInfo.GetFieldAsString("LOT_VAL");
  });
  form->DesignTemplate(labels);
  coreui::SetReportDesignerWindow({});
  // Compares addresses: the designer works on the form's own report, not on a copy.
  EXPECT_EQ(designed, &form->ppRpt);
  EXPECT_EQ(form->RtmID(), labels);
  // Designing uses its own preparation hook, and the field's default serves as its value.
  EXPECT_EQ(form->preparedForDesign, 1);
  EXPECT_EQ(lot, "L-7");
  EXPECT_EQ(form->ppRpt.TemplateFileName, "Labels");
}

TEST_F(RptFormTest, AReportFormOpensOnceAndIsFreedWhenClosed) {
  testing_support::TModalScript modal;
  int shown = 0;
  // Runs while the form is open modally. A second attempt to open it must throw without disturbing
  // the first, which then closes through its button.
  modal.On<TRptTestForm>([&](TRptTestForm& f) {
    ++shown;
    EXPECT_THROW(reports::TRptForm::ShowReportForm<TRptTestForm>(), std::exception);
    f.btnClose->UserClick();
  });
  reports::TRptForm::ShowReportForm<TRptTestForm>();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TRptTestForm>(), nullptr);
}

TEST_F(RptFormTest, ThePlaceHolderFormSaysSo) {
  // The fixture's form pointer stays null here, so the test has to free this one itself.
  auto* holder = ui::Create<reports::TRptTemplate>(&ui::Application());
  EXPECT_EQ(holder->Caption(), "Templates");
  EXPECT_EQ(holder->RtmLookup->ReportsID, "TRptTemplate");
  EXPECT_EQ(holder->lblPlaceHolder->Caption(), "THIS FORM SHOULD NEVER BE SEEN BY USERS, IT IS A PLACE HOLDER");
  holder->Free();
}

}  // namespace
}  // namespace reports_test
