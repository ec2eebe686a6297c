/*
 * Drives the job form's shipping page as a user would and checks what is left in the company
 * database and in the form's datasets. The fixture stores lookup rows and builds the form; a test
 * then calls AddOrder, Open and usually NewShipment in that order, because Open looks for order S1
 * in the refreshed list. The form holds its own view of the rows, so a test that updates the order
 * header or the shipment by SQL after Open refreshes that dataset before it goes on. Step hooks
 * and print handlers outlive a test unless reset, so the tests that set them put them back or
 * empty them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "areas/sales/customers/cust_contacts.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/startup/shell_globals.h"
#include "areas/sales/tests/garage_order_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/sales/shipment_utils.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_labels.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using testing_support::TScriptedDialogs;

// A sales order of a shipping "Actual Qty" type for ACME with two lines partly made; the form opened on its
// shipping page.
class GarageShipping : public sales_test::GarageOrderTest {
 protected:
  // The base fixture runs first because the inserts below need its company database. The form is
  // built last, when the lookup rows are already stored.
  void SetUp() override {
    GarageOrderTest::SetUp();
    Exec(Company(),
         "insert into CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) values ('EUR', 'Euro', 'N', 'T')");
    Exec(Company(),
         "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF, USESHIPPING) values ('SO', 'Sales Orders', 'Actual Qty', "
         "'T')");
    Exec(Company(), "insert into CUST (CUSTNAME, SHIPZONE) values ('ACME', '2')");
    // TAXSHIP 'T' together with the rate of 10 in the next row makes shipping taxable: a charge of
    // 40 carries 4.00 of tax.
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, NONTAX, TAXSHIP) values ('GST', 'Ten', 'F', 'T')");
    Exec(Company(), "insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) values (1, 'GST', 'S', 10, 1)");
    // This reference turns up as the REFID of the freight line that a charged shipment adds to the
    // order.
    Exec(Company(), "update SETUP set SHIPAME = 'FREIGHT'");
    // FLAT charges 12.5, so its shipment gets a freight line; FREE below charges 0 and gets none.
    Exec(Company(), "insert into SHIPMETHODS (SMUNIID, SHIPMETHOD, FIXEDAMOUNT, FREIGHTRULES) values (1, 'FLAT', 12.5, 'F')");
    Exec(Company(), "insert into SHIPMETHODS (SMUNIID, SHIPMETHOD, FIXEDAMOUNT, FREIGHTRULES) values (2, 'FREE', 0, 'F')");
    // The formula ends in an operator with nothing to its right, so it cannot be evaluated. The
    // failing-formula test depends on that.
    Exec(Company(),
         "insert into SHIPMETHODS (SMUNIID, SHIPMETHOD, FREIGHTRULES, CALCRULES) values (3, 'BAD', 'T', 'SHIPPIECES * ')");
    form = std::make_unique<TfrmJobs>();
  }
  // Line 1: 10 ordered, 8 made, 5 shipped; line 2: 4 ordered, 4 made, none shipped.
  void AddOrder(const std::string& status = "ORDERED", const std::string& method = "FREE") {
    // The contact and delivery address stored here are what a new shipment's header is compared
    // with later. The order is in USD at rate 1, so the foreign currency test has to change both
    // itself.
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, DELNAME, DELADD1, "
         "FCURRENCY, CURRATE, TAXACTC, SHIPMETHOD, SOCONTACT, NEEDDATE) values ('S1', 'SO', ?, 'F', 'ACME', 'ACME', "
         "'ACME', 'Head office', '1 Main St', 'USD', 1, 'GST', ?, 'Ann', '2030-01-01')",
         {status, method});
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (100, 'S1', 1, 'Scheduled')");
    for (auto [no, qty, made, shipped] : {std::tuple{1.0, 10.0, 8.0, 5.0}, {2.0, 4.0, 4.0, 0.0}})
      Exec(Company(),
           "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, TYPES, REFID, QTY, ACTQTY, SHIPQTY, "
           "UNITPRCE, TAXACTC, INOUT) values (?, 'S1', 100, ?, 'Freeform', 'MISC', 'PART', ?, ?, ?, 10, 'GST', "
           "'Input')",
           {no, no, qty, made, shipped});
  }
  // The boxes are ticked before the refresh so that no filter keeps S1 out of the list. The grid
  // click acts on the current row, so Locate has to come before it.
  void Open() {
    for (ui::TCheckBox* box : {form->dbcTemplate, form->dbcNew, form->dbcQuoted, form->dbcOrdered, form->dbcReleased,
                               form->dbcInvoiced, form->dbcFinished, form->dbcClosed})
      box->SetChecked(true);
    form->RefreshJobList();
    ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant("S1")));
    form->dbgJobsClick();
    form->tnJobs->UserSelectPage(form->tbsInvoice);
    ASSERT_EQ(form->PgcInvoice->ActivePage(), form->TabShipping);
  }
  // The empty script stands for a click that raises no dialog. Where the button is meant to ask or
  // report something, the test clicks it itself with the dialog scripted.
  void NewShipment() {
    TScriptedDialogs dialogs;
    form->BitBtn1->UserClick();
  }
  // std::stod throws when the text does not start with a number, so use this for queries that give
  // a numeric value and Str with coalesce where the column may be null.
  double Num(const std::string& sql) { return std::stod(Text(Company(), sql)); }
  std::string Str(const std::string& sql) { return Text(Company(), sql); }
  // The argument is the line's JOBDETNO, which is 1 or 2 for the lines AddOrder stores.
  double Shipped(int line) { return Num("select SHIPQTY from JOBDETL where JOBDETNO = " + std::to_string(line)); }

};

TEST_F(GarageShipping, NewShipmentIsRefusedForNewAndQuotedOrders) {
  AddOrder();
  Open();
  for (const char* status : {"NEW", "QUOTED"}) {
    SCOPED_TRACE(status);
    Exec(Company(), "update JOBS set JOBSTATS = ?", {status});
    // The status was changed by SQL behind the form, so the header has to be reread or the click
    // would still see the old status.
    form->tblJobs.Refresh();
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "A shipment cannot be generated for an order with Status 'NEW' or 'QUOTED'.", ui::mrOk);
    form->BitBtn1->UserClick();
    // The message alone would not prove the refusal; the count shows that no header was stored
    // before it appeared.
    EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 0);
  }
}

TEST_F(GarageShipping, ShipmentTakesWhatIsLeftAndTheNextOneAsksToPick) {
  AddOrder();
  Open();
  NewShipment();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
  EXPECT_EQ(Num("select SHIPNO from SHIPMASTER"), 1);
  EXPECT_EQ(Str("select SHIPNOKEY from SHIPMASTER"), "S1-1");
  // The zone comes from the customer row, the contact from the order's SOCONTACT and the address
  // from its delivery fields. A new shipment starts as not shipped.
  EXPECT_EQ(Str("select SHIPREF || '|' || SHIPPED || '|' || SHIPZONE || '|' || CONTACT || '|' || DELADD1 from SHIPMASTER"),
            "Shipping|F|2|Ann|1 Main St");
  EXPECT_EQ(Str("select list(cast(SHIPQTY as integer) || '/' || cast(BACKQTY as integer) || '/' || cast(QTYISS as "
                "integer), ',') from (select * from SHIPDETL order by SORTNO)"),
            "3/2/5,4/0/0");
  // The order line's total grows by the shipment's quantity: 5 + 3 = 8 here and 0 + 4 = 4 below.
  EXPECT_EQ(Shipped(1), 8);
  EXPECT_EQ(Shipped(2), 4);
  EXPECT_EQ(Num("select count(*) from JOBDETL where SHIPUNIID is not null"), 0);  // freight 0: no freight line

  // Nothing left: the pick question, and No makes nothing.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "No items have been picked for shipment. \r\rDo you wish to pick items now?", ui::mrNo);
  form->BitBtn1->UserClick();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
}

TEST_F(GarageShipping, TheShipmentsContactIsPickedFromItsDeliveryCustomersContacts) {
  AddOrder();
  Exec(Company(),
       "insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, PHONE, FAX) values (1, 'ACME', 'Bea', '555-0300', "
       "'555-0301')");
  // A contact of another customer, there to show that the list is filtered: one row is expected
  // although two are stored.
  Exec(Company(), "insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) values (2, 'OTHER', 'Cy')");
  Open();
  NewShipment();
  int listed = 0;
  testing_support::TModalScript modal;
  modal.On<sales::TfrmCustomerContacts>([&](sales::TfrmCustomerContacts& pick) {
    // The count is taken inside the callback, while the pick form is open, and checked after the
    // click returns.
    listed = pick.qryContacts.RecordCount();
    pick.btnSelect->Click();
  });
  form->btnShipContact->UserClick();
  EXPECT_EQ(listed, 1);
  EXPECT_EQ(form->tblShipMaster_.FieldByName("CONTACT").AsString(), "Bea");
  // The header's phone and fax follow the contact picked.
  EXPECT_EQ(form->tblJobs.FieldByName("CUSTPHO").AsString(), "555-0300");
  EXPECT_EQ(form->tblJobs.FieldByName("CUSTFAX").AsString(), "555-0301");
}

TEST_F(GarageShipping, ANumberAnotherUserStoredFirstIsDrawnAgainWithoutAWord) {
  AddOrder();
  Open();
  db::TDatabase other("OTHER");  // the other user
  other.Location = Dbs().CompanyPath();
  other.Open();
  // The form's own handler is kept and called from the replacement, since dropping it would skip
  // the work the form does before a post.
  auto post = form->tblShipMaster_.BeforePost;
  bool stored = false;
  form->tblShipMaster_.BeforePost = [&](db::TDataSet& d) {
    // The other user takes number 1 just before the form's first attempt to store it. The flag
    // limits this to one insert, because the handler runs again on the retry and key -1 would then
    // be a duplicate.
    if (!stored) other.Execute("insert into SHIPMASTER (UNIID, JOBNO, SHIPNO) values (-1, 'S1', 1)");
    stored = true;
    post(d);
  };
  NewShipment();  // no dialog
  // The negative key marks the other user's row, so UNIID > 0 picks out the form's shipment. It
  // moved on to number 2, and its SHIPNOKEY changed with it.
  EXPECT_EQ(Str("select CAST(SHIPNO AS INTEGER) || ' ' || SHIPNOKEY from SHIPMASTER where UNIID > 0"), "2 S1-2");
  // The retry must not store the lines or add the quantities twice, so two lines and the totals 8
  // and 4 are expected, as after an undisturbed save.
  EXPECT_EQ(Num("select count(*) from SHIPDETL D join SHIPMASTER M on M.UNIID = D.SHIPUNIID where M.SHIPNO = 2"), 2);
  EXPECT_EQ(Shipped(1), 8);
  EXPECT_EQ(Shipped(2), 4);
}

// A save that fails at any point of the shipment leaves none of it: no header, no lines, and the order's
// shipped quantities as they were.
TEST_F(GarageShipping, ASaveFailingAtAnyPointLeavesNoneOfTheShipment) {
  AddOrder();
  Open();
  // Each entry names a step of the save and which occurrence of it throws. {"line", 2} lets the
  // first line pass, so there is already work to undo when the save stops.
  const struct {
    const char* step;
    int time;
  } points[] = {{"line", 1}, {"line", 2}, {"fully shipped", 1}, {"header", 1}};
  for (const auto& p : points) {
    SCOPED_TRACE(std::string(p.step) + " " + std::to_string(p.time));
    // The count starts again for each entry, since it numbers the occurrences within one save.
    int seen = 0;
    // The hook refers to locals of this loop pass, so the previous one is put back before the pass
    // ends.
    auto previous = core::SetShipmentStepHook([&](const std::string& step) {
      if (step == p.step && ++seen == p.time) throw std::runtime_error("the save stopped");
    });
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtError, "the save stopped", ui::mrOk);
      form->BitBtn1->UserClick();
    }
    core::SetShipmentStepHook(previous);
    EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 0);
    EXPECT_EQ(Num("select count(*) from SHIPDETL"), 0);
    // 5 and 0 are the quantities AddOrder stored, so increases already made by the failed save
    // were undone.
    EXPECT_EQ(Shipped(1), 5);
    EXPECT_EQ(Shipped(2), 0);
    // The form's own dataset has to be empty as well, or the page would go on showing a shipment
    // that was never stored.
    EXPECT_EQ(form->tblShipMaster_.RecordCount(), 0);
  }
  // With the hook gone, the same form has to complete a normal shipment after the four failures.
  NewShipment();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
  EXPECT_EQ(Shipped(1), 8);
}

// Another user picks more of line 2 while the shipment is being saved, once its lines were read: the pick
// waits for the shipment, and the shipment ships what it wrote, so the picked units stay to be shipped.
TEST_F(GarageShipping, APickCommittedWhileTheShipmentIsSavedIsLeftForTheNextShipment) {
  AddOrder();
  Open();
  db::TDatabase other("OTHER");  // the other user, who does not wait for a locked line
  other.Location = Dbs().CompanyPath();
  // The pick runs inside the save's own call, so waiting for a line the save holds would stop both
  // for good. With no wait, a held line gives an error at once.
  other.Params["LOCK TIMEOUT"] = "0";
  other.Open();
  auto pick = [&] { other.Execute("update JOBDETL set ACTQTY = ACTQTY + 2 where JOBDETNO = 2"); };
  // The test accepts either outcome, a pick stored during the save or one refused by a lock. A
  // refused pick is repeated after the save, so the same checks hold in both cases.
  bool pickedDuringSave = true;
  auto previous = core::SetShipmentStepHook([&](const std::string& step) {
    if (step != "lines read") return;
    try {
      pick();
    } catch (const db::EDatabaseError&) {
      pickedDuringSave = false;
    }
  });
  NewShipment();
  core::SetShipmentStepHook(previous);
  if (!pickedDuringSave) pick();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
  EXPECT_EQ(Num("select SHIPQTY from SHIPDETL where JOBDETNO = 2"), Shipped(2)) << "shipped is what was shipped";
  EXPECT_EQ(Num("select ACTQTY - SHIPQTY from JOBDETL where JOBDETNO = 2"), 2) << "the pick is left to ship";
  EXPECT_EQ(Shipped(1), 8);
}

TEST_F(GarageShipping, CharacteristicsPickedLaterGoOnTheOpenShipment) {
  AddOrder();
  Open();
  NewShipment();
  Exec(Company(), "insert into PICKCHAR (UNIID, JOBNO, JOBDETNO) values (77, 'S1', 1)");
  core::SetPickCharShipment(1);
  // The call is given no shipment key, so the UNIID found on the row is that of the shipment the
  // form has open.
  EXPECT_EQ(Num("select SHIPUNIID from PICKCHAR where UNIID = 77"), Num("select UNIID from SHIPMASTER"));
  form.reset();  // a closed form names no shipment
  Exec(Company(), "insert into PICKCHAR (UNIID, JOBNO, JOBDETNO) values (78, 'S1', 1)");
  core::SetPickCharShipment(1);
  // A null key is turned into -1 so that it can be compared as text; it shows that the row was
  // left without a shipment.
  EXPECT_EQ(Str("select coalesce(SHIPUNIID, -1) from PICKCHAR where UNIID = 78"), "-1");
}

TEST_F(GarageShipping, DetailsShowOnlyWithAShipmentAndKeepActualQuantitiesFixed) {
  AddOrder();
  Open();
  form->PgcShip->UserSelectPage(form->TabShipDetails);
  // The page change is refused and the main page stays in front, because there is no shipment
  // whose lines could be shown.
  EXPECT_EQ(form->PgcShip->ActivePage(), form->TabShipMain);  // no shipment yet
  NewShipment();
  form->PgcShip->UserSelectPage(form->TabShipDetails);
  ASSERT_EQ(form->PgcShip->ActivePage(), form->TabShipDetails);
  // For this "Actual Qty" order type the shipped quantity follows what was made, so it cannot be
  // typed over in the grid.
  EXPECT_TRUE(form->dxDBGrid2->ColumnByFieldName("SHIPQTY")->ReadOnly);
  EXPECT_EQ(form->tblShipDetl_.RecordCount(), 2);
}

TEST_F(GarageShipping, NothingMadeAsksToPickAndNoCreatesNothing) {
  AddOrder();
  // Made now equals shipped on both lines, 5 and 0, so nothing is left to ship. The question is
  // the short one here; after an earlier shipment it starts by saying that no items were picked.
  Exec(Company(), "update JOBDETL set ACTQTY = SHIPQTY");
  Open();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to pick items now?", ui::mrNo);
  form->BitBtn1->UserClick();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 0);
  EXPECT_EQ(Num("select count(*) from SHIPDETL"), 0);
}

TEST_F(GarageShipping, DeletingAShipmentGivesItsQuantitiesBackAndDropsItsFreightLine) {
  AddOrder("ORDERED", "FLAT");
  Open();
  NewShipment();
  // SHIPUNIID ties the freight line to its shipment and is null on ordinary lines, so it serves to
  // find the line here and to check its removal below.
  EXPECT_EQ(Num("select UNITPRCE from JOBDETL where SHIPUNIID is not null"), 12.5);
  EXPECT_EQ(Str("select REFID || '|' || TYPES from JOBDETL where SHIPUNIID is not null"), "FREIGHT|SHIP");
  EXPECT_EQ(form->edtFreightHome->Text(), "12.50");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
    // The second question appears because the shipment has lines; both need a Yes before anything
    // is deleted.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Ship Details Exist. Do you still wish to delete?", ui::mrYes);
    form->nfBtn7->UserClick();
  }
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 0);
  EXPECT_EQ(Num("select count(*) from SHIPDETL"), 0);
  EXPECT_EQ(Num("select count(*) from JOBDETL where SHIPUNIID is not null"), 0);
  EXPECT_EQ(Shipped(1), 5);
  EXPECT_EQ(Shipped(2), 0);

  // The next shipment starts from the restored quantities, so it again ships 3 and 4, and number 1
  // is free to be used again.
  NewShipment();
  EXPECT_EQ(Num("select SHIPNO from SHIPMASTER"), 1);
  EXPECT_EQ(Str("select list(cast(SHIPQTY as integer), ',') from (select * from SHIPDETL order by SORTNO)"), "3,4");
}

// The charge edits take digits, backspace and one decimal point; any other key beeps once and types nothing.
TEST_F(GarageShipping, AKeyTheFreightEditRefusesBeepsAndTypesNothing) {
  AddOrder();
  Open();
  NewShipment();
  // Replacing the text removes any decimal point already in the edit, so the first one typed below
  // is accepted and the second refused.
  form->edtFreightHome->UserReplaceText("12");
  form->edtFreightHome->SetFocus();
  // The beep count runs on for the whole application, so the checks compare it with its value at
  // this point.
  const int before = ui::Application().BeepCount();
  form->edtFreightHome->UserKeyPress(U'x');
  EXPECT_EQ(ui::Application().BeepCount() - before, 1);
  EXPECT_EQ(form->edtFreightHome->Text(), "12");
  form->edtFreightHome->UserKeyPress(U'.');
  form->edtFreightHome->UserKeyPress(U'.');
  EXPECT_EQ(ui::Application().BeepCount() - before, 2) << "a second decimal point";
  form->edtFreightHome->UserKeyPress(U'5');
  EXPECT_EQ(ui::Application().BeepCount() - before, 2);
  EXPECT_EQ(form->edtFreightHome->Text(), "12.5");
}

TEST_F(GarageShipping, HomeChargeShowsInTheOrderCurrencyWithShippingTaxAndCreatesTheLineOnSave) {
  AddOrder();
  // Changed before Open so that the form loads the order with its foreign currency; one unit of
  // home currency is 1.5 of the order's.
  Exec(Company(), "update JOBS set FCURRENCY = 'EUR', CURRATE = 1.5");
  Open();
  NewShipment();
  EXPECT_TRUE(form->edtFreight->Visible());
  EXPECT_TRUE(form->edtFreightTotalHome->Visible());
  EXPECT_EQ(Num("select count(*) from JOBDETL where SHIPUNIID is not null"), 0);
  form->edtFreightHome->UserReplaceText("40");
  // The order currency amount is 40 * 1.5 = 60. Tax is 10% of 40 = 4, the home total is 44, and
  // the foreign total is 44 * 1.5 = 66.
  EXPECT_EQ(form->edtFreight->Text(), "60.00");
  EXPECT_EQ(form->edtFreightTaxHome->Text(), "4.00");
  EXPECT_EQ(form->edtFreightTotalHome->Text(), "44.00");
  EXPECT_EQ(form->edtFreightTotal->Text(), "66.00");
  ASSERT_TRUE(form->tblShipMaster_.IsEditing());
  form->tblShipMaster_.Post();
  // Amounts are compared as whole hundredths, which keeps decimal formatting out of the text:
  // 40.00 becomes 4000 and the foreign tax of 6.00 becomes 600.
  EXPECT_EQ(Str("select cast(UNITPRCE * 100 as integer) || '|' || cast(TAX * 100 as integer) || '|' || "
                "cast(FXUNITPRCE * 100 as integer) || '|' || cast(FXTAX * 100 as integer) from JOBDETL where SHIPUNIID "
                "is not null"),
            "4000|400|6000|600");

  // Typing in the foreign edit works the other way round: 30 / 1.5 = 20.
  form->edtFreight->UserReplaceText("30");  // the order currency back to home
  EXPECT_EQ(form->edtFreightHome->Text(), "20.00");
  form->tblShipMaster_.Post();
  EXPECT_EQ(Num("select UNITPRCE from JOBDETL where SHIPUNIID is not null"), 20);
  // Saving a changed charge updates the shipment's freight line; a second line would charge the
  // order twice.
  EXPECT_EQ(Num("select count(*) from JOBDETL where SHIPUNIID is not null"), 1);
}

TEST_F(GarageShipping, AFailingFormulaQuietlyGivesNoChargeAndAnUnreadMethodKeepsIt) {
  AddOrder("ORDERED", "BAD");
  Open();
  {
    TScriptedDialogs dialogs;  // no message
    form->BitBtn1->UserClick();
  }
  // A formula that cannot be worked out must not stop the shipment: the header is stored with a
  // charge of 0.00 and no freight line.
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
  EXPECT_EQ(form->edtFreightHome->Text(), "0.00");
  EXPECT_EQ(Num("select count(*) from JOBDETL where SHIPUNIID is not null"), 0);

  // A charge other than zero is typed first, so that keeping it can be told apart from resetting
  // it to 0.00.
  form->edtFreightHome->UserReplaceText("7.50");
  TScriptedDialogs dialogs;
  form->CalcFreightFromShipMethod("\xff\xfe");  // no UTF-8: the database refuses the read
  EXPECT_EQ(form->edtFreightHome->Text(), "7.50");
}

TEST_F(GarageShipping, AnInvoicedShipmentIsLockedAndCannotBeDeleted) {
  AddOrder();
  Open();
  NewShipment();
  // Checked before invoicing, so that the read-only state found below is known to come from the
  // invoice.
  EXPECT_FALSE(form->DBEdit25->ReadOnly());
  Exec(Company(), "update SHIPMASTER set SHIPPED = 'T', SUBNO = '1'");
  // Refresh brings in the SQL change, and the scroll handler is then called directly so that the
  // edits are set for the reread row.
  form->tblShipMaster_.Refresh();
  form->tblShipMaster_AfterScroll();
  // The controls are of different classes, so the list names their common base type for the loop.
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{form->DBEdit25, form->edtFreight,
                                                                   form->edtFreightHome, form->dxDBButtonEdit3}) {
    EXPECT_TRUE(e->ReadOnly()) << e->Name();
    EXPECT_EQ(e->Color(), ui::clBtnFace) << e->Name();
  }
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This shipment has been invoiced and cannot be deleted.", ui::mrOk);
  form->nfBtn7->UserClick();
  EXPECT_EQ(Num("select count(*) from SHIPMASTER"), 1);
}

TEST_F(GarageShipping, DeliveryAddressPickAndAddressBackToTheOrder) {
  AddOrder();
  Open();
  NewShipment();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - There are no delivery addresses for this customer",
                   ui::mrOk);
    form->DBEdit25ButtonClick();
    // Finding no address must not put the shipment into edit, or it would be left with a change
    // nobody made.
    EXPECT_FALSE(form->tblShipMaster_.IsEditing());
  }
  // A customer name with a quote reaches the statement only as a value.
  Exec(Company(), "update JOBS set CUSTDELNAME = 'O''Brien'");
  // The customer is renamed on the order and on the shipment alike, and both datasets are
  // refreshed below so that the form sees the new name.
  Exec(Company(), "update SHIPMASTER set CUSTDELNAME = 'O''Brien'");
  // This is the customer's single address, so the button takes it without showing a list; the
  // empty script below expects no dialog.
  Exec(Company(),
       "insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1, CUSTADD2, CONTACT, SHIPMETHOD) values (1, "
       "'O''Brien', 'Depot', '9 Dock Rd', 'Harbour', 'Bob', 'FLAT')");
  form->tblShipMaster_.Refresh();
  form->tblJobs.Refresh();
  {
    TScriptedDialogs dialogs;
    form->DBEdit25ButtonClick();
  }
  form->tblShipMaster_.Post();
  EXPECT_EQ(Str("select DELNAME || '|' || DELADD1 || '|' || DELADD2 || '|' || CONTACT || '|' || SHIPMETHOD from "
                "SHIPMASTER"),
            "Depot|9 Dock Rd|Harbour|Bob|FLAT");
  form->tblJobs.Post();  // the pick put the header into edit with the same address
  // The address reaches the header under the header's own names: the contact goes to SOCONTACT,
  // the method to SHIPMETHOD.
  EXPECT_EQ(Str("select DELADD1 || '|' || DELADD2 || '|' || SOCONTACT || '|' || SHIPMETHOD from JOBS"),
            "9 Dock Rd|Harbour|Bob|FLAT");

  // An address typed on the shipment goes into the header when the shipment is saved.
  form->tblShipMaster_.Edit();
  form->tblShipMaster_.FieldByName("DELADD1").SetAsString("12 New Rd");
  form->tblShipMaster_.Post();
  EXPECT_EQ(Str("select DELADD1 from JOBS"), "12 New Rd");

  // Several addresses: the pick list offers the customer's (its name quoted safely) and takes the one chosen.
  Exec(Company(), "insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1) values (2, 'O''Brien', 'Yard', '3 Yard Ln')");
  // An address of another customer, which must not appear among those offered.
  Exec(Company(), "insert into CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1) values (3, 'Other', 'Elsewhere', 'x')");
  testing_support::TModalScript modal;
  std::vector<std::string> offered;
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
    for (f.qrySearch_.First(); !f.qrySearch_.Eof(); f.qrySearch_.Next())
      offered.push_back(f.qrySearch_.FieldByName("DELNAME").AsString());
    // The loop above leaves the cursor past the last row, so the wanted row has to be located
    // before OK takes the current one.
    ASSERT_TRUE(f.qrySearch_.Locate("DELNAME", base::Variant("Yard")));
    f.bbnOk->Click();
  });
  form->DBEdit25ButtonClick();
  EXPECT_EQ(offered, (std::vector<std::string>{"Depot", "Yard"}));
  EXPECT_EQ(form->tblShipMaster_.FieldByName("DELADD1").AsString(), "3 Yard Ln");
}

TEST_F(GarageShipping, TheHeadersShipMethodIsTakenPickedOrCleared) {
  AddOrder();
  Open();
  std::string text = " FLAT ";
  // The text is passed by reference and rewritten: the blanks are trimmed, and since FLAT is a
  // stored method it is taken without a pick list.
  form->dxDBShipMethodValidate(text);
  EXPECT_EQ(text, "FLAT");
  EXPECT_EQ(form->tblJobs.FieldByName("SHIPMETHOD").AsString(), "FLAT");

  struct Case {
    const char* typed;
    const char* chosen;  // nullptr: the pick list is left with Cancel
    const char* result;
  };
  // FL is no stored method, so the list has to decide. The second case starts with FLAT in the
  // header from the first, so its empty result shows that Cancel clears the old value.
  for (const Case& c : {Case{"FL", "FLAT", "FLAT"}, Case{"FL", nullptr, ""}, Case{"", nullptr, ""}}) {
    SCOPED_TRACE(c.typed);
    testing_support::TModalScript modal;
    modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
      if (c.chosen && f.qrySearch_.Locate("SHIPMETHOD", base::Variant(std::string(c.chosen))))
        f.bbnOk->Click();
      else
        f.bbnCancel->Click();
    });
    text = c.typed;
    form->dxDBShipMethodValidate(text);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(form->tblJobs.FieldByName("SHIPMETHOD").AsString(), c.result);
  }
}

TEST_F(GarageShipping, PackingListAndLabelsGoToTheirPrints) {
  AddOrder();
  Open();
  NewShipment();
  Exec(Company(), "update SHIPMASTER set NOOFCARTONS = 3");
  form->tblShipMaster_.Refresh();
  std::string printed;
  // The print service is shared by the whole program and its replacement refers to a local string,
  // so the old one is kept and restored at the end.
  auto previous = coreui::JobPrintServices().ShowShipReport;
  coreui::JobPrintServices().ShowShipReport = [&](const std::string& jobNo, bool design, double key) {
    // The key arrives as a double; without the cast std::to_string would add six decimals and the
    // comparison below would fail.
    printed = jobNo + "|" + (design ? "1" : "0") + "|" + std::to_string(static_cast<long long>(key));
  };
  coreui::TPrintLabelsRequest labels;
  coreui::SetPrintLabelsHandler([&](const coreui::TPrintLabelsRequest& r) { labels = r; });
  form->Shipmentlist2Click();
  EXPECT_EQ(printed, "S1|0|" + std::to_string(static_cast<long long>(Num("select UNIID from SHIPMASTER"))));
  form->ShippingLabels1Click();
  EXPECT_EQ(labels.Kind, "SHIPMASTER");
  EXPECT_EQ(labels.KeyValue, "S1-1");
  // The number of labels comes from the shipment's NOOFCARTONS, set to 3 above.
  EXPECT_EQ(labels.LabelCount, 3);
  coreui::JobPrintServices().ShowShipReport = previous;
  // The handler refers to the local request, so it is emptied before that goes out of scope.
  coreui::SetPrintLabelsHandler({});
}

}  // namespace
