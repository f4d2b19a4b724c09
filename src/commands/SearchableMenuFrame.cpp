/*
 * Shows commands in two lists, categories on the left and commands on the right, under a search
 * box that filters them. Both lists hold only row counts and fetch their texts through callbacks.
 * A change of text or category leads to RefreshItems, directly when browsing or through the
 * provider's callback after a search. RefreshItems stores what the rows stand for, and ShownItem
 * reads that state both for painting and for running a row. Keys of the box and both lists pass
 * through eventFilter, which moves the focus between them.
 */
#include "commands/SearchableMenuFrame.h"

#include "commands/CmdSearch.h"
#include "commands/ZoCmd.h"
#include "foundation/ProcQueue.h"
#include "foundation/ZoErrorBoundary.h"
#include "interfaces/IMenuDataProvider.h"
#include "toolkit/ZoStringTree.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QColor PanelColor(239, 239, 242);
const QColor GreyText(159, 159, 159);
constexpr int CategoryRowHeight = 26;
constexpr int ItemRowHeight = 24;

QWidget* Panel(QWidget* aParent)
{
    auto* panel = new QWidget(aParent);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, PanelColor);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

void StyleList(TzoStringTree* aTree, int aFontPx)
{
    aTree->setFrameShape(QFrame::NoFrame);
    aTree->setHeaderHidden(true);
    aTree->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each.
    aTree->setUniformRowHeights(true);
    aTree->setSelectionMode(QAbstractItemView::SingleSelection);
    aTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    aTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = aTree->font();
    font.setPixelSize(aFontPx);
    aTree->setFont(font);
    QPalette palette = aTree->palette();
    palette.setColor(QPalette::Base, PanelColor);
    palette.setColor(QPalette::Highlight, QColor(179, 209, 247));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    aTree->setPalette(palette);
}

// The keypad flag is ignored so that the keypad's Enter and arrows work like the main ones. Any
// other modifier, Shift included, makes a key not plain.
bool IsPlain(const QKeyEvent& aKey)
{
    return (aKey.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

TfraSearchableMenu::TfraSearchableMenu(IMenuDataProvider* aMenuDataProvider, QWidget* aParent)
    : TfraBase(aParent), FMenuDataProvider([aMenuDataProvider]() -> IMenuDataProvider& {
          // Checked while the member is initialised, because a reference must never be bound to a
          // null pointer. The exception leaves before any of the frame's widgets are built.
          if (!aMenuDataProvider)
              throw std::invalid_argument(
                  "TfraSearchableMenu.Create() needs @aMenuDataProvider parameter!");
          return *aMenuDataProvider;
      }())
{
    setObjectName(QStringLiteral("fraSearchableMenu"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* pnlTop = Panel(this);
    pnlTop->setFixedHeight(41);
    auto* topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(8, 8, 8, 8);
    edtSearch = new QLineEdit(pnlTop);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("type to search"));
    edtSearch->setFrame(false);
    QFont searchFont = edtSearch->font();
    searchFont.setPixelSize(15);
    edtSearch->setFont(searchFont);
    edtSearch->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                         QLineEdit::LeadingPosition);
    FClearAction = edtSearch->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                        QLineEdit::TrailingPosition);
    FClearAction->setToolTip(QStringLiteral("Clear input"));
    FClearAction->setVisible(false);
    connect(FClearAction, &QAction::triggered, this, [this] { ClearSearchBox(); });
    topLayout->addWidget(edtSearch);
    layout->addWidget(pnlTop);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(0);
    lists->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(lists, 1);

    pnlCat = Panel(this);
    pnlCat->setFixedWidth(161);
    auto* catLayout = new QVBoxLayout(pnlCat);
    catLayout->setContentsMargins(8, 3, 4, 8);
    treeCat = new TzoStringTree(pnlCat);
    treeCat->setObjectName(QStringLiteral("treeCat"));
    StyleList(treeCat, 20);
    treeCat->Model().SetColumns(2);
    treeCat->setMouseTracking(true);
    catLayout->addWidget(treeCat);
    lists->addWidget(pnlCat);

    pnlItems = Panel(this);
    auto* itemsLayout = new QVBoxLayout(pnlItems);
    itemsLayout->setContentsMargins(4, 3, 8, 8);
    treeItems = new TzoStringTree(pnlItems);
    treeItems->setObjectName(QStringLiteral("treeItems"));
    StyleList(treeItems, 19);
    treeItems->Model().SetColumns(2);
    treeItems->setMouseTracking(true);
    // "<b>" in a search result's caption shows as bold.
    treeItems->SetEnableHtmlTags(true);
    itemsLayout->addWidget(treeItems);
    // A child of the list but in no layout, so its place is set by hand: in RefreshItems and
    // whenever the viewport is resized.
    lblNoMatch = new QLabel(QStringLiteral("No menu command found"), treeItems);
    lblNoMatch->setAlignment(Qt::AlignCenter);
    lblNoMatch->setWordWrap(true);
    QPalette noMatch = lblNoMatch->palette();
    noMatch.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lblNoMatch->setPalette(noMatch);
    lblNoMatch->hide();
    lists->addWidget(pnlItems, 1);

    // A row's index is also the provider's category index. The count is asked for with the search
    // state, so during a search the provider can answer for the search, for example "(12)".
    treeCat->Events().OnGetText = [this](TZoNodeId aNode, int aColumn) {
        const int index = int(treeCat->Nodes().Index(aNode));
        if (aColumn == 0)
            return FMenuDataProvider.GetCategoryName(index);
        return QStringLiteral("(%1)").arg(FMenuDataProvider.GetMenuItemCount(index, IsSearching()));
    };
    treeCat->Events().OnPaintText = [](TZoNodeId, int aColumn, TZoCellStyle& aStyle) {
        if (aColumn == 1)
            aStyle.Color = GreyText;
    };
    treeItems->Events().OnGetText = [this](TZoNodeId aNode, int aColumn) {
        return ItemText(aNode, aColumn);
    };
    treeItems->Events().OnPaintText = [this](TZoNodeId aNode, int aColumn, TZoCellStyle& aStyle) {
        if (aColumn == 1)
            aStyle.Color = GreyText;
        if (aNode == FHotItem)
            aStyle.Background = QColor(217, 232, 251);
    };
    connect(treeItems, &QAbstractItemView::entered, this,
            [this](const QModelIndex& aIndex) { SetHotItem(treeItems->NodeAt(aIndex)); });
    // Only the number of rows is set; the handlers above deliver the texts when the view asks for
    // them.
    treeCat->SetRootNodeCount(std::uint32_t(FMenuDataProvider.GetCategoryCount()));
    // Fixed widths: measuring every row's text on each keystroke would cost more than the
    // search itself.
    // The counts' column fits three digits in the list's own font, whatever its size.
    const int countWidth = treeCat->fontMetrics().horizontalAdvance(QStringLiteral("(888)")) + 12;
    for (auto [tree, keyWidth] : {std::pair{treeCat, countWidth}, std::pair{treeItems, 150}}) {
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        tree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
        tree->header()->resizeSection(1, keyWidth);
    }

    TimerCheckHotMenuCat = new QTimer(this);
    // Each newly entered row restarts the 100 ms, so sweeping the mouse across the list does not
    // switch categories on the way.
    TimerCheckHotMenuCat->setSingleShot(true);
    TimerCheckHotMenuCat->setInterval(100);
    connect(TimerCheckHotMenuCat, &QTimer::timeout, this, [this] { HotCategoryTimer(); });
    connect(treeCat, &QAbstractItemView::entered, this, [this](const QModelIndex& aIndex) {
        const TZoNodeId node = treeCat->NodeAt(aIndex);
        // A timer started by an earlier row is left running here; HotCategoryTimer then finds the
        // mouse elsewhere and does nothing.
        if (node == ZoNoNode || treeCat->IsSelected(node))
            return;
        FHotCategory = node;
        TimerCheckHotMenuCat->start();
    });
    connect(treeCat, &TzoStringTree::changed, this, [this](TZoNodeId aNode) {
        // Reacts only while the list has the focus, as when the user moves through it with the
        // arrow keys. The search is cleared first so that SetCurrentCategory browses the category
        // instead of searching again.
        if (aNode == ZoNoNode || !treeCat->hasFocus())
            return;
        ClearSearchBox();
        SetCurrentCategory(FMenuDataProvider.GetCategoryName(int(treeCat->Nodes().Index(aNode))));
    });
    connect(treeCat, &QAbstractItemView::clicked, this, [this](const QModelIndex& aIndex) {
        const TZoNodeId node = treeCat->NodeAt(aIndex);
        if (node == ZoNoNode)
            return;
        const QString name = FMenuDataProvider.GetCategoryName(int(treeCat->Nodes().Index(node)));
        // Needed for a row that is already selected, since clicking it changes no selection. That
        // happens when hovering selected it during a search, which leaves FCurrentCategory as it
        // was.
        if (name != FCurrentCategory) {
            ClearSearchBox();
            SetCurrentCategory(name);
        }
    });
    connect(treeItems, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& aIndex) { ExecuteItem(treeItems->NodeAt(aIndex)); });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { SearchBoxChanged(); });
    edtSearch->installEventFilter(this);
    treeCat->installEventFilter(this);
    treeItems->installEventFilter(this);
    // Resize and Leave are delivered to the viewport, not to the tree itself, so it needs the
    // filter too.
    treeItems->viewport()->installEventFilter(this);
}

TfraSearchableMenu::~TfraSearchableMenu() = default;

QString TfraSearchableMenu::ItemText(TZoNodeId aNode, int aColumn) const
{
    const int row = int(treeItems->Nodes().Index(aNode));
    const TZoCmd* cmd = ShownItem(row);
    if (!cmd)
        return {};
    // Escaped because this list renders HTML tags, and a shortcut text is plain text.
    if (aColumn == 1)
        return cmd->GetShortCutText().toHtmlEscaped();
    // Highlights runs parallel to the shown items, so the row is the index in both. These captions
    // are already escaped.
    if (FShowsSearch && FShownSearch.SearchResult)
        return FShownSearch.SearchResult->Highlights.at(std::size_t(row));
    return cmd->EscapedCaption();
}

// The one place that turns a row into a command. During a search it reads the stored result, not
// the provider's latest one, so a click runs the command the row displays even if a newer search
// has finished meanwhile.
TZoCmd* TfraSearchableMenu::ShownItem(int aRow) const
{
    if (FShowsSearch)
        return FShownSearch.ItemList ? FShownSearch.ItemList->Items(aRow) : nullptr;
    return FMenuDataProvider.GetMenuItem(FCurrentCategory, /*aSearchMode*/ false, aRow);
}

void TfraSearchableMenu::FocusSearchBox()
{
    if (!window()->isVisible() || !edtSearch->isEnabled())
        return;
    // The box may have kept the focus while the menu was closed: it is entered all the same.
    if (!edtSearch->hasFocus())
        edtSearch->setFocus(Qt::OtherFocusReason);
    edtSearch->selectAll();
}

void TfraSearchableMenu::SelectFirstCategory()
{
    if (!IsCategoryListVisible())
        return;
    const TZoNodeId first = treeCat->GetNodeByIndex(ZoRootNode, 0);
    if (first == ZoNoNode)
        return;
    {
        // Without the pause a focused list would report the change, and its handler would clear
        // the search box and set the category a second time.
        TZoChangeEventPause pause(*treeCat);
        treeCat->ScrollIntoViewAndSelectNode(first, /*aCenter*/ false);
    }
    SetCurrentCategory(FMenuDataProvider.GetCategoryName(0));
}

void TfraSearchableMenu::ShowAllMenuCategory()
{
    pnlCat->show();
    // With the category list visible a search covers every category, so results found within one
    // category have to be searched again.
    if (IsSearching())
        SearchTheMenu();
    AdjustHeightByContent();
    AdjustWidthByContent();
}

void TfraSearchableMenu::ShowOnlyThisMenuCategory(const QString& aCatName)
{
    // Hidden before the category is set, because SearchTheMenu reads the list's visibility to
    // decide how far to search.
    pnlCat->hide();
    SetCurrentCategory(aCatName);
    AdjustWidthByContent();
}

bool TfraSearchableMenu::IsCategoryListVisible() const
{
    // Tests the panel's own hidden flag. isVisible() would also be false while the whole window is
    // closed, and the menu would then be searched and sized as if it had a single category.
    return !pnlCat->isHidden();
}

// The taller list decides. With 10 commands (240) and 10 categories (260) the height is 260 + 98 =
// 358. The limit takes effect from 21 commands: 504 + 98 = 602 becomes 600.
int TfraSearchableMenu::CalcHeightByContent() const
{
    int height = int(treeItems->RootNodeCount()) * ItemRowHeight;
    if (IsCategoryListVisible())
        height = std::max(height, int(treeCat->RootNodeCount()) * CategoryRowHeight);
    // The item list's margins (3 + 8), the window's around the frame (10 + 2), and 75 for
    // the search box and the key hint.
    return std::min(height + 3 + 8 + 10 + 2 + 75, 600);
}

void TfraSearchableMenu::AdjustHeightByContent()
{
    // Only a surrounding window is resized; a frame that is itself the top-level window keeps its
    // size.
    if (QWidget* form = window(); form != this)
        form->resize(form->width(), CalcHeightByContent());
}

void TfraSearchableMenu::AdjustWidthByContent()
{
    if (QWidget* form = window(); form != this)
        form->resize(IsCategoryListVisible() ? 650 : 500, form->height());
}

QString TfraSearchableMenu::GetSearchStringInput() const
{
    return edtSearch->text().trimmed();
}

bool TfraSearchableMenu::IsSearchBoxFocused() const
{
    return edtSearch->hasFocus();
}

// The input is trimmed first, so a box holding nothing but spaces counts as browsing.
bool TfraSearchableMenu::IsSearching() const
{
    return !GetSearchStringInput().isEmpty();
}

void TfraSearchableMenu::SetCurrentCategory(const QString& aName)
{
    FCurrentCategory = aName;
    if (IsSearching())
        SearchTheMenu();
    else
        RefreshItems();
}

void TfraSearchableMenu::SearchTheMenu()
{
    // An empty category means all of them.
    const QString category = IsCategoryListVisible() ? QString() : FCurrentCategory;
    FMenuDataProvider.SearchMenuItems(category, GetSearchStringInput(),
                                      [self = QPointer<TfraSearchableMenu>(this)] {
                                          if (!self)
                                              return;
                                          // RefreshItems reads the box again. If it was emptied in
                                          // the meantime, the current category is shown instead of
                                          // results.
                                          self->RefreshItems();
                                          // Selecting the first match lets Enter in the search box
                                          // run it at once.
                                          self->treeItems->SelectTopmostNode();
                                      });
}

void TfraSearchableMenu::RefreshItems()
{
    // Mode and result are stored together and stay fixed until the next refresh. The box's text
    // can change before the rows do, and the rows must still be read the way they were filled.
    FShowsSearch = IsSearching();
    FShownSearch = FShowsSearch ? FMenuDataProvider.GetSearchResults() : TCatInfo();
    const int count = FShowsSearch ? (FShownSearch.ItemList ? FShownSearch.ItemList->Count() : 0)
                                   : FMenuDataProvider.GetMenuItemCount(FCurrentCategory, false);
    // Clear below removes the nodes, so a remembered one must not survive it.
    FHotItem = ZoNoNode;
    treeItems->BeginUpdate();
    treeItems->Clear();
    treeItems->SetRootNodeCount(std::uint32_t(count));
    treeItems->EndUpdate();
    lblNoMatch->setVisible(count == 0);
    lblNoMatch->setGeometry(treeItems->viewport()->geometry());
    // The category counts depend on the search state, and repainting makes the list ask for them
    // again.
    treeCat->viewport()->update();
    AdjustHeightByContent();
    emit itemsRefreshed();
}

void TfraSearchableMenu::ExecuteItem(TZoNodeId aNode)
{
    if (aNode == ZoNoNode)
        return;
    TZoCmd* cmd = ShownItem(int(treeItems->Nodes().Index(aNode)));
    if (!cmd)
        return;
    // The id is copied before the window is hidden and the command runs, so cmd is not used after
    // either step.
    const QString id = cmd->CmdName();
    if (QWidget* form = window(); form != this)
        form->hide();
    RunGuarded(QStringLiteral("running a menu command"),
               [&] { FMenuDataProvider.ExecMenuItemByCommandId(id); });
}

void TfraSearchableMenu::ClearSearchBox()
{
    if (!edtSearch->text().isEmpty())
        edtSearch->clear();
}

void TfraSearchableMenu::SearchBoxChanged()
{
    // The work is queued and reads the box when it runs, so it uses the text of that moment and
    // not of the keystroke that queued it.
    ProcQueue::Enqueue(
        [this] {
            SearchTheMenu();
            // Clearing the selection is not a choice of category, so it must not reach the changed
            // handler.
            TZoChangeEventPause pause(*treeCat);
            treeCat->clearSelection();
            FClearAction->setVisible(IsSearching());
            // A category click while searching starts browsing it.
            treeCat->viewport()->setCursor(IsSearching() ? Qt::PointingHandCursor
                                                         : Qt::ArrowCursor);
        },
        this);
}

// Returning true keeps a key from the widget it was sent to. Each list tries its own navigation
// keys first, and what it does not use may be redirected to the search box as typing.
bool TfraSearchableMenu::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aWatched == treeItems->viewport() && aEvent->type() == QEvent::Resize)
        lblNoMatch->setGeometry(treeItems->viewport()->geometry());
    if (aWatched == treeItems->viewport() && aEvent->type() == QEvent::Leave)
        SetHotItem(ZoNoNode);
    // Entering the box selects its text: typing after the menu opens again starts a new
    // search instead of adding to the last one.
    if (aWatched == edtSearch && aEvent->type() == QEvent::FocusIn)
        edtSearch->selectAll();
    if (aEvent->type() != QEvent::KeyPress)
        return TfraBase::eventFilter(aWatched, aEvent);
    const auto& key = static_cast<const QKeyEvent&>(*aEvent);
    // Set only once a handler has returned, so a key whose handler throws does not count as
    // consumed.
    bool consumed = false;
    RunGuarded(QStringLiteral("a key in the menu"), [&] {
        if (aWatched == edtSearch)
            consumed = SearchBoxKeyDown(key);
        else if (aWatched == treeCat)
            consumed = CategoryListKeyDown(key) || RedirectTyping(key);
        else if (aWatched == treeItems)
            consumed = ItemListKeyDown(key) || RedirectTyping(key);
    });
    return consumed;
}

bool TfraSearchableMenu::SearchBoxKeyDown(const QKeyEvent& aKey)
{
    // Tested before IsPlain, which turns away keys held with Ctrl.
    if (aKey.key() == Qt::Key_Backspace && aKey.modifiers() == Qt::ControlModifier) {
        ProcQueue::Enqueue([this] { ClearSearchBox(); }, this);
        return true;
    }
    if (!IsPlain(aKey))
        return false;
    // The keys lead into the commands when a search has matches or the category list is hidden.
    // Otherwise, when browsing or when nothing was found, they lead into the categories.
    TzoStringTree* target = treeItems;
    if (!(IsSearching() && treeItems->RootNodeCount() > 0) && IsCategoryListVisible())
        target = treeCat;
    switch (aKey.key()) {
    case Qt::Key_Down:
        target->setFocus(Qt::OtherFocusReason);
        target->SelectTopmostNode();
        return true;
    case Qt::Key_PageDown: {
        target->setFocus(Qt::OtherFocusReason);
        // The original key went to the search box, so the list gets one of its own. It passes
        // through eventFilter again, where the list handlers leave Page Down alone and the tree
        // scrolls.
        QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(target, &pageDown);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Runs the selected command although the focus is in the box; with nothing selected
        // ExecuteItem returns at once.
        ExecuteItem(treeItems->FirstSelectedNode());
        return true;
    default:
        return false;
    }
}

bool TfraSearchableMenu::CategoryListKeyDown(const QKeyEvent& aKey)
{
    if (!IsPlain(aKey))
        return false;
    // Up leaves the list only from its first row; on other rows the key stays with the tree, which
    // moves the selection.
    if (aKey.key() == Qt::Key_Up && treeCat->IsSelected(treeCat->GetNodeByIndex(ZoRootNode, 0))) {
        edtSearch->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (aKey.key() == Qt::Key_Right) {
        treeItems->setFocus(Qt::OtherFocusReason);
        // A command already selected, for instance by a search, is kept.
        if (treeItems->SelectedCount() == 0)
            treeItems->SelectTopmostNode();
        return true;
    }
    return false;
}

bool TfraSearchableMenu::ItemListKeyDown(const QKeyEvent& aKey)
{
    if (!IsPlain(aKey))
        return false;
    switch (aKey.key()) {
    case Qt::Key_Up:
        if (!treeItems->IsSelected(treeItems->GetNodeByIndex(ZoRootNode, 0)))
            return false;
        edtSearch->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Left:
        // In a single-category menu there is no list to go to, so the key is left to the tree.
        if (!IsCategoryListVisible())
            return false;
        treeItems->clearSelection();
        treeCat->setFocus(Qt::OtherFocusReason);
        if (treeCat->SelectedCount() == 0)
            treeCat->SelectTopmostNode();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ExecuteItem(treeItems->FirstSelectedNode());
        return true;
    default:
        return false;
    }
}

// Lets the user type while a list has the focus. Backspace edits the existing search text, while a
// printable character starts a new one.
bool TfraSearchableMenu::RedirectTyping(const QKeyEvent& aKey)
{
    if (edtSearch->hasFocus() || !edtSearch->isEnabled())
        return false;
    if (aKey.key() == Qt::Key_Backspace && IsPlain(aKey)) {
        edtSearch->setFocus(Qt::OtherFocusReason);
        // Gaining the focus selects the whole text, so the selection is dropped first; otherwise
        // Backspace would erase everything instead of the last character.
        edtSearch->end(/*mark*/ false);
        edtSearch->backspace();
        return true;
    }
    const QString text = aKey.text();
    // Codes below 32 are control characters such as Tab (9) and Escape (27). Shift is not among
    // the refused modifiers, so capital letters can be typed.
    if (text.isEmpty() || text.at(0).unicode() < 32 ||
        (aKey.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    edtSearch->setFocus(Qt::OtherFocusReason);
    // Replaces the old text; the cursor then goes to the end so that the next characters follow
    // this one.
    edtSearch->setText(text);
    edtSearch->end(/*mark*/ false);
    return true;
}

void TfraSearchableMenu::SetHotItem(TZoNodeId aNode)
{
    if (aNode == FHotItem)
        return;
    const TZoNodeId old = FHotItem;
    FHotItem = aNode;
    // Only the two rows whose background changes are repainted; either may be ZoNoNode when the
    // mouse enters or leaves the list.
    for (TZoNodeId node : {old, aNode})
        if (node != ZoNoNode)
            treeItems->InvalidateNode(node);
}

void TfraSearchableMenu::HotCategoryTimer()
{
    const TZoNodeId node = FHotCategory;
    // Checked again because the list may have been hidden or the row selected during the 100 ms.
    if (!IsCategoryListVisible() || node == ZoNoNode || treeCat->IsSelected(node))
        return;
    // Only when the mouse still rests on it.
    const QModelIndex under = treeCat->indexAt(treeCat->viewport()->mapFromGlobal(QCursor::pos()));
    if (treeCat->NodeAt(under) != node)
        return;
    {
        TZoChangeEventPause pause(*treeCat);
        treeCat->ScrollIntoViewAndSelectNode(node, /*aCenter*/ false);
    }
    // During a search hovering moves only the selection and leaves the results in place; a click
    // on the row is what ends the search.
    if (!IsSearching())
        SetCurrentCategory(FMenuDataProvider.GetCategoryName(int(treeCat->Nodes().Index(node))));
}
