// brul_notes_demo OUTPUT.png
// The Activity Notes screen opened on a service asset, as Qt shows it: the asset's open notes with their types,
// action dates, responsible users and extended notes. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/service/notes_screen.h"
#include "core/data/modules/notes_context.h"

namespace notes_demo {

// The asset reaches the screen by way of the shared notes context, not as an argument to the form,
// so the callback seeds the rows, sets the context and then creates the form, in that order.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    // The notes belong to the pump through SOURCE and REFERENCE together, and to a user through
    // JNOT_UNAM_UNIQNO: 9001 is ANN, 9002 is TOM. They differ in how much is filled in. The first
    // has a code, a duration of 2.5 and a long text, the second has a duration but no code or
    // text, and the third has none of these, no user and a null STATUS, so empty cells are shown
    // as well.
    for (const char* sql : {
             "INSERT INTO CUST (CUSTNAME, CUSTSTATUS, CUSTID) VALUES ('Harbour Foods Ltd', 'Active', '1')",
             "INSERT INTO ASSET (ASSETID, DESCRIPT, CUSTOMER) VALUES ('PUMP-0007', 'Transfer pump, line 2', "
             "'Harbour Foods Ltd')",
             "INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME, ACTIVEUSER) VALUES (9001, 'ANN', 'Ann', "
             "'Baker', 'T')",
             "INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME, ACTIVEUSER) VALUES (9002, 'TOM', 'Tom', "
             "'Reed', 'T')",
             "INSERT INTO NOTETYPE (NOTETYPE, DESCRIPT) VALUES ('Service', 'Service visit')",
             "INSERT INTO NOTETYPE (NOTETYPE, DESCRIPT) VALUES ('Call', 'Telephone call')",
             "INSERT INTO NOTECODES (NOTECODE, DESCRIPT) VALUES ('WARR', 'Under warranty')",
             "INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE, NDATE, CDATE, DESCRIP, STATUS, "
             "JNOT_UNAM_UNIQNO, NOTECODE, DURATION, NOTES) VALUES (-1, 'Service', 'PUMP-0007', 'Service', "
             "'2026-03-12', '2026-03-02', 'Replace the shaft seals', 'Open', 9001, 'WARR', 2.5, 'Seals leak at the "
             "drive end. Bring the spare kit.')",
             "INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE, NDATE, CDATE, DESCRIP, STATUS, "
             "JNOT_UNAM_UNIQNO, DURATION) VALUES (-2, 'Service', 'PUMP-0007', 'Call', '2026-03-05', '2026-03-04', "
             "'Confirm the visit with the site', 'Open', 9002, 0.25)",
             "INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE, NOTETYPE, NDATE, CDATE, DESCRIP, STATUS) VALUES "
             "(-3, 'Service', 'PUMP-0007', 'Call', '2026-03-20', '2026-03-04', 'Quote for a new impeller', NULL)"})
      company.Execute(sql);
    // Must carry the same two values as SOURCE and REFERENCE in the seeded notes, or the notes
    // would not belong to the context the form opens in.
    core::SetNotesContext("Service", "PUMP-0007");
    auto* form = coreui::TVyxForm::CreateSingleInstance<service::TfrmNotesGaneral>();
    form->SetBounds(40, 40, 1100, 460);
    form->Show();
    form->Paint();
    // Puts the cursor on the first note before the form is handed back.
    form->qryNotes.First();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_notes_demo, Main);

}  // namespace notes_demo
