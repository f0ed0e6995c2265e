#include "games/common/board.h"

#include <algorithm>

#include "core/dates.h"

namespace games::common {

BetBoard::BetBoard(double& balance, BetBoardConfig config) : balance_(balance), cfg_(std::move(config)) {}

void BetBoard::bind(std::vector<stage::Control*> positions) {
    pos_ = std::move(positions);
    for (int i = 0; i < size(); ++i) {
        auto& p = *pos_[i];
        p.values["position"] = i;
        if (!p.values.count("value")) p.values["value"] = 0;
        if (!p.values.count("rebet")) p.values["rebet"] = 0;
        if (!p.values.count("coins_array")) p.values["coins_array"] = core::Json::array();
    }
}

double BetBoard::stake(int i) const { return pos_[i]->number("value", 0); }

std::vector<double> BetBoard::stakes() const {
    std::vector<double> v;
    v.reserve(pos_.size());
    for (int i = 0; i < size(); ++i) v.push_back(stake(i));
    return v;
}

int BetBoard::indexOf(const stage::Control* c) const {
    for (int i = 0; i < size(); ++i)
        if (pos_[i] == c) return i;
    return -1;
}

void BetBoard::setStake(int i, double v) {
    pos_[i]->values["value"] = v;
    pos_[i]->touch();
}

bool BetBoard::fits(int i, double amount) const {
    return balance_ >= amount && stake(i) + amount <= cfg_.cap;
}

bool BetBoard::place(int i) {
    if (i < 0 || i >= size() || !fits(i, coinValue)) return false;
    balance_ -= coinValue;
    setStake(i, stake(i) + coinValue);
    total += coinValue;
    redraw(i);
    return true;
}

bool BetBoard::remove(int i) {
    if (i < 0 || i >= size()) return false;
    const double s = stake(i);
    if (s <= 0) return false;
    total -= s;
    balance_ += s;
    setStake(i, 0);
    redraw(i);
    pos_[i]->gotoAndStop(cfg_.restPose);
    return true;
}

bool BetBoard::doubleUp() {
    if (!(total > 0) || balance_ < total) return false;
    for (int i = 0; i < size(); ++i) {
        const double s = stake(i);
        if (s >= 1 && s <= cfg_.cap / 2) {
            balance_ -= s;
            total += s;
            setStake(i, s * 2);
            pos_[i]->gotoAndStop(cfg_.doublePose);
            if (auto* t = pos_[i]->child(cfg_.textChild)) t->text = core::shortestDecimal(s * 2);
        }
    }
    return true;
}

bool BetBoard::clear() {
    if (!(total > 0)) return false;
    balance_ += total;
    reset();
    return true;
}

void BetBoard::reset() {
    for (int i = 0; i < size(); ++i) {
        auto& p = *pos_[i];
        setStake(i, 0);
        p.values["position"] = i;
        p.gotoAndStop(cfg_.restPose);
        if (auto* t = p.child(cfg_.textChild)) t->text.clear();
        clearStack(p);
    }
    total = 0;
}

void BetBoard::placeOnEach(const std::vector<int>& indices) {
    for (int i : indices) place(i);
}

void BetBoard::randomPick(int n, core::Random& random, const std::function<void(int)>& placeOne) {
    std::vector<int> all;
    for (int i = 0; i < size(); ++i) all.push_back(i);
    randomPick(n, all, random, placeOne);
}

void BetBoard::randomPick(int n, const std::vector<int>& candidates, core::Random& random,
                          const std::function<void(int)>& placeOne) {
    balance_ += total;
    reset();
    std::vector<int> left = candidates;
    for (int k = 0; k < n && !left.empty(); ++k) {
        const auto at = std::min(static_cast<std::size_t>(random.fraction() * static_cast<double>(left.size())),
                                 left.size() - 1);
        placeOne(left[at]);
        left.erase(left.begin() + static_cast<long>(at));
    }
}

void BetBoard::snapshot() {
    previousTotal = total;
    for (int i = 0; i < size(); ++i) pos_[i]->values["rebet"] = stake(i);
}

bool BetBoard::rebet(bool allowed) {
    if (!(previousTotal > 0) || previousTotal > balance_ || !allowed || total != 0) return false;
    total = previousTotal;
    balance_ -= previousTotal;
    for (int i = 0; i < size(); ++i) {
        setStake(i, pos_[i]->number("rebet", 0));
        redraw(i);
    }
    return true;
}

void BetBoard::clearStack(stage::Control& p) {
    auto it = p.values.find("coins_array");
    if (it != p.values.end() && it->second.is_array())
        for (auto& name : it->second)
            if (name.is_string()) p.remove(name.get<std::string>());
    p.values["coins_array"] = core::Json::array();
    p.touch();
}

void BetBoard::redraw(int i) {
    auto& p = *pos_[i];
    const double s = stake(i);
    clearStack(p);
    auto* t = p.child(cfg_.textChild);
    if (!(s > 0)) {
        if (t) t->text.clear();
        return;
    }
    if (t) t->text = core::shortestDecimal(s);
    double left = s;
    core::Json names = core::Json::array();
    int k = 0;
    for (auto& chip : cfg_.stackChips) {
        while (chip.value > 0 && left >= chip.value) {
            left -= chip.value;
            const std::string name = chip.clip + "_" + std::to_string(k);
            auto c = stage::Control::make(stage::Kind::Clip, name);
            c->skin = chip.skin;
            c->scaleX = c->scaleY = cfg_.stackScale;
            c->width = cfg_.chipWidth;
            c->height = cfg_.chipHeight;
            c->originX = cfg_.chipWidth / 2;
            c->originY = cfg_.chipHeight / 2;
            c->x = cfg_.stackX;
            c->y = cfg_.stackY - (k + 0.01) * cfg_.stackUnit;
            c->armed = false;  // presses go to the position below
            c->values["chip"] = chip.value;
            p.add(c);
            names.push_back(name);
            ++k;
        }
    }
    p.values["coins_array"] = names;
    p.touch();
}

void CoinSelector::bind(std::vector<stage::Control*> chips, const std::vector<double>& values) {
    chips_ = std::move(chips);
    for (std::size_t i = 0; i < chips_.size() && i < values.size(); ++i) chips_[i]->values["coinValue"] = values[i];
}

double CoinSelector::select(double value) {
    for (auto* c : chips_) {
        c->gotoAndStop(c->number("coinValue", 0) == value ? 2 : 1);
    }
    return value;
}

}  // namespace games::common
