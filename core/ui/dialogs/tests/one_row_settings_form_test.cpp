/*
 * Runs a one-row settings dialog from user input to database row: a small settings class over
 * FSETUP, a form that binds one column and copies the other by hand at save, and checks on the
 * form and the table afterwards. Control goes from the dialog call into a modal script that plays
 * the user, then through the form's save hook into the settings object and its row. That object is
 * one shared instance that outlives a form, so the fixture drops it before the database. The last
 * test needs no database and checks how a data source is spread over nested controls.
 */
#include "core/ui/dialogs/one_row_settings_form.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/data/tables/dataset_utils.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// The financial cut-off row, which a fresh company database does not have yet.
class TCutoffSettings : public core::TOneRowSettingsObj {
 public:
  // These values are the column positions given to DefineColumnAt and used again by GetColumnField
  // and SetColumnInteger, so the enum and DefineColumns have to change together.
  enum { colDays, colDate };
  std::string GetTableName() const override { return "FSETUP"; }

 protected:
  void DefineColumns() override {
    DefineColumnAt(colDays, "FORWARD_CUTOFF_DAYS", 0);
    DefineColumnAt(colDate, "FDATE", base::Variant::Null());
  }
};

// Returns the holder itself by reference, so that TearDown can empty it. The static lives on
// across tests, and an empty holder is what makes the next GetCutoffSettings start with a fresh
// object.
std::unique_ptr<TCutoffSettings>& CutoffSettings() {
  static std::unique_ptr<TCutoffSettings> instance;
  return instance;
}
TCutoffSettings& GetCutoffSettings() {
  core::CreateSettingsInstance(CutoffSettings());
  return *CutoffSettings();
}

// Kept outside the form so that it can still be read after the form has been freed; SetUp sets it
// back to zero.
int fieldChangesSeen = 0;

// The days are bound; the date is typed into a plain edit as YYYY-MM-DD and moved into the row at save.
class TfrmCutoffSettings : public TOneRowSettingsForm {
 public:
  explicit TfrmCutoffSettings(ui::TComponent* owner) : TOneRowSettingsForm(owner) {
    SetName("frmCutoffSettings");
    SetCaption("Financial Cutoff");
    pnlMain = Make<ui::TPanel>("pnlMain", this);
    grpDays = Make<ui::TGroupBox>("grpDays", pnlMain);
    dbeDays = Make<ui::TDBEdit>("dbeDays", grpDays);
    // Only the field name is set here. The edit has no data until SettingsHooked gives it a
    // source.
    dbeDays->SetDataField("FORWARD_CUTOFF_DAYS");
    edtCutoff = Make<ui::TEdit>("edtCutoff", pnlMain);
    btnSave = Make<ui::TButton>("btnSave", this);
    btnSave->SetEnabled(false);
    btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  }
  static TSettingsClass GetSettingsClass() { return SettingsClassOf<TCutoffSettings>(); }
  static TSettingsFormClass GetFormClass() { return SettingsFormClassOf<TfrmCutoffSettings>(); }
  core::TOneRowSettingsObj& GetSettingsObj() override { return GetCutoffSettings(); }

  ui::TPanel* pnlMain;
  ui::TGroupBox* grpDays;
  ui::TDBEdit* dbeDays;
  ui::TEdit* edtCutoff;
  ui::TButton* btnSave;
  db::TDataSource dsSettings;

 protected:
  // The source must point at the edit dataset before the controls are handed it. The plain date
  // edit takes no source, so BeforeSaveSettings has to carry its text over.
  void SettingsHooked() override {
    dsSettings.SetDataSet(&GetSettingsObj().EditDataSet());
    AssignDataSourceToControls(this, &dsSettings);
  }
  void SettingsFieldChanged(db::TField&) override {
    ++fieldChangesSeen;
    btnSave->SetEnabled(true);
  }
  // "2024-03-31" gives y=2024, m=3 and d=31. Text that does not yield three numbers, an empty edit
  // included, leaves FDATE as it was and lets the save go on.
  void BeforeSaveSettings() override {
    int y = 0, m = 0, d = 0;
    if (std::sscanf(edtCutoff->Text().c_str(), "%d-%d-%d", &y, &m, &d) != 3) return;
    core::EditIfNotEditing(GetSettingsObj().EditDataSet());
    GetSettingsObj().GetColumnField(TCutoffSettings::colDate).SetValue(base::EncodeDate(y, m, d));
  }

 private:
  void btnSaveClick() {
    // The modal result is set only after a successful save, so a failed one leaves the dialog open
    // with the user's input.
    if (SaveSettings()) SetModalResult(ui::mrOk);
  }
  template <class T>
  T* Make(const std::string& name, ui::TControl* parent) {
    auto* c = new T(this);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }
};

class SettingsFormTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    fieldChangesSeen = 0;
  }
  void TearDown() override {
    CutoffSettings().reset();  // the settings go before their database
    DbTest::TearDown();
  }
  // Reads the table with its own query instead of asking the settings object, so the checks see
  // what was really saved. An empty table gives Null.
  base::Variant Stored(const std::string& column) {
    db::TQuery q;
    q.SQL = "SELECT " + column + " FROM FSETUP";
    q.Open();
    return q.Eof() ? base::Variant::Null() : q.Fields(0).Value();
  }
  testing_support::TScriptedDialogs dialogs;  // any message box would fail the test
};

TEST_F(SettingsFormTest, TheDialogEditsTheRowThroughItsControlsAndTheFirstSaveInsertsIt) {
  int saves = 0;
  GetCutoffSettings().OnAfterSave = [&](void*) { ++saves; };
  // The table is still empty, so the object holds an appended row that is not stored yet; this is
  // what makes the first save an insert.
  ASSERT_TRUE(GetCutoffSettings().NewRowAppended);
  auto first = std::make_unique<testing_support::TModalScript>();
  first->On<TfrmCutoffSettings>([&](TfrmCutoffSettings& f) {
    EXPECT_EQ(f.Owner(), &ui::Application());
    EXPECT_EQ(f.dbeDays->Text(), "0") << "the column's default";
    EXPECT_FALSE(f.btnSave->Enabled());
    f.dbeDays->UserReplaceText("45");
    f.edtCutoff->UserClick();  // leaving the days writes them into the row
    EXPECT_TRUE(f.btnSave->Enabled()) << "the change reached the form";
    f.edtCutoff->UserReplaceText("2024-03-31");
    f.btnSave->UserClick();
  });
  int forms = ui::Application().FormCount();
  EXPECT_EQ(ShowSettingsDialog<TfrmCutoffSettings>(), ui::mrOk);
  EXPECT_EQ(ui::Application().FormCount(), forms) << "the dialog is freed";
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Stored("FORWARD_CUTOFF_DAYS").AsInteger(), 45);
  EXPECT_EQ(Stored("FDATE").AsDateTime(), base::EncodeDate(2024, 3, 31));

  // The first script goes before the second is set up, so that only one of them answers for this
  // form class.
  first.reset();

  // A second dialog on the same object updates the row it now finds.
  GetCutoffSettings().Load();
  testing_support::TModalScript second;
  second.On<TfrmCutoffSettings>([&](TfrmCutoffSettings& f) {
    EXPECT_EQ(f.dbeDays->Text(), "45");
    f.dbeDays->UserReplaceText("10");
    f.edtCutoff->UserClick();
    f.btnSave->UserClick();
  });
  EXPECT_EQ(ShowSettingsDialog<TfrmCutoffSettings>(), ui::mrOk);
  EXPECT_EQ(Stored("FORWARD_CUTOFF_DAYS").AsInteger(), 10);
  // The date edit was left empty in the second dialog, so the save hook returned early and the
  // stored date survived.
  EXPECT_EQ(Stored("FDATE").AsDateTime(), base::EncodeDate(2024, 3, 31));
  EXPECT_EQ(saves, 2);
}

TEST_F(SettingsFormTest, AFormKeepsItsOwnerAndAFreedFormHearsNoMoreOfTheSettings) {
  ui::TOwned<ui::TForm> host(ui::Create<ui::TForm>(nullptr));
  TOneRowSettingsForm* form = ShowSettingsForm<TfrmCutoffSettings>(host.get());
  EXPECT_EQ(form->Owner(), host.get());
  GetCutoffSettings().SetColumnInteger(TCutoffSettings::colDays, 3);
  EXPECT_EQ(fieldChangesSeen, 1);

  form->Free();
  // The settings object outlives the form; its changes must not reach the freed form.
  GetCutoffSettings().SetColumnInteger(TCutoffSettings::colDays, 4);
  // The count stays at 1 although the column went from 3 to 4, so the silence comes from the
  // unhooked form and not from a change that failed.
  EXPECT_EQ(fieldChangesSeen, 1);
  EXPECT_EQ(GetCutoffSettings().GetColumnInteger(TCutoffSettings::colDays), 4);
}

TEST(AssignDataSource, EveryControlThatTakesASourceInsideTheRootGetsIt) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  auto make = [&](auto* control, ui::TControl* parent) {
    control->SetParent(parent);
    return control;
  };
  auto* outer = make(new ui::TPanel(form.get()), form.get());
  auto* inner = make(new ui::TGroupBox(form.get()), outer);
  auto* edit = make(new ui::TDBEdit(form.get()), inner);
  auto* check = make(new ui::TDBCheckBox(form.get()), outer);
  auto* grid = make(new ui::TDBGrid(form.get()), inner);
  auto* tree = make(new ui::TTreeList(form.get()), outer);
  auto* inspector = make(new ui::TInspector(form.get()), inner);
  make(new ui::TEdit(form.get()), inner);
  auto* outside = make(new ui::TDBEdit(form.get()), form.get());

  db::TDataSource mine, theirs;
  // The outside edit starts with a source of its own, so that a search going beyond the root would
  // show as an overwrite.
  outside->SetDataSource(&theirs);
  AssignDataSourceToControls(outer, &mine);
  EXPECT_EQ(edit->DataSource(), &mine);
  EXPECT_EQ(check->DataSource(), &mine);
  EXPECT_EQ(grid->DataSource(), &mine);
  EXPECT_EQ(tree->DataSource(), &mine);
  EXPECT_EQ(inspector->DataSource(), &mine);
  EXPECT_EQ(outside->DataSource(), &theirs) << "not inside the root";

  AssignDataSourceToControls(outer, nullptr);
  EXPECT_EQ(edit->DataSource(), nullptr);
  EXPECT_EQ(grid->DataSource(), nullptr);
  // The sources are declared after the form and are destroyed before it, so this edit has to let
  // go of its source first.
  outside->SetDataSource(nullptr);
}

}  // namespace
