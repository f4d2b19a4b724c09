#include "preview/PreviewLoadState.h"

#include <utility>

void TPreviewLoadState::LoadRequested(TLoadReason aReason, bool aShowsUnprocessed,
                                      qint64 aBodySerial)
{
    FLoadReason = aReason;
    FShowsUnprocessed = aShowsUnprocessed;
    FMainFrameLoaded = false;
    FShownBodySerial = 0;
    FLoadBodySerial = aShowsUnprocessed ? 0 : aBodySerial;
    FOwnLoadRunning = true;
    FOwnLoadUnstarted = true;
    FLoadWhenLoaded = false;
    FLoading = true;
}

void TPreviewLoadState::LoadStarted()
{
    // A load the page started itself (a link, location.reload()) shows a body nobody knows.
    if (!FOwnLoadUnstarted)
        FLoadBodySerial = 0;
    FOwnLoadUnstarted = false;
    ++FLoadsRunning;
    FMainFrameLoaded = false;
    FShownBodySerial = 0;
    FLoading = true;
}

void TPreviewLoadState::LoadEnded()
{
    if (FLoadsRunning > 0)
        --FLoadsRunning;
}

TPreviewLoadState::TAction TPreviewLoadState::LoadFinished()
{
    LoadEnded();
    FOwnLoadRunning = false;
    FLoadEndedOnce = true;
    // The page may have been read before what came in while it loaded: the text as it is
    // now loads next, before anyone is told that this page is ready.
    if (FLoadWhenLoaded) {
        FLoadWhenLoaded = false;
        return paLoadNow;
    }
    FMainFrameLoaded = true;
    FLoading = false;
    FShownBodySerial = std::exchange(FLoadBodySerial, 0);
    return paShowLoadedPage;
}

TPreviewLoadState::TAction TPreviewLoadState::LoadFailed(bool aAborted)
{
    LoadEnded();
    // Aborted by a newer load of ours, whose end does the rest; Qt may report the stop
    // before or after the newer one's start.
    if (aAborted && (FOwnLoadUnstarted || FLoadsRunning > 0))
        return paNothing;
    FLoading = false;
    FMainFrameLoaded = false;
    if (aAborted) {
        FLoadBodySerial = 0;
        // By the user, the page (window.stop()) or a cancelled navigation: nothing of ours
        // runs any more, and what waited for its end loads now.
        FOwnLoadRunning = false;
        if (!std::exchange(FLoadWhenLoaded, false))
            return paNothing;
        return LoadSoon(FLoadReason);
    }
    // A page that failed would fail again.
    FLoadBodySerial = 0;
    FOwnLoadRunning = false;
    FOwnLoadUnstarted = false;
    FLoadWhenLoaded = false;
    const bool endedBefore = FLoadEndedOnce;
    FLoadEndedOnce = true;
    return endedBefore ? paPreludeIntoErrorPage : paNothing;
}

TPreviewLoadState::TAction TPreviewLoadState::PageHung(bool aRendererEnded)
{
    FMainFrameLoaded = false;
    FScriptsOff = true;
    FLoadWhenRendererGone = aRendererEnded;
    if (aRendererEnded)
        return paNothing;
    FLoadReason = lrEdit;
    return paLoadNow;
}

TPreviewLoadState::TAction TPreviewLoadState::RendererGone()
{
    FMainFrameLoaded = false;
    FShownBodySerial = 0;
    // Its load, if any, ends here.
    FLoading = false;
    FOwnLoadRunning = false;
    FOwnLoadUnstarted = false;
    FLoadBodySerial = 0;
    FLoadWhenLoaded = false;
    if (!FLoadWhenRendererGone)
        return paNothing;
    FLoadWhenRendererGone = false;
    FLoadReason = lrEdit;
    return paLoadNow;
}

TPreviewLoadState::TAction TPreviewLoadState::LoadSoon(TLoadReason aReason)
{
    if (FOwnLoadRunning) {
        // An edit wins over the user's wish: a load an edit asked for never offers the
        // server's page in place of the edited text.
        if (!FLoadWhenLoaded || aReason == lrEdit)
            FLoadReason = aReason;
        FLoadWhenLoaded = true;
        return paLoadWhenLoaded;
    }
    FLoadReason = aReason;
    return paLoadNow;
}

TPreviewLoadState::TAction TPreviewLoadState::EditArrived(const TEdit& aEdit)
{
    // A page shown with its scripts off runs them again only when it loads.
    const bool scriptsWereOff = FScriptsOff;
    FScriptsOff = false;
    // A page shown raw has no processed head to keep: it loads again, processed.
    if (!scriptsWereOff && FMainFrameLoaded && aEdit.BodyId > 0 && !FShowsUnprocessed) {
        if (aEdit.PatchElementId > 0 && FShownBodySerial != 0 &&
            aEdit.PatchBaseSerial == FShownBodySerial) {
            FShownBodySerial = aEdit.Serial;
            return paSendPatch;
        }
        // Nothing is published for a page without a body element, whose content the
        // browser still shows in one: only a load shows it right.
        if (aEdit.HasBody) {
            FShownBodySerial = aEdit.Serial;
            return paSwapBody;
        }
    }
    return LoadSoon(lrEdit);
}

TPreviewLoadState::TAction TPreviewLoadState::PatchRefused(qint64 aSerial)
{
    // A newer body went out meanwhile, or the page left.
    if (!FMainFrameLoaded || aSerial == 0 || FShownBodySerial != aSerial)
        return paNothing;
    return paSwapBody;
}

TPreviewLoadState::TAction TPreviewLoadState::SheetChanged()
{
    if (FMainFrameLoaded)
        return paReloadSheet;
    // The running load may have read the sheet before the change.
    if (FOwnLoadRunning)
        return LoadSoon(lrEdit);
    return paNothing;
}

TPreviewLoadState::TAction TPreviewLoadState::Reload()
{
    FScriptsOff = false;
    return LoadSoon(lrUser);
}

TPreviewLoadState::TAction TPreviewLoadState::Abort()
{
    // No load of ours runs any more: the next edit loads the page at once.
    FOwnLoadRunning = false;
    FOwnLoadUnstarted = false;
    FLoadWhenLoaded = false;
    return paStop;
}

TPreviewLoadState::TAction TPreviewLoadState::EditorClosedUnsaved(TDiscardedFile aFile)
{
    switch (aFile) {
    case dfUnused:
        return paNothing;
    case dfLinkedSheet:
        return SheetChanged();
    case dfPageFile:
        // A page never loaded reads the disk when it does.
        if (!FMainFrameLoaded && !FOwnLoadRunning)
            return paNothing;
        return LoadSoon(lrEdit);
    }
    return paNothing;
}

void TPreviewLoadState::SourceChanged()
{
    // An edit of the editor shown before is no reason to load this one's page twice.
    FLoadWhenLoaded = false;
}
