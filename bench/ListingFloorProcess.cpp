// The listing floor as a whole process, as wmctrl runs: connect to the display named, list once.
#include "bench/ListingFloor.h"

int main(int argc, char **argv)
{
    xcb_connection_t *c = xcb_connect(argc > 1 ? argv[1] : nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const std::size_t windows = vantrel::bench::Floor(c).list();
    xcb_disconnect(c);
    return windows > 0 ? 0 : 1;
}
