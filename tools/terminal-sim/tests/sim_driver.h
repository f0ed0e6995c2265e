#pragma once
// Drives the real terminal-sim binary over its JSON Lines protocol: the
// process helper of the protocol tests, with the bookkeeping a scenario
// needs (every event kept, requests by operation, short command forms).
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

#include "core/json.h"
#include "games/single_chance/tests/sc_replies.h"
#include "shell/tests/request_events.h"
#include "shell/tests/start_reply.h"

namespace sim_driver {

using core::Json;

struct Exchange {
    std::vector<Json> events;
    Json reply;
    std::vector<std::string> eventLines;  // as written
    std::string replyLine;

    bool ok() const { return reply.value("ok", false); }
    bool hasEvent(const Json& wanted) const { return !matching(wanted).empty(); }
    std::vector<Json> matching(const Json& wanted) const {
        std::vector<Json> out;
        for (const auto& e : events) {
            bool all = true;
            for (auto it = wanted.begin(); it != wanted.end(); ++it)
                if (!e.contains(it.key()) || e[it.key()] != it.value()) all = false;
            if (all) out.push_back(e);
        }
        return out;
    }
    std::string dump() const { return Json(events).dump(); }
};

using shell::testing::fieldOf;
using shell::testing::goodLogin;
using shell::testing::opOf;

// The requests of one operation among the events of an exchange.
inline std::vector<Json> requestsOf(const Exchange& ex, const std::string& op) {
    std::vector<Json> out;
    for (const auto& e : ex.events)
        if (e.value("event", "") == "request" && opOf(e) == op) out.push_back(e);
    return out;
}

class Sim {
public:
    explicit Sim(const QStringList& args = {}) {
        proc_.setProgram(QStringLiteral(TERMINAL_SIM_PATH));
        proc_.setArguments(args);
        proc_.setProcessChannelMode(QProcess::SeparateChannels);
        proc_.setReadChannel(QProcess::StandardOutput);
        proc_.start();
        started_ = proc_.waitForStarted(10000);
    }
    ~Sim() {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.closeWriteChannel();
            if (!proc_.waitForFinished(10000)) proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    bool started() const { return started_; }

    // Sends one line as it is and reads the events and the reply it gives.
    Exchange send(const std::string& line) {
        proc_.write(QByteArray::fromStdString(line + "\n"));
        proc_.waitForBytesWritten(5000);
        Exchange ex;
        for (;;) {
            const std::string text = readLine();
            if (text.empty()) {
                ADD_FAILURE() << "no reply to " << line << "; stderr: " << proc_.readAllStandardError().toStdString();
                return ex;
            }
            auto j = core::parseJson(text);
            if (!j || !j->is_object()) {
                ADD_FAILURE() << "not a JSON object on stdout: " << text;
                return ex;
            }
            if (j->contains("event")) {
                ex.events.push_back(*j);
                ex.eventLines.push_back(text);
                log_.push_back(*j);
                if ((*j)["event"] == "request") requests_[(*j)["id"].get<std::uint64_t>()] = *j;
                continue;
            }
            EXPECT_TRUE(j->contains("ok")) << text;
            ex.reply = *j;
            ex.replyLine = text;
            return ex;
        }
    }
    Exchange send(const Json& cmd) { return send(cmd.dump()); }
    // Writes raw input (no end of line added) and reads nothing back.
    void write(const std::string& raw) {
        proc_.write(QByteArray::fromStdString(raw));
        proc_.waitForBytesWritten(5000);
    }
    Exchange send(const char* line) { return send(std::string(line)); }

    // ---- short forms; each expects its command to be accepted
    Exchange must(const Json& cmd) {
        Exchange ex = send(cmd);
        EXPECT_TRUE(ex.ok()) << cmd.dump() << " -> " << ex.reply.dump();
        return ex;
    }
    Exchange tap(const std::string& target) { return must(Json{{"cmd", "tap"}, {"target", target}}); }
    Exchange type(const std::string& target, const std::string& text) {
        return must(Json{{"cmd", "type"}, {"target", target}, {"text", text}});
    }
    Exchange advance(std::int64_t ms) { return must(Json{{"cmd", "advance"}, {"ms", ms}}); }
    Exchange reply(std::uint64_t id, const std::string& body) {
        return must(Json{{"cmd", "reply"}, {"id", id}, {"body", body}});
    }
    Exchange reply(std::uint64_t id, const Json& body) { return reply(id, body.dump()); }
    Exchange reply(std::uint64_t id, const char* body) { return reply(id, std::string(body)); }
    Exchange fail(std::uint64_t id, const std::string& kind) {
        return must(Json{{"cmd", "fail"}, {"id", id}, {"kind", kind}});
    }
    Json get(const std::string& target) { return must(Json{{"cmd", "get"}, {"target", target}}).reply["control"]; }
    std::string text(const std::string& target) { return get(target).value("text", std::string("<no text>")); }
    Json field(const std::string& name) { return must(Json{{"cmd", "field"}, {"name", name}}).reply["value"]; }
    int screen() { return must(Json{{"cmd", "screen"}}).reply.value("screen", 0); }
    Json pending() { return must(Json{{"cmd", "pending"}}).reply["requests"]; }

    // The latest pending request of op; a null Json (and a failure) when none.
    Json pendingOf(const std::string& op) {
        const Json ids = pending();
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            auto r = requests_.find(it->get<std::uint64_t>());
            if (r != requests_.end() && opOf(r->second) == op) return r->second;
        }
        ADD_FAILURE() << "no pending " << op << " request";
        return Json();
    }
    // Answers the latest pending request of op.
    Exchange answer(const std::string& op, const std::string& body) {
        const Json r = pendingOf(op);
        if (r.is_null()) return {};
        return reply(r["id"].get<std::uint64_t>(), body);
    }
    Exchange answer(const std::string& op, const Json& body) { return answer(op, body.dump()); }
    Exchange answer(const std::string& op, const char* body) { return answer(op, std::string(body)); }
    // How many requests of op were sent in this run.
    int sent(const std::string& op) const {
        int n = 0;
        for (const auto& [id, r] : requests_)
            if (opOf(r) == op) ++n;
        return n;
    }

    // Types the form, presses submit and answers the login (and the lobby's
    // balance request) so that the lobby shows.
    void login(const std::string& user = "counter1", const std::string& password = "secret", int uid = 17,
               double credit = 1000) {
        type("username_txt", user);
        type("password_txt", password);
        tap("submit_btn");
        Exchange in = answer("login", goodLogin("4.0", uid, credit));
        ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", 2}})) << in.dump();
        if (!requestsOf(in, "credit").empty()) answer("credit", Json{{"status", true}, {"credit", credit}});
    }

    // Logs in and enters the 0-9 wheel game with the clock of its start
    // reply running, secondsGone into the draw.
    void enterSingleChance(double secondsGone) { enter("Zorla_SingleChance", sc_test::startReply(secondsGone), 3); }
    // Logs in and enters a game from its lobby button with this start reply.
    void enter(const std::string& button, const Json& startReply, int screen) {
        login("counter1", "secret", 17, 1000);
        tap("Lobby_Pannel." + button);
        Exchange in = answer("start", startReply);
        ASSERT_TRUE(in.hasEvent(Json{{"event", "screen"}, {"screen", screen}})) << in.dump();
    }

    // Closes stdin (or not) and waits for the exit; returns the status.
    int finish(bool closeInput = true) {
        if (closeInput) proc_.closeWriteChannel();
        if (!proc_.waitForFinished(10000)) return -1;
        return proc_.exitStatus() == QProcess::NormalExit ? proc_.exitCode() : -2;
    }
    QByteArray rest() { return proc_.readAllStandardOutput(); }

    const std::vector<Json>& log() const { return log_; }

private:
    std::string readLine() {
        while (!proc_.canReadLine()) {
            if (!proc_.waitForReadyRead(15000)) return {};
        }
        QByteArray l = proc_.readLine();
        if (l.endsWith('\n')) l.chop(1);
        return l.toStdString();
    }
    QProcess proc_;
    bool started_ = false;
    std::vector<Json> log_;
    std::map<std::uint64_t, Json> requests_;
};

// Advances the clock and notes, per operation, the seconds left shown when
// each request went out (read from the game's field of the seconds left).
class Replay {
public:
    Replay(Sim& sim, std::string remainingField) : sim_(sim), field_(std::move(remainingField)) {}
    Exchange advance(std::int64_t ms) {
        Exchange ex = sim_.advance(ms);
        left_ = sim_.field(field_).get<double>();
        for (const auto& e : ex.events)
            if (e.value("event", "") == "request") sentAt[opOf(e)].push_back(left_);
        return ex;
    }
    // One second at a time until the clock shows `left`; the events of the
    // last second.
    Exchange until(double left) {
        Exchange last;
        for (int guard = 0; left_ > left && guard < 200; ++guard) last = advance(1000);
        EXPECT_EQ(left_, left);
        return last;
    }
    double left() const { return left_; }
    std::map<std::string, std::vector<double>> sentAt;

private:
    Sim& sim_;
    std::string field_;
    double left_ = 0;
};

// Advances 100 ms at a time until a request of op goes out (at most
// maxMs): the time it took, rounded up to the step, and the last events.
struct Waited {
    int ms = 0;
    Exchange last;
};
inline Waited untilRequest(Sim& sim, const std::string& op, int maxMs = 8000) {
    Waited w;
    for (; w.ms < maxMs; w.ms += 100) {
        w.last = sim.advance(100);
        if (!requestsOf(w.last, op).empty()) break;
    }
    w.ms += 100;
    return w;
}

}  // namespace sim_driver
