#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace Parallel {

// Runs work(t, failed) for t = 0 .. threads - 1, each on a thread of its own (on the
// calling thread when there is one), and waits for them all; the first exception one
// of them throws is thrown here once all have stopped. `failed` turns true as soon as
// one has thrown: the others may stop early.
inline void each(int threads, const std::function<void(int t, const std::atomic_bool &failed)> &work)
{
    std::vector<std::exception_ptr> errors(static_cast<size_t>(std::max(threads, 1)));
    std::atomic_bool failed{false};
    const auto run = [&](int t) {
        try {
            work(t, failed);
        } catch (...) {
            errors[size_t(t)] = std::current_exception();
            failed = true;
        }
    };
    if (threads <= 1) {
        run(0);
    } else {
        std::vector<std::thread> workers;
        workers.reserve(size_t(threads));
        for (int t = 0; t < threads; ++t)
            workers.emplace_back(run, t);
        for (std::thread &worker : workers)
            worker.join();
    }
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

} // namespace Parallel
