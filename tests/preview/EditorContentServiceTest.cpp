// What readers and publishers may rely on, checked twice: against the registry itself and
// through a socket client, which must be indistinguishable from it.
#include "preview/EditorContentServiceImpl.h"
#include "preview/VaHostApiCli.h"
#include "preview/VaHostApiSvr.h"

#include "VaHostApiTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

enum class TServiceRoute
{
    InProcess,
    OverSocket
};

class EditorContentServiceTest : public ::testing::TestWithParam<TServiceRoute>
{
protected:
    void SetUp() override
    {
        if (GetParam() == TServiceRoute::InProcess) {
            FImpl = std::make_unique<TEditorContentServiceImpl>();
            FService = FImpl.get();
        } else {
            FServer = std::make_unique<TVaHostApiSvr>();
            FClient = std::make_unique<TVaHostApiCli>();
            FService = FClient.get();
        }
    }

    IEditorContentService& Svc() { return *FService; }

    // The raw text served for aPath, or nullopt when the path is not loaded; both readings
    // must agree.
    std::optional<QString> ServedText(const QString& aPath)
    {
        const bool loaded = Svc().IsFileLoadedInEditor(aPath);
        const QString text = Svc().GetEditorTextContentByFileName(aPath, false);
        if (!loaded) {
            EXPECT_EQ(text, QString()) << qPrintable(aPath);
            return std::nullopt;
        }
        return text;
    }

private:
    TTestRuntimeDir FRuntimeDir; // first in, last out: outlives the server's threads
    std::unique_ptr<TEditorContentServiceImpl> FImpl;
    std::unique_ptr<TVaHostApiSvr> FServer;
    std::unique_ptr<TVaHostApiCli> FClient;
    IEditorContentService* FService = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Routes, EditorContentServiceTest,
                         ::testing::Values(TServiceRoute::InProcess, TServiceRoute::OverSocket),
                         [](const ::testing::TestParamInfo<TServiceRoute>& aInfo) {
                             return aInfo.param == TServiceRoute::InProcess ? "InProcess"
                                                                            : "OverSocket";
                         });

TEST_P(EditorContentServiceTest, PathsMatchExactlyAsTheFileSystemDoes)
{
    const QString path = Utf8("/home/ana/Site é€😀/Index.html");
    Svc().RegisterEditorContent(5, Utf8("raw é€😀"), path, Utf8("<p tessid=\"1\">é€😀</p>"));

    struct TCase
    {
        const char* Path;
        bool Loaded;
    };
    const TCase cases[] = {
        {"/home/ana/Site é€😀/Index.html", true},
        {"/home/ana//Site é€😀/./Index.html", true}, // the same file spelt loosely
        {"/home/ana/x/../Site é€😀/Index.html", true},
        {"/home/ana/site é€😀/index.html", false}, // case-sensitive file system
        {"/home/ana/Site É€😀/Index.html", false},
        {"\\home\\ana\\Site é€😀\\Index.html", false}, // "\" is part of a name here
        {"home/ana/Site é€😀/Index.html", false},
        {"file:///home/ana/Site%20%C3%A9%E2%82%AC%F0%9F%98%80/Index.html", false},
        {"", false},
    };
    for (const TCase& c : cases) {
        const std::optional<QString> served = ServedText(Utf8(c.Path));
        EXPECT_EQ(served.has_value(), c.Loaded) << c.Path;
        if (served) {
            EXPECT_EQ(*served, Utf8("raw é€😀")) << c.Path;
        }
    }
    EXPECT_EQ(Svc().GetEditorTextContentByFileName(Utf8("/home/ana//Site é€😀/Index.html"), true),
              Utf8("<p tessid=\"1\">é€😀</p>"));
}

TEST_P(EditorContentServiceTest, ProcessedTextPersistsAndFallsBackToTheRawText)
{
    // A text without a processed form (plain text, or before the first parse) is served
    // as it is, never as an empty page.
    Svc().RegisterEditorContent(5, Utf8("a é"), Utf8("/s/a.json"), QString());
    EXPECT_EQ(Svc().GetEditorTextContentById(5, true), Utf8("a é"));
    EXPECT_EQ(Svc().GetEditorTextContentByFileName(Utf8("/s/a.json"), true), Utf8("a é"));

    Svc().RegisterEditorContent(5, Utf8("a é"), Utf8("/s/a.json"), Utf8("p €"));
    EXPECT_EQ(Svc().GetEditorTextContentById(5, true), Utf8("p €"));
    EXPECT_EQ(Svc().GetEditorTextContentById(5, false), Utf8("a é"));

    // An empty processed text leaves the last one in place until the next parse.
    Svc().RegisterEditorContent(5, Utf8("b 😀"), QString(), QString());
    EXPECT_EQ(Svc().GetEditorTextContentById(5, false), Utf8("b 😀"));
    EXPECT_EQ(Svc().GetEditorTextContentById(5, true), Utf8("p €"));
    EXPECT_EQ(Svc().GetEditorTextContentByFileName(Utf8("/s/a.json"), false), Utf8("b 😀"))
        << "an empty path keeps the file registered before";

    // An emptied editor is still the source of its file: readers get the empty text.
    Svc().RegisterEditorContent(5, QString(), Utf8("/s/a.json"), QString());
    EXPECT_TRUE(Svc().IsFileLoadedInEditor(Utf8("/s/a.json")));
    EXPECT_EQ(Svc().GetEditorTextContentById(5, false), QString());

    EXPECT_EQ(Svc().GetEditorTextContentById(6, false), QString());
    EXPECT_EQ(Svc().GetEditorTextContentById(6, true), QString());
}

// Which editor serves a file after a sequence of registrations, renames and closes.
TEST_P(EditorContentServiceTest, EachFileIsServedByTheEditorThatHoldsIt)
{
    struct TStep
    {
        bool Register; // otherwise unregister
        qint64 Id;
        const char* Path;
    };
    struct TCase
    {
        const char* Name;
        std::vector<TStep> Steps;
        // The id whose text each path serves afterwards, 0 for none.
        qint64 OwnerOfP;
        qint64 OwnerOfQ;
    };
    const char* P = "/site/é€😀/p.html";
    const char* Q = "/site/é€😀/q.html";
    const TCase cases[] = {
        {"the later registration wins", {{true, 5, P}, {true, 7, P}}, 7, 0},
        {"closing the earlier editor keeps the later",
         {{true, 5, P}, {true, 7, P}, {false, 5, P}},
         7,
         0},
        {"closing both frees the file",
         {{true, 5, P}, {true, 7, P}, {false, 5, P}, {false, 7, P}},
         0,
         0},
        {"closing the later editor hands the file back",
         {{true, 5, P}, {true, 7, P}, {false, 7, P}},
         5,
         0},
        {"saving under a new name releases the old file", {{true, 5, P}, {true, 5, Q}}, 0, 5},
        {"a rename does not take a file that another editor holds",
         {{true, 5, P}, {true, 7, P}, {true, 5, Q}},
         7,
         5},
        {"an empty path keeps the file", {{true, 5, P}, {true, 5, ""}}, 5, 0},
        {"closing with another path still releases the editor's file",
         {{true, 5, P}, {false, 5, Q}},
         0,
         0},
        {"closing with an empty path still releases the editor's file",
         {{true, 5, P}, {false, 5, ""}},
         0,
         0},
        {"closing an unknown editor changes nothing", {{true, 5, P}, {false, 9, P}}, 5, 0},
        {"a closed editor may come back", {{true, 5, P}, {false, 5, P}, {true, 5, P}}, 5, 0},
    };
    for (const TCase& c : cases) {
        for (qint64 id : {5, 7, 9})
            Svc().UnregisterEditorContent(id, QString());
        for (const TStep& s : c.Steps) {
            if (s.Register)
                Svc().RegisterEditorContent(s.Id, QStringLiteral("text of %1").arg(s.Id),
                                            Utf8(s.Path), QString());
            else
                Svc().UnregisterEditorContent(s.Id, Utf8(s.Path));
        }
        const auto expected = [](qint64 aOwner) {
            return aOwner == 0 ? std::nullopt
                               : std::optional<QString>(QStringLiteral("text of %1").arg(aOwner));
        };
        EXPECT_EQ(ServedText(Utf8(P)), expected(c.OwnerOfP)) << c.Name;
        EXPECT_EQ(ServedText(Utf8(Q)), expected(c.OwnerOfQ)) << c.Name;
    }
}

TEST_P(EditorContentServiceTest, UnregisteringRemovesOnlyThatEditor)
{
    Svc().RegisterEditorContent(5, Utf8("five"), Utf8("/s/five.css"), Utf8("five p"));
    Svc().RegisterEditorContent(6, Utf8("body of six"), QString(), QString());
    Svc().UnregisterEditorContent(5, Utf8("/s/five.css"));
    EXPECT_EQ(Svc().GetEditorTextContentById(5, false), QString());
    EXPECT_EQ(Svc().GetEditorTextContentById(5, true), QString());
    EXPECT_FALSE(Svc().IsFileLoadedInEditor(Utf8("/s/five.css")));
    EXPECT_EQ(Svc().GetEditorTextContentById(6, false), Utf8("body of six"));
}

TEST_P(EditorContentServiceTest, IdsAndTextsArriveUnchanged)
{
    // Ids beyond 2^53 would lose digits in a double; texts carry every character JSON
    // must escape and characters outside the basic plane.
    const qint64 ids[] = {0, -1, (qint64(1) << 53) + 1, std::numeric_limits<qint64>::max(),
                          std::numeric_limits<qint64>::min()};
    QString awkward = Utf8("é€😀 \"quoted\" back\\slash </script> \u2028 tab\t nl\n cr\r end");
    awkward += QChar(0);
    awkward += QChar(0x01);
    awkward += QChar(0x1f);
    awkward += QChar(0x7f);
    awkward += Utf8("\xEF\xBF\xBF"); // U+FFFF, a noncharacter but valid text
    for (qint64 id : ids) {
        const QString raw = awkward + QString::number(id);
        Svc().RegisterEditorContent(id, raw, QStringLiteral("/ids/%1.html").arg(id), raw + raw);
        EXPECT_EQ(Svc().GetEditorTextContentById(id, false), raw) << id;
        EXPECT_EQ(Svc().GetEditorTextContentById(id, true), raw + raw) << id;
    }
    for (qint64 id : ids)
        EXPECT_EQ(ServedText(QStringLiteral("/ids/%1.html").arg(id)),
                  awkward + QString::number(id));
}

TEST_P(EditorContentServiceTest, LargeTextsArriveWhole)
{
    // More than a MiB crosses the socket in many pieces and the reader grows its buffer in
    // steps.
    QString big;
    while (big.size() < 1024 * 1024)
        big += QStringLiteral("<div class=\"r%1\">é€😀</div>\n").arg(big.size());
    Svc().RegisterEditorContent(8, big, Utf8("/big/é.html"), big.left(big.size() - 1));
    EXPECT_TRUE(Svc().GetEditorTextContentById(8, false) == big);
    EXPECT_TRUE(Svc().GetEditorTextContentByFileName(Utf8("/big/é.html"), true) ==
                big.left(big.size() - 1));
}

// Editors publish UTF-8 and readers ask for either form: each reads exactly what the other
// published, a leading U+FEFF and a NUL included.
TEST_P(EditorContentServiceTest, TextsReadTheSameInEitherForm)
{
    const QString texts[] = {Utf8("<p>é€😀</p>"), QString(QChar(0xFEFF)) + Utf8("<p>mark</p>"),
                             QString(QChar(0)) + Utf8("nul é"), Utf8("x")};
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        const QString path = Utf8("/forms/é.html");
        Svc().RegisterEditorContentUtf8(3, bytes, path, bytes + "p");
        EXPECT_EQ(Svc().GetEditorTextContentById(3, false), text);
        EXPECT_EQ(Svc().GetEditorTextContentByFileName(path, true), text + u'p');
        EXPECT_EQ(Svc().GetEditorTextUtf8ByFileName(path, false), bytes);
        EXPECT_EQ(Svc().GetEditorTextUtf8ById(3, true), bytes + "p");

        Svc().RegisterEditorContent(4, text, QString(), text + u'q');
        EXPECT_EQ(Svc().GetEditorTextUtf8ById(4, false), bytes);
        EXPECT_EQ(Svc().GetEditorTextUtf8ById(4, true), bytes + "q");
        // An empty processed text keeps the one before, whichever form either came in.
        Svc().RegisterEditorContentUtf8(4, "raw", QString(), QByteArray());
        EXPECT_EQ(Svc().GetEditorTextContentById(4, true), text + u'q');
        EXPECT_EQ(Svc().GetEditorTextUtf8ById(4, false), QByteArray("raw"));
        Svc().RegisterEditorContent(3, QString(), QString(), QString());
        EXPECT_EQ(Svc().GetEditorTextUtf8ById(3, true), bytes + "p");
    }
    // Unknown ids and paths read empty in this form too; a processed text falls back to the
    // raw one as in the other.
    EXPECT_TRUE(Svc().GetEditorTextUtf8ById(99, true).isEmpty());
    EXPECT_TRUE(Svc().GetEditorTextUtf8ByFileName(Utf8("/forms/none.html"), false).isEmpty());
    Svc().RegisterEditorContentUtf8(5, "only raw", QString(), QByteArray());
    EXPECT_EQ(Svc().GetEditorTextUtf8ById(5, true), QByteArray("only raw"));
}

// A text that stands as written (a script, a page too large to parse, a blank one) is what
// readers of the processed text get too, not what an older text became; an emptied one as
// well, which the raw text could not stand in for.
TEST(EditorContentServiceImplTest, AnUnprocessedTextDropsTheProcessedOneBeforeIt)
{
    TEditorContentServiceImpl registry;
    const QString path = QStringLiteral("/s/p.html");
    for (const QByteArray& text : {QByteArray("  \n\t"), QByteArray("x = {"), QByteArray()}) {
        SCOPED_TRACE(text.constData());
        registry.RegisterEditorContentUtf8(1, "<p>old</p>", path, "<p tessid=\"1\">old</p>");
        registry.RegisterUnprocessedContentUtf8(1, text, path);
        EXPECT_EQ(registry.GetEditorTextUtf8ByFileName(path, true), text);
        EXPECT_EQ(registry.GetEditorTextUtf8ById(1, true), text);
        EXPECT_EQ(registry.GetEditorTextUtf8ById(1, false), text);
        EXPECT_TRUE(registry.IsFileLoadedInEditor(path));
        // The next parse's processed text is served again.
        registry.RegisterEditorContentUtf8(1, "<p>new</p>", path, "<p tessid=\"2\">new</p>");
        EXPECT_EQ(registry.GetEditorTextUtf8ById(1, true), QByteArray("<p tessid=\"2\">new</p>"));
    }
}

// The registry hands a UTF-8 text out as it was published: a page of megabytes is neither
// converted nor copied on its way to the browser.
TEST(EditorContentServiceImplTest, Utf8TextsAreSharedNotCopied)
{
    TEditorContentServiceImpl registry;
    const QByteArray raw(1 << 20, 'r');
    const QByteArray processed(1 << 20, 'p');
    registry.RegisterEditorContentUtf8(1, raw, QStringLiteral("/s/p.html"), processed);
    EXPECT_EQ(registry.GetEditorTextUtf8ById(1, false).constData(), raw.constData());
    EXPECT_EQ(registry.GetEditorTextUtf8ByFileName(QStringLiteral("/s/p.html"), true).constData(),
              processed.constData());
}
