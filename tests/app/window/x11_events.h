// The X server's events on an X11Driver's connection, for waits on what a program on that server
// does (fdWaitUntil, event_wait.h): top-level windows made, mapped, moved or renamed, windows
// painted (the DAMAGE extension), and the program's answers to pings, by which a test knows that
// the program has handled everything sent to it before.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>

#include "event_wait.h"
#include "x11_session.h"

namespace x11session {

class X11Events {
public:
    // Asks for the root window's substructure events before anything is looked at, so that no
    // window made after this is missed.
    explicit X11Events(X11Driver& x11) : m_x11(x11), m_c(x11.connection()) {
        if (!x11.ok()) {
            return;
        }
        // The root window's structure notify too: the program sends its answers to pings to the
        // clients that ask for it.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_c, x11.root(), XCB_CW_EVENT_MASK, &mask);
        const xcb_query_extension_reply_t* pDamage = xcb_get_extension_data(m_c, &xcb_damage_id);
        if (pDamage != nullptr && pDamage->present) {
            auto version = reply(xcb_damage_query_version_reply(
                m_c,
                xcb_damage_query_version(m_c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
                nullptr));
            m_nDamageEvent = version ? pDamage->first_event + XCB_DAMAGE_NOTIFY : -1;
        }
        m_protocols = x11.atom("WM_PROTOCOLS");
        m_ping = x11.atom("_NET_WM_PING");
        xcb_flush(m_c);
    }

    // Whether the server's events can be had, painting included.
    bool ok() const { return m_x11.ok() && m_nDamageEvent >= 0; }

    // Wakes a wait on every event of the connection.
    WakeFd wake() {
        return WakeFd{m_x11.ok() ? xcb_get_file_descriptor(m_c) : -1, [this] { return take(); }};
    }

    // Counts the painting of window w from now on (paintings()).
    void watchPainting(xcb_window_t w) {
        if (m_nDamageEvent < 0 || m_damages.count(w) != 0) {
            return;
        }
        const xcb_damage_damage_t damage = xcb_generate_id(m_c);
        xcb_damage_create(m_c, damage, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(m_c);
        m_damages[w] = damage;
        m_paintings[w] = 0;
    }

    // How often window w was painted since watchPainting(w) (one count may stand for several
    // paintings in a row): a look at its pixels taken after this count was read sees every
    // painting that the count leaves out.
    int paintings(xcb_window_t w) const {
        auto it = m_paintings.find(w);
        return it == m_paintings.end() ? 0 : it->second;
    }

    // Starts a sync with the program that owns window w: synced() holds once the program has
    // handled everything sent to it before this call. The program answers a ping as it reads
    // its events, before it acts on the input read with them, so a second ping is sent once the
    // first is answered; its answer comes after the program has acted on that input (what it
    // asked of the server by then is at the server before the answer).
    void startSync(xcb_window_t w) {
        m_syncWindow = w;
        m_nSyncPing = ping(w);
        m_bSecondPing = false;
    }

    bool synced() {
        if (m_nAnswered < m_nSyncPing) {
            return false;
        }
        if (!m_bSecondPing) {
            m_nSyncPing = ping(m_syncWindow);
            m_bSecondPing = true;
            return false;
        }
        return true;
    }

private:
    uint32_t ping(xcb_window_t w) {
        xcb_client_message_event_t message = {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = w;
        message.type = m_protocols;
        message.data.data32[0] = m_ping;
        message.data.data32[1] = ++m_nPings;  // the time stamp field, returned as it is
        message.data.data32[2] = w;
        xcb_send_event(m_c, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(m_c);
        return m_nPings;
    }

    // Takes the events that came: a window made is watched for its title too, a painting is
    // counted and its damage emptied (so that the next painting is reported again), an answer
    // to a ping is noted.
    bool take() {
        bool bAny = false;
        while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_c)) {
            bAny = true;
            const int nType = pEvent->response_type & 0x7f;
            if (nType == XCB_CREATE_NOTIFY) {
                const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(
                    m_c, reinterpret_cast<xcb_create_notify_event_t*>(pEvent)->window,
                    XCB_CW_EVENT_MASK, &mask);
            } else if (nType == m_nDamageEvent) {
                const auto* pDamage = reinterpret_cast<xcb_damage_notify_event_t*>(pEvent);
                ++m_paintings[pDamage->drawable];
                xcb_damage_subtract(m_c, pDamage->damage, XCB_NONE, XCB_NONE);
            } else if (nType == XCB_CLIENT_MESSAGE) {
                const auto* pMessage = reinterpret_cast<xcb_client_message_event_t*>(pEvent);
                if (pMessage->type == m_protocols && pMessage->data.data32[0] == m_ping &&
                    pMessage->window == m_x11.root() && pMessage->data.data32[1] > m_nAnswered) {
                    m_nAnswered = pMessage->data.data32[1];
                }
            }
            std::free(pEvent);
        }
        xcb_flush(m_c);
        return bAny;
    }

    X11Driver& m_x11;
    xcb_connection_t* m_c;
    int m_nDamageEvent = -1;
    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_ping = XCB_ATOM_NONE;
    std::map<xcb_window_t, xcb_damage_damage_t> m_damages;
    std::map<xcb_window_t, int> m_paintings;
    uint32_t m_nPings = 0;
    uint32_t m_nAnswered = 0;
    xcb_window_t m_syncWindow = XCB_WINDOW_NONE;
    uint32_t m_nSyncPing = 0;
    bool m_bSecondPing = false;
};

}  // namespace x11session
