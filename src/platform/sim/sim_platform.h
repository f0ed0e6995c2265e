#pragma once
// The deterministic platform: HTTP, sockets, storage, printer, sound, browser,
// app host and log as the headless terminal and the tests drive them.
//
// Nothing here talks to the outside. Every outward action is reported as one
// JSON event to the event sink the driver sets, in the form the headless
// terminal writes on its standard output:
//
//   {"event":"request","id":3,"method":"POST","url":"http://...","fields":[["uid","17"],...]}
//   {"event":"socket_open","id":1,"host":"127.0.0.1","port":10101}
//   {"event":"socket_send","id":1,"text":"..."}          (without the zero byte)
//   {"event":"socket_close","id":1}
//   {"event":"sound","name":"clicksnd"}
//   {"event":"sound_stop_all"}
//   {"event":"print","font":"Arial","size":8,"locale":"en","tab_stops":[1,31,61,91],
//    "lines":[{"text":...,"x":20,"y":60},...],"boxes":[...],"pages":1,"result":"ok"}
//   {"event":"browser","url":"http://..."}
//   {"event":"keep_awake","on":true}
//   {"event":"quit"}
//   {"event":"log","text":"..."}
//
// Whatever comes back from outside (replies, failures, socket traffic, the
// app going to the background) comes in through the driver controls below.
// Callbacks into the terminal run inside those driver calls, never inside the
// terminal's own call that started the operation (post, open, send ...).
//
// HTTP: post() emits "request" and the request stays pending until reply(),
// fail() or abandon(). Ids count 1, 2, 3 ... in the run.
//
// Sockets: open() emits "socket_open" and gives a socket that is open but not
// yet connected. socketEvent() delivers what the peer does:
//   Connect   the socket becomes connected; SocketHandlers::connected runs.
//   Data      raw received text; a zero byte ends a message. Partial messages
//             wait for the rest, joined ones are delivered one by one
//             (SocketHandlers::message, without the zero byte).
//   Close     the peer closed: SocketHandlers::closed; the socket has ended.
//   Io        SocketHandlers::ioError; the socket has ended.
//   Security  SocketHandlers::securityError; the socket has ended.
// socketEvent() is false for an unknown or ended socket, for Connect on a
// socket already connected, and for Data on a socket not yet connected.
// send() emits "socket_send" while the socket has not ended (also before the
// connect, as a real socket queues what is written while it connects); on an
// ended socket it is dropped. close() and destroying an open socket emit
// "socket_close" once; no callback follows. Socket ids count 1, 2, 3 ...
//
// Printer: a fixed receipt page of kPageWidth x kPageHeight points. print()
// emits "print" with the job as received (pages = PrintJob::pages) and the
// result of the current printer mode, and returns that result.
//
// Sound: play() emits "sound" and returns channels 1, 2, 3 ...; stop() is
// silent; stopAll() emits "sound_stop_all".
//
// Storage: in memory, or, with a storage directory, kept in two files under
// it (local.json: records and keys; protected.json, mode 0600: the secrets of
// this simulated keyring) that are rewritten on every change, so that a
// second run sees what the first stored. Secret values are never emitted:
// storageJson() gives their names only. setProtectedAvailable(false) makes
// the simulated keyring unanswering: available() false, reads give nothing,
// writes store nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "platform/platform.h"

namespace platform::sim {

using EventSink = std::function<void(const core::Json& event)>;

enum class SocketEventKind { Connect, Data, Close, Io, Security };
// "connect", "data", "close", "io", "security"
std::optional<SocketEventKind> parseSocketEventKind(const std::string& name);

// How print jobs end: ok (printed), not_started (the job never starts),
// page_error (a page cannot be added), error (any other failure).
enum class PrinterMode { Ok, NotStarted, PageError, Error };
// "ok", "not_started", "page_error", "error"
std::optional<PrinterMode> parsePrinterMode(const std::string& name);
std::string printerModeName(PrinterMode mode);
PrintResult printResultOf(PrinterMode mode);

class SimPlatform {
public:
    static constexpr double kPageWidth = 226;   // points (an 80 mm receipt roll)
    static constexpr double kPageHeight = 800;  // points

    // storageDir empty: storage in memory. Otherwise the directory (made
    // when missing) that keeps local and protected storage between runs.
    explicit SimPlatform(const std::string& storageDir = {});
    ~SimPlatform();
    SimPlatform(const SimPlatform&) = delete;
    SimPlatform& operator=(const SimPlatform&) = delete;

    platform::Platform& platform();

    // Every event goes here (dropped while no sink is set).
    void setEventSink(EventSink sink);

    // ---- HTTP
    std::vector<std::uint64_t> pendingRequests() const;  // in the order sent
    // Completes a pending request: done gets Completed, the status and the
    // body. False when the id is not pending.
    bool reply(std::uint64_t id, const std::string& body, int httpStatus = 200);
    // Ends a pending request with an I/O or a security failure. False when
    // the id is not pending.
    bool fail(std::uint64_t id, bool security);

    // ---- sockets
    std::vector<std::uint64_t> openSockets() const;  // not yet ended, in the order opened
    bool socketEvent(std::uint64_t id, SocketEventKind kind, const std::string& text = {});

    // ---- printer
    void setPrinterMode(PrinterMode mode);
    PrinterMode printerMode() const;

    // ---- app host
    // The app goes to the background (true) or comes back (false): runs the
    // handler the terminal set with AppHost::onBackground / onForeground.
    void lifecycle(bool background);
    bool quitRequested() const;
    bool keptAwake() const;
    bool lockedDown() const;
    bool fullScreen() const;

    // ---- storage
    // {"local":{"<record>":{"<key>":"<value>",...},...},"protected":["<name>",...]}
    core::Json storageJson() const;
    void setProtectedAvailable(bool available);

    // ---- sound
    std::vector<SoundChannel> playingChannels() const;  // played and not stopped

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::sim
