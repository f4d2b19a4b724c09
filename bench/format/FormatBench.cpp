// Format Source Code and the script outline through the real script engine, timed the way
// the user meets them; run.sh sets them beside the same libraries in Node (peers.mjs).
//
//   format_bench OUTDIR
//
// Prints one JSON object and writes into OUTDIR what it formatted (<input>.ours) and the
// outlines it made (<script>.outline.json: names, nesting, positions in code points).
//
// - format/<input>: from the command to the formatted text applied in the control, median of
//   7 after 2 warm-up runs; the text is put back between runs. Beside it the beautifier alone,
//   timed inside the page the same way.
// - round_trip_ms: a request whose script does nothing, median of 20.
// - outline/jquery.js: from a keystroke (a space appended) to the outline tree rebuilt from
//   the new result, median of 7.
// - caret/<script>: one caret move's outline follow (SyncOutlineToCaret), over 2,000 moves
//   spread over the text: median and maximum, in microseconds. Scripts: jquery.js and a
//   generated 1.5 MB script of 20,000 functions.
#include "editors/EditorOutline.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/SourceFormatter.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/JsStringLiteral.h"
#include "foundation/ProcQueue.h"
#include "lang/ZoJsParser.h"
#include "preview/BrowserJsEngine.h"
#include "preview/VaBrowserEngine.h"
#include "support/HeadlessBrowserEnv.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The directory macro is joined to the slash at compile time, so it has to be defined as a quoted
// string literal.
QString Src(const char* aRel)
{
    return QStringLiteral(VANTLE_SOURCE_DIR "/") + QString::fromUtf8(aRel);
}

// A file that cannot be opened gives empty bytes, the same as an empty file, so callers cannot
// tell the two apart.
QByteArray ReadAll(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& aPath, const QByteArray& aBytes)
{
    QFile file(aPath);
    if (file.open(QIODevice::WriteOnly))
        file.write(aBytes);
}

// The condition is tested before any event is handled, so one that already holds costs nothing.
// The answers waited for arrive through this thread's event loop, which is why the wait pumps
// events instead of sleeping. The time limit is looked at between passes, so a long event handler
// can overrun it.
bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 120000)
{
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The vector is taken by value, so sorting leaves the caller's order alone. An even count gives
// the upper of the two middle values: 20 samples give index 10, the eleventh smallest, and 7
// samples give index 3. No samples give 0.
double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues.empty() ? 0 : aValues[aValues.size() / 2];
}

struct TFormatInput
{
    // Label in the report and also the stem of the .ours file, so it must be usable as a file
    // name.
    const char* Name;
    QString Path;
    int Copies;
    TZoLangType Lang;
};

// Everything the formatter's callbacks capture by reference is declared before the formatter, so
// it is destroyed after it.
QJsonObject TimeFormat(TBrowserJsEngine& aEngine, const TFormatInput& aInput, const QString& aOut)
{
    QByteArray bytes;
    for (int i = 0; i < aInput.Copies; ++i)
        bytes += ReadAll(aInput.Path);
    const QString text = QString::fromUtf8(bytes);
    TzoCodeEditor editor;
    // Counts every change of the control's text, the test's own SetText included, and serves as
    // the revision number the formatter asks for.
    qint64 revision = 0;
    QObject::connect(&editor, &TzoCodeEditor::TextModified, [&revision] { ++revision; });
    bool finished = false;
    QString error;
    TSourceFormatter formatter(editor,
                               {[&aEngine] { return &aEngine; }, [&aInput] { return aInput.Lang; },
                                [&revision] { return revision; }, [](const QString&) {},
                                [&error](const QString& aText) { error = aText; }},
                               nullptr);
    QObject::connect(&formatter, &TSourceFormatter::Finished, [&finished] { finished = true; });
    std::vector<double> ms;
    for (int run = 0; run < 9; ++run) {
        // Put back before the timer starts. Without it the second run would format text that is
        // already formatted and measure different work.
        editor.SetText(text);
        // Keeps the undo history from growing from one run to the next.
        editor.EmptyUndoBuffer();
        // Must be cleared before Format, or the wait below would see the previous run's true and
        // return at once.
        finished = false;
        QElapsedTimer timer;
        timer.start();
        formatter.Format();
        // A timeout ends all runs for this input; the median then comes from the runs kept so far,
        // or is 0 if there were none.
        if (!WaitFor([&] { return finished; }))
            break;
        if (run >= 2)
            ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The control still holds the outcome of the last run, since the text is put back only at the
    // start of a run.
    WriteAll(aOut + QStringLiteral("/") + QString::fromUtf8(aInput.Name) + QStringLiteral(".ours"),
             editor.GetTextBytes());
    // The beautifier alone, timed inside the page: what is left of the command's time is
    // the way there and back and the replacement in the control.
    QString inPage;
    const QString id = aEngine.GenerateUniqueString();
    // The page keeps 7 of 9 runs, so t[3] is their median, as in the loop above. The comparator
    // makes the sort numeric; JavaScript's default order compares text and would put 10.5 before
    // 9. The id sent with the answer ties it to the callbacks registered here.
    aEngine.ExecJsAndHandleReturnValue(
        QStringLiteral("var text = ") + JsStringLiteral(text) +
            QStringLiteral(";\nvar options = {indent_size: 1, end_with_newline: true, "
                           "indent_char: '\\t'};\nvar t = [];\nfor (var i = 0; i < 9; ++i) {\n"
                           "  var t0 = performance.now();\n  ") +
            BeautifierFunctionName(aInput.Lang) +
            QStringLiteral("(text, options);\n  if (i >= 2) t.push(performance.now() - t0);\n}\n"
                           "t.sort(function (a, b) { return a - b; });\n"
                           "tessApp.SendStringValueToHostApp(") +
            JsStringLiteral(id) + QStringLiteral(", String(t[3]));"),
        id, [&inPage](const QString& aValue) { inPage = aValue; },
        [&inPage](const QString& aError) {
            inPage = QStringLiteral("-1");
            Q_UNUSED(aError);
        });
    WaitFor([&] { return !inPage.isEmpty(); });
    return {{QStringLiteral("name"), QString::fromUtf8(aInput.Name)},
            {QStringLiteral("bytes"), bytes.size()},
            {QStringLiteral("median_ms"), Median(ms)},
            {QStringLiteral("in_page_ms"), inPage.toDouble()},
            {QStringLiteral("error"), error}};
}

// Calls itself for nested declarations, so the JSON has the same depth and order as the token
// tree.
QJsonArray OutlineJson(const TZoTokenList& aList)
{
    QJsonArray out;
    for (const TZoToken* item : aList) {
        // The cast is unchecked: the list must hold JavaScript tokens, as the script editor's
        // parse result passed in by main does.
        const auto* token = static_cast<const TZoJsToken*>(item);
        QJsonObject entry{{QStringLiteral("name"), QString::fromStdString(token->Name)},
                          {QStringLiteral("type"), token->TokenTypeId},
                          {QStringLiteral("start"), token->PosStart - 1},
                          {QStringLiteral("end"), token->PosEnd - 1},
                          {QStringLiteral("defEnd"), token->DefEndPos - 1}};
        // A declaration with nothing inside gets no children key at all, not an empty array; a
        // comparison has to expect that.
        if (token->Children && token->Children->Count() > 0)
            entry.insert(QStringLiteral("children"), OutlineJson(*token->Children));
        out.append(entry);
    }
    return out;
}

// All three have to hold together: the parser, the outline request and the queued procedures can
// each still have work left while the other two are quiet.
bool OutlineSettled(const TfraJavaScriptEditor& aFrame)
{
    return aFrame.IsParseIdle() && !aFrame.IsOutlineRequestInFlight() &&
           ProcQueue::PendingCount() == 0;
}

// The caller owns the frame. It is returned even when the wait for the outline times out, so the
// parse result may be null and has to be checked before it is used.
std::unique_ptr<TfraJavaScriptEditor> OpenScript(TBrowserJsEngine& aEngine, const QString& aText)
{
    auto frame = std::make_unique<TfraJavaScriptEditor>(nullptr, &aEngine, QStringLiteral("b.js"));
    frame->resize(1200, 900);
    frame->show();
    WaitFor([] { return ProcQueue::PendingCount() == 0; });
    frame->ToggleNavPane();
    frame->SetEditorText(aText, true);
    // The parse result is tested as well, because an editor whose work has not begun could also
    // look settled.
    WaitFor([&] { return frame->GetParsedAST() && OutlineSettled(*frame); });
    return frame;
}

QJsonObject TimeCaretFollow(TfraJavaScriptEditor& aFrame, const char* aName)
{
    TzoCodeEditor& editor = *aFrame.Editor();
    const int chars = editor.GetCharCount();
    std::vector<double> us;
    constexpr int Moves = 2000;
    for (int i = 0; i < Moves; ++i) {
        // The product is made in 64 bits: about 1.3 million characters times 1,999 is some 2.6
        // billion, more than a 32-bit int holds. Move 1,000 lands in the middle of the text. The
        // caret is placed before the timer starts, so only the outline's follow is counted.
        editor.Goto_CharPos(int(qint64(chars) * i / Moves));
        QElapsedTimer timer;
        timer.start();
        aFrame.SyncOutlineToCaret();
        us.push_back(timer.nsecsElapsed() / 1e3);
    }
    // Needs at least one sample, which the fixed number of moves guarantees.
    const double max = *std::max_element(us.begin(), us.end());
    return {{QStringLiteral("name"), QString::fromUtf8(aName)},
            {QStringLiteral("declarations"), int(aFrame.Outline().Tree()->TotalCount())},
            {QStringLiteral("median_us"), Median(us)},
            {QStringLiteral("max_us"), max}};
}

// Names run from f00000 to f19999, so all lines have equal length. The string in each line holds
// characters of two, three and four UTF-8 bytes, the last a surrogate pair in UTF-16, so positions
// in bytes, UTF-16 units and code points drift further apart with every line.
QString GeneratedScript()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("function f%1(a, b) { var s = 'é€😀'; return a + b + s.length; }\n")
                    .arg(i, 5, 10, QLatin1Char('0'));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    // Process-wide settings come before the QApplication, since Qt reads its environment while
    // that object is built.
    SetHeadlessBrowserEnvironment();
    TVaBrowserEngine::PrepareProcess();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    TBrowserJsEngine engine;
    engine.Start();
    if (!WaitFor([&] { return engine.IsLoaded(); })) {
        // Goes to stderr, so that stdout carries nothing but the JSON result.
        std::fprintf(stderr, "the script engine did not load\n");
        return 1;
    }

    const TFormatInput inputs[] = {
        {"jquery.js", Src("node_modules/jquery/dist/jquery.js"), 1, ltJs},
        {"jquery.js x4", Src("node_modules/jquery/dist/jquery.js"), 4, ltJs},
        {"bootstrap.css", Src("node_modules/bootstrap/dist/css/bootstrap.css"), 1, ltCss},
        {"bootstrap.min.css", Src("node_modules/bootstrap/dist/css/bootstrap.min.css"), 1, ltCss},
        {"manual.html", QStringLiteral("/usr/share/doc/ccache/manual.html"), 1, ltHtml},
    };
    // A request that does nothing: what the way there and back costs by itself.
    std::vector<double> roundTrip;
    // No warm-up is dropped here: all 20 rounds count, each with its own id and its own flag.
    for (int run = 0; run < 20; ++run) {
        const QString id = engine.GenerateUniqueString();
        bool answered = false;
        QElapsedTimer timer;
        timer.start();
        engine.ExecJsAndHandleReturnValue(QStringLiteral("tessApp.SendStringValueToHostApp(") +
                                              JsStringLiteral(id) + QStringLiteral(", '');"),
                                          id, [&answered](const QString&) { answered = true; });
        WaitFor([&] { return answered; });
        roundTrip.push_back(timer.nsecsElapsed() / 1e6);
    }
    QJsonArray format;
    for (const TFormatInput& input : inputs)
        format.append(TimeFormat(engine, input, out));

    // The outline, keystroke to tree, and dumps to compare with Node's.
    QJsonObject outline;
    {
        auto frame = OpenScript(
            engine, QString::fromUtf8(ReadAll(Src("node_modules/jquery/dist/jquery.js"))));
        std::vector<double> ms;
        for (int run = 0; run < 7; ++run) {
            // A new parse result is recognised by its list having another address than this one.
            const TZoTokenList* before = frame->GetParsedAST();
            // The caret goes to the end so that the space is appended. The spaces are not taken
            // out again, so the text is one character longer in each run.
            frame->Editor()->Goto_CharPos(frame->Editor()->GetCharCount());
            QElapsedTimer timer;
            timer.start();
            frame->Editor()->ReplaceSel(QStringLiteral(" "));
            // Being settled is not enough by itself, as it may still be true right after the
            // keystroke; the changed result shows that the keystroke has been parsed.
            WaitFor([&] { return frame->GetParsedAST() != before && OutlineSettled(*frame); });
            ms.push_back(timer.nsecsElapsed() / 1e6);
        }
        outline.insert(QStringLiteral("jquery.js"), Median(ms));
        QJsonArray caret;
        caret.append(TimeCaretFollow(*frame, "jquery.js"));
        auto generated = OpenScript(engine, GeneratedScript());
        caret.append(TimeCaretFollow(*generated, "generated 20,000 functions"));
        outline.insert(QStringLiteral("caret"), caret);
    }
    const char* scripts[][2] = {{"jquery.js", "node_modules/jquery/dist/jquery.js"},
                                {"esprima.js", "node_modules/esprima/dist/esprima.js"},
                                {"bootstrap.js", "node_modules/bootstrap/dist/js/bootstrap.js"}};
    // Each script gets a fresh frame, so the jquery.js outline is that of the file as read,
    // without the spaces typed above. A script with no parse result writes no file.
    for (const auto& script : scripts) {
        auto frame = OpenScript(engine, QString::fromUtf8(ReadAll(Src(script[1]))));
        if (frame->GetParsedAST())
            WriteAll(out + QStringLiteral("/") + QString::fromUtf8(script[0]) +
                         QStringLiteral(".outline.json"),
                     QJsonDocument(OutlineJson(*frame->GetParsedAST())).toJson());
    }

    const QJsonObject result{{QStringLiteral("round_trip_ms"), Median(roundTrip)},
                             {QStringLiteral("format"), format},
                             {QStringLiteral("outline"), outline}};
    std::fputs(QJsonDocument(result).toJson().constData(), stdout);
    return 0;
}
