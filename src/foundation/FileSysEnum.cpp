#include "foundation/FileSysEnum.h"

#include <QFile>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

bool FileEntryHasAttr(const TFileSystemEntry& aEntry, quint32 aAttr)
{
    return (aEntry.FAttr & aAttr) != 0;
}

// One walk: a stack of open folder listings, one per level below the root. Destroying it
// closes every listing still open.
class TDirectoryWalker
{
public:
    TDirectoryWalker(const QString& aFolder, bool aRecursive);

    // Moves to the next entry; false when the walk has ended.
    bool Next();
    const TFileSystemEntry& Current() const { return FCurrent; }

private:
    struct TLevel
    {
        fs::directory_iterator FIt;
        QString FPrefix; // relative path of this level, with trailing "/", "" at the root
    };

    void Open(const fs::path& aPath, const QString& aPrefix);
    void Fill(const fs::directory_entry& aEntry, const QString& aPrefix);

    QString FRoot; // the enumerated folder with one trailing "/"
    bool FRecursive;
    std::vector<TLevel> FStack;
    TFileSystemEntry FCurrent;
    fs::path FEnterNext; // a folder whose contents come next, empty for none
};

static fs::path ToFsPath(const QString& aPath)
{
    return fs::path(QFile::encodeName(aPath).toStdString());
}

TDirectoryWalker::TDirectoryWalker(const QString& aFolder, bool aRecursive)
    : FRoot(aFolder.endsWith(u'/') ? aFolder : aFolder + u'/'), FRecursive(aRecursive)
{
    if (!aFolder.isEmpty())
        Open(ToFsPath(aFolder), QString());
}

void TDirectoryWalker::Open(const fs::path& aPath, const QString& aPrefix)
{
    std::error_code ec;
    fs::directory_iterator it(aPath, fs::directory_options::skip_permission_denied, ec);
    if (!ec)
        FStack.push_back(TLevel{std::move(it), aPrefix});
}

bool TDirectoryWalker::Next()
{
    if (!FEnterNext.empty()) {
        Open(FEnterNext, FCurrent.FName + u'/');
        FEnterNext.clear();
    }
    while (!FStack.empty()) {
        TLevel& level = FStack.back();
        if (level.FIt == fs::directory_iterator()) {
            FStack.pop_back();
            continue;
        }
        const fs::directory_entry entry = *level.FIt;
        std::error_code ec;
        level.FIt.increment(ec);
        if (ec) // the listing broke off (folder removed meanwhile): end this level
            level.FIt = fs::directory_iterator();
        Fill(entry, level.FPrefix);
        return true;
    }
    return false;
}

void TDirectoryWalker::Fill(const fs::directory_entry& aEntry, const QString& aPrefix)
{
    const QString name =
        QFile::decodeName(QByteArray::fromStdString(aEntry.path().filename().native()));
    FCurrent.FName = aPrefix + name;
    FCurrent.FFullPath = FRoot + FCurrent.FName;

    std::error_code ec;
    const fs::file_status own = aEntry.symlink_status(ec);
    const bool isLink = fs::is_symlink(own);
    const fs::file_status target = isLink ? aEntry.status(ec) : own;

    quint32 attr = 0;
    if (isLink)
        attr |= faSymLink;
    if (fs::is_directory(target))
        attr |= faDirectory;
    if (name.startsWith(u'.'))
        attr |= faHidden;
    constexpr fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (fs::exists(target) && (target.permissions() & anyWrite) == fs::perms::none)
        attr |= faReadOnly;
    FCurrent.FAttr = attr;

    FCurrent.FSize = 0;
    if (fs::is_regular_file(target)) {
        const std::uintmax_t size = aEntry.file_size(ec);
        FCurrent.FSize = ec ? 0 : qint64(size);
    }

    if (FRecursive && !isLink && fs::is_directory(target))
        FEnterNext = aEntry.path();
}

TDirectoryEnum::TIterator::TIterator() = default;

TDirectoryEnum::TIterator::TIterator(std::unique_ptr<TDirectoryWalker> aWalker)
    : FWalker(std::move(aWalker))
{}

TDirectoryEnum::TIterator::TIterator(TIterator&&) noexcept = default;
TDirectoryEnum::TIterator& TDirectoryEnum::TIterator::operator=(TIterator&&) noexcept = default;
TDirectoryEnum::TIterator::~TIterator() = default;

const TFileSystemEntry& TDirectoryEnum::TIterator::operator*() const
{
    Q_ASSERT(FWalker);
    return FWalker->Current();
}

TDirectoryEnum::TIterator& TDirectoryEnum::TIterator::operator++()
{
    Q_ASSERT(FWalker);
    if (!FWalker->Next())
        FWalker.reset();
    return *this;
}

bool TDirectoryEnum::TIterator::operator==(std::default_sentinel_t) const
{
    return !FWalker;
}

TDirectoryEnum::TDirectoryEnum(const QString& aFolder, bool aRecursive)
    : FFolder(aFolder), FRecursive(aRecursive)
{}

TDirectoryEnum::TIterator TDirectoryEnum::begin() const
{
    auto walker = std::make_unique<TDirectoryWalker>(FFolder, FRecursive);
    if (!walker->Next())
        return TIterator();
    return TIterator(std::move(walker));
}

TDirectoryEnum EnumerateDirectory(const QString& aFolder, bool aRecursive)
{
    return TDirectoryEnum(aFolder, aRecursive);
}
