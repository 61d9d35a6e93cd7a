// The atoms the backend uses, interned in one batch when the connection opens.
#include "platform/x11/XcbAtoms.h"

#include "platform/x11/XcbReply.h"

#include <cstring>
#include <vector>

namespace vantrel::x11 {

// Expands the atom list into one request per name and keeps the replies unread until all are sent,
// so the server is waited for about once, not once per atom. Names the server lacks are created; a
// failed request leaves its member unchanged.
void Atoms::intern(xcb_connection_t *connection)
{
    struct Entry {
        xcb_atom_t *target;
        Reply<&xcb_intern_atom_reply> reply;
    };
    std::vector<Entry> entries;
#define VANTREL_X11_ATOM_REQUEST(name)                                                                                 \
    entries.push_back({&name, Reply<&xcb_intern_atom_reply>(                                                           \
                                  connection, xcb_intern_atom(connection, 0, std::strlen(#name), #name))});
    VANTREL_X11_ATOMS(VANTREL_X11_ATOM_REQUEST)
#undef VANTREL_X11_ATOM_REQUEST
    for (auto &entry : entries)
        if (const auto *reply = entry.reply.get())
            *entry.target = reply->atom;
}

} // namespace vantrel::x11
