/*
 * Edits a weekly work pattern and a vacation list in memory and writes both to the database in one
 * save. LoadCalendar fills the day boxes, then listed_ as the baseline and Vacations as the
 * working copy. Changes made in code end with ShowVacations rebuilding the grid, while the grid's
 * own events copy its rows back into Vacations; fromGrid_ keeps the two directions from setting
 * each other off. loading_ silences the change handling during a load. The enabled state of
 * btnUpdate doubles as the unsaved-changes flag. SaveCalendar writes the difference between
 * Vacations and listed_, and the reload after it renews the baseline.
 */
#include "areas/mrp/calendar/shop_calendar.h"

#include <algorithm>
#include <cmath>

#include "areas/mrp/calendar/shop_cal_preview.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/db_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

// Sunday first, in step with chkDay, so one index serves for the box, its column in the SELECT and
// its place in the UPDATE.
const char* const kDayColumns[7] = {"BSUN", "BMON", "BTUE", "BWED", "BTHU", "BFRI", "BSAT"};

// The whole part of a date counts days and the fraction is the time, so the floor gives midnight
// of the same day.
base::TDateTime FloorDay(base::TDateTime d) { return base::TDateTime(std::floor(d.value)); }
bool NoDate(base::TDateTime d) { return d.value == 0; }

// An unset date is zero in memory but null in the tables and the grid; DateField makes the
// opposite turn, so "no date" survives a round trip.
base::Variant DateValue(base::TDateTime d) { return NoDate(d) ? base::Variant() : base::Variant(d); }

base::TDateTime DateField(const db::TField& f) { return f.IsNull() ? base::TDateTime() : f.AsDateTime(); }

base::TDateTime ServerDate() {
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL = "SELECT CURRENT_DATE FROM RDB$DATABASE";
  q.Open();
  const base::TDateTime today = q.Fields(0).AsDateTime();
  q.Close();
  return today;
}

// UNINO is not compared because SaveCalendar has already paired the two rows by it.
bool SameVacation(const TShopVacation& a, const TShopVacation& b) {
  return a.CALENDARUNINO == b.CALENDARUNINO && a.DESCRIPT == b.DESCRIPT && a.FROMDATE == b.FROMDATE &&
         a.ENDDATE == b.ENDDATE;
}

}  // namespace

// The limit applies to the text inside the quotes: 30 characters stay whole, while 31 become 27
// plus three dots, 30 again.
std::string QuotedVacationName(const std::string& descript) {
  // Counted and cut in characters: a name in accented letters is neither cut early nor inside a letter.
  return "'" + (base::Utf8Length(descript) > 30 ? base::Utf8Left(descript, 27) + "..." : descript) + "'";
}

// Equality is judged by day, so two different times on one date still give the single date.
std::string DateRangeText(base::TDateTime first, base::TDateTime last) {
  if (FloorDay(first) == FloorDay(last)) return base::ShortDateText(first);
  return "(" + base::ShortDateText(first) + " - " + base::ShortDateText(last) + ")";
}

TfrmShopCalEdit::TfrmShopCalEdit(ui::TComponent* owner) : coreui::TVyxForm(owner) { FormCreate(); }

void TfrmShopCalEdit::FormCreate() {
  SetName("frmShopCalEdit");
  SetCaption("Shop Calendar");
  SetBounds(0, 0, 560, 420);
  // Column 1 is the locale's first day of the week (0 Monday ... 6 Sunday).
  const int first = (core::RegionalFormats().FirstDayOfWeek + 1) % 7;  // as an index Sunday = 0
  const int w = 540 / 7;
  for (int col = 0; col < 7; ++col) {
    // The locale moves a box on screen but not its index: with Monday first, first is 1, so column
    // 0 holds day 1 (Monday) and column 6 holds (1 + 6) % 7 = 0 (Sunday).
    const int day = (first + col) % 7;
    // The box is centred in its column: with w = 77, column 0 has its middle at 77 - 38 = 39, and
    // half the box width off that puts the left edge at 15.
    chkDay[day] = shell::PlaceControl<ui::TCheckBox>(this, this, std::string("chk") + kDayColumns[day], (col + 1) * w - w / 2 - 24,
                                                     28, 48, 18);
    chkDay[day]->SetCaption(core::RegionalFormats().ShortDayNames[day]);
    chkDay[day]->OnClick = [this](ui::TComponent*) { dataChanged(); };
  }
  chkShowPast = shell::PlaceControl<ui::TCheckBox>(this, this, "chkShowPast", 8, 60, 160, 20);
  chkShowPast->SetCaption("Show Past Vacations");
  chkShowPast->OnClick = [this](ui::TComponent*) { chkShowPastClick(); };
  btnAddVacation = coreui::MakeButton(this, this, "btnAddVacation", "Add Vacation Date", "", 180, 58, 120);
  btnDelVaction = coreui::MakeButton(this, this, "btnDelVaction", "Delete Vacation Date", "", 308, 58, 120);
  btnShowCal = coreui::MakeButton(this, this, "btnShowCal", "Preview Shop Calendar", "", 434, 58, 122);
  lblMessage = coreui::MakeLabel(this, this, "lblMessage", "", 8, 356, 300);
  btnUpdate = coreui::MakeButton(this, this, "btnUpdate", "&Save", "", 312, 384, 76);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 394, 384, 76);
  btnClose = coreui::MakeButton(this, this, "btnClose", "Cl&ose", "", 476, 384, 76);
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  btnAddVacation->OnClick = [this](ui::TComponent*) { btnAddVacationClick(); };
  btnDelVaction->OnClick = [this](ui::TComponent*) { btnDelVactionClick(); };
  btnShowCal->OnClick = [this](ui::TComponent*) { btnShowCalClick(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  DefineVacationGrid();
  SetPending(false);
}

void TfrmShopCalEdit::DefineVacationGrid() {
  mdVacations.FieldDefs.Add("UNINO", db::TFieldType::ftFloat);
  mdVacations.FieldDefs.Add("CALENDARUNINO", db::TFieldType::ftFloat);
  mdVacations.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 50);
  mdVacations.FieldDefs.Add("FROMDATE", db::TFieldType::ftDateTime);
  mdVacations.FieldDefs.Add("ENDDATE", db::TFieldType::ftDateTime);
  mdVacations.CreateDataSet();
  // Typing a From Date fills an empty End Date for a one-day vacation; an End Date already present
  // is kept. Rows filled by ShowVacations are skipped, so a missing End Date is not invented
  // there.
  mdVacations.FieldByName("FROMDATE").OnChange = [this](db::TField& from) {
    if (fromGrid_ || loading_) return;
    db::TField& end = mdVacations.FieldByName("ENDDATE");
    if (end.IsNull() && !from.IsNull()) end.SetAsDateTime(from.AsDateTime());
  };
  // Copies the posted row into Vacations, found by UNINO, or appended when the key is unknown.
  // Posts made by ShowVacations come from Vacations already and are ignored.
  mdVacations.AfterPost = [this](db::TDataSet& data) {
    if (fromGrid_) return;
    const double unino = data.FieldByName("UNINO").AsFloat();
    int i = VacationIndex(unino);
    if (i < 0) {
      // A row the grid appended itself.
      TShopVacation v;
      v.UNINO = unino == 0 ? core::TDBUtils::GetNextRefNo() : unino;
      v.CALENDARUNINO = CalendarUnino;
      Vacations.push_back(v);
      i = static_cast<int>(Vacations.size()) - 1;
    }
    TShopVacation& v = Vacations[static_cast<size_t>(i)];
    v.DESCRIPT = data.FieldByName("DESCRIPT").AsString();
    v.FROMDATE = DateField(data.FieldByName("FROMDATE"));
    v.ENDDATE = DateField(data.FieldByName("ENDDATE"));
    CurrentVacation = i;
    // With the flag set, vacDataChanged marks the data as unsaved but does not rebuild the table
    // from inside its own post event.
    fromGrid_ = true;
    vacDataChanged();
    fromGrid_ = false;
  };
  // The key has to be noted before the delete, because afterwards the row is gone and the data set
  // no longer stands on it.
  mdVacations.BeforeDelete = [this](db::TDataSet& data) { deleting_ = data.FieldByName("UNINO").AsFloat(); };
  mdVacations.AfterDelete = [this](db::TDataSet&) {
    if (fromGrid_) return;
    fromGrid_ = true;
    DeleteVacation(deleting_);
    fromGrid_ = false;
  };
  // Keeps CurrentVacation on the row the user moves to, so the Delete button acts on what the grid
  // shows as current. An empty table has no key to read.
  mdVacations.AfterScroll = [this](db::TDataSet& data) {
    if (fromGrid_ || data.IsEmpty()) return;
    CurrentVacation = VacationIndex(data.FieldByName("UNINO").AsFloat());
  };
  dsVacations.SetDataSet(&mdVacations);
  grdVacations = ui::Create<ui::TDBGrid>(this);
  grdVacations->SetName("grdVacations");
  grdVacations->SetParent(this);
  grdVacations->SetBounds(8, 90, 544, 260);
  grdVacations->KeyFieldName = "UNINO";
  grdVacations->CreateColumn("DESCRIPT", "Description")->SetWidth(300);
  for (const char* field : {"FROMDATE", "ENDDATE"}) {
    ui::TGridColumn* date = grdVacations->CreateColumn(field, field == std::string("FROMDATE") ? "From Date" : "End Date");
    date->Kind = ui::TColumnKind::ckDate;
    date->SetWidth(110);
  }
  grdVacations->SetDataSource(&dsVacations);
}

// Keys are copied and not calculated, so comparing doubles for equality is exact here. AfterPost
// takes -1 as the sign of a new row.
int TfrmShopCalEdit::VacationIndex(double unino) const {
  for (size_t i = 0; i < Vacations.size(); ++i)
    if (Vacations[i].UNINO == unino) return static_cast<int>(i);
  return -1;
}

// Rebuilds the table from Vacations in the same order, with the grid's handlers muted by fromGrid_
// so that the rows being filled in do not flow back.
void TfrmShopCalEdit::ShowVacations() {
  fromGrid_ = true;
  mdVacations.DisableControls();
  if (mdVacations.State() != db::TDataSetState::dsBrowse) mdVacations.Cancel();
  mdVacations.EmptyTable();
  for (const TShopVacation& v : Vacations) {
    mdVacations.Append();
    mdVacations.FieldByName("UNINO").SetAsFloat(v.UNINO);
    mdVacations.FieldByName("CALENDARUNINO").SetAsFloat(v.CALENDARUNINO);
    mdVacations.FieldByName("DESCRIPT").SetAsString(v.DESCRIPT);
    mdVacations.FieldByName("FROMDATE").SetValue(DateValue(v.FROMDATE));
    mdVacations.FieldByName("ENDDATE").SetValue(DateValue(v.ENDDATE));
    mdVacations.Post();
  }
  // Record numbers start at 1 and Vacations at 0. With -1 there is no row to go to.
  if (CurrentVacation >= 0) mdVacations.SetRecNo(CurrentVacation + 1);
  mdVacations.EnableControls();
  fromGrid_ = false;
}

TfrmShopCalEdit* TfrmShopCalEdit::ShowShopCalendar() {
  static TfrmShopCalEdit* editor = nullptr;
  bool found = false;
  // The static pointer may outlive the form, so it is only compared with the application's live
  // components and not followed until it is found among them.
  for (int i = 0; i < ui::Application().ComponentCount(); ++i)
    if (ui::Application().Components(i) == editor) found = true;
  if (!found) editor = ui::Create<TfrmShopCalEdit>(&ui::Application());
  editor->LoadCalendar();
  editor->Show();
  return editor;
}

// FormCloseQuery and chkShowPastClick read btnUpdate's enabled state to learn whether there is
// something to save, so both buttons should change through here.
void TfrmShopCalEdit::SetPending(bool pending) {
  btnUpdate->SetEnabled(pending);
  btnCancel->SetEnabled(pending);
}

// Leaves VacationsChanged alone: a change to the pattern or the range alone lets SaveCalendar skip
// the vacation comparison.
void TfrmShopCalEdit::dataChanged() {
  if (loading_) return;
  SetPending(true);
}

void TfrmShopCalEdit::vacDataChanged() {
  if (loading_) return;
  VacationsChanged = true;
  SetPending(true);
  // A change from code has to be shown in the grid; one from the grid is there already.
  if (!fromGrid_) ShowVacations();
}

// Reads the calendar row first because its CALENDARUNINO selects the vacations. Without a DEFAULT
// row the boxes are cleared, the dates unset and the key 0.
void TfrmShopCalEdit::LoadCalendar() {
  loading_ = true;
  db::TQuery cal;
  cal.DatabaseName = "JOBDATA2";
  cal.SQL = "SELECT CALENDARNAME, DESCRIPT, BSUN, BMON, BTUE, BWED, BTHU, BFRI, BSAT, FROMDATE, ENDDATE, CALENDARUNINO "
            "FROM CALENDARS WHERE CALENDARNAME = :CALENDARNAME";
  cal.ParamByName("CALENDARNAME").SetAsString("DEFAULT");
  cal.Open();
  CalendarName = cal.Eof() ? "DEFAULT" : cal.FieldByName("CALENDARNAME").AsString();
  Descript = cal.Eof() ? "" : cal.FieldByName("DESCRIPT").AsString();
  for (int d = 0; d < 7; ++d) chkDay[d]->SetChecked(!cal.Eof() && cal.FieldByName(kDayColumns[d]).AsString() == "T");
  CalFromDate = cal.Eof() ? base::TDateTime() : DateField(cal.FieldByName("FROMDATE"));
  CalEndDate = cal.Eof() ? base::TDateTime() : DateField(cal.FieldByName("ENDDATE"));
  CalendarUnino = cal.Eof() ? 0 : cal.FieldByName("CALENDARUNINO").AsFloat();
  cal.Close();

  db::TQuery vac;
  vac.DatabaseName = "JOBDATA2";
  vac.SQL = "SELECT CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE, UNINO FROM VACATIONS "
            "WHERE CALENDARUNINO = :CALENDARUNINO and FROMDATE >= :INCLUDE_DATE ORDER BY FROMDATE";
  vac.ParamByName("CALENDARUNINO").SetAsFloat(CalendarUnino);
  // Showing past vacations keeps the same query and merely lowers the bound to the year 100;
  // otherwise the list starts with those beginning on the server's current date.
  vac.ParamByName("INCLUDE_DATE").SetAsDateTime(chkShowPast->Checked() ? base::EncodeDate(100, 1, 1) : ServerDate());
  vac.Open();
  listed_.clear();
  for (; !vac.Eof(); vac.Next()) {
    TShopVacation v;
    v.UNINO = vac.FieldByName("UNINO").AsFloat();
    v.CALENDARUNINO = vac.FieldByName("CALENDARUNINO").AsFloat();
    v.DESCRIPT = vac.FieldByName("DESCRIPT").AsString();
    v.FROMDATE = DateField(vac.FieldByName("FROMDATE"));
    v.ENDDATE = DateField(vac.FieldByName("ENDDATE"));
    listed_.push_back(v);
  }
  vac.Close();
  // Two separate copies: edits touch Vacations, while listed_ stays as read for Cancel and for the
  // comparison in SaveCalendar.
  Vacations = listed_;
  CurrentVacation = Vacations.empty() ? -1 : 0;
  VacationsChanged = false;
  ShowVacations();
  loading_ = false;
  // Comes last, so that nothing done while filling the form leaves it marked as unsaved.
  SetPending(false);
}

void TfrmShopCalEdit::qryVacationsFROMDATEChange(base::TDateTime fromDate) {
  if (CurrentVacation < 0) return;
  TShopVacation& v = Vacations[CurrentVacation];
  v.FROMDATE = fromDate;
  if (NoDate(v.ENDDATE)) v.ENDDATE = fromDate;
  vacDataChanged();
}

// The new row has a key but no dates or description yet; ValidateCalendar refuses to save until
// they are filled in.
void TfrmShopCalEdit::btnAddVacationClick() {
  TShopVacation v;
  v.CALENDARUNINO = CalendarUnino;
  v.UNINO = core::TDBUtils::GetNextRefNo();
  Vacations.push_back(v);
  CurrentVacation = static_cast<int>(Vacations.size()) - 1;
  vacDataChanged();
  if (grdVacations->CanFocus()) grdVacations->SetFocus();
}

void TfrmShopCalEdit::btnDelVactionClick() {
  if (CurrentVacation < 0 || Vacations.empty()) return;
  if (ui::MessageDlg("Are you sure you want to delete the current vacation days?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  Vacations.erase(Vacations.begin() + CurrentVacation);
  // Keeps the index in range after the removal: deleting index 2 of three rows gives min(2, 1) =
  // 1, and deleting the sole row gives min(0, -1) = -1. The cast comes before the subtraction
  // because an unsigned size of 0 minus 1 would wrap round.
  CurrentVacation = std::min(CurrentVacation, static_cast<int>(Vacations.size()) - 1);
  vacDataChanged();
}

void TfrmShopCalEdit::btnShowCalClick() {
  // The preview belongs to this form and is kept for later calls, so the date is selected anew
  // each time before it is shown.
  if (!Preview) Preview = ui::Create<TfrmShopCalForEdit>(this);
  Preview->Calendar->SelectDate(ServerDate());
  Preview->ShowModal();
}

void TfrmShopCalEdit::btnCancelClick() {
  lblMessage->SetVisible(false);
  Vacations = listed_;
  CurrentVacation = Vacations.empty() ? -1 : 0;
  VacationsChanged = false;
  ShowVacations();
  SetPending(false);
}

void TfrmShopCalEdit::btnCloseClick() { Close(); }

// Returns whether the form may close. Cancel, a failed validation and a failed save each keep it
// open, so unsaved work is not lost without an answer of No.
bool TfrmShopCalEdit::FormCloseQuery() {
  if (!btnUpdate->Enabled()) return true;
  const ui::TModalResult answer = ui::MessageDlg("Do you want to save changes to the calendar?",
                                                 ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
  if (answer == ui::mrCancel) return false;
  if (answer == ui::mrNo) {
    // Reloading drops the edits and clears the unsaved flag, so the form, which can be shown
    // again, does not keep them.
    LoadCalendar();
    return true;
  }
  if (!ValidateCalendar()) return false;
  btnUpdateClick();
  // btnUpdateClick reports errors itself and returns nothing, so the outcome is read from the
  // button: a failed save enables it again, a successful one leaves it disabled.
  return !btnUpdate->Enabled();
}

void TfrmShopCalEdit::chkShowPastClick() {
  if (loading_) return;
  if (btnUpdate->Enabled()) {
    const ui::TModalResult answer = ui::MessageDlg("Do you want to save changes to the calendar?",
                                                   ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo | ui::mbCancel);
    if (answer == ui::mrCancel) {
      // The box has already changed when the handler runs, so Cancel turns it back; loading_ makes
      // this handler return at once if that raises another click.
      loading_ = true;
      chkShowPast->SetChecked(!chkShowPast->Checked());
      loading_ = false;
      return;
    }
    if (answer == ui::mrYes) {
      // A successful save ends in LoadCalendar, which already uses the new state of the box, so no
      // second load is needed.
      btnUpdateClick();
      return;
    }
  }
  LoadCalendar();
}

bool TfrmShopCalEdit::ValidateCalendar() {
  // A row still being edited in the grid is not in Vacations yet; posting it runs AfterPost, so
  // the checks below and the save see it.
  if (mdVacations.State() == db::TDataSetState::dsEdit || mdVacations.State() == db::TDataSetState::dsInsert)
    mdVacations.Post();
  if (std::none_of(chkDay, chkDay + 7, [](ui::TCheckBox* c) { return c->Checked(); })) {
    ui::MessageDlg("Please select at least one Weekly Pattern day.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  for (size_t i = 0; i < Vacations.size(); ++i) {
    const TShopVacation& v = Vacations[i];
    std::string problem;
    // Missing dates are tested first because an unset date is zero and would make the order test
    // below misleading. Whole days are compared, so a vacation may start and end on one date.
    if (NoDate(FloorDay(v.FROMDATE)))
      problem = "Vacation From Date is required";
    else if (NoDate(FloorDay(v.ENDDATE)))
      problem = "Vacation End Date is required";
    else if (FloorDay(v.ENDDATE) < FloorDay(v.FROMDATE))
      problem = "A vacation From Date cannot be greater than an End Date";
    else if (base::Trim(v.DESCRIPT).empty())
      problem = "Vacation Description cannot be blank";
    if (!problem.empty()) {
      // The first faulty row becomes the current one, so the grid stands on it when the message
      // appears.
      CurrentVacation = static_cast<int>(i);
      ShowVacations();
      ui::MessageDlg("Sorry, there is an error with Vacation Dates\n" + problem, ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
  }
  return true;
}

// The calendar row and every vacation change go in one transaction: a failed save leaves the tables as
// they were, so the vacations are never half synchronised.
void TfrmShopCalEdit::SaveCalendar() {
  db::TDatabase* database = db::Session().FindDatabase("JOBDATA2");
  database->StartTransaction();
  try {
    // The values are positional: seven day flags from Sunday, the two range dates, then the name
    // for the WHERE clause.
    std::vector<base::Variant> values;
    for (int d = 0; d < 7; ++d) values.emplace_back(std::string(chkDay[d]->Checked() ? "T" : "F"));
    values.push_back(DateValue(CalFromDate));
    values.push_back(DateValue(CalEndDate));
    values.emplace_back(CalendarName);
    database->Execute("UPDATE CALENDARS SET BSUN = ?, BMON = ?, BTUE = ?, BWED = ?, BTHU = ?, BFRI = ?, BSAT = ?, "
                      "FROMDATE = ?, ENDDATE = ? WHERE CALENDARNAME = ?",
                      values);
    if (VacationsChanged) {
      const auto find = [](const std::vector<TShopVacation>& rows, double unino) {
        return std::find_if(rows.begin(), rows.end(), [unino](const TShopVacation& v) { return v.UNINO == unino; });
      };
      // Only the listed rows are compared: vacations the date filter hid stay as they are.
      for (const TShopVacation& old : listed_) {
        // With 10 and 11 listed, and 11 edited and 12 in memory, 10 is deleted and 11 updated
        // here, and 12 is inserted by the loop below. An unchanged row causes no statement.
        auto now = find(Vacations, old.UNINO);
        if (now == Vacations.end())
          database->Execute("DELETE FROM VACATIONS WHERE UNINO = ?", {old.UNINO});
        else if (!SameVacation(old, *now))
          database->Execute("UPDATE VACATIONS SET CALENDARUNINO = ?, DESCRIPT = ?, FROMDATE = ?, ENDDATE = ? WHERE UNINO = ?",
                            {now->CALENDARUNINO, now->DESCRIPT, DateValue(now->FROMDATE), DateValue(now->ENDDATE), now->UNINO});
      }
      for (const TShopVacation& v : Vacations)
        if (find(listed_, v.UNINO) == listed_.end())
          database->Execute("INSERT INTO VACATIONS (UNINO, CALENDARUNINO, DESCRIPT, FROMDATE, ENDDATE) VALUES (?, ?, ?, ?, ?)",
                            {v.UNINO, v.CALENDARUNINO, v.DESCRIPT, DateValue(v.FROMDATE), DateValue(v.ENDDATE)});
    }
    database->Commit();
  } catch (...) {
    // The rollback applies only while the transaction is still open; the exception then goes on to
    // btnUpdateClick, which shows its text.
    if (database->InTransaction()) database->Rollback();
    throw;
  }
}

// Closes the preview and validates before anything is disabled, so a refused save leaves the
// buttons as they were.
void TfrmShopCalEdit::btnUpdateClick() {
  if (Preview && Preview->Visible()) Preview->Close();
  if (!ValidateCalendar()) return;
  btnUpdate->SetEnabled(false);
  btnCancel->SetEnabled(false);
  btnClose->SetEnabled(false);
  lblMessage->SetVisible(true);
  lblMessage->SetCaption("Please wait, updating shop calendar details ...");
  try {
    SaveCalendar();
  } catch (const std::exception& e) {
    // The memory copy is untouched by a failed save, so the user can correct the data and try
    // again.
    btnClose->SetEnabled(true);
    SetPending(true);
    lblMessage->SetVisible(false);
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Makes the saved rows the new baseline. Without it listed_ would still lack the added
  // vacations, and the next save would insert them a second time.
  LoadCalendar();
  lblMessage->SetCaption("Shop calendar update complete");
  btnClose->SetEnabled(true);
}

// Weekdays count from 1 here and chkDay from 0, so Sunday, 1, is box 0. The letters are those
// stored in the day columns.
std::string TfrmShopCalEdit::WeekdayFlag(int dayOfWeek) const { return chkDay[dayOfWeek - 1]->Checked() ? "T" : "F"; }

void TfrmShopCalEdit::SetWeekdayFlag(int dayOfWeek, bool works) { chkDay[dayOfWeek - 1]->SetChecked(works); }

// The range stays in memory, cut to whole days, until SaveCalendar writes it with the calendar
// row.
void TfrmShopCalEdit::SetCalendarRange(base::TDateTime fromDate, base::TDateTime endDate) {
  CalFromDate = FloorDay(fromDate);
  CalEndDate = FloorDay(endDate);
  dataChanged();
}

void TfrmShopCalEdit::AddVacation(const TAddVacation& vacation) {
  TShopVacation v;
  v.UNINO = core::TDBUtils::GetNextRefNo();
  v.CALENDARUNINO = CalendarUnino;
  v.DESCRIPT = vacation.DESCRIPT;
  v.FROMDATE = FloorDay(vacation.FROMDATE);
  v.ENDDATE = FloorDay(vacation.ENDDATE);
  Vacations.push_back(v);
  vacDataChanged();
}

// Serves callers in code as well as the grid's AfterDelete, where fromGrid_ is set and the table
// is therefore not rebuilt. CurrentVacation is pulled back to the last row, or to -1 when none is
// left.
void TfrmShopCalEdit::DeleteVacation(double unino) {
  Vacations.erase(std::remove_if(Vacations.begin(), Vacations.end(), [unino](const TShopVacation& v) { return v.UNINO == unino; }),
                  Vacations.end());
  CurrentVacation = std::min(CurrentVacation, static_cast<int>(Vacations.size()) - 1);
  vacDataChanged();
}

void TfrmShopCalEdit::SetVacationDates(double unino, base::TDateTime fromDate, base::TDateTime endDate) {
  for (TShopVacation& v : Vacations)
    if (v.UNINO == unino) {
      v.FROMDATE = FloorDay(fromDate);
      v.ENDDATE = FloorDay(endDate);
    }
  vacDataChanged();
}

// Takes the days d1 to d2 out of a vacation and keeps the parts on both sides: 1 to 10 June
// without 4 to 6 June leaves 1 to 3 under the old key and 7 to 10 as a new vacation. Both parts
// need at least one day, so d1 must lie after the first day and d2 before the last; this is not
// checked here.
void TfrmShopCalEdit::DivideVacation(double unino, base::TDateTime d1, base::TDateTime d2,
                                     const std::string& secondDescription) {
  for (const TShopVacation& v : Vacations)
    if (v.UNINO == unino) {
      // The dates are copied out first because AddVacation may reallocate Vacations, after which v
      // and the loop's iterators are invalid. That is also why the method returns straight after
      // the change.
      const base::TDateTime first = v.FROMDATE, last = v.ENDDATE;
      AddVacation({secondDescription, FloorDay(d2) + 1, last});
      SetVacationDates(unino, first, FloorDay(d1) - 1);
      return;
    }
}

// Both end days count as covered, and where vacations overlap the first in list order wins. The
// result is a copy, so changes have to go back through the methods that take a UNINO.
TVacation TfrmShopCalEdit::FindVacation(base::TDateTime date) const {
  const base::TDateTime day = FloorDay(date);
  for (const TShopVacation& v : Vacations)
    if (FloorDay(v.FROMDATE) <= day && day <= FloorDay(v.ENDDATE)) return {v.UNINO, v.DESCRIPT, v.FROMDATE, v.ENDDATE};
  return {};
}

}  // namespace mrp
