/*
 * Checks how a stored paper bin name is matched to one of a queue's bins, and that a queue's bins
 * are listed with option, keyword and text. Matching runs on fixed lists and needs no printer;
 * listing needs a test queue and is skipped where none can be had.
 */
#include "platform/os/print_queues.h"

#include <gtest/gtest.h>

#include "testing/print_queue.h"

namespace {

using os::TPaperBin;

// Some keywords differ from their texts, as "BigFeeder" does from "High Capacity Feeder", so a
// match by text can be told from one by keyword.
const std::vector<TPaperBin> kDriverBins = {{"InputSlot", "Auto", "Automatic"},
                                            {"InputSlot", "Upper", "Upper Tray"},
                                            {"InputSlot", "Tray2", "Tray 2"},
                                            {"InputSlot", "Manual", "Manual Feed"},
                                            {"InputSlot", "BigFeeder", "High Capacity Feeder"}};
// Keyword and text are the same here, so "Upper" can reach "top" only as a standard name.
const std::vector<TPaperBin> kMediaSources = {{"media-source", "auto", "auto"},
                                              {"media-source", "top", "top"},
                                              {"media-source", "bottom", "bottom"},
                                              {"media-source", "by-pass-tray", "by-pass-tray"},
                                              {"media-source", "large-capacity", "large-capacity"},
                                              {"media-source", "tray-3", "tray-3"}};

TEST(PrintQueues, AStoredBinNameFindsTheQueuesBinByKeywordTextLettersOrStandardName) {
  struct Case {
    const std::vector<TPaperBin>* bins;
    std::string name, keyword;  // empty keyword: no bin
  };
  // With only letters and digits compared, "Tray-2" and "Tray 2" both read as tray2. Two blanks
  // leave nothing to compare and must not match a bin. "LargeCapacity" finds the media source of
  // that name, but not the driver's feeder, whose text says "High Capacity".
  const Case cases[] = {
      {&kDriverBins, "Tray2", "Tray2"},                     // the keyword
      {&kDriverBins, "manual feed", "Manual"},              // the text, letter case aside
      {&kDriverBins, "Tray-2", "Tray2"},                    // letters and digits alike
      {&kDriverBins, "HighCapacityFeeder", "BigFeeder"},
      {&kDriverBins, "Upper", "Upper"},
      {&kDriverBins, "Auto", "Auto"},
      {&kDriverBins, "LargeCapacity", ""},                  // no bin the driver calls so
      {&kDriverBins, "Default", ""},
      {&kDriverBins, "  ", ""},
      {&kMediaSources, "Upper", "top"},                     // standard names by the print system's keywords
      {&kMediaSources, "Lower", "bottom"},
      {&kMediaSources, "Manual", "by-pass-tray"},
      {&kMediaSources, "LargeCapacity", "large-capacity"},
      {&kMediaSources, "Tray 3", "tray-3"},
      {&kMediaSources, "Envelope", ""},
      {&kMediaSources, "Tray 4", ""},
  };
  for (const Case& c : cases) {
    const std::optional<TPaperBin> bin = os::MatchPaperBin(*c.bins, c.name);
    // No match becomes an empty string, which is how the cases write "no bin".
    EXPECT_EQ(bin ? bin->Keyword : std::string(), c.keyword) << c.name;
    // All bins of one list share their option, so the first one's stands for the rest.
    if (bin) { EXPECT_EQ(bin->Option, c.bins->front().Option) << c.name; }
  }
}

TEST(PrintQueues, AQueueWithADriverListsItsInputSlotsWithTheirTexts) {
  // An unknown queue gives an empty list; checked before the skip, so it is tested on every
  // machine.
  EXPECT_TRUE(os::PrinterPaperBins("no such queue here").empty());
  testing_support::TTestPrintQueue queue;
  if (!queue.Ready()) GTEST_SKIP() << queue.Why();
  std::vector<std::string> listed;
  for (const TPaperBin& bin : os::PrinterPaperBins(queue.Name()))
    listed.push_back(bin.Option + ":" + bin.Keyword + "=" + bin.Text);
  // The order counts as well as the content.
  EXPECT_EQ(listed, (std::vector<std::string>{"InputSlot:Auto=Automatic", "InputSlot:Upper=Upper Tray",
                                              "InputSlot:Tray2=Tray 2", "InputSlot:Manual=Manual Feed",
                                              "InputSlot:BigFeeder=High Capacity Feeder"}));
}

}  // namespace
