#pragma once
// The small pop-up under a grid cell that shows how a sequence's remaining hours are made up: its figures
// side by side with the signs between them, as a sum reads ("Planned Hours - Actual Hours = Setup Hours").
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace mrp {

struct THoursTerm {
  std::string Sign;  // before the term; empty for the first
  std::string Caption, Value;
};

class TfrmHoursPopup : public coreui::TVyxForm {
 public:
  explicit TfrmHoursPopup(ui::TComponent* owner = nullptr);
  void Setup(ui::TGridColumn* column, const std::string& title, const std::vector<THoursTerm>& terms);

  std::vector<ui::TLabel*> Captions, Signs;
  std::vector<ui::TEdit*> Values;
  ui::TPoint PlacedAt;  // the top-left corner in screen coordinates
};

// Opens the pop-up under the focused cell of the column, not modally; it closes when it loses the focus.
TfrmHoursPopup* ShowHoursPopup(ui::TGridColumn* column, const std::string& title,
                               const std::vector<THoursTerm>& terms, ui::TForm* caller);

enum class THoursKind { Setup, Labor };
// How the remaining setup or labour hours of the sequence (its STAGE REFNO) are made up, read from the
// sequence and shown under the focused cell with the remaining hours as the result.
TfrmHoursPopup* ShowSequenceHours(THoursKind kind, double refNo, double remaining, ui::TGridColumn* column,
                                  ui::TForm* caller);

}  // namespace mrp
