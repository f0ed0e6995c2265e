#pragma once
// A list of handler bindings that are attached together and detached
// together: the controls a board arms when it opens and disarms when it
// closes. Attaching a binding that is attached already keeps one
// attachment; detaching one that is not attached does nothing.
#include <functional>
#include <string>
#include <vector>

#include "stage/control.h"

namespace games::common {

class Bindings {
public:
    void add(stage::Control& control, stage::Event event, std::string key, std::function<void()> handler);
    void attach() const;
    void detach() const;
    void clear() { list_.clear(); }
    bool empty() const { return list_.empty(); }

private:
    struct Binding {
        stage::Control* control;
        stage::Event event;
        std::string key;
        std::function<void()> handler;
    };
    std::vector<Binding> list_;
};

}  // namespace games::common
