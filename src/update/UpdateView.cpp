#include "update/UpdateView.h"

#include "i18n/LanguageText.h"
#include "update/UpdateTexts.h"

std::string CheckFailureText(const CheckFailure& failure) {
    int reason = UpdateText::kNoConnection;
    std::string detail;
    switch (failure.problem) {
    case CheckProblem::kNoConnection:
        break;
    case CheckProblem::kTimedOut:
        reason = UpdateText::kTimedOut;
        break;
    case CheckProblem::kServerError:
        reason = UpdateText::kServerError;
        detail = " (HTTP " + std::to_string(failure.httpStatus) + ")";
        break;
    case CheckProblem::kNotAVersion:
        reason = UpdateText::kNotAVersion;
        break;
    case CheckProblem::kTooLarge:
        reason = UpdateText::kNotAVersion;
        detail = " (> " + std::to_string(failure.limit) + " bytes)";
        break;
    }
    return LanguageText(UpdateText::kCheckFailed) + ": " + LanguageText(reason) + detail;
}

void UpdateView::ShowCheckFailed(UpdateKind kind, const CheckFailure& failure) {
    if (kind == UpdateKind::kSoftware) {
        SetSoftwareStatus(CheckFailureText(failure));
        EnableSoftwareButton(true);
    } else {
        SetFirmwareStatus(CheckFailureText(failure));
        EnableFirmwareButton(true);
    }
}
