#include "own_temp.h"

#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

namespace {

int removeEntry(const char* path, const struct stat*, int, FTW*) { return std::remove(path); }

}  // namespace

std::string ownTempFolder(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    const std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (!mkdtemp(path.data())) return {};
    // The helper reads the run's end as the end of this pipe: its one
    // writing end is the run's own, closed by the kernel as the run ends, and
    // not handed to the programs the run starts.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        rmdir(path.data());
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        rmdir(path.data());
        return {};
    }
    if (pid == 0) {
        close(ends[1]);
        // Nothing of the run's output is held open here (a reader of it
        // sees its end when the run ends), and a stop of the run's whole
        // group ends the run, not this.
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0)
            for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, SIG_IGN);
        char c;
        while (read(ends[0], &c, 1) < 0 && errno == EINTR) {
        }
        nftw(path.data(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        _exit(0);
    }
    close(ends[0]);
    setenv("TMPDIR", path.data(), 1);
    return path.data();
}

}  // namespace bench
