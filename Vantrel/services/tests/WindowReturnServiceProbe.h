// Lets tests hold the return service in the state of a running return.
#pragma once

#include "Vantrel/services/WindowReturnService.h"

#include <QString>

#include <functional>

namespace vantrel {

struct WindowReturnServiceProbe {
    // Runs body while the service is restoring with the given progress line.
    static void whileRestoring(WindowReturnService &service, const QString &progress, const std::function<void()> &body)
    {
        WindowReturnService::RestoringScope scope(service);
        service.setProgress(progress);
        body();
    }
};

} // namespace vantrel
