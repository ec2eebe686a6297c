/*
 * Exercises TRptUtils against a real store: report templates, their extra fields, and the choice
 * of a default template per company and report form. The cases write rows straight into the tables
 * or through TRptUtils, call the method under test, and read the tables back as one line of text
 * to compare. Template rows sit in RTMS, their fields in ADDINFO, a company's chosen defaults in
 * RTMDEF and the shipped default file name of a form in REPORTS. Two cases add a check constraint
 * so that a multi-step change fails half way and must be rolled back.
 */
#include "areas/reports/templates/rpt_utils.h"

#include <gtest/gtest.h>

#include <functional>

#include "areas/reports/templates/tests/rpt_test_support.h"
#include "platform/db/database.h"

namespace reports_test {
namespace {

using reports::TRptUtils;

class RptUtilsTest : public RptStoreTest {
 protected:
  // Inserts without replacing, so an earlier row for the same form has to be deleted first, as the
  // DefaultRtm cases do between runs.
  void SetReportDefaultFile(const std::string& reportId, const std::string& fileName) {
    System().Execute("insert into REPORTS (REPORTS_ID, REPORTS_SYSTEM, REPORTS_DEFAULTFILENAME) values (?, 0, ?)",
                     {base::Variant(reportId), base::Variant(fileName)});
  }
  // Writes the choice without going through SetDefaultRtm, which lets a case set up any pairing.
  // The row holds no report form; the form is known only through the template it points to.
  void AddDefaultRow(double rtmId, double dbRegId) {
    System().Execute("insert into RTMDEF (RTMS_ID, DBREG_ID) values (?, ?)",
                     {base::Variant(rtmId), base::Variant(dbRegId)});
  }
  // name:heading:default:allowblank:showhdr:position of a template's fields, by position.
  std::string Fields(double rtmId) {
    // The id is cast to a whole number because std::to_string on a double would write 12 as
    // 12.000000. A null in one of the columns would make the whole concatenation null, so a match
    // also shows that none of them is null.
    return Column("select ADDINFO_NAME || ':' || ADDINFO_HDR || ':' || ADDINFO_DEFAULT || ':' || ADDINFO_ALLOWBLANK "
                  "|| ':' || ADDINFO_SHOWHDRWHENBLANK || ':' || ADDINFO_POSITION from ADDINFO where RTMS_ID = " +
                  std::to_string(static_cast<long long>(rtmId)) + " order by ADDINFO_POSITION");
  }
  // A field written directly (before the store prepares a statement on the table, so that a test may alter it).
  double AddField(double rtmId, const std::string& name, int position) {
    // Ids stay distinct while positions run from 0 to 9: template 7 at position 2 gives 72, but
    // position 10 would give 80, the same as template 8 at position 0.
    const double id = rtmId * 10 + position;
    System().Execute("insert into ADDINFO (ADDINFO_ID, RTMS_ID, ADDINFO_NAME, ADDINFO_HDR, ADDINFO_POSITION) "
                     "values (?, ?, ?, ?, ?)",
                     {base::Variant(id), base::Variant(rtmId), base::Variant(name), base::Variant(name),
                      base::Variant(position)});
    return id;
  }
  // Shows order and numbering together, so a gap or a doubled position is visible in the text, as
  // in A@0,C@2.
  std::string Names(double rtmId) {
    return Column("select ADDINFO_NAME || '@' || ADDINFO_POSITION from ADDINFO where RTMS_ID = " +
                  std::to_string(static_cast<long long>(rtmId)) + " order by ADDINFO_POSITION");
  }
};

// Each case builds the rows of one report form and names the template DefaultRtm must choose.
TEST_F(RptUtilsTest, DefaultRtmChoosesByTheCompanyThenTheShippedDefaultThenTheFirstByName) {
  struct TCase {
    const char* what;
    std::function<double()> arrange;  // the expected id
  };
  // The cases follow the order of precedence. In most of them a lower rule would give a different
  // template, so the right id cannot come from the wrong rule. With no template at all the answer
  // is -1.
  const TCase cases[] = {
      {"no template", [] { return -1.0; }},
      {"the company's choice wins over the shipped default",
       [this] {
         // Template A matches the shipped default file and also sorts before Mine, so only the
         // RTMDEF row can make Mine win.
         SetReportDefaultFile("TRptX", "x.rtm");
         AddTemplate("A", "TRptX", 0, -1, "x.rtm");
         const double own = AddTemplate("Mine", "TRptX", 1, CompanyID);
         AddDefaultRow(own, CompanyID);
         return own;
       }},
      {"a choice of a template of another form is ignored",
       [this] {
         // The company has a row in RTMDEF, but its template belongs to TRptY. A lookup by company
         // alone would return Other for TRptX.
         const double other = AddTemplate("Other", "TRptY", 1, CompanyID);
         AddDefaultRow(other, CompanyID);
         return AddTemplate("Only", "TRptX", 0, -1);
       }},
      {"another company's choice is not this company's",
       [this] {
         // B is chosen by the other company only. Were that row counted, the result would be B
         // instead of A, the first by name.
         const double other = AddOtherCompany("Other Ltd");
         const double theirs = AddTemplate("B", "TRptX", 0, -1);
         AddDefaultRow(theirs, other);
         return AddTemplate("A", "TRptX", 0, -1);
       }},
      {"the shipped default wins over the first by name",
       [this] {
         // Aardvark sorts first and has a file name too, so Zebra can win only by the exact file
         // name labels2.rtm.
         SetReportDefaultFile("TRptX", "labels2.rtm");
         AddTemplate("Aardvark", "TRptX", 0, -1, "labels1.rtm");
         return AddTemplate("Zebra", "TRptX", 0, -1, "labels2.rtm");
       }},
      {"an empty default file name matches no template without a file name",
       [this] {
         SetReportDefaultFile("TRptX", "");
         const double first = AddTemplate("A", "TRptX", 0, -1, "");
         AddTemplate("B", "TRptX", 0, -1, "");
         return first;
       }},
      {"without choice or default file the first system template by name",
       [this] {
         // Alpha sorts before both system templates but is user defined, so it is passed over; of
         // the two left, Mike comes before Zulu.
         AddTemplate("Alpha", "TRptX", 1, CompanyID);
         AddTemplate("Zulu", "TRptX", 0, -1);
         return AddTemplate("Mike", "TRptX", 0, -1);
       }},
      {"without system templates a user template of any company",
       [this] {
         // The name decides here, not the owner: Alpha of the other company comes before this
         // company's own Zulu.
         const double other = AddOtherCompany("Other Ltd");
         AddTemplate("Zulu", "TRptX", 1, CompanyID);
         return AddTemplate("Alpha", "TRptX", 1, other);
       }},
  };
  // All cases share one store, so each starts from emptied tables. RTMDEF rows point to templates
  // and go before them. ADDINFO needs no clearing because no case adds fields.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    System().Execute("delete from RTMDEF");
    System().Execute("delete from RTMS");
    System().Execute("delete from REPORTS");
    const double expected = c.arrange();
    // Ids are whole numbers held in doubles, so an exact comparison is enough.
    EXPECT_EQ(TRptUtils::DefaultRtm("TRptX"), expected);
  }
}

TEST_F(RptUtilsTest, DeletingTheDefaultTemplateTakesItsFieldsAndChoiceAndFallsBackToTheShippedDefault) {
  SetReportDefaultFile("TRptX", "x.rtm");
  const double shipped = AddTemplate("Shipped", "TRptX", 0, -1, "x.rtm");
  // The fourth argument is stored as RTMS_SYSTEM: 1 marks a user template, 0 a shipped one.
  const double own = TRptUtils::CreateRTM("Mine", "TRptX", "", 1, "TEXT");
  TRptUtils::InsertAddInfo("LOT", "Lot", false, true, "", own);
  TRptUtils::SetDefaultRtm("TRptX", CompanyID, own);
  // A precondition: the fall back at the end proves nothing unless the company's own template was
  // the default before the delete.
  ASSERT_EQ(TRptUtils::DefaultRtm("TRptX"), own);

  TRptUtils::DeleteRTM(own);
  // Counting the whole table works because the deleted template had the only field and the only
  // choice.
  EXPECT_EQ(Column("select count(*) from ADDINFO"), "0");
  EXPECT_EQ(Column("select count(*) from RTMDEF"), "0");
  // The name of a template that no longer exists is an empty text, not an error.
  EXPECT_EQ(TRptUtils::RtmNameByRtmID(own), "");
  EXPECT_EQ(TRptUtils::DefaultRtm("TRptX"), shipped);
}

TEST_F(RptUtilsTest, SettingTheDefaultReplacesOnlyThisCompanysChoiceForThisForm) {
  const double a = AddTemplate("A", "TRptX", 0, -1), b = AddTemplate("B", "TRptX", 0, -1);
  const double y = AddTemplate("Y", "TRptY", 0, -1);
  const double other = AddOtherCompany("Other Ltd");
  TRptUtils::SetDefaultRtm("TRptY", CompanyID, y);
  TRptUtils::SetDefaultRtm("TRptX", other, a);
  TRptUtils::SetDefaultRtm("TRptX", CompanyID, a);
  // Replaces a by b for this company and form. The other company's choice of a, and this company's
  // choice for TRptY, must stay as they are.
  TRptUtils::SetDefaultRtm("TRptX", CompanyID, b);
  EXPECT_EQ(TRptUtils::DefaultRtm("TRptX"), b);
  EXPECT_EQ(TRptUtils::DefaultRtm("TRptY"), y);
  EXPECT_EQ(Column("select count(*) from RTMDEF where DBREG_ID = " + std::to_string(static_cast<long long>(other))),
            "1");
  // Four calls leave three rows: Y for this company, a for the other company, and b in place of
  // this company's earlier a.
  EXPECT_EQ(Column("select count(*) from RTMDEF"), "3");
}

TEST_F(RptUtilsTest, CreatedTemplatesBelongToTheCompanyOnlyWhenUserDefined) {
  // The line ends and quotes are there on purpose: the text has to come back byte for byte, which
  // a conversion of line ends or quotes would spoil.
  const std::string data = "object ppReport1: TppReport\r\n  PrinterSetup.PaperName = 'Letter'\r\nend\r\n";
  const double user = TRptUtils::CreateRTM("Mine", "TRptX", "", 1, data);
  const double shipped = TRptUtils::CreateRTM("Shipped", "TRptX", "x.rtm", 0, "S");
  EXPECT_EQ(Column("select DBREG_ID from RTMS where RTMS_ID = " + std::to_string(static_cast<long long>(user))),
            std::to_string(static_cast<long long>(CompanyID)));
  // No company owns a shipped template, and -1 in DBREG_ID stands for that.
  EXPECT_EQ(Column("select DBREG_ID from RTMS where RTMS_ID = " + std::to_string(static_cast<long long>(shipped))),
            "-1");
  EXPECT_EQ(TRptUtils::LoadRtmData(user), data);
  TRptUtils::SaveRtmData("NEW", user);
  EXPECT_EQ(TRptUtils::LoadRtmData(user), "NEW");
  // An id without a row gives an empty text, as RtmNameByRtmID does.
  EXPECT_EQ(TRptUtils::LoadRtmData(123456789), "");
  TRptUtils::UpdateRTMName("Renamed", user);
  EXPECT_EQ(TRptUtils::RtmNameByRtmID(user), "Renamed");
}

TEST_F(RptUtilsTest, ACopyTakesTheDataAndEveryFieldUnderNewIds) {
  const double source = AddTemplate("Shipped", "TRptTemplate", 0, -1, "s.rtm", "TEMPLATE TEXT");
  // The first flag is show-header-when-blank and the second allow-blank, the reverse of the order
  // in which Fields prints them. NOTE, inserted with true and false, therefore reads F:T below.
  TRptUtils::InsertAddInfo("LOT", "Lot", false, false, "L1", source);
  TRptUtils::InsertAddInfo("ADDINFO1", "Batch", true, true, "", source);
  TRptUtils::InsertAddInfo("NOTE", "Note", true, false, "see over", source);

  const double copy = TRptUtils::CreateRTMCopy("My Labels", "TRptItemLabel", source);
  EXPECT_NE(copy, source);
  EXPECT_EQ(TRptUtils::LoadRtmData(copy), "TEMPLATE TEXT");
  // The coalesce keeps a null file name from turning the whole text null, and the cast prints the
  // company number without decimals. The copy is user defined, belongs to the company and the
  // requested form, and does not take over the file name s.rtm.
  EXPECT_EQ(Column("select REPORTS_ID || ':' || RTMS_SYSTEM || ':' || cast(DBREG_ID as integer) || ':' || coalesce(RTMS_FILENAME, '') "
                   "from RTMS where RTMS_ID = " + std::to_string(static_cast<long long>(copy))),
            "TRptItemLabel:1:" + std::to_string(static_cast<long long>(CompanyID)) + ":");
  EXPECT_EQ(Fields(copy), Fields(source));
  // The comparison above would also hold if both templates had lost their fields, so the text is
  // spelled out here.
  EXPECT_EQ(Fields(copy), "LOT:Lot:L1:F:F:0,ADDINFO1:Batch::T:T:1,NOTE:Note:see over:F:T:2");
  // Three fields in each of two templates give six ids, so the copy shares none with its source.
  EXPECT_EQ(Column("select count(distinct ADDINFO_ID) from ADDINFO"), "6");
}

TEST_F(RptUtilsTest, ACopyThatFailsPartWayLeavesNoTemplateAndNoFields) {
  const double source = AddTemplate("Shipped", "TRptTemplate", 0, -1, "s.rtm", "T");
  AddField(source, "LOT", 0);
  // A check that refuses fields of any other template fails the copy of the fields after the template row went in.
  System().Execute("alter table ADDINFO add constraint CK_TEST check (RTMS_ID = " +
                   std::to_string(static_cast<long long>(source)) + ")");
  // The source's own field satisfies the check, so adding the constraint succeeds; the first
  // copied field carries the new template's id and is refused.
  EXPECT_THROW(TRptUtils::CreateRTMCopy("Copy", "TRptItemLabel", source), std::exception);
  EXPECT_FALSE(System().InTransaction());
  // The one template and the one field left are the source's own, so the template row inserted
  // before the failure was undone.
  EXPECT_EQ(Column("select count(*) from RTMS"), "1");
  EXPECT_EQ(Column("select count(*) from ADDINFO"), "1");
}

TEST_F(RptUtilsTest, FieldPositionsStayDenseThroughInsertsDeletesAndMoves) {
  const double t = AddTemplate("T", "TRptX", 1, CompanyID);
  // A template without fields reports -1, one below the first position.
  EXPECT_EQ(TRptUtils::GetMaxAddInfoPos(t), -1);
  double ids[4];
  const char* names[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) ids[i] = TRptUtils::InsertAddInfo(names[i], names[i], false, true, "", t);
  EXPECT_EQ(Names(t), "A@0,B@1,C@2,D@3");

  // B leaves position 1, and the fields behind it close up: C goes from 2 to 1 and D from 3 to 2.
  TRptUtils::DeleteAddInfo(ids[1], t);
  EXPECT_EQ(Names(t), "A@0,C@1,D@2");
  // Up means towards position 0. D at 2 changes places with its neighbour C at 1; no other field
  // moves.
  TRptUtils::MoveAddInfoPosUp(ids[3], t);
  EXPECT_EQ(Names(t), "A@0,D@1,C@2");
  TRptUtils::MoveAddInfoPosDown(ids[0], t);
  EXPECT_EQ(Names(t), "D@0,A@1,C@2");
  // The ends do not move past themselves.
  TRptUtils::MoveAddInfoPosUp(TRptUtils::InsertAddInfo("E", "E", false, true, "", t), t);
  EXPECT_EQ(Names(t), "D@0,A@1,E@2,C@3");
  // C is already last and D already first, so these two calls must change nothing and raise no
  // error.
  TRptUtils::MoveAddInfoPosDown(ids[2], t);
  EXPECT_EQ(Names(t), "D@0,A@1,E@2,C@3");
  TRptUtils::MoveAddInfoPosUp(ids[3], t);
  EXPECT_EQ(Names(t), "D@0,A@1,E@2,C@3");
  EXPECT_EQ(TRptUtils::GetAddInfoPos(ids[2]), 3);
  EXPECT_EQ(TRptUtils::GetMaxAddInfoPos(t), 3);

  TRptUtils::UpdateAddInfo("AA", "Heading", true, false, "dflt", ids[0]);
  // The update rewrites the texts and flags of A but leaves it at position 1.
  EXPECT_EQ(Fields(t), "D:D::T:F:0,AA:Heading:dflt:F:T:1,E:E::T:F:2,C:C::T:F:3");
}

TEST_F(RptUtilsTest, AFailedDeleteOfAFieldLeavesEveryPosition) {
  const double t = AddTemplate("T", "TRptX", 1, CompanyID);
  const double b = AddField(t, "B", 1);
  AddField(t, "A", 0);
  AddField(t, "C", 2);
  // Closing the gap fails on a position the check refuses; the delete before it must not stay.
  System().Execute("alter table ADDINFO add constraint CK_TEST check (ADDINFO_POSITION <> 1 or ADDINFO_NAME <> 'C')");
  // Deleting B at 1 would bring C from 2 to 1, the one pairing the check forbids, so the second
  // step of the delete fails.
  EXPECT_THROW(TRptUtils::DeleteAddInfo(b, t), std::exception);
  EXPECT_FALSE(System().InTransaction());
  EXPECT_EQ(Names(t), "A@0,B@1,C@2");
}

TEST_F(RptUtilsTest, GeneratedPipelineNamesFillTheFirstGap) {
  const double t = AddTemplate("T", "TRptX", 1, CompanyID);
  EXPECT_EQ(TRptUtils::GeneratePipelineName(t), "ADDINFO1");
  TRptUtils::InsertAddInfo("ADDINFO1", "One", false, true, "", t);
  const double three = TRptUtils::InsertAddInfo("ADDINFO3", "Three", false, true, "", t);
  // ADDINFO1 and ADDINFO3 are taken; the first free number is 2, not one past the highest.
  EXPECT_EQ(TRptUtils::GeneratePipelineName(t), "ADDINFO2");
  EXPECT_TRUE(TRptUtils::PipelineExists("ADDINFO3", -1, t));
  // The second argument is a field to leave out of the search, so a field being edited does not
  // clash with its own name. With -1 none is left out.
  EXPECT_FALSE(TRptUtils::PipelineExists("ADDINFO3", three, t));
  EXPECT_TRUE(TRptUtils::PipelineExists("ADDINFO1", three, t));
  EXPECT_FALSE(TRptUtils::PipelineExists("ADDINFO2", -1, t));
}

TEST_F(RptUtilsTest, PipelineNamesAreCapitalsThenCapitalsOrDigits) {
  // An empty name passes. The last entry holds a capital O with umlaut in UTF-8, so letters
  // outside A to Z are refused even when they are capitals.
  const std::pair<const char*, bool> cases[] = {
      {"LOT", true}, {"A1", true}, {"ADDINFO12", true}, {"", true},   {"1LOT", false}, {"LOT_NO", false},
      {"_A", false}, {"LOT NO", false}, {" LOT", false}, {"Lot", false}, {"lot", false}, {"L\xc3\x96T", false},
  };
  // The quotes in the failure message make a leading space or an empty name visible.
  for (auto& [text, valid] : cases) EXPECT_EQ(TRptUtils::IsValidPipelineName(text), valid) << "\"" << text << "\"";
}

TEST_F(RptUtilsTest, NamesAreComparedWithCaseWithinOneReportFormOverAllCompanies) {
  const double other = AddOtherCompany("Other Ltd");
  AddTemplate("Shelf Label", "TRptX", 1, other);
  // The only such template belongs to the other company and still counts, since the call takes no
  // company.
  EXPECT_TRUE(TRptUtils::RtmNameExists("Shelf Label", "TRptX"));
  EXPECT_FALSE(TRptUtils::RtmNameExists("SHELF LABEL", "TRptX"));
  EXPECT_FALSE(TRptUtils::RtmNameExists("shelf label", "TRptX"));
  EXPECT_FALSE(TRptUtils::RtmNameExists("Shelf Label", "TRptY"));
}

TEST_F(RptUtilsTest, TemplatesExistForACompanyWhenShippedOrItsOwn) {
  const double other = AddOtherCompany("Other Ltd");
  AddTemplate("Theirs", "TRptX", 1, other);
  // Another company's template does not count here, unlike in RtmNameExists, while one shipped
  // template is enough for this company too.
  EXPECT_FALSE(TRptUtils::RtmsExist("TRptX", CompanyID));
  EXPECT_TRUE(TRptUtils::RtmsExist("TRptX", other));
  AddTemplate("Shipped", "TRptX", 0, -1);
  EXPECT_TRUE(TRptUtils::RtmsExist("TRptX", CompanyID));
  EXPECT_FALSE(TRptUtils::RtmsExist("TRptY", CompanyID));
}

}  // namespace
}  // namespace reports_test
