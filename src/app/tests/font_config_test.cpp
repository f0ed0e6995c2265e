// The font configuration the terminal reads ahead, before its application
// is made: what it matches is what fontconfig's own start-up would match.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "terminal_main.h"

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;

// The font a pattern gets under a configuration, with every property of the
// match (file, face, hinting, anti-aliasing, sub-pixel order, embolden ...)
// as text, as a font database asks for it.
std::string matched(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!font) return "(no match)";
    FcChar8* text = FcNameUnparse(font);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    FcStrFree(text);
    FcPatternDestroy(font);
    return out;
}

// The fonts listed for a pattern, as a font database lists the families.
int listed(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
    FcFontSet* set = FcFontList(config, pattern, objects);
    const int n = set ? set->nfont : -1;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return n;
}

TEST(FontConfiguration, MatchesWhatFontconfigsOwnStartUpMatches) {
    Config ours(app::readFontConfiguration());
    ASSERT_TRUE(ours);
    Config own(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(own);
    // The families the terminal's texts and widgets ask for, their weights
    // and sizes, the generic ones, and aliases the configuration resolves.
    for (const char* name :
         {"Arial", "Arial:bold", "Arial:pixelsize=26", "Arial:bold:pixelsize=40", "Arial:italic", "Times New Roman",
          "Times New Roman:bold", "sans-serif", "serif", "monospace", "Helvetica", "Courier New", "DejaVu Sans",
          "Liberation Sans:pixelsize=12", ":lang=ar", ":lang=zh-cn", "NoSuchFamily"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(matched(ours.get(), name), matched(own.get(), name));
    }
    EXPECT_GT(listed(own.get(), ""), 0);
    EXPECT_EQ(listed(ours.get(), ""), listed(own.get(), ""));
    EXPECT_EQ(listed(ours.get(), "Arial"), listed(own.get(), "Arial"));
}

// Where fontconfig's own start-up would make a configuration other than the
// file's (a fallback one, or one with a cache folder added), the reading
// gives none, and that start-up is left to make it.
TEST(FontConfiguration, NoneWhereFontconfigWouldMakeItsOwn) {
    struct Case {
        const char* what;
        const char* text;  // the configuration file's text; null: no file
        bool read;
    };
    const Case cases[] = {
        {"no configuration file", nullptr, false},
        {"a file that is not a configuration", "<fontconfig><dir>", false},
        {"no cache folder named", "<fontconfig><dir>/usr/share/fonts</dir></fontconfig>", false},
        {"a cache folder named",
         "<fontconfig><dir>/usr/share/fonts</dir><cachedir>/var/cache/fontconfig</cachedir></fontconfig>", true},
    };
    const char* was = std::getenv("FONTCONFIG_FILE");
    const std::string saved = was ? was : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char path[] = "/tmp/font-config-test-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        FILE* f = fdopen(fd, "w");
        if (c.text) std::fputs(c.text, f);
        std::fclose(f);
        if (!c.text) std::remove(path);
        setenv("FONTCONFIG_FILE", path, 1);
        Config config(app::readFontConfiguration());
        EXPECT_EQ(config != nullptr, c.read);
        std::remove(path);
    }
    if (was) setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
}

// The configuration files a configuration holds, and of those the ones it
// only describes (offered by the system, not in use).
struct Files {
    int all = 0, described = 0;
};
Files filesOf(FcConfig* config) {
    Files f;
    FcConfigFileInfoIter it;
    FcConfigFileInfoIterInit(config, &it);
    do {
        FcChar8 *name = nullptr, *description = nullptr;
        FcBool enabled = FcFalse;
        if (!FcConfigFileInfoIterGet(config, &it, &name, &description, &enabled)) continue;
        ++f.all;
        if (!enabled) ++f.described;
        FcStrFree(name);
        FcStrFree(description);
    } while (FcConfigFileInfoIterNext(config, &it));
    return f;
}

TEST(FontConfiguration, TheOneReadAheadIsCurrentOnceReady) {
    // This process asked fontconfig for nothing before: what is current
    // after the wait is what the reading made so.
    app::loadFontsAhead();
    app::loadFontsAhead();  // at most once: a second call starts nothing
    app::waitForFontsAhead();
    Config own(FcInitLoadConfigAndFonts());
    const Files ownFiles = filesOf(own.get());
    Config current(FcConfigReference(nullptr));
    ASSERT_TRUE(current);
    const Files currentFiles = filesOf(current.get());
    EXPECT_GT(currentFiles.all, 0);
    EXPECT_EQ(currentFiles.described, 0);
    EXPECT_EQ(currentFiles.all, ownFiles.all - ownFiles.described);
    EXPECT_EQ(matched(nullptr, "Arial:bold"), matched(own.get(), "Arial:bold"));
}

// The affinity of a thread made off that processor, as its own function
// finds it before it is waited for.
cpu_set_t offProcessor(int cpu) {
    cpu_set_t got;
    CPU_ZERO(&got);
    std::atomic<bool> read{false};
    app::ThreadOffProcessor t(cpu, [&] {
        pthread_getaffinity_np(pthread_self(), sizeof got, &got);
        read = true;
    });
    while (!read) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.join();
    return got;
}

// The thread the configuration is read on runs beside the one that starts
// it: off the starter's processor, on the others it may use; where it may
// use that one alone, or not that one, on those it may use.
TEST(FontConfiguration, TheReadingThreadLeavesItsStartersProcessor) {
    cpu_set_t was;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof was, &was), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE && cpus.size() < 3; ++c)
        if (CPU_ISSET(c, &was)) cpus.push_back(c);
    if (cpus.size() < 3) GTEST_SKIP() << "fewer than three processors allowed";
    const auto setOf = [](std::initializer_list<int> list) {
        cpu_set_t s;
        CPU_ZERO(&s);
        for (int c : list) CPU_SET(c, &s);
        return s;
    };
    const cpu_set_t three = setOf({cpus[0], cpus[1], cpus[2]});
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof three, &three), 0);
    cpu_set_t left = offProcessor(cpus[1]);
    const cpu_set_t others = setOf({cpus[0], cpus[2]});
    EXPECT_TRUE(CPU_EQUAL(&left, &others));
    left = offProcessor(-1);
    EXPECT_TRUE(CPU_EQUAL(&left, &three));
    const cpu_set_t one = setOf({cpus[0]});
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
    left = offProcessor(cpus[0]);
    EXPECT_TRUE(CPU_EQUAL(&left, &one));
    left = offProcessor(cpus[1]);
    EXPECT_TRUE(CPU_EQUAL(&left, &one));
    pthread_setaffinity_np(pthread_self(), sizeof was, &was);
}

// Waited for, the thread may go to its starter's processor, which the wait
// leaves free: on a busy machine the others it may use can all be taken.
TEST(FontConfiguration, TheReadingThreadMayTakeItsWaitersProcessor) {
    cpu_set_t was;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof was, &was), 0);
    if (CPU_COUNT(&was) < 2) GTEST_SKIP() << "fewer than two processors allowed";
    int starter = -1;
    for (int c = 0; c < CPU_SETSIZE && starter < 0; ++c)
        if (CPU_ISSET(c, &was)) starter = c;
    std::atomic<bool> started{false};
    bool offAtFirst = false, onceWaitedFor = false;
    app::ThreadOffProcessor t(starter, [&] {
        const auto mayUseStarters = [&] {
            cpu_set_t now;
            CPU_ZERO(&now);
            return pthread_getaffinity_np(pthread_self(), sizeof now, &now) == 0 && CPU_ISSET(starter, &now);
        };
        offAtFirst = !mayUseStarters();
        started = true;
        // (Until the starter waits for it, or for long enough to tell that
        // it never may.)
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(onceWaitedFor = mayUseStarters()) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    t.join();
    EXPECT_TRUE(offAtFirst);
    EXPECT_TRUE(onceWaitedFor);
}

}  // namespace
