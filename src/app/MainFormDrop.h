// What the main window does with files, links and text dropped onto it.
#pragma once

#include <QtCore/qnamespace.h>

class IWorkSpace;
class QMimeData;

class TMainFormDrop
{
public:
    // Whether the data holds files, links or text a drop could open.
    static bool CanAccept(const QMimeData& aData);
    // Dropped files open in editors in the order given, read-only when the file is; links
    // (http, https, file) go to OpenUrlInNewWebPreviewTab. Without files or links, dropped
    // text that names an existing file or holds a link does the same. Anything else is
    // ignored.
    static void Drop(const QMimeData& aData, IWorkSpace& aWorkspace);
    // The action reported back to the source: never a move, so that the source never
    // deletes what was dropped. A copy when the source allows one, else no action at all.
    static Qt::DropAction ResultAction(Qt::DropAction aProposed, Qt::DropActions aPossible);
};
