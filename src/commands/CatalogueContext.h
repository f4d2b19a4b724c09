// What every catalogue command's action holds: the program's services and the object that
// owns the work the commands queue. Each lookup asks again, so a command acts on what is
// active when it runs.
#pragma once

#include "commands/CatalogueServices.h"

#include <QObject>

#include <functional>

class ICodeEditor;
class IWebPreview;

class TCatalogueContext
{
public:
    TCatalogueContext(TCatalogueServices aServices, QObject& aQueueOwner);

    const TCatalogueServices& Services() const { return FServices; }
    IWorkSpace* Workspace() const;
    // The code editor of the active document tab.
    ICodeEditor* ActiveCodeEditor() const;
    // A code editor that has the keyboard focus.
    ICodeEditor* FocusedCodeEditor() const;
    IWebPreview* ActivePreview() const;
    // Runs aProc on a later turn of the UI thread, unless the catalogue is gone by then.
    void Queue(std::function<void()> aProc) const;
    void ShowTip(const QString& aText) const;

private:
    const TCatalogueServices FServices;
    QObject& FQueueOwner;
};
