/*
 * Checks the receipt history of a purchase order: its batches, the receipt and return rows behind
 * them, the dispatch list and the goods received note. The fixture fills the receipt tables, and
 * the tests set a PO number on a history form and compare its in-memory tables, grid columns and
 * reports. In the plain form the rows follow the focused batch; in the print form they follow the
 * ticked batches, or cover the whole PO when the batch list is off. Dispatch printing runs through
 * a replaceable procedure that is handed a stamp callback, so the tests can tell printing from
 * stamping. That procedure and the preview callback are process-wide and are cleared after each
 * test.
 */
#include "areas/purchasing/po_rec_hist.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/inventory/views/dispatch_report.h"
#include "areas/items/tests/char_test_support.h"
#include "areas/purchasing/po_receipt_commands.h"
#include "areas/purchasing/po_rec_label.h"
#include "areas/purchasing/po_receipts.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

using namespace purchasing;
using testing_support::TScriptedDialogs;

namespace {

// PO P1: batch 1 received GEAR (stock line 1) into MAIN and a descriptor line 2; batch 2 returned part of the
// GEAR receipt. PO P2 has a batch of its own.
class PORecHistTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    // COLOUR has to be defined before it can be assigned to GEAR, and the ITEMH rows further down
    // fill a column of that name.
    DefineChar("COLOUR", items::TCharType::ctText);
    AddItem("GEAR");
    Assign("GEAR", "COLOUR");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('D1', 'Consulting')");
    Exec("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('ACME', 'Acme Trading')");
    for (const char* po : {"P1", "P2"})
      Exec("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES (?, 'ACME', 'Opened')", {std::string(po)});
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY) VALUES (1, 'P1', 1, 'Stock', "
         "'GEAR', 'Gear line', 10)");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY) VALUES (2, 'P1', 2, 'Descriptor', "
         "'D1', 'Advice', 1)");
    Exec("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY) VALUES (3, 'P2', 1, 'Misc', 'X', 1)");
    // Batches 1 to 3 are dated 1 to 3 March 2026 and have no dispatch stamp, so they all start out
    // undispatched.
    for (int batch : {1, 2, 3})
      Exec("INSERT INTO PO_RECEIPTS (PORECEIPTNO, PO_RECEIPT_DT, USERNAME) VALUES (?, ?, 'CLERK')",
           {batch, std::string("2026/03/0") + std::to_string(batch)});
    Receipt(101, 1, 1, 6, 5, "MAIN");
    // The stock row points back to its receipt through UNIQFORREC and holds the colour. The
    // history shows its number, 501, as the key of this receipt.
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC, COLOUR) VALUES (501, "
         "'GEAR', 'MAIN', 'POREC', 6, 5, 101, 'RED')");
    // A descriptor line has no stock row, so the history falls back on the receipt's own number,
    // 102, and shows an empty colour.
    Receipt(102, 1, 2, 1, 90, "Non-Stock");
    // A return is a receipt row with a negative quantity, and PO_REC_RET ties it to the receipt it
    // came from. Together they leave 6 - 2 = 4 GEAR.
    Receipt(103, 2, 1, -2, 5, "MAIN");
    Exec("INSERT INTO PO_REC_RET (PORECS_RET_UNO, PORECS_RET_FROM) VALUES (103, 101)");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC, COLOUR) VALUES (502, "
         "'GEAR', 'MAIN', 'POREC', -2, 5, 103, 'RED')");
    // Belongs to P2 in batch 3. It is there to be left out: no list made for P1 may contain it.
    Receipt(104, 3, 3, 1, 1, "Non-Stock", "P2");
  }
  // Clears the hooks a test may have installed, as they would outlive it and could hold references
  // to its locals. The fixture's destructor frees the forms later, after this has run.
  void TearDown() override {
    SetPORecDispatchProc({});
    inventory::TFrmDispatchReport::OnPreviewShown() = {};
    core::FreeRepBldrDeciFormatObj();
    CharsDbTest::TearDown();
  }
  // Adds one PORECS row. The line argument is the unique number of the PODETL row, not its line
  // number on the order: the P2 receipt passes 3 for a line numbered 1.
  void Receipt(double uniqForRec, double batch, double line, double qty, double price, const std::string& loc,
               const std::string& po = "P1") {
    Exec("INSERT INTO PORECS (UNIQFORREC, PORECEIPTNO, PONUM, UNIQU_, QTYR, PRICE, LOCATION) VALUES (?, ?, ?, ?, ?, "
         "?, ?)",
         {uniqForRec, batch, po, line, qty, price, loc});
  }
  // Creates a form owned by the application and also remembers it, so that the destructor can free
  // it and no form lives on into the next test.
  template <class F>
  F* NewHistory() {
    F* form = ui::Create<F>(&ui::Application());
    forms_.push_back(form);
    return form;
  }
  // Turns a table into texts with the fields joined by a bar; an empty field in the middle shows
  // as two bars. The cursor is put back on the first row, and tests that go on to move or tick the
  // focused batch count on that. A closed table gives no rows.
  static std::vector<std::string> Rows(db::TMemData& data, const std::vector<std::string>& fields) {
    std::vector<std::string> rows;
    if (!data.Active()) return rows;
    for (data.First(); !data.Eof(); data.Next()) {
      std::string row;
      for (const std::string& f : fields) row += (row.empty() ? "" : "|") + data.FieldByName(f).AsString();
      rows.push_back(row);
    }
    data.First();
    return rows;
  }
  ~PORecHistTest() override {
    for (ui::TForm* f : forms_) f->Free();
  }
  std::vector<ui::TForm*> forms_;
};

TEST_F(PORecHistTest, BatchesOfThePOAndTheFocusedBatchsRowsWithCharacteristicValues) {
  auto* hist = NewHistory<TFrmPoRecHist>();
  hist->SetPONumber("P1");
  EXPECT_EQ(Rows(hist->memBatches, {"PORECEIPTNO", "SUPPLIER"}), (std::vector<std::string>{"1|Acme Trading", "2|Acme Trading"}));
  // The first batch is focused after loading. 501 is a stock row key and 102 a receipt number, for
  // the line that has no stock row.
  EXPECT_EQ(Rows(hist->memTrans, {"KEYNO", "TRXN", "QTY", "COST", "LOCATION", "COLOUR", "PR_DESCRIPT"}),
            (std::vector<std::string>{"501|Receipt|6|5|MAIN|RED|Item GEAR", "102|Receipt|1|90|Non-Stock||Consulting"}));
  ASSERT_NE(hist->grdPoRecTrans->ColumnByFieldName("COLOUR"), nullptr);
  EXPECT_TRUE(hist->grdPoRecTrans->ColumnByFieldName("COLOUR")->Visible());
  EXPECT_FALSE(hist->grdPoRecTrans->ColumnByFieldName("PONUM")->Visible());
  // Rows left the cursor on batch 1, so one step forward focuses batch 2, which holds just the
  // return.
  hist->memBatches.Next();  // the rows follow the focused batch
  hist->LoadTransactions();
  EXPECT_EQ(Rows(hist->memTrans, {"KEYNO", "TRXN"}), (std::vector<std::string>{"502|Return"}));
}

TEST_F(PORecHistTest, WithoutBatchHistoryEveryReceiptAndReturnOfThePOIsListed) {
  auto* hist = NewHistory<TFrmPoRecHistPrint>();
  hist->SetPONumber("P1");
  // Switches off the batch list. The change takes effect through RefreshView, after which the rows
  // cover the whole PO and the PO number column is shown.
  hist->chxReceiptList->SetChecked(false);
  hist->RefreshView();
  EXPECT_EQ(hist->BatchCount(), 0);
  EXPECT_EQ(Rows(hist->memTrans, {"PONUM", "PORECEIPTNO", "KEYNO", "TRXN"}),
            (std::vector<std::string>{"P1|1|501|Receipt", "P1|1|102|Receipt", "P1|2|502|Return"}));
  EXPECT_TRUE(hist->grdPoRecTrans->ColumnByFieldName("PONUM")->Visible());
  // The button counts as hidden if either it or the panel that holds it is invisible.
  EXPECT_FALSE(hist->btnPrintDispatch->Visible() && hist->pnlBatchButtons->Visible());
  hist->chxReceiptList->SetChecked(true);
  hist->RefreshView();
  EXPECT_FALSE(hist->grdPoRecTrans->ColumnByFieldName("PONUM")->Visible());
  EXPECT_EQ(hist->BatchCount(), 2);
}

TEST_F(PORecHistTest, TickedBatchesChooseTheRowsAndTheDispatchListStampsThemOnce) {
  auto* hist = NewHistory<TFrmPoRecHistPrint>();
  hist->SetPONumber("P1");
  // The table may not even be open while nothing is ticked, so a closed table counts as zero rows.
  EXPECT_EQ(hist->memTrans.Active() ? hist->memTrans.RecordCount() : 0, 0);  // nothing ticked, nothing listed
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select a batch.", ui::mrOk);
    hist->btnPrintDispatchClick();
  }
  hist->TickUndispatched();
  // Batches 1 and 2 are both unstamped, so both get ticked. Their rows add up to 3: two receipts
  // and one return.
  EXPECT_EQ(hist->TickedBatches.Count(), 2);
  EXPECT_EQ(hist->memTrans.RecordCount(), 3);
  // Unticking acts on the focused batch. With batch 1 gone, only return 502 of batch 2 remains
  // listed, and one ticked batch is enough to keep the button enabled.
  hist->SetBatchTicked(false);  // the first batch
  EXPECT_EQ(Rows(hist->memTrans, {"KEYNO"}), (std::vector<std::string>{"502"}));
  EXPECT_TRUE(hist->btnPrintDispatch->Enabled());

  std::vector<std::string> printed;
  // Replaces the dispatch list with a recorder that notes the batch numbers and calls the stamp at
  // once, so the stamping rule is tested without a report.
  SetPORecDispatchProc([&](const std::string& numbers, const std::function<void()>& stamp, TFrmPoRecHist&) {
    printed.push_back(numbers);
    stamp();
    return 1;
  });
  hist->btnPrintDispatchClick();
  const std::string first = Value("SELECT DISPATCH_PRINTED FROM PO_RECEIPTS WHERE PORECEIPTNO = 2");
  EXPECT_NE(first, "<null>");
  // Batch 1 is unticked by now, so the stamp must not touch it.
  EXPECT_EQ(Value("SELECT DISPATCH_PRINTED FROM PO_RECEIPTS WHERE PORECEIPTNO = 1"), "<null>");
  Exec("UPDATE PO_RECEIPTS SET DISPATCH_PRINTED = '2026/01/01' WHERE PORECEIPTNO = 2");  // a later stamp would show
  hist->btnPrintDispatchClick();
  // The procedure ran on both clicks, so a stamped batch can be printed again; what stays fixed is
  // the date of its first stamp.
  EXPECT_EQ(printed, (std::vector<std::string>{"2", "2"}));
  EXPECT_EQ(Value("SELECT CAST(DISPATCH_PRINTED AS DATE) FROM PO_RECEIPTS WHERE PORECEIPTNO = 2"), "2026-01-01");

  // The next load ticks only what is still undispatched.
  hist->LoadBatches();
  hist->TickUndispatched();
  // Batch 2 carries a stamp by now, which leaves batch 1 as the one to tick.
  EXPECT_EQ(hist->TickedBatches.Count(), 1);
  EXPECT_EQ(hist->TickedBatches[0], "1");
}

TEST_F(PORecHistTest, TheInstalledDispatchListPrintsTheTickedReceiptsAndStampsThemOnceOnPrinting) {
  // Installs the real dispatch procedure in place of a recorder, so the click runs through the
  // dispatch form and its preview.
  InstallPOReceiptCommands();
  auto* hist = NewHistory<TFrmPoRecHistPrint>();
  hist->SetPONumber("P1");
  hist->TickUndispatched();
  ASSERT_EQ(hist->TickedBatches.Count(), 2);
  const std::string pdf = Dbs().Folder() + "/dispatch.pdf";
  bool printOnPrinter = false;
  int previews = 0;
  // Runs when the preview appears. It exports to PDF each time but prints only when the flag is
  // set, which separates looking at the list from printing it.
  inventory::TFrmDispatchReport::OnPreviewShown() = [&](rpt::TppReport& report) {
    ++previews;
    report.SpoolFolder = Dbs().Folder();
    report.Preview()->Export("PDFFile", pdf);
    if (printOnPrinter) report.Preview()->Print();
  };
  testing_support::TModalScript modals;
  // Answers the dispatch form: it checks the PO number in the header, presses Print and then
  // closes with Cancel. Stamping therefore cannot depend on the form's closing result.
  modals.On<inventory::TFrmDispatchPoReceipt>([](inventory::TFrmDispatchPoReceipt& form) {
    EXPECT_EQ(form.edtHeaderNum->Caption(), "P1");
    form.btnPrint->UserClick();
    form.SetModalResult(ui::mrCancel);
  });
  hist->btnPrintDispatchClick();  // exported only: nothing is stamped
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS WHERE DISPATCH_PRINTED IS NOT NULL"), "0");
  // The receipt of 6 less the return of 2, in the colour received.
  const std::string text = testing_support::PdfText(pdf);
  EXPECT_NE(text.find("PO Receipts Dispatch List"), std::string::npos) << text;
  EXPECT_NE(text.find("GEAR"), std::string::npos) << text;
  EXPECT_NE(text.find("COLOUR label: RED"), std::string::npos) << text;

  // The callback reads this flag by reference, so the same hook now prints as well, and this time
  // both ticked batches are stamped.
  printOnPrinter = true;
  hist->btnPrintDispatchClick();
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS WHERE DISPATCH_PRINTED IS NOT NULL AND PORECEIPTNO IN (1, 2)"),
            "2");
  // Backdates the stamps. A print that stamped again would replace this date and the count below
  // would drop from 2.
  Exec("UPDATE PO_RECEIPTS SET DISPATCH_PRINTED = '2026/01/01' WHERE PORECEIPTNO IN (1, 2)");
  hist->btnPrintDispatchClick();  // a second print keeps the first stamps
  EXPECT_EQ(Value("SELECT COUNT(*) FROM PO_RECEIPTS WHERE CAST(DISPATCH_PRINTED AS DATE) = '2026-01-01'"), "2");
  // The callback refers to locals that are gone before TearDown runs, so it is removed here
  // already.
  inventory::TFrmDispatchReport::OnPreviewShown() = {};
}

TEST_F(PORecHistTest, TheGoodsReceivedNoteListsTheBatchsRowsLessReversedOnes) {
  // A twin of receipt 102 that is marked as reversed. If the filter failed, the note would show a
  // third row with number 105.
  Receipt(105, 1, 2, 1, 90, "Non-Stock");
  Exec("UPDATE PORECS SET REVERSE = 'T' WHERE UNIQFORREC = 105");
  auto* hist = NewHistory<TFrmPoRecHist>();
  hist->SetPONumber("P1");
  ASSERT_TRUE(hist->OpenGoodsReceivedNote());
  std::vector<std::string> rows;
  for (; !hist->qryGoodsRecvd.Eof(); hist->qryGoodsRecvd.Next())
    rows.push_back(hist->qryGoodsRecvd.FieldByName("UNIQFORREC").AsString() + "|" +
                   hist->qryGoodsRecvd.FieldByName("TRPRICE").AsString() + "|" +
                   hist->qryGoodsRecvd.FieldByName("TRADINGNAME").AsString());
  // TRPRICE is quantity times price: 6 x 5 = 30 for the gear and 1 x 90 = 90 for the descriptor
  // line. The return is missing because it belongs to batch 2, which is not focused.
  EXPECT_EQ(rows, (std::vector<std::string>{"101|30|Acme Trading", "102|90|Acme Trading"}));
}

TEST_F(PORecHistTest, TheNotesPipelineCarriesEveryFieldOfTheNote) {
  auto* hist = NewHistory<TFrmPoRecHist>();
  hist->SetPONumber("P1");
  ASSERT_TRUE(hist->OpenGoodsReceivedNote());
  // A report template finds its data by these names, so a field missing from the pipeline would
  // leave a template that uses it without a value. The trace names the missing field.
  for (const char* f : {"SUPPNAME", "PORECEIPTNO", "PONUM", "POTYPE", "TYPES", "REFERENCE", "DESCRIPT", "QTY", "PRICE",
                        "UNIT", "SUPPPARTNO", "SUPPUM", "MANUFACTURER", "MANUPARTNO", "UNIQFORREC", "RDATE", "NOTE",
                        "QTYR", "RPRICE", "TRPRICE", "GLCOST", "LOCATION", "DOCREF", "TRADINGNAME", "XREF_CODE"})
    EXPECT_TRUE(hist->plPOReceivedNotes.HasField(f)) << f;
  hist->qryGoodsRecvd.Close();
}

TEST_F(PORecHistTest, TheNotePrintsTheFocusedBatchWithThePOTypesTemplateName) {
  coreui::ReportPrintSettings() = {};
  coreui::ReportPrintSettings().ShowPreview = true;
  auto* hist = NewHistory<TFrmPoRecHist>();
  hist->SetPONumber("P1");
  hist->btnReceiptNoteClick();
  // P1 has no order type yet, so the name falls back to that of the built-in report.
  EXPECT_EQ(hist->TemplateName, "ppPOReceivedNotes");
  ASSERT_NE(hist->ppPOReceivedNotes.Preview(), nullptr);
  hist->ppPOReceivedNotes.Preview()->MakeAllPages();
  std::vector<std::string> texts;
  for (const rpt::TppPage& p : hist->ppPOReceivedNotes.Preview()->Pages())
    for (const std::string& t : p.Texts()) texts.push_back(t);
  // GEAR and D1 are the references of the two lines in batch 1, so finding both shows that the
  // note covers the whole focused batch.
  for (const char* t : {"Goods Received Note", "Acme Trading", "GEAR", "D1"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

  Exec("INSERT INTO POTYPES (POTYPE, POTYPES_GOODS_RECVD_TEMPLATE) VALUES ('IMPORT', 'ppImportNote')");
  Exec("UPDATE PORDER SET POTYPE = 'IMPORT' WHERE PONUM = 'P1'");
  // The type was changed after the PO was loaded. The template name must be looked up again on
  // each click, or the first name would still be in use.
  hist->btnReceiptNoteClick();
  EXPECT_EQ(hist->TemplateName, "ppImportNote");
  coreui::ReportPrintSettings() = {};
}

TEST_F(PORecHistTest, TheTickHeaderTicksEveryBatchOrNone) {
  auto* hist = NewHistory<TFrmPoRecHistPrint>();
  hist->SetPONumber("P1");
  // The first header click ticks both batches and the second unticks both. The CHECKED fields, the
  // ticked list and the listed rows have to change together.
  hist->grdPoRecListTickHeaderClick();
  EXPECT_EQ(Rows(hist->memBatches, {"CHECKED"}), (std::vector<std::string>{"T", "T"}));
  EXPECT_EQ(hist->TickedBatches.Count(), 2);
  EXPECT_EQ(hist->memTrans.RecordCount(), 3);
  hist->grdPoRecListTickHeaderClick();
  EXPECT_EQ(Rows(hist->memBatches, {"CHECKED"}), (std::vector<std::string>{"F", "F"}));
  EXPECT_EQ(hist->TickedBatches.Count(), 0);
  // With nothing ticked the row table may be either closed or open and empty; both count as no
  // rows.
  EXPECT_FALSE(hist->memTrans.Active() && !hist->memTrans.IsEmpty());
  EXPECT_FALSE(hist->btnPrintDispatch->Enabled());
}

}  // namespace
