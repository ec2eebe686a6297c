/*
 * Tests how lines are copied into an order or job from a template, a previous job or a sales kit,
 * both by calling the transfer functions and through their dialogs, and ends with the dialog for
 * the required-date defaults. The base fixture installs the global pricing, date and audit rules
 * and seeds one stock item and one descriptor. Tests then build jobs and lines with AddJob and
 * AddLine, run a transfer and compare the result through Lines, Num and Text. A second fixture
 * adds a kit made of the two seeded records.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "areas/jobs/job/job_audit.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/sales/customers/so_defaults.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/line_copy.h"
#include "areas/sales/orderform/line_dates.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/format_float.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace sales;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// The job routines' pricing, promise-date and audit rules installed; an order S1 with one operation.
class LineCopyTest : public sales_test::GarageOrderTest {
 protected:
  // The master records differ on purpose from what AddLine writes: PUMP costs 6 and LABOUR 3
  // against a line cost of 2, and their suppliers are not OLDSUPP. A test can therefore tell a
  // value taken from the master from one copied off the source line.
  void SetUp() override {
    GarageOrderTest::SetUp();
    jobs::InstallJobPricingRules();
    jobs::InstallJobAuditLog();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SVC', 'Service Jobs')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    Exec(Company(), "insert into CUST (CUSTNAME, TYPES) values ('ACME', 'TRADE')");
    Exec(Company(),
         "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, UOM, SUPPLIER) values ('PUMP', 'Pump', 20, 6, "
         "'EA', 'PARTSCO')");
    Exec(
        Company(),
        "insert into DESCRIPT (ID, DESCRIPT, UNITPRCE, UNITCOST, TYPES, UNIT, SUPPLIER) values ('LABOUR', 'Labour', 8, "
        "3, 'MISC', 'HR', 'CREW')");
    Exec(Company(), "insert into BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) values (1, 'PUMP', 20)");
    // With MARGIN set, ReadJobCopyDetailInfo reports marginMode; the markup test sets it to null
    // to get the other calculation.
    Exec(Company(), "update SETUP set MARGIN = 'T'");
  }
  // The rules, the audit log and the error box are process-wide hooks, so they are all taken out
  // again before the base fixture is torn down, or they would act on later tests.
  void TearDown() override {
    core::SetErrorBoxHandler(previousErrorBox_);
    core::TJobUtils::SetReqDateRule(nullptr);
    core::TJobUtils::SetPriceRule(nullptr);
    core::TJobDetlAudit::SetLogProc(nullptr);
    GarageOrderTest::TearDown();
  }
  // The need date is spliced into the statement as an SQL expression, so that "CURRENT_DATE + 60"
  // is worked out by the server; the other values are bound as parameters. Passing false for
  // operation leaves the job without any operation row.
  void AddJob(const std::string& no, const std::string& type, const std::string& status = "ORDERED",
              const std::string& need = "CURRENT_DATE + 60", bool operation = true) {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, SCUSTNAME, CURRATE, SHEDULEBOOKED, STARDATE, ENDDATE, "
         "NEEDDATE) values (?, ?, ?, 'ACME', 'ACME', 1, 'T', CURRENT_DATE, CURRENT_DATE + 10, " +
             need + ")",
         {no, type, status});
    if (operation)
      Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (?, ?, 1, 'Scheduled')",
           {Operation(no), no});
  }
  // Works out the operation's key from the job number, in the range 100 to 1099, so AddJob,
  // AddLine and the tests get the same key without storing it. A hash remainder of 567, for
  // example, gives 667.
  double Operation(const std::string& no) { return 100 + static_cast<double>(std::hash<std::string>{}(no) % 1000); }
  // The line key is 9000 plus lineNo, so lineNo must differ between all lines of a test, also
  // across jobs. Only an "Output" line with sort number 10 becomes the primary output, which the
  // transfers leave out and the dialogs take their starting quantity from. The unit cost is fixed
  // at 2, so a quantity of 3 stores an extended cost of 6.
  void AddLine(const std::string& job, double lineNo, double sortNo, const std::string& type, const std::string& ref,
               double qty, double price, const std::string& inout = "Input") {
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, TYPES, QTY, UNITPRCE, OLDPRICE, "
         "UNITCOST, EXTPRICE, EXTCOST, INOUT, PRIMOUT, SUPPNAME) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, "
         "'OLDSUPP')",
         {9000 + lineNo, job, Operation(job), sortNo, type, ref, type == "Stock" ? "Stock" : "MISC", qty, price, price,
          qty * price, qty * 2, inout, sortNo == 10 && inout == "Output" ? "T" : "F"});
  }
  // A query whose text is empty makes stod throw, so a missing value fails the test instead of
  // passing as 0.
  double Num(const std::string& sql) { return std::stod(Text(Company(), sql)); }
  // Renders the job's lines in sort order as one string, such as "PUMPx4 LABOURx3 ", with a space
  // after each line, also the last. A job without lines gives an empty string. The format drops
  // trailing zeros, so 1.5 stays "1.5" and 4.0 becomes "4".
  std::string Lines(const std::string& job) {
    std::string out;
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText("select REFID, QTY from JOBDETL where JOBNO = '" + job + "' order by SORTNO");
    q.Open();
    for (; !q.Eof(); q.Next())
      out += q.FieldByName("REFID").AsString() + "x" + base::FormatFloat("0.##", q.FieldByName("QTY").AsFloat()) + " ";
    return out;
  }
  core::TErrorBoxHandler previousErrorBox_;
  // A line insert that fails for one reference, as a full disk or a lost connection would.
  void FailInsertsOf(const std::string& ref) {
    // The exception has to exist before the trigger that names it. The reference is spliced into
    // the text because a statement that defines a trigger takes no parameters.
    Exec(Company(), "create exception E_LINE_REFUSED 'line refused'");
    Exec(Company(), "create trigger T_LINE_REFUSED for JOBDETL before insert as begin if (new.REFID = '" + ref +
                        "') then exception E_LINE_REFUSED; end");
  }
};

TEST_F(LineCopyTest, TheSourcesOfferedFollowTheKindOfRecord) {
  AddJob("S1", "SO");
  AddJob("V1", "SVC");
  AddJob("M1", "MJ", "NEW");
  AddJob("M2", "MJ", "NEW");
  AddJob("M3", "MJ", "NEW");
  Exec(Company(), "update JOBS set CUSTMADE = 'T' where JOBNO in ('M1', 'M2')");
  AddLine("M1", 1, 10, "Stock", "PUMP", 1, 0, "Output");
  AddLine("M2", 2, 10, "Stock", "PUMP", 1, 0, "Output");
  AddLine("M2", 3, 20, "Stock", "PUMP", 1, 0, "Input");
  // M1 and M2 both have CUSTMADE set, but the input line of M2 moves it from mode 1 to mode 2. M3
  // has neither the flag nor any line and gets mode 2 as well.
  const struct {
    const char* job;
    int mode;
  } cases[] = {{"S1", 0}, {"V1", 0}, {"M1", 1}, {"M2", 2}, {"M3", 2}};
  for (const auto& c : cases) EXPECT_EQ(CopyDetailMode(c.job), c.mode) << c.job;

  TModalScript modal;
  // In mode 2 the dialog has a single choice, so the second button is hidden and OK returns
  // ccPhantom.
  modal.On<TfrmCopyDetailOption>([](TfrmCopyDetailOption& f) {
    EXPECT_EQ(f.rbFirst->Caption(), "Phantom BOM");
    EXPECT_FALSE(f.rbSecond->Visible());
    f.btnOK->UserClick();
  });
  EXPECT_EQ(TfrmCopyDetailOption::Execute(2), ccPhantom);
  modal.On<TfrmCopyDetailOption>([](TfrmCopyDetailOption& f) { f.btnCancel->UserClick(); });
}

TEST_F(LineCopyTest, ATemplateCopiesAllButItsPrimaryOutputMultipliedAndDated) {
  AddJob("T1", "SO", "TEMPLATE");
  AddLine("T1", 1, 10, "Stock", "PUMP", 1, 20, "Output");
  AddLine("T1", 2, 20, "Stock", "PUMP", 2, 20);
  AddLine("T1", 3, 30, "Descriptor", "LABOUR", 1.5, 8);
  AddJob("S1", "SO", "ORDERED", "CURRENT_DATE + 60");
  Exec(Company(), "update ITEM set ROL = 5 where ITEMCODE = 'PUMP'");
  const TJobCopyDetailInfo info = ReadJobCopyDetailInfo("S1", Operation("S1"));
  EXPECT_TRUE(info.marginMode);
  // Two lines are reported, since the primary output is left out, and the factor 2 turns the
  // quantities 2 and 1.5 into 4 and 3.
  EXPECT_EQ(TransferTemplateLines(info, "T1", 2), 2);
  EXPECT_EQ(Lines("S1"), "PUMPx4 LABOURx3 ");
  // Two distinct sort numbers prove that the copied lines do not share a position.
  EXPECT_EQ(Num("select count(distinct SORTNO) from JOBDETL where JOBNO = 'S1'"), 2);
  // The supplier comes from the descriptor's master record, not from the template line's OLDSUPP.
  EXPECT_EQ(Text(Company(), "select SUPPNAME from JOBDETL where JOBNO = 'S1' and REFID = 'LABOUR'"), "CREW");
  // The need date lies after the promise date of both lines: it is kept, and each line says so.
  EXPECT_EQ(Num("select count(*) from JOBDETL where JOBNO = 'S1' and CAST(REQDATE AS DATE) = CURRENT_DATE + 60 and "
                "CAST(JOBDETL_EXPECTED_SHIP_DATE AS DATE) = CURRENT_DATE + 60"),
            2);
  EXPECT_EQ(Num("select count(*) from JOBDETL_AUDIT where JOBDETL_AUDIT_JOBNO = 'S1' and JOBDETL_AUDIT_EVENTID = 15"),
            1);  // the descriptor line has no promise date of its own
}

// PUMP sorts ahead of LABOUR, whose insert is refused, so the empty result shows that a line
// already inserted is taken back with the failing one.
TEST_F(LineCopyTest, AFailingTemplateLineLeavesNoneOfTheTransfer) {
  AddJob("T1", "SO", "TEMPLATE");
  AddLine("T1", 2, 20, "Stock", "PUMP", 2, 20);
  AddLine("T1", 3, 30, "Descriptor", "LABOUR", 1, 8);
  AddJob("S1", "SO");
  FailInsertsOf("LABOUR");
  EXPECT_ANY_THROW(TransferTemplateLines(ReadJobCopyDetailInfo("S1", Operation("S1")), "T1", 1));
  EXPECT_EQ(Lines("S1"), "");
}

TEST_F(LineCopyTest, APreviousJobWithoutCurrentPricesKeepsItsPricesAndDropsStockSuppliers) {
  AddJob("M0", "MJ", "CLOSED");
  AddLine("M0", 1, 10, "Stock", "PUMP", 5, 0, "Output");
  AddLine("M0", 2, 20, "Stock", "PUMP", 2, 11);
  AddLine("M0", 3, 30, "Descriptor", "LABOUR", 1, 7);
  AddJob("M1", "MJ", "NEW");
  // The factor 3 applies to the quantities, 2 to 6 and 1 to 3, and the last argument false asks
  // for the old prices rather than the master's.
  EXPECT_EQ(TransferPreviousJobLines("M1", Operation("M1"), "M0", 3, false), 2);
  EXPECT_EQ(Lines("M1"), "PUMPx6 LABOURx3 ");
  EXPECT_DOUBLE_EQ(Num("select UNITPRCE from JOBDETL where JOBNO = 'M1' and REFID = 'PUMP'"), 11);
  // The extended prices are those of the source lines, 2 x 11 = 22 and 1 x 7 = 7; the factor 3
  // does not enter into them.
  EXPECT_DOUBLE_EQ(Num("select EXTPRICE from JOBDETL where JOBNO = 'M1' and REFID = 'PUMP'"), 22);
  EXPECT_DOUBLE_EQ(Num("select EXTPRICE from JOBDETL where JOBNO = 'M1' and REFID = 'LABOUR'"), 7);
  // A stock line loses its supplier, which reads as "-" here, while a descriptor line keeps the
  // one it had.
  EXPECT_EQ(Text(Company(), "select coalesce(SUPPNAME, '-') from JOBDETL where JOBNO = 'M1' and REFID = 'PUMP'"), "-");
  EXPECT_EQ(Text(Company(), "select SUPPNAME from JOBDETL where JOBNO = 'M1' and REFID = 'LABOUR'"), "OLDSUPP");
  EXPECT_EQ(Num("select count(*) from JOBDETL where JOBNO = 'M1' and USDF4 is not null"), 0);
  EXPECT_EQ(Text(Company(), "select BILLCUST from JOBDETL where JOBNO = 'M1' and REFID = 'PUMP'"), "ACME");
}

// The source line was priced at 7, yet the copy takes price 8 and cost 3 from the master, and its
// extended price is worked out anew as 2 x 8 = 16.
TEST_F(LineCopyTest, APreviousJobWithCurrentPricesTakesTheMastersAndAMarkupWhenMarginIsNotSet) {
  Exec(Company(), "update SETUP set MARGIN = null");
  AddJob("M0", "MJ", "CLOSED");
  AddLine("M0", 3, 30, "Descriptor", "LABOUR", 1, 7);
  AddJob("M1", "MJ", "NEW");
  TransferPreviousJobLines("M1", Operation("M1"), "M0", 2, true);
  EXPECT_DOUBLE_EQ(Num("select UNITPRCE from JOBDETL where JOBNO = 'M1'"), 8);
  EXPECT_DOUBLE_EQ(Num("select UNITCOST from JOBDETL where JOBNO = 'M1'"), 3);
  EXPECT_DOUBLE_EQ(Num("select EXTPRICE from JOBDETL where JOBNO = 'M1'"), 16);
  // Without the margin setting the percentage is taken on the cost: a gain of 5 on a cost of 3
  // gives about 166.67. Taken on the price of 8 it would be 62.5.
  EXPECT_NEAR(Num("select MARGIN from JOBDETL where JOBNO = 'M1'"), (8 - 3) * 100.0 / 3, 1e-9);
}

TEST_F(LineCopyTest, ThePreviousJobDialogStartsAtThePrimaryOutputQuantity) {
  AddJob("M0", "MJ", "CLOSED");
  AddLine("M0", 1, 10, "Stock", "PUMP", 4, 0, "Output");
  AddJob("M1", "MJ", "NEW");
  AddLine("M1", 2, 10, "Stock", "PUMP", 5, 0, "Output");
  ui::TOwned<TfrmJobCopyPreview> preview(ui::Create<TfrmJobCopyPreview>(nullptr));
  preview->Load("M1", Operation("M1"));
  // The 5 is the primary output of M1, the job being filled; the source M0 makes 4, so a mix-up of
  // the two would show.
  EXPECT_EQ(preview->quantity->Text(), "5");
  EXPECT_EQ(preview->qryTemplate_.RecordCount(), 2);
}

// A kit of 2 x PUMP and 1 x LABOUR.
class SalesKitTest : public LineCopyTest {
 protected:
  // The base set-up has to run first, as the components refer to the PUMP and LABOUR records it
  // inserts. KITSPRICE 'T' prices the kit as a whole, at 50.
  void SetUp() override {
    LineCopyTest::SetUp();
    Exec(Company(),
         "insert into DESCRIPT (ID, DESCRIPT, UNITPRCE, TYPES, UNIT, KITSPRICE) values ('KIT', 'Kit', 50, "
         "'KITS', 'EA', 'T')");
    Component(1, "PUMP", "Stock", 2);
    Component(2, "LABOUR", "Descriptor", 1);
  }
  // The kind is stored as given, so a test can also add a component of a kind that the transfer
  // does not accept.
  void Component(int no, const std::string& ref, const std::string& kind, double qty) {
    Exec(Company(),
         "insert into XREFCODES (UNUM, LINKCODE, REFCODE, XTYPE, ITEMORDESC, DESCRIPT, UOM, XQTY) values (?, 'KIT', ?, "
         "'KitSet', ?, ?, 'EA', ?)",
         {no, ref, kind, ref + " part", qty});
  }
  // The job is read when this is called, so AddJob has to come first.
  TKitsetSelInfo Info(const std::string& job) { return ToKitsetSelInfo(ReadJobCopyDetailInfo(job, Operation(job))); }
};

TEST_F(SalesKitTest, AKitGivesItsParentAndComponentsWithQuantitiesAndConsecutiveLines) {
  AddJob("S1", "SO");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job Details have been Transferred", ui::mrOk);
  ASSERT_TRUE(TransferSalesKit(Info("S1"), "KIT", 3));
  EXPECT_EQ(Lines("S1"), "KITx3 PUMPx6 LABOURx3 ");
  // Sort numbers go up in tens from 10, parent first. The inner select fixes the order in which
  // list() receives them and casts them to integers, so no decimals show.
  EXPECT_EQ(Text(Company(),
                 "select list(SORTNO, ',') from (select cast(SORTNO as integer) SORTNO from JOBDETL where JOBNO = 'S1' "
                 "order by "
                 "SORTNO)"),
            "10,20,30");
  // Priced as a whole: the price on the parent, none on the components.
  EXPECT_EQ(Text(Company(),
                 "select list(KITSPRICE || UNITPRCE, ' ') from (select KITSPRICE, cast(UNITPRCE as "
                 "integer) UNITPRCE from JOBDETL where JOBNO = 'S1' order by SORTNO)"),
            "R50 C0 C0");
  // The parent carries the whole amount, 3 x 50.
  EXPECT_DOUBLE_EQ(Num("select EXTPRICE from JOBDETL where JOBNO = 'S1' and REFID = 'KIT'"), 150);
}

TEST_F(SalesKitTest, TheKitDialogTransfersTheKitTypedAtItsQuantity) {
  AddJob("S1", "SO");
  TModalScript modal;
  // The script is registered beforehand because Execute does not return until the dialog is
  // closed; it types and clicks in the user's place from inside that call.
  modal.On<TfrmKitsetDescSelection>([](TfrmKitsetDescSelection& f) {
    f.edtKit->SetText("KIT");
    f.edtQuantity->SetText("2");
    f.btnOK->UserClick();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job Details have been Transferred", ui::mrOk);
  TfrmKitsetDescSelection::Execute(Info("S1"));
  EXPECT_EQ(Lines("S1"), "KITx2 PUMPx4 LABOURx2 ");
}

// The kit's quantity reads with the regional thousands separator; text that is not a number is refused with a
// message and transfers nothing.
TEST_F(SalesKitTest, TheKitQuantityReadsWithItsThousandsSeparatorAndOtherTextIsRefused) {
  // RegionalFormats returns a reference to shared settings, so they are saved here and put back at
  // the end for the tests that follow.
  const core::TRegionalFormats kept = core::RegionalFormats();
  core::RegionalFormats() = {};  // "1,000" as the regional settings write it
  AddJob("S1", "SO");
  TModalScript modal;
  modal.On<TfrmKitsetDescSelection>([this](TfrmKitsetDescSelection& f) {
    f.edtKit->SetText("KIT");
    f.edtQuantity->SetText("1,5");
    // The refusal comes out of the click as an exception. It is caught here so that the dialog
    // stays open and the same dialog can be given a valid quantity next.
    try {
      f.btnOK->UserClick();
      ADD_FAILURE() << "transferred";
    } catch (const core::EVyxError& e) {
      EXPECT_STREQ(e.what(), "'1,5' is not a valid number.");
    }
    EXPECT_EQ(Lines("S1"), "");
    // "1,000" reads as one thousand, so the two pumps of the kit become 2000.
    f.edtQuantity->SetText("1,000");
    f.btnOK->UserClick();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Job Details have been Transferred", ui::mrOk);
  TfrmKitsetDescSelection::Execute(Info("S1"));
  EXPECT_EQ(Lines("S1"), "KITx1000 PUMPx2000 LABOURx1000 ");
  core::RegionalFormats() = kept;
}

TEST_F(SalesKitTest, AKitNotPricedAsAWholePricesItsComponents) {
  Exec(Company(), "update DESCRIPT set KITSPRICE = 'F' where ID = 'KIT'");
  AddJob("S1", "SO");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Transferred", ui::mrOk);
  ASSERT_TRUE(TransferSalesKit(Info("S1"), "KIT", 1));
  // Compared with a kit priced as a whole, the marks are in lower case and the prices change
  // places: the parent gets 0, the components their master prices 20 and 8.
  EXPECT_EQ(Text(Company(),
                 "select list(KITSPRICE || UNITPRCE, ' ') from (select KITSPRICE, cast(UNITPRCE as "
                 "integer) UNITPRCE from JOBDETL where JOBNO = 'S1' order by SORTNO)"),
            "r0 c20 c8");
}

// One component of the wrong kind refuses the whole kit, although the other two are valid. The
// message names the component and its kind, each entry closed by a carriage return.
TEST_F(SalesKitTest, AKitWithAnInvalidComponentIsRefusedWithTheComponentListed) {
  Component(3, "CAT-9", "Catalog", 1);
  AddJob("S1", "SO");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "This sales kit cannot be selected.  The following sales kit components have invalid types and must "
                 "be corrected: \r\rCAT-9 - Catalog\r",
                 ui::mrOk);
  EXPECT_FALSE(TransferSalesKit(Info("S1"), "KIT", 1));
  EXPECT_EQ(Lines("S1"), "");
}

TEST_F(SalesKitTest, AnOrderWithoutOperationsFirstGetsItsDefaultOperation) {
  AddJob("S1", "SO", "ORDERED", "CURRENT_DATE + 60", false);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Transferred", ui::mrOk);
  ASSERT_TRUE(TransferSalesKit(Info("S1"), "KIT", 1));
  EXPECT_EQ(Num("select count(*) from OPERATIONS where JOBNO = 'S1'"), 1);
  // The join counts only lines whose operation exists, so 3 means that the parent and both
  // components hang on the operation just created.
  EXPECT_EQ(Num("select count(*) from JOBDETL D join OPERATIONS O on O.UNIID = D.OPERUNIID where D.JOBNO = 'S1'"), 3);
}

// The kit line and PUMP come before the refused LABOUR, so both have to be undone. No dialog is
// scripted, because the message of success must not appear.
TEST_F(SalesKitTest, AFailingComponentLeavesNoLineOfTheKit) {
  AddJob("S1", "SO");
  FailInsertsOf("LABOUR");
  EXPECT_ANY_THROW(TransferSalesKit(Info("S1"), "KIT", 1));
  EXPECT_EQ(Lines("S1"), "");
}

TEST_F(SalesKitTest, NothingToTransferWithoutAKitOrAQuantity) {
  AddJob("S1", "SO");
  TScriptedDialogs dialogs;
  // An empty kit name and a quantity of 0 lead to the same message, hence the two expected
  // showings.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Nothing to transfer", ui::mrOk).Times(2);
  EXPECT_FALSE(TransferSalesKit(Info("S1"), "", 1));
  EXPECT_FALSE(TransferSalesKit(Info("S1"), "KIT", 0));
}

TEST_F(LineCopyTest, TheCopyCommandOffersATemplateOfTheClassGroupAndShowsItsLines) {
  AddJob("T1", "SO", "TEMPLATE");
  AddLine("T1", 2, 20, "Stock", "PUMP", 2, 20);
  AddJob("T2", "MJ", "TEMPLATE");  // another class group: not offered
  AddJob("S1", "SO");
  // This primary output line supplies the quantity 5 that the copy dialog opens with.
  AddLine("S1", 1, 10, "Stock", "PUMP", 5, 20, "Output");
  form = std::make_unique<TfrmJobs>();
  LoadOrder("S1");
  form->tnJobs->UserSelectPage(form->tbsDetail);
  TModalScript modal;
  // Both dialogs are scripted ahead of the copy command, since it opens them one after the other
  // within a single call.
  modal.On<TfrmCopyDetailOption>([](TfrmCopyDetailOption& f) {
    EXPECT_EQ(f.rbFirst->Caption(), "Template");
    EXPECT_EQ(f.rbSecond->Caption(), "Sales Kit");
    f.btnOK->UserClick();
  });
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Line Details have been transferred", ui::mrOk);
  modal.On<TfrmJobCopyDetail>([](TfrmJobCopyDetail& f) {
    EXPECT_EQ(f.qryTemplate_.RecordCount(), 1);
    EXPECT_EQ(f.grdTemplate->Columns(0)->Caption(), "Job Template");
    EXPECT_EQ(f.grdTemplate->Columns(1)->Caption(), "Template Name");
    for (const char* field : {"JOBNOTES", "CUSTADD1", "STARDATE", "ENDDATE", "JOBSTATS", "JOBTYPE"})
      EXPECT_NE(f.grdTemplate->ColumnByFieldName(field), nullptr) << field;
    EXPECT_EQ(f.grdTemplate->ColumnCount(), f.qryTemplate_.FieldCount());  // each header column once
    EXPECT_EQ(f.quantity->Text(), "5");  // the primary output quantity of the order
    // The typed quantity replaces the proposed 5, so the template's 2 pumps arrive as 4.
    f.quantity->SetText("2");
    f.btnTransfer->UserClick();
    f.btnOK->UserClick();
  });
  form->bbnCopyClick();
  // The choice of source must come first, then the template list.
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmCopyDetailOption", "TfrmJobCopyDetail"}));
  // The order's own line stays as it was and the copied one is placed after it.
  EXPECT_EQ(Lines("S1"), "PUMPx5 PUMPx4 ");
  EXPECT_EQ(form->tblJobdet.RecordCount(), 2);  // the lines page shows the copied line
}

// Each row of the dialog reads left to right as its sum: the item kind, what is counted from, the days, "Shop Days".
TEST_F(LineCopyTest, TheRequiredDatesRowsReadAsTheirSums) {
  ui::TOwned<TfrmSalesOrderDefaults> defaults(ui::Create<TfrmSalesOrderDefaults>(nullptr));
  // Rebuilds a row as the user sees it. The spin edit and the labels lying 3 pixels below its top
  // are gathered with their left edges, sorted by these and joined with spaces, so a label that is
  // moved or misplaced changes the text. The number itself stands as "[days]".
  const auto row = [&](ui::TSpinEdit* days) {
    std::vector<std::pair<int, std::string>> parts{{days->Left(), "[days]"}};
    for (int i = 0; i < defaults->ControlCount(); ++i)
      if (auto* label = dynamic_cast<ui::TLabel*>(defaults->Controls(i)); label && label->Top() == days->Top() + 3)
        parts.emplace_back(label->Left(), label->Caption());
    std::sort(parts.begin(), parts.end());
    std::string text;
    for (const auto& part : parts) text += (text.empty() ? "" : " ") + part.second;
    return text;
  };
  EXPECT_EQ(row(defaults->speMTODays), "M items: Lead Days + Job Days + [days] Shop Days");
  EXPECT_EQ(row(defaults->speBTODays), "P items: Lead Days + [days] Shop Days");
  EXPECT_EQ(row(defaults->spePromiseDays), "M and P items: Current Date + [days] Shop Days");
}

TEST_F(LineCopyTest, TheRequiredDatesSaveOnlyWhatDiffersFromTheLoadedValues) {
  // The three values are set before the dialog is created, because it compares its edits with what
  // it loaded then.
  core::TJobUtils::SetSOPromiseDays(3);
  core::TJobUtils::SetSOMTODays(2);
  core::TJobUtils::SetSOBTODays(1);
  ui::TOwned<TfrmSalesOrderDefaults> defaults(ui::Create<TfrmSalesOrderDefaults>(nullptr));
  EXPECT_FALSE(defaults->btnSave->Enabled());
  defaults->speMTODays->SetValue(4);
  EXPECT_TRUE(defaults->btnSave->Enabled());
  // Returning to the loaded value counts as no change, so saving is disabled again.
  defaults->speMTODays->SetValue(2);
  EXPECT_FALSE(defaults->btnSave->Enabled());
  defaults->speBTODays->SetValue(9);
  Exec(Company(), "update SETUP set SO_PROMISEDAYS = 7");  // changed meanwhile: not the dialog's to overwrite
  // Only the field that went from 1 to 9 is written. The dialog still holds the promise days it
  // loaded, 3, and writing them all back would undo the 7 stored in the meantime.
  defaults->btnSaveClick();
  EXPECT_EQ(core::TJobUtils::GetSOBTODays(), 9);
  EXPECT_EQ(core::TJobUtils::GetSOMTODays(), 2);
  EXPECT_EQ(core::TJobUtils::GetSOPromiseDays(), 7);
}

}  // namespace
