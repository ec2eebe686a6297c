// Setting up the user-defined fields of the modules and reading them back as the record screens do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/dialogs/add_fields.h"
#include "core/ui/dialogs/list_edit.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using testing_support::TModalScript;

namespace {

// Shown turns the visible state of a form's field lines into short texts, so one comparison covers
// the whole dialog. Stored reads a column back through a query of its own, so it reports what
// reached the database and not what the form's dataset holds.
class AddFieldsTest : public testing_support::DbTest {
 protected:
  // Which controls of the field lines show, one text per line: L label, E edit, D date check, V validate
  // check, B list button, "-" for each hidden one.
  static std::vector<std::string> Shown(const TfrmAddFields& form) {
    std::vector<std::string> out;
    for (const auto& line : form.Lines) {
      std::string s;
      s += line.lblName->Visible() ? 'L' : '-';
      s += line.edtName->Visible() ? 'E' : '-';
      s += line.chkDate->Visible() ? 'D' : '-';
      s += line.chkValidate->Visible() ? 'V' : '-';
      s += line.btnList->Visible() ? 'B' : '-';
      out.push_back(s);
    }
    return out;
  }
  // A missing row and a NULL give marker texts, so neither can pass for an empty string. The
  // column name is joined into the SQL because a parameter can stand only for a value.
  std::string Stored(const std::string& module, const std::string& column) {
    db::TQuery query;
    query.SQL = "select " + column + " as V from ADDFIELDS where ADDMODULE = :M";
    query.ParamByName("M").SetAsString(module);
    query.Open();
    if (query.IsEmpty()) return "<no row>";
    return query.FieldByName("V").IsNull() ? "<null>" : query.FieldByName("V").AsString();
  }
};

// Walks one dialog through two modules: Customers with two fields, the first validated, and Items
// with a stored count of 9. The Customers changes are checked in the database after the dialog has
// gone.
TEST_F(AddFieldsTest, TheFieldLinesFollowTheCountAndTheChecks) {
  Company().Execute(
      "INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFLABEL2, ADDFTYPE1, VALIDATEF1, ADDFTYPE2, "
      "VALIDATEF2) VALUES ('Customers', 2, 'Region', 'Joined', 'T', 'T', NULL, NULL)");
  Company().Execute("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Items', 9)");
  TModalScript modal;
  bool ran = false;
  modal.On<TfrmAddFields>([&](TfrmAddFields& form) {
    ran = true;
    EXPECT_EQ(form.Caption(), "User-Defined Fields");
    ASSERT_TRUE(form.qryAddFields.Locate("ADDMODULE", base::Variant("Customers")));
    EXPECT_EQ(Shown(form), (std::vector<std::string>{"LEDVB", "LEDV-", "-----", "-----", "-----", "-----"}))
        << "two fields; the first is validated from a list";

    form.Lines[0].chkDate->UserClick();  // field 1 becomes a date field
    // VALIDATEF1 was stored as T, yet a date field offers neither the validate check nor the list
    // button.
    EXPECT_EQ(Shown(form)[0], "LED--");
    EXPECT_EQ(form.qryAddFields.FieldByName("ADDFTYPE1").AsString(), "D");
    form.Lines[1].chkValidate->UserClick();
    EXPECT_EQ(Shown(form)[1], "LEDVB");
    form.Lines[1].chkValidate->UserClick();
    EXPECT_EQ(Shown(form)[1], "LEDV-");

    form.seNoOfFields->UserReplaceText("3");
    EXPECT_EQ(form.qryAddFields.FieldByName("NOOFADDFIELDS").AsInteger(), 3);
    EXPECT_EQ(Shown(form)[2], "LEDV-");

    // Leaving the Customers row is what stores its changes; the Cancel below comes later and does
    // not take them back.
    ASSERT_TRUE(form.qryAddFields.Locate("ADDMODULE", base::Variant("Items")));
    EXPECT_EQ(form.seNoOfFields->IntValue(), 6) << "more than six shows six";
    EXPECT_EQ(Shown(form)[5], "LEDV-");
    form.btnCancel->UserClick();
  });
  TfrmAddFields::ShowAddFields();
  // Without this check a dialog that never opened would pass, because the expectations above live
  // inside the handler.
  EXPECT_TRUE(ran);
  EXPECT_EQ(Stored("Customers", "ADDFTYPE1"), "D") << "moving to another module wrote the row";
  EXPECT_EQ(Stored("Customers", "NOOFADDFIELDS"), "3");
}

// Only the module name is typed, so the types and flags found afterwards must have been filled in
// by the dialog or by saving.
TEST_F(AddFieldsTest, ANewModuleSavedUntouchedGetsTextTypesAndNoValidation) {
  TModalScript modal;
  modal.On<TfrmAddFields>([&](TfrmAddFields& form) {
    form.qryAddFields.Append();
    form.grdModules->SetFocusedColumn(form.grdModules->ColumnByFieldName("ADDMODULE"));
    form.grdModules->UserEditCell("Suppliers");
    form.btnOk->UserClick();
  });
  TfrmAddFields::ShowAddFields();
  for (int n = 1; n <= MaxAddFields; ++n) {
    // Adds the field number to a failure message, since all passes of the loop share the same two
    // expectations.
    SCOPED_TRACE(n);
    EXPECT_EQ(Stored("Suppliers", "ADDFTYPE" + std::to_string(n)), "T");
    EXPECT_EQ(Stored("Suppliers", "VALIDATEF" + std::to_string(n)), "F");
  }
}

// Follows the setup end to end: the dialog stores count, labels, type and value list, and
// ReadAddFields returns them from the database.
TEST_F(AddFieldsTest, FieldsSetUpForAModuleReachItsScreens) {
  Company().Execute("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Customers', 0)");
  TModalScript modal;
  // Handlers are picked by form type, so this one can be registered first although its form opens
  // second. Both must be in place before ShowAddFields, which returns only once the dialog is
  // closed.
  modal.On<TfrmListEdit>([](TfrmListEdit& form) {
    form.Memo1->SetLines({"Gold", "Silver", "Bronze Plus"});
    form.btnOK->UserClick();
  });
  modal.On<TfrmAddFields>([&](TfrmAddFields& form) {
    ASSERT_TRUE(form.qryAddFields.Locate("ADDMODULE", base::Variant("Customers")));
    // The stored count is 0, so no field line shows until this raises it to the three used below.
    form.seNoOfFields->UserReplaceText("3");
    form.Lines[0].edtName->UserReplaceText("Region");
    form.Lines[1].edtName->UserReplaceText("Joined");
    form.Lines[1].chkDate->UserClick();
    form.Lines[2].edtName->UserReplaceText("Level");
    form.Lines[2].chkValidate->UserClick();
    // Opens the list editor on top of this dialog; its handler enters the three values and
    // confirms before this click returns.
    form.Lines[2].btnList->UserClick();
    form.btnOk->UserClick();
  });
  TfrmAddFields::ShowAddFields();
  ASSERT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmAddFields", "TfrmListEdit"}));

  TAddFieldsDef customers = ReadAddFields("Customers");
  // An assertion rather than an expectation, because the lines below index into the three fields.
  ASSERT_EQ(customers.Fields.size(), 3u);
  EXPECT_EQ(customers.Fields[0].Label, "Region");
  EXPECT_FALSE(customers.Fields[0].IsDate);
  EXPECT_FALSE(customers.Fields[0].Validated);
  EXPECT_EQ(customers.Fields[1].Label, "Joined");
  EXPECT_TRUE(customers.Fields[1].IsDate);
  EXPECT_EQ(customers.Fields[2].Label, "Level");
  EXPECT_TRUE(customers.Fields[2].Validated);
  // The value with a space in it must come back whole, and the order typed must be kept.
  EXPECT_EQ(customers.Fields[2].Values, (std::vector<std::string>{"Gold", "Silver", "Bronze Plus"}));
  EXPECT_TRUE(ReadAddFields("Suppliers").Fields.empty()) << "a module without a row uses no fields";
}

}  // namespace
