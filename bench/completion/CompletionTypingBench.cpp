// Keystroke to repaint with the completion list open and refiltering, beside the same typing
// with completion off, in the program's own editor frames on QT_QPA_PLATFORM=offscreen:
// genindex-all.html of python3.11-doc (1.7 MB; left out when absent) and Bootstrap's style
// sheet repeated to 1.9 MB. The keys spell a name and take it back ("<div" in the page,
// "col" in a rule), so that the list stays open and every key refilters it.
//
// The time of a key runs from sending it to the editor until the editor has painted since,
// and, with completion on, until the list shows the names for the text typed and has
// painted since. Between keys the event loop runs until the editor's parse is done, as it
// is between a typist's keys. Counters p50_ms and p99_ms over every key.
#include "editors/CodeCompListForm.h"
#include "editors/CssEditorFrame.h"
#include "editors/EditorCompletion.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "lang/CodeCompleteIntf.h"
#include "../support/WidgetBenchMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

QByteArray ReadFile(const QString& aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TTypingCase
{
    bool Css = false;
    QString Text;
    int Caret = 0;      // character position the keys go to
    std::string Typed;  // spelled, then taken back key by key
};

// Genindex with a "<" being typed on a line of its own in the middle.
TTypingCase PageCase()
{
    TTypingCase typing;
    QByteArray page = ReadFile(QStringLiteral("/usr/share/doc/python3.11/html/genindex-all.html"));
    if (page.isEmpty())
        return typing;
    const qsizetype line = page.indexOf('\n', page.size() / 2) + 1;
    page.insert(line, "<\n");
    typing.Text = QString::fromUtf8(page);
    typing.Caret = int(QString::fromUtf8(page.left(line + 1)).size());
    typing.Typed = "div";
    return typing;
}

// Bootstrap's sheet repeated to 1.9 MB, the keys in a rule in the middle.
TTypingCase SheetCase()
{
    TTypingCase typing;
    typing.Css = true;
    const QByteArray bootstrap =
        ReadFile(QStringLiteral(VANTLE_NODE_MODULES_DIR "/bootstrap/dist/css/bootstrap.css"));
    if (bootstrap.isEmpty())
        return typing;
    QByteArray sheet;
    while (sheet.size() < 1900 * 1000)
        sheet += bootstrap;
    const qsizetype rule = sheet.indexOf("{\n", sheet.size() / 2) + 2;
    sheet.insert(rule, "  \n");
    typing.Text = QString::fromUtf8(sheet);
    typing.Caret = int(QString::fromUtf8(sheet.left(rule + 2)).size());
    typing.Typed = "col";
    return typing;
}

const TTypingCase& CaseOf(bool aCss)
{
    static const TTypingCase page = PageCase();
    static const TTypingCase sheet = SheetCase();
    return aCss ? sheet : page;
}

// When the editor's viewport and the list's window last painted.
class TPaintWatch : public QObject
{
public:
    TPaintWatch(QWidget& aEditorViewport, QWidget& aList)
        : FEditorViewport(aEditorViewport), FList(aList)
    {
        QApplication::instance()->installEventFilter(this);
    }
    ~TPaintWatch() override { QApplication::instance()->removeEventFilter(this); }

    qint64 EditorPaintedNs = -1;
    qint64 ListPaintedNs = -1;
    QElapsedTimer Clock;

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        if (aEvent->type() == QEvent::Paint && aWatched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(aWatched);
            if (widget == &FEditorViewport)
                EditorPaintedNs = Clock.nsecsElapsed();
            else if (widget->window() == &FList)
                ListPaintedNs = Clock.nsecsElapsed();
        }
        return false;
    }

private:
    QWidget& FEditorViewport;
    QWidget& FList;
};

bool AllContain(const std::vector<std::string>& aNames, const std::string& aPart)
{
    for (const std::string& name : aNames)
        if (name.find(aPart) == std::string::npos)
            return false;
    return !aNames.empty();
}

// Runs the event loop, asleep while it has nothing to do, until aDone holds (looked at every
// millisecond) or aMs pass; false on the time-out.
bool RunUntil(const std::function<bool()>& aDone, int aMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!aDone()) {
        if (clock.elapsed() > aMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the event loop, asleep while it has nothing to do, for aMs milliseconds.
void RunFor(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

std::unique_ptr<TfraBaseEditor> NewFrame(bool aCss, TEditorServices aServices)
{
    if (aCss)
        return std::make_unique<TfraCssEditor>(nullptr, nullptr, QString(), aServices);
    return std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), aServices);
}

void BM_KeystrokeToRepaint(benchmark::State& aState)
{
    const bool css = aState.range(0) != 0;
    const bool completion = aState.range(1) != 0;
    const TTypingCase& typing = CaseOf(css);
    if (typing.Text.isEmpty()) {
        aState.SkipWithError("input missing (bench/completion/setup.sh installs python3.11-doc)");
        return;
    }
    TfrmCodeCompList list;
    TEditorServices services;
    if (completion) {
        // The items as the program gives them: its providers, registered once.
        static const TCodeCompMgr* const items = [] {
            TEditorCompletion::RegisterProgramProviders(TCodeCompMgr::Inst());
            return &TCodeCompMgr::Inst();
        }();
        services.CompletionList = [&list]() -> ICodeCompListWindow* { return &list; };
        services.CodeComp = items;
    }
    const std::unique_ptr<TfraBaseEditor> frame = NewFrame(css, services);
    TzoCodeEditor& editor = *frame->Editor();
    frame->resize(900, 700);
    frame->show();
    QApplication::setActiveWindow(frame.get());
    editor.Call(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
    editor.SetText(typing.Text);
    editor.EmptyUndoBuffer();
    editor.Goto_CharPos(typing.Caret);
    editor.SetFocus(true);
    frame->TryStartParserThread(-1);
    // Activation, focus and the control's wrapping of the loaded text in idle slices are the
    // load's, not the keys'.
    RunUntil([&] { return frame->isActiveWindow() && editor.hasFocus() && frame->IsParseIdle(); },
             10000);
    // The control wraps a loaded text in idle slices: done once a quarter second passes with
    // almost nothing for this thread to do.
    for (double before = -1; ThreadCpuSeconds() - before > 0.002;) {
        before = ThreadCpuSeconds();
        RunFor(250);
    }
    if (completion && !frame->ShowCodeCompletionWindow(/*aForceShow*/ true)) {
        aState.SkipWithError("the completion list did not open");
        return;
    }
    const std::size_t allNames = completion ? list.VisibleNames().size() : 0;

    TPaintWatch paints(*editor.viewport(), list);
    paints.Clock.start();
    std::vector<double> times;
    int afterParse = 0;
    int key = 0;
    const int cycle = int(typing.Typed.size()) * 2;
    for (auto _ : aState) {
        // Spelling the name, then taking it back.
        const int step = key++ % cycle;
        const bool spelling = step < int(typing.Typed.size());
        const int typedAfter = spelling ? step + 1 : cycle - step - 1;
        const std::string part = typing.Typed.substr(0, std::size_t(typedAfter));
        const qint64 start = paints.Clock.nsecsElapsed();
        if (spelling) {
            const char c = typing.Typed[std::size_t(step)];
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier,
                            QString(QChar(c)));
            QCoreApplication::sendEvent(&editor, &press);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QCoreApplication::sendEvent(&editor, &press);
        }
        const bool shown = RunUntil(
            [&] {
                if (paints.EditorPaintedNs <= start)
                    return false;
                if (!completion)
                    return true;
                if (paints.ListPaintedNs <= start)
                    return false;
                const std::vector<std::string> names = list.VisibleNames();
                return part.empty() ? names.size() == allNames : AllContain(names, part);
            },
            5000);
        const qint64 end = std::max(paints.EditorPaintedNs, paints.ListPaintedNs);
        if (!shown || (completion && !list.IsDisplaying())) {
            aState.SkipWithError("the key was not painted, or the list closed");
            break;
        }
        // Shown only once the key's parse was in: not refiltered on the key itself.
        if (frame->ParseResultIsCurrent())
            ++afterParse;
        const double seconds = double(end - start) * 1e-9;
        times.push_back(seconds * 1000.0);
        aState.SetIterationTime(seconds);
        // The parse the key set off, and what follows it, before the next key.
        RunUntil([&] { return frame->IsParseIdle(); }, 10000);
        RunFor(5);
    }
    list.HideListWindow();
    frame->Close();
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    aState.counters["p50_ms"] = times[times.size() / 2];
    aState.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    aState.counters["after_parse"] = afterParse;
    aState.counters["text_MB"] = double(typing.Text.toUtf8().size()) / 1e6;
}

} // namespace

// sheet: 0 = genindex-all.html, 1 = the 1.9 MB sheet; completion: 0 = off, 1 = the list open.
BENCHMARK(BM_KeystrokeToRepaint)
    ->ArgNames({"sheet", "completion"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
