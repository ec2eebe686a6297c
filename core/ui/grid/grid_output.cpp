#include "core/ui/grid/grid_output.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <utility>

#include "core/data/modules/program_state.h"
#include "core/data/registry/regi_grid_props.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/grid/export_grid.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/grid/grid_formats.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/os/launch.h"
#include "platform/report/device.h"
#include "platform/report/font_metrics.h"
#include "platform/report/preview.h"
#include "platform/report/printer_device.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {

constexpr double kMillimetresPerPixel = 25.4 / 96.0;

bool ContainsField(const base::TStringList& list, const std::string& field) {
  for (int i = 0; i < list.Count(); ++i)
    if (base::SameText(base::Trim(list[i]), field)) return true;
  return false;
}

// The grid's data rows in its order (sorting, grouping and the filter row apply), as the cells show them.
std::vector<std::vector<std::string>> ShownRows(ui::TDBGrid& grid, const std::vector<ui::TGridColumn*>& columns) {
  std::vector<std::vector<std::string>> rows;
  grid.DataRowCount();
  for (int r = 0; grid.RowExists(r); ++r) {
    if (grid.DataRowOf(r) < 0) continue;
    std::vector<std::string> row;
    row.reserve(columns.size());
    // A column that draws its cells itself (a picture, a text of another field) prints what it shows.
    for (ui::TGridColumn* c : columns)
      row.push_back(c->OnCustomDrawCell || c->Images ? grid.DrawCell(r, c).Text : grid.CellText(r, c));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<base::Variant> ShownValues(ui::TDBGrid& grid, int row, const std::vector<ui::TGridColumn*>& columns) {
  std::vector<base::Variant> values;
  for (ui::TGridColumn* c : columns) values.push_back(grid.CellValue(row, c));
  return values;
}

bool HasFooter(const std::vector<ui::TGridColumn*>& columns) {
  return std::any_of(columns.begin(), columns.end(),
                     [](const ui::TGridColumn* c) { return c->FooterKind != ui::TSummaryKind::skNone; });
}

void WriteText(const std::string& fileName, const std::string& text) {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) throw base::EFCreateError("Cannot create file \"" + fileName + "\".");
  out << text;
  out.close();
  if (!out) throw base::EFileError("Cannot write to \"" + fileName + "\".");
}

// The outermost form among the control's parents, else among its owners.
ui::TForm* OutermostForm(ui::TControl& control) {
  ui::TForm* found = nullptr;
  for (ui::TControl* c = control.Parent(); c; c = c->Parent())
    if (auto* f = dynamic_cast<ui::TForm*>(c)) found = f;
  if (found) return found;
  for (ui::TComponent* c = control.Owner(); c; c = c->Owner())
    if (auto* f = dynamic_cast<ui::TForm*>(c)) found = f;
  return found;
}

}  // namespace

// ---- file writers ---------------------------------------------------------------------------------

void WriteGridXlsx(ui::TDBGrid& grid, const std::string& fileName, const std::string& title) {
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  // One tall page, one text per cell: the spreadsheet device makes each line a row and each left edge a column.
  rpt::TppFont font;
  font.Name = "Arial";
  font.Size = 9;
  rpt::TppFont bold = font;
  bold.Style = rpt::fsBold;
  const double line = 5.0;
  std::vector<double> lefts;
  double left = 0;
  for (ui::TGridColumn* c : columns) {
    lefts.push_back(left);
    left += std::max(10.0, c->Width() * kMillimetresPerPixel);
  }
  rpt::TppPage page;
  page.WidthMm = std::max(left, 10.0);
  page.AbsolutePageNo = 1;
  double top = 0;
  auto cell = [&](size_t column, const std::string& text, const base::Variant& value, const rpt::TppFont& f) {
    if (text.empty()) return;
    rpt::TDrawText t;
    t.Left = lefts[column];
    t.Top = top;
    t.Width = 10;
    t.Height = line;
    t.Font = f;
    t.Lines.push_back({t.Left, top + 3, 10, text});
    t.Value = value;
    page.Commands.emplace_back(std::move(t));
  };
  for (size_t i = 0; i < columns.size(); ++i) cell(i, columns[i]->DisplayCaption(), {}, bold);
  top += line;
  grid.DataRowCount();
  for (int r = 0; grid.RowExists(r); ++r) {
    if (grid.DataRowOf(r) < 0) continue;
    const std::vector<base::Variant> values = ShownValues(grid, r, columns);
    for (size_t i = 0; i < columns.size(); ++i) {
      const base::Variant& v = values[i];
      const bool number = v.IsNumeric() && v.Type() != base::VarType::Boolean && v.Type() != base::VarType::String &&
                          columns[i]->Kind != ui::TColumnKind::ckCheck;
      cell(i, grid.CellText(r, columns[i]), number ? v : base::Variant(), font);
    }
    top += line;
  }
  if (HasFooter(columns)) {
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i]->FooterKind != ui::TSummaryKind::skNone) cell(i, grid.FooterText(columns[i]), {}, bold);
    top += line;
  }
  page.HeightMm = std::max(top, 10.0);
  auto device = rpt::CreateDevice("EXCELFile");
  device->FileName = fileName;
  rpt::TppJobInfo job;
  job.DocumentName = title;
  device->StartJob(job);
  device->ReceivePage(page);
  device->EndJob();
}

void WriteGridHtml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title) {
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  std::string out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + base::XmlEscape(title) +
                    "</title>\n<style>table{border-collapse:collapse;font-family:Arial,sans-serif;font-size:9pt}"
                    "th,td{border:1px solid #999;padding:2px 4px}th{background:#ddd}td.r{text-align:right}"
                    "</style>\n</head>\n<body>\n";
  if (!title.empty()) out += "<h3>" + base::XmlEscape(title) + "</h3>\n";
  out += "<table>\n<thead>\n<tr>";
  for (ui::TGridColumn* c : columns) out += "<th>" + base::XmlEscape(c->DisplayCaption()) + "</th>";
  out += "</tr>\n</thead>\n<tbody>\n";
  for (const auto& row : ShownRows(grid, columns)) {
    out += "<tr>";
    for (size_t i = 0; i < row.size(); ++i)
      out += std::string(columns[i]->Alignment == ui::TAlignment::taRightJustify ? "<td class=\"r\">" : "<td>") +
             base::XmlEscape(row[i]) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody>\n";
  if (HasFooter(columns)) {
    out += "<tfoot>\n<tr>";
    for (ui::TGridColumn* c : columns) out += "<td>" + base::XmlEscape(grid.FooterText(c)) + "</td>";
    out += "</tr>\n</tfoot>\n";
  }
  out += "</table>\n</body>\n</html>\n";
  WriteText(fileName, out);
}

void WriteGridXml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title) {
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Grid Title=\"" + base::XmlEscape(title) + "\">\n<Columns>\n";
  for (ui::TGridColumn* c : columns)
    out += "<Column Field=\"" + base::XmlEscape(c->FieldName()) + "\" Caption=\"" + base::XmlEscape(c->DisplayCaption()) + "\"/>\n";
  out += "</Columns>\n<Rows>\n";
  for (const auto& row : ShownRows(grid, columns)) {
    out += "<Row>";
    for (const std::string& text : row) out += "<Cell>" + base::XmlEscape(text) + "</Cell>";
    out += "</Row>\n";
  }
  out += "</Rows>\n";
  if (HasFooter(columns)) {
    out += "<Footer>";
    for (ui::TGridColumn* c : columns) out += "<Cell>" + base::XmlEscape(grid.FooterText(c)) + "</Cell>";
    out += "</Footer>\n";
  }
  out += "</Grid>\n";
  WriteText(fileName, out);
}

// ---- TGridReportLink ------------------------------------------------------------------------------

TGridReportLink::TGridReportLink(ui::TComponent* owner) : ui::TComponent(owner) {
  TitleFont.Name = "Times New Roman";
  TitleFont.Size = 14;
  TitleFont.Style = rpt::fsBold;
  Font.Name = "Times New Roman";
  Font.Size = 8;
  PageHeaderFooterFont.Name = "Tahoma";
  PageHeaderFooterFont.Size = 8;
  Options = gloBands | gloHeaders | gloFooters | gloRowFooters | gloPreview | gloPreviewGrid | gloGrid |
            gloFlatCheckMarks | gloSoft3D | gloRowFooterGrid;
}

std::unique_ptr<rpt::TppReport> TGridReportLink::BuildReport() {
  if (!Component) throw core::EVyxError("The print link has no grid.");
  ui::TDBGrid& grid = *Component;
  if (AutoNodesExpand && !grid.GroupedColumns().empty()) grid.FullExpand();
  const std::vector<ui::TGridColumn*> columns = grid.VisibleColumns();
  const std::vector<std::vector<std::string>> rows = ShownRows(grid, columns);

  // The cells as the grid shows them (each column's display format applies), in the grid's order.
  auto data = std::make_unique<db::TMemData>("GridRows");
  for (size_t c = 0; c < columns.size(); ++c) {
    size_t width = 1;
    for (const auto& row : rows) width = std::max(width, row[c].size());
    data->FieldDefs.Add("C" + std::to_string(c), db::TFieldType::ftString, static_cast<int>(width));
  }
  data->CreateDataSet();
  for (const auto& row : rows) {
    data->Append();
    for (size_t c = 0; c < columns.size(); ++c) data->Fields(static_cast<int>(c)).SetAsString(row[c]);
    data->Post();
  }
  data->First();

  auto report = std::make_unique<rpt::TppReport>();
  report->PrintSetup.SetPaperName(PaperName);
  report->PrintSetup.Orientation = Orientation;
  report->PrintSetup.PrinterName = PrinterName.empty() ? "Default" : PrinterName;
  report->PrintSetup.BinName = BinName.empty() ? "Default" : BinName;
  report->PrintSetup.Copies = std::max(1, Copies);
  report->PrintSetup.Collation = Collation;
  report->PrintSetup.mmMarginLeft = MarginLeft;
  report->PrintSetup.mmMarginTop = MarginTop;
  report->PrintSetup.mmMarginRight = MarginRight;
  report->PrintSetup.mmMarginBottom = MarginBottom;
  report->PrintSetup.DocumentName = ReportTitle.empty() ? "Grid" : ReportTitle;
  auto pipeline = std::make_unique<rpt::TppDBPipeline>("plGrid", data.get());
  report->AddPipeline(pipeline.get());
  report->SetDataPipeline(pipeline.get());

  const double printable =
      report->PrintSetup.PageWidthMm() - (MarginLeft + MarginRight) / 1000.0;
  double total = 0;
  for (ui::TGridColumn* c : columns) total += c->Width() * kMillimetresPerPixel;
  const double scale = total > printable && total > 0 ? printable / total : 1.0;
  std::vector<double> lefts, widths;
  double left = 0;
  for (ui::TGridColumn* c : columns) {
    lefts.push_back(left);
    widths.push_back(c->Width() * kMillimetresPerPixel * scale);
    left += widths.back();
  }
  rpt::TppFont bold = Font;
  bold.Style |= rpt::fsBold;
  const int lineMicrons = rpt::MmToMicrons(rpt::LineHeightMm(Font) + 0.8);
  auto alignOf = [](const ui::TGridColumn* c) {
    return static_cast<int>(c->Alignment == ui::TAlignment::taRightJustify ? rpt::TppTextAlignment::taRightJustified
                            : c->Alignment == ui::TAlignment::taCenter     ? rpt::TppTextAlignment::taCentered
                                                                             : rpt::TppTextAlignment::taLeftJustified);
  };
  // A cell keeps half a millimetre clear on each side, so that neighbouring texts never run into each other.
  auto place = [&](rpt::TppCustomText& t, size_t c, const rpt::TppFont& f) {
    const double pad = std::min(0.5, widths[c] / 4);
    t.mmLeft = rpt::MmToMicrons(lefts[c] + pad);
    t.mmWidth = rpt::MmToMicrons(widths[c] - 2 * pad);
    t.mmHeight = lineMicrons;
    t.Font = f;
    t.TextAlignment = alignOf(columns[c]);
  };

  // The column captions under a rule, wrapped onto a second line where a column is narrower than its caption.
  const int captionMicrons = 2 * lineMicrons;
  auto captions = [&](rpt::TppBand& band, const std::string& prefix, int top) {
    for (size_t c = 0; c < columns.size(); ++c) {
      auto& caption = band.Add<rpt::TppLabel>(prefix + std::to_string(c));
      caption.Caption = columns[c]->DisplayCaption();
      place(caption, c, bold);
      caption.WordWrap = true;
      caption.mmTop = top;
      caption.mmHeight = captionMicrons;
    }
    auto& rule = band.Add<rpt::TppLine>(prefix + "Rule");
    rule.mmTop = top + captionMicrons + 100;
    rule.mmWidth = rpt::MmToMicrons(left);
    rule.mmHeight = 300;
  };
  rpt::TppHeaderBand& header = report->HeaderBand();
  header.mmHeight = captionMicrons + 500;
  captions(header, "lblCaption", 0);
  // The title stands above the captions on the first page; the later pages begin with the captions.
  if (!ReportTitle.empty()) {
    rpt::TppTitleBand& titleBand = report->TitleBand();
    const int titleMicrons = rpt::MmToMicrons(rpt::LineHeightMm(TitleFont) + 2);
    titleBand.mmHeight = titleMicrons + header.mmHeight;
    auto& label = titleBand.Add<rpt::TppLabel>("lblTitle");
    label.Caption = ReportTitle;
    label.Font = TitleFont;
    label.mmWidth = rpt::MmToMicrons(printable);
    label.mmHeight = titleMicrons;
    label.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taCentered);
    captions(titleBand, "lblTitleCaption", titleMicrons);
    header.PrintOnFirstPage = false;
  }
  rpt::TppDetailBand& detail = report->DetailBand();
  detail.mmHeight = lineMicrons;
  for (size_t c = 0; c < columns.size(); ++c) {
    auto& text = detail.Add<rpt::TppDBText>("dbtCell" + std::to_string(c));
    text.DataField = "C" + std::to_string(c);
    text.SetDataPipeline(pipeline.get());
    place(text, c, Font);
  }
  if (HasFooter(columns)) {
    rpt::TppSummaryBand& summary = report->SummaryBand();
    summary.mmHeight = lineMicrons + 500;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (columns[c]->FooterKind == ui::TSummaryKind::skNone) continue;
      auto& sum = summary.Add<rpt::TppLabel>("lblFooter" + std::to_string(c));
      sum.Caption = grid.FooterText(columns[c]);
      place(sum, c, bold);
      sum.mmTop = 500;
    }
  }
  rpt::TppFooterBand& footer = report->FooterBand();
  footer.mmHeight = rpt::MmToMicrons(rpt::LineHeightMm(PageHeaderFooterFont) + 1);
  auto& printed = footer.Add<rpt::TppSystemVariable>("sysPrinted");
  printed.VarType = static_cast<int>(rpt::TppVarType::vtPrintDateTime);
  printed.Font = PageHeaderFooterFont;
  printed.mmWidth = rpt::MmToMicrons(60);
  printed.mmHeight = footer.mmHeight;
  auto& pageNo = footer.Add<rpt::TppSystemVariable>("sysPageNo");
  pageNo.VarType = static_cast<int>(rpt::TppVarType::vtPageNo);
  pageNo.Font = PageHeaderFooterFont;
  pageNo.mmLeft = rpt::MmToMicrons(std::max(0.0, printable - 30));
  pageNo.mmWidth = rpt::MmToMicrons(30);
  pageNo.mmHeight = footer.mmHeight;
  pageNo.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);

  rows_ = std::move(data);
  pipeline_ = std::move(pipeline);
  return report;
}

void TGridReportLink::Print() {
  report_.reset();
  report_ = BuildReport();
  std::unique_ptr<rpt::TppDevice> device = rpt::CreateDevice("Printer");
  report_->PrintToDevice(*device);
  auto* spooled = dynamic_cast<rpt::TppPrinterDevice*>(device.get());
  lastSpoolFile_ = spooled ? spooled->LastSpoolFile : std::string();
}

void TGridReportLink::Preview() {
  report_.reset();
  report_ = BuildReport();
  rpt::TppScreenDevice device;
  report_->PrintToDevice(device);
  // The form outputer's preview handler is the one the renderer installs.
  TPrintPreviewHandler handler = SetPrintPreviewHandler(nullptr);
  SetPrintPreviewHandler(handler);
  if (handler && report_->Preview()) handler(*report_->Preview());
}

// ---- live views -------------------------------------------------------------------------------------

namespace {

// One part of the print link's settings as published properties; parts nest as the registry sets do.
class TLinkPartLive : public base::TPersistent {
 public:
  TLinkPartLive(TGridReportLink& link, const base::TClassInfo& info) : link_(link), info_(info) {}
  const base::TClassInfo& ClassInfo() const override { return info_; }
  void Assign(const base::TPersistent& source) override { core::CopyPublishedProps(&source, this, nullptr); }
  TGridReportLink& Link() const { return link_; }
  base::TPersistent* Part(size_t index) const { return parts_.at(index).get(); }
  TLinkPartLive& AddPart(const base::TClassInfo& info) {
    parts_.push_back(std::make_unique<TLinkPartLive>(link_, info));
    return *parts_.back();
  }

 private:
  TGridReportLink& link_;
  const base::TClassInfo& info_;
  std::vector<std::unique_ptr<TLinkPartLive>> parts_;
};

using TPartBuilder = base::TPropListBuilder<TLinkPartLive>;

template <class T>
void LinkOrd(TPartBuilder& b, const std::string& name, base::TTypeKind kind, T TGridReportLink::*member) {
  b.OrdFn(
      name, kind, [member](const TLinkPartLive& l) { return static_cast<int64_t>(l.Link().*member); },
      [member](TLinkPartLive& l, int64_t v) { l.Link().*member = static_cast<T>(v); });
}

void LinkPart(TPartBuilder& b, const std::string& name, const base::TClassInfo& (*classOf)(), size_t index) {
  b.ObjFn(name, classOf, [index](const TLinkPartLive& l) { return l.Part(index); });
}

template <class F>
base::TClassInfo PartInfo(const char* name, F build) {
  base::TClassInfo info{name, &base::TPersistent::StaticClassInfo(), {}, nullptr};
  TPartBuilder b(info);
  build(b);
  return info;
}

const base::TClassInfo& OptionsInfo() {
  static const base::TClassInfo info = PartInfo(
      "TLinkOptionsLive", [](TPartBuilder& b) { LinkOrd(b, "Options", base::TTypeKind::tkSet, &TGridReportLink::Options); });
  return info;
}

const base::TClassInfo& BehaviorsInfo() {
  static const base::TClassInfo info = PartInfo("TLinkBehaviorsLive", [](TPartBuilder& b) {
    LinkOrd(b, "AutoNodesExpand", base::TTypeKind::tkEnumeration, &TGridReportLink::AutoNodesExpand);
  });
  return info;
}

// Margins in thousandths of a millimetre, as the page set-up keeps them.
const base::TClassInfo& MarginsRectInfo() {
  static const base::TClassInfo info = PartInfo("TLinkMarginsRectLive", [](TPartBuilder& b) {
    LinkOrd(b, "Bottom", base::TTypeKind::tkInteger, &TGridReportLink::MarginBottom);
    LinkOrd(b, "Left", base::TTypeKind::tkInteger, &TGridReportLink::MarginLeft);
    LinkOrd(b, "Right", base::TTypeKind::tkInteger, &TGridReportLink::MarginRight);
    LinkOrd(b, "Top", base::TTypeKind::tkInteger, &TGridReportLink::MarginTop);
  });
  return info;
}

const base::TClassInfo& MarginsInfo() {
  static const base::TClassInfo info = PartInfo(
      "TLinkMarginsLive", [](TPartBuilder& b) { LinkPart(b, "Margins", &core::TVyxRegiRect::StaticClassInfo, 0); });
  return info;
}

const base::TClassInfo& PageInfo() {
  static const base::TClassInfo info = PartInfo("TLinkPageLive", [](TPartBuilder& b) {
    LinkOrd(b, "Orientation", base::TTypeKind::tkEnumeration, &TGridReportLink::Orientation);
  });
  return info;
}

const base::TClassInfo& PrinterInfo() {
  static const base::TClassInfo info = PartInfo("TLinkPrinterLive", [](TPartBuilder& b) {
    LinkPart(b, "PageSettings", &core::TRegiPropsDxPrntrPgPage::StaticClassInfo, 0);
    LinkPart(b, "MarginSettings", &core::TRegiPropsDxPrntrPgMargins::StaticClassInfo, 1);
  });
  return info;
}

std::unique_ptr<base::TPersistent> MakePrinterPart(TGridReportLink& link) {
  auto printer = std::make_unique<TLinkPartLive>(link, PrinterInfo());
  printer->AddPart(PageInfo());
  printer->AddPart(MarginsInfo()).AddPart(MarginsRectInfo());
  return printer;
}

}  // namespace

TGridReportLinkLive::TGridReportLinkLive(TGridReportLink& link)
    : link_(link),
      options_(std::make_unique<TLinkPartLive>(link, OptionsInfo())),
      behaviors_(std::make_unique<TLinkPartLive>(link, BehaviorsInfo())),
      printer_(MakePrinterPart(link)) {}

TGridReportLinkLive::~TGridReportLinkLive() = default;

const base::TClassInfo& TGridReportLinkLive::StaticClassInfo() {
  static const base::TClassInfo info = [] {
    base::TClassInfo i{"TdxGridReportLink", &base::TPersistent::StaticClassInfo(), {}, nullptr};
    base::TPropListBuilder<TGridReportLinkLive>(i)
        .ObjFn("OptionSettings", &core::TRegiPropsRepLinkOptions::StaticClassInfo,
               [](const TGridReportLinkLive& l) { return l.Options(); })
        .ObjFn("BehaviorSettings", &core::TRegiPropsRepLinkBehaviors::StaticClassInfo,
               [](const TGridReportLinkLive& l) { return l.Behaviors(); })
        .ObjFn("PrinterSettings", &core::TRegiPropsDxPrinterPage::StaticClassInfo,
               [](const TGridReportLinkLive& l) { return l.Printer(); });
    return i;
  }();
  return info;
}

void TGridReportLinkLive::Assign(const base::TPersistent& source) { core::CopyPublishedProps(&source, this, nullptr); }

TGridOutputView::TGridOutputView(TFrmGridBaseOutput& form)
    : grid_(std::make_unique<core::TDxGridLive>(*form.grdOutput)),
      link_(std::make_unique<TGridReportLinkLive>(*form.printLinkGrid)) {}

TGridOutputView::~TGridOutputView() = default;

const base::TClassInfo& TGridOutputView::StaticClassInfo() {
  static const base::TClassInfo info{"TFrmGridBaseOutput", &base::TPersistent::StaticClassInfo(), {}, nullptr};
  return info;
}

// ---- TFrmGridBaseOutput -----------------------------------------------------------------------------

TFrmGridBaseOutput::TFrmGridBaseOutput(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmGridOutput");
  SetCaption("Output Grid");
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 773, 536);

  actionList = new ui::TActionList(this);
  actionList->SetName("actionList");
  mainMenu = new ui::TMainMenu(this);
  mainMenu->SetName("mainMenu");
  SetMenu(mainMenu);

  pnlToolBar = new ui::TPanel(this);
  pnlToolBar->SetName("pnlToolBar");
  pnlToolBar->SetParent(this);
  pnlToolBar->SetBounds(0, 0, 773, 26);
  pnlToolBar->SetAlign(ui::TAlign::alTop);
  pnlToolRight = new ui::TPanel(this);
  pnlToolRight->SetName("pnlToolRight");
  pnlToolRight->SetParent(pnlToolBar);
  pnlToolRight->SetBounds(740, 0, 30, 26);
  pnlToolRight->SetAlign(ui::TAlign::alRight);
  tbLeft = new ui::TToolBar(this);
  tbLeft->SetName("tbLeft");
  tbLeft->SetParent(pnlToolBar);
  tbLeft->SetAlign(ui::TAlign::alClient);
  tbRight = new ui::TToolBar(this);
  tbRight->SetName("tbRight");
  tbRight->SetParent(pnlToolRight);
  tbRight->SetAlign(ui::TAlign::alClient);

  grdOutput = new ui::TDBGrid(this);
  grdOutput->SetName("grdOutput");
  grdOutput->SetParent(this);
  grdOutput->SetAlign(ui::TAlign::alClient);
  grdOutput->AllowSort = true;
  grdOutput->MultiSort = true;

  printLinkGrid = new TGridReportLink(this);
  printLinkGrid->SetName("printLinkGrid");
  printLinkGrid->Component = grdOutput;

  dlgSave = new ui::TSaveDialog(this);
  dlgSave->SetName("dlgSave");
  dlgSave->FileName = "ExpGrid";
  dlgSave->OverwritePrompt = true;

  BuildMenusAndTools();
}

TFrmGridBaseOutput::~TFrmGridBaseOutput() = default;

ui::TAction* TFrmGridBaseOutput::AddAction(ui::TAction*& action, const std::string& name, const std::string& category,
                                           const std::string& caption, const std::string& hint,
                                           std::function<void()> execute) {
  action = new ui::TAction(this);
  action->SetName(name);
  action->SetActionList(actionList);
  action->Category = category;
  action->SetCaption(caption);
  action->SetHint(hint);
  action->OnExecute = [execute](ui::TComponent*) { execute(); };
  action->OnUpdate = [this, action](ui::TComponent*) { ActionUpdate(action); };
  return action;
}

void TFrmGridBaseOutput::BuildMenusAndTools() {
  AddAction(actLookup, "actLookup", "data", "Define Search Crieria", "Define Search Crieria",
            [this] { DefineSearchCriteria(); });
  AddAction(actExcel, "actExcel", "export", "Export To E&xcel", "Export To Excel", [this] { actExcelExecute(); });
  AddAction(actHtml, "actHtml", "export", "Export To &HTML", "Export To HTML", [this] { actHtmlExecute(); });
  AddAction(actXML, "actXML", "export", "Export To X&ML", "Export To XML", [this] { actXMLExecute(); });
  AddAction(actCSV, "actCSV", "export", "Export To &CSV", "Export To CSV", [this] { actCSVExecute(); });
  AddAction(actPreview, "actPreview", "print", "Pre&view", "Print Preview", [this] { actPreviewExecute(); });
  AddAction(actPrint, "actPrint", "print", "&Print", "Print", [this] { actPrintExecute(); });
  AddAction(actPageSetup, "actPageSetup", "format", "Page Set&up", "Open Page Setup", [this] { actPageSetupExecute(); });
  AddAction(actDesignReport, "actDesignReport", "format", "Report &Designer", "Open Report Designer",
            [this] { actDesignReportExecute(); });
  AddAction(actTitleProperties, "actTitleProperties", "format", "&Title Properties", "Edit Title Properties",
            [this] { actTitlePropertiesExecute(); });
  AddAction(actLoadFromRegi, "actLoadFromRegi", "format", "&Load Saved Grid Format", "Load Saved Grid Format",
            [this] { actLoadFromRegiExecute(); });
  AddAction(actSaveToRegi, "actSaveToRegi", "format", "&Save Current Grid Format", "Save Current Grid Format",
            [this] { actSaveToRegiExecute(); });
  AddAction(actSaveAsRegi, "actSaveAsRegi", "format", "Save Current Grid Format &As...",
            "Save Current Grid Format As...", [this] { actSaveAsRegiExecute(); });
  AddAction(actResetFormat, "actResetFormat", "format", "&Reset Gid Formatting", "Reset Grid Formatting",
            [this] { actResetFormatExecute(); });
  AddAction(actDelRegiKey, "actDelRegiKey", "format", "Delete a Saved Format", "Delete a Saved Format",
            [this] { actDelRegiKeyExecute(); });
  AddAction(actSetDefault, "actSetDefault", "format", "Set Current Default Format", "Set Current Default Format",
            [this] { actSetDefaultExecute(); });
  AddAction(actPickDefault, "actPickDefault", "format", "Assign Default Format", "Assign Default Format",
            [this] { actPickDefaultExecute(); });
  AddAction(actClearDefault, "actClearDefault", "format", "Clear Default Format", "", [this] { actClearDefaultExecute(); });
  AddAction(actGridSettings, "actGridSettings", "format", "Customize &Grid Display", "Customize Grid Display",
            [this] { actGridSettingsExecute(); });
  AddAction(actApplyBestFit, "actApplyBestFit", "format", "Apply Best Column &Widths", "Apply Best Column Widths",
            [this] { actApplyBestFitExecute(); });
  AddAction(actCollapseGroups, "actCollapseGroups", "format", "Co&llapse Groups", "Collapse All Groups",
            [this] { actCollapseGroupsExecute(); });
  AddAction(actExpandGroups, "actExpandGroups", "format", "&Expand All Groups", "Expand All Groups",
            [this] { actExpandGroupsExecute(); });
  AddAction(actExit, "actExit", "file", "E&xit", "Cose Form", [this] { actExitExecute(); });

  auto menu = [this](const std::string& caption, const std::vector<ui::TAction*>& actions) {
    ui::TMenuItem* top = mainMenu->Items()->AddItem(caption, {}, {}, this);
    for (ui::TAction* a : actions) {
      ui::TMenuItem* item = top->AddItem(a ? "" : "-", {}, {}, this);
      if (a) item->SetAction(a);
    }
    return top;
  };
  menu("&File", {actExit});
  mnuData = menu("Data", {actLookup});
  menu("&Export", {actExcel, actHtml, actXML, actCSV});
  menu("&Print", {actPreview, actPrint, nullptr, actDesignReport, actPageSetup, actTitleProperties});
  menu("Format", {actLoadFromRegi, actSaveToRegi, actSaveAsRegi, actResetFormat, nullptr, actDelRegiKey, nullptr,
                  actSetDefault, actPickDefault, actClearDefault, nullptr, actGridSettings, actApplyBestFit, nullptr,
                  actCollapseGroups, actExpandGroups});

  // The tool buttons show these pictures; the menu items show them beside their captions.
  imgActions = new ui::TImageList(this);
  imgActions->SetName("imgActions");
  actionList->Images = imgActions;
  for (const auto& [a, icon] : std::initializer_list<std::pair<ui::TAction*, const char*>>{
           {actLookup, "edit-find"},
           {actExcel, "x-office-spreadsheet"},
           {actHtml, "text-html"},
           {actXML, "text-x-generic"},
           {actCSV, "text-x-generic"},
           {actPreview, "document-print-preview"},
           {actPrint, "document-print"},
           {actPageSetup, "document-page-setup"},
           {actDesignReport, "document-properties"},
           {actLoadFromRegi, "document-open"},
           {actSaveToRegi, "document-save"},
           {actSaveAsRegi, "document-save-as"},
           {actResetFormat, "edit-undo"},
           {actGridSettings, "preferences-system"},
           {actApplyBestFit, "zoom-fit-best"},
           {actCollapseGroups, "go-up"},
           {actExpandGroups, "go-down"},
           {actExit, "window-close"}})
    a->SetImageIndex(imgActions->Add(ui::TPicture::ThemeIcon(icon, 16)));

  auto tool = [this](ui::TToolBar* bar, ui::TAction* a, ui::TToolButtonStyle style) {
    auto* b = new ui::TToolButton(this);
    b->Style = a ? style : ui::TToolButtonStyle::tbsSeparator;
    b->SetBounds(0, 0, a ? bar->ButtonWidth : 8, bar->ButtonHeight);
    b->SetParent(bar);
    if (a) b->SetAction(a);
    LineUpTools(*bar);
    return b;
  };
  tool(tbRight, actExit, ui::TToolButtonStyle::tbsButton)->SetHint("Close Form");
  const auto plain = ui::TToolButtonStyle::tbsButton, check = ui::TToolButtonStyle::tbsCheck;
  tool(tbLeft, actLookup, check);
  tool(tbLeft, nullptr, plain);
  for (ui::TAction* a : {actExcel, actHtml, actCSV}) tool(tbLeft, a, plain);
  tool(tbLeft, nullptr, plain);
  for (ui::TAction* a : {actPreview, actPrint, actPageSetup, actDesignReport}) tool(tbLeft, a, plain);
  tool(tbLeft, nullptr, plain);
  btnLoadFormat = tool(tbLeft, actLoadFromRegi, check);
  btnLoadFormat->SetName("btnLoadFormat");
  btnLoadFormat->ShowHint = true;
  for (ui::TAction* a : {actSaveToRegi, actSaveAsRegi, actResetFormat}) tool(tbLeft, a, plain);
  tool(tbLeft, nullptr, plain);
  for (ui::TAction* a : {actGridSettings, actApplyBestFit, actCollapseGroups, actExpandGroups}) tool(tbLeft, a, plain);
}

// Each shown button after the one before it, as a tool bar lines its buttons up; hidden ones take no room.
void TFrmGridBaseOutput::LineUpTools(ui::TToolBar& bar) {
  int left = 0;
  for (int i = 0; i < bar.ControlCount(); ++i) {
    ui::TControl* b = bar.Controls(i);
    b->SetLeft(left);
    if (b->Visible()) left += b->Width();
  }
}

void TFrmGridBaseOutput::DoCreate() {
  InitForm();
  ui::TForm::DoCreate();
}

void TFrmGridBaseOutput::BeforeDestruction() {
  if (!doneForm_) {
    doneForm_ = true;
    DoneForm();
  }
  ui::TForm::BeforeDestruction();
}

void TFrmGridBaseOutput::InitForm() {
  gridSettings_.reset();
  initialFormat_.reset();
  loadedFormat_.reset();
  sourceDataSource_ = nullptr;
  keyFieldName_.clear();
  ColumnDefinitions = nullptr;
  hiddenColumns_.Clear();
  reportTitle_.clear();
  exportFileName_.clear();

  loadPicker_ = ui::Create<TFrmSubKeyGrants>(this);
  loadPicker_->UserNodeSuffix = "s Formats";
  loadPicker_->SystemNodeSuffix = " Formats";
  loadPicker_->CompanyNodeSuffix = " Formats";
  loadPicker_->Tag = 0;
  savePicker_ = ui::Create<TFrmPickOrDefineKey>(this);
  savePicker_->SetKeyKind("Format");
  savePicker_->UserNodeSuffix = "s Formats";
  savePicker_->SystemNodeSuffix = " Formats";
  savePicker_->SetCaption("Save Format");
  savePicker_->SetLabelText("Save Format As");
  savePicker_->btnOK->SetCaption("&Save");
  deletePicker_ = ui::Create<TFrmSubKeyGrants>(this);
  deletePicker_->SetKeyKind("Format");
  deletePicker_->UserNodeSuffix = "s Formats";
  deletePicker_->SystemNodeSuffix = " Formats";
  deletePicker_->SetCaption("Delete Format");
  deletePicker_->btnOK->SetCaption("&Delete");
  deletePicker_->AcceptOnPick = false;
  deletePicker_->HotTrack = false;
  deletePicker_->ShowBottomPanel(true);
  defaultKey_ = std::make_unique<TRegiKeyDefaultFormat>();

  isAdministrator_ = core::CurrentUserAdminLevel == "T";
  loadPicker_->SetCategories(isAdministrator_ ? 15 : 7);
  deletePicker_->SetCategories(isAdministrator_ ? 3 : 1);
  printLinkGrid->AutoNodesExpand = true;
}

void TFrmGridBaseOutput::DoneForm() {
  gridSettings_.reset();
  initialFormat_.reset();
  loadedFormat_.reset();
  hiddenColumns_.Clear();
  defaultKey_.reset();
}

void TFrmGridBaseOutput::SetSource(db::TDataSource* source, const std::string& keyFieldName) {
  sourceDataSource_ = source;
  keyFieldName_ = keyFieldName;
}

void TFrmGridBaseOutput::LoadGrid() {
  grdOutput->BeginUpdate();
  try {
    grdOutput->SetDataSource(sourceDataSource_);
    grdOutput->KeyFieldName = keyFieldName_;
    CopyColumns();
    CopyGridOptions();
  } catch (...) {
    grdOutput->EndUpdate();
    throw;
  }
  grdOutput->EndUpdate();
  RefreshFormatLists();
  initialFormat_ = CreateFormatProps();
  CaptureInitialFormat();
  ApplyDefaultFormat();
  if (!grdOutput->GroupedColumns().empty()) grdOutput->FullExpand();
}

void TFrmGridBaseOutput::CopyGridOptions() { grdOutput->ReadOnly = true; }

void TFrmGridBaseOutput::SetReportTitle(const std::string& text) {
  reportTitle_ = base::Trim(text);
  UpdateCaptions();
  printLinkGrid->ReportTitle = reportTitle_;
}

void TFrmGridBaseOutput::SetExportFileName(const std::string& text) { exportFileName_ = base::Trim(text); }

void TFrmGridBaseOutput::UpdateCaptions() {
  std::string caption = reportTitle_;
  if (!loadedFormat_) {
    actSaveToRegi->SetCaption("Save Current Grid Format");
    actSaveToRegi->SetHint("Save Current Grid Format");
    actSetDefault->SetCaption("Save Current Format as Default");
    actSetDefault->SetHint("Save Current Format as Default");
  } else {
    const std::string name = loadedFormat_->GetKeyName();
    caption += " \"" + name + "\"";
    if (loadedFormat_->GetDBRegID() == -1 && loadedFormat_->GetUserID().empty()) caption += "/System Default";
    actSaveToRegi->SetCaption("Save Current Format to '" + name + "'");
    actSaveToRegi->SetHint(actSaveToRegi->Caption());
    actSetDefault->SetCaption("Save '" + name + "' as Default Format");
    actSetDefault->SetHint(actSetDefault->Caption());
  }
  SetCaption(caption);
}

void TFrmGridBaseOutput::RaiseError(const std::string& method, const std::string& message) const {
  std::string text = "Sorry - An error occured in " + ClassName() + ".";
  if (!method.empty()) text += method + ".";
  throw core::EVyxError(text + "\r" + message);
}

std::string TFrmGridBaseOutput::ExportBaseName() const {
  if (exportFileName_.empty()) return core::TVyxUtils::MakeValidFileName(reportTitle_);
  const size_t slash = exportFileName_.find_last_of("/\\");
  return core::TVyxUtils::MakeValidFileName(slash == std::string::npos ? exportFileName_
                                                                       : exportFileName_.substr(slash + 1));
}

std::string TFrmGridBaseOutput::ExportFolder() const {
  const size_t slash = exportFileName_.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : exportFileName_.substr(0, slash + 1);
}

void TFrmGridBaseOutput::ExportTo(const std::string& extension) {
  if (extension == "xlsx") {
    dlgSave->DefaultExt = "xlsx";
    dlgSave->Filter = "Microsoft Excel Worksheet (*.xlsx)|*.xlsx";
  } else if (extension == "htm") {
    dlgSave->DefaultExt = "htm";
    dlgSave->Filter = "HTML File (*.htm; *.html)|*.htm";
  } else if (extension == "xml") {
    dlgSave->DefaultExt = "xml";
    dlgSave->Filter = "XML File (*.xml)|*.xml";
  } else {
    dlgSave->DefaultExt = "csv";
    dlgSave->Filter = "CSV File (*.csv)|*.csv";
  }
  const std::string base = ExportBaseName();
  if (base.empty()) {
    ui::MessageDlg("The export file name cannot be blank.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  dlgSave->FileName = base + "." + extension;
  const std::string folder = ExportFolder();
  if (!folder.empty()) dlgSave->InitialDir = folder;
  if (!dlgSave->Execute()) return;
  const std::string fileName = dlgSave->FileName;
  WriteExport(extension, fileName);
  if (extension != "csv" && !base::Trim(fileName).empty()) os::OpenDocument(fileName);
}

void TFrmGridBaseOutput::WriteExport(const std::string& extension, const std::string& fileName) {
  if (extension == "xlsx")
    WriteGridXlsx(*grdOutput, fileName, reportTitle_);
  else if (extension == "htm")
    WriteGridHtml(*grdOutput, fileName, reportTitle_);
  else if (extension == "xml")
    WriteGridXml(*grdOutput, fileName, reportTitle_);
  else
    TExportGrid::ExportToCsv(*grdOutput, fileName);
}

void TFrmGridBaseOutput::actPreviewExecute() { printLinkGrid->Preview(); }

void TFrmGridBaseOutput::actPrintExecute() { printLinkGrid->Print(); }

void TFrmGridBaseOutput::actPageSetupExecute() {
  ui::TPrinterSettings settings;
  settings.PrinterName = printLinkGrid->PrinterName;
  settings.PaperName = printLinkGrid->PaperName;
  settings.Landscape = printLinkGrid->Orientation == static_cast<int>(rpt::TppOrientation::poLandscape);
  settings.Copies = printLinkGrid->Copies;
  settings.Collation = printLinkGrid->Collation;
  settings.BinName = printLinkGrid->BinName;
  if (!ui::Dialogs().PrinterSetup(settings)) return;
  printLinkGrid->PrinterName = settings.PrinterName;
  printLinkGrid->Copies = settings.Copies;
  printLinkGrid->Collation = settings.Collation;
  printLinkGrid->BinName = settings.BinName;
  printLinkGrid->PaperName = settings.PaperName;
  printLinkGrid->Orientation =
      static_cast<int>(settings.Landscape ? rpt::TppOrientation::poLandscape : rpt::TppOrientation::poPortrait);
}

void TFrmGridBaseOutput::actTitlePropertiesExecute() {
  std::string title = reportTitle_;
  if (ui::InputQuery("Title Properties", "Report Title", title)) SetReportTitle(title);
}

void TFrmGridBaseOutput::actGridSettingsExecute() {
  if (!gridSettings_) {
    gridSettings_ = std::unique_ptr<TFrmGridSettings>(ui::Create<TFrmGridSettings>(nullptr));
  }
  excludedFields_.clear();
  for (int i = 0; i < hiddenColumns_.Count(); ++i) excludedFields_.push_back(hiddenColumns_[i]);
  gridSettings_->ExcludedFields = &excludedFields_;
  gridSettings_->SetGrid(grdOutput);
  gridSettings_->SetBounds(Left() + Width() - gridSettings_->Width(), Top() + Height() - gridSettings_->Height(),
                           gridSettings_->Width(), gridSettings_->Height());
  gridSettings_->ShowColumnsPage();
}

void TFrmGridBaseOutput::ActionUpdate(ui::TAction* action) {
  if (action == actLoadFromRegi || action == actPickDefault)
    action->SetEnabled(loadPicker_ && loadPicker_->Count() >= 1);
  else if (action == actSaveToRegi)
    action->SetEnabled(CanSaveFormat());
  else if (action == actDelRegiKey)
    action->SetEnabled(loadPicker_ && loadPicker_->CountIn(deletePicker_->Categories()) >= 1);
  else if (action == actResetFormat)
    action->SetEnabled(initialFormat_ != nullptr);
  else if (action == actSetDefault)
    action->SetEnabled(CanSetDefault());
  else if (action == actClearDefault)
    action->SetEnabled(defaultKey_ && !DefaultFormatName().empty());
  else if (action == actDesignReport || action == actTitleProperties)
    action->SetEnabled(true);
  else if (action == actCollapseGroups || action == actExpandGroups)
    action->SetEnabled(grdOutput->ShowGroupPanel);
  else if (action == actGridSettings)
    action->SetEnabled(grdOutput->ColumnCount() > 0);
  else if (action == actLookup) {
    const bool wasVisible = action->Visible();
    action->SetVisible(HasSearchCriteria());
    mnuData->SetVisible(action->Visible());
    if (action->Visible() != wasVisible) LineUpTools(*tbLeft);
  }
}

void TFrmGridBaseOutput::UpdateActions() {
  for (int i = 0; i < actionList->ActionCount(); ++i) actionList->Actions(i)->Update();
}

// ---- TFrmExtrnlDSetOutput -----------------------------------------------------------------------------

void TFrmExtrnlDSetOutput::InitForm() {
  TFrmGridBaseOutput::InitForm();
  ParentFormName.clear();
}

std::string TFrmExtrnlDSetOutput::getRegiBasePath() {
  if (base::Trim(ParentFormName).empty()) RaiseError("getRegiBasePath", "The Parent Form name must be defined.");
  return core::JoinRegistryPath("GRID_OUTPUTER", ParentFormName);
}

// ---- TFrmGridOutput -------------------------------------------------------------------------------------

void TFrmGridOutput::InitForm() {
  TFrmExtrnlDSetOutput::InitForm();
  sourceGrid_ = nullptr;
  ExcludedFields = nullptr;
}

void TFrmGridOutput::setSourceDxGrid(ui::TDBGrid* grid) {
  if (sourceGrid_) RaiseError("setSourceDxGrid", "The Output Grid is already assigned.");
  if (!grid || base::Trim(grid->Name()).empty()) RaiseError("setSourceDxGrid", "The Output Grid requires a name.");
  ui::TForm* form = OutermostForm(*grid);
  if (!form || base::Trim(form->Name()).empty())
    RaiseError("setSourceDxGrid", "The Output Grid requires a parent form name.");
  ParentFormName = form->Name();
  sourceGrid_ = grid;
  SetSource(grid->DataSource(), grid->KeyFieldName);
}

std::string TFrmGridOutput::getRegiGridPath() {
  if (!sourceGrid_ || base::Trim(sourceGrid_->Name()).empty())
    RaiseError("getRegiGridPath", "The Source Grid name must be defined");
  return core::JoinRegistryPath("GRID_NAME", sourceGrid_->Name());
}

namespace {

void CopyColumn(const ui::TGridColumn& from, ui::TGridColumn& to) {
  to.SetCaption(from.Caption());
  to.SetWidth(from.Width());
  to.SetVisible(from.Visible());
  to.ReadOnly = from.ReadOnly;
  to.Alignment = from.Alignment;
  to.HeaderAlignment = from.HeaderAlignment;
  to.DisplayFormat = from.DisplayFormat;
  to.Kind = from.Kind;
  to.CheckedValue = from.CheckedValue;
  to.UncheckedValue = from.UncheckedValue;
  to.PickList = from.PickList;
  to.Buttons = from.Buttons;
  to.MinValue = from.MinValue;
  to.MaxValue = from.MaxValue;
  to.LookupDataSet = from.LookupDataSet;
  to.LookupKeyField = from.LookupKeyField;
  to.LookupListField = from.LookupListField;
  to.BandIndex = from.BandIndex;
  to.RowIndex = from.RowIndex;
  to.ColIndex = from.ColIndex;
  to.StoredRowIndex = from.StoredRowIndex;
  to.GroupFooterKind = from.GroupFooterKind;
  to.GroupFooterFormat = from.GroupFooterFormat;
  to.Tag2 = from.Tag2;
  to.OnGetText = from.OnGetText;
  // Pictures and the cells a screen draws itself show as on the screen.
  to.Images = from.Images;
  to.OnCustomDrawCell = from.OnCustomDrawCell;
  to.PropertiesChanged();
}

// Read without adding: the screen's own grid is never changed by its output.
const ui::TGridSummaryItem* SourceSummaryItem(const ui::TDBGrid& source, const std::string& columnName) {
  for (const ui::TGridSummaryGroup& group : source.SummaryGroups)
    if (group.Default)
      for (const ui::TGridSummaryItem& item : group.Items)
        if (item.ColumnName == columnName) return &item;
  return nullptr;
}

}  // namespace

void TFrmGridOutput::CopyColumns() {
  bool summed = false;
  hiddenColumns_.Clear();
  ui::TDBGrid& source = *sourceGrid_;
  grdOutput->ClearColumns();
  grdOutput->ClearSorting();
  grdOutput->ClearGrouping();
  while (grdOutput->BandCount() < source.BandCount()) grdOutput->AddBand({});
  for (int b = 0; b < source.BandCount(); ++b) grdOutput->Bands(b) = source.Bands(b);
  for (int i = 0; i < source.ColumnCount(); ++i) {
    const ui::TGridColumn* from = source.Columns(i);
    CopyColumn(*from, *grdOutput->CreateColumn(from->FieldName(), from->Caption(), from->Name()));
  }
  for (ui::TGridColumn* sorted : source.SortedColumns())
    if (ui::TGridColumn* to = grdOutput->FindColumn(sorted->Name()); to && !sorted->Name().empty())
      to->SetSortOrder(sorted->SortOrder());
  for (ui::TGridColumn* grouped : source.GroupedColumns())
    if (ui::TGridColumn* to = grdOutput->FindColumn(grouped->Name()); to && !grouped->Name().empty())
      to->SetGroupIndex(grouped->GroupIndex());
  for (int i = 0; i < grdOutput->ColumnCount(); ++i) {
    ui::TGridColumn* column = grdOutput->Columns(i);
    column->ReadOnly = true;
    if (column->Name().empty()) continue;
    ui::TGridColumn* from = source.FindColumn(column->Name());
    if (!from) continue;
    if (column->Kind == ui::TColumnKind::ckSpin || column->Kind == ui::TColumnKind::ckButton) column->Buttons.clear();
    const bool shown = base::SameText(column->FieldName(), from->FieldName()) &&
                       (ExcludedFields ? !ContainsField(*ExcludedFields, column->FieldName()) : from->Visible());
    if (shown) {
      column->SetVisible(true);
      column->FooterKind = from->FooterKind;
      if (from->FooterKind != ui::TSummaryKind::skNone) {
        column->FooterFormat = from->FooterFormat;
        if (const ui::TGridSummaryItem* item = SourceSummaryItem(source, TDxGridUtil::SummaryItemName(*from)))
          TDxGridUtil::FindOrAddSummaryItem(*grdOutput, TDxGridUtil::SummaryItemName(*column)).Format = item->Format;
        summed = true;
      }
    } else {
      column->SetVisible(false);
      hiddenColumns_.Add(base::UpperCase(column->FieldName()));
    }
    column->PropertiesChanged();
  }
  if (summed) TDxGridUtil::RefreshSummaries(*grdOutput);
}

void TFrmGridOutput::CopyGridOptions() {
  TFrmExtrnlDSetOutput::CopyGridOptions();
  ui::TDBGrid& source = *sourceGrid_;
  grdOutput->AllowSort = source.AllowSort;
  grdOutput->MultiSort = source.MultiSort;
  grdOutput->IncSearch = source.IncSearch;
  grdOutput->MultiSelect = source.MultiSelect;
  grdOutput->AutoWidth = source.AutoWidth;
  grdOutput->ShowIndicator = source.ShowIndicator;
  grdOutput->ShowHeader = source.ShowHeader;
  grdOutput->ShowFooter = source.ShowFooter;
  grdOutput->ShowGroupFooters = source.ShowGroupFooters;
  grdOutput->ShowGrid = source.ShowGrid;
  grdOutput->ShowPreviewGrid = source.ShowPreviewGrid;
  grdOutput->BandRowCount = source.BandRowCount;
  grdOutput->HeaderPanelRowCount = source.HeaderPanelRowCount;
  // Summaries the columns took are shown, group sums included, whatever the screen's own grid shows.
  for (int i = 0; i < grdOutput->ColumnCount(); ++i)
    if (grdOutput->Columns(i)->FooterKind != ui::TSummaryKind::skNone)
      grdOutput->ShowFooter = grdOutput->ShowGroupFooters = true;
  grdOutput->RowHeight = source.RowHeight;
  grdOutput->HeaderHeight = source.HeaderHeight;
  grdOutput->FooterHeight = source.FooterHeight;
  grdOutput->ShowGroupPanel = !grdOutput->KeyFieldName.empty();
}

void TFrmGridOutput::UpdateCaptions() {
  TFrmExtrnlDSetOutput::UpdateCaptions();
  SetCaption("Output Grid (" + Caption() + ")");
}

void TFrmGridOutput::WidenToColumns() {
  int sum = 0;
  for (ui::TGridColumn* c : grdOutput->VisibleColumns()) sum += c->Width();
  if (Width() < sum + 30 && sum + 30 < ui::Screen().Width - 20) SetWidth(sum + 30);
}

std::function<void(TFrmGridOutput&)>& TFrmGridOutput::OnPrepared() {
  static std::function<void(TFrmGridOutput&)> hook;
  return hook;
}

ui::TModalResult TFrmGridOutput::ExecuteGrid(ui::TDBGrid* grid) { return ExecuteWithFileName(grid, "", nullptr, ""); }

ui::TModalResult TFrmGridOutput::ExecuteNoTitle(ui::TDBGrid* grid, const base::TStringList* excludedFields) {
  return ExecuteWithFileName(grid, "", excludedFields, "");
}

ui::TModalResult TFrmGridOutput::Execute(ui::TDBGrid* grid, const std::string& title,
                                         const base::TStringList* excludedFields) {
  return ExecuteWithFileName(grid, title, excludedFields, "");
}

ui::TModalResult TFrmGridOutput::ExecuteWithFileName(ui::TDBGrid* grid, const std::string& title,
                                                     const base::TStringList* excludedFields,
                                                     const std::string& exportFileName) {
  ui::TOwned<TFrmGridOutput> form(ui::Create<TFrmGridOutput>(&ui::Application()));
  form->setSourceDxGrid(grid);
  form->ExcludedFields = excludedFields;
  std::string shownTitle = title;
  if (base::Trim(shownTitle).empty() && grid->BandCount() > 0 && !grid->Bands(0).Caption.empty())
    shownTitle = grid->Bands(0).Caption;
  form->SetReportTitle(shownTitle);
  form->SetExportFileName(exportFileName);
  form->LoadGrid();
  form->WidenToColumns();
  if (OnPrepared()) OnPrepared()(*form);
  return form->ShowModal();
}

// ---- TFrmDSetGridOutput ---------------------------------------------------------------------------------

void TFrmDSetGridOutput::InitForm() {
  TFrmExtrnlDSetOutput::InitForm();
  sourceDataSet_ = nullptr;
  ownSource_ = std::make_unique<db::TDataSource>();
  ExcludedFields = nullptr;
}

void TFrmDSetGridOutput::DoneForm() {
  grdOutput->SetDataSource(nullptr);
  ownSource_.reset();
  TFrmExtrnlDSetOutput::DoneForm();
}

void TFrmDSetGridOutput::setSourceDataSet(db::TDataSet* dataSet) {
  if (sourceDataSet_) RaiseError("setSourceDataSet", "The Output Data Set is already assigned.");
  if (!dataSet || base::Trim(dataSet->Name).empty())
    RaiseError("setSourceDataSet", "The Output Data Set requires a name.");
  sourceDataSet_ = dataSet;
  ownSource_->SetDataSet(dataSet);
  SetSource(ownSource_.get(), KeyFieldName());
}

std::string TFrmDSetGridOutput::getRegiGridPath() {
  if (!sourceDataSet_ || base::Trim(sourceDataSet_->Name).empty())
    RaiseError("getRegiGridPath", "The SourceDataSet name must be defined.");
  return core::JoinRegistryPath("SOURCE_DATA", sourceDataSet_->Name);
}

void TFrmDSetGridOutput::CopyColumns() {
  hiddenColumns_.Clear();
  if (ColumnDefinitions && ColumnDefinitions->Count() > 0) {
    if (ColumnDefinitions->KeyFieldName.empty()) ColumnDefinitions->KeyFieldName = KeyFieldName();
    ColumnDefinitions->ApplyToGrid(sourceDataSet_, *grdOutput);
    SetSource(SourceDataSource(), grdOutput->KeyFieldName);
  } else {
    grdOutput->ClearColumns();
    grdOutput->CreateDefaultColumns();
  }
  for (int i = 0; i < grdOutput->ColumnCount(); ++i) {
    ui::TGridColumn* column = grdOutput->Columns(i);
    column->ReadOnly = true;
    const bool shown =
        ExcludedFields ? !ContainsField(*ExcludedFields, column->FieldName()) : column->Visible();
    column->SetVisible(shown);
    if (!shown) hiddenColumns_.Add(base::UpperCase(column->FieldName()));
  }
}

void TFrmDSetGridOutput::CopyGridOptions() {
  TFrmExtrnlDSetOutput::CopyGridOptions();
  grdOutput->ShowHeader = true;
  grdOutput->ShowGrid = true;
  if (grdOutput->KeyFieldName != KeyFieldName()) grdOutput->KeyFieldName = KeyFieldName();
  if (!KeyFieldName().empty()) {
    grdOutput->ShowGroupPanel = true;
    if (ColumnDefinitions) {
      grdOutput->AllowSort = true;
      grdOutput->MultiSort = true;
    }
  } else {
    grdOutput->ShowGroupPanel = false;
    grdOutput->AllowSort = false;
    grdOutput->MultiSort = false;
    grdOutput->ShowFooter = false;
    grdOutput->ShowGroupFooters = false;
  }
}

std::function<void(TFrmDSetGridOutput&)>& TFrmDSetGridOutput::OnPrepared() {
  static std::function<void(TFrmDSetGridOutput&)> hook;
  return hook;
}

ui::TModalResult TFrmDSetGridOutput::Execute(db::TDataSet* dataSet, const std::string& keyFieldName,
                                             const std::string& title, const std::string& parentFormName,
                                             TGridColDefs* columnDefinitions, const base::TStringList* excludedFields) {
  ui::TOwned<TFrmDSetGridOutput> form(ui::Create<TFrmDSetGridOutput>(&ui::Application()));
  form->setSourceDataSet(dataSet);
  form->SetSource(form->SourceDataSource(), keyFieldName);
  form->ExcludedFields = excludedFields;
  form->ParentFormName = parentFormName;
  form->ColumnDefinitions = columnDefinitions;
  form->SetReportTitle(title);
  form->LoadGrid();
  if (OnPrepared()) OnPrepared()(*form);
  return form->ShowModal();
}

}  // namespace coreui
