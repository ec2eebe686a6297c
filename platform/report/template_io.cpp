/*
 * Converts between a live report and the node tree of its template. Writing walks the objects and
 * lets each fill its own node; reading creates objects by class name, attaches them to their owner
 * and then lets them read their properties. Nodes whose class is not recognised in their place are
 * copied into the owner's UnknownChildren, from where writing puts them back. Reading is
 * recursive, because a band can hold a subreport whose child report has bands again.
 */
#include "platform/report/template_io.h"

#include "platform/base/strings.h"
#include "platform/report/chart_component.h"
#include "platform/report/report_error.h"

namespace rpt {

namespace {

// Children are held by unique_ptr, so the subtree has to be cloned node by node. The copy lets
// unknown parts outlive the tree they were read from.
std::unique_ptr<TTemplateNode> CopyNode(const TTemplateNode& n) {
  auto out = std::make_unique<TTemplateNode>();
  out->Name = n.Name;
  out->ClassName = n.ClassName;
  out->Props = n.Props;
  for (const auto& c : n.Children) out->Children.push_back(CopyNode(*c));
  return out;
}

// Unknown children are written after the known ones, whatever their place among them was when they
// were read.
void WriteObject(TppPersistent& obj, TTemplateNode& node) {
  obj.WriteNode(node);
  for (TppPersistent* child : obj.Children()) {
    auto cn = std::make_unique<TTemplateNode>();
    WriteObject(*child, *cn);
    node.Children.push_back(std::move(cn));
  }
  for (const auto& u : obj.UnknownChildren) node.Children.push_back(CopyNode(*u));
}

// Declared early because the readers call each other in a circle: report, band, components, child
// report.
void ReadReport(TppCustomReport& report, const TTemplateNode& node);

// Reads the components under a band or region. The add callback takes ownership and attaches each
// one to its container, so the same loop serves both.
void ReadComponentChildren(TppPersistent& owner, const TTemplateNode& node,
                           const std::function<void(std::unique_ptr<TppComponent>)>& add) {
  for (const auto& cn : node.Children) {
    std::unique_ptr<TppComponent> c = CreateComponent(cn->ClassName);
    if (!c) {
      owner.UnknownChildren.push_back(CopyNode(*cn));
      continue;
    }
    c->Name = cn->Name;
    TppComponent* raw = c.get();
    add(std::move(c));  // placed first, so that reading can find its band and report
    raw->ReadNode(*cn);
    if (auto* region = dynamic_cast<TppRegion*>(raw)) {
      ReadComponentChildren(*region, *cn, [region](std::unique_ptr<TppComponent> inner) { region->Add(std::move(inner)); });
    } else if (auto* sub = dynamic_cast<TppSubReport*>(raw)) {
      for (const auto& sc : cn->Children) {
        if (base::SameText(sc->ClassName, "TppChildReport")) {
          auto child = std::make_unique<TppChildReport>();
          child->Name = sc->Name;
          TppChildReport* cr = child.get();
          sub->SetChildReport(std::move(child));
          // The child report is likewise attached to its subreport before its content is read.
          ReadReport(*cr, *sc);
        } else {
          sub->UnknownChildren.push_back(CopyNode(*sc));
        }
      }
    } else if (auto* chart = dynamic_cast<TppChart*>(raw)) {
      for (const auto& sc : cn->Children) {
        if (base::SameText(sc->ClassName, "TppChartSeries")) {
          auto series = std::make_unique<TppChartSeries>();
          series->Name = sc->Name;
          chart->AddSeries(std::move(series)).ReadNode(*sc);
        } else {
          chart->UnknownChildren.push_back(CopyNode(*sc));
        }
      }
    } else {
      for (const auto& sc : cn->Children) raw->UnknownChildren.push_back(CopyNode(*sc));
    }
  }
}

// The band must already belong to its report or group, as its components are attached and read
// here.
void ReadBand(TppBand& band, const TTemplateNode& node) {
  band.Name = node.Name;
  band.ReadNode(node);
  ReadComponentChildren(band, node, [&band](std::unique_ptr<TppComponent> c) { band.Add(std::move(c)); });
}

void ReadReport(TppCustomReport& report, const TTemplateNode& node) {
  // Clearing comes first, so reading into a report that already has a layout replaces that layout
  // instead of adding to it.
  report.ClearLayout();
  report.ReadNode(node);
  for (const auto& cn : node.Children) {
    if (base::SameText(cn->ClassName, "TppGroup")) {
      auto g = std::make_unique<TppGroup>();
      g->Name = cn->Name;
      g->ReadNode(*cn);
      TppGroup& group = report.AddGroup(std::move(g));
      for (const auto& bn : cn->Children) {
        // The group supplies its own header and footer bands, so their nodes fill those bands and
        // no new ones are created.
        if (base::SameText(bn->ClassName, "TppGroupHeaderBand")) ReadBand(group.HeaderBand(), *bn);
        else if (base::SameText(bn->ClassName, "TppGroupFooterBand")) ReadBand(group.FooterBand(), *bn);
        else group.UnknownChildren.push_back(CopyNode(*bn));
      }
      continue;
    }
    std::unique_ptr<TppBand> band = CreateBand(cn->ClassName);
    // A group header or footer directly under the report has no group to belong to. It falls
    // through and is kept as an unknown child.
    if (band && band->BandType() != TppBandType::btGroupHeader && band->BandType() != TppBandType::btGroupFooter) {
      band->Name = cn->Name;
      // Checked before the band is added, since the new one would otherwise be found itself.
      if (report.FindBand(band->BandType()))
        throw ERptError("Template text: the report " + report.Name + " has two bands of class " + cn->ClassName);
      TppBand& added = report.AddBand(std::move(band));
      ReadBand(added, *cn);
      continue;
    }
    report.UnknownChildren.push_back(CopyNode(*cn));
  }
}

}  // namespace

std::unique_ptr<TTemplateNode> WriteReportTemplate(TppReport& report) {
  auto node = std::make_unique<TTemplateNode>();
  WriteObject(report, *node);
  return node;
}

void ReadReportTemplate(TppReport& report, const TTemplateNode& root) {
  // The class is tested before anything is changed, so a template of another class leaves the
  // report as it was.
  if (!base::SameText(root.ClassName, "TppReport"))
    throw ERptError("The template holds a " + root.ClassName + ", not a report (TppReport)");
  // The report keeps its own name: the form refers to it, and its handlers are bound to it.
  std::string name = report.Name;
  // Properties the template does not give return to their defaults, as a new report would have them.
  report.PrintSetup = TppPrintSetup();
  report.PrintSetup.SetPaperName("A4");
  report.DataPipelineName.clear();
  report.Columns = 1;
  report.ColumnPositions.clear();
  report.mmColumnWidth = 0;
  report.PageLimit = 0;
  report.PassSetting = 0;
  report.TextFileName.clear();
  ReadReport(report, root);
  report.Name = name;
}

}  // namespace rpt
