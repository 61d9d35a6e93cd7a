// One MIT-SHM segment shared with the X server, so images reach the program without a copy
// through the socket; reused for every read and grown to the largest image asked for.
#pragma once

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstddef>

namespace vantrel::x11 {

class XcbConnection;

class X11ShmSegment final {
public:
    // Asks nothing and allocates nothing yet.
    explicit X11ShmSegment(XcbConnection &connection) : m_connection(connection) {}
    // Detaches it from the server and from this process; the segment is already marked for removal.
    ~X11ShmSegment();
    X11ShmSegment(const X11ShmSegment &) = delete;
    X11ShmSegment &operator=(const X11ShmSegment &) = delete;

    // Whether reads can go through shared memory: the server offers it (asked once, one round
    // trip) and no attach has failed (a server on another machine cannot attach the program's
    // memory).
    bool isAvailable();
    // Makes the segment hold at least this many bytes (one round trip when it must grow). False
    // when shared memory is not available or cannot be had; the caller reads the plain way then.
    bool reserve(std::size_t bytes);

    // Detaches the segment, so its pages go back to the system; the next reserve() attaches a new one.
    void release();

    xcb_shm_seg_t id() const { return m_segment; }
    // Bytes attached now; 0 before the first reserve() and after release().
    std::size_t size() const { return m_size; }
    // What the server wrote, valid until the next read into the segment.
    const unsigned char *data() const { return m_data; }

private:
    XcbConnection &m_connection;
    bool m_asked = false;
    bool m_available = false;
    xcb_shm_seg_t m_segment = 0;
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace vantrel::x11
