#pragma once
// What the report forms of templates in the System database install: the ageing
// and label reports' menu commands, the "Forms Edit" commands that open Edit
// Report for each form, and the label hooks of the lower areas.
namespace reports {

void InstallReportFormCommands();

}  // namespace reports
