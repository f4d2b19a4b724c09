// The files an HTML page uses (PHP includes, linked style sheets and scripts) as other
// editors change them: an included file's unsaved edits, or its editor closing unsaved, and
// a new parse of a page this one uses, make this page parse again, so that its preview
// shows those texts as they stand.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <map>
#include <string>

class IHtmlEditor;
class TEventCodeEditorClosedUnsaved;
class TEventCodeEditorModified;
class TEventHtmlEditorContentParsed;
class TVaEventBus;
class TZoHtmlNodeList;

class THtmlIncludes final : public QObject
{
    Q_OBJECT

public:
    // What the includes reach of their editor.
    struct THandlers
    {
        // The installed element model; nullptr before the first parse.
        std::function<const TZoHtmlNodeList*()> Model{};
        // Marks the page for a new parse on the next turn of the event loop.
        std::function<void()> Reparse{};
    };

    // Joins aBus for the other editors' events. aEditorObject is aEditor as the bus knows
    // it (the sender of its events); both outlive the includes.
    THtmlIncludes(IHtmlEditor& aEditor, const QObject& aEditorObject, TVaEventBus& aBus,
                  THandlers aHandlers);

    // Whether the page links or includes aFile; aDeepLevel is then the depth of the element
    // that does (else -1).
    bool IsReferencingFile(const QString& aFile, int& aDeepLevel) const;

private:
    // aFile relative to the page's folder, "/"-separated, without a leading "./"; empty
    // when there is no relative path.
    std::string RelativeToPageFolder(const QString& aFile) const;
    bool IncludesFile(const QString& aFile) const;
    void OnCodeEditorModified(const TEventCodeEditorModified& aEvent);
    void OnCodeEditorClosedUnsaved(const TEventCodeEditorClosedUnsaved& aEvent);
    void OnHtmlEditorContentParsed(const TEventHtmlEditorContentParsed& aEvent);

    IHtmlEditor& FEditor;
    const QObject& FEditorObject;
    const THandlers FHandlers;
    // Per other page this one uses (by editor id): the text revision of it that this page
    // last parsed again for.
    std::map<qint64, qint64> FRevisionsParsedAfter;
};
