#include "core/random.h"

namespace core {

double Random::fraction() {
    // 53 random bits scaled into [0, 1): never 1.
    return static_cast<double>(eng_() >> 11) * (1.0 / 9007199254740992.0);
}

int Random::below(int n) {
    if (n <= 1) return 0;
    int v = static_cast<int>(fraction() * n);
    return v >= n ? n - 1 : v;
}

}  // namespace core
