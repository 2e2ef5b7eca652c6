#include "erp/EngineThread.h"

#include "app/Waiting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// One call handed to the engine's thread, and how its end reaches the
// caller.
struct Pending {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QString failure; // what the task threw ("" when it returned)
    bool failed = false;
    QEventLoop* loop = nullptr; // set while the caller runs its events
};

} // namespace

EngineThread::EngineThread() : m_thread([this] { work(); })
{
}

EngineThread::~EngineThread()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void EngineThread::work()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

void EngineThread::post(std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

bool EngineThread::isCurrent() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

namespace {

// Runs task; an exception it throws becomes a failure with its text.
bool runCaught(const std::function<void()>& task, QString& failure)
{
    try {
        task();
        return true;
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    return false;
}

} // namespace

bool EngineThread::run(const std::function<void()>& task, QString* failure)
{
    QString thrown;
    if (isCurrent()) {
        const bool ok = runCaught(task, thrown);
        if (failure)
            *failure = thrown;
        return ok;
    }
    auto pending = std::make_shared<Pending>();
    // The task is the caller's, which waits below until it has run.
    post([&task, pending] {
        QString what;
        const bool ok = runCaught(task, what);
        const std::lock_guard<std::mutex> lock(pending->mutex);
        pending->failed = !ok;
        pending->failure = what;
        pending->done = true;
        pending->ended.notify_all();
        // The slot by its name: a functor would travel as a slot object
        // whose reference count Qt keeps inside its own library, where
        // ThreadSanitizer cannot see it, and every wait would be reported.
        if (pending->loop)
            QMetaObject::invokeMethod(pending->loop, "quit", Qt::QueuedConnection);
    });

    std::unique_lock<std::mutex> lock(pending->mutex);
    const auto isDone = [&pending] { return pending->done; };
    const auto result = [&pending, failure] {
        if (failure)
            *failure = pending->failure;
        return !pending->failed;
    };
    if (pending->ended.wait_for(lock, std::chrono::milliseconds(kQuietWaitMs), isDone))
        return result();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        pending->ended.wait(lock, isDone);
        return result();
    }

    // The main thread: its events run meanwhile, user input excepted.
    QEventLoop loop;
    pending->loop = &loop;
    lock.unlock();
    const QString what = waiting::current();
    QElapsedTimer waited;
    waited.start();
    QString shown;
    QTimer notice;
    notice.setInterval(waiting::kNoticeAfterMs);
    QObject::connect(&notice, &QTimer::timeout, &loop, [&] {
        const QString now = waiting::text(what, int(waited.elapsed() / 1000));
        if (now != shown) {
            shown = now;
            emit waiting::notices().shown(now);
        }
    });
    notice.start();
    waiting::setWaiting(true);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    lock.lock();
    // The loop also ends when the program quits: the call is still waited
    // for, since its task belongs to this caller.
    pending->ended.wait(lock, isDone);
    pending->loop = nullptr;
    lock.unlock();
    waiting::setWaiting(false);
    notice.stop();
    if (!shown.isEmpty())
        emit waiting::notices().ended();
    return result();
}
