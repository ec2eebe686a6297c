#pragma once
// The Routing Generator: the active processes of work centres and subcontractors, narrowed by categories,
// chosen names and a text, from which the user picks an ordered list. The owner (the bill-of-material
// editor or a job's routing) turns the list into routing sequences; the window itself writes nothing.
#include <array>
#include <string>

#include "core/data/sql/lists.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace bom {

class TFraStageDetails;

// A process: the work centre it belongs to and its id.
struct TPrcsKey {
  std::string WorkCenterName, ProcessId;
};

// The keys of the selected processes: the work centre as the name, the process id as the value.
class TPrcsKeyList : public core::TNameValueList {
 public:
  TPrcsKeyList();
  void AddKey(const TPrcsKey& key);  // unless the pair is there already
  int IndexOfKey(const TPrcsKey& key) const;
  void RemoveKey(const TPrcsKey& key);
};

enum class TRoutGenGroup { rggCategory = 0, rggWorkCenter = 1, rggSubcontractor = 2 };

// One filter group: its limit box, its "Only Active" box and its names.
struct TRoutGenFilter {
  ui::TPanel* Panel = nullptr;
  ui::TPanel* Boxes = nullptr;
  ui::TCheckBox* LimitBox = nullptr;
  ui::TCheckBox* ActiveBox = nullptr;
  ui::TCheckListBox* Names = nullptr;
};

class TFrmRoutingGen : public ui::TForm {
 public:
  explicit TFrmRoutingGen(ui::TComponent* owner = nullptr);
  ~TFrmRoutingGen() override;

  ui::TPanel *pnlLeft, *pnlFilter, *pnlRight, *pnlSelected, *pnlButtons;
  ui::TLabel *lblFilter, *lblAvailable, *lblSelected;
  ui::TButtonEdit* edtFilter;
  std::array<TRoutGenFilter, 3> Filters;
  ui::TDBGrid *grdAvailable, *grdSelected;
  TFraStageDetails* FraStageDetails;
  ui::TSplitter* splSelected;
  ui::TButton *btnTransfer, *btnClear, *btnCancel;
  ui::TTimer* timDrag;
  db::TQuery qryProcesses, qryNames, qryNotes;
  // The available processes, the selected ones (the result, in order) and the notes of the selected.
  db::TMemData dxAvailable{"dxAvailable"}, dxStages{"dxStages"}, dxNotes{"dxNotes"};
  db::TDataSource dsAvailable, dsStages;

  static constexpr const char* kRecId = "RecId";

  // Before each showing: filters back to their start, nothing selected, the available processes loaded.
  void ResetAndLoad();
  // Of the current row of the selected list.
  std::string GetSelectedProcessId();
  db::TField* GetTravelNotesField();
  db::TField* GetPONotesField();  // subcontract processes only

  TRoutGenFilter& Filter(TRoutGenGroup group) { return Filters[static_cast<size_t>(group)]; }
  // Whether the group narrows the processes, and its ticked names.
  bool Limits(TRoutGenGroup group);
  bool HasCheckedNames(TRoutGenGroup group);
  // The ticked names of the limiting groups among those given, as a list of quoted strings; empty for none.
  std::string GetCheckedNamesSql(std::initializer_list<TRoutGenGroup> groups);
  std::string BuildFilterListSql(TRoutGenGroup group);
  // True when the group's ticked names or its number of names changed.
  bool ReloadFilterList(TRoutGenGroup group);
  bool ListsWorkCentreProcesses();
  bool ListsSubcontractProcesses();
  std::string BuildProcessSql(bool subcontract);
  std::string BuildProcessesSql();
  void LoadAvailableProcesses();
  const TPrcsKeyList& SelectedKeys() const { return selectedKeys_; }

  // Moves the source's current row into the target, before the row with that RecId (0: at the end).
  void TransferRow(db::TMemData& source, db::TMemData& target, int beforeRecId);
  void AddCurrentProcess();     // available -> end of the selected list
  void RemoveCurrentProcess();  // selected -> available
  void ClearSelected();         // "C&lear"
  void LoadStageNotes();

  // ---- The controls' reactions, as the user works them.
  void LimitBoxClick(TRoutGenGroup group);
  void ActiveBoxClick(TRoutGenGroup group);
  void NamesClickCheck(TRoutGenGroup group);
  void edtFilterButtonClick(int button);
  void edtFilterKeyPress(char32_t& key);
  void GridKeyDown(ui::TDBGrid& grid, int& key);
  void GridMouseDown(ui::TDBGrid& grid, int x, int y);
  void GridMouseUp(ui::TDBGrid& grid, int x, int y);
  void GridDragOver(ui::TDBGrid& target, ui::TComponent* source, int x, int y, bool& accept);
  void GridDragDrop(ui::TDBGrid& target, ui::TComponent* source, int x, int y);
  // The button cell pressed (grid and row) while the mouse is down; null when none.
  ui::TDBGrid* PressedGrid() const { return pressedGrid_; }
  int PressedRow() const { return pressedRow_; }

 private:
  void BuildLayout();
  void BuildGroup(TRoutGenGroup group, const std::string& caption, const std::string& plural);
  ui::TDBGrid* BuildGrid(ui::TWinControl* parent, const std::string& name, db::TDataSource& source, bool add);
  void DefineColumns(ui::TDBGrid& grid, bool add);
  void LayoutGroups();
  void EnableGroup(TRoutGenGroup group, bool enabled);
  void ReloadOtherLists(TRoutGenGroup group);
  void SetupSelectedList();
  void SelectionChanged();
  int NewRecId() { return ++lastRecId_; }
  int RecIdAt(ui::TDBGrid& grid, int row);
  TPrcsKey CurrentKey(db::TDataSet& list);

  TPrcsKeyList selectedKeys_;
  int lastRecId_ = 0;
  int resetting_ = 0;  // while above 0 the filter controls' events do nothing
  bool notesLoaded_ = false;
  ui::TDBGrid* pressedGrid_ = nullptr;
  int pressedRow_ = -1;
  ui::TDBGrid* dragGrid_ = nullptr;
  int dragRow_ = -1;
};

}  // namespace bom
