/*
 * Declares the stored properties and events of bands and groups and creates bands from their class
 * names. A band with properties of its own registers those first and then calls
 * TppBand::DefineProperties for the common ones. The defaults given here repeat the field
 * initialisers in bands.h, and the two must stay equal, or a property taken for its default would
 * stand for a different value than a new object has.
 */
#include "platform/report/bands.h"

#include <functional>
#include <map>

#include "platform/base/strings.h"

namespace rpt {

// The loop at the end looks for the mmHeight entry, so it must run after props.Int has added it;
// from then on IsDefault answers false even for a height of 0.
void TppBand::DefineProperties(TppPropertyList& props) {
  props.Event("BeforePrint", TppEventKind::Notify);
  props.Event("AfterPrint", TppEventKind::Notify);
  props.Event("BeforeGenerate", TppEventKind::Notify);
  props.Event("AfterGenerate", TppEventKind::Notify);
  props.Int("mmBottomOffset", mmBottomOffset, 0);
  props.Int("mmHeight", mmHeight, 0);
  // The names stand in the order of TppPrintHeight, because the field holds the number: phStatic
  // is 0, phDynamic 1.
  props.Enum("PrintHeight", PrintHeight, {"phStatic", "phDynamic"}, 0);
  props.Int("mmPrintPosition", mmPrintPosition, 0);
  props.Bool("Visible", Visible, true);
  // The height is always written: a band of height 0 is a choice the designer made.
  for (auto& b : const_cast<std::vector<TppPropBinding>&>(props.Items()))
    if (b.Name == "mmHeight") b.IsDefault = [] { return false; };
}

std::vector<TppPersistent*> TppBand::Children() const { return objects_.Persistents(); }

void TppTitleBand::DefineProperties(TppPropertyList& props) {
  props.Bool("NewPage", NewPage, false);
  TppBand::DefineProperties(props);
}

void TppHeaderBand::DefineProperties(TppPropertyList& props) {
  props.Bool("PrintOnFirstPage", PrintOnFirstPage, true);
  props.Bool("PrintOnLastPage", PrintOnLastPage, true);
  TppBand::DefineProperties(props);
}

void TppDetailBand::DefineProperties(TppPropertyList& props) {
  props.Int("BandsPerRecord", BandsPerRecord, 1);
  props.Enum("ColumnTraversal", ColumnTraversal, {"ctTopToBottom", "ctLeftToRight"}, 0);
  props.Int("PrintCount", PrintCount, 0);
  TppBand::DefineProperties(props);
}

void TppFooterBand::DefineProperties(TppPropertyList& props) {
  props.Bool("PrintOnFirstPage", PrintOnFirstPage, true);
  props.Bool("PrintOnLastPage", PrintOnLastPage, true);
  TppBand::DefineProperties(props);
}

void TppSummaryBand::DefineProperties(TppPropertyList& props) {
  props.Bool("NewPage", NewPage, false);
  TppBand::DefineProperties(props);
}

// Both bands exist from the start, so HeaderBand and FooterBand can dereference their pointers
// without a test.
TppGroup::TppGroup() { SetBands(std::make_unique<TppGroupHeaderBand>(), std::make_unique<TppGroupFooterBand>()); }

void TppGroup::DefineProperties(TppPropertyList& props) {
  props.Str("BreakName", BreakName);
  props.Enum("BreakType", BreakType, {"btDataField", "btCustomField"}, 0);
  props.Ident("DataPipeline", DataPipelineName);
  props.Bool("KeepTogether", KeepTogether, false);
  props.Bool("NewColumn", NewColumn, false);
  props.Bool("NewPage", NewPage, false);
  props.Bool("ReprintOnSubsequentPage", ReprintOnSubsequentPage, true);
  props.Bool("ResetPageNo", ResetPageNo, false);
  props.Event("BeforeGroupBreak", TppEventKind::Notify);
  props.Event("AfterGroupBreak", TppEventKind::Notify);
}

std::vector<TppPersistent*> TppGroup::Children() const { return {header_.get(), footer_.get()}; }

// Neither argument may be null, as both are dereferenced at once. The previous bands are destroyed
// here, so references to them become invalid. The new bands take the report the group has at this
// moment, which is null during the constructor.
void TppGroup::SetBands(std::unique_ptr<TppGroupHeaderBand> header, std::unique_ptr<TppGroupFooterBand> footer) {
  header_ = std::move(header);
  footer_ = std::move(footer);
  header_->group_ = footer_->group_ = this;
  header_->report_ = footer_->report_ = report_;
}

// The table is built at the first call and walked entry by entry, since names are compared with
// SameText and not by the map's own order. An unknown name gives nullptr, also "TppGroup", which
// is not a band.
std::unique_ptr<TppBand> CreateBand(const std::string& className) {
  static const std::map<std::string, std::function<std::unique_ptr<TppBand>()>> f = {
      {"TppTitleBand", [] { return std::make_unique<TppTitleBand>(); }},
      {"TppHeaderBand", [] { return std::make_unique<TppHeaderBand>(); }},
      {"TppDetailBand", [] { return std::make_unique<TppDetailBand>(); }},
      {"TppFooterBand", [] { return std::make_unique<TppFooterBand>(); }},
      {"TppSummaryBand", [] { return std::make_unique<TppSummaryBand>(); }},
      {"TppGroupHeaderBand", [] { return std::make_unique<TppGroupHeaderBand>(); }},
      {"TppGroupFooterBand", [] { return std::make_unique<TppGroupFooterBand>(); }},
      {"TppPageStyle", [] { return std::make_unique<TppPageStyle>(); }},
  };
  for (const auto& [name, make] : f)
    if (base::SameText(name, className)) return make();
  return nullptr;
}

// Creates a band just to see whether the name is known, and destroys it at once.
bool IsBandClass(const std::string& className) { return CreateBand(className) != nullptr; }

}  // namespace rpt
