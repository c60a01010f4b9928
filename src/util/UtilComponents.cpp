/*
 * Hands the shared utility components to the registry one type at a time, with their headers
 * pulled in here so that callers need just the small declaration.
 */
#include "util/UtilComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "util/BaseController.hpp"
#include "util/DelayedActions.hpp"
#include "util/EventViews.hpp"
#include "util/SceneProps.hpp"

// A new utility component needs its own line here, since nothing in this function discovers types
// by itself.
void registerUtilComponents(platform::Registry& r) {
    r.add<DelayedEvent>();
    r.add<DelayedEnable>();
    r.add<AutoDisabler>();
    r.add<AutoDisabler1>();
    r.add<DestroyMe>();
    r.add<TriggerViewComponent>();
    r.add<Trigger2DViewComponent>();
    r.add<OnEnableEventHandler>();
    r.add<InvokeButton>();
    r.add<BaseData>();
    r.add<BaseController>();
    r.add<BaseView>();
    r.add<T_T_Data>();
    r.add<T_T_Controller>();
    r.add<T_T_View>();
    r.add<Rotate>();
    r.add<SimpleRotater>();
    r.add<Shake>();
    r.add<ButtonImageTransitions>();
    r.add<ProbeRef>();
    r.add<loop>();
}
