#include "areas/ledger/ledger_screen_parts.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

ui::TButton* TButtonColumn::Add(const std::string& name, const std::string& caption) {
  ui::TButton* b = coreui::MakeButton(&form_, panel_, name, caption, "", 8, top_, 75);
  top_ += 32;
  return b;
}

ui::TDBGrid* MakeDataGrid(ui::TForm& form, ui::TWinControl* parent, const std::string& name, const std::string& band,
                          db::TDataSource& source, ui::TAlign align) {
  auto* grid = new ui::TDBGrid(&form);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(align);
  grid->AddBand(band);
  grid->SetDataSource(&source);
  return grid;
}

ui::TDBEdit* MakeDataEdit(ui::TForm& form, ui::TWinControl* parent, const std::string& name, db::TDataSource& source,
                          const std::string& field, int left, int top, int width) {
  auto* edit = new ui::TDBEdit(&form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, width, 22);
  edit->SetDataSource(&source);
  edit->SetDataField(field);
  return edit;
}

void Inform(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Warn(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK); }
bool Ask(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

int OtherAttachedPrograms(const std::function<int()>& connectionCount) {
  try {
    if (connectionCount) return connectionCount() - 1;
    shell::TdmAppDb module(core::TDMVyx::GetJobDatabase());
    return module.CompanyConnectionCount() - 1;
  } catch (const std::exception& e) {
    throw core::EVyxError(std::string("Unable to connect to database to determine number of users:\r\n") + e.what() +
                          "\r\rThe update cannot be performed.");
  }
}

}  // namespace ledger
