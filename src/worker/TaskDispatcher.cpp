#include "worker/TaskDispatcher.h"

void TaskDispatcher::Register(int code, Handler handler) {
    std::lock_guard<std::mutex> guard(lock_);
    if (handler) {
        handlers_[code] = std::move(handler);
    } else {
        handlers_.erase(code);
    }
}

bool TaskDispatcher::HasHandler(int code) const {
    std::lock_guard<std::mutex> guard(lock_);
    return handlers_.count(code) != 0;
}

bool TaskDispatcher::Run(int code) const {
    Handler handler;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = handlers_.find(code);
        if (found == handlers_.end()) {
            return false;
        }
        handler = found->second;
    }
    handler();
    return true;
}
