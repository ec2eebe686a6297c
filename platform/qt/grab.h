#pragma once
#include <QImage>
#include <string>
#include <vector>

#include "platform/ui/model/form.h"

namespace qtui {

class TRenderer;

// A picture of shown forms as a person sees them: each window's contents at its place on the screen, the
// later ones over the earlier (a modal dialog over its main form). Works under the offscreen platform,
// where there is no screen to read back, as well as under X.
QImage GrabForms(TRenderer& renderer, const std::vector<ui::TForm*>& forms);
// The same, saved as PNG; false when nothing was shown or the file could not be written.
bool GrabFormsToPng(TRenderer& renderer, const std::vector<ui::TForm*>& forms, const std::string& path);

// A program's arguments with the picture options taken out, anywhere on the line: "--screenshot FILE",
// "--screenshot-menu ITEM" and "--screenshot-preview FILE".
struct TScreenshotArgs {
  std::vector<std::string> Args;
  std::string Screenshot;
  std::string MenuItem;
  std::string Preview;
};
TScreenshotArgs ParseScreenshotArgs(int argc, char** argv);

}  // namespace qtui
