#pragma once
// What the program is waiting for while a database call runs: the windows
// show it ("正在连接服务器 192.168.1.10…", "正在生成材料出库单… 3 秒") so the
// clerk sees that the program is working and not frozen.
//
// A caller names its work with an Activity for as long as it runs; the
// thread that waits for the database announces the wait through notices()
// from half a second on, once a second, and its end.
#include <QObject>
#include <QString>

namespace waiting {

class Notices : public QObject {
    Q_OBJECT
signals:
    // The text to show, renewed every second while the wait lasts.
    void shown(const QString& text);
    // The wait that was shown is over.
    void ended();
};

// The program's one source of notices (main thread).
Notices& notices();

// Names the work under way on the main thread for as long as it lives;
// nested activities give way to the outer one again when they end.
class Activity {
public:
    explicit Activity(const QString& what);
    ~Activity();
    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

private:
    QString m_before;
};

// The work under way, "正在读取U8数据" when nobody named it.
QString current();

// The text shown after `seconds` whole seconds of waiting: the work with
// "…", and from the first second on the seconds waited.
QString text(const QString& what, int seconds);

// Whether the main thread is waiting for the database with its events
// running: a handler reached meanwhile (a timer, a queued call) must not
// start work of its own on the data being written, and keeps it for later.
bool isWaiting();
void setWaiting(bool on);

// The first notice comes after this long: shorter waits show nothing.
inline constexpr int kNoticeAfterMs = 500;

} // namespace waiting
