// Places one window inside a work area and makes it fit: centre or pin, activate, maximize, resize.
#include "core/WindowFitting.h"

#include "core/WindowGeometry.h"
#include "core/runtime/Cancellation.h"

#include <cmath>

namespace vantrel::WindowFitting {

namespace {

constexpr double tolerance = WindowGeometry::edgeTolerance;

struct Context {
    Rect area;
    const Operations *ops;
    std::stop_token stop;

    Rect guardedRead() const
    {
        checkCancellation(stop);
        ops->validate();
        return ops->readFrame();
    }
    bool sizeFits(const Rect &f) const
    {
        return f.absWidth() <= area.absWidth() + WindowGeometry::sizeSlack
               && f.absHeight() <= area.absHeight() + WindowGeometry::sizeSlack;
    }
    bool originNear(const Rect &f) const
    {
        return std::fabs(f.minX() - area.minX()) <= tolerance && std::fabs(f.minY() - area.minY()) <= tolerance;
    }
    bool close(const Rect &f) const { return WindowGeometry::approximatelyEqual(f, area, tolerance); }
    Result result(const Rect &f, NotFitReason reason) const { return {f, WindowGeometry::fits(f, area), reason}; }
    Point areaOrigin() const { return {area.minX(), area.minY()}; }
};

bool near(const Rect &f, Point p)
{
    return std::fabs(f.minX() - p.x) <= tolerance && std::fabs(f.minY() - p.y) <= tolerance;
}

// Requests the position and polls until the window is there; returns the last frame read. It
// stops early once the window holds still after the window manager moved it elsewhere (held
// back at the screen's edge, given as `asNear`) or after it took another size.
Task<Rect> place(Point target, Rect from, bool asNear, const Context *ctx)
{
    checkCancellation(ctx->stop);
    ctx->ops->validate();
    ctx->ops->setPosition(target);
    Rect f = ctx->guardedRead();
    for (int i = 0; i < pollsPerLoop; ++i) {
        if (near(f, target))
            continue;
        co_await ctx->ops->wait();
        const Rect previous = f;
        f = ctx->guardedRead();
        const bool settled = f == previous && ((asNear && !(f == from)) || !(f.size() == from.size()));
        if (settled)
            break;
    }
    co_return f;
}

// Places the window at the work area's origin; not reaching it ends the fit.
Task<Rect> pin(Rect from, const Context *ctx)
{
    const Rect f = co_await place(ctx->areaOrigin(), from, false, ctx);
    if (!ctx->originNear(f))
        throw Error(Failure::positionNotReached);
    co_return f;
}

// Polls until the frame is close to the work area, at most six waits; returns the last frame read.
Task<Rect> pollUntilClose(Rect f, const Context *ctx)
{
    for (int i = 0; i < pollsPerLoop; ++i) {
        if (ctx->close(f))
            continue;
        co_await ctx->ops->wait();
        f = ctx->guardedRead();
    }
    co_return f;
}

} // namespace

std::string_view rawValue(NotFitReason reason)
{
    switch (reason) {
    case NotFitReason::resizeRejected:
        return "resizeRejected";
    case NotFitReason::resizeNotApplied:
        return "resizeNotApplied";
    case NotFitReason::unstable:
        return "unstable";
    }
    return {};
}

std::optional<NotFitReason> notFitReasonFromRaw(std::string_view raw)
{
    for (auto reason : {NotFitReason::resizeRejected, NotFitReason::resizeNotApplied, NotFitReason::unstable}) {
        if (rawValue(reason) == raw)
            return reason;
    }
    return std::nullopt;
}

Task<Result> fit(Rect workArea, Operations operations, std::stop_token stop)
{
    const Context ctx{workArea, &operations, stop};

    Rect f = ctx.guardedRead();
    bool heldBack = false;
    for (bool aimedAgain = false;;) {
        const Rect initial = f;
        const bool oversized = !ctx.sizeFits(f);
        const Point target = oversized
                                 ? ctx.areaOrigin()
                                 : Point{workArea.midX() - f.absWidth() * 0.5, workArea.midY() - f.absHeight() * 0.5};
        // Window managers that keep windows on screen stop a window larger than the area short
        // of its origin: it is pinned as near as it goes, made smaller, then pinned again.
        f = co_await place(target, initial, oversized, &ctx);
        const bool resized = !(f.size() == initial.size());
        if (near(f, target) && !resized)
            break;
        // A maximized window given back its own size on the way: aimed again, once, for that size.
        if (!aimedAgain && resized) {
            aimedAgain = true;
            continue;
        }
        if (near(f, target))
            break;
        // One that did not move at all did not take the request.
        if (!oversized || near(f, initial.origin()))
            throw Error(Failure::positionNotReached);
        heldBack = true;
        break;
    }

    operations.validate();
    operations.prepareForResize();

    f = ctx.guardedRead();
    // A window that drifted while its app came forward is left to the verification.
    if (ctx.sizeFits(f))
        co_return ctx.result(f, NotFitReason::resizeNotApplied);

    if (!ctx.originNear(f) && !heldBack)
        f = co_await pin(f, &ctx);

    operations.validate();
    const bool maximized = operations.maximize();
    f = ctx.guardedRead();
    if (maximized)
        f = co_await pollUntilClose(f, &ctx);
    if (ctx.close(f))
        co_return ctx.result(f, NotFitReason::resizeNotApplied);

    if (!ctx.originNear(f) && !heldBack)
        f = co_await pin(f, &ctx);

    operations.validate();
    const bool accepted = operations.setSize(workArea.size());
    operations.setPosition(ctx.areaOrigin());
    if (!accepted) {
        f = ctx.guardedRead();
        co_return ctx.result(f, NotFitReason::resizeRejected);
    }

    f = ctx.guardedRead();
    f = co_await pollUntilClose(f, &ctx);
    co_return ctx.result(f, NotFitReason::resizeNotApplied);
}

} // namespace vantrel::WindowFitting
