/*
 * Supplies the fixed text of the guideline pages and plugs it into the shared guide screen, which
 * is the base class. One page list serves both the constructor, which hands it all to the base,
 * and VideoPath, which picks a single page from it by index. Because both read the same list, the
 * page numbers they use agree.
 */
#include "areas/mrp/settings/mrp_guidelines.h"

namespace mrp {

namespace {

// The list is built on the first call and then kept until the program ends, so the returned
// reference stays valid for callers. A page's position is its index, counted from 0: index 3 is
// "Item Order Policy", and a page inserted before it would move it to 4. The initializers are
// positional, so each entry must keep the same order of parts: title, list of short rules,
// explanation and hyphenated key.
const std::vector<TGuidePage>& Pages() {
  static const std::vector<TGuidePage> pages = {
      {"Introduction",
       {"Introduction", "Time to Shipment MRP",
        "Please take note of the changes that have been made to the following key settings:"},
       "Planning responds only to the demand of current sales orders. Lead times, order policies and supply "
       "pipeline settings together give reliable times to shipment.",
       "introduction"},
      {"P Item Lead Days",
       {"All P items require a standard Lead Days for procurement time", "Never pad or inflate standard Lead Days"},
       "Lead days set PO due dates, the lead-time contribution to higher levels, planning periods and the tracking "
       "of late POs. Inflated values multiply up the levels of To Order items.",
       "p-item-lead-days"},
      {"M Item Job Days",
       {"All M items require a standard Job Days for production time", "Never pad or inflate standard Job Days"},
       "Job days set job start and finish dates, the lead-time contribution and time to shipment, planning periods "
       "and the tracking of late jobs.",
       "m-item-job-days"},
      {"Item Order Policy",
       {"All items require a standard Order Policy", "The Order Policy must reflect your actual planning behavior",
        "Avoid CTO job linking with standard items"},
       "To Order items contribute lead time, stocking items do not. Use the Monthly Demand policy for items with a "
       "steady demand and the Safety Factor policy for a reserve; CTO linking suits only one-off items.",
       "item-order-policy"},
      {"Time to Shipment Target",
       {"Refine Time to Shipment targets to reflect your marketing objectives"},
       "The target of a top-level M item comes from the lead times and order policies below it and sets the "
       "required dates of sales orders; a stocking policy removes it.",
       "time-to-shipment-target"},
      {"Supply Pipeline Settings",
       {"All Stocking items require a supply pipeline", "Do not use the Stocking (Manual) order policy",
        "Replace blanket POs with a supply pipeline"},
       "Monthly rates, the safety factor, the lead time and the supply days give a dynamic reorder point and "
       "minimum order.",
       "supply-pipeline-settings"},
      {"Long Lead Days Purchasing",
       {"Purchase long lead time items with a supply pipeline"},
       "The Monthly Demand policy with supply days for long-lead P items gives overlapping, staggered POs.",
       "long-lead-days-purchasing"},
      {"SO Required Date",
       {"Always leave the SO line Required Date as is for current orders",
        "Use the Expected Ship date for customer communications"},
       "The required date is an internal MRP date from the time-to-shipment target; the expected ship date is kept "
       "on the late supply screen.",
       "so-required-date"},
      {"Daily MRP Generation",
       {"Generate MRP on a daily basis to full completion", "Never create future jobs"},
       "Run and convert every level of an MRP session daily; future demand belongs on sales orders.",
       "daily-mrp-generation"},
      {"PO Price Verification",
       {"Verify and update supplier prices before PO conversion"},
       "Receipts set the inventory cost from the PO price, so prices are checked on the planned POs before "
       "conversion.",
       "po-price-verification"},
      {"Late PO Expediting",
       {"Expedite late POs on a daily basis"},
       "Late POs are followed up daily on the PO schedule screen.",
       "late-po-expediting"},
      {"Job Release",
       {"Release jobs only when materials are fully allocated"},
       "Releasing allocates materials in planned-start order and reschedules finish dates from the release date.",
       "job-release"},
  };
  return pages;
}

}  // namespace

// The last argument is the same guide name that VideoPath passes on, so the two should be changed
// together.
TfrmMRPSettingsWiz::TfrmMRPSettingsWiz(ui::TComponent* owner)
    : TfrmGuidePages(owner, "frmMRPSettingsWiz", "MRP Guidelines", Pages(), "mrp-guidelines") {}

// Being static, it works without an open screen. The index is checked by at(), which throws
// std::out_of_range outside 0 to 11; a negative index is caught as well, because the cast turns -1
// into the largest size_t value.
std::string TfrmMRPSettingsWiz::VideoPath(int pageIndex) {
  return GuideVideoPath("mrp-guidelines", Pages().at(static_cast<size_t>(pageIndex)));
}

// The class is given as the template argument so that the shared helper works with this type of
// screen.
void TfrmMRPSettingsWiz::ShowMRPGuidelines() { ShowGuide<TfrmMRPSettingsWiz>(); }

}  // namespace mrp
