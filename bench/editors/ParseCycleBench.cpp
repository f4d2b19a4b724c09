// The live preview's edit path inside the editor: a character typed into the body of an
// HTML editor, the parse it starts on the next turn of the event loop, and the publication
// of the processed body to the content service, timed from the keystroke to the body's
// arrival; p50_ms and p90_ms are over the single keystrokes. Run with
// QT_QPA_PLATFORM=offscreen on a machine without a display.
#include "HtmlBenchInputs.h"

#include "editors/EditorServices.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "interfaces/IEditorContentService.h"
#include "../support/WidgetBenchMain.h"

#include <Qsci/qsciscintillabase.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Counts the registrations of one id, the body's, in either form a publisher uses.
class TBodyCounter final : public IEditorContentService
{
public:
    std::atomic<qint64> BodyId{-1};
    std::atomic<int> Bodies{0};

    QString GetEditorTextContentByFileName(const QString&, bool) override { return {}; }
    QString GetEditorTextContentById(qint64, bool) override { return {}; }
    bool IsFileLoadedInEditor(const QString&) override { return false; }
    void RegisterEditorContent(qint64 aEditorId, const QString&, const QString&,
                               const QString&) override
    {
        if (aEditorId == BodyId)
            ++Bodies;
    }
    void RegisterEditorContentUtf8(qint64 aEditorId, const QByteArray&, const QString&,
                                   const QByteArray&) override
    {
        if (aEditorId == BodyId)
            ++Bodies;
    }
    void UnregisterEditorContent(qint64, const QString&) override {}
};

std::string PageOfAbout(std::size_t aBytes)
{
    if (aBytes <= 200 * 1024)
        for (const THtmlBenchInput& input : RealHtmlInputs())
            if (input.Text.size() < 200 * 1024)
                return input.Text;
    return GenerateCmsPage(aBytes);
}

void BM_KeystrokeToPublishedBody(benchmark::State& aState)
{
    const std::string page = PageOfAbout(std::size_t(aState.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    {
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(page.data(), qint64(page.size()));
    }
    TBodyCounter service;
    TEditorServices services;
    services.ContentService = [&service] { return &service; };
    TfraHtmlEditor editor(nullptr, nullptr, QString(), services);
    editor.resize(800, 600);
    // Shown, each keystroke also lays out and paints the edited lines, as on screen.
    if (aState.range(1))
        editor.show();
    editor.LoadFromFile(file, false, false, true);
    // Without word wrap (the third argument 0) the control does not re-wrap, between
    // keystrokes, the lines below the edit that its background wrap of a just-opened large
    // page had reached: that work shares the machine with the parse.
    if (!aState.range(2))
        editor.Editor()->SetWrapMode(QsciScintillaBase::SC_WRAP_NONE);
    service.BodyId = editor.HashCode();
    const int typeAt = QString::fromStdString(page).indexOf(QStringLiteral("<body"));
    const int bodyText = editor.GetEditorText(false).indexOf(QLatin1Char('>'), typeAt) + 1;
    editor.Editor()->Goto_CharPos(bodyText);

    std::vector<double> millis;
    for (auto _ : aState) {
        const int before = service.Bodies;
        const auto start = std::chrono::steady_clock::now();
        editor.Editor()->ReplaceSel(QStringLiteral("x"));
        while (service.Bodies == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const auto end = std::chrono::steady_clock::now();
        aState.SetIterationTime(std::chrono::duration<double>(end - start).count());
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(millis.begin(), millis.end());
    if (!millis.empty()) {
        aState.counters["p50_ms"] = millis[millis.size() / 2];
        aState.counters["p90_ms"] = millis[std::min(millis.size() - 1, millis.size() * 9 / 10)];
    }
    aState.counters["page_bytes"] = double(page.size());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    aState.counters["peak_rss_mib"] = double(usage.ru_maxrss) / 1024.0;
}

} // namespace

BENCHMARK(BM_KeystrokeToPublishedBody)
    ->ArgNames({"bytes", "shown", "wrap"})
    ->ArgsProduct({{100 * 1024, 1900 * 1024}, {0, 1}, {1}})
    ->Args({1900 * 1024, 0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return RunWidgetBenchmarks(argc, argv);
}
