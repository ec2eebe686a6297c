/*
 * Shows a modal window with the program version, the database build and a link to the vendor's
 * site. The constructor places the controls at provisional positions and hooks up the events.
 * FormCreate then fills in the version, tries to load an optional picture and moves the button and
 * link to suit the final size, while FormShow reads the build number from the database.
 * ShowAboutBox ties these together for callers.
 */
#include "areas/shell/mainwin/about_box.h"

#include "areas/shell/startup/app_version.h"
#include "areas/shell/mainwin/place_control.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"

namespace shell {

TAboutBox::TAboutBox(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("AboutBox");
  SetCaption("About Vyx");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(400);
  SetClientHeight(260);
  imgPicture = PlaceControl<ui::TImage>(this, this, "imgPicture", 0, 0, 400, 260);
  // Hidden until FormCreate has loaded a file, because the layout there takes Visible as the sign
  // that a picture is in use.
  imgPicture->SetVisible(false);
  lblProduct = PlaceControl<ui::TLabel>(this, this, "lblProduct", 16, 16, 360, 20);
  lblProduct->SetCaption("Vyx Manufacturing");
  lblProduct->SetFontStyle(ui::fsBold);
  lblVersion = PlaceControl<ui::TLabel>(this, this, "lblVersion", 16, 44, 360, 17);
  lblDBCaption = PlaceControl<ui::TLabel>(this, this, "lblDBCaption", 16, 68, 80, 17);
  lblDBCaption->SetCaption("DB Version");
  lblDBVersion = PlaceControl<ui::TLabel>(this, this, "lblDBVersion", 100, 68, 120, 17);
  lblHyperlink = PlaceControl<ui::TLabel>(this, this, "lblHyperlink", 16, 180, 368, 17);
  lblHyperlink->Alignment = ui::TAlignment::taCenter;
  lblHyperlink->SetCursor(ui::crHandPoint);
  lblHyperlink->SetFontColor(ui::clBlue);
  lblHyperlink->OnClick = [this](ui::TComponent*) { lblHyperlinkClick(); };
  OKButton = PlaceControl<ui::TButton>(this, this, "OKButton", 312, 224, 75, 27);
  OKButton->SetCaption("&Close");
  OKButton->SetModalResult(ui::mrOk);
  OKButton->OnClick = [this](ui::TComponent*) { OKButtonClick(); };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

void TAboutBox::FormCreate() {
  lblVersion->SetCaption(TAppVersionUtils::GetVersionString(false));
  const std::string picture = os::ProgramFolderFile("About.jpg");
  if (os::FileExists(picture)) {
    try {
      imgPicture->LoadFromFile(picture);
      imgPicture->SetBounds(0, 0, imgPicture->Picture().Width(), imgPicture->Picture().Height());
      imgPicture->SetVisible(true);
      imgPicture->SendToBack();
      // With a picture the window takes the picture's size, and the labels lying over it turn
      // white.
      SetClientWidth(imgPicture->Width());
      SetClientHeight(imgPicture->Height());
      for (ui::TLabel* label : {lblProduct, lblVersion, lblDBCaption, lblDBVersion, lblHyperlink})
        label->SetFontColor(ui::clWhite);
    } catch (const std::exception&) {
      // The window works without its picture.
    }
  }
  // The right and bottom edges come from the picture, or from the client area without one. For a
  // client area of 400 by 260 and a button of 75 by 27, the button goes to left 400 - 3 - 75 = 322
  // and top 260 - 7 - 27 = 226.
  const int right = imgPicture->Visible() ? imgPicture->Left() + imgPicture->Width() : ClientWidth();
  const int bottom = imgPicture->Visible() ? imgPicture->Top() + imgPicture->Height() : ClientHeight();
  OKButton->SetBounds(right - 3 - OKButton->Width(), bottom - 7 - OKButton->Height(), OKButton->Width(),
                      OKButton->Height());
  lblHyperlink->SetCaption(VendorWebSite());
  lblHyperlink->SetBounds((right - lblHyperlink->Width()) / 2, bottom - 54 - lblHyperlink->Height(),
                          lblHyperlink->Width(), lblHyperlink->Height());
}

void TAboutBox::FormShow() {
  db::TQuery q;
  q.SQL.SetText("select BUILDNO from SETUP");
  q.Open();
  // An empty SETUP table leaves the build blank, since there is no row to read a field from.
  lblDBVersion->SetCaption(q.IsEmpty() ? std::string() : q.Fields(0).AsString());
}

void TAboutBox::lblHyperlinkClick() { os::OpenDocument(lblHyperlink->Caption()); }

void TAboutBox::OKButtonClick() { Close(); }

void ShowAboutBox() {
  ui::TOwned<TAboutBox> box(ui::Create<TAboutBox>(&ui::Application()));
  box->ShowModal();
}

}  // namespace shell
