// Sole ownership of a parentless QObject that is released with deleteLater().
#pragma once

#include <QObject>

#include <memory>

namespace vantrel {

// For objects that may be on the call stack when their owner lets go of them (a button of a
// panel, a model emitting a signal): they go on a later turn of the event loop. Where nothing can
// be on the stack any more (the owner's destructor), `delete pointer.release()` ends one at once.
struct LaterDeleter {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<class T>
using LaterPtr = std::unique_ptr<T, LaterDeleter>;

} // namespace vantrel
