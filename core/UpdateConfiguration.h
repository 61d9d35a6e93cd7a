// The checked update feed address and signing key, and the bookkeeping of one deferred update check.
#pragma once

#include "core/TypedFailure.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace vantrel {

struct UpdateConfiguration {
    enum class ValidationError { missingConfiguration, invalidFeedURL, invalidPublicKey };
    using Error = TypedFailure<ValidationError>;

    QUrl feedURL;
    QString publicKey; // trimmed standard base64 of 32 bytes

    // Both values trimmed of whitespace and line breaks. Throws Error: missingConfiguration for an
    // absent or empty value or one with an unexpanded "$(" reference; invalidFeedURL unless the
    // feed is an absolute https URL with a host and no user name, password or fragment;
    // invalidPublicKey unless the key is padded standard base64 of exactly 32 bytes.
    UpdateConfiguration(const std::optional<QString> &feedURL, const std::optional<QString> &publicKey);

    static constexpr qsizetype publicKeyBytes = 32;

    friend bool operator==(const UpdateConfiguration &, const UpdateConfiguration &) = default;
};

// One immediate background check, wanted when automatic checks are switched on or a scheduled
// check had to be refused, and run once the program is idle.
struct ImmediateUpdateCheck {
    bool isEnabled = false;
    bool isPending = false;

    // Switching automatic checks on asks for one check at once; switching them off drops it.
    void setEnabled(bool enabled);
    void deferBackgroundCheck();
    bool canBegin(bool updaterReady, bool sessionInProgress, bool windowOperationsIdle) const;
    void didBeginCheck();

    friend bool operator==(const ImmediateUpdateCheck &, const ImmediateUpdateCheck &) = default;
};

} // namespace vantrel
