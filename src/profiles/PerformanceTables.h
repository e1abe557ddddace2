#pragma once
// The DPI page's fixed lists and stage rules: the report-rate items per report-rate class and how
// the active stage follows the stage count.

#include <cstdint>
#include <vector>

struct ReportRateItem {
    const char* text;
    int code;             // stored in "report_rate" and "report_rate_wireless"
    std::uint32_t colour; // marker colour, 0xRRGGBB
};

// All seven items in list order.
const std::vector<ReportRateItem>& AllReportRates();
// Class 7 offers all seven rates; any other class the first four (125 to 1000 Hz).
std::vector<ReportRateItem> ReportRatesForClass(int reportRateClass);
// Position of a rate code in AllReportRates(), or -1.
int ReportRateIndexOfCode(int code);

// The stage selected when the page loads: a stored index outside 0..count-1 selects stage 0.
int StageIndexOnLoad(int dpiIndex, int dpiCount);
// The active stage after the stage count changed: at most the new count minus 1.
int StageIndexAfterCountChange(int dpiIndex, int newCount);

class ConfigStore;
// Writes "dpi_count" and, when the active stage falls outside it, the new "dpi_index".
// Returns the active stage index afterwards.
int ChangeStageCount(ConfigStore& store, int profile, int newCount);
