// brul_screenshot_demo OUTPUT.png [--modal] [--grid] [--last] [--sheet] [--chart] [--preview] [--designer] [--dataview]
//   [--shopcal] [--mrpplan [--po]] [--shipping] [--lotserial] [--quote] [--cascade PAGE] [--queries] [--worksheet [--stay]] [--coaconversion]
// Shows the sample customer screen on a fresh copy of the template company database and saves a picture of
// it: --modal with a modal question over it, --grid the item list of a 1,000,000-row query instead
// (--last: scrolled to its last row with Ctrl+End), --sheet a spreadsheet book with a grey header row and a
// SUM below a column, --chart a window of bar and pie charts, --preview and --designer a sample report
// in the print preview or the report designer, --dataview a data view of sales lines grouped by customer with
// footer and group-footer sums, --shopcal the shop calendar editor with a vacation and its month preview, --mrpplan the MRP plan screen on a Net Demand level (--po: on the PO level), --shipping the Shipping page of an order with a shipment, --lotserial the lot/serial stock view's criteria screen with its grid over it, --quote a formal quotation in the print preview, --cascade the shipments screen's first or second page (shipments1, shipments2), the invoices screen's line page (invoices2), the item sources or PO invoices screen (itemsources, poinvoices), or the lot/serial transactions screen's middle page for a date characteristic (lotsertrxns), --queries Database Queries with a result, --worksheet the query worksheet with a result and a SUM (--stay: left open afterwards to be driven by hand), --coaconversion the COA Conversion screen with some accounts decided. Runs under any Qt platform (xvfb-run, offscreen).
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/screenshot/lot_serial_demo.h"
#include "apps/screenshot/mrp_plan_demo.h"
#include "apps/screenshot/queries_demo.h"
#include "apps/screenshot/quote_demo.h"
#include "apps/screenshot/report_demo.h"
#include "apps/screenshot/cascade_dv_demo.h"
#include "apps/screenshot/coa_conversion_demo.h"
#include "apps/screenshot/shipping_demo.h"
#include "apps/screenshot/shop_schedule_demo.h"
#include "areas/mrp/calendar/shop_cal_preview.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/qt/grab.h"
#include "platform/qt/grid_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/drawing/chart.h"
#include "platform/ui/grids/spreadsheet_book.h"
#include "testing/db_fixture.h"
#include "testing/ui/sample_forms.h"

namespace {

// Costs as gradient bars with their values, costs by type as a pie with small types as "Other", and a capacity
// loading of three overlaid bar series by date.
ui::TForm* ChartSample() {
  auto* form = ui::Create<ui::TForm>(nullptr);
  form->SetCaption("Job Costs & Values");
  form->SetBounds(40, 40, 960, 640);
  auto* top = new ui::TPanel(form);
  top->SetParent(form);
  top->SetAlign(ui::TAlign::alTop);
  top->SetHeight(320);
  auto* costs = new ui::TChart(form);
  costs->SetParent(top);
  costs->SetAlign(ui::TAlign::alLeft);
  costs->SetWidth(480);
  costs->SetTitle("Total Job Costs");
  costs->Legend.Visible = false;
  costs->LeftAxis.AxisValuesFormat = "#,##0.##";
  auto* bars = new ui::TBarSeries(form);
  bars->SeriesColor = ui::clNavy;
  bars->Gradient.Visible = true;
  bars->Marks.Visible = true;
  bars->ValueFormat = "#,##0.##";
  costs->AddSeries(bars);
  bars->Add(1520.5, "Order Cost");
  bars->Add(1287.25, "Actual Cost");
  bars->Add(1702.75, "Combo Cost");
  auto* byType = new ui::TChart(form);
  byType->SetParent(top);
  byType->SetAlign(ui::TAlign::alClient);
  byType->SetTitle("Cost (%) by Type");
  auto* pie = new ui::TPieSeries(form);
  pie->Title = "Job Cost by Type";
  pie->OtherSlice.Style = ui::TPieOtherStyle::poBelowPercent;
  pie->OtherSlice.Value = 5;
  byType->AddSeries(pie);
  for (auto [type, cost] : {std::pair{"Labour", 640.0}, {"Material", 480.0}, {"Subcontract", 240.0},
                            {"Freight", 160.0}, {"Tooling", 30.0}, {"Sundry", 20.0}})
    pie->Add(cost, type);
  auto* capacity = new ui::TChart(form);
  capacity->SetParent(form);
  capacity->SetAlign(ui::TAlign::alClient);
  capacity->SetTitle("Capacity Loading View for : LATHE1");
  capacity->LeftAxis.Title.Caption = "Hours";
  capacity->BottomAxis.DateTime = true;
  capacity->BottomAxis.DateTimeFormat = "dd-mmm-yy";
  const char* titles[] = {"Available", "Loading", "Blocked"};
  const ui::TColor colours[] = {ui::clLime, ui::clRed, ui::clBlue};
  const double hours[3][7] = {{8, 8, 8, 8, 8, 0, 0}, {6.5, 9.25, 3, 7.5, 2, 0, 0}, {1, 0, 2.5, 0, 0.5, 0, 0}};
  base::TDateTime day = base::EncodeDate(2026, 12, 14);
  for (int s = 0; s < 3; ++s) {
    auto* series = new ui::TBarSeries(form);
    series->Title = titles[s];
    series->SeriesColor = colours[s];
    series->MultiBar = ui::TMultiBar::mbNone;
    series->BarWidthPercent = s == 0 ? 80 : 60 - s * 15;
    series->ValueFormat = "#,##0.#";
    series->Marks.Visible = s > 0;
    capacity->AddSeries(series);
    for (int d = 0; d < 7; ++d) series->AddXY(day.value + d, hours[s][d]);
  }
  return form;
}

// Forty sales lines of five customers, opened as a data view grouped by customer with sums in the footers.
int DataViewSample(qtui::TQtApplication& app, db::TDatabase& company, const std::string& output) {
  company.ExecuteImmediate(
      "CREATE TABLE DEMOLINES (JOBNO VARCHAR(10) NOT NULL PRIMARY KEY, CUSTNAME VARCHAR(30), ITEMCODE VARCHAR(20), "
      "QTY INTEGER, AMOUNT NUMERIC(18,2), SHIPDATE DATE)");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 40) DO BEGIN "
      "INSERT INTO DEMOLINES VALUES ('J' || LPAD(:I, 4, '0'), "
      "DECODE(MOD(:I, 5), 0, 'Acme Tools', 1, 'Birch Joinery', 2, 'Cobalt Marine', 3, 'Delta Fabrication', "
      "'Evergreen Farms'), 'ITEM-' || LPAD(MOD(:I * 7, 23), 3, '0'), MOD(:I * 3, 17) + 1, "
      "(MOD(:I * 3, 17) + 1) * 12.75, DATEADD(:I DAY TO DATE '2026-11-01')); I = I + 1; END END");
  int status = 1;
  QTimer::singleShot(300, [&] {
    auto* screen = coreui::TVyxForm::FindInstance<coreui::TfrmDataViewGridScreen>();
    if (!screen) return;
    ui::TDBGrid& g = *screen->gridDataView;
    ui::Application().RunUserAction(&g, [&] {
      g.UserGroupBy(g.ColumnByFieldName("CUSTNAME"), 0);
      g.FullExpand();
    });
    // The strip of group buttons slides open first.
    QTimer::singleShot(600, [&app, &status, &output, screen] {
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {screen}, output) ? 0 : 1;
      screen->btnClose->UserClick();
    });
  });
  coreui::TfrmDataViewGridScreen::ShowCustomDataView(
      [](coreui::TDVDef& def) {
        def.Name = "DemoSalesLines";
        def.Caption = "Sales Lines";
        def.KeyFieldName = "JOBNO";
        def.AddField("JOBNO", "Job No", true);
        def.AddField("CUSTNAME", "Customer", true);
        def.AddField("ITEMCODE", "Item", true);
        def.AddField("SHIPDATE", "Shipped", true);
        def.AddField("QTY", "Quantity", true)->SummaryKind = ui::TSummaryKind::skSum;
        coreui::TDVFieldDef* amount = def.AddField("AMOUNT", "Amount", true);
        amount->FormatKind = coreui::dfCurrency;
        amount->SummaryKind = ui::TSummaryKind::skSum;
      },
      [](coreui::TDVSQL& sql) {
        for (const char* column : {"JOBNO", "CUSTNAME", "ITEMCODE", "SHIPDATE", "QTY", "AMOUNT"}) sql.AddColumn(column);
        sql.AddFrom("DEMOLINES");
      });
  return status;
}

}  // namespace

// The shop calendar editor with a two-week vacation, and its month preview of that vacation open over it.
int ShopCalendarSample(qtui::TQtApplication& app, db::TDatabase& company, const std::string& output) {
  company.Execute("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) SELECT 900001, "
                  "CALENDARUNINO, 'Summer shutdown', CURRENT_DATE + 10, CURRENT_DATE + 23 FROM CALENDARS",
                  {});
  mrp::TfrmShopCalEdit* editor = mrp::TfrmShopCalEdit::ShowShopCalendar();
  editor->SetBounds(20, 20, 560, 420);
  editor->Preview = ui::Create<mrp::TfrmShopCalForEdit>(editor);
  editor->Preview->SetBounds(600, 20, 720, 520);
  int status = 1;
  QTimer::singleShot(300, [&app, &status, &output, editor] {
    qtui::TQtApplication::Flush();
    status = qtui::GrabFormsToPng(app.Renderer(), {editor, editor->Preview}, output) ? 0 : 1;
    editor->Preview->Close();
  });
  editor->Preview->Calendar->SelectDate(base::Date() + 10);
  editor->Preview->ShowModal();
  return status;
}

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr,
                 "usage: %s OUTPUT.png [--modal] [--grid] [--last] [--sheet] [--chart] [--preview] [--designer] "
                 "[--dataview]\n",
                 argv[0]);
    return 2;
  }
  std::string output = argv[1];
  bool modal = false, grid = false, last = false, book = false, preview = false, designer = false, chart = false;
  bool dataView = false, shopCal = false, mrpPlan = false, mrpPO = false, shipping = false, jobSched = false,
       wcSched = false, lotSerial = false, quote = false, queries = false, worksheet = false, coaConversion = false,
       stay = false;
  std::string cascadePage;
  for (int i = 2; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--modal")) modal = true;
    else if (!std::strcmp(argv[i], "--grid")) grid = true;
    else if (!std::strcmp(argv[i], "--last")) last = true;
    else if (!std::strcmp(argv[i], "--sheet")) book = true;
    else if (!std::strcmp(argv[i], "--preview")) preview = true;
    else if (!std::strcmp(argv[i], "--designer")) designer = true;
    else if (!std::strcmp(argv[i], "--chart")) chart = true;
    else if (!std::strcmp(argv[i], "--dataview")) dataView = true;
    else if (!std::strcmp(argv[i], "--shopcal")) shopCal = true;
    else if (!std::strcmp(argv[i], "--mrpplan")) mrpPlan = true;
    else if (!std::strcmp(argv[i], "--po")) mrpPO = true;
    else if (!std::strcmp(argv[i], "--shipping")) shipping = true;
    else if (!std::strcmp(argv[i], "--jobsched")) jobSched = true;
    else if (!std::strcmp(argv[i], "--wcsched")) wcSched = true;
    else if (!std::strcmp(argv[i], "--lotserial")) lotSerial = true;
    else if (!std::strcmp(argv[i], "--quote")) quote = true;
    else if (!std::strcmp(argv[i], "--cascade") && i + 1 < argc) cascadePage = argv[++i];
    else if (!std::strcmp(argv[i], "--queries")) queries = true;
    else if (!std::strcmp(argv[i], "--worksheet")) worksheet = true;
    else if (!std::strcmp(argv[i], "--stay")) stay = true;
    else if (!std::strcmp(argv[i], "--coaconversion")) coaConversion = true;
  }
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  if (preview || designer) {
    bool saved = ReportDemo(output, designer);
    if (saved) std::printf("%s\n", output.c_str());
    return saved ? 0 : 1;
  }
  testing_support::TempDatabases databases;
  int status = 1;
  try {
    testing_support::TEventLog log;
    if (!cascadePage.empty()) {
      status = CascadeDVDemo(app, databases, output, cascadePage);
    } else if (coaConversion) {
      status = COAConversionDemo(app, databases, output);
    } else if (queries || worksheet) {
      status = QueriesDemo(app, databases, output, worksheet, stay);
    } else if (quote) {
      status = QuoteDemo(databases, output);
    } else if (shipping) {
      status = ShippingDemo(app, databases, output);
    } else if (lotSerial) {
      status = LotSerialDemo(app, databases, output);
    } else if (jobSched || wcSched) {
      status = ShopScheduleDemo(app, databases, output, wcSched);
    } else if (mrpPlan) {
      status = MRPPlanDemo(app, databases, output, mrpPO);
    } else if (shopCal) {
      status = ShopCalendarSample(app, databases.Company(), output);
    } else if (dataView) {
      status = DataViewSample(app, databases.Company(), output);
    } else if (chart) {
      ui::TForm* form = ChartSample();
      form->Show();
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
    } else if (book) {
      auto* form = ui::Application().CreateForm<ui::TForm>();
      form->SetCaption("Sample book");
      form->SetBounds(40, 40, 620, 380);
      auto* sheetBook = new ui::TcxSpreadSheetBook(form);
      sheetBook->SetParent(form);
      sheetBook->SetAlign(ui::TAlign::alClient);
      sheet::TSheet& s = sheetBook->ActiveSheet();
      const char* heads[] = {"Item", "Description", "Qty", "Price"};
      const char* rows[][4] = {{"BOLT-10", "Hex bolt M10", "120", "0.35"}, {"NUT-10", "Hex nut M10", "240", "0.12"},
                               {"WSH-10", "Washer 10 mm", "480", "0.04"},  {"PIN-4", "Split pin 4 mm", "60", "0.09"},
                               {"BRK-2", "Angle bracket", "35", "2.75"}};
      sheetBook->BeginUpdate();
      for (int c = 0; c < 4; ++c) s.SetCellText(c, 0, heads[c]);
      s.ModifyStyles({0, 0, 3, 0}, [](sheet::TCellStyle& st) {
        st.Background = 14;
        st.FontStyle |= sheet::fsBold;
      });
      for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) {
          if (c == 3) s.SetNumberFormat(c, r + 1, "0.00");
          s.SetCellText(c, r + 1, rows[r][c]);
        }
      s.SetColumnWidth(1, 18);
      s.SetCellText(1, 6, "Total");
      s.SetCellText(2, 6, "=SUM(C2:C6)");
      const sheet::TLineStyle thin = sheet::TLineStyle::Thin, dbl = sheet::TLineStyle::Double;
      s.SetBorders({2, 6, 2, 6}, nullptr, &thin, nullptr, &dbl, nullptr);
      s.ModifyStyles({1, 6, 2, 6}, [](sheet::TCellStyle& st) { st.FontStyle |= sheet::fsBold; });
      sheetBook->EndUpdate();
      sheetBook->SetActiveCell(4, 8);
      form->Show();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
    } else if (grid) {
      testing_support::CreateNumbers(databases.Company());
      auto* form = ui::Application().CreateForm<testing_support::TfrmSampleBigList>();
      form->Show();
      qtui::TQtApplication::Flush();
      if (last) {
        auto* peer = dynamic_cast<qtui::TGridPeer*>(app.Renderer().PeerOf(form->grdBig));
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(peer->View(), &end);
      }
      form->sbMain->SetPanelText(1, std::to_string(form->qryBig.RowsRead()) + " rows read, row " +
                                        std::to_string(form->grdBig->FocusedRow() + 1));
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
    } else {
      testing_support::CreateSampleCustomers(databases.Company());
      auto* form = ui::Application().CreateForm<testing_support::TfrmSampleCustomer>(log);
      form->Show();
      form->edtSearch->UserType("Ac");
      if (!modal) {
        status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      } else {
        auto* dialog = ui::Create<testing_support::TdlgSampleConfirm>(form);
        // The picture is taken while ShowModal's loop runs, then the dialog is answered.
        QTimer::singleShot(100, [&] {
          status = qtui::GrabFormsToPng(app.Renderer(), {form, dialog}, output) ? 0 : 1;
          dialog->btnCancel->UserClick();
        });
        dialog->ShowModal();
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  // Forms go before the databases they read.
  while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
  return status;
}
