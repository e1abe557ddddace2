#pragma once
// The table from task code to handler that the worker runs each code through.

#include <functional>
#include <map>
#include <mutex>

class TaskDispatcher {
public:
    using Handler = std::function<void()>;

    // Sets (or, with an empty handler, removes) the handler of `code`.
    void Register(int code, Handler handler);
    bool HasHandler(int code) const;
    // Runs the handler of `code` on the calling thread; a code without one does nothing
    // (false). The table's lock is not held while the handler runs.
    bool Run(int code) const;

private:
    mutable std::mutex lock_;
    std::map<int, Handler> handlers_;
};
