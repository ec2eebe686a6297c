// The financial transfer's settings and its dialog, and the AP, AR and bank deposit transfer screens, headless
// against a fresh company database: lists, exports through the grid output window, and the flagging run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "areas/ledger/ledger_commands.h"
#include "areas/ledger/transfer/ap_ar_inv_trans.h"
#include "areas/ledger/transfer/gl_trf_settings.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
using ui::TMsgDlgType;

// Each test fills the company tables through the helpers, opens a settings dialog or transfer
// screen, and then reads the screen's list, the exported file or the tables. Message boxes and
// file pickers are answered from `dialogs_`, and modal windows by a TModalScript handler, so an
// answer has to be set up before the action that opens the window.
class FinTransfer : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The output window keeps its layouts in the registry of the system database.
    sys_ = std::make_unique<core_test::TConnectedSysDB>(Dbs());
    // Both settings objects are program-wide copies of GLSETUP. They are dropped here so that each
    // test reads the row it writes itself.
    FreeGLTrfSettings();
    core::FreeLedgerSettings();
  }
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    // The forms are freed first, while the databases they use are still open. Then the cached
    // settings go, then the system database, and last the base fixture, in the reverse of the
    // order in SetUp.
    FreeGLTrfSettings();
    core::FreeLedgerSettings();
    sys_.reset();
    CodesTest::TearDown();
  }
  // The defaults, 'M' with 'F', are the combination under which the settings dialog shows its
  // receivables group. The transfer columns are left null, so a test sees the program's own
  // defaults unless it sets them.
  void Setup(const std::string& ledgerType = "M", const std::string& arOption = "F") {
    Exec("insert into GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION) values (1, 12, ?, ?)",
         {ledgerType, arOption});
  }
  // A GL type reaches its cross reference in two steps: GLACCTASSIGN gives the account for the
  // type, and GLSTRUCTURE gives that account's GL_XREF. Both rows are needed for a screen to fill
  // its two account columns.
  void Assign(const std::string& glType, const std::string& account, const std::string& xref) {
    Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, GL_XREF) values (?, ?, ?, ?)",
         {++keys_, account, "Account " + account, xref});
    Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (?, ?, ?)", {++keys_, account, glType});
  }
  void SupplierInvoice(double uno, const std::string& invNo, double amount, const std::string& table = "SUPPINV",
                       base::Variant transferred = base::Variant::Null()) {
    // The two supplier invoice tables name their rate column differently, so the name has to
    // follow the table.
    const std::string rate = table == "SUPPINV" ? "SUPPINV_CURRATE" : "SUPPINV_REV_CURRATE";
    // The rate is fixed at 2 and the foreign amount at half the amount, so 250 is stored with 125.
    // Adding `uno` days to the invoice date gives each document a date of its own, in the order of
    // the numbers.
    Exec("insert into " + table + " (UNO, SUPPNAME, INVNO, INVDATE, DUEDATE, AMOUNT, FCAMOUNT, CURCODE, " + rate +
             ", TRANSFER_DT) values (?, 'Acme', ?, ?, ?, ?, ?, 'USD', 2, ?)",
         {uno, invNo, base::EncodeDate(2024, 3, 1) + uno, base::EncodeDate(2024, 3, 31), amount, amount / 2,
          transferred});
  }
  void ArInvoice(double refNo, const std::string& status, double amount) {
    // The cast to int matters for the text columns: to_string on a double would give "10.000000"
    // instead of "10".
    Exec("insert into INVOICE (REFNO, JOBNO, SUBNO, INVUNINO, STATUS, INVDATE, AMOUNT, CUSTNAME) values (?, 'J1', ?, "
         "?, ?, ?, ?, 'Acme')",
         {refNo, std::to_string(static_cast<int>(refNo)), "INV" + std::to_string(static_cast<int>(refNo)), status,
          base::EncodeDate(2024, 3, 1) + refNo, amount});
  }
  // Reads the screen's query directly, so the expected values also fix the order of the rows, and
  // a field can be checked even when its column is hidden.
  std::vector<std::string> Listed(TfrmAPARInvTrans& s, const std::string& field) {
    std::vector<std::string> values;
    for (s.qryTrans.First(); !s.qryTrans.Eof(); s.qryTrans.Next())
      values.push_back(s.qryTrans.FieldByName(field).AsString());
    return values;
  }
  // Runs the output of the screen: the output window exports a CSV (when a file is given) and closes.
  void Output(TfrmAPARInvTrans& s, const std::string& csv = {}) {
    TModalScript modals;
    modals.On<coreui::TFrmGridOutput>([&](coreui::TFrmGridOutput& f) {
      // The proposed name is taken before the export, while it is still what the screen handed to
      // the output window.
      proposed_ = f.ExportFileName();
      if (!csv.empty()) {
        // The save dialog's answer has to be queued before ExportTo, which opens that dialog. The
        // request is kept so that a test can check the name and folder it was offered.
        dialogs_.ExpectSaveFile(csv);
        f.ExportTo("csv");
        saveRequest_ = dialogs_.LastFileRequest();
      }
      f.SetModalResult(ui::mrOk);
    });
    // Returns after the output window has closed and any question about flagging has been
    // answered, so callers must queue that answer before calling Output.
    s.btnOutputClick();
  }
  // Gives the CSV's header line. A file that cannot be opened gives an empty string, so a check
  // that a caption is absent needs a check beside it that another one is present.
  static std::string FirstLine(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
  }
  std::string Csv() { return Dbs().Folder() + "/export.csv"; }

  std::unique_ptr<core_test::TConnectedSysDB> sys_;
  TScriptedDialogs dialogs_;
  std::string proposed_;
  ui::TFileDialogRequest saveRequest_;
  // Shared by the two tables Assign writes to: the first call uses 1 and 2, the next 3 and 4.
  double keys_ = 0;
};

// ---- settings

TEST_F(FinTransfer, NullTransferColumnsReadTheirDefaultsAndListTypesReadBackFromTheirCodes) {
  Setup();
  auto s = core::TTableRowObj::Create<TGLTrfSettingsObj>();
  EXPECT_EQ(s->GetColumnString(TGLTrfSettingsObj::colArLineItemId), "xxx");
  EXPECT_EQ(s->GetColumnString(TGLTrfSettingsObj::colArInclAddr), "F");
  EXPECT_EQ(s->GetColumnString(TGLTrfSettingsObj::colApInclAddr), "F");
  EXPECT_EQ(s->GetColumnString(TGLTrfSettingsObj::colDrCrMethod), "T");
  EXPECT_EQ(s->GetColumnString(TGLTrfSettingsObj::colFilePath), "");
  // With a folder set, the file name is joined to it by a separator, as the receivables export
  // test shows.
  EXPECT_EQ(s->TransferFile("GLTransfer"), "GLTransfer") << "a blank folder proposes the bare name";

  struct TCase {
    const char* Code;
    int Value;
  };
  // An unknown or blank code falls back to 0, the same as 'P'. The comparison respects case, so
  // "m" gives 0 while "M" gives 1.
  for (const TCase& c : {TCase{"P", 0}, {"M", 1}, {"W", 2}, {"D", 3}, {"X", 0}, {"", 0}, {"m", 0}})
    EXPECT_EQ(TGLTrfSettingsObj::ListTypeOfCode(c.Code), c.Value) << c.Code;
  db::TMemData types;
  TGLTrfSettingsObj::FillListTypes(types, "CODE", "DESCR");
  std::string listed;
  for (types.First(); !types.Eof(); types.Next())
    listed += types.FieldByName("CODE").AsString() + "=" + types.FieldByName("DESCR").AsString() + " ";
  EXPECT_EQ(listed, "P=Period M=Month W=Week D=Day ");
  EXPECT_EQ(TGLTrfSettingsObj::ListTypeFromCaption(2), "From Week of:");
  // Filling again replaces the rows.
  TGLTrfSettingsObj::FillListTypes(types, "CODE", "DESCR");
  EXPECT_EQ(types.RecordCount(), 4);
}

TEST_F(FinTransfer, TheDialogShowsTheArGroupInConfigurationZeroOnlyAndClosingUnchangedSavesNothing) {
  struct TCase {
    const char *LedgerType, *ArOption;
    bool ArGroup;
  };
  Setup();
  // Fills two of the transfer columns and leaves the address option null, which lets the last
  // check tell a read default from a written one.
  Exec("update GLSETUP set AR_TRANSFER_LINEITEMID = 'LINE9', FINTRANS_FILEPATH = '/x/out'");
  // Ledger type and receivables option must both match: 'M' with 'T' and 'G' with 'F' each hide
  // the group.
  for (const TCase& c : {TCase{"M", "F", true}, {"M", "T", false}, {"G", "F", false}}) {
    SCOPED_TRACE(std::string(c.LedgerType) + c.ArOption);
    Exec("update GLSETUP set LEDGERTYPE = ?, ML_AR_OPTION = ?", {c.LedgerType, c.ArOption});
    TModalScript modals;
    modals.On<TfrmGLTransferSettings>([&](TfrmGLTransferSettings& f) {
      EXPECT_EQ(f.GroupBoxAR->Visible(), c.ArGroup);
      EXPECT_EQ(f.edtARInvoiceLineItemID->Text(), "LINE9");
      EXPECT_EQ(f.dxButtonEditFILEPATH->Text(), "/x/out");
      EXPECT_FALSE(f.btnSave->Enabled());
      EXPECT_EQ(f.btnCancel->Caption(), "&Close");
      f.btnCancel->Click();
    });
    // The menu registry is program-wide. It is cleared and filled again on each pass, and cleared
    // once more at the end so that no other test inherits these commands.
    shell::ClearMenuCommands();
    InstallLedgerCommands();
    (*shell::FindMenuCommand("mnuGLTransferDefaults"))(nullptr);
    EXPECT_EQ(modals.Shown().size(), 1u);
  }
  // The option reads as 'F' when its column is null, so a needless save could have stored that
  // default. Finding null shows that opening and closing left the row alone.
  EXPECT_EQ(Text("select AR_TRANSFER_LINEITEMID || '|' || coalesce(AR_TRANSFER_INCLADDR, 'null') from GLSETUP"),
            "LINE9|null")
      << "nothing was written";
  shell::ClearMenuCommands();
}

TEST_F(FinTransfer, AnEditEnablesSaveAndSavingWritesTheIdAndFolderWithoutUndoingTheScreensOptions) {
  Setup();
  GetGLTrfSettings();  // the program-wide copy, read before a transfer screen saves its option
  // Changes the row behind the cached copy. If saving wrote that whole copy back, the method would
  // return to its default 'T' instead of staying 'N'.
  Exec("update GLSETUP set GL_TRANSFER_DRCRMETHOD = 'N'");
  TModalScript modals;
  modals.On<TfrmGLTransferSettings>([&](TfrmGLTransferSettings& f) {
    // Goes through the edit as a user's typing would, so that the change reaches the dialog and
    // enables Save.
    f.edtARInvoiceLineItemID->UserReplaceText("ITEM-7");
    EXPECT_TRUE(f.btnSave->Enabled());
    EXPECT_EQ(f.btnCancel->Caption(), "&Cancel");
    f.btnSave->Click();
    // Saving leaves the dialog open and puts it back in the unchanged state, which is why Close
    // still has to be clicked.
    EXPECT_FALSE(f.btnSave->Enabled());
    EXPECT_EQ(f.btnCancel->Caption(), "&Close");
    f.btnCancel->Click();
  });
  ShowGLTransferSettings();
  EXPECT_EQ(Text("select AR_TRANSFER_LINEITEMID || '|' || GL_TRANSFER_DRCRMETHOD from GLSETUP"), "ITEM-7|N");
}

TEST_F(FinTransfer, WithoutAGlsetupRowTheDialogOpensWithSaveEnabledAndSavingInsertsIt) {
  TModalScript modals;
  modals.On<TfrmGLTransferSettings>([&](TfrmGLTransferSettings& f) {
    // With no row to read, the dialog counts as changed from the start, so the defaults can be
    // saved without an edit.
    EXPECT_TRUE(f.btnSave->Enabled());
    EXPECT_EQ(f.btnCancel->Caption(), "&Cancel");
    EXPECT_EQ(f.edtARInvoiceLineItemID->Text(), "xxx");
    f.btnSave->Click();
    f.btnCancel->Click();
  });
  ShowGLTransferSettings();
  // One string checks three things: a single row was inserted, and it holds the defaults 'xxx' and
  // 'T'. With one row, max() simply returns that row's value.
  EXPECT_EQ(Text("select count(*) || '|' || max(AR_TRANSFER_LINEITEMID) || '|' || max(GL_TRANSFER_DRCRMETHOD) from "
                 "GLSETUP"),
            "1|xxx|T");
}

TEST_F(FinTransfer, TheFolderMustLieUnderTheProgramFolderByItsLeadingCharacters) {
  Setup();
  std::string program = os::ProgramFolder();
  // The picker returns folders without a closing separator, so the program folder itself would not
  // match if it were kept.
  program.pop_back();  // without its separator
  auto* f = static_cast<TfrmGLTransferSettings*>(coreui::ShowSettingsForm<TfrmGLTransferSettings>());
  EXPECT_EQ(f->dxButtonEditFILEPATH->ButtonCount(), 1);
  struct TCase {
    std::string Chosen;
    bool Kept;
  };
  const TCase cases[] = {
      {program + "/exports", true},
      {program, true},
      {program + "2/elsewhere", true},  // a sibling whose name begins with the program folder's passes
      {"/tmp/outside", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Chosen);
    // A known text in the field separates the outcomes: an accepted folder replaces it, a refused
    // one empties it, and a cancelled picker leaves it in place.
    f->dxButtonEditFILEPATH->SetText("before");
    dialogs_.ExpectFolder(c.Chosen);
    if (!c.Kept)
      dialogs_.Expect(TMsgDlgType::mtError,
                      "Error: The selected folder must be part of the main Vyx Manufacturing folder.", ui::mrOk);
    f->dxButtonEditFILEPATH->UserClickButton(0);
    EXPECT_EQ(f->dxButtonEditFILEPATH->Text(), c.Kept ? c.Chosen : "");
  }
  // A cancelled picker changes nothing.
  f->dxButtonEditFILEPATH->SetText("before");
  dialogs_.ExpectFolder("", false);
  f->dxButtonEditFILEPATH->UserClickButton(0);
  EXPECT_EQ(f->dxButtonEditFILEPATH->Text(), "before");
  // This form was opened without a modal loop, so the test frees it itself.
  f->Free();
}

// ---- AP, AR and bank deposit lists

TEST_F(FinTransfer, ASupplierCreditMemoListsPositiveUnderCreditMemosNegativeUnderAllAndNotUnderInvoices) {
  Setup();
  Assign("APTRANSFER", "2100", "X-2100");
  SupplierInvoice(1, "CM-1", -100);
  // This row goes into the second supplier table, so the lists below also show that the screen
  // reads both tables as one.
  SupplierInvoice(2, "INV-2", 250, "SUPPINV_REV");
  TfrmAPInvTrans* s = TfrmAPARInvTrans::ShowScreen<TfrmAPInvTrans>();
  EXPECT_EQ(s->Caption(), "AP Voucher Transfer");
  EXPECT_EQ(s->rbtTransferred->Caption(), "Transferred AP Vouchers");
  EXPECT_EQ(s->rgInvoiceCMFilter->ItemIndex(), TfrmAPARInvTrans::fiAll);
  EXPECT_EQ(Listed(*s, "TOT_AMT"), (std::vector<std::string>{"-100", "250"}));
  // In this list DEFGL_VYX holds the assigned account and DEFGL_XREF its cross reference.
  EXPECT_EQ(Listed(*s, "DEFGL_VYX"), (std::vector<std::string>{"2100", "2100"}));
  EXPECT_EQ(Listed(*s, "DEFGL_XREF"), (std::vector<std::string>{"X-2100", "X-2100"}));
  // The stored rate is 2, so its inverse is 1 / 2 = 0.5.
  EXPECT_EQ(Listed(*s, "CURR_RATE_INVERSE"), (std::vector<std::string>{"0.5", "0.5"}))
      << "the rate of a reversal row is its own column's";
  s->rgInvoiceCMFilter->UserSelect(TfrmAPARInvTrans::fiCreditMemos);
  // The stored -100 is shown as 100 once the list holds credit memos alone, and its foreign amount
  // of -50 turns to 50 with it.
  EXPECT_EQ(Listed(*s, "TOT_AMT"), (std::vector<std::string>{"100"}));
  EXPECT_EQ(Listed(*s, "FX_TOT_AMT"), (std::vector<std::string>{"50"}));
  // The filter also sets the word the export's file name is built from, so the file says which
  // documents it holds.
  EXPECT_EQ(s->FileWord, "APCreditMemo");
  s->rgInvoiceCMFilter->UserSelect(TfrmAPARInvTrans::fiInvoices);
  EXPECT_EQ(Listed(*s, "INV_NO"), (std::vector<std::string>{"INV-2"}));
  EXPECT_EQ(s->FileWord, "APVoucher");
  // The AP list shows the PO numbers and addresses and none of the AR-only columns.
  EXPECT_TRUE(s->Column("PONUM")->Visible());
  EXPECT_TRUE(s->Column("XADD1")->Visible());
  // FX_TOT_AMT was read from the query above although its column is hidden here: visibility
  // affects the grid and the export, not the data.
  for (const char* field : {"CUSTPO", "DEFQTY", "SONUM", "DESCRIPTION", "TRANSFER_DT", "FX_TOT_AMT"})
    EXPECT_FALSE(s->Column(field)->Visible()) << field;
}

TEST_F(FinTransfer, TheReadyArCreditMemoListProposesItsFileInTheFolderAndExportsNoCurrencyColumnsWithOneCurrency) {
  Setup();
  // The line item ID is set to a space because a null column would read as the default 'xxx' and
  // keep its column visible.
  Exec("update GLSETUP set FINTRANS_FILEPATH = ?, AR_TRANSFER_LINEITEMID = ' '", {Dbs().Folder()});
  Exec("insert into CURCODES (CURCODE, CURCODES_ACTIVE, DEFAULTCUR) values ('USD', 'T', 'Y')");
  Assign("ARTRANSFER", "1200", "X-1200");
  ArInvoice(10, "Credited", -40);
  ArInvoice(11, "Printed", 90);
  ArInvoice(12, "", 55);  // never printed: never listed
  TfrmARInvTrans* s = TfrmAPARInvTrans::ShowScreen<TfrmARInvTrans>();
  EXPECT_EQ(Listed(*s, "UNIQUENO"), (std::vector<std::string>{"10", "11"}));
  EXPECT_FALSE(s->Column("DEFLINEITEMID")->Visible()) << "a blank line item ID hides its column";
  s->rgInvoiceCMFilter->UserSelect(TfrmAPARInvTrans::fiCreditMemos);
  dialogs_.ExpectAny("Do you wish to flag these AR Vouchers as Transferred?", ui::mrNo);
  Output(*s, Csv());
  EXPECT_EQ(proposed_, Dbs().Folder() + "/ARCreditMemos_ReadyToTransfer");
  // The save dialog receives the proposal in two parts, the folder with a closing separator and
  // the bare name with the extension of the chosen format.
  EXPECT_EQ(saveRequest_.FileName, "ARCreditMemos_ReadyToTransfer.csv");
  EXPECT_EQ(saveRequest_.InitialDir, Dbs().Folder() + "/");
  const std::string header = FirstLine(Csv());
  EXPECT_EQ(header.find("FX Total"), std::string::npos) << header;
  EXPECT_EQ(header.find("Exchange Rate"), std::string::npos) << header;
  EXPECT_EQ(header.find("Line Item ID"), std::string::npos) << header;
  // This caption must be present, which also proves that the header was really read; the three
  // checks above would pass on an empty line as well.
  EXPECT_NE(header.find("\"SO No.\""), std::string::npos) << header;
  EXPECT_EQ(Number("select count(*) from INVOICE where TRANSFER_DT is not null"), 0) << "No flags nothing";

  // With a second active currency the four currency columns go with the export.
  Exec("insert into CURCODES (CURCODE, CURCODES_ACTIVE) values ('EUR', 'T')");
  // The list was loaded while one currency was active, so it has to be refreshed before the new
  // one can count.
  s->btnRefreshClick();
  dialogs_.ExpectAny("Do you wish to flag", ui::mrNo);
  Output(*s, Csv());
  const std::string multi = FirstLine(Csv());
  // The captions are searched with their quotes, so each must be a whole header cell and not part
  // of a longer one.
  for (const char* caption : {"FX Total", "Currency", "Exchange Rate", "Inv Exch Rate"})
    EXPECT_NE(multi.find(std::string("\"") + caption + "\""), std::string::npos) << caption << " in " << multi;
}

TEST_F(FinTransfer, YesStampsEachListedDocumentOnceAndRecordsThatAddressesWent) {
  Setup();
  Assign("APTRANSFER", "2100", "X-2100");
  SupplierInvoice(1, "A-1", 10);
  SupplierInvoice(2, "A-2", 20, "SUPPINV_REV");
  TfrmAPInvTrans* s = TfrmAPARInvTrans::ShowScreen<TfrmAPInvTrans>();
  SupplierInvoice(3, "A-3", 30);  // entered after the list was loaded: not flagged
  dialogs_.ExpectAny("Do you wish to flag these AP Vouchers as Transferred?", ui::mrYes);
  Output(*s);
  EXPECT_EQ(proposed_, "APVouchers_ReadyToTransfer") << "no folder: the bare name";
  // SUPPINV holds A-1 and A-3 by now, and just one of them is stamped: flagging follows the rows
  // loaded in the screen, not a fresh search.
  EXPECT_EQ(Number("select count(*) from SUPPINV where TRANSFER_DT is not null"), 1);
  EXPECT_EQ(Number("select count(*) from SUPPINV_REV where TRANSFER_DT is not null"), 1);
  // The payables option becomes 'T' because the addresses were shown. The receivables option was
  // null before, and joining a null would make the whole text null, so the 'F' shows that its
  // default was written along with it.
  EXPECT_EQ(Text("select AP_TRANSFER_INCLADDR || AR_TRANSFER_INCLADDR from GLSETUP"), "TF");
  EXPECT_EQ(Listed(*s, "INV_NO"), (std::vector<std::string>{"A-3"})) << "the flagged ones left the ready list";
  // A stamp is never overwritten.
  const std::string first = Text("select TRANSFER_DT from SUPPINV where UNO = 1");
  // Runs the screen's own flag statement a second time on a document that already has its stamp.
  core::ExecRoutineSql(s->GetFlagSQL("1"));
  EXPECT_EQ(Text("select TRANSFER_DT from SUPPINV where UNO = 1"), first);
}

TEST_F(FinTransfer, AFailingFlagStatementShowsItsMessageAndFlagsNothing) {
  Setup();
  Assign("APTRANSFER", "2100", "X-2100");
  SupplierInvoice(1, "A-1", 10);
  SupplierInvoice(2, "BAD", 20);
  Company().ExecuteImmediate("CREATE EXCEPTION E_TEST_NO_TRANSFER 'This voucher may not be transferred'");
  // The trigger refuses the update of one voucher, so the run fails on one document while the
  // other could have been stamped.
  Company().ExecuteImmediate(
      "CREATE TRIGGER SUPPINV_TEST_BU FOR SUPPINV BEFORE UPDATE AS BEGIN IF (NEW.INVNO = 'BAD') THEN EXCEPTION "
      "E_TEST_NO_TRANSFER; END");
  TfrmAPInvTrans* s = TfrmAPARInvTrans::ShowScreen<TfrmAPInvTrans>();
  dialogs_.ExpectAny("Do you wish to flag", ui::mrYes);
  dialogs_.Expect(TMsgDlgType::mtError, "This voucher may not be transferred", ui::mrOk);
  Output(*s);
  // A-1 on its own would pass the trigger, so a count of zero means that the flags are written
  // together or not at all.
  EXPECT_EQ(Number("select count(*) from SUPPINV where TRANSFER_DT is not null"), 0);
  EXPECT_EQ(Text("select coalesce(AP_TRANSFER_INCLADDR, 'null') from GLSETUP"), "null");
  // The failed run must not leave its transaction open, or later statements would run inside it.
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Listed(*s, "INV_NO").size(), 2u);
}

TEST_F(FinTransfer, TheTransferredListTakesWholeDaysAndTheBankDepositListItsOwnColumns) {
  Setup();
  Exec("insert into GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, GL_XREF) values (1, '1010', 'Bank', 'X-1010')");
  Exec("insert into BANKACCS (BANKCODE, DESCRIPT, GLACCOUNT) values ('CHK', 'Checking', '1010')");
  const auto deposit = [&](double uno, base::TDateTime stamp) {
    Exec("insert into DEPOSIT (UNO, BANKCODE, PAYDATE, AMOUNT, DESCRIPT, TRANSFER_DT) values (?, 'CHK', ?, ?, ?, ?)",
         {uno, base::EncodeDate(2024, 3, 20), uno * 100, "Slip " + std::to_string(static_cast<int>(uno)), stamp});
  };
  // The three stamps sit on the edges of March: the last minute of the 31st belongs to the range,
  // midnight of April 1 does not, and midnight of March 1 does.
  deposit(1, base::EncodeDateTime(2024, 3, 31, 23, 59, 0, 0));
  deposit(2, base::EncodeDateTime(2024, 4, 1, 0, 0, 0, 0));
  deposit(3, base::EncodeDateTime(2024, 3, 1, 0, 0, 0, 0));
  TfrmBankDepTrans* s = TfrmAPARInvTrans::ShowScreen<TfrmBankDepTrans>();
  // All three deposits are already stamped, so the ready list is empty. Output then stops at this
  // message and opens no window, which is why the button is clicked directly and not through the
  // Output helper.
  dialogs_.ExpectAny("There are no Bank Deposits to process.", ui::mrOk);
  s->btnOutputClick();
  // The dates are set before the switch to the transferred list, so that the list is loaded with
  // this range.
  s->dtFromDate->SetDate(base::EncodeDate(2024, 3, 1));
  s->dtThruDate->SetDate(base::EncodeDate(2024, 3, 31));
  s->rbtTransferred->UserClick();
  EXPECT_TRUE(s->dtFromDate->Visible());
  EXPECT_EQ(Listed(*s, "UNIQUENO"), (std::vector<std::string>{"1", "3"}));
  // Here the two account fields are filled the other way round from the payables list: DEFGL_VYX
  // carries the cross reference and DEFGL_XREF the account.
  EXPECT_EQ(Listed(*s, "DEFGL_VYX"), (std::vector<std::string>{"X-1010", "X-1010"}));
  EXPECT_EQ(Listed(*s, "DEFGL_XREF"), (std::vector<std::string>{"1010", "1010"}));
  EXPECT_TRUE(s->Column("TRANSFER_DT")->Visible());
  EXPECT_TRUE(s->Column("DESCRIPTION")->Visible());
  EXPECT_EQ(s->Column("DEFGL_VYX")->Caption(), "Debit Account");
  EXPECT_FALSE(s->rgInvoiceCMFilter->Visible());
  for (const char* field : {"INV_NO", "DUE_DT", "TERMS", "XADD1", "XEMAIL"})
    EXPECT_FALSE(s->Column(field)->Visible()) << field;
  // The transferred list only exports: nothing is asked and nothing changes.
  Output(*s);
  EXPECT_EQ(proposed_, "BankDeposits_Transferred");
  // For the transferred list the title also carries the date range, so a printed or exported list
  // shows which days it covers.
  EXPECT_EQ(s->ExportTitle(), "Bank Deposits (Previously Transferred) (2024-03-01-2024-03-31)");
}

TEST_F(FinTransfer, AMissingAssignmentOnlyWarnsAndTheMenuOpensOneScreenPerKind) {
  Setup();
  shell::ClearMenuCommands();
  InstallLedgerCommands();
  for (const char* item : {"mnuGLTransferDefaults", "mnuAPTransfer", "mnuARTransfer", "BankDepositTransfer1",
                           "mnuGLTransfer", "mnuAccountingConfiguration"})
    EXPECT_NE(shell::FindMenuCommand(item), nullptr) << item;
  // Queued once although the command runs twice. The second run finds the open screen and must not
  // repeat the setup that raises this warning.
  dialogs_.Expect(TMsgDlgType::mtWarning,
                  "WARNING: GL Type ARTRANSFER has not been set up in GL Account Assignments.", ui::mrOk);
  (*shell::FindMenuCommand("mnuARTransfer"))(nullptr);
  ASSERT_NE(TfrmARInvTrans::Instance, nullptr);
  EXPECT_TRUE(TfrmARInvTrans::Instance->Visible());
  // The screen opens in spite of the warning, with no account to propose.
  EXPECT_EQ(TfrmARInvTrans::Instance->GLAccount, "");
  (*shell::FindMenuCommand("mnuARTransfer"))(nullptr);  // the open one comes to the front, set up once
  TfrmARInvTrans::Instance->Close();
  // The closed form is released when the message queue is next processed, so Instance is checked
  // after this call.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmARInvTrans::Instance, nullptr);
  shell::ClearMenuCommands();
}

}  // namespace
