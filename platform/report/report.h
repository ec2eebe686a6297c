#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/report/bands.h"
#include "platform/report/events.h"
#include "platform/report/pipeline.h"

namespace rpt {

class TppDevice;
class TppPreview;
class TppGenerator;

enum class TppOrientation { poPortrait, poLandscape };

// Paper by name (A4, Letter, Legal ...) or custom size, orientation and margins, as the printer set-up of a
// template stores them.
struct TppPrintSetup {
  std::string BinName = "Default";
  bool Collation = true;
  int Copies = 1;
  std::string DocumentName = "Report";
  int Duplex = 0;  // 0 dpNone, 1 dpHorizontal, 2 dpVertical
  int mmMarginBottom = 6350, mmMarginLeft = 6350, mmMarginRight = 6350, mmMarginTop = 6350;
  int Orientation = 0;  // TppOrientation
  int mmPaperHeight = 297000, mmPaperWidth = 210000;  // portrait size of the paper
  std::string PaperName = "A4";
  std::string PrinterName = "Default";
  // Pages to print ("1-3,5"; empty for all), chosen in the print dialog for one print; not part of a template.
  std::string PageRange;

  // Known names set the size; an unknown name keeps the size given (a custom paper).
  void SetPaperName(const std::string& name);
  double PageWidthMm() const;   // after orientation
  double PageHeightMm() const;
};

// The size of a named paper in thousandths of a millimetre, portrait; false for an unknown name.
bool PaperSize(const std::string& name, int& widthMicrons, int& heightMicrons);

enum class TppPassSetting { psOnePass, psTwoPass };

// What reports and child reports share: bands, groups, a data pipeline, columns and a page set-up.
class TppCustomReport : public TppPersistent {
 public:
  TppCustomReport();
  ~TppCustomReport() override;

  std::string DataPipelineName;
  TppDBPipeline* DataPipeline = nullptr;  // resolved by name before printing, or set by code
  int Columns = 1;
  std::vector<std::string> ColumnPositions;  // millimetres from the page's left edge, one per column
  int mmColumnWidth = 0;
  int PageLimit = 0;
  std::string Units = "utMillimeters";
  TppPrintSetup PrintSetup;

  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  TppCustomReport* Report() const override { return const_cast<TppCustomReport*>(this); }
  virtual class TppReport& Root() = 0;
  TppSubReport* Owner() const { return owner_; }  // the sub-report component of a child report

  void SetDataPipeline(TppDBPipeline* pipeline);

  // Bands: one of each kind at most, created on first use; groups in break order (outermost first).
  TppTitleBand& TitleBand();
  TppHeaderBand& HeaderBand();
  TppDetailBand& DetailBand();
  TppFooterBand& FooterBand();
  TppSummaryBand& SummaryBand();
  TppBand* FindBand(TppBandType type) const;
  const std::vector<std::unique_ptr<TppBand>>& Bands() const { return bands_; }
  TppBand& AddBand(std::unique_ptr<TppBand> band);
  void RemoveBand(TppBandType type);
  TppGroup& AddGroup(const std::string& name, const std::string& breakName);
  TppGroup& AddGroup(std::unique_ptr<TppGroup> group);
  const std::vector<std::unique_ptr<TppGroup>>& Groups() const { return groups_; }
  TppGroup* FindGroup(std::string_view name) const;
  void ClearLayout();  // removes bands and groups

  // Every component of the report and of its sub-reports at any depth, in band order.
  void ForEachComponent(const std::function<void(TppComponent&)>& fn) const;
  // Components of this report only (not of its sub-reports).
  void ForEachOwnComponent(const std::function<void(TppComponent&)>& fn) const;
  TppComponent* FindComponent(std::string_view name) const;   // component name, through all sub-reports
  TppComponent* FindUserObject(std::string_view userName) const;  // user name, through all sub-reports
  std::string NewComponentName(const std::string& className) const;  // "ppLabel3"

  // Printing state while generating (for event handlers).
  int AbsolutePageNo() const;
  int AbsolutePageCount() const;  // 0 in the first of two passes
  int PageNo() const;
  int PageCount() const;
  bool SecondPass() const;
  TppDBPipeline* ResolvedPipeline() const { return DataPipeline; }

  void DoBeforePrint() { FireNotify("BeforePrint"); }
  void DoAfterPrint() { FireNotify("AfterPrint"); }
  void DoStartPage() { FireNotify("OnStartPage"); }
  void DoEndPage() { FireNotify("OnEndPage"); }

 private:
  friend class TppSubReport;
  friend class TppGenerator;
  TppSubReport* owner_ = nullptr;
  std::vector<std::unique_ptr<TppBand>> bands_;
  std::vector<std::unique_ptr<TppGroup>> groups_;
};

class TppChildReport : public TppCustomReport {
 public:
  std::string ClassName() const override { return "TppChildReport"; }
  TppReport& Root() override;
};

// The report a form holds. It prints to the device its DeviceType names, loads and saves templates with their
// printer set-up, and calls the form's handlers that the template names.
class TppReport : public TppCustomReport {
 public:
  TppReport();
  ~TppReport() override;

  std::string DeviceType = "Screen";
  std::string TextFileName;
  bool AllowPrintToFile = false;
  // Set by the print dialog when the person prints to a file (AllowPrintToFile on): that print goes through
  // the PDF device into this file instead of to the printer, and the name is cleared again.
  std::string PrintToFileName;
  bool ShowPrintDialog = false;
  // Off: the screen preview only shows the pages, offering neither print nor file (a document not yet issued).
  bool PreviewCanOutput = true;
  bool ShowCancelDialog = true;
  bool CachePages = false;
  int PassSetting = 0;  // TppPassSetting
  std::string Version = "1";

  std::string ClassName() const override { return "TppReport"; }
  void DefineProperties(TppPropertyList& props) override;
  TppReport& Root() override { return *this; }

  // The form's published handlers, by the names templates give them.
  TppEventHandlers Handlers;

  // Pipelines the form owns; templates refer to them by name or user name.
  void AddPipeline(TppDBPipeline* pipeline);
  void RemovePipeline(TppDBPipeline* pipeline);
  TppDBPipeline* FindPipeline(std::string_view name) const;
  const std::vector<TppDBPipeline*>& Pipelines() const { return pipelines_; }

  // Output.
  void Print();                     // to the device named by DeviceType
  void PrintToDevice(TppDevice& device);
  // Generation alone, without the print dialog: what PrintToDevice does once the dialog said yes, and what a
  // page stream runs page by page.
  void Generate(TppDevice& device);
  // Checks event names and pipeline names without printing (raises as Print would).
  void Prepare();
  // Where the headless printer writes its PDF files, and where file names that come from a template (not set by
  // code) are placed; neither lets such a name escape its folder.
  std::string SpoolFolder;
  std::string OutputFolder;
  void SetTextFileName(const std::string& fileName);  // a name given by code: used as it stands
  std::string OutputFileName() const;  // raises ERptError for a template's name that would leave its folder
  // The print dialog: called before printing when ShowPrintDialog is set; false cancels. Without one of the
  // report's own the program's dialog is asked (SetDefaultPrintDialog: the Qt layer's shows the machine's
  // printers); headless there is none and printing goes ahead. A page range the dialog sets holds for that print.
  std::function<bool(TppReport&)> PrintDialogHook;
  // True while the preview of a print whose dialog was answered is open: its choice of printer, pages and copies
  // stands, so a print from that preview asks no second time.
  bool PrinterChosen() const { return printerChosen_; }

  // The preview of the last print to "Screen" (null before one). The window of platform/qt shows it.
  TppPreview* Preview() const { return preview_.get(); }
  void SetPreview(std::unique_ptr<TppPreview> preview);
  int LastPageCount() const { return lastPageCount_; }
  base::TDateTime PrintDateTime() const { return printDateTime_; }
  bool UsesPageCount() const;

  // Templates: the text form with the printer set-up. Loading replaces bands, groups and set-up; the report keeps
  // its own name, its handlers and its pipelines.
  void LoadFromText(std::string_view text);
  std::string SaveToText();
  void LoadFromFile(const std::string& path);  // raises base::EFOpenError when missing
  void SaveToFile(const std::string& path);
  void LoadFromStream(std::istream& in);
  void SaveToStream(std::ostream& out);
  std::string TemplateFileName;  // the file last loaded or saved

  // Internal: the generator that runs now.
  TppGenerator* ActiveGenerator() const { return generator_; }

 private:
  friend class TppGenerator;
  void ResolveAll();
  std::vector<TppDBPipeline*> pipelines_;
  std::unique_ptr<TppPreview> preview_;
  TppGenerator* generator_ = nullptr;
  int lastPageCount_ = 0;
  base::TDateTime printDateTime_;
  bool textFileNameFromCode_ = false;
  bool printerChosen_ = false;
};

// The print dialog of reports that have none of their own; returns the one installed before.
std::function<bool(TppReport&)> SetDefaultPrintDialog(std::function<bool(TppReport&)> dialog);

}  // namespace rpt
