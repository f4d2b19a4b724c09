#include "toolkit/FileChooserForm.h"

#include "toolkit/ZoHtmlItemDelegate.h"
#include "toolkit/ZoStringTree.h"
#include "toolkit/ZoTreeFilter.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmFileChooser::TfrmFileChooser(QWidget* aParent)
    : TfrmBaseDropdown(aParent), FSearch(new QLineEdit(this)), FTree(new TzoStringTree(this))
{
    FSearch->setPlaceholderText(QStringLiteral("type to filter..."));
    Body()->addWidget(FSearch);
    Body()->addWidget(FTree, 1);
    FTree->setHeaderHidden(true);
    FTree->setRootIsDecorated(false);
    FTree->Events().OnGetText = [this](TZoNodeId aNode, int) {
        const quintptr slot = FTree->GetNodeData(aNode);
        return slot == 0 ? QString() : DisplayedPath(std::size_t(slot - 1));
    };
    auto* cells = new TZoHtmlItemDelegate(FTree);
    cells->SetGetCellHtml([this](const QModelIndex& aIndex, bool, QString& aHtml) {
        const quintptr slot = FTree->GetNodeData(FTree->NodeAt(aIndex));
        if (slot == 0 || slot > FFiles.size())
            return false;
        aHtml = FileChooserListing::CellHtml(FFiles[slot - 1].Path, FPathDelim);
        return true;
    });
    FTree->setItemDelegateForColumn(0, cells);
    FFilter = new TVirtualTreeFilterImplementer(FTree, FSearch, {0}, this);
    connect(FTree, &QAbstractItemView::clicked, this, [this] { TryAcceptSelection(); });
    FSearch->installEventFilter(this);
    FTree->installEventFilter(this);
}

TfrmFileChooser::~TfrmFileChooser()
{
    if (FLoading)
        FLoading->Cancel();
}

QString TfrmFileChooser::DisplayedPath(std::size_t aIndex) const
{
    return aIndex < FFiles.size() ? FPathDelim + QString(FFiles[aIndex].Path).replace(u'/', FPathDelim)
                                  : QString();
}

void TfrmFileChooser::LoadFilesFromFolder(const QString& aRootFolder, const QString& aPathDelim,
                                          const QStringList& aMasks)
{
    if (!QFileInfo(aRootFolder).isDir())
        return;
    if (FLoading)
        FLoading->Cancel();
    FPathDelim = aPathDelim;
    StatusNote()->setText(QStringLiteral("Listing files..."));
    const QString root = QDir::cleanPath(aRootFolder);
    const quint64 generation = ++FGeneration;
    // The work touches no widget: it posts to the form, and a gone form gets nothing.
    auto work = [this, root, aMasks, generation](TZoTask& aTask) {
        TChooserListing listing = FileChooserListing::ListFiles(root, aMasks, aTask.Token().get());
        if (aTask.IsCancelled())
            return;
        PostToReceiver(this, [this, root, generation, listing = std::move(listing)]() mutable {
            if (generation != FGeneration)
                return; // a newer load replaced this one
            FLoading.reset();
            Install(root, std::move(listing));
        });
    };
    const TZoTaskPtr task = TZoTask::Create(QStringLiteral("FileChooserListing"), {}, std::move(work));
    FLoading = TZoTaskPool::Inst().Start(task);
}

void TfrmFileChooser::Install(const QString& aRoot, TChooserListing aListing)
{
    FRoot = aRoot;
    {
        TZoTreeUpdate update(*FTree);
        FTree->Clear();
        FFiles = std::move(aListing.Files);
        for (std::size_t i = 0; i < FFiles.size(); ++i)
            FTree->AddChild(ZoRootNode, quintptr(i + 1));
    }
    StatusNote()->setText(aListing.Truncated
                              ? QStringLiteral("Only the first %1 files are listed.")
                                    .arg(FileChooserListing::MaxFiles)
                              : QStringLiteral("%1 files").arg(FFiles.size()));
    if (!FSearch->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    SelectCurrent();
    emit Loaded();
}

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
    const QString current = QDir::cleanPath(CurrentSelectedText());
    if (CurrentSelectedText().isEmpty())
        return;
    for (std::size_t i = 0; i < FFiles.size(); ++i)
        if (FRoot + u'/' + FFiles[i].Path == current) {
            FTree->ScrollIntoViewAndSelectNode(FTree->GetNodeByIndex(ZoRootNode, int(i)), true);
            return;
        }
}

void TfrmFileChooser::DroppedDown()
{
    FSearch->setFocus();
    if (!FSearch->text().trimmed().isEmpty())
        FFilter->ForcePerformFilter();
    SelectCurrent();
}

bool TfrmFileChooser::eventFilter(QObject* aWatched, QEvent* aEvent)
{
    if (aEvent->type() != QEvent::KeyPress)
        return TfrmBaseDropdown::eventFilter(aWatched, aEvent);
    const auto* key = static_cast<QKeyEvent*>(aEvent);
    const bool plain = key->modifiers() == Qt::NoModifier;
    if (aWatched == FSearch && plain && key->key() == Qt::Key_Down) {
        FTree->setFocus();
        if (FTree->SelectedCount() == 0)
            FTree->SelectTopmostNode();
        return true;
    }
    if (aWatched == FTree && plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter))
        return TryAcceptSelection();
    if (aWatched == FTree && plain && key->key() == Qt::Key_Escape) {
        FSearch->setFocus();
        return true;
    }
    return TfrmBaseDropdown::eventFilter(aWatched, aEvent);
}
