// The events the program's parts tell each other through TVaEventBus. Each is a small
// immutable message; its payload is set by the constructor. Events refer to objects they
// do not own, and subscribers must not keep the event past its delivery.
#pragma once

#include "foundation/InspectorTypes.h"
#include "foundation/VaBodyUpdate.h"

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

class ICodeEditor;
class IWebPreview;

// Where a subscriber's handler runs.
enum class TVaThreadMode {
    Posting,  // synchronously on the posting thread, before Post returns
    Main,     // on the UI thread: synchronously when posted there, else queued to it
};

class TBaseVaEvent
{
public:
    explicit TBaseVaEvent(QObject* aSender) : FSender(aSender) {}
    virtual ~TBaseVaEvent() = default;

    // The posting form, frame or component; nullptr once it is gone (queued delivery).
    QObject* Sender() const { return FSender.data(); }

    static constexpr TVaThreadMode DefaultThreadMode = TVaThreadMode::Posting;

protected:
    TBaseVaEvent(const TBaseVaEvent&) = default;
    TBaseVaEvent& operator=(const TBaseVaEvent&) = default;

private:
    QPointer<QObject> FSender;
};

// Events whose whole payload is one file path.
class TVaFilePathEvent : public TBaseVaEvent
{
public:
    TVaFilePathEvent(QObject* aSender, const QString& aPath) : TBaseVaEvent(aSender), FFilePath(aPath) {}
    const QString& FilePath() const { return FFilePath; }

private:
    QString FFilePath;
};

// Events whose sender is known by the interface it posts as, so that handlers read it as
// that interface and never cast the sender back to a class. The sender is taken as what
// it is: one that does not implement TIntf (a test's plain object) posts with no typed
// sender. The interface itself may be incomplete here: only posters convert to it.
template <typename TIntf> class TVaTypedEvent : public TBaseVaEvent
{
public:
    // aSender: a pointer to the posting object, or nullptr.
    template <typename TSender>
        requires std::is_pointer_v<TSender> || std::is_null_pointer_v<TSender>
    explicit TVaTypedEvent(TSender aSender) : TBaseVaEvent(aSender), FTypedSender(TypedOf(aSender))
    {
    }

protected:
    // nullptr when the sender is none or gone (queued delivery).
    TIntf* TypedSender() const { return Sender() ? FTypedSender : nullptr; }

private:
    static TIntf* TypedOf(std::nullptr_t) { return nullptr; }
    template <typename T> static TIntf* TypedOf(T* aSender)
    {
        if constexpr (std::is_base_of_v<TIntf, T>)
            return aSender;
        else
            return nullptr;
    }

    TIntf* FTypedSender = nullptr;
};

// Posted by a code editor.
class TVaCodeEditorEvent : public TVaTypedEvent<ICodeEditor>
{
public:
    using TVaTypedEvent::TVaTypedEvent;
    ICodeEditor* Editor() const { return TypedSender(); }
};

// Posted by a preview.
class TVaWebPreviewEvent : public TVaTypedEvent<IWebPreview>
{
public:
    using TVaTypedEvent::TVaTypedEvent;
    IWebPreview* Preview() const { return TypedSender(); }
};

// A code editor's events whose whole payload is its file path.
class TVaCodeEditorPathEvent : public TVaCodeEditorEvent
{
public:
    template <typename TSender>
    TVaCodeEditorPathEvent(TSender aSender, const QString& aPath) : TVaCodeEditorEvent(aSender), FFilePath(aPath)
    {
    }
    const QString& FilePath() const { return FFilePath; }

private:
    QString FFilePath;
};

#define VA_CODE_EDITOR_PATH_EVENT(Name)                                                            \
    class Name final : public TVaCodeEditorPathEvent                                               \
    {                                                                                              \
    public:                                                                                        \
        using TVaCodeEditorPathEvent::TVaCodeEditorPathEvent;                                      \
    }

VA_CODE_EDITOR_PATH_EVENT(TEventCodeEditorActivated);
VA_CODE_EDITOR_PATH_EVENT(TEventCodeEditorBeforeClose);
VA_CODE_EDITOR_PATH_EVENT(TEventCodeEditorSavedToFile);
VA_CODE_EDITOR_PATH_EVENT(TEventCodeEditorModified);
VA_CODE_EDITOR_PATH_EVENT(TEventCSSEditorContentModified);

#undef VA_CODE_EDITOR_PATH_EVENT

#define VA_FILE_PATH_EVENT(Name)                                                                   \
    class Name final : public TVaFilePathEvent                                                     \
    {                                                                                              \
    public:                                                                                        \
        using TVaFilePathEvent::TVaFilePathEvent;                                                  \
    }

VA_FILE_PATH_EVENT(TEventNewFileCreated);
VA_FILE_PATH_EVENT(TEventFileOpened);
// An editor closed without saving its edits: its file reads from disk again, and whatever
// showed the edits must show the file as it is there.
VA_FILE_PATH_EVENT(TEventCodeEditorClosedUnsaved);

#undef VA_FILE_PATH_EVENT

class TEventShowEditorPositionInfo final : public TVaCodeEditorEvent
{
public:
    // aPos: x = caret line, y = caret column, both counted from 1.
    template <typename TSender>
    TEventShowEditorPositionInfo(TSender aSender, const QPoint& aPos) : TVaCodeEditorEvent(aSender), FPosInfo(aPos) {}
    const QPoint& PosInfo() const { return FPosInfo; }

private:
    QPoint FPosInfo;
};

class TEventHtmlCodeEditorJumpedToNewNode final : public TVaCodeEditorEvent
{
public:
    template <typename TSender>
    TEventHtmlCodeEditorJumpedToNewNode(TSender aSender, qint64 aId) : TVaCodeEditorEvent(aSender), FNodeId(aId) {}
    // The element's tessid.
    qint64 NodeId() const { return FNodeId; }

private:
    qint64 FNodeId;
};

class TEventHtmlEditorContentParsed final : public TVaCodeEditorEvent
{
public:
    template <typename TSender>
    TEventHtmlEditorContentParsed(TSender aSender, const QString& aPath, qint64 aStringId,
                                  std::shared_ptr<const TVaBodyUpdate> aBodyUpdate = nullptr)
        : TVaCodeEditorEvent(aSender), FFilePath(aPath), FIDForProcessBodyInnerHtml(aStringId),
          FBodyUpdate(std::move(aBodyUpdate)) {}
    const QString& FilePath() const { return FFilePath; }
    // The id under which the processed body was published; -1 when the page must reload.
    qint64 IDForProcessBodyInnerHtml() const { return FIDForProcessBodyInnerHtml; }
    // The body published under that id; null when the sender gives none.
    const TVaBodyUpdate* BodyUpdate() const { return FBodyUpdate.get(); }

private:
    QString FFilePath;
    qint64 FIDForProcessBodyInnerHtml;
    std::shared_ptr<const TVaBodyUpdate> FBodyUpdate;
};

class TEventActiveControlChanged final : public TBaseVaEvent
{
public:
    TEventActiveControlChanged(QObject* aSender, QObject* aCtrl) : TBaseVaEvent(aSender), FNewActiveControl(aCtrl) {}
    QObject* NewActiveControl() const { return FNewActiveControl.data(); }

private:
    QPointer<QObject> FNewActiveControl;
};

class TEventMainMenuClosedUp final : public TBaseVaEvent
{
public:
    TEventMainMenuClosedUp(QObject* aSender, QObject* aAnchorControl) : TBaseVaEvent(aSender), FAnchorControl(aAnchorControl) {}
    // The control the menu hangs from (a widget; this library knows no widgets).
    QObject* AnchorControl() const { return FAnchorControl.data(); }

private:
    QPointer<QObject> FAnchorControl;
};

class TEventMainMenuDroppedDown final : public TBaseVaEvent
{
public:
    TEventMainMenuDroppedDown(QObject* aSender, QObject* aAnchorControl) : TBaseVaEvent(aSender), FAnchorControl(aAnchorControl) {}
    // The control the menu hangs from (a widget; this library knows no widgets).
    QObject* AnchorControl() const { return FAnchorControl.data(); }

private:
    QPointer<QObject> FAnchorControl;
};

class TEventNeedLocateCSS final : public TBaseVaEvent
{
public:
    // The row is copied: the pane that posts it frees its rows when it shows the next element.
    TEventNeedLocateCSS(QObject* aSender, const TCSSInfoItem& aCssInfo) : TBaseVaEvent(aSender), FCssInfo(aCssInfo) {}
    const TCSSInfoItem& CssInfo() const { return FCssInfo; }

private:
    TCSSInfoItem FCssInfo;
};

// Posted by the preview with the page's linked-files list; nothing subscribes to it.
class TEventWebPageLinkedFilesKnown final : public TVaWebPreviewEvent
{
public:
    template <typename TSender>
    TEventWebPageLinkedFilesKnown(TSender aSender, const QString& aJsonString)
        : TVaWebPreviewEvent(aSender), FJSONString(aJsonString) {}
    const QString& JSONString() const { return FJSONString; }

private:
    QString FJSONString;
};

class TEventUserWantToLocateHtmlInCodeEditor final : public TVaWebPreviewEvent
{
public:
    template <typename TSender>
    TEventUserWantToLocateHtmlInCodeEditor(TSender aSender, const QString& aUrl, qint64 aHtmlNodeId,
                                           int aTextElementId, int aCharIndex)
        : TVaWebPreviewEvent(aSender), FUrl(aUrl), FHtmlNodeId(aHtmlNodeId), FTextElementIndex(aTextElementId),
          FCharIndex(aCharIndex) {}
    const QString& Url() const { return FUrl; }
    qint64 HtmlNodeId() const { return FHtmlNodeId; }
    int TextElementIndex() const { return FTextElementIndex; }
    int CharIndex() const { return FCharIndex; }

private:
    QString FUrl;
    qint64 FHtmlNodeId;
    int FTextElementIndex;
    int FCharIndex;
};

class TEventUserWantToInspectHtmlNode final : public TVaWebPreviewEvent
{
public:
    template <typename TSender>
    TEventUserWantToInspectHtmlNode(TSender aSender, const QString& aUrl, qint64 aHtmlNodeId,
                                    const QString& aCssInfoInJson)
        : TVaWebPreviewEvent(aSender), FUrl(aUrl), FHtmlNodeId(aHtmlNodeId), FCssInfoInJson(aCssInfoInJson) {}
    const QString& Url() const { return FUrl; }
    qint64 HtmlNodeId() const { return FHtmlNodeId; }
    const QString& CssInfoInJson() const { return FCssInfoInJson; }

private:
    QString FUrl;
    qint64 FHtmlNodeId;
    QString FCssInfoInJson;
};

class TEventUserClickedOnLink final : public TVaWebPreviewEvent
{
public:
    template <typename TSender>
    TEventUserClickedOnLink(TSender aSender, const QString& aFullUri, const QString& aBaseUri)
        : TVaWebPreviewEvent(aSender), FFullUri(aFullUri), FBaseURI(aBaseUri) {}
    const QString& FullUri() const { return FFullUri; }
    const QString& BaseURI() const { return FBaseURI; }

private:
    QString FFullUri;
    QString FBaseURI;
};

// The page's console level of a message (console.log and console.info are both Info).
enum class TVaConsoleLevel { Info, Warning, Error };

class TEventBrowerConsoleMsg final : public TVaWebPreviewEvent
{
public:
    template <typename TSender>
    TEventBrowerConsoleMsg(TSender aSender, const QString& aMsg, const QString& aUrl, int aLineNum,
                           TVaConsoleLevel aLevel = TVaConsoleLevel::Info)
        : TVaWebPreviewEvent(aSender), FMsgText(aMsg), FURL(aUrl), FLineNum(aLineNum), FLevel(aLevel) {}
    const QString& MsgText() const { return FMsgText; }
    const QString& URL() const { return FURL; }
    int LineNum() const { return FLineNum; }
    TVaConsoleLevel Level() const { return FLevel; }

private:
    QString FMsgText;
    QString FURL;
    int FLineNum;
    TVaConsoleLevel FLevel;
};

// Posted from the browser's I/O thread; its subscribers run on the UI thread.
class TEventBrowserBeforeLoadResource final : public TBaseVaEvent
{
public:
    TEventBrowserBeforeLoadResource(QObject* aSender, const QString& aUrl) : TBaseVaEvent(aSender), FUrl(aUrl) {}
    const QString& Url() const { return FUrl; }

    static constexpr TVaThreadMode DefaultThreadMode = TVaThreadMode::Main;

private:
    QString FUrl;
};

class TEventGotoNextMainMenu final : public TBaseVaEvent
{
public:
    TEventGotoNextMainMenu(QObject* aSender, bool aGoForward) : TBaseVaEvent(aSender), FIsGoingForward(aGoForward) {}
    bool IsGoingForward() const { return FIsGoingForward; }

private:
    bool FIsGoingForward;
};
