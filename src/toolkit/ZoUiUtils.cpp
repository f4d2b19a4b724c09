/*
 * Gathers the helpers that windows and painting code share: modal message boxes, file dialogs,
 * simple HTML text, rectangle and DPI arithmetic, and event forwarding. The message functions
 * differ in icon, buttons and Escape answer and meet in ShowBox, which blocks until the user
 * answers. Boxes and file dialogs take their owner from BoxOwner, which falls back on the main
 * window registered with SetMessageBoxMainForm; until that is set, boxes appear without dimming.
 * The remaining functions stand alone and keep no state beyond a layout cache and a font name.
 */
#include "toolkit/ZoUiUtils.h"

#include "toolkit/GrayOut.h"
#include "toolkit/ZoHtmlLayoutCache.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Returned by reference so that the setter can write it. The QPointer turns null when the window
// is destroyed, so readers test for null instead of holding a dead pointer.
QPointer<QWidget>& MainForm()
{
    static QPointer<QWidget> form;
    return form;
}

// Also throws when there is no application object yet, before any widget is built.
void RequireUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        throw std::logic_error("message boxes are shown on the UI thread only");
}

// The active window comes first so that a box raised from a dialog belongs to that dialog and not
// to the window behind it. May return null, which gives the box no parent.
QWidget* BoxOwner()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return MainForm().data();
}

// aEscape is the answer to the Escape key and to closing the box, so callers that ask a question
// pass the answer that changes nothing. aSaveCaption has an effect only when aButtons includes
// Save.
QMessageBox::StandardButton ShowBox(QMessageBox::Icon aIcon, const QString& aText,
                                    QMessageBox::StandardButtons aButtons,
                                    QMessageBox::StandardButton aEscape,
                                    const QString& aSaveCaption = QString())
{
    RequireUiThread();
    QMessageBox box(aIcon, QGuiApplication::applicationDisplayName(), aText, aButtons, BoxOwner());
    if (QAbstractButton* save = box.button(QMessageBox::Save); save && !aSaveCaption.isEmpty())
        save->setText(aSaveCaption);
    box.setObjectName(QStringLiteral("zoMessageBox"));
    // Texts may carry file names or other data; without this, Qt would guess the format and could
    // render them as markup.
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(aEscape);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    {
        // Only with a main window: a box at start-up has nothing to dim.
        std::unique_ptr<TGrayOut> dim = MainForm() ? std::make_unique<TGrayOut>() : nullptr;
        box.exec();
        // Mapped back to a standard button while the box still exists. The dimming ends with this
        // block, before the main window is activated below.
        answer = box.standardButton(box.clickedButton());
    }
    // Only when the application has no active window, so that focus is not pulled from another of
    // its windows.
    if (!QApplication::activeWindow() && MainForm())
        MainForm()->activateWindow();
    return answer;
}

// "Text (*.txt)" becomes "Text (*.txt);;All Files (*)"; the caller's filter stays first and is
// therefore the one preselected.
QString WithAllFiles(const QString& aFilter)
{
    const QString all = QStringLiteral("All Files (*)");
    return aFilter.isEmpty() ? all : aFilter + QStringLiteral(";;") + all;
}

} // namespace

void SetMessageBoxMainForm(QWidget* aMainForm)
{
    MainForm() = aMainForm;
}

QWidget* GetMessageBoxMainForm()
{
    return MainForm().data();
}

bool ConfirmWarning(const QString& aText)
{
    return ShowBox(QMessageBox::Warning, aText, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
           == QMessageBox::Ok;
}

void ShowErrorMsg(const QString& aText)
{
    ShowBox(QMessageBox::Critical, aText, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowInfoMsg(const QString& aText)
{
    ShowBox(QMessageBox::Information, aText, QMessageBox::Ok, QMessageBox::Ok);
}

void ShowInfoMsgFmt(const QString& aFormat, const QStringList& aArgs)
{
    ShowInfoMsg(FormatPercentS(aFormat, aArgs));
}

TZoAskResult AskYesNoCancel(const QString& aText)
{
    switch (ShowBox(QMessageBox::Question, aText, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return arYes;
    case QMessageBox::No:
        return arNo;
    // Takes Cancel, Escape and a closed box alike.
    default:
        return arCancel;
    }
}

// Save merely carries the caption: the renamed button can still be recognised by its standard
// value. True means that the action was chosen; performing it is left to the caller.
bool ShowErrorOfferingAction(const QString& aText, const QString& aActionCaption)
{
    return ShowBox(QMessageBox::Critical, aText, QMessageBox::Save | QMessageBox::Cancel,
                   QMessageBox::Cancel, aActionCaption) == QMessageBox::Save;
}

// Escape counts as No here, so a caller that must tell "no" from "abandon" needs AskYesNoCancel.
bool AskYesNo(const QString& aText)
{
    return ShowBox(QMessageBox::Question, aText, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

// The apostrophe is replaced last; done first, the ampersand of its entity would be escaped again.
QString EscapeHtml(const QString& aText)
{
    // Also the apostrophe, so that data is safe inside a single-quoted attribute.
    return aText.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// Scans aFormat alone, so a "%s" inside an argument is kept as text: "%s in %s" with "a%s" and "b"
// gives "a%s in b". Placeholders without an argument stay as written, and surplus arguments are
// ignored.
QString FormatPercentS(const QString& aFormat, const QStringList& aArgs)
{
    QString result;
    qsizetype from = 0;
    int next = 0;
    for (;;) {
        const qsizetype at = aFormat.indexOf(QLatin1String("%s"), from);
        if (at < 0 || next >= aArgs.size()) {
            result += aFormat.mid(from);
            return result;
        }
        result += aFormat.mid(from, at - from) + aArgs.at(next++);
        from = at + 2;
    }
}

// With '/' as delimiter, "/home/a.txt" is cut at 5 into "/home/" and "a.txt". Without a delimiter,
// or with one at the very end, it returns false and leaves aPath as plain text. After true aPath
// is HTML, so a second call would escape its tags.
bool FormatPathAsHtml(QString& aPath, bool aGreyFolder, bool aBoldName, QChar aDelimiter)
{
    const qsizetype cut = aPath.lastIndexOf(aDelimiter);
    if (cut < 0 || cut == aPath.size() - 1)
        return false;
    // Both parts are escaped before the tags are added, or the tags themselves would be escaped.
    QString folder = EscapeHtml(aPath.left(cut + 1));
    QString name = EscapeHtml(aPath.mid(cut + 1));
    if (aGreyFolder)
        folder = QStringLiteral("<font color=#808080>%1</font>").arg(folder);
    if (aBoldName)
        name = QStringLiteral("<b>%1</b>").arg(name);
    aPath = folder + name;
    return true;
}

int DrawSimpleHtmlText(QPainter& aPainter, const QRect& aRect, const QString& aText, bool aVCenter)
{
    // Menus and lists redraw the same captions at the same widths over and over.
    thread_local TZoHtmlLayoutCache cache;
    const QFont font = aPainter.font();
    // Centred text has no wrap width, so one cached layout serves rectangles of different widths.
    // The lower limit of 1 keeps an empty rectangle from being taken for that case.
    const int wrapWidth = aVCenter ? 0 : std::max(1, aRect.width());
    // The key names everything the layout is built from; a new input to the lambda must join the
    // key, or stale layouts would be drawn.
    const auto layout = cache.Get({aText, font.key(), wrapWidth}, [&] {
        return std::make_shared<const TZoHtmlTextLayout>(ParseSimpleHtml(aText), font, wrapWidth);
    });
    return layout->DrawLines(aPainter, aRect, aVCenter);
}

// Shrinks first, so that pushing one edge inside cannot push the opposite one out. A 50 x 20
// rectangle at x 90 in bounds 100 wide from 0 has its right edge moved from 139 to 99 and starts
// at 50.
QRect FitRectIntoRect(const QRect& aRect, const QRect& aBounds)
{
    QRect r(aRect.topLeft(), QSize(std::min(aRect.width(), aBounds.width()), std::min(aRect.height(), aBounds.height())));
    if (r.left() < aBounds.left())
        r.moveLeft(aBounds.left());
    if (r.right() > aBounds.right())
        r.moveRight(aBounds.right());
    if (r.top() < aBounds.top())
        r.moveTop(aBounds.top());
    if (r.bottom() > aBounds.bottom())
        r.moveBottom(aBounds.bottom());
    return r;
}

QRect MoveRectTo(const QRect& aRect, const QRect& aTarget)
{
    return QRect(aTarget.topLeft(), aRect.size());
}

QRect ClientRectToScreen(const QWidget* aControl, const QRect& aRect)
{
    return QRect(aControl->mapToGlobal(aRect.topLeft()), aControl->mapToGlobal(aRect.bottomRight()));
}

// Moves the controls as one group, keeping the gaps between them. In a parent 200 wide, controls
// at 10 (30 wide) and 50 (40 wide) span 80, so they shift by 50 to 60 and 100. The first control's
// parent is measured, so they are expected to share it.
void CenterControlsHorizontally(const QList<QWidget*>& aControls)
{
    if (aControls.isEmpty() || !aControls.first()->parentWidget())
        return;
    int left = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    for (const QWidget* c : aControls) {
        const QWidget* parent = c->parentWidget();
        // One control placed by a layout stops the whole move, since the layout would undo it and
        // the group would be torn apart.
        if (parent && parent->layout() && parent->layout()->indexOf(c) >= 0)
            return;  // the layout places it
        left = std::min(left, c->x());
        right = std::max(right, c->x() + c->width());
    }
    const int span = right - left;
    if (span <= 0)
        return;
    const int parentWidth = aControls.first()->parentWidget()->width();
    // A group wider than its parent starts at 0, so the overflow falls on the right.
    const int target = parentWidth > span ? (parentWidth - span) / 2 : 0;
    if (target == left)
        return;
    for (QWidget* c : aControls)
        c->move(c->x() + target - left, c->y());
}

QString FormatDayAndTime(const QDateTime& aTime)
{
    const QLocale locale;
    // Read once, so both comparisons below use the same day even around midnight. aTime is
    // expected in local time, as its date is compared unconverted.
    const QDate today = QDate::currentDate();
    QString day;
    if (aTime.date() == today)
        day = QStringLiteral("Today");
    else if (aTime.date() == today.addDays(-1))
        day = QStringLiteral("Yesterday");
    else
        day = locale.toString(aTime.date(), QLocale::ShortFormat);
    return day + QLatin1Char(' ') + locale.toString(aTime.time(), QLocale::ShortFormat);
}

// Asked once and kept, so a later change of the system font is not seen.
QString GetMonospaceFontName()
{
    static const QString name = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return name;
}

// Takes 96 dpi as scale 1 and cuts the fraction: 13 at 120 dpi is 16.25 and gives 16. The step
// through float lifts a product a hair below a whole number onto it before the cut.
int ScaleToScreenDpi(int aN)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<int>(static_cast<float>(aN * dpi / 96.0));
}

// A point is 1/72 inch, so 9 points at 96 dpi are 12 pixels. The fraction is kept.
double PointsToScreenPixels(double aN)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return static_cast<float>(aN * dpi / 72.0);
}

// Asks the system for the keys held now, where keyboardModifiers() would give the state as of the
// last event.
Qt::KeyboardModifiers GetCurrentShiftState()
{
    return QGuiApplication::queryKeyboardModifiers();
}

// Returns whether the label has a movie, not whether it runs. The visibility follows aAnimate even
// without one.
bool SetImageAnimating(QLabel* aImage, bool aAnimate, bool aAlsoVisible)
{
    if (!aImage)
        return false;
    QMovie* movie = aImage->movie();
    if (movie) {
        if (aAnimate)
            movie->start();
        else
            movie->stop();
    }
    if (aAlsoVisible)
        aImage->setVisible(aAnimate);
    return movie != nullptr;
}

bool ForwardMouseWheel(QWidget* aTarget, const QWheelEvent& aEvent)
{
    if (!aTarget)
        return false;
    const QPointF local = aTarget->mapFromGlobal(aEvent.globalPosition());
    QWheelEvent copy(local, aEvent.globalPosition(), aEvent.pixelDelta(), aEvent.angleDelta(), aEvent.buttons(),
                     aEvent.modifiers(), aEvent.phase(), aEvent.inverted());
    // Events are created accepted; cleared first, the flag tells afterwards whether anyone took
    // the event. The caller's own event is left untouched.
    copy.setAccepted(false);
    QCoreApplication::sendEvent(aTarget, &copy);
    return copy.isAccepted();
}

// Source mode replaces the pixels instead of blending with them, and the painter's former mode is
// put back for the caller.
void FillRectOpaque(QPainter& aPainter, const QRect& aRect, const QColor& aColor)
{
    QColor opaque = aColor;
    opaque.setAlpha(255);
    const QPainter::CompositionMode mode = aPainter.compositionMode();
    aPainter.setCompositionMode(QPainter::CompositionMode_Source);
    aPainter.fillRect(aRect, opaque);
    aPainter.setCompositionMode(mode);
}

// aFiles goes both ways: its first entry is preselected, and the choice replaces the list on true.
// On false it is unchanged.
bool ExecOpenFilesDialog(QStringList& aFiles, const QString& aInitialDir, const QString& aFilter,
                         bool aMultiSelect, bool aAllowNonExisting)
{
    QFileDialog dialog(BoxOwner(), QString(), aInitialDir, WithAllFiles(aFilter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // aMultiSelect wins: with it, aAllowNonExisting has no effect.
    dialog.setFileMode(aMultiSelect ? QFileDialog::ExistingFiles
                                    : (aAllowNonExisting ? QFileDialog::AnyFile : QFileDialog::ExistingFile));
    if (!aFiles.isEmpty())
        dialog.selectFile(aFiles.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    aFiles = dialog.selectedFiles();
    return true;
}

bool ExecOpenFileDialog(QString& aFileName, const QString& aInitialDir, const QString& aFilter,
                        bool aAllowNonExisting)
{
    QStringList files;
    if (!ExecOpenFilesDialog(files, aInitialDir, aFilter, false, aAllowNonExisting))
        return false;
    // True guarantees a non-empty list. The incoming aFileName is not preselected, unlike in
    // ExecSaveFileDialog.
    aFileName = files.first();
    return true;
}

bool ExecSaveFileDialog(QString& aFileName, const QString& aInitialDir, const QString& aFilter)
{
    QFileDialog dialog(BoxOwner(), QString(), aInitialDir, WithAllFiles(aFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!aFileName.isEmpty())
        dialog.selectFile(aFileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // Written only after acceptance, so a cancelled dialog leaves the suggested name as it was.
    aFileName = dialog.selectedFiles().first();
    return true;
}
