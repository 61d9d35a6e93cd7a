// The settings a running desktop shares with every toolkit over XSETTINGS: its icon theme's name.
#pragma once

#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace vantrel::x11 {

class XcbConnection;

class XSettings final {
public:
    // The string setting `name` in an _XSETTINGS_SETTINGS property's bytes; empty when it is
    // absent, of another type, or the bytes are malformed (another program's data).
    static QString string(std::span<const std::uint8_t> data, std::string_view name);
    // Net/IconThemeName of the desktop's settings manager on the connection's screen; empty when
    // none runs. A few round trips: once, when the backend starts.
    static QString iconThemeName(XcbConnection &connection);
};

} // namespace vantrel::x11
