#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the workspace asks of every document tab, whatever the tab shows. UI thread only.
// Frames derive from it virtually: a frame implements the richer editor interfaces, which
// extend this one, beside a base frame that already implements it.
class IGenericEditor
{
public:
    virtual ~IGenericEditor() = default;

    virtual QString GetShortFileName() const = 0;
    // The full path of the file, or the generated name of a new file not saved yet.
    virtual QString GetFileName() const = 0;
    virtual bool GetIsModified() const = 0;
    virtual QString GetRemoteUrl() const = 0;
    // aIsTemplateFile loads the text without taking over the file's name.
    virtual bool LoadFromFile(const QString& aFile, bool aIsTemplateFile, bool aReadOnly,
                              bool aStartParserThreadAndWait) = 0;
    // LoadFromFile for a file whose whole content aBytes the opener has read already, so
    // that opening reads it once; an editor that shows no text may read the file itself.
    virtual bool LoadFromFileBytes(const QString& aFile, const QByteArray& aBytes, bool aReadOnly,
                                   bool aStartParserThreadAndWait) = 0;
    // May ask the user; false cancels closing and leaves the tab as it was.
    virtual bool QueryClose() = 0;
    virtual void SetFocus() = 0;
    virtual void SetRemoteUrl(const QString& aValue) = 0;
    // Final clean-up once closing was agreed, before the tab is freed.
    virtual bool Close() = 0;

protected:
    IGenericEditor() = default;
    Q_DISABLE_COPY_MOVE(IGenericEditor)
};
