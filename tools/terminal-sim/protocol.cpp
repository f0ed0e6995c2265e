/*
 * Runs a simulated terminal on JSON commands, giving one JSON reply for each. A line passes from
 * handleLine to handle and on to dispatchCommand, which acts on the stage's controls, the
 * scheduler's clock or the simulated platform. Refusals are thrown and become failure replies in
 * handle, which after a successful command also runs the tasks due at the current moment. Events
 * go out through the sink while a command is still running, so they come ahead of its reply. The
 * argument parser and the line writer stand on either side of the session and share no state with
 * it.
 */
#include "protocol.h"

#include <QGuiApplication>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <vector>

#include "games/all_games.h"
#include "stage/control.h"
#include "ui/qt/snapshot.h"
#include "ui/qt/typing.h"

namespace terminal_sim {

using core::Json;
using stage::Control;
using stage::ControlPtr;
using stage::Kind;

namespace {

// A refusal whose text reaches the driver as it stands. It derives from std::exception, so handle
// has to catch it first; caught later, it would get the "internal error: " prefix.
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Json failure(const std::string& why) { return Json{{"ok", false}, {"error", why}}; }

// Only the low 24 bits count, so 0xFF00FF00 gives "#00FF00". The mask also keeps the text at seven
// characters, which with the closing zero exactly fills buf.
std::string colourText(std::uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06X", static_cast<unsigned>(c & 0xFFFFFF));
    return buf;
}

// A field that is present but null counts as missing. The result refers into the command itself,
// so it holds only as long as the command lives unchanged.
const Json& need(const Json& c, const char* key) {
    auto it = c.find(key);
    if (it == c.end() || it->is_null()) throw CommandError(std::string("missing field '") + key + "'");
    return *it;
}

std::string needText(const Json& c, const char* key) {
    const Json& v = need(c, key);
    if (!v.is_string()) throw CommandError(std::string("field '") + key + "' must be text");
    return v.get<std::string>();
}

// Integers and fractions both come back as a double; callers that want a whole number compare it
// with its floor.
double needNumber(const Json& c, const char* key) {
    const Json& v = need(c, key);
    if (!v.is_number()) throw CommandError(std::string("field '") + key + "' must be a number");
    return v.get<double>();
}

std::uint64_t needId(const Json& c, const char* key) {
    const double d = needNumber(c, key);
    // 9.0e15 lies just below 2^53, so every whole number accepted here is held exactly by the
    // double. 3.0 passes as 3; 3.5 and -1 are refused.
    if (d < 0 || d != std::floor(d) || d > 9.0e15) throw CommandError(std::string("field '") + key + "' must be an id");
    return static_cast<std::uint64_t>(d);
}

int needIndex(const Json& c, const char* key) {
    const double d = needNumber(c, key);
    // The range is checked before the cast, because converting a double that does not fit an int
    // is undefined.
    if (d != std::floor(d) || d < -1 || d > std::numeric_limits<int>::max())
        throw CommandError(std::string("field '") + key + "' must be a whole number from -1");
    return static_cast<int>(d);
}

// The command's "index": -1 (none) or one of `count` entries, `what` naming
// them in the refusal.
int needIndexOf(const Json& c, std::size_t count, const char* what) {
    const int i = needIndex(c, "index");
    // The count is cast to int so that the comparison stays signed; as an unsigned value -1 would
    // be huge and be refused. With three entries -1 to 2 pass, with none only -1 does.
    if (i >= static_cast<int>(count)) throw CommandError("index " + std::to_string(i) + " beyond the " + what);
    return i;
}

using stage::hold;

// A finger on a control reaches the handlers of the clips that hold it too.
// A control that takes no input (hidden or disarmed here or above) gets nothing.
int dispatchChain(Control& target, stage::Event e) {
    // Checked anew for each event: when a Press handler hides or disarms the control, the Release
    // and Click of the same tap return 0.
    if (e != stage::Event::Change && !target.takesInput()) return 0;
    return target.dispatchUp(e);
}

// What typing puts into an input: the characters its restriction takes, cut
// to its length limit.
std::string typed(const Control& c, const std::string& text) {
    // The text is filtered before it is cut, so refused characters use up none of the limit: with
    // digits only and a limit of 3, "a1b2c34" becomes "123". Length is counted in QString's UTF-16
    // units, and a limit of 0 or less means none.
    QString in = QString::fromStdString(text);
    QString restrict = QString::fromStdString(c.restrictChars);
    QString out;
    for (QChar ch : in)
        if (ui::qt::restrictionAllows(restrict, ch)) out += ch;
    if (c.maxChars > 0 && out.size() > c.maxChars) out.truncate(c.maxChars);
    return out.toStdString();
}

// Made on demand by the snapshot command, so the other commands run without a GUI application. An
// instance that already exists is left as it is.
void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    // Has to be set before the application is constructed, which is when Qt picks its platform
    // plugin. A choice already in the environment wins; offscreen needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for its whole life, so they are static; the
    // application itself is not deleted.
    static int argc = 1;
    static char name[] = "terminal-sim";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Goes depth first and lists a parent before its children. The starting control is not listed
// itself, so a control without children adds nothing.
void collect(const Control& c, Json& out) {
    for (const auto& ch : c.children()) {
        out.push_back(Json{{"path", ch->path()}, {"kind", stage::kindName(ch->kind())}});
        collect(*ch, out);
    }
}

}  // namespace

// Options not given keep their defaults, and a repeated one takes its last value. Values are
// stored as they are read, so after a false return o may already hold the earlier ones.
bool parseArgs(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument whatever it looks like and moves i past it, so the loop
        // does not read the value as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--now") {
            if (!value(v)) return false;
            auto t = core::DateTime::parseIso(v);
            if (!t) {
                error = "--now wants a local time like 2026-03-05T18:07:30";
                return false;
            }
            o.now = *t;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            // strtoull reports an overflow through errno but leaves it alone on success, so an
            // older error has to be cleared first.
            errno = 0;
            const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            // strtoull reads "-1" as 18446744073709551615 and stops at the x of "12x"; the sign
            // check and the look at *end turn these into errors.
            if (v.empty() || *end || errno || v[0] == '-') {
                error = "--seed wants a whole number";
                return false;
            }
            o.seed = s;
        } else if (a == "--storage") {
            if (!value(v)) return false;
            if (v.empty()) {
                error = "--storage wants a directory";
                return false;
            }
            o.storageDir = v;
        } else {
            error = "unknown argument " + a;
            return false;
        }
    }
    return true;
}

namespace {

// One serializer for every line (it reads the locale and sets up its
// buffers when made), writing into one buffer: each value as dump() would.
// Its numbers do not depend on the locale (doubles are written the
// locale-free way), so the one made first serves every line.
struct LineSerializer {
    // Must stay declared before serializer: members are built in this order and the adapter keeps
    // a reference to out. For the same reason a copied or moved object would go on writing into
    // the old one's buffer.
    std::string out;
    // With replace, invalid UTF-8 comes out as the replacement character; the strict default of
    // dump() would throw instead.
    nlohmann::detail::serializer<Json> serializer{nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                                                  Json::error_handler_t::replace};
};

}  // namespace

// The buffer belongs to the calling thread and keeps its capacity between lines. The caller gets a
// copy, so the next call cannot change a line already returned.
std::string outputLine(const Json& line) {
    thread_local LineSerializer kept;
    std::string& out = kept.out;
    out.clear();
    auto& serializer = kept.serializer;
    // The flags ask for compact output with non-ASCII characters left as UTF-8, so a value takes
    // up one line.
    auto text = [&](const Json& v) { serializer.dump(v, false, false, 0); };
    if (!line.is_object()) {
        text(line);
        return out;
    }
    static const char* const kLeading[] = {"event", "ok", "error"};
    auto leads = [](const std::string& key) {
        for (const char* k : kLeading)
            if (key == k) return true;
        return false;
    };
    out += '{';
    auto put = [&](const std::string& key, const Json& value) {
        // Only the opening brace is there before the first pair, so a size above 1 means that a
        // comma is due.
        if (out.size() > 1) out += ',';
        // A key of printable ASCII without quote or backslash is written as
        // it stands, as the serializer would write it.
        const bool plain = std::all_of(key.begin(), key.end(), [](unsigned char ch) {
            return ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\';
        });
        if (plain) {
            out += '"';
            out += key;
            out += '"';
        } else {
            text(Json(key));
        }
        out += ':';
        text(value);
    };
    // The order is that of kLeading, not of the object: error and ok, as sorted keys would have
    // them, come out as ok and then error.
    for (const char* key : kLeading)
        if (auto it = line.find(key); it != line.end()) put(key, *it);
    // Still just the brace: no leading key was found, so no reordering is needed and the object is
    // written whole.
    if (out.size() == 1) {
        out.clear();
        text(line);
        return out;
    }
    // The other keys in the object's own order.
    for (auto it = line.begin(); it != line.end(); ++it)
        if (!leads(it.key())) put(it.key(), it.value());
    out += '}';
    return out;
}

// Which keys appear depends on the kind, so a reader must allow for absent ones: pose is there for
// clips only, and selected for grids and drop-downs.
Json controlState(const Control& c) {
    Json j;
    j["path"] = c.path();
    j["kind"] = stage::kindName(c.kind());
    j["visible"] = c.effectivelyVisible();
    j["armed"] = c.takesInput();
    j["x"] = c.x;
    j["y"] = c.y;
    j["rotation"] = c.rotation;
    j["scale_x"] = c.scaleX;
    j["scale_y"] = c.scaleY;
    j["alpha"] = c.alpha;
    const Kind k = c.kind();
    if (k == Kind::Clip) {
        j["pose"] = c.pose();
        j["playing"] = c.playing();
    }
    if (k == Kind::Text || k == Kind::Input || k == Kind::Button) {
        j["text"] = c.text;
        j["color"] = colourText(c.color);
    }
    // Clips list their values even when there are none; other kinds leave the key out then.
    // Children below follow the same rule, with scroll panes treated like clips.
    if (k == Kind::Clip || !c.values.empty()) {
        Json values = Json::object();
        for (const auto& [key, v] : c.values) values[key] = v;
        j["values"] = values;
    }
    if (k == Kind::Clip || k == Kind::ScrollPane || !c.children().empty()) j["children"] = c.childNames();
    if (k == Kind::Grid) {
        Json cols = Json::array();
        for (const auto& col : c.columns) cols.push_back(Json{{"header", col.header}, {"key", col.key}});
        j["columns"] = cols;
        j["rows"] = Json(c.rows);
        j["selected"] = c.selectedRow;
    }
    if (k == Kind::Dropdown) {
        j["items"] = c.items;
        j["selected"] = c.selectedItem;
    }
    if (k == Kind::Stepper) {
        j["value"] = c.value;
        j["min"] = c.minimum;
        j["max"] = c.maximum;
    }
    return j;
}

// The hooks set here capture this, so the session has to stay at its address. It can: the declared
// destructor rules out the implicit move and the unique_ptr members rule out copying.
Session::Session(const Options& options, Sink sink) : sink_(std::move(sink)) {
    runtime_ = std::make_unique<core::Runtime>(options.now, options.seed, 0);
    sim_ = std::make_unique<platform::sim::SimPlatform>(options.storageDir);
    sim_->setEventSink(sink_);
    // As in the app, a task that throws is reported (a log line) and the
    // clock goes on with the next task.
    runtime_->scheduler().setErrorHook(
        [this](const std::string& what) { sim_->platform().log.line("task failed: " + what); });
    app_ = std::make_unique<shell::TerminalApp>(*runtime_, sim_->platform());
    games::registerAllGames(*app_);
    // Every showing of a screen starts a new visit just before the screen
    // becomes the shown one (and before its set-up runs): that is when the
    // screen event goes out, also when the same screen is shown again.
    lastVisit_ = runtime_->visits().current();
    // The handler already in place is kept and called first, since assigning onChange would
    // otherwise drop it.
    auto previous = app_->stage.onChange;
    app_->stage.onChange = [this, previous] {
        if (previous) previous();
        const core::VisitId v = runtime_->visits().current();
        // A change that starts no new visit ends here without a screen event.
        if (v == lastVisit_) return;
        // Stored before the sink is called, so a further change raised from inside the sink does
        // not report the same visit twice.
        lastVisit_ = v;
        if (sink_) sink_(Json{{"event", "screen"}, {"screen", app_->currentScreen()}});
    };
}

Session::~Session() {
    // The terminal goes before the platform it talks to.
    app_.reset();
    // Cleared only after the terminal is gone: events from its teardown still reach the sink,
    // later ones do not.
    sim_->setEventSink(nullptr);
}

// Runs what is due at the present time without moving the clock, as handle does after a command.
void Session::start() {
    app_->start();
    runtime_->scheduler().runUntil(runtime_->nowMs());
}

bool Session::finished() const { return quit_ || sim_->quitRequested(); }

Json Session::handleLine(const std::string& line) {
    // A driver sends the same line again and again (a second advanced at a
    // time): the command read last is kept with its line.
    if (!lastLine_.empty() && line == lastLine_) return handle(lastCommand_);
    auto parsed = core::parseJson(line);
    if (!parsed) return failure("malformed JSON");
    // Line and command are replaced together, and only once the parse has succeeded. A malformed
    // line therefore leaves the earlier pair in place, still matching.
    lastLine_ = line;
    lastCommand_ = std::move(*parsed);
    return handle(lastCommand_);
}

// The reply is built before the due tasks run, so it does not show what they change, though their
// events still precede it. When the command throws, those tasks wait for the next command that
// succeeds or for an advance.
Json Session::handle(const Json& command) {
    try {
        if (!command.is_object()) return failure("a command is a JSON object");
        auto it = command.find("cmd");
        if (it == command.end() || !it->is_string()) return failure("missing cmd");
        Json reply = dispatchCommand(it->get<std::string>(), command);
        // What fell due at this moment runs before the next command (the
        // clock itself moves only on advance).
        runtime_->scheduler().runUntil(runtime_->nowMs());
        return reply;
    } catch (const CommandError& e) {
        return failure(e.what());
    } catch (const std::exception& e) {
        return failure(std::string("internal error: ") + e.what());
    } catch (...) {
        return failure("internal error");
    }
}

// Each branch reads and checks its fields before it acts, so a missing or malformed field leaves
// the terminal as it was.
Json Session::dispatchCommand(const std::string& cmd, const Json& c) {
    auto& app = *app_;
    auto& sim = *sim_;
    auto target = [&]() -> Control& {
        const std::string path = needText(c, "target");
        // An empty path is refused like an unknown one, without asking the stage.
        Control* ctl = path.empty() ? nullptr : app.stage.find(path);
        if (!ctl) throw CommandError("no control '" + path + "' on screen " + std::to_string(app.currentScreen()));
        return *ctl;
    };
    // The reply, made as an object at once (a list of pairs would be made
    // first and turned into one).
    Json ok = Json::object();
    ok["ok"] = true;

    if (cmd == "tap") {
        // Held for the whole tap, because a handler may change the screen or drop the control
        // between two of the three dispatches.
        ControlPtr t = hold(&target());
        int handled = dispatchChain(*t, stage::Event::Press);
        handled += dispatchChain(*t, stage::Event::Release);
        handled += dispatchChain(*t, stage::Event::Click);
        // The sum over press, release and click. A hidden or disarmed target gives 0 with ok still
        // true, whereas type and select refuse it with an error.
        ok["handled"] = handled;
        return ok;
    }
    if (cmd == "event") {
        ControlPtr t = hold(&target());
        const std::string type = needText(c, "type");
        auto e = stage::eventFromName(type);
        // The change event comes from type and select, not as a pointer event.
        if (!e || *e == stage::Event::Change) throw CommandError("unknown event type '" + type + "'");
        ok["handled"] = dispatchChain(*t, *e);
        return ok;
    }
    if (cmd == "type") {
        ControlPtr t = hold(&target());
        const std::string text = needText(c, "text");
        if (t->kind() != Kind::Input) throw CommandError("'" + t->path() + "' is not an input");
        if (!t->takesInput() || !t->editable) throw CommandError("'" + t->path() + "' takes no typing now");
        // Replaces the whole text instead of adding to it, and does so before Change is sent, so
        // the handler reads the new value.
        t->text = typed(*t, text);
        t->touch();
        ok["handled"] = t->dispatch(stage::Event::Change);
        return ok;
    }
    if (cmd == "select") {
        ControlPtr t = hold(&target());
        // As a finger would: a hidden or disarmed control takes no pick.
        if (!t->takesInput()) throw CommandError("'" + t->path() + "' takes no pick now");
        switch (t->kind()) {
            case Kind::Dropdown: t->selectedItem = needIndexOf(c, t->items.size(), "drop-down's items"); break;
            case Kind::Grid: t->selectedRow = needIndexOf(c, t->rows.size(), "grid's rows"); break;
            case Kind::Stepper: {
                const double v = needNumber(c, "value");
                // std::clamp is undefined when its upper bound is below the lower, hence the max:
                // a range of 5 to 0 always gives 5, while 25 in a range of 1 to 10 gives 10.
                t->value = std::clamp(v, t->minimum, std::max(t->minimum, t->maximum));
                break;
            }
            default: throw CommandError("'" + t->path() + "' is not a drop-down, grid or stepper");
        }
        t->touch();
        // Sent even when the pick equals the old one, and also for index -1, which clears the
        // pick.
        ok["handled"] = t->dispatch(stage::Event::Change);
        return ok;
    }
    if (cmd == "advance") {
        const double ms = needNumber(c, "ms");
        // The limit keeps the count exact as a double and well inside std::int64_t for the cast
        // below.
        if (ms < 0 || ms != std::floor(ms) || ms > 9.0e15) throw CommandError("ms must be a whole number from 0");
        runtime_->scheduler().advance(static_cast<std::int64_t>(ms));
        ok["now_ms"] = runtime_->nowMs();
        return ok;
    }
    if (cmd == "reply") {
        const std::uint64_t id = needId(c, "id");
        const Json& b = need(c, "body");
        // A string body is passed on as it stands, so a driver can also answer with text that is
        // not JSON. Other values are written out as compact JSON.
        const std::string body = b.is_string() ? b.get<std::string>() : b.dump();
        int status = 200;
        // An absent or null status means 200; anything else given must be a whole number.
        if (c.contains("http_status") && !c["http_status"].is_null()) {
            const double s = needNumber(c, "http_status");
            if (s != std::floor(s) || s < 100 || s > 999) throw CommandError("http_status must be 100-999");
            status = static_cast<int>(s);
        }
        if (!sim.reply(id, body, status)) throw CommandError("no pending request " + std::to_string(id));
        return ok;
    }
    if (cmd == "fail") {
        const std::uint64_t id = needId(c, "id");
        const std::string kind = needText(c, "kind");
        if (kind != "io" && kind != "security") throw CommandError("kind must be io or security");
        if (!sim.fail(id, kind == "security")) throw CommandError("no pending request " + std::to_string(id));
        return ok;
    }
    if (cmd == "socket") {
        const std::uint64_t id = needId(c, "id");
        const std::string kindName = needText(c, "kind");
        auto kind = platform::sim::parseSocketEventKind(kindName);
        if (!kind) throw CommandError("unknown socket event '" + kindName + "'");
        std::string text;
        // Only a data event needs text; for the other kinds the field is not read and an empty
        // string goes along.
        if (*kind == platform::sim::SocketEventKind::Data) text = needText(c, "text");
        if (!sim.socketEvent(id, *kind, text))
            throw CommandError("socket " + std::to_string(id) + " cannot take '" + kindName + "' now");
        return ok;
    }
    if (cmd == "lifecycle") {
        const std::string state = needText(c, "state");
        if (state != "background" && state != "foreground") throw CommandError("state must be background or foreground");
        sim.lifecycle(state == "background");
        return ok;
    }
    if (cmd == "printer") {
        const std::string mode = needText(c, "mode");
        auto m = platform::sim::parsePrinterMode(mode);
        if (!m) throw CommandError("unknown printer mode '" + mode + "'");
        sim.setPrinterMode(*m);
        return ok;
    }
    if (cmd == "get") {
        ok["control"] = controlState(target());
        return ok;
    }
    if (cmd == "tree") {
        Json list = Json::array();
        // With a target the list holds what lies below it, without the target itself; otherwise
        // the walk starts from the shown screen.
        if (c.contains("target") && !c["target"].is_null()) collect(target(), list);
        else collect(app.stage.shown(), list);
        ok["controls"] = list;
        return ok;
    }
    if (cmd == "field") {
        const std::string name = needText(c, "name");
        auto v = app.fields.get(name);
        if (!v) throw CommandError("unknown field '" + name + "'");
        ok["value"] = *v;
        return ok;
    }
    if (cmd == "screen") {
        ok["screen"] = app.currentScreen();
        return ok;
    }
    if (cmd == "pending") {
        ok["requests"] = sim.pendingRequests();
        return ok;
    }
    if (cmd == "storage") {
        Json s = sim.storageJson();
        // The defaults make sure that both keys are in the reply even if the platform leaves one
        // out.
        ok["local"] = s.value("local", Json::object());
        ok["protected"] = s.value("protected", Json::array());
        return ok;
    }
    if (cmd == "snapshot") {
        const std::string path = needText(c, "path");
        if (path.empty()) throw CommandError("path is empty");
        // Done after the path check, so a refused snapshot does not create the application.
        ensureGuiApplication();
        if (!ui::qt::snapshot(app.stage, path)) throw CommandError("cannot write '" + path + "'");
        return ok;
    }
    if (cmd == "quit") {
        // Only sets the flag: the reply still goes back and due tasks still run, and the caller
        // learns of the end from finished().
        quit_ = true;
        return ok;
    }
    throw CommandError("unknown cmd '" + cmd + "'");
}

}  // namespace terminal_sim
