/*
 * Shows a pop-up list of completion items, narrows it as the match text of the context changes and
 * passes the chosen item to the client. ShowListWindow stores context, client and items, and
 * Filter turns the items into tree rows. A row carries a position in FShown, which holds an index
 * into FItems, so the three must be rebuilt or cleared together. Keys come in through
 * HandleShortcut, as the list takes no focus, while an application-wide event filter watches for
 * reasons to close. Closing runs hideEvent, which drops client, items and rows, so whatever is
 * needed afterwards must be copied before hide().
 */
#include "editors/CodeCompListForm.h"

#include "interfaces/ICodeCompClient.h"
#include "toolkit/ZoStringTree.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Folds only A to Z, byte by byte: "PRINT" matches "print", but accented letters in UTF-8 match
// only in the same case. An empty text contains nothing, not even an empty part, so callers test
// for a blank match first.
bool ContainsFolded(std::string_view aText, std::string_view aPart)
{
    const auto fold = [](char aChar) {
        return aChar >= 'A' && aChar <= 'Z' ? static_cast<char>(aChar - 'A' + 'a') : aChar;
    };
    return std::search(aText.begin(), aText.end(), aPart.begin(), aPart.end(),
                       [&](char aL, char aR) { return fold(aL) == fold(aR); }) != aText.end();
}

bool StartsWithFolded(std::string_view aText, std::string_view aPrefix)
{
    return aText.size() >= aPrefix.size() &&
           ContainsFolded(aText.substr(0, aPrefix.size()), aPrefix);
}

bool SameFolded(std::string_view aLeft, std::string_view aRight)
{
    // With equal lengths, containing the other text can only mean being equal to it.
    return aLeft.size() == aRight.size() && ContainsFolded(aLeft, aRight);
}

bool IsBlank(std::string_view aText)
{
    return std::all_of(aText.begin(), aText.end(), [](char aChar) {
        return aChar == ' ' || aChar == '\t' || aChar == '\n' || aChar == '\r';
    });
}

} // namespace

TfrmCodeCompList::TfrmCodeCompList(QWidget* aParent)
    : TfrmBase(aParent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      FTree(new TzoStringTree(this))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTree);
    FTree->setFocusPolicy(Qt::NoFocus);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->setIndentation(0);
    FTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTree->setStyleSheet(
        QStringLiteral("QTreeView { background: white; selection-background-color: "
                       "#c6e0f9; selection-color: palette(window-text); }"));
    // The row's number goes through FShown to reach the item. The range check gives an empty text
    // for a row whose number has no entry there.
    FTree->Events().OnGetText = [this](TZoNodeId aNode, int) {
        const std::size_t shown = static_cast<std::size_t>(FTree->GetNodeData(aNode));
        return shown < FShown.size() ? QString::fromStdString(FItems[FShown[shown]].Name)
                                     : QString();
    };
    connect(FTree, &QAbstractItemView::clicked, this, [this](const QModelIndex& aIndex) {
        const TZoNodeId node = FTree->NodeAt(aIndex);
        if (node == ZoNoNode)
            return;
        // AcceptSelected reads the selection, not the clicked index, so the clicked row has to be
        // selected first.
        FTree->ScrollIntoViewAndSelectNode(node, false);
        AcceptSelected();
    });
    // Makes room for exactly VisibleRows rows and the frame: with a font height of 15 a row takes
    // 19 pixels, and 12 rows take 228.
    const int rowHeight = std::max(FTree->fontMetrics().height() + 4, 16);
    resize(WindowWidth, rowHeight * VisibleRows + 2 * FTree->frameWidth());
}

TfrmCodeCompList::~TfrmCodeCompList()
{
    qApp->removeEventFilter(this);
}

TfrmCodeCompList& TfrmCodeCompList::Inst()
{
    static QPointer<TfrmCodeCompList> instance;
    if (!instance) {
        instance = new TfrmCodeCompList(nullptr);
        // Gone with the application, not before.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, instance.data(),
                         &QObject::deleteLater);
    }
    return *instance;
}

bool TfrmCodeCompList::AddCodeCompItem(const TCodeCompItem& /*aItem*/)
{
    return true;
}

void TfrmCodeCompList::HideListWindow()
{
    hide();
}

bool TfrmCodeCompList::IsDisplaying() const
{
    return isVisible();
}

ICodeCompClient* TfrmCodeCompList::Client() const
{
    // FClient is a plain interface pointer that cannot tell when its object dies. FClientObject,
    // the same object as a QObject, becomes null then, so callers go through here and test for
    // null.
    return FClientObject ? FClient : nullptr;
}

void TfrmCodeCompList::ForgetClient()
{
    // An editor the list showed for earlier may close while another one's list shows.
    if (FClientObject)
        disconnect(FClientObject, &QObject::destroyed, this, &TfrmCodeCompList::HideListWindow);
    FClientObject.clear();
    FClient = nullptr;
}

void TfrmCodeCompList::ShowListWindow(const TCodeCompContext& aToken, TCodeCompItemList& aItems,
                                      const QPoint& aScreenPos, ICodeCompClient* aClient)
{
    if (!aToken.IsValid())
        return;
    // The context must be in place before Filter and SelectTopmost, which read its match string,
    // and the client before PlaceAt, which asks it for the line height.
    FContext = TCodeCompContext();
    FContext.CopyFrom(aToken);
    ForgetClient();
    FClient = aClient;
    FClientObject = dynamic_cast<QObject*>(aClient);
    if (FClientObject)
        // The editor going away takes the list with it.
        connect(FClientObject, &QObject::destroyed, this, &TfrmCodeCompList::HideListWindow,
                Qt::UniqueConnection);
    // The items are moved, not copied, and the caller's list is left empty. With an invalid
    // context the early return leaves that list as it was.
    FItems = std::move(aItems);
    aItems.clear();
    if (!Filter()) {
        hide();
        return;
    }
    SelectTopmost();
    PlaceAt(aScreenPos);
    // Installing the filter again while the list already shows does not double it: Qt first
    // removes the earlier entry.
    qApp->installEventFilter(this);
    show();
    raise();
}

void TfrmCodeCompList::PlaceAt(const QPoint& aScreenPos)
{
    const QScreen* screen = QGuiApplication::screenAt(aScreenPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen the wanted rectangle itself serves as the available area, so the limits
    // below change nothing.
    const QRect avail = screen ? screen->availableGeometry() : QRect(aScreenPos, size());
    QRect r(aScreenPos, size());
    r.setWidth(std::min(r.width(), avail.width()));
    r.setHeight(std::min(r.height(), avail.height()));
    if (r.right() > avail.right())
        r.moveRight(avail.right());
    // Left and top are corrected after right and bottom, so they win if both apply.
    if (r.bottom() > avail.bottom())
        r.moveBottom(avail.bottom());
    if (r.left() < avail.left())
        r.moveLeft(avail.left());
    if (r.top() < avail.top())
        r.moveTop(avail.top());
    // Pushed up over the caret line in the lower half of the screen: above the line instead.
    if (r.top() < aScreenPos.y() && aScreenPos.y() > avail.center().y()) {
        // On a screen 1080 high, a list 220 high asked for at y 900 is first pushed up to top 860.
        // With a line height of 20 its bottom then moves to 879, which leaves the caret's line
        // uncovered.
        const int lineHeight = Client() ? Client()->GetCurrentLinePixelHeight() : 0;
        r.moveBottom(aScreenPos.y() - (lineHeight + 1));
    }
    setGeometry(r);
}

bool TfrmCodeCompList::Filter()
{
    // Starts from all of FItems each time, so deleting a typed character brings names back. For
    // "printf" and the items print, printf, sprintf, FShown becomes 1, 2. Each exact match goes to
    // the front, so of "id" and "ID" the later one comes first.
    const std::string_view match = FContext.MatchStr;
    const bool all = IsBlank(match);
    FShown.clear();
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const std::string& name = FItems[i].Name;
        if (!all && SameFolded(name, match))
            FShown.insert(FShown.begin(), i);
        else if (all || ContainsFolded(name, match))
            FShown.push_back(i);
    }
    {
        TZoTreeUpdate update(*FTree);
        FTree->Clear();
        for (std::size_t i = 0; i < FShown.size(); ++i)
            FTree->AddChild(ZoRootNode, static_cast<quintptr>(i));
    }
    return !FShown.empty();
}

void TfrmCodeCompList::SelectTopmost()
{
    // Names that only contain the typed text stay listed, but Enter inserts a name the user
    // is spelling: the first that begins with it, else the first shown.
    const std::string_view match = FContext.MatchStr;
    const auto spelled = IsBlank(match)
                             ? FShown.end()
                             : std::find_if(FShown.begin(), FShown.end(), [&](std::size_t aIndex) {
                                   return StartsWithFolded(FItems[aIndex].Name, match);
                               });
    // Typing "pr" with sprintf and print listed in that order selects row 1, print, because
    // sprintf only contains the text.
    const int row = spelled == FShown.end() ? 0 : static_cast<int>(spelled - FShown.begin());
    TZoChangeEventPause pause(*FTree);
    FTree->SelectTopmostNode();
    if (row > 0)
        FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(ZoRootNode, row), false);
}

void TfrmCodeCompList::HandleNewCodeCompleteContext(const TCodeCompContext& aNewToken)
{
    if (!IsDisplaying())
        return;
    // A different target start means the caret is at another word, for which the stored items were
    // not gathered.
    if (aNewToken.TargetStart != FContext.TargetStart) {
        hide();
        return;
    }
    FContext.CopyFrom(aNewToken);
    if (!Filter()) {
        hide();
        return;
    }
    SelectTopmost();
    // Painted now, with the key's own paint, not at the next update request: the editor's
    // idle work (wrapping the lines below an edit in a large text) runs first and kept the
    // list a slice of that work behind the typing.
    repaint();
}

void TfrmCodeCompList::MoveSelection(int aKey)
{
    const int count = static_cast<int>(FTree->RootNodeCount());
    if (count == 0)
        return;
    const TZoNodeId focused = FTree->FirstSelectedNode();
    // Filter numbers the rows in order, so the row's data is also its position. With nothing
    // selected, counting starts at row 0.
    int at = focused == ZoNoNode ? 0 : static_cast<int>(FTree->GetNodeData(focused));
    switch (aKey) {
    case Qt::Key_Up:
        --at;
        break;
    case Qt::Key_Down:
        ++at;
        break;
    case Qt::Key_PageUp:
        // A page is one row less than the window shows, 11 of 12, so one row stays in view as a
        // landmark.
        at -= VisibleRows - 1;
        break;
    case Qt::Key_PageDown:
        at += VisibleRows - 1;
        break;
    case Qt::Key_Home:
        at = 0;
        break;
    case Qt::Key_End:
        at = count - 1;
        break;
    default:
        return;
    }
    // Moves stop at the ends instead of wrapping: Page Down from row 5 of 10 aims at 16 and lands
    // on 9.
    at = std::clamp(at, 0, count - 1);
    TZoChangeEventPause pause(*FTree);
    FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(ZoRootNode, at), false);
}

bool TfrmCodeCompList::HandleShortcut(const QKeyEvent& aKeyMsg, bool& aHandled)
{
    aHandled = false;
    // Shift alone is left to the editor, since it is pressed on the way to another character.
    if (!IsDisplaying() || aKeyMsg.key() == Qt::Key_Shift)
        return false;
    switch (aKeyMsg.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AcceptSelected();
        aHandled = true;
        return true;
    case Qt::Key_Escape:
        hide();
        aHandled = true;
        return true;
    default:
        break;
    }
    if (IsEatenKey(aKeyMsg.key())) {
        MoveSelection(aKeyMsg.key());
        aHandled = true;
        return true;
    }
    // A terminating character typed at a blank target accepts the selection followed by it.
    const QString typed = aKeyMsg.text();
    // The limit of 0x80 comes before the cast to char, so that a wider character is not cut down
    // to a byte that happens to be in the set.
    if (FContext.MatchStr.empty() && typed.size() == 1 && typed.at(0).unicode() < 0x80 &&
        FContext.TerminatingChars.find(static_cast<char>(typed.at(0).unicode())) !=
            std::string::npos) {
        AcceptSelected(typed.toStdString());
        aHandled = true;
        return true;
    }
    return false;
}

bool TfrmCodeCompList::IsEatenKey(int aKey) const
{
    if (!IsDisplaying())
        return false;
    switch (aKey) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void TfrmCodeCompList::AcceptSelected(const std::string& aAppend)
{
    const TZoNodeId node = FTree->FirstSelectedNode();
    const std::size_t shown =
        node == ZoNoNode ? FShown.size() : static_cast<std::size_t>(FTree->GetNodeData(node));
    // Item, context and client are copied before hide(), because hideEvent empties FItems and
    // FShown and forgets the client. The local context also stays unchanged if the client shows
    // the list again during the call.
    TCodeCompItem item;
    if (shown < FShown.size())
        item = FItems[FShown[shown]];
    const TCodeCompContext context = FContext;
    ICodeCompClient* client = Client();
    hide();
    if (!context.IsValid() || !client || item.Content.empty())
        return;
    item.ResolveCaretMark();
    item.Content += aAppend;
    client->AcceptCodeCompleteItem(item, context);
}

bool TfrmCodeCompList::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    // Returns false on every path: the filter only watches, and the event still reaches its
    // target.
    if (!isVisible())
        return false;
    switch (aEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: {
        // A press may also pass here addressed to a window object that is no widget. The cast
        // gives null for it and the list stays, which keeps clicks on the list itself working.
        auto* widget = qobject_cast<QWidget*>(aWatched);
        if (widget && widget->window() != this)
            hide();
        break;
    }
    case QEvent::FocusIn:
    case QEvent::ApplicationDeactivate:
        hide();
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(aEvent)->key() == Qt::Key_Alt)
            hide();
        break;
    default:
        break;
    }
    return false;
}

void TfrmCodeCompList::hideEvent(QHideEvent* aEvent)
{
    // The filter sees every event of the application, so it is installed only while the list
    // shows.
    qApp->removeEventFilter(this);
    TfrmBase::hideEvent(aEvent);
    ForgetClient();
    FShown.clear();
    FTree->Clear();
    FItems.clear();
}

std::vector<std::string> TfrmCodeCompList::VisibleNames() const
{
    std::vector<std::string> names;
    for (std::size_t index : FShown)
        names.push_back(FItems[index].Name);
    return names;
}

std::string TfrmCodeCompList::SelectedName() const
{
    const TZoNodeId node = FTree->FirstSelectedNode();
    if (node == ZoNoNode)
        return {};
    const std::size_t shown = static_cast<std::size_t>(FTree->GetNodeData(node));
    // Takes the same route from row to item as the tree's text callback, with an empty name when
    // nothing is selected.
    return shown < FShown.size() ? FItems[FShown[shown]].Name : std::string();
}
