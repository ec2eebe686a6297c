#pragma once
// The fixed-layout reports of brulrpt print from lines built in memory: each line is a row of text cells
// (and empty boxes to fill in by hand) at given places, with an optional picture and a rule under it. A
// document (a job, a bill) is one group of lines that starts a new page; its page heading is a set of texts
// in slots the report places once, repeated on every page of the document. When the report prints, the lines
// are divided into pages by their blocks and sections, as the paper then chosen gives room.
#include <memory>
#include <string>
#include <vector>

#include "core/data/tables/mem_table.h"
#include "platform/db/query.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"

namespace brulrpt {

struct TLineCell {
  double Left = 0, Width = 0;  // millimetres from the left margin
  std::string Text;
  bool Bold = false;
  bool Box = false;    // an empty box instead of text
  bool Right = false;  // right-aligned in its width
  bool Shade = false;  // on a grey background
  double Top = 0;      // from the line's top
  double Height = 0;   // 0: down to the line's foot
};

constexpr double kInch = 25.4;  // millimetres

inline TLineCell Cell(double left, double width, std::string text, bool bold = false, bool right = false) {
  TLineCell c{left, width, std::move(text), bold};
  c.Right = right;
  return c;
}

// What a line draws besides its cells, in millimetres from the line's top-left corner.
struct TLineMark {
  enum TKind { mkLine, mkFrame, mkBar } Kind = mkLine;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;  // a line's two ends, or a box
};

// One printed line of a document, as the pages place it.
struct TPrintLine {
  std::vector<TLineCell> Cells;
  double Height = 4.2;
  std::string Picture;
  double PictureLeft = 0, PictureHeight = 0;
  double Rule = -1;             // a rule from this left edge across the page; below 0: none
  std::vector<double> Guides;   // vertical lines over the line's whole height
  std::vector<TLineMark> Marks;
  size_t Doc = 0;
  int Block = 0;    // lines of one block share a page when they fit on one
  int Section = 0;  // a section carried over to a next page starts it with its continuation lines
};

class TLineReport {
 public:
  static constexpr int kCells = 12;
  static constexpr int kGuides = 10;
  static constexpr int kMarks = 4;
  explicit TLineReport(const std::string& name);

  // Heading slots, placed once; returns the slot's index for the documents' texts.
  int AddHeaderSlot(double left, double top, double width, double fontSize = 9, bool bold = false, int align = 0);
  void SetHeaderHeight(double mm);
  // A Code 39 bar code in the heading, without readable text (hidden for a document without bar data).
  void AddHeaderBarCode(double left, double top, double width, double height);
  // "Page n of m" in the heading.
  void AddHeaderPageNumber(double left, double top, double width);
  // A rule across the heading.
  void AddHeaderRule(double top);
  // A picture in the heading, from the document's picture file.
  void AddHeaderPicture(double left, double top, double width, double height);

  void Clear();
  void BeginDocument(const std::string& key, std::vector<std::string> headerTexts, const std::string& barData = {},
                     const std::string& pictureFile = {});
  // A line of the current document; `height` in millimetres.
  void AddLine(const std::vector<TLineCell>& cells, double height = 4.2, const std::string& pictureFile = {},
               double pictureLeft = 0, double pictureHeight = 0);
  void AddRule(double left, double height = 1.5);
  void AddText(double left, double width, const std::string& text, bool bold = false);
  // Each text line of a note, or nothing for a blank one.
  void AddNoteLines(double left, double width, const std::string& text);
  // "BOM Notes" with the bill's and the revision's notes, each when asked and not blank; nothing when
  // neither prints. The block stays on one page.
  void AddBillNotes(bool parent, const std::string& parentNotes, bool revision, const std::string& revisionNotes);
  // A mark on the last line added.
  void AddMark(const TLineMark& mark);
  // The vertical guide lines of the lines added from now on.
  void SetGuides(std::vector<double> guides) { guides_ = std::move(guides); }

  // The lines between begin and end stay on one page: a block that does not fit in what is left of a page
  // starts the next one; one longer than a page starts where it is and runs on. Blocks inside a block
  // belong to it.
  void BeginBlock();
  void EndBlock();
  // A section whose lines a page break interrupts goes on under its continuation lines on the next page.
  void BeginSection();
  void AddContinuationLine(const std::vector<TLineCell>& cells, double height = 4.2);
  void EndSection();

  int LineCount() const { return static_cast<int>(model_.size()); }
  const std::vector<TPrintLine>& PrintLines() const { return model_; }
  // Every text of the lines in order (cells, then the document's heading once), without printing.
  std::vector<std::string> DocumentTexts(const std::string& key);
  // To the preview (maximised at 100 %).
  void Preview(const std::string& paperName);

  rpt::TppReport Report;

 private:
  void LayOutPages();
  void WriteLine(const TPrintLine& line, int page);
  void OnDetail();
  void OnStartPage();
  core::TMemTable lines_{"mtPrintLines"};
  rpt::TppDBPipeline pipe_{"plPrintLines", &lines_};
  struct THeaderDoc {
    std::string Key;
    std::vector<std::string> Texts;
    std::string BarData, Picture;
  };
  std::vector<THeaderDoc> docs_;
  std::vector<rpt::TppComponent*> headerSlots_;
  rpt::TppComponent* barCode_ = nullptr;
  rpt::TppComponent* headerPicture_ = nullptr;
  // The detail band's components, which each line places anew.
  std::vector<rpt::TppDBText*> cellTexts_;
  std::vector<rpt::TppComponent*> cellBoxes_, guideLines_, markLines_, markShapes_;
  rpt::TppComponent* picture_ = nullptr;
  rpt::TppComponent* rule_ = nullptr;
  // The fields of a line, found once: DOC, PG, SEQ, then T of each cell.
  struct TLineFields {
    db::TField *Doc, *Page, *Seq;
    db::TField* Text[kCells];
  } f_{};
  std::vector<TPrintLine> model_;
  std::vector<TPrintLine> placed_;  // the lines as the pages hold them, continuations included; SEQ indexes it
  std::vector<std::vector<TPrintLine>> continuations_;  // of each section, from section 1
  std::vector<double> guides_;
  int blockDepth_ = 0, block_ = 0, blocks_ = 0, section_ = 0;
  double laidOutFor_ = -1;  // the page room the table was laid out for
  std::string lastPicture_;
};

// A field's value of the current row: blank text or 0 for a null or a missing field.
std::string RowText(db::TDataSet& row, const char* field);
double RowNumber(db::TDataSet& row, const char* field);
// The report query kept in `holder`, made on first use on the database, closed for new parameters.
db::TQuery& CachedQuery(std::unique_ptr<db::TQuery>& holder, db::TDatabase& database, const std::string& sql);

// A listing printed from the rows of a dataset: its report on one pipeline, and the line count its shading keeps.
struct TDataSetListing {
  TDataSetListing(db::TDataSet& rows, const std::string& pipelineName) : Pipe(pipelineName, &rows) {
    Report.AddPipeline(&Pipe);
    Report.SetDataPipeline(&Pipe);
  }
  rpt::TppDBPipeline Pipe;
  rpt::TppReport Report;
  int Line = 0;
};

// A column of a listing: its heading, its field and place; a display format makes it a number, right-aligned.
struct TListingColumn {
  std::string Caption{}, Field{};
  int Left = 0, Width = 0;
  std::string Mask{};
  bool Visible = true;
};
// The headings at `top`, named the prefix, "Lbl" and the field.
void AddColumnHeadings(rpt::TppBand& band, const std::vector<TListingColumn>& columns, int top,
                       const std::string& prefix = "pp");
// The fields of a line, named the prefix and the field, in column order.
std::vector<rpt::TppDBText*> AddColumnFields(rpt::TppBand& band, rpt::TppDBPipeline& pipe,
                                             const std::vector<TListingColumn>& columns,
                                             const std::string& prefix = "pp");
// The named date fields among a line's fields print in the user's short date form.
void ShowShortDates(const std::vector<rpt::TppDBText*>& fields, const std::vector<std::string>& dateFields);
// The sum of a column's field over the report, or over each group of `resetGroup`.
rpt::TppDBCalc& AddColumnSum(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe,
                             const TListingColumn& column, int top, const std::string& resetGroup = {});

// The heading of the landscape listings: company name, a title, print date, time and page of pages at `right`.
void AddListingHeading(rpt::TppBand& band, const std::string& company, const std::string& title, int right);
// Shades a detail band's lines alternately white and light grey, from white; `line` counts them.
void ShadeAlternateLines(rpt::TppBand& detail, int width, int& line);

// Loads a picture file into an image component; a file that is missing or no picture leaves it empty.
void LoadPictureOrClear(rpt::TppComponent* image, const std::string& file);

}  // namespace brulrpt
