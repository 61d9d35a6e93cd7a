// The test build's release feed: the address, key and server certificate a test gives in its
// environment, so the program reads updates from that test's own loopback HTTPS server.
#include "Vantrel/shell/app/ProgramReleaseFeed.h"

#include <QSslConfiguration>

namespace vantrel {

namespace {

std::optional<QString> environmentValue(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name);
}

} // namespace

ReleaseFeed programReleaseFeed()
{
    // The test server's own certificate, trusted on top of the system's.
    const QString certificate = qEnvironmentVariable("VANTREL_TEST_FEED_CERTIFICATE");
    if (!certificate.isEmpty()) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!configuration.addCaCertificates(certificate))
            qFatal("vantrel: the test feed's certificate %s cannot be read", qUtf8Printable(certificate));
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    return {environmentValue("VANTREL_TEST_FEED_URL"), environmentValue("VANTREL_TEST_FEED_KEY")};
}

} // namespace vantrel
