/*
 * Prints the quotation and the order acknowledgement for job Q1 on a test company database and
 * checks what comes out. The fixture seeds the job, its customer and its lines; a test then
 * changes a few columns, calls Print on a form, lays out the pages and compares their texts, the
 * form's totals and the job status read back from JOBS. The e-mail tests add a probe program at
 * the mailer's path, which writes its arguments to a file that the test waits for. Print comes
 * first, then the pages are read while the form is still open, and FormClose ends each use.
 */
#include "areas/reports/forms/quote_sheet.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "areas/reports/forms/job_documents.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/base/date_text.h"
#include "platform/os/program.h"
#include "platform/report/preview.h"
#include "areas/reports/forms/tests/print_form_fixture.h"
#include "testing/take_turns.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const REPORTS_MAIL_PROBE;

using namespace reports;
namespace fs = std::filesystem;

namespace {

using Pages = std::vector<std::vector<std::string>>;

// A report that was not printed has no preview and gives an empty list here. MakeAllPages runs
// before the texts are collected, so later pages and the page count are there to read.
Pages PrintedPages(rpt::TppReport& r) {
  Pages pages;
  if (r.Preview() == nullptr) return pages;
  r.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : r.Preview()->Pages()) pages.push_back(p.Texts());
  return pages;
}

// Matches part of a text, so "Price" is also found inside "Fixed Price:" and "100.00" inside a
// longer amount. A check that needs the whole text has to compare the entries itself.
bool PageHas(const std::vector<std::string>& texts, const std::string& part) {
  return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// With no pages the answer is false, so a check that a text is absent belongs beside one that
// shows pages were printed.
bool AnyPageHas(const Pages& pages, const std::string& part) {
  return std::any_of(pages.begin(), pages.end(), [&](const auto& p) { return PageHas(p, part); });
}

// Job types: SO (a sales order type) and MAKE. Customer Acme. Job Q1 (NEW, sales order type) with a priced line
// P-1 (100, tax 10), a free line FREE-0 and a cross-reference of each line's item.
class QuoteSheet : public reports_test::PrintFormTest {
 protected:
  // The base fixture has to be ready before rows can be added. Q1 is added last because it refers
  // to the job type and the customer inserted above it.
  void SetUp() override {
    PrintFormTest::SetUp();
    // The set-up starts with PRINTZO at F, so FREE-0 stays off the paper until a test turns it on.
    // QUOTEOUT 0 selects the formal layout, and TAXNAME supplies the "GST:" caption looked for in
    // the totals.
    ExecAll({
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Jobs')",
        "insert into CUST (CUSTNAME, TRADINGNAME) values ('Acme', 'Acme Trading')",
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values "
        "(1, 'P-1', 'Customer', 'Acme', 'ACME-P1', 2)",
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values "
        "(2, 'FREE-0', 'Customer', 'Acme', 'ACME-FREE', 1)",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('P-1', 'Priced part')",
        "insert into ITEM (ITEMCODE, DESCRIPT) values ('FREE-0', 'Free part')",
        "update SETUP set PRINTZO = 'F', QUOTEOUT = 0, TAXNAME = 'GST'",
    });
    AddJob("Q1", "SO", "NEW");
    AddLine("Q1", 1, "P-1", 100, 10);
    AddLine("Q1", 2, "FREE-0", 0, 0);
  }
  // The number serves as the job name as well, and the job starts with its own QUOTEOUT at 0, so
  // another value found there later was written by a test or by the form.
  void AddJob(const std::string& no, const std::string& type, const std::string& status) {
    core::ExecRoutineSql(
        "insert into JOBS (JOBNO, JOBTYPE, CUSTNAME, CUSTDELNAME, JOBSTATS, JOBNAME, QUOTEOUT) "
        "values (:N, :T, 'Acme', 'Acme', :S, :N, 0)",
        {{"N", no}, {"T", type}, {"S", status}});
  }
  // One number fills both JOBDETNO and SORTNO, so lines print in the order of their numbers. The
  // quantity is 1, which lets ext stand for both the unit and the extended price, and the FX
  // columns get the same amounts as the plain ones.
  void AddLine(const std::string& job, double no, const std::string& ref, double ext, double tax) {
    core::ExecRoutineSql(
        "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, QTY, UNITPRCE, EXTPRICE, "
        "FXUNITPRCE, FXEXTPRICE, TAX, FXTAX) values (:D, :J, :D, 'Stock', :R, :R, 'Stock', 1, :E, :E, :E, :E, :X, :X)",
        {{"D", no}, {"J", job}, {"R", ref}, {"E", ext}, {"X", tax}});
  }
  std::string Text(const std::string& sql) { return core::RoutineFirstText(sql); }
  std::string Status(const std::string& job) {
    return core::RoutineFirstText("select JOBSTATS from JOBS where JOBNO = :J", {{"J", job}});
  }
};

// Style -1 asks for the stored style. Here the set-up holds -1 too, so there is nothing to fall
// back on: the form takes style 0 and writes that 0 to both SETUP and the job.
TEST_F(QuoteSheet, StyleMinusOneWithSetupMinusOneResetsBothAndPrintsTheFormalLayout) {
  Company().ExecuteImmediate("update SETUP set QUOTEOUT = -1");
  Company().ExecuteImmediate("update JOBS set QUOTEOUT = -1");
  TfrmQuoteSheet form;
  // Read by position: after the first flag come the job number, the style, the mode, the fixed
  // price flag, the preview only flag and the e-mail flag. The values are not named, so a change
  // in their order would still compile between the neighbouring booleans.
  form.Print({false, "Q1", -1, "Quote", false, false, false});
  EXPECT_EQ(Text("select QUOTEOUT from SETUP"), "0");
  EXPECT_EQ(Text("select QUOTEOUT from JOBS where JOBNO = 'Q1'"), "0");
  EXPECT_EQ(form.CurrentReport, &form.ppQuote);
  const Pages pages = PrintedPages(form.ppQuote);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(PageHas(pages[0], "Quotation Number:"));
  // A null preview shows that the letter report was not printed at all, which is stronger than
  // finding none of its texts.
  EXPECT_EQ(form.ppQuoteLetter.Preview(), nullptr);
  form.FormClose();
}

// The job starts with QUOTEOUT 0, so the 1 read back can only have come from SETUP. It also sends
// the print to ppQuoteLetter in place of ppQuote.
TEST_F(QuoteSheet, AStoredSetupStyleIsWrittenToTheJobAndChoosesTheLayout) {
  Company().ExecuteImmediate("update SETUP set QUOTEOUT = 1");
  TfrmQuoteSheet form;
  form.Print({false, "Q1", -1, "Quote", false, false, false});
  EXPECT_EQ(Text("select QUOTEOUT from JOBS where JOBNO = 'Q1'"), "1");
  EXPECT_TRUE(AnyPageHas(PrintedPages(form.ppQuoteLetter), "Quote No :"));
  form.FormClose();
}

// This is a real print, not a preview, and with style 0 the same call moves a NEW job to QUOTED.
// Style 4 prints none of the three reports, so the status has to stay NEW.
TEST_F(QuoteSheet, StyleFourPrintsNothingAndChangesNoStatus) {
  TfrmQuoteSheet form;
  form.Print({false, "Q1", 4, "Quote", false, false, false});
  for (rpt::TppReport* r : {&form.ppQuote, &form.ppQuoteLetter, &form.ppQuoteLetterDetail})
    EXPECT_EQ(r->Preview(), nullptr);
  form.FormClose();
  EXPECT_EQ(Status("Q1"), "NEW");
}

TEST_F(QuoteSheet, WithoutPrintZeroTheFreeLinesLeaveLinesTotalsAndCrossReferences) {
  // Only FXTAX changes while TAX stays 0, so the totals must be taken from the FX column for the 5
  // to appear.
  Company().ExecuteImmediate("update JOBDETL set FXTAX = 5 where REFID = 'FREE-0'");  // would show in the tax
  for (const char* printZo : {"F", "T"}) {
    SCOPED_TRACE(printZo);
    core::ExecRoutineSql("update SETUP set PRINTZO = :P", {{"P", std::string(printZo)}});
    const bool zeros = std::string(printZo) == "T";
    TfrmQuoteSheet form;
    form.Print({false, "Q1", 0, "Quote", false, true, false});
    const Pages pages = PrintedPages(form.ppQuote);
    EXPECT_TRUE(AnyPageHas(pages, "P-1"));
    EXPECT_EQ(AnyPageHas(pages, "FREE-0"), zeros);
    EXPECT_TRUE(AnyPageHas(pages, "ACME-P1"));
    EXPECT_EQ(AnyPageHas(pages, "ACME-FREE"), zeros);
    EXPECT_DOUBLE_EQ(form.Subtotal, 100);
    // P-1 carries tax 10. With PRINTZO at T the free line adds its 5 and makes 15; with F the line
    // is left out along with its tax. The subtotal is 100 both times because the free line's price
    // is 0.
    EXPECT_DOUBLE_EQ(form.Tax, zeros ? 15 : 10);
    // There is one cross-reference for each item, so the row count follows the printed lines: P-1
    // alone gives 1, and P-1 with FREE-0 gives 2.
    EXPECT_EQ(form.XReferenceCode.RecordCount(), zeros ? 2 : 1);
    form.FormClose();
  }
}

TEST_F(QuoteSheet, AThreePageQuoteShowsItsTotalsOnTheLastPageOnly) {
  for (int i = 3; i < 40; ++i) AddLine("Q1", i, "LINE-" + std::to_string(i), 10, 1);
  TfrmQuoteSheet form;
  form.Print({false, "Q1", 0, "Quote", false, true, false});
  const Pages pages = PrintedPages(form.ppQuote);
  ASSERT_GE(pages.size(), 3u);
  // Stops before the last page, the one page that must carry the totals. Writing i + 1 < size
  // avoids subtracting from an unsigned size.
  for (size_t i = 0; i + 1 < pages.size(); ++i) EXPECT_FALSE(PageHas(pages[i], "Subtotal:")) << "page " << i + 1;
  EXPECT_TRUE(PageHas(pages.back(), "Subtotal:"));
  EXPECT_TRUE(PageHas(pages.back(), "GST:"));
  // "Page:" and then n "of" m.
  const std::string pageOfPages = std::to_string(pages.size()) + " of " + std::to_string(pages.size());
  // Compares whole texts, because a search for a part would accept "3 of 3" inside "13 of 13". The
  // next check makes sure the caption is a text of its own and not joined to the numbers.
  EXPECT_TRUE(std::find(pages.back().begin(), pages.back().end(), pageOfPages) != pages.back().end())
      << testing::PrintToString(pages.back());
  EXPECT_FALSE(PageHas(pages.back(), "Page " + pageOfPages));
  form.FormClose();

  TfrmQuoteSheet single;
  // Takes the added lines away before the second print and leaves P-1 and FREE-0. The quote then
  // fits on one page, which is first and last at once and so must show the totals.
  Company().ExecuteImmediate("delete from JOBDETL where REFID starting with 'LINE-'");
  single.Print({false, "Q1", 0, "Quote", false, true, false});
  const Pages one = PrintedPages(single.ppQuote);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(PageHas(one[0], "Subtotal:"));
  single.FormClose();
}

TEST_F(QuoteSheet, AFixedPriceQuoteWithoutDiscountHidesPricesAndShowsTheFixedPriceAsSubtotal) {
  Company().ExecuteImmediate("update JOBS set FIXED = 'T', FIXEDPRICE = 750, FIXEDDISC = 0");
  TfrmQuoteSheet form;
  // The fifth value turns on the fixed price print. The lines still add up to 100, so a subtotal
  // of 750 shows that FIXEDPRICE has replaced their sum.
  form.Print({false, "Q1", 0, "Quote", true, true, false});
  const Pages pages = PrintedPages(form.ppQuote);
  ASSERT_FALSE(pages.empty());
  EXPECT_DOUBLE_EQ(form.Subtotal, 750);
  EXPECT_TRUE(PageHas(pages[0], "750.00"));
  // "Price" covers any caption that contains the word, and "100.00" is the amount of P-1, so
  // neither the column headings nor the line's own price may reach the page.
  for (const char* hidden : {"Discount:", "Fixed Price:", "Price", "Amount", "100.00"})
    EXPECT_FALSE(PageHas(pages[0], hidden)) << hidden;
  form.FormClose();

  // A discount shows both lines and takes the discount off the subtotal.
  Company().ExecuteImmediate("update JOBS set FIXEDDISC = 10");
  TfrmQuoteSheet discounted;
  discounted.Print({false, "Q1", 0, "Quote", true, true, false});
  const Pages withDiscount = PrintedPages(discounted.ppQuote);
  // FIXEDDISC is a percentage: 10 percent of 750 is 75, which leaves 675. Taken as an amount it
  // would leave 740.
  EXPECT_DOUBLE_EQ(discounted.Subtotal, 675);
  EXPECT_TRUE(AnyPageHas(withDiscount, "Discount:"));
  EXPECT_TRUE(AnyPageHas(withDiscount, "Fixed Price:"));
  discounted.FormClose();
}

TEST_F(QuoteSheet, StatusAfterAPrintByModeAndForm) {
  // Each row names the form, the mode, the job type, the status before, the preview flag and the
  // status expected after. Quote mode lifts only NEW, to QUOTED. Order mode on the quote sheet
  // takes a sales order to RELEASED but a MAKE job to ORDERED, while the acknowledgement takes a
  // sales order to ORDERED. A job already RELEASED or FINISHED is not moved back, and a preview
  // leaves the status alone.
  const struct {
    bool ack;
    const char* mode;
    const char* type;
    const char* before;
    bool previewOnly;
    const char* after;
  } cases[] = {
      {false, "Quote", "SO", "NEW", false, "QUOTED"},       {false, "Quote", "SO", "RELEASED", false, "RELEASED"},
      {false, "Quote", "SO", "NEW", true, "NEW"},           {false, "Order", "SO", "QUOTED", false, "RELEASED"},
      {false, "Order", "MAKE", "QUOTED", false, "ORDERED"}, {false, "Order", "SO", "FINISHED", false, "FINISHED"},
      {true, "Order", "SO", "NEW", false, "ORDERED"},       {true, "Order", "SO", "QUOTED", false, "ORDERED"},
      {true, "Order", "SO", "RELEASED", false, "RELEASED"}, {true, "Order", "SO", "NEW", true, "NEW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ack ? "ack " : "quote ") + c.mode + " " + c.type + " " + c.before +
                 (c.previewOnly ? " preview" : ""));
    // Q1 is shared by all rows and the print before may have moved it on, so status and type are
    // put back each time round.
    core::ExecRoutineSql("update JOBS set JOBSTATS = :S, JOBTYPE = :T where JOBNO = 'Q1'",
                         {{"S", std::string(c.before)}, {"T", std::string(c.type)}});
    if (c.ack) {
      TfrmAck form;
      form.Print({false, "Q1", 0, c.mode, false, c.previewOnly, false});
      // The texts are not needed here; the call lays out the pages before the form closes, so the
      // status is judged after a complete print.
      PrintedPages(form.ppAcknowledgment);
      form.FormClose();
    } else {
      TfrmQuoteSheet form;
      form.Print({false, "Q1", 0, c.mode, false, c.previewOnly, false});
      PrintedPages(form.ppQuote);
      form.FormClose();
    }
    EXPECT_EQ(Status("Q1"), c.after);
  }
}

TEST_F(QuoteSheet, TheAcknowledgementPrintsItsOwnReportWithTheOrderWords) {
  Company().ExecuteImmediate("update JOBS set DELNAME = 'Acme Receiving', SOCONTACT = 'Sam Order'");
  TfrmAck form;
  form.Print({false, "Q1", 1, "Order", false, true, false});  // a letter style still prints the acknowledgement
  const Pages pages = PrintedPages(form.ppAcknowledgment);
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(PageHas(pages[0], "Order Number:"));
  EXPECT_TRUE(PageHas(pages[0], "Acme Receiving"));
  EXPECT_TRUE(PageHas(pages[0], "Sam Order"));
  // Style 1 would choose the letter on the quote sheet. Here that report must stay unprinted,
  // since the acknowledgement has a layout of its own.
  EXPECT_EQ(form.ppQuoteLetter.Preview(), nullptr);
  form.FormClose();
}

// The document dates print in the program's short date form, as the print date does, on the acknowledgement, the
// formal quotation and the quotation letter.
TEST_F(QuoteSheet, TheDocumentDatesPrintInTheShortDateForm) {
  // All three date columns get the same day, so the check holds whichever of them a layout prints.
  Company().ExecuteImmediate(
      "update JOBS set JOBS_SALES_ORDER_DATE = '2026-03-10', JOBS_QUOTE_DATE = '2026-03-10', CRETDATE = '2026-03-10'");
  const std::string shortDate = base::ShortDateText(base::EncodeDate(2026, 3, 10));
  // The later checks want shortDate present and "10/03/2026" absent. If the short form were that
  // very text they would contradict each other, so the test stops here first.
  ASSERT_NE(shortDate, "10/03/2026");
  auto check = [&](const Pages& pages, const char* what) {
    ASSERT_FALSE(pages.empty()) << what;
    EXPECT_TRUE(PageHas(pages[0], shortDate)) << what << ": " << testing::PrintToString(pages[0]);
    EXPECT_FALSE(AnyPageHas(pages, "10/03/2026")) << what;
  };
  {
    TfrmAck form;
    form.Print({false, "Q1", 0, "Order", false, true, false});
    check(PrintedPages(form.ppAcknowledgment), "acknowledgement");
    form.FormClose();
  }
  for (int style : {0, 1}) {
    TfrmQuoteSheet form;
    form.Print({false, "Q1", style, "Quote", false, true, false});
    check(PrintedPages(style == 0 ? form.ppQuote : form.ppQuoteLetter), style == 0 ? "quotation" : "letter");
    form.FormClose();
  }
}

// The same style and the same job go through both forms. Style 3 drops the totals only on the
// quote sheet; the acknowledgement prints its subtotal regardless.
TEST_F(QuoteSheet, StyleThreeHidesTheTotalsOfAQuoteButNotOfAnOrderAcknowledgement) {
  {
    TfrmQuoteSheet form;
    form.Print({false, "Q1", 3, "Quote", false, true, false});
    EXPECT_FALSE(AnyPageHas(PrintedPages(form.ppQuote), "Subtotal:"));
    form.FormClose();
  }
  TfrmAck ack;
  ack.Print({false, "Q1", 3, "Order", false, true, false});
  EXPECT_TRUE(AnyPageHas(PrintedPages(ack.ppAcknowledgment), "Subtotal:"));
  ack.FormClose();
}

TEST_F(QuoteSheet, AFixedPriceAcknowledgementKeepsTheExtendedPrice) {
  // AddLine gives P-1 the same 100 as unit and extended price. Setting the unit price to 25 makes
  // the two tell apart on paper: 100.00 must print and 25.00 must not.
  Company().ExecuteImmediate("update JOBDETL set FXUNITPRCE = 25, UNITPRCE = 25 where REFID = 'P-1'");
  TfrmAck form;
  form.Print({false, "Q1", 0, "Order", true, true, false});
  const Pages pages = PrintedPages(form.ppAcknowledgment);
  EXPECT_TRUE(AnyPageHas(pages, "100.00"));  // the line's extended price
  EXPECT_FALSE(AnyPageHas(pages, "25.00"));  // its unit price is hidden
  form.FormClose();
}

TEST_F(QuoteSheet, TheOrderFormsAcknowledgeEntryIsInstalled) {
  // Cleared first, so that finding it set afterwards proves the install did it and not an earlier
  // test in the same process.
  coreui::JobPrintServices().PrintAcknowledgement = nullptr;
  InstallJobDocumentPrints();
  ASSERT_TRUE(coreui::JobPrintServices().PrintAcknowledgement);
  ASSERT_TRUE(coreui::JobPrintServices().PrintQuoteSheet);
  ASSERT_TRUE(coreui::JobPrintServices().ShowJobCostReport);
  ASSERT_TRUE(coreui::JobPrintServices().PrintJobProfitReport);
  // As the order form's Acknowledge button calls it.
  coreui::JobPrintServices().PrintAcknowledgement(false, "Q1", 0, "Order", false, false, false);
  EXPECT_EQ(Status("Q1"), "ORDERED");
  // The order of the two calls matters. The acknowledgement takes the job from NEW to ORDERED and
  // the quote sheet in Order mode then to RELEASED; the other way round the job would stay
  // RELEASED.
  coreui::JobPrintServices().PrintQuoteSheet(false, "Q1", 0, "Order", false, false, false);
  EXPECT_EQ(Status("Q1"), "RELEASED");
}

// The e-mail program is a stand-in that writes down its arguments.
class QuoteEmail : public QuoteSheet {
 protected:
  void SetUp() override {
    QuoteSheet::SetUp();
    // The mailer is looked up at one fixed path, so tests that put a program there have to take
    // turns. The turn is held until TearDown.
    program_ = os::ProgramPath("brulmail");
    ASSERT_TRUE(turn_.Take(program_));
    out_ = prog.Path("args");
    setenv("BRUL_PROBE_OUT", out_.c_str(), 1);
    // An empty string stands for a variable that was not set; TearDown uses this to choose between
    // removing it and putting the old value back.
    previousData_ = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", prog.Folder().c_str(), 1);
    shell::CompanyDatabaseLocation = "dbhost:/srv/brul/company.fdb";
    shell::TLoginUtils::SetCurrentUserName("MAILER");
    // DFDOCTYP has to be stored before the print settings are loaded from the set-up. ShowPreview
    // is switched on after the load, so the load cannot replace it.
    Company().ExecuteImmediate("update SETUP set DFDOCTYP = 1");
    coreui::LoadReportPrintSettings();
    coreui::ReportPrintSettings().ShowPreview = true;
    fs::copy_file(REPORTS_MAIL_PROBE, program_, fs::copy_options::overwrite_existing);
  }
  // The probe is removed while the turn is still held. Released earlier, another test could put
  // its own program there and lose it to this remove. A missing file is no error, thanks to the
  // error code.
  void TearDown() override {
    std::error_code ec;
    fs::remove(program_, ec);
    turn_.Release();
    if (previousData_.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
    QuoteSheet::TearDown();
  }
  // The mailer runs as its own process, so this waits for its output file, up to 500 times 10 ms
  // or about five seconds. The arguments are split at zero bytes, which keeps blanks and quotes
  // inside an argument intact. If no file appears the list is empty.
  std::vector<std::string> ProbeArgs() {
    for (int i = 0; i < 500 && !fs::exists(out_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out_, std::ios::binary);
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
  }
  std::string program_, out_, previousData_;
  testing_support::TTurn turn_;
};

TEST_F(QuoteEmail, ALetterQuoteGoesAsTheLetterWithLinesNamedQuotationAndTheAddressIsOneArgument) {
  // The doubled quote is SQL for a single one, so the stored address reads o'neil, as the expected
  // arguments below have it. Blanks, double quotes and angle brackets are there to show that
  // nothing splits the address.
  Company().ExecuteImmediate("update JOBS set EMAIL = 'Buyer \"Bob\" <bob o''neil@acme.example>'");
  TfrmQuoteSheet form;
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("Yes for Email", ui::mrYes);
    form.Print({false, "Q1", 1, "Quote", false, false, true});
  }
  const fs::path file = form.LastEmailFile;
  EXPECT_EQ(file.filename(), "Quotation.TXT");  // the e-mail document type of the set-up
  ASSERT_TRUE(fs::is_regular_file(file));
  // The attachment lies in a folder of its own below EmailAttach. The name of that folder is also
  // the fifth argument given to the mailer.
  EXPECT_EQ(file.parent_path().parent_path().filename(), "EmailAttach");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits that stat returns with the mode. What remains must let only
  // the owner read and write the file, and only the owner enter its folder.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(file.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The letter with its lines: the line captions and the line itself.
  std::ifstream written(file);
  const std::string pdf((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_NE(pdf.find("Item ID"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("P-1"), std::string::npos) << pdf;
  // The whole list is compared, so an address broken at a blank would change the number of
  // arguments as well as their values.
  EXPECT_EQ(ProbeArgs(), (std::vector<std::string>{shell::EmailProgramToken(), "dbhost:/srv/brul/company.fdb",
                                                   "MAILER", "Buyer \"Bob\" <bob o'neil@acme.example>",
                                                   file.parent_path().filename().string(), "Acme", "CUST"}));
  form.FormClose();
  // Sending by e-mail counts as a print: the job goes from NEW to QUOTED, as it does on paper.
  EXPECT_EQ(Status("Q1"), "QUOTED");
}

TEST_F(QuoteEmail, AnAcknowledgementGoesAsOrderAckWithTheJobNumberAndAnEmptyAddressAsABlank) {
  TfrmAck form;
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectAny("Yes for Email", ui::mrYes);
    form.Print({false, "Q1", 0, "Order", false, false, true});
  }
  EXPECT_EQ(fs::path(form.LastEmailFile).filename(), "OrderAckQ1.TXT");
  const std::vector<std::string> args = ProbeArgs();
  // Stops the test when the count is wrong, since the next line reads the fourth entry.
  ASSERT_EQ(args.size(), 7u);
  // Q1 has no address. A single blank is passed in its place, so the arguments after it keep their
  // positions.
  EXPECT_EQ(args[3], " ");
  form.FormClose();
}

}  // namespace
