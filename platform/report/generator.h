#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/device.h"
#include "platform/report/draw_page.h"
#include "platform/report/report.h"

namespace rpt {

// Lays a report out on pages: one pass, or two when page counts are printed (or asked for), the first only
// counting pages. Internal to the engine; forms reach its state through the report (PageNo, PageCount ...).
class TppGenerator {
 public:
  explicit TppGenerator(TppReport& report);
  void Run(TppDevice& device);

  int AbsolutePageNo() const { return pageNo_; }
  int AbsolutePageCount() const { return countKnown_ ? knownCount_ : 0; }
  int PageNo() const { return pageSetNo_; }
  int PageCount() const { return countKnown_ ? knownCount_ : pageNo_; }
  bool SecondPass() const { return secondPass_; }

 private:
  struct ReportLists {
    std::vector<TppVariable*> Variables;  // by CalcOrder
    std::vector<TppDBCalc*> Calcs;
  };
  struct Placed {
    std::vector<TDrawCommand> Commands;
    double Bottom = 0;  // lowest edge used, relative to the container's top
  };
  class StopGeneration {};

  void RunPass(bool final, TppDevice& device);
  // A continued report (a fixed sub-report on its next page) starts without its resets and title; one with more
  // to come ends without its summary.
  void GenerateReport(TppCustomReport& r, double xOffset, bool isRoot, bool continued = false, bool more = false);
  void TraverseRecords(TppCustomReport& r, double xOffset);
  void StartPage();
  void EndPage(bool last);
  void NewPage();
  double PrintFixedBand(TppBand* band, double top, double xOffset);
  double PrintBand(TppBand& band, double xOffset, bool fitCheck = true);
  double LayoutBand(TppBand& band, Placed& placed, std::vector<TppSubReport*>* subs);
  void EnsurePage();
  void FinishColumns();
  void PrintDetail(TppCustomReport& r, double xOffset);
  void LayoutComponents(const std::vector<std::unique_ptr<TppComponent>>& comps, double x, double y,
                        double parentHeight, Placed& out, std::vector<TppSubReport*>* subs);
  void PlaceComponent(TppComponent& c, double x, double y, double parentHeight, Placed& out, double& height);
  void PrintSubReport(TppSubReport& sub, double xOffset, double top, bool continued = false, bool more = false);
  void PrintFixedSubReports(TppBand& band, const std::vector<TppSubReport*>& fixed, double xOffset, double top,
                            double height);
  void StartGroup(TppCustomReport& r, TppGroup& g, size_t level, double xOffset, bool firstRecord);
  void EndGroup(TppCustomReport& r, TppGroup& g);
  int BreakLevelAfter(TppCustomReport& r);
  std::string BreakValue(TppCustomReport& r, TppGroup& g, bool next, int ahead = 1);
  double EstimateGroupHeight(TppCustomReport& r, size_t level);
  bool SkipRecord(TppDBPipeline& p);
  ReportLists& Lists(TppCustomReport& r);
  void CalcVariables(TppCustomReport* r, TppCalcType when, const std::string& component = {});
  void ResetVariables(TppCustomReport* r, TppCalcType when, const std::string& component = {});
  void Emit(std::vector<TDrawCommand>& cmds, double dx, double dy);
  double PageTop() const;
  double FooterHeight(bool last) const;

  TppReport& report_;
  TppDevice* device_ = nullptr;
  bool final_ = false, secondPass_ = false, countKnown_ = false;
  int knownCount_ = 0;
  int pageNo_ = 0, pageSetNo_ = 0;
  bool pageOpen_ = false;
  TppPage page_;
  double y_ = 0, bottom_ = 0;
  double pageW_ = 0, pageH_ = 0;
  TppCustomReport* pageReport_ = nullptr;  // whose header and footer the pages carry
  struct OpenGroup {
    TppCustomReport* Report;
    TppGroup* Group;
    double X;
    int FirstRow;  // where the group began in its report's traversal
  };
  std::vector<OpenGroup> openGroups_;
  const OpenGroup* bandGroup_ = nullptr;  // the group whose header or footer is printing
  // The dataset rows of the group whose band is printing, when its report traverses that pipeline.
  std::optional<std::vector<int>> GroupRows(const TppBand* band, TppDBPipeline& pipeline);
  double contentTop_ = 0;
  std::map<TppCustomReport*, ReportLists> lists_;
  // The report's variables and DB calcs, found once a run: the record loop visits them on every record.
  int regionDepth_ = 0;  // regions being laid out around the current component
  std::vector<TppVariable*> allVariables_;
  std::vector<TppDBCalc*> allCalcs_;
  // Columns of the detail band being printed.
  int column_ = 0;
  double columnTop_ = 0, rowTop_ = 0, rowBottom_ = 0;
  bool inColumns_ = false;
  bool stopped_ = false;
};

}  // namespace rpt
