// brul_gl_transfer_demo OUTPUT.png
// The GL Summary Transfer's Status page: twelve months of GL rows, the older ones transferred by an earlier
// transfer, the latest ones waiting (tinted), on a fresh copy of the template databases, as Qt shows it. Runs
// under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/ledger/transfer/gl_transfer.h"
#include "areas/ledger/transfer/gl_trf_settings.h"
#include "core/data/ledger/ledger_settings.h"

namespace gl_transfer_demo {

int Main(int argc, char** argv) {
  const int status = screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO GLSETUP (GLSETUP_ID, NOOFPERIODS, LEDGERTYPE, ML_AR_OPTION) VALUES (1, 12, 'M', 'F')");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
        "INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, GL_XREF) VALUES (1, '1000', 'Cash', '10100'); "
        "INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, GL_XREF) VALUES (2, '4000', 'Sales', '40100'); "
        "WHILE (K < 2400) DO BEGIN INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS, OTHERREF) VALUES "
        "(:K + 1, IIF(MOD(:K, 2) = 0, '1000', '4000'), IIF(MOD(:K, 2) = 0, 10 + MOD(:K, 90), 0), IIF(MOD(:K, 2) = 1, "
        "10 + MOD(:K - 1, 90), 0), DATEADD(DAY, -MOD(:K * 7, 360) - MOD(:K, 5), CURRENT_DATE), 'Invoice ' || :K); K = "
        "K + 1; END "
        "INSERT INTO GL_TRANSFER_HDR (GL_TRANSFER_ID, GL_TRANSFER_DT, GL_TRANSFER_NOTE, FROM_DT, THRU_DT, "
        "GL_TRANSFER_STATUS, JOURNAL_ID, POST_DATE) VALUES (90001, CURRENT_TIMESTAMP, 'Year to last quarter', "
        "DATEADD(DAY, -400, CURRENT_DATE), DATEADD(DAY, -95, CURRENT_DATE), 'T', 'VYX', CURRENT_DATE); "
        "INSERT INTO GL_TRANSFER_DTL (GL_UNIQID, GL_TRANSFER_ID) SELECT UNIQID, 90001 FROM GLFILE WHERE DATETRANS <= "
        "DATEADD(DAY, -95, CURRENT_DATE); END");
    ledger::TfrmGLTransfer* form = ledger::TfrmGLTransfer::ShowTransfer<ledger::TfrmGLTransfer>();
    form->SetBounds(20, 20, 900, 560);
    form->SetListType(ledger::TGLTrfSettingsObj::ltMonth);
    form->mdStatus.First();
    return form;
  });
  ledger::FreeGLTrfSettings();
  core::FreeLedgerSettings();
  return status;
}

BRUL_SCREEN_DEMO(brul_gl_transfer_demo, Main);

}  // namespace gl_transfer_demo
