// brul_po_lines_summary_demo OUTPUT.png
// The PO Lines Summary criteria screen with "Item" and "Descriptor" ticked, so "Items", "Mfg Part Number"
// and "Descriptors" stand stacked under the line types, over a few orders of a fresh company. Runs under
// any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/analysis/operations/po_details_dv.h"

namespace po_lines_summary_demo {

// The criteria are set before Show, so the form first appears with its groups already laid out for
// them.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    // One name fills both columns, so the supplier and trading names are equal.
    for (const char* s : {"Acme Fasteners", "Rhein Lager GmbH"})
      company.Execute("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES (?, ?)", {base::Variant(s), base::Variant(s)});
    company.Execute("INSERT INTO MANUFACTURERS (MANUNAME, MANUID) VALUES ('Bosch', 1)");
    // The codes are already in capitals, so the same text serves as ITEMCODE and as
    // ITEMCODE_UPPER.
    for (const char* i : {"BOLT-M8", "NUT-M8", "WASHER-8"})
      company.Execute("INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, ITEMSTATUS, CUSTMADE) VALUES (?, ?, ?, "
                      "'Active', 'F')",
                      {base::Variant(i), base::Variant(i), base::Variant(std::string("Stock ") + i)});
    company.Execute("INSERT INTO DESCRIPT (ID, DESCRIPT) VALUES ('FREIGHT', 'Freight in')");
    company.Execute("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) VALUES ('PO1001', 'Acme Fasteners', "
                    "'Opened', CURRENT_TIMESTAMP)");
    company.Execute("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, RAISDATE) VALUES ('PO1002', 'Rhein Lager GmbH', "
                    "'Closed', CURRENT_TIMESTAMP)");
    // Runs on across both orders, so the lines of PO1002 are numbered 3 and 4.
    int uniq = 0;
    // Each text holds order, line type, reference and part number. The freight line has no part
    // number but keeps its last bar: without it the third search would fail, and npos + 1 wraps to
    // 0, so the whole text would be stored as the part number.
    for (const char* line : {"PO1001|Stock|BOLT-M8|MP-8841", "PO1001|Stock|NUT-M8|MP-8842",
                             "PO1002|Stock|WASHER-8|MP-8850", "PO1002|Descriptor|FREIGHT|"}) {
      const std::string l = line;
      const size_t a = l.find('|'), b = l.find('|', a + 1), c = l.find('|', b + 1);
      // The values in braces are evaluated from left to right, so the increment comes first and
      // LINE gets the same number as UNIQU_. In ordinary function arguments that order would not
      // be guaranteed.
      company.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, MANUFACTURER, MANUPARTNO) VALUES "
                      "(?, ?, ?, ?, ?, 'Bosch', ?)",
                      {base::Variant(++uniq), base::Variant(l.substr(0, a)), base::Variant(uniq),
                       base::Variant(l.substr(a + 1, b - a - 1)), base::Variant(l.substr(b + 1, c - b - 1)),
                       base::Variant(l.substr(c + 1))});
    }
    auto* form = ui::Create<analysis::TfrmPODetailsDV>(&ui::Application());
    form->chkPOOpen->SetChecked(true);
    form->chkDesc->SetChecked(true);
    form->gbRecDateExit();
    // The choice of some items is made before an entry in the list is ticked.
    form->Item.rbSome->SetChecked(true);
    // The count is checked first because index 0 does not exist in an empty list.
    if (form->Item.chkList->Items().Count() > 0) form->Item.chkList->SetChecked(0, true);
    // Called by hand once the boxes are set, so the form reacts to their final state.
    form->OnCtrlClick();
    form->Show();
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_po_lines_summary_demo, Main);

}  // namespace po_lines_summary_demo
