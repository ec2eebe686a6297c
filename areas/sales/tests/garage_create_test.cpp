/*
 * Drives the order form's New button end to end and reads the resulting rows back with SQL. A test
 * first seeds the company database and registers handlers for the modal dialogs; the handlers then
 * run inside bbnAddClick, so they must be in place before the click. The base fixture seeds
 * currencies, types, tax code and one customer; one derived fixture adds a template to copy, the
 * other an item with a bill of materials for make jobs. Some tests skip the form and work on a
 * dialog object directly. The job list mode, admin level and last loaded job are shared beyond a
 * single test, so teardown resets them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/garage_create.h"
#include "areas/sales/orderform/new_job.h"
#include "areas/sales/orderform/new_sales_order.h"
#include "core/ui/lookups/so_lookups.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using sales::TfrmNewSalesOrder;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// A home currency with a rate, a sales-order type, the shipping non-tax code and automatic numbering.
class GarageCreate : public shell_test::ShellDbTest {
 protected:
  // The base setup comes first because the statements below need the company database. The form is
  // built last, once the seed rows exist and the settings are loaded; tests that need other
  // settings update SETUP afterwards, before they click New.
  void SetUp() override {
    ShellDbTest::SetUp();
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    Exec(Company(), "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) values "
                    "('NZD', 'Home', 1, 'Y', 'T')");
    Exec(Company(), "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (2, 'NZD', 1, "
                    "cast('2000-01-01' as date), null)");
    Exec(Company(), "insert into CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) values "
                    "('EUR', 'Euro', 3, 'N', 'T')");
    Exec(Company(), "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) values (4, 'EUR', 0.5, "
                    "cast('2000-01-01' as date), null)");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, TYPEPREFIX) values ('SO', 'Sales Orders', 'SO')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, USESTAGE) values ('STG', 'Sales Orders', 'T')");
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('NT', 'None', 0, 'T')");
    Exec(Company(), "update SETUP set NONTAXSHIPTAXCODE = 'NT', AUTOJOB = 'T', DEFAULTSALETYPE = 'SO'");
    Exec(Company(), "insert into CUST (CUSTNAME, CUSTADD1, CUSTACODE, TRADINGNAME, TERMSDESC, DAYS) values "
                    "('ACME', '1 Main St', '1010', 'Acme Trading', 'COD', 0)");
    core::ReloadTaxSettings();
    // The handler returned here is the one that was active before, kept so that TearDown can put
    // it back for whatever runs next.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    form = std::make_unique<TfrmJobs>();
  }
  // The form is destroyed before the base teardown takes the database away. The mode, admin level
  // and last loaded job number outlive the form, so they are cleared by hand or the next test
  // would start with them.
  void TearDown() override {
    form.reset();
    core::FreeTaxSettings();
    core::SetErrorBoxHandler(previousErrorBox_);
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  // The New Sales Order dialog answered: the options chosen by the script, then OK.
  void Answer(std::function<void(TfrmNewSalesOrder&)> choose) {
    // The callback is captured by value because the handler runs later, inside bbnAddClick, when
    // Answer has already returned. OK is clicked after the callback, so whatever the callback
    // does, database changes included, has happened before the dialog checks its input.
    modal.On<TfrmNewSalesOrder>([choose](TfrmNewSalesOrder& d) {
      choose(d);
      d.btnOk->Click();
    });
  }
  // A value of the company database; the statement's '?' markers take the values in order.
  std::string Text(db::TDatabase&, std::string sql, const std::vector<base::Variant>& values = {}) {
    core::TSqlParams params;
    // Each marker becomes a named parameter in turn: "A = ? and B = ?" turns into "A = :P0 and B =
    // :P1". The search resumes at the replaced spot, which no longer holds a '?', so the loop
    // ends. Fewer values than markers makes at() throw, and a '?' inside a quoted literal would be
    // replaced as well.
    for (size_t i = 0, at = 0; (at = sql.find('?', at)) != std::string::npos; ++i) {
      sql.replace(at, 1, ":P" + std::to_string(i));
      params.emplace_back("P" + std::to_string(i), values.at(i));
    }
    const base::Variant v = core::RoutineFirstValue(sql, params);
    // Null and empty text both come back as "", so an expectation of "" accepts either.
    return v.IsNullOrEmpty() ? std::string() : v.AsString();
  }
  // The column name is spliced into the statement because an identifier cannot be a parameter; the
  // job number is bound as a value.
  std::string Col(const std::string& jobNo, const std::string& column) {
    return Text(Company(), "select " + column + " from JOBS where JOBNO = ?", {jobNo});
  }
  // Takes a statement with exactly one marker. It must yield a number, as count(*) does even when
  // no row matches, since stoi throws on an empty string.
  int Count(const std::string& sql, const std::string& jobNo) {
    return std::stoi(Text(Company(), sql, {jobNo}));
  }
  std::unique_ptr<TfrmJobs> form;
  TModalScript modal;

 private:
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(GarageCreate, AnOrderIsNumberedFromItsTypeFilledFromItsCustomerAndShown) {
  // The generator's next value, 12345, would give SO12345, which the row below already occupies.
  // The number therefore has to move on to SO12346.
  Exec(Company(), "set generator JOBNO_GEN to 12344");
  Exec(Company(), "insert into JOBS (JOBNO, JOBSTATS) values ('SO12345', 'ORDERED')");
  Answer([](TfrmNewSalesOrder& d) {
    d.edtCustomer->SetText("ACME");
    d.edtPONumber->SetText("PO-7");
  });
  form->bbnAddClick();
  const std::string no = "SO12346";
  EXPECT_EQ(Col(no, "JOBSTATS"), "ORDERED");
  EXPECT_EQ(Col(no, "CUSTNAME"), "ACME");
  EXPECT_EQ(Col(no, "SCUSTADD1"), "1 Main St");
  // No CUSTDEL row exists here, so the delivery name and code come from the customer itself: its
  // trading name and CUSTACODE.
  EXPECT_EQ(Col(no, "DELNAME"), "Acme Trading");
  EXPECT_EQ(Col(no, "DELACODE"), "1010");
  EXPECT_EQ(Col(no, "PONUMBER"), "PO-7");
  EXPECT_EQ(Col(no, "FCURRENCY"), "NZD");
  EXPECT_EQ(Col(no, "ISQUOTE"), "F");
  EXPECT_EQ(Col(no, "SHEDULEBOOKED"), "T");
  EXPECT_EQ(Col(no, "JOBNAME"), "ACME");  // a sales-order type names the order after its customer
  // JOBSTATS is both a column of JOBS and a table of status history. Creating the order must write
  // one history row for the status it starts in.
  EXPECT_EQ(Count("select count(*) from JOBSTATS where JOBNO = ? and JOBTOST = 'ORDERED'", no), 1);
  EXPECT_EQ(Count("select count(*) from OPERATIONS where JOBNO = ?", no), 1);  // the default operation
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
  EXPECT_EQ(form->ActiveControl(), form->dbeJobName) << "the new order's name is typed first";
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), no);
}

TEST_F(GarageCreate, APrefixAndCounterOverTenCharactersStopBeforeAnyRow) {
  // Without a type prefix the one in SETUP applies. ABCDEF has 6 characters and the next counter
  // value, 12345, has 5, which makes 11, one over the limit of 10.
  Exec(Company(), "update JOBTYPE set TYPEPREFIX = null");
  Exec(Company(), "update SETUP set JOBPREFX = 'ABCDEF'");
  Exec(Company(), "set generator JOBNO_GEN to 12344");
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The length of the Job Number would exceed 10 characters.", ui::mrOk);
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  form->bbnAddClick();
  EXPECT_EQ(Text(Company(), "select count(*) from JOBS"), "0");
  // The history table is checked too, because a refusal after the first insert could leave a
  // status row without its order.
  EXPECT_EQ(Text(Company(), "select count(*) from JOBSTATS"), "0");
}

TEST_F(GarageCreate, AManualNumberIsAskedAgainAfterEachRefusalAndCancelCreatesNothing) {
  // With automatic numbering off, the form asks for the number in a TVyxStrDialog, handled below.
  Exec(Company(), "update SETUP set AUTOJOB = 'F'");
  Exec(Company(), "insert into JOBS (JOBNO, JOBSTATS) values ('TAKEN', 'ORDERED')");
  TScriptedDialogs dialogs;
  dialogs.ExpectAny("The new SO No is longer than 10 characters.", ui::mrOk);
  dialogs.ExpectAny("The new SO No cannot be blank.", ui::mrOk);
  dialogs.ExpectAny("This SO No already exists.", ui::mrOk);
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  int asked = 0;
  // The answers match the expected messages in order: 11 characters, then only blanks, then a
  // number already in JOBS. The fourth, MINE, is accepted.
  const char* answers[] = {"ABCDEFGHIJK", "   ", "TAKEN", "MINE"};
  modal.On<coreui::TVyxStrDialog>([&](coreui::TVyxStrDialog& d) {
    EXPECT_EQ(d.Caption(), "Enter SO Number");
    // The fourth answer leaves asked at 4, so the dialog opened by the second New is cancelled.
    // This also keeps the index within the four answers.
    if (asked == 4) return d.SetModalResult(ui::mrCancel);  // the second New gives up
    // A maximum length of 0 lifts the edit's own limit. Otherwise the edit could cut the
    // 11-character answer short and the form's length check would not be reached.
    d.Edit()->SetMaxLength(0);
    d.SetText(answers[asked++]);
    d.SetModalResult(ui::mrOk);
  });
  form->bbnAddClick();
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(Col("MINE", "JOBSTATS"), "ORDERED");

  form->bbnAddClick();
  // The two rows are TAKEN, inserted above, and MINE; the cancelled attempt added none.
  EXPECT_EQ(Text(Company(), "select count(*) from JOBS"), "2");
}

TEST_F(GarageCreate, NoShippingNonTaxCodeStopsNewInEveryOrderMode) {
  Exec(Company(), "update SETUP set NONTAXSHIPTAXCODE = null");
  for (const char* mode : {"SalesJobs", "QuoteJobs"}) {
    core::CurrentJobListMode = mode;
    // A new dialog script is made for each mode, so the warning has to appear once in the sales
    // order mode and again in the quote mode.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "UPDATE REQUIREMENT:", ui::mrOk);
    form->bbnAddClick();
  }
  EXPECT_EQ(Text(Company(), "select count(*) from JOBS"), "0");
}

TEST_F(GarageCreate, ATemplateHasNoCustomerAndItsOwnStatus) {
  Answer([](TfrmNewSalesOrder& d) {
    d.rbCreateTemp->SetChecked(true);
    EXPECT_FALSE(d.gbOrderInfo->Visible());
  });
  form->bbnAddClick();
  // No filter is needed because the template is the only row in JOBS. The tests below that start
  // with an empty JOBS table find their new number the same way.
  const std::string no = Text(Company(), "select JOBNO from JOBS");
  EXPECT_EQ(Col(no, "JOBSTATS"), "TEMPLATE");
  EXPECT_EQ(Col(no, "CUSTNAME"), "");
  // An ordinary sales order gets T here, as the first test shows; a template gets F.
  EXPECT_EQ(Col(no, "SHEDULEBOOKED"), "F");
}

TEST_F(GarageCreate, ABillingCustomerGivesBillingNameAddressTermsAndCurrency) {
  Exec(Company(), "insert into CUST (CUSTNAME, CUSTADD1, CUSTACODE, TERMSDESC, DAYS, EOM, FCURRENCY) values "
                  "('HQ', '9 Head Rd', '9999', '30 DAYS', 30, 'T', 'EUR')");
  // The customer on the order stays ACME, but it is billed to HQ. ACME also gets a ship method of
  // its own, so that the blank one on the delivery address below has something to fall back on.
  Exec(Company(), "update CUST set BILLINGCUST = 'HQ', SHIPMETHOD = 'TRUCK' where CUSTNAME = 'ACME'");
  Exec(Company(), "insert into CUSTDEL (CUSTNAME, DELNAME, SHIPMETHOD, CUSTADD1, DEFAULTD, CUSTDELID) values "
                  "('ACME', 'Depot', '', 'Dock 3', 'T', 1)");
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  form->bbnAddClick();
  const std::string no = Text(Company(), "select JOBNO from JOBS");
  // Three sources meet in one row. The CUST fields, terms, days and currency come from HQ, the
  // SCUST fields and CUSTDELNAME stay with ACME, and the DEL fields come from ACME's default
  // delivery address.
  const std::pair<const char*, const char*> expected[] = {
      {"CUSTNAME", "HQ"},       {"CUSTADD1", "9 Head Rd"}, {"CUSTACODE", "9999"},   {"TERMSDESC", "30 DAYS"},
      {"DAYS", "30"},           {"FCURRENCY", "EUR"},      {"CUSTDELNAME", "ACME"}, {"SCUSTNAME", "ACME"},
      {"SCUSTADD1", "1 Main St"}, {"SCUSTACODE", "1010"},  {"DELNAME", "Depot"},    {"DELADD1", "Dock 3"},
      {"SHIPMETHOD", "TRUCK"},  // a blank ship method of the delivery address keeps the customer's
  };
  for (const auto& [column, value] : expected) EXPECT_EQ(Col(no, column), value) << column;
  // The rate is the one seeded for EUR, HQ's currency. It is compared as a number so that trailing
  // zeros in the text do not matter.
  EXPECT_DOUBLE_EQ(std::stod(Col(no, "CURRATE")), 0.5);
}

TEST_F(GarageCreate, AContractOutsideTodayIsWarnedOf) {
  // The contract ended in 2001, so today is outside its dates whenever the test runs.
  Exec(Company(), "insert into CONTRACT (CONTRACTID, STARTDATE, STOPDATE) values ('OLD', '2001-01-01', "
                  "'2001-12-31')");
  Exec(Company(), "update CUST set CONTRACTID = 'OLD' where CUSTNAME = 'ACME'");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please Note - This contract falls outside of todays date", ui::mrOk);
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  form->bbnAddClick();
  // The message is a warning and not a refusal: the order is still created and keeps the contract.
  EXPECT_EQ(Col(Text(Company(), "select JOBNO from JOBS"), "CONTRACT"), "OLD");
}

// A template of one operation with two lines and two stages, one on an outside work centre with a task.
class GarageCreateCopy : public GarageCreate {
 protected:
  // Call this before CopyTemplate, which names TPL in the dialog. The type is a parameter because
  // the tests copy the same template under a type with stages and one without. The line's quantity
  // is 3 and it carries stage S1, so both scaling and clearing can be seen in the copy.
  void AddTemplate(const std::string& type) {
    Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, JOBNAME) values ('TPL', ?, 'TEMPLATE', "
                    "'F', 'Base')", {type});
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (900, 'TPL', 1, 'Scheduled')");
    Exec(Company(), "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY, STAGEID) values "
                    "(901, 'TPL', 900, 1, 'Stock', 'PUMP', 3, 'S1')");
    Exec(Company(), "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE) values ('IN', 'F')");
    Exec(Company(), "insert into WORKCENTER (WORKCENTERNAME, ISOUTSIDE) values ('OUT', 'T')");
    // Both stages have LINENO 0 and quantities, 7 and 5, that differ from the factor used later.
    // Values taken over unchanged would therefore show up in the copy. The 40-character
    // description checks that long text is not cut.
    Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, WORKCENTERNAME, LINENO, STARTQTY, ORDERQTY, "
                    "SETUPHOURS, PARTSHOUR, UTILIZATION) values (910, 'TPL', '01-Cut', ?, 'IN', 0, 7, 7, 1, 10, 100)",
         {std::string(40, 'D')});
    Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, WORKCENTERNAME, LINENO, STARTQTY, ORDERQTY) "
                    "values (911, 'TPL', '02-Plate', 'Plate', 'OUT', 0, 5, 5)");
    // The task hangs on stage 911, the one at the outside work centre.
    Exec(Company(), "insert into TASK (UNINO, REFNO, TASKNO, DESCRIPT) values (920, 911, 1, 'Mask')");
  }
  // Returns the number of the one job that is not TPL, so it suits a database where nothing but
  // the template exists beforehand.
  std::string CopyTemplate(double factor) {
    Answer([factor](TfrmNewSalesOrder& d) {
      d.rbCopyTemp->SetChecked(true);
      d.edtCustomer->SetText("ACME");
      d.edtTempCopy->SetText("TPL");
      d.edtTempFactor->SetValue(factor);
    });
    form->bbnAddClick();
    return Text(Company(), "select JOBNO from JOBS where JOBNO <> 'TPL'");
  }
};

TEST_F(GarageCreateCopy, AStagedTypeCopiesStagesAtTheFactorWithTasksAndInsideCosts) {
  // The new order takes its type from this default. STG is the seeded type with USESTAGE set,
  // which makes the copy include stages.
  Exec(Company(), "update SETUP set DEFAULTSALETYPE = 'STG'");
  AddTemplate("STG");
  const std::string no = CopyTemplate(2);
  EXPECT_EQ(Col(no, "JOBNAME"), "Copy of Base");
  // The template line's quantity of 3 times the factor 2.
  EXPECT_EQ(Text(Company(), "select sum(QTY) from JOBDETL where JOBNO = ?", {no}), "6");
  // Each stage is flattened to name, line number, start quantity, order quantity and description
  // length. Line numbers are given out as 10 and 20 in stage order, and the quantities become the
  // factor itself, 2, not 14 and 10. The inner query sorts the rows so that the list comes out in
  // a fixed order.
  EXPECT_EQ(Text(Company(), "select list(STAGE || ':' || cast(LINENO as integer) || ':' || cast(STARTQTY as integer) || ':' || cast(ORDERQTY as integer) || ':' || "
                            "char_length(DESCRIPT), ',') from (select * from STAGE where JOBNO = ? order by STAGE)",
                 {no}),
            "01-Cut:10:2:2:40,02-Plate:20:2:2:5");
  // Cost rows are made for the inside work centre alone: none for the stage at OUT, at least one
  // for the stage at IN.
  EXPECT_EQ(Text(Company(), "select count(*) from STAGECOST C join STAGE S on S.REFNO = C.REFNO where S.JOBNO = ? "
                            "and S.WORKCENTERNAME = 'OUT'", {no}),
            "0");
  EXPECT_NE(Text(Company(), "select count(*) from STAGECOST C join STAGE S on S.REFNO = C.REFNO where S.JOBNO = ? "
                            "and S.WORKCENTERNAME = 'IN'", {no}),
            "0");
  // The join goes through the new job's stages, so the task has to be attached to the copied stage
  // and not to 911.
  EXPECT_EQ(Text(Company(), "select T.DESCRIPT from TASK T join STAGE S on S.REFNO = T.REFNO where S.JOBNO = ?", {no}),
            "Mask");
  // The template's stages are seeded without a status, so Open is set while copying.
  EXPECT_EQ(Text(Company(), "select max(SATAUS) from STAGE where JOBNO = ?", {no}), "Open");
}

TEST_F(GarageCreateCopy, ACopySkipsTheCustomerChecksAsATemplateDoes) {
  AddTemplate("SO");
  Answer([this](TfrmNewSalesOrder& d) {
    d.rbCopyTemp->SetChecked(true);
    d.edtCustomer->SetText("ACME");
    d.edtTempCopy->SetText("TPL");
    // Gone by the time the order is written: a new empty order would be refused for it.
    Exec(Company(), "delete from CUST where CUSTNAME = 'ACME'");
  });
  form->bbnAddClick();
  // One job besides TPL proves that the order was written although its customer no longer exists.
  EXPECT_EQ(Text(Company(), "select count(*) from JOBS where JOBNO <> 'TPL'"), "1");
}

TEST_F(GarageCreateCopy, AnUnstagedTypeClearsTheCopiedLinesStagesAndAddsNoDefaultOperation) {
  AddTemplate("SO");
  const std::string no = CopyTemplate(2);
  // The one operation is the copy of the template's. A second would mean that the default
  // operation had been added on top.
  EXPECT_EQ(Text(Company(), "select count(*) from OPERATIONS where JOBNO = ?", {no}), "1");
  // The template's line has stage S1, so the copy must have cleared it; null and empty both count
  // as cleared.
  EXPECT_EQ(Text(Company(), "select count(*) from JOBDETL where JOBNO = ? and STAGEID is not null and STAGEID <> ''",
                 {no}),
            "0");
  EXPECT_EQ(Text(Company(), "select count(*) from STAGE where JOBNO = ?", {no}), "0");
}

}  // namespace

namespace {

TEST_F(GarageCreate, TheQuoteDialogOffersNoTemplateAndEveryRequestIsAQuote) {
  // The mode is read when New is clicked, so changing it after SetUp has built the form is enough.
  core::CurrentJobListMode = "QuoteJobs";
  Answer([](TfrmNewSalesOrder& d) {
    EXPECT_EQ(d.Caption(), "New Quote");
    EXPECT_FALSE(d.rbCreateTemp->Visible());
    EXPECT_EQ(d.gbOrderInfo->Caption(), "Quote Info");
    d.edtCustomer->SetText("ACME");
  });
  form->bbnAddClick();
  const std::string no = Text(Company(), "select JOBNO from JOBS");
  EXPECT_EQ(Col(no, "JOBSTATS"), "QUOTED");
  EXPECT_EQ(Col(no, "ISQUOTE"), "T");
  // A quote gets its quote date on creation and leaves the sales order date empty.
  EXPECT_EQ(Col(no, "JOBS_SALES_ORDER_DATE"), "");
  EXPECT_NE(Col(no, "JOBS_QUOTE_DATE"), "");
}

TEST_F(GarageCreate, TheDialogShowsTheBoxesOfTheOptionAndRefusesWhatIsMissing) {
  TfrmNewSalesOrder dialog;
  dialog.rbCreateTemp->SetChecked(true);
  EXPECT_TRUE(dialog.gbTemplateInfo->Visible());
  for (ui::TGroupBox* box : {dialog.gbOrderInfo, dialog.gbCopyTemplate, dialog.gbCopySO, dialog.gbCopyQuote})
    EXPECT_FALSE(box->Visible()) << box->Name();
  // The dialog shrinks to the boxes in view: apart from a fixed 33, its height is the type box
  // plus the template box plus 2.
  EXPECT_EQ(dialog.ClientHeight() - 33, dialog.gbType->Height() + dialog.gbTemplateInfo->Height() + 2);
  sales::TNewOrderRequest request;
  // SetGlobals copies the dialog's choices into the request. A plain template has no source to
  // copy from, hence the empty kind and the factor of 0.
  dialog.SetGlobals(request);
  EXPECT_EQ(request.Status, "TEMPLATE");
  EXPECT_EQ(request.CopyKind, "");
  EXPECT_EQ(request.QtyFactor, 0);
  dialog.rbTempTypeSO->SetChecked(true);
  EXPECT_TRUE(dialog.gbCopySO->Visible());

  dialog.rbCopyTemp->SetChecked(true);
  EXPECT_FALSE(dialog.gbCopySO->Visible());
  EXPECT_TRUE(dialog.gbCopyTemplate->Visible());
  TScriptedDialogs dialogs;
  // The checks stop at the first missing entry. The first click lacks the customer; the second has
  // it and fails on the template instead.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Customer Name required.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Template required.", ui::mrOk);
  dialog.btnOkClick();
  dialog.edtCustomer->SetText("ACME");
  dialog.btnOkClick();
  // A refused OK leaves the modal result at mrNone, which keeps a modal dialog open.
  EXPECT_EQ(dialog.ModalResult(), ui::mrNone);
}

TEST_F(GarageCreate, TheOrderLookupFollowsTheCustomerWhileTheChosenOrderIsTheirs) {
  Exec(Company(), "insert into CUST (CUSTNAME) values ('OTHER')");
  Exec(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME) values ('S9', 'SO', 'ORDERED', "
                  "'F', 'OTHER')");
  TfrmNewSalesOrder dialog;
  dialog.rbCopySO->SetChecked(true);
  dialog.edtCustomer->SetText("ACME");
  EXPECT_TRUE(dialog.OrderLookup->chkCustomer->Checked());
  EXPECT_EQ(dialog.OrderLookup->chkCustomer->Caption(), "ACME");
  // S9 belongs to OTHER, so from here on the chosen order and the entered customer disagree.
  dialog.edtSOCopy->SetText("S9");
  // The trailing space makes the text differ from the previous one, so the edit changes again and
  // the filter is worked out anew, this time with S9 chosen. Since S9 is not ACME's, the box is
  // cleared; entering OTHER below ticks it again.
  dialog.edtCustomer->SetText("ACME ");
  EXPECT_FALSE(dialog.OrderLookup->chkCustomer->Checked());
  dialog.edtCustomer->SetText("OTHER");
  EXPECT_TRUE(dialog.OrderLookup->chkCustomer->Checked());
}

// A make-job type and an item PUMP with its revision STD.
class GarageNewJob : public GarageCreate {
 protected:
  void SetUp() override {
    GarageCreate::SetUp();
    core::CurrentJobListMode = "MakeJobs";
    core::FreeBomSettings();
    // Make jobs also need this data module with a connection of its own to the company database,
    // open before a job dialog is created.
    ibo_ = std::make_unique<core::TdmVyx_IBO>();
    ibo_->ConfigureConnection("", Dbs().CompanyPath());
    ibo_->IB_Vyx_Connection.Connect();
    Exec(Company(), "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE) values (1, 'STD', 'F')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, TYPEPREFIX) values ('MJ', 'Make Jobs', 'MK')");
    Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, UOM) values ('PUMP', 'Pump', 'EA')");
    Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, UOM) values ('C1', 'Part', 'EA')");
    Exec(Company(), "insert into BOMMDTYPE (METHOD, DESCRIPT) values ('STD', 'Standard')");
    Exec(Company(), "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (1, 'PUMP', 'STD', 'B')");
    // A batch makes 4 PUMP and, by the next row, uses 2 of C1, which is 0.5 of C1 for each PUMP.
    Exec(Company(), "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (2, 1, 'STD', "
                    "'PUMP', 4)");
    Exec(Company(), "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, DESCTYPE, "
                    "UOM) values (3, 2, 'PUMP', 'C1', 'Input', 2, 10, 'S', 'MAT', 'EA')");
  }
  // The form goes before the data module. The base teardown resets the form again, which does
  // nothing on an empty pointer.
  void TearDown() override {
    form.reset();
    core::FreeBomSettings();
    ibo_.reset();  // its attachments go before the database files
    GarageCreate::TearDown();
  }

 private:
  std::unique_ptr<core::TdmVyx_IBO> ibo_;
};

TEST_F(GarageNewJob, TheJobCannotBeConfirmedWithoutQuantityRevisionOrWithTheStartAfterTheFinish) {
  sales::TFrmNewJob dialog;
  EXPECT_FALSE(dialog.btnOk->Enabled());  // no revision
  dialog.edtBOM->SetText("PUMP");
  EXPECT_EQ(dialog.cbxRevision->Text(), "STD");
  EXPECT_EQ(dialog.edtQty->Value(), 4);  // the revision's batch
  EXPECT_TRUE(dialog.btnOk->Enabled());
  dialog.edtQty->SetValue(0);
  EXPECT_FALSE(dialog.btnOk->Enabled());
  dialog.edtQty->SetValue(2);
  EXPECT_TRUE(dialog.btnOk->Enabled());
  dialog.dtpStart->OnChange = nullptr;  // a start typed after the finish, without recomputing the finish
  dialog.dtpStart->SetDate(dialog.dtpFinish->Date() + 1);
  // With the change handler removed, nothing re-evaluates the OK button, so the test calls the
  // check itself.
  dialog.RefreshOkState();
  EXPECT_FALSE(dialog.btnOk->Enabled());
  dialog.edtBOM->SetText("");
  EXPECT_EQ(dialog.edtDescription->Text(), "");
  EXPECT_FALSE(dialog.btnOk->Enabled());
}

TEST_F(GarageNewJob, ANewFinishDateRecomputesTheStartBackwards) {
  sales::TFrmNewJob dialog;
  dialog.edtJobDays->SetValue(3);
  const base::TDateTime start = dialog.dtpStart->Date();
  EXPECT_GT(dialog.dtpFinish->Date().value, start.value);
  const base::TDateTime finish = dialog.dtpFinish->Date() + 10;
  dialog.dtpFinish->SetDate(finish);
  // A finish on a closed day moves to the shop day before it, so the dates depend on the day the test runs.
  auto q = core::OpenRoutineQuery(
      "select JOB_START_DT, JOB_FINISH_DT from SP_JOB_DATES(null, :F, null, 0, 3, CURRENT_TIMESTAMP, null, null, "
      "null, null, null, null, null)",
      {{"F", finish}});
  // The expected dates come from the same stored procedure, given the finish, no start and 3 job
  // days. The comparisons below then hold on any calendar day.
  ASSERT_FALSE(q->Eof());
  EXPECT_EQ(dialog.dtpStart->Date().value, q->Fields(0).AsDateTime().value);
  EXPECT_EQ(dialog.dtpFinish->Date().value, q->Fields(1).AsDateTime().value);
  EXPECT_GT(dialog.dtpStart->Date().value, start.value);
  EXPECT_LE(dialog.dtpFinish->Date().value, finish.value);
  // The finish may move back to an earlier shop day, but by less than a week.
  EXPECT_GT(dialog.dtpFinish->Date().value, finish.value - 7);
}

TEST_F(GarageNewJob, TheNewJobDialogIsOneAtATime) {
  int shown = 0;
  // Starting from mrNone shows that the mrCancel checked below really came from the nested call,
  // while shown staying at 1 shows that it opened no second dialog.
  ui::TModalResult again = ui::mrNone;
  modal.On<sales::TFrmNewJob>([&](sales::TFrmNewJob& d) {
    ++shown;
    jobs::TJobInfoRec other;
    again = sales::TFrmNewJob::Execute(other);  // the open one comes to the front instead
    d.SetModalResult(ui::mrCancel);
  });
  jobs::TJobInfoRec rec;
  EXPECT_EQ(sales::TFrmNewJob::Execute(rec), ui::mrCancel);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(again, ui::mrCancel);
  // Once closed, the dialog can no longer be found as an open instance, so a later Execute is free
  // to show a new one.
  EXPECT_EQ(coreui::TVyxForm::FindInstance<sales::TFrmNewJob>(), nullptr);
}

TEST_F(GarageNewJob, AConfirmedJobIsSavedAndShownOnTheHeader) {
  modal.On<sales::TFrmNewJob>([](sales::TFrmNewJob& d) {
    d.edtBOM->SetText("PUMP");
    d.edtQty->SetValue(5);
    d.btnOk->Click();
  });
  form->dbcNew->SetChecked(true);
  form->bbnAddClick();
  const std::string no = Text(Company(), "select JOBNO from JOBS");
  EXPECT_EQ(no.substr(0, 2), "MK");
  EXPECT_EQ(Col(no, "JOBTYPE"), "MJ");
  // That is 5 / 4 batches times 2.
  EXPECT_EQ(Text(Company(), "select sum(QTY) from JOBDETL where JOBNO = ? and REFID = 'C1'", {no}), "2.5");  // 2 a batch of 4
  EXPECT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
  EXPECT_EQ(form->ActiveControl(), form->dbeJobName);
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), no);
  EXPECT_EQ(sales::TfrmJobs::NewOrderRequest().CopyKind, "BOM");
}

TEST_F(GarageNewJob, AToStockJobShowsItsStatusOutputsAndSequencesOnceMade) {
  Exec(Company(), "update JOBTYPE set INVOICEF = 'To-Stock' where JOBTYPE = 'MJ'");
  modal.On<sales::TFrmNewJob>([](sales::TFrmNewJob& d) {
    d.edtBOM->SetText("PUMP");
    d.edtQty->SetValue(5);
    d.btnOk->Click();
  });
  form->dbcNew->SetChecked(true);
  // The column is hidden beforehand so that the last check can only pass if showing the new job
  // turns it on again.
  form->dbJobDetlStageWC->SetVisible(false);
  form->bbnAddClick();
  ASSERT_EQ(form->tnJobs->ActivePage(), form->tbsHeader);
  EXPECT_EQ(form->cboStatus->Text(), "NEW");
  ASSERT_TRUE(form->TabOutputs->TabVisible());
  EXPECT_EQ(form->pgHead->ActivePage(), form->TabOutputs);
  ASSERT_TRUE(form->qryJobOutputs.Active());
  EXPECT_EQ(form->qryJobOutputs.FieldByName("REFID").AsString(), "PUMP");
  EXPECT_EQ(form->qryJobOutputs.FieldByName("BOMMETHOD").AsString(), "STD");
  // The expectation is taken from the job type itself, so the stage page and the stage column are
  // checked against the same rule.
  const bool stages = core::TJobUtils::JobTypeUsesStages("MJ");
  EXPECT_EQ(form->tbsStage->TabVisible(), stages);
  EXPECT_EQ(form->dbJobDetlStage->Visible(), stages);
  EXPECT_TRUE(form->dbJobDetlStageWC->Visible());
}

}  // namespace

namespace {

TEST_F(GarageCreate, AHeaderWhoseHistoryRowFailsIsNotPosted) {
  Company().ExecuteImmediate("create exception E_NO_HISTORY 'no history today'");
  // The trigger makes the history insert fail while an order is being created. The header must go
  // with it, leaving JOBS empty.
  Company().ExecuteImmediate(
      "create trigger T_NO_HISTORY for JOBSTATS before insert as begin exception E_NO_HISTORY; end");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while creating the new SO:", ui::mrOk);
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  form->bbnAddClick();
  EXPECT_EQ(Text(Company(), "select count(*) from JOBS"), "0");
}

TEST_F(GarageCreateCopy, AFailedCopyLeavesTheHeaderWithoutAnyOfItsCopies) {
  Exec(Company(), "update SETUP set DEFAULTSALETYPE = 'STG'");
  AddTemplate("STG");
  Company().ExecuteImmediate("create exception E_NO_TASKS 'no tasks today'");
  // Task inserts are refused for any stage but 911, so copying the template's task to its new
  // stage fails. The copied stage has to exist by then, so the test catches a copy that is half
  // done.
  Company().ExecuteImmediate(
      "create trigger T_NO_TASKS for TASK before insert as begin if (new.REFNO <> 911) then exception E_NO_TASKS; end");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while creating the new SO operations record / SO line items:",
                 ui::mrOk);
  const std::string no = CopyTemplate(2);
  ASSERT_FALSE(no.empty());
  EXPECT_EQ(Col(no, "JOBSTATS"), "ORDERED");
  // The header is kept, but the copied operations, lines and stages are undone together. The form
  // still shows the new order, so the user can carry on from it.
  for (const char* table : {"OPERATIONS", "JOBDETL", "STAGE"})
    EXPECT_EQ(Text(Company(), std::string("select count(*) from ") + table + " where JOBNO = ?", {no}), "0") << table;
  EXPECT_EQ(form->tblJobs.FieldByName("JOBNO").AsString(), no);
}

}  // namespace

namespace {

TEST_F(GarageCreate, ACreditWarningAsksBeforeAnAutomaticNumberOnly) {
  Exec(Company(), "update CUST set WARN_SO = 'T' where CUSTNAME = 'ACME'");
  // This one answer serves both clicks below, since the handler stays registered.
  Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
  {
    TScriptedDialogs dialogs;
    // Answering No stops the order before a row is written, although CreditWarning stays set on
    // the form.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Credit warning was received.  OK to create the new SO?", ui::mrNo);
    form->bbnAddClick();
    EXPECT_TRUE(form->CreditWarning);
    EXPECT_EQ(Text(Company(), "select count(*) from JOBS"), "0");
  }
  // The customer still carries the warning flag; only the numbering changes, which isolates the
  // manual path.
  Exec(Company(), "update SETUP set AUTOJOB = 'F'");
  modal.On<coreui::TVyxStrDialog>([](coreui::TVyxStrDialog& d) {
    d.SetText("HAND1");
    d.SetModalResult(ui::mrOk);
  });
  TScriptedDialogs none;  // no question on the manual path
  form->bbnAddClick();
  EXPECT_EQ(Col("HAND1", "JOBSTATS"), "ORDERED");
}

}  // namespace

namespace {

TEST_F(GarageCreate, OnlyATypeThatDoesNotScheduleOperationsGetsTheDefaultOperation) {
  // USEOPERATION is what sets this type apart from SO, whose row leaves it unset.
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, TYPEPREFIX, USEOPERATION) values ('OPS', 'Sales Orders', "
                  "'OP', 'T')");
  for (const char* type : {"SO", "OPS"}) {
    Exec(Company(), "update SETUP set DEFAULTSALETYPE = ?", {type});
    Answer([](TfrmNewSalesOrder& d) { d.edtCustomer->SetText("ACME"); });
    form->bbnAddClick();
  }
  // Builds one text of type and operation count for each job. Sorting by type first puts OPS
  // before SO, whatever order the jobs were created in.
  EXPECT_EQ(Text(Company(), "select list(J.JOBTYPE || ':' || (select count(*) from OPERATIONS O where O.JOBNO = "
                            "J.JOBNO), ',') from (select * from JOBS order by JOBTYPE) J"),
            "OPS:0,SO:1");
}

}  // namespace
