#pragma once
// The frame in which a list screen's user states what the list shows: a flowing row of check-box panels
// and a stack of entry panels headed by the search-mode and search-text panels. It keeps its criteria
// object up to date with every accepted change and copies its check-box panels to and from a tool bar.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/data/registry/criteria_obj.h"
#include "core/ui/criteria/criteria_entry_panels.h"
#include "core/ui/criteria/criteria_panels.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/timer.h"

namespace coreui {

// Makes a panel of a class; the frame owns it.
using TCritPnlMaker = std::function<TCritPnl*(ui::TComponent* owner)>;
template <class T, class... A>
TCritPnlMaker PanelOf(A... args) {
  return [=](ui::TComponent* owner) -> TCritPnl* { return ui::Create<T>(owner, args...); };
}

using TClonePlacedEvent = std::function<void(void* data, TCritPnlChx* clone)>;

class TfraCriteria : public ui::TPanel {
 public:
  explicit TfraCriteria(ui::TComponent* owner = nullptr);
  ~TfraCriteria() override;
  void AfterConstruction() override;

  ui::TImage* imgClear;
  ui::TTimer* timResize;

  bool TextSearchEnabled = false;
  bool CheckPanelsFirst = false;
  ui::TPanel* CheckHost = nullptr;
  std::vector<TCritPnlChx*> CheckPanels;
  ui::TPanel* EntryHost = nullptr;
  std::vector<TCritPnlEnt*> EntryPanels;
  TCritPnlRdoTxtSrch* ModePanel = nullptr;
  TCritPnlTxtEnt* SearchTextPanel = nullptr;
  int LastPanelId = 0;
  std::vector<TCritPnlChx*> CopyOnly;
  bool InitialGeneral = false;

  virtual TCritPnl* CreatePanel(const TCritPnlMaker& make, ui::TControl* parent);
  virtual TCritPnlChx* AddCheckPanel(const TCritPnlMaker& make);
  virtual TCritPnlEnt* AddEntryPanel(const TCritPnlMaker& make);
  virtual bool SelectDefaultEntry();
  virtual std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj();
  virtual bool PanelChanged(TCritPnl* panel);
  virtual bool LoadFromCriteria();
  virtual bool SaveToCriteria();
  virtual void InitSearchMode();
  virtual void CreatePanels();
  virtual void CreateCheckPanels();
  virtual void CreateEntryPanels();
  virtual bool ShouldCopyPanel(TCritPnlChx* panel) const;

  void EnableTextSearch(bool value);
  bool IsTextSearch() const;
  void ApplySearchMode(bool general);
  void SelectGeneral(bool general);
  std::string GetSearchText() const;
  void SetSearchText(const std::string& text);
  bool AnyEntrySearchChecked() const;
  core::TCriteriaObj* GetCriteria() const { return criteria_.get(); }
  void ClearCriteria();
  void AssignCriteria(const core::TCriteriaObj& source);
  void RefreshFromCriteria() { LoadFromCriteria(); }
  void LoadStoredCriteria(const ui::TComponent& form);
  void SaveStoredCriteria();
  void PlaceCheckPanelsIn(ui::TControl* toolBar, ui::TControl* searchEdit, const TClonePlacedEvent& callback,
                          void* data);
  void LoadFromPanel(ui::TControl* toolBar, const std::string& text);
  void SaveToPanel(ui::TControl* toolBar, std::string& text);
  void CopyChecks(ui::TControl* toolBar, bool intoFrame);
  void ModeChanged(ui::TComponent* sender);
  void PanelNotify(ui::TComponent* sender);
  void ArrangePanels();
  void ArrangeCheckPanels();
  void ArrangeEntryPanels();
  // Placed in a drop-down, the panels' own drop-downs are registered with it so that using them does not
  // close it.
  void SetParent(ui::TControl* parent);

 protected:
  size_t FirstAreaEntry() const { return ModePanel ? 2 : 0; }
  bool IsHeadPanel(const TCritPnl* panel) const { return panel == ModePanel || panel == SearchTextPanel; }

 private:
  std::unique_ptr<core::TCriteriaObj> criteria_;
};

}  // namespace coreui
