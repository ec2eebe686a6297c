/*
 * Keeps a report's layout and settings, reads and writes them as a template, and drives printing.
 * Bands and groups are owned by the report and point back to it; pipelines are only referred to,
 * by name in the template and by pointer once ResolveAll has run. A print goes from Print to
 * PrintToDevice, which may ask a dialog, and on to Generate, which runs a generator against the
 * device. While it runs, the page number methods of the report and its child reports read from it.
 * Published properties are bound to fields by reference, so a property list must not outlive its
 * report.
 */
#include "platform/report/report.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/report/device.h"
#include "platform/report/generator.h"
#include "platform/report/page_stream.h"
#include "platform/report/preview.h"
#include "platform/report/report_error.h"
#include "platform/report/template_io.h"

namespace rpt {

namespace {

// Portrait sizes in thousandths of a millimetre: 210000 is 210 mm.
struct PaperEntry {
  const char* Name;
  int Width, Height;
};
constexpr PaperEntry kPapers[] = {
    {"A4", 210000, 297000},       {"Letter", 215900, 279400}, {"Legal", 215900, 355600},
    {"A3", 297000, 420000},       {"A5", 148000, 210000},     {"B5", 176000, 250000},
    {"Executive", 184150, 266700}, {"Tabloid", 279400, 431800}};

}  // namespace

// For an unknown name w and h are left as they are, so SetPaperName then keeps the size it had.
bool PaperSize(const std::string& name, int& w, int& h) {
  for (const auto& p : kPapers)
    if (base::SameText(p.Name, base::Trim(name))) {
      w = p.Width;
      h = p.Height;
      return true;
    }
  return false;
}

void TppPrintSetup::SetPaperName(const std::string& name) {
  PaperName = name;
  PaperSize(name, mmPaperWidth, mmPaperHeight);
}

// Landscape swaps the two sides: A4 gives 297000 / 1000 = 297 mm here and 210 mm in PageHeightMm.
double TppPrintSetup::PageWidthMm() const {
  return (Orientation == static_cast<int>(TppOrientation::poLandscape) ? mmPaperHeight : mmPaperWidth) / 1000.0;
}

double TppPrintSetup::PageHeightMm() const {
  return (Orientation == static_cast<int>(TppOrientation::poLandscape) ? mmPaperWidth : mmPaperHeight) / 1000.0;
}

TppCustomReport::TppCustomReport() = default;
TppCustomReport::~TppCustomReport() = default;

void TppCustomReport::DefineProperties(TppPropertyList& props) {
  props.Ident("DataPipeline", DataPipelineName);
  auto always = [] { return false; };
  TppPrintSetup& ps = PrintSetup;
  props.Str("PrintSetup.BinName", ps.BinName, "Default");
  props.Bool("PrintSetup.Collation", ps.Collation, true);
  props.Int("PrintSetup.Copies", ps.Copies, 1);
  props.Str("PrintSetup.DocumentName", ps.DocumentName, "Report");
  props.Enum("PrintSetup.Duplex", ps.Duplex, {"dpNone", "dpHorizontal", "dpVertical"}, 0);
  props.Enum("PrintSetup.Orientation", ps.Orientation, {"poPortrait", "poLandscape"}, 0);
  props.Custom({"PrintSetup.PaperName", [&ps] { return EncodeString(ps.PaperName); },
                [&ps](const std::string& v) { ps.SetPaperName(DecodeString(v)); }, always, /*Leads=*/true});
  props.Str("PrintSetup.PrinterName", ps.PrinterName, "Default");
  props.Int("PrintSetup.mmMarginBottom", ps.mmMarginBottom);
  props.Int("PrintSetup.mmMarginLeft", ps.mmMarginLeft);
  props.Int("PrintSetup.mmMarginRight", ps.mmMarginRight);
  props.Int("PrintSetup.mmMarginTop", ps.mmMarginTop);
  props.Int("PrintSetup.mmPaperHeight", ps.mmPaperHeight);
  props.Int("PrintSetup.mmPaperWidth", ps.mmPaperWidth);
  // Must follow the last PrintSetup property: it replaces the default test of those already in the
  // list, so the whole print setup is written even where it equals the defaults. Properties added
  // below keep their own test.
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items()))
    if (base::StartsStr("PrintSetup.", b.Name)) b.IsDefault = always;
  props.Strings("ColumnPositions", ColumnPositions);
  props.Int("Columns", Columns, 1);
  props.Int("mmColumnWidth", mmColumnWidth, 0);
  props.Int("PageLimit", PageLimit, 0);
  props.Ident("Units", Units, "utMillimeters");
  props.Event("BeforePrint", TppEventKind::Notify);
  props.Event("AfterPrint", TppEventKind::Notify);
  props.Event("OnStartPage", TppEventKind::Notify);
  props.Event("OnEndPage", TppEventKind::Notify);
}

std::vector<TppPersistent*> TppCustomReport::Children() const {
  std::vector<TppPersistent*> out;
  for (const auto& b : bands_) out.push_back(b.get());
  for (const auto& g : groups_) out.push_back(g.get());
  return out;
}

// The name follows the pointer, since ResolveTree looks the pipeline up again when the two differ.
void TppCustomReport::SetDataPipeline(TppDBPipeline* pipeline) {
  DataPipeline = pipeline;
  DataPipelineName = pipeline ? pipeline->Name : std::string();
}

namespace {
template <typename T>
T& EnsureBand(TppCustomReport& r, TppBandType type) {
  if (TppBand* b = r.FindBand(type)) return static_cast<T&>(*b);
  return static_cast<T&>(r.AddBand(std::make_unique<T>()));
}
}  // namespace

TppTitleBand& TppCustomReport::TitleBand() { return EnsureBand<TppTitleBand>(*this, TppBandType::btTitle); }
TppHeaderBand& TppCustomReport::HeaderBand() { return EnsureBand<TppHeaderBand>(*this, TppBandType::btHeader); }
TppDetailBand& TppCustomReport::DetailBand() { return EnsureBand<TppDetailBand>(*this, TppBandType::btDetail); }
TppFooterBand& TppCustomReport::FooterBand() { return EnsureBand<TppFooterBand>(*this, TppBandType::btFooter); }
TppSummaryBand& TppCustomReport::SummaryBand() { return EnsureBand<TppSummaryBand>(*this, TppBandType::btSummary); }

TppBand* TppCustomReport::FindBand(TppBandType type) const {
  for (const auto& b : bands_)
    if (b->BandType() == type) return b.get();
  return nullptr;
}

// Takes ownership of the band. One without a name gets a new one, which needs the root report, so
// in a child report that is not yet placed this raises ERptError.
TppBand& TppCustomReport::AddBand(std::unique_ptr<TppBand> band) {
  band->report_ = this;
  if (band->Name.empty()) band->Name = NewComponentName(band->ClassName());
  // Bands are kept in printing order, whatever order they were added in.
  auto rank = [](TppBandType t) {
    switch (t) {
      case TppBandType::btTitle: return 0;
      case TppBandType::btHeader: return 1;
      case TppBandType::btDetail: return 2;
      case TppBandType::btFooter: return 3;
      case TppBandType::btSummary: return 4;
      default: return 5;
    }
  };
  // A band goes after those of equal or lower rank: with a title (0) and a detail (2) present, a
  // header (1) lands between them, and a second detail follows the first.
  int r = rank(band->BandType());
  auto it = bands_.begin();
  while (it != bands_.end() && rank((*it)->BandType()) <= r) ++it;
  return **bands_.insert(it, std::move(band));
}

void TppCustomReport::RemoveBand(TppBandType type) {
  for (auto it = bands_.begin(); it != bands_.end(); ++it)
    if ((*it)->BandType() == type) {
      bands_.erase(it);
      return;
    }
}

TppGroup& TppCustomReport::AddGroup(const std::string& name, const std::string& breakName) {
  auto g = std::make_unique<TppGroup>();
  g->Name = name;
  g->BreakName = breakName;
  return AddGroup(std::move(g));
}

TppGroup& TppCustomReport::AddGroup(std::unique_ptr<TppGroup> group) {
  group->report_ = this;
  group->header_->report_ = group->footer_->report_ = this;
  size_t n = groups_.size() + 1;
  if (group->header_->Name.empty()) group->header_->Name = NewComponentName("TppGroupHeaderBand");
  if (group->footer_->Name.empty()) group->footer_->Name = NewComponentName("TppGroupFooterBand");
  (void)n;
  groups_.push_back(std::move(group));
  return *groups_.back();
}

TppGroup* TppCustomReport::FindGroup(std::string_view name) const {
  for (const auto& g : groups_)
    if (base::SameText(g->Name, name)) return g.get();
  return nullptr;
}

// Drops the unknown nested objects too, else a template loaded afterwards would be saved with
// those of the previous one. Pointers to the bands, groups and their components are invalid after
// this.
void TppCustomReport::ClearLayout() {
  bands_.clear();
  groups_.clear();
  UnknownChildren.clear();
}

namespace {
// Visits a component before what it contains. Regions are entered in both modes; a sub-report is
// itself visited in both, but the components of its child report only when deep.
void VisitComponent(TppComponent& c, bool deep, const std::function<void(TppComponent&)>& fn) {
  fn(c);
  if (auto* region = dynamic_cast<TppRegion*>(&c))
    for (const auto& inner : region->Components()) VisitComponent(*inner, deep, fn);
  if (auto* sub = dynamic_cast<TppSubReport*>(&c); sub && deep) sub->ChildReport().ForEachComponent(fn);
}
void VisitBand(const TppBand& b, bool deep, const std::function<void(TppComponent&)>& fn) {
  for (const auto& c : b.Components()) VisitComponent(*c, deep, fn);
}
}  // namespace

void TppCustomReport::ForEachComponent(const std::function<void(TppComponent&)>& fn) const {
  for (const auto& b : bands_) VisitBand(*b, true, fn);
  for (const auto& g : groups_) {
    VisitBand(g->HeaderBand(), true, fn);
    VisitBand(g->FooterBand(), true, fn);
  }
}

void TppCustomReport::ForEachOwnComponent(const std::function<void(TppComponent&)>& fn) const {
  for (const auto& b : bands_) VisitBand(*b, false, fn);
  for (const auto& g : groups_) {
    VisitBand(g->HeaderBand(), false, fn);
    VisitBand(g->FooterBand(), false, fn);
  }
}

// The walk has no way to stop early, so the test of found is what keeps the first match.
// Components inside sub-reports are searched too; bands and groups are not.
TppComponent* TppCustomReport::FindComponent(std::string_view name) const {
  TppComponent* found = nullptr;
  ForEachComponent([&](TppComponent& c) {
    if (!found && base::SameText(c.Name, name)) found = &c;
  });
  return found;
}

TppComponent* TppCustomReport::FindUserObject(std::string_view userName) const {
  TppComponent* found = nullptr;
  ForEachComponent([&](TppComponent& c) {
    if (!found && base::SameText(c.UserName, userName)) found = &c;
  });
  return found;
}

std::string TppCustomReport::NewComponentName(const std::string& className) const {
  // The class name without its "Tpp" and a number no object of the whole report uses yet.
  std::string stem = "pp" + (base::StartsStr("Tpp", className) ? className.substr(3) : className);
  const TppCustomReport& root = const_cast<TppCustomReport*>(this)->Root();
  // For "TppGroupHeaderBand" the names tried are "ppGroupHeaderBand1", "ppGroupHeaderBand2" and so
  // on until one is free.
  for (int n = 1;; ++n) {
    std::string name = stem + std::to_string(n);
    bool used = root.FindComponent(name) != nullptr;
    std::function<bool(const TppCustomReport&)> bandUses = [&](const TppCustomReport& r) {
      for (const auto& b : r.Bands())
        if (base::SameText(b->Name, name)) return true;
      for (const auto& g : r.Groups())
        if (base::SameText(g->Name, name) || base::SameText(g->HeaderBand().Name, name) ||
            base::SameText(g->FooterBand().Name, name))
          return true;
      bool inner = false;
      r.ForEachComponent([&](TppComponent& c) {
        if (auto* s = dynamic_cast<TppSubReport*>(&c))
          if (base::SameText(s->ChildReport().Name, name)) inner = true;
      });
      return inner;
    };
    // The component search reaches into sub-reports, but bandUses compares the bands and groups of
    // one report only, so the report that wants the name is asked besides the root.
    if (!used && !bandUses(root) && !bandUses(*this)) return name;
  }
}

// Asks the root's generator, so a child report gives the number of the whole report. Outside a
// generation there is none and the answer is 0; the methods below work the same way.
int TppCustomReport::AbsolutePageNo() const {
  auto* g = const_cast<TppCustomReport*>(this)->Root().ActiveGenerator();
  return g ? g->AbsolutePageNo() : 0;
}
int TppCustomReport::AbsolutePageCount() const {
  auto* g = const_cast<TppCustomReport*>(this)->Root().ActiveGenerator();
  return g ? g->AbsolutePageCount() : 0;
}
int TppCustomReport::PageNo() const {
  auto* g = const_cast<TppCustomReport*>(this)->Root().ActiveGenerator();
  return g ? g->PageNo() : 0;
}
int TppCustomReport::PageCount() const {
  auto* g = const_cast<TppCustomReport*>(this)->Root().ActiveGenerator();
  return g ? g->PageCount() : 0;
}
bool TppCustomReport::SecondPass() const {
  auto* g = const_cast<TppCustomReport*>(this)->Root().ActiveGenerator();
  return g && g->SecondPass();
}

// Climbs from the owning sub-report to the report that holds it and asks that one in turn, so a
// child inside a child takes two steps to reach the top.
TppReport& TppChildReport::Root() {
  TppSubReport* s = Owner();
  TppCustomReport* r = s ? s->Report() : nullptr;
  if (!r) throw ERptError("The child report " + Name + " is not placed in a report");
  return r->Root();
}

TppReport::TppReport() {
  Name = "ppReport1";
  PrintSetup.SetPaperName("A4");
}

TppReport::~TppReport() = default;

void TppReport::DefineProperties(TppPropertyList& props) {
  TppCustomReport::DefineProperties(props);
  props.Bool("AllowPrintToFile", AllowPrintToFile, false);
  props.Bool("CachePages", CachePages, false);
  props.Str("DeviceType", DeviceType, "Screen");
  props.Enum("PassSetting", PassSetting, {"psOnePass", "psTwoPass"}, 0);
  props.Bool("ShowCancelDialog", ShowCancelDialog, true);
  props.Bool("ShowPrintDialog", ShowPrintDialog, false);
  // A name set through this property clears the mark left by SetTextFileName, and OutputFileName
  // then holds it to the output folder.
  props.Custom({"TextFileName", [this] { return EncodeString(TextFileName); },
                [this](const std::string& v) {
                  TextFileName = DecodeString(v);
                  textFileNameFromCode_ = false;
                },
                [this] { return TextFileName.empty(); }});
  props.Event("OnPreviewFormCreate", TppEventKind::Notify);
  props.Event("OnPrintingComplete", TppEventKind::Notify);
  props.Event("OnStartFirstPass", TppEventKind::Notify);
  props.Event("OnEndFirstPass", TppEventKind::Notify);
  props.Event("OnStartSecondPass", TppEventKind::Notify);
  props.Event("OnEndSecondPass", TppEventKind::Notify);
  props.Event("OnPrintDialogCreate", TppEventKind::Notify);
  props.Event("OnPrintDialogClose", TppEventKind::Notify);
  props.Event("OnCancel", TppEventKind::Notify);
  props.Str("Version", Version, "1");
}

void TppReport::AddPipeline(TppDBPipeline* pipeline) {
  for (auto* p : pipelines_)
    if (p == pipeline) return;
  pipelines_.push_back(pipeline);
}

void TppReport::RemovePipeline(TppDBPipeline* pipeline) {
  std::erase(pipelines_, pipeline);
}

// All component names are tried before any user name, so a pipeline named X wins over an earlier
// one shown to users as X.
TppDBPipeline* TppReport::FindPipeline(std::string_view name) const {
  for (auto* p : pipelines_)
    if (base::SameText(p->Name, name)) return p;
  for (auto* p : pipelines_)
    if (!p->UserName.empty() && base::SameText(p->UserName, name)) return p;
  return nullptr;
}

void TppReport::SetTextFileName(const std::string& fileName) {
  TextFileName = fileName;
  textFileNameFromCode_ = true;
}

std::string TppReport::OutputFileName() const {
  if (TextFileName.empty()) throw ERptError("The report " + Name + " has no output file name (TextFileName)");
  if (textFileNameFromCode_) return TextFileName;
  // A name that came with the template: a plain relative name inside the output folder, nothing else.
  std::filesystem::path p(TextFileName);
  // Backslashes become slashes first, so that "..\a.txt" splits into parts on every platform and
  // its ".." is seen. With the output folder /tmp/r, "out\a.txt" gives /tmp/r/out/a.txt, while
  // "../a.txt", "/a.txt" and "C:a.txt" raise ERptError.
  std::string unixName = base::StringReplace(TextFileName, "\\", "/", base::rfReplaceAll);
  std::filesystem::path rel(unixName);
  bool escapes = rel.is_absolute() || unixName.find(':') != std::string::npos;
  for (const auto& part : rel)
    if (part == "..") escapes = true;
  if (escapes)
    throw ERptError("The report template's output file name \"" + TextFileName + "\" leaves the output folder");
  std::string folder = OutputFolder.empty() ? std::filesystem::temp_directory_path().string() : OutputFolder;
  return (std::filesystem::path(folder) / rel).string();
}

void TppReport::SetPreview(std::unique_ptr<TppPreview> preview) {
  // Stored before the event fires, so that a handler finds the new preview in the report.
  preview_ = std::move(preview);
  if (preview_) FireNotify("OnPreviewFormCreate");
}

bool TppReport::UsesPageCount() const {
  bool uses = false;
  ForEachComponent([&](TppComponent& c) {
    if (auto* sv = dynamic_cast<TppSystemVariable*>(&c); sv && sv->NeedsPageCount()) uses = true;
  });
  return uses;
}

namespace {
// Binds events and pipelines for an object, then for its children. A pipeline pointer whose name
// already agrees is kept without a look-up, so one given to SetDataPipeline need not be known to
// the report; an empty name leaves the pointer alone.
void ResolveTree(TppPersistent& obj, TppReport& root) {
  obj.ResolveEvents(root.Handlers);
  auto need = [&](const std::string& name, const std::string& who) -> TppDBPipeline* {
    TppDBPipeline* p = root.FindPipeline(name);
    if (!p)
      throw ERptError("The data pipeline \"" + name + "\" named by " + who + " is not known to the report " + root.Name);
    return p;
  };
  if (auto* r = dynamic_cast<TppCustomReport*>(&obj); r && !r->DataPipelineName.empty() &&
                                                      (!r->DataPipeline || !base::SameText(r->DataPipeline->Name, r->DataPipelineName)))
    r->DataPipeline = need(r->DataPipelineName, r->Name);
  if (auto* d = dynamic_cast<TppDataAware*>(&obj); d && !d->DataPipelineName.empty() &&
                                                   (!d->DataPipeline || !base::SameText(d->DataPipeline->Name, d->DataPipelineName)))
    d->DataPipeline = need(d->DataPipelineName, obj.Name);
  for (TppPersistent* c : obj.Children()) ResolveTree(*c, root);
}
}  // namespace

void TppReport::ResolveAll() { ResolveTree(*this, *this); }

void TppReport::Prepare() { ResolveAll(); }

void TppReport::Print() {
  std::unique_ptr<TppDevice> device = CreateDevice(DeviceType);
  PrintToDevice(*device);
}

namespace {
std::function<bool(TppReport&)>& DefaultPrintDialog() {
  // A static inside the function exists from the first call on, so another file's static
  // initialiser may already set a dialog.
  static std::function<bool(TppReport&)> dialog;
  return dialog;
}
}  // namespace

std::function<bool(TppReport&)> SetDefaultPrintDialog(std::function<bool(TppReport&)> dialog) {
  std::function<bool(TppReport&)> old = std::move(DefaultPrintDialog());
  DefaultPrintDialog() = std::move(dialog);
  return old;
}

void TppReport::PrintToDevice(TppDevice& device) {
  ResolveAll();
  // A range chosen in the dialog is for this print only.
  struct TRangeKeeper {
    TppPrintSetup& Setup;
    std::string Saved;
    ~TRangeKeeper() { Setup.PageRange = Saved; }
  } keepRange{PrintSetup, PrintSetup.PageRange};
  struct TFileKeeper {
    std::string& Name;
    ~TFileKeeper() { Name.clear(); }
  } keepFile{PrintToFileName};
  // The report's own dialog wins over the default one. A copy is held, so a dialog that replaces
  // itself while running does not destroy the function being run.
  const std::function<bool(TppReport&)> dialog = PrintDialogHook ? PrintDialogHook : DefaultPrintDialog();
  const bool asked = ShowPrintDialog && dialog;
  if (asked) {
    FireNotify("OnPrintDialogCreate");
    bool go = dialog(*this);
    FireNotify("OnPrintDialogClose");
    if (!go) {
      FireNotify("OnCancel");
      return;
    }
  }
  printDateTime_ = base::Now();
  // An on-demand device is given the report itself, so Generate is not called here. While Present
  // runs, printerChosen_ tells whether the dialog was shown; afterwards it has its former value
  // again.
  if (auto* onDemand = dynamic_cast<TppOnDemandDevice*>(&device)) {
    struct TChosenKeeper {
      bool& Chosen;
      bool Saved;
      ~TChosenKeeper() { Chosen = Saved; }
    } keepChosen{printerChosen_, printerChosen_};
    printerChosen_ = asked;
    onDemand->Present(*this);
    return;
  }
  if (AllowPrintToFile && !PrintToFileName.empty() && device.DeviceName() == "Printer") {
    std::unique_ptr<TppDevice> file = CreateDevice("PDFFile");
    file->FileName = PrintToFileName;
    Generate(*file);
    return;
  }
  Generate(device);
}

void TppReport::Generate(TppDevice& device) {
  // One generation at a time: a second one would share the pipelines' positions and the variables.
  if (generator_) throw ERptError("The report " + Name + " is being printed already");
  // PrintToDevice has resolved already, but its dialog and events may have changed names since;
  // pipelines that still agree are not looked up again.
  ResolveAll();
  TppGenerator generator(*this);
  // Points at a local object, so it must be cleared on both ways out: left set, it would refer to
  // a destroyed generator and each later print would be refused.
  generator_ = &generator;
  try {
    generator.Run(device);
  } catch (...) {
    generator_ = nullptr;
    throw;
  }
  generator_ = nullptr;
  lastPageCount_ = generator.AbsolutePageCount();
  // Comes after generator_ is cleared, so a handler can start another print; a failed run does not
  // get here.
  FireNotify("OnPrintingComplete");
}

void TppReport::LoadFromText(std::string_view text) {
  auto node = TTemplateNode::Parse(text);
  ReadReportTemplate(*this, *node);
}

std::string TppReport::SaveToText() { return WriteReportTemplate(*this)->ToText(); }

void TppReport::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw base::EFOpenError("Cannot open file \"" + path + "\"");
  std::ostringstream ss;
  ss << in.rdbuf();
  // Only an ERptError is given the file name; other exceptions pass unchanged. TemplateFileName is
  // set after a successful read, so a failed load keeps the old one.
  try {
    LoadFromText(ss.str());
  } catch (const ERptError& e) {
    throw ERptError(std::string(e.what()) + " (file " + path + ")");
  }
  TemplateFileName = path;
}

void TppReport::SaveToFile(const std::string& path) {
  // The text is built before the file is opened, because opening empties it: if building the text
  // raises, the old file is still whole.
  std::string text = SaveToText();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw base::EFCreateError("Cannot create file \"" + path + "\"");
  out << text;
  if (!out) throw base::EFCreateError("Cannot write file \"" + path + "\"");
  TemplateFileName = path;
}

// Reads from the stream's current position to its end and leaves TemplateFileName as it was.
void TppReport::LoadFromStream(std::istream& in) {
  std::ostringstream ss;
  ss << in.rdbuf();
  LoadFromText(ss.str());
}

void TppReport::SaveToStream(std::ostream& out) { out << SaveToText(); }

}  // namespace rpt
