// The four sales-tax view definitions, each opened over a statement that selects exactly its fields.
#include "core/ui/dataviews/sales_tax_dv_defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/tests/query_holder_fixture.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Opens each sales-tax definition in the real grid screen and records what appears there. Open
// builds a statement from the definition's own fields, and a modal handler copies captions, key
// and sums into a TOpened before closing the screen, so the tests compare plain values after the
// form is gone.
class SalesTaxDVDefs : public core_tests::QueryHolderTest {
 protected:
  struct TOpened {
    std::string Caption, Key;
    std::vector<std::string> Shown, Hidden;
    std::vector<std::string> Summed;
    int Columns = 0;
  };
  // Two rows of every field (money fields 10.5 and 20.25), the definition's own names as the query's.
  TOpened Open(const TDVDefKind& kind) {
    std::unique_ptr<TDVDef> def = kind();
    std::string select;
    for (int i = 0; i < def->GetFieldDefCount(); ++i) {
      const TDVFieldDef& f = *def->GetFieldDefs(i);
      // A field with a format selects the number N, the others the text 'x'. EXTPRICE, for
      // instance, becomes "N EXTPRICE".
      const bool number = f.FormatKind != dfNone;
      select += (select.empty() ? "" : ", ") + std::string(number ? "N" : "'x'") + " " + f.FieldName;
    }
    TOpened opened;
    testing_support::TModalScript modal;
    modal.On<TfrmDataViewGridScreen>([&opened](TfrmDataViewGridScreen& f) {
      // The grid exists only while the screen is open, so everything needed later is copied here.
      ui::TDBGrid& g = *f.gridDataView;
      opened.Caption = f.Caption();
      opened.Key = g.KeyFieldName;
      opened.Columns = g.ColumnCount();
      for (int i = 0; i < g.ColumnCount(); ++i) {
        ui::TGridColumn* c = g.Columns(i);
        (c->Visible() ? opened.Shown : opened.Hidden).push_back(c->DisplayCaption());
        if (c->FooterKind == ui::TSummaryKind::skSum) {
          // Both rows count towards the footer: 10.5 + 20.25 = 30.75.
          EXPECT_DOUBLE_EQ(g.FooterValue(c).AsFloat(), 30.75) << c->FieldName();
          opened.Summed.push_back(c->FieldName());
        }
      }
      f.btnClose->Click();
    });
    // The text is captured by value, so the callback carries its own copy of the column list.
    TfrmDataViewGridScreen::ShowDataViewOfClass(kind, [select](TDVSQL& sql) {
      sql.AddColumn(select);
      // RDB$DATABASE holds a single row, so each half of the union yields one record and the view
      // gets exactly two.
      sql.AddFrom("(select 10.5 N from RDB$DATABASE union all select 20.25 from RDB$DATABASE)");
    });
    // Shows the text of whatever error box came up, which explains a failure better than the empty
    // values in opened would.
    EXPECT_TRUE(ErrorBoxes.empty()) << ::testing::PrintToString(ErrorBoxes);
    return opened;
  }
};

TEST_F(SalesTaxDVDefs, TheDetailViewShowsFourteenOfItsFifteenFields) {
  const TOpened v = Open(DVDefKindOf<TSalesTaxDetailDVDef>());
  EXPECT_EQ(v.Caption, "Data View - Sales Tax Detail");
  EXPECT_EQ(v.Key, "invunino");
  EXPECT_EQ(v.Columns, 15);
  EXPECT_EQ(v.Shown.size(), 14u);
  // The one hidden field accounts for the difference between 15 columns and 14 shown.
  EXPECT_EQ(v.Hidden, std::vector<std::string>{"SO Header Tax Code"});
  EXPECT_EQ(v.Shown.front(), "SO Number");
  EXPECT_EQ(v.Shown.back(), "Tax Code Type");
  // The order is that of the grid's columns, as Open walks them from left to right.
  EXPECT_EQ(v.Summed, (std::vector<std::string>{"EXTPRICE", "TAX"}));
}

TEST_F(SalesTaxDVDefs, TheOtherThreeViews) {
  // The fields summed are listed in column order. Whether a header field is hidden is a flag here,
  // as only the presence of hidden columns is compared.
  struct Case {
    TDVDefKind kind;
    const char *caption, *key, *first;
    size_t shown;
    bool headerHidden;
    std::vector<std::string> summed;
  } cases[] = {
      {DVDefKindOf<TSalesTaxSummaryDVDef>(), "Data View - Sales Tax Summary", "invunino", "SO Number", 9, true,
       {"TOTALSALES", "SALESTAX"}},
      {DVDefKindOf<TSalesTaxAuthInvDVDef>(), "Data View - Sales Tax Authority by Invoice", "invunino", "SO Number", 10,
       false, {"TOTALSALES", "TAXAUTHTAX"}},
      {DVDefKindOf<TSalesTaxAuthSumDVDef>(), "Data View - Sales Tax Authority Summary", "taxauth", "Tax Authority", 5,
       false, {"TOTALSALES", "TAXAUTHTAX"}},
  };
  for (const Case& c : cases) {
    const TOpened v = Open(c.kind);
    EXPECT_EQ(v.Caption, c.caption);
    EXPECT_EQ(v.Key, c.key) << c.caption;
    EXPECT_EQ(v.Shown.size(), c.shown) << c.caption;
    EXPECT_EQ(v.Shown.front(), c.first) << c.caption;
    EXPECT_EQ(v.Hidden.empty(), !c.headerHidden) << c.caption;
    EXPECT_EQ(v.Summed, c.summed) << c.caption;
  }
}

}  // namespace
