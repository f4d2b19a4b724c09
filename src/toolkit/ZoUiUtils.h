// What many windows need: modal message boxes over a dimmed program, a painter for text
// with a handful of HTML-like tags, rectangle and date helpers, screen scaling, the
// monospace font and the standard file dialogs. UI thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QLabel;
class QPainter;
class QWheelEvent;
class QWidget;

// ---- Message boxes -------------------------------------------------------------------------
// Each shows the text as plain text (never as markup), with the application's display name
// as title, over the active window (else the program's main window), with every other
// window dimmed while it shows. Called off the UI thread they raise std::logic_error and
// show nothing: a worker must hand the message to the UI thread instead.

enum TZoAskResult { arYes, arNo, arCancel };

// The window boxes centre on when no window is active; set by the start-up.
void SetMessageBoxMainForm(QWidget* aMainForm);
QWidget* GetMessageBoxMainForm();

bool ConfirmWarning(const QString& aText);
void ShowErrorMsg(const QString& aText);
void ShowInfoMsg(const QString& aText);
// Each "%s" of aFormat takes the next of aArgs.
void ShowInfoMsgFmt(const QString& aFormat, const QStringList& aArgs);
// Closing the box any other way than Yes or No answers arCancel.
TZoAskResult AskYesNoCancel(const QString& aText);
bool AskYesNo(const QString& aText);
// An error box with a button captioned aActionCaption beside Cancel: true when the user
// chose the action (the box's QMessageBox::Save button carries the caption).
bool ShowErrorOfferingAction(const QString& aText, const QString& aActionCaption);

// ---- Text and rich text ----------------------------------------------------------------------

// Data put into rich text (labels, tool tips, snippets) goes through here first: < > & " '
// become references that every HTML reader here decodes back.
QString EscapeHtml(const QString& aText);
// Each "%s" of aFormat replaced by the next of aArgs; surplus "%s" stay.
QString FormatPercentS(const QString& aFormat, const QStringList& aArgs);

// Splits aPath after its last aDelimiter and marks up the two parts (each escaped): the
// folder grey ("<font color=#808080>...</font>") with aGreyFolder, the name bold with
// aBoldName. False, aPath unchanged, when there is no delimiter or nothing after it.
bool FormatPathAsHtml(QString& aPath, bool aGreyFolder, bool aBoldName, QChar aDelimiter);

// Draws aText with the tags <B> <I> <U> <S> (and their closing forms), <BR>,
// <FONT SIZE=n>, <FONT FAMILY=name>, <FONT COLOR=c>, <COLOUR=c> (background) and their
// closing forms; other tags are dropped, and &lt; &gt; &amp; &quot; &#39; and the like are
// decoded (ZoHtmlSnippet.h has the whole set). Data goes through EscapeHtml first.
// Colours are "#rrggbb", a colour name or a decimal number. Without aVCenter the text
// wraps at aRect's right edge, a blank that would start a line is dropped and a line that
// would pass aRect's bottom is not drawn. With aVCenter (a cell) lines break only at
// <BR>, the first is centred vertically, and a single line wider than aRect is elided
// with "…". Clipped to aRect. Text is drawn in whole runs, so emoji and accented letters
// stay whole; the painter's font and pen are left as they were. Returns the x position
// after the last character drawn.
int DrawSimpleHtmlText(QPainter& aPainter, const QRect& aRect, const QString& aText, bool aVCenter);

// ---- Rectangles, controls, screen ---------------------------------------------------------

// aRect cut to aBounds' size, then moved by whole offsets to lie inside aBounds.
QRect FitRectIntoRect(const QRect& aRect, const QRect& aBounds);
// aRect moved so that its top-left corner is aTarget's, keeping its size.
QRect MoveRectTo(const QRect& aRect, const QRect& aTarget);
// aRect in aControl's coordinates, in screen coordinates.
QRect ClientRectToScreen(const QWidget* aControl, const QRect& aRect);
// Moves the controls together so that their span is centred in the first one's parent;
// nothing when any of them is in a layout or the span is empty.
void CenterControlsHorizontally(const QList<QWidget*>& aControls);

// "Today" or "Yesterday" or the locale's short date, a blank, the locale's short time.
QString FormatDayAndTime(const QDateTime& aTime);

// The system's fixed-pitch font family, decided once.
QString GetMonospaceFontName();
// aN scaled from 96 dpi to the primary screen's logical dpi, truncated.
int ScaleToScreenDpi(int aN);
// aN points in pixels of the primary screen.
double PointsToScreenPixels(double aN);

// The keyboard modifiers and mouse buttons held now, as Qt flags.
Qt::KeyboardModifiers GetCurrentShiftState();

// Starts or stops the label's animation when it shows a movie; with aAlsoVisible it is
// shown while animating and hidden otherwise. Returns whether the label has a movie.
bool SetImageAnimating(QLabel* aImage, bool aAnimate, bool aAlsoVisible);

// Hands a wheel event to aTarget (the control under the mouse rather than the focused
// one); true when aTarget accepted it.
bool ForwardMouseWheel(QWidget* aTarget, const QWheelEvent& aEvent);

// Fills aRect opaquely with aColor, whatever alpha aColor or the device has.
void FillRectOpaque(QPainter& aPainter, const QRect& aRect, const QColor& aColor);

// ---- File dialogs -------------------------------------------------------------------------
// Every filter gets "All Files (*)" appended; filters are Qt's ("HTML (*.html *.htm)",
// entries separated by ";;").

bool ExecOpenFileDialog(QString& aFileName, const QString& aInitialDir, const QString& aFilter,
                        bool aAllowNonExisting);
// aFiles' first entry, when any, is the initial selection; on success aFiles holds the
// chosen names.
bool ExecOpenFilesDialog(QStringList& aFiles, const QString& aInitialDir, const QString& aFilter,
                         bool aMultiSelect, bool aAllowNonExisting);
bool ExecSaveFileDialog(QString& aFileName, const QString& aInitialDir, const QString& aFilter);
