#pragma once
// The main data module: the grid output menu, the field help of "Tell Me" and "Show Me" with its pop-up menu,
// the new-record menu, the script engine of report templates and the temporary query with its SQL routines.
// One lives for the program's run; DmModule() gives it.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/data/modules/main_dm_queries.h"
#include "core/ui/reports/report_script.h"
#include "platform/db/table.h"
#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/menus.h"

namespace ui {
class TDBGrid;
class TForm;
}  // namespace ui

namespace coreui {

// Six captions of new-record choices (blank: unused) with the grid each adds a row to.
struct TNewRecordOptions {
  std::array<std::string, 6> Captions;
  std::array<ui::TDBGrid*, 6> Controls{};
  std::array<std::string, 6> Extra;  // kept for the callers; the menu does not read it
};

// What the module uses of other parts of the program, installed at start-up: the control under the mouse, the
// speech of "Tell Me", the field-help window and its editor, and the grid exports. An empty one makes its
// action do nothing (the exports then fail).
struct TdmModuleHooks {
  std::function<ui::TControl*()> ControlUnderCursor;
  std::function<ui::TPoint()> CursorPos;
  std::function<void(const std::string& text)> Speak;
  std::function<void(const std::vector<std::string>& lines)> ShowFieldHelp;
  std::function<void(const std::string& caption)> EditFieldHelp;
  std::function<void(ui::TDBGrid& grid, const std::string& fileName)> ExportToSpreadsheet, ExportToHtml,
      ExportToCsv;
  std::function<void(const std::string& fileName)> OpenDocument;  // with the desktop's program for it
};

class TdmModule : public ui::TComponent, public core::TdmModuleQueries {
 public:
  explicit TdmModule(ui::TComponent* owner = nullptr);
  ~TdmModule() override;

  TdmModuleHooks Hooks;

  ui::TPopupMenu* mnuOutputPopup;
  ui::TMenuItem *mnuOutToExcel, *mnuOutputToHTML, *mnuOutputToCSV, *mnuOutToPrinter;
  ui::TSaveDialog* FileSaveDialog;
  ui::TPopupMenu* PopupMenu2;
  ui::TMenuItem *popmnuEdit, *popmnuShowMe, *popmunTellMe;
  db::TTable tblTellMe_;
  ui::TImageList *MetaTreeList, *KPIImages;
  TReportScriptEngine Scripter;
  ui::TPopupMenu* PopupMenu;

  // The grid output menu: the recorded grid (GridOutputGrid) by the item's tag.
  void mnuOutToExcelClick(ui::TComponent* sender);
  // 1 spreadsheet, 2 web page, 5 CSV; the file is opened afterwards. False on any error, shown nowhere.
  bool ExportGrid(ui::TDBGrid* grid, int outputType);
  // The save dialog in the program's folder; empty when cancelled.
  std::string AskSaveFileName(const std::string& defaultFileName, const std::string& defaultExt,
                              const std::string& filter, std::string& fileName);

  void TellOrShowMeOrPopMenu(ui::TForm& form, const std::string& action);
  void ShowPopMenuNow(ui::TForm& form) { TellOrShowMeOrPopMenu(form, "ShowPopMenu"); }
  void TellMeNow(ui::TForm& form) { TellOrShowMeOrPopMenu(form, "TellMeNow"); }
  void ShowMeNow(ui::TForm& form) { TellOrShowMeOrPopMenu(form, "ShowMeNow"); }
  void popmunTellMeClick(ui::TComponent* sender);
  void popmnuShowMeClick(ui::TComponent* sender);
  void popmnuEditClick(ui::TComponent* sender);
  std::vector<std::string> GetDataboundInfo();

  bool BuildNewRecordMenu(const TNewRecordOptions& options, ui::TForm& form);

  void DataModuleCreate(ui::TComponent* sender) {}
  void DataModuleDestroy(ui::TComponent* sender);

  // Property and method handlers the script engine calls for report objects.
  eval::TValue GetppVarValueProc(void* variable);
  void SetppVarValueProc(void* variable, const eval::TValue& value);
  eval::TValue GetppDBTextProc(void* dbText);
  eval::TValue GetppLabelProc(void* label);
  void SetppLabelProc(void* label, const eval::TValue& value);
  eval::TValue GetppDBCalcValueProc(void* dbCalc);
  void SetppDBCalcValueProc(void* dbCalc, const eval::TValue& value);
  eval::TValue MetGetUserObject(void* report, std::span<const eval::TValue> args);
  eval::TValue MetSubGetUserObject(void* childReport, std::span<const eval::TValue> args);

  // The help row last located, for tests and the editor: found or not, and the form and control it is for.
  bool HelpFound() const { return helpFound_; }
  const std::string& HelpFormName() const { return helpFormName_; }
  const std::string& HelpControlName() const { return helpControlName_; }

 private:
  bool LocateHelp(const std::string& formName, const std::string& controlName);
  ui::TControl* databoundControl_ = nullptr;
  ui::TForm* newRecordForm_ = nullptr;
  bool helpFound_ = false;
  std::string helpText_, helpFormName_, helpControlName_;
};

// The status pictures of the KPI screen: status number n is picture n.
constexpr int kKPIImageCount = 36;
void FillKPIImages(ui::TImageList& images);

// The program's main data module; made, owned by the application, on first use.
TdmModule& DmModule();

// Number of "-" directly followed by something other than a blank: text the speech cannot read.
int CountDashedWords(const std::string& text);

}  // namespace coreui
