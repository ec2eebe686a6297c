// brul_forms_sets SOURCE OUT: writes the shipped sets of report templates brulforms restores and merges from,
// OUT/CurrentLetter and OUT/CurrentA4, from the templates in SOURCE: the same layouts, each report and child
// report set to the set's paper.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "apps/brulforms/brulforms.h"
#include "apps/brulforms/frm_object.h"

namespace {

struct TPaper {
  const char* Folder;
  const char* Name;
  const char* Width;
  const char* Height;
};

void SetPaper(brulforms::TFrmObject& report, const TPaper& paper) {
  report.SetProp("PrintSetup.PaperName", std::string("'") + paper.Name + "'");
  report.SetProp("PrintSetup.mmPaperWidth", paper.Width);
  report.SetProp("PrintSetup.mmPaperHeight", paper.Height);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc != 3) {
    std::cerr << "usage: brul_forms_sets SOURCE OUT\n";
    return 2;
  }
  const TPaper papers[] = {{"CurrentLetter", "Letter", "215900", "279400"}, {"CurrentA4", "A4", "210000", "297000"}};
  try {
    for (const TPaper& paper : papers) {
      const fs::path out = fs::path(argv[2]) / paper.Folder;
      fs::create_directories(out);
      for (const std::string& file : brulforms::TemplateFiles(argv[1])) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        brulforms::TFrmObject root;
        root.LoadFromText(text);
        SetPaper(root, paper);
        for (brulforms::TFrmObject* child : root.ObjectsOfClass("TppChildReport")) SetPaper(*child, paper);
        std::ofstream(out / fs::path(file).filename(), std::ios::binary) << root.SaveToText();
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "brul_forms_sets: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
