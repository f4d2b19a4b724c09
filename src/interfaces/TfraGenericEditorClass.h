#pragma once

#include <QString>
#include <QtGlobal>

class IBrowserJsEngine;
class QWidget;
class TfraGenericEditor;

// One kind of document-tab frame as the editor factory registers it. It stands for a class,
// not an object: stateless, registered once and shared by every caller.
class TfraGenericEditorClass
{
public:
    virtual ~TfraGenericEditorClass() = default;

    // Judged by the file name alone; the factory asks in registration order, first wins.
    virtual bool IsFileSupported(const QString& aFile) const = 0;
    // aParent owns the new frame, which fills it; aJsEnv must outlive the frame. Nothing is
    // loaded yet: the caller follows with LoadFromFile or fills a new file's text.
    virtual TfraGenericEditor* Create(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                                      const QString& aFileName) const = 0;

protected:
    TfraGenericEditorClass() = default;
    Q_DISABLE_COPY_MOVE(TfraGenericEditorClass)
};
