// The HTML editor's element navigation on large real pages (python3.11-doc's os.html,
// 755 KB, and genindex-all.html, 1.7 MB): a keystroke until the path bar and the main-tag
// outline show the new parse (the parse itself, on the UI thread here, included), and the
// path bar's refresh after a caret move, with its 99th percentile as a counter, and the
// "</" aid's work on the UI thread near the end of the page.
// Run with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "editors/EditorOutline.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/HtmlPathBar.h"
#include "editors/ZoCodeEditor.h"
#include "../support/WidgetBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

const char* const Pages[] = {"/usr/share/doc/python3.11/html/library/os.html",
                             "/usr/share/doc/python3.11/html/genindex-all.html"};

std::unique_ptr<TfraHtmlEditor> OpenPage(benchmark::State& aState)
{
    const QString file = QString::fromLatin1(Pages[aState.range(0)]);
    if (!QFile::exists(file)) {
        aState.SkipWithError("python3.11-doc is not installed");
        return nullptr;
    }
    auto editor = std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), TEditorServices{});
    editor->resize(1000, 700);
    editor->show();
    editor->LoadFromFile(file, false, false, true);
    editor->TryStartParserThread(-1);
    editor->Outline().Toggle();
    aState.SetLabel(file.section(u'/', -1).toStdString());
    return editor;
}

void BM_KeystrokeToPathBarAndOutline(benchmark::State& aState)
{
    std::unique_ptr<TfraHtmlEditor> editor = OpenPage(aState);
    if (!editor)
        return;
    const int middle = editor->Editor()->GetCharCount() / 2;
    double typeMs = 0, parseMs = 0, pathMs = 0, outlineMs = 0, syncMs = 0;
    QElapsedTimer timer;
    const auto lap = [&timer](double& aSum) {
        aSum += double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
    };
    for (auto _ : aState) {
        timer.start();
        editor->Editor()->Goto_CharPos(middle);
        editor->Editor()->ReplaceSel(QStringLiteral("x"));
        lap(typeMs);
        editor->TryStartParserThread(-1);
        lap(parseMs);
        editor->PathBar().Refresh();
        lap(pathMs);
        editor->Outline().Rebuild();
        lap(outlineMs);
        editor->Outline().SyncToCaret();
        lap(syncMs);
    }
    const double n = double(aState.iterations());
    aState.counters["type_ms"] = typeMs / n;
    aState.counters["parse_ms"] = parseMs / n;
    aState.counters["pathbar_ms"] = pathMs / n;
    aState.counters["outline_ms"] = outlineMs / n;
    aState.counters["sync_ms"] = syncMs / n;
}

void BM_PathBarRefreshOnCaretMove(benchmark::State& aState)
{
    std::unique_ptr<TfraHtmlEditor> editor = OpenPage(aState);
    if (!editor)
        return;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> position(0, editor->Editor()->GetCharCount() - 1);
    std::vector<qint64> samples;
    for (auto _ : aState) {
        editor->Editor()->Goto_CharPos(position(random));
        QElapsedTimer timer;
        timer.start();
        editor->PathBar().Refresh();
        samples.push_back(timer.nsecsElapsed());
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty())
        aState.counters["p99_us"] = double(samples[samples.size() * 99 / 100]) / 1000.0;
}

// Typing "/" after "<" near the end of the page (the most text before it): the "</" aid's
// work on the UI thread (the time reported), and until the end tag is in (counter
// "until_in_ms"). Range(1) 0: typed right after a parse of the text; 1: the last parse is
// older than the text (an edit it has not seen), so that the text before "</" is read
// again, on a worker on a page this large; 2: words typed since the last parse, then "</".
void BM_CloseTagAid(benchmark::State& aState)
{
    std::unique_ptr<TfraHtmlEditor> editor = OpenPage(aState);
    if (!editor)
        return;
    TzoCodeEditor& control = *editor->Editor();
    const int length = control.GetLength();
    // Before the page's closing "</body>": inside the body, whose name the aid writes.
    const int at = control.BytePosToCharPos(int(control.GetTextBytes().lastIndexOf("</body>")));
    const auto key = [&control](char aChar) {
        QKeyEvent press(QEvent::KeyPress, aChar, Qt::NoModifier, QString(QLatin1Char(aChar)));
        QApplication::sendEvent(&control, &press);
    };
    double untilInMs = 0;
    for (auto _ : aState) {
        control.Goto_CharPos(at);
        if (aState.range(1) == 1) {
            control.ReplaceSel(QStringLiteral("x"));
            control.Call(QsciScintillaBase::SCI_DELETEBACK);
        }
        const int typedBefore = aState.range(1) == 2 ? 3 : 0;
        if (typedBefore > 0)
            control.ReplaceSel(QStringLiteral("ab "));
        key('<');
        QElapsedTimer timer;
        timer.start();
        key('/');
        aState.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        while (control.GetLength() == length + typedBefore + 2 && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        untilInMs += double(timer.nsecsElapsed()) / 1e6;
        if (control.GetLength() == length + typedBefore + 2) {
            aState.SkipWithError("the aid wrote nothing");
            break;
        }
        while (control.GetLength() != length && control.Call(QsciScintillaBase::SCI_CANUNDO))
            editor->Undo();
        editor->TryStartParserThread(-1);
    }
    aState.counters["until_in_ms"] = untilInMs / double(std::max<benchmark::IterationCount>(aState.iterations(), 1));
}

} // namespace

BENCHMARK(BM_CloseTagAid)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeToPathBarAndOutline)->DenseRange(0, 1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathBarRefreshOnCaretMove)->DenseRange(0, 1)->Iterations(2000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
