// The simulated game server's logic: accounts and sessions, the draw schedule,
// the ledger of balances and tickets, every operation's reply, the admin
// operations of tests and scripted faults. No networking here: the HTTP front
// end (http_front.h) hands requests in and writes replies out.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "faults.h"
#include "games.h"
#include "util.h"

namespace gs {

struct Config {
  uint64_t seed = 1;
  std::map<std::string, int> drawSeconds;  // per game id; games not named keep their default
  std::string replyVersion = "4.0";        // the version a login reply names
  int closeGraceMs = 2000;  // a ticket sent at the terminal's close second still counts this long after
};

struct Account {
  int64_t uid = 0;
  std::string username;
  std::string salt;
  std::string passwordHash;  // SHA-256 of salt + password, hex
  double credit = 0;
  std::string name;
  std::string stocke;
  std::string welcomeMessage;
  double commissionPercent = 5;
  bool blocked = false;
};

// Reads the accounts file's JSON: a list of {"username","password","uid","credit","name","stocke",
// "welcome_message"} ("commission_percent" optional). Throws std::invalid_argument on a bad list.
std::vector<Account> parseAccounts(const Json& list);

struct Ticket {
  std::string id;
  int64_t uid = 0;
  std::string gameId;
  int64_t draw = 0;
  std::vector<double> stakes;
  double total = 0;
  int64_t betTime = 0;   // epoch seconds
  int64_t drawTime = 0;  // epoch seconds of the draw's end
  int printStat = 1;     // 2: the win is credited at the draw
  bool cancelled = false;
  int64_t cancelTime = 0;
  bool settled = false;
  DrawResult result;
  double win = 0;
  bool claimed = false;
  int64_t claimTime = 0;
};

struct Request {
  std::string method = "POST";
  std::string path;  // "/api/bet"
  Fields query;
  Fields fields;     // the form body (API) or nothing
  std::string body;  // the raw body (admin routes read JSON from it)
  bool fromLoopback = true;
};

struct Reply {
  int httpStatus = 200;
  std::string contentType = "application/json";
  std::string body;
  std::optional<Json> json;  // the JSON that body holds, when it is JSON
  int delayMs = 0;
  bool drop = false;
  std::string note;          // what a scripted fault did, for the log
};

class GameServer {
 public:
  using ClockMs = std::function<int64_t()>;  // milliseconds since the epoch

  GameServer(Config config, std::vector<Account> accounts, ClockMs clock);

  // Every route: /api/<op>, /sim/<op>, /downloads/tamskvelmor.apk, /resulthistory.
  Reply handle(const Request& request);
  // Draws every ended draw: fixes its result, pays tickets and credits automatic claims.
  void settle();
  // One JSON line for the request log, secrets masked.
  Json logEntry(const Request& request, const Reply& reply) const;

  // Draw clock.
  int drawSeconds(const GameInfo& game) const;
  int64_t currentDraw(const GameInfo& game) const;          // the draw open now
  int64_t drawEnd(const GameInfo& game, int64_t draw) const;  // epoch seconds
  int secondsGone(const GameInfo& game) const;
  bool bettingOpen(const GameInfo& game, int64_t draw) const;
  DrawResult resultOf(const GameInfo& game, int64_t draw) const;

  // The live card game (77) on its socket: hands of kCardHandSeconds of betting,
  // one every draw length (default 90 s: the rest of it is the deal).
  static constexpr int kCardHandSeconds = 60;
  struct CardHand {
    int64_t number = 0;      // the PlayId
    int64_t start = 0;       // epoch seconds
    bool running = false;    // within its betting time now
    int secondsLeft = 0;     // of the betting time, when running
  };
  CardHand cardHand() const;  // the hand running now, or (between hands) the next one
  // The deal of a hand: the house card (1-52), the winning side, the cards dealt after it.
  struct CardDeal {
    int houseCard = 1;
    std::string side;
    std::vector<int> cards;
  };
  CardDeal cardDeal(int64_t hand) const;
  // The greeting: checks the token and user; the "Initial_start" answer, or nothing to refuse.
  std::optional<Json> cardGreeting(const Json& message, int64_t& uid);
  // A stakes message of a greeted user: nothing when taken, else the "bet_failed" message.
  std::optional<Json> cardStakes(int64_t uid, const Json& message);
  // The hand's result for a user ("win_values"); pays the user's stakes of that hand once.
  Json cardResult(int64_t uid, int64_t hand);
  Json cardStartMessage() const;
  // The payout of 24 stakes in wire order for a house card and side, summed in the terminal's order.
  static double cardPayout(const std::vector<double>& stakes, int houseCard, const std::string& side);

  // Admin (also reachable as /sim/ routes).
  Json ledgerJson() const;
  void reset();
  const Account* account(const std::string& username) const;
  const std::vector<Ticket>& tickets() const { return tickets_; }

 private:
  struct Session {
    int64_t uid;
  };

  Reply api(const std::string& op, const Request& request);
  Reply admin(const std::string& op, const Request& request);
  Reply runOperation(const std::string& op, const Request& request);

  Json login(const Fields& f);
  Json credit(Account& a);
  Json changePassword(Account& a, const Fields& f);
  Json start(Account& a, const GameInfo& g);
  Json win(Account& a, const GameInfo& g);
  Json time(const GameInfo& g);
  Json bet(Account& a, const GameInfo& g, const Fields& f);
  Json take(Account& a, const GameInfo& g, const Fields& f);
  Json claimAll(Account& a, const GameInfo& g);
  Json cancelBet(Account& a, const GameInfo& g, const Fields& f);
  Json reprint(Account& a, const GameInfo& g, const Fields& f);
  Json drawTimes(const GameInfo& g, const Fields& f);
  Json gameSummary(Account& a, const GameInfo& g, const Fields& f);
  Json report(Account& a, const GameInfo& g, const Fields& f);
  Json init(Account& a, const GameInfo& g);
  Json cardHistory() const;

  Json refuse(const std::string& op, const std::string& reason) const;
  Json history(const GameInfo& g, int count) const;
  Json digitHistories(const GameInfo& g, const Json& h) const;
  double pendingWin(const Account& a, const GameInfo& g) const;
  struct Claimed {
    double total = 0;
    int count = 0;
  };
  // Claims every drawn, winning, unclaimed ticket of the user in the game and credits their wins.
  Claimed claimWaitingWins(Account& a, const GameInfo& g);
  int wheelAngle(int result) const;
  // Books a ticket of the account (its id, owner and time are set here); its total leaves the balance.
  const Ticket& book(Account& a, Ticket t);
  Ticket* ownTicket(const Account& a, const GameInfo& g, const std::string& id);
  Account* accountByUid(int64_t uid);
  Account* accountByName(const std::string& username) {
    return const_cast<Account*>(std::as_const(*this).account(username));
  }
  std::string newTicketId();
  std::string newToken();
  void setPassword(Account& a, const std::string& password);
  bool passwordMatches(const Account& a, const std::string& password) const;
  std::string resultHistoryPage(const Fields& query) const;
  int64_t nowSeconds() const { return clock_() / 1000; }

  Config config_;
  std::vector<Account> initialAccounts_;
  std::vector<Account> accounts_;
  ClockMs clock_;
  std::map<std::string, Session> sessions_;  // token -> session
  std::vector<Ticket> tickets_;
  std::set<std::string> ticketIds_;
  std::map<std::pair<std::string, int64_t>, DrawResult> forced_;  // (game, draw) -> result
  mutable std::map<std::pair<std::string, int64_t>, DrawResult> drawn_;  // (game, draw) -> its seeded result
  std::set<std::string> blockedGames_;
  FaultScript faults_;
  uint64_t idCounter_ = 0;
};

// Names of the operations the terminals send under /api/.
bool isKnownOperation(const std::string& op);

}  // namespace gs
