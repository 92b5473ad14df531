// SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
// SPDX-License-Identifier: MIT
// firstpaint PROGRAM [ARGUMENT...]: starts the program under the current X display and prints three times in
// milliseconds, counted from just before its exec: when its first top-level window was mapped, when the window
// got its first Expose, and when the program's own drawing first reached that window. The last one is the
// first DAMAGE notification of the window, the only way to see a client's paint from outside: the core
// protocol has no event for it. The window is the first one whose _NET_WM_PID is the started process.
// The program is then ended with SIGTERM. Exit status 0 when all three times were seen.
//
// The three DAMAGE messages used are written out here, so that nothing beyond the core xcb library is needed.

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>

#include <poll.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int TimeoutMs = 20000;

xcb_extension_t damageExtension = {"DAMAGE", 0};
constexpr std::uint8_t DamageQueryVersion = 0;
constexpr std::uint8_t DamageCreate = 1;
constexpr std::uint8_t DamageReportNonEmpty = 3; // one notification when the damage first becomes non-empty
constexpr std::uint8_t DamageNotify = 0;

struct DamageQueryVersionRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t clientMajorVersion;
    std::uint32_t clientMinorVersion;
};

struct DamageCreateRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint32_t damage;
    std::uint32_t drawable;
    std::uint8_t level;
    std::uint8_t pad[3];
};

struct DamageNotifyEvent {
    std::uint8_t responseType;
    std::uint8_t level;
    std::uint16_t sequence;
    std::uint32_t drawable;
    std::uint32_t damage;
    std::uint32_t timestamp;
};

double nowMs()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Sends one DAMAGE request; xcb fills in the opcodes and the length.
unsigned sendDamageRequest(
    xcb_connection_t *connection, std::uint8_t opcode, bool hasReply, void *request, std::size_t size)
{
    xcb_protocol_request_t protocol {};
    protocol.count = 2;
    protocol.ext = &damageExtension;
    protocol.opcode = opcode;
    protocol.isvoid = hasReply ? 0 : 1;
    iovec parts[4] {};
    parts[2].iov_base = request;
    parts[2].iov_len = size;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = (-size) & 3;
    return xcb_send_request(connection, hasReply ? XCB_REQUEST_CHECKED : 0, parts + 2, &protocol);
}

struct Watched {
    double mapped = -1;
    double exposed = -1;
    double painted = -1;
};

std::uint32_t windowPid(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t pidAtom)
{
    const auto cookie = xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
}

int fail(const char *message)
{
    std::fprintf(stderr, "firstpaint: %s\n", message);
    return 1;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return fail("usage: firstpaint PROGRAM [ARGUMENT...]");

    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return fail("cannot connect to the X display");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection, &damageExtension);
    if (!damage || !damage->present)
        return fail("the X server has no DAMAGE extension");
    DamageQueryVersionRequest version {0, 0, 0, 1, 1};
    std::free(xcb_wait_for_reply(
        connection, sendDamageRequest(connection, DamageQueryVersion, true, &version, sizeof version), nullptr));

    const auto atomCookie = xcb_intern_atom(connection, 0, 11, "_NET_WM_PID");
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atomReply(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atomReply)
        return fail("cannot intern _NET_WM_PID");
    const xcb_atom_t pidAtom = atomReply->atom;

    // Every new top-level window is reported here, before its program can map or draw it.
    const std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootMask);
    // A round trip, so that the server has the mask before the program starts.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));

    const double start = nowMs();
    const pid_t child = fork();
    if (child < 0)
        return fail("cannot fork");
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("firstpaint: exec");
        _exit(127);
    }

    std::map<xcb_window_t, Watched> windows;
    std::map<xcb_window_t, std::uint32_t> pids;
    auto ownWindow = [&](xcb_window_t window) {
        auto known = pids.find(window);
        if (known == pids.end())
            known = pids.emplace(window, windowPid(connection, window, pidAtom)).first;
        return known->second == std::uint32_t(child);
    };

    const Watched *result = nullptr;
    int status = 0;
    bool exited = false;
    const int fd = xcb_get_file_descriptor(connection);
    while (!result) {
        const double elapsed = nowMs() - start;
        if (elapsed > TimeoutMs)
            break;
        if (waitpid(child, &status, WNOHANG) == child) {
            exited = true;
            break;
        }
        xcb_generic_event_t *event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection))
                break;
            pollfd readable {fd, POLLIN, 0};
            poll(&readable, 1, 50);
            continue;
        }
        const double at = nowMs() - start;
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent == root && !windows.count(created->window)) {
                windows[created->window];
                const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
                xcb_change_window_attributes(connection, created->window, XCB_CW_EVENT_MASK, &mask);
                DamageCreateRequest request {
                    0, 0, 0, xcb_generate_id(connection), created->window, DamageReportNonEmpty, {0, 0, 0}};
                sendDamageRequest(connection, DamageCreate, false, &request, sizeof request);
                xcb_flush(connection);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
            auto found = windows.find(mapped->window);
            if (found != windows.end() && found->second.mapped < 0)
                found->second.mapped = at;
        } else if (type == XCB_EXPOSE) {
            const auto *exposed = reinterpret_cast<xcb_expose_event_t *>(event);
            auto found = windows.find(exposed->window);
            if (found != windows.end() && found->second.exposed < 0)
                found->second.exposed = at;
        } else if (type == damage->first_event + DamageNotify) {
            const auto *damaged = reinterpret_cast<DamageNotifyEvent *>(event);
            auto found = windows.find(damaged->drawable);
            if (found != windows.end() && found->second.painted < 0) {
                found->second.painted = at;
                if (ownWindow(damaged->drawable))
                    result = &found->second;
            }
        }
        std::free(event);
    }

    if (!exited) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    xcb_disconnect(connection);
    if (!result)
        return fail(exited ? "the program ended before it painted a window" : "no painted window in time");
    std::printf("%.3f %.3f %.3f\n", result->mapped, result->exposed, result->painted);
    return 0;
}
