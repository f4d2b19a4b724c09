#include "interfaces/IAppFileMgr.h"
#include "interfaces/IBrowserJsEngine.h"
#include "interfaces/ICodeCompClient.h"
#include "interfaces/ICodeCompListWindow.h"
#include "interfaces/ICodeEditor.h"
#include "interfaces/ICssCodeEditor.h"
#include "interfaces/IEditorContentService.h"
#include "interfaces/IGenericEditor.h"
#include "interfaces/IHtmlEditor.h"
#include "interfaces/IMainForm.h"
#include "interfaces/IMenuDataProvider.h"
#include "interfaces/IWebPreview.h"
#include "interfaces/IWorkSpace.h"
#include "interfaces/TfraGenericEditorClass.h"
#include "interfaces/TfrmBaseNodeEditorClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// What every interface must be: reached only through pointers, deletable through them,
// never sliced or copied by a caller that holds one.
template <class I> constexpr bool IsSoundInterface()
{
    static_assert(std::is_abstract_v<I>, "an interface declares operations only");
    static_assert(std::has_virtual_destructor_v<I>, "deleting through it must reach the object");
    static_assert(std::is_destructible_v<I>, "its destructor is public");
    static_assert(!std::is_copy_assignable_v<I> && !std::is_move_assignable_v<I>,
                  "assigning through an interface would slice the object");
    return true;
}

template <class... Is> constexpr bool AllSound()
{
    return (IsSoundInterface<Is>() && ...);
}

static_assert(AllSound<IGenericEditor, ICodeEditor, ICssCodeEditor, IHtmlEditor, IWorkSpace,
                       IMainForm, IWebPreview, IEditorContentService, IBrowserJsEngine, IAppFileMgr,
                       IMenuDataProvider, ICodeCompClient, ICodeCompListWindow,
                       TfraGenericEditorClass, TfrmBaseNodeEditorClass>());

// The editor interfaces extend their bases virtually, so one frame can implement a richer
// interface beside a base frame that already implements the poorer one, with a single base
// object between them. A virtual base also refuses static_cast downwards, which keeps
// callers on interface queries (dynamic_cast from one interface to another).
template <class Base, class Derived>
concept StaticDowncastable = requires(Base* aBase)
{
    static_cast<Derived*>(aBase);
};

static_assert(!StaticDowncastable<IGenericEditor, ICodeEditor>);
static_assert(!StaticDowncastable<ICodeEditor, ICssCodeEditor>);
static_assert(!StaticDowncastable<ICodeEditor, IHtmlEditor>);

// The smallest tab there is: enough to see that the interface lets go of it correctly.
class TFakeTab final : public virtual IGenericEditor
{
public:
    explicit TFakeTab(bool& aDestroyed) : FDestroyed(aDestroyed) {}
    ~TFakeTab() override { FDestroyed = true; }

    QString GetShortFileName() const override { return {}; }
    QString GetFileName() const override { return {}; }
    bool GetIsModified() const override { return false; }
    QString GetRemoteUrl() const override { return {}; }
    bool LoadFromFile(const QString&, bool, bool, bool) override { return false; }
    bool LoadFromFileBytes(const QString&, const QByteArray&, bool, bool) override { return false; }
    bool QueryClose() override { return true; }
    void SetFocus() override {}
    void SetRemoteUrl(const QString&) override {}
    bool Close() override { return true; }

private:
    bool& FDestroyed;
};

TEST(InterfacesTest, DeletingThroughTheInterfaceRunsTheImplementationsDestructor)
{
    bool destroyed = false;
    std::unique_ptr<IGenericEditor> tab = std::make_unique<TFakeTab>(destroyed);
    tab.reset();
    EXPECT_TRUE(destroyed);
}

} // namespace
