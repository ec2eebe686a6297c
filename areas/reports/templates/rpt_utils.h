#pragma once
// The store of report templates in the System database: templates (RTMS) of the report forms, the company's
// choice of default (RTMDEF) and the additional-information fields of each template (ADDINFO). A company sees
// the shipped templates (RTMS_SYSTEM 0) and its own (RTMS_SYSTEM 1 with its DBREG_ID).
#include <string>

namespace reports {

class TRptUtils {
 public:
  // Template rows. Template data is the report engine's template text with its printer set-up.
  static double CreateRTM(const std::string& name, const std::string& reportId, const std::string& fileName,
                          int systemFlag, const std::string& data);
  // A user-defined copy of a template with its additional-information fields.
  static double CreateRTMCopy(const std::string& name, const std::string& reportId, double copyId);
  static void CopyAddInfo(double newRtmId, double sourceRtmId);
  // The template with its fields and every company's default choice of it.
  static void DeleteRTM(double rtmId);
  static std::string LoadRtmData(double rtmId);  // empty when the row does not exist
  static void SaveRtmData(const std::string& data, double rtmId);
  // Exact, case-sensitive name within the report form, over every company.
  static bool RtmNameExists(const std::string& name, const std::string& reportId);
  static std::string RtmNameByRtmID(double rtmId);
  static void UpdateRTMName(const std::string& name, double rtmId);
  static bool RtmsExist(const std::string& reportId, double dbRegId);
  // The company's choice, else the shipped default, else the first by system flag and name; -1 when none.
  static double DefaultRtm(const std::string& reportId);
  static void SetDefaultRtm(const std::string& reportId, double dbRegId, double rtmId);

  // Additional-information rows; positions stay 0, 1, 2, ... without gaps.
  static double InsertAddInfo(const std::string& pipelineName, const std::string& heading, bool showHdrWhenBlank,
                              bool allowBlank, const std::string& defaultValue, double rtmId);
  static void UpdateAddInfo(const std::string& pipelineName, const std::string& heading, bool showHdrWhenBlank,
                            bool allowBlank, const std::string& defaultValue, double addInfoId);
  static void DeleteAddInfo(double addInfoId, double rtmId);
  static void MoveAddInfoPosUp(double addInfoId, double rtmId);
  static void MoveAddInfoPosDown(double addInfoId, double rtmId);
  static int GetAddInfoPos(double addInfoId);
  static int GetMaxAddInfoPos(double rtmId);  // -1 without rows
  // "ADDINFO" and the lowest number from 1 that the template does not use yet.
  static std::string GeneratePipelineName(double rtmId);
  // Whether the template uses the name, leaving out the row addInfoId unless it is -1.
  static bool PipelineExists(const std::string& pipelineName, double addInfoId, double rtmId);
  // 'A'..'Z' first, then 'A'..'Z' or '0'..'9'; an empty text passes (callers refuse it first).
  static bool IsValidPipelineName(const std::string& text);

  // The shipped report forms and templates the update utility loads (REPORTS rows, RTMS rows with
  // RTMS_SYSTEM 0 and their file key in RTMS_FILENAME). Key lists are comma-separated, compared without case.
  static bool ReportExists(const std::string& reportId);
  static void CreateReport(const std::string& reportId, int systemFlag);
  // Every template of the report, the companies' own included, then the report.
  static void DeleteReport(const std::string& reportId);
  static void DeleteReportsNotInList(const std::string& reportIds);
  // The shipped template of the report with that file key; -1 when there is none.
  static double RtmIDByFileName(const std::string& reportId, const std::string& fileName);
  static bool RtmExists(const std::string& reportId, const std::string& fileName);
  static void DeleteRTMFileNameNotInList(const std::string& reportId, const std::string& fileNames);
  // The report's default file key (blank: none); the companies' own choices of that template are dropped.
  static void SetSystemDefaultRtm(const std::string& reportId, const std::string& fileName);

  // The System database's name for the store's queries.
  static constexpr const char* DatabaseName = "SystemDB";
};

}  // namespace reports
