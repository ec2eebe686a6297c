#include "core/ui/reports/report_services.h"

#include "core/data/settings/setup_utils.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"

#include <algorithm>

#include "core/ui/grid/grid_output.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/report/chart_link.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/spreadsheet_book.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

namespace {
TGridPrintPreview& PreviewHook() {
  static TGridPrintPreview preview;
  return preview;
}
}  // namespace

void CloseOwnedDataSets(const std::vector<db::TDataSet*>& dataSets) {
  try {
    for (auto it = dataSets.rbegin(); it != dataSets.rend(); ++it)
      if (*it && (*it)->Active()) (*it)->Close();
  } catch (...) {
  }
}

namespace {

std::string PaperName(int paperNumber) { return paperNumber == 1 ? "Letter" : "A4"; }

void SetUpReport(const TGridPrintLink& link, TGridReportLink& report) {
  report.PaperName = PaperName(link.PaperNumber);
  const int margin = static_cast<int>(link.MarginMm * 1000 + 0.5);
  report.MarginLeft = report.MarginTop = report.MarginRight = report.MarginBottom = margin;
  report.HeaderMicrons = static_cast<int>(link.HeaderMm * 1000 + 0.5);
  report.FooterMicrons = static_cast<int>(link.FooterMm * 1000 + 0.5);
  report.ReportTitle = link.ReportTitle;
  report.TitleFont.Name = link.TitleFont;
  report.TitleFont.Style = rpt::fsBold;
  report.Font.Name = link.RowFont;
  report.PageHeaderFooterFont.Name = link.PageHeaderFooterFont;
  report.Options = gloBands | gloHeaders | gloFooters | gloRowFooters | gloPreview | gloPreviewGrid | gloGrid |
                   gloFlatCheckMarks | gloSoft3D | gloRowFooterGrid;
  report.AutoNodesExpand = true;
}

// Rows of texts under captions, printed as the grid report prints a grid.
void PreviewRows(const TGridPrintLink& link, const std::vector<std::string>& captions,
                 const std::vector<std::vector<std::string>>& rows) {
  db::TMemData data;
  for (size_t c = 0; c < captions.size(); ++c) {
    size_t width = captions[c].size();
    for (const auto& row : rows)
      if (c < row.size()) width = std::max(width, row[c].size());
    data.FieldDefs.Add("C" + std::to_string(c), db::TFieldType::ftString, static_cast<int>(std::max<size_t>(width, 1)));
  }
  data.CreateDataSet();
  for (const auto& row : rows) {
    data.Append();
    for (size_t c = 0; c < captions.size() && c < row.size(); ++c) data.Fields(static_cast<int>(c)).SetAsString(row[c]);
    data.Post();
  }
  data.First();
  db::TDataSource source(&data);
  ui::TDBGrid grid;
  grid.SetDataSource(&source);
  for (size_t c = 0; c < captions.size(); ++c) grid.CreateColumn("C" + std::to_string(c), captions[c]);
  TGridReportLink report;
  SetUpReport(link, report);
  report.Component = &grid;
  report.Preview();
  grid.SetDataSource(nullptr);
}

}  // namespace

void TGridPrintLink::Preview() {
  switch (Kind) {
    case TPrintLinkKind::plGrid: {
      if (!Grid) return;
      TGridReportLink report;
      SetUpReport(*this, report);
      report.Component = Grid;
      report.Preview();
      return;
    }
    case TPrintLinkKind::plSpreadSheet: {
      if (!Book) return;
      // The used cells of the page shown, under their column letters, as the book shows them.
      const sheet::TSheet& page = Book->ActiveSheet();
      const sheet::TRange used = page.UsedRange();
      std::vector<std::string> captions;
      std::vector<std::vector<std::string>> rows;
      for (int col = used.Left; col <= used.Right; ++col) captions.push_back(sheet::ColumnName(col));
      for (int row = used.Top; row <= used.Bottom; ++row) {
        std::vector<std::string> cells;
        for (int col = used.Left; col <= used.Right; ++col) cells.push_back(Book->ShownText(col, row));
        rows.push_back(std::move(cells));
      }
      PreviewRows(*this, captions, rows);
      return;
    }
    case TPrintLinkKind::plChart: {
      if (!Chart) return;
      rpt::TChartLink chart;
      chart.Component = Chart;
      chart.ReportTitle = ReportTitle;
      const bool letter = PaperNumber == 1;
      chart.PaperWidthMm = letter ? 215.9 : 210;
      chart.PaperHeightMm = letter ? 279.4 : 297;
      chart.MarginMm = MarginMm;
      chart.Preview();
      return;
    }
    case TPrintLinkKind::plTreeList: {
      if (!TreeList) return;
      // Each node a row, its first column indented by its level.
      std::vector<std::string> captions;
      for (const ui::TTreeListColumn& column : TreeList->Columns) captions.push_back(column.Caption);
      std::vector<std::vector<std::string>> rows;
      for (ui::TTreeListNode* node : TreeList->AllNodes()) {
        std::vector<std::string> cells;
        for (size_t c = 0; c < captions.size(); ++c)
          cells.push_back((c == 0 ? std::string(static_cast<size_t>(node->Level()) * 4, ' ') : std::string()) +
                          node->Texts(static_cast<int>(c)));
        rows.push_back(std::move(cells));
      }
      PreviewRows(*this, captions, rows);
      return;
    }
  }
}

void TComponentPrinter::Preview() {
  if (!CurrentLink) return;
  if (PreviewHook())
    PreviewHook()(*CurrentLink);
  else
    CurrentLink->Preview();
}

void SetGridPrintPreview(TGridPrintPreview preview) { PreviewHook() = std::move(preview); }

TVCLPrintDm::TVCLPrintDm(ui::TComponent* owner) : ui::TComponent(owner) {
  const std::pair<const char*, TPrintLinkKind> links[] = {{"PrintListControlLink1", TPrintLinkKind::plGrid},
                                                         {"PrintListControlLink2", TPrintLinkKind::plSpreadSheet},
                                                         {"PrintListControlLinkChart", TPrintLinkKind::plChart},
                                                         {"DBTreeListLink", TPrintLinkKind::plTreeList}};
  std::vector<TGridPrintLink*> all = Links();
  for (size_t i = 0; i < all.size(); ++i) {
    all[i]->Name = links[i].first;
    all[i]->Kind = links[i].second;
  }
  // Design papers: the grid link A4, the others Letter; the last three captioned "New Report".
  PrintListControlLink1.PaperNumber = 9;
  for (TGridPrintLink* link : {&PrintListControlLink2, &PrintListControlLinkChart, &DBTreeListLink}) {
    link->PaperNumber = 1;
    link->ReportTitle = "New Report";
  }
  PrintListControlLink2.RowFont = "Times New Roman";
  DBTreeListLink.RowFont = "Times New Roman";
}

void TVCLPrintDm::ApplyPaperSize() {
  const std::string paper = base::UpperCase(base::Trim(core::GetSetupString("GLOBALPAPERSIZE")));
  int number = 0;
  if (paper == "A4") number = 9;
  if (paper == "LETTER") number = 1;
  if (number == 0) return;
  for (TGridPrintLink* link : Links()) link->PaperNumber = number;
}

}  // namespace coreui
