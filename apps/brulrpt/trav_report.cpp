/*
 * Turns a data set of jobs into printed travellers, one document per job, by appending lines to
 * the shared line builder lines_. Build walks the jobs; for each, BuildJob prints the heading, job
 * rows, outputs and notes, then loads the sequences and prints them one by one, each with its
 * tasks and components. Options decides which parts appear. What prints together is bracketed by
 * Begin/End calls on lines_, some of them opened in one method and closed in another, so the pairs
 * must stay balanced on every path. Details come from further queries, each with its own holder.
 */
#include "apps/brulrpt/trav_report.h"

#include "apps/brulrpt/rpt_utils.h"
#include "core/data/docs/doc_store.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/report/font_metrics.h"

namespace brulrpt {

namespace {

// Two decimals with thousands separators; the part after the semicolon formats negatives, with a
// leading minus.
constexpr const char* kNumber = "#,0.00;-#,0.00";

// Printed dates read as the screens show them, in the user's short date form.
std::string DateText(db::TDataSet& d, const char* field) {
  // A column the data set lacks is treated like a null date: both give an empty string, so a
  // caller need not check first.
  db::TField* f = d.FindField(field);
  return f && !f->IsNull() ? brulrpt::ShortDateText(f->AsDateTime()) : std::string();
}
// Text made only of spaces counts as blank, so padded database columns do not bring up labels or
// headings for nothing.
bool Blank(const std::string& s) { return base::Trim(s).empty(); }

}  // namespace

// Builds a positive and a negative section, negatives in parentheses: 2 decimals give
// "#,0.00;(#,0.00)". Zero or a negative count gives whole numbers.
std::string QuantityDisplayFormat(int decimals) {
  if (decimals <= 0) return "#,0;(#,0)";
  const std::string n = "#,0." + std::string(static_cast<size_t>(decimals), '0');
  return n + ";(" + n + ")";
}

// Joins the references on one line. Zero quantities are left off unless alwaysQuantity is set, so
// R1 with 0, R2 with 2 and a blank id with 5 give "References:  R1,   R2 (2)".
std::string ReferencesText(const std::vector<std::pair<std::string, double>>& refs, bool alwaysQuantity) {
  std::string text;
  for (const auto& [id, qty] : refs) {
    if (Blank(id)) continue;
    // The separator depends on the text so far, not on the loop position, so a skipped blank id
    // leaves no stray comma, even at the start.
    if (!text.empty()) text += ",   ";
    text += id;
    if (alwaysQuantity || qty != 0) text += " (" + base::FormatFloat("0.######", qty) + ")";
  }
  // With nothing to list the label is dropped too; callers test for an empty result to skip the
  // line.
  return text.empty() ? text : "References:  " + text;
}

// Type 3 takes the picture from the document store by its id and ignores the picture column; other
// types use the trimmed column as the file name. An empty result means no picture. Whether a named
// file exists is not checked here.
std::string ItemPictureFile(int picDocType, double picDocStoreId, const std::string& picture) {
  if (picDocType == 3) {
    try {
      return core::TDocStoreCache::GetInstance().GetDocumentFile(picDocStoreId);
    } catch (const std::exception&) {
      // A document that cannot be fetched costs only its picture; the exception must not end the
      // whole report.
      return {};
    }
  }
  return base::Trim(picture);
}

// Describes the user-defined job fields from the first matching ADDFIELDS row; no such row gives
// an empty list. Value is left blank here because BuildJob fills it anew for each job.
std::vector<TUserField> LoadJobUserFields(db::TDatabase& database) {
  std::vector<TUserField> fields;
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText("select * from ADDFIELDS where ADDMODULE = 'Jobs' and NOOFADDFIELDS > 0");
  q.Open();
  if (q.Eof()) return fields;
  const int count = q.FieldByName("NOOFADDFIELDS").AsInteger();
  for (int n = 1; n <= count; ++n) {
    const std::string no = std::to_string(n);
    // The stored count may exceed the label columns the table has; the first missing one ends the
    // list.
    if (!q.FindField("ADDFLABEL" + no)) break;
    const bool date = base::Trim(RowText(q, ("ADDFTYPE" + no).c_str())) == "D";
    // The type picks the job column as well as the format: field 3 reads ADDATE3 when its type is
    // "D", otherwise ADFIELD3.
    fields.push_back({(date ? "ADDATE" : "ADFIELD") + no, RowText(q, ("ADDFLABEL" + no).c_str()) + ":", "",
                      date ? "D" : "T"});
  }
  return fields;
}

// Slots are numbered in the order they are added, and BuildJob passes its heading texts in that
// same order. Adding or moving a slot means changing the list given to BeginDocument too. Slot 2
// has the same place as the page number, which is why its text is passed empty.
TTravellerReport::TTravellerReport(db::TDatabase& database) : database_(database) {
  // Page heading: print date, page, company, title, job title, bar code, rule.
  lines_.AddHeaderSlot(0, 0, 60);                          // 0 print date
  lines_.AddHeaderSlot(50, 0, 100, 10, true, 1);            // 1 company
  lines_.AddHeaderSlot(140, 0, 60, 9, false, 2);            // 2 (free)
  lines_.AddHeaderPageNumber(140, 0, 60);
  lines_.AddHeaderSlot(0, 6, 100, 14, true);                // 3 "Job Traveler"
  lines_.AddHeaderSlot(0, 13, 100, 11, true);               // 4 " Job No: J1 "
  lines_.AddHeaderBarCode(120, 6, 78, 12);
  lines_.AddHeaderRule(19.5);
  lines_.SetHeaderHeight(21);
}

TTravellerReport::~TTravellerReport() = default;

db::TQuery& TTravellerReport::Query(std::unique_ptr<db::TQuery>& q, const char* sql) { return CachedQuery(q, database_, sql); }

// Starts at the data set's current row and does not rewind, so the caller must hand it over
// positioned on the first job. Lines of an earlier run are discarded; afterwards the data set
// stands at its end.
void TTravellerReport::Build(db::TDataSet& jobs) {
  lines_.Clear();
  for (; !jobs.Eof(); jobs.Next()) BuildJob(jobs);
}

// Replaces sequences_ with those of one job, so after a run it holds the last job's only. A
// closing entry is appended even when the job has no stages: J1 with sequences 10 and 20 gives
// three entries.
void TTravellerReport::LoadSequences(const std::string& jobNo) {
  db::TQuery& q = Query(qStages_,
                        "select STAGE, JOBNO, REFNO, DESCRIPT, NOTES, WORKCENTERNAME, MACHINESID, PROCESS_ID, ISOUTSIDE,"
                        " BACKFLUSH, SETUPHOURS, EST_LHOURS, UTILIZATION, PARTSHOUR, QTYDAYS from STAGE"
                        " where JOBNO = :JOBNO order by JOBNO, STAGE");
  q.ParamByName("JOBNO").SetAsString(jobNo);
  q.Open();
  sequences_.clear();
  for (; !q.Eof(); q.Next()) {
    TTravSequence s;
    s.Stage = RowText(q, "STAGE");
    s.JobNo = RowText(q, "JOBNO");
    s.RefNo = RowNumber(q, "REFNO");
    s.Descript = RowText(q, "DESCRIPT");
    s.Notes = RowText(q, "NOTES");
    s.WorkCenter = RowText(q, "WORKCENTERNAME");
    s.Machine = RowText(q, "MACHINESID");
    s.ProcessId = RowText(q, "PROCESS_ID");
    s.IsOutside = RowText(q, "ISOUTSIDE");
    s.Backflush = RowText(q, "BACKFLUSH");
    s.SetupHours = RowNumber(q, "SETUPHOURS");
    s.LaborHours = RowNumber(q, "EST_LHOURS");
    s.Utilization = RowNumber(q, "UTILIZATION");
    s.PartsHour = RowNumber(q, "PARTSHOUR");
    s.QtyDays = RowNumber(q, "QTYDAYS");
    sequences_.push_back(std::move(s));
  }
  q.Close();
  // Stage stays empty, and that is how PrintComponents finds the components assigned to no
  // sequence. BuildJob recognises this entry by its last position, so nothing may be added after
  // it.
  TTravSequence closing;
  closing.JobNo = jobNo;
  closing.Descript = "Non-Assigned";
  sequences_.push_back(std::move(closing));
}

// Prints the job on the current row without moving the data set. The parts are appended in print
// order, and every Begin/End pair on lines_ opened directly here is closed before the next part
// starts.
void TTravellerReport::BuildJob(db::TDataSet& job) {
  const TTravOptions& o = Options;
  const std::string jobNo = RowText(job, "JOBNO");
  // A job still NEW prints its released and finish dates blank even if the columns are filled; the
  // required date prints regardless.
  const bool isNew = base::UpperCase(base::Trim(RowText(job, "JOBSTATS"))) == "NEW";
  const std::string picture =
      o.HeaderImage ? ItemPictureFile(static_cast<int>(RowNumber(job, "OUT_PICDOCTYPE")), RowNumber(job, "OUT_PICDOCSTOREID"),
                                      RowText(job, "OUT_PICTURE"))
                    : std::string();
  // The five texts fill heading slots 0 to 4 in order.
  lines_.BeginDocument(jobNo,
                       {brulrpt::ShortDateText(base::Date()), o.CompanyName ? CompanyName : std::string(), "",
                        "Job Traveler", RowText(job, "JOBNOFORTITLE")},
                       o.BarcodeJobNo ? base::Trim(jobNo) : std::string());

  // Job block.
  const bool makeJob = base::Trim(RowText(job, "CLASSGROUP")) == "Make Jobs";
  const bool pegged = !Blank(RowText(job, "PEGGEDTO"));
  std::string customer = RowText(job, "CUSTNAME");
  // A pegged make job shows the sales order's customer, falling back to its own when the linked
  // name is blank. J1, pegged to SO1, prints SOCUST; the unpegged J2 prints its own OWN2.
  if (makeJob && pegged && !Blank(RowText(job, "CUSTFROMLINKEDSO"))) customer = RowText(job, "CUSTFROMLINKEDSO");
  std::string thirdLabel = "Customer PO", thirdValue = RowText(job, "PONUMBER");
  // The third row depends on the class group: a make job shows the order it is pegged to, other
  // jobs a customer PO, the linked order's taking precedence over their own.
  if (makeJob) {
    thirdLabel = "SO No";
    thirdValue = RowText(job, "PEGGEDTO");
  } else if (pegged && !Blank(RowText(job, "CUSTPOFROMLINKEDSO"))) {
    thirdValue = RowText(job, "CUSTPOFROMLINKEDSO");
  }
  // Only the label goes; the row itself stays, because the third date is printed beside it.
  if (Blank(thirdValue)) thirdLabel.clear();
  const std::string released = isNew ? std::string() : DateText(job, "RELEDATE");
  const std::string finish = isNew ? std::string() : DateText(job, "ENDDATE");
  const std::string needed = DateText(job, "NEEDDATE");
  // Depends on the file name found, not just on the option, so a job without a picture keeps the
  // wider layout and gets no filler below.
  const bool image = o.HeaderImage && !picture.empty();
  // With a picture the dates move left to clear it: their values then span 133 to 158, and the
  // picture starts at 165.
  const double dateLeft = image ? 110 : 140;
  const std::vector<std::string> dateLabels = {"Released Dt", o.HeaderImage ? "Finish Date" : "Finish Dt", "Reqd Date"};
  const std::vector<std::string> dateValues = {released, finish, needed};
  // Walked with one index together with dateLabels and dateValues, so all three lists need the
  // same number of entries.
  const std::vector<std::pair<std::string, std::string>> jobRows = {
      {"Job Name", RowText(job, "JOBNAME")}, {"Customer", customer}, {thirdLabel, thirdValue}};
  constexpr double kJobRow = 4.5, kPicture = 20, kPictureGap = 1.5;
  for (size_t i = 0; i < jobRows.size(); ++i) {
    std::vector<TLineCell> cells = {Cell(0, 25, jobRows[i].first, true), Cell(26, 80, jobRows[i].second)};
    if (o.JobDates) {
      cells.push_back(Cell(dateLeft, 22, dateLabels[i], true));
      cells.push_back(Cell(dateLeft + 23, 25, dateValues[i]));
    }
    // The picture hangs on the first row but is 20 high against the row's 4.5, so it reaches down
    // past the remaining rows.
    if (i == 0 && image)
      lines_.AddLine(cells, kJobRow, picture, 165, kPicture);
    else
      lines_.AddLine(cells, kJobRow);
  }
  // The picture stands beside the job's rows and is taller than they are: what follows starts below it.
  const double rowsHeight = kJobRow * static_cast<double>(jobRows.size());
  // Three rows take 13.5, so a filler line of 20 + 1.5 - 13.5 = 8 puts the rule 21.5 below the top
  // of the rows.
  if (image && kPicture + kPictureGap > rowsHeight) lines_.AddLine({}, kPicture + kPictureGap - rowsHeight);
  lines_.AddRule(0);

  // Outputs.
  std::vector<std::pair<std::string, std::string>> drawings;  // item and drawing number, then its title
  std::vector<std::string> titles;
  if (o.Outputs) {
    db::TQuery& q = Query(qOutputs_,
                          "select D.REFID, D.DESCRIPT, D.QTY, D.UNIT, D.BOMMETHOD, I.MTITLE, I.DRAWINGNO from JOBDETL D"
                          " left join ITEM I on I.ITEMCODE = D.REFID where D.JOBNO = :JOBNO and D.INOUT = 'Output'"
                          " order by D.JOBNO, D.JOBDETNO");
    q.ParamByName("JOBNO").SetAsString(jobNo);
    q.Open();
    lines_.BeginBlock();
    // Headings print only if there is a first row; the left join keeps outputs that have no ITEM
    // record.
    if (!q.Eof()) {
      lines_.AddText(0, 40, "Outputs", true);
      lines_.AddLine({Cell(0, 35, "Item ID", true), Cell(36, 90, "Description", true), Cell(127, 20, "Qty", true),
                      Cell(148, 15, "UM", true), Cell(164, 30, "Revision", true)});
    }
    for (; !q.Eof(); q.Next()) {
      lines_.AddLine({Cell(0, 35, RowText(q, "REFID")), Cell(36, 90, RowText(q, "DESCRIPT")),
                      Cell(127, 20, base::FormatFloat("0.00", RowNumber(q, "QTY"))), Cell(148, 15, RowText(q, "UNIT")),
                      Cell(164, 30, RowText(q, "BOMMETHOD"))});
      if (!Blank(RowText(q, "DRAWINGNO"))) {
        drawings.push_back({RowText(q, "REFID"), RowText(q, "DRAWINGNO")});
        titles.push_back(RowText(q, "MTITLE"));
      }
    }
    q.Close();
    lines_.EndBlock();
  }

  // Bill notes of the primary output.
  lines_.AddBillNotes(o.BOMParentNotes, RowText(job, "BOMPARENTNOTES"), o.BOMRevisionNotes, RowText(job, "BOMREVISIONNOTES"));
  if (o.JobNotes && !Blank(RowText(job, "JOBNOTES"))) {
    lines_.BeginBlock();
    lines_.AddText(0, 60, "Job Notes", true);
    lines_.AddNoteLines(4, 190, RowText(job, "JOBNOTES"));
    lines_.EndBlock();
  }
  if (o.UDFields && !UserFields.empty()) {
    lines_.BeginBlock();
    lines_.AddText(0, 60, "User-Defined", true);
    // Taken by reference: each job overwrites Value in the shared list, so the previous job's text
    // cannot carry over.
    for (TUserField& f : UserFields) {
      f.Value = f.Type == "D" ? DateText(job, f.FieldName.c_str()) : RowText(job, f.FieldName.c_str());
      if (f.Type == "D" && base::Trim(f.Value) == "0") f.Value.clear();
      lines_.AddLine({Cell(4, 50, f.Label, true), Cell(55, 120, f.Value)});
    }
    lines_.EndBlock();
  }
  if (!drawings.empty()) {
    lines_.BeginBlock();
    lines_.AddText(0, 60, "Output Drawing Number", true);
    lines_.AddLine({Cell(4, 50, "Item ID", true), Cell(55, 60, "Drawing No", true)});
    for (size_t i = 0; i < drawings.size(); ++i) {
      lines_.AddLine({Cell(4, 50, drawings[i].first), Cell(55, 60, drawings[i].second)});
      if (!Blank(titles[i])) lines_.AddText(4, 120, titles[i]);
    }
    lines_.EndBlock();
  }
  // Without sequences the components are left out as well, including those assigned to no
  // sequence, since they print only through PrintSequence.
  if (!o.Sequences) return;

  // The primary output's quantity carries each component's quantity per.
  db::TQuery& p = Query(qPrimary_, "select QTY from SP_JOB_OUTPUTS(:JOBNO) where PRIMOUT = 'T'");
  p.ParamByName("JOBNO").SetAsString(jobNo);
  p.Open();
  // Zero stands for "no primary output"; the component query then returns a quantity per of 0
  // instead of dividing by it.
  const double primaryQty = p.Eof() ? 0 : RowNumber(p, "QTY");
  p.Close();
  LoadSequences(jobNo);
  for (size_t i = 0; i < sequences_.size(); ++i) PrintSequence(sequences_[i], i + 1 == sequences_.size(), primaryQty);
}

// Shares a width of 190 evenly among the columns and leaves 2 between boxes: seven headings give
// about 27.1 each, with boxes about 25.1 wide. With rows at 0 or below only the headings print.
void TTravellerReport::PrintBoxes(const std::vector<std::string>& headings, int rows) {
  const double width = 190.0 / static_cast<double>(headings.size());
  std::vector<TLineCell> head, boxes;
  for (size_t i = 0; i < headings.size(); ++i) {
    head.push_back(Cell(8 + width * static_cast<double>(i), width - 2, headings[i], true));
    TLineCell box = Cell(8 + width * static_cast<double>(i), width - 2, "");
    box.Box = true;
    boxes.push_back(box);
  }
  lines_.AddLine(head);
  for (int r = 0; r < rows; ++r) lines_.AddLine(boxes, 5.5);
}

// The title, headings and rows form one block of their own, so callers close their block first.
// Three rows draw 3 * 7 = 21 boxes.
void TTravellerReport::PrintLaborCollection(int rows) {
  lines_.BeginBlock();
  lines_.AddText(4, 60, "Labor Collection", true);
  PrintBoxes({"Worker", "Date", "Start time", "End time", "Total hours", "Completions", "Finished?"}, rows);
  lines_.EndBlock();
}

// Opens a section and, inside it, a block, and leaves both open: the caller must end the block
// after its heading lines and the section after the last line of the sequence.
void TTravellerReport::BeginSequence(const TTravSequence& s) {
  // Carried over to a next page, a sequence goes on under its number and description only.
  lines_.BeginSection();
  lines_.AddContinuationLine({Cell(0, 25, "Sequence", true), Cell(26, 60, s.Stage, true)}, 5);
  // The description is bold only for the closing entry, which has no stage number to stand out.
  lines_.AddContinuationLine({Cell(4, 150, s.Descript, s.Stage.empty())});
  lines_.BeginBlock();
}

// The closing entry takes a short path of its own: no process, cycle times, supplier, notes or
// tasks. Both paths end the block and the section that BeginSequence opened.
void TTravellerReport::PrintSequence(const TTravSequence& s, bool closing, double primaryQty) {
  const TTravOptions& o = Options;
  if (closing) {
    if (!o.Components) return;
    // Looks ahead so that "Non-Assigned" and its labour boxes appear only when a component will
    // follow. The conditions must match those in PrintComponents for an empty stage, or the
    // heading could stand alone or components go unprinted.
    db::TQuery& q = Query(qNoStage_,
                          "select first 1 JOBDETNO from JOBDETL where JOBNO = :JOBNO and coalesce(STAGEID, '') = ''"
                          " and coalesce(INOUT, '') <> 'Output' and TYPES <> 'SUBCON'");
    q.ParamByName("JOBNO").SetAsString(s.JobNo);
    q.Open();
    const bool any = !q.Eof();
    q.Close();
    if (!any) return;
    BeginSequence(s);
    lines_.AddLine({Cell(0, 25, "Sequence", true), Cell(26, 60, s.Stage, true)}, 5);
    lines_.AddText(4, 150, s.Descript, true);
    lines_.EndBlock();
    if (o.LaborColl) PrintLaborCollection(o.LaborLines);
    PrintComponents(s, primaryQty);
    lines_.EndSection();
    return;
  }
  BeginSequence(s);
  lines_.AddLine({Cell(0, 25, "Sequence", true), Cell(26, 60, s.Stage, true), Cell(90, 25, "Process ID:", true),
                  Cell(116, 60, s.ProcessId)},
                 5);
  lines_.AddLine({Cell(4, 80, s.Descript), Cell(90, 25, "WC / Machine:", true),
                  Cell(116, 80, base::Trim(s.WorkCenter) + (Blank(s.Machine) ? "" : " / " + base::Trim(s.Machine)))});
  // Only "T" means subcontracted; a blank or other value prints as in-house, with cycle times and
  // labour boxes.
  const bool outside = base::Trim(s.IsOutside) == "T";
  if (!outside) {
    if (o.CycleTimes) {
      lines_.AddText(4, 60, "Cycle Time", true);
      const std::vector<std::string> heads = {"Setup Hours",    "Labor Hours", "Items/Process",
                                              "Processes/Hour", "Hours Type",  "Days to Next"};
      const std::vector<std::string> values = {
          base::FormatFloat(kNumber, s.SetupHours), base::FormatFloat(kNumber, s.LaborHours),
          base::FormatFloat(kNumber, s.Utilization), base::FormatFloat(kNumber, s.PartsHour),
          base::Trim(s.Backflush) == "T" ? "Standard" : "Actual", base::FormatFloat(kNumber, s.QtyDays)};
      // Headings and values are paired by index in six columns 31 apart, the last one running from
      // 163 to 193.
      std::vector<TLineCell> h, v;
      for (size_t i = 0; i < heads.size(); ++i) {
        h.push_back(Cell(8 + 31.0 * static_cast<double>(i), 30, heads[i], true));
        v.push_back(Cell(8 + 31.0 * static_cast<double>(i), 30, values[i]));
      }
      lines_.AddLine(h);
      lines_.AddLine(v);
    }
    // The heading block ends here, before PrintLaborCollection starts its own; the subcontracted
    // branch ends it after the supplier line.
    lines_.EndBlock();
    if (o.LaborColl) PrintLaborCollection(o.LaborLines);
  } else {
    std::string supplier;
    // A subcontracted sequence shares its number with the job line that buys the work: sequence 20
    // finds JOBDETNO 20 and its supplier SUBSUPP. With no match the supplier line still prints,
    // with an empty name.
    if (s.RefNo > 0) {
      db::TQuery& q = Query(qSupplier_, "select SUPPNAME from JOBDETL where JOBDETNO = :REFNO");
      q.ParamByName("REFNO").SetAsFloat(s.RefNo);
      q.Open();
      if (!q.Eof()) supplier = RowText(q, "SUPPNAME");
      q.Close();
    }
    lines_.AddLine({Cell(4, 25, "Supplier", true), Cell(30, 120, supplier)});
    lines_.EndBlock();
  }
  if (o.SeqNotes && !Blank(s.Notes)) {
    lines_.BeginBlock();
    lines_.AddText(4, 60, "Notes", true);
    lines_.AddNoteLines(8, 185, s.Notes);
    lines_.EndBlock();
  }
  if (o.Tasks) {
    db::TQuery& q = Query(qTasks_,
                          "select TASKNO, TASKTYPE, DESCRIPT, NOTES from TASK where REFNO = :REFNO"
                          " order by TASKNO, TASKTYPE");
    q.ParamByName("REFNO").SetAsFloat(s.RefNo);
    q.Open();
    lines_.BeginBlock();
    if (!q.Eof()) {
      lines_.AddText(4, 60, "Tasks", true);
      lines_.AddLine({Cell(8, 15, "Order", true), Cell(24, 40, "Task", true), Cell(65, 130, "Description", true)});
    }
    for (; !q.Eof(); q.Next()) {
      lines_.AddLine({Cell(8, 15, base::FormatFloat("0", RowNumber(q, "TASKNO"))), Cell(24, 40, RowText(q, "TASKTYPE")),
                      Cell(65, 130, RowText(q, "DESCRIPT"))});
      if (o.TaskNotes) lines_.AddNoteLines(24, 170, RowText(q, "NOTES"));
    }
    q.Close();
    lines_.EndBlock();
  }
  PrintComponents(s, primaryQty);
  lines_.AddRule(0, 3);
  lines_.EndSection();
}

// Prints the components whose stage equals the sequence's; an empty stage selects lines with a
// null or empty STAGEID. Outputs and subcontract lines are left out, and with no rows nothing is
// printed, not even the heading.
void TTravellerReport::PrintComponents(const TTravSequence& s, double primaryQty) {
  const TTravOptions& o = Options;
  if (!o.Components) return;
  // The quantity per is the line's quantity over the primary output's: 10 over 4 gives 2.5,
  // printed "2.50" with two decimals. INOUT goes through coalesce so that a null counts as not an
  // output; TYPES does not, so a line with a null TYPES is dropped by the comparison.
  db::TQuery& q = Query(qComponents_,
                        "select D.JOBDETNO, D.SORTNO, D.REFID, D.DESCRIPT, D.UNIT, D.QTY, D.NOTES, D.LINETYPE,"
                        " case when cast(:PQTY as double precision) = 0 then 0 else (select D_RESULT from"
                        " ROUND_NUM(D.QTY / cast(:PQTY as double precision), 6)) end as QTYPER, I.PICTURE,"
                        " I.ITEM_PICDOCTYPE, I.ITEM_PICDOCSTOREID from JOBDETL D"
                        " left join ITEM I on I.ITEMCODE = D.REFID"
                        " where D.JOBNO = :JOBNO and coalesce(D.STAGEID, '') = :STAGE"
                        " and coalesce(D.INOUT, '') <> 'Output' and D.TYPES <> 'SUBCON'"
                        " order by D.JOBNO, D.STAGEID, D.SORTNO, D.JOBDETNO");
  q.ParamByName("JOBNO").SetAsString(s.JobNo);
  q.ParamByName("STAGE").SetAsString(s.Stage);
  q.ParamByName("PQTY").SetAsFloat(primaryQty);
  q.Open();
  if (q.Eof()) {
    q.Close();
    return;
  }
  // "UM" moves left when "Qty Per" is not shown; "Total Qty" follows it.
  const double qtyPerLeft = 140, umLeft = o.QtyPer ? qtyPerLeft + 0.9375 * kInch : qtyPerLeft,
               totalLeft = umLeft + 0.3646 * kInch;
  const double descLeft = 60, descWidth = qtyPerLeft - descLeft - 1;
  const std::string qtyPerFormat = QuantityDisplayFormat(o.QtyPerDecimals);
  rpt::TppFont descFont;
  descFont.Size = 8;
  // The component lines of a sequence stay on one page.
  lines_.BeginBlock();
  lines_.AddText(4, 60, "Components", true);
  std::vector<TLineCell> head = {Cell(15, 8, "Line", true), Cell(24, 35, "Component ID", true),
                                 Cell(descLeft, descWidth, "Description", true)};
  if (o.QtyPer) head.push_back(Cell(qtyPerLeft, 22, "Qty Per", true));
  head.push_back(Cell(umLeft, 9, "UM", true));
  head.push_back(Cell(totalLeft, 20, "Total Qty", true));
  lines_.AddLine(head);
  std::vector<std::pair<double, std::string>> comps;
  for (; !q.Eof(); q.Next()) {
    const double jobDetNo = RowNumber(q, "JOBDETNO");
    // Only "Stock" lines look up a picture, which spares the document store a fetch for the
    // others.
    const std::string picture =
        o.Image && base::Trim(RowText(q, "LINETYPE")) == "Stock"
            ? ItemPictureFile(static_cast<int>(RowNumber(q, "ITEM_PICDOCTYPE")), RowNumber(q, "ITEM_PICDOCSTOREID"),
                              RowText(q, "PICTURE"))
            : std::string();
    const std::string desc = RowText(q, "DESCRIPT");
    // A description wider than its column gets twice the row height, room for a second line. The
    // width is measured in descFont, so its size has to agree with the printed text.
    const double textHeight = rpt::TextWidthMm(descFont, desc) > descWidth ? 0.2916 * kInch : 0.1458 * kInch;
    const double qtyPer = RowNumber(q, "QTYPER");
    std::vector<TLineCell> cells = {Cell(15, 8, base::FormatFloat("0", RowNumber(q, "SORTNO"))), Cell(24, 35, RowText(q, "REFID")),
                                    Cell(descLeft, descWidth, desc)};
    if (o.QtyPer) cells.push_back(Cell(qtyPerLeft, 22, base::FormatFloat(qtyPerFormat, qtyPer)));
    cells.push_back(Cell(umLeft, 9, RowText(q, "UNIT")));
    cells.push_back(Cell(totalLeft, 20, base::FormatFloat("0.00", RowNumber(q, "QTY"))));
    // The picture area of a line that has one (0.5208 inch), else none.
    const double pictureHeight = picture.empty() ? 0 : 0.5208 * kInch;
    // The taller of text and picture sets the row height, so neither runs into the notes or
    // references below.
    lines_.AddLine(cells, std::max(textHeight, pictureHeight), picture, 0, pictureHeight);
    if (o.CompNotes) lines_.AddNoteLines(21, 170, RowText(q, "NOTES"));
    if (o.References) {
      // Needs a holder of its own, because the component query is still open and being walked
      // around it.
      db::TQuery& r = Query(qRefs_, "select REFERENCEID, QTY from JOBREFERENCE where JOBDETNO = :JOBDETNO order by UNINO");
      r.ParamByName("JOBDETNO").SetAsFloat(jobDetNo);
      r.Open();
      std::vector<std::pair<std::string, double>> refs;
      for (; !r.Eof(); r.Next()) refs.push_back({RowText(r, "REFERENCEID"), RowNumber(r, "QTY")});
      r.Close();
      const std::string text = ReferencesText(refs, false);
      if (!text.empty()) lines_.AddText(21, 170, text);
    }
    if (o.DataColl) PrintBoxes({"Worker", "Date", "Number Used"}, o.DataLines);
    lines_.AddRule(21, 1);
  }
  q.Close();
  lines_.EndBlock();
}

}  // namespace brulrpt
