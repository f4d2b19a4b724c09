// Ids under which editors publish to the editor-content service: their own text, and an
// HTML editor's page body under a second id. One process-wide sequence from 1, never
// reused, so publishers never collide (window handles and addresses can) and ids stay
// positive, which page scripts rely on (-1 means "none" to them).
#pragma once

#include <QtGlobal>

#include <atomic>

inline qint64 NewEditorId()
{
    static std::atomic<qint64> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
