// terminal-soak: a seeded run of random operator actions through the
// headless terminal against the simulated server, with faults between them.
//
//   terminal-soak [--draws N] [--seed S] [--game ID]... [--faults PERCENT] [--verbose]
//
// Exit status 0 when every check held, 1 with the failing check and the
// steps before it on standard error, 2 on a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak.h"

namespace {

bool wholeNumber(const char* text, unsigned long long& out) {
    if (!text || !*text || *text == '-') return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return !*end && errno == 0;
}

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "terminal-soak: %s\nusage: terminal-soak [--draws N] [--seed S] [--game ID]... [--faults PERCENT] "
                 "[--verbose]\n",
                 why.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    soak::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        unsigned long long n = 0;
        if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--draws" || a == "--seed" || a == "--faults") {
            if (!wholeNumber(v, n)) return usage(a + " wants a whole number");
            if (a == "--draws") {
                if (n < 1 || n > 100000000) return usage("--draws wants 1 or more");
                o.draws = static_cast<int>(n);
            } else if (a == "--seed") {
                o.seed = n;
            } else {
                if (n > 100) return usage("--faults wants a percentage");
                o.faultPercent = static_cast<int>(n);
            }
            ++i;
        } else if (a == "--game") {
            if (!v) return usage("--game wants a game id");
            o.games.push_back(v);
            ++i;
        } else {
            return usage("unknown argument " + a);
        }
    }
    for (const auto& id : o.games) {
        bool known = false;
        for (const auto& g : soak::gameTables()) known = known || g.gameId == id;
        if (!known) return usage("the soak has no game " + id);
    }

    const soak::Result r = soak::run(o);
    std::printf("soak seed %llu: %d draws, %lld steps, %lld s of virtual time, %lld requests, %lld faults, "
                "%lld sales, %lld balance checks\n",
                static_cast<unsigned long long>(o.seed), r.draws, static_cast<long long>(r.steps),
                static_cast<long long>(r.virtualMs / 1000), static_cast<long long>(r.requests),
                static_cast<long long>(r.faults), static_cast<long long>(r.sales),
                static_cast<long long>(r.balanceChecks));
    if (!r.ok) {
        std::fprintf(stderr, "%s", r.failure.c_str());
        return 1;
    }
    return 0;
}
