#include "apps/brulrpt/trav_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <variant>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::PageOf;
using brulrpt_test::Pages;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;

namespace {


int Boxes(rpt::TppReport& r) {
  int n = 0;
  r.Preview()->MakeAllPages();
  for (const rpt::TppPage& p : r.Preview()->Pages())
    for (const rpt::TDrawCommand& c : p.Commands) n += std::holds_alternative<rpt::TDrawShape>(c) ? 1 : 0;
  return n;
}

long At(const std::vector<std::string>& texts, const std::string& t) {
  auto it = std::find(texts.begin(), texts.end(), t);
  return it == texts.end() ? -1 : it - texts.begin();
}

// MAKE (make jobs) and SO (sales orders). SO1 is a sales order of SOCUST; J1 a 'NEW' make job pegged to it
// with an in-house sequence 10, a subcontracted 20 and a component of no sequence; J2 a released make job of
// OWN2, unpegged; J3 another job.
class Traveller : public brulrpt_test::WindowTest {
 protected:
  Traveller() : WindowTest("TRAV") {}
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* sql : {
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MAKE', 'Make Jobs')",
             "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
             "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME, PONUMBER) values"
             " ('SO1', 'SO', 'NEW', 'SOCUST', 'Order', 'PO-77')",
             "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME, PEGGEDTO, RELEDATE, ENDDATE, NEEDDATE)"
             " values ('J1', 'MAKE', 'NEW', 'OWN', 'Frames', 'SO1', '2026-03-01', '2026-03-09', '2026-04-01')",
             "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME, RELEDATE, NEEDDATE) values"
             " ('J2', 'MAKE', 'RELEASED', 'OWN2', 'Doors', '2026-03-02', '2026-02-01')",
             "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME, NEEDDATE) values"
             " ('J3', 'MAKE', 'NEW', 'OWN3', 'Gates', '2026-05-01')",
             "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, ISOUTSIDE, SETUPHOURS, BACKFLUSH) values"
             " (10, 'J1', '10', 'Cutting', 'F', 1.5, 'T')",
             "insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, ISOUTSIDE) values (20, 'J1', '20', 'Plating', 'T')",
             "insert into TASK (UNINO, REFNO, TASKNO, TASKTYPE, DESCRIPT) values (1, 10, 1, 'Check', 'Measure twice')",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT, PRIMOUT, QTY, UNIT)"
             " values (1, 'J1', 1, 'Stock', 'FRAME', 'Frame', 'Stock', 'Output', 'T', 4, 'EA')",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT, QTY, UNIT, STAGEID)"
             " values (101, 'J1', 2, 'Stock', 'COMP-A', 'Tube', 'Stock', 'Input', 10, 'M', '10')",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT, QTY, UNIT)"
             " values (102, 'J1', 3, 'Stock', 'LOOSE', 'Screws', 'Stock', 'Input', 8, 'EA')",
             "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT, QTY, SUPPNAME,"
             " STAGEID) values (20, 'J1', 4, 'Descriptor', 'PLATE', 'Plating', 'SUBCON', 'Input', 4, 'SUBSUPP', '20')",
             "insert into JOBREFERENCE (UNINO, JOBDETNO, REFERENCEID, QTY) values (1, 101, 'R1', 0)",
             "insert into JOBREFERENCE (UNINO, JOBDETNO, REFERENCEID, QTY) values (2, 101, 'R2', 2)",
             "insert into JOBREFERENCE (UNINO, JOBDETNO, REFERENCEID, QTY) values (3, 101, '', 5)",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  TfrmMainTRAV* Open(const std::string& key = "") {
    RunArgs().Key = key;
    auto* w = ui::Create<TfrmMainTRAV>();
    EXPECT_TRUE(w->Start());
    return w;
  }
  std::vector<std::string> PrintedBy(TfrmMainTRAV* w) { return Printed(w->Report()->Lines().Report); }
};

TEST_F(Traveller, HeadingBlockFollowsStatusPegAndClassGroup) {
  // The dates print in the user's short date form, as the screens show them.
  const std::string savedShortDate = base::ShortDateMask();
  base::SetShortDateMask("m/d/yyyy");
  TfrmMainTRAV* w = Open("J1,J2");
  w->chkJobDates->SetChecked(true);
  w->chkHeaderImage->SetChecked(false);
  w->PrintReport();
  const std::vector<std::string> t = PrintedBy(w);
  base::SetShortDateMask(savedShortDate);
  // J1 is NEW: its released and finish dates stay blank; its need date prints.
  EXPECT_FALSE(Has(t, "3/1/2026"));
  EXPECT_FALSE(Has(t, "3/9/2026"));
  EXPECT_TRUE(Has(t, "4/1/2026"));
  EXPECT_TRUE(Has(t, "3/2/2026"));  // J2 is released
  EXPECT_FALSE(Has(t, "2026-03-02"));
  const base::DateParts today = base::DecodeDate(base::Date());
  EXPECT_TRUE(Has(t, std::to_string(today.month) + "/" + std::to_string(today.day) + "/" + std::to_string(today.year)))
      << "the print date";
  // Pegged make job: the order's customer and "SO No"; unpegged: its own customer and no label.
  EXPECT_TRUE(Has(t, "SOCUST"));
  EXPECT_FALSE(Has(t, "OWN"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "SO No"), 1);
  EXPECT_TRUE(Has(t, "SO1"));
  EXPECT_TRUE(Has(t, "OWN2"));
  EXPECT_FALSE(Has(t, "Customer PO"));
}

// Each print option and its caption stand whole: inside the options box, clear of the boxes beside it on its row,
// and the box above the window's foot.
TEST_F(Traveller, ThePrintOptionsCaptionsStandWholeBesideTheirBoxes) {
  TfrmMainTRAV* w = Open();
  ui::TGroupBox* box = w->gbOptions;
  EXPECT_LE(box->Left() + box->Width(), w->ClientWidth());
  EXPECT_LE(box->Top() + box->Height(), w->ClientHeight() - w->pnlFoot->Height()) << "the box stands over the foot";
  for (int i = 0; i < box->ControlCount(); ++i) {
    ui::TControl* c = box->Controls(i);
    EXPECT_LE(c->Left() + c->Width(), box->ClientWidth()) << c->Name() << " runs past the box";
    EXPECT_LE(c->Top() + c->Height(), box->ClientHeight()) << c->Name() << " runs below the box";
    for (int j = i + 1; j < box->ControlCount(); ++j) {
      ui::TControl* d = box->Controls(j);
      const bool sameRow = c->Top() < d->Top() + d->Height() && d->Top() < c->Top() + c->Height();
      const bool overlap = c->Left() < d->Left() + d->Width() && d->Left() < c->Left() + c->Width();
      EXPECT_FALSE(sameRow && overlap) << c->Name() << " and " << d->Name() << " lie over each other";
    }
  }
}

TEST_F(Traveller, SequencesTasksComponentsAndTheClosingBlock) {
  TfrmMainTRAV* w = Open("J1");
  w->chkLaborColl->SetChecked(true);
  w->edtLaborLines->SetText("3");
  w->PrintReport();
  rpt::TppReport& r = w->Report()->Lines().Report;
  const std::vector<std::string> t = Printed(r);
  // The subcontracted sequence names its supplier and has neither cycle times nor labour boxes.
  EXPECT_TRUE(Has(t, "Supplier"));
  EXPECT_TRUE(Has(t, "SUBSUPP"));
  EXPECT_EQ(std::count(t.begin(), t.end(), "Cycle Time"), 1);
  EXPECT_TRUE(Has(t, "Standard"));
  EXPECT_TRUE(Has(t, "1.50"));
  EXPECT_TRUE(Has(t, "Measure twice"));
  // Three rows of seven boxes for the in-house sequence and for the closing block.
  EXPECT_EQ(std::count(t.begin(), t.end(), "Labor Collection"), 2);
  EXPECT_EQ(Boxes(r), 2 * 3 * 7);
  // A component of no sequence prints in the closing block, after every sequence; subcontract lines never.
  ASSERT_TRUE(Has(t, "Non-Assigned"));
  EXPECT_LT(At(t, "SUBSUPP"), At(t, "Non-Assigned"));
  EXPECT_LT(At(t, "COMP-A"), At(t, "Non-Assigned"));
  EXPECT_GT(At(t, "LOOSE"), At(t, "Non-Assigned"));
  EXPECT_FALSE(Has(t, "PLATE"));
  // A reference of quantity 0 prints alone, one of 2 with " (2)"; a blank one not at all.
  EXPECT_TRUE(Has(t, "References:  R1,   R2 (2)"));
  // Quantity per: the line over the primary output's 4, in the format of 2 decimals.
  EXPECT_TRUE(Has(t, "2.50"));
  ASSERT_EQ(w->Report()->Sequences().size(), 3u);
  EXPECT_EQ(w->Report()->Sequences().back().Descript, "Non-Assigned");
  EXPECT_EQ(w->Report()->Sequences().back().RefNo, 0);
}

TEST_F(Traveller, AKeyListHidesTheSelectionAndPrintsExactlyItsJobs) {
  TfrmMainTRAV* w = Open("J1,\"J3\"");
  EXPECT_FALSE(w->gbJobNo->Visible());
  EXPECT_FALSE(w->gbStatus->Visible());
  EXPECT_FALSE(w->gbJobType->Visible());
  EXPECT_TRUE(w->gbJobsToPrint->Visible());
  EXPECT_EQ(w->lbJobs->Items().Count(), 2);
  w->PrintReport();
  const std::vector<std::string> t = PrintedBy(w);
  EXPECT_TRUE(Has(t, " Job No: J1 "));
  EXPECT_TRUE(Has(t, " Job No: J3 "));
  EXPECT_FALSE(Has(t, " Job No: J2 "));
  EXPECT_EQ(ParseJobList(" \"A,1\" , B,,"), (std::vector<std::string>{"A,1", "B"}));
  // Each job starts its own page, headed by its own title.
  const rpt::TppPreview& preview = *w->Report()->Lines().Report.Preview();
  ASSERT_EQ(preview.PageCount(), 2);
  for (const auto& [page, title, name] : {std::tuple{0, " Job No: J1 ", "Frames"}, std::tuple{1, " Job No: J3 ", "Gates"}}) {
    const std::vector<std::string> texts = preview.Pages()[page].Texts();
    EXPECT_TRUE(Has(texts, title)) << page;
    EXPECT_TRUE(Has(texts, name)) << page;
  }
}

TEST_F(Traveller, ThePickDialogListsJobsOfTheCheckedStatuses) {
  TfrmSelJob dialog(Company());
  dialog.SetStatus(0, true);
  dialog.LoadList();
  EXPECT_EQ(dialog.grdJobs->DataRowCount(), 2);  // J1 and J3; the sales order SO1 is left out
  dialog.chkStatus[1]->SetChecked(true);          // reloads
  EXPECT_EQ(dialog.grdJobs->DataRowCount(), 3);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select at least one status.", ui::mrOk);
    dialog.chkStatus[0]->SetChecked(false);
    dialog.chkStatus[1]->SetChecked(false);
  }
  EXPECT_EQ(dialog.grdJobs->DataRowCount(), 1);  // the released J2, listed before the last box was cleared
  dialog.grdJobs->SetFocusedRow(0);
  dialog.SelectRow();
  EXPECT_EQ(dialog.SelectedJobNo(), "J2");
}

TEST_F(Traveller, TheMainMenuSelectionAndItsChecks) {
  TfrmMainTRAV* w = Open();
  EXPECT_EQ(w->edtFrom->Text(), "J1");  // the NEW job needed first (J2 is earlier but released)
  EXPECT_FALSE(w->gbStatus->Visible());
  w->rbSome->SetChecked(true);
  w->edtFrom->SetText("J3");
  w->edtThru->SetText("J1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "The from/thru job numbers are not logical.", ui::mrOk);
    w->PrintReport();
  }
  core_test::ExecCommitted(Company(), "update JOBS set JOBSTATS = 'RELEASED'");
  w->Free();
  w = Open();
  EXPECT_EQ(w->edtFrom->Text(), "");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please specify the job number.", ui::mrOk);
  w->PrintReport();
  EXPECT_EQ(w->Report(), nullptr);
}

TEST_F(Traveller, MoreThanTwentyJobTypesRefuseAll) {
  for (int i = 1; i < 20; ++i)
    core::ExecRoutineSql("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values (:T, 'Make Jobs')",
                         {{"T", "T" + std::to_string(100 + i)}});
  // Left out of the list: the sales orders, 'Counter' in any case, inactive ones.
  for (const char* sql : {"insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('COUNTER', 'Make Jobs')",
                          "insert into JOBTYPE (JOBTYPE, CLASSGROUP, ISINACTIVE) values ('OLD', 'Make Jobs', 'T')"})
    core_test::ExecCommitted(Company(), sql);
  {
    TfrmMainTRAV* w = Open();
    EXPECT_EQ(w->clbJobTypes->Items().Count(), 20);
    w->rbAll->SetChecked(true);
    w->PrintReport();
    ASSERT_NE(w->Report(), nullptr);
    const std::vector<std::string> t = PrintedBy(w);
    EXPECT_TRUE(Has(t, " Job No: J1 "));
    EXPECT_TRUE(Has(t, " Job No: J3 "));
    EXPECT_FALSE(Has(t, " Job No: J2 "));  // only NEW is checked
    w->Free();
  }
  core_test::ExecCommitted(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('T121', 'Make Jobs')");
  TfrmMainTRAV* w = Open();
  w->rbAll->SetChecked(true);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There are more than 20 job types.\r\nYou will not be able to select",
                 ui::mrOk);
  w->PrintReport();
  EXPECT_EQ(w->Report(), nullptr);
}

TEST_F(Traveller, ALayoutSavedWithoutSequencesClearsEverySequenceOption) {
  TfrmMainTRAV* w = Open();
  w->chkLaborColl->SetChecked(true);
  w->edtLaborLines->SetText("4");
  w->chkSequences->SetChecked(false);
  EXPECT_FALSE(w->chkTaskNotes->Enabled());
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectInput("New Layout Name", "Bare");
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "has been added", ui::mrOk);
    w->Layouts->SaveToNew();
  }
  const std::string sequenceOptions[] = {"SDCycleTimes", "SDLaborColl", "SDNote", "SDTask", "SDTaskNote", "SDMat",
                                         "SDMatQtyPer", "SDMatImage", "SDMatNote", "References", "SDMatDataColl"};
  for (const std::string& code : sequenceOptions)
    EXPECT_EQ(core::RoutineFirstText("select RPTSETD_SETVALUE from RPTSET_DETAIL where RPTSETD_SETCODE = :C",
                                     {{"C", code}}),
              "F")
        << code;
  EXPECT_EQ(core::RoutineFirstText("select count(*) from RPTSET_DETAIL", {}), "24");
  EXPECT_EQ(core::RoutineFirstText(
                "select RPTSETD_SETVALUE from RPTSET_DETAIL where RPTSETD_SETCODE = 'SDLaborLines'", {}),
            "1");
  // Loaded on a window with every sequence option on, it clears them all.
  w->Free();
  w = Open();
  w->Layouts->cboLayout->SetItemIndex(0);
  w->Layouts->cboLayout->OnChange(w->Layouts->cboLayout);
  EXPECT_FALSE(w->chkSequences->Checked());
  EXPECT_FALSE(w->chkCycleTimes->Checked());
  EXPECT_FALSE(w->chkTasks->Checked());
  EXPECT_FALSE(w->chkCycleTimes->Enabled());
}

// J4: five in-house sequences, each with labour boxes and nine components with notes, over several pages.
TEST_F(Traveller, ALongTravellerKeepsEachBlockOnOnePageAndCarriesItsSequencesOver) {
  core_test::ExecCommitted(Company(), "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME, JOBNAME) values"
                                      " ('J4', 'MAKE', 'NEW', 'OWN4', 'Racks')");
  const int kSequences = 5, kComponents = 9;
  for (int s = 1; s <= kSequences; ++s) {
    const std::string stage = std::to_string(s * 10);
    core::ExecRoutineSql("insert into STAGE (REFNO, JOBNO, STAGE, DESCRIPT, ISOUTSIDE, PROCESS_ID) values"
                         " (:R, 'J4', :S, :D, 'F', 'PR')",
                         {{"R", 400 + s}, {"S", stage}, {"D", "Step " + stage}});
    for (int c = 1; c <= kComponents; ++c) {
      const std::string id = "S" + stage + "-C" + std::to_string(c);
      core::ExecRoutineSql("insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, TYPES, INOUT,"
                           " QTY, UNIT, STAGEID, NOTES) values (:N, 'J4', :N, 'Stock', :ID, 'Part', 'Stock', 'Input',"
                           " 1, 'EA', :S, :NOTES)",
                           {{"N", 1000 + s * 100 + c}, {"ID", id}, {"S", stage}, {"NOTES", "Note of " + id}});
    }
  }
  TfrmMainTRAV* w = Open("J4");
  w->chkLaborColl->SetChecked(true);
  w->edtLaborLines->SetText("3");
  w->PrintReport();
  const std::vector<rpt::TppPage>& pages = Pages(w->Report()->Lines().Report);
  ASSERT_GE(pages.size(), 3u);
  int carried = 0, processes = 0;
  for (const rpt::TppPage& page : pages) {
    const std::vector<std::string> texts = page.Texts();
    processes += static_cast<int>(std::count(texts.begin(), texts.end(), "Process ID:"));
    // A page holds whole labour-collection blocks: each title with its three rows of seven boxes.
    int boxes = 0;
    for (const rpt::TDrawCommand& c : page.Commands) boxes += std::holds_alternative<rpt::TDrawShape>(c) ? 1 : 0;
    EXPECT_EQ(boxes, std::count(texts.begin(), texts.end(), "Labor Collection") * 3 * 7);
  }
  for (int s = 1; s <= kSequences; ++s) {
    const std::string stage = std::to_string(s * 10), first = "S" + stage + "-C1";
    const int componentsPage = PageOf(pages, first);
    // The component lines of a sequence, with their notes, on one page.
    EXPECT_EQ(PageOf(pages, "S" + stage + "-C" + std::to_string(kComponents)), componentsPage) << stage;
    EXPECT_EQ(PageOf(pages, "Note of S" + stage + "-C" + std::to_string(kComponents)), componentsPage) << stage;
    const int headingPage = PageOf(pages, "Step " + stage);
    ASSERT_LE(headingPage, componentsPage) << stage;
    if (headingPage == componentsPage) continue;
    // Carried over: the next page goes on under the sequence's number and description.
    ++carried;
    const std::vector<std::string> texts = pages[static_cast<size_t>(headingPage + 1)].Texts();
    const long at = std::find(texts.begin(), texts.end(), "Sequence") - texts.begin();
    ASSERT_LT(at + 2, static_cast<long>(texts.size())) << stage;
    EXPECT_EQ(texts[static_cast<size_t>(at + 1)], stage);
    EXPECT_EQ(texts[static_cast<size_t>(at + 2)], "Step " + stage);
  }
  EXPECT_GT(carried, 0);
  // The process, work centre and cycle times are not repeated where a sequence goes on.
  EXPECT_EQ(processes, kSequences);
}

// J1's output FRAME is pictured in the document store, its component COMP-A by a file.
TEST_F(Traveller, TheHeaderAndComponentPicturesFollowTheirOptions) {
  brulrpt_test::TPictureFolder pictures;
  const std::string& folder = pictures.Path;
  const double stored = pictures.Store("five.png", "Frame picture");
  core::ExecRoutineSql("insert into ITEM (ITEMCODE, DESCRIPT, ITEM_PICDOCTYPE, ITEM_PICDOCSTOREID) values"
                       " ('FRAME', 'Frame', 3, :ID)",
                       {{"ID", stored}});
  core::ExecRoutineSql("insert into ITEM (ITEMCODE, DESCRIPT, PICTURE) values ('COMP-A', 'Tube', :F)",
                       {{"F", folder + "/three.png"}});
  // A picture file that is missing leaves its place empty.
  core::ExecRoutineSql("insert into ITEM (ITEMCODE, DESCRIPT, PICTURE) values ('LOOSE', 'Screws', :F)",
                       {{"F", folder + "/missing.png"}});
  struct {
    bool header, image;
    std::vector<int> sizes;
  } cases[] = {{true, true, {3, 5}}, {true, false, {5}}, {false, true, {3}}};
  for (const auto& c : cases) {
    TfrmMainTRAV* w = Open("J1");
    w->chkHeaderImage->SetChecked(c.header);
    w->chkImage->SetChecked(c.image);
    w->PrintReport();
    std::vector<int> sizes;
    for (const rpt::TppPage& p : Pages(w->Report()->Lines().Report))
      for (const rpt::TDrawCommand& d : p.Commands)
        if (const auto* i = std::get_if<rpt::TDrawImage>(&d)) sizes.push_back(i->Image->PixelWidth);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, c.sizes) << c.header << c.image;
    EXPECT_TRUE(Has(PrintedBy(w), "LOOSE"));
    w->Free();
  }
}

// The output's picture stands at the right of the job's rows, taller than they are: whatever its shape, nothing
// printed beside or below it reaches into it, and the rule under the job block runs below it.
TEST_F(Traveller, TheHeaderPictureKeepsClearOfTheLinesBesideAndBelowIt) {
  brulrpt_test::TPictureFolder pictures;
  core::ExecRoutineSql("insert into ITEM (ITEMCODE, DESCRIPT, PICTURE) values ('FRAME', 'Frame', :F)",
                       {{"F", pictures.Path + "/shaped.png"}});
  struct {
    int width, height;
  } cases[] = {{100, 456}, {456, 100}, {400, 400}};
  for (const auto& c : cases) {
    brulrpt_test::WriteSizedPng(pictures.Path + "/shaped.png", c.width, c.height);
    TfrmMainTRAV* w = Open("J1");
    w->chkHeaderImage->SetChecked(true);
    w->chkJobDates->SetChecked(true);
    w->PrintReport();
    const rpt::TppPage& page = Pages(w->Report()->Lines().Report).at(0);
    const rpt::TDrawImage* picture = nullptr;
    for (const rpt::TDrawCommand& d : page.Commands)
      if (const auto* i = std::get_if<rpt::TDrawImage>(&d)) picture = i;
    ASSERT_NE(picture, nullptr) << c.width << "x" << c.height;
    const double left = picture->Left, top = picture->Top, right = left + picture->Width,
                 bottom = top + picture->Height;
    auto overlaps = [&](double l, double t, double r, double b) {
      return l < right - 0.01 && r > left + 0.01 && t < bottom - 0.01 && b > top + 0.01;
    };
    double ruleBelow = -1;
    for (const rpt::TDrawCommand& d : page.Commands) {
      if (const auto* t = std::get_if<rpt::TDrawText>(&d)) {
        EXPECT_FALSE(overlaps(t->Left, t->Top, t->Left + t->Width, t->Top + t->Height))
            << t->FullText() << " " << c.width << "x" << c.height;
      } else if (const auto* l = std::get_if<rpt::TDrawLine>(&d)) {
        EXPECT_FALSE(overlaps(std::min(l->X1, l->X2), std::min(l->Y1, l->Y2), std::max(l->X1, l->X2),
                              std::max(l->Y1, l->Y2)))
            << c.width << "x" << c.height;
        if (l->Y1 > top && (ruleBelow < 0 || l->Y1 < ruleBelow)) ruleBelow = l->Y1;
      }
    }
    EXPECT_GE(ruleBelow, bottom) << c.width << "x" << c.height;
    EXPECT_NEAR(std::max(picture->Width, picture->Height), 20, 0.01);
    w->Free();
  }
}

TEST_F(Traveller, TheJobPickDialogFindsTheJobTypedIntoItsGrid) {
  TfrmSelJob dialog(Company());
  dialog.SetStatus(0, true);
  dialog.SetStatus(1, true);
  dialog.LoadList();
  ASSERT_EQ(dialog.grdJobs->DataRowCount(), 3);  // J1, J2, J3
  dialog.grdJobs->SetFocusedColumn(dialog.grdJobs->ColumnByFieldName("JOBNO"));
  dialog.grdJobs->SetFocusedRow(0);
  dialog.grdJobs->UserType("j3");
  EXPECT_EQ(dialog.qryJobs.FieldByName("JOBNO").AsString(), "J3");
  dialog.grdJobs->UserType("x");  // no job starts so: the last match stays
  EXPECT_EQ(dialog.qryJobs.FieldByName("JOBNO").AsString(), "J3");
  dialog.SelectRow();
  EXPECT_EQ(dialog.SelectedJobNo(), "J3");
}

TEST_F(Traveller, CancellingAJobPickLeavesItsFieldAsItWas) {
  TfrmMainTRAV* w = Open();
  w->rbSome->SetChecked(true);
  testing_support::TModalScript modals;
  int row = 1;  // the row to select; below 0: cancel
  modals.On<TfrmSelJob>([&](TfrmSelJob& d) {
    if (row < 0) {
      d.btnCancel->Click();
      return;
    }
    d.grdJobs->SetFocusedRow(row);
    d.SelectRow();
  });
  w->btnThru->Click();  // the window's statuses: only "New", so J1 and J3
  EXPECT_EQ(w->edtThru->Text(), "J3");
  EXPECT_EQ(w->edtFrom->Text(), "J1");
  row = -1;
  w->btnThru->Click();
  w->btnFrom->Click();
  EXPECT_EQ(w->edtThru->Text(), "J3");
  EXPECT_EQ(w->edtFrom->Text(), "J1");
}

}  // namespace
