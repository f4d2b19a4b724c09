// The file chooser: a drop-down list of a folder's files, filtered as the user types in its
// search box, each cell the path with its folder part grey, drawn as HTML with CSS by the
// tree painter. The folder is listed on a
// worker; the list fills in when the listing arrives, and a newer load drops an older one.
// The program shares one chooser (Instance), kept hidden between uses.
#pragma once

#include "foundation/ZoTask.h"
#include "toolkit/DropDownForm.h"
#include "toolkit/FileChooserListing.h"
#include "toolkit/ZoHtmlVirtualTreePainter.h"

#include <QStringList>

class QKeyEvent;
class QModelIndex;
class QLineEdit;
class TVirtualTreeFilterImplementer;
class TzoStringTree;

class TfrmFileChooser final : public TfrmBaseDropdown, public IHtmlTreePainterSupport
{
    Q_OBJECT

public:
    explicit TfrmFileChooser(QWidget* aParent = nullptr);
    ~TfrmFileChooser() override;

    // The shared chooser, made on first use as a child of the main window when there is one.
    static TfrmFileChooser& Instance();
    // Frees the shared chooser; the next Instance makes a new one.
    static void ReleaseInstance();
    // The shared reference: aRequest 0 reads it, 1 reads it after making the chooser when
    // there is none, 2 clears it (the chooser is not freed). Throws std::invalid_argument
    // for any other request.
    static TfrmFileChooser* AccessInstance(int aRequest);

    // Lists aRootFolder's files matching aMasks in the background, paths shown with
    // aPathDelim; a missing folder leaves the list as it was.
    void LoadFilesFromFolder(const QString& aRootFolder, const QString& aPathDelim,
                             const QStringList& aMasks);
    // The absolute path of the selected file; empty without a selection.
    QString GetSelectedValue() const override;
    // The markup of a row: its path, the folder part grey, then the file's size.
    QString GetNodeHtmlText(const QModelIndex& aIndex);
    // The painter's question: the markup above for the path column, none for another.
    void GetNodeHtmlText(const QModelIndex& aNode, QString& aHtmlText, bool aForDrawing,
                         bool& aHandled) override;
    // The list as shown (filtered rows too), for the curious.
    QStringList ShownPaths() const;
    bool IsLoading() const { return FLoading != nullptr; }
    QLineEdit* SearchBox() const { return FSearch; }
    TzoStringTree* List() const { return FTree; }

signals:
    // A listing was installed.
    void Loaded();

protected:
    void DroppedDown() override;
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

private:
    void Install(const QString& aRoot, TChooserListing aListing);
    // A key for the search box; true when it was used up.
    bool SearchBoxKeyPress(const QKeyEvent& aKey);
    // A key for the list; true when it was used up.
    bool ListKeyPress(const QKeyEvent& aKey);
    void SelectCurrent();
    QString DisplayedPath(std::size_t aIndex) const;

    QLineEdit* FSearch;
    TzoStringTree* FTree;
    TVirtualTreeFilterImplementer* FFilter;
    QString FRoot;
    QString FPathDelim = QStringLiteral("/");
    std::vector<TChooserFile> FFiles;
    static constexpr qint64 UnreadSize = -2;
    // Each file's size once its row was drawn, UnreadSize before; -1 for a file gone since.
    std::vector<qint64> FSizes;
    TZoTaskControlPtr FLoading;
    // Bumped by each load; a listing of an older one is dropped.
    quint64 FGeneration = 0;
};
