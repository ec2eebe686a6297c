/*
 * Runs the item, PO receipt and job receipt label forms against a small test database and checks
 * the data they gather, the menu commands and hooks that open them, and the text their shipped
 * templates print. A typical test opens a form, picks an item or receipt, calls PrepareData and
 * then reads the form's label sources through Field and Chars. The template tests go one step
 * further and send the prepared report to a device that collects its texts. Forms and installed
 * hooks outlive a single call, so TearDown frees and resets them before the database goes away.
 * The aging report forms are covered too, by their edit commands and templates.
 */
#include "areas/reports/forms/label_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "areas/items/chars/char_definitions.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "areas/purchasing/po_rec_hist.h"
#include "areas/reports/forms/report_form_commands.h"
#include "areas/reports/templates/rpt_edit.h"
#include "areas/reports/templates/tests/rpt_test_support.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/report/device.h"
#include "platform/report/draw_page.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

// Declared outside the namespaces so that it refers to the global symbol; inside one it would name
// a different variable and fail to link.
extern const char* const REPORTS_SHIPPED_DIR;

namespace reports_test {
namespace {

// Holds two items for contrast: PUMP has a supplier, a user field and whatever characteristics a
// test defines, while PLAIN has none of these.
class LabelReportsTest : public RptStoreTest {
 protected:
  void SetUp() override {
    RptStoreTest::SetUp();
    Exec(
        "insert into SUPPLIER (SUPPNAME, TRADINGNAME) values ('Acme', 'Acme "
        "Supplies')");
    Exec(
        "insert into ITEM (ITEMCODE, DESCRIPT, UOM, SUPPLIER, ADFIELD1) "
        "values ('PUMP', 'Pump', 'EA', 'Acme', 'U1')");
    Exec("insert into ITEM (ITEMCODE, DESCRIPT) values ('PLAIN', 'Plain item')");
  }
  // Forms are freed first, while the database they read is still there, and the base TearDown
  // comes last. The hooks, menu commands and settings are shared by the whole process, so leaving
  // them set would carry them into the next test.
  void TearDown() override {
    for (ui::TForm* f : forms) f->Free();
    ui::Application().ProcessMessages();
    coreui::SetShowItemLabelProc(nullptr);
    purchasing::SetPORecLabelProc(nullptr);
    jobs::TFrmJobIssueHist::SetReceiptLabel(nullptr);
    shell::ClearMenuCommands();
    core::FreeVyxSystemSettings();
    RptStoreTest::TearDown();
  }
  void Exec(const std::string& sql) { Company().ExecuteImmediate(sql); }
  // Creates the characteristic and ties it to PUMP alone, so PLAIN stays without any. Tests call
  // this before inserting stock rows that name the characteristic as a column, as the LOT rows do.
  // The caption differs from the name (LOT becomes "LOT label"), which shows in a check which of
  // the two a form displays.
  void DefineChar(const std::string& name, items::TCharType type) {
    items::TCharRec rec;
    rec.Name = name;
    rec.Caption = name + " label";
    rec.CharType = type;
    items::CreateCharacteristic(rec);
    Exec(
        "insert into ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, UNIQNO) values "
        "('PUMP', '" +
        name + "', 'F', GEN_ID(NEXTUNIID, 1))");
  }
  template <class T>
  T& Open() {
    // The application owns the form and the list lets TearDown free it. A test that frees a form
    // itself must also take it off the list, or it would be freed twice.
    T* f = ui::Create<T>(&ui::Application());
    forms.push_back(f);
    return *f;
  }
  // "CHARNAME=CHARVALUE" of the label's characteristics.
  std::vector<std::string> Chars(reports::TRptLabelForm& f) {
    // Rows come in the table's own order, which the expected lists rely on. The name part is the
    // caption, as in "LOT label=L9".
    std::vector<std::string> rows;
    for (f.memItemChar_.First(); !f.memItemChar_.Eof(); f.memItemChar_.Next())
      rows.push_back(f.memItemChar_.FieldByName("CHARNAME").AsString() + "=" +
                     f.memItemChar_.FieldByName("CHARVALUE").AsString());
    return rows;
  }
  std::vector<std::string> VisibleColumns(ui::TDBGrid* grid) {
    std::vector<std::string> captions;
    for (ui::TGridColumn* c : grid->VisibleColumns()) captions.push_back(c->Caption());
    return captions;
  }
  // Returns a marker instead of failing when the source is unknown or has no rows, so a failed
  // comparison shows which of the two happened. The empty check comes before the alias is used, so
  // for an empty source the alias doesn't matter.
  std::string Field(reports::TRptLabelForm& f, const std::string& pipeline, const std::string& alias) {
    reports::TLabelSource* source = f.Source(pipeline);
    if (!source) return "<no pipeline " + pipeline + ">";
    if (source->Query.IsEmpty()) return "<empty>";
    return source->Pipeline.GetFieldAsString(alias);
  }
  std::vector<ui::TForm*> forms;
};

TEST_F(LabelReportsTest, TheItemLabelNeedsAnItem) {
  auto& f = Open<reports::TRptItemLabel>();
  EXPECT_EQ(f.Caption(), "Stock Item Label");
  EXPECT_TRUE(f.pnlItem->Visible());
  // No item has been chosen, so validation refuses and leaves its message in ErrorBoxes.
  EXPECT_FALSE(f.ValidateInput());
  EXPECT_EQ(ErrorBoxes, (std::vector<std::string>{"Item ID required."}));
}

TEST_F(LabelReportsTest, AnItemWithoutCharacteristicsShowsQtyAndLocationOnly) {
  // MAIN holds 5, while BACK holds 3 and -3, which add up to 0.
  Exec(
      "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY) values "
      "(1, 'PLAIN', 'MAIN', 5, 5)");
  Exec(
      "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY) values "
      "(2, 'PLAIN', 'BACK', 3, 3)");
  Exec(
      "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY) values "
      "(3, 'PLAIN', 'BACK', -3, -3)");
  auto& f = Open<reports::TRptItemLabel>();
  // A preset item hides the item panel and puts its code in the caption, so the user has only the
  // stock row left to choose.
  f.PresetItem("PLAIN");
  EXPECT_FALSE(f.pnlItem->Visible());
  EXPECT_EQ(f.lblSelectStock->Caption(), "Select Stock - \"PLAIN\"");
  EXPECT_FALSE(f.pnlChars->Visible());
  EXPECT_EQ(VisibleColumns(f.gridStock), (std::vector<std::string>{"Qty", "Location"}));
  EXPECT_EQ(f.qryStock.RecordCount(),
            1);  // the location whose stock sums to zero is left out
  ASSERT_TRUE(f.ValidateInput());
  f.PrepareData();
  EXPECT_TRUE(Chars(f).empty());
  EXPECT_EQ(Field(f, "Item", "Description"), "Plain item");
  // Compared with the stored company name rather than a literal, so the check holds whatever name
  // the test database carries.
  EXPECT_EQ(Field(f, "MainSetup", "Company Name"), f.Source("MainSetup")->Query.FieldByName("COMPANY").AsString());
  // The report runs over the Item source.
  EXPECT_EQ(f.ppRpt.DataPipeline, &f.Source("Item")->Pipeline);
  EXPECT_TRUE(f.memImage.IsEmpty());
}

TEST_F(LabelReportsTest, TickedCharacteristicsOfTheChosenStockRowPrintWithDatesShort) {
  DefineChar("LOT", items::TCharType::ctText);
  DefineChar("MADE", items::TCharType::ctDate);
  Exec(
      "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LOT, "
      "MADE) values "
      "(1, 'PUMP', 'MAIN', 4, 4, 'L7', timestamp '2026-03-04 00:00:00')");
  Exec(
      "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LOT, "
      "MADE) values "
      "(2, 'PUMP', 'MAIN', 2, 2, 'L8', timestamp '2026-03-05 00:00:00')");
  auto& f = Open<reports::TRptItemLabel>();
  f.LoadItem("PUMP");
  EXPECT_TRUE(f.pnlChars->Visible());
  EXPECT_EQ(VisibleColumns(f.gridStock),
            (std::vector<std::string>{"Qty", "Char Qty", "Location", "LOT label", "MADE label"}));
  // Moves to the second lot, so the label has to follow the current stock row: L8 and 5 March, not
  // L7 and 4 March.
  ASSERT_TRUE(f.qryStock.Locate("LOT", base::Variant("L8")));
  f.PrepareData();
  // The expected date goes through DateToStr, so it follows the short date format in force. The
  // stored value is a timestamp, but the time is not printed.
  EXPECT_EQ(Chars(f),
            (std::vector<std::string>{"LOT label=L8", "MADE label=" + base::DateToStr(base::EncodeDate(2026, 3, 5))}));
  f.SetCharTicked("LOT", false);
  // Preparing again replaces the earlier characteristic rows; if it added to them, the list would
  // hold three entries instead of one.
  f.PrepareData();
  EXPECT_EQ(Chars(f), (std::vector<std::string>{"MADE label=" + base::DateToStr(base::EncodeDate(2026, 3, 5))}));
  EXPECT_EQ(f.ppItemChar.UserName, "ItemCharacteristics");
  EXPECT_EQ(f.ppItemChar.FieldAlias("CHARVALUE"), "Characteristic Value");
  EXPECT_EQ(Field(f, "Item", "Default Supplier Trading Name"), "Acme Supplies");
  EXPECT_EQ(Field(f, "ItemUserDefinedFields", "Item User Defined Field 1"), "U1");
}

TEST_F(LabelReportsTest, APictureThatCannotLoadIsReportedAndLeftOut) {
  // The name ends in .jpg but the content is plain text, so the path is found and only the loading
  // of the image fails. The braces make sure the stream is closed, and the text written, before
  // the form reads the file.
  const std::string file = Dbs().Folder() + "/not-a-picture.jpg";
  { std::ofstream(file) << "text"; }
  Exec("update ITEM set PICTURE = '" + file + "' where ITEMCODE = 'PLAIN'");
  auto& f = Open<reports::TRptItemLabel>();
  f.LoadItem("PLAIN");
  f.PrepareData();
  EXPECT_EQ(f.PictureFile(), file);
  EXPECT_TRUE(f.memImage.IsEmpty());
  ASSERT_EQ(ErrorBoxes.size(), 1u);
  // A result of 0 from rfind with start 0 means the message begins with this text. The rest comes
  // from the failed load and is left open.
  EXPECT_EQ(ErrorBoxes[0].rfind("Item image failed to load due to the following error\n", 0), 0u) << ErrorBoxes[0];
}

class ReceiptLabelsTest : public LabelReportsTest {
 protected:
  void SetUp() override {
    // Runs first because the rows below refer to PUMP and Acme, which it inserts.
    LabelReportsTest::SetUp();
    // Must precede the stock rows below, which fill LOT.
    DefineChar("LOT", items::TCharType::ctText);
    Exec(
        "insert into PORDER (PONUM, SUPPNAME, DESCRIPT, DADDR1) values ('P1', "
        "'Acme', 'Pumps', 'Dock 4')");
    Exec(
        "insert into PODETL (UNIQU_, PONUM, LINE, SUPPPARTNO) values (300, "
        "'P1', 1, 'AC-PUMP')");
    Exec(
        "insert into PORECS (UNUM, UNIQU_, UNIQFORREC, PONUM, DOCREF) values "
        "(400, 300, 401, 'P1', 'D1')");
    Exec(
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LOT, "
        "UNIQFORREC) values "
        "(501, 'PUMP', 'MAIN', 6, 6, 'L9', 401)");
    Exec(
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales "
        "Orders')");
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    Exec("insert into CUST (CUSTNAME, TRADINGNAME) values ('Bell', 'Bell Ltd')");
    // S1 counts as a sales order through its job type, whose class group is Sales Orders.
    Exec(
        "insert into JOBS (JOBNO, JOBTYPE, PONUMBER, CUSTNAME) values ('S1', "
        "'SO', 'CUST-PO', 'Bell')");
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO) values (600, 'S1', 20)");
    Exec(
        "insert into JOBS (JOBNO, JOBTYPE, JOBNAME, PEGGEDTO, PEGGLINEID, "
        "CUSTDELNAME) values "
        "('M1', 'MJ', 'Pegged', 'S1', 600, 'Bell')");
    // M2 names Bell as its delivery customer just as M1 does, so a linked customer on M2's label
    // could only come from the wrong field.
    Exec(
        "insert into JOBS (JOBNO, JOBTYPE, JOBNAME, CUSTDELNAME) values "
        "('M2', 'MJ', 'To stock', 'Bell')");
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO) values (610, 'M1', 0)");
    Exec("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO) values (620, 'M2', 0)");
    Exec(
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, COST) values (701, "
        "'M1', 610, 12)");
    Exec(
        "insert into DETLENTR (UNUMBER, JOBNO, JOBDETNO, COST) values (702, "
        "'M2', 620, 13)");
    Exec(
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LOT, "
        "UNIQFORREC) values "
        "(801, 'PUMP', 'MAIN', 1, 1, 'J1', 701)");
    Exec(
        "insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LOT, "
        "UNIQFORREC) values "
        "(802, 'PUMP', 'MAIN', 1, 1, 'J2', 702)");
    // Bell's own part number for PUMP, which the pegged job's label looks up through the linked
    // customer.
    Exec(
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) "
        "values (1, 'PUMP', 'Customer', 'Bell', 'B-9')");
  }
};

TEST_F(ReceiptLabelsTest, ThePOReceiptLabelReadsTheReceiptItsLineOrderAndSupplier) {
  auto& f = Open<reports::TRptPORecLabel>();
  EXPECT_EQ(f.Caption(), "PO Receipts Label");
  // One stock row id is enough: the form finds the item, order, supplier and order line from it.
  f.SetReceipt(501);
  EXPECT_EQ(f.ItemCode + "|" + f.PONumber + "|" + f.Supplier, "PUMP|P1|Acme");
  EXPECT_EQ(f.PODetlID, 300);
  ASSERT_TRUE(f.ValidateInput());
  f.PrepareData();
  EXPECT_EQ(Field(f, "POReceipts", "Document No"), "D1");
  EXPECT_EQ(Field(f, "PODetail", "Supplier Part No"), "AC-PUMP");
  EXPECT_EQ(Field(f, "POHeader", "PO No"), "P1");
  EXPECT_EQ(Field(f, "PODeliveryAddress", "Address 1"), "Dock 4");
  EXPECT_EQ(Field(f, "Item", "Description"), "Pump");
  EXPECT_EQ(Chars(f), (std::vector<std::string>{"LOT label=L9"}));
  // For these sources only their existence is checked, not their fields.
  for (const char* p : {"POSupplierDetail", "POContactDetail", "POUserDefinedFields", "SupplierUserDefinedFields",
                        "ItemUserDefinedFields"})
    EXPECT_NE(f.Source(p), nullptr) << p;
}

TEST_F(ReceiptLabelsTest, AJobReceiptHasItsLinkedOrderOnlyWhenPeggedToASalesOrder) {
  auto& pegged = Open<reports::TRptJobRecLabel>();
  pegged.SetReceipt(801);
  EXPECT_EQ(pegged.JobNo + "|" + pegged.LinkedOrder + "|" + pegged.LinkedLine + "|" + pegged.LinkedCustomer,
            "M1|S1|20|Bell");
  pegged.PrepareData();
  // The cost of entry 701, the receipt behind stock row 801.
  EXPECT_EQ(Field(pegged, "JobReceipts", "Receipt Cost"), "12");
  EXPECT_EQ(Field(pegged, "JobHeader", "Job Name"), "Pegged");
  EXPECT_EQ(Field(pegged, "LinkedSO", "SO Number") + "|" + Field(pegged, "LinkedSO", "SO Line No") + "|" +
                Field(pegged, "LinkedSO", "PO Number"),
            "S1|20|CUST-PO");
  EXPECT_EQ(Field(pegged, "LinkedSOCustomerDetail", "Trading Name"), "Bell Ltd");
  EXPECT_EQ(Field(pegged, "LinkedItemCustomerXRef", "Customer Part No"), "B-9");
  EXPECT_EQ(Chars(pegged), (std::vector<std::string>{"LOT label=J1"}));
  // Freed by hand, so the list is cleared too and TearDown won't free the form a second time.
  pegged.Free();
  forms.clear();

  auto& toStock = Open<reports::TRptJobRecLabel>();
  toStock.SetReceipt(802);
  // Without a peg the linked order and customer are both blank, although the job has a delivery
  // customer.
  EXPECT_EQ(toStock.JobNo + "|" + toStock.LinkedOrder + "|" + toStock.LinkedCustomer, "M2||");
  toStock.PrepareData();
  EXPECT_EQ(Field(toStock, "JobHeader", "Job Name"), "To stock");
  // The four linked sources still exist but hold no rows, so Field returns its marker before it
  // looks at the alias.
  for (const char* p : {"LinkedSO", "LinkedSOCustomerDetail", "LinkedCustUserDefinedFields", "LinkedItemCustomerXRef"})
    EXPECT_EQ(Field(toStock, p, "PEGGEDTO"), "<empty>") << p;
}

// ---- What the reports area installs

TEST_F(ReceiptLabelsTest, TheLowerAreasHooksOpenTheLabelFormsForTheirRecords) {
  reports::InstallReportFormCommands();
  // Each handler runs when a form of its type is shown modally, notes what the form was given and
  // cancels it, so the test never waits for a user.
  testing_support::TModalScript modal;
  std::vector<std::string> opened;
  modal.On<reports::TRptItemLabel>([&](reports::TRptItemLabel& f) {
    opened.push_back("item:" + f.ItemCode() + (f.pnlItem->Visible() ? ":choose" : ":preset"));
    f.SetModalResult(ui::mrCancel);
  });
  modal.On<reports::TRptPORecLabel>([&](reports::TRptPORecLabel& f) {
    opened.push_back("po:" + base::FloatToStr(f.ItemHUno) + ":" + f.PONumber);
    f.SetModalResult(ui::mrCancel);
  });
  modal.On<reports::TRptJobRecLabel>([&](reports::TRptJobRecLabel& f) {
    opened.push_back("job:" + base::FloatToStr(f.ItemHUno) + ":" + f.JobNo);
    f.SetModalResult(ui::mrCancel);
  });
  // The call returns true even though the handler cancels the form.
  EXPECT_TRUE(coreui::ShowItemLabel("PUMP"));
  // The menu command passes no item, so the form opens with its item panel showing and an empty
  // code: "item::choose".
  const shell::TMenuCommand* menu = shell::FindMenuCommand("mnuPrintItemLabel");
  ASSERT_NE(menu, nullptr);
  (*menu)(nullptr);

  // Replaces the table's fields with a single ITEMHUNO and leaves the new row current, which is
  // the row the print buttons take their receipt from.
  auto fill = [](db::TMemData& rows, double itemHUno) {
    rows.Close();
    rows.FieldDefs.Clear();
    rows.FieldDefs.Add("ITEMHUNO", db::TFieldType::ftFloat);
    rows.CreateDataSet();
    rows.Append();
    rows.FieldByName("ITEMHUNO").SetAsFloat(itemHUno);
    rows.Post();
  };
  auto* history = ui::Create<purchasing::TFrmPoRecHist>(&ui::Application());
  forms.push_back(history);
  fill(history->memTrans, 501);
  history->btnPrintLabelClick();
  auto* receipts = jobs::TFrmJobNoRecPrint::CreateForJobs(&ui::Application());
  forms.push_back(receipts);
  // Detached before filling, because appending a row scrolls the table and the handler would run
  // on a table that now has no field but ITEMHUNO.
  receipts->dxTrans.AfterScroll = nullptr;
  fill(receipts->dxTrans, 801);
  receipts->PrintLabel();
  EXPECT_EQ(opened, (std::vector<std::string>{"item:PUMP:preset", "item::choose", "po:501:P1", "job:801:M1"}));
}

// Runs each edit command and notes which form's reports the editor was opened for, so a command
// wired to the wrong form shows up as a wrong id or caption. The order of the menu names must
// match the expected list.
TEST_F(LabelReportsTest, EveryFormsEditCommandOpensEditReportForItsForm) {
  reports::InstallReportFormCommands();
  testing_support::TModalScript modal;
  std::vector<std::string> captions;
  modal.On<reports::TfrmRptEdit>([&](reports::TfrmRptEdit& f) {
    captions.push_back(f.ReportsID() + ":" + f.Caption());
    f.SetModalResult(ui::mrCancel);
  });
  for (const char* item :
       {"mnuItemLabel", "mnuJobReceiptsLbl", "mnuPOReceiptsLbl", "mnuTemplates", "miEditARAgingDetail",
        "miEditARAgingSummary", "miEditAPAgingDetail", "miEditAPAgingSummary"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  EXPECT_EQ(captions,
            (std::vector<std::string>{"TRptItemLabel:Edit Report - Stock Item Label",
                                      "TRptJobRecLabel:Edit Report - Job Receipts Label",
                                      "TRptPORecLabel:Edit Report - PO Receipts Label", "TRptTemplate:Edit Templates",
                                      "TRptARAgingDetail:Edit Report - Customer Detail Aging Report",
                                      "TRptARAgingSummary:Edit Report - Customer Summary Aging Report",
                                      "TRptAPAgingDetail:Edit Report - Supplier Detail Aging Report",
                                      "TRptAPAgingSummary:Edit Report - Supplier Summary Aging Report"}));
  // The aging report commands are only looked up, not run.
  for (const char* item : {"CustomerDetailAging1", "CustomerPastDueAging1", "mnuCustomerAgingMM",
                           "SupplierDetailAging1", "SupplierPastDueAging1", "SupplierAging3"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
}

// ---- The shipped templates

// Gathers the texts of every page.
class TTextDevice : public rpt::TppDevice {
 public:
  std::string DeviceName() const override { return "Texts"; }
  // Called once per page: texts pile up over the pages and the rightmost edge keeps its maximum,
  // while the page width is overwritten each time. Commands other than text are skipped, so lines
  // and pictures don't affect the edge.
  void ReceivePage(const rpt::TppPage& page) override {
    for (const std::string& t : page.Texts()) Texts.push_back(t);
    PageWidthMm = page.WidthMm;
    for (const rpt::TDrawCommand& c : page.Commands)
      if (const auto* text = std::get_if<rpt::TDrawText>(&c)) RightmostMm = std::max(RightmostMm, text->Left + text->Width);
  }
  // Matches a whole text, including case: "Acme" is not found in "Acme Supplies" or "ACME".
  bool Has(const std::string& text) const { return std::find(Texts.begin(), Texts.end(), text) != Texts.end(); }
  std::vector<std::string> Texts;
  double PageWidthMm = 0, RightmostMm = 0;  // the last page's width; the right edge of the widest text box
};

// Reads the file from the folder named after the form's class, in binary so that line ends stay
// untouched. A missing file gives an empty string, which PrintShipped reports.
std::string Shipped(const std::string& report, const std::string& file) {
  std::ifstream in(std::string(REPORTS_SHIPPED_DIR) + "/" + report + "/" + file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prints the shipped template with the form's data as it stands.
TTextDevice PrintShipped(reports::TRptForm& form, const std::string& file) {
  const std::string text = Shipped(form.ClassName(), file);
  // An EXPECT, since an ASSERT can't be used in a function that returns a value.
  EXPECT_FALSE(text.empty()) << file;
  // PrepareData has set the report's pipeline, so it is kept across the load and put back
  // afterwards. The template then prints the form's rows, whatever pipeline the load left behind.
  rpt::TppDBPipeline* main = form.ppRpt.DataPipeline;
  form.ppRpt.LoadFromText(text);
  form.ppRpt.SetDataPipeline(main);
  form.ppRpt.Prepare();
  TTextDevice device;
  form.ppRpt.Generate(device);
  return device;
}

TEST_F(ReceiptLabelsTest, TheShippedLabelTemplatesPrintTheirFormsFields) {
  auto& item = Open<reports::TRptItemLabel>();
  item.LoadItem("PUMP");
  // PUMP has three stock rows here, lots L9, J1 and J2, so the wanted one is chosen explicitly.
  ASSERT_TRUE(item.qryStock.Locate("LOT", base::Variant("L9")));
  item.PrepareData();
  TTextDevice printed = PrintShipped(item, "StockItemLabel.rtm");
  for (const char* t : {"PUMP", "Pump", "LOT label", "L9"}) EXPECT_TRUE(printed.Has(t)) << t;

  auto& po = Open<reports::TRptPORecLabel>();
  po.SetReceipt(501);
  po.PrepareData();
  // Assigning a new device drops the previous label's texts, so a match can't come from the label
  // before.
  printed = PrintShipped(po, "POReceiptLabel.rtm");
  for (const char* t : {"PUMP", "P1", "L9"}) EXPECT_TRUE(printed.Has(t)) << t;

  auto& job = Open<reports::TRptJobRecLabel>();
  job.SetReceipt(801);
  job.PrepareData();
  printed = PrintShipped(job, "JobReceiptLabel.rtm");
  // J1 is the lot of receipt 801, not a job number.
  for (const char* t : {"PUMP", "M1", "S1", "J1"}) EXPECT_TRUE(printed.Has(t)) << t;
}

TEST_F(LabelReportsTest, TheShippedAgingTemplatesPrintTheHeadingsOfTheBasis) {
  // The customer is ACME and the supplier Acme; as texts are compared by case, the two can't be
  // mistaken for each other.
  Exec("insert into CUST (CUSTNAME, PHONE) values ('ACME', '555-1')");
  // Dates are relative to today, so the ages stay the same whenever the test runs: the invoice is
  // 45 days old but 15 days past due.
  Exec(
      "insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, "
      "STATUS, AMOUNT, INVDATE, DUEDATE) "
      "values (1, 'J1', 1, '', 'INV-1', 'ACME', 'Printed', 250, current_date "
      "- 45, current_date - 15)");
  // Nothing is paid, so the whole 70 is open; the bill is 40 days old and 10 days past due.
  Exec(
      "insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, "
      "DUEDATE, TOTAL, APPROAMT, AMOUNTPAID) "
      "values (7, 'Acme', 'S-7', cast(current_date - 40 as timestamp), "
      "cast(current_date - 10 as timestamp), 70, "
      "70, 0)");
  struct Case {
    reports::TRptAgingForm* form;
    const char* file;
    std::vector<std::string> texts;
  };
  // All four forms are opened before the loop starts. The pointers stay valid because the
  // application owns the forms until TearDown.
  const Case cases[] = {
      {&Open<reports::TRptARAgingDetail>(),
       "CustomerDetailAging.rtm",
       {"Customer Detail Aging", "Aged by Due Date", "Past Due", "Current", "INV-1", "ACME"}},
      {&Open<reports::TRptARAgingSummary>(), "CustomerSummaryAging.rtm", {"Customer Summary Aging", "ACME", "555-1"}},
      {&Open<reports::TRptAPAgingDetail>(), "SupplierDetailAging.rtm", {"Supplier Detail Aging", "S-7", "Acme"}},
      {&Open<reports::TRptAPAgingSummary>(), "SupplierSummaryAging.rtm", {"Supplier Summary Aging", "Acme"}},
  };
  for (const Case& c : cases) {
    // The basis is chosen before PrepareData, and the customer detail report must then carry the
    // heading "Aged by Due Date".
    c.form->rbDueDate->SetChecked(true);
    c.form->PrepareData();
    TTextDevice printed = PrintShipped(*c.form, c.file);
    for (const std::string& t : c.texts) EXPECT_TRUE(printed.Has(t)) << c.file << ": " << t;
    // Landscape Letter, and every column on the page: a page turned twice came out portrait with the last
    // column cut off at its edge.
    EXPECT_DOUBLE_EQ(printed.PageWidthMm, 279.4) << c.file;
    // The width is 11 inches × 25.4 = 279.4 mm. The edge is that of the text box, so a box running
    // past the page fails even if its text is short.
    EXPECT_LE(printed.RightmostMm, printed.PageWidthMm) << c.file;
  }
}

}  // namespace
}  // namespace reports_test
