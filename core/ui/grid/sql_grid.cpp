/*
 * Runs a form around one query and grid, whose statement and columns come from a criteria object.
 * Creation sets up criteria, query, grid and buttons; RefreshData then has the criteria build the
 * SQL, opens the query and applies the columns. The same form can stand alone, drop down inside a
 * host form or be embedded as another's detail, and its buttons compare Parent() with
 * dropDownHost_ to tell how to close. SuspendScrollNotify and ResumeScrollNotify bracket work that
 * moves the query; RefreshData and CloseData then call AfterScroll themselves, which also informs
 * the detail.
 */
#include "core/ui/grid/sql_grid.h"

#include <algorithm>
#include <cmath>

#include "core/data/tables/dataset_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/text_extent.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"

namespace coreui {

// ---- TSqlGridCriteria -----------------------------------------------------------------------------

TSqlGridCriteria::TSqlGridCriteria()
    : builder_(std::make_unique<core::TSelectBuilder>()), columns_(std::make_unique<TGridColDefs>()) {}

// Dynamic columns are left out here; ApplyColumns defines them each time the query has been
// opened.
void TSqlGridCriteria::Initialize() {
  ClearColumns();
  if (!HasDynamicColumns()) DefineColumns();
}

void TSqlGridCriteria::GetSQL(std::string& sql) {
  BuildSelect();
  sql = builder_->GetSQL();
}

// The steps all fill the shared builder_, so it is cleared first; otherwise a second GetSQL would
// add to the parts of the last statement.
void TSqlGridCriteria::BuildSelect() {
  builder_->Clear();
  AddColumns();
  AddFrom();
  AddWhere();
  AddOrderBy();
  FinishSelect();
}

TGridColDef* TSqlGridCriteria::AddColumn(const std::string& fieldName, const std::string& caption) {
  return columns_->AddColumnWithVisibility(fieldName, caption, true);
}

// ---- the drop-down host -----------------------------------------------------------------------------

void TFrmSqlGrid::TfrmDropDownSubFrm::CancelDropDown() {
  // The callback is taken out before the base class runs, so it can fire only once even if
  // cancelling leads back here. It runs last because it may release the form that owns this host.
  std::function<void()> once = std::move(OnCancelOnce);
  OnCancelOnce = nullptr;
  TfrmDropDownSize::CancelDropDown();
  if (once) once();
}

void TFrmSqlGrid::TfrmDropDownSubFrm::DoClose(ui::TCloseAction& action) {
  TfrmDropDownSize::DoClose(action);
  if (OnClosed) OnClosed();
}

// ---- TFrmSqlGrid ----------------------------------------------------------------------------------

namespace {

ui::TPanel* NewPanel(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, ui::TAlign align) {
  auto* p = new ui::TPanel(owner);
  p->SetName(name);
  p->SetParent(parent);
  p->SetAlign(align);
  p->BevelOuter = ui::TBevelCut::bvNone;
  return p;
}

}  // namespace

TFrmSqlGrid::TFrmSqlGrid(ui::TComponent* owner) : ui::TForm(owner) {
  try {
    SetName("FrmSqlGrid");
  } catch (const base::Exception&) {
    // another form of the owner holds the designed name; the unique naming at creation settles it
  }
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 400, 300);
  // The button glyphs: hidden images holding their pictures.
  auto image = [this](const std::string& name, ui::TStockGlyph glyph) {
    // Kept as hidden images so that button definitions can point at them; CreateGrid hands the
    // picture on to the button.
    auto* i = new ui::TImage(this);
    i->SetName(name);
    i->SetVisible(false);
    i->SetPicture(ui::StockGlyph(glyph));
    i->SetBounds(0, 0, i->Picture().Width(), i->Picture().Height());
    return i;
  };
  imgCheck = image("imgCheck", ui::TStockGlyph::Ok);
  imgCross = image("imgCross", ui::TStockGlyph::Close);
  imgRedCross = image("imgRedCross", ui::TStockGlyph::Cancel);
  imgFind = image("imgFind", ui::TStockGlyph::LookUp);
  imgUndo = image("imgUndo", ui::TStockGlyph::Undo);
  imgOutput = image("imgOutput", ui::TStockGlyph::Output);

  pnlBottom = NewPanel(this, this, "pnlBottom", ui::TAlign::alBottom);
  pnlBottom->SetHeight(23);
  pnlLeft = NewPanel(this, pnlBottom, "pnlLeft", ui::TAlign::alLeft);
  pnlRight = NewPanel(this, pnlBottom, "pnlRight", ui::TAlign::alRight);
  pnlFloat = NewPanel(this, pnlBottom, "pnlFloat", ui::TAlign::alClient);
  pnlCenter = NewPanel(this, pnlFloat, "pnlCenter", ui::TAlign::alNone);
  pnlCenter->SetHeight(23);
  pnlTitle = NewPanel(this, this, "pnlTitle", ui::TAlign::alTop);
  pnlTitle->BevelOuter = ui::TBevelCut::bvRaised;
  pnlTitle->BevelInner = ui::TBevelCut::bvLowered;
  pnlTitle->SetHeight(20);
  pnlTitle->SetColor(ui::clBtnShadow);
  ui::TFont title = pnlTitle->Font();
  title.Name = "Arial";
  title.Color = ui::clWhite;
  title.Style = ui::fsBold;
  pnlTitle->SetFont(title);
  pnlGrid = NewPanel(this, this, "pnlGrid", ui::TAlign::alClient);
}

TFrmSqlGrid::~TFrmSqlGrid() = default;

// Naming and InitForm come before the base DoCreate, so the grid and buttons already exist when
// that runs.
void TFrmSqlGrid::DoCreate() {
  MakeNameUnique();
  InitForm();
  ui::TForm::DoCreate();
}

void TFrmSqlGrid::BeforeDestruction() {
  // The flag lets DoneForm run only once, however often this method is called.
  if (!doneForm_) {
    doneForm_ = true;
    DoneForm();
  }
  ui::TForm::BeforeDestruction();
}

// Derives the name from the class name: TItemFrm loses its T and its ending moves to the front,
// giving FrmItem. If a form on the screen has that name, counters are appended one after another,
// so FrmItem is followed by FrmItem_1 and then FrmItem_1_2, until one is free or 1000 have been
// added.
void TFrmSqlGrid::MakeNameUnique() {
  std::string rest = ClassName();
  if (!rest.empty() && rest.front() == 'T') rest.erase(0, 1);
  if (rest.size() > 4 && base::SameText(rest.substr(rest.size() - 3), "frm"))
    rest = "Frm" + rest.substr(0, rest.size() - 3);
  auto taken = [this](const std::string& name) {
    for (int i = 0; i < ui::Screen().FormCount(); ++i) {
      ui::TForm* form = ui::Screen().Forms(i);
      if (form && base::SameText(form->Name(), name)) return true;
    }
    return base::SameText(Name(), name);
  };
  std::string candidate = rest;
  for (int counter = 1; taken(candidate) && counter <= 1000; ++counter) candidate += "_" + std::to_string(counter);
  try {
    SetName(candidate);
  } catch (const base::Exception&) {
    // the designed name stays
  }
}

void TFrmSqlGrid::InitForm() {
  DetailFactory = nullptr;
  DetailCaption.clear();
  detail_ = nullptr;
  detailPanel_ = nullptr;
  detailSplitter_ = nullptr;
  releaseOnClose_ = false;
  ShowTitle = true;
  updating_ = 0;
  // Buttons are defined before CreateGrid, which makes their controls, and laid out after it.
  // CreateGrid makes no control for a definition added later.
  DefineButtons();
  CreateGrid();
  ArrangePanels();
  LayoutButtons();
}

void TFrmSqlGrid::CreateGrid() {
  criteria_ = CreateCriteria();
  if (criteria_) criteria_->Initialize();
  query_ = std::make_unique<db::TQuery>();
  query_->DatabaseName = "JOBDATA2";
  query_->BeforeScroll = [this](db::TDataSet&) {
    if (!IsUpdating()) BeforeScroll();
  };
  query_->AfterScroll = [this](db::TDataSet&) {
    if (!IsUpdating()) AfterScroll();
  };
  dataSource_ = std::make_unique<db::TDataSource>();
  dataSource_->SetDataSet(query_.get());
  Grid1 = new ui::TDBGrid(this);
  Grid1->SetName("Grid1");
  Grid1->SetParent(pnlGrid);
  Grid1->SetAlign(ui::TAlign::alClient);
  Grid1->SetDataSource(dataSource_.get());
  Grid1->AllowSort = true;
  Grid1->IncSearch = true;
  Grid1->AutoWidth = true;
  for (TBtnDef& def : btnDefs_) {
    // Area 0 is the left panel and 2 the centre; other values go right.
    ui::TWinControl* panel = def.Area == 0 ? pnlLeft : def.Area == 2 ? pnlCenter : pnlRight;
    if (def.IsSpeedButton) {
      auto* b = new ui::TSpeedButton(this);
      b->SetParent(panel);
      b->SetCaption(def.Caption);
      if (def.Glyph) b->Glyph = def.Glyph->Picture();
      b->OnClick = def.OnClick;
      def.Control = b;
    } else {
      auto* b = new ui::TButton(this);
      b->SetParent(panel);
      b->SetCaption(def.Caption);
      if (def.Glyph) b->Glyph = def.Glyph->Picture();
      b->SetModalResult(def.ModalResult);
      b->SetDefault(def.IsDefault);
      b->SetCancel(def.IsCancel);
      b->OnClick = def.OnClick;
      def.Control = b;
    }
    if (!def.Hint.empty()) {
      def.Control->SetHint(def.Hint);
      def.Control->ShowHint = true;
    }
  }
}

void TFrmSqlGrid::ArrangePanels() {
  pnlTitle->SetVisible(false);
  pnlGrid->SetAlign(ui::TAlign::alClient);
  pnlGrid->BevelOuter = ui::TBevelCut::bvNone;
  pnlGrid->BevelInner = ui::TBevelCut::bvNone;
  pnlGrid->SetCaption("");
}

void TFrmSqlGrid::LayoutButtons() {
  if (btnDefs_.empty()) {
    pnlBottom->SetVisible(false);
    return;
  }
  pnlBottom->SetVisible(true);
  for (short area : {short(0), short(2), short(1)}) {
    ui::TPanel* panel = area == 0 ? pnlLeft : area == 2 ? pnlCenter : pnlRight;
    int right = 0;
    for (TBtnDef& def : btnDefs_) {
      if (def.Area != area || !def.Control) continue;
      // A caption with exactly one & is measured as it stands, others with a "1" added. glyph is
      // the width of one picture in a strip, so 32 pixels with NumGlyphs 2 adds 16. A 40 pixel
      // text then makes a 61 pixel button from 5 to 66, and the next one starts at 71.
      const bool singleAccelerator = std::count(def.Caption.begin(), def.Caption.end(), '&') == 1;
      const int glyph = def.Glyph ? def.Glyph->Picture().Width() / std::max(def.NumGlyphs, 1) : 0;
      const int width = TextWidthPx(Font(), singleAccelerator ? def.Caption : def.Caption + "1") + glyph + 5;
      def.Control->SetBounds(right + 5, 1, width, std::max(pnlBottom->Height() - 1, 1));
      right = def.Control->Left() + def.Control->Width();
    }
    panel->SetWidth(right > 0 ? right + 5 : 0);
  }
}

void TFrmSqlGrid::DoneForm() {
  if (query_) query_->Close();
  criteria_.reset();
}

void TFrmSqlGrid::DoShow() {
  ui::TForm::DoShow();
  DoShowGrid();
}

void TFrmSqlGrid::DoShowGrid() {
  if (pnlCenter->Width() > 0)
    pnlCenter->SetLeft(std::max(0, (pnlFloat->Width() - pnlCenter->Width()) / 2));
  // Only a form inside its own drop-down host keeps the title panel.
  if (!dropDownHost_ || Parent() != dropDownHost_) pnlTitle->SetVisible(false);
  // The detail is made on showing and only while none is attached, so showing again keeps the same
  // one.
  if (DetailFactory && !detail_) AttachDetail(DetailFactory(*this), DetailCaption);
  if (Grid1->CanFocus()) Grid1->SetFocus();
}

void TFrmSqlGrid::ApplyColumns() {
  if (criteria_->HasDynamicColumns()) criteria_->DefineColumns();
  criteria_->Columns().ApplyToGrid(query_.get(), *Grid1);
}

// The old result set is closed before its SQL changes, and the columns are applied after opening
// because ApplyToGrid works with the query. Scroll notices are held back throughout and resumed on
// failure too. Nothing is announced here; a caller that wants the new row reported calls
// AfterScroll, as RefreshData does.
void TFrmSqlGrid::OpenQuery() {
  SuspendScrollNotify();
  try {
    query_->Close();
    std::string sql;
    criteria_->GetSQL(sql);
    query_->SQL.SetText(sql);
    query_->Open();
    ApplyColumns();
  } catch (...) {
    ResumeScrollNotify();
    throw;
  }
  ResumeScrollNotify();
}

void TFrmSqlGrid::CloseQuery() { query_->Close(); }

void TFrmSqlGrid::BeforeScroll() {
  if (OnBeforeScroll) OnBeforeScroll(this, *query_);
}

void TFrmSqlGrid::AfterScroll() {
  if (OnAfterScroll) OnAfterScroll(this, *query_);
  if (detail_) detail_->MasterScrolled(this);
}

void TFrmSqlGrid::OkClick() {
  if (dropDownHost_ && Parent() == dropDownHost_)
    dropDownHost_->AcceptDropDown();
  else
    SetModalResult(ui::mrOk);
}

void TFrmSqlGrid::CancelClick() {
  if (dropDownHost_ && Parent() == dropDownHost_)
    dropDownHost_->CancelDropDown();
  else
    SetModalResult(ui::mrCancel);
}

// A focused Grid1 wins. With a detail attached and neither grid focused the answer is null, and
// OutputGrid does nothing; without a detail Grid1 is taken whatever has the focus.
ui::TDBGrid* TFrmSqlGrid::GridToOutput() {
  if (Grid1->Focused()) return Grid1;
  if (detail_) return detail_->Grid1 && detail_->Grid1->Focused() ? detail_->Grid1 : nullptr;
  return Grid1;
}

void TFrmSqlGrid::OutputGrid() {
  ui::TDBGrid* grid = GridToOutput();
  if (!grid) return;
  SuspendScrollNotify();
  try {
    TFrmGridOutput::ExecuteGrid(grid);
  } catch (...) {
    ResumeScrollNotify();
    throw;
  }
  ResumeScrollNotify();
}

// OpenQuery has a bracket of its own inside this one. AfterScroll is called directly, past the
// IsUpdating check in the query's event, so listeners and the detail hear of the new position
// after the reload is complete, and after a failed opening too.
void TFrmSqlGrid::RefreshData() {
  SuspendScrollNotify();
  try {
    OpenQuery();
  } catch (...) {
    ResumeScrollNotify();
    AfterScroll();
    throw;
  }
  ResumeScrollNotify();
  AfterScroll();
}

void TFrmSqlGrid::CloseData() {
  SuspendScrollNotify();
  try {
    CloseQuery();
  } catch (...) {
    ResumeScrollNotify();
    AfterScroll();
    throw;
  }
  ResumeScrollNotify();
  AfterScroll();
}

// Takes off one level, so nested brackets end with the outermost. A resume too many stops at zero
// instead of leaving a negative count that would swallow a later suspend.
void TFrmSqlGrid::ResumeScrollNotify() {
  --updating_;
  if (updating_ < 0) updating_ = 0;
}

int TFrmSqlGrid::AddButtonDef() {
  btnDefs_.emplace_back();
  return static_cast<int>(btnDefs_.size()) - 1;
}

int TFrmSqlGrid::AddCloseButton(short area) {
  const int index = AddButtonDef();
  TBtnDef& def = btnDefs_[static_cast<size_t>(index)];
  def.Caption = "&Close";
  def.Hint = "Close";
  def.Glyph = imgCross;
  def.Area = area;
  def.ModalResult = ui::mrCancel;
  // One button serves as both default and cancel. Its click goes through CancelClick, so a
  // dropped-down form closes through its host.
  def.IsDefault = true;
  def.IsCancel = true;
  def.OnClick = [this](ui::TComponent*) { CancelClick(); };
  return index;
}

void TFrmSqlGrid::EmbedIn(ui::TWinControl* control) {
  const bool titleVisible = pnlTitle->Visible();
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetParent(control);
  SetAlign(ui::TAlign::alClient);
  pnlTitle->SetVisible(titleVisible);
  SetVisible(true);
  // The buttons show only inside the form's own drop-down host; as a detail the form goes without
  // them.
  pnlBottom->SetVisible(!btnDefs_.empty() && control != nullptr && control == dropDownHost_);
}

void TFrmSqlGrid::DropDownUnder(ui::TControl& control, bool releaseOnClose) {
  DropDownAt(TfrmDropDown::GetControlScreenRect(control), releaseOnClose);
}

void TFrmSqlGrid::DropDownAt(const ui::TRect& rect, bool releaseOnClose) {
  pnlTitle->SetVisible(ShowTitle && !base::Trim(pnlTitle->Caption()).empty());
  if (!dropDownHost_) {
    // The host is made once and reused. dropDownHost_ must be set before EmbedIn, which compares
    // its control with it to decide whether the buttons show.
    dropDownHost_ = ui::Create<TfrmDropDownSubFrm>(this);
    try {
      dropDownHost_->SetName(Name() + "Drp");
    } catch (const base::Exception&) {
      // an unnamed host serves as well
    }
    EmbedIn(dropDownHost_);
  }
  // The data is loaded first because the row count and the column widths decide the size.
  RefreshData();
  const int rows = HasRecords() ? query_->RecordCount() : 0;
  // Room for the rows plus two, against two rows at the least: 3 rows of 20 pixels under a 22
  // pixel header give 124 and 64. Footer, title and buttons add to both.
  int maxHeight = (rows + 2) * Grid1->RowHeight + Grid1->HeaderHeight + 2;
  int minHeight = Grid1->HeaderHeight + 2 * Grid1->RowHeight + 2;
  auto addBoth = [&](int extra) {
    maxHeight += extra;
    minHeight += extra;
  };
  if (Grid1->ShowFooter) addBoth(Grid1->FooterHeight + 2);
  if (pnlTitle->Visible()) addBoth(pnlTitle->Height());
  if (pnlBottom->Visible()) addBoth(pnlBottom->Height());
  int width = 20;
  for (ui::TGridColumn* c : Grid1->VisibleColumns()) width += c->Width();
  const int panels = pnlLeft->Width() + pnlCenter->Width() + pnlRight->Width();
  width = std::max(width, panels);
  dropDownHost_->Constraints.MinHeight = minHeight;
  dropDownHost_->Constraints.MaxHeight = maxHeight + 1;
  dropDownHost_->Constraints.MinWidth = width;
  dropDownHost_->Constraints.MaxWidth = width + 1;
  dropDownHost_->SetBounds(dropDownHost_->Left(), dropDownHost_->Top(), width, maxHeight);
  if (Constraints.MinWidth < panels) Constraints.MinWidth = panels;
  releaseOnClose_ = releaseOnClose;
  // Set again at each drop, as cancelling uses it up. releaseOnClose_ is read when the callback
  // fires, not when it is set.
  dropDownHost_->OnCancelOnce = [this] {
    if (releaseOnClose_) Release();
  };
  dropDownHost_->OnClosed = [this] {
    if (OnDropDownClose) OnDropDownClose(this);
  };
  dropDownHost_->DropDownAt(rect, nullptr);
}

// Puts a grid form in the lower third of this one, or hides that area when detail is null. Panel
// and splitter are made on the first call and reused. A former detail is hidden and loses its
// parent but is not freed here.
void TFrmSqlGrid::AttachDetail(TFrmSqlGrid* detail, const std::string& caption) {
  if (!detailPanel_) {
    detailPanel_ = NewPanel(this, pnlGrid, "", ui::TAlign::alBottom);
    detailPanel_->SetHeight(static_cast<int>(std::lround(ClientHeight() / 3.0)));
    detailSplitter_ = new ui::TSplitter(this);
    detailSplitter_->SetParent(pnlGrid);
    detailSplitter_->SetAlign(ui::TAlign::alBottom);
  }
  ui::TPanel* captionPanel = nullptr;
  // Collected first, because taking away a parent changes the list of controls being walked.
  std::vector<TFrmSqlGrid*> inside;
  for (int i = 0; i < detailPanel_->ControlCount(); ++i) {
    ui::TControl* c = detailPanel_->Controls(i);
    if (auto* form = dynamic_cast<TFrmSqlGrid*>(c)) inside.push_back(form);
    // The caption panel is kept in no field, so it is found again as the first top-aligned panel.
    if (auto* panel = dynamic_cast<ui::TPanel*>(c); panel && !captionPanel && panel->Align() == ui::TAlign::alTop)
      captionPanel = panel;
  }
  for (TFrmSqlGrid* form : inside) {
    form->SetVisible(false);
    form->SetParent(nullptr);
  }
  detail_ = detail;
  if (detail) {
    detail->EmbedIn(detailPanel_);
    detailSplitter_->SetVisible(true);
    detailPanel_->SetVisible(true);
  } else {
    detailSplitter_->SetVisible(false);
    detailPanel_->SetVisible(false);
  }
  if (!base::Trim(caption).empty()) {
    if (!captionPanel) {
      captionPanel = NewPanel(this, detailPanel_, "", ui::TAlign::alTop);
      captionPanel->SetHeight(18);
      captionPanel->Alignment = ui::TAlignment::taLeftJustify;
    }
    captionPanel->SetCaption(" " + caption);
    captionPanel->SetVisible(true);
  } else if (captionPanel) {
    captionPanel->SetVisible(false);
  }
}

void TFrmSqlGrid::SetTitle(const std::string& text) {
  SetCaption(text);
  pnlTitle->SetCaption(text);
  if (Grid1->BandCount() == 0) Grid1->AddBand(text);
  Grid1->Bands(0).Caption = text;
}

bool TFrmSqlGrid::FindColumn(const std::string& fieldName, ui::TGridColumn*& column) const {
  column = Grid1->ColumnByFieldName(fieldName);
  return column != nullptr;
}

bool TFrmSqlGrid::SetColumnVisible(const std::string& fieldName, bool visible) {
  ui::TGridColumn* column = nullptr;
  if (!FindColumn(fieldName, column)) return false;
  column->SetVisible(visible);
  return true;
}

db::TField& TFrmSqlGrid::FieldByName(const std::string& name) { return query_->FieldByName(name); }

std::string TFrmSqlGrid::GetFieldText(const std::string& name) {
  return HasRecords() ? FieldByName(name).AsString() : std::string();
}

double TFrmSqlGrid::GetFieldFloat(const std::string& name) { return HasRecords() ? FieldByName(name).AsFloat() : 0; }

// A closed query counts as empty, so GetFieldText and GetFieldFloat give "" or 0 without touching
// a field.
bool TFrmSqlGrid::HasRecords() { return query_->Active() && core::DataSetHasRecords(*query_); }

// A search that finds nothing returns to the row it began on if the bookmark is still valid.
// Scroll notices are held back during the moves, and AfterScroll reports the final row only on
// success.
bool TFrmSqlGrid::LocateRow(const std::string& fields, const std::vector<base::Variant>& values,
                            db::TLocateOptions options) {
  if (!HasRecords()) return false;
  SuspendScrollNotify();
  bool found = false;
  try {
    const db::TBookmark before = query_->GetBookmark();
    found = query_->Locate(fields, values, options);
    if (!found && query_->BookmarkValid(before)) query_->GotoBookmark(before);
  } catch (...) {
    ResumeScrollNotify();
    throw;
  }
  ResumeScrollNotify();
  if (found) AfterScroll();
  return found;
}

}  // namespace coreui
