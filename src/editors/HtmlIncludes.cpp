#include "editors/HtmlIncludes.h"

#include "foundation/VaAppEvents.h"
#include "foundation/VaEventBus.h"
#include "foundation/ZoFileUtils.h"
#include "interfaces/IHtmlEditor.h"
#include "lang/ZoHtmlNode.h"
#include "lang/ZoHtmlNodeList.h"
#include "lang/ZoParserCommon.h"

#include <QFileInfo>

#include <utility>

THtmlIncludes::THtmlIncludes(IHtmlEditor& aEditor, const QObject& aEditorObject, TVaEventBus& aBus,
                             THandlers aHandlers)
    : FEditor(aEditor), FEditorObject(aEditorObject), FHandlers(std::move(aHandlers))
{
    aBus.Subscribe<TEventHtmlEditorContentParsed>(
        this,
        [this](const TEventHtmlEditorContentParsed& aEvent) { OnHtmlEditorContentParsed(aEvent); });
    aBus.Subscribe<TEventCodeEditorModified>(
        this, [this](const TEventCodeEditorModified& aEvent) { OnCodeEditorModified(aEvent); });
    aBus.Subscribe<TEventCodeEditorClosedUnsaved>(
        this,
        [this](const TEventCodeEditorClosedUnsaved& aEvent) { OnCodeEditorClosedUnsaved(aEvent); });
}

std::string THtmlIncludes::RelativeToPageFolder(const QString& aFile) const
{
    const QString fileName = FEditor.GetFileName();
    const QString folder = QFileInfo(fileName).absolutePath();
    if (fileName.isEmpty())
        return {};
    std::string relative = MakeRelativePath(aFile, folder).toStdString();
    if (relative.empty())
        return {};
    TZoSymbolInfo::NormalizeHtmlFilePath(relative);
    return relative;
}

bool THtmlIncludes::IncludesFile(const QString& aFile) const
{
    const TZoHtmlNodeList* model = FHandlers.Model();
    const std::string relative = RelativeToPageFolder(aFile);
    return model && !relative.empty() && model->FindNodeByPhpIncludedFileName(relative);
}

bool THtmlIncludes::IsReferencingFile(const QString& aFile, int& aDeepLevel) const
{
    aDeepLevel = -1;
    const TZoHtmlNodeList* model = FHandlers.Model();
    if (!model)
        return false;
    const std::string relative = RelativeToPageFolder(aFile);
    if (relative.empty())
        return false;
    const TZoHtmlNode* node = model->FindNodeByAttrValue("link", "href", relative);
    if (!node)
        node = model->FindNodeByAttrValue("script", "src", relative);
    if (!node)
        node = model->FindNodeByPhpIncludedFileName(relative);
    if (!node)
        return false;
    aDeepLevel = node->DeepLevel();
    return true;
}

void THtmlIncludes::OnCodeEditorModified(const TEventCodeEditorModified& aEvent)
{
    const ICodeEditor* other = aEvent.Editor();
    if (!other || other == static_cast<ICodeEditor*>(&FEditor) || !FHandlers.Model())
        return;
    // An include is pasted into this page's text: its unsaved edits show in the preview.
    if (IncludesFile(aEvent.FilePath()))
        FHandlers.Reparse();
}

void THtmlIncludes::OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent)
{
    // The included text this page was parsed with is gone: the file is read from disk now.
    if (aEvent.Sender() != &FEditorObject && FHandlers.Model() && IncludesFile(aEvent.FilePath()))
        FHandlers.Reparse();
}

void THtmlIncludes::OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent)
{
    const ICodeEditor* other = aEvent.Editor();
    if (!other || other == static_cast<ICodeEditor*>(&FEditor))
        return;
    int deepLevel = -1;
    const TZoTokenList* theirs = other->GetParsedAST();
    if (!IsReferencingFile(aEvent.FilePath(), deepLevel) || !theirs)
        return;
    if (const auto* otherPage = dynamic_cast<const IHtmlEditor*>(other)) {
        // Only a text of theirs that this page has not parsed again for is a reason. Their
        // parse may end after ours began (ours then read their text before they published
        // it), so finishing times cannot tell; and pages that include each other would
        // answer each other's parses forever.
        const qint64 theirRevision = otherPage->GetTextRevision();
        const auto seen = FRevisionsParsedAfter.find(other->GetEditorId());
        if (seen != FRevisionsParsedAfter.end() && seen->second == theirRevision)
            return;
        FRevisionsParsedAfter[other->GetEditorId()] = theirRevision;
    } else if (const TZoTokenList* mine = FEditor.GetParsedAST();
               mine && theirs->ParsedTick <= mine->ParsedTick) {
        return;
    }
    // Never cleared here: a parse this page already owes stays owed.
    FHandlers.Reparse();
}
