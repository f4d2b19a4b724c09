/*
 * Builds the pop-up menu window, fits it to a screen and tells the event bus when it drops down or
 * closes. Both public show methods end in DropDownAt, which reads the current size and FAnchor, so
 * both must be settled before that call; hideEvent posts the closing event. Keys typed in the
 * child controls pass through eventFilter to FormKeyDown first. HandleShortcut does not touch the
 * window and goes straight to the catalogue.
 */
#include "commands/AppMainMenuForm.h"

#include "commands/SearchableMenuFrame.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "interfaces/IMenuDataProvider.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A QPointer turns null when the window is deleted, whoever deletes it, so Inst makes a new one
// instead of returning a dangling pointer.
QPointer<TfrmAppMainMenu>& Instance()
{
    static QPointer<TfrmAppMainMenu> instance;
    return instance;
}

} // namespace

TfrmAppMainMenu& TfrmAppMainMenu::Inst(IMenuDataProvider& aCatalogue)
{
    QPointer<TfrmAppMainMenu>& instance = Instance();
    // FCatalogue is a reference and cannot be rebound, so another catalogue needs another window.
    // FreeInst leaves the pointer null, which makes the next test create it.
    if (instance && &instance->FCatalogue != &aCatalogue)
        FreeInst();
    if (!instance)
        instance = new TfrmAppMainMenu(aCatalogue);
    return *instance;
}

TfrmAppMainMenu* TfrmAppMainMenu::Existing()
{
    return Instance().data();
}

void TfrmAppMainMenu::FreeInst()
{
    delete Instance().data();
}

TfrmAppMainMenu::TfrmAppMainMenu(IMenuDataProvider& aCatalogue)
    : TfrmBase(nullptr, Qt::Popup | Qt::FramelessWindowHint), FCatalogue(aCatalogue)
{
    setObjectName(QStringLiteral("frmAppMainMenu"));
    setWindowTitle(QStringLiteral("Searchable Menu"));
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent would
    // miss plain hovering.
    setMouseTracking(true);
    resize(650, 416);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pnlMain = new QWidget(this);
    QPalette palette = pnlMain->palette();
    palette.setColor(QPalette::Window, QColor(239, 239, 242));
    pnlMain->setPalette(palette);
    pnlMain->setAutoFillBackground(true);
    layout->addWidget(pnlMain);
    auto* mainLayout = new QVBoxLayout(pnlMain);
    mainLayout->setContentsMargins(10, 10, 10, 2);
    mainLayout->setSpacing(0);
    FMenuFrame = new TfraSearchableMenu(&aCatalogue, pnlMain);
    mainLayout->addWidget(FMenuFrame, 1);
    lblKeyHint = new QLabel(QString::fromUtf8(KeyHint), pnlMain);
    lblKeyHint->setObjectName(QStringLiteral("lblKeyHint"));
    lblKeyHint->setContentsMargins(8, 2, 8, 3);
    QPalette hint = lblKeyHint->palette();
    hint.setColor(QPalette::WindowText, QColor(107, 107, 107));
    lblKeyHint->setPalette(hint);
    mainLayout->addWidget(lblKeyHint);

    // Key preview: the window sees keys before the control that has the focus.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // Queued so that it runs after construction has finished, and tied to this window as its
    // owner.
    ProcQueue::Enqueue(
        [this] {
            FMenuFrame->SelectFirstCategory();
            FMenuFrame->FocusSearchBox();
        },
        this);
}

TfrmAppMainMenu::~TfrmAppMainMenu() = default;

// Example: a 650 x 416 window asked for at (1500, 800) with aAboveY 770 on a 1920 x 1080 screen at
// (0, 0). Its bottom would be 1215, past 1079, so it moves to 769 and the top becomes 354; its
// right edge would be 2149, so it moves to 1919 and the left becomes 1270.
QRect TfrmAppMainMenu::PlaceOnScreen(const QPoint& aTopLeft, const QSize& aSize, int aAboveY,
                                     const QRect& aScreen)
{
    QRect rect(aTopLeft, aSize);
    if (rect.bottom() > aScreen.bottom())
        rect.moveBottom(aAboveY - 1);
    if (rect.right() > aScreen.right())
        rect.moveRight(aScreen.right());
    // Tested after the right edge, so a window wider than the screen keeps its left side in view;
    // likewise the top is tested last.
    if (rect.left() < aScreen.left())
        rect.moveLeft(aScreen.left());
    // Needed again because aAboveY may itself lie below the screen's bottom.
    if (rect.bottom() > aScreen.bottom())
        rect.moveBottom(aScreen.bottom());
    if (rect.top() < aScreen.top())
        rect.moveTop(aScreen.top());
    return rect;
}

void TfrmAppMainMenu::ShowAtScreenPoint(QWidget* aAnchor, int aX, int aY, const QString& aCatOnly)
{
    if (!aCatOnly.isEmpty())
        FMenuFrame->ShowOnlyThisMenuCategory(aCatOnly);
    else
        FMenuFrame->ShowAllMenuCategory();
    // Comes after the choice of categories and before DropDownAt reads size(), so a change of
    // height counts in the placement.
    FMenuFrame->AdjustHeightByContent();
    FAnchor = aAnchor;
    if (aAnchor) {
        const QPoint below = aAnchor->mapToGlobal(QPoint(0, aAnchor->height()));
        // The anchor's top is the turning line: a menu that does not fit below ends one pixel
        // above the anchor instead of covering it.
        DropDownAt(below, aAnchor->mapToGlobal(QPoint(0, 0)).y());
    } else {
        DropDownAt(QPoint(aX, aY), aY);
    }
    ProcQueue::Enqueue([this] { FMenuFrame->FocusSearchBox(); }, this);
}

void TfrmAppMainMenu::ShowAtMainFormCenter(const QWidget* aMainForm)
{
    if (!aMainForm)
        return;
    const QRect main = aMainForm->frameGeometry();
    FAnchor = nullptr;
    const QPoint topLeft(main.left() + (main.width() - width()) / 2,
                         main.top() + (main.height() - height()) / 2);
    DropDownAt(topLeft, topLeft.y());
}

void TfrmAppMainMenu::DropDownAt(const QPoint& aTopLeft, int aAboveY)
{
    // A point on no screen gives nullptr, hence the primary screen. With no screen at all the area
    // equals the requested rectangle, and PlaceOnScreen changes nothing.
    const QScreen* screen = QGuiApplication::screenAt(aTopLeft);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(aTopLeft, size());
    setGeometry(PlaceOnScreen(aTopLeft, size(), aAboveY, area));
    // Must be read before show(), which makes it true.
    const bool wasShown = isVisible();
    show();
    raise();
    activateWindow();
    // A visible menu moved to an anchor is announced again; one that is merely centred again is
    // not.
    if (!wasShown || FAnchor)
        EventBus().Post(TEventMainMenuDroppedDown(this, FAnchor.data()));
}

void TfrmAppMainMenu::HandleShortcut(Qt::KeyboardModifiers aShift, int aKey, bool& aCancelDispatch)
{
    aCancelDispatch = false;
    TZoCmd* cmd = FCatalogue.FindMenuItemByShortcut(aKey, aShift);
    if (!cmd)
        return;
    // Set before Execute, since setting it afterwards would overwrite an action that handed the
    // key back.
    aCancelDispatch = true;
    cmd->Execute(aCancelDispatch);
}

bool TfrmAppMainMenu::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() != QEvent::KeyPress)
        return TfrmBase::eventFilter(aWatched, aEvent);
    bool consumed = false;
    RunGuarded(QStringLiteral("a key in the menu"),
               [&] { consumed = FormKeyDown(static_cast<const QKeyEvent&>(*aEvent)); });
    return consumed;
}

bool TfrmAppMainMenu::FormKeyDown(const QKeyEvent& aKey)
{
    if (aKey.key() == Qt::Key_Escape) {
        hide();
        return true;
    }
    // Keypad arrows, and arrow keys on macOS, carry KeypadModifier; masking it lets them count as
    // plain.
    const bool plain = (aKey.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (aKey.key() == Qt::Key_Left || aKey.key() == Qt::Key_Right) &&
        FMenuFrame->GetSearchStringInput().isEmpty() && FMenuFrame->IsSearchBoxFocused()) {
        EventBus().Post(TEventGotoNextMainMenu(this, aKey.key() == Qt::Key_Right));
        return true;
    }
    return false;
}

void TfrmAppMainMenu::mouseMoveEvent(QMouseEvent* aEvent)
{
    TfrmBase::mouseMoveEvent(aEvent);
    const QPoint global = aEvent->globalPosition().toPoint();
    QWidget* under =
        rect().contains(mapFromGlobal(global)) ? nullptr : QApplication::widgetAt(global);
    // Sends one enter event per stay over a control; moving inside the menu resets this to
    // nullptr, so coming back counts as new.
    if (under == FHoveredOutside.data())
        return;
    FHoveredOutside = under;
    if (!under)
        return;
    const QPointF local = under->mapFromGlobal(aEvent->globalPosition());
    QEnterEvent enter(local, local, aEvent->globalPosition());
    QApplication::sendEvent(under, &enter);
}

void TfrmAppMainMenu::hideEvent(QHideEvent* aEvent)
{
    // Forgotten here so that the next showing can notify the same control again.
    FHoveredOutside = nullptr;
    TfrmBase::hideEvent(aEvent);
    EventBus().Post(TEventMainMenuClosedUp(this, nullptr));
}
