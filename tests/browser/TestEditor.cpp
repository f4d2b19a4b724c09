#include "TestEditor.h"

#include "editors/CssEditorFrame.h"
#include "editors/HtmlEditorFrame.h"
#include "editors/JavaScriptEditorFrame.h"
#include "editors/ZoCodeEditor.h"
#include "foundation/VaAppEvents.h"
#include "foundation/VaBodyUpdate.h"
#include "foundation/VaEventBus.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "preview/BrowserJsEngine.h"
#include "support/ServiceFileMgr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <stdexcept>

namespace {

TEditorServices ServicesOf(IEditorContentService& aService, IWorkSpace* aWorkSpace)
{
    TEditorServices services;
    services.ContentService = [&aService] { return &aService; };
    services.NewAppFileMgr = [&aService] { return std::make_unique<TServiceFileMgr>(aService); };
    services.Workspace = [aWorkSpace] { return aWorkSpace; };
    return services;
}

QByteArray FileText(const QString& aFileName)
{
    QFile file(aFileName);
    return !aFileName.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFileText(const QString& aFileName, const QByteArray& aText)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(aText) != aText.size())
        throw std::runtime_error("the test could not write " + aFileName.toStdString());
}

std::unique_ptr<IBrowserJsEngine> NewJsEngine(TZoLangType aLangType)
{
    return aLangType == ltJs ? std::make_unique<TBrowserJsEngine>() : nullptr;
}

std::unique_ptr<TfraBaseEditor> NewFrame(TZoLangType aLangType, IBrowserJsEngine* aJsEngine,
                                         TEditorServices aServices)
{
    if (aLangType == ltJs)
        return std::make_unique<TfraJavaScriptEditor>(nullptr, aJsEngine, QString(),
                                                      std::move(aServices));
    if (aLangType == ltCss)
        return std::make_unique<TfraCssEditor>(nullptr, nullptr, QString(), std::move(aServices));
    return std::make_unique<TfraHtmlEditor>(nullptr, nullptr, QString(), std::move(aServices));
}

} // namespace

TTestEditor::TTestEditor(const QString& aFileName, TZoLangType aLangType,
                         IEditorContentService& aService, const QString& aText,
                         IWorkSpace* aWorkSpace)
    : FJsEngine(NewJsEngine(aLangType)),
      FFrame(NewFrame(aLangType, FJsEngine.get(), ServicesOf(aService, aWorkSpace)))
{
    TVaEventBus::Default().Subscribe<TEventHtmlEditorContentParsed>(
        &FEvents,
        [this](const TEventHtmlEditorContentParsed& aEvent) {
            const TVaBodyUpdate* update = aEvent.BodyUpdate();
            if (aEvent.Editor() == FFrame.get() && update && update->PatchElementId > 0)
                ++FPatchesMade;
        },
        TVaThreadMode::Posting);
    const QByteArray text = aText.isNull() ? FileText(aFileName) : aText.toUtf8();
    if (!aFileName.isEmpty() && !QFile::exists(aFileName))
        WriteFileText(aFileName, text);
    if (aFileName.isEmpty()) {
        FFrame->SetEditorText(QString::fromUtf8(text), /*aEmptyUndoBuffer*/ true);
    } else if (!FFrame->LoadFromFileBytes(aFileName, text, /*aReadOnly*/ false,
                                          /*aStartParserThreadAndWait*/ false)) {
        throw std::runtime_error("the editor did not open " + aFileName.toStdString());
    }
    WaitUntilIdle();
}

TTestEditor::~TTestEditor()
{
    TVaEventBus::Default().Unregister(&FEvents);
    FFrame->Close();
}

void TTestEditor::Load(const QString& aText)
{
    if (!FFrame->LoadFromFileBytes(FFrame->GetFileName(), aText.toUtf8(), false, false))
        throw std::runtime_error("the editor did not open its file again");
    WaitUntilIdle();
}

void TTestEditor::Edit(const QString& aText)
{
    // The caret stays by the text it stood at, as on the element SetCaretElement put it on:
    // text changed before it moves it as typing there would.
    const QString before = FFrame->GetEditorText(false);
    int caret = FFrame->GetCaretPos();
    qsizetype same = 0;
    while (same < before.size() && same < aText.size() && before[same] == aText[same])
        ++same;
    if (caret > same)
        caret = int(std::max<qsizetype>(same, caret + aText.size() - before.size()));
    if (!FPatches) {
        FFrame->SetEditorText(QString(), /*aEmptyUndoBuffer*/ false);
        // A blank text drops the parse at once.
        FFrame->TryStartParserThread(0);
    }
    FFrame->SetEditorText(aText, /*aEmptyUndoBuffer*/ false);
    FFrame->Editor()->Goto_CharPos(caret);
    WaitUntilIdle();
}

void TTestEditor::Parse()
{
    FFrame->TryStartParserThread(0);
    WaitUntilIdle();
}

void TTestEditor::WaitUntilIdle()
{
    // A page of megabytes parses for seconds on a busy machine.
    QDeadlineTimer deadline(60000);
    // A script's parse waits for its outline from the script engine first.
    const auto* script = dynamic_cast<const TfraJavaScriptEditor*>(FFrame.get());
    while (!FFrame->IsParseIdle() || (script && script->IsOutlineRequestInFlight())) {
        if (deadline.hasExpired())
            throw std::runtime_error("the editor's parse did not come to rest");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

const TZoHtmlNodeList* TTestEditor::Model() const
{
    return dynamic_cast<const TZoHtmlNodeList*>(FFrame->GetParsedAST());
}

const TZoHtmlNode* TTestEditor::ElementWithId(const QString& aId) const
{
    const TZoHtmlNodeList* model = Model();
    if (!model)
        return nullptr;
    const std::string id = aId.toStdString();
    for (int i = 0; i < model->Count(); ++i) {
        const TZoHtmlNode* node = model->Nodes(i);
        if (node->IsHtmlStartTag() && node->GetIDAttrValue() == id)
            return node;
    }
    return nullptr;
}

const TZoHtmlNode* TTestEditor::HeadElement() const
{
    const TZoHtmlNodeList* model = Model();
    if (!model)
        return nullptr;
    for (int i = 0; i < model->Count(); ++i) {
        const TZoHtmlNode* node = model->Nodes(i);
        if (node->IsHtmlStartTag() && node->GetTagName(true) == "head")
            return node;
    }
    return nullptr;
}

void TTestEditor::SetCaretElement(const QString& aId)
{
    const TZoHtmlNode* node = aId.isEmpty() ? HeadElement() : ElementWithId(aId);
    if (!node)
        throw std::runtime_error("no element with the id " + aId.toStdString());
    // Just inside the start tag: model positions are 1-based.
    FFrame->Editor()->Goto_CharPos(node->PosStart);
}

qint64 TTestEditor::TessIdOf(const QString& aId) const
{
    const TZoHtmlNode* node = ElementWithId(aId);
    return node ? node->UID : -1;
}

qint64 TTestEditor::BodySerial() const
{
    const TZoHtmlNodeList* model = Model();
    return model ? model->BodySerial : 0;
}
