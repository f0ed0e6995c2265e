/*
 * Simulates the game back end in memory: accounts, sessions, tickets and draws, all reached
 * through handle(). Draw numbers come from the clock and results from the seed, so neither needs a
 * running game loop. settle() must run before tickets are read, so that finished draws carry their
 * wins. An /api/ call passes the fault script, then the session and game checks, then one
 * operation that returns JSON. Stakes leave the balance in book() and points come back through
 * settling, taking or cancelling.
 */
#include "server.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

#include <QCryptographicHash>
#include <QByteArray>

namespace gs {

namespace {

// A name added here also needs a branch in runOperation(). api() answers 404 to any other name
// before it looks at faults or sessions.
const std::set<std::string> kOperations = {"login", "credit", "changepassword", "start", "init", "bet", "win",
                                           "time", "take", "claimall", "cancelbet", "reprint", "drawtime",
                                           "gamesummary", "report"};

// Operations whose refusal reason travels in "message"; the rest use "msg".
bool usesMessageKey(const std::string& op) { return op == "login" || op == "start" || op == "init"; }

// Operations that must name the session's own user in the field uid (the two
// roulettes send their tickets without it).
bool needsUid(const std::string& op, const std::string& game) {
  if (op == "bet") return game != "16" && game != "37";
  // credit, changepassword, time, drawtime, gamesummary and report may leave the uid out, but
  // runOperation() still checks one that is sent.
  return op == "start" || op == "init" || op == "win" || op == "take" || op == "claimall" || op == "cancelbet" ||
         op == "reprint";
}

std::string sha256Hex(const std::string& text) {
  return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

// Gathers the differences of all bytes instead of stopping at the first, so the time taken does
// not tell where two digests part. Different lengths return at once, the length of a digest being
// no secret.
bool equalConstantTime(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Each byte gives two hex digits, so 8 makes a 16-character salt and 20 a 40-character token. The
// bytes come from random_device and not from the config seed, so a repeated seed repeats the draws
// but is not meant to repeat tokens.
std::string randomHex(size_t bytes) {
  std::random_device rd;
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    unsigned v = rd() & 0xff;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

// Takes digits only: a sign, a space or a decimal point gives nullopt, as does empty text. The
// limit of 18 digits keeps stoll from overflowing, since eighteen nines are still below the
// int64_t maximum of about 9.22e18.
std::optional<int64_t> wholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(text);
}

// Whole values go out as JSON integers, 150 rather than 150.0, while 37.5 stays a fraction. The
// bound of 9e15 keeps the cast within the range where a double holds every whole number exactly,
// which ends at about 9.007e15.
Json numberJson(double v) {
  if (std::floor(v) == v && std::fabs(v) < 9e15) return Json(static_cast<int64_t>(v));
  return Json(v);
}

// One stake: a whole number of 0 to 1e9 points, as a JSON number or text.
std::optional<double> stakeOf(const Json& v) {
  auto n = numberOf(v);
  if (!n || *n < 0 || std::floor(*n) != *n || *n > 1e9) return std::nullopt;
  return n;
}

Json stakesJson(const std::vector<double>& stakes) {
  Json a = Json::array();
  for (double s : stakes) a.push_back(numberJson(s));
  return a;
}

// A board sent as several lists comes back the same way, one key per list
// (under the game's reprint names where it has them).
void addListKeys(Json& reply, const GameInfo& g, const std::vector<double>& stakes,
                 const std::vector<std::string>& names = {}) {
  // at walks through the joined stake vector: lists of 10 and 100 slots would take [0, 10) and
  // then [10, 110). The counts must not add up to more than stakes holds; bet() sees to that by
  // checking each list's length and the whole board's.
  size_t at = 0;
  for (size_t i = 0; i < g.lists.size(); ++i) {
    const auto& [field, count] = g.lists[i];
    reply[i < names.size() ? names[i] : field] =
        stakesJson(std::vector<double>(stakes.begin() + at, stakes.begin() + at + count));
    at += count;
  }
}

// A missing field reads as an empty text, so callers cannot tell the two apart here. Where the
// difference matters, as with print_stat in bet(), they ask count() as well.
std::string fieldOr(const Fields& f, const std::string& key) {
  auto it = f.find(key);
  return it == f.end() ? std::string() : it->second;
}

// The text must be made before j is moved away. Both forms are kept: body is what the client gets,
// and json lets logEntry() mask secrets by key without parsing the text again.
Reply jsonReply(Json j) {
  Reply r;
  r.body = jsonLine(j);
  r.json = std::move(j);
  return r;
}

Reply textReply(int status, const std::string& contentType, const std::string& body) {
  Reply r;
  r.httpStatus = status;
  r.contentType = contentType;
  r.body = body;
  return r;
}

}  // namespace

bool isKnownOperation(const std::string& op) { return kOperations.count(op) > 0; }

// Throws on the first bad entry, so the caller gets the whole list or nothing. Username, password
// and uid are required; the rest have defaults. A password is kept only as a salted SHA-256
// digest. Usernames and uids must be unique because account() and accountByUid() stop at the first
// match.
std::vector<Account> parseAccounts(const Json& list) {
  if (!list.is_array()) throw std::invalid_argument("the accounts file must hold a JSON list");
  std::vector<Account> out;
  std::set<std::string> names;
  std::set<int64_t> uids;
  for (const auto& item : list) {
    if (!item.is_object()) throw std::invalid_argument("every account must be a JSON object");
    Account a;
    if (!item.contains("username") || !item["username"].is_string() || item["username"].get<std::string>().empty())
      throw std::invalid_argument("an account lacks its username");
    a.username = item["username"].get<std::string>();
    if (!item.contains("password") || !item["password"].is_string())
      throw std::invalid_argument("account " + a.username + " lacks its password");
    if (!item.contains("uid") || !item["uid"].is_number_integer())
      throw std::invalid_argument("account " + a.username + " lacks a whole-number uid");
    a.uid = item["uid"].get<int64_t>();
    // A missing credit means 0, but one that is present and cannot be read as a number gives
    // nullopt and is refused below.
    auto credit = item.contains("credit") ? numberOf(item["credit"]) : std::optional<double>(0.0);
    if (!credit || *credit < 0) throw std::invalid_argument("account " + a.username + " has a bad credit");
    a.credit = *credit;
    a.name = item.value("name", a.username);
    a.stocke = item.value("stocke", std::string());
    a.welcomeMessage = item.value("welcome_message", std::string());
    // Unlike the credit, a commission that cannot be read counts as 0 and does not stop the load.
    if (item.contains("commission_percent")) a.commissionPercent = numberOf(item["commission_percent"]).value_or(0);
    a.salt = randomHex(8);
    a.passwordHash = sha256Hex(a.salt + item["password"].get<std::string>());
    if (!names.insert(a.username).second) throw std::invalid_argument("username " + a.username + " appears twice");
    if (!uids.insert(a.uid).second) throw std::invalid_argument("uid " + std::to_string(a.uid) + " appears twice");
    out.push_back(a);
  }
  return out;
}

// initialAccounts_ is the copy that reset() restores, so it has to be made while the parameter
// still holds the list. Members are initialised in the order the class declares them, not in the
// order written here.
GameServer::GameServer(Config config, std::vector<Account> accounts, ClockMs clock)
    : config_(std::move(config)), initialAccounts_(accounts), accounts_(std::move(accounts)), clock_(std::move(clock)) {}

// ---------------------------------------------------------------- draw clock

int GameServer::drawSeconds(const GameInfo& game) const {
  // A length from the configuration goes before the game's own. currentDraw() divides by it, so it
  // must be above 0.
  auto it = config_.drawSeconds.find(game.id);
  return it != config_.drawSeconds.end() ? it->second : game.drawSeconds;
}

// Draws follow each other without gaps from the clock's zero, so no counter is stored. With
// 90-second draws, second 1000 gives 1000 / 90 = draw 11, which began at 990. A changed draw
// length therefore renumbers all draws.
int64_t GameServer::currentDraw(const GameInfo& game) const { return nowSeconds() / drawSeconds(game); }

// The end belongs to the next draw: draw 11 of 90 seconds ends at 12 * 90 = 1080, and at second
// 1080 currentDraw() already gives 12.
int64_t GameServer::drawEnd(const GameInfo& game, int64_t draw) const { return (draw + 1) * drawSeconds(game); }

int GameServer::secondsGone(const GameInfo& game) const {
  return static_cast<int>(nowSeconds() - currentDraw(game) * drawSeconds(game));
}

bool GameServer::bettingOpen(const GameInfo& game, int64_t draw) const {
  // Milliseconds let the grace be finer than a second. With a close of 10 s and a grace of 500 ms,
  // a bet passes while more than 9500 ms are left. A draw that is over has no time left and counts
  // as closed, provided the grace is shorter than the close.
  int64_t msLeft = drawEnd(game, draw) * 1000 - clock_();
  return msLeft > static_cast<int64_t>(game.closeSeconds) * 1000 - config_.closeGraceMs;
}

DrawResult GameServer::resultOf(const GameInfo& game, int64_t draw) const {
  // A forced result goes before the seeded one and is looked up on each call, so forcing a draw
  // works even when its seeded result is already in drawn_.
  auto it = forced_.find({game.id, draw});
  if (it != forced_.end()) return it->second;
  // Worked out once a draw: every ticket list that holds the draw asks for it again.
  auto [known, fresh] = drawn_.try_emplace({game.id, draw});
  if (fresh) known->second = drawResult(config_.seed, game, draw);
  return known->second;
}

// The settled flag lets a ticket be paid only once, so this can run as often as wanted. Among the
// timed games only tickets with print_stat 2 are credited here; the wins of the others wait for
// take or claimall. Cancelled tickets of those games are passed over.
void GameServer::settle() {
  int64_t now = nowSeconds();
  // Live card hands whose result time has passed are paid even when no socket asked.
  std::set<std::pair<int64_t, int64_t>> hands;
  // Gathers pairs of user and hand, because cardResult() settles all of a user's tickets on a hand
  // in one call. A hand is ready 3 seconds before drawTime, the same moment at which cardStakes()
  // stops taking stakes for it.
  for (const auto& t : tickets_)
    if (t.gameId == "77" && !t.settled && t.drawTime - 3 <= now) hands.insert({t.uid, t.draw});
  for (const auto& [uid, hand] : hands) cardResult(uid, hand);
  for (auto& t : tickets_) {
    if (t.settled || t.cancelled || t.drawTime > now || t.gameId == "77") continue;
    // Not checked for null: tickets are booked only for games that findGame() has returned.
    const GameInfo* g = findGame(t.gameId);
    t.settled = true;
    // The ticket keeps its own copy of the result, so win and result stay together whatever is
    // forced later.
    t.result = resultOf(*g, t.draw);
    t.win = payout(*g, t.stakes, t.result);
    if (t.win > 0 && t.printStat == 2) {
      if (Account* a = accountByUid(t.uid)) {
        a->credit += t.win;
        t.claimed = true;
        // The claim is dated to the end of the draw and not to now, so it does not depend on how
        // soon after the draw this ran.
        t.claimTime = t.drawTime;
      }
    }
  }
}

// ---------------------------------------------------------------- routing

Reply GameServer::handle(const Request& request) {
  // Both prefixes are five characters long, so substr(5) leaves the bare operation name. The /sim/
  // controls answer only to requests from the same machine, and others get 403 before the
  // operation is looked at.
  const std::string& path = request.path;
  if (path.rfind("/api/", 0) == 0) return api(path.substr(5), request);
  if (path.rfind("/sim/", 0) == 0) {
    if (!request.fromLoopback) return textReply(403, "text/plain", "forbidden\n");
    return admin(path.substr(5), request);
  }
  if (path == "/downloads/tamskvelmor.apk") {
    Reply r = textReply(200, "application/vnd.android.package-archive",
                        "This is a placeholder for the terminal's update package.\n");
    return r;
  }
  if (path == "/resulthistory") {
    settle();
    return textReply(200, "text/html; charset=utf-8", resultHistoryPage(request.query));
  }
  return textReply(404, "text/plain", "not found\n");
}

// settle() comes first, so finished draws are paid even when a scripted fault answers in the
// operation's place. The fault branches are tried in order and the first that fits makes the
// reply. A game block that names another game goes on to the later branches, and a fault with
// nothing but a delay runs the real operation.
Reply GameServer::api(const std::string& op, const Request& request) {
  if (!isKnownOperation(op)) return textReply(404, "text/plain", "unknown operation\n");
  settle();
  std::optional<Fault> fault = faults_.next(op);
  if (!fault) return runOperation(op, request);

  Reply r;
  const Fault& f = *fault;
  std::string game = fieldOr(request.fields, "game_id");
  if (f.drop) {
    // With execute the operation still has its effects, a bet being booked and charged for
    // example, while the client hears nothing. This plays a reply that was lost on the way.
    if (f.execute) r = runOperation(op, request);
    r.drop = true;
    r.note = f.execute ? "ran, reply dropped" : "dropped";
  } else if (f.blockUser) {
    r = jsonReply(refuse(op, "User blocked"));
    r.note = "scripted user block";
  } else if (f.blockGame && *f.blockGame == game) {
    r = jsonReply(refuse(op, "Game blocked"));
    r.note = "scripted game block";
  } else if (f.wait) {
    r = jsonReply(Json{{"status", "wait"}});
    r.note = "scripted wait";
  } else if (f.reply) {
    r = jsonReply(*f.reply);
    r.note = "scripted reply";
  } else if (f.body) {
    r = textReply(200, "text/html", *f.body);
    r.note = "scripted body";
  } else if (f.httpStatus) {
    r = textReply(*f.httpStatus, "text/plain", "scripted status " + std::to_string(*f.httpStatus) + "\n");
    r.note = "scripted HTTP status";
  } else {
    r = runOperation(op, request);
  }
  // A delay can join any branch, and the note then names both: "scripted wait, delayed 500 ms", or
  // just "delayed 500 ms" after a real operation. HttpFront looks at drop before the delay, so a
  // dropped reply is not delayed.
  if (f.delayMs > 0) {
    r.delayMs = f.delayMs;
    r.note += (r.note.empty() ? "" : ", ") + std::string("delayed ") + std::to_string(f.delayMs) + " ms";
  }
  return r;
}

Json GameServer::refuse(const std::string& op, const std::string& reason) const {
  return Json{{"status", false}, {usesMessageKey(op) ? "message" : "msg", reason}};
}

// The checks go from token to account, block, uid and game, and the first that fails names the
// reason, so their order decides what a client with several problems is told. login stands before
// them because it hands out the token. credit and changepassword stand before the game lookup
// because they need no game_id.
Reply GameServer::runOperation(const std::string& op, const Request& request) {
  const Fields& f = request.fields;
  if (op == "login") return jsonReply(login(f));

  // The token travels in the query string, while the arguments of the operation come from the form
  // body. A missing token and an unknown one both end as "Expired".
  auto token = request.query.find("api_token");
  auto session = token == request.query.end() ? sessions_.end() : sessions_.find(token->second);
  if (session == sessions_.end()) return jsonReply(refuse(op, "Expired"));
  Account* a = accountByUid(session->second.uid);
  if (!a) return jsonReply(refuse(op, "Expired"));
  if (a->blocked) return jsonReply(refuse(op, "User blocked"));

  // A uid, when sent, must be the session's own; some operations must send it.
  if (f.count("uid") || needsUid(op, fieldOr(f, "game_id"))) {
    auto uid = wholeNumber(fieldOr(f, "uid"));
    if (!uid || *uid != a->uid) return jsonReply(refuse(op, "Invalid user"));
  }
  if (op == "credit") return jsonReply(credit(*a));
  if (op == "changepassword") return jsonReply(changePassword(*a, f));

  const GameInfo* g = findGame(fieldOr(f, "game_id"));
  if (!g) return jsonReply(refuse(op, "Invalid game"));
  // A blocked game refuses only what begins play. Wins, cancellations, reprints and reports of
  // tickets already booked go on working.
  if (blockedGames_.count(g->id) && (op == "start" || op == "init" || op == "bet"))
    return jsonReply(refuse(op, "Game blocked"));

  if (op == "start") return jsonReply(start(*a, *g));
  if (op == "init") return jsonReply(init(*a, *g));
  if (op == "win") return jsonReply(win(*a, *g));
  if (op == "time") return jsonReply(time(*g));
  if (op == "bet") return jsonReply(bet(*a, *g, f));
  if (op == "take") return jsonReply(take(*a, *g, f));
  if (op == "claimall") return jsonReply(claimAll(*a, *g));
  if (op == "cancelbet") return jsonReply(cancelBet(*a, *g, f));
  if (op == "reprint") return jsonReply(reprint(*a, *g, f));
  if (op == "drawtime") return jsonReply(drawTimes(*g, f));
  if (op == "gamesummary") return jsonReply(gameSummary(*a, *g, f));
  if (op == "report") return jsonReply(report(*a, *g, f));
  return jsonReply(refuse(op, "Unknown operation"));
}

// ---------------------------------------------------------------- accounts

Account* GameServer::accountByUid(int64_t uid) {
  // The pointer leads into accounts_, so it must not be kept across reset(), which replaces the
  // whole list.
  for (auto& a : accounts_)
    if (a.uid == uid) return &a;
  return nullptr;
}

const Account* GameServer::account(const std::string& username) const {
  for (const auto& a : accounts_)
    if (a.username == username) return &a;
  return nullptr;
}

void GameServer::setPassword(Account& a, const std::string& password) {
  a.salt = randomHex(8);
  a.passwordHash = sha256Hex(a.salt + password);
}

bool GameServer::passwordMatches(const Account& a, const std::string& password) const {
  return equalConstantTime(a.passwordHash, sha256Hex(a.salt + password));
}

std::string GameServer::newToken() { return randomHex(20); }

// Draws ten-digit ids from the config seed and a running counter, so the same seed and the same
// series of bookings repeat the same ids. ticketIds_ holds the ids given out; when an id is
// already there, the generator is seeded anew and the loop tries again.
std::string GameServer::newTicketId() {
  std::mt19937_64 rng(config_.seed * 0x9e3779b97f4a7c15ULL + (++idCounter_));
  for (;;) {
    std::string id = std::to_string(std::uniform_int_distribution<int64_t>(1000000000LL, 9999999999LL)(rng));
    if (ticketIds_.insert(id).second) return id;
    rng.seed(rng() + (++idCounter_));
  }
}

// An unknown name and a wrong password get the same answer, so the reply does not tell which names
// exist. Only someone with the right password learns that the user is blocked.
Json GameServer::login(const Fields& f) {
  Account* found = accountByName(fieldOr(f, "username"));
  if (!found || !passwordMatches(*found, fieldOr(f, "password")))
    return refuse("login", "Invalid username or password");
  if (found->blocked) return refuse("login", "User blocked");
  // One session per user: a new login ends the earlier one.
  for (auto it = sessions_.begin(); it != sessions_.end();)
    it = it->second.uid == found->uid ? sessions_.erase(it) : std::next(it);
  std::string token = newToken();
  sessions_[token] = Session{found->uid};
  return Json{{"status", true},
              {"version", config_.replyVersion},
              {"uid", found->uid},
              {"credit", numberJson(found->credit)},
              {"api_token", token},
              {"name", found->name},
              {"stocke", found->stocke},
              {"welcome_message", found->welcomeMessage}};
}

Json GameServer::credit(Account& a) { return Json{{"status", true}, {"credit", numberJson(a.credit)}}; }

// Only the salt and the digest change. The session is left alone, so the token in use goes on
// working after the change.
Json GameServer::changePassword(Account& a, const Fields& f) {
  if (!passwordMatches(a, fieldOr(f, "old_password"))) return refuse("changepassword", "Old password is wrong");
  std::string fresh = fieldOr(f, "new_password");
  if (fresh.empty()) return refuse("changepassword", "New password is required");
  setPassword(a, fresh);
  return Json{{"status", true}, {"msg", "Password changed"}};
}

// ---------------------------------------------------------------- draws

Json GameServer::history(const GameInfo& g, int count) const {
  // Begins with d - 1, the last finished draw, and goes back, so the newest comes first and the
  // running draw's result is not given away. The three lists share their index: entry 0 of each
  // belongs to the same draw.
  Json results = Json::array(), bonuses = Json::array(), times = Json::array();
  int64_t d = currentDraw(g);
  for (int i = 1; i <= count; ++i) {
    DrawResult r = resultOf(g, d - i);
    results.push_back(r.result);
    bonuses.push_back(r.bonus);
    times.push_back(formatHourMinute(drawEnd(g, d - i)));
  }
  return Json{{"results", results}, {"bonuses", bonuses}, {"times", times}};
}

// Builds the common keys first and then adds the histories under the names the game with this id
// reads. game_play is the running draw d, while win_position is the result of d - 1, so the two
// belong to different draws.
Json GameServer::start(Account& a, const GameInfo& g) {
  Json r{{"status", true}, {"credit", numberJson(a.credit)}};
  if (g.id == "77") return r;  // the live card game takes only the balance

  int64_t d = currentDraw(g);
  DrawResult last = resultOf(g, d - 1);
  Json h = history(g, 10);
  int gone = secondsGone(g);
  r["game_play"] = d;
  r["win_position"] = last.result;
  if (g.id == "16") {
    // Fun Roulette: fixed 60-s rounds; the reply restores this user's stakes of the
    // running draw and the win of an earlier draw that was not taken yet.
    std::vector<double> stakes(rouletteBoard().size(), 0);
    double total = 0;
    for (const auto& t : tickets_) {
      if (t.uid != a.uid || t.gameId != g.id || t.draw != d || t.cancelled) continue;
      // Several tickets on one draw add up slot by slot into one board. The loop relies on each
      // ticket having at least as many stakes as rouletteBoard() has positions; bet() checks
      // tickets against the game's own board, so the two sizes must agree.
      for (size_t i = 0; i < stakes.size(); ++i) stakes[i] += t.stakes[i];
      total += t.total;
    }
    r["roulette_time"] = gone;
    r["roulette_total_bet"] = numberJson(total);
    r["roulette_won_amount"] = numberJson(pendingWin(a, g));
    r["bot_rotation_value"] = wheelAngle(last.result);
    r["roulette_history"] = h["results"];
    for (size_t i = 0; i < stakes.size(); ++i) r[rouletteStakeKey(rouletteBoard()[i])] = numberJson(stakes[i]);
    return r;
  }
  r["game_time"] = drawSeconds(g);
  r["next_draw"] = formatDateTime(drawEnd(g, d));
  if (g.id == "85") {
    r["fortune_time"] = gone;
    r["fortune_history"] = h["results"];
  } else {
    r["time"] = gone;
  }
  if (g.id == "85" || g.id == "86" || g.id == "87") {
    // 85 already has the same list as fortune_history.
    if (g.id != "85") r["history"] = h["results"];
    r["bonus_history"] = h["bonuses"];
    r["time_history"] = h["times"];
  } else if (g.id == "88" || g.id == "40" || g.id == "42") {
    r.update(digitHistories(g, h));
  } else if (g.id == "96") {
    r["history"] = h["results"];
    r["times"] = h["times"];
    r["history_bonus"] = h["bonuses"];
  } else if (g.id == "37" || g.id == "95") {
    r["history"] = h["results"];
    r["history_bonus"] = h["bonuses"];
    r["history_time"] = h["times"];
    if (g.id == "37") r["bonus"] = last.bonus;
  }
  return r;
}

// Places a result on a wheel of 38 equal steps, in whole degrees. Multiplying before dividing
// keeps the precision: 10 gives 3600 / 38 = 94, and 37 gives 350. win() calls this for every timed
// game, so larger results occur, and the modulo brings them back into one turn: 999 gives 9464,
// which becomes 104.
int GameServer::wheelAngle(int result) const { return (result * 360 / 38) % 360; }

// Cuts each result into the digits the boards are played on. For 88, a result of 47 gives andar 7
// and bahar 4. For the other games, 347 gives 7 as single, 47 as double and 347 as triple. These
// are numbers, so 305 gives the double 5 and not "05".
Json GameServer::digitHistories(const GameInfo& g, const Json& h) const {
  Json r = Json::object();
  if (g.id == "88") {
    Json andar = Json::array(), bahar = Json::array();
    for (const auto& v : h["results"]) {
      andar.push_back(v.get<int>() % 10);
      bahar.push_back(v.get<int>() / 10);
    }
    r["double_history_andar"] = andar;
    r["double_history_bahar"] = bahar;
    r["double_history"] = h["results"];
  } else {
    Json singles = Json::array(), doubles = Json::array();
    for (const auto& v : h["results"]) {
      singles.push_back(v.get<int>() % 10);
      doubles.push_back(v.get<int>() % 100);
    }
    r["tripple_history_singles"] = singles;
    r["tripple_history_doubles"] = doubles;
    r["tripple_history_tripples"] = h["results"];
  }
  r["bonus_history"] = h["bonuses"];
  r["time_history"] = h["times"];
  return r;
}

Json GameServer::init(Account& a, const GameInfo& g) {
  // Game 77 counts hands, not draws. Between two hands this is already the coming hand, whose
  // stakes are taken once it runs.
  int64_t play = g.id == "77" ? cardHand().number : currentDraw(g);
  return Json{{"status", true}, {"credit", numberJson(a.credit)}, {"user_id", a.uid}, {"play_id", play}};
}

// ---------------------------------------------------------------- live card game

GameServer::CardHand GameServer::cardHand() const {
  // A hand fills the first kCardHandSeconds of a cycle, and the cycle is at least 10 seconds
  // longer, so a pause always follows. If a hand took 60 s and the cycle 70 s, second 145 would be
  // 5 s into hand 2 with 55 s left. Second 205 would be in the pause, so hand 3, starting at 210,
  // is returned as not running.
  const GameInfo& g = *findGame("77");
  int cycle = std::max(drawSeconds(g), kCardHandSeconds + 10);
  int64_t now = nowSeconds();
  CardHand h;
  h.number = now / cycle;
  h.start = h.number * cycle;
  int64_t gone = now - h.start;
  h.running = gone < kCardHandSeconds;
  h.secondsLeft = h.running ? static_cast<int>(kCardHandSeconds - gone) : 0;
  if (!h.running) {  // between hands: the coming one
    h.number += 1;
    h.start += cycle;
  }
  return h;
}

// The deal follows from the seed, the hand number and a forced house card if there is one, so it
// is worked out again wherever it is needed instead of being stored. The house card leaves the
// deck and the others are dealt until one has its rank. Three such cards remain in the deck, so a
// side is always found.
GameServer::CardDeal GameServer::cardDeal(int64_t hand) const {
  const GameInfo& g = *findGame("77");
  CardDeal d;
  d.houseCard = resultOf(g, hand).result + 1;
  std::vector<int> deck;
  for (int n = 1; n <= 52; ++n)
    if (n != d.houseCard) deck.push_back(n);
  std::mt19937_64 rng(config_.seed ^ (static_cast<uint64_t>(hand) * 0x9e3779b97f4a7c15ULL) ^ 0xabULL);
  std::shuffle(deck.begin(), deck.end(), rng);
  for (size_t i = 0; i < deck.size(); ++i) {
    d.cards.push_back(deck[i]);
    // Cards of one rank leave the same remainder: 5, 18, 31 and 44 all give 5. A match on the
    // third card has i = 2, which is even, so bahar wins.
    if (deck[i] % 13 == d.houseCard % 13) {
      d.side = i % 2 == 0 ? "bahar" : "andar";  // the first card goes to bahar
      break;
    }
  }
  return d;
}

// The factors include the stake, because book() has already taken it from the balance. Card 18 has
// suit 17 / 13 = 1 and rank 5, so slots 14, 17, 4 and 19 win, and slot 22 or 23 for the side.
// stakes must hold 24 values, which cardStakes() checks.
double GameServer::cardPayout(const std::vector<double>& stakes, int houseCard, const std::string& side) {
  // Wire order: ranks 1-13, hearts, diamonds, spades, clubs, red, black, small, 7, big, andar, bahar.
  int suit = (houseCard - 1) / 13;  // 0 hearts, 1 diamonds, 2 spades, 3 clubs
  // Cards 13, 26, 39 and 52 leave 0 and stand for rank 13.
  int rank = houseCard % 13 == 0 ? 13 : houseCard % 13;
  double win = 0;
  win += stakes[13 + suit] * 3.75;
  win += stakes[suit < 2 ? 17 : 18] * 1.95;
  win += stakes[rank - 1] * 12;
  if (rank <= 6) win += stakes[19] * 2;
  else if (rank == 7) win += stakes[20] * 12;
  else win += stakes[21] * 2;
  win += stakes[side == "andar" ? 22 : 23] * 1.95;
  return win;
}

Json GameServer::cardHistory() const {
  Json cards = Json::array(), sides = Json::array();
  CardHand h = cardHand();
  int64_t lastDone = h.number - 1;  // the running (or coming) hand's predecessor
  // Five hands, each dealt again: with hand 20 running these are 15 to 19.
  for (int64_t k = lastDone - 4; k <= lastDone; ++k) {  // oldest first
    CardDeal d = cardDeal(k);
    cards.push_back(d.houseCard);
    sides.push_back(d.side == "andar" ? 1 : 0);
  }
  return Json{{"history", cards}, {"abhistory", sides}};
}

Json GameServer::cardStartMessage() const {
  Json h = cardHistory();
  return Json{{"message", "Start_game"}, {"history", h["history"]}, {"abhistory", h["abhistory"]}};
}

// Ties a card game connection to a user. The message must carry a live session token and the same
// user's id; on success uid is set, and on any failure it keeps its value and nullopt is returned.
// cardStakes() and cardResult() take that uid without looking at a token again, so this check has
// to come before them.
std::optional<Json> GameServer::cardGreeting(const Json& message, int64_t& uid) {
  if (!message.is_object() || message.value("action", std::string()) != "Initial_start") return std::nullopt;
  auto token = message.find("api");
  if (token == message.end() || !token->is_string()) return std::nullopt;
  auto session = sessions_.find(token->get<std::string>());
  if (session == sessions_.end()) return std::nullopt;
  auto claimed = message.contains("user_id") ? numberOf(message["user_id"]) : std::nullopt;
  if (!claimed || static_cast<int64_t>(*claimed) != session->second.uid) return std::nullopt;
  Account* a = accountByUid(session->second.uid);
  if (!a || a->blocked || blockedGames_.count("77")) return std::nullopt;
  uid = a->uid;
  Json h = cardHistory();
  CardHand hand = cardHand();
  return Json{{"message", "Initial_start"}, {"time", hand.running ? hand.secondsLeft : 0},
              {"history", h["history"]}, {"abhistory", h["abhistory"]}};
}

// Here nullopt means that there is nothing to answer, because the stakes were booked or the board
// was empty; a refusal sends bet_failed. All checks stand before book(), so a refused message
// changes neither the balance nor the tickets.
std::optional<Json> GameServer::cardStakes(int64_t uid, const Json& message) {
  const Json failed{{"message", "bet_failed"}};
  Account* a = accountByUid(uid);
  if (!a || a->blocked) return failed;
  CardHand hand = cardHand();
  auto play = message.contains("uniqid") ? numberOf(message["uniqid"]) : std::nullopt;
  int64_t msLeft = (hand.start + kCardHandSeconds) * 1000 - clock_();
  // Stakes count for the running hand until 3 s before its end (the terminal sends them at 5 s).
  if (!hand.running || !play || static_cast<int64_t>(*play) != hand.number || msLeft <= 3000) return failed;
  const Json& details = message.contains("play_details") ? message["play_details"] : Json();
  if (!details.is_array() || details.size() != 24) return failed;
  std::vector<double> stakes;
  double total = 0;
  for (const auto& v : details) {
    auto n = stakeOf(v);
    if (!n) return failed;
    stakes.push_back(*n);
    total += *n;
  }
  for (const auto& t : tickets_)
    if (t.uid == uid && t.gameId == "77" && t.draw == hand.number) return failed;  // one stake message a hand
  if (total > a->credit) return failed;
  if (total == 0) return std::nullopt;  // an empty board: nothing to book
  Ticket t;
  t.gameId = "77";
  t.draw = hand.number;
  t.stakes = stakes;
  t.total = total;
  t.drawTime = hand.start + kCardHandSeconds;
  t.printStat = 2;
  book(*a, std::move(t));
  return std::nullopt;
}

// The first call for a hand settles and credits the ticket, and later calls only add up what is
// stored, so settle() and another caller can both ask without paying twice. There is no check of
// the time here, so the caller must wait until the hand is decided. A user without stakes still
// gets the deal, with amounts of 0.
Json GameServer::cardResult(int64_t uid, int64_t hand) {
  CardDeal d = cardDeal(hand);
  double won = 0, staked = 0;
  for (auto& t : tickets_) {
    if (t.uid != uid || t.gameId != "77" || t.draw != hand) continue;
    staked += t.total;
    if (!t.settled) {
      t.settled = true;
      // Stored as the code from 0 to 51 that resultOf() uses for this game, one below the card
      // number.
      t.result = {d.houseCard - 1, 1};
      t.win = cardPayout(t.stakes, d.houseCard, d.side);
      if (t.win > 0)
        if (Account* a = accountByUid(uid)) a->credit += t.win;
      t.claimed = t.win > 0;
    }
    won += t.win;
  }
  return Json{{"message", "win_values"}, {"win_amount", won}, {"winning_side", d.side},
              {"winning_card_no", d.houseCard}, {"distributing_cards", d.cards}, {"total_bet", numberJson(staked)}};
}

Json GameServer::time(const GameInfo& g) { return Json{{"status", true}, {"seconds", secondsGone(g)}}; }

Json GameServer::win(Account& a, const GameInfo& g) {
  int64_t d = currentDraw(g);
  // The announced close counts here without the grace that bettingOpen() allows, so a late bet can
  // still be taken while this already answers "wait".
  int64_t msLeft = drawEnd(g, d) * 1000 - clock_();
  // While the current draw is closed for betting its result is being drawn: ask again.
  if (msLeft <= static_cast<int64_t>(g.closeSeconds) * 1000) return Json{{"status", "wait"}};
  // The reply is about the last finished draw. api() has called settle() before this, so the wins
  // of its tickets are already filled in.
  int64_t drawn = d - 1;
  DrawResult r = resultOf(g, drawn);
  double won = 0;
  std::map<std::string, double> shares;  // each list's share of the win, for boards sent as lists
  // Each key starts at 0 so that the reply has it even when the user holds no ticket.
  for (const auto& key : g.winKeys) shares[key] = 0;
  for (const auto& t : tickets_) {
    if (t.uid != a.uid || t.gameId != g.id || t.draw != drawn || t.cancelled) continue;
    won += t.win;
    size_t at = 0;
    for (size_t i = 0; i < g.lists.size(); ++i) {
      size_t next = at + g.lists[i].second;
      // The ticket stores only its whole win, so each list's share is worked out again over its
      // own slots. winKeys needs an entry for each list; where two lists have the same key, their
      // shares meet in one sum.
      shares[g.winKeys[i]] += payout(g, t.stakes, r, at, next);
      at = next;
    }
  }
  Json h = history(g, 10);
  // One reply for every timed game: each game reads its own keys of it.
  Json reply{{"status", true},
              {"credit", numberJson(a.credit)},
              {"winNumber", r.result},
              {"fortune_finalposition", r.result},
              {"joker_finalposition", r.result},
              {"ace_finalposition", r.result},
              {"game_play", d},
              {"next_draw", formatDateTime(drawEnd(g, d))},
              {"double_bonus", r.bonus},
              {"bonus", r.bonus},
              {"winAmount", numberJson(won)},
              {"won", numberJson(won)},
              {"history", h["results"]},
              {"bonus_history", h["bonuses"]},
              {"double_bonus_history", h["bonuses"]},
              {"history_bonus", h["bonuses"]},
              {"time_history", h["times"]},
              {"history_time", h["times"]},
              {"times", h["times"]},
              {"roulette_bot_rotation", wheelAngle(r.result)}};
  if (!g.lists.empty()) {
    reply.update(digitHistories(g, h));
    for (const auto& [key, share] : shares) reply[key] = numberJson(share);
  }
  return reply;
}

// ---------------------------------------------------------------- tickets

Json GameServer::bet(Account& a, const GameInfo& g, const Fields& f) {
  // A game without a board takes no tickets. All checks stand before book(), so a refused bet
  // changes nothing. They go from the form of the board to print_stat, the minimum, the clock and
  // the balance, and the first that fails gives the message.
  if (g.boardSize() == 0) return refuse("bet", "Game not available");
  // The stakes: one JSON list in bet_values, or the game's comma-joined lists in turn.
  std::vector<Json> values;
  if (g.lists.empty()) {
    // With exceptions turned off, unreadable text parses to a discarded value, which is_array()
    // then refuses like any other non-list.
    Json list = Json::parse(fieldOr(f, "bet_values"), nullptr, false);
    if (!list.is_array()) return refuse("bet", "Invalid bet");
    values.assign(list.begin(), list.end());
  } else {
    for (const auto& [field, count] : g.lists) {
      auto it = f.find(field);
      if (it == f.end()) return refuse("bet", "Invalid bet");
      size_t before = values.size();
      std::string text = it->second;
      size_t start = 0;
      // Empty pieces are kept: "5,,10" gives "5", "" and "10", so a gap cannot move later stakes
      // to another slot.
      for (;;) {
        size_t comma = text.find(',', start);
        values.push_back(Json(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      // Each list is held to its own length. Checking only the sum would let one short and one
      // long list pass together, with stakes landing on the wrong slots.
      if (values.size() - before != count) return refuse("bet", "Invalid bet");
    }
  }
  if (values.size() != g.boardSize()) return refuse("bet", "Invalid bet");
  std::vector<double> stakes;
  double total = 0;
  for (const auto& v : values) {
    auto n = stakeOf(v);
    if (!n) return refuse("bet", "Invalid bet");
    // One stake is pushed in each round, so stakes.size() is the slot of the value at hand.
    if (*n > 0 && g.positions[stakes.size()].empty()) return refuse("bet", "Invalid bet");
    stakes.push_back(*n);
    total += *n;
  }
  std::string ps = fieldOr(f, "print_stat");
  if (g.id == "16" && !f.count("print_stat")) ps = "1";  // Fun Roulette's wins wait for its take
  if (ps != "1" && ps != "2") return refuse("bet", "Invalid bet");
  if (total < g.minTotal) return refuse("bet", "Bet must be " + std::to_string(g.minTotal) + " or more");
  // The draw number is read once and used for the check, the ticket and its end time, so all three
  // speak of the same draw even if the clock moves on in between.
  int64_t d = currentDraw(g);
  if (!bettingOpen(g, d)) return refuse("bet", "Betting closed");
  if (total > a.credit) return refuse("bet", "Insufficient balance");

  Ticket fresh;
  fresh.gameId = g.id;
  fresh.draw = d;
  fresh.stakes = stakes;
  fresh.total = total;
  fresh.drawTime = drawEnd(g, d);
  fresh.printStat = ps == "2" ? 2 : 1;
  const Ticket& t = book(a, std::move(fresh));
  Json reply{{"status", true},
              {"unique_id", t.id},
              {"play_details", stakesJson(t.stakes)},
              {"bet_details", stakesJson(t.stakes)},
              {"draw_time", formatDateTime(t.drawTime)},
              {"bet_time", formatDateTime(t.betTime)},
              {"total_bet", numberJson(t.total)},
              {"game_play", t.draw},
              {"credit", numberJson(a.credit)}};
  addListKeys(reply, g, t.stakes);
  return reply;
}

// The one place where a stake is taken from a balance. It checks nothing, so the caller must have
// checked the board, the time and the credit. It fills in the id, the user and the bet time, and
// the caller sets the rest. Use the returned reference before tickets_ changes again.
const Ticket& GameServer::book(Account& a, Ticket t) {
  t.id = newTicketId();
  t.uid = a.uid;
  t.betTime = nowSeconds();
  a.credit -= t.total;
  tickets_.push_back(std::move(t));
  return tickets_.back();
}

// A ticket of another user or another game gives nullptr just as an unknown id does, so all of
// these are answered with "Invalid Ticket ID".
Ticket* GameServer::ownTicket(const Account& a, const GameInfo& g, const std::string& id) {
  for (auto& t : tickets_)
    if (t.id == id) return t.uid == a.uid && t.gameId == g.id ? &t : nullptr;
  return nullptr;
}

namespace {
// A drawn ticket of the user in the game whose win has not been taken.
bool winWaits(const Ticket& t, const Account& a, const GameInfo& g) {
  // Losing tickets pass too, with a win of 0. That does no harm to a sum, but a caller that counts
  // or marks tickets has to look at win itself.
  return t.uid == a.uid && t.gameId == g.id && t.settled && !t.cancelled && !t.claimed;
}
}  // namespace

double GameServer::pendingWin(const Account& a, const GameInfo& g) const {
  double won = 0;
  for (const auto& t : tickets_)
    if (winWaits(t, a, g)) won += t.win;
  return won;
}

// Marks each ticket as claimed and credits the sum once at the end, so a second call finds nothing
// and returns a count of 0. Tickets with print_stat 2 do not turn up here, because settle() marked
// them when it paid them.
GameServer::Claimed GameServer::claimWaitingWins(Account& a, const GameInfo& g) {
  Claimed c;
  for (auto& t : tickets_) {
    if (!winWaits(t, a, g) || t.win <= 0) continue;
    t.claimed = true;
    t.claimTime = nowSeconds();
    c.total += t.win;
    ++c.count;
  }
  a.credit += c.total;
  return c;
}

Json GameServer::take(Account& a, const GameInfo& g, const Fields& f) {
  if (g.id == "16") {
    // Fun Roulette takes its waiting win as a whole, without a ticket id.
    double won = claimWaitingWins(a, g).total;
    if (won <= 0) return refuse("take", "No Win To Take");
    // winNumber is the result of the last finished draw. The win may come from earlier draws,
    // since everything that was waiting is taken together.
    int64_t d = currentDraw(g);
    Json h = history(g, 10);
    return Json{{"status", true}, {"balance", numberJson(a.credit)}, {"credit", numberJson(a.credit)},
                {"game_play", d}, {"winNumber", resultOf(g, d - 1).result}, {"history", h["results"]},
                {"total_won", numberJson(won)}};
  }
  Ticket* t = ownTicket(a, g, fieldOr(f, "unique_id"));
  if (!t) return refuse("take", "Invalid Ticket ID");
  if (t->cancelled) return refuse("take", "Ticket Cancelled");
  // win means something only once the ticket is settled, so this check comes before the next one.
  // Otherwise a ticket of the running draw would be told that it has no win.
  if (!t->settled) return refuse("take", "Result Not Declared");
  if (t->win <= 0) return refuse("take", "No Win On This Ticket");
  // This also stops a ticket that settle() has already paid by itself, not just a second take.
  if (t->claimed) return refuse("take", "Already Claimed");
  t->claimed = true;
  t->claimTime = nowSeconds();
  a.credit += t->win;
  return Json{{"status", true},
              {"balance", numberJson(a.credit)},
              {"credit", numberJson(a.credit)},
              {"game_play", t->draw},
              {"unique_id", t->id},
              {"total_won", numberJson(t->win)},
              {"draw_time", formatDateTime(t->drawTime)},
              {"bet_time", formatDateTime(t->betTime)}};
}

Json GameServer::claimAll(Account& a, const GameInfo& g) {
  Claimed c = claimWaitingWins(a, g);
  if (c.count == 0) return refuse("claimall", "No Unclaimed Winning Ticket");
  return Json{{"status", true}, {"credit", numberJson(a.credit)}, {"claimed", c.count},
              {"total_won", numberJson(c.total)}};
}

Json GameServer::cancelBet(Account& a, const GameInfo& g, const Fields& f) {
  Ticket* t = ownTicket(a, g, fieldOr(f, "unique_id"));
  if (!t) return refuse("cancelbet", "Invalid Ticket ID");
  if (t->cancelled) return refuse("cancelbet", "Ticket Already Cancelled");
  // A ticket can be cancelled only while its own draw still takes bets, with the same grace as a
  // bet, and then the full stake goes back.
  if (t->settled || t->draw != currentDraw(g) || !bettingOpen(g, t->draw))
    return refuse("cancelbet", "Betting closed");
  t->cancelled = true;
  t->cancelTime = nowSeconds();
  a.credit += t->total;
  return Json{{"status", true},
              {"balance", numberJson(a.credit)},
              {"credit", numberJson(a.credit)},
              {"unique_id", t->id},
              {"draw_time", formatDateTime(t->drawTime)},
              {"cancel_time", formatDateTime(t->cancelTime)},
              {"ticket_time", formatDateTime(t->betTime)},
              {"total_bet", numberJson(t->total)}};
}

Json GameServer::reprint(Account& a, const GameInfo& g, const Fields& f) {
  // Changes nothing and works before and after the draw. The stakes are sent under two names, as
  // in bet(), but the second one is bet_values here and bet_details there.
  Ticket* t = ownTicket(a, g, fieldOr(f, "unique_id"));
  if (!t) return refuse("reprint", "Invalid Ticket ID");
  if (t->cancelled) return refuse("reprint", "Ticket Cancelled");
  Json reply{{"status", true},
              {"unique_id", t->id},
              {"play_details", stakesJson(t->stakes)},
              {"bet_values", stakesJson(t->stakes)},
              {"draw_time", formatDateTime(t->drawTime)},
              {"bet_time", formatDateTime(t->betTime)},
              {"total_bet", numberJson(t->total)},
              {"game_play", t->draw}};
  addListKeys(reply, g, t->stakes, g.reprintKeys);
  return reply;
}

// ---------------------------------------------------------------- lists

Json GameServer::drawTimes(const GameInfo& g, const Fields& f) {
  auto day = parseDay(fieldOr(f, "dt"));
  if (!day) return refuse("drawtime", "No data found");
  int64_t dayEnd = startOfNextDay(*day);
  int L = drawSeconds(g);
  int64_t now = nowSeconds();
  int64_t current = currentDraw(g);
  Json data = Json::array();
  // The draws that end within the day, the latest first; the open draw without its result.
  int64_t last = std::min(current, (dayEnd - 1) / L - 1);
  // Draw d ends at (d + 1) * L, so the last one to end before dayEnd is (dayEnd - 1) / L - 1. With
  // L = 90 and dayEnd = 1000 that is 11 - 1 = 10, which ends at 990. A draw ending exactly at
  // midnight counts for the day that begins then.
  for (int64_t d = last; d >= 0 && drawEnd(g, d) >= *day; --d) {
    if (drawEnd(g, d) <= now) {
      DrawResult r = resultOf(g, d);
      data.push_back({{"drawtime", formatDateTime(drawEnd(g, d))}, {"result", std::to_string(r.result)},
                      {"double_bonus", std::to_string(r.bonus)}});
    } else {
      data.push_back({{"drawtime", formatDateTime(drawEnd(g, d))}, {"result", ""}, {"double_bonus", ""}});
    }
  }
  if (data.empty()) return refuse("drawtime", "No data found");
  return Json{{"status", true}, {"data", data}};
}

// Picks tickets by the time of the bet, not of the draw, from the start of dt1 to the end of dt2,
// and lists the latest booking first. Cancelled tickets stay in the list with a win of 0.
Json GameServer::gameSummary(Account& a, const GameInfo& g, const Fields& f) {
  auto from = parseDay(fieldOr(f, "dt1"));
  auto to = parseDay(fieldOr(f, "dt2"));
  if (!from || !to) return refuse("gamesummary", "No data found");
  int64_t toEnd = startOfNextDay(*to);
  Json ids = Json::array(), plays = Json::array(), play = Json::array(), wins = Json::array(),
       claims = Json::array(), results = Json::array(), bonuses = Json::array(), drawTimes = Json::array(),
       ticketTimes = Json::array(), records = Json::array();
  // A time's text is worked out once for all the tickets that share it.
  std::map<int64_t, Json> timeTexts;
  // Returning a reference is sound because a std::map does not move its entries when others are
  // added.
  auto timeText = [&](int64_t at) -> const Json& {
    auto found = timeTexts.find(at);
    if (found == timeTexts.end()) found = timeTexts.emplace(at, formatDateTime(at)).first;
    return found->second;
  };
  const int64_t now = nowSeconds();
  for (auto it = tickets_.rbegin(); it != tickets_.rend(); ++it) {
    const Ticket& t = *it;
    if (t.uid != a.uid || t.gameId != g.id || t.betTime < *from || t.betTime >= toEnd) continue;
    // resultOf() can tell the result of a draw that is still running, so this flag decides whether
    // result and bonus are sent or left empty.
    bool drawn = t.drawTime <= now;
    const DrawResult r = resultOf(g, t.draw);
    Json record = Json::object();
    // fields leads into record, so record may be moved into records only after the last key is in
    // place.
    auto& fields = record.get_ref<Json::object_t&>();
    auto both = [&](Json& list, const char* key, Json value) {
      // The list gets a copy and the record takes the value itself, so the move has to come
      // second.
      list.push_back(value);
      fields.emplace(key, std::move(value));
    };
    both(ids, "game_id", Json(t.id));
    both(plays, "game_play", Json(t.draw));
    both(play, "play", numberJson(t.total));
    both(wins, "win", numberJson(t.cancelled ? 0 : t.win));
    both(claims, "claim", Json(t.cancelled ? "Cancelled" : t.claimed ? "Yes" : "No"));
    both(results, "result", Json(drawn ? std::to_string(r.result) : std::string()));
    // A record has the multiplier as both bonus and double_bonus, while the parallel lists have
    // only double_bonus.
    Json bonus = drawn ? std::to_string(r.bonus) : std::string();
    fields.emplace("bonus", bonus);
    both(bonuses, "double_bonus", std::move(bonus));
    both(drawTimes, "draw_time", timeText(t.drawTime));
    both(ticketTimes, "ticket_time", timeText(t.betTime));
    records.push_back(std::move(record));
  }
  if (ids.empty()) return refuse("gamesummary", "No data found");
  // The tickets twice: as parallel lists (the 0-9 wheel game reads those) and
  // as a data list of one record per ticket (the other games).
  Json reply = Json::object();
  reply["status"] = true;
  const std::pair<const char*, Json*> lists[] = {
      {"game_id", &ids},   {"game_play", &plays},       {"play", &play},         {"win", &wins},
      {"claim", &claims},  {"result", &results},        {"double_bonus", &bonuses}, {"draw_time", &drawTimes},
      {"ticket_time", &ticketTimes}, {"data", &records}};
  // The table holds pointers so that each list can be moved into the reply instead of copied.
  for (const auto& [key, list] : lists) reply[key] = std::move(*list);
  return reply;
}

Json GameServer::report(Account& a, const GameInfo& g, const Fields& f) {
  auto from = parseDay(fieldOr(f, "dt1"));
  auto to = parseDay(fieldOr(f, "dt2"));
  // A range without tickets is not refused here: unlike gamesummary, it gives a report of zeros.
  if (!from || !to || *to < *from) return refuse("report", "No data found");
  int64_t toEnd = startOfNextDay(*to);
  double sale = 0, won = 0;
  for (const auto& t : tickets_) {
    if (t.uid != a.uid || t.gameId != g.id || t.cancelled || t.betTime < *from || t.betTime >= toEnd) continue;
    // Tickets whose draw is still running count in the sale although their win is not known yet,
    // so the figures for today can change later.
    sale += t.total;
    won += t.win;
  }
  // The product is the commission in hundredths of a point, so rounding it before the division
  // leaves two decimals: 333 points at 2.5 percent give 832.5, rounded to 833, which makes 8.33.
  // With wins of 100, ntp_point is then 333 - 100 - 8.33 = 224.67. It falls below 0 when wins and
  // commission exceed the sale.
  double commission = std::round(sale * a.commissionPercent) / 100.0;
  return Json{{"status", true},
              {"from", formatDate(*from)},
              {"to", formatDate(*to)},
              {"sale_point", numberJson(sale)},
              {"win_point", numberJson(won)},
              {"commi_point", numberJson(commission)},
              {"ntp_point", numberJson(sale - won - commission)}};
}

// ---------------------------------------------------------------- admin

Json GameServer::ledgerJson() const {
  // Shows the accounts and tickets of all users, but no tokens or password digests.
  Json accounts = Json::array();
  for (const auto& a : accounts_)
    accounts.push_back({{"uid", a.uid}, {"username", a.username}, {"credit", numberJson(a.credit)},
                        {"blocked", a.blocked}});
  Json tickets = Json::array();
  for (const auto& t : tickets_) {
    Json j{{"unique_id", t.id},     {"uid", t.uid},         {"game_id", t.gameId},
           {"draw", t.draw},        {"stakes", stakesJson(t.stakes)}, {"total", numberJson(t.total)},
           {"print_stat", t.printStat}, {"cancelled", t.cancelled}, {"settled", t.settled},
           {"win", numberJson(t.win)}, {"claimed", t.claimed},
           {"bet_time", formatDateTime(t.betTime)}, {"draw_time", formatDateTime(t.drawTime)}};
    // Left out until the draw is settled, because the default result of 0 would look like a drawn
    // one.
    if (t.settled) j["result"] = {{"result", t.result.result}, {"bonus", t.result.bonus}};
    tickets.push_back(j);
  }
  Json games = Json::object();
  for (const auto& g : gameTable()) {
    // A live game has no timed draw, so game 77 is added after the loop with its hand instead.
    if (g.live) continue;
    games[g.id] = {{"draw", currentDraw(g)}, {"seconds_gone", secondsGone(g)}, {"draw_seconds", drawSeconds(g)}};
  }
  CardHand hand = cardHand();
  games["77"] = {{"hand", hand.number}, {"running", hand.running}, {"seconds_left", hand.secondsLeft}};
  return Json{{"accounts", accounts}, {"tickets", tickets}, {"games", games}, {"scripts", faults_.describe()}};
}

// Brings back the balances, passwords and blocks of the start, and ends all sessions, so users
// have to log in again. drawn_ can stay, because it holds only seeded results, which would come
// out the same. idCounter_ also runs on, so ticket ids do not start over.
void GameServer::reset() {
  accounts_ = initialAccounts_;
  sessions_.clear();
  tickets_.clear();
  ticketIds_.clear();
  forced_.clear();
  blockedGames_.clear();
  faults_.clear();
}

Reply GameServer::admin(const std::string& op, const Request& request) {
  settle();
  if (op == "ledger") return jsonReply(ledgerJson());
  if (op == "reset") {
    reset();
    return jsonReply(Json{{"status", true}});
  }
  // An empty body counts as {}, so the operation itself can say what is missing. Unreadable text
  // gives a discarded value, which the check for an object turns into a 400.
  Json body = Json::parse(request.body.empty() ? std::string("{}") : request.body, nullptr, false);
  auto bad = [](const std::string& why) {
    Reply r = jsonReply(Json{{"status", false}, {"error", why}});
    r.httpStatus = 400;
    return r;
  };
  if (!body.is_object()) return bad("the body must be a JSON object");
  // value() and get() throw when a field has the wrong type. The catch at the end turns that into
  // a 400 with the exception's text, so a bad request does not end the server.
  try {
    if (op == "script") {
      std::string target = body.value("op", std::string());
      if (target != "*" && !isKnownOperation(target)) return bad("unknown operation: " + target);
      faults_.add(target, body.value("replies", Json::array()));
      return jsonReply(Json{{"status", true}, {"scripts", faults_.describe()}});
    }
    if (op == "result") {
      const GameInfo* g = findGame(body.value("game_id", std::string()));
      if (g && g->id == "77") {
        // The live card game: the house card 1-52 of the running (or coming) hand.
        CardHand h = cardHand();
        int64_t hand = body.contains("draw") ? body["draw"].get<int64_t>() : h.number;
        int card = body.value("result", 0);
        if (card < 1 || card > 52) return bad("the house card must be 1 to 52");
        // This is the same limit of 3 seconds as in cardStakes() and settle(). After it the hand
        // may already be paid, and a new house card would no longer match those payments.
        if (hand < h.number || (hand == h.number && h.running && h.secondsLeft <= 3))
          return bad("that hand has already been dealt");
        // cardDeal() adds the 1 back when it reads this result.
        forced_[{g->id, hand}] = DrawResult{card - 1, 1};
        return jsonReply(Json{{"status", true}, {"draw", hand}});
      }
      if (!g || g->live) return bad("unknown timed game");
      int64_t draw = body.contains("draw") ? body["draw"].get<int64_t>() : currentDraw(*g);
      // Until its last second a draw can be forced, even after betting has closed. Later its
      // tickets hold their own copy of the result, and the histories would then disagree with
      // them.
      if (drawEnd(*g, draw) <= nowSeconds()) return bad("that draw has already been drawn");
      DrawResult r{body.value("result", -1), body.value("bonus", 1)};
      if (std::find(g->outcomes.begin(), g->outcomes.end(), r.result) == g->outcomes.end())
        return bad("not a result of this game");
      if (r.bonus < 1 || r.bonus > 10) return bad("the bonus must be 1 to 10");
      forced_[{g->id, draw}] = r;
      return jsonReply(Json{{"status", true}, {"draw", draw}});
    }
    if (op == "block") {
      // A block does not end the user's session. Its requests are refused while the block lasts,
      // and the same token works again once blocked is sent as false.
      bool blocked = body.value("blocked", true);
      if (body.contains("username")) {
        Account* a = accountByName(body["username"].get<std::string>());
        if (!a) return bad("no such user");
        a->blocked = blocked;
        return jsonReply(Json{{"status", true}});
      }
      if (body.contains("game_id")) {
        std::string id = body["game_id"].get<std::string>();
        if (!findGame(id)) return bad("no such game");
        if (blocked) blockedGames_.insert(id);
        else blockedGames_.erase(id);
        return jsonReply(Json{{"status", true}});
      }
      return bad("name a username or a game_id");
    }
    if (op == "credit") {
      Account* a = accountByName(body.value("username", std::string()));
      if (!a) return bad("no such user");
      auto c = numberOf(body.value("credit", Json()));
      if (!c || *c < 0) return bad("credit must be a number of 0 or more");
      // Replaces the balance and does not add to it.
      a->credit = *c;
      return jsonReply(Json{{"status", true}});
    }
  } catch (const std::exception& e) {
    return bad(e.what());
  }
  return textReply(404, "text/plain", "unknown admin route\n");
}

// ---------------------------------------------------------------- pages and log

std::string GameServer::resultHistoryPage(const Fields& query) const {
  // Lists the last 20 finished draws of each timed game, or only of the one named in game_id. The
  // id of a live game gives a page without a table, since such games are passed over, and an
  // unknown id gets a line saying so.
  std::string wanted = query.count("game_id") ? query.at("game_id") : std::string();
  std::string html =
      "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Result history</title></head><body>\n"
      "<h1>Result history</h1>\n";
  for (const auto& g : gameTable()) {
    if (g.live || (!wanted.empty() && wanted != g.id)) continue;
    html += "<h2>" + escapeHtml(g.name) + "</h2>\n<table border=\"1\"><tr><th>Draw</th><th>Draw Time</th>"
            "<th>Result</th><th>Bonus</th></tr>\n";
    int64_t d = currentDraw(g);
    for (int i = 1; i <= 20; ++i) {
      DrawResult r = resultOf(g, d - i);
      html += "<tr><td>" + std::to_string(d - i) + "</td><td>" + escapeHtml(formatDateTime(drawEnd(g, d - i))) +
              "</td><td>" + std::to_string(r.result) + "</td><td>" + std::to_string(r.bonus) + "x</td></tr>\n";
    }
    html += "</table>\n";
  }
  // The id comes straight from the query, so it is escaped to appear as text.
  if (!wanted.empty() && !findGame(wanted)) html += "<p>Unknown game " + escapeHtml(wanted) + "</p>\n";
  html += "</body></html>\n";
  return html;
}

// The query, the fields and a JSON reply are masked first, because they can carry passwords and
// tokens: a login reply holds api_token, for example. A reply without JSON is logged as its first
// 200 characters. The note tells which scripted fault shaped the reply.
Json GameServer::logEntry(const Request& request, const Reply& reply) const {
  Fields query = maskSecrets(request.query);
  Json entry{{"time", formatDateTime(nowSeconds())},
             {"path", request.path},
             {"query", query},
             {"fields", maskSecrets(request.fields)},
             {"http_status", reply.httpStatus}};
  if (reply.json) entry["reply"] = maskSecrets(*reply.json);
  else entry["reply_text"] = reply.body.substr(0, 200);
  if (!reply.note.empty()) entry["fault"] = reply.note;
  if (reply.drop) entry["dropped"] = true;
  return entry;
}

}  // namespace gs
