// The order form's copy command and the date cells of its line grid.
#include "areas/jobs/job/job_audit.h"
#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/line_copy.h"
#include "areas/sales/orderform/line_dates.h"
#include "areas/sales/orderform/phantom_copy.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Cuts a date field to its day so that two cells can be compared by value. A null field gives a
// default TDateTime, and AsDateTime is not called on it.
base::TDateTime DateOf(const db::TField& field) {
  return field.IsNull() ? base::TDateTime() : base::DateOf(field.AsDateTime());
}

}  // namespace

// After the guards, one option dialog picks the kind of copy and that kind's own dialog does the
// work. Every path that reaches the end reloads the lines, even when nothing was chosen.
void TfrmJobs::bbnCopyClick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty() || base::Trim(tblJobs.FieldByName("JOBNO").AsString()).empty()) return;
  if (!CanAddLines()) return;
  const std::string jobNo = base::Trim(tblJobs.FieldByName("JOBNO").AsString());
  // Posted before any copy dialog runs and before the table is closed and reopened below, so the
  // line being typed is stored first.
  PostIfEditing(tblJobdet, true);
  const double operationId = tblOperations.FieldByName("UNIID").AsFloat();
  switch (TfrmCopyDetailOption::Execute(CopyDetailMode(jobNo))) {
    case ccTemplate:
      TfrmJobCopyDetail::Execute(ReadJobCopyDetailInfo(jobNo, operationId));
      break;
    case ccSalesKit:
      TfrmKitsetDescSelection::Execute(ToKitsetSelInfo(ReadJobCopyDetailInfo(jobNo, operationId)));
      break;
    case ccPhantom:
      // The phantom goes to the current line's STAGEID. Without a line there is no field to point
      // at, so nullptr is passed.
      if (TfrmInsertPhant::Execute(jobNo, tblJobdet.Active() && !tblJobdet.IsEmpty() ? &tblJobdet.FieldByName("STAGEID")
                                                                                     : nullptr) == ui::mrOk) {
        tblJobs.Refresh();
        ui::MessageDlg("Job Details have been Transferred", ui::TMsgDlgType::mtInformation, ui::mbOK);
      }
      break;
    case ccPreviousJob: {
      discountGuard_ = true;
      if (coreui::TVyxForm::ActivateInstance<TfrmJobCopyPreview>()) return;
      ui::TOwned<TfrmJobCopyPreview> form(coreui::TVyxForm::CreateSingleInstance<TfrmJobCopyPreview>());
      form->Load(jobNo, operationId);
      Copying = true;
      form->ShowModal();
      Copying = false;
      discountGuard_ = false;
      break;
    }
    default:
      break;
  }
  // The grid is held still while the table is reopened. First puts the cursor on the first line,
  // so the line that was current before the copy is not kept.
  tblJobdet.DisableControls();
  tblJobdet.Close();
  tblJobdet.Open();
  tblJobdet.First();
  tblJobdet.EnableControls();
  if (tblstage.Active()) tblstage.Refresh();
  // Copied lines can change what the customer owes, so the credit is checked again, for sales
  // orders only. Any result but 8 clears CreditExceeded.
  if (core::CurrentJobListMode == "SalesJobs" && !IsTemplate()) {
    creditRecheckPending_ = false;
    CreditExceeded = core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(),
                                                           AccountingConfig(), false, false, true, false) == 8;
  }
}

void TfrmJobs::dbJobDetlMouseDown(ui::TMouseButton button, ui::TShiftState, int x, int y) {
  if (button != ui::TMouseButton::mbLeft) return;
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!dbJobDetl->CellAt(x, y, row, column) || !column) return;
  if (column != dbJobDetlColumn34 && column != dbJobDetlJOBDETL_EXPECTED_SHIP_DATE) return;
  // Only the right end of the cell acts as a button. With a column starting at 200, 90 wide, and a
  // button width of 16, right is 290 and x from 274 to 289 opens the popup.
  const ui::TRect header = dbJobDetl->HeaderRect(column);
  const int right = header.Left + column->Width();
  if (x < right - kDateButtonWidth || x >= right) return;
  if (!tblJobdet.Active() || tblJobdet.IsEmpty()) return;
  const std::string refId = base::Trim(tblJobdet.FieldByName("REFID").AsString());
  const std::string lineType = base::Trim(tblJobdet.FieldByName("LINETYPE").AsString());
  const base::TDateTime reqDate = DateOf(tblJobdet.FieldByName("REQDATE"));
  const base::TDateTime created = DateOf(tblJobdet.FieldByName("JOBDETL_CREATEDATE"));
  db::TField& shipDate = tblJobdet.FieldByName("JOBDETL_EXPECTED_SHIP_DATE");
  if (column == dbJobDetlColumn34) {
    const TDateEditResult result = TfrmSOReqDateEditPopup::Execute(refId, lineType, reqDate, created);
    // An unchanged date leaves before Edit, so the row does not enter edit state and no audit
    // entry is written.
    if (!result.saved || result.newDate.value == reqDate.value) return;
    // A row already in insert or edit keeps its state; only a browsed row has to be opened for
    // editing.
    if (tblJobdet.State() == db::TDataSetState::dsBrowse) tblJobdet.Edit();
    tblJobdet.FieldByName("REQDATE").SetAsDateTime(result.newDate);
    // The expected ship date may not fall before the required date. Moving the required date to 12
    // May lifts a ship date of 8 May to the 12th, while 15 May stays.
    if (shipDate.IsNull() || shipDate.AsDateTime().value < result.newDate.value) shipDate.SetAsDateTime(result.newDate);
    jobs::TJobDetlAuditBDE audit;
    // reqDate was read before the field was set, so the log receives both the old and the new
    // date.
    audit.LogReqDateChange(base::Trim(tblJobs.FieldByName("JOBNO").AsString()), result.computedDate, result.newDate,
                           reqDate, created, tblJobdet.FieldByName("JOBDETNO").AsFloat());
  } else {
    const TDateEditResult result =
        TfrmSOExpShipDateEditPopup::Execute(refId, lineType, DateOf(shipDate), reqDate, created);
    // An empty ship date compares as the default TDateTime here, the same value the popup was
    // given.
    if (!result.saved || result.newDate.value == DateOf(shipDate).value) return;
    if (tblJobdet.State() == db::TDataSetState::dsBrowse) tblJobdet.Edit();
    shipDate.SetAsDateTime(result.newDate);
  }
}

void TfrmJobs::dbJobDetlCustomDrawCell(ui::TCellDrawInfo& info) {
  if (info.Column == dbJobDetlColumn34 || info.Column == dbJobDetlJOBDETL_EXPECTED_SHIP_DATE)
    DrawDateCellWithButton(info);
}

void TfrmJobs::DrawDateCellWithButton(ui::TCellDrawInfo& info) {
  if (info.Selected) {
    info.Color = ui::clHighlight;
    info.FontColor = ui::clHighlightText;
  } else {
    info.Color = 0xE9ECED;  // red 237, green 236, blue 233
    info.FontColor = ui::clWindowText;
  }
  info.ImageIndex = 0;
  // Left alignment keeps short dates away from the right end, where dbJobDetlMouseDown looks for
  // the button.
  info.Alignment = ui::TAlignment::taLeftJustify;
}

}  // namespace sales
