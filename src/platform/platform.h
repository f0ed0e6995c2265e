#pragma once
// Interfaces to the outside world. platform/qt holds the real ones,
// platform/sim the deterministic ones used by tests and the headless
// terminal. Every callback arrives later on the one event thread, never
// inside the call that started the operation.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- HTTP
struct HttpRequest {
    std::string url;                                          // full address with its query
    std::vector<std::pair<std::string, std::string>> fields;  // form fields, in order
};

enum class HttpOutcome { Completed, IoError, SecurityError };

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::IoError;
    int status = 0;          // HTTP status when Completed
    std::string body;        // reply body as text when Completed
};

class Http {
public:
    virtual ~Http() = default;
    // Posts the fields form-encoded (UTF-8) and calls done exactly once,
    // later. Returns an id of the request (unique in the run).
    virtual std::uint64_t post(const HttpRequest& request, std::function<void(const HttpResult&)> done) = 0;
    // Gives up a request: its done is never called (used by the envelope's
    // time-out). Unknown ids do nothing.
    virtual void abandon(std::uint64_t id) = 0;
};

// ---------------------------------------------------------------- text socket
struct SocketHandlers {
    std::function<void()> connected;
    std::function<void(const std::string&)> message;  // one message, without its zero byte
    std::function<void()> closed;
    std::function<void()> ioError;
    std::function<void()> securityError;
};

class Socket {
public:
    virtual ~Socket() = default;
    virtual void send(const std::string& message) = 0;  // the zero byte is added
    virtual void close() = 0;                             // no callback follows
    virtual bool connected() const = 0;
};

class SocketFactory {
public:
    virtual ~SocketFactory() = default;
    virtual std::unique_ptr<Socket> open(const std::string& host, int port, SocketHandlers handlers) = 0;
};

// ---------------------------------------------------------------- storage
// Named records of keys that survive restarts.
class LocalStorage {
public:
    virtual ~LocalStorage() = default;
    virtual std::optional<std::string> get(const std::string& record, const std::string& key) const = 0;
    virtual void set(const std::string& record, const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& record, const std::string& key) = 0;
    virtual void flush(const std::string& record) = 0;
    // record -> key -> value (for the headless terminal's storage command)
    virtual std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> dump() const = 0;
};

// Secrets (the remembered password). When no keyring answers, available()
// is false, reads give nothing and writes store nothing: a secret is never
// written in clear text anywhere.
class ProtectedStorage {
public:
    virtual ~ProtectedStorage() = default;
    virtual bool available() = 0;
    virtual std::optional<std::string> read(const std::string& name) = 0;
    virtual bool write(const std::string& name, const std::string& secret) = 0;
    virtual void remove(const std::string& name) = 0;
    virtual std::vector<std::string> names() const = 0;  // names only, never values
};

// ---------------------------------------------------------------- printer
struct PrintText {
    std::string text;
    double x = 0, y = 0;
};

struct PrintJob {
    std::string font = "Arial";
    double size = 8;
    std::string locale = "en";
    std::vector<double> tabStops;
    std::vector<PrintText> lines;
    std::vector<PrintText> boxes;
    double contentHeight = 0;  // the laid-out height that page slicing cut
    int pages = 1;
};

enum class PrintResult { Printed, NotStarted, PageError, OtherError };

class Printer {
public:
    virtual ~Printer() = default;
    virtual double pageWidth() = 0;   // points
    virtual double pageHeight() = 0;  // points
    // Prints without a dialog on the default printer and says how it ended.
    virtual PrintResult print(const PrintJob& job) = 0;
};

// ---------------------------------------------------------------- sound
using SoundChannel = std::uint64_t;  // 0: none

class Sound {
public:
    virtual ~Sound() = default;
    // Plays the library sound from its start, over earlier plays of it.
    virtual SoundChannel play(const std::string& librarySound) = 0;
    // Plays it loops times in a row (1: once, as play). The default plays once.
    virtual SoundChannel playLooped(const std::string& librarySound, int loops) { return play(librarySound); }
    virtual void stop(SoundChannel channel) = 0;
    virtual void stopAll() = 0;
    // Gets what playing needs ready, playing nothing, so that the first play
    // starts at once. The default does nothing.
    virtual void prepare() {}
};

// ---------------------------------------------------------------- browser and app host
class Browser {
public:
    virtual ~Browser() = default;
    virtual void open(const std::string& url) = 0;
};

class AppHost {
public:
    virtual ~AppHost() = default;
    virtual void quit() = 0;
    virtual void keepAwake(bool on) = 0;
    virtual void lockDown() = 0;             // every key to the app, no context menu
    virtual void fullScreenExactFit() = 0;   // full screen, stretched in both directions
    // Background and foreground events (one handler each; set again replaces).
    virtual void onBackground(std::function<void()> fn) = 0;
    virtual void onForeground(std::function<void()> fn) = 0;
};

// ---------------------------------------------------------------- debug log
class Log {
public:
    virtual ~Log() = default;
    virtual void line(const std::string& text) = 0;
};

// Everything the terminal talks to, owned elsewhere.
struct Platform {
    Http& http;
    SocketFactory& sockets;
    LocalStorage& storage;
    ProtectedStorage& secrets;
    Printer& printer;
    Sound& sound;
    Browser& browser;
    AppHost& host;
    Log& log;
};

}  // namespace platform
