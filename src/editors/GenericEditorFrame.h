// The base of every frame that fills a document tab: the code editors and the preview.
// The workspace handles tabs through IGenericEditor without knowing their kind, and the
// editor factory makes them through a TfraGenericEditorClass.
#pragma once

#include "interfaces/IGenericEditor.h"
#include "interfaces/TfraGenericEditorClass.h"
#include "toolkit/BaseFrame.h"

#include <QByteArray>
#include <QMetaObject>
#include <QString>

class IBrowserJsEngine;

class TfraGenericEditor : public TfraBase, public virtual IGenericEditor
{
    Q_OBJECT

public:
    // Becomes a child of aParent and fills it. aJsEnv (the hidden script-engine browser)
    // must outlive the frame. aFileName is for the frame kinds that take their name from it.
    TfraGenericEditor(QWidget* aParent, IBrowserJsEngine* aJsEnv, const QString& aFileName);
    ~TfraGenericEditor() override;

    // Whether a frame of this kind opens aFile; the generic frame opens nothing.
    static bool IsFileSupported(const QString& aFile);

    QString GetShortFileName() const override;
    QString GetFileName() const override;
    bool GetIsModified() const override;
    QString GetRemoteUrl() const override;
    // Loads nothing: every frame that is opened from a file has its own.
    bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                      bool aStartParserThreadAndWait) override;
    // Frames that load no bytes read the file themselves.
    bool LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes, bool aReadOnly,
                           bool aStartParserThreadAndWait) override;
    bool QueryClose() override;
    void SetFocus() override;
    void SetRemoteUrl(const QString& aValue) override;
    bool Close() override;

    IBrowserJsEngine* JsEnv() const { return FJsEnv; }

protected:
    // The keyboard focus moved into the frame from outside it, or out of it.
    virtual void EditorFrameEntered() {}
    virtual void EditorFrameExited() {}

private:
    void HandleFocusChanged(QWidget* aOld, QWidget* aNow);

    IBrowserJsEngine* FJsEnv;
    QString FRemoteUrl;
    QMetaObject::Connection FFocusConnection;
};

// The class reference of a frame kind T, which offers a static IsFileSupported and the
// constructor of TfraGenericEditor.
template <typename T> class TfraGenericEditorClassOf final : public TfraGenericEditorClass
{
public:
    static const TfraGenericEditorClass& Inst()
    {
        static const TfraGenericEditorClassOf inst;
        return inst;
    }
    bool IsFileSupported(const QString& aFile) const override { return T::IsFileSupported(aFile); }
    TfraGenericEditor* Create(QWidget* aParent, IBrowserJsEngine* aJsEnv,
                              const QString& aFileName) const override
    {
        return new T(aParent, aJsEnv, aFileName);
    }

private:
    TfraGenericEditorClassOf() = default;
};
