/*
 * Shows and edits the details of the current row of a bound stage dataset, with one column of
 * fields for work centre processes and another for subcontract ones. Field edits write to the row
 * through their data links, and each change of the row comes back to StageChanged, which fills
 * derived values, reconciles the subcontract amounts and picks the column to show. The rows of
 * controls are recorded in panels_ as they are built and get their field names in InitControls;
 * captions and editability work from that record. Two derived frames add purchase order notes with
 * a revision's unit, and a read-only purchase order line.
 */
#include "areas/bom/routing/stage_details.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/typed_number.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/lookups/qty_multiplier.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/ui/model/text_metrics.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace bom {

using coreui::TBomUtils;

namespace {

const char* const kNegativeValue = "Sorry - Value cannot be negative.";

// The number in the edit's text: blank text is 0.
double EditNumber(const ui::TCustomEdit& edit) { return core::ReadTypedNumber(edit.Text()); }

// Blank text passes, text that is no number throws, and so does a number below zero, such as -0.5.
// Run as OnValidateText, the throw leaves DoExitDefault before the record is updated, so the
// refused text does not reach the field.
void RefuseNegative(TStageEdit& edit) {
  const std::string text = base::Trim(edit.Text());
  if (text.empty()) return;
  double value = 0;
  if (!core::TryReadTypedNumber(text, value))
    throw core::EVyxError("'" + text + "' is not a valid floating point value");
  if (value < 0) throw core::EVyxError(kNegativeValue);
}

}  // namespace

// ---- TStageEdit

TStageEdit::TStageEdit(ui::TComponent* owner) : ui::TButtonEdit(owner) {
  // The link works both ways: a change of the data reloads the text, and an update request writes
  // the raw text_ into the field.
  link_.OnDataChange = [this] { LoadField(); };
  link_.OnUpdateData = [this] {
    if (db::TField* f = link_.Field()) f->SetText(text_);
  };
}

// The raw text is shown while the person is in the edit or the record is being edited, the
// formatted text otherwise; without a field the edit is blank. Modified is cleared because loaded
// text is not typed text, and the hours edit decides by that flag whether to write a rate.
void TStageEdit::LoadField() {
  db::TField* f = link_.Field();
  SetTextSilently(!f ? std::string() : Focused() || link_.Editing() ? f->Text() : f->DisplayText());
  Modified = false;
}

// Equal text returns before the link is asked to edit, so setting the same value does not put the
// dataset into edit state. With a field bound, a refused edit leaves the old text standing.
void TStageEdit::SetText(const std::string& text) {
  if (text == text_) return;
  if (link_.Field() && !link_.Edit()) return;
  ui::TButtonEdit::SetText(text);
}

// Asking has a side effect: for an edit with a data source, link_.Edit() is called to try to start
// editing. Without a data source the read-only flag alone decides.
bool TStageEdit::CanEditNow() { return !ReadOnly() && (!link_.DataSource() || link_.Edit()); }

// The link is marked before the base class reacts, so a change handler run from there already
// finds the edit modified.
void TStageEdit::Change() {
  link_.Modified();
  ui::TButtonEdit::Change();
}

void TStageEdit::DoEnterDefault() {
  // Formatted text gives way to the raw value for typing. A pending modification is left alone,
  // since reloading the field would discard it.
  if (db::TField* f = link_.Field(); f && !link_.IsModified()) SetTextSilently(f->Text());
  ui::TButtonEdit::DoEnterDefault();
}

// The order matters: validation runs while the link still reports its modification, which the
// price, multiplier and cost handlers test, and a throw there prevents the write. The formatted
// text comes back last, once the record has been updated.
void TStageEdit::DoExitDefault() {
  if (OnValidateText) OnValidateText(*this);
  link_.UpdateRecord();
  if (db::TField* f = link_.Field(); f && !link_.IsModified()) SetTextSilently(f->DisplayText());
}

void TStageEdit::KeyPress(char32_t& key) {
  // Printable ASCII, 32 to 126, is what gets judged, so control keys such as Backspace go on to
  // the base class. A refused key is set to 0 and goes no further. With DecimalSeparatorOnly,
  // "1.5" takes another digit but, where the point is the separator, no second point.
  if (NumericKeys && key >= 32 && key < 127) {
    const char c = static_cast<char>(key);
    const bool ok = DecimalSeparatorOnly
                        ? core::TVyxNumChr::IsDigitOrDecimalSeparator(c) &&
                              (c != core::TVyxNumChr::GetDecimalSeparator() ||
                               text_.find(c) == std::string::npos)
                        : core::TVyxNumChr::IsValidNumericKey(c, text_, AllowNegative, MaxDecimals, SelStart(),
                                                              SelLength());
    if (!ok) {
      key = 0;
      return;
    }
  }
  ui::TButtonEdit::KeyPress(key);
}

// ---- TFraStageDetails

TFraStageDetails::TFraStageDetails(ui::TComponent* owner) : ui::TPanel(owner) {
  BevelOuter = ui::TBevelCut::bvNone;
  mdHoursType.FieldDefs.Add("TORF", db::TFieldType::ftString, 1);
  mdHoursType.FieldDefs.Add("DESCR", db::TFieldType::ftString, 20);
  dsHoursType.SetDataSet(&mdHoursType);
  // The call goes through a lambda at run time, so a derived frame's StageChanged is the one that
  // runs.
  dSrcStage.OnDataChange = [this](db::TDataSource&, db::TField*) { StageChanged(); };

  pnlWrkCnt = new ui::TPanel(this);
  pnlSubCon = new ui::TPanel(this);
  pnlStageNotes = new ui::TPanel(this);
  for (auto [panel, name] : {std::pair{pnlWrkCnt, "pnlWrkCnt"}, {pnlSubCon, "pnlSubCon"},
                             {pnlStageNotes, "pnlStageNotes"}}) {
    panel->SetName(name);
    panel->SetParent(this);
    panel->BevelOuter = ui::TBevelCut::bvNone;
  }
  pnlWrkCnt->SetAlign(ui::TAlign::alLeft);
  pnlSubCon->SetAlign(ui::TAlign::alLeft);
  // Wide enough for a supplier's name beside the longest caption.
  for (ui::TPanel* column : {pnlWrkCnt, pnlSubCon}) column->SetWidth(260);
  pnlStageNotes->SetAlign(ui::TAlign::alClient);

  cbxMACHINESID = new ui::TDBComboBox(this);
  cbxMACHINESID->SetDataField("MACHINESID");
  AddFieldPanel(pnlWrkCnt, "MACHINESID", cbxMACHINESID, ui::TAlignment::taLeftJustify, " Machine");
  edtSETUPHOURS = NewEdit(pnlWrkCnt, "SETUPHOURS", true);
  // An empty field name makes NewEdit skip the name, the field and the row, so the next lines
  // supply the name and the row. InitControls later registers this edit as HOURSPART.
  edtHoursProcess = NewEdit(pnlWrkCnt, "", true);
  edtHoursProcess->SetName("edtHoursProcess");
  AddFieldPanel(pnlWrkCnt, "HoursProcess", edtHoursProcess, ui::TAlignment::taRightJustify, "Hours ");
  edtPARTSHOUR = NewEdit(pnlWrkCnt, "PARTSHOUR", false);
  edtUTILIZATION = NewEdit(pnlWrkCnt, "UTILIZATION", false);
  cbxBACKFLUSH = new ui::TDBLookupComboBox(this);
  cbxBACKFLUSH->SetDataField("BACKFLUSH");
  cbxBACKFLUSH->SetListSource(&dsHoursType);
  cbxBACKFLUSH->KeyField = "TORF";
  cbxBACKFLUSH->ListField = "DESCR";
  AddFieldPanel(pnlWrkCnt, "BACKFLUSH", cbxBACKFLUSH, ui::TAlignment::taLeftJustify, " Hours");
  edtQTYDAYS = NewEdit(pnlWrkCnt, "QTYDAYS", false);

  edtSUPPNAME = NewEdit(pnlSubCon, "SUPPNAME", true);
  edtSUPPPRICE = NewEdit(pnlSubCon, "SUPPPRICE", false);
  edtSUPPUOM = NewEdit(pnlSubCon, "SUPPUOM", false);
  edtSUPPMULTIPLIER = NewEdit(pnlSubCon, "SUPPMULTIPLIER", true);
  edtCOST = NewEdit(pnlSubCon, "COST", false);
  edtLEADTIME = NewEdit(pnlSubCon, "LEADTIME", false);

  memTravNote = new ui::TDBMemo(this);
  memTravNote->SetDataField("NOTES");
  // Realigned from a stacked row to fill the notes panel, which also keeps it out of the sum in
  // FieldsHeight.
  AddFieldPanel(pnlStageNotes, "NOTES", memTravNote, ui::TAlignment::taLeftJustify, " Notes")
      ->SetAlign(ui::TAlign::alClient);

  for (TStageEdit* e : {edtSETUPHOURS, edtUTILIZATION}) e->MaxDecimals = 5;
  for (TStageEdit* e : {edtPARTSHOUR, edtHoursProcess}) e->MaxDecimals = 6;
  for (TStageEdit* e : {edtSETUPHOURS, edtUTILIZATION, edtPARTSHOUR, edtHoursProcess}) {
    e->NumericKeys = true;
    e->OnValidateText = RefuseNegative;
  }
  // These two take negative numbers, so they get no RefuseNegative.
  for (TStageEdit* e : {edtQTYDAYS, edtLEADTIME}) {
    e->NumericKeys = e->AllowNegative = true;
    e->MaxDecimals = 5;
  }
  // Only typed hours count: the shown hours are rounded, and leaving them would change the stored rate.
  edtHoursProcess->OnValidateText = [this](TStageEdit& e) {
    // The check comes first: a negative or unreadable entry throws before any rate is worked out
    // from it.
    RefuseNegative(e);
    if (e.Modified) HoursPerProcessEntered();
  };
  // Enter (13) applies typed hours at once, without the person having to leave the edit.
  edtHoursProcess->OnKeyUp = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == 13 && edtHoursProcess->Modified) HoursPerProcessEntered();
  };
  edtHoursProcess->OnButtonClick = [this](ui::TComponent*, int) { edtHoursProcessButtonClick(); };
  edtSETUPHOURS->OnButtonClick = [this](ui::TComponent*, int) { edtSETUPHOURSButtonClick(); };
  edtSUPPMULTIPLIER->OnButtonClick = [this](ui::TComponent*, int) { edtSUPPMULTIPLIERButtonClick(); };
  // A mark left by an edit the user only passed through would reconcile on some later change.
  edtSUPPPRICE->OnValidateText = [this](TStageEdit& e) {
    // The mark tells ReconcileSubcontract which of price, multiplier and cost was typed last and
    // so which one has to follow. It must be set here, before UpdateRecord writes the field and
    // the change reaches StageChanged.
    if (e.DataLink().IsModified()) lastEdit_ = lePrice;
  };
  edtSUPPMULTIPLIER->OnValidateText = [this](TStageEdit& e) {
    if (e.DataLink().IsModified()) lastEdit_ = leMultiplier;
  };
  edtCOST->OnValidateText = [this](TStageEdit& e) {
    if (e.DataLink().IsModified()) lastEdit_ = leCost;
  };
}

TFraStageDetails::~TFraStageDetails() {
  // Unhooked first, so that letting go of the dataset cannot call StageChanged on a frame being
  // destroyed.
  dSrcStage.OnDataChange = nullptr;
  dSrcStage.SetDataSet(nullptr);
}

// InitControls is called from here and not from the constructor, where a virtual call would stop
// at the base class and a derived frame's own fields would stay unregistered.
void TFraStageDetails::AfterConstruction() {
  ui::TPanel::AfterConstruction();
  InitControls();
}

// With a field name the edit is named, bound and given its own row; with an empty one the caller
// has to do all three. Fields other than SUPPNAME and SUPPUOM get a right-justified caption, and
// the added blank goes on the side the caption is justified to: "COST " but " SUPPNAME".
TStageEdit* TFraStageDetails::NewEdit(ui::TWinControl* parent, const std::string& fieldName, bool withButton) {
  auto* edit = new TStageEdit(this);
  edit->ClearButtons();  // only the time and multiplier edits have one
  if (!fieldName.empty()) {
    edit->SetName("edt" + fieldName);
    edit->SetDataField(fieldName);
  }
  if (withButton) {
    ui::TEditButton button;
    button.Caption = "...";
    edit->AddButton(button);
  }
  if (!fieldName.empty()) {
    const bool right = fieldName != "SUPPNAME" && fieldName != "SUPPUOM";
    AddFieldPanel(parent, fieldName, edit, right ? ui::TAlignment::taRightJustify : ui::TAlignment::taLeftJustify,
                  right ? fieldName + " " : " " + fieldName);
  }
  return edit;
}

// Builds one row, a label on the left and the edit filling the rest, and records it in panels_.
// The panel is returned so that a caller can align it differently, as the notes do.
ui::TPanel* TFraStageDetails::AddFieldPanel(ui::TWinControl* parent, const std::string& name, ui::TControl* edit,
                                            ui::TAlignment labelAlignment, const std::string& designedCaption) {
  auto* panel = new ui::TPanel(this);
  panel->SetName("pnl" + name);
  panel->SetParent(parent);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  // Placed before it is aligned to the top, so that the alignment finds the new row below the
  // earlier ones.
  PlaceBelowRows(panel);
  panel->SetAlign(ui::TAlign::alTop);
  panel->SetHeight(edit->Height());  // a row as high as its edit; the edit fills it
  panel->Tag = panel->Width();
  auto* label = new ui::TLabel(this);
  label->SetName("lbl" + name);
  label->SetParent(panel);
  label->Alignment = labelAlignment;
  label->SetCaption(designedCaption);
  label->SetAlign(ui::TAlign::alLeft);
  edit->SetParent(panel);
  edit->SetAlign(ui::TAlign::alClient);
  // An edit over no field (the hours per process) stays off the stage: a link without a field would refuse the
  // person's keys and blank the edit on every change of the stage.
  if (auto* aware = dynamic_cast<ui::TDataAware*>(edit); aware && !aware->DataField().empty())
    aware->SetDataSource(&dSrcStage);
  // The field name stays empty until RegisterField fills it; until then FindPanel cannot find the
  // row by its field and SetEditable passes over it.
  panels_.push_back({panel, label, edit, {}});
  return panel;
}

// Rows stack in the order they are made, as a designed form places them: a new one starts under the others.
void TFraStageDetails::PlaceBelowRows(ui::TControl* row) {
  const ui::TControl* column = row->Parent();
  int below = 0;
  // The row itself is skipped, being already a child of the column. With rows 21 high at 0 and 21,
  // the new one gets Top 42.
  for (int i = 0; i < column->ControlCount(); ++i)
    if (const ui::TControl* c = column->Controls(i); c != row && c->Align() == ui::TAlign::alTop)
      below = std::max(below, c->Top() + c->Height());
  row->SetTop(below);
}

// The row is found by its control, not by name, which lets the hours edit be known as HOURSPART
// although its panel is pnlHoursProcess. An empty caption from the settings keeps the designed
// one. The whole column is refitted because one longer caption widens every label in it.
void TFraStageDetails::RegisterField(const std::string& fieldName, ui::TControl* edit) {
  for (TRegStrPnl& p : panels_) {
    if (p.Edit != edit) continue;
    p.FieldName = fieldName;
    const std::string caption = TBomUtils::GetFieldCaption(coreui::TBomLevel::blStage, fieldName);
    if (!caption.empty())
      p.Label->SetCaption(p.Label->Alignment == ui::TAlignment::taRightJustify ? caption + " " : " " + caption);
    FitLabels(p.Panel->Parent());
    return;
  }
}

// The labels of one column of fields share the width of the widest caption, so the edits line up and no
// caption set from the field settings is cut.
void TFraStageDetails::FitLabels(const ui::TControl* column) {
  // The present label widths count too, so labels grow but never shrink: labels 60 wide with a
  // caption needing 85 all become 85, and a later short caption leaves them at 85.
  int width = 0;
  for (const TRegStrPnl& p : panels_)
    if (p.Panel->Parent() == column) width = std::max({width, p.Label->Width(), ui::TextWidthPx(p.Label->Font(), p.Label->Caption())});
  for (const TRegStrPnl& p : panels_)
    if (p.Panel->Parent() == column && p.Label->Width() != width) p.Label->SetWidth(width);
}

// Gives the height of the tallest column, so that either one fits when the process type changes.
// Rows aligned to the top count even when hidden; the notes, aligned otherwise, do not. With rows
// 21 high, the job frame's subcontract column has six rows (126) plus the four of the purchase
// order line (84), so 210, against 147 for the seven work centre rows.
int TFraStageDetails::FieldsHeight() const {
  std::map<const ui::TControl*, int> columns;
  for (const TRegStrPnl& p : panels_)
    if (p.Panel->Align() == ui::TAlign::alTop) columns[p.Panel->Parent()] += p.Panel->Height();
  // A group of fields stacked in a column as one panel takes its own height there.
  for (ui::TPanel* column : {pnlWrkCnt, pnlSubCon})
    for (int i = 0; i < column->ControlCount(); ++i)
      if (ui::TControl* c = column->Controls(i); c->Align() == ui::TAlign::alTop && columns.count(c))
        columns[column] += columns[c];
  int most = 0;
  for (const auto& [column, height] : columns) most = std::max(most, height);
  return most;
}

const TRegStrPnl* TFraStageDetails::FindPanel(const std::string& fieldName) const {
  for (const TRegStrPnl& p : panels_)
    if (p.FieldName == fieldName) return &p;
  return nullptr;
}

void TFraStageDetails::InitControls() {
  mdHoursType.Close();
  mdHoursType.Open();
  for (auto [torf, descr] : {std::pair{"T", "Standard"}, {"F", "Actual"}}) {
    mdHoursType.Append();
    mdHoursType.FieldByName("TORF").SetAsString(torf);
    mdHoursType.FieldByName("DESCR").SetAsString(descr);
    mdHoursType.Post();
  }
  lastEdit_ = leNone;
  // This empties the list, so AddAlwaysReadOnlyField takes lasting effect only when called after
  // InitControls.
  alwaysReadOnly_.Clear();
  alwaysReadOnly_.SetSorted(true);
  alwaysReadOnly_.SetDuplicates(base::dupIgnore);
  // The names under which the rows are looked up, captioned and locked. They match the bound
  // fields except HOURSPART, whose edit has no field and shows the inverse of PARTSHOUR.
  const std::pair<const char*, ui::TControl*> fields[] = {
      {"MACHINESID", cbxMACHINESID}, {"SETUPHOURS", edtSETUPHOURS}, {"HOURSPART", edtHoursProcess},
      {"PARTSHOUR", edtPARTSHOUR},   {"UTILIZATION", edtUTILIZATION}, {"BACKFLUSH", cbxBACKFLUSH},
      {"QTYDAYS", edtQTYDAYS},       {"SUPPNAME", edtSUPPNAME},     {"SUPPPRICE", edtSUPPPRICE},
      {"SUPPUOM", edtSUPPUOM},       {"SUPPMULTIPLIER", edtSUPPMULTIPLIER}, {"COST", edtCOST},
      {"LEADTIME", edtLEADTIME},     {"NOTES", memTravNote}};
  for (const auto& [name, edit] : fields) RegisterField(name, edit);
}

// Formats are applied once, at the first binding to a dataset. The flag is set after ApplyFormats
// returns, so a throw leaves it false; unbinding with null skips the formats.
void TFraStageDetails::SetStageDataSet(db::TDataSet* dataSet) {
  dSrcStage.SetDataSet(dataSet);
  if (!dataSet || formatsApplied_) return;
  try {
    ApplyFormats();
    formatsApplied_ = true;
  } catch (const std::exception&) {
    // The settings could not be read now: the next binding tries again.
  }
}

void TFraStageDetails::ApplyFormats() {
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  decimals.SetUnitCostDisplayFormat(edtCOST);
  decimals.SetUnitPriceDisplayFormat(edtSUPPPRICE);
}

// The base frame knows no unit; the derived frames answer from the revision or the purchase order
// line. The text goes to the multiplier dialog.
std::string TFraStageDetails::GetStageUM() { return {}; }

// Rows without a registered name are left as they are, which keeps the job frame's purchase order
// line read-only.
void TFraStageDetails::SetEditable(bool editable) {
  for (const TRegStrPnl& p : panels_)
    if (!p.FieldName.empty()) SetControlEditable(p.Edit, editable);
}

void TFraStageDetails::AddAlwaysReadOnlyField(const std::string& fieldName) { alwaysReadOnly_.Add(fieldName); }

// A field in the always-read-only list overrides the caller's wish, so SetEditable(true) does not
// open it. Button edits go through their own helper, and a combo box is also disabled as a
// control, not just marked.
void TFraStageDetails::SetControlEditable(ui::TControl* control, bool editable) {
  for (const TRegStrPnl& p : panels_)
    if (p.Edit == control && alwaysReadOnly_.IndexOf(p.FieldName) >= 0) editable = false;
  if (dynamic_cast<ui::TButtonEdit*>(control)) {
    core::TVyxUtils::SetButtonEditEnabled(control, editable);
  } else if (auto* combo = dynamic_cast<ui::TComboBox*>(control)) {
    core::TVyxUtils::SetControlEnabled(control, editable);
    combo->SetEnabled(editable);
  } else {
    core::TVyxUtils::SetControlEnabled(control, editable);
  }
}

// With no dataset, no ISOUTSIDE field or any value but "T", the row counts as a work centre
// process.
bool TFraStageDetails::IsSubcontract() {
  db::TDataSet* d = StageDataSet();
  db::TField* f = d ? d->FindField("ISOUTSIDE") : nullptr;
  return f && f->AsString() == "T";
}

// A stage dataset must be bound, as the pointer is used unchecked. A dataset already being edited
// is not put into edit again.
db::TDataSet& TFraStageDetails::EditableStage() {
  db::TDataSet& d = *StageDataSet();
  core::EditIfNotEditing(d);
  return d;
}

void TFraStageDetails::LoadMachines() {
  // Cleared first, so a stage without a work centre ends with an empty list instead of the
  // machines of the row shown before. SetSubcontractMode hides the machine row when the list is
  // empty.
  machines_.Clear();
  db::TDataSet* d = StageDataSet();
  db::TField* wc = d ? d->FindField("WORKCENTERNAME") : nullptr;
  if (wc && !wc->IsNull()) {
    db::TQuery q;
    q.SQL.SetText(
        "SELECT DISTINCT MACHINESID FROM MACHINES WHERE WORKCENTERNAME = :WORKCENTERNAME AND MCHN_ACTIVE = 'T' "
        "ORDER BY MACHINESID");
    q.ParamByName("WORKCENTERNAME").SetAsString(wc->AsString());
    q.Open();
    for (; !q.Eof(); q.Next()) machines_.Add(q.Fields(0).AsString());
    q.Close();
  }
  cbxMACHINESID->Items().Clear();
  for (int i = 0; i < machines_.Count(); ++i) cbxMACHINESID->Items().Add(machines_[i]);
}

// The stage stores parts per hour and this shows the inverse: 4 parts an hour give 0.25 hours, and
// a rate of 0 shows 0 instead of dividing by it. Modified is cleared because the shown figure is
// rounded: 3 parts an hour shown as 0.333333 would come back as 3.000003.
void TFraStageDetails::ShowHoursPerProcess() {
  const double partsHour = StageDataSet()->FieldByName("PARTSHOUR").AsFloat();
  const double hours = partsHour == 0 ? 0 : 1 / partsHour;
  edtHoursProcess->SetText(TBomUtils::FormatRate(hours));
  edtHoursProcess->Modified = false;
  TBomUtils::SetRateEditFormat(edtPARTSHOUR, partsHour);
}

void TFraStageDetails::SetPartsHourFromHours(double hours) {
  db::TDataSet& d = EditableStage();
  // The inverse of ShowHoursPerProcess: 0.25 hours become 4 parts an hour, and 0 hours store a
  // rate of 0.
  d.FieldByName("PARTSHOUR").SetAsFloat(hours == 0 ? 0 : 1 / hours);
}

// Reached by Enter or by leaving the edit, either of which can happen with no open stage, hence
// the check. Blank text counts as 0 hours and so stores a rate of 0.
void TFraStageDetails::HoursPerProcessEntered() {
  if (!StageDataSet() || !StageDataSet()->Active()) return;
  SetPartsHourFromHours(EditNumber(*edtHoursProcess));
}

void TFraStageDetails::StageChanged() {
  db::TDataSet* d = StageDataSet();
  // changing_ stops re-entry: the fields written by ReconcileSubcontract report a change
  // themselves and would start this again. An empty dataset is passed over unless a record is
  // being entered into it.
  if (changing_ || !d || !d->Active() || (d->IsEmpty() && !d->IsEditing())) return;
  changing_ = true;
  // Resets the flag on every way out, including an exception from the machine query; left set, it
  // would make the frame ignore all later changes.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{changing_};
  const bool subcontract = IsSubcontract();
  if (subcontract) {
    ReconcileSubcontract();
    // Created at the first subcontract process and kept, so a frame that shows work centres alone
    // never builds the lookup.
    if (!suppLookup_) {
      suppLookup_ = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
      suppLookup_->SetCaption("Supplier Lookup");
      suppLookup_->BindEdit(edtSUPPNAME);
      suppLookup_->SetDropDownOnNoMatch(true);
    }
  } else {
    LoadMachines();
    ShowHoursPerProcess();
  }
  // Runs last because it needs the machine list that LoadMachines has just filled.
  SetSubcontractMode(subcontract);
}

void TFraStageDetails::SetSubcontractMode(bool subcontract) {
  pnlWrkCnt->SetVisible(!subcontract);
  pnlSubCon->SetVisible(subcontract);
  if (!subcontract)
    if (const TRegStrPnl* p = FindPanel("MACHINESID")) p->Panel->SetVisible(machines_.Count() > 0);
}

// Keeps cost = price * multiplier by changing the one the person did not type. Price 2.50 with
// multiplier 4 gives cost 10; a cost of 12 typed after that gives price 3.
void TFraStageDetails::ReconcileSubcontract() {
  // The mark is used up by a single call, whichever way it ends, so it cannot act on a later
  // change or another row.
  struct Clear {
    TLastEdit& mark;
    ~Clear() { mark = leNone; }
  } clear{lastEdit_};
  db::TDataSet& d = *StageDataSet();
  db::TField *price = d.FindField("SUPPPRICE"), *multiplier = d.FindField("SUPPMULTIPLIER"),
             *cost = d.FindField("COST");
  // Without a mark nothing is recalculated, so merely moving to a row leaves its stored amounts
  // untouched.
  if (lastEdit_ == leNone || !price || !multiplier || !cost || !d.IsEditing()) return;
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  if (lastEdit_ == lePrice || lastEdit_ == leMultiplier) {
    const double product = price->AsFloat() * multiplier->AsFloat();
    // Compared by the unit cost settings, so a difference they treat as equal does not cause a
    // write.
    if (decimals.CompareUnitCosts(product, cost->AsFloat()) != 0) cost->SetAsFloat(product);
  } else {
    // A multiplier of 0 gives price 0 instead of a division by zero.
    const double unit = multiplier->AsFloat() == 0 ? 0 : cost->AsFloat() / multiplier->AsFloat();
    if (decimals.CompareUnitPrices(unit, price->AsFloat()) != 0) price->SetAsFloat(unit);
  }
}

void TFraStageDetails::edtHoursProcessButtonClick() {
  if (edtHoursProcess->ReadOnly()) return;
  double hours = EditNumber(*edtHoursProcess);
  if (coreui::THrMinSecDeciHrDlg::Execute(hours, "", 6) != ui::mrOk) return;
  edtHoursProcess->SetText(TBomUtils::FormatRate(hours));
  // The rate comes from the dialog's own number, not from the formatted text, so rounding for
  // display does not reach PARTSHOUR.
  SetPartsHourFromHours(hours);
}

void TFraStageDetails::edtSETUPHOURSButtonClick() {
  double hours = EditNumber(*edtSETUPHOURS);
  if (coreui::THrMinSecDeciHrDlg::ExecuteDefault(hours) != ui::mrOk) return;
  // Written to the field, not the edit; the edit picks the value up through its link.
  EditableStage().FieldByName("SETUPHOURS").SetAsFloat(hours);
}

void TFraStageDetails::edtSUPPMULTIPLIERButtonClick() {
  double multiplier = 1;
  if (coreui::TfrmQtyMultiplier::AskMultiplier(multiplier, GetStageUM(), 1, 1, edtSUPPUOM->Text(), "Stock") !=
      ui::mrOk)
    return;
  EditableStage().FieldByName("SUPPMULTIPLIER").SetAsFloat(multiplier);
  edtSUPPMULTIPLIER->SetText(base::FloatToStr(multiplier));
  // Set after the field is written, since a change reported by that write would already have used
  // up the mark. The direct call then reconciles, with the new multiplier changing the cost.
  lastEdit_ = leMultiplier;
  StageChanged();
}

// ---- TFraStageDtlsBom

TFraStageDtlsBom::TFraStageDtlsBom(ui::TComponent* owner) : TFraStageDetails(owner) {
  edtUM = NewEdit(pnlSubCon, "UOM", false);
  // NewEdit bound it to the stage; the unit belongs to the revision, so it is bound again to that
  // source.
  edtUM->SetDataSource(&dSrcUM);
  // NewEdit treats UOM as a right-justified field and captions it with the field name; both are
  // replaced here.
  for (TRegStrPnl& p : panels_)
    if (p.Edit == edtUM) {
      p.Label->Alignment = ui::TAlignment::taLeftJustify;
      p.Label->SetCaption(" UM");
    }
  splStagePoNote = new ui::TSplitter(this);
  splStagePoNote->SetName("splStagePoNote");
  splStagePoNote->SetParent(pnlStageNotes);
  splStagePoNote->SetAlign(ui::TAlign::alRight);
  memStagePoNote = new ui::TDBMemo(this);
  memStagePoNote->SetDataField("PONOTES");
  pnlPONOTES = AddFieldPanel(pnlStageNotes, "PONOTES", memStagePoNote, ui::TAlignment::taLeftJustify, " PO Notes");
  pnlPONOTES->SetAlign(ui::TAlign::alRight);
  // The subcontract-only digits: a multiplier is never negative here.
  edtSUPPMULTIPLIER->NumericKeys = edtSUPPMULTIPLIER->DecimalSeparatorOnly = true;
}

// Registering these two is what gives them captions from the settings and puts them under
// SetEditable.
void TFraStageDtlsBom::InitControls() {
  TFraStageDetails::InitControls();
  RegisterField("UOM", edtUM);
  RegisterField("PONOTES", memStagePoNote);
}

void TFraStageDtlsBom::SetDataSets(db::TDataSet* stages, db::TDataSet* revisions) {
  SetStageDataSet(stages);
  dSrcUM.SetDataSet(revisions);
}

// Purchase order notes go with subcontract processes; for a work centre the panel and its splitter
// are hidden and the travel notes take the room.
void TFraStageDtlsBom::SetSubcontractMode(bool subcontract) {
  TFraStageDetails::SetSubcontractMode(subcontract);
  pnlPONOTES->SetVisible(subcontract);
  splStagePoNote->SetVisible(subcontract);
}

// Empty when no revision dataset is bound, it is closed or it has no UOM field.
std::string TFraStageDtlsBom::GetStageUM() {
  db::TDataSet* d = dSrcUM.DataSet();
  db::TField* f = d && d->Active() ? d->FindField("UOM") : nullptr;
  return f ? f->AsString() : std::string();
}

// ---- TFraStageDtlsJob

TFraStageDtlsJob::TFraStageDtlsJob(ui::TComponent* owner) : TFraStageDetails(owner) {
  pnlPoLine = new ui::TPanel(this);
  pnlPoLine->SetName("pnlPoLine");
  pnlPoLine->SetParent(pnlSubCon);
  PlaceBelowRows(pnlPoLine);
  pnlPoLine->SetAlign(ui::TAlign::alTop);
  edtLkUpSortNo = new ui::TEdit(this);
  edtLkUpSupp = new ui::TEdit(this);
  edtLkUpUom = new ui::TEdit(this);
  edtLkUpUnitCost = new ui::TCurrencyEdit(this);
  const std::pair<ui::TCustomEdit*, const char*> edits[] = {{edtLkUpSortNo, "LkUpSortNo"},
                                                            {edtLkUpSupp, "LkUpSupp"},
                                                            {edtLkUpUnitCost, "LkUpUnitCost"},
                                                            {edtLkUpUom, "LkUpUom"}};
  for (const auto& [edit, name] : edits) {
    edit->SetName(std::string("edt") + name);
    edit->SetReadOnly(true);
  }
  // These rows are recorded for layout but never registered, so they keep these captions and take
  // no part in SetEditable.
  AddFieldPanel(pnlPoLine, "LkUpSortNo", edtLkUpSortNo, ui::TAlignment::taLeftJustify, " Line No");
  AddFieldPanel(pnlPoLine, "LkUpSupp", edtLkUpSupp, ui::TAlignment::taLeftJustify, " Supplier");
  AddFieldPanel(pnlPoLine, "LkUpUnitCost", edtLkUpUnitCost, ui::TAlignment::taRightJustify, "Unit Cost ");
  AddFieldPanel(pnlPoLine, "LkUpUom", edtLkUpUom, ui::TAlignment::taLeftJustify, " UM");
  pnlPoLine->BevelOuter = ui::TBevelCut::bvNone;
  pnlPoLine->SetHeight(4 * edtLkUpSortNo->Height());  // its four rows in view
}

void TFraStageDtlsJob::ApplyFormats() {
  TFraStageDetails::ApplyFormats();
  core::GetDecimalSettings().SetUnitPriceDisplayFormat(edtLkUpUnitCost);
}

// The unit last shown for the purchase order line, blank when the sequence has none.
std::string TFraStageDtlsJob::GetStageUM() { return edtLkUpUom->Text(); }

void TFraStageDtlsJob::StageChanged() {
  TFraStageDetails::StageChanged();
  db::TDataSet* d = StageDataSet();
  // The base method's early return does not end this one, so the same conditions are tested again.
  if (!d || !d->Active() || (d->IsEmpty() && !d->IsEditing())) return;
  if (IsSubcontract()) {
    // While an existing stage is edited, its own COST is shown as the unit cost, so a new cost
    // appears at once. In other states the owner is asked for the line through OnGetPoLine, whose
    // false result means there is none.
    if (d->State() == db::TDataSetState::dsEdit) {
      edtLkUpUnitCost->SetValue(d->FieldByName("COST").AsFloat());
    } else if (OnGetPoLine) {
      TStagePoLine line;
      if (OnGetPoLine(*this, line)) {
        edtLkUpSortNo->SetText(std::to_string(line.LineNo));
        edtLkUpSupp->SetText(line.Supplier);
        edtLkUpUnitCost->SetValue(line.UnitCost);
        edtCOST->ShowText(base::FloatToStr(line.UnitCost));
        edtLkUpUom->SetText(line.Uom);
      } else {
        // A sequence without a line shows none, not the line of the sequence shown before it.
        for (ui::TEdit* e : {edtLkUpSortNo, edtLkUpSupp, edtLkUpUom}) e->SetText("");
        edtLkUpUnitCost->SetValue(0);
      }
    }
  } else if (OnHasLabour) {
    // For a work centre process, labour reported by the owner locks the choice between standard
    // and actual hours.
    SetHoursTypeEditable(!OnHasLabour(*this));
  }
}

// Answers from the combo's present state, so StageChanged has to have run for the current row
// first. Without a stage, or for a subcontract process, nothing restricts the type and the answer
// is true.
bool TFraStageDtlsJob::CanChangeHoursType() {
  db::TDataSet* d = StageDataSet();
  if (!d || IsSubcontract()) return true;
  return !cbxBACKFLUSH->ReadOnly();
}

}  // namespace bom
