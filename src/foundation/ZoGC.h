// An auto-free guard: the guarded object lives exactly as long as the last reference to
// its guard, for code that hands a temporary object around several holders.
#pragma once

#include <memory>

template <typename T>
class IGarbo
{
public:
    virtual ~IGarbo() = default;
    virtual T* Obj() const = 0;

protected:
    IGarbo() = default;
    IGarbo(const IGarbo&) = delete;
    IGarbo& operator=(const IGarbo&) = delete;
};

template <typename T>
class TGarbo final : public IGarbo<T>
{
public:
    explicit TGarbo(std::unique_ptr<T> aObj) : FObj(std::move(aObj)) {}
    T* Obj() const override { return FObj.get(); }

private:
    std::unique_ptr<T> FObj;
};

// A guard owning aObj; none for none.
template <typename T>
std::shared_ptr<IGarbo<T>> GC(std::unique_ptr<T> aObj)
{
    if (!aObj)
        return nullptr;
    return std::make_shared<TGarbo<T>>(std::move(aObj));
}
