/*
 * Checks the printed worksheet of a stock count by sending the report to a PDF file and searching
 * its text. Each printing test writes count 1 with its lines and calls Print, which answers the
 * options dialog, lets PrintWorksheet run and returns the text found in the file. The choices made
 * in the dialog decide which kinds of line are printed, and a choice that leaves nothing to print
 * ends in a message.
 */
#include "areas/inventory/counts/stock_count_worksheet.h"

#include <gtest/gtest.h>

#include <memory>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/tests/stock_count_fixture.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TModalScript;

namespace inventory_test {
namespace {

using testing_support::PdfText;

class Worksheet : public StockCountDbTest {
 protected:
  void SetUp() override {
    StockCountDbTest::SetUp();
    Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2, DECIMAL_UNIT_COST = 2");
    core::FreeDecimalSettings();
  }
  // Lines of count 1: an uncounted one at MAIN, one counted with a difference at WH2, and when posted two
  // posted lines whose changes round up separately.
  void Lines(bool posted) {
    // The count and the difference are pasted in as SQL text so that a caller can pass NULL; the
    // other values go in as parameters.
    auto line = [&](double id, const std::string& item, const std::string& loc, const char* count, const char* diff,
                    double cost, int isPosted) {
      Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, QTYCOUNT, QTYDIFF, "
           "COST, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (?, 1, ?, ?, 'EA', ?, 10, " +
               std::string(count) + ", " + diff + ", ?, 0, 0, ?)",
           {id, item, "Desc " + item, loc, cost, isPosted});
    };
    line(11, "UNCOUNTED-1", "MAIN", "NULL", "NULL", 2, 0);
    line(12, "COUNTED-2", "WH2", "12", "2", 3, 0);
    if (posted) {
      // On hand 10 and counted 11.005 give a difference of 1.005. With two decimals, both the
      // difference and the cost round to 1.01.
      line(13, "POSTED-3", "WH2", "11.005", "1.005", 1.005, 1);
      line(14, "POSTED-4", "WH2", "11.005", "1.005", 1.005, 1);
    }
  }
  std::string Print(TfrmStockCount& form, std::function<void(TfrmStockCountRptPopup&)> choose) {
    const std::string pdf = Dbs().Folder() + "/worksheet.pdf";
    // Removes the file of an earlier print, so that a run that prints nothing cannot be judged by
    // old text.
    std::remove(pdf.c_str());
    // The hook sends the report to the file instead of a printer. It has to be set before
    // PrintWorksheet, as does the answer to the dialog.
    form.OnWorksheetPrinting = [pdf](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf);
    };
    TModalScript modals;
    modals.On<TfrmStockCountRptPopup>([choose](TfrmStockCountRptPopup& dialog) {
      choose(dialog);
      dialog.btnPrint->UserClick();
    });
    form.PrintWorksheet(1);
    return PdfText(pdf);
  }
};

// The refusal is raised as an exception before Options.Confirmed is set, so the same dialog can be
// corrected and printed from.
TEST_F(Worksheet, WithNoKindOfLineTickedTheDialogStaysOpen) {
  ui::TOwned<TfrmStockCountRptPopup> dialog(ui::Create<TfrmStockCountRptPopup>(nullptr));
  dialog->Setup("Count", false, 7);
  EXPECT_FALSE(dialog->chxCosts->Checked());
  EXPECT_FALSE(dialog->chxCosts->Enabled());
  for (ui::TCheckBox* b :
       {dialog->chxUncounted, dialog->chxPostable, dialog->chxNoQtyDiff, dialog->chxErrors, dialog->chxPosted})
    b->SetChecked(false);
  try {
    dialog->btnPrintClick();
    FAIL() << "printed without any kind of line";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "You have chosen to not include any items.");
  }
  EXPECT_FALSE(dialog->Options.Confirmed);
  dialog->chxPosted->SetChecked(true);
  dialog->btnPrintClick();
  EXPECT_TRUE(dialog->Options.Confirmed);
  EXPECT_TRUE(dialog->Options.Posted);
  EXPECT_FALSE(dialog->Options.Uncounted);
}

// Uncounted is the one kind left ticked, so COUNTED-2 must not appear, and neither must the cost
// column or the total.
TEST_F(Worksheet, ANewCountWithOnlyUncountedPrintsABlankSheetOfThoseLinesWithoutCosts) {
  AddCount(1, 501, "New");
  Lines(false);
  auto form = NewScreen();
  const std::string text = Print(*form, [](TfrmStockCountRptPopup& d) {
    for (ui::TCheckBox* b : {d.chxPostable, d.chxNoQtyDiff, d.chxErrors, d.chxPosted}) b->SetChecked(false);
  });
  EXPECT_NE(text.find("Stock Count Worksheet"), std::string::npos) << text;
  EXPECT_NE(text.find("UNCOUNTED-1"), std::string::npos) << text;
  EXPECT_NE(text.find("Location"), std::string::npos);
  EXPECT_EQ(text.find("COUNTED-2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Unit Cost"), std::string::npos) << text;
  EXPECT_EQ(text.find("Total Posted Value Change"), std::string::npos) << text;
}

TEST_F(Worksheet, AnUpdatedCountPrintsItsTitleAndTheTotalRoundedOnceAtTheEnd) {
  AddCount(1, 502, "Updated");
  Lines(true);
  auto form = NewScreen();
  // Each posted line changes 1.01 x 1.01 = 1.0201, 1.02 rounded; the total rounds the sum once: 2.04.
  EXPECT_DOUBLE_EQ(form->GetTotPostedValueChange(1), 2.04);
  const std::string text = Print(*form, [](TfrmStockCountRptPopup&) {});
  EXPECT_NE(text.find("Updated Stock Count"), std::string::npos) << text;
  EXPECT_NE(text.find("Total Posted Value Change"), std::string::npos) << text;
  EXPECT_NE(text.find("2.04"), std::string::npos) << text;
  EXPECT_NE(text.find("Posted"), std::string::npos);
  EXPECT_NE(text.find("UNCOUNTED-1"), std::string::npos);
}

// Posted is the only kind not unticked here, and Lines(false) writes no posted line, so the
// selection is valid but finds nothing.
TEST_F(Worksheet, ACountWithoutLinesOfTheChosenKindsPrintsNothing) {
  AddCount(1, 503, "New");
  Lines(false);
  auto form = NewScreen();
  TErrorBoxes errors;
  Print(*form, [](TfrmStockCountRptPopup& d) {
    for (ui::TCheckBox* b : {d.chxUncounted, d.chxNoQtyDiff, d.chxErrors, d.chxPostable}) b->SetChecked(false);
  });
  EXPECT_EQ(errors.Shown, (std::vector<std::string>{"No detail records were found for this stock count."}));
}

}  // namespace
}  // namespace inventory_test
