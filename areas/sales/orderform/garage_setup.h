#pragma once
// The company data work the order and job form does once at every start: empty settings filled, the unique
// number generator raised to its floor, and the data fixes, each written so that a second start changes nothing.
#include <string>
#include <vector>

namespace sales {

// The defaults of the settings the form fills when they are null: lines "COLUMN;VALUE;".
const std::vector<std::string>& BuiltinSetupDefaults();

// For each null SETUP column of the built-in list, the value its line gives in the defaults file (when it
// exists) or else in the built-in lines; a filled column is never touched. Errors end the step quietly.
void FillSetupDefaults(const std::string& defaultsFile);

// Raises NEXTUNIID to AUTOREF.AUTONUM + 1000 when the next unique number lies below AUTONUM.
void SyncUniqueIdGenerator();

// SETUP.DEFAULTWKC "DEFAULT" when it is empty.
void EnsureDefaultWorkCentre();

// The fixes that run on plain statements raise on a database error; those that run with an error box go on.
void RunOneTimeDataFixes();

// The pricing of every configurator model's groups, and of its fixed parts that have none.
void PriceConfiguratorModels();

}  // namespace sales
