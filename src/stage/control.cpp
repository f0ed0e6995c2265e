/*
 * Keeps a tree of named controls, steps their pose animation and runs their event handlers.
 * Parents own their children through shared pointers and children point back with raw ones, so
 * whatever detaches a child also clears or replaces its parent pointer. A clip that starts
 * playing, or joins a tree while playing, is listed at the tree's root, whose hook is called when
 * frames are needed; stopping or being removed leaves the list as it is, and playingBelow tidies
 * it when read. Handlers may change the tree while they run.
 */
#include "stage/control.h"

#include <algorithm>
#include <stdexcept>

namespace stage {

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Clip: return "clip";
    case Kind::Text: return "text";
    case Kind::Input: return "input";
    case Kind::Button: return "button";
    case Kind::Grid: return "grid";
    case Kind::Dropdown: return "dropdown";
    case Kind::Stepper: return "stepper";
    case Kind::ScrollPane: return "scrollpane";
    case Kind::Layer: return "layer";
    }
    return "clip";
}

const char* eventName(Event e) {
    switch (e) {
    case Event::Press: return "press";
    case Event::Release: return "release";
    case Event::Click: return "click";
    case Event::Secondary: return "secondary";
    case Event::Over: return "over";
    case Event::Out: return "out";
    case Event::Change: return "change";
    }
    return "change";
}

std::optional<Event> eventFromName(const std::string& name) {
    for (Event e : {Event::Press, Event::Release, Event::Click, Event::Secondary, Event::Over, Event::Out,
                    Event::Change})
        if (name == eventName(e)) return e;
    return std::nullopt;
}

Control::Control(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

Control::~Control() {
    // Children that outlive this control are left without a parent.
    for (auto& c : children_) c->parent_ = nullptr;
    // Off the playing list it is on; those on its own list are on none.
    if (playingRoot_) {
        auto& list = playingRoot_->playingBelow_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    // Otherwise a listed control that outlives this root would later reach into a dead list, from
    // its destructor or from enlist.
    for (Control* c : playingBelow_) c->playingRoot_ = nullptr;
}

std::string Control::path() const {
    std::vector<const std::string*> names;
    // Stops at the control without a parent, so the root adds no name and its own path is empty.
    for (const Control* c = this; c && c->parent_; c = c->parent_) names.push_back(&c->name_);
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!out.empty()) out += '.';
        out += **it;
    }
    return out;
}

Control& Control::add(ControlPtr child) {
    if (!child) throw std::invalid_argument("add: no control");
    // Walks up from here: adding this control to itself, or one of its ancestors, would close a
    // loop that top and path never leave.
    for (const Control* c = this; c; c = c->parent_)
        if (c == child.get()) throw std::invalid_argument("add: '" + child->name_ + "' would contain itself");
    if (child->parent_ == this) return *child;
    if (Control* old = child->parent_) {
        auto& sib = old->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
        old->touchChildren();
    }
    child->parent_ = this;
    bool placed = false;
    for (auto& c : children_) {
        // A child of the same name is replaced in its slot, so its siblings keep their order.
        if (c->name_ == child->name_) {
            c->parent_ = nullptr;
            c = child;  // the old one may die here: the new one is held by child
            placed = true;
            break;
        }
    }
    if (!placed) children_.push_back(child);
    touchChildren();
    // Runs after the child is linked, because the hook may read playingBelow, which drops controls
    // whose top is another root.
    if (child->enlistSubtree(top())) notifyPlaying();
    return *child;
}

bool Control::remove(const std::string& name) {
    for (auto it = children_.begin(); it != children_.end(); ++it) {
        if ((*it)->name_ == name) {
            ControlPtr keep = *it;  // outlives the erase in case it is dispatching
            keep->parent_ = nullptr;
            children_.erase(it);
            touchChildren();
            return true;
        }
    }
    return false;
}

void Control::removeAll() {
    // Children that nothing else holds die when old leaves scope, after the list is empty and the
    // change is counted, so their destructors meet a finished tree.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old) c->parent_ = nullptr;
    touchChildren();
}

Control* Control::child(const std::string& name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Control* Control::find(std::string_view dottedPath) const {
    if (dottedPath.empty()) return nullptr;
    const Control* at = this;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dottedPath.find('.', start);
        const std::string_view part =
            dottedPath.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Rejects a leading, trailing or doubled dot: for "a." the second part starts at index 2,
        // is empty, and gives null.
        if (part.empty()) return nullptr;
        const Control* next = nullptr;
        for (auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (dot == std::string_view::npos) return const_cast<Control*>(at);
        start = dot + 1;
    }
}

Control& Control::at(std::string_view dottedPath) const {
    if (Control* c = find(dottedPath)) return *c;
    const std::string here = path();
    throw std::out_of_range("no control '" + std::string(dottedPath) + "' under '" + (here.empty() ? name_ : here) +
                            "'");
}

std::vector<std::string> Control::childNames() const {
    std::vector<std::string> names;
    names.reserve(children_.size());
    for (auto& c : children_) names.push_back(c->name_);
    return names;
}

bool Control::effectivelyVisible() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible) return false;
    return true;
}

bool Control::takesInput() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible || !c->armed) return false;
    return true;
}

// --- poses ---

void Control::setPoseCount(int n) {
    poseCount_ = std::max(1, n);
    if (pose_ > poseCount_) pose_ = poseCount_;
    touch();
    if (playing_ && poseCount_ > 1) notifyPlaying();
}

void Control::gotoAndStop(int pose) {
    const int to = std::clamp(pose, 1, poseCount_);
    // A clip stopped at the pose it shows looks as it did.
    if (to == pose_ && !playing_) return;
    pose_ = to;
    playing_ = false;
    touch();
}

void Control::gotoAndPlay(int pose) {
    pose_ = std::clamp(pose, 1, poseCount_);
    playing_ = true;
    // Listed before the hook can run, so that playingBelow finds this clip from there. If arrive
    // stops it at once, the entry stays until playingBelow next drops it.
    enlistPlaying();
    touch();
    // A stop or hide pose takes effect on arrival, also by a jump.
    if (arrive()) notifyPlaying();
}

// Unlike gotoAndPlay this does not apply the stop pose on the spot, so a clip resting on stop pose
// 3 of 5 moves on to 4 at the next step.
void Control::play() {
    if (playing_) return;
    playing_ = true;
    enlistPlaying();
    touch();
    notifyPlaying();
}

void Control::stop() {
    if (!playing_) return;
    playing_ = false;
    touch();
}

// Hiding is tested first, so a pose set as both hides the clip. Playing it again does not make it
// visible, and the touch is left to the callers.
bool Control::arrive() {
    if (hideAt_ > 0 && pose_ == hideAt_) {
        visible = false;
        playing_ = false;
        return false;
    }
    if (stopAt_ > 0 && pose_ == stopAt_) {
        playing_ = false;
        return false;
    }
    return playing_;
}

void Control::advancePose() {
    if (!playing_) return;
    // Pose 3 of 3 goes to 1; a one-pose clip stays at 1 but still counts a step.
    pose_ = pose_ >= poseCount_ ? 1 : pose_ + 1;
    arrive();
    touch();
    ++poseSteps_;
}

bool Control::anyPlaying() const {
    if (playing_ && poseCount_ > 1) return true;
    for (auto& c : children_)
        if (c->anyPlaying()) return true;
    return false;
}

Control& Control::top() {
    Control* root = this;
    while (root->parent_) root = root->parent_;
    return *root;
}

// Keeps each control on at most one list: it leaves its old root's before it joins this one.
void Control::enlist(Control& c) {
    if (c.playingRoot_ == this) return;
    if (Control* old = c.playingRoot_) {
        auto& list = old->playingBelow_;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
    }
    c.playingRoot_ = this;
    playingBelow_.push_back(&c);
}

void Control::enlistPlaying() {
    Control& root = top();
    if (&root != this) root.enlist(*this);
}

bool Control::enlistSubtree(Control& root) {
    bool any = playing_ && poseCount_ > 1;
    // One-pose clips are listed although they do not count for the result, so that a later
    // setPoseCount can ask for frames without listing them again.
    if (playing_ && &root != this) root.enlist(*this);
    for (auto& c : children_)
        if (c->enlistSubtree(root)) any = true;
    return any;
}

void Control::playingBelow(std::vector<Control*>& out) {
    out.clear();
    auto keep = playingBelow_.begin();
    // Compacts the list in place: keep never passes the entry being read. Clearing playingRoot_ on
    // a dropped control lets enlist accept it again later. Destroyed controls are not met here, as
    // their destructor took them off.
    for (Control* c : playingBelow_) {
        if (!c->playing_ || &c->top() != this) {
            c->playingRoot_ = nullptr;
            continue;
        }
        out.push_back(c);
        *keep++ = c;
    }
    playingBelow_.erase(keep, playingBelow_.end());
}

void Control::notifyPlaying() {
    Control& root = top();
    if (root.animateHook_) root.animateHook_();
}

// --- values ---

double Control::number(const std::string& key, double fallback) const {
    auto it = values.find(key);
    if (it == values.end()) return fallback;
    return core::toNumber(it->second).value_or(fallback);
}

std::string Control::textValue(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return {};
    return core::toText(it->second).value_or("");
}

// --- handlers ---

void Control::on(Event e, const std::string& key, std::function<void()> fn) { handlers_[e].attach(key, std::move(fn)); }

void Control::off(Event e, const std::string& key) {
    auto it = handlers_.find(e);
    if (it != handlers_.end()) it->second.detach(key);
}

bool Control::hasHandler(Event e, const std::string& key) const {
    auto it = handlers_.find(e);
    return it != handlers_.end() && it->second.has(key);
}

bool Control::handles(Event e) const {
    auto it = handlers_.find(e);
    // offAll leaves emptied sets in the map, so finding the event is not enough.
    return it != handlers_.end() && !it->second.empty();
}

void Control::offAll() {
    // Sets are emptied, never erased: a handler may be running from one.
    for (auto& [e, set] : handlers_) set.clear();
}

ControlPtr hold(Control* c) {
    if (!c) return {};
    if (auto p = c->weak_from_this().lock()) return p;
    // The alias does not prolong the control's life, so whoever owns it must keep it until the
    // handlers are done.
    return ControlPtr(ControlPtr{}, c);
}

int Control::dispatchUp(Event e) {
    std::vector<ControlPtr> chain;
    // The whole chain is held before the first handler runs, so one that removes a control does
    // not cut the walk short; each control still checks whether it takes input when its turn
    // comes.
    for (Control* a = this; a; a = a->parent()) chain.push_back(hold(a));
    int ran = 0;
    for (auto& c : chain) ran += c->dispatch(e);
    return ran;
}

int Control::dispatch(Event e) {
    if (e != Event::Change && !takesInput()) return 0;
    auto it = handlers_.find(e);
    if (it == handlers_.end() || it->second.empty()) return 0;
    // A handler may remove this control from its tree: keep it alive.
    auto self = weak_from_this().lock();
    return it->second.fire();
}

}  // namespace stage
