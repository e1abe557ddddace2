// Signature verdicts in the user's words (kept out of the update plug-in: they need the
// program's language texts).

#include "i18n/LanguageText.h"
#include "update/PackageSignature.h"
#include "update/UpdateTexts.h"

std::string DescribeSignatureResult(SignatureResult result) {
    switch (result) {
    case SignatureResult::kValid:
        return LanguageText(UpdateText::kSignatureValid);
    case SignatureResult::kNoKey:
        return LanguageText(UpdateText::kNoSigningKey);
    case SignatureResult::kBadKey:
        return LanguageText(UpdateText::kBadSigningKey);
    case SignatureResult::kNoSignature:
        return LanguageText(UpdateText::kNoSignature);
    case SignatureResult::kMalformed:
        return LanguageText(UpdateText::kMalformedSignature);
    case SignatureResult::kWrongKey:
        return LanguageText(UpdateText::kWrongSigningKey);
    case SignatureResult::kUnreadableFile:
        return LanguageText(UpdateText::kUnreadablePackage);
    case SignatureResult::kInvalid:
        return LanguageText(UpdateText::kSignatureMismatch);
    }
    return LanguageText(UpdateText::kNotVerified);
}
