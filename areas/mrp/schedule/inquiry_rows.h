#pragma once
// What the read-only inquiry screens of the area build alike: read-only edits, a read-only grid over a
// memory table whose fields are its columns, and the copying of query rows into that table.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace mrp {

ui::TEdit* ReadOnlyEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width = 90);
ui::TDBGrid* ReadOnlyGrid(ui::TForm* owner, const std::string& name, db::TDataSource& source, int top,
                          const std::string& keyField);
// The close button of a screen shown modally or not.
ui::TButton* CloseButton(ui::TForm* form, const std::string& caption, int left);

struct TRowColumnDef {
  const char* field;
  const char* caption;  // none: a hidden column
  db::TFieldType type;
  int size;
};
// The memory table's fields and the grid's columns, in column order.
void DefineRows(db::TMemData& data, ui::TDBGrid& grid, std::initializer_list<TRowColumnDef> columns);
// The named fields of the source's current row into the table's new row (not posted).
void AppendFields(db::TMemData& data, db::TDataSet& source, std::initializer_list<const char*> fields);
double NumOrZero(db::TDataSet& data, const char* field);
// The subcontracted sequence of a job that the first- and next-sequence panels show, its columns named with
// the prefix ("FIRSTSEQ_" or "NEXTSEQ_") and its supplier as SUPPNAME.
std::string SubconSequenceSql(const std::string& prefix, const std::string& jobNo);
// The first- or next-sequence panel under a grid cell: the sequence's captioned values; it closes when it
// loses the focus and gives the focus back to the grid.
class TfrmSequencePanel : public coreui::TVyxForm {
 public:
  explicit TfrmSequencePanel(ui::TComponent* owner = nullptr);
  std::vector<ui::TLabel*> Captions;
  std::vector<ui::TEdit*> Values;
  ui::TDBGrid* Grid = nullptr;
};
// Shows the panel titled `title` under the focused cell of the column, over the sequence row read with the
// prefix ("FIRSTSEQ_" or "NEXTSEQ_"): a subcontracted sequence with its supplier, else the in-house one with
// its work centre's buffer and queue days, the queue red when that work centre is under queue control and
// its buffer is not above the queue.
TfrmSequencePanel* ShowSequencePanel(ui::TForm* owner, ui::TGridColumn* column, const std::string& title,
                                     db::TDataSet& sequence, const std::string& prefix, bool subcontracted);
// The grid output of the visible columns only, leaving out the named fields too.
void OutputVisibleColumns(ui::TDBGrid& grid, const std::string& title, std::initializer_list<const char*> leftOut);

}  // namespace mrp
