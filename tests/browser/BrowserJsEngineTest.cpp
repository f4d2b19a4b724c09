// The script engine against a real headless browser: its libraries, replies by value id,
// failures that always answer, what its page may reach, and its recovery from a dead render
// process.
#include "BrowserTestSupport.h"

#include "lang/ZoJsParser.h"
#include "preview/BrowserJsEngine.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace {

QString U(const char* aText)
{
    return QString::fromUtf8(aText);
}

// A script that sends the value of aExpression back under aId.
QString Sending(const QString& aId, const QString& aExpression)
{
    // The id is pasted unescaped between double quotes, so it must hold no quote, backslash or
    // line break; the expression is pasted as code. String() turns whatever it yields into text:
    // the arguments b and 2 give tessApp.SendStringValueToHostApp("b", String(2)); and the reply
    // arrives as the text 2.
    return U("tessApp.SendStringValueToHostApp(\"") + aId + U("\", String(") + aExpression +
           U("));");
}

// Gathers the engine's answers in order of arrival. Both callbacks capture this object's address,
// so it must neither move nor go away while a request can still answer.
struct TReplies
{
    QStringList Values;
    QStringList Errors;

    TAnonProcReceiveValueFromJs OnValue()
    {
        return [this](const QString& aValue) { Values << aValue; };
    }
    TAnonProcJsFailed OnFailed()
    {
        return [this](const QString& aError) { Errors << aError; };
    }
    int Count() const { return int(Values.size() + Errors.size()); }
};

} // namespace

TEST(BrowserJsEngine, RequestsBeforeTheLoadWaitAndTheLibrariesAreThere)
{
    TBrowserJsEngine engine;
    EXPECT_FALSE(engine.IsLoaded());
    EXPECT_FALSE(engine.ExecJs(U("1")));
    TReplies replies;
    // typeof on an undeclared name gives undefined instead of throwing, so one missing library
    // shows up as one wrong word. The two dotted names do throw if their object is missing, and
    // that lands in Errors.
    const QString checks =
        U("[typeof js_beautify, typeof css_beautify, typeof html_beautify, typeof "
          "esprima.parseScript, "
          "typeof myJsParser.parseObjectsAndFuncs, typeof jQuery, location.protocol].join(' ')");
    engine.ExecJsAndHandleReturnValue(Sending(U("a"), checks), U("a"), replies.OnValue(),
                                      replies.OnFailed());
    // The doubled backslash reaches the script as \t, which makes the indent one tab per level, as
    // the expected text shows.
    engine.ExecJsAndHandleReturnValue(Sending(U("b"), U("js_beautify('var a=1;if(a){a++}', "
                                                        "{indent_char: '\\t', indent_size: 1})")),
                                      U("b"), replies.OnValue(), replies.OnFailed());
    EXPECT_EQ(engine.WaitingCount(), 2);
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 2; }));
    EXPECT_TRUE(replies.Errors.isEmpty()) << replies.Errors.join(U("; ")).toStdString();
    EXPECT_EQ(replies.Values,
              (QStringList{U("function function function function function function tesshost:"),
                           U("var a = 1;\nif (a) {\n\ta++\n}")}));
    EXPECT_EQ(engine.WaitingCount(), 0);
    EXPECT_TRUE(engine.IsLoaded());
}

// Five requests lead to four answers. The second dup is turned away while the first still waits,
// and neither of its callbacks is called; the other three each fail in a different way, by
// throwing, by sending nothing, and by sending under a foreign id.
TEST(BrowserJsEngine, ADuplicateIdDoesNotRunAndEveryFailureAnswers)
{
    TBrowserJsEngine engine;
    TReplies replies;
    // The counter lives on the page's window and so outlasts one script. The first run sends 1;
    // when the id is used again at the end, 2 is expected, and a duplicate that had run unseen
    // would have made it 3.
    const QString counting =
        U("window.__runs = (window.__runs || 0) + 1;") + Sending(U("dup"), U("window.__runs"));
    engine.ExecJsAndHandleReturnValue(counting, U("dup"), replies.OnValue(), replies.OnFailed());
    engine.ExecJsAndHandleReturnValue(counting, U("dup"), replies.OnValue(), replies.OnFailed());
    engine.ExecJsAndHandleReturnValue(U("throw new Error('beautifier broke');"), U("throws"),
                                      replies.OnValue(), replies.OnFailed());
    engine.ExecJsAndHandleReturnValue(U("var nothing = 1;"), U("silent"), replies.OnValue(),
                                      replies.OnFailed());
    // Sent under another id than its own: the sender's id gets nothing, the script fails.
    engine.ExecJsAndHandleReturnValue(Sending(U("elsewhere"), U("1")), U("mine"), replies.OnValue(),
                                      replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 4; }));
    EXPECT_EQ(replies.Values, QStringList{U("1")});
    ASSERT_EQ(replies.Errors.size(), 3);
    EXPECT_EQ(replies.Errors[0], U("beautifier broke"));
    EXPECT_EQ(replies.Errors[1], U("The script sent no value."));
    EXPECT_EQ(engine.WaitingCount(), 0);

    // Answered, the id may be used again; the stray value of "elsewhere" answers nobody.
    engine.ExecJsAndHandleReturnValue(counting, U("dup"), replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 5; }));
    EXPECT_EQ(replies.Values.last(), U("2"));
}

TEST(BrowserJsEngine, ALateReplyAfterTheTimeoutIsDropped)
{
    TBrowserJsEngine engine;
    engine.Start();
    ASSERT_TRUE(WaitFor([&] { return engine.IsLoaded(); }));
    engine.SetReplyTimeoutMs(200);
    TReplies replies;
    // The loop ends after 1500 ms, more than seven times the limit, so the script has a value to
    // send if it is left to run on after its request has failed.
    engine.ExecJsAndHandleReturnValue(U("var t = Date.now(); while (Date.now() - t < 1500) {}") +
                                          Sending(U("slow"), U("'late'")),
                                      U("slow"), replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Errors.size() == 1; }));
    EXPECT_TRUE(replies.Errors[0].contains(U("did not answer"))) << replies.Errors[0].toStdString();
    engine.SetReplyTimeoutMs(TBrowserJsEngine::DefaultReplyTimeoutMs);
    // The page runs scripts in order: once this one answers, the slow one's reply is in.
    engine.ExecJsAndHandleReturnValue(Sending(U("after"), U("'next'")), U("after"),
                                      replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return !replies.Values.isEmpty(); }));
    EXPECT_EQ(replies.Values, QStringList{U("next")});
    EXPECT_EQ(replies.Errors.size(), 1);
}

// A script that never ends holds the page's only thread: once it has timed out, the page is
// ended and loaded again, and the next request is answered at once.
TEST(BrowserJsEngine, ARequestThatTimesOutEndsThePageAndTheNextOneIsAnswered)
{
    TBrowserJsEngine engine;
    engine.Start();
    ASSERT_TRUE(WaitFor([&] { return engine.IsLoaded() && engine.RenderProcessPid() > 0; }));
    const qint64 hungPid = engine.RenderProcessPid();
    engine.SetReplyTimeoutMs(300);
    TReplies replies;
    engine.ExecJsAndHandleReturnValue(U("while (true) {}"), U("endless"), replies.OnValue(),
                                      replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Errors.size() == 1; }));
    EXPECT_TRUE(replies.Errors[0].contains(U("did not answer"))) << replies.Errors[0].toStdString();

    // Far shorter than the page would need to answer were it still busy.
    engine.SetReplyTimeoutMs(15000);
    // Asking for a library function, not a plain constant, shows that the new page has its scripts
    // again and not merely that some page answers.
    engine.ExecJsAndHandleReturnValue(Sending(U("next"), U("typeof css_beautify")), U("next"),
                                      replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 2; }));
    EXPECT_EQ(replies.Values, QStringList{U("function")});
    EXPECT_EQ(replies.Errors.size(), 1) << replies.Errors.join(U("; ")).toStdString();
    EXPECT_NE(engine.RenderProcessPid(), hungPid);
    engine.SetReplyTimeoutMs(TBrowserJsEngine::DefaultReplyTimeoutMs);
}

TEST(BrowserJsEngine, ThePageReachesNothingButTessHost)
{
    TBrowserJsEngine engine;
    TReplies replies;
    // The requests are synchronous, the false in open, so results is complete when the send
    // appended below runs. A blocked request throws, and the try around each one lets the rest
    // still be tried. A status of 0 counts as read only for tesshost.
    const QString probe = U(R"JS(
        var results = [];
        ['file:///etc/hostname', 'http://127.0.0.1:9/', 'https://example.com/',
         'tesshost:/GetEditorText?id=-5'].forEach(function (url) {
          try {
            var xhr = new XMLHttpRequest();
            xhr.open('GET', url, false);
            xhr.send();
            results.push(xhr.status === 200 || (url.startsWith('tesshost') && xhr.status === 0) ? 'read' : 'refused');
          } catch (e) { results.push('refused'); }
        });
    )JS") + Sending(U("net"), U("results.join(' ')"));
    engine.ExecJsAndHandleReturnValue(probe, U("net"), replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 1; }));
    ASSERT_EQ(replies.Errors, QStringList());
    // Covers the first three addresses, in the order of the array: the local file, the loopback
    // port and the outside site. The result for tesshost comes fourth and is left open.
    EXPECT_TRUE(replies.Values[0].startsWith(U("refused refused refused")))
        << replies.Values[0].toStdString();

    // Navigating away is refused: the page and its libraries stay.
    engine.ExecJs(U("location.href = 'https://example.com/';"));
    engine.ExecJsAndHandleReturnValue(
        Sending(U("still"), U("location.href + ' ' + typeof js_beautify")), U("still"),
        replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 2; }));
    // value(1) gives an empty string if the second reply was an error, where an index would run
    // past the end.
    EXPECT_EQ(replies.Values.value(1), U("tesshost:/ScriptEngine function"));
}

TEST(BrowserJsEngine, ADeadRenderProcessFailsTheWaitingAndTheEngineReloads)
{
    TBrowserJsEngine engine;
    engine.Start();
    // The wait for a positive id matters: kill with 0 would signal the test's own process group.
    ASSERT_TRUE(WaitFor([&] { return engine.IsLoaded() && engine.RenderProcessPid() > 0; }));
    TReplies replies;
    // Busy long enough to be killed while it runs.
    engine.ExecJsAndHandleReturnValue(U("var t = Date.now(); while (Date.now() - t < 20000) {}") +
                                          Sending(U("busy"), U("1")),
                                      U("busy"), replies.OnValue(), replies.OnFailed());
    engine.ExecJsAndHandleReturnValue(Sending(U("behind"), U("2")), U("behind"), replies.OnValue(),
                                      replies.OnFailed());
    ::kill(pid_t(engine.RenderProcessPid()), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return replies.Errors.size() == 2; }));
    EXPECT_TRUE(replies.Values.isEmpty());
    EXPECT_EQ(engine.WaitingCount(), 0);

    engine.ExecJsAndHandleReturnValue(Sending(U("again"), U("typeof js_beautify")), U("again"),
                                      replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return !replies.Values.isEmpty(); }));
    EXPECT_EQ(replies.Values, QStringList{U("function")});
}

TEST(BrowserJsEngine, UniqueStringsNeverRepeat)
{
    TBrowserJsEngine engine;
    std::set<QString> seen;
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(seen.insert(engine.GenerateUniqueString()).second);
    // The set sorts as text, so for the numbers 1 to 1000 the order starts 1, 10, 100, and the
    // smallest entry is the lowest number handed out. A count from 0 would fail here.
    EXPECT_EQ(*seen.begin(), U("1"));
}

// The program's instance answers like any other and is freed before the browser profile
// when the application goes (the test binary then ends cleanly).
TEST(BrowserJsEngine, TheProgramsInstanceAnswers)
{
    TBrowserJsEngine& engine = TBrowserJsEngine::Inst();
    EXPECT_EQ(&engine, &TBrowserJsEngine::Inst());
    TReplies replies;
    // The instance is shared, so a fixed id could match one that another caller is still waiting
    // on, and a duplicate is not run.
    const QString id = engine.GenerateUniqueString();
    engine.ExecJsAndHandleReturnValue(Sending(id, U("css_beautify('a{b:c}')")), id,
                                      replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 1; }));
    EXPECT_EQ(replies.Values, QStringList{U("a {\n    b: c\n}")});
}

// The outline script over modern code: object spread parses (esprima 4 stopped there), arrow
// functions count as functions, classes as objects with their methods as functions, and the
// declarations nest as in the source.
TEST(BrowserJsEngine, TheOutlineScriptListsModernDeclarations)
{
    const QString source =
        U("var a = {b: function () {}, ...rest};\n"
          "Foo.prototype.bar = function () {};\n"
          "const f = (x) => x * 2;\n"
          "class Shape { area() { return 0; } static make = () => new Shape(); }\n"
          "function twice() {}\nfunction twice() { var inner = {}; }\n"
          "export const mod = {};\n");
    TBrowserJsEngine engine;
    TReplies replies;
    // Puts the source into the script as one quoted literal. QJsonDocument writes an array or
    // object at the top, so the text is wrapped in an array and the brackets are cut off again:
    // ["a\nb"] becomes "a\nb", with quotes and line breaks already escaped.
    engine.ExecJsAndHandleReturnValue(
        U("var src = ") +
            QString::fromUtf8(QJsonDocument(QJsonArray{source})
                                  .toJson(QJsonDocument::Compact)
                                  .mid(1)
                                  .chopped(1)) +
            U(";\n") + Sending(U("o"), U("JSON.stringify(myJsParser.parseObjectsAndFuncs(src))")),
        U("o"), replies.OnValue(), replies.OnFailed());
    ASSERT_TRUE(WaitFor([&] { return replies.Count() == 1; }));
    ASSERT_EQ(replies.Errors, QStringList());
    const QByteArray text = source.toUtf8();
    const QByteArray json = replies.Values[0].toUtf8();
    const auto list = JsAstJsonToTokens(std::string_view(json.constData(), size_t(json.size())),
                                        std::string_view(text.constData(), size_t(text.size())));
    ASSERT_TRUE(list);
    QStringList names;
    // Writes each token as its display name and adds its direct children in brackets, joined by
    // commas, so that nesting can be compared as one string: Shape{} with area() and make()
    // becomes Shape{}[area(),make()]. Deeper levels are not written out.
    for (const TZoToken* token : *list) {
        QString entry = QString::fromStdString(token->GetDisplayName());
        if (token->Children && token->Children->Count() > 0) {
            QStringList inner;
            for (const TZoToken* child : *token->Children)
                inner << QString::fromStdString(child->GetDisplayName());
            entry += U("[") + inner.join(U(",")) + U("]");
        }
        names << entry;
    }
    // The entries stand in alphabetical order without regard to case, not in source order, which
    // is why f() comes before Foo.prototype.bar(). The function twice is declared two times and
    // listed once, and the spread adds no entry.
    EXPECT_EQ(names.join(U(" ")),
              U("a{}[b()] f() Foo.prototype.bar() mod{} Shape{}[area(),make()] twice()[inner{}]"))
        << names.join(U(" ")).toStdString();
    // The later of two declarations of one name is the one listed.
    for (const TZoToken* token : *list) {
        // PosStart counts from 1 and indexOf from 0, hence the minus one. The search text runs on
        // to var because function twice() alone would find the earlier, empty declaration. The
        // source is plain ASCII, so byte and character offsets agree.
        if (token->Name == "twice") {
            EXPECT_EQ(token->PosStart - 1, int(source.indexOf(U("function twice() { var"))));
        }
    }
}
