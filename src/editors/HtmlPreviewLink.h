// The HTML editor's side of its live preview: an element clicked in the preview is located
// in the text (in its own file's editor when it comes from an included file), a caret move
// onto another element is announced to the preview, and each installed parse is told to
// it, with whether it may swap the body in place or must reload.
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class IHtmlEditor;
class IWorkSpace;
class TEventUserWantToLocateHtmlInCodeEditor;
class TVaEventBus;
class TZoHtmlNode;
class TZoHtmlNodeList;
struct TVaBodyUpdate;

class THtmlPreviewLink final : public QObject
{
    Q_OBJECT

public:
    // What the link reaches of its editor.
    struct THandlers
    {
        // The installed element model; nullptr before the first parse.
        std::function<const TZoHtmlNodeList*()> Model{};
        // The file name the installed model was parsed under: its own pieces carry it.
        std::function<QString()> ParsedFileName{};
        // Puts the caret on aNode of this editor as a click on it in the preview does.
        std::function<void(const TZoHtmlNode& aNode, int aTextElementIndex, int aCharIndex)>
            Locate{};
        std::function<IWorkSpace*()> Workspace{};
        // Posts the editor's events: the caret is on another element; a parse was installed
        // (aBodyId: the id the body is published under, -1 when the page must reload).
        std::function<void(qint64 aNodeId)> PostJumpedToNode{};
        std::function<void(qint64 aBodyId, std::shared_ptr<const TVaBodyUpdate> aUpdate)>
            PostContentParsed{};
    };

    // How long after a result the preview is told, so that a burst of results sends one.
    static constexpr int ContentParsedDelayMs = 100;

    // Joins aBus for the preview's clicks; aEditor outlives the link.
    THtmlPreviewLink(IHtmlEditor& aEditor, TVaEventBus& aBus, THandlers aHandlers);

    // Tells the preview the element at the caret, when it is another one than told last.
    void AnnounceElementAtCaret();
    // A parse was installed: the preview is told ContentParsedDelayMs later.
    void ContentParsed(qint64 aBodyId, std::shared_ptr<const TVaBodyUpdate> aUpdate);
    // No content-parsed event is still to be posted.
    bool IsIdle() const { return FPendingParsedEvents == 0; }

private:
    void OnUserWantToLocateHtmlInCodeEditor(const TEventUserWantToLocateHtmlInCodeEditor& aEvent);
    void LocateFromPreview(qint64 aNodeId, int aTextElementIndex, int aCharIndex);

    IHtmlEditor& FEditor;
    const THandlers FHandlers;
    qint64 FLastJumpNodeId = -1;
    // Content-parsed events waiting for their delay.
    int FPendingParsedEvents = 0;
};
