// The floor the listing benchmark measures against: a pipelined xcb listing of every window with
// owner, title, frame and state, as little as such a listing can ask. Plain xcb, no Qt.
#pragma once

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vantrel::bench {

inline xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The least a listing of every window with owner, title, frame and state needs, on an
// open connection. One round trip for the stacking list, one for six requests per window, all
// sent before any reply is read. Returns the windows read.
struct Floor {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t stacking = 0, name = 0, utf8 = 0, state = 0, extents = 0;

    explicit Floor(xcb_connection_t *connection) : c(connection)
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        stacking = internAtom(c, "_NET_CLIENT_LIST_STACKING");
        name = internAtom(c, "_NET_WM_NAME");
        utf8 = internAtom(c, "UTF8_STRING");
        state = internAtom(c, "_NET_WM_STATE");
        extents = internAtom(c, "_NET_FRAME_EXTENTS");
        std::free(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
    }

    std::size_t list() const
    {
        xcb_get_property_reply_t *list =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 16384), nullptr);
        std::vector<xcb_window_t> ids;
        if (list) {
            const auto *w = static_cast<const xcb_window_t *>(xcb_get_property_value(list));
            ids.assign(w, w + xcb_get_property_value_length(list) / 4);
            std::free(list);
        }
        struct Cookies {
            xcb_get_geometry_cookie_t geometry;
            xcb_translate_coordinates_cookie_t origin;
            xcb_res_query_client_ids_cookie_t owner;
            xcb_get_property_cookie_t title, state, extents;
        };
        std::vector<Cookies> cookies;
        cookies.reserve(ids.size());
        for (xcb_window_t w : ids) {
            xcb_res_client_id_spec_t owner{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
            cookies.push_back({xcb_get_geometry(c, w), xcb_translate_coordinates(c, w, root, 0, 0),
                               xcb_res_query_client_ids(c, 1, &owner), xcb_get_property(c, 0, w, name, utf8, 0, 1024),
                               xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64),
                               xcb_get_property(c, 0, w, extents, XCB_ATOM_CARDINAL, 0, 4)});
        }
        std::size_t read = 0;
        for (const Cookies &k : cookies) {
            void *replies[] = {xcb_get_geometry_reply(c, k.geometry, nullptr),
                               xcb_translate_coordinates_reply(c, k.origin, nullptr),
                               xcb_res_query_client_ids_reply(c, k.owner, nullptr),
                               xcb_get_property_reply(c, k.title, nullptr),
                               xcb_get_property_reply(c, k.state, nullptr),
                               xcb_get_property_reply(c, k.extents, nullptr)};
            read += replies[0] && replies[1] ? 1 : 0;
            for (void *reply : replies)
                std::free(reply);
        }
        return read;
    }
};

} // namespace vantrel::bench
