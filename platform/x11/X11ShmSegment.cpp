// One MIT-SHM segment shared with the X server, so images reach the program without a copy
// through the socket; reused for every read and grown to the largest image asked for.
#include "platform/x11/X11ShmSegment.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace vantrel::x11 {

namespace {

// Whole pages, with room to spare so a slightly larger window does not make it grow again.
std::size_t roundedUp(std::size_t bytes)
{
    constexpr std::size_t step = std::size_t(1) << 20;
    return (bytes + bytes / 4 + step - 1) / step * step;
}

} // namespace

bool X11ShmSegment::isAvailable()
{
    if (m_asked)
        return m_available;
    m_asked = true;
    xcb_connection_t *c = m_connection.get();
    // Known without a request when the extension's presence was fetched ahead.
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return false;
    Reply<&xcb_shm_query_version_reply> version(c, xcb_shm_query_version(c));
    m_connection.countRoundTrip();
    m_available = bool(version);
    return m_available;
}

X11ShmSegment::~X11ShmSegment()
{
    release();
}

void X11ShmSegment::release()
{
    if (m_data) {
        if (!m_connection.isLost()) {
            xcb_shm_detach(m_connection.get(), m_segment);
            m_connection.flush();
        }
        shmdt(m_data);
    }
    m_data = nullptr;
    m_size = 0;
}

bool X11ShmSegment::reserve(std::size_t bytes)
{
    if (!isAvailable())
        return false;
    if (bytes <= m_size)
        return true;
    release();
    const std::size_t size = roundedUp(bytes);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void *address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    xcb_connection_t *c = m_connection.get();
    m_segment = xcb_generate_id(c);
    VoidCheck attached(c, xcb_shm_attach_checked(c, m_segment, std::uint32_t(id), 0));
    const bool ok = attached.errorCode() == 0;
    m_connection.countRoundTrip();
    // Once both sides are attached the id is no longer needed: the system frees the memory when
    // the last of them detaches, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (!ok) {
        shmdt(address);
        m_available = false;
        return false;
    }
    m_data = static_cast<unsigned char *>(address);
    m_size = size;
    return true;
}

} // namespace vantrel::x11
