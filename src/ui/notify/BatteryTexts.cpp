/*
 * Turns battery notices and estimates into text in the current language. Templates come from
 * LanguageText, Fill puts the numbers in, and TrayTipWithBattery joins the result to the device
 * name.
 */
#include "ui/notify/BatteryTexts.h"

#include "i18n/LanguageText.h"
#include "platform/Utf8.h"
#include "ui/main/WindowMessages.h"

namespace ui {

namespace {
// Texts carry their numbers as %1 and %2.
std::string Fill(std::string text, int first, int second = 0) {
    // Replaces the first occurrence of each slot only. A text without %2 simply ignores second, so
    // one-number texts can leave it at 0.
    const std::pair<const char*, int> fields[] = {{"%1", first}, {"%2", second}};
    for (const auto& [slot, value] : fields) {
        const std::size_t at = text.find(slot);
        if (at != std::string::npos) {
            text.replace(at, 2, std::to_string(value));
        }
    }
    return text;
}
} // namespace

BatteryNoticeText NoticeText(BatteryNotice notice, int level) {
    using namespace battery_text;
    switch (notice) {
    case BatteryNotice::kLow:
        return {LanguageText(kLowTitle), Fill(LanguageText(kLowBody), level)};
    case BatteryNotice::kCritical:
        return {LanguageText(kCriticalTitle), Fill(LanguageText(kCriticalBody), level)};
    case BatteryNotice::kCharged:
        return {LanguageText(kChargedTitle), LanguageText(kChargedBody)};
    case BatteryNotice::kNone:
        break;
    }
    return {};
}

std::string BatteryTipLines(const BatteryEstimate& estimate) {
    using namespace battery_text;
    // An empty result tells TrayTipWithBattery to show the device name alone, without a trailing
    // line break.
    if (estimate.kind == BatteryEstimate::Kind::kNoReading) {
        return {};
    }
    std::string lines = Fill(LanguageText(kLevel), estimate.level) + "\n";
    switch (estimate.kind) {
    case BatteryEstimate::Kind::kCharging:
        return lines + LanguageText(kCharging);
    case BatteryEstimate::Kind::kTooFewSamples:
        return lines + LanguageText(kTooFewReadings);
    case BatteryEstimate::Kind::kKnown:
        // Below an hour only minutes are shown: 59 gives 59 minutes, 60 gives 1 and 0, and 135
        // gives 2 and 15.
        if (estimate.minutesLeft < 60) {
            return lines + Fill(LanguageText(kMinutesLeft), estimate.minutesLeft);
        }
        return lines + Fill(LanguageText(kHoursLeft), estimate.minutesLeft / 60, estimate.minutesLeft % 60);
    case BatteryEstimate::Kind::kNoReading:
        break;
    }
    return lines;
}

std::string TrayTipWithBattery(const std::string& deviceName, const BatteryEstimate& estimate) {
    const std::string lines = BatteryTipLines(estimate);
    // The cut comes after joining, so the limit covers name and battery lines together.
    return utf8::Left(lines.empty() ? deviceName : deviceName + "\n" + lines, kTrayTipLength);
}

} // namespace ui
