/*
 * Keeps the pane's visibility and the check mark of its action in step, whichever side starts the
 * change: ShowPane and HidePane set the mark, and the action's toggled signal calls them in turn.
 * The exchange ends because setChecked emits nothing when the state stays the same.
 */
#include "preview/VaConsolePane.h"

#include "preview/BrowserLogFrame.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Lower than this the list shows no line.
constexpr int MinUsefulHeight = 100;

} // namespace

TVaConsolePane::TVaConsolePane(QSplitter* aSplitBottom, const IWebPreview* aOwnPreview)
    : QWidget(aSplitBottom), FSplitBottom(aSplitBottom),
      FBrowserLog(new TfraBrowserLog(aOwnPreview, this)),
      FActToggle(new QAction(QStringLiteral("Browser Console"), this))
{
    setObjectName(QStringLiteral("pnlConsole"));
    FSplitBottom->setObjectName(QStringLiteral("SplitBottom"));
    FActToggle->setObjectName(QStringLiteral("actToggleConsole"));
    FActToggle->setCheckable(true);
    auto* title = new QLabel(QStringLiteral("Browser Console Messages"), this);
    title->setContentsMargins(4, 2, 4, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(FBrowserLog, 1);

    // The page takes what the window gains or loses.
    const int index = FSplitBottom->indexOf(this);
    for (int i = 0; i < FSplitBottom->count(); ++i)
        FSplitBottom->setStretchFactor(i, i == index ? 0 : 1);
    FSplitBottom->setCollapsible(index, false);
    hide();

    connect(FActToggle, &QAction::toggled, this, [this](bool aOn) {
        if (aOn)
            ShowPane();
        else
            HidePane();
    });
}

void TVaConsolePane::ShowPane()
{
    // When this changes the mark, the signal runs a nested ShowPane that does the showing; the
    // outer call then finds the pane visible and returns.
    FActToggle->setChecked(true);
    if (!isHidden())
        return;
    // Read before show, which lets the splitter resize the pane. A height of 60 becomes 220, while
    // 180 is kept.
    const int height = this->height() < MinUsefulHeight ? InitialHeight : this->height();
    show();
    SetHeight(height);
}

void TVaConsolePane::HidePane()
{
    FActToggle->setChecked(false);
    hide();
}

void TVaConsolePane::SetHeight(int aHeight)
{
    // With a splitter 600 high, a handle of 5 and a pane of 220, the page gets 375. It gets at
    // least 1, as a size of 0 would collapse it.
    const int page = FSplitBottom->height() - FSplitBottom->handleWidth() - aHeight;
    FSplitBottom->setSizes({std::max(page, 1), aHeight});
}
