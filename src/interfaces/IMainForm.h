#pragma once

#include <QtGlobal>

class IWorkSpace;

// The main window, as the rest of the program reaches it. UI thread only.
class IMainForm
{
public:
    virtual ~IMainForm() = default;

    // nullptr until the window's first turn of the event loop has created the workspace.
    virtual IWorkSpace* GetWorkSpace() const = 0;
    // Drops the searchable menu down beside the focused code editor's caret; false, showing
    // nothing, when no code editor has the focus.
    virtual bool ShowSearchableMenuAtCaret() = 0;

protected:
    IMainForm() = default;
    Q_DISABLE_COPY_MOVE(IMainForm)
};
