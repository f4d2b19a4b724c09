#include "foundation/FileSysEnum.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileEntryHasAttr(const TFileSystemEntry& aEntry, quint32 aAttr)
{
    return (aEntry.FAttr & aAttr) != 0;
}

namespace {

struct TDirCloser
{
    void operator()(DIR* aDir) const { ::closedir(aDir); }
};
using TDirPtr = std::unique_ptr<DIR, TDirCloser>;

// Takes over aFd (closed on failure too).
TDirPtr ListingOf(int aFd)
{
    if (aFd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(aFd);
    if (!dir)
        ::close(aFd);
    return TDirPtr(dir);
}

bool IsDotOrDotDot(const char* aName)
{
    return aName[0] == '.' && (aName[1] == 0 || (aName[1] == '.' && aName[2] == 0));
}

} // namespace

// One walk: a stack of open folder listings, one per level below the root. Destroying it
// closes every listing still open.
class TDirectoryWalker
{
public:
    TDirectoryWalker(const QString& aFolder, bool aRecursive, TEntryDetails aDetails);

    // Moves to the next entry; false when the walk has ended.
    bool Next();
    const TFileSystemEntry& Current() const { return FCurrent; }

private:
    struct TLevel
    {
        TDirPtr FDir;
        QString FPrefix; // relative path of this level, with trailing "/", "" at the root
    };

    void Fill(int aDirFd, const char* aName, unsigned char aType, const QString& aPrefix);

    QString FRoot; // the enumerated folder with one trailing "/"
    bool FRecursive;
    TEntryDetails FDetails;
    std::vector<TLevel> FStack;
    TFileSystemEntry FCurrent;
    QByteArray FEnterNext; // the name of a folder in the top level whose contents come next
};

TDirectoryWalker::TDirectoryWalker(const QString& aFolder, bool aRecursive, TEntryDetails aDetails)
    : FRoot(aFolder.endsWith(u'/') ? aFolder : aFolder + u'/'), FRecursive(aRecursive),
      FDetails(aDetails)
{
    if (aFolder.isEmpty())
        return;
    // The root itself may be a link to a folder; below it no link is followed.
    if (TDirPtr dir = ListingOf(
            ::open(QFile::encodeName(aFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)))
        FStack.push_back(TLevel{std::move(dir), QString()});
}

bool TDirectoryWalker::Next()
{
    if (!FEnterNext.isEmpty()) {
        // O_NOFOLLOW: a folder swapped for a link since it was listed is not entered either.
        const int fd = ::openat(::dirfd(FStack.back().FDir.get()), FEnterNext.constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (TDirPtr dir = ListingOf(fd))
            FStack.push_back(TLevel{std::move(dir), FCurrent.FName + u'/'});
        FEnterNext.clear();
    }
    while (!FStack.empty()) {
        TLevel& level = FStack.back();
        // A read error (the folder removed meanwhile) ends this level like its end does.
        const dirent* entry = ::readdir(level.FDir.get());
        if (!entry) {
            FStack.pop_back();
            continue;
        }
        if (IsDotOrDotDot(entry->d_name))
            continue;
        Fill(::dirfd(level.FDir.get()), entry->d_name, entry->d_type, level.FPrefix);
        return true;
    }
    return false;
}

void TDirectoryWalker::Fill(int aDirFd, const char* aName, unsigned char aType,
                            const QString& aPrefix)
{
    const QString name = QFile::decodeName(aName);
    FCurrent.FName = aPrefix + name;
    FCurrent.FFullPath = FRoot + FCurrent.FName;

    // The listing's own type answers most entries; a stat is made only for what it cannot
    // tell (a link's target, a file system without types) or the caller asked for.
    struct stat st = {};
    bool haveTarget = false; // st describes the entry's target
    if (aType == DT_UNKNOWN && ::fstatat(aDirFd, aName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        aType = IFTODT(st.st_mode);
        haveTarget = aType != DT_LNK;
    }
    const bool isLink = aType == DT_LNK;
    if (isLink)
        haveTarget = ::fstatat(aDirFd, aName, &st, 0) == 0;
    else if (FDetails == TEntryDetails::All && !haveTarget)
        haveTarget = ::fstatat(aDirFd, aName, &st, 0) == 0;
    unsigned char targetType = aType;
    if (isLink)
        targetType = haveTarget ? static_cast<unsigned char>(IFTODT(st.st_mode))
                                : static_cast<unsigned char>(DT_UNKNOWN);

    quint32 attr = 0;
    if (isLink)
        attr |= faSymLink;
    if (targetType == DT_DIR)
        attr |= faDirectory;
    if (aName[0] == '.')
        attr |= faHidden;
    FCurrent.FSize = 0;
    if (FDetails == TEntryDetails::All && haveTarget) {
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            attr |= faReadOnly;
        if (S_ISREG(st.st_mode))
            FCurrent.FSize = qint64(st.st_size);
    }
    FCurrent.FAttr = attr;

    if (FRecursive && !isLink && targetType == DT_DIR)
        FEnterNext = QByteArray(aName, qsizetype(std::strlen(aName)));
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

TDirectoryEnum::TDirectoryEnum(const QString& aFolder, bool aRecursive, TEntryDetails aDetails)
    : FFolder(aFolder), FRecursive(aRecursive), FDetails(aDetails)
{}

TDirectoryEnum::TIterator TDirectoryEnum::begin() const
{
    auto walker = std::make_unique<TDirectoryWalker>(FFolder, FRecursive, FDetails);
    if (!walker->Next())
        return TIterator();
    return TIterator(std::move(walker));
}

TDirectoryEnum EnumerateDirectory(const QString& aFolder, bool aRecursive, TEntryDetails aDetails)
{
    return TDirectoryEnum(aFolder, aRecursive, aDetails);
}
