// What the preview does next about its page, decided from what happened to it: loads asked
// for, started, ended or failed, a renderer that went, edits of the page, its sheets and the
// files it uses, and the user's Reload and Abort. Each event returns the one action the
// preview carries out; the state never touches the browser, so that every order of events can
// be tried without one.
//
// Rules the events keep:
// - A load marks the page as not loaded at once: Qt reports the start later, and a body or
//   patch sent before that would go into the page that is leaving.
// - A load of ours is never stopped to start the same page again (Qt then may never report
//   the second load's end): what must load meanwhile loads once it ends.
// - A patch goes only into the body it was made from; a page that cannot apply it takes the
//   whole body, unless a newer one went out meanwhile. A page loaded from the editor's
//   published parse shows that parse's body: the first edit after the load patches it too.
// - A load stopped with no newer load of ours to follow (the page's window.stop(), a
//   cancelled navigation) is no load of ours any more: edits and Reload load at once.
// - After a hung page's renderer was ended, the page loads with its scripts off until the
//   next edit or Reload, which load it with them on.
#pragma once

#include <QtGlobal>

class TPreviewLoadState
{
public:
    enum TAction
    {
        paNothing,
        paSendPatch,
        paSwapBody,
        paReloadSheet,
        // Load the page as its editor holds it now (LoadReason says why).
        paLoadNow,
        // Nothing now: the page loads again when the running load ends.
        paLoadWhenLoaded,
        // Stop the browser's load.
        paStop,
        // The load ended: run the prelude, restore the scroll position, ask for the linked files.
        paShowLoadedPage,
        // A load failed after the page had loaded before: the prelude goes into the error page.
        paPreludeIntoErrorPage
    };

    enum TLoadReason
    {
        lrUser,
        lrEdit
    };

    // What an edit of the page's HTML brought.
    struct TEdit
    {
        // The id its processed body was published under; 0 or less when the head changed.
        qint64 BodyId = 0;
        // A body is there to send (a page without a body element publishes none).
        bool HasBody = false;
        // The serial of the body it carries, 0 when it carries none (read by id).
        qint64 Serial = 0;
        // The element a patch replaces, 0 or less for no patch, and the body it was made from.
        qint64 PatchElementId = 0;
        qint64 PatchBaseSerial = 0;
    };

    // What a closed editor's discarded text was to the page.
    enum TDiscardedFile
    {
        dfUnused,
        dfLinkedSheet,
        // A script, an included file or anything else the page read when it loaded.
        dfPageFile
    };

    // ---- Events -----------------------------------------------------------------------------
    // The preview is about to tell the browser to load; aShowsUnprocessed: the page goes as
    // raw text without tessid (it follows no edit by its body). aBodySerial: the serial of
    // the body the editor has published for the page, which the load shows (0: none known);
    // the page is served what is published when it asks, which is that body or a newer one.
    void LoadRequested(TLoadReason aReason, bool aShowsUnprocessed, qint64 aBodySerial = 0);
    void LoadStarted();
    TAction LoadFinished();
    // A load ended that shows nothing of ours (the first page, "about:blank").
    void LoadEnded();
    // aAborted: stopped (by a newer load, Abort, the page's window.stop()), not failed.
    TAction LoadFailed(bool aAborted);
    // aRendererEnded: the preview ended the renderer and waits for its end; else it loads now.
    TAction PageHung(bool aRendererEnded);
    TAction RendererGone();
    TAction EditArrived(const TEdit& aEdit);
    // The page answered that it could not apply the patch that made body aSerial.
    TAction PatchRefused(qint64 aSerial);
    // A style sheet that the page links changed.
    TAction SheetChanged();
    TAction Reload();
    TAction Abort();
    TAction EditorClosedUnsaved(TDiscardedFile aFile);
    // Another editor is the page's source now: its wishes of the old one are void.
    void SourceChanged();

    // ---- State ------------------------------------------------------------------------------
    bool IsLoading() const { return FLoading; }
    bool IsMainFrameLoaded() const { return FMainFrameLoaded; }
    bool ShowsUnprocessed() const { return FShowsUnprocessed; }
    // The serial of the body the page shows, loaded with it or sent since; 0 when unknown
    // (no patch follows then).
    qint64 ShownBodySerial() const { return FShownBodySerial; }
    // Why the load that runs (or is to run next) was asked for.
    TLoadReason LoadReason() const { return FLoadReason; }
    // The next load, and the page shown since the last one, run no scripts of the page.
    bool ScriptsOff() const { return FScriptsOff; }

private:
    TAction LoadSoon(TLoadReason aReason);

    bool FLoading = false;
    bool FMainFrameLoaded = false;
    bool FShowsUnprocessed = false;
    // A load this preview asked for has not ended yet (Qt may report its start later).
    bool FOwnLoadRunning = false;
    // Qt has not reported the start of the load asked for last: a stop reported meanwhile
    // is the end of the load it replaces.
    bool FOwnLoadUnstarted = false;
    // The body the load that runs shows once it ends.
    qint64 FLoadBodySerial = 0;
    // Loads Qt reported started and not yet ended.
    int FLoadsRunning = 0;
    // Something came in during that load: the page loads again when it ends.
    bool FLoadWhenLoaded = false;
    // A hung renderer was ended: its end loads the page.
    bool FLoadWhenRendererGone = false;
    bool FLoadEndedOnce = false;
    bool FScriptsOff = false;
    qint64 FShownBodySerial = 0;
    TLoadReason FLoadReason = lrUser;
};
