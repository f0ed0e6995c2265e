#pragma once
// The soak: the headless terminal's session and the simulated game server in
// one process on one virtual clock, a fault layer between them, and a random
// operator. After every step it checks that the terminal answered, that no
// request or draw is stuck, that the balance shown is the server's less the
// stakes on the board, and that every sale the server accepted was shown or
// printed.
//
// A game joins the soak with a GameTable: the names of its controls and the
// operations an operator does with them (soak_games.cpp).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/json.h"

namespace soak {

// What an operation can do: the operator's hands on the terminal, and a
// look at the server's ledger for a ticket id to type.
class Operator {
public:
    virtual ~Operator() = default;
    virtual int tap(const std::string& path) = 0;                        // the handlers that ran
    virtual void secondary(const std::string& path) = 0;                 // right button or long press
    virtual bool type(const std::string& path, const std::string& text) = 0;  // false: takes no typing now
    virtual bool select(const std::string& path, int index) = 0;         // false: takes no pick now
    virtual core::Json get(const std::string& path) = 0;                 // the control's state
    virtual std::uint64_t below(std::uint64_t n) = 0;                    // a random 0 .. n-1
    virtual std::string anyTicket() = 0;  // one of the operator's tickets in this game, a recent one more often
};

// One thing an operator does on a game's screen.
struct Operation {
    std::string name;
    int weight = 1;
    std::function<void(Operator&)> run;
};

struct GameTable {
    std::string name;       // as the lobby names it
    std::string gameId;     // the server's game id
    int screen = 0;
    std::string lobbyButton;

    // What the checks read.
    std::string balanceText;       // the balance shown on the game screen
    std::string boardTotalField;   // the stakes on the board, not yet bought
    std::string bettingOpenField;  // true while the board takes stakes
    std::string clockField;        // the seconds left of the draw
    std::vector<std::string> busyFields;  // true while a draw's result is on its way to the screen
    std::string messageText;       // the game's message line
    std::string acceptedText;      // what it shows before the ticket id of an accepted sale

    // The controls of the operations every ticket game has.
    std::vector<std::string> exits;
    std::vector<std::string> chips;
    std::vector<std::string> positions;
    std::vector<std::string> boardTools;  // odd, even, random picks, double, clear ...
    std::string buy, repeat;
    std::vector<std::string> toggles;     // print, auto-claim
    std::string infoButton, infoPage, betDetails;
    std::string claimInput, claimButton;

    // Operations of this game only, beside the common ones.
    std::vector<Operation> extra;
};

// The games the soak knows, by server game id.
const std::vector<GameTable>& gameTables();

struct Options {
    std::uint64_t seed = 1;
    int draws = 300;            // draws seen on a game screen before the run ends
    std::vector<std::string> games;  // server game ids; empty: every game of the table
    bool verbose = false;       // every command and event on standard error
    int trail = 150;            // lines of history printed with a failure
    int faultPercent = 20;      // requests that meet a fault
};

struct Result {
    bool ok = true;
    std::string failure;        // the first check that failed, with its trail
    int draws = 0;
    std::int64_t steps = 0;
    std::int64_t virtualMs = 0;
    std::int64_t requests = 0, faults = 0, sales = 0, balanceChecks = 0;

    // Adds another game's run (its failure, if any, is the first one).
    Result& operator+=(const Result& o) {
        if (ok && !o.ok) failure = o.failure;
        ok = ok && o.ok;
        draws += o.draws;
        steps += o.steps;
        virtualMs += o.virtualMs;
        requests += o.requests;
        faults += o.faults;
        sales += o.sales;
        balanceChecks += o.balanceChecks;
        return *this;
    }
};

Result run(const Options& options);

}  // namespace soak
