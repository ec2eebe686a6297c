#pragma once
// "Output Grid": a modal window that copies a screen's grid (or shows a bare dataset) in a grid of its own and
// prints, previews or exports it; named formats of that grid are kept in the database registry. The screen's
// own grid is never changed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/vyx_regi_props.h"
#include "platform/base/published.h"
#include "platform/base/string_list.h"
#include "platform/db/data_source.h"
#include "platform/report/report.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"

namespace core {
class TVyxRegiGrant;
}

namespace coreui {

class TGridColDefs;
class TFrmGridSettings;
class TFrmSubKeyGrants;
class TFrmPickOrDefineKey;
class TRegiPropsGridOutput;
class TRegiKeyDefaultFormat;

// What the grid print link prints and how its page is set up.
class TGridReportLink : public ui::TComponent {
 public:
  explicit TGridReportLink(ui::TComponent* owner = nullptr);

  ui::TDBGrid* Component = nullptr;
  std::string ReportTitle;
  rpt::TppFont TitleFont, Font, PageHeaderFooterFont;
  std::string PaperName = "Letter";
  int Orientation = 0;  // rpt::TppOrientation
  // The printer set-up's choices: printer, copies (collated or not) and paper bin.
  std::string PrinterName = "Default", BinName = "Default";
  int Copies = 1;
  bool Collation = true;
  // Thousandths of a millimetre.
  int MarginLeft = 12700, MarginTop = 12700, MarginRight = 12700, MarginBottom = 12700;
  int HeaderMicrons = 2692, FooterMicrons = 6350;
  unsigned Options = 0;  // TGridLinkOption bits
  bool AutoNodesExpand = false;

  // The report the last print or preview ran (kept for a look afterwards).
  rpt::TppReport* LastReport() const { return report_.get(); }
  std::string LastSpoolFile() const { return lastSpoolFile_; }

  // Builds a report of the grid's visible columns, its rows in the grid's order and its footer summaries.
  std::unique_ptr<rpt::TppReport> BuildReport();
  void Print();    // to the printer ("Printer" device: a real one in the program, a PDF file headless)
  void Preview();  // to the screen; the preview handler of the form outputer shows it

 private:
  std::unique_ptr<rpt::TppReport> report_;
  std::unique_ptr<db::TDataSet> rows_;
  std::unique_ptr<rpt::TppDBPipeline> pipeline_;
  std::string lastSpoolFile_;
};

enum TGridLinkOption : unsigned {
  gloBands = 1, gloHeaders = 2, gloFooters = 4, gloRowFooters = 8, gloPreview = 16, gloPreviewGrid = 32,
  gloGrid = 64, gloFlatCheckMarks = 128, gloSoft3D = 256, gloRowFooterGrid = 512
};

// The print link as published properties, shaped as its registry set is.
class TGridReportLinkLive : public base::TPersistent {
 public:
  explicit TGridReportLinkLive(TGridReportLink& link);
  ~TGridReportLinkLive() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void Assign(const base::TPersistent& source) override;
  TGridReportLink& Link() const { return link_; }
  base::TPersistent* Options() const { return options_.get(); }
  base::TPersistent* Behaviors() const { return behaviors_.get(); }
  base::TPersistent* Printer() const { return printer_.get(); }

 private:
  TGridReportLink& link_;
  std::unique_ptr<base::TPersistent> options_, behaviors_, printer_;
};

class TFrmGridBaseOutput;

// An output window as published properties: its grid, then its print link.
class TGridOutputView : public base::TPersistent {
 public:
  explicit TGridOutputView(TFrmGridBaseOutput& form);
  ~TGridOutputView() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  base::TPersistent* GridView() const { return grid_.get(); }
  base::TPersistent* LinkView() const { return link_.get(); }

 private:
  std::unique_ptr<base::TPersistent> grid_, link_;
};

class TFrmGridBaseOutput : public ui::TForm {
 public:
  explicit TFrmGridBaseOutput(ui::TComponent* owner = nullptr);
  ~TFrmGridBaseOutput() override;

  ui::TDBGrid* grdOutput;
  TGridReportLink* printLinkGrid;
  ui::TMainMenu* mainMenu;
  ui::TActionList* actionList;
  ui::TImageList* imgActions;
  ui::TPanel *pnlToolBar, *pnlToolRight;
  ui::TToolBar *tbLeft, *tbRight;
  ui::TSaveDialog* dlgSave;
  ui::TAction *actLookup, *actExcel, *actHtml, *actXML, *actCSV, *actPreview, *actPrint, *actPageSetup,
      *actDesignReport, *actTitleProperties, *actLoadFromRegi, *actSaveToRegi, *actSaveAsRegi, *actResetFormat,
      *actDelRegiKey, *actSetDefault, *actPickDefault, *actClearDefault, *actGridSettings, *actApplyBestFit,
      *actCollapseGroups, *actExpandGroups, *actExit;
  ui::TToolButton* btnLoadFormat;  // the picker drops down under it
  ui::TMenuItem* mnuData;

  virtual void InitForm();
  virtual void DoneForm();
  virtual void DefineSearchCriteria() {}
  virtual void LoadGrid();
  virtual void CopyColumns() = 0;
  virtual void CopyGridOptions();
  virtual void CaptureInitialFormat();
  virtual std::unique_ptr<TRegiPropsGridOutput> CreateFormatProps();
  virtual bool ApplySavedFormat(core::TVyxRegiGrant* grant);
  virtual void RestoreInitialFormat();
  virtual void ApplyDefaultFormat();
  virtual bool HasSearchCriteria() { return false; }
  virtual std::string getRegiBasePath() = 0;
  virtual std::string getRegiGridPath() = 0;
  virtual std::string GetFormatsKeyPath();
  virtual std::string GetDefaultsKeyPath();
  // The key the screen's grids once shared for their default; read when a grid's own key has none.
  std::string GetFormDefaultsKeyPath();
  virtual void SetReportTitle(const std::string& text);
  virtual void SetExportFileName(const std::string& text);
  virtual void UpdateCaptions();

  const std::string& ReportTitle() const { return reportTitle_; }
  const std::string& ExportFileName() const { return exportFileName_; }
  bool IsAdministrator() const { return isAdministrator_; }
  db::TDataSource* SourceDataSource() const { return sourceDataSource_; }
  const std::string& KeyFieldName() const { return keyFieldName_; }
  const base::TStringList& HiddenColumns() const { return hiddenColumns_; }
  TGridColDefs* ColumnDefinitions = nullptr;  // not owned

  // Exports: the save dialog proposes the file, then all rows are written.
  void ExportTo(const std::string& extension);
  // The base of export file names: the export file name's own name, else the title, made a valid file name;
  // and the export file name's folder (empty when it names none), where the save dialog opens.
  std::string ExportBaseName() const;
  std::string ExportFolder() const;

  // Saved formats.
  TRegiPropsGridOutput* InitialFormat() const { return initialFormat_.get(); }
  TRegiPropsGridOutput* LoadedFormat() const { return loadedFormat_.get(); }
  const std::string& DefaultFormatName() const;
  TFrmSubKeyGrants* LoadPicker() const { return loadPicker_; }
  TFrmPickOrDefineKey* SavePicker() const { return savePicker_; }
  TFrmSubKeyGrants* DeletePicker() const { return deletePicker_; }
  bool CanSaveFormat() const;
  bool CanSetDefault() const;
  void RefreshFormatLists();
  bool LoadFormat(core::TVyxRegiGrant* grant);
  // The target of a Save As under a name: an existing own or system format, else a new one.
  void ResolveSaveTarget(const std::string& name, bool isSystem, core::TRegiPropsInfo& info, bool& isNew);
  core::TRegiPropsInfo NewFormatInfo(const std::string& name, bool isSystem);
  void SaveFormat(const core::TRegiPropsInfo& info, bool isNew);
  void UpdateClearDefaultCaption();
  TFrmGridSettings* GridSettingsForm() const { return gridSettings_.get(); }

  // Action handlers.
  void actExcelExecute() { ExportTo("xlsx"); }
  void actHtmlExecute() { ExportTo("htm"); }
  void actXMLExecute() { ExportTo("xml"); }
  void actCSVExecute() { ExportTo("csv"); }
  void actPreviewExecute();
  void actPrintExecute();
  void actPageSetupExecute();
  void actDesignReportExecute() {}
  void actTitlePropertiesExecute();
  void actLoadFromRegiExecute();
  void actSaveToRegiExecute();
  void actSaveAsRegiExecute();
  void actResetFormatExecute();
  void actDelRegiKeyExecute();
  void actSetDefaultExecute();
  void actPickDefaultExecute();
  void actClearDefaultExecute();
  void actGridSettingsExecute();
  void actApplyBestFitExecute() { grdOutput->BestFitAll(); }
  void actCollapseGroupsExecute() { grdOutput->FullCollapse(); }
  void actExpandGroupsExecute() { grdOutput->FullExpand(); }
  void actExitExecute() { Close(); }
  void ActionUpdate(ui::TAction* action);
  void UpdateActions();  // every action's state, as the idle update sets it

  // "Sorry - An error occured in <class>.<method>." and the message, as EVyxError.
  [[noreturn]] void RaiseError(const std::string& method, const std::string& message) const;

 protected:
  void DoCreate() override;
  void BeforeDestruction() override;
  void SetSource(db::TDataSource* source, const std::string& keyFieldName);
  base::TStringList hiddenColumns_;

 private:
  ui::TAction* AddAction(ui::TAction*& action, const std::string& name, const std::string& category,
                         const std::string& caption, const std::string& hint, std::function<void()> execute);
  void BuildMenusAndTools();
  void LineUpTools(ui::TToolBar& bar);
  void WriteExport(const std::string& extension, const std::string& fileName);
  std::string reportTitle_, exportFileName_;
  bool isAdministrator_ = false, doneForm_ = false;
  db::TDataSource* sourceDataSource_ = nullptr;
  std::string keyFieldName_;
  std::unique_ptr<TFrmGridSettings> gridSettings_;
  std::vector<std::string> excludedFields_;
  std::unique_ptr<TRegiPropsGridOutput> initialFormat_, loadedFormat_;
  std::unique_ptr<TRegiKeyDefaultFormat> defaultKey_;
  TFrmSubKeyGrants* loadPicker_ = nullptr;
  TFrmPickOrDefineKey* savePicker_ = nullptr;
  TFrmSubKeyGrants* deletePicker_ = nullptr;
};

class TFrmExtrnlDSetOutput : public TFrmGridBaseOutput {
 public:
  using TFrmGridBaseOutput::TFrmGridBaseOutput;
  void InitForm() override;
  std::string getRegiBasePath() override;
  std::string ParentFormName;
};

class TFrmGridOutput : public TFrmExtrnlDSetOutput {
 public:
  using TFrmExtrnlDSetOutput::TFrmExtrnlDSetOutput;
  void InitForm() override;
  void CopyColumns() override;
  void CopyGridOptions() override;
  std::string getRegiGridPath() override;
  void UpdateCaptions() override;

  void setSourceDxGrid(ui::TDBGrid* grid);
  ui::TDBGrid* SourceGrid() const { return sourceGrid_; }
  const base::TStringList* ExcludedFields = nullptr;  // not owned
  // Widens the window to the visible columns when the screen has room.
  void WidenToColumns();

  static ui::TModalResult ExecuteGrid(ui::TDBGrid* grid);
  static ui::TModalResult ExecuteNoTitle(ui::TDBGrid* grid, const base::TStringList* excludedFields);
  static ui::TModalResult Execute(ui::TDBGrid* grid, const std::string& title, const base::TStringList* excludedFields);
  static ui::TModalResult ExecuteWithFileName(ui::TDBGrid* grid, const std::string& title,
                                              const base::TStringList* excludedFields,
                                              const std::string& exportFileName);
  // Called with the prepared window just before it is shown modally (tests and the renderer look at it).
  static std::function<void(TFrmGridOutput&)>& OnPrepared();

 private:
  ui::TDBGrid* sourceGrid_ = nullptr;
};

class TFrmDSetGridOutput : public TFrmExtrnlDSetOutput {
 public:
  using TFrmExtrnlDSetOutput::TFrmExtrnlDSetOutput;
  void InitForm() override;
  void DoneForm() override;
  void CopyColumns() override;
  void CopyGridOptions() override;
  std::string getRegiGridPath() override;

  void setSourceDataSet(db::TDataSet* dataSet);
  db::TDataSet* SourceDataSet() const { return sourceDataSet_; }
  const base::TStringList* ExcludedFields = nullptr;  // not owned

  static ui::TModalResult Execute(db::TDataSet* dataSet, const std::string& keyFieldName, const std::string& title,
                                  const std::string& parentFormName, TGridColDefs* columnDefinitions,
                                  const base::TStringList* excludedFields);
  static std::function<void(TFrmDSetGridOutput&)>& OnPrepared();

 private:
  db::TDataSet* sourceDataSet_ = nullptr;
  std::unique_ptr<db::TDataSource> ownSource_;
};

// Writers of a grid's visible columns and rows (in the grid's order), with the footer summaries.
void WriteGridXlsx(ui::TDBGrid& grid, const std::string& fileName, const std::string& title);
void WriteGridHtml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title);
void WriteGridXml(ui::TDBGrid& grid, const std::string& fileName, const std::string& title);

}  // namespace coreui
