/*
 * Checks the shortage, inventory and resource lists printed for a job. A test calls Print on the
 * form and reads the texts of the preview pages; the shortage rows are caught by a pipeline
 * callback during printing instead. The three lists choose differently from the same job lines,
 * which is why the fixture mixes inputs, an output, another spelling of the type and an item
 * without a record. The last test reaches the lists through the shared job print services.
 */
#include "areas/reports/forms/job_lists.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/reports/forms/job_documents.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "core/ui/jobs/job_print_services.h"
#include "platform/report/preview.h"
#include "testing/ui/ui_script.h"

using namespace reports;

namespace {

using ListTexts = std::vector<std::string>;

// Returns an empty list when nothing was printed, and otherwise finishes all pages before
// collecting their texts in order.
ListTexts ListPrintedTexts(rpt::TppReport& report) {
  ListTexts texts;
  if (report.Preview() == nullptr) return texts;
  report.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : report.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  return texts;
}

// Compares whole texts, which the page stamp check relies on: "Page" is not found in "Page:".
bool ListHas(const ListTexts& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The heading names the page once: "Page:" and n "of" m.
void ExpectOnePageStamp(const ListTexts& texts) {
  // Fits one-page reports only, since it expects "1 of 1". The caption must occur exactly once.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Page:"), 1) << testing::PrintToString(texts);
  EXPECT_TRUE(ListHas(texts, "1 of 1"));
  EXPECT_FALSE(ListHas(texts, "Page"));
  EXPECT_FALSE(ListHas(texts, "of"));
}

// J1: BOLT needed twice (8 + 4) with 10 on hand, NUT needed 2 with 5 on hand, an output line of BOLT, a stock
// line of GHOST (no item record) and a labour line. J2 has no stock lines.
class JobLists : public reports_test::PrintFormTest {
 protected:
  void SetUp() override {
    PrintFormTest::SetUp();
    ExecAll({
        "insert into ITEM (ITEMCODE, DESCRIPT, QTYONHAND) values ('BOLT', 'Bolt M8', 10)",
        "insert into ITEM (ITEMCODE, DESCRIPT, QTYONHAND) values ('NUT', 'Nut M8', 5)",
        "insert into JOBS (JOBNO, JOBNAME) values ('J1', 'Frame')",
        "insert into JOBS (JOBNO, JOBNAME) values ('J2', 'Labour only')",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(1, 'J1', 'BOLT', 'Bolt', 'Stock', 'Input', 8, 1, 8)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(2, 'J1', 'BOLT', 'Bolt', 'STOCK', null, 4, 1, 4)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(3, 'J1', 'BOLT', 'Bolt', 'Stock', 'Output', 50, 1, 50)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(4, 'J1', 'NUT', 'Nut', 'Stock', 'Input', 2, 0.5, 1)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(5, 'J1', 'GHOST', 'Ghost part', 'Stock', 'Input', 1, 3, 3)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(6, 'J1', 'WELD', 'Welding', 'Labour', 'Input', 2, 40, 80)",
        "insert into JOBDETL (JOBDETNO, JOBNO, REFID, DESCRIPT, TYPES, INOUT, QTY, UNITCOST, EXTCOST) values "
        "(7, 'J2', 'WELD', 'Welding', 'Labour', 'Input', 1, 40, 40)",
    });
  }
};

// BOLT needs 8 + 4 = 12 against 10 on hand, so it is 2 short. NUT needs 2 of 5 and does not print.
TEST_F(JobLists, TheShortageReportSumsInputStockAndPrintsOnlyItemsShortOfStock) {
  TfrmStkAvail form;
  // Print closes the query: read the rows through the report as it prints.
  ListTexts shortages;
  // Has to be set before Print, as it runs while the report moves through the records and the
  // query is still open.
  form.ppBDEItemReqd.OnTraverseRecord = [&](rpt::TppDBPipeline&) {
    shortages.push_back(form.qryItemReqd.FieldByName("REFID").AsString() + " " + std::to_string(form.Shortage()));
  };
  form.Print("J1");
  // Each pass of the report reads the one row: 12 needed, 10 on hand; NUT is covered, GHOST has no item.
  ASSERT_FALSE(shortages.empty());
  // The number of passes is not fixed, so every entry is compared instead of the list. The check
  // for an empty list above keeps this loop from passing without any row. std::to_string writes
  // six decimals.
  for (const std::string& s : shortages) EXPECT_EQ(s, "BOLT 2.000000");
  const ListTexts texts = ListPrintedTexts(form.ppReportStckAvailbl);
  EXPECT_TRUE(ListHas(texts, "Job Shortage Report"));
  // The description comes from the item record; the job line itself says only "Bolt".
  EXPECT_TRUE(ListHas(texts, "Bolt M8"));
  EXPECT_FALSE(ListHas(texts, "Nut M8"));
  EXPECT_TRUE(ListHas(texts, "2"));
  ExpectOnePageStamp(texts);
}

// J2 has a labour line only. The expected message is scripted before Print because it appears
// during that call, and no preview may exist afterwards.
TEST_F(JobLists, AJobWithoutStockInputLinesGetsTheNoShortagesMessage) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no current Inventory Shortages", ui::mrOk);
  TfrmStkAvail form;
  form.Print("J2");
  EXPECT_EQ(form.ppReportStckAvailbl.Preview(), nullptr);
  dialogs.Verify();
}

TEST_F(JobLists, TheInventoryListHasStockLinesWithAnItemAndTheResourceListEveryLine) {
  TfrmStkList stock;
  stock.Print(false, "J1");
  // BOLT's "Stock" lines and NUT; the "STOCK" spelling, GHOST (no item) and the labour line are left out.
  EXPECT_EQ(stock.qryTemp.RecordCount(), 3);
  const ListTexts stockTexts = ListPrintedTexts(stock.Report);
  EXPECT_TRUE(ListHas(stockTexts, "Job Inventory List"));
  EXPECT_TRUE(ListHas(stockTexts, "Frame"));
  EXPECT_FALSE(ListHas(stockTexts, "Ghost part"));
  // NUT's unit cost, the only fraction among the costs.
  EXPECT_TRUE(ListHas(stockTexts, "$0.50"));
  ExpectOnePageStamp(stockTexts);
  stock.FormClose();

  TfrmResReport resources;
  resources.Print(false, "J1");
  EXPECT_EQ(resources.qryTemp.RecordCount(), 6);
  const ListTexts resourceTexts = ListPrintedTexts(resources.Report);
  EXPECT_TRUE(ListHas(resourceTexts, "Job Resource List"));
  EXPECT_TRUE(ListHas(resourceTexts, "Ghost part"));
  EXPECT_TRUE(ListHas(resourceTexts, "Welding"));
  EXPECT_TRUE(ListHas(resourceTexts, "$80.00"));
  EXPECT_FALSE(ListHas(resourceTexts, "Stage"));  // the company does not use stages
  ExpectOnePageStamp(resourceTexts);
  resources.FormClose();
}

// Installing fills the shared print entries, and each is checked before it is called. J2 is used
// for the shortage entry because it ends in a message that can be scripted.
TEST_F(JobLists, TheOrderFormEntriesPrintTheLists) {
  InstallJobDocumentPrints();
  coreui::TJobPrintServices& services = coreui::JobPrintServices();
  ASSERT_TRUE(services.PrintJobShortage);
  ASSERT_TRUE(services.PrintJobInventoryList);
  ASSERT_TRUE(services.PrintJobResourceList);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no current Inventory Shortages", ui::mrOk);
  services.PrintJobShortage("J2");
  EXPECT_NO_THROW(services.PrintJobInventoryList("J1"));
  EXPECT_NO_THROW(services.PrintJobResourceList("J1"));
}

}  // namespace
