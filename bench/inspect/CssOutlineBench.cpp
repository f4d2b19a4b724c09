// The CSS editor's outline on npm bootstrap 5.3's style sheet (about 280 KB, some 1,900
// rules): rebuilding the outline from a new rule list, and following the caret (the rule
// at the caret found and its row selected) after a caret move.
#include "editors/CssEditorFrame.h"
#include "editors/EditorOutline.h"
#include "editors/ZoCodeEditor.h"
#include "lang/ZoCssRuleList.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<TfraCssEditor> GEditor;

bool WaitFor(const std::function<bool()>& aCondition, int aTimeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!aCondition()) {
        if (timer.elapsed() > aTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_OutlineRebuild(benchmark::State& aState)
{
    for (auto _ : aState)
        GEditor->Outline().Rebuild();
    aState.counters["rules"] = GEditor->CssRules()->Count();
}

void BM_OutlineFollowCaret(benchmark::State& aState)
{
    const TZoCssRuleList& rules = *GEditor->CssRules();
    int i = 0;
    for (auto _ : aState) {
        // A rule far from the last one each time: the row changes and scrolls.
        i = (i + 997) % rules.Count();
        GEditor->Editor()->Goto_CharPos(rules.Rules(i)->PosStart);
        GEditor->Outline().SyncToCaret();
    }
}

} // namespace

BENCHMARK(BM_OutlineRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlineFollowCaret)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QFile sheet(QStringLiteral(VANTLE_NODE_MODULES "/bootstrap/dist/css/bootstrap.css"));
    if (!sheet.exists()) {
        std::fprintf(stderr, "css_outline_bench: run npm ci first (%s)\n",
                     qPrintable(sheet.fileName()));
        return 1;
    }
    GEditor = std::make_unique<TfraCssEditor>(nullptr, nullptr, QString());
    GEditor->resize(1200, 800);
    GEditor->show();
    WaitFor([] { return false; }, 200); // the outline starts folded on a later turn
    GEditor->ToggleNavPane();
    GEditor->LoadFromFile(sheet.fileName(), false, false, /*aStartParserThreadAndWait*/ true);
    if (!WaitFor([] { return GEditor->CssRules() && GEditor->Outline().IsShown(); }))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GEditor.reset();
    return 0;
}
