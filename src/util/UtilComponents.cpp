#include "util/UtilComponents.hpp"

#include "platform/scene/Registry.hpp"
#include "util/BaseController.hpp"
#include "util/DelayedActions.hpp"
#include "util/EventViews.hpp"
#include "util/SceneProps.hpp"

void registerUtilComponents(platform::Registry& r) {
    r.add<DelayedEvent>("DelayedEvent");
    r.add<DelayedEnable>("DelayedEnable");
    r.add<AutoDisabler>("AutoDisabler");
    r.add<AutoDisabler1>("AutoDisabler1");
    r.add<DestroyMe>("DestroyMe");
    r.add<TriggerViewComponent>("TriggerViewComponent");
    r.add<Trigger2DViewComponent>("Trigger2DViewComponent");
    r.add<OnEnableEventHandler>("OnEnableEventHandler");
    r.add<InvokeButton>("InvokeButton");
    r.add<BaseData>("BaseData");
    r.add<BaseController>("BaseController");
    r.add<BaseView>("BaseView");
    r.add<T_T_Data>("T_T_Data");
    r.add<T_T_Controller>("T_T_Controller");
    r.add<T_T_View>("T_T_View");
    r.add<Rotate>("Rotate");
    r.add<SimpleRotater>("SimpleRotater");
    r.add<Shake>("Shake");
    r.add<TouchRotate>("TouchRotate");
    r.add<ButtonImageTransitions>("ButtonImageTransitions");
    r.add<ProbeRef>("ProbeRef");
    r.add<loop>("loop");
}
