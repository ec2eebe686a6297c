#pragma once
// The read-only lists of the MRP analysis codes: the codes of one item, the items of one kind that have codes,
// those that have none, and the history of completed analyses. Each is one window at a time; a second
// request replaces the open one at its place on the screen.
#include <string>

#include "areas/items/master/item_records.h"
#include "areas/mrp/settings/mrp_analysis_popups.h"
#include "core/ui/grid/paged_search_list.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

// What the analysis lists share: the search they show and the page rule of the analysis screens.
class TfrmMRPAnalysisList : public coreui::TfrmPagedSearchList {
 public:
  explicit TfrmMRPAnalysisList(ui::TComponent* owner = nullptr);
  TMRPSetAnSearchOptionRec Search;
  void Start(const TMRPSetAnSearchOptionRec& search);

 protected:
  std::string Kind() const { return Search.ItemKind == 1 ? "P" : "M"; }
  virtual std::string WindowCaption() const = 0;
  // "Frequency", "Last Analysis", "Next Analysis" and "Status" of a code.
  void AddCodeColumns();
};

class TfrmMRPAnalysisCodesForItem : public TfrmMRPAnalysisList {
 public:
  explicit TfrmMRPAnalysisCodesForItem(ui::TComponent* owner = nullptr);
  static TfrmMRPAnalysisCodesForItem* ShowForItem(const TMRPSetAnSearchOptionRec& search);

 protected:
  bool Paged() const override { return false; }
  std::string WindowCaption() const override { return "MRP Analysis Codes for Item"; }
  std::string WaitCaption() const override { return "MRP Analysis Codes for Item"; }
  std::string BandText() const override { return "Analysis Codes for Item ID: " + Search.ItemCode; }
  std::string StatementBody() const override;
  void BindParams(db::TQuery& q) override;
  std::string EmptyMessage() const override { return "There are no Analysis Codes assigned for this Item ID."; }
  void DefineColumns() override;
  void OutputExclusions(base::TStringList& excluded) const override;
};

class TfrmMRPAnalysisItemsWithCodes : public TfrmMRPAnalysisList {
 public:
  explicit TfrmMRPAnalysisItemsWithCodes(ui::TComponent* owner = nullptr);
  static TfrmMRPAnalysisItemsWithCodes* ShowList(const TMRPSetAnSearchOptionRec& search);

 protected:
  std::string WindowCaption() const override { return "MRP Analysis - All " + Kind() + " Items that have Codes"; }
  std::string WaitCaption() const override { return "MRP Analysis Items that have Codes"; }
  std::string BandText() const override { return "All active " + Kind() + " Items that have Analysis Codes"; }
  std::string StatementBody() const override;
  std::string EmptyMessage() const override { return "There are no active Items that have an Analysis Code assigned."; }
  void DefineColumns() override;
  void OutputExclusions(base::TStringList& excluded) const override;
};

class TfrmMRPAnalysisItemsWithoutCodes : public TfrmMRPAnalysisList {
 public:
  explicit TfrmMRPAnalysisItemsWithoutCodes(ui::TComponent* owner = nullptr);
  static TfrmMRPAnalysisItemsWithoutCodes* ShowList(const TMRPSetAnSearchOptionRec& search);

 protected:
  std::string WindowCaption() const override {
    return "MRP Analysis - All " + Kind() + " Items that do not have Codes";
  }
  std::string WaitCaption() const override { return "MRP Analysis Items that do not have Codes"; }
  std::string BandText() const override { return "All active " + Kind() + " Items that do not have Analysis Codes"; }
  std::string StatementBody() const override;
  std::string EmptyMessage() const override {
    return "There are no active Items that do not have an Analysis Code assigned.";
  }
  void DefineColumns() override;
  void OutputExclusions(base::TStringList& excluded) const override;
};

class TfrmMRPAnalysisHist : public TfrmMRPAnalysisList {
 public:
  explicit TfrmMRPAnalysisHist(ui::TComponent* owner = nullptr);
  // The completed analyses of the code (0: of every code), placed at top and left when both are given.
  static TfrmMRPAnalysisHist* ShowHistory(int top, int left, double codeId);

  ui::TCheckBox* chkFilter;
  void SetCode(double codeId);
  // Unticking the filter shows every code's analyses from then on.
  void chkFilterClick();

 protected:
  std::string WindowCaption() const override { return "MRP Analysis History"; }
  std::string WaitCaption() const override { return "MRP Analysis History"; }
  std::string BandText() const override { return band_; }
  std::string StatementBody() const override;
  void BindParams(db::TQuery& q) override;
  std::string EmptyMessage() const override { return "There are no completed MRP Analyses."; }
  void DefineColumns() override;
  void OutputExclusions(base::TStringList& excluded) const override;

 private:
  double codeId_ = 0;
  std::string band_ = "Completed MRP Analyses";
};

}  // namespace mrp
