#pragma once
// The thread that talks to one database.
//
// A database call can take long: a server 20 ms away, a lock another
// station holds, a server that accepts the connection and never answers.
// So that no window ever freezes on it, every call of a connection runs on
// that connection's own thread, one after another in the order they were
// asked for; the driver's handles are created, used and closed there only.
//
// The caller waits for its call to end, as before, so the program's logic
// stays in order. A short call (most are) is waited for quietly. On the
// main thread a longer one keeps the event loop running without user input:
// the windows keep painting and show what they wait for (waiting::notices),
// while keys, clicks and closing the window stay queued in their order and
// are handled once the call is over, as they are during a message box.
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class EngineThread {
public:
    EngineThread();
    ~EngineThread();
    EngineThread(const EngineThread&) = delete;
    EngineThread& operator=(const EngineThread&) = delete;

    // Runs task on the engine's thread and returns once it has run; on that
    // thread itself (a call made from within a task) it simply runs it.
    // False when the task ended by an exception (what it said in *failure):
    // an exception never crosses threads nor ends the program, and the
    // caller sees the work as failed.
    bool run(const std::function<void()>& task, QString* failure = nullptr);

    // Whether the calling thread is the engine's own.
    bool isCurrent() const;

    // How long a call is waited for before the main thread's events run.
    static constexpr int kQuietWaitMs = 30;

private:
    // The engine's thread takes its tasks from a queue of its own, not
    // from Qt's event queue, so that it works also while the program is
    // ending (a connection closed after the application object is gone).
    void work();
    void post(std::function<void()> task);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};
