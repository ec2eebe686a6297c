/*
 * Collects report lines in memory, divides them into pages and prints them through one detail band
 * whose components are moved and refilled for each row. Calls such as AddLine append to model_,
 * stamped with the document, block, section and guides current at that moment. When printing
 * starts, LayOutPages copies the lines to placed_ and writes a table row for each, with its page
 * number. OnDetail uses the row's SEQ to find the line in placed_, and OnStartPage finds the
 * heading by the row's DOC key. The free functions at the end build column listings straight from
 * a dataset.
 */
#include "apps/brulrpt/rpt_line_report.h"

#include <exception>
#include <filesystem>

#include "apps/brulrpt/rpt_frame.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace brulrpt {

namespace {

// Millimetres to the engine's whole thousandths. The added half rounds to the nearest before the
// cast cuts the fraction, so 4.2 gives 4200 even when the product falls just below it. This
// rounding suits values from 0 up.
int Um(double mm) { return static_cast<int>(mm * 1000 + 0.5); }

std::string N(const char* prefix, int i) { return prefix + std::to_string(i); }

constexpr rpt::TColor kShadeGrey = 0xD9D9D9;

}  // namespace

std::string RowText(db::TDataSet& row, const char* field) {
  db::TField* f = row.FindField(field);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

double RowNumber(db::TDataSet& row, const char* field) {
  db::TField* f = row.FindField(field);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// The SQL and database are taken on the first call alone; later calls with the same holder ignore
// both arguments, so each statement needs a holder of its own. The query comes back closed, and
// the caller sets its parameters and opens it.
db::TQuery& CachedQuery(std::unique_ptr<db::TQuery>& holder, db::TDatabase& database, const std::string& sql) {
  if (!holder) {
    holder = std::make_unique<db::TQuery>();
    holder->SetDatabase(&database);
    holder->SQL.SetText(sql);
  }
  holder->Close();
  return *holder;
}

void LoadPictureOrClear(rpt::TppComponent* component, const std::string& file) {
  auto* image = dynamic_cast<rpt::TppImage*>(component);
  if (!image) return;
  // Cleared before the file is checked, so a reused component cannot go on showing the previous
  // line's or document's picture.
  image->Clear();
  std::error_code ec;
  // The error_code form reports a bad path or an unreachable drive as "not a file" instead of
  // throwing in the middle of a print.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return;
  try {
    image->LoadFromFile(file);
  } catch (const std::exception&) {
    image->Clear();
  }
}

// Builds the whole report once: the table, its two page-breaking groups and a fixed stock of
// detail components that OnDetail shows or hides. The pipeline and the event handlers keep
// pointers into this object, so it must stay at one address while the report is in use.
TLineReport::TLineReport(const std::string& name) {
  Report.Name = name;
  Report.PassSetting = 1;  // "Page n of m"
  // DOC must hold the key together with the "#" and number that BeginDocument adds, because
  // OnStartPage compares the field with the full stored key.
  lines_.FieldDefs.Add("DOC", db::TFieldType::ftString, 60);
  lines_.FieldDefs.Add("PG", db::TFieldType::ftInteger);
  lines_.FieldDefs.Add("SEQ", db::TFieldType::ftInteger);
  // Memo fields, so that a long description or note is not held to a fixed text length.
  for (int i = 0; i < kCells; ++i) lines_.FieldDefs.Add(N("T", i), db::TFieldType::ftMemo);
  lines_.CreateDataSet();
  // Looked up after CreateDataSet, which makes the fields from the definitions above. WriteLine
  // and OnDetail then use the pointers without a search by name for each row.
  f_.Doc = &lines_.FieldByName("DOC");
  f_.Page = &lines_.FieldByName("PG");
  f_.Seq = &lines_.FieldByName("SEQ");
  for (int i = 0; i < kCells; ++i) f_.Text[i] = &lines_.FieldByName(N("T", i));
  Report.AddPipeline(&pipe_);
  Report.SetDataPipeline(&pipe_);

  // The outer group breaks on the document and the inner one on the page number. Both are needed:
  // page numbers restart at 0, so two one-page documents differ in DOC alone.
  rpt::TppGroup& group = Report.AddGroup("grpDocument", "DOC");
  group.NewPage = true;
  // Group bands of no height take no room on the page; LayOutPages counts just the report header
  // and the lines.
  group.HeaderBand().mmHeight = 0;
  group.FooterBand().mmHeight = 0;
  // The pages of a document as the layout below divides them.
  rpt::TppGroup& page = Report.AddGroup("grpPage", "PG");
  page.NewPage = true;
  page.HeaderBand().mmHeight = 0;
  page.FooterBand().mmHeight = 0;

  rpt::TppDetailBand& detail = Report.DetailBand();
  detail.Name = "bndLines";
  detail.mmHeight = Um(4.2);
  for (int i = 0; i < kCells; ++i) {
    auto& text = detail.Add<rpt::TppDBText>(N("txtCell", i));
    text.DataPipeline = &pipe_;
    text.DataPipelineName = pipe_.Name;
    text.DataField = N("T", i);
    text.Font.Size = 8;
    text.mmHeight = Um(4);
    text.Color = kShadeGrey;
    auto& box = detail.Add<rpt::TppShape>(N("shpCell", i));
    box.mmHeight = Um(4.5);
    box.Visible = false;
    cellTexts_.push_back(&text);
    cellBoxes_.push_back(&box);
  }
  auto& picture = detail.Add<rpt::TppImage>("imgLine");
  picture.Visible = false;
  picture_ = &picture;
  auto& rule = detail.Add<rpt::TppLine>("linRule");
  rule.mmHeight = Um(0.5);
  rule.Visible = false;
  rule_ = &rule;
  for (int i = 0; i < kGuides; ++i) {
    auto& guide = detail.Add<rpt::TppLine>(N("linGuide", i));
    guide.Position = static_cast<int>(rpt::TppLinePosition::lpLeft);
    guide.ParentHeight = true;
    guide.Weight = 0.5;
    guide.mmWidth = Um(0.5);
    guide.Visible = false;
    guideLines_.push_back(&guide);
  }
  for (int i = 0; i < kMarks; ++i) {
    auto& line = detail.Add<rpt::TppLine>(N("linMark", i));
    line.Visible = false;
    auto& shape = detail.Add<rpt::TppShape>(N("shpMark", i));
    shape.Visible = false;
    markLines_.push_back(&line);
    markShapes_.push_back(&shape);
  }
  // The three handlers run at different moments: LayOutPages before the report reads its rows,
  // OnStartPage for the heading of a page, OnDetail before a row's band is drawn.
  detail.BindEvent("BeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { OnDetail(); }));
  Report.BindEvent("BeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { LayOutPages(); }));
  Report.BindEvent("OnStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { OnStartPage(); }));
}

// The index returned is the position of this slot's text in the headerTexts given to
// BeginDocument, so slots and texts must follow the same order.
int TLineReport::AddHeaderSlot(double left, double top, double width, double fontSize, bool bold, int align) {
  const int index = static_cast<int>(headerSlots_.size());
  auto& v = Report.HeaderBand().Add<rpt::TppVariable>(N("varHead", index));
  v.mmLeft = Um(left);
  v.mmTop = Um(top);
  v.mmWidth = Um(width);
  // Half a millimetre of height per point: a 9 point slot is 4.5 mm high, a little more than the
  // 3.2 mm of the type itself.
  v.mmHeight = Um(fontSize * 0.5);
  v.Font.Size = fontSize;
  if (bold) v.Font.Style = rpt::fsBold;
  v.TextAlignment = align;
  headerSlots_.push_back(&v);
  return index;
}

void TLineReport::SetHeaderHeight(double mm) {
  Report.HeaderBand().mmHeight = Um(mm);
  // The heading takes room from the lines, so an earlier division into pages no longer holds.
  laidOutFor_ = -1;
}

// The report keeps one bar code pointer, and OnStartPage fills that one; call this at most once
// per report. The same goes for AddHeaderPicture.
void TLineReport::AddHeaderBarCode(double left, double top, double width, double height) {
  auto& b = Report.HeaderBand().Add<rpt::TppBarCode>("bcHead");
  b.BarCodeType = static_cast<int>(rpt::TppBarCodeType::bcCode39);
  b.PrintHumanReadable = false;
  b.AutoSize = false;
  b.mmLeft = Um(left);
  b.mmTop = Um(top);
  b.mmWidth = Um(width);
  b.mmHeight = Um(height);
  barCode_ = &b;
}

void TLineReport::AddHeaderPageNumber(double left, double top, double width) {
  auto& v = Report.HeaderBand().Add<rpt::TppSystemVariable>("svPage");
  v.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  v.mmLeft = Um(left);
  v.mmTop = Um(top);
  v.mmWidth = Um(width);
  v.mmHeight = Um(4);
  v.Font.Size = 8;
  v.TextAlignment = 2;
}

void TLineReport::AddHeaderRule(double top) {
  // The place is part of the name, which keeps the names of several rules at different heights
  // apart.
  auto& l = Report.HeaderBand().Add<rpt::TppLine>("linHead" + std::to_string(top));
  l.mmLeft = 0;
  l.mmTop = Um(top);
  l.mmWidth = Um(200);
  l.mmHeight = Um(0.5);
}

void TLineReport::AddHeaderPicture(double left, double top, double width, double height) {
  auto& i = Report.HeaderBand().Add<rpt::TppImage>("imgHead");
  i.mmLeft = Um(left);
  i.mmTop = Um(top);
  i.mmWidth = Um(width);
  i.mmHeight = Um(height);
  headerPicture_ = &i;
}

// Drops the documents and lines but keeps the heading components, so the same report can be filled
// again without placing its slots anew.
void TLineReport::Clear() {
  lines_.EmptyTable();
  docs_.clear();
  model_.clear();
  placed_.clear();
  continuations_.clear();
  guides_.clear();
  blockDepth_ = block_ = blocks_ = section_ = 0;
  laidOutFor_ = -1;
  lastPicture_.clear();
}

void TLineReport::BeginDocument(const std::string& key, std::vector<std::string> headerTexts,
                                const std::string& barData, const std::string& pictureFile) {
  // The group breaks on the key: two documents of one key still start their own pages.
  docs_.push_back({key + "#" + std::to_string(docs_.size()), std::move(headerTexts), barData, pictureFile});
  // Guides do not carry over to the next document; SetGuides has to come after BeginDocument.
  guides_.clear();
}

void TLineReport::AddLine(const std::vector<TLineCell>& cells, double height, const std::string& pictureFile,
                          double pictureLeft, double pictureHeight) {
  // A line added before any document opens one with a blank key and no heading texts, so that
  // line.Doc below is a valid index.
  if (docs_.empty()) BeginDocument("", {});
  TPrintLine line;
  line.Cells = cells;
  // The band has kCells text components, so cells past the twelfth are dropped. Guides are cut to
  // their limit in the same way below.
  if (line.Cells.size() > static_cast<size_t>(kCells)) line.Cells.resize(kCells);
  line.Height = height;
  line.Picture = pictureFile;
  line.PictureLeft = pictureLeft;
  line.PictureHeight = pictureHeight;
  // A copy, so a later SetGuides changes the lines that follow and leaves this one as it is.
  line.Guides = guides_;
  if (line.Guides.size() > static_cast<size_t>(kGuides)) line.Guides.resize(kGuides);
  line.Doc = docs_.size() - 1;
  line.Block = block_;
  line.Section = section_;
  model_.push_back(std::move(line));
  // Makes the next print divide the pages again, even on the same paper.
  laidOutFor_ = -1;
}

void TLineReport::AddRule(double left, double height) {
  // The rule is a line without cells; its left edge is set afterwards on the line just appended.
  AddLine({}, height);
  model_.back().Rule = left;
}

void TLineReport::AddText(double left, double width, const std::string& text, bool bold) {
  AddLine({{left, width, text, bold}});
}

// Splits at line ends and keeps blank lines within the note: "a\n\nb" gives three lines. Each
// becomes a line of its own, so a long note can run over a page break.
void TLineReport::AddNoteLines(double left, double width, const std::string& text) {
  std::string t = base::StringReplace(text, "\r\n", "\n", base::rfReplaceAll);
  if (base::Trim(t).empty()) return;
  size_t start = 0;
  // Equality is allowed on purpose: after a final line end, start equals the size, substr gives an
  // empty text and a last blank line is added.
  while (start <= t.size()) {
    const size_t end = t.find('\n', start);
    AddText(left, width, t.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void TLineReport::AddBillNotes(bool parent, const std::string& parentNotes, bool revision,
                               const std::string& revisionNotes) {
  // Blank notes are ruled out before anything is added, so no heading stands without text under
  // it. Inside a caller's block, the block opened below joins that one.
  parent = parent && !base::Trim(parentNotes).empty();
  revision = revision && !base::Trim(revisionNotes).empty();
  if (!parent && !revision) return;
  BeginBlock();
  AddText(0, 60, "BOM Notes", true);
  if (parent) {
    AddText(4, 60, "BOM Parent Notes", true);
    AddNoteLines(8, 185, parentNotes);
  }
  if (revision) {
    AddText(4, 60, "BOM Revision Notes", true);
    AddNoteLines(8, 185, revisionNotes);
  }
  EndBlock();
}

// Belongs straight after the line it marks and before printing, since LayOutPages copies the lines
// with their marks. Without a line, or past kMarks marks on it, the mark is dropped.
void TLineReport::AddMark(const TLineMark& mark) {
  if (model_.empty() || model_.back().Marks.size() >= static_cast<size_t>(kMarks)) return;
  model_.back().Marks.push_back(mark);
}

void TLineReport::BeginBlock() {
  // Just the outermost begin takes a new number; inner blocks keep it. Numbers are not reused
  // until Clear, so two blocks in a row stay distinct although no line lies between them.
  if (blockDepth_++ == 0) block_ = ++blocks_;
}

void TLineReport::EndBlock() {
  // An end without a begin is ignored, so the depth cannot go below zero.
  if (blockDepth_ > 0 && --blockDepth_ == 0) block_ = 0;
}

// Sections count from 1 because 0 on a line means no section; section n keeps its continuation
// lines at index n - 1. Sections do not nest: a second begin replaces the current one, and
// EndSection leaves none.
void TLineReport::BeginSection() {
  continuations_.emplace_back();
  section_ = static_cast<int>(continuations_.size());
}

// Stored aside from model_, so these lines print just where a page break repeats them. Document
// and guides are left unset until LayOutPages takes them from the line that follows the break.
// Outside a section the call does nothing.
void TLineReport::AddContinuationLine(const std::vector<TLineCell>& cells, double height) {
  if (section_ == 0) return;
  TPrintLine line;
  line.Cells = cells;
  line.Height = height;
  continuations_[static_cast<size_t>(section_ - 1)].push_back(std::move(line));
}

void TLineReport::EndSection() { section_ = 0; }

std::vector<std::string> TLineReport::DocumentTexts(const std::string& key) {
  std::vector<std::string> texts;
  for (size_t d = 0; d < docs_.size(); ++d) {
    // The number added by BeginDocument is cut at the last "#", so a key that itself contains one
    // still matches: "A#1" is stored as "A#1#0". Documents sharing the key are gathered one after
    // another.
    if (docs_[d].Key.substr(0, docs_[d].Key.rfind('#')) != key) continue;
    for (const std::string& t : docs_[d].Texts)
      if (!t.empty()) texts.push_back(t);
    for (const TPrintLine& line : model_) {
      if (line.Doc != d) continue;
      for (const TLineCell& c : line.Cells)
        if (!c.Text.empty()) texts.push_back(c.Text);
    }
  }
  return texts;
}

void TLineReport::WriteLine(const TPrintLine& line, int page) {
  placed_.push_back(line);
  lines_.Append();
  f_.Doc->SetAsString(docs_[line.Doc].Key);
  f_.Page->SetAsInteger(page);
  // SEQ is the index of the copy just pushed. placed_ and the table must grow and be emptied
  // together, or OnDetail would draw a row with another line's layout.
  f_.Seq->SetAsInteger(static_cast<int>(placed_.size() - 1));
  for (int i = 0; i < kCells; ++i) {
    const bool used = i < static_cast<int>(line.Cells.size());
    // A box cell writes blank text, as OnDetail draws a shape in its place; unused cells are blank
    // too.
    f_.Text[i]->SetAsString(used && !line.Cells[static_cast<size_t>(i)].Box ? line.Cells[static_cast<size_t>(i)].Text
                                                                             : std::string());
  }
  lines_.Post();
}

// The pages are divided here, where the paper is known, by the rule the engine follows for a band that does
// not fit; the engine then breaks where the page number of the lines changes.
void TLineReport::LayOutPages() {
  const rpt::TppPrintSetup& ps = Report.PrintSetup;
  // Millimetres left for lines on a page. With a 279.4 mm page, margins of 6.35 mm above and below
  // and a 30 mm heading, it is 236.7.
  const double room = ps.PageHeightMm() - (ps.mmMarginTop + ps.mmMarginBottom + Report.HeaderBand().mmHeight) / 1000.0;
  // The same room and no new lines since: the table still holds the right pages and just has to go
  // back to its first row.
  if (room == laidOutFor_) {
    lines_.First();
    return;
  }
  laidOutFor_ = room;
  // Slack for the error that builds up in adding many heights, so lines that exactly fill a page
  // are not pushed off it.
  constexpr double kEps = 0.01;
  // Heights are rounded as OnDetail rounds the band's, so the sum here agrees with what the engine
  // uses up.
  auto height = [](const TPrintLine& l) { return Um(l.Height) / 1000.0; };
  lines_.EmptyTable();
  placed_.clear();
  lastPicture_.clear();
  int page = 0;
  double y = 0;
  for (size_t i = 0; i < model_.size(); ++i) {
    const TPrintLine& line = model_[i];
    const bool sameDoc = i > 0 && model_[i - 1].Doc == line.Doc;
    if (!sameDoc) {
      page = 0;
      y = 0;
    }
    // True when the line before belongs to the same section and document. A break in front of a
    // section's first line therefore brings no continuation lines.
    const bool continued = sameDoc && line.Section != 0 && model_[i - 1].Section == line.Section;
    const std::vector<TPrintLine> none;
    const std::vector<TPrintLine>& continuation =
        continued ? continuations_[static_cast<size_t>(line.Section - 1)] : none;
    double continuationHeight = 0;
    for (const TPrintLine& c : continuation) continuationHeight += height(c);
    // With 250 mm of room and y at 247.8, a 4.2 mm line would end at 252 and moves on. The test on
    // y keeps a line taller than a page at the top of one, without an empty page before it.
    bool newPage = y > kEps && y + height(line) > room + kEps;
    // The whole block is measured at its first line. Later lines of it meet just the test above,
    // which lets a block too long for one page run on.
    if (line.Block != 0 && !(sameDoc && model_[i - 1].Block == line.Block)) {
      double blockHeight = 0;
      for (size_t j = i; j < model_.size() && model_[j].Block == line.Block && model_[j].Doc == line.Doc; ++j)
        blockHeight += height(model_[j]);
      // One longer than a fresh page starts where it is.
      if (y > kEps && y + blockHeight > room + kEps && continuationHeight + blockHeight <= room + kEps) newPage = true;
    }
    if (newPage) {
      ++page;
      y = 0;
      // Taken by value, since document and guides are filled in for this break and the stored
      // continuation serves later breaks as well. Its height counts towards the new page.
      for (TPrintLine c : continuation) {
        c.Doc = line.Doc;
        c.Guides = line.Guides;
        WriteLine(c, page);
        y += height(c);
      }
    }
    WriteLine(line, page);
    y += height(line);
  }
  lines_.First();
}

// Sets the state of every detail component from the line, hiding what it does not use; anything
// left alone would keep the look of the row before.
void TLineReport::OnDetail() {
  rpt::TppDetailBand& band = Report.DetailBand();
  const size_t seq = static_cast<size_t>(f_.Seq->AsInteger());
  if (seq >= placed_.size()) return;
  const TPrintLine& line = placed_[seq];
  band.mmHeight = Um(line.Height);
  for (size_t i = 0; i < static_cast<size_t>(kCells); ++i) {
    rpt::TppDBText* text = cellTexts_[i];
    rpt::TppComponent* box = cellBoxes_[i];
    // A missing cell becomes a default one of width 0, which hides both its text and its box.
    const TLineCell c = i < line.Cells.size() ? line.Cells[i] : TLineCell{};
    const int top = Um(c.Top);
    text->Visible = c.Width > 0 && !c.Box;
    text->mmLeft = Um(c.Left);
    text->mmTop = top;
    text->mmWidth = Um(c.Width);
    // Without a height of its own, a cell reaches to 0.2 mm above the line's foot, but is at least
    // 4 mm high: a 4.2 mm line gives 4 mm, a 10 mm line gives 9.8 and so wraps.
    text->mmHeight = c.Height > 0 ? Um(c.Height) : std::max(Um(4), band.mmHeight - top - Um(0.2));
    // A cell given more than one line's height wraps within it (a long component description).
    text->WordWrap = text->mmHeight >= Um(7);
    text->Font.Style = c.Bold ? unsigned{rpt::fsBold} : 0u;
    text->TextAlignment = c.Right ? 2 : 0;
    text->Transparent = !c.Shade;
    box->Visible = c.Width > 0 && c.Box;
    box->mmLeft = Um(c.Left);
    box->mmTop = top;
    box->mmWidth = Um(c.Width);
  }
  picture_->Visible = !line.Picture.empty();
  if (!line.Picture.empty()) {
    picture_->mmLeft = Um(line.PictureLeft);
    picture_->mmHeight = Um(line.PictureHeight);
    picture_->mmWidth = picture_->mmHeight;
    // The file is read again just when it differs from the last one shown. Lines without a picture
    // hide the image and leave it loaded.
    if (line.Picture != lastPicture_) LoadPictureOrClear(picture_, line.Picture);
    lastPicture_ = line.Picture;
  }
  rule_->Visible = line.Rule >= 0;
  if (line.Rule >= 0) {
    rule_->mmLeft = Um(line.Rule);
    // The rule ends at 200 mm from the margin wherever it starts; a start beyond that gives width
    // 0 instead of a negative one.
    rule_->mmWidth = std::max(0, Um(200) - rule_->mmLeft);
  }
  for (size_t i = 0; i < guideLines_.size(); ++i) {
    guideLines_[i]->Visible = i < line.Guides.size();
    if (i < line.Guides.size()) guideLines_[i]->mmLeft = Um(line.Guides[i]);
  }
  for (size_t i = 0; i < markLines_.size(); ++i) {
    auto* l = static_cast<rpt::TppLine*>(markLines_[i]);
    auto* s = static_cast<rpt::TppShape*>(markShapes_[i]);
    const bool used = i < line.Marks.size();
    const TLineMark m = used ? line.Marks[i] : TLineMark{};
    l->Visible = used && m.Kind == TLineMark::mkLine;
    s->Visible = used && m.Kind != TLineMark::mkLine;
    if (!used) continue;
    rpt::TppComponent* c = m.Kind == TLineMark::mkLine ? static_cast<rpt::TppComponent*>(l) : s;
    c->mmLeft = Um(m.Left);
    c->mmTop = Um(m.Top);
    c->mmWidth = Um(m.Right - m.Left);
    c->mmHeight = Um(m.Bottom - m.Top);
    // Equal left and right make a line upright, drawn along the component's left side; other lines
    // are drawn along its top, so slanting ones are not supported.
    const bool vertical = m.Kind == TLineMark::mkLine && m.Right == m.Left;
    l->Position = static_cast<int>(vertical ? rpt::TppLinePosition::lpLeft : rpt::TppLinePosition::lpTop);
    // A frame is an outline; a bar is filled.
    s->Brush.Style = m.Kind == TLineMark::mkBar ? 0 : 1;
    s->Brush.Color = rpt::clBlack;
  }
}

void TLineReport::OnStartPage() {
  // The page starts before the report reaches its first row: the first document's.
  const std::string key = !pipe_.Eof()    ? pipe_.GetFieldAsString("DOC")
                          : docs_.empty() ? std::string()
                                          : docs_.front().Key;
  const THeaderDoc* doc = nullptr;
  for (const THeaderDoc& d : docs_)
    if (d.Key == key) doc = &d;
  for (size_t i = 0; i < headerSlots_.size(); ++i) {
    auto* v = dynamic_cast<rpt::TppVariable*>(headerSlots_[i]);
    // Slots without a text are blanked, or they would still show the text of the document before.
    v->SetValue(doc && i < doc->Texts.size() ? doc->Texts[i] : std::string());
  }
  if (auto* b = dynamic_cast<rpt::TppBarCode*>(barCode_)) {
    b->Data = doc ? doc->BarData : std::string();
    b->Visible = !b->Data.empty();
  }
  if (headerPicture_) {
    const std::string file = doc ? doc->Picture : std::string();
    headerPicture_->Visible = !file.empty();
    LoadPictureOrClear(headerPicture_, file);
  }
}

void TLineReport::Preview(const std::string& paperName) {
  // Set before the preview starts the report, since LayOutPages reads the page height from
  // PrintSetup. An empty name keeps the paper already set.
  if (!paperName.empty()) Report.PrintSetup.SetPaperName(paperName);
  TfrmReportWindow::PreviewReport(Report);
}

void AddListingHeading(rpt::TppBand& band, const std::string& company, const std::string& title, int right) {
  using coreui::layout::Label;
  using coreui::layout::Put;
  Label(band, "ppLblCompany", company, 0, 0, 150).Font.Style = rpt::fsBold;
  auto& heading = Label(band, "ppLblTitle", title, 0, 6, 150);
  heading.Font.Size = 14;
  heading.Font.Style = rpt::fsBold;
  const std::pair<const char*, rpt::TppVarType> vars[] = {{"ppPrintDate", rpt::TppVarType::vtDate},
                                                          {"ppPrintTime", rpt::TppVarType::vtTime},
                                                          {"ppPageNo", rpt::TppVarType::vtPageSetDesc}};
  int top = 0;
  for (const auto& [name, type] : vars) {
    // The three values stand one under another in a column 55 wide that ends at right: with right
    // at 270 they start at 215, at heights 0, 5 and 10.
    Put<rpt::TppSystemVariable>(band, name, right - 55, top, 55).VarType = static_cast<int>(type);
    top += 5;
  }
}

// The handler keeps a reference to line, so the counter must live as long as the report prints;
// TDataSetListing holds one beside its report. Set the detail band's height first, as the shade
// copies it here.
void ShadeAlternateLines(rpt::TppBand& detail, int width, int& line) {
  constexpr rpt::TColor kLightGrey = 0xEEEEEE;
  auto& shade = coreui::layout::Put<rpt::TppShape>(detail, "ppShade", 0, 0, width);
  shade.mmHeight = detail.mmHeight;
  shade.Pen.Style = 5;
  line = 0;
  shade.BindEvent("BeforePrint", rpt::TppNotifyEvent([&line](rpt::TppPersistent& sender) {
                    // The count is read before it goes up: 0 gives white, 1 grey, 2 white again.
                    static_cast<rpt::TppShape&>(sender).Brush.Color = line++ % 2 == 0 ? rpt::clWhite : kLightGrey;
                  }));
}

namespace {
// A column without a mask counts as text and keeps the alignment it has.
void AlignNumber(rpt::TppCustomText& text, const TListingColumn& column) {
  if (column.Mask.empty()) return;
  text.DisplayFormat = column.Mask;
  text.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
}
}  // namespace

// Matches on the data field, not on the component's name, so it works whatever prefix
// AddColumnFields was given. Date fields not among the columns are passed over.
void ShowShortDates(const std::vector<rpt::TppDBText*>& fields, const std::vector<std::string>& dateFields) {
  for (rpt::TppDBText* t : fields)
    for (const std::string& field : dateFields)
      if (t->DataField == field) t->DisplayFormat = ShortDateMask();
}

void AddColumnHeadings(rpt::TppBand& band, const std::vector<TListingColumn>& columns, int top,
                       const std::string& prefix) {
  for (const TListingColumn& c : columns) {
    auto& l = coreui::layout::Label(band, prefix + "Lbl" + c.Field, c.Caption, c.Left, top, c.Width);
    l.Visible = c.Visible;
    // Right-aligned like the numbers that AlignNumber sets below it.
    if (!c.Mask.empty()) l.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
}

std::vector<rpt::TppDBText*> AddColumnFields(rpt::TppBand& band, rpt::TppDBPipeline& pipe,
                                             const std::vector<TListingColumn>& columns, const std::string& prefix) {
  std::vector<rpt::TppDBText*> fields;
  for (const TListingColumn& c : columns) {
    auto& t = coreui::layout::Field(band, prefix + c.Field, pipe, c.Field, c.Left, 0, c.Width);
    // A hidden column still gets its component, so the result has one entry per column and can be
    // indexed like columns.
    t.Visible = c.Visible;
    AlignNumber(t, c);
    fields.push_back(&t);
  }
  return fields;
}

// Takes its place, width and mask from the column, so the total stands under its numbers in the
// same form. The column's Visible is not applied; for a hidden column the caller sets it on the
// sum returned.
rpt::TppDBCalc& AddColumnSum(rpt::TppBand& band, const std::string& name, rpt::TppDBPipeline& pipe,
                             const TListingColumn& column, int top, const std::string& resetGroup) {
  auto& sum = coreui::layout::Put<rpt::TppDBCalc>(band, name, column.Left, top, column.Width);
  sum.DataPipeline = &pipe;
  sum.DataPipelineName = pipe.Name;
  sum.DataField = column.Field;
  sum.DBCalcType = static_cast<int>(rpt::TppDBCalcType::dcSum);
  sum.ResetGroup = resetGroup;
  AlignNumber(sum, column);
  return sum;
}

}  // namespace brulrpt
