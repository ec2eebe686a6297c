/*
 * Serves the menus and pictures that screens share: grid output to file or printer, field help, a
 * menu that appends records, KPI marks, and the accessors report scripts call. The first module
 * built becomes the one DmModule hands out. Output clicks act on core::GridOutputGrid and the
 * screen name beside it, so both must be set before the click. LocateHelp leaves its text in the
 * module, where Tell Me and Show Me read it, so a lookup has to come before either. Export, speech
 * and the help windows go through Hooks, each tested before it is called.
 */
#include "core/ui/screens/dm_module.h"

#include <memory>

#include "core/data/modules/program_state.h"
#include "core/ui/icons/glyph_raster.h"
#include "core/ui/reports/report_services.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

namespace {

// Returned by reference so that the constructor and destructor can assign it; the pointer doesn't
// own the module.
TdmModule*& Current() {
  static TdmModule* current = nullptr;
  return current;
}

ui::TMenuItem* AddMenuItem(ui::TPopupMenu* menu, ui::TComponent* owner, const std::string& name,
                           const std::string& caption, int tag, ui::TNotifyEvent onClick) {
  ui::TMenuItem* item = menu->Items()->AddItem(caption, std::move(onClick), name, owner);
  item->Tag = tag;
  return item;
}

}  // namespace

// Counts dashes followed directly by something other than a space: "A-B and -x - y" gives 2. A
// dash at the very end isn't counted, and writing the bound as i + 1 keeps an empty text from
// wrapping the unsigned size.
int CountDashedWords(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '-' && text[i + 1] != ' ') ++count;
  return count;
}

// Status 8, for example, is mark 8 / 6 = 1, the up triangle, in colour 8 % 6 = 2, the red. The
// list is cleared first so that an image's index stays equal to its status number when it is
// filled again.
void FillKPIImages(ui::TImageList& images) {
  images.Clear();
  // Six marks (a light, up, down, level, a tick, a cross) in six colours: status n is mark n / 6 in colour n % 6.
  const TRgba colours[] = {Rgb(0x2E9E44), Rgb(0xF2B705), Rgb(0xD92B2B), Rgb(0x2F6FD6), Rgb(0x8C8C8C), Rgb(0x8E44AD)};
  const TRgba edge = Rgb(0x303030);
  for (int n = 0; n < kKPIImageCount; ++n) {
    const TRgba c = colours[n % 6];
    TGlyphRaster r;
    switch (n / 6) {
      case 0: r.Disc(7, 7, 6, c); break;
      case 1:
        // The row at y = 2 spans x 7 to 8 and the one at y = 13 spans 2 to 13, growing a pixel on
        // both sides every second row.
        for (int y = 2; y <= 13; ++y) r.Fill(7 - (y - 2) / 2, y, 8 + (y - 2) / 2, y, c);
        break;
      case 2:
        // The same triangle upside down, from x 2 to 13 at the top to 7 to 8 at the bottom.
        for (int y = 2; y <= 13; ++y) r.Fill(2 + (y - 2) / 2, y, 13 - (y - 2) / 2, y, c);
        break;
      case 3: r.Box(1, 5, 14, 10, c, edge); break;
      case 4:
        // The tick is drawn twice, one pixel lower the second time, to make its strokes thicker.
        for (int d = 0; d < 2; ++d) {
          r.Line(2, 8 + d, 6, 12 + d, c);
          r.Line(6, 12 + d, 13, 3 + d, c);
        }
        break;
      default:
        for (int d = 0; d < 2; ++d) {
          r.Line(2 + d, 2, 13 + d, 13, c);
          r.Line(13 + d, 2, 2 + d, 13, c);
        }
        break;
    }
    r.AddTo(images);
  }
}

TdmModule::TdmModule(ui::TComponent* owner) : ui::TComponent(owner), tblTellMe_("tblTellMe_") {
  SetName("dmModule");
  // One handler serves all four output items and tells them apart by Tag, so the tags given here
  // must agree with the cases in mnuOutToExcelClick and ExportGrid.
  auto output = [this](ui::TComponent* sender) { mnuOutToExcelClick(sender); };
  mnuOutputPopup = new ui::TPopupMenu(this);
  mnuOutputPopup->SetName("mnuOutputPopup");
  mnuOutToExcel = AddMenuItem(mnuOutputPopup, this, "mnuOutToExcel", "Output to excel", 1, output);
  mnuOutputToHTML = AddMenuItem(mnuOutputPopup, this, "mnuOutputToHTML", "Output to HTML", 2, output);
  mnuOutputToCSV = AddMenuItem(mnuOutputPopup, this, "mnuOutputToCSV", "Output to CSV", 5, output);
  mnuOutToPrinter = AddMenuItem(mnuOutputPopup, this, "mnuOutToPrinter", "Output to printer", 4, output);
  FileSaveDialog = new ui::TSaveDialog(this);
  FileSaveDialog->SetName("FileSaveDialog");
  PopupMenu2 = new ui::TPopupMenu(this);
  PopupMenu2->SetName("PopupMenu2");
  popmnuEdit = AddMenuItem(PopupMenu2, this, "popmnuEdit", "Edit", 0, [this](ui::TComponent* s) { popmnuEditClick(s); });
  popmnuShowMe =
      AddMenuItem(PopupMenu2, this, "popmnuShowMe", "Show Me", 0, [this](ui::TComponent* s) { popmnuShowMeClick(s); });
  popmunTellMe =
      AddMenuItem(PopupMenu2, this, "popmunTellMe", "Tell Me", 0, [this](ui::TComponent* s) { popmunTellMeClick(s); });
  tblTellMe_.TableName = "TELLME";
  MetaTreeList = new ui::TImageList(this);
  MetaTreeList->SetName("MetaTreeList");
  KPIImages = new ui::TImageList(this);
  KPIImages->SetName("KPIImages");
  FillKPIImages(*KPIImages);
  PopupMenu = new ui::TPopupMenu(this);
  PopupMenu->SetName("PopupMenu");
  // A second module leaves the first one in place.
  if (!Current()) Current() = this;
  DataModuleCreate(this);
}

TdmModule::~TdmModule() {
  DataModuleDestroy(this);
  // Only the registered module clears the pointer, so destroying another one doesn't unregister
  // it.
  if (Current() == this) Current() = nullptr;
}

void TdmModule::DataModuleDestroy(ui::TComponent*) { CloseOwnedDataSets({&qryTemp, &tblTellMe_}); }

TdmModule& DmModule() {
  // The result of Create isn't needed, since the constructor registers the module itself; the
  // application owns it.
  if (!Current()) ui::Create<TdmModule>(&ui::Application());
  return *Current();
}

// ---- Grid output.

void TdmModule::mnuOutToExcelClick(ui::TComponent* sender) {
  // A null sender gives tag 0, which matches no output and does nothing.
  const int tag = sender ? sender->Tag : 0;
  if (tag == 4) {
    // The print module has no owner, so the smart pointer frees it when this block ends.
    auto print = std::unique_ptr<TVCLPrintDm, ui::TComponentDeleter>(ui::Create<TVCLPrintDm>(nullptr));
    print->ApplyPaperSize();
    if (ui::TDBGrid* grid = core::GridOutputGrid.Get()) {
      print->PrintListControlLink1.Grid = grid;
      print->PrintListControl.CurrentLink = &print->PrintListControlLink1;
    }
    print->PrintListControl.Preview();
  } else if (tag == 1 || tag == 2 || tag == 5) {
    ExportGrid(core::GridOutputGrid.Get(), tag);
  }
}

std::string TdmModule::AskSaveFileName(const std::string& defaultFileName, const std::string& defaultExt,
                                       const std::string& filter, std::string& fileName) {
  FileSaveDialog->DefaultExt = defaultExt;
  FileSaveDialog->Filter = filter;
  FileSaveDialog->InitialDir = ui::Application().ExeDir();
  FileSaveDialog->FileName = defaultFileName;
  // A cancelled dialog gives an empty name, which ExportGrid takes as the user's choice to stop.
  fileName = FileSaveDialog->Execute() ? FileSaveDialog->FileName : std::string();
  return fileName;
}

// Answers true when the grid was exported and also when the user cancelled the dialog; false means
// an unknown type, no grid, no exporter installed or an exception, none of which is reported here.
bool TdmModule::ExportGrid(ui::TDBGrid* grid, int outputType) {
  try {
    struct TKind {
      const char* ext;
      const char* filter;
      // Points at the hook itself, so the choice of kind copies no function and an exporter that
      // isn't installed can still be recognised.
      std::function<void(ui::TDBGrid&, const std::string&)>* exporter;
    };
    TKind kind;
    switch (outputType) {
      case 1: kind = {"XLS", "Excel files (*.xls)|*.XLS", &Hooks.ExportToSpreadsheet}; break;
      case 2: kind = {"HTML", "Web page (*.html)|*.HTML", &Hooks.ExportToHtml}; break;
      case 5: kind = {"CSV", "CSV only (*.csv)|*.CSV", &Hooks.ExportToCsv}; break;
      default: return false;
    }
    if (!grid) return false;
    std::string fileName;
    AskSaveFileName(core::GridOutputScreenName, kind.ext, kind.filter, fileName);
    if (fileName.empty()) return true;
    if (!*kind.exporter) return false;
    (*kind.exporter)(*grid, fileName);
    if (Hooks.OpenDocument) Hooks.OpenDocument(fileName);
    return true;
  } catch (...) {
    return false;
  }
}

// ---- Field help.

bool TdmModule::LocateHelp(const std::string& formName, const std::string& controlName) {
  // Reopened for each lookup, so that help text changed since the last one is read.
  tblTellMe_.Close();
  tblTellMe_.Open();
  helpFormName_ = formName;
  helpControlName_ = controlName;
  // Both names must match in one row; the values stand in the order of the field list. On a miss
  // the stored text is emptied, so the help of an earlier control can't be shown for this one.
  helpFound_ = tblTellMe_.Locate("TMFORM;TMCONTROLNAME", {base::Variant(formName), base::Variant(controlName)});
  helpText_ = helpFound_ ? tblTellMe_.FieldByName("TMMESSAGE").AsString() : std::string();
  return helpFound_;
}

void TdmModule::TellOrShowMeOrPopMenu(ui::TForm& form, const std::string& action) {
  ui::TControl* control = Hooks.ControlUnderCursor ? Hooks.ControlUnderCursor() : nullptr;
  // Panels are windowed too but only hold other controls, so they get no help. Speed buttons and
  // images are let through by the next test, while a plain label, for example, ends the call.
  const bool windowed = dynamic_cast<ui::TWinControl*>(control) && !dynamic_cast<ui::TPanel*>(control);
  if (!control || !(windowed || dynamic_cast<ui::TSpeedButton*>(control) || dynamic_cast<ui::TImage*>(control)))
    return;
  const bool found = LocateHelp(form.Name(), control->Name());
  if (action == "ShowPopMenu") {
    // The menu opens even when no help is found, with only Edit left usable.
    popmunTellMe->SetEnabled(found);
    popmnuShowMe->SetEnabled(found);
    const ui::TPoint at = Hooks.CursorPos ? Hooks.CursorPos() : ui::TPoint{};
    PopupMenu2->Popup(at.X, at.Y);
    return;
  }
  if (!found) return;
  if (action == "TellMeNow") {
    popmunTellMeClick(this);
  } else if (action == "ShowMeNow") {
    // The control is kept just for this call, so GetDataboundInfo adds its lines here and nowhere
    // else. It is cleared after a swallowed exception too, so no pointer to a control that may
    // later be freed stays behind.
    databoundControl_ = control;
    try {
      popmnuShowMeClick(this);
    } catch (...) {
    }
    databoundControl_ = nullptr;
  } else {
    ui::ShowMessage("Type \"" + action + "\" not alloted in MainDM.TellOrShowMeOrPopMenu()");
  }
}

void TdmModule::popmunTellMeClick(ui::TComponent*) {
  // Text holding a dash joined to the next character is not spoken; the user is asked to correct
  // it instead.
  if (CountDashedWords(helpText_) <= 0) {
    try {
      if (Hooks.Speak) Hooks.Speak(helpText_);
    } catch (...) {
    }
  } else {
    ui::MessageDlg("To enable \"Tell Me\", Please add a space after any \"-\" character in your field help",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
}

void TdmModule::popmnuShowMeClick(ui::TComponent*) {
  // Line ends are brought to one form first, so "a\r\nb" splits into "a" and "b" with no carriage
  // return left over.
  std::vector<std::string> lines = base::SplitString(base::StringReplace(helpText_, "\r\n", "\n", base::rfReplaceAll), "\n");
  for (std::string& line : GetDataboundInfo()) lines.push_back(std::move(line));
  if (Hooks.ShowFieldHelp) Hooks.ShowFieldHelp(lines);
}

void TdmModule::popmnuEditClick(ui::TComponent*) {
  if (Hooks.EditFieldHelp) Hooks.EditFieldHelp("Field Help Text (Edit Screen)");
}

std::vector<std::string> TdmModule::GetDataboundInfo() {
  std::vector<std::string> lines;
  // Controls whose class name lacks "DB" add nothing to the help.
  if (!databoundControl_ || !base::ContainsStr(databoundControl_->ClassName(), "DB")) return lines;
  // The list is declared outside the try, so lines gathered before an exception are still
  // returned.
  try {
    db::TDataSource* source = nullptr;
    // Stays null for a grid, which shows many fields, and the field line is then left out.
    const std::string* field = nullptr;
    if (auto* grid = dynamic_cast<ui::TDBGrid*>(databoundControl_)) {
      source = grid->DataSource();
    } else if (auto* aware = dynamic_cast<ui::TDataAware*>(databoundControl_)) {
      source = aware->DataSource();
      field = &aware->DataField();
    }
    if (!source) return lines;
    lines = {"", "", "--------------- Databound Information -----------",
             "Control class: " + databoundControl_->ClassName(), "DataSource name: " + source->Name};
    if (db::TDataSet* data = source->DataSet()) {
      lines.push_back("DataSet name: " + data->Name);
      if (field) lines.push_back("Data field: " + *field);
      if (auto* query = dynamic_cast<db::TQuery*>(data)) {
        lines.push_back("Query SQL: " + query->SQL.Text());
        for (int i = 0; i < query->Params.Count(); ++i)
          lines.push_back("Param " + query->Params[i].Name + " = " + query->Params[i].AsString());
      } else if (auto* table = dynamic_cast<db::TTable*>(data)) {
        lines.push_back("Table name: " + table->TableName);
      }
    }
  } catch (...) {
  }
  return lines;
}

// ---- New-record menu.

bool TdmModule::BuildNewRecordMenu(const TNewRecordOptions& options, ui::TForm& form) {
  try {
    // The form is held by pointer and looked up at each click, so it must still exist while the
    // menu can be used.
    newRecordForm_ = &form;
    PopupMenu->Items()->Clear();
    for (int i = 0; i < 6; ++i) {
      // Slots with a blank caption are skipped but the rest keep their slot number: captions in
      // slots 0 and 3 give two items tagged 0 and 3.
      if (base::Trim(options.Captions[static_cast<size_t>(i)]).empty()) continue;
      const ui::TDBGrid* grid = options.Controls[static_cast<size_t>(i)];
      const std::string controlName = grid ? grid->Name() : std::string();
      ui::TMenuItem* item = PopupMenu->Items()->AddItem(
          options.Captions[static_cast<size_t>(i)],
          [this, controlName](ui::TComponent*) {
            // The grid is found again by name at the click, so one removed since the menu was
            // built gives null here and not a stale pointer.
            auto* target = newRecordForm_ ? newRecordForm_->Find<ui::TDBGrid>(controlName) : nullptr;
            if (!target) return;
            if (target->CanFocus()) target->SetFocus();
            if (target->DataSource() && target->DataSource()->DataSet()) target->DataSource()->DataSet()->Append();
          },
          {}, this);
      item->Tag = i;
      item->SetHint(controlName);
    }
    return true;
  } catch (...) {
    return false;
  }
}

// ---- Script handlers. The engine hands back the report object it was given, as a TppPersistent.

namespace {
template <class T>
T* As(void* instance) {
  // The void pointer must go back to the type it was made from before the step down to T, or the
  // address could be wrong for a class with several bases. Neither cast is checked, so each
  // handler must be registered for the class it names.
  return static_cast<T*>(static_cast<rpt::TppPersistent*>(instance));
}
}  // namespace

eval::TValue TdmModule::GetppVarValueProc(void* p) {
  return eval::TValue::FromVariant(As<rpt::TppVariable>(p)->Value());
}
void TdmModule::SetppVarValueProc(void* p, const eval::TValue& v) { As<rpt::TppVariable>(p)->SetValue(v.ToVariant()); }
eval::TValue TdmModule::GetppDBTextProc(void* p) {
  return eval::TValue::FromVariant(As<rpt::TppDBText>(p)->FieldValue());
}
eval::TValue TdmModule::GetppLabelProc(void* p) { return eval::TValue(As<rpt::TppLabel>(p)->Caption); }
void TdmModule::SetppLabelProc(void* p, const eval::TValue& v) { As<rpt::TppLabel>(p)->Caption = v.ToText(); }
eval::TValue TdmModule::GetppDBCalcValueProc(void* p) {
  return eval::TValue::FromVariant(As<rpt::TppDBCalc>(p)->Value());
}
void TdmModule::SetppDBCalcValueProc(void* p, const eval::TValue& v) { As<rpt::TppDBCalc>(p)->SetValue(v.ToVariant()); }

eval::TValue TdmModule::MetGetUserObject(void* p, std::span<const eval::TValue> args) {
  // The script must pass the object's name as the first argument, as its presence isn't tested. A
  // name that isn't found gives an empty value.
  rpt::TppComponent* found = As<rpt::TppCustomReport>(p)->FindUserObject(args[0].ToText());
  return found ? eval::TValue(Scripter.ObjectFor(*found)) : eval::TValue();
}
// The lookup is the same for a subreport, so the instance here must be a TppCustomReport as well.
eval::TValue TdmModule::MetSubGetUserObject(void* p, std::span<const eval::TValue> args) { return MetGetUserObject(p, args); }

}  // namespace coreui
