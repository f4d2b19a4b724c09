// What our two URL schemes answer, decided without the browser so that it can be tested on
// its own: "tessfile:" serves the files of a local page (an open editor's unsaved text, else
// the disk) and "tesshost:" the page scripts' synchronous reads of editor text. Neither
// serves a remote (http, https) page: the browser already keeps web pages from local
// schemes, and should that ever fail, such a page could read any local file or the
// editors' text.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

class IEditorContentService;

struct TVaResourceAnswer
{
    enum TKind
    {
        akServe,
        akNotFound,
        akDenied,
        akFailed
    };

    TKind Kind = akNotFound;
    // Text says its charset: "text/css; charset=utf-8".
    QByteArray MimeType;
    QByteArray Body;
};

class TVaSchemeRequests
{
public:
    // Larger files on disk are not served.
    static constexpr qint64 MaxDiskFileBytes = 64 * 1024 * 1024;

    static bool IsRefusedInitiator(const QUrl& aInitiator);
    // The editors parse no text this large (in UTF-8): a page this large is served and shown
    // as the editor's raw text, without the tessid of its elements.
    static bool IsTooLargeToProcess(const QString& aText);
    static bool IsTooLargeToProcess(const QByteArray& aUtf8);

    // The type of an editor's text by the extension of the URL's file name (query ignored).
    static QByteArray EditorTextMimeType(const QString& aUrl);
    // The type of a file read from disk; text types say "charset=utf-8" only when the bytes
    // are UTF-8, and otherwise leave the charset to the page.
    static QByteArray DiskFileMimeType(const QString& aPath, const QByteArray& aBytes);

    // The header by which the preview's request hook marks each tessfile: request it lets
    // pass, and its value, known only to this process. Only marked requests are served: a
    // request the hook never saw, or a page's script writing the header itself, gets nothing.
    static constexpr char PassHeader[] = "X-Vantle-Pass";
    static const QByteArray& PassToken();
    // Whether a request's headers carry the mark.
    static bool IsPassed(const QMap<QByteArray, QByteArray>& aHeaders);
    // The mark's value for a read the hook judged against the site aSiteRoot (empty for a
    // passive load, which is not judged), and the site read back from a request's headers.
    static QByteArray PassValue(const QString& aJudgedSiteRoot);
    static QString JudgedSiteRoot(const QMap<QByteArray, QByteArray>& aHeaders);

    // The program's own scripts (tessApp, in the isolated world of the page, and the script
    // engine) send this secret in the Accept header of their reads of editor text, which
    // the page's own scripts can neither see nor make: "text/plain;vantle=<token>". Accept
    // is a header a page may set without asking the server first, so the isolated world's
    // synchronous request needs no preflight.
    static const QByteArray& HostReadToken();
    static bool IsHostRead(const QMap<QByteArray, QByteArray>& aHeaders);

    // aUrl as the browser asked for it (percent-encoded). aPassed: the request carries the
    // hook's mark; otherwise it is refused. aService may be null: then every file comes
    // from disk. A file open in an editor is served as its processed text, or
    // raw when it is too large to process (a processed text published for it then belongs
    // to an older, smaller text). aJudgedSiteRoot: the site the hook judged a script's read
    // against; the file is then looked at again as it is opened, so that a symlink put in
    // its place after the judgement is not followed out of the site.
    static TVaResourceAnswer AnswerTessFile(const QString& aUrl, const QUrl& aInitiator,
                                            bool aPassed, IEditorContentService* aService,
                                            const QString& aJudgedSiteRoot = QString());
    // "tesshost:/GetEditorText?id=<n>" and "tesshost:/JsGetEditorTextByFileName?file=<path>"
    // answer the raw text (empty when nothing is registered), and
    // "tesshost:/GetSheetText?url=<tessfile: or file: URL>" the text a page is shown for that
    // file (its editor's, else the disk's), only to the program's own
    // scripts (aHostRead: the request carries HostReadToken); any other path the script
    // engine's empty page. A service that cannot be reached fails the request, so the
    // calling script sees an exception rather than an empty text.
    static TVaResourceAnswer AnswerTessHost(const QString& aUrl, const QUrl& aInitiator,
                                            bool aHostRead, IEditorContentService* aService);

    // The tessfile: URL to which an absolute file: request must go because an editor holds
    // the file; empty when the request stays as it is.
    static QString RedirectForFileRequest(const QString& aUrl, IEditorContentService* aService);

private:
    static TVaResourceAnswer ServeText(const QString& aText, const QByteArray& aMimeType);
    static TVaResourceAnswer ServeText(const QByteArray& aUtf8, const QByteArray& aMimeType);
    static TVaResourceAnswer ServeDiskFile(const QString& aPath, const QString& aJudgedSiteRoot);
};
