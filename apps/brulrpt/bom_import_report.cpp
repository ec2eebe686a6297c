// The import's error report and its overview window, printed through the report
// engine.
#include <sstream>

#include "apps/brulrpt/bom_import_window.h"
#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_line_report.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/strings.h"
#include "platform/db/mem_data.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using coreui::layout::Field;
using coreui::layout::Label;
using coreui::layout::Put;

// One report over a memory table of text rows: the report keeps its table and
// pipeline. Not in the anonymous namespace, as the error report named in the header derives from it.
struct TTextRowsReport {
  // Each name becomes a text column of size 4000, so numbers have to be turned into text before
  // they are stored. The table is created from these definitions first and the report is tied to
  // the pipeline afterwards; rows can be appended as soon as the constructor has run.
  explicit TTextRowsReport(const std::vector<std::string>& fields) {
    for (const std::string& f : fields) Rows.FieldDefs.Add(f, db::TFieldType::ftString, 4000);
    Rows.CreateDataSet();
    Report.AddPipeline(&Pipe);
    Report.SetDataPipeline(&Pipe);
  }
  // The order of these three members matters: Pipe is built with the address of Rows, and Report
  // is given the address of Pipe. Members are destroyed in reverse, so the report goes before the
  // pipeline and table it reads. An object of this type therefore has to stay where it was built
  // and must not be copied or moved.
  db::TMemData Rows;
  rpt::TppDBPipeline Pipe{"plRows", &Rows};
  rpt::TppReport Report;
};

namespace {

// One entry is one paragraph, ended by its comma; neighbouring literals without a comma between
// them are joined by the compiler. A dropped comma would silently run two paragraphs together. The
// closing heading introduces the field descriptions that OverviewText appends, so it has to remain
// at the end.
const char* const kOverviewLines[] = {
    "OVERVIEW",
    "",
    "This program will help you to quickly and easily import your Bills of "
    "Material and Routings.  It can be used "
    "during initial system implementation to import BOMs/routings from your "
    "old system or from spreadsheets.  And it "
    "can also be used after implementation, if you occasionally have need to "
    "import BOMs/routings received from "
    "customers or created by Engineering in a CAD system.",
    "",
    "The import process consists of just a few simple steps:",
    "  1. Export a comma-delimited text file (.CSV or .TXT) from your old "
    "system.",
    "  2. Select that file here as your import file.",
    "  3. Map the columns from your import file to the corresponding Vyx "
    "fields.",
    "  4. Click 'Import'.  This checks the entire import file for any problems "
    "before importing.",
    "  5. If any problems were detected, an error report will be generated for "
    "you.",
    "  6. Review the report and correct any errors in the import file, then "
    "repeat step 4.",
    "  7. If there are no errors, you will be then prompted to post the import "
    "data.",
    "",
    "In many cases, you may be able to import BOMs/routings by just specifying "
    "the two or three required fields.  All "
    "of the other fields will automatically be filled in for you with correct "
    "default values or with correct values "
    "looked up from the appropriate master tables.  ",
    "",
    "BEFORE YOU BEGIN",
    "",
    "If you will be using routings, and wish to link BOM components to "
    "sequences in the routing, you should import "
    "your routings (or set them up manually) first, before importing BOMs. "
    "Make sure that you set up the master lists "
    "of Work Centers and Machines prior to importing routings. ",
    "",
    "Some notes about the content of your import file when importing BOMs:  "
    "The records do not have to be grouped by "
    "Parent ID - they can be spread around the file in various places if "
    "desired - the importer will group them for "
    "you.  However, if you don't import a line number column, thus letting the "
    "importer auto-assign line numbers in "
    "the newly-created BOMs, the order in which the records appear within your "
    "import file will be the order in which "
    "the importer numbers them.  Vyx permits the same component to appear "
    "multiple times within a given BOM if "
    "desired, so your import records can also have multiple instances of the "
    "same component on one BOM.  If the data "
    "(such as a description) in one of your import fields is too long to fit "
    "into the matching Vyx field, it will "
    "still get imported, however the data will be truncated to fit.",
    "",
    "Make sure that all of the Parent Item IDs and Component Item IDs that you "
    "will be importing already exist in your "
    "item master tables (stock Items table, and non-stock Descriptors table).  "
    "This means that, during system "
    "implementation, you should import or set up these items prior to "
    "importing BOMs.  Any missing item IDs will be "
    "listed on the error report (this program does not create master table "
    "records for you for any missing item "
    "IDs).",
    "",
    "",
    "USING THE IMPORTER",
    "",
    "First, choose the .CSV or .TXT file from which you will be importing.",
    "",
    "If your import file contains column titles in its first record, you "
    "should choose the option to start the import "
    "at line 2, as the first record is data that should not be imported.  If "
    "you are importing a lot of columns, "
    "including such a header record in your import file may be helpful when "
    "you are mapping columns from the import "
    "file to the Vyx fields using the mapping grid in this program.",
    "",
    "Next, map your import file columns to Vyx fields by clicking in the 'Your "
    "Data' column in the mapping grid.  Be "
    "sure to, at a minimum, map all of the required fields.  Additional "
    "detailed information for each Vyx field is "
    "available by clicking in the 'Info' column for that field.  You do not "
    "have to map every column in the import "
    "file, just the ones you wish to bring in to Vyx.",
    "",
    "Once all the desired columns have been mapped, click 'Import'.  This is a "
    "two-step operation.  The first step "
    "simply checks for errors in the import file, without importing.  If any "
    "problems are detected, an error report "
    "will then be generated for you.  You should use the error report to make "
    "needed corrections either to the "
    "import file or to your Vyx data (as might be the case if a Component Item "
    "ID had not yet been set up).  You will "
    "need to repeat this process until there are no longer any errors to "
    "report, at which point the program will ask "
    "if you wish to post the data.  Answering 'Yes' here will then transfer "
    "the data into Vyx.",
    "",
    "The error report lists two types of situations.  Warnings are situations "
    "that are being brought to your "
    "attention for possible action, however no corrections are required in "
    "order to get the item for which the "
    "warning was issued to post.  Errors on the other hand MUST be corrected "
    "before you will be able to post that "
    "item.  ALL errors within a given import file must be corrected before you "
    "will be able to post that import "
    "file.  If ANY line of a BOM/routing has an error, then NO part of that "
    "BOM/routing will be posted.  It is all "
    "lines or none for each BOM/routing.  ",
    "",
    "This program does not replace, add to, or modify BOMs/routings that "
    "already exist in Vyx.  ",
    "",
    "",
    "DETAILED INFORMATION FOR INDIVIDUAL FIELDS",
    "",
};

}  // namespace

// The column names given here are used again as plain strings when PrintErrorReport fills the rows
// and when it lays out the columns. A rename has to be made in all three places.
struct TBomImportErrorReport : TTextRowsReport {
  TBomImportErrorReport()
      : TTextRowsReport({"ETYPE", "RECNO", "PARENT", "COMPONENT", "DESCRIPTION", "BADVAL", "REVISION", "STAGE"}) {}
  // The counter handed to ShadeAlternateLines. It is a member and not a local of PrintErrorReport,
  // so it lives exactly as long as the report whose lines it belongs to.
  int Line = 0;
};

// Null until PrintErrorReport has run once. The pointer leads into an object the window owns and
// is good only until the next PrintErrorReport, which replaces that object.
rpt::TppReport* TfrmMainBOMIMP::ErrorReport() const { return errorReport_ ? &errorReport_->Report : nullptr; }

// Copies the collected errors into a fresh memory table, builds the landscape layout in code and
// opens the preview. errors_ is only read, so the report can be printed again from the same run.
void TfrmMainBOMIMP::PrintErrorReport() {
  errorReport_ = std::make_unique<TBomImportErrorReport>();
  TBomImportErrorReport& er = *errorReport_;
  for (const TBomImportError& e : errors_) {
    er.Rows.Append();
    // Only "W" is shown as a warning; any other kind prints as ERROR.
    er.Rows.FieldByName("ETYPE").SetAsString(e.EType == "W" ? "warn" : "ERROR");
    // Record numbers start at 1 with the first data record. With a heading line in the file, Rec
    // No 1 is therefore the record after the heading.
    er.Rows.FieldByName("RECNO").SetAsString(std::to_string(e.RecNo));
    er.Rows.FieldByName("PARENT").SetAsString(e.Parent);
    er.Rows.FieldByName("COMPONENT").SetAsString(e.Component);
    // The error holds a number and its details, not a sentence; the wording is made here, when the
    // row is written.
    er.Rows.FieldByName("DESCRIPTION").SetAsString(BomImportMessage(e));
    er.Rows.FieldByName("BADVAL").SetAsString(e.BadVal);
    er.Rows.FieldByName("REVISION").SetAsString(e.Revision);
    er.Rows.FieldByName("STAGE").SetAsString(e.Stage);
    er.Rows.Post();
  }
  // Appending leaves the table on its last row, so it is set back to the first one before the
  // report reads it.
  er.Rows.First();
  rpt::TppReport& r = er.Report;
  r.Name = "ppErrorReport";
  r.PrintSetup.DocumentName = "Error Report";
  // An empty paper name leaves the report's own paper setting as it is.
  const std::string paper = GetGlobalPaperSize(Database);
  if (!paper.empty()) r.PrintSetup.SetPaperName(paper);
  r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  // The same report serves both kinds of import. This flag picks the title here and the word "BOM"
  // or "routing" in the footer notes.
  const bool components = ComponentMode();
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 30000;
  AddListingHeading(h, CompanyName(),
                    components ? "Bill of Materials Import - Error Report" : "Routing Import - Error Report", 266);
  // One entry describes both the heading label and the data field below it, so the two cannot
  // drift apart.
  struct TColumn {
    const char *Name, *Caption, *Field;
    int Left, Width;
  };
  // Left plus Width stays one unit short of the next Left: Type ends at 14 and Rec No starts at
  // 15, Parent ends at 70 and Component starts at 71. The last column ends at 265, inside the 266
  // used for the heading, the shading and the notes. Widening one column means moving those to its
  // right.
  const TColumn columns[] = {{"Type", "Type", "ETYPE", 0, 14},
                             {"RecNo", "Rec No", "RECNO", 15, 14},
                             {"Parent", "Parent Item ID", "PARENT", 30, 40},
                             {"Component", "Component Item ID", "COMPONENT", 71, 40},
                             {"Description", "Description of Error/Warning", "DESCRIPTION", 112, 80},
                             {"BadVal", "Bad Data", "BADVAL", 193, 35},
                             {"Revision", "Revision", "REVISION", 229, 20},
                             {"Stage", "Sequence", "STAGE", 250, 15}};
  for (const TColumn& c : columns)
    Label(h, std::string("ppLbl") + c.Name, c.Caption, c.Left, 24, c.Width).Font.Style = rpt::fsBold;
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  ShadeAlternateLines(d, 266, er.Line);
  // The field name from the table serves twice, as the end of the control's name ("ppETYPE") and
  // as the column to read, so it must be one of the columns created by TBomImportErrorReport.
  for (const TColumn& c : columns) Field(d, std::string("pp") + c.Field, er.Pipe, c.Field, c.Left, 0, c.Width);
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 24000;
  const std::string kind = components ? "BOM" : "routing";
  const std::string notes[] = {
      "Errors must be corrected before posting will be allowed.  Warnings do "
      "not have to be corrected to allow posting.",
      "If ANY line of a " + kind + " has an error, NO lines of that " + kind +
          " will be imported.  It is all lines or none for each " + kind + ".",
      "ALL errors for a given import file must be corrected before that import "
      "file can be posted.",
      "If a " + kind +
          " already exists for a given Parent/Revision combination, its import "
          "will be skipped (this program does not replace, add to, or modify "
          "existing " +
          kind + "s).",
  };
  // The bound of 4 has to match the number of notes above. Their tops are 2, 7, 12 and 17, so a
  // fifth would start at 22 and need a higher footer band than the present 24000.
  for (int i = 0; i < 4; ++i) Label(f, "ppLblNote" + std::to_string(i + 1), notes[i], 0, 2 + 5 * i, 266);
  PreviewReport(r);
}

// ---- Overview window

TfrmDispRTF::TfrmDispRTF(const std::vector<TBomImportFieldRow>& fields, ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmDispRTF");
  SetCaption("Import Bills of Material and Routings: Overview");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(640);
  SetClientHeight(480);
  // The panel and the text share the client height of 480 as 440 plus 40. With the alignments set
  // below, the panel keeps the bottom edge and the text takes what is left.
  pnlButtons = controls::Make<ui::TPanel>(this, this, "pnlButtons", 0, 440, 640, 40);
  pnlButtons->SetCaption("");
  pnlButtons->SetAlign(ui::TAlign::alBottom);
  reOverview = controls::Make<ui::TRichEdit>(this, this, "reOverview", 0, 0, 640, 440);
  reOverview->SetAlign(ui::TAlign::alClient);
  reOverview->SetReadOnly(true);
  btnPrintOverview =
      controls::MakeCaptioned<ui::TButton>(this, pnlButtons, "btnPrintOverview", "Print", 460, 8, 80, 25);
  // The handler captures this, so it relies on the form living as long as its button; the form is
  // passed as the button's owner.
  btnPrintOverview->OnClick = [this](ui::TComponent*) { PrintOverview(); };
  btnExit = controls::MakeCaptioned<ui::TButton>(this, pnlButtons, "btnExit", "E&xit", 550, 8, 80, 25);
  // A button with a modal result closes a form shown modally, which is why btnExit has no click
  // handler.
  btnExit->SetModalResult(ui::mrCancel);
  reOverview->SetText("");
  reOverview->SetText(OverviewText(fields));
}

// Joins the fixed text and the Info texts of the import fields, in the order of the given rows. A
// field whose Info is blank adds nothing, and the three carriage returns after each of the others
// leave two blank lines before the next.
std::string TfrmDispRTF::OverviewText(const std::vector<TBomImportFieldRow>& fields) {
  std::string text;
  for (const char* line : kOverviewLines) text += std::string(line) + "\r";
  for (const TBomImportFieldRow& f : fields) {
    const std::string info = base::Trim(f.Info);
    if (!info.empty()) text += info + "\r\r\r";
  }
  return text;
}

// Prints what the window shows, one table row per line of text. Returns false, with nothing built
// or printed, when the printer dialog is cancelled, and true after the report has been sent.
bool TfrmDispRTF::PrintOverview() {
  ui::TPrinterSettings settings;
  if (!ui::Dialogs().PrinterSetup(settings)) return false;
  TTextRowsReport out({"LINE"});
  std::string text = reOverview->Text();
  std::string line;
  // Stores the collected line as a row and empties it for the next one. Blank lines are stored
  // too, which keeps the spacing between paragraphs on paper.
  auto flush = [&] {
    out.Rows.Append();
    out.Rows.FieldByName("LINE").SetAsString(line);
    out.Rows.Post();
    line.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A carriage return followed by a line feed counts as one break, while either alone is a
      // break of its own. "A\r\nB" gives two rows; "A\r\rB" gives three, the middle one blank.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flush();
    } else {
      line += text[i];
    }
  }
  // Keeps a last line that has no break after it. Text that ends in a break has already been
  // flushed and gets no extra blank row.
  if (!line.empty()) flush();
  out.Rows.First();
  rpt::TppReport& r = out.Report;
  r.Name = "ppOverview";
  // Sends the output straight to the printer; unlike the error report, this one has no preview.
  r.DeviceType = "Printer";
  r.PrintSetup.DocumentName = "Overview";
  r.PrintSetup.Copies = settings.Copies;
  // Empty names from the dialog are not passed on, so the report keeps its defaults for them.
  if (!settings.PrinterName.empty()) r.PrintSetup.PrinterName = settings.PrinterName;
  if (!settings.PaperName.empty()) r.PrintSetup.SetPaperName(settings.PaperName);
  if (settings.Landscape) r.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 4500;
  // The 4500 is only the starting height. A paragraph is stored as one long line, so the memo
  // wraps and stretches, and the band has to be dynamic to grow with it; with a fixed height the
  // wrapped lines would have no room.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  auto& memo = Put<rpt::TppDBMemo>(d, "ppLine", 0, 0, 190);
  memo.DataPipeline = &out.Pipe;
  memo.DataPipelineName = out.Pipe.Name;
  memo.DataField = "LINE";
  memo.Stretch = true;
  r.Print();
  return true;
}

}  // namespace brulrpt
