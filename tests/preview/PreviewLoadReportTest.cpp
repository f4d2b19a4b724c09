// Qt's reports on the main frame's load, as the preview hands them to its load state: each
// status is the state's event it stands for.
#include "preview/PreviewLoadReport.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using TState = TPreviewLoadState;
using TInfo = QWebEngineLoadingInfo;

const QUrl Page(QStringLiteral("tessfile:///site/index.html"));
const QUrl Blank(QStringLiteral("about:blank"));

} // namespace

TEST(PreviewLoadReportTest, EachStatusIsTheStatesEvent)
{
    struct TRow
    {
        const char* Name;
        TInfo::LoadStatus Status;
        int ErrorCode;
        QUrl Url;
        // After a page of ours loaded once and a second load of ours started.
        TState::TAction Expected;
        bool Loaded;
        bool Loading;
    };
    const TRow rows[] = {
        {"succeeded", TInfo::LoadSucceededStatus, 0, Page, TState::paShowLoadedPage, true, false},
        {"the first page, about:blank, shows nothing of ours", TInfo::LoadSucceededStatus, 0, Blank,
         TState::paNothing, false, true},
        {"stopped: no load of ours runs any more", TInfo::LoadStoppedStatus, 0, Page,
         TState::paNothing, false, false},
        {"aborted (-3) as stopped", TInfo::LoadFailedStatus, -3, Page, TState::paNothing, false,
         false},
        {"failed after a page had loaded: the error page gets the prelude", TInfo::LoadFailedStatus,
         -105, Page, TState::paPreludeIntoErrorPage, false, false},
        {"started", TInfo::LoadStartedStatus, 0, Page, TState::paNothing, false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TState state;
        state.LoadRequested(TState::lrEdit, false, 4);
        EXPECT_EQ(ReportLoading(state, TInfo::LoadStartedStatus, 0, Page), TState::paNothing);
        ASSERT_EQ(ReportLoading(state, TInfo::LoadSucceededStatus, 0, Page),
                  TState::paShowLoadedPage);
        state.LoadRequested(TState::lrEdit, false, 5);
        ReportLoading(state, TInfo::LoadStartedStatus, 0, Page);
        EXPECT_EQ(ReportLoading(state, row.Status, row.ErrorCode, row.Url), row.Expected);
        EXPECT_EQ(state.IsMainFrameLoaded(), row.Loaded);
        EXPECT_EQ(state.IsLoading(), row.Loading);
        // Whether a load of ours still runs: an edit waits for it, or loads at once.
        TState::TEdit edit;
        edit.BodyId = -1;
        const bool ours = row.Loading;
        EXPECT_EQ(state.EditArrived(edit), ours ? TState::paLoadWhenLoaded : TState::paLoadNow);
    }
}

// A load of ours shows the body its editor had published: the first edit's patch from that
// body goes into the page.
TEST(PreviewLoadReportTest, ALoadedPageTakesThePatchOfItsBody)
{
    TState state;
    state.LoadRequested(TState::lrEdit, false, 4);
    ReportLoading(state, TInfo::LoadStartedStatus, 0, Page);
    ReportLoading(state, TInfo::LoadSucceededStatus, 0, Page);
    EXPECT_EQ(state.ShownBodySerial(), 4);
    TState::TEdit edit{7, true, 5, 42, 4};
    EXPECT_EQ(state.EditArrived(edit), TState::paSendPatch);
}
