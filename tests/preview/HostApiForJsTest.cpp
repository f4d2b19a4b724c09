// The host object's program side: the reload-parameter rule shared with the page, and the
// messages each report call becomes.
#include "preview/HostApiForJs.h"
#include "foundation/InspectorTypes.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

TEST(HostApiForJs, ReloadParameterIsCutOnlyAfterQuestionMarkOrAmpersand)
{
    // Each pair is a URL and what must be left of it. The cut runs from the separator before the
    // parameter to the end of the string, so "?x=1&tess_reload=5&y=2" leaves "?x=1" and y=2 is
    // lost too.
    const std::pair<const char*, const char*> cases[] = {
        {"file:///s/a.css?tess_reload=5", "file:///s/a.css"},
        {"file:///s/a.css?x=1&tess_reload=5&y=2", "file:///s/a.css?x=1"},
        {"file:///s/a.css?x=1&tess_reload=5", "file:///s/a.css?x=1"},
        {"file:///s/a.css", "file:///s/a.css"},
        // The parameter's text inside a name or value is no parameter.
        {"tess_reload=1", "tess_reload=1"},
        {"file:///s/mytess_reload=1.css", "file:///s/mytess_reload=1.css"},
        {"file:///s/a.css?xtess_reload=1", "file:///s/a.css?xtess_reload=1"},
        {"", ""},
    };
    for (const auto& [url, expected] : cases) {
        const QString input = QString::fromUtf8(url);
        EXPECT_EQ(THostApiForJs::RemoveCssReloadUrlParam(input), QString::fromUtf8(expected))
            << url;
        // One rule for the host object and the inspector types.
        EXPECT_EQ(THostApiForJs::RemoveCssReloadUrlParam(input), StripCssReloadParam(input)) << url;
    }
}

TEST(HostApiForJs, EachReportBecomesItsNamedMessageAndNothingAfterDetach)
{
    std::vector<TVaProcessMessage> sent;
    // The callback holds a reference to the vector, so the vector is declared first and outlives
    // the host object.
    THostApiForJs api([&sent](const TVaProcessMessage& aMessage) { sent.push_back(aMessage); },
                      nullptr);

    // 2^40 + 3 does not fit in 32 bits: cut to an int it would arrive as 3, and the check on
    // argument 1 would fail.
    const qint64 bigId = (qint64(1) << 40) + 3;
    api.LocateHtmlSourceCode(QStringLiteral("file:///a.html"), bigId, 1, 2);
    api.InspectHtmlNode(QStringLiteral("file:///a.html"), 5, QStringLiteral("[]"));
    api.SendStringValueToHostApp(QStringLiteral("{id}"), QStringLiteral("v"));
    api.BrowserEnterBusyMode(QStringLiteral("Y"));

    // No event loop runs in this test, so each message must have been delivered before its call
    // returned. ASSERT ends the test on a wrong count, before the indexing below could run past
    // the vector.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].Name, QLatin1String(cefMsg_UserWantToLocateHtmlInCodeEditor));
    EXPECT_EQ(sent[0].StrArg(0), QLatin1String("file:///a.html"));
    // Text and integer arguments share one numbering: the URL is argument 0, so the id is argument
    // 1.
    EXPECT_EQ(sent[0].IntArg(1), bigId); // element ids keep their 64 bits
    EXPECT_EQ(sent[0].IntArg(2), 1);
    EXPECT_EQ(sent[0].IntArg(3), 2);
    EXPECT_EQ(sent[1].Name, QLatin1String(cefMsg_UserWantInspectHtmlNode));
    EXPECT_EQ(sent[1].StrArg(2), QLatin1String("[]"));
    EXPECT_EQ(sent[2].Name, QLatin1String(cefMsg_SendStrValueFromJSToDelphi));
    EXPECT_EQ(sent[2].StrArg(0), QLatin1String("{id}"));
    EXPECT_EQ(sent[3].Name, QLatin1String(cefMsg_BrowserEnterBusyMode));
    EXPECT_EQ(sent[3].StrArg(0), QLatin1String("Y"));
    // Missing arguments read as empty, never out of range.
    EXPECT_TRUE(sent[3].StrArg(5).isEmpty());

    api.Detach();
    api.BrowserEnterBusyMode(QStringLiteral("N"));
    // The count stays at 4 because the call after Detach adds nothing.
    EXPECT_EQ(sent.size(), 4u);
}

TEST(HostApiForJs, AnOwnerThatThrowsDoesNotReachTheChannel)
{
    // This callback throws on every message, so the call below passes only if the exception is
    // caught inside the host object.
    THostApiForJs api(
        [](const TVaProcessMessage& aMessage) { throw EUnknownCefMessage(aMessage.Name); },
        nullptr);
    EXPECT_NO_THROW(api.BrowserEnterBusyMode(QStringLiteral("Y")));
    // The temporary exception lives until the end of the full expression, which keeps the what()
    // pointer valid during the comparison.
    EXPECT_STREQ(EUnknownCefMessage(QStringLiteral("cefMsg_X")).what(),
                 "Unknown CEF messages received: cefMsg_X");
}
