// What the preview does with the source of a web page it loaded, against the text of the
// page's editor: nothing when they are the same; otherwise it replaces the text when the
// editor is empty or the user agrees. A page that filled an empty editor is the start of a
// session of live editing, and a tip says so (and reminds the user to upload the result).
#pragma once

#include <QString>

#include <functional>

namespace VaDownloadedSource {

// Asks the user a yes/no question; true is yes.
using TConfirm = std::function<bool(const QString& aQuestion)>;
using TReplace = std::function<void(const QString& aText)>;

struct TOutcome
{
    bool Replaced = false;
    bool ReadyTipShown = false;
};

// The tip's rich text and how it shows.
QString ReadyTipText();
constexpr int ReadyTipWidth = 600;
constexpr int ReadyTipHeight = 250;
constexpr int ReadyTipShowMs = 5000;

// Offers aPageSource to an editor holding aEditorText: aConfirm is asked only when the
// editor has text of its own; aReplace puts the source in.
TOutcome Offer(const QString& aPageSource, const QString& aEditorText, const TConfirm& aConfirm,
               const TReplace& aReplace);

} // namespace VaDownloadedSource
