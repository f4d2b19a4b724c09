#pragma once
// A small least-recently-used cache of laid-out snippets, keyed by the markup, the font
// and the wrap width it was laid out with. A screen of cells holds a few dozen distinct
// snippets; keeping a few hundred makes a repaint, and scrolling back, parse nothing.
// UI thread only.

#include "toolkit/ZoHtmlTextLayout.h"

#include <QHash>
#include <QString>

#include <functional>
#include <list>
#include <memory>

struct TZoHtmlLayoutKey
{
    QString Markup;
    QString FontKey; // QFont::key(), empty where the owner's font never changes
    int WrapWidth = 0;

    bool operator==(const TZoHtmlLayoutKey&) const = default;
};

size_t qHash(const TZoHtmlLayoutKey& aKey, size_t aSeed = 0) noexcept;

class TZoHtmlLayoutCache
{
public:
    using TLayoutPtr = std::shared_ptr<const TZoHtmlTextLayout>;

    explicit TZoHtmlLayoutCache(int aCapacity = 256);
    ~TZoHtmlLayoutCache();
    Q_DISABLE_COPY_MOVE(TZoHtmlLayoutCache)

    // The layout kept under aKey, made by aMake and kept when there is none; the entry
    // used longest ago is dropped when the cache is full.
    TLayoutPtr Get(const TZoHtmlLayoutKey& aKey, const std::function<TLayoutPtr()>& aMake);
    void Clear();
    int Count() const { return int(FIndex.size()); }

private:
    using TEntries = std::list<std::pair<TZoHtmlLayoutKey, TLayoutPtr>>;

    int FCapacity;
    TEntries FEntries; // most recently used first
    QHash<TZoHtmlLayoutKey, TEntries::iterator> FIndex;
};
