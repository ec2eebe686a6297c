#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/report/draw_page.h"
#include "platform/report/persistent.h"

namespace rpt {

class TppBand;
class TppChildReport;
class TppDBPipeline;
class TppGroup;

// Lengths are kept as the template keeps them: whole thousandths of a millimetre ("mmLeft = 2646" is 2.646 mm).
inline double MicronsToMm(int microns) { return microns / 1000.0; }
inline int MmToMicrons(double mm) { return static_cast<int>(mm * 1000.0 + (mm < 0 ? -0.5 : 0.5)); }

// A printable object placed in a band or region. Its user name is the one shown to users and scripts; its
// component name heads its object block in the template.
class TppComponent : public TppPersistent {
 public:
  std::string UserName;
  int mmLeft = 0, mmTop = 0, mmWidth = 0, mmHeight = 0;
  bool Visible = true;
  bool Transparent = true;
  TColor Color = clWhite;
  bool Stretch = false;
  bool ShiftWithParent = false;
  std::string ShiftRelativeTo;  // the component name of a stretching sibling above
  bool ReprintOnOverFlow = false;
  bool KeepTogether = false;

  TppPersistent* Parent = nullptr;  // the band or region
  TppBand* Band() const;
  TppCustomReport* Report() const override;

  void DefineProperties(TppPropertyList& props) override;
  // Whether the component is a text kind (label, data text, variable ...).
  virtual bool IsText() const { return false; }
  // Fired by the engine just before the component is printed (OnPrint and BeforePrint) and after it.
  void DoBeforePrint();
  void DoAfterPrint();
};

enum class TppBorderStyle { None };

// What text components share: a font, an alignment, word wrapping, a display format for values.
class TppCustomText : public TppComponent {
 public:
  TppFont Font;
  int TextAlignment = 0;  // TppTextAlignment
  bool AutoSize = false;
  bool WordWrap = false;
  std::string DisplayFormat;
  bool BlankWhenZero = false;

  bool IsText() const override { return true; }
  void DefineProperties(TppPropertyList& props) override;
  TppTextAlignment Alignment() const { return static_cast<TppTextAlignment>(TextAlignment); }
  // The text as it prints now, after formatting and the OnFormat and OnGetText events.
  virtual std::string Text();
  // The value behind the text (Null for labels).
  virtual base::Variant Value() { return base::Variant::Null(); }
  virtual TppDataType ValueType() { return TppDataType::dtString; }

 protected:
  std::string FormatForPrint(const base::Variant& value, TppDataType type);
  std::string ApplyGetText(std::string text);
};

class TppLabel : public TppCustomText {
 public:
  std::string Caption;
  std::string ClassName() const override { return "TppLabel"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override { return ApplyGetText(Caption); }
};

// Components bound to a field of a data pipeline.
class TppDataAware {
 public:
  std::string DataPipelineName;
  std::string DataField;
  TppDBPipeline* DataPipeline = nullptr;  // resolved by name before printing, or set by code
  void SetDataPipeline(TppDBPipeline* pipeline);
  TppDBPipeline* Pipeline(const TppComponent& self) const;  // the own pipeline, else the report's
};

class TppDBText : public TppCustomText, public TppDataAware {
 public:
  bool SuppressRepeatedValues = false;
  std::string ResetGroup;
  std::string ClassName() const override { return "TppDBText"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  base::Variant Value() override;
  base::Variant FieldValue() { return Value(); }
  TppDataType ValueType() override;

 private:
  // The value and its type from one look-up of the pipeline and the field: printing asks for both every value.
  base::Variant ValueAndType(TppDataType& type);
};

enum class TppVarType { vtPrintDateTime, vtDate, vtDateTime, vtTime, vtPageCount, vtPageNo, vtPageNoDesc, vtPageSet,
                        vtPageSetDesc, vtDocumentName };

class TppSystemVariable : public TppCustomText {
 public:
  int VarType = 0;  // TppVarType
  std::string ClassName() const override { return "TppSystemVariable"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  bool NeedsPageCount() const;
};

// When a variable calculates and when it starts again from its initial value.
enum class TppCalcType { veTraversal, veReportStart, vePageStart, vePageEnd, veGroupStart, veGroupEnd, veReportEnd,
                         veDataPipelineTraversal };

class TppVariable : public TppCustomText {
 public:
  int DataType = 0;  // TppDataType, default dtString
  int CalcType = 0;  // TppCalcType
  int ResetType = 1;  // TppCalcType, default veReportStart
  std::string CalcComponent;   // the group or pipeline of veGroup.../veDataPipelineTraversal
  std::string ResetComponent;  // the group of a group reset
  int CalcOrder = 0;
  bool LookAhead = false;

  std::string ClassName() const override { return "TppVariable"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  base::Variant Value() override { return value_; }
  TppDataType ValueType() override { return static_cast<TppDataType>(DataType); }
  void SetValue(const base::Variant& v) { value_ = v; }
  void Reset();
  // Runs the calculation event with the current value; what the handler leaves is the new value.
  void Calculate();

 private:
  base::Variant value_;
};

enum class TppDBCalcType { dcSum, dcCount, dcMin, dcMax, dcAverage };

class TppDBCalc : public TppCustomText, public TppDataAware {
 public:
  int DBCalcType = 0;
  std::string ResetGroup;
  bool LookAhead = false;
  std::string ClassName() const override { return "TppDBCalc"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  base::Variant Value() override;
  void SetValue(const base::Variant& v);
  TppDataType ValueType() override { return TppDataType::dtDouble; }
  void Reset();
  void Accumulate();

 private:
  double sum_ = 0, min_ = 0, max_ = 0;
  long count_ = 0;
  bool override_ = false;
  base::Variant overrideValue_;
};

class TppMemo : public TppCustomText {
 public:
  TppMemo() { WordWrap = true; }
  std::vector<std::string> Lines;
  bool CharWrap = false;
  bool ForceJustifyLastLine = false;
  std::vector<std::string> TabStopPositions;  // millimetres
  int mmBottomOffset = 0, mmOverFlowOffset = 0;
  std::string ClassName() const override { return "TppMemo"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  std::vector<double> TabStopsMm() const;
};

class TppDBMemo : public TppMemo, public TppDataAware {
 public:
  bool AutoDisplay = true;
  std::string ClassName() const override { return "TppDBMemo"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
  base::Variant Value() override;
};

// Rich text (HTML or RTF) prints as its plain text (formatting runs are not drawn).
class TppRichText : public TppCustomText {
 public:
  TppRichText() { WordWrap = true; }
  std::string RichText;
  bool MailMerge = false;
  std::string ClassName() const override { return "TppRichText"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
};

class TppDBRichText : public TppRichText, public TppDataAware {
 public:
  std::string ClassName() const override { return "TppDBRichText"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string Text() override;
};

std::string RtfToPlainText(std::string_view rtf);
// The text of a rich-text value: HTML (as the HTML editor gives it), RTF, or plain text as it stands.
std::string RichTextToPlainText(const std::string& text);

class TppImage : public TppComponent {
 public:
  bool AutoSize = false, Center = false, MaintainAspectRatio = true, DirectDraw = false;
  TppImage() { Stretch = false; }
  std::string ClassName() const override { return "TppImage"; }
  void DefineProperties(TppPropertyList& props) override;
  // Pictures from code: a JPEG or PNG file (raises ERptError when it is neither) or its bytes.
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::string bytes);
  void Clear() { picture_.reset(); }
  virtual std::shared_ptr<const TImageData> Picture() { return picture_; }

 private:
  std::shared_ptr<const TImageData> picture_;
  std::string pictureData_;  // the template's Picture.Data form
  friend class TppImagePictureAccess;
};

class TppDBImage : public TppImage, public TppDataAware {
 public:
  std::string GraphicType = "JPEG";
  std::string ClassName() const override { return "TppDBImage"; }
  void DefineProperties(TppPropertyList& props) override;
  std::shared_ptr<const TImageData> Picture() override;

 private:
  std::string lastBytes_;
  std::shared_ptr<const TImageData> lastPicture_;
};

struct TppPen {
  TColor Color = clBlack;
  int Style = 0;  // TppPenStyle
  int Width = 1;  // pixels at 96 per inch
  std::string Mode = "pmCopy";
};

struct TppBrush {
  TColor Color = clWhite;
  int Style = 0;  // 0 bsSolid, 1 bsClear
};

class TppShape : public TppComponent {
 public:
  int Shape = 0;  // TppShapeType
  TppPen Pen;
  TppBrush Brush;
  bool ParentHeight = false, ParentWidth = false, StretchWithParent = false;
  std::string ClassName() const override { return "TppShape"; }
  void DefineProperties(TppPropertyList& props) override;
};

enum class TppLinePosition { lpTop, lpBottom, lpLeft, lpRight };

class TppLine : public TppComponent {
 public:
  int Position = 0;  // TppLinePosition
  TppPen Pen;
  double Weight = 0.75;  // points
  int Style = 0;  // 0 lsSingle, 1 lsDouble
  bool ParentHeight = false, ParentWidth = false, StretchWithParent = false;
  std::string ClassName() const override { return "TppLine"; }
  void DefineProperties(TppPropertyList& props) override;
};

enum class TppBarCodeType { bcCode39 };

class TppBarCode : public TppComponent {
 public:
  int BarCodeType = 0;
  std::string Data;
  std::string AddOnCode;
  int Alignment = 0;  // TppTextAlignment of the bars in the box
  bool AutoEncode = false, AutoSize = true, AutoSizeFont = true, BearerBars = false, CalcCheckDigit = false;
  bool PrintHumanReadable = true;
  TColor BarColor = clBlack;
  int mmBarWidth = 254;         // the narrow bar
  int mmWideBarRatio = 76200;   // wide to narrow as thousandths of a millimetre per inch: 76200 is 3 : 1
  int Orientation = 0;
  TppFont Font;
  std::string ClassName() const override { return "TppBarCode"; }
  void DefineProperties(TppPropertyList& props) override;
  virtual std::string BarData() { return Data; }
  double WideRatio() const { return mmWideBarRatio / 25400.0; }
};

class TppDBBarCode : public TppBarCode, public TppDataAware {
 public:
  std::string ClassName() const override { return "TppDBBarCode"; }
  void DefineProperties(TppPropertyList& props) override;
  std::string BarData() override;
};

// The components a band or region holds, in print order; it owns them and sets their parent.
class TppComponentList {
 public:
  const std::vector<std::unique_ptr<TppComponent>>& Items() const { return items_; }
  std::vector<TppPersistent*> Persistents() const;
  TppComponent& Add(TppPersistent* parent, std::unique_ptr<TppComponent> c);
  std::unique_ptr<TppComponent> Remove(TppComponent& c);

 private:
  std::vector<std::unique_ptr<TppComponent>> items_;
};

// A frame holding components that print and stretch together.
class TppRegion : public TppComponent {
 public:
  std::string Caption;
  TppPen Pen;
  TppBrush Brush;
  int mmBottomOffset = 0, mmOverFlowOffset = 0;
  bool ParentHeight = false, ParentWidth = false, StretchWithParent = false;
  TppRegion() { Pen.Style = static_cast<int>(TppPenStyle::psClear); Brush.Style = 1; }
  std::string ClassName() const override { return "TppRegion"; }
  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  const std::vector<std::unique_ptr<TppComponent>>& Components() const { return objects_.Items(); }
  TppComponent& Add(std::unique_ptr<TppComponent> c) { return objects_.Add(this, std::move(c)); }
  std::unique_ptr<TppComponent> Remove(TppComponent& c) { return objects_.Remove(c); }

 private:
  TppComponentList objects_;
};

enum class TppPrintBehavior { pbChild, pbSection, pbFixed };

// A report inside a band: child sub-reports flow in place once per row of the band; section sub-reports start on
// a new page and print with their own page header and footer.
class TppSubReport : public TppComponent {
 public:
  TppSubReport();
  ~TppSubReport() override;
  int PrintBehavior = 0;  // TppPrintBehavior
  bool ParentPrinterSetup = true, ResetPageNo = false, TraverseAllData = false, NewPrintJob = false;
  std::string ClassName() const override { return "TppSubReport"; }
  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  TppChildReport& ChildReport() const { return *report_; }
  void SetChildReport(std::unique_ptr<TppChildReport> report);

 private:
  std::unique_ptr<TppChildReport> report_;
};

// Components by class name, for templates and the designer.
std::unique_ptr<TppComponent> CreateComponent(const std::string& className);
bool IsComponentClass(const std::string& className);
std::vector<std::string> ComponentClassNames();

}  // namespace rpt
