/*
 * Keeps a process-wide list of controllers keyed by object name and delivers numbered events to
 * them. A controller joins the list in awake and leaves it in onDestroy. In between, HandleEvent
 * stores one callback per id, Notify runs it on a single controller, and NotifyAll offers the
 * event to the whole list.
 */
#include "util/BaseController.hpp"

#include <algorithm>

#include "platform/scene/TypeBuilder.hpp"

using namespace platform;

void BaseData::describe(TypeBuilder<BaseData>&) {}

std::vector<std::pair<std::string, Ref<BaseController>>>& Controllers::controllers() {
    static std::vector<std::pair<std::string, Ref<BaseController>>> list;
    return list;
}

BaseController* Controllers::find(const std::string& name) {
    for (auto& [n, c] : controllers())
        if (n == name) return c.get();
    return nullptr;
}

void Controllers::add(const std::string& name, BaseController& controller) {
    // A name occurs at most once: a newcomer takes over the existing entry and its place in the
    // notification order.
    for (auto& [n, c] : controllers())
        if (n == name) {
            c = Ref<BaseController>(&controller);
            return;
        }
    controllers().emplace_back(name, Ref<BaseController>(&controller));
}

void Controllers::remove(const BaseController& controller) {
    std::erase_if(controllers(), [&](const auto& e) {
        // Matching is by address, not name: if B has replaced A under "Menu", destroying A leaves
        // B registered. Entries whose controller is already gone are dropped too.
        const BaseController* c = e.second.get();
        return c == nullptr || c == &controller;
    });
}

void Controllers::clear() { controllers().clear(); }

void BaseController::describe(TypeBuilder<BaseController>& t) {
    t.LS_FIELD(Name).field("data", &BaseController::data_).field("view", &BaseController::view_);
}

// A subclass that overrides awake must call this one, or find and NotifyAll will not reach it.
void BaseController::awake() { Controllers::add(gameObject().name(), *this); }

void BaseController::onDestroy() { Controllers::remove(*this); }

void BaseController::HandleEvent(int eventId, EventList::EventCallback callback) {
    handledEvents[eventId] = std::move(callback);
}

void BaseController::Notify(int eventId, GameObject* source, EventData& data) {
    auto it = handledEvents.find(eventId);
    if (it == handledEvents.end() || !it->second) return;
    auto callback = it->second;  // the callback may replace itself
    callback(source, data);
}

void BaseController::NotifyAll(int eventId, GameObject* source, EventData& data) {
    // A callback may create or remove controllers: walk a copy.
    auto list = Controllers::controllers();
    // Each reference is resolved only at its turn, and a controller added during the walk misses
    // this event.
    for (auto& [name, ref] : list)
        if (BaseController* c = ref.get()) c->Notify(eventId, source, data);
}

void BaseView::describe(TypeBuilder<BaseView>& t) { t.LS_FIELD(controller); }

void T_T_Data::describe(TypeBuilder<T_T_Data>& t) { t.LS_FIELD(ThisIsAString); }
void T_T_Controller::describe(TypeBuilder<T_T_Controller>& t) { t.base<BaseController>(); }
void T_T_View::describe(TypeBuilder<T_T_View>& t) { t.base<BaseView>(); }
