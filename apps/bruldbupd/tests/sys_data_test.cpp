/*
 * Writes configuration files with their layouts and report templates into the test folder, runs
 * the two loaders on the system database and compares the resulting rows as text. The lists in the
 * ini files decide what the tables hold: listed entries are stored, and shipped entries that are
 * no longer listed are removed. The files have to be in place before a loader runs, and a later
 * load works on the rows the earlier one left. The last test uses the report configuration reader
 * by itself.
 */
#include "apps/bruldbupd/sys_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/exception.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

namespace fs = std::filesystem;

class SysData : public testing_support::DbTest {
 protected:
  // The query objects and the system database object belong to core and not to this fixture, so
  // they are released here, before the base class takes the databases down.
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    DbTest::TearDown();
  }
  // Creates missing folders first, since opening a stream does not. The temporary stream closes at
  // the end of its statement, so the file is complete when Write returns.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = fs::path(Dbs().Folder()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string DvIni() { return Dbs().Folder() + "/SysDefDataViews/DataViewConfig.ini"; }
  std::string RptIni() { return Dbs().Folder() + "/SysDefRpts/ReportConfig.ini"; }
  void LoadViews() { dbupd::TDVUpdater(DvIni(), Dbs().SystemPath()).Run(); }
  void LoadReports() { dbupd::TRptUpdater(RptIni(), Dbs().SystemPath()).Run(); }
  // Two views, the second with two layouts and the default "b.lay"; two reports, "RptA" the template report.
  void ShipStandardFiles(const std::string& viewDefault = "b.lay") {
    // The Stock section and its keys are in lower case, and its file list has a blank after the
    // comma. The rows are still expected in full, so names must match without regard to case and
    // list entries must be trimmed.
    Write("SysDefDataViews/DataViewConfig.ini",
          "[TYPES]\r\nViews=Jobs,Stock\r\n[TYPE_Jobs]\r\nDEFAULTFILE=\r\nFILES=j.lay\r\n[TYPE_Jobs_j.lay]\r\n"
          "DESCRIPTION=Open jobs\r\n[type_stock]\r\ndefaultfile=" + viewDefault +
              "\r\nfiles=a.lay, b.lay\r\n[TYPE_Stock_a.lay]\r\nDESCRIPTION=By item\r\n[TYPE_Stock_b.lay]\r\n"
              "DESCRIPTION=By bin\r\n");
    Write("SysDefDataViews/Jobs/j.lay", "jobs layout");
    Write("SysDefDataViews/Stock/a.lay", "item layout");
    Write("SysDefDataViews/Stock/b.lay", "bin layout");
    ShipReports("RptA,RptB", "a1.rtm", "a2.rtm");
  }
  // The reports argument changes only the REPORTS list; the section and the file of RptB are
  // written in any case. Passing "RptA" alone thus shows that the list, not the section, decides
  // what is kept. The first file is also the default of RptA.
  void ShipReports(const std::string& reports, const std::string& first, const std::string& second) {
    Write("SysDefRpts/ReportConfig.ini",
          "[TYPES]\r\nREPORTS=" + reports + "\r\nTEMPLATE=RptA\r\n[TYPE_RptA]\r\nDEFAULTFILE=" + first +
              "\r\nFILES=" + first + "," + second + "\r\n[TYPE_RptA_" + first + "]\r\nDESCRIPTION=Standard\r\n[TYPE_RptA_" +
              second + "]\r\nDESCRIPTION=Wide\r\n[TYPE_RptB]\r\nDEFAULTFILE=\r\nFILES=b.rtm\r\n[TYPE_RptB_b.rtm]\r\n"
              "DESCRIPTION=Plain\r\n");
    Write("SysDefRpts/RptA/" + first, "template " + first);
    Write("SysDefRpts/RptA/" + second, "template " + second);
    Write("SysDefRpts/RptB/b.rtm", "template b");
  }
  // Joins the fields of a row with "|" and writes a null as <null>, so that it can be told from an
  // empty text.
  std::vector<std::string> Rows(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&System());
    q.SQL.SetText(sql);
    std::vector<std::string> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
      std::string row;
      for (int i = 0; i < q.FieldCount(); ++i) row += (i ? "|" : "") + (q.Fields(i).IsNull() ? "<null>" : q.Fields(i).AsString());
      rows.push_back(row);
    }
    return rows;
  }
  std::vector<std::string> Analysis() {
    return Rows("select ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT, "
                "ANALYSIS_DATA from ANALYSIS order by 1, 2, 4");
  }
  std::vector<std::string> Views() { return Rows("select * from DATAVIEWS order by 1"); }
  std::vector<std::string> Rtms() {
    // RTMS_ID is included so that comparing two loads also shows whether the templates kept their
    // numbers.
    return Rows("select RTMS_ID, REPORTS_ID, RTMS_SYSTEM, RTMS_NAME, DBREG_ID, RTMS_FILENAME, RTMS_DATA from RTMS "
                "order by 2, 6");
  }
  std::vector<std::string> Reports() { return Rows("select * from REPORTS order by 1"); }
  void Exec(const std::string& sql) { System().ExecuteImmediate(sql); }
};

TEST_F(SysData, LoadingTheSameFilesTwiceLeavesTheSameRows) {
  ShipStandardFiles();
  LoadViews();
  LoadReports();
  // This is the state after the first load; the second load has to reproduce it exactly, template
  // numbers included.
  const auto analysis = Analysis(), views = Views(), rtms = Rtms(), reports = Reports();
  // The last two marks are system and default. Only b.lay is named as a default, so only its row
  // has T twice; Jobs has a blank default and gets F, and a null in DATAVIEWS.
  EXPECT_EQ(analysis, (std::vector<std::string>{"Jobs|Open jobs|j.lay|T|F|jobs layout",
                                                "Stock|By bin|b.lay|T|T|bin layout",
                                                "Stock|By item|a.lay|T|F|item layout"}));
  EXPECT_EQ(views, (std::vector<std::string>{"Jobs|<null>", "Stock|b.lay"}));
  EXPECT_EQ(reports, (std::vector<std::string>{"RptA|1|a1.rtm", "RptB|0|<null>"}));
  ASSERT_EQ(rtms.size(), 3u);
  // The search text starts after RTMS_ID, whose value is not fixed. A shipped template is stored
  // with RTMS_SYSTEM 0 and DBREG_ID -1.
  EXPECT_NE(rtms[0].find("|RptA|0|Standard|-1|a1.rtm|template a1.rtm"), std::string::npos) << rtms[0];
  LoadViews();
  LoadReports();
  EXPECT_EQ(Analysis(), analysis);
  EXPECT_EQ(Views(), views);
  EXPECT_EQ(Rtms(), rtms);
  EXPECT_EQ(Reports(), reports);
}

TEST_F(SysData, ABlankDefaultClearsTheShippedMarksAndAUsersOwnDefaultKeepsItsMark) {
  ShipStandardFiles();
  LoadViews();
  Exec("insert into ANALYSIS (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_TEMPLATE, ANALYSIS_SYSTEM, ANALYSIS_DEFAULT) "
       "values ('Jobs', 'Mine', '', 'F', 'T')");
  // A user's own default: the shipped default is not marked.
  Write("SysDefDataViews/DataViewConfig.ini",
        "[TYPES]\r\nViews=Jobs,Stock\r\n[TYPE_Jobs]\r\nDEFAULTFILE=j.lay\r\nFILES=j.lay\r\n[TYPE_Jobs_j.lay]\r\n"
        "DESCRIPTION=Open jobs\r\n[TYPE_Stock]\r\nDEFAULTFILE=\r\nFILES=a.lay,b.lay\r\n[TYPE_Stock_a.lay]\r\n"
        "DESCRIPTION=By item\r\n[TYPE_Stock_b.lay]\r\nDESCRIPTION=By bin\r\n");
  LoadViews();
  // Mine keeps its T, so Open jobs stays at F although the file now names j.lay. For Stock the
  // default has become blank, and By bin loses the T it got from the first load.
  EXPECT_EQ(Rows("select ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_DEFAULT from ANALYSIS order by 1, 2"),
            (std::vector<std::string>{"Jobs|Mine|T", "Jobs|Open jobs|F", "Stock|By bin|F", "Stock|By item|F"}));
  // DATAVIEWS follows the file even where a user's default holds the mark: Jobs gets j.lay here.
  EXPECT_EQ(Views(), (std::vector<std::string>{"Jobs|j.lay", "Stock|<null>"}));
}

TEST_F(SysData, DroppedEntriesLoseTheirRowsAndAChangedKeyReplacesTheTemplate) {
  ShipStandardFiles();
  LoadViews();
  LoadReports();
  // A company's own template of RptB and its choice of default go with the report.
  Exec("insert into RTMS (RTMS_ID, REPORTS_ID, RTMS_SYSTEM, RTMS_NAME, DBREG_ID) values (9001, 'RptB', 1, 'Own', 5)");
  // This row and the next refer to template 9001 by its RTMS_ID, so they have to disappear
  // together with it.
  Exec("insert into RTMDEF (RTMS_ID, DBREG_ID) values (9001, 5)");
  Exec("insert into ADDINFO (ADDINFO_ID, RTMS_ID, ADDINFO_NAME, ADDINFO_POSITION) values (9002, 9001, 'ADDINFO1', 0)");
  // Remembers the number of the Wide template under its old file name; at(0) raises if the row is
  // not there.
  const double oldWide = std::stod(Rows("select RTMS_ID from RTMS where RTMS_FILENAME = 'a2.rtm'").at(0));
  // The description Wide stays while its file changes from a2.rtm to a3.rtm. The new number
  // checked below shows that the file name is part of the key, and that the row is replaced, not
  // renamed.
  ShipReports("RptA", "a1.rtm", "a3.rtm");
  Write("SysDefDataViews/DataViewConfig.ini",
        "[TYPES]\r\nViews=Stock\r\n[TYPE_Stock]\r\nDEFAULTFILE=\r\nFILES=a.lay\r\n[TYPE_Stock_a.lay]\r\n"
        "DESCRIPTION=By item\r\n");
  LoadReports();
  LoadViews();
  EXPECT_EQ(Reports(), (std::vector<std::string>{"RptA|1|a1.rtm"}));
  EXPECT_EQ(Rows("select RTMS_NAME, RTMS_FILENAME, RTMS_DATA from RTMS order by 2"),
            (std::vector<std::string>{"Standard|a1.rtm|template a1.rtm", "Wide|a3.rtm|template a3.rtm"}));
  EXPECT_NE(std::stod(Rows("select RTMS_ID from RTMS where RTMS_FILENAME = 'a3.rtm'").at(0)), oldWide);
  EXPECT_TRUE(Rows("select * from RTMDEF").empty());
  EXPECT_TRUE(Rows("select * from ADDINFO").empty());
  EXPECT_EQ(Rows("select ANALYSIS_TYPE, ANALYSIS_NAME from ANALYSIS"), (std::vector<std::string>{"Stock|By item"}));
  EXPECT_EQ(Views(), (std::vector<std::string>{"Stock|<null>"}));
}

TEST_F(SysData, AnUnlistedDefaultOrAMissingFileStopsTheLoader) {
  // The Stock section lists only a.lay and b.lay, so c.lay as its default is refused.
  ShipStandardFiles("c.lay");
  try {
    LoadViews();
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TDVUtils.SetSystemDefaultLayout attempted to set invalid Template");
  }
  // The configuration still lists b.rtm, so the report loader has to fail when it opens the file.
  fs::remove(fs::path(Dbs().Folder()) / "SysDefRpts/RptB/b.rtm");
  EXPECT_THROW(LoadReports(), base::EFOpenError);
}

TEST_F(SysData, TheReportReaderRefusesAMissingFileAndFreesItsCopy) {
  // Error boxes are sent to dialogs for this test so that the script can answer them; the handler
  // that was set before is put back at the end.
  const core::TErrorBoxHandler previous = core::UseDialogsForErrorBox();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Report Configuration File not found, must open in write mode", ui::mrOk);
  dbupd::TRptConfigDB reader;
  reader.SetDBPath(RptIni());
  reader.SetReadOnly(true);
  // Opening a missing file for reading shows the message and leaves the reader unconnected,
  // without an exception. Only the use of a table after that raises one.
  reader.Connect();
  EXPECT_FALSE(reader.Connected());
  try {
    reader.ReportTbl();
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "TRptConfigDB attempted to access ReportTbl while not connected");
  }
  ShipStandardFiles();
  // The same reader connects once the file exists, with its path and mode still set from before.
  reader.Connect();
  ASSERT_TRUE(reader.Connected());
  // The name of the copy is taken while connected, as it is needed after Disconnect to check that
  // the copy is gone.
  const std::string temp = reader.TempName();
  EXPECT_TRUE(fs::exists(temp));
  EXPECT_EQ(reader.ReportTbl().Count(), 2);
  // The mode cannot be changed while the reader is connected, so it has to be set before Connect.
  EXPECT_THROW(reader.SetReadOnly(false), base::Exception);
  // With two reports the valid indexes are 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(reader.ReportTbl().ReportRecByIndex(2), base::Exception);
  reader.Disconnect();
  EXPECT_FALSE(fs::exists(temp));
  core::SetErrorBoxHandler(previous);
}

}  // namespace
