// Simulated screen capture: the open windows of the running applications and a plain image per window.
#pragma once

#include "core/runtime/Executor.h"
#include "platform/ScreenCapture.h"

#include <QColor>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::sim {

class SimPermissions;
class SimWorkspace;

// Without the screen-capture permission both requests throw CaptureError.
class SimCapture final : public ScreenCapture {
public:
    SimCapture(Executor &executor, SimWorkspace &workspace, SimPermissions &permissions);

    // Windows listed after the applications' windows (no owner, another layer...).
    std::vector<CapturableWindow> extraWindows;
    // Failures: both requests throw CaptureError with this text when set.
    std::optional<QString> listingError;
    std::optional<QString> captureError;
    // Virtual seconds a capture takes; the window may change meanwhile.
    double captureSeconds = 0;
    // Runs when a capture starts (before its wait).
    std::function<void(std::uint32_t windowNumber)> onCapture;

    struct Request {
        std::uint32_t windowNumber;
        int width;
        int height;
    };
    const std::vector<Request> &requests() const { return m_requests; }
    // The colour that fills the image of a window (distinct per window number).
    static QColor colour(std::uint32_t windowNumber);

    Task<std::vector<CapturableWindow>> shareableWindows() override;
    Task<QImage> captureWindow(std::uint32_t windowNumber, int width, int height) override;
    std::shared_ptr<void> holdCaptures() override;
    // Capture holds alive now (the window grids open).
    int holds() const { return *m_holds; }

private:
    std::vector<CapturableWindow> list() const;

    Executor &m_executor;
    SimWorkspace &m_workspace;
    SimPermissions &m_permissions;
    std::vector<Request> m_requests;
    std::shared_ptr<int> m_holds = std::make_shared<int>(0);
};

} // namespace vantrel::sim
