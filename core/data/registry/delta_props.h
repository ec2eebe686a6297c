#pragma once
// Delta property sets: a screen's settings kept as their differences from the defaults the screen itself
// sets up. The defaults are captured from the live object when the delta set is made; loading applies the
// stored differences, saving (when the user changed something) stores the new ones, and the defaults can be
// restored.
#include <memory>
#include <string>

#include "core/data/registry/vyx_regi_props.h"

namespace ui {
class TComponent;
class TDBGrid;
}  // namespace ui

namespace core {

class TDefaultDeltaProps {
 public:
  // Takes the three sets; DefaultSet captures the live object as it is now.
  TDefaultDeltaProps(base::TPersistent* liveObject, std::unique_ptr<TVyxRegiProps> latestSet,
                     std::unique_ptr<TVyxRegiProps> dbSet, std::unique_ptr<TVyxRegiProps> defaultSet);
  virtual ~TDefaultDeltaProps();
  TDefaultDeltaProps(const TDefaultDeltaProps&) = delete;
  TDefaultDeltaProps& operator=(const TDefaultDeltaProps&) = delete;

  base::TPersistent* LiveObject() const { return live_; }
  TVyxRegiProps& DefaultSet() const { return *default_; }
  TVyxRegiProps& DBSet() const { return *db_; }
  TVyxRegiProps& LatestSet() const { return *latest_; }
  // Set by the screen when the user changed the live object's settings; nothing is saved without it.
  bool Modified = false;

  bool LoadChanges();
  void SaveChanges();
  void RestoreDefaults();

 protected:
  // For a live object the delta set owns (a view of a control).
  TDefaultDeltaProps(std::unique_ptr<base::TPersistent> ownedLive, std::unique_ptr<TVyxRegiProps> latestSet,
                     std::unique_ptr<TVyxRegiProps> dbSet, std::unique_ptr<TVyxRegiProps> defaultSet);
  virtual bool BeginApply(TVyxRegiProps& set) { return true; }
  virtual void EndApply(TVyxRegiProps& set) {}
  virtual bool InitialModified() { return false; }

 private:
  void Apply(TVyxRegiProps& set);
  std::unique_ptr<base::TPersistent> ownedLive_;
  base::TPersistent* live_;
  std::unique_ptr<TVyxRegiProps> latest_, db_, default_;
};

// The delta set of a data grid, stored under \VYX_FORM\<form>\<grid name> for the current login.
class TGridDeltaProps : public TDefaultDeltaProps {
 public:
  TGridDeltaProps(const ui::TComponent& form, ui::TDBGrid& grid);
  TGridDeltaProps(const std::string& formName, ui::TDBGrid& grid);

 protected:
  // Applying a set redraws the grid once.
  bool BeginApply(TVyxRegiProps& set) override;
  void EndApply(TVyxRegiProps& set) override;

 private:
  ui::TDBGrid& grid_;
};

}  // namespace core
