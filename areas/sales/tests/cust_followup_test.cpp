/*
 * Prints the follow-up report from its screen into a PDF file and checks the page orientation and
 * the text that comes out. The test places job notes on and around the edges of a date range,
 * opens the screen, fills in the dates and clicks OK. A printing hook set before the click
 * redirects the output to the file, which is read as soon as the click returns.
 */
#include "areas/sales/customers/cust_followup.h"

#include <gtest/gtest.h>

#include "areas/sales/tests/cust_fixture.h"
#include "platform/report/report.h"
#include "testing/pdf_text.h"

namespace {

using testing_support::PdfText;

class FollowUp : public cust_test::CustMaster {};

TEST_F(FollowUp, PrintsTheJobNotesOfBothDaysOnLandscapeA4) {
  auto note = [&](int id, const char* source, const char* status, const char* descrip, const char* when) {
    Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, STATUS, NOTETYPE, DESCRIP, JOBNO, NOTES, NDATE, CDATE) "
         "VALUES (?, ?, ?, 'Call', ?, 'J100', 'Ring back about the quote', ?, '2026-02-01')",
         {base::Variant(id), base::Variant(std::string(source)), base::Variant(std::string(status)),
          base::Variant(std::string(descrip)), base::Variant(std::string(when))});
  };
  // Notes 1 and 2 lie on the two ends of the range 1 to 8 March, note 3 is one day past it, and
  // note 4 is inside it but has another source.
  note(1, "Job", "Open", "FirstDayNote", "2026-03-01 00:00:00");
  note(2, "Job", "Closed", "ToDayMidnightNote", "2026-03-08 00:00:00");
  note(3, "Job", "Open", "DayAfterNote", "2026-03-09 00:00:00");
  note(4, "Customer", "Open", "CustomerNote", "2026-03-02 00:00:00");
  sales::ShowFollowUpReport();
  // ShowFollowUpReport hands back no pointer, so the open form is looked up among the
  // application's components.
  sales::TfrmFollowUp* form = nullptr;
  for (int i = 0; i < ui::Application().ComponentCount(); ++i)
    if (auto* f = dynamic_cast<sales::TfrmFollowUp*>(ui::Application().Components(i))) form = f;
  ASSERT_NE(form, nullptr);
  form->dtpFrom->SetDateTime(base::EncodeDate(2026, 3, 1));
  form->dtpTo->SetDateTime(base::EncodeDate(2026, 3, 8));
  const std::string pdf = Dbs().Folder() + "/followup.pdf";
  bool landscape = false;
  // The report object is only reachable here, so the orientation is noted in the hook and checked
  // after the click.
  form->OnPrinting = [&](rpt::TppReport& r) {
    landscape = r.PrintSetup.Orientation == static_cast<int>(rpt::TppOrientation::poLandscape);
    r.DeviceType = "PDFFile";
    r.SetTextFileName(pdf);
  };
  form->btnOk->Click();
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(landscape);
  EXPECT_NE(text.find("Follow-Up Report"), std::string::npos) << text;
  EXPECT_NE(text.find("FirstDayNote"), std::string::npos) << text;
  EXPECT_NE(text.find("ToDayMidnightNote"), std::string::npos) << text;
  EXPECT_NE(text.find("Ring back about the quote"), std::string::npos) << text;
  EXPECT_NE(text.find("Responsible"), std::string::npos) << text;
  // These absences mean something only because the finds above show that the PDF text was
  // readable.
  EXPECT_EQ(text.find("DayAfterNote"), std::string::npos) << text;
  EXPECT_EQ(text.find("CustomerNote"), std::string::npos) << text;
  form->Release();
  ui::Application().ProcessMessages();
}

}  // namespace
