#pragma once
// The injectable random source (seeded in tests and the headless terminal).
#include <cstdint>
#include <random>

namespace core {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : eng_(seed) {}
    void reseed(std::uint64_t seed) { eng_.seed(seed); }
    double fraction();                 // [0, 1)
    int below(int n);                  // [0, n), n > 0
    std::uint64_t bits() { return eng_(); }

private:
    std::mt19937_64 eng_;
};

}  // namespace core
