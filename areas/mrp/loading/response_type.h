#pragma once
// "Resource Types": the types of the planner's resources (RSPNTYPE), whether time is captured for resources of
// a type, and the type's icon. A type id is unique without regard to case and keeps backquotes for quotes.
#include <string>

#include "core/data/tables/code_table_guard.h"
#include "core/ui/screens/setup_table_form.h"
#include "platform/db/table.h"

namespace mrp {

class TdmResponseType : public core::TCodeTableModule {
 public:
  TdmResponseType();
  ~TdmResponseType() override;
  db::TTable tblRspnType;
  // "Duplicate TypeID" when another type has the id in any case; a row keeps its own id in another case.
  void ValidateTypeId(const std::string& typeId);
};

class TfrmResponseType : public coreui::TSetupTableForm {
 public:
  explicit TfrmResponseType(ui::TComponent* owner = nullptr);
  ~TfrmResponseType() override;
  // Shows the screen modally and frees it.
  static void ShowResponseTypes();

  TdmResponseType dm;
  void btnDeleteClick() override;
  // The icon of the current type from the picture dialog (icon files, starting in the user's home folder).
  void PickIcon();

 protected:
  std::string CurrentKey() const override;
};

}  // namespace mrp
