/*
 * Copies the tasks stored for a work-centre process into a caller's dataset, and fills groups of
 * columns in a row the caller supplies. Only the task loader runs a query and appends rows. The
 * setters just assign values by column name, with no append or post of their own, so those steps
 * stay with the caller. In-house and subcontract processes have separate setters, because a
 * subcontract row carries supplier values in place of machine and rate values.
 */
#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/db/query.h"

namespace coreui {

using core::AssignNamedValue;

// Appends to whatever tasks already holds, in TASKNO order, and returns the number of rows added,
// 0 when the process has none.
int TBomUtils::LoadProcessTasks(const std::string& workCenter, const std::string& processId, db::TDataSet& tasks) {
  db::TQuery q;
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = "SELECT TASKNO, TASKTYPE, DESCRIPT, NOTES FROM WC_PRCS_TASK WHERE WORKCENTERNAME = :WC AND PROCESS_ID = :PID "
          "ORDER BY TASKNO";
  q.ParamByName("WC").SetAsString(workCenter);
  q.ParamByName("PID").SetAsString(processId);
  q.Open();
  int added = 0;
  for (; !q.Eof(); q.Next()) {
    tasks.Append();
    // Each name here must also be in the SELECT above, since the value is read from the query by
    // that name.
    for (const char* name : {"TASKNO", "TASKTYPE", "DESCRIPT", "NOTES"})
      core::SetFieldValueIfExists(tasks, name, q.FieldByName(name).AsVariant());
    ++added;
  }
  q.Close();
  // The loop has no post of its own, so the last appended row is still pending here.
  core::PostIfEditing(tasks);
  return added;
}

void TBomUtils::SetProcessFields(db::TDataSet& row, const std::string& workCenter, const std::string& machineId,
                                 const std::string& processDescr, const std::string& processId) {
  AssignNamedValue(row, "WORKCENTERNAME", workCenter);
  AssignNamedValue(row, "PROCESS_ID", processId);
  AssignNamedValue(row, "DESCRIPT", processDescr);
  AssignNamedValue(row, "MACHINESID", machineId);
}

// The four doubles convert silently into one another, so swapped arguments still compile; check
// them against the column names.
void TBomUtils::SetProcessRates(db::TDataSet& row, const std::string& backflush, double queueDays, double utilization,
                                double partsPerHour, double setupHours) {
  AssignNamedValue(row, "SETUPHOURS", setupHours);
  AssignNamedValue(row, "PARTSHOUR", partsPerHour);
  AssignNamedValue(row, "UTILIZATION", utilization);
  AssignNamedValue(row, "BACKFLUSH", backflush);
  AssignNamedValue(row, "QTYDAYS", queueDays);
}

void TBomUtils::SetProcessNotes(db::TDataSet& row, const base::Variant& notes) { AssignNamedValue(row, "NOTES", notes); }

// MACHINESID is not touched, so a value already in the row stays.
void TBomUtils::SetSubconProcessFields(db::TDataSet& row, const std::string& workCenter,
                                       const std::string& processDescr, const std::string& processId) {
  AssignNamedValue(row, "WORKCENTERNAME", workCenter);
  AssignNamedValue(row, "PROCESS_ID", processId);
  AssignNamedValue(row, "DESCRIPT", processDescr);
}

void TBomUtils::SetSubconValues(db::TDataSet& row, const std::string& supplier, double leadTime, double cost,
                                const std::string& uom, double multiplier, double price) {
  AssignNamedValue(row, "SUPPNAME", supplier);
  AssignNamedValue(row, "SUPPPRICE", price);
  AssignNamedValue(row, "SUPPMULTIPLIER", multiplier);
  AssignNamedValue(row, "SUPPUOM", uom);
  AssignNamedValue(row, "COST", cost);
  AssignNamedValue(row, "LEADTIME", leadTime);
}

void TBomUtils::SetSubconNotes(db::TDataSet& row, const base::Variant& travellerNotes, const base::Variant& poNotes) {
  AssignNamedValue(row, "NOTES", travellerNotes);
  AssignNamedValue(row, "PONOTES", poNotes);
}

}  // namespace coreui
