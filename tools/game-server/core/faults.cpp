/*
 * Turns a test's JSON script into queues of faults, one queue per operation, and hands them out in
 * order. Each fault is used once: next removes what it returns, and an empty optional leaves the
 * operation to its normal course.
 */
#include "faults.h"

#include <stdexcept>

namespace gs {

std::deque<Fault> parseFaults(const Json& entry) {
  if (!entry.is_object()) throw std::invalid_argument("a scripted reply must be a JSON object");
  Fault f;
  int repeat = 1;
  Json reply = Json::object();
  for (auto it = entry.begin(); it != entry.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "wait") {
      f.wait = true;
      // A count gives that many faults and true gives one; false is refused.
      if (v.is_number_integer()) repeat = v.get<int>();
      else if (!v.is_boolean() || !v.get<bool>()) throw std::invalid_argument("wait takes a count");
    } else if (key == "reply") {
      f.reply = v;
    } else if (key == "body") {
      if (!v.is_string()) throw std::invalid_argument("body must be text");
      f.body = v.get<std::string>();
    } else if (key == "http_status") {
      if (!v.is_number_integer()) throw std::invalid_argument("http_status must be a number");
      f.httpStatus = v.get<int>();
    } else if (key == "delay_ms") {
      if (!v.is_number_integer() || v.get<int>() < 0) throw std::invalid_argument("delay_ms must be a count");
      f.delayMs = v.get<int>();
    } else if (key == "drop") {
      f.drop = v.get<bool>();
    } else if (key == "execute") {
      f.execute = v.get<bool>();
    } else if (key == "block_user") {
      f.blockUser = v.get<bool>();
    } else if (key == "block_game") {
      f.blockGame = v.is_string() ? v.get<std::string>() : v.dump();
    } else {
      // An unknown key is not an error: {"status":false,"msg":"fail"} becomes a two-key reply, and
      // so would a misspelled option.
      reply[key] = v;  // status, msg, message and any other reply key
    }
  }
  if (!reply.empty()) {
    if (f.reply) throw std::invalid_argument("give either reply or the reply's keys");
    f.reply = reply;
  }
  if (repeat < 1 || repeat > 1000) throw std::invalid_argument("wait count out of range");
  // The copies share every other member, so {"wait":3,"delay_ms":500} gives three waits, each held
  // back 500 ms.
  return std::deque<Fault>(static_cast<size_t>(repeat), f);
}

void FaultScript::add(const std::string& op, const Json& replies) {
  if (!replies.is_array()) throw std::invalid_argument("replies must be a list");
  // Parsing everything first means a bad entry throws before the queue has changed.
  std::deque<Fault> parsed;
  for (const auto& r : replies)
    for (auto& f : parseFaults(r)) parsed.push_back(f);
  auto& q = queues_[op];
  q.insert(q.end(), parsed.begin(), parsed.end());
}

std::optional<Fault> FaultScript::next(const std::string& op) {
  // With one fault under "win" and one under "*", the first two calls for "win" take them in that
  // order and the third finds none.
  for (const std::string& key : {op, std::string("*")}) {
    auto it = queues_.find(key);
    if (it != queues_.end() && !it->second.empty()) {
      Fault f = it->second.front();
      it->second.pop_front();
      return f;
    }
  }
  return std::nullopt;
}

Json FaultScript::describe() const {
  Json out = Json::object();
  // Used-up queues stay in the map, so they are skipped here.
  for (const auto& [op, q] : queues_)
    if (!q.empty()) out[op] = q.size();
  return out;
}

}  // namespace gs
