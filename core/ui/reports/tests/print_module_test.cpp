// The grid print module: the papers of its four links by the company's setting, and the previews of a grid, a book
// and a tree list through the print layer's preview.
#include <gtest/gtest.h>

#include "core/ui/grid/form_outputer.h"
#include "core/ui/reports/report_services.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/report/report.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/spreadsheet_book.h"
#include "platform/ui/grids/tree_list.h"
#include "testing/db_fixture.h"

namespace {

using coreui::TVCLPrintDm;

class PrintModuleTest : public testing_support::DbTest {
 protected:
  // Stores the setting before the module is created, then reads the paper numbers in the order of
  // Links(). A new module for each call means papers applied by an earlier call cannot show up;
  // without apply the result is the links' initial papers.
  std::vector<int> Papers(const std::string& setting, bool apply) {
    Company().Execute("UPDATE SETUP SET GLOBALPAPERSIZE = ?", {setting});
    ui::TOwned<TVCLPrintDm> print(ui::Create<TVCLPrintDm>(nullptr));
    if (apply) print->ApplyPaperSize();
    std::vector<int> papers;
    for (coreui::TGridPrintLink* link : print->Links()) papers.push_back(link->PaperNumber);
    return papers;
  }
};

TEST_F(PrintModuleTest, ThePaperSettingAppliesToEveryLinkOnlyWhenAsked) {
  // Blanks around the setting and its case do not matter; 9 is the number for A4 and 1 the one for
  // Letter.
  EXPECT_EQ(Papers(" a4 ", true), (std::vector<int>{9, 9, 9, 9}));
  EXPECT_EQ(Papers("letter", true), (std::vector<int>{1, 1, 1, 1}));
  // An unsupported paper and an empty setting both leave the links at their initial papers: A4 for
  // the first, Letter for the others.
  EXPECT_EQ(Papers("Legal", true), (std::vector<int>{9, 1, 1, 1}));
  EXPECT_EQ(Papers("", true), (std::vector<int>{9, 1, 1, 1}));
  EXPECT_EQ(Papers("A4", false), (std::vector<int>{9, 1, 1, 1}));  // the worksheet's print: Letter for the book
}

TEST_F(PrintModuleTest, EachLinkPreviewsItsControlsPagesInThePrintLayer) {
  std::vector<std::string> shown;
  // The handler notes the page count of each preview. It captures a local, so the previous handler
  // is put back before the test ends.
  coreui::TPrintPreviewHandler previous = coreui::SetPrintPreviewHandler([&](rpt::TppPreview& preview) {
    shown.push_back(std::to_string(preview.PageCount()));
  });
  db::TMemData rows;
  rows.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
  rows.CreateDataSet();
  for (const char* code : {"A", "B"}) {
    rows.Append();
    rows.FieldByName("CODE").SetAsString(code);
    rows.Post();
  }
  db::TDataSource source(&rows);
  ui::TDBGrid grid;
  grid.SetDataSource(&source);
  grid.CreateDefaultColumns();
  ui::TcxSpreadSheetBook book;
  book.ActiveSheet().SetCellText(0, 0, "Total");
  book.ActiveSheet().SetCellText(1, 0, "12");
  ui::TTreeList tree;
  tree.AddColumn("Name");
  tree.AddRoot()->AddChild();

  // Created after the grid, book and tree, so it is destroyed before the controls its links point
  // to.
  ui::TOwned<TVCLPrintDm> print(ui::Create<TVCLPrintDm>(nullptr));
  print->PrintListControlLink1.Grid = &grid;
  print->PrintListControlLink2.Book = &book;
  print->DBTreeListLink.TreeList = &tree;
  for (coreui::TGridPrintLink* link : {&print->PrintListControlLink1, &print->PrintListControlLink2, &print->DBTreeListLink}) {
    // Preview works on the current link, so the link must be chosen first.
    print->PrintListControl.CurrentLink = link;
    print->PrintListControl.Preview();
  }
  coreui::SetPrintPreviewHandler(previous);
  EXPECT_EQ(shown, (std::vector<std::string>{"1", "1", "1"}));
  grid.SetDataSource(nullptr);
}

}  // namespace
