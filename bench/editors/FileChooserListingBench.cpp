// The file chooser's listing of 10,000 generated files in 280 folders (with a symlink loop)
// beside GNU find with the same masks, case ignored, run on the same tree.
#include "toolkit/FileChooserListing.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

QString Tree()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        const QStringList extensions = {"png", "JPG", "gif", "txt", "webp", "html", "svg", "css"};
        int file = 0;
        for (int folder = 0; folder < 280; ++folder) {
            const QString path = dir.filePath(QStringLiteral("d%1/s%2").arg(folder % 20).arg(folder));
            QDir().mkpath(path);
            for (; file < (folder + 1) * 10000 / 280; ++file) {
                QFile out(path + QStringLiteral("/f%1.%2").arg(file).arg(extensions[file % extensions.size()]));
                if (!out.open(QIODevice::WriteOnly))
                    std::abort();
            }
        }
        QFile::link(dir.path(), dir.filePath(QStringLiteral("d0/loop")));
        return true;
    }();
    Q_UNUSED(made);
    return dir.path();
}

void BM_ChooserListing(benchmark::State& aState)
{
    const QString root = Tree();
    std::size_t count = 0;
    for (auto _ : aState)
        count = FileChooserListing::ListFiles(root, FileChooserListing::ImageMasks()).Files.size();
    aState.counters["files"] = double(count);
}

void BM_GnuFind(benchmark::State& aState)
{
    const QString root = Tree();
    QStringList args = {root, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("(")};
    const QStringList masks = FileChooserListing::ImageMasks();
    for (int i = 0; i < masks.size(); ++i) {
        if (i > 0)
            args << QStringLiteral("-o");
        args << QStringLiteral("-iname") << masks[i];
    }
    args << QStringLiteral(")");
    qsizetype lines = 0;
    for (auto _ : aState) {
        QProcess find;
        find.start(QStringLiteral("find"), args);
        find.waitForFinished(-1);
        lines = find.readAllStandardOutput().count('\n');
    }
    aState.counters["files"] = double(lines);
}

} // namespace

BENCHMARK(BM_ChooserListing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GnuFind)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
