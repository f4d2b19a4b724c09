// What the tests of code editor frames share: the frames a test opens, freed before the
// fixture's services, and a barrier that waits until none of them has anything of its
// parse cycle under way.
#pragma once

#include "support/EventLoopTestHelpers.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

template <typename TFrame> class TEditorFramesFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override
    {
        FEditors.clear();
        PumpEvents(20);
    }

    // A barrier: no parse of any frame owed, running or still to be told, no task, no
    // queued procedure.
    bool Settled()
    {
        return WaitUntilSettled([this] {
            return std::all_of(FEditors.begin(), FEditors.end(),
                               [](const auto& aEditor) { return aEditor->IsParseIdle(); });
        });
    }

    QTemporaryDir FDir;
    std::vector<std::unique_ptr<TFrame>> FEditors;
};
