#pragma once
// What the job traveller prints for each job: the heading with title, bar code, customer and dates, the
// outputs, bill and job notes, user-defined fields and output drawing numbers, then one block per routing
// sequence (cycle times or subcontract supplier, labour boxes, notes, tasks, components) and the closing
// block of the components that belong to no sequence. Its queries are made once and re-opened per job or
// sequence; a job's sequences are copied into memory when the report reaches it.
#include <memory>
#include <string>
#include <vector>

#include "apps/brulrpt/rpt_line_report.h"
#include "platform/db/query.h"

namespace db {
class TDatabase;
}

namespace brulrpt {

struct TTravOptions {
  bool CompanyName = false, BarcodeJobNo = false, HeaderImage = true, JobDates = false, UDFields = true,
       JobNotes = true, BOMParentNotes = false, BOMRevisionNotes = false, Outputs = true, Sequences = true,
       CycleTimes = true, LaborColl = false, SeqNotes = true, Tasks = true, TaskNotes = true, Components = true,
       QtyPer = true, Image = true, CompNotes = true, References = true, DataColl = false;
  int LaborLines = 1, QtyPerDecimals = 2, DataLines = 1;
};

// One user-defined field of jobs: "ADFIELD"/"ADDATE" and its number, its label with ":" and its type.
struct TUserField {
  std::string FieldName, Label, Value, Type;
};
// The fields of the 'Jobs' ADDFIELDS row; none without a row or with no field.
std::vector<TUserField> LoadJobUserFields(db::TDatabase& database);

// A row of the in-memory sequence table: one per STAGE row of the job and the closing "Non-Assigned" row.
struct TTravSequence {
  std::string Stage, JobNo, Descript, Notes, WorkCenter, Machine, ProcessId, IsOutside, Backflush;
  double RefNo = 0, SetupHours = 0, LaborHours = 0, Utilization = 0, PartsHour = 0, QtyDays = 0;
};

// "#,0;(#,0)" for 0 decimals, else "#,0." with that many zeros, ";(", the same, ")".
std::string QuantityDisplayFormat(int decimals);
// "References:  " and the entries joined by ",   "; empty for none. A quantity of 0 leaves " (q)" out
// unless `alwaysQuantity`.
std::string ReferencesText(const std::vector<std::pair<std::string, double>>& refs, bool alwaysQuantity);
// The picture of an item: the document store's file for type 3, else the PICTURE file.
std::string ItemPictureFile(int picDocType, double picDocStoreId, const std::string& picture);

class TTravellerReport {
 public:
  explicit TTravellerReport(db::TDatabase& database);
  ~TTravellerReport();

  TTravOptions Options;
  std::vector<TUserField> UserFields;
  std::string CompanyName;

  // The traveller of each job of the open job query (its current row and on).
  void Build(db::TDataSet& jobs);
  void Preview(const std::string& paperName) { lines_.Preview(paperName); }
  TLineReport& Lines() { return lines_; }
  // The sequence table of the last job built.
  const std::vector<TTravSequence>& Sequences() const { return sequences_; }

 private:
  void BuildJob(db::TDataSet& job);
  void LoadSequences(const std::string& jobNo);
  void PrintSequence(const TTravSequence& s, bool closing, double primaryQty);
  void PrintComponents(const TTravSequence& s, double primaryQty);
  void PrintBoxes(const std::vector<std::string>& headings, int rows);
  void PrintLaborCollection(int rows);
  // Opens the sequence's section and the block of its heading.
  void BeginSequence(const TTravSequence& s);
  db::TQuery& Query(std::unique_ptr<db::TQuery>& q, const char* sql);

  db::TDatabase& database_;
  TLineReport lines_{"ppTraveler"};
  std::vector<TTravSequence> sequences_;
  std::unique_ptr<db::TQuery> qStages_, qOutputs_, qTasks_, qComponents_, qSupplier_, qRefs_, qPrimary_,
      qNoStage_;
};

}  // namespace brulrpt
