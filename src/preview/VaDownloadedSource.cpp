/*
 * Compares two texts to decide whether the page source goes into the editor, leaves the question
 * and the replacement to the caller's functions, and reports what was done in TOutcome.
 */
#include "preview/VaDownloadedSource.h"

#include "toolkit/ZoTransientTip.h"

namespace VaDownloadedSource {

QString ReadyTipText()
{
    return QStringLiteral("Ready to edit HTML and CSS styles <b>lively</b>!<br><br>"
                          "Don't forget to save and <b>upload</b> modified files!");
}

TOutcome Offer(const QString& aPageSource, const QString& aEditorText, const TConfirm& aConfirm,
               const TReplace& aReplace)
{
    TOutcome outcome;
    if (aPageSource == aEditorText)
        return outcome;
    // Noted before aReplace runs, because aEditorText is a reference and could be the very text
    // that gets replaced.
    const bool wasEmpty = aEditorText.isEmpty();
    // A missing aConfirm counts as no, so existing text stays.
    if (!wasEmpty &&
        !(aConfirm && aConfirm(QStringLiteral("Web browser has been reloaded, overwrite the html "
                                              "code editor's content with the newly downloaded "
                                              "html source?"))))
        return outcome;
    aReplace(aPageSource);
    outcome.Replaced = true;
    if (wasEmpty) {
        ShowTransientTip(ReadyTipText(), ReadyTipWidth, ReadyTipHeight, ReadyTipShowMs,
                         Qt::RichText);
        outcome.ReadyTipShown = true;
    }
    return outcome;
}

} // namespace VaDownloadedSource
