// Whether some client owns a manager selection, followed through XFixes' owner-change events.
#include "platform/x11/X11ManagerSelection.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <xcb/xfixes.h>

namespace vantrel::x11 {

X11ManagerSelection::X11ManagerSelection(XcbConnection &connection, xcb_atom_t selection)
    : m_connection(connection), m_selection(selection)
{
    m_subscription = connection.subscribe([this](const xcb_generic_event_t &event) { handleEvent(event); });
}

X11ManagerSelection::~X11ManagerSelection()
{
    m_connection.unsubscribe(m_subscription);
}

bool X11ManagerSelection::isOwned()
{
    if (m_owned)
        return *m_owned;
    if (m_selection == XCB_ATOM_NONE)
        return false;
    xcb_connection_t *c = m_connection.get();
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    Reply<&xcb_xfixes_query_version_reply> version;
    if (xfixes && xfixes->present) {
        // The version is announced before the extension's first request; selecting before asking
        // the owner leaves no change between the answer and the first event.
        version = Reply<&xcb_xfixes_query_version_reply>(c, xcb_xfixes_query_version(c, 5, 0));
        xcb_xfixes_select_selection_input(c, m_connection.root(), m_selection,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                              | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    Reply<&xcb_get_selection_owner_reply> owner(c, xcb_get_selection_owner(c, m_selection));
    m_connection.countRoundTrip();
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    if (version) {
        m_eventBase = xfixes->first_event;
        m_owned = owned;
    }
    return owned;
}

void X11ManagerSelection::handleEvent(const xcb_generic_event_t &event)
{
    if (!m_owned || (event.response_type & 0x7f) != m_eventBase + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    const auto &notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t &>(event);
    if (notify.selection != m_selection)
        return;
    // A destroyed owner window or a closed owner's connection leaves the selection without owner.
    m_owned = notify.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify.owner != XCB_WINDOW_NONE;
}

} // namespace vantrel::x11
