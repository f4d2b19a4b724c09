/*
 * Asks the X server whether the compositing selection of the current screen has an owner. The
 * screen number completes the selection's name, the name gives an atom, and the atom's owner
 * decides; a step that fails ends in false. Nothing is cached, so each call that has a connection
 * asks the server again.
 */
#include "toolkit/ZoWindowCompositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// xcb replies are allocated with malloc and belong to the caller, so free must release them, not
// delete.
struct TFreeReply
{
    void operator()(void* aReply) const { std::free(aReply); }
};

// The screen number of DISPLAY (":0.1" is screen 1), 0 when it names none.
int DefaultScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const qsizetype colon = display.lastIndexOf(':');
    // A dot before the colon belongs to the host name: "host.lan:0" gives screen 0.
    if (dot < 0 || dot < colon)
        return 0;
    bool ok = false;
    const int n = display.mid(dot + 1).toInt(&ok);
    return ok ? n : 0;
}

} // namespace

bool IsCompositingWindowManagerRunning()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreenNumber());
    // The 1 means "only if it exists": a name unknown to the server yields no atom instead of
    // creating one.
    const std::unique_ptr<xcb_intern_atom_reply_t, TFreeReply> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, TFreeReply> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr));
    return owner && owner->owner != XCB_NONE;
}
