#pragma once

#include <QString>
#include <QtGlobal>

class ICodeEditor;
class QWidget;

// The live preview of one HTML editor, as the workspace, the preview container and the
// commands use it. UI thread only. A preview tab offers IGenericEditor as well.
class IWebPreview
{
public:
    virtual ~IWebPreview() = default;

    // The preview container's tab that holds this preview.
    virtual QWidget* GetParentControl() const = 0;
    // The page's URL in the form the rest of the program uses (file: for local pages),
    // never the scheme the preview serves pages through.
    virtual QString GetURL() const = 0;
    virtual bool IsLocalFile() const = 0;
    // How page scripts name this preview: a process-unique number, never a native handle.
    virtual qint64 GetWindowHandle() const = 0;
    virtual void LoadFromUrl(const QString& aUrl, bool aEnterInspectMode) = 0;
    virtual bool QueryCloseWindow() = 0;
    // The page learns the new mode when it next loads.
    virtual void SetInspectOn(bool aValue) = 0;
    virtual bool GetInspectOn() const = 0;
    virtual void AboutToCloseWebPreview() = 0;
    // The HTML editor whose text the preview follows; nullptr when there is none.
    virtual ICodeEditor* GetSourceHtmlCodeEditor() const = 0;
    virtual void FocusLinkedFileList() = 0;
    // Unlike SetInspectOn, a visible page switches at once.
    virtual void ToggleInspectMode() = 0;
    // The tessid of the element selected in the page; -1 for none.
    virtual qint64 GetSelectedHtmlNodeId() const = 0;
    virtual void ReloadWebPage() = 0;
    virtual void ToggleHtmlNodePropsPane(bool aEnsureAppliedStylesVisible) = 0;
    virtual void ZoomDefault() = 0;
    // aInc is added to the zoom level; 0 is the default level.
    virtual void ZoomInBy(double aInc) = 0;
    // The local path behind the page's file URL.
    virtual QString GetFileName() const = 0;

protected:
    IWebPreview() = default;
    Q_DISABLE_COPY_MOVE(IWebPreview)
};
