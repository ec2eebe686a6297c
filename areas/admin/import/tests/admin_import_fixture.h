#pragma once
// Fresh databases for the import screens, with a scratch folder for their files and scripted dialogs: a
// screen runs on a file mapped by caption, as a user maps it, and its log is read as plain text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/data/tests/codes_fixture.h"
#include "core/ui/imports/import_gui.h"
#include "testing/import_mapping.h"
#include "testing/ui/ui_script.h"

namespace admin_tests {

class AdminImportTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    folder = testing_support::MakeTempFolder("admin-import");
    // Numbers the imports draw stay clear of the small keys the fixtures give their rows.
    Company().ExecuteImmediate("ALTER SEQUENCE NEXTUNIID RESTART WITH 1000000");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    CodesTest::TearDown();
  }
  std::string WriteFile(const std::string& text) {
    const std::string file = folder + "/f" + std::to_string(++files_) + ".csv";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // A new screen of the type, run on the text.
  template <class TScreen>
  std::unique_ptr<TScreen> Run(const std::string& text) {
    auto form = coreui::TfrmImportGUI::Create<TScreen>();
    RunAgain(*form, text);
    return form;
  }
  // The screen taken back to its file page and run on the text.
  template <class TScreen>
  void RunAgain(TScreen& form, const std::string& text) {
    while (form.pcMain->ActivePageIndex() > 0) form.btnBackClick();
    testing_support::OpenAndMapFile(form, WriteFile(text));
    EXPECT_EQ(form.pcMain->ActivePage(), form.tsMapFields);
    form.btnNextClick();
  }
  testing_support::TScriptedDialogs::Expectation& ExpectSuccess() {
    return dialogs.Expect(ui::TMsgDlgType::mtInformation, "Records successfully imported.", ui::mrOk);
  }
  testing_support::TScriptedDialogs::Expectation& ExpectWarnings(ui::TModalResult answer) {
    return dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "There are warnings that you may want to review", answer);
  }
  static std::string Log(const coreui::TfrmImportGUI& form) { return ui::TRichEdit::RtfToPlain(form.Log); }
  // Every message of the run, "row:kind:message" with the file's record number (the heading is record 1).
  static std::vector<std::string> Results(const coreui::TfrmImportGUI& form) {
    std::vector<std::string> out;
    for (int i = 0; i < form.ErrorList.Count(); ++i) {
      const core::TImportRuleResultRec& r = form.ErrorList.GetItem(i);
      out.push_back(std::to_string(r.RecordNo + 1) + ":" + std::to_string(r.Kind) + ":" + r.Message);
    }
    return out;
  }

  // The first row's columns as the data layer reads them, joined by '/', "-" for a null; empty without a row.
  std::string Row(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    db::TQuery q;
    q.SQL = sql;
    for (size_t i = 0; i < values.size(); ++i) q.ParamByName("P" + std::to_string(i + 1)).Value = values[i];
    q.Open();
    std::string row;
    for (int i = 0; !q.Eof() && i < q.FieldCount(); ++i)
      row += (i ? "/" : "") + (q.Fields(i).IsNull() ? std::string("-") : q.Fields(i).AsString());
    q.Close();
    return row;
  }

  // Every row, its columns joined by '|', "<null>" for a null.
  std::vector<std::string> Dump(const std::string& sql) {
    std::vector<std::string> out;
    db::TQuery q;
    q.SQL = sql;
    for (q.Open(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i)
        row += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("<null>") : q.Fields(i).AsString());
      out.push_back(row);
    }
    return out;
  }

  testing_support::TScriptedDialogs dialogs;
  std::string folder;

 private:
  int files_ = 0;
};

}  // namespace admin_tests
