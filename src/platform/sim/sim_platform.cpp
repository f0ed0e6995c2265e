/*
 * Plays the platform without network, devices or screen. What the terminal does goes out as JSON
 * events through one Hub to the event sink; what the world does comes in through SimPlatform calls
 * that answer requests, feed sockets or change modes. Requests and sockets carry ids in their
 * events, and a script passes an id back to act on it. The sink is called synchronously, inside
 * the terminal's own call, and may call back in at once, so state is updated before an event is
 * emitted. Storage lives in memory, backed by two JSON files when a directory is given.
 */
#include "platform/sim/sim_platform.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "core/frame_splitter.h"

namespace platform::sim {

namespace fs = std::filesystem;
using core::Json;

namespace {

// The names the scripts and the protocol use, one table a kind of value.
template <typename E>
using NameTable = std::initializer_list<std::pair<const char*, E>>;

constexpr NameTable<SocketEventKind> kSocketEventNames = {{"connect", SocketEventKind::Connect},
                                                          {"data", SocketEventKind::Data},
                                                          {"close", SocketEventKind::Close},
                                                          {"io", SocketEventKind::Io},
                                                          {"security", SocketEventKind::Security}};
// Read in both directions: parsePrinterMode goes from word to mode and printerModeName back, so a
// new mode needs its row here and a case in printResultOf.
constexpr NameTable<PrinterMode> kPrinterModeNames = {{"ok", PrinterMode::Ok},
                                                      {"not_started", PrinterMode::NotStarted},
                                                      {"page_error", PrinterMode::PageError},
                                                      {"error", PrinterMode::Error}};

template <typename E>
std::optional<E> valueNamed(NameTable<E> table, const std::string& name) {
    // The first match wins and case counts: io gives SocketEventKind::Io, while IO gives nullopt,
    // which tells the caller that the word is unknown.
    for (const auto& [n, v] : table)
        if (name == n) return v;
    return std::nullopt;
}

}  // namespace

std::optional<SocketEventKind> parseSocketEventKind(const std::string& name) {
    return valueNamed(kSocketEventNames, name);
}

std::optional<PrinterMode> parsePrinterMode(const std::string& name) { return valueNamed(kPrinterModeNames, name); }

std::string printerModeName(PrinterMode mode) {
    for (const auto& [n, v] : kPrinterModeNames)
        if (v == mode) return n;
    return "error";
}

PrintResult printResultOf(PrinterMode mode) {
    switch (mode) {
        case PrinterMode::Ok: return PrintResult::Printed;
        case PrinterMode::NotStarted: return PrintResult::NotStarted;
        case PrinterMode::PageError: return PrintResult::PageError;
        case PrinterMode::Error: return PrintResult::OtherError;
    }
    return PrintResult::OtherError;
}

namespace {

// A whole number as a JSON integer (8, not 8.0), anything else as a double.
Json number(double v) {
    // The limit lies just under 2^53, about 9.007e15, up to which a double holds each whole number
    // exactly. Infinity equals its own floor, so isfinite has to keep it away from the cast, which
    // would be undefined.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9.0e15) return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

// What outlives the platform: sockets handed to the terminal keep a weak
// reference, so a socket destroyed after the platform does nothing.
struct SocketState {
    std::uint64_t id = 0;
    SocketHandlers handlers;
    core::FrameSplitter splitter;
    bool connected = false;
    // Set by close, by a final event or by the platform's destructor, and not cleared again; from
    // then on the socket emits nothing and no further handler is called.
    bool ended = false;
};

// Owned jointly by the services and held only weakly by the sockets, so a socket the terminal
// keeps does not keep the hub alive.
struct Hub {
    EventSink sink;
    std::map<std::uint64_t, std::shared_ptr<SocketState>> sockets;  // not ended

    void emit(const Json& event) const {
        // Without a sink the event is dropped, not queued.
        if (sink) sink(event);
    }
};

Json textEvent(const char* name, const char* key, const std::string& value) {
    Json e = {{"event", name}};
    e[key] = value;
    return e;
}

// ---------------------------------------------------------------- HTTP
class SimHttp final : public Http {
public:
    explicit SimHttp(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    std::uint64_t post(const HttpRequest& request, std::function<void(const HttpResult&)> done) override {
        // Ids start at 1 and are not reused. The callback is stored before the event goes out, so
        // a sink may reply to the id from inside the event.
        const std::uint64_t id = ++last_;
        pending_[id] = std::move(done);
        // An array of name and value pairs keeps the order of the fields and repeated names, which
        // a JSON object would lose; with no fields it is an empty array, not null.
        Json fields = Json::array();
        for (const auto& [name, value] : request.fields) fields.push_back(Json::array({name, value}));
        hub_->emit({{"event", "request"}, {"id", id}, {"method", "POST"}, {"url", request.url}, {"fields", fields}});
        return id;
    }

    // Forgets the callback without emitting an event; a later finish for the id returns false. An
    // unknown id changes nothing.
    void abandon(std::uint64_t id) override { pending_.erase(id); }

    std::vector<std::uint64_t> pending() const {
        std::vector<std::uint64_t> ids;
        for (const auto& entry : pending_) ids.push_back(entry.first);
        return ids;
    }

    // Hands the result to the callback of a request at most once: with request 3 pending, the
    // first finish for 3 returns true and the second false, as for an abandoned or unknown id.
    bool finish(std::uint64_t id, const HttpResult& result) {
        auto it = pending_.find(id);
        if (it == pending_.end()) return false;
        auto done = std::move(it->second);
        pending_.erase(it);  // before done runs: it may post again
        if (done) done(result);
        return true;
    }

private:
    std::shared_ptr<Hub> hub_;
    std::uint64_t last_ = 0;
    std::map<std::uint64_t, std::function<void(const HttpResult&)>> pending_;
};

// ---------------------------------------------------------------- sockets
class SimSocket final : public Socket {
public:
    SimSocket(std::weak_ptr<Hub> hub, std::shared_ptr<SocketState> state) : hub_(std::move(hub)), state_(std::move(state)) {}
    // Dropping an open socket counts as closing it and emits socket_close; if it has ended
    // already, close returns at once.
    ~SimSocket() override { close(); }

    void send(const std::string& message) override {
        // Only an ended socket is refused; a message sent before the Connect event is emitted too.
        // The text goes out as given, without a terminator.
        if (state_->ended) return;
        if (auto hub = hub_.lock()) hub->emit({{"event", "socket_send"}, {"id", state_->id}, {"text", message}});
    }

    void close() override {
        if (state_->ended) return;
        // Set first, so a call back into this socket during the event finds it closed. Dropping
        // the handlers makes the close silent for the terminal, and the socket leaves the hub
        // before the event, so openSockets no longer lists it when the sink looks.
        state_->ended = true;
        state_->connected = false;
        state_->handlers = {};
        if (auto hub = hub_.lock()) {
            hub->sockets.erase(state_->id);
            hub->emit({{"event", "socket_close"}, {"id", state_->id}});
        }
    }

    bool connected() const override { return state_->connected && !state_->ended; }

private:
    std::weak_ptr<Hub> hub_;
    std::shared_ptr<SocketState> state_;
};

class SimSocketFactory final : public SocketFactory {
public:
    explicit SimSocketFactory(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    std::unique_ptr<Socket> open(const std::string& host, int port, SocketHandlers handlers) override {
        auto state = std::make_shared<SocketState>();
        state->id = ++last_;
        state->handlers = std::move(handlers);
        // Registered before the event, so a sink may deliver to the new id right away. The socket
        // is not connected yet; that takes a Connect event.
        hub_->sockets[state->id] = state;
        hub_->emit({{"event", "socket_open"}, {"id", state->id}, {"host", host}, {"port", port}});
        return std::make_unique<SimSocket>(hub_, state);
    }

    // Plays an event from the far end into the handlers. False means it did not fit: the id is
    // unknown or has ended, the socket is connected already, or data came before the connect.
    bool deliver(std::uint64_t id, SocketEventKind kind, const std::string& text) {
        auto it = hub_->sockets.find(id);
        if (it == hub_->sockets.end()) return false;
        std::shared_ptr<SocketState> state = it->second;  // the terminal may drop its socket in a handler
        switch (kind) {
            case SocketEventKind::Connect: {
                if (state->connected) return false;
                state->connected = true;
                // A copy is called because the handler may close its own socket, and close empties
                // state->handlers while the function is still running.
                auto fn = state->handlers.connected;
                if (fn) fn();
                return true;
            }
            case SocketEventKind::Data: {
                if (!state->connected) return false;
                // One chunk can complete several messages. A handler may close the socket after
                // the first, and the rest must then be dropped. A chunk that completes none still
                // counts as delivered.
                for (const std::string& message : state->splitter.feed(text)) {
                    if (state->ended) break;
                    auto fn = state->handlers.message;
                    if (fn) fn(message);
                }
                return true;
            }
            case SocketEventKind::Close:
            case SocketEventKind::Io:
            case SocketEventKind::Security: {
                // The handler is taken out first and the socket fully ended before it runs, so
                // inside it connected() is false and the terminal may drop the socket or open a
                // new one. A later close finds ended set, so no socket_close follows. A connect is
                // not required: Io on a fresh socket acts as a refused connection.
                std::function<void()> fn = kind == SocketEventKind::Close ? state->handlers.closed
                                           : kind == SocketEventKind::Io  ? state->handlers.ioError
                                                                          : state->handlers.securityError;
                state->ended = true;
                state->connected = false;
                state->handlers = {};
                state->splitter.clear();
                hub_->sockets.erase(id);
                if (fn) fn();
                return true;
            }
        }
        return false;
    }

private:
    std::shared_ptr<Hub> hub_;
    std::uint64_t last_ = 0;
};

// ---------------------------------------------------------------- storage files
std::optional<Json> readJsonFile(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = core::parseJson(text.str());
    // The storage classes expect an object at the top. Damaged text or another kind of value
    // counts as no data, and the next save replaces the file.
    if (!parsed || !parsed->is_object()) {
        std::cerr << "sim storage: ignoring unreadable " << path.string() << "\n";
        return std::nullopt;
    }
    return parsed;
}

// Written to a temporary file and moved over the old one, so a crash never
// leaves half a file. ownerOnly: readable by the owner alone.
void writeJsonFile(const fs::path& path, const Json& value, bool ownerOnly) {
    if (path.empty()) return;
    const fs::path tmp = path.string() + ".tmp";
    std::error_code ec;
    // A leftover from an interrupted write is removed, so that the file is created afresh and does
    // not keep old permissions.
    fs::remove(tmp, ec);
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::cerr << "sim storage: cannot write " << tmp.string() << "\n";
            return;
        }
        // Narrowed while the file is still empty, before the content is written.
        if (ownerOnly) fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);
        // With replace, bytes that are not valid UTF-8 become the replacement character; the
        // default would throw.
        out << value.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
        if (!out) {
            std::cerr << "sim storage: cannot write " << tmp.string() << "\n";
            return;
        }
    }
    // Placed after the block, so the stream is closed and its data handed over before the
    // temporary file takes the real name.
    fs::rename(tmp, path, ec);
    if (ec) std::cerr << "sim storage: cannot replace " << path.string() << ": " << ec.message() << "\n";
}

class SimLocalStorage final : public LocalStorage {
public:
    explicit SimLocalStorage(fs::path file) : file_(std::move(file)) {
        if (auto saved = readJsonFile(file_)) {
            for (const auto& [record, keys] : saved->items()) {
                // Entries of the wrong type are skipped, and since the file is rewritten whole,
                // they are gone after the next save.
                if (!keys.is_object()) continue;
                for (const auto& [key, value] : keys.items())
                    if (value.is_string()) records_[record][key] = value.get<std::string>();
            }
        }
    }

    std::optional<std::string> get(const std::string& record, const std::string& key) const override {
        auto r = records_.find(record);
        if (r == records_.end()) return std::nullopt;
        auto k = r->second.find(key);
        if (k == r->second.end()) return std::nullopt;
        return k->second;
    }

    void set(const std::string& record, const std::string& key, const std::string& value) override {
        records_[record][key] = value;
        save();
    }

    void remove(const std::string& record, const std::string& key) override {
        auto r = records_.find(record);
        if (r == records_.end()) return;
        r->second.erase(key);
        // A record goes with its last key, so dump and the file show no empty records.
        if (r->second.empty()) records_.erase(r);
        save();
    }

    // The record name does not matter here: save writes the whole file.
    void flush(const std::string&) override { save(); }

    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> dump() const override {
        std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
        // Both maps are ordered, so records and their keys come out sorted by name.
        for (const auto& [record, keys] : records_) out.emplace_back(record, std::vector<std::pair<std::string, std::string>>(keys.begin(), keys.end()));
        return out;
    }

    Json json() const {
        Json out = Json::object();
        for (const auto& [record, keys] : records_) {
            Json k = Json::object();
            for (const auto& [key, value] : keys) k[key] = value;
            out[record] = k;
        }
        return out;
    }

private:
    void save() const {
        if (!file_.empty()) writeJsonFile(file_, json(), false);
    }

    fs::path file_;
    std::map<std::string, std::map<std::string, std::string>> records_;
};

// Secrets by name, with a switch that plays a missing keyring. Switched off, it reads as empty and
// refuses writes, but secrets_ is kept, so switching it on again brings the names back.
class SimProtectedStorage final : public ProtectedStorage {
public:
    explicit SimProtectedStorage(fs::path file) : file_(std::move(file)) {
        if (auto saved = readJsonFile(file_)) {
            for (const auto& [name, value] : saved->items())
                if (value.is_string()) secrets_[name] = value.get<std::string>();
        }
    }

    bool available() override { return available_; }

    std::optional<std::string> read(const std::string& name) override {
        if (!available_) return std::nullopt;
        auto it = secrets_.find(name);
        if (it == secrets_.end()) return std::nullopt;
        return it->second;
    }

    bool write(const std::string& name, const std::string& secret) override {
        if (!available_) return false;
        secrets_[name] = secret;
        save();
        return true;
    }

    void remove(const std::string& name) override {
        if (!available_) return;
        if (secrets_.erase(name)) save();
    }

    std::vector<std::string> names() const override {
        if (!available_) return {};
        return storedNames();
    }

    // Ignores the switch, so that storageJson can show what is held even while the terminal sees
    // nothing.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> out;
        for (const auto& entry : secrets_) out.push_back(entry.first);
        return out;
    }

    void setAvailable(bool on) { available_ = on; }

private:
    void save() const {
        if (file_.empty()) return;
        Json out = Json::object();
        for (const auto& [name, value] : secrets_) out[name] = value;
        writeJsonFile(file_, out, true);
    }

    fs::path file_;
    std::map<std::string, std::string> secrets_;
    bool available_ = true;
};

// ---------------------------------------------------------------- printer, sound, browser, host, log
class SimPrinter final : public Printer {
public:
    explicit SimPrinter(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    double pageWidth() override { return SimPlatform::kPageWidth; }
    double pageHeight() override { return SimPlatform::kPageHeight; }

    // Lays out nothing: the job is emitted as given, pages included, together with the result it
    // will get. The event comes in the failing modes too, so a script sees the attempt.
    PrintResult print(const PrintJob& job) override {
        Json stops = Json::array();
        for (double s : job.tabStops) stops.push_back(number(s));
        auto texts = [](const std::vector<PrintText>& list) {
            Json out = Json::array();
            for (const auto& t : list) out.push_back({{"text", t.text}, {"x", number(t.x)}, {"y", number(t.y)}});
            return out;
        };
        hub_->emit({{"event", "print"},
                    {"font", job.font},
                    {"size", number(job.size)},
                    {"locale", job.locale},
                    {"tab_stops", stops},
                    {"lines", texts(job.lines)},
                    {"boxes", texts(job.boxes)},
                    {"pages", job.pages},
                    {"result", printerModeName(mode)}});
        return printResultOf(mode);
    }

    PrinterMode mode = PrinterMode::Ok;

private:
    std::shared_ptr<Hub> hub_;
};

class SimSound final : public Sound {
public:
    explicit SimSound(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    SoundChannel play(const std::string& librarySound) override {
        // Counting starts at 1, so 0 is not handed out. Nothing is played and no sound ends by
        // itself: a channel stays in playing_ until stop or stopAll. The name is not checked.
        const SoundChannel channel = ++last_;
        playing_.insert(channel);
        hub_->emit({{"event", "sound"}, {"name", librarySound}});
        return channel;
    }
    void stop(SoundChannel channel) override { playing_.erase(channel); }
    void stopAll() override {
        playing_.clear();
        hub_->emit({{"event", "sound_stop_all"}});
    }

    std::vector<SoundChannel> playing() const { return {playing_.begin(), playing_.end()}; }

private:
    std::shared_ptr<Hub> hub_;
    SoundChannel last_ = 0;
    std::set<SoundChannel> playing_;
};

class SimBrowser final : public Browser {
public:
    explicit SimBrowser(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}
    void open(const std::string& url) override { hub_->emit(textEvent("browser", "url", url)); }

private:
    std::shared_ptr<Hub> hub_;
};

class SimAppHost final : public AppHost {
public:
    explicit SimAppHost(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}

    void quit() override {
        // Only noted and announced; the process goes on, and whoever runs the simulation decides
        // when to end.
        quitRequested = true;
        hub_->emit({{"event", "quit"}});
    }
    void keepAwake(bool on) override {
        awake = on;
        hub_->emit({{"event", "keep_awake"}, {"on", on}});
    }
    void lockDown() override { lockedDown = true; }
    void fullScreenExactFit() override { fullScreen = true; }
    void onBackground(std::function<void()> fn) override { background_ = std::move(fn); }
    void onForeground(std::function<void()> fn) override { foreground_ = std::move(fn); }

    void lifecycle(bool toBackground) {
        // A copy, because the callback may register a new one and so replace the function that is
        // running.
        auto fn = toBackground ? background_ : foreground_;
        if (fn) fn();
    }

    bool quitRequested = false;
    bool awake = false;
    bool lockedDown = false;
    bool fullScreen = false;

private:
    std::shared_ptr<Hub> hub_;
    std::function<void()> background_, foreground_;
};

class SimLog final : public Log {
public:
    explicit SimLog(std::shared_ptr<Hub> hub) : hub_(std::move(hub)) {}
    void line(const std::string& text) override { hub_->emit(textEvent("log", "text", text)); }

private:
    std::shared_ptr<Hub> hub_;
};

fs::path storageFile(const std::string& dir, const char* name) {
    // The empty path is the sign for memory only, which readJsonFile and the save methods check.
    if (dir.empty()) return {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) std::cerr << "sim storage: cannot make " << dir << ": " << ec.message() << "\n";
    return fs::path(dir) / name;
}

}  // namespace

struct SimPlatform::Impl {
    explicit Impl(const std::string& dir)
        : hub(std::make_shared<Hub>()),
          http(hub),
          sockets(hub),
          storage(storageFile(dir, "local.json")),
          secrets(storageFile(dir, "protected.json")),
          printer(hub),
          sound(hub),
          browser(hub),
          host(hub),
          log(hub),
          bundle{http, sockets, storage, secrets, printer, sound, browser, host, log} {}

    // Members are built in the order declared here, whatever the initializer list says: hub has to
    // come first because the services are given it, and bundle last because it is made from them.
    std::shared_ptr<Hub> hub;
    SimHttp http;
    SimSocketFactory sockets;
    SimLocalStorage storage;
    SimProtectedStorage secrets;
    SimPrinter printer;
    SimSound sound;
    SimBrowser browser;
    SimAppHost host;
    SimLog log;
    Platform bundle;
};

SimPlatform::SimPlatform(const std::string& storageDir) : impl_(std::make_unique<Impl>(storageDir)) {}

SimPlatform::~SimPlatform() {
    // Sockets still held by the terminal turn inert.
    for (auto& entry : impl_->hub->sockets) entry.second->ended = true;
    impl_->hub->sockets.clear();
    // Cleared while impl_ still stands, so that objects destroyed with it, such as pending
    // callbacks and what they own, cannot reach the sink.
    impl_->hub->sink = nullptr;
}

platform::Platform& SimPlatform::platform() { return impl_->bundle; }

void SimPlatform::setEventSink(EventSink sink) { impl_->hub->sink = std::move(sink); }

std::vector<std::uint64_t> SimPlatform::pendingRequests() const { return impl_->http.pending(); }

bool SimPlatform::reply(std::uint64_t id, const std::string& body, int httpStatus) {
    HttpResult result;
    // Any HTTP status counts as Completed, 404 and 500 as well; the error outcomes come from fail.
    result.outcome = HttpOutcome::Completed;
    result.status = httpStatus;
    result.body = body;
    return impl_->http.finish(id, result);
}

bool SimPlatform::fail(std::uint64_t id, bool security) {
    HttpResult result;
    result.outcome = security ? HttpOutcome::SecurityError : HttpOutcome::IoError;
    return impl_->http.finish(id, result);
}

// Lists sockets that still wait for their Connect event too, in the order they were opened.
std::vector<std::uint64_t> SimPlatform::openSockets() const {
    std::vector<std::uint64_t> ids;
    for (const auto& entry : impl_->hub->sockets) ids.push_back(entry.first);
    return ids;
}

// Only Data events use the text.
bool SimPlatform::socketEvent(std::uint64_t id, SocketEventKind kind, const std::string& text) {
    return impl_->sockets.deliver(id, kind, text);
}

void SimPlatform::setPrinterMode(PrinterMode mode) { impl_->printer.mode = mode; }
PrinterMode SimPlatform::printerMode() const { return impl_->printer.mode; }

void SimPlatform::lifecycle(bool background) { impl_->host.lifecycle(background); }
bool SimPlatform::quitRequested() const { return impl_->host.quitRequested; }
bool SimPlatform::keptAwake() const { return impl_->host.awake; }
bool SimPlatform::lockedDown() const { return impl_->host.lockedDown; }
bool SimPlatform::fullScreen() const { return impl_->host.fullScreen; }

// The local records are given in full, but of the protected ones only the names, so no secret gets
// into the output.
core::Json SimPlatform::storageJson() const {
    Json names = Json::array();
    for (const auto& name : impl_->secrets.storedNames()) names.push_back(name);
    return {{"local", impl_->storage.json()}, {"protected", names}};
}

void SimPlatform::setProtectedAvailable(bool available) { impl_->secrets.setAvailable(available); }

std::vector<SoundChannel> SimPlatform::playingChannels() const { return impl_->sound.playing(); }

}  // namespace platform::sim
