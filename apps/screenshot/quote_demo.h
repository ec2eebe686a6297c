#pragma once
#include <string>

namespace testing_support {
class TempDatabases;
}

// The formal quotation of a sample quote in the print preview, saved as a PNG; 0 when saved.
int QuoteDemo(testing_support::TempDatabases& databases, const std::string& output);
