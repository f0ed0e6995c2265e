// Scripted misbehaviour: the next replies of an operation, told by a test.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "util.h"

namespace gs {

// One scripted reply. Every member left unset keeps the normal behaviour.
struct Fault {
  bool wait = false;                      // result fetch: answer "wait"
  std::optional<Json> reply;              // answer this JSON; the operation does not run
  std::optional<std::string> body;        // answer this raw text (an HTML page, say)
  std::optional<int> httpStatus;          // answer with this HTTP status and a short text body
  int delayMs = 0;                        // hold the reply back this long (the operation runs on arrival)
  bool drop = false;                      // close the connection without any reply
  bool execute = false;                   // with drop: run the operation first, then drop its reply
  bool blockUser = false;                 // refuse as "User blocked"
  std::optional<std::string> blockGame;   // refuse as "Game blocked" when the request names this game
};

// Parses one entry of a script: {"wait":3} (three entries), {"status":false,"msg":"fail"},
// {"reply":{...}}, {"body":"<html>"}, {"http_status":500}, {"delay_ms":2000}, {"drop":true},
// {"block_user":true}, {"block_game":"85"}; members may be combined. Throws std::invalid_argument.
std::deque<Fault> parseFaults(const Json& entry);

class FaultScript {
 public:
  // Appends replies for an operation ("win", "bet", ...; "*" for every operation).
  void add(const std::string& op, const Json& replies);
  // Takes the next scripted reply of an operation, if any (the operation's own list first, then "*").
  std::optional<Fault> next(const std::string& op);
  void clear() { queues_.clear(); }
  Json describe() const;

 private:
  std::map<std::string, std::deque<Fault>> queues_;
};

}  // namespace gs
