/*
 * Shows how a sequence's remaining hours are made up, as a row of captioned figures with signs
 * between them. ShowSequenceHours reads the figures from STAGE and turns them into terms, and
 * ShowHoursPopup creates the borderless form, lays the terms out and shows it under the cell. The
 * remaining hours come from the caller and are not recalculated here. The form closes on losing
 * the focus and frees itself.
 */
#include "areas/mrp/schedule/hours_popup.h"

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/format_float.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {
constexpr int kTermWidth = 120, kSignWidth = 20, kMargin = 8;
}  // namespace

TfrmHoursPopup::TfrmHoursPopup(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmHoursPopup");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetBounds(0, 0, 2 * kMargin + kTermWidth, 60);
  // Losing the focus closes the pop-up and closing frees it, so a pointer returned by the
  // functions below is valid only until then.
  OnDeactivate = [this](ui::TComponent*) { Close(); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

// Lays the terms from left to right, with a sign before each but the first. Three terms need 8 +
// 120 + 20 + 120 + 20 + 120 + 8 = 416 in width. Meant to be called once per form, as it adds
// controls and clears none.
void TfrmHoursPopup::Setup(ui::TGridColumn* column, const std::string& title, const std::vector<THoursTerm>& terms) {
  SetCaption(title);
  int left = kMargin;
  for (size_t i = 0; i < terms.size(); ++i) {
    const THoursTerm& t = terms[i];
    if (i > 0) {
      Signs.push_back(coreui::MakeLabel(this, this, "lblSign" + std::to_string(i), t.Sign, left + 6, 32, kSignWidth - 6));
      left += kSignWidth;
    }
    Captions.push_back(coreui::MakeLabel(this, this, "lblTerm" + std::to_string(i), t.Caption, left, 8, kTermWidth));
    ui::TEdit* value = ReadOnlyEdit(this, "edtTerm" + std::to_string(i), left, 28, kTermWidth);
    value->Alignment = ui::TAlignment::taRightJustify;
    value->SetText(t.Value);
    Values.push_back(value);
    left += kTermWidth;
  }
  // The width is set first because UnderCell needs it to find the position; the second call then
  // moves the form there.
  SetBounds(0, 0, left + kMargin, 60);
  PlacedAt = UnderCell(column, Width());
  SetBounds(PlacedAt.X, PlacedAt.Y, Width(), Height());
}

TfrmHoursPopup* ShowHoursPopup(ui::TGridColumn* column, const std::string& title,
                               const std::vector<THoursTerm>& terms, ui::TForm* caller) {
  ui::TComponent* owner = caller ? static_cast<ui::TComponent*>(caller) : &ui::Application();
  // One still closing gives up its name to the new one.
  if (ui::TComponent* closing = owner->FindComponent("frmHoursPopup")) closing->SetName("");
  auto* form = ui::Create<TfrmHoursPopup>(owner);
  form->Setup(column, title, terms);
  form->Show();
  return form;
}

TfrmHoursPopup* ShowSequenceHours(THoursKind kind, double refNo, double remaining, ui::TGridColumn* column,
                                  ui::TForm* caller) {
  auto hours = [](double v) { return base::FormatFloat("##0.00", v); };
  std::vector<THoursTerm> terms;
  if (kind == THoursKind::Setup) {
    auto q = core::OpenRoutineQuery(
        "select coalesce(SETUPHOURS,0) EST_SETUPHRS, coalesce(LSETUPHOUR,0) ACT_SETUPHRS from STAGE S "
        "where S.REFNO = :REFNO",
        {{"REFNO", refNo}});
    // A sequence that is not found shows zero hours rather than failing.
    const bool row = !q->Eof();
    terms = {{"", "Planned Hours", hours(row ? q->FieldByName("EST_SETUPHRS").AsFloat() : 0)},
             {"-", "Actual Hours", hours(row ? q->FieldByName("ACT_SETUPHRS").AsFloat() : 0)},
             {"=", "Setup Hours", hours(remaining)}};
    return ShowHoursPopup(column, "Setup Hours", terms, caller);
  }
  auto q = core::OpenRoutineQuery(
      "select coalesce(STARTQTY,0) STARTQTY, coalesce(UTILIZATION,1) UTILIZATION, coalesce(PARTSHOUR,0) PARTSHOUR, "
      "coalesce(LABORHOUR,0) ACT_RUNHRS from STAGE S where S.REFNO = :REFNO",
      {{"REFNO", refNo}});
  const bool row = !q->Eof();
  // The fallback serves a missing row, while coalesce in the query serves a null column.
  // UTILIZATION falls back to 1 in both cases, since it is part of the divisor.
  auto value = [&](const char* field, double none) { return row ? q->FieldByName(field).AsFloat() : none; };
  // Here the result stands first: with 100 expected, 2 items per process, 10 processes per hour
  // and 1 hour worked, it reads 4 = (100 / (2 x 10)) - 1. Processes per hour gets six decimals,
  // because a slow process could otherwise show as 0.00.
  terms = {{"", "Labor Hours", hours(remaining)},
           {"=", "(Expected Qty", hours(value("STARTQTY", 0))},
           {"/", "(Items/Process", hours(value("UTILIZATION", 1))},
           {"x", "Processes/Hour))", base::FormatFloat("##0.000000", value("PARTSHOUR", 0))},
           {"-", "Actual Labor Hours", hours(value("ACT_RUNHRS", 0))}};
  return ShowHoursPopup(column, "Labor Hours", terms, caller);
}

}  // namespace mrp
