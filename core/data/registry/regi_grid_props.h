/*
 * Describes grid, column and print settings as published properties, so that a
 * property-by-property copy can move them between a control and a registry set. The live views
 * refer to a control, or reach a font through two callbacks, and own nothing of what they show.
 * The property sets hold plain values and own their nested sets through unique_ptr members that
 * start out null. For a grid, the grid set owns the column list, the list makes items and an item
 * makes its column properties; the print sets form a tree under TRegiPropsRepLink.
 */
#pragma once
// Registry property sets of data grids and of grid print settings. The grid itself publishes nothing, so it
// is reached through live views (TDxGridLive, TDxGridColumnLive) whose published properties read and write
// the grid: a set copies from a view of a grid and back onto it property by property.
#include <functional>
#include <memory>
#include <string>

#include "core/data/registry/vyx_regi_props.h"
#include "platform/ui/model/control.h"

namespace ui {
// Forward declarations are enough here, because the grid and its columns are used only by
// reference.
class TDBGrid;
class TGridColumn;
}  // namespace ui

namespace core {

// A control font as published properties (Color, Name, Size, Style), written back on each change.
class TFontLive : public base::TPersistent {
 public:
  // Both callbacks are kept for the life of the object, so whatever they capture must outlive it.
  TFontLive(std::function<ui::TFont()> get, std::function<void(const ui::TFont&)> set)
      : get_(std::move(get)), set_(std::move(set)) {}
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // Accepts any persistent object, not just another TFontLive, since the copy goes by published
  // properties.
  void Assign(const base::TPersistent& source) override { CopyPublishedProps(&source, this, nullptr); }
  // Returns a copy, so a change to the result reaches the owner of the font only through Set.
  ui::TFont Get() const { return get_(); }
  void Set(const ui::TFont& font) { set_(font); }

 private:
  std::function<ui::TFont()> get_;
  std::function<void(const ui::TFont&)> set_;
};

// Bit sets standing for the grid's option flags.
enum TDxGridOption : unsigned {
  // Each flag is a single bit, so flags combine by OR: egoEditing with egoIndicator gives 1 + 8 =
  // 9. The next free bit is 128.
  egoEditing = 1, egoAllowSort = 2, egoMultiSort = 4, egoIndicator = 8, egoAutoWidth = 16, egoIncSearch = 32,
  egoMultiSelect = 64
};
// Numbered independently of TDxGridOption: 1 is egoFilterRow here and egoEditing there, so the two
// sets must stay in separate variables.
enum TDxGridOptionEx : unsigned { egoFilterRow = 1, egoGroupFooters = 2 };

// A data grid as published properties.
class TDxGridLive : public base::TPersistent {
 public:
  // Keeps a reference to the grid, which must therefore outlive the view.
  explicit TDxGridLive(ui::TDBGrid& grid);
  ~TDxGridLive() override;
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // A const view still hands out a grid that can be changed, as the stored reference is not const.
  ui::TDBGrid& Grid() const { return grid_; }
  // Dereferences font_ without a test, so font_ has to stay set for the life of the view; the
  // returned reference ends with the view.
  TFontLive& FontView() const { return *font_; }

 private:
  ui::TDBGrid& grid_;
  std::unique_ptr<TFontLive> font_;
};

// A grid column as published properties; ColIndex is its position.
class TDxGridColumnLive : public base::TPersistent {
 public:
  // Stores the reference only, so the view must be dropped before its column is destroyed.
  explicit TDxGridColumnLive(ui::TGridColumn& column) : column_(column) {}
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  ui::TGridColumn& Column() const { return column_; }

 private:
  ui::TGridColumn& column_;
};

class TDxGridColRegiProps : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::string Caption;
  // Null until a font set is assigned, so it needs a test before use.
  std::unique_ptr<TVyxRegiFont> Font;
  bool Visible = true;
  int ColIndex = 0;
  int Width = 0;
  int Sorted = 0;  // none, ascending, descending
  // Starts at -1, which keeps an unset value apart from index 0.
  int GroupIndex = -1;
  int SummaryFooterType = 0;
  int HeaderAlignment = 0;
  int Alignment = 0;
};

// Second step in building a column entry: TDxGridColList::NewItem makes the item, and the item
// makes its own TDxGridColRegiProps through CreateItemProps.
class TDxGridColItem : public TVyxRegiListItem {
 public:
  std::unique_ptr<TVyxRegiProps> CreateItemProps() const override { return std::make_unique<TDxGridColRegiProps>(); }
};

// The columns of a grid, one item per column named after its upper-cased field name.
class TDxGridColList : public TVyxRegiPropList {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<TVyxRegiListItem> NewItem() const override { return std::make_unique<TDxGridColItem>(); }
  // From a grid: items follow the grid's columns (new columns added, vanished ones dropped).
  void CopyFrom(const base::TPersistent* source) override;
  // Onto a grid: each item onto the column of its field name, in list order, in one batch update.
  void CopyTo(base::TPersistent* dest) const override;
};

class TRegiPropsDxGrid : public TVyxRegiProps {
 public:
  // Done in the constructor so that the setting already holds before the first copy or load.
  TRegiPropsDxGrid() { SetPruneUnwritten(true); }
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  void CopyFrom(const base::TPersistent* source) override;
  void CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const override;
  // Takes the grid itself, whereas CopyFrom takes a persistent object such as a view of the grid.
  void CopyFromGrid(ui::TDBGrid& grid);
  void CopyToGrid(ui::TDBGrid& grid) const;

  bool ShowGroupPanel = false, ShowHeader = true, ShowSummaryFooter = false, ShowGrid = true;
  std::unique_ptr<TVyxRegiFont> HeaderFont, Font;
  uint32_t HeaderColor = 0, Color = 0;
  // All TDxGridOption flags together make 127 and both TDxGridOptionEx flags make 3, so the
  // unsigned masks fit these signed integers.
  int Options = 0, OptionsEx = 0;
  std::unique_ptr<TDxGridColList> DxGridColList;
};

// ---- print settings of a grid print link ----

class TRegiPropsRepLinkOptions : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Options = 0, PreviewLineCount = 0, DrawMode = 0;
};

class TRegiPropsRepLinkColors : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  bool Transparent = false;
  uint32_t Color = 0, EvenColor = 0, PreviewColor = 0, BandColor = 0, HeaderColor = 0, GridLineColor = 0,
           GroupNodeColor = 0, RowFooterColor = 0;
};

class TRegiPropsRepLinkFonts : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // Nine separate objects, each null until assigned; assigning Font does not fill in the others.
  std::unique_ptr<TVyxRegiFont> BandFont, Font, OddFont, EvenFont, GroupNodeFont, FooterFont, HeaderFont, PreviewFont,
      RowFooterFont;
};

class TRegiPropsRepLinkBehaviors : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  bool BandsOnEveryPage = false, HeadersOnEveryPage = false, FootersOnEveryPage = false, OnlySelected = false,
       ExtendedSelect = false, AutoNodesExpand = false;
  int ExpandLevel = 0;
};

class TRegiPropsDxReportTitle : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  bool AdjustOnReportScale = false;
  uint32_t Color = 0;
  std::unique_ptr<TVyxRegiFont> Font;
  int Mode = 0;
  std::string Text;
  int TextAlignX = 0, TextAlignY = 0;
  bool Transparent = false;
};

class TRegiPropsDxPrntrPgBackground : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  uint32_t BkColor = 0;
};

class TRegiPropsDxPrntrPgPage : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int DMPaper = 0;
  // A nested set rather than two integers, so unlike the numbers around it the size can be absent.
  std::unique_ptr<TVyxRegiPoint> PageSize;
  int PaperSource = 0, Orientation = 0, PageOrder = 0;
  bool GrayShading = false;
};

class TRegiPropsDxPrntrPgMargins : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<TVyxRegiRect> Margins, MinMargins;
  bool CenterOnPageH = false, CenterOnPageV = false;
};

class TRegiPropsDxPrntrPg3Text : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int CenterTextAlignY = 0;
  // The titles are held by value and can have several lines; they need no null test, unlike Font
  // and Background.
  base::TStrings CenterTitle;
  std::unique_ptr<TVyxRegiFont> Font;
  int LeftTextAlignY = 0;
  base::TStrings LeftTitle;
  int RightTextAlignY = 0;
  base::TStrings RightTitle;
  std::unique_ptr<TRegiPropsDxPrntrPgBackground> Background;
};

class TRegiPropsDxPrntrPgHeaderFooter : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  int Header = 0, Footer = 0;
  // Header and footer share a class but not an object, so changing one leaves the other alone.
  std::unique_ptr<TRegiPropsDxPrntrPg3Text> PageHeader, PageFooter;
  bool ReverseTitlesOnEvenPages = false;
};

class TRegiPropsDxPrntrPgScaling : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // The defaults are 100, 1 and 1, so setting these fields to zero does not restore a default
  // object.
  int ScaleMode = 0, ScaleFactor = 100, FitToPagesByTall = 1, FitToPagesByWide = 1;
};

class TRegiPropsDxPrinterPage : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  // Covers the page, while TRegiPropsDxPrntrPg3Text has a Background of its own for a header or
  // footer.
  std::unique_ptr<TRegiPropsDxPrntrPgBackground> Background;
  std::unique_ptr<TRegiPropsDxPrntrPgPage> PageSettings;
  std::unique_ptr<TRegiPropsDxPrntrPgMargins> MarginSettings;
  std::unique_ptr<TRegiPropsDxPrntrPgHeaderFooter> HeaderFooterSettings;
  std::unique_ptr<TRegiPropsDxPrntrPgScaling> ScalingSettings;
};

// Root of the print settings; destroying it frees the whole tree. On a path such as
// PrinterSettings, HeaderFooterSettings, PageHeader, Background each pointer can be null and needs
// its own test.
class TRegiPropsRepLink : public TVyxRegiProps {
 public:
  static const base::TClassInfo& StaticClassInfo();
  const base::TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
  std::unique_ptr<TRegiPropsRepLinkOptions> OptionSettings;
  std::unique_ptr<TRegiPropsRepLinkColors> ColorSettings;
  std::unique_ptr<TRegiPropsRepLinkFonts> FontSettings;
  std::unique_ptr<TRegiPropsRepLinkBehaviors> BehaviorSettings;
  std::unique_ptr<TRegiPropsDxReportTitle> TitleSettings;
  std::unique_ptr<TRegiPropsDxPrinterPage> PrinterSettings;
};

}  // namespace core
