/*
 * Plays a simulated terminal against an in-process game server with random operator actions, a
 * virtual clock and deliberate faults in the replies, and stops at the first broken rule. For each
 * selected game table, run builds one Soak, whose steps press something, advance the clock in
 * slices and then check the result. Operator commands go through command, and the events they
 * raise go to onEvent; a request event becomes a Sent record and, unless it is lost, a Delivery
 * that falls due at some virtual time. nowMs_ is shared by the server's clock, the due times and
 * the checks. changes_ and behind_ decide when the terminal can be expected to show the server's
 * balance.
 */
#include "soak.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>

#include "core/server.h"
#include "protocol.h"

namespace soak {

using core::Json;

namespace {

constexpr std::int64_t kRequestTimeoutMs = 30000;  // the terminal's own time-out
// The 100 ms left before the time-out match kSliceMs. sentAt is stamped at the end of the slice in
// which the request went out, so a reply due 29900 ms after that stamp comes at most 30000 ms
// after the real sending. Change this value and the slice together.
constexpr std::int64_t kSlowestReplyMs = 29900;    // slow replies come before it
constexpr std::int64_t kStuckMs = 60000;           // nothing moved for this long: stuck
constexpr std::int64_t kSliceMs = 100;             // the server hears a request at most this late
// Half of 0.01: it absorbs floating-point rounding, while a real difference of 0.01 still counts
// as a change or a mismatch.
constexpr double kCent = 0.005;

const char* const kUser = "soak";
const char* const kPassword = "soak-pass";
constexpr double kStartCredit = 100000;
constexpr double kTopUpBelow = 5000;  // the cashier tops the account up (behind the terminal's back)

// The controls of the information page every ticket game shares.
namespace page {
// These names are relative: pageStep puts the game's infoPage and a dot in front of them.
const char* const kTabs[] = {"result_btn", "history_btn", "rules_btn", "report_btn"};
const char* const kClose = "close_btn";
const char* const kResultView = "info_result.view_result";
const char* const kHistoryView = "info_gamehistory.view_result";
const char* const kHistoryReload = "info_gamehistory.loadvalues_btn";
const char* const kHistoryGrid = "info_gamehistory.history_grid";
// Unlike the paths around them, these lack their parent; pageStep adds "info_gamehistory." itself.
const char* const kTicketButtons[] = {"details_btn", "reprint", "cancel", "claim", "allClaim", "unclaimed"};
const char* const kReportView = "info_report.view_result";
const char* const kReportPrint = "info_report.reportPrint";
// Relative to the game's betDetails panel, not to infoPage.
const char* const kDetailsClose = "close_btn";
}  // namespace page

// Returns the text between "/api/" and the query, so "/api/bet?a=1" gives "bet"; the 5 skipped
// characters are "/api/" itself. A URL without that part gives an empty operation.
std::string opOf(const std::string& url) {
    const auto at = url.find("/api/");
    if (at == std::string::npos) return {};
    const auto end = url.find('?', at);
    return url.substr(at + 5, end == std::string::npos ? std::string::npos : end - at - 5);
}

std::string queryOf(const std::string& url) {
    const auto q = url.find('?');
    return q == std::string::npos ? std::string() : url.substr(q + 1);
}

// Replies the terminal cannot read as JSON objects.
const char* const kUnreadable[] = {"<html><body>502 Bad Gateway</body></html>", "", "null", "[1,2]",
                                   "{\"status\":tru", "Internal error"};

// Operations whose accepted reply carries the operator's balance.
bool carriesBalance(const std::string& op) {
    // "bet" is absent although a sale moves the credit: its reply therefore leaves behind_ as it
    // was, and the balance check still expects the terminal to have followed the sale by itself.
    static const std::set<std::string> ops = {"login", "credit", "start", "win", "take", "claimall", "cancelbet"};
    return ops.count(op) > 0;
}

// One request as the terminal sent it, plus what the server did with it. The record stays in sent_
// until a check finds that the terminal no longer waits for the request, so a lost request keeps
// its record up to the time-out.
struct Sent {
    std::string op;
    gs::Fields fields;
    std::string query;
    std::int64_t sentAt = 0;
    std::uint64_t visit = 0;        // the screen visit that sent it
    std::string press;              // the control whose press sent it (none: the clock or a reply)
    std::uint64_t changeSeen = 0;   // the server's unseen balance changes when it ran
    // Stays false for faults that never reach the server (io, security, http500, unreadable, lost)
    // and for made-up "wait" replies; deliver then draws no conclusion about balance or sale.
    bool executed = false;
    bool accepted = false;          // it ran and its status was true
    std::string sale;               // the ticket id of an accepted sale
};

// An answer waiting for its due time. Body and status matter only for Reply; Io and Security reach
// the terminal as a "fail" command that carries just the id and the kind.
struct Delivery {
    std::uint64_t id = 0;
    enum Kind { Reply, Io, Security } kind = Reply;
    std::string body;
    int status = 200;
};

// One run of one game. The server's clock and the session's event callback capture this, so the
// object must stay where it was built, and the game table is held by reference and must outlive
// it.
class Soak final : public Operator {
public:
    // The server, the session and the operator's choices all take their randomness from the one
    // seed, so the same options replay the same run. A game the server doesn't know throws here,
    // before the session starts.
    Soak(const Options& o, const GameTable& game)
        : opts_(o),
          game_(game),
          rng_(o.seed * 0x9E3779B97F4A7C15ULL + 17),
          server_(serverConfig(o), accounts(), [this] { return epochMs_ + nowMs_; }),
          session_(sessionOptions(o), [this](const Json& e) { incoming_.push_back(e); }) {
        const gs::GameInfo* info = gs::findGame(game.gameId);
        if (!info) throw std::invalid_argument("the server has no game " + game.gameId);
        // Must be set before time first moves, because advance and countDraws divide by it to
        // number the draws.
        drawMs_ = static_cast<std::int64_t>(server_.drawSeconds(*info)) * 1000;
        session_.start();
        settle();
        // Starting the session may already have queued events. They take the usual path here, so
        // that screen_ is known before the first step chooses what to do.
        afterCommand("start", Json());
    }

    // Runs until enough draws have been counted or a check fails. The step number grows only after
    // a step ends, so a failure message gives the number of steps completed before it.
    Result run() {
        while (r_.ok && r_.draws < opts_.draws) {
            step();
            ++r_.steps;
        }
        r_.virtualMs = nowMs_;
        return r_;
    }

    // ---- Operator
    int tap(const std::string& path) override {
        // The number of handlers that took the tap, as reported by the terminal; 0 also when the
        // run has already failed.
        return act(Json{{"cmd", "tap"}, {"target", path}}).value("handled", 0);
    }
    void secondary(const std::string& path) override {
        act(Json{{"cmd", "event"}, {"target", path}, {"type", "secondary"}});
    }
    bool type(const std::string& path, const std::string& text) override {
        // Refusable, since a field may take no text at the moment. The false result then tells the
        // caller not to go on, as the claim box operation does.
        return act(Json{{"cmd", "type"}, {"target", path}, {"text", text}}, true).value("ok", false);
    }
    bool select(const std::string& path, int index) override {
        return act(Json{{"cmd", "select"}, {"target", path}, {"index", index}}, true).value("ok", false);
    }
    Json get(const std::string& path) override {
        // Gives an empty object when there is no control in the reply, so callers read their
        // defaults: not visible, no text.
        return command(Json{{"cmd", "get"}, {"target", path}}).value("control", Json::object());
    }
    // The single source of the operator's and the faults' random choices. An added or removed call
    // shifts all later choices of the same seed. The plain remainder over mt19937_64 gives the
    // same numbers on each standard library, and n = 0 gives 0 without using up a number.
    std::uint64_t below(std::uint64_t n) override { return n ? rng_() % n : 0; }
    std::string anyTicket() override {
        const auto& tickets = server_.tickets();
        const gs::Account* a = server_.account(kUser);
        if (tickets.empty() || !a) return {};
        // Sampling with a limit instead of a search: other accounts' and other games' tickets are
        // passed over, and after 16 misses the caller gets an empty id even if a fitting ticket
        // exists.
        for (int tries = 0; tries < 16; ++tries) {
            const std::size_t n = tickets.size();
            // Counted back from the end of the list: in 70 of 100 tries among the last 40 tickets
            // at most, else among all. With n = 200 and back = 3 the ticket is number 196.
            const std::size_t back = chance(70) ? below(std::min<std::size_t>(n, 40)) : below(n);
            const gs::Ticket& t = tickets[n - 1 - back];
            if (t.uid == a->uid && t.gameId == game_.gameId) return t.id;
        }
        return {};
    }

private:
    static gs::Config serverConfig(const Options& o) {
        gs::Config c;
        c.seed = o.seed;
        return c;
    }
    static std::vector<gs::Account> accounts() {
        return gs::parseAccounts(Json::array({Json{{"username", kUser},
                                                   {"password", kPassword},
                                                   {"uid", 41},
                                                   {"credit", kStartCredit},
                                                   {"name", "Soak Agent"},
                                                   {"stocke", "S-1"},
                                                   {"welcome_message", "Soak"}}}));
    }
    // Only the seed is set. The start time stays at its default, the same default epochMs_ is read
    // from; setting it here alone would part the terminal's clock from the server's.
    static terminal_sim::Options sessionOptions(const Options& o) {
        terminal_sim::Options s;
        s.seed = o.seed;
        return s;
    }

    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
    // Both ends are included, hence the + 1: between(1, 8) draws below(8), 0 to 7, and adds 1. It
    // needs hi >= lo.
    std::int64_t between(std::int64_t lo, std::int64_t hi) {
        return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
    }

    // ---------------------------------------------------------------- commands
    // What the operator does: one command, then the replies due now.
    Json act(const Json& cmd, bool refusable = false) {
        // Requests raised while this command runs are credited to this control. Commands without a
        // target leave it empty.
        press_ = cmd.value("target", "");
        Json reply = command(cmd, refusable);
        // Cleared before the due replies go out, because a request triggered by a reply isn't the
        // press's own; otherwise the check for repeated sending would blame the press for it.
        press_.clear();
        deliverDue();
        return reply;
    }

    // One command to the terminal; its events go through the fault layer
    // (which schedules the replies). A refused command is a failure unless
    // refusable (typing into a field that takes none now).
    Json command(const Json& cmd, bool refusable = false) {
        // After the first failure the terminal is left alone, so the trail and the state stay as
        // they were when the rule broke. Loops and callers simply run out on this reply.
        if (!r_.ok) return Json{{"ok", false}, {"error", "stopped"}};
        Json reply = session_.handle(cmd);
        const std::string name = cmd.value("cmd", "");
        // The checks' reads, and slices of time in which nothing happened,
        // stay out of the trail (but not out of --verbose).
        const bool quiet = name == "get" || name == "field" || name == "pending" ||
                           (name == "advance" && incoming_.empty());
        if (opts_.verbose || !quiet) note("> " + cmd.dump() + "  " + reply.dump().substr(0, 300));
        // Only a refusal whose error contains "takes no" can be excused, and only where the caller
        // asked for that. Other refusals, such as one for an unknown control, end the run even for
        // type and select.
        const bool refused = !reply.value("ok", false);
        if (refused && !(refusable && reply.value("error", "").find("takes no") != std::string::npos))
            fail("the terminal refused " + cmd.dump() + ": " + reply.value("error", "?"));
        afterCommand(cmd.value("cmd", ""), reply);
        return reply;
    }

    void afterCommand(const std::string& cmd, const Json& reply) {
        // The clock moves before the events are handled, since they belong to the time just
        // reached: sentAt, the server's clock and due times all read nowMs_.
        if (cmd == "advance") nowMs_ = reply.value("now_ms", nowMs_);
        std::vector<Json> events;
        // The batch is taken out first because handling a request calls the session again for its
        // pending list, and an event raised then must not disturb the vector being walked.
        events.swap(incoming_);
        for (const Json& e : events) onEvent(e);
    }

    void onEvent(const Json& e) {
        const std::string kind = e.value("event", "");
        if (kind == "log") {
            const std::string text = e.value("text", "");
            if (opts_.verbose) note("  log " + text);
            // An exception inside a terminal task surfaces only as a log line, so the text's start
            // is what turns it into a failure.
            if (text.rfind("task failed", 0) == 0) fail("a task of the terminal threw: " + text);
            return;
        }
        if (opts_.verbose || kind != "sound") note("  " + e.dump().substr(0, 400));
        if (kind == "screen") {
            const int from = screen_;
            screen_ = e.value("screen", 0);
            // Each screen event opens a new visit, even if the screen number is the same. Replies
            // are matched by visit, so one meant for an earlier visit doesn't count as having
            // updated the present screen.
            ++visit_;
            lastProgress_ = nowMs_;
            // The lobby's balance isn't compared until an accepted credit reply arrives in this
            // visit.
            if (screen_ == kLobby) lobbyFresh_ = false;
            if (screen_ == kLobby && from == game_.screen) {
                closedToLobby_ = true;
                // A printer that failed closes some games by their rules; the
                // lobby has no text for it.
                leftOnPurpose_ = leaving_ || printFailedVisit_ == visit_ - 1;
            }
        } else if (kind == "print") {
            if (e.value("result", "") == "ok") ++prints_;
            else printFailedVisit_ = visit_;
        } else if (kind == "request") {
            onRequest(e);
        } else if (kind == "quit") {
            fail("the terminal quit");
        }
    }

    // ---------------------------------------------------------------- the server side
    void onRequest(const Json& e) {
        ++r_.requests;
        lastProgress_ = nowMs_;
        const std::uint64_t id = e.value("id", std::uint64_t{0});
        Sent s;
        const std::string url = e.value("url", "");
        s.op = opOf(url);
        s.query = queryOf(url);
        // Fields arrive as pairs of name and value. Entries of another shape are skipped, and a
        // repeated name keeps its last value.
        for (const auto& f : e.value("fields", Json::array()))
            if (f.is_array() && f.size() == 2) s.fields[f[0].get<std::string>()] = f[1].get<std::string>();
        s.sentAt = nowMs_;
        s.visit = visit_;
        s.press = press_;

        // What the terminal must never do: send a press's request again
        // while the same request of that press is in flight in the same
        // visit of the screen, or a take or claim all while a ticket is on
        // its way.
        const std::set<std::uint64_t> waiting = terminalPending();
        for (std::uint64_t other : waiting) {
            auto found = sent_.find(other);
            if (found == sent_.end()) continue;
            const Sent& o = found->second;
            if (!s.press.empty() && o.visit == s.visit && o.press == s.press && o.op == s.op && o.fields == s.fields)
                fail("a press of " + s.press + " sent request " + std::to_string(id) + " (" + s.op +
                     ") again while its request " + std::to_string(other) + " was in flight");
            if ((s.op == "take" || s.op == "claimall") && o.op == "bet")
                fail("a " + s.op + " went out while the purchase " + std::to_string(other) + " was in flight");
        }
        // Stored only after the loop above, so the new request isn't compared with itself even
        // though the terminal already lists it as pending. The reference stays valid because
        // std::map doesn't move its elements.
        auto& sent = sent_[id] = s;

        Delivery d;
        d.id = id;
        std::int64_t due = nowMs_;
        // Goes on with a run of waits begun by an earlier "waits" fault. These replies bypass both
        // the server and the draw of faults and aren't counted as new faults.
        if (sent.op == "win" && waitRun_ > 0) {
            --waitRun_;
            d.body = R"({"status":"wait"})";
            schedule(due, d);
            return;
        }
        // The normal case: the server runs the request now and the reply is due at once. It is
        // still queued, not delivered here, because the terminal is in the middle of the command
        // that raised this event.
        if (!chance(opts_.faultPercent)) {
            d.body = execute(id);
            schedule(due, d);
            return;
        }
        ++r_.faults;
        // The faults, by weight; some only for some operations.
        struct Kind {
            const char* name;
            int weight;
        };
        // The base weights add up to 16; a win request has 22 in all and a time request 24.
        std::vector<Kind> kinds = {{"io", 3}, {"security", 2}, {"http500", 2}, {"unreadable", 3},
                                   {"lost", 1}, {"slow", 5}};
        if (sent.op == "win") kinds.push_back({"waits", 6});
        if (sent.op == "time") kinds.push_back({"skew", 8});
        int total = 0;
        for (auto& k : kinds) total += k.weight;
        int pick = static_cast<int>(below(static_cast<std::uint64_t>(total)));
        std::string kind;
        // Walks the weights until the number drawn falls inside one. With pick = 8, io leaves 5,
        // security 3 and http500 1, which is below unreadable's 3, so unreadable is chosen.
        for (auto& k : kinds) {
            if (pick < k.weight) {
                kind = k.name;
                break;
            }
            pick -= k.weight;
        }
        note("  fault " + kind + " on request " + std::to_string(id) + " (" + sent.op + ")");
        if (kind == "io") {
            d.kind = Delivery::Io;
        } else if (kind == "security") {
            d.kind = Delivery::Security;
        } else if (kind == "http500") {
            d.status = 500;
            d.body = "Internal Server Error";
        } else if (kind == "unreadable") {
            // The server doesn't run the request, so the terminal faces a broken answer with
            // nothing booked behind it.
            d.body = kUnreadable[below(std::size(kUnreadable))];
        } else if (kind == "lost") {
            return;  // never answered: the terminal's time-out ends it
        } else if (kind == "slow") {
            // The server acts now and only the answer is late. Other requests can change the
            // balance meanwhile, which is the case changeSeen exists to detect.
            d.body = execute(id);
            due = nowMs_ + between(500, kSlowestReplyMs);
        } else if (kind == "waits") {
            // This reply is the first of the run, so one is taken off: a draw of 3 leaves waitRun_
            // at 2 and makes three waits in a row.
            waitRun_ = static_cast<int>(between(1, 8)) - 1;
            d.body = R"({"status":"wait"})";
        } else if (kind == "skew") {
            d.body = execute(id);
            auto j = core::parseJson(d.body);
            if (j && j->is_object() && j->contains("seconds") && (*j)["seconds"].is_number()) {
                // Mostly a small error of up to 3 seconds either way, in one case of ten up to 15.
                // Only the number in the reply is shifted; the server's own clock stays right.
                const int skew = chance(10) ? static_cast<int>(between(-15, 15)) : static_cast<int>(between(-3, 3));
                (*j)["seconds"] = (*j)["seconds"].get<int>() + skew;
                d.body = j->dump();
            }
        }
        schedule(due, d);
    }

    // The requests the terminal still waits for (its time-out ends some).
    std::set<std::uint64_t> terminalPending() {
        // Asks the session directly rather than through command, because it is used while events
        // are being handled; command would start handling events again from inside that and write
        // to the trail.
        std::set<std::uint64_t> out;
        for (const auto& id : session_.handle(Json{{"cmd", "pending"}}).value("requests", Json::array()))
            out.insert(id.get<std::uint64_t>());
        return out;
    }

    // Runs the request on the server now; the reply text.
    std::string execute(std::uint64_t id) {
        Sent& s = sent_.at(id);
        gs::Request r;
        r.method = "POST";
        r.path = "/api/" + s.op;
        r.query = gs::parseForm(s.query);
        r.fields = s.fields;
        // Ended draws are settled before the balance is read, so a win credited by a draw isn't
        // mistaken for a change made by this request.
        settle();
        const double before = credit();
        gs::Reply reply = server_.handle(r);
        // Every change of the balance is counted: a reply carrying the
        // balance from before a later change (a ticket booked while a claim
        // was out) is one the terminal cannot be up to date with.
        if (std::fabs(credit() - before) > kCent) ++changes_;
        s.executed = true;
        // Taken after the count above, so the request's own change is included. If a credit
        // request sees 4 and a later sale makes changes_ 5, the late credit reply carries an
        // outdated balance.
        s.changeSeen = changes_;
        s.accepted = reply.json && reply.json->is_object() && reply.json->value("status", Json(false)) == Json(true);
        if (s.op == "bet" && s.accepted) {
            s.sale = reply.json->value("unique_id", "");
            ++r_.sales;
            note("  the server booked sale " + s.sale);
        }
        return reply.body;
    }

    // The multimap keeps replies with the same due time in the order they were scheduled, so
    // answers due at once arrive in the order of their requests.
    void schedule(std::int64_t due, const Delivery& d) { deliveries_.emplace(due, d); }

    double credit() const {
        const gs::Account* a = server_.account(kUser);
        return a ? a->credit : 0;
    }

    // Settles ended draws; a balance that moved without a request (a win
    // credited at the draw) is one the terminal has not been told of yet.
    void settle() {
        // The top-up runs inside the measured span, so both a win and a top-up mark the terminal
        // as behind. behind_ stays set until an accepted reply with the balance arrives in the
        // visit that asked for it, and balance checks are skipped until then.
        const gs::Account* a = server_.account(kUser);
        const double before = credit();
        server_.settle();
        if (a && a->credit < kTopUpBelow)
            server_.handle(gs::Request{"POST", "/sim/credit", {}, {},
                                       Json{{"username", kUser}, {"credit", kStartCredit}}.dump(), true});
        if (a && std::fabs(a->credit - before) > kCent) {
            ++changes_;
            behind_ = true;
        }
    }

    void deliverDue() {
        // The first entry is looked up afresh each time round, because a delivery can make the
        // terminal send another request whose answer is due now. The entry is copied and erased
        // first, so such additions find the queue in order.
        while (r_.ok && !deliveries_.empty() && deliveries_.begin()->first <= nowMs_) {
            Delivery d = deliveries_.begin()->second;
            deliveries_.erase(deliveries_.begin());
            deliver(d);
        }
    }

    void deliver(const Delivery& d) {
        // The record must still exist, which is why check drops a delivery before the record it
        // points to.
        Sent& s = sent_.at(d.id);
        const int printsBefore = prints_;
        Json cmd;
        if (d.kind == Delivery::Reply)
            cmd = Json{{"cmd", "reply"}, {"id", d.id}, {"body", d.body}, {"http_status", d.status}};
        else
            cmd = Json{{"cmd", "fail"}, {"id", d.id}, {"kind", d.kind == Delivery::Io ? "io" : "security"}};
        const bool real = d.kind == Delivery::Reply && s.executed && d.status == 200;
        // Read before the command, since the reply itself may change the screen and so raise
        // visit_.
        const bool sameVisit = s.visit == visit_;
        command(cmd);
        if (!r_.ok) return;
        lastProgress_ = nowMs_;
        // A reply with the server's balance brings the terminal up to date,
        // or (one that ran before a later change) takes it back.
        const bool accepted = real && s.accepted;
        if (accepted && carriesBalance(s.op) && sameVisit) {
            // An accepted balance helps only if nothing has changed since the server wrote it. An
            // older one sets behind_ again, even if the terminal was up to date before.
            behind_ = s.changeSeen != changes_;
            if (s.op == "credit") lobbyFresh_ = !behind_;
        }
        if (!s.sale.empty() && real) {
            // A print counts only if it succeeded while this reply was being handled; either the
            // paper or the text on screen is enough for the operator to know of the sale.
            const bool printed = prints_ > printsBefore;
            // On the game's message line, or in the lobby's (a game that
            // closed right after the sale names it there).
            const std::string said = game_.acceptedText + s.sale;
            bool shown = false;
            if (screen_ == game_.screen) shown = get(game_.messageText).value("text", "") == said;
            // Only the start has to match here, whereas the game's own line must match in full, so
            // the lobby may add more words after the ticket id.
            if (screen_ == kLobby) shown = get("error_txt").value("text", "").rfind(said, 0) == 0;
            if (!shown && !printed) {
                std::string where = "screen " + std::to_string(screen_);
                if (screen_ == kLobby) where += ", the lobby saying \"" + get("error_txt").value("text", "") + "\"";
                fail("the sale " + s.sale + " that the server accepted was neither shown nor printed (" + where + ")");
            }
        }
    }

    // ---------------------------------------------------------------- time
    // Moves the clock by ms in slices, so that the server hears a request
    // within a slice of its sending, stopping at every delivery that falls due.
    void advance(std::int64_t ms) {
        // With ms = 0 the loop still delivers what is due before it ends. From 1000 to 1250 with a
        // reply due at 1130, the clock stops at 1100, 1130, 1230 and 1250.
        const std::int64_t until = nowMs_ + ms;
        while (r_.ok) {
            deliverDue();
            if (nowMs_ >= until) break;
            std::int64_t to = std::min(until, nowMs_ + kSliceMs);
            // Stops at the next due time if that comes before the slice's end. The + 1 makes the
            // clock move by at least one millisecond, so the loop can't stand still.
            if (!deliveries_.empty()) to = std::min(to, std::max(nowMs_ + 1, deliveries_.begin()->first));
            command(Json{{"cmd", "advance"}, {"ms", to - nowMs_}});
            // Tickets are settled at the end of their draw.
            const std::int64_t draw = (epochMs_ + nowMs_) / drawMs_;
            // The draw's number is the absolute time divided by its length: at 90000 ms a draw,
            // 179950 is in draw 1 and 180050 in draw 2, so that slice settles. Without this a draw
            // would wait for the next executed request to be settled.
            if (draw != settledDraw_) {
                settledDraw_ = draw;
                settle();
            }
        }
    }

    // ---------------------------------------------------------------- the operator
    void step() {
        // On a screen other than login, lobby or the game the operator presses nothing; only time
        // passes, and progress ends the run if the terminal stays stuck there.
        const int screen = screen_;
        if (screen == kLogin) {
            loginStep();
        } else if (screen == kLobby) {
            if (chance(75)) tap("Lobby_Pannel." + game_.lobbyButton);
        } else if (screen == game_.screen) {
            gameStep();
        }
        // Mostly short pauses, at times one of 3 to 15 seconds. The checks come after the pause,
        // so replies due within it have already been delivered.
        if (r_.ok) advance(chance(10) ? between(3000, 15000) : between(0, 2500));
        if (r_.ok) check();
    }

    void loginStep() {
        // In three of ten steps the operator leaves the login alone, so the screen also has to
        // stand idle time.
        if (!chance(70)) return;
        type("username_txt", kUser);
        type("password_txt", kPassword);
        tap("submit_btn");
    }

    bool visible(const std::string& path) { return get(path).value("visible", false); }

    void gameStep() {
        const GameTable& g = game_;
        // The details panel and then the information page come before the game's controls: while
        // one is open, the operator works only there. The panel stays open in 40 of 100 steps,
        // letting time pass beneath it.
        if (!g.betDetails.empty() && visible(g.betDetails)) {
            if (chance(60)) tap(g.betDetails + "." + page::kDetailsClose);
            return;
        }
        if (!g.infoPage.empty() && visible(g.infoPage)) return pageStep();
        std::vector<Operation> ops = commonOperations();
        ops.insert(ops.end(), g.extra.begin(), g.extra.end());
        int total = 0;
        for (auto& o : ops) total += o.weight;
        // The same draw by weight as for the faults: a table's extra operations compete with the
        // common ones, so a heavy extra makes all the others rarer.
        int pick = static_cast<int>(below(static_cast<std::uint64_t>(total)));
        for (auto& o : ops) {
            if (pick < o.weight) {
                note("operator: " + o.name);
                o.run(*this);
                return;
            }
            pick -= o.weight;
        }
    }

    template <typename List>
    std::string any(const List& list) {
        // The list must not be empty, because below(0) gives 0 and would read a first element that
        // isn't there; commonOperations adds an operation only when its list has entries.
        return list[below(std::size(list))];
    }

    std::vector<Operation> commonOperations() {
        const GameTable& g = game_;
        // A table leaves out a control its game lacks, and the operation is then left out too, so
        // the others gain its share. The list is rebuilt for each pick and its lambdas run while
        // game_ is still in place.
        std::vector<Operation> ops;
        ops.push_back({"wait", 20, [](Operator&) {}});
        if (!g.chips.empty()) ops.push_back({"chip", 8, [this, &g](Operator&) { tap(pickChip(g)); }});
        if (!g.positions.empty()) {
            ops.push_back({"pick", 16, [this, &g](Operator&) { tap(any(g.positions)); }});
            ops.push_back({"remove", 2, [this, &g](Operator&) { secondary(any(g.positions)); }});
        }
        if (!g.boardTools.empty()) ops.push_back({"board tool", 4, [this, &g](Operator&) { tap(any(g.boardTools)); }});
        if (!g.buy.empty()) ops.push_back({"buy", 6, [this, &g](Operator&) { tap(g.buy); }});
        if (!g.repeat.empty()) ops.push_back({"repeat", 3, [this, &g](Operator&) { tap(g.repeat); }});
        if (!g.toggles.empty()) ops.push_back({"toggle", 2, [this, &g](Operator&) { tap(any(g.toggles)); }});
        if (!g.infoButton.empty()) ops.push_back({"info page", 3, [this, &g](Operator&) { tap(g.infoButton); }});
        if (!g.claimInput.empty())
            ops.push_back({"claim box", 3, [this, &g](Operator&) {
                               if (type(g.claimInput, typedTicket())) tap(g.claimButton);
                           }});
        if (!g.exits.empty())
            ops.push_back({"leave", 1, [this, &g](Operator&) {
                               // Set only around the tap, as the screen event is handled inside
                               // it; onEvent then knows that the lobby needn't explain why the
                               // game closed.
                               leaving_ = true;
                               tap(any(g.exits));
                               leaving_ = false;
                           }});
        ops.push_back({"background", 1, [this](Operator&) {
                           // Up to 3 seconds pass between the two, with requests and replies going
                           // on, so the terminal also has to cope with answers that arrive in the
                           // background.
                           act(Json{{"cmd", "lifecycle"}, {"state", "background"}});
                           advance(between(0, 3000));
                           act(Json{{"cmd", "lifecycle"}, {"state", "foreground"}});
                       }});
        ops.push_back({"printer", 1, [this](Operator&) {
                           // "ok" is listed three times to make a working printer the result of
                           // three draws in five.
                           static const char* const modes[] = {"ok", "ok", "ok", "not_started", "page_error"};
                           act(Json{{"cmd", "printer"}, {"mode", any(modes)}});
                       }});
        return ops;
    }

    // Small chips more often than large ones.
    std::string pickChip(const GameTable& g) {
        const std::size_t n = g.chips.size();
        // The smaller of two random positions favours the start of the list, so chips must be
        // listed from small to large. With 4 chips the first comes up in 7 of 16 cases and the
        // last in 1 of 16.
        const std::size_t a = below(n), b = below(n);
        return g.chips[std::min(a, b)];
    }

    // A ticket id as an operator types it: one of theirs, or a slip of the finger.
    std::string typedTicket() {
        // When no ticket of this account and game is found, the odd inputs below stand in, so a
        // fresh run tries them more often than one time in five.
        if (chance(80))
            if (std::string id = anyTicket(); !id.empty()) return id;
        static const char* const other[] = {"", "12", "T-0001", "99999999999", "0"};
        return any(other);
    }

    void pageStep() {
        const std::string p = game_.infoPage + ".";
        // One number from 0 to 99 is compared with rising limits, so each share is the gap between
        // two limits: closing gets 10, the ticket buttons 88 - 64 = 24. A changed limit alters the
        // share of its neighbour too.
        const std::uint64_t r = below(100);
        if (r < 10) {
            tap(p + page::kClose);
        } else if (r < 30) {
            tap(p + any(page::kTabs));
        } else if (r < 40) {
            tap(p + page::kResultView);
        } else if (r < 52) {
            tap(p + (chance(50) ? page::kHistoryView : page::kHistoryReload));
        } else if (r < 64) {
            const Json grid = get(p + page::kHistoryGrid);
            const auto rows = grid.value("rows", Json::array()).size();
            // A row is chosen only when the grid has rows and reports itself armed; otherwise this
            // step presses nothing.
            if (rows > 0 && grid.value("armed", false))
                select(p + page::kHistoryGrid, static_cast<int>(below(rows)));
        } else if (r < 88) {
            tap(p + "info_gamehistory." + any(page::kTicketButtons));
        } else if (r < 94) {
            tap(p + page::kReportView);
        } else {
            tap(p + page::kReportPrint);
        }
    }

    // ---------------------------------------------------------------- checks
    void check() {
        Json pending = command(Json{{"cmd", "pending"}}).value("requests", Json::array());
        std::set<std::uint64_t> now;
        for (const auto& id : pending) now.insert(id.get<std::uint64_t>());
        for (std::uint64_t id : now) {
            auto it = sent_.find(id);
            if (it == sent_.end()) {
                fail("request " + std::to_string(id) + " is pending but was never sent");
                return;
            }
            // One slice is allowed on top of the time-out because the clock moves in slices.
            const std::int64_t age = nowMs_ - it->second.sentAt;
            if (age > kRequestTimeoutMs + kSliceMs)
                return fail("request " + std::to_string(id) + " (" + it->second.op + ") is still pending after " +
                            std::to_string(age) + " ms");
        }
        // Requests the terminal gave up on (its time-out) are answered no
        // more, and what is neither pending nor to be answered is forgotten.
        for (auto it = deliveries_.begin(); it != deliveries_.end();)
            it = now.count(it->second.id) ? std::next(it) : deliveries_.erase(it);
        // Deliveries are dropped first and records second, both by the same pending list, so no
        // delivery is left whose record is gone.
        for (auto it = sent_.begin(); it != sent_.end();)
            it = now.count(it->first) ? std::next(it) : sent_.erase(it);
        // With a request or reply under way, the terminal and the server may rightly differ, so
        // the balance is compared only when both lists are empty.
        const bool quiet = now.empty() && deliveries_.empty();

        countDraws();
        progress();
        // A game that closes by itself says why in the lobby.
        if (closedToLobby_ && screen_ == kLobby) {
            closedToLobby_ = false;
            if (!leftOnPurpose_ && get("error_txt").value("text", "").empty())
                return fail("the game closed to the lobby without a word in error_txt");
        }
        if (!r_.ok || !quiet || behind_) return;

        const gs::Account* a = server_.account(kUser);
        if (screen_ == game_.screen) {
            // While betting is closed or one of the game's busy fields is set, the shown balance
            // may be in transition, so the comparison waits for a later check.
            if (!field(game_.bettingOpenField).get<bool>()) return;
            for (const auto& f : game_.busyFields)
                if (field(f).get<bool>()) return;
            // Bets on the board are already taken off the shown balance but not yet booked by the
            // server: a credit of 1000 with 20 on the board must show 980.
            const double board = field(game_.boardTotalField).get<double>();
            const std::string shown = get(game_.balanceText).value("text", "");
            checkBalance(shown, a->credit - board, "the game screen (board " + core::shortestDecimal(board) + ")");
        } else if (screen_ == kLobby && lobbyFresh_) {
            checkBalance(get("balance_txt").value("text", ""), a->credit, "the lobby");
        }
    }

    void checkBalance(const std::string& shown, double expected, const std::string& where) {
        ++r_.balanceChecks;
        char* end = nullptr;
        const double v = std::strtod(shown.c_str(), &end);
        // The whole text must be a number: *end catches characters left over after it. Empty text
        // needs its own test because strtod returns 0 for it with nothing left over, which would
        // pass for an empty account.
        if (shown.empty() || *end || std::fabs(v - expected) > kCent)
            fail(where + " shows the balance \"" + shown + "\" where the server's less the board is " +
                 core::twoDecimals(expected));
    }

    Json field(const std::string& name) {
        return command(Json{{"cmd", "field"}, {"name", name}}).value("value", Json());
    }

    void countDraws() {
        const std::int64_t draw = (epochMs_ + nowMs_) / drawMs_;
        // Draws count only when this check and the one before both found the game open. From draw
        // 100 to 102 that adds 2; draws that pass in the lobby are skipped, since lastDraw_ moves
        // on regardless.
        if (screen_ == game_.screen && lastScreen_ == game_.screen && draw > lastDraw_)
            r_.draws += static_cast<int>(draw - lastDraw_);
        lastDraw_ = draw;
        lastScreen_ = screen_;
    }

    // Something must move: the screen, a request, or the game's clock.
    void progress() {
        // The clock and game_count are joined to the screen number, so a change in one of them
        // counts as movement. Requests, deliveries and screen changes reset lastProgress_
        // elsewhere.
        std::string mark = std::to_string(screen_);
        if (screen_ == game_.screen) mark += " " + field(game_.clockField).dump() + " " + field("game_count").dump();
        if (mark != lastMark_) {
            lastMark_ = mark;
            lastProgress_ = nowMs_;
        }
        if (nowMs_ - lastProgress_ > kStuckMs)
            fail("nothing has moved for " + std::to_string(nowMs_ - lastProgress_) + " ms (screen " +
                 std::to_string(screen_) + ")");
    }

    // ---------------------------------------------------------------- reporting
    void note(const std::string& line) {
        const std::string stamped = "[" + std::to_string(nowMs_) + "] " + line;
        if (opts_.verbose) std::fprintf(stderr, "%s\n", stamped.c_str());
        // Only the newest lines are kept, up to opts_.trail, so a long run doesn't use more and
        // more memory and a failure shows just what led to it.
        trail_.push_back(stamped);
        while (static_cast<int>(trail_.size()) > opts_.trail) trail_.pop_front();
    }

    void fail(const std::string& why) {
        // The first failure is kept, because later ones may only follow from it. Clearing ok also
        // stops command and the loops of run, advance and deliverDue.
        if (!r_.ok) return;
        r_.ok = false;
        std::string out = "soak (seed " + std::to_string(opts_.seed) + ", game " + game_.gameId + ", step " +
                          std::to_string(r_.steps) + ", " + std::to_string(nowMs_) + " ms, draw " +
                          std::to_string(r_.draws) + "): " + why + "\nthe last steps:\n";
        for (const auto& l : trail_) out += "  " + l + "\n";
        r_.failure = out;
    }

    static constexpr int kLogin = 1;
    static constexpr int kLobby = 2;

    Options opts_;
    const GameTable& game_;
    std::mt19937_64 rng_;
    // Members are built in the order declared. The clock values stand before server_, whose clock
    // function reads them, and incoming_ stands before session_, whose callback fills it; moving
    // them could let either use a member not yet built.
    std::int64_t nowMs_ = 0;
    std::int64_t epochMs_ = terminal_sim::Options{}.now.toEpochMs();
    gs::GameServer server_;
    std::vector<Json> incoming_;
    terminal_sim::Session session_;

    std::map<std::uint64_t, Sent> sent_;
    std::multimap<std::int64_t, Delivery> deliveries_;
    // How many more win requests get a "wait" without reaching the server.
    int waitRun_ = 0;
    std::uint64_t changes_ = 0;  // changes of the server's balance, by requests and behind the terminal's back
    // True while the terminal can't know the server's current balance.
    bool behind_ = false;
    bool lobbyFresh_ = false;

    int screen_ = 0;
    std::uint64_t visit_ = 0;
    std::string press_;           // the control the operator is pressing
    bool leaving_ = false;        // the operator is pressing the game's exit
    bool closedToLobby_ = false;  // the game screen gave way to the lobby since the last check
    bool leftOnPurpose_ = false;  // ... through the operator's exit
    std::uint64_t printFailedVisit_ = 0;  // the visit of the last print job that failed
    int prints_ = 0;
    std::int64_t drawMs_ = 90000;
    std::int64_t lastDraw_ = 0;
    // Starts at 0, so the first slice of time settles once whatever the draw.
    std::int64_t settledDraw_ = 0;
    int lastScreen_ = 0;
    std::string lastMark_;
    std::int64_t lastProgress_ = 0;

    Result r_;
    std::deque<std::string> trail_;
};

}  // namespace

Result run(const Options& options) {
    // The terminal reads local time as UTC fields; so does the server here.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the TZ value just set. It applies to the whole process and has
    // to come before a session or server is built.
    tzset();
    Result total;
    for (const GameTable& g : gameTables()) {
        const auto& only = options.games;
        // An empty list of games means all of them; otherwise tables not named in it are skipped.
        if (!only.empty() && std::find(only.begin(), only.end(), g.gameId) == only.end()) continue;
        total += Soak(options, g).run();
        // Later games aren't played after a failure, so the total carries the failure of the game
        // that broke the run.
        if (!total.ok) break;
    }
    return total;
}

}  // namespace soak
