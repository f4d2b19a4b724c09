// The preview's load decisions, from sequences of events as the browser and the user bring
// them. Each row is a sequence with the action expected after each event; the rows marked
// "went wrong" are orders of events in which the preview once showed something other than
// the editor's text, or nothing at all.
#include "preview/PreviewLoadState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TState = TPreviewLoadState;

// The events fall into what the preview does (evLoad and its variants), what the browser reports
// and what the user does. evLoad is an event of its own because the state only asks for a load, by
// returning an action; a row shows the preview obeying by putting evLoad after LoadNow.
enum TEvent
{
    evLoad,            // the preview loads (for an edit)
    evLoadBody,        // the preview loads the page whose published parse has body Step.Value
    evLoadUnprocessed, // the preview loads a page too large to process
    evStarted,
    evFinished,
    evFailed,
    evAborted,        // the browser reports the load stopped
    evHungEnded,      // a hung page's renderer was ended
    evHungNoRenderer, // a hung page with no renderer to end
    evRendererGone,
    evBodyEdit,     // an edit of the body, carrying the whole body (serial Step.Value)
    evPatchEdit,    // an edit with a patch made from the body Step.Value - 1, serial Step.Value
    evHeadEdit,     // an edit of the head: no body id
    evNoBodyEdit,   // an edit of a page without a body element
    evPatchRefused, // the page could not apply the patch that made body Step.Value
    evSheet,
    evReload,
    evAbort,
    evClosedSheet,
    evClosedPageFile,
    evClosedUnused,
    evSourceChanged
};

// One event and the action it must bring. Rows fill it by position: {evBodyEdit, Swap, 2} is an
// edit carrying body 2, which must be swapped in.
struct TStep
{
    TEvent Event;
    TState::TAction Expected;
    // Read only for evLoadBody, evBodyEdit, evPatchEdit and evPatchRefused; Feed ignores it for
    // the other events, so their steps leave it out.
    qint64 Value = 0;
};

// What the state reports right after the last step, before anyone carries out the last action. A
// row ending with LoadNow thus shows the moment the load is asked for: after an edit of a loaded
// page it still reads loaded and not loading, after a finished load with a wish waiting it reads
// not loaded and loading, and after a stopped load it reads neither.
struct TExpectedEnd
{
    bool Loaded;
    bool Loading;
    bool ScriptsOff = false;
    // Rows that end with a Reload name lrUser. So do the rows in which nothing was ever loaded,
    // because that is the reason a fresh state reports.
    TState::TLoadReason Reason = TState::lrEdit;
};

struct TCase
{
    const char* Name;
    std::vector<TStep> Steps;
    TExpectedEnd End;
};

// Turns one event into the matching call on the state and hands back the action it answers. Calls
// that answer nothing come back as paNothing, so their steps must expect None.
TState::TAction Feed(TState& aState, const TStep& aStep)
{
    TState::TEdit edit;
    switch (aStep.Event) {
    case evLoad:
        aState.LoadRequested(TState::lrEdit, false);
        return TState::paNothing;
    case evLoadBody:
        // Tells the state which body the load will show, so a patch can follow without a swap
        // first: after a load with body 5, the edit with serial 6 is made from 5 and goes out as a
        // patch.
        aState.LoadRequested(TState::lrEdit, false, aStep.Value);
        return TState::paNothing;
    case evLoadUnprocessed:
        aState.LoadRequested(TState::lrUser, true);
        return TState::paNothing;
    case evStarted:
        // The same call reports a load of ours and one the page began itself; what differs is
        // whether a LoadRequested came before. An edit during our load waits (Later), while an
        // edit during a load the page began by a link loads at once.
        aState.LoadStarted();
        return TState::paNothing;
    case evFinished:
        return aState.LoadFinished();
    case evFailed:
        // A real failure drops an edit that waited for the load's end, so the rows expect no load
        // after it.
        return aState.LoadFailed(false);
    case evAborted:
        // True marks a stop rather than a failure. A waiting edit is loaded when the page stopped
        // its own load, but not when Abort asked for the stop. A stop may also belong to an older
        // load that a newer one replaced, and then the newer load must keep its body and stay
        // ours.
        return aState.LoadFailed(true);
    case evHungEnded:
        // With a renderer being ended, the load has to wait for evRendererGone; without one no
        // such event will come, so the other variant must ask for the load itself.
        return aState.PageHung(true);
    case evHungNoRenderer:
        return aState.PageHung(false);
    case evRendererGone:
        // Asks for a load only when a hang came before. A renderer that went by itself gives None,
        // and the state forgets both the shown body and whatever waited for the load.
        return aState.RendererGone();
    case evBodyEdit:
        edit = {7, true, aStep.Value, 0, 0};
        return aState.EditArrived(edit);
    case evPatchEdit:
        // The base is one less than the serial, and the page must show exactly that base. With
        // body 2 swapped in, serial 3 has base 2 and goes out as a patch; serial 5 has base 4, so
        // the whole body is sent instead.
        edit = {7, true, aStep.Value, 42, aStep.Value - 1};
        return aState.EditArrived(edit);
    case evHeadEdit:
        edit = {-1, false, 0, 0, 0};
        return aState.EditArrived(edit);
    case evNoBodyEdit:
        // Carries the same id as a body edit and differs in the flag, so the flag alone must make
        // the state load the page instead of swapping.
        edit = {7, false, 0, 0, 0};
        return aState.EditArrived(edit);
    case evPatchRefused:
        // The serial tells whether the refusal still matters. Refusing 3 while 3 is the latest
        // body brings a swap; refusing 4 after 5 went out brings nothing, and neither does a
        // refusal that arrives once a new load has started.
        return aState.PatchRefused(aStep.Value);
    case evSheet:
        // Three answers are possible: the sheet alone is reloaded on a loaded page, the page is
        // loaded again after a running load, and nothing happens before the first load.
        return aState.SheetChanged();
    case evReload:
        // During a load the wish waits, and its reason is settled together with the edits that
        // wait beside it. Reload, edit, Reload ends as lrEdit: one waiting edit decides the
        // reason, even when a Reload comes last.
        return aState.Reload();
    case evAbort:
        // Must also forget the waiting wish, or the evAborted that follows would start the very
        // load the user stopped.
        return aState.Abort();
    case evClosedSheet:
        return aState.EditorClosedUnsaved(TState::dfLinkedSheet);
    case evClosedPageFile:
        return aState.EditorClosedUnsaved(TState::dfPageFile);
    case evClosedUnused:
        return aState.EditorClosedUnsaved(TState::dfUnused);
    case evSourceChanged:
        // Drops the waiting wish but leaves the running load alone, so its end gives Shown where
        // it would otherwise give LoadNow.
        aState.SourceChanged();
        return TState::paNothing;
    }
    // No event listed in TEvent gets here, since each case returns. Leaving out a default lets a
    // compiler that checks enum switches point at an event added without a case.
    return TState::paNothing;
}

constexpr TState::TAction None = TState::paNothing;
constexpr TState::TAction Patch = TState::paSendPatch;
constexpr TState::TAction Swap = TState::paSwapBody;
constexpr TState::TAction Sheet = TState::paReloadSheet;
constexpr TState::TAction LoadNow = TState::paLoadNow;
// A promise rather than an order: the state remembers the wish and answers LoadNow when the
// running load ends. Several wishes during one load collapse into a single further load.
constexpr TState::TAction Later = TState::paLoadWhenLoaded;
constexpr TState::TAction Stop = TState::paStop;
constexpr TState::TAction Shown = TState::paShowLoadedPage;
constexpr TState::TAction ErrorPrelude = TState::paPreludeIntoErrorPage;

// A page loaded once, as every row after the first load sees it.
const std::vector<TStep> Loaded = {{evHeadEdit, LoadNow}, {evLoad, None}, {evStarted, None},
                                   {evFinished, Shown}};

// Puts the four steps of Loaded in front of a row's own. Cases calls this while it is being
// initialized, and objects of one file are initialized in the order they are defined, so Loaded
// must stay above Cases or its steps would be copied before they exist.
std::vector<TStep> AfterLoad(std::vector<TStep> aSteps)
{
    std::vector<TStep> steps = Loaded;
    steps.insert(steps.end(), aSteps.begin(), aSteps.end());
    return steps;
}

const TCase Cases[] = {
    {"the first parse loads the page even with a body id",
     {{evBodyEdit, LoadNow, 1}, {evLoad, None}, {evStarted, None}, {evFinished, Shown}},
     {true, false}},
    {"an edit of the body of a loaded page swaps it, the next one patches it",
     AfterLoad({{evBodyEdit, Swap, 2}, {evPatchEdit, Patch, 3}, {evPatchEdit, Patch, 4}}),
     {true, false}},
    {"after a load no patch follows until a whole body went in",
     AfterLoad({{evPatchEdit, Swap, 3}, {evPatchEdit, Patch, 4}}),
     {true, false}},
    {"a patch made from a body the page does not show sends the whole body",
     AfterLoad({{evBodyEdit, Swap, 2}, {evPatchEdit, Swap, 5}}),
     {true, false}},
    {"an edit of the head loads the page again",
     AfterLoad({{evHeadEdit, LoadNow}, {evLoad, None}, {evStarted, None}, {evFinished, Shown}}),
     {true, false}},
    {"a page without a body element loads on every edit",
     AfterLoad({{evNoBodyEdit, LoadNow}}),
     {true, false}},
    {"went wrong: a body sent before Qt reports the start went into the page that was leaving",
     AfterLoad({{evHeadEdit, LoadNow},
                {evLoad, None},
                {evBodyEdit, Later, 2},
                {evStarted, None},
                {evFinished, LoadNow},
                {evLoad, None},
                {evStarted, None},
                {evFinished, Shown}}),
     {true, false}},
    {"went wrong: a parse during the preview's own load stopped it and lost the second load's "
     "end; it loads once more when the load ends",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evHeadEdit, Later},
      {evBodyEdit, Later, 1},
      {evFinished, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evFinished, Shown}},
     {true, false}},
    {"a patch refused by the page brings the whole body, unless a newer one went out",
     AfterLoad({{evBodyEdit, Swap, 2},
                {evPatchEdit, Patch, 3},
                {evPatchRefused, Swap, 3},
                {evPatchEdit, Patch, 4},
                {evPatchEdit, Patch, 5},
                {evPatchRefused, None, 4}}),
     {true, false}},
    {"a patch refused after the page began to load again is dropped",
     AfterLoad({{evBodyEdit, Swap, 2},
                {evPatchEdit, Patch, 3},
                {evStarted, None},
                {evPatchRefused, None, 3}}),
     {false, true}},
    {"a load that fails drops what waited for its end",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evHeadEdit, Later},
      {evFailed, None},
      {evHeadEdit, LoadNow}},
     {false, false}},
    {"a failed load after a page had loaded gives the error page the prelude",
     AfterLoad(
         {{evHeadEdit, LoadNow}, {evLoad, None}, {evStarted, None}, {evFailed, ErrorPrelude}}),
     {false, false}},
    {"Reload while a load of ours runs loads once more when it ends, without stopping it",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evReload, Later},
      {evFinished, LoadNow}},
     {false, true, false, TState::lrUser}},
    {"an edit after Reload during a load keeps that load from offering the server's page",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evReload, Later},
      {evHeadEdit, Later},
      {evReload, Later},
      {evFinished, LoadNow}},
     {false, true, false, TState::lrEdit}},
    {"Reload of a loaded page loads it at once",
     AfterLoad({{evReload, LoadNow}}),
     {true, false, false, TState::lrUser}},
    {"Abort while a load of ours runs stops it; the next edit loads at once",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evHeadEdit, Later},
      {evAbort, Stop},
      {evAborted, None},
      {evHeadEdit, LoadNow}},
     {false, false}},
    {"Abort before Qt reports the start: the stopped load loads nothing after",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evReload, Later},
      {evAbort, Stop},
      {evAborted, None},
      {evBodyEdit, LoadNow, 1}},
     {false, false}},
    {"a sheet edit reloads the sheet of a loaded page",
     AfterLoad({{evSheet, Sheet}}),
     {true, false}},
    {"a sheet edit during the page's load loads the page once more when it ends",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evSheet, Later},
      {evFinished, LoadNow}},
     {false, true}},
    {"a sheet edit before any page loaded does nothing",
     {{evSheet, None}},
     {false, false, false, TState::lrUser}},
    {"a sheet whose edits were discarded reloads, a script or included file loads the page",
     AfterLoad({{evClosedSheet, Sheet}, {evClosedPageFile, LoadNow}, {evClosedUnused, None}}),
     {true, false}},
    {"a file whose edits were discarded during a load loads the page once more when it ends",
     {{evHeadEdit, LoadNow}, {evLoad, None}, {evClosedPageFile, Later}, {evFinished, LoadNow}},
     {false, true}},
    {"a discarded file before any page loaded does nothing",
     {{evClosedPageFile, None}},
     {false, false, false, TState::lrUser}},
    {"a hung page's renderer ended: its end loads the page with scripts off",
     AfterLoad({{evHungEnded, None},
                {evRendererGone, LoadNow},
                {evLoad, None},
                {evStarted, None},
                {evFinished, Shown}}),
     {true, false, true}},
    {"a hung page without a renderer to end loads at once with scripts off",
     AfterLoad({{evHungNoRenderer, LoadNow}}),
     {false, false, true}},
    {"the next edit after a hang loads the page with scripts on instead of swapping its body",
     AfterLoad({{evHungEnded, None},
                {evRendererGone, LoadNow},
                {evLoad, None},
                {evFinished, Shown},
                {evBodyEdit, LoadNow, 2},
                {evLoad, None},
                {evFinished, Shown},
                {evBodyEdit, Swap, 3}}),
     {true, false, false}},
    {"Reload after a hang turns scripts on again",
     AfterLoad({{evHungEnded, None},
                {evRendererGone, LoadNow},
                {evLoad, None},
                {evFinished, Shown},
                {evReload, LoadNow}}),
     {true, false, false, TState::lrUser}},
    {"a renderer that went by itself ends its load and drops what waited for it",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evHeadEdit, Later},
      {evRendererGone, None},
      {evBodyEdit, LoadNow, 1}},
     {false, false}},
    {"a renderer gone drops the shown body: the next edit after the reload swaps, not patches",
     AfterLoad({{evBodyEdit, Swap, 2},
                {evRendererGone, None},
                {evHeadEdit, LoadNow},
                {evLoad, None},
                {evFinished, Shown},
                {evPatchEdit, Swap, 3}}),
     {true, false}},
    {"a page shown raw loads again on an edit of its body",
     {{evLoadUnprocessed, None}, {evStarted, None}, {evFinished, Shown}, {evBodyEdit, LoadNow, 1}},
     {true, false}},
    {"a new source editor voids the old one's wish to load again",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evHeadEdit, Later},
      {evSourceChanged, None},
      {evFinished, Shown}},
     {true, false}},
    {"went wrong: the first edit after a load swapped the body the load showed; it patches it",
     {{evHeadEdit, LoadNow},
      {evLoadBody, None, 5},
      {evStarted, None},
      {evFinished, Shown},
      {evPatchEdit, Patch, 6},
      {evPatchEdit, Patch, 7}},
     {true, false}},
    {"a patch from a body older than the loaded one sends the whole body",
     {{evHeadEdit, LoadNow},
      {evLoadBody, None, 5},
      {evStarted, None},
      {evFinished, Shown},
      {evPatchEdit, Swap, 5}},
     {true, false}},
    {"a page loaded raw, or by the page itself, shows a body no patch follows",
     {{evLoadUnprocessed, None},
      {evStarted, None},
      {evFinished, Shown},
      {evLoadBody, None, 5},
      {evStarted, None},
      {evFinished, Shown},
      {evStarted, None},
      {evFinished, Shown},
      {evPatchEdit, Swap, 6}},
     {true, false}},
    {"a newer load replacing ours keeps its body when the old one's stop comes first",
     {{evHeadEdit, LoadNow},
      {evLoadBody, None, 5},
      {evStarted, None},
      {evLoadBody, None, 8},
      {evAborted, None},
      {evStarted, None},
      {evFinished, Shown},
      {evPatchEdit, Patch, 9}},
     {true, false}},
    {"went wrong: the page's window.stop() left edits and Reload waiting for a load that "
     "never ended; they load at once",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evAborted, None},
      {evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evAborted, None},
      {evReload, LoadNow}},
     {false, false, false, TState::lrUser}},
    {"an edit that waited for a load the page stopped loads when the stop comes",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evBodyEdit, Later, 2},
      {evAborted, LoadNow}},
     {false, false}},
    {"a stop reported after the newer load's start leaves that load ours",
     {{evHeadEdit, LoadNow},
      {evLoad, None},
      {evStarted, None},
      {evLoad, None},
      {evStarted, None},
      {evAborted, None},
      {evHeadEdit, Later},
      {evFinished, LoadNow}},
     {false, true}},
    {"a load the page started itself (a link) leaves the page not loaded until it ends",
     AfterLoad({{evStarted, None}, {evBodyEdit, LoadNow, 2}}),
     {false, true}},
};

// Lets a failure print words instead of numbers. The array is indexed by the enum's value, so a
// new action needs its name at the same position. The names must also differ from one another: the
// test compares names, and two actions sharing one would pass for each other.
std::string ActionName(TState::TAction aAction)
{
    static const char* const names[] = {"nothing", "patch", "swap", "sheet", "load now",
                                        "load when loaded", "stop", "shown", "error prelude"};
    return names[aAction];
}

} // namespace

TEST(PreviewLoadStateTest, EventSequencesGiveTheExpectedActions)
{
    for (const TCase& row : Cases) {
        SCOPED_TRACE(row.Name);
        // A new state for each row, so that no row depends on the ones before it.
        TState state;
        for (size_t i = 0; i < row.Steps.size(); ++i) {
            // Counts from the start of the whole sequence: in a row built by AfterLoad, steps 0 to
            // 3 are the first load and step 4 is the first one written in the row.
            SCOPED_TRACE("step " + std::to_string(i));
            // A mismatch does not end the row, so later steps may fail only because an earlier one
            // did; read the first failure of a row first.
            EXPECT_EQ(ActionName(Feed(state, row.Steps[i])), ActionName(row.Steps[i].Expected));
        }
        EXPECT_EQ(state.IsMainFrameLoaded(), row.End.Loaded);
        EXPECT_EQ(state.IsLoading(), row.End.Loading);
        EXPECT_EQ(state.ScriptsOff(), row.End.ScriptsOff);
        EXPECT_EQ(state.LoadReason(), row.End.Reason);
    }
}

TEST(PreviewLoadStateTest, ALoadNeverLeavesAPatchBaseBehind)
{
    // Whatever body the page showed, a load replaces it: no patch may follow a load, also
    // one whose start Qt has not reported yet.
    TState state;
    // The answers are ignored here because the table test already checks them.
    for (const TStep& step : Loaded)
        Feed(state, step);
    Feed(state, {evBodyEdit, Swap, 2});
    // Without a body on show first, the zero expected below would prove nothing.
    ASSERT_EQ(state.ShownBodySerial(), 2);
    // Names no body and is deliberately not followed by LoadStarted: the base must be gone from
    // the request on, not from the browser's report.
    state.LoadRequested(TState::lrEdit, false);
    EXPECT_EQ(state.ShownBodySerial(), 0);
    EXPECT_FALSE(state.IsMainFrameLoaded());
}
