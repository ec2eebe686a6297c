// brul_job_subcon_demo OUTPUT.png
// The Job Subcontracting screen over two released jobs with routing sequences bought from two suppliers,
// two of them tagged for conversion, on a fresh copy of the template databases. Runs under any Qt platform.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/subcon/multi_po_from_job.h"

namespace job_subcon_demo {

// Seeds currency, suppliers, jobs and lines in that order, then builds the form, since its Setup
// call needs rows to work on.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    // The suppliers below name this currency in FCURRENCY, so it is inserted before them.
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'US Dollar', 'Y', 'T')");
    for (const char* s : {"Acme Plating", "Best Heat Treat"})
      company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES (?, 'Active', 'USD', 'General')",
                      {base::Variant(s)});
    // Start dates are counted back from the current date, so both jobs have begun whenever the
    // demo runs.
    company.Execute("INSERT INTO JOBS (JOBNO, JOBSTATS, STARDATE) VALUES ('J-2001', 'RELEASED', CURRENT_DATE - 3)");
    company.Execute("INSERT INTO JOBS (JOBNO, JOBSTATS, STARDATE) VALUES ('J-2002', 'RELEASED', CURRENT_DATE - 1)");
    // The supplier price is for a LOT of as many pieces as the multiplier says, so price equals
    // cost times multiplier. For ZINC, 1.2 x 10 = 12, and 40 pieces are 4 lots at 12, or 48, the
    // same as 40 x 1.2. Keep the three figures in step when changing a row.
    struct Line {
      int id;
      const char *job, *ref, *descript, *supplier;
      double qty, cost, price, multiplier, lead;
    } lines[] = {{1, "J-2001", "ZINC", "Zinc plate brackets", "Acme Plating", 40, 1.2, 12, 10, 3},
                 {2, "J-2001", "HARDEN", "Case harden shafts", "Best Heat Treat", 40, 2.5, 2.5, 1, 5},
                 {3, "J-2002", "ANODISE", "Anodise covers", "Acme Plating", 25, 3, 30, 10, 4},
                 {4, "J-2002", "TEMPER", "Temper springs", "Best Heat Treat", 100, 0.4, 4, 10, 2}};
    for (const Line& l : lines) {
      // Both inserts use this one name, such as S-ZINC, so STAGEID in the job line finds its STAGE
      // row. The id is shared too, as JOBDETNO and as REFNO.
      const std::string stage = std::string("S-") + l.ref;
      company.Execute("INSERT INTO JOBDETL (JOBDETNO, JOBNO, TYPES, LINETYPE, REFID, DESCRIPT, UNIT, QTY, ACTQTY, UNITCOST, "
                      "SUPPNAME, STAGEID, SUBCON_SERV_ELIGIBLE) VALUES (?, ?, 'SUBCON', 'Freeform', ?, ?, 'EA', ?, 0, ?, ?, ?, 'T')",
                      {l.id, l.job, l.ref, l.descript, l.qty, l.cost, l.supplier, stage});
      company.Execute("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, STARTQTY, LEADTIME, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER) "
                      "VALUES (?, ?, ?, 'Ready', ?, ?, ?, 'LOT', ?)",
                      {l.id, l.job, stage, l.qty, l.lead, l.price, l.multiplier});
    }
    auto* form = ui::Create<purchasing::TfrmMultiPOfromJob>(&ui::Application());
    form->SetBounds(40, 40, 1360, 420);
    form->Setup({});
    // Tags the two Acme Plating rows, ids 1 and 3. Each change is posted before Next moves the
    // cursor off the row.
    for (form->mtLines->First(); !form->mtLines->Eof(); form->mtLines->Next())
      if (form->mtLines->FieldByName("suppname").AsString() == "Acme Plating") {
        form->mtLines->Edit();
        form->mtLines->FieldByName("sorder").SetAsString("T");
        form->mtLines->Post();
      }
    // The loop leaves the cursor at the end, so it is brought back to the top for the picture.
    form->mtLines->First();
    form->Show();
    form->Paint();
    form->grdLines->BestFitAll();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_job_subcon_demo, Main);

}  // namespace job_subcon_demo
