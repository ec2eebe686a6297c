/*
 * Lists the audit rows of one order line in a grid that can be lent to a tab sheet of another
 * window. SetJobDetNo stores the line number and loads the rows through the base class; EmbedGrid
 * then moves the grid and remembers the host. Destruction takes the grid back first.
 */
#include "areas/sales/inquiry/line_events.h"

#include "platform/base/strings.h"
#include "platform/ui/controls/containers.h"

namespace sales {

TfrmJobDetlAuditByJobDetNo::TfrmJobDetlAuditByJobDetNo(ui::TComponent* owner) : TfrmJobAuditBase(owner, "Line:") {
  SetCaption("SO Line Events by Line");
  // The field names must match the column aliases of the select in LoadEvents. REC_ID and USERNUM
  // are loaded but get no grid column.
  memAudit.FieldDefs.Add("REC_ID", db::TFieldType::ftFloat);
  memAudit.FieldDefs.Add("EVENTNAME", db::TFieldType::ftString, 100);
  memAudit.FieldDefs.Add("TIME", db::TFieldType::ftDateTime);
  memAudit.FieldDefs.Add("USERNUM", db::TFieldType::ftFloat);
  memAudit.FieldDefs.Add("LASTFIRST", db::TFieldType::ftString, 110);
  memAudit.FieldDefs.Add("REQDATE_OLD", db::TFieldType::ftDateTime);
  memAudit.FieldDefs.Add("REQDATE_NEW", db::TFieldType::ftDateTime);
  gridAudit->CreateColumn("EVENTNAME", "Event", "gridAuditEVENTNAME");
  gridAudit->CreateColumn("TIME", "Event Time", "gridAuditTIME");
  gridAudit->CreateColumn("LASTFIRST", "User Name", "gridAuditLASTFIRST");
  gridAudit->CreateColumn("REQDATE_OLD", "Old Req Date", "gridAuditREQDATE_OLD");
  gridAudit->CreateColumn("REQDATE_NEW", "New Req Date", "gridAuditREQDATE_NEW");
  FinishCreate();
}

void TfrmJobDetlAuditByJobDetNo::BeforeDestruction() {
  // A grid left on the host sheet would be freed with the sheet as well as with this window.
  if (host_) EmbedGrid(nullptr);
  TfrmJobAuditBase::BeforeDestruction();
}

void TfrmJobDetlAuditByJobDetNo::SetJobDetNo(double jobDetNo) {
  // Stored before LoadEvents runs, which passes it as the :KEY parameter.
  jobDetNo_ = jobDetNo;
  lblKey->SetCaption(base::FloatToStr(jobDetNo));
  LoadEvents();
}

void TfrmJobDetlAuditByJobDetNo::EmbedGrid(ui::TTabSheet* sheet) {
  host_ = sheet;
  gridAudit->SetParent(sheet ? static_cast<ui::TWinControl*>(sheet) : pnlMain);
}

// The left joins keep an audit row whose event or user has no record. Joining the names with ||
// gives null when either part is null. Rows with the same time are ordered by their id, the higher
// first.
void TfrmJobDetlAuditByJobDetNo::LoadEvents() {
  LoadRows("SELECT A.JOBDETL_AUDIT_ID AS REC_ID, E.AUDITEVENT_NAME AS EVENTNAME, A.JOBDETL_AUDIT_TIME AS \"TIME\", "
           "A.JOBDETL_AUDIT_USERID AS USERNUM, U.LASTNAME || ', ' || U.FIRSTNAME AS LASTFIRST, "
           "A.JOBDETL_AUDIT_REQDATE_OLD AS REQDATE_OLD, A.JOBDETL_AUDIT_REQDATE_NEW AS REQDATE_NEW "
           "FROM JOBDETL_AUDIT A LEFT JOIN AUDITEVENT E ON (E.AUDITEVENT_ID = A.JOBDETL_AUDIT_EVENTID) "
           "LEFT JOIN UNAMES U ON (U.UNAM_UNIQNO = A.JOBDETL_AUDIT_USERID) WHERE A.JOBDETL_AUDIT_JOBDETNO = :KEY",
           jobDetNo_, " ORDER BY A.JOBDETL_AUDIT_TIME DESC, A.JOBDETL_AUDIT_ID DESC");
}

TfrmJobDetlAuditByJobDetNo* ShowLineEvents(ui::TTabSheet* sheet, double jobDetNo) {
  // Made without an owner, so nothing else frees it: the caller must do so while the sheet still
  // exists, because BeforeDestruction moves the grid off it.
  auto* form = ui::Create<TfrmJobDetlAuditByJobDetNo>(nullptr);
  form->SetCaption("SO Line Events by Line");
  form->SetJobDetNo(jobDetNo);
  form->EmbedGrid(sheet);
  return form;
}

}  // namespace sales
