// The console panel under the preview's page (pnlConsole behind the splitter SplitBottom):
// the title "Browser Console Messages" over the console pane of this preview. It starts
// hidden; the preview's context menu entry "Browser Console" shows and hides it. The pane
// inside listens from the start, so opening the console shows what the page said before.
#pragma once

#include <QWidget>

class IWebPreview;
class QAction;
class QSplitter;
class TfraBrowserLog;

class TVaConsolePane final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int InitialHeight = 220;

    // Becomes the lower side of aSplitBottom, which already holds the page.
    TVaConsolePane(QSplitter* aSplitBottom, const IWebPreview* aOwnPreview);

    TfraBrowserLog& BrowserLog() const { return *FBrowserLog; }
    // The checkable "Browser Console" entry of the preview's context menu.
    QAction* ToggleAction() const { return FActToggle; }

    // A panel squeezed below use comes back at its initial height.
    void ShowPane();
    void HidePane();

private:
    void SetHeight(int aHeight);

    QSplitter* FSplitBottom;
    TfraBrowserLog* FBrowserLog;
    QAction* FActToggle;
};
