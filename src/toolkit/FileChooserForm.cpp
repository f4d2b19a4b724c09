/*
 * Lists the files under a folder in a filterable popup and returns the chosen one as a full path.
 * LoadFilesFromFolder walks the folder in a background task and posts the result to the UI thread,
 * where Install replaces the rows and selects the current file. FFiles, FSizes and the tree's node
 * data are tied by one index, so Install changes them together. Key presses in the search box and
 * the list go through eventFilter, which also moves the focus between the two.
 */
#include "toolkit/FileChooserForm.h"

#include "lang/TessCommon.h"
#include "toolkit/EditControlKeyboardEnhancer.h"
#include "toolkit/ZoHtmlVirtualTreePainter.h"
#include "toolkit/ZoScreenMetrics.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoTreeFilter.h"
#include "toolkit/ZoUiUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <stdexcept>

TfrmFileChooser::TfrmFileChooser(QWidget* aParent)
    : TfrmBaseDropdown(aParent), FSearch(new QLineEdit(this)), FTree(new TzoStringTree(this))
{
    FSearch->setPlaceholderText(QStringLiteral("type to filter..."));
    Body()->addWidget(FSearch);
    Body()->addWidget(FTree, 1);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->Events().OnGetText = [this](TZoNodeId aNode, int) {
        // Node data is the file's index in FFiles plus one, so that 0 can stand for a node without
        // a file: slot 3 is FFiles[2].
        const quintptr slot = FTree->GetNodeData(aNode);
        return slot == 0 ? QString() : DisplayedPath(std::size_t(slot - 1));
    };
    new TZoHtmlVirtualTreePainter(FTree, this, DefaultHtmlFontSizeInPx(),
                                  QString::fromStdString(GetGrayTextCss()));
    FFilter = new TVirtualTreeFilterImplementer(FTree, FSearch, {0}, this);
    new TEditControlKeyboardEnhancer(FSearch, this);
    connect(FTree, &QAbstractItemView::clicked, this, [this] { TryAcceptSelection(); });
    // Installed after the enhancer's filter on the same box, so this form sees a key press before
    // it: Qt runs the filter installed last first.
    FSearch->installEventFilter(this);
    FTree->installEventFilter(this);
}

TfrmFileChooser::~TfrmFileChooser()
{
    // The result would find the form gone anyway; cancelling tells the walk that it is no longer
    // wanted.
    if (FLoading)
        FLoading->Cancel();
}

// Keeps the one shared pointer: 0 reads it, 1 makes the form when there is none, 2 forgets it
// without deleting it, and another number throws. The pointer clears itself when the form is
// destroyed, whether by its parent or by ReleaseInstance, so a later request 1 makes a new form.
TfrmFileChooser* TfrmFileChooser::AccessInstance(int aRequest)
{
    static QPointer<TfrmFileChooser> instance;
    switch (aRequest) {
    case 0:
        return instance;
    case 1:
        if (!instance)
            instance = new TfrmFileChooser(GetMessageBoxMainForm());
        return instance;
    case 2:
        instance = nullptr;
        return nullptr;
    default:
        throw std::invalid_argument(
            QStringLiteral("Illegal request %1 in AccessInstance").arg(aRequest).toStdString());
    }
}

TfrmFileChooser& TfrmFileChooser::Instance()
{
    return *AccessInstance(1);
}

void TfrmFileChooser::ReleaseInstance()
{
    // Request 0 does not create a form, and deleting null does nothing, so a release before first
    // use or a second one has no effect.
    delete AccessInstance(0);
}

QString TfrmFileChooser::GetNodeHtmlText(const QModelIndex& aIndex)
{
    const quintptr slot = FTree->GetNodeData(FTree->NodeAt(aIndex));
    if (slot == 0 || slot > FFiles.size())
        return QString();
    // Read when the row is first drawn: the listing reads no sizes, so that it stays as fast
    // as a bare walk of the folder, and only a screenful of rows is ever drawn at once.
    qint64& size = FSizes[slot - 1];
    if (size == UnreadSize) {
        const QFileInfo file(FRoot + u'/' + FFiles[slot - 1].Path);
        // A file that has gone since the listing gets -1 in place of a size.
        size = file.exists() ? file.size() : -1;
    }
    const bool selected = FTree->selectionModel() && FTree->selectionModel()->isSelected(aIndex);
    return FileChooserListing::CellHtml(FFiles[slot - 1].Path, FPathDelim) +
           FileChooserListing::SizeHtml(size, selected);
}

void TfrmFileChooser::GetNodeHtmlText(const QModelIndex& aNode, QString& aHtmlText,
                                      bool /*aForDrawing*/, bool& aHandled)
{
    aHtmlText = aNode.column() == 0 ? GetNodeHtmlText(aNode) : QString();
    aHandled = !aHtmlText.isEmpty();
}

QString TfrmFileChooser::DisplayedPath(std::size_t aIndex) const
{
    // The delimiters are for show only: with a backslash, css/main.css reads \css\main.css, while
    // FFiles keeps the forward slashes that GetSelectedValue and SelectCurrent need.
    return aIndex < FFiles.size()
               ? FPathDelim + QString(FFiles[aIndex].Path).replace(u'/', FPathDelim)
               : QString();
}

void TfrmFileChooser::LoadFilesFromFolder(const QString& aRootFolder, const QString& aPathDelim,
                                          const QStringList& aMasks)
{
    // A path that is not a folder leaves the present list and a running load as they are.
    if (!QFileInfo(aRootFolder).isDir())
        return;
    if (FLoading)
        FLoading->Cancel();
    FPathDelim = aPathDelim;
    StatusNote()->setText(QStringLiteral("Listing files..."));
    const QString root = QDir::cleanPath(aRootFolder);
    // Cancelling alone is not enough, since the older task may already have posted its result. If
    // load 2 starts while the result of load 1 is still queued, 1 no longer equals FGeneration and
    // that result is dropped.
    const quint64 generation = ++FGeneration;
    // The work touches no widget and never the form itself, which may be freed meanwhile:
    // it posts to the application, and the form is looked for on the UI thread.
    auto work = [self = QPointer<TfrmFileChooser>(this), root, aMasks, generation](TZoTask& aTask) {
        TChooserListing listing = FileChooserListing::ListFiles(root, aMasks, aTask.Token().get());
        if (aTask.IsCancelled())
            return;
        PostToReceiver(QCoreApplication::instance(),
                       [self, root, generation, listing = std::move(listing)]() mutable {
                           if (!self || generation != self->FGeneration)
                               return; // gone, or a newer load replaced this one
                           self->FLoading.reset();
                           self->Install(root, std::move(listing));
                       });
    };
    const TZoTaskPtr task =
        TZoTask::Create(QStringLiteral("FileChooserListing"), {}, std::move(work));
    FLoading = TZoTaskPool::Inst().Start(task);
}

void TfrmFileChooser::Install(const QString& aRoot, TChooserListing aListing)
{
    FRoot = aRoot;
    {
        TZoTreeUpdate update(*FTree);
        // The old nodes go before FFiles is replaced, because their slots index the old list.
        FTree->Clear();
        FFiles = std::move(aListing.Files);
        FSizes.assign(FFiles.size(), UnreadSize);
        for (std::size_t i = 0; i < FFiles.size(); ++i)
            FTree->AddChild(ZoRootNode, quintptr(i + 1));
    }
    StatusNote()->setText(aListing.Truncated ? QStringLiteral("Only the first %1 files are listed.")
                                                   .arg(FileChooserListing::MaxFiles)
                                             : QStringLiteral("%1 files").arg(FFiles.size()));
    // The search text outlives the rows it was applied to, so the new rows must be filtered too.
    if (!FSearch->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    SelectCurrent();
    emit Loaded();
}

// No selection gives an empty string, which TryAcceptSelection takes as nothing to accept.
// Otherwise the root and the relative path are joined: /site and css/main.css give
// /site/css/main.css.
QString TfrmFileChooser::GetSelectedValue() const
{
    const TZoNodeId node = FTree->FirstSelectedNode();
    const quintptr slot = node == ZoNoNode ? 0 : FTree->GetNodeData(node);
    if (slot == 0 || slot > FFiles.size())
        return {};
    return FRoot + u'/' + FFiles[slot - 1].Path;
}

QStringList TfrmFileChooser::ShownPaths() const
{
    QStringList paths;
    for (std::uint32_t i = 0; i < FTree->RootNodeCount(); ++i) {
        const TZoNodeId node = FTree->GetNodeByIndex(ZoRootNode, int(i));
        if (FTree->IsVisible(node))
            paths << FTree->Text(node, 0);
    }
    return paths;
}

void TfrmFileChooser::SelectCurrent()
{
    // The shared chooser may still hold the previous use's selection.
    FTree->clearSelection();
    // Cleaned in the same way as the root, so /site/./a.css finds /site/a.css. The comparison is
    // exact, case included, and a file that is not listed leaves nothing selected.
    const QString current = QDir::cleanPath(CurrentSelectedText());
    if (CurrentSelectedText().isEmpty())
        return;
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        if (FRoot + u'/' + FFiles[i].Path == current) {
            // Install adds the rows in the order of FFiles, so a file's index is also its node's
            // index under the root.
            FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(ZoRootNode, int(i)), true);
            return;
        }
}

void TfrmFileChooser::DroppedDown()
{
    FSearch->setFocus();
    // The shared chooser keeps the last use's filter: what is typed now replaces it instead
    // of being added to it (and matching nothing).
    FSearch->selectAll();
    if (!FSearch->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    // While a load is running this searches the previous list; Install selects again once the new
    // rows are in.
    SelectCurrent();
}

bool TfrmFileChooser::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() == QEvent::KeyPress && (aWatched == FSearch || aWatched == FTree)) {
        const auto* key = static_cast<QKeyEvent*>(aEvent);
        // Asked first so that Escape closes the form from either control. A key for which true is
        // returned does not reach the control.
        if (PreviewKeyPress(key))
            return true;
        if (aWatched == FSearch ? SearchBoxKeyPress(*key) : ListKeyPress(*key))
            return true;
    }
    return TfrmBaseDropdown::eventFilter(aWatched, aEvent);
}

bool TfrmFileChooser::SearchBoxKeyPress(const QKeyEvent& aKey)
{
    const bool plain = aKey.modifiers() == Qt::NoModifier;
    if (plain && aKey.key() == Qt::Key_Down) {
        FTree->setFocus();
        // The file selected on dropping down may be one the filter hides since.
        const TZoNodeId selected = FTree->FirstSelectedNode();
        if (selected == ZoNoNode || !FTree->IsVisible(selected))
            FTree->SelectTopmostNode();
        return true;
    }
    if (plain && aKey.key() == Qt::Key_PageDown) {
        FTree->setFocus();
        // Moving the focus does not move the key, which was sent to the box, so the list gets a
        // copy. The copy passes eventFilter again as a list key, and ListKeyPress leaves it to the
        // tree.
        QKeyEvent pass(aKey.type(), aKey.key(), aKey.modifiers(), aKey.text());
        QCoreApplication::sendEvent(FTree, &pass);
        return true;
    }
    return false;
}

bool TfrmFileChooser::ListKeyPress(const QKeyEvent& aKey)
{
    const bool plain = aKey.modifiers() == Qt::NoModifier;
    // With nothing selected this is false, and the key goes on to the tree.
    if (plain && (aKey.key() == Qt::Key_Return || aKey.key() == Qt::Key_Enter))
        return TryAcceptSelection();
    if (plain && aKey.key() == Qt::Key_Up) {
        const QModelIndex current = FTree->currentIndex();
        // Up leaves the list only from its top row or when no row is current; otherwise the tree
        // moves up itself.
        if (current.isValid() && FTree->indexAbove(current).isValid())
            return false;
        FSearch->setFocus();
        return true;
    }
    if (!isVisible())
        return false;
    // Typing while the list has the focus filters, as it would in the box.
    if (aKey.key() == Qt::Key_Backspace && plain) {
        FSearch->setFocus();
        QKeyEvent pass(aKey.type(), aKey.key(), aKey.modifiers(), aKey.text());
        QCoreApplication::sendEvent(FSearch, &pass);
        return true;
    }
    // Typing means a first character from the space upwards, other than 0x7f, without Ctrl, Alt or
    // Meta. Shift is allowed, so a capital A filters while Ctrl+A stays with the tree.
    const bool typed =
        !aKey.text().isEmpty() && aKey.text().front() >= u' ' &&
        aKey.text().front() != QChar(0x7f) &&
        !(aKey.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed) {
        FSearch->setFocus();
        // The typed character replaces the old filter text, whereas Backspace above edits what is
        // there.
        FSearch->setText(aKey.text());
        FSearch->setCursorPosition(int(FSearch->text().size()));
        return true;
    }
    return false;
}
