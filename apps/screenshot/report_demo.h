#pragma once
#include <string>

// The preview (or, with `designer`, the designer) of a sample listing, saved as a PNG; false when it was not.
bool ReportDemo(const std::string& output, bool designer);
