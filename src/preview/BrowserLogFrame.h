// The console pane of one preview: the console messages of that preview's pages, one line
// each with its level, source line and URL. It listens on the event bus for
// TEventBrowerConsoleMsg and takes only the messages its own preview posted.
//
// At most MaxLines lines are held, the oldest dropped first, and a note above the list
// counts what was dropped. Messages that arrive while the pane is hidden are kept too, so
// opening the console shows what the page said before. The list takes a flood of messages
// in one view update per turn of the event loop. UI thread only.
#pragma once

#include "toolkit/BaseFrame.h"

#include <QtGlobal>

class IWebPreview;
class QLabel;
class TEventBrowerConsoleMsg;
class TVirtualLogTree;

class TfraBrowserLog final : public TfraBase
{
    Q_OBJECT

public:
    static constexpr int MaxLines = 10'000;

    // aOwnPreview: the preview whose messages this pane shows; it outlives the pane.
    TfraBrowserLog(const IWebPreview* aOwnPreview, QWidget* aParent);
    ~TfraBrowserLog() override;

    TVirtualLogTree& TreeLogs() const { return *FTreeLogs; }
    // Messages dropped to keep within MaxLines since the last clear.
    qint64 DroppedCount() const { return FDropped; }

private:
    void OnBrowerConsoleMsg(const TEventBrowerConsoleMsg& aEvent);
    void UpdateDroppedNote();

    const IWebPreview* FOwnPreview;
    QLabel* FLblDropped;
    TVirtualLogTree* FTreeLogs;
    qint64 FDropped = 0;
    bool FNoteQueued = false;
};
