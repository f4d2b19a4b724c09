// Finding editors among the workspace's panels. Every lookup walks the panels in the order
// given (the site's walk order) and skips panels without an editor frame. Paths compare by
// their path key, exactly as the file system does.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class ICodeEditor;
class IGenericEditor;
class QWidget;
class TZoDockPanel;

class TWorkspaceLookup
{
public:
    static TZoDockPanel* PanelByInnerCtrl(const QList<TZoDockPanel*>& aPanels,
                                          const QWidget* aCtrl);
    static TZoDockPanel* PanelByEditor(const QList<TZoDockPanel*>& aPanels,
                                       const IGenericEditor* aEditor);
    // Never for an empty name.
    static TZoDockPanel* PanelByFileName(const QList<TZoDockPanel*>& aPanels,
                                         const QString& aFileName);
    // The panels whose file is aPath or lies inside the folder aPath.
    static QList<TZoDockPanel*> PanelsAtOrBelow(const QList<TZoDockPanel*>& aPanels,
                                                const QString& aPath);
    static ICodeEditor* CodeEditorById(const QList<TZoDockPanel*>& aPanels, qint64 aId);
    static ICodeEditor* CodeEditorByRemoteUrl(const QList<TZoDockPanel*>& aPanels,
                                              const QString& aUrl);
    // Of the editors whose page references the file, the one that reaches it deepest; the
    // first in walk order among equals.
    static ICodeEditor* TopParentPage(const QList<TZoDockPanel*>& aPanels,
                                      const QString& aFileName);

    // Remote URLs: never equal when either is empty. Local paths and file URLs compare as
    // paths, exactly; other URLs ignore letter case.
    static bool SameRemoteUrl(const QString& aA, const QString& aB);
    // aPath is aFolderOrFile itself or lies below it.
    static bool IsPathAtOrBelow(const QString& aPath, const QString& aFolderOrFile);
};
