#pragma once
// A data asset the game reads from one file and shares: loaded on first use and kept. Content
// does not change while the game runs, so a file that failed to load is reported once and not
// read again until someone sets a value.
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.hpp"

template <class T>
class LoadedOnce {
public:
    // `load(error)` returns the asset or null with a message; `what` names it in the warning.
    template <class Load>
    T* get(Load&& load, const char* what) {
        if (!value_ && !failed_) {
            std::string error;
            value_ = load(error);
            if (!value_) {
                failed_ = true;
                platform::Log::warning(std::string(what) + " unavailable: " + error);
            }
        }
        return value_.get();
    }
    void set(std::shared_ptr<T> value) {
        value_ = std::move(value);
        failed_ = false;
    }

private:
    std::shared_ptr<T> value_;
    bool failed_ = false;
};
