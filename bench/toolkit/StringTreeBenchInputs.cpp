/*
 * Makes the node vectors for the string tree benchmarks from the paths dpkg reports for the
 * installed packages. One query names the packages and a second lists their files; the paths are
 * then stripped of duplicates, split at slashes, sorted and kept for the life of the process. Both
 * makers repeat that list under a copy number until the requested count is reached, one merging
 * common folders into a tree, the other joining each path into one text.
 */
#include "StringTreeBenchInputs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <algorithm>
#include <stdexcept>

namespace {

QStringList DpkgFileLists()
{
    QProcess query;
    // The format carries a backslash and an n, which dpkg-query itself turns into a line end.
    query.start(QStringLiteral("dpkg-query"),
                {QStringLiteral("-W"), QStringLiteral("-f=${binary:Package}\\n")});
    query.waitForFinished(-1);
    const QStringList packages =
        QString::fromUtf8(query.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QProcess list;
    list.start(QStringLiteral("dpkg"), QStringList{QStringLiteral("-L")} + packages);
    list.waitForFinished(-1);
    return QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

const std::vector<std::vector<QString>>& BenchPackagePaths()
{
    static const std::vector<std::vector<QString>> paths = [] {
        QSet<QString> unique;
        for (const QString& line : DpkgFileLists())
            if (line.startsWith('/') && line != QStringLiteral("/."))
                unique.insert(line);
        // This also keeps MakeBenchList from looping for ever, since it adds nodes only from
        // paths.
        if (unique.size() < 1000)
            throw std::runtime_error("dpkg -L gave too few paths for the benchmark");
        std::vector<std::vector<QString>> split;
        split.reserve(unique.size());
        for (const QString& path : unique) {
            const QStringList parts = path.split('/', Qt::SkipEmptyParts);
            split.emplace_back(parts.begin(), parts.end());
        }
        // The set has no useful order. Comparing folder by folder puts paths with a common start
        // side by side, which MakeBenchTree needs because it looks back only at the previous path.
        std::sort(split.begin(), split.end());
        return split;
    }();
    return paths;
}

std::vector<TBenchNode> MakeBenchTree(int aCount)
{
    std::vector<TBenchNode> nodes;
    nodes.reserve(std::size_t(aCount));
    for (int copy = 0; int(nodes.size()) < aCount; ++copy) {
        nodes.push_back({-1, QString::number(copy)});
        // stack[d]: the node at depth d of the path last added (depth 0 is the copy's root).
        std::vector<int> stack{int(nodes.size()) - 1};
        std::vector<QString> current;
        for (const auto& path : BenchPackagePaths()) {
            // Keep the common folders of the previous path, add the rest (folders a package
            // does not list itself are made on the way).
            std::size_t common = 0;
            while (common < current.size() && common < path.size() &&
                   current[common] == path[common])
                ++common;
            // After usr/bin/a, the path usr/bin/b has common = 2: the stack keeps the copy's root,
            // usr and bin, so b alone is added, with bin as its parent.
            stack.resize(common + 1);
            current.resize(common);
            for (std::size_t d = common; d < path.size(); ++d) {
                if (int(nodes.size()) >= aCount)
                    return nodes;
                // A text of its own, allocated in tree order, as a tree read from disk has.
                nodes.push_back({stack.back(), QString(path[d].constData(), path[d].size())});
                stack.push_back(int(nodes.size()) - 1);
                current.push_back(path[d]);
            }
        }
    }
    return nodes;
}

std::vector<TBenchNode> MakeBenchList(int aCount)
{
    std::vector<TBenchNode> nodes;
    nodes.reserve(std::size_t(aCount));
    const auto& paths = BenchPackagePaths();
    for (int copy = 0; int(nodes.size()) < aCount; ++copy)
        for (const auto& path : paths) {
            if (int(nodes.size()) >= aCount)
                break;
            QString whole = QString::number(copy);
            for (const QString& part : path)
                whole += QLatin1Char('/') + part;
            nodes.push_back({-1, whole});
        }
    return nodes;
}
