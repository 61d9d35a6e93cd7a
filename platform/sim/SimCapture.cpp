// Simulated screen capture: the open windows of the running applications and a plain image per window.
#include "platform/sim/SimCapture.h"

#include "core/runtime/Sleep.h"
#include "platform/sim/SimPermissions.h"
#include "platform/sim/SimWorkspace.h"

namespace vantrel::sim {

// Answers window listings and captures from the simulated workspace's current state, so nothing is
// cached between calls. Both requests check the permission and a scripted failure before they use
// the list, and a capture looks its window up through the same list() that serves listings. Hold
// handles only move a counter and do not affect captures.
SimCapture::SimCapture(Executor &executor, SimWorkspace &workspace, SimPermissions &permissions)
    : m_executor(executor), m_workspace(workspace), m_permissions(permissions)
{
}

QColor SimCapture::colour(std::uint32_t windowNumber)
{
    // 47 and 360 share no factor, so 360 consecutive numbers get different hues: 1 gives 47, 8
    // gives 376 % 360 = 16.
    return QColor::fromHsv(int((windowNumber * 47u) % 360u), 160, 200);
}

std::vector<CapturableWindow> SimCapture::list() const
{
    std::vector<CapturableWindow> windows;
    for (const RunningApplicationPtr &running : m_workspace.runningApplications()) {
        const SimApp *app = m_workspace.app(running->processIdentifier());
        for (const SimWindow *w : app->windows()) {
            if (!w->capturable)
                continue;
            CapturableWindow c;
            c.windowNumber = std::uint32_t(w->id());
            c.ownerPid = w->pid();
            c.title = w->captureTitle ? w->captureTitle : w->title;
            c.frame = w->frame;
            c.layer = w->layer;
            windows.push_back(c);
        }
    }
    windows.insert(windows.end(), extraWindows.begin(), extraWindows.end());
    return windows;
}

Task<std::vector<CapturableWindow>> SimCapture::shareableWindows()
{
    if (!m_permissions.screenCapture)
        throw CaptureError("The user declined screen recording.");
    if (listingError)
        throw CaptureError(listingError->toStdString());
    co_return list();
}

Task<QImage> SimCapture::captureWindow(std::uint32_t windowNumber, int width, int height)
{
    // Logged before anything can throw, so requests() also shows captures that fail.
    m_requests.push_back({windowNumber, width, height});
    if (onCapture)
        onCapture(windowNumber);
    if (captureSeconds > 0)
        co_await sleepFor(m_executor, captureSeconds, {});
    // Permission, failure and window list are read after the wait, so a change during it decides
    // the result: a window gone from its application meanwhile is not found.
    if (!m_permissions.screenCapture)
        throw CaptureError("The user declined screen recording.");
    if (captureError)
        throw CaptureError(captureError->toStdString());
    bool found = false;
    for (const CapturableWindow &c : list())
        found = found || c.windowNumber == windowNumber;
    if (!found || width <= 0 || height <= 0)
        throw CaptureError("The window is not available for capture.");
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour(windowNumber));
    co_return image;
}

std::shared_ptr<void> SimCapture::holdCaptures()
{
    ++*m_holds;
    // Weak, so a handle may outlive this object. Copies of a handle share one deleter, so the
    // count falls once, when the last copy goes.
    std::weak_ptr<int> holds = m_holds;
    return std::shared_ptr<int>(new int(0), [holds](int *handle) {
        delete handle;
        if (const std::shared_ptr<int> count = holds.lock())
            --*count;
    });
}

} // namespace vantrel::sim
