#pragma once
// The temporary folder of one run of a benchmark program: whatever the run
// makes there is gone when the run ends, however it ends.
#include <string>

namespace bench {

// Makes the run's own folder, prefix-XXXXXX under the system's temporary
// folder (TMPDIR, else /tmp), and sets TMPDIR to it, so that all the run
// makes (Qt's temporary files and folders, the files of the programs it
// starts) goes there. The folder is removed when the process ends, returned,
// failed, stopped by a signal or killed alike: a helper forked here, which
// holds nothing of the run's, waits for that end and removes it. Call it
// first in main, before any thread is started. Returns the folder's path,
// "" when it could not be made (TMPDIR is then left as it was).
std::string ownTempFolder(const std::string& prefix);

}  // namespace bench
