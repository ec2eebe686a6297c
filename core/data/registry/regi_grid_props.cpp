/*
 * Lets the settings of a data grid and of its printed reports be copied and stored by property
 * name. Live views wrap a grid, its font or one column and offer their state as named properties;
 * the property sets register fields under matching names and hold the values between screen and
 * registry. Reading a grid goes through TRegiPropsDxGrid::CopyFrom, which fills the column list
 * first and then the grid-wide values, and CopyToFiltered takes the same path back. Columns are
 * matched by field name, not by position. The print sets at the end only register their properties
 * and nest into one another.
 */
#include "core/data/registry/regi_grid_props.h"

#include <vector>

#include "platform/base/strings.h"
#include "platform/ui/grids/grid.h"

namespace core {

using base::TClassInfo;
using base::TPropListBuilder;
using base::TTypeKind;

namespace {

// Begins the class description of a property set: TVyxRegiProps as parent, an empty property list
// for the caller to fill, and a factory, for which T needs a default constructor.
template <class T>
TClassInfo SetClassInfo(const char* name) {
  return TClassInfo{name, &TVyxRegiProps::StaticClassInfo(), {}, [] { return std::make_unique<T>(); }};
}

// A column's flags and the grid's option set, bit by bit.
struct OptionBit {
  unsigned bit;
  std::function<bool(const ui::TDBGrid&)> get;
  std::function<void(ui::TDBGrid&, bool)> set;
};

const std::vector<OptionBit>& GridOptions() {
  // The egoEditing entry is inverted: the bit is set when ReadOnly is false, and writing a cleared
  // bit makes the grid read-only. The other entries map straight to their flag.
  static const std::vector<OptionBit> bits = {
      {egoEditing, [](const ui::TDBGrid& g) { return !g.ReadOnly; }, [](ui::TDBGrid& g, bool v) { g.ReadOnly = !v; }},
      {egoAllowSort, [](const ui::TDBGrid& g) { return g.AllowSort; }, [](ui::TDBGrid& g, bool v) { g.AllowSort = v; }},
      {egoMultiSort, [](const ui::TDBGrid& g) { return g.MultiSort; }, [](ui::TDBGrid& g, bool v) { g.MultiSort = v; }},
      {egoIndicator, [](const ui::TDBGrid& g) { return g.ShowIndicator; },
       [](ui::TDBGrid& g, bool v) { g.ShowIndicator = v; }},
      {egoAutoWidth, [](const ui::TDBGrid& g) { return g.AutoWidth; }, [](ui::TDBGrid& g, bool v) { g.AutoWidth = v; }},
      {egoIncSearch, [](const ui::TDBGrid& g) { return g.IncSearch; }, [](ui::TDBGrid& g, bool v) { g.IncSearch = v; }},
      {egoMultiSelect, [](const ui::TDBGrid& g) { return g.MultiSelect; },
       [](ui::TDBGrid& g, bool v) { g.MultiSelect = v; }},
  };
  return bits;
}

const std::vector<OptionBit>& GridOptionsEx() {
  // These bits travel in the separate OptionsEx property, so their masks have to be distinct only
  // among themselves, not from those in GridOptions.
  static const std::vector<OptionBit> bits = {
      {egoFilterRow, [](const ui::TDBGrid& g) { return g.FilterRowVisible(); },
       [](ui::TDBGrid& g, bool v) { g.SetFilterRowVisible(v); }},
      {egoGroupFooters, [](const ui::TDBGrid& g) { return g.ShowGroupFooters; },
       [](ui::TDBGrid& g, bool v) { g.ShowGroupFooters = v; }},
  };
  return bits;
}

// Builds the option number from the grid's current state. With two entries whose masks are 1 and
// 4, both switched on, the result is 5; with no option on it is 0.
int64_t ReadBits(const ui::TDBGrid& grid, const std::vector<OptionBit>& bits) {
  int64_t value = 0;
  for (const OptionBit& b : bits)
    if (b.get(grid)) value |= b.bit;
  return value;
}

// Writes every option in the table, not just those switched on: a cleared bit turns its option
// off. Bits in the value that have no table entry are ignored, and the next ReadBits will not
// return them.
void WriteBits(ui::TDBGrid& grid, const std::vector<OptionBit>& bits, int64_t value) {
  for (const OptionBit& b : bits) b.set(grid, (value & b.bit) != 0);
}

}  // namespace

// ---- live views ---------------------------------------------------------------------------------

const TClassInfo& TFontLive::StaticClassInfo() {
  static const TClassInfo info = [] {
    // The factory is null because a live view needs accessors to an existing font and cannot be
    // created from its class description alone. The static is filled once, on the first call,
    // through the lambda, so the builder can work on i before the result becomes const.
    TClassInfo i{"TFont", &base::TPersistent::StaticClassInfo(), {}, nullptr};
    TPropListBuilder<TFontLive>(i)
        .OrdFn("Color", TTypeKind::tkInteger, [](const TFontLive& f) { return static_cast<int64_t>(f.Get().Color); },
               [](TFontLive& f, int64_t v) {
                 // The font is reachable only as a whole value, so each setter reads it, changes
                 // one attribute and writes it back. Starting from a new ui::TFont instead would
                 // reset the other attributes.
                 ui::TFont font = f.Get();
                 font.Color = static_cast<ui::TColor>(v);
                 f.Set(font);
               })
        .StrFn("Name", [](const TFontLive& f) { return f.Get().Name; },
               [](TFontLive& f, const std::string& v) {
                 ui::TFont font = f.Get();
                 font.Name = v;
                 f.Set(font);
               })
        .OrdFn("Size", TTypeKind::tkInteger, [](const TFontLive& f) { return static_cast<int64_t>(f.Get().Size); },
               [](TFontLive& f, int64_t v) {
                 ui::TFont font = f.Get();
                 font.Size = static_cast<int>(v);
                 f.Set(font);
               })
        .OrdFn("Style", TTypeKind::tkSet, [](const TFontLive& f) { return static_cast<int64_t>(f.Get().Style); },
               [](TFontLive& f, int64_t v) {
                 ui::TFont font = f.Get();
                 font.Style = static_cast<ui::TFontStyles>(v);
                 f.Set(font);
               });
    return i;
  }();
  return info;
}

// The lambdas capture the reference parameter by reference, which binds them to the grid itself,
// so they stay usable after the constructor returns. The grid must outlive this view.
TDxGridLive::TDxGridLive(ui::TDBGrid& grid)
    : grid_(grid),
      font_(std::make_unique<TFontLive>([&grid] { return grid.Font(); },
                                        [&grid](const ui::TFont& f) { grid.SetFont(f); })) {}

TDxGridLive::~TDxGridLive() = default;

const TClassInfo& TDxGridLive::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TdxDBGrid", &base::TPersistent::StaticClassInfo(), {}, nullptr};
    // Makes a getter and setter pair from a pointer to a bool member, so a plain flag can be
    // registered as an ordinal. Reading gives 1 or 0, and writing takes any number other than 0 as
    // true.
    auto flag = [](bool ui::TDBGrid::*member) {
      return std::pair{std::function<int64_t(const TDxGridLive&)>(
                           [member](const TDxGridLive& g) -> int64_t { return g.Grid().*member ? 1 : 0; }),
                       std::function<void(TDxGridLive&, int64_t)>(
                           [member](TDxGridLive& g, int64_t v) { g.Grid().*member = v != 0; })};
    };
    auto [groupGet, groupSet] = flag(&ui::TDBGrid::ShowGroupPanel);
    auto [headerGet, headerSet] = flag(&ui::TDBGrid::ShowHeader);
    auto [footerGet, footerSet] = flag(&ui::TDBGrid::ShowFooter);
    // These names match those registered by TRegiPropsDxGrid, so a rename has to be made on both
    // sides. ShowGrid, HeaderFont, HeaderColor and DxGridColList exist only in the set and have no
    // counterpart here.
    TPropListBuilder<TDxGridLive>(i)
        .OrdFn("ShowGroupPanel", TTypeKind::tkEnumeration, groupGet, groupSet)
        .OrdFn("ShowHeader", TTypeKind::tkEnumeration, headerGet, headerSet)
        .OrdFn("ShowSummaryFooter", TTypeKind::tkEnumeration, footerGet, footerSet)
        .ObjFn("Font", &TVyxRegiFont::StaticClassInfo, [](const TDxGridLive& g) { return &g.FontView(); })
        .OrdFn("Color", TTypeKind::tkInteger, [](const TDxGridLive& g) { return static_cast<int64_t>(g.Grid().Color()); },
               [](TDxGridLive& g, int64_t v) { g.Grid().SetColor(static_cast<ui::TColor>(v)); })
        .OrdFn("Options", TTypeKind::tkSet, [](const TDxGridLive& g) { return ReadBits(g.Grid(), GridOptions()); },
               [](TDxGridLive& g, int64_t v) { WriteBits(g.Grid(), GridOptions(), v); })
        .OrdFn("OptionsEx", TTypeKind::tkSet, [](const TDxGridLive& g) { return ReadBits(g.Grid(), GridOptionsEx()); },
               [](TDxGridLive& g, int64_t v) { WriteBits(g.Grid(), GridOptionsEx(), v); });
    return i;
  }();
  return info;
}

const TClassInfo& TDxGridColumnLive::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i{"TdxDBTreeListColumn", &base::TPersistent::StaticClassInfo(), {}, nullptr};
    using C = TDxGridColumnLive;
    // Sort order, footer kind and alignments pass through as the numbers of their enumerators, so
    // reordering those enumerations would change what a number already held in a set means.
    TPropListBuilder<C>(i)
        .StrFn("Caption", [](const C& c) { return c.Column().Caption(); },
               [](C& c, const std::string& v) { c.Column().SetCaption(v); })
        .OrdFn("Visible", TTypeKind::tkEnumeration, [](const C& c) -> int64_t { return c.Column().Visible() ? 1 : 0; },
               [](C& c, int64_t v) { c.Column().SetVisible(v != 0); })
        .OrdFn("ColIndex", TTypeKind::tkInteger, [](const C& c) -> int64_t { return c.Column().Index(); },
               [](C& c, int64_t v) { c.Column().SetIndex(static_cast<int>(v)); })
        .OrdFn("Width", TTypeKind::tkInteger, [](const C& c) -> int64_t { return c.Column().Width(); },
               [](C& c, int64_t v) { c.Column().SetWidth(static_cast<int>(v)); })
        .OrdFn("Sorted", TTypeKind::tkEnumeration,
               [](const C& c) -> int64_t { return static_cast<int64_t>(c.Column().SortOrder()); },
               [](C& c, int64_t v) { c.Column().SetSortOrder(static_cast<ui::TSortOrder>(v)); })
        .OrdFn("GroupIndex", TTypeKind::tkInteger, [](const C& c) -> int64_t { return c.Column().GroupIndex(); },
               [](C& c, int64_t v) { c.Column().SetGroupIndex(static_cast<int>(v)); })
        .OrdFn("SummaryFooterType", TTypeKind::tkEnumeration,
               [](const C& c) -> int64_t { return static_cast<int64_t>(c.Column().FooterKind); },
               [](C& c, int64_t v) {
                 // FooterKind is a plain field, unlike the caption or width, which have setter
                 // methods, so the column has to be told of the change by the call that follows.
                 // The two alignment setters below do the same.
                 c.Column().FooterKind = static_cast<ui::TSummaryKind>(v);
                 c.Column().PropertiesChanged();
               })
        .OrdFn("HeaderAlignment", TTypeKind::tkEnumeration,
               [](const C& c) -> int64_t { return static_cast<int64_t>(c.Column().HeaderAlignment); },
               [](C& c, int64_t v) {
                 c.Column().HeaderAlignment = static_cast<ui::TAlignment>(v);
                 c.Column().PropertiesChanged();
               })
        .OrdFn("Alignment", TTypeKind::tkEnumeration,
               [](const C& c) -> int64_t { return static_cast<int64_t>(c.Column().Alignment); },
               [](C& c, int64_t v) {
                 c.Column().Alignment = static_cast<ui::TAlignment>(v);
                 c.Column().PropertiesChanged();
               });
    return i;
  }();
  return info;
}

// ---- grid sets ----------------------------------------------------------------------------------

const TClassInfo& TDxGridColRegiProps::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TDxGridColRegiProps>("TDxGridColRegiProps");
    using C = TDxGridColRegiProps;
    // Apart from Font, which the column view does not offer, each name here has its counterpart in
    // TDxGridColumnLive. The two lists have to be kept in step.
    TPropListBuilder<C>(i)
        .Str("Caption", &C::Caption)
        .Obj("Font", &C::Font)
        .Bool("Visible", &C::Visible)
        .Int("ColIndex", &C::ColIndex)
        .Int("Width", &C::Width)
        .Ord("Sorted", TTypeKind::tkEnumeration, &C::Sorted)
        .Int("GroupIndex", &C::GroupIndex)
        .Ord("SummaryFooterType", TTypeKind::tkEnumeration, &C::SummaryFooterType)
        .Ord("HeaderAlignment", TTypeKind::tkEnumeration, &C::HeaderAlignment)
        .Ord("Alignment", TTypeKind::tkEnumeration, &C::Alignment);
    return i;
  }();
  return info;
}

const TClassInfo& TDxGridColList::StaticClassInfo() {
  // Written out in full because SetClassInfo fixes TVyxRegiProps as the parent, while this class
  // derives its description from TVyxRegiPropList.
  static const TClassInfo info{"TDxGridColList", &TVyxRegiPropList::StaticClassInfo(), {},
                               [] { return std::make_unique<TDxGridColList>(); }};
  return info;
}

// Brings the list into line with the grid in three passes: refresh the items whose field is found,
// add the columns that had none, drop items whose column is gone. With items A, B, C and columns
// A, C, D, the first pass refreshes A and C, the second adds D, and since 4 items exceed 3 columns
// the third removes B. A source other than a live grid takes the inherited copy.
void TDxGridColList::CopyFrom(const base::TPersistent* source) {
  auto* live = dynamic_cast<const TDxGridLive*>(source);
  if (!live) {
    TVyxRegiPropList::CopyFrom(source);
    return;
  }
  ui::TDBGrid& grid = live->Grid();
  // A grid without columns leaves the list as it is; without this exit the last pass would find no
  // column for any item and empty the list.
  if (grid.ColumnCount() == 0) return;
  std::vector<ui::TGridColumn*> unmatched;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    ui::TGridColumn* column = grid.Columns(i);
    TDxGridColumnLive view(*column);
    TVyxRegiListItem* item = nullptr;
    if (FindItem(column->FieldName(), item))
      item->CopyFrom(&view);
    else
      unmatched.push_back(column);
  }
  for (ui::TGridColumn* column : unmatched) {
    // The view lives for one step only, and the item takes its values from it before it goes.
    TDxGridColumnLive view(*column);
    Add(column->FieldName()).CopyFrom(&view);
  }
  // When field names are distinct, every column has an item by now, so a surplus can only come
  // from items whose column no longer exists. With equal counts the search is skipped.
  if (Count() > grid.ColumnCount()) {
    std::vector<const TVyxRegiListItem*> gone;
    for (int i = 0; i < Count(); ++i)
      if (!grid.ColumnByFieldName(Items(i).Name())) gone.push_back(&Items(i));
    // The items are collected first and deleted afterwards, because deleting inside the index loop
    // would shift the items that are still to be visited.
    for (const TVyxRegiListItem* item : gone) Delete(item);
  }
}

void TDxGridColList::CopyTo(base::TPersistent* dest) const {
  auto* live = dynamic_cast<TDxGridLive*>(dest);
  if (!live) {
    TVyxRegiPropList::CopyTo(dest);
    return;
  }
  ui::TDBGrid& grid = live->Grid();
  // All columns change within one update block, and both ways out of the loop end it exactly once,
  // so the grid is not left in its update state when an item fails to copy.
  grid.BeginUpdate();
  try {
    for (int i = 0; i < Count(); ++i) {
      // Looked up by field name for each item, since setting the index of an earlier column may
      // have moved the others.
      ui::TGridColumn* column = grid.ColumnByFieldName(Items(i).Name());
      // An item whose column the grid does not have is passed over but stays in the list, as this
      // method is const and changes only the grid.
      if (!column) continue;
      TDxGridColumnLive view(*column);
      Items(i).CopyTo(&view);
    }
  } catch (...) {
    grid.EndUpdate();
    throw;
  }
  grid.EndUpdate();
}

const TClassInfo& TRegiPropsDxGrid::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxGrid>("TRegiPropsDxGrid");
    using C = TRegiPropsDxGrid;
    // DxGridColList is registered as a nested object, so the column settings belong to the grid's
    // set rather than standing beside it.
    TPropListBuilder<C>(i)
        .Bool("ShowGroupPanel", &C::ShowGroupPanel)
        .Bool("ShowHeader", &C::ShowHeader)
        .Bool("ShowSummaryFooter", &C::ShowSummaryFooter)
        .Bool("ShowGrid", &C::ShowGrid)
        .Obj("HeaderFont", &C::HeaderFont)
        .Obj("Font", &C::Font)
        .Ord("HeaderColor", TTypeKind::tkInteger, &C::HeaderColor)
        .Ord("Color", TTypeKind::tkInteger, &C::Color)
        .Ord("Options", TTypeKind::tkSet, &C::Options)
        .Ord("OptionsEx", TTypeKind::tkSet, &C::OptionsEx)
        .Obj("DxGridColList", &C::DxGridColList);
    return i;
  }();
  return info;
}

void TRegiPropsDxGrid::CopyFrom(const base::TPersistent* source) {
  // The live view has no column-list property, so the columns are copied here by hand. The list is
  // created only when the grid has columns, so a grid without them does not bring an empty list
  // into being.
  if (auto* live = dynamic_cast<const TDxGridLive*>(source); live && live->Grid().ColumnCount() > 0)
    CreateOnDemand(DxGridColList)->CopyFrom(source);
  TVyxRegiProps::CopyFrom(source);
}

void TRegiPropsDxGrid::CopyToFiltered(base::TPersistent* dest, bool useNameFilter) const {
  // The list pointer is null until something creates it, and the grid's columns then stay as they
  // are. The filter flag is handed on so that columns and grid-wide values follow the same rule.
  if (dynamic_cast<TDxGridLive*>(dest) && DxGridColList) DxGridColList->CopyToWithFlags(dest, useNameFilter);
  TVyxRegiProps::CopyToFiltered(dest, useNameFilter);
}

void TRegiPropsDxGrid::CopyFromGrid(ui::TDBGrid& grid) {
  // A view on the stack is enough, as it is needed only while the copy runs. It also makes the
  // dynamic_cast in CopyFrom succeed, which brings the columns along.
  TDxGridLive live(grid);
  CopyFrom(&live);
}

void TRegiPropsDxGrid::CopyToGrid(ui::TDBGrid& grid) const {
  TDxGridLive live(grid);
  // CopyTo receives a live view, not the grid itself, because the column branch of CopyToFiltered
  // tests for TDxGridLive.
  CopyTo(&live);
}

// ---- print settings -----------------------------------------------------------------------------

const TClassInfo& TRegiPropsRepLinkOptions::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsRepLinkOptions>("TRegiPropsRepLinkOptions");
    using C = TRegiPropsRepLinkOptions;
    // Options is registered as a set, so its whole number is one property, while PreviewLineCount
    // is a plain integer and DrawMode an enumeration.
    TPropListBuilder<C>(i)
        .Ord("Options", TTypeKind::tkSet, &C::Options)
        .Int("PreviewLineCount", &C::PreviewLineCount)
        .Ord("DrawMode", TTypeKind::tkEnumeration, &C::DrawMode);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsRepLinkColors::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsRepLinkColors>("TRegiPropsRepLinkColors");
    using C = TRegiPropsRepLinkColors;
    TPropListBuilder<C> b(i);
    b.Bool("Transparent", &C::Transparent);
    // The element type is deduced from the first entry, the only one to spell out std::pair, and
    // the others are converted to it. A colour added here must therefore have the same member type
    // as Color; Transparent is a bool and is registered on its own.
    for (auto [name, member] : {std::pair{"Color", &C::Color}, {"EvenColor", &C::EvenColor},
                                {"PreviewColor", &C::PreviewColor}, {"BandColor", &C::BandColor},
                                {"HeaderColor", &C::HeaderColor}, {"GridLineColor", &C::GridLineColor},
                                {"GroupNodeColor", &C::GroupNodeColor}, {"RowFooterColor", &C::RowFooterColor}})
      b.Ord(name, TTypeKind::tkInteger, member);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsRepLinkFonts::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsRepLinkFonts>("TRegiPropsRepLinkFonts");
    using C = TRegiPropsRepLinkFonts;
    TPropListBuilder<C> b(i);
    // Fonts are registered with Obj, as nested objects with properties of their own, not as single
    // values. As with the colours, the first pair fixes the member type for the whole list.
    for (auto [name, member] : {std::pair{"BandFont", &C::BandFont}, {"Font", &C::Font}, {"OddFont", &C::OddFont},
                                {"EvenFont", &C::EvenFont}, {"GroupNodeFont", &C::GroupNodeFont},
                                {"FooterFont", &C::FooterFont}, {"HeaderFont", &C::HeaderFont},
                                {"PreviewFont", &C::PreviewFont}, {"RowFooterFont", &C::RowFooterFont}})
      b.Obj(name, member);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsRepLinkBehaviors::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsRepLinkBehaviors>("TRegiPropsRepLinkBehaviors");
    using C = TRegiPropsRepLinkBehaviors;
    TPropListBuilder<C> b(i);
    for (auto [name, member] :
         {std::pair{"BandsOnEveryPage", &C::BandsOnEveryPage}, {"HeadersOnEveryPage", &C::HeadersOnEveryPage},
          {"FootersOnEveryPage", &C::FootersOnEveryPage}, {"OnlySelected", &C::OnlySelected},
          {"ExtendedSelect", &C::ExtendedSelect}, {"AutoNodesExpand", &C::AutoNodesExpand}})
      b.Bool(name, member);
    // An integer does not fit the list of bool members above, so it is registered outside the
    // loop.
    b.Int("ExpandLevel", &C::ExpandLevel);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxReportTitle::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxReportTitle>("TRegiPropsDxReportTitle");
    using C = TRegiPropsDxReportTitle;
    // Font is the one nested object here; the mode and both text alignments are registered as
    // enumerations, the colour as an integer.
    TPropListBuilder<C>(i)
        .Bool("AdjustOnReportScale", &C::AdjustOnReportScale)
        .Ord("Color", TTypeKind::tkInteger, &C::Color)
        .Obj("Font", &C::Font)
        .Ord("Mode", TTypeKind::tkEnumeration, &C::Mode)
        .Str("Text", &C::Text)
        .Ord("TextAlignX", TTypeKind::tkEnumeration, &C::TextAlignX)
        .Ord("TextAlignY", TTypeKind::tkEnumeration, &C::TextAlignY)
        .Bool("Transparent", &C::Transparent);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPgBackground::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPgBackground>("TRegiPropsDxPrntrPgBackground");
    TPropListBuilder<TRegiPropsDxPrntrPgBackground>(i).Ord("BkColor", TTypeKind::tkInteger,
                                                           &TRegiPropsDxPrntrPgBackground::BkColor);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPgPage::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPgPage>("TRegiPropsDxPrntrPgPage");
    using C = TRegiPropsDxPrntrPgPage;
    // PageSize is a nested object, while the paper and its source are plain integers and the
    // orientation and page order enumerations.
    TPropListBuilder<C>(i)
        .Int("DMPaper", &C::DMPaper)
        .Obj("PageSize", &C::PageSize)
        .Int("PaperSource", &C::PaperSource)
        .Ord("Orientation", TTypeKind::tkEnumeration, &C::Orientation)
        .Ord("PageOrder", TTypeKind::tkEnumeration, &C::PageOrder)
        .Bool("GrayShading", &C::GrayShading);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPgMargins::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPgMargins>("TRegiPropsDxPrntrPgMargins");
    using C = TRegiPropsDxPrntrPgMargins;
    // Margins and MinMargins are nested objects registered under separate names, so the two groups
    // of values do not mix.
    TPropListBuilder<C>(i)
        .Obj("Margins", &C::Margins)
        .Obj("MinMargins", &C::MinMargins)
        .Bool("CenterOnPageH", &C::CenterOnPageH)
        .Bool("CenterOnPageV", &C::CenterOnPageV);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPg3Text::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPg3Text>("TRegiPropsDxPrntrPg3Text");
    using C = TRegiPropsDxPrntrPg3Text;
    // Makes the accessor for one TStrings member from a pointer to it. The accessor is given a
    // const set but has to return a list that can be changed, hence the const_cast. A captured
    // member pointer lets the three titles share this code.
    auto list = [](base::TStrings C::*member) {
      return [member](const C& c) -> base::TPersistent* { return &(const_cast<C&>(c).*member); };
    };
    TPropListBuilder<C>(i)
        .Ord("CenterTextAlignY", TTypeKind::tkEnumeration, &C::CenterTextAlignY)
        .ObjFn("CenterTitle", &base::TStrings::StaticClassInfo, list(&C::CenterTitle))
        .Obj("Font", &C::Font)
        .Ord("LeftTextAlignY", TTypeKind::tkEnumeration, &C::LeftTextAlignY)
        .ObjFn("LeftTitle", &base::TStrings::StaticClassInfo, list(&C::LeftTitle))
        .Ord("RightTextAlignY", TTypeKind::tkEnumeration, &C::RightTextAlignY)
        .ObjFn("RightTitle", &base::TStrings::StaticClassInfo, list(&C::RightTitle))
        .Obj("Background", &C::Background);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPgHeaderFooter::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPgHeaderFooter>("TRegiPropsDxPrntrPgHeaderFooter");
    using C = TRegiPropsDxPrntrPgHeaderFooter;
    // The numbers Header and Footer are properties apart from the nested objects PageHeader and
    // PageFooter, so changing one pair does not touch the other.
    TPropListBuilder<C>(i)
        .Int("Header", &C::Header)
        .Int("Footer", &C::Footer)
        .Obj("PageHeader", &C::PageHeader)
        .Obj("PageFooter", &C::PageFooter)
        .Bool("ReverseTitlesOnEvenPages", &C::ReverseTitlesOnEvenPages);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrntrPgScaling::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrntrPgScaling>("TRegiPropsDxPrntrPgScaling");
    using C = TRegiPropsDxPrntrPgScaling;
    // The scale factor and both page counts are registered side by side with the mode, so values
    // the current mode may not need are kept as well.
    TPropListBuilder<C>(i)
        .Ord("ScaleMode", TTypeKind::tkEnumeration, &C::ScaleMode)
        .Int("ScaleFactor", &C::ScaleFactor)
        .Int("FitToPagesByTall", &C::FitToPagesByTall)
        .Int("FitToPagesByWide", &C::FitToPagesByWide);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsDxPrinterPage::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsDxPrinterPage>("TRegiPropsDxPrinterPage");
    using C = TRegiPropsDxPrinterPage;
    // Holds no plain values of its own: its five properties are nested sets, each described by its
    // own class information.
    TPropListBuilder<C>(i)
        .Obj("Background", &C::Background)
        .Obj("PageSettings", &C::PageSettings)
        .Obj("MarginSettings", &C::MarginSettings)
        .Obj("HeaderFooterSettings", &C::HeaderFooterSettings)
        .Obj("ScalingSettings", &C::ScalingSettings);
    return i;
  }();
  return info;
}

const TClassInfo& TRegiPropsRepLink::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i = SetClassInfo<TRegiPropsRepLink>("TRegiPropsRepLink");
    using C = TRegiPropsRepLink;
    // The top of the print settings: six nested sets and no plain values. A new group of report
    // settings needs its own class description and one more Obj entry here.
    TPropListBuilder<C>(i)
        .Obj("OptionSettings", &C::OptionSettings)
        .Obj("ColorSettings", &C::ColorSettings)
        .Obj("FontSettings", &C::FontSettings)
        .Obj("BehaviorSettings", &C::BehaviorSettings)
        .Obj("TitleSettings", &C::TitleSettings)
        .Obj("PrinterSettings", &C::PrinterSettings);
    return i;
  }();
  return info;
}

}  // namespace core
