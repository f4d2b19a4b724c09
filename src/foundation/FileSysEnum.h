// Lazy, optionally recursive enumeration of a folder's entries.
//
//   for (const TFileSystemEntry& entry : EnumerateDirectory(folder, true))
//       if (!FileEntryHasAttr(entry, faDirectory)) ...
//
// Entries come in pre-order (a folder right before its contents), within one folder in the
// order the file system lists them (unsorted). "." and ".." are never yielded. Symlinks are
// yielded but a symlinked folder is not entered, so a link cycle cannot trap the walk.
// A folder that cannot be read contributes no entries; a missing root gives an empty walk.
// A walk that asks only for names and kinds reads the folder listings and stats nothing but
// symlinks (to learn whether they point at a folder).
#pragma once

#include <QString>
#include <QtGlobal>

#include <iterator>
#include <memory>

// Attribute bits of TFileSystemEntry::FAttr. The values are those of the Windows attribute
// bits of the same meaning, so code that tests e.g. 0x10 for a folder reads the same here.
constexpr quint32 faReadOnly = 0x0001;  // no write permission bit set for anyone
constexpr quint32 faHidden = 0x0002;    // the name starts with "."
constexpr quint32 faDirectory = 0x0010; // a folder, or a symlink to one
constexpr quint32 faSymLink = 0x0400;   // the entry itself is a symlink

struct TFileSystemEntry
{
    QString FName;     // path relative to the enumerated folder, "/"-separated ("sub/a.txt")
    QString FFullPath; // the enumerated folder + "/" + FName
    qint64 FSize = 0;  // bytes of a file (of a symlink's target); 0 for folders
    // (FSize is also 0 throughout a KindOnly walk.)
    quint32 FAttr = 0; // fa... bits
};

// What a walk reads of each entry besides its name and kind.
enum class TEntryDetails : quint8
{
    All,      // also its size and read-only bit: one stat per entry
    KindOnly, // FSize stays 0 and faReadOnly is never set
};

bool FileEntryHasAttr(const TFileSystemEntry& aEntry, quint32 aAttr);

class TDirectoryWalker;

// What EnumerateDirectory returns. Each begin() starts a fresh walk.
class TDirectoryEnum
{
public:
    class TIterator
    {
    public:
        using value_type = TFileSystemEntry;
        using difference_type = std::ptrdiff_t;

        TIterator();
        explicit TIterator(std::unique_ptr<TDirectoryWalker> aWalker);
        TIterator(TIterator&&) noexcept;
        TIterator& operator=(TIterator&&) noexcept;
        ~TIterator();

        const TFileSystemEntry& operator*() const;
        const TFileSystemEntry* operator->() const { return &**this; }
        TIterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const;

    private:
        std::unique_ptr<TDirectoryWalker> FWalker; // empty once the walk has ended
    };

    TDirectoryEnum(const QString& aFolder, bool aRecursive, TEntryDetails aDetails);

    TIterator begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    QString FFolder;
    bool FRecursive;
    TEntryDetails FDetails;
};

TDirectoryEnum EnumerateDirectory(const QString& aFolder, bool aRecursive,
                                  TEntryDetails aDetails = TEntryDetails::All);
