#pragma once
// Choosing a report layout file for a record: the stored name is the path inside the Reports folder
// without its extension, since it later becomes a file name there.
#include <string>

namespace coreui {

// False, with the message naming the folder, for a file outside it.
bool ReportLayoutName(const std::string& reportsFolder, const std::string& chosenFile, std::string& name,
                      std::string& message);

// The open dialog on the Reports folder beside the program, titled `title` and preset to `fileName`; false when
// cancelled or refused (the refusal shown in an error box).
bool ChooseReportLayout(std::string& name, const std::string& title = "Select the Job Sheet Template File",
                        const std::string& fileName = {});

}  // namespace coreui
