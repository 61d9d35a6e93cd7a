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

Task<Rect> place(Point target, const Context *ctx)
{
    checkCancellation(ctx->stop);
    ctx->ops->validate();
    ctx->ops->setPosition(target);
    Rect f = ctx->guardedRead();
    for (int i = 0; i < pollsPerLoop; ++i) {
        if (near(f, target))
            continue;
        co_await ctx->ops->wait();
        f = ctx->guardedRead();
    }
    if (!near(f, target))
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
    const Point target = ctx.sizeFits(f)
                             ? Point{workArea.midX() - f.absWidth() * 0.5, workArea.midY() - f.absHeight() * 0.5}
                             : ctx.areaOrigin();
    co_await place(target, &ctx);

    operations.validate();
    operations.prepareForResize();

    f = ctx.guardedRead();
    // A window that drifted while its app came forward is left to the verification.
    if (ctx.sizeFits(f))
        co_return ctx.result(f, NotFitReason::resizeNotApplied);

    if (!ctx.originNear(f))
        co_await place(ctx.areaOrigin(), &ctx);

    operations.validate();
    const bool maximized = operations.maximize();
    f = ctx.guardedRead();
    if (maximized)
        f = co_await pollUntilClose(f, &ctx);
    if (ctx.close(f))
        co_return ctx.result(f, NotFitReason::resizeNotApplied);

    if (!ctx.originNear(f))
        co_await place(ctx.areaOrigin(), &ctx);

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
