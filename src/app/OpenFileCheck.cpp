#include "app/OpenFileCheck.h"

#include "foundation/UniqueFd.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemErrorText(int aErrno)
{
    return QString::fromLocal8Bit(std::strerror(aErrno));
}

} // namespace

QString TOpenFileCheck::WhyNot(const QString& aPath)
{
    if (aPath.isEmpty())
        return QStringLiteral("no such file");
    // Opened the way the editors read files: a FIFO must not block us here.
    const TUniqueFd fd(
        ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.IsValid()) {
        const int err = errno;
        // Qt reads a name's bytes as UTF-8 and puts U+FFFD for each byte that is not: such a
        // name cannot be given back to the system, so the file is there but out of reach.
        if ((err == ENOENT || err == ENOTDIR) && aPath.contains(QChar::ReplacementCharacter))
            return QStringLiteral("its name holds bytes that are not valid UTF-8 (shown as "
                                  "\uFFFD), and such a name cannot be opened here; rename the "
                                  "file and open it again");
        if (err == ENOENT || err == ENOTDIR)
            return QStringLiteral("no such file");
        return SystemErrorText(err);
    }
    struct stat st
    {};
    if (::fstat(fd.Get(), &st) != 0)
        return SystemErrorText(errno);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    // Permissions are not the whole story (root reads anything, a file system may still
    // fail): the first byte tells.
    char first = 0;
    ssize_t got = 0;
    do
        got = ::pread(fd.Get(), &first, 1, 0);
    while (got < 0 && errno == EINTR);
    return got < 0 ? SystemErrorText(errno) : QString();
}

QString TOpenFileCheck::Message(const QString& aPath, const QString& aReason)
{
    return QStringLiteral("Cannot open \"%1\": %2.").arg(aPath, aReason);
}
