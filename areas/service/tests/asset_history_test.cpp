/*
 * Checks how the service history of an asset is gathered, analysed on screen and printed, and how
 * the service defaults window and the menu commands behave. The fixture's helpers insert jobs, job
 * lines, receipts and authorisations, and the tests compare the resulting rows as one line of
 * text. The report tests go through the real printing path but send it to a PDF file, whose text
 * they search. Windows that open modally are worked by scripts, which have to be in place before
 * the call that opens them.
 */
#include "areas/service/asset_history.h"

#include <gtest/gtest.h>

#include "areas/service/service_commands.h"
#include "areas/service/service_defaults.h"
#include "areas/service/service_history_report.h"
#include "areas/service/tests/asset_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"
#include "testing/ui/ui_script.h"

namespace {

using testing_support::PdfText;

// Adds the rows a history is built from to the two customers of the base fixture. Ids are passed
// in by the tests, so they have to be unique within a table.
class AssetHistory : public asset_test::AssetDb {
 protected:
  // Each job is booked under event E1, which is the event the expected job rows show.
  void Job(const std::string& jobNo, const std::string& asset, const std::string& status, const std::string& endDate) {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, ASSETID, EVENTID, JOBSTATS, ENDDATE) VALUES (?, ?, ?, 'E1', ?, ?)",
         {base::Variant(jobNo), base::Variant("Job " + jobNo), base::Variant(asset), base::Variant(status),
          base::Variant(endDate)});
  }
  void Line(double id, const std::string& jobNo, double price, double cost, double qty, const std::string& supplier) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, EXTPRICE, ACTCOST, ACTQTY, SUPPNAME) VALUES (?, ?, ?, ?, ?, ?)",
         {base::Variant(id), base::Variant(jobNo), base::Variant(price), base::Variant(cost), base::Variant(qty),
          base::Variant(supplier)});
  }
  // The last argument is the receipt's status as text, such as Posted or Reversed, and not a flag.
  void Receipt(double id, const std::string& po, const std::string& date, const std::string& posted) {
    Exec("INSERT INTO PORECS (UNUM, PONUM, RDATE, POSTED) VALUES (?, ?, ?, ?)",
         {base::Variant(id), base::Variant(po), base::Variant(date), base::Variant(posted)});
  }
  // Asset, event and supplier are fixed, so a purchase row differs just by its order and value; an
  // expected row therefore reads E2 and Parts Co.
  void Authorisation(double id, const std::string& po, double value) {
    Exec("INSERT INTO ASSETAUTHORIZE (UNIQUENO, ASSETID, REFID, EVENTID, SUPPLIER, CURVALUE, PONUM) VALUES "
         "(?, 'PUMP', 'A', 'E2', 'Parts Co', ?, ?)",
         {base::Variant(id), base::Variant(value), base::Variant(po)});
  }
  // Writes type, order, event, value, cost, revenue, supplier and last date for every row, so that
  // one comparison covers content and order. It walks the caller's rows and leaves the cursor at
  // their end.
  static std::string Rows(db::TMemData& rows) {
    std::string text;
    for (rows.First(); !rows.Eof(); rows.Next())
      text += rows.FieldByName("TYPES").AsString() + " " + rows.FieldByName("ORDERNO").AsString() + " " +
              rows.FieldByName("EVENTID").AsString() + " " + rows.FieldByName("VALUES").AsCurrency().ToString() + " " +
              base::FloatToStr(rows.FieldByName("ActCost").AsFloat()) + " " +
              base::FloatToStr(rows.FieldByName("ACTREVENUE").AsFloat()) + " " + rows.FieldByName("SUPPLIER").AsString() +
              " " + base::DateToStr(rows.FieldByName("LastDate").AsDateTime()) + "; ";
    return text;
  }
};

// The value is 100 + 50.5 + 20 = 170.5, the cost is quantity times unit cost, 10*2 + 4*1 + 3*3 =
// 33, and the revenue is 120 + 45.25 = 165.25. The supplier comes from the first line, and J2
// stays out because it belongs to VALVE.
TEST_F(AssetHistory, AJobIsOneRowWithItsLinesSummedAndItsInvoicesAsRevenue) {
  AddAsset("PUMP");
  Job("J1", "PUMP", "INVOICED", "2025-03-04");
  Line(901, "J1", 100, 10, 2, "Acme Parts");
  Line(902, "J1", 50.5, 4, 1, "Other");
  Line(903, "J1", 20, 3, 3, "Third");
  Job("J2", "VALVE", "NEW", "2025-03-05");
  Line(904, "J2", 999, 1, 1, "");
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, NETT) VALUES (901, 'J1', 120)");
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, NETT) VALUES (902, 'J1', 45.25)");
  db::TMemData rows;
  EXPECT_EQ(service::BuildAssetHistory("PUMP", rows), 1);
  EXPECT_EQ(Rows(rows), "Job J1 E1 170.5 33 165.25 Acme Parts " + base::DateToStr(base::EncodeDate(2025, 3, 4)) + "; ");
  EXPECT_GT(rows.FieldByName("UniqueNo").AsFloat(), 0);
}

// PO1 gives no row although an earlier receipt was posted, because its latest date, 10 February,
// has just a reversed one. PO2 counts with its receipt of 20 February, and that date becomes the
// row's last date.
TEST_F(AssetHistory, APurchaseCountsTheReceiptsOfItsLatestDateThatWereNotReversed) {
  AddAsset("PUMP");
  Exec("INSERT INTO PORDER (PONUM) VALUES ('PO1')");
  Exec("INSERT INTO PORDER (PONUM) VALUES ('PO2')");
  Receipt(901, "PO1", "2025-01-10", "Posted");
  Receipt(902, "PO1", "2025-02-10", "Reversed");  // the only receipt of the latest date
  Receipt(903, "PO2", "2025-01-10", "Posted");
  Receipt(904, "PO2", "2025-02-20", "Posted");
  Authorisation(901, "PO1", 75);
  Authorisation(902, "PO2", 80);
  Authorisation(903, "PO9", 90);  // names no order
  db::TMemData rows;
  EXPECT_EQ(service::BuildAssetHistory("PUMP", rows), 1);
  EXPECT_EQ(Rows(rows), "Purchase PO2 E2 80 0 0 Parts Co " + base::DateToStr(base::EncodeDate(2025, 2, 20)) + "; ");
}

TEST_F(AssetHistory, WithoutRowsTheScreenSaysSoAndOtherwiseTheAnalysisOpens) {
  AddAsset("PUMP");
  service::TfrmAsset* form = Open();
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - No service history records exist", ui::mrOk);
    form->History->Click();
  }
  Job("J1", "PUMP", "NEW", "2025-03-04");
  Line(901, "J1", 10, 1, 1, "");
  Line(902, "J1", 15, 2, 1, "");
  testing_support::TModalScript modal;
  std::string footer, band;
  // Runs while the analysis screen is open and copies its texts out, since the checks after the
  // click come when the screen has been closed.
  modal.On<service::TfrmAssetAnalyscreen>([&](service::TfrmAssetAnalyscreen& screen) {
    band = screen.grdHistory->Bands(0).Caption;
    footer = screen.grdHistory->FooterText(screen.grdHistory->ColumnByFieldName("VALUES"));
    EXPECT_EQ(screen.grdHistory->ColumnByFieldName("VALUES")->Caption(), "Job Value");
    // The row number is in the data but gets no column in the grid.
    EXPECT_EQ(screen.grdHistory->ColumnByFieldName("UniqueNo"), nullptr);
    screen.btnClose->Click();
  });
  form->History->Click();
  EXPECT_EQ(band, "Asset History Analysis Report");
  // One job with lines of 10 and 15 gives the total of 25.
  EXPECT_EQ(footer, "25.00");
  // The rows belong to the asset screen, so they are still there after the analysis has closed.
  EXPECT_EQ(form->mdHistory.RecordCount(), 1);
}

// ---- the service history report

class HistoryReport : public AssetHistory {
 protected:
  // J1 and J2 share asset A1 and differ in status, J3 has a status that no tick box covers, and J4
  // points to an asset that does not exist.
  void SetUp() override {
    AssetHistory::SetUp();
    for (const char* id : {"A1", "B2", "C3"}) AddAsset(id);
    Job("J1", "A1", "New", "2025-01-01");
    Job("J2", "A1", "CLOSED", "2025-02-01");
    Job("J3", "B2", "Template", "2025-03-01");
    Job("J4", "ZZ", "NEW", "2025-03-01");  // names no asset
  }
  // Runs the report as the OK button does, redirected to a PDF file, and returns the text of that
  // file. The handler refers to this call's local path, so every call has to set it again before
  // printing.
  std::string Print(service::TfrmAssHistory& form) {
    const std::string pdf = Dbs().Folder() + "/history.pdf";
    form.OnPrinting = [&](rpt::TppReport& r) {
      EXPECT_EQ(r.PrintSetup.Orientation, static_cast<int>(rpt::TppOrientation::poLandscape));
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf);
    };
    form.btnOkClick();
    return PdfText(pdf);
  }
};

// Equal ids are a valid range: with C3 in both boxes OK stays enabled. Choosing B2 as To gives the
// first of the two warnings, and the typed B gives the second.
TEST_F(HistoryReport, ToBeforeFromDisablesOkUntilTheOrderIsRight) {
  auto* form = ui::Create<service::TfrmAssHistory>(&ui::Application());
  EXPECT_EQ(form->cmbFrom->Text(), "A1");
  EXPECT_EQ(form->cmbTo->Text(), "C3");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The To Service ID must be greater than From Service ID", ui::mrOk).Times(2);
  form->cmbFrom->UserSelect(2);
  EXPECT_TRUE(form->btnOk->Enabled());
  form->cmbTo->UserSelect(1);
  EXPECT_FALSE(form->btnOk->Enabled());
  form->cmbTo->UserSelect(2);
  EXPECT_TRUE(form->btnOk->Enabled());
  // A typed id that is not in the list comes before every id: as "To" it warns, as "From" it never does.
  form->cmbTo->UserReplaceText("B");
  EXPECT_FALSE(form->btnOk->Enabled());
  form->cmbFrom->UserReplaceText("A");
  EXPECT_TRUE(form->btnOk->Enabled());
  form->Free();
}

TEST_F(HistoryReport, NoTickedStatusListsEveryJobOfTheRange) {
  auto* form = ui::Create<service::TfrmAssHistory>(&ui::Application());
  form->FormShow();
  // The boxes start ticked once the form has been shown, which is why FormShow is called by hand
  // here.
  for (ui::TCheckBox* box : form->StatusBoxes) EXPECT_TRUE(box->Checked());
  std::string text = Print(*form);
  EXPECT_NE(text.find("Service History Report"), std::string::npos) << text;
  EXPECT_NE(text.find("Job J1"), std::string::npos) << text;
  EXPECT_NE(text.find("Job J2"), std::string::npos) << text;
  // With every box ticked the Template job is still missing; it appears below when none is ticked,
  // because then the status is not checked at all.
  EXPECT_EQ(text.find("Job J3"), std::string::npos) << text;
  EXPECT_EQ(text.find("Job J4"), std::string::npos) << text;

  for (ui::TCheckBox* box : form->StatusBoxes) box->SetChecked(false);
  text = Print(*form);
  EXPECT_NE(text.find("Job J3"), std::string::npos) << text;
  EXPECT_NE(text.find("Job J1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Job J4"), std::string::npos) << text;

  // The stored status is CLOSED in capitals, so finding J2 also shows that letter case does not
  // matter. The range is narrowed to A1 alone at the same time.
  form->StatusBoxes[5]->SetChecked(true);  // Closed
  form->cmbFrom->SetText("A1");
  form->cmbTo->SetText("A1");
  text = Print(*form);
  EXPECT_NE(text.find("Job J2"), std::string::npos) << text;
  EXPECT_EQ(text.find("Job J1"), std::string::npos) << text;
  EXPECT_EQ(text.find("B2"), std::string::npos) << text;
  form->Free();
}

// ---- service defaults

TEST_F(AssetHistory, CloseLeavesTheStoredHeaderAndSaveMakesTheOneRow) {
  // Saving into an empty table makes the row. The query joins the header, two columns that must
  // stay null and the row count into one value, so a second row or a stray default would show.
  testing_support::TModalScript modal;
  modal.On<service::Tfrmreminder>([](service::Tfrmreminder& w) {
    w.memHeader->UserReplaceText("Dear customer");
    w.btnSaveClose->Click();
  });
  service::ShowServiceDefaults();
  EXPECT_EQ(Value("select cast(HEADER as varchar(50)) || '|' || coalesce(REMID, '-') || '|' || "
                  "coalesce(cast(SUMMARY as varchar(10)), '-') || '|' || count(*) over () from REMINDER"),
            "Dear customer|-|-|1");

  // The second opening starts from the stored header, changes both memos and leaves by Close; the
  // header must keep its old text and the footer stay null.
  testing_support::TModalScript again;
  again.On<service::Tfrmreminder>([](service::Tfrmreminder& w) {
    EXPECT_EQ(w.memHeader->Text(), "Dear customer");
    w.memHeader->UserReplaceText("Changed");
    w.memFooter->UserReplaceText("Regards");
    w.btnClose->Click();
  });
  service::ShowServiceDefaults();
  EXPECT_EQ(Value("select cast(HEADER as varchar(50)) || coalesce(cast(FOOT as varchar(50)), '-') from REMINDER"),
            "Dear customer-");
}

// ---- the menu

TEST_F(AssetHistory, TheServiceMenuCommandsOpenTheirWindows) {
  service::InstallServiceCommands();
  for (const char* item : {"mnuAssetsEvents", "AssetHistoryReport1", "ServiceSetup1"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
  // Both windows are modal and would wait for a user, so each is cancelled as it opens. The asset
  // screen is not modal and is looked up afterwards.
  testing_support::TModalScript modal;
  modal.OnClass("TfrmAssHistory", [](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
  modal.OnClass("Tfrmreminder", [](ui::TForm& form) { form.SetModalResult(ui::mrCancel); });
  (*shell::FindMenuCommand("AssetHistoryReport1"))(nullptr);
  (*shell::FindMenuCommand("ServiceSetup1"))(nullptr);
  (*shell::FindMenuCommand("mnuAssetsEvents"))(nullptr);
  EXPECT_NE(coreui::TVyxForm::FindInstance<service::TfrmAsset>(), nullptr);
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmAssHistory", "Tfrmreminder"}));
  // Registered commands outlive a test, so these are taken out again for the tests that follow.
  for (const char* item : {"mnuAssetsEvents", "AssetHistoryReport1", "ServiceSetup1"}) shell::UnregisterMenuCommand(item);
}

}  // namespace
