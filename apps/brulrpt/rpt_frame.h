#pragma once
// The frame every brulrpt report window stands on: its own connection to the company database (named
// JOBDATA2, so the shared data routines work on it), the company name at the foot, the print button
// that previews the report maximised at 100 %, and the exit button. A window's own steps come in
// SetUpWindow and PrintReport; a code whose window is not in this version opens the bare frame with a
// notice in its place, under the window's own class name and caption (so F1 finds its topic already).
#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace rpt {
class TppReport;
}

namespace brulrpt {

class TfrmReportWindow : public ui::TForm {
 public:
  TfrmReportWindow(std::string className, const std::string& caption, ui::TComponent* owner = nullptr);
  ~TfrmReportWindow() override;
  std::string ClassName() const override { return className_; }

  // The creation steps: the database path of the run, the connection, the company name, then the window's
  // own set-up. False when the company has no SETUP row: the caller ends the program. A connection that
  // fails shows the server's message and leaves the window open without a company.
  bool Start();
  bool Connected() const { return Database.Connected(); }
  bool Closed() const { return closed_; }  // closed at least once

  // Prints to the screen first: the preview opens maximised at 100 %; printing is done from there.
  static void PreviewReport(rpt::TppReport& report);
  // Shows that this version has no such window (the frame stays, with its exit button).
  void ShowMissingWindowNotice();

  db::TDatabase Database{"JOBDATA2"};
  bool HasConnection = true;  // the report launcher has none: its windows connect
  ui::TPanel* pnlFoot;
  ui::TLabel* lblCompany;
  ui::TLabel* lblNotice = nullptr;
  ui::TButton* btnPrint;
  ui::TButton* btnExit;

 protected:
  virtual void SetUpWindow() {}
  // Called by a window's set-up that cannot go on: the window closes and the program ends.
  void EndRun() { endRun_ = true; }
  virtual void PrintReport() {}
  // Cached queries and lists of the window, freed before the connection closes.
  virtual void FreeWindowData() {}

 private:
  void CloseWindow();
  std::string className_;
  bool endRun_ = false, closed_ = false;
};

}  // namespace brulrpt
