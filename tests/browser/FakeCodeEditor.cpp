/*
 * Holds a text and the tree of its last HTML parse, and pushes them outward in two ways: to the
 * content service under fixed ids, and to the event bus as a notice. Load only registers raw text.
 * Edit on HTML parses, compares the new tree with the kept one, registers, swaps the trees and
 * then posts, and that order matters because each step uses the one before. The lookups by id
 * attribute walk the kept tree, so they find nothing before the first HTML edit.
 */
#include "FakeCodeEditor.h"

#include "foundation/EditorIdCounter.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileEncodingUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/IEditorContentService.h"
#include "lang/HtmlBodyPatch.h"
#include "lang/MyHtmlParser.h"
#include "lang/ZoHtmlNodeList.h"

#include <memory>
#include <optional>
#include <string>

TFakeCodeEditor::TFakeCodeEditor(QWidget* aParent, const QString& aFileName, TZoLangType aLangType,
                                 IEditorContentService& aService)
    : TNullCodeEditor(aParent, nullptr, aFileName), FFileName(aFileName), FLangType(aLangType),
      FService(aService), FEditorId(NewEditorId()), FBodyId(NewEditorId()),
      FWindowHandle(NewEditorId())
{}

// Each id goes with the name it was registered under: the whole text with FFileName, the body with
// an empty name.
TFakeCodeEditor::~TFakeCodeEditor()
{
    FService.UnregisterEditorContent(FEditorId, FFileName);
    FService.UnregisterEditorContent(FBodyId, QString());
}

void TFakeCodeEditor::Load(const QString& aText)
{
    FText = aText;
    FService.RegisterEditorContent(FEditorId, FText, FFileName, QString());
}

void TFakeCodeEditor::Edit(const QString& aText)
{
    FText = aText;
    // Other languages skip the parser, so FModel stays null. Registering comes before posting, so
    // a handler that reads the service gets the new text.
    if (FLangType != ltHtml) {
        FService.RegisterEditorContent(FEditorId, FText, FFileName, QString());
        TVaEventBus::Default().Post(TEventCSSEditorContentModified(this, FFileName));
        return;
    }
    auto model = std::make_unique<TZoHtmlNodeList>();
    std::string processed;
    const std::string source = FText.toStdString();
    TMyHtmlParser parser;
    // As the HTML editor parses: ids kept from the last parse, and the body's change as a
    // patch when one is proven.
    parser.ParseHtml(FFileName.toStdString(), source, processed, model.get(), nullptr, nullptr,
                     nullptr, FModel.get());
    model->ProcessedSourceCode = processed;
    std::shared_ptr<TVaBodyUpdate> update;
    // With an empty processed body, update stays null: no body is registered and the event carries
    // none.
    if (!model->ProcessedBodyInnerHtml.empty()) {
        update = std::make_shared<TVaBodyUpdate>();
        update->Serial = model->BodySerial;
        update->Body = QByteArray::fromStdString(model->ProcessedBodyInnerHtml);
        // A patch needs an earlier tree to compare with, so the first HTML edit goes out without
        // one.
        if (const std::optional<THtmlBodyPatch> patch =
                FModel && FPatches ? THtmlBodyPatch::Make(*FModel, *model) : std::nullopt) {
            update->SetPatch(*patch);
            ++FPatchesMade;
        }
    }
    // As the HTML editor decides it.
    const bool headChanged = FModel && model->BeforeBodyChangedFrom(*FModel);
    FProcessed = QString::fromStdString(processed);
    FService.RegisterEditorContent(FEditorId, FText, FFileName, FProcessed);
    if (update)
        FService.RegisterEditorContent(FBodyId, QString::fromUtf8(update->Body), QString(),
                                       QString());
    // Frees the old tree, so the comparisons above must be finished by now, and pointers taken
    // earlier from GetParsedAST end here. It precedes the post so that handlers see the new tree.
    FModel = std::move(model);
    TVaEventBus::Default().Post(TEventHtmlEditorContentParsed(
        this, GetFileNameOrUrl(), headChanged ? -1 : FBodyId, std::move(update)));
}

qint64 TFakeCodeEditor::BodySerial() const
{
    return FModel ? FModel->BodySerial : 0;
}

qint64 TFakeCodeEditor::TessIdOf(const QString& aId) const
{
    // With duplicate ids the first start tag in list order wins.
    if (!FModel)
        return -1;
    for (int i = 0; i < FModel->Count(); ++i) {
        const TZoHtmlNode* node = FModel->Nodes(i);
        if (node->IsHtmlStartTag() && node->GetIDAttrValue() == aId.toStdString())
            return node->UID;
    }
    return -1;
}

QString TFakeCodeEditor::GetEditorText(bool aForPreview) const
{
    return aForPreview && !FProcessed.isEmpty() ? FProcessed : FText;
}

void TFakeCodeEditor::SetEditorText(const QString& aStr, bool aEmptyUndoBuffer)
{
    // Changes the text only: nothing is parsed, registered or posted until Edit runs.
    ++FSetEditorTextCalls;
    FText = aStr;
}

QString TFakeCodeEditor::GetFileNameAsUri(bool aPercentEncode) const
{
    return aPercentEncode ? PathToFileUrl(FFileName, false) : QStringLiteral("file://") + FFileName;
}

const TZoTokenList* TFakeCodeEditor::GetParsedAST() const
{
    return FModel.get();
}

rCharsetInfo TFakeCodeEditor::GetFileOriginalEncoding() const
{
    return Utf8CharsetInfo();
}

const TZoHtmlNode* TFakeCodeEditor::GetCurrentHtmlStartTag(const QString& aFileName) const
{
    if (!FModel || FCaretElementId.isEmpty())
        return nullptr;
    for (int i = 0; i < FModel->Count(); ++i) {
        TZoHtmlNode* node = FModel->Nodes(i);
        if (node->IsHtmlStartTag() && node->GetIDAttrValue() == FCaretElementId.toStdString())
            return node;
    }
    return nullptr;
}
