// Opening and folding a large JSON or XML file in the plain-text editor (language processor,
// charset detection, the frame's control) beside a bare QsciScintillaBase given the same
// lexer, folding properties, text and wrap mode. Both read the file and fold everything
// (which styles the whole text first); neither is shown.
//
//   LangProcOpen/<file>/ours   TfraTextEditor::LoadFromFile, then fold all
//   LangProcOpen/<file>/bare   QsciScintillaBase: SCI_SETTEXT, then fold all
//
// Files: /usr/share/mime/packages/freedesktop.org.xml (shared-mime-info, 2.4 MB) and
// /usr/share/iso-codes/json/iso_639-3.json (iso-codes, 0.9 MB).
#include "editors/TextEditorFrame.h"
#include "editors/ZoCodeEditor.h"

#include <QApplication>
#include <QFile>

#include <Qsci/qsciscintillabase.h>

#include <benchmark/benchmark.h>

namespace {

// One file to open, with what the bare control has to be told about it: the lexer number and the
// folding property that its lexer reads. The frame is given only the path, and its lexer is
// compared with the one here.
struct TInput
{
    const char* Name;
    const char* Path;
    int Lexer;
    const char* FoldProperty;
};

// The registered benchmarks keep references to these elements, so the array has to outlive the
// run; at namespace scope it does.
const TInput Inputs[] = {
    {"freedesktop.org.xml", "/usr/share/mime/packages/freedesktop.org.xml",
     QsciScintillaBase::SCLEX_XML, "fold.html"},
    {"iso_639-3.json", "/usr/share/iso-codes/json/iso_639-3.json", QsciScintillaBase::SCLEX_CPP,
     "fold.cpp"},
};

// A file that can't be opened gives an empty array, the same as an empty file, so callers need
// only one test.
QByteArray ReadAll(const char* aPath)
{
    QFile file(QString::fromUtf8(aPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Ours(benchmark::State& aState, const TInput& aInput)
{
    const QString path = QString::fromUtf8(aInput.Path);
    // This read lies outside the timed loop and serves only as the test that there is input.
    if (ReadAll(aInput.Path).isEmpty()) {
        aState.SkipWithError("input file missing");
        return;
    }
    // The frame is built and destroyed in each pass, so both are part of the time, as they are for
    // the control in Bare.
    for (auto _ : aState) {
        TfraTextEditor frame(nullptr, nullptr, path);
        frame.resize(1200, 900);
        frame.LoadFromFile(path, false, false, false);
        frame.Editor()->FoldAll(QsciScintillaBase::SC_FOLDACTION_CONTRACT);
        benchmark::DoNotOptimize(frame.Editor()->GetLineCount());
        // The two rows compare like with like only if the frame has picked the lexer that Bare
        // sets by hand.
        if (frame.Editor()->GetLexer() != aInput.Lexer)
            aState.SkipWithError("the language processor did not take the file");
    }
}

void Bare(benchmark::State& aState, const TInput& aInput)
{
    if (ReadAll(aInput.Path).isEmpty()) {
        aState.SkipWithError("input file missing");
        return;
    }
    for (auto _ : aState) {
        QsciScintillaBase editor;
        editor.resize(1200, 900);
        // Read again in each pass, because LoadFromFile in the other row also pays for reading the
        // file.
        const QByteArray bytes = ReadAll(aInput.Path);
        editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, QsciScintillaBase::SC_CP_UTF8);
        editor.SendScintilla(QsciScintillaBase::SCI_SETLEXER, aInput.Lexer);
        // Folding is off in the lexers by default; without fold levels SCI_FOLDALL would have
        // nothing to contract.
        editor.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, "fold", "1");
        editor.SendScintilla(QsciScintillaBase::SCI_SETPROPERTY, aInput.FoldProperty, "1");
        editor.SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_WORD);
        editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.constData());
        editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        editor.SendScintilla(QsciScintillaBase::SCI_FOLDALL,
                             QsciScintillaBase::SC_FOLDACTION_CONTRACT);
        benchmark::DoNotOptimize(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to precede the QApplication, whose constructor chooses the platform; it replaces a value
    // already in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (const TInput& input : Inputs) {
        // The first input gives "LangProcOpen/freedesktop.org.xml/ours". The lambda refers to the
        // array element, not to the loop variable's scope, so it stays valid when the benchmarks
        // run after the loop.
        benchmark::RegisterBenchmark((std::string("LangProcOpen/") + input.Name + "/ours").c_str(),
                                     [&input](benchmark::State& s) { Ours(s, input); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("LangProcOpen/") + input.Name + "/bare").c_str(),
                                     [&input](benchmark::State& s) { Bare(s, input); })
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(7)
            ->ReportAggregatesOnly(true);
    }
    // QApplication has already taken its own options out of argv; the benchmark flags, such as a
    // name filter, are read here, before the run that obeys them.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
