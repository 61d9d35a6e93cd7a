// The real Vantrel program on the private test desktop, with preferences of its own.
#include "tests/e2e/VantrelProgram.h"

#include "core/SettingsFileUserDefaults.h"
#include "platform/desktop/DesktopEntries.h"
#include "platform/x11/X11Backend.h"
#include "Vantrel/services/AppSettings.h"
#include "tests/x11support/X11Probe.h"
#include "tests/x11support/X11TestDesktop.h"

#include <xcb/xcb_keysyms.h>

#include <QDir>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace vantrel::test {

namespace {

constexpr xcb_keysym_t superL = 0xffeb;
constexpr xcb_keysym_t space = 0x20;

// The modifier bit Super_L sets on this server (Mod4 on the usual keyboard maps).
std::uint16_t superMask(xcb_connection_t *c, xcb_keycode_t superKey)
{
    xcb_get_modifier_mapping_reply_t *mapping = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    std::uint16_t mask = XCB_MOD_MASK_4;
    if (mapping) {
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping);
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int i = 0; i < mapping->keycodes_per_modifier; ++i) {
                if (codes[modifier * mapping->keycodes_per_modifier + i] == superKey)
                    mask = std::uint16_t(1u << modifier);
            }
        }
    }
    std::free(mapping);
    return mask;
}

// The remembered destination display, written through the program's own settings.
void rememberDestination(const X11TestDesktop &desktop, const QString &settingsFile, const std::string &monitor)
{
    x11::X11Backend backend(x11::XcbConnection::open(QString::fromStdString(desktop.display())),
                            desktop::DesktopEntries{});
    SettingsFileUserDefaults defaults(settingsFile);
    AppSettings settings(defaults, backend.displays());
    for (const Screen &screen : backend.displays().screens()) {
        if (screen.localizedName == QString::fromStdString(monitor)) {
            settings.rememberDisplay(screen);
            return;
        }
    }
    throw std::runtime_error("no monitor " + monitor);
}

} // namespace

VantrelProgram::VantrelProgram(X11TestDesktop &desktop, X11Probe &probe, const Options &options)
    : m_probe(probe), m_folder(desktop.folder() + "/vantrel"), m_log(m_folder + "/vantrel.log")
{
    const std::string config = m_folder + "/config";
    if (!QDir().mkpath(QString::fromStdString(config)))
        throw std::runtime_error("cannot make " + config);
    if (options.destination)
        rememberDestination(desktop, QString::fromStdString(config + "/Vantrel/Vantrel.conf"), *options.destination);

    ChildProcess::Options child;
    child.environment = desktop.environment();
    child.environment.push_back("HOME=" + m_folder);
    child.environment.push_back("XDG_CONFIG_HOME=" + config);
    child.environment.push_back("LANGUAGE=en");
    child.environment.push_back("LC_ALL=C.UTF-8");
    child.environment.push_back("QT_QPA_PLATFORM=xcb");
    // The run's Qt logging rules (e.g. qt.qpa.*) reach the program, so its log shows what Qt did.
    if (const char *rules = std::getenv("QT_LOGGING_RULES"))
        child.environment.push_back(std::string("QT_LOGGING_RULES=") + rules);
    child.environment.insert(child.environment.end(), options.environment.begin(), options.environment.end());
    child.logFile = m_log;
    // A benchmark may measure another build of the program beside this one's.
    const char *other = std::getenv("VANTREL_BENCH_PROGRAM");
    m_started = std::chrono::steady_clock::now();
    m_process = std::make_unique<ChildProcess>(other && *other ? other : VANTREL_PROGRAM_PATH,
                                               std::vector<std::string>{}, child);

    if (!options.waitForShortcut)
        return;
    // No event says that the grab is taken: each X event of the program's start (its windows)
    // and a short interval otherwise bring the next look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shortcutIsFree(probe)) {
        if (!m_process->isRunning())
            throw std::runtime_error("Vantrel ended at start; see " + m_log);
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("Vantrel did not take its shortcut; see " + m_log);
        probe.waitFor([] { return false; }, std::chrono::milliseconds(20));
    }
}

VantrelProgram::~VantrelProgram() = default;

bool VantrelProgram::shortcutIsFree(X11Probe &probe)
{
    xcb_connection_t *c = probe.connection();
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t *superCodes = xcb_key_symbols_get_keycode(symbols, superL);
    xcb_keycode_t *spaceCodes = xcb_key_symbols_get_keycode(symbols, space);
    const xcb_keycode_t superKey = superCodes ? superCodes[0] : 0;
    const xcb_keycode_t spaceKey = spaceCodes ? spaceCodes[0] : 0;
    std::free(superCodes);
    std::free(spaceCodes);
    xcb_key_symbols_free(symbols);
    const auto modifiers = std::uint16_t(superMask(c, superKey) | XCB_MOD_MASK_SHIFT);

    // Between the grab of the server and its release no other client is served: the program
    // either holds the combination already or takes it after the test let go of it.
    xcb_grab_server(c);
    xcb_generic_error_t *error = xcb_request_check(
        c, xcb_grab_key_checked(c, 1, probe.root(), modifiers, spaceKey, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool free = error == nullptr;
    std::free(error);
    if (free)
        xcb_ungrab_key(c, spaceKey, probe.root(), modifiers);
    xcb_ungrab_server(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return free;
}

std::vector<xcb_window_t> VantrelProgram::shownWindows(std::size_t newest)
{
    xcb_connection_t *c = m_probe.connection();
    const xcb_atom_t pidAtom = m_probe.atom("_NET_WM_PID");
    std::vector<xcb_window_t> clients = m_probe.clientList();
    if (clients.size() > newest)
        clients.erase(clients.begin(), clients.end() - std::ptrdiff_t(newest));
    // All requests first, then all replies: one round trip however many clients there are.
    std::vector<xcb_get_property_cookie_t> pids;
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    for (xcb_window_t window : clients) {
        pids.push_back(xcb_get_property(c, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1));
        attributes.push_back(xcb_get_window_attributes(c, window));
    }
    std::vector<xcb_window_t> shown;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        xcb_get_property_reply_t *pidReply = xcb_get_property_reply(c, pids[i], nullptr);
        xcb_get_window_attributes_reply_t *attributeReply = xcb_get_window_attributes_reply(c, attributes[i], nullptr);
        const bool ours =
            pidReply && pidReply->format == 32 && xcb_get_property_value_length(pidReply) >= 4
            && *static_cast<const std::uint32_t *>(xcb_get_property_value(pidReply)) == std::uint32_t(pid());
        if (ours && attributeReply && attributeReply->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.push_back(clients[i]);
        std::free(pidReply);
        std::free(attributeReply);
    }
    return shown;
}

std::optional<xcb_window_t> VantrelProgram::shownWindow(const std::string &title)
{
    for (xcb_window_t window : shownWindows()) {
        if (m_probe.title(window) == title)
            return window;
    }
    return std::nullopt;
}

bool VantrelProgram::isActive()
{
    const xcb_window_t active = m_probe.activeWindow();
    const std::vector<xcb_window_t> shown = shownWindows();
    return active != XCB_WINDOW_NONE && std::find(shown.begin(), shown.end(), active) != shown.end();
}

} // namespace vantrel::test
