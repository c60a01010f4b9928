#pragma once
// The controller/view framework of the menus: a view reports user actions to its controller;
// controllers find each other by object name through Controllers.
//
//   controller.HandleEvent(eventId(AppEvents::ChangeScreen), [this](GameObject*, EventData& d) { ... });
//   view.controller->Notify(eventId(AppEvents::ChangeScreen), &gameObject(), data);
//   BaseController::NotifyAll(eventId(GameEvents::GameStart), nullptr, data);
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/scene/Describe.hpp"
#include "util/EventList.hpp"

class BaseController;
class BaseView;

// Data record of a controller (subclassed per screen).
class BaseData : public platform::Behaviour {
public:
    static void describe(platform::TypeBuilder<BaseData>& t);
};

// Every live controller by its object's name, in the order the names were first registered.
struct Controllers {
    static std::vector<std::pair<std::string, platform::Ref<BaseController>>>& controllers();
    static BaseController* find(const std::string& name);
    static void add(const std::string& name, BaseController& controller);
    static void remove(const BaseController& controller);
    static void clear();
};

class BaseController : public platform::Behaviour {
public:
    std::string Name;
    platform::Ref<BaseData> data_;
    platform::Ref<BaseView> view_;
    std::map<int, EventList::EventCallback> handledEvents;

    static void describe(platform::TypeBuilder<BaseController>& t);

    BaseData* data() const { return data_.get(); }
    BaseView* view() const { return view_.get(); }

    // Sets the callback for an id, replacing any earlier one.
    void HandleEvent(int eventId, EventList::EventCallback callback);
    // Runs this controller's callback for the id, if it has one.
    void Notify(int eventId, platform::GameObject* source, EventData& data);
    // Notify on every registered controller.
    static void NotifyAll(int eventId, platform::GameObject* source, EventData& data);

    void awake() override;
    void onDestroy() override;
};

class BaseView : public platform::Behaviour {
public:
    platform::Ref<BaseController> controller;
    static void describe(platform::TypeBuilder<BaseView>& t);
};

// The pattern in its smallest form.
class T_T_Data : public BaseData {
public:
    std::string ThisIsAString;
    static void describe(platform::TypeBuilder<T_T_Data>& t);
};
class T_T_Controller : public BaseController {
public:
    static void describe(platform::TypeBuilder<T_T_Controller>& t);
};
class T_T_View : public BaseView {
public:
    static void describe(platform::TypeBuilder<T_T_View>& t);
};
