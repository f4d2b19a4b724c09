/*
 * Finds the code editor for the style sheet a CSS rule comes from, hands it the rule and activates
 * it. Locate takes one of two paths: a local sheet is looked up by file name and opened if need
 * be, a remote one is looked up by URL and, failing that, asked for through the hooks. Both paths
 * leave their result in target and madeHere, which decide at the end whether there is anything
 * left to do.
 */
#include "app/CssRuleLocator.h"

#include "foundation/InspectorTypes.h"
#include "foundation/ZoFileUtils.h"
#include "foundation/ZoNetUtils.h"
#include "interfaces/ICssCodeEditor.h"
#include "interfaces/IWorkSpace.h"
#include "toolkit/ZoUiUtils.h"

#include <QFileInfo>

namespace {

TExternalFileInfo RemoteCssFile(const QString& aUrl)
{
    TExternalFileInfo file;
    const QFileInfo name(ExtractUrlFileName(aUrl));
    file.FileName = name.completeBaseName();
    // QFileInfo gives the suffix without its dot, so "theme.min.css" becomes the name "theme.min"
    // and the extension ".css"; a name without a suffix gets no lone dot.
    file.FileExt = name.suffix().isEmpty() ? QString() : QLatin1Char('.') + name.suffix();
    file.ContentType = QStringLiteral("css");
    file.FullUrl = aUrl;
    return file;
}

ICodeEditor* AskLocalFile(const TCSSInfoItem& aItem, const TCssLocateHooks& aHooks)
{
    if (!aHooks.AskLocalFileForUrl)
        return nullptr;
    ICodeEditor* editor =
        aHooks.AskLocalFileForUrl(RemoteCssFile(aItem.CssFileLink), aItem.Selector);
    // Ties the editor to the URL, by which Locate looks up remote sheets on the next click.
    if (editor)
        editor->SetRemoteUrl(aItem.CssFileLink);
    return editor;
}

} // namespace

void TCssRuleLocator::Locate(const TCSSInfoItem& aItem, IWorkSpace& aWorkspace,
                             const TCssLocateHooks& aHooks)
{
    const QString link = aItem.CssFileLink;
    if (link.isEmpty())
        return;
    ICodeEditor* target = nullptr;
    // An editor made here never saw the event that asks for the rule, so it is told
    // even when it has become the active editor on opening.
    bool madeHere = false;

    if (aItem.IsLocalCssFile()) {
        QString path;
        try {
            path = FileUrlToPath(link);
        } catch (const EZoUrlDecodeError&) {
            // A link that cannot be decoded names no file, so the request is dropped without a
            // message.
            return;
        }
        target = aWorkspace.GetCodeEditorByFileName(path);
        // The call only reports success, so the editor itself is fetched by a second lookup; if
        // that finds none, target stays null and nothing is activated.
        if (!target && aWorkspace.OpenUrlInNewWebPreviewTab(link, false)) {
            target = aWorkspace.GetCodeEditorByFileName(path);
            madeHere = target != nullptr;
            if (target)
                target->SetRemoteUrl(link);
        }
    } else {
        target = aWorkspace.GetCodeEditorByRemoteUrl(link);
        bool askForLocalFile = !target;
        // The cast gives null both for no editor and for one that is not a CSS editor, so the
        // question comes up only for a local copy that lacks the rule.
        if (auto* css = dynamic_cast<ICssCodeEditor*>(target);
            css && css->IsLocalFile() &&
            !css->ContainsStyle(aItem.Selector, aItem.AttrName, QString(), aItem.Media)) {
            const QString question =
                FormatPercentS(QStringLiteral("The CSS style can't be located in the local "
                                              "file:%s%s%sDo you want to re-specify "
                                              "the local file path for the remote file? %s%s"),
                               {QStringLiteral("\n\n"), target->GetFileName(),
                                QStringLiteral("\n\n"), QStringLiteral("\n\n"), link});
            if (aHooks.AskYesNo && aHooks.AskYesNo(question)) {
                if (aHooks.DeleteUrlMapping)
                    aHooks.DeleteUrlMapping(link);
                // The old editor stays open but gives up the URL. If the user then cancels the
                // file dialog, target becomes null and no editor is activated.
                target->SetRemoteUrl(QString());
                askForLocalFile = true;
            }
        }
        if (askForLocalFile) {
            target = AskLocalFile(aItem, aHooks);
            madeHere = target != nullptr;
        }
    }

    if (!target || (!madeHere && target == aWorkspace.GetActiveCodeEditor()))
        return;
    // The rule is handed over before the activation below, so it is already pending when the
    // editor shows. An editor of another kind is just activated.
    if (auto* css = dynamic_cast<ICssCodeEditor*>(target))
        css->SetClonedPendingCssStyleToLocate(&aItem);
    aWorkspace.ActivateEditor(target, true);
}
