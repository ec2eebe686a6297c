#pragma once
// The About window: the program's version, the company database's build and the vendor's web site.
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TAboutBox : public ui::TForm {
 public:
  explicit TAboutBox(ui::TComponent* owner);
  void FormCreate();
  void FormShow();
  void lblHyperlinkClick();
  void OKButtonClick();

  ui::TImage* imgPicture;
  ui::TLabel *lblProduct, *lblVersion, *lblDBCaption, *lblDBVersion, *lblHyperlink;
  ui::TButton* OKButton;
};

// Opens the About window modally and frees it.
void ShowAboutBox();

}  // namespace shell
