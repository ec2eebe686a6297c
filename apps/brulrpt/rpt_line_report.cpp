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

int Um(double mm) { return static_cast<int>(mm * 1000 + 0.5); }

std::string N(const char* prefix, int i) { return prefix + std::to_string(i); }

enum : int { kBold = 1, kBox = 2, kRight = 4 };

}  // namespace

std::string RowText(db::TDataSet& row, const char* field) {
  db::TField* f = row.FindField(field);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

double RowNumber(db::TDataSet& row, const char* field) {
  db::TField* f = row.FindField(field);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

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
  image->Clear();
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return;
  try {
    image->LoadFromFile(file);
  } catch (const std::exception&) {
    image->Clear();
  }
}

TLineReport::TLineReport(const std::string& name) {
  Report.Name = name;
  Report.PassSetting = 1;  // "Page n of m"
  lines_.FieldDefs.Add("DOC", db::TFieldType::ftString, 60);
  lines_.FieldDefs.Add("SEQ", db::TFieldType::ftInteger);
  lines_.FieldDefs.Add("H", db::TFieldType::ftFloat);
  lines_.FieldDefs.Add("PIC", db::TFieldType::ftString, 400);
  lines_.FieldDefs.Add("PL", db::TFieldType::ftFloat);
  lines_.FieldDefs.Add("PH", db::TFieldType::ftFloat);
  lines_.FieldDefs.Add("RULE", db::TFieldType::ftFloat);
  for (int i = 0; i < kCells; ++i) {
    lines_.FieldDefs.Add(N("T", i), db::TFieldType::ftMemo);
    lines_.FieldDefs.Add(N("L", i), db::TFieldType::ftFloat);
    lines_.FieldDefs.Add(N("W", i), db::TFieldType::ftFloat);
    lines_.FieldDefs.Add(N("F", i), db::TFieldType::ftInteger);
  }
  lines_.CreateDataSet();
  f_.Doc = &lines_.FieldByName("DOC");
  f_.Seq = &lines_.FieldByName("SEQ");
  f_.Height = &lines_.FieldByName("H");
  f_.Pic = &lines_.FieldByName("PIC");
  f_.PicLeft = &lines_.FieldByName("PL");
  f_.PicHeight = &lines_.FieldByName("PH");
  f_.Rule = &lines_.FieldByName("RULE");
  for (int i = 0; i < kCells; ++i) {
    f_.Text[i] = &lines_.FieldByName(N("T", i));
    f_.Left[i] = &lines_.FieldByName(N("L", i));
    f_.Width[i] = &lines_.FieldByName(N("W", i));
    f_.Flags[i] = &lines_.FieldByName(N("F", i));
  }
  Report.AddPipeline(&pipe_);
  Report.SetDataPipeline(&pipe_);

  rpt::TppGroup& group = Report.AddGroup("grpDocument", "DOC");
  group.NewPage = true;
  group.HeaderBand().mmHeight = 0;
  group.FooterBand().mmHeight = 0;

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
    auto& box = detail.Add<rpt::TppShape>(N("shpCell", i));
    box.mmHeight = Um(4.5);
    box.Visible = false;
  }
  auto& picture = detail.Add<rpt::TppImage>("imgLine");
  picture.Visible = false;
  auto& rule = detail.Add<rpt::TppLine>("linRule");
  rule.mmHeight = Um(0.5);
  rule.Visible = false;
  detail.BindEvent("BeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { OnDetail(); }));
  Report.BindEvent("OnStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { OnStartPage(); }));
}

int TLineReport::AddHeaderSlot(double left, double top, double width, double fontSize, bool bold, int align) {
  const int index = static_cast<int>(headerSlots_.size());
  auto& v = Report.HeaderBand().Add<rpt::TppVariable>(N("varHead", index));
  v.mmLeft = Um(left);
  v.mmTop = Um(top);
  v.mmWidth = Um(width);
  v.mmHeight = Um(fontSize * 0.5);
  v.Font.Size = fontSize;
  if (bold) v.Font.Style = rpt::fsBold;
  v.TextAlignment = align;
  headerSlots_.push_back(&v);
  return index;
}

void TLineReport::SetHeaderHeight(double mm) { Report.HeaderBand().mmHeight = Um(mm); }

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

void TLineReport::Clear() {
  lines_.EmptyTable();
  docs_.clear();
  seq_ = 0;
  lastPicture_.clear();
}

void TLineReport::BeginDocument(const std::string& key, std::vector<std::string> headerTexts,
                                const std::string& barData, const std::string& pictureFile) {
  // The group breaks on the key: two documents of one key still start their own pages.
  docs_.push_back({key + "#" + std::to_string(docs_.size()), std::move(headerTexts), barData, pictureFile});
}

void TLineReport::AddLine(const std::vector<TLineCell>& cells, double height, const std::string& pictureFile,
                          double pictureLeft, double pictureHeight) {
  if (docs_.empty()) BeginDocument("", {});
  lines_.Append();
  f_.Doc->SetAsString(docs_.back().Key);
  f_.Seq->SetAsInteger(++seq_);
  f_.Height->SetAsFloat(height);
  f_.Pic->SetAsString(pictureFile);
  f_.PicLeft->SetAsFloat(pictureLeft);
  f_.PicHeight->SetAsFloat(pictureHeight);
  f_.Rule->SetAsFloat(-1);
  for (int i = 0; i < kCells; ++i) {
    const bool used = i < static_cast<int>(cells.size());
    const TLineCell c = used ? cells[i] : TLineCell{};
    f_.Text[i]->SetAsString(c.Text);
    f_.Left[i]->SetAsFloat(c.Left);
    f_.Width[i]->SetAsFloat(used ? c.Width : 0);
    f_.Flags[i]->SetAsInteger((c.Bold ? kBold : 0) | (c.Box ? kBox : 0) | (c.Right ? kRight : 0));
  }
  lines_.Post();
}

void TLineReport::AddRule(double left, double height) {
  AddLine({}, height);
  lines_.Last();
  lines_.Edit();
  f_.Rule->SetAsFloat(left);
  lines_.Post();
}

void TLineReport::AddText(double left, double width, const std::string& text, bool bold) {
  AddLine({{left, width, text, bold}});
}

void TLineReport::AddNoteLines(double left, double width, const std::string& text) {
  std::string t = base::StringReplace(text, "\r\n", "\n", base::rfReplaceAll);
  if (base::Trim(t).empty()) return;
  size_t start = 0;
  while (start <= t.size()) {
    const size_t end = t.find('\n', start);
    AddText(left, width, t.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void TLineReport::AddBillNotes(bool parent, const std::string& parentNotes, bool revision,
                               const std::string& revisionNotes) {
  parent = parent && !base::Trim(parentNotes).empty();
  revision = revision && !base::Trim(revisionNotes).empty();
  if (!parent && !revision) return;
  AddText(0, 60, "BOM Notes", true);
  if (parent) {
    AddText(4, 60, "BOM Parent Notes", true);
    AddNoteLines(8, 185, parentNotes);
  }
  if (revision) {
    AddText(4, 60, "BOM Revision Notes", true);
    AddNoteLines(8, 185, revisionNotes);
  }
}

std::vector<std::string> TLineReport::DocumentTexts(const std::string& key) {
  std::vector<std::string> texts;
  for (const THeaderDoc& d : docs_) {
    if (d.Key.substr(0, d.Key.rfind('#')) != key) continue;
    for (const std::string& t : d.Texts)
      if (!t.empty()) texts.push_back(t);
    for (lines_.First(); !lines_.Eof(); lines_.Next()) {
      if (lines_.FieldByName("DOC").AsString() != d.Key) continue;
      for (int i = 0; i < kCells; ++i) {
        const std::string t = lines_.FieldByName(N("T", i)).AsString();
        if (!t.empty()) texts.push_back(t);
      }
    }
  }
  return texts;
}

void TLineReport::OnDetail() {
  rpt::TppDetailBand& band = Report.DetailBand();
  band.mmHeight = Um(f_.Height->AsFloat());
  for (int i = 0; i < kCells; ++i) {
    auto* text = dynamic_cast<rpt::TppDBText*>(band.Components()[2 * i].get());
    auto* box = dynamic_cast<rpt::TppShape*>(band.Components()[2 * i + 1].get());
    const double width = f_.Width[i]->AsFloat();
    const int flags = f_.Flags[i]->AsInteger();
    const int left = Um(f_.Left[i]->AsFloat());
    text->Visible = width > 0 && !(flags & kBox);
    text->mmLeft = left;
    text->mmWidth = Um(width);
    // A cell given more than one line's height wraps within it (a long component description).
    text->WordWrap = band.mmHeight >= Um(7);
    text->mmHeight = std::max(Um(4), band.mmHeight - Um(0.2));
    text->Font.Style = (flags & kBold) ? unsigned{rpt::fsBold} : 0u;
    text->TextAlignment = (flags & kRight) ? 2 : 0;
    box->Visible = width > 0 && (flags & kBox);
    box->mmLeft = left;
    box->mmWidth = Um(width);
  }
  auto* picture = band.Components()[2 * kCells].get();
  const std::string file = f_.Pic->AsString();
  picture->Visible = !file.empty();
  if (!file.empty()) {
    picture->mmLeft = Um(f_.PicLeft->AsFloat());
    picture->mmHeight = Um(f_.PicHeight->AsFloat());
    picture->mmWidth = picture->mmHeight;
    if (file != lastPicture_) LoadPictureOrClear(picture, file);
    lastPicture_ = file;
  }
  auto* rule = band.Components()[2 * kCells + 1].get();
  const double ruleLeft = f_.Rule->AsFloat();
  rule->Visible = ruleLeft >= 0;
  if (ruleLeft >= 0) {
    rule->mmLeft = Um(ruleLeft);
    rule->mmWidth = std::max(0, Um(200) - rule->mmLeft);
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
  if (!paperName.empty()) Report.PrintSetup.SetPaperName(paperName);
  lines_.First();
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
    Put<rpt::TppSystemVariable>(band, name, right - 55, top, 55).VarType = static_cast<int>(type);
    top += 5;
  }
}

void ShadeAlternateLines(rpt::TppBand& detail, int width, int& line) {
  constexpr rpt::TColor kLightGrey = 0xEEEEEE;
  auto& shade = coreui::layout::Put<rpt::TppShape>(detail, "ppShade", 0, 0, width);
  shade.mmHeight = detail.mmHeight;
  shade.Pen.Style = 5;
  line = 0;
  shade.BindEvent("BeforePrint", rpt::TppNotifyEvent([&line](rpt::TppPersistent& sender) {
                    static_cast<rpt::TppShape&>(sender).Brush.Color = line++ % 2 == 0 ? rpt::clWhite : kLightGrey;
                  }));
}

namespace {
void AlignNumber(rpt::TppCustomText& text, const TListingColumn& column) {
  if (column.Mask.empty()) return;
  text.DisplayFormat = column.Mask;
  text.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
}
}  // namespace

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
    if (!c.Mask.empty()) l.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
}

std::vector<rpt::TppDBText*> AddColumnFields(rpt::TppBand& band, rpt::TppDBPipeline& pipe,
                                             const std::vector<TListingColumn>& columns, const std::string& prefix) {
  std::vector<rpt::TppDBText*> fields;
  for (const TListingColumn& c : columns) {
    auto& t = coreui::layout::Field(band, prefix + c.Field, pipe, c.Field, c.Left, 0, c.Width);
    t.Visible = c.Visible;
    AlignNumber(t, c);
    fields.push_back(&t);
  }
  return fields;
}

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
