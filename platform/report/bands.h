/*
 * Describes the layout of a report as bands that own their components and groups that own a header
 * and a footer band. The back pointers report_ and group_ own nothing; they are private, and
 * TppCustomReport and TppGroup are friends so that they can set them. Choices such as PrintHeight
 * or BreakType are kept as int, holding the number of the matching enum value, which is the form
 * DefineProperties registers. Printing itself is not done here: the bands carry settings and offer
 * the Do methods to fire their events.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/report/components.h"

namespace rpt {

class TppGroup;

// Tells the kind of a band through BandType() without a cast; it is not among the properties a
// band registers.
enum class TppBandType { btTitle, btHeader, btDetail, btFooter, btSummary, btGroupHeader, btGroupFooter, btPageStyle };
enum class TppPrintHeight { phStatic, phDynamic };

// A horizontal strip of a report that prints at a fixed place (header, footer) or as the data flows (title,
// detail, group bands, summary). A dynamic band grows with the components that stretch in it.
class TppBand : public TppPersistent {
 public:
  int mmHeight = 0;
  int PrintHeight = 0;  // TppPrintHeight
  bool Visible = true;
  int mmBottomOffset = 0, mmPrintPosition = 0;

  virtual TppBandType BandType() const = 0;
  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  TppCustomReport* Report() const override { return report_; }
  // Null for a band that is in no group; TppGroup::SetBands fills it in.
  TppGroup* Group() const { return group_; }

  const std::vector<std::unique_ptr<TppComponent>>& Components() const { return objects_.Items(); }
  // The band takes ownership, and its own address goes along so that the list knows the
  // component's owner.
  TppComponent& Add(std::unique_ptr<TppComponent> c) { return objects_.Add(this, std::move(c)); }
  // Creates the component and names it before it joins the band. The cast back to T relies on
  // objects_.Add returning the very component it was given.
  template <typename T>
  T& Add(const std::string& name) {
    auto c = std::make_unique<T>();
    c->Name = name;
    return static_cast<T&>(Add(std::move(c)));
  }
  // Ownership goes back to the caller, so ignoring the result destroys the component.
  std::unique_ptr<TppComponent> Remove(TppComponent& c) { return objects_.Remove(c); }

  // The four names fired here must match the events registered in TppBand::DefineProperties.
  void DoBeforePrint() { FireNotify("BeforePrint"); }
  void DoAfterPrint() { FireNotify("AfterPrint"); }
  void DoBeforeGenerate() { FireNotify("BeforeGenerate"); }
  void DoAfterGenerate() { FireNotify("AfterGenerate"); }

 private:
  friend class TppCustomReport;
  friend class TppGroup;
  TppCustomReport* report_ = nullptr;
  TppGroup* group_ = nullptr;
  TppComponentList objects_;
};

class TppTitleBand : public TppBand {
 public:
  bool NewPage = false;
  // In this and the other band classes the name must equal the key in CreateBand's table, or a
  // band could not be created again from its own ClassName.
  std::string ClassName() const override { return "TppTitleBand"; }
  TppBandType BandType() const override { return TppBandType::btTitle; }
  void DefineProperties(TppPropertyList& props) override;
};

class TppHeaderBand : public TppBand {
 public:
  bool PrintOnFirstPage = true, PrintOnLastPage = true;
  std::string ClassName() const override { return "TppHeaderBand"; }
  TppBandType BandType() const override { return TppBandType::btHeader; }
  void DefineProperties(TppPropertyList& props) override;
};

enum class TppColumnTraversal { ctTopToBottom, ctLeftToRight };

class TppDetailBand : public TppBand {
 public:
  // ColumnTraversal holds a TppColumnTraversal number, so the initial 0 is ctTopToBottom.
  int BandsPerRecord = 1, ColumnTraversal = 0, PrintCount = 0;
  std::string ClassName() const override { return "TppDetailBand"; }
  TppBandType BandType() const override { return TppBandType::btDetail; }
  void DefineProperties(TppPropertyList& props) override;
};

class TppFooterBand : public TppBand {
 public:
  bool PrintOnFirstPage = true, PrintOnLastPage = true;
  std::string ClassName() const override { return "TppFooterBand"; }
  TppBandType BandType() const override { return TppBandType::btFooter; }
  void DefineProperties(TppPropertyList& props) override;
};

class TppSummaryBand : public TppBand {
 public:
  bool NewPage = false;
  std::string ClassName() const override { return "TppSummaryBand"; }
  TppBandType BandType() const override { return TppBandType::btSummary; }
  void DefineProperties(TppPropertyList& props) override;
};

// Adds no properties of its own, so TppBand::DefineProperties serves it unchanged; the settings
// for breaking and reprinting are in TppGroup.
class TppGroupHeaderBand : public TppBand {
 public:
  std::string ClassName() const override { return "TppGroupHeaderBand"; }
  TppBandType BandType() const override { return TppBandType::btGroupHeader; }
};

class TppGroupFooterBand : public TppBand {
 public:
  std::string ClassName() const override { return "TppGroupFooterBand"; }
  TppBandType BandType() const override { return TppBandType::btGroupFooter; }
};

// Kept for templates that carry it; the engine prints nothing of it.
class TppPageStyle : public TppBand {
 public:
  std::string ClassName() const override { return "TppPageStyle"; }
  TppBandType BandType() const override { return TppBandType::btPageStyle; }
};

enum class TppBreakType { btDataField, btCustomField };

// Rows that share the break value: a header before them and a footer after them.
class TppGroup : public TppPersistent {
 public:
  TppGroup();
  std::string BreakName;  // the field (btDataField) or the component (btCustomField) that breaks
  int BreakType = 0;      // TppBreakType
  std::string DataPipelineName;
  bool KeepTogether = false, NewPage = false, NewColumn = false, ReprintOnSubsequentPage = true, ResetPageNo = false;

  std::string ClassName() const override { return "TppGroup"; }
  void DefineProperties(TppPropertyList& props) override;
  std::vector<TppPersistent*> Children() const override;
  TppCustomReport* Report() const override { return report_; }
  // The reference is good until SetBands replaces the bands or the group is destroyed.
  TppGroupHeaderBand& HeaderBand() const { return *header_; }
  TppGroupFooterBand& FooterBand() const { return *footer_; }
  void SetBands(std::unique_ptr<TppGroupHeaderBand> header, std::unique_ptr<TppGroupFooterBand> footer);

 private:
  friend class TppCustomReport;
  // SetBands copies this pointer into the bands once; assigning it later does not update them by
  // itself.
  TppCustomReport* report_ = nullptr;
  std::unique_ptr<TppGroupHeaderBand> header_;
  std::unique_ptr<TppGroupFooterBand> footer_;
};

// The caller owns the new band, which has no report or group yet, and must test for nullptr when
// the name may be unknown.
std::unique_ptr<TppBand> CreateBand(const std::string& className);
bool IsBandClass(const std::string& className);

}  // namespace rpt
