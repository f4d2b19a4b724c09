/*
 * Keeps log lines in a ring and shows them through tree nodes that hold no text, just a sequence
 * number that leads back to the ring. Log() stores a line and arms a single-shot timer;
 * FlushLines() then makes the range of nodes match the range of lines in the ring. Between the
 * two, a node may stand for a line already dropped and a line may have no node yet, so code that
 * starts from a node must allow for a null line, and code that needs all lines must read the ring.
 */
#include "toolkit/ZoLogList.h"

#include "foundation/ProcQueue.h"
#include "toolkit/ZoUiUtils.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSaveFile>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int TimeColumn = 0;
constexpr int LogColumnMinWidth = 300;
// Spacing of view updates: this many times what the last update cost, at most a second.
constexpr qint64 FlushCostFactor = 50;
constexpr int MaxFlushIntervalMs = 1000;

int ImageIndex(TLogLevel aLevel)
{
    switch (aLevel) {
    case llError:
        return 3;
    case llInfo:
        return 2;
    case llWarning:
        return 1;
    case llDebug:
        return 0;
    default:
        return 4;
    }
}

} // namespace

// Draws as the plain delegate does, and has the Log column grow to the widest text drawn
// so that long lines can be scrolled to.
class TZoLogListDelegate final : public QStyledItemDelegate
{
public:
    explicit TZoLogListDelegate(TVirtualLogTree* aTree) : QStyledItemDelegate(aTree), FTree(aTree)
    {}

    void paint(QPainter* aPainter, const QStyleOptionViewItem& aOption,
               const QModelIndex& aIndex) const override
    {
        QStyledItemDelegate::paint(aPainter, aOption, aIndex);
        if (FTree->HTMLSupport())
            return;
        // Measured as rows are painted, so the column widens when a longer line comes into view
        // and the whole log is never scanned.
        const int width = aOption.fontMetrics.horizontalAdvance(aIndex.data().toString()) + 8;
        // Strictly wider, so repainting the same rows does not queue another resize.
        if (width > FTree->FWidestText)
            FTree->GrowLogColumn(width);
    }

private:
    TVirtualLogTree* FTree;
};

// Leaves aUrl untouched when it returns false. QUrl lower-cases the scheme, so a link typed in
// capitals passes too.
bool ParseWebLink(const QString& aText, QUrl& aUrl)
{
    const QUrl url(aText.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != u"http" && url.scheme() != u"https"))
        return false;
    aUrl = url;
    return true;
}

TVirtualLogTree::TVirtualLogTree(QWidget* aParent)
    : TzoStringTree(aParent), FRing(MaxLinesHeld), FFlushTimer(new QTimer(this)),
      FPopupMenu(new QMenu(this))
{
    Model().SetColumnTitles({QStringLiteral("Time"), QStringLiteral("Log")});
    header()->show();
    // With a stretched last section the header would fit the Log column to the viewport, and
    // GrowLogColumn could not widen it for scrolling.
    header()->setStretchLastSection(false);
    setColumnWidth(TimeColumn, 190);
    setColumnWidth(LogColumn(), LogColumnMinWidth);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without tracking, move events come only while a button is down, and the hand cursor over web
    // links would not appear on hovering.
    setMouseTracking(true);
    setItemDelegateForColumn(LogColumn(), new TZoLogListDelegate(this));

    Events().OnGetText = [this](TZoNodeId aNode, int aColumn) {
        return DisplayText(aNode, aColumn);
    };
    Events().OnPaintText = [this](TZoNodeId aNode, int, TZoCellStyle& aStyle) {
        const TZoLogLine* line = LineOfNode(aNode);
        if (!line)
            return;
        switch (line->Level) {
        case llError:
            aStyle.Color = QColor(255, 0, 0);
            aStyle.Bold = true;
            break;
        case llWarning:
            aStyle.Color = QColor(255, 136, 5);
            break;
        case llDebug:
            aStyle.Color = QColor(128, 128, 128);
            break;
        case llSuccess:
            aStyle.Color = QColor(0, 89, 0);
            aStyle.Bold = true;
            break;
        case llWebLink:
            aStyle.Color = QColor(0, 0, 255);
            break;
        default:
            break;
        }
    };
    Events().OnGetImage = [this](TZoNodeId aNode, int aColumn) {
        const TZoLogLine* line = LineOfNode(aNode);
        // The icon sits in the first visible column, so it moves to the Log column when the Time
        // column is hidden.
        const int firstShown = FShowDateColumn ? TimeColumn : LogColumn();
        if (!line || !FShowImages || aColumn != firstShown)
            return QIcon();
        // value() gives an empty icon when the list is too short for the index, so a missing or
        // partial set of images is allowed.
        return FImages.value(ImageIndex(line->Level));
    };

    FFlushTimer->setSingleShot(true);
    connect(FFlushTimer, &QTimer::timeout, this, &TVirtualLogTree::FlushLines);
    connect(this, &QAbstractItemView::clicked, this, &TVirtualLogTree::OnClicked);

    connect(FPopupMenu->addAction(QStringLiteral("&Copy Selected")), &QAction::triggered, this,
            &TVirtualLogTree::CopySelectedLogsToClipboard);
    connect(FPopupMenu->addAction(QStringLiteral("Copy &All")), &QAction::triggered, this,
            &TVirtualLogTree::CopyAllLogsToClipboard);
    FPopupMenu->addSeparator();
    connect(FPopupMenu->addAction(QStringLiteral("C&lear")), &QAction::triggered, this,
            &TVirtualLogTree::ClearLog);
    FPopupMenu->addSeparator();
    connect(FPopupMenu->addAction(QStringLiteral("&Save All To File...")), &QAction::triggered,
            this, [this] { SaveToFileWithDialog(QString()); });
}

TVirtualLogTree::~TVirtualLogTree() = default;

// ---- Adding lines ---------------------------------------------------------------------------

void TVirtualLogTree::Log(const QString& aMsg, TLogLevel aLevel, const QDateTime& aTimestamp)
{
    QString text = aMsg;
    bool cancel = false;
    // Runs before anything is stored: a cancelled line uses no sequence number, schedules no
    // update and does not reach OnAfterLog. The level goes by value, so the handler can change the
    // text but not the level.
    if (OnLog)
        OnLog(*this, text, cancel, aLevel);
    if (cancel)
        return;
    // New lines follow the end unless the user, working in the list, moved away from it.
    const std::uint32_t rows = Nodes().RowCount(ZoRootNode);
    const TZoNodeId last = rows > 0 ? Nodes().ChildAtRow(ZoRootNode, rows - 1) : ZoNoNode;
    // While FAutoScroll is on, a choice to follow made by an earlier line still waiting for its
    // update holds for this one too, even if the user has moved the focus meanwhile.
    const bool follow = FAutoScroll && (!hasFocus() || FFollowEnd || FocusedNode() == last);
    // Each control character becomes one blank, so a line break inside a message cannot split it
    // into two lines in a saved file. The search comes first because replacing through non-const
    // iterators would detach, and so copy, a shared string that needs no change.
    if (FRemoveControlCharacters) {
        const auto isControl = [](QChar c) { return c.unicode() < 32 || c.unicode() == 127; };
        if (std::any_of(text.cbegin(), text.cend(), isControl))
            std::replace_if(text.begin(), text.end(), isControl, QLatin1Char(' '));
    }
    const qint64 time =
        aTimestamp.isValid() ? aTimestamp.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
    FRing.Push({aLevel, time, std::move(text)});
    if (OnAfterLog)
        OnAfterLog(*this);
    // Set after OnAfterLog, so a handler that flushes or clears the log there does not wipe out
    // the choice made for this line.
    FFollowEnd = follow;
    ScheduleFlush();
}

void TVirtualLogTree::LogFmt(const QString& aFormat, const QStringList& aArgs, TLogLevel aLevel,
                             const QDateTime& aTimestamp)
{
    // The arguments are filled in first, so OnLog sees the finished text.
    Log(FormatPercentS(aFormat, aArgs), aLevel, aTimestamp);
}

void TVirtualLogTree::ScheduleFlush()
{
    // A running timer is left alone; restarting it for each line would let a steady flood put off
    // the update without end.
    if (!FFlushTimer->isActive())
        FFlushTimer->start(FFlushIntervalMs);
}

void TVirtualLogTree::FlushLines()
{
    // A direct call does the work a waiting timer was set for, so that timer is no longer needed.
    FFlushTimer->stop();
    QElapsedTimer cost;
    cost.start();
    TZoStringTreeModel& model = Model();
    const std::uint64_t first = FRing.FirstSeq();
    const std::uint64_t end = FRing.EndSeq();
    if (FNodeFirstSeq < first) {
        // Example: with nodes for [0, 100) and the ring at [30, 130), 30 nodes go and 30 are
        // appended. With the ring at [130, 230), all 100 go, both bounds jump to 130 and 100 new
        // nodes follow. The cast loses nothing, as there are no more nodes than the ring's largest
        // capacity of 1,000,000.
        const std::uint64_t drop = std::min(FNodeEndSeq, first) - FNodeFirstSeq;
        model.DeleteFirstChildren(ZoRootNode, std::uint32_t(drop));
        FNodeFirstSeq += drop;
        // Lines that came and went between two updates never get a node.
        if (FNodeFirstSeq < first)
            FNodeFirstSeq = FNodeEndSeq = first;
    }
    if (FNodeEndSeq < end) {
        std::vector<TZoStringTreeModel::TNewNode> nodes;
        nodes.reserve(end - FNodeEndSeq);
        // Node data is the sequence number plus one, leaving 0 for a node without a line. Find
        // cannot return null here, since the range lies within the ring's bounds. Lines of a level
        // switched off get a node as well, marked hidden, so SetLogLevels can show them later.
        for (std::uint64_t seq = FNodeEndSeq; seq < end; ++seq)
            nodes.push_back({quintptr(seq + 1), !FLogLevels.Contains(FRing.Find(seq)->Level)});
        model.AppendChildren(ZoRootNode, nodes);
        FNodeEndSeq = end;
    }
    if (FFollowEnd) {
        // Cleared before the selection moves, so a line logged by a slot reacting to that move
        // keeps its own request to follow.
        FFollowEnd = false;
        if (const std::uint32_t rows = Nodes().RowCount(ZoRootNode); rows > 0) {
            const QModelIndex last = IndexOf(Nodes().ChildAtRow(ZoRootNode, rows - 1));
            // Making the last row current also keeps the following alive: Log() finds the focus on
            // the last node next time, even when the list has the keyboard focus.
            selectionModel()->setCurrentIndex(last, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
            scrollToBottom();
        }
    }
    // The view lays out every row again after rows come or go; doing it here lets the cost
    // be measured, and the next update waits in proportion. A hidden list lays out when shown.
    if (isVisible())
        executeDelayedItemsLayout();
    // An update of 4 ms makes the next one wait 200 ms, about 2% of the time spent on updates;
    // from 20 ms on the wait stays at 1000 ms. Below 1 ms the wait is 0 and the update runs on the
    // next pass of the event loop.
    FFlushIntervalMs = int(std::min<qint64>(MaxFlushIntervalMs, cost.elapsed() * FlushCostFactor));
}

void TVirtualLogTree::ClearLog()
{
    FFlushTimer->stop();
    FFollowEnd = false;
    FRing.Clear();
    Model().Clear();
    // Sequence numbers go on after a clear, so the empty node range must move to the ring's end;
    // with the old bounds the next update would delete nodes that are already gone.
    FNodeFirstSeq = FNodeEndSeq = FRing.EndSeq();
    FWidestText = 0;
    setColumnWidth(LogColumn(), LogColumnMinWidth);
}

// ---- Texts ----------------------------------------------------------------------------------

const TZoLogLine* TVirtualLogTree::LineOfNode(TZoNodeId aNode) const
{
    // Null for a node without a line and for one whose line the ring dropped before the view
    // caught up. The pointer goes into the ring's storage, so use it before the ring changes
    // again.
    const quintptr seqPlusOne = Nodes().Data(aNode);
    return seqPlusOne == 0 ? nullptr : FRing.Find(seqPlusOne - 1);
}

// The stored UTC time is turned into local time here. An llNone line has no time, but when saved
// with the date column it still gets the tab.
QString TVirtualLogTree::TimeText(const TZoLogLine& aLine) const
{
    return aLine.Level == llNone ? QString()
                                 : FormatDayAndTime(QDateTime::fromMSecsSinceEpoch(aLine.TimeMs));
}

QString TVirtualLogTree::DisplayText(TZoNodeId aNode, int aColumn) const
{
    const TZoLogLine* line = LineOfNode(aNode);
    if (!line)
        return {};
    if (aColumn == TimeColumn)
        return TimeText(*line);
    if (line->Text.size() <= MaxDrawnChars)
        return line->Text;
    // Laying out a megabyte-long line for every paint would stall the view.
    qsizetype cut = MaxDrawnChars;
    // Cutting between the two halves of a surrogate pair would draw a broken character. If the
    // 10,000th unit is a high half, 9,999 are kept, followed by the ellipsis.
    if (line->Text.at(cut - 1).isHighSurrogate())
        --cut;
    return line->Text.left(cut) + QChar(0x2026);
}

// Appends to aStrings without clearing it. All reads the ring, so it includes lines hidden by
// level and lines the view has not shown yet; Selected goes through the nodes and skips those
// whose line was dropped meanwhile.
void TVirtualLogTree::SaveLogsToStrings(TLogEnum aTreeEnum, QStringList& aStrings) const
{
    auto add = [&](const TZoLogLine& aLine) {
        aStrings.append(FShowDateColumn ? TimeText(aLine) + QLatin1Char('\t') + aLine.Text
                                        : aLine.Text);
    };
    if (aTreeEnum == TLogEnum::All) {
        for (std::uint64_t seq = FRing.FirstSeq(); seq < FRing.EndSeq(); ++seq)
            add(*FRing.Find(seq));
        return;
    }
    for (TZoNodeId node : SelectedNodes())
        if (const TZoLogLine* line = LineOfNode(node))
            add(*line);
}

// The last line ends in a line break too; an empty list gives an empty text.
static QString JoinLines(const QStringList& aLines)
{
    QString text;
    for (const QString& line : aLines)
        text += line + QLatin1Char('\n');
    return text;
}

QString TVirtualLogTree::GetAllLogsAsText() const
{
    QStringList lines;
    SaveLogsToStrings(TLogEnum::All, lines);
    return JoinLines(lines);
}

QString TVirtualLogTree::GetSelectedLogsAsText() const
{
    QStringList lines;
    SaveLogsToStrings(TLogEnum::Selected, lines);
    return JoinLines(lines);
}

void TVirtualLogTree::CopyAllLogsToClipboard() const
{
    QGuiApplication::clipboard()->setText(GetAllLogsAsText());
}

void TVirtualLogTree::CopySelectedLogsToClipboard() const
{
    QGuiApplication::clipboard()->setText(GetSelectedLogsAsText());
}

void TVirtualLogTree::SaveToFile(TLogEnum aTreeEnum, const QString& aFilename) const
{
    QStringList lines;
    SaveLogsToStrings(aTreeEnum, lines);
    // QSaveFile writes to a temporary file and replaces the target in commit(); a throw before
    // that discards the temporary one.
    QSaveFile file(aFilename);
    // Reads the error text when called, so each failing step reports its own reason.
    auto fail = [&] {
        throw std::runtime_error(QStringLiteral("Cannot save the log to \"%1\": %2")
                                     .arg(aFilename, file.errorString())
                                     .toStdString());
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    for (const QString& line : lines)
        if (file.write((line + QLatin1Char('\n')).toUtf8()) < 0)
            fail();
    if (!file.commit())
        fail();
}

void TVirtualLogTree::SaveToFileWithDialog(const QString& aDefaultFile)
{
    QFileDialog dialog(this, QStringLiteral("Save"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!aDefaultFile.isEmpty())
        dialog.selectFile(aDefaultFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Also reached from the menu action, and an exception must not travel through Qt's event loop.
    // The lines are collected after the dialog closes, so those logged while it was open are saved
    // as well.
    try {
        SaveToFile(TLogEnum::All, dialog.selectedFiles().constFirst());
    } catch (const std::exception& e) {
        ShowErrorMsg(QString::fromStdString(e.what()));
    }
}

// ---- Properties -----------------------------------------------------------------------------

void TVirtualLogTree::SetLogLevels(TLogLevels aLevels)
{
    // Set before the flush, so nodes made there already follow the new levels; the loop then
    // corrects the older ones.
    FLogLevels = aLevels;
    FlushLines();
    BeginUpdate();
    for (std::uint32_t i = 0, count = Nodes().ChildCount(ZoRootNode); i < count; ++i) {
        const TZoNodeId node = Nodes().Child(ZoRootNode, i);
        if (const TZoLogLine* line = LineOfNode(node))
            Model().SetHidden(node, !aLevels.Contains(line->Level));
    }
    EndUpdate();
}

void TVirtualLogTree::SetShowDateColumn(bool aShow)
{
    // The flag also decides which column has the icon, whether saved lines start with the time,
    // and how much room GrowLogColumn adds.
    FShowDateColumn = aShow;
    setColumnHidden(TimeColumn, !aShow);
}

void TVirtualLogTree::SetShowImages(bool aShow)
{
    FShowImages = aShow;
    viewport()->update();
}

void TVirtualLogTree::SetImages(QList<QIcon> aImages)
{
    FImages = std::move(aImages);
    viewport()->update();
}

void TVirtualLogTree::SetMaximumLines(int aLines)
{
    FMaximumLines = std::max(0, aLines);
    // FMaximumLines keeps the number asked for even when the ring holds fewer: 5,000,000 is
    // reported back as such, yet 1,000,000 lines are held.
    FRing.SetCapacity(FMaximumLines == 0 ? MaxLinesHeld : std::min(FMaximumLines, MaxLinesHeld));
    // Dropped lines leave the ring at once, but their nodes stay until this update.
    ScheduleFlush();
}

void TVirtualLogTree::GrowLogColumn(int aTextWidth)
{
    // Recorded at once, so narrower rows in the same paint queue nothing. The queued call reads
    // the field when it runs: after several calls the widest counts, and after a clear the
    // minimum.
    FWidestText = aTextWidth;
    // Not from inside the paint that measured it.
    QTimer::singleShot(0, this, [this] {
        // With the Time column hidden the icon is drawn in the Log column, which then needs 32
        // pixels more.
        const int width = std::max(LogColumnMinWidth, FWidestText + (FShowDateColumn ? 0 : 32));
        if (columnWidth(LogColumn()) < width)
            setColumnWidth(LogColumn(), width);
    });
}

// ---- Mouse ----------------------------------------------------------------------------------

void TVirtualLogTree::contextMenuEvent(QContextMenuEvent* aEvent)
{
    FPopupMenu->exec(aEvent->globalPos());
}

void TVirtualLogTree::mouseMoveEvent(QMouseEvent* aEvent)
{
    TzoStringTree::mouseMoveEvent(aEvent);
    const TZoLogLine* line = LineOfNode(NodeAt(indexAt(aEvent->position().toPoint())));
    // The viewport's own cursor: it goes with the list, never stays behind application-wide.
    if (line && line->Level == llWebLink && !line->Text.isEmpty())
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

// A click in either column opens the link. The level alone is not enough: openUrl would pass other
// schemes on to whatever program handles them, so the text must parse as a web link.
void TVirtualLogTree::OnClicked(const QModelIndex& aIndex)
{
    const TZoLogLine* line = LineOfNode(NodeAt(aIndex));
    QUrl url;
    if (line && line->Level == llWebLink && ParseWebLink(line->Text, url))
        QDesktopServices::openUrl(url);
}
