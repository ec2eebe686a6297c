#pragma once
// A job progress indicator as the job screens show it: a group box with the status label and a button that
// drops down the list behind the status for the screen's current job.
#include <functional>
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace jobs {

enum class TProgressList { ClosedSequences, Hours, SubconInputs, OtherInputs };

// Named "gb" + name, "lbl" + name and "btn" + name + "Status"; the button does nothing while jobNo() is empty.
void MakeProgressBox(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                     const std::string& caption, int left, TProgressList list, std::function<std::string()> jobNo,
                     ui::TGroupBox*& box, ui::TLabel*& label, ui::TButton*& button);

}  // namespace jobs
