#pragma once
// The report forms' criteria groups, by the names the analysis reports use; they are the report frame of the
// criteria component in core/ui/dataviews.
#include "core/ui/dataviews/dv_report_groups.h"

namespace analysis {

using coreui::kCustomerLookup;
using coreui::kItemCategoryLookup;
using coreui::kItemLookup;
using coreui::kModeAll;
using coreui::kModeNone;
using coreui::kModeOne;
using coreui::kModeSome;
using coreui::kRepLookup;
using coreui::kSaleCodeLookup;
using coreui::LookupIntoEdit;
using coreui::LookupIntoEditFrom;
using coreui::StackGroupBox;
using coreui::TCheckListGroup;
using coreui::TChoiceGroup;
using coreui::TCriteriaGroup;
using coreui::TDateGroup;
using coreui::TFilterGroup;
using coreui::TGroupNames;
using coreui::TPickOrListGroup;
using coreui::TRangeGroup;
using coreui::TReportLookup;

}  // namespace analysis
