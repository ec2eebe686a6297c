/*
 * Runs the supplier picker, history and document forms against a test database and checks what
 * they show and store. The SupplierDialogs fixture puts in the suppliers Acme and Zed, so that a
 * test can act on one and see that rows of the other stay out of it. Each test inserts its rows by
 * SQL before it opens the form, then reads the form's queries and controls. A modal form blocks
 * its caller, so the script that works its buttons is registered before the call that opens it.
 */
#include "areas/purchasing/suppliers/supp_dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>

#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "areas/shell/mainwin/app_main.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;
namespace fs = std::filesystem;

// A private data folder, so that the attachment folder of the mail program lies inside the test's own.
class TempDataHome {
 public:
  // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
  // array and not a pointer to a literal. The result points into that array and is copied into
  // root_ before the array goes out of scope.
  TempDataHome() {
    char pattern[] = "/tmp/brul-supphis-XXXXXX";
    root_ = ::mkdtemp(pattern);
    const char* old = std::getenv("XDG_DATA_HOME");
    // The old value is copied at once, because the setenv below may invalidate the pointer that
    // getenv returned. hadOld_ keeps a variable that was set to an empty string apart from one
    // that was not set.
    if (old) old_ = old, hadOld_ = true;
    ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
  }
  ~TempDataHome() {
    if (hadOld_)
      ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    // With an error_code, remove_all reports a failed removal instead of throwing it; an exception
    // that left this destructor would end the test program.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_, old_;
  bool hadOld_ = false;
};

void WriteFile(const fs::path& path, const std::string& text = "x") {
  // The unnamed stream closes at the end of this statement, so the text is in the file when the
  // function returns. The parent folder must exist already, since ofstream does not create
  // folders.
  std::ofstream(path) << text;
}

class SupplierDialogs : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    AddSupplier("Zed");
  }
};

TEST_F(SupplierDialogs, ThePickerRefusesAnEmptyNameAndStaysOpen) {
  auto modal = std::make_unique<testing_support::TModalScript>();
  testing_support::TScriptedDialogs dialogs;
  // Queued before the picker opens, because the warning comes up inside the first click on
  // btnSelect, while Execute is still running.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "A Supplier must be selected.", ui::mrOk);
  bool stayedOpen = false;
  modal->On<TfrmSelectSupplier>([&stayedOpen](TfrmSelectSupplier& picker) {
    picker.edtSupplier->SetText("   ");
    picker.btnSelect->Click();
    // Read straight after the refused click: a modal form whose result is still mrNone goes on
    // running, so the same handler can enter "Zed" and try again.
    stayedOpen = picker.ModalResult() == ui::mrNone;
    picker.edtSupplier->SetText("Zed");
    picker.btnSelect->Click();
  });
  TSelectSupplierResult result = TfrmSelectSupplier::Execute("Acme");
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(result.Selected);
  EXPECT_EQ(result.SupplierName, "Zed");

  // The first script is destroyed before the second is built. Assigning the new one directly would
  // construct it while the old one was still alive.
  modal.reset();
  modal = std::make_unique<testing_support::TModalScript>();
  modal->On<TfrmSelectSupplier>([](TfrmSelectSupplier& picker) { picker.btnCancel->Click(); });
  EXPECT_FALSE(TfrmSelectSupplier::Execute("Acme").Selected);
}

// Of the five payments, CHQ2 is reversed, CHQ4 is not paid and CHQ5 belongs to Zed, which leaves
// CHQ1 and CHQ3.
TEST_F(SupplierDialogs, HistoryLeavesOutReversedPaymentsAndNamesItsGrids) {
  // REVERSED is NULL here and has to count as not reversed. In SQL a bare comparison with NULL is
  // neither true nor false, so a simple REVERSED <> 'T' would lose this row.
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, SUPPLIER, PAYREF, PDDATE, TOTAL) "
       "VALUES (1, 10, 'T', NULL, 'Acme', 'CHQ1', '2026-01-05', 100)");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, SUPPLIER, PAYREF, PDDATE, TOTAL) "
       "VALUES (2, 11, 'T', 'T', 'Acme', 'CHQ2', '2026-01-06', 200)");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, SUPPLIER, PAYREF, PDDATE, TOTAL) "
       "VALUES (3, 12, 'T', 'F', 'Acme', 'CHQ3', '2026-01-07', 300)");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, SUPPLIER, PAYREF, PDDATE, TOTAL) "
       "VALUES (4, 13, 'F', 'F', 'Acme', 'CHQ4', '2026-01-08', 400)");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, SUPPLIER, PAYREF, PDDATE, TOTAL) "
       "VALUES (5, 14, 'T', 'F', 'Zed', 'CHQ5', '2026-01-09', 500)");
  Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE, DESCRIP, CDATE) VALUES (1, 'Supplier', 'Acme', 'Call', "
       "'Rang them', '2026-01-01')");
  // Same reference but another SOURCE, so that a notes query that matched on the name alone would
  // count two.
  Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE) VALUES (2, 'Customer', 'Acme', 'Call')");
  TfrmSuppHis::ShowHistory("Acme");
  auto* his = coreui::TVyxForm::FindInstance<TfrmSuppHis>();
  ASSERT_NE(his, nullptr);
  EXPECT_EQ(his->Caption(), "History for Acme");
  std::vector<std::string> refs;
  for (his->qryExpenses.First(); !his->qryExpenses.Eof(); his->qryExpenses.Next())
    refs.push_back(his->qryExpenses.FieldByName("PAYREF").AsString());
  // CHQ3 is dated 7 January and CHQ1 5 January, so the later payment comes first although it was
  // inserted later.
  EXPECT_EQ(refs, (std::vector<std::string>{"CHQ3", "CHQ1"}));
  EXPECT_EQ(his->qryNotes.RecordCount(), 1);
  EXPECT_EQ(his->grdExpenses->Bands(0).Caption, "Expenses for (Acme)");
  EXPECT_FALSE(his->grdExpenses->ColumnByFieldName("EXPENSENO")->Visible());
  TfrmSuppHis::ShowHistory("Zed");  // an open history only comes to the front
  EXPECT_EQ(his->Caption(), "History for Acme");
}

TEST_F(SupplierDialogs, TheAttachmentButtonShowsOnlyForFilesThatAreThere) {
  // Must come before GetAttachmentFolder, which is expected to answer from the changed
  // environment, and must live until the form has looked for its files.
  TempDataHome home;
  const std::string root = shell::TEmailUtils::GetAttachmentFolder();
  fs::create_directories(fs::path(root) / "abcdef");
  WriteFile(fs::path(root) / "abcdef" / "order.pdf");
  // The arguments come as folder, then attached, but are bound the other way round to follow the
  // ATTACHED, FOLDERID order of the column list.
  auto mail = [this](int id, const std::string& folder, const std::string& attached, const std::string& time) {
    Exec("INSERT INTO MAILFILES_SUPP (UNIID, SUPPNAME, RECEIVED, SENT, DELETED, HASIMPORT, ATTACHED, FOLDERID, "
         "SUBJECT, MAILBODY, RECIPIENTS, CCTO, CREATETIME) VALUES (?, 'Acme', 'F', 'T', 'F', 'F', ?, ?, 'PO', "
         "'<p>Hello<script>alert(1)</script><img src=\"http://tracker.example/p.gif\"></p>', 'a@x', 'b@x', ?)",
         {base::Variant(id), base::Variant(attached), base::Variant(folder), base::Variant(time)});
  };
  // The times fall from mail 1 to mail 3, which gives the order that First and the two calls of
  // Next below rely on: missing folder, files present, not marked.
  mail(1, "missing", "T", "2026-01-03");
  mail(2, "abcdef", "T", "2026-01-02");
  mail(3, "abcdef", "F", "2026-01-01");
  // Marked both received and sent, and without a CREATETIME; the count of 3 below shows that the
  // history leaves it out.
  Exec("INSERT INTO MAILFILES_SUPP (UNIID, SUPPNAME, RECEIVED, SENT, DELETED, HASIMPORT) VALUES (4, 'Acme', 'T', 'T', 'F', 'F')");
  TfrmSuppHis::ShowHistory("Acme");
  auto* his = coreui::TVyxForm::FindInstance<TfrmSuppHis>();
  ASSERT_EQ(his->qryEmails.RecordCount(), 3);
  his->qryEmails.First();
  EXPECT_FALSE(his->btnAttachments->Visible());  // its folder is missing
  EXPECT_EQ(his->lblTo->Caption(), "To: a@x");
  EXPECT_EQ(his->lblCc->Caption(), "Cc: b@x");
  EXPECT_TRUE(his->hvBody->ReadOnly());
  EXPECT_EQ(his->hvBody->Html().find("alert"), std::string::npos);
  EXPECT_EQ(his->hvBody->Html().find("tracker.example"), std::string::npos);
  EXPECT_NE(his->hvBody->PlainText().find("Hello"), std::string::npos);
  his->qryEmails.Next();
  EXPECT_TRUE(his->btnAttachments->Visible());
  EXPECT_EQ(his->Attachments, std::vector<std::string>{"order.pdf"});
  ASSERT_EQ(his->pmAttachments->Items()->Count(), 1);
  // Mail 3 names the same existing folder as mail 2, so the 'F' in ATTACHED is what hides the
  // button.
  his->qryEmails.Next();
  EXPECT_FALSE(his->btnAttachments->Visible());  // not marked as attached
}

TEST_F(SupplierDialogs, TheDocumentListKeepsTheSupplierNameAsItsKey) {
  auto* docs = ui::Create<TfrmSuppDoc>(&ui::Application());
  // Inserted ahead of 'A site', which must nevertheless head the list, so the list does not follow
  // the order of insertion.
  Exec("INSERT INTO SUPPDOC (SUPPDOC_ID, SUPPID, DESCRIPT, DIREC, SUPPDOC_DOCTYPE) VALUES (1, 'Acme', 'b terms', '/t', 1)");
  Exec("INSERT INTO SUPPDOC (SUPPDOC_ID, SUPPID, DESCRIPT, DIREC, SUPPDOC_DOCTYPE) VALUES (2, 'Acme', 'A site', 'http://a', 2)");
  Exec("INSERT INTO SUPPDOC (SUPPDOC_ID, SUPPID, DESCRIPT, DIREC, SUPPDOC_DOCTYPE) VALUES (3, 'Zed', 'Other', '/o', 1)");
  docs->SetRecordKey("Acme");
  db::TQuery& list = docs->GetListQuery();
  ASSERT_EQ(list.RecordCount(), 2);
  list.First();
  EXPECT_EQ(list.FieldByName("DESCRIPT").AsString(), "A site");
  docs->DeleteAllDocuments();
  // Three documents less the two of Acme leave the one of Zed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPDOC"), 1);
  docs->Free();
}

}  // namespace
}  // namespace purch_test
