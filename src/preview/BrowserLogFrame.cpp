#include "preview/BrowserLogFrame.h"

#include "foundation/ProcQueue.h"
#include "foundation/VaAppEvents.h"
#include "toolkit/ZoLogList.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

TLogLevel LogLevelOf(TVaConsoleLevel aLevel)
{
    switch (aLevel) {
    case TVaConsoleLevel::Error:
        return llError;
    case TVaConsoleLevel::Warning:
        return llWarning;
    case TVaConsoleLevel::Info:
        break;
    }
    return llInfo;
}

} // namespace

TfraBrowserLog::TfraBrowserLog(const IWebPreview* aOwnPreview, QWidget* aParent)
    : TfraBase(aParent), FOwnPreview(aOwnPreview), FLblDropped(new QLabel(this)),
      FTreeLogs(new TVirtualLogTree(this))
{
    setObjectName(QStringLiteral("fraBrowserLog"));
    FTreeLogs->setObjectName(QStringLiteral("treeLogs"));
    FTreeLogs->SetShowDateColumn(false);
    FTreeLogs->SetAutoLogLevelColours(true);
    FTreeLogs->SetMaximumLines(MaxLines);
    FLblDropped->setObjectName(QStringLiteral("lblDropped"));
    FLblDropped->setTextFormat(Qt::PlainText);
    FLblDropped->setContentsMargins(4, 2, 4, 2);
    FLblDropped->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FLblDropped);
    layout->addWidget(FTreeLogs, 1);

    // The list's own Clear empties it; the count of dropped lines goes with them.
    for (QAction* action : FTreeLogs->PopupMenu()->actions()) {
        if (action->text() == QLatin1String("C&lear"))
            connect(action, &QAction::triggered, this, [this] {
                FDropped = 0;
                UpdateDroppedNote();
            });
    }

    Subscribe(&TfraBrowserLog::OnBrowerConsoleMsg);
}

TfraBrowserLog::~TfraBrowserLog() = default;

void TfraBrowserLog::OnBrowerConsoleMsg(const TEventBrowerConsoleMsg& aEvent)
{
    // Every preview posts on the same bus; another tab's page is not this console's.
    if (!FOwnPreview || aEvent.Preview() != FOwnPreview)
        return;
    const bool full = FTreeLogs->LineCount() >= std::size_t(MaxLines);
    // Built in one pass: a page may log in a loop, and the message is the page's own text,
    // which no format may read again.
    QString text;
    text.reserve(aEvent.MsgText().size() + aEvent.URL().size() + 32);
    text += aEvent.MsgText();
    text += QLatin1String(" (LINE: ");
    text += QString::number(aEvent.LineNum());
    text += QLatin1String(") (URL: ");
    text += aEvent.URL();
    text += QLatin1Char(')');
    FTreeLogs->Log(text, LogLevelOf(aEvent.Level()));
    if (full) {
        ++FDropped;
        ProcQueue::EnqueueOnce(
            FNoteQueued, [this] { UpdateDroppedNote(); }, *this);
    }
}

void TfraBrowserLog::UpdateDroppedNote()
{
    FLblDropped->setVisible(FDropped > 0);
    if (FDropped > 0)
        FLblDropped->setText(QStringLiteral("%1 older messages dropped; the newest %2 are shown.")
                                 .arg(FDropped)
                                 .arg(MaxLines));
}
