#pragma once
// The code steps of the company-database update: changes of a version that plain SQL cannot make (lists in
// text and blob columns, per-row decisions, repair windows, refusals until the user has fixed data). Each
// runs just before (PRE) or after (POST) the script tags of its version; the System database has none.
#include <string>
#include <vector>

namespace dbupd {

class TUpgradeHost;

// True when the version has no step for the phase, or its step succeeded; false fails the update. Some steps
// let their errors through to the script runner.
bool RunExternalCode(TUpgradeHost& host, const std::string& phase, const std::string& version, bool isSystem);

// A step's error in the log: the first line after "    Error: ", the others indented to match.
void LogStepError(const std::string& text);

// The job-type controls of one class group: 0 sets the control True, 1 False, 2 removes it.
void SetJobTypeControl(TUpgradeHost& host, const std::string& control, const std::string& classGroup, int mode);
// Gives the menu item to every user (their enciphered menu lists); false when the walk failed.
bool GrantMenuItem(TUpgradeHost& host, const std::string& menuItem);

// The menu items the version's grant step gives every user, in order.
const std::vector<std::string>& GrantedMenuItems(int version);

}  // namespace dbupd
