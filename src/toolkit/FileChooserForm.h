// The file chooser: a drop-down list of a folder's files, filtered as the user types in its
// search box, each cell the path with its folder part grey. The folder is listed on a
// worker; the list fills in when the listing arrives, and a newer load drops an older one.
#pragma once

#include "foundation/ZoTask.h"
#include "toolkit/DropDownForm.h"
#include "toolkit/FileChooserListing.h"

#include <QStringList>

class QLineEdit;
class TVirtualTreeFilterImplementer;
class TzoStringTree;

class TfrmFileChooser final : public TfrmBaseDropdown
{
    Q_OBJECT

public:
    explicit TfrmFileChooser(QWidget* aParent = nullptr);
    ~TfrmFileChooser() override;

    // Lists aRootFolder's files matching aMasks in the background, paths shown with
    // aPathDelim; a missing folder leaves the list as it was.
    void LoadFilesFromFolder(const QString& aRootFolder, const QString& aPathDelim,
                             const QStringList& aMasks);
    // The absolute path of the selected file; empty without a selection.
    QString GetSelectedValue() const override;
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
    void SelectCurrent();
    QString DisplayedPath(std::size_t aIndex) const;

    QLineEdit* FSearch;
    TzoStringTree* FTree;
    TVirtualTreeFilterImplementer* FFilter;
    QString FRoot;
    QString FPathDelim = QStringLiteral("/");
    std::vector<TChooserFile> FFiles;
    TZoTaskControlPtr FLoading;
    // Bumped by each load; a listing of an older one is dropped.
    quint64 FGeneration = 0;
};
