#include "areas/admin/user_fields.h"

#include <algorithm>

#include "core/data/sql/routine_sql.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace admin {

std::vector<TUserFieldDef> ReadUserFieldDefs(const std::string& module) {
  std::vector<TUserFieldDef> defs;
  auto q = core::OpenRoutineQuery("select * from ADDFIELDS where ADDMODULE = :M", {{"M", module}});
  if (!q->Eof()) {
    const int count = std::min(6, q->FieldByName("NOOFADDFIELDS").AsInteger());
    for (int n = 1; n <= count; ++n) {
      const std::string suffix = std::to_string(n);
      TUserFieldDef def;
      def.Number = n;
      def.IsText = base::Trim(q->FieldByName("ADDFTYPE" + suffix).AsString()) == "T";
      def.Label = base::Trim(q->FieldByName("ADDFLABEL" + suffix).AsString());
      def.Validated = def.IsText && base::Trim(q->FieldByName("VALIDATEF" + suffix).AsString()) == "T";
      if (def.Validated) {
        // Entries part at commas or blanks; one in double quotes may hold both.
        base::TStringList list;
        list.SetCommaText(q->FieldByName("LISTF" + suffix).AsString());
        for (int i = 0; i < list.Count(); ++i) def.List.push_back(list[i]);
      }
      defs.push_back(std::move(def));
    }
  }
  q->Close();
  return defs;
}

}  // namespace admin
