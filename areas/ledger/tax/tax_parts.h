#pragma once
// The controls the tax selection screens build alike: captioned group boxes and radio buttons in them.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

ui::TGroupBox* MakeGroupBox(ui::TForm* form, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, int width, int height);
ui::TRadioButton* MakeRadio(ui::TForm* form, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, int width = 90);

}  // namespace ledger
