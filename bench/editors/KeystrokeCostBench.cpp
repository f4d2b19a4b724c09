// What one keystroke and one click cost the UI thread in an HTML editor, on pages of
// 100 KB, 2 MB and 20 MB, on a page of 100,000 nested elements, and on minified pages of
// 1, 5 and 50 MB that are one line each. The time counted is the
// UI thread's own CPU time (not wall time) from the input event to the moment the editor
// has nothing left to do for it: the handlers run while the event is delivered, the
// procedures and idle turn they queue, and, when the text is parsed, the installation of
// the result, its publication to the program's editor-content registry and the event that
// tells the preview. The parse itself runs on a worker and
// is not counted. Run with QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "HtmlBenchInputs.h"

#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/VaEventBus.h"
#include "preview/EditorContentServiceImpl.h"
#include "../support/WidgetBenchMain.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>

namespace {

TEditorServices PublishingTo(IEditorContentService& aService)
{
    TEditorServices services;
    services.ContentService = [&aService] { return &aService; };
    return services;
}


// A page and where, in bytes, the keystrokes and the clicks go: two neighbouring lines, so
// that both stay on screen.
struct TPage
{
    std::string Text;
    int TypeAt = 0;
    int ClickAt = 0;
    int OtherClickAt = 0;
};

// Characters of two, three and four UTF-8 bytes early in the text, so that every byte
// position past them differs from its character position.
const char* const WideCharacters = "<p>Caf\xC3\xA9 \xE2\x82\xAC"
                                   "5 \xF0\x9F\x98\x80</p>\n";

TPage CmsPage(std::size_t aBytes)
{
    TPage page;
    page.Text = GenerateCmsPage(aBytes);
    const std::size_t body = page.Text.find('\n', page.Text.find("<body")) + 1;
    page.Text.insert(body, WideCharacters);
    // In the middle of the page, in a paragraph's text, the line below another paragraph.
    const std::string paragraph = "<p class=text>";
    const std::size_t typed = page.Text.find(paragraph, page.Text.size() / 2) + paragraph.size();
    const std::size_t next = page.Text.find(paragraph, typed);
    page.TypeAt = int(typed) + 2;
    page.ClickAt = int(typed) + 4;
    page.OtherClickAt = int(next) + 3;
    return page;
}

// The CMS page minified: one line, as bundles and generated pages come.
TPage OneLinePage(std::size_t aBytes)
{
    TPage page = CmsPage(aBytes);
    std::replace(page.Text.begin(), page.Text.end(), '\n', ' ');
    // Both clicks near the keystrokes, so that they stay on screen in the wrapped line.
    page.OtherClickAt = page.TypeAt + 40;
    return page;
}

TPage NestedPage(int aDepth)
{
    TPage page;
    std::string& text = page.Text;
    text = "<!DOCTYPE html>\n<html><head><title>Nested</title></head>\n<body>\n";
    text += WideCharacters;
    for (int i = 0; i < aDepth; ++i)
        text += i % 2 ? "<span>\n" : "<div>\n";
    page.OtherClickAt = int(text.size()) - 4; // inside the innermost start tag
    page.TypeAt = int(text.size()) + 4;
    page.ClickAt = int(text.size()) + 6;
    text += "deep text\n";
    for (int i = aDepth - 1; i >= 0; --i)
        text += i % 2 ? "</span>\n" : "</div>\n";
    text += "</body></html>\n";
    return page;
}

const TPage& PageOf(int aKind)
{
    static std::array<TPage, 7> pages;
    TPage& page = pages[std::size_t(aKind)];
    if (page.Text.empty()) {
        switch (aKind) {
        case 0:
            page = CmsPage(100 * 1024);
            break;
        case 1:
            page = CmsPage(2000 * 1000);
            break;
        case 2:
            page = CmsPage(20 * 1000 * 1000);
            break;
        case 3:
            page = NestedPage(100 * 1000);
            break;
        case 4:
            page = OneLinePage(1000 * 1000);
            break;
        case 5:
            page = OneLinePage(5 * 1000 * 1000);
            break;
        default:
            page = OneLinePage(50 * 1000 * 1000);
            break;
        }
    }
    return page;
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the event loop, asleep while it has nothing to do, for aMs milliseconds or until
// *aLoop is quit from outside.
void RunEventLoop(int aMs, QEventLoop* aLoop = nullptr)
{
    QEventLoop own;
    QEventLoop& loop = aLoop ? *aLoop : own;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// The typed character of every keystroke row: an "x", pressed and released.
void TypeX(QWidget& aControl)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&aControl, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::sendEvent(&aControl, &release);
}

enum TAction
{
    acKeystroke = 0,
    acClick = 1
};

// An editor on one page, loaded, shown and done with what loading set off.
class TEditorOnPage
{
public:
    TEditorOnPage(const TPage& aPage, benchmark::State& aState)
        : FPage(aPage), FEditor(std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(),
                                                                  PublishingTo(FService))),
          FControl(*FEditor->Editor())
    {
        const QString file = FDir.filePath(QStringLiteral("page.html"));
        {
            QFile out(file);
            out.open(QIODevice::WriteOnly);
            out.write(aPage.Text.data(), qint64(aPage.Text.size()));
        }
        FEditor->resize(800, 600);
        // Shown: the caret's element is announced only by a visible editor, and each
        // keystroke lays out and paints the edited lines as on screen.
        FEditor->show();
        FControl.Call(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
        TVaEventBus::Default().Subscribe<TEventHtmlEditorContentParsed>(
            &FCounter, [this](const TEventHtmlEditorContentParsed&) {
                ++Parsed;
                if (FWaitingForParse)
                    FWaitingForParse->quit();
            });
        FEditor->LoadFromFile(file, false, false, true);
        // A few hundred typed characters later the page is still on the same side of the
        // limit.
        FParses = TfraBaseEditor::CheckSourceSize(qint64(aPage.Text.size()) + 1000);
        FControl.GotoPos(aPage.TypeAt);
        FControl.VerticalCentreCaret();
        // The control wraps the loaded text in the background, in slices of idle time: that
        // is the load's cost, not the keystrokes'.
        const double settleStart = ThreadCpuSeconds();
        for (double before = -1; ThreadCpuSeconds() - before > 0.002;) {
            before = ThreadCpuSeconds();
            RunEventLoop(250);
        }
        aState.counters["load_idle_cpu_s"] = ThreadCpuSeconds() - settleStart;
    }

    ~TEditorOnPage()
    {
        FEditor->Close();
        TVaEventBus::Default().Unregister(&FCounter);
    }

    // One input and everything it sets off on this thread; the wall time of delivering the
    // input event is added to aSyncSeconds. Kept out of line, so that a profiler can tell
    // its samples from those of the loading.
    [[gnu::noinline]] void Input(TAction aAction, double& aSyncSeconds)
    {
        const auto wallStart = std::chrono::steady_clock::now();
        if (aAction == acKeystroke) {
            TypeX(FControl);
        } else {
            ClickAt(FClicks++ % 2 ? FPage.OtherClickAt : FPage.ClickAt);
        }
        aSyncSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        if (aAction == acKeystroke && FParses) {
            QEventLoop loop;
            FWaitingForParse = &loop;
            RunEventLoop(30000, &loop);
            FWaitingForParse = nullptr;
        }
        // What is queued or runs when the loop is idle, and any late consequence.
        RunEventLoop(40);
    }

    int Parsed = 0;

private:
    void ClickAt(int aBytePos)
    {
        const QPoint point(FControl.PointXFromPosition(aBytePos) + 1,
                           FControl.PointYFromPosition(aBytePos) + FControl.TextHeight(0) / 2);
        const QPoint global = FControl.viewport()->mapToGlobal(point);
        QMouseEvent press(QEvent::MouseButtonPress, point, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(FControl.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(FControl.viewport(), &release);
    }

    const TPage& FPage;
    QTemporaryDir FDir;
    // The program's registry: replacing a text it holds frees the one before.
    TEditorContentServiceImpl FService;
    std::unique_ptr<TfraHtmlEditor> FEditor;
    TzoCodeEditor& FControl;
    QObject FCounter;
    QEventLoop* FWaitingForParse = nullptr;
    bool FParses = false;
    int FClicks = 0;
};

void BM_UiThreadCost(benchmark::State& aState)
{
    const TPage& page = PageOf(int(aState.range(0)));
    const auto action = TAction(aState.range(1));
    TEditorOnPage editor(page, aState);
    double syncSeconds = 0;
    for (auto _ : aState) {
        const double cpuStart = ThreadCpuSeconds();
        editor.Input(action, syncSeconds);
        aState.SetIterationTime(ThreadCpuSeconds() - cpuStart);
    }
    aState.counters["page_bytes"] = double(page.Text.size());
    aState.counters["sync_wall_ms"] =
        benchmark::Counter(syncSeconds * 1000.0, benchmark::Counter::kAvgIterations);
    aState.counters["parsed"] =
        benchmark::Counter(double(editor.Parsed), benchmark::Counter::kAvgIterations);
}

// The same keystroke in a bare QsciScintillaBase given the editor's settings that bear on
// it (the hypertext lexer, word wrap, the code-point index, every line's layout kept) and
// nothing of the program: what the component alone costs, beside which the rows above show
// the program's share.
void BM_BareWidgetKeystroke(benchmark::State& aState)
{
    const TPage& page = PageOf(int(aState.range(0)));
    QsciScintillaBase control;
    control.resize(800, 600);
    control.show();
    const auto call = [&control](unsigned int aMessage, unsigned long aParam = 0, long aValue = 0) {
        return control.SendScintilla(aMessage, aParam, aValue);
    };
    call(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
    call(QsciScintillaBase::SCI_SETLEXER, QsciScintillaBase::SCLEX_HTML);
    control.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "1");
    control.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold.html", "1");
    call(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_WORD);
    call(QsciScintillaBase::SCI_ALLOCATELINECHARACTERINDEX,
         QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);
    call(QsciScintillaBase::SCI_SETLAYOUTCACHE, QsciScintillaBase::SC_CACHE_DOCUMENT);
    call(QsciScintillaBase::SCI_SETCARETPERIOD, 0);
    control.SendScintilla(QsciScintillaBase::SCI_SETTEXT, page.Text.c_str());
    call(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    call(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(page.TypeAt));
    call(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    for (double before = -1; ThreadCpuSeconds() - before > 0.002;) {
        before = ThreadCpuSeconds();
        RunEventLoop(250);
    }
    for (auto _ : aState) {
        const double cpuStart = ThreadCpuSeconds();
        TypeX(control);
        RunEventLoop(40);
        aState.SetIterationTime(ThreadCpuSeconds() - cpuStart);
    }
    aState.counters["page_bytes"] = double(page.Text.size());
}

} // namespace

// Pages: 0 = 100 KB, 1 = 2 MB (parsed), 2 = 20 MB (too large to parse), 3 = 100,000 nested
// elements, 4, 5, 6 = one line of 1 MB (parsed), 5 MB and 50 MB. Actions: 0 = a typed
// character, 1 = a click on another element.
BENCHMARK(BM_UiThreadCost)
    ->ArgNames({"page", "click"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The one-line pages of 1 and 5 MB.
BENCHMARK(BM_BareWidgetKeystroke)
    ->ArgName("page")
    ->Args({4})
    ->Args({5})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
