// Small additions to Qt widgets that several windows share.
#pragma once

#include <QPoint>
#include <QString>
#include <qwindowdefs.h>

class QLineEdit;
class QWidget;

// Whether aWidget is aRoot or a descendant of it. Parent links are followed across window
// boundaries, so a pop-up or tool window created with a widget of aRoot's tree as its
// parent counts: focus moving into an editor's own pop-up has not left the editor.
bool ComponentTreeHasHandle(const QWidget* aRoot, const QWidget* aWidget);
// The same question for a native window id. Only native windows that already exist are
// compared; none is created just to answer. A zero id is never part of the tree.
bool ComponentTreeHasHandle(const QWidget* aRoot, WId aWindowId);

// Moves aWidget so that its top-left corner lands on aScreenPos, keeping its size; a child
// widget is placed in its parent's coordinates, a window in screen coordinates.
void SetScreenPosition(QWidget* aWidget, const QPoint& aScreenPos);

// The edit's text without leading and trailing white space and control characters.
QString GetTrimmedText(const QLineEdit* aEdit);
