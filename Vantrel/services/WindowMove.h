// One run of AccessibilityService::move: its steps, the state it keeps while it runs, and its trace.
#pragma once

#include "core/WindowFitting.h"
#include "core/runtime/Task.h"
#include "platform/Platform.h"
#include "platform/Workspace.h"
#include "Vantrel/services/AccessibilityService.h"
#include "Vantrel/services/WindowMoveDiagnostics.h"
#include "Vantrel/services/WindowRecord.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace vantrel {

class WindowReturnService;

// Lives in the frame of the move that made it; run() is awaited once. Everything the window is
// asked goes through `service`; the trace is WindowMoveDiagnostics::shared().
class WindowMove final {
public:
    using MoveResult = AccessibilityService::MoveResult;

    WindowMove(AccessibilityService &service, Platform platform, WindowReturnService *returns, WindowRecord record,
               std::uint32_t displayID, std::stop_token stop);
    WindowMove(const WindowMove &) = delete;
    WindowMove &operator=(const WindowMove &) = delete;

    // Waits: those of AccessibilityService for full screen and un-minimizing, fitting 0.04 s,
    // verification 0.04 s (0.1 s for a window seen in full screen).
    static constexpr double fittingInterval = 0.04;
    static constexpr double verificationInterval = 0.04;
    static constexpr double fullScreenVerificationInterval = 0.1;
    // Verification samples: at least this many, the last ones this many in agreement.
    static constexpr int minimumSamples = 3;
    static constexpr int stableSamples = 3;
    static constexpr int fullScreenMinimumSamples = 6;
    static constexpr int fullScreenStableSamples = 4;

    Task<MoveResult> run();

private:
    // Why the latest size request failed.
    enum class ResizeFailure { notWritable, rejected };

    struct SourceDisplay {
        QString key;
        Rect visibleFrame; // accessibility coordinates
    };

    Task<MoveResult> steps();
    Task<void> exitFullScreen();
    Task<void> unminimize();
    void findSourceDisplay();
    Task<WindowFitting::Result> verify();
    void writeFinalLines(const WindowFitting::Result &verified);
    void handOver();
    MoveResult outcome(const WindowFitting::Result &verified) const;

    // The checks handed to the core as `validate`: permission, application, window, display.
    void validateTarget();
    // The destination display's work area in accessibility coordinates, read afresh.
    Rect currentVisibleFrame();
    // One fitting pass with a fresh work area; also the verification's repair.
    Task<WindowFitting::Result> fitCurrentWindow();

    std::optional<bool> readFullScreenState();
    bool requestFullScreenExit();
    Rect readFittingFrame();
    void setPosition(Point position);
    bool setSize(Size size);
    bool maximize();
    void prepareForResize();

    void requireTrusted();
    bool ownerMatches();
    bool destinationConnected();
    Task<void> sleep(double seconds);
    void trace(const QString &line) { m_trace.append(line); }

    AccessibilityService &m_service;
    Platform m_platform;
    WindowReturnService *m_returns;
    const WindowRecord m_record;
    const std::uint32_t m_displayID;
    std::stop_token m_stop;
    WindowMoveDiagnostics &m_trace;

    bool m_completed = false;
    bool m_fullScreen = false;
    std::optional<ResizeFailure> m_resizeFailure;
    std::optional<Rect> m_lastObserved;
    RunningApplicationPtr m_app;
    std::optional<Rect> m_frameBefore;
    std::optional<SourceDisplay> m_source;
};

} // namespace vantrel
