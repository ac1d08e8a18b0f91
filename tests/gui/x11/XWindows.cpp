/*
 * Implements XDisplay over xcb. The constructor connects to $DISPLAY, picks the screen the
 * connection names and interns the _NET_WM_PID atom once. viewableWindowsOf then walks the root
 * window's direct children and, for each, asks for its map state, that property and its geometry.
 * Impl keeps the xcb types out of the header. Each query sends a request, waits for its reply and
 * frees the reply with free.
 */
#include "x11/XWindows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace pelmo::testing {

struct XDisplay::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
};

XDisplay::XDisplay() : impl_(new Impl) {
    // Without DISPLAY the connection stays null, so connected() is false and every query returns
    // empty or zero.
    if (!std::getenv("DISPLAY")) return;
    int screenNumber = 0;
    impl_->connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even when it fails and flags the error on it, so it
    // is kept for the destructor to disconnect.
    if (xcb_connection_has_error(impl_->connection)) return;
    auto it = xcb_setup_roots_iterator(xcb_get_setup(impl_->connection));
    // The iterator starts at screen 0 and is moved forward to the screen number that xcb_connect
    // reported.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    impl_->screen = it.data;
    const char* name = "_NET_WM_PID";
    auto cookie =
        xcb_intern_atom(impl_->connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // If the atom reply fails, pidAtom stays XCB_ATOM_NONE and no window will match a pid.
    if (auto* reply = xcb_intern_atom_reply(impl_->connection, cookie, nullptr)) {
        impl_->pidAtom = reply->atom;
        std::free(reply);
    }
}

XDisplay::~XDisplay() {
    if (impl_->connection) xcb_disconnect(impl_->connection);
    delete impl_;
}

bool XDisplay::connected() const {
    return impl_->connection && !xcb_connection_has_error(impl_->connection) && impl_->screen;
}

int XDisplay::screenWidth() const { return connected() ? impl_->screen->width_in_pixels : 0; }
int XDisplay::screenHeight() const { return connected() ? impl_->screen->height_in_pixels : 0; }

std::vector<XWindow> XDisplay::viewableWindowsOf(int pid) {
    std::vector<XWindow> found;
    if (!connected()) return found;
    xcb_connection_t* c = impl_->connection;
    // Only the root's direct children are queried, so only top-level windows are found.
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, impl_->screen->root), nullptr);
    if (!tree) return found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = children[i];
        auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attrs);
        if (!viewable) continue;
        auto* prop = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, impl_->pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        // The property must be exactly 4 bytes, one 32-bit CARDINAL, before it is read as the pid.
        const bool ours =
            prop && xcb_get_property_value_length(prop) == 4 &&
            *static_cast<uint32_t*>(xcb_get_property_value(prop)) == static_cast<uint32_t>(pid);
        std::free(prop);
        if (!ours) continue;
        auto* geo = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!geo) continue;
        // The geometry is relative to the parent, which here is the root, so x and y are screen
        // coordinates.
        found.push_back({w, geo->x, geo->y, geo->width, geo->height});
        std::free(geo);
    }
    std::free(tree);
    return found;
}

}  // namespace pelmo::testing
