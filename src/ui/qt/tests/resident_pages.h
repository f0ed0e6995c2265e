#pragma once
// What the process holds in memory of the files it maps (/proc/self/smaps),
// for the tests of pictures read back from the disk cache: pages mapped
// ahead, let go of, or never read through their mapping.
#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <cctype>
#include <functional>
#include <map>
#include <optional>

namespace ui_qt_test {

// The KiB resident in each mapping whose line (its addresses, the file's
// device, inode and path) `take` accepts, by that line; none when the
// process's mappings cannot be read.
inline std::optional<std::map<QByteArray, int>> residentKiBByMapping(
    const std::function<bool(const QByteArray& line)>& take) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) return std::nullopt;
    std::map<QByteArray, int> kib;
    QByteArray in;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-'))
            in = take(line) ? line : QByteArray();
        else if (!in.isEmpty() && line.startsWith("Rss:"))
            kib[in] += line.mid(4).trimmed().split(' ').first().toInt();
    }
    return kib;
}

}  // namespace ui_qt_test
