// A list of log lines (level, time, text) in a "Time" and a "Log" column, on the string
// tree: filtering by level, colours by level, a line limit, and a context menu to copy,
// clear and save the lines. The console pane shows a page's messages in it.
//
// Lines are kept in a ring of at most MaximumLines lines, or 1,000,000 when MaximumLines
// is 0, so a page that logs in a loop cannot fill memory and dropping the oldest line
// moves nothing. Log() stores the line at once; the view is brought up to date a little
// later in one step for all lines logged meanwhile, the step spaced by what the last one
// cost, so that a flood of lines leaves the program responsive. Texts, copies and saved
// files are always whole; a line longer than 10,000 characters is drawn cut short. UI
// thread only.
#pragma once

#include "toolkit/ZoLogListRing.h"
#include "toolkit/ZoStringTree.h"

#include <QDateTime>
#include <QIcon>
#include <QUrl>

#include <functional>

class QMenu;
class QTimer;

class TLogLevels
{
public:
    constexpr TLogLevels() = default;
    constexpr TLogLevels(std::initializer_list<TLogLevel> aLevels)
    {
        for (TLogLevel level : aLevels)
            FBits |= Bit(level);
    }
    static constexpr TLogLevels All()
    {
        return {llNone, llError, llInfo, llWarning, llDebug, llSuccess, llWebLink};
    }
    constexpr bool Contains(TLogLevel aLevel) const { return FBits & Bit(aLevel); }
    constexpr bool operator==(const TLogLevels&) const = default;

private:
    static constexpr std::uint8_t Bit(TLogLevel aLevel) { return std::uint8_t(1u << aLevel); }
    std::uint8_t FBits = 0;
};

// An http or https URL in aText (surrounding blanks ignored), the only kind a web-link
// line opens; false for anything else (file:, javascript:, a bare word).
bool ParseWebLink(const QString& aText, QUrl& aUrl);

class TVirtualLogTree : public TzoStringTree
{
    Q_OBJECT

public:
    enum class TLogEnum
    {
        All,
        Selected
    };
    // Called before a line is added: may change the text or cancel the line.
    using TOnLog = std::function<void(TVirtualLogTree& aSender, QString& aLogText,
                                      bool& aCancelEntry, TLogLevel aLogLevel)>;

    static constexpr int MaxLinesHeld = 1'000'000;
    static constexpr int MaxDrawnChars = 10'000;

    explicit TVirtualLogTree(QWidget* aParent = nullptr);
    ~TVirtualLogTree() override;

    TOnLog OnLog;
    std::function<void(TVirtualLogTree& aSender)> OnAfterLog;

    // An invalid aTimestamp means now.
    void Log(const QString& aMsg, TLogLevel aLevel = llInfo, const QDateTime& aTimestamp = {});
    // Each "%s" of aFormat takes the next of aArgs.
    void LogFmt(const QString& aFormat, const QStringList& aArgs, TLogLevel aLevel = llInfo,
                const QDateTime& aTimestamp = {});
    // Brings the view up to date with the lines logged so far, now.
    void FlushLines();
    // Deletes every line.
    void ClearLog();

    // One text line per line: the time column's text and a tab when ShowDateColumn, then
    // the whole text.
    void SaveLogsToStrings(TLogEnum aTreeEnum, QStringList& aStrings) const;
    QString GetAllLogsAsText() const;
    // Empty when nothing is selected.
    QString GetSelectedLogsAsText() const;
    void CopyAllLogsToClipboard() const;
    void CopySelectedLogsToClipboard() const;
    // Written atomically: on failure the file is as it was and std::runtime_error says why.
    void SaveToFile(TLogEnum aTreeEnum, const QString& aFilename) const;
    // Asks for a file (proposing aDefaultFile) and saves all lines; a failure is shown.
    void SaveToFileWithDialog(const QString& aDefaultFile);

    // Lines logged and still held (the view may not show the newest yet).
    std::size_t LineCount() const { return FRing.Size(); }
    const TZoLogLine* LineOfNode(TZoNodeId aNode) const;
    // The texts of the two columns as drawn.
    QString TimeText(const TZoLogLine& aLine) const;

    // ---- Properties -------------------------------------------------------------------------
    bool HTMLSupport() const { return FHTMLSupport; }
    void SetHTMLSupport(bool aOn) { FHTMLSupport = aOn; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool aOn) { FAutoScroll = aOn; }
    bool RemoveControlCharacters() const { return FRemoveControlCharacters; }
    void SetRemoveControlCharacters(bool aOn) { FRemoveControlCharacters = aOn; }
    TLogLevels LogLevels() const { return FLogLevels; }
    // Shows and hides the lines held by their level.
    void SetLogLevels(TLogLevels aLevels);
    // All levels for lines to come; the lines held keep their visibility.
    void EnableAllLogLevels() { FLogLevels = TLogLevels::All(); }
    bool AutoLogLevelColours() const { return FAutoLogLevelColours; }
    void SetAutoLogLevelColours(bool aOn) { FAutoLogLevelColours = aOn; }
    bool ShowDateColumn() const { return FShowDateColumn; }
    void SetShowDateColumn(bool aShow);
    bool ShowImages() const { return FShowImages; }
    void SetShowImages(bool aShow);
    // Icons by level image index (debug 0, warning 1, info 2, error 3, others 4).
    void SetImages(QList<QIcon> aImages);
    int MaximumLines() const { return FMaximumLines; }
    // 0: no limit of its own (the ring's 1,000,000 lines). Excess lines go at once.
    void SetMaximumLines(int aLines);

    // The menu shown when the owner set no context menu policy of its own.
    QMenu* PopupMenu() const { return FPopupMenu; }

protected:
    void contextMenuEvent(QContextMenuEvent* aEvent) override;
    void mouseMoveEvent(QMouseEvent* aEvent) override;

private:
    void ScheduleFlush();
    void OnClicked(const QModelIndex& aIndex);
    QString DisplayText(TZoNodeId aNode, int aColumn) const;
    void GrowLogColumn(int aTextWidth);
    int LogColumn() const { return 1; }
    friend class TZoLogListDelegate;

    TZoLogListRing FRing;
    // Sequence numbers of the lines that have nodes: [FNodeFirstSeq, FNodeEndSeq).
    std::uint64_t FNodeFirstSeq = 0;
    std::uint64_t FNodeEndSeq = 0;
    QTimer* FFlushTimer;
    int FFlushIntervalMs = 0;
    bool FFollowEnd = false;
    QMenu* FPopupMenu;
    QList<QIcon> FImages;
    int FWidestText = 0;

    bool FHTMLSupport = false;
    bool FAutoScroll = true;
    bool FRemoveControlCharacters = true;
    TLogLevels FLogLevels = TLogLevels::All();
    bool FAutoLogLevelColours = false;
    bool FShowDateColumn = true;
    bool FShowImages = true;
    int FMaximumLines = 0;
};
