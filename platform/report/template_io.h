#pragma once
#include <memory>

#include "platform/report/report.h"
#include "platform/report/template_text.h"

namespace rpt {

// Between a report and the object tree of its template text. Classes this version does not know are kept as
// they were and written back; reading a known class with a malformed property raises ERptError naming it.
std::unique_ptr<TTemplateNode> WriteReportTemplate(TppReport& report);
void ReadReportTemplate(TppReport& report, const TTemplateNode& root);

}  // namespace rpt
